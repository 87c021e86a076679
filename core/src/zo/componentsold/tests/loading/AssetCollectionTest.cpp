// Model-file assets: object paths inside a file, references, filters, and the mesh and group
// components built from them.

#include "SceneFile.h"

#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/tests/TempDirectory.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <gtest/gtest.h>

namespace zo {
namespace componentsold {
namespace {

using ObjectPtr = AssetCollection::ObjectPtr;
using serialization::Object;
using transforms::TransformComponent;
using testing::SceneFile;

// Group "root": mesh "body" (two submeshes, appearances "paint" and "glass"), group "door"
// holding a plain mesh "handle".
struct Model
{
    // The graph is built bottom-up: buffers and appearances first, then the meshes that take them,
    // then the groups. Objects that tests compare by address are also kept in members, while
    // positions and back are held only by locals, so once the constructor ends just the vertex
    // buffer and the glass appearance can keep those two alive.
    Model()
    {
        vertices = new ::m3g::VertexBuffer();
        // Three vertices of three components, two bytes each, which is why the data below is nine
        // shorts.
        midp::ReferenceCountedPointer<::m3g::VertexArray> positions(new ::m3g::VertexArray(3, 3, 2));
        short xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        positions->Set(0, 3, midp::array<short>(xyz, 9));
        // Scale 1 and no bias leave the stored shorts as the actual coordinates.
        vertices->SetPositions(positions.get(), 1.0f, nullptr);
        // Both index buffers describe the same single triangle, yet they must be separate objects:
        // the path tests tell "indices_1" from "indices_2" by address alone.
        first = new ::m3g::IndexBuffer(::m3g::IndexBuffer::TRIANGLES, 1, 0);
        second = new ::m3g::IndexBuffer(::m3g::IndexBuffer::TRIANGLES, 1, 0);
        // Gets no polygon mode, and the mesh test counts on that: after a mirrored actor has
        // loaded, the unmirrored mesh's "paint" must still return null for it.
        paint = new ::m3g::Appearance();
        paint->m_Name = u"paint";
        glass = new ::m3g::Appearance();
        glass->m_Name = u"glass";
        midp::ReferenceCountedPointer<::m3g::PolygonMode> back(new ::m3g::PolygonMode());
        glass->SetPolygonMode(back.get());
        ::m3g::IndexBuffer* indices[2] = {first.get(), second.get()};
        ::m3g::Appearance* appearances[2] = {paint.get(), glass.get()};
        midp::array<::m3g::IndexBuffer*> indexArray(indices, 2);
        midp::array<::m3g::Appearance*> appearanceArray(appearances, 2);
        // Entries pair by position, so submesh 0 is first with paint and submesh 1 is second with
        // glass.
        body = new ::m3g::Mesh(vertices.get(), indexArray, appearanceArray);
        body->m_Name = u"body";
        handle = new ::m3g::Mesh(vertices.get(), first.get(), paint.get());
        handle->m_Name = u"handle";
        door = new ::m3g::Group();
        door->m_Name = u"door";
        // The group test looks for this offset again after the file has been read, then as part of
        // the group's general transform.
        door->SetTranslation(1, 2, 3);
        door->AddChild(handle.get());
        root = new ::m3g::Group();
        root->m_Name = u"root";
        root->AddChild(body.get());
        root->AddChild(door.get());
    }

    // These references keep the objects alive for as long as the Model exists, so a lookup result
    // can be compared with them by pointer.
    midp::ReferenceCountedPointer<::m3g::VertexBuffer> vertices;
    midp::ReferenceCountedPointer<::m3g::IndexBuffer> first, second;
    midp::ReferenceCountedPointer<::m3g::Appearance> paint, glass;
    midp::ReferenceCountedPointer<::m3g::Mesh> body, handle;
    midp::ReferenceCountedPointer<::m3g::Group> door, root;
};

// Works on the graph in memory, with no file involved, so a hit must be the very object the Model
// holds. A null expectation means that the path leads nowhere.
TEST(AssetCollection, FindsObjectsByPath)
{
    Model m;
    const ObjectPtr root(m.root.get());
    struct Case
    {
        const char16_t* path;
        ::m3g::Object3D* expected;
    };
    // The number after "indices_" counts from 1: with two submeshes, 1 and 2 are found while 0 and
    // 3 fall outside. Plain "indices" means the first one. A space before the number is accepted,
    // but a missing number, a letter or a negative number gives null. A leading slash makes an
    // empty first segment, which matches no child of the root.
    const Case cases[] = {
        {u"", m.root.get()},
        {u"body", m.body.get()},
        {u"door/handle", m.handle.get()},
        {u"door/mesh", m.handle.get()}, // the first plain mesh when no child is named "mesh"
        {u"mesh", m.body.get()},
        {u"body/vertices", m.vertices.get()},
        {u"body/vertices/more", m.vertices.get()}, // the walk ends at the first non-node
        {u"body/indices", m.first.get()},
        {u"body/indices_1", m.first.get()},
        {u"body/indices_2", m.second.get()},
        {u"body/indices_ 2", m.second.get()},
        {u"body/indices_0", nullptr},
        {u"body/indices_3", nullptr},
        {u"body/indices_", nullptr},
        {u"body/indices_x", nullptr},
        {u"body/indices_-1", nullptr},
        {u"body/glass", m.glass.get()},
        {u"body/chrome", nullptr},
        {u"missing", nullptr},
        {u"door/", nullptr}, // an empty last segment names an unnamed child
        {u"/body", nullptr},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // path tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(AssetCollection::FindM3GObject(root, c.path).get(), c.expected) << StringToStdString(c.path);
    // Starts as true so that the check below proves the call itself writes false, even when there
    // is no parent to search.
    bool isNode = true;
    EXPECT_FALSE(AssetCollection::FindM3GObjectChild(nullptr, u"body", isNode));
    EXPECT_FALSE(isNode);
}

class ModelFiles : public ::testing::Test
{
protected:
    // The mount has to come first, because the writer addresses its output by the mounted path.
    // Writing the root alone is enough, as everything else is reached through it. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override
    {
        VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString(directory.path().c_str()),
                             u"/models");
        zo::m3g::ModelWriter writer;
        ASSERT_TRUE(writer.Write(zo::m3g::ObjectList{AssetCollection::ObjectPtr(model.root.get())}, u"/models/car.m3g"));
    }

    // Builds the record form of a request: the model file, plus a path inside it in the syntax
    // FindM3GObject walks.
    Object Reference(const String& asset, const String& path)
    {
        Object r = file.Free();
        r.Set<String>(u"asset", asset);
        r.Set<String>(u"path", path);
        return r;
    }

    zo::test::TempDirectory directory;
    Model model;
    SceneFile file;
    // Handed to each collection and deserializer of a test. Sharing it must not make two
    // collections share objects, which the first test below checks.
    zo::m3g::ObjectCache cache;
};

// Pointer equality is the evidence for a single read: a second read would have produced a second
// "body".
TEST_F(ModelFiles, ReferencesResolveThroughOneReadOfTheFile)
{
    AssetCollection assets(cache);
    const ObjectPtr withSlash = assets.GetM3GObject(Reference(u"/models/car.m3g", u"body"));
    const ObjectPtr withoutSlash = assets.GetM3GObject(Reference(u"models/car.m3g", u"body"));
    ASSERT_TRUE(withSlash);
    EXPECT_EQ(withSlash, withoutSlash);
    EXPECT_NE(withSlash.get(), model.body.get()); // read from the file, not the originals
    EXPECT_EQ(withSlash->m_Name, u"body");
    // An empty path stands for the file's root object, just as it does for FindM3GObject.
    EXPECT_EQ(assets.GetM3GObject(Reference(u"/models/car.m3g", u""))->m_Name, u"root");
    // An empty file name and a file that does not exist both give null, and the whole-file call
    // gives an empty list.
    EXPECT_FALSE(assets.GetM3GObject(Reference(u"", u"body")));
    EXPECT_FALSE(assets.GetM3GObject(Reference(u"/models/none.m3g", u"")));
    EXPECT_TRUE(assets.GetM3GFile(u"/models/none.m3g").empty());

    // The result keeps one slot for each reference, with null where nothing was found. Dropping
    // the failed entry would move "door" from index 2 to 1 and break lists that are matched by
    // position.
    const AssetCollection::ObjectList list = assets.GetM3GObjectArray(file.Objects(
        {Reference(u"models/car.m3g", u"body/paint"), Reference(u"models/car.m3g", u"nothing"),
         Reference(u"models/car.m3g", u"door")}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->m_Name, u"paint");
    EXPECT_FALSE(list[1]);
    EXPECT_EQ(list[2]->m_Name, u"door");

    // Another collection reads its own objects.
    AssetCollection other(cache);
    EXPECT_NE(other.GetM3GObject(u"/models/car.m3g", u"body"), withSlash);
}

// The filter receives the requested file and path, and what it writes to its two output strings is
// what gets loaded.
TEST_F(ModelFiles, AFilterDecidesWhatIsRead)
{
    AssetCollection assets(cache);
    std::vector<std::pair<String, String>> asked;
    assets.SetAssetFilter([&asked](AssetCollection* collection, const String& f, const String& p, String& outFile,
                                   String& outPath) {
        asked.push_back({f, p});
        // A request from inside the filter is not filtered again.
        EXPECT_TRUE(collection->GetM3GObject(u"/models/car.m3g", u"door"));
        outFile = u"/models/car.m3g";
        // Any path other than "old" leaves the output path empty, which selects the root of the
        // file.
        outPath = p == u"old" ? String(u"door/handle") : String();
    });
    // The requested file need not exist: "old" becomes "door/handle" in "/models/car.m3g", so
    // "handle" comes back.
    EXPECT_EQ(assets.GetM3GObject(u"/somewhere/else.m3g", u"old")->m_Name, u"handle");
    EXPECT_EQ(assets.GetM3GObject(u"/models/car.m3g", u"body")->m_Name, u"root"); // path not copied
    // There were two outer requests and there are two entries. The nested requests for "door" left
    // no trace; had they been filtered, the filter would have kept calling itself.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, u"/somewhere/else.m3g");
    // An empty function switches filtering off, so the same request now yields "body" instead of
    // "root".
    assets.SetAssetFilter({});
    EXPECT_EQ(assets.GetM3GObject(u"/models/car.m3g", u"body")->m_Name, u"body");
}

TEST_F(ModelFiles, MeshAndGroupComponentsLoadFromTheFile)
{
    // Types must be registered before deserializing, since a record whose type name is unknown is
    // skipped.
    ComponentType::RegisterComponentType(TransformComponent::Type());
    ComponentType::RegisterComponentType(m3g::MeshComponent::Type());
    ComponentType::RegisterComponentType(m3g::GroupComponent::Type());
    // The initializer list carries objects, so the two lists go in as empty objects and are
    // replaced by arrays just below.
    Object record = file.Record(u"MeshComponent", {{u"VertexBuffer", Reference(u"models/car.m3g", u"body/vertices")},
                                                   {u"IndexBuffers", Object()},
                                                   {u"Appearances", Object()}});
    record.Set<serialization::Array>(u"IndexBuffers", file.Objects({Reference(u"models/car.m3g", u"body/indices_1"),
                                                                    Reference(u"models/car.m3g", u"body/indices_2")}));
    record.Set<serialization::Array>(u"Appearances", file.Objects({Reference(u"models/car.m3g", u"body/paint"),
                                                                   Reference(u"models/car.m3g", u"door")}));
    // One negative factor makes the product of the scales -1, which reverses the winding of the
    // triangles. This is the case in which the culled side has to change. Both actors use the same
    // mesh record, so the scale is the only difference between them.
    Object mirrored = file.Transform(file.Vector(0, 0, 0), file.Free(), file.Vector(-1, 1, 1));
    Object plain = file.Transform(file.Vector(0, 0, 0), file.Free(), file.Vector(1, 1, 1));
    file.Scene({file.Actor(u"plain", {record, plain}), file.Actor(u"mirror", {record, mirrored})});

    SceneDeserializer deserializer(file.database, cache);
    std::shared_ptr<Scene> scene = deserializer.Deserialize();
    std::shared_ptr<Actor> plainActor = scene->GetActor(u"plain");
    m3g::MeshComponent* plainMesh = plainActor->GetMeshComponent();
    ASSERT_TRUE(plainMesh && plainMesh->GetMesh());
    ::m3g::Mesh* built = plainMesh->GetMesh();
    EXPECT_EQ(plainMesh->GetNode(), built);
    // The unusable second appearance does not cost a submesh: the two index buffers still give
    // two.
    ASSERT_EQ(built->GetSubmeshCount(), 2);
    ASSERT_TRUE(built->GetVertexBuffer());
    ASSERT_TRUE(built->GetAppearance(0));
    EXPECT_EQ(built->GetAppearance(0)->m_Name, u"paint");
    EXPECT_EQ(built->GetAppearance(1), nullptr); // "door" is a group, not an appearance
    EXPECT_EQ(scene->GetMeshes().size(), 2u);

    // Mirrored: its own copies, front faces culled; the shared appearance is untouched.
    ::m3g::Mesh* flipped = scene->GetActor(u"mirror")->GetMeshComponent()->GetMesh();
    // Slot 1 is null in the plain mesh but set here: the mirrored mesh needs an appearance in each
    // slot to carry its culling mode.
    ASSERT_TRUE(flipped->GetAppearance(0) && flipped->GetAppearance(1));
    EXPECT_NE(flipped->GetAppearance(0), built->GetAppearance(0));
    ASSERT_TRUE(flipped->GetAppearance(0)->GetPolygonMode());
    EXPECT_EQ(flipped->GetAppearance(0)->GetPolygonMode()->GetCulling(), ::m3g::PolygonMode::CULL_FRONT);
    EXPECT_EQ(flipped->GetAppearance(1)->GetPolygonMode()->GetCulling(), ::m3g::PolygonMode::CULL_FRONT);
    EXPECT_EQ(built->GetAppearance(0)->GetPolygonMode(), nullptr);
}

// Here the component names its file and group in two plain strings instead of a reference record.
TEST_F(ModelFiles, GroupComponentTakesTheNamedGroup)
{
    ComponentType::RegisterComponentType(TransformComponent::Type());
    ComponentType::RegisterComponentType(m3g::GroupComponent::Type());
    file.Scene({file.Actor(u"door", {file.Strings(u"GroupComponent", {{u"FileName", u"models/car.m3g"},
                                                                      {u"GroupName", u"door"}}),
                                     file.Transform(file.Vector(4, 5, 6), file.Free(), file.Vector(1, 1, 1))}),
                file.Actor(u"unnamed", {file.Strings(u"GroupComponent", {{u"FileName", u""}, {u"GroupName", u"door"}})}),
                file.Actor(u"absent", {file.Strings(u"GroupComponent", {{u"FileName", u"models/car.m3g"},
                                                                        {u"GroupName", u"nothing"}})})});
    SceneDeserializer deserializer(file.database, cache);
    std::shared_ptr<Scene> scene = deserializer.Deserialize();

    m3g::GroupComponent* door = scene->GetActor(u"door")->GetGroupComponent();
    ASSERT_TRUE(door && door->GetGroup());
    ::m3g::Transform general;
    // Two offsets must stay apart. The file's (1, 2, 3) ends up in the general transform, which
    // leaves the translation free for the actor's (4, 5, 6). M3G applies the general transform
    // first, so with unit scale and no rotation the group's origin lands at (5, 7, 9).
    ASSERT_TRUE(door->GetGroup()->GetTransform());
    const Vectormath::Aos::Vector3 moved = door->GetGroup()->GetTransform()->GetMatrix().getTranslation();
    EXPECT_FLOAT_EQ(moved.getX(), 1.0f); // the file object's composite transform
    float translation[3];
    door->GetGroup()->GetTranslation(translation); // the actor's place, taken on entering the scene
    EXPECT_FLOAT_EQ(translation[0], 4.0f);
    EXPECT_FLOAT_EQ(translation[2], 6.0f);
    // The component itself exists in both failing cases, for an empty file name and for an unknown
    // group. Just its group is null.
    EXPECT_FALSE(scene->GetActor(u"unnamed")->GetGroupComponent()->GetGroup());
    EXPECT_FALSE(scene->GetActor(u"absent")->GetGroupComponent()->GetGroup());
}

} // namespace
} // namespace componentsold
} // namespace zo
