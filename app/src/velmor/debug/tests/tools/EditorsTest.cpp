// Type editors and their registry, the career editor with its quit to the main menu, and the
// physics debug drawer.

#include "velmor/debug/CareerEditor.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/DebugPhysicsRenderer.h"
#include "velmor/debug/TypeEditor.h"
#include "general/ui/FadeLayer.h"
#include "velmor/layers/IntroSplashLayer.h"
#include "zo/BackgroundLayer.h"
#include "zo/LayerStack.h"
#include "zo/M3GApplication.h"
#include "zo/Timer.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/ChoiceAction.h"
#include "zo/debug/DebugMenu.h"
#include "zo/debug/LineGraphics.h"

#include "microedition/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace velmor::debug;
using zo::debug::ActionList;
using zo::debug::DebugMenu;
using zo::debug::NamedAction;

std::string Text(const zo::String& s)
{
    return zo::StringToStdString(s);
}

// Every entry below a root, "path = annotation", in list order.
std::vector<std::string> Entries(const std::string& root)
{
    // Takes the entry at the root itself and any path that merely starts with the same text: "P"
    // also finds "PReturn to menu". Pass "P/" for what is truly below. Reading the annotation
    // calls into each action, so an item over a dead object would be touched here.
    std::vector<std::string> entries;
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        const std::string path = Text(entry.path);
        if (path.rfind(root, 0) == 0)
            entries.push_back(path + " = " + Text(entry.action->GetAnnotation()));
    }
    return entries;
}

// The first entry at exactly this path, or null. The list owns the action, so the pointer is good
// only until the entry is removed or replaced.
zo::debug::IAction* Item(const zo::String& path)
{
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        if (entry.path == path)
            return entry.action.get();
    }
    return nullptr;
}

// An editor with one switch over a value it owns, which may add an inner editor; it notes
// what it was told.
class ProbeEditor : public TypeEditor
{
public:
    // The log is kept by reference and is written even on removal, so it must outlive the probe.
    ProbeEditor(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    // Has to happen in this class. In the base destructor a virtual call no longer reaches the
    // override below, and m_Value would already be gone while the menu still pointed to it.
    ~ProbeEditor() override { RemoveIfAdded(); }

    std::shared_ptr<TypeEditor> inner;

protected:
    void OnAddedToDebugMenu(const zo::String& path) override
    {
        m_Log.push_back(m_Name + " added " + Text(path));
        // The menu gets a pointer into this object, which is why the item must leave the menu
        // before the probe dies.
        DebugMenu::Add(path + u"/value", &m_Value);
        // A nested Add, made while the manager is still adding this editor; it puts the inner
        // editor into the registry ahead of the outer one.
        if (inner)
            DebugMenuManager::GetDebugMenuManager()->Add(path + u"/inner", inner);
    }
    void OnRemovedFromDebugMenu(const zo::String& path) override
    {
        m_Log.push_back(m_Name + " removed " + Text(path));
        // Takes out only the probe's own switch. The inner editor is an entry of its own in the
        // registry and is removed from there.
        DebugMenu::Remove(path + u"/value");
    }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
    bool m_Value = false;
};

// Same care as for any user of the shared manager: editors out first, then the list. The log is a
// member, so it is still there when the last probes write to it.
class Editors : public ::testing::Test
{
protected:
    void SetUp() override { ActionList::Init(); }
    void TearDown() override
    {
        manager->Clear();
        ActionList::Shutdown();
    }
    std::shared_ptr<ProbeEditor> Probe(const std::string& name) { return std::make_shared<ProbeEditor>(log, name); }
    // Menu paths in registry order, which the tests compare as strictly as the paths themselves.
    std::vector<std::string> Names()
    {
        std::vector<std::string> paths;
        for (const auto& editor : manager->GetEditors())
            paths.push_back(Text(editor->GetMenuPath()));
        return paths;
    }

    DebugMenuManager* manager = DebugMenuManager::GetDebugMenuManager();
    std::vector<std::string> log;
};

TEST_F(Editors, AddedEditorsStandAfterTheInnerEditorsTheyAdd)
{
    auto outer = Probe("outer");
    outer->inner = Probe("inner");
    manager->Add(u"P", outer);
    EXPECT_EQ(Text(outer->GetMenuPath()), "P");
    EXPECT_TRUE(outer->IsAdded());
    // The outer editor is told of its path before it enters the registry, and adds the inner one
    // from there. So the inner editor stands first.
    EXPECT_EQ(Names(), (std::vector<std::string>{"P/inner", "P"}));
    manager->Clear();
    // Adding runs from outer to inner; clearing follows the registry order and so runs from inner
    // to outer.
    EXPECT_EQ(log, (std::vector<std::string>{"outer added P", "inner added P/inner", "inner removed P/inner",
                                             "outer removed P"}));
    EXPECT_TRUE(Names().empty());
    // Both switches are gone. What remains is the branch entry made for "P/inner", annotated
    // "...".
    EXPECT_EQ(Entries("P/"), (std::vector<std::string>{"P/inner = ..."})); // an emptied branch stays
}

TEST_F(Editors, RemoveTakesEveryEditorAtExactlyThePath)
{
    manager->Add(u"P", Probe("a"));
    manager->Add(u"P", Probe("b"));
    manager->Add(u"Q", Probe("c"));
    manager->Remove(u"P/"); // differs by a trailing '/': nothing
    EXPECT_EQ(Names().size(), 3u);
    manager->Remove(u"P");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Q"}));
    // Both editors at P go, in the order they were added, and Q is never told.
    EXPECT_EQ(log, (std::vector<std::string>{"a added P", "b added P", "c added Q", "a removed P", "b removed P"}));
    manager->Clear();
    manager->Clear(); // an empty registry: nothing
}

// Works on the editor without the manager. Removal does not check whether the editor is still in
// the menu and keeps the path, so a removal hook must cope with being called when its items are
// already out.
TEST_F(Editors, RemovingTwiceTellsTheEditorTwiceWithTheStoredPath)
{
    auto editor = Probe("e");
    editor->AddToDebugMenu(u"P");
    editor->RemoveFromDebugMenu();
    editor->RemoveFromDebugMenu();
    EXPECT_EQ(log, (std::vector<std::string>{"e added P", "e removed P", "e removed P"}));
    EXPECT_EQ(Text(editor->GetMenuPath()), "P");
}

TEST_F(Editors, AnEditorThatGoesWhileInTheMenuTakesItsItemsWithIt)
{
    // The registry's shutdown drops editors without taking them out of the menu; the items
    // point into the editor, so the editor takes them out itself.
    auto editor = Probe("e");
    // Bypasses the manager, so the test holds the only owner and the reset below destroys the
    // editor.
    editor->AddToDebugMenu(u"P");
    // Just "P/value"; the branch "P" does not start with "P/".
    ASSERT_EQ(Entries("P/").size(), 1u);
    editor.reset();
    EXPECT_TRUE(Entries("P/").empty());
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
        entry.action->GetAnnotation();
}

// Each thread adds 100 editors and takes those with an odd number out again, which leaves 50 per
// thread and 100 in all. The two roots differ, so a removal by exact path never hits the other
// thread's editor.
TEST_F(Editors, EditorsAddedFromTwoThreadsAtOnce)
{
    auto add = [this](const char16_t* root) {
        for (int i = 0; i < 100; ++i)
        {
            // Ends in '/' because the career editor appends its item names straight to the path.
            const zo::String path = root + zo::StringFromCString(std::to_string(i).c_str()) + u"/";
            manager->Add(path, std::make_shared<CareerEditor>());
            if (i % 2)
                manager->Remove(path);
        }
    };
    std::thread loader(add, u"Loader/");
    add(u"Main/");
    // Joined before the count, which would otherwise race with the loader.
    loader.join();
    EXPECT_EQ(Names().size(), 100u);
}

TEST_F(Editors, CareerEditorRegistersItsThreeItems)
{
    manager->Add(CareerEditor::kMenuPath, std::make_shared<CareerEditor>());
    // The menu path ends in '/', so the first item, which has no name of its own, sits at the path
    // itself. The two branches follow right after it, innermost first, since they come into being
    // with that first item; the other two items find them in place.
    EXPECT_EQ(Entries("Debug Options"), (std::vector<std::string>{
                                            "Debug Options/Career/ = Racer",
                                            "Debug Options/Career = ...",
                                            "Debug Options = ...",
                                            "Debug Options/Career/Return to menu = Yes",
                                            "Debug Options/Career/Quit to main menu = ",
                                        }));
    // An action of another kind, or a path not found, gives null here and is caught by the
    // assertion.
    auto* side = dynamic_cast<zo::debug::ChoiceActionBase*>(Item(u"Debug Options/Career/"));
    auto* back = dynamic_cast<zo::debug::ChoiceActionBase*>(Item(u"Debug Options/Career/Return to menu"));
    ASSERT_TRUE(side && back);
    // Index 1 is the second choice, Cop for the side and No for the return; selecting it runs what
    // the menu would run.
    side->GetChoices()[1].select();
    back->GetChoices()[1].select();
    // Read through a static getter: the setting belongs to no single editor, which is why a newly
    // registered one still shows it.
    EXPECT_EQ(CareerEditor::GetCareerType(), CareerEditor::Cop);
    EXPECT_EQ(Text(side->GetAnnotation()), "Cop");
    EXPECT_EQ(Text(back->GetAnnotation()), "No");

    // Registered again: the items are replaced, the settings kept.
    manager->Add(CareerEditor::kMenuPath, std::make_shared<CareerEditor>());
    // Three and not six: the second registration put its items in place of the first ones.
    EXPECT_EQ(Entries("Debug Options/Career/").size(), 3u);
    EXPECT_EQ(Text(Item(u"Debug Options/Career/")->GetAnnotation()), "Cop");

    manager->Clear();
    EXPECT_EQ(Entries("Debug Options"), (std::vector<std::string>{"Debug Options/Career = ...", "Debug Options = ..."}));
    // The settings outlive the editor and the test. Without this, the next test would read Cop and
    // No where it expects Racer and Yes.
    CareerEditor::SetCareerType(CareerEditor::Racer);
    CareerEditor::SetReturnToMenu(true);
}

TEST_F(Editors, CareerEditorNamesRunOnWithoutATrailingSeparator)
{
    // No '/' at the end of the path, so the names join it directly: "P" and "Return to menu"
    // become "PReturn to menu".
    manager->Add(u"P", std::make_shared<CareerEditor>());
    EXPECT_EQ(Entries("P"), (std::vector<std::string>{"P = Racer", "PReturn to menu = Yes", "PQuit to main menu = "}));
}

// An application without a view: only its layer stack is used.
class StackApplication : public zo::M3GApplication
{
public:
    void OnUserMusicStop() override {}
    void OnUserMusicPlay() override {}
};

TEST_F(Editors, QuitToMainMenuFadesOutAndBringsInTheStartUpSplash)
{
    // Set before the application is first asked for, so that it is this kind that gets created.
    zo::IApplication::SetFactory([] { return new StackApplication(); });
    auto* application = dynamic_cast<zo::M3GApplication*>(zo::IApplication::GetApplication());
    ASSERT_NE(application, nullptr);
    zo::LayerStack& stack = *application->GetLayerStack();
    auto game = std::make_shared<zo::BackgroundLayer>(0xFF00FF00u, "game");
    stack.Push(game);
    manager->Add(CareerEditor::kMenuPath, std::make_shared<CareerEditor>());
    Item(u"Debug Options/Career/Quit to main menu")->OnAction();
    // The fade lies at the end of the layer list, on top of the game it is to cover.
    auto fade = std::dynamic_pointer_cast<general::ui::FadeLayer>(stack.GetLayers().back());
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->IsFading());

    zo::Timestep step;
    // Four updates of 500 ms follow. The game must survive the first three and be gone after the
    // fourth.
    step.m_Milliseconds = 500;
    stack.OnUpdate(step);
    EXPECT_TRUE(stack.Contains(game)); // still covering
    stack.OnUpdate(step);
    stack.OnUpdate(step); // exactly covered: the swap waits until the cover is exceeded
    EXPECT_TRUE(stack.Contains(game));
    stack.OnUpdate(step);
    // Covered: a black background and the splash replace everything.
    ASSERT_EQ(stack.GetLayers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<zo::BackgroundLayer>(stack.GetLayers()[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<velmor::layers::IntroSplashLayer>(stack.GetLayers()[1]));
    // The test itself still owns the game layer, so this asks about its place in the stack, not
    // about its life.
    EXPECT_FALSE(stack.Contains(game));
    manager->Clear();
    // The application is ended and its factory taken away, so that later tests do not inherit this
    // one.
    zo::IApplication::Finish();
    zo::IApplication::SetFactory(nullptr);
}

// (1, 0.5, 0) has a channel at 1 and is scaled by 255: 255, 127.5 cut to 127 (7F), and 0. (200,
// 20.9, 255) is taken as bytes: C8, 20 (14) and FF. 300 is 12C in hex, of which 2C is left. The
// alpha is FF in each row.
TEST(DebugPhysicsRenderer, ColoursAreBytesOrFractionsOfOne)
{
    const struct
    {
        btVector3 in;
        uint32_t argb;
    } cases[] = {
        {btVector3(1, 0.5f, 0), 0xFFFF7F00u},
        {btVector3(0.5f, 0.5f, 0.5f), 0xFF000000u}, // no channel at 1: taken as bytes, truncated
        {btVector3(0, 0, 0), 0xFF000000u},
        {btVector3(200, 20.9f, 255), 0xFFC814FFu},
        {btVector3(300, 0, 0), 0xFF2C0000u}, // the low byte
        {btVector3(-1, 0, 1), 0xFF0100FFu},  // -255 keeps its low byte, 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(DebugPhysicsRenderer::ToColor(c.in).GetARGB(), c.argb)
            << c.in.getX() << " " << c.in.getY() << " " << c.in.getZ();
}

TEST(DebugPhysicsRenderer, LinesContactPointsAndTrianglesJoinTheBatch)
{
    zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(DebugPhysicsRenderer::kLineCapacity);
    ASSERT_NE(lines, nullptr);
    // Empties the batch, which the drawer shares with other users, so that the counts below start
    // from 0.
    lines->Flush(nullptr);
    DebugPhysicsRenderer drawer(DebugPhysicsRenderer::kWorldDebugMode);
    // In Bullet's debug flags 9 is wireframe (1) plus contact points (8).
    EXPECT_EQ(drawer.getDebugMode(), 9);
    drawer.drawLine(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(1, 0, 0));
    // Two vertices to a line. The contact point adds one line, from 2 to 4, and the triangle its
    // three edges, from 4 to 10.
    EXPECT_EQ(lines->GetVertexCount(), 2);
    drawer.drawContactPoint(btVector3(0, 0, 0), btVector3(0, 1, 0), 2.0f, 10, btVector3(1, 1, 1));
    EXPECT_EQ(lines->GetVertexCount(), 4);
    drawer.drawTriangle(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1), 1.0f);
    EXPECT_EQ(lines->GetVertexCount(), 10);
    drawer.reportErrorWarning("ignored");
    drawer.draw3dText(btVector3(0, 0, 0), "ignored");
    // Leaves the shared batch empty for whoever draws next.
    lines->Flush(nullptr);
}

} // namespace
