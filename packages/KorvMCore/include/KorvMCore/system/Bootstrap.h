#pragma once
// The application's hooks into the shell's start and end. The application defines them; the
// shell's own definitions do nothing and give way to the application's.

namespace Korv {
namespace Plarn {

// First thing of the launch, before the shell exists.
void PreInit();
// During the system's Init, before the module manager starts: registers the application's
// module (and whatever it wants made at start-up).
void Init();
// After the system's Shutdown.
void Shutdown();

} // namespace Plarn
} // namespace Korv
