#include "zo/debug/DebugHUDItem.h"

#include "zo/Platform.h"
#include "zo/Timer.h"
#include "zo/debug/AllocationMetrics.h"
#include "zo/debug/DebugMenu.h"

#include <charconv>

namespace zo {
namespace debug {

namespace {

struct ItemList
{
    std::mutex lock; // guards every link of the list below
    DebugHUDItemListNode anchor;

    ItemList() { anchor.nextItem = anchor.previousItem = &anchor; }
};

// Never destroyed: items unlink from static destructors in any order.
ItemList& GetItemList()
{
    static ItemList* list = new ItemList();
    return *list;
}

} // namespace

DebugHUDItemListNode& DebugHUDItem::GetDebugHUDItems()
{
    return GetItemList().anchor;
}

std::mutex& DebugHUDItem::GetListLock()
{
    return GetItemList().lock;
}

DebugHUDItem::DebugHUDItem()
{
    Link();
}

DebugHUDItem::DebugHUDItem(const String& name, bool visible)
{
    Link();
    Init(name, visible);
}

DebugHUDItem::DebugHUDItem(DeferLink) {}

DebugHUDItem::DebugHUDItem(DeferLink, const String& name, bool visible)
{
    Init(name, visible);
}

DebugHUDItem::~DebugHUDItem()
{
    // The switch points at this item's flag.
    DebugMenu::Remove(m_MenuPath);
    m_Name.clear();
    Unlink();
}

void DebugHUDItem::Link()
{
    ItemList& list = GetItemList();
    std::lock_guard<std::mutex> guard(list.lock);
    if (nextItem != nullptr)
        return;
    nextItem = &list.anchor;
    previousItem = list.anchor.previousItem;
    list.anchor.previousItem->nextItem = this;
    list.anchor.previousItem = this;
}

void DebugHUDItem::Unlink()
{
    ItemList& list = GetItemList();
    std::lock_guard<std::mutex> guard(list.lock);
    if (nextItem == nullptr)
        return;
    previousItem->nextItem = nextItem;
    nextItem->previousItem = previousItem;
    nextItem = previousItem = nullptr;
}

void DebugHUDItem::Init(const String& name, bool visible)
{
    m_Name = name;
    m_Visible = visible;
    m_MenuPath = kMenuPrefix;
    m_MenuPath += name;
    DebugMenu::Add(m_MenuPath, &m_Visible);
}

void DebugHUDItem::Shutdown()
{
    DebugMenu::Remove(m_MenuPath);
    m_Name.clear();
    m_Text.clear();
    m_MenuPath.clear();
}

DebugHUDValueInt::DebugHUDValueInt() : DebugHUDItem(DeferLink{})
{
    Link();
}

DebugHUDValueInt::DebugHUDValueInt(const String& name, bool visible) : DebugHUDItem(DeferLink{}, name, visible)
{
    Link();
}

DebugHUDValueInt::DebugHUDValueInt(DeferLink) : DebugHUDItem(DeferLink{}) {}

DebugHUDValueInt::DebugHUDValueInt(DeferLink, const String& name, bool visible)
    : DebugHUDItem(DeferLink{}, name, visible)
{
}

DebugHUDValueInt::~DebugHUDValueInt()
{
    Unlink();
}

void DebugHUDValueInt::UpdateText(const Timestep&)
{
    // Written into the strings' own storage: after the first frames a read-out allocates
    // nothing.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, m_Value).ptr;
    m_ValueText.assign(digits, end);
    m_Text = GetName();
    m_Text += u": ";
    m_Text += m_ValueText;
    if (m_ResetAfterUpdate)
        m_Value = 0;
}

void DebugHUDValueInt::Shutdown()
{
    m_ValueText.clear();
    DebugHUDItem::Shutdown();
}

DebugHUDFrameCounter::DebugHUDFrameCounter(const String& name, float period, bool visible)
    : DebugHUDValueInt(DeferLink{}, name, visible), m_Period(period), m_Elapsed(period)
{
    Link();
}

DebugHUDFrameCounter::~DebugHUDFrameCounter()
{
    Unlink();
}

void DebugHUDFrameCounter::UpdateText(const Timestep& step)
{
    ++m_Frames;
    m_Elapsed += static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (!(m_Elapsed > m_Period))
        return;
    m_Value = static_cast<int>(static_cast<float>(m_Frames) / m_Elapsed);
    DebugHUDValueInt::UpdateText(step);
    m_Elapsed = 0.0f;
    m_Frames = 0;
}

DebugHUDTimer::DebugHUDTimer(const String& name, Unit unit, unsigned long historyLength, bool visible)
    : DebugHUDValueInt(DeferLink{}, name, visible)
    , m_Unit(unit)
    , m_HistoryLength(historyLength < 1 ? 1 : historyLength > kMaxHistory ? kMaxHistory : historyLength)
{
    m_ResetAfterUpdate = true;
    Link();
}

DebugHUDTimer::~DebugHUDTimer()
{
    Unlink();
}

void DebugHUDTimer::Start()
{
    StartAt(Platform::GetPlatform()->GetCPUTicks());
}

void DebugHUDTimer::Stop()
{
    const Platform* platform = Platform::GetPlatform();
    StopAt(platform->GetCPUTicks(), platform->GetCPUTicksPerSecond());
}

void DebugHUDTimer::StopAt(uint64_t ticks, uint64_t ticksPerSecond)
{
    const uint64_t duration = ticks - m_Start;
    if (m_NextSample >= m_SampleCount && m_NextSample < m_HistoryLength)
        m_Samples[m_SampleCount++] = 0;
    else if (m_NextSample >= m_HistoryLength)
        m_NextSample = 0;
    m_Sum -= m_Samples[m_NextSample];
    m_Samples[m_NextSample] = duration;
    ++m_NextSample;
    m_Sum += duration;
    const uint64_t average = m_Sum / m_SampleCount;
    uint64_t scaled = average;
    switch (m_Unit)
    {
    case Milliseconds: scaled *= 1000ull; break;
    case Microseconds: scaled *= 1000000ull; break;
    case Nanoseconds: scaled *= 1000000000ull; break;
    default: break;
    }
    if (ticksPerSecond != 0)
        m_Value += static_cast<int>(scaled / ticksPerSecond);
}

AllocationGroupHUDItem::AllocationGroupHUDItem(AllocationGroup* group)
    : DebugHUDValueInt(DeferLink{}), m_Group(group)
{
    Link();
}

AllocationGroupHUDItem::~AllocationGroupHUDItem()
{
    Unlink();
}

void AllocationGroupHUDItem::UpdateText(const Timestep& step)
{
    m_Value = m_Group->GetBytes();
    DebugHUDValueInt::UpdateText(step);
}

} // namespace debug
} // namespace zo
