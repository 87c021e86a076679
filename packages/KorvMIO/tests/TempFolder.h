#pragma once
// A fresh folder below the system's temporary folder, removed with everything in it at the
// end of the scope, and small helpers to put files into it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Korv {
namespace IO {
namespace Testing {

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvmio-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }

    // Writes the bytes to a file below the folder and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = mPath + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(mPath + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string mPath;
};

// Bytes that differ from position to position, so that misplaced chunks show.
inline std::string Pattern(size_t size)
{
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

} // namespace Testing
} // namespace IO
} // namespace Korv
