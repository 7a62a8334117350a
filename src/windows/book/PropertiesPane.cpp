/*
 * Shows the properties of the questions concerned and writes back what is chosen or typed.
 * refreshProperties works out concerned_, reads record_ from it and fills the widgets; the
 * handlers pass a new value with concerned_ to the window's commands and then refresh. A typed
 * value belongs to the nodes that were concerned while it was typed, so open entries are ended
 * before concerned_ changes. boxes_ is filled once, in a fixed order that the other methods index
 * by.
 */
#include "windows/book/PropertiesPane.h"

#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/MouseState.h"
#include "platform/kit/Panel.h"
#include "shell/VDocumentWindow.h"
#include "widgets/TypingFilters.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/lists/MarkupCells.h"
#include "windows/lists/VDescWin.h"
#include "windows/lists/VInstWin.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

constexpr int kMostWorkspace = 15;

void setProperty(VDocumentWindow& window, const NodeList& nodes, QuestionProperty property, const MString& text) {
    documentWindowCommands().setProperty(window, nodes, property, text);
}

void setProperty(VDocumentWindow& window, const NodeList& nodes, QuestionType type) {
    documentWindowCommands().setType(window, nodes, type);
}

/// The suffixes of each descriptor's label, box and button.
constexpr const char* kDescriptorWidgets[] = {"Topic", "Skill", "Obj", "User1", "User2"};
// Read with the same index as kDescriptorWidgets and kDescriptors, so all three must keep one
// order.
constexpr QuestionProperty kDescriptorProperties[] = {QuestionProperty::Topic, QuestionProperty::Skill,
                                                      QuestionProperty::Objective, QuestionProperty::User1,
                                                      QuestionProperty::User2};

// The prefix CCBox with index 2 gives CCBoxObj.
std::string descriptorWidget(const char* prefix, std::size_t index) {
    return std::string{prefix} + kDescriptorWidgets[index];
}

/// Takes digits only, and no number above `most`. The field may be empty.
void limitField(kit::TextField& field, int most) {
    field.instead(kit::Msg::KeyTyped, [&field, most](kit::Message& key) {
        const std::u16string before = field.text();
        // The key is let through first and undone if the number is too high. With a limit of 15
        // the filter gets a length of 2, so typing 6 after 1 makes 16 and the field goes back to
        // 1. Text that is no number counts as one above the limit and is undone too.
        numericTypingFilter(field, MString{most}.length(), key);
        if (field.empty() || field.number().value_or(most + 1) <= most) return;
        kit::beep();
        field.setText(before);
    });
}

// Compares position by position, so the same nodes in another order count as different.
bool sameNodes(const NodeList& some, const NodeList& others) {
    if (some.count() != others.count()) return false;
    for (int index = 0; index < some.count(); ++index)
        if (some.items()[index] != others.items()[index]) return false;
    return true;
}

} // namespace

PropertiesPane::PropertiesPane(VDocumentWindow& window) : window_(window) {
    // Has to be the first box added: fillPropertyLists and showRecord take box 0 for the
    // instruction and box index + 1 for a descriptor.
    addValueBox("CCBoxInst", QuestionProperty::Instruction);
    window_.button("CIButInst").onClick([this] {
        // record_ is read at the click and not when the handler is connected, so the command
        // starts from the value then on record.
        runCommand<CEditInstruction>(window_, record_.instruction.value_or(""));
    });
    for (std::size_t index = 0; index < kDescriptors.size(); ++index) {
        addValueBox(descriptorWidget("CCBox", index), kDescriptorProperties[index]);
        window_.button(descriptorWidget("CIBut", index)).onClick([this, index] {
            runCommand<CEditDescriptor>(window_, record_.descriptors[index].value_or(""), kDescriptors[index]);
        });
    }

    kit::ComboBox& types = window_.comboBox("CCBoxQType");
    types.onChange([this, &types] { apply(types.selectedId()->as<QuestionType>()); });
    connectField("CSTEdDiff", QuestionProperty::Difficulty);
    connectField("CSTEdWorkspace", QuestionProperty::Workspace);
    connectField("CSTEdPgRef", QuestionProperty::PageReference);
    limitField(window_.field("CSTEdDiff"), 9);
    limitField(window_.field("CSTEdWorkspace"), kMostWorkspace);
}

void PropertiesPane::addValueBox(std::string_view name, QuestionProperty property) {
    kit::ComboBox& box = window_.comboBox(name);
    drawEntriesAsMarkup(box);
    // Captures the index the new box is about to get, not a reference to it, because a later
    // push_back may move the elements of boxes_.
    box.onChange([this, index = boxes_.size()] {
        const ValueBox& chosen = boxes_[index];
        apply(chosen.property, MString{chosen.uniqueNames.at(static_cast<std::size_t>(chosen.box.selectedIndex()))});
    });
    boxes_.push_back({box, property});
}

void PropertiesPane::connectField(std::string_view name, QuestionProperty property) {
    kit::TextField& field = window_.field(name);
    field.after(kit::Msg::EntryEnded, [this, &field, property] {
        if (!kit::isMouseButtonDown()) return apply(property, MString{field.text()});
        // A click moved the focus. Asking about several questions while it is under way would swallow it, so the
        // value goes to the questions it was typed for once the click has landed.
        applyAfterTheClick(concerned_, property, MString{field.text()});
    });
}

void PropertiesPane::applyAfterTheClick(NodeList nodes, QuestionProperty property, MString text) {
    // The posted call may run after the pane is gone. It holds only a weak pointer to alive_, and
    // checks that before it touches any member.
    kit::post([alive = std::weak_ptr{alive_}, this, nodes = std::move(nodes), property, text = std::move(text)] {
        if (alive.expired()) return;
        // While the button is still held, the same nodes and text are posted again for a later
        // turn.
        if (kit::isMouseButtonDown()) return applyAfterTheClick(nodes, property, text);
        if (!nodes.isEmpty()) setProperty(window_, nodes, property, text);
        refreshProperties();
    });
}

/// Done or not, the pane then shows what is stored.
template <class... Value>
void PropertiesPane::apply(const Value&... value) {
    // A property with its text picks the first setProperty, a question type alone the second.
    // Without concerned nodes nothing is sent.
    if (!concerned_.isEmpty()) setProperty(window_, concerned_, value...);
    refreshProperties();
}

void PropertiesPane::setShown(bool shown) {
    // Comes first, so that an open entry ends while the pane still has its nodes; once shown_ is
    // false, a refresh leaves concerned_ empty.
    window_.window().finishEntry();
    shown_ = shown;
    window_.widget("CPanelProperties").setShown(shown);
    // The exchange is reached only when showing, so the splitter is placed at the first showing
    // and later keeps where the user put it.
    if (shown && !std::exchange(splitterPlaced_, true)) placeSplitter();
    window_.button("CPButProperties").setText(shown ? "Hide Properties" : "Show Properties");
    fillPropertyLists();
}

/// The splitter's bar opens at half the testbank window's height less half its own, whatever that height.
void PropertiesPane::placeSplitter() {
    constexpr int kHalfBar = 5;
    auto& splitter = window_.widget("CPanelDragPane").as<kit::Splitter>();
    const std::vector<int> sizes = splitter.sizes();
    if (sizes.size() != 2) return;
    const kit::Window& frame = window_.window();
    const int total = sizes[0] + sizes[1];
    const int top = splitter.screenRect().top - frame.screenRect().top;
    // In a window 700 high, with the splitter 60 below its top, the outline gets 350 - 5 - 60 =
    // 285, and of a total of 600 the other part gets 315. The inner max keeps the upper bound from
    // falling below 1, which std::clamp requires.
    const int outline = std::clamp(frame.size().height / 2 - kHalfBar - top, 1, std::max(1, total - 1));
    splitter.setSizes({outline, total - outline});
}

void PropertiesPane::fillPropertyLists() {
    // While the pane is hidden the book is null, so the boxes are left as they are and only the
    // refresh runs.
    const auto book = shown_ ? window_.getProblemSet() : nullptr;
    for (std::size_t index = 0; book && index < boxes_.size(); ++index) {
        const MString category =
            index == 0 ? ResourceCategory::Instruction : book->getDescriptorName(kDescriptors[index - 1]);
        ValueBox& each = boxes_[index];
        each.box.clear();
        each.box.addItem("None");
        // Entry i of the box belongs to uniqueNames[i], so both start with an entry for none and
        // grow together. The handler from addValueBox relies on this to turn the selected index
        // into a name.
        each.uniqueNames = {MString{}};
        for (const MRefPtr<MResource>& value : listResources(*book->getResourceManager(), category)) {
            each.box.addItem(value->getDescription());
            each.uniqueNames.push_back(value->getUniqueName());
        }
    }
    refreshProperties();
}

/// An answer stands for its question.
NodeList PropertiesPane::findConcernedNodes() const {
    NodeList nodes;
    // An answer is replaced by its parent, and a node equal to the last one added is skipped: two
    // neighbouring answers of one question add that question once.
    for (const NodeList selection = window_.getSelectedNodes(); const MRefPtr<MNode>& node : selection) {
        const bool isRow = node->holdsContent() && node->getClassID() != ModelClass::BookNode;
        if (const auto owner = isRow ? node->getParent() : node; owner && owner != nodes.last()) nodes.add(owner);
    }
    // The current question steps in only when the selection yields nothing.
    if (const auto edited = nodes.isEmpty() ? window_.getCurrentQuestionNode() : nullptr) nodes.add(edited);
    return nodes;
}

void PropertiesPane::refreshProperties() {
    const NodeList concerned = shown_ && window_.getProblemSet() ? findConcernedNodes() : NodeList{};
    // A value still being typed belongs to the questions it was typed for.
    if (!sameNodes(concerned, concerned_))
        for (const char* name : {"CSTEdDiff", "CSTEdWorkspace", "CSTEdPgRef"}) window_.field(name).endEntry();
    // Must follow the ending of the entries, whose handler sends the text to concerned_ and so
    // needs the earlier nodes still in it.
    concerned_ = concerned;
    record_ = QuestionProperties::of(concerned_);
    window_.widget("CTAreaNoSelect").setShown(record_.questionCount == 0);
    window_.widget("CSPanlProperties").setShown(record_.questionCount > 0);
    if (record_.questionCount > 0) showRecord();
}

// Needs a problem set, which refreshProperties makes sure of: without one the list of concerned
// nodes is empty.
void PropertiesPane::showRecord() {
    window_.widget("CPanelPropertyFields").setEnabled(window_.isEditable());
    window_.label("CTAreaQuestionID").setText(record_.idText);
    window_.label("CTAreaCreated").setText("Created: " + record_.created.value_or(""));
    window_.label("CTAreaModified").setText("Modified: " + record_.modified.value_or(""));
    window_.label("CTAreaLastUsed").setText("Last Used: " + record_.lastUsed.value_or(""));
    window_.label("CTAreaVariations").setText("# of Variations: " + record_.variations.value_or(""));
    // What the teacher is still typing goes to the questions when the entry ends.
    const auto show = [](kit::TextField& field, const std::optional<MString>& value) {
        if (!field.isEdited()) field.setText(value.value_or(""));
    };
    show(window_.field("CSTEdDiff"), record_.difficulty);
    show(window_.field("CSTEdWorkspace"), record_.workspace);
    show(window_.field("CSTEdPgRef"), record_.pageReference);

    kit::ComboBox& types = window_.comboBox("CCBoxQType");
    // A type that is missing from the record, or has no entry in the box, leaves nothing selected.
    if (!record_.type || !types.selectId(*record_.type)) types.clearSelection();

    const auto select = [](const ValueBox& values, const std::optional<MString>& name) {
        // A missing name differs from an empty one: it clears the selection, while an empty name
        // is found at index 0 and selects None.
        if (!name) return values.box.clearSelection();
        // The name of a deleted value means none.
        const auto found = std::ranges::find(values.uniqueNames, *name);
        values.box.select(found == values.uniqueNames.end() ? 0 : static_cast<int>(found - values.uniqueNames.begin()));
    };
    select(boxes_.front(), record_.instruction);
    for (std::size_t index = 0; index < kDescriptors.size(); ++index) {
        // The offset of 1 skips the instruction's box.
        select(boxes_[index + 1], record_.descriptors[index]);
        window_.label(descriptorWidget("CTArea", index))
            .setText(window_.getProblemSet()->getDescriptorLabel(kDescriptors[index]) + u':');
    }
}

} // namespace quillet
