/*
 * Checks the property set itself: keys folded to lower case, values kept as text, and conversion
 * to integers and booleans at the time of reading. The number overload of AddProperty stores
 * decimal text as well, so one map serves all kinds of value. The last tests follow memory through
 * CountingAllocator while a set changes allocators, which has to move its blocks and keep its
 * contents.
 */
#include <KorvMCore/properties/Properties.h>

#include "CountingAllocator.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using Korv::Plarn::Properties;
using Korv::Plarn::Testing::CountingAllocator;

TEST(Properties, KeysAreStoredOnceInLowerCase)
{
    CountingAllocator allocator;
    Properties properties(&allocator);
    properties.AddProperty("Sys.Dev.Model", "Value With Capitals");
    // Both spellings fold to one key, so this replaces the first value instead of adding an entry.
    // Capitals in the value are kept.
    properties.AddProperty("SYS.DEV.MODEL", "Replaced Value");
    ASSERT_EQ(properties.GetPropertyMap().size(), 1u);
    EXPECT_EQ(properties.GetPropertyMap().begin()->first, "sys.dev.model");
    EXPECT_STREQ(properties.GetProperty("sys.dev.model"), "Replaced Value");
    EXPECT_STREQ(properties.GetProperty("sYs.DeV.mOdEl"), "Replaced Value");
    EXPECT_TRUE(properties.HasProperty("SYS.dev.model"));

    properties.RemoveProperty("Sys.Dev.MODEL");
    EXPECT_FALSE(properties.HasProperty("sys.dev.model"));
    EXPECT_TRUE(properties.GetPropertyMap().empty());

    // Bytes beyond ASCII are kept as they are, in keys and values.
    properties.AddProperty("sys.\xC3\x84name", "\xC3\xA9t\xC3\xA9");
    // Only ASCII letters are folded. The two bytes of the capital umlaut stay the same on storing
    // and on lookup, while the letters around them match in either case.
    EXPECT_STREQ(properties.GetProperty("SYS.\xC3\x84NAME"), "\xC3\xA9t\xC3\xA9");
}

TEST(Properties, AbsentKeysReadAsEmptyValues)
{
    CountingAllocator allocator;
    const Properties properties(&allocator);
    // GetProperty is the reader that tells absence apart by returning null. The others answer "",
    // 0 or false, which a stored value could give too.
    EXPECT_EQ(properties.GetProperty("sys.none"), nullptr);
    EXPECT_STREQ(properties.GetPropertyAsString("sys.none"), "");
    EXPECT_EQ(properties.GetPropertyAsInt("sys.none"), 0);
    EXPECT_FALSE(properties.GetPropertyAsBool("sys.none"));
    EXPECT_FALSE(properties.HasProperty(nullptr));
}

TEST(Properties, AddPropertiesKeepsValuesAlreadyPresent)
{
    CountingAllocator allocator;
    Properties target(&allocator);
    Properties other(&allocator);
    target.AddProperty("a", "target");
    other.AddProperty("A", "other");
    other.AddProperty("b", "other");
    // Unlike AddProperty, merging does not replace: "A" folds to the existing "a" and is dropped,
    // and only "b" is new.
    target.AddProperties(other);
    EXPECT_STREQ(target.GetProperty("a"), "target");
    EXPECT_STREQ(target.GetProperty("b"), "other");
    EXPECT_EQ(target.GetPropertyMap().size(), 2u);
}

TEST(Properties, IntegersAreDecimalText)
{
    CountingAllocator allocator;
    Properties properties(&allocator);
    properties.AddProperty("negative", -5LL);
    EXPECT_STREQ(properties.GetProperty("negative"), "-5");
    // The smallest value has no positive counterpart in the type, so it tests that neither writing
    // nor reading goes through a negated number.
    properties.AddProperty("big", LLONG_MIN);
    EXPECT_EQ(properties.GetPropertyAsInt("big"), LLONG_MIN);

    struct Case
    {
        const char* text;
        long long value;
    };
    // Reading takes leading blanks, an optional sign and digits, then stops. "12abc" gives 12, and
    // "0x10" gives 0 because the x ends the number. In " - 1" the gap after the sign leaves no
    // number at all.
    const Case cases[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {"  42", 42}, {"-7", -7}, {"+3", 3},
        {"9223372036854775807", LLONG_MAX}, {"0x10", 0}, {" - 1", 0},
    };
    for (const Case& c : cases)
    {
        properties.AddProperty("value", c.text);
        EXPECT_EQ(properties.GetPropertyAsInt("value"), c.value) << '"' << c.text << '"';
    }
}

TEST(Properties, BooleansAcceptWordsAndNonZeroNumbers)
{
    struct Case
    {
        const char* text;
        bool value;
    };
    // A word must match whole once outer blanks are trimmed, so " On\t" is true but "truest" and
    // "y es" are not. Failing that, a leading number decides: "  7 apples" reads as 7 and is true.
    // Anything else is false, so "no" and "off" need no rule of their own.
    const Case cases[] = {
        {"true", true}, {"TRUE", true}, {" On\t", true}, {"\tyEs ", true}, {"2", true},
        {"-1", true}, {"  7 apples", true}, {"1", true},
        {"false", false}, {"", false}, {"0", false}, {"no", false}, {"off", false},
        {"truest", false}, {"y es", false}, {"  \t ", false},
    };
    CountingAllocator allocator;
    Properties properties(&allocator);
    for (const Case& c : cases)
    {
        properties.AddProperty("flag", c.text);
        EXPECT_EQ(properties.GetPropertyAsBool("FLAG"), c.value) << '"' << c.text << '"';
    }
}

TEST(Properties, MapIsInByteOrderAndClearEmptiesIt)
{
    CountingAllocator allocator;
    Properties properties(&allocator);
    // In byte order the underscore lies between the capitals and the small letters. Since keys are
    // folded before they are sorted, "sys._" comes first and "sys.Z" goes last as "sys.z".
    for (const char* key : {"sys.b", "SYS.A", "sys.c", "Sys._", "sys.Z"})
        properties.AddProperty(key, "x");
    std::vector<std::string> keys;
    for (const auto& entry : properties.GetPropertyMap())
        keys.emplace_back(entry.first.c_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"sys._", "sys.a", "sys.b", "sys.c", "sys.z"}));
    properties.Clear();
    EXPECT_TRUE(properties.GetPropertyMap().empty());
}

TEST(Properties, StringsAndNodesComeFromTheGivenAllocator)
{
    CountingAllocator first;
    CountingAllocator second;
    {
        Properties properties(&first);
        // Texts of this length force the strings to allocate too, so the counts cover more than
        // the map's nodes.
        properties.AddProperty("a key long enough to leave the small-string buffer", "and a value as long as that");
        EXPECT_GT(first.Live(), 0);

        properties.SetAllocator(&second);
        // The old allocator must be empty while the set is still alive, which shows that the
        // contents were moved and not shared.
        EXPECT_EQ(first.Live(), 0) << "every block moved to the new allocator";
        EXPECT_GT(second.Live(), 0);
        EXPECT_EQ(properties.GetAllocator(), &second);
        EXPECT_STREQ(properties.GetProperty("A KEY LONG ENOUGH TO LEAVE THE SMALL-STRING BUFFER"),
                     "and a value as long as that");

        Properties copy(properties);
        EXPECT_STREQ(copy.GetProperty("a key long enough to leave the small-string buffer"),
                     "and a value as long as that");
    }
    // Counted outside the scope, when both the set and its copy are gone.
    EXPECT_EQ(first.Live(), 0);
    EXPECT_EQ(second.Live(), 0);
}

TEST(Properties, DefaultConstructedSetWorksBeforeSetAllocator)
{
    // Without a string allocator the process default serves the strings.
    Properties properties;
    EXPECT_EQ(properties.GetAllocator(), nullptr);
    properties.AddProperty("Key", "value");
    EXPECT_STREQ(properties.GetProperty("key"), "value");
    CountingAllocator allocator;
    properties.SetAllocator(&allocator);
    EXPECT_STREQ(properties.GetProperty("KEY"), "value");
    // The set was declared before the allocator and so is destroyed after it. Switching back to
    // null returns the blocks in time, and the count must be 0 although the set still holds its
    // entry.
    properties.SetAllocator(nullptr);
    EXPECT_EQ(allocator.Live(), 0);
}
