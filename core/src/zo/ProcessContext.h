#pragma once
// The process's context: the one owner of what there is one of in a process (the tuning
// record, the texts, the layout data, the screen factory, the tips, the race's services, the
// running race's views, the two-device session, the program's run). One global pointer names
// the current context; a context is created, made current and destroyed explicitly, and a
// test can make one of its own and set it current for a while.
//
// A part is known by its slot, which the part's own library declares beside its class (so a
// lower library never names a higher one): a ProcessSlot<T> with the part's name and the
// thread it may be used on. The accessors the game already calls (Tweaks::GetInstance(),
// zo::TextManager::GetInstance(), ...) read their slot in the current context.
//
// Two kinds of part:
//  - owned parts, which the context makes (Make) or is handed (Adopt) and destroys, newest
//    first: DestroyParts, or the context's destruction. The program makes every one of them
//    in its documented order (docs/ownership.md); nothing else creates or destroys them.
//  - views (Attach): a pointer to an object someone else owns for a while (the running race's
//    layer, the published two-device session); the owner attaches it when it starts and
//    detaches it before it goes. The context never frees a view.
//
// A context made with MakeOnFirstUse (the tools', benchmarks' and tests' context, which is
// current until a program installs its own) makes an owned part from its slot's maker the
// first time it is asked for it; the program's context does not: a part asked for before
// the program made it, or after DestroyParts, answers null.
//
// Threads: the current pointer is set on the main thread before any other thread starts and
// after every one has stopped; the parts' own rules are beside their slots. Making a part on
// first use holds the context's lock, so two threads asking first get one object.

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace zo {

class ProcessSlotBase
{
public:
    // name: what the part is, for logs and the docs; thread: where it may be used.
    constexpr ProcessSlotBase(const char* name, const char* thread, void* (*maker)(), void (*deleter)(void*))
        : m_Name(name), m_Thread(thread), m_Maker(maker), m_Deleter(deleter)
    {}
    ProcessSlotBase(const ProcessSlotBase&) = delete;
    ProcessSlotBase& operator=(const ProcessSlotBase&) = delete;

    const char* GetName() const { return m_Name; }
    const char* GetThread() const { return m_Thread; }
    // The slot's place in every context, given on first use.
    int GetIndex() const
    {
        const int index = m_Index.load(std::memory_order_acquire);
        return index >= 0 ? index : AssignIndex();
    }

private:
    friend class ProcessContext;
    int AssignIndex() const;

    const char* m_Name;
    const char* m_Thread;
    void* (*m_Maker)();       // null: a view, never made by the context
    void (*m_Deleter)(void*); // null: a view
    mutable std::atomic<int> m_Index{-1};
};

// The slot of an owned part of type T. A MakeOnFirstUse context and Make build T with its
// default constructor; a part without one is only ever handed over (Adopt).
template <class T>
class ProcessSlot : public ProcessSlotBase
{
public:
    constexpr ProcessSlot(const char* name, const char* thread) : ProcessSlotBase(name, thread, Maker(), &Delete) {}

private:
    static constexpr void* (*Maker())()
    {
        if constexpr (std::is_default_constructible_v<T>)
            return []() -> void* { return new T(); };
        else
            return nullptr;
    }
    static void Delete(void* part) { delete static_cast<T*>(part); }
};

// The slot of a view: an object of type T that its owner attaches while it lives.
template <class T>
class ProcessViewSlot : public ProcessSlotBase
{
public:
    constexpr ProcessViewSlot(const char* name, const char* thread) : ProcessSlotBase(name, thread, nullptr, nullptr) {}
};

class ProcessContext
{
public:
    enum Mode
    {
        kOnlyWhatIsMade, // the program's: a part nobody made is null
        kMakeOnFirstUse  // tools and tests: a part is made when first asked for
    };

    static constexpr int kMaxParts = 96;

    explicit ProcessContext(Mode mode);
    // The owned parts, newest first.
    ~ProcessContext();
    ProcessContext(const ProcessContext&) = delete;
    ProcessContext& operator=(const ProcessContext&) = delete;

    // The current context: the one set, else the tools' and tests' context (MakeOnFirstUse,
    // made when first asked for and kept to the process's end).
    static ProcessContext& GetCurrent()
    {
        ProcessContext* current = s_Current;
        return current ? *current : GetDefault();
    }
    // Makes context current (null: the tools' and tests' context again); the one before.
    static ProcessContext* SetCurrent(ProcessContext* context);
    // The current context's view in the slot, and attaching one there: the one-line accessors
    // of the views' classes.
    template <class T>
    static T* View(const ProcessViewSlot<T>& slot)
    {
        return GetCurrent().Find(slot);
    }
    template <class T>
    static void SetView(const ProcessViewSlot<T>& slot, T* view)
    {
        GetCurrent().Attach(slot, view);
    }

    // The part in its slot; made first in a MakeOnFirstUse context; null otherwise when absent.
    template <class T>
    T* Get(const ProcessSlot<T>& slot)
    {
        void* part = m_Parts[slot.GetIndex()].part;
        return static_cast<T*>(part ? part : MakeOnFirstUse(slot));
    }
    // The part, never made by asking.
    template <class T>
    T* Find(const ProcessSlot<T>& slot) const
    {
        return static_cast<T*>(m_Parts[slot.GetIndex()].part);
    }

    // Makes the owned part with its default constructor; the one there already if made.
    template <class T>
    T& Make(const ProcessSlot<T>& slot)
    {
        if (T* part = Find(slot))
            return *part;
        return Adopt(slot, std::make_unique<T>());
    }
    // Hands the context an owned part, made elsewhere with what its constructor needs.
    template <class T>
    T& Adopt(const ProcessSlot<T>& slot, std::unique_ptr<T> part)
    {
        T* raw = part.release();
        Store(slot, raw);
        return *raw;
    }
    // Puts part in the slot and gives back the one that was there (a test swaps its own record
    // in and the old one back); the context now owns part, and the caller the old one.
    template <class T>
    std::unique_ptr<T> Swap(const ProcessSlot<T>& slot, std::unique_ptr<T> part)
    {
        return std::unique_ptr<T>(static_cast<T*>(Exchange(slot, part.release())));
    }

    // A view: attached by its owner while it lives; Detach clears it only while it is view.
    template <class T>
    T* Find(const ProcessViewSlot<T>& slot) const
    {
        return static_cast<T*>(m_Parts[slot.GetIndex()].part);
    }
    template <class T>
    void Attach(const ProcessViewSlot<T>& slot, T* view)
    {
        m_Parts[slot.GetIndex()].part = view;
    }
    template <class T>
    void Detach(const ProcessViewSlot<T>& slot, const T* view)
    {
        Entry& entry = m_Parts[slot.GetIndex()];
        if (entry.part == view)
            entry.part = nullptr;
    }

    // Destroys the owned parts, newest first; views stay until their owners detach them.
    // Main thread, no other thread running.
    void DestroyParts();

    // The owned parts' names in the order they were made (for tests and the docs).
    std::vector<const char*> GetOwnedPartNames() const;

private:
    struct Entry
    {
        void* part = nullptr;
        const ProcessSlotBase* slot = nullptr; // set while the context owns the part
    };

    static ProcessContext& GetDefault();
    void* MakeOnFirstUse(const ProcessSlotBase& slot);
    void Store(const ProcessSlotBase& slot, void* part);
    void* Exchange(const ProcessSlotBase& slot, void* part);

    static inline constinit ProcessContext* s_Current = nullptr;

    Mode m_Mode;
    Entry m_Parts[kMaxParts];
    std::vector<int> m_Order;    // owned slots' indices, oldest first
    std::recursive_mutex m_Lock; // making on first use (a part's constructor may ask for another)
};

// The context, made current for the life of this object, then the one before again: a test's
// own context, or the program's.
class ScopedProcessContext
{
public:
    explicit ScopedProcessContext(ProcessContext::Mode mode = ProcessContext::kMakeOnFirstUse)
        : m_Context(mode), m_Previous(ProcessContext::SetCurrent(&m_Context))
    {}
    ~ScopedProcessContext()
    {
        m_Context.DestroyParts();
        ProcessContext::SetCurrent(m_Previous);
    }
    ScopedProcessContext(const ScopedProcessContext&) = delete;
    ScopedProcessContext& operator=(const ScopedProcessContext&) = delete;

    ProcessContext& Get() { return m_Context; }

private:
    ProcessContext m_Context;
    ProcessContext* m_Previous;
};

} // namespace zo
