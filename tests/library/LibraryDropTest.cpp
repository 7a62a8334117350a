/*
 * Drops a testbank file onto the library list twice and counts the entries after each drop. The
 * first drop adds one entry, and the second only raises an alert.
 */
#include "model/library/Library.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class LibraryDropTest : public test::AppFixture {
protected:
    // Removes the saved library before launch, so no entry from an earlier run can turn the first
    // drop into a repeat.
    LibraryDropTest() { os::removeFile(toSystemPath(getPrefsFolderPath("library.qll"))); }
    void TearDown() override { quit(); }
};

TEST_F(LibraryDropTest, ATestbankDroppedAgainIsListedOnce) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    bank.chapter("Numbers").section("Primes").add({.text = "Is 7 prime?", .answers = {"*Yes", "No"}});
    bank.close();
    launch();
    // Later counts are relative to this one.
    const int before = countLibraryTestbanks();

    ui.dropFiles("CLibraryWin.OutlineList", {10, 10}, {bank.path.toUtf8()});
    ui.settle();
    ASSERT_EQ(countLibraryTestbanks(), before + 1);

    ui.expectAlert("\"Algebra.BOK\" is already in the library.");
    ui.dropFiles("CLibraryWin.OutlineList", {10, 10}, {bank.path.toUtf8()});
    ui.settle();
    EXPECT_EQ(countLibraryTestbanks(), before + 1);
}

} // namespace
} // namespace quillet
