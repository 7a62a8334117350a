/*
 * Checks that the custom export dialog can save its choices as a profile and load them again, and
 * that a file of another kind is refused and left alone. The fixture registers writers that do
 * nothing, because a format can be chosen only when it has a writer. The tests script the clicks
 * through the WindowDriver and then look at the ExportSettings that run() was given. A chooser or
 * alert is announced before the click that brings it up.
 */
#include "export/testbank/DCustomExportDialog.h"

#include "export/QuestionWriter.h"
#include "model/prefs/SettingsFile.h"
#include "platform/os/FileSystem.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// Makes the formats of the dialog's buttons available.
class SilentWriter final : public QuestionWriter {
public:
    void writeQuestion(CExportCommand&, LineFile&, MNode&) override {}
    void writeMatchingGroup(CExportCommand&, LineFile&, const MRefArray<MNode>&) override {}
};

class ExportProfileTest : public ModelFixture {
protected:
    ExportProfileTest() {
        DCustomExportDialog::registerHandlers();
        // Covers the format that the settings start with and the one that the first test chooses.
        for (const ExportFormat format : {ExportFormat::Tagged, ExportFormat::WebCTVista})
            registerQuestionWriter(format, [](const ExportSettings&) { return std::make_unique<SilentWriter>(); });
    }

    WindowDriver ui;
    const std::string profile = folder / "Vista.PRF";
};

TEST_F(ExportProfileTest, ASavedProfileBringsTheDialogBackAsItWas) {
    ExportSettings first;
    ui.expectDialog("CExamExport2", [&] {
        ui.click("CRButWebCTFormat");
        ui.click("CRButVersion6");
        ui.click("CRButUnix");
        ui.enter("CSTEdFolder", "Media/Pics");
        ui.setChecked("CCButExplanations", false);
        ui.setChecked("CCButTopic", true);
        // Saving writes the dialog's present state, so the profile holds the new choices even
        // though the dialog is cancelled right afterwards.
        ui.expectChooser(profile);
        ui.click("CPButSave");
        ui.click("CPButCancel");
    });
    EXPECT_FALSE(DCustomExportDialog(first, nullptr).run());
    EXPECT_EQ(first.format, ExportFormat::Tagged) << "Cancel keeps the settings";

    // As after a restart: a dialog of its own, from the default settings.
    ExportSettings loaded;
    ui.expectDialog("CExamExport2", [&] {
        ui.expectChooser(profile);
        ui.click("CPButLoad");
        EXPECT_TRUE(ui.isChecked("CRButWebCTFormat"));
        EXPECT_TRUE(ui.isChecked("CRButVersion6"));
        EXPECT_FALSE(ui.isChecked("CRButVersion3"));
        EXPECT_FALSE(ui.isChecked("CCButExplanations"));
        EXPECT_TRUE(ui.isChecked("CCButTopic"));
        // The folder was typed as "Media/Pics" and comes back in lower case with a backslash.
        EXPECT_EQ(ui.text("CSTEdFolder"), "media\\pics");
        ui.click("CPButOK");
    });
    EXPECT_TRUE(DCustomExportDialog(loaded, nullptr).run());
    EXPECT_EQ(loaded.format, ExportFormat::WebCTVista);
    // The button for version 6 stands for variant 3, so the number in the settings is not the one
    // on the button.
    EXPECT_EQ(loaded.variant, 3);
    EXPECT_EQ(loaded.lineEnds, LineEnding::Lf);
    EXPECT_EQ(loaded.imagesFolder, "media\\pics");
    // A field is switched off by having no letters: the cleared explanations give an empty text,
    // while the chosen topic adds a T.
    EXPECT_EQ(loaded.explanationLetters, "");
    EXPECT_TRUE(loaded.fieldLetters.containsChar(u'T'));
}

TEST_F(ExportProfileTest, ATextFileIsNoProfileAndStaysAsItWas) {
    // The name has a profile's extension, so only the content can show that it is none.
    const std::string notes = folder / "notes.prf";
    os::writeFile(notes, asBytes("Not a profile\r\n"));
    ExportSettings settings;
    ui.expectDialog("CExamExport2", [&] {
        ui.expectChooser(notes);
        ui.expectAlert("is not a settings file");
        ui.click("CPButLoad");
        // A load that fails must leave the choices in the dialog as they were.
        EXPECT_TRUE(ui.isChecked("CRButQYFormat"));
        ui.expectChooser(notes);
        ui.expectAlert("is not a settings file");
        // Saving over the file is refused as well, and the comparison at the end proves that not a
        // byte of it has changed.
        ui.click("CPButSave");
        ui.click("CPButCancel");
    });
    EXPECT_FALSE(DCustomExportDialog(settings, nullptr).run());
    const Bytes bytes = os::readFile(notes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Not a profile\r\n");
}

TEST(CustomExportFormatTest, AFormatWithoutAWriterCannotBeChosen) {
    WindowDriver ui;
    ExportSettings settings;
    settings.format = ExportFormat::Blackboard;
    // Whether a writer is registered depends on what else the test program has set up, so the test
    // asks and accepts both cases. Without a writer the dialog falls back to the format without
    // tags.
    const bool available = hasQuestionWriter(ExportFormat::Blackboard);
    ui.expectDialog("CExamExport2", [&] {
        EXPECT_EQ(ui.isEnabled("CRButBBPoolFormat"), available);
        EXPECT_EQ(ui.isChecked("CRButNoTagsFormat"), !available);
        ui.click("CPButCancel");
    });
    EXPECT_FALSE(DCustomExportDialog(settings, nullptr).run());
}

TEST_F(ExportProfileTest, AProfileWithoutAThresholdGivesTwenty) {
    {
        SettingsFile file{MString::fromUtf8(profile)};
        ASSERT_TRUE(file.setInt(5057, static_cast<int>(ExportFormat::Untagged)));
    }
    ExportSettings loaded;
    ASSERT_TRUE(loadExportProfile(MString::fromUtf8(profile), loaded));
    EXPECT_EQ(loaded.format, ExportFormat::Untagged);
    EXPECT_EQ(loaded.threshold, 20);
}

} // namespace
} // namespace quillet::test
