/*
 * Drives the dialog that runFormsDialog shows through a scripted window driver: each test sets the
 * steps first, then makes the call, and the steps run while the dialog is up.
 */
#include "delivery/publish/PublishDialogs.h"

#include "platform/kit/TextField.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

TEST(FormsDialogTest, APublicationNameKeepsRoomForTheVersionLetters) {
    test::WindowDriver ui;
    ui.expectDialog("CExKvForms", [&] {
        ui.expectAlert("Warning time may not exceed maximum time.");
        ui.enter("CSTEdForms", "3");
        ui.enter("CSTEdMaxTime", "20");
        ui.enter("CSTEdWarnTime", "25");
        ui.click("CPButOK");
        // 25 is above the maximum of 20, so the first OK raises the alert and leaves the dialog
        // open for a second try with 5.
        ui.enter("CSTEdWarnTime", "5");
        ui.click("CPButOK");
    });
    const auto choice = runFormsDialog("Chapter 12 review.tst", "Chapter twelve review for the midterm", true);
    ASSERT_TRUE(choice);
    // The proposed name is cut to 27 characters, both here and in the options.
    EXPECT_EQ(choice->name, MString{"Chapter twelve review for t"});
    EXPECT_EQ(fieldText(choice->options.fileName), "Chapter twelve review for t");
    EXPECT_EQ(choice->options.numberOfForms, 3);
    EXPECT_EQ(choice->options.warnTime, 5);
}

TEST(FormsDialogTest, TheDatesAndTimesStandInColumns) {
    test::WindowDriver ui;
    ui.expectDialog("CExKvForms", [&] {
        for (const auto& [from, until] :
             {std::pair{"CSTEdBeginDate", "CSTEdEndDate"}, {"CSTEdBeginTime", "CSTEdEndTime"}})
            EXPECT_EQ(ui.get<kit::TextField>(from).screenRect().left, ui.get<kit::TextField>(until).screenRect().left)
                << from;
        ui.click("CPButCancel");
    });
    EXPECT_FALSE(runFormsDialog("Quiz.tst", "Quiz", true));
}

} // namespace
} // namespace quillet
