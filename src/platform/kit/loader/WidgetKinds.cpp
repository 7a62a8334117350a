/*
 * Makes widgets from JSON descriptions by way of the table kWidgetKinds. findWidgetKind() picks
 * the entry whose word the object has; its maker adds the widget to the parent, takes the keys it
 * knows out of the Description, and returns the widget with the growth it asks for. Keys that
 * several kinds share are read by describeButton(), describeChecks(), describeList() and
 * describeCanvas(). Keys that no one takes stay behind for finish() to report.
 */
#include "platform/kit/loader/WidgetKinds.h"

#include "platform/kit/Kit.h"
#include "platform/kit/PageView.h"
#include "platform/kit/Ruler.h"
#include "platform/kit/Theme.h"
#include "platform/kit/loader/Description.h"
#include "platform/kit/qt/Native.h"
#include "platform/kit/qt/Surface.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace quillet::kit {

namespace {

using enum Growth;

/// A label longer than this wraps, and is then at least so many pixels wide.
constexpr std::size_t kLongestUnwrappedLabel = 64;
constexpr int kWrappedLabelWidth = 340;
/// A field for this many characters or fewer is no wider than they need.
constexpr int kLongestShortField = 10;
// In pixels, for a field whose content suggests no short length. A label that elides gets half of
// it.
constexpr int kFieldWidth = 200;
/// MM/DD/YY
constexpr int kDateLength = 8;
// In points, unlike the widths above: describeList() adds them up and turns the sum into pixels.
constexpr int kUntitledColumnWidth = 110, kNarrowestColumn = 60;

Align alignmentOf(Description& description) {
    return description.choice<Align>("align",
                                     {{"left", Align::Left}, {"center", Align::Centre}, {"right", Align::Right}});
}

// Allows for one digit more and 16 pixels besides. With digits 8 pixels wide, 4 characters come to
// 5 * 8 + 16 = 56.
int widthOfCharacters(const Widget& widget, int count) {
    return widget.native().outer->fontMetrics().horizontalAdvance(u'0') * (count + 1) + 16;
}

/// An entry of an "items" list is a text or an object.
Description entryOf(const Description& list, const QJsonValue& value, const char* textKey = "text") {
    // A bare "Red" becomes {"text": "Red"}, so that callers have one form to read. A number or a
    // list is passed on as it is and fails in inner().
    return list.inner(value.isString() ? QJsonObject{{textKey, value}} : value);
}

// What a button starts with because of its role: name, text, the procedure for its onClick
// attribute, and whether it is the window's default or cancel button. Keys in the description take
// precedence over these.
struct Role {
    const char* name;
    const char* text;
    const char* procedure;
    bool isDefault = false;
    bool cancels = false;
};

Role roleOf(Description& description) {
    // The first entry applies when there is no role, so a plain button starts with an empty name,
    // text and procedure.
    return description.choice<Role>("role", {{"none", {"", "", ""}},
                                             {"ok", {"CPButOK", "OK", "CloseWinOK", true}},
                                             {"cancel", {"CPButCancel", "Cancel", "CloseWinCancel", false, true}},
                                             {"apply", {"CPButApply", "&Apply", "CloseWinApply"}},
                                             {"yes", {"CPButYes", "&Yes", "CloseWinYes", true}},
                                             {"no", {"CPButNo", "&No", "CloseWinNO"}},
                                             {"close", {"CPButClose", "Close", "CloseWin", false, true}}});
}

MadeWidget makeLabel(Widget& parent, std::string name, Description& description) {
    using Look = Label::Look;
    auto& label = parent.add<Label>(std::move(name));
    label.setText(description.text("text"));
    label.setLook(description.choice<Look>("look", {{"plain", Look::Plain},
                                                    {"bold", Look::Bold},
                                                    {"heading", Look::Heading},
                                                    {"title", Look::Title},
                                                    {"note", Look::Note},
                                                    {"problem", Look::Problem}}));
    label.setAlignment(alignmentOf(description));
    const bool elides = description.flag("elide").value_or(false);
    // Without a "wrap" key a text of 65 units or more wraps, unless the label elides. An explicit
    // "wrap" wins over both.
    const bool wraps = description.flag("wrap").value_or(!elides && label.text().size() > kLongestUnwrappedLabel);
    label.setElides(elides);
    label.setWraps(wraps);
    // Such a label can shrink, so it needs a least width to stay readable: 340 pixels when it
    // wraps, 100 when it only elides. A "chars" key, read next, replaces either.
    if (wraps || elides) label.native().outer->setMinimumWidth(wraps ? kWrappedLabelWidth : kFieldWidth / 2);
    if (const auto characters = description.integer("chars"))
        label.native().outer->setMinimumWidth(widthOfCharacters(label, *characters));
    // So many lines high whatever it says, from the top, so that nothing below it moves as its text changes.
    if (const auto lines = description.integer("lines")) {
        // Keeps the horizontal alignment set above and replaces just the vertical one.
        auto& shown = label.native().as<QLabel>();
        shown.setAlignment((shown.alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        label.native().outer->setFixedHeight(shown.fontMetrics().lineSpacing() * *lines);
    }
    // A label that neither wraps nor elides gains nothing from more width, so it asks for none.
    return {&label, wraps || elides ? Grows : None};
}

MadeWidget makeImage(Widget& parent, std::string name, Description& description) {
    auto& image = parent.add<Image>(std::move(name));
    // One number gives both sides of a square, in points.
    if (const auto size = description.integer("size"))
        image.native().outer->setFixedSize(toPixels(gfx::Size{*size, *size}));
    image.setIcon(description.icon("icon"));
    return {&image};
}

// The last step for push buttons, icon buttons, check boxes and radio buttons. The text is
// replaced only if the key is there, since an absent key would read as empty and wipe out the text
// that a role has set.
MadeWidget describeButton(Button& button, Description& description) {
    if (description.has("text")) button.setText(description.text("text"));
    button.setIcon(description.icon("icon"));
    if (const auto command = description.integer("command")) button.setCommand(*command);
    return {&button};
}

MadeWidget makeButton(Widget& parent, std::string name, Description& description) {
    using Look = Button::Look;
    const Role role = roleOf(description);
    const auto look =
        description.choice<Look>("look", {{"push", Look::Push}, {"tile", Look::Tile}, {"link", Look::Link}});
    // The role's name serves only when the description gives none.
    auto& button = parent.add<Button>(name.empty() ? role.name : std::move(name), look);
    button.setText(role.text);
    // A command takes the place of the role's procedure. This has to be asked before
    // describeButton(), which takes the "command" key out.
    if (!description.has("command")) button.setAttribute("onClick", role.procedure);
    // The flags work both ways: "default": false keeps an "ok" button from becoming the default,
    // and true makes a button without a role the default.
    if (description.flag("default").value_or(role.isDefault)) parent.window().setDefaultButton(&button);
    if (description.flag("cancel").value_or(role.cancels)) parent.window().setCancelButton(&button);
    return describeButton(button, description);
}

MadeWidget makeIconButton(Widget& parent, std::string name, Description& description) {
    // An icon alone does not say what the button does. The key is looked at but not taken out, so
    // it can still be read after this returns.
    if (!description.has("tip")) description.fail("an icon button needs a \"tip\"");
    return describeButton(parent.add<Button>(std::move(name), Button::Look::IconOnly), description);
}

MadeWidget makeCheckBox(Widget& parent, std::string name, Description& description) {
    auto& box = parent.add<CheckBox>(std::move(name));
    box.setChecked(description.flag("checked").value_or(false));
    return describeButton(box, description);
}

MadeWidget makeRadioButton(Widget& parent, std::string name, Description& description) {
    auto& radio = parent.add<RadioButton>(std::move(name));
    // Set even when the key is absent, as an empty text, and before the button is checked.
    radio.setAttribute("set", description.string("set").value_or(""));
    radio.setChecked(description.flag("checked").value_or(false));
    return describeButton(radio, description);
}

/// The checks themselves are the framework's, which finds them among the attributes.
void describeChecks(TextField& field, Description& description) {
    const auto filter = description.choice<std::string>("filter", {{"none", ""},
                                                                   {"digits", "digits"},
                                                                   {"decimal", "decimal"},
                                                                   {"fraction", "fraction"},
                                                                   {"signed", "signed"},
                                                                   {"expression", "expression"}});
    // "none" is stored as an empty text, which makeField() takes to mean that there is no filter.
    field.setAttribute("filter", filter);
    field.setAttribute("complaint", description.string("complaint").value_or(""));
    // Without the key the length is 0, which makeField() treats as no limit.
    field.setMaxLength(description.integer("maxLength").value_or(0));
    if (const std::vector<double> range = description.numbers("range", 2); !range.empty()) {
        // Attributes are texts, so the bounds are written with up to 12 significant digits: 0.5
        // becomes "0.5". Without a range both attributes stay unset, and makeField() can tell by
        // "highest".
        field.setAttribute("lowest", QString::number(range[0], 'g', 12).toStdString());
        field.setAttribute("highest", QString::number(range[1], 'g', 12).toStdString());
    }
}

MadeWidget makeField(Widget& parent, std::string name, Description& description) {
    using Kind = TextField::Kind;
    const int lines = description.integer("lines").value_or(1);
    const bool secret = description.flag("password").value_or(false);
    const bool date = description.flag("date").value_or(false);
    // The first that applies decides, so a password stays a password field even with a date flag
    // or several lines.
    auto& field = parent.add<TextField>(std::move(name), secret      ? Kind::Password
                                                         : date      ? Kind::Date
                                                         : lines > 1 ? Kind::SeveralLines
                                                                     : Kind::OneLine);
    field.setText(description.text("text"));
    field.setPlaceholder(description.text("placeholder"));
    field.setReadOnly(description.flag("readOnly").value_or(false));
    describeChecks(field, description);

    QWidget& widget = *field.native().outer;
    // Reads back what describeChecks() has stored, so it must come after that call.
    const bool numeric = !field.attribute("filter").empty() || !field.attribute("highest").empty();
    // The longest text to expect, or 0 if unknown: 8 for a date, otherwise the length limit,
    // otherwise 6 for a number.
    const int longest = date ? kDateLength : field.maxLength() > 0 ? field.maxLength() : numeric ? 6 : 0;
    // Without "chars", a longest text of up to 10 characters sets the width, with room for at
    // least 4. A limit of 2 gives 4, while a limit of 40 gives 0 and so the ordinary width of 200
    // pixels.
    const int characters =
        description.integer("chars").value_or(longest > 0 && longest <= kLongestShortField ? std::max(longest, 4) : 0);
    widget.setMinimumWidth(characters > 0 ? widthOfCharacters(field, characters) : kFieldWidth);
    if (lines > 1) {
        widget.setMinimumHeight(widget.fontMetrics().lineSpacing() * lines + 12);
        // With Ignored the widget's own size hint has no say in the height, which leaves the
        // minimum above and the spare room to decide.
        widget.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        return {&field, Grows, Grows};
    }
    const bool isShort = characters > 0 && characters <= kLongestShortField;
    // The maximum equals the minimum, so a short field keeps its width. With "chars" at 30 the
    // field starts that wide but may still grow.
    if (isShort) widget.setMaximumWidth(widget.minimumWidth());
    return {&field, isShort ? None : Grows};
}

MadeWidget makeComboBox(Widget& parent, std::string name, Description& description) {
    auto& box = parent.add<ComboBox>(std::move(name), description.flag("editable").value_or(false));
    for (const QJsonValue& value : description.list("items")) {
        Description item = entryOf(description, value);
        box.addItem(item.text("text"), item.integer("id"), item.icon("icon"));
        // Items are objects of their own, so a misspelled key in one has to be caught here.
        item.finish();
    }
    // Comes after the items, so that there is something to select. A box that can be edited starts
    // with no choice, any other with its first item.
    box.select(description.integer("selected").value_or(box.editField() ? -1 : 0));
    // Without an edit field the keys for checks are not read and stay in the description.
    if (box.editField()) describeChecks(*box.editField(), description);
    if (description.flag("ownerDrawn").value_or(false)) box.setOwnerDrawn();

    auto& widget = box.native().as<QComboBox>();
    constexpr int kArrowWidth = 22;
    // An asked-for width is final: the box gets it with 22 pixels more for the arrow and does not
    // grow.
    if (const auto characters = description.integer("chars")) {
        widget.setFixedWidth(widthOfCharacters(box, *characters) + kArrowWidth);
        return {&box};
    }
    if (box.count() == 0) {
        // The program fills it, perhaps with texts too long for any window.
        widget.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Asks for the width of 14 characters, whatever the items turn out to be.
        widget.setMinimumContentsLength(14);
    }
    // Takes spare width in a row only where nothing beside it grows.
    return {&box, Fills};
}

MadeWidget makeSlider(Widget& parent, std::string name, Description& description) {
    auto& slider = parent.add<Slider>(std::move(name));
    // The range goes in before the value, so that the value meets a slider with its final ends.
    // The ends are rounded to whole numbers.
    if (const std::vector<double> range = description.numbers("range", 2); !range.empty())
        slider.setRange(qRound(range[0]), qRound(range[1]));
    if (const auto value = description.integer("value")) slider.setValue(*value);
    return {&slider, Grows};
}

MadeWidget makeProgressBar(Widget& parent, std::string name, Description&) {
    return {&parent.add<ProgressBar>(std::move(name)), Grows};
}

MadeWidget makePageView(Widget& parent, std::string name, Description&) {
    return {&parent.add<PageView>(std::move(name)), Grows, Grows};
}

MadeWidget makeCanvas(Widget& parent, std::string name, Description& description) {
    auto& canvas = parent.add<Canvas>(std::move(name));
    describeCanvas(canvas, description);
    // Keeps an empty canvas from shrinking to nothing.
    canvas.native().outer->setMinimumSize(40, 20);
    return {&canvas, Grows, Grows};
}

MadeWidget makeRichTextArea(Widget& parent, std::string name, Description& description) {
    auto& area = parent.add<RichTextArea>(std::move(name));
    describeCanvas(area, description);
    area.native().outer->setMinimumSize(kFieldWidth, 30);
    // Asks for growth across only, unlike a plain canvas.
    return {&area, Grows};
}

MadeWidget makeRuler(Widget& parent, std::string name, Description&) {
    return {&parent.add<Ruler>(std::move(name)), Grows};
}

MadeWidget makePalette(Widget& parent, std::string name, Description& description) {
    auto& palette = parent.add<Palette>(std::move(name));
    // "count" makes that many empty cells, and "items" adds its own after them, so a count of 3
    // and two items give 5 cells. A negative count is taken as 0.
    std::vector<Palette::Item> items(static_cast<std::size_t>(std::max(0, description.integer("count").value_or(0))));
    for (const QJsonValue& value : description.list("items")) {
        Description item = entryOf(description, value);
        items.push_back({item.icon("icon"), item.text("text"), item.text("tip")});
        item.finish();
    }
    const std::vector<double> cell = description.numbers("cell", 2);
    // Without the keys the grid has 8 columns and cells of 24 by 24.
    palette.setGrid(description.integer("columns").value_or(8),
                    cell.empty() ? gfx::Size{24, 24} : gfx::Size{qRound(cell[0]), qRound(cell[1])});
    palette.setItems(std::move(items));
    palette.setFontFamily(description.text("font"));
    describeCanvas(palette, description);
    return {&palette};
}

/// A column without a width of its own asks for room for its title; one without a title for a short text.
int preferredColumnWidth(const ListBox& list, const Text& title) {
    // The title is measured in pixels and turned into points before 24 is added. A title 50 points
    // wide gives 74, while one of 30 would give 54 and is raised to 60.
    if (title.empty()) return kUntitledColumnWidth;
    const int titleWidth = toPoints(list.native().outer->fontMetrics().horizontalAdvance(toQt(title)));
    return std::max(kNarrowestColumn, titleWidth + 24);
}

MadeWidget describeList(ListBox& list, Description& description) {
    using Selection = ListBox::Selection;
    std::vector<ListBox::Column> columns;
    int width = 0;
    for (const QJsonValue& value : description.list("columns")) {
        Description column = entryOf(description, value, "title");
        // A column without a width is handed to the list with 0, and its preferred width counts
        // only towards the size of the whole list.
        columns.push_back({column.text("title"), column.integer("width").value_or(0), alignmentOf(column),
                           column.flag("editable").value_or(false)});
        width += columns.back().width > 0 ? columns.back().width : preferredColumnWidth(list, columns.back().title);
        column.finish();
    }
    // Worked out before the columns are moved into the list, which leaves the vector without them.
    const bool titled = std::ranges::any_of(columns, [](const auto& each) { return !each.title.empty(); });
    list.setColumns(std::move(columns));
    list.setSelectionMode(description.choice<Selection>("select", {{"single", Selection::Single},
                                                                   {"multiple", Selection::Multiple},
                                                                   {"toggle", Selection::Toggle},
                                                                   {"none", Selection::None}}),
                          description.flag("cells").value_or(false));
    // Without the key the list keeps its own height. This must be settled before the preferred
    // height is worked out from it below.
    list.setDefaultRowHeight(description.integer("rowHeight").value_or(list.defaultRowHeight()));
    if (const auto indent = description.integer("indent")) list.setIndent(*indent);
    list.setHighlights(description.flag("highlight").value_or(true));
    list.setGridLines(description.flag("gridLines").value_or(false));
    list.setPlaceholder(description.text("placeholder"));
    // Added once the columns are in place.
    for (const QJsonValue& row : description.list("items")) list.addRow(Text{row.toString().toStdU16String()});
    describeCanvas(list, description);

    // The size belongs to the scroll frame around the list, not to the list. It is in pixels, so
    // the sums in points are converted first.
    QSize& preferred = ScrollFrame::of(list).preferred;
    preferred.setWidth(std::max(240, toPixels(width) + 16));
    // Room for 8 rows unless "lines" says otherwise, and one more for the titles, as `titled`
    // counts as 1. With rows 18 points high, a titled list asks for 9 * 18 = 162 points and 4
    // pixels.
    preferred.setHeight(toPixels((description.integer("lines").value_or(8) + titled) * list.defaultRowHeight()) + 4);
    return {&list, Grows, Grows};
}

MadeWidget makeList(Widget& parent, std::string name, Description& description) {
    return describeList(parent.add<ListBox>(std::move(name)), description);
}

MadeWidget makeOutline(Widget& parent, std::string name, Description& description) {
    // Reads the same keys as a list; the two differ only in the flag given to the constructor.
    return describeList(parent.add<ListBox>(std::move(name), true), description);
}

// The word is both the name of the kind and the key that marks an object as such. It must not
// double as an option of another kind, or that widget could be taken for this one.
constexpr WidgetKind kWidgetKinds[] = {
    {"label", makeLabel},    {"image", makeImage},          {"button", makeButton}, {"iconButton", makeIconButton},
    {"check", makeCheckBox}, {"radio", makeRadioButton},    {"field", makeField},   {"combo", makeComboBox},
    {"slider", makeSlider},  {"progress", makeProgressBar}, {"canvas", makeCanvas}, {"richText", makeRichTextArea},
    {"ruler", makeRuler},    {"palette", makePalette},      {"list", makeList},     {"outline", makeOutline},
    {"page", makePageView},
};

} // namespace

// The order of the table decides when an object has the words of two kinds. The word is not taken
// out here, and an object without one gives null.
const WidgetKind* findWidgetKind(const Description& description) {
    const auto* found =
        std::ranges::find_if(kWidgetKinds, [&](const WidgetKind& kind) { return description.has(kind.key); });
    return found != std::end(kWidgetKinds) ? found : nullptr;
}

// An absent key leaves the canvas as its class has set it up, so kinds with defaults of their own
// can share this.
void describeCanvas(Canvas& canvas, Description& description) {
    if (const auto framed = description.flag("frame")) canvas.setFramed(*framed);
    // Asked for first, because choice() gives its first value for an absent key and would turn the
    // canvas white.
    if (description.has("background"))
        canvas.setBackground(description.choice<gfx::Color>(
            "background", {{"white", gfx::kWhite}, {"window", theme::kWindow}, {"desk", theme::kDesk}}));
    if (const auto takes = description.flag("takesFocus")) canvas.setTakesFocus(*takes);
}

} // namespace quillet::kit
