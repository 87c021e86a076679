/*
 * Turns each setting into a read or write of one field of the save game. The typed options compare
 * or check values and then go through Read and Write of Option, the two places where a field is
 * touched; Options builds the set and walks it for resets, debug items and unsaved marks. A setter
 * takes the save game's lock and then calls functions that take it again, so one thread must be
 * able to hold several Access objects at once. The debug menu keeps raw pointers to the options,
 * which is why Options removes its items when it is destroyed.
 */
#include "velmor/gamedata/Options.h"

#include "general/DebugMenuItemNames.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/save/SaveGame.h"
#include "general/ui/LocaleUtilities.h"
#include "zo/debug/DebugMenu.h"
#include "zo/serialization/Database.h"

namespace velmor {
namespace gamedata {

// ---- Option -------------------------------------------------------------------------------

Option::Option(save::SaveGame& saveGame, const char16_t* key, const char16_t* debugName)
    : m_SaveGame(saveGame), m_Key(key), m_DebugName(debugName)
{
}

zo::String Option::GetDebugPath(const zo::String& parent) const
{
    return general::CombineDebugMenuItemNames(parent, m_DebugName);
}

bool Option::IsUnsaved() const
{
    save::SaveGame::Access save(m_SaveGame);
    return m_Unsaved;
}

void Option::ClearUnsaved()
{
    save::SaveGame::Access save(m_SaveGame);
    m_Unsaved = false;
}

// Defined in this source file, so an option class in another source file could not use Read or
// Write without an explicit instantiation here. The root is fetched anew on each call and no
// handle to it is kept.
template <class T>
T Option::Read(const T& defaultValue) const
{
    save::SaveGame::Access save(m_SaveGame);
    return save.GetRoot().Get<T>(m_Key, defaultValue);
}

template <class T>
void Option::Write(const T& value)
{
    // Field and mark change under one hold, so AreAnyValuesUnsaved cannot run on another thread
    // between them and miss the new value.
    save::SaveGame::Access save(m_SaveGame);
    save.GetRoot().Set<T>(m_Key, value);
    m_Unsaved = true;
}

// ---- FloatOption, IntOption, BoolOption ---------------------------------------------------

FloatOption::FloatOption(save::SaveGame& saveGame, const char16_t* key, const char16_t* debugName, float minimum,
                         float maximum, float defaultValue)
    : Option(saveGame, key, debugName), m_Minimum(minimum), m_Maximum(maximum), m_Default(defaultValue)
{
}

float FloatOption::GetValue() const
{
    return Read<float>(m_Default);
}

// The value is stored as given, without clamping: minimum and maximum serve only the debug item.
void FloatOption::SetValue(float value)
{
    // Held over both the comparison and the write, so the field cannot change between them. An
    // absent field compares as the default: setting MusicVolume to 0.75 in a new save writes
    // nothing and marks nothing.
    save::SaveGame::Access save(m_SaveGame);
    // A NaN never equals the stored value, so it is always written.
    if (GetValue() == value)
        return;
    Write<float>(value);
}

void FloatOption::ResetToDefault()
{
    SetValue(m_Default);
}

void FloatOption::AddToDebugMenu(const zo::String& parent) const
{
    // The menu calls the lambdas later through this raw pointer, so the item has to be removed
    // before the option goes. Casting const away is allowed because the options are non-const
    // members of Options.
    FloatOption* self = const_cast<FloatOption*>(this);
    zo::debug::DebugMenu::Add(
        GetDebugPath(parent), [self] { return self->GetValue(); }, [self](float value) { self->SetValue(value); },
        m_Minimum, m_Maximum);
}

IntOption::IntOption(save::SaveGame& saveGame, const char16_t* key, const char16_t* debugName, int32_t minimum,
                     int32_t maximum, int32_t defaultValue, bool withinRange)
    : Option(saveGame, key, debugName), m_Minimum(minimum), m_Maximum(maximum), m_Default(defaultValue),
      m_WithinRange(withinRange)
{
}

int32_t IntOption::GetValue() const
{
    const int32_t value = Read<int32_t>(m_Default);
    // Only the reading is corrected; the stored field keeps its value. With the range 1 to 8 plus
    // 0 for none, a stored Locale of 12 reads as 0.
    if (m_WithinRange && (value < m_Minimum || value > m_Maximum))
        return m_Default;
    return value;
}

void IntOption::SetValue(int32_t value)
{
    save::SaveGame::Access save(m_SaveGame);
    if (GetValue() == value)
        return;
    Write<int32_t>(value);
}

void IntOption::ResetToDefault()
{
    SetValue(m_Default);
}

void IntOption::AddToDebugMenu(const zo::String& parent) const
{
    // Shown as a number: the setter truncates toward zero.
    IntOption* self = const_cast<IntOption*>(this);
    zo::debug::DebugMenu::Add(
        GetDebugPath(parent), [self] { return float(self->GetValue()); },
        [self](float value) { self->SetValue(int32_t(value)); }, float(m_Minimum), float(m_Maximum));
}

BoolOption::BoolOption(save::SaveGame& saveGame, const char16_t* key, const char16_t* debugName, bool defaultValue)
    : Option(saveGame, key, debugName), m_Default(defaultValue)
{
}

bool BoolOption::GetValue() const
{
    return Read<bool>(m_Default);
}

void BoolOption::SetValue(bool value)
{
    save::SaveGame::Access save(m_SaveGame);
    if (GetValue() == value)
        return;
    Write<bool>(value);
}

void BoolOption::ResetToDefault()
{
    SetValue(m_Default);
}

void BoolOption::AddToDebugMenu(const zo::String& parent) const
{
    BoolOption* self = const_cast<BoolOption*>(this);
    zo::debug::DebugMenu::Add(
        GetDebugPath(parent), [self] { return self->GetValue(); }, [self](bool value) { self->SetValue(value); });
}

// ---- Options ------------------------------------------------------------------------------

namespace {

debug::Tweaks& TiltTweaks()
{
    // Dereferenced without a check, so the Tweaks instance must exist before Options is
    // constructed.
    return *debug::Tweaks::GetInstance();
}

} // namespace

// Members are initialised in the order the class declares them: the options come before
// m_SaveGame, so they dereference saveGame while it still holds the pointer. Declaring m_SaveGame
// ahead of them would move the pointer away first. The pointer must not be null.
Options::Options(std::shared_ptr<save::SaveGame> saveGame)
    : MasterVolume(*saveGame, u"MasterVolume", u"Volume/Master", 0.0f, 1.0f, 1.0f),
      MusicVolume(*saveGame, u"MusicVolume", u"Volume/Music", 0.0f, 1.0f, 0.75f),
      SoundVolume(*saveGame, u"SoundVolume", u"Volume/Sound", 0.0f, 1.0f, 1.0f),
      AutoAccelerate(*saveGame, u"AutoAccelerate", u"Auto Accelerate", true),
      UseKPH(*saveGame, u"UseKPH", u"Use KPH", false),
      HorizonTilt(*saveGame, u"HorizonTilt", u"Tilt/Horizon Tilt", false),
      // Copied now: later changes of these tuning values reach neither the range nor the
      // default.
      TiltSensitivity(*saveGame, u"TiltSensitivity", u"Tilt/Steering Sensitivity",
                      TiltTweaks().ControlsMinTiltSensitivity, TiltTweaks().ControlsMaxTiltSensitivity,
                      TiltTweaks().ControlsDefaultTiltSensitivity),
      CameraMode(*saveGame, u"CameraMode", u"Camera Mode", 0, 0, 2),
      Locale(*saveGame, u"Locale", u"Locale", general::ui::LocaleUtilities::kLocaleNone, general::ui::LocaleUtilities::kLocaleKorean,
             general::ui::LocaleUtilities::kLocaleNone, true),
      AASAccepted(*saveGame, u"AASAccepted", u"Active Acceptence", false), m_SaveGame(std::move(saveGame)),
      m_AllOptions{&MasterVolume, &MusicVolume,     &SoundVolume, &AutoAccelerate, &UseKPH,
                   &HorizonTilt,  &TiltSensitivity, &CameraMode,  &Locale,         &AASAccepted}
{
    // Runs in the body because it needs the finished Locale option. English is passed along as the
    // fallback language.
    if (Locale.GetValue() == general::ui::LocaleUtilities::kLocaleNone)
        Locale.SetValue(general::ui::LocaleUtilities::GetDeviceLanguage(general::ui::LocaleUtilities::kLocaleEnglish));
}

Options::~Options()
{
    for (const zo::String& path : m_DebugPaths)
        zo::debug::DebugMenu::Remove(path);
}

void Options::ResetToDefault()
{
    // Held across the whole walk, so another thread sees either the old settings or the defaults,
    // not a mixture.
    save::SaveGame::Access save(*m_SaveGame);
    for (Option* option : m_AllOptions)
        option->ResetToDefault();
}

void Options::AddToDebugMenu(const zo::String& path)
{
    for (Option* option : m_AllOptions)
    {
        option->AddToDebugMenu(path);
        m_DebugPaths.push_back(option->GetDebugPath(path));
    }
}

bool Options::AreAnyValuesUnsaved() const
{
    save::SaveGame::Access save(*m_SaveGame);
    for (const Option* option : m_AllOptions)
    {
        if (option->IsUnsaved())
            return true;
    }
    return false;
}

void Options::OnSaved()
{
    // Clears the marks without comparing values, so a write made after the file's content was
    // taken but before this call would lose its mark; the caller has to keep the two together.
    save::SaveGame::Access save(*m_SaveGame);
    for (Option* option : m_AllOptions)
        option->ClearUnsaved();
}

} // namespace gamedata
} // namespace velmor
