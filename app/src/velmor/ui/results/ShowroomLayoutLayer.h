#pragma once
// The new-car confirmation over the 3D showroom (27): names the car, plays the unlock sting
// and the menu music, and asks whether to drive the new car; either answer loads the front end
// at menu entry 3. Touches that neither button takes pass down to the showroom's camera.
//
// Confirming selects the car in memory only: nothing is written to the save game here.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/ui/LayoutLayer.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

namespace velmor {
namespace sound {
class Sound;
}
namespace ui {

class ShowroomLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kScreenId = 27;
    static constexpr int32_t kMenuEntry = 3;
    using CarHandle = zo::componentsold::component_ptr<car::CarDescriptionComponent>;

    explicit ShowroomLayoutLayer(int32_t screenId);
    ~ShowroomLayoutLayer() override;

    bool OnEvent(const zo::Event& event) override;
    bool OnLayoutEvent(const zo::Event& event) override;
    void OnButtonPressed() override;
    void OnTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;

    void SetCarDescription(const CarHandle& car);
    void UpdateText();
    bool OnConfirmPressed();
    bool OnDeclinePressed();
    void ReturnToMenu();

    const std::shared_ptr<sound::Sound>& GetUnlockSound() const { return m_unlockSound; }

private:
    // Steps shared by both answers; false when the screen is not taking taps.
    bool TakeAnswer();

    CarHandle m_car;
    std::shared_ptr<sound::Sound> m_unlockSound;
    bool m_buttonTaken = false;
};

} // namespace ui
} // namespace velmor
