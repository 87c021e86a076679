// Scenes of the component model drawn headless on Mesa: mesh components at their actors'
// places, seen through a camera component, alone or together with a scene-graph world.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "microedition/render/SceneNames.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/tests/TempDirectory.h"

#include <memory>

#include <functional>

using namespace rendertest;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::Scene;
using zo::componentsold::cameras::CameraComponent;
using zo::componentsold::m3g::MeshComponent;
using zo::componentsold::m3g::NodeComponent;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

namespace {

const std::array<int, 4> kBlack = {0, 0, 0, 255}, kGreenPixel = {0, 255, 0, 255};

// A camera actor at z = 5 looking down -z. Its camera component is also the place the
// renderer takes its view from, as a layer's camera controller would hand it over.
struct CameraActor
{
    std::shared_ptr<Actor> actor = std::make_shared<Actor>(u"camera");
    component_ptr<CameraComponent> camera;

    explicit CameraActor(bool parallel = true)
    {
        actor->AddComponent(component_ptr<Component>(new CameraComponent()));
        camera = component_ptr<CameraComponent>(actor->GetComponent(CameraComponent::Type()));
        actor->GetTransformComponent()->SetLocalPosition(Vector3(0.0f, 0.0f, 5.0f));
        // The same view of x and y in [-1, 1] as the scene-graph tests.
        if (parallel)
            camera->GetCamera()->SetParallel(2.0f, 1.0f, 0.1f, 100.0f);
    }

    void Apply(m3g::Renderer& renderer) const
    {
        const Matrix4& world = actor->GetTransformComponent()->GetWorldTransform();
        renderer.SetCamera(camera, camera->GetProjectionTransform(), world, Vectormath::Aos::inverse(world));
    }
};

std::shared_ptr<Actor> MeshActor(const char16_t* name, m3g::Mesh* mesh)
{
    auto actor = std::make_shared<Actor>(name);
    actor->AddComponent(component_ptr<Component>(new MeshComponent(midp::ReferenceCountedPointer<m3g::Mesh>(mesh))));
    return actor;
}

m3g::Mesh* ColouredQuad(uint32_t rgba, m3g::Appearance* appearance = nullptr)
{
    QuadSpec spec;
    spec.colourRgba = rgba;
    return new m3g::Mesh(MakeQuadVertices(spec), MakeQuadIndices(), appearance ? appearance : new m3g::Appearance());
}

class ComponentScene : public RenderFixture
{
protected:
    // Clears to black and draws with draw, between Bind and Release.
    void Frame(const std::function<void()>& draw)
    {
        Reread();
        gl->Reset();
        renderer->Bind(nullptr);
        renderer->Clear(background.get());
        draw();
        renderer->Release();
    }

    ComponentScene() { background->SetColor(static_cast<int>(0xFF000000)); }

    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();
    std::shared_ptr<Scene> scene = std::make_shared<Scene>();
    CameraActor view;
};

} // namespace

// Each flag on the way from actor to mesh decides whether a scene mesh is drawn; the world
// form looks past the mesh's own rendering switch, and neither form filters by scope.
TEST_F(ComponentScene, FlagsDecideWhichMeshesEitherFormDraws)
{
    struct Case
    {
        const char* name;
        std::function<void(Actor& parent, Actor& child, m3g::Mesh& mesh, CameraComponent& camera)> change;
        bool byScene;
        bool byWorldAndScene;
    };
    const Case cases[] = {
        {"everything on", [](Actor&, Actor&, m3g::Mesh&, CameraComponent&) {}, true, true},
        {"actor disabled", [](Actor&, Actor& c, m3g::Mesh&, CameraComponent&) { c.SetEnabled(false); }, false, false},
        {"parent disabled", [](Actor& p, Actor&, m3g::Mesh&, CameraComponent&) { p.SetEnabled(false); }, false, false},
        {"component hidden",
         [](Actor&, Actor& c, m3g::Mesh&, CameraComponent&) { c.GetMeshComponent()->SetVisible(false); }, false,
         false},
        {"parent node hidden",
         [](Actor& p, Actor&, m3g::Mesh&, CameraComponent&) { p.GetNodeComponent()->SetVisible(false); }, false,
         false},
        {"mesh rendering off", [](Actor&, Actor&, m3g::Mesh& m, CameraComponent&) { m.SetRenderingEnable(false); },
         false, true},
        {"scope outside the camera's",
         [](Actor&, Actor&, m3g::Mesh& m, CameraComponent& camera) {
             camera.GetCamera()->SetScope(1);
             m.SetScope(2);
         },
         true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene = std::make_shared<Scene>();
        CameraActor camera;
        auto parent = std::make_shared<Actor>(u"parent");
        parent->AddComponent(component_ptr<Component>(new NodeComponent()));
        midp::ReferenceCountedPointer<m3g::Mesh> mesh(ColouredQuad(kGreen));
        auto child = MeshActor(u"child", mesh.get());
        parent->AddChild(child);
        scene->AddRootActor(parent);
        c.change(*parent, *child, *mesh, *camera.camera);

        Frame([&] {
            camera.Apply(*renderer);
            renderer->Render(scene);
        });
        EXPECT_TRUE(ColourNear(Pixel(32, 32), c.byScene ? kGreenPixel : kBlack)) << "scene form";
        EXPECT_EQ(gl->drawCalls, c.byScene ? 1 : 0);

        midp::ReferenceCountedPointer<m3g::World> world(new m3g::World());
        Frame([&] {
            camera.Apply(*renderer);
            renderer->Render(world.get(), scene);
        });
        EXPECT_TRUE(ColourNear(Pixel(32, 32), c.byWorldAndScene ? kGreenPixel : kBlack)) << "world and scene form";
        EXPECT_EQ(gl->drawCalls, c.byWorldAndScene ? 1 : 0);
    }
}

// Meshes stand at their actors' world transforms, children following their parents.
TEST_F(ComponentScene, MeshesStandAtTheirActorsWorldTransforms)
{
    auto parent = MeshActor(u"left", ColouredQuad(kRed));
    parent->GetTransformComponent()->SetLocalPosition(Vector3(-0.5f, 0.0f, 0.0f));
    parent->GetTransformComponent()->SetLocalScale(Vector3(0.25f));
    auto child = MeshActor(u"right", ColouredQuad(kGreen));
    // Local to the parent: 4 x 0.25 = 1 to the right of it, at the same scale.
    child->GetTransformComponent()->SetLocalPosition(Vector3(4.0f, 0.0f, 0.0f));
    parent->AddChild(child);
    scene->AddRootActor(parent);

    Frame([&] {
        view.Apply(*renderer);
        renderer->Render(scene);
    });
    // x = -0.5 and x = 0.5 are pixels 16 and 48; each quad is 0.5 wide (16 pixels).
    EXPECT_TRUE(ColourNear(Pixel(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(48, 32), kGreenPixel));
    for (auto [x, y] : {std::pair{32, 32}, std::pair{4, 32}, std::pair{60, 32}, std::pair{16, 4}, std::pair{48, 60}})
        EXPECT_TRUE(ColourNear(Pixel(x, y), kBlack)) << x << "," << y;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A world mesh and a scene mesh with the same appearance sort next to one another and merge
// into one draw, which only happens when both are in one list.
TEST_F(ComponentScene, WorldAndSceneMeshesShareOneSortedList)
{
    midp::ReferenceCountedPointer<m3g::Appearance> shared(new m3g::Appearance());
    shared->SetTexture(0, MakeTexture(MakeImage(1, 1, {kGreen})));
    midp::ReferenceCountedPointer<m3g::World> world(new m3g::World());
    QuadSpec left;
    left.x1 = 0.0f;
    world->AddChild(new m3g::Mesh(MakeQuadVertices(left), MakeQuadIndices(), shared.get()));
    // The world's own untextured quad is collected between the two; only sorting one list of
    // both brings them together.
    QuadSpec far;
    far.depth = -4.0f;
    far.colourRgba = kRed;
    world->AddChild(new m3g::Mesh(MakeQuadVertices(far), MakeQuadIndices(), new m3g::Appearance()));
    QuadSpec right;
    right.x0 = 0.0f;
    scene->AddRootActor(MeshActor(u"right", new m3g::Mesh(MakeQuadVertices(right), MakeQuadIndices(), shared.get())));
    renderer->SetMergeDrawCalls(true);

    Frame([&] {
        view.Apply(*renderer);
        renderer->Render(world.get(), scene);
    });
    EXPECT_TRUE(ColourNear(Pixel(16, 32), kGreenPixel));
    EXPECT_TRUE(ColourNear(Pixel(48, 32), kGreenPixel));
    EXPECT_EQ(renderer->GetStatistics().mergedBuffers, 1);
    EXPECT_EQ(gl->drawCalls, 2); // the merged pair and the red quad behind
}

// An empty scene draws nothing on its own, and leaves the world form to the world.
TEST_F(ComponentScene, EmptyScenePointer)
{
    midp::ReferenceCountedPointer<m3g::World> world(new m3g::World());
    world->AddChild(ColouredQuad(kGreen));
    Frame([&] {
        view.Apply(*renderer);
        renderer->Render(std::shared_ptr<Scene>());
    });
    EXPECT_EQ(gl->drawCalls, 0);
    Frame([&] {
        view.Apply(*renderer);
        renderer->Render(world.get(), std::shared_ptr<Scene>());
    });
    EXPECT_EQ(gl->drawCalls, 1);
    EXPECT_TRUE(ColourNear(Pixel(32, 32), kGreenPixel));
}

// The camera-component form takes the caller's matrices and the component's scope, and
// holds no scene-graph camera afterwards.
TEST_F(ComponentScene, CameraComponentSetsTheViewWithoutHoldingACamera)
{
    midp::ReferenceCountedPointer<m3g::Camera> held(MakeCamera());
    m3g::Transform placed;
    placed.PostTranslate(1.0f, 2.0f, 3.0f);
    renderer->SetCamera(held.get(), &placed);
    ASSERT_EQ(renderer->GetCamera(nullptr), held.get());

    view.camera->GetCamera()->SetScope(6);
    const Matrix4 projection = Matrix4::scale(Vector3(2.0f));
    const Matrix4 cameraTransform = Matrix4::translation(Vector3(0.0f, 0.0f, 5.0f));
    const Matrix4 viewMatrix = Matrix4::translation(Vector3(0.0f, 0.0f, -5.0f));
    renderer->SetCamera(view.camera, projection, cameraTransform, viewMatrix);
    m3g::Transform out;
    EXPECT_EQ(renderer->GetCamera(&out), nullptr);
    EXPECT_FLOAT_EQ(out.GetMatrix().getTranslation().getZ(), 5.0f);
    EXPECT_FLOAT_EQ(renderer->GetViewTransform().GetMatrix().getTranslation().getZ(), -5.0f);
    EXPECT_FLOAT_EQ(renderer->GetProjectionTransform().GetMatrix().getElem(0, 0), 2.0f);
    EXPECT_EQ(renderer->GetScope(), 6);

    renderer->SetCamera(component_ptr<CameraComponent>(), projection, cameraTransform, viewMatrix);
    EXPECT_EQ(renderer->GetScope(), -1);
}

TEST(SceneNames, DisplayNameIsThePathFromTheRoot)
{
    auto car = std::make_shared<Actor>(u"Car");
    auto body = std::make_shared<Actor>(u"body");
    auto door = std::make_shared<Actor>(u"door");
    car->AddChild(body);
    body->AddChild(door);
    EXPECT_EQ(m3g::GetDisplayName(car.get()), u"car");
    EXPECT_EQ(m3g::GetDisplayName(door.get()), u"car/body/door");
    EXPECT_EQ(m3g::GetDisplayName(nullptr), u"");
}

TEST(SceneNames, TextureNameIsTheFirstSubmeshsImage)
{
    midp::ReferenceCountedPointer<m3g::Image2D> image(MakeImage(1, 1, {kGreen}));
    image->m_Name = u"paint.png";
    auto* textured = new m3g::Appearance();
    textured->SetTexture(0, MakeTexture(image.get()));
    MeshComponent withTexture(midp::ReferenceCountedPointer<m3g::Mesh>(ColouredQuad(0, textured)));
    EXPECT_EQ(m3g::GetTextureName(&withTexture), u": [paint.png] ");

    // Anything missing on the way leaves the brackets empty rather than failing.
    MeshComponent plain(midp::ReferenceCountedPointer<m3g::Mesh>(ColouredQuad(0)));
    MeshComponent noMesh;
    EXPECT_EQ(m3g::GetTextureName(&plain), u": [] ");
    EXPECT_EQ(m3g::GetTextureName(&noMesh), u": [] ");
    EXPECT_EQ(m3g::GetTextureName(nullptr), u": [] ");
}

// End to end: a scene file authored as text and converted at build time, whose quad actor
// carries a mesh component built from a model file written here, is loaded and drawn through
// the camera component of its camera actor.
class AuthoredScene : public ComponentScene
{
protected:
    void SetUp() override
    {
#ifndef M3G_RENDER_AUTHORED_FILES
        GTEST_SKIP() << "sbintool is not part of this build";
#else
        ComponentScene::SetUp();
        zo::componentsold::ComponentType::RegisterComponentType(zo::componentsold::transforms::TransformComponent::Type());
        zo::componentsold::ComponentType::RegisterComponentType(MeshComponent::Type());
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(M3G_RENDER_AUTHORED_FILES),
                                 u"/authored");
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(),
                                 zo::StringFromCString(directory.path().c_str()), u"/models");
        // Model root "model" holding the mesh "quad": a green 2 x 2 quad with the
        // appearance "paint".
        midp::ReferenceCountedPointer<m3g::Appearance> paint(new m3g::Appearance());
        paint->m_Name = u"paint";
        midp::ReferenceCountedPointer<m3g::Mesh> quad(ColouredQuad(kGreen, paint.get()));
        quad->m_Name = u"quad";
        midp::ReferenceCountedPointer<m3g::Group> model(new m3g::Group());
        model->m_Name = u"model";
        model->AddChild(quad.get());
        zo::m3g::ModelWriter writer;
        ASSERT_TRUE(writer.Write(zo::m3g::ObjectList{boost::intrusive_ptr<m3g::Object3D>(model.get())},
                                 u"/models/quad.m3g"));
#endif
    }

    zo::test::TempDirectory directory;
    zo::m3g::ObjectCache cache;
};

TEST_F(AuthoredScene, LoadedQuadIsDrawnWhereItsActorStands)
{
    std::unique_ptr<zo::componentsold::SceneDeserializer> deserializer =
        zo::componentsold::SceneDeserializer::NewInstance(u"/authored/quad.scene.sb", cache);
    ASSERT_TRUE(deserializer);
    std::shared_ptr<Scene> loaded = deserializer->Deserialize();
    ASSERT_TRUE(loaded);
    std::shared_ptr<Actor> quad = loaded->GetActor(u"quad");
    ASSERT_TRUE(quad && quad->GetMeshComponent() && quad->GetMeshComponent()->GetMesh());
    ASSERT_EQ(loaded->GetMeshes().size(), 1u);
    EXPECT_EQ(m3g::GetDisplayName(quad.get()), u"quad");

    // Camera components never come from files: the layer puts one on the file's camera
    // actor, which the file places at z = 5. Its default view is a 60 degree perspective.
    std::shared_ptr<Actor> cameraActor = loaded->GetActor(u"camera");
    ASSERT_TRUE(cameraActor && cameraActor->GetTransformComponent());
    cameraActor->AddComponent(component_ptr<Component>(new CameraComponent()));
    loaded->camera = component_ptr<CameraComponent>(cameraActor->GetComponent(CameraComponent::Type()));
    ASSERT_TRUE(loaded->camera);

    Frame([&] {
        const Matrix4& world = cameraActor->GetTransformComponent()->GetWorldTransform();
        renderer->SetCamera(loaded->camera, loaded->camera->GetProjectionTransform(), world,
                            Vectormath::Aos::inverse(world));
        renderer->Render(loaded);
    });
    // The actor puts the quad at x in [0, 1], y in [-0.5, 0.5]; at distance 5 the view is
    // 5 tan 30 = 2.887 to each side, so the quad covers pixels 32 to 43 across and 26 to 37
    // down. Without the actor's scale it would reach pixel 26 across.
    EXPECT_TRUE(ColourNear(Pixel(37, 32), kGreenPixel));
    EXPECT_TRUE(ColourNear(Pixel(34, 28), kGreenPixel));
    for (auto [x, y] : {std::pair{26, 32}, std::pair{30, 32}, std::pair{46, 32}, std::pair{37, 23},
                        std::pair{37, 40}, std::pair{4, 4}})
        EXPECT_TRUE(ColourNear(Pixel(x, y), kBlack)) << x << "," << y;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
