// The leak checker of the sanitizer build reads these rules. SDL opens the session bus through
// libdbus, which keeps its connection buffers until the process ends; that memory belongs to
// the system library, not to this layer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
