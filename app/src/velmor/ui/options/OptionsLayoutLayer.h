#pragma once
// The options screen: language, the three volumes, tilt sensitivity, horizon tilt, manual or
// automatic acceleration and the speed unit, on two pages that flip inside one layer. It
// serves two variants: the front end (pages 28 and 29, with the language row and the
// data-reset and tutorial buttons) and the pause (48 and 49, over a paused race: it consumes
// every event and keeps everything below from updating).
//
// Changes stay in the screen until OK writes them to the player options, saves and reports
// what changed; the volume sliders are heard at once, and Back puts the stored volumes back.
// The pages flip by the arrows "HLP_LEFT" and "HLP_RIGHT" or by a swipe that starts outside
// the panel "BG"; the rows of the old page slide out and the rows of the new one slide in,
// row by row.
//
// Main thread.

#include "velmor/ui/LayoutLayer.h"
#include "zo/ProcessContext.h"

#include <memory>

#include <functional>
#include <string>
#include <vector>

namespace velmor {
namespace ui {

class ArrowBox;
class SliderArrowBox;
class ToggleButton;

class OptionsLayoutLayer : public LayoutLayer
{
public:
    // The screen's hooks (SetTrackingSink, SetTutorialStarter, SetDataReset) are a part of the
    // process context, which the program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    static constexpr int32_t kFrontEndPage1 = 28;
    static constexpr int32_t kFrontEndPage2 = 29;
    static constexpr int32_t kPausePage1 = 48;
    static constexpr int32_t kPausePage2 = 49;
    static constexpr int32_t kPauseScreen = 43;
    static constexpr int32_t kTwoPlayerPauseScreen = 42;
    // Usage-tracking events: a new language, and the changes OK reports.
    static constexpr int32_t kTrackingLanguage = 50012;
    static constexpr int32_t kTrackingFrontEndChange = 50014;
    static constexpr int32_t kTrackingPauseChange = 50016;
    static constexpr int32_t kTrackingKeyText = 15;
    // Changes of a value up to this much are not reported.
    static constexpr float kReportThreshold = 0.05f;
    // The music category plays at this share of the music volume.
    static constexpr float kMusicShare = 0.7f;
    // Page directions: how the content of a flip moves.
    static constexpr int32_t kDirectionNone = 0;
    static constexpr int32_t kDirectionRightward = 1;
    static constexpr int32_t kDirectionLeftward = 2;

    // The language entries in order: text id; the stored locale is the index + 1.
    static const std::vector<const char16_t*>& GetLanguageItems();

    // The choices a report compares.
    struct Values
    {
        bool horizonTilt = false;
        bool autoAccelerate = true;
        bool useKph = false;
        float tiltSensitivity = 0.0f;
        float soundVolume = 1.0f;
        float musicVolume = 0.75f;
        float masterVolume = 1.0f;
    };
    // The change texts OK reports for stored values before and after, in report order; the
    // music volume only counts when it was written.
    static std::vector<std::string> ChangeReports(const Values& before, const Values& after, bool musicWritten,
                                                  float minTilt, float maxTilt);

    // How the rows of a page move in a transition.
    struct RowAnimation
    {
        TransitionType type = TransitionType::InFromLeft;
        int32_t flags = kTransitionFadeIn;
        std::vector<float> delays; // per row, top first; fractions of the UI transition time
    };
    static RowAnimation GetRowAnimation(int32_t page, int32_t pageDirection, int32_t previousDirection,
                                        ScreenState state, float baseDelay);

    // The page position of a tilt sensitivity value, and back: the slider spans min to max.
    static float TiltToSlider(float value, float minTilt, float maxTilt);
    static float SliderToTilt(float position, float minTilt, float maxTilt);

    // What the screen reaches beyond the player options; tests replace them. Empty: the game's
    // own (the tracking wrapper, the application's tutorial start, the save game's reset).
    using TrackingSink = std::function<void(int32_t eventType, int32_t keyType1, const char* value1, int32_t keyType2,
                                            const char* value2, int32_t keyType3, const char* value3)>;
    using TutorialStarter = std::function<void(int32_t career, bool fade)>;
    using DataReset = std::function<void()>;
    static void SetTrackingSink(TrackingSink sink);
    static void SetTutorialStarter(TutorialStarter starter);
    static void SetDataReset(DataReset reset);

    // Registers the makers of 28 and 48 with the screen factory; again changes nothing.
    static void RegisterScreens();

    explicit OptionsLayoutLayer(int32_t screenId);
    ~OptionsLayoutLayer() override;

    // LayoutLayer
    bool OnEvent(const zo::Event& event) override;
    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    bool OnLayoutUpdate(const zo::Timestep& step) override;
    void OnTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void OnPointerPress(const zo::PointerPressEvent* event) override;
    void OnPointerMove(const zo::PointerMoveEvent* event) override;
    void OnPointerRelease(const zo::PointerReleaseEvent* event) override;
    virtual void InitializeInputCallbacksOnLayouts2();

    void InitialiseOptionsPage1();
    void InitialiseOptionsPage2();

    // Buttons; each returns true (handled).
    bool OnBackPressed();
    bool OnAcceptPressed();
    bool OnResetPressed();
    bool OnTutorialPressed();
    bool OnHorizonTiltPressed(bool on);
    bool OnAccelPressed(bool manual);
    bool OnSpeedPressed(bool milesPerHour);
    bool OnArrowPressed(int32_t press);
    void OnResetConfirm();
    void OnTutorialConfirm();
    void OnDialogDecline() {}
    void SoundsVolumeChanged();
    void MusicVolumeChanged();
    void MasterVolumeChanged();

    bool IsPauseVariant() const { return mFirstPage == kPausePage1; }
    int32_t GetFirstPage() const { return mFirstPage; }
    int32_t GetOtherPage() const;
    int32_t GetPageDirection() const { return m_PageDirection; }
    int32_t GetPreviousPageDirection() const { return m_PreviousPageDirection; }
    int32_t GetReturnScreen() const { return m_ReturnScreen; }
    bool IsSwipeArmed() const { return m_SwipeArmed; }
    ArrowBox* GetLanguageBox() const { return m_LanguageBox.get(); }
    SliderArrowBox* GetSoundSlider() const { return m_SoundSlider.get(); }
    SliderArrowBox* GetMusicSlider() const { return m_MusicSlider.get(); }
    SliderArrowBox* GetMasterSlider() const { return m_MasterSlider.get(); }
    SliderArrowBox* GetTiltSlider() const { return m_TiltSlider.get(); }
    ToggleButton* GetHorizonToggle() const { return m_HorizonToggle.get(); }
    bool IsManualAcceleration() const { return m_ManualAcceleration; }
    bool IsMilesPerHour() const { return m_MilesPerHour; }
    bool IsHorizonTilt() const { return m_HorizonTilt; }

private:
    bool IsFrontEnd() const { return !IsPauseVariant(); }
    bool OnPage1() const { return mCurrentScreenId == mFirstPage; }
    // The music slider follows whether the game's own music may play.
    void UpdateMusicAvailability();
    void Leave();
    void OpenPrompt(const char16_t* textId, void (OptionsLayoutLayer::*confirm)());
    void ApplyStoredVolumes();
    void BindPageButtons(int32_t page);
    static void Track(int32_t eventType, int32_t keyType1, const char* value1, int32_t keyType2, const char* value2,
                      int32_t keyType3, const char* value3);

    std::shared_ptr<ArrowBox> m_LanguageBox;
    std::shared_ptr<ToggleButton> m_HorizonToggle;
    std::shared_ptr<ToggleButton> m_AccelToggle;
    std::shared_ptr<ToggleButton> m_SpeedToggle;
    std::shared_ptr<SliderArrowBox> m_SoundSlider;
    std::shared_ptr<SliderArrowBox> m_MusicSlider;
    std::shared_ptr<SliderArrowBox> m_MasterSlider;
    std::shared_ptr<SliderArrowBox> m_TiltSlider;
    bool m_ManualAcceleration = false;
    bool m_MilesPerHour = true;
    bool m_HorizonTilt = false;
    int32_t m_PageDirection = kDirectionNone;
    int32_t m_PreviousPageDirection = kDirectionNone;
    int32_t m_ReturnScreen = 0;
    bool m_SwipeArmed = false;
    int32_t mFirstPage; // 28 or 48
};

} // namespace ui
} // namespace velmor
