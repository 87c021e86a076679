#pragma once
// The vertical box: children stacked top to bottom in insertion order. Fixed heights come
// first; the height left over is shared by the vertical stretches, in fractions of a pixel.
// Across, each child takes a whole number of pixels per horizontal stretch unit. The box
// neither updates its children's requirements in the placement pass nor checks that they
// fit: children placed past the bottom lie outside the rectangle.

#include "zo/ui/ILayoutAlgorithm.h"

#include <memory>

namespace zo {
namespace ui {

class VBox : public ILayoutAlgorithm
{
public:
    // Width: the widest child's fixed footprint (its stretch left as it was); height: the sum
    // of the children's vertical footprints. The box's own margins are not touched.
    void UpdateSizeConstraints(Widget& widget) override;
    void Repack(Widget& widget, const BaseRectangle<int>& rect) override;
};

// The one process-wide vertical box, in a new shared pointer that never deletes it.
std::shared_ptr<ILayoutAlgorithm> Vbox();

} // namespace ui
} // namespace zo
