// The shutdown registry: newest first, items destroyed during the pass are skipped, holders
// let their objects go once.

#include "zo/System.h"
#include "zo/SystemShutdownItem.h"
#include "zo/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_Order;

class RecordingItem : public zo::SystemShutdownItem
{
public:
    explicit RecordingItem(std::string name) : m_Name(std::move(name)) {}
    void Shutdown() override { g_Order.push_back(m_Name); }

private:
    std::string m_Name;
};

// An object that owns a registered item of its own, as the VFS owns its log channel.
struct Owner
{
    static int s_Live;
    Owner() : channel("owner's item") { ++s_Live; }
    ~Owner() { --s_Live; }
    RecordingItem channel;
};
int Owner::s_Live = 0;

TEST(SystemShutdownDeathTest, NewestFirstThenEmpty)
{
    zo::test::RunInChildProcess([] {
        zo::System::Shutdown(); // start from an empty registry
        g_Order.clear();
        RecordingItem a("A");
        RecordingItem b("B");
        RecordingItem c("C");
        EXPECT_EQ(zo::System::GetShutdownItemCount(), 3);

        zo::System::Shutdown();
        EXPECT_EQ(g_Order, (std::vector<std::string>{"C", "B", "A"}));
        EXPECT_EQ(zo::System::GetShutdownItemCount(), 0);

        // Items still alive are linked to nothing: a later item registers alone, and destroying
        // the old ones (at the end of this scope) leaves it in place.
        {
            RecordingItem late("late");
            EXPECT_EQ(zo::System::GetShutdownItemCount(), 1);
        }
        EXPECT_EQ(zo::System::GetShutdownItemCount(), 0);
    });
}

TEST(SystemShutdownDeathTest, ItemsDestroyedDuringThePassAreSkipped)
{
    zo::test::RunInChildProcess([] {
        zo::System::Shutdown();
        g_Order.clear();
        RecordingItem oldest("oldest");
        // The object (and its item) first, then the holder: the holder is newer and its Shutdown
        // deletes the very next item of the registry.
        zo::SystemShutdownPointer<Owner> holder(new Owner(), "Owner");
        RecordingItem newest("newest");
        ASSERT_EQ(zo::System::GetShutdownItemCount(), 4);

        zo::System::Shutdown();
        EXPECT_EQ(g_Order, (std::vector<std::string>{"newest", "oldest"}));
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(Owner::s_Live, 0);
        EXPECT_EQ(zo::System::GetShutdownItemCount(), 0);
    });
}

TEST(SystemShutdownDeathTest, AccessorCreatesOnceAndReturnsNothingAfterThePass)
{
    zo::test::RunInChildProcess([] {
        zo::System::Shutdown();
        auto accessor = []() -> Owner* {
            static zo::SystemShutdownPointer<Owner> holder(new Owner(), "Owner");
            return holder.Get();
        };
        Owner* first = accessor();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(accessor(), first);
        EXPECT_EQ(Owner::s_Live, 1);

        zo::System::Shutdown();
        EXPECT_EQ(accessor(), nullptr);
        EXPECT_EQ(Owner::s_Live, 0);
        // At process exit the holder finds its object gone and deletes nothing.
    });
}

TEST(SystemShutdownDeathTest, HolderDeletesARemainingObject)
{
    zo::test::RunInChildProcess([] {
        {
            zo::SystemShutdownPointer<Owner> holder(new Owner(), "Owner");
            EXPECT_EQ(Owner::s_Live, 1);
        }
        EXPECT_EQ(Owner::s_Live, 0);
    });
}

TEST(SystemShutdownDeathTest, SharedHolderDropsOnlyItsReference)
{
    zo::test::RunInChildProcess([] {
        zo::System::Shutdown();
        auto object = std::make_shared<Owner>();
        zo::SystemShutdownSharedPointer<Owner> holder(object, nullptr);
        EXPECT_EQ(object.use_count(), 2);

        zo::System::Shutdown();
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(object.use_count(), 1);
        EXPECT_EQ(Owner::s_Live, 1);
        object.reset();
        EXPECT_EQ(Owner::s_Live, 0);
    });
}

// Loader threads register and drop items while the main thread does: the registry must stay
// whole (every item found once, none lost).
TEST(SystemShutdownDeathTest, ThreadsRegisterConcurrently)
{
    zo::test::RunInChildProcess([] {
        zo::System::Shutdown();
        g_Order.clear();
        constexpr int kThreads = 6;
        constexpr int kRounds = 2000;
        std::atomic<bool> go{false};
        std::vector<std::unique_ptr<RecordingItem>> kept(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([t, &go, &kept]() {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < kRounds; ++i)
                {
                    RecordingItem temporary("temporary");
                    std::unique_ptr<RecordingItem> another = std::make_unique<RecordingItem>("temporary");
                }
                kept[t] = std::make_unique<RecordingItem>("kept " + std::to_string(t));
            });
        }
        go = true;
        for (std::thread& thread : threads)
            thread.join();

        EXPECT_EQ(zo::System::GetShutdownItemCount(), kThreads);
        zo::System::Shutdown();
        EXPECT_EQ(g_Order.size(), static_cast<size_t>(kThreads));
        for (const std::string& name : g_Order)
            EXPECT_EQ(name.rfind("kept ", 0), 0u) << name;
    });
}

} // namespace
