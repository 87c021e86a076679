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

    // Gives the orientation to every layer now and to every layer inserted later.
    void SetOrientation(const std::shared_ptr<Orientation>& orientation);
    const std::shared_ptr<Orientation>& GetOrientation() const { return m_Orientation; }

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

    LayerList m_Layers;       // bottom first
    LayerList m_ActiveLayers; // cached active range, bottom first
    bool m_Dirty = true;
    LayerPtr m_Overlay;
    std::shared_ptr<Orientation> m_Orientation;
};

} // namespace zo
