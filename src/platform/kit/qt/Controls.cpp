/*
 * Wraps Qt's labels, buttons, sliders and progress bars as controls that report through messages.
 * A click on any button becomes Pressed, and the default handling of that message changes a check
 * mark, announces the change and then sends the button's command, so a handler that replaces it
 * stops all three. Setters called by the program announce nothing: check marks are set without a
 * message, and the slider's signals are blocked meanwhile. Labels keep their full text apart from
 * what Qt shows, since shortening depends on the width.
 */
#include "platform/kit/Controls.h"

#include "platform/kit/Theme.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Native.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace quillet::kit {

namespace {

constexpr int kTileIconSize = 40;
constexpr int kButtonIconSize = 18;

/// Leaves its mark alone when it is clicked: that is for the default handling of Pressed, which a procedure may forgo.
template <class QtButton>
class Unchanging final : public QtButton {
    void nextCheckState() override {}
};

void setTextColor(QWidget& widget, QPalette::ColorRole role, gfx::Color color) {
    QPalette palette = widget.palette();
    // The disabled group is left out, so that a disabled control keeps the style's own muted
    // colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, role, toQt(color));
    widget.setPalette(palette);
}

QAbstractButton* makeButton(Button::Look look) {
    if (look == Button::Look::Push) return new QPushButton;
    auto* button = new QToolButton;
    // Reached with the Tab key but not by a click, so that pressing a tool button leaves the focus
    // where the user was working.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoRaise(look != Button::Look::Tile);
    button->setIconSize(QSize{1, 1} * (look == Button::Look::Tile ? kTileIconSize : kButtonIconSize));
    if (look == Button::Look::Tile) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumSize(132, 96);
    } else if (look == Button::Look::Link) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCursor(Qt::PointingHandCursor);
        setTextColor(*button, QPalette::ButtonText, theme::kAccent);
    }
    return button;
}

// The radio buttons under the same parent whose "set" attribute equals the member's, in the order
// of the children and with the member among them. The arrow keys depend on that order.
std::vector<RadioButton*> setOf(const RadioButton& member) {
    std::vector<RadioButton*> set;
    for (int index = 0; member.parent() && index < member.parent()->childCount(); ++index) {
        auto* radio = dynamic_cast<RadioButton*>(&member.parent()->child(index));
        if (radio && radio->attribute("set") == member.attribute("set")) set.push_back(radio);
    }
    return set;
}

/// A line that starts with a word in Hebrew or Arabic, such as a file's name, would be turned around as a whole and
/// set against the right edge: each line is marked to read from left to right, as the program does.
QString readingLeftToRight(const QString& text) {
    constexpr QChar kLeftToRightMark{0x200E};
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.isRightToLeft()) line.prepend(kLeftToRightMark);
    return lines.join(u'\n');
}

} // namespace

Label::Label() {
    auto* label = new QLabel;
    // Qt would otherwise guess whether a text is rich text, and show one that contains tags as
    // markup.
    label->setTextFormat(Qt::PlainText);
    native().attach(label);
}

void Label::setText(const Text& text) {
    text_ = text.units();
    showText();
}

void Label::setNumber(long number) {
    setText(std::to_string(number));
}

void Label::showText() {
    auto& label = native().as<QLabel>();
    const QString text = readingLeftToRight(toQtLines(text_));
    // Shortens from the full text each time, so that a label which grows wider gets its missing
    // part back.
    const QString shown = elides_ ? label.fontMetrics().elidedText(text, Qt::ElideMiddle, label.width()) : text;
    label.setText(shown);
    // The full text is offered as a tool tip only while some of it is cut; otherwise an earlier
    // tip is cleared.
    if (elides_) setToolTip(shown == text ? Text{} : Text{text_});
}

void Label::setLook(Look look) {
    auto& label = native().as<QLabel>();
    // Starts from the application's font and not the label's, so that looks do not add up: Title
    // after Heading is 1.8 times the normal size, not 1.8 times 1.2. The colour is replaced too,
    // including one given by setColor.
    QFont font = QApplication::font();
    font.setBold(look == Look::Bold || look == Look::Heading || look == Look::Title);
    const double scale = look == Look::Heading ? 1.2 : look == Look::Title ? 1.8 : 1;
    // A QFont sized in points reports -1 for its pixel size, so QFontInfo is asked for the real
    // one. From 13 pixels a Heading gets 16 and a Title 23.
    font.setPixelSize(qRound(QFontInfo{font}.pixelSize() * scale));
    label.setFont(font);
    setTextColor(label, QPalette::WindowText,
                 look == Look::Note      ? theme::kNoteText
                 : look == Look::Problem ? theme::kProblemText
                                         : theme::kText);
}

void Label::setColor(gfx::Color color) {
    color_ = color;
    setTextColor(native().as<QLabel>(), QPalette::WindowText, color);
}

void Label::setAlignment(Align alignment) {
    const Qt::Alignment across = alignment == Align::Left    ? Qt::AlignLeft
                                 : alignment == Align::Right ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
    native().as<QLabel>().setAlignment(across | Qt::AlignVCenter);
}

void Label::setWraps(bool wraps) {
    native().as<QLabel>().setWordWrap(wraps);
}

void Label::setElides(bool elides) {
    elides_ = elides;
    // With Ignored, the text's own width no longer counts in the layout. Otherwise a long text
    // would ask for all the room it needs instead of being cut.
    native().outer->setSizePolicy(elides ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
    showText();
}

void Label::handleByDefault(Message& message) {
    // A layout may have changed the width, so the text is cut anew.
    if (message.id == Msg::Layout && elides_) showText();
    Widget::handleByDefault(message);
}

Image::Image() {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    native().attach(label);
}

void Image::setIcon(const Icon& icon) {
    auto& label = native().as<QLabel>();
    icon_ = icon;
    if (icon.empty()) return label.clear();
    // A label given a minimum size in both directions sets the size of the picture; otherwise the
    // icon's own size does.
    const QSize size = label.minimumSize().isEmpty() ? toPixels(icon.size()) : label.minimumSize();
    label.setPixmap(toQt(icon).pixmap(size, label.devicePixelRatio()));
}

Button::Button(Look look) {
    QAbstractButton* button = makeButton(look);
    native().attach(button);
    native().onSignal(button, &QAbstractButton::clicked, [this] { send(Msg::Pressed); });
}

Button::Button(Checkable kind) {
    auto* button = kind.radio ? static_cast<QAbstractButton*>(new Unchanging<QRadioButton>) : new Unchanging<QCheckBox>;
    // Qt would make all radio buttons under one parent exclude each other. Here sets are told
    // apart by attribute, and RadioButton::setChecked keeps them.
    button->setAutoExclusive(false);
    native().attach(button);
    native().onSignal(button, &QAbstractButton::clicked, [this] { send(Msg::Pressed); });
}

std::u16string Button::text() const {
    return native().as<QAbstractButton>().text().toStdU16String();
}

void Button::setText(const Text& text) {
    native().as<QAbstractButton>().setText(toQt(text));
}

void Button::setIcon(const Icon& icon) {
    auto& button = native().as<QAbstractButton>();
    if (icon.drawing()) button.setIconSize(toPixels(icon.size()));
    button.setIcon(toQt(icon));
}

void Button::press() {
    // Takes the same path as a click, and does nothing for a disabled button.
    if (isEnabled()) send(Msg::Pressed);
}

void Button::handleByDefault(Message& message) {
    // Only a button with a command stops here. Return presses plain buttons but is passed on by
    // check boxes and radio buttons.
    if (message.id == Msg::Pressed && command_)
        window().sendCommand(*command_);
    else if (message.id == Msg::KeyDown && message.isReturn() && !native().as<QAbstractButton>().isCheckable())
        press();
    else
        Widget::handleByDefault(message);
}

bool CheckBox::isChecked() const {
    return native().as<QCheckBox>().checkState() == Qt::Checked;
}

void CheckBox::setChecked(bool checked) {
    native().as<QCheckBox>().setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CheckBox::setMixed() {
    native().as<QCheckBox>().setCheckState(Qt::PartiallyChecked);
}

bool CheckBox::isMixed() const {
    return native().as<QCheckBox>().checkState() == Qt::PartiallyChecked;
}

void CheckBox::handleByDefault(Message& message) {
    if (message.id == Msg::Pressed) {
        // A mixed box does not count as checked, so pressing it checks it. The mark changes before
        // Button::handleByDefault runs, so that a command finds the new state.
        setChecked(!isChecked());
        Native::announceChange(*this);
    }
    Button::handleByDefault(message);
}

bool RadioButton::isChecked() const {
    return native().as<QRadioButton>().isChecked();
}

void RadioButton::setChecked(bool checked) {
    // Also leaves the focus policies alone, as they change only together with the choice.
    if (checked == isChecked()) return;
    // A set with a choice is one stop for the Tab key; the arrow keys move within it.
    for (RadioButton* each : setOf(*this)) {
        auto& radio = each->native().as<QRadioButton>();
        radio.setChecked(checked && each == this);
        // Once a button is checked the others in its set lose their Tab stop. Unchecking gives
        // every button in the set its stop back, since there is no choice left to land on.
        radio.setFocusPolicy(checked && each != this ? Qt::ClickFocus : Qt::StrongFocus);
    }
}

void RadioButton::handleByDefault(Message& message) {
    // Pressing the button that is already chosen announces no change, but its command is still
    // sent below.
    if (message.id == Msg::Pressed && !isChecked()) {
        setChecked();
        Native::announceChange(*this);
    }
    // The range test relies on the four arrow keys standing together in Key, with Up first and
    // Right last.
    if (message.id != Msg::KeyDown || message.key < Key::Up || message.key > Key::Right)
        return Button::handleByDefault(message);

    std::vector<RadioButton*> set = setOf(*this);
    if (message.key == Key::Up || message.key == Key::Left) std::ranges::reverse(set);
    // Puts this button last and its neighbour first, so the search wraps round: from B in A, B, C
    // the order is C, A, B, or A, C, B when reversed. If no other button can be used, the search
    // ends at this one.
    std::ranges::rotate(set, std::ranges::find(set, this) + 1);
    const auto next =
        std::ranges::find_if(set, [](const RadioButton* each) { return each->isEnabled() && each->isShown(); });
    if (next == set.end()) return;
    (*next)->native().face->setFocus(Qt::TabFocusReason);
    (*next)->press();
}

Slider::Slider() {
    auto* slider = new QSlider{Qt::Horizontal};
    slider->setMinimumWidth(140);
    native().attach(slider);
    native().onSignal(slider, &QSlider::valueChanged, [this] { Native::announceChange(*this); });
}

void Slider::setRange(int lowest, int highest) {
    // A narrower range can move the value, which Qt would signal as if the user had done it.
    const QSignalBlocker quiet{native().outer};
    native().as<QSlider>().setRange(lowest, highest);
    // A tenth of the range, but at least 1: a range from 0 to 100 pages by 10, one from 0 to 5 by
    // 1.
    native().as<QSlider>().setPageStep(std::max(1, (highest - lowest) / 10));
}

int Slider::value() const {
    return native().as<QSlider>().value();
}

void Slider::setValue(int value) {
    const QSignalBlocker quiet{native().outer};
    native().as<QSlider>().setValue(value);
}

ProgressBar::ProgressBar() {
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    bar->setFixedHeight(10);
    bar->setMinimumWidth(200);
    bar->setValue(0);
    native().attach(bar);
}

void ProgressBar::setProgress(long done, long total) {
    auto& bar = native().as<QProgressBar>();
    // With an unknown total both ends of the range are 0, which Qt shows as a busy bar without a
    // percentage. Otherwise 3 of 8 gives 37, as the fraction is dropped.
    bar.setMaximum(total > 0 ? 100 : 0);
    if (total > 0)
        bar.setValue(
            static_cast<int>(100.0 * static_cast<double>(std::clamp(done, 0L, total)) / static_cast<double>(total)));
}

int ProgressBar::percent() const {
    // Qt sets the value to one below the minimum, here -1, when the bar is reset, as happens if a
    // busy bar's range drops below the old value.
    return std::max(0, native().as<QProgressBar>().value());
}

} // namespace quillet::kit
