/*
 * Checks the module registry, the module infos and the manager that creates, shares and releases
 * modules by type id and index. Most entries have factories that make a TestModule, which writes
 * its init, shutdown and destroy into the journal behind gScript, so that a whole life can be
 * compared as one list. Factories are plain functions and get no test object, which is why they
 * reach the script and the manager through globals. The order matters: registry first, then
 * entries, then the manager's Init(), which makes the start-up modules. TearDown() takes the
 * manager down before the registry.
 */
#include "support/CountingAllocator.h"

#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/Module.h>
#include <KorvMCore/system/ModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/System.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

using Entry = ModuleRegistryEntry;

class ITestModule : public IModule
{
public:
    virtual int GetValue() = 0;
};

using Journal = std::vector<std::string>;

// What the test modules do; plain allocation functions reach it through this pointer.
struct Script
{
    Journal mJournal;
    // Runs in the module's Init / Shutdown, after it is logged.
    std::function<void(const std::string& name, IModuleManager* manager)> mOnInit;
    std::function<void(const std::string& name, IModuleManager* manager)> mOnShutdown;
};
Script* gScript = nullptr;

class TestModule : public ParametrizedModule<ITestModule>
{
public:
    // The base Init() runs first, then the name is copied from the info, so that the journal and
    // the hooks can use it. The hook runs after the line is logged: whatever it sets off appears
    // behind this module's own init line.
    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override
    {
        ParametrizedModule<ITestModule>::Init(system, info, allocator);
        mName = info->GetName();
        gScript->mJournal.push_back("init " + mName);
        if (gScript->mOnInit)
            gScript->mOnInit(mName, mTestManager);
        return true;
    }

    // The hook runs between this module's shutdown line and its destroy line. A module whose last
    // hold is released from the hook therefore has both its lines inside this pair.
    void Shutdown() override
    {
        gScript->mJournal.push_back("shutdown " + mName);
        if (gScript->mOnShutdown)
            gScript->mOnShutdown(mName, mTestManager);
        ParametrizedModule<ITestModule>::Shutdown();
    }

    // The name is set in Init(), so a module destroyed without it logs "destroy " with nothing
    // after it.
    ~TestModule() override { gScript->mJournal.push_back("destroy " + mName); }

    int GetValue() override { return 42; }

    std::string mName;
    IModuleManager* mTestManager = nullptr;
};

ModuleManager* gManager = nullptr;

Module* AllocTestModule(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    TestModule* module = NewObject<TestModule>(allocator, "Test::TestModule");
    if (module)
        module->mTestManager = gManager;
    return module;
}

// The user data must point to a living int; the entry for display1 passes the address of a 9,
// which gives "alloc with 9".
Module* AllocTestModuleWithData(Allocator::ICoreAllocator* allocator, ISystem* system, const void* userData)
{
    gScript->mJournal.push_back("alloc with " + std::to_string(*static_cast<const int*>(userData)));
    return AllocTestModule(allocator, system);
}

Module* AllocNothing(Allocator::ICoreAllocator*, ISystem*)
{
    return nullptr;
}

class ModuleManagerTest : public ::testing::Test
{
protected:
    // The manager is made here but not initialised: a test registers its entries first, because
    // Init() creates the start-up modules from the registry.
    void SetUp() override
    {
        gScript = &mScript;
        ASSERT_TRUE(ModuleRegistry::Init(&mAllocator));
        mManager = NewObject<ModuleManager>(&mAllocator, "Test::ModuleManager", &mAllocator);
        gManager = mManager;
    }

    // The manager goes before the registry because loaded modules point to the infos inside
    // registry entries. The script pointer is cleared only after that, since modules still write
    // to the journal while they are shut down and destroyed. The live block count comes last, when
    // manager, modules and registry map should all have given back their memory. Some tests have
    // already shut the manager down, or never initialised it, so Shutdown() has to cope with both.
    void TearDown() override
    {
        if (mManager)
        {
            mManager->Shutdown();
            DeleteObject(&mAllocator, mManager);
        }
        ModuleRegistry::Shutdown();
        gManager = nullptr;
        gScript = nullptr;
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u);
    }

    void Register(const char* name, int32_t typeId, Entry::InstantiationMode mode = Entry::kInstantiationModeOnDemand)
    {
        ASSERT_TRUE(ModuleRegistry::AddEntry(name, Entry(&AllocTestModule, typeId, name, "test module", mode)));
    }

    ShellTest::CountingAllocator mAllocator;
    Script mScript;
    ModuleManager* mManager = nullptr;
};

TEST_F(ModuleManagerTest, RegistryKeepsTheFirstEntryOfANameAndIteratesInByteOrder)
{
    EXPECT_TRUE(ModuleRegistry::AddEntry("beta", Entry(&AllocTestModule, 1, "beta", "first", Entry::kInstantiationModeOnDemand)));
    EXPECT_FALSE(ModuleRegistry::AddEntry("beta", Entry(&AllocNothing, 2, "beta", "second", Entry::kInstantiationModeOnInit)));
    EXPECT_TRUE(ModuleRegistry::AddEntry("alpha", Entry(&AllocTestModule, 3, "alpha", "", Entry::kInstantiationModeOnDemand)));
    EXPECT_TRUE(ModuleRegistry::AddEntry("Zeta", Entry(&AllocTestModule, 4, "Zeta", "", Entry::kInstantiationModeOnDemand)));
    EXPECT_FALSE(ModuleRegistry::AddEntry(nullptr, Entry()));

    std::vector<std::string> names;
    for (auto it = ModuleRegistry::GetRegistryMapBegin(); it != ModuleRegistry::GetRegistryMapEnd(); ++it)
        names.push_back(it.GetName());
    // Upper case sorts first: Z is 0x5A and a is 0x61, so Zeta comes before alpha although it was
    // added last.
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "alpha", "beta"}));

    const Entry* beta = ModuleRegistry::GetEntry("beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_STREQ(beta->GetInfo().GetDescription(), "first");
    EXPECT_EQ(beta->GetInfo().GetTypeId(), 1);
    EXPECT_EQ(beta->GetInstantiationMode(), Entry::kInstantiationModeOnDemand);
    EXPECT_EQ(ModuleRegistry::GetEntry("gamma"), nullptr);
    EXPECT_EQ(ModuleRegistry::GetEntry(nullptr), nullptr);

    std::vector<const IModuleInfo*> infos;
    // The null put in beforehand must be gone afterwards: three entries give a size of 3, not 4,
    // so the call replaces the contents instead of adding to them.
    infos.push_back(nullptr);
    mManager->EnumerateRegisteredModules(infos);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_STREQ(infos[0]->GetName(), "Zeta");
    EXPECT_EQ(infos[1], &ModuleRegistry::GetEntry("alpha")->GetInfo());
}

TEST_F(ModuleManagerTest, RegistryNeedsInitAndShutdownFreesEveryEntry)
{
    Register("one", 1);
    Register("two", 2);
    ModuleRegistry::Shutdown();
    EXPECT_FALSE(ModuleRegistry::IsInitialized());
    EXPECT_EQ(mAllocator.GetLiveBlockCount("KorvMCore::ModuleRegistry::mRegistryMap"), 0u);
    EXPECT_FALSE(ModuleRegistry::AddEntry("three", Entry(&AllocTestModule, 3, "three", "", Entry::kInstantiationModeOnDemand)));
    EXPECT_EQ(ModuleRegistry::GetRegistryMapBegin(), ModuleRegistry::GetRegistryMapEnd());

    // Init twice keeps the one map.
    ASSERT_TRUE(ModuleRegistry::Init(&mAllocator));
    Register("four", 4);
    ASSERT_TRUE(ModuleRegistry::Init(&mAllocator));
    EXPECT_NE(ModuleRegistry::GetEntry("four"), nullptr);
}

TEST_F(ModuleManagerTest, ModuleInfoIdsAreUniqueAndTextsAreCut)
{
    const std::string longName(200, 'n');
    // 200 characters are cut to 127, and a null description becomes an empty one. An info made
    // from values gets its own id, while a copy keeps the id of its source, so a and b differ
    // although type id 7 and index 2 are the same.
    ModuleInfo a(7, 2, longName.c_str(), nullptr, nullptr);
    ModuleInfo b(7, 2, "b", "d", nullptr);
    ModuleInfo copy = a;
    EXPECT_NE(a.GetId(), b.GetId());
    EXPECT_GE(a.GetId(), 1);
    EXPECT_EQ(copy.GetId(), a.GetId());
    EXPECT_EQ(std::string(a.GetName()), std::string(127, 'n'));
    EXPECT_STREQ(a.GetDescription(), "");
    EXPECT_EQ(a.GetIndex(), 2u);
    a.SetDescription("described");
    int data = 0;
    a.SetUserData(&data);
    EXPECT_STREQ(a.GetDescription(), "described");
    EXPECT_EQ(a.GetUserData(), &data);
}

TEST_F(ModuleManagerTest, GetModuleTwiceSharesOneModuleUntilTheSecondRelease)
{
    Register("shared", 500);
    ASSERT_TRUE(mManager->Init(&mAllocator, nullptr));
    EXPECT_FALSE(mManager->IsModuleLoaded(500, 0));

    IModule* first = mManager->GetModule(500, 0);
    IModule* second = mManager->GetModule(500, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(mManager->IsModuleLoaded(500, 0));
    EXPECT_FALSE(mManager->IsModuleLoaded(500, 1));
    EXPECT_EQ(static_cast<ITestModule*>(first)->GetValue(), 42);
    EXPECT_STREQ(first->GetName(), "shared");
    EXPECT_EQ(first->GetTypeId(), 500);
    EXPECT_EQ(first->GetModuleInfo(), &ModuleRegistry::GetEntry("shared")->GetInfo());
    EXPECT_TRUE(first->IsAvailable());
    const Journal created{"init shared"};
    EXPECT_EQ(mScript.mJournal, created);

    // Two requests need two releases. The first only gives back one hold, so the journal stays at
    // one line; the second shuts the module down and destroys it.
    mManager->ReleaseModule(first);
    EXPECT_EQ(mScript.mJournal, created);
    EXPECT_TRUE(mManager->IsModuleLoaded(500, 0));
    mManager->ReleaseModule(second);
    EXPECT_EQ(mScript.mJournal, (Journal{"init shared", "shutdown shared", "destroy shared"}));
    EXPECT_FALSE(mManager->IsModuleLoaded(500, 0));
    EXPECT_EQ(mManager->GetLoadedModuleSlotCount(), 0u);

    // Released modules are ignored; a later request makes a new one.
    mManager->ReleaseModule(first);
    EXPECT_EQ(mScript.mJournal.size(), 3u);
    IModule* again = mManager->GetModule(500, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(mScript.mJournal.back(), "init shared");
    mManager->ReleaseModule(again);
}

TEST_F(ModuleManagerTest, ModuleReleasingAnotherInItsShutdownLeavesNoEmptyPlace)
{
    Register("a-outer", 1);
    Register("b-inner", 2);
    Register("c-other", 3);
    ASSERT_TRUE(mManager->Init(&mAllocator, nullptr));
    IModule* inner = nullptr;
    mScript.mOnShutdown = [&](const std::string& name, IModuleManager* manager) {
        if (name == "a-outer")
            manager->ReleaseModule(inner);
    };
    IModule* outer = mManager->GetModule(1, 0);
    inner = mManager->GetModule(2, 0);
    IModule* other = mManager->GetModule(3, 0);
    ASSERT_NE(inner, nullptr);

    // Three places are taken. Releasing a-outer releases b-inner from within its shutdown, so two
    // places go during one call and one is left. A place looked up before the nested release may
    // have moved by the time a-outer is taken out.
    mManager->ReleaseModule(outer);
    EXPECT_EQ(mScript.mJournal, (Journal{"init a-outer", "init b-inner", "init c-other", "shutdown a-outer",
                                         "shutdown b-inner", "destroy b-inner", "destroy a-outer"}));
    EXPECT_EQ(mManager->GetLoadedModuleSlotCount(), 1u);
    EXPECT_TRUE(mManager->IsModuleLoaded(3, 0));
    mManager->ReleaseModule(other);
    EXPECT_EQ(mManager->GetLoadedModuleSlotCount(), 0u);
}

TEST_F(ModuleManagerTest, GetModuleFindsTheFirstMatchInNameOrderAndOnlyRegisteredInfos)
{
    // Static because the registry keeps this address until TearDown(), after the test body's
    // locals are gone.
    static int userData = 9;
    ASSERT_TRUE(ModuleRegistry::AddEntry(
        "display1", Entry(&AllocTestModuleWithData, 400, 1, "display1", "display 1", Entry::kInstantiationModeOnDemand, &userData)));
    Register("b", 77);
    Register("a", 77);
    ASSERT_TRUE(ModuleRegistry::AddEntry("empty", Entry(&AllocNothing, 88, "empty", "", Entry::kInstantiationModeOnDemand)));
    ASSERT_TRUE(mManager->Init(&mAllocator, nullptr));

    IModule* first77 = mManager->GetModule(77, 0);
    ASSERT_NE(first77, nullptr);
    EXPECT_STREQ(first77->GetName(), "a");

    IModule* display = mManager->GetModule(400, 1);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetModuleInfo()->GetIndex(), 1u);
    EXPECT_EQ(mScript.mJournal, (Journal{"init a", "alloc with 9", "init display1"}));
    EXPECT_EQ(mManager->GetModule(400, 0), nullptr);

    // A failed allocation and unknown registrations give null and load nothing.
    EXPECT_EQ(mManager->GetModule(88, 0), nullptr);
    EXPECT_EQ(mManager->GetModule(12345, 0), nullptr);
    // The copy has the same id and texts as the registered info, yet it is turned down:
    // GetModule() accepts only an info object that belongs to the registry.
    ModuleInfo lookalike = ModuleRegistry::GetEntry("b")->GetInfo();
    EXPECT_EQ(mManager->GetModule(&lookalike), nullptr);
    EXPECT_EQ(mManager->GetModule(nullptr), nullptr);
    EXPECT_EQ(mManager->GetLoadedModuleSlotCount(), 2u);

    mManager->ReleaseModule(first77);
    mManager->ReleaseModule(display);
}

TEST_F(ModuleManagerTest, InitMakesStartupModulesInNameOrderAndShutdownReleasesThem)
{
    Register("m2", 2, Entry::kInstantiationModeOnInit);
    Register("m1", 1, Entry::kInstantiationModeOnInit);
    Register("m3", 3);
    // A start-up module that registers more: a later start-up entry is made by the same walk.
    mScript.mOnInit = [&](const std::string& name, IModuleManager*) {
        // m9 sorts behind m2, so the walk has not passed its place yet when m1 adds it.
        if (name == "m1")
            Register("m9", 9, Entry::kInstantiationModeOnInit);
    };

    ASSERT_TRUE(mManager->Init(&mAllocator, nullptr));
    EXPECT_EQ(mScript.mJournal, (Journal{"init m1", "init m2", "init m9"}));
    EXPECT_EQ(mManager->GetStartupModuleCount(), 3u);
    EXPECT_FALSE(mManager->IsModuleLoaded(3, 0));

    // Start-up modules go down in the order they were made, each destroyed before the next is shut
    // down, unlike in MakeModulesUnavailable(), which starts from the last.
    mManager->Shutdown();
    EXPECT_EQ(mScript.mJournal, (Journal{"init m1", "init m2", "init m9", "shutdown m1", "destroy m1", "shutdown m2",
                                         "destroy m2", "shutdown m9", "destroy m9"}));
    EXPECT_EQ(mManager->GetStartupModuleCount(), 0u);
}

class AvailabilityLog : public IModuleAvailabilityListener
{
public:
    void OnModuleAvailable(const IModuleInfo* info) override { mEvents.push_back(std::string("available ") + info->GetName()); }
    // Asks the module for its name, so the announcement has to come while the module still exists.
    void OnModuleUnavailable(IModule* module) override { mEvents.push_back(std::string("unavailable ") + module->GetName()); }
    Journal mEvents;
};

TEST_F(ModuleManagerTest, MakeModulesUnavailableAnnouncesAndReleasesLastFirst)
{
    Register("p", 1);
    Register("q", 2);
    ASSERT_TRUE(mManager->Init(&mAllocator, nullptr));
    AvailabilityLog listener;
    EXPECT_TRUE(mManager->AddModuleAvailabilityListener(&listener));
    mManager->NotifyModuleAvailability(&ModuleRegistry::GetEntry("q")->GetInfo());
    mManager->GetModule(1, 0);
    mManager->GetModule(2, 0);
    mScript.mJournal.clear();

    // The pointers from GetModule() were not kept, because this call drops the holds by itself. q
    // was loaded last and goes first.
    mManager->MakeModulesUnavailable();
    EXPECT_EQ(listener.mEvents, (Journal{"available q", "unavailable q", "unavailable p"}));
    EXPECT_EQ(mScript.mJournal, (Journal{"shutdown q", "destroy q", "shutdown p", "destroy p"}));
    EXPECT_EQ(mManager->GetLoadedModuleSlotCount(), 0u);
    // The listener lives in this test body and the manager lives on until TearDown(), so it must
    // be taken off here.
    EXPECT_TRUE(mManager->RemoveModuleAvailabilityListener(&listener));
    EXPECT_TRUE(mManager->HandleMessage(1, nullptr));
}

TEST_F(ModuleManagerTest, ModuleThatCannotBeListedIsNotKept)
{
    Register("x", 1);
    ASSERT_TRUE(mManager->Init(&mAllocator, nullptr));
    std::vector<IModule*> held;
    for (int i = 0; i < 10; ++i)
    {
        std::string name = "y" + std::to_string(i);
        Register(name.c_str(), 100 + i);
        held.push_back(mManager->GetModule(100 + i, 0));
        ASSERT_NE(held.back(), nullptr);
    }
    // The eleventh loaded module needs a bigger list.
    mAllocator.SetRefusedTag("KorvMCore::ModuleManager::mLoadedModules");
    EXPECT_EQ(mManager->GetModule(1, 0), nullptr);
    mAllocator.SetRefusedTag("");
    // The missing name shows that Init() never ran: the new module was destroyed without having
    // been initialised.
    EXPECT_EQ(mScript.mJournal.back(), "destroy ");
    EXPECT_EQ(mManager->GetLoadedModuleSlotCount(), 10u);
    for (IModule* module : held)
        mManager->ReleaseModule(module);
    EXPECT_EQ(mManager->GetLoadedModuleSlotCount(), 0u);
}

} // namespace
} // namespace Plarn
} // namespace Korv
