/*
 * Looks up GL functions through EGL; a null name yields null.
 */
#include <plat/GLProcAddress.h>

#include <EGL/egl.h>

namespace plat {

void* getGLProcAddress(const char* name) {
    if (!name)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

} // namespace plat
