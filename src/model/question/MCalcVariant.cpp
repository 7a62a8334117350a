/*
 * Keeps the stored draw of a question's variables in step with the engine calculated from it. New
 * values go in through `storeValues`, which marks the engine stale, and readers come through
 * `ensureCalculated`, which runs the texts from the stored values again. `regenerate` draws into
 * an engine of its own, so a failed draw can leave the stored values alone. Name lists are put
 * off: a run keeps a copy of the engine it started from, and `getNameLists` repeats the run from
 * that copy.
 */
#include "model/question/MCalcVariant.h"

#include "calc/expression/ExprMath.h"
#include "calc/expression/TextCursor.h"
#include "calc/markup/CalcTextReader.h"
#include "calc/variant/OldCalcTexts.h"
#include "model/documents/MDocument.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MRichText.h"
#include "util/StoredString.h"
#include "util/packing/Packing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {
namespace {

constexpr int kLargestShownCount = 50;
constexpr const char* kDefaultNumberFormat = ",.10";

/// Gives the variable at `index`, and the others of its list, that alternative. False when the list has no such one.
bool chooseAlternative(CalcEngine& engine, std::size_t index, double choice, std::u16string_view generation) {
    // The texts are run twice here only to find things out, so their messages are held back.
    const CalcQuietScope quiet;
    CalcNameLists lists;
    generateCalcValues(lists, generation, engine, CalcDraw::KeepValues);
    const auto& variables = lists.generatedVariables;
    // An entry of the engine's table that the generation text does not produce has no place in the
    // name list, and is refused before it is used as an index.
    if (choice < 1 || index >= variables.size()) return false;

    // List and table are matched by position, so both must be in the same order. Group 0 means no
    // linked list: with groups 0, 2, 2, choosing for the second variable also sets the third,
    // while choosing for the first sets only that one.
    for (std::size_t other = 0; other < variables.size(); ++other) {
        const bool linked = variables[index].listGroup != 0 && variables[other].listGroup == variables[index].listGroup;
        if (other == index || linked) engine.table[other].choice = truncateToShort(choice);
    }
    // The old text has to go before the second run. Text found afterwards can then only come from
    // that run, and finding none tells that the list has no such alternative.
    engine.table[index].text.clear();
    generateCalcValues(lists, generation, engine, CalcDraw::KeepValues);
    return !engine.table[index].text.isEmpty();
}

} // namespace

const MString& MCalcVariant::PackedText::get() const {
    // Data that cannot be unpacked is decoded as if there were no bytes. The result is cached, and
    // the reference returned holds until `set` or the reading of a record replaces the cache.
    if (!text) text = decodeCalcText(unpackData(data.getData(), PackMode{packing}).value_or(Bytes{}));
    return *text;
}

void MCalcVariant::PackedText::set(const MString& newText, CDbStore* store) {
    // The mode depends on the store and is kept beside the bytes, because `get` unpacks with it.
    // Bytes and mode must change together.
    PackedData packed = packData(encodeStoredString(newText), MRichText::packingModeFor(store));
    data.setData(std::move(packed.bytes));
    packing = static_cast<std::uint16_t>(packed.mode);
    text = newText;
}

bool MCalcVariant::hasTexts() const {
    return !generation_.get().isEmpty() || !calculation_.get().isEmpty();
}

void MCalcVariant::setTexts(const MString& generation, const MString& calculation) {
    generation_.set(generation, getStore());
    calculation_.set(calculation, getStore());
    // A count of 0 makes `getVariantCount` count again, and storing empty lists brings the
    // variable count to 0, so the next `ensureCalculated` draws from the new texts.
    variantCount_ = 0;
    valid_ = false;
    storeValues({}, {}, {});
}

void MCalcVariant::setCalculationText(const MString& text) {
    calculation_.set(text, getStore());
    generateValues();
}

void MCalcVariant::rewordGenerationText(const MString& text) {
    generation_.set(text, getStore());
    resetEngine();
}

void MCalcVariant::migrateSymbolNames() {
    const MString migrated = renameOldSymbols(generation_.get());
    // The comparison spares a text without old names from being packed again and the engine from
    // being reset.
    if (migrated != generation_.get()) rewordGenerationText(migrated);
}

void MCalcVariant::copyValuesFrom(const MCalcVariant& other) {
    // The texts are packed anew instead of copied as bytes, since this variant's store may call
    // for another packing mode than the other's.
    generation_.set(other.getGenerationText(), getStore());
    calculation_.set(other.getCalculationText(), getStore());
    valid_ = other.valid_;
    rejectedCount_ = other.rejectedCount_;
    variantCount_ = other.variantCount_;
    storeValues(other.getValues(), other.getDefinitions(), other.drawn_);
}

bool MCalcVariant::regenerate() {
    // Handed to `drawValues` so that it can look for a draw that differs from these.
    const StoredValues earlier = getValues();
    CalcEngine drawn;
    const DrawOutcome outcome = drawValues(texts(), drawn, earlier);
    change(rejectedCount_, static_cast<std::uint16_t>(outcome.rejectedCount));

    // Either way the last draw runs once more, aloud: its messages are the ones worth showing. A draw that passed was
    // judged by a run from the values as stored; when those are the ones stored now and that run gave no message, the
    // run aloud would give the very same engine and say nothing, so the draw's own is kept.
    if (outcome.succeeded || earlier.empty()) {
        // A failed draw is stored too when nothing was there before: the question then has numbers
        // to show, but is not marked valid.
        valid_ = outcome.succeeded;
        const StoredValues values = valuesOf(drawn), definitions = definitionsOf(drawn);
        std::vector<Number> numbers = drawnNumbersOf(drawn);
        const bool settled = outcome.succeeded && !outcome.spoke && sameStoredBits(values, outcome.values) &&
                             sameStoredBits(definitions, outcome.definitions) && numbers == outcome.drawn;
        // Storing resets the engine, so it has to come before either way of filling it. It also
        // takes over `numbers`, which is why `keepRun` is given `drawn_`.
        storeValues(values, definitions, std::move(numbers));
        if (settled)
            keepRun(std::move(drawn), values, definitions, drawn_);
        else
            runTexts(CalcDraw::KeepValues);
    } else {
        // Earlier values stay, so this run works on the local engine with a listener that collects
        // nothing. The stored values, `engine_` and the name lists are not touched; only the
        // messages matter.
        CalcListener nobody;
        loadStoredValues(drawn, valuesOf(drawn), definitionsOf(drawn), drawnNumbersOf(drawn));
        runCalcTexts(nobody, texts(), drawn, CalcDraw::KeepValues);
    }
    if (!valid_) variantCount_ = 0;
    return outcome.succeeded;
}

void MCalcVariant::ensureCalculated() {
    if (calculated_) return;
    if (variableCount_ > 0) {
        // Running stored values again is silent, whereas the draw in the other branch may give
        // messages. Both branches leave `calculated_` set, so texts that generate no variable are
        // not drawn again at each call.
        const CalcQuietScope quiet;
        runTexts(CalcDraw::KeepValues);
    } else if (hasTexts()) {
        regenerate();
    }
}

void MCalcVariant::generateValues() {
    migrateSymbolNames();
    // Needed even when no symbol was renamed: `ensureCalculated` returns at once while the engine
    // still counts as calculated.
    resetEngine();
    if (variableCount_ > 0)
        ensureCalculated();
    else
        runTexts(CalcDraw::Afresh);
}

void MCalcVariant::runTexts(CalcDraw draw) {
    loadValues(engine_);
    engine_.format.separators = NumberSeparators::fromFormat(numberFormat());
    clearNameLists();
    if (draw == CalcDraw::Afresh) {
        runCalcTexts(lists_, texts(), engine_, draw);
    } else {
        // Copies the engine after the values are loaded and before the run changes it, as the
        // lists must later be made from the same start.
        UnlistedRun run{engine_, generation_.get(), calculation_.get()};
        CalcListener nobody;
        runCalcTexts(nobody, texts(), engine_, draw);
        unlisted_ = std::move(run);
    }
    // Values drawn afresh are not stored, so the engine must not pass for one that follows from
    // the stored values.
    calculated_ = draw == CalcDraw::KeepValues;
}

void MCalcVariant::keepRun(CalcEngine&& engine, const StoredValues& values, const StoredValues& definitions,
                           const std::vector<Number>& drawn) {
    // Builds the state `runTexts` would have started from, for the lists to be made from later.
    // Call this only after `storeValues`, which would reset the engine taken over here.
    CalcEngine start;
    loadStoredValues(start, values, definitions, drawn);
    start.format.separators = NumberSeparators::fromFormat(numberFormat());
    engine.format.separators = start.format.separators;
    clearNameLists();
    engine_ = std::move(engine);
    unlisted_ = UnlistedRun{std::move(start), generation_.get(), calculation_.get()};
    calculated_ = true;
}

const CalcNameLists& MCalcVariant::getNameLists() const {
    // Emptying `unlisted_` first means the run is made once; later calls return the finished
    // lists. It works on the saved start, so `engine_` stays as it is.
    if (auto run = std::exchange(unlisted_, std::nullopt)) {
        // Its messages were shown when it ran.
        const CalcQuietScope quiet;
        runCalcTexts(lists_, {run->generation, run->calculation}, run->start, CalcDraw::KeepValues);
    }
    return lists_;
}

void MCalcVariant::clearNameLists() {
    lists_.clear();
    // A pending run left here would fill the cleared lists again at the next `getNameLists`.
    unlisted_.reset();
}

void MCalcVariant::resetEngine() {
    calcReset(engine_);
    calculated_ = false;
}

int MCalcVariant::getVariantCount() {
    if (variantCount_ == 0) countVariants();
    return variantCount_;
}

MString MCalcVariant::getVariantCountText() {
    const int count = getVariantCount();
    // A count of 50 is shown as "50", and 51 as "50+".
    return count > kLargestShownCount ? "50+" : MString{count};
}

void MCalcVariant::countVariants() {
    change(variantCount_, static_cast<std::uint16_t>(countDraws(texts())));
}

MString MCalcVariant::valueText(const MString& markup) {
    return valueText(markup, numberFormat());
}

MString MCalcVariant::valueText(const MString& markup, const MString& format) {
    // Must come before the markup is noted, because a run clears the lists. A markup is noted once
    // however often it is asked for, and also when the answer is "NaN".
    ensureCalculated();
    if (std::ranges::count(lists_.askedTexts, markup) == 0) lists_.askedTexts.push_back(markup);
    if (engine_.table.empty()) return "NaN";

    MString text;
    CalcTextReader{markup, text, engine_, format}.run();
    return text;
}

MString MCalcVariant::displayText(const MString& markup) {
    return displayText(markup, numberFormat());
}

MString MCalcVariant::displayText(const MString& markup, const MString& format) {
    MString text = valueText(markup, format);
    for (int at = 0; at < text.length(); ++at) {
        if (text[at] != u'-') continue;
        // One space after the hyphen is skipped, so "-5", "- 5" and "-.5" all get the minus sign,
        // while "x-y" and a hyphen at the very end keep theirs. One unit replaces one, so the
        // length stays the same.
        const int next = at + 1 < text.length() && text[at + 1] == u' ' ? at + 2 : at + 1;
        const char16_t unit = next < text.length() ? text[next] : u'\0';
        if ((unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'$' || unit == u'\\')
            text.setCharAt(at, kMinusSign);
    }
    return text;
}

const CalcEngine& MCalcVariant::getEngine() {
    ensureCalculated();
    return engine_;
}

int MCalcVariant::getVariableCount() {
    ensureCalculated();
    return variableCount_;
}

bool MCalcVariant::setVariableValue(int number, const MString& text, bool isString) {
    const std::optional<double> value = text.toDouble();
    // Values are filed as singles, so a number must be finite as one: 1e39 is a good double but
    // too large, and is refused.
    if (isString || !value || !std::isfinite(static_cast<float>(*value))) return false;

    ensureCalculated();
    // The change is tried on a separate engine, so a choice the list lacks leaves the stored
    // values as they were.
    CalcEngine engine;
    loadValues(engine);
    CalcValue* variable = calcFindValue(engine, number);
    if (!variable) {
        variable = &engine.table.emplace_back(
            CalcValue{.kind = CalcKind::Number, .number = static_cast<std::int16_t>(number)});
        ++engine.variableCount;
    }

    // For a variable with a choice the number typed is the position in its list, not its value: 2
    // picks the second alternative.
    if (variable->choice == 0)
        variable->value = Number::ofDouble(*value);
    else if (!chooseAlternative(engine, variable - engine.table.data(), *value, generation_.get()))
        return false;
    // What is set by hand is shown as the file gives it back, rounded as a draw read from it is.
    storeValues(valuesOf(engine), definitionsOf(engine), {});
    return true;
}

StoredValues MCalcVariant::getValues() const {
    // The count decides, not the bytes: a record whose length did not fit its count gets count 0
    // and gives no values here.
    return variableCount_ > 0 ? decodeStoredValues(values_.getData()) : StoredValues{};
}

StoredValues MCalcVariant::getDefinitions() const {
    return decodeStoredValues(definitions_.getData());
}

bool MCalcVariant::sameValues(const MCalcVariant& other) const {
    // With nothing generated here, the other variant is not looked at.
    return variableCount_ == 0 ? valid_ : getValues() == other.getValues();
}

void MCalcVariant::loadValues(CalcEngine& engine) const {
    loadStoredValues(engine, getValues(), getDefinitions(), drawn_);
}

void MCalcVariant::saveValues(const CalcEngine& engine) {
    storeValues(valuesOf(engine), definitionsOf(engine), drawnNumbersOf(engine));
}

void MCalcVariant::storeValues(const StoredValues& values, const StoredValues& definitions, std::vector<Number> drawn) {
    values_.setData(encodeStoredValues(values));
    definitions_.setData(encodeStoredValues(definitions));
    // `drawn` is empty when the values are known only as singles. It must always belong to the
    // values stored with it, since `loadValues` passes both on together.
    drawn_ = std::move(drawn);
    change(variableCount_, truncateToShort(static_cast<double>(values.size())));
    resetEngine();
}

void MCalcVariant::takeSnapshot() {
    // The exact numbers are kept as well, so going back does not round the draw to singles.
    if (!snapshot_) snapshot_ = {getValues(), getDefinitions(), drawn_, valid_};
}

void MCalcVariant::restoreSnapshot() {
    // With no values to go back to, those of the last trial stay: the texts may already show them.
    if (const auto snapshot = std::exchange(snapshot_, std::nullopt); snapshot && !snapshot->values.empty()) {
        valid_ = snapshot->valid;
        storeValues(snapshot->values, snapshot->definitions, snapshot->drawn);
    }
    ensureCalculated();
}

MString MCalcVariant::getTextListEntry(int position) const {
    return position >= 1 && position <= getTextListCount() ? lists_.askedTexts[position - 1] : MString{};
}

MString MCalcVariant::numberFormat() const {
    return MProblemSet::hasProblemSet(getStore()) ? MProblemSet::getFormatPreferenceCode() : kDefaultNumberFormat;
}

MRefPtr<MObservable> MCalcVariant::getParentObservable() const {
    return MDocument::documentOf(this);
}

void MCalcVariant::copyFrom(const CDbPersist& other) {
    Observed::copyFrom(other);
    // A source of another class gives only what the base class copies. A snapshot is not taken
    // over.
    if (const auto* variant = dynamic_cast<const MCalcVariant*>(&other)) {
        copyValuesFrom(*variant);
        reserved_ = variant->reserved_;
    }
}

bool MCalcVariant::isPurgeable() const {
    // A draw held exactly would come back from the file as its singles.
    return !snapshot_ && drawn_.empty() && Observed::isPurgeable();
}

void MCalcVariant::listFields(RecordFields& record) {
    // The order of these calls is the layout of the record, for reading and writing alike.
    record(generation_.data, calculation_.data, values_, definitions_);
    record(valid_, rejectedCount_, variableCount_, variantCount_);
    record.writeOnly(snapshot_.has_value());
    record(reserved_, generation_.packing, calculation_.packing);
    if (!record.isReading()) return;

    // Some files have the length of the values in place of their count.
    const std::int64_t length = values_.getLength();
    // A record with three values may give 3 times `kFileLength` as its count; that equals the
    // length, and dividing brings it back to 3.
    if (variableCount_ == length) variableCount_ = static_cast<std::int16_t>(length / StoredValue::kFileLength);
    // Any other mismatch drops the values. The texts remain, so the next `ensureCalculated` makes
    // a new draw.
    if (variableCount_ * std::int64_t{StoredValue::kFileLength} != length) {
        variableCount_ = 0;
        valid_ = false;
    }
    // The unpacked texts and exact numbers belong to what was held before reading, and would
    // otherwise hide what the record brought.
    generation_.text.reset();
    calculation_.text.reset();
    drawn_.clear();
    resetEngine();
}

} // namespace quillet
