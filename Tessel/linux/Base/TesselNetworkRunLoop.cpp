/*
 * Drives curl transfers and posted tasks on one thread. Other threads queue work or ask for the
 * end under the lock and wake the poll; run then takes the tasks, lets curl work, reports finished
 * transfers and sleeps. The transfer table has no lock, so addTransfer and removeTransfer belong
 * on the loop's thread.
 */
#include "TesselNetworkRunLoop.h"

#include <curl/curl.h>

#include <chrono>

namespace {

// Process-wide curl set-up, done once before the first handle.
void initialiseCurl()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// The longest sleep without an event; curl shortens it when a transfer needs it sooner.
constexpr int kIdleWaitMs = 60 * 1000;

} // namespace

TesselNetworkRunLoop::TesselNetworkRunLoop()
{
    initialiseCurl();
    m_multi = curl_multi_init();
}

TesselNetworkRunLoop::~TesselNetworkRunLoop()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    // The easy handles are detached but not freed, and their transfers get no transferDone.
    for (const auto& [easy, transfer] : m_transfers)
        curl_multi_remove_handle(multi, static_cast<CURL*>(easy));
    if (multi)
        curl_multi_cleanup(multi);
}

bool TesselNetworkRunLoop::post(Task task)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_ended)
            return false;
        m_tasks.push_back(std::move(task));
    }
    // A wakeup sent before the poll begins still makes it return at once, so a task is not left
    // waiting for up to 60 s.
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    return true;
}

void TesselNetworkRunLoop::exit()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_exit = true;
    }
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void TesselNetworkRunLoop::run()
{
    m_thread = std::this_thread::get_id();
    auto* multi = static_cast<CURLM*>(m_multi);
    for (;;)
    {
        runTasks();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_exit)
            {
                // Set under the lock that post takes: a task is either queued before this and run
                // by the last runTasks, or refused with false.
                m_ended = true;
                break;
            }
        }
        if (!multi)
        {
            // Without curl nothing can run; wait for work or the end all the same.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        finishTransfers();
        curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
    // Work posted meanwhile still runs, so that nobody waits on it forever.
    runTasks();
}

void TesselNetworkRunLoop::runTasks()
{
    std::vector<Task> tasks;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Swapped out so that tasks run without the lock and may post more; those wait for the
        // next turn.
        tasks.swap(m_tasks);
    }
    for (Task& task : tasks)
        task();
}

void TesselNetworkRunLoop::finishTransfers()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto found = m_transfers.find(easy);
        if (found == m_transfers.end())
            continue;
        TesselNetworkTransfer* transfer = found->second;
        // Handle and result were read first because removing the handle invalidates the message.
        // Removal comes before the callback, so the transfer is no longer in the table when it
        // learns its result.
        removeTransfer(easy);
        transfer->transferDone(result);
    }
}

bool TesselNetworkRunLoop::addTransfer(TesselNetworkTransfer* transfer, void* easy)
{
    if (!m_multi || curl_multi_add_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(easy)) != CURLM_OK)
        return false;
    m_transfers[easy] = transfer;
    return true;
}

void TesselNetworkRunLoop::removeTransfer(void* easy)
{
    auto found = m_transfers.find(easy);
    if (found == m_transfers.end())
        return;
    m_transfers.erase(found);
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(easy));
}
