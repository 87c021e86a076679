// The dialogs' generated texture pack reaches the factory's cache with its parts.

#include "ScreenTestSupport.h"

#include "zo/TexturePack.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

namespace {

using namespace screentest;

TEST_F(ScreenTest, TheDialogPackIsGeneratedAndCached)
{
    // The application's object cache, which packs are read through.
    static zo::m3g::ObjectCache cache;
    zo::m3g::Loader::SetDefaultObjectCache(cache);
    const zo::String path = u"/published/texturepacks_ui/dialog.m3g";
    factory.ClearTexturePack(path); // an earlier test may have asked without a cache
    const auto pack = factory.GetTexturePack(path);
    ASSERT_TRUE(pack);
    for (const char16_t* name : {u"dialog/panel.tif", u"dialog/veil.tif", u"dialog/button.tif",
                                 u"dialog/button_ring.tif", u"common/white.tif"})
        EXPECT_TRUE(pack->GetImage(name)) << zo::StringToStdString(name);
    EXPECT_EQ(factory.GetTexturePack(path), pack) << "read once";
}

} // namespace
