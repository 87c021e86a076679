#pragma once
// What the start-up splash, the start-up loader and the screens ask of the game's application:
// its start-up steps, the sound, the legal terms, the game data and options, the tutorial,
// whether a main menu has run, and letting a two-device session go.
// The application sits above the layers and implements this; the layers find it as the
// running engine application (Current), and run without one in tools and tests.
//
// Threads: as the application's own methods (the start-up steps on the start-up loader thread,
// the rest on the main thread).

#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/Event.h"
#include "zo/Forward.h"

#include <functional>
#include <memory>

namespace zo {
namespace m3g {
class ObjectCache;
}
namespace app {

extern const char16_t _ResumedGameEventName[];
// Sent to the layers on every activation: the splash, the options screen and the in-race HUD
// pick their state up again.
using ResumedGameEvent = BaseEvent<1141, _ResumedGameEventName>;

} // namespace app
} // namespace zo

namespace velmor {
namespace gamedata {
class GameData;
} // namespace gamedata
namespace layers {

class GameHost
{
public:
    // The running engine application when it is the game's; null otherwise.
    static GameHost* Current();

    // Start-up, in this order, on the start-up loader thread; Init false: start-up stops.
    // mainThread runs work that must not run on the loader thread (null: run it here).
    using MainThreadRunner = std::function<bool(const std::function<void()>& work)>;
    virtual void PreInit() = 0;
    virtual bool InitLoadingLayout(const MainThreadRunner& mainThread) = 0;
    virtual bool Init(const MainThreadRunner& mainThread) = 0;
    // The start-up loader announces itself while it runs.
    virtual void BeginStartup(const std::shared_ptr<zo::Task>& task) = 0;
    virtual void EndStartup() = 0;
    // The model cache whose texture uploads the start-up loader serves.
    virtual zo::m3g::ObjectCache& GetObjectCache() = 0;

    // When the notice screen starts (main thread).
    virtual void InitSound() = 0;
    virtual bool CheckLegalsAccepted() const = 0;
    virtual gamedata::GameData& GetGameData() = 0;
    virtual const std::shared_ptr<gamedata::Options>& GetOptions() const = 0;
    // Whether a main menu has run in this application.
    virtual bool IsMainMenuShown() const = 0;
    virtual void SetMainMenuShown(bool shown) = 0;
    // The first event of the career's tutorial.
    virtual void StartTutorial(gamedata::CareerType career, bool fade) = 0;
    // The two-device facade withdrawn (the player leaves the two-player menus).
    virtual void DropMultiplayer() = 0;

protected:
    ~GameHost() = default;
};

} // namespace layers
} // namespace velmor
