// The player options over the save root: defaults, the language from the device, unsaved
// tracking, stored types, and the debug items.

#include "GameDataFixture.h"

#include "velmor/debug/tests/MenuTestSupport.h"
#include "zo/debug/Actions.h"
#include "zo/serialization/Database.h"

#include <cmath>
#include <cstdlib>

namespace velmortest {
namespace {

using velmor::save::SaveGame;
using zo::serialization::PrimitiveType;

// Holds the device language at German for each test, so a start that has to choose a language has
// one known answer. SetUp leaves the game data unstarted: each test calls Start() itself, and may
// read the options only after it.
class OptionsTest : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        const char* lang = std::getenv("LANG");
        // getenv gives null for an unset variable, which a std::string cannot be built from. The
        // text is copied because the setenv that follows may invalidate the pointer.
        m_Lang = lang ? lang : "";
        ::setenv("LANG", "de_DE.UTF-8", 1);
    }
    // The environment belongs to the whole process, so the former value is put back for the tests
    // that run after this one.
    void TearDown() override
    {
        ::setenv("LANG", m_Lang.c_str(), 1);
        GameDataTest::TearDown();
    }

    // Asks the save root rather than the option, because an option that was never stored still
    // reads as its default. PrimitiveType::None tells such a missing field from one that was
    // written.
    zo::serialization::FieldType StoredType(const char16_t* key)
    {
        // Within the fixture SaveGame() names its member function, which hides the class, so this
        // is a call on the running save and not the declaration of a function. Before the :: only
        // types count, so there the name still means the class.
        SaveGame::Access save(SaveGame());
        return save.GetRoot().GetFieldType(key);
    }

private:
    std::string m_Lang;
};

TEST_F(OptionsTest, AnEmptySaveGivesTheDefaultsAndTheDeviceLanguage)
{
    Start();
    velmor::gamedata::Options& o = Options();
    EXPECT_EQ(o.MasterVolume.GetValue(), 1.0f);
    EXPECT_EQ(o.MusicVolume.GetValue(), 0.75f);
    EXPECT_EQ(o.SoundVolume.GetValue(), 1.0f);
    EXPECT_TRUE(o.AutoAccelerate.GetValue());
    EXPECT_FALSE(o.UseKPH.GetValue());
    EXPECT_FALSE(o.HorizonTilt.GetValue());
    EXPECT_FLOAT_EQ(o.TiltSensitivity.GetValue(), 0.9f);
    EXPECT_EQ(o.CameraMode.GetValue(), 2);
    EXPECT_FALSE(o.AASAccepted.GetValue());
    // German, chosen by the start and not yet saved; nothing else was written.
    EXPECT_EQ(o.Locale.GetValue(), 3);
    EXPECT_TRUE(o.AreAnyValuesUnsaved());
    // Reading an option does not store its default: MasterVolume was read above and still has no
    // field.
    EXPECT_EQ(StoredType(u"MasterVolume").code, PrimitiveType::None);
    o.OnSaved();
    EXPECT_FALSE(o.AreAnyValuesUnsaved());
}

TEST_F(OptionsTest, AStoredLanguageOutsideTheGameLanguagesReadsAsNone)
{
    Start();
    const struct
    {
        int32_t stored;
        // The rows lie around the limits: 8 is kept and 9 is not, and 0 counts as no language. A
        // refused value gives 3, the German of the device, just as an empty save does.
        int32_t atStart;
    } cases[] = {{5, 5}, {8, 8}, {9, 3}, {-1, 3}, {1000, 3}, {0, 3}};
    for (const auto& c : cases)
    {
        {
            // The access ends with this block, before Restart() destroys the save game it was
            // opened on.
            SaveGame::Access save(SaveGame());
            save.GetRoot().Set<int32_t>(u"Locale", c.stored);
        }
        SaveFile();
        Restart();
        EXPECT_EQ(Options().Locale.GetValue(), c.atStart) << c.stored;
    }
}

TEST_F(OptionsTest, OnlyChangesAreWrittenAndMarked)
{
    Start();
    velmor::gamedata::Options& o = Options();
    // Clears the mark left by the language chosen at the start, which would otherwise hide whether
    // the calls below set one.
    o.OnSaved();
    o.MusicVolume.SetValue(0.75f); // the default, not stored: nothing written
    o.UseKPH.SetValue(false);
    EXPECT_FALSE(o.AreAnyValuesUnsaved());
    EXPECT_EQ(StoredType(u"MusicVolume").code, PrimitiveType::None);
    o.MusicVolume.SetValue(0.25f);
    EXPECT_TRUE(o.AreAnyValuesUnsaved());
    EXPECT_EQ(StoredType(u"MusicVolume").code, PrimitiveType::Float);
    o.OnSaved();
    o.MusicVolume.SetValue(0.25f);
    EXPECT_FALSE(o.AreAnyValuesUnsaved());
    // A NaN never equals what is stored.
    o.MusicVolume.SetValue(std::nanf(""));
    EXPECT_TRUE(o.AreAnyValuesUnsaved());
}

TEST_F(OptionsTest, AStoredValueKeepsItsType)
{
    Start();
    {
        SaveGame::Access save(SaveGame());
        // Each field gets a type other than its option's own: a whole number and a text for flags,
        // a double for a float.
        save.GetRoot().Set<int32_t>(u"UseKPH", 1);
        save.GetRoot().Set<double>(u"TiltSensitivity", 1.25);
        save.GetRoot().Set<zo::String>(u"HorizonTilt", u"yes");
    }
    velmor::gamedata::Options& o = Options();
    EXPECT_TRUE(o.UseKPH.GetValue());
    o.UseKPH.SetValue(false);
    EXPECT_EQ(StoredType(u"UseKPH").code, PrimitiveType::Int32);
    {
        SaveGame::Access save(SaveGame());
        // The fallback of -1 tells a stored 0 from a missing field.
        EXPECT_EQ(save.GetRoot().Get<int32_t>(u"UseKPH", -1), 0);
    }
    EXPECT_FLOAT_EQ(o.TiltSensitivity.GetValue(), 1.25f);
    o.TiltSensitivity.SetValue(0.5f);
    EXPECT_EQ(StoredType(u"TiltSensitivity").code, PrimitiveType::Double);
    // Text is no flag: it reads as the default and is replaced by a flag.
    EXPECT_FALSE(o.HorizonTilt.GetValue());
    o.HorizonTilt.SetValue(true);
    EXPECT_EQ(StoredType(u"HorizonTilt").code, PrimitiveType::Bool);
}

TEST_F(OptionsTest, TheProgressResetKeepsTheOptions)
{
    Start();
    // Both values differ from the defaults, 1.0 and 2, so the checks after the restart cannot pass
    // on an option that was lost.
    Options().SoundVolume.SetValue(0.1f);
    Options().CameraMode.SetValue(0);
    SaveGame().Reset(true, false);
    Restart();
    EXPECT_FLOAT_EQ(Options().SoundVolume.GetValue(), 0.1f);
    EXPECT_EQ(Options().CameraMode.GetValue(), 0);
    // The language chosen by the first start came back with the other options, so the second start
    // has nothing to choose and leaves no mark.
    EXPECT_FALSE(Options().AreAnyValuesUnsaved());
}

TEST_F(OptionsTest, EachOptionIsADebugItemWhileTheOptionsLive)
{
    Start();
    const auto items = ItemsBelow(u"Options/");
    std::vector<zo::String> paths;
    for (const auto& item : items)
        paths.push_back(item.path);
    EXPECT_EQ(paths, (std::vector<zo::String>{u"Options/Volume/Master", u"Options/Volume/Music", u"Options/Volume/Sound",
                                              u"Options/Auto Accelerate", u"Options/Use KPH", u"Options/Tilt/Horizon Tilt",
                                              u"Options/Tilt/Steering Sensitivity", u"Options/Camera Mode",
                                              u"Options/Locale", u"Options/Active Acceptence"}));
    auto* camera = Item<zo::debug::FloatAction>(u"Options/Camera Mode");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetMinimum(), 0.0f);
    EXPECT_EQ(camera->GetMaximum(), 0.0f);
    Options().OnSaved();
    // The item works in floats and the option in whole numbers: 6.9 is cut to 6, not rounded to 7.
    // The change is marked as unsaved like one made through SetValue.
    Item<zo::debug::FloatAction>(u"Options/Locale")->SetValue(6.9f);
    EXPECT_EQ(Options().Locale.GetValue(), 6);
    EXPECT_TRUE(Options().AreAnyValuesUnsaved());
    // The registry itself stays up until TearDown, so an empty list here means that the items went
    // with the options.
    data.reset();
    EXPECT_TRUE(ItemsBelow(u"Options/").empty());
}

} // namespace
} // namespace velmortest
