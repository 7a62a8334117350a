// Takes the input as each plain Gablewinds file of a chapter in turn, and as its outline, and reads it into a new study
// guide: it may give nothing, but every reader ends, and the study guide can still be saved.

#include "import/gablewinds/GablewindsReaders.h"
#include "model/outline/MNode.h"
#include "model/sets/MBook.h"
#include "platform/kit/User.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <memory>
#include <string>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::ModelEnvironment environment;
    static int run = 0;
    kit::setUser(nullptr);
    const auto fresh = [&] {
        return std::make_unique<GablewindsLines>(Bytes(data, data + size), GablewindsLines::Form::Plain);
    };

    test::TestBank guide{environment.pathOf("Guide" + std::to_string(++run) + ".BOS")};
    const auto chapter = guide.book->newSectionNode();
    guide.book->getTopNode()->appendChild(*chapter);
    const auto section = guide.book->newSectionNode();
    chapter->appendChild(*section);
    GablewindsImport import{.book = *guide.book, .chapterNumber = 3};
    readChapterOutline(*fresh(), chapter->getID(), GablewindsLines::Form::Plain, import);
    readGablewindsMC(*fresh(), *section, import);
    readGablewindsSA(*fresh(), *section, import);
    readGablewindsTF(*fresh(), *section, import);
    guide.close();
    return 0;
}
