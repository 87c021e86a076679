#pragma once
// Test helper: redirects file descriptor 2 into a temporary file while it lives and hands
// back what was written.

#include <cstdio>
#include <string>
#include <unistd.h>

namespace zo {
namespace test {

class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_File = std::tmpfile();
        m_Saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_File), STDERR_FILENO);
    }
    ~StderrCapture() { Restore(); }

    // Stops the capture and returns everything written meanwhile.
    std::string Finish()
    {
        Restore();
        std::string text;
        if (m_File == nullptr)
            return text;
        std::rewind(m_File);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_File)) > 0)
            text.append(buffer, n);
        std::fclose(m_File);
        m_File = nullptr;
        return text;
    }

private:
    void Restore()
    {
        if (m_Saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_Saved, STDERR_FILENO);
        ::close(m_Saved);
        m_Saved = -1;
    }

    std::FILE* m_File = nullptr;
    int m_Saved = -1;
};

} // namespace test
} // namespace zo
