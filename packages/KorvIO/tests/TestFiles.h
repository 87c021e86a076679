#pragma once
// A scratch folder per test and whole-file helpers.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace KorvIOTest {

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvio-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            mPath = made;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        // A test may have left a folder read-only.
        for (auto& entry : std::filesystem::recursive_directory_iterator(mPath, ec))
            if (entry.is_directory(ec))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(mPath, ec);
    }
    std::string Path(const std::string& name) const { return (mPath / name).string(); }
    const std::filesystem::path& Root() const { return mPath; }

private:
    std::filesystem::path mPath;
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace KorvIOTest
