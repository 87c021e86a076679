#pragma once
// Whether a space-separated list of names (GL's and EGL's extension strings) holds one name
// whole: "GL_EXT_foo" is not found in "GL_EXT_foo_bar".

#include <cstring>

namespace plat {

inline bool listsName(const char* list, const char* name) {
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

} // namespace plat
