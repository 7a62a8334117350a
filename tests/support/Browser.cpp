/*
 * Runs Chromium as a headless child process and hands back what it leaves behind, either its
 * standard output or the text of a PDF it printed. Both page helpers go through `openInBrowser`,
 * which waits for the process to end.
 */
#include "support/Browser.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/Programs.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

namespace quillet::test {

std::string pageAfterScript(const std::string& page, const std::string& script) {
    const std::string folder = os::parentFolder(page);
    const std::string driven = os::joinPath(folder, "driven.htm");
    const Bytes bytes = os::readFile(page);
    std::string text{bytes.begin(), bytes.end()};
    // The last closing tag is taken, so the script loads after the page's own content. The page
    // must have one: without it, `insert` throws.
    const std::size_t end = text.rfind("</body>");
    text.insert(end, "<script src=\"drive.js\"></script>\n");
    os::writeFile(driven, asBytes(text));
    os::writeFile(os::joinPath(folder, "drive.js"), asBytes(script));

    return openInBrowser(driven, {"--virtual-time-budget=20000", "--dump-dom"});
}

std::string openInBrowser(const std::string& page, std::initializer_list<std::string> options) {
    // Declared before the process, so the folder is still there when the process object is
    // destroyed.
    const TempFolder profile;
    QStringList arguments{"--headless",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          QString::fromStdString("--user-data-dir=" + profile.path())};
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0) arguments.prepend("--no-sandbox");
    for (const std::string& option : options) arguments << QString::fromStdString(option);
    arguments << QString::fromStdString("file://" + page);
    QProcess chromium;
    chromium.start("chromium", arguments);
    if (!chromium.waitForStarted()) return {};
    // Waits up to two minutes. A timeout fails the test, yet the output so far is still returned.
    EXPECT_TRUE(chromium.waitForFinished(120000));
    return chromium.readAllStandardOutput().toStdString();
}

std::string printedByBrowser(const std::string& page) {
    const TempFolder printout;
    const std::string pdf = printout / "page.pdf";
    // The output is ignored here; whether the PDF exists tells if anything was printed.
    openInBrowser(page, {"--no-pdf-header-footer", "--print-to-pdf=" + pdf});
    return os::isFile(pdf) ? outputOf("pdftotext", {pdf, "-"}) : std::string{};
}

} // namespace quillet::test
