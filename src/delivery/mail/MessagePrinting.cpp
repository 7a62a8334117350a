/*
 * Builds the plain-text heading of a mail message and prints it in front of a copy of the rich
 * text. A window fills a MessageHeading, turns it into text with one of the two heading functions
 * and hands that to printMessage with the shared page set-up.
 */
#include "delivery/mail/MessagePrinting.h"

#include "delivery/reports/ReportFormat.h"
#include "model/text/MFormattedText.h"
#include "render/pages/VPrintableDocument.h"
#include "render/pages/reports/MessagePrintout.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr double kHalfInch = 36;
constexpr double kBottomMargin = 43.2; // 0.6 inch

/// The paper that the page set-up of the window chose.
class MessagePaper final : public VPrintableDocument {
public:
    explicit MessagePaper(const gfx::PageSetup& setup) { setPageSetup(setup); }
};

std::string dateLine(const MessageHeading& h) {
    return reportFormat("Date: %s  Course/Sec: %s-%s\n\n", reportColumn(h.date, 30).c_str(), h.course.c_str(),
                        h.section.c_str());
}

} // namespace

std::string receivedMessageHeading(const MessageHeading& h) {
    return reportFormat("From: %s\n\n", reportColumn(h.from, 50).c_str()) +
           reportFormat("Subj: %s  ", reportColumn(h.subject, 30).c_str()) +
           reportFormat("To: %s\n\n", reportColumn(h.to, 25).c_str()) + dateLine(h);
}

std::string composedMessageHeading(const MessageHeading& h) {
    return reportFormat("To: %s\n\n", reportColumn(h.to, 50).c_str()) +
           reportFormat("Subj: %s  ", reportColumn(h.subject, 30).c_str()) +
           reportFormat("From: %s\n\n", reportColumn(h.from, 25).c_str()) + dateLine(h);
}

bool printMessage(const std::string& heading, const MRefPtr<MFormattedText>& body, const gfx::PageSetup& setup,
                  const PrintRequest& request) {
    auto text = dbNew<MFormattedText>();
    // Works on a copy because the heading is inserted into the text; a null body prints the
    // heading alone.
    if (body) text->copyFrom(body);
    std::string lines = heading + "\n";
    // The heading functions end their lines with '\n', so the swap comes before the insertion.
    std::ranges::replace(lines, '\n', '\r'); // the text's paragraph mark
    text->insertPlainText(MString::fromUtf8(lines), 0);
    const MessagePaper paper{setup};
    MessagePrintout printout{paper, text};
    return UPrint(printout, request);
}

gfx::PageSetup& messagePageSetup() {
    // Built once, on the first call. Callers get a reference to this one object, so what Page
    // Setup changes holds for later prints from every mail window.
    static gfx::PageSetup setup = [] {
        gfx::PageSetup paper = gfx::defaultPageSetup();
        paper.margins = {.top = kHalfInch, .left = kHalfInch, .bottom = kBottomMargin, .right = kHalfInch};
        return paper;
    }();
    return setup;
}

} // namespace quillet
