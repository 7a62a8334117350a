#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

/// Readers of learning-system packages, each written from what its format publicly says, not from our writers: they
/// take in an export as the learning system would, item by item, with the answers that score.
namespace quillet::test {

/// What a question shows in place of itself when the target cannot carry it.
inline constexpr const char* kPlaceholderMark = "ALERT....THIS QUESTION COULD NOT BE FORMATTED";

/// One item as a learning system takes it in.
struct ReadItem {
    std::string question;             ///< What it shows.
    std::vector<std::string> choices; ///< What each choice shows.
    std::vector<std::string> key;     ///< The choices that score, or the text that a typed answer must be.
    std::map<std::string, std::string> pairs;
    bool essay = false;
    bool missing = false; ///< The format's own stand-in for a question it cannot carry.
    /// Where the reader looks for each picture that the item shows: a path of the package, or one outside it.
    std::vector<std::string> pictures = {};
    bool placeholder() const { return missing || question.find(kPlaceholderMark) != std::string::npos; }
};

/// The bytes read as Windows-1252, in UTF-8.
std::string fromWindows1252(const std::string& bytes);
/// What a text becomes in a file of Windows-1252, in UTF-8: a character that the code page lacks is "?".
std::string heldByWindows1252(const std::string& utf8);

/// What a reader that takes "*" in a typed key as any run of characters shows for it; "\*" is a "*" itself.
inline constexpr const char* kAnyText = "<any text>";
/// The pattern of a typed key as such a reader takes it: "x\*y" is "x*y", but "x*y" is "x<any text>y".
std::string acceptedByWildcards(const std::string& pattern);

/// The contents of the archive's first file whose name ends so; a failure of the test when there is none.
std::string entryEndingIn(const std::string& archive, std::string_view tail);

/// The Blackboard 5 pool: one element per question, named for its type, with its answers (and a matching item's
/// choices) and a GRADABLE part that names the answers that score. A typed key is the answer's text as it stands.
std::vector<ReadItem> readBlackboard5(const std::string& xml);

/// Blackboard 6 and later: QTI items whose type is in the item's metadata. A matching item gives each premise a
/// response_lid, whose one flow_label holds a label for every choice of the right column; its conditions pair a
/// premise with a choice. The key of any other item is the set of labels (or the typed text) that score.
std::vector<ReadItem> readBlackboard6(const std::string& xml);

/// WebCT 3.x / 4.x question text, its lines read as Windows-1252: a block of colon keywords per question. A choice's
/// weight follows its number (":ANSWER2:33.333:H") and the weights of a question sum to 100; each of a short
/// answer's keys stands between ":ANSWER1:" and its grading fields, a "*" in it any text; a matching question lists
/// ":L" and ":R" pairs; the question text, each choice's text and each side of a pair follow their keyword lines, as
/// HTML. One question that breaks
/// these rules drops the whole file, which fails the test.
std::vector<ReadItem> readWebct(const std::string& bytes);

/// IMS QTI as WebCT Vista reads it, in the order of the package manifest, whose question manifests name the files of
/// the items: one item per file, its type in its metadata. The pictures of an item are its "matimage" elements' "uri"s
/// and the image elements of its HTML texts, each resolved as a URL from the item's file. Choices are response labels
/// and the conditions that add to the score name them; a typed answer's condition holds the text itself; a matching
/// item names its premises and choices in two flows and pairs them in its conditions.
std::vector<ReadItem> readQti(const std::string& archive);

/// A page of HTML items: an ordered list whose items hold a question, the list of its choices lettered from "A" by
/// their ordinal (an item's value attribute sets it) and a line "Answer: ..." that gives the right letters, "true" or
/// "false", or the answer itself. The members of a matching group share a lettered list of choices before them, and
/// each gives its own match as its answer. An essay cannot be told from a short answer.
std::vector<ReadItem> readHtmlItems(const std::string& html);

/// One version of a Tressal test: a question element per question in the version's order, its type an attribute, its
/// HTML text, its answers with a label each, and a key of the right labels ("A,C"), or "true" or "false". A question
/// that the format cannot carry is a subjective one that says so.
std::vector<ReadItem> readTressalVersion(const std::string& xml);

/// The problems of DVML or VRS markup documents, in document order: a problem element each, its type an attribute,
/// its text, choices with a status each ("correct" scores), the answers that a typed response may match, or a
/// matching problem whose pairs give each premise its match (an item each). Texts are HTML in character data (DVML)
/// or XHTML elements (VRS markup). With `order`, the identifiers of questions and pairs that a DVML list names, the
/// items come in that order.
std::vector<ReadItem> readVrsProblems(const std::vector<std::string>& documents,
                                      const std::vector<std::string>& order = {});

/// The identifiers of the questions that a DVML list names, in its order; none for a document that is no list.
std::vector<std::string> dvmlListOrder(const std::string& list);

} // namespace quillet::test
