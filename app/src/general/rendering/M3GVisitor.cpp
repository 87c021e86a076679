/*
 * Walks an M3G object tree and lets a visitor act on what it meets: find by name, set alpha,
 * duplicate appearances, collect animation tracks or optimize skinned meshes. Apply does the
 * walking and a visitor's Visit answers how to go on, so a new operation needs only a new Visit.
 * Visitors that gather something keep it in their own fields, which the caller reads after the
 * walk.
 */
#include "general/rendering/M3GVisitor.h"

#include "general/rendering/Model.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/SkinnedMesh.h"

#include <algorithm>

int M3GVisitor::Apply(M3GVisitor& visitor, m3g::Object3D& object, bool skeletons, bool appearances)
{
    // The object is visited before what lies below it. kSkip leaves out only its own subtree: the
    // callers below compare with kStop alone, so its siblings are still walked.
    const int answer = visitor.Visit(object);
    if (answer != kContinue)
        return answer;
    if (auto* group = dynamic_cast<m3g::Group*>(&object))
    {
        for (int i = 0; i < group->GetChildCount(); ++i)
            if (m3g::Node* child = group->GetChild(i))
                if (Apply(visitor, *child, skeletons, appearances) == kStop)
                    return kStop;
    }
    if (auto* mesh = dynamic_cast<m3g::Mesh*>(&object))
    {
        if (appearances)
            for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
                if (m3g::AppearanceBase* appearance = mesh->GetAppearance(i))
                    if (Apply(visitor, *appearance, skeletons, true) == kStop)
                        return kStop;
        auto* skinned = dynamic_cast<m3g::SkinnedMesh*>(mesh);
        if (skeletons && skinned && skinned->GetSkeleton())
            if (Apply(visitor, *skinned->GetSkeleton(), true, appearances) == kStop)
                return kStop;
    }
    return kContinue;
}

// Stops at the first match in walk order, so with duplicate names the parent wins over its
// children and an earlier child over a later one.
int M3GVisitorFindNode::Visit(m3g::Object3D& object)
{
    if (object.m_Name != m_Name)
        return kContinue;
    result = &object;
    return kStop;
}

int M3GVisitorFindAnimationController::Visit(m3g::Object3D& object)
{
    // A controller that is used only below an object with animation switched off is therefore not
    // found.
    if (!object.m_AnimationEnabled)
        return kSkip;
    for (int i = 0; i < object.GetAnimationTrackCount(); ++i)
    {
        m3g::AnimationTrack* track = object.GetAnimationTrack(i);
        m3g::AnimationController* controller = track ? track->GetController() : nullptr;
        if (controller && controller->m_Name == m_Name)
        {
            result = controller;
            return kStop;
        }
    }
    return kContinue;
}

int M3GVisitorAlphaFactor::Visit(m3g::Object3D& object)
{
    auto* mesh = dynamic_cast<m3g::Mesh*>(&object);
    if (mesh && mesh->GetVertexBuffer())
        mesh->SetAlphaFactor(m_Factor);
    return kContinue;
}

M3GVisitorDuplicateAppearances::M3GVisitorDuplicateAppearances() = default;

M3GVisitorDuplicateAppearances::~M3GVisitorDuplicateAppearances() = default;

// Gives the visited meshes their own appearances while keeping the sharing among them: two
// submeshes that used one appearance both get the same copy. The table lives in the visitor, so
// this holds across meshes only when one visitor does the whole walk.
int M3GVisitorDuplicateAppearances::Visit(m3g::Object3D& object)
{
    auto* mesh = dynamic_cast<m3g::Mesh*>(&object);
    if (!mesh)
        return kContinue;
    for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
    {
        m3g::AppearanceBase* appearance = mesh->GetAppearance(i);
        if (!appearance)
            continue;
        // A first sight inserts a null entry, which the next step fills with the duplicate; later
        // sights find the copy.
        midp::ReferenceCountedPointer<m3g::AppearanceBase>& copy = m_Copies[appearance];
        if (!copy)
            copy = static_cast<m3g::AppearanceBase*>(appearance->Duplicate());
        mesh->SetAppearanceBase(i, copy.get());
    }
    return kContinue;
}

M3GVisitorCollectAnimationTrackReferences::M3GVisitorCollectAnimationTrackReferences() = default;

M3GVisitorCollectAnimationTrackReferences::~M3GVisitorCollectAnimationTrackReferences() = default;

void M3GVisitorCollectAnimationTrackReferences::Add(m3g::AnimationTrack* track, m3g::Object3D& object)
{
    if (!track)
        return;
    // The index maps a track to its place in tracks. A known track is not inserted again, and
    // places stay right because entries are only appended.
    auto [entry, inserted] = m_Index.emplace(track, tracks.size());
    if (inserted)
        tracks.push_back({midp::ReferenceCountedPointer<m3g::AnimationTrack>(track), {}});
    // Each carrier once: a walk with appearances meets an appearance both through its mesh
    // and on its own, and a track handed over twice would be applied twice.
    std::vector<m3g::Object3D*>& objects = tracks[entry->second].objects;
    if (std::find(objects.begin(), objects.end(), &object) == objects.end())
        objects.push_back(&object);
}

int M3GVisitorCollectAnimationTrackReferences::Visit(m3g::Object3D& object)
{
    for (int i = 0; i < object.GetAnimationTrackCount(); ++i)
        Add(object.GetAnimationTrack(i), object);
    // Reads the appearances directly, so their tracks are collected even on a walk that does not
    // visit appearances.
    if (auto* mesh = dynamic_cast<m3g::Mesh*>(&object))
    {
        for (int s = 0; s < mesh->GetSubmeshCount(); ++s)
        {
            m3g::AppearanceBase* appearance = mesh->GetAppearance(s);
            if (!appearance)
                continue;
            for (int i = 0; i < appearance->GetAnimationTrackCount(); ++i)
                Add(appearance->GetAnimationTrack(i), *appearance);
        }
    }
    return kContinue;
}

// Continues after each mesh, so one walk handles the skinned meshes it reaches.
int M3GVisitorOptimizeSkinnedMeshes::Visit(m3g::Object3D& object)
{
    if (auto* skinned = dynamic_cast<m3g::SkinnedMesh*>(&object))
        Model::OptimizeSkinnedMesh(*skinned);
    return kContinue;
}
