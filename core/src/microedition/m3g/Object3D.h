#pragma once
// Root of every scene-graph class: user id, name, user data, the animation tracks that
// drive the object's properties, duplication, search and the reference walks.

#include "microedition/m3g/EngineServices.h"
#include "microedition/midp/array.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace m3g {

class AnimationTrack;
class Object3D;

// The state of one search (Object3D::Find): the user id sought, -1 meaning a search by
// name; the name sought; the first match.
struct Object3DFinder
{
    int m_UserID = -1;
    String m_Name;
    Object3D* m_Result = nullptr;
};

class Object3D : public midp::Object
{
public:
    // The state of one duplication. Every object reached is copied once (m_Copies), and
    // reference slots in copies that still hold a source object (m_PendingReferences) are
    // turned to that object's copy as soon as it is made.
    class DuplicateContext
    {
    public:
        std::vector<Object3D**> m_PendingReferences;
        std::unordered_map<const Object3D*, Object3D*> m_Copies;
    };

    Object3D();
    ~Object3D() override;

    // The object's place in the order the process made its scene-graph objects (from 1). The
    // renderer orders draws of different state by it: unlike addresses, which depend on how
    // the heap was used before (loads run on threads), it repeats from run to run wherever
    // the objects are made in the same order, so translucent draws blend alike every run.
    uint64_t GetCreationIndex() const { return m_CreationIndex; }

    // A new default-constructed object of the same class, not yet referenced.
    virtual Object3D* NewInstance() const = 0;
    // Receive one animated value (already weighted) for a property; unknown properties are
    // ignored. The float form gets the track's components, the integer form 16.16 values.
    virtual void UpdateAnimationProperty(int property, const float* values);
    virtual void UpdateAnimationProperty(int property, const midp::array<int>& values);
    // Called after every track of this object has been applied in one animation pass.
    virtual void PostAnimate(int worldTime);
    // Copies this object's state into copy (a NewInstance of the same class). Derived
    // classes call their base first, then copy their own fields.
    virtual void DuplicateTo(Object3D* copy, DuplicateContext& context) const;
    // Searches the referenced objects, depth first, until the finder has a result.
    virtual void FindReferences(Object3DFinder& finder) const;
    // Animates the objects this one owns; returns the smallest value of those calls (the
    // world time for any non-empty tree), 0 when this object's animation is disabled.
    virtual int AnimateReferences(int worldTime) const;
    // The number of directly referenced objects; when references has storage they are
    // also written into it from index 0 (size it from a first call with an empty array).
    virtual int GetReferences(midp::array<Object3D*>& references) const;
    virtual int GetM3GUniqueClassID() const = 0;

    // Appends a track (null is kept as an empty entry); the same track may be added twice.
    void AddAnimationTrack(AnimationTrack* track);
    // Removes the first occurrence; nothing when absent.
    void RemoveAnimationTrack(AnimationTrack* track);
    int GetAnimationTrackCount() const { return static_cast<int>(m_AnimationTracks.size()); }
    AnimationTrack* GetAnimationTrack(int index) const;

    // One animation pass at worldTime: AnimateReferences first (what this object owns),
    // then this object's tracks from the last added to the first, skipping empty entries,
    // tracks without a controller or whose weight counts as zero, and empty samples; then
    // PostAnimate. Returns what AnimateReferences returned, or 0 when animation is disabled.
    int Animate(int worldTime);

    // A copy of this object and of everything it owns. With a context, an object already
    // copied in it returns its copy. The copy is returned without a reference: the caller
    // takes ownership.
    Object3D* Duplicate(DuplicateContext* context = nullptr) const;

    // This object when the id (name) matches, else the first match among its references,
    // depth first; null when nothing matches. -1 marks a search by name, so Find(-1) on an
    // object whose id is not -1 looks for the empty name.
    Object3D* Find(int userID);
    Object3D* Find(const String& name);

    // Stores a buffer under key; a key already present keeps the buffer it has.
    void SetUserData(int key, const MemoryBuffer& buffer);
    // The stored buffer (sharing its bytes), or an empty buffer.
    MemoryBuffer GetUserData(int key) const;
    // Every key that holds a buffer, in ascending order (the model-file writer stores them all).
    std::vector<int> GetUserDataKeys() const;

    // Plain fields: the model-file reader, the asset collection and the components read and
    // write them directly.
    int m_UserID = 0;
    // When false neither this object nor (for a group) anything below it is animated. The
    // game's animation player switches parts of a tree off while it animates the rest.
    bool m_AnimationEnabled = true;
    String m_Name;

protected:
    // Calls Find on one referenced object with the finder's id or name; null is skipped.
    static void FindIn(Object3D* object, Object3DFinder& finder);
    // Writes object at index count when the array has room; returns count + 1.
    static int AppendReference(midp::array<Object3D*>& references, int count, Object3D* object);

private:
    using TrackList = std::vector<boost::intrusive_ptr<AnimationTrack>>;
    using UserDataMap = std::unordered_map<int, MemoryBuffer>;

    TrackList m_AnimationTracks;
    std::unique_ptr<UserDataMap> m_UserData; // created by the first SetUserData
    const uint64_t m_CreationIndex;
};

} // namespace m3g
