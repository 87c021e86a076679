#pragma once
// The end of a career: the credits (56) roll their text up once under the logo, then the
// career-complete page (57) when the race completed both careers, with the two career discs
// turning and a pulsing tap prompt. Either page then leaves for the showroom when a new car
// waits, else back to the main menu (through a fresh front end unless the main menu lies
// below).
//
// Main thread.

#include "velmor/ui/Interpolator.h"
#include "velmor/ui/LayoutLayer.h"


#include <memory>

namespace zo {
namespace layout {
class AbstractText;
}
} // namespace zo

namespace general {
namespace ui {
class TapToContinue;
}
} // namespace general

namespace velmor {
namespace ui {

using general::ui::TapToContinue;

class CreditsLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kCreditsScreen = 56;
    static constexpr int32_t kCareerCompleteScreen = 57;
    static constexpr int32_t kMainMenuScreen = 16;
    // One turn of the disc backgrounds, in milliseconds (the stars turn five times as fast,
    // the numbers three times).
    static constexpr int32_t kSpinMilliseconds = 30000;

    explicit CreditsLayoutLayer(int32_t screenId);
    ~CreditsLayoutLayer() override;

    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;

    // Leaves the current page.
    void Finished();
    static bool ShouldShowCareerComplete();
    static void ReturnToShowroom();

    float GetSpinAngle() const { return m_discSpin.GetValue(); }

private:
    void SpinDiscs(const zo::Timestep& step);

    std::shared_ptr<zo::layout::AbstractText> m_creditsText;
    Interpolator<float> m_discSpin;
    float m_starsSpinFactor = 5.0f;
    float m_numbersSpinFactor = 3.0f;
    std::shared_ptr<TapToContinue> m_tapToContinue;
};

} // namespace ui
} // namespace velmor
