/*
 * Turns calls into tasks that run the wrapped tracker on the shared worker queue, so its changes
 * happen one at a time and in the order queued. setup acquires the queue and teardown gives it
 * back; in between, a call either returns at once or, with the wait flag, blocks until the worker
 * has done its task. cleanup belongs before teardown, because it needs the queue to drain.
 */
#include "TesselTrackingThreadProxy.h"

#include <plat/Bundle.h>

#include <chrono>
#include <thread>

TesselTrackingThreadProxy::TesselTrackingThreadProxy(std::shared_ptr<TesselTrackingImplBase> impl) : m_impl(std::move(impl)) {}

// Releases only if teardown has not done so: teardown clears the pointer, which keeps one release
// to one acquire.
TesselTrackingThreadProxy::~TesselTrackingThreadProxy()
{
    if (m_threadManager)
        TesselTrackingThreadManager::releaseInstance();
}

void TesselTrackingThreadProxy::queue(std::function<void(TesselTrackingImplBase&)> work, bool wait)
{
    if (!m_threadManager)
        return;
    // The task holds its own reference, so the tracker outlives a proxy destroyed before the task
    // runs.
    std::shared_ptr<TesselTrackingImplBase> impl = m_impl;
    m_threadManager->runInWorkerThread(wait, [impl, work = std::move(work)] { work(*impl); });
}

void TesselTrackingThreadProxy::runAndWait(const std::function<void(TesselTrackingImplBase&)>& work)
{
    queue(work, true);
}

void TesselTrackingThreadProxy::setup()
{
    // A repeated setup keeps the manager it has, so the shared count rises once.
    if (!m_threadManager)
        m_threadManager = TesselTrackingThreadManager::acquireInstance();
    queue([](TesselTrackingImplBase& impl) { impl.setup(); });
}

void TesselTrackingThreadProxy::restore()
{
    queue([](TesselTrackingImplBase& impl) { impl.restore(); });
}

void TesselTrackingThreadProxy::suspend()
{
    // Waits, so the session end's upload is handed to the network while the SDK is still
    // active: nothing keeps this process alive in the background.
    queue([](TesselTrackingImplBase& impl) { impl.suspend(); }, true);
}

void TesselTrackingThreadProxy::resume()
{
    queue([](TesselTrackingImplBase& impl) { impl.resume(); });
}

void TesselTrackingThreadProxy::cleanup()
{
    const plat::Value setting = plat::Bundle::infoValue(kQuitWaitSetting);
    const double limit = setting.isNumber() ? setting.asDouble() : kDefaultQuitWait;
    // Fixed before the queue drains, so draining uses up part of the limit: of 2 s, a drain of 0.5
    // s leaves 1.5 s for the polling below. A limit of 0 skips the polling.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    // Queued work (the session end's upload start) runs first, then the upload may finish.
    queue([](TesselTrackingImplBase&) {}, true);
    while (m_impl->isRequestInProgress() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    queue([](TesselTrackingImplBase& impl) { impl.cleanup(); }, true);
}

void TesselTrackingThreadProxy::teardown()
{
    queue([](TesselTrackingImplBase& impl) { impl.teardown(); }, true);
    if (m_threadManager)
    {
        // Dropping the own reference first lets the last release destroy the manager and join its
        // worker right here.
        m_threadManager.reset();
        TesselTrackingThreadManager::releaseInstance();
    }
}

void TesselTrackingThreadProxy::logEvent(const std::string& type, const plat::Value& parameters)
{
    // Captured by value, since the caller's references may be gone when the worker gets to the
    // task.
    queue([type, parameters](TesselTrackingImplBase& impl) { impl.logEvent(type, parameters); });
}

void TesselTrackingThreadProxy::setEnable(bool on)
{
    // Waits because enable() reads the tracker directly, past the queue; a read after this call
    // then follows the change.
    queue([on](TesselTrackingImplBase& impl) { impl.setEnable(on); }, true);
}

void TesselTrackingThreadProxy::setPostEnable(bool on)
{
    queue([on](TesselTrackingImplBase& impl) { impl.setPostEnable(on); }, true);
}

void TesselTrackingThreadProxy::addCustomSessionValue(const plat::Value& value, const std::string& key)
{
    queue([value, key](TesselTrackingImplBase& impl) { impl.addCustomSessionValue(value, key); });
}

void TesselTrackingThreadProxy::removeCustomSessionValue(const std::string& key)
{
    queue([key](TesselTrackingImplBase& impl) { impl.removeCustomSessionValue(key); });
}

void TesselTrackingThreadProxy::setTrackingAttribute(const std::string& value, const std::string& key)
{
    queue([value, key](TesselTrackingImplBase& impl) { impl.setTrackingAttribute(value, key); });
}
