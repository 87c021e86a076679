#pragma once
// Links a vertex and a pixel shader into an OpenGL ES 2.0 program. The program object is not
// deleted here: its name goes to whoever keeps the linked result, which deletes it.
// Thread: the one that owns the GL context.

#include "zo/gles/Shader.h"

#include <functional>

namespace zo::gles {

class Program
{
public:
    // Runs on the new program after both shaders are attached and before it links: the
    // place where attribute locations are bound.
    using BeforeLink = std::function<void(unsigned int program)>;

    Program() = default;

    // True when GL linked the program (validated once; the validation's outcome changes
    // nothing). On failure the program is deleted, the name becomes 0 and the linker's log is
    // kept. A shader that did not compile (name 0) fails the link before GL is asked.
    bool Link(const Shader& vertexShader, const Shader& pixelShader, const BeforeLink& beforeLink = {});

    unsigned int GetName() const { return m_Name; }
    const Shader::Source& GetInfoLog() const { return m_InfoLog; }

private:
    unsigned int m_Name = 0;
    Shader::Source m_InfoLog;
};

} // namespace zo::gles
