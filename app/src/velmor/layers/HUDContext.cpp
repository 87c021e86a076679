/*
 * Gathers what the HUD's pieces read in common, and gives plain answers when the race, driver,
 * layout or options are absent. The pack and the colours are taken once in the constructor, while
 * questions about the race and its driver are asked afresh on each call. The player options live
 * in RaceServices, not in the context, so the static methods work without an instance.
 */
#include "velmor/layers/HUDContext.h"

#include "general/ui/SideColours.h"
#include "general/ui/TexturePackCache.h"
#include "velmor/car/Driver.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/Options.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/Log.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/Layer.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"
#include "zo/TextManager.h"

#include <utility>

namespace velmor {
namespace layers {

HUDContext::HUDContext(const zo::Layer& layer, const std::shared_ptr<VLMScene>& scene, const RaceHandle& race,
                       SoundPlayer playSound)
    : m_Layer(layer), m_Scene(scene), m_Race(race), m_PlaySound(std::move(playSound))
{
    nitroBarColour = zo::layout::LayoutData::GetInstance()->GetColorByID(u"NITRO_BAR_ORANGE");
    texturePack = general::ui::TexturePackCache::Get(HUDLayer::kTexturePackPath);
    if (!texturePack && warn.enabled)
        warn.stream << "HUD: no pack \"" << zo::StringToStdString(HUDLayer::kTexturePackPath)
                    << "\"; the HUD draws no images\n";
    // Needs m_Race, which the initialiser list has already set. Without a race, or with a local
    // driver that is no police car, the racer's colour is taken.
    sideColour = IsLocalDriverCop() ? general::ui::CopUIEntityColour() : general::ui::RacerUIEntityColour();
}

float HUDContext::Width() const
{
    return float(m_Layer.GetWidth());
}

float HUDContext::Height() const
{
    return float(m_Layer.GetHeight());
}

std::shared_ptr<car::Driver> HUDContext::LocalDriver() const
{
    return m_Race ? m_Race->GetLocalDriver() : nullptr;
}

bool HUDContext::IsLocalDriverCop() const
{
    // The cast gives null both for no driver and for a driver of another class, and either counts
    // as not a cop.
    const auto* driver = dynamic_cast<const car::RaycastDriver*>(LocalDriver().get());
    return driver && driver->IsPoliceCar();
}

bool HUDContext::IsRaceOfType(const char16_t* typeName) const
{
    if (!m_Race)
        return false;
    // Starts at the race's own type and climbs through its bases, so a derived race type also
    // answers to its base's name. The loop ends at a type without a parent.
    for (const zo::componentsold::ComponentType* type = &m_Race->GetType(); type; type = type->GetParent())
        if (type->GetName() == typeName)
            return true;
    return false;
}

bool HUDContext::ShouldDrawHUD() const
{
    return !m_Race || m_Race->ShouldDrawHUD();
}

void HUDContext::PlaySound(const zo::String& eventPath) const
{
    // Calling an empty std::function would throw, so a context made without a player stays silent.
    if (m_PlaySound)
        m_PlaySound(eventPath);
}

std::shared_ptr<zo::layout::Layout> HUDContext::Layout()
{
    return zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_MINIMAP");
}

template <class T>
std::shared_ptr<T> HUDContext::Find(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name)
{
    // A null layout takes the same path as a missing entity, so callers have one result to test.
    std::shared_ptr<T> entity = layout ? layout->GetEntityRef<T>(name) : nullptr;
    if (!entity)
        MissingEntity(name);
    return entity;
}

// The template's body is visible in this source file alone, so each entity class looked up from
// elsewhere needs its instantiation here; another class would fail at link time without a new
// line.
template std::shared_ptr<zo::layout::Entity> HUDContext::Find(const std::shared_ptr<zo::layout::Layout>&,
                                                              const char16_t*);
template std::shared_ptr<zo::layout::SubLayout> HUDContext::Find(const std::shared_ptr<zo::layout::Layout>&,
                                                                 const char16_t*);
template std::shared_ptr<zo::layout::MutableText> HUDContext::Find(const std::shared_ptr<zo::layout::Layout>&,
                                                                   const char16_t*);
template std::shared_ptr<zo::layout::ImageRegion> HUDContext::Find(const std::shared_ptr<zo::layout::Layout>&,
                                                                   const char16_t*);
template std::shared_ptr<zo::layout::AbstractColoredEntity> HUDContext::Find(const std::shared_ptr<zo::layout::Layout>&,
                                                                             const char16_t*);

void HUDContext::MissingEntity(const char16_t* name)
{
    // insert reports true only for a new name, which keeps a lookup repeated every frame from
    // flooding the log. The name is recorded before warn.enabled is tested, so one first missed
    // while warnings are off is not logged later either.
    if (m_MissingEntities.insert(zo::String(name)).second && warn.enabled)
        warn.stream << "HUD: no entity \"" << zo::StringToStdString(name)
                    << "\" in \"HUD_MINIMAP\"; its element is skipped\n";
}

void HUDContext::SetPlayerOptions(const std::shared_ptr<gamedata::Options>& options)
{
    // Held weakly, hence the lock calls in the readers: the options' owner must keep them alive,
    // and once they are gone the readers get null.
    event::RaceServices::Get().hudOptions = options;
}

std::shared_ptr<gamedata::Options> HUDContext::PlayerOptions()
{
    return event::RaceServices::Get().hudOptions.lock();
}

bool HUDContext::UseKPH()
{
    const auto options = event::RaceServices::Get().hudOptions.lock();
    // No options, or options already destroyed, give false.
    return options && options->UseKPH.GetValue();
}

zo::String HUDContext::Localised(const zo::String& textId)
{
    return zo::TextManager::GetInstance()->GetString(textId);
}

uint8_t HUDContext::AlphaOf(float fraction)
{
    // Maps the range 0 to 1 onto 0 to 255 before the conversion: 0.2 becomes 51.
    return zo::layout::AbstractColoredEntity::ToAlpha(fraction * 255.0f);
}

} // namespace layers
} // namespace velmor
