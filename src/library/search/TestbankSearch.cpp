#include "library/search/TestbankSearch.h"

#include "model/documents/MBookDocument.h"
#include "model/documents/MResultsDocument.h"
#include "model/question/MQuestion.h"
#include "model/search/MKeywordIndex.h"
#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "model/sets/MBook.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Choosers.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <ranges>

namespace quillet {
namespace {

constexpr std::int32_t kUnlimited = 65535;
constexpr char16_t kNoSection[] = u"Bad Origin Reference";

bool isTestbankName(const std::string& name) {
    return getExtension(MString::fromUtf8(name)).equals("bok", Case::Ignore);
}

/// A folder's testbanks in natural order, then, when asked, those of each sub-folder in the same order.
void collectTestbanks(const std::string& folder, bool subFolders, std::vector<MString>& paths) {
    std::vector<os::FolderEntry> entries;
    if (!succeeds([&] { entries = os::listFolder(folder); })) return;
    std::ranges::sort(entries, [](const os::FolderEntry& a, const os::FolderEntry& b) {
        return compareNaturally(MString::fromUtf8(a.name), MString::fromUtf8(b.name)) < 0;
    });
    for (const os::FolderEntry& entry : entries)
        if (!entry.isLink && !entry.isFolder && isTestbankName(entry.name))
            paths.push_back(MString::fromUtf8(os::joinPath(folder, entry.name)));
    if (!subFolders) return;
    for (const os::FolderEntry& entry : entries)
        if (!entry.isLink && entry.isFolder) collectTestbanks(os::joinPath(folder, entry.name), true, paths);
}

/// A testbank that the search may read. Only a writable testbank of the current version is opened for writing,
/// so that the index built for it is kept; any other is indexed in memory and left as it is. So is one that a window
/// edits through a working copy, whose save would otherwise find its file changed behind its back.
MRefPtr<MBookDocument> openForSearch(const MString& path) {
    const bool storesIndex = canWriteFile(path) && !findTestbankOpenForEditing(path) &&
                             makeRef<MBookDocument>(path)->checkFormatVersion() == VersionStatus::Current;
    return openTestbankForReading(path, storesIndex);
}

/// Asks for a moved file or folder until one of that name is chosen; empty after Cancel.
MString askWhereIs(const MString& path, bool folder, const MString& start) {
    const MString wanted = folder ? getLastComponentName(path) : getFileName(path);
    if (!folder) return MPickingList::askForTestbankFile(wanted);
    const MString prompt = MString::concat(u"Where is \"", wanted, u"\"?");
    while (const auto chosen = kit::chooseFolder(prompt.toUtf8(), start.toUtf8())) {
        const MString answer = MString::fromUtf8(*chosen);
        if (getLastComponentName(answer).equals(wanted, Case::Ignore)) return answer;
        report_error_alert("You have not selected \"%s\".", wanted);
    }
    return {};
}

/// The text before a label's last "-", which all results of one section share.
MString groupPrefixOf(const MString& label) {
    const int dash = label.findLast(u'-');
    return dash < 0 ? MString{kNoSection} : label.substring(0, dash);
}

/// The testbanks of one run, each opened once and held until the run ends, so that an index built in memory serves
/// the second pass.
class SearchRun {
public:
    SearchRun(const MSearchOptions& criteria, MPickingList& list) : criteria_(criteria), list_(list) {
        for (const MString& path : testbankPathsOf(criteria))
            if (const auto testbank = openForSearch(path)) testbanks_.push_back(testbank);
    }

    /// False when the user declined to index.
    bool registerTestbanks(bool mayIndex) {
        bool askedToIndex = false;
        for (const auto& testbank : testbanks_) {
            const bool needsIndex = mayIndex && !testbank->getKeywordIndex();
            if (needsIndex && !std::exchange(askedToIndex, true) &&
                !kit::askOkCancel("One or more testbanks requires indexing. Continue?")) {
                list_.recordBookLocation(*testbank);
                return false;
            }
            if (needsIndex) testbank->buildKeywordIndex();
            list_.recordBookLocation(*testbank);
        }
        return true;
    }

    SearchResults collect(std::int32_t limit) {
        SearchResults results;
        auto filter = dbNew<MSearchOptions>();
        filter->assign(criteria_);
        for (const auto& testbank : testbanks_) {
            if (static_cast<std::int32_t>(results.size()) >= limit) break;
            const auto book = testbank->findBook();
            if (!book) continue;
            filter->searchIn(*book);
            for (int position = 1; position <= filter->resultCount(); ++position) {
                const auto found = filter->getResultNode(position);
                if (!found) continue;
                results.push_back(resultNodeFor(*found));
                if (static_cast<std::int32_t>(results.size()) >= limit) {
                    report_error_alert("More than %d matches were found.", limit);
                    return results;
                }
            }
        }
        return results;
    }

private:
    MRefPtr<MNode> resultNodeFor(const MNode& found) {
        const auto node = list_.newOutlineNode();
        node->setIDLabel(found.getLabel());
        // A picked question is fetched again from its testbank by this label, so the search file keeps no copy.
        if (const auto section = found.getParent()) node->setName(section->getName());
        return node;
    }

    const MSearchOptions& criteria_;
    MPickingList& list_;
    std::vector<MRefPtr<MBookDocument>> testbanks_;
};

void deleteResults(MPickingList& list, const SearchResults& results) {
    const auto document = list.getDocument();
    for (const auto& node : results) document->deleteNodeTree(*node);
}

} // namespace

std::vector<MString> testbankPathsOf(const MSearchOptions& criteria) {
    std::vector<MString> paths = criteria.getFileList();
    for (const MString& folder : criteria.getFolderList())
        collectTestbanks(toSystemPath(folder), criteria.includesSubFolders(), paths);
    return paths;
}

bool hasTextCriteria(const MSearchOptions& criteria) {
    const SearchCriteria values = criteria.getCriteria();
    return std::ranges::any_of(values.keywords, [](const MString& words) { return !words.isEmpty(); });
}

void checkLocations(MSearchOptions& criteria, MPickingList& list, const MString& start) {
    bool cancelled = false;
    const auto check = [&](std::vector<MString> paths, bool folders) {
        for (MString& path : paths) {
            const bool present = folders ? os::isFolder(toSystemPath(path)) : fileExists(path);
            if (present || list.isSkippedPath(path)) continue;
            const MString chosen = cancelled ? MString{} : askWhereIs(path, folders, start);
            if (chosen.isEmpty()) {
                list.addSkippedPath(path);
                cancelled = true;
                continue;
            }
            list.replaceLocationPrefix(path, chosen);
            path = chosen;
        }
        return paths;
    };
    const auto files = check(criteria.getFileList(), false);
    if (files != criteria.getFileList()) criteria.setFileList(files);
    if (cancelled) return;
    const auto folders = check(criteria.getFolderList(), true);
    if (folders != criteria.getFolderList()) criteria.setFolderList(folders);
}

std::optional<SearchResults> runTestbankSearch(MSearchOptions& criteria, MPickingList& list, bool unlimited) {
    checkLocations(criteria, list);
    SearchRun run{criteria, list};
    if (!run.registerTestbanks(hasTextCriteria(criteria))) return std::nullopt;
    return run.collect(unlimited ? kUnlimited : criteria.getResultLimit());
}

void showSearchResults(MPickingList& list, const SearchResults& results) {
    const auto top = list.getTopNode();
    const auto document = list.getDocument();
    while (top->getChildCount() > 0) document->deleteNodeTree(*top->getChild(1));
    for (const auto& node : results) top->appendChild(*node);
    list.applyOrdering();

    MRefPtr<MNode> group;
    MString groupPrefix;
    for (int position = top->getChildCount(); position >= 1; --position) {
        const auto child = top->removeChildAt(position);
        const MString prefix = groupPrefixOf(child->getIDLabel());
        if (!group || prefix != groupPrefix) {
            group = list.newSectionNode();
            group->setName(child->getName().isEmpty() ? prefix : child->getName());
            top->insertChild(*group, position);
            groupPrefix = prefix;
        }
        group->insertChild(*child, 1);
    }
    list.touchModificationDate();
}

std::optional<SearchResults> findRelatedQuestions(const MSearchOptions& criteria, MPickingList& list,
                                                  const MString& id) {
    auto related = dbNew<MSearchOptions>();
    related->assign(criteria);
    checkLocations(*related, list);
    SearchRun{*related, list}.registerTestbanks(false);

    const auto source = list.findSourceQuestion(id);
    if (!source) {
        report_error_alert("Unable to locate original question.");
        return std::nullopt;
    }
    const auto question = source->getRootNode()->getQuestion();
    if (!question) return std::nullopt;

    const MString created = question->getCreationDate();
    related->MQuestionNodeFilter::reset();
    SearchCriteria values = related->getCriteria();
    values.created = {.from = dateTextToDays(created), .to = dateTextToDays(created), .code = Compare::Equal};
    related->setCriteria(values);

    SearchRun run{*related, list};
    SearchResults kept, unrelated;
    for (const auto& node : run.collect(kUnlimited)) {
        const auto copy = node->getQuestion();
        (copy && copy->getCreationDate() == created ? kept : unrelated).push_back(node);
    }
    deleteResults(list, unrelated);
    return kept;
}

} // namespace quillet
