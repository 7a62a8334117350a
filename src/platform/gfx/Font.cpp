
// The font libraries keep their caches until the process ends. In a sanitized build, the leak check asks by these names
// what to overlook.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libfreetype\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
