/*
 * Forwards each layer callback to the root node when there is one, and otherwise reports events as
 * not consumed.
 */
#include "zo/scene2d/Scene2DLayer.h"

#include "zo/Event.h"
#include "zo/scene2d/Node.h"

namespace zo {
namespace scene2d {

Scene2DLayer::Scene2DLayer(const std::shared_ptr<Node>& root, const char* name)
    : SpriteGraphicsLayer(name), m_Root(root)
{
}

Scene2DLayer::~Scene2DLayer() = default;

bool Scene2DLayer::OnEvent(const Event& event)
{
    return m_Root ? m_Root->SendEvent(event) : false;
}

bool Scene2DLayer::OnUpdate(const Timestep& step)
{
    if (m_Root)
        m_Root->OnUpdate(step);
    return false;
}

void Scene2DLayer::OnPrepare(SpriteGraphics& graphics)
{
    if (m_Root)
        m_Root->OnPrepare(graphics);
}

void Scene2DLayer::OnDraw(SpriteGraphics& graphics)
{
    if (m_Root)
        m_Root->OnDraw(graphics);
}

void Scene2DLayer::SetRoot(const std::shared_ptr<Node>& root)
{
    m_Root = root;
    // The size goes through SendEvent, so a hidden root group drops it, and a root that consumes
    // it keeps it from its children.
    if (m_Root)
        m_Root->SendEvent(LayerResizeEvent(GetWidth(), GetHeight()));
}

} // namespace scene2d
} // namespace zo
