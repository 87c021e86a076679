#pragma once
// A fresh folder that stands in for the application's resource folder, removed at the end of
// the scope.

#include <KorvMIO/StorageDirectory.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Korv {
namespace Plarn {
namespace ShellTest {

class ResourceFolder
{
public:
    ResourceFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvmcore-shell-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
        IO::StorageDirectory::SetResourceDirectory(mPath.c_str());
    }

    ~ResourceFolder()
    {
        IO::StorageDirectory::SetResourceDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(mPath + "/" + name, std::ios::binary) << text;
    }

    const std::string& GetPath() const { return mPath; }

private:
    std::string mPath;
};

} // namespace ShellTest
} // namespace Plarn
} // namespace Korv
