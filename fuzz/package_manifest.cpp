// Takes the input as a package's "imsmanifest.xml" and as a file manifest: either may list nothing, but reading ends
// and every listed reference is looked up inside the package's folder only.

#include "import/packages/PackageManifest.h"
#include "support/TempFolder.h"
#include "util/files/FileLookup.h"

#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::TempFolder folder;
    const ByteSpan input{data, size};
    const MString inside = MString::fromUtf8(folder.path());

    std::vector<MString> references;
    if (const auto manifest = readPackageManifest(input)) references = manifest->references;
    if (const auto files = readFileManifest(input)) references.insert(references.end(), files->begin(), files->end());
    for (const MString& reference : references)
        if (const auto found = findFileInFolder(inside, reference); found && !found->startsWith(inside)) std::abort();
    return 0;
}
