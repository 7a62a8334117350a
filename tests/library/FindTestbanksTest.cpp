/*
 * Lays out a small folder tree with testbanks, links and trash folders, and checks what
 * findTestbanksOnVolumes returns for it. A finished search gives a list of paths, a cancelled one
 * gives no list.
 */
#include "library/FindTestbanks.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillet {
namespace {

class FindTestbanksTest : public test::ModelFixture {
protected:
    void makeFile(const std::string& relative) {
        const std::filesystem::path path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        // One byte is enough: the search is expected to list these files although they hold no
        // real testbank.
        os::writeFile(path.string(), Bytes{'x'});
    }
};

TEST_F(FindTestbanksTest, FindsEachTestbankOnceAndPassesOverLinksAndTheTrash) {
    makeFile("Algebra.BOK");
    makeFile("Term 1/Geometry.bok");
    makeFile("Term 1/Notes.txt");
    makeFile(".Trash-1000/files/Old.BOK");
    // Following this link would find Geometry.bok a second time.
    std::filesystem::create_directory_symlink(folder / "Term 1", folder / "Shortcut");
    std::filesystem::create_directories(os::trashFolder());
    std::filesystem::create_directory_symlink(os::trashFolder(), folder / "Bin");
    os::writeFile(os::trashFolder() + "/Thrown.BOK", Bytes{'x'});

    Progress progress;
    // "Term 1" lies inside the first root, so its testbank is reached twice but may be listed
    // once.
    const auto found = findTestbanksOnVolumes({folder / "", folder / "Term 1"}, progress);
    ASSERT_TRUE(found);
    const std::vector<std::string> expected{folder / "Algebra.BOK", folder / "Term 1/Geometry.bok"};
    EXPECT_EQ(*found, expected);
}

TEST_F(FindTestbanksTest, ACancelledSearchFindsNothing) {
    makeFile("Algebra.BOK");
    struct Cancelled : Progress {
        bool isCancelled() override { return true; }
    } cancelled;
    EXPECT_FALSE(findTestbanksOnVolumes({folder / ""}, cancelled));
}

} // namespace
} // namespace quillet
