// The chase camera behind a car that stands at the track's wall with its tail to the land beyond
// (the car has run off into the verge and turned, or a police car was pushed there): round every
// place's lap, on both sides of the road, the camera never ends under the land drawn beyond the
// wall nor down on the car's roof, and neither the land nor a prop (a tree, a rock, a house)
// stands between the camera and the car's roof. Land and props are read from the meshes the race draws, not from any collider.

#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/tests/CoastTrack.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "velmor/physics/tests/BoxActor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/Timer.h"

#include <gtest/gtest.h>
#include <memory>

#include <algorithm>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velmor::cameras {
namespace {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;

struct Triangle
{
    Vector3 a, b, c;
};

// The share (0 to 1) along from -> to where the segment meets the triangle, if it does.
std::optional<float> Meets(const Triangle& t, const Vector3& from, const Vector3& to)
{
    const Vector3 d = to - from, e1 = t.b - t.a, e2 = t.c - t.a;
    const Vector3 p = cross(d, e2);
    const float det = dot(e1, p);
    if (std::fabs(det) < 1e-9f)
        return std::nullopt;
    const Vector3 s = from - t.a;
    const float u = dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return std::nullopt;
    const Vector3 q = cross(s, e1);
    const float v = dot(d, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return std::nullopt;
    const float share = dot(e2, q) / det;
    if (share < 0.0f || share > 1.0f)
        return std::nullopt;
    return share;
}

// The triangles, in the world, of the meshes the race draws for the actors whose names start
// with one of the prefixes: each piece's stretches of ground ("ground_", the desert and the
// mountain) or of grass and sand ("land_", "beach_", the coast), or of props in full ("props_").
class DrawnMeshes
{
public:
    DrawnMeshes(const zo::componentsold::Scene& scene, std::vector<std::string> prefixes) : m_Prefixes(std::move(prefixes))
    {
        for (const auto& root : scene.GetRootActors())
            Gather(*root);
    }

    size_t Size() const { return m_Triangles.size(); }

    // The highest surface under (x, z), if any.
    std::optional<float> HeightUnder(const Vector3& at) const
    {
        std::optional<float> highest;
        const Vector3 top(at.getX(), 5000.0f, at.getZ()), bottom(at.getX(), -5000.0f, at.getZ());
        for (const Triangle& t : m_Triangles)
            if (const auto share = Meets(t, top, bottom))
            {
                const float y = 5000.0f - 10000.0f * *share;
                highest = highest ? std::max(*highest, y) : y;
            }
        return highest;
    }

    bool StandsBetween(const Vector3& from, const Vector3& to) const
    {
        for (const Triangle& t : m_Triangles)
            if (Meets(t, from, to))
                return true;
        return false;
    }

private:
    bool Wanted(const std::string& name) const
    {
        for (const std::string& prefix : m_Prefixes)
            if (name.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    void Gather(const Actor& actor)
    {
        const auto* component = static_cast<const zo::componentsold::m3g::MeshComponent*>(
            actor.GetComponent(zo::componentsold::m3g::MeshComponent::Type()).get());
        if (component && component->GetMesh() && actor.GetTransformComponent() &&
            Wanted(zo::StringToStdString(actor.GetName())))
            Add(*component->GetMesh(), actor.GetTransformComponent()->GetWorldTransform());
        for (const auto& child : actor.GetChildren())
            if (child)
                Gather(*child);
    }

    void Add(const m3g::Mesh& mesh, const Vectormath::Aos::Matrix4& world)
    {
        float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        const m3g::VertexArray* positions = mesh.GetVertexBuffer() ? mesh.GetVertexBuffer()->GetPositions(scaleBias) : nullptr;
        if (!positions)
            return;
        const int count = positions->GetVertexCount(), components = positions->GetComponentCount();
        std::vector<float> read(size_t(count) * size_t(components));
        positions->Get(0, count, read.data());
        std::vector<Vector3> points;
        for (int i = 0; i < count; ++i)
        {
            const float* p = &read[size_t(i * components)];
            const Vector3 local = Vector3(scaleBias[1], scaleBias[2], scaleBias[3]) + Vector3(p[0], p[1], p[2]) * scaleBias[0];
            points.push_back((world * Point3(local)).getXYZ());
        }
        for (int part = 0; part < mesh.GetSubmeshCount(); ++part)
        {
            const m3g::IndexBuffer* buffer = mesh.GetIndexBuffer(part);
            if (!buffer)
                continue;
            std::vector<int> indices;
            if (buffer->GetFirstIndex() >= 0)
                for (int i = 0; i < buffer->GetPrimitiveCount() * 3; ++i)
                    indices.push_back(buffer->GetFirstIndex() + i);
            else
            {
                indices.resize(size_t(buffer->GetIndexCount()));
                buffer->GetIndices(indices.data(), buffer->GetIndexCount());
            }
            for (size_t i = 0; i + 2 < indices.size(); i += 3)
                m_Triangles.push_back({points[size_t(indices[i])], points[size_t(indices[i + 1])], points[size_t(indices[i + 2])]});
        }
    }

    std::vector<std::string> m_Prefixes;
    std::vector<Triangle> m_Triangles;
};

class ChaseCameraAtTheWall : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ChaseCameraAtTheWall, NeverEndsInsideTheLandBeyondIt)
{
    const float kLeastEyeDistance = 2.0f; // metres from the roof
    const std::string place = GetParam();
    track::test::CoastTrack data;
    const track::TrackLoader::Result loaded =
        data.Load(zo::StringFromCString(("/published/tracks/" + place + "/" + place + ".scene.sb").c_str()));
    if (!loaded.track)
        GTEST_SKIP() << "no sample data for " << place;
    auto race = std::make_shared<layers::VLMScene>();
    ASSERT_TRUE(race->SetTrack(loaded, zo::String()));
    const DrawnMeshes land(*loaded.scene, {"ground_", "land_", "beach_"});
    ASSERT_GT(land.Size(), 1000u) << "the land drawn beside the road";
    const DrawnMeshes props(*loaded.scene, {"props_"});
    ASSERT_GT(props.Size(), 1000u) << "the props drawn beside the road";

    // The car: a body of no group (nothing meets it) in the race's physics world.
    auto [car, body] = physics::test::MakeBoxActor(u"car", 0.0f, Vector3(0.9f, 0.6f, 2.2f));
    body->SetCollisionGroup(0);
    race->AddRootActor(car);
    ASSERT_TRUE(body->GetPhysicsWorld()) << "the car is in the race's physics world";
    // One step, as the race has taken before any car moves: the bodies' boxes are placed.
    race->GetPhysicsWorld()->StepSimulation(0.016f);

    ChaseCameraController chase;
    const track::PathComponent& main = *loaded.track->GetMainPath();
    int placed = 0;
    std::vector<std::string> faults;
    for (float distance = main.GetStartDistance(); distance < main.GetEndDistance(); distance += 10.0f)
        for (const float side : {-1.0f, 1.0f})
        {
            const track::TrackSplinePointInfo middle = main.GetSplinePointInfo({distance, 0.0f});
            const float edge = side > 0.0f ? middle.maximumTrackWidth : middle.minimumTrackWidth;
            const track::TrackSplinePointInfo at = main.GetSplinePointInfo({distance, edge - side * 1.2f});
            // Facing the middle of the road, its tail a metre from the wall.
            const Vector3 position = at.position + Vector3(0.0f, 0.6f, 0.0f);
            Vector3 forward = middle.position - at.position;
            forward.setY(0.0f);
            if (length(forward) < 1.0f)
                continue;
            forward = normalize(forward);
            const Vector3 right = normalize(cross(forward, Vector3(0.0f, 1.0f, 0.0f)));
            car->GetTransformComponent()->SetLocalRotation(Quat(Matrix3(right, cross(right, forward), -forward)));
            car->GetTransformComponent()->SetLocalPosition(position);
            chase.SetCarActor(car);
            for (int step = 0; step < 30; ++step) // a second, for the camera's filters to settle
                chase.OnUpdate(zo::Timestep{33});
            ++placed;

            const Vector3 eye = chase.m_Position;
            const Vector3 roof = position + Vector3(0.0f, 0.5f, 0.0f); // 1.1 m above the road
            std::ostringstream where;
            where << place << " at " << distance << " m, " << (side > 0.0f ? "right" : "left") << " wall, eye (" << eye.getX()
                  << ", " << eye.getY() << ", " << eye.getZ() << ")";
            const std::optional<float> ground = land.HeightUnder(eye);
            // The lens (the near clip plane, 0.15 m) stays above the land.
            if (ground && *ground > eye.getY() - 0.15f)
                faults.push_back(where.str() + " is " + std::to_string(*ground - eye.getY()) + " m under the land");
            // Pulled in all the way, the lens would sit on the car's roof and show the player
            // only that: the eye keeps some distance and looks at the car from over what stood
            // behind it (where the track has something right over the car, a road over the road, there is no
            // room for it).
            else if (length(eye - roof) < kLeastEyeDistance &&
                     race->GetPhysicsWorld()->ClearShareOfRay(roof, roof + Vector3(0.0f, 2.0f, 0.0f), ~0) >= 1.0f)
                faults.push_back(where.str() + " is " + std::to_string(length(eye - roof)) + " m from the car's roof");
            else
            {
                // The car is seen when some of its roof is: its middle, either side or either end.
                int seen = 0;
                for (const Vector3& on : {Vector3(0.0f), right * 0.7f, right * -0.7f, forward * 1.5f, forward * -1.5f})
                    seen += !land.StandsBetween(eye, roof + on) && !props.StandsBetween(eye, roof + on);
                if (seen == 0)
                    faults.push_back(where.str() + " sees none of the car's roof through the land and the props");
            }
        }
    EXPECT_GT(placed, 200) << "places round the lap";
    std::ostringstream list;
    for (size_t i = 0; i < std::min<size_t>(faults.size(), 10); ++i)
        list << "\n  " << faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << placed << " places hide the car from the camera:" << list.str();
    race->GetPhysicsWorld()->RemoveRigidBodies();
}

INSTANTIATE_TEST_SUITE_P(Places, ChaseCameraAtTheWall, ::testing::Values("coast", "desert", "mountain"));

} // namespace
} // namespace velmor::cameras
