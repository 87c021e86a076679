#pragma once
// A node with child nodes. The group holds a counted reference to each child; a whole tree
// animates from one Animate call on its root.

#include "microedition/m3g/Node.h"

#include <vector>

namespace m3g {

class Group : public Node
{
public:
    Group();
    ~Group() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;
    void FindReferences(Object3DFinder& finder) const override;
    int AnimateReferences(int worldTime) const override;
    int GetReferences(midp::array<Object3D*>& references) const override;

    // Sets the child's parent to this group and appends a reference. The child is not taken
    // out of a former parent's list, and adding it twice lists it twice. Refused (false) for
    // null, for this group itself and for any node that has this group below it, since a
    // tree that contains itself would never end a walk.
    bool AddChild(Node* child);
    // Clears the child's parent (even when it is not a child here), then removes its first
    // occurrence; later children move up by one.
    void RemoveChild(Node* child);
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    Node* GetChild(int index) const;

    // True when node is listed somewhere below this group (not this group itself).
    bool HasDescendant(const Node* node) const;

private:
    std::vector<midp::ReferenceCountedPointer<Node>> m_Children;
};

} // namespace m3g
