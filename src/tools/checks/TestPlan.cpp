/*
 * Turns a test plan into its text file and back, with one table of keys, kEntries, behind both
 * directions. In reading, the bytes are cut into lines, a header line sets the current section,
 * and a line that holds one of that section's keys sets the matching part of the plan. asShown
 * then fills in the type sets, which the file does not hold, and brings numbers and phrases into
 * the window's form. Writing walks the same table under four heads, so a new flag or number needs
 * one entry here to be both saved and read.
 */
#include "tools/checks/TestPlan.h"

#include "platform/os/FileSystem.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <ranges>

namespace quillet {
namespace {

using Flag = QuestionTypeSet::Flag;

constexpr int kLowestNumber = std::numeric_limits<std::int16_t>::min();
constexpr int kHighestNumber = std::numeric_limits<std::int16_t>::max();
// Everything below the space cuts a line or a phrase, tabs included. linesOf applies it to bytes
// and triggerPhrasesOf to UTF-16 units, so both split alike.
constexpr char16_t kFirstPrintable = u' ';

/// The stored question type of each flag; the two explanation flags select multiple choice.
constexpr std::array<int, Flag::Count> kStoredTypes{5, 4, 2, 0, 8, 1, 3, 6, 0, 0};

// None is the state before the first header. No entry belongs to it, so lines up there set
// nothing.
enum class Section { None, General, QuestionTypes, Math, Locks };

// Looked for anywhere in a line and in any case, the dot included. The heads in testPlanText must
// contain these same words, or a written file would not read back.
constexpr std::array<std::pair<const char*, Section>, 4> kSections{{{".GENERAL", Section::General},
                                                                    {".QUESTION TYPE SPECIFIC", Section::QuestionTypes},
                                                                    {".MATH", Section::Math},
                                                                    {".LOCKS", Section::Locks}}};

/// One line of the file: a flag or a number of the plan under its key.
struct Entry {
    Section section;
    const char* key;
    // Exactly one of flag, number and descriptor is set in each entry. apply and testPlanText test
    // the descriptor first, then the flag, and take what is left as a number without a further
    // check, so an entry with none of them would go through a null member pointer.
    bool TestPlan::*flag = nullptr;
    std::int32_t TestPlan::*number = nullptr;
    /// The descriptor entry the key stands for, or -1.
    int descriptor = -1;
};

constexpr Entry flagEntry(Section section, const char* key, bool TestPlan::*flag) {
    return {section, key, flag};
}
constexpr Entry numberEntry(Section section, const char* key, std::int32_t TestPlan::*number) {
    return {section, key, nullptr, number};
}
constexpr Entry descriptorEntry(const char* key, PlanDescriptor which) {
    return {Section::General, key, nullptr, nullptr, static_cast<int>(which)};
}

/// In the order of the file, which is also the order in which keys are tried: the first that a line contains decides.
constexpr std::array kEntries{
    flagEntry(Section::General, "Descriptors", &TestPlan::checkDescriptors),
    descriptorEntry("Topic", PlanDescriptor::Topic),
    descriptorEntry("Skill", PlanDescriptor::Skill),
    descriptorEntry("Objective", PlanDescriptor::Objective),
    descriptorEntry("PageRef", PlanDescriptor::PageRef),
    descriptorEntry("Explanation", PlanDescriptor::Explanation),
    descriptorEntry("Difficulty", PlanDescriptor::Difficulty),
    descriptorEntry("Workspace", PlanDescriptor::Workspace),
    descriptorEntry("User1", PlanDescriptor::User1),
    descriptorEntry("User2", PlanDescriptor::User2),
    descriptorEntry("Instruction", PlanDescriptor::Instruction),
    flagEntry(Section::General, "DifficultyRange", &TestPlan::checkDifficultyRange),
    flagEntry(Section::General, "DifficultyLTRangeCheck", &TestPlan::checkBelow),
    numberEntry(Section::General, "DifficultyLTRange", &TestPlan::lowerBound),
    flagEntry(Section::General, "DifficultyGTRangeCheck", &TestPlan::checkAbove),
    numberEntry(Section::General, "DifficultyGTRange", &TestPlan::upperBound),
    flagEntry(Section::QuestionTypes, "EmptyAnswer", &TestPlan::checkEmptyAnswers),
    flagEntry(Section::QuestionTypes, "NoCorrectAnswer", &TestPlan::checkNoCorrectAnswer),
    flagEntry(Section::QuestionTypes, "MoreThanOneCorrectAnswer", &TestPlan::checkMoreThanOneCorrect),
    flagEntry(Section::QuestionTypes, "DuplicateMCAns", &TestPlan::checkDuplicateAnswers),
    numberEntry(Section::QuestionTypes, "NumberAnsRegens", &TestPlan::duplicateRegenerations),
    flagEntry(Section::QuestionTypes, "EvaluatedAnswer", &TestPlan::checkEvaluatedAnswers),
    flagEntry(Section::Math, "OneInstruction", &TestPlan::checkOneInstruction),
    flagEntry(Section::Math, "BoldInstruction", &TestPlan::checkBoldInstruction),
    flagEntry(Section::Math, "GeneratedVariables", &TestPlan::checkGeneratedVariables),
    flagEntry(Section::Math, "CalculatedVariables", &TestPlan::checkCalculatedVariables),
    flagEntry(Section::Math, "GraphicFiles", &TestPlan::checkGraphicFiles),
    flagEntry(Section::Math, "TransparentImages", &TestPlan::checkTransparentImages),
    flagEntry(Section::Math, "NumberLine", &TestPlan::checkNumberLine),
    flagEntry(Section::Math, "NumberRegen", &TestPlan::checkRegeneration),
    numberEntry(Section::Math, "NumberMaxLine", &TestPlan::numberLineMaxHeight),
    numberEntry(Section::Math, "NumberSetsRegen", &TestPlan::regenerationSets),
    numberEntry(Section::Math, "NumberMaxRegen", &TestPlan::regenerationTries),
    flagEntry(Section::Locks, "MissingLock", &TestPlan::checkMissingLock),
};

/// The testbank's own name for each named descriptor, by its index in `DescriptorNames`.
constexpr std::array<std::pair<PlanDescriptor, int>, 5> kNamedDescriptors{{{PlanDescriptor::Topic, 0},
                                                                           {PlanDescriptor::Skill, 1},
                                                                           {PlanDescriptor::Objective, 2},
                                                                           {PlanDescriptor::User1, 3},
                                                                           {PlanDescriptor::User2, 4}}};

// A key matches as a part of the line, which is why the order of kEntries matters:
// "DifficultyLTRangeCheck=yes" also contains "DifficultyLTRange", so the entry with Check has to
// come first.
bool contains(const MString& line, const MString& key) {
    return line.contains(key, Case::Ignore);
}

// The explanation panel gets flags 0, 1, 2 and 9, so "every choice" but not "only the correct
// choices"; any other panel gets flags 0 to 7. A panel of -1 is no descriptor and falls under the
// second rule.
bool isPanelFlagOn(int panel, int flag) {
    const bool explanation = panel == static_cast<int>(PlanDescriptor::Explanation);
    if (!explanation) return flag < QuestionTypeSet::kPanelFlags;
    return flag <= Flag::ShortAnswer || flag == Flag::MultipleChoiceAll;
}

QuestionTypeSet shownTypes(int panel, bool on) {
    QuestionTypeSet types;
    for (int flag = 0; flag < Flag::Count; ++flag)
        types.flags[static_cast<std::size_t>(flag)] = on && isPanelFlagOn(panel, flag);
    return types;
}

// Out of range means 0, not the nearest bound: 32767 stays, 32768 becomes 0.
std::int32_t asShownNumber(std::int32_t number) {
    return number < kLowestNumber || number > kHighestNumber ? 0 : number;
}

// Takes what follows the last equals sign. Without a sign, or when toLong gives no value, the
// result is 0, so such a NumberAnsRegens line replaces the default of 10 by 0, while a file
// without that line keeps the 10.
std::int32_t numberOf(const MString& line) {
    const int equals = line.findLast(u'=');
    if (equals < 0) return 0;
    return line.substring(equals + 1).toLong().value_or(0);
}

// Searches the whole line, not just the part after the equals sign. A line with neither word means
// off, so "Topic=1" clears the flag.
bool flagOf(const MString& line) {
    return contains(line, "yes") || contains(line, "true");
}

/// The entry whose key the line holds first in matching order, or none.
const Entry* matchingEntry(const MString& line, Section section, const DescriptorNames& names) {
    const auto keyMatches = [&](const Entry& entry) {
        if (entry.section != section) return false;
        // "Difficulty" also begins the five range keys, and its entry comes before theirs, so
        // without this exception "DifficultyRange=yes" would switch the descriptor on.
        if (entry.descriptor == static_cast<int>(PlanDescriptor::Difficulty)) {
            return contains(line, entry.key) && !contains(line, "Range");
        }
        if (contains(line, entry.key)) return true;
        // For the five named descriptors the testbank's name counts as well: with "Chapter" as
        // names[0], the line "Chapter=yes" sets Topic. An empty name is passed over, which leaves
        // the written key.
        for (const auto& [which, index] : kNamedDescriptors) {
            const MString& name = names[static_cast<std::size_t>(index)];
            if (entry.descriptor == static_cast<int>(which) && !name.isEmpty() && contains(line, name)) return true;
        }
        return false;
    };
    const auto found = std::ranges::find_if(kEntries, keyMatches);
    // The pointer leads into the constant table, so it stays valid after the return.
    return found == kEntries.end() ? nullptr : &*found;
}

// A section lasts until another header turns up, so the caller has to pass in the result for the
// line before.
Section sectionOf(const MString& line, Section current) {
    for (const auto& [header, section] : kSections) {
        if (contains(line, header)) return section;
    }
    return current;
}

// Sets only the descriptor's on; its types wait for asShown. When a key occurs twice, the later
// line wins.
void apply(TestPlan& plan, const Entry& entry, const MString& line) {
    if (entry.descriptor >= 0) {
        plan.descriptors[static_cast<std::size_t>(entry.descriptor)].on = flagOf(line);
    } else if (entry.flag) {
        plan.*entry.flag = flagOf(line);
    } else {
        plan.*entry.number = numberOf(line);
    }
}

/// The file's lines: cut at every control character, with one more cut at the end.
std::vector<MString> linesOf(std::string_view bytes) {
    std::vector<MString> lines;
    std::string line;
    for (const char byte : bytes) {
        // The cast matters where char is signed: Mac Roman letters from 0x80 up would be negative
        // there, count as control characters and cut the line. A CR LF pair cuts twice and leaves
        // an empty line in between.
        if (static_cast<unsigned char>(byte) < kFirstPrintable) {
            lines.push_back(MString::fromMacRoman(line));
            line.clear();
        } else {
            line += byte;
        }
    }
    // What follows the last cut is a line too; for a file that ends in a line feed it is empty.
    lines.push_back(MString::fromMacRoman(line));
    return lines;
}

// Has to stay in step with flagOf, which looks for "yes" and finds neither of its words in "no".
std::string yesNo(bool flag) {
    return flag ? "yes" : "no";
}

} // namespace

bool QuestionTypeSet::anyOfPanel() const {
    // Takes the first eight flags, so a set with just the two explanation flags counts as empty
    // here.
    return std::ranges::any_of(std::views::take(flags, kPanelFlags), std::identity{});
}

bool QuestionTypeSet::selects(int questionType) const {
    // Goes through all flags because several can share a stored type: 0 belongs to flags 3, 8 and
    // 9, and one of them is enough. A type that is not in the table, such as 7, gives false.
    for (int flag = 0; flag < Flag::Count; ++flag) {
        if (flags[static_cast<std::size_t>(flag)] && kStoredTypes[static_cast<std::size_t>(flag)] == questionType)
            return true;
    }
    return false;
}

bool TestPlan::anyCheckSelected() const {
    const bool descriptorChecked =
        checkDescriptors && std::ranges::any_of(descriptors, [](const DescriptorCheck& check) { return check.on; });
    // The bounds themselves play no part: a lower bound of 0 counts as soon as checkBelow is on.
    const bool rangeChecked = checkDifficultyRange && (checkBelow || checkAbove);
    const bool answersChecked = checkEmptyAnswers && emptyAnswerTypes.anyOfPanel();
    return descriptorChecked || rangeChecked || answersChecked || checkNoCorrectAnswer || checkMoreThanOneCorrect ||
           checkDuplicateAnswers || checkEvaluatedAnswers || checkOneInstruction || checkBoldInstruction ||
           checksVariables() || checkGraphicFiles || checkTransparentImages || checkNumberLine || checkRegeneration ||
           checkMissingLock;
}

bool TestPlan::differsFrom(const TestPlan& shown) const {
    const auto filled = [](const std::vector<MString>& phrases) {
        std::vector<MString> kept;
        std::ranges::copy_if(phrases, std::back_inserter(kept),
                             [](const MString& phrase) { return !phrase.isEmpty(); });
        return kept;
    };
    // Works on copies, so neither plan loses its empty phrases. The order of the others still
    // counts: {"a", ""} equals {"a"}, but {"a", "b"} differs from {"b", "a"}.
    TestPlan stored = *this;
    TestPlan other = shown;
    stored.triggerPhrases = filled(stored.triggerPhrases);
    other.triggerPhrases = filled(other.triggerPhrases);
    // The defaulted comparison covers every member, so a new field of TestPlan takes part without
    // a change here.
    return stored != other;
}

TestPlan asShown(TestPlan plan) {
    for (int index = 0; index < kPlanDescriptors; ++index) {
        DescriptorCheck& check = plan.descriptors[static_cast<std::size_t>(index)];
        // Replaces the whole set, whatever it held: the types follow from the panel and on alone.
        check.types = shownTypes(index, check.on);
    }
    plan.emptyAnswerTypes = shownTypes(-1, plan.checkEmptyAnswers);
    for (const Entry& entry : kEntries) {
        if (entry.number) plan.*entry.number = asShownNumber(plan.*entry.number);
    }
    // The way through the field text and back adds an empty phrase at the end: {"a"} becomes {"a",
    // ""}, and no phrases at all become one empty phrase. differsFrom leaves such phrases out.
    plan.triggerPhrases = triggerPhrasesOf(triggerFieldText(plan.triggerPhrases));
    return plan;
}

std::vector<MString> triggerPhrasesOf(const MString& text) {
    // Starts with one phrase, so back() is valid from the first unit on and an empty text gives
    // one empty phrase, not none.
    std::vector<MString> phrases(1);
    for (const char16_t unit : text) {
        if (unit < kFirstPrintable) {
            phrases.emplace_back();
        } else {
            phrases.back().append(unit);
        }
    }
    return phrases;
}

MString triggerFieldText(const std::vector<MString>& phrases) {
    MString text;
    for (const MString& phrase : phrases) text += phrase + MString(u'\n');
    return text;
}

std::string testPlanText(const TestPlan& plan) {
    // Sets the order of the sections in the file. Locks has to stay last, because the trigger
    // phrases follow it without a head of their own and are read as phrases in that section alone.
    constexpr std::array<std::pair<Section, const char*>, 4> kHeads{
        {{Section::General, ".GENERAL\n"},
         {Section::QuestionTypes, "\n.QUESTION TYPE SPECIFIC\n"},
         {Section::Math, "\n.MATH\n"},
         {Section::Locks, "\n.LOCKS\n"}}};
    std::string text;
    for (const auto& [section, head] : kHeads) {
        text += head;
        for (const Entry& entry : kEntries) {
            if (entry.section != section) continue;
            // Writes the fixed key, not the testbank's own name for a descriptor, so the text does
            // not depend on the testbank.
            text += std::string(entry.key) + "=";
            if (entry.descriptor >= 0) {
                text += yesNo(plan.descriptors[static_cast<std::size_t>(entry.descriptor)].on);
            } else if (entry.flag) {
                text += yesNo(plan.*entry.flag);
            } else {
                text += std::to_string(plan.*entry.number);
            }
            text += '\n';
        }
    }
    for (const MString& phrase : plan.triggerPhrases) text += phrase.getCString() + "\n";
    return text;
}

std::optional<TestPlan> parseTestPlan(std::string_view bytes, const DescriptorNames& names) {
    std::vector<MString> lines = linesOf(bytes);
    const bool named = std::ranges::any_of(lines, [](const MString& line) {
        return std::ranges::any_of(kSections, [&](const auto& section) { return contains(line, section.first); });
    });
    // One header anywhere is enough to pass as a plan; with no known key below it, flags and
    // numbers keep their defaults.
    if (!named) return std::nullopt;

    TestPlan plan;
    Section section = Section::None;
    for (const MString& line : lines) {
        // Comes before the lookup, so a line that opens a section is already matched against that
        // section's keys.
        section = sectionOf(line, section);
        if (const Entry* entry = matchingEntry(line, section, names)) {
            apply(plan, *entry, line);
        } else if (section == Section::Locks && !contains(line, ".LOCKS")) {
            // In this section a line without a known key is a phrase, blank lines included; in the
            // others it is dropped.
            plan.triggerPhrases.push_back(line);
        }
    }
    return asShown(std::move(plan));
}

// Each failure comes back as a result with a default plan beside it, so a caller has to check
// result before it uses plan.
PlanFileRead readTestPlanFile(const MString& path, const DescriptorNames& names) {
    if (path.isEmpty()) return {PlanReadResult::NoPath};
    if (!fileExists(path)) return {PlanReadResult::Missing};
    Bytes bytes;
    if (!succeeds([&] { bytes = os::readFile(toSystemPath(path)); })) return {PlanReadResult::Unreadable};
    auto plan = parseTestPlan(asText(bytes), names);
    if (!plan) return {PlanReadResult::NotAPlan};
    return {PlanReadResult::Read, std::move(*plan)};
}

PlanFileRead readDefaultTestPlan(const DescriptorNames& names) {
    PlanFileRead read = readTestPlanFile(getDocumentsFolderPath(kDefaultPlanFile), names);
    // Only a missing file leads to the shipped plan. One in the documents folder that cannot be
    // read or is not a plan is reported as it is.
    if (read.result == PlanReadResult::Missing) read = readTestPlanFile(getResourceFilePath(kDefaultPlanFile), names);
    return read;
}

void writeTestPlanFile(const MString& path, const TestPlan& plan) {
    os::writeFile(toSystemPath(path), asBytes(testPlanText(plan)));
}

} // namespace quillet
