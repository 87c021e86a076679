/*
 * Keeps the layers in one list from bottom to top, with the first overlay as a divider that
 * ordinary pushes stay below. Changes to the list set m_Dirty, and the next draw, event or update
 * then rebuilds the active range, which starts at the topmost visible opaque layer. Drawing walks
 * that range upwards; events and updates walk it downwards until a layer stops them. These walks
 * run over copies, because a handler may change the stack. On a screen below the minimum layout
 * size, layers are given an enlarged size and pointer positions are converted to match.
 */
#include "zo/LayerStack.h"

#include "zo/DebugHooks.h"
#include "zo/Event.h"
#include "zo/Layer.h"
#include "zo/Orientation.h"
#include "zo/log/Log.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zo {

namespace {

template <class E>
void Send(Layer* layer)
{
    if (layer)
        layer->OnEvent(E());
}

// The pointer event in layout pixels, when the event is one of E.
template <class E>
std::optional<E> InLayoutPixels(const Event& event, float scale)
{
    // The cast gives null for another kind of event, and the caller then tries the next kind. At
    // scale 0.75 a touch at device x 300 becomes 300 / 0.75 = 400.
    const auto* pointer = dynamic_cast<const E*>(&event);
    if (!pointer)
        return std::nullopt;
    return E(static_cast<int>(std::lround(static_cast<float>(pointer->GetX()) / scale)),
             static_cast<int>(std::lround(static_cast<float>(pointer->GetY()) / scale)), pointer->GetPointer());
}

} // namespace

LayerStack::LayerStack()
{
    DebugHooks::AddMenuCommand(kDebugDumpPath, [this] { DebugDumpLayers(); });
}

LayerStack::~LayerStack()
{
    // The menu command captured this, so it has to go before the stack does.
    DebugHooks::RemoveMenuItem(kDebugDumpPath);
    Clear();
}

void LayerStack::DebugDumpLayers()
{
    if (!log::trace.enabled)
        return;
    const auto overlay = OverlayPosition();
    for (auto it = m_Layers.begin(); it != m_Layers.end(); ++it)
    {
        log::trace.stream << "LayerStack: " << (it - m_Layers.begin()) << ' ' << ((*it)->GetName() ? (*it)->GetName() : "")
                          << (it == overlay ? " (overlay)" : "") << '\n';
    }
}

LayerStack::LayerList::iterator LayerStack::Find(const Layer* layer)
{
    return std::find_if(m_Layers.begin(), m_Layers.end(), [layer](const LayerPtr& p) { return p.get() == layer; });
}

LayerStack::LayerList::iterator LayerStack::OverlayPosition()
{
    if (!m_Overlay)
        return m_Layers.end();
    return Find(m_Overlay.get());
}

// The topmost layer below the overlay: in [A, B, O] with overlay O it is B, while Back gives O.
// Without an overlay the two agree.
Layer* LayerStack::Top()
{
    if (m_Layers.empty())
        return nullptr;
    auto overlay = OverlayPosition();
    if (overlay == m_Layers.end())
        return m_Layers.back().get();
    if (overlay == m_Layers.begin())
        return nullptr; // nothing below the overlay
    return (overlay - 1)->get();
}

Layer* LayerStack::Back()
{
    return m_Layers.empty() ? nullptr : m_Layers.back().get();
}

// Runs once the layer is in the list. The stack pointer and the size are set before the insert
// event, so its handler can use both.
void LayerStack::Attach(const LayerPtr& layer)
{
    layer->m_Stack = this;
    layer->SetOrientation(m_Orientation);
    layer->OnEvent(LayerInsertEvent());
}

void LayerStack::Push(const LayerPtr& layer)
{
    if (!layer)
        return;
    if (!m_Layers.empty())
        Send<LayerUnexposeEvent>(Back());
    // With overlay O, pushing C turns [A, B, O] into [A, B, C, O]. With no overlay in the list the
    // position is the end, and C goes on top.
    m_Layers.insert(OverlayPosition(), layer);
    m_Dirty = true;
    Attach(layer);
    Send<LayerExposeEvent>(Back());
}

void LayerStack::PushOverlay(const LayerPtr& layer)
{
    if (!layer)
        return;
    if (!m_Layers.empty())
        Send<LayerUnexposeEvent>(Back());
    m_Layers.push_back(layer);
    m_Dirty = true;
    Attach(layer);
    // Only the first overlay becomes the divider. Later ones stack above it, so in [A, O1, O2] a
    // push still lands right after A.
    if (!m_Overlay)
        m_Overlay = layer;
    Send<LayerExposeEvent>(Back());
}

void LayerStack::Replace(const LayerPtr& oldLayer, const LayerPtr& newLayer)
{
    if (!oldLayer || !newLayer || oldLayer == newLayer)
        return;
    // A layer that is not here has no place to give: the new one would belong to a stack
    // that does not list it.
    if (Find(oldLayer.get()) == m_Layers.end())
        return;
    LayerPtr keep = oldLayer; // the stack may hold the last reference
    if (keep.get() == Top())
        Send<LayerUnexposeEvent>(keep.get());
    Send<LayerRemoveEvent>(keep.get());
    keep->m_Stack = nullptr;
    // Compares against the copy, since oldLayer may refer to the very list entry that is
    // overwritten here.
    std::replace(m_Layers.begin(), m_Layers.end(), keep, newLayer);
    m_Dirty = true;
    Attach(newLayer);
    if (newLayer.get() == Top())
        Send<LayerExposeEvent>(newLayer.get());
}

void LayerStack::Replace(const Layer& oldLayer, const LayerPtr& newLayer)
{
    auto it = Find(&oldLayer);
    if (it != m_Layers.end())
        Replace(LayerPtr(*it), newLayer);
}

bool LayerStack::InsertAbove(const LayerPtr& ref, const LayerPtr& layer)
{
    return ref && InsertAbove(*ref, layer);
}

bool LayerStack::InsertAbove(const Layer& ref, const LayerPtr& layer)
{
    auto it = Find(&ref);
    // Inserting after the end would place the layer nowhere sensible.
    if (it == m_Layers.end() || !layer)
        return false;
    if (&ref == Top())
        Send<LayerUnexposeEvent>(it->get());
    // Looks ref up again: the handler of the event just sent may have inserted layers, which
    // invalidates the earlier iterator.
    m_Layers.insert(Find(&ref) + 1, layer);
    m_Dirty = true;
    Attach(layer);
    if (layer.get() == Top())
        Send<LayerExposeEvent>(layer.get());
    return true;
}

void LayerStack::InsertBelow(const LayerPtr& ref, const LayerPtr& layer)
{
    InsertBelowAt(ref.get(), layer);
}

void LayerStack::InsertBelow(const Layer& ref, const LayerPtr& layer)
{
    InsertBelowAt(&ref, layer);
}

// Takes a raw pointer so that a null ref can come through; it matches no entry, because no null
// layer is ever listed.
void LayerStack::InsertBelowAt(const Layer* ref, const LayerPtr& layer)
{
    if (!layer)
        return;
    m_Layers.insert(Find(ref), layer); // the end when ref is not here
    m_Dirty = true;
    Attach(layer);
}

// The layer is still listed and still knows its stack while it handles both notices. Removing B
// from [A, B] sends unexpose and remove to B, then expose to A.
void LayerStack::Remove(const LayerPtr& layer)
{
    if (!layer)
        return;
    const bool wasTop = layer.get() == Top();
    if (wasTop)
        Send<LayerUnexposeEvent>(layer.get());
    Send<LayerRemoveEvent>(layer.get());
    layer->m_Stack = nullptr;
    // Keep the layer alive until its notices are out, even if the stack held the last reference.
    LayerPtr keep = layer;
    m_Layers.erase(std::remove(m_Layers.begin(), m_Layers.end(), keep), m_Layers.end());
    m_Dirty = true;
    if (wasTop && !m_Layers.empty())
        Send<LayerExposeEvent>(Back());
}

void LayerStack::Remove(const Layer& layer)
{
    auto it = Find(&layer);
    if (it != m_Layers.end())
        Remove(LayerPtr(*it));
}

void LayerStack::Clear()
{
    if (!m_Layers.empty())
        Send<LayerUnexposeEvent>(Back());
    auto end = OverlayPosition();
    // Copied out and erased first, so the handlers find the list already cut and each layer lives
    // through its notice. With overlay O, [A, B, O] keeps O.
    LayerList removed(m_Layers.begin(), end);
    m_Layers.erase(m_Layers.begin(), end);
    m_Dirty = true;
    for (const LayerPtr& layer : removed)
    {
        layer->OnEvent(LayerRemoveEvent());
        layer->m_Stack = nullptr;
    }
}

bool LayerStack::Contains(const LayerPtr& layer) const
{
    // Reads the back pointer instead of searching: Attach sets it, and Replace, Remove and Clear
    // reset it.
    return layer && layer->m_Stack == this;
}

void LayerStack::SetOrientation(const std::shared_ptr<Orientation>& orientation)
{
    // The unscaled orientation is kept so that a later change of the minimum starts from the
    // device size, not from one already enlarged.
    m_DeviceOrientation = orientation;
    m_Orientation = orientation;
    m_LayoutScale = 1.0f;
    if (orientation && orientation->GetWidth() > 0 && orientation->GetHeight() > 0 && m_MinimumLayoutWidth > 0 &&
        m_MinimumLayoutHeight > 0)
    {
        const float width = static_cast<float>(orientation->GetWidth());
        const float height = static_cast<float>(orientation->GetHeight());
        // The tighter side decides, and the 1 keeps larger screens unscaled. A device of 800 by
        // 480 with a minimum of 960 by 640 gives min(0.833, 0.75) = 0.75, hence a layout of 1067
        // by 640.
        const float scale = std::min({1.0f, width / static_cast<float>(m_MinimumLayoutWidth),
                                      height / static_cast<float>(m_MinimumLayoutHeight)});
        if (scale < 1.0f)
        {
            // The device's shape at the scale that brings its shorter side (as the minimum
            // measures it) to the minimum; rounded, as a screen has whole pixels.
            m_LayoutScale = scale;
            const int layoutWidth = static_cast<int>(std::lround(width / scale));
            const int layoutHeight = static_cast<int>(std::lround(height / scale));
            const int rotation = orientation->GetRotation();
            const bool turned = rotation == 90 || rotation == -90;
            m_Orientation = std::make_shared<Orientation>(turned ? layoutHeight : layoutWidth,
                                                          turned ? layoutWidth : layoutHeight, rotation);
        }
    }
    LayerList layers = m_Layers; // a layer may change the stack while it resizes
    for (const LayerPtr& layer : layers)
        layer->SetOrientation(m_Orientation);
}

// In [A, B, C, D] with A and C opaque and visible, the range is [C, D]; with C hidden it is all
// four. Hidden layers can thus be in the range, and the walks check for them. A change in what
// IsOpaque returns counts only once m_Dirty is set.
void LayerStack::UpdateActiveLayers()
{
    if (!m_Dirty)
        return;
    m_Dirty = false;
    size_t lowest = 0;
    for (size_t i = m_Layers.size(); i-- > 0;)
    {
        if (m_Layers[i]->IsOpaque() && m_Layers[i]->IsVisible())
        {
            lowest = i;
            break;
        }
    }
    m_ActiveLayers.assign(m_Layers.begin() + static_cast<std::ptrdiff_t>(std::min(lowest, m_Layers.size())), m_Layers.end());
}

void LayerStack::Draw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    UpdateActiveLayers();
    LayerList layers = m_ActiveLayers; // layers live through their draw
    // Every off-screen target first: the frame itself is then drawn in one go.
    for (const LayerPtr& layer : layers)
    {
        if (layer->IsVisible())
            layer->OnDrawOffscreen(renderer);
    }
    // Goes from bottom to top, so upper layers paint over lower ones. Visibility is asked again
    // because the first pass may have changed it.
    for (const LayerPtr& layer : layers)
    {
        if (layer->IsVisible())
            layer->OnDraw(renderer);
    }
}

void LayerStack::SetMinimumLayoutSize(int width, int height)
{
    // A negative size counts as 0, and a 0 on either side turns the scaling off.
    m_MinimumLayoutWidth = std::max(0, width);
    m_MinimumLayoutHeight = std::max(0, height);
    if (m_DeviceOrientation)
        SetOrientation(m_DeviceOrientation);
}

// The reverse of the pointer conversion, without rounding: at scale 0.75, 400 becomes 300.
void LayerStack::LayoutToDevice(float& x, float& y) const
{
    x *= m_LayoutScale;
    y *= m_LayoutScale;
}

bool LayerStack::OnEvent(const Event& event)
{
    // The scale is set to exactly 1 when nothing is scaled, so the comparison is exact. Events
    // that are not pointer events fall through unchanged.
    if (m_LayoutScale != 1.0f)
    {
        if (auto press = InLayoutPixels<PointerPressEvent>(event, m_LayoutScale))
            return DispatchEvent(*press);
        if (auto move = InLayoutPixels<PointerMoveEvent>(event, m_LayoutScale))
            return DispatchEvent(*move);
        if (auto release = InLayoutPixels<PointerReleaseEvent>(event, m_LayoutScale))
            return DispatchEvent(*release);
        if (auto cancel = InLayoutPixels<PointerCancelEvent>(event, m_LayoutScale))
            return DispatchEvent(*cancel);
    }
    return DispatchEvent(event);
}

bool LayerStack::DispatchEvent(const Event& event)
{
    UpdateActiveLayers();
    // A layer removed by a handler above it stays alive in this copy and still gets its turn.
    LayerList layers = m_ActiveLayers;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    {
        Layer& layer = **it;
        if (!layer.ReceivesEvents())
            continue;
        if (layer.OnEvent(event))
            return true;
        // Reached only by a layer that was offered the event: one that does not receive events is
        // skipped above, even if opaque.
        if (layer.IsOpaque())
            return false;
    }
    return false;
}

void LayerStack::OnUpdate(const Timestep& step)
{
    UpdateActiveLayers();
    LayerList layers = m_ActiveLayers;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    {
        Layer& layer = **it;
        if (!layer.IsVisible())
            continue;
        // The layer runs its own step first; only then does a true result or its opacity hold back
        // the layers below.
        if (layer.OnUpdate(step) || layer.IsOpaque())
            return;
    }
}

} // namespace zo
