#pragma once
// Runs the shell through the application delegate on a headless host, with display 0 and
// the test module registered, and a fresh resource folder.

#include "host/HostTestModule.h"
#include "support/ResourceFolder.h"
#include "support/TestBootstrap.h"

#include <KorvMCore/display/Display.h>
#include <KorvMCore/host/AppDelegate.h>
#include <plat/AppHost.h>
#include <plat/HostConfig.h>

#include <gtest/gtest.h>

namespace Korv {
namespace Plarn {
namespace HostTest {

class HostFixture : public ::testing::Test
{
protected:
    HostFixture()
        : mHook([] {
            RegisterDisplayModule(0);
            HostTestModule::Register();
        })
    {
        HostTestModule::Reset();
        mConfig.width = 64;
        mConfig.height = 32;
        mConfig.handleSignals = false;
    }
    ~HostFixture() override { HostTestModule::Reset(); }

    // Runs a host with the configuration; answers its exit code.
    int Run()
    {
        AppDelegate delegate;
        plat::AppHost host(delegate);
        return host.run(mConfig);
    }

    static HostTestModule::Record& Module() { return HostTestModule::Get(); }

    ShellTest::ResourceFolder mResources;
    ShellTest::ScopedRegistrationHook mHook;
    plat::HostConfig mConfig;
};

} // namespace HostTest
} // namespace Plarn
} // namespace Korv
