#pragma once

#include "app/Application.h"
#include "commands/printing/ExamForms.h"
#include "shell/VDocumentWindow.h"
#include "shell/VMainWin.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <optional>

namespace quillet::test {

/// The whole program on a first start, worked through `ui`. Build the files that a test needs and close them, then
/// `launch` and `open` them. The forms of a PDF file are printed by this process alone, so that what a test meets
/// while printing does not follow the machine's load; a test that prints with copies pins how many.
class AppFixture : public ModelFixture {
protected:
    AppFixture() : earlierFormProcesses_(setSharedFormProcesses(1)) {}
    ~AppFixture() override { setSharedFormProcesses(earlierFormProcesses_); }
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    /// Up to the main window with its start-up pane, declining the search for testbanks that an empty library brings. A
    /// running program is shut down first, without being asked. Say when the library will not be empty.
    void launch(bool libraryIsEmpty = true);
    /// As a file from the command line; launches the program when it is not running. Throws when no window shows it.
    VDocumentWindow& open(const MString& path);
    /// Chooses Quit, whose questions must have been announced, and shuts down.
    void quit();
    /// As a teacher's first testbank: turns testbank editing on in the preferences, then makes a new testbank at
    /// `path` with the levels and set-up that it proposes. The testbank window is the document pane's.
    void startNewTestbank(const MString& path);
    /// Prints the test in the document pane as that many forms through Print and its dialog, which a `PdfPrinter`
    /// may answer.
    void printForms(int forms);

    VMainWin& mainWindow() const { return *VMainWin::instance(); }
    /// The window in the document pane; throws when it is of another class.
    template <class Window = VDocumentWindow>
    Window& documentWindow() const {
        return dynamic_cast<Window&>(*mainWindow().paneWindow(VMainWin::Pane::Document));
    }

    WindowDriver ui;

private:
    int earlierFormProcesses_;
    std::optional<Application> application_;
};

/// The program launched for a teacher who writes questions: testbank editing is on. It quits at the end.
class EditingAppFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override { quit(); }
};

} // namespace quillet::test
