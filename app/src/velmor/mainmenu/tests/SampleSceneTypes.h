#pragma once
// Once per test program: every component type the sample scenes, tracks and cars name, and the
// object cache the loader tasks load through (the application's, in the game).

#include "general/components/GeneralComponentTypes.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/physics/PhysicsComponentTypes.h"
#include "velmor/rendering/RenderingComponentTypes.h"
#include "velmor/track/TrackComponentTypes.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

namespace velmortest {

inline void RegisterSampleSceneTypes()
{
    static const bool once = [] {
        zo::componentsold::RegisterEngineComponentTypes();
        general::components::RegisterGeneralComponentTypes();
        velmor::physics::RegisterPhysicsComponentTypes();
        velmor::track::RegisterTrackComponentTypes();
        velmor::car::RegisterCarComponentTypes();
        velmor::rendering::RegisterRenderingComponentTypes();
        static zo::m3g::ObjectCache cache;
        zo::m3g::Loader::SetDefaultObjectCache(cache);
        return true;
    }();
    (void)once;
}

} // namespace velmortest
