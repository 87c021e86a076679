#include "velmor/save/SaveGame.h"

#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "zo/VFS.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Database.h"

namespace velmor {
namespace save {

namespace {

// Written only under the save game's lock.
zo::log::LogBuffer s_Info(u"save/info", &zo::log::info, true, false);
zo::log::LogBuffer s_Error(u"save/error", &zo::log::error, true, false);

// Set-aside names tried before the last one is reused.
constexpr int kMaxSetAsideNames = 100;

std::string Text(const zo::String& path)
{
    return zo::StringToStdString(path);
}

bool IsFile(const zo::String& path)
{
    zo::VFS* vfs = zo::VFS::GetVFS();
    zo::IFileSystem::FileInfo info{};
    return vfs != nullptr && vfs->GetFileInfo(path, info) && !info.isDirectory;
}

} // namespace

const zo::String SaveGame::s_FilepathBin = u"/var/velmor_save.sb";
const zo::String SaveGame::s_OldFilepathBin = u"/old_var/velmor_save.sb";

// ---- Access -------------------------------------------------------------------------------

SaveGame::Access::Access(const SaveGame& saveGame) : m_SaveGame(saveGame)
{
    m_SaveGame.m_Lock.Lock();
}

SaveGame::Access::~Access()
{
    m_SaveGame.m_Lock.Unlock();
}

zo::serialization::Database& SaveGame::Access::GetDatabase() const
{
    return *m_SaveGame.m_Database;
}

zo::serialization::Object SaveGame::Access::GetRoot() const
{
    return m_SaveGame.m_Database->GetRoot();
}

// ---- SaveGame -----------------------------------------------------------------------------

SaveGame::SaveGame() : m_Database(std::make_shared<zo::serialization::Database>())
{
    zo::ThreadLockGuard hold(m_Lock);
    const bool present = IsFile(s_FilepathBin);
    if (present && Load(s_FilepathBin))
        return;
    // The file at "/var" is the player's progress even when it does not load: it must not be
    // overwritten by the first save of a fresh or legacy database.
    if (present)
        SetAside(s_FilepathBin);
    if (IsFile(s_OldFilepathBin) && Load(s_OldFilepathBin))
    {
        if (s_Info.enabled)
            s_Info.stream << "save: progress read from the legacy file " << Text(s_OldFilepathBin)
                          << "; it is stored at " << Text(s_FilepathBin) << " from the first save on\n";
        return;
    }
    if (s_Info.enabled)
        s_Info.stream << "save: no save file that loads; starting afresh\n";
}

SaveGame::~SaveGame() = default;

bool SaveGame::Load(const zo::String& path)
{
    zo::serialization::Database loaded(path, true);
    if (!loaded.IsValid())
        return false;
    // The file's image stays behind: the copy holds only what the root reaches, in a database
    // of its own that grows as the owners write.
    auto fresh = std::make_shared<zo::serialization::Database>();
    fresh->GetRoot().Clone(loaded.GetRoot());
    zo::ThreadLockGuard hold(m_Lock);
    m_Database = fresh;
    return true;
}

bool SaveGame::SetAside(const zo::String& path)
{
    zo::VFS* vfs = zo::VFS::GetVFS();
    if (vfs == nullptr)
        return false;
    zo::String target;
    for (int n = 1; n <= kMaxSetAsideNames; ++n)
    {
        target = path + kSetAsideEnding;
        if (n > 1)
            target += u"-" + zo::StringFromCString(std::to_string(n).c_str());
        zo::IFileSystem::FileInfo info{};
        if (!vfs->GetFileInfo(target, info))
            break;
    }
    if (!vfs->Rename(path, target))
    {
        if (s_Error.enabled)
            s_Error.stream << "save: " << Text(path) << " does not load and cannot be set aside\n";
        return false;
    }
    if (s_Error.enabled)
        s_Error.stream << "save: " << Text(path) << " does not load (damaged or cut short); kept as " << Text(target)
                       << "\n";
    return true;
}

bool SaveGame::Write(const zo::String& path)
{
    m_Database->Compact();
    if (!m_Database->Save(path))
    {
        if (s_Error.enabled)
            s_Error.stream << "save: writing " << Text(path) << " failed; the changes are kept for the next save\n";
        return false;
    }
    if (std::shared_ptr<gamedata::Options> options = m_Options.lock())
        options->OnSaved();
    return true;
}

bool SaveGame::Save(const zo::String& path)
{
    zo::ThreadLockGuard hold(m_Lock);
    if (m_SavingDisabled)
        return false;
    return Write(path);
}

bool SaveGame::SaveIfOptionsChanged(const zo::String& path)
{
    zo::ThreadLockGuard hold(m_Lock);
    std::shared_ptr<gamedata::Options> options = m_Options.lock();
    if (m_SavingDisabled || !options || !options->AreAnyValuesUnsaved())
        return false;
    return Write(path);
}

void SaveGame::Reset(bool resetProgress, bool resetOptions)
{
    zo::ThreadLockGuard hold(m_Lock);
    if (resetProgress)
    {
        if (std::shared_ptr<gamedata::ProgressionManager> progression = m_Progression.lock())
            progression->ResetProgression();
        if (m_ResetAchievements)
            m_ResetAchievements();
    }
    if (resetOptions)
    {
        if (std::shared_ptr<gamedata::Options> options = m_Options.lock())
            options->ResetToDefault();
    }
    if (!m_SavingDisabled)
        Write(s_FilepathBin);
}

std::shared_ptr<zo::serialization::Database> SaveGame::GetDatabase() const
{
    zo::ThreadLockGuard hold(m_Lock);
    return m_Database;
}

void SaveGame::DisableSaving()
{
    zo::ThreadLockGuard hold(m_Lock);
    m_SavingDisabled = true;
}

bool SaveGame::IsSavingDisabled() const
{
    zo::ThreadLockGuard hold(m_Lock);
    return m_SavingDisabled;
}

void SaveGame::SetOptions(const std::shared_ptr<gamedata::Options>& options)
{
    zo::ThreadLockGuard hold(m_Lock);
    m_Options = options;
}

void SaveGame::SetProgression(const std::shared_ptr<gamedata::ProgressionManager>& progression)
{
    zo::ThreadLockGuard hold(m_Lock);
    m_Progression = progression;
}

void SaveGame::SetAchievementsReset(std::function<void()> reset)
{
    zo::ThreadLockGuard hold(m_Lock);
    m_ResetAchievements = std::move(reset);
}

} // namespace save
} // namespace velmor
