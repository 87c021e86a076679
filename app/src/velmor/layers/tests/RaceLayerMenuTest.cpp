// The race layer's physics world in the debug menu: there while the layer lives, taken out by
// the layer that goes and not by another race's.

#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/PhysicsWorldEditor.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsWorld.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmor::layers {
namespace {

zo::debug::FloatAction* Number(const zo::String& path)
{
    for (const zo::debug::NamedAction& entry : zo::debug::ActionList::GetActionList()->GetEntries())
        if (entry.path == path)
            return dynamic_cast<zo::debug::FloatAction*>(entry.action.get());
    return nullptr;
}

TEST(RaceLayerMenu, ThePhysicsWorldIsInTheMenuWhileTheLayerLives)
{
    // The race layers file the editor the application's start-up gives them.
    struct Maker
    {
        Maker() { RaceLayer::SetPhysicsEditorMaker(debug::PhysicsWorldEditor::Make); }
        ~Maker() { RaceLayer::SetPhysicsEditorMaker(nullptr); }
    } maker;
    zo::debug::ActionList::Init();
    debug::DebugMenuManager* editors = debug::DebugMenuManager::GetDebugMenuManager();
    ASSERT_TRUE(editors);
    {
        auto scene = std::make_shared<VLMScene>();
        auto layer = std::make_unique<RaceLayer>(scene);
        zo::debug::FloatAction* gravity = Number(u"Physics/Gravity");
        ASSERT_TRUE(gravity);
        gravity->SetValue(-5.0f);
        EXPECT_EQ(scene->GetPhysicsWorld()->GetGravity(), -5.0f);
        ASSERT_TRUE(Number(u"Physics/Timestep (ms)"));

        // Another race's layer registered at the same path stays when this one goes, and its
        // items, whose paths the two shared, are back on its own world.
        auto nextScene = std::make_shared<VLMScene>();
        auto next = std::make_unique<RaceLayer>(nextScene);
        EXPECT_EQ(editors->GetEditors().size(), 2u);
        layer.reset();
        ASSERT_EQ(editors->GetEditors().size(), 1u);
        gravity = Number(u"Physics/Gravity");
        ASSERT_TRUE(gravity);
        gravity->SetValue(-7.0f);
        EXPECT_EQ(nextScene->GetPhysicsWorld()->GetGravity(), -7.0f);
        EXPECT_EQ(scene->GetPhysicsWorld()->GetGravity(), -5.0f);
        next.reset();
        EXPECT_TRUE(editors->GetEditors().empty());
        EXPECT_FALSE(Number(u"Physics/Gravity"));
    }
    editors->Clear();
    zo::debug::ActionList::Shutdown();
}

} // namespace
} // namespace velmor::layers
