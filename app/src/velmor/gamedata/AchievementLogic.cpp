/*
 * Ties achievement kinds to the save game, the debug menu and the career points; what is measured
 * is left to overrides, and the defaults here do nothing or return 0. Initialize finds or makes
 * the record that the load helpers read, correcting values out of range. PayLevels adds the
 * rewards of newly reached levels, and WriteSaved stores the committed state. Reads and writes of
 * saved fields take the save game's lock and first check that the record still lies in the save's
 * present database.
 */
#include "velmor/gamedata/AchievementLogic.h"

#include "general/DebugMenuItemNames.h"
#include "velmor/gamedata/Achievements.h"
#include "velmor/gamedata/Log.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/save/SaveGame.h"
#include "zo/debug/DebugMenu.h"
#include "zo/log/Log.h"
#include "zo/serialization/Database.h"

#include <algorithm>
#include <limits>

namespace velmor {
namespace gamedata {

using zo::serialization::Object;

namespace {

// 2^31: the first float that no int32_t holds.
constexpr float kIntLimit = 2147483648.0f;

// The object stored under key in parent, made and stored when it is missing (or is no
// object).
Object FindOrCreateObject(const save::SaveGame::Access& save, Object parent, const zo::String& key)
{
    Object child = parent.Get<Object>(key);
    if (!child.IsValid())
    {
        child = save.GetDatabase().CreateObject();
        parent.Set<Object>(key, child);
    }
    return child;
}

} // namespace

AchievementLogic::AchievementLogic(Achievements* owner, CareerType career, AchievementID::AchievementID id,
                                   const char16_t* key)
    : m_Career(career), m_Key(key), m_ID(id), m_Owner(owner)
{
    // The action captures this, so the destructor must remove it by the same path. The path
    // depends only on the career and the key, which stay fixed for the object's life.
    zo::debug::DebugMenu::Add(GetDebugMenuPath(), [this] { GrantLevel(); });
}

AchievementLogic::~AchievementLogic()
{
    zo::debug::DebugMenu::Remove(GetDebugMenuPath());
}

zo::String AchievementLogic::GetDebugMenuPath() const
{
    const zo::String career = zo::String(GetCareerKey(m_Career)) + u"/";
    return general::CombineDebugMenuItemNames(general::CombineDebugMenuItemNames(kDebugMenuRoot, career), m_Key);
}

const char16_t* AchievementLogic::GetCareerKey(CareerType career)
{
    // A career other than the racer's reads as "Cop". The text is also a save key, so changing it
    // would leave stored progress unfound.
    return career == kCareerRacer ? u"Racer" : u"Cop";
}

void AchievementLogic::StartEvent(const zo::componentsold::component_ptr<car::RaceView>&,
                                  const std::shared_ptr<car::RaycastDriver>&)
{
}

void AchievementLogic::Initialize(Object achievementsRecord)
{
    save::SaveGame::Access save(GetSaveGame());
    const Object career = FindOrCreateObject(save, achievementsRecord, GetCareerKey(m_Career));
    m_SavedRecord = FindOrCreateObject(save, career, m_Key);
}

void AchievementLogic::UpdateEvent(const zo::Timestep&)
{
}

void AchievementLogic::UpdateProgression()
{
}

bool AchievementLogic::OnEvent(const zo::Event&)
{
    return false;
}

int32_t AchievementLogic::GetLevel() const
{
    return 0;
}

int32_t AchievementLogic::GetMaxLevel() const
{
    return 0;
}

int32_t AchievementLogic::GetRequirements(int32_t) const
{
    return 0;
}

void AchievementLogic::SetSuccessCount(float)
{
}

void AchievementLogic::GrantLevel()
{
    // With level 2 reached and requirements 100, 250 and 500, the amount is set to 500, what level
    // 3 needs. At the top level nothing is set.
    const int32_t level = GetLevel();
    if (level < GetMaxLevel())
        SetSuccessCount(float(GetRequirements(level + 1)));
}

save::SaveGame& AchievementLogic::GetSaveGame() const
{
    return m_Owner->GetProgression().GetSaveGame();
}

void AchievementLogic::PayLevels(const int32_t* rewards, int32_t from, int32_t to)
{
    // Going from level 1 to 3 with rewards 1000, 2500 and 5000 adds 2500 and 5000. A level that
    // stays or falls takes no points back.
    if (to <= from)
        return;
    ProgressionManager& progression = m_Owner->GetProgression();
    for (int32_t level = from + 1; level <= to; ++level)
        progression.SetCareerPoints(progression.GetCareerPoints(m_Career) + uint32_t(rewards[level - 1]), m_Career);
    // One report covers all the levels paid above. It asks GetLevel for the level to name, so a
    // kind must raise its level before it pays.
    m_Owner->AchievementReached(*this);
}

template <class T>
T AchievementLogic::ReadSaved(const zo::String& field, const T& fallback) const
{
    save::SaveGame::Access save(GetSaveGame());
    // A record of a database the save no longer holds is as good as none.
    if (!m_SavedRecord.IsValid() || m_SavedRecord.GetDatabase() != &save.GetDatabase())
        return fallback;
    return m_SavedRecord.Get<T>(field, fallback);
}

template <class T>
void AchievementLogic::WriteSaved(const zo::String& field, const T& value)
{
    save::SaveGame::Access save(GetSaveGame());
    if (!m_SavedRecord.IsValid() || m_SavedRecord.GetDatabase() != &save.GetDatabase())
    {
        // The path is built again from the root, since the old handle may belong to a database
        // that has been replaced.
        const Object achievements = FindOrCreateObject(save, save.GetRoot(), Achievements::DATABASE_ACHIEVEMENTS);
        const Object career = FindOrCreateObject(save, achievements, GetCareerKey(m_Career));
        m_SavedRecord = FindOrCreateObject(save, career, m_Key);
    }
    m_SavedRecord.Set<T>(field, value);
}

// The template bodies are in this source file, so kinds compiled elsewhere can link only to the
// types instantiated here.
template void AchievementLogic::WriteSaved<int32_t>(const zo::String&, const int32_t&);
template void AchievementLogic::WriteSaved<float>(const zo::String&, const float&);
template void AchievementLogic::WriteSaved<double>(const zo::String&, const double&);

int32_t AchievementLogic::LoadLevel(const zo::String& field, int32_t maximum) const
{
    const int32_t read = ReadSaved<int32_t>(field, 0);
    // With a maximum of 5, a saved 7 loads as 5 and a saved -2 as 0.
    const int32_t level = std::clamp(read, 0, maximum);
    if (level != read)
        ReportCorrectedValue(field, read, level);
    return level;
}

int32_t AchievementLogic::LoadCount(const zo::String& field) const
{
    const float read = ReadSaved<float>(field, 0.0f);
    const int32_t count = TruncateCount(read);
    // The negated test also catches not-a-number, which fails every ordered comparison. A saved
    // 12.7 loads as 12 without a warning, a saved -3 as 0 with one.
    if (!(read >= 0.0f) || read >= kIntLimit)
        ReportCorrectedValue(field, read, count);
    return count;
}

template <class T>
T AchievementLogic::LoadValue(const zo::String& field) const
{
    const T read = ReadSaved<T>(field, T(0));
    if (read >= T(0))
        return read;
    ReportCorrectedValue(field, double(read), 0.0);
    return T(0);
}

template int32_t AchievementLogic::LoadValue<int32_t>(const zo::String&) const;
template float AchievementLogic::LoadValue<float>(const zo::String&) const;
template double AchievementLogic::LoadValue<double>(const zo::String&) const;

int32_t AchievementLogic::TruncateCount(float count)
{
    // Not-a-number fails the first test and counts as nothing.
    if (!(count > 0.0f))
        return 0;
    // Converting 2^31 or more to int32_t is undefined, so the cap comes before the cast. The int
    // maximum itself, 2147483647, has no exact float to compare with.
    if (count >= kIntLimit)
        return std::numeric_limits<int32_t>::max();
    return int32_t(count);
}

void AchievementLogic::ReportCorrectedValue(const zo::String& field, double read, double used) const
{
    // The channel is written under the save game's lock, like the rest of the game data's.
    save::SaveGame::Access save(GetSaveGame());
    if (logWarning.enabled)
        logWarning.stream << "achievements: the saved " << zo::StringToStdString(GetCareerKey(m_Career)) << "/"
                          << zo::StringToStdString(m_Key) << " \"" << zo::StringToStdString(field) << "\" " << read
                          << " is out of range; read as " << used << "\n";
}

} // namespace gamedata
} // namespace velmor
