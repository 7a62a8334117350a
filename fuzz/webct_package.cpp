// Takes the input as a zip archive of a WebCT export package and reads it into a new test: it may be refused or give
// nothing, but it ends, unpacks only inside its own folder, and the test can still be saved.

#include "import/packages/WebCTPackage.h"
#include "model/sets/MExam.h"
#include "platform/kit/User.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <string>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::ModelEnvironment environment;
    static int run = 0;
    kit::setUser(nullptr);

    const MString archive = environment.pathOf("package.zip");
    os::writeFile(archive.toUtf8(), {data, size});
    test::TestExam exam{environment.pathOf("Package" + std::to_string(++run) + ".tst")};
    {
        WebCTPackage package{archive};
        if (package.problem().isEmpty()) static_cast<void>(package.importInto(*exam.exam));
    }
    exam.close();
    return 0;
}
