#pragma once
// Everything the player sees and touches is a layer on the application's layer stack: 3D
// world views, screens, HUDs, fades, loading screens. The stack tells a layer when it is
// inserted, removed, covered and uncovered (through events), gives it the screen size, and
// calls its update, draw and event handlers while it is in the stack's active range.

#include "zo/IEventListener.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace m3g {
class Renderer;
}

namespace zo {

class LayerStack;
struct Orientation;
struct Timestep;

class Layer : public IEventListener
{
public:
    explicit Layer(const char* name) : m_Name(name) {}
    ~Layer() override = default;

    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Not consumed by default.
    bool OnEvent(const Event& event) override;
    // Never called by the stack; for layers that prepare outside the draw.
    virtual void OnPrepare() {}
    virtual void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) = 0;
    // Draws what the layer keeps in off-screen targets (textures it renders into), before any
    // layer draws into the frame. A switch of target in the middle of the frame would split
    // the frame's drawing in two and make a software renderer wait for the first part before
    // the second can start. The renderer must be left bound as it was given. Nothing by default.
    virtual void OnDrawOffscreen(const boost::intrusive_ptr<::m3g::Renderer>&) {}
    // True stops the update pass at this layer: the layers below do not run this step.
    virtual bool OnUpdate(const Timestep& step);
    // An opaque layer hides the layers below it from drawing, updates and events while it
    // is visible.
    virtual bool IsOpaque() const { return false; }
    // Takes the screen size and tells the layer itself with a LayerResizeEvent. An empty
    // orientation (a stack that has none yet) changes nothing.
    virtual void SetOrientation(const std::shared_ptr<Orientation>& orientation);
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const { return m_Visible; }
    virtual bool ReceivesEvents() const { return m_Visible; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const char* GetName() const { return m_Name; }
    LayerStack* GetStack() const { return m_Stack; }

private:
    friend class LayerStack;

    bool m_Visible = true;
    int m_Width = 0; // from the last orientation given
    int m_Height = 0;
    LayerStack* m_Stack = nullptr; // the stack that holds the layer; not owned
    const char* m_Name;            // not copied: a constant that outlives the layer
};

} // namespace zo
