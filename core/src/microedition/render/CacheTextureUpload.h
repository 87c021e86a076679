#pragma once
// Connects the model-file object cache to the renderer: texture files that a loader task
// fetches through the cache are uploaded on the main thread with the renderer's
// ValidateTexture, before anything draws them. The cache knows nothing of GL, so the renderer
// side installs the upload; the application calls this once at start-up, before any loader
// task runs.

namespace m3g {

void InstallCacheTextureUpload();

} // namespace m3g
