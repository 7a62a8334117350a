#include "support/TestHome.h"

#include "platform/kit/Offscreen.h"

#include <cstdlib>

namespace quillet::test {

TestHome::TestHome() {
    ::setenv("HOME", folder_.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    kit::useOffscreenDisplay(folder_.path());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) ::unsetenv(variable);
}

} // namespace quillet::test

// The sanitizers ask for their settings by these names.

/// The font libraries keep their caches until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libfreetype\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" const char* __asan_default_options() {
    return "handle_abort=1:malloc_context_size=12";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}
