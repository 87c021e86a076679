#pragma once
// A named group node with integer bounds (layer pixels), size requirements and margins, and a
// hit test. Layout runs in two halves: UpdateSizeConstraints bottom-up, then SetBounds and
// OnRepack top-down; it runs on resize or SetBounds, never per frame. A widget that receives
// a layer-resize event takes the whole layer as its bounds and consumes the event, so only
// the topmost widget on the path sees a resize.

#include "zo/BaseRectangle.h"
#include "zo/String.h"
#include "zo/scene2d/Node.h"
#include "zo/ui/Constraint.h"

namespace zo {
namespace ui {

class Widget : public scene2d::GroupBase
{
public:
    explicit Widget(const String& widgetName) : name(widgetName) {}

    bool OnEvent(const Event& event) override;
    // Recomputes this widget's own size requirement.
    virtual void UpdateSizeConstraints();
    // Inside the bounds, right and bottom edges outside.
    virtual bool HitTest(int x, int y) const;
    // Lays out the children for new bounds.
    virtual void OnRepack(const BaseRectangle<int>& rect);

    // Repacks the children for the rectangle at once, then moves there: over the playing
    // keyframe of the widget's animation when it has one, else at once.
    void SetBounds(const BaseRectangle<int>& rect);
    // The whole footprint per axis: size plus both margins.
    Constraints GetFrameConstraints() const { return size + leadingMargin + trailingMargin; }

    const String& GetName() const { return name; }
    const BaseRectangle<int>& GetBounds() const { return bounds; }

    Constraints leadingMargin;  // space before the widget: left, top
    Constraints trailingMargin; // space after it: right, bottom
    Constraints size;           // the widget's own requirement
    String name;
    BaseRectangle<int> bounds{0, 0, 0, 0};
};

} // namespace ui
} // namespace zo
