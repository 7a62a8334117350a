/*
 * Runs one input through the outline reader and then the given readers, all filling the same
 * chapter of a new study guide, which is closed at the end.
 */
#include "support/GablewindsFuzz.h"

#include "model/outline/MNode.h"
#include "model/sets/MBook.h"
#include "platform/kit/User.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <string>

namespace quillet::test {

void readIntoNewStudyGuide(const std::uint8_t* data, std::size_t size, GablewindsLines::Form form,
                           std::initializer_list<GablewindsReader> readers) {
    // Made once and kept for all inputs of the process; the run number gives each input its own
    // file.
    static ModelEnvironment environment;
    static int run = 0;
    kit::setUser(nullptr);
    // Each reader gets a new object over the same bytes, so it starts at their beginning wherever
    // the one before it stopped.
    const auto lines = [&] { return GablewindsLines{Bytes(data, data + size), form}; };

    TestBank guide{environment.pathOf("Guide" + std::to_string(++run) + ".BOS")};
    const auto chapter = guide.book->newSectionNode();
    guide.book->getTopNode()->appendChild(*chapter);
    const auto section = guide.book->newSectionNode();
    chapter->appendChild(*section);
    GablewindsImport import{.book = *guide.book, .chapterNumber = 3};
    auto outline = lines();
    readChapterOutline(outline, chapter->getID(), form, import);
    for (const GablewindsReader read : readers) {
        auto file = lines();
        read(file, *section, import);
    }
    guide.close();
}

} // namespace quillet::test
