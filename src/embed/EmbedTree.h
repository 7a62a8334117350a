#pragma once

#include "embed/TemplateCode.h"
#include "richtext/document/TextState.h"
#include "richtext/document/Types.h"
#include "richtext/format/Run.h"
#include "richtext/subdoc/SubrefStack.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The embedded objects of a text form a tree. Each is one of the engine's sub-documents (`RtSubref`), whose items are
/// alternative texts; null stands for the main text. The engine's `RtTextScope` visits one for the length of a scope.
namespace quillet {

/// The object being edited; with `atCaret`, the one that stands at the insertion point.
[[nodiscard]] RtSubref* getCurrentEmbedLevel(RtDocument& doc, bool atCaret = false);
/// `None` for null. A `ScriptStack` directly inside a long division counts as its `Quotient`.
[[nodiscard]] TemplateCode getEmbedType(const RtSubref* object);
[[nodiscard]] DelimiterCode getEmbedDelimiters(const RtSubref* object);
/// As it was last laid out, in the coordinates of the main text.
[[nodiscard]] RtRect getEmbedFrame(const RtSubref& object, bool withVerticalInsets = false);
/// The object of the main text under a window point.
[[nodiscard]] RtSubref* embedAtPoint(RtDocument& doc, RtPoint point);
/// 1 for an object of the main text, 0 for null.
[[nodiscard]] int embedNestingDepth(const RtSubref* object);

/// The objects directly inside the current item of `object` or, for null, inside the text being edited.
[[nodiscard]] std::vector<RtSubref*> copyChildEmbeds(RtDocument& doc, RtSubref* object = nullptr);
/// The text that holds those objects.
[[nodiscard]] RtTextState& childEmbedText(RtDocument& doc, RtSubref* object);
/// Calls `visit` with each of those objects in order, without copying the list. Nothing may be inserted or removed
/// meanwhile.
template <class Visit>
void forEachChildEmbed(RtDocument& doc, RtSubref* object, Visit visit) {
    for (const RtTextBlock& block : childEmbedText(doc, object).textBlocks)
        for (const RtSubrefPtr& child : block.subrefs)
            if (child) visit(*child);
}
[[nodiscard]] int countChildEmbeds(RtDocument& doc, RtSubref* object = nullptr);
/// Children count from 1; null outside the list, and 0 for one that is absent.
[[nodiscard]] RtSubref* getNthChildEmbed(RtDocument& doc, RtSubref* object, int index);
[[nodiscard]] int indexOfChildEmbed(RtDocument& doc, RtSubref* object, const RtSubref* child);
/// The same among the children of the object's first item.
[[nodiscard]] RtSubref* getChildEmbed(RtDocument& doc, RtSubref& object, int index);
/// Where the object stands in the text that holds it.
[[nodiscard]] RtOffset findEmbedOffset(RtDocument& doc, const RtSubref& object);
/// Every object of that type below `object` (null: in the whole document), depth first. A match is not searched
/// further.
[[nodiscard]] std::vector<RtSubref*> collectEmbeds(RtDocument& doc, TemplateCode type, RtSubref* object = nullptr);

/// Empty when there is no such item.
[[nodiscard]] std::u16string getEmbedItemText(RtDocument& doc, RtSubref& object, int item);
/// Replaces the item's text, making the item if need be; what the object shows stays the same item. False for a
/// negative item.
bool setEmbedItemText(RtDocument& doc, RtSubref& object, int item, std::u16string_view text, std::int32_t styleID = 0);
/// Shows the item; false when the object has no such item.
bool selectEmbedItem(RtDocument& doc, RtSubref& object, int item);
[[nodiscard]] int getEmbedItemIndex(const RtSubref& object);

/// Has the object, and all that encloses it, measured again when its lines are next needed.
void relayoutEmbed(RtDocument& doc, RtSubref& object);
/// The same for everything inside it too; for null, for every object of the document.
void relayoutEmbedsRecursive(RtDocument& doc, RtSubref* object = nullptr);
/// From the object at the caret or else the one being edited, if any.
void relayoutCurrentLevel(RtDocument& doc);

/// Makes a child of the text being edited the editing level, and returns from it. Both ignore null.
void enterEmbed(RtDocument& doc, RtSubref* object);
void leaveEmbed(RtDocument& doc, const RtSubref* object);

/// Where the user was editing.
struct EmbedSelection {
    std::vector<std::int32_t> levels; ///< The record IDs of the entered objects, outermost first.
    RtRange range;
    /// The end of a selected range that stays put while the range is extended from the keyboard.
    RtOffset anchor = 0;
    RtRecordIndex insertStyle = 0;
};

/// Also returns to the main text.
[[nodiscard]] EmbedSelection saveEmbedSelection(RtDocument& doc);
/// When objects have gone meanwhile, the caret goes to the innermost one that is left. A range gets its anchor back.
void restoreEmbedSelection(RtDocument& doc, const EmbedSelection& saved);

/// Works in the main text, and gives the user their place back on every way out.
class EmbedSelectionScope {
public:
    explicit EmbedSelectionScope(RtDocument& doc) : doc_(doc), saved_(saveEmbedSelection(doc)) {}
    ~EmbedSelectionScope() { restoreEmbedSelection(doc_, saved_); }
    EmbedSelectionScope(const EmbedSelectionScope&) = delete;
    EmbedSelectionScope& operator=(const EmbedSelectionScope&) = delete;

    /// What is given back; whoever changes the text that holds it keeps it in step.
    EmbedSelection& place() { return saved_; }

private:
    RtDocument& doc_;
    EmbedSelection saved_;
};

enum class EmbedJustification : std::int16_t { Left = 0, Center = 1, Right = 2 };

/// Of the lines of the object being edited. False, or nothing, in the main text.
bool setEmbedJustification(RtDocument& doc, EmbedJustification justification);
[[nodiscard]] std::optional<EmbedJustification> getEmbedJustification(const RtDocument& doc);

} // namespace quillet
