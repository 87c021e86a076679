// Path functions on wide strings.

#include "zo/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string U8(const zo::String& s)
{
    return zo::StringToStdString(s);
}

struct Case2
{
    const char16_t* a;
    const char16_t* b;
    const char* expected;
};

struct Case1
{
    const char16_t* p;
    const char* expected;
};

TEST(Path, Join)
{
    const Case2 cases[] = {
        {u"", u"x", "/x"},   {u"a", u"", "a/"},     {u"a", u"b", "a/b"},  {u"a/", u"b", "a/b"},
        {u"a", u"/b", "a/b"}, {u"a/", u"/b", "a/b"}, {u"/", u"x", "/x"},   {u"/", u"/", "/"},
    };
    for (const Case2& c : cases)
        EXPECT_EQ(U8(zo::Path::Join(c.a, c.b)), c.expected) << U8(c.a) << " + " << U8(c.b);
}

TEST(Path, ParentFilenameBasename)
{
    const Case1 parents[] = {
        {u"/a/b", "/a"}, {u"/a", "/"}, {u"/a/b/", "/a"}, {u"a", ""}, {u"/", "/"}, {u"", ""}, {u"a/b", "a"},
    };
    for (const Case1& c : parents)
        EXPECT_EQ(U8(zo::Path::Parent(c.p)), c.expected) << U8(c.p);

    const Case1 filenames[] = {
        {u"/a/b.png", "b.png"}, {u"abc", ""}, {u"/a/", ""}, {u"/", ""}, {u"/x", "x"},
    };
    for (const Case1& c : filenames)
        EXPECT_EQ(U8(zo::Path::Filename(c.p)), c.expected) << U8(c.p);

    // The last "." anywhere, folders included.
    const Case1 basenames[] = {
        {u"/a/b.png", "/a/b"}, {u"/a.b/c", "/a"}, {u"abc", "abc"}, {u"a.tar.gz", "a.tar"},
    };
    for (const Case1& c : basenames)
        EXPECT_EQ(U8(zo::Path::Basename(c.p)), c.expected) << U8(c.p);
}

TEST(Path, VariantGoesBeforeTheFileNamesExtension)
{
    const Case2 cases[] = {
        {u"/ui/a.png", u"2x", "/ui/a~2x.png"},
        {u"/ui/a", u"2x", "/ui/a~2x"},
        {u"a.tar.gz", u"2x", "a.tar~2x.gz"},
        // Dots of folder names are not extensions.
        {u"/ui.2x/a", u"2x", "/ui.2x/a~2x"},
        {u"/published/texturepacks_ui.3x/atlas.m3g", u"3x", "/published/texturepacks_ui.3x/atlas~3x.m3g"},
        {u"/data.v2/", u"2x", "/data.v2/~2x"},
    };
    for (const Case2& c : cases)
        EXPECT_EQ(U8(zo::Path::Variant(c.a, c.b)), c.expected) << U8(c.a);
}

TEST(Path, Normalize)
{
    const Case1 cases[] = {
        {u"a/b", "/a/b"},
        {u"/a/", "/a"},
        {u"/..", "/"},
        {u"", ""},
        {u".", ""},
        {u"/published/../var/x", "/var/x"},
        {u"/a/./b", "/a/b"},
        {u"//etc", "/etc"},
        {u"a//b", "/a/b"},
        {u"/a/b/..", "/a"},
    };
    for (const Case1& c : cases)
        EXPECT_EQ(U8(zo::Path::Normalize(c.p)), c.expected) << U8(c.p);
}

TEST(Path, ClimbsAboveRoot)
{
    const struct
    {
        const char16_t* p;
        bool climbs;
    } cases[] = {
        {u"../x", true},       {u"/a/../../b", true},          {u"/..", true},
        {u"/a//../..", true},  {u"/published/../var/x", false}, {u"a/..", false},
        {u"/...", false},      {u"/a/./../b", false},          {u"/..x/y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zo::Path::ClimbsAboveRoot(c.p), c.climbs) << U8(c.p);
}

TEST(Path, ComponentIterator)
{
    const struct
    {
        const char16_t* p;
        std::vector<std::string> components;
    } cases[] = {
        {u"a//b", {"a", "", "b"}}, {u"/a/b", {"a", "b"}}, {u"/", {}}, {u"", {}}, {u"/a/", {"a"}},
    };
    for (const auto& c : cases)
    {
        const zo::String p(c.p);
        std::vector<std::string> seen;
        for (zo::PathComponentIterator it(p); it.HasNext();)
            seen.push_back(U8(it.Next()));
        EXPECT_EQ(seen, c.components) << U8(c.p);
    }
}

} // namespace
