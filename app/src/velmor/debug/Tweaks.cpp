#include "velmor/debug/Tweaks.h"

#include "general/DebugMenuItemNames.h"
#include "zo/debug/DebugMenu.h"

namespace velmor {
namespace debug {

namespace {

// The damage collections' sliders.
constexpr float kDamageSliderMinimum = 0.0f;
constexpr float kDamageSliderMaximum = 50.0f;

} // namespace

void Tweaks::Reset()
{
    // Assigned, not constructed again in place: the strings' old blocks are freed, and every
    // member stays where the menu and the cars' health point.
    *GetInstance() = Tweaks();
}

void Tweaks::SetDeviceTier(int tier)
{
    if (DeviceTier* device = zo::ProcessContext::GetCurrent().Get(kDeviceTierSlot))
        device->tier = tier;
}

int Tweaks::GetDeviceTier()
{
    const DeviceTier* device = zo::ProcessContext::GetCurrent().Get(kDeviceTierSlot);
    return device ? device->tier : DeviceTier{}.tier;
}

void Tweaks::AddDamageAmountCollectionToDebugMenu(const zo::String& root, const zo::String& name,
                                                  car::DamageAmountCollection& collection)
{
    const zo::String group = general::CombineDebugMenuItemNames(root, name);
    const struct
    {
        const char16_t* name;
        float* field;
    } fields[] = {
        {u"min Strength", &collection.MinStrength}, {u"min Damage", &collection.MinDamage},
        {u"Mid Strength", &collection.MidStrength}, {u"Mid Damage", &collection.MidDamage},
        {u"max Strength", &collection.MaxStrength}, {u"max Damage", &collection.MaxDamage},
    };
    for (const auto& f : fields)
        zo::debug::DebugMenu::Add(general::CombineDebugMenuItemNames(group, f.name), f.field, kDamageSliderMinimum,
                                  kDamageSliderMaximum);
}

} // namespace debug
} // namespace velmor
