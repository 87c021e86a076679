// The texture swap on what scene data may give it: meshes without an appearance or without
// submeshes, actors without a mesh, and files that hold no image or nothing at all.

#include "MeshBuilders.h"
#include "RenderingTestSupport.h"

#include "general/rendering/TextureSwapComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"

#include <memory>

namespace {

using general::rendering::TextureSwapComponent;
using general::test::MountedFolder;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::m3g::MeshComponent;

class TextureSwap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called for its effect: it empties the cache and makes it the loader's default, so no
        // image from an earlier test is found.
        general::test::ApplicationCache();
        image = new m3g::Image2D(m3g::Image2D::RGBA, 2, 2);
        const unsigned char pixels[16] = {};
        image->Commit(pixels, false);
        // Three kinds of file: one that starts with an image, one whose only root is a group, and
        // one with no roots at all.
        folder.WriteModel("image.m3g", {boost::intrusive_ptr<m3g::Object3D>(image.get())});
        folder.WriteModel("group.m3g", {boost::intrusive_ptr<m3g::Object3D>(new m3g::Group())});
        folder.WriteModel("empty.m3g", {});
    }

    // An actor with the mesh (or no mesh component when null) and a swap to the file, added
    // to a scene.
    std::shared_ptr<Actor> Swap(m3g::Mesh* mesh, const std::string& file, bool meshComponent = true)
    {
        auto actor = std::make_shared<Actor>(u"swapped");
        if (meshComponent)
            actor->AddComponent(component_ptr<Component>(new MeshComponent(midp::ReferenceCountedPointer<m3g::Mesh>(mesh))));
        // The file name is set before the component joins the actor and the actor joins the scene.
        // The tests look at the mesh right after this helper returns, with no update in between,
        // so the swap must already have happened by then.
        auto* swap = new TextureSwapComponent();
        swap->SetTextureFilename(folder.Path(file));
        actor->AddComponent(component_ptr<Component>(swap));
        scene.AddRootActor(actor);
        return actor;
    }

    // Returns a raw new mesh; each caller puts it into a counted pointer at once. A null entry
    // stands for a submesh without an appearance.
    static m3g::Mesh* Triangle(std::vector<m3g::Appearance*> appearances)
    {
        return general::test::MakeMesh(u"mesh", general::test::Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                       std::move(appearances));
    }

    // Null means either no appearance or an empty unit 0. The mesh needs at least one submesh.
    static m3g::Texture2D* Unit0(const m3g::Mesh& mesh)
    {
        auto* appearance = dynamic_cast<m3g::Appearance*>(mesh.GetAppearance(0));
        return appearance ? appearance->GetTexture(0) : nullptr;
    }

    MountedFolder folder;
    midp::ReferenceCountedPointer<m3g::Image2D> image;
    zo::componentsold::Scene scene;
};

TEST_F(TextureSwap, MeshWithoutAnAppearanceGetsOneCarryingOnlyTheTexture)
{
    midp::ReferenceCountedPointer<m3g::Mesh> mesh(Triangle({nullptr}));
    Swap(mesh.get(), "image.m3g");
    auto* appearance = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(0));
    ASSERT_TRUE(appearance);
    ASSERT_TRUE(appearance->GetTexture(0));
    EXPECT_EQ(appearance->GetTexture(0)->GetImage()->GetWidth(), 2);
    EXPECT_EQ(appearance->GetTexture(0)->GetLevelFilter(), m3g::Texture2D::FILTER_BASE_LEVEL); // no levels
    // The appearance made by the swap fills unit 0 and nothing else.
    EXPECT_FALSE(appearance->GetTexture(1));
    EXPECT_FALSE(appearance->GetMaterial());
}

TEST_F(TextureSwap, FileWhoseFirstObjectIsNoImageGivesATextureWithoutOne)
{
    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    midp::ReferenceCountedPointer<m3g::Mesh> mesh(Triangle({appearance.get()}));
    Swap(mesh.get(), "group.m3g");
    // Asserted because the next line dereferences it: the texture exists, only its image is null.
    ASSERT_TRUE(Unit0(*mesh));
    EXPECT_FALSE(Unit0(*mesh)->GetImage());
    // The swap changes the texture inside the existing appearance and does not replace the
    // appearance, which other meshes may share.
    EXPECT_EQ(mesh->GetAppearance(0), appearance.get());
}

TEST_F(TextureSwap, NothingChangesWithoutAMeshOrAnImageFile)
{
    general::test::LogCapture log;
    // Needs no image, since it is recognised by its address alone.
    midp::ReferenceCountedPointer<m3g::Texture2D> before(new m3g::Texture2D());
    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    appearance->SetTexture(0, before.get());
    midp::ReferenceCountedPointer<m3g::Mesh> mesh(Triangle({appearance.get()}));
    // The first file exists but holds no objects, the second does not exist; both must leave the
    // texture alone.
    for (const char* file : {"empty.m3g", "missing.m3g"})
    {
        Swap(mesh.get(), file);
        EXPECT_EQ(Unit0(*mesh), before.get()) << file;
        // The log collects both rounds, so the file name is part of the text looked for.
        EXPECT_TRUE(log.Has(std::string(file) + "\"; texture kept")) << file;
    }
    // A mesh component without a mesh, an actor without a mesh component, a mesh without
    // submeshes.
    Swap(nullptr, "image.m3g");
    Swap(nullptr, "image.m3g", false);
    // Without submeshes there is no slot to put an appearance in, and the swap must not create
    // one.
    midp::ReferenceCountedPointer<m3g::Mesh> bare(new m3g::Mesh());
    Swap(bare.get(), "image.m3g");
    EXPECT_EQ(bare->GetSubmeshCount(), 0);
}

TEST_F(TextureSwap, DataNamesTheFile)
{
    component_ptr<Component> created = TextureSwapComponent::Type().Create();
    ASSERT_TRUE(created);
    EXPECT_TRUE(component_ptr<TextureSwapComponent>(created)->GetTextureFilename().empty());
    // No actor has taken the component, so the test deletes it itself.
    delete created.get();
}

} // namespace
