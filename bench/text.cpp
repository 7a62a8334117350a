// The text engine beside QTextDocument, on the same text in the same font and width.

#include "platform/gfx/Font.h"
#include "platform/gfx/qt/QtBridge.h"
#include "richtext/document/Settings.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "support/RtFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace quillet {
namespace {

using test::RtEngine;

// Times a full layout and single typed characters in both engines, asking for the document's size
// so that the layout is really made. sampleText gives both the same words, engineFont the same
// font and typedCharacter the same keys. The typing benchmarks lay out the whole text before their
// loop, so a pass holds one insertion, the layout that follows it and, at each hundredth, a
// deletion.
constexpr RtOffset kTextLength = 200'000;
constexpr RtOffset kMiddle = kTextLength / 2;
constexpr int kWidth = 468;
/// Typed characters are taken out again after this many, so that the text keeps its length.
constexpr int kTypedAtOnce = 100;

/// Paragraphs of about sixty words.
std::u16string sampleText(char16_t paragraphEnd) {
    constexpr std::u16string_view kWords[] = {u"which", u"of", u"the",  u"following", u"equations", u"has",   u"a",
                                              u"root,", u"if", u"any?", u"Explain",   u"your",      u"answer"};
    // The fixed seed gives the same words at each call, so the texts of the two engines differ
    // only in the paragraph end.
    std::mt19937 random{1};
    std::u16string text;
    while (rtLength(text) < kTextLength) {
        text += kWords[random() % std::size(kWords)];
        text += random() % 60 == 0 ? paragraphEnd : u' ';
    }
    // The last word can run past the length and is cut off, so that the text has exactly 200,000
    // characters.
    text.resize(kTextLength);
    return text;
}

// Types words of five letters: counts 0 to 4 give an e, 5 a space, 6 an e again.
char16_t typedCharacter(int count) {
    return count % 6 == 5 ? u' ' : u'e';
}

QFont engineFont() {
    const RtEngine engine{RtEngine::Fonts::Real};
    const auto doc = RtEngine::makeDocument();
    const gfx::Font font = rtStyleFont(*doc, rtGetStyleRecord(*doc, 0), rtGetFontRecord(*doc, 0));
    QFont same = gfx::qt::toQt(font);
    // The engine's size is set in pixels, as Qt would scale a size in points by the screen's
    // resolution. Kerning, which Qt applies by default, would change the widths and is switched
    // off below.
    same.setPixelSize(rtNestedPointSize(*doc, rtGetStyleRecord(*doc, 0)));
    same.setKerning(false);
    return same;
}

/// Not yet laid out: a QTextDocument makes its layout when it is first asked for it.
std::unique_ptr<QTextDocument> makeQtDocument(const QFont& font) {
    auto doc = std::make_unique<QTextDocument>();
    // With undo left on, the typed characters would also be recorded for it.
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font);
    doc->setPlainText(gfx::qt::toQt(sampleText(u'\n')));
    return doc;
}

void layout(benchmark::State& state) {
    const RtEngine engine{RtEngine::Fonts::Real};
    const std::u16string text = sampleText(u'\r');
    RtDocumentPtr doc;
    for (auto _ : state) {
        state.PauseTiming();
        // The assignment also destroys the last pass's document, which therefore falls in the
        // pause too.
        doc = RtEngine::makeDocument(text, kWidth);
        state.ResumeTiming();
        state.counters["height"] = rtGetDocHeight(*doc);
    }
}

void layoutBase(benchmark::State& state) {
    const QFont font = engineFont();
    std::unique_ptr<QTextDocument> doc;
    for (auto _ : state) {
        state.PauseTiming();
        doc = makeQtDocument(font);
        state.ResumeTiming();
        doc->setTextWidth(kWidth);
        state.counters["height"] = doc->documentLayout()->documentSize().height();
    }
}

void type(benchmark::State& state) {
    const RtEngine engine{RtEngine::Fonts::Real};
    const auto doc = RtEngine::makeDocument(sampleText(u'\r'), kWidth);
    benchmark::DoNotOptimize(rtGetDocHeight(*doc));
    int typed = 0;
    for (auto _ : state) {
        const char16_t key = typedCharacter(typed);
        rtInsertText(*doc, {&key, 1}, kMiddle + typed, RtInsertMode::Flushed);
        // typed is the number of characters now standing after kMiddle. At 100 the range from
        // 100,000 to 100,100 is deleted and exchange sets typed back to 0, so the next key goes in
        // at kMiddle again.
        if (++typed == kTypedAtOnce) rtDeleteText(*doc, RtRange{kMiddle, kMiddle + std::exchange(typed, 0)});
        benchmark::DoNotOptimize(rtGetDocHeight(*doc));
    }
}

void typeBase(benchmark::State& state) {
    const auto doc = makeQtDocument(engineFont());
    doc->setTextWidth(kWidth);
    benchmark::DoNotOptimize(doc->documentLayout()->documentSize());
    QTextCursor cursor{doc.get()};
    cursor.setPosition(kMiddle);
    int typed = 0;
    for (auto _ : state) {
        cursor.insertText(QChar{typedCharacter(typed)});
        if (++typed == kTypedAtOnce) {
            typed = 0;
            // The cursor stands after the typed characters; moving it back with the anchor kept
            // selects just these 100, and their removal leaves it at kMiddle.
            cursor.setPosition(kMiddle, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        benchmark::DoNotOptimize(doc->documentLayout()->documentSize());
    }
}

BENCHMARK(layout)->Name("text/layout")->Unit(benchmark::kMillisecond);
BENCHMARK(layoutBase)->Name("text/layout/base")->Unit(benchmark::kMillisecond);
BENCHMARK(type)->Name("text/type")->Unit(benchmark::kMicrosecond);
BENCHMARK(typeBase)->Name("text/type/base")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quillet
