/*
 * Checks archives, packed files, line files, app folders, error reports and date ranges on real
 * files in a temporary folder. Test bodies write and read through the fixture's helpers, which add
 * the folder to each name. Errors go to a log that `reported` reads and then removes, so a message
 * has to be fetched before the next one is checked alone.
 */
#include "platform/os/FileSystem.h"
#include "support/FailingDisk.h"
#include "support/TempFolder.h"
#include "util/Dates.h"
#include "util/Errors.h"
#include "util/Launching.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/files/LineFile.h"
#include "util/files/TextSource.h"
#include "util/packing/FileCompression.h"
#include "util/packing/ZipArchive.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

using testing::HasSubstr;

/// Works in a folder whose name no 8-bit code page can spell, and collects what is reported.
class FilesTest : public testing::Test {
protected:
    FilesTest() { createDirectoryPath(at("")); }

    MString at(const MString& name) const { return MString::fromUtf8(root / "Übung 1: 数学/") + name; }
    void write(const MString& name, std::string_view bytes) { os::writeFile(at(name).toUtf8(), asBytes(bytes)); }
    std::string read(const MString& name) const { return std::string(asText(os::readFile(at(name).toUtf8()))); }
    /// What was reported since the last call.
    std::string reported() {
        const std::string text = log.loggedAnything() ? std::string(asText(os::readFile(root / "log"))) : "";
        os::removeFile(root / "log");
        return text;
    }
    /// Runs a shell command in the folder.
    bool run(const std::string& command) const {
        // The quotes keep the space in the folder's name from splitting the argument of cd.
        return std::system(("cd '" + at("").toUtf8() + "' && " + command).c_str()) == 0;
    }

    test::TempFolder root;
    ErrorLogScope log{MString::fromUtf8(root / "log")};
};

TEST_F(FilesTest, UnzipReadsOurArchivesAndSoDoWe) {
    write("source.gif", "picture");
    ZipArchive archive(at("Test.zip"), ZipArchive::Record::EveryName);
    // The archive's own path, in whatever case, is taken off the entry name and backslashes become
    // slashes, so this is stored as images/a.gif.
    EXPECT_TRUE(archive.copyFile(at("source.gif"), at("test.ZIP\\images\\a.gif")));
    // Differs from the entry above in case only, so it is refused and "picture" stays.
    EXPECT_FALSE(archive.writeData(asBytes("again"), at("Test.zip/images/A.gif")));
    EXPECT_TRUE(archive.writeData(asBytes(std::string(40000, 'x')), at(u"Test.zip/größer")));
    archive.newLineFile(at("Test.zip/a/b/c.txt"))->appendLine("line");
    ASSERT_TRUE(archive.close());

    EXPECT_TRUE(run("unzip -qt Test.zip >/dev/null && unzip -p Test.zip images/a.gif a/b/c.txt > piped"));
    EXPECT_EQ(read("piped"), "pictureline\r");
    EXPECT_TRUE(ZipArchive(at("Test.zip")).extractAll(at("out"), false));
    EXPECT_EQ(read(u"out/größer").size(), 40000u);

    // Without permission to overwrite, extraction keeps the existing file and reports failure.
    write("out/images/a.gif", "mine");
    EXPECT_FALSE(ZipArchive(at("Test.zip")).extractAll(at("out"), false));
    EXPECT_EQ(read("out/images/a.gif"), "mine");
}

TEST_F(FilesTest, AHostileOrDamagedArchiveHarmsNoFile) {
    // Our writer turns a backslash into a slash, so the archive that keeps one in its names is patched afterwards.
    for (const MString name : {"../x", "a/../../x", "a|..|..|x"}) {
        // The temporary archive is destroyed at the end of this statement and has written its file
        // by then, so the next line can read it.
        ZipArchive(at("bad.zip")).addData(asBytes("evil"), name);
        std::string bytes = read("bad.zip");
        // One byte replaces one byte, so the sizes and offsets stored in the archive still fit.
        std::ranges::replace(bytes, '|', '\\');
        write("bad.zip", bytes);
        ZipArchive archive(at("bad.zip"));
        EXPECT_FALSE(archive.extractAll(at("out"), true)) << name;
        EXPECT_EQ(archive.lastError(), ZipArchive::kCannotCreate);
        // This is where "../x" would land when seen from the folder "out".
        EXPECT_FALSE(fileExists(at("x")));
    }

    ZipArchive(at("bad.zip")).addData(asBytes("what the entry holds"), "x");
    std::string bytes = read("bad.zip");
    // An entry starts with 30 header bytes and its one-letter name, so byte 35 lies past both: the
    // entry is still found, but its content is damaged.
    bytes[35] ^= 1;
    write("bad.zip", bytes);
    write("x", "mine");
    EXPECT_FALSE(ZipArchive(at("bad.zip")).extractCurrentToFile(at("x")));
    // The check has to fail before the target is replaced, or "mine" would be lost.
    EXPECT_EQ(read("x"), "mine");
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldArchiveWhole) {
    write("a.zip", "old");
    // Lets the first write fail, then the second, and so on, until a round passes without a
    // failure; thus each write of a save is tried once.
    for (int n = 1;; ++n) {
        const test::FailingDisk disk(test::failWrite(n));
        ZipArchive archive(at("a.zip"));
        const bool added = archive.addData(asBytes("data"), "entry");
        // close() stands first so that it runs even when adding the entry failed.
        const bool saved = archive.close() && added;
        EXPECT_NE(saved, disk.failed()) << n;
        if (!disk.failed()) break;
        EXPECT_EQ(read("a.zip"), "old") << n;
    }
}

TEST_F(FilesTest, CompressedFilesRoundTripAndCutOffOnesAreRefused) {
    std::string text;
    for (int i = 0; i < 9000; ++i) text += std::to_string(i * i);
    write("plain", text);
    for (const PackMode mode : {PackMode::Raw, PackMode::Rdc1, PackMode::Zlib}) {
        ASSERT_TRUE(compressFile(at("plain"), at("packed"), mode));
        ASSERT_TRUE(decompressFile(at("packed"), at("back")));
        EXPECT_EQ(read("back"), text);
        if (mode == PackMode::Raw) continue;
        write("cut", read("packed").substr(0, 9000));
        EXPECT_FALSE(decompressFile(at("cut"), at("back")));
        // The text of the last good round is still there, so a failed unpacking leaves its target
        // alone.
        EXPECT_EQ(read("back"), text);
        EXPECT_EQ(reported(), "Can't read compressed block.\r\n");
    }
    // The loop ends with Zlib, so "packed" now holds that form, which gzip can read. Another mode
    // in last place would break this check.
    EXPECT_TRUE(run("gzip -dc < packed | cmp -s - plain"));
    EXPECT_FALSE(compressFile(at("plain"), at("never"), PackMode{7}));
    EXPECT_FALSE(fileExists(at("never")));
}

TEST_F(FilesTest, LineFilesSplitIndentAndEncode) {
    LineFile markup({}, LineEnding::Lf, LineFile::Indent::ByTags);
    // The two texts are joined, and \r\n, \n, \n\r and \r each end one line, which makes four.
    EXPECT_EQ(markup.appendText("<?xml?>\r\n<a>\n", "<b>\n\r<c/>\r"), 4);
    markup.appendLine("</b>\n</a>");
    EXPECT_EQ(markup.getText(), "<?xml?>\n<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>\n");

    for (const bool utf8 : {false, true}) {
        os::removeFile(at("Mixed.TXT").toUtf8());
        // The second pass loads what the first one wrote and appends to it. The byte order mark
        // must stay single, and without UTF-8 the é is the Mac Roman byte 8E.
        for (int pass = 0; pass < 2; ++pass) {
            LineFile file(at("Mixed.TXT"), LineEnding::CrLf);
            file.setUtf8(utf8);
            file.load();
            file.appendLine(u"é");
        }
        EXPECT_EQ(read("Mixed.TXT"), utf8 ? "\uFEFFé\r\né\r\n" : "\x8E\r\n\x8E\r\n");
    }
    // The file is saved when the temporary goes away, and the missing folder makes that fail.
    LineFile(at("no/such/folder")).appendLine("lost");
    EXPECT_THAT(reported(), HasSubstr("数学/no/such/folder\nThe file could not be saved."));
}

TEST_F(FilesTest, AnLfNextToACrEndsOneLineWithItAndAnyOtherLfEndsOneOfItsOwn) {
    struct Case {
        const char* text;
        int lines;
    };
    // A CR takes the LF on both sides of it, so "a\n\r\nb" has two lines. In "a\r\n\rb" the second
    // CR finds no LF left and ends an empty line of its own, which makes three.
    const Case cases[] = {{"a\n\r\nb", 2}, {"a\r\n\rb", 3}, {"a\n\nb", 3}, {"a\r\r\nb", 3}, {"\n\r\n\r", 2}};
    for (const Case& each : cases) {
        LineFile file;
        EXPECT_EQ(file.appendText(each.text), each.lines) << testing::PrintToString(std::string(each.text));
        EXPECT_EQ(file.lineCount(), each.lines);
    }
}

TEST_F(FilesTest, LongLineFilesSpillIntoStoresOfTheirOwn) {
    struct Store : LineSpillStore {
        std::int32_t put(const MString& line) override {
            lines.append(line);
            // Ids count from 1: the first line gets 1, and `get` subtracts it again.
            return lines.count();
        }
        MString get(std::int32_t id) override { return lines[id - 1]; }
        void flush() override {}
        MStringArray lines;
    };
    MStringArray paths;
    setLineSpillFactory([&](const MString& path) {
        // Both files start with "a", so this fails if their stores were to share a path.
        EXPECT_TRUE(paths.appendUnique(path));
        return std::make_unique<Store>();
    });
    for (const char* name : {"a.xml", "a.html"}) {
        LineFile file(at(name));
        for (int i = 0; i < 1002; ++i) file.appendLine(MString(i));
        file.removeLine(0);
        file.insertText(1, "in");
        file.setLineAt(2, "set");
        EXPECT_TRUE(file.getText().startsWith("1\rin\rset\r3\r"));
        EXPECT_TRUE(file.containsLine("1001"));
    }
    // The factory refers to the local `paths`, so it must be taken out before the test ends.
    setLineSpillFactory({});
    EXPECT_EQ(paths.count(), 2);
}

TEST_F(FilesTest, AReaderSkipsBlankLinesAndPassesEveryByte) {
    // The literal is split because the b would otherwise be read as another digit of the hex
    // escape.
    write("text", "a\r\r\n\xFF"
                  "b");
    // The empty line between the two CRs is dropped, FF is read as ÿ, and the last line gets a CR
    // although the file has none.
    EXPECT_EQ(TextFileReader(at("text")).readAll(), u"a\rÿb\r");
    EXPECT_FALSE(TextFileReader(at("none")).open());
}

TEST_F(FilesTest, FoldersAreMadeRememberedAndReplacedWhenUnusable) {
    write("file", "");
    EXPECT_FALSE(ensureDirectory(at("file/")));
    EXPECT_THAT(reported(), HasSubstr("a file by that name exists"));

    createAppFolders();
    EXPECT_EQ(getTestsFolderPath("a.tst"), getDocumentsFolderPath("Tests/a.tst"));
    // Given the path of a file, this takes the folder that holds it.
    setTestsFolder(at("b.tst"));
    EXPECT_EQ(getTestsFolderPath("a.tst"), at("a.tst"));

    const std::string prefs = getPrefsFolderPath().toUtf8();
    // Takes away write permission, so the working folder has to stand in for the preferences.
    os::setPermissions(prefs, 0500);
    createAppFolders();
    EXPECT_EQ(reported(), "The preferences directory " + prefs + "\ndoes not have write access.\r\n");
    EXPECT_EQ(getPrefsFolderPath(), getWorkingFolderPath());
    // Gives the permission back before the folders are set up again, so that later tests don't
    // start from the fallback.
    os::setPermissions(prefs, 0700);
    createAppFolders();
}

TEST_F(FilesTest, ErrorsGoToTheLogAsTheyAreWritten) {
    // The percent sign must reach the log as it is, not be taken as a format.
    report_error_alert("100%s");
    // This name goes before the one passed to the next report, and for that report only: the
    // second one says given.bok.
    setFileErrorName("set.bok");
    reportFileError(os::DiskFull, "given.bok");
    reportFileError(-1, "given.bok");
    {
        // Silences the log for this block; the outer log takes over again when it ends.
        const ErrorLogScope silence(kNoLog);
        report_error_alert("dropped");
    }
    EXPECT_FALSE(launchUpdater(at("none")));
    EXPECT_EQ(reported(), "100%s\r\nset.bok\nInsufficent space on the disk.\nError = -34\r\ngiven.bok\nError = -1\r\n"
                          "Sorry, the updater application could not be found.\r\n");
}

TEST_F(FilesTest, ADateRangeIsCheckedFieldByField) {
    // Empty texts and the patterns of "_" or "#" count as not given, but a start date needs an end
    // date. Times are compared by the clock: 12:30 am comes before 1:00 am, while 12:30 pm does
    // not come after 1:00 pm. An hour of 13 is refused, and the year 99 means 1999, which lies
    // before 2004.
    const struct {
        MString startDate, endDate;
        ClockTime start, end;
        std::string complaint;
    } cases[] = {
        {"__/__/__", "##/##/##", {"__:__"}, {"##:##"}, ""},
        {"", "", {""}, {""}, ""},
        {"01/01/04", "", {"01:00"}, {""}, "date"},
        {"01/01/04", "01/01/04", {"12:30", false}, {"01:00", false}, ""},
        {"01/01/04", "01/01/04", {"01:00", true}, {"12:30", true}, "time"},
        {"01/01/04", "01/02/04", {"13:00"}, {"01:00"}, "time"},
        {"13/01/04", "01/01/05", {"01:00"}, {"01:00"}, "date"},
        {"01/01/__", "01/01/05", {"01:00"}, {"01:00"}, "date"},
        {"01/01/04", "12/31/99", {"01:00"}, {"01:00"}, "date"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validateDateTimeRange(c.startDate, c.endDate, c.start, c.end), c.complaint.empty());
        EXPECT_EQ(reported(), c.complaint.empty() ? "" : "You have entered an improper " + c.complaint + ".\r\n");
    }
}

} // namespace
} // namespace quillet
