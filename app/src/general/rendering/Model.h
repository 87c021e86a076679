#pragma once
// One 3D model of the game (a power-up prop, a nitro or overdrive effect, a gear-change flare
// and the like). It loads its model file through the application's object cache, keeps its
// own copy of the file's node tree under a root group of its own, removes the nodes the
// modelling tool leaves in exported scenes, turns skinned-mesh positions into plain floats
// and, when an animation data file lies beside the model file, loads it and makes an
// animation player bound to the tree. Vertex buffers and images stay shared with the cache.
//
// Its static operations find nodes and animation controllers by name, give a copied tree its
// own animation tracks, and load single images from two texture roots.
//
// A model is used by one thread at a time; loader threads may load models while the main
// thread runs (the object cache and the animation data cache take their own locks).

#include "zo/KorvSTL.h"
#include "zo/String.h"

#include "microedition/midp/ReferenceCounted.h"

#include <memory>

class AnimData3D;
class AnimPlayer3D;

namespace m3g {
class AnimationController;
class Group;
class Image2D;
class Node;
class Object3D;
class SkinnedMesh;
} // namespace m3g

class Model
{
public:
    // Load flags; every other bit is ignored.
    static constexpr int kMergeSkinnedMeshes = 1;
    static constexpr int kDuplicateAppearances = 4;
    static constexpr int kUnboundAnimPlayer = 8; // the player exists but SetNode is not called

    // The name the merge gives the mesh it makes.
    static constexpr const char16_t* kMergedMeshName = u"MESH_merged";

    Model();
    virtual ~Model();

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Loads the model file at the full virtual path; afterwards the root holds the loaded tree
    // as its only child, or nothing when no node could be loaded (logged).
    void Load(const zo::String& path, int flags);
    // Takes the tree off the root and lets go of the animation data and player; the path and
    // the merged mesh names stay.
    void Unload();
    // Every mesh of the model, skeletons and appearances included.
    void SetAlphaFactor(float factor);
    void SetHidden(bool hidden);

    // The texture roots that LoadImage2D puts in front of image names.
    static void SetTextureRoots(const zo::String& root0, const zo::String& root1);
    // The image of a file holding exactly one object, under root 0, else under root 1. A
    // file of one object that is not an image gives null without trying root 1.
    static midp::ReferenceCountedPointer<m3g::Image2D> LoadImage2D(const zo::String& name);
    // The first object of that name below node (node included), or null; skeletons of
    // skinned meshes only when asked, appearances never.
    static m3g::Object3D* FindLocatorNode(const zo::String& name, m3g::Node& node, bool skeletons);
    // The first animation controller of that name on the tracks below node, appearances
    // included; nothing below an object whose animation is switched off.
    static m3g::AnimationController* FindAnimationController(const zo::String& name, m3g::Node& node,
                                                             bool skeletons);
    // Gives a copied tree tracks and controllers of its own (tracks that shared a controller
    // share its copy), so that moving its controllers no longer moves other copies.
    static void DuplicateAnimationTracks(m3g::Node& node);
    // Float positions with scale 1 and bias 0 in place of scaled and biased ones; unchanged
    // when they already are, when they are not three components, or when the buffer is
    // committed.
    static void OptimizeSkinnedMesh(m3g::SkinnedMesh& mesh);
    // Removes the modelling tool's camera and joint nodes (one of each name) below node.
    static void CleanNode(m3g::Node* node);
    // A cleaned copy of the first root object of the file, when that is a node; else null.
    static midp::ReferenceCountedPointer<m3g::Node> LoadNodeUncached(const zo::String& path);
    // The model file's animation data path: the path up to its last "." plus ".bin".
    static zo::String GetAnimDataPath(const zo::String& path);

    const midp::ReferenceCountedPointer<m3g::Group>& GetRoot() const { return m_Root; }
    const std::shared_ptr<AnimData3D>& GetAnimData() const { return m_AnimData; }
    const std::shared_ptr<AnimPlayer3D>& GetAnimPlayer() const { return m_AnimPlayer; }
    const zo::String& GetPath() const { return m_Path; }
    const korvstl::vector<zo::String>& GetMergedMeshNames() const { return m_MergedMeshNames; }
    bool IsHidden() const { return m_Hidden; }

private:
    // The skinned meshes of the loaded tree joined into one; the names of the meshes, once per
    // submesh. An unsuitable tree is left as it is.
    static korvstl::vector<zo::String> MergeSkinnedMeshes(m3g::Node* node);

    midp::ReferenceCountedPointer<m3g::Group> m_Root;
    std::shared_ptr<AnimData3D> m_AnimData;
    std::shared_ptr<AnimPlayer3D> m_AnimPlayer;
    zo::String m_Path;
    korvstl::vector<zo::String> m_MergedMeshNames;
    bool m_Hidden = false;

    static zo::String s_TextureRoots[2];
};
