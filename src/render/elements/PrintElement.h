#pragma once

#include "platform/gfx/Geometry.h"
#include "render/devices/DrawingTerms.h"
#include "util/MRefArray.h"
#include "util/MString.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace quillet {

class ElementRoot;
class ItemDisplayContext;
class MFormattedText;
class OutputDevice;
class PrintElement;

using ElementPtr = std::unique_ptr<PrintElement>;

/// Names an element without keeping it: null once the element is deleted.
class ElementLink {
public:
    ElementLink() = default;
    ElementLink(PrintElement* element);

    PrintElement* get() const { return target_ ? *target_ : nullptr; }

private:
    std::shared_ptr<PrintElement*> target_;
};

/// A rectangle of a page or of an outline. Elements form a tree under an `ElementRoot`, all in the root's coordinates;
/// one must have a parent in such a tree before it is measured or drawn.
///
/// What does not fit a column is cut into pieces. Each piece is an element of its own that shows one band of the whole.
class PrintElement {
public:
    PrintElement& operator=(const PrintElement&) = delete;
    virtual ~PrintElement();

    /// Without a parent, other pieces or a selection.
    [[nodiscard]] virtual ElementPtr clone() const = 0;

    const gfx::Rect& getRect() const { return rect_; }
    /// Children move along and keep their sizes.
    void setRect(const gfx::Rect& rect);
    void moveTo(gfx::Point topLeft) { moveBy(topLeft - rect_.topLeft()); }
    int getWidth() const { return rect_.width(); }
    int getHeight() const { return rect_.height(); }

    /// What it shows, for whoever answers a click: a `QuestionTag`, `NodeTag::DisplayValue`, `kAdornmentKind` or none.
    TextKind getKind() const { return kind_; }
    void setKind(TextKind kind) { kind_ = kind; }

    // The tree

    PrintElement* getParent() const { return parent_; }
    /// Lends it a place in a tree, so that it can be measured; the parent does not own it for that.
    void setParent(PrintElement* parent) { parent_ = parent; }
    virtual std::span<const ElementPtr> getChildren() const { return {}; }
    /// Null outside a tree.
    virtual ElementRoot* getRoot() { return parent_ ? parent_->getRoot() : nullptr; }
    virtual ItemDisplayContext& getDisplayContext() const;
    /// For measuring.
    virtual OutputDevice& getDevice() const;
    /// 0 outside a page.
    virtual int getPageNumber() const { return parent_ ? parent_->getPageNumber() : 0; }
    /// True for the element itself too.
    bool isInside(const PrintElement& ancestor) const;

    /// The first of this element and all below it, in reading order, that passes `test`.
    template <class Test>
    PrintElement* find(const Test& test) {
        if (test(*this)) return this;
        for (const ElementPtr& child : getChildren())
            if (PrintElement* found = child->find(test)) return found;
        return nullptr;
    }
    template <class Visit>
    void forEach(const Visit& visit) {
        visit(*this);
        for (const ElementPtr& child : getChildren()) child->forEach(visit);
    }
    /// The innermost element under the point; edges count.
    PrintElement* elementAt(gfx::Point point);

    // The outline node that it stands for

    virtual MNode* getNode() const { return nullptr; }
    /// Its own, or that of the nearest ancestor that has one.
    MNode* getEnclosingNode() const;
    PrintElement* findElementForNode(const MNode& node);
    bool containsNode(const MNode& node) { return findElementForNode(node) != nullptr; }
    /// The letter under which the match of a matching question is printed in it; else empty.
    virtual MString textForNode(const MNode& node) const;
    using NodeTexts = std::function<void(const MNode& node, const MString& text)>;
    /// Every node that `textForNode` has a text for, with that text, in the order in which it looks: a node may come
    /// more than once, and then its first text is the one that it answers.
    virtual void listTextsForNodes(const NodeTexts& visit) const;

    // Measuring, cutting and drawing

    /// A later piece answers what is left of the whole.
    virtual int measureHeight(int /*width*/) { return getHeight(); }
    /// The height at which it is best cut to fit `available`; 0 for nowhere. `mustSplit` accepts an awkward cut.
    virtual int splitHeight(int /*width*/, int /*available*/, bool /*mustSplit*/) { return 0; }
    /// It is cut, not moved on whole, when it is taller than this share of the page. 100 is never.
    virtual int keepTogetherPercent() const;
    bool isTooTallToKeep(int height, int pageHeight) const;
    /// Keeps the top `height` of its rectangle, and answers the rest as its next piece.
    [[nodiscard]] virtual ElementPtr splitAt(int height);
    PrintElement& getFirstPiece();
    PrintElement* getNextPiece() const { return nextPiece_; }
    bool isLaterPiece() const { return hiddenAbove_ > 0; }

    /// `device` covers exactly the element, wherever it lies.
    virtual void draw(OutputDevice& device) = 0;

    // Selecting and editing

    /// Nothing inside an element that is not editable can be selected or edited.
    bool isSelectable() const { return selectable_ && (!parent_ || parent_->isEditable()); }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    bool isEditable() const { return editable_ && (!parent_ || parent_->isEditable()); }
    void setEditable(bool editable) { editable_ = editable; }

    bool isSelected() const { return selected_; }
    /// All its pieces, in place of anything inside them. The view hears of what changed.
    virtual void select();
    /// All its pieces, and everything inside them.
    virtual void deselect();
    /// The Delete key on a selected element that stands for no node. True when it changed the document.
    virtual bool querySelected() { return false; }

    /// Hands its text to the display context's editor. False when it has none to edit, or there is no editor.
    bool beginEdit();
    bool isEditing();

    static int getLiveCount();

protected:
    PrintElement();
    PrintElement(const PrintElement& other);

    /// How much of the whole the earlier pieces show.
    int getHiddenAbove() const { return hiddenAbove_; }
    /// The device for the whole content, of which `device` lets only this piece's band through.
    OutputDevice& wholeOf(OutputDevice& device) const;
    /// Makes `rest`, a copy, the piece that shows what lies below `height`.
    void continueIn(PrintElement& rest, int height);

    /// What the editor is given: the text shown, or one that stands for it. Null when there is nothing to edit.
    virtual MRefPtr<MFormattedText> getTextToEdit();
    /// The editor has stored into that text.
    virtual void takeEditedText(MFormattedText&) {}
    /// Whether it replaces, after a new layout, an element of its kind that was given `text` for `node`.
    virtual bool resumesEdit(const MFormattedText& /*text*/, const MNode* /*node*/) const { return false; }

private:
    friend class ElementLink;
    friend class ElementRoot;

    void moveBy(gfx::Point offset);
    void showSelected(bool selected);

    gfx::Rect rect_;
    PrintElement* parent_ = nullptr;
    PrintElement* previousPiece_ = nullptr;
    PrintElement* nextPiece_ = nullptr;
    std::shared_ptr<PrintElement*> self_; ///< Shared with the links to it; made for the first.
    int hiddenAbove_ = 0;
    int hiddenBelow_ = 0;
    TextKind kind_ = kNoTextKind;
    bool selectable_ = false;
    bool selected_ = false;
    bool editable_ = true;
};

} // namespace quillet
