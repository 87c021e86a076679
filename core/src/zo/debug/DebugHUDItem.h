#pragma once
// Debug HUD read-outs: one named line of text that the debug HUD layer draws in the top-right
// corner while the item is shown, with an on/off switch "Core/HUD/HUD Items/<name>" in the
// debug menu. Every living item sits in one process-wide list, in creation order, which the
// HUD layer walks to update and draw the texts.
//
//     zo::debug::DebugHUDTimer timer(u"time-render", zo::debug::DebugHUDTimer::Microseconds, 1, false);
//     timer.Start(); ... timer.Stop();   // the HUD shows the section's duration
//
// Threads: items are made and destroyed on the main thread and on loader threads; the HUD
// walks the list on the main thread. The list has one lock (GetListLock): linking, unlinking
// and every walk hold it. An item is linked only once it is fully built and unlinked before
// any part of it goes, so a walk never sees a half-made item. The lock is never held while
// the debug menu is changed (the menu's lock is taken first elsewhere). An item's value and
// text belong to the main thread.

#include "zo/String.h"
#include "zo/SystemShutdownItem.h"

#include <cstdint>
#include <mutex>

namespace zo {

struct Timestep;

namespace debug {

class AllocationGroup;

// The list link of an item.
struct DebugHUDItemListNode
{
    DebugHUDItemListNode* nextItem = nullptr;
    DebugHUDItemListNode* previousItem = nullptr;
};

class DebugHUDItem : public SystemShutdownItem, public DebugHUDItemListNode
{
public:
    static constexpr const char16_t* kMenuPrefix = u"Core/HUD/HUD Items/";

    // Unnamed and hidden; no switch until Init.
    DebugHUDItem();
    DebugHUDItem(const String& name, bool visible);
    ~DebugHUDItem() override;

    // Names the item and registers its switch over the visible flag. A second Init registers
    // a second switch under the new name; the first stays.
    void Init(const String& name, bool visible);
    // The engine's shutdown pass: the switch goes and the texts are emptied; the item stays
    // in the list until its owner destroys it.
    void Shutdown() override;
    // Brings the text up to date; main thread, once per HUD update while shown.
    virtual void UpdateText(const Timestep& step) {}

    // The list's anchor (an empty list points to itself) and its lock.
    static DebugHUDItemListNode& GetDebugHUDItems();
    static std::mutex& GetListLock();
    // Calls function with every item, first to last, holding the list's lock.
    template <class Function>
    static void ForEach(Function&& function)
    {
        std::lock_guard<std::mutex> guard(GetListLock());
        DebugHUDItemListNode& anchor = GetDebugHUDItems();
        for (DebugHUDItemListNode* node = anchor.nextItem; node != &anchor; node = node->nextItem)
            function(*static_cast<DebugHUDItem*>(node));
    }

    const String& GetName() const { return m_Name; }
    const String& GetMenuPath() const { return m_MenuPath; }
    const String& GetText() const { return m_Text; }
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }

    String m_Text; // the line drawn; owners of plain items write it directly (main thread)

protected:
    // For the classes built on this one: the item is linked by the most derived constructor
    // (Link) once it is whole, and every destructor of the family unlinks first (Unlink).
    struct DeferLink
    {
    };
    explicit DebugHUDItem(DeferLink);
    DebugHUDItem(DeferLink, const String& name, bool visible);
    void Link();
    void Unlink();

private:
    String m_Name;
    String m_MenuPath; // kMenuPrefix + name
    bool m_Visible = false;
};

// An integer read-out, its value set by its owner.
class DebugHUDValueInt : public DebugHUDItem
{
public:
    DebugHUDValueInt();
    DebugHUDValueInt(const String& name, bool visible);
    ~DebugHUDValueInt() override;

    // The text becomes "<name>: <value>"; the value returns to 0 when reset after update is set.
    void UpdateText(const Timestep& step) override;
    void Shutdown() override;

    int m_Value = 0;
    bool m_ResetAfterUpdate = false;

protected:
    explicit DebugHUDValueInt(DeferLink);
    DebugHUDValueInt(DeferLink, const String& name, bool visible);

private:
    String m_ValueText;
};

// Frames per second, measured over a period in seconds.
class DebugHUDFrameCounter : public DebugHUDValueInt
{
public:
    DebugHUDFrameCounter(const String& name, float period, bool visible);
    ~DebugHUDFrameCounter() override;

    // Counts the frame; once more than the period has passed, shows frames / elapsed.
    void UpdateText(const Timestep& step) override;

private:
    float m_Period;
    float m_Elapsed; // starts at the period, so the first update already shows a read-out
    int m_Frames = 0;
};

// The average duration of a code section over its last few runs, in a chosen unit.
class DebugHUDTimer : public DebugHUDValueInt
{
public:
    enum Unit : int
    {
        Seconds = 0,
        Milliseconds = 1,
        Microseconds = 2,
        Nanoseconds = 3,
    };
    // At most this many samples are averaged; they live inside the object.
    static constexpr unsigned long kMaxHistory = 8;

    // The history length is held to 1 to kMaxHistory: 0 would average no sample (a division
    // by zero) and more would write past the samples.
    DebugHUDTimer(const String& name, Unit unit, unsigned long historyLength, bool visible);
    ~DebugHUDTimer() override;

    // Start and Stop read the platform's clock.
    void Start();
    // Records the section since Start and adds the average of the held samples, in the unit,
    // to the value (which the text update shows and resets).
    void Stop();
    // The same with a given tick count and tick rate (a rate of 0 adds nothing).
    void StartAt(uint64_t ticks) { m_Start = ticks; }
    void StopAt(uint64_t ticks, uint64_t ticksPerSecond);

    unsigned long GetHistoryLength() const { return m_HistoryLength; }

private:
    Unit m_Unit;
    uint64_t m_Start = 0; // platform ticks
    unsigned long m_HistoryLength;
    unsigned long m_NextSample = 0;
    uint64_t m_Sum = 0;
    unsigned long m_SampleCount = 0;
    uint64_t m_Samples[kMaxHistory] = {};
};

// The current byte count of one allocation group; made, named and owned by its group.
class AllocationGroupHUDItem : public DebugHUDValueInt
{
public:
    explicit AllocationGroupHUDItem(AllocationGroup* group);
    ~AllocationGroupHUDItem() override;

    void UpdateText(const Timestep& step) override;

private:
    AllocationGroup* m_Group;
};

} // namespace debug
} // namespace zo
