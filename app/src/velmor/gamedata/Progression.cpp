/*
 * Ties a progression to its manager, held by reference, so the manager must outlive it.
 */
#include "velmor/gamedata/Progression.h"

namespace velmor {
namespace gamedata {

Progression::Progression(ProgressionManager& manager, ProgressionType type) : m_Manager(manager), m_Type(type) {}

Progression::~Progression() = default;

} // namespace gamedata
} // namespace velmor
