#include "support/Browser.h"

#include "support/Programs.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

namespace quillet::test {

std::string openInBrowser(const std::string& page, std::initializer_list<std::string> options) {
    const TempFolder profile;
    QStringList arguments{"--headless",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          QString::fromStdString("--user-data-dir=" + profile.path())};
    if (geteuid() == 0) arguments.prepend("--no-sandbox");
    for (const std::string& option : options) arguments << QString::fromStdString(option);
    arguments << QString::fromStdString("file://" + page);
    QProcess chromium;
    chromium.start("chromium", arguments);
    if (!chromium.waitForStarted()) return {};
    EXPECT_TRUE(chromium.waitForFinished(120000));
    return chromium.readAllStandardOutput().toStdString();
}

std::string printedByBrowser(const std::string& page) {
    const TempFolder printout;
    const std::string pdf = printout / "page.pdf";
    openInBrowser(page, {"--no-pdf-header-footer", "--print-to-pdf=" + pdf});
    return os::isFile(pdf) ? outputOf("pdftotext", {pdf, "-"}) : std::string{};
}

} // namespace quillet::test
