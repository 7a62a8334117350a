// Builds the spelling lexicon from a word list of UTF-8 lines.

#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"
#include "spelling/lexicon/LexiconWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Needs exactly two arguments, so argc is 3 with the program's name. Reaching the end without a
// return gives exit code 0.
int main(int argc, char** argv) {
    using namespace quillet;
    if (argc != 3) {
        std::fputs("usage: quillet-lexicon WORDLIST LEXICON\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        const auto list = os::readFile(argv[1]);
        std::vector<std::string> lines;
        std::string line;
        for (const std::uint8_t byte : list) {
            // Either character ends a line and empty lines are dropped, so "cat\r\ndog" gives
            // "cat" and "dog".
            if (byte == '\n' || byte == '\r') {
                if (!line.empty()) lines.push_back(std::exchange(line, {}));
            } else {
                line.push_back(static_cast<char>(byte));
            }
        }
        // The last word may have no line end after it.
        if (!line.empty()) lines.push_back(line);
        // The lexicon is built in memory first, so a failure while preparing the words leaves the
        // output file untouched.
        const spelling::lexicon::LexiconWriter writer{spelling::lexicon::prepareWordList(lines)};
        os::writeFile(argv[2], writer.bytes());
        std::printf("%zu words in %zu blocks\n", writer.words().size(), writer.blockCount());
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return EXIT_FAILURE;
    }
}
