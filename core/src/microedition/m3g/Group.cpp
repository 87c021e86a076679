#include "microedition/m3g/Group.h"

#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Constants.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace m3g {

Group::Group() = default;

Group::~Group()
{
    // Children that outlive the group must not keep pointing at it; then the references go
    // in child order.
    for (auto& child : m_Children)
    {
        if (child && child->GetParent() == this)
            child->SetParent(nullptr);
    }
    for (auto& child : m_Children)
        child.reset();
}

Object3D* Group::NewInstance() const
{
    return new Group();
}

int Group::GetM3GUniqueClassID() const
{
    return classid::GROUP;
}

void Group::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Node::DuplicateTo(copy, context);
    auto* group = static_cast<Group*>(copy);
    for (const auto& child : m_Children)
        group->AddChild(static_cast<Node*>(child->Duplicate(&context)));
}

void Group::FindReferences(Object3DFinder& finder) const
{
    Node::FindReferences(finder);
    for (auto it = m_Children.rbegin(); it != m_Children.rend() && !finder.m_Result; ++it)
        FindIn(it->get(), finder);
}

int Group::AnimateReferences(int worldTime) const
{
    if (!m_AnimationEnabled)
        return 0;
    int result = INT_MAX;
    // The group's own track objects, then the children, each from the last to the first.
    for (int i = GetAnimationTrackCount() - 1; i >= 0; --i)
    {
        if (AnimationTrack* track = GetAnimationTrack(i))
            result = std::min(result, track->Animate(worldTime));
    }
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
        result = std::min(result, (*it)->Animate(worldTime));
    return result;
}

int Group::GetReferences(midp::array<Object3D*>& references) const
{
    int count = Node::GetReferences(references);
    for (const auto& child : m_Children)
        count = AppendReference(references, count, child.get());
    return count;
}

bool Group::AddChild(Node* child)
{
    if (!child || child == this)
        return false;
    if (auto* group = dynamic_cast<Group*>(child); group && group->HasDescendant(this))
        return false;
    child->SetParent(this);
    m_Children.emplace_back(child);
    return true;
}

void Group::RemoveChild(Node* child)
{
    if (!child)
        return;
    child->SetParent(nullptr);
    auto it = std::find_if(m_Children.begin(), m_Children.end(), [child](const auto& held) { return held.get() == child; });
    if (it != m_Children.end())
        m_Children.erase(it);
}

Node* Group::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_Children[static_cast<size_t>(index)].get();
}

bool Group::HasDescendant(const Node* node) const
{
    // Depth first over the child lists, which are what every walk of the tree follows
    // (a node may be listed in several groups; its parent pointer names only the newest).
    // Groups shared by several parents are searched once.
    std::vector<const Group*> pending{this};
    std::unordered_set<const Group*> seen{this};
    while (!pending.empty())
    {
        const Group* group = pending.back();
        pending.pop_back();
        for (const auto& child : group->m_Children)
        {
            if (child.get() == node)
                return true;
            auto* childGroup = dynamic_cast<const Group*>(child.get());
            if (childGroup && seen.insert(childGroup).second)
                pending.push_back(childGroup);
        }
    }
    return false;
}

} // namespace m3g
