/*
 * Measures how much of the picture a thing accounts for by drawing without it and comparing
 * pixels. OnFrameDrawn drives each sample: ReadFrame takes the reference picture, HiddenNodes
 * switches some nodes off, DrawAgain repaints the layer stack, and ChangedShare compares the new
 * picture with the reference. The reference has to be read before the first redraw, and each
 * comparison picture has to be read while its nodes are still hidden. After a last redraw with
 * those nodes showing again, the drivers' heights are gathered and the line is written.
 */
#include "RaceAudit.h"

#include "velmor/app/Application.h"
#include "velmor/cameras/CameraController.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "zo/IView.h"
#include "zo/KorvSTL.h"
#include "zo/LayerStack.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/gles/GLES.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/Node.h"
#include "zo/particles/ParticleEffect.h"
#include "microedition/render/Renderer.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

namespace Korv::VELMOR {

namespace {

using zo::componentsold::Actor;

// Hides scene-graph nodes for one draw and shows them again when it goes.
class HiddenNodes
{
public:
    HiddenNodes() = default;
    // Two copies would list the same nodes, and the first one destroyed would show them while the
    // other still needed them hidden.
    HiddenNodes(const HiddenNodes&) = delete;
    HiddenNodes& operator=(const HiddenNodes&) = delete;
    ~HiddenNodes()
    {
        for (m3g::Node* node : m_Nodes)
            node->SetRenderingEnable(true);
    }
    void Hide(m3g::Node* node)
    {
        // A node that was already off is not recorded, so the destructor does not switch it on. A
        // node reached twice is recorded once.
        if (node && node->IsRenderingEnabled())
        {
            node->SetRenderingEnable(false);
            m_Nodes.push_back(node);
        }
    }
    // Every node of the actor's tree.
    void HideTree(const Actor& actor)
    {
        if (actor.GetGroupComponent())
            Hide(actor.GetGroupComponent()->GetGroup());
        if (actor.GetNodeComponent())
            Hide(actor.GetNodeComponent()->GetNode());
        for (const auto& child : actor.GetChildren())
            if (child)
                HideTree(*child);
    }

private:
    // Not owned: the nodes must outlive this object, whose destructor writes to each of them.
    std::vector<m3g::Node*> m_Nodes;
};

std::string Number(double value)
{
    // JSON has no literal for infinity or NaN; null keeps the line parseable when there is no
    // ground body or no car to take a minimum over.
    if (!std::isfinite(value))
        return "null";
    std::ostringstream out;
    // Significant digits, not decimals: 0.07123456 becomes 0.071235 and 123.4567 becomes 123.46.
    out.precision(5);
    out << value;
    return out.str();
}

// The lowest point of the track's ground bodies; +infinity without any.
float TrackLow(const velmor::physics::PhysicsWorld& world)
{
    float low = std::numeric_limits<float>::infinity();
    for (const auto& body : world.GetRigidBodies())
        if (body && body->GetRigidBody() && (body->GetCollisionGroup() & velmor::physics::PhysicsWorld::kGroundGroup))
        {
            btVector3 min, max;
            // The box is aligned to the world's axes and encloses the whole body, so its bottom
            // may lie somewhat under the surface itself.
            body->GetRigidBody()->getAabb(min, max);
            low = std::min(low, float(min.y()));
        }
    return low;
}

} // namespace

RaceAudit::RaceAudit(unsigned every, std::string folder) : m_Every(every), m_Folder(std::move(folder)) {}

double RaceAudit::ChangedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // An empty second picture ends here too and reads as no change; the size test also keeps the
    // division below from being by zero.
    if (a.size() != b.size() || a.size() < 4)
        return 0.0;
    size_t changed = 0;
    // Alpha is not compared. From (10, 20, 30) to (12, 20, 33) red moves by 2, which is tolerated,
    // and blue by 3, so the pixel counts, once. One such pixel in four gives 0.25.
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 2)
            {
                ++changed;
                break;
            }
    return double(changed) / double(a.size() / 4);
}

std::vector<uint8_t> RaceAudit::ReadFrame() const
{
    zo::app::Application* app = zo::app::Application::Current();
    if (!app || !app->GetView())
        return {};
    const int width = app->GetView()->GetUntransformedWidth(), height = app->GetView()->GetUntransformedHeight();
    if (width <= 0 || height <= 0)
        return {};
    // Widened before multiplying, so that a large view cannot overflow int. Rows of four-byte
    // pixels need no padding under GL's default pack alignment.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    zo::gles::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void RaceAudit::DrawAgain()
{
    zo::app::Application* app = zo::app::Application::Current();
    const auto& renderer = zo::M3GApplication::GetRenderer();
    if (!app || !renderer || !app->GetLayerStack())
        return;
    renderer->Bind(nullptr);
    renderer->SetOrientation(app->GetView() ? app->GetView()->GetOrientation() : nullptr);
    app->GetLayerStack()->Draw(renderer);
    renderer->Release();
}

void RaceAudit::OnFrameDrawn(uint64_t frame, velmor::layers::RaceLayer& layer)
{
    const auto& race = layer.GetRaceComponent();
    const auto& scene = layer.GetScene();
    // The zero test must come before the modulo. Calls without a race or scene do not advance the
    // count; with m_Every at 3, race frames 0, 3 and 6 are measured.
    if (!race || !scene || m_Every == 0 || m_Sampled++ % m_Every != 0)
        return;
    if (!m_Started)
    {
        m_Started = true;
        std::error_code error;
        std::filesystem::create_directories(m_Folder, error);
        m_File.open(std::filesystem::path(m_Folder) / kFile);
        const float low = scene->GetPhysicsWorld() ? TrackLow(*scene->GetPhysicsWorld()) : 0.0f;
        m_File << "{\"track_low\":" << Number(low) << "}\n";
    }

    const std::vector<uint8_t> shown = ReadFrame();
    if (shown.empty())
        return;
    double carShare = 0.0, effectsShare = 0.0;
    const std::shared_ptr<velmor::car::Driver>& player = race->GetLocalDriver();
    if (player && player->GetVehicleActor())
    {
        // The block's end shows the car again, so the effects are measured with it in the picture.
        HiddenNodes hidden;
        hidden.HideTree(*player->GetVehicleActor());
        DrawAgain();
        carShare = ChangedShare(shown, ReadFrame());
    }
    if (scene->GetScene())
    {
        HiddenNodes hidden;
        korvstl::vector<zo::componentsold::component_ptr<velmor::rendering::ParticleSystemComponent>> systems;
        for (const auto& root : scene->GetScene()->GetRootActors())
            if (root)
                Actor::GetComponentsInChildren<velmor::rendering::ParticleSystemComponent>(root, systems);
        for (const auto& system : systems)
            if (system && system->GetEffect())
                hidden.Hide(system->GetEffect());
        DrawAgain();
        effectsShare = ChangedShare(shown, ReadFrame());
    }
    // The frame the player sees goes out as it was drawn.
    DrawAgain();

    bool chase = false;
    // The null test keeps two unset states from passing as a match.
    if (const auto& cameras = scene->GetCameraControllerManager())
        chase = cameras->GetActiveState() && cameras->GetActiveState() == cameras->GetInGameState() &&
                cameras->GetInGameCameraType() == velmor::cameras::CameraType::Chase && cameras->GetStates().size() == 1;
    const float low = scene->GetPhysicsWorld() ? TrackLow(*scene->GetPhysicsWorld()) : 0.0f;
    float lowestCar = std::numeric_limits<float>::infinity();
    int below = 0;
    for (const auto& driver : race->GetDrivers())
    {
        const auto* car = dynamic_cast<const velmor::car::RaycastDriver*>(driver.get());
        // Cars out of play count too: one waiting to be spawned must not fall meanwhile.
        if (!car)
            continue;
        const float y = car->GetCarPosition().getY();
        lowestCar = std::min(lowestCar, y);
        // With the ground at -2, a car at -3.5 counts and one at -2.5 does not.
        below += y < low - 1.0f;
    }
    m_File << "{\"frame\":" << frame << ",\"race_ms\":" << layer.GetRaceClock() << ",\"chase\":" << (chase ? "true" : "false")
           << ",\"racing\":" << (race->RaceCompleteFlagSet() || layer.IsResultsShown() ? "false" : "true")
           << ",\"car\":" << Number(carShare) << ",\"effects\":" << Number(effectsShare)
           << ",\"lowest_car\":" << Number(lowestCar) << ",\"cars_below\":" << below << "}\n";
    // Flushed per sample, so that the lines so far survive a run that ends abruptly.
    m_File.flush();
}

} // namespace Korv::VELMOR
