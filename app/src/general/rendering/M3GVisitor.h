#pragma once
// A walk over a scene graph: a group's children, a mesh's submesh appearances and a skinned
// mesh's skeleton, each on request. The visitor's answer for an object steers the walk:
// kContinue goes on below the object, kStop ends the whole walk at once, and any other value
// (kSkip) leaves out what lies below the object and goes on with its next sibling.
//
// The visitors below serve the model loader (Model): finding nodes and animation
// controllers by name, alpha factors, giving a model its own appearances and animation
// tracks, and float positions for skinned meshes. One walk runs on one thread.

#include "zo/String.h"

#include "microedition/midp/ReferenceCounted.h"

#include <unordered_map>
#include <vector>

namespace m3g {
class AnimationController;
class AnimationTrack;
class AppearanceBase;
class Object3D;
} // namespace m3g

class M3GVisitor
{
public:
    static constexpr int kContinue = 0;
    static constexpr int kStop = 1;
    static constexpr int kSkip = 2;

    virtual ~M3GVisitor() = default;
    virtual int Visit(m3g::Object3D& object) = 0;

    // Visits object, then (unless told otherwise) what lies below it. Returns kStop when a
    // visit stopped the walk, otherwise the object's own answer.
    static int Apply(M3GVisitor& visitor, m3g::Object3D& object, bool skeletons, bool appearances);
};

// The first object whose name is exactly the wanted one.
class M3GVisitorFindNode : public M3GVisitor
{
public:
    explicit M3GVisitorFindNode(const zo::String& name) : m_Name(name) {}
    int Visit(m3g::Object3D& object) override;

    m3g::Object3D* result = nullptr;

private:
    zo::String m_Name;
};

// The first controller of that name among the objects' animation tracks; objects whose
// animation is switched off are not searched, nor is anything below them.
class M3GVisitorFindAnimationController : public M3GVisitor
{
public:
    explicit M3GVisitorFindAnimationController(const zo::String& name) : m_Name(name) {}
    int Visit(m3g::Object3D& object) override;

    m3g::AnimationController* result = nullptr;

private:
    zo::String m_Name;
};

// Sets the alpha factor of every mesh that has a vertex buffer.
class M3GVisitorAlphaFactor : public M3GVisitor
{
public:
    explicit M3GVisitorAlphaFactor(float factor) : m_Factor(factor) {}
    int Visit(m3g::Object3D& object) override;

private:
    float m_Factor;
};

// Gives every mesh copies of its submeshes' appearances. The copies of one walk are
// remembered, so meshes that shared an appearance share its one copy afterwards.
class M3GVisitorDuplicateAppearances : public M3GVisitor
{
public:
    M3GVisitorDuplicateAppearances();
    ~M3GVisitorDuplicateAppearances() override;
    int Visit(m3g::Object3D& object) override;

private:
    std::unordered_map<m3g::AppearanceBase*, midp::ReferenceCountedPointer<m3g::AppearanceBase>> m_Copies;
};

// Every animation track met, with the objects that carry it, each object once (a mesh's
// appearances count as carriers of their own tracks), in the order first met.
class M3GVisitorCollectAnimationTrackReferences : public M3GVisitor
{
public:
    struct TrackReferences
    {
        midp::ReferenceCountedPointer<m3g::AnimationTrack> track;
        std::vector<m3g::Object3D*> objects;
    };

    M3GVisitorCollectAnimationTrackReferences();
    ~M3GVisitorCollectAnimationTrackReferences() override;
    int Visit(m3g::Object3D& object) override;

    std::vector<TrackReferences> tracks;

private:
    void Add(m3g::AnimationTrack* track, m3g::Object3D& object);

    std::unordered_map<m3g::AnimationTrack*, size_t> m_Index; // into tracks
};

// Hands every skinned mesh to Model::OptimizeSkinnedMesh.
class M3GVisitorOptimizeSkinnedMeshes : public M3GVisitor
{
public:
    int Visit(m3g::Object3D& object) override;
};
