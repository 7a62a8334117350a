/*
 * Gives translation tests an emptied question text, open for editing as `doc`, and short calls
 * that type, insert equations and translate. Calls in a row build a text from left to right,
 * because `equation` puts the caret behind what it inserted. The data members are initialised in
 * the order of their declaration and each builds on earlier ones, from bank to node to text to
 * `doc`, so they can't be reordered freely.
 */
#pragma once

#include "embed/EmbedTree.h"
#include "embed/equations/Templates.h"
#include "model/text/MFormattedText.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "translate/ExportContext.h"
#include "translate/Translate.h"
#include "translate/templates/Markers.h"

namespace quillet::test {

/// Whether a teacher can insert it, and it is more than text.
inline bool isEquation(TemplateCode code) {
    using enum TemplateCode;
    // The range relies on the order of the TemplateCode values; a part outside it has to be named,
    // as Radicand and Quotient are.
    const bool isPart = isBetween(code, SyntheticRows, Dividend) || code == Radicand || code == Quotient;
    return !isPart && !isFieldEmbed(code) && !isResourceCode(code) && code != Slot && code != Container &&
           code != SmallFraction;
}

/// An empty question text in a testbank, during an export whose pictures go to the folder "Images".
class TranslateFixture : public ModelFixture {
protected:
    TranslateFixture() { os::createFolders(folder / "Images"); }

    void type(std::u16string_view characters) { rtInsertText(*doc, characters); }

    /// Inserts the template at the caret, and fills its slots in order with `parts`; further ones count 1, 2, 3 ...
    RtSubref& equation(TemplateCode code, std::vector<MString> parts = {}) {
        // Inserting can move the caret into the new template, so the level and the offset behind
        // the equation are noted first.
        RtSubref* level = doc->currentSubref;
        const RtOffset behind = rtGetSelection(*doc).begin + 1;
        insertEquationTemplate(*doc, code);
        // If the level is still too short, the call above inserted no matrix, and one is inserted
        // here with default settings.
        if (isMatrixCode(code) && rtTextOf(*doc, level).textSize < behind) insertMatrix(*doc, code, {});
        rtSelectInSubref(*doc, level, behind, behind);
        RtSubref& object = *rtGetSubrefAtOffset(*doc, behind - 1);
        std::size_t next = 0;
        fillSlots(object, parts, next);
        rtSelectInSubref(*doc, level, behind, behind);
        return object;
    }

    MString as(TextFormat format) { return translateToString(*doc, format); }

    void clear() {
        rtLeaveAllSubrefs(*doc);
        text->clear();
    }

    TestBank bank{pathOf("Bank.BOK")};
    MRefPtr<MNode> node = bank.add({.type = QuestionType::Essay, .text = "?"});
    MRefPtr<MFormattedText> text = emptied(node->getQuestion()->getText());
    FormattedTextAccess doc{text};
    ExportScope scope{MString::fromUtf8(folder.path()), pathOf("Images")};

private:
    static MRefPtr<MFormattedText> emptied(MRefPtr<MFormattedText> text) {
        text->clear();
        return text;
    }

    // Goes depth first and writes only into subrefs without children. `next` is shared by all
    // branches, so the numbering runs on through nested slots: with two parts given, the third
    // slot gets "3".
    void fillSlots(RtSubref& object, const std::vector<MString>& parts, std::size_t& next) {
        const std::vector<RtSubref*> children = copyChildEmbeds(*doc, &object);
        for (RtSubref* child : children) fillSlots(*child, parts, next);
        if (!children.empty()) return;
        ++next;
        setEmbedItemText(*doc, object, 0, next <= parts.size() ? parts[next - 1] : MString(next));
    }
};

} // namespace quillet::test
