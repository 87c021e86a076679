#pragma once
// Where the game's read-only resources and its writable documents live. Every path returned
// is absolute and ends with '/'.

#include <string>
#include <string_view>

namespace plat {

class Paths {
public:
    // Environment variable that overrides the resource folder.
    static constexpr const char* kResourceDirVariable = "KORV_RESOURCE_DIR";
    // Name of the documents folder inside the application's data folder.
    static constexpr const char* kDocumentsFolder = "Documents";

    // The configured folder when not empty, else $KORV_RESOURCE_DIR, else the sample data of
    // the build. A relative folder is taken from the working directory.
    static std::string resourceDirectory(std::string_view configured = {});
    // <data>/<appName>/Documents/, with <data> = $XDG_DATA_HOME or $HOME/.local/share; the
    // folders that do not exist are created with mode 0700. False when no data folder is
    // known, the application name is empty or holds '/', or a folder cannot be made.
    static bool documentsDirectory(std::string_view appName, std::string& path);

    // Creates every missing folder of the path with the mode; true when it is a folder after.
    static bool makeDirectories(const std::string& path, unsigned mode);
};

} // namespace plat
