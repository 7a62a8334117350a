/*
 * Unpacks a downloaded webhelp.zip over a program folder that already holds an old help page, and
 * checks which page is left. The fixture writes the old page, `placeArchive` builds a real archive
 * beside it, and the folder listing afterwards shows what was unpacked and whether the archive was
 * removed.
 */
#include "library/install/WebHelpUpdate.h"

#include "platform/os/FileSystem.h"
#include "support/ScriptedUser.h"
#include "support/TempFolder.h"
#include "util/packing/ZipArchive.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class WebHelpUpdateTest : public testing::Test {
protected:
    WebHelpUpdateTest() {
        os::createFolders(program / "WebHelp");
        os::writeFile(program / "WebHelp/index.html", asBytes("old help"));
    }

    void placeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
        // The assertions leave only this helper when they fail; the calling test carries on.
        ZipArchive zip{MString::fromUtf8(program / "webhelp.zip")};
        ASSERT_TRUE(zip.openForWriting());
        for (const auto& [name, text] : entries) ASSERT_TRUE(zip.addData(asBytes(text), MString::fromUtf8(name)));
        ASSERT_TRUE(zip.close());
    }

    std::string helpPage() const { return std::string{asText(os::readFile(program / "WebHelp/index.html"))}; }

    test::TempFolder program, working;
    test::ScriptedUser user;
};

TEST_F(WebHelpUpdateTest, AGoodArchiveReplacesTheHelpAndNothingElseIsUnpacked) {
    // The second entry lies outside WebHelp, so it must not reach the program folder.
    placeArchive({{"WebHelp/index.html", "new help"}, {"quillet", "not a program of ours"}});
    EXPECT_TRUE(runCommand<CUnzipWebHelp>(MString::fromUtf8(program.path()), MString::fromUtf8(working.path())));
    EXPECT_EQ(helpPage(), "new help");
    // The listing also proves that webhelp.zip is deleted after use.
    EXPECT_EQ(program.names(), std::vector<std::string>{"WebHelp"});
}

TEST_F(WebHelpUpdateTest, ADamagedArchiveOrOneWithoutHelpLeavesTheOldHelp) {
    // The first round uses bytes that begin like a zip file but are none, the second a valid
    // archive without a WebHelp folder. Both must end alike: alert, old page kept, archive
    // removed.
    for (const bool damaged : {true, false}) {
        if (damaged)
            os::writeFile(program / "webhelp.zip", asBytes("PK\3\4 broken"));
        else
            placeArchive({{"Other/index.html", "no help here"}});
        user.expectAlert("There was a problem unzipping the new help files.");
        EXPECT_FALSE(unpackDownloadedWebHelp(MString::fromUtf8(program.path()), MString::fromUtf8(working.path())));
        EXPECT_EQ(helpPage(), "old help");
        EXPECT_EQ(program.names(), std::vector<std::string>{"WebHelp"});
        EXPECT_EQ(asText(os::readFile(working / "version.ini")), "[Version]\nCatalog=webhelp.ini\n");
    }
    // No archive is left after the loop, so the command has nothing to unpack and fails.
    EXPECT_FALSE(runCommand<CUnzipWebHelp>(MString::fromUtf8(program.path()), MString::fromUtf8(working.path())));
}

} // namespace
} // namespace quillet
