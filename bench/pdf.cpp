// Writing the finished pages of 25 forms to PDF, beside a routine of our own that draws the same glyph runs and rules
// straight into Qt's PDF writer, with nothing between.

#include "platform/gfx/fonts/Typeface.h"
#include "platform/gfx/printing/PageRecorder.h"
#include "platform/gfx/printing/PdfPages.h"
#include "platform/gfx/printing/QtPrinter.h"
#include "render/devices/ScreenDevice.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QLineF>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <benchmark/benchmark.h>

namespace quillet {
namespace {

constexpr int kForms = 25;
constexpr int kQuestions = 100;
constexpr double kPdfDotsPerPoint = 1200.0 / 72;

MString fraction(int numerator, int denominator) {
    return MString::concat(R"(\f\oR\o\v)", MString{numerator}, R"(\x\v)", MString{denominator}, R"(\x\f)");
}

/// The pages of as many forms of a 100-question algorithmic test as `print/forms` prints.
struct RecordedForms : test::ModelEnvironment {
    RecordedForms() {
        test::TestExam quiz{pathOf("Fractions.tst")};
        const test::QuestionSpec spec{
            .text = MString::concat("Multiply ", fraction(1, 2), " by ", fraction(3, 4), "."),
            .answers = {"*" + fraction(5, 6), fraction(6, 5), fraction(7, 6), fraction(5, 8)}};
        for (int number = 0; number < kQuestions; ++number)
            test::makeAlgorithmic(*quiz.add(spec), R"(\v1(1,9) \v2(10,19) \v3(2,9) \v4(10,19))",
                                  R"(\v5(\v1 \v3 *) \v6(\v2 \v4 *) \v7(\v1 \v3 +) \v8(\v2 \v4 +))");
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
        LayoutHost host{*quiz.exam};
        for (int form = 1; form <= kForms; ++form) {
            ExamLayout layout{host};
            layout.setForm(form);
            layout.setPrintMode(true);
            layout.paginate();
            setup = layout.getPaper().getPageSetup();
            for (int index = 1; index <= layout.getPageCount(); ++index) {
                gfx::PageRecorder port{setup.pageSize()};
                port.setOrigin(layout.getPageRect(index).topLeft());
                ScreenDevice device{port};
                layout.drawPage(index, device);
                pages.push_back(port.take());
            }
        }
    }

    gfx::PageSetup setup;
    std::vector<gfx::PageMarks> pages;
};

const RecordedForms& recordedForms() {
    static const RecordedForms forms;
    return forms;
}

/// A straight stroke with round ends, as the bar of a fraction is drawn.
struct Bar {
    QLineF line;
    QPen pen;
};

/// The base's own page: glyph runs placed in device units, rules as filled boxes, and bars as strokes.
struct PlainPage {
    std::vector<std::pair<QGlyphRun, QColor>> runs;
    std::vector<std::pair<QRectF, QColor>> rules;
    std::vector<Bar> bars;
};

QColor colorOf(gfx::Color color) {
    return {color.red, color.green, color.blue};
}

QPointF onPage(const gfx::PortState& state, double x, double y) {
    return {(x - state.origin.x) * kPdfDotsPerPoint, (y - state.origin.y) * kPdfDotsPerPoint};
}

void addText(PlainPage& page, const gfx::PortState& state, std::u16string_view text) {
    const double pixelSize = state.font.size() * kPdfDotsPerPoint;
    const QPointF start = onPage(state, state.penPosition.x + state.penFraction, state.penPosition.y);
    double x = 0;
    const gfx::GlyphSource* source = nullptr;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    const auto flush = [&] {
        if (glyphs.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(source->atPixelSize(pixelSize));
        run.setGlyphIndexes(std::exchange(glyphs, {}));
        run.setPositions(std::exchange(positions, {}));
        page.runs.emplace_back(run, colorOf(state.foreColor));
    };
    gfx::walkRun(state.font, text, state.textSpacing,
                 [&](char32_t, const gfx::Glyph& glyph, std::size_t, double advance) {
                     if (glyph.kind == gfx::Glyph::Kind::FromFont && glyph.source != nullptr) {
                         if (glyph.source != source) flush();
                         source = glyph.source;
                         glyphs.append(glyph.index);
                         positions.append(start + QPointF{x * kPdfDotsPerPoint, 0});
                     }
                     x += advance;
                 });
    flush();
}

void addRule(PlainPage& page, const gfx::PortState& state, gfx::Point from, gfx::Point to) {
    const QPointF first = onPage(state, from.x, from.y);
    const QPointF last = onPage(state, to.x + state.pen.size.width, to.y + state.pen.size.height);
    page.rules.emplace_back(QRectF{first, last}, colorOf(state.foreColor));
}

void addBar(PlainPage& page, const gfx::PortState& state, const gfx::Path& path) {
    const bool straight = path.nodes.size() == 2 && path.nodes[0].step == gfx::Path::Step::Move &&
                          path.nodes[1].step == gfx::Path::Step::Line && !path.filled && path.strokeWidth > 0;
    if (!straight) return;
    const auto end = [&](const gfx::Path::Node& node) { return onPage(state, node.point.x, node.point.y); };
    page.bars.push_back({{end(path.nodes[0]), end(path.nodes[1])},
                         QPen{colorOf(state.foreColor), path.strokeWidth * kPdfDotsPerPoint, Qt::SolidLine,
                              Qt::RoundCap, Qt::RoundJoin}});
}

std::vector<PlainPage> plainPages(const std::vector<gfx::PageMarks>& pages) {
    std::vector<PlainPage> plain;
    for (const gfx::PageMarks& marks : pages) {
        PlainPage& page = plain.emplace_back();
        for (const auto& [mark, state] : marks) {
            if (const auto* text = std::get_if<gfx::Mark::Text>(&mark.what)) addText(page, state, text->units);
            if (const auto* line = std::get_if<gfx::Mark::Line>(&mark.what)) addRule(page, state, line->from, line->to);
            if (const auto* path = std::get_if<gfx::Path>(&mark.what)) addBar(page, state, *path);
            if (const auto* fill = std::get_if<gfx::Mark::Fill>(&mark.what)) {
                if (const auto* rect = std::get_if<gfx::Rect>(&fill->shape)) {
                    addRule(page, state, rect->topLeft(),
                            {rect->right - state.pen.size.width, rect->bottom - state.pen.size.height});
                }
            }
        }
    }
    return plain;
}

QByteArray plainPdf(const std::vector<PlainPage>& pages, const gfx::PageSetup& setup) {
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer{&file};
    QPageLayout layout = gfx::toPageLayout(setup);
    layout.setMargins({});
    writer.setPageLayout(layout);
    QPainter painter{&writer};
    for (const PlainPage& page : pages) {
        if (&page != &pages.front()) writer.newPage();
        for (const auto& [rule, color] : page.rules) painter.fillRect(rule, color);
        for (const Bar& bar : page.bars) {
            painter.setPen(bar.pen);
            painter.drawLine(bar.line);
        }
        for (const auto& [run, color] : page.runs) {
            painter.setPen(color);
            painter.drawGlyphRun({}, run);
        }
    }
    painter.end();
    return file.data();
}

void pages(benchmark::State& state) {
    const RecordedForms& forms = recordedForms();
    std::size_t size = 0;
    for (auto _ : state) size = gfx::pdfOf(forms.pages, forms.setup, "Fractions").size();
    state.counters["pages"] = static_cast<double>(forms.pages.size());
    state.counters["KB"] = static_cast<double>(size) / 1000;
}

void pagesBase(benchmark::State& state) {
    const RecordedForms& forms = recordedForms();
    const std::vector<PlainPage> plain = plainPages(forms.pages);
    std::size_t size = 0;
    for (auto _ : state) size = static_cast<std::size_t>(plainPdf(plain, forms.setup).size());
    state.counters["pages"] = static_cast<double>(plain.size());
    state.counters["KB"] = static_cast<double>(size) / 1000;
}

BENCHMARK(pages)->Name("pdf/pages")->Unit(benchmark::kMillisecond);
BENCHMARK(pagesBase)->Name("pdf/pages/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
