#pragma once
// The services log: the one channel every class of the services SDK writes through. A line
// passes when its level is at least the threshold; it is written as
// "<level name>><title>> <text>" (or "<level name>> <text>" without a title), cut to the
// length limit, to standard error and, when configured, with a time stamp to a log file
// whose size a guard keeps in check. Its settings come from the bundle's resource "TesselLog"
// (keys "Level", "MessageLengthLimit", "File", "DateFormat", "FileCheckInterval",
// "MaxFileSize").
//
// The log exists before the services core: created on first use with threshold 0, it keeps
// every line until the core connects it, then writes them all and from then on writes at
// once.
//
// Threads: any thread writes; file writes and the guard's truncation hold the log's lock.
// The guard runs on the main thread.

#include "TesselComponent.h"
#include "TesselMainRunLoop.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif
#include <string>
#include <type_traits>
#include <typeinfo>
#include <deque>
#include <vector>

class TesselBaseCore;

// Where a trace line was called from. Older compilers' libraries lack std::source_location
// (the fuzzing build's clang); their built-ins give the same two facts.
#if defined(__cpp_lib_source_location)
using TesselSourceLocation = std::source_location;
#else
struct TesselSourceLocation
{
    static constexpr TesselSourceLocation current(const char* function = __builtin_FUNCTION(), unsigned line = __builtin_LINE()) noexcept
    {
        TesselSourceLocation where;
        where.m_function = function;
        where.m_line = line;
        return where;
    }
    constexpr const char* function_name() const noexcept { return m_function; }
    constexpr unsigned line() const noexcept { return m_line; }
    const char* m_function = "";
    unsigned m_line = 0;
};
#endif

struct TesselLogLevel
{
    static constexpr int64_t kAll = 0;
    static constexpr int64_t kVerbose = 100;
    static constexpr int64_t kDebug = 200;
    static constexpr int64_t kInfo = 300;
    static constexpr int64_t kWarn = 400;
    static constexpr int64_t kError = 500;
    static constexpr int64_t kFatal = 600;
    static constexpr int64_t kSilent = 700;

    // "TSL_ALL" ... "TSL_FATAL"; "TSL(<n>)" for every other value, 700 included.
    static std::string nameInLines(int64_t level);
    // The configuration names "all" ... "silent", compared without regard to case; false for
    // others.
    static bool fromConfigurationName(const std::string& name, int64_t& level);
};

// Who writes a line: its own title when it is a log source, else its class, which titles the
// line only at the verbose threshold or below.
struct TesselLogSourceInfo
{
    const TesselLogSource* titled = nullptr;
    const std::type_info* type = nullptr;

    template <class T>
    static TesselLogSourceInfo of(const T* object)
    {
        TesselLogSourceInfo info;
        if (!object)
            return info;
        if constexpr (std::is_polymorphic_v<T>)
        {
            info.titled = dynamic_cast<const TesselLogSource*>(object);
            info.type = &typeid(*object);
        }
        else
        {
            info.type = &typeid(T);
        }
        return info;
    }
};

struct TesselLogRecord
{
    int64_t level = 0;
    std::string message; // already formatted with its title
};

class TesselLog : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.log";
    static constexpr const char* kResourceName = "TesselLog";
    using Callback = std::function<void(int64_t level, const std::string& title, const std::string& content)>;

    // The process's log, created on first use.
    static std::shared_ptr<TesselLog> getComponent();
    static TesselLog& shared() { return *getComponent(); }

    std::string getComponentId() const override { return kComponentId; }

    // A line without a title, with a title, or titled by its source. Formats are printf
    // formats; lines below the threshold cost no formatting.
    void write(int64_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void writeTitle(int64_t level, const std::string& title, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void writeSource(int64_t level, TesselLogSourceInfo source, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    template <class T>
    void writeBy(int64_t level, const T* source, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // The common path of every line.
    virtual void writeContent(int64_t level, const std::string& title, const std::string& content) = 0;

    // The call trace "<function> [Line <n>] called..." that SDK operations begin with.
    template <class T>
    void trace(int64_t level, const T* source, TesselSourceLocation where = TesselSourceLocation::current())
    {
        if (level >= thresholdLevel())
            traceSource(level, TesselLogSourceInfo::of(source), where);
    }
    void traceSource(int64_t level, TesselLogSourceInfo source, TesselSourceLocation where = TesselSourceLocation::current());

    virtual int64_t thresholdLevel() const = 0;
    virtual void setThresholdLevel(int64_t level) = 0;
    virtual std::string getLogFilePath() const = 0;
    // Once this returns, the callback replaced is not called any more, from any thread.
    virtual void setLogCallback(Callback callback) = 0;

    // Called by the core while it is created and destroyed.
    virtual void connectToCore(const std::shared_ptr<TesselBaseCore>& core) = 0;
    virtual void disconnectFromCore() = 0;

protected:
    void writeSourceV(int64_t level, TesselLogSourceInfo source, const char* format, va_list arguments);
    void writeTitleV(int64_t level, const std::string& title, const char* format, va_list arguments);
};

template <class T>
void TesselLog::writeBy(int64_t level, const T* source, const char* format, ...)
{
    if (level < thresholdLevel())
        return;
    va_list arguments;
    va_start(arguments, format);
    writeSourceV(level, TesselLogSourceInfo::of(source), format, arguments);
    va_end(arguments);
}

class TesselLogImpl : public TesselLog, public std::enable_shared_from_this<TesselLogImpl>
{
public:
    static constexpr const char* kDefaultDateFormat = "[yyyy-MM-dd HH:mm:ss.SSS]";
    static constexpr uint64_t kDefaultMessageLengthLimit = 1000;
    static constexpr double kDefaultFileCheckInterval = 3600.0; // seconds
    static constexpr int64_t kDefaultMaxFileSize = 1024;        // KiB
    // Lines kept before the core connects; older ones are dropped (and counted).
    static constexpr size_t kMaxCachedLines = 1000;

    TesselLogImpl();
    ~TesselLogImpl() override;

    void writeContent(int64_t level, const std::string& title, const std::string& content) override;
    int64_t thresholdLevel() const override;
    void setThresholdLevel(int64_t level) override;
    std::string getLogFilePath() const override;
    void setLogCallback(Callback callback) override;
    void connectToCore(const std::shared_ptr<TesselBaseCore>& core) override;
    void disconnectFromCore() override;

    void setup() override;
    void suspend() override;
    void resume() override;
    void teardown() override;

    // Reads the "TesselLog" resource again (at connection and at setup).
    void configure();
    // One run of the size guard: empties the file once it is larger than the limit.
    void checkFileSize();

private:
    void writeLine(int64_t level, const std::string& message);
    void flushCache();
    void startGuard();
    void stopGuard();
    static void armGuard(const std::weak_ptr<TesselLogImpl>& weak, uint64_t generation, double interval);
    void closeFile();
    int64_t defaultLevel() const;

    mutable std::recursive_mutex m_lock; // guards every field below
    int64_t m_level = 0;
    std::string m_filePath;
    FILE* m_logFile = nullptr;
    std::string m_formatter = kDefaultDateFormat;
    std::shared_ptr<TesselMainRunLoop::Timer> m_guardTimer;
    uint64_t m_guardGeneration = 0;
    double m_interval = 0.0;
    uint64_t m_messageLengthLimit = 0;
    int64_t m_sizeLimit = kDefaultMaxFileSize;
    std::weak_ptr<TesselBaseCore> m_core;
    bool m_connected = false;
    // Lines kept until the core connects, the newest kMaxCachedLines of them: a process whose
    // core never connects must not keep every line it ever logged.
    std::deque<TesselLogRecord> m_cache;
    uint64_t m_cacheDropped = 0; // older lines dropped from the cache
    Callback m_callback;
    // Held while the callback runs, outside m_lock so that it may log; taken before m_lock
    // when the callback is replaced, which therefore waits for a call in flight.
    mutable std::recursive_mutex m_callbackLock;
};
