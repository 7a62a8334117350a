/*
 * Gives a Qt line edit or plain text edit one common interface, and takes over the keys that
 * change its text. A key press goes through handleKey() to sendTyped(), which sends Msg::KeyTyped;
 * when that message reaches handleByDefault(), applyTyped() checks it and edits the text. Pasting
 * and cutting take the same path, a pasted text one UTF-16 unit at a time. keyApplied_ tells
 * sendTyped() whether the key was accepted, and edited_ remembers that Msg::EntryEnded is due when
 * Return is pressed or focus is lost.
 */
#include "platform/kit/TextField.h"

#include "platform/kit/Alerts.h"
#include "platform/kit/Menu.h"
#include "platform/kit/qt/Native.h"
#include "platform/os/Unicode.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

namespace quillet::kit {

namespace {

/// Exactly one of the two is there.
struct Editor {
    explicit Editor(const TextField& field)
        : line(qobject_cast<QLineEdit*>(field.native().outer)),
          lines(qobject_cast<QPlainTextEdit*>(field.native().outer)) {}

    [[nodiscard]] QString text() const { return line ? line->text() : lines->toPlainText(); }

    /// The selection, or else the character or word before or after the caret.
    void erase(bool backwards, bool word) const {
        if (line) {
            // Moving by a word with true selects it, so the single deletion below takes all of it.
            // An existing selection is deleted instead of a word.
            if (word && !line->hasSelectedText())
                backwards ? line->cursorWordBackward(true) : line->cursorWordForward(true);
            return backwards ? line->backspace() : line->del();
        }
        // textCursor() returns a copy, so the editor's own caret moves only when the copy is set
        // again.
        QTextCursor cursor = lines->textCursor();
        if (word && !cursor.hasSelection())
            cursor.movePosition(backwards ? QTextCursor::PreviousWord : QTextCursor::NextWord, QTextCursor::KeepAnchor);
        backwards ? cursor.deletePreviousChar() : cursor.deleteChar();
        lines->setTextCursor(cursor);
    }

    QLineEdit* line;
    QPlainTextEdit* lines;
};

QLocale numberLocale() {
    QLocale locale = QLocale::c();
    // Makes "1,000" invalid instead of reading it as 1000. The C locale keeps the point as decimal
    // sign on every desktop.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

enum class EditItem { Cut = 1, Copy, Paste, SelectAll };

/// Qt keeps the slashes of this mask in place and shows each empty place as "_".
const QString kDateMask = QStringLiteral("99/99/99;_");
constexpr int kDateLength = 8;
/// Where the year begins: a "/" typed before it, or just after the slash in front of it, is taken.
constexpr int kYearStart = 6;

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

/// Whether a date field has a place for `unit` typed over `selection`.
bool fitsDate(char16_t unit, TextField::Selection selection) {
    // With nothing selected a digit fits at positions 0 to 7 but not at 8, behind the last place.
    // A selection makes room wherever it is.
    if (isDigit(unit)) return !selection.empty() || selection.start < kDateLength;
    return unit == u'/' && selection.start <= kYearStart;
}

} // namespace

TextField::TextField(Kind kind) : kind_(kind) {
    QWidget* made = nullptr;
    if (kind == Kind::SeveralLines) {
        auto* lines = new QPlainTextEdit;
        lines->setTabChangesFocus(true);
        // Qt's own menu and drops would change the text without the checks.
        lines->viewport()->setAcceptDrops(false);
        lines->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(lines, &QWidget::customContextMenuRequested, native().link.get(),
                         [this](QPoint where) { native().runUnlessMuted([&] { showContextMenu(toPoints(where)); }); });
        made = lines;
    } else {
        auto* line = new QLineEdit;
        line->setEchoMode(kind == Kind::Password ? QLineEdit::Password : QLineEdit::Normal);
        if (kind == Kind::Date) line->setInputMask(kDateMask);
        made = line;
    }
    made->setAcceptDrops(false);
    native().attach(made);
    if (kind == Kind::Date) setToolTip("Month/Day/Year");
}

std::u16string TextField::text() const {
    return Editor{*this}.text().toStdU16String();
}

void TextField::setText(const Text& text) {
    // If a KeyTyped handler sets the text itself, the key no longer counts as applied, and
    // sendTyped() goes by whether the text differs. Called on its own, this leaves edited_ alone,
    // so no EntryEnded follows from it.
    keyApplied_ = false;
    const Editor editor{*this};
    editor.line ? editor.line->setText(toQt(text)) : editor.lines->setPlainText(toQtLines(text));
    if (kind_ == Kind::Date) return editor.line->setCursorPosition(0);
    // Of a long text that nobody is typing in, the beginning is what should show.
    if (editor.line && !hasFocus() &&
        editor.line->fontMetrics().horizontalAdvance(editor.text()) > editor.line->width())
        editor.line->setCursorPosition(0);
}

std::optional<int> TextField::number() const {
    bool valid = false;
    const int number = numberLocale().toInt(Editor{*this}.text(), &valid);
    return valid ? std::optional{number} : std::nullopt;
}

std::optional<double> TextField::decimal() const {
    bool valid = false;
    const double number = numberLocale().toDouble(Editor{*this}.text(), &valid);
    // Text that reads as infinity or as not a number gives no value.
    return valid && std::isfinite(number) ? std::optional{number} : std::nullopt;
}

void TextField::setNumber(long number) {
    setText(std::to_string(number));
}

void TextField::setDecimal(double number, int places) {
    // With two places, 1.5 becomes "1.50" and then "1.5", and 100 ends as "100", because trimming
    // stops once the point is gone. -0.001 becomes "-0.00", then "-0", and is shown as "0".
    QString digits = QString::number(number, 'f', places);
    while (digits.contains(u'.') && (digits.endsWith(u'0') || digits.endsWith(u'.'))) digits.chop(1);
    setText(digits == u"-0" ? std::u16string{u"0"} : digits.toStdU16String());
}

TextField::Selection TextField::selection() const {
    const Editor editor{*this};
    if (editor.lines) return {editor.lines->textCursor().selectionStart(), editor.lines->textCursor().selectionEnd()};
    if (editor.line->hasSelectedText()) return {editor.line->selectionStart(), editor.line->selectionEnd()};
    return {editor.line->cursorPosition(), editor.line->cursorPosition()};
}

void TextField::select(Selection selection) {
    // Out-of-range positions are pulled in: in a text of 5, 3 to 9 becomes 3 to 5. A reversed
    // range such as 4 to 2 collapses to a caret at 4.
    const int start = std::clamp(selection.start, 0, length());
    const int end = std::clamp(selection.end, start, length());
    const Editor editor{*this};
    if (editor.line)
        return start == end ? editor.line->setCursorPosition(start) : editor.line->setSelection(start, end - start);
    QTextCursor cursor = editor.lines->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    editor.lines->setTextCursor(cursor);
}

// Replaces the selection directly, without KeyTyped and without the length check; applyTyped()
// makes its checks before calling this.
void TextField::insert(const Text& text) {
    const Editor editor{*this};
    if (editor.line) return editor.line->insert(toQt(text));
    editor.lines->insertPlainText(toQtLines(text));
    editor.lines->ensureCursorVisible();
}

void TextField::cut() {
    copy();
    deleteSelection();
}

void TextField::copy() {
    const Editor editor{*this};
    editor.line ? editor.line->copy() : editor.lines->copy();
}

void TextField::paste() {
    // Line breaks at the end are dropped below for fields of one line, since type() would turn
    // each into a space.
    QString text = toQtLines(QApplication::clipboard()->text().toStdU16String());
    while (kind_ != Kind::SeveralLines && text.endsWith(u'\n')) text.chop(1);
    type(text.toStdU16String());
}

void TextField::deleteSelection() {
    // Without this test Delete would erase the character after the caret.
    if (!selection().empty()) sendTyped(Key::Delete, 0);
}

// Stops at the first unit that is refused. With a limit of 5, "abcdefg" typed into an empty field
// leaves "abcde" and beeps once, not twice.
void TextField::type(const Text& text) {
    for (char16_t unit : text.units()) {
        if (unit < u' ' && (kind_ != Kind::SeveralLines || (unit != u'\n' && unit != u'\t'))) unit = u' ';
        if (!sendTyped(Key::Character, unit)) break;
    }
}

bool TextField::sendTyped(Key key, char16_t character) {
    if (isReadOnly()) return false;
    const QString before = Editor{*this}.text();
    keyApplied_ = false;
    Message message{Msg::KeyTyped};
    message.key = key;
    message.character = character;
    // A character keeps only Shift, so the command key held for a paste does not cling to the
    // pasted letters. Other keys keep their modifiers, which applyTyped() reads.
    if (key == Key::Character) message.modifiers = {.shift = message.modifiers.shift};
    send(message);

    const bool applied = keyApplied_;
    // A key can be applied and change nothing, such as the first half of a surrogate pair or
    // Delete at the end. It then counts as taken, but no change is announced.
    if (Editor{*this}.text() == before) return applied;
    edited_ = true;
    Native::announceChange(*this);
    return true;
}

void TextField::applyTyped(const Message& message) {
    if (message.key != Key::Character) {
        // With command held a whole word goes, unless there is a selection, as in a cut by
        // shortcut.
        Editor{*this}.erase(message.key == Key::Backspace, message.modifiers.command);
    } else {
        // The two halves of a character go in together or not at all.
        const int needed = isHighSurrogate(message.character) ? 2 : 1;
        const Selection replaced = selection();
        if (kind_ == Kind::Date && !fitsDate(message.character, replaced)) return beep();
        // What is selected will be replaced and does not count: with a limit of 5, a full field
        // and 2 units selected, one more gives 5 - 2 + 1 = 4. A maxLength_ of 0 means no limit.
        // Refusal leaves keyApplied_ false, which ends type().
        if (kind_ != Kind::Date && maxLength_ > 0 && length() - (replaced.end - replaced.start) + needed > maxLength_)
            return beep();
        if (isHighSurrogate(message.character)) {
            // Nothing is inserted yet, but the key still counts as applied, so type() goes on to
            // the second half.
            pendingHalf_ = message.character;
        } else {
            // Any next unit uses up the waiting half. If it is no low surrogate, the half is lost;
            // a low surrogate with no half waiting inserts nothing.
            const char16_t first = std::exchange(pendingHalf_, 0);
            if (!isLowSurrogate(message.character))
                insert(std::u16string{message.character});
            else if (first)
                insert(std::u16string{first, message.character});
        }
    }
    keyApplied_ = true;
}

void TextField::endEntry() {
    // Cleared before sending, so that a handler which takes the focus away does not cause a second
    // EntryEnded.
    if (std::exchange(edited_, false)) send(Msg::EntryEnded);
}

void TextField::setReadOnly(bool readOnly) {
    const Editor editor{*this};
    editor.line ? editor.line->setReadOnly(readOnly) : editor.lines->setReadOnly(readOnly);
}

void TextField::setWidth(int points) {
    QWidget& widget = *native().outer;
    widget.setFixedWidth(toPixels(points));
    if (QWidget* top = widget.window()) top->adjustSize();
}

bool TextField::isReadOnly() const {
    const Editor editor{*this};
    return editor.line ? editor.line->isReadOnly() : editor.lines->isReadOnly();
}

void TextField::setPlaceholder(const Text& hint) {
    const Editor editor{*this};
    editor.line ? editor.line->setPlaceholderText(toQt(hint)) : editor.lines->setPlaceholderText(toQt(hint));
}

/// Takes every key that changes the text, and leaves those that move the caret to Qt.
bool TextField::handleKey(Message& message) {
    const Modifiers held = message.modifiers;
    // Stays 0 unless command is held without option, so a plain "v" passes the shortcut tests and
    // is typed.
    const char16_t letter = held.command && !held.option ? toLowerCase(message.character) : u'\0';
    // The Shift forms of Insert and Delete must be tested before plain Delete, which would erase
    // without copying.
    if (letter == u'v' || (message.key == Key::Insert && held.shift)) {
        paste();
    } else if (letter == u'x' || (message.key == Key::Delete && held.shift)) {
        cut();
    } else if (letter == u'z' || letter == u'y') {
        // Undo and redo run inside Qt and send no KeyTyped, so the change is found by comparing
        // and announced here.
        const std::u16string before = text();
        Widget::handleByDefault(message);
        if (text() == before) return true;
        edited_ = true;
        Native::announceChange(*this);
    } else if (letter == u'k' || letter == u'u' || letter == u'd') {
        // Some desktops make these erase text.
    } else if (message.key == Key::Backspace || message.key == Key::Delete) {
        sendTyped(message.key, 0);
    } else if (message.key == Key::Character && !held.anyButShift()) {
        sendTyped(Key::Character, message.character);
    } else if (message.isReturn() && kind_ == Kind::SeveralLines && !isReadOnly() && !held.anyButShift()) {
        sendTyped(Key::Character, u'\n');
    } else {
        // Return ends the entry here but is still reported as unused, so that others can act on
        // it.
        if (message.isReturn()) endEntry();
        return false;
    }
    return true;
}

void TextField::showContextMenu(gfx::Point where) {
    // A password must not reach the clipboard, so neither Cut nor Copy is offered for it.
    const bool canCopy = !selection().empty() && kind_ != Kind::Password;
    Menu menu;
    menu.addItem({EditItem::Cut, "Cu&t"});
    menu.addItem({EditItem::Copy, "&Copy"});
    menu.addItem({EditItem::Paste, "&Paste"});
    menu.addSeparator();
    menu.addItem({EditItem::SelectAll, "Select &All"});
    menu.setEnabled(EditItem::Cut, canCopy && !isReadOnly());
    menu.setEnabled(EditItem::Copy, canCopy);
    menu.setEnabled(EditItem::Paste, !isReadOnly());

    const std::optional<Id> choice = menu.popUp(toScreen(where));
    if (choice == Id{EditItem::Cut}) cut();
    if (choice == Id{EditItem::Copy}) copy();
    if (choice == Id{EditItem::Paste}) paste();
    if (choice == Id{EditItem::SelectAll}) selectAll();
}

void TextField::handleByDefault(Message& message) {
    // Keys that handleKey() does not use fall through to Widget, which is how the caret keys reach
    // Qt.
    if (message.id == Msg::KeyDown && handleKey(message)) return;
    switch (message.id) {
    case Msg::KeyTyped: applyTyped(message); break;
    case Msg::FocusLost: endEntry(); break;
    case Msg::ContextMenu: showContextMenu(message.point); break;
    default: Widget::handleByDefault(message);
    }
}

} // namespace quillet::kit
