#pragma once
// The player's ten settings. An option keeps no value of its own: it reads and writes one
// field of the save game's root, named by its key, and falls back to its default while that
// field is absent or does not convert. A write that changes the value marks the option
// unsaved until the save file has been written (the save game asks AreAnyValuesUnsaved to
// skip needless writes, and clears the marks after a good write). Each option is also a
// debug-menu item. Besides the options, two run-time flags that are never stored.
//
// Threads: every read and write holds the save game's lock (the HUD reads options every
// frame on the main thread, while loader threads may write the save database).

#include "velmor/car/DrivingOptions.h"
#include "zo/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmor {
namespace save {
class SaveGame;
}
namespace gamedata {

class Option
{
public:
    virtual void ResetToDefault() = 0;
    // Registers the option's debug item below parent.
    virtual void AddToDebugMenu(const zo::String& parent) const = 0;

    const zo::String& GetKey() const { return m_Key; }
    // The item's path below parent.
    zo::String GetDebugPath(const zo::String& parent) const;
    bool IsUnsaved() const;
    // The save file now holds the value.
    void ClearUnsaved();

protected:
    Option(save::SaveGame& saveGame, const char16_t* key, const char16_t* debugName);
    // Options live only as members of Options and are never deleted through this class.
    ~Option() = default;

    // The stored value converted to T; defaultValue when the field is absent or does not
    // convert.
    template <class T>
    T Read(const T& defaultValue) const;
    // Stores value in the field's present type when that is a number type (so a flag stored as
    // an integer stays an integer), else in T's own type; then marks the option unsaved.
    template <class T>
    void Write(const T& value);

    save::SaveGame& m_SaveGame;
    zo::String m_Key;       // the save root's field
    zo::String m_DebugName; // the item's path below the parent
    bool m_Unsaved = false; // guarded by the save game's lock
};

class FloatOption : public Option
{
public:
    FloatOption(save::SaveGame& saveGame, const char16_t* key, const char16_t* debugName, float minimum,
                float maximum, float defaultValue);
    float GetValue() const;
    void SetValue(float value);
    void ResetToDefault() override;
    void AddToDebugMenu(const zo::String& parent) const override;

    float GetDefault() const { return m_Default; }

private:
    float m_Minimum;
    float m_Maximum;
    float m_Default;
};

class IntOption : public Option
{
public:
    // withinRange: a stored value outside minimum to maximum reads as the default (for values
    // that index something, like the language).
    IntOption(save::SaveGame& saveGame, const char16_t* key, const char16_t* debugName, int32_t minimum,
              int32_t maximum, int32_t defaultValue, bool withinRange = false);
    int32_t GetValue() const;
    void SetValue(int32_t value);
    void ResetToDefault() override;
    void AddToDebugMenu(const zo::String& parent) const override;

private:
    int32_t m_Minimum;
    int32_t m_Maximum;
    int32_t m_Default;
    bool m_WithinRange;
};

class BoolOption : public Option
{
public:
    BoolOption(save::SaveGame& saveGame, const char16_t* key, const char16_t* debugName, bool defaultValue);
    bool GetValue() const;
    void SetValue(bool value);
    void ResetToDefault() override;
    void AddToDebugMenu(const zo::String& parent) const override;

private:
    bool m_Default;
};

class Options : public car::DrivingOptions
{
public:
    // The parent path the application gives the options' debug items.
    static constexpr const char16_t* kDebugMenuPath = u"Options";

    // Builds the ten options over the save game's root. A "Locale" of 0 (none chosen, or a
    // stored value that names no language) becomes the device's language, marked unsaved.
    explicit Options(std::shared_ptr<save::SaveGame> saveGame);
    // Removes the debug items it added.
    virtual ~Options();

    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    void ResetToDefault();
    void AddToDebugMenu(const zo::String& path);
    bool AreAnyValuesUnsaved() const;
    void OnSaved();

    // A speed in miles per hour as the player reads it: in kilometres per hour when "UseKPH"
    // is on, else in miles per hour, cut to a whole number. The HUD and the results screen
    // both show speeds (a speed trap's score among them) this way.
    static int MphInUnit(float milesPerHour, bool kph) { return kph ? int(milesPerHour * 1.609344f) : int(milesPerHour); }
    int MphInShownUnit(float milesPerHour) const { return MphInUnit(milesPerHour, UseKPH.GetValue()); }

    // What the player's car controller reads.
    bool IsAutoAccelerateOn() const override { return AutoAccelerate.GetValue(); }
    float GetTiltSensitivity() const override { return TiltSensitivity.GetValue(); }

    // Table order; each reads the save root field of its name.
    FloatOption MasterVolume;    // 1.0, 0 to 1
    FloatOption MusicVolume;     // 0.75, 0 to 1
    FloatOption SoundVolume;     // 1.0, 0 to 1
    BoolOption AutoAccelerate;   // true
    BoolOption UseKPH;           // false: speeds in miles per hour
    BoolOption HorizonTilt;      // false
    FloatOption TiltSensitivity; // the Tweaks "Controls/..." tilt sensitivity values at construction
    IntOption CameraMode;        // 2; the debug range is 0 to 0
    IntOption Locale;            // 0 none, 1 to 8 the game languages (LocaleUtilities)
    BoolOption AASAccepted;      // false: the terms are not accepted yet

    // Run-time flags, never stored; main thread. The guided tutorial is to be played (or is
    // being played); the first career choice after it is still to be made.
    bool TutorialActive = false;
    bool CareerChoicePending = false;

private:
    std::shared_ptr<save::SaveGame> m_SaveGame;
    std::vector<Option*> m_AllOptions;   // the ten, in table order
    std::vector<zo::String> m_DebugPaths; // the items added, removed with the options
};

} // namespace gamedata
} // namespace velmor
