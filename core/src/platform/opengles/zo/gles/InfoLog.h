#pragma once
// The info log of a shader or a program, read through the matching pair of GL queries
// (GetShaderiv and GetShaderInfoLog, or GetProgramiv and GetProgramInfoLog).

#include "zo/gles/Shader.h"

#include <GLES2/gl2.h>

namespace zo::gles {

template <typename GetLength, typename GetLog>
Shader::Source ReadInfoLog(GLuint name, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(name, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    Shader::Source text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    getLog(name, length, &written, text.data());
    text.resize(static_cast<size_t>(written > 0 ? written : 0));
    return text;
}

} // namespace zo::gles
