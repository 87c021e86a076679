#pragma once
// What the options and help screen tests share: the result tests' game data, layouts, English
// strings, screen stack and captured sound, with the options and help screens registered, the
// tracking the screens send and the tutorials they start recorded, and a walk over every text a
// layout shows.

#include "ResultsTestSupport.h"

#include "audio/EventSystem.h"
#include "velmor/event/RaceServices.h"
#include "velmor/ui/help/HelpLegalLayoutLayer.h"
#include "velmor/ui/options/OptionsLayoutLayer.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/SubLayout.h"

#include <string>
#include <vector>

namespace optionstest {

using namespace velmor::ui;

// Every text of the layout and its sub-layouts, visible or not.
inline void CollectTexts(const std::shared_ptr<zo::layout::Layout>& layout, std::vector<std::string>& texts)
{
    if (!layout)
        return;
    for (const auto& entity : layout->GetEntities())
    {
        if (auto* text = dynamic_cast<zo::layout::AbstractText*>(entity.get()))
            texts.push_back(zo::StringToStdString(text->GetString()));
        else if (auto* sub = dynamic_cast<zo::layout::SubLayout*>(entity.get()))
            CollectTexts(sub->referencedLayout, texts);
    }
}

class OptionsTest : public resultstest::ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        // The music category lives in the music project.
        velmor::sound::SoundLoader::LoadMusicEventsComposed();
        OptionsLayoutLayer::RegisterScreens();
        HelpLegalLayoutLayer::RegisterScreens();
        OptionsLayoutLayer::SetTrackingSink([this](int32_t type, int32_t, const char* v1, int32_t, const char* v2,
                                                   int32_t, const char*) {
            reports.push_back(std::to_string(type) + " " + (v1 ? v1 : "") + "|" + (v2 ? v2 : ""));
        });
        OptionsLayoutLayer::SetTutorialStarter([this](int32_t career, bool) { tutorials.push_back(career); });
        velmor::event::RaceServices::Get().saveGame = data->GetSaveGameObject();
    }
    void TearDown() override
    {
        stack.Clear();
        OptionsLayoutLayer::SetTrackingSink(nullptr);
        OptionsLayoutLayer::SetTutorialStarter(nullptr);
        OptionsLayoutLayer::SetDataReset(nullptr);
        HelpLegalLayoutLayer::SetUsageSharing({});
        velmor::event::RaceServices::Get().saveGame.reset();
        ResultsTest::TearDown();
    }
    // The screen of the id, opened from `from` (which the screen stack then holds below it).
    template <class Screen>
    std::shared_ptr<Screen> Open(int32_t id, int32_t from)
    {
        stack.Clear();
        factory.ClearScreenStack();
        factory.ChangedToScreen(from);
        auto screen = std::dynamic_pointer_cast<Screen>(Show(id));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(Settle(id));
        return screen;
    }
    // The category's volume in the sound engine.
    float CategoryVolume(const char* path)
    {
        audio::Category* category = nullptr;
        float volume = -1.0f;
        if (sound->GetEventSystem()->getCategory(path, &category) == audio::Result::Ok)
            category->getVolume(&volume);
        return volume;
    }

    std::vector<std::string> reports;
    std::vector<int32_t> tutorials;
};

} // namespace optionstest
