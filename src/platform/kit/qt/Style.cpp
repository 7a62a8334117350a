/*
 * Gives the Qt widgets one look: a proxy style over Fusion, a palette and, where needed, a font.
 * Once installLook has put them in place, Qt asks Style for the parts and measures of a control,
 * and Fusion's own drawing comes back to it for the pieces a control is made of. What Style does
 * not handle goes on to Fusion. The free functions turn the state flags of a style option into
 * theme colours and paint with them, inside rectangles that the size and metric methods have made
 * large enough.
 */
#include "platform/kit/Resources.h"
#include "platform/kit/Theme.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/Native.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>

namespace quillet::kit {

namespace {

constexpr double kCorner = 5;
constexpr int kControlHeight = 28;
constexpr int kIndicatorSize = 16;
constexpr int kScrollBarWidth = 13;
// Without a lower limit the thumb of a very long document would shrink until it could hardly be
// grabbed.
constexpr int kShortestThumb = 28;

bool has(const QStyleOption& option, QStyle::StateFlag flag) {
    return option.state.testFlag(flag);
}

bool isEnabled(const QStyleOption& option) {
    return has(option, QStyle::State_Enabled);
}

bool isHovered(const QStyleOption& option) {
    return isEnabled(option) && has(option, QStyle::State_MouseOver);
}

bool showsFocus(const QStyleOption& option) {
    // Focus gained by a click shows no ring: Qt sets the second flag once the keyboard has been
    // used to move the focus.
    return has(option, QStyle::State_HasFocus) && has(option, QStyle::State_KeyboardFocusChange);
}

bool isAccented(const QStyleOption& option) {
    // The cast gives null for the options of other controls, which then count as plain. A disabled
    // default button is plain too.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
    return button && button->features.testFlag(QStyleOptionButton::DefaultButton) && isEnabled(option);
}

void drawBox(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border, double corner = kCorner) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(border);
    painter.setBrush(fill);
    // A one-pixel pen is centred on its path, so the half pixel puts the border on whole pixels
    // and keeps it within rect: a box 16 wide gets a path 15 wide.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter.restore();
}

/// `points` are measured from the middle of `rect`.
void drawStroke(QPainter& painter, const QRectF& rect, std::initializer_list<QPointF> points, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen{color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    painter.drawPolyline(QPolygonF{QList<QPointF>{points}}.translated(rect.center()));
    painter.restore();
}

QColor borderOf(const QStyleOption& option, bool focused) {
    return toQt(!isEnabled(option) ? theme::kLine : focused ? theme::kAccent : theme::kBorder);
}

QColor buttonFaceOf(const QStyleOption& option) {
    if (!isEnabled(option)) return toQt(theme::kWindow);
    // Pressed is tested before hovered, since a button held down is usually under the mouse as
    // well.
    if (has(option, QStyle::State_Sunken)) return toQt(theme::kHover).darker(104);
    return isHovered(option) ? toQt(theme::kHover).lighter(103) : QColor{Qt::white};
}

void drawPushButton(QPainter& painter, const QStyleOption& option) {
    if (!isAccented(option))
        return drawBox(painter, option.rect, buttonFaceOf(option), borderOf(option, showsFocus(option)));
    // darker(100) leaves the colour as it is, which serves for the resting state.
    const QColor accent = toQt(theme::kAccent)
                              .darker(has(option, QStyle::State_Sunken) ? 125
                                      : isHovered(option)               ? 110
                                                                        : 100);
    drawBox(painter, option.rect, accent, accent);
    // An accent border would not show on an accent fill, so focus is a white ring two pixels
    // inside. Its corner is smaller by the same two, to run parallel to the outer edge.
    if (showsFocus(option)) drawBox(painter, option.rect.adjusted(2, 2, -2, -2), accent, Qt::white, kCorner - 2);
}

void drawToolButton(QPainter& painter, const QStyleOption& option) {
    // Only auto-raised buttons are flat, without a box until they are hovered, checked or pressed.
    if (!has(option, QStyle::State_AutoRaise)) return drawPushButton(painter, option);
    const bool down = has(option, QStyle::State_On) || has(option, QStyle::State_Sunken);
    const QColor fill = toQt(down ? theme::kSelection : theme::kHover);
    if (down || isHovered(option)) drawBox(painter, option.rect, fill, fill.darker(down ? 112 : 104));
}

void drawIndicator(QPainter& painter, const QStyleOption& option, bool round) {
    const QRectF box{option.rect};
    const bool mixed = has(option, QStyle::State_NoChange);
    const double corner = round ? box.width() / 2 : 3;
    // The mixed state is filled like the checked one, so only a box that is neither takes the
    // hollow form.
    if (!mixed && !has(option, QStyle::State_On)) {
        const QColor border =
            isEnabled(option) ? toQt(isHovered(option) ? theme::kAccent : theme::kDisabledText) : toQt(theme::kLine);
        return drawBox(painter, box, isEnabled(option) ? QColor{Qt::white} : toQt(theme::kWindow), border, corner);
    }
    const QColor fill = toQt(isEnabled(option) ? theme::kAccent : theme::kBorder);
    drawBox(painter, box, fill, fill, corner);
    // In a box 16 wide the dot is 6 wide. Its corner of 8 is more than half of that; Qt limits the
    // radius to half the side, so the dot comes out round.
    if (round)
        drawBox(painter, box.adjusted(5, 5, -5, -5), Qt::white, Qt::white, corner);
    else if (mixed)
        drawStroke(painter, box, {{-3.5, 0}, {3.5, 0}}, Qt::white);
    else
        drawStroke(painter, box, {{-3.8, 0.2}, {-1.2, 2.8}, {3.8, -2.8}}, Qt::white);
}

void drawField(QPainter& painter, const QStyleOption& option) {
    const bool writable = isEnabled(option) && !has(option, QStyle::State_ReadOnly);
    drawBox(painter, option.rect, writable ? QColor{Qt::white} : toQt(theme::kWindow),
            borderOf(option, has(option, QStyle::State_HasFocus)), kCorner - 1);
}

void drawTab(QPainter& painter, const QStyleOption& option) {
    const bool selected = has(option, QStyle::State_Selected);
    // The bar covers the last three rows of the tab. QRect's bottom is the last row inside, so for
    // a tab with rows 0 to 29 it fills 27 to 29.
    if (selected || isHovered(option))
        painter.fillRect(option.rect.left() + 4, option.rect.bottom() - 2, option.rect.width() - 8, 3,
                         toQt(selected ? theme::kAccent : theme::kBorder));
}

void drawProgress(QPainter& painter, const QStyleOptionProgressBar& option) {
    QRectF done{option.rect};
    // Needs a maximum above zero, which drawControl checks before calling. At 50 of 200, a bar 300
    // wide is filled for 75.
    done.setWidth(done.width() * option.progress / option.maximum);
    // Below two pixels the inset in drawBox would leave next to no width for the shape.
    if (done.width() >= 2) drawBox(painter, done, toQt(theme::kAccent), toQt(theme::kAccent), 4);
}

/// Flat, light and roomy, over Fusion's measures; the same on every desktop.
class Style final : public QProxyStyle {
public:
    Style() : QProxyStyle(QStringLiteral("Fusion")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        switch (element) {
        case PE_PanelButtonCommand: return drawPushButton(*painter, *option);
        case PE_PanelButtonTool: return drawToolButton(*painter, *option);
        case PE_IndicatorCheckBox: return drawIndicator(*painter, *option, false);
        case PE_IndicatorRadioButton: return drawIndicator(*painter, *option, true);
        case PE_PanelLineEdit:
            // A line edit inside another control, such as an editable combo box, has no frame of
            // its own; the outer control draws the box.
            if (frame && frame->lineWidth > 0) drawField(*painter, *option);
            return;
        case PE_Frame:
            return drawBox(*painter, option->rect, Qt::transparent, borderOf(*option, has(*option, State_HasFocus)), 0);
        case PE_FrameGroupBox:
            return drawBox(*painter, option->rect, QColor{255, 255, 255, 150}, toQt(theme::kLine), kCorner + 1);
        case PE_FrameTabWidget:
            return painter->fillRect(option->rect.left(), option->rect.top(), option->rect.width(), 1,
                                     toQt(theme::kLine));
        case PE_FrameFocusRect:
            // Push buttons already show focus in drawPushButton, so a second ring is left out
            // here.
            if (has(*option, State_KeyboardFocusChange) && widget && !widget->inherits("QPushButton"))
                drawBox(*painter, option->rect, Qt::transparent, toQt(theme::kAccent).lighter(150), 3);
            return;
        default: QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* progress = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (element == CE_TabBarTabShape) return drawTab(*painter, *option);
        if (element == CE_Splitter) return painter->fillRect(option->rect, toQt(theme::kLine));
        if (element == CE_ProgressBarGroove)
            return drawBox(*painter, option->rect, toQt(theme::kLine), toQt(theme::kLine), 4);
        // A bar with a maximum of zero has no share to show; it falls through to Fusion.
        if (element == CE_ProgressBarContents && progress && progress->maximum > 0)
            return drawProgress(*painter, *progress);
        const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (element == CE_ToolButtonLabel && tool && tool->toolButtonStyle == Qt::ToolButtonTextUnderIcon) {
            QStyleOptionToolButton lowered = *tool;
            // Moves the top down so that icon and text stand in the middle together, with 4 pixels
            // to spare above. In a button 60 high with an icon of 24 and text of 16, the centre is
            // 29 and the top becomes 29 - 20 - 4 = 5.
            lowered.rect.setTop(tool->rect.center().y() - (tool->iconSize.height() + tool->fontMetrics.height()) / 2 -
                                4);
            return QProxyStyle::drawControl(element, &lowered, painter, widget);
        }
        if (element == CE_PushButtonLabel && isAccented(*option)) {
            // isAccented has already seen this cast succeed, so the result is not null. The option
            // belongs to the caller and is const, so the text turns white in a copy.
            QStyleOptionButton white = *qstyleoption_cast<const QStyleOptionButton*>(option);
            white.palette.setColor(QPalette::ButtonText, Qt::white);
            return QProxyStyle::drawControl(element, &white, painter, widget);
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option); box && control == CC_ComboBox) {
            // An editable box shows focus however it was gained, as a field does; a plain one only
            // after keyboard use, as a button does.
            const bool focused = box->editable ? has(*box, State_HasFocus) : showsFocus(*box);
            const QColor face = box->editable && isEnabled(*box) ? QColor{Qt::white} : buttonFaceOf(*box);
            drawBox(*painter, box->rect, face, borderOf(*box, focused), kCorner - 1);
            drawStroke(*painter, subControlRect(control, box, SC_ComboBoxArrow, widget),
                       {{-4.5, -1.5}, {-1, 2}, {2.5, -1.5}}, toQt(isEnabled(*box) ? theme::kNoteText : theme::kBorder));
        } else if (control == CC_GroupBox) {
            // Fusion writes the title with the painter's font, and the frame it asks for comes
            // back to PE_FrameGroupBox above.
            QFont bold = painter->font();
            bold.setBold(true);
            painter->setFont(bold);
            QProxyStyle::drawComplexControl(control, option, painter, widget);
        } else if (control == CC_ScrollBar) {
            const QColor thumb =
                toQt(isHovered(*option) || has(*option, State_Sunken) ? theme::kDisabledText : theme::kBorder);
            painter->fillRect(option->rect, toQt(theme::kWindow));
            // Three pixels off each side of a bar 13 wide leave a thumb 7 wide.
            drawBox(*painter, subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(3, 3, -3, -3), thumb,
                    thumb, 3);
        } else {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
        }
    }

    [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                       const QWidget* widget) const override {
        // Qt uses these rectangles for mouse hits as well as for drawing, so the thumb that is
        // seen is also the one that can be dragged.
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); bar && control == CC_ScrollBar)
            return scrollBarPart(*bar, part);
        const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        // A group's title stands inside its frame, with room for being bold.
        if (control == CC_GroupBox && part == SC_GroupBoxLabel) return rect.adjusted(12, 8, 12 + rect.width() / 4, 8);
        return control == CC_ComboBox && part == SC_ComboBoxEditField ? rect.adjusted(3, 0, 0, 0) : rect;
    }

    [[nodiscard]] QRect subElementRect(SubElement element, const QStyleOption* option,
                                       const QWidget* widget) const override {
        const QRect rect = QProxyStyle::subElementRect(element, option, widget);
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // The same test as for PE_PanelLineEdit: the text moves in from the border only where a
        // border is drawn.
        return element == SE_LineEditContents && frame && frame->lineWidth > 0 ? rect.adjusted(3, 0, -3, 0) : rect;
    }

    [[nodiscard]] QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                         const QWidget* widget) const override {
        const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        switch (type) {
        // A label 40 wide asks for 68 and is raised to 84, while one 100 wide gets 128. The height
        // is at least 30.
        case CT_PushButton: return size.expandedTo({contents.width() + 28, kControlHeight + 2}).expandedTo({84, 0});
        case CT_LineEdit: return size.expandedTo({0, kControlHeight});
        case CT_ComboBox: return (size + QSize{10, 0}).expandedTo({0, kControlHeight});
        case CT_ToolButton: return size + QSize{3, 3};
        case CT_TabBarTab: return size + QSize{6, 6};
        // Only an item that Fusion made higher than its contents, with contents above 4 pixels,
        // gets the extra room; the rest keep Fusion's size.
        case CT_MenuItem: return size.height() > contents.height() && contents.height() > 4 ? size + QSize{8, 3} : size;
        default: return size;
        }
    }

    [[nodiscard]] int pixelMetric(PixelMetric metric, const QStyleOption* option,
                                  const QWidget* widget) const override {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight: return kIndicatorSize;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing: return 7;
        case PM_ScrollBarExtent: return kScrollBarWidth;
        // CE_Splitter fills this whole width, so the divider is a line one pixel thick.
        case PM_SplitterWidth: return 1;
        // The selected tab stays level with the others; drawTab marks it by its bar instead.
        case PM_TabBarTabShiftVertical: return 0;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    [[nodiscard]] int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* answer) const override {
        switch (hint) {
        // With this at 0 the list drops down from the box instead of opening over it like a menu.
        case SH_ComboBox_Popup:
        case SH_DialogButtonBox_ButtonsHaveIcons:
        case SH_EtchDisabledText: return 0;
        default: return QProxyStyle::styleHint(hint, option, widget, answer);
        }
    }

private:
    /// There are no arrows: the thumb runs the whole length.
    static QRect scrollBarPart(const QStyleOptionSlider& bar, SubControl part) {
        const bool upright = bar.orientation == Qt::Vertical;
        const int length = upright ? bar.rect.height() : bar.rect.width();
        // The arithmetic is in 64 bits because the range, and the length times the page step
        // below, can exceed an int. At least 1, since the next step divides by it.
        const qint64 whole = std::max<qint64>(1, qint64{bar.maximum} - bar.minimum + bar.pageStep);
        // The thumb is to the bar as a page is to the whole. With a length of 400, a range of 0 to
        // 900 and a page step of 100 it is 400 * 100 / 1000 = 40. With a step of 50 it would be 21
        // and is raised to 28. A bar shorter than 28 is all thumb.
        const int thumb =
            std::min(length, std::max(kShortestThumb, static_cast<int>(qint64{length} * bar.pageStep / whole)));
        // Only the length the thumb leaves free is shared out: in the first case above, position
        // 450 of 900 lies at 180 of 360, and the thumb runs from 180 to 220.
        const int start =
            sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - thumb, bar.upsideDown);
        // The end is exclusive, so the parts before, on and after the thumb meet without
        // overlapping.
        const auto span = [&](int from, int to) {
            return upright ? QRect{0, from, bar.rect.width(), to - from} : QRect{from, 0, to - from, bar.rect.height()};
        };
        switch (part) {
        case SC_ScrollBarGroove: return bar.rect;
        case SC_ScrollBarSlider: return span(start, start + thumb);
        case SC_ScrollBarSubPage: return span(0, start);
        case SC_ScrollBarAddPage: return span(start + thumb, length);
        // The arrows get an empty rectangle, so no click can land on them.
        default: return {};
        }
    }
};

QPalette makePalette() {
    // Qt derives a full set of colours from these two; the table below then replaces the ones that
    // matter here.
    QPalette palette{toQt(theme::kWindow), toQt(theme::kWindow)};
    const std::pair<QPalette::ColorRole, gfx::Color> colors[] = {
        {QPalette::WindowText, theme::kText},     {QPalette::Text, theme::kText},
        {QPalette::ButtonText, theme::kText},     {QPalette::Base, gfx::kWhite},
        {QPalette::Highlight, theme::kSelection}, {QPalette::HighlightedText, theme::kText},
        {QPalette::Mid, theme::kBorder},          {QPalette::Midlight, theme::kLine},
        {QPalette::Link, theme::kAccent},         {QPalette::PlaceholderText, theme::kDisabledText},
        {QPalette::ToolTipBase, gfx::kWhite},     {QPalette::ToolTipText, theme::kText},
    };
    for (const auto& [role, color] : colors) palette.setColor(role, toQt(color));
    // The calls above set a role for every colour group, the disabled one too, so the greys must
    // come after them.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, toQt(theme::kDisabledText));
    return palette;
}

} // namespace

void installLook() {
    // The application takes ownership of the style.
    QApplication::setStyle(new Style);
    QApplication::setPalette(makePalette());
    // Tool tips keep a palette of their own, apart from the application's.
    QToolTip::setPalette(makePalette());
    // Where the desktop names no font, Qt's stand-in is small and wide.
    if (QApplication::font().family() == u"Sans Serif") {
        QFont font{QStringLiteral("Liberation Sans")};
        font.setPixelSize(13);
        QApplication::setFont(font);
    }
    // Without the resource the window icon stays as it was.
    if (findResource(ResourceKind::Icon, "Quillet")) QApplication::setWindowIcon(toQt(Icon{"Quillet"}));
}

gfx::Font theme::font() {
    // Worked out at the first call and then kept, so installLook must have run before it; a later
    // change of the application font does not show here.
    static const gfx::Font font = [] {
        // Tells the font that Qt really uses, which can differ from the one asked for when that is
        // not installed.
        const QFontInfo shown{QApplication::font()};
        return gfx::Font{shown.family().toStdU16String(), shown.pixelSize() / kPixelsPerPoint};
    }();
    return font;
}

} // namespace quillet::kit
