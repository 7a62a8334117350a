#pragma once

#include "util/MRefArray.h"
#include "util/MString.h"
#include "windows/book/QuestionProperties.h"

#include <memory>
#include <vector>

namespace quillet {

namespace kit {
class ComboBox;
class TextField;
} // namespace kit
class VDocumentWindow;

/// The lower part of a testbank window: shows what the selected questions have in common, and changes a property of
/// all of them at once. It starts hidden, and costs nothing while it is.
class PropertiesPane {
public:
    explicit PropertiesPane(VDocumentWindow& window);

    bool isShown() const { return shown_; }
    void setShown(bool shown);

    /// Lists the testbank's instructions and descriptor values again, and refreshes.
    void fillPropertyLists();
    void refreshProperties();

private:
    /// A box of resources. Its first entry is "None".
    struct ValueBox {
        kit::ComboBox& box;
        QuestionProperty property;
        std::vector<MString> uniqueNames = {};
    };

    void placeSplitter();
    void addValueBox(std::string_view name, QuestionProperty property);
    void connectField(std::string_view name, QuestionProperty property);
    /// Sets the value typed for `nodes` once the mouse button is up again.
    void applyAfterTheClick(NodeList nodes, QuestionProperty property, MString text);
    NodeList findConcernedNodes() const;
    void showRecord();
    template <class... Value>
    void apply(const Value&... value);

    VDocumentWindow& window_;
    std::vector<ValueBox> boxes_; ///< The instruction's, then the descriptors'.
    NodeList concerned_;          ///< Those that the record was read from, whatever is selected by now.
    QuestionProperties record_;
    /// Gone with the pane, so that a value posted to it after its field lost the focus finds no pane.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool shown_ = false;
    bool splitterPlaced_ = false; ///< Once, when the pane is first shown; then where the user leaves it.
};

} // namespace quillet
