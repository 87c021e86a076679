#include "zo/ProcessContext.h"

#include <cstdio>
#include <cstdlib>

namespace zo {

namespace {

// The slots' places, given out once each.
struct SlotIndices
{
    std::mutex lock;
    int next = 0; // guarded by lock
};

SlotIndices& Indices()
{
    static SlotIndices indices;
    return indices;
}

} // namespace

int ProcessSlotBase::AssignIndex() const
{
    SlotIndices& indices = Indices();
    std::lock_guard<std::mutex> guard(indices.lock);
    int index = m_Index.load(std::memory_order_relaxed);
    if (index >= 0)
        return index;
    if (indices.next >= ProcessContext::kMaxParts)
    {
        // A fixed table keeps a part's read to two loads; a new part needs a larger one.
        std::fprintf(stderr, "zo: more than %d process parts (\"%s\"): raise ProcessContext::kMaxParts\n",
                     ProcessContext::kMaxParts, m_Name);
        std::abort();
    }
    index = indices.next++;
    m_Index.store(index, std::memory_order_release);
    return index;
}

ProcessContext::ProcessContext(Mode mode) : m_Mode(mode) {}

ProcessContext::~ProcessContext()
{
    DestroyParts();
    if (s_Current == this)
        s_Current = nullptr;
}

ProcessContext& ProcessContext::GetDefault()
{
    // Never destroyed: the tools' and tests' parts live to the process's end, as the static
    // destructors that may still read them do.
    static ProcessContext* context = new ProcessContext(kMakeOnFirstUse);
    return *context;
}

ProcessContext* ProcessContext::SetCurrent(ProcessContext* context)
{
    ProcessContext* previous = s_Current;
    s_Current = context;
    return previous;
}

void* ProcessContext::MakeOnFirstUse(const ProcessSlotBase& slot)
{
    if (m_Mode != kMakeOnFirstUse || slot.m_Maker == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    Entry& entry = m_Parts[slot.GetIndex()];
    if (entry.part == nullptr)
        Store(slot, slot.m_Maker());
    return entry.part;
}

void ProcessContext::Store(const ProcessSlotBase& slot, void* part)
{
    Entry& entry = m_Parts[slot.GetIndex()];
    if (entry.slot && entry.part)
        entry.slot->m_Deleter(entry.part);
    else
        m_Order.push_back(slot.GetIndex());
    entry.part = part;
    entry.slot = &slot;
}

void* ProcessContext::Exchange(const ProcessSlotBase& slot, void* part)
{
    Entry& entry = m_Parts[slot.GetIndex()];
    void* old = entry.part;
    if (!entry.slot)
        m_Order.push_back(slot.GetIndex());
    entry.part = part;
    entry.slot = &slot;
    return old;
}

void ProcessContext::DestroyParts()
{
    // Newest first: a part made later may use an older one until it goes. A part stays in its
    // slot while its destructor runs, as a static object stays reachable while it is
    // destroyed: what it owns (the screen factory's screens) may still reach it as they go.
    while (!m_Order.empty())
    {
        const int index = m_Order.back();
        m_Order.pop_back();
        Entry& entry = m_Parts[index];
        if (entry.part && entry.slot)
            entry.slot->m_Deleter(entry.part);
        entry.part = nullptr;
        entry.slot = nullptr;
    }
}

std::vector<const char*> ProcessContext::GetOwnedPartNames() const
{
    std::vector<const char*> names;
    for (int index : m_Order)
        if (m_Parts[index].part)
            names.push_back(m_Parts[index].slot->GetName());
    return names;
}

} // namespace zo
