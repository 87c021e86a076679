#pragma once
// The game's tuning record: the one process-wide set of tuning values that gameplay,
// interface and menu code reads directly, each with its default, most of them bound into the
// debug menu under "Tweaks" so they can be changed while the game runs. A value is known by
// its menu path below that root (the Tweaks value "Traffic/Spawn Distance Minimum" is the
// member TrafficSpawnDistanceMinimum); members without a menu path have names of their own.
// Tweaks.table lists them all; the build generates the members, the defaults and the menu
// registration from it.
//
// Readers call GetInstance() at every use: a load and a test of a static pointer. The record
// is made during the start-up initialisation, on the start-up thread, before menu and race
// code runs, and lives until the process ends. It has no lock: the menu writes members on the
// main thread, and readers on the main and loader threads only load them. Members keep their
// addresses for the life of the process (the menu and the cars' health bind pointers to them),
// also across Reset.

#include "velmor/car/DamageAmountCollection.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace debug {

class Tweaks
{
public:
    // Every default; "Track/Track Culling Distance" reads the device tier.
    Tweaks();

    // The record, made on the first call.
    static Tweaks* GetInstance();
    // Every default back, the tier's included, at the same address.
    static void Reset();

    // Registers the menu under root ("Tweaks"), step by step; the builders below are steps.
    void OnIntialiseDebugMenu(const zo::String& root);
    void AddCarActionItemsToDebugMenu(const zo::String& root);
    void AddDriverActionItemsToDebugMenu(const zo::String& root);
    void AddAIItemsToDebugMenu(const zo::String& root);
    void AddInterceptorItemsToDebugMenu(const zo::String& root);
    void AddMultiplayerPowerupItemsToDebugMenu(const zo::String& root);
    void AddCollisionItemsToDebugMenu(const zo::String& root);
    void AddNitroItemsToDebugMenu(const zo::String& root);
    void AddLocalPlayerCarItemsToDebugMenu(const zo::String& root);
    void AddShadowItemsToDebugMenu(const zo::String& root);
    void AddCameraItemsToDebugMenu(const zo::String& root);
    void AddMainMenuItemsToDebugMenu(const zo::String& root);
    void AddPopupTipItemsToDebugMenu(const zo::String& root);
    void AddHUDItemsToDebugMenu(const zo::String& root);
    void AddOutroItemsToDebugMenu(const zo::String& root);
    void AddMultiplayerItemsToDebugMenu(const zo::String& root);
    void AddQuickRaceItemsToDebugMenu(const zo::String& root);
    void AddPostRaceItemsToDebugMenu(const zo::String& root);
    // The six fields of one collection as sliders from 0 to 50, below root and name.
    void AddDamageAmountCollectionToDebugMenu(const zo::String& root, const zo::String& name,
                                              car::DamageAmountCollection& collection);

    // The application's device tier (0 is the lowest), read by the defaults. Set by the game
    // at start-up until the game's application object gives it; 1 until set.
    static void SetDeviceTier(int tier);
    static int GetDeviceTier();
    // The lowest tier's reduced-physics mode: fixed physics substeps, no collision effects.
    static bool UseReducedPhysics() { return GetDeviceTier() == 0; }

    bool operator==(const Tweaks&) const = default;

    // The values, in table order (generated from Tweaks.table).
#include "velmor/debug/TweaksMembers.inc"

private:
    static Tweaks* CreateInstance();
};

// The record once made; null before the first GetInstance.
extern Tweaks* s_TweaksInstance;

inline Tweaks* Tweaks::GetInstance()
{
    Tweaks* instance = s_TweaksInstance;
    return instance ? instance : CreateInstance();
}

} // namespace debug

// The shorthand through which the game's code reads the record.
inline const debug::Tweaks& T()
{
    return *debug::Tweaks::GetInstance();
}

} // namespace velmor
