// The result screens 46 and 47 drawn by GL at the sizes a player's device has (480x320,
// 568x320 and 1136x640) for every mode's results, cop and racer, won and lost: every text
// reads on one line inside its box and on the screen, no text lies over another text or over
// the stars and the badge, and the badge at the top right shows its emblem, not a plain fill.
//
// With KORV_RESULTS_SHOTS naming a folder, each drawn screen is also written there as a PNG,
// to be looked at.

#include "ResultsTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/gles/GLES.h"
#include "zo/layout/Layout.h"
#include "zo/layout/TextRecord.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/TextManager.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>
#include <plat/PngWriter.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace resultstest {
namespace {

namespace textrecord = zo::layout::textrecord;

// The largest size: the surface is made once at it, and smaller screens are drawn into its
// lower left corner (GL's origin), which is the bottom rows of the read-back frame.
constexpr int kSurfaceWidth = 1136;
constexpr int kSurfaceHeight = 640;

struct ScreenSize
{
    int width, height;
};
constexpr ScreenSize kSizes[] = {{480, 320}, {568, 320}, {1136, 640}};

// One race's results as the screen reads them.
struct ResultsCase
{
    const char* name;
    int32_t screenId;
    bool won;
    const char16_t* typeNameId;
    const char16_t* successTitleId;
    const char16_t* failureTitleId;
    const char16_t* statisticLabelId;
    const char16_t* statisticValue;
    const char16_t* timeLabelId;
    const char16_t* timeValue;
    bool quickRace = false;
    bool tutorial = false;
};

constexpr int32_t kCop = PostRaceLayoutLayer::kBustedScreen;
constexpr int32_t kRacer = PostRaceLayoutLayer::kEscapedScreen;

// The modes' texts as the race's event strings give them, with long values (a time past a
// minute, six-figure bounties below).
const ResultsCase kResultsCases[] = {
    {"road race won", kRacer, true, u"UI_ROADRACE", u"UI_RESULTS", u"UI_FAILED", u"UI_POSITION", u"1st", u"UI_TIME", u"1:30.01"},
    {"road race lost", kRacer, false, u"UI_ROADRACE", u"UI_RESULTS", u"UI_FAILED", u"UI_POSITION", u"5th", u"UI_TIME", u"2:04.56"},
    {"apb won", kCop, true, u"UI_APB", u"UI_RESULTS", u"UI_FAILED", u"UI_POSITION", u"1st", u"UI_TIME", u"1:58.20"},
    {"time attack won", kRacer, true, u"UI_TIMEATTACK", u"UI_RESULTS", u"UI_POSTRACE_TIMEATTACK_FAIL", u"UI_TIMEREMAINING",
     u"00:12", u"UI_TIME", u"1:30.01"},
    {"time attack lost", kRacer, false, u"UI_TIMEATTACK", u"UI_RESULTS", u"UI_POSTRACE_TIMEATTACK_FAIL",
     u"UI_CHECKPOINTS_HIT", u"7/12", u"UI_TIME", u"1:44.55"},
    {"speed trap won", kRacer, true, u"UI_SPEEDTRAP", u"UI_RESULTS", u"UI_FAILED", u"UI_SPEEDSCORE", u"490", nullptr, nullptr},
    {"speed trap lost", kRacer, false, u"UI_SPEEDTRAP", u"UI_RESULTS", u"UI_FAILED", u"UI_SPEEDSCORE", u"88", nullptr, nullptr},
    {"eliminator won", kRacer, true, u"UI_ELIMINATOR", u"UI_RESULTS", u"UI_POSTRACE_ELIMINATOR_FAIL", u"UI_TIME", u"3:05.20",
     u"UI_LAPSLEADING", u"3"},
    {"eliminator lost", kRacer, false, u"UI_ELIMINATOR", u"UI_RESULTS", u"UI_POSTRACE_ELIMINATOR_FAIL", u"UI_LAPELIMINATED",
     u"2", u"UI_LAPSLEADING", u"0"},
    {"interceptor cop won", kCop, true, u"UI_INTERCEPTOR", u"UI_BUSTED", u"UI_FAILED", nullptr, nullptr, u"UI_TIMEREMAINING",
     u"0:48.90"},
    {"interceptor cop took the racer down", kCop, true, u"UI_INTERCEPTOR", u"UI_TAKEDOWN", u"UI_FAILED", nullptr, nullptr,
     u"UI_TIMEREMAINING", u"0:55.00"},
    {"interceptor cop lost", kCop, false, u"UI_INTERCEPTOR", u"UI_BUSTED", u"UI_FAILED", nullptr, nullptr,
     u"UI_TIMEREMAINING", u"0:00.00"},
    {"interceptor racer won", kRacer, true, u"UI_INTERCEPTOR", u"UI_ESCAPED", u"UI_FAILED", nullptr, nullptr, u"UI_TIME",
     u"1:52.07"},
    {"crackdown won", kCop, true, u"UI_CRACKDOWN", u"UI_RESULTS", u"UI_FAILED", u"UI_TAKEDOWNS", u"11", u"UI_TIME", u"1:33.40"},
    {"crackdown lost", kCop, false, u"UI_CRACKDOWN", u"UI_RESULTS", u"UI_FAILED", u"UI_TAKEDOWNS", u"0", u"UI_TIME", u"1:33.40"},
    {"quorvane racer won", kRacer, true, u"UI_QUORVANE", u"UI_ESCAPED", u"UI_FAILED", nullptr, nullptr, u"UI_TIME", u"1:15.80"},
    {"quorvane racer lost", kRacer, false, u"UI_QUORVANE", u"UI_ESCAPED", u"UI_FAILED", nullptr, nullptr, u"UI_TIME", u"0:41.02"},
    {"quorvane cop won", kCop, true, u"UI_QUORVANE", u"UI_RESULTS", u"UI_FAILED", nullptr, nullptr, u"UI_TIME", u"1:15.80"},
    {"quick race won", kRacer, true, u"UI_ROADRACE", u"UI_RESULTS", u"UI_FAILED", u"UI_POSITION", u"1st", u"UI_TIME", u"1:30.01",
     true},
    {"quick race cop lost", kCop, false, u"UI_CRACKDOWN", u"UI_RESULTS", u"UI_FAILED", u"UI_TAKEDOWNS", u"0", u"UI_TIME",
     u"1:33.40", true},
    {"tutorial", kCop, true, u"UI_INTERCEPTOR", u"UI_RESULTS", u"UI_FAILED", nullptr, nullptr, nullptr, nullptr, false, true},
};

PostRaceLayoutLayer::RaceFacts FactsOf(const ResultsCase& c)
{
    PostRaceLayoutLayer::RaceFacts facts;
    facts.hasResult = true;
    facts.resultType = c.won ? 0 : 1;
    facts.rating = c.won ? 0 : 3;
    facts.ratedResult = true;
    facts.quickRace = c.quickRace;
    facts.tutorial = c.tutorial;
    facts.localCop = c.screenId == kCop;
    facts.ratingBounty = c.won ? 100000 : 0;
    facts.quickRaceBounty = c.won ? 15000 : 0;
    facts.actionBounty = 126565;
    facts.achievementBounty = c.won ? 25000 : 0;
    facts.bountyEarned = facts.ApplicableRatingBounty() + facts.actionBounty + facts.achievementBounty;
    auto text = [](const char16_t* value) { return value ? zo::String(value) : zo::String(); };
    facts.typeNameId = text(c.typeNameId);
    facts.successTitleId = text(c.successTitleId);
    facts.failureTitleId = text(c.failureTitleId);
    facts.statisticLabelId = text(c.statisticLabelId);
    facts.statisticValue = text(c.statisticValue);
    facts.timeLabelId = text(c.timeLabelId);
    facts.timeValue = text(c.timeValue);
    return facts;
}

struct Box
{
    std::string what;
    float x0, y0, x1, y1;
};

bool Overlap(const Box& a, const Box& b)
{
    // Boxes that touch along an edge do not overlap; a pixel's width of rounding is allowed.
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 1.0f && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 1.0f;
}

class ResultsLayoutTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        // Packs are read through the application's object cache.
        static zo::m3g::ObjectCache cache;
        zo::m3g::Loader::SetDefaultObjectCache(cache);
        ASSERT_TRUE(surface.create(plat::GLApi::ES1, kSurfaceWidth, kSurfaceHeight)) << surface.lastError();
        gl = std::make_unique<Korv::Graphics::OpenGLES11>(&plat::getGLProcAddress);
        zo::gles::Init(1, gl.get());
        renderer = new m3g::OpenGLESRenderer();
        // Packs an earlier test read without a GL context hold no textures of this one.
        ClearTexturePacks();
        textrecord::SetRecording(true);
    }
    void TearDown() override
    {
        textrecord::SetRecording(false);
        ClearTexturePacks();
        ResultsTest::TearDown();
        ScreenContext::SetScreenSize(1136, 640);
        renderer.reset();
        zo::gles::Init(1, nullptr);
    }

    void ClearTexturePacks()
    {
        for (const char16_t* pack : {u"main_menu", u"main_menu_add", u"stats_screens", u"loading", u"in_game", u"dialog"})
            factory.ClearTexturePack(u"/published/texturepacks_ui/" + zo::String(pack) + u".m3g");
    }

    void UseSize(const ScreenSize& size)
    {
        width = size.width;
        height = size.height;
        ScreenContext::SetScreenSize(width, height);
        stack.SetOrientation(std::make_shared<zo::Orientation>(width, height, 0));
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), width, height);
    }

    // The screen for the case, its count-ups and stars run to their end.
    bool ShowSettled(const ResultsCase& c)
    {
        facts = FactsOf(c);
        PostRaceLayoutLayer::SetRaceFactsSource([this] { return std::optional<PostRaceLayoutLayer::RaceFacts>(facts); });
        screen = std::dynamic_pointer_cast<PostRaceLayoutLayer>(Show(c.screenId));
        if (!screen)
            return false;
        for (int frame = 0; frame < 1000 && !screen->IsSettled(); ++frame)
            Step();
        StepFor(1000); // the last star's drop
        return screen->IsSettled();
    }

    // Draws the stack over a mid grey (standing for the race below) and keeps the frame's
    // texts and pixels (the screen's own rows, top-down).
    void Draw()
    {
        boost::intrusive_ptr<m3g::Background> clear(new m3g::Background());
        clear->SetColor(int(0xFF606060u));
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
        stack.Draw(renderer);
        renderer->Release();
        textrecord::EndFrame();
        std::vector<uint8_t> all;
        ASSERT_TRUE(surface.readPixels(all));
        pixels.assign(size_t(width) * size_t(height) * 4, 0);
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* row = all.data() + (size_t(kSurfaceHeight - height + y) * kSurfaceWidth) * 4;
            std::copy(row, row + size_t(width) * 4, pixels.begin() + ptrdiff_t(size_t(y) * size_t(width) * 4));
        }
    }

    void WriteShot(const std::string& name) const
    {
        const char* folder = std::getenv("KORV_RESULTS_SHOTS");
        if (!folder || !*folder)
            return;
        std::string file = std::string(folder) + "/" + std::to_string(width) + "x" + std::to_string(height) + "-" + name + ".png";
        std::replace(file.begin() + ptrdiff_t(std::string(folder).size()) + 1, file.end(), ' ', '_');
        plat::PngWriter::write(file, width, height, pixels.data());
    }

    // The entity's box on the screen.
    Box EntityBox(const char16_t* name) const
    {
        const zo::BaseRectangle<float> r = screen->GetCurrentLayout()->GetEntityRect(name, 0, 0, float(width), float(height));
        return {zo::StringToStdString(name), r.x, r.y, r.x + r.width, r.y + r.height};
    }

    // Share of the box's pixels that show the colour (within a small distance).
    double ShareOfColour(const Box& box, uint32_t argb) const
    {
        int total = 0, matching = 0;
        for (int y = int(box.y0) + 1; y < int(box.y1) - 1; ++y)
            for (int x = int(box.x0) + 1; x < int(box.x1) - 1; ++x)
            {
                const uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                const int d = std::abs(p[0] - int((argb >> 16) & 255)) + std::abs(p[1] - int((argb >> 8) & 255)) +
                              std::abs(p[2] - int(argb & 255));
                ++total;
                matching += d < 90 ? 1 : 0;
            }
        return total ? double(matching) / total : 0.0;
    }

    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    PostRaceLayoutLayer::RaceFacts facts;
    std::shared_ptr<PostRaceLayoutLayer> screen;
};

TEST_F(ResultsLayoutTest, EveryModesResultsReadOnOneLineWithNothingOverlappingAtEverySize)
{
    const char16_t* const images[] = {u"LOGO", u"UI_DISC_BG_HUD", u"STAR_EMPTY_1", u"STAR_EMPTY_2", u"STAR_EMPTY_3"};
    for (const ScreenSize& size : kSizes)
    {
        UseSize(size);
        for (const ResultsCase& c : kResultsCases)
        {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " " << c.name);
            ASSERT_TRUE(ShowSettled(c)) << "waited 1000 frames for the screen to show its final figures";
            Draw();
            WriteShot(c.name);
            std::vector<Box> texts;
            zo::String eventLine;
            for (const textrecord::Record& r : textrecord::LastFrame())
            {
                if (r.entity == u"TEXT_EVENT")
                    eventLine = r.text;
                if (r.text.empty() || (r.argb >> 24) < 128)
                    continue;
                const std::string what = zo::StringToStdString(r.entity) + " \"" + zo::StringToStdString(r.text) + "\"";
                EXPECT_FALSE(r.overflows) << what << " wraps or runs out of its box";
                EXPECT_TRUE(r.x0 >= -0.5f && r.y0 >= -0.5f && r.x1 <= float(width) + 0.5f && r.y1 <= float(height) + 0.5f)
                    << what << " lies off the screen: " << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1;
                // At the full size the labels keep the gallery's least readable glyph.
                if (height >= 640)
                {
                    EXPECT_GE(r.glyphHeight, 12.0f) << what;
                }
                texts.push_back({what, r.x0, r.y0, r.x1, r.y1});
            }
            EXPECT_GE(texts.size(), c.tutorial ? 7u : 8u) << "the screen's texts were drawn";
            // The tutorial's heading says it is done, whatever type its race has.
            const char16_t* heading = c.tutorial ? u"TUTORIAL_COMPLETE" : c.typeNameId;
            const zo::String eventName = heading ? zo::TextManager::GetInstance()->GetString(heading) : zo::String();
            EXPECT_FALSE(eventName.empty());
            // The heading's font draws capitals.
            auto upper = [](std::string text) {
                std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
                return text;
            };
            EXPECT_EQ(upper(zo::StringToStdString(eventLine)), upper(zo::StringToStdString(eventName)))
                << "the heading names the event, or the tutorial done";
            for (size_t i = 0; i < texts.size(); ++i)
            {
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(Overlap(texts[i], texts[j])) << texts[i].what << " overlaps " << texts[j].what;
                for (const char16_t* image : images)
                {
                    const auto entity = screen->GetCurrentLayout()->GetEntity(image);
                    if (entity && entity->visible)
                    {
                        EXPECT_FALSE(Overlap(texts[i], EntityBox(image))) << texts[i].what << " lies over " << EntityBox(image).what;
                    }
                }
            }
            // The badge shows the career's emblem in the screen's colour on a dark disc: a
            // good part of it, far from all, is that colour (a plain square is all of it).
            const auto logo = screen->GetCurrentLayout()->GetEntity<zo::layout::AbstractColoredEntity>(u"LOGO");
            ASSERT_NE(logo, nullptr);
            const double share = ShareOfColour(EntityBox(u"LOGO"), logo->GetColor().GetARGB());
            EXPECT_GT(share, 0.08) << "the emblem shows";
            EXPECT_LT(share, 0.6) << "the badge is more than a fill of the screen's colour";
            stack.Clear();
            screen.reset();
        }
    }
}

} // namespace
} // namespace resultstest
