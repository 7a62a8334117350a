/*
 * Drives the document editor through its window and checks what ends up on disk and what stays in
 * the editor. A test types or sets text, saves it into the fixture's folder and often opens the
 * result in a second editor, so that the check sees the file's content and not what the first
 * window still holds. Alerts are announced to the window driver before the call that raises them,
 * together with the button to press where that matters. Documents and their link editors are
 * separate windows, and the fixture closes whatever a test leaves open.
 */
#include "editor/documents/VDocsEdWin.h"

#include "model/text/Links.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/FileSystem.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>

namespace quillet {
namespace {

constexpr const char* kArea = "CRichTextDoc";

class DocumentEditorTest : public test::ModelFixture {
protected:
    // Leftover edits are marked saved before each close, so that they no longer count as unsaved.
    // Link editors go ahead of the documents, because a document that closes takes its link
    // editors with it. The body runs before the members are destroyed, so the driver can still
    // settle the closing windows.
    ~DocumentEditorTest() override {
        for (VLinkEdWin* open : openWindows<VLinkEdWin>()) {
            open->markSaved();
            open->close();
        }
        for (VDocsEdWin* open : openWindows<VDocsEdWin>()) {
            open->markSaved();
            open->close();
        }
        ui.settle();
    }

    // The click puts the focus in the text area, so a test can type straight after this returns.
    VDocsEdWin& openEditor() {
        auto& editor = openWindow<VDocsEdWin>();
        ui.settle();
        ui.click(kArea);
        return editor;
    }
    /// "Fractions are parts." under the name "Notes", with a link on "parts" whose text is "Pieces of a whole."
    VDocsEdWin& writeDocumentWithLink() {
        VDocsEdWin& editor = openEditor();
        ui.type("Fractions are parts.");
        // "parts" starts at offset 14, after "Fractions are ", and ends before offset 19, where
        // the full stop stands. The selection has to survive entering the name, because the link
        // button works on it.
        editor.getText()->setSelection(14, 19);
        ui.enter("CSTEdDocName", "Notes");
        ui.click("CPButNewLink");
        ui.settle();
        ui.enter("VLinkEd.CSTEdLinkName", "Part");
        ui.click("CRichTextLink");
        ui.type("Pieces of a whole.");
        ui.click("CPButClose");
        ui.settle();
        return editor;
    }
    std::string pathOfFile(const char* name) const { return folder / name; }

    test::WindowDriver ui;
};

// One editor saves the same document four times in a row. A save in a format that drops the link
// must not take it out of the open document, and "Notes.WTK", written first, is read once more at
// the end to look inside the link.
TEST_F(DocumentEditorTest, ADocumentWithALinkSavesAndReopensInEveryFormat) {
    VDocsEdWin& editor = writeDocumentWithLink();
    EXPECT_TRUE(editor.isModified());
    for (const char* name : {"Notes.WTK", "Notes.rtf", "Notes.htm", "Notes.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(editor.saveDocumentAs(pathOfFile(name)));
        EXPECT_FALSE(editor.isModified());
        // The title shows the bare file name without its folder, and changes with every save under
        // another name.
        EXPECT_EQ(editor.window().title(), MString::concat("Document Editor: ", name).str());
        if (std::string_view{name}.ends_with(".htm")) {
            const Bytes page = os::readFile(pathOfFile(name));
            EXPECT_NE(std::string(page.begin(), page.end()).find("<title>Notes</title>"), std::string::npos);
        }

        VDocsEdWin& reader = openWindow<VDocsEdWin>();
        ASSERT_TRUE(reader.openDocument(pathOfFile(name)));
        // Only the beginning is compared, so anything a format adds after the sentence does no
        // harm.
        EXPECT_TRUE(reader.getText()->getPlainText().startsWith(u"Fractions are parts."));
        // Only the own format holds a link with its text; the others keep the linked words and nothing of the link.
        EXPECT_EQ(countLinks(*reader.getText()), std::string_view{name}.ends_with(".WTK") ? 1 : 0);
        // The link's text is held apart from the document's, so it is missing from the plain text
        // even where the link itself was kept.
        EXPECT_FALSE(reader.getText()->getPlainText().contains(u"Pieces"));
        reader.close();
        ui.settle();
    }

    VDocsEdWin& reader = openWindow<VDocsEdWin>();
    ASSERT_TRUE(reader.openDocument(pathOfFile("Notes.WTK")));
    EXPECT_EQ(reader.get<kit::TextField>("CSTEdDocName").text(), u"Notes");
    ASSERT_EQ(countLinks(*reader.getText()), 1);
    // An empty selection at 15 lies between "p" and "a" of "parts", inside the linked range of 14
    // to 19, which is enough to find the link.
    reader.getText()->setSelection(15, 15);
    const auto link = getLinkAtSelection(*reader.getText());
    ASSERT_TRUE(link);
    EXPECT_EQ(getLinkName(*link), u"Part");
    EXPECT_EQ(link->getPlainText(), u"Pieces of a whole.");
}

TEST_F(DocumentEditorTest, AWebPageFindsItsPicturesInAFolderBesideItAndNothingLandsElsewhere) {
    // Makes an empty folder the current one, so a picture written to a relative path would show up
    // in it rather than beside the page.
    const test::TempCurrentFolder current;
    VDocsEdWin& editor = openEditor();
    editor.getText()->setPlainText(u"For all \u2200 and every \u2203.");
    ASSERT_TRUE(editor.saveDocumentAs(pathOfFile("Sets #1.htm")));

    const Bytes bytes = os::readFile(pathOfFile("Sets #1.htm"));
    const std::string page{bytes.begin(), bytes.end()};
    std::vector<std::string> sources;
    // Collects the value of each src attribute: from just behind the opening quote up to the next
    // quote. The search goes on one character after the last hit, so no hit is found twice.
    for (auto at = page.find("src=\""); at != std::string::npos; at = page.find("src=\"", at + 1)) {
        const auto start = at + std::strlen("src=\"");
        sources.push_back(page.substr(start, page.find('"', start) - start));
    }
    // The space and the "#" of "Sets #1" each become an underscore, and "_pictures" follows. The
    // pictures are named by the decimal code of their character: U+2200 is 8704 and U+2203 is
    // 8707.
    EXPECT_THAT(sources, testing::ElementsAre("Sets__1_pictures/u8704.jpg", "Sets__1_pictures/u8707.jpg"));
    // The sources are relative to the page, so joining them to the page's folder must lead to
    // images that can be decoded.
    for (const std::string& source : sources)
        EXPECT_FALSE(gfx::readImage(os::readFile(pathOfFile(source.c_str()))).isEmpty()) << source;
    EXPECT_THAT(current.names(), testing::ElementsAre());

    editor.getText()->setPlainText(u"Only words.");
    ASSERT_TRUE(editor.saveDocumentAs(pathOfFile("Words.htm")));
    EXPECT_FALSE(os::exists(pathOfFile("Words_pictures"))) << "no folder for a page without pictures";
}

TEST(DocumentFormatTest, TheExtensionInAnyCaseChoosesTheFormatAndEverythingElseIsTheEnginesOwn) {
    // Only the ending of the last path component counts, so "dir.txt/a" has none and is Native.
    // The match is on the whole extension, which is why "a.html" is Native although "a.Htm" is
    // Html.
    const std::pair<const char*, TextFormat> cases[] = {
        {"a.txt", TextFormat::Text},   {"a.TxT", TextFormat::Text},       {"a.RTF", TextFormat::Rtf},
        {"a.Htm", TextFormat::Html},   {"a.html", TextFormat::Native},    {"a.WTK", TextFormat::Native},
        {"notes", TextFormat::Native}, {"dir.txt/a", TextFormat::Native},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(documentFormatForPath(path), format) << path;
}

TEST_F(DocumentEditorTest, AFileThatCannotBeReadLeavesTheOpenDocumentAlone) {
    VDocsEdWin& editor = openEditor();
    ui.type("Kept");
    ui.enter("CSTEdDocName", "Mine");
    ASSERT_TRUE(editor.saveDocumentAs(pathOfFile("Mine.WTK")));
    // The extension selects the own format, so these four bytes reach its reader and have to be
    // turned down there.
    os::writeFile(pathOfFile("Broken.WTK"), Bytes{0xFF, 0x00, 0x13, 0x37});

    ui.expectAlert("Sorry, there was a problem reading the file.");
    EXPECT_FALSE(editor.openDocument(pathOfFile("Broken.WTK")));
    EXPECT_EQ(editor.getText()->getPlainText(), u"Kept");
    EXPECT_EQ(editor.getPath(), pathOfFile("Mine.WTK"));
    EXPECT_FALSE(editor.isModified());

    // Without further options this call replaces the whole mode, leaving a file that its owner can
    // read but not write. Opening must therefore not ask for write access, even while the first
    // editor still has the same document open.
    std::filesystem::permissions(pathOfFile("Mine.WTK"), std::filesystem::perms::owner_read);
    VDocsEdWin& reader = openWindow<VDocsEdWin>();
    EXPECT_TRUE(reader.openDocument(pathOfFile("Mine.WTK")));
    EXPECT_EQ(reader.getText()->getPlainText(), u"Kept");
}

// The first file is valid UTF-8, where C3 A9 gives one "é". The second begins with the byte order
// mark EF BB BF, which must not appear in the text. In the third, E9 would have to start a longer
// UTF-8 sequence but is the last byte, so the file is read byte by byte and E9 becomes U+00E9.
TEST_F(DocumentEditorTest, ATextFileOfAnotherProgramOpensWithItsAccentedLetters) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string shown;
    } files[] = {
        {"Unicode.txt", "Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve", u"Caf\u00E9 \u2014 na\u00EFve"},
        {"Marked.txt", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        // Not UTF-8: one character a byte, as the engine has always read it.
        {"Latin.txt", "Caf\xE9", u"Caf\u00E9"},
    };
    for (const auto& [name, bytes, shown] : files) {
        SCOPED_TRACE(name);
        os::writeFile(pathOfFile(name), Bytes(bytes.begin(), bytes.end()));
        VDocsEdWin& reader = openWindow<VDocsEdWin>();
        ASSERT_TRUE(reader.openDocument(pathOfFile(name)));
        EXPECT_EQ(reader.getText()->getPlainText(), shown);
    }
}

TEST_F(DocumentEditorTest, AFailedSaveKeepsTheOldFileThePathAndTheChanges) {
    VDocsEdWin& editor = openEditor();
    ui.type("First");
    ui.enter("CSTEdDocName", "Draft");
    ASSERT_TRUE(editor.saveDocumentAs(pathOfFile("Draft.WTK")));
    const Bytes before = os::readFile(pathOfFile("Draft.WTK"));

    ui.type(" and second");
    {
        // The failing disk covers both saves and ends with this block, so the checks below run on
        // a working one. Saving over the existing file and making a new one fail with different
        // alerts.
        test::FailingDisk disk{test::fillDiskAtWrite(1)};
        ui.expectAlert("problem saving");
        EXPECT_FALSE(editor.saveDocument());
        ui.expectAlert("problem creating");
        EXPECT_FALSE(editor.saveDocumentAs(pathOfFile("Elsewhere.WTK")));
    }
    // The comparison is byte for byte: a failed save may not even leave the old file shortened.
    EXPECT_EQ(os::readFile(pathOfFile("Draft.WTK")), before);
    EXPECT_FALSE(os::isFile(pathOfFile("Elsewhere.WTK")));
    EXPECT_EQ(editor.getPath(), pathOfFile("Draft.WTK"));
    EXPECT_TRUE(editor.isModified());

    // The disk works again here, so the empty name alone stops the save, and no file is left under
    // the new path.
    ui.enter("CSTEdDocName", "");
    ui.expectAlert("without a document name");
    EXPECT_FALSE(editor.saveDocumentAs(pathOfFile("Nameless.WTK")));
    EXPECT_FALSE(os::isFile(pathOfFile("Nameless.WTK")));
    EXPECT_EQ(editor.getPath(), pathOfFile("Draft.WTK"));
}

TEST_F(DocumentEditorTest, ClosingTheDocumentFirstClosesItsLinkEditorsWithTheirQuestion) {
    VDocsEdWin& editor = writeDocumentWithLink();
    ASSERT_TRUE(editor.saveDocumentAs(pathOfFile("Notes.WTK")));
    editor.getText()->setSelection(15, 15);
    editor.editLink();
    ui.settle();
    ASSERT_EQ(openWindows<VLinkEdWin>().size(), 1u);
    // Nothing has been typed since the save, so opening the link for editing already counts as a
    // change to the document.
    EXPECT_TRUE(editor.isModified());
    ui.click("CRichTextLink");
    ui.type("More. ");

    // Cancel in the link editor stops the whole close: the document's own question is not reached
    // and both windows stay open.
    ui.expectAlert("Do you want to save changes", "Cancel");
    EXPECT_FALSE(editor.requestClose());
    EXPECT_EQ(openWindows<VLinkEdWin>().size(), 1u);

    // The questions come in this order: the first Yes puts the link's new text into the document,
    // the second writes the document to its file. The other way round, "More. " would miss the
    // file that is read back below.
    ui.expectAlert("Do you want to save changes", "Yes");
    ui.expectAlert("Do you want to save changes before you close the editor?", "Yes");
    EXPECT_TRUE(editor.requestClose());
    ui.settle();
    EXPECT_TRUE(openWindows<VLinkEdWin>().empty());

    VDocsEdWin& reader = openWindow<VDocsEdWin>();
    ASSERT_TRUE(reader.openDocument(pathOfFile("Notes.WTK")));
    reader.getText()->setSelection(15, 15);
    EXPECT_TRUE(getLinkAtSelection(*reader.getText())->getPlainText().contains(u"More. "));
}

} // namespace
} // namespace quillet
