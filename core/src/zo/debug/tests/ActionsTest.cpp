// The debug-menu items: annotations, what choosing them does, stored values, and the ranges
// and bindings the facade gives them.

#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"
#include "zo/debug/ChoiceAction.h"
#include "zo/debug/DebugMenu.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Handles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

using namespace zo::debug;
namespace sz = zo::serialization;

// Lets the annotations be compared with ordinary narrow literals.
std::string Text(const zo::String& s)
{
    return zo::StringToStdString(s);
}

TEST(Actions, Annotations)
{
    bool flag = true;
    // Works on the variable itself through the pointer, so choosing the item flips flag directly
    // and the next annotation shows the new state.
    BooleanValueAction value(&flag);
    EXPECT_EQ(Text(value.GetAnnotation()), "\u2714");
    value.OnAction();
    EXPECT_FALSE(flag);
    EXPECT_EQ(Text(value.GetAnnotation()), "\u2718");

    bool stored = false;
    // The same toggle through two functions: the getter supplies the current value and the setter
    // receives its opposite.
    BooleanAction functions([&] { return stored; }, [&](bool v) { stored = v; });
    EXPECT_EQ(Text(functions.GetAnnotation()), "\u2718");
    functions.OnAction();
    EXPECT_TRUE(stored);
    EXPECT_EQ(Text(functions.GetAnnotation()), "\u2714");

    const struct
    {
        float value;
        const char* shown;
    } numbers[] = {{0.5f, "0.50"}, {12.0f, "12.00"}, {-3.25f, "-3.25"}, {1000.0f, "1000.00"}, {-7.0f, "-7.00"}};
    for (const auto& n : numbers)
    {
        float v = n.value;
        // The range 0 to 1 does not limit what is shown: 12 and -3.25 appear unchanged, with two
        // decimals. Choosing a number item leaves its value alone.
        FloatAction number(FloatValueActionGetter<float>{&v}, FloatValueActionSetter<float>{&v}, 0.0f, 1.0f);
        EXPECT_EQ(Text(number.GetAnnotation()), n.shown);
        number.OnAction();
        EXPECT_EQ(v, n.value);
    }

    int runs = 0;
    FunctionAction command([&] { ++runs; });
    EXPECT_TRUE(command.GetAnnotation().empty());
    command.OnAction();
    command.OnAction();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(command.Actionable());
}

TEST(Actions, MissingFunctionsThrowAndChangeNothing)
{
    bool setterRan = false;
    // An empty std::function throws when called. The getter has to be called before the setter, or
    // setterRan would be true by the time the exception arrives.
    BooleanAction noGetter(nullptr, [&](bool) { setterRan = true; });
    EXPECT_THROW(noGetter.OnAction(), std::bad_function_call);
    EXPECT_FALSE(setterRan);
    FunctionAction noCommand(nullptr);
    EXPECT_THROW(noCommand.OnAction(), std::bad_function_call);
}

TEST(Actions, ChoiceLabelsAndSelection)
{
    bool current = false;
    bool received = false;
    // The annotation is the label that belongs to the getter's present value, or "?" if no choice
    // has that value.
    ChoiceAction<bool> choice([&] { return current; }, [&](const bool& v) { received = v; });
    EXPECT_EQ(Text(choice.GetAnnotation()), "?"); // no choice yet
    choice.Add(u"Yes", true).Add(u"No", false);
    EXPECT_EQ(Text(choice.GetAnnotation()), "No");
    // Selecting hands the value of the choice, here true for "Yes", to the setter. As received
    // starts out false, the check below proves that the call was made.
    choice.GetChoices()[0].select();
    EXPECT_TRUE(received);

    // A second label for a value keeps the first in the lookup but lists both.
    ChoiceAction<int> numbers([] { return 5; }, [](const int&) {});
    // Looking up 3 finds "three", the label added first, yet all three choices stay in the list.
    numbers.Add(u"three", 3).Add(u"one", 1).Add(u"also three", 3);
    EXPECT_EQ(Text(numbers.GetLabel(3)), "three");
    EXPECT_EQ(Text(numbers.GetLabel(1)), "one");
    EXPECT_EQ(numbers.GetChoices().size(), 3u);
    EXPECT_EQ(Text(numbers.GetAnnotation()), "?"); // 5 has no choice
}

// Stored values: an object without struct takes a new field of the item's own type, and a
// later read restores the value through the setter.
TEST(Actions, StoredValuesRoundTrip)
{
    sz::Database db;
    sz::Object object = db.CreateObject();

    bool flag = true;
    BooleanValueAction toggle(&flag);
    toggle.Serialize(object, u"Tweaks/Placeholder");
    // The whole path, slashes included, is the name of a single field; it is not split into nested
    // objects.
    EXPECT_EQ(object.GetFieldType(u"Tweaks/Placeholder").code, sz::PrimitiveType::Bool);

    float stored = 2.5f;
    int setterCalls = 0;
    FloatAction number([&] { return stored; },
                       [&](float v) {
                           stored = v;
                           ++setterCalls;
                       },
                       0.0f, 10.0f);
    number.Serialize(object, u"Tweaks/Cars/Speed Scale");
    EXPECT_EQ(object.GetFieldType(u"Tweaks/Cars/Speed Scale").code, sz::PrimitiveType::Float);

    // Both variables are moved away from what was stored, so the checks can pass only if
    // Deserialize really writes them back.
    flag = false;
    stored = 7.0f;
    toggle.Deserialize(object, u"Tweaks/Placeholder");
    number.Deserialize(object, u"Tweaks/Cars/Speed Scale");
    EXPECT_TRUE(flag);
    EXPECT_EQ(stored, 2.5f);

    // A field that is no number leaves the value, written back all the same.
    object.Set<zo::String>(u"text", u"not a number");
    // Counts the next read alone. The text cannot become a number, so the item passes its current
    // 2.5 to the setter: one call, same value.
    setterCalls = 0;
    number.Deserialize(object, u"text");
    EXPECT_EQ(stored, 2.5f);
    EXPECT_EQ(setterCalls, 1);

    // No object: nothing is read or written back.
    setterCalls = 0;
    // A default-constructed object stands for no object. Unlike the unreadable field above, it
    // leads to no setter call at all.
    number.Deserialize(sz::Object(), u"Tweaks/Cars/Speed Scale");
    EXPECT_EQ(setterCalls, 0);
}

// Each test has its own registry, filled through DebugMenu and inspected through the action
// objects stored in it.
class Facade : public ::testing::Test
{
protected:
    void SetUp() override { ActionList::Init(); }
    void TearDown() override { ActionList::Shutdown(); }

    // Finds the entry with exactly this path and casts it to the wanted kind. A null result means
    // either that the path is not registered or that an action of another type holds it, so the
    // tests also use it to check the kind. The registry keeps ownership; the pointer must not be
    // used once the item has been removed or replaced.
    template <class T>
    static T* Item(const char16_t* path)
    {
        for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
            if (entry.path == path)
                return dynamic_cast<T*>(entry.action.get());
        return nullptr;
    }
};

TEST_F(Facade, PlainFloatRangeIsHalfToTwiceTheValueAtRegistration)
{
    const struct
    {
        // The factors 0.5 and 2 apply to the signed value: 4 gives 2 and 8, while -4 gives -2 and
        // -8, so for a negative value the minimum is the greater number. Zero gives a range of
        // zero width.
        float value, minimum, maximum;
    } cases[] = {{4.0f, 2.0f, 8.0f}, {0.0f, 0.0f, 0.0f}, {-4.0f, -2.0f, -8.0f}, {0.8f, 0.4f, 1.6f}};
    for (const auto& c : cases)
    {
        float v = c.value;
        DebugMenu::Add(u"Plain", &v);
        // Changed after registration to show that the limits were computed once and stored, not
        // derived from the variable on each query.
        v = 100.0f; // the range does not follow
        FloatAction* item = Item<FloatAction>(u"Plain");
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->GetMinimum(), c.minimum) << c.value;
        EXPECT_FLOAT_EQ(item->GetMaximum(), c.maximum) << c.value;
        DebugMenu::Remove(u"Plain");
    }
}

TEST_F(Facade, IntItemsTruncateTowardZero)
{
    int v = 7;
    // An int is shown and edited by the same FloatAction as a float, so its annotation has two
    // decimals and its limits are floats.
    DebugMenu::Add(u"Swipe/Nitro min Dist", &v, 0, 10);
    FloatAction* item = Item<FloatAction>(u"Swipe/Nitro min Dist");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Text(item->GetAnnotation()), "7.00");
    EXPECT_EQ(item->GetMinimum(), 0.0f);
    EXPECT_EQ(item->GetMaximum(), 10.0f);
    const struct
    {
        float set;
        // The fraction is dropped toward zero, so -3.9 becomes -3 and not -4. Values beyond the
        // range of int stop at its limits and NaN becomes 0; a plain cast would be undefined for
        // these.
        int stored;
    } cases[] = {{3.9f, 3},
                 {-3.9f, -3},
                 {12.9f, 12},
                 {79.6f, 79},
                 {1e10f, std::numeric_limits<int>::max()},
                 {-1e10f, std::numeric_limits<int>::min()},
                 {std::nanf(""), 0}};
    for (const auto& c : cases)
    {
        // SetValue does not hold the number to the registered 0 to 10: 12.9 is stored as 12 and
        // 79.6 as 79.
        item->SetValue(c.set);
        EXPECT_EQ(v, c.stored) << c.set;
    }
}

TEST_F(Facade, RegisteringReplacesAnItemOfAnotherKind)
{
    float number = 1.0f;
    bool flag = true;
    DebugMenu::Add(u"Core/Thing", &number, 0.0f, 2.0f);
    // Same path, other kind: the number is dropped and the flag takes over, while the branch Core
    // stays, so the dump has two lines.
    DebugMenu::Add(u"Core/Thing", &flag);
    EXPECT_NE(Item<BooleanValueAction>(u"Core/Thing"), nullptr);
    EXPECT_EQ(ActionList::GetActionList()->Dump(), "Core = ...\nCore/Thing = \u2714\n");

    // The returned handle refers to the action that is already in the registry. Choices added
    // through it afterwards are therefore seen by the lookup by path below.
    auto choice = DebugMenu::AddChoice<bool>(u"Core/Choice", [] { return true; }, [](const bool&) {});
    EXPECT_EQ(Text(choice->GetAnnotation()), "?");
    choice->Add(u"On", true);
    EXPECT_EQ(Text(Item<ChoiceAction<bool>>(u"Core/Choice")->GetAnnotation()), "On");
}

TEST(Autosave, ListStartsWithCoreAndTakesRepeats)
{
    // Holds only while nothing has been added to the list. The list does not belong to the
    // registry, and this test neither creates one nor takes its additions back.
    EXPECT_EQ(DebugMenu::GetAutosaveItems(), DebugMenu::AutosaveList(1, zo::String(u"Core")));
    DebugMenu::AddAutosaveItem(u"Tweaks");
    DebugMenu::AddAutosaveItem(u"Tweaks");
    std::vector<std::string> visited;
    // Visits the items in the order they were added, repeats included.
    DebugMenu::ForEachAutosaveItem([&](const zo::String& path) { visited.push_back(Text(path)); });
    EXPECT_EQ(visited, (std::vector<std::string>{"Core", "Tweaks", "Tweaks"}));
    DebugMenu::SaveAllAutosaveItems(); // stores nothing in this game, with or without a registry
}

} // namespace
