// The race layer draws the loaded sample circuit, then the frame's debug lines: one line draw
// after the scene, without the track's fog, and the batch empty for the next frame; the
// bodies' swept boxes join them while the tuning switch asks for them.

#include "CoastTrack.h"
#include "RecordingRenderer.h"

#include "velmor/debug/Tweaks.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsWorld.h"
#include "zo/debug/LineGraphics.h"

#include "microedition/m3g/IndexBuffer.h"

#include <string>
#include <vector>

namespace velmor::track::test {
namespace {

using Vectormath::Aos::Vector3;

// Keeps the order of scene, meshes, fog changes and line draws.
class OrderRecorder : public zo::test::RecordingRenderer
{
public:
    void Render(const std::shared_ptr<zo::componentsold::Scene>& scene) override
    {
        events.push_back("scene");
        ::m3g::Renderer::Render(scene);
    }
    void Render(const ::m3g::VertexBuffer*, const ::m3g::IndexBuffer* ib, const ::m3g::AppearanceBase*, float,
                const ::m3g::MeshExtensions*) override
    {
        if (ib->GetPrimitiveType() != ::m3g::IndexBuffer::LINES)
            return; // the track's meshes
        events.push_back(fogged ? "fogged lines" : "lines");
        lineSegments += ib->GetPrimitiveCount();
    }
    void SetFog(::m3g::Fog* fog) override { fogged = fog != nullptr; }

    std::vector<std::string> events;
    int lineSegments = 0;
    bool fogged = false;
};

TEST(RaceLayerDraw, TheFramesDebugLinesAreDrawnOnceAfterTheSceneWithoutFog)
{
    CoastTrack coast;
    layers::RaceLayer layer(coast.Race(kDayVariant, u"coast_day"));
    ASSERT_TRUE(layer.GetScene()->GetScene());
    zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(layers::RaceLayer::kDebugLineCapacity);
    ASSERT_NE(lines, nullptr);
    lines->DrawLine(Vector3(0, 0, 0), Vector3(0, 5, 0), zo::Color::RED);
    lines->DrawArrow(Vector3(0, 0, 0), Vector3(3, 0, 0), zo::Color::GREEN); // 5 segments

    boost::intrusive_ptr<OrderRecorder> renderer(new OrderRecorder());
    layer.OnDraw(renderer);
    EXPECT_EQ(renderer->events, (std::vector<std::string>{"scene", "lines"}));
    EXPECT_EQ(renderer->lineSegments, 6);
    EXPECT_EQ(lines->GetVertexCount(), 0) << "the batch is emptied";

    // A frame without new lines draws none.
    renderer->events.clear();
    layer.OnDraw(renderer);
    EXPECT_EQ(renderer->events, (std::vector<std::string>{"scene"}));
}

TEST(RaceLayerDraw, TheBodiesSweptBoxesAreDrawnWhileCollisionInfoIsOn)
{
    CoastTrack coast;
    layers::RaceLayer layer(coast.Race(kDayVariant, u"coast_day"));
    ASSERT_FALSE(layer.GetScene()->GetPhysicsWorld()->GetRigidBodies().empty());
    debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    boost::intrusive_ptr<OrderRecorder> renderer(new OrderRecorder());
    for (bool on : {true, false})
    {
        tweaks->CollisionsRenderCollisionInfo = on;
        renderer->events.clear();
        renderer->lineSegments = 0;
        layer.OnDraw(renderer);
        const std::vector<std::string> expected = on ? std::vector<std::string>{"scene", "lines"}
                                                     : std::vector<std::string>{"scene"};
        EXPECT_EQ(renderer->events, expected);
        // The batch holds 16 vertices: the first box's first edges.
        EXPECT_EQ(renderer->lineSegments > 0, on);
    }
}

} // namespace
} // namespace velmor::track::test
