#pragma once
// What the pieces of the race HUD share: the race and scene the HUD shows, the screen's size,
// the HUD's pack and side colours, the driving input its buttons drive, its sounds and the
// lookup of "HUD_MINIMAP"'s entities. Each piece (HUDCountdown, HUDHealthBars, HUDMarkers,
// HUDPowerUps, HUDMessages) keeps its own state and reads the rest here; the HUD makes the
// context in its constructor and keeps it for its whole life.
//
// Threads: made on the event loader thread with the HUD, used on the main thread after.

#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <functional>
#include <memory>
#include <set>

namespace zo {
class TexturePack;
namespace layout {
class Layout;
}
} // namespace zo

namespace velmor {
namespace layers {

class DrivingPointerInputLayer;
class VLMScene;

class HUDContext
{
public:
    using RaceHandle = zo::componentsold::component_ptr<event::RaceComponent>;
    // Interface sounds by event path; the HUD's own, so tests can record them.
    using SoundPlayer = std::function<void(const zo::String& eventPath)>;

    static constexpr float kPi = 3.14159265358979f;
    static constexpr float kHalfPi = kPi * 0.5f;

    // Loads the HUD's pack and takes the side's colours from the race's local car.
    HUDContext(const zo::Layer& layer, const std::shared_ptr<VLMScene>& scene, const RaceHandle& race,
               SoundPlayer playSound);

    // The HUD layer's size in pixels.
    float Width() const;
    float Height() const;
    const RaceHandle& Race() const { return m_Race; }
    std::shared_ptr<VLMScene> Scene() const { return m_Scene.lock(); }
    std::shared_ptr<car::Driver> LocalDriver() const;
    bool IsLocalDriverCop() const;
    // The race's type or one of its bases has that registered name.
    bool IsRaceOfType(const char16_t* typeName) const;
    // The race wants the HUD drawn (true without a race).
    bool ShouldDrawHUD() const;
    void PlaySound(const zo::String& eventPath) const;

    // The shared "HUD_MINIMAP" of the layout data; empty when the data lacks it.
    static std::shared_ptr<zo::layout::Layout> Layout();
    // The first entity of that class and name in the layout; a miss is logged once per name
    // and the caller skips its element. Made for the layout's entity classes the HUD looks up.
    template <class T>
    std::shared_ptr<T> Find(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name);
    void MissingEntity(const char16_t* name);

    // The player options the HUD reads ("UseKPH", "AutoAccelerate", "CameraMode",
    // "HorizonTilt"); none gives the options' defaults. Set once the game data exists.
    static void SetPlayerOptions(const std::shared_ptr<gamedata::Options>& options);
    static std::shared_ptr<gamedata::Options> PlayerOptions();
    static bool UseKPH();
    static zo::String Localised(const zo::String& textId);
    static uint8_t AlphaOf(float fraction);

    std::shared_ptr<zo::TexturePack> texturePack;         // "/published/texturepacks_ui/in_game.m3g"
    zo::Color sideColour = zo::Color::WHITE;              // the racer's or the cop's
    zo::Color nitroBarColour = zo::Color::WHITE;          // "NITRO_BAR_ORANGE"
    std::weak_ptr<DrivingPointerInputLayer> drivingInput; // joined by the HUD's Load

private:
    const zo::Layer& m_Layer;
    std::weak_ptr<VLMScene> m_Scene;
    RaceHandle m_Race;
    SoundPlayer m_PlaySound;
    std::set<zo::String> m_MissingEntities; // logged once each
};

} // namespace layers
} // namespace velmor
