/*
 * Injects positions and errors by hand and checks which of them reach the handlers. Each inject
 * call returns whether it was delivered, and the tests compare these answers with what the
 * callbacks recorded.
 */
#include <plat/LocationManager.h>

#include <gtest/gtest.h>

#include <vector>

using namespace plat;

TEST(LocationManager, FixesAndErrorsArriveOnlyWhileUpdating) {
    LocationManager manager([] { return 1000.0; });
    std::vector<double> latitudes;
    std::vector<bool> hadOld;
    std::vector<int> errors;
    LocationHandlers handlers;
    handlers.didUpdate = [&](const Location& fix, const Location* old) {
        latitudes.push_back(fix.latitude);
        hadOld.push_back(old != nullptr);
    };
    handlers.didFail = [&](int code) { errors.push_back(code); };
    manager.setHandlers(handlers);

    // Refused before the start, and also not remembered: the first position delivered later still
    // has no old one, as hadOld shows.
    EXPECT_FALSE(manager.injectLocation(Location{1.0, 2.0, 5.0, 990.0}));
    EXPECT_FALSE(manager.injectError(LocationManager::kErrorDenied));
    manager.startUpdatingLocation();
    EXPECT_TRUE(manager.injectLocation(Location{1.0, 2.0, 5.0, 990.0}));
    EXPECT_TRUE(manager.injectLocation(Location{1.5, 2.0, 5.0, 995.0}));
    EXPECT_TRUE(manager.injectError(LocationManager::kErrorDenied));
    manager.stopUpdatingLocation();
    EXPECT_FALSE(manager.injectLocation(Location{3.0, 2.0, 5.0, 999.0}));

    EXPECT_EQ(latitudes, (std::vector<double>{1.0, 1.5}));
    EXPECT_EQ(hadOld, (std::vector<bool>{false, true}));
    EXPECT_EQ(errors, (std::vector<int>{LocationManager::kErrorDenied}));
    EXPECT_DOUBLE_EQ(manager.now(), 1000.0);
}

TEST(LocationManager, DistanceFilterHoldsBackNearFixes) {
    LocationManager manager;
    int delivered = 0;
    LocationHandlers handlers;
    handlers.didUpdate = [&](const Location&, const Location*) { ++delivered; };
    manager.setHandlers(handlers);
    manager.setDistanceFilter(100.0);
    manager.startUpdatingLocation();

    // One thousandth of a degree of latitude is about 111 metres.
    EXPECT_TRUE(manager.injectLocation(Location{50.0, 8.0, 5.0, 0.0}));
    // About 56 metres from the first position, under the filter's 100.
    EXPECT_FALSE(manager.injectLocation(Location{50.0005, 8.0, 5.0, 0.0}));
    // The distance counts from the last delivered position, not the last injected one: 111 metres
    // from 50.0 passes, while the 56 metres from 50.0005 would be held back.
    EXPECT_TRUE(manager.injectLocation(Location{50.001, 8.0, 5.0, 0.0}));
    EXPECT_EQ(delivered, 2);
    EXPECT_NEAR(LocationManager::distance(Location{50.0, 8.0}, Location{50.001, 8.0}), 111.2, 0.5);
}
