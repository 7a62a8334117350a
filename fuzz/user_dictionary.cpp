// Any bytes as the user's own dictionary: it is refused or read, and looking words up, suggesting and learning a
// word end in bounded time.

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "spelling/WordDictionaries.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet;
    const std::string path = os::joinPath(os::temporaryFolder(), "userdict");
    os::writeFile(path, {data, size});

    spelling::UserDictionary dictionary{1000, path};
    for (const char* word : {"a", "teh", "zz", "\xD5"}) static_cast<void>(dictionary.lookup(word));
    std::string near;
    for (int found = dictionary.nearMissFirst("fone", near, nullptr), count = 0; found == 1 && count < 1000;
         found = dictionary.nearMissNext("fone", near, nullptr), ++count) {
    }
    static_cast<void>(dictionary.add("learned"));
    return 0;
}
