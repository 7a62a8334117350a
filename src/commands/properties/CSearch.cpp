/*
 * Lets the user pick search criteria, attaches the resulting filter to the problem set and can
 * take the last search back once. CSearch starts from the criteria now in force, and the dialog
 * edits a copy of them that is stored only when it is confirmed. Each successful search keeps what
 * it replaced, and CRevertSearch attaches that again. The attached object of the problem set is
 * the state that both commands share, so what is shown can be reverted only while it is a
 * ShownSearch.
 */
#include "commands/properties/CSearch.h"

#include "model/resources/MResource.h"
#include "model/resources/MResourceManager.h"
#include "model/search/MQuestionNodeFilter.h"
#include "model/sets/MProblemSet.h"
#include "platform/kit/Alerts.h"
#include "util/Dates.h"
#include "widgets/DModalDialog.h"
#include "windows/lists/ResourceListPane.h"

#include <string>
#include <string_view>

namespace quillet {
namespace {

constexpr std::array<const char*, kDescriptors.size()> kDescriptorWidgets{"Topic", "Skill", "Objective", "User1",
                                                                          "User2"};
constexpr std::array<const char*, 3> kDateWidgets{"Created", "Modified", "LastUsed"};
constexpr std::array<const char*, kKeywordKindCount> kKeywordWidgets{
    "CSTEdChapterWords",     "CSTEdSectionWords",    "CSTEdSubsectionWords",  "CSTEdQuestionWords", "CSTEdAnswerWords",
    "CSTEdInstructionWords", "CSTEdDescriptorWords", "CSTEdExplanationWords", "CSTEdCommentWords"};

/// The search that a problem set shows, with what it showed before: another search, or nothing, which shows every
/// question. Only a search that replaced something can be taken back, and only once.
class ShownSearch final : public MQuestionNodeFilter {
public:
    using MQuestionNodeFilter::MQuestionNodeFilter;

    // Called once the new search is known to have results. The older search lets go of what it had
    // replaced, which keeps the history one step deep: after searches A, B and C, C holds B, and B
    // no longer holds A.
    void replaced(MRefPtr<CDbPersist> before) {
        if (const auto older = before.as<ShownSearch>()) older->forget();
        before_ = std::move(before);
        revertible_ = true;
    }
    bool isRevertible() const { return revertible_; }
    // Clears the flag as well as handing over the reference, so that a second call gives null and
    // canRevertSearch turns false.
    MRefPtr<CDbPersist> takeBefore() {
        revertible_ = false;
        return std::exchange(before_, nullptr);
    }

private:
    void forget() { std::ignore = takeBefore(); }

    MRefPtr<CDbPersist> before_;
    // Kept apart from before_, because a null before_ is a valid state to go back to: it stands
    // for showing every question.
    bool revertible_ = false;
};

/// Static and algorithmic questions are asked for through one list.
enum class Kind { Any, Static, Algorithmic };

/// Month, day and year, each a number, between slashes.
bool isDateText(const MString& text) {
    // Reads the text in one pass: "3/15/24" gives the parts 3, 15 and 24. A slash needs a digit
    // before it, so "3//24" fails at the second one, and a third slash fails too. The limit of
    // four digits a part also keeps the sums from overflowing.
    const std::string date = text.trimmed().toUtf8();
    int parts[3] = {};
    std::size_t part = 0, digits = 0;
    for (const char c : date) {
        if (c == '/' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 4) {
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits;
        } else {
            return false;
        }
    }
    // The last part needs a digit of its own, as "3/15/" has two slashes but no year. The year may
    // be any number of one to four digits.
    return part == 2 && digits > 0 && parts[0] >= 1 && parts[0] <= 12 && parts[1] >= 1 && parts[1] <= 31;
}

std::string named(const char* prefix, const char* name, const char* suffix = "") {
    return std::string{prefix} + name + suffix;
}

class DSearchDialog final : public DModalDialog {
public:
    // The edits go to edited_, a copy, so that a cancelled dialog leaves the caller's criteria as
    // they were.
    DSearchDialog(MProblemSet& problemSet, SearchCriteria& criteria)
        : DModalDialog("DSearch"), criteria_(criteria), edited_(criteria) {
        fillDescriptorLists(problemSet);
        mapAll();
        button("CPButClear").onClick([this] {
            // Assigned into edited_ in place, since the mapped fields refer to its members. The
            // kind is reset on its own, as it lives outside the criteria until store, and
            // loadFromData then shows the cleared values.
            const SearchCriteria cleared;
            edited_ = cleared;
            kind_ = Kind::Any;
            loadFromData();
        });
    }

private:
    void fillDescriptorLists(MProblemSet& problemSet) {
        const auto manager = problemSet.getResourceManager();
        for (std::size_t index = 0; index < kDescriptors.size(); ++index) {
            kit::ComboBox& box = comboBox(named("CCBox", kDescriptorWidgets[index]));
            box.clear();
            box.addItem("None");
            // The names run parallel to the items of the box: position 0 is "None" with an empty
            // name, and the item at position 2 has its unique name at names_[2]. Whatever adds an
            // item must add a name too. Without a resource manager, "None" stays the only entry.
            names_[index] = {MString{}};
            if (!manager) continue;
            for (const auto& value : listResources(*manager, problemSet.getDescriptorName(kDescriptors[index]))) {
                box.addItem(value->getDescription());
                names_[index].push_back(value->getUniqueName());
            }
        }
    }

    void mapAll() {
        SearchCriteria& c = edited_;
        map("CSTEdTitle", c.testbankTitle);
        map("CSTEdAuthor", c.author);
        map("CSTEdEdition", c.edition);
        map("CSTEdISBN", c.isbn);
        for (std::size_t index = 0; index < kDescriptors.size(); ++index) {
            Criterion<MString>& descriptor = c.descriptors[index];
            map(named("CCBox", kDescriptorWidgets[index], "Compare"), descriptor.code);
            const auto& names = names_[index];
            mapNumber(
                named("CCBox", kDescriptorWidgets[index]),
                [&descriptor, &names] {
                    // The criterion holds a unique name while the box works with positions. A name
                    // that is no longer in the list shows as "None".
                    const auto found = std::ranges::find(names, descriptor.value);
                    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
                },
                [&descriptor, &names](int index) {
                    // An index outside the list, such as a negative one, gives the empty name,
                    // just as "None" does.
                    descriptor.value = index >= 0 && index < static_cast<int>(names.size())
                                           ? names[static_cast<std::size_t>(index)]
                                           : MString{};
                });
        }
        map("CCBoxChapterCompare", c.chapter.code);
        map("CSTEdChapter", c.chapter.value);
        map("CCBoxDifficultyCompare", c.difficulty.code);
        map("CSTEdDifficulty", c.difficulty.value);
        map("CCBoxTypeCompare", c.type.code);
        map("CCBoxType", c.type.value);
        for (std::size_t index = 0; index < kDateWidgets.size(); ++index) {
            DateCriterion& date = index == 0 ? c.created : index == 1 ? c.modified : c.lastUsed;
            map(named("CCBox", kDateWidgets[index], "Compare"), date.code);
            mapDate(named("CSTEd", kDateWidgets[index], "From"), date.from);
            mapDate(named("CSTEd", kDateWidgets[index], "To"), date.to);
        }
        map("CCBoxVariantsCompare", c.variantCount.code);
        map("CSTEdVariants", c.variantCount.value);
        // One list stands for two facts, whether the criterion is used and which value it asks
        // for: unused gives Any, true gives Algorithmic and false gives Static. store does the
        // reverse.
        kind_ = !c.algorithmic.isUsed() ? Kind::Any : c.algorithmic.value ? Kind::Algorithmic : Kind::Static;
        map("CCBoxKind", kind_);
        for (std::size_t index = 0; index < kKeywordKindCount; ++index) map(kKeywordWidgets[index], c.keywords[index]);
    }

    void mapDate(const std::string& name, DayNumber& day) {
        // The criterion keeps a day number and the field shows text, so the value is converted on
        // each way through.
        mapText(
            name, [&day] { return kit::Text{daysToDateText(day)}; },
            [&day](std::u16string text) { day = dateTextToDays(MString{std::move(text)}); });
    }

    /// Only the dates that a criterion uses must be dates; the second one only for a range.
    bool canClose() override {
        for (const char* date : kDateWidgets) {
            const kit::ComboBox& compare = comboBox(named("CCBox", date, "Compare"));
            const auto code = compare.itemId(compare.selectedIndex()).as<Compare>();
            for (const char* end : {"From", "To"}) {
                // With "Between" both fields are checked, with another comparison in use only
                // "From", and with Unused neither, so text left in a field that does not count
                // cannot keep the dialog open.
                if (code == Compare::Unused || (code != Compare::Between && std::string_view{end} == "To")) continue;
                if (const auto name = named("CSTEd", date, end); !isDateText(MString{field(name).text()}))
                    return refuse(name, "Please enter a date as month/day/year, such as 03/15/24.");
            }
        }
        return true;
    }

public:
    /// Writes what the dialog shows into the criteria, with the list of kinds taken apart.
    void store() {
        // Any becomes a default criterion, so that it does not narrow the search; the other two
        // compare for equality with true or false.
        edited_.algorithmic =
            kind_ == Kind::Any ? Criterion<bool>{} : Criterion<bool>{kind_ == Kind::Algorithmic, Compare::Equal};
        criteria_ = edited_;
    }

private:
    SearchCriteria& criteria_;
    SearchCriteria edited_;
    Kind kind_ = Kind::Any;
    std::array<std::vector<MString>, kDescriptors.size()> names_;
};

} // namespace

// The criteria change only when the dialog is confirmed, since store is the one place that writes
// them back.
bool askSearchCriteria(MProblemSet& problemSet, SearchCriteria& criteria) {
    DSearchDialog dialog{problemSet, criteria};
    if (!dialog.run()) return false;
    dialog.store();
    return true;
}

CSearch::CSearch(VDocumentWindow& window) : CSearch(window, window.getProblemSet()) {}

CSearch::CSearch(VDocumentWindow& window, MRefPtr<MProblemSet> problemSet)
    : CCommand("Search"), window_(window), problemSet_(std::move(problemSet)) {
    // Takes over the criteria of the filter now in force, if there is one, so that the dialog
    // opens with the last search filled in.
    if (problemSet_)
        if (const auto filter = getNodeFilter(problemSet_->getTopNode().get())) criteria_ = filter->getCriteria();
}

bool CSearch::prepare() {
    // Also checks that there is a problem set with a top node, before the dialog opens. doIt uses
    // problemSet_ without a check of its own and relies on this.
    return problemSet_ && problemSet_->getTopNode() && askSearchCriteria(*problemSet_, criteria_);
}

bool CSearch::doIt() {
    const auto& problemSet = problemSet_;
    // Fetched before the new filter is attached, as it is needed both to restore the display when
    // nothing matches and to remember it for a revert.
    const MRefPtr<CDbPersist> before = problemSet->getAttached();
    const auto filter = dbNew<ShownSearch>(*problemSet);
    filter->setCriteria(criteria_);
    problemSet->setAttached(filter);
    filter->search();
    if (filter->resultCount() == 0) {
        problemSet->setAttached(before);
        kit::inform("No question(s) match the specified search criteria.");
        return false;
    }
    // Done only after a search that found something. A search without results must not reach this,
    // or the one it failed to replace would lose its own step back.
    filter->replaced(before);
    window_.refresh();
    kit::inform(MString::concat(MString{filter->resultCount()}, " question(s) found in the search."));
    return true;
}

bool canRevertSearch(const MProblemSet& problemSet) {
    // Null when nothing is attached or when the attached object is another kind of filter; neither
    // can be reverted.
    const auto shown = problemSet.getAttached().as<ShownSearch>();
    return shown && shown->isRevertible();
}

CRevertSearch::CRevertSearch(VDocumentWindow& window, MRefPtr<MProblemSet> problemSet)
    : CCommand("Revert Search"), window_(window), problemSet_(std::move(problemSet)) {}

bool CRevertSearch::doIt() {
    // The check also ensures that the attached object is a ShownSearch, which the next line uses
    // without testing.
    if (!problemSet_ || !canRevertSearch(*problemSet_)) return false;
    const MRefPtr<CDbPersist> before = problemSet_->getAttached().as<ShownSearch>()->takeBefore();
    // The questions may have changed since that search was shown.
    if (const auto filter = before.as<MQuestionNodeFilter>()) filter->search();
    // A null before removes the filter and shows every question. An earlier search put back here
    // has already forgotten its predecessor, so a second revert in a row returns false.
    problemSet_->setAttached(before);
    window_.refresh();
    return true;
}

} // namespace quillet
