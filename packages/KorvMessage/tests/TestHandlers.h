#pragma once
// Handlers and records for the bus tests: each handler writes its name into a shared call
// log; counted handlers and records track their reference counts and their destruction.

#include <KorvMessage/IHandler.h>
#include <KorvMessage/IMessageRC.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace Korv::Messaging::Testing {

struct Call {
    std::string mName;
    uint32_t mId;
    void* mpData;
};

using CallLog = std::vector<Call>;

inline std::vector<std::string> Names(const CallLog& log) {
    std::vector<std::string> names;
    for (const Call& call : log)
        names.push_back(call.mName);
    return names;
}

// Logs every call, then runs its action (if any) from inside HandleMessage.
class LogHandler : public IHandler {
public:
    LogHandler(std::string name, CallLog* log) : mName(std::move(name)), mpLog(log) {}

    bool HandleMessage(uint32_t id, void* data) override {
        mpLog->push_back({mName, id, data});
        if (mAction)
            mAction(id, data);
        return mResult;
    }

    std::string mName;
    CallLog* mpLog;
    std::function<void(uint32_t, void*)> mAction;
    bool mResult = true;
};

// A counted handler that lives on the heap and deletes itself at its last release; the
// test reads its state through the shared record, which outlives it.
class CountedHandler : public IHandlerRC {
public:
    struct State {
        std::atomic<int32_t> mRefCount{0};
        std::atomic<int32_t> mAddRefs{0};
        std::atomic<int32_t> mReleases{0};
        std::atomic<int32_t> mCalls{0};
        std::atomic<bool> mDestroyed{false};
        std::atomic<bool> mCalledWhileDestroyed{false};
    };

    // Created with count 0; whoever takes the first reference owns it.
    CountedHandler(State* state, CallLog* log = nullptr, std::string name = {})
        : mpState(state), mpLog(log), mName(std::move(name)) {}
    ~CountedHandler() override { mpState->mDestroyed = true; }

    bool HandleMessage(uint32_t id, void* data) override {
        if (mpState->mDestroyed || mpState->mRefCount <= 0)
            mpState->mCalledWhileDestroyed = true;
        ++mpState->mCalls;
        if (mpLog)
            mpLog->push_back({mName, id, data});
        if (mAction)
            mAction(id, data);
        return true;
    }
    int32_t AddRef() override {
        ++mpState->mAddRefs;
        return ++mpState->mRefCount;
    }
    int32_t Release() override {
        ++mpState->mReleases;
        const int32_t count = --mpState->mRefCount;
        if (count == 0)
            delete this;
        return count;
    }

    std::function<void(uint32_t, void*)> mAction;

private:
    State* mpState;
    CallLog* mpLog;
    std::string mName;
};

// A counted record on the heap that deletes itself at its last release.
class CountedRecord : public IMessageRC {
public:
    struct State {
        std::atomic<int32_t> mRefCount{0};
        std::atomic<int32_t> mReleases{0};
        std::atomic<int32_t> mDispatches{0};
        std::atomic<bool> mDestroyed{false};
    };

    explicit CountedRecord(State* state, uint32_t value = 0) : mpState(state), mValue(value) {}
    ~CountedRecord() override { mpState->mDestroyed = true; }

    int32_t AddRef() override { return ++mpState->mRefCount; }
    int32_t Release() override {
        ++mpState->mReleases;
        const int32_t count = --mpState->mRefCount;
        if (count == 0)
            delete this;
        return count;
    }

    State* GetState() const { return mpState; }
    uint32_t GetValue() const { return mValue; }

private:
    State* mpState;
    uint32_t mValue;
};

}  // namespace Korv::Messaging::Testing
