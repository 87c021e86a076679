/*
 * Compares the contact manifolds of this substep with the pairs remembered from the last one and
 * posts the difference as enter, stay and exit events. Update first marks the remembered pairs as
 * not seen, then lets the manifolds revive them or add new ones, then has NotifyCollisionPairs
 * post to both bodies, and last drops the ended pairs. The pair list holds the order and the hash
 * index gives each key's place in it, so the two must change together. RemoveBody takes pairs out
 * between passes without posting.
 */
#include "velmor/physics/CollisionEventDispatcher.h"

#include "general/components/EventsComponent.h"
#include "velmor/physics/BulletMath.h"
#include "velmor/physics/CollisionEvent.h"
#include "velmor/physics/RigidBodyComponent.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace velmor {
namespace physics {

using Vectormath::Aos::Vector3;
using zo::componentsold::component_ptr;

const char16_t _OnCollisionEnterEventName[] = u"OnCollisionEnterEvent";
const char16_t _OnCollisionStayEventName[] = u"OnCollisionStayEvent";
const char16_t _OnCollisionExitEventName[] = u"OnCollisionExitEvent";

namespace {

RigidBodyComponent* ComponentOf(const btRigidBody* body)
{
    // The cast needs the library body's user pointer to be exactly a RigidBodyComponent pointer,
    // or null; a null result is handled by the callers.
    return body ? static_cast<RigidBodyComponent*>(body->getUserPointer()) : nullptr;
}

// Readdresses the shared info to one receiver and posts it. The bodies are set before the relative
// normal velocity is calculated, and this runs anew for each side. A receiver without a component
// or an events component is skipped.
template <class Event>
void Post(CollisionInfo& info, RigidBodyComponent* receiver, RigidBodyComponent* other)
{
    info.body = component_ptr<RigidBodyComponent>(receiver);
    info.other = component_ptr<RigidBodyComponent>(other);
    info.CalculateCollisionRelativeNormalVelocity();
    if (receiver && receiver->GetEvents())
        receiver->GetEvents()->OnEvent(Event(info));
}

} // namespace

void CollisionPairState::BuildCollisionInfo(CollisionInfo& info) const
{
    // Sums run over each contact point of each manifold, including points not kept in the contact
    // arrays. The averaged normal is not rescaled to unit length: (1, 0, 0) and (0, 1, 0) give
    // (0.5, 0.5, 0), about 0.71 long.
    Vector3 normalSum(0.0f);
    Vector3 positionSum(0.0f);
    float distanceSum = 0.0f;
    int count = 0;
    info.pointCount = 0;
    for (const btPersistentManifold* manifold : manifolds)
    {
        for (int i = 0; i < manifold->getNumContacts(); ++i)
        {
            const btManifoldPoint& point = manifold->getContactPoint(i);
            const Vector3 normal = FromBullet(point.m_normalWorldOnB);
            const Vector3 position = FromBullet(point.m_positionWorldOnB);
            normalSum += normal;
            positionSum += position;
            distanceSum += point.getDistance();
            ++count;

            bool distinct = info.pointCount == 0;
            for (int j = 0; j < info.pointCount && !distinct; ++j)
                distinct = lengthSqr(position - info.contactPoints[j]) > 0.1f;
            if (distinct && info.pointCount < CollisionInfo::kMaxPoints)
            {
                info.contactPoints[info.pointCount] = position;
                info.contactNormals[info.pointCount] = normal;
                ++info.pointCount;
            }
        }
    }
    // Avoids dividing by zero; normal, distance and position then keep the values the caller
    // passed in.
    if (count == 0)
        return;
    const float scale = 1.0f / static_cast<float>(count);
    info.normal = normalSum * scale;
    info.distance = distanceSum * scale;
    info.position = positionSum * scale;
}

CollisionEventDispatcher::CollisionEventDispatcher() = default;

CollisionEventDispatcher::~CollisionEventDispatcher() = default;

void CollisionEventDispatcher::SetDispatcher(btDispatcher* dispatcher)
{
    if (dispatcher == m_Dispatcher)
        return;
    m_Pairs.clear();
    m_Index.clear();
    m_Removals.clear();
    m_Dispatcher = dispatcher;
}

void CollisionEventDispatcher::Update()
{
    if (!m_Dispatcher)
        return;

    // Manifold pointers belong to the library and are good for one substep only, so they are
    // collected afresh in each pass.
    for (Pair& pair : m_Pairs)
    {
        pair.state.state = CollisionPairState::NotSeen;
        pair.state.manifolds.clear();
    }

    const int count = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        // The library can keep a manifold while two bodies are merely near each other; only
        // contact points count as touching.
        if (manifold->getNumContacts() == 0)
            continue;
        const btRigidBody* first = btRigidBody::upcast(manifold->getBody0());
        const btRigidBody* second = btRigidBody::upcast(manifold->getBody1());
        if (!first || !second)
            continue;
        const CollisionPairKey key{first, second};
        auto found = m_Index.find(key);
        if (found != m_Index.end())
        {
            CollisionPairState& state = m_Pairs[found->second].state;
            // Only a pair from an earlier substep can be not seen here. A pair added by this pass
            // stays New when a second manifold turns up for it, so it still gets enter and not
            // stay.
            if (state.state == CollisionPairState::NotSeen)
                state.state = CollisionPairState::Continuing;
            if (std::find(state.manifolds.begin(), state.manifolds.end(), manifold) == state.manifolds.end())
                state.manifolds.push_back(manifold);
        }
        else
        {
            // The size before the push is the place the new pair is about to take.
            m_Index.emplace(key, m_Pairs.size());
            Pair pair;
            pair.key = key;
            pair.state.manifolds.push_back(manifold);
            m_Pairs.push_back(std::move(pair));
        }
    }

    // Ended pairs are gathered first and erased after the walk, because erasing shifts the places
    // that the walk and the index use.
    m_Removals.clear();
    NotifyCollisionPairs(m_Removals);
    if (!m_Removals.empty())
        Erase([this](const Pair& pair) {
            return std::find(m_Removals.begin(), m_Removals.end(), pair.key) != m_Removals.end();
        });
}

void CollisionEventDispatcher::NotifyCollisionPairs(korvstl::vector<CollisionPairKey>& removals)
{
    CollisionInfo info;
    // By position: the list does not change while events go out (listeners add no bodies).
    for (size_t i = 0; i < m_Pairs.size(); ++i)
    {
        const Pair& pair = m_Pairs[i];
        RigidBodyComponent* a = ComponentOf(pair.key.first);
        RigidBodyComponent* b = ComponentOf(pair.key.second);
        // Starts from a fresh info so that no points or averages carry over from the previous
        // pair.
        info = CollisionInfo();
        if (pair.state.state == CollisionPairState::NotSeen)
            info.Clear();
        else
            pair.state.BuildCollisionInfo(info);

        switch (pair.state.state)
        {
        case CollisionPairState::NotSeen:
            // Each side's exit goes out before its set loses the partner, so a listener still
            // finds the other body there. Enter works the same way round: the partner is added
            // only after the event.
            Post<OnCollisionExitEvent>(info, a, b);
            if (a)
                a->GetCollidingWith().erase(b);
            Post<OnCollisionExitEvent>(info, b, a);
            if (b)
                b->GetCollidingWith().erase(a);
            removals.push_back(pair.key);
            break;
        case CollisionPairState::Continuing:
            Post<OnCollisionStayEvent>(info, a, b);
            Post<OnCollisionStayEvent>(info, b, a);
            break;
        default:
            Post<OnCollisionEnterEvent>(info, a, b);
            if (a)
                a->GetCollidingWith()[b] = 1;
            Post<OnCollisionEnterEvent>(info, b, a);
            if (b)
                b->GetCollidingWith()[a] = 1;
            break;
        }
    }
}

void CollisionEventDispatcher::RemoveBody(const btRigidBody* body)
{
    // The body's user pointer is read here, so the component must still be alive when its body is
    // removed.
    RigidBodyComponent* leaving = ComponentOf(body);
    Erase([&](const Pair& pair) {
        if (pair.key.first != body && pair.key.second != body)
            return false;
        RigidBodyComponent* partner = ComponentOf(pair.key.first == body ? pair.key.second : pair.key.first);
        if (partner)
            partner->GetCollidingWith().erase(leaving);
        if (leaving)
            leaving->GetCollidingWith().erase(partner);
        return true;
    });
}

void CollisionEventDispatcher::Erase(const std::function<bool(const Pair&)>& predicate)
{
    // Survivors keep their order, which keeps the event order. Their places can shift (removing
    // place 1 of three moves place 2 down to 1), so the index is rebuilt from scratch. The
    // predicate runs once per pair, which lets RemoveBody update the sets inside it.
    m_Pairs.erase(std::remove_if(m_Pairs.begin(), m_Pairs.end(), predicate), m_Pairs.end());
    m_Index.clear();
    for (size_t i = 0; i < m_Pairs.size(); ++i)
        m_Index.emplace(m_Pairs[i].key, i);
}

} // namespace physics
} // namespace velmor
