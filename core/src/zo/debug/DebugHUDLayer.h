#pragma once
// The developers' on-screen overlay: the texts of the debug HUD items (frame rate, section
// timers, counters) stacked down the top-right corner, and the last 15 log lines stacked up
// from the bottom-left corner, each coloured by its channel (warnings yellow, info grey,
// errors red, the rest white). It takes over the global channels "info", "trace", "warn" and
// "error" as their listener and passes every line on to the console unchanged first.
//
// Both displays start off; the menu items "Core/HUD/Enable HUD" (everything) and
// "Core/HUD/Enable Log" (the lines) switch them on, "Core/HUD/Show Trace", "Show Info" and
// "Show Warnings" give a channel back to the console or take it again, and "Core/HUD/Color"
// tints the item texts. The layer removes its menu items and gives every channel back when
// it goes.
//
// A line is kept at least one second after the newest one; once lines stop coming, the
// oldest goes each second.
//
// Threads: update and drawing run on the main thread; lines arrive on whatever thread writes
// them. The ring of lines has one lock (m_LinesLock), never held while drawing or while a
// line is passed on; the two switches are atomic because the line writers read them.

#include "zo/Color.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/String.h"
#include "zo/log/ILogListener.h"

#include <memory>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace zo {

class IFont;

namespace debug {

class DebugHUDLayer : public SpriteGraphicsLayer, public log::ILogListener
{
public:
    static constexpr int kLineCount = 15;
    static constexpr float kFontSize = 8.0f;
    static constexpr float kLineSeconds = 1.0f;

    static constexpr const char16_t* kEnableHUDPath = u"Core/HUD/Enable HUD";
    static constexpr const char16_t* kEnableLogPath = u"Core/HUD/Enable Log";
    static constexpr const char16_t* kShowTracePath = u"Core/HUD/Show Trace";
    static constexpr const char16_t* kShowInfoPath = u"Core/HUD/Show Info";
    static constexpr const char16_t* kShowWarningsPath = u"Core/HUD/Show Warnings";
    static constexpr const char16_t* kColorPath = u"Core/HUD/Color";

    struct LogEntry
    {
        String text; // empty: the slot is free
        Color color = Color(0xFFFFFFFFu);
    };

    // Takes the channels and registers the menu items; the engine's default font at size 8.
    DebugHUDLayer();
    ~DebugHUDLayer() override;

    // With steal, this layer becomes the channel's listener (a channel given twice is listed
    // twice); without, the console listener does, and every listing of the channel goes.
    void StealLogListener(log::LogBuffer* channel, bool steal);
    bool IsLogListener(log::LogBuffer* channel) const;

    Color GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    bool IsHUDEnabled() const { return m_HUDEnabled; }
    void SetHUDEnabled(bool enabled) { m_HUDEnabled = enabled; }
    bool IsLogEnabled() const { return m_LogEnabled; }
    void SetLogEnabled(bool enabled) { m_LogEnabled = enabled; }
    const std::shared_ptr<IFont>& GetFont() const { return m_Font; }
    void SetFont(std::shared_ptr<IFont> font) { m_Font = std::move(font); }
    // A copy of the ring (slot order) and the newest slot, for read-outs and tests.
    std::array<LogEntry, kLineCount> GetLines(int& newest) const;

    bool OnUpdate(const Timestep& step) override;
    // Lifts the renderer's draw-call limit while the overlay draws, so a scene limited by the
    // developer's "Core/Draw Calls" still shows it in full; the limit is put back after.
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    void OnDraw(SpriteGraphics& graphics) override;

    void OnMessage(log::LogBuffer& source, log::LogBuffer& channel, const char* text, int length) override;

private:
    void RemoveMenuItems();
    void DrawItems(SpriteGraphics& graphics, float lineHeight);
    void DrawLines(SpriteGraphics& graphics, float lineHeight);

    std::shared_ptr<IFont> m_Font;
    float m_LineTimer = 0.0f; // seconds until the oldest line goes; guarded by m_LinesLock
    Color m_Color;
    std::atomic<bool> m_HUDEnabled{false};
    std::atomic<bool> m_LogEnabled{false};

    mutable std::mutex m_LinesLock; // guards m_NewestLine, m_Lines and m_LineTimer
    int m_NewestLine = 0;
    std::array<LogEntry, kLineCount> m_Lines;

    std::array<LogEntry, kLineCount> m_DrawnLines; // the copy drawn, newest first; main thread
    std::vector<log::LogBuffer*> m_CapturedChannels; // main thread
};

} // namespace debug
} // namespace zo
