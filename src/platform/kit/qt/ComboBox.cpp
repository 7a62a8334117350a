/*
 * Presents a QComboBox as a control that speaks in messages, with optional typing and entries
 * drawn by their owner. BoxWidget turns Qt's popup and paint calls into messages, and
 * EntryDelegate sends the list's rows through the same drawing code. A choice by the user arrives
 * through Qt's activated signal, one by the program through select(), and both end in
 * announceSelection. The index last announced is shared state: methods that alter the list, the
 * selection or the text bring it up to date, so that a change is announced only when the user
 * really made one.
 */
#include "platform/kit/ComboBox.h"

#include "platform/kit/Window.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/Native.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace quillet::kit {

namespace {

// QComboBox::insertItem stores its user data under this role, so the ids that insertItem passes
// are found again by itemId and findId.
constexpr int kIdRole = Qt::UserRole;
constexpr int kItemHeight = 24;
constexpr int kVisibleItems = 18;

class BoxWidget final : public QComboBox {
public:
    explicit BoxWidget(ComboBox& box) : box_(box) {}

    bool ownerDrawn = false;

    [[nodiscard]] QSize entrySize(int index) const {
        Message message = about(Msg::MeasureItem, index);
        // The size an entry has if no handler changes the rectangle, or if the message is not sent
        // at all.
        message.rect = gfx::Rect::at({}, {72, 15});
        box_.native().runUnlessMuted([&] { box_.send(message); });
        return toPixels(message.rect.size());
    }

    void drawEntry(QPainter& painter, const QRect& place, int index) const {
        const PaintScope painting;
        const auto draw = [&](gfx::Port& port, const gfx::Rect& frame) {
            Message message = about(Msg::DrawItem, index);
            message.port = &port;
            message.rect = frame;
            box_.native().runUnlessMuted([&] { box_.send(message); });
        };
        // The owner draws in points on an image of its own, made for the screen's pixel ratio, and
        // the finished image is then placed in pixels.
        painter.drawImage(place.topLeft(), renderDrawing(toPoints(place.size()), draw, devicePixelRatio()));
    }

    void showPopup() override {
        // Sent before the width is measured, so that a handler can fill the list and have its new
        // entries counted.
        box_.native().runUnlessMuted([this] { box_.send(Msg::ListOpening); });
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
        QComboBox::showPopup();
    }

    void hidePopup() override {
        // Qt may call hidePopup when no list is open. The state is read before the base class
        // hides the list, so that ListClosed is sent only for one that was showing.
        const bool wasOpen = view()->isVisible();
        QComboBox::hidePopup();
        if (wasOpen) box_.native().runUnlessMuted([this] { box_.send(Msg::ListClosed); });
    }

private:
    [[nodiscard]] Message about(Msg id, int index) const {
        Message message{id};
        message.index = index;
        message.item = box_.itemId(index);
        return message;
    }

    void paintEvent(QPaintEvent* event) override {
        if (!ownerDrawn) return QComboBox::paintEvent(event);
        QPainter painter{this};
        QStyleOptionComboBox option;
        initStyleOption(&option);
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
        const QRect place = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // With nothing selected only the frame and arrow are drawn; handlers of DrawItem are not
        // asked for entry -1 from here.
        if (currentIndex() >= 0) drawEntry(painter, place, currentIndex());
    }

    /// Scrolling a form must not change the boxes that pass under the mouse.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    ComboBox& box_;
};

class EntryDelegate final : public QStyledItemDelegate {
public:
    explicit EntryDelegate(BoxWidget& box) : QStyledItemDelegate(&box), box_(box) {}

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (box_.ownerDrawn) return box_.entrySize(index.row());
        // Raises the height to kItemHeight where it is less and leaves the width as Qt measured
        // it.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo({0, kItemHeight});
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!box_.ownerDrawn) return QStyledItemDelegate::paint(painter, option, index);
        if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
        box_.drawEntry(*painter, option.rect, index.row());
    }

private:
    BoxWidget& box_;
};

BoxWidget& widgetOf(const ComboBox& box) {
    return box.native().as<BoxWidget>();
}

/// Qt selects an item of its own accord when the list changes; this puts the selection and the typed text back.
class KeptSelection {
public:
    explicit KeptSelection(QComboBox& box)
        : box_(box), selected_(box.model()->index(box.currentIndex(), 0)), hadItem_(selected_.isValid()),
          typed_(box.currentText()) {}

    // Setting the index overwrites the edit field, so the typed text has to come second. It is not
    // put back when the selected entry itself was removed, since it may be the text of an entry
    // that is gone.
    ~KeptSelection() {
        box_.setCurrentIndex(selected_.isValid() ? selected_.row() : -1);
        if (box_.isEditable() && (!hadItem_ || selected_.isValid())) box_.setEditText(typed_);
    }

private:
    QComboBox& box_;
    // Follows its row through changes to the list: with row 2 selected, an insertion at 0 makes it
    // 3. It turns invalid when its row is removed.
    QPersistentModelIndex selected_;
    bool hadItem_;
    QString typed_;
};

QStandardItem* itemOf(const ComboBox& box, int index) {
    // The cast relies on the box keeping the QStandardItemModel that QComboBox creates for itself.
    // An index without an item gives null, which both callers check.
    return static_cast<QStandardItemModel*>(widgetOf(box).model())->item(index);
}

} // namespace

ComboBox::ComboBox(bool editable) {
    auto* box = new BoxWidget{*this};
    box->setItemDelegate(new EntryDelegate{*box});
    box->setMaxVisibleItems(kVisibleItems);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    box->setFocusPolicy(Qt::StrongFocus);
    // Has to come before makeEditable, which reaches the box through native().
    native().attach(box);
    // Qt emits activated for the user's choices only, also when the same entry is chosen again.
    // That is why select() makes its own announcement.
    native().onSignal(box, &QComboBox::activated, [this] { announceSelection(true); });
    if (editable) makeEditable();
}

void ComboBox::makeEditable() {
    BoxWidget& box = widgetOf(*this);
    editField_ = &add<TextField>({});
    box.setLineEdit(&editField_->native().as<QLineEdit>());
    // Return must not add the typed text to the list by itself; commitTypedText decides what
    // becomes of it.
    box.setInsertPolicy(QComboBox::NoInsert);
    box.setCompleter(nullptr);
    box.setFocusPolicy(Qt::StrongFocus);
    box.setContextMenuPolicy(Qt::NoContextMenu);
    box.lineEdit()->setContextMenuPolicy(Qt::DefaultContextMenu);

    editField_->instead(Msg::KeyTyped, [this](Message& typed) { Native::relay(typed, *this); });
    editField_->instead(Msg::ValueChanged, [this] {
        Message message{Msg::EditTextChanged};
        message.byUser = true;
        send(message);
        // Typing makes the last announcement void: if entry 2 is chosen, typed over and then
        // chosen again, the second choice counts as a change.
        announcedIndex_ = -1;
        Native::announceChange(*this);
    });
}

int ComboBox::count() const {
    return widgetOf(*this).count();
}

void ComboBox::addItem(const Text& text, std::optional<Id> id, const Icon& icon) {
    insertItem(count(), text, id, icon);
}

void ComboBox::insertItem(int index, const Text& text, std::optional<Id> id, const Icon& icon) {
    BoxWidget& box = widgetOf(*this);
    // The icon size belongs to the whole box, so the latest icon sets it for all entries.
    if (icon.drawing()) box.setIconSize(toPixels(icon.size()));
    {
        // The inner block ends the life of kept, and so restores the selection, before
        // selectedIndex() reads it below.
        const KeptSelection kept{box};
        // An entry without an id takes its position at this moment, which is not adjusted later.
        // Two entries inserted at 0 without ids both have id 0, and findId returns the first.
        box.insertItem(index, toQt(icon), toQt(text), id.value_or(index).value);
    }
    announcedIndex_ = selectedIndex();
}

void ComboBox::removeItem(int index) {
    {
        const KeptSelection kept{widgetOf(*this)};
        widgetOf(*this).removeItem(index);
    }
    announcedIndex_ = selectedIndex();
}

void ComboBox::clear() {
    widgetOf(*this).clear();
    announcedIndex_ = -1;
}

std::u16string ComboBox::itemText(int index) const {
    return widgetOf(*this).itemText(index).toStdU16String();
}

void ComboBox::setItemText(int index, const Text& text) {
    widgetOf(*this).setItemText(index, toQt(text));
}

Id ComboBox::itemId(int index) const {
    // An index outside the list gives id 0, which looks the same as an entry whose id is 0.
    return widgetOf(*this).itemData(index, kIdRole).toInt();
}

void ComboBox::setItemIcon(int index, const Icon& icon) {
    if (icon.drawing()) widgetOf(*this).setIconSize(toPixels(icon.size()));
    widgetOf(*this).setItemIcon(index, toQt(icon));
}

void ComboBox::setItemEnabled(int index, bool enabled) {
    if (QStandardItem* item = itemOf(*this, index)) item->setEnabled(enabled);
}

bool ComboBox::isItemEnabled(int index) const {
    const QStandardItem* item = itemOf(*this, index);
    return item && item->isEnabled();
}

int ComboBox::findId(Id id) const {
    return widgetOf(*this).findData(id.value, kIdRole);
}

int ComboBox::findText(const Text& text, bool ignoreCase) const {
    return widgetOf(*this).findText(toQt(text),
                                    ignoreCase ? Qt::MatchFixedString : Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

// Qt keeps its current index while the user types over an entry, so the texts are compared as
// well: with "Times" current and "Tim" typed, the result is -1.
int ComboBox::selectedIndex() const {
    const BoxWidget& box = widgetOf(*this);
    return box.itemText(box.currentIndex()) == box.currentText() ? box.currentIndex() : -1;
}

std::optional<Id> ComboBox::selectedId() const {
    return hasSelection() ? std::optional{itemId(selectedIndex())} : std::nullopt;
}

// Sends ItemSelected even if the entry was selected already. An index out of range changes nothing
// and sends nothing.
bool ComboBox::select(int index) {
    if (index < 0 || index >= count()) return false;
    widgetOf(*this).setCurrentIndex(index);
    announceSelection(false);
    return true;
}

void ComboBox::clearSelection() {
    widgetOf(*this).setCurrentIndex(-1);
    announcedIndex_ = -1;
}

void ComboBox::announceSelection(bool byUser) {
    Message message{Msg::ItemSelected};
    message.index = widgetOf(*this).currentIndex();
    message.item = itemId(message.index);
    message.byUser = byUser;
    // Updated before the message is sent, so that a handler which selects another entry does not
    // have its index overwritten here.
    const bool changed = std::exchange(announcedIndex_, message.index) != message.index;
    send(message);
    if (byUser && changed) Native::announceChange(*this);
}

std::u16string ComboBox::text() const {
    return widgetOf(*this).currentText().toStdU16String();
}

void ComboBox::setEditText(const Text& text) {
    if (!editField_) return;
    editField_->setText(text);
    announcedIndex_ = selectedIndex();
    send(Msg::EditTextChanged);
}

void ComboBox::setOwnerDrawn() {
    widgetOf(*this).ownerDrawn = true;
}

void ComboBox::openList() {
    widgetOf(*this).showPopup();
}

void ComboBox::closeList() {
    widgetOf(*this).hidePopup();
}

// Typed text that matches an entry apart from case selects it and takes on its spelling, so
// "arial" becomes "Arial". Text that matches none stays as typed and is reported with
// EntryCommitted.
void ComboBox::commitTypedText() {
    const int named = findText(text(), true);
    if (named < 0) return send(Msg::EntryCommitted);
    widgetOf(*this).setCurrentIndex(named);
    announceSelection(true);
}

void ComboBox::handleByDefault(Message& message) {
    if (message.id != Msg::KeyDown || !editField_) return Widget::handleByDefault(message);
    // Qt gives an editable box's keys to the box, which hands those it does not want to its field.
    if (message.isReturn()) {
        // The entry is settled before the window sees Return, so that whatever Return sets off
        // there finds the final text.
        commitTypedText();
        window().send(message);
    } else {
        // The field gets a copy, so that the fallback still has the message as it first came.
        Message forField = message;
        editField_->send(forField, [&] { Widget::handleByDefault(message); });
    }
}

} // namespace quillet::kit
