#pragma once
// Screen 62, met once at start-up: the terms label, an accept button and two buttons that
// open the terms-of-service and privacy pages of the player's language in the system browser.
// Some editions in European regions use other wording. Accepting sets the option
// "AASAccepted" (and writes the save game) once the screen has left the stack after the
// press; the start-up splash below waits for that.
//
// Main thread.

#include "velmor/ui/LayoutLayer.h"

#include <string>

namespace velmor {
namespace ui {

class Button;

class ActiveAcceptenceLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kScreenId = 62;

    explicit ActiveAcceptenceLayoutLayer(int32_t screenId);
    ~ActiveAcceptenceLayoutLayer() override;

    // The European wording: an edition whose identifier ends in ".bv" or "_row_wf" (the first
    // occurrence being the ending), in a region of the list, compared as whole two-letter
    // codes; an empty region counts as listed.
    static bool IsEuropeanUnionRegion(const std::string& identifier, const std::string& region);
    // The same for this device: the bundle's identifier and the region of the host's locale.
    static bool IsEuropeanUnionRegion();

    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    // Return accepts, as the accept button does.
    bool OnKey(int32_t key) override;
    bool OnLayoutUpdate(const zo::Timestep&) override { return false; }
    void OnTransitionIn() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;

    void InitialiseText();
    bool OnAcceptPressed();
    bool OnLicensingPressed();
    bool OnPrivacyPressed();
    void LaunchUrl(const zo::String& address);

    bool IsAccepted() const { return m_Accepted; }

private:
    std::shared_ptr<Button> m_AcceptButton;
    std::shared_ptr<Button> m_PrivacyButton;
    std::shared_ptr<Button> m_LicenseButton;
    bool m_Accepted = false; // the player pressed accept
};

} // namespace ui
} // namespace velmor
