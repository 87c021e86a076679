#include "velmor/save/SaveGame.h"

#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "zo/VFS.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/StringOutputStream.h"
#include "zo/serialization/Database.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace velmor {
namespace save {

namespace {

// Written only under the save game's lock.
zo::log::LogBuffer s_Info(u"save/info", &zo::log::info, true, false);
zo::log::LogBuffer s_Error(u"save/error", &zo::log::error, true, false);

std::string Text(const zo::String& path)
{
    return zo::StringToStdString(path);
}

bool Exists(const zo::String& path)
{
    zo::VFS* vfs = zo::VFS::GetVFS();
    zo::IFileSystem::FileInfo info{};
    return vfs != nullptr && vfs->GetFileInfo(path, info);
}

// Empty when something at the path may be read as a save; else what it is instead. Nothing
// at the path: "absent".
std::string Unreadable(const zo::String& path)
{
    zo::VFS* vfs = zo::VFS::GetVFS();
    zo::IFileSystem::FileInfo info{};
    if (vfs == nullptr || !vfs->GetFileInfo(path, info))
        return "absent";
    if (info.isDirectory)
        return "is a folder";
    if (info.isOther)
        return "is not a regular file (a FIFO, a device or a socket)";
    if (info.size > SaveGame::kMaxSaveBytes)
        return "is larger than a save ever is (more than " + std::to_string(SaveGame::kMaxSaveBytes) + " bytes)";
    return {};
}

// The newest write's outcome, for the run's end (SaveGame::LastWriteFailed). Written under the
// file's write (the writer's lock, or the save game's without a writer), read from any thread.
struct WriteOutcome
{
    std::mutex lock; // guards the fields below
    bool behind = false;
    std::string why;
};

WriteOutcome& Outcome()
{
    static WriteOutcome* outcome = new WriteOutcome(); // read after every save game has gone
    return *outcome;
}

zo::String Numbered(const zo::String& base, int n)
{
    return n == 1 ? base : base + u"-" + zo::StringFromCString(std::to_string(n).c_str());
}

} // namespace

// The file writes in the order they were asked for. Every write takes a ticket under the save
// game's lock; a write happens under `file` and only when its ticket is newer than the last one
// written, so a background copy taken before a plain save is dropped once that save is on disk.
// The thread keeps only the newest copy waiting: an older one would be dropped anyway.
struct SaveGame::Writer
{
    explicit Writer(std::atomic<bool>& behind) : behind(behind) {}

    std::atomic<bool>& behind; // the save game's, set by each write under `file`
    std::mutex file;     // held for each write of the file
    uint64_t issued = 0; // the last ticket handed out; under the save game's lock
    uint64_t written = 0; // the newest ticket on disk or failed; under `file`

    std::mutex queue; // guards the fields below
    std::condition_variable changed;
    bool stopping = false;
    bool busy = false;
    bool pending = false;
    uint64_t pendingTicket = 0;
    zo::String pendingPath;
    std::string pendingBytes;
    std::thread thread;

    // The bytes to the path through a new file beside it, as a plain save does.
    static bool WriteFile(const zo::String& path, const std::string& bytes)
    {
        zo::VFS* vfs = zo::VFS::GetVFS();
        const zo::String temporary = path + u".tmp";
        std::unique_ptr<zo::IOutputStream> stream = vfs != nullptr ? vfs->OpenOutputStream(temporary) : nullptr;
        if (stream == nullptr)
            return false;
        bool ok = stream->Write(bytes.data(), int(bytes.size())) == int(bytes.size());
        ok = stream->Close() && ok;
        stream.reset();
        if (ok && vfs->Rename(temporary, path))
            return true;
        vfs->Remove(temporary);
        return false;
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(queue);
        for (;;)
        {
            changed.wait(lock, [this] { return pending || stopping; });
            if (!pending)
                return; // stopping with nothing left
            const uint64_t ticket = pendingTicket;
            const zo::String path = std::move(pendingPath);
            const std::string bytes = std::move(pendingBytes);
            pending = false;
            busy = true;
            lock.unlock();
            {
                std::lock_guard<std::mutex> hold(file);
                if (ticket > written)
                {
                    errno = 0;
                    const bool ok = WriteFile(path, bytes);
                    const int error = errno;
                    if (!ok)
                        ReportFailure(path);
                    if (RecordWrite(path, ok, error))
                        ReportRecovery(path);
                    behind = !ok;
                    written = ticket;
                }
            }
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }

    static void ReportFailure(const zo::String& path);
    static void ReportRecovery(const zo::String& path);
    // Not the save game's log: the writer never takes the save game's lock, which a plain
    // save holds while it waits for the writer's file.
    static void Report(const std::string& line);
};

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
    // A save killed before its rename leaves its new file behind; it is never the save.
    const zo::String temporary = s_FilepathBin + u".tmp";
    if (zo::VFS* vfs = zo::VFS::GetVFS(); vfs != nullptr && Exists(temporary))
    {
        zo::IFileSystem::FileInfo info{};
        if (vfs->GetFileInfo(temporary, info) && !info.isDirectory && vfs->Remove(temporary) && s_Info.enabled)
            s_Info.stream << "save: removed " << Text(temporary) << ", left by a save that did not finish\n";
    }
    const std::string unreadable = Unreadable(s_FilepathBin);
    if (unreadable.empty() && Load(s_FilepathBin))
        return;
    // The file at "/var" is the player's progress even when it does not load: it must not be
    // overwritten by the first save of a fresh or legacy database.
    if (unreadable != "absent")
        SetAside(s_FilepathBin, unreadable.empty() ? "does not load (damaged or cut short)" : unreadable);
    if (const std::string legacy = Unreadable(s_OldFilepathBin); !legacy.empty() && legacy != "absent")
    {
        if (s_Error.enabled)
            s_Error.stream << "save: the legacy file " << Text(s_OldFilepathBin) << " " << legacy << "; not read\n";
    }
    else if (legacy.empty() && Load(s_OldFilepathBin))
    {
        if (s_Info.enabled)
            s_Info.stream << "save: progress read from the legacy file " << Text(s_OldFilepathBin)
                          << "; it is stored at " << Text(s_FilepathBin) << " from the first save on\n";
        return;
    }
    if (s_Info.enabled)
        s_Info.stream << "save: no save file that loads; starting afresh\n";
}

SaveGame::~SaveGame()
{
    if (m_Writer)
    {
        {
            std::lock_guard<std::mutex> lock(m_Writer->queue);
            m_Writer->stopping = true;
        }
        m_Writer->changed.notify_all();
        m_Writer->thread.join();
    }
    // The last chance: a file left behind by a failed write is written once more before the
    // game's data goes.
    zo::ThreadLockGuard hold(m_Lock);
    if (!m_SavingDisabled && m_Behind)
        Write(s_FilepathBin);
}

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

bool SaveGame::SetAside(const zo::String& path, const std::string& why)
{
    zo::VFS* vfs = zo::VFS::GetVFS();
    if (vfs == nullptr)
        return false;
    const zo::String base = path + kSetAsideEnding;
    int free = 0;
    for (int n = 1; n <= kMaxSetAsideCopies && free == 0; ++n)
    {
        if (!Exists(Numbered(base, n)))
            free = n;
    }
    if (free == 0)
    {
        // Every name is taken: the oldest copy goes and the others move down one, so a
        // damaged copy is never overwritten and the folder does not fill up.
        bool moved = vfs->Remove(base);
        for (int n = 2; moved && n <= kMaxSetAsideCopies; ++n)
            moved = vfs->Rename(Numbered(base, n), Numbered(base, n - 1));
        if (!moved)
        {
            if (s_Error.enabled)
                s_Error.stream << "save: " << Text(path) << " " << why << "; it cannot be set aside (the "
                               << kMaxSetAsideCopies << " damaged copies kept cannot make room)\n";
            return false;
        }
        if (s_Info.enabled)
            s_Info.stream << "save: dropped the oldest damaged copy " << Text(base) << " (at most " << kMaxSetAsideCopies
                          << " are kept)\n";
        free = kMaxSetAsideCopies;
    }
    const zo::String target = Numbered(base, free);
    if (!vfs->Rename(path, target))
    {
        if (s_Error.enabled)
            s_Error.stream << "save: " << Text(path) << " " << why << " and cannot be set aside\n";
        return false;
    }
    if (s_Error.enabled)
        s_Error.stream << "save: " << Text(path) << " " << why << "; kept as " << Text(target)
                       << "; the game starts without it\n";
    return true;
}

void SaveGame::Writer::Report(const std::string& line)
{
    static std::mutex writerLog;
    static zo::log::LogBuffer writerLine(u"save/writer", &zo::log::error, true, false);
    std::lock_guard<std::mutex> hold(writerLog);
    if (writerLine.enabled)
        writerLine.stream << line << "\n";
}

void SaveGame::Writer::ReportFailure(const zo::String& path)
{
    Report("save: writing " + zo::VFS::RealPath(path) +
           " in the background failed; the progress since the last good save is not on disk yet, and the next save "
           "tries again");
}

void SaveGame::Writer::ReportRecovery(const zo::String& path)
{
    Report("save: " + zo::VFS::RealPath(path) + " written in the background; the progress is on disk again");
}

bool SaveGame::RecordWrite(const zo::String& path, bool written, int error)
{
    WriteOutcome& outcome = Outcome();
    bool wasBehind = false;
    {
        std::lock_guard<std::mutex> hold(outcome.lock);
        wasBehind = outcome.behind;
        outcome.behind = !written;
        if (!written)
            outcome.why = "the last save, to " + zo::VFS::RealPath(path) + ", failed" +
                          (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : std::string());
    }
    return written && wasBehind;
}

bool SaveGame::LastWriteFailed(std::string& why)
{
    WriteOutcome& outcome = Outcome();
    std::lock_guard<std::mutex> hold(outcome.lock);
    if (outcome.behind)
        why = outcome.why;
    return outcome.behind;
}

bool SaveGame::SaveInBackground(const zo::String& path)
{
    zo::ThreadLockGuard hold(m_Lock);
    if (m_SavingDisabled)
        return false;
    if (!m_Writer)
    {
        m_Writer = std::make_unique<Writer>(m_Behind);
        m_Writer->thread = std::thread([writer = m_Writer.get()] { writer->Run(); });
    }
    m_Database->Compact();
    zo::StringOutputStream stream;
    if (!m_Database->Save(stream))
    {
        if (s_Error.enabled)
            s_Error.stream << "save: the save game could not be written to memory; nothing saved\n";
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_Writer->queue);
        m_Writer->pendingTicket = ++m_Writer->issued;
        m_Writer->pendingPath = path;
        m_Writer->pendingBytes = std::move(stream.bytes);
        m_Writer->pending = true;
    }
    m_Writer->changed.notify_all();
    return true;
}

void SaveGame::WaitForBackgroundSaves()
{
    Writer* writer = nullptr;
    {
        zo::ThreadLockGuard hold(m_Lock);
        writer = m_Writer.get();
    }
    if (!writer)
        return;
    std::unique_lock<std::mutex> lock(writer->queue);
    writer->changed.wait(lock, [writer] { return !writer->pending && !writer->busy; });
}

bool SaveGame::Write(const zo::String& path)
{
    m_Database->Compact();
    // After every background copy taken before it, and never undone by one of them.
    std::unique_lock<std::mutex> file;
    const uint64_t ticket = m_Writer ? ++m_Writer->issued : 0;
    if (m_Writer)
        file = std::unique_lock<std::mutex>(m_Writer->file);
    errno = 0;
    if (!m_Database->Save(path))
    {
        const int error = errno;
        // The changes are in memory only: lost if the run ends before a save gets through.
        if (s_Error.enabled)
            s_Error.stream << "save: writing " << zo::VFS::RealPath(path) << " failed"
                           << (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : std::string())
                           << "; the progress since the last good save is not on disk yet, and the next save tries "
                              "again\n";
        RecordWrite(path, false, error);
        m_Behind = true;
        return false;
    }
    m_Behind = false;
    if (RecordWrite(path, true, 0) && s_Info.enabled)
        s_Info.stream << "save: " << zo::VFS::RealPath(path) << " written; the progress is on disk again\n";
    if (m_Writer)
        m_Writer->written = std::max(m_Writer->written, ticket);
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
