#pragma once
// The registry of the SDK's components by id, and the runner of their stages: setup, restore
// and resume go through the components in first-registration order, suspend, cleanup and
// teardown in reverse. A component registered late has the stages it missed replayed at once;
// one registered under a taken id replaces the old one in the old one's place.
//
// Components may also be registered by class name, from the table of classes the program
// lists at start (addClass).
//
// Threads: registrations and stages run on the main thread; lookups from any thread.

#include "TesselComponent.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TesselComponentManager : public TesselLogSource
{
public:
    using Factory = std::function<std::shared_ptr<TesselComponent>()>;

    // The last stage run.
    enum Stage : int
    {
        kStageNone = 0,      // none yet, or torn down
        kStageSetUp = 1,     // set up, also after cleanup
        kStageRestored = 2,  // restored and running, also after resume
        kStageSuspended = 3, // in the background
    };

    // The class table: a name and how to make one with its default constructor.
    static void addClass(const std::string& className, Factory factory);

    void registerComponent(const std::shared_ptr<TesselComponent>& component, const std::string& componentId);
    void registerComponentClass(const std::string& className, const std::string& componentId);

    std::shared_ptr<TesselComponent> getComponent(const std::string& componentId) const;
    // "" gives every component; any other prefix those whose id begins with it, in
    // registration order.
    std::vector<std::shared_ptr<TesselComponent>> getComponentList(const std::string& prefix) const;
    // The ids in registration (stage) order.
    std::vector<std::string> componentIds() const;

    void setup();
    void restore();
    void resume();
    void suspend();
    void cleanup();
    void teardown();
    int stage() const { return m_stage; }

    std::string getLogSourceTitle() const override { return "Component"; }

private:
    void run(void (TesselComponent::*operation)(), bool reverse);

    mutable std::mutex m_lock; // guards the map and the id list, never held while a stage runs
    std::map<std::string, std::shared_ptr<TesselComponent>> m_components;
    std::vector<std::string> m_componentIds;
    int m_stage = kStageNone;
};
