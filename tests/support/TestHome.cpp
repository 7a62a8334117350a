/*
 * Points the process at a temporary home and supplies default options for the sanitizers.
 */
#include "support/TestHome.h"

#include "platform/kit/Offscreen.h"

#include <cstdlib>

namespace quillet::test {

TestHome::TestHome() {
    ::setenv("HOME", folder_.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    kit::useOffscreenDisplay(folder_.path());
    // These would take precedence over the new HOME.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) ::unsetenv(variable);
}

} // namespace quillet::test

/// The sanitizer asks for its settings by this name.
extern "C" const char* __asan_default_options() {
    return "handle_abort=1:malloc_context_size=12";
}

// C linkage keeps the name unmangled, so the sanitizer's runtime can find it.
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}
