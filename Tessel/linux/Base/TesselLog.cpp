/*
 * Turns printf-style calls into log lines and carries them to standard error, an optional file and
 * a callback. The write methods test the threshold before they format and meet in writeContent,
 * which keeps lines in a cache until connectToCore has read the settings and flushed it; after
 * that it hands them to writeLine at once. configure sets threshold, length limit, file and guard
 * from one resource, and the guard's timer re-arms itself through armGuard. Where both recursive
 * locks are needed, m_callbackLock is taken before m_lock; the other order could deadlock.
 */
#include "TesselLog.h"

#include "TesselBaseCore.h"
#include "TesselClock.h"
#include "TesselUtility.h"

#include <KorvMIO/StorageDirectory.h>
#include <plat/Bundle.h>

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

struct LevelName
{
    int64_t level;
    const char* configuration;
    const char* inLines;
};

// The null for "silent" makes nameInLines fall through to the numeric form, while the word still
// works as a configured threshold.
const LevelName kLevels[] = {
    {TesselLogLevel::kAll, "all", "TSL_ALL"},       {TesselLogLevel::kVerbose, "verbose", "TSL_VERBOSE"},
    {TesselLogLevel::kDebug, "debug", "TSL_DEBUG"}, {TesselLogLevel::kInfo, "info", "TSL_INFO"},
    {TesselLogLevel::kWarn, "warn", "TSL_WARN"},    {TesselLogLevel::kError, "error", "TSL_ERROR"},
    {TesselLogLevel::kFatal, "fatal", "TSL_FATAL"}, {TesselLogLevel::kSilent, "silent", nullptr},
};

std::string format(const char* text, va_list arguments)
{
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and the second pass below still has the
    // original.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, text, copy);
    va_end(copy);
    // Covers both an empty result and a formatting error, which vsnprintf reports as a negative
    // length.
    if (length <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), text, arguments);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string className(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its answer with malloc, hence free; after a failure the pointer is
    // null, which free accepts.
    std::free(demangled);
    return name;
}

// The console of this platform: standard error, one write a line.
void console(const std::string& line)
{
    const std::string withEnd = line + "\n";
    std::fwrite(withEnd.data(), 1, withEnd.size(), stderr);
}

void consoleLine(const char* text, ...) __attribute__((format(printf, 1, 2)));
void consoleLine(const char* text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    console(format(text, arguments));
    va_end(arguments);
}

// Cuts the UTF-8 text after so many characters (code points); answers how many were cut.
size_t cutCharacters(std::string& text, uint64_t limit)
{
    uint64_t count = 0;
    size_t cutAt = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so a cut never
        // splits one. With limit 3, "héllo" is cut at byte 4, leaves "hél" and answers 2.
        if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80)
            continue;
        if (count == limit)
            cutAt = i;
        ++count;
    }
    if (cutAt == std::string::npos)
        return 0;
    text.resize(cutAt);
    return static_cast<size_t>(count - limit);
}

} // namespace

std::string TesselLogLevel::nameInLines(int64_t level)
{
    for (const LevelName& name : kLevels)
    {
        if (name.level == level && name.inLines)
            return name.inLines;
    }
    return "TSL(" + std::to_string(level) + ")";
}

bool TesselLogLevel::fromConfigurationName(const std::string& text, int64_t& level)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // On an unknown word the level is left untouched; configure relies on this to keep its
    // default.
    for (const LevelName& name : kLevels)
    {
        if (lower == name.configuration)
        {
            level = name.level;
            return true;
        }
    }
    return false;
}

std::shared_ptr<TesselLog> TesselLog::getComponent()
{
    // Never destroyed: SDK objects may still write while the process exits.
    static auto* log = new std::shared_ptr<TesselLog>(std::make_shared<TesselLogImpl>());
    return *log;
}

void TesselLog::write(int64_t level, const char* text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    writeTitleV(level, std::string(), text, arguments);
    va_end(arguments);
}

void TesselLog::writeTitle(int64_t level, const std::string& title, const char* text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    writeTitleV(level, title, text, arguments);
    va_end(arguments);
}

void TesselLog::writeTitleV(int64_t level, const std::string& title, const char* text, va_list arguments)
{
    if (level < thresholdLevel() || !text || !*text)
        return;
    writeContent(level, title, format(text, arguments));
}

void TesselLog::writeSource(int64_t level, TesselLogSourceInfo source, const char* text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    writeSourceV(level, source, text, arguments);
    va_end(arguments);
}

void TesselLog::writeSourceV(int64_t level, TesselLogSourceInfo source, const char* text, va_list arguments)
{
    if (level < thresholdLevel())
        return;
    std::string title;
    // The threshold, not the line's own level, decides whether a class name is worked out. An
    // untitled source's error line reads "TSL_ERROR> text" at threshold 500, but
    // "TSL_ERROR>ClassName> text" at 100.
    if (source.titled)
        title = source.titled->getLogSourceTitle();
    else if (source.type && thresholdLevel() <= TesselLogLevel::kVerbose)
        title = className(*source.type);
    writeTitleV(level, title, text, arguments);
}

void TesselLog::traceSource(int64_t level, TesselLogSourceInfo source, TesselSourceLocation where)
{
    writeSource(level, source, "%s [Line %d] called...", where.function_name(), static_cast<int>(where.line()));
}

TesselLogImpl::TesselLogImpl() = default;

TesselLogImpl::~TesselLogImpl()
{
    closeFile();
}

int64_t TesselLogImpl::thresholdLevel() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_level;
}

void TesselLogImpl::setThresholdLevel(int64_t level)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_level = level;
}

std::string TesselLogImpl::getLogFilePath() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_filePath;
}

void TesselLogImpl::setLogCallback(Callback callback)
{
    std::lock_guard<std::recursive_mutex> calling(m_callbackLock);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_callback = std::move(callback);
}

void TesselLogImpl::writeContent(int64_t level, const std::string& title, const std::string& content)
{
    Callback callback;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Tested again under the lock: this method can be called directly, and the threshold may
        // have risen since the caller looked.
        if (level < m_level)
            return;
        const std::string message = title.empty() ? " " + content : title + "> " + content;
        if (!m_connected)
        {
            // The oldest line makes room for the newest. After 1003 early lines the first 3 are
            // gone and flushCache reports 3 dropped.
            if (m_cache.size() >= kMaxCachedLines)
            {
                m_cache.pop_front();
                ++m_cacheDropped;
            }
            m_cache.push_back({level, message});
            return;
        }
        writeLine(level, message);
    }
    // Taken only after m_lock is released, in the same order as in setLogCallback. The callback is
    // read once this lock is held, so a replaced one cannot start late.
    std::lock_guard<std::recursive_mutex> calling(m_callbackLock);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // A copy is called, so a callback that replaces itself does not destroy the function that
        // is running.
        callback = m_callback;
    }
    if (callback)
        callback(level, title, content);
}

void TesselLogImpl::writeLine(int64_t level, const std::string& message)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::string line = TesselLogLevel::nameInLines(level) + ">" + message;
    // The limit counts the level name and title too, but not the suffix or the file's time stamp.
    // With limit 1000, a line of 1040 characters keeps 1000 and gains "... and 40 chars more".
    // Zero means no limit.
    if (m_messageLengthLimit != 0)
    {
        if (const size_t cut = cutCharacters(line, m_messageLengthLimit))
            line += "... and " + std::to_string(cut) + " chars more";
    }
    console(line);
    if (m_logFile)
    {
        const std::string stamped = TesselUtility::formatDate(m_formatter, TesselClock::now(), false) + " " + line + "\n";
        std::fwrite(stamped.data(), 1, stamped.size(), m_logFile);
        // Flushing empties the stdio buffer and the sync that follows asks the system to store the
        // data, so the last lines before a crash are not left in memory. Each line pays for this
        // while the lock is held.
        std::fflush(m_logFile);
        ::fsync(::fileno(m_logFile));
    }
}

void TesselLogImpl::connectToCore(const std::shared_ptr<TesselBaseCore>& core)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_core = core;
    }
    // The order matters: defaultLevel asks the core stored above for its configuration, and the
    // kept lines must find the length limit and the file already set when they are flushed.
    configure();
    flushCache();
}

void TesselLogImpl::flushCache()
{
    // Held to the end, so no other thread's line can slip between the kept ones or be cached after
    // the cache was emptied.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Every kept line passed the creation threshold 0: all of them are written, each with
    // its own level and without the callback.
    if (m_cacheDropped != 0)
        writeLine(TesselLogLevel::kWarn, " " + std::to_string(m_cacheDropped) +
                                                " earlier lines were dropped while the log waited for the core");
    for (const TesselLogRecord& record : m_cache)
        writeLine(record.level, record.message);
    std::deque<TesselLogRecord>().swap(m_cache);
    m_cacheDropped = 0;
    m_connected = true;
}

void TesselLogImpl::disconnectFromCore()
{
    // m_connected stays true, so later lines are still written at once instead of being cached
    // again.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_core.reset();
}

int64_t TesselLogImpl::defaultLevel() const
{
    // A core that is gone or was never connected counts as unknown and gives the error threshold.
    std::shared_ptr<TesselBaseCore> core = m_core.lock();
    const int configuration = core ? core->configuration() : TesselBaseCore::kConfigurationUnknown;
    return configuration == TesselBaseCore::kConfigurationInt || configuration == TesselBaseCore::kConfigurationStage
               ? TesselLogLevel::kVerbose
               : TesselLogLevel::kError;
}

void TesselLogImpl::configure()
{
    const plat::Value settings = plat::Bundle::resource(kResourceName);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int64_t before = m_level;
    // Without a settings dictionary only the threshold changes; length limit, file and guard stay
    // as they were.
    if (!settings.isDictionary())
    {
        m_level = defaultLevel();
        if (m_level != before)
            consoleLine("TSL LOG> Default log level(%d) without log configuration file", static_cast<int>(m_level));
        return;
    }

    const plat::Value& level = settings["Level"];
    int64_t threshold = defaultLevel();
    // A number is taken as it stands, so 250 lets info (300) through and holds back debug (200). A
    // missing or unknown level keeps the default.
    if (level.isNumber())
        threshold = level.asInt64();
    else if (level.isString())
        TesselLogLevel::fromConfigurationName(level.asString(), threshold);
    m_level = threshold;
    if (m_level != before)
        consoleLine("TSL LOG> Log level(%d)", static_cast<int>(m_level));

    // Lines are cut only when the threshold is above verbose; at verbose or below they are written
    // whole. A configured limit of 0 also turns cutting off, and a negative one gives the default.
    if (m_level > TesselLogLevel::kVerbose)
    {
        const plat::Value& limit = settings["MessageLengthLimit"];
        if (limit.isNumber() && limit.asInt64() >= 0)
        {
            m_messageLengthLimit = limit.asUInt64();
        }
        else
        {
            m_messageLengthLimit = kDefaultMessageLengthLimit;
            consoleLine("TSL LOG> Default message size limit %d without MessageLengthLimit configuration",
                        static_cast<int>(kDefaultMessageLengthLimit));
        }
    }
    else
    {
        m_messageLengthLimit = 0;
    }

    const plat::Value& file = settings["File"];
    if (!file.isString() || file.asString().empty())
    {
        // The threshold is still 0 on the first run, so the notice appears then, or when a file
        // used until now is given up. Clearing the interval keeps resume from starting a guard.
        if (before == 0 || !m_filePath.empty())
        {
            stopGuard();
            closeFile();
            m_filePath.clear();
            m_interval = 0.0;
            console("TSL LOG: Disable log to file since no filename provided");
        }
        return;
    }
    Korv::IO::Path::PathString8 documents;
    Korv::IO::StorageDirectory::GetDocumentsDirectory(documents);
    const std::string path = documents + file.asString();
    // With an unchanged path the open file is kept, and a repeated configure goes on appending to
    // it.
    if (path != m_filePath)
    {
        closeFile();
        m_filePath = path;
        // The log may hold what the player would not share: only the user may read it.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        m_logFile = descriptor >= 0 ? ::fdopen(descriptor, "a") : nullptr;
        if (!m_logFile)
        {
            // If fdopen fails, the descriptor still belongs to this method; after success fclose
            // closes it together with the stream.
            if (descriptor >= 0)
                ::close(descriptor);
            consoleLine("TSL LOG> Cannot create a log file at path %s", path.c_str());
            m_interval = 0.0;
            return;
        }
        consoleLine("TSL LOG> Log file path: %s", path.c_str());
    }
    const plat::Value& dateFormat = settings["DateFormat"];
    m_formatter = dateFormat.isString() && !dateFormat.asString().empty() ? dateFormat.asString() : kDefaultDateFormat;
    const plat::Value& interval = settings["FileCheckInterval"];
    m_interval = interval.isNumber() && interval.asInt64() > 0 ? static_cast<double>(interval.asInt64())
                                                               : kDefaultFileCheckInterval;
    const plat::Value& size = settings["MaxFileSize"];
    m_sizeLimit = size.isNumber() && size.asInt64() >= 1 ? size.asInt64() : kDefaultMaxFileSize;
    startGuard();
}

void TesselLogImpl::closeFile()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_logFile)
        std::fclose(m_logFile);
    m_logFile = nullptr;
}

// The limit is in KiB: with 1024, a file of exactly 1048576 bytes stays and one byte more empties
// it. The whole content goes, not just the oldest lines. Without an open file nothing happens.
void TesselLogImpl::checkFileSize()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    struct stat info;
    if (!m_logFile || ::fstat(::fileno(m_logFile), &info) != 0)
        return;
    // Lines are only ever appended, so the file's size is where writing goes on.
    if (info.st_size > m_sizeLimit * 1024)
    {
        // Appending writes continue from the new end, the start.
        if (::ftruncate(::fileno(m_logFile), 0) == 0)
            std::fseek(m_logFile, 0, SEEK_SET);
    }
}

void TesselLogImpl::startGuard()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Ends a guard that is already running, so two chains of timers never check side by side. The
    // check that follows spares an oversized file from waiting a full interval.
    stopGuard();
    checkFileSize();
    const uint64_t generation = ++m_guardGeneration;
    // weak_from_this needs the log to be owned by a shared_ptr, as getComponent makes it;
    // otherwise the guard would not be armed.
    armGuard(weak_from_this(), generation, m_interval);
}

// A repeating timer: each run arms the next while its generation is the current one.
void TesselLogImpl::armGuard(const std::weak_ptr<TesselLogImpl>& weak, uint64_t generation, double interval)
{
    std::shared_ptr<TesselLogImpl> log = weak.lock();
    if (!log)
        return;
    // Callers hold m_lock, which protects m_guardTimer. Without a main run loop the timer is null
    // and only the check in startGuard takes place. The work holds a weak pointer, so a waiting
    // timer does not keep the log alive.
    log->m_guardTimer = TesselMainRunLoop::schedule(interval, [weak, generation, interval] {
        std::shared_ptr<TesselLogImpl> self = weak.lock();
        if (!self)
            return;
        std::lock_guard<std::recursive_mutex> guard(self->m_lock);
        // Cancelling cannot stop a run that has passed the timer's test and waits for the lock.
        // Stop and start each raise the generation: a run armed at 4 finds 6 after a restart and
        // ends without arming another.
        if (self->m_guardGeneration != generation)
            return;
        self->checkFileSize();
        armGuard(weak, generation, interval);
    });
}

void TesselLogImpl::stopGuard()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ++m_guardGeneration;
    if (m_guardTimer)
        m_guardTimer->cancel();
    m_guardTimer.reset();
}

void TesselLogImpl::setup()
{
    // Reads the settings again, which replaces a threshold set through setThresholdLevel.
    configure();
}

void TesselLogImpl::suspend()
{
    // The interval is kept, so resume can start the guard again; lines are still written
    // meanwhile.
    stopGuard();
}

void TesselLogImpl::resume()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Above zero only while a log file is configured.
    if (m_interval > 0.0)
        startGuard();
}

void TesselLogImpl::teardown()
{
    // The file stays open, so lines written after teardown still reach it.
    stopGuard();
}
