// Takes the input as a Moodle XML export and imports it into a new testbank. It may import nothing, but it ends, and
// the testbank can still be saved.

#include "import/MoodleReader.h"
#include "platform/kit/User.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <cstdlib>
#include <string>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::ModelEnvironment environment;
    static int run = 0;
    kit::setUser(nullptr);

    test::TestBank bank{environment.pathOf("Bank" + std::to_string(++run) + ".BOK")};
    bank.chapter("First").add({.text = "Already there."});
    const ImportResult result = importMoodleXml({data, size}, {.book = bank.book});
    if (result.questions < 0) std::abort();
    bank.close();
    return 0;
}
