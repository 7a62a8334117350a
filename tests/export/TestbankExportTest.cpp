/*
 * Runs whole exports of a small testbank and reads back what they leave behind: archive entries,
 * their lines, the counts, the log and the alerts. The fixture builds the outline and registers a
 * writer that records instead of rendering; exportAs then carries settings, selection and cache
 * setting into a new command and keeps its counts. A test announces the alerts it expects before
 * starting the run that shows them. Further tests cover the definition file, the making of file
 * names, and cached copies of algorithmic questions.
 */
#include "export/testbank/CTestbankExport.h"

#include "embed/TemplateCode.h"
#include "export/QuestionWriter.h"
#include "export/testbank/CVerifyExport.h"
#include "export/testbank/ExportNaming.h"
#include "export/testbank/RenderedQuestionWriter.h"
#include "export/testbank/TestbankWalk.h"
#include "model/base/DateStamp.h"
#include "model/base/Progress.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/Algorithmic.h"
#include "support/Browser.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/Programs.h"
#include "support/ScriptedUser.h"
#include "translate/ExportContext.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/LineFile.h"

#include <gmock/gmock.h>

#include <QStandardPaths>

#include <chrono>
#include <thread>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Writes what it is given, so that a test sees which questions went into which file.
class RecordingWriter final : public QuestionWriter {
public:
    // A lone matching question is logged as an error and its line is still written, so a test can
    // see both effects. The text "Broken" reports its error before the line is appended.
    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override {
        if (node.getQuestion()->getType() == QuestionType::Matching)
            command.logIssue("\tError\tA matching question cannot be written alone.");
        const MString text = node.getQuestion()->getText()->getPlainText();
        if (text == "Broken") report_error_alert("Broken cannot be written.");
        file.appendLine("Q " + text);
    }
    // A group becomes a single line, such as "M Cube Cone", which tells it apart from questions
    // written one by one with "Q".
    void writeMatchingGroup(CExportCommand&, LineFile& file, const MRefArray<MNode>& group) override {
        MString line = "M";
        for (const auto& node : group) line += " " + node->getQuestion()->getText()->getPlainText();
        file.appendLine(line);
    }
    bool writesMatchingGroups() const override { return true; }
    void beginPage(CExportCommand&, MNode&, const MString& pageName) override { pages().push_back(pageName.toUtf8()); }

    /// Of every page begun since the test started.
    static std::vector<std::string>& pages() {
        // The export makes its writer through the registered factory, so a test has no instance to
        // ask. The names are therefore static, and the fixture's constructor empties them before a
        // test begins.
        static std::vector<std::string> names;
        return names;
    }
};

// Splits at either line-break character and drops empty lines, so a CR LF pair adds no blank entry
// and indexes count non-empty lines. A last line without a break is kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::string line;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) result.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) result.push_back(line);
    return result;
}

// The outline holds six questions: chapter 1 has Parts (Nucleus, Wall) and Energy (Sugar), chapter
// 2 has Solids (Cube, Cone, Sphere). GoogleTest builds a new fixture for each test, so a renamed
// chapter or added question does not reach the next one.
class TestbankExportTest : public ModelFixture {
protected:
    TestbankExportTest() {
        registerRenderedQuestionWriter();
        // Untagged is missing from this list on purpose of the tests below: those that look at
        // rendered RTF, HTML or plain text export in that format.
        for (const ExportFormat format : {ExportFormat::Blackboard, ExportFormat::Tagged, ExportFormat::Vrs})
            registerQuestionWriter(format, [](const ExportSettings&) { return std::make_unique<RecordingWriter>(); });
        RecordingWriter::pages().clear();
        bank.chapter("Cells").section("Parts").add({.text = "Nucleus"});
        // A question goes into the section opened last, so Wall becomes bank.node(1, 1, 2). Tests
        // address nodes by these places, counted from 1; inserting a question here shifts them.
        bank.add({.text = "Wall"});
        bank.section("Energy").add({.text = "Sugar"});
        bank.chapter("Chapter 7 3D Shapes").section("Solids");
        bank.add({.type = QuestionType::Matching, .text = "Cube", .answers = {"*six faces"}, .instruction = "Match"});
        bank.add({.type = QuestionType::Matching, .text = "Cone", .answers = {"*one apex"}, .instruction = "Match"});
        bank.add({.text = "Sphere"});
    }

    /// Runs an export of the selection into `name` in the test's folder.
    bool exportAs(const ExportSettings& settings, NodeList selection, const std::string& name, int copies = 1) {
        CTestbankExport command{*bank.book, nullptr, std::move(selection)};
        command.getSettings() = settings;
        command.setOutputPath(pathOf(name));
        command.setCopies(copies);
        // Taken from the member at each call, so a derived fixture turns the cache on by filling
        // it in before it exports.
        command.setCacheSetting(cacheSetting);
        const bool written = command.exportTo(noProgress());
        // The command ends with this function, so its counts are copied out first, after a failed
        // run as well.
        exported = command.exportedQuestions();
        files = command.filesWritten();
        return written;
    }

    static ExportSettings blackboard(ExportUnit unit) {
        return {.format = ExportFormat::Blackboard, .textKind = ExportTextKind::Html, .exportUnit = unit};
    }

    // The -Z1 option prints bare entry names, one to a line, in the order of the archive. Tests
    // compare the whole list, so order matters too.
    std::vector<std::string> entries(const std::string& name) const {
        return lines(outputOf("unzip", {"-Z1", folder / name}));
    }
    // The -p option sends the entry's contents to standard output without headings. unzip reads
    // the entry name as a pattern, so a bracket or star in it would not stand for itself.
    std::string entry(const std::string& name, const std::string& entryName) const {
        return outputOf("unzip", {"-p", folder / name, entryName});
    }

    TestBank bank{pathOf("Biology.BOK"), "BIO"};
    ScriptedUser user;
    MString cacheSetting;
    int exported = 0, files = 0;
};

TEST_F(TestbankExportTest, EachUnitNamesItsFilesAndHoldsOnlyTheSelectedQuestions) {
    struct Case {
        ExportUnit unit;
        NodeList selection;
        std::vector<std::string> names;
        int questions, files;
    };
    // When the unit is the question, Cube and Cone count as two questions but share a file, which
    // gives three questions in two files. The second file of the same number gets the ending _2.
    const Case cases[] = {
        // The chapter's number ends at the first character that is no digit, so "7 3D" is chapter 7.
        {ExportUnit::Chapter, NodeList{bank.node(2)}, {"bio00007.dat"}, 3, 1},
        // Numbered by the section's place in the testbank: "Energy" is the second.
        {ExportUnit::Section, NodeList{bank.node(1, 2)}, {"bio00002.dat"}, 1, 1},
        {ExportUnit::Question, NodeList{bank.node(2, 1)}, {"bio00007.dat", "bio00007_2.dat"}, 3, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.unit));
        user.expectAlert(std::to_string(test.questions) + " questions exported in " + std::to_string(test.files));
        // Each pass writes to the same archive, so an entry left over from the pass before would
        // show up in the list.
        ASSERT_TRUE(exportAs(blackboard(test.unit), test.selection, "Out.zip"));
        EXPECT_EQ(entries("Out.zip"), test.names);
        EXPECT_EQ(exported, test.questions);
        EXPECT_EQ(files, test.files);
    }
    // The matching pair stays together, ahead of the question that follows it.
    EXPECT_THAT(lines(entry("Out.zip", "bio00007.dat")), ElementsAre("M Cube Cone"));
    // Out.zip still comes from the last case of the table, the export by question. A case added
    // after it would change what is read here.
    EXPECT_THAT(lines(entry("Out.zip", "bio00007_2.dat")), ElementsAre("Q Sphere"));
}

TEST_F(TestbankExportTest, ASelectedQuestionTakesOnlyItselfIntoItsChapterFile) {
    user.expectAlert("1 questions exported in 1 files");
    // "Cells" has no number in its title, so its file takes the chapter's place, 1.
    ASSERT_TRUE(exportAs(blackboard(ExportUnit::Chapter), NodeList{bank.node(1, 1, 2)}, "Out.zip"));
    EXPECT_THAT(lines(entry("Out.zip", "bio00001.dat")), ElementsAre("Q Wall"));
}

TEST_F(TestbankExportTest, TaggedTextGoesIntoThePackageAndTheLogBesideIt) {
    // Goes into Solids, the section opened last, and makes seven questions. The expected count is
    // 7, so a question that reports an error still counts as exported.
    bank.add({.text = "Broken"});
    os::createFolders(folder / "Exports");
    user.expectAlert("See \"" + folder / "Exports/export.log" + "\"");
    user.expectAlert("7 questions exported in 2 files");
    ExportSettings tagged{.format = ExportFormat::Tagged, .textKind = ExportTextKind::Html};
    ASSERT_TRUE(exportAs(tagged, NodeList{bank.node()}, "Exports/Out.zip"));
    EXPECT_EQ(entries("Exports/Out.zip"), (std::vector<std::string>{"bio00001.txt", "bio00007.txt"}));
    const Bytes log = os::readFile(folder / "Exports/export.log");
    EXPECT_THAT(std::string(log.begin(), log.end()), HasSubstr("Broken cannot be written."));
}

TEST_F(TestbankExportTest, MarkupNestsTheOutlineAndPagesGetPartsForThisRunOnly) {
    user.expectAlert("3 questions exported in 1 files");
    ExportSettings markup{.format = ExportFormat::Vrs,
                          .variant = 2,
                          .textKind = ExportTextKind::MathML,
                          .exportUnit = ExportUnit::Outline};
    ASSERT_TRUE(exportAs(markup, NodeList{bank.node(1)}, "Markup.zip"));
    const auto vrsml = lines(entry("Markup.zip", "testbank.vrsml"));
    ASSERT_GE(vrsml.size(), 6u);
    // The chapter "Cells" at place 1 becomes cells1, in lower case with its place appended. The
    // size check above keeps this index within the vector.
    EXPECT_THAT(vrsml[0], testing::EndsWith("<cells1>")) << "named as a file of the package is";
    EXPECT_THAT(vrsml, testing::Contains(testing::HasSubstr("<text>Parts</text>")));
    EXPECT_THAT(vrsml, testing::Not(testing::Contains(testing::HasSubstr("Cube"))));

    user.expectAlert("questions exported");
    ExportSettings pages{.format = ExportFormat::Vrs, .variant = 1, .exportUnit = ExportUnit::Outline};
    ASSERT_TRUE(exportAs(pages, NodeList{bank.node()}, "Pages.zip"));
    // The page names cover both exports of this test, since nothing clears them in between.
    EXPECT_THAT(RecordingWriter::pages(), testing::Contains("Inserted Part for \"Cells\""));
    // The parts made for the pages must not stay in the model: the testbank has its two chapters
    // as before.
    EXPECT_EQ(bank.node()->getChildCount(), 2);
}

TEST_F(TestbankExportTest, TwoChaptersOfOneNumberGetTwoFiles) {
    // Both titles yield the number 3 although the chapters stand at places 1 and 2. Without
    // distinct names the second file would collide with the first.
    bank.node(1)->setName("Unit 3");
    bank.node(2)->setName("Unit 3 again");
    user.expectAlert("6 questions exported in 2 files");
    ASSERT_TRUE(exportAs(blackboard(ExportUnit::Chapter), NodeList{bank.node()}, "Out.zip"));
    EXPECT_EQ(entries("Out.zip"), (std::vector<std::string>{"bio00003.dat", "bio00003_2.dat"}));
}

TEST_F(TestbankExportTest, RtfGoesIntoOneFileWithOneHeaderAndAMixedCaseFolderWorks) {
    os::createFolders(folder / "My Exports");
    user.expectAlert("6 questions exported in 1 files");
    ExportSettings rtf{.format = ExportFormat::Untagged, .textKind = ExportTextKind::Rtf};
    // This target is the RTF document itself and not an archive, so it is read directly below.
    ASSERT_TRUE(exportAs(rtf, NodeList{bank.node()}, "My Exports/Biology.RTF"));
    const Bytes bytes = os::readFile(folder / "My Exports/Biology.RTF");
    const std::string text{bytes.begin(), bytes.end()};
    EXPECT_TRUE(text.starts_with("{\\rtf1")) << text.substr(0, 40);
    // A placeholder of this name must not survive in the finished text.
    EXPECT_EQ(text.find("RTF_HEADER"), std::string::npos);
    EXPECT_THAT(text, HasSubstr("Sphere"));
    // The last non-empty line closes the group that the opening brace of the header began.
    EXPECT_EQ(lines(text).back(), "}");
}

TEST_F(TestbankExportTest, AnRtfFileChecksAnEquationAsKeyWithoutLeavingItsPictureBehind) {
    const auto node = bank.add({.type = QuestionType::ShortAnswer, .text = "Half of one?", .answers = {"*"}});
    // The key starts out with no text after its star, so the fraction template is what the check
    // has to judge.
    node->getQuestion()->getAnswer(1)->getText()->insertEquationTemplate(TemplateCode::Fraction);
    const std::string temporary = getTempFolderPath().toUtf8();
    const auto namesIn = [&] {
        std::vector<std::string> names;
        for (const os::FolderEntry& entry : os::listFolder(temporary)) names.push_back(entry.name);
        return names;
    };
    // Listed before the command exists, so a file made at any stage of the export shows as a
    // difference.
    const auto before = namesIn();

    // Built here and not through exportAs, because the log is read from the command after the run.
    CTestbankExport command{*bank.book, nullptr, NodeList{node}};
    command.getSettings() = {.format = ExportFormat::Untagged, .textKind = ExportTextKind::Rtf, .questionChecks = true};
    command.setOutputPath(pathOf("Half.rtf"));
    user.expectAlert("1 questions exported in 1 files");
    ASSERT_TRUE(command.exportTo(noProgress()));
    EXPECT_THAT(command.getLog().getText().toUtf8(),
                HasSubstr("\tError\tAnswer contains information that cannot be entered or evaluated"));
    // The command is still alive at this point, so a picture that its destructor might remove
    // would count as left behind.
    EXPECT_EQ(namesIn(), before) << "the picture of the key was only looked at";
}

TEST_F(TestbankExportTest, AnUnwritableTargetSaysSoAndLeavesTheEarlierExportWhole) {
    user.expectAlert("6 questions exported in 2 files");
    ASSERT_TRUE(exportAs(blackboard(ExportUnit::Chapter), NodeList{bank.node()}, "Out.zip"));
    // The good export has to come first: its bytes are what the failing runs could damage.
    const Bytes before = os::readFile(folder / "Out.zip");
    for (const ExportTextKind kind : {ExportTextKind::Html, ExportTextKind::Rtf}) {
        FailingDisk disk{fillDiskAtWrite(1)};
        user.expectAlert("problem creating the file");
        // A different unit from the first export, so even a partly replaced archive would hold
        // other bytes.
        ExportSettings settings = blackboard(ExportUnit::Section);
        settings.textKind = kind;
        EXPECT_FALSE(exportAs(settings, NodeList{bank.node()}, "Out.zip"));
        // Shows that the simulated disk error was reached; a false result alone could have another
        // cause.
        EXPECT_TRUE(disk.failed());
    }
    EXPECT_EQ(os::readFile(folder / "Out.zip"), before);
}

TEST_F(TestbankExportTest, ARunThatStopsEarlyLeavesEveryExportSettingAsItWas) {
    // Running numbers and the export folder get values of the test's own, so that a run which
    // changes them and fails to put them back is noticed.
    bank.book->setRunningNumbers(true);
    setExportFolder(pathOf("Earlier"));
    // Three copies are asked for while the cache setting is empty. That raises the question, and
    // the answer "No" ends the run early.
    user.expectAlert("no cache directory specified", "No");
    EXPECT_FALSE(exportAs(blackboard(ExportUnit::Chapter), NodeList{bank.node()}, "Out.zip", 3));
    EXPECT_TRUE(bank.book->usesRunningNumbers());
    EXPECT_EQ(exportContext().currentExportArchive, nullptr);
    EXPECT_EQ(getExportFolderPath(), pathOf("Earlier"));
    EXPECT_FALSE(os::exists(folder / "Out.zip"));
}

TEST_F(TestbankExportTest, VerificationLogsWhatTheFormatCannotHoldWritesNothingAndLeavesPicturesOn) {
    const auto before = folder.names();
    const MString images = getExportImagesPath();
    LineFile log;
    ASSERT_TRUE(runCommand<CVerifyExport>(*bank.book, nullptr, bank.node(2), CVerifyExport::Blackboard, 5, &log));
    ASSERT_EQ(log.lineCount(), 2);
    EXPECT_THAT(log.lineAt(0).toUtf8(), HasSubstr("\tError\tA matching question cannot be written alone."));
    EXPECT_EQ(folder.names(), before);
    EXPECT_EQ(getExportImagesPath(), images);

    // A target outside the table runs the writer of tagged text, into a log of its own.
    LineFile other;
    // Tagged text has the recording writer as well, hence the same two lines. The first log must
    // stay at two, which shows that the runs do not share one.
    ASSERT_TRUE(runCommand<CVerifyExport>(*bank.book, nullptr, bank.node(2), 99, 0, &other));
    EXPECT_EQ(other.lineCount(), 2);
    EXPECT_EQ(log.lineCount(), 2);

    // Pictures are written again by the next export.
    addInlinePicture(*bank.book, *bank.node(2, 1, 3)->getQuestion()->getText());
    user.expectAlert("questions exported");
    ASSERT_TRUE(exportAs({.format = ExportFormat::Untagged, .textKind = ExportTextKind::Html}, NodeList{bank.node(2)},
                         "Out.zip"));
    EXPECT_THAT(entries("Out.zip"), testing::Contains(testing::StartsWith("test_images/")));
}

// A file of questions in HTML is one page, as a browser takes it, not a page for each number, stem and choice.
TEST_F(TestbankExportTest, AnHtmlFileWithoutTagsIsOnePageThatABrowserShowsWhole) {
    user.expectAlert("questions exported");
    ASSERT_TRUE(exportAs({.format = ExportFormat::Untagged,
                          .textKind = ExportTextKind::Html,
                          .exportUnit = ExportUnit::Chapter,
                          .encoding = ExportEncoding::Utf8},
                         NodeList{bank.node(1)}, "Cells.zip"));
    const std::vector<std::string> names = entries("Cells.zip");
    ASSERT_EQ(names.size(), 1U) << testing::PrintToString(names);
    const std::string page = entry("Cells.zip", names.front());
    // Counts the opening tags, since a page put together from separately rendered pieces could
    // repeat them.
    EXPECT_EQ(findAll(page, "<html").size(), 1U) << page;
    EXPECT_EQ(findAll(page, "<body").size(), 1U) << page;
    EXPECT_THAT(page, testing::Not(HasSubstr("Untitled")));
    EXPECT_THAT(page, HasSubstr("<title>Chapter 001 - Instructor Test Items</title>"));
    // The checks on the text come first, so they still run on a machine without Chromium; skipping
    // leaves the test at this point.
    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";
    os::writeFile(folder / "Cells.html", asBytes(page));
    // The pattern fixes the order of the three questions and lets any text, line breaks included,
    // stand between them.
    EXPECT_THAT(printedByBrowser(folder / "Cells.html"),
                testing::MatchesRegex("(.|\n)*Nucleus(.|\n)*Wall(.|\n)*Sugar(.|\n)*"));
}

TEST_F(TestbankExportTest, AnXhtmlFileWithoutTagsIsXmlThatABrowserShowsWithItsScriptsAndMathematics) {
    const auto node = bank.node(1, 1, 1);
    // The stem joins three scripts, one of them written right to left, with a formula whose single
    // root and single fraction are counted in the browser below.
    setMarkup(*node->getQuestion()->getText(), MString{u"\u03a9\u03bc\u03ad\u03b3\u03b1 \u6f22\u5b57 "
                                                       u"\u05e9\u05dc\u05d5\u05dd: \\s\\o\\f\\o3\\x4\\x\\f\\s"});
    user.expectAlert("questions exported");
    ASSERT_TRUE(exportAs({.format = ExportFormat::Untagged,
                          .textKind = ExportTextKind::MathML,
                          .exportUnit = ExportUnit::Chapter,
                          .encoding = ExportEncoding::Utf8,
                          .charMode = ExportCharMode::AsTheyAre},
                         NodeList{bank.node(1)}, "Cells.zip"));
    const std::vector<std::string> names = entries("Cells.zip");
    // The page is found by its ending, so other entries in the archive do no harm. The iterator
    // points into names, which must stay unchanged while it is used.
    const auto page = std::ranges::find_if(names, [](const std::string& name) { return name.ends_with(".txt"); });
    ASSERT_NE(page, names.end()) << testing::PrintToString(names);
    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";

    // Read as XML, as its kind says, with a script that reports what the browser made of it.
    std::string text = entry("Cells.zip", *page);
    const std::size_t end = text.rfind("</body>");
    ASSERT_NE(end, std::string::npos) << text;
    // Placed just before the last closing body tag, so the questions are already parsed when the
    // script runs.
    text.insert(end, "<script src=\"readback.js\"></script>");
    os::writeFile(folder / "Cells.xhtml", asBytes(text));
    // Kept in a file of its own because the script contains &&, which is not well formed as plain
    // text in an XML page. It writes its findings into the document, where the dumped DOM shows
    // them.
    os::writeFile(folder / "readback.js", asBytes(R"(
        var mathml = "http://www.w3.org/1998/Math/MathML";
        var root = document.getElementsByTagNameNS(mathml, "msqrt")[0];
        var out = document.createElementNS("http://www.w3.org/1999/xhtml", "pre");
        out.id = "readback";
        out.textContent = "[errors " + document.getElementsByTagName("parsererror").length + "]" +
            "[roots " + document.getElementsByTagNameNS(mathml, "msqrt").length + "]" +
            "[fractions " + document.getElementsByTagNameNS(mathml, "mfrac").length + "]" +
            "[root taller than its line " + (root && root.getBoundingClientRect().height > 20) + "]" +
            "[text " + document.body.textContent + "]";
        document.body.appendChild(out);
    )"));
    // The dump is taken after scripts have run; the virtual time budget, in milliseconds, lets the
    // page's timers finish without waiting in real time.
    const std::string dom = openInBrowser(folder / "Cells.xhtml", {"--virtual-time-budget=20000", "--dump-dom"});
    EXPECT_THAT(dom, HasSubstr("[errors 0]"));
    // The height test asks for more than 20 pixels, which shows that the root was laid out around
    // its fraction and not merely parsed.
    EXPECT_THAT(dom, HasSubstr("[roots 1][fractions 1][root taller than its line true]"));
    EXPECT_THAT(dom, HasSubstr("\u03a9\u03bc\u03ad\u03b3\u03b1 \u6f22\u5b57 \u05e9\u05dc\u05d5\u05dd"));
    EXPECT_THAT(dom, HasSubstr("Wall"));
}

TEST_F(TestbankExportTest, TheDefinitionFileIsReadUpToItsFirstEmptyLine) {
    struct Case {
        const char* text;
        bool preview;
        const char* cache;
    };
    // A later line wins over an earlier one, so true followed by false gives false. An empty first
    // line ends the reading at once and leaves both defaults. Keys match in either case, and a CR
    // LF pair ends a line without counting as an empty one.
    const Case cases[] = {
        {"PREVIEW=TRUE\r\n", true, ""},
        {"preview=true\npreview=false\n", false, ""},
        {"\ncachedir=/c/\npreview=true\n", false, ""},
        {"cachedir=/a/\r\nCacheDir=/b/\r\n", false, "CacheDir=/b/"},
    };
    for (const Case& test : cases) {
        os::writeFile(folder / "book.exp", asBytes(test.text));
        const ExportDefinition definition = readExportDefinition(pathOf("book.exp"));
        EXPECT_EQ(definition.preview, test.preview) << test.text;
        // The setting keeps its whole line, key and original case included, without the line
        // break. The fixture for copies passes the cache setting in the same form.
        EXPECT_EQ(definition.cacheSetting, test.cache) << test.text;
    }
    // A missing file means defaults, not an error.
    EXPECT_FALSE(readExportDefinition(pathOf("missing.exp")).preview);
}

TEST(ExportNamingTest, NamesFromTheTeachersTextsStayInsideTheirFolder) {
    // The inputs cover a path that climbs out of its folder, the bare parent name, both slashes
    // with a colon, and empty text; even the last must yield a usable name.
    for (const MString& name :
         {numberedFileName("../../etc/Bio", 3), safeComponent(".."), safeComponent("a/b\\c:d"), safeComponent("")}) {
        EXPECT_TRUE(isPlainFileName(name)) << name.toUtf8();
        EXPECT_NE(name, "..");
    }
    // The prefix turns to lower case and the number is padded to five digits.
    EXPECT_EQ(numberedFileName("Biology", 3), "biology00003");
}

TEST_F(TestbankExportTest, ANodeNamedForAnotherFolderNamesAFileInThisOne) {
    bank.node(1, 1)->setName("../../Parts");
    EXPECT_TRUE(isPlainFileName(nodeFileName(*bank.node(1, 1))));
}

TEST_F(TestbankExportTest, AContainersFileNameHoldsItsPlaceAndBothEndsOfALongTitle) {
    bank.chapter("Two").section("Sums").add({.text = "1 + 1 = ?"});
    // Solids is the third section of the testbank but the first of its chapter. The names below
    // end in 1, so the place is counted within the parent.
    const auto section = bank.node(2, 1);
    struct Case {
        const char* title;
        const char* fileName;
    };
    // Blanks vanish and punctuation turns into underscores, so the final 1 of the first name is
    // the place and not the title's number. The second title has 34 letters without its blanks: 14
    // from the front, two dashes, 12 from the end and the place make 29 characters, within the
    // limit of 32.
    const Case cases[] = {
        {"Chapter 1: Cells, Tissues?", "chapter1_cells_tissues_1"},
        {"Forty Characters Of A Section Title Here", "fortycharacter--iontitlehere1"},
        {"a/b\\c=d+e<f>g;h\"i[j]k", "a_b_c_d_e_f_g_h_i_j_k1"},
    };
    for (const Case& c : cases) {
        section->setName(c.title);
        EXPECT_EQ(nodeFileName(*section, 32).toUtf8(), c.fileName) << c.title;
    }
    bank.node(2)->setName("Two");
    EXPECT_EQ(nodeFileName(*bank.node(2), 32).toUtf8(), "two2") << "the second chapter";
}

TEST_F(TestbankExportTest, TheProposedNameComesFromTheSelection) {
    const auto proposal = [&](NodeList selection) {
        return CTestbankExport{*bank.book, nullptr, std::move(selection)}.proposedName("ZIP");
    };
    bank.node(1, 1)->setName("A section whose name is far too long: for a file");
    // The title is cut to 27 characters before the extension, ending on a whole word.
    EXPECT_EQ(proposal(NodeList{bank.node(1, 1)}), "A section whose name is far.ZIP");
    NodeList chapters{bank.node(1)};
    chapters.add(bank.node(2));
    // Two chapters have no single title to offer, so the testbank's own prefix is used in lower
    // case.
    EXPECT_EQ(proposal(chapters), "bio.ZIP");
    NodeList questions{bank.node(1, 1, 1)};
    questions.add(bank.node(1, 1, 2));
    // Both questions lie in this section, so its title names the file. The colon and the slash
    // become underscores and the trailing blank is dropped.
    bank.node(1, 1)->setName("Unit: A/B ");
    EXPECT_EQ(proposal(questions), "Unit_ A_B.ZIP");
}

// Adds a third chapter with one algorithmic question and one plain one, and switches the cache on.
// The values range from 1000 to 9999, so neighbouring copies seldom agree by chance.
class QuestionCopiesTest : public TestbankExportTest {
protected:
    QuestionCopiesTest() {
        bank.chapter("Numbers").section("Values");
        makeAlgorithmic(*bank.add({.text = R"(Value \v\o1\v)"}), R"(\v1(1000,9999))");
        bank.add({.text = "Wall"});
        cacheSetting = MString::concat("cachedir=", pathOf("cache/"));
    }

    std::vector<std::string> exportChapterOne(const std::string& name) {
        user.expectAlert("questions exported");
        // An ASSERT macro would not compile here, because it returns without a value; a failed
        // export is therefore recorded and the function goes on.
        EXPECT_TRUE(exportAs({.format = ExportFormat::Untagged, .textKind = ExportTextKind::Plain},
                             NodeList{bank.node(3)}, name, 3));
        std::vector<std::string> values;
        // "Numbers" has no number in its title, so its file is named for place 3. Keeping just the
        // question lines in file order lets two exports be compared directly.
        for (const std::string& line : lines(entry(name, "bio00003.txt")))
            if (line.find("Value") != std::string::npos || line.find("Wall") != std::string::npos)
                values.push_back(line);
        return values;
    }
};

TEST_F(QuestionCopiesTest, ACacheRepeatsTheCopiesUntilAQuestionChanges) {
    // The first run finds no cache folder and asks to create it. The later runs expect no such
    // question, as the folder then exists.
    user.expectAlert("does not exist. Create?", "Yes");
    const auto first = exportChapterOne("First.zip");
    ASSERT_EQ(first.size(), 4u) << "three copies of the algorithmic question, the plain one once";
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_THAT(first[3], HasSubstr("Wall"));
    // The values are drawn at random, so equal lists mean that the second export took its copies
    // from the cache.
    EXPECT_EQ(exportChapterOne("Second.zip"), first);

    EXPECT_TRUE(os::exists(folder / "cache/BIO-3"));

    // A stamp has seconds; the edit comes in a second of its own.
    const MString created = currentDateStamp();
    while (currentDateStamp() == created) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto wall = bank.node(3, 1, 2)->getQuestion();
    wall->getText()->appendPlainText(u" and door");
    // The date is set explicitly after the text is changed, since it is what marks the question as
    // newer than its cached copy.
    wall->touchModificationDate();
    const auto third = exportChapterOne("Third.zip");
    ASSERT_EQ(third.size(), 4u);
    // Just the edited question is made anew: the three drawn values stay those of the first
    // export, while the fourth line shows the new text.
    EXPECT_EQ(std::vector(third.begin(), third.begin() + 3), std::vector(first.begin(), first.begin() + 3));
    EXPECT_THAT(third[3], HasSubstr("Wall and door"));
}

} // namespace
} // namespace quillet::test
