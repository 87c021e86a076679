#pragma once
// Turns the rigid-body library's contact manifolds into the collision events, once per physics
// substep, right after collision detection and before the solve (so velocities set by
// listeners act in the same step), and keeps each body's colliding-with set.
//
// Pairs are kept in the order they first touched and walked in that order, never by address,
// so one scripted scene posts the same events in the same order on every run.
//
// Main thread, inside the physics step. Listeners must not add or remove bodies while events
// are delivered.

#include "velmor/physics/CollisionInfo.h"
#include "zo/KorvSTL.h"

#include <cstdint>
#include <functional>

class btDispatcher;
class btPersistentManifold;
class btRigidBody;

namespace velmor {
namespace physics {

// The two library bodies of a manifold, first body first.
struct CollisionPairKey
{
    const btRigidBody* first = nullptr;
    const btRigidBody* second = nullptr;

    bool operator==(const CollisionPairKey&) const = default;
};

struct CollisionPairKeyHash
{
    size_t operator()(const CollisionPairKey& key) const
    {
        return reinterpret_cast<size_t>(key.first) ^ reinterpret_cast<size_t>(key.second);
    }
};

class CollisionPairState
{
public:
    enum State
    {
        New = 0,        // touching since this step
        Continuing = 1, // touching before and now
        NotSeen = 2,    // touching before, not now
    };

    // Average normal, distance and position over every point of the step's manifolds; up to
    // four points that lie more than about 0.32 m from one another.
    void BuildCollisionInfo(CollisionInfo& info) const;

    int32_t state = New;
    korvstl::vector<const btPersistentManifold*> manifolds; // this step's, each once
};

class CollisionEventDispatcher
{
public:
    CollisionEventDispatcher();
    ~CollisionEventDispatcher();

    // A different dispatcher empties the pairs without exit events.
    void SetDispatcher(btDispatcher* dispatcher);

    // One substep's pass: collect the pairs with contact points, post enter, stay and exit.
    void Update();
    // Posts the events of every pair; appends those that ended.
    void NotifyCollisionPairs(korvstl::vector<CollisionPairKey>& removals);
    // A body leaving the world: its pairs go at once, and it leaves its partners'
    // colliding-with sets (and they its own), without exit events. The library drops the
    // pairs' manifolds with the body, so nothing may refer to them afterwards.
    void RemoveBody(const btRigidBody* body);

    int GetPairCount() const { return static_cast<int>(m_Pairs.size()); }

private:
    struct Pair
    {
        CollisionPairKey key;
        CollisionPairState state;
    };

    void Erase(const std::function<bool(const Pair&)>& predicate);

    btDispatcher* m_Dispatcher = nullptr; // not owned
    korvstl::vector<Pair> m_Pairs;        // in the order the pairs first touched
    korvstl::hash_map<CollisionPairKey, size_t, CollisionPairKeyHash> m_Index; // key -> place in m_Pairs
    korvstl::vector<CollisionPairKey> m_Removals;
};

} // namespace physics
} // namespace velmor
