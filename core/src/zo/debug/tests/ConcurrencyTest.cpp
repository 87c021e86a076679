// The allocation metrics' lock and the registry's changes from two threads at once (the
// start-up loader thread registers while the main thread does).

#include "zo/debug/ActionList.h"
#include "zo/debug/AllocationMetrics.h"
#include "zo/debug/DebugMenu.h"
#include "zo/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace {

using zo::debug::ActionList;
using zo::debug::AllocationMetrics;
using zo::debug::DebugMenu;

TEST(AllocationMetrics, OneInstanceUntilDetached)
{
    AllocationMetrics* metrics = AllocationMetrics::GetAllocationMetrics();
    ASSERT_NE(metrics, nullptr);
    EXPECT_EQ(AllocationMetrics::GetAllocationMetrics(), metrics);
    // Shutdown cannot be taken back: afterwards the getter returns null and makes no new instance.
    // In a child process this leaves the instance intact for the other tests.
    zo::test::RunInChildProcess([] {
        AllocationMetrics::Shutdown();
        EXPECT_EQ(AllocationMetrics::GetAllocationMetrics(), nullptr);
        EXPECT_EQ(AllocationMetrics::GetAllocationMetrics(), nullptr); // created nothing
        EXPECT_TRUE(zo::debug::s_CRTCleanup);
        // Registering after the static shutdown (a static destructor) takes no lock and still
        // keeps the registry whole.
        ActionList::Init();
        bool flag = false;
        DebugMenu::Add(u"Late/Flag", &flag);
        // Removes the branch that Add created together with the flag below it, so the dump is
        // empty.
        DebugMenu::Remove(u"Late");
        EXPECT_EQ(ActionList::GetActionList()->Dump(), "");
        ActionList::Shutdown();
    });
}

TEST(AllocationMetrics, LockIsReentrant)
{
    AllocationMetrics* metrics = AllocationMetrics::GetAllocationMetrics();
    metrics->Lock();
    metrics->Lock();
    // Atomic because this thread reads it while the other may be writing it.
    std::atomic<bool> taken{false};
    std::thread other([&] {
        metrics->Lock();
        taken = true;
        metrics->Unlock();
    });
    metrics->Unlock();
    // Gives the other thread time to take the lock if one Unlock had been enough. A slow start of
    // that thread cannot make the check fail, since taken then simply stays false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken); // still held once
    metrics->Unlock();
    // Waiting for the thread guarantees that it got the lock, so the last check does not depend on
    // timing.
    other.join();
    EXPECT_TRUE(taken);
}

// Two threads register, replace and remove items in their own subtrees and in a shared one.
TEST(RegistryThreads, RegisterAndRemoveAtOnce)
{
    ActionList::Init();
    constexpr int kRounds = 2000;
    bool flags[2] = {false, false};
    // Both threads run the same rounds. They meet in the registry itself and in "Shared/", while
    // each subtree of its own is changed by one thread alone, which makes its final content
    // predictable.
    auto work = [&](int thread) {
        const std::u16string own = thread == 0 ? u"Loader/" : u"Main/";
        for (int i = 0; i < kRounds; ++i)
        {
            // Only ten names per subtree, so nearly every round replaces or restores an item
            // instead of adding a new path.
            const std::u16string n(1, char16_t(u'0' + i % 10));
            DebugMenu::Add(zo::String((own + n).c_str()), &flags[thread]);
            DebugMenu::Add(zo::String((u"Shared/" + n).c_str()), &flags[thread]);
            if (i % 3 == 0)
                DebugMenu::Remove(zo::String((own + n).c_str()));
            // Takes away the whole shared subtree, possibly just as the other thread is
            // registering an item in it.
            if (i % 7 == 0)
                DebugMenu::Remove(u"Shared");
        }
        // Fills the gaps left by the rounds: round 1998 is divisible by 3 and removes item 8, and
        // no later round adds it again.
        for (int i = 0; i < 10; ++i)
            DebugMenu::Add(zo::String((own + std::u16string(1, char16_t(u'0' + i))).c_str()), [] {});
    };
    std::thread loader(work, 0);
    work(1);
    loader.join();

    // Inserting reports false for a path already present, which is how an entry registered twice
    // would show.
    std::set<zo::String> paths;
    for (const zo::debug::NamedAction& entry : ActionList::GetActionList()->GetEntries())
        EXPECT_TRUE(paths.insert(entry.path).second) << zo::StringToStdString(entry.path) << " twice";
    // Shared is left out because its final items depend on how the threads interleaved.
    for (const char16_t* root : {u"Loader", u"Main"})
    {
        EXPECT_TRUE(paths.count(root));
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(paths.count(zo::String(root) + u"/" + char16_t(u'0' + i)));
    }
    for (const zo::String& path : paths)
    {
        // Each path with a '/' needs an entry for the part before its last '/'. This also covers
        // Shared: an item there without its branch would mean that a removal had cut into the
        // other thread's Add.
        const size_t slash = path.rfind(u'/');
        if (slash != zo::String::npos)
        {
            EXPECT_TRUE(paths.count(path.substr(0, slash))) << "no branch above " << zo::StringToStdString(path);
        }
    }
    ActionList::Shutdown();
}

} // namespace
