/*
 * Components given the same list record the order of their stages relative to each other, and the
 * shared pointer keeps the list readable after they are gone.
 */
#pragma once
// A component that writes each stage it is given into a shared list as "<name> <stage>".

#include "TesselComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace tesseltest {

class RecordingComponent : public TesselComponent
{
public:
    RecordingComponent(std::string id, std::string name, std::shared_ptr<std::vector<std::string>> calls)
        : m_id(std::move(id)), m_name(std::move(name)), m_calls(std::move(calls))
    {
    }

    std::string getComponentId() const override { return m_id; }
    void setup() override { record("setup"); }
    void restore() override { record("restore"); }
    void suspend() override { record("suspend"); }
    void resume() override { record("resume"); }
    void cleanup() override { record("cleanup"); }
    void teardown() override { record("teardown"); }

private:
    // A component named "a" adds "a setup" on setup. The list must not be null, and no lock is
    // taken, so stages must not arrive concurrently.
    void record(const char* stage) { m_calls->push_back(m_name + " " + stage); }

    std::string m_id;
    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_calls;
};

} // namespace tesseltest
