#pragma once
// The control points of a 2D curve in the debug menu (the car editor registers one for each
// axle's grip curve), node by node, x before y:
//     <path>/Node 0/X   0 to 90
//     <path>/Node 0/Y   0 to 500
//     ...
// The number of nodes is read when the items are registered; a curve without nodes gets none.
// The editor keeps the curve alive while it lives and takes the items out when it leaves the
// menu or goes.

#include "velmor/debug/TypeEditor.h"

#include <memory>

namespace general {
namespace math {
class Spline2D;
}
} // namespace general

namespace velmor {
namespace debug {

class Spline2DEditor : public TypeEditor
{
public:
    explicit Spline2DEditor(std::shared_ptr<general::math::Spline2D> spline);
    ~Spline2DEditor() override;

    // "<path>/Node <index>/".
    static zo::String GetNodePath(const zo::String& path, int index);

protected:
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;

private:
    std::shared_ptr<general::math::Spline2D> m_Spline;
    int m_RegisteredNodes = 0; // nodes with items under the stored path
};

} // namespace debug
} // namespace velmor
