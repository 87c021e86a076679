#pragma once
// A 2D layer that owns one root node and routes its events, updates, preparation and drawing
// into the node tree. A consumed event stops at this layer; the update never claims the
// step, so the layers below keep updating. A layer without a root does nothing.

#include "zo/SpriteGraphicsLayer.h"

#include <memory>

namespace zo {
namespace scene2d {

class Node;

class Scene2DLayer : public SpriteGraphicsLayer
{
public:
    // The constructor only stores the root: it sends nothing.
    Scene2DLayer(const std::shared_ptr<Node>& root, const char* name);
    ~Scene2DLayer() override;

    bool OnEvent(const Event& event) override;
    bool OnUpdate(const Timestep& step) override;
    using SpriteGraphicsLayer::OnDraw;
    using SpriteGraphicsLayer::OnPrepare;
    void OnPrepare(SpriteGraphics& graphics) override;
    void OnDraw(SpriteGraphics& graphics) override;

    // Replaces the root and sends the new one the layer's size (even when it is the same
    // root again).
    void SetRoot(const std::shared_ptr<Node>& root);
    const std::shared_ptr<Node>& GetRoot() const { return m_Root; }

private:
    std::shared_ptr<Node> m_Root;
};

} // namespace scene2d
} // namespace zo
