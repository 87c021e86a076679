#pragma once
// The animated models of the player and model tests, built in memory.
//
// "runner" (blended, with runner.bin): a group holding the modelling tool's nodes "persp",
// "top" and "Parent_Joints" and the group "body", whose translation two tracks drive: x = 10
// under the controller "AC_idle" (y = the idle controller's sequence time) and x = 20 under
// "AC_run". Below the body, "Head" is translated by y = world time through its own controller
// "timeline".
//
// "prop" (one timeline, with prop.bin): a group "spinner" whose translation x is the world
// time, under the controller "spin_time".

#include "RenderingTestSupport.h"

#include "microedition/m3g/Group.h"

namespace general::test {

struct Runner
{
    midp::ReferenceCountedPointer<m3g::Group> root;
    m3g::Group* body = nullptr;
    m3g::Group* head = nullptr;
    m3g::AnimationController* idle = nullptr;
    m3g::AnimationController* run = nullptr;
};

inline m3g::Group* NamedGroup(m3g::Group* parent, const char16_t* name)
{
    auto* group = new m3g::Group();
    group->m_Name = name;
    if (parent)
        parent->AddChild(group);
    return group;
}

inline Runner MakeRunner()
{
    Runner r;
    r.root = NamedGroup(nullptr, u"runner");
    for (const char16_t* name : {u"persp", u"top", u"Parent_Joints"})
        NamedGroup(r.root.get(), name);
    r.body = NamedGroup(r.root.get(), u"body");
    r.idle = Controller(u"AC_idle");
    r.run = Controller(u"AC_run");
    r.body->AddAnimationTrack(TranslationTrack(Keys({{0, {10, 0, 0}}, {100000, {10, 100000, 0}}}), r.idle));
    r.body->AddAnimationTrack(TranslationTrack(Keys({{0, {20, 0, 0}}}), r.run));
    r.head = NamedGroup(r.body, u"Head");
    r.head->AddAnimationTrack(
        TranslationTrack(Keys({{0, {0, 0, 0}}, {100000, {0, 100000, 0}}}), Controller(u"timeline")));
    return r;
}

inline midp::ReferenceCountedPointer<m3g::Group> MakeProp()
{
    midp::ReferenceCountedPointer<m3g::Group> root(NamedGroup(nullptr, u"prop"));
    m3g::Group* spinner = NamedGroup(root.get(), u"spinner");
    spinner->AddAnimationTrack(
        TranslationTrack(Keys({{0, {0, 0, 0}}, {100000, {100000, 0, 0}}}), Controller(u"spin_time")));
    return root;
}

inline std::array<float, 3> Translation(const m3g::Node* node)
{
    std::array<float, 3> xyz{};
    node->GetTranslation(xyz.data());
    return xyz;
}

} // namespace general::test
