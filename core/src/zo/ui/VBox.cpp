/*
 * Stacks child widgets from top to bottom in two passes. The size pass asks the children first and
 * adds their footprints up into the box's own requirement; the placement pass shares the height
 * left over among the stretch weights and sets the bounds. Placement reads the sizes that the size
 * pass stored, so that one has to run first. Working values live in a local BoxLayout, so one VBox
 * can serve any number of panels.
 */
#include "zo/ui/VBox.h"

#include "zo/ui/Widget.h"

#include "microedition/m3g/Fixed.h"

#include <boost/core/null_deleter.hpp>

#include <algorithm>

namespace zo {
namespace ui {

namespace {

int Trunc(float value)
{
    return ::m3g::TruncateToInt(value);
}

// The box's axes: along the stack (main) and across it (cross).
struct VerticalOrientation
{
    static Constraint& Main(Constraints& c) { return c.vertical; }
    static Constraint Main(const Constraints& c) { return c.vertical; }
    static Constraint& Cross(Constraints& c) { return c.horizontal; }
    static Constraint Cross(const Constraints& c) { return c.horizontal; }
    static int MainStart(const BaseRectangle<int>& r) { return r.y; }
    static int MainLength(const BaseRectangle<int>& r) { return r.height; }
    static int CrossStart(const BaseRectangle<int>& r) { return r.x; }
    static int CrossLength(const BaseRectangle<int>& r) { return r.width; }
    static BaseRectangle<int> Rect(int mainStart, int mainLength, int crossStart, int crossLength)
    {
        return {crossStart, mainStart, crossLength, mainLength};
    }
};

// Calls fn on every child that is a widget, walking a copy of the children.
template <class Fn>
void ForEachChildWidget(Widget& widget, const Fn& fn)
{
    widget.ForEach([&fn](const std::shared_ptr<scene2d::Node>& node) {
        // Other nodes are skipped and take no room in the stack.
        if (auto* child = dynamic_cast<Widget*>(node.get()))
            fn(*child);
    });
}

// Size pass for one child: its own requirement first, so the pass runs bottom-up through
// nested panels.
template <class Orientation>
void BoxLayoutUpdateSizeConstraints(Widget& box, Widget& child)
{
    child.UpdateSizeConstraints();
    const Constraints frame = child.GetFrameConstraints();
    // Along the stack the requirements add up; across it the widest child decides. Children 30 and
    // 50 pixels wide and 20 high each need 50 by 40. The cross stretch of the box is left alone.
    Orientation::Main(box.size) = Orientation::Main(box.size) + Orientation::Main(frame);
    Constraint& cross = Orientation::Cross(box.size);
    cross.fixed = std::max(cross.fixed, Orientation::Cross(frame).fixed);
}

// Placement: the footprints along the stack are summed first, then each child is placed
// below the previous one's trailing margin.
template <class Orientation>
struct BoxLayout
{
    explicit BoxLayout(const BaseRectangle<int>& area) : rect(area), cursor(Orientation::MainStart(area)) {}

    void Accumulate(const Widget& child) { total = total + Orientation::Main(child.GetFrameConstraints()); }

    // Pixels per stretch unit along the stack, once every child is accumulated.
    void Share()
    {
        // With a height of 300, 100 fixed pixels and a total weight of 4, a unit is 50 pixels.
        // Without any weight there is nothing to share, and the test avoids a division by zero.
        unit = total.stretch != 0
                   ? static_cast<float>(Orientation::MainLength(rect) - int(total.fixed)) / static_cast<float>(total.stretch)
                   : 0.0f;
    }

    void Pack(Widget& child)
    {
        const Constraints frame = child.GetFrameConstraints();
        // The cross axis is shared per child, not among the children, and in integers: a width of
        // 100 with 10 fixed pixels and weight 4 gives 22 per unit, not 22.5.
        const Constraint across = Orientation::Cross(frame);
        const Constraint along = Orientation::Main(frame);
        // Across, whole pixels per stretch unit.
        const float crossUnit =
            across.stretch != 0 ? static_cast<float>((Orientation::CrossLength(rect) - int(across.fixed)) / int(across.stretch))
                                : 0.0f;
        const Constraint leadMain = Orientation::Main(child.leadingMargin);
        const Constraint leadCross = Orientation::Cross(child.leadingMargin);
        const Constraint sizeMain = Orientation::Main(child.size);
        const Constraint sizeCross = Orientation::Cross(child.size);
        const int mainStart = Trunc(static_cast<float>(cursor + leadMain.fixed) + unit * static_cast<float>(leadMain.stretch));
        const int mainLength = Trunc(static_cast<float>(sizeMain.fixed) + unit * static_cast<float>(sizeMain.stretch));
        const int crossStart = Trunc(static_cast<float>(Orientation::CrossStart(rect) + leadCross.fixed) +
                                     crossUnit * static_cast<float>(leadCross.stretch));
        const int crossLength = Trunc(static_cast<float>(sizeCross.fixed) + crossUnit * static_cast<float>(sizeCross.stretch));
        child.SetBounds(Orientation::Rect(mainStart, mainLength, crossStart, crossLength));
        // Advances by the whole footprint and drops the fraction each time, so rounding is not
        // carried on. Three children of weight 1 in a height of 100 start at 0, 33 and 66, and the
        // cursor ends at 99.
        cursor = Trunc((static_cast<float>(along.fixed) + unit * static_cast<float>(along.stretch)) + static_cast<float>(cursor));
    }

    BaseRectangle<int> rect;
    Constraint total;
    float unit = 0.0f;
    int cursor;
};

} // namespace

void VBox::UpdateSizeConstraints(Widget& widget)
{
    // Clears what the pass accumulates, or a repeated pass would add to the previous sums. The
    // horizontal stretch is kept, since it is the widget's own setting.
    widget.size.horizontal.fixed = 0;
    widget.size.vertical = Constraint();
    ForEachChildWidget(widget, [&widget](Widget& child) { BoxLayoutUpdateSizeConstraints<VerticalOrientation>(widget, child); });
}

void VBox::Repack(Widget& widget, const BaseRectangle<int>& rect)
{
    BoxLayout<VerticalOrientation> layout(rect);
    ForEachChildWidget(widget, [&layout](Widget& child) { layout.Accumulate(child); });
    // The unit needs the total of all children, so the first walk has to finish before any child
    // is placed.
    layout.Share();
    ForEachChildWidget(widget, [&layout](Widget& child) { layout.Pack(child); });
}

std::shared_ptr<ILayoutAlgorithm> Vbox()
{
    static VBox box;
    // The static object must not be deleted, so the pointer gets a deleter that does nothing. All
    // callers share this one box.
    return std::shared_ptr<ILayoutAlgorithm>(&box, boost::null_deleter());
}

} // namespace ui
} // namespace zo
