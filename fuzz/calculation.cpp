// Any three lines as a generation text, a calculation text and markup: they draw, calculate and are read in
// bounded time. The last two lines are also a response and the key that it is checked against.

#include "calc/answers/AnswerMatching.h"
#include "calc/expression/PlotValue.h"
#include "calc/markup/CalcTextReader.h"
#include "calc/variant/CalcNameLists.h"
#include "calc/variant/Drawing.h"
#include "calc/variant/OldCalcTexts.h"
#include "util/Errors.h"
#include "util/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet;
    const ErrorLogScope silence{kNoLog};
    seedRandom(size);

    const MString input = decodeCalcText({data, size});
    TextCursor lines{input};
    const auto nextLine = [&] {
        const std::u16string_view line = lines.takeUntilAnyOf(u"\n");
        lines.skip();
        return line;
    };
    const CalcTexts texts{nextLine(), nextLine()};
    const std::u16string_view markup = lines.rest();

    CalcEngine engine;
    drawValues(texts, engine);
    loadStoredValues(engine, decodeStoredValues(encodeStoredValues(valuesOf(engine))), definitionsOf(engine));
    CalcNameLists lists;
    runCalcTexts(lists, texts, engine, CalcDraw::KeepValues);

    MString shown;
    CalcTextReader{markup, shown, engine, u",.10"}.run();
    MarkupTranslator::translate(markup);
    evaluatePlotValue(markup);
    checkAnswer(texts.calculation, markup);
    return 0;
}
