#pragma once
// The ordered layers, bottom first, with one optional overlay kept on top (the debug HUD).
//
// Only the active range takes part in a frame: the topmost layer that is visible and opaque,
// and everything above it. Drawing goes bottom up over the visible active layers; updates go
// top down over the visible ones until a layer reports it handled the step or an opaque one
// ran; events go top down over the layers that receive events until one consumes the event or
// an opaque one saw it.
//
// "The top" below is the layer just under the overlay (the last layer when there is no
// overlay); "the back" is the last layer, the overlay when there is one. Layers learn of
// being inserted, removed, covered and uncovered through LayerInsertEvent, LayerRemoveEvent,
// LayerUnexposeEvent and LayerExposeEvent; with an overlay present the cover and uncover
// notices of Push and Remove reach the overlay.
//
// The layers are laid out in layout pixels. A screen smaller than the minimum layout size
// (SetMinimumLayoutSize) is laid out at that size in the device's shape and drawn scaled
// down: the layers get an orientation of the larger size, and the pointer events come to them
// in its pixels. The 2D layers' cameras then map it onto the whole device screen; the 3D
// layers read only its shape. At the minimum size and above both are the device's pixels.
//
// Main thread only.

#include "zo/IEventListener.h"
#include "zo/KorvSTL.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace m3g {
class Renderer;
}

namespace zo {

class Layer;
struct Orientation;
struct Timestep;

class LayerStack : public IEventListener
{
public:
    static constexpr const char16_t* kDebugDumpPath = u"Core/Dump LayerStack";

    using LayerPtr = std::shared_ptr<Layer>;
    using LayerList = korvstl::vector<LayerPtr>;

    // Registers the debug-menu command "Core/Dump LayerStack".
    LayerStack();
    // Clears the stack; the overlay and anything above it are released without a
    // LayerRemoveEvent. Removes the command.
    ~LayerStack() override;

    LayerStack(const LayerStack&) = delete;
    LayerStack& operator=(const LayerStack&) = delete;

    // Inserts directly below the overlay, or on top when there is none.
    void Push(const LayerPtr& layer);
    // Appends above everything; the first layer given becomes the overlay.
    void PushOverlay(const LayerPtr& layer);
    // Puts newLayer in every place of oldLayer; nothing when oldLayer is not in the stack.
    void Replace(const LayerPtr& oldLayer, const LayerPtr& newLayer);
    void Replace(const Layer& oldLayer, const LayerPtr& newLayer);
    // Directly above ref; false (nothing done) when ref is not in the stack.
    bool InsertAbove(const LayerPtr& ref, const LayerPtr& layer);
    bool InsertAbove(const Layer& ref, const LayerPtr& layer);
    // At ref's place, so directly below it; appended when ref is not in the stack.
    void InsertBelow(const LayerPtr& ref, const LayerPtr& layer);
    void InsertBelow(const Layer& ref, const LayerPtr& layer);
    // A layer not in the stack is still told it was removed.
    void Remove(const LayerPtr& layer);
    void Remove(const Layer& layer);
    // Removes every layer below the overlay.
    void Clear();
    bool Contains(const LayerPtr& layer) const;
    // Recompute the active range before the next pass (a layer's visibility changed).
    void Refresh() { m_Dirty = true; }

    // Gives the device's orientation, in layout pixels, to every layer now and to every layer
    // inserted later.
    void SetOrientation(const std::shared_ptr<Orientation>& orientation);
    // What the layers are given: the device's orientation at the minimum layout size and above,
    // else one of the size the screen is laid out at.
    const std::shared_ptr<Orientation>& GetOrientation() const { return m_Orientation; }
    // The orientation given to SetOrientation, in device pixels.
    const std::shared_ptr<Orientation>& GetDeviceOrientation() const { return m_DeviceOrientation; }
    // The smallest screen the layers are laid out for (0 x 0, the default: any). A screen
    // narrower or lower is laid out at the smallest size in its own shape that covers both.
    void SetMinimumLayoutSize(int width, int height);
    // Device pixels per layout pixel: 1 at the minimum layout size and above, less below.
    float GetLayoutScale() const { return m_LayoutScale; }
    // A point in layout pixels to the device's pixels (for input that comes as a device's).
    void LayoutToDevice(float& x, float& y) const;

    void Draw(const boost::intrusive_ptr<::m3g::Renderer>& renderer);
    bool OnEvent(const Event& event) override;
    virtual void OnUpdate(const Timestep& step);

    const LayerList& GetLayers() const { return m_Layers; }
    // Writes the layers, bottom first, to the trace channel (the debug-menu command).
    void DebugDumpLayers();
    // The active range as of the last pass, bottom first.
    const LayerList& GetActiveLayers() const { return m_ActiveLayers; }
    const LayerPtr& GetOverlay() const { return m_Overlay; }

private:
    LayerList::iterator Find(const Layer* layer);
    LayerList::iterator OverlayPosition();
    // The top as defined above; null for an empty stack.
    Layer* Top();
    Layer* Back();
    void Attach(const LayerPtr& layer);
    void InsertBelowAt(const Layer* ref, const LayerPtr& layer);
    void UpdateActiveLayers();
    bool DispatchEvent(const Event& event);

    LayerList m_Layers;       // bottom first
    LayerList m_ActiveLayers; // cached active range, bottom first
    bool m_Dirty = true;
    LayerPtr m_Overlay;
    std::shared_ptr<Orientation> m_Orientation;       // the layers', in layout pixels
    std::shared_ptr<Orientation> m_DeviceOrientation; // as given
    int m_MinimumLayoutWidth = 0;
    int m_MinimumLayoutHeight = 0;
    float m_LayoutScale = 1.0f;
};

} // namespace zo
