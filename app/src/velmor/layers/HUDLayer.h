#pragma once
// The in-race HUD: the layer above the game UI layer that shows the mode's read-outs, the
// minimap ("HUD_MINIMAP"), the tutorial text panel and the floating messages, and takes the
// pause and nitro taps. The race layer always has one: a race kind with a HUD of its own gets
// that (chosen by the race component's type, first registered match), every other kind (free
// drive) this plain base, which draws nothing, so the insertion, the flashes and the restart
// fade always have a HUD to go above.
//
// Made and loaded on the event loader's thread; main thread after.

#include "zo/Layer.h"
#include "zo/String.h"

#include <functional>
#include <memory>

namespace zo {
class Task;
namespace componentsold {
class ComponentType;
}
} // namespace zo

namespace velmor {
namespace event {
class RaceComponent;
}
namespace layers {

class VLMScene;

class HUDLayer : public zo::Layer
{
public:
    using Maker = std::function<std::shared_ptr<HUDLayer>(const std::shared_ptr<VLMScene>&, event::RaceComponent&)>;

    HUDLayer(std::shared_ptr<VLMScene> scene, event::RaceComponent* race);
    ~HUDLayer() override;

    // The HUD of the race's kind (the first registered type the race is of), else the base.
    static std::shared_ptr<HUDLayer> Create(const std::shared_ptr<VLMScene>& scene, event::RaceComponent& race);
    // A mode's HUD for races of the given type and the types below it.
    static void RegisterMaker(const zo::componentsold::ComponentType& raceType, Maker maker);

    // Loader thread: the HUD's layouts and textures.
    virtual void Load(zo::Task& task);
    // A restart: read-outs, messages and the tutorial panel back to the race's start.
    virtual void Reset();
    // Renders the minimap's texture (the race layer calls it before drawing the world).
    virtual void RenderMinimapTexture(const boost::intrusive_ptr<::m3g::Renderer>& renderer);
    // The tutorial text panel (the event description of the intro).
    virtual void ShowTutorialText(const zo::String& textId);
    virtual void HideAllTutorialAnimations();
    // A floating message over the HUD.
    virtual void ShowMessage(const zo::String& textId);
    // The pause button was tapped (the race layer's pause screens answer it).
    virtual void OnPauseTap();

    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;

    const zo::String& GetTutorialText() const { return m_TutorialText; }
    int GetResetCount() const { return m_ResetCount; }

protected:
    std::shared_ptr<VLMScene> m_Scene;
    event::RaceComponent* m_Race; // not owned: the race lives as long as the race layer

private:
    zo::String m_TutorialText;
    int m_ResetCount = 0;
};

} // namespace layers
} // namespace velmor
