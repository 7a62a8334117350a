/*
 * Lists the titles of the topics that an editor window holds and passes insertions, title changes
 * and deletions on to it. It keeps no topics of its own: after each change the rows are rebuilt
 * from the editor's vector, and current_ carries the selection across by unique name. Rows count
 * from 1, so row 2 is entry 1.
 */
#include "editor/study/VChapTopicListWin.h"

#include "editor/study/TopicDialog.h"
#include "editor/study/VChapTopicEdWin.h"
#include "model/outline/MNode.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/ListBox.h"
#include "util/RomanNumeral.h"

namespace quillet {
namespace {

constexpr std::string_view kList = "CLBoxTopic";

} // namespace

VChapTopicListWin::VChapTopicListWin(VChapTopicEdWin& editor)
    : VWindow("VChapTopicListWin", "VChTopLs"), editor_(&editor) {
    button("CPButInsertBefore").onClick([this] { insertBefore(); });
    button("CPButInsertAfter").onClick([this] { insertAfter(); });
    button("CPButAdd").onClick([this] { add(); });
    button("CPButEdit").onClick([this] { editTitle(); });
    button("CPButDelete").onClick([this] { deleteCurrent(); });
    button("CPButPrint").onClick([this] { kit::printWidget(listBox(kList), "Study Guide Topics"); });
    button("CPButOK").onClick([this] { close(); });
    listBox(kList).onDoubleClick([this] { editTitle(); });
    listBox(kList).onSelect([this] {
        const int row = currentRow();
        const auto& topics = editor_->getTopics();
        if (row > 0 && row <= static_cast<int>(topics.size()))
            current_ = topics[static_cast<std::size_t>(row - 1)]->getUniqueName();
    });
    fillList();
}

VChapTopicListWin::~VChapTopicListWin() = default;

void VChapTopicListWin::onClosed() {
    // editor_ is cleared before the call, and the editor then forgets this window.
    if (editor_) std::exchange(editor_, nullptr)->topicListClosed();
    VWindow::onClosed();
}

// Gives 0 when no row is selected.
int VChapTopicListWin::currentRow() const {
    return std::max(listBox(kList).selectedRow(), 0);
}

void VChapTopicListWin::fillList() {
    kit::ListBox& list = listBox(kList);
    list.clear();
    const auto& topics = editor_->getTopics();
    int chosen = 0;
    for (std::size_t index = 0; index < topics.size(); ++index) {
        const int row = list.addRow({romanNumeral(static_cast<int>(index) + 1), topics[index]->getDescription()});
        if (topics[index]->getUniqueName() == current_) chosen = row;
    }
    // The topic remembered is gone or none was, so the first row is taken.
    if (chosen == 0 && !topics.empty()) {
        chosen = 1;
        current_ = topics.front()->getUniqueName();
    }
    list.deselectAll();
    if (chosen > 0) list.selectRow(chosen);
    enableWidgets({"CPButDelete", "CPButEdit", "CPButInsertBefore", "CPButInsertAfter"}, !topics.empty());
}

// With three topics and row 2 selected, Before gives position 2 and After gives 3. After on the
// last row, or no selection, leaves 0, which insertTopic takes as the end. The dialog has made the
// topic by then, but the editor's vector does not hold it yet, so count is still the old number.
void VChapTopicListWin::addTopic(Place place) {
    VCtLsWin dialog{editor_->getTestbank()->getResourceManager(), {}, editor_->getChapter()->getID()};
    if (!dialog.run() || dialog.getTopic().isEmpty()) return;
    const int row = currentRow();
    const int count = static_cast<int>(editor_->getTopics().size());
    int position = 0;
    if (place == Place::Before && row > 0) position = row;
    if (place == Place::After && row > 0 && row < count) position = row + 1;
    current_ = dialog.getTopic();
    editor_->insertTopic(current_, position);
    fillList();
}

void VChapTopicListWin::editTitle() {
    const int row = currentRow();
    const auto& topics = editor_->getTopics();
    if (row < 1 || row > static_cast<int>(topics.size())) return;
    const auto topic = topics[static_cast<std::size_t>(row - 1)];
    VCtLsWin dialog{editor_->getTestbank()->getResourceManager(), topic->getUniqueName(),
                    editor_->getChapter()->getID()};
    if (!dialog.run()) return;
    // The dialog changed the title in the topic itself; the editor's box must be refilled to show
    // it, and the editor marked so that its Save is due.
    editor_->fillTopicBox();
    editor_->markModified();
    fillList();
}

void VChapTopicListWin::deleteCurrent() {
    const int row = currentRow();
    const auto& topics = editor_->getTopics();
    if (row < 1 || row > static_cast<int>(topics.size())) return;
    // A copy, since the topic it comes from is about to be removed.
    const MString name = topics[static_cast<std::size_t>(row - 1)]->getUniqueName();
    // With no name remembered, fillList selects the first row, the same topic that the editor
    // shows after a deletion.
    current_.clear();
    editor_->deleteTopic(name);
    fillList();
}

} // namespace quillet
