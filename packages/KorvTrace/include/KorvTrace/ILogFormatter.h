#pragma once
// Log records and the formatters that turn them into lines of text.

#include <KorvTrace/IUnknown32.h>

namespace Korv {
namespace Trace {

class TraceHelper;

// One record being formatted: the text and the helper that issued it (group, level, location).
class LogRecord
{
public:
    LogRecord(const TraceHelper& helper, const char* text) : mHelper(helper), mpText(text) {}
    virtual ~LogRecord() = default;

    // May be null.
    virtual const char* GetText() const { return mpText; }
    const TraceHelper& GetHelper() const { return mHelper; }

private:
    const TraceHelper& mHelper;
    const char* mpText;
};

class ILogFormatter : public IUnknown32
{
public:
    static constexpr InterfaceId kIID = 0x6E9F4237;

    // The formatted text, in the formatter's own buffer until its next call.
    virtual const char* FormatRecord(const LogRecord& record) = 0;
    virtual void SetName(const char* name) = 0;
    virtual const char* GetName() = 0;
    // A new formatter of the same name, with no reference taken yet; null without memory.
    virtual ILogFormatter* Clone() = 0;
};

} // namespace Trace
} // namespace Korv
