/*
 * Feeds any bytes to the RTF import filter and aborts when the import is not found sound.
 */
#include "richtext/filters/rtf/RtfImportFilter.h"
#include "support/ImportChecks.h"

#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::RtEngine engine;
    if (!test::importsSoundly(RtfImportFilter{}, {data, size})) std::abort();
    return 0;
}
