/*
 * Turns the mouse, key and focus messages of one scrolling view into selections, commands and
 * edits on an element tree that the subclass supplies. A single press selects; a double or
 * secondary press either runs a command or opens the text there in the one PanelEditor. When an
 * edit ends, the layout host's display context calls finishEdit, which makes an undo step of a
 * changed text and then lets the subclass react. Without a document there is no host and there may
 * be no tree, so both have to be tested before use.
 */
#include "windows/VPrintableWindow.h"

#include "embed/ui/RichTextNotices.h"
#include "model/outline/MRowNodes.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Canvas.h"
#include "render/elements/QuestionElements.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PageFurniture.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "windows/CTypingCommand.h"
#include "windows/PanelEditor.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kFewestChoices = 2;

ClickOptions clickOptions(kit::Modifiers keys, bool mayDrag = false) {
    return {.extend = keys.shift, .toggle = keys.command, .mayDrag = mayDrag};
}

/// What a double click on an element of that kind runs, when it is not edited in place.
std::optional<Cmd> commandToOpen(TextKind kind) {
    switch (kind) {
    case QuestionTag::TypeHeading: return Cmd::QuestionTypeHeaders;
    case QuestionTag::EvaluatedMark: return Cmd::EvaluatedAnswer;
    case kAdornmentKind: return Cmd::HeadersAndFooters;
    default: return std::nullopt;
    }
}

std::optional<Cmd> commandOfPageKey(kit::Key key) {
    switch (key) {
    case kit::Key::Home: return Cmd::FirstPage;
    case kit::Key::PageUp: return Cmd::PreviousPage;
    case kit::Key::PageDown: return Cmd::NextPage;
    case kit::Key::End: return Cmd::LastPage;
    default: return std::nullopt;
    }
}

/// As the user would from the menu, so not while it is disabled.
void chooseCommand(VAppWindow& window, Cmd command) {
    // The menus are brought up to date first, because isEnabled would otherwise answer for an
    // earlier selection. Without a menu bar nothing is sent.
    window.updateMenus();
    const kit::Menu* bar = window.window().menuBar();
    if (bar && bar->isEnabled(command)) window.window().sendCommand(command);
}

} // namespace

VPrintableWindow::VPrintableWindow(std::string_view name, std::string_view resourceName, std::string_view viewName)
    : VDocumentWindow(name, resourceName), view_(get<kit::ScrollPanel>(viewName)) {
    connectView();
    // Made after connectView, because the panel draws over what the canvas's earlier procedures
    // draw; made sooner, it would lie beneath the pages.
    editor_ = std::make_unique<PanelEditor>(view_);
    // The flag is copied as the text opens, since beginEditWithinLastStep has cleared its own by
    // the time the edit ends.
    editor_->onOpen([this] { editJoinsLastStep_ = openingWithinLastStep_; });
}

VPrintableWindow::~VPrintableWindow() = default;

void VPrintableWindow::connectView() {
    using enum kit::Msg;
    view_.onDraw([this](gfx::Port& port, const gfx::Rect& area) {
        drawView(port, area);
        drawDropBar(port);
    });
    view_.instead(MouseDown, [this](kit::Message& message) { mouseDown(message); });
    view_.instead(MouseUp, [this](kit::Message& message) { mouseUp(message); });
    view_.instead(KeyDown, [this](kit::Message& message) { keyDown(message); });
    view_.instead(DragStart, [this](kit::Message& message) { startDrag(message); });
    view_.instead(DragOver, [this](kit::Message& message) { dragOver(message); });
    view_.instead(Drop, [this](kit::Message& message) { drop(message); });
    view_.after(DragLeave, [this] { showDropBar(std::nullopt); });
    view_.on(kTextHeightChanged, [this] { makeRoomForEditedText(); });
    view_.on(kCharacterTyped, [this](char16_t& typed) {
        // Zeroing the character keeps a Tab that has moved to another choice from being typed
        // there as well.
        if (tabBetweenChoices(typed)) typed = 0;
    });
    view_.after(Scrolled, [this] { onAreaScrolled(); });
    for (const kit::Msg change : {FocusGained, FocusLost, Activated, Deactivated})
        view_.after(change, [this] { followFocus(); });
}

void VPrintableWindow::setDocument(MRefPtr<MDocument> document) {
    VDocumentWindow::setDocument(std::move(document));
    const auto problemSet = getProblemSet();
    host_ = problemSet ? std::make_unique<LayoutHost>(*problemSet) : nullptr;
    if (!host_) return;
    // The elements see the window's state only through this context, so followFocus,
    // setEmbedDisplayMode and doCommand must update it when that state changes. A document that
    // cannot be edited gets no text editor at all.
    host_->getDisplayContext().view = {.displayMode = getEmbedDisplayMode(),
                                       .showTextMarks = showsTextMarks(),
                                       .active = view_.hasFocus(),
                                       .textEditor = isEditable() ? editor_.get() : nullptr,
                                       .editingEnded = [this](PrintElement& element) { finishEdit(element); }};
}

void VPrintableWindow::onClosed() {
    editor_->close();
    host_.reset();
    VDocumentWindow::onClosed();
}

// The selection

NodeList VPrintableWindow::getSelectedNodes() const {
    ElementRoot* elements = getElements();
    return elements ? elements->getSelectedNodes() : NodeList{};
}

void VPrintableWindow::selectNodes(const NodeList& nodes, MRefPtr<MNode> shown) {
    ElementRoot* elements = getElements();
    if (!elements) return;
    elements->selectNodes(nodes);
    // When `shown` is null or has no rectangle in the tree, the selection still changes but
    // nothing scrolls.
    if (const auto area = shown ? elements->getNodeRect(*shown) : std::nullopt) scrollToRect(*area);
    selectionChanged();
}

void VPrintableWindow::selectionChanged() {
    syncQuestionWindows();
    updateMenus();
}

MRefPtr<MNode> VPrintableWindow::questionNodeOf(const PrintElement& element) {
    // Walks outward from the element until something names a question. An instruction names its
    // question itself, an answer row stands for its parent, and an element without a node is
    // passed over. A text that lies in no question runs out of parents and gives null.
    for (const PrintElement* each = &element; each; each = each->getParent()) {
        if (const auto* header = dynamic_cast<const InstructionElement*>(each)) return &header->getQuestionNode();
        MNode* node = each->getNode();
        if (!node) continue;
        if (node->getClassID() == ModelClass::AnswerNode) return node->getParent();
        if (node->getContentClassID() == ModelClass::Question) return node;
    }
    return nullptr;
}

MRefPtr<MNode> VPrintableWindow::getCurrentQuestionNode() const {
    const ElementRoot* elements = getElements();
    const PrintElement* edited = elements ? elements->getEditedElement() : nullptr;
    // The edited element goes before the selection, which need not match it while a text is open.
    return edited ? questionNodeOf(*edited) : VDocumentWindow::getCurrentQuestionNode();
}

std::optional<gfx::Rect> VPrintableWindow::getCurrentQuestionScreenRect() const {
    ElementRoot* elements = getElements();
    const auto node = getCurrentQuestionNode();
    // The outermost element of the question comes first, and holds all of it.
    const PrintElement* shown =
        elements && node
            ? elements->find([&node](const PrintElement& element) { return element.getEnclosingNode() == node.get(); })
            : nullptr;
    // A question taller than the view shows only in part.
    const gfx::Rect inSight = shown ? shown->getRect().intersected(view_.visibleRect()) : gfx::Rect{};
    // Covers both a missing question and one that is scrolled out of sight. A question from y 300
    // to 1400, in a view that shows 600 to 1000, gives the part from 600 to 1000.
    if (inSight.isEmpty()) return std::nullopt;
    return gfx::Rect::at(view_.toScreen(inSight.topLeft()), inSight.size());
}

bool VPrintableWindow::selectionHasType(std::initializer_list<QuestionType> types) const {
    const NodeList selection = getSelectedNodes();
    return std::ranges::any_of(selection.items(), [types](const MRefPtr<MNode>& node) {
        // Selected nodes without a question are passed over, and an empty selection gives false.
        const auto question = node->getQuestion();
        return question && std::ranges::count(types, question->getType()) > 0;
    });
}

bool VPrintableWindow::selectionHasNoFlagged() const {
    const NodeList selection = getSelectedNodes();
    // An empty selection gives true, so a caller that needs something selected has to test for
    // that as well.
    return std::ranges::none_of(selection.items(), [](const MRefPtr<MNode>& node) { return node->isLocked(); });
}

void VPrintableWindow::followFocus() {
    ElementRoot* elements = getElements();
    if (!elements) return;
    // Both are needed: the view can hold the focus of its own window while another window is the
    // active one.
    host_->getDisplayContext().view.active = view_.hasFocus() && window().topWindow().isActive();
    elements->redrawSelected();
}

// Clicks and keys

void VPrintableWindow::mouseDown(kit::Message& message) {
    // Cleared before anything else, so that a press which returns early below leaves no click for
    // mouseUp to finish.
    clickPending_ = false;
    if (!getElements()) return message.passOn();
    // First, so that a field that is left commits to the selection that it was showing.
    view_.setFocus();
    if (!takesClickAt(message.point)) return message.passOn();
    // A press inside the open text neither changes the selection nor ends the edit.
    if (editor_->isOpen() && editor_->panel().containsPoint(message.point)) return;
    // With Ctrl held, the second press of a double click counts as one more single click, so quick
    // toggling does not open a text.
    if (message.secondary || (message.clickCount > 1 && !message.modifiers.command)) return open(message);

    const NodeList before = getSelectedNodes();
    getElements()->handleClick(message.point, clickOptions(message.modifiers, true));
    // A click with Ctrl adds a row to the selection on its release, and leaves the selection as it was until then.
    const PrintElement* pressed = getElements()->getCurrent();
    // True only if one node was selected before, the press left the selection alone, and the
    // pressed element shows that node. With A selected, pressing A gives true. Ctrl on B also
    // leaves the selection at A for now, and the last test is what makes that false.
    clickedSelection_ = before.count() == 1 && before.items() == getSelectedNodes().items() && pressed &&
                        pressed->getNode() == before.first().get();
    clickPending_ = true;
    selectionChanged();
}

void VPrintableWindow::mouseUp(kit::Message& message) {
    // Reads and clears the flag in one step, so a release whose press was not taken as a click
    // goes on to the view.
    if (!std::exchange(clickPending_, false) || !getElements()) return message.passOn();
    // The element of the press, not of this point: the end of an edit may have moved things since.
    ElementRoot& elements = *getElements();
    const NodeList before = getSelectedNodes();
    // Without `mayDrag`, this makes the choice that the press put off in case a drag followed.
    elements.selectElement(elements.getCurrent(), clickOptions(message.modifiers));
    // The press has already announced its own change, so only a further one is announced here.
    if (before.items() != getSelectedNodes().items()) selectionChanged();
    clickEnded(message.point, clickedSelection_);
}

void VPrintableWindow::open(const kit::Message& press) {
    openAt(press.point);
    // The text opened too late to hear this double click, which is its own as much as the question's: on a graph it
    // opens the graph, on a word it selects the word. A text that opened with a selection of its own, as a title
    // does, keeps it.
    const auto opened = editor_->isOpen() ? editor_->panel().getText() : nullptr;
    if (!press.secondary && opened && !opened->hasSelection() && editor_->panel().containsPoint(press.point))
        editor_->doubleClickAt(press.point);
}

void VPrintableWindow::openAt(gfx::Point point) {
    ElementRoot& elements = *getElements();
    // Ending the running edit can move elements, so the one under the point is looked up
    // afterwards. The caller must have made sure that there is a tree, as mouseDown does.
    elements.endEdit();
    const PrintElement* element = elements.elementAt(point);
    if (const auto command = element ? commandToOpen(element->getKind()) : std::nullopt) {
        // Selected first, so that both the menu state and the command go by the clicked question.
        // A header or footer without a question leaves the selection alone.
        if (const auto question = questionNodeOf(*element)) selectNodes(NodeList{question});
        return chooseCommand(*this, *command);
    }
    if (elements.beginEditAt(point)) editor_->placeCaret(point);
    selectionChanged();
}

void VPrintableWindow::keyDown(kit::Message& message) {
    ElementRoot* elements = getElements();
    // Where Tab moves on, Ctrl+Tab types a tab.
    if (editor_->isOpen() && message.key == kit::Key::Tab && message.modifiers == kit::Modifiers{.command = true})
        return editor_->panel().insertPlainText(u"\t");
    if (!elements || message.modifiers.anyButShift()) return message.passOn();
    // Tested before the open editor, so the page keys turn pages even during an edit. A key whose
    // command is not carried out falls through to the tests below.
    if (const auto command = commandOfPageKey(message.key); command && doCommand(*command)) return;
    if (editor_->isOpen()) return message.key == kit::Key::Escape ? endEditing() : message.passOn();

    if (message.key == kit::Key::Backspace || message.key == kit::Key::Delete) return chooseCommand(*this, Cmd::Delete);
    const bool moves = message.key == kit::Key::Up || message.key == kit::Key::Down;
    if (!moves || !elements->getCurrent()) return message.passOn();
    // False means that the selection did not move, and then there is nothing to announce.
    if (elements->moveSelection(message.key == kit::Key::Up ? Direction::Up : Direction::Down,
                                clickOptions(message.modifiers)))
        selectionChanged();
}

// Editing in place

CRichTextWidget* VPrintableWindow::getActiveRichText() {
    const kit::Widget* focus = window().focusWidget();
    // With the focus in some other widget the base class answers; the panel counts only while the
    // view, or nothing, has the focus.
    if (focus && focus != &view_) return VDocumentWindow::getActiveRichText();
    return editor_->isOpen() ? &editor_->panel() : nullptr;
}

bool VPrintableWindow::tabBetweenChoices(char16_t typed) {
    ElementRoot* elements = getElements();
    const auto text = editor_->isOpen() ? editor_->panel().getText() : nullptr;
    if (typed != u'\t' || !elements || !text || text->isSelectionInTable()) return false;
    // Only the character arrives here, so the state of Shift has to be asked for separately.
    const Direction direction = kit::currentModifiers().shift ? Direction::Up : Direction::Down;
    // When no other choice opens, false lets the tab be typed as usual.
    if (!elements->editNeighbouringChoice(direction)) return false;
    // As a field of a dialog is, so that typing replaces it.
    if (const auto next = editor_->isOpen() ? editor_->panel().getText() : nullptr)
        next->setSelection(0, next->getTextLength());
    if (const PrintElement* edited = elements->getEditedElement()) scrollToRect(edited->getRect());
    selectionChanged();
    return true;
}

void VPrintableWindow::commitPendingEdit() {
    // Stores what was typed but leaves the text open, unlike endEditing.
    if (ElementRoot* elements = getElements()) elements->storeEdit();
}

void VPrintableWindow::endEditing() {
    ElementRoot* elements = getElements();
    const PrintElement* edited = elements ? elements->getEditedElement() : nullptr;
    if (!edited) return;
    // Found before endEdit, after which the tree no longer has an edited element to ask. A text
    // outside any question falls back to its own node, and without either the selection is
    // cleared.
    MRefPtr<MNode> node = questionNodeOf(*edited);
    if (!node) node = edited->getEnclosingNode();
    elements->endEdit();
    selectNodes(node ? NodeList{node} : NodeList{});
}

void VPrintableWindow::beginEditWithinLastStep(const std::function<void()>& begin) {
    openingWithinLastStep_ = true;
    // The destructor clears the flag even when `begin` throws; left set, it would make later,
    // unrelated edits join the last step.
    const struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{openingWithinLastStep_};
    begin();
}

void VPrintableWindow::finishEdit(PrintElement& element) {
    auto [text, before] = editor_->takeChangedText();
    // The exchange stands first so that the flag is cleared whatever canUndoLastCommand says.
    // Typing into a question just added therefore makes no step of its own, while the next edit
    // does. If the last step can no longer be undone, there is nothing to join and the edit gets
    // its own step.
    const bool partOfLastStep = std::exchange(editJoinsLastStep_, false) && canUndoLastCommand();
    // First, so that the edit ends whatever stood to be redone, and so that a change the subclass makes beyond the
    // text can displace it in turn.
    if (text && !partOfLastStep)
        CCommand::execute(std::make_unique<CTypingCommand>(*this, text, std::move(before), element.getEnclosingNode(),
                                                           questionNodeOf(element)),
                          this);
    // Called for an unchanged edit too. The command was given a copy of the `text` reference, so
    // it can still be tested here.
    editingEnded(element, text != nullptr);
}

void VPrintableWindow::makeRoomForEditedText() {
    ElementRoot* elements = getElements();
    const PrintElement* edited = elements ? elements->getEditedElement() : nullptr;
    if (!edited) return;
    const MRefPtr<MNode> node = edited->getEnclosingNode();
    // Stored first, because editedTextResized counts on the text already holding what was typed.
    // The node is held by a counted reference across both calls.
    elements->storeEdit();
    editedTextResized(node.get());
}

void VPrintableWindow::refreshEditedValues() {
    if (const auto variables = editor_->isOpen() ? getSelectedVariables() : nullptr)
        showVariableValues(editor_->panel(), *variables);
}

void VPrintableWindow::setEmbedDisplayMode(EmbedDisplayMode mode) {
    VDocumentWindow::setEmbedDisplayMode(mode);
    // The base class has the mode by now, and setDocument reads it from there once a host is made.
    if (!host_) return;
    host_->getDisplayContext().view.displayMode = mode;
    layOutAgain();
}

// Commands

bool VPrintableWindow::doCommand(kit::Id id) {
    if (id.as<Cmd>() == Cmd::PageSetup && host_) {
        setUpPage();
        return true;
    }
    // Closing a docked window gives its pane back to the start-up window.
    if (VMainWin* main = VMainWin::instance(); id.as<Cmd>() == Cmd::Close && isDocked() && main) {
        main->showStartupWindow();
        return true;
    }
    // The base class goes first, so that showsTextMarks below gives the state after the command.
    // Pages and open editor each keep their own setting, and both must follow.
    const bool done = VDocumentWindow::doCommand(id);
    if (id.as<Cmd>() == Cmd::TextMarks && host_) {
        host_->getDisplayContext().view.showTextMarks = showsTextMarks();
        editor_->showTextMarks(showsTextMarks());
        view_.invalidate();
    }
    return done;
}

void VPrintableWindow::enableCommands() {
    VDocumentWindow::enableCommands();
    for (const Cmd command : {Cmd::TextMarks, Cmd::VariableNames}) enableMenuItem(command, host_ != nullptr);
    enableMenuItem(Cmd::PageSetup, isEditable());
}

void VPrintableWindow::setUpPage() {
    endEditing();
    // A copy, so that it still has the old values once the settings have changed. Confirming the
    // same settings neither marks the document as modified nor measures it again.
    const PageSettings before = getProblemSet()->getPageSettings();
    if (!host_->doPageSetup() || getProblemSet()->getPageSettings() == before) return;
    markModified();
    layOutAgain();
}

void VPrintableWindow::ensureTwoAnswers(MNode& node, NodeList& created, bool quiet) {
    const auto question = node.getQuestion();
    if (!question || question->getAnswerCount() >= kFewestChoices) return;
    if (!quiet) report_error_alert("MC questions must have at least two answers.");
    // The count is read anew each time: one answer gains one row, none gains two. The loop ends
    // only because newAnswer adds to this question, and it needs the window to have a problem set.
    while (question->getAnswerCount() < kFewestChoices)
        created.add(MAnswerNode::rowFor(*getProblemSet()->newAnswer(question), node));
}

MRefPtr<MNode> VPrintableWindow::findNeighbourToSelect(const NodeList& removed) {
    const auto first = removed.first();
    const auto parent = first ? first->getParent() : nullptr;
    // Null for an empty list, and for a node without a parent.
    if (!parent) return nullptr;
    // Each step is a member function of the parent that takes a child. Among A, B, C, D with C and
    // B removed, in that order, the search starts at C, passes over B and returns A. With A and B
    // removed nothing stands before A, so the second round passes B and returns C.
    for (const auto step : {&MNode::previousSibling, &MNode::nextSibling})
        for (auto each = std::invoke(step, *parent, *first); each; each = std::invoke(step, *parent, *each))
            if (!removed.contains(each)) return each;
    return nullptr;
}

// The view

void VPrintableWindow::invalidateRect(const gfx::Rect& area) {
    // The element tree is given this window as its PageView, so these last methods pass its
    // requests on to the scrolling view.
    view_.invalidate(area);
}

void VPrintableWindow::scrollToRect(const gfx::Rect& area) {
    view_.scrollIntoView(area);
}

int VPrintableWindow::getVisibleHeight() const {
    return view_.viewSize().height;
}

} // namespace quillet
