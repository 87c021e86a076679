#pragma once
// Everything the game remembers between runs (progression, achievements, pop-up tips shown,
// quick-race choices and the player options) lives in one file, "/var/velmor_save.sb": one
// object database whose root object holds every owner's fields. The save game loads it once,
// hands the database to the owners, who read and write their own root fields at once, and
// writes the whole database back whenever a caller asks. It knows none of the fields itself.
//
// A file that exists at "/var" but does not load is set aside under another name before the
// legacy file ("/old_var/velmor_save.sb") or a fresh database takes its place, so that no later
// save can overwrite it. A save writes a complete new file and then replaces the old one, so a
// save cut short (a crash, the process killed) leaves the previous file whole.
//
// A write that fails (the folder not writable, a full disk) says so, with the file's path on
// disk and the reason, and leaves the file behind the game's data: every later save writes the
// whole data again, the save game's end tries once more, and the run's end asks
// LastWriteFailed whether the progress since the last good write is lost.
//
// Threads: made on the start-up thread. Afterwards the main thread saves (screens, race end,
// focus loss) while loader threads read and write root fields through the progression (the
// car paint refresh, the career raced last, event records made by reads). One lock guards
// the database and all that the owners keep of it: every owner holds an Access while it
// touches the database, and saving holds it for the whole write.

#include "velmor/gamedata/GamedataForward.h"
#include "zo/String.h"
#include "zo/ThreadLock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace zo {
namespace serialization {
class Database;
class Object;
} // namespace serialization
} // namespace zo

namespace velmor {
namespace save {

class SaveGame
{
public:
    // The save file; every write goes here.
    static const zo::String s_FilepathBin;
    // The same file in the legacy documents folder, read only when the first cannot be loaded.
    static const zo::String s_OldFilepathBin;
    // A save file that does not load is renamed to its name followed by this (then "-2",
    // "-3", ... while those are taken). At most kMaxSetAsideCopies are kept: with all taken,
    // the oldest (the lowest number) is dropped and the others move down one.
    static constexpr const char16_t* kSetAsideEnding = u".damaged";
    static constexpr int kMaxSetAsideCopies = 20;
    // A save never comes near this; a larger file is set aside without being read.
    static constexpr int kMaxSaveBytes = 64 * 1024 * 1024;

    // The database under the save game's lock, held from construction to destruction. Owners
    // take the root anew for each access and keep no handle past it.
    class Access
    {
    public:
        explicit Access(const SaveGame& saveGame);
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

        zo::serialization::Database& GetDatabase() const;
        zo::serialization::Object GetRoot() const;

    private:
        const SaveGame& m_SaveGame;
    };

    // Loads the save file: "/var", else the legacy file, else a new empty database. A
    // temporary file a killed save left beside it is removed first; whatever stands in the
    // save's place and does not load (a damaged, cut, huge file, a folder, a FIFO) is named
    // in the log and set aside.
    SaveGame();
    virtual ~SaveGame();

    SaveGame(const SaveGame&) = delete;
    SaveGame& operator=(const SaveGame&) = delete;

    // Replaces the database by a copy of the file's root; false, the database unchanged, when
    // the file cannot be opened or is not a valid object database.
    bool Load(const zo::String& path);
    // Writes the whole database; true when the file was written. The options count as saved
    // only after a good write (a failed one keeps their changes for the next save).
    bool Save(const zo::String& path);
    // Save, only while an option has an unsaved change.
    bool SaveIfOptionsChanged(const zo::String& path);
    // Save without waiting for the disk: the database is written to memory here, under the
    // lock, and the save game's writer thread puts it in the file (which waits for the disk
    // to hold it). Writes reach the file in the order they were asked for, plain saves
    // included: an older copy never replaces a newer one. The options are not marked saved
    // (so a conditional save still writes them). False when saving is disabled.
    bool SaveInBackground(const zo::String& path);
    // Waits until every background save asked for so far has been written or has failed.
    void WaitForBackgroundSaves();
    // Resets the progression and achievements (first flag) and the options (second flag),
    // then saves "/var/velmor_save.sb" whatever the flags.
    void Reset(bool resetProgress, bool resetOptions);

    // The database; use it only under an Access.
    std::shared_ptr<zo::serialization::Database> GetDatabase() const;

    // For the rest of the run no call writes the file (a low-memory condition); resets still
    // change the data in memory.
    void DisableSaving();

    // What Save and Reset reach, set by the start-up once each exists; the save game does not
    // own them. The achievements' reset erases and initialises them again.
    void SetOptions(const std::shared_ptr<gamedata::Options>& options);
    void SetProgression(const std::shared_ptr<gamedata::ProgressionManager>& progression);
    void SetAchievementsReset(std::function<void()> reset);

    // The lock every Access holds; recursive, so an owner's operation may call another's.
    zo::ThreadLock& GetLock() const { return m_Lock; }

    // Whether the newest write of the process's save games (plain or in the background)
    // failed, so that the file is behind what the game had: why, for the run's last lines.
    // Process-wide, kept past the save game's end for the program's exit; any thread.
    static bool LastWriteFailed(std::string& why);

private:
    struct Writer;

    bool Write(const zo::String& path);
    // Records the outcome of the newest write for LastWriteFailed (error: errno of a failure,
    // or 0); true when it put the file back in step after a failed one.
    static bool RecordWrite(const zo::String& path, bool written, int error);
    // Renames a save file that exists but does not load (why: what is wrong with it); false
    // when it cannot.
    bool SetAside(const zo::String& path, const std::string& why);

    // A write of this save game failed and none has got through since: its end writes once
    // more. Set by whichever write is the newest (under the writer's file lock, or the lock).
    std::atomic<bool> m_Behind{false};
    mutable zo::ThreadLock m_Lock; // guards everything below and the database's content
    std::shared_ptr<zo::serialization::Database> m_Database; // never empty
    bool m_SavingDisabled = false;
    std::weak_ptr<gamedata::Options> m_Options;
    std::weak_ptr<gamedata::ProgressionManager> m_Progression;
    std::function<void()> m_ResetAchievements;
    // The background writer and the order of writes; made with the first background save,
    // ended (after its last write) by the destructor.
    std::unique_ptr<Writer> m_Writer;
};

} // namespace save
} // namespace velmor
