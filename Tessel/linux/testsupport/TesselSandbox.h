#pragma once
// A services SDK of its own for one test: private resource, documents and caches folders (the
// settings file written into the resources), the main run loop on a fake clock, and at the end
// the core destroyed and revived, the folders removed and the environment put back. Launch,
// background, foreground and terminate are posted as the host posts them.

#include "TesselBaseCore.h"
#include "TesselMainRunLoop.h"

#include <KorvMIO/StorageDirectory.h>
#include <plat/ApplicationNotifications.h>
#include <plat/MainQueue.h>
#include <plat/NotificationCenter.h>
#include <plat/Paths.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tesseltest {

constexpr const char* kDefaultInfo = R"({
    "CFBundleIdentifier": "com.korv.velmor",
    "CFBundleDisplayName": "Velmor",
    "CFBundleVersion": "1.0",
    "TesselConfiguration": "live"
})";

class TesselSandbox
{
public:
    explicit TesselSandbox(const std::string& info = kDefaultInfo)
        : root("/tmp/tessel-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter())),
          resources(root + "/resources"), documents(root + "/documents"), caches(root + "/caches"),
          queue([this] { return now; })
    {
        std::filesystem::create_directories(resources);
        writeInfo(info);
        remember(plat::Paths::kResourceDirVariable, resources);
        remember(Korv::IO::StorageDirectory::kDocumentsDirectoryVariable, documents);
        remember(Korv::IO::StorageDirectory::kCachesDirectoryVariable, caches);
        TesselMainRunLoop::setQueue(&queue);
    }

    ~TesselSandbox()
    {
        endCore();
        TesselMainRunLoop::setQueue(nullptr);
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    void writeInfo(const std::string& info) const { std::ofstream(resources + "/Info.json") << info; }
    void writeResource(const std::string& name, const std::string& json) const
    {
        std::ofstream(resources + "/" + name + ".json") << json;
    }

    static void post(const char* name) { plat::NotificationCenter::defaultCenter().post(name); }
    // The core exists before the launch, as the program's start makes it.
    void launch()
    {
        TesselBaseCore::getInstance();
        post(plat::ApplicationNotifications::kDidFinishLaunching);
    }
    void background() { post(plat::ApplicationNotifications::kDidEnterBackground); }
    void foreground() { post(plat::ApplicationNotifications::kWillEnterForeground); }
    void terminate() { post(plat::ApplicationNotifications::kWillTerminate); }

    // Moves the fake clock on and runs what became due.
    void advance(double seconds)
    {
        now += seconds;
        queue.drain();
    }

    // Drops whatever core exists and lets the next use build a new one.
    static void endCore() { TesselBaseCore::injectMock(nullptr); }

    std::string root;
    std::string resources;
    std::string documents;
    std::string caches;
    double now = 1000.0;
    plat::MainQueue queue;

private:
    struct Saved
    {
        std::string name;
        std::string value;
        bool had;
    };

    static int& counter()
    {
        static int value = 0;
        return value;
    }

    void remember(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? old : "", old != nullptr});
        setenv(name, value.c_str(), 1);
    }

    std::vector<Saved> m_saved;
};

} // namespace tesseltest
