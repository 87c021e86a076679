#pragma once
// What the program's tests share to run the program as a shell would and read what it wrote.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A new folder of its own under the system's temporary folder, named from the prefix; empty
// when it cannot be made.
inline std::filesystem::path MakeTemporaryFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// What a run of the program gave: its exit code and what it wrote to its outputs.
struct Outcome
{
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the program (VELMOR_PROGRAM) with the arguments, each quoted for the shell, its
// documents and its outputs in the folder. With a bound, a run still going after that many
// seconds is ended (exit code 124).
inline Outcome RunProgram(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                          const std::string& environment = {}, int boundSeconds = 0)
{
    std::string command = environment + " KORV_DOCUMENTS_DIR=" + Quote(folder.string()) + " ";
    if (boundSeconds > 0)
        command += "timeout -k 30 " + std::to_string(boundSeconds) + " ";
    command += Quote(VELMOR_PROGRAM);
    for (const std::string& argument : arguments)
        command += ' ' + Quote(argument);
    const std::filesystem::path out = folder / "stdout.txt";
    const std::filesystem::path err = folder / "stderr.txt";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    Outcome outcome;
    const int status = std::system(command.c_str());
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = Read(out);
    outcome.err = Read(err);
    return outcome;
}

// The results file's car objects, each the object's text.
inline std::vector<std::string> CarObjects(const std::string& results)
{
    std::vector<std::string> cars;
    const size_t list = results.find("\"cars\":[");
    for (size_t at = results.find('{', list); list != std::string::npos && at != std::string::npos;
         at = results.find('{', at + 1))
        cars.push_back(results.substr(at, results.find('}', at) - at + 1));
    return cars;
}

// The number after the key's first appearance in the JSON text; -1e9 when it is not there.
inline double NumberAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find("\"" + key + "\":");
    return at == std::string::npos ? -1e9 : std::atof(text.c_str() + at + key.size() + 3);
}

} // namespace programtest
