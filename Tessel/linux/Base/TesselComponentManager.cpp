#include "TesselComponentManager.h"

#include "TesselLog.h"

namespace {

std::mutex s_classesLock; // guards s_classes
std::map<std::string, TesselComponentManager::Factory>& classes()
{
    static auto* table = new std::map<std::string, TesselComponentManager::Factory>();
    return *table;
}

} // namespace

void TesselComponentManager::addClass(const std::string& className, Factory factory)
{
    std::lock_guard<std::mutex> guard(s_classesLock);
    classes()[className] = std::move(factory);
}

void TesselComponentManager::registerComponentClass(const std::string& className, const std::string& componentId)
{
    TesselLog& log = TesselLog::shared();
    if (componentId.empty())
    {
        log.writeBy(TesselLogLevel::kFatal, this, "Cannot register component without valid componentId");
        return;
    }
    Factory factory;
    {
        std::lock_guard<std::mutex> guard(s_classesLock);
        auto found = classes().find(className);
        if (found != classes().end())
            factory = found->second;
    }
    if (!factory)
    {
        log.writeBy(TesselLogLevel::kFatal, this, "Cannot find class with name %s", className.c_str());
        return;
    }
    registerComponent(factory(), componentId);
}

void TesselComponentManager::registerComponent(const std::shared_ptr<TesselComponent>& component,
                                               const std::string& componentId)
{
    TesselLog& log = TesselLog::shared();
    if (componentId.empty())
    {
        log.writeBy(TesselLogLevel::kFatal, this, "Cannot register component without valid componentId");
        return;
    }
    if (!component)
    {
        log.writeBy(TesselLogLevel::kFatal, this, "Try to register invalid component with id: %s", componentId.c_str());
        return;
    }
    std::shared_ptr<TesselComponent> old;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_components.find(componentId);
        if (found != m_components.end())
            old = found->second;
        else
            m_componentIds.push_back(componentId);
        m_components[componentId] = component;
    }
    if (old)
        log.writeBy(TesselLogLevel::kInfo, this, "Register module(overwrite): %s", componentId.c_str());
    else
        log.writeBy(TesselLogLevel::kInfo, this, "Register module: %s", componentId.c_str());

    // The stages the new component missed, and the end of the one it replaces.
    const int stage = m_stage;
    if (stage == kStageNone)
        return;
    if (old)
    {
        if (stage == kStageSuspended)
            old->resume();
        if (stage >= kStageRestored)
            old->cleanup();
        old->teardown();
    }
    component->setup();
    if (stage >= kStageRestored)
        component->restore();
    if (stage == kStageSuspended)
        component->suspend();
}

std::shared_ptr<TesselComponent> TesselComponentManager::getComponent(const std::string& componentId) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_components.find(componentId);
    return found == m_components.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TesselComponent>> TesselComponentManager::getComponentList(const std::string& prefix) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::shared_ptr<TesselComponent>> list;
    for (const std::string& id : m_componentIds)
    {
        if (id.compare(0, prefix.size(), prefix) == 0)
            list.push_back(m_components.at(id));
    }
    return list;
}

std::vector<std::string> TesselComponentManager::componentIds() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_componentIds;
}

void TesselComponentManager::run(void (TesselComponent::*operation)(), bool reverse)
{
    // A component may register others while its stage runs: the walk covers the ids listed
    // when it began, each looked up as it comes.
    const std::vector<std::string> ids = componentIds();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const std::string& id = reverse ? ids[ids.size() - 1 - i] : ids[i];
        if (std::shared_ptr<TesselComponent> component = getComponent(id))
            ((*component).*operation)();
    }
}

void TesselComponentManager::setup()
{
    m_stage = kStageSetUp;
    run(&TesselComponent::setup, false);
}

void TesselComponentManager::restore()
{
    m_stage = kStageRestored;
    run(&TesselComponent::restore, false);
}

void TesselComponentManager::resume()
{
    m_stage = kStageRestored;
    run(&TesselComponent::resume, false);
}

void TesselComponentManager::suspend()
{
    m_stage = kStageSuspended;
    run(&TesselComponent::suspend, true);
}

void TesselComponentManager::cleanup()
{
    m_stage = kStageSetUp;
    run(&TesselComponent::cleanup, true);
}

void TesselComponentManager::teardown()
{
    m_stage = kStageNone;
    run(&TesselComponent::teardown, true);
}
