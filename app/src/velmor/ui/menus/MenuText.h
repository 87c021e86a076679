#pragma once
// The menus' texts by id, in the player's language.

#include "zo/String.h"
#include "zo/TextManager.h"

namespace velmor {
namespace ui {

inline zo::String Text(const zo::String& id)
{
    return zo::TextManager::GetInstance()->GetString(id);
}

} // namespace ui
} // namespace velmor
