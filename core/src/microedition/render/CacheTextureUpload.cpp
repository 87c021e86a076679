#include "microedition/render/CacheTextureUpload.h"

#include "microedition/m3g/Texture2D.h"
#include "microedition/render/Renderer.h"
#include "zo/m3g/ObjectCache.h"

namespace m3g {

namespace {

void ValidateCachedTexture(Renderer* renderer, Texture2D* texture)
{
    // A hand-off served before the first draw has no renderer.
    if (renderer != nullptr && texture != nullptr)
        renderer->ValidateTexture(boost::intrusive_ptr<Texture2D>(texture));
}

} // namespace

void InstallCacheTextureUpload()
{
    zo::m3g::ObjectCache::SetTextureValidator(&ValidateCachedTexture);
}

} // namespace m3g
