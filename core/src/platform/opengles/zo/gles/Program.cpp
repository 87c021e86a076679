#include "zo/gles/Program.h"

#include "zo/gles/GLES.h"
#include "zo/gles/InfoLog.h"

#include <GLES2/gl2.h>

namespace zo::gles {

bool Program::Link(const Shader& vertexShader, const Shader& pixelShader, const BeforeLink& beforeLink)
{
    m_Name = 0;
    m_InfoLog.clear();
    if (vertexShader.GetName() == 0 || pixelShader.GetName() == 0)
    {
        m_InfoLog = "a shader did not compile";
        return false;
    }
    m_Name = CreateProgram();
    if (m_Name == 0)
    {
        m_InfoLog = "no program object";
        return false;
    }
    AttachShader(m_Name, vertexShader.GetName());
    AttachShader(m_Name, pixelShader.GetName());
    if (beforeLink)
        beforeLink(m_Name);
    LinkProgram(m_Name);
    // The linked program keeps its code; the shader objects are of no further use to it, and
    // detached they go as soon as their Shader values are dropped.
    DetachShader(m_Name, vertexShader.GetName());
    DetachShader(m_Name, pixelShader.GetName());
    GLint linked = 0;
    GetProgramiv(m_Name, GL_LINK_STATUS, &linked);
    if (linked != 0)
    {
        ValidateProgram(m_Name);
        return true;
    }
    m_InfoLog = ReadInfoLog(m_Name, &GetProgramiv, &GetProgramInfoLog);
    DeleteProgram(m_Name);
    m_Name = 0;
    return false;
}

} // namespace zo::gles
