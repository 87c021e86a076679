/*
 * Turns a model file into a private node tree under a root group that stays the same for the
 * model's life. Load drives the rest: LoadNodeUncached copies and cleans the cached tree, the
 * optional merge reshapes it, an animation player is set up when a data file exists, and visitors
 * then convert positions and copy appearances. The order matters, since each step works on the
 * tree the one before it left. The static helpers work on any node tree and touch no model;
 * LoadImage2D depends on the texture roots having been set first.
 */
#include "general/rendering/Model.h"

#include "general/Log.h"
#include "general/rendering/AnimData3D.h"
#include "general/rendering/AnimPlayer3D.h"
#include "general/rendering/M3GVisitor.h"
#include "zo/IFileSystem.h"
#include "zo/Path.h"
#include "zo/VFS.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <memory>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// What the modelling tool leaves in exported scenes: its cameras and the joints' parent.
constexpr const char16_t* kCleanedNodeNames[] = {u"persp", u"persp1", u"persp2", u"persp3",
                                                 u"top",   u"front",  u"side",   u"Parent_Joints"};

// The application's object cache: models share the objects of a file with everything else
// that loads it.
zo::m3g::ObjectCache* ApplicationCache(const zo::String& path)
{
    zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache();
    // path serves the message only. Callers have to handle the null.
    if (!cache && general::error.enabled)
        general::error.stream << zo::StringToStdString(path) << ": no object cache to load it through\n";
    return cache;
}

} // namespace

zo::String Model::s_TextureRoots[2];

// The root is made once and only its children change, so the other methods use it without a null
// check.
Model::Model() : m_Root(new m3g::Group()) {}

Model::~Model()
{
    Unload();
}

void Model::Load(const zo::String& path, int flags)
{
    // The old tree goes first, so a failed load leaves the root empty instead of showing the
    // previous model.
    Unload();
    midp::ReferenceCountedPointer<m3g::Node> node = LoadNodeUncached(path);
    // The merge replaces the nodes under the tree's first group, so it has to come before SetNode.
    // Otherwise the player would be bound to a tree whose meshes are then taken out.
    if (node && (flags & kMergeSkinnedMeshes) != 0)
        m_MergedMeshNames = MergeSkinnedMeshes(node.get());

    const zo::String animPath = GetAnimDataPath(path);
    zo::IFileSystem::FileInfo info{};
    zo::VFS* vfs = zo::VFS::GetVFS();
    // The animation file is optional, so a model without one gets no player and nothing is logged.
    if (vfs && vfs->GetFileInfo(animPath, info) && !info.isDirectory)
    {
        m_AnimData = AnimData3D::GetAnimData3D(animPath);
        m_AnimPlayer = std::make_shared<AnimPlayer3D>();
        if ((flags & kUnboundAnimPlayer) == 0)
            m_AnimPlayer->SetNode(node, m_AnimData);
    }

    if (!node)
        return;
    // Comes after the merge, whose committed buffer already holds plain floats and is left as it
    // is.
    M3GVisitorOptimizeSkinnedMeshes optimize;
    M3GVisitor::Apply(optimize, *node, true, true);
    m_Path = path;
    m_Root->AddChild(node.get());
    // Duplicating a node tree leaves its appearances shared, so without this flag a change to one
    // shows in other copies of the file too.
    if ((flags & kDuplicateAppearances) != 0)
    {
        M3GVisitorDuplicateAppearances duplicate;
        M3GVisitor::Apply(duplicate, *m_Root, true, true);
    }
}

void Model::Unload()
{
    // Removing child 0 moves the next child into its place, so the loop runs until none is left.
    while (m_Root->GetChildCount() > 0)
        m_Root->RemoveChild(m_Root->GetChild(0));
    m_AnimData.reset();
    m_AnimPlayer.reset();
}

void Model::SetAlphaFactor(float factor)
{
    // The factor is not stored. It reaches the meshes under the root now, and a tree loaded later
    // needs the call again.
    M3GVisitorAlphaFactor alpha(factor);
    M3GVisitor::Apply(alpha, *m_Root, true, true);
}

void Model::SetHidden(bool hidden)
{
    m_Hidden = hidden;
    // Set on the root, which outlives the loaded trees, so a hidden model stays hidden when it
    // loads another file.
    m_Root->SetRenderingEnable(!hidden);
}

void Model::SetTextureRoots(const zo::String& root0, const zo::String& root1)
{
    s_TextureRoots[0] = root0;
    s_TextureRoots[1] = root1;
}

midp::ReferenceCountedPointer<m3g::Image2D> Model::LoadImage2D(const zo::String& name)
{
    for (const zo::String& root : s_TextureRoots)
    {
        // Plain joining, so a root has to bring its own separator: "tex/" and "flare.png" give
        // "tex/flare.png".
        const zo::String path = root + name;
        zo::m3g::ObjectCache* cache = ApplicationCache(path);
        if (!cache)
            return nullptr;
        const zo::m3g::ObjectList objects = cache->GetObjects(path);
        // Only a count of exactly one ends the search; none or several objects send it on to the
        // next root.
        if (objects.size() == 1)
            return dynamic_cast<m3g::Image2D*>(objects.front().get());
    }
    return nullptr;
}

m3g::Object3D* Model::FindLocatorNode(const zo::String& name, m3g::Node& node, bool skeletons)
{
    M3GVisitorFindNode find(name);
    M3GVisitor::Apply(find, node, skeletons, false);
    // A bare pointer that holds no reference: it is good only while the tree keeps the object.
    return find.result;
}

m3g::AnimationController* Model::FindAnimationController(const zo::String& name, m3g::Node& node, bool skeletons)
{
    M3GVisitorFindAnimationController find(name);
    // Appearances are walked here, unlike in FindLocatorNode, because materials and textures can
    // carry animation tracks too.
    M3GVisitor::Apply(find, node, skeletons, true);
    return find.result;
}

void Model::DuplicateAnimationTracks(m3g::Node& node)
{
    // Collects everything before changing anything, so the walk cannot meet a fresh copy and copy
    // it again.
    M3GVisitorCollectAnimationTrackReferences collect;
    M3GVisitor::Apply(collect, node, true, true);
    // Old controller to its copy. When two tracks share a controller, the first makes the copy and
    // the second finds it here, so both stay in step.
    std::unordered_map<m3g::AnimationController*, midp::ReferenceCountedPointer<m3g::AnimationController>>
        controllers;
    for (const M3GVisitorCollectAnimationTrackReferences::TrackReferences& entry : collect.tracks)
    {
        // entry holds a reference, so the old track outlives its removal from the last object that
        // carried it.
        m3g::AnimationTrack* track = entry.track.get();
        midp::ReferenceCountedPointer<m3g::AnimationTrack> copy(static_cast<m3g::AnimationTrack*>(track->Duplicate()));
        // A track without a controller is copied as it is: it animates nothing either way.
        if (m3g::AnimationController* controller = track->GetController())
        {
            midp::ReferenceCountedPointer<m3g::AnimationController>& controllerCopy = controllers[controller];
            if (!controllerCopy)
                controllerCopy = controller->Duplicate();
            // Until this call the copied track still refers to the old controller.
            copy->SetController(controllerCopy.get());
        }
        for (m3g::Object3D* object : entry.objects)
        {
            // Every occurrence of the old track on the object, a track added twice included.
            int occurrences = 0;
            for (int i = 0; i < object->GetAnimationTrackCount(); ++i)
                occurrences += object->GetAnimationTrack(i) == track ? 1 : 0;
            // Counted before the swap, then one removal and one addition for each: a track present
            // twice is replaced by its copy twice.
            for (int i = 0; i < occurrences; ++i)
            {
                object->RemoveAnimationTrack(track);
                object->AddAnimationTrack(copy.get());
            }
        }
    }
}

void Model::OptimizeSkinnedMesh(m3g::SkinnedMesh& mesh)
{
    mesh.GetBoneTransforms();
    m3g::VertexBuffer* buffer = mesh.GetVertexBuffer();
    float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    m3g::VertexArray* positions = buffer ? buffer->GetPositions(scaleBias) : nullptr;
    if (!positions || positions->GetComponentCount() != 3 || !buffer->IsMutable())
        return;
    // Copies of one file share vertex buffers, so a later load can meet a buffer converted before.
    // This return saves doing it again.
    if (positions->GetComponentType() == m3g::VertexArray::FLOAT && scaleBias[0] == 1.0f && scaleBias[1] == 0.0f &&
        scaleBias[2] == 0.0f && scaleBias[3] == 0.0f)
        return;
    const int count = positions->GetVertexCount();
    std::vector<float> values(static_cast<size_t>(count) * 3);
    positions->Get(0, count, values.data());
    // i % 3 picks the bias of the component: value 4 is a y and takes entry 2. A raw 8 with scale
    // 0.5 and bias 1 becomes 5.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = values[i] * scaleBias[0] + scaleBias[1 + i % 3];
    midp::ReferenceCountedPointer<m3g::VertexArray> converted(new m3g::VertexArray(count, 3, m3g::VertexArray::FLOAT));
    converted->Set(0, count, values.data());
    // Scale 1 and no bias go in with the new array. The old pair is already worked into the values
    // and would otherwise count twice.
    buffer->SetPositions(converted.get(), 1.0f, static_cast<const float*>(nullptr));
}

void Model::CleanNode(m3g::Node* node)
{
    if (!node)
        return;
    for (const char16_t* name : kCleanedNodeNames)
    {
        // Searches afresh for each name, since an earlier removal may have taken later matches
        // away with it.
        M3GVisitorFindNode find(name);
        M3GVisitor::Apply(find, *node, true, false);
        auto* found = dynamic_cast<m3g::Node*>(find.result);
        // node itself stays even under one of these names, because the caller goes on using it.
        if (!found || found == node)
            continue;
        // Everything below found leaves with it. A skeleton's parent is its mesh, not a Group, so
        // the cast fails and the skeleton stays.
        if (auto* parent = dynamic_cast<m3g::Group*>(found->GetParent()))
            parent->RemoveChild(found);
    }
}

midp::ReferenceCountedPointer<m3g::Node> Model::LoadNodeUncached(const zo::String& path)
{
    zo::m3g::ObjectCache* cache = ApplicationCache(path);
    if (!cache)
        return nullptr;
    const zo::m3g::ObjectList objects = cache->GetObjects(path);
    if (objects.empty() || !objects.front())
    {
        if (general::warn.enabled)
            general::warn.stream << zo::StringToStdString(path) << ": the model file yields no objects\n";
        return nullptr;
    }
    // The cache hands the same objects to everyone, so cleaning and merging must work on a copy.
    // The counted pointer also releases a copy that turns out not to be a node.
    midp::ReferenceCountedPointer<m3g::Object3D> copy(objects.front()->Duplicate());
    midp::ReferenceCountedPointer<m3g::Node> node(dynamic_cast<m3g::Node*>(copy.get()));
    if (!node)
    {
        if (general::warn.enabled)
            general::warn.stream << zo::StringToStdString(path) << ": the first object of the model file is not a node\n";
        return nullptr;
    }
    CleanNode(node.get());
    return node;
}

zo::String Model::GetAnimDataPath(const zo::String& path)
{
    // For example, "models/nitro.m3g" gives "models/nitro.bin".
    return zo::Path::Basename(path) + u".bin";
}
