#pragma once
// Helpers of the model-file tests: an in-memory file system mounted into the process's VFS
// under a mount point of its own, and a listener that collects the reader's error lines.

#include "zo/IFileSystem.h"
#include "zo/IOutputStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/String.h"
#include "zo/VFS.h"
#include "zo/log/ILogListener.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/ModelLog.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zo::m3g::test {

inline String W(const std::string& utf8)
{
    return StringFromKorvSTLString(utf8);
}

// Files kept in memory, by the path below the mount point ("/a.m3g"). Counts opens per path;
// an optional hook runs on every open (before the stream is made), on the opening thread.
class MemoryFileSystem : public IFileSystem
{
public:
    // Mounted at a new mount point ("/mem1", "/mem2", ...), which it returns.
    static std::pair<std::shared_ptr<MemoryFileSystem>, String> Mount()
    {
        static std::atomic<int> next{1};
        auto fs = std::make_shared<MemoryFileSystem>();
        String mountPoint = W("/mem" + std::to_string(next++));
        VFS::GetVFS()->Mount(fs, String(), mountPoint);
        return {fs, mountPoint};
    }

    void Put(const std::string& path, std::vector<uint8_t> bytes)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Files[path] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    }

    int Opens(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Opens[path];
    }

    std::function<void(const std::string& path)> onOpen;

    std::unique_ptr<IInputStream> OpenInputStream(const String& path) override
    {
        const std::string p = StringToStdString(path);
        std::shared_ptr<std::vector<uint8_t>> bytes;
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            ++m_Opens[p];
            auto found = m_Files.find(p);
            if (found != m_Files.end())
                bytes = found->second;
        }
        if (onOpen)
            onOpen(p);
        if (!bytes)
            return nullptr;
        return std::make_unique<Stream>(bytes);
    }
    std::unique_ptr<IOutputStream> OpenOutputStream(const String&) override { return nullptr; }
    std::unique_ptr<IOutputStream> OpenOutputStreamAppend(const String&) override { return nullptr; }
    void ForEach(const String&, const std::function<void(const String&)>&) override {}
    bool GetFileInfo(const String& path, FileInfo& info) override
    {
        info.isDirectory = path.empty() || path == u"/";
        info.size = 0;
        return info.isDirectory;
    }

private:
    // Keeps the bytes alive for as long as the stream reads them.
    class Stream : public MemoryInputStream
    {
    public:
        explicit Stream(std::shared_ptr<std::vector<uint8_t>> bytes)
            : MemoryInputStream(bytes->data(), bytes->size()), m_Bytes(std::move(bytes))
        {
        }

    private:
        std::shared_ptr<std::vector<uint8_t>> m_Bytes;
    };

    std::mutex m_Mutex;
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> m_Files;
    std::map<std::string, int> m_Opens;
};

// Collects the lines of the reader's error and warning channels while it lives.
class LogCapture : public log::ILogListener
{
public:
    LogCapture() : m_ErrorListener(error.listener), m_WarningListener(warning.listener)
    {
        error.listener = this;
        warning.listener = this;
    }
    ~LogCapture() override
    {
        error.listener = m_ErrorListener;
        warning.listener = m_WarningListener;
    }

    void OnMessage(log::LogBuffer& source, log::LogBuffer&, const char* text, int length) override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        (&source == &error ? errors : warnings).emplace_back(text, static_cast<size_t>(length));
    }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;

private:
    std::mutex m_Mutex;
    log::ILogListener* m_ErrorListener;
    log::ILogListener* m_WarningListener;
};

} // namespace zo::m3g::test
