/*
 * Runs the records console: menu commands arrive at doCommand, go through dispatch, and end in a
 * dialog, a settings change or a report shown as a stack of paper pages. Course, student, test,
 * dates and the last report command live in managerState(), which outlives the window, while the
 * pages and what they were made from live in the window. Reports are laid out for sheet_, so a new
 * page setup makes a new sheet and runs the last report again. Closing normally releases the
 * records and the test, but leaving for the message centre keeps them open for the window built
 * afterwards.
 */
#include "delivery/manager/VManagerWin.h"

#include "delivery/lists/Lists.h"
#include "delivery/lists/Preferences.h"
#include "delivery/manager/CourseDialogs.h"
#include "delivery/manager/CurrentTest.h"
#include "delivery/manager/ManagerReports.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/manager/RecordsLocation.h"
#include "delivery/manager/ScoreErasure.h"
#include "delivery/manager/SettingsDialogs.h"
#include "delivery/manager/StudentMaintenance.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/RecordsSession.h"
#include "delivery/reports/ReportPages.h"
#include "delivery/reports/ReportRtf.h"
#include "model/prefs/Product.h"
#include "model/prefs/RecordsConfig.h"
#include "platform/gfx/PrintJob.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Choosers.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Menu.h"
#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"
#include "shell/CommandTable.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/files/AppFolders.h"

namespace quillet {
namespace {

using enum ManagerCmd;

constexpr const char* kReportPane = "SPANL1";
// Space in port units above the first page, between pages, and to the right of and below the last
// one.
constexpr int kPageGap = 12;
constexpr gfx::Color kPageBorder{150, 150, 150};
constexpr int kExportLevelSection = SectionPrefix;
constexpr int kExportLevelCourse = CoursePrefix;
constexpr char kExportSeparator = '\t';

// The function-local static exists from the first call, so the setter can run at any point of
// start-up. The function is empty until set, and its callers test for that.
std::function<void()>& mainWindowOpener() {
    static std::function<void()> opener;
    return opener;
}

std::function<bool()>& messageCentreOpener() {
    static std::function<bool()> opener;
    return opener;
}

// Menu items carry the numeric value of their ManagerCmd, which is why doCommand can cast an id
// straight back.
kit::Id id(ManagerCmd command) {
    return kit::Id{static_cast<std::int32_t>(command)};
}

/// The items of the report submenus, which follow their submenu's state.
const std::vector<ManagerCmd>& reportItems(ManagerCmd submenu) {
    static const std::vector<ManagerCmd> student{DetailedResults,          AllResultsOfStudent, RestudyTopics,
                                                 ResultsByObjective,       SignOnStudent,       PracticeStudent,
                                                 PracticeAndResultsStudent};
    static const std::vector<ManagerCmd> section{
        SectionSummary,         SectionAllTestsSummary, SectionObjectives, SectionObjectivesAllTests,
        SectionDetailedResults, SignOnSection,          PracticeSection};
    static const std::vector<ManagerCmd> course{CourseSummary,    CourseSummaryBySection, CourseAllTestsSummary,
                                                CourseObjectives, SignOnCourse,           SignOnListCourse,
                                                PracticeCourse};
    // A submenu other than StudentReports and SectionReports gets the course list.
    return submenu == StudentReports ? student : submenu == SectionReports ? section : course;
}

// Answers a reference into the settings, so toggleOption can flip the flag in place. The default
// branch stands for ToggleFlag9, so a command outside the five would silently change that flag.
std::uint8_t& optionFlag(ManagerCmd command) {
    ManagerSettings& settings = managerSettings();
    switch (command) {
    case ToggleFlag2: return settings.optionFlag2;
    case ToggleFlag3: return settings.optionFlag3;
    case ToggleFlag6: return settings.optionFlag6;
    case ToggleFlag8: return settings.optionFlag8;
    default: return settings.optionFlag9;
    }
}

// Works like optionFlag for the options of the test. AllowScrambling is the default branch, so a
// new option needs its own case before it is passed in.
std::int16_t& deliveryOption(ManagerCmd command) {
    TestDeliveryOptions& options = kv_test_options();
    switch (command) {
    case AllowCalculator: return options.allowCalculator;
    case PrintMissedQuestions: return options.printMissedQuestions;
    case ScoreTest: return options.scoreTest;
    default: return options.allowQuestionScrambling;
    }
}

// The first byte of the name field is the test for an open test, so setting an empty name is how
// the code here says that none is open.
bool hasTest() {
    return managerState().test.tt_Testname[0] != 0;
}

void setTestName(const std::string& name) {
    kv_copy_field(managerState().test.tt_Testname, name);
}

// One page setup serves the whole run of the program. It is read on first use and edited in place
// by the page setup dialog, so a manager window opened later keeps the user's choice.
gfx::PageSetup& pageSetup() {
    static gfx::PageSetup setup = reportPageSetup();
    return setup;
}

// Reports are laid out in the printable area, not on the full paper. Drawing therefore has to add
// marginOrigin to a paper corner.
ReportSheet sheetFor(const gfx::PageSetup& setup) {
    ReportSheet sheet;
    const gfx::Rect area = setup.printableArea();
    sheet.width = area.width();
    sheet.height = area.height();
    return sheet;
}

gfx::Point marginOrigin() {
    const gfx::PageSetup& setup = pageSetup();
    return {static_cast<std::int32_t>(setup.margins.left), static_cast<std::int32_t>(setup.margins.top)};
}

void exportTests(std::size_t level) {
    ManagerState& state = managerState();
    // The export needs a course. When none is chosen yet the picker asks for one, and its answer 0
    // ends the command before a file is asked for.
    if (state.student.sd_Course[0] == 0 && kv_course_picker(state.student, state.test) == 0) return;
    const auto path = kit::chooseFileToSave({.prompt = "Export Tests As...",
                                             .start = getDocumentsFolderPath().toUtf8(),
                                             .name = "Export.txt",
                                             .filters = {{"All files (*.*)", "*.*"}}});
    if (!path) return;
    Bytes out;
    // The text is built in memory first, so the file is written in one step and only that step is
    // guarded against Failure.
    kvlists_export_tests(state.student, level, out, kExportSeparator);
    try {
        os::writeFile(*path, out);
    } catch (const Failure&) {
        kit::showError("Sorry, there was a problem creating the file.");
    }
}

/// The manager's student and report dates, put back on every way out.
class KeptSelection {
public:
    // Takes copies rather than references, because the code it guards overwrites these same three
    // members of the manager's state.
    KeptSelection()
        : student_(managerState().student), startDate_(managerState().reportStartDate),
          endDate_(managerState().reportEndDate) {}
    ~KeptSelection() {
        ManagerState& state = managerState();
        state.student = student_;
        state.reportStartDate = startDate_;
        state.reportEndDate = endDate_;
    }
    // Not copyable, since a second object would put the selection back a second time, at its own
    // end of life.
    KeptSelection(const KeptSelection&) = delete;
    KeptSelection& operator=(const KeptSelection&) = delete;

private:
    StudentRecord student_;
    std::string startDate_;
    std::string endDate_;
};

} // namespace

// The sheet is measured before a report is built, since reports take their width and height from
// it. The draw callback holds `this` and reads the pages at paint time, so replacing pages_ and
// invalidating the pane is enough to change what is seen.
VManagerWin::VManagerWin() : VWindow("TutMain"), sheet_(sheetFor(pageSetup())) {
    get<kit::ScrollPanel>(kReportPane).onDraw([this](gfx::Port& port, const gfx::Rect& area) {
        drawPages(port, area);
    });
}

VManagerWin* VManagerWin::instance() {
    return findWindow<VManagerWin>();
}

// Installs the callbacks before asking for the selection to be shown, because that display reaches
// the labels through them. They capture `this`, and onClosed empties them so that the state does
// not hold on to a closed window. The window must have a menu bar by now, as it is used without a
// test.
void VManagerWin::onRealized() {
    ManagerState& state = managerState();
    state.showSelection = [this](const std::string& courseSection, const std::string& testName) {
        showSelection(courseSection, testName);
    };
    state.enableMail = [this] { button("PButMail").setEnabled(true); };
    kit::Menu& menu = *window().menuBar();
    if (menu.contains(id(TestName))) menu.remove(id(TestName));
    // The last report command survives a visit to the message centre, so the item can be enabled
    // as soon as the window is built.
    menu.setEnabled(id(RepeatLastReport), state.lastReportCommand != 0);
    for (const ManagerCmd item : {EditUndo, EditCut, EditCopy}) menu.setEnabled(id(item), false);
    menu.setEnabled(id(EditMenu), false);
    checkOptionItems();
    resetReportWindow();
    kv_set_manager_student(state.student);
    kv_manager_show_selection();
    enableMenus(hasTest());
    kv_default_date_to();
}

void VManagerWin::checkOptionItems() {
    kit::Menu& menu = *window().menuBar();
    const ManagerSettings& settings = managerSettings();
    for (const ManagerCmd item : {ToggleFlag2, ToggleFlag3, ToggleFlag6, ToggleFlag8, ToggleFlag9})
        menu.setChecked(id(item), optionFlag(item) != 0);
    // Flag 6 governs two other items: with it off, ToggleFlag9 and RetrieveLastTest cannot be
    // chosen, though flag 9 keeps its value and its tick.
    menu.setEnabled(id(ToggleFlag9), settings.optionFlag6 != 0);
    menu.setEnabled(id(RetrieveLastTest), settings.optionFlag6 != 0);
    // The mode is the distance of the item from NameDisplayMode0, so the three commands must keep
    // consecutive values. A stored mode of 1 ticks NameDisplayMode1 and clears the other two.
    for (const ManagerCmd item : {NameDisplayMode0, NameDisplayMode1, NameDisplayMode2})
        menu.setChecked(id(item),
                        static_cast<int>(item) - static_cast<int>(NameDisplayMode0) == settings.nameDisplayMode);
}

// Sets both the submenus and their items, so the two agree after a test opens or closes. Undo, Cut
// and Copy stay off even when the Edit menu itself is on.
void VManagerWin::enableMenus(bool testOpen) {
    kit::Menu& menu = *window().menuBar();
    for (const ManagerCmd item : {CloseTest, ExportReportRtf, ExportTests}) menu.setEnabled(id(item), testOpen);
    for (const ManagerCmd submenu : {StudentReports, SectionReports, CourseReports}) {
        for (const ManagerCmd item : reportItems(submenu)) menu.setEnabled(id(item), testOpen);
        menu.setEnabled(id(submenu), testOpen);
    }
    for (const ManagerCmd item : {InstructorName, TestNote, TestTimes, AllowCalculator, PrintMissedQuestions, Repeats,
                                  ScoreTest, AllowScrambling})
        menu.setEnabled(id(item), testOpen);
    menu.setEnabled(id(EditMenu), testOpen);
    menu.setEnabled(id(TestMenu), testOpen);
    for (const ManagerCmd item : {EditUndo, EditCut, EditCopy}) menu.setEnabled(id(item), false);
    // Ticks are read from the test's delivery options, so without a test they are left as they
    // were, on disabled items.
    if (testOpen)
        for (const ManagerCmd item : {PrintMissedQuestions, AllowScrambling, AllowCalculator, ScoreTest})
            menu.setChecked(id(item), deliveryOption(item) != 0);
}

void VManagerWin::showSelection(const std::string& courseSection, const std::string& testName) {
    label("TextCourseSection").setText(MString::concat("Course/Section: ", MString::fromUtf8(courseSection)));
    label("TextTestName").setText(MString::concat("Test: ", MString::fromUtf8(testName)));
}

void VManagerWin::handleMessage(kit::Message& message) {
    // Activation can come while the window is not fully open or has no menu bar, hence the two
    // checks. Coming back to the window brings the menus in line with the current test name. The
    // base class gets the message in either case.
    if (message.id == kit::Msg::Activated && getStatus() == Status::Open && window().menuBar()) enableMenus(hasTest());
    VWindow::handleMessage(message);
}

// Commands can close this window, so nothing of it is used after dispatch until instance() has
// confirmed that it is still the open one. The order of that condition matters: getStatus is
// reached only when the first half holds.
bool VManagerWin::doCommand(kit::Id command) {
    const auto chosen = static_cast<ManagerCmd>(command.value);
    dispatch(chosen);
    // Recorded after dispatch, and only for report commands. RepeatLastReport is not one itself,
    // so choosing it leaves the remembered number alone.
    if (isReportCommand(chosen)) managerState().lastReportCommand = static_cast<std::int32_t>(chosen);
    // The suppression lasts for one command. Without this reset, the report after a page setup
    // change would skip its questions too.
    managerState().suppressOptions = 0;
    if (instance() == this && getStatus() == Status::Open)
        window().menuBar()->setEnabled(id(RepeatLastReport), managerState().lastReportCommand != 0);
    return true;
}

void VManagerWin::dispatch(ManagerCmd command) {
    ManagerState& state = managerState();
    // Reports and erasures are recognised by their command before the switch, so a new one needs
    // no case below.
    if (isReportCommand(command) || isEraseCommand(command)) return runReport(command);
    switch (command) {
    case OpenTest: return openTest();
    case CloseTest: return closeTest();
    case ExportReportRtf: exportRtf(); return;
    case PageSetup:
        if (!gfx::printDialogs().choosePageSetup(pageSetup())) return;
        // Pages on show were laid out for the old sheet. With no last report the placeholder text
        // is laid out again; otherwise the last report is run with its options suppressed, so the
        // user is not asked for them again. doCommand stores just report commands there, so this
        // inner dispatch goes to runReport and no deeper.
        sheet_ = sheetFor(pageSetup());
        if (state.lastReportCommand == 0) return resetReportWindow();
        state.suppressOptions = 1;
        return dispatch(static_cast<ManagerCmd>(state.lastReportCommand));
    case PrintReport: print(); return;
    case QuitNow: quitApplication(); return;
    case ChangeCourse: return changeCourse();
    case RepeatLastReport:
        if (state.lastReportCommand != 0) dispatch(static_cast<ManagerCmd>(state.lastReportCommand));
        return;
    case NotYetOffered: report_error_alert("This option currently under construction."); return;
    case GradeScale: kv_grade_scale_dialog(); return;
    case ManagerCmd::RemediationPercent: kv_remediation_dialog(); return;
    case ToggleFlag2:
    case ToggleFlag3:
    case ToggleFlag6:
    case ToggleFlag8:
    case ToggleFlag9: return toggleOption(command);
    case Proctor: kv_proctor_dialog(); return;
    case BatchAddStudents: kv_batch_add_command(); return;
    case AddStudents: kv_add_students(state.student, state.test); return;
    case EditStudents: kv_edit_students(state.student, state.test); return;
    case BackToMainWindow:
        state.mode = static_cast<std::int32_t>(BackToMainWindow);
        requestClose();
        return;
    case RetrieveLastTest:
        // The picker works on the manager's own student, so the student chosen here is also the
        // current selection afterwards.
        if (kv_student_picker(state.student, state.test,
                              "Select the name and ID of the student for whom you\nwant to retrieve a test.") != 0)
            kv_retrieve_last_test(state.student);
        return;
    case RecordsLocation: kv_records_location_dialog(getPrefsFolderPath(getRecordsConfigName()), true); return;
    case TestName: kv_test_name_dialog(); return;
    case InstructorName: kv_instructor_name_dialog(state.student, state.test); return;
    case TestNote: kv_test_note_dialog(); return;
    case TestTimes: kv_test_times_dialog(); return;
    case AllowCalculator:
    case PrintMissedQuestions:
    case ScoreTest:
    case AllowScrambling: {
        std::int16_t& option = deliveryOption(command);
        // Writes 1 or 0 whatever nonzero value was there, ticks the item to match, and then stores
        // the options.
        option = option != 0 ? 0 : 1;
        window().menuBar()->setChecked(id(command), option != 0);
        kv_store_test_options();
        return;
    }
    case Repeats: kv_repeat_dialog(); return;
    case EraseTest: kv_erase_test(); return refreshShownReport();
    case NameDisplayMode0:
    case NameDisplayMode1:
    case NameDisplayMode2:
        managerSettings().nameDisplayMode =
            static_cast<std::uint8_t>(static_cast<int>(command) - static_cast<int>(NameDisplayMode0));
        kvpref_save_all();
        checkOptionItems();
        return;
    case NameDisplayDialog: kv_name_display_dialog(); return;
    case Messages: return leaveForMessages();
    case ExportSectionTests: return exportTests(kExportLevelSection);
    case ExportCourseTests: return exportTests(kExportLevelCourse);
    default: return;
    }
}

// Flag 2 implies flag 3, and both directions are kept here. From both off, choosing ToggleFlag2
// sets 2 and 3; choosing ToggleFlag3 next clears 3 and with it 2. The menu is refreshed as a whole
// because the item that changed may not be the one chosen.
void VManagerWin::toggleOption(ManagerCmd command) {
    std::uint8_t& flag = optionFlag(command);
    flag = flag != 0 ? 0 : 1;
    ManagerSettings& settings = managerSettings();
    if (command == ToggleFlag2 && flag != 0) settings.optionFlag3 = 1;
    if (command == ToggleFlag3 && flag == 0) settings.optionFlag2 = 0;
    kvpref_save_all();
    checkOptionItems();
}

// Repeats while the answer is NoMatch, with a fresh Report on each pass so that lines of a failed
// attempt are not carried over. Made and NotMade both end it. An erasure that answers NotMade has
// the report on show rebuilt, since its records may be gone.
void VManagerWin::runReport(ManagerCmd command) {
    ManagerState& state = managerState();
    for (;;) {
        Report report{sheet_};
        kit::spinBusyCursor();
        const ReportRun run = runReportCommand(command, report);
        if (run == ReportRun::Made && isReportCommand(command)) showMadeReport(command, report.pages());
        if (run == ReportRun::NotMade && isEraseCommand(command)) refreshShownReport();
        if (run != ReportRun::NoMatch) return;
        state.suppressOptions = 0; // asked again, so that a repeated report cannot loop
    }
}

// An empty name from kv_open_exam leaves no test open, replacing the earlier one, and the menus
// are switched off accordingly.
void VManagerWin::openTest() {
    const std::string name = kv_open_exam();
    setTestName(name);
    enableMenus(!name.empty());
    kv_manager_show_selection();
}

void VManagerWin::closeTest() {
    // Cleared so that Repeat cannot bring back a report of the closed test. doCommand disables the
    // item once this command returns.
    managerState().lastReportCommand = 0;
    resetReportWindow();
    kv_release_opened_test();
    setTestName({});
    enableMenus(false);
    kv_manager_show_selection();
}

void VManagerWin::changeCourse() {
    ManagerState& state = managerState();
    // A copy, because the picker changes the field in place. The comparison covers the first nine
    // of its ten bytes and decides by itself, so the picker's answer is not needed. Moving to
    // another section of the same course leaves the test open.
    const TextField<10> before = state.test.tt_Course;
    kv_course_picker(state.student, state.test);
    const bool changed = std::string_view{before.data(), 9} != std::string_view{state.test.tt_Course.data(), 9};
    if (hasTest() && changed) closeTest();
    kv_set_manager_student(state.student);
}

void VManagerWin::leaveForMessages() {
    ManagerState& state = managerState();
    if (state.student.sd_Course[0] == 0 && kv_course_picker(state.student, state.test) == 0) return;
    // Checked before anything changes, so without an opener the manager simply stays open.
    if (!messageCentreOpener()) return;
    // Must be set before close(), because onClosed reads it to decide whether the records stay
    // open. After close() the code touches no member, only the opener and a free function. If the
    // message centre does not open, the manager window is built again.
    state.leavingForMail = 1;
    close();
    if (!messageCentreOpener()()) kv_manager_build_window();
}

// Leaves shown_ alone, so refreshShownReport can put new pages up and still know what they were
// made from. An empty list changes nothing, which also keeps the index of the last page from
// becoming -1.
void VManagerWin::showReport(std::vector<ReportPage> pages) {
    if (pages.empty()) return;
    pages_ = std::move(pages);
    auto& pane = get<kit::ScrollPanel>(kReportPane);
    const gfx::Rect last = pageRect(static_cast<int>(pages_.size()) - 1);
    pane.setContentSize({last.right + kPageGap, last.bottom + kPageGap});
    pane.scrollTo({0, 0});
    pane.invalidate();
}

void VManagerWin::showMadeReport(ManagerCmd command, std::vector<ReportPage> pages) {
    if (pages.empty()) return;
    const ManagerState& state = managerState();
    // Keeps copies of the student and dates, because the user may choose others before an erasure
    // calls for this report again.
    shown_ = ShownReport{command, state.student, state.reportStartDate, state.reportEndDate};
    showReport(std::move(pages));
}

void VManagerWin::refreshShownReport() {
    if (!shown_) return;
    // Works from a copy, so the values stay valid whatever happens to shown_ during the rebuild.
    const ShownReport made = *shown_;
    Report report{sheet_};
    bool remade = false;
    {
        // The erasure chose whom it erased; the selection the teacher goes on with stays that.
        const KeptSelection chosen;
        ManagerState& state = managerState();
        state.student = made.student;
        state.reportStartDate = made.startDate;
        state.reportEndDate = made.endDate;
        kit::spinBusyCursor();
        remade = rerunReport(made.command, report) == ReportRun::Made && !report.pages().empty();
    }
    if (!remade) return resetReportWindow();
    showReport(report.pages());
}

void VManagerWin::resetReportWindow() {
    // Forgets the source of the old report first. Otherwise a later erasure would bring that
    // report back in place of this text.
    shown_.reset();
    Report report{sheet_};
    report.setTabs(reportTabs(ReportTab{report.width() / 4, ReportTabKind::Left}));
    for (int i = 0; i < 6; ++i) report.line(" ");
    report.line("\tNo reports are open at this time.");
    report.line("\tMake a selection from the Reports menu.");
    showReport(report.pages());
}

// Pages stand one below another in the pane's content coordinates. With a page height of 1000,
// page 0 starts at 12, page 1 at 12 + 1012 = 1024 and page 2 at 2036.
gfx::Rect VManagerWin::pageRect(int index) const {
    const gfx::Size size = pageSetup().pageSize();
    return gfx::Rect::at({kPageGap, kPageGap + index * (size.height + kPageGap)}, size);
}

void VManagerWin::drawPages(gfx::Port& port, const gfx::Rect& area) {
    const gfx::Point margin = marginOrigin();
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
        const gfx::Rect sheet = pageRect(i);
        // Pages wholly above the area are skipped, and the first one below it ends the loop, as
        // tops grow with the index.
        if (sheet.bottom + 3 < area.top) continue;
        if (sheet.top > area.bottom) break;
        port.fill(sheet, gfx::kWhite);
        {
            // The inner block puts the port's colour back before the text is drawn, so the grey of
            // the border does not reach the report.
            const gfx::SavedPortState saved{port};
            port.setForeColor(kPageBorder);
            port.frame(sheet);
        }
        drawReportPage(port, pages_[static_cast<std::size_t>(i)], sheet_,
                       {sheet.left + margin.x, sheet.top + margin.y});
    }
}

// Writes the pages now in the pane. Both a cancelled chooser and a failed write answer false, but
// only the failure shows an alert.
bool VManagerWin::exportRtf() {
    const auto path = kit::chooseFileToSave({.prompt = "Save As...",
                                             .start = getDocumentsFolderPath().toUtf8(),
                                             .name = "Untitled.rtf",
                                             .filters = {{"Rich Text Format (*.RTF)", "*.RTF"}}});
    if (!path) return false;
    try {
        saveReportRtf(pages_, sheet_, pageSetup(), *path);
        return true;
    } catch (const Failure&) {
        kit::showError("Sorry, there was a problem creating the file.");
        return false;
    }
}

bool VManagerWin::print() {
    if (pages_.empty()) return false;
    gfx::PrintSettings settings;
    settings.lastPage = static_cast<int>(pages_.size());
    if (!gfx::printDialogs().chooseSettings(settings, pageSetup(), {})) return false;
    try {
        gfx::PrintJob job{pageSetup(), settings, getProductTitle().toUtf8()};
        // Page numbers in the settings count from 1 and are clamped to what exists: with 5 pages,
        // a request for 0 to 9 prints 1 to 5. The index into pages_ is therefore one less.
        const int first = std::max(settings.firstPage, 1);
        const int last = std::min(settings.lastPage, static_cast<int>(pages_.size()));
        for (int page = first; page <= last; ++page)
            drawReportPage(job.beginPage(), pages_[static_cast<std::size_t>(page - 1)], sheet_, marginOrigin());
        // Reached only when the pages went through. A Failure skips it, and the job is destroyed
        // before the alert appears.
        job.finish();
        return true;
    } catch (const Failure&) {
        kit::showError("A print error has occurred.");
        return false;
    }
}

bool VManagerWin::confirmClose() {
    return true;
}

void VManagerWin::onClosed() {
    ManagerState& state = managerState();
    state.showSelection = {};
    state.enableMail = {};
    pages_.clear();
    shown_.reset();
    // On the way to the message centre the records, the test and the last report command stay,
    // because the manager comes back to them. The window's own pages are dropped either way.
    if (state.leavingForMail) return;
    state.lastReportCommand = 0;
    isam_end_unless_held();
    kv_close_records();
    kv_release_opened_test();
    // The main window stays open beside the records; should it have gone, the teacher gets it back.
    if (VMainWin* main = VMainWin::instance())
        main->window().activate();
    else if (mainWindowOpener() && !isQuitting())
        kit::post(mainWindowOpener());
}

void kv_manager_build_window() {
    // Returns the flag to its normal state, so that the next plain close releases the records
    // again.
    managerState().leavingForMail = 0;
    openWindow<VManagerWin>();
}

// The course and test are chosen before the window is built, since onRealized reads them for its
// labels and menus. Cancelling the course picker still opens the manager, with an empty student
// and no test. The mode is stored even when the window is already open.
bool kv_open_manager(int mode) {
    ManagerState& state = managerState();
    state.mode = mode;
    if (VManagerWin::instance()) return false;
    if (!kv_open_records()) {
        // Opening may have stopped partway, so whatever was opened is closed before giving up.
        kv_close_records();
        return false;
    }
    kv_today_text();
    if (kv_course_picker(state.student, state.test) == 0) {
        state.student = {};
        setTestName({});
    } else {
        setTestName(kv_open_exam());
    }
    kv_manager_build_window();
    return true;
}

void setMainWindowOpener(std::function<void()> opener) {
    mainWindowOpener() = std::move(opener);
}

void setMessageCentreOpener(std::function<bool()> opener) {
    messageCentreOpener() = std::move(opener);
}

void registerManagerCommands() {
    CommandTable::add(
        Cmd::DeliveryManager,
        [](VAppWindow&) {
            // The records open beside the main window and its test, which stay as they are.
            if (VManagerWin* open = VManagerWin::instance()) return open->window().activate();
            // Posted so that the pickers run from the event loop, after the menu command has
            // returned.
            kit::post([] { kv_open_manager(static_cast<int>(Cmd::DeliveryManager)); });
        },
        [](VAppWindow&) { return isDeliveryAvailable(); });
}

} // namespace quillet
