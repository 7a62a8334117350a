/*
 * Checks the path helpers against fixed strings, from splitting and joining to cleaning a file
 * name. When a path is split, slashes and backslashes both separate folders but a colon is part of
 * the name; the foreign and Unix conversions turn the colon into a slash.
 */
#include "util/Paths.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(PathsTest, TakesPathsApart) {
    // Without a separator, as in c.tst, both folder getters return the whole path, not an empty
    // one. The dot in a.b/c belongs to the folder and gives no extension.
    const struct {
        MString path, name, base, extension, stripped, folder, last, parent;
    } cases[] = {
        {"a/b/c.tst", "c.tst", "c", "tst", "a/b/c", "a/b", "c.tst", "a/b/"},
        {"a/b/", "", "", "", "a/b/", "a/b/", "b", "a/"},
        {"c.tst", "c.tst", "c", "tst", "c", "c.tst", "c.tst", "c.tst"},
        {"a.b/c", "c", "c", "", "a.b/c", "a.b", "c", "a.b/"},
        {"/c", "c", "c", "", "/c", "/", "c", "/"},
        {"x\\y.1.gif", "y.1.gif", "y.1", "gif", "x\\y.1", "x", "y.1.gif", "x\\"},
        {"Unit 1: A/q:r.bok", "q:r.bok", "q:r", "bok", "Unit 1: A/q:r", "Unit 1: A", "q:r.bok", "Unit 1: A/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(getFileName(c.path), c.name);
        EXPECT_EQ(getFileBaseName(c.path), c.base);
        EXPECT_EQ(getExtension(c.path), c.extension);
        EXPECT_EQ(stripExtension(c.path), c.stripped);
        EXPECT_EQ(getFolderPath(c.path), c.folder);
        EXPECT_EQ(getLastComponentName(c.path), c.last);
        EXPECT_EQ(getParentFolderPath(c.path), c.parent);
    }
}

TEST(PathsTest, PutsPathsTogetherAndConvertsForeignOnes) {
    EXPECT_EQ(changeExtension("a.x/b", "html"), "a.x/b.html");
    EXPECT_EQ(changeExtension("a/b.tst", ""), "a/b");
    EXPECT_EQ(makeFilePath("a/", "/b\\c"), "a/b/c");
    EXPECT_EQ(makeFolderPath("a", "b"), "a/b/");
    // One leading DOS: is dropped and the second stays as a folder, so DOS:\a:b becomes DOS//a/b,
    // with a slash for each colon and backslash.
    EXPECT_EQ(convertForeignPath("DOS:DOS:\\a:b"), "DOS//a/b");
    EXPECT_EQ(convertForeignPath("\\MAC\\Disk:b"), "Disk/b");
    EXPECT_EQ(toRelativeUnixPath("/x:y"), "x/y");
}

TEST(PathsTest, ACleanedNameStaysInItsFolder) {
    for (const MString name : {"a*b", "../x", "..", ".", "a:b", "a\\b"}) {
        EXPECT_FALSE(isPlainFileName(name)) << name;
        EXPECT_TRUE(isPlainFileName(cleanFileName(name))) << name;
    }
    EXPECT_EQ(cleanFileName("a?b:c.txt"), "a_b_c.txt");
}

} // namespace
} // namespace quillet
