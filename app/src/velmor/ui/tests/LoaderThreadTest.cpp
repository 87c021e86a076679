// Screens and loader threads: a loader thread fills and clears the pack cache and registers
// listeners while the main thread builds a loading screen, builds screens and posts events
// (run under ThreadSanitizer with -DKORV_TSAN=ON to see the locks hold); the event-select
// screen built ahead on a loader thread and handed out for ids 7-15.

#include "ScreenTestSupport.h"

#include "zo/TexturePack.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include <atomic>
#include <thread>

namespace {

using namespace screentest;

const zo::String kLoadingPack = u"/published/texturepacks_ui/loading.m3g";
const zo::String kDialogPack = u"/published/texturepacks_ui/dialog.m3g";

class Counter : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event&) override
    {
        ++heard;
        return false;
    }
    std::atomic<int> heard{0};
};

TEST_F(ScreenTest, ALoaderThreadFillsPacksWhileALoadingScreenIsBuilt)
{
    static zo::m3g::ObjectCache cache;
    zo::m3g::Loader::SetDefaultObjectCache(cache);
    factory.ClearTexturePack(kLoadingPack);
    factory.ClearTexturePack(kDialogPack);

    Counter loaderListener;
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 0; round < 40; ++round)
        {
            factory.LoadTexturePack(kLoadingPack);
            factory.LoadTexturePack(kDialogPack);
            factory.AddEventListener(&loaderListener);
            if (round % 3 == 2)
                factory.ClearTexturePack(kDialogPack);
            factory.RemoveEventListener(&loaderListener);
        }
        factory.LoadTexturePack(kDialogPack);
        done = true;
    });

    int built = 0;
    bool loadingPackSeen = false;
    const std::vector<zo::String> packs = {kLoadingPack, kDialogPack};
    while (!done || built < 20)
    {
        const auto loading = factory.CreateLayoutContainer(u"LOADING", packs, zo::Color(), 0);
        ASSERT_TRUE(loading);
        loadingPackSeen = loadingPackSeen || factory.GetTexturePack(kLoadingPack) != nullptr;
        auto screen = factory.CreateLayoutLayer(16);
        ASSERT_TRUE(screen);
        factory.PostEvent(DialogOpenedEvent());
        ++built;
    }
    loader.join();
    EXPECT_TRUE(loadingPackSeen);
    EXPECT_TRUE(factory.GetTexturePack(kDialogPack)) << "the loader's last load stays cached";
    EXPECT_EQ(factory.GetEventListenerCount(), 1u) << "only the test's own log is left";
}

// The class registered for the event select serves all its pages (7-15); built once, ahead of use.
TEST_F(ScreenTest, ThePreloadedEventSelectIsHandedOutForEachOfItsIds)
{
    factory.ClearEventListeners();
    std::atomic<int> made{0};
    factory.SetScreenMaker(7, [&made](int32_t id) {
        ++made;
        return std::make_shared<PlainScreen>(id);
    });
    std::thread loader([&] { factory.PreloadEventSelect(); });
    loader.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(factory.GetEventListenerCount(), 0u) << "listening only once handed out";

    const auto first = factory.CreateLayoutLayer(9);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetCurrentScreenId(), 9);
    const auto again = factory.CreateLayoutLayer(14);
    EXPECT_EQ(again, first) << "the one preloaded screen";
    EXPECT_EQ(again->GetCurrentScreenId(), 14);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(factory.GetEventListenerCount(), 1u);
    EXPECT_EQ(factory.CreateLayoutLayer(16) == first, false) << "other ids are built as usual";

    factory.ReleaseEventSelect();
    EXPECT_EQ(factory.GetEventListenerCount(), 0u) << "the released screen no longer listens";
    const auto rebuilt = factory.CreateLayoutLayer(9);
    EXPECT_TRUE(rebuilt && rebuilt != first) << "once released, a page is built on the spot";
    EXPECT_EQ(made, 2);
    factory.ReleaseEventSelect();

    factory.SetScreenMaker(7, {});
    factory.PreloadEventSelect(); // no class registered: nothing is preloaded
    EXPECT_EQ(made, 2);
}

} // namespace
