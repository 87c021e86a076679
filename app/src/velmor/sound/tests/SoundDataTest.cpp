// The sample data's sound projects: every event path the game asks for is in a project, and
// every sample a project names is there and is a good WAV.

#include "SoundTestSupport.h"

#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/VoiceOverQueue.h"

#include "audio/Manifest.h"
#include "audio/Wav.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

using velmor::sound::Sound;
using velmor::sound::SoundLoader;
using velmor::sound::VoiceOverQueue;

// Gives the whole file as raw bytes, for text and WAV data alike. A file that cannot be opened
// comes back as an empty string, not as an error, so callers notice it only by what they fail to
// find.
std::string ReadText(const std::filesystem::path& path)
{
    // Binary mode keeps line ends untranslated, so the size handed to the parsers is the size on
    // disk.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sound base name of every car the game description offers.
std::vector<std::string> CarSoundBaseNames()
{
    std::vector<std::string> names;
    // The delimiter "re" is needed because the pattern itself holds )" and would end a plain raw
    // string there. Spacing must match exactly, and an empty value is skipped because the group
    // wants at least one character.
    const std::regex field(R"re("name": "SoundBaseName", "value": "([^"]+)")re");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMOR_DATA_SOURCES) + "/published/cars"))
    {
        // The catalogue entries only: the car models lie in a folder below.
        if (!entry.is_regular_file())
            continue;
        const std::string text = ReadText(entry.path());
        // The matches point into text, so it must stay a named variable for the whole loop. Group
        // 1 is the bare value: "value": "cop_car_01" gives cop_car_01. Duplicates are kept.
        for (std::sregex_iterator m(text.begin(), text.end(), field), end; m != end; ++m)
            names.push_back((*m)[1]);
    }
    return names;
}

// The intro voice line every event names for its race ("IntroVO", played below "vo/intro/").
std::vector<std::string> EventIntroLines()
{
    std::vector<std::string> lines;
    const std::regex field(R"re("name": "IntroVO", "value": "([^"]+)")re");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMOR_DATA_SOURCES) + "/published/event"))
    {
        const std::string text = ReadText(entry.path());
        for (std::sregex_iterator m(text.begin(), text.end(), field), end; m != end; ++m)
            lines.push_back((*m)[1]);
    }
    return lines;
}

// What the race will ask for: the car's sounds and the voice lines of both careers.
const char* const kCarSounds[] = {
    "effects/tyres/asphalt", "effects/tyres/cement", "effects/tyres/gravel", "effects/tyres/dirt",
    "effects/tyres/sand", "effects/tyres/grass", "effects/tyres/chassis_resonance", "effects/collisions/overdrive",
    "effects/collisions/car_heavy", "effects/collisions/car_medium", "effects/collisions/car_light",
    "effects/cop_player/siren", "effects/cop_3d/siren", "effects/powerups/nitro", "effects/powerups/jammer_cop",
    "effects/powerups/jammer_racer", "effects/powerups/emp_cop_lockon", "effects/powerups/emp_racer_lockon",
    "effects/powerups/emp_cop_hit", "effects/powerups/emp_racer_hit", "effects/powerups/oilslick",
    "effects/powerups/spikestrip_cop", "effects/powerups/spikestrip_drop", "effects/powerups/spikestrip_hit",
    "effects/powerups/overdrive_stream", "effects/powerups/roadblock_start",
};
// Paths below a speaker's folder. The test puts both the cop and the racer folder before each one,
// so a line added here must exist for both.
const char* const kVoiceLines[] = {
    "racer_health/low", "racer_health/critical", "racer_uturn/uturn", "radius/enter_outer", "radius/exit_outer",
    "radius/enter_inner", "radius/exit_inner", "jammer/started", "jammer/lockon", "emp/started", "emp/lockon",
    "jammer/ended", "emp/ended", "emp/succeeded", "emp/activated", "emp/charged", "emp/failed", "jammer/activated",
    "jammer/succeeded", "jammer/failed", "jammer/charging", "jammer/charged", "overdrive/activated",
    "overdrive/succeeded", "overdrive/charging", "overdrive/charged", "overdrive/started", "overdrive/ended",
    "roadblock/succeeded", "roadblock/failed_overdrive", "roadblock/activated", "roadblock/failed",
    "roadblock/charged", "spikestrip/activated", "spikestrip/succeeded", "spikestrip/failed", "spikestrip/charged",
};

class SoundDataTest : public soundtest::SoundTest
{
};

// Collects every path first, then looks each one up by building a Sound and checking that it found
// an event.
TEST_F(SoundDataTest, EveryEventTheGameAsksForIsInAProject)
{
    // The projects must be loaded before any Sound is built, since an event is found only in a
    // loaded project.
    SoundLoader::LoadUIEvents();
    SoundLoader::LoadMusicEventsComposed();
    SoundLoader::LoadMusicEventsLicensed();
    SoundLoader::LoadGameEvents();

    std::vector<zo::String> paths = {
        SoundLoader::GetUISoundSelect(),   SoundLoader::GetUISoundBack(),      SoundLoader::GetUISoundHome(),
        SoundLoader::GetUISoundNavigate(), SoundLoader::GetUISoundRadial(),    SoundLoader::GetUISoundToggle(),
        SoundLoader::GetUISoundPopup(),    SoundLoader::GetUISoundPopupYes(),  SoundLoader::GetUISoundPopupNo(),
        SoundLoader::GetUISoundCamera(),   SoundLoader::GetUISoundLocked(),    SoundLoader::GetUISoundTapToContinue(),
        SoundLoader::kMainMenuMusic,       SoundLoader::GetRandomLicensedMusicID(),
    };
    for (const char16_t* track : SoundLoader::kComposedMusic)
        paths.push_back(track);
    for (const char* path : kCarSounds)
        paths.push_back(zo::StringFromCString(path));
    for (const char* line : kVoiceLines)
    {
        paths.push_back(VoiceOverQueue::kCopFolder + zo::StringFromCString(line));
        paths.push_back(VoiceOverQueue::kRacerFolder + zo::StringFromCString(line));
    }

    const std::vector<std::string> cars = CarSoundBaseNames();
    // An empty list would let the loop below pass without checking a single car, so the test stops
    // here.
    ASSERT_FALSE(cars.empty());
    // Holds every engine until the banks have been counted.
    std::vector<std::shared_ptr<Sound>> engines;
    for (const std::string& car : cars)
    {
        engines.push_back(SoundLoader::LoadEngine(zo::StringFromCString(car.c_str())));
        EXPECT_NE(engines.back()->GetEvent(), nullptr) << car;
        // Added for cops too; the erase below then drops vo/intro/cop_car_01 and keeps
        // vo/intro/racer_car_01.
        paths.push_back(u"vo/intro/" + zo::StringFromCString(car.c_str()));
    }
    // Only the racers are announced.
    std::erase_if(paths, [](const zo::String& p) { return p.starts_with(u"vo/intro/cop"); });
    // Read after the erase, so an event's intro line is checked even if its name begins with
    // "cop".
    const std::vector<std::string> intros = EventIntroLines();
    EXPECT_FALSE(intros.empty()) << "the crackdown names its intro line";
    for (const std::string& line : intros)
        paths.push_back(u"vo/intro/" + zo::StringFromCString(line.c_str()));

    for (const zo::String& path : paths)
    {
        // Never started: building it is enough to look up the event, and it goes at the end of
        // each turn.
        Sound sound(path);
        EXPECT_NE(sound.GetEvent(), nullptr) << zo::StringToStdString(path);
    }
    // One preloaded bank for each listed car, counted before the unloading below.
    EXPECT_EQ(manager->GetPreloadedBankCount(), cars.size());
    // The sounds go before their engines are unloaded, the same order a race uses.
    engines.clear();
    for (const std::string& car : cars)
        SoundLoader::UnloadEngine(zo::StringFromCString(car.c_str()));
}

TEST_F(SoundDataTest, EverySampleAProjectNamesIsAGoodWav)
{
    const std::filesystem::path root = std::string(VELMOR_DATA_DIR) + "/published/sounds";
    int projects = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (entry.path().extension() != ".fev")
            continue;
        ++projects;
        const std::string text = ReadText(entry.path());
        audio::ProjectDescription project;
        std::vector<std::string> problems;
        // Stops at the first project that cannot be parsed, as its event list would be no use to
        // the loop below.
        ASSERT_TRUE(audio::ParseManifest(reinterpret_cast<const uint8_t*>(text.data()), text.size(), project, problems))
            << entry.path();
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << entry.path() << ": " << problems.front();
        for (const audio::EventDescription& event : project.events)
        {
            // Sample names are relative to the folder of their project file. A missing sample
            // reaches ReadWav as zero bytes.
            const std::string bytes = ReadText(entry.path().parent_path() / event.sample);
            audio::PcmSample sample;
            std::string error;
            // Does not stop the test, so one run reports every bad sample with its event.
            EXPECT_TRUE(audio::ReadWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sample, error))
                << event.path << ": " << event.sample << ": " << error;
        }
    }
    // Without this count a walk that found no projects would pass. Adding or removing a project
    // means changing the number.
    EXPECT_EQ(projects, 9);
}

} // namespace
