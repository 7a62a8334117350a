/*
 * Turns a JSON-like description of a window into a live tree of Qt-backed widgets. One loader is
 * made per window. It fills the window recursively: lists of entries become pieces, pieces are
 * handed to rows, columns, forms or grids, and the resulting layout is installed in the holder's
 * container. Growth values travel back up the same path, so what lies deep inside helps decide
 * whether the window may be resized. Widgets that hold others are made here, the rest through
 * findWidgetKind. Three members carry context down the recursion, two of them put back by scoped
 * rollbacks, and each description is finished once its keys have been read.
 */
#include "platform/kit/Kit.h"
#include "platform/kit/Resources.h"
#include "platform/kit/loader/Arrangement.h"
#include "platform/kit/loader/Description.h"
#include "platform/kit/loader/WidgetKinds.h"
#include "platform/kit/qt/Native.h"
#include "platform/kit/qt/Surface.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSplitter>

#include <algorithm>

namespace quillet::kit {

namespace {

// In pixels.
constexpr int kDialogMargin = 16;
// Besides padding cards, groups, scroll panels and tab pages, this is the default spacing between
// the outermost pieces of a window that is not flush.
constexpr int kInnerMargin = 12;
// Applied as a strut inside the layout, so the dialog's margins come on top of it.
constexpr int kNarrowestDialog = 280;

// Eight nested inclusions are accepted and the ninth fails, which is what stops a part that
// includes itself.
constexpr int kDeepestInclusion = 8;

// Keys that describeHandlers copies to the widget as plain string attributes, without interpreting
// them.
constexpr const char* kAttributeKeys[] = {"onClick",  "onChange",   "onSelect", "onDoubleClick", "onDraw",   "onDrop",
                                          "onExpand", "onContract", "proc",     "validateDrag",  "dragType", "status"};

// Must name the same keys that arrange reads, since callers use the layout arrange returns without
// checking it. A splitter also has "row" or "column", so makePiece asks isHolder as well.
bool hasArrangement(const Description& description) {
    return description.has("row") || description.has("column") || description.has("form") || description.has("grid");
}

/// Builds the widgets of one window resource. Qt's layouts do the sizing; this decides what may grow.
class WindowLoader {
public:
    // The steps depend on one another: flush_ must be set before fill reads it, the children must
    // exist before order can name them, and size needs the layout that fill installs and the
    // growth it returns.
    std::unique_ptr<Window> load(std::string_view name) {
        using enum WindowKind;
        Description root = Description::load(ResourceKind::Window, name);
        const auto kind = root.choice<WindowKind>("window", {{"dialog", Dialog},
                                                             {"main", Main},
                                                             {"document", Document},
                                                             {"tool", Tool},
                                                             {"popup", Popup},
                                                             {"splash", Splash}});
        auto window = std::make_unique<Window>(kind);
        window->setName(std::string{name});
        window->setTitle(root.text("title"));
        // Main and document windows let their content touch the edges, so margin and spacing start
        // at 0. Button rows then have to bring their own padding, see unpadded_.
        flush_ = kind == Main || kind == Document;
        const Piece content = fill(*window, root,
                                   flush_          ? 0
                                   : kind == Popup ? 4
                                                   : kDialogMargin,
                                   flush_ ? 0 : kInnerMargin);
        order(*window, root);
        if (const auto menu = root.string("menu")) window->loadMenuBar(*menu);
        size(*window, root, content);
        describeHandlers(*window, root);
        root.finish();
        return window;
    }

private:
    // An explicit "resizable" wins. Without it the window can be resized if it is flush, has a
    // "size", or its content wants more height; a dialog with just a few fixed fields therefore
    // stays fixed.
    void size(Window& window, Description& root, const Piece& content) const {
        const std::vector<double> size = root.numbers("size", 2);
        if (!size.empty()) window.resize({qRound(size[0]), qRound(size[1])});
        QLayout* layout = window.native().outer->layout();
        const bool resizable =
            root.flag("resizable").value_or(flush_ || !size.empty() || content.down == Growth::Grows);
        // A window without an arrangement may have no layout, and then there is nothing to
        // constrain.
        if (!layout) return;
        // SetFixedSize makes Qt hold the window at its layout's size hint, even as the content
        // changes, so a "size" given along with "resizable": false does not last.
        if (!resizable) layout->setSizeConstraint(QLayout::SetFixedSize);
        // In a vertical box a strut sets a least width. Dialogs whose outermost layout is of
        // another type do not get it.
        if (auto* column = qobject_cast<QVBoxLayout*>(layout); column && window.kind() == WindowKind::Dialog)
            column->addStrut(kNarrowestDialog);
    }

    /// An explicit child order, by names, with null for an index that is to stay unused.
    static void order(Widget& holder, Description& description) {
        // Without the key the children keep the order in which they were made.
        if (!description.has("order")) return;
        std::vector<std::string> names;
        for (const QJsonValue& name : description.list("order")) {
            if (!name.isNull() && !name.isString()) description.fail("\"order\" lists names, or null for a gap");
            // A null turns into an empty string and still takes up its index: ["a", null, "b"]
            // gives "a", "", "b", so "b" stays at index 2.
            names.push_back(name.toString().toStdString());
        }
        holder.orderChildren(names);
    }

    /// Gives a panel, page or window its content.
    Piece fill(Widget& holder, Description& description, int margin, int spacing = kSpacing) {
        // The margin passed in is already in pixels, while one from the description is converted
        // first.
        if (const auto given = description.integer("margin")) margin = toPixels(*given);
        // Grows to the union of the placed children's pixel rectangles. Children with a "rect" are
        // made even if the holder has an arrangement too.
        QRect covered;
        for (const QJsonValue& value : description.list("children"))
            covered |= makePlaced(holder, description.inner(value));
        if (!hasArrangement(description)) {
            // QRect::right() is the last column inside, hence the + 1: a child at x 10 that is 100
            // wide has right() 109 and needs a width of 110. Canvases are left out and get no
            // minimum from their children.
            if (!covered.isEmpty() && !dynamic_cast<Canvas*>(&holder))
                holder.native().outer->setMinimumSize(covered.right() + 1, covered.bottom() + 1);
            // An empty holder is free to grow, but one with placed children gains nothing from
            // more room, as they do not move.
            const Growth growth = covered.isEmpty() ? Growth::Grows : Growth::None;
            return {.across = growth, .down = growth};
        }
        // True just for the direct content of a flush window without margin. Filling a panel
        // further down sets it to false, as a panel is no Window, and the rollback restores it for
        // the siblings that follow.
        const QScopedValueRollback unpadded{unpadded_, margin == 0 && flush_ && dynamic_cast<Window*>(&holder)};
        Piece content = arrange(holder, description, spacing);
        content.layout->setContentsMargins(margin, margin, margin, margin);
        // The container takes ownership of the layout, so the returned piece must not keep
        // pointing to it. Callers use its growth alone.
        holder.native().container->setLayout(std::exchange(content.layout, nullptr));
        return content;
    }

    // Makes a child at a fixed "rect" of x, y, width and height, and returns that rectangle in
    // pixels for fill to add up.
    QRect makePlaced(Widget& holder, Description description) {
        const std::vector<double> place = description.numbers("rect", 4);
        if (place.empty()) description.fail("each of the \"children\" needs a \"rect\"");
        const gfx::Rect rect =
            gfx::Rect::at({qRound(place[0]), qRound(place[1])}, {qRound(place[2]), qRound(place[3])});
        const MadeWidget made = makeWidget(holder, description);
        // The widget's own size limits are lifted before setRect, since they could otherwise keep
        // it from taking the given width or height.
        made.widget->native().outer->setMinimumSize(0, 0);
        made.widget->native().outer->setMaximumWidth(QWIDGETSIZE_MAX);
        made.widget->setRect(rect);
        describeState(*made.widget, description);
        description.finish();
        return toPixels(rect);
    }

    // If several arrangement keys are present, the first one tested here wins: row, column, form,
    // then grid. Callers check hasArrangement beforehand.
    Piece arrange(Widget& holder, Description& description, int spacing) {
        if (const auto given = description.integer("spacing")) spacing = toPixels(*given);
        if (description.has("row"))
            return arrangeRow(makePieces(holder, description, description.list("row"), true), spacing);
        if (description.has("column"))
            return arrangeColumn(makePieces(holder, description, description.list("column")), spacing);
        if (description.has("form"))
            return arrangeForm(makePieces(holder, description, description.list("form")), spacing);
        // Each inner list is one row of the grid. Its entries are made without sideBySide, so "-"
        // in a cell is a horizontal line.
        std::vector<Pieces> rows;
        for (const QJsonValue& row : description.list("grid")) {
            if (!row.isArray()) description.fail("a \"grid\" is a list of lists");
            rows.push_back(makePieces(holder, description, row.toArray()));
        }
        return arrangeGrid(rows, spacing);
    }

    // Translates the short forms: "~" or null is a gap, "-" a dividing line, and other text a
    // label, so "Name" is read as {"label": "", "text": "Name"}. Objects go to makePiece as they
    // are. With sideBySide, gaps take up spare width and lines stand upright.
    Pieces makePieces(Widget& holder, const Description& list, const QJsonArray& entries, bool sideBySide = false) {
        Pieces pieces;
        for (const QJsonValue& entry : entries) {
            if (entry == "~" || entry.isNull())
                pieces.push_back({.across = sideBySide ? Growth::Fills : Growth::None});
            else if (entry == "-")
                pieces.push_back(makeLine(holder, sideBySide));
            else if (entry.isString())
                pieces.push_back(makePiece(holder, list.inner(QJsonObject{{"label", ""}, {"text", entry}})));
            else
                pieces.push_back(makePiece(holder, list.inner(entry)));
        }
        return pieces;
    }

    // The line is one pixel thick across its direction. A horizontal one fills the width, an
    // upright one claims none.
    static Piece makeLine(Widget& holder, bool upright) {
        auto* line = new QFrame{holder.native().container};
        line->setFrameStyle((upright ? QFrame::VLine : QFrame::HLine) | QFrame::Plain);
        line->setForegroundRole(QPalette::Midlight);
        upright ? line->setFixedWidth(1) : line->setFixedHeight(1);
        return {.widget = line, .across = upright ? Growth::None : Growth::Fills, .spans = true};
    }

    // Returns null when the key is absent. The label belongs to the holder's container, and its
    // text is shown literally, even if it looks like markup.
    static QLabel* makeText(Widget& holder, Description& description, const char* key) {
        if (!description.has(key)) return nullptr;
        auto* label = new QLabel{toQt(description.text(key)), holder.native().container};
        label->setTextFormat(Qt::PlainText);
        return label;
    }

    // Makes one entry of an arrangement: a button row, a nested arrangement or a single widget,
    // together with its caption, suffix and weight. The description is taken by value, as it is
    // used up and finished here.
    Piece makePiece(Widget& holder, Description description) {
        if (const auto part = description.string("include")) {
            // Finished at once, because no other key is read beside "include"; a "caption" or
            // "grow" has to stand in the part itself.
            description.finish();
            if (inclusions_ == kDeepestInclusion) description.fail("parts include one another without end");
            // Counts depth, not the total: the rollback lowers it again on return, so a window may
            // include many parts side by side.
            const QScopedValueRollback deeper{inclusions_, inclusions_ + 1};
            return makePiece(holder, Description::load(ResourceKind::Part, *part));
        }
        // Both labels are made before the widget because makeArranged records them in its Native.
        QLabel* caption = makeText(holder, description, "caption");
        QLabel* suffix = makeText(holder, description, "suffix");
        Piece piece = description.has("buttons") ? makeButtonRow(holder, description)
                      : hasArrangement(description) && !isHolder(description)
                          ? makeArrangement(holder, description)
                          : makeArranged(holder, description, caption, suffix);
        // Wrapping replaces the piece by a row of widget and suffix, so the buddy, the caption and
        // "grow" below apply to that row.
        if (suffix) piece = arrangeRow({piece, Piece{.widget = suffix}}, kSpacing);
        // If nothing in the piece takes the focus, the caption's own parent serves as its buddy.
        if (caption) caption->setBuddy(piece.focus ? piece.focus : caption->parentWidget());
        piece.caption = caption;
        // Relies on Growth being declared from least to greatest. With "grow": 1 a single-line
        // field of fixed height gets Grows across but None down. With "grow": 0 a widget that
        // wanted Grows both ways drops to Fills across and None down.
        if (const auto weight = description.integer("grow")) {
            piece.weight = weight;
            piece.across = *weight > 0 ? Growth::Grows : std::min(piece.across, Growth::Fills);
            piece.down = *weight > 0 && (piece.down != Growth::None || growsDown(piece)) ? Growth::Grows : Growth::None;
        }
        description.finish();
        return piece;
    }

    /// Whether it is of a kind that can use more height, when asked to.
    static bool growsDown(const Piece& piece) {
        // Labels are excluded by type because their default vertical policy is not Fixed. A piece
        // that is just a layout has no widget and does not count either.
        return piece.widget && piece.widget->sizePolicy().verticalPolicy() != QSizePolicy::Fixed &&
               !qobject_cast<QLabel*>(piece.widget);
    }

    // Handles an entry that is itself a row, column, form or grid, without a widget of its own
    // around it.
    Piece makeArrangement(Widget& holder, Description& description) {
        // An arrangement with its own "margin", even 0, is no longer unpadded, so button rows
        // inside it add no padding of their own.
        const QScopedValueRollback padded{unpadded_, unpadded_ && !description.has("margin")};
        Piece piece = arrange(holder, description, kSpacing);
        const int margin = toPixels(description.integer("margin").value_or(0));
        // The indent is added on the left alone: margin 8 and indent 16 give 24 on the left and 8
        // on the other sides, before conversion to pixels.
        piece.layout->setContentsMargins(margin + toPixels(description.integer("indent").value_or(0)), margin, margin,
                                         margin);
        return piece;
    }

    // A plain string names a role, so "ok" is read as {"button": "", "role": "ok"}.
    Piece makeButtonRow(Widget& holder, Description& description) {
        QJsonArray entries = description.list("buttons");
        for (QJsonValueRef entry : entries)
            if (entry.isString() && entry != "~") entry = QJsonObject{{"button", ""}, {"role", entry}};
        // Without a gap of its own the row gets one in front, which pushes the buttons to the far
        // end. A list such as ["help", "~", "ok"] keeps "help" at the start.
        if (!entries.contains("~")) entries.prepend("~");
        Piece row = arrangeRow(makePieces(holder, description, entries, true), kSpacing);
        // In a flush window nothing around the row keeps it off the edges, so it pads itself.
        // Elsewhere the surrounding margin does that.
        const int margin = unpadded_ ? kInnerMargin : 0;
        row.layout->setContentsMargins(margin, unpadded_ ? kSpacing : 4, margin, margin);
        row.spans = row.isButtonRow = true;
        return row;
    }

    // Makes a widget whose place is up to a layout. Caption and suffix may be null, as they are
    // for toolbar items. Native is filled in before describeState, so a widget that starts hidden
    // is already linked to its labels.
    Piece makeArranged(Widget& holder, Description& description, QLabel* caption, QLabel* suffix) {
        const MadeWidget made = makeWidget(holder, description);
        Native& native = made.widget->native();
        native.arranged = true;
        native.caption = caption;
        native.suffix = suffix;
        // "width" and "height" are minimums and independent of each other; -1 leaves the other one
        // alone.
        if (const auto width = description.integer("width")) setLeastSize(*made.widget, toPixels(*width), -1);
        if (const auto height = description.integer("height")) setLeastSize(*made.widget, -1, toPixels(*height));
        describeState(*made.widget, description);
        return {.widget = native.outer,
                .focus = native.face->focusPolicy() != Qt::NoFocus ? native.face.data() : nullptr,
                .across = made.across,
                .down = made.down,
                .spans = dynamic_cast<Panel*>(made.widget) || dynamic_cast<Label*>(made.widget)};
    }

    // A scroll panel also keeps a preferred size, which is updated in the same way: a width of 200
    // and a height of -1 change its width and keep its height.
    static void setLeastSize(Widget& widget, int width, int height) {
        QWidget& outer = *widget.native().outer;
        if (width >= 0) outer.setMinimumWidth(width);
        if (height >= 0) outer.setMinimumHeight(height);
        if (auto* scroller = dynamic_cast<ScrollPanel*>(&widget)) {
            QSize& preferred = ScrollFrame::of(*scroller).preferred;
            preferred = {width >= 0 ? width : preferred.width(), height >= 0 ? height : preferred.height()};
        }
    }

    using HolderMaker = MadeWidget (WindowLoader::*)(Widget&, std::string, Description&);

    // The table's order decides if a description has several of these keys. The pointer returned
    // refers to static storage and stays valid.
    static const std::pair<const char*, HolderMaker>* findHolderKind(const Description& description) {
        static constexpr std::pair<const char*, HolderMaker> kinds[] = {
            {"panel", &WindowLoader::makePanel},        {"group", &WindowLoader::makeGroup},
            {"scroll", &WindowLoader::makeScrollPanel}, {"notebook", &WindowLoader::makeNotebook},
            {"splitter", &WindowLoader::makeSplitter},  {"toolbar", &WindowLoader::makeToolbar},
        };
        const auto* found = std::ranges::find_if(kinds, [&](const auto& kind) { return description.has(kind.first); });
        return found != std::end(kinds) ? found : nullptr;
    }
    static bool isHolder(const Description& description) { return findHolderKind(description) != nullptr; }

    // The key that selects the kind also holds the widget's name: {"panel": "tools"} makes a panel
    // named "tools". Holder kinds are tried first. The code after the check relies on fail not
    // returning.
    MadeWidget makeWidget(Widget& parent, Description& description) {
        const auto* holder = findHolderKind(description);
        const WidgetKind* kind = holder ? nullptr : findWidgetKind(description);
        if (!holder && !kind) description.fail("this is no kind of widget");
        const char* key = holder ? holder->first : kind->key;
        std::string name = *description.string(key);
        const MadeWidget made = holder ? (this->*holder->second)(parent, std::move(name), description)
                                       : kind->make(parent, std::move(name), description);
        made.widget->setAttribute("kind", key);
        // Canvases made by findWidgetKind's kinds get their placed children here. Holders, scroll
        // panels among them, already read "children" in fill, so they are skipped.
        if (dynamic_cast<Canvas*>(made.widget) && !holder)
            for (const QJsonValue& value : description.list("children"))
                makePlaced(*made.widget, description.inner(value));
        return made;
    }

    MadeWidget makePanel(Widget& parent, std::string name, Description& description) {
        using Look = Panel::Look;
        const auto look =
            description.choice<Look>("look", {{"plain", Look::Plain}, {"card", Look::Card}, {"bar", Look::Bar}});
        auto& panel = parent.add<Panel>(std::move(name), look);
        const Piece content = fill(panel, description,
                                   look == Look::Plain  ? 0
                                   : look == Look::Card ? kInnerMargin
                                                        : kSpacing);
        order(panel, description);
        // A panel takes spare width even if its content does not ask for it, but its height
        // follows the content.
        return {&panel, std::max(content.across, Growth::Fills), content.down};
    }

    MadeWidget makeGroup(Widget& parent, std::string name, Description& description) {
        auto& group = parent.add<Panel>(std::move(name), Panel::Look::Group);
        group.setTitle(description.text("text"));
        const Piece content = fill(group, description, kInnerMargin - 2);
        order(group, description);
        return {&group, std::max(content.across, Growth::Fills), content.down};
    }

    MadeWidget makeScrollPanel(Widget& parent, std::string name, Description& description) {
        auto& panel = parent.add<ScrollPanel>(std::move(name));
        describeCanvas(panel, description);
        // Has to precede fill, which parents the pieces to the container and installs the layout
        // there.
        if (hasArrangement(description)) ScrollFrame::of(panel).makeArrangedContent();
        // The content's growth is ignored: a scroll panel grows both ways whatever it holds.
        fill(panel, description, kInnerMargin);
        return {&panel, Growth::Grows, Growth::Grows};
    }

    // Pages share one area, so the notebook is as eager to grow as its most demanding page.
    // Without tabs the pages get no margin by default.
    MadeWidget makeNotebook(Widget& parent, std::string name, Description& description) {
        const bool tabs = description.flag("tabs").value_or(true);
        auto& book = parent.add<Notebook>(std::move(name), tabs);
        MadeWidget made{&book, Growth::Fills};
        for (const QJsonValue& value : description.list("pages")) {
            Description page = description.inner(value);
            Panel& panel = book.addPage(page.string("page").value_or(""), page.text("text"));
            const Piece content = fill(panel, page, tabs ? kInnerMargin : 0);
            made = {&book, std::max(made.across, content.across), std::max(made.down, content.down)};
            // Pages read handlers and attributes but not the state keys, such as "hidden" or
            // "tip".
            describeHandlers(panel, page);
            page.finish();
        }
        return made;
    }

    // "column" stacks the panes, otherwise "row" sets them side by side. Here these keys list
    // panes and do not go through arrange.
    MadeWidget makeSplitter(Widget& parent, std::string name, Description& description) {
        const bool vertical = description.has("column");
        auto& splitter = parent.add<Splitter>(std::move(name), vertical);
        int index = 0;
        for (const Piece& piece : makePieces(splitter, description, description.list(vertical ? "column" : "row"))) {
            // Each entry must come out as one bare widget. Gaps, nested arrangements and captioned
            // entries do not fit a pane.
            if (!piece.widget || piece.caption) description.fail("a splitter holds only widgets; use panels");
            splitter.native().as<QSplitter>().setStretchFactor(index++, piece.weight.value_or(1));
        }
        std::vector<int> sizes;
        // By now index is the number of panes, so three panes call for three sizes.
        for (const double size : description.numbers("sizes", index)) sizes.push_back(qRound(size));
        if (!sizes.empty()) splitter.setSizes(sizes);
        return {&splitter, Growth::Grows, Growth::Grows};
    }

    MadeWidget makeToolbar(Widget& parent, std::string name, Description& description) {
        auto& bar = parent.add<Toolbar>(std::move(name));
        for (const QJsonValue& value : description.list("items")) {
            if (value == "-") {
                bar.addSeparator();
                continue;
            }
            Description item = description.inner(value);
            // An "id" marks a button of the toolbar itself. Other items are ordinary widgets, made
            // as in a layout but without caption or suffix.
            if (item.has("id")) {
                if (!item.has("tip") && !item.has("text")) item.fail("a toolbar button needs a \"tip\"");
                bar.addItem({item.requiredInteger("id"), item.icon("icon"), item.text("tip"), item.text("text"),
                             item.integer("command"), item.string("menu").value_or("")});
            } else {
                makeArranged(bar, item, nullptr, nullptr);
            }
            item.finish();
        }
        return {&bar, Growth::Fills};
    }

    // The flags act when true; false or absent leaves the widget as it was made.
    static void describeState(Widget& widget, Description& description) {
        if (description.has("tip")) widget.setToolTip(description.text("tip"));
        // The qualified call runs Widget's own setShown, even where a derived class has its own
        // version.
        if (description.flag("hidden").value_or(false)) widget.Widget::setShown(false);
        if (description.flag("disabled").value_or(false)) widget.disable();
        if (description.flag("focus").value_or(false)) widget.setFocus();
        describeHandlers(widget, description);
    }

    // Used for windows and pages directly and for other widgets through describeState.
    static void describeHandlers(Widget& widget, Description& description) {
        for (const char* key : kAttributeKeys)
            if (auto value = description.string(key)) widget.setAttribute(key, std::move(*value));
        const QJsonObject attributes = description.take("attributes").toObject();
        // Values must be strings, since toString gives an empty string for a number such as 5.
        for (auto entry = attributes.begin(); entry != attributes.end(); ++entry)
            widget.setAttribute(entry.key().toStdString(), entry->toString().toStdString());
        std::vector<std::string> types;
        for (const QJsonValue& type : description.list("dropTypes")) types.push_back(type.toString().toStdString());
        // Set even when "dropTypes" is absent, in which case the list is empty.
        widget.setDropTypes(std::move(types));
    }

    // Set once in load and not changed while the content is being made.
    bool flush_ = false;    ///< the window's content reaches its edges
    bool unpadded_ = false; ///< and so does what is being made now
    int inclusions_ = 0;
};

} // namespace

// A new loader for each call keeps the state of one window from reaching the next.
std::unique_ptr<Window> loadWindow(std::string_view name) {
    return WindowLoader{}.load(name);
}

} // namespace quillet::kit
