#include <KorvMCore/input/PhysicalKeyboard.h>

#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>

namespace Korv {
namespace Plarn {

Module* PhysicalKeyboard::Create(Allocator::ICoreAllocator*)
{
    return nullptr;
}

namespace {

Module* AllocPhysicalKeyboardModule(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    if (!system || system->GetPropertyAsInt(kPropertyPhysicalKeyboardCount) < 1)
        return nullptr;
    return PhysicalKeyboard::Create(allocator);
}

} // namespace

void RegisterPhysicalKeyboardModule()
{
    ModuleRegistry::AddEntry("PhysicalKeyboard",
                             ModuleRegistryEntry(&AllocPhysicalKeyboardModule, kModuleTypeIdPhysicalKeyboard,
                                                 "PhysicalKeyboard", "physical keyboard",
                                                 ModuleRegistryEntry::kInstantiationModeOnDemand));
}

} // namespace Plarn
} // namespace Korv
