// Takes the input as each plain Gablewinds file of a chapter in turn, and as its outline, and reads it into a new study
// guide: it may give nothing, but every reader ends, and the study guide can still be saved.

#include "support/GablewindsFuzz.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::readIntoNewStudyGuide(data, size, GablewindsLines::Form::Plain,
                                {readGablewindsMC, readGablewindsSA, readGablewindsTF});
    return 0;
}
