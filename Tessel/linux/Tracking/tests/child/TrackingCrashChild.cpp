// One run of the program's services for the crash test: launched from the folders and settings
// its parent chose (environment variables), it logs a custom event every 50 ms, each one
// journaled (appended to the file given as the first argument) only once the tracker has
// stored it, and ends with background and quit after the given number of events (second
// argument) unless the parent kills it first.

#include "TesselBaseCore.h"
#include "TesselMainRunLoop.h"
#include "TesselNetworkReachability.h"
#include "TesselStartup.h"
#include "TesselTrackingBrivoxImpl.h"
#include "TesselTrackingWrangler.h"

#include <plat/ApplicationNotifications.h>
#include <plat/MainQueue.h>
#include <plat/NotificationCenter.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class Reachable : public TesselNetworkReachability::Source
{
public:
    bool readFlags(uint32_t& flags) override
    {
        flags = TesselNetworkReachability::kFlagReachable;
        return true;
    }
    bool start(std::function<void()>) override { return true; }
    void stop() override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string journal = argv[1];
    const int count = std::atoi(argv[2]);
    const std::string tag = argv[3];
    double now = 1000.0;
    plat::MainQueue queue([&now] { return now; });
    TesselMainRunLoop::setQueue(&queue);
    TesselNetworkReachability::setSourceFactory([](const std::string&) { return std::make_unique<Reachable>(); });
    Tessel::registerServices();
    TesselBaseCore::getInstance();
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    center.post(plat::ApplicationNotifications::kDidFinishLaunching);
    auto step = [&](double seconds) {
        now += seconds;
        queue.drain();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
    step(0.3); // the start's window
    auto wrangler = TesselBase::getComponentAs<TesselTrackingWrangler>(TesselTracking::kComponentId);
    auto tracker = TesselBase::getComponentAs<TesselTrackingThreadProxy>(TesselTrackingBrivoxImpl::kComponentId);
    for (int i = 0; i < count; ++i)
    {
        const std::string value = tag + "-" + std::to_string(i);
        plat::Value::Dictionary parameters = {{"eventType", plat::Value::string("777")},
                                              {"keyType01", plat::Value::string("15")},
                                              {"keyValue01", plat::Value::string(value)}};
        wrangler->logEvent("BRIVOXTRACKING::CUSTOM", plat::Value::dictionary(parameters));
        tracker->runAndWait([](TesselTrackingImplBase&) {}); // stored once this returns
        const std::string line = value + "\n";
        const int fd = open(journal.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        if (fd >= 0)
        {
            (void)!write(fd, line.data(), line.size());
            fsync(fd);
            close(fd);
        }
        step(0.05);
    }
    center.post(plat::ApplicationNotifications::kDidEnterBackground);
    center.post(plat::ApplicationNotifications::kWillTerminate);
    TesselBaseCore::injectMock(nullptr);
    return 0;
}
