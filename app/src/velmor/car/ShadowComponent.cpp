/*
 * Builds a flat five-vertex patch under a car and rewrites its vertices in world coordinates
 * during Update. The corners of the car's box, kept in m_Corners, are turned by the car's rotation
 * and reduced to four patch corners in m_GroundCorners, by one method on the ground and another in
 * the air. WritePositions then adds the car's position and looks up heights. AddRequiredComponents
 * has to load the mesh before OnActorAddedToScene can give it its buffers. m_LastAngle carries the
 * heading from one airborne update to the next.
 */
#include "velmor/car/ShadowComponent.h"

#include "velmor/car/Log.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/track/TrackComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/debug/LineGraphics.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "velmor/track/RaceStage.h"
#include "velmor/track/TrackScene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {
namespace car {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using MeshComponent = zo::componentsold::m3g::MeshComponent;

namespace {

// Scales the corners about the car's origin, not the box's centre: a corner at x 0.8 moves to 0.9.
constexpr float kBoxScale = 1.125f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kMinRefusedTurn = 0.2617994f;  // pi / 12
constexpr float kMaxRefusedTurn = 1.3089969f;  // 5 pi / 12
constexpr float kAboveTrack = 0.03f;
constexpr float kWithoutTrack = 0.01f;
constexpr int kShadowLayer = 2;
constexpr float kMax = std::numeric_limits<float>::max();

Vector3 ReadCorner(const zo::serialization::Object& record, const char16_t* key)
{
    const zo::serialization::Object corner = record.Get<zo::serialization::Object>(key);
    return Vector3(corner.Get<float>(u"X", 0.0f), corner.Get<float>(u"Y", 0.0f), corner.Get<float>(u"Z", 0.0f));
}

} // namespace

ShadowComponent::ShadowComponent() : UpdateComponent(zo::String()) {}
ShadowComponent::~ShadowComponent() = default;

ZO_COMPONENT_TYPE(ShadowComponent, UpdateComponent, {.loads = true});

void ShadowComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    SetBox(ReadCorner(record, u"Min"), ReadCorner(record, u"Max"));
    UpdateComponent::LoadData(lookup, record);
}

// The order of the eight corners does not matter, because the readers take minima and maxima over
// the whole set.
void ShadowComponent::SetBox(const Vector3& lo, const Vector3& hi)
{
    m_Corners = {Vector3(lo.getX(), lo.getY(), lo.getZ()), Vector3(lo.getX(), hi.getY(), lo.getZ()),
                 Vector3(hi.getX(), lo.getY(), lo.getZ()), Vector3(hi.getX(), hi.getY(), lo.getZ()),
                 Vector3(hi.getX(), hi.getY(), hi.getZ()), Vector3(hi.getX(), lo.getY(), hi.getZ()),
                 Vector3(lo.getX(), hi.getY(), hi.getZ()), Vector3(lo.getX(), lo.getY(), hi.getZ())};
}

void ShadowComponent::AddRequiredComponents(Actor& actor)
{
    UpdateComponent::AddRequiredComponents(actor);
    actor.AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
    LoadShadow(actor);
}

void ShadowComponent::LoadShadow(Actor& actor)
{
    zo::m3g::ObjectList objects = zo::m3g::Loader::Load(zo::String(kShadowModel));
    m3g::Node* node = objects.empty() ? nullptr : dynamic_cast<m3g::Node*>(objects.front().get());
    // Follows first children only: group, group, mesh ends at the mesh, while an empty group ends
    // at null and takes the error branch.
    while (auto* group = dynamic_cast<m3g::Group*>(node))
        node = group->GetChildCount() > 0 ? group->GetChild(0) : nullptr;
    auto* mesh = dynamic_cast<m3g::Mesh*>(node);
    if (!mesh || mesh->GetSubmeshCount() < 1) {
        error.stream << zo::StringToStdString(kShadowModel) << " gives no shadow mesh; the car casts no shadow\n";
        return;
    }
    m_ShadowMesh = mesh;
    m_ShadowMeshComponent = component_ptr<MeshComponent>(component_ptr<Component>(new MeshComponent(m_ShadowMesh)));
    actor.AddComponent(component_ptr<Component>(m_ShadowMeshComponent));
    // A null transform is the identity in M3G, so a matrix from the model file cannot move the
    // world-space vertices.
    mesh->SetTransform(nullptr);

    midp::ReferenceCountedPointer<m3g::Appearance> appearance(dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(0)));
    if (!appearance) {
        appearance = new m3g::Appearance();
        mesh->SetAppearance(0, appearance.get());
    }
    midp::ReferenceCountedPointer<m3g::PolygonMode> polygons(new m3g::PolygonMode());
    // The fan's winding flips when the car lies on its roof; without culling the patch shows
    // either way.
    polygons->SetCulling(m3g::PolygonMode::CULL_NONE);
    appearance->SetPolygonMode(polygons.get());
    appearance->SetLayer(kShadowLayer);
    midp::ReferenceCountedPointer<m3g::Fog> noFog(new m3g::Fog());
    noFog->SetMode(-1); // the renderer draws mode -1 without fog
    appearance->SetFog(noFog.get());
    // The patch blends its fade over the ground as the model file says: a shadow drawn without
    // its blending would lie on the road as an opaque slab.
    midp::ReferenceCountedPointer<m3g::CompositingMode> compositing(new m3g::CompositingMode());
    if (const m3g::CompositingMode* own = appearance->GetCompositingMode())
        compositing->SetBlending(own->GetBlending());
    // Nearer geometry hides the patch, but the patch leaves no depth, so it cannot hide what is
    // drawn after it.
    compositing->SetDepthTestEnable(true);
    compositing->SetDepthWriteEnable(false);
    appearance->SetCompositingMode(compositing.get());
}

void ShadowComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    UpdateComponent::OnActorAddedToScene(scene);
    Actor* actor = GetOwner();
    m_CarActor = actor ? actor->GetParent() : nullptr;
    // Update uses this transform without a test, so a parent that has none counts as no car.
    if (!m_CarActor || !m_CarActor->GetTransformComponent())
        m_CarActor = nullptr;
    // The physics component may sit elsewhere in the car's tree, so the search climbs to the root
    // and then goes down depth first.
    Actor* root = actor;
    while (root && root->GetParent())
        root = root->GetParent();
    if (root) {
        korvstl::vector<component_ptr<RaycastCarComponent>> cars;
        std::function<void(Actor*)> find = [&](Actor* at) {
            at->GetComponents<RaycastCarComponent>(cars);
            for (const auto& child : at->GetChildren())
                if (cars.empty())
                    find(child.get());
        };
        find(root);
        // Cleared first, so that a move to another tree keeps no earlier car.
        m_Car = {};
        if (!cars.empty())
            m_Car = cars.front();
    }
    // The vertices already hold world coordinates; a transform that followed the car would apply
    // its movement a second time.
    if (auto* transform = actor ? actor->GetTransformComponent() : nullptr) {
        transform->SetWorldSpace(true, false);
        transform->SetLocalPosition(Vector3(0.0f));
        transform->SetLocalRotation(Vectormath::Aos::Quat::identity());
    }
    if (!m_ShadowMesh)
        return;
    // A buffer of the patch's own: five vertices, their texture coordinates, no normals.
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertices(new m3g::VertexBuffer());
    // Vertex 0 is the centre. Each fan triangle joins it to one corner at u 0.49 and one at u
    // 0.01, so all four show the same triangle of the texture.
    const float uv[] = {0.25f, 0.8203125f, 0.490234375f, 0.990234375f, 0.009765625f, 0.990234375f,
                        0.009765625f, 0.990234375f, 0.490234375f, 0.990234375f};
    midp::ReferenceCountedPointer<m3g::VertexArray> uvs(new m3g::VertexArray(5, 2, m3g::VertexArray::FLOAT));
    uvs->Set(0, 5, uv);
    vertices->SetTexCoords(0, uvs.get(), 1.0f, static_cast<const float*>(nullptr));
    midp::ReferenceCountedPointer<m3g::VertexArray> positions(new m3g::VertexArray(5, 3, m3g::VertexArray::FLOAT));
    const float zero[15] = {};
    positions->Set(0, 5, zero);
    vertices->SetPositions(positions.get(), 1.0f, static_cast<const float*>(nullptr));
    m_ShadowMesh->SetVertexBuffer(vertices.get());
    // Corners 1 and 4 are diagonal, as are 2 and 3, so the fan goes round the edges 1-2, 2-4, 4-3
    // and 3-1. It depends on the corner order in m_GroundCorners.
    int fan[] = {0, 2, 1, 0, 4, 2, 0, 3, 4, 0, 1, 3};
    m_ShadowMesh->SetIndexBuffer(0, new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 4, midp::array<int>(fan, 12)));
}

// Drops the track of an earlier race first; without a race m_Track stays empty and WritePositions
// uses its fixed height.
void ShadowComponent::OnActivated()
{
    track::RaceStage* race = track::RaceStage::GetCurrent();
    m_Track = {};
    if (const auto scene = race ? race->GetTrackScene() : nullptr)
        m_Track = scene->GetTrackComponent();
}

void ShadowComponent::ScaledPoints(const Matrix3& rotation, Vector3 (&points)[8]) const
{
    for (size_t i = 0; i < 8; ++i)
        points[i] = rotation * (m_Corners[i] * kBoxScale);
}

// With unit axes at right angles the projections give back the scaled box: x from -1 to 1 becomes
// -1.125 to 1.125. On a slope the patch shortens with the tilt.
void ShadowComponent::CalculatePositionsOnGround(const Matrix3& rotation)
{
    Vector3 points[8];
    ScaledPoints(rotation, points);
    const Vector3 x = rotation.getCol0(), z = rotation.getCol2();
    float minX = kMax, maxX = -kMax, minZ = kMax, maxZ = -kMax;
    for (const Vector3& p : points) {
        minX = std::min(minX, dot(p, x));
        maxX = std::max(maxX, dot(p, x));
        minZ = std::min(minZ, dot(p, z));
        maxZ = std::max(maxZ, dot(p, z));
    }
    // The same order as in CalculateOBB: entries 0 and 3 are opposite corners. Their y is replaced
    // by a looked-up height later.
    m_GroundCorners = {minZ * z + minX * x, minZ * z + maxX * x, maxZ * z + minX * x, maxZ * z + maxX * x};
    m_LastAngle = kNoAngle;
}

// Measures the points along two level axes at right angles. Without write it returns the narrower
// side and changes nothing; with write it stores the corners, and the 0 returned is no cost. At
// angle 0 the axes are x and -z, so points 2 wide and 4 long cost 2.
float ShadowComponent::CalculateOBB(float angle, const Vector3 (&points)[8], bool write)
{
    const float s = std::sin(angle), c = std::cos(angle);
    const Vector3 u(c, 0.0f, -s), v(-s, 0.0f, -c);
    float minU = kMax, maxU = -kMax, minV = kMax, maxV = -kMax;
    for (const Vector3& p : points) {
        minU = std::min(minU, dot(p, u));
        maxU = std::max(maxU, dot(p, u));
        minV = std::min(minV, dot(p, v));
        maxV = std::max(maxV, dot(p, v));
    }
    if (!write)
        return std::min(maxU - minU, maxV - minV);
    m_GroundCorners = {minU * u + minV * v, minU * u + maxV * v, maxU * u + minV * v, maxU * u + maxV * v};
    return 0.0f;
}

void ShadowComponent::CalculatePositionsInAir(const Matrix3& rotation)
{
    Vector3 points[8];
    ScaledPoints(rotation, points);
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const int depth = int(tweaks.ShadowLinearSearchDepth);
    // At least one step, because the sample spacing divides by this number.
    const int samples = std::max(1, int(tweaks.ShadowLinearSearchIterations));
    const int halvings = int(tweaks.ShadowBinarySearchIterations);

    // A quarter turn covers all rectangles: at its end the two axes have swapped places.
    float lo = 0.0f, hi = kQuarterTurn;
    float best = 0.0f, bestCost = kMax, neighbour = 0.0f, neighbourCost = kMax;
    for (int pass = 0; pass < depth; ++pass) {
        float lowest = kMax, previous = 0.0f, previousCost = kMax;
        for (int j = 0; j <= samples; ++j) {
            const float theta = lo + (hi - lo) * float(j) / float(samples);
            const float cost = CalculateOBB(theta, points, false);
            // Tracks the cheapest sample and the cheaper of the two beside it. Costs 5, 3, 4, 6
            // make the second best; its neighbour is first the 5, then the 4.
            if (cost < lowest) {
                lowest = cost;
                best = theta;
                bestCost = cost;
                if (j == 0) {
                    neighbour = theta;
                    neighbourCost = kMax;
                } else {
                    neighbour = previous;
                    neighbourCost = previousCost;
                }
            } else if (previousCost == lowest && cost < neighbourCost) {
                neighbour = theta;
                neighbourCost = cost;
            }
            previous = theta;
            previousCost = cost;
        }
        // The next pass searches between the two. hi may be below lo, which just makes the steps
        // negative.
        lo = best;
        hi = neighbour;
    }
    float heading = best;
    if (halvings > 0) {
        // The dearer end moves to the midpoint. With a at 40 degrees costing 2.2 and b at 30
        // costing 2.0, a becomes 35 and the next midpoint is 32.5. The last midpoint tested is the
        // heading.
        float a = neighbour, b = best, ca = neighbourCost, cb = bestCost;
        for (int i = 0; i < halvings; ++i) {
            heading = (a + b) * 0.5f;
            const float cm = CalculateOBB(heading, points, false);
            if (ca > cb)
                a = heading, ca = cm;
            else
                b = heading, cb = cm;
        }
    }
    // A small turn follows the car, and one near a quarter turn gives almost the same rectangle
    // with its sides exchanged. In between the patch would visibly jump: from 0.1 to 0.9 the turn
    // is 0.8, so 0.1 stays, while 1.5 is taken.
    if (m_LastAngle != kNoAngle) {
        const float turn = std::fabs(heading - m_LastAngle);
        if (turn > kMinRefusedTurn && turn < kMaxRefusedTurn)
            heading = m_LastAngle;
    }
    // Stores the heading in use, so later turns are measured from what is shown, not from a
    // refused result.
    m_LastAngle = heading;
    CalculateOBB(heading, points, true);
}

void ShadowComponent::WritePositions(const Vector3& position, const track::TrackComponent* track, float out[15]) const
{
    auto height = [&](const Vector3& at) {
        if (!track)
            return kWithoutTrack;
        float ground = 0.0f;
        // Over no track piece: the car's own height rather than an unwritten value.
        return track->GetHeight(at, ground) ? ground + kAboveTrack : position.getY();
    };
    // Corners come first because the centre is averaged from the values written here.
    for (int vertex = 4; vertex >= 1; --vertex) {
        const Vector3 at = position + m_GroundCorners[size_t(vertex - 1)];
        out[vertex * 3] = at.getX();
        out[vertex * 3 + 1] = height(at);
        out[vertex * 3 + 2] = at.getZ();
    }
    const float x = ((out[3] + out[6]) * 0.5f + (out[9] + out[12]) * 0.5f) * 0.5f;
    const float z = ((out[5] + out[8]) * 0.5f + (out[11] + out[14]) * 0.5f) * 0.5f;
    out[0] = x;
    // The centre asks for its own height instead of averaging the corners' heights, so the patch
    // can bend over a crest.
    out[1] = height(Vector3(x, 0.0f, z));
    out[2] = z;
}

// Follows the four sides, leaving out the diagonals 0-3 and 1-2, without moving the corners to the
// road's height.
void ShadowComponent::DrawCornerArrows(const Vector3& position) const
{
    zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(track::RaceStage::kDebugLineCapacity);
    if (!lines)
        return;
    const auto& c = m_GroundCorners;
    lines->DrawArrow(position + c[0], position + c[1], zo::Color(0xFF00FF00u));
    lines->DrawArrow(position + c[0], position + c[2], zo::Color(0xFFFF0000u));
    lines->DrawArrow(position + c[1], position + c[3], zo::Color(0xFF00FFFFu));
    lines->DrawArrow(position + c[2], position + c[3], zo::Color(0xFF0000FFu));
}

void ShadowComponent::Update(const zo::Timestep&)
{
    if (!m_CarActor || !m_ShadowMesh)
        return;
    const Vectormath::Aos::Matrix4& world = m_CarActor->GetTransformComponent()->GetWorldTransform();
    // A car without the physics component takes the ground branch, which needs no search.
    if (!m_Car || m_Car->m_IsOnGround)
        CalculatePositionsOnGround(world.getUpper3x3());
    else {
        CalculatePositionsInAir(world.getUpper3x3());
        if (debug::Tweaks::GetInstance()->ShadowShowLines)
            DrawCornerArrows(world.getTranslation());
    }
    float positions[15];
    WritePositions(world.getTranslation(), m_Track.get(), positions);
    if (m3g::VertexArray* array = m_ShadowMesh->GetVertexBuffer()->GetPositions(nullptr))
        array->Set(0, 5, positions);
}

} // namespace car
} // namespace velmor
