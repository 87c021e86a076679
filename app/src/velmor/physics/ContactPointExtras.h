#pragma once
// What the physics world's contact callback tells the solver about one contact point, kept in
// bits of the point's flag word above those the rigid-body library uses (1 to 16). The library
// rebuilds a refreshed point with fresh flags, and the callback runs again on it, so the bits
// always describe the current substep.
//
// - Centre of mass: the contact acts through body A's centre of mass (a car against a wall:
//   the wall cannot spin it), and is solved even beyond the manifold's processing threshold.
// - Ram: one of the two bodies is an overdrive car ramming the other. The solver then answers
//   that contact with the ramming response (RamResponse): a velocity factor, an angular-factor
//   scale and a mass factor for each side. They shape that contact's rows only; no contact
//   changes a body's velocity, mass, inertia or angular factor.

class btManifoldPoint;

namespace velmor {
namespace physics {

// The factors one side of a contact is answered with.
struct ResponseFactors
{
    float linearVelocity = 1.0f; // scales the body's velocity as the contact sees it
    float angular = 1.0f;        // scales how much the contact may turn the body
    float mass = 1.0f;           // scales the body's mass in the contact's effective mass

    bool operator==(const ResponseFactors&) const = default;
};

// The ramming car's factors and those of the body it rams.
struct RamResponse
{
    ResponseFactors rammer{1.25f, 0.0f, 3.0f};
    ResponseFactors other{0.5f, 1.0f, 1.0f};
};

class ContactPointExtras
{
public:
    static constexpr int kCentreOfMass = 1 << 8;
    static constexpr int kRamByA = 1 << 9;
    static constexpr int kRamByB = 1 << 10;
    static constexpr int kAll = kCentreOfMass | kRamByA | kRamByB;

    static void SetCentreOfMass(btManifoldPoint& point, bool on);
    static bool IsCentreOfMass(const btManifoldPoint& point);
    // Body A (or B) of the point's manifold rams the other.
    static void SetRam(btManifoldPoint& point, bool aRams);
    static bool HasAny(const btManifoldPoint& point);

    // The factors of the two sides: the response's rammer and other by the ram bit, all 1
    // without one.
    static void GetFactors(const btManifoldPoint& point, const RamResponse& response, ResponseFactors& a,
                           ResponseFactors& b);
};

} // namespace physics
} // namespace velmor
