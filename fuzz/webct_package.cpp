// Takes the input as a zip archive of a WebCT export package and reads it into a new test: it may be refused or give
// nothing, but it ends, unpacks only inside its own folder, and the test can still be saved.

#include "Inputs.h"
#include "import/packages/WebCTPackage.h"
#include "model/sets/MExam.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MString archive = fuzz::environment().pathOf("package.zip");
    os::writeFile(archive.toUtf8(), {data, size});
    const fuzz::InputFile own{"Package", ".tst"};
    test::TestExam exam{own.path};
    {
        WebCTPackage package{archive};
        if (package.problem().isEmpty()) static_cast<void>(package.importInto(*exam.exam));
    }
    exam.close();
    return 0;
}
