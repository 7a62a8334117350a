#include "calc/expression/Postfix.h"
#include "calc/expression/Relation.h"
#include "calc/formula/Evaluator.h"
#include "calc/formula/Formula.h"
#include "util/Utf16.h"

#include <algorithm>

namespace quillet {
namespace {

/// A text being run, with what was read of it before.
struct ReadText {
    std::u16string_view text;
    const CalcTextReading& reading;

    CalcResult evaluate(TextCursor& cursor, CalcEngine& engine) const {
        const CalcResult result = evaluateCalculation(reading.expressionAt(text.size() - cursor.rest().size()), engine);
        cursor = TextCursor{text.substr(result.resume)};
        return result;
    }

    bool parseNumber(TextCursor& cursor, CalcEngine& engine) const {
        return parseReadNumber(reading, text, cursor, engine);
    }
};

/// Stored texts have clause units with a stray high byte.
char16_t lowByte(char16_t unit) {
    return unit & 0xFF;
}

bool acceptClauseStart(TextCursor& text) {
    text.skipSpaces();
    const bool named = lowByte(text.peek()) == 'n' || lowByte(text.peek()) == 'N';
    if (named ? text.peek(1) != u'(' : lowByte(text.peek()) != '(') return false;
    text.skip(named ? 2 : 1);
    return true;
}

/// The relation named by one or two units; the truth of the comparison before stands in for one that names none.
std::optional<Relation> readRelation(TextCursor& text) {
    const char16_t first = lowByte(text.take());
    const char16_t second = lowByte(text.peek());
    if (isRelationUnit(second)) text.skip();
    return relationNamedBy(first, second);
}

/// A calculation rounds to at most this many places, as many as a value shows.
constexpr int kMostShownPlaces = 9;

/// A comparison that no interval the engine may compute decides, as that of √(1 + 90^-5000) with 1, fails the draw as
/// such a value does in a calculation.
bool holdsOrDrawsAgain(Relation relation, const Number& left, const Number& right, CalcEngine& engine) {
    try {
        return relationHolds(relation, left, right);
    } catch (const Number::Undecided&) {
        engine.errorFlags |= CalcDrawAgain;
        return false;
    }
}

/// Leaves the cursor on the clause's closing bracket.
bool testClause(TextCursor& text, CalcEngine& engine, const ReadText& read) {
    bool allTrue = true;
    bool truth = false;
    while (!text.atEnd() && text.peek() != u')') {
        text.accept(u"&");
        const Number left = read.evaluate(text, engine).value;
        const std::optional<Relation> relation = readRelation(text);
        const Number right = read.evaluate(text, engine).value;
        if (relation) truth = holdsOrDrawsAgain(*relation, left, right, engine);
        allTrue = allTrue && truth;
    }
    return allTrue;
}

bool testConditions(CalcListener& listener, TextCursor cursor, CalcEngine& engine, CalcClauses clauses,
                    const ReadText& read) {
    if (engine.errorFlags) return false;
    bool holds = false;
    for (; (!holds || clauses == CalcClauses::All) && acceptClauseStart(cursor); cursor.skip()) {
        const TextCursor clause = cursor;
        holds = testClause(cursor, engine, read);
        listener.conditionTested(listener.generating, cursor.since(clause));
    }
    return holds;
}

CalcResult evaluateConditional(TextCursor& text, CalcEngine& engine, const ReadText& read) {
    CalcListener nobody;
    const bool holds = testConditions(nobody, text, engine, CalcClauses::UntilTrue, read);
    text.takeUntilAnyOf(holds ? u"?" : u":");
    text.skip();
    const CalcResult result = read.evaluate(text, engine);

    // The else-branch may hold brackets of its own: those of a statistic.
    for (int depth = 0; !text.atEnd() && (depth > 0 || text.peek() != u')'); text.skip())
        depth += (text.peek() == u'(') - (text.peek() == u')');
    return result;
}

CalcValue& findOrAddVariable(CalcEngine& engine, std::int16_t number) {
    if (CalcValue* variable = calcFindValue(engine, number)) return *variable;
    return engine.table.emplace_back(CalcValue{.kind = CalcKind::Number, .number = number});
}

void runStatement(CalcListener& listener, TextCursor& text, CalcEngine& engine, const ReadText& read) {
    const std::int16_t number = truncateToShort(utf16ToLong(nextExprToken(text).digits).value);
    const TextCursor statement = text;
    text.skip();
    const CalcResult result =
        text.peek() == u'(' ? evaluateConditional(text, engine, read) : read.evaluate(text, engine);
    text.skip();

    CalcValue& variable = findOrAddVariable(engine, number);
    variable.current = result.value;
    if (text.accept(u":")) {
        read.parseNumber(text, engine);
        variable.decimals = truncateToShort(engine.numberRegister);
        // Rounded once, at the places that are shown: rounding at ten and then showing nine would round twice.
        variable.current = variable.current.roundToPlaces(std::min<int>(variable.decimals, kMostShownPlaces));
    } else {
        variable.decimals = result.decimals;
        variable.significantDigits = result.significantDigits;
    }
    listener.calculated(number, text.since(statement), engine);
}

} // namespace

std::u16string_view calculateCalcValues(CalcListener& listener, std::u16string_view text, CalcEngine& engine) {
    listener.generating = false;
    const auto reading = calcTextReading(text);
    const ReadText read{text, *reading};
    TextCursor cursor{text};
    for (cursor.skipSpaces(); cursor.isAt(kVariableCode) && !engine.errorFlags; cursor.skipSpaces())
        runStatement(listener, cursor, engine, read);
    return cursor.rest();
}

bool testCalcConditions(CalcListener& listener, std::u16string_view text, CalcEngine& engine, CalcClauses clauses) {
    if (engine.errorFlags) return false;
    const auto reading = calcTextReading(text);
    return testConditions(listener, TextCursor{text}, engine, clauses, ReadText{text, *reading});
}

} // namespace quillet
