#include "commands/files/OpenCommands.h"

#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "util/packing/ZipArchive.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// What the teacher is told when a file will not open: the real cause.
class OpenMessagesTest : public AppFixture {
protected:
    OpenMessagesTest() { launch(); }

    /// Opens it as a file from the desktop, and expects no window for it.
    void openExpecting(const MString& path, const std::string& words) {
        ui.expectAlert(words);
        openDocumentFile(path);
        EXPECT_FALSE(findWindowByPath(path));
    }
};

TEST_F(OpenMessagesTest, ATestThatWouldUnpackToMoreThanItsLimitIsTooLarge) {
    ZipArchive{pathOf("Bomb.tst")}.addData(Bytes(std::size_t{100} << 20, 0), "Bomb/Bomb.tst");
    openExpecting(pathOf("Bomb.tst"), "\"Bomb.tst\" is too large to be opened");
}

} // namespace
} // namespace quillet::test
