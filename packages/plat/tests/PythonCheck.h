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

// Python text that defines unarchive(data) -> (archive, resolve): the keyed archive's whole
// property list, and a function that turns a reference into its object (maps, lists and null
// as Python's; other classes by their name).
inline const char* const kPythonUnarchive =
    "import plistlib,sys\n"
    "def unarchive(data):\n"
    "  a=plistlib.loads(data); o=a['$objects']\n"
    "  def r(x):\n"
    "    if not isinstance(x,plistlib.UID): return x\n"
    "    v=o[x.data]\n"
    "    if not isinstance(v,dict): return v\n"
    "    c=o[v['$class'].data]['$classname']\n"
    "    if c.endswith('Dictionary'): return {r(k):r(w) for k,w in zip(v['NS.keys'],v['NS.objects'])}\n"
    "    if c.endswith('Array'): return [r(w) for w in v['NS.objects']]\n"
    "    if c=='NSNull': return None\n"
    "    return c\n"
    "  return a,r\n";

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
