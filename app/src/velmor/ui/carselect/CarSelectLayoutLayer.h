#pragma once
// The car select screens, one layer serving four ids: 25 and 26 (the cop's and the racer's
// cars one at a time over the 3D menu backdrop: name, three stat bars, the lock overlay with
// the rank still needed, previous/next, accept, back and free look; the racer's screen adds
// the paint button), 36 (free look: only back) and 37 (paint: hue, saturation and value
// sliders over gradient bars, a random colour, accept, back). Moving between them switches
// containers of the same layer, so the fields carry over.
//
// The 3D car belongs to the backdrop: the screen asks for a car with 1105/1106, paints it with
// 1109 and learns with 1107/1108 that the asked-for car has loaded; until then car changes,
// accept and back are refused. A career without cars leaves browsing, accept and paint off.
// Only accept writes the save.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/ui/Interpolator.h"
#include "velmor/ui/LayoutLayer.h"

#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"

#include <KorvStdC/Random.h>

#include <memory>
#include <vector>

namespace velmor {
namespace ui {

class Slider;

class CarSelectLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kCopScreen = 25;
    static constexpr int32_t kRacerScreen = 26;
    static constexpr int32_t kFreelookScreen = 36;
    static constexpr int32_t kPaintScreen = 37;
    // Stat bars glide to a new car's ratings over this many milliseconds.
    static constexpr int32_t kBarMilliseconds = 500;
    static constexpr int32_t kDiscMilliseconds = 30000;
    static constexpr int32_t kTrackingPaintChanged = 1090;
    static constexpr int32_t kTrackingFreelook = 50014;

    enum CarLoadState : int32_t
    {
        kLoadIdle = 0,
        kLoading = 1,
        kLoadingPressDropped = 2,
        kLoadedOther = 3, // cleared at the end of the next update
    };

    using CarHandle = zo::componentsold::component_ptr<car::CarDescriptionComponent>;

    // Registers the maker of ids 25, 26, 36 and 37 with the screen factory.
    static void RegisterScreens();

    // The paint of a hue (0-360; 360 is red), saturation and value (0-100): opaque, integer
    // arithmetic throughout.
    static zo::Color PaintColour(int32_t hue, int32_t saturation, int32_t value);
    // The fully saturated, full-value colour of a hue (what the saturation bar ends in).
    static zo::Color HueColour(int32_t hue) { return PaintColour(hue, 100, 100); }

    explicit CarSelectLayoutLayer(int32_t screenId);
    ~CarSelectLayoutLayer() override;

    using LayoutLayer::OnDraw;
    void OnDraw(zo::SpriteGraphics& graphics) override;
    bool OnLayoutEvent(const zo::Event& event) override;
    bool OnLayoutUpdate(const zo::Timestep& step) override;
    void ReturnFromDialog() override;
    void OnTransitionIn() override;
    void OnFinishedTransitionIn() override;
    void OnTransitionOut() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void OnPointerPress(const zo::PointerPressEvent*) override {}
    void OnPointerMove(const zo::PointerMoveEvent*) override {}
    void OnPointerRelease(const zo::PointerReleaseEvent*) override {}

    void PlayerCarChanged(int32_t index, bool force);
    bool OnNextCarPressed();
    bool OnPreviousCarPressed();
    bool OnAcceptPressed();
    bool OnBackPressed();
    bool OnCarColourPressed();
    bool OnFreelookPressed();
    bool OnRandomColourPressed();
    void OnCarBackConfirm();
    void OnCarColorBackConfirm();
    void OnBackDecline() {}
    void UpdateCarStats(int32_t index);
    void UpdateCarStatBars();
    void UpdateLockedState(int32_t index);

    // The three bars under the paint sliders, each into (x, y, width, height) for a slider of
    // the type (2 vertical, else horizontal).
    void DrawHueSlider(zo::SpriteGraphics& graphics, float x, float y, float width, float height, int32_t sliderType);
    void DrawSatSlider(zo::SpriteGraphics& graphics, float x, float y, float width, float height, int32_t sliderType);
    void DrawValueSlider(zo::SpriteGraphics& graphics, float x, float y, float width, float height,
                         int32_t sliderType);

    // For tests: the random colour's source.
    void SeedRandom(uint32_t seed) { m_random.SetSeed(seed); }

    int32_t GetCurrentCarIndex() const { return m_currentCarIndex; }
    int32_t GetSelectedCarIndex() const { return m_selectedCarIndex; }
    int32_t GetCarCount() const { return m_carCount; }
    int32_t GetCarLoadState() const { return m_carLoadState; }
    bool IsCarLocked() const { return m_carLocked; }
    bool IsContentVisible() const { return m_contentVisible; }
    bool IsReturnPending() const { return m_returnPending; }
    const zo::Color& GetColour() const { return m_colour; }
    int32_t GetHue() const { return m_hue; }
    int32_t GetSaturation() const { return m_saturation; }
    int32_t GetValue() const { return m_value; }
    Slider* GetHueSlider() const { return m_hueSlider.get(); }
    float GetSpeedBar() const { return m_speedBar.GetValue(); }
    const CarHandle* GetCar(int32_t index) const;

private:
    // Horizontal bars run A to B left to right; vertical ones top to bottom.
    static void FillGradient(zo::SpriteGraphics& graphics, int32_t x, int32_t y, int32_t width, int32_t height,
                             bool vertical, const zo::Color& from, const zo::Color& to);
    bool HasCars() const { return m_carCount > 0; }
    bool IsCarScreen() const { return mCurrentScreenId == kCopScreen || mCurrentScreenId == kRacerScreen; }
    // Next (+1) or previous (-1): the press, the button or a swipe.
    bool ChangeCar(int32_t direction);
    void SetUpSliders();
    // Reads the three sliders; the paint when it changed.
    void ReadSliders();
    void OpenPrompt(const char16_t* textId, void (CarSelectLayoutLayer::*confirm)());
    // Browsing and accept are off without cars.
    void DisableCarButtons();

    int32_t m_selectedCarIndex = 0;
    int32_t m_requestedCarIndex = 0;
    int32_t m_currentCarIndex = 0;
    int32_t m_carCount = 0;
    int32_t m_carLoadState = kLoadIdle;
    bool m_contentVisible = false;
    bool m_carLocked = false;
    bool m_carWasLocked = false;
    bool m_isCopCareer = false;
    int32_t m_hue = 0;
    int32_t m_saturation = 0;
    int32_t m_value = 0;
    bool m_changedToPrevious = false;
    bool m_returnPending = false;
    std::shared_ptr<Slider> m_hueSlider;
    std::shared_ptr<Slider> m_saturationSlider;
    std::shared_ptr<Slider> m_valueSlider;
    zo::Color m_storedColour = zo::Color(0xFFFFFFFFu);
    zo::Color m_colour = zo::Color(0xFFFFFFFFu);
    Korv::StdC::RandomLinearCongruential m_random{Korv::StdC::RandomLinearCongruential::kSeedFromClock};
    std::vector<CarHandle> m_cars;
    Interpolator<float> m_accelerationBar;
    Interpolator<float> m_handlingBar;
    Interpolator<float> m_speedBar;
    Interpolator<float> m_discRotation;
    float m_discStarsSpeed = 5.0f;
    float m_discNumbersSpeed = 3.0f;
    bool m_newCarUnlocked = false;
    LayoutButton* m_carColourButton = nullptr;
    std::vector<LayoutButton*> m_carButtons; // browse and accept of 25 and 26
};

} // namespace ui
} // namespace velmor
