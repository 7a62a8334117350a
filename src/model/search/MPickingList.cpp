/*
 * Keeps the file path last seen for each testbank as string resources of a problem set, and uses
 * these to turn a question label back into the question itself. A label passes through
 * bookIdOfLabel to a recorded path, which locateTestbank checks or asks the user for, and then
 * through findNodeForLabel to a node in the opened testbank. The node's content is copied into a
 * results document of its own. MPickingNode runs this path on its first getContent and holds the
 * resulting document until releaseContent.
 */
#include "model/search/MPickingList.h"

#include "model/documents/MBookDocument.h"
#include "model/documents/MResultsDocument.h"
#include "model/outline/MLevelFOrmat.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "platform/kit/Choosers.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr const char16_t* kLocationCategory = u"book_location";

// The ID ends at the first carriage return, so an ID must not contain one; locations() splits the
// text there again.
MString locationText(const MString& bookID, const MString& path) {
    return bookID + u'\r' + path;
}

} // namespace

// One recorded location taken apart, with the resource it came from so that setBookLocation can
// rewrite it in place.
struct MPickingList::Location {
    MRefPtr<MStringResource> resource;
    MString bookID;
    MString path;
};

// Resources of the category that are no string resource, or whose text has no carriage return, are
// passed over.
std::vector<MPickingList::Location> MPickingList::locations() {
    std::vector<Location> found;
    for (const auto& resource : getResourceManager()->iterateByCategory(kLocationCategory)) {
        const MString text = resource->getDescription();
        const int end = text.find(u'\r');
        if (const auto string = resource.as<MStringResource>(); string && end >= 0)
            found.push_back({string, text.substring(0, end), text.substring(end + 1)});
    }
    return found;
}

// Cutting at the last blank keeps a title with blanks whole: "Intro Bio 3.2-14" gives "Intro Bio".
// Without a blank findLast is negative, and max turns that into an empty text.
MString MPickingList::bookIdOfLabel(const MString& label) {
    return label.endsWith("+") ? MString{} : label.substring(0, std::max(label.findLast(u' '), 0));
}

// Walks down from the top node, one level for each number. For "Bio7 3.2-14" the numbers are
// "3.2-14": the dot descends to child 3, the dash to child 2, and the rest, "14", is the last
// step. A child that is missing ends the walk with null.
MRefPtr<MNode> MPickingList::findNodeForLabel(const MBook& book, const MString& label) {
    const auto format = book.getLevelFormat(1);
    const MString numbers = label.substring(label.findLast(u' ') + 1);
    MRefPtr<MNode> node = book.getTopNode();
    int depth = 0;
    int start = 0;
    const auto descend = [&](int end) {
        const MString text = numbers.substring(start, end - start);
        node = node->getChild(format ? format->parseNumber(++depth, text) : text.toLong().value_or(0));
        start = end + 1;
    };

    for (int at = 0; node && at < numbers.length(); ++at) {
        if (numbers[at] == u'.' || numbers[at] == u'-') descend(at);
        // Everything after the first dash is one number, whatever separators it holds, so the loop
        // must stop here.
        if (node && numbers[at] == u'-') {
            descend(numbers.length());
            break;
        }
    }
    // Without a separator no descent took place and node is still the top node, which must not
    // pass for a question.
    return start > 0 ? node : nullptr;
}

MString MPickingList::getBookLocation(const MString& bookID) {
    for (const Location& location : locations())
        if (location.bookID.equals(bookID, Case::Ignore)) return location.path;
    return {};
}

// The title of the problem set serves as the book ID, so it has to match the part of a label
// before its last blank, apart from case.
void MPickingList::recordBookLocation(const MDocument& testbank) {
    const MString bookID = testbank.getProblemSet()->getTitle();
    if (getBookLocation(bookID).isEmpty())
        getResourceManager()
            ->newStringResource(kLocationCategory)
            ->setString(locationText(bookID, testbank.getUserPath()));
}

void MPickingList::setBookLocation(const MString& bookID, const MString& path) {
    for (const Location& location : locations())
        if (location.bookID.equals(bookID, Case::Ignore))
            return location.resource->setString(locationText(bookID, path));
}

void MPickingList::replaceLocationPrefix(const MString& oldPath, const MString& newPath) {
    for (const Location& location : locations())
        if (location.path.startsWith(oldPath))
            return setBookLocation(location.bookID, newPath + location.path.substring(oldPath.length()));
}

// The comparison is by prefix, so a skipped path also covers longer paths that begin with it.
bool MPickingList::isSkippedPath(const MString& path) const {
    return std::ranges::any_of(skippedPaths_, [&](const MString& skipped) { return path.startsWith(skipped); });
}

// Only the file name is compared, without regard to case; the folder may be any. A wrong choice
// brings an alert and the chooser again, and Cancel ends the loop.
MString MPickingList::askForTestbankFile(const MString& fileName) {
    const kit::FileRequest request{.prompt = formatText("Where is \"%s\"?", fileName),
                                   .name = fileName.toUtf8(),
                                   .filters = {{"Quillet Testbank File (*.BOK)", "*.bok"}}};
    while (const auto chosen = kit::chooseFileToOpen(request)) {
        const MString path = MString::fromUtf8(*chosen);
        if (getFileName(path).equals(fileName, Case::Ignore)) return path;
        report_error_alert("You have not selected \"%s\".", fileName);
    }
    return {};
}

/// The path of the label's testbank, asking for it when it has moved; empty when it is not to be had.
MString MPickingList::locateTestbank(const MString& label) {
    const MString known = getBookLocationForLabel(label);
    if (known.isEmpty()) report_error_alert("Unable to locate source testbank for \"%s\".", label);
    // Existence is tested before the skipped paths, so a file that has come back is used even if
    // the user declined to look for it earlier.
    if (known.isEmpty() || fileExists(known)) return known;
    if (isSkippedPath(known)) return {};

    // Either outcome is remembered: Cancel puts the old path among the skipped ones, and a chosen
    // file replaces the recorded location for later labels of the same book.
    const MString chosen = askForTestbankFile(getFileName(known));
    if (chosen.isEmpty())
        addSkippedPath(known);
    else
        setBookLocation(bookIdOfLabel(label), chosen);
    return chosen;
}

// Each step yields null when the one before it failed, so a missing path, a testbank that does not
// open, a set that is no MBook and an unknown number all end in the same null result.
MRefPtr<MResultsDocument> MPickingList::findSourceQuestion(const MString& label) {
    const MString path = locateTestbank(label);
    const auto testbank = path.isEmpty() ? nullptr : openTestbankForReading(path);
    const auto book = testbank ? testbank->getProblemSet().as<MBook>() : nullptr;
    const auto node = book ? findNodeForLabel(*book, label) : nullptr;
    if (!node) return nullptr;

    const auto results = makeRef<MResultsDocument>();
    results->newRootNode()->copyContentFrom(*node);
    return results;
}

MString MPickingList::getName() const {
    const auto document = getDocument();
    return document ? document->getFileName() : MString{};
}

MString MPickingList::getTitle() const {
    return getFileBaseName(getName());
}

MRefPtr<MNode> MPickingList::newOutlineNode(const MNode*) {
    return adopt(dbNew<MPickingNode>());
}

bool MForeignQuestionNode::hasUnloadedText() const {
    const auto question = getQuestion();
    return question && question->hasUnloadedText();
}

void MForeignQuestionNode::closeTextDocuments() {
    if (const auto question = getQuestion()) question->closeTextDocuments();
}

// The cast is unchecked: other must be a MForeignQuestionNode.
void MForeignQuestionNode::copyFrom(const CDbPersist& other) {
    MNode::copyFrom(other);
    label_ = static_cast<const MForeignQuestionNode&>(other).label_;
}

void MForeignQuestionNode::listFields(RecordFields& record) {
    MNode::listFields(record);
    record(label_);
}

namespace {

/// A question that the teacher changed keeps its place in its testbank; only the mark at the end of its label tells
/// it apart, so the place is looked up without the mark.
MString sourceLabelOf(const MString& label) {
    return label.endsWith("+") ? label.substring(0, label.length() - 1) : label;
}

} // namespace

// Defined here because the header only forward-declares MResultsDocument, which source_ refers to.
MPickingNode::MPickingNode() = default;
MPickingNode::~MPickingNode() = default;

MRefPtr<CDbPersist> MPickingNode::getContent() const {
    // Asked once: the list and the preview ask again at every redraw, which would repeat the alert without end.
    if (const auto list = source_ || unavailable_ ? nullptr : getProblemSet().as<MPickingList>()) {
        // The mark has to go first, since bookIdOfLabel gives an empty ID for a label that ends
        // with "+". "Bio7 3.2-14+" is looked up as "Bio7 3.2-14".
        source_ = list->findSourceQuestion(sourceLabelOf(getIDLabel()));
        unavailable_ = !source_;
    }
    return source_ ? source_->getRootNode()->getContent() : nullptr;
}

// unavailable_ stays as it is: a question that was found is fetched anew at the next getContent,
// while one that was not to be had stays null without another alert.
void MPickingNode::releaseContent() {
    source_.reset();
}

// Neither source_ nor unavailable_ is taken over here, so a new copy makes its own attempt to
// fetch the question.
void MPickingNode::copyFrom(const CDbPersist& other) {
    MForeignQuestionNode::copyFrom(other);
    name_ = static_cast<const MPickingNode&>(other).name_;
}

void MPickingNode::listFields(RecordFields& record) {
    MForeignQuestionNode::listFields(record);
    record(name_);
}

} // namespace quillet
