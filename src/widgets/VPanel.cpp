/*
 * Finds child widgets by name and ties variables to them as pairs of closures. A map call picks
 * the closures by the kind of widget that bears the name and hands them to `addMapping`, which
 * loads at once and appends the pair to `mappings_`; `loadFromData` and `storeToData` replay that
 * list. The closures hold plain pointers and references, so widgets and variables must be alive at
 * each replay.
 */
#include "widgets/VPanel.h"

namespace quillet {

kit::Widget* VPanel::findWidget(std::string_view name) const {
    return getWidget() ? getWidget()->findWidget(name) : nullptr;
}

void VPanel::enableWidgets(std::initializer_list<std::string_view> names, bool enabled) const {
    for (const std::string_view name : names) widget(name).setEnabled(enabled);
}

void VPanel::showWidgets(std::initializer_list<std::string_view> names, bool shown) const {
    for (const std::string_view name : names) widget(name).setShown(shown);
}

void VPanel::map(std::string_view name, bool& value) {
    mapMark(
        name, [&value] { return value; }, [&value](bool checked) { value = checked; });
}

void VPanel::map(std::string_view name, double& value) {
    kit::TextField& entry = field(name);
    // A value that the user left alone keeps the decimals that the field does not show.
    const auto shown = std::make_shared<std::u16string>();
    addMapping({[&entry, &value, shown] {
                    entry.setDecimal(value);
                    *shown = entry.text();
                },
                [&entry, &value, shown] {
                    // If `value` is 0.3333 and the field shows 0.33, unchanged text returns here
                    // and 0.3333 stays; typing 0.5 stores 0.5. Text that is no number falls back
                    // to the old value.
                    if (entry.text() == *shown) return;
                    value = entry.decimal().value_or(value);
                    *shown = entry.text();
                }});
}

void VPanel::map(std::string_view name, std::string& value) {
    mapText(
        name, [&value] { return kit::Text{value}; }, [&value](std::u16string text) { value = kit::Text{text}.utf8(); });
}

void VPanel::mapMark(std::string_view name, std::function<bool()> get, std::function<void(bool)> set) {
    if (auto* choice = getWidget()->find<kit::RadioButton>(name)) {
        // The setter also hears false from an unchecked button, so a caller that maps several
        // buttons to one variable must ignore false, as `mapChoice` does.
        addMapping({[choice, get] { choice->setChecked(get()); }, [choice, set] { set(choice->isChecked()); }});
        return;
    }
    kit::CheckBox& box = checkBox(name);
    addMapping({[&box, get] { box.setChecked(get()); },
                [&box, set] {
                    if (!box.isMixed()) set(box.isChecked());
                }});
}

void VPanel::mapNumber(std::string_view name, std::function<int()> get, std::function<void(int)> set) {
    if (auto* slider = getWidget()->find<kit::Slider>(name)) {
        addMapping({[slider, get] { slider->setValue(get()); }, [slider, set] { set(slider->value()); }});
    } else if (auto* box = getWidget()->find<kit::ComboBox>(name)) {
        addMapping({[box, get] {
                        // An ID that the list lacks clears the selection; the store then finds no
                        // selected ID and leaves the variable as it was.
                        if (!box->selectId(get())) box->clearSelection();
                    },
                    [box, set] {
                        if (const auto id = box->selectedId()) set(id->value);
                    }});
    } else {
        kit::TextField& entry = field(name);
        addMapping({[&entry, get] { entry.setNumber(get()); },
                    [&entry, set] {
                        if (const auto number = entry.number()) set(*number);
                    }});
    }
}

void VPanel::mapText(std::string_view name, std::function<kit::Text()> get, std::function<void(std::u16string)> set) {
    if (auto* shown = getWidget()->find<kit::Label>(name)) {
        addMapping({[shown, get] { shown->setText(get()); }, nullptr});
    } else if (auto* box = getWidget()->find<kit::ComboBox>(name)) {
        addMapping({[box, get] {
                        if (box->selectText(get())) return;
                        box->clearSelection();
                        box->setEditText(get());
                    },
                    [box, set] {
                        // With neither a selection nor an edit field the variable keeps its text.
                        if (box->hasSelection() || box->editField()) set(box->text());
                    }});
    } else {
        kit::TextField& entry = field(name);
        addMapping({[&entry, get] { entry.setText(get()); }, [&entry, set] { set(entry.text()); }});
    }
}

void VPanel::addMapping(Mapping mapping) {
    // Loading comes before the move, which may empty these functions. If it throws, no pair is
    // kept.
    mapping.load();
    mappings_.push_back(std::move(mapping));
}

void VPanel::loadFromData() {
    for (const Mapping& mapping : mappings_) mapping.load();
}

void VPanel::storeToData() {
    // Pairs run in the order of mapping, so of two that write one variable the later wins. A
    // setter must not map or release pairs, since that would upset this loop.
    for (const Mapping& mapping : mappings_)
        if (mapping.store) mapping.store();
}

} // namespace quillet
