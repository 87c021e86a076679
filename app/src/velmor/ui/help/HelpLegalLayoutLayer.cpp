/*
 * Runs the help and legal screens: a button menu, scrolling text pages and web links opened
 * through the front end. Long text is split into pages by m_textPager and shown by two entities,
 * kText and kText2, placed one below the other under a shared clip area. Page buttons and dragging
 * both move this pair by one offset, a fraction of the screen height that is negative when the
 * text moves up. OnTransitionIn prepares a page in a fixed order: reset, measure, set the text,
 * then place it. Usage sharing goes through callbacks in a process slot, with TesselWrapper as the
 * fallback.
 */
#include "velmor/ui/help/HelpLegalLayoutLayer.h"

#include "general/ui/LocaleUtilities.h"
#include "multiplayer/data/Device.h"
#include "TesselWrapper.h"
#include "velmor/gamedata/Options.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/ClipRegion.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"
#include "zo/ProcessContext.h"
#include "zo/TextManager.h"

#include <plat/Bundle.h>

namespace velmor {
namespace ui {

namespace {

constexpr const char16_t* kText = u"ABOUT";
constexpr const char16_t* kText2 = u"ABOUT_PAGE_2";

// Holds the usage sharing callbacks per process context, so all layers in one context share them.
// MakeProcessParts creates the object that Usage() reads.
constinit const zo::ProcessSlot<HelpLegalLayoutLayer::UsageSharing> kUsageSharingSlot{"help screen's usage sharing",
                                                                                      "main thread"};

// Dereferences the slot without a check, so MakeProcessParts must have run on the current context
// before any usage sharing code is reached.
HelpLegalLayoutLayer::UsageSharing& Usage()
{
    return *zo::ProcessContext::GetCurrent().Get(kUsageSharingSlot);
}

// The isEnabled callback wins when it is set, and TesselWrapper is then not asked. With neither a
// callback nor a wrapper instance the answer is false.
bool UsageEnabled()
{
    if (Usage().isEnabled)
        return Usage().isEnabled();
    const TesselWrapper* tracking = TesselWrapper::GetInstance();
    return tracking && tracking->IsEnabled();
}

// Without a text manager the id itself is returned, so a label then reads for example UI_HELP
// instead of being empty.
zo::String Text(const char16_t* id)
{
    const zo::TextManager* texts = zo::TextManager::GetInstance();
    return texts ? texts->GetString(id) : zo::String(id);
}

// Prefers the option held by the front end and falls back to the screen context when there are no
// options. The three web link handlers choose their address by this value.
int32_t LocaleOption()
{
    const gamedata::Options* options = FrontEnd::Options();
    return options ? options->Locale.GetValue() : ScreenContext::GetLocaleOption();
}

// The application's version: the shell's, else the bundle settings'.
zo::String ApplicationVersion()
{
    zo::String version = ::multiplayer::data::Device::GetBundleVersion();
    if (version.empty())
        version = zo::StringFromCString(plat::Bundle::infoValue("CFBundleVersion").asString().c_str());
    return version;
}

// Both lists are built on the first call and live until the program ends, so the returned
// reference stays valid. They must hold the constants kText and kText2 themselves, not retyped
// literals, because InitializeAnimations recognises the text entities by comparing pointers.
const std::vector<const char16_t*>& TextPageEntities(int32_t screenId)
{
    static const std::vector<const char16_t*> usage = {kText, u"BG_TEXT", u"BTN_BACK", u"BTN_USAGE", u"BG_BTN", kText2};
    static const std::vector<const char16_t*> text = {kText, u"BG_TEXT", u"BTN_BACK", kText2};
    return screenId == HelpLegalLayoutLayer::kUsageScreen ? usage : text;
}

// The information menu's entities, with their delay after the common one.
struct MenuEntity
{
    const char16_t* name;
    float delay;
};
// CreateAnimations and InitializeAnimations both walk this table, so a new menu entity needs just
// one entry here. A background shares the delay of its button: BTN_PRIVACY and BG_BTN_3 both have
// 0.2, and with a common delay of 0.5 both start at 0.7.
constexpr MenuEntity kMenuEntities[] = {
    {u"TXT_HELP", 0.0f},      {u"TXT_ABOUT", 0.0f},     {u"BTN_ABOUT", 0.0f},   {u"BTN_HELP", 0.0f},
    {u"BTN_LICENSE", 0.1f},   {u"BTN_PRIVACY", 0.2f},   {u"BTN_USAGE", 0.3f},   {u"BG_BTN_5", 0.4f},
    {u"BTN_IMPRESSUM", 0.4f}, {u"BG_BTN_1", 0.0f},      {u"BG_BTN_2", 0.1f},    {u"BG_BTN_3", 0.2f},
    {u"BG_BTN_4", 0.3f},
};

} // namespace

// Replaces the whole set of callbacks at once. Each one is looked up again when it is needed, so a
// change takes effect on layers that already exist, and a callback left empty falls back to
// TesselWrapper.
void HelpLegalLayoutLayer::SetUsageSharing(UsageSharing usage)
{
    Usage() = std::move(usage);
}

void HelpLegalLayoutLayer::RegisterScreens()
{
    // One maker serves all these ids; the id passed in decides which screen the new layer starts
    // with.
    for (int32_t id : {30, 31, 32, 33, 34, kPauseHelpScreen})
        LayoutLayerFactory::GetInstance()->SetScreenMaker(
            id, [](int32_t screenId) { return std::make_shared<HelpLegalLayoutLayer>(screenId); });
}

// Every button starts as a plain Button, so OnLayoutEvent can call OnEvent on it even when the
// layout lacks the matching sub-layout and MakeMenuButton leaves the member alone.
HelpLegalLayoutLayer::HelpLegalLayoutLayer(int32_t screenId)
    : LayoutLayer(screenId), m_aboutButton(new Button()), m_helpButton(new Button()), m_privacyButton(new Button()),
      m_licenseButton(new Button()), m_usageButton(new Button()), m_usageSharingButton(new Button()),
      m_impressumButton(new Button())
{
}

// The button handlers hold a raw pointer to this layer. Resetting here drops the layer's
// references before its other members and the base class are destroyed.
HelpLegalLayoutLayer::~HelpLegalLayoutLayer()
{
    m_aboutButton.reset();
    m_helpButton.reset();
    m_privacyButton.reset();
    m_licenseButton.reset();
    m_usageButton.reset();
    m_usageSharingButton.reset();
    m_impressumButton.reset();
}

// ---- construction -------------------------------------------------------------------------

void HelpLegalLayoutLayer::MakeMenuButton(std::shared_ptr<Button>& button, const char16_t* subLayout,
                                          const char16_t* label, bool (HelpLegalLayoutLayer::*handler)(),
                                          const std::shared_ptr<zo::layout::Layout>& layout)
{
    // A missing layout or sub-layout ends the call early and keeps the placeholder made in the
    // constructor.
    const auto sub = layout ? layout->GetSubLayout(subLayout) : nullptr;
    if (!sub)
        return;
    // The handler's bool result is dropped here; it matters to the LayoutButton callbacks but not
    // to these buttons.
    button = Button::Create(sub, u"BTN_TEXT", [this, handler] { (this->*handler)(); },
                            sound::SoundLoader::GetUISoundSelect());
    button->SetSelected(false);
    if (sub->referencedLayout)
        sub->referencedLayout->SetMutableText(u"BTN_TEXT", Text(label));
}

void HelpLegalLayoutLayer::OnConstruction()
{
    if (const auto menu = GetLayout(kInfoScreen))
    {
        MakeMenuButton(m_aboutButton, u"BTN_ABOUT", u"UI_ABOUT", &HelpLegalLayoutLayer::OnAboutPressed, menu);
        MakeMenuButton(m_helpButton, u"BTN_HELP", u"UI_HELP", &HelpLegalLayoutLayer::OnHelpPressed, menu);
        MakeMenuButton(m_licenseButton, u"BTN_LICENSE", u"UI_EULA", &HelpLegalLayoutLayer::OnLicensingPressed, menu);
        MakeMenuButton(m_privacyButton, u"BTN_PRIVACY", u"UI_PRIVACY", &HelpLegalLayoutLayer::OnPrivacyPressed, menu);
        MakeMenuButton(m_usageButton, u"BTN_USAGE", u"UI_USAGESHARING", &HelpLegalLayoutLayer::OnUsagePressed, menu);
        MakeMenuButton(m_impressumButton, u"BTN_IMPRESSUM", u"UI_IMPRESSUM", &HelpLegalLayoutLayer::OnImpressumPressed,
                       menu);
    }
    // The label set here is only a starting value. OnTransitionIn rewrites it to the enable or
    // disable text each time the usage screen is entered.
    if (const auto usage = GetLayout(kUsageScreen))
        MakeMenuButton(m_usageSharingButton, u"BTN_USAGE", u"UI_DISABLEUSAGESHARING",
                       &HelpLegalLayoutLayer::OnUsageSharingPressed, usage);
    LayoutLayer::OnConstruction();
}

void HelpLegalLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    if (const auto menu = GetLayout(kInfoScreen))
    {
        if (const auto back = ClonedSubLayout(menu, u"UI_BUTTON_BACK"))
            AddButton(new LayoutButton(
                back, u"BTN_BACK", [this] { return OnBackPressed(); }, sound::SoundLoader::GetUISoundBack()));
    }
    InitialiseCallbacksPt1();
    InitialiseCallbacksPt2();
}

void HelpLegalLayoutLayer::InitialiseCallbacksPt1()
{
    for (int32_t id : {kAboutScreen, kPauseHelpScreen})
        BindTextPageButtons(id);
}

void HelpLegalLayoutLayer::InitialiseCallbacksPt2()
{
    for (int32_t id : {kHelpScreen, kUsageScreen})
        BindTextPageButtons(id);
}

// The handlers capture no screen id and read mCurrentScreenId when tapped, so one binding serves
// every screen that shows the same layout.
void HelpLegalLayoutLayer::BindTextPageButtons(int32_t screenId)
{
    const auto layout = GetLayout(screenId);
    // The about and help pages show one layout object: its buttons are bound once, so that a
    // tap calls its handler once (one page per press of a page button).
    if (!layout || !m_boundLayouts.insert(layout.get()).second)
        return;
    if (const auto back = ClonedSubLayout(layout, u"UI_BUTTON_BACK"))
        AddButton(new LayoutButton(
            back, u"BTN_BACK", [this] { return OnBackPressed(); }, sound::SoundLoader::GetUISoundBack()));
    const zo::String& navigate = sound::SoundLoader::GetUISoundNavigate();
    AddButton(new LayoutButton(layout, u"HLP_UP", [this] { return OnPrevPagePressed(); }, navigate));
    AddButton(new LayoutButton(layout, u"HLP_DOWN", [this] { return OnNextPagePressed(); }, navigate));
}

// ---- pages --------------------------------------------------------------------------------

bool HelpLegalLayoutLayer::IsTextPage() const
{
    return mCurrentScreenId == kAboutScreen || mCurrentScreenId == kHelpScreen || mCurrentScreenId == kUsageScreen ||
           mCurrentScreenId == kPauseHelpScreen;
}

// The divisor for turning pixels into offsets. A height of zero or less becomes 1, which keeps the
// divisions in this class finite.
float HelpLegalLayoutLayer::ScreenHeight()
{
    const float h = ScreenContext::GetScreenRect().height;
    return h > 0.0f ? h : 1.0f;
}

float HelpLegalLayoutLayer::ViewHeight() const
{
    return m_clipRect.height / ScreenHeight();
}

// Height of the whole lines on a full page: the clip height less the blank strip left below the
// last line. With a clip of 600, a strip of 20 and a screen of 1000 this gives 0.58, while
// ViewHeight gives 0.6.
float HelpLegalLayoutLayer::GetHeightOfText() const
{
    return (m_clipRect.height - m_textPager.fullPageSpace) / ScreenHeight();
}

// Also clears the two measured values, m_page2BaseOffset and m_endGap. It therefore has to run
// before ClipSetUp and PlaceText, which fill them again.
void HelpLegalLayoutLayer::ResetScrollState()
{
    m_isDragging = false;
    m_endShownByButtons = false;
    m_scrolledIntoPage = false;
    m_endReachedByDrag = false;
    m_dragPointerId = 0.0f;
    m_lastPointerY = 0.0f;
    m_page2BaseOffset = 0.0f;
    m_endGap = 0.0f;
}

// For a text page the order matters: ClipSetUp measures the area and the second entity's base
// offset, SetText gives the pager its pages, and PlaceText then reads the pager's blank space and
// current page. UpdateArrows comes last because it needs the page count.
void HelpLegalLayoutLayer::OnTransitionIn()
{
    ResetScrollState();
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    switch (mCurrentScreenId)
    {
    case kInfoScreen: UpdateTitle(u"UI_HELPABOUT"); break;
    case kAboutScreen:
        InitializeTextPagerAboutAndHelp();
        InitialiseAboutText();
        PlaceText(true);
        break;
    case kHelpScreen:
    case kPauseHelpScreen:
        InitializeTextPagerAboutAndHelp();
        if (mCurrentScreenId == kPauseHelpScreen)
            UpdateColourForCareer(ScreenContext::GetSelectedCareer());
        UpdateTitle(u"UI_HELP");
        m_textPager.SetTextEntity(GetCurrentLayout(), kText, 0, 0, screen.width, screen.height);
        m_textPager.SetText(Text(u"UI_HELPTEXT_WITHOUTPACENET"));
        PlaceText(false);
        break;
    case kUsageScreen:
    {
        InitializeTextPagerUsageSharing();
        UpdateTitle(u"UI_USAGESHARING");
        // Read once, so that the button label and the body text chosen below agree with each
        // other.
        const bool enabled = UsageEnabled();
        if (const auto layout = GetCurrentLayout())
        {
            if (const auto sub = layout->GetSubLayout(u"BTN_USAGE"); sub && sub->referencedLayout)
                sub->referencedLayout->SetMutableText(
                    u"BTN_TEXT", Text(enabled ? u"UI_DISABLEUSAGESHARING" : u"UI_ENABLEUSAGESHARING"));
        }
        m_textPager.SetTextEntity(GetCurrentLayout(), kText, 0, 0, screen.width, screen.height);
        m_textPager.SetText(Text(enabled ? u"UI_DISABLEUSAGESHARINGTEXT" : u"UI_ENABLEUSAGESHARINGTEXT"));
        PlaceText(true);
        break;
    }
    default: break;
    }
    LayoutLayer::OnTransitionIn();
    UpdateArrows();
}

void HelpLegalLayoutLayer::InitialiseAboutText()
{
    UpdateTitle(u"UI_ABOUT");
    zo::String version = Text(u"UI_ABOUTTEXT_3");
    // The version goes into the third text before the three are joined, so the outer Format
    // inserts a finished string. If that text were "Version {0}" and the version 1.2, the last
    // line would read "Version 1.2".
    zo::_internal::Replace(zo::FormatOptions::Default, version, 0, ApplicationVersion());
    const zo::String text = zo::Format(zo::FormatOptions::Default, zo::String(u"{0}\n{1}\n{2}"),
                                       Text(u"UI_ABOUTTEXT_1"), Text(u"UI_ABOUTTEXT_2"), version);
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    m_textPager.SetTextEntity(GetCurrentLayout(), kText, 0, 0, screen.width, screen.height);
    m_textPager.SetText(text);
}

// The about layout is measured first and also serves the help page, since both show one layout
// object. The paused help layout is used when this layer has no about screen.
void HelpLegalLayoutLayer::InitializeTextPagerAboutAndHelp()
{
    if (ContainsScreen(kAboutScreen))
        ClipSetUp(kAboutScreen);
    else if (ContainsScreen(kPauseHelpScreen))
        ClipSetUp(kPauseHelpScreen);
}

void HelpLegalLayoutLayer::InitializeTextPagerUsageSharing()
{
    if (ContainsScreen(kUsageScreen))
        ClipSetUp(kUsageScreen);
}

void HelpLegalLayoutLayer::ClipSetUp(int32_t screenId)
{
    const auto layout = GetLayout(screenId);
    if (!layout)
        return;
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    const zo::BaseRectangle<float> area = layout->GetEntityRect(kText, 0, 0, screen.width, screen.height);
    // Widens the area by 4 on the left and leaves the right edge where it was: x 100 and width 800
    // become x 96 and width 804, both ending at 900. OnPointerPress uses the same rectangle to
    // decide whether a drag may start.
    m_clipRect = zo::BaseRectangle<float>{area.x - 4.0f, area.y, area.width + 4.0f, area.height};
    for (const char16_t* name : {kText, kText2})
        if (const auto entity = layout->GetEntity(name))
            entity->SetClipRegion(std::make_shared<zo::ClipRectangle>(m_clipRect));
    const zo::BaseRectangle<float> second = layout->GetEntityRect(kText2, 0, 0, screen.width, screen.height);
    // The offset that puts the top of the second entity at the bottom edge of the clip area. With
    // a clip from 200 to 800, the entity at 200 and a screen of 1000, it is 0.6.
    m_page2BaseOffset = (m_clipRect.y + m_clipRect.height - second.y) / ScreenHeight();
}

void HelpLegalLayoutLayer::PlaceText(bool centred)
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const auto first = layout->GetTextEntity(kText);
    const auto second = layout->GetTextEntity(kText2);
    if (first && second)
    {
        for (const auto& text : {first, second})
        {
            text->horizontalAlignment = centred ? zo::TextAlignment::HCenter : zo::TextAlignment::Left;
            text->verticalAlignment = zo::TextAlignment::Top;
        }
        // Pulls the second page up by the blank strip under a full page, so its first line follows
        // the last line of the page above. A base of 0.6 and a strip of 0.02 give 0.58.
        second->SetAnchorOffset(0.0f, m_page2BaseOffset - m_textPager.fullPageSpace / ScreenHeight());
    }
    m_endGap = m_textPager.lastPageSpace / ScreenHeight();
    // On the last page this asks for an index equal to the page count, so GetPage has to cope with
    // one past the end.
    ShowOnSecondPage(m_textPager.currentPage + 1);
}

void HelpLegalLayoutLayer::ShowOnSecondPage(int index)
{
    if (const auto layout = GetCurrentLayout())
        layout->SetMutableText(kText2, m_textPager.GetPage(index));
}

void HelpLegalLayoutLayer::ShowOnFirstPage(int index)
{
    if (const auto layout = GetCurrentLayout())
        layout->SetMutableText(kText, m_textPager.GetPage(index));
}

// The scroll position is stored nowhere but in the anchor of kText. PlaceAt writes it and
// OnPointerMove reads it back here before adding the finger's movement.
float HelpLegalLayoutLayer::GetTextOffset() const
{
    const auto layout = GetCurrentLayout();
    const auto text = layout ? layout->GetEntity(kText) : nullptr;
    return text ? text->GetAnchorOffsetY() : 0.0f;
}

zo::String HelpLegalLayoutLayer::GetShownText(bool secondPage) const
{
    const auto layout = GetCurrentLayout();
    const auto text = layout ? layout->GetTextEntity(secondPage ? kText2 : kText) : nullptr;
    return text ? text->GetString() : zo::String();
}

// Moves both entities by the same amount. The second keeps its fixed distance below the first,
// using the same formula as PlaceText, and the two must be changed together.
void HelpLegalLayoutLayer::PlaceAt(float offset)
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    if (const auto first = layout->GetEntity(kText))
        first->SetAnchorOffset(0.0f, offset);
    if (const auto second = layout->GetEntity(kText2))
        second->SetAnchorOffset(0.0f, m_page2BaseOffset + offset - m_textPager.fullPageSpace / ScreenHeight());
}

void HelpLegalLayoutLayer::UpdateArrows()
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    // The menu shows its arrows regardless of the pager, while a text that fits on one page hides
    // them.
    const bool visible = mCurrentScreenId == kInfoScreen || (IsTextPage() && m_textPager.GetPageCount() != 1);
    layout->SetEntityVisible(u"ARROW_UP", visible);
    layout->SetEntityVisible(u"ARROW_DOWN", visible);
}

// ---- handlers -----------------------------------------------------------------------------

bool HelpLegalLayoutLayer::OnAboutPressed()
{
    TransitionToScreen(kAboutScreen);
    return true;
}

bool HelpLegalLayoutLayer::OnHelpPressed()
{
    TransitionToScreen(kHelpScreen);
    return true;
}

bool HelpLegalLayoutLayer::OnLicensingPressed()
{
    LaunchUrl(general::ui::LocaleUtilities::GetEULAURL(LocaleOption()));
    return true;
}

bool HelpLegalLayoutLayer::OnPrivacyPressed()
{
    LaunchUrl(general::ui::LocaleUtilities::GetPrivacyPolicyURL(LocaleOption()));
    return true;
}

bool HelpLegalLayoutLayer::OnImpressumPressed()
{
    LaunchUrl(general::ui::LocaleUtilities::GetImpressumURL(LocaleOption()));
    return true;
}

bool HelpLegalLayoutLayer::LaunchUrl(const zo::String& url)
{
    // The front end's opener checks both: an empty address (a language without pages) and a
    // missing browser are logged and skipped.
    return FrontEnd::LaunchUrl(url);
}

bool HelpLegalLayoutLayer::OnUsagePressed()
{
    // The opening is logged only while usage sharing is on; the screen itself opens either way.
    if (UsageEnabled())
    {
        if (Usage().log)
            Usage().log(kTrackingUsageOpened);
        else if (TesselWrapper* tracking = TesselWrapper::GetInstance())
            tracking->LogEvent(kTrackingUsageOpened);
    }
    TransitionToScreen(kUsageScreen);
    return true;
}

// Flips the setting and leaves for the previous screen. The label and text on this page are not
// refreshed here, because OnTransitionIn reads the new state on the next visit.
bool HelpLegalLayoutLayer::OnUsageSharingPressed()
{
    const bool enabled = UsageEnabled();
    if (Usage().setEnabled)
        Usage().setEnabled(!enabled);
    else if (TesselWrapper* tracking = TesselWrapper::GetInstance())
        tracking->SetEnabled(!enabled);
    TransitionToScreen(mPreviousScreenId);
    return true;
}

bool HelpLegalLayoutLayer::OnBackPressed()
{
    TransitionToScreen(mPreviousScreenId);
    return true;
}

bool HelpLegalLayoutLayer::OnPrevPagePressed()
{
    if (!IsTextPage())
        return false;
    // After a drag into a page the first press only returns to the top of that page, and the next
    // press turns it.
    if (!m_scrolledIntoPage)
        m_textPager.PreviousPage(); // the first page wraps to the last
    else
        ShowOnFirstPage(m_textPager.currentPage); // back to the top of the page
    // The end view lifts the pair by one view height.
    return ShowTurnedPage(0.001f - ViewHeight() + m_endGap);
}

bool HelpLegalLayoutLayer::OnNextPagePressed()
{
    if (!IsTextPage())
        return false;
    m_textPager.NextPage(); // the last page wraps to the first
    // A drag that stops at the end of the text leaves the pager on the page before the last, with
    // the last page already in view. The extra step skips that end view: with 4 pages, page index
    // 2 goes to 3 and then wraps to 0.
    if (m_endReachedByDrag)
        m_textPager.NextPage();
    // The end view lifts the pair by one page of whole lines.
    return ShowTurnedPage(0.001f - GetHeightOfText() + m_endGap);
}

// Expects the caller to have moved the pager already. Any page but the last is shown at offset 0
// with its successor below; the last is shown together with the page before it, lifted by
// endViewOffset. From OnPrevPagePressed, a view height of 0.6 and an end gap of 0.25 give -0.349,
// which is 0.001 short of the limit of -0.35 that OnPointerMove applies.
bool HelpLegalLayoutLayer::ShowTurnedPage(float endViewOffset)
{
    m_scrolledIntoPage = false;
    m_endReachedByDrag = false;
    const int n = m_textPager.GetPageCount();
    if (n < 2)
        return false;
    const int p = m_textPager.currentPage;
    float offset = 0.0f;
    if (p == n - 1)
    {
        // The end view: the last two pages, the end of the text at the bottom of the area.
        ShowOnFirstPage(n - 2);
        ShowOnSecondPage(n - 1);
        offset = endViewOffset;
        // The pager now stands on the last page while kText shows the one before it. This flag
        // tells OnPointerMove to bring the two back in step before it scrolls.
        m_endShownByButtons = true;
    }
    else
    {
        ShowOnSecondPage(p + 1);
        m_endShownByButtons = false;
    }
    PlaceAt(offset);
    return true;
}

// ---- dragging -----------------------------------------------------------------------------

void HelpLegalLayoutLayer::OnPointerPress(const zo::PointerPressEvent* event)
{
    if (!event || !IsTextPage() || m_textPager.GetPageCount() < 2)
        return;
    // The area is half open: a press on its left or top edge counts, one on its right or bottom
    // edge does not. A second finger pressed inside takes over the drag, and moves of the first
    // are then ignored.
    const float x = float(event->GetX()) - m_clipRect.x;
    const float y = float(event->GetY()) - m_clipRect.y;
    if (x < 0.0f || x >= m_clipRect.width || y < 0.0f || y >= m_clipRect.height)
        return;
    m_lastPointerY = float(event->GetY());
    m_isDragging = true;
    m_dragPointerId = float(event->GetPointer());
}

// Adds the finger's movement to the current offset, then steps the pager when the offset leaves
// the range of one view height. A move rejected by the first check does not update m_lastPointerY,
// so the next accepted one covers the whole distance.
void HelpLegalLayoutLayer::OnPointerMove(const zo::PointerMoveEvent* event)
{
    const int n = m_textPager.GetPageCount();
    if (!event || !m_isDragging || n < 2 || float(event->GetPointer()) != m_dragPointerId ||
        float(event->GetY()) > kMaxPointerY)
        return;
    const float y = float(event->GetY());
    const float delta = (y - m_lastPointerY) / ScreenHeight();
    m_lastPointerY = y;
    m_scrolledIntoPage = false;
    if (!IsTextPage())
        return;
    if (m_endShownByButtons)
    {
        // The pager goes back to the page "ABOUT" shows.
        m_textPager.PreviousPage();
        ShowOnSecondPage(m_textPager.currentPage + 1);
        m_endShownByButtons = false;
    }
    const float h = ViewHeight();
    float offset = GetTextOffset() + delta;
    // Pulled below its top, a page gives way to the one before it: with a view height of 0.6, page
    // index 2 at 0.02 becomes page 1 at -0.58. At exactly 0 the step back gives -0.6 and the next
    // test undoes it, so a finger that has not moved changes nothing.
    if (offset >= 0.0f)
    {
        if (m_textPager.currentPage < 1)
            offset = 0.0f; // the first page cannot be pulled down
        else
        {
            m_textPager.PreviousPage();
            ShowOnSecondPage(m_textPager.currentPage + 1);
            offset -= h;
        }
    }
    // The opposite step: page index 1 of 4 at -0.63 becomes page 2 at -0.03. It stops at the page
    // before the last, because the second entity then already holds the last page.
    if (offset <= -h && m_textPager.currentPage < n - 2)
    {
        offset += h;
        m_textPager.NextPage();
        ShowOnSecondPage(m_textPager.currentPage + 1);
    }
    else if (offset <= m_endGap - h && m_textPager.currentPage >= n - 2)
    {
        // The end of the text cannot be pulled further up.
        m_endReachedByDrag = true;
        // The blank space under the last page shortens the way: with an end gap of 0.25 and a view
        // height of 0.6 the text stops at -0.35 rather than -0.6.
        offset = m_endGap - h;
    }
    // Lets OnPrevPagePressed tell a page that is partly scrolled from one shown at its top.
    if (offset < 0.0f)
        m_scrolledIntoPage = true;
    PlaceAt(offset);
}

void HelpLegalLayoutLayer::OnPointerRelease(const zo::PointerReleaseEvent* event)
{
    // Lifting another finger does not end the drag.
    if (event && float(event->GetPointer()) == m_dragPointerId)
        m_isDragging = false;
}

// ---- events, frames, animations -----------------------------------------------------------

bool HelpLegalLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    if (mCurrentScreenId == kPauseHelpScreen)
        return true; // nothing below (the paused race) sees an event
    // Taps during a transition do not reach these buttons. They are not added through AddButton,
    // so events have to be passed to them by hand.
    if (mScreenState == ScreenState::Active)
    {
        if (mCurrentScreenId == kUsageScreen)
            m_usageSharingButton->OnEvent(event);
        else if (mCurrentScreenId == kInfoScreen)
        {
            for (const auto& button : {m_aboutButton, m_helpButton, m_licenseButton, m_privacyButton, m_usageButton,
                                       m_impressumButton})
                button->OnEvent(event);
        }
    }
    return false;
}

// True for the paused help screen, as in OnLayoutEvent. The timestep is not used, since scrolling
// is driven by pointer events and not by frames.
bool HelpLegalLayoutLayer::OnLayoutUpdate(const zo::Timestep&)
{
    return mCurrentScreenId == kPauseHelpScreen;
}

void HelpLegalLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    // Covers every screen in the layer, not just the current one, so that InitializeAnimations can
    // later find the animated entities of whichever screen is shown.
    for (const auto& [id, container] : mContainers)
    {
        const auto layout = GetLayout(id);
        if (!layout)
            continue;
        if (id == kInfoScreen)
        {
            for (const MenuEntity& entity : kMenuEntities)
                CreateAnimatedEntity(layout->GetEntity(entity.name), screen, id);
        }
        else if (id == kAboutScreen || id == kHelpScreen || id == kUsageScreen || id == kPauseHelpScreen)
        {
            for (const char16_t* name : TextPageEntities(id))
                CreateAnimatedEntity(layout->GetEntity(name), screen, id);
        }
    }
}

void HelpLegalLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    const ScreenState state = mScreenState;
    InitializeCommonAnimations(true, state, 0.0f);
    const float d = mCommonDelay;
    // Any state other than TransitionIn is treated as leaving, here and in the choice of the
    // menu's slide direction.
    const int32_t flags = state == ScreenState::TransitionIn ? kTransitionFadeIn : kTransitionFadeOut;
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    if (mCurrentScreenId == kInfoScreen)
    {
        const TransitionType type =
            state == ScreenState::TransitionIn ? TransitionType::InFromLeft : TransitionType::OutToRight;
        for (const MenuEntity& entity : kMenuEntities)
            AnimateEntity(layout->GetEntity(entity.name), type, flags, d + entity.delay, 0.0f);
        return;
    }
    if (!IsTextPage())
        return;
    const auto container = GetCurrentContainer();
    for (const char16_t* name : TextPageEntities(mCurrentScreenId))
    {
        const auto entity = layout->GetEntity(name);
        if (!entity)
            continue;
        // Compares addresses, not characters; this works because TextPageEntities returns these
        // same constants.
        if (name != kText && name != kText2)
        {
            AnimateEntity(entity, TransitionType::None, flags, d, 0.0f);
            continue;
        }
        // The scrolled text only fades, where it stands.
        const float offset = entity->GetAnchorOffsetY();
        AnimateEntity(entity, TransitionType::Custom, flags, d, 0.0f);
        // Start and target are the same offset, so the text does not slide. The second entity has
        // a nonzero offset even when nothing is scrolled, and a target of 0 would move it away
        // from its place below the first.
        if (const auto animated = container ? container->GetAnimatedEntity(entity) : nullptr)
            animated->SetTargetPosition(0.0f, offset, 0.0f, offset, InterpolationType::SmoothStep);
        // Puts back the offset read before AnimateEntity, so that setting up the fade leaves the
        // scroll position as it was.
        entity->SetAnchorOffset(0.0f, offset);
    }
}

// Has to run for a context before SetUsageSharing or any usage sharing query is made in it.
void HelpLegalLayoutLayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kUsageSharingSlot);
}

} // namespace ui
} // namespace velmor
