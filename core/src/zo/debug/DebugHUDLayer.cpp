#include "zo/debug/DebugHUDLayer.h"

#include "microedition/render/Renderer.h"
#include "zo/GlyphBuffer.h"
#include "zo/IFont.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextAlignment.h"
#include "zo/Timer.h"
#include "zo/debug/ChoiceAction.h"
#include "zo/debug/DebugHUDItem.h"
#include "zo/debug/DebugMenu.h"
#include "zo/log/ConsoleListener.h"
#include "zo/log/Log.h"

#include <algorithm>

namespace zo {
namespace debug {

// Colour choices are ordered by the colour's stored word.
template <>
struct ChoiceOrder<Color>
{
    bool operator()(const Color& a, const Color& b) const { return a.GetStoredWord() < b.GetStoredWord(); }
};

namespace {

// The channels a switch gives back to the console or takes again.
struct ChannelSwitch
{
    const char16_t* path;
    log::LogBuffer* channel;
};

const ChannelSwitch kChannelSwitches[] = {
    {DebugHUDLayer::kShowTracePath, &log::trace},
    {DebugHUDLayer::kShowInfoPath, &log::info},
    {DebugHUDLayer::kShowWarningsPath, &log::warn},
};

Color ChannelColor(const log::LogBuffer& channel)
{
    if (&channel == &log::warn)
        return Color::YELLOW;
    if (&channel == &log::info)
        return Color::GRAY;
    if (&channel == &log::error)
        return Color::RED;
    return Color::WHITE;
}

} // namespace

DebugHUDLayer::DebugHUDLayer() : SpriteGraphicsLayer("DebugHUDLayer"), m_Color(Color::WHITE)
{
    m_Font = IFont::CreateDefaultFont(kFontSize);
    for (log::LogBuffer* channel : {&log::info, &log::trace, &log::warn, &log::error})
        StealLogListener(channel, true);

    DebugMenu::Add(kEnableHUDPath, [this] { return IsHUDEnabled(); }, [this](bool on) { SetHUDEnabled(on); });
    DebugMenu::Add(kEnableLogPath, [this] { return IsLogEnabled(); }, [this](bool on) { SetLogEnabled(on); });
    for (const ChannelSwitch& item : kChannelSwitches)
    {
        log::LogBuffer* channel = item.channel;
        DebugMenu::Add(item.path, [this, channel] { return IsLogListener(channel); },
                       [this, channel](bool on) { StealLogListener(channel, on); });
    }
    DebugMenu::AddChoice<Color>(kColorPath, [this] { return GetColor(); }, [this](const Color& c) { SetColor(c); })
        ->Add(u"White", Color::WHITE)
        .Add(u"Black", Color::BLACK)
        .Add(u"Red", Color::RED)
        .Add(u"Blue", Color::BLUE)
        .Add(u"Green", Color::GREEN);
}

DebugHUDLayer::~DebugHUDLayer()
{
    // The items point at this layer.
    RemoveMenuItems();
    for (log::LogBuffer* channel : m_CapturedChannels)
        channel->listener = log::ConsoleListener::GetConsoleListener();
    // A line being stored on another thread finishes before the ring goes.
    std::lock_guard<std::mutex> guard(m_LinesLock);
}

void DebugHUDLayer::RemoveMenuItems()
{
    for (const char16_t* path : {kEnableHUDPath, kEnableLogPath, kShowTracePath, kShowInfoPath, kShowWarningsPath, kColorPath})
        DebugMenu::Remove(path);
}

void DebugHUDLayer::StealLogListener(log::LogBuffer* channel, bool steal)
{
    if (steal)
    {
        channel->listener = this;
        m_CapturedChannels.push_back(channel);
        return;
    }
    channel->listener = log::ConsoleListener::GetConsoleListener();
    m_CapturedChannels.erase(std::remove(m_CapturedChannels.begin(), m_CapturedChannels.end(), channel),
                             m_CapturedChannels.end());
}

bool DebugHUDLayer::IsLogListener(log::LogBuffer* channel) const
{
    return channel->listener == static_cast<const log::ILogListener*>(this);
}

std::array<DebugHUDLayer::LogEntry, DebugHUDLayer::kLineCount> DebugHUDLayer::GetLines(int& newest) const
{
    std::lock_guard<std::mutex> guard(m_LinesLock);
    newest = m_NewestLine;
    return m_Lines;
}

void DebugHUDLayer::OnMessage(log::LogBuffer& source, log::LogBuffer& channel, const char* text, int length)
{
    // The console first, whatever the switches say.
    log::ConsoleListener::GetConsoleListener()->OnMessage(source, channel, text, length);
    if (!m_HUDEnabled || !m_LogEnabled)
        return;
    // The line end is not drawn.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    std::lock_guard<std::mutex> guard(m_LinesLock);
    m_NewestLine = (m_NewestLine + 1) % kLineCount;
    LogEntry& entry = m_Lines[static_cast<size_t>(m_NewestLine)];
    entry.color = ChannelColor(channel);
    entry.text.clear(); // the conversion appends
    UTF8ToWChar(text, length, entry.text);
    m_LineTimer = kLineSeconds;
}

bool DebugHUDLayer::OnUpdate(const Timestep& step)
{
    if (!m_HUDEnabled)
        return false;
    DebugHUDItem::ForEach([&step](DebugHUDItem& item) {
        if (item.IsVisible())
            item.UpdateText(step);
    });
    if (!m_LogEnabled)
        return false;
    std::lock_guard<std::mutex> guard(m_LinesLock);
    m_LineTimer += static_cast<float>(step.m_Milliseconds) * -0.001f;
    if (m_LineTimer > 0.0f)
        return false;
    // Added, not set: after a long frame the timer may stay at or below 0, and the next
    // updates remove one more line each.
    m_LineTimer += kLineSeconds;
    for (int k = 1; k <= kLineCount; ++k)
    {
        LogEntry& entry = m_Lines[static_cast<size_t>((m_NewestLine + k) % kLineCount)];
        if (!entry.text.empty())
        {
            entry.text.clear();
            break;
        }
    }
    return false;
}

void DebugHUDLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (!renderer)
        return;
    const int limit = renderer->m_DrawCallBudget;
    renderer->m_DrawCallBudget = -1;
    SpriteGraphicsLayer::OnDraw(renderer);
    renderer->m_DrawCallBudget = limit;
}

void DebugHUDLayer::OnDraw(SpriteGraphics& graphics)
{
    // Without a font nothing can show, and asking would only log about it every frame.
    if (!m_HUDEnabled || !m_Font)
        return;
    const float lineHeight = m_Font->GetLineHeight();
    graphics.PushAppearance();
    graphics.MultiplyColor(m_Color);
    graphics.SetFont(m_Font);
    // Every text is drawn with the font's blending: set once, the texts share one batch
    // instead of a draw each.
    graphics.SetBlending(m_Font->GetBlending());
    DrawItems(graphics, lineHeight);
    if (m_LogEnabled)
        DrawLines(graphics, lineHeight);
    graphics.PopAppearance();
    graphics.GetGlyphBuffer()->DebugRender(graphics);
}

void DebugHUDLayer::DrawItems(SpriteGraphics& graphics, float lineHeight)
{
    const float right = static_cast<float>(GetWidth());
    const TextAlignment alignment(TextAlignment::Right, TextAlignment::Top);
    int y = 0;
    DebugHUDItem::ForEach([&](DebugHUDItem& item) {
        if (!item.IsVisible())
            return;
        graphics.DrawString(item.GetText(), right, static_cast<float>(y), alignment);
        y += static_cast<int>(lineHeight);
    });
}

void DebugHUDLayer::DrawLines(SpriteGraphics& graphics, float lineHeight)
{
    // Copied out first: drawing may itself log, which takes the ring's lock.
    int drawn = 0;
    {
        std::lock_guard<std::mutex> guard(m_LinesLock);
        for (int k = 0; k < kLineCount; ++k)
        {
            const LogEntry& entry = m_Lines[static_cast<size_t>((m_NewestLine - k + kLineCount) % kLineCount)];
            if (entry.text.empty())
                continue;
            m_DrawnLines[static_cast<size_t>(drawn)].text = entry.text;
            m_DrawnLines[static_cast<size_t>(drawn)].color = entry.color;
            ++drawn;
        }
    }
    // Newest at the bottom; the channel colour replaces the tint.
    const TextAlignment alignment(TextAlignment::Left, TextAlignment::Bottom);
    int y = GetHeight();
    for (int i = 0; i < drawn; ++i)
    {
        const LogEntry& entry = m_DrawnLines[static_cast<size_t>(i)];
        graphics.SetColor(entry.color);
        graphics.DrawString(entry.text, 0.0f, static_cast<float>(y), alignment);
        y -= static_cast<int>(lineHeight);
    }
}

} // namespace debug
} // namespace zo
