/*
 * Builds the sample testbank at the one path given on the command line, using an offscreen
 * display. A wrong argument count or a thrown Failure ends it with a message on stderr and a
 * failure code.
 */
#include "app/sample/SampleTestbank.h"
#include "model/CoreServices.h"
#include "platform/kit/Offscreen.h"
#include "platform/os/Failure.h"
#include "platform/os/Folders.h"
#include "translate/Translate.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    using namespace quillet;
    if (argc != 2) {
        std::fputs("usage: quillet-sample TESTBANK\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        kit::useOffscreenDisplay(os::temporaryFolder());
        // A named object, so the services last until the testbank is built.
        const CoreServices core{richTextTranslators()};
        buildSampleTestbank(MString::fromUtf8(os::canonicalPath(argv[1])));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return EXIT_FAILURE;
    }
}
