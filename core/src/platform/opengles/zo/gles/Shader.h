#pragma once
// One OpenGL ES 2.0 shader compiled from source text: a value made on the stack by the code
// that links programs and dropped once the program is linked. It owns its source text and its
// GL shader object; GL keeps an object that is still attached to a program until the program
// lets it go, so dropping the value after linking leaves nothing behind.
// Thread: the one that owns the GL context.

#include "zo/KorvSTL.h"

namespace zo::gles {

class Shader
{
public:
    using Source = korvstl::basic_string<char>;

    static constexpr unsigned int kVertexShader = 0x8B31;   // GL_VERTEX_SHADER
    static constexpr unsigned int kFragmentShader = 0x8B30; // GL_FRAGMENT_SHADER

    // Compiles at once; callers read the name (0 when the text did not compile).
    Shader(unsigned int type, const Source& source);
    ~Shader();
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // True when GL compiled the text; the name is kept. On failure the GL object is deleted,
    // the name becomes 0 and the compiler's log is kept for the caller to report.
    bool Compile(unsigned int type, const Source& source);

    const Source& GetSource() const { return m_Source; }
    unsigned int GetName() const { return m_Name; }
    unsigned int GetType() const { return m_Type; }
    // The compiler's log of the last failed compile; empty after a success.
    const Source& GetInfoLog() const { return m_InfoLog; }

private:
    void DeleteName();

    Source m_Source;
    unsigned int m_Name = 0;
    unsigned int m_Type = 0;
    Source m_InfoLog;
};

} // namespace zo::gles
