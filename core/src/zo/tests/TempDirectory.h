#pragma once
// Test helper: a fresh directory below the system's temporary folder, removed with everything
// in it when the helper goes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zo {
namespace test {

class TempDirectory
{
public:
    TempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zo_test_XXXXXX").string();
        m_Path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }

    const std::string& path() const { return m_Path; }
    std::string operator/(const std::string& relative) const { return m_Path + "/" + relative; }

    // Writes a file (and its folders) below the directory.
    void Write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path file = std::filesystem::path(m_Path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_Path;
};

} // namespace test
} // namespace zo
