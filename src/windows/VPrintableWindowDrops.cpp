/*
 * Lets nodes be dragged over a printable window, marks where they would land, and carries out the
 * drop. While a drag passes over, findDropTarget turns the pointer position into a node, its
 * rectangle and a before-or-after choice, and dropBar_ holds the bar drawn for it. A drop works
 * out its target again from its own point instead of reading the bar. The rule in takes decides
 * for drags and, when something is selected, for pasting.
 */
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Theme.h"
#include "windows/VPrintableWindow.h"

namespace quillet {
namespace {

constexpr int kDropBarHeight = kRenderResolution / 16 + 1;
// Half the bar's height plus three sticks out on each side of the target: a height of 5 gives an
// overhang of 5.
constexpr int kDropBarOverhang = kDropBarHeight / 2 + 3;

bool isAnswer(const MNode& node) {
    return node.getContentClassID() == ModelClass::Answer;
}

bool isMatching(const MRefPtr<const MNode>& node) {
    const auto question = node ? node->getQuestion() : nullptr;
    return question && question->getType() == QuestionType::Matching;
}

/// Whether `item` may go into `place`, or beside it.
bool takes(const MNode& place, const MNode& item) {
    const bool sameKind =
        place.getClassID() == item.getClassID() || place.getContentClassID() == item.getContentClassID();
    if (!sameKind && !place.acceptsChild(item)) return false;
    // Choices go between choices; a matching question has one answer, which is replaced.
    if (isAnswer(place)) return place.getContent() && !isMatching(place.getParent());
    // An answer over anything but another answer fits only a matching question itself.
    return !isAnswer(item) || isMatching(&place);
}

VDocumentWindow* sourceOf(const kit::Drag& drag) {
    return drag.type == kNodeDrag && drag.source ? getWrapper<VDocumentWindow>(&drag.source->window()) : nullptr;
}

// Sets transferBeforeFlag for as long as it lives, then puts the earlier value back, so scopes can
// nest and an exception cannot leave the flag changed. A copy would restore it a second time.
class TransferPlaceScope {
public:
    explicit TransferPlaceScope(bool before) : outer_(std::exchange(transferBeforeFlag, before)) {}
    TransferPlaceScope(const TransferPlaceScope&) = delete;
    TransferPlaceScope& operator=(const TransferPlaceScope&) = delete;
    ~TransferPlaceScope() { transferBeforeFlag = outer_; }

private:
    bool outer_;
};

} // namespace

bool VPrintableWindow::canPasteAt(const MNode* node) {
    if (!node || !isEditable()) return false;
    const auto selected = getFirstSelected();
    return selected ? takes(*selected, *node) : getProblemSet()->getTopNode()->acceptsChild(*node);
}

auto VPrintableWindow::findDropTarget(gfx::Point point, const MNode* dragged) const -> std::optional<DropTarget> {
    ElementRoot* elements = getElements();
    if (!elements) return std::nullopt;
    const auto targetAt = [point](MRefPtr<MNode> node, const gfx::Rect& rect) {
        // Above the middle means before the node, on it or below means after: between 100 and 140,
        // 119 is before and 120 is after.
        return DropTarget{std::move(node), rect, point.y < rect.center().y};
    };
    // Works outwards from the innermost element, so pointing at a part of a node still finds the
    // node around it.
    for (const PrintElement* element = elements->elementAt(point); element; element = element->getParent())
        if (MNode* node = element->getNode(); node && element->isSelectable() && (!dragged || takes(*node, *dragged)))
            return targetAt(node, element->getRect());
    // An answer needs an element under the pointer that takes it. Other nodes may be dropped in a
    // gap, and go to the nearest node or the closest ancestor that takes them and has a rectangle.
    if (!dragged || isAnswer(*dragged)) return std::nullopt;

    for (MRefPtr<MNode> node = elements->nodeNear(point); node; node = node->getParent())
        if (const auto rect = takes(*node, *dragged) ? elements->getNodeRect(*node) : std::nullopt)
            return targetAt(node, *rect);
    return std::nullopt;
}

void VPrintableWindow::startDrag(kit::Message& message) {
    if (!clickPending_ || !getElements()) return message.passOn();
    const PrintElement* pressed = getElements()->getCurrent();
    // dragOver and drop read the dragged node from the source's selection, so a drag starts only
    // on a selected element.
    if (!pressed || !pressed->isSelected() || !pressed->getNode()) return;
    clickPending_ = false;
    view_.startDrag(kNodeDrag);
}

void VPrintableWindow::dragOver(kit::Message& message) {
    kit::Drag& drag = *message.drag;
    const VDocumentWindow* source = sourceOf(drag);
    const auto dragged = source && isEditable() ? source->getFirstSelected() : nullptr;
    const auto target = dragged ? findDropTarget(message.point, dragged.get()) : std::nullopt;
    showDropBar(target);
    drag.accepted = target.has_value();
}

void VPrintableWindow::drop(kit::Message& message) {
    const kit::Drag& drag = *message.drag;
    VDocumentWindow* source = sourceOf(drag);
    const auto dragged = source ? source->getFirstSelected() : nullptr;
    const auto target = dragged ? findDropTarget(message.point, dragged.get()) : std::nullopt;
    if (!target) return;

    endEditing();
    {
        // The inner block ends this scope early, so updateMenus runs with the flag's earlier
        // value.
        const TransferPlaceScope place{target->before};
        executeDrop(*source, *target);
    }
    updateMenus();
}

void VPrintableWindow::showDropBar(const std::optional<DropTarget>& target) {
    std::optional<gfx::Rect> bar;
    if (target) {
        const gfx::Rect& rect = target->rect;
        const int top = (target->before ? rect.top : rect.bottom) - kDropBarHeight / 2;
        bar = gfx::Rect{rect.left - kDropBarOverhang, top, rect.right + kDropBarOverhang, top + kDropBarHeight};
    }
    if (bar == dropBar_) return;
    // The old rectangle is repainted to erase the bar and the new one to draw it. The exchange
    // stands first in the list, so it yields the old bar.
    for (const auto& changed : {std::exchange(dropBar_, bar), bar})
        if (changed) view_.invalidate(*changed);
}

void VPrintableWindow::drawDropBar(gfx::Port& port) const {
    if (!dropBar_) return;
    // A line between two arrowheads.
    const gfx::Rect& bar = *dropBar_;
    port.fill(bar.inset(0, kDropBarHeight / 2), kit::theme::kAccent);
    for (int step = 0; step < kDropBarHeight / 2; ++step) {
        const gfx::Rect band = bar.inset(0, step);
        const int length = 2 * (step + 1);
        port.fill(gfx::Rect{band.left, band.top, band.left + length, band.bottom}, kit::theme::kAccent);
        port.fill(gfx::Rect{band.right - length, band.top, band.right, band.bottom}, kit::theme::kAccent);
    }
}

} // namespace quillet
