#pragma once
// The game description's and progression's names that a header only points at or passes by
// reference, declared once here so that a header needs no block of its own.

namespace velmor {
namespace gamedata {
class Achievements;
class CareerDescriptionComponent;
class GameDescriptionComponent;
class Options;
class ProgressionManager;
class TierDescriptionComponent;
} // namespace gamedata
} // namespace velmor
