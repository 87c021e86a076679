#include "microedition/m3g/Node.h"

#include "microedition/m3g/AnimationGroup.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Fixed.h"

#include <KorvThread/Futex.h>

namespace m3g {

std::vector<const Node*> Node::s_NodeList;
Korv::Thread::Futex Node::s_NodeListLock;

namespace {

// Keeps a node alive for the length of a call when somebody already holds it. A node that
// nobody holds yet (count 0) is left alone: taking and dropping the only reference would
// delete it under its creator.
class HoldIfHeld
{
public:
    explicit HoldIfHeld(const Node* node)
        : m_Node(node && node->GetReferenceCount() > 0 ? const_cast<Node*>(node) : nullptr)
    {
    }

private:
    midp::ReferenceCountedPointer<Node> m_Node;
};

class ScopedFutex
{
public:
    explicit ScopedFutex(Korv::Thread::Futex& futex) : m_Futex(futex) { m_Futex.Lock(); }
    ~ScopedFutex() { m_Futex.Unlock(); }
    ScopedFutex(const ScopedFutex&) = delete;
    ScopedFutex& operator=(const ScopedFutex&) = delete;

private:
    Korv::Thread::Futex& m_Futex;
};

// The 16.16 alpha of a float: the integer part of a * 65536 + 0.5.
int AlphaToFixed(float alpha)
{
    return TruncateToInt(alpha * 65536.0f + 0.5f);
}

} // namespace

Node::Node() = default;

Node::~Node()
{
    m_Parent = nullptr;
}

void Node::UpdateAnimationProperty(int property, const float* values)
{
    Transformable::UpdateAnimationProperty(property, values);
    if (property == property::VISIBILITY)
        m_RenderingEnabled = values[0] > 0.5f;
    else if (property == property::ALPHA)
        m_AlphaFactor = AlphaToFixed(values[0]);
}

void Node::UpdateAnimationProperty(int property, const midp::array<int>& values)
{
    Transformable::UpdateAnimationProperty(property, values);
    if (values.IsEmpty())
        return;
    // Integer samples are 16.16: visible above one half.
    if (property == property::VISIBILITY)
        m_RenderingEnabled = values[0] > 0x7FFF;
    else if (property == property::ALPHA)
        m_AlphaFactor = values[0];
}

void Node::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Transformable::DuplicateTo(copy, context);
    auto* node = static_cast<Node*>(copy);
    node->m_AlphaFactor = m_AlphaFactor;
    node->m_RenderingEnabled = m_RenderingEnabled;
    // The scope and the parent stay those of a new node.
    if (m_AnimationGroup)
    {
        node->CreateAnimationGroup();
        m_AnimationGroup->DuplicateTo(*node->m_AnimationGroup, context);
    }
}

void Node::PreRender(const Transform*, const Transform*) {}

void Node::PreRender(const Transform*, const Transform*, const Vectormath::Aos::Matrix4&) {}

void Node::SetAlphaFactor(float alpha)
{
    m_AlphaFactor = AlphaToFixed(alpha);
}

float Node::GetAlphaFactor() const
{
    return FixedToFloat(m_AlphaFactor);
}

bool Node::GetTransformTo(const Node* target, Transform* out) const
{
    if (!target)
        return false;
    HoldIfHeld holdThis(this);
    HoldIfHeld holdTarget(target);
    ScopedFutex lock(s_NodeListLock);

    if (target == this)
    {
        out->SetIdentity();
        return true;
    }

    // The chain from 'from' up to (not including) 'to', 'from' first; true when 'to' is an
    // ancestor of 'from'.
    auto collectChain = [](const Node* from, const Node* to) {
        s_NodeList.clear();
        const Node* node = from;
        while (node)
        {
            s_NodeList.push_back(node);
            if (node->m_Parent == to)
                return true;
            node = node->m_Parent;
        }
        return false;
    };
    // C(top) * ... * C(from): the transform from 'from' into the space of top's parent.
    auto chainProduct = [](Transform* result) {
        result->SetIdentity();
        for (auto it = s_NodeList.rbegin(); it != s_NodeList.rend(); ++it)
            (*it)->GetCompositeTransformCumulative(result);
    };

    bool found = false;
    if (collectChain(this, target))
    {
        chainProduct(out);
        found = true;
    }
    else if (collectChain(target, this))
    {
        chainProduct(out);
        out->Invert();
        found = true;
    }
    s_NodeList.clear();
    return found;
}

void Node::CreateAnimationGroup()
{
    if (!m_AnimationGroup)
        m_AnimationGroup = std::make_unique<AnimationGroup>();
}

void Node::ReserveAnimationTargets(int n)
{
    CreateAnimationGroup();
    m_AnimationGroup->Reserve(n);
}

void Node::SetAnimationTarget(int index, Object3D* target, int property)
{
    if (index < 0)
        return;
    CreateAnimationGroup();
    m_AnimationGroup->SetTarget(static_cast<unsigned long>(index), AnimationGroup::Target{target, property});
}

void Node::SetAnimationMap(const std::shared_ptr<AnimationMap>& map)
{
    CreateAnimationGroup();
    m_AnimationGroup->SetAnimationMap(map);
}

} // namespace m3g
