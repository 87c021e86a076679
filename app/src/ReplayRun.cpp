/*
 * Hooks the race's physics world so that each substep's transforms, racers first and then pooled
 * traffic cars, are hashed together and printed under a running number. The hook shares the
 * counter with the run through a weak pointer and prints nothing once the run or the layer is
 * gone.
 */
#include "ReplayRun.h"

#include "velmor/car/Driver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace Korv {
namespace VELMOR {

namespace {

// Without a rigid body the result stays sixteen zeros, so the driver still has an entry in the
// hash. Elements go column by column: column 3, row 1 lands at index 13.
std::array<float, 16> TransformOf(const velmor::car::Driver& driver)
{
    std::array<float, 16> values{};
    if (const auto& body = driver.GetRigidBodyComponent())
    {
        const Vectormath::Aos::Matrix4 m = body->GetTransform();
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                values[static_cast<size_t>(column * 4 + row)] = m.getElem(column, row);
    }
    return values;
}

} // namespace

void ReplayRun::OnRacePrepared(ProgramApplication&, const std::shared_ptr<velmor::layers::RaceLayer>& layer)
{
    // No callback is registered here, so the run then prints no substep lines.
    if (!layer->GetScene() || !layer->GetScene()->GetPhysicsWorld())
        return;
    // The physics world keeps the callback; a strong layer pointer in it could keep layer, scene
    // and world alive in a circle.
    std::weak_ptr<uint64_t> weak = m_Substeps;
    std::weak_ptr<velmor::layers::RaceLayer> weakLayer = layer;
    // After every other work of the substep (the cameras run at -20).
    layer->GetScene()->GetPhysicsWorld()->AddPostTransformUpdateCallback(
        [weak, weakLayer](const zo::Timestep&) {
            const auto substeps = weak.lock();
            const auto raceLayer = weakLayer.lock();
            // Leaving here does not advance the counter, so printed numbers run from 0 without
            // gaps.
            if (!substeps || !raceLayer || !raceLayer->GetRaceComponent())
                return;
            std::vector<std::array<float, 16>> transforms;
            for (const auto& driver : raceLayer->GetRaceComponent()->GetDrivers())
                if (driver)
                    transforms.push_back(TransformOf(*driver));
            const auto& scene = raceLayer->GetScene();
            if (scene && scene->GetTrafficManager())
                for (const auto& car : scene->GetTrafficManager()->GetPool())
                    if (car)
                        transforms.push_back(TransformOf(*car));
            std::printf("substep %" PRIu64 " %016" PRIx64 "\n", (*substeps)++, ProgramApplication::HashTransforms(transforms));
        },
        -100);
}

} // namespace VELMOR
} // namespace Korv
