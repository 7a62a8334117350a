#pragma once

#include "delivery/manager/ManagerCommands.h"
#include "delivery/records/StudentRecord.h"
#include "delivery/reports/Report.h"
#include "platform/gfx/PageSetup.h"
#include "widgets/VWindow.h"

#include <functional>
#include <optional>
#include <string>

/// The teacher's console for the class records: the current course, section and test, the reports in a pane of
/// pages, and the menus that erase records, maintain students and set what the stations read.
namespace quillet {

class VManagerWin final : public VWindow {
public:
    VManagerWin();

    /// Null when it is not open.
    static VManagerWin* instance();

    bool doCommand(kit::Id command) override;
    void handleMessage(kit::Message& message) override;

    /// Shows the report's pages in the pane, in place of the report before.
    void showReport(std::vector<ReportPage> pages);
    /// Shows the text that asks for a report.
    void resetReportWindow();
    /// Builds the report on show again from the records, for the student and dates it was made for, so that it
    /// never shows what an erasure took away; the text that asks for a report when nothing of it is left.
    void refreshShownReport();
    [[nodiscard]] const std::vector<ReportPage>& shownPages() const { return pages_; }
    [[nodiscard]] const ReportSheet& sheet() const { return sheet_; }

    /// Enables what needs an open test.
    void enableMenus(bool testOpen);

private:
    void onRealized() override;
    bool confirmClose() override;
    void onClosed() override;

    void dispatch(ManagerCmd command);
    void runReport(ManagerCmd command);
    void showSelection(const std::string& courseSection, const std::string& testName);
    void checkOptionItems();
    void toggleOption(ManagerCmd command);
    void closeTest();
    void changeCourse();
    void openTest();
    void leaveForMessages();
    bool exportRtf();
    bool print();
    void drawPages(gfx::Port& port, const gfx::Rect& area);
    [[nodiscard]] gfx::Rect pageRect(int index) const;

    /// What the report on show was made of, when one is.
    struct ShownReport {
        ManagerCmd command;
        StudentRecord student;
        std::string startDate;
        std::string endDate;
    };
    void showMadeReport(ManagerCmd command, std::vector<ReportPage> pages);

    std::vector<ReportPage> pages_;
    std::optional<ShownReport> shown_;
    ReportSheet sheet_;
};

/// Opens the manager on the class records, unless it is open already (0 then). `mode` is the command that asks: the
/// main window's, after which the manager closing ends the program, unless it goes back to the main window. False
/// when the records could not be opened.
bool kv_open_manager(int mode);

/// What builds the main window again when the manager hands back to it; set at start-up.
void setMainWindowOpener(std::function<void()> opener);
/// What the Messages button opens, on the records the manager holds open; set by the message centre.
void setMessageCentreOpener(std::function<bool()> opener);

/// Builds the manager window again, as the message centre does when it closes.
void kv_manager_build_window();

/// Command 119 of the main window: closes every window and opens the manager.
void registerManagerCommands();

} // namespace quillet
