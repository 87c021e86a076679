// Drawn headless on Mesa: off-screen render targets read back, restored after a lost context
// and refused when incomplete; texture uploads ahead of time; a scene file whose texture swap
// shows on every mesh of the swapped appearance.

#include "RenderTestSupport.h"
#include "RenderingTestSupport.h"

#include "general/components/ComponentUpdateManager.h"
#include "general/components/GeneralComponentTypes.h"
#include "general/components/UpdateComponent.h"
#include "general/rendering/ImageUtilities.h"
#include "general/rendering/RenderToImage.h"
#include "general/rendering/TextureSwapComponent.h"
#include "microedition/m3g/Background.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace {

using general::rendering::RenderToImage;
using general::test::LogCapture;
using rendertest::ColourNear;
using Vectormath::Aos::Matrix4;

// Red, green, blue and alpha in the order At returns them. Cyan is what the tests expect wherever
// a target was cleared and nothing was drawn over it.
constexpr std::array<int, 4> kCyan = {0, 255, 255, 255}, kRed = {255, 0, 0, 255};

class RenderTargets : public rendertest::RenderFixture
{
protected:
    // A red quad over the left half of the viewport.
    void DrawLeftHalf()
    {
        // With both transforms at identity the corners are already clip coordinates: x from -1 to
        // 0 covers the left half of any viewport, which is columns 0 to 99 of 200, or 0 to 31 of
        // 64.
        renderer->SetProjectionAndViewTransform(Matrix4::identity(), Matrix4::identity());
        midp::ReferenceCountedPointer<m3g::VertexBuffer> vb = rendertest::MakeQuadVertices({-1, -1, 0, 1, 0, 0xFF0000FF});
        midp::ReferenceCountedPointer<m3g::IndexBuffer> ib = rendertest::MakeQuadIndices();
        midp::ReferenceCountedPointer<m3g::Appearance> appearance = new m3g::Appearance();
        renderer->Render(vb.get(), ib.get(), appearance.get(), 1.0f, nullptr);
    }

    // Rows are packed at the requested width, not at the width of the texture behind it. In the
    // 200 x 100 target, pixel (98, 50) starts at byte (50 * 200 + 98) * 4 = 40392. The target must
    // have been made with read-back, since GetPixels is null without it, and x and y must lie
    // inside it: nothing is checked here.
    static std::array<int, 4> At(const RenderToImage& target, int x, int y)
    {
        const uint8_t* p = target.GetPixels() + (static_cast<size_t>(y) * target.GetWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(RenderTargets, ReadBackShowsTheClearColourAndWhatWasDrawn)
{
    RenderToImage target(200, 100, true, renderer, true);
    // The texture sides are the requested ones rounded up to powers of two, 200 to 256 and 100 to
    // 128, and the image inside the texture has to agree with them.
    EXPECT_EQ(target.GetTextureWidth(), 256);
    EXPECT_EQ(target.GetTextureHeight(), 128);
    ASSERT_TRUE(target.GetTexture() && target.GetTexture()->GetImage());
    EXPECT_EQ(target.GetTexture()->GetImage()->GetWidth(), 256);
    EXPECT_EQ(target.GetTexture()->GetImage()->GetHeight(), 128);
    EXPECT_TRUE(target.GetDepthBuffer());
    EXPECT_TRUE(target.GetPixels());

    ASSERT_TRUE(target.BeginRender());
    int x, y, w, h;
    renderer->GetViewport(x, y, w, h);
    // The viewport is the requested size, not that of the larger texture; otherwise the left half
    // would end at column 128 and the samples below would miss the edge at 100.
    EXPECT_EQ((std::array<int, 4>{x, y, w, h}), (std::array<int, 4>{0, 0, 200, 100}));
    DrawLeftHalf();
    target.EndRender();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // width x height pixels, bottom row first: red on the left, the clear colour elsewhere.
    for (auto [px, py] : {std::pair{2, 2}, std::pair{98, 50}, std::pair{50, 97}})
        EXPECT_TRUE(ColourNear(At(target, px, py), kRed)) << px << "," << py;
    // Column 102 lies just past the edge of the quad. (199, 99) is the last pixel of the buffer,
    // at byte (99 * 200 + 199) * 4 = 79996 of 80000, so a wrong row length would show here.
    for (auto [px, py] : {std::pair{102, 50}, std::pair{199, 0}, std::pair{199, 99}})
        EXPECT_TRUE(ColourNear(At(target, px, py), kCyan)) << px << "," << py;

    // The screen was not touched: its framebuffer is bound again by the next pass.
    renderer->Bind(nullptr);
    renderer->Release();
    EXPECT_FALSE(ColourNear(Pixel(10, 10), kCyan));
}

TEST_F(RenderTargets, ExactPowerOfTwoWithoutDepthOrReadBack)
{
    // Sides that are already powers of two must stay as they are, 256 and not 512. The two false
    // arguments leave out the depth buffer and the read-back.
    RenderToImage target(256, 256, false, renderer, false);
    EXPECT_EQ(target.GetTextureWidth(), 256);
    EXPECT_EQ(target.GetTextureHeight(), 256);
    EXPECT_FALSE(target.GetDepthBuffer());
    // Without read-back there is no pixel memory, so this test can only check the drawing through
    // the GL error state and must not call At.
    EXPECT_EQ(target.GetPixels(), nullptr);
    ASSERT_TRUE(target.BeginRender());
    DrawLeftHalf();
    target.EndRender();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargets, LostContextMakesNewObjectsAtTheNextBegin)
{
    // One target with depth and read-back and one with neither, so that restoring is seen to bring
    // back just what each was made with.
    RenderToImage deep(64, 32, true, renderer, true);
    RenderToImage flat(16, 16, false, renderer, false);
    // These references keep the old objects alive through the restore. Without them a new object
    // could be given the freed address, and the inequality checks below would fail by chance.
    const boost::intrusive_ptr<m3g::Texture2D> oldTexture = deep.GetTexture();
    const std::shared_ptr<zo::m3g::IRenderBuffer> oldDepth = deep.GetDepthBuffer();
    {
        // A target that is gone has left the list.
        RenderToImage gone(8, 8, false, renderer, false);
    }
    // The call is static and reaches the living targets by itself. Had the destroyed target stayed
    // in the list, its flag would now be written into dead memory.
    RenderToImage::SetAllNeedsRestoreContent();
    EXPECT_TRUE(deep.GetNeedsRestore());
    EXPECT_TRUE(flat.GetNeedsRestore());
    EXPECT_EQ(deep.GetTexture(), oldTexture); // nothing happens before the next begin

    // BeginRender does the restoring: it makes the new texture and depth buffer and clears the
    // flag before the pass, so a caller has no extra step to take after a lost context.
    ASSERT_TRUE(deep.BeginRender());
    DrawLeftHalf();
    deep.EndRender();
    EXPECT_FALSE(deep.GetNeedsRestore());
    EXPECT_NE(deep.GetTexture(), oldTexture);
    ASSERT_TRUE(deep.GetDepthBuffer());
    EXPECT_NE(deep.GetDepthBuffer(), oldDepth);
    // The width is 64, so the quad ends at column 32: x = 10 is red and x = 50 keeps the clear
    // colour. This shows that the read-back works with the new objects too.
    EXPECT_TRUE(ColourNear(At(deep, 10, 10), kRed));
    EXPECT_TRUE(ColourNear(At(deep, 50, 10), kCyan));

    ASSERT_TRUE(flat.BeginRender());
    flat.EndRender();
    // A target made without depth must not gain a depth buffer by being restored.
    EXPECT_FALSE(flat.GetDepthBuffer());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargets, IncompleteTargetIsReportedNotRendered)
{
    // Has to exist before BeginRender is called, since it keeps only the lines written while it
    // lives.
    LogCapture log;
    // A target of no pixels has a texture of none: its framebuffer cannot be complete.
    RenderToImage empty(0, 0, false, renderer, true);
    EXPECT_FALSE(empty.BeginRender());
    // The first line is added to a failure message only when there is one, as indexing an empty
    // vector is undefined.
    EXPECT_TRUE(log.Has("render target 0x0: framebuffer incomplete")) << (log.lines.empty() ? "" : log.lines[0]);
    empty.EndRender(); // nothing to end
    // One negative side is enough to make a target unusable. Construction, begin and end must all
    // get through it without leaving a GL error behind.
    RenderToImage negative(-5, 10, false, renderer, true);
    EXPECT_FALSE(negative.BeginRender());
    negative.EndRender();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The renderer is free again: a good target still renders.
    RenderToImage good(32, 32, false, renderer, true);
    // Would fail if a refused BeginRender had left the renderer taken.
    ASSERT_TRUE(good.BeginRender());
    good.EndRender();
    EXPECT_TRUE(ColourNear(At(good, 5, 5), kCyan));
}

TEST_F(RenderTargets, TexturesOfAMeshUploadAheadOfTheirFirstDraw)
{
    // Three images spread over two submeshes and two texture units. The second appearance leaves
    // unit 0 empty, so an upload that stopped at the first empty unit, or looked only at the first
    // submesh, would miss the blue image.
    midp::ReferenceCountedPointer<m3g::Appearance> first = new m3g::Appearance(), second = new m3g::Appearance();
    midp::ReferenceCountedPointer<m3g::Image2D> a = rendertest::MakeImage(2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF});
    midp::ReferenceCountedPointer<m3g::Image2D> b = rendertest::MakeImage(1, 1, {0x00FF00FF});
    midp::ReferenceCountedPointer<m3g::Image2D> c = rendertest::MakeImage(1, 1, {0x0000FFFF});
    first->SetTexture(0, rendertest::MakeTexture(a.get()));
    first->SetTexture(1, rendertest::MakeTexture(b.get()));
    second->SetTexture(1, rendertest::MakeTexture(c.get()));
    // Two submeshes and no morph targets.
    midp::ReferenceCountedPointer<m3g::Mesh> mesh = new m3g::Mesh(2, 0);
    mesh->SetAppearance(0, first.get());
    mesh->SetAppearance(1, second.get());
    // The images must start out not uploaded, or the checks after the call would prove nothing.
    ASSERT_TRUE(a->IsInvalid() && b->IsInvalid() && c->IsInvalid());

    general::rendering::ImageUtilities::UploadTexturesForMesh(renderer, mesh.get());
    // A null mesh is accepted and must add no upload to the count checked at the end.
    general::rendering::ImageUtilities::UploadTexturesForMesh(renderer, nullptr);
    for (m3g::Image2D* image : {a.get(), b.get(), c.get()})
    {
        EXPECT_FALSE(image->IsInvalid());
        EXPECT_NE(image->GetPlatformData().m_TextureName, 0u);
    }
    // Three images give exactly three recorded uploads; a repeated one, or one for the null mesh,
    // would make it four.
    EXPECT_EQ(gl->texImages.size(), 3u);
}

// A scene file authored as text: the quad's texture swap puts the red image on the shared
// appearance, so both meshes drawn with it show red; its update components land in their
// layers, the one without "LayerName" in "Default"; "Events" records make nothing.
class AuthoredSwapScene : public rendertest::RenderFixture
{
protected:
    void SetUp() override
    {
#ifndef GENERAL_AUTHORED_DATABASES
        // Skipping in SetUp also keeps the test body from running, so the body may rely on
        // everything set up in the other branch.
        GTEST_SKIP() << "sbintool is not part of this build";
#else
        rendertest::RenderFixture::SetUp();
        // Fetching the cache also empties it and makes it the loader's default, so the scene and
        // the models it names are loaded afresh.
        cache = &general::test::ApplicationCache();
        // Both sets of types have to be registered before the scene is deserialized, because the
        // file asks for components of both.
        zo::componentsold::RegisterEngineComponentTypes();
        general::components::RegisterGeneralComponentTypes();
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(GENERAL_AUTHORED_DATABASES),
                                 u"/gu_authored");
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(),
                                 zo::StringFromCString(files.path().c_str()), u"/gu_swap");

        midp::ReferenceCountedPointer<m3g::Appearance> paint(new m3g::Appearance());
        paint->m_Name = u"paint";
        // The original texture is green, so a swap that did nothing shows up as a wrong colour and
        // not as a black or missing quad.
        paint->SetTexture(0, rendertest::MakeTexture(Solid(0, 255, 0).get()));
        midp::ReferenceCountedPointer<m3g::Mesh> quad(
            new m3g::Mesh(rendertest::MakeQuadVertices({}), rendertest::MakeQuadIndices(), paint.get()));
        quad->m_Name = u"quad";
        midp::ReferenceCountedPointer<m3g::Group> model(new m3g::Group());
        model->AddChild(quad.get());
        zo::m3g::ModelWriter writer;
        // A failed assertion here returns from SetUp and the test body is not run, so the scene is
        // not loaded against missing model files.
        ASSERT_TRUE(writer.Write(zo::m3g::ObjectList{boost::intrusive_ptr<m3g::Object3D>(model.get())},
                                 u"/gu_swap/quad.m3g"));
        midp::ReferenceCountedPointer<m3g::Image2D> red = Solid(255, 0, 0);
        // The image is the sole root of its file; the test relies on this when it compares the
        // swapped image with the first object cached for that path.
        ASSERT_TRUE(writer.Write(zo::m3g::ObjectList{boost::intrusive_ptr<m3g::Object3D>(red.get())},
                                 u"/gu_swap/red.m3g"));
#endif
    }

    // A 2 x 2 image of one colour. Model files keep the pixels of immutable images only.
    static midp::ReferenceCountedPointer<m3g::Image2D> Solid(unsigned char r, unsigned char g, unsigned char b)
    {
        midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D(m3g::Image2D::RGBA, 2, 2));
        const unsigned char pixels[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
        image->Commit(pixels, false);
        return image;
    }

    // A member and not a local of SetUp, because the scene reads from "/gu_swap" after SetUp has
    // returned.
    zo::test::TempDirectory files;
    // Points at the process-wide cache and does not own it; null until SetUp has run.
    zo::m3g::ObjectCache* cache = nullptr;
};

TEST_F(AuthoredSwapScene, SwappedTextureShowsOnEveryMeshOfTheAppearance)
{
    using zo::componentsold::Actor;
    using zo::componentsold::Component;
    using zo::componentsold::component_ptr;
    using zo::componentsold::Scene;
    using zo::componentsold::SceneDeserializer;
    namespace cameras = zo::componentsold::cameras;
    LogCapture log;
    std::unique_ptr<SceneDeserializer> deserializer = SceneDeserializer::NewInstance(u"/gu_authored/swap.scene.sb", *cache);
    ASSERT_TRUE(deserializer);
    std::shared_ptr<Scene> scene = deserializer->Deserialize();
    ASSERT_TRUE(scene);
    std::shared_ptr<Actor> quad = scene->GetActor(u"quad"), twin = scene->GetActor(u"twin");
    std::shared_ptr<Actor> loose = scene->GetActor(u"loose"), bare = scene->GetActor(u"bare");
    ASSERT_TRUE(quad && twin && loose && bare);

    // What the file made: the two registered types with their data, no events component.
    component_ptr<general::rendering::TextureSwapComponent> swap(
        quad->GetComponent(general::rendering::TextureSwapComponent::Type()));
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->GetTextureFilename(), u"/gu_swap/red.m3g");
    // Four is also the proof that the "Events" record made no component.
    EXPECT_EQ(quad->GetComponentList().size(), 4u); // transform, mesh, swap, update
    component_ptr<general::components::UpdateComponent> effects(
        quad->GetComponent(general::components::UpdateComponent::Type()));
    ASSERT_TRUE(effects);
    EXPECT_EQ(effects->GetLayerName(), u"Effects");

    general::components::ComponentUpdateManager manager;
    // Only "Effects" is added by hand; the "Default" layer checked below is there without it.
    manager.AddLayer(u"Effects", 10, general::components::ComponentUpdateManager::PerFrame);
    for (const std::shared_ptr<Actor>& root : scene->GetRootActors())
        manager.AddActor(root);
    // Asserted rather than expected, since the next line indexes the first element.
    ASSERT_EQ(manager.GetLayer(u"Effects")->components.size(), 1u);
    EXPECT_EQ(manager.GetLayer(u"Effects")->components[0].get(), effects.get());
    ASSERT_EQ(manager.GetLayer(u"Default")->components.size(), 1u);
    EXPECT_EQ(manager.GetLayer(u"Default")->components[0]->GetOwner(), loose.get());
    // A missing "LayerName" reaches the manager as an empty name, which is reported with the path
    // of the component and does not drop it.
    EXPECT_TRUE(log.Has("</loose:UpdateComponent>: no update layer \"\"; placed in \"Default\""));

    // Both meshes share the swapped appearance; the filtering is linear at both levels.
    m3g::Mesh* quadMesh = quad->GetMeshComponent()->GetMesh();
    ASSERT_TRUE(quadMesh);
    EXPECT_EQ(quadMesh->GetAppearance(0), twin->GetMeshComponent()->GetMesh()->GetAppearance(0));
    auto* appearance = dynamic_cast<m3g::Appearance*>(quadMesh->GetAppearance(0));
    ASSERT_TRUE(appearance && appearance->GetTexture(0));
    // Compares addresses: the swap must use the image held by the cache, not a second copy of the
    // file's contents.
    EXPECT_EQ(appearance->GetTexture(0)->GetImage(), cache->GetObjects(u"/gu_swap/red.m3g").front().get());
    EXPECT_EQ(appearance->GetTexture(0)->GetImageFilter(), m3g::Texture2D::FILTER_LINEAR);

    std::shared_ptr<Actor> cameraActor = scene->GetActor(u"camera");
    ASSERT_TRUE(cameraActor);
    // The camera component is added in code to an actor that comes from the file.
    cameraActor->AddComponent(component_ptr<Component>(new cameras::CameraComponent()));
    component_ptr<cameras::CameraComponent> camera(cameraActor->GetComponent(cameras::CameraComponent::Type()));
    // A parallel view 2 units high with aspect 1 shows x from -1 to 1 across 64 pixels, so x = 0.5
    // lands at (0.5 + 1) / 2 * 64 = 48 and x = -0.5 at 16.
    camera->GetCamera()->SetParallel(2.0f, 1.0f, 0.1f, 100.0f);
    midp::ReferenceCountedPointer<m3g::Background> black = new m3g::Background();
    // The colour is ARGB, here opaque black; the cast is needed because the value does not fit a
    // signed int as written.
    black->SetColor(static_cast<int>(0xFF000000));
    renderer->Bind(nullptr);
    renderer->Clear(black.get());
    const Matrix4& world = cameraActor->GetTransformComponent()->GetWorldTransform();
    // The view transform is the inverse of the camera's world transform, and the renderer takes
    // both.
    renderer->SetCamera(camera, camera->GetProjectionTransform(), world, Vectormath::Aos::inverse(world));
    renderer->Render(scene);
    renderer->Release();
    // The quad stands at x = 0.5, its twin at -0.5 (pixels 48 and 16 of 64).
    EXPECT_TRUE(ColourNear(Pixel(48, 32), kRed));
    EXPECT_TRUE(ColourNear(Pixel(16, 32), kRed));
    // A point between the quads and near the edge keeps the background, so the red above comes
    // from the meshes and not from a filled screen.
    EXPECT_TRUE(ColourNear(Pixel(32, 5), {0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
