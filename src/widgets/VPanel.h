#pragma once

#include "platform/kit/Kit.h"
#include "widgets/VWidget.h"

#include <concepts>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillet {

/// A panel or window as the program sees it: its widgets by name, and the variables that they show.
class VPanel : public VWidget {
public:
    using VWidget::VWidget;

    /// By name or dotted path, ignoring case; null when there is none.
    [[nodiscard]] kit::Widget* findWidget(std::string_view name) const;
    template <class Wrapper = VWidget>
    [[nodiscard]] Wrapper* findWrapper(std::string_view name) const {
        return getWrapper<Wrapper>(findWidget(name));
    }

    /// Each throws a `kit::Error` that names the widget when it is missing or of another kind.
    template <class Kind>
    [[nodiscard]] Kind& get(std::string_view name) const {
        return getWidget()->get<Kind>(name);
    }
    [[nodiscard]] kit::Widget& widget(std::string_view name) const { return get<kit::Widget>(name); }
    [[nodiscard]] kit::Panel& panel(std::string_view name) const { return get<kit::Panel>(name); }
    [[nodiscard]] kit::Label& label(std::string_view name) const { return get<kit::Label>(name); }
    [[nodiscard]] kit::Button& button(std::string_view name) const { return get<kit::Button>(name); }
    [[nodiscard]] kit::CheckBox& checkBox(std::string_view name) const { return get<kit::CheckBox>(name); }
    [[nodiscard]] kit::RadioButton& radio(std::string_view name) const { return get<kit::RadioButton>(name); }
    [[nodiscard]] kit::TextField& field(std::string_view name) const { return get<kit::TextField>(name); }
    [[nodiscard]] kit::ComboBox& comboBox(std::string_view name) const { return get<kit::ComboBox>(name); }
    [[nodiscard]] kit::ListBox& listBox(std::string_view name) const { return get<kit::ListBox>(name); }
    [[nodiscard]] kit::Notebook& notebook(std::string_view name) const { return get<kit::Notebook>(name); }

    void enableWidgets(std::initializer_list<std::string_view> names, bool enabled) const;
    void showWidgets(std::initializer_list<std::string_view> names, bool shown) const;

    // Data mapping. `map` shows a variable in a widget at once and remembers the pair; the variable must outlive this
    // object and is written only by `storeToData`, which a modal dialog calls for OK, Yes and Apply.

    /// A check box or a radio button.
    void map(std::string_view name, bool& value);
    /// A text field, a slider, or a combo box by item ID. A field that holds no number leaves the variable alone.
    template <class Number>
    requires std::integral<Number> || std::is_enum_v<Number>
    void map(std::string_view name, Number& value) {
        mapNumber(
            name, [&value] { return static_cast<int>(value); }, [&value](int n) { value = static_cast<Number>(n); });
    }
    /// A text field.
    void map(std::string_view name, double& value);
    /// A text field, a label, or a combo box by text. For `MString` and `std::u16string`.
    template <std::convertible_to<std::u16string_view> String>
    void map(std::string_view name, String& value) {
        mapText(
            name, [&value] { return kit::Text{value}; }, [&value](std::u16string text) { value = std::move(text); });
    }
    /// The same for UTF-8, such as a path.
    void map(std::string_view name, std::string& value);

    /// Radio buttons, each standing for one value.
    template <class Value>
    void mapChoice(Value& value,
                   std::initializer_list<std::pair<std::string_view, std::type_identity_t<Value>>> choices) {
        for (const auto& [name, choice] : choices)
            mapMark(
                name, [&value, choice] { return value == choice; },
                [&value, choice](bool checked) { value = checked ? choice : value; });
    }
    /// A check box that stands for some bits of a word.
    template <std::integral Word>
    void mapBits(std::string_view name, Word& word, std::type_identity_t<Word> bits) {
        mapMark(
            name, [&word, bits] { return (word & bits) != 0; },
            [&word, bits](bool checked) { word = static_cast<Word>(checked ? word | bits : word & ~bits); });
    }

    /// The general forms, for values behind a getter and a setter.
    void mapMark(std::string_view name, std::function<bool()> get, std::function<void(bool)> set);
    void mapNumber(std::string_view name, std::function<int()> get, std::function<void(int)> set);
    void mapText(std::string_view name, std::function<kit::Text()> get, std::function<void(std::u16string)> set);

    void loadFromData();
    void storeToData();
    /// Forgets all pairs, before the widgets are mapped to other variables.
    void releaseData() { mappings_.clear(); }

private:
    struct Mapping {
        std::function<void()> load;
        std::function<void()> store;
    };
    void addMapping(Mapping mapping);

    std::vector<Mapping> mappings_;
};

} // namespace quillet
