#pragma once

namespace plat {

// The OpenGL ES generation of a context; the value is the EGL client version.
enum class GLApi {
    ES1 = 1, // OpenGL ES 1.1, the fixed-function pipeline the renderer draws with
    ES2 = 2, // OpenGL ES 2.0 (Mesa hands out a later compatible version)
};

} // namespace plat
