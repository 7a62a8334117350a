// Any bytes as a lexicon: opening refuses them or reads them, and looking words up, walking and suggesting end in
// bounded time without reading outside the file.

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "spelling/SpellDictionarySet.h"
#include "spelling/lexicon/LexiconDictionary.h"
#include "util/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet;
    const ErrorLogScope silence{kNoLog};
    const std::string path = os::joinPath(os::temporaryFolder(), "lexicon");
    os::writeFile(path, {data, size});

    spelling::LexiconDictionary lexicon{2, path};
    if (lexicon.isOpen()) {
        for (const char* word : {"a", "the", "zz", "ENGLISH", "\xD5"}) static_cast<void>(lexicon.lookup(word));
        std::string word;
        if (lexicon.seek("'") >= 0)
            for (int count = 0; count < 100000 && lexicon.nextWord(word) == 1; ++count) {
            }
    }
    spelling::SpellDictionarySet set{path, os::joinPath(os::temporaryFolder(), "userdict")};
    if (set.open() == spelling::SpellDictionarySet::Failure::None &&
        set.checkWord(u"fone") == spelling::SpellDictionarySet::Verdict::Rejected) {
        static_cast<void>(set.suggest(u"fone"));
        static_cast<void>(set.complete(u"ph"));
    }
    return 0;
}
