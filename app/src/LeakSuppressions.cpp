// The leak checker of a sanitizer build reads these rules. With a window, SDL opens the
// session bus through libdbus, which keeps its connection buffers until the process ends (SDL
// leaves dbus_shutdown to whoever owns the whole process, and nothing of the game speaks to
// the bus); that memory belongs to the system library, not to the game. The test programs
// that open windows carry the same rule.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
