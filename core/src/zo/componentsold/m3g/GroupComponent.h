#pragma once
// An animated group taken out of a model file, played on the actor by the animator
// component. The group is not part of any scene-graph tree.

#include "zo/componentsold/m3g/NodeComponent.h"

namespace m3g {
class Group;
}

namespace zo {
namespace componentsold {
namespace m3g {

class GroupComponent : public NodeComponent
{
public:
    GroupComponent();
    ~GroupComponent() override;

    ZO_COMPONENT(GroupComponent);
    // "FileName" and "GroupName": the named object of that model file, through the
    // deserializer's asset collection; nothing when either is empty or nothing is found.
    void LoadData(ISceneLookup& lookup, const serialization::Object& record) override;

    // Takes the actor transform's local pose into the group (the node component's hand-over
    // is not run).
    void OnActorAddedToScene(Scene& scene) override;

    ::m3g::Group* GetGroup() const { return m_Group.get(); }
    void SetGroup(const midp::ReferenceCountedPointer<::m3g::Group>& group);

private:
    midp::ReferenceCountedPointer<::m3g::Group> m_Group;
};

} // namespace m3g
} // namespace componentsold
} // namespace zo
