#pragma once
// Runs a Python 3 script (the text given) with arguments and answers what it printed, so
// tests can check formats against another implementation of them. Skips the test when there
// is no python3.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace plattest {

inline bool HavePython() { return std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0; }

inline bool RunPython(const std::string& script, const std::string& arguments, std::string& output) {
    char path[] = "/tmp/plat-python-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    std::ofstream(path) << script;
    const std::string command = "PYTHONIOENCODING=utf-8 python3 " + std::string(path) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    output.clear();
    if (pipe) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
    }
    const int status = pipe ? pclose(pipe) : -1;
    unlink(path);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return status == 0;
}

} // namespace plattest
