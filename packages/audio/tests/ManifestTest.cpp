// Project manifests: a manifest that cannot be used is refused; a fault in one event or value
// is reported and handled quietly (left out, silent or clamped), and a sample path can never
// leave the project's folder.

#include "audio/Manifest.h"

#include <gtest/gtest.h>

namespace {

// The outcome of one parse, kept together so that a test can check the result, the project and the
// problems. Find returns a pointer into project.events, good only while this object lives and the
// list is unchanged. Null is how the tests see that an event was left out.
struct Parsed
{
    bool ok = false;
    audio::ProjectDescription project;
    std::vector<std::string> problems;

    const audio::EventDescription* Find(const std::string& path) const
    {
        for (const auto& e : project.events)
            if (e.path == path)
                return &e;
        return nullptr;
    }
};

// The parser takes a pointer and a length, not a terminated string, so the empty text goes in with
// size 0.
Parsed Parse(const std::string& text)
{
    Parsed p;
    p.ok = audio::ParseManifest(reinterpret_cast<const uint8_t*>(text.data()), text.size(), p.project, p.problems);
    return p;
}

TEST(Manifest, ManifestsThatCannotBeUsedAreRefused)
{
    // The brackets balance, so nothing but the content can be refused: 200 arrays, each inside the
    // last, stand where the project name belongs.
    const std::string deep = R"({"project": )" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_FALSE(Parse(deep).ok);
    // In order: no text, an unclosed object, an array at the top, no project, an empty name, a
    // name with a slash, events that are no object, and the project key given twice. Each refusal
    // must also leave at least one problem to show.
    for (const char* text : {"", "{", "[]", R"({"events": {}})", R"({"project": "", "events": {}})",
                             R"({"project": "a/b", "events": {}})", R"({"project": "p", "events": []})",
                             R"({"project": "p", "project": "q", "events": {}})"})
    {
        const Parsed p = Parse(text);
        EXPECT_FALSE(p.ok) << text;
        EXPECT_FALSE(p.problems.empty()) << text;
    }
}

TEST(Manifest, EventsReadWithTheirCategoriesParametersAnd3D)
{
    const Parsed p = Parse(R"({
        "project": "fx",
        "categories": {"sounds/in_game/tyres": 0.6},
        "events": {
            "fx/tyres/asphalt": {"sample": "tyres/asphalt.wav", "loop": true, "category": "sounds/in_game/tyres",
                                 "volume": 0.8, "pitch": 1.5, "fadeout": 0.2,
                                 "parameters": {"speed": {"range": [0, 60], "volume": [[0, 0], [10, 1]]},
                                                "nitro": {"keyoff": true}},
                                 "3d": {"min": 5, "max": 80}},
            "fx/plain": {"sample": "plain.wav"}
        }})");
    ASSERT_TRUE(p.ok);
    // The message after << is evaluated only when the check fails, so front() is not called on the
    // empty list.
    EXPECT_TRUE(p.problems.empty()) << p.problems.front();
    EXPECT_EQ(p.project.name, "fx");
    ASSERT_EQ(p.project.categories.size(), 1u);
    EXPECT_FLOAT_EQ(p.project.categories[0].second, 0.6f);
    const audio::EventDescription* tyres = p.Find("fx/tyres/asphalt");
    ASSERT_NE(tyres, nullptr);
    EXPECT_TRUE(tyres->loop);
    EXPECT_TRUE(tyres->categoryKnown);
    EXPECT_FLOAT_EQ(tyres->volume, 0.8f);
    EXPECT_FLOAT_EQ(tyres->pitch, 1.5f);
    EXPECT_FLOAT_EQ(tyres->fadeout, 0.2f);
    ASSERT_EQ(tyres->parameters.size(), 2u);
    EXPECT_TRUE(tyres->is3D);
    EXPECT_FLOAT_EQ(tyres->maxDistance, 80.0f);
    const audio::EventDescription* plain = p.Find("fx/plain");
    ASSERT_NE(plain, nullptr);
    // An event that gives nothing but its sample falls back to the category "master", plays once
    // and has no position.
    EXPECT_EQ(plain->category, "master");
    EXPECT_FALSE(plain->loop);
    EXPECT_FALSE(plain->is3D);
}

TEST(Manifest, FaultsOfOneEventAreReportedAndHandledQuietly)
{
    const Parsed p = Parse(R"({
        "project": "fx",
        "categories": {"sounds": 3.0, "bad//path": 1},
        "events": {
            "other/x": {"sample": "x.wav"},
            "fx": {"sample": "x.wav"},
            "fx/up": {"sample": "../secret.wav"},
            "fx/absolute": {"sample": "/etc/passwd"},
            "fx/empty_part": {"sample": "a//b.wav"},
            "fx/no_sample": {"loop": true},
            "fx/undeclared": {"sample": "u.wav", "category": "sounds/nowhere"},
            "fx/loud": {"sample": "l.wav", "volume": -2, "pitch": 1000},
            "fx/curve": {"sample": "c.wav", "parameters": {"rpm": {"pitch": [[2000, 1], [1000, 2]], "range": [5, 1]}}},
            "fx/dots": {"sample": "a..b.wav"}
        }})");
    ASSERT_TRUE(p.ok);
    // "other/x" lies outside the project "fx", and "fx" names no event below it. The next three
    // have sample paths that climb out, start at the root or hold an empty part, and the last has
    // no sample.
    for (const char* gone : {"other/x", "fx", "fx/up", "fx/absolute", "fx/empty_part", "fx/no_sample"})
        EXPECT_EQ(p.Find(gone), nullptr) << gone;
    ASSERT_NE(p.Find("fx/dots"), nullptr); // two dots inside a name are no parent folder
    const audio::EventDescription* undeclared = p.Find("fx/undeclared");
    ASSERT_NE(undeclared, nullptr);
    // An undeclared category does not cost the event its place; only the flag tells that the
    // category was not found.
    EXPECT_FALSE(undeclared->categoryKnown);
    const audio::EventDescription* loud = p.Find("fx/loud");
    ASSERT_NE(loud, nullptr);
    // Values out of range are clamped to the nearest limit: volume -2 becomes 0 and pitch 1000
    // becomes 16.
    EXPECT_FLOAT_EQ(loud->volume, 0.0f);
    EXPECT_FLOAT_EQ(loud->pitch, 16.0f);
    const audio::EventDescription* curve = p.Find("fx/curve");
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->parameters.size(), 1u);
    // The curve's points run backwards (2000, then 1000) and so does the range (5 to 1). Both are
    // dropped, but the parameter itself stays.
    EXPECT_TRUE(curve->parameters[0].pitch.empty());
    EXPECT_FALSE(curve->parameters[0].hasRange);
    // Only "sounds" remains, its volume 3.0 clamped to 1; "bad//path" has an empty part.
    ASSERT_EQ(p.project.categories.size(), 1u);
    EXPECT_FLOAT_EQ(p.project.categories[0].second, 1.0f);
    // One line for each fault: six events left out, the undeclared category, the two values,
    // the curve and the range, the category volume and the category path.
    EXPECT_EQ(p.problems.size(), 13u);
}

TEST(Manifest, CurvesAreStraightBetweenPointsAndFlatBeyond)
{
    const std::vector<audio::CurvePoint> curve{{0, 0.5f}, {2000, 1.0f}, {4000, 2.0f}};
    const struct
    {
        // At 1000, halfway from 0 to 2000, the factor is 0.5 + 0.5 * (1.0 - 0.5) = 0.75; at 3000
        // it is 1.0 + 0.5 * (2.0 - 1.0) = 1.5. The values -5 and 9000 take the factor of the
        // nearest end point.
        float value;
        float factor;
    } cases[] = {{-5, 0.5f}, {0, 0.5f}, {1000, 0.75f}, {2000, 1.0f}, {3000, 1.5f}, {4000, 2.0f}, {9000, 2.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(audio::EvaluateCurve(curve, c.value), c.factor) << c.value;
    // A curve without points gives 1, which leaves whatever it multiplies unchanged.
    EXPECT_FLOAT_EQ(audio::EvaluateCurve({}, 123.0f), 1.0f);
}

} // namespace
