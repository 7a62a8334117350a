/*
 * Shows the variables of one question as a table and lets the values of generated numbers be typed
 * over. viewVariableInfo finds or opens the window, hands it the question through setQuestion, has
 * the values generated and calls fill(), which builds rows_ and copies them into the list box.
 * List rows count from 1, so list row n is rows_[n - 1]; drawing, editing and row heights all
 * depend on that match. A typed value goes through applyValue into the variant, and the document
 * window is told to regenerate when the question changes or the window closes.
 */
#include "editor/variableinfo/VVarInfo.h"

#include "calc/expression/ExprParser.h"
#include "commands/order/Regeneration.h"
#include "embed/ui/CRichText.h"
#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "model/text/ParagraphFormat.h"
#include "model/text/RichTextMarkupReader.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/ListBox.h"
#include "render/devices/ScreenDevice.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"

#include <map>
#include <string>

namespace quillet {
namespace {

constexpr std::string_view kList = "CLBoxVarInfo";
constexpr int kDefinitionColumn = 3;
constexpr int kValueColumn = 4;
constexpr char16_t kBullet = u'\u2022';
constexpr int kSeparatorHeight = 5;
constexpr int kSidePadding = 5; ///< As the list's own text stands.
constexpr int kEndPadding = 2;

/// Definitions and values are markup, drawn as the question shows them.
MFont markupStyle() {
    MFont style{"Palatino", 10, TextStyle::Bold};
    style.setBackColor(ColorCode::Transparent);
    return style;
}

/// "\v\o12\v" reads "v12", and so does "\v12".
std::u16string referencesAsText(std::u16string text) {
    // Each pass rewrites one closed reference: in "\v\o12\v" the closing "\v" is found at 6, and
    // the "12" between is kept behind a "v". A reference that is not closed ends the loop.
    for (std::size_t at = text.find(u"\\v\\o"); at != std::u16string::npos; at = text.find(u"\\v\\o", at)) {
        const std::size_t end = text.find(u"\\v", at + 4);
        if (end == std::u16string::npos) break;
        text = text.substr(0, at) + u"v" + text.substr(at + 4, end - at - 4) + text.substr(end + 2);
    }
    // Has to run second: done first, it would turn "\v\o12\v" into "v\o12v" and hide the reference
    // from the loop above.
    for (std::size_t at = text.find(u"\\v"); at != std::u16string::npos; at = text.find(u"\\v", at))
        text.replace(at, 2, u"v");
    return text;
}

/// Drops parentheses that hold the whole text.
std::u16string withoutEnclosingParentheses(std::u16string text) {
    while (text.size() >= 2 && text.front() == u'(' && text.back() == u')') {
        int depth = 0;
        bool spans = true;
        // The last character is left out of the scan, so a depth of 0 means that the first
        // parenthesis closes early. "(a)+(b)" reaches 0 at its third character and stays whole,
        // while "((a+b))" loses both pairs in two rounds.
        for (std::size_t at = 0; at + 1 < text.size(); ++at) {
            depth += text[at] == u'(' ? 1 : text[at] == u')' ? -1 : 0;
            if (depth == 0) spans = false;
        }
        if (!spans) break;
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

/// The display form of a postfix expression; empty when it does not parse.
std::u16string displayOf(std::u16string_view postfix) {
    const ExprTree tree = parseExpression(postfix);
    return tree ? withoutEnclosingParentheses(tree->printDisplay().str()) : std::u16string{};
}

} // namespace

// For a list, takes the element at `position` from each braced alternative: "{1,2},{3,4}" at
// position 1 gives "2 • 4". Other definitions keep their wording, with the first two commas turned
// into ":" and ";", so "rand(1,10,2)" gives "rand(1:10;2)".
MString describeDefinition(const MString& definition, bool isList, int position, bool isString) {
    std::u16string text = definition.str();
    if (isList) {
        // One element of each alternative, in order; a string element ends in "\x".
        std::u16string shown;
        for (std::size_t open = text.find(u'{'); open != std::u16string::npos; open = text.find(u'{', open + 1)) {
            const std::size_t close = text.find(u'}', open);
            if (close == std::u16string::npos) break;
            const std::u16string alternative = text.substr(open + 1, close - open - 1);
            // String elements are split at "\x," so that a comma inside a string does not divide
            // it. The last element has no comma after it and still carries its "\x", which is cut
            // off further down.
            const std::u16string separator = isString ? u"\\x," : u",";
            std::vector<std::u16string> elements;
            std::size_t start = 0;
            for (std::size_t at = alternative.find(separator); at != std::u16string::npos;
                 at = alternative.find(separator, start)) {
                elements.push_back(alternative.substr(start, at - start));
                start = at + separator.size();
            }
            elements.push_back(alternative.substr(start));
            // An alternative with too few elements adds nothing, not even a bullet.
            if (position < static_cast<int>(elements.size())) {
                std::u16string element = elements[position];
                if (element.ends_with(u"\\x")) element.resize(element.size() - 2);
                if (!shown.empty()) shown += std::u16string{u' ', kBullet, u' '};
                shown += referencesAsText(element);
            }
        }
        return MString{shown};
    }
    // The parentheses go first, because a "\x" just inside them is at the end of the text only
    // after that.
    text = withoutEnclosingParentheses(referencesAsText(text));
    if (text.ends_with(u"\\x")) text.resize(text.size() - 2);
    if (const std::size_t first = text.find(u','); first != std::u16string::npos) {
        text[first] = u':';
        if (const std::size_t second = text.find(u',', first); second != std::u16string::npos) text[second] = u';';
    }
    return MString{text};
}

MString describeClause(const MString& clause) {
    std::u16string text = clause.str();
    // Each of the three is removed at most once, so parentheses that belong to a side of the
    // comparison stay.
    if (text.starts_with(u"n")) text.erase(0, 1);
    if (text.starts_with(u"(")) text.erase(0, 1);
    if (text.ends_with(u")")) text.pop_back();
    std::u16string shown = u"n(";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"<>=&", start);
        const std::u16string side =
            text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        const std::u16string display = displayOf(side);
        // A side that does not parse as an expression is still shown, with its references made
        // readable.
        shown += display.empty() ? referencesAsText(side) : display;
        if (end == std::u16string::npos) break;
        // Takes the whole run of operator characters, so ">=" stays one operator: "a>=2" is cut
        // into "a", ">=" and "2". With nothing after the operator, the next round handles an empty
        // side and leaves the loop.
        std::size_t after = text.find_first_not_of(u"<>=&", end);
        if (after == std::u16string::npos) after = text.size();
        shown += u" " + text.substr(end, after - end) + u" ";
        start = after;
    }
    return MString{shown + u")"};
}

VVarInfo::VVarInfo() : VAppWindow("VVarInfo", "VVarInfo") {
    window().setTitle("Variable Information");
    kit::ListBox& list = listBox(kList);
    // The list starts an entry only if the message is passed on, so other columns and refused rows
    // stay read-only.
    list.instead(kit::Msg::EditBegin, [this](kit::Message& message) {
        if (message.cell.column == kValueColumn && isEditableValue(message.cell.row, true)) message.passOn();
    });
    list.instead(kit::Msg::EditEnd, [this, &list](kit::Message& message) {
        // The text is read while the entry is open. The entry is then closed by passing the
        // message on, before applyValue, because applyValue refills the list and so clears the
        // rows under it.
        const MString typed = MString{list.editField().text()}.substring(0, 255);
        message.passOn();
        applyValue(message.cell.row, typed);
    });
    list.instead(kit::Msg::DoubleClick, [this](kit::Message& message) {
        if (message.cell.column != kDefinitionColumn) return message.passOn();
        if (message.cell.row >= 1 && message.cell.row <= std::ssize(rows_) && message.cell.row != separator_)
            openDefinition(message.cell.row);
    });
    list.instead(kit::Msg::DrawCell, [this](kit::Message& message) { drawCell(message); });
    // A new layout can change the width of the definition column, and with it the height its text
    // needs.
    list.after(kit::Msg::Layout, [this] { fitRows(); });
}

// The separator is tested first, since its cells are filled black whatever the column. Names and
// links are left to the list's own drawing.
void VVarInfo::drawCell(kit::Message& message) {
    const kit::Cell cell = message.cell;
    if (cell.row == separator_) return message.port->fill(message.rect, gfx::kBlack);
    if (cell.column != kDefinitionColumn && cell.column != kValueColumn) return message.passOn();
    const MString markup = listBox(kList).cellText(cell);
    ScreenDevice{*message.port, message.rect.inset(kSidePadding, kEndPadding)}.drawText(markup, markupStyle());
}

int VVarInfo::rowHeight(int row) const {
    if (row == separator_) return kSeparatorHeight;
    const kit::ListBox& list = listBox(kList);
    const MString& definition = rows_[static_cast<std::size_t>(row - 1)].definition;
    // Width, style and padding have to match those of drawCell, or the text would not fit the row
    // it was measured for. A text measured 30 high needs a row of 34.
    const int width = list.columnWidth(kDefinitionColumn) - 2 * kSidePadding;
    const int needed = ScreenDevice{}.measureText(width, definition, markupStyle()).height + 2 * kEndPadding;
    return std::max(list.defaultRowHeight(), needed);
}

void VVarInfo::fitRows() {
    kit::ListBox& list = listBox(kList);
    // The smaller count is used because a layout can arrive while fill() has changed rows_ but not
    // yet the list.
    for (int row = 1; row <= std::min<int>(list.rowCount(), std::ssize(rows_)); ++row)
        list.setRowHeight(row, rowHeight(row));
}

VVarInfo::~VVarInfo() = default;

// The view is kept after closing, so holding a text is what marks it as open.
CRichText* VVarInfo::definitionEditor() const {
    return cellEditor_ && cellEditor_->hasText() ? cellEditor_.get() : nullptr;
}

void VVarInfo::openDefinition(int row) {
    kit::ListBox& list = listBox(kList);
    // Ending an entry can run applyValue and refill the list, so this comes before the cell's
    // place is read.
    if (list.editedCell().row > 0) list.endEdit();
    // Made once and then reused; both handlers lead to closeDefinition, by Escape or by loss of
    // focus.
    if (!cellEditor_) {
        kit::Canvas& area = list.add<kit::Canvas>("definitionEditor");
        cellEditor_ = std::make_unique<CRichText>(area);
        area.instead(kit::Msg::KeyDown, [this](kit::Message& key) {
            if (key.key != kit::Key::Escape) return key.passOn();
            closeDefinition();
        });
        area.after(kit::Msg::FocusLost, [this] { closeDefinition(); });
    }
    // A cell from 100 to 130 gives an area from 107 to 123. In a row less than 16 high the maximum
    // takes over, which keeps the bottom below the top.
    const gfx::Rect cell = list.cellRect({row, kDefinitionColumn});
    // A little wider than the cell and set in from its top and bottom; the area's frame lies outside this.
    const gfx::Rect over{cell.left - 1, cell.top + 7, cell.right + 1, std::max(cell.top + 9, cell.bottom - 7)};
    cellEditor_->placeOverRect(over.inset(1, 1));
    // A text of its own, made from the markup for this one showing; nothing typed into it reaches
    // the variant.
    auto shown = dbNew<MFormattedText>();
    RichTextMarkupReader{rows_[static_cast<std::size_t>(row - 1)].definition.str(), *shown}.run();
    cellEditor_->canvas().show();
    cellEditor_->attachText(shown);
    cellEditor_->requestFocus();
}

void VVarInfo::closeDefinition() {
    if (!cellEditor_ || !cellEditor_->hasText()) return;
    // Detached before the focus moves: moving it raises FocusLost, which calls this method again,
    // and that call then returns at the check above.
    cellEditor_->detachText();
    kit::Canvas& area = cellEditor_->canvas();
    if (area.hasFocus()) area.parent()->setFocus();
    area.hide();
}

MRefPtr<MNode> VVarInfo::getQuestion() const {
    return node_;
}

// Conditions are refused because their name is "Bool", and rows below the separator by their
// number. A "$" in the name marks a string variable; `tell` gives the alert when an entry begins
// and keeps applyValue silent.
bool VVarInfo::isEditableValue(int row, bool tell) const {
    const bool generated = row >= 1 && row <= static_cast<int>(rows_.size()) && (separator_ == 0 || row < separator_) &&
                           rows_[row - 1].name.str().starts_with(u"v");
    if (!generated) return false;
    if (rows_[row - 1].name.str().find(u'$') != std::u16string::npos) {
        if (tell) kit::inform("Sorry, string variables are not editable.");
        return false;
    }
    return true;
}

void VVarInfo::tellQuestionWindow() {
    if (!changed_) return;
    // Cleared before the command runs, so one round of typing is reported once.
    changed_ = false;
    doCommand(Cmd::Regenerate);
}

// Everything that concerns the last question is finished before node_ changes: an open entry is
// stored into it and its window is told, both through node_. The caller has to call fill() after a
// true result, as the list still shows the old rows.
bool VVarInfo::setQuestion(MRefPtr<MNode> node) {
    if (node == node_) return false;
    kit::ListBox& list = listBox(kList);
    if (list.editedCell().row > 0) list.endEdit();
    closeDefinition();
    tellQuestionWindow();
    node_ = std::move(node);
    const auto question = node_ ? node_->getQuestion() : nullptr;
    variant_ = question ? question->getVariables() : nullptr;
    observe(variant_);
    if (node_) window().setTitle("Variable Information: " + node_->getIDLabel());
    return true;
}

void VVarInfo::fill() {
    closeDefinition();
    rows_.clear();
    separator_ = 0;
    if (variant_) {
        const CalcNameLists& lists = variant_->getNameLists();
        // Counts the variables seen so far in each list: two variables of list 2 get positions 0
        // and 1, whatever stands between them.
        std::map<int, int> positions; // within each list
        for (const auto& variable : lists.generatedVariables) {
            const bool isString = variable.name.str().starts_with(u"$");
            // Several alternatives make a list even without a link. Such a variable has position
            // 0, so "{1},{5}" shows as "1 • 5".
            const bool isList =
                variable.listGroup != 0 || variable.definition.str().find(u"},") != std::u16string::npos;
            const int position = variable.listGroup != 0 ? positions[variable.listGroup]++ : 0;
            rows_.push_back({"v" + variable.name, variable.listGroup == 0 ? MString{"--"} : MString{variable.listGroup},
                             describeDefinition(variable.definition, isList, position, isString),
                             variant_->valueText(variable.value)});
        }
        for (const MString& clause : lists.generationClauses)
            rows_.push_back({"Bool", "--", describeClause(clause), "--"});
        // The rule is added only between two parts. Being the last row at that moment, its number
        // is the size of rows_: 4 after three rows.
        if (!lists.calculatedVariables.empty() && !rows_.empty()) {
            rows_.push_back({" ", " ", " ", " "});
            separator_ = static_cast<int>(rows_.size());
        }
        for (const auto& variable : lists.calculatedVariables) {
            const std::u16string shown = displayOf(withoutEnclosingParentheses(variable.statement.str()));
            rows_.push_back({"v" + variable.name, "--",
                             shown.empty() ? MString{"unsupported operator"} : MString{shown}, variable.value});
        }
        for (const MString& clause : lists.calculationClauses)
            rows_.push_back({"Bool", "--", describeClause(clause), "--"});
    }
    kit::ListBox& list = listBox(kList);
    list.clear();
    for (const Row& row : rows_) list.addRow({row.name, row.link, row.definition, row.value});
    fitRows();
}

bool VVarInfo::applyValue(int row, const MString& text) {
    if (!variant_ || !isEditableValue(row, false)) return false;
    // std::stoi throws on a text that does not begin with a number, so the check above has to turn
    // away "Bool" and "$" names first: "v3" gives 3.
    const int number = std::stoi(MString{rows_[row - 1].name.str().substr(1)}.toUtf8());
    changed_ = true;
    ChangeBatch batch;
    if (!variant_->setVariableValue(number, text)) {
        // The list already shows the refused text, so refilling it brings the stored value back.
        fill();
        return false;
    }
    // The other values are generated before the question's fields and the list are refreshed, so
    // both show the new results.
    variant_->generateValues();
    if (const auto question = node_->getQuestion()) question->refreshVariableFields(variant_);
    fill();
    batch.addModified(node_);
    batch.addModified(variant_);
    batch.commit();
    return true;
}

bool VVarInfo::doCommand(kit::Id command) {
    switch (command.as<Cmd>()) {
    case Cmd::Print: kit::printWidget(widget(kList), "Variable Information"); return true;
    // Runs in the document window that owns the question. Without a question or such a window it
    // does nothing, yet the command still counts as handled.
    case Cmd::Regenerate:
        if (node_)
            if (VDocumentWindow* owner = findWindowByProblemSet(*node_->getProblemSet()))
                owner->run<CRegenerateVariables>(*owner, NodeList{node_}, CRegenerateVariables::Values::Typed);
        return true;
    default: break;
    }
    return VAppWindow::doCommand(command);
}

void VVarInfo::enableCommands() {
    VAppWindow::enableCommands();
    for (Cmd command : {Cmd::Close, Cmd::Print, Cmd::Regenerate}) enableMenuItem(command);
    // Nothing waits to be saved here: applyValue stores a value as soon as its entry ends.
    enableMenuItem(Cmd::Save, false);
}

void VVarInfo::modelChanged(const ModelChanges& changes) {
    VAppWindow::modelChanged(changes);
    for (const auto& modified : changes.modified)
        if (modified == variant_) return fill();
}

// Selections in the windows of other problem sets are ignored. A selected question without
// variables leaves the last one showing, because viewVariableInfo returns early.
void VVarInfo::followSelection(VDocumentWindow& source) {
    if (node_ && source.getProblemSet() != node_->getProblemSet()) return;
    const auto node = source.getCurrentQuestionNode();
    if (!node) {
        close();
        return;
    }
    viewVariableInfo(node, false);
}

MRefPtr<MDocument> VVarInfo::getFollowedDocument() const {
    return node_ ? MDocument::documentOf(node_.get()) : nullptr;
}

// Runs while node_ is still set; onClosed drops it, and the regeneration needs it.
bool VVarInfo::confirmClose() {
    tellQuestionWindow();
    return VAppWindow::confirmClose();
}

void VVarInfo::onClosed() {
    closeDefinition();
    node_.reset();
    variant_.reset();
    VAppWindow::onClosed();
}

void viewVariableInfo(MRefPtr<MNode> node, bool toFront) {
    const auto question = node ? node->getQuestion() : nullptr;
    if (!question || !question->getVariables()) return;
    VVarInfo* window = findWindow<VVarInfo>();
    if (!window) {
        window = &openWindow<VVarInfo>();
        if (VDocumentWindow* served = findWindowByProblemSet(*node->getProblemSet())) served->keepAbove(*window);
    }
    // Values are generated only when the question changes. Calling this again for the question
    // shown does no more than bring the window forward, if asked.
    if (window->setQuestion(node)) {
        question->getVariables()->generateValues();
        window->fill();
    }
    if (toFront) window->show();
}

void registerVariableInfoCommand() {
    CommandTable::add<VDocumentWindow>(
        Cmd::VariableInfo, [](VDocumentWindow& window) { viewVariableInfo(window.getCurrentQuestionNode(), true); },
        [](VDocumentWindow& window) {
            const auto node = window.getCurrentQuestionNode();
            const auto question = node ? node->getQuestion() : nullptr;
            return question && question->getVariables();
        });
}

} // namespace quillet
