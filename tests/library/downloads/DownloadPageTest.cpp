/*
 * Drives the library window's download tab from start to finish against a loopback HTTP server
 * that plays the package server. The fixture first builds a real testbank and zip, then a title
 * file points the application at that server before it launches. The test clicks, types and reads
 * control text, while answer() serves each request through the server's callback. The last entry
 * of server.targets() therefore shows what the window really asked for.
 */
#include "library/VLibraryWindow.h"
#include "library/downloads/PackageServer.h"
#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/Preferences.h"
#include "platform/gfx/ImagePort.h"
#include "platform/kit/ListBox.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/LoopbackHttpServer.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/packing/ZipArchive.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Reply = test::LoopbackHttpServer::Reply;

// Makes two full pages of 20 and a last page of 5, so page 3 starts with package 41.
constexpr int kPackages = 45;

class DownloadPageTest : public test::AppFixture {
protected:
    DownloadPageTest() {
        test::TestBank bank{pathOf("Bio.BOK"), "BIO"};
        bank.chapter("Cells").section("Walls").add({.text = "What holds a cell together?"});
        bank.close();
        ZipArchive zip{pathOf("good.zip")};
        // The && chain stops at the first step that fails. The Chapter3 folder in the entry name
        // is expected again below Testbanks once the package is installed.
        EXPECT_TRUE(zip.openForWriting() && zip.addFile(pathOf("Bio.BOK"), "Chapter3/Bio.BOK") && zip.close());
        goodZip = os::readFile(folder / "good.zip");
        os::removeFile(toSystemPath(getPrefsFolderPath("library.qll")));
    }
    void TearDown() override {
        // A test that stops before launch has no main window and nothing to quit.
        if (VMainWin::instance()) quit();
    }

    // Matches only the start of the two list requests, so any search words get the same 45
    // packages.
    Reply answer(const std::string& target) {
        if (target.starts_with("/cgi-bin/get_publishers.pl?publisher=bio"))
            return {.body = "<publishers><publisher id='p1' name='Bio &amp; Co'/></publishers>"};
        if (target.starts_with("/cgi-bin/list_packages.pl?publisher=p1")) {
            std::string xml = "<packages>";
            for (int n = 1; n <= kPackages; ++n)
                xml += "<package><title>Biology " + std::to_string(n) + "</title><description>Chapter " +
                       std::to_string(n) + "</description><location>" + server.url() + "/packages/" +
                       std::to_string(n) + ".zip</location></package>";
            return {.body = xml + "</packages>"};
        }
        // Only package 43 has a body. Downloading any other row gets a 404, so the test also
        // proves that the right row was chosen.
        if (target == "/packages/43.zip") return {.body = std::string(goodZip.begin(), goodZip.end())};
        return {.status = 404};
    }

    void launchWithPublisher() {
        useTitleFile("Quillet\nlibrary downloads = \"bio\"\npackage server = \"" + server.url() + "\"\n");
        launch();
    }

    int shownRows() const { return ui.get<kit::ListBox>("CLibraryWin.CLBoxDownloads").rowCount(); }

    Bytes goodZip;
    // Declared after goodZip, so it is destroyed before the bytes its callback reads. The zip is
    // filled in later by the constructor body, which works because answer() reads it only when a
    // request comes.
    test::LoopbackHttpServer server{[this](const std::string& target) { return answer(target); }};
};

TEST_F(DownloadPageTest, APackageFromTheThirdPageIsInstalledAndSelectedInTheLibrary) {
    launchWithPublisher();
    auto& library = *mainWindow().paneWindow<VLibraryWindow>(VMainWin::Pane::Library);
    ui.clickTab("CLibraryWin.CNBookLibrary", 2);
    ui.settle();
    EXPECT_EQ(ui.text("CLibraryWin.CTAreaPubName"), "Bio & Co");
    EXPECT_FALSE(ui.isEnabled("CLibraryWin.CPButDownload"));

    ui.click("CLibraryWin.CSTEdSearch"); // the hint goes, and typed words stay
    EXPECT_EQ(ui.text("CLibraryWin.CSTEdSearch"), "");
    ui.type("cell walls");
    // The first click emptied the field of its hint. This one comes after typing and must leave
    // the words alone.
    ui.click("CLibraryWin.CSTEdSearch");
    ui.press("Return");
    ui.settle();
    EXPECT_TRUE(server.targets().back().ends_with("&search=cell%20walls"));
    EXPECT_EQ(ui.text("CLibraryWin.CSTEdSearch"), "cell walls");

    ui.click("CLibraryWin.CTAreaShowAll");
    ui.settle();
    EXPECT_EQ(ui.text("CLibraryWin.CSTEdSearch"), "Search by title, author, or ISBN here.");
    // The hint is back in the field, but it must not be sent as search words.
    EXPECT_TRUE(server.targets().back().ends_with("&search="));
    EXPECT_EQ(shownRows(), 20);
    EXPECT_EQ(ui.text("CLibraryWin.CTAreaPageInfo"), "45 files -- page 1 of 3");
    EXPECT_FALSE(ui.isEnabled("CLibraryWin.CTAreaPrevious"));
    ui.click("CLibraryWin.CTAreaLast");
    // 45 packages less two pages of 20 leave 5.
    EXPECT_EQ(shownRows(), 5);
    EXPECT_FALSE(ui.isEnabled("CLibraryWin.CTAreaNext"));
    EXPECT_FALSE(ui.isEnabled("CLibraryWin.CTAreaLast"));
    ui.click("CLibraryWin.CTAreaPrevious");
    EXPECT_EQ(ui.text("CLibraryWin.CTAreaPageInfo"), "45 files -- page 2 of 3");
    ui.click("CLibraryWin.CTAreaNext");

    ui.settle();
    auto& list = ui.get<kit::ListBox>("CLibraryWin.CLBoxDownloads");
    const auto& port = dynamic_cast<gfx::ImagePort&>(list.port());
    // Samples one pixel near the left edge at the row's middle height. The list's coordinates are
    // multiplied by the port's scale to reach image pixels.
    const auto rowShade = [&](int row) {
        return port.image().pixel(1, static_cast<int>(list.rowRect(row).center().y * port.scale()));
    };
    EXPECT_EQ(rowShade(1), gfx::toPixel(gfx::Color::fromRgb(0xE5EBF1))) << "odd rows are shaded";
    EXPECT_EQ(rowShade(2), gfx::kWhitePixel);
    EXPECT_EQ(rowShade(3), rowShade(1));

    // Row 3 of page 3 is package 2 * 20 + 3 = 43, the one the server can deliver.
    ui.clickCell("CLibraryWin.CLBoxDownloads", {3});
    ASSERT_TRUE(ui.isEnabled("CLibraryWin.CPButDownload"));
    // Has to be queued before the click that brings the alert up.
    ui.expectAlert("The following files were installed into your Quillet documents directory:\n\nBio.BOK");
    ui.click("CLibraryWin.CPButDownload");
    ui.settle();

    const MString installed = getDocumentsFolderPath("Testbanks/Chapter3/Bio.BOK");
    ASSERT_TRUE(fileExists(installed));
    EXPECT_EQ(library.getPage(), VLibraryWindow::Page::Testbanks);
    const NodeList selected = library.getSelectedNodes();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first(), findLibraryEntry(installed));
}

} // namespace
} // namespace quillet
