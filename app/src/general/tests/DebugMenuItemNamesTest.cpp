// Joining a debug-menu path and an item name.

#include "general/DebugMenuItemNames.h"

#include <gtest/gtest.h>

namespace {

// Only the end of the path decides: "Tweaks" with "/AI" gets a second slash. An empty path adds
// none, while an empty name still leaves the trailing one.
TEST(CombineDebugMenuItemNames, OneSeparatorUnlessThereIsOne)
{
    const struct
    {
        const char16_t* path;
        const char16_t* name;
        const char16_t* combined;
    } cases[] = {
        {u"", u"X", u"X"},
        {u"Tweaks", u"AI", u"Tweaks/AI"},
        {u"Tweaks/", u"AI", u"Tweaks/AI"},
        {u"Tweaks", u"/AI", u"Tweaks//AI"},
        {u"Tweaks", u"", u"Tweaks/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(general::CombineDebugMenuItemNames(c.path, c.name), c.combined);
}

} // namespace
