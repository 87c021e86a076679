#pragma once
// The showroom's 3D layer: updates and draws the scene the loader built under the showroom
// camera, clearing only depth so the layers below show through, and feeds every event to the
// camera. When it is inserted into the layer stack it takes the screen factory's listeners,
// drops the in-race texture pack and opens the confirmation screen (27) over itself.
//
// Threads: constructed on the loader's worker thread, which must not touch the factory (the
// main thread posts to its listeners meanwhile); everything else on the main thread.

#include "zo/Layer.h"
#include "zo/componentsold/ComponentPtr.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <vector>

namespace m3g {
class Background;
}

namespace velmor {
namespace showroom {

class ShowroomLoaderTask;

class ShowroomLayer : public zo::Layer
{
public:
    ShowroomLayer(const ShowroomLoaderTask* task, int entry);
    ~ShowroomLayer() override;

    bool OnEvent(const zo::Event& event) override;
    bool OnUpdate(const zo::Timestep& step) override;
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    void SetOrientation(const std::shared_ptr<zo::Orientation>& orientation) override;

    bool IsInserted() const { return m_Inserted; }

private:
    void OnInserted();

    // Shares of what the task built.
    struct Parts;
    std::unique_ptr<Parts> m_Parts;
    int m_Entry;
    bool m_Inserted = false;
};

} // namespace showroom
} // namespace velmor
