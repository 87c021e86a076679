#pragma once
// What the program's tests share to run the program as a shell would and read what it wrote.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace programtest {

// The text as one shell word.
inline std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file's whole content; empty when it cannot be read.
inline std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace programtest
