#pragma once
// Registers the component types that car prefabs name: the input values, the car model, its
// axles and wheels, the engine, the health and the nitro;
// also the car's sounds, which only code makes.

namespace velmor {
namespace car {

void RegisterCarComponentTypes();

} // namespace car
} // namespace velmor
