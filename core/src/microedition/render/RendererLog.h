#pragma once
// The renderer's log channels, shared by its source files.

#include "zo/log/Log.h"

namespace m3g {

extern zo::log::LogBuffer g_RendererInfo; // "m3g::Renderer" under "info"
extern zo::log::LogBuffer g_RendererWarn; // "m3g::Renderer" under "warn"

} // namespace m3g
