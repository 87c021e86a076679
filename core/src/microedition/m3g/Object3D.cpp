/*
 * Runs the animation, duplication and search of scene-graph objects as recursive walks. Animate,
 * Duplicate and Find do the fixed part of each walk and call virtual hooks (AnimateReferences,
 * DuplicateTo, FindReferences), which derived classes extend to reach the objects they hold. Find,
 * for instance, calls FindReferences, which calls Find on the next object through FindIn. One
 * DuplicateContext passed down a duplication makes an object met twice yield a single copy.
 */
#include "microedition/m3g/Object3D.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Fixed.h"

#include <algorithm>
#include <atomic>

namespace m3g {

namespace {

// Atomic because objects may be made on several threads at once. Relaxed order is enough: the
// counter only has to hand out distinct numbers and guards no other data.
std::atomic<uint64_t> gObjectsMade{0};

} // namespace

// fetch_add returns the value before the addition, so the first object gets 0 + 1 = 1. A duplicate
// is built through a constructor too and gets a number of its own.
Object3D::Object3D() : m_CreationIndex(gObjectsMade.fetch_add(1, std::memory_order_relaxed) + 1) {}

// Defined here, where AnimationTrack is a complete type, because destroying the list releases the
// tracks.
Object3D::~Object3D() = default;

void Object3D::UpdateAnimationProperty(int property, const float* values) {}

void Object3D::UpdateAnimationProperty(int property, const midp::array<int>& values) {}

void Object3D::PostAnimate(int worldTime) {}

void Object3D::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    // Copying onto itself would append to the track list while the loop below iterates over it.
    if (copy == this)
        return;
    // Tracks are appended, so the copy must start with an empty list, as a fresh NewInstance does.
    // The user data map is a separate one, so keys added later to either object do not show up in
    // the other.
    copy->m_UserID = m_UserID;
    copy->m_Name = m_Name;
    // Tracks are shared, not copied; empty entries stay empty entries.
    for (const auto& track : m_AnimationTracks)
        copy->m_AnimationTracks.push_back(track);
    if (m_UserData)
        copy->m_UserData = std::make_unique<UserDataMap>(*m_UserData);
}

void Object3D::FindReferences(Object3DFinder& finder) const
{
    // The last added track is searched first, and the loop stops at the first match.
    for (auto it = m_AnimationTracks.rbegin(); it != m_AnimationTracks.rend() && !finder.m_Result; ++it)
        FindIn(it->get(), finder);
}

int Object3D::AnimateReferences(int worldTime) const
{
    return worldTime;
}

int Object3D::GetReferences(midp::array<Object3D*>& references) const
{
    int count = 0;
    // An empty entry is counted as well and written as null, so the returned count can exceed the
    // number of real tracks.
    for (const auto& track : m_AnimationTracks)
        count = AppendReference(references, count, track.get());
    return count;
}

void Object3D::AddAnimationTrack(AnimationTrack* track)
{
    m_AnimationTracks.emplace_back(track);
}

void Object3D::RemoveAnimationTrack(AnimationTrack* track)
{
    // Passing null removes the first empty entry. Erasing drops the reference this list held,
    // which destroys the track if it was the last one.
    auto it = std::find_if(m_AnimationTracks.begin(), m_AnimationTracks.end(),
                           [track](const auto& held) { return held.get() == track; });
    if (it != m_AnimationTracks.end())
        m_AnimationTracks.erase(it);
}

AnimationTrack* Object3D::GetAnimationTrack(int index) const
{
    // Null is the answer both for an index out of range and for an empty entry; compare with the
    // count to tell them apart.
    if (index < 0 || index >= GetAnimationTrackCount())
        return nullptr;
    return m_AnimationTracks[static_cast<size_t>(index)].get();
}

int Object3D::Animate(int worldTime)
{
    if (!m_AnimationEnabled)
        return 0;
    int result = AnimateReferences(worldTime);
    // Last added first: for properties that are not blended the first track in the list is
    // applied last and wins.
    for (auto it = m_AnimationTracks.rbegin(); it != m_AnimationTracks.rend(); ++it)
    {
        AnimationTrack* track = it->get();
        if (!track)
            continue;
        AnimationController* controller = track->GetController();
        if (!controller || !IsNonZero(controller->m_Weight))
            continue;
        const midp::array<float>& sample = track->GetSampleValue(worldTime);
        if (sample.IsEmpty())
            continue;
        // Properties read up to four components (an orientation, a colour); a shorter sample
        // is passed zero-padded so that no property reads past the track's buffer.
        if (sample.Length() < 4)
        {
            // A one-component sample of 0.7 arrives as 0.7, 0, 0, 0. The buffer lives only for
            // this call, so an override must not keep the pointer.
            float padded[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            std::copy(sample.begin(), sample.end(), padded);
            UpdateAnimationProperty(track->GetProperty(), padded);
        }
        else
        {
            UpdateAnimationProperty(track->GetProperty(), sample.Data());
        }
    }
    PostAnimate(worldTime);
    return result;
}

Object3D* Object3D::Duplicate(DuplicateContext* context) const
{
    if (context)
    {
        auto found = context->m_Copies.find(this);
        if (found != context->m_Copies.end())
            return found->second;
    }
    // Used when the caller gives no context; it ends with this call, so a second such call makes a
    // new set of copies.
    DuplicateContext temporary;
    DuplicateContext& used = context ? *context : temporary;

    Object3D* copy = NewInstance();
    // Recorded before DuplicateTo runs, so a reference leading back to this object finds the copy
    // instead of recursing without end.
    used.m_Copies[this] = copy;
    DuplicateTo(copy, used);
    // Slots recorded before this object's copy existed now point at the copy. This is done
    // for the object a duplication starts from as well, so that no copy keeps an uncounted
    // pointer to a source object inside the duplicated tree.
    for (Object3D** slot : used.m_PendingReferences)
    {
        // Slots are never taken off the list and are read again by later Duplicate calls in the
        // same context, so the pointers they address must stay in place until the duplication
        // ends.
        if (*slot == this)
            *slot = copy;
    }
    return copy;
}

Object3D* Object3D::Find(int userID)
{
    if (userID == m_UserID)
        return this;
    Object3DFinder finder;
    finder.m_UserID = userID;
    FindReferences(finder);
    return finder.m_Result;
}

Object3D* Object3D::Find(const String& name)
{
    if (name == m_Name)
        return this;
    Object3DFinder finder;
    finder.m_UserID = -1;
    finder.m_Name = name;
    FindReferences(finder);
    return finder.m_Result;
}

void Object3D::SetUserData(int key, const MemoryBuffer& buffer)
{
    if (!m_UserData)
        m_UserData = std::make_unique<UserDataMap>();
    // emplace does nothing when the key exists, so replacing a stored buffer is not possible
    // through this method.
    m_UserData->emplace(key, buffer);
}

MemoryBuffer Object3D::GetUserData(int key) const
{
    if (m_UserData)
    {
        auto found = m_UserData->find(key);
        if (found != m_UserData->end())
            return found->second;
    }
    return MemoryBuffer();
}

std::vector<int> Object3D::GetUserDataKeys() const
{
    std::vector<int> keys;
    if (m_UserData)
    {
        for (const auto& entry : *m_UserData)
            keys.push_back(entry.first);
        // The map's iteration order is unspecified; sorting makes the result repeatable.
        std::sort(keys.begin(), keys.end());
    }
    return keys;
}

void Object3D::FindIn(Object3D* object, Object3DFinder& finder)
{
    if (!object)
        return;
    // The result is overwritten even with null, so a walk must test m_Result before each further
    // call or it could lose a match already found.
    finder.m_Result = finder.m_UserID == -1 ? object->Find(finder.m_Name) : object->Find(finder.m_UserID);
}

int Object3D::AppendReference(midp::array<Object3D*>& references, int count, Object3D* object)
{
    // Counting goes on past the end of the array: with three references and room for two, indices
    // 0 and 1 are written and 3 is returned.
    if (count < references.Length())
        references[count] = object;
    return count + 1;
}

} // namespace m3g
