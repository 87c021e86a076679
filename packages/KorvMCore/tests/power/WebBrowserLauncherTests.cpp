/*
 * Checks how a web address travels from the browser launcher module to the platform's opener, and
 * which addresses are stopped on the way. Each test runs with an initialised SystemIos, whose
 * allocator counts live blocks and whose platform services list the addresses opened. One test
 * gets the module through the registry and the module manager, while the others build it on the
 * stack and call Init and Shutdown themselves.
 */
#include "support/CountingAllocator.h"
#include "support/RecordingPlatformServices.h"
#include "support/ResourceFolder.h"

#include <KorvMCore/power/IWebBrowserLauncher.h>
#include <KorvMCore/power/WebBrowserLauncher.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMCore/system/SystemIos.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

using Urls = std::vector<std::string>;

class WebBrowserLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mSystem.PreInit(nullptr));
        ASSERT_TRUE(mSystem.Init());
    }

    void TearDown() override
    {
        // The count is taken after Shutdown, so that blocks the running system still uses are not
        // mistaken for leaks.
        mSystem.Shutdown();
        EXPECT_EQ(mAllocator.GetLiveBlockCount(), 0u);
    }

    ShellTest::CountingAllocator mAllocator;
    ShellTest::RecordingPlatformServices mPlatform;
    ShellTest::ResourceFolder mResources;
    // Declared last and therefore destroyed first, while the allocator it points to still exists.
    SystemIos mSystem{&mAllocator};
};

TEST_F(WebBrowserLauncherTest, ScreenOpensAPageThroughAModuleMadeForTheOccasion)
{
    RegisterWebBrowserLauncherModule();
    const ModuleRegistryEntry* entry = ModuleRegistry::GetEntry("WebBrowserLauncher");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->GetInfo().GetDescription(), "web browser launcher");
    // Registering again must leave the first entry in place: the lookup returns the same address
    // as before.
    RegisterWebBrowserLauncherModule();
    EXPECT_EQ(ModuleRegistry::GetEntry("WebBrowserLauncher"), entry);

    IModuleManager* manager = mSystem.GetModuleManager();
    auto* launcher = static_cast<IWebBrowserLauncher*>(manager->GetModule(kModuleTypeIdWebBrowserLauncher, 0));
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(mAllocator.GetLiveBlockCount("KorvMCore::WebBrowserLauncher"), 1u);
    EXPECT_EQ(launcher->Launch("https://example.org/legal?lang=en"), kLaunchUriOpened);
    // The module's named block count is 1 before this release and 0 after it, and the manager no
    // longer reports it as loaded.
    manager->ReleaseModule(launcher);

    EXPECT_EQ(mAllocator.GetLiveBlockCount("KorvMCore::WebBrowserLauncher"), 0u);
    EXPECT_FALSE(manager->IsModuleLoaded(kModuleTypeIdWebBrowserLauncher, 0));
    EXPECT_EQ(mPlatform.OpenedUrls(), (Urls{"https://example.org/legal?lang=en"}));
    // The opener is started with its own name and the address as the only argument.
    ASSERT_EQ(mPlatform.mBrowserOpener.recorded().size(), 1u);
    EXPECT_EQ(mPlatform.mBrowserOpener.recorded()[0][0], plat::BrowserOpener::kDefaultOpener);
}

TEST_F(WebBrowserLauncherTest, OnlyHttpAndHttpsAddressesReachTheOpener)
{
    struct Case
    {
        const char* mUri;
        int mResult;
    };
    const Case cases[] = {
        {"http://example.org", kLaunchUriOpened},
        {"HTTPS://example.org/a%20b", kLaunchUriOpened},
        {"ftp://example.org", kLaunchUriNotOpened},
        {"file:///etc/passwd", kLaunchUriNotOpened},
        {"javascript:alert(1)", kLaunchUriNotOpened},
        {"https://example.org/; rm -rf ~", kLaunchUriNotOpened},
        {"https://example.org/$(reboot)\n", kLaunchUriNotOpened},
        {"http://", kLaunchUriNotOpened},
        {"https:///path", kLaunchUriNotOpened},
        {"example.org", kLaunchUriNotOpened},
        {"", kLaunchUriNotOpened},
        {nullptr, kLaunchUriNotOpened},
    };
    ModuleInfo info(kModuleTypeIdWebBrowserLauncher, 0, "WebBrowserLauncher", "", nullptr);
    WebBrowserLauncher launcher;
    launcher.Init(&mSystem, &info, &mAllocator);
    for (const Case& c : cases)
        EXPECT_EQ(launcher.Launch(c.mUri), c.mResult) << (c.mUri ? c.mUri : "null");
    // The address reaches the opener as written: "HTTPS" is not lowered and "%20" is not decoded.
    // Comparing the whole list also shows that none of the refused rows got through.
    EXPECT_EQ(mPlatform.OpenedUrls(), (Urls{"http://example.org", "HTTPS://example.org/a%20b"}));
    launcher.Shutdown();
}

TEST_F(WebBrowserLauncherTest, KeepsTheLastAddressAndAnswersTheSystemsResult)
{
    ModuleInfo info(kModuleTypeIdWebBrowserLauncher, 0, "WebBrowserLauncher", "", nullptr);
    WebBrowserLauncher launcher;
    EXPECT_STREQ(launcher.GetUri(), "");
    // Without a system there is nobody to ask.
    EXPECT_EQ(launcher.Launch(), kLaunchUriNotSupported);
    launcher.Init(&mSystem, &info, &mAllocator);

    launcher.SetUri("https://example.org/help");
    EXPECT_EQ(launcher.Launch(), kLaunchUriOpened);
    EXPECT_EQ(launcher.Launch(), kLaunchUriOpened);
    EXPECT_STREQ(launcher.GetUri(), "https://example.org/help");
    // Null clears the kept address, so the next Launch answers "not opened" and adds no third
    // entry to the list.
    launcher.SetUri(nullptr);
    EXPECT_EQ(launcher.Launch(), kLaunchUriNotOpened);
    EXPECT_EQ(mPlatform.OpenedUrls(), (Urls{"https://example.org/help", "https://example.org/help"}));

    // No opener to hand the address to.
    SetPlatformServices(nullptr);
    // The address is acceptable and the system is still there, so the result is "not opened"
    // rather than the "not supported" seen before Init.
    EXPECT_EQ(launcher.Launch("https://example.org/"), kLaunchUriNotOpened);
    launcher.Shutdown();
}

} // namespace
} // namespace Plarn
} // namespace Korv
