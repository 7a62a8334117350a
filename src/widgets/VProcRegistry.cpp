/*
 * Keeps three tables of procedures by name and connects widgets to them through their attributes.
 * `bind` reads the attributes once and installs small procedures that hold just the handler's
 * name; when a message comes, they look the name up and call what they find. Registration may
 * therefore come after binding, as long as it precedes the first message that needs the handler.
 * `unboundNames` checks the same attributes against the same tables.
 */
#include "widgets/VProcRegistry.h"

#include "platform/kit/Error.h"
#include "widgets/DModalDialog.h"
#include "widgets/OutlineNotices.h"

#include <map>

namespace quillet {

namespace {

using kit::Msg;

template <class Procedure>
using Table = std::map<std::string, Procedure, std::less<>>;

/// A modal dialog ends with `result`; any other window closes as by its close box.
kit::Procedure closeProcedure(DialogResult result) {
    // Outside a modal dialog the result itself is dropped: Ok, No, Cancel and None all ask the
    // window to close, while Apply leaves it open.
    return [result](kit::Message& message) {
        kit::Window& window = message.widget->window();
        if (auto* dialog = getWrapper<DModalDialog>(&window))
            dialog->closeWith(result);
        else if (result != DialogResult::Apply)
            window.requestClose();
    };
}

Table<kit::Procedure>& callbacks() {
    // Built on the first call, so code that registers during static initialization finds it ready.
    // The close procedures are in before anything can be added, and since the first entry for a
    // name stays, they cannot be replaced.
    static Table<kit::Procedure> table{
        {"CloseWin", closeProcedure(DialogResult::None)},
        {"CloseWinOK", closeProcedure(DialogResult::Ok)},
        {"CloseWinYes", closeProcedure(DialogResult::Ok)},
        {"CloseWinNO", closeProcedure(DialogResult::No)},
        {"CloseWinApply", closeProcedure(DialogResult::Apply)},
        {"CloseWinCancel", closeProcedure(DialogResult::Cancel)},
    };
    return table;
}

Table<kit::Procedure>& nfyProcs() {
    static Table<kit::Procedure> table;
    return table;
}

Table<VProcRegistry::DragValidator>& dragValidators() {
    static Table<VProcRegistry::DragValidator> table;
    return table;
}

// The reference stays good while the procedure runs, even if that procedure registers more names,
// because inserting into a `std::map` does not move its entries.
template <class Procedure>
const Procedure& lookUp(const Table<Procedure>& table, const std::string& name) {
    const auto found = table.find(name);
    if (found == table.end()) throw kit::Error(kit::Error::NoSuchHandler, "No handler is registered as " + name + ".");
    return found->second;
}

// `replacesDefault` chooses between `instead` and `after` when the handler is installed.
struct CallbackRule {
    std::string_view attribute;
    Msg message;
    bool replacesDefault;
};

// Both `bind` and `unboundNames` walk this table, so a new row is connected and checked alike.
constexpr CallbackRule kCallbackRules[] = {
    {"onClick", Msg::Pressed, false},
    {"onChange", Msg::ValueChanged, false},
    {"onSelect", Msg::SelectionChanged, false},
    {"onDoubleClick", Msg::DoubleClick, true},
    {"onDraw", Msg::Draw, false},
    {"onDrop", Msg::Drop, true},
    {"onExpand", kRowExpanded, false},
    {"onContract", kRowContracted, false},
};

/// Some attributes mean another message to lists, palettes and combo boxes.
CallbackRule adapted(CallbackRule rule, kit::Widget& widget) {
    // For a list box, "onDraw" becomes {"onDraw", DrawCell, true}, so the handler draws the cell
    // in place of the default. A palette changes just the message and keeps false.
    if (rule.message == Msg::Draw && dynamic_cast<kit::ListBox*>(&widget)) return {rule.attribute, Msg::DrawCell, true};
    if (rule.message == Msg::Draw && dynamic_cast<kit::Palette*>(&widget)) rule.message = Msg::DrawPaletteCell;
    if (rule.message == Msg::SelectionChanged && dynamic_cast<kit::ComboBox*>(&widget))
        rule.message = Msg::ItemSelected;
    if (rule.message == Msg::SelectionChanged && dynamic_cast<kit::Notebook*>(&widget)) rule.message = Msg::PageChanged;
    return rule;
}

void bindCallback(kit::Widget& widget, const CallbackRule& rule) {
    const std::string name = widget.attribute(rule.attribute);
    if (name.empty()) return;
    // Captures a copy of the name and not `rule`, which refers to a temporary that `bind` makes
    // for this one call.
    const auto call = [name](kit::Message& message) { lookUp(callbacks(), name)(message); };
    if (rule.replacesDefault)
        widget.instead(rule.message, call);
    else
        widget.after(rule.message, call);
}

void bindDragSource(kit::Widget& widget) {
    const std::string type = widget.attribute("dragType");
    if (type.empty()) return;
    // This replaces the default, so when the validator refuses, nothing happens at all. Without a
    // validator the drag starts at once; "validateDrag" without "dragType" has no effect.
    widget.instead(Msg::DragStart, [type, validator = widget.attribute("validateDrag")](kit::Message& message) {
        if (validator.empty() || lookUp(dragValidators(), validator)(message)) message.widget->startDrag(type);
    });
}

void bindNfyProc(kit::Widget& widget) {
    const std::string name = widget.attribute("proc");
    if (name.empty()) return;
    widget.addProcedure([name](kit::Message& message) {
        // Unlike a callback, an unknown name does not throw here: the message is passed on, and
        // the widget behaves as if it had no "proc".
        const auto found = nfyProcs().find(name);
        found == nfyProcs().end() ? message.passOn() : found->second(message);
    });
}

} // namespace

void VProcRegistry::addCallbackProc(std::string_view name, kit::Procedure procedure) {
    callbacks().emplace(name, std::move(procedure));
}

void VProcRegistry::addNfyProc(std::string_view name, kit::Procedure procedure) {
    nfyProcs().emplace(name, std::move(procedure));
}

void VProcRegistry::addDragValidateProc(std::string_view name, DragValidator validator) {
    dragValidators().emplace(name, std::move(validator));
}

void VProcRegistry::bind(kit::Widget& widget) {
    for (const CallbackRule& rule : kCallbackRules) bindCallback(widget, adapted(rule, widget));
    bindDragSource(widget);
    bindNfyProc(widget);
}

std::vector<std::string> VProcRegistry::unboundNames(kit::Widget& root) {
    std::vector<std::string> unbound;
    root.forEach([&](kit::Widget& widget) {
        const auto check = [&](std::string_view attribute, const auto& table) {
            const std::string name = widget.attribute(attribute);
            // A name is listed once for each attribute that uses it, so two buttons with the same
            // unknown "onClick" give two entries.
            if (!name.empty() && !table.contains(name)) unbound.push_back(name);
        };
        for (const CallbackRule& rule : kCallbackRules) check(rule.attribute, callbacks());
        check("proc", nfyProcs());
        check("validateDrag", dragValidators());
    });
    return unbound;
}

} // namespace quillet
