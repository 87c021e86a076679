#pragma once
// The game's tuning record: the one process-wide set of tuning values that gameplay,
// interface and menu code reads directly, each with its default, most of them bound into the
// debug menu under "Tweaks" so they can be changed while the game runs. A value is known by
// its menu path below that root (the Tweaks value "Traffic/Spawn Distance Minimum" is the
// member TrafficSpawnDistanceMinimum); members without a menu path have names of their own.
// Tweaks.table lists them all; the build generates the members, the defaults and the menu
// registration from it.
//
// Readers call GetInstance() at every use: the record is a part of the process context
// (zo::ProcessContext, kTweaksSlot), the first the program makes, on the main thread before the
// application exists, and the last of the parts it destroys. It has no lock: the menu writes
// members on the main thread, and readers on the main and loader threads only load them.
// Members keep their addresses while the context holds the record (the menu and the cars'
// health bind pointers to them), also across Reset.

#include "velmor/car/DamageAmountCollection.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace debug {

class Tweaks
{
public:
    // Every default; "Track/Track Culling Distance" reads the device tier.
    Tweaks();

    // The current context's record.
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

    // The application's device tier (0 is the lowest), read by the defaults; a part of the
    // process context of its own (kDeviceTierSlot), made before the record. 1 until set.
    static void SetDeviceTier(int tier);
    static int GetDeviceTier();
    // The lowest tier's reduced-physics mode: fixed physics substeps, no collision effects.
    static bool UseReducedPhysics() { return GetDeviceTier() == 0; }

    bool operator==(const Tweaks&) const = default;

    // The values, in table order (generated from Tweaks.table).
#include "velmor/debug/TweaksMembers.inc"
};

// The tier the defaults read.
struct DeviceTier
{
    int tier = 1;
};

inline constinit const zo::ProcessSlot<DeviceTier> kDeviceTierSlot{"device tier",
                                                                   "set on the main thread before the record is made"};
inline constinit const zo::ProcessSlot<Tweaks> kTweaksSlot{
    "tuning record", "written on the main thread (the menu), read on the main and loader threads"};

inline Tweaks* Tweaks::GetInstance()
{
    return zo::ProcessContext::GetCurrent().Get(kTweaksSlot);
}

} // namespace debug

// The shorthand through which the game's code reads the record.
inline const debug::Tweaks& T()
{
    return *debug::Tweaks::GetInstance();
}

} // namespace velmor
