/*
 * Loads the cop and racer quick-race events, filters them by side and environment, and switches an
 * event to another time of day. Loading marks each event with its side and file name and keeps a
 * file name template for its environment variant. GetRaceDescriptions remembers its last filter,
 * and GetTimesOfDay answers for that filter's environment, so the filter call has to come first.
 * ChangeTimeOfDay finds the template through the event's ID and fills in the word for the chosen
 * time.
 */
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/Log.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Format.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace gamedata {

using event::description::RaceDescriptionComponent;
using zo::componentsold::Component;

namespace {

struct TimeOfDay
{
    const char16_t* textID;
    const char16_t* word; // in environment variant file names
};

constexpr TimeOfDay kTimesOfDay[] = {
    {u"UI_DAY", u"day"},
    {u"UI_DUSK", u"dusk"},
    {u"UI_NIGHT", u"night"},
    {u"UI_STORM", u"storm"},
};

} // namespace

QuickRaceEventsDescriptionComponent::QuickRaceEventsDescriptionComponent() = default;
QuickRaceEventsDescriptionComponent::~QuickRaceEventsDescriptionComponent() = default;

ZO_COMPONENT_TYPE(QuickRaceEventsDescriptionComponent, Component, {.loads = true});

void QuickRaceEventsDescriptionComponent::LoadData(zo::componentsold::ISceneLookup& lookup,
                                                   const zo::serialization::Object& record)
{
    zo::m3g::ObjectCache* cache = GetLoadingCache(lookup);
    if (cache == nullptr)
        return;
    // Cop entries go first because both calls add to the same list, whose order the filter keeps.
    LoadRaceDescriptions(record.Get<zo::serialization::Array>(u"CopEventPrefabFilenames"), true, *cache);
    LoadRaceDescriptions(record.Get<zo::serialization::Array>(u"RacerEventPrefabFilenames"), false, *cache);
}

void QuickRaceEventsDescriptionComponent::LoadRaceDescriptions(const zo::serialization::Array& entries, bool isCop,
                                                               zo::m3g::ObjectCache& cache)
{
    m_Events.Load(entries, kEventFolder, cache,
                  [&](RaceDescriptionComponent& race, const zo::String& filename, const zo::String& path) {
                      race.EventPrefabPath = path;
                      race.EventID = filename;
                      race.IsQuickRace = true;
                      race.IsCopEvent = isCop;
                      const zo::String& variant = race.EnvironmentVariantFilename;
                      // Cuts the name at its first underscore, so a variant "coast_day.prefabs.sb"
                      // gives "coast_{0}.prefabs.sb". The key is the same file name that EventID
                      // receives, which is how ChangeTimeOfDay finds it.
                      m_EnvironmentTemplates[filename] = variant.substr(0, variant.find(u'_')) + u"_{0}.prefabs.sb";
                  });
}

const std::vector<QuickRaceEventsDescriptionComponent::RaceHandle>&
QuickRaceEventsDescriptionComponent::GetRaceDescriptions(CareerType career, const zo::String& environment)
{
    // The returned reference is to a member that the next call with another side or environment
    // refills, so a caller that needs the old list must copy it.
    if (career == m_FilterCareer && environment == m_FilterEnvironment)
        return m_FilteredEvents;
    m_FilteredEvents.clear();
    m_FilterCareer = career;
    // The times depend on the environment alone: a change of side keeps them, while a new
    // environment empties the list, which makes GetTimesOfDay build it again.
    if (environment != m_FilterEnvironment)
    {
        m_FilterEnvironment = environment;
        m_TimesOfDay.clear();
    }
    const bool cop = career == kCareerCop;
    for (const RaceHandle& race : m_Events.descriptions)
    {
        if (race->IsCopEvent == cop && race->GetEnvironmentStringID() == environment)
            m_FilteredEvents.push_back(race);
    }
    return m_FilteredEvents;
}

const std::vector<zo::String>& QuickRaceEventsDescriptionComponent::GetTimesOfDay()
{
    if (!m_TimesOfDay.empty())
        return m_TimesOfDay;
    // Day comes first for every environment. One not named below, or the empty one before the
    // first filter, offers day only.
    m_TimesOfDay.push_back(u"UI_DAY");
    if (m_FilterEnvironment == u"UI_COASTAL")
        m_TimesOfDay.insert(m_TimesOfDay.end(), {u"UI_DUSK", u"UI_STORM"});
    else if (m_FilterEnvironment == u"UI_MOUNTAINS")
        m_TimesOfDay.insert(m_TimesOfDay.end(), {u"UI_NIGHT", u"UI_STORM"});
    else if (m_FilterEnvironment == u"UI_DESERT")
        m_TimesOfDay.insert(m_TimesOfDay.end(), {u"UI_DUSK", u"UI_NIGHT"});
    return m_TimesOfDay;
}

void QuickRaceEventsDescriptionComponent::ChangeTimeOfDay(const RaceHandle& race, const zo::String& timeOfDay)
{
    if (!race)
        return;
    const auto found = m_EnvironmentTemplates.find(race->EventID);
    if (found == m_EnvironmentTemplates.end())
        return;
    for (const TimeOfDay& entry : kTimesOfDay)
    {
        if (timeOfDay != entry.textID)
            continue;
        // Works on a copy so that the template keeps its placeholder for later switches. With
        // "UI_DUSK", "coast_{0}.prefabs.sb" becomes "coast_dusk.prefabs.sb".
        zo::String filename = found->second;
        zo::_internal::Replace(zo::FormatOptions::Default, filename, 0, zo::String(entry.word));
        race->SetEnvironmentVariantFilename(filename);
        return;
    }
    // An empty variant name would stop the event from loading: the event keeps its variant.
    if (logWarning.enabled)
        logWarning.stream << "gamedata: no time of day \"" << zo::StringToStdString(timeOfDay) << "\" for quick race "
                          << zo::StringToStdString(race->EventID) << "; its environment is left as it was\n";
}

} // namespace gamedata
} // namespace velmor
