#pragma once
// The game's texture packs by virtual path, loaded once through the models' default object
// cache and kept until cleared: the screens, the HUD and a race's load share them. A pack that
// failed to load (missing, or not a pack) is kept as an empty pointer until cleared.
//
// Any thread: one lock guards the table; a pack is read without it.

#include "zo/String.h"

#include <memory>

namespace zo {
class TexturePack;
}

namespace general {
namespace ui {

class TexturePackCache
{
public:
    static void Load(const zo::String& path);
    static std::shared_ptr<zo::TexturePack> Get(const zo::String& path);
    static void Clear(const zo::String& path);
};

} // namespace ui
} // namespace general
