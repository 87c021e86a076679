/*
 * Compiles shader text into a GL shader object and keeps either its name or the failure log. The
 * constructor goes through Compile, and deletion in every path goes through DeleteName, so one
 * value owns at most one object.
 */
#include "zo/gles/Shader.h"

#include "zo/gles/GLES.h"
#include "zo/gles/InfoLog.h"

#include <GLES2/gl2.h>

#include <utility>

namespace zo::gles {

Shader::Shader(unsigned int type, const Source& source)
{
    Compile(type, source);
}

Shader::~Shader()
{
    DeleteName();
}

// The source's name becomes 0, so its destructor does not delete the object moved here.
Shader::Shader(Shader&& other) noexcept
    : m_Source(std::move(other.m_Source)), m_Name(std::exchange(other.m_Name, 0u)), m_Type(other.m_Type),
      m_InfoLog(std::move(other.m_InfoLog))
{
}

Shader& Shader::operator=(Shader&& other) noexcept
{
    if (this != &other)
    {
        // Frees the object held so far before its name is overwritten.
        DeleteName();
        m_Source = std::move(other.m_Source);
        m_Name = std::exchange(other.m_Name, 0u);
        m_Type = other.m_Type;
        m_InfoLog = std::move(other.m_InfoLog);
    }
    return *this;
}

void Shader::DeleteName()
{
    if (m_Name != 0)
        DeleteShader(m_Name);
    m_Name = 0;
}

bool Shader::Compile(unsigned int type, const Source& source)
{
    DeleteName();
    m_Source = source;
    m_Type = type;
    m_InfoLog.clear();
    m_Name = CreateShader(type);
    if (m_Name == 0)
    {
        m_InfoLog = "no shader object";
        return false;
    }
    const char* text = m_Source.c_str();
    // With an explicit length GL does not depend on a terminating zero.
    const GLint length = static_cast<GLint>(m_Source.size());
    ShaderSource(m_Name, 1, &text, &length);
    CompileShader(m_Name);
    GLint compiled = 0;
    GetShaderiv(m_Name, GL_COMPILE_STATUS, &compiled);
    if (compiled != 0)
        return true;
    // The log belongs to the shader object, so it is read before the deletion.
    m_InfoLog = ReadInfoLog(m_Name, &GetShaderiv, &GetShaderInfoLog);
    DeleteName();
    return false;
}

} // namespace zo::gles
