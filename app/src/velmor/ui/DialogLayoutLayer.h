#pragma once
// The dialog screen: one message and the button set its options choose (see DialogOptions).
// Posts 1101 once built and 1103 once off the stack; consumes every event it is offered, so
// nothing below a dialog takes input, and stops the layers below from updating when its
// options block updates. Its callbacks run only while it is active, so double taps and taps
// during its entrance or exit run nothing twice.
//
// Built by LayoutLayerFactory::CreateDialog. Main thread.

#include "velmor/ui/LayoutLayer.h"

#include <memory>

namespace general {
namespace ui {
class TapToContinue;
}
} // namespace general

namespace velmor {
namespace ui {

class DialogOptions;
using general::ui::TapToContinue;

class DialogLayoutLayer : public LayoutLayer
{
public:
    explicit DialogLayoutLayer(const std::shared_ptr<DialogOptions>& options);
    ~DialogLayoutLayer() override;

    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    bool OnLayoutUpdate(const zo::Timestep& step) override;
    // A dialog opens no dialogs.
    void ReturnFromDialog() override {}
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void OnRemovedTransition() override;

    bool OnConfirmPressed();
    bool OnDeclinePressed();

    const std::shared_ptr<DialogOptions>& GetOptions() const { return mOptions; }

private:
    // The text and button entities that animate, in order, for the current layout.
    EntityList AnimatedEntities(int32_t screenId) const;

    std::shared_ptr<DialogOptions> mOptions;
    std::shared_ptr<TapToContinue> mTapToContinue; // layout 51 only
};

} // namespace ui
} // namespace velmor
