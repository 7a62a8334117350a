#pragma once

#include "model/outline/MNode.h"
#include "util/MString.h"

#include <optional>
#include <vector>

/// A search across testbank files, apart from its window: which files it covers, the question where a moved one is,
/// the two passes over the testbanks and the grouping of what they found. The window supplies the criteria record
/// with its lists of files and folders, and the picking list that receives the results.
namespace quillet {

class MPickingList;
class MSearchOptions;

/// The listed files in list order, then for each listed folder the "*.BOK" files in it (ignoring case) in the natural
/// order of their names, and with the sub-folder flag those of its sub-folders after them. Links are not followed.
[[nodiscard]] std::vector<MString> testbankPathsOf(const MSearchOptions& criteria);

/// True when any word query is given, so that testbanks need a current keyword index.
[[nodiscard]] bool hasTextCriteria(const MSearchOptions& criteria);

/// Asks where each listed file and then each listed folder is that no longer exists, starting the chooser at
/// `start`, and moves the entry and the picking list's location record to the chosen place. A cancelled chooser puts
/// the path on the list's skip list, and so does every later missing entry of this check without asking.
void checkLocations(MSearchOptions& criteria, MPickingList& list, const MString& start = {});

/// The result nodes of a run, stored in the picking list's document but not yet in its outline.
using SearchResults = std::vector<MRefPtr<MNode>>;

/// Runs the location check, registers each testbank's location and collects up to the criteria's limit (no
/// practical limit when `unlimited`) of matching questions. A word query first asks once whether the testbanks that
/// lack a current index may be indexed; nothing when the user declines. Testbanks are opened read-only, except that a
/// writable testbank of the current version is opened for writing so that its index is stored; an older one is
/// never converted.
[[nodiscard]] std::optional<SearchResults> runTestbankSearch(MSearchOptions& criteria, MPickingList& list,
                                                             bool unlimited = false);

/// Replaces the picking list's outline by the results, sorted in the natural order of their labels and grouped in
/// runs of the same section.
void showSearchResults(MPickingList& list, const SearchResults& results);

/// Every question of the searched testbanks created at the same moment as the one labelled `id`, its copies in
/// other testbanks and sections included; nothing, after a message, when that question cannot be found.
[[nodiscard]] std::optional<SearchResults> findRelatedQuestions(const MSearchOptions& criteria, MPickingList& list,
                                                                const MString& id);

} // namespace quillet
