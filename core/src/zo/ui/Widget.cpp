#include "zo/ui/Widget.h"

#include "zo/scene2d/Animation.h"

namespace zo {
namespace ui {

bool Widget::OnEvent(const Event& event)
{
    const auto* resize = event.GetId() == LayerResizeEvent::kId ? dynamic_cast<const LayerResizeEvent*>(&event) : nullptr;
    if (!resize)
        return false;
    UpdateSizeConstraints();
    SetBounds({0, 0, resize->GetWidth(), resize->GetHeight()});
    return true;
}

void Widget::UpdateSizeConstraints()
{
}

bool Widget::HitTest(int x, int y) const
{
    const int64_t dx = int64_t(x) - bounds.x;
    const int64_t dy = int64_t(y) - bounds.y;
    return dx >= 0 && dx < bounds.width && dy >= 0 && dy < bounds.height;
}

void Widget::OnRepack(const BaseRectangle<int>&)
{
}

void Widget::SetBounds(const BaseRectangle<int>& rect)
{
    OnRepack(rect);
    if (!animation || animation->keyframes.empty())
    {
        bounds = rect;
        return;
    }
    const std::shared_ptr<scene2d::Keyframe>& last = animation->keyframes.back();
    last->values.emplace_back(new scene2d::KeyframeValue<BaseRectangle<int>>(&bounds, rect, rect));
    // On the playing keyframe the bounds move from where they are now; a later keyframe
    // starts its value when it begins.
    if (last == animation->keyframes.front())
        last->Begin();
}

} // namespace ui
} // namespace zo
