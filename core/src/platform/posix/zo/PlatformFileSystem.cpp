#include "zo/Platform.h"
#include "zo/PosixFileSystem.h"

namespace zo {

std::shared_ptr<IFileSystem> Platform::GetFileSystem() const
{
    // Stateless and needed until the last file closes: it lives as long as the process.
    static PosixFileSystem fileSystem;
    return std::shared_ptr<IFileSystem>(&fileSystem, [](IFileSystem*) {});
}

} // namespace zo
