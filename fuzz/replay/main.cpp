// Runs a fuzz target over the empty input and the files of a folder, without libFuzzer.

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/TestHome.h"

#include <iostream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    using namespace quillet;
    const test::TestHome home;
    const std::uint8_t nothing = 0;
    LLVMFuzzerTestOneInput(&nothing, 0);
    if (argc < 2 || !os::isFolder(argv[1])) return 0;

    for (const os::FolderEntry& entry : os::listFolder(argv[1])) {
        std::cout << entry.name << std::endl;
        const Bytes input = os::readFile(os::joinPath(argv[1], entry.name));
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}
