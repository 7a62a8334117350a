/*
 * Fills a chosen descriptor of the selected questions with the name of the section that holds
 * them. The command works in two steps: prepare runs a dialog and stores its answers in the
 * command, then doIt passes them with the window's selection to insertDescriptors. Questions do
 * not store the text itself but the unique name of a string resource, which
 * findOrAddDescriptorValue looks up or creates in the book.
 */
#include "tools/descriptors/CInsertDescriptor.h"

#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/outline/MLevelFOrmat.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "widgets/DModalDialog.h"
#include "widgets/PlainLabel.h"
#include "windows/book/VBookWin.h"

namespace quillet {
namespace {

// Ties a radio button to the dialog's answer and to the model's descriptor; the dialog and
// descriptorOf both read this table, so a new choice needs one row here.
struct DescriptorChoice {
    const char* radio;
    InsertedDescriptor kind;
    Descriptor descriptor;
};

constexpr DescriptorChoice kChoices[] = {
    {"CRButTopic", InsertedDescriptor::Topic, Descriptor::Topic},
    {"CRButSkill", InsertedDescriptor::Skill, Descriptor::Skill},
    {"CRButObjective", InsertedDescriptor::Objective, Descriptor::Objective},
};

Descriptor descriptorOf(InsertedDescriptor kind) {
    for (const DescriptorChoice& choice : kChoices)
        if (choice.kind == kind) return choice.descriptor;
    return Descriptor::Topic;
}

// The radio buttons take the book's own descriptor labels; without a book they keep the texts they
// already have.
class DInsDesc final : public DModalDialog {
public:
    explicit DInsDesc(const MBook* book) : DModalDialog("DInsDesc") {
        if (!book) return;
        for (const DescriptorChoice& choice : kChoices)
            radio(choice.radio).setText(plainLabel(book->getDescriptorLabel(choice.descriptor)));
    }

    InsertedDescriptor kind() const {
        for (const DescriptorChoice& choice : kChoices)
            if (radio(choice.radio).isChecked()) return choice.kind;
        // Reached when no radio button is checked.
        return InsertedDescriptor::Objective;
    }
    bool withNumber() const { return checkBox("CCButInclude").isChecked(); }
};

/// The section's number as the outline shows it, "1.2" for section 2 of chapter 1: numbered as its question 0
/// would be, "1.2-0", which then loses its question's part.
MString sectionNumber(const MBook& book, const MNode& section) {
    const MString questionZero = section.getIDLabel() + "-0";
    // Without a level format the number is whatever follows the last space: a label of "Section
    // 1-2" becomes "Section 1-2-0", then "1-2-0", and the cut at the last hyphen leaves "1-2".
    const auto format = book.getLevelFormat(1);
    MString number = format ? format->formatOutlineNumber({}, questionZero)
                            : questionZero.substring(questionZero.findLast(u' ') + 1);
    number = number.substring(0, number.findLast(u'-'));
    number.replace("-0", {});
    number.replace(" ", {});
    return number;
}

/// "(1.2) Cells" for the section Cells numbered 1.2.
MString valueFor(const MBook& book, const MNode& section, bool withNumber) {
    if (!withNumber) return section.getName();
    return MString::concat("(", sectionNumber(book, section), ") ", section.getName());
}

} // namespace

// Scans the category on each call and compares the whole text. The result is the resource's unique
// name, the key that setDescriptor takes, and not the text.
MString findOrAddDescriptorValue(MBook& book, const MString& text, Descriptor descriptor) {
    const auto resources = book.getResourceManager();
    const MString category = book.getDescriptorName(descriptor);
    for (const auto& resource : resources->iterateByCategory(category))
        if (const auto value = resource.as<MStringResource>(); value && value->getString() == text)
            return value->getUniqueName();
    const auto value = resources->newStringResource(category);
    value->setString(text);
    return value->getUniqueName();
}

void insertDescriptors(MBook& book, const NodeList& nodes, InsertedDescriptor kind, bool withNumber) {
    NodeList questions;
    // The questions are gathered before the first change, which also gives the busy window its
    // step count.
    for (const auto& node : nodes) node->collectContentNodes(questions);
    const Descriptor descriptor = descriptorOf(kind);

    VBusyWin busy{"Inserting Descriptors..."};
    busy.setStepCount(questions.count());
    ChangeBatch changes;
    MRefPtr<MNode> parent;
    MString key;
    for (const auto& node : questions) {
        // Neighbouring questions of one section reuse the key, so the resource scan runs once per
        // run of siblings. Coming back to a section later finds the value made earlier.
        if (const auto holder = node->getParent(); holder && holder != parent) {
            parent = holder;
            key = findOrAddDescriptorValue(book, valueFor(book, *parent, withNumber), descriptor);
        }
        if (const auto question = node->getQuestion(); question && !key.isEmpty())
            question->setDescriptor(descriptor, key);
        changes.addModified(node->getContentObservable());
        busy.step();
    }
    // The document is saved first, and the collected modifications are committed after it.
    book.getDocument()->saveChanges();
    changes.commit();
}

// A cancelled dialog returns false and leaves the stored choices unchanged.
bool CInsertDescriptor::prepare() {
    DInsDesc dialog{window_.getBook().get()};
    if (!dialog.run()) return false;
    kind_ = dialog.kind();
    withNumber_ = dialog.withNumber();
    return true;
}

bool CInsertDescriptor::doIt() {
    const NodeList selection = window_.getSelectedNodes();
    if (selection.isEmpty()) return false;
    // Dereferences the book unchecked, relying on the command's condition below that the window
    // has one.
    insertDescriptors(*window_.getBook(), selection, kind_, withNumber_);
    window_.markModified();
    return true;
}

// The command needs a book, an editable window and a selection.
void registerInsertDescriptorCommand() {
    CommandTable::add<VBookWin>(
        Cmd::InsertDescriptor, [](VBookWin& window) { window.run<CInsertDescriptor>(window); },
        [](VBookWin& window) {
            return window.getBook() && window.isEditable() && !window.getSelectedNodes().isEmpty();
        });
}

} // namespace quillet
