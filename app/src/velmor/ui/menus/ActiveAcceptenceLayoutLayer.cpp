/*
 * Builds the legal screen's three buttons, picks its wording by edition and region, and records
 * the acceptance when the layer is removed. Construction wires and captions the buttons, and each
 * entrance sets the label. While the screen is active, layout events go to the buttons. Accepting
 * merely sets m_Accepted and starts the exit; the removal event that arrives after the active
 * state has ended stores the choice. The two link buttons open a page and leave the screen where
 * it is.
 */
#include "velmor/ui/menus/ActiveAcceptenceLayoutLayer.h"
#include "velmor/ui/menus/MenuText.h"

#include "general/ui/LocaleUtilities.h"
#include "velmor/gamedata/Options.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/TextManager.h"

#include <KorvMCore/input/PhysicalKeyboard.h>
#include <plat/AppHost.h>
#include <plat/Bundle.h>
#include <plat/DeviceInfo.h>
#include <plat/Value.h>

#include <sstream>

namespace velmor {
namespace ui {

namespace {

// Split on white space by IsEuropeanUnionRegion(), so the codes must stay separated by blanks. The
// list is wider than the European Union: it also holds GB, CH and NO.
constexpr const char* kEuropeanRegions = "AT BE BG CY CZ DE DK EE GR ES FI FR HR HU IE IT LT LU LV MT NL PL PT RO SE SI SK GB CH NO";

// The first occurrence must be the ending.
bool EndsWithFirst(const std::string& text, const std::string& ending)
{
    // The search runs from the front, so a repeated ending fails: ".bv" is found in "a.bv.bv" at
    // 1, and 1 + 3 is not 7. In "com.a.bv" it is at 5, and 5 + 3 equals the size, 8.
    const size_t at = text.find(ending);
    return at != std::string::npos && at + ending.size() == text.size();
}

} // namespace

// The buttons begin as plain objects because OnLayoutEvent() calls them without a null test, and
// OnConstruction() may skip some of them.
ActiveAcceptenceLayoutLayer::ActiveAcceptenceLayoutLayer(int32_t screenId)
    : LayoutLayer(screenId), m_AcceptButton(new Button()), m_PrivacyButton(new Button()),
      m_LicenseButton(new Button())
{
}

ActiveAcceptenceLayoutLayer::~ActiveAcceptenceLayoutLayer() = default;

bool ActiveAcceptenceLayoutLayer::IsEuropeanUnionRegion(const std::string& identifier, const std::string& region)
{
    if (identifier.size() < 3)
        return false;
    if (!EndsWithFirst(identifier, ".bv") && !(identifier.size() >= 7 && EndsWithFirst(identifier, "_row_wf")))
        return false;
    // Other editions have already returned false, so an unknown region selects the European
    // wording for the two matching endings alone.
    if (region.empty())
        return true;
    // Whole codes: a one-letter region ("E") is not a European one by being part of "EE".
    std::istringstream codes(kEuropeanRegions);
    // The comparison is case-sensitive: "de" does not match "DE".
    for (std::string code; codes >> code;)
        if (code == region)
            return true;
    return false;
}

bool ActiveAcceptenceLayoutLayer::IsEuropeanUnionRegion()
{
    const std::string identifier = plat::Bundle::infoValue("CFBundleIdentifier").asString();
    std::string region;
    if (plat::AppHost* host = plat::AppHost::running())
    {
        // Up to two letters after the first "_" of the locale ("DE" of "de_DE").
        const std::string& locale = host->deviceInfo().locale;
        // A locale without an underscore, such as "de", leaves the region empty, which counts as
        // listed. "zh_Hans_CN" yields "Ha", which does not.
        const size_t underscore = locale.find('_');
        if (underscore != std::string::npos)
            region = locale.substr(underscore + 1, 2);
    }
    return IsEuropeanUnionRegion(identifier, region);
}

void ActiveAcceptenceLayoutLayer::OnConstruction()
{
    if (const auto layout = GetLayout(kScreenId))
    {
        const bool european = IsEuropeanUnionRegion();
        struct Wiring
        {
            // A reference, so the loop below replaces the member itself.
            std::shared_ptr<Button>& button;
            const char16_t* subLayout;
            bool (ActiveAcceptenceLayoutLayer::*handler)();
            const char16_t* caption;
            bool downOnText;
        };
        const Wiring wiring[] = {
            {m_AcceptButton, u"BTN_ACCEPT", &ActiveAcceptenceLayoutLayer::OnAcceptPressed,
             european ? u"UI_ACCEPT_EU" : u"UI_ACCEPT", false},
            {m_LicenseButton, u"BTN_LICENSE", &ActiveAcceptenceLayoutLayer::OnLicensingPressed, u"UI_EULA", true},
            {m_PrivacyButton, u"BTN_PRIVACY", &ActiveAcceptenceLayoutLayer::OnPrivacyPressed, u"UI_PRIVACY", true},
        };
        // The handler is copied into the closure because this table is gone by the time a button
        // is pressed. The closure also holds this, so it must not be called after the screen is
        // destroyed.
        for (const Wiring& w : wiring)
        {
            const auto sub = layout->GetSubLayout(w.subLayout);
            // The button from the constructor then stays in place, without a handler from here.
            if (!sub || !sub->referencedLayout)
                continue;
            // Its own copy of the button's layout, captioned below.
            w.button = Button::Create(
                sub, w.downOnText ? u"BTN_TEXT" : u"", [this, handler = w.handler] { (this->*handler)(); },
                sound::SoundLoader::GetUISoundSelect());
            sub->referencedLayout->SetMutableText(u"BTN_TEXT", Text(w.caption));
        }
    }
    // Outside the layout test, so the base class is set up even when the layout is not found.
    LayoutLayer::OnConstruction();
}

void ActiveAcceptenceLayoutLayer::InitialiseText()
{
    if (const auto layout = GetLayout(kScreenId))
        layout->SetMutableText(u"LICENSE_TXT", Text(IsEuropeanUnionRegion() ? u"UI_ACCEPT_LABEL_EU" : u"UI_ACCEPT_LABEL"));
}

void ActiveAcceptenceLayoutLayer::OnTransitionIn()
{
    // The label is set again on each entrance, before the base class handles the transition.
    InitialiseText();
    LayoutLayer::OnTransitionIn();
}

bool ActiveAcceptenceLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    // A removal event that arrives while the screen is still active goes to the buttons and stores
    // nothing, so the acceptance depends on the exit having changed the state first.
    if (mScreenState == ScreenState::Active)
    {
        m_AcceptButton->OnEvent(event);
        m_LicenseButton->OnEvent(event);
        m_PrivacyButton->OnEvent(event);
    }
    // Only a screen that leaves after the player accepted records the acceptance; a stack
    // cleared under it while it slides in or out records nothing.
    else if (event.GetId() == zo::LayerRemoveEvent::kId && m_Accepted)
    {
        FrontEnd::SetLegalsAccepted(true);
    }
    // The result is false even when a button acted on the event.
    return false;
}

bool ActiveAcceptenceLayoutLayer::OnKey(int32_t key)
{
    if (key != int32_t(Korv::Plarn::PhysicalKeyboard::kKeyReturn) || !m_AcceptButton)
        return LayoutLayer::OnKey(key);
    // The key bypasses the button, which was given this sound when created, so it is played here.
    PlayUISound(sound::SoundLoader::GetUISoundSelect());
    return OnAcceptPressed();
}

bool ActiveAcceptenceLayoutLayer::OnAcceptPressed()
{
    // Set before the exit starts, so the flag is in place however soon the removal event comes.
    // Nothing is stored yet.
    m_Accepted = true;
    TransitionAndRemove();
    return true;
}

bool ActiveAcceptenceLayoutLayer::OnLicensingPressed()
{
    // Without options the language comes from the screen context, so the page can be opened either
    // way; the privacy button does the same.
    const gamedata::Options* options = FrontEnd::Options();
    LaunchUrl(general::ui::LocaleUtilities::GetEULAURL(options ? options->Locale.GetValue() : ScreenContext::GetLocaleOption()));
    return true;
}

bool ActiveAcceptenceLayoutLayer::OnPrivacyPressed()
{
    const gamedata::Options* options = FrontEnd::Options();
    LaunchUrl(general::ui::LocaleUtilities::GetPrivacyPolicyURL(options ? options->Locale.GetValue()
                                                           : ScreenContext::GetLocaleOption()));
    return true;
}

void ActiveAcceptenceLayoutLayer::LaunchUrl(const zo::String& address)
{
    FrontEnd::LaunchUrl(address);
}

void ActiveAcceptenceLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const auto layout = GetLayout(kScreenId);
    if (!layout)
        return;
    // The same three entities that InitializeAnimations() moves later.
    for (const char16_t* name : {u"BTN_ACCEPT", u"BTN_LICENSE", u"BTN_PRIVACY"})
        CreateAnimatedEntity(layout->GetEntity(name), ScreenContext::GetScreenRect(), kScreenId);
}

void ActiveAcceptenceLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, mScreenState, 0.0f);
    const auto layout = GetLayout(kScreenId);
    // The base and common animations above run regardless; the buttons move only while this is the
    // current screen.
    if (!layout || mCurrentScreenId != kScreenId)
        return;
    // A state other than TransitionOut is treated as an entrance.
    const bool out = mScreenState == ScreenState::TransitionOut;
    const int32_t flags = out ? kTransitionFadeOut : kTransitionFadeIn;
    // Accept enters from the right and the two links from the left, but all three leave to the
    // right. The starts are staggered by 0.1: with a common delay of 0.5 they are 0.5, 0.6 and
    // 0.7.
    AnimateEntity(layout->GetEntity(u"BTN_ACCEPT"), out ? TransitionType::OutToRight : TransitionType::InFromRight,
                  flags, mCommonDelay, 0.0f);
    AnimateEntity(layout->GetEntity(u"BTN_LICENSE"), out ? TransitionType::OutToRight : TransitionType::InFromLeft,
                  flags, mCommonDelay + 0.1f, 0.0f);
    AnimateEntity(layout->GetEntity(u"BTN_PRIVACY"), out ? TransitionType::OutToRight : TransitionType::InFromLeft,
                  flags, mCommonDelay + 0.2f, 0.0f);
}

} // namespace ui
} // namespace velmor
