#pragma once
// The cars' names that a header only points at or passes by reference (drivers and their
// controllers, the car's components, the race camera, the driving scene and the race's view),
// declared once here so that a header needs no block of its own.

namespace velmor {
namespace car {
class CarDescriptionComponent;
class CarSoundComponent;
class Controller;
class Driver;
class DrivingScene;
class EngineComponent;
class HealthComponent;
class RaceCamera;
class RaceView;
class RaycastCarComponent;
class RaycastDriver;
class VehicleInputStateComponent;
} // namespace car
} // namespace velmor
