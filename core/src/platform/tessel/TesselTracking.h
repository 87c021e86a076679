#pragma once
// The services SDK's tracking component as the game reaches it through the bridge: a switch
// and custom events (a type text and string parameters). The SDK registers its component at
// start-up; with none registered, tracking counts as off.
//
// RecordingTracking is the component of this platform until the SDK's own is in: it keeps
// every event it is given, for tests and the debug tools to read. Main thread only.

#include <map>
#include <string>
#include <vector>

namespace Korv {
namespace Tessel {
namespace Tracking {

using Parameters = std::map<std::string, std::string>;

class Tracking
{
public:
    virtual ~Tracking() = default;

    // The registered component, or null.
    static Tracking* getComponent();
    // Registers the component (null removes it); not owned.
    static void setComponent(Tracking* component);

    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void logEvent(const std::string& type, const Parameters& parameters) = 0;
};

class RecordingTracking : public Tracking
{
public:
    struct Record
    {
        std::string type;
        Parameters parameters;
    };

    bool isEnabled() const override { return m_Enabled; }
    void setEnabled(bool enabled) override { m_Enabled = enabled; }
    void logEvent(const std::string& type, const Parameters& parameters) override
    {
        m_Records.push_back({type, parameters});
    }

    const std::vector<Record>& records() const { return m_Records; }
    void clear() { m_Records.clear(); }

private:
    bool m_Enabled = true;
    std::vector<Record> m_Records;
};

} // namespace Tracking
} // namespace Tessel
} // namespace Korv
