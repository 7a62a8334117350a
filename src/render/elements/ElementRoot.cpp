/*
 * Manages what is selected in a tree of elements and the one text that may be open in an editor.
 * Clicks and key moves end in selectElement(), which updates current_ (the element last reached)
 * and anchor_ (where an extended selection starts). Ending an edit may lay the tree out anew and
 * destroy elements, so pointers that must survive it are kept as links or found again by node.
 * Selecting therefore ends the edit first, and only then looks at elements. Removing elements only
 * stores the edit, and followEdit() then ties it to the element that now shows its text.
 */
#include "render/elements/ElementRoot.h"

#include "model/fields/Fields.h"
#include "model/outline/MNode.h"
#include "model/sets/MProblemSet.h"
#include "render/context/ItemDisplayContext.h"
#include "render/devices/ScreenDevice.h"
#include "render/elements/AnswerElements.h"
#include "render/elements/InPlaceEditor.h"

#include <algorithm>
#include <unordered_set>

namespace quillet {

// The open edit, from beginEditOf() to endEdit(). There is none while edit_ is null.
struct ElementRoot::Edit {
    InPlaceEditor& editor;
    ElementLink element; ///< The first piece.
    MRefPtr<MFormattedText> text;
    // By these the element is found again after a new layout.
    MRefPtr<MNode> node;
    TextKind kind;
    // Top left corner when last seen, to choose between several elements that show the same text.
    gfx::Point position;
};

namespace {

using Elements = std::vector<PrintElement*>;

// Gathers first and lets the caller act afterwards, so the tree is not changed while it is being
// walked.
template <class Test>
Elements collect(PrintElement& root, const Test& test) {
    Elements elements;
    root.forEach([&](PrintElement& element) {
        if (test(element)) elements.push_back(&element);
    });
    return elements;
}

// Zero stands for no element or an element without a node.
ClassID nodeClassOf(const PrintElement* element) {
    return element && element->getNode() ? element->getNode()->getClassID() : 0;
}

/// The first pieces of all that can be selected along with `element`, which is among them.
Elements peersOf(PrintElement& root, PrintElement& element, ClassID nodeClass) {
    // The element's own first piece passes whatever its class, so a search for it in the result
    // cannot fail. Callers rely on that when they step from the iterator they find.
    return collect(root, [&, first = &element.getFirstPiece()](PrintElement& other) {
        return &other == first ||
               (nodeClassOf(&other) == nodeClass && other.isSelectable() && &other.getFirstPiece() == &other);
    });
}

// Follows the chain forward only, so it has to start at the first piece to cover them all.
std::vector<gfx::Rect> areasOf(PrintElement& firstPiece) {
    std::vector<gfx::Rect> areas;
    for (const PrintElement* piece = &firstPiece; piece; piece = piece->getNextPiece())
        areas.push_back(piece->getRect());
    return areas;
}

void invalidatePieces(PageView* view, PrintElement& firstPiece) {
    if (!view) return;
    for (const gfx::Rect& area : areasOf(firstPiece)) view->invalidateRect(area.inset(-2, -2));
}

// Text that has characters needs no style from outside. Nothing is returned either when there is
// no node or no problem set to ask.
std::optional<MFont> styleForEmptyText(MFormattedText& text, const MNode* node, TextKind kind) {
    if (!node || text.getTextLength() > 0) return std::nullopt;
    const auto problemSet = MProblemSet::findProblemSet(node->getStore());
    if (!problemSet) return std::nullopt;
    return problemSet->getEditStyleFor(kind);
}

/// The choice that the element shows or lies in; null for anything else, feedback too.
AnswerElement* enclosingChoice(PrintElement& element) {
    // The nearest answer element decides: a text inside feedback gives null, even if a choice lies
    // further out.
    for (PrintElement* each = &element; each; each = each->getParent())
        if (auto* choice = dynamic_cast<AnswerElement*>(each))
            return dynamic_cast<FeedbackElement*>(choice) ? nullptr : choice;
    return nullptr;
}

} // namespace

// Without a context the root makes and owns a default one. context_ points into defaultContext_,
// so that member has to be initialised first. A context passed in is not owned and has to outlive
// the root.
ElementRoot::ElementRoot(ItemDisplayContext* context)
    : defaultContext_(context ? nullptr : std::make_unique<ItemDisplayContext>()),
      context_(context ? context : defaultContext_.get()), device_(std::make_unique<ScreenDevice>()) {}

// Defined here because Edit, which edit_ owns, is a complete type only in this file.
ElementRoot::~ElementRoot() = default;

bool ElementRoot::handleClick(gfx::Point point, ClickOptions options) {
    // Has to come before the search, as ending the edit can change what lies at the point.
    endEdit();
    PrintElement* element = elementAt(point);
    while (element && !element->isSelectable()) element = element->getParent();
    return selectElement(element, options);
}

bool ElementRoot::selectElement(PrintElement* element, ClickOptions options) {
    // The link is taken before endEdit(), which may destroy the element. If it does, link.get()
    // gives null and the selection is cleared.
    const ElementLink link{element};
    endEdit();
    element = link.get();
    if (!element || !element->isSelectable()) {
        deselect();
        anchor_ = current_ = {};
        return false;
    }

    current_ = link;
    // Extending needs an anchor; without one the click counts as a toggle or a plain one.
    // Extending leaves the anchor in place, so that the next extension starts from the same
    // element.
    if (options.extend && getAnchor()) {
        extendSelectionTo(*element);
    } else if (options.toggle) {
        // While the press may still become a drag, nothing is toggled, but current_ has already
        // moved.
        if (!options.mayDrag) toggle(*element);
    } else if (!options.mayDrag || !element->isSelected()) {
        // A press that may become a drag does not get here if the element is selected already, so
        // a selection of several can be dragged as a whole.
        deselectAllBut(element);
        element->select();
        anchor_ = link;
    }
    return true;
}

void ElementRoot::deselectAllBut(const PrintElement* kept) {
    forEach([kept](PrintElement& element) {
        if (&element != kept && element.isSelected()) element.deselect();
    });
}

// Selects everything between the anchor and the element, or shortens the selection when the
// element is already part of it.
void ElementRoot::extendSelectionTo(PrintElement& element) {
    const ClassID nodeClass = nodeClassOf(getAnchor());
    const Elements peers = peersOf(*this, element, nodeClass);
    const auto anchor = std::ranges::find(peers, &getAnchor()->getFirstPiece());
    const auto clicked = std::ranges::find(peers, &element.getFirstPiece());
    // The anchor is missing here if it can no longer be selected; the selection then stays as it
    // is.
    if (anchor == peers.end()) return;

    if (element.isSelected()) {
        // With peers 0 to 5, the anchor at 1 and 1 to 4 selected, a click on 3 deselects 4 and 5.
        // The part on the far side of the anchor is left alone.
        if (anchor < clicked) std::for_each(clicked + 1, peers.end(), std::mem_fn(&PrintElement::deselect));
        if (anchor > clicked) std::for_each(peers.begin(), clicked, std::mem_fn(&PrintElement::deselect));
        return;
    }
    // The end is one past the later of the two, so both are included. The clicked element is among
    // the peers whatever its class, hence the test in the loop.
    std::for_each(std::min(anchor, clicked), std::max(anchor, clicked) + 1, [nodeClass](PrintElement* peer) {
        if (nodeClassOf(peer) == nodeClass) peer->select();
    });
}

void ElementRoot::toggle(PrintElement& element) {
    if (element.isSelected()) return element.deselect();
    // Keeps a selection to one class of nodes: an element of another class is refused while
    // something is selected. With nothing selected, or an anchor without a node, the class is 0
    // and any element may join.
    const ClassID anchorClass = countSelected() > 0 ? nodeClassOf(getAnchor()) : 0;
    if (anchorClass != 0 && anchorClass != nodeClassOf(&element)) return;
    element.select();
    anchor_ = &element;
}

bool ElementRoot::moveSelection(Direction direction, ClickOptions options) {
    PrintElement* current = getCurrent();
    if (!current || !current->getNode()) return false;

    const Elements peers = peersOf(*this, *current, nodeClassOf(current));
    const auto here = std::ranges::find(peers, &current->getFirstPiece());
    // At either end there is no neighbour, and here[-1] or here[1] would lie outside the list.
    if (here == (direction == Direction::Up ? peers.begin() : peers.end() - 1)) return false;
    PrintElement* next = direction == Direction::Up ? here[-1] : here[1];
    const bool isAnswer = nodeClassOf(current) == ModelClass::AnswerNode;
    // Answers of different questions are peers too, so this stops the move at the edge of a
    // question.
    if (isAnswer && next->getNode()->getParentID() != current->getNode()->getParentID()) return false;

    if (!selectElement(next, options)) return false;
    // The element is asked for again, since selectElement() may have ended an edit.
    if (view_) view_->scrollToRect(getCurrent()->getRect());
    return true;
}

int ElementRoot::selectNodes(const NodeList& nodes) {
    endEdit();
    std::unordered_set<const MNode*> wanted;
    for (const auto& node : nodes.items()) wanted.insert(node.get());

    const Elements found = collect(*this, [&](PrintElement& element) {
        // erase() succeeds only once for a node, so just the first selectable element of each is
        // found. It stands last, so that an element which cannot be selected does not use the node
        // up.
        return element.getNode() && element.isSelectable() && wanted.erase(element.getNode()) > 0;
    });
    deselectAllBut(nullptr);
    for (PrintElement* element : found) element->select();
    // The first element found becomes the anchor; when there is none, both links are cleared.
    anchor_ = current_ = found.empty() ? nullptr : found.front();
    return static_cast<int>(found.size());
}

void ElementRoot::deselect() {
    endEdit();
    PrintGroup::deselect();
}

// Gives each node once, even if several selected elements show it.
NodeList ElementRoot::getSelectedNodes() {
    NodeList nodes;
    std::unordered_set<const MNode*> seen;
    forEach([&](PrintElement& element) {
        if (element.isSelected() && element.getNode() && seen.insert(element.getNode()).second)
            nodes.add(element.getNode());
    });
    return nodes;
}

int ElementRoot::countSelected() {
    int count = 0;
    // An element cut into pieces counts once, by its first piece.
    forEach([&count](PrintElement& element) { count += element.isSelected() && &element.getFirstPiece() == &element; });
    return count;
}

void ElementRoot::redrawSelected() {
    if (!view_) return;
    forEach([this](PrintElement& element) {
        if (element.isSelected()) view_->invalidateRect(element.getRect().inset(-1, -1));
    });
}

bool ElementRoot::querySelected() {
    return find([](PrintElement& element) { return element.isSelected() && element.querySelected(); }) != nullptr;
}

std::optional<gfx::Rect> ElementRoot::getNodeRect(const MNode& node) {
    const PrintElement* element = findElementForNode(node);
    if (!element) return std::nullopt;
    return element->getRect();
}

// Null only if no element qualifies; a contentClass of 0 admits every content. A point above all
// candidates gives the first one.
MNode* ElementRoot::nodeNear(gfx::Point point, ClassID contentClass) {
    const Elements candidates = collect(*this, [contentClass](PrintElement& element) {
        const MNode* node = element.getNode();
        return node && element.isSelectable() && (contentClass == 0 || node->getContentClassID() == contentClass);
    });
    if (candidates.empty()) return nullptr;

    // Of those that start above the point, one in the point's own column wins over a later one beside it.
    const PrintElement* above = nullptr;
    const PrintElement* inColumn = nullptr;
    for (const PrintElement* element : candidates) {
        const gfx::Rect& rect = element->getRect();
        if (rect.top > point.y) continue;
        // Takes the last candidate that starts at or left of the point. One further right serves
        // only until a better one comes.
        if (rect.left <= point.x || !above) above = element;
        // The first rectangle that contains the point is kept.
        if (rect.left <= point.x && point.x <= rect.right && point.y <= rect.bottom && !inColumn) inColumn = element;
    }
    return (inColumn ? inColumn : above ? above : candidates.front())->getNode();
}

void ElementRoot::removeForNode(const MNode& node) {
    // The text is stored while its element still exists, as the removal may take that element
    // away.
    storeEdit();
    const auto shows = [&node](const PrintElement& element) { return element.getNode() == &node; };
    const Elements elements = collect(*this, shows);
    // Removing one outermost element can take later matches with it. The links show which are
    // gone, where plain pointers would dangle.
    const std::vector<ElementLink> links(elements.begin(), elements.end());
    for (const ElementLink& link : links) {
        PrintElement* element = link.get();
        if (!element) continue;
        invalidatePieces(view_, *element);
        // A block keeps pointers to its parts, so the outermost element of the column goes, with all that is in it.
        while (!dynamic_cast<PrintColumn*>(element->getParent()) && element->getParent() != this)
            element = element->getParent();
        static_cast<PrintGroup*>(element->getParent())->removeChild(*element);
    }
    // Ties the open edit to an element again, or ends it if its text has gone.
    followEdit();
}

bool ElementRoot::beginEditAt(gfx::Point point) {
    endEdit();
    // Goes from the innermost element outwards until one can be edited.
    for (PrintElement* element = elementAt(point); element; element = element->getParent()) {
        if (beginEditOf(*element)) return true;
        // A choice's letter opens the choice's text, which, when empty, leaves nothing else to click.
        if (dynamic_cast<AnswerElement*>(element)) {
            PrintElement* text = textOfChoice(*element);
            return text && beginEditOf(*text);
        }
    }
    return false;
}

bool ElementRoot::beginEditOf(PrintElement& element) {
    if (element.isEditing()) return true;
    InPlaceEditor* editor = context_->getTextEditor();
    if (!editor || !element.isEditable()) return false;
    // Editing belongs to the first piece, whichever was clicked. The link is taken before
    // endEdit(), which may replace the element.
    const ElementLink link{&element.getFirstPiece()};
    endEdit();
    PrintElement* first = link.get();
    // A missing element and one without text to edit are treated alike: nothing opens, though the
    // previous edit has ended by now.
    const auto text = first ? first->getTextToEdit() : nullptr;
    if (!text) return false;

    PrintGroup::deselect();
    current_ = link;
    MNode* node = first->getEnclosingNode();
    // Recorded before the editor opens, so that the edit is already known during open().
    edit_.reset(new Edit{*editor, link, text, node, first->getKind(), first->getRect().topLeft()});
    invalidatePieces(view_, *first);
    editor->open({text, areasOf(*first), styleForEmptyText(*text, node, first->getKind()),
                  context_->getDisplayMode() | EmbedDisplayMode::Highlighted});
    return true;
}

PrintElement* ElementRoot::textOfChoice(PrintElement& choice) {
    return choice.find(
        [&choice](PrintElement& each) { return &each != &choice && each.isEditable() && each.getTextToEdit(); });
}

// One element for each row of the question, in tree order. Later pieces, feedback and choices
// without editable text are left out, and rows.insert() comes last so that they do not claim a
// row.
std::vector<PrintElement*> ElementRoot::choicesOf(const MNode& question) {
    std::unordered_set<const MNode*> rows;
    return collect(*this, [&](PrintElement& element) {
        const MNode* row = element.getNode();
        return enclosingChoice(element) == &element && !element.isLaterPiece() && row &&
               row->getParent().get() == &question && textOfChoice(element) && rows.insert(row).second;
    });
}

bool ElementRoot::editNeighbouringChoice(Direction direction) {
    PrintElement* edited = getEditedElement();
    const AnswerElement* choice = edited ? enclosingChoice(*edited) : nullptr;
    const MNode* row = choice ? choice->getNode() : nullptr;
    // Held by reference count, because the question is needed again after endEdit().
    const MRefPtr<MNode> question = row ? row->getParent() : nullptr;
    if (!question) return false;
    const Elements choices = choicesOf(*question);
    const auto at = std::ranges::find(choices, row, &PrintElement::getNode);
    if (at == choices.end()) return false;

    const auto index = static_cast<std::size_t>(at - choices.begin());
    // Wraps at both ends. Adding size - 1 steps back without going below zero in an unsigned type:
    // of 4 choices, Up from 0 gives (0 + 3) % 4 = 3, and Down from 3 gives (3 + 1) % 4 = 0.
    const std::size_t next = (index + (direction == Direction::Down ? 1 : choices.size() - 1)) % choices.size();
    // Ending the edit may lay the tree out anew, so the next choice is found again by its row.
    const MRefPtr<MNode> nextRow{choices[next]->getNode()};
    endEdit();
    for (PrintElement* again : choicesOf(*question))
        if (again->getNode() == nextRow.get()) return beginEditOf(*textOfChoice(*again));
    return false;
}

PrintElement* ElementRoot::getEditedElement() const {
    return edit_ ? edit_->element.get() : nullptr;
}

// Brings the editor's text into the model and leaves the edit open. If the element is gone, the
// editor still stores its text.
void ElementRoot::storeEdit() {
    if (!edit_) return;
    edit_->editor.storeText();
    if (PrintElement* element = getEditedElement()) element->takeEditedText(*edit_->text);
}

void ElementRoot::endEdit() {
    storeEdit();
    // edit_ is emptied before the callbacks below, so a call that comes back here finds no edit
    // and returns at once.
    const std::unique_ptr<Edit> edit = std::move(edit_);
    if (!edit) return;
    edit->editor.close();
    if (PrintElement* element = edit->element.get()) {
        invalidatePieces(view_, *element);
        context_->editingEnded(*element);
    }
}

/// An instruction can stand in several places, so the nearest one counts.
PrintElement* ElementRoot::findResumedEdit() {
    const Elements candidates = collect(*this, [this](PrintElement& element) {
        return element.getKind() == edit_->kind && !element.isLaterPiece() &&
               element.resumesEdit(*edit_->text, edit_->node.get());
    });
    // With the edit last seen at y = 300 and candidates at 120 and 340, the distances are 180 and
    // 40, so the second is taken. On a tie the earlier one wins.
    const auto nearest = std::ranges::min_element(candidates, {}, [this](const PrintElement* element) {
        return std::abs(element->getRect().top - edit_->position.y);
    });
    return nearest == candidates.end() ? nullptr : *nearest;
}

// To be called after the tree has changed. A link that still holds is kept, and a search is made
// only when it does not.
void ElementRoot::followEdit() {
    if (!edit_) return;
    if (!getEditedElement()) edit_->element = findResumedEdit();
    PrintElement* element = getEditedElement();
    if (!element) return endEdit();
    current_ = element;
    // Updated each time, so the next search starts from where the text stands now.
    edit_->position = element->getRect().topLeft();
    edit_->editor.setAreaRects(areasOf(*element));
}

} // namespace quillet
