#pragma once
// The network thread's event loop: one libcurl multi handle that carries every transfer, and
// the work other threads post to it. The loop sleeps in curl until a transfer needs it, a
// transfer's time limit comes, or work is posted (which wakes it); it never polls.
//
// Threads: run() on the network thread, which alone touches the multi handle and the
// transfers; post() and exit() from any thread.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TesselNetworkTransfer;

class TesselNetworkRunLoop
{
public:
    using Task = std::function<void()>;

    TesselNetworkRunLoop();
    ~TesselNetworkRunLoop();
    TesselNetworkRunLoop(const TesselNetworkRunLoop&) = delete;
    TesselNetworkRunLoop& operator=(const TesselNetworkRunLoop&) = delete;

    // False when curl could not make its multi handle.
    bool valid() const { return m_multi != nullptr; }

    // Runs the work on the loop's thread at its next turn; false once the loop has ended.
    bool post(Task task);
    // Ends run() after the work posted before it.
    void exit();
    // Runs until exit(); the calling thread becomes the loop's thread.
    void run();
    bool isCurrentThread() const { return std::this_thread::get_id() == m_thread; }

    // Loop thread: a transfer's easy handle joins or leaves the multi handle. Adding fails
    // when curl refuses the handle.
    bool addTransfer(TesselNetworkTransfer* transfer, void* easy);
    void removeTransfer(void* easy);

private:
    void runTasks();
    void finishTransfers();

    void* m_multi = nullptr; // CURLM, loop thread only
    std::map<void*, TesselNetworkTransfer*> m_transfers; // easy handle to its owner, loop thread only
    std::thread::id m_thread;

    std::mutex m_lock; // guards the three below
    std::vector<Task> m_tasks;
    bool m_exit = false;
    bool m_ended = false;
};

// What the loop tells the owner of an easy handle: the transfer has ended with a curl result.
class TesselNetworkTransfer
{
public:
    virtual ~TesselNetworkTransfer() = default;
    virtual void transferDone(int curlResult) = 0;
};
