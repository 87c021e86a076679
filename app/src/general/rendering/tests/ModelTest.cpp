// Models: loading through the object cache with the modelling tool's nodes removed and the
// animation data found beside the file, the load flags, the scene-graph walks and the static
// utilities, and model files that give nothing.

#include "AnimatedModels.h"
#include "MeshBuilders.h"

#include "general/rendering/AnimData3D.h"
#include "general/rendering/AnimPlayer3D.h"
#include "general/rendering/M3GVisitor.h"
#include "general/rendering/Model.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"

namespace {

using general::test::LogCapture;
using general::test::MountedFolder;
using general::test::NamedGroup;
using general::test::Translation;
using midp::ReferenceCountedPointer;

// Each entry takes its own reference to the object, so a fresh object passed in here is owned by
// the list. The order is kept, which matters because a model is made from the first object of its
// file.
zo::m3g::ObjectList Roots(std::initializer_list<m3g::Object3D*> objects)
{
    zo::m3g::ObjectList roots;
    for (m3g::Object3D* object : objects)
        roots.emplace_back(object);
    return roots;
}

// Gives each test a mounted folder of its own to write model files into, and access to the
// application's object cache for looking at the objects a model was copied from.
class ModelLoading : public ::testing::Test
{
protected:
    void SetUp() override { cache = &general::test::ApplicationCache(); }

    // Returns null when the model's root has no child or more than one, so asserting on the result
    // also checks that loading left exactly one tree.
    m3g::Node* Loaded(const Model& model) const
    {
        return model.GetRoot()->GetChildCount() == 1 ? model.GetRoot()->GetChild(0) : nullptr;
    }

    zo::m3g::ObjectCache* cache = nullptr;
    MountedFolder folder;
};

TEST_F(ModelLoading, AnimatedModelLoadsCleanedWithItsPlayer)
{
    general::test::Runner runner = general::test::MakeRunner();
    folder.WriteModel("runner.m3g", Roots({runner.root.get()}));
    // The data has to be in place before Load, which looks for it under the model's path with the
    // ending .bin.
    folder.CopyAuthored("runner.bin", "runner.bin");

    Model model;
    model.Load(folder.Path("runner.m3g"), 0);
    m3g::Node* node = Loaded(model);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->m_Name, u"runner");
    EXPECT_EQ(model.GetPath(), folder.Path("runner.m3g"));
    for (const char16_t* name : {u"persp", u"top", u"Parent_Joints"})
        EXPECT_FALSE(Model::FindLocatorNode(name, *node, true)) << zo::StringToStdString(name);
    // The tree is the model's own copy: the cache's still has the tool's nodes.
    auto* cached = dynamic_cast<m3g::Group*>(cache->GetObjects(folder.Path("runner.m3g")).front().get());
    ASSERT_TRUE(cached);
    EXPECT_NE(cached, node);
    EXPECT_TRUE(Model::FindLocatorNode(u"persp", *cached, true));

    // The animation data beside the file, shared through the cache, and a player bound to
    // the tree's controllers.
    ASSERT_TRUE(model.GetAnimData());
    // Compares pointers: asking for the path again has to give the same object, not an equal one.
    EXPECT_EQ(model.GetAnimData(), AnimData3D::GetAnimData3D(folder.Path("runner.bin")));
    AnimPlayer3D* player = model.GetAnimPlayer().get();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->node.get(), node);
    EXPECT_EQ(player->channels.size(), 3u);
    m3g::AnimationController* run = Model::FindAnimationController(u"AC_run", *node, true);
    ASSERT_TRUE(run);
    // Channels are keyed without the "AC_" that the controllers in the tree carry, so "run" is
    // bound to "AC_run".
    EXPECT_EQ(player->channels[u"run"]->controller.get(), run);
    // Head is the node whose track runs under "timeline" instead of one of the "AC_" controllers.
    ASSERT_EQ(player->excludedNodes.size(), 1u);
    EXPECT_EQ(player->excludedNodes[0]->m_Name, u"Head");

    player->SetAnim(u"run", 0x30);
    player->UpdateAnim(40.0f);
    auto* body = dynamic_cast<m3g::Node*>(Model::FindLocatorNode(u"body", *node, true));
    ASSERT_TRUE(body);
    // The track under "AC_run" holds x at 20 and the one under "AC_idle" holds it at 10. An even
    // mix of the two would give 15, so 20 means that only run has weight.
    EXPECT_FLOAT_EQ(Translation(body)[0], 20.0f);
}

TEST_F(ModelLoading, AnimationDataPathCutsAtTheLastDot)
{
    // The last dot is searched in the whole path, not just in the file name. In the third case it
    // lies in the folder name, so "/a.dir/prop" is cut to "/a"; a path without a dot just gets the
    // ending added.
    const struct
    {
        const char16_t* model;
        const char16_t* data;
    } cases[] = {
        {u"/a/b/prop.m3g", u"/a/b/prop.bin"},
        {u"/a/b/prop", u"/a/b/prop.bin"},
        {u"/a.dir/prop", u"/a.bin"},
        {u"/fx/nitro.lod1.m3g", u"/fx/nitro.lod1.bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Model::GetAnimDataPath(c.model), c.data) << zo::StringToStdString(c.model);
}

TEST_F(ModelLoading, CleaningKeepsTheRootAndASecondNodeOfAName)
{
    // The root itself bears one of the tool's names, to show that cleaning removes nodes below the
    // root but not the root.
    ReferenceCountedPointer<m3g::Group> root(NamedGroup(nullptr, u"persp"));
    NamedGroup(root.get(), u"top");
    m3g::Group* inner = NamedGroup(root.get(), u"inner");
    m3g::Group* secondTop = NamedGroup(inner, u"top");
    // The joints' parent inside a skinned mesh's skeleton is found and removed too.
    auto* mesh = general::test::MakeSkinnedMesh(u"skin", general::test::Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 1,
                                                {u"bone"});
    inner->AddChild(mesh);
    NamedGroup(mesh->GetSkeleton(), u"Parent_Joints");

    Model::CleanNode(root.get());
    Model::CleanNode(nullptr);
    EXPECT_EQ(root->m_Name, u"persp");
    // The "top" directly under the root is gone, so the search now arrives at the deeper one: one
    // node is removed per name, not all that match.
    EXPECT_EQ(Model::FindLocatorNode(u"top", *root, true), secondTop);
    EXPECT_FALSE(Model::FindLocatorNode(u"Parent_Joints", *root, true));
    // The skeleton held "bone" and "Parent_Joints"; only the bone is left, so the palette still
    // has its node in the tree.
    EXPECT_EQ(mesh->GetSkeleton()->GetChildCount(), 1);
}

TEST_F(ModelLoading, FlagsAndReloading)
{
    general::test::Runner runner = general::test::MakeRunner();
    folder.WriteModel("runner.m3g", Roots({runner.root.get()}));
    folder.CopyAuthored("runner.bin", "runner.bin");
    // The temporary prop lives until the end of this statement, and Roots holds a reference as
    // well. No prop.bin is written, and the second load below depends on that.
    folder.WriteModel("prop.m3g", Roots({general::test::MakeProp().get()}));

    Model model;
    // Unbound player: it exists, but knows no node.
    model.Load(folder.Path("runner.m3g"), Model::kUnboundAnimPlayer);
    ASSERT_TRUE(model.GetAnimPlayer());
    // The flag only keeps the player from being tied to the tree; the animation data is loaded all
    // the same.
    EXPECT_FALSE(model.GetAnimPlayer()->node);
    EXPECT_TRUE(model.GetAnimData());

    // A second load leaves only the second tree; without a data file there is no player.
    model.Load(folder.Path("prop.m3g"), 2 | 16); // bits without meaning
    ASSERT_TRUE(Loaded(model));
    EXPECT_EQ(Loaded(model)->m_Name, u"prop");
    // The data and player of the first load must not survive into a model that has none of its
    // own.
    EXPECT_FALSE(model.GetAnimData());
    EXPECT_FALSE(model.GetAnimPlayer());

    model.SetHidden(true);
    // Hiding works through the rendering flag of the model's own root, not through the loaded
    // nodes.
    EXPECT_FALSE(model.GetRoot()->IsRenderingEnabled());
    EXPECT_TRUE(model.IsHidden());
    // Unload empties the root but keeps the root itself and the path of the last load.
    model.Unload();
    EXPECT_EQ(model.GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(model.GetPath(), folder.Path("prop.m3g"));
}

// Mesh "a" and the first submesh of "b" use one appearance, and the second submesh of "b" uses
// another. Copying must keep this pattern within the model while cutting the link to the cached
// objects.
TEST_F(ModelLoading, OwnAppearancesStaySharedWhereTheyWereShared)
{
    ReferenceCountedPointer<m3g::Appearance> shared(new m3g::Appearance()), own(new m3g::Appearance());
    ReferenceCountedPointer<m3g::Group> root(NamedGroup(nullptr, u"props"));
    auto triangle = [] { return general::test::Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}); };
    root->AddChild(general::test::MakeMesh(u"a", triangle(), {shared.get()}));
    root->AddChild(general::test::MakeMesh(u"b", triangle(), {shared.get(), own.get()}));
    folder.WriteModel("props.m3g", Roots({root.get()}));

    Model model;
    model.Load(folder.Path("props.m3g"), Model::kDuplicateAppearances);
    auto* a = dynamic_cast<m3g::Mesh*>(Model::FindLocatorNode(u"a", *model.GetRoot(), false));
    auto* b = dynamic_cast<m3g::Mesh*>(Model::FindLocatorNode(u"b", *model.GetRoot(), false));
    ASSERT_TRUE(a && b);
    // A copy per submesh instead of per appearance would make these two differ.
    EXPECT_EQ(a->GetAppearance(0), b->GetAppearance(0));
    EXPECT_NE(b->GetAppearance(0), b->GetAppearance(1));

    auto* cached = dynamic_cast<m3g::Group*>(cache->GetObjects(folder.Path("props.m3g")).front().get());
    auto* cachedA = dynamic_cast<m3g::Mesh*>(Model::FindLocatorNode(u"a", *cached, false));
    auto* cachedB = dynamic_cast<m3g::Mesh*>(Model::FindLocatorNode(u"b", *cached, false));
    ASSERT_TRUE(cachedA && cachedB);
    EXPECT_EQ(cachedA->GetAppearance(0), cachedB->GetAppearance(0));
    EXPECT_NE(cachedA->GetAppearance(0), a->GetAppearance(0));

    // The alpha factor reaches every mesh of the model.
    model.SetAlphaFactor(0.5f);
    EXPECT_FLOAT_EQ(a->GetAlphaFactor(), 0.5f);
    EXPECT_FLOAT_EQ(b->GetAlphaFactor(), 0.5f);
    // The cached mesh keeps its factor of 1, so models loaded later from the same objects do not
    // start out faded.
    EXPECT_FLOAT_EQ(cachedA->GetAlphaFactor(), 1.0f);
}

TEST_F(ModelLoading, SkinnedPositionsBecomePlainFloats)
{
    ReferenceCountedPointer<m3g::SkinnedMesh> scaled(general::test::MakeSkinnedMesh(
        u"scaled", general::test::Vertices({{100, 200, 300}, {-100, 0, 50}, {0, 0, 0}}, 0.01f, {1, 2, 3}), 1,
        {u"bone"}));
    Model::OptimizeSkinnedMesh(*scaled);
    float scaleBias[4];
    m3g::VertexArray* positions = scaled->GetVertexBuffer()->GetPositions(scaleBias);
    ASSERT_EQ(positions->GetComponentType(), m3g::VertexArray::FLOAT);
    // The first value is the scale and the next three are the bias, here neutral: the old scale
    // and bias are now worked into the positions.
    EXPECT_EQ(std::vector<float>(scaleBias, scaleBias + 4), (std::vector<float>{1, 0, 0, 0}));
    float values[9];
    positions->Get(0, 3, values);
    // Each value is raw * 0.01 + bias. The first point gives 1 + 1, 2 + 2 and 3 + 3, the second -1
    // + 1, 0 + 2 and 0.5 + 3, and the third is the bias alone.
    const float expected[9] = {2, 4, 6, 0, 2, 3.5f, 1, 2, 3};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-5f) << i;

    // Already plain: the same array stays.
    Model::OptimizeSkinnedMesh(*scaled);
    EXPECT_EQ(scaled->GetVertexBuffer()->GetPositions(nullptr), positions);
    // A committed buffer cannot take new positions: it is left alone.
    ReferenceCountedPointer<m3g::SkinnedMesh> committed(general::test::MakeSkinnedMesh(
        u"committed", general::test::Vertices({{1, 2, 3}, {0, 0, 0}, {0, 0, 1}}, 0.5f), 1, {u"bone"}));
    // From here on the buffer is fixed, although its scale of 0.5 would otherwise call for a
    // conversion.
    ASSERT_TRUE(committed->GetVertexBuffer()->Commit());
    m3g::VertexArray* kept = committed->GetVertexBuffer()->GetPositions(nullptr);
    Model::OptimizeSkinnedMesh(*committed);
    EXPECT_EQ(committed->GetVertexBuffer()->GetPositions(nullptr), kept);
}

TEST_F(ModelLoading, ControllerSearchSkipsWhatIsNotAnimated)
{
    general::test::Runner first = general::test::MakeRunner();
    general::test::Runner second = general::test::MakeRunner();
    ReferenceCountedPointer<m3g::Group> root(NamedGroup(nullptr, u"two"));
    root->AddChild(first.root.get());
    root->AddChild(second.root.get());
    // Both trees have a controller of this name, and the one in the child added first wins.
    EXPECT_EQ(Model::FindAnimationController(u"AC_run", *root, false), first.run);
    // Switching off the top node hides the whole tree below it: the track with "AC_run" sits on
    // the body, which is itself still enabled.
    first.root->m_AnimationEnabled = false;
    EXPECT_EQ(Model::FindAnimationController(u"AC_run", *root, false), second.run);
    // The body holds the only track under "AC_run" in the second tree, so nothing is left to find.
    second.body->m_AnimationEnabled = false;
    EXPECT_EQ(Model::FindAnimationController(u"AC_run", *root, false), nullptr);

    // Skeletons are searched only when asked.
    auto* mesh = general::test::MakeSkinnedMesh(u"skin", general::test::Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 1,
                                                {u"hand"});
    root->AddChild(mesh);
    // "hand" hangs below the mesh's skeleton and not among the children of a group, so the plain
    // walk passes it by.
    EXPECT_FALSE(Model::FindLocatorNode(u"hand", *root, false));
    EXPECT_TRUE(Model::FindLocatorNode(u"hand", *root, true));
}

TEST_F(ModelLoading, CopiedTreesGetTracksAndControllersOfTheirOwn)
{
    general::test::Runner runner = general::test::MakeRunner();
    // The idle controller also drives a second track on the head, and the body's appearance-
    // carrying mesh shares a track with the body.
    runner.head->AddAnimationTrack(general::test::TranslationTrack(general::test::Keys({{0, {1, 1, 1}}}), runner.idle));
    ReferenceCountedPointer<m3g::Appearance> paint(new m3g::Appearance());
    m3g::AnimationTrack* fade = general::test::TranslationTrack(general::test::Keys({{0, {0, 0, 0}}}),
                                                                 general::test::Controller(u"fade"));
    paint->AddAnimationTrack(fade);
    runner.body->AddChild(general::test::MakeMesh(u"mesh", general::test::Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                                  {paint.get()}));

    // In M3G a duplicated node still refers to the animation tracks of the original, so the tracks
    // and their controllers need the separate step that follows.
    ReferenceCountedPointer<m3g::Group> copy(static_cast<m3g::Group*>(runner.root->Duplicate()));
    Model::DuplicateAnimationTracks(*copy);
    auto* body = dynamic_cast<m3g::Group*>(Model::FindLocatorNode(u"body", *copy, true));
    auto* head = dynamic_cast<m3g::Group*>(Model::FindLocatorNode(u"Head", *copy, true));
    auto* mesh = dynamic_cast<m3g::Mesh*>(Model::FindLocatorNode(u"mesh", *copy, true));
    ASSERT_TRUE(body && head && mesh);
    m3g::AnimationController* idle = Model::FindAnimationController(u"AC_idle", *copy, true);
    ASSERT_TRUE(idle);
    EXPECT_NE(idle, runner.idle);
    EXPECT_NE(body->GetAnimationTrack(0), runner.body->GetAnimationTrack(0));
    // Tracks that shared a controller share its one copy.
    EXPECT_EQ(head->GetAnimationTrack(1)->GetController(), idle);

    // An appearance carries each of its tracks once after the copy, not twice.
    m3g::AppearanceBase* copiedPaint = mesh->GetAppearance(0);
    ASSERT_EQ(copiedPaint->GetAnimationTrackCount(), 1);
    EXPECT_NE(copiedPaint->GetAnimationTrack(0), fade);
    // The original appearance keeps its track, so the copied mesh must be using another appearance
    // than paint.
    EXPECT_EQ(paint->GetAnimationTrack(0), fade);

    // Moving the copy's controllers leaves the original alone.
    idle->m_Weight = 0.25f;
    EXPECT_FLOAT_EQ(runner.idle->m_Weight, 1.0f);
}

TEST_F(ModelLoading, ImagesFromTwoRoots)
{
    MountedFolder second;
    // The widths tell the images apart below: 2 is the red one, 4 the blue one.
    ReferenceCountedPointer<m3g::Image2D> red(new m3g::Image2D(m3g::Image2D::RGBA, 2, 2));
    ReferenceCountedPointer<m3g::Image2D> blue(new m3g::Image2D(m3g::Image2D::RGB, 4, 4));
    folder.WriteModel("notimage.m3g", Roots({NamedGroup(nullptr, u"group")}));
    folder.WriteModel("two.m3g", Roots({red.get(), blue.get()}));
    second.WriteModel("only1.m3g", Roots({red.get()}));
    second.WriteModel("notimage.m3g", Roots({blue.get()}));
    second.WriteModel("two.m3g", Roots({blue.get()}));
    // Root 0 is the fixture's folder and root 1 the second one. Root 0 is asked first, and root 1
    // only if root 0 does not yield exactly one object.
    Model::SetTextureRoots(zo::String(folder.Path("")), second.Path(""));

    ReferenceCountedPointer<m3g::Image2D> found = Model::LoadImage2D(u"only1.m3g");
    ASSERT_TRUE(found);
    // Only the second folder has this file, so a name missing under root 0 leads on to root 1.
    EXPECT_EQ(found->GetWidth(), 2);
    // One object under root 0 that is no image ends the search there.
    EXPECT_FALSE(Model::LoadImage2D(u"notimage.m3g"));
    // Two objects under root 0 do not count: root 1 is asked.
    found = Model::LoadImage2D(u"two.m3g");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetWidth(), 4);
    EXPECT_FALSE(Model::LoadImage2D(u"missing.m3g"));
    // The roots are static and outlast the test, so they are reset to keep later tests from
    // looking in these folders.
    Model::SetTextureRoots(u"", u"");
}

TEST_F(ModelLoading, FilesThatGiveNoNodeLeaveTheModelEmpty)
{
    // The capture has to exist before the first load, since the messages are checked only
    // afterwards.
    LogCapture log;
    folder.WriteModel("empty.m3g", zo::m3g::ObjectList());
    ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D(m3g::Image2D::RGBA, 2, 2));
    folder.WriteModel("image.m3g", Roots({image.get()}));
    folder.Write("broken.m3g", "not a model file");
    // With animation data beside it, the player is still made; blended data finds no node.
    folder.CopyAuthored("runner.bin", "image.bin");

    Model model;
    // Covers a file with no objects, one that cannot be parsed and one that does not exist. No
    // data file lies beside them, so there is no player either.
    for (const char* name : {"empty.m3g", "broken.m3g", "missing.m3g"})
    {
        model.Load(folder.Path(name), 0);
        EXPECT_EQ(model.GetRoot()->GetChildCount(), 0) << name;
        EXPECT_TRUE(model.GetPath().empty()) << name;
        EXPECT_FALSE(model.GetAnimPlayer()) << name;
    }
    EXPECT_TRUE(log.Has("empty.m3g: the model file yields no objects"));
    model.Load(folder.Path("image.m3g"), 0);
    EXPECT_EQ(model.GetRoot()->GetChildCount(), 0);
    EXPECT_TRUE(log.Has("image.m3g: the first object of the model file is not a node"));
    // Finding no node does not end the load: image.bin is still picked up under the model's name.
    ASSERT_TRUE(model.GetAnimPlayer());
    EXPECT_TRUE(model.GetAnimPlayer()->channels.empty());
    EXPECT_TRUE(log.Has("blended animation data bound without a node"));
    // With no channels and no node, both calls must simply do nothing.
    model.GetAnimPlayer()->SetAnim(u"idle", 0);
    model.GetAnimPlayer()->UpdateAnim(40.0f);
}

TEST_F(ModelLoading, MergeJoinsTheSkinnedPartsIntoOneMesh)
{
    using general::test::MakeSkinnedMesh;
    using general::test::Vertices;
    ReferenceCountedPointer<m3g::Group> root(NamedGroup(nullptr, u"car"));
    m3g::Group* parts = NamedGroup(root.get(), u"parts");
    m3g::Group* armHolder = NamedGroup(parts, u"armHolder");
    armHolder->SetTranslation(10, 0, 0);
    armHolder->AddChild(MakeSkinnedMesh(u"arm", Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 2, {u"shoulder", u"hand"}));
    m3g::Group* legHolder = NamedGroup(parts, u"legHolder");
    legHolder->AddChild(MakeSkinnedMesh(u"leg", Vertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}), 1, {u"hand"}));
    // This group holds two plain groups and no skinned mesh, so it has nothing to add to the
    // merged mesh.
    m3g::Group* two = NamedGroup(parts, u"notAPart");
    NamedGroup(two, u"x");
    NamedGroup(two, u"y");
    folder.WriteModel("car.m3g", Roots({root.get()}));

    Model model;
    model.Load(folder.Path("car.m3g"), Model::kMergeSkinnedMeshes);
    // There is one name per submesh of the merged mesh, in order: the arm has two submeshes and
    // the leg one.
    EXPECT_EQ(model.GetMergedMeshNames(), (korvstl::vector<zo::String>{u"arm", u"arm", u"leg"}));
    auto* loadedParts = dynamic_cast<m3g::Group*>(Model::FindLocatorNode(u"parts", *model.GetRoot(), false));
    ASSERT_TRUE(loadedParts);
    // The merged mesh takes the place of all that "parts" held; the two holders and "notAPart" are
    // gone.
    ASSERT_EQ(loadedParts->GetChildCount(), 1);
    auto* merged = dynamic_cast<m3g::SkinnedMesh*>(loadedParts->GetChild(0));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->m_Name, u"MESH_merged");
    EXPECT_EQ(merged->GetSubmeshCount(), 3);
    // The arm brings 3 vertices and the leg 4. The palettes are joined in the same way, 2 slots
    // and 1 slot, without dropping the name they have in common.
    EXPECT_EQ(merged->GetVertexBuffer()->GetVertexCount(), 7);
    EXPECT_EQ(merged->GetBonePaletteSize(), 3);
    ASSERT_TRUE(merged->GetSkeleton());
    // The leg's "hand" is the first skeleton's "hand".
    EXPECT_EQ(merged->GetBone(2).m_Node.get(), merged->GetBone(1).m_Node.get());
    // The arm's vertices moved by its holder's place; the leg's indices follow its vertices.
    float points[21];
    merged->GetVertexBuffer()->GetPositions(nullptr)->Get(0, 7, points);
    // Three floats make a point, so index 3 is the x of the arm's second vertex, 1 + 10. Index 12
    // is the x of vertex 4, the leg's second one, whose holder is not moved.
    EXPECT_FLOAT_EQ(points[3], 11.0f);
    EXPECT_FLOAT_EQ(points[12], 2.0f);
    int corners[3];
    merged->GetIndexBuffer(2)->GetIndices(corners, 3);
    // The leg's triangle was {0, 1, 2}; its vertices come after the arm's three, so each index
    // grows by 3.
    EXPECT_EQ(std::vector<int>(corners, corners + 3), (std::vector<int>{3, 4, 5}));
    signed char bones[7];
    merged->GetVertexBuffer()->GetSkinIndices()->Get(0, 7, bones);
    EXPECT_EQ(bones[0], 0);
    // Vertex 3 is the leg's first. It followed bone 0 of its own palette, which now begins at slot
    // 2, after the arm's two bones.
    EXPECT_EQ(bones[3], 2);
}

} // namespace
