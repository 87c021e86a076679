#pragma once
// Where the application's resources and the user's documents live. Every path returned is
// absolute UTF-8 and ends with "/"; a query replaces the string, never appends to it.
//
// Resources: the folder set with SetResourceDirectory, else the environment variable
// KORV_RESOURCE_DIR, else the folder "data" beside the executable.
// Documents: the folder set with SetDocumentsDirectory, else KORV_DOCUMENTS_DIR, else
// "<XDG_DATA_HOME or ~/.local/share>/<application name>/Documents"; created with mode 0700
// (the folders it needs included) when missing, and others' permissions taken from it when it
// was there with looser bits (unless it is shared by design: sticky like /tmp, not the user's,
// the root or the home folder); what the user took from the owner is left so.
// Caches: KORV_CACHES_DIR, else "<XDG_CACHE_HOME or ~/.cache>/<application name>"; made the
// same way.
//
// Threads: the queries may run on any thread; the setters belong to start-up (or tests).

#include <KorvMIO/PathString.h>

namespace Korv {
namespace IO {

// The kinds of folder GetStorageDirectory knows, numbered as the search-path kinds they
// stand for.
enum SearchPathDirectory : int
{
    kSearchPathDocumentDirectory = 9,
    kSearchPathCachesDirectory = 13,
};

class StorageDirectory
{
public:
    static constexpr const char* kResourceDirectoryVariable = "KORV_RESOURCE_DIR";
    static constexpr const char* kDocumentsDirectoryVariable = "KORV_DOCUMENTS_DIR";
    static constexpr const char* kCachesDirectoryVariable = "KORV_CACHES_DIR";
    static constexpr const char* kDefaultApplicationName = "velmor";

    // Always true.
    static bool GetAppBundledResourceDirectory(Path::PathString8& path);
    // The documents folder through GetStorageDirectory.
    static bool GetDocumentsDirectory(Path::PathString8& path);
    // The caches folder through GetStorageDirectory.
    static bool GetCachesDirectory(Path::PathString8& path);

    // An empty or null path removes the setting.
    static void SetResourceDirectory(const char* path);
    static void SetDocumentsDirectory(const char* path);
    // The folder name below the user's data folder.
    static void SetApplicationName(const char* name);
};

// The folder of that kind, followed by "/": true. False, and the string unchanged, for an
// unknown kind or a folder that neither exists nor can be made.
bool GetStorageDirectory(SearchPathDirectory directory, Path::PathString8& path);

} // namespace IO
} // namespace Korv
