// The project manifest reader on arbitrary bytes: every event it keeps has a safe sample path.
#include "audio/Manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    audio::ProjectDescription project;
    std::vector<std::string> problems;
    if (!audio::ParseManifest(data, size, project, problems))
        return 0;
    for (const audio::EventDescription& event : project.events)
    {
        const std::string wrapped = "/" + event.sample + "/";
        if (event.sample.front() == '/' || wrapped.find("/../") != std::string::npos ||
            event.path.compare(0, project.name.size() + 1, project.name + "/") != 0)
            __builtin_trap();
    }
    return 0;
}
