#pragma once
// The help, about and legal screen. One layer serves the front end's pages: the information
// menu (30), the about page (31), the help page (32) and the usage-sharing page (34); a layer
// of its own serves the help page over a paused race (50), which consumes every event and
// keeps the race below from updating. The menu opens the text pages and the web pages (terms
// of service, privacy policy and, in its imprint variant, the imprint) in the system browser.
//
// The text pages show a localised text cut into pages: "ABOUT" shows the current page and
// "ABOUT_PAGE_2" the next one right under it, both clipped to the text area, so that a drag
// reads as one continuous column; the pages turn as one leaves the area. "HLP_UP" and
// "HLP_DOWN" jump by whole pages.
//
// Main thread.

#include "general/ui/TextPager.h"
#include "velmor/ui/LayoutLayer.h"
#include "zo/ProcessContext.h"

#include <memory>

#include <functional>
#include <set>

namespace velmor {
namespace ui {

class Button;

class HelpLegalLayoutLayer : public LayoutLayer
{
public:
    // The usage sharing the screen shows (SetUsageSharing) is a part of the process context,
    // which the program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    static constexpr int32_t kInfoScreen = 30;
    static constexpr int32_t kAboutScreen = 31;
    static constexpr int32_t kHelpScreen = 32;
    static constexpr int32_t kUsageScreen = 34;
    static constexpr int32_t kPauseHelpScreen = 50;
    static constexpr int32_t kTrackingUsageOpened = 30024;
    // Pointer moves further down than this are ignored.
    static constexpr float kMaxPointerY = 9999.0f;

    // The usage-sharing switch and its tracking; tests replace it. Empty parts: the tracking
    // wrapper's.
    struct UsageSharing
    {
        std::function<bool()> isEnabled;
        std::function<void(bool)> setEnabled;
        std::function<void(int32_t eventType)> log;
    };
    static void SetUsageSharing(UsageSharing usage);

    // Registers the makers of 30 to 34 and 50 with the screen factory; again changes nothing.
    static void RegisterScreens();

    explicit HelpLegalLayoutLayer(int32_t screenId);
    ~HelpLegalLayoutLayer() override;

    // LayoutLayer
    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    bool OnLayoutUpdate(const zo::Timestep& step) override;
    void OnTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void OnPointerPress(const zo::PointerPressEvent* event) override;
    void OnPointerMove(const zo::PointerMoveEvent* event) override;
    void OnPointerRelease(const zo::PointerReleaseEvent* event) override;
    virtual void InitializeTextPagerAboutAndHelp();
    virtual void InitializeTextPagerUsageSharing();

    // Handlers; true when handled.
    bool OnAboutPressed();
    bool OnHelpPressed();
    bool OnLicensingPressed();
    bool OnPrivacyPressed();
    bool OnImpressumPressed();
    bool OnUsagePressed();
    bool OnUsageSharingPressed();
    bool OnBackPressed();
    // False off a text page or with fewer than two pages of text.
    bool OnPrevPagePressed();
    bool OnNextPagePressed();

    // Opens the address in the system browser; an empty address or a missing browser is logged
    // and skipped. True when it was handed on.
    bool LaunchUrl(const zo::String& url);
    // One full page of text as a fraction of the screen height.
    float GetHeightOfText() const;

    bool IsTextPage() const;
    const general::ui::TextPager& GetTextPager() const { return m_textPager; }
    const zo::BaseRectangle<float>& GetClipRect() const { return m_clipRect; }
    float GetEndGap() const { return m_endGap; }
    float GetTextOffset() const;
    bool IsDragging() const { return m_isDragging; }
    bool IsEndShownByButtons() const { return m_endShownByButtons; }
    bool IsEndReachedByDrag() const { return m_endReachedByDrag; }
    // The text "ABOUT" and "ABOUT_PAGE_2" show now.
    zo::String GetShownText(bool secondPage) const;

private:
    void InitialiseAboutText();
    void InitialiseCallbacksPt1();
    void InitialiseCallbacksPt2();
    void BindTextPageButtons(int32_t screenId);
    void ClipSetUp(int32_t screenId);
    void PlaceText(bool centred);
    void ShowOnSecondPage(int index);
    void ShowOnFirstPage(int index);
    void PlaceAt(float offset);
    // After a page button turned the pager: the pair shows the new page, or the end view at the
    // given offset when the pager stands on the last page. False with fewer than two pages.
    bool ShowTurnedPage(float endViewOffset);
    void UpdateArrows();
    void ResetScrollState();
    void MakeMenuButton(std::shared_ptr<Button>& button, const char16_t* subLayout, const char16_t* label,
                        bool (HelpLegalLayoutLayer::*handler)(), const std::shared_ptr<zo::layout::Layout>& layout);
    // Screen height and one text area as fractions of it.
    static float ScreenHeight();
    float ViewHeight() const;

    std::shared_ptr<Button> m_aboutButton;
    std::shared_ptr<Button> m_helpButton;
    std::shared_ptr<Button> m_privacyButton;
    std::shared_ptr<Button> m_licenseButton;
    std::shared_ptr<Button> m_usageButton;
    std::shared_ptr<Button> m_usageSharingButton;
    std::shared_ptr<Button> m_impressumButton;
    bool m_isDragging = false;
    float m_dragPointerId = 0.0f;
    float m_lastPointerY = 0.0f;
    bool m_endShownByButtons = false;
    bool m_scrolledIntoPage = false;
    bool m_endReachedByDrag = false;
    general::ui::TextPager m_textPager;
    zo::BaseRectangle<float> m_clipRect;
    float m_page2BaseOffset = 0.0f;
    float m_endGap = 0.0f;
    // The page layouts whose buttons are bound: pages that show one layout object share them,
    // so a tap reaches one handler once.
    std::set<const zo::layout::Layout*> m_boundLayouts;
};

} // namespace ui
} // namespace velmor
