/*
 * Settles the type of a test and, for a web test, its platforms. chooseTestKind() takes each of
 * the two from the first source that has it: the caller's `kind`, the remembered preference, or a
 * dialog. The dialogs keep their answer as an int and share ask(), which runs them and stores the
 * answer if the user wants it remembered. Throughout, 0 means that there is no answer, whether
 * nothing was given, nothing was remembered or the user cancelled.
 */
#include "windows/test/TestTypeChoice.h"

#include "model/prefs/Preferences.h"
#include "model/prefs/Product.h"
#include "widgets/DInfoDialog.h"

namespace quillet {
namespace {

constexpr const char* kPaperHelp = "PAPER TEST: To create and format a test for printing.\n\n";
constexpr const char* kWebHelp = "WEB TEST: To create and save a test for use in the Quillet plug-in or to create a\n"
                                 "test for export to HTML, Blackboard, or WebCT formats.\n\n";
constexpr const char* kDeliveryHelp = "KAVELHOUSE TEST: To create a test that will be administered on a local area "
                                      "network\nvia the Kavelhouse program.\n\n";
// Ends in an open item 3, as kPlatformHelp does, because showHelp() appends kRememberNote to both
// texts. A new note has to go before that item.
constexpr const char* kTypeNotes =
    "NOTES:\n"
    "   1. To convert one test type to another, choose \"Save As...\" from the File menu.\n"
    "   2. If you plan to distribute the same test on paper and over the Web, start by\n"
    "       creating a Web test, then convert to and format for paper.\n"
    "   3. ";
constexpr const char* kPlatformHelp =
    "BLACKBOARD 6.X-9.X: To create a test that you will export to the Blackboard format and import into your local "
    "Blackboard course as a question pool.\n\n"
    "WEBCT 3.X AND 4.X: To create a test that you will export to the WebCT 3.x or 4.x format and import into the "
    "database of your local WebCT course.\n\n"
    "QTI (WebCT CE 6, WebCT VISTA): To create a test that you will export in QTI, WebCT Campus Edition 6, and WebCT "
    "CE 6 VISTA format and import into the database of your local WebCT course or other QTI-compliant platform.\n\n"
    "HTML PRACTICE TEST: To create a test that you will save as HTML and post to your\nWeb site.\n\n"
    "NOTES\n"
    "   1.\tTo convert one test type to another, choose \"Save As...\" from the File menu.\n"
    "   2.\tYou may check more than one Web delivery mode if desired. The platform with\n"
    "       the more stringent requirements will govern the content of the exam.\n"
    "   3.\t";
constexpr const char* kRememberNote =
    "If you always create the same type of test, check \"Don't show this again\", before\n"
    "       selecting your test type. All new tests that you create will then default to your\n"
    "       current selection. You can re-enable this selection window by choosing \"Show\n"
    "       New Test Options\" under the File menu.";

void showHelp(const MString& text, int height) {
    constexpr int kWidth = 580;
    DInfoDialog dialog;
    dialog.setTitle("How do I decide?");
    dialog.setText(text + kRememberNote);
    dialog.setSize(kWidth, height);
    dialog.run();
}

/// A question whose answer is a number above 0, which the user may have remembered.
class RememberedChoice : public DModalDialog {
public:
    using DModalDialog::DModalDialog;

    /// 0 when cancelled.
    int ask(Pref memory) {
        // Cancelling leaves the preference as it was, even with the box checked.
        if (!run()) return 0;
        if (checkBox("CCButDefault").isChecked()) setPreference(memory, answer_);
        return answer_;
    }

protected:
    // Subclasses set this before the dialog closes with Ok. A real answer must not be 0, or it
    // would read as cancelled and would not be remembered.
    int answer_ = 0;
};

class DExNew final : public RememberedChoice {
public:
    explicit DExNew(KindPurpose purpose) : RememberedChoice("DExNew", "CExNew") {
        // For SaveAs the title and prompt stay as the dialog's resource has them.
        if (purpose == KindPurpose::NewTest) {
            setTitle("Choose Test Type");
            label("TAreaPrompt").setText("What type of test do you want to create?");
        }
        offer(TestType::Paper, "CIAreaExToPaper", "CTAreaPaper");
        offer(TestType::Web, "CIAreaExToWeb", "CTAreaWeb");
        offer(TestType::Delivery, "CIAreaExToKV", "CTAreaKV");
        // The delivery choice is wired in either case and merely hidden where it is not available.
        showWidgets({"CIAreaExToKV", "CTAreaKV"}, isDeliveryAvailable());
        button("CPButHelp").onClick([] { doHelpBut(); });
    }

private:
    void offer(TestType type, std::string_view icon, std::string_view text) {
        // Captures `type` by value, because the handler outlives this call. The answer is set
        // before closing, since ask() reads it as soon as run() returns.
        const auto choose = [this, type] {
            answer_ = static_cast<int>(type);
            closeWith(DialogResult::Ok);
        };
        button(icon).onClick(choose);
        // Pressing the caption does the same as clicking the icon, so a choice closes the dialog
        // without a separate OK.
        label(text).after(kit::Msg::MouseDown, choose);
    }

    static void doHelpBut() {
        const bool delivery = isDeliveryAvailable();
        showHelp(MString::concat(kPaperHelp, kWebHelp, delivery ? kDeliveryHelp : "", kTypeNotes),
                 delivery ? 340 : 290);
    }
};

class DExPlat final : public RememberedChoice {
public:
    DExPlat() : RememberedChoice("DExPlat", "CExPlat") {
        for (const auto& [name, platform] : kPlatforms) checkBox(name).onChange([this] { doPlatformBut(); });
        button("CPButHelp").onClick([] { showHelp(kPlatformHelp, 420); });
        // No box has changed yet, so this call gives OK its first state.
        doPlatformBut();
    }

private:
    static constexpr std::pair<std::string_view, WebPlatform> kPlatforms[] = {{"CCButBlkBrd", WebBlackboard},
                                                                              {"CCButWebct3x", WebCT},
                                                                              {"CCButVista", WebQti},
                                                                              {"CCButHTML", WebPracticeTest}};

    void doPlatformBut() {
        // The mask is built anew on each change, so an unchecked box drops out by itself: WebCT
        // and WebPracticeTest checked give both bits, and unchecking the second leaves WebCT. With
        // no box checked OK is disabled, which keeps 0 free to mean cancelled.
        answer_ = 0;
        for (const auto& [name, platform] : kPlatforms)
            if (checkBox(name).isChecked()) answer_ |= platform;
        button("CPButOK").setEnabled(answer_ != 0);
    }
};

} // namespace

bool chooseTestKind(TestKind& kind, KindPurpose purpose) {
    if (kind.type == TestType::Unspecified) {
        const int remembered = getPreference(Pref::NewTestType);
        // `purpose` affects the wording of this dialog alone. A cancelled dialog gives 0, which
        // has to be the value of TestType::Unspecified for the next test to work.
        kind.type = static_cast<TestType>(remembered != 0 ? remembered : DExNew{purpose}.ask(Pref::NewTestType));
    }
    // Other types need no platform, so kind.platforms is left as the caller passed it.
    if (kind.type != TestType::Web) return kind.type != TestType::Unspecified;

    if (kind.platforms == 0) kind.platforms = getPreference(Pref::NewTestWebPlatform);
    if (kind.platforms == 0) kind.platforms = DExPlat{}.ask(Pref::NewTestWebPlatform);
    // After a cancel here kind.type may already be Web, so the caller should use `kind` only when
    // the result is true.
    return kind.platforms != 0;
}

void forgetTestKind() {
    // chooseTestKind() reads 0 as nothing remembered.
    setPreference(Pref::NewTestType, 0);
    setPreference(Pref::NewTestWebPlatform, 0);
}

} // namespace quillet
