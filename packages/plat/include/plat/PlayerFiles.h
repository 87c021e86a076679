#pragma once
// The files the player's folders hold (the save, the preferences, the services' stores), read
// and kept in a way that whatever a folder holds cannot stop the game: a folder, a FIFO, a
// device, a huge or a cut file where a file should be is reported, never read blindly (a FIFO
// would block the start, a folder throws from a stream, a huge file exhausts memory). The
// player's files are private: folders 0700, files 0600 at most. Making them so only takes
// permissions away (from others, and the execute bit of a file): what the player took away
// from the owner (a folder or file made read-only) is never given back.

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

class PlayerFiles {
public:
    static constexpr unsigned kFolderMode = 0700;
    static constexpr unsigned kFileMode = 0600;

    enum class Status {
        Read,      // the whole file is in the bytes
        Missing,   // nothing at the path
        NotAFile,  // a folder, a FIFO, a device or a socket
        TooLarge,  // larger than the reader takes
        Unreadable // could not be opened or read (the reason says why)
    };
    struct Result {
        Status status = Status::Missing;
        // For a person: "is a folder", "is 2147483648 bytes, more than the 1048576 read", ...
        std::string reason;
        bool ok() const { return status == Status::Read; }
    };

    // Reads the whole regular file at path if it is at most maxBytes long. Never blocks: a
    // FIFO or device is refused before anything is read, and the size is checked first.
    static Result read(const std::string& path, size_t maxBytes, std::string& bytes);

    // Moves whatever is at path aside as "<path><ending>", or "<path><ending>-2" and on when
    // that name is taken, so nothing the player had is overwritten. At most `keep` copies are
    // kept: when all names are taken the oldest copy (the lowest number) is dropped and the
    // others move down one, the newest taking the last name. Returns the new name, empty when
    // the move failed; `dropped` names the copy that was removed, if any.
    static std::string setAside(const std::string& path, const std::string& ending, int keep, std::string& dropped);

    // Makes the folder and its missing parents (each made 0700) and takes the others'
    // permissions from the folder itself when it already exists. False when it is not a
    // folder afterwards.
    static bool makePrivateFolder(const std::string& path);
    // Makes an existing folder or file and, in a folder, everything below it private: folders
    // at most 0700, files at most 0600, each keeping what its owner may not do. Symbolic
    // links are not followed. Nothing at the path is fine. Returns readOnly's note of each
    // entry its owner may not write, for the caller to say that it stays so.
    static std::vector<std::string> tighten(const std::string& path);
    // "PATH (0500)" when the folder or file at path is there and its owner may not write it
    // (the player took that away, and the game never gives it back); else empty.
    static std::string readOnly(const std::string& path);
};

} // namespace plat
