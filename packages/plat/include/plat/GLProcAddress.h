#pragma once
// Extension entry points of the OpenGL ES library. Linux's libraries export only the core
// functions; extensions (framebuffer objects, blend equations, ...) come from EGL by name.

namespace plat {

// The address of the GL function of that name, or null when the library has none. Valid only
// for the API of a context that exists (or existed) in this process.
void* getGLProcAddress(const char* name);

} // namespace plat
