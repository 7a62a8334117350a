// Takes the input as a Moodle XML export and imports it into a new testbank. It may import nothing, but it ends, and
// the testbank can still be saved.

#include "Inputs.h"
#include "import/MoodleReader.h"
#include "support/Builders.h"

#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputFile own{"Bank", ".BOK"};
    test::TestBank bank{own.path};
    bank.chapter("First").add({.text = "Already there."});
    const ImportResult result = importMoodleXml({data, size}, {.book = bank.book});
    if (result.questions < 0) std::abort();
    bank.close();
    return 0;
}
