#pragma once

#include "embed/EmbedTree.h"
#include "model/prefs/Preferences.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/ImagePort.h"
#include "richtext/document/Blocks.h"
#include "richtext/selection/Caret.h"
#include "shell/VEditWin.h"
#include "support/ModelFixture.h"
#include "support/TestResources.h"
#include "support/WindowDriver.h"

namespace quillet::test {

/// The text with each object's own in angle brackets after its code, and paragraph ends as "|".
inline std::string textStructure(RtDocument& doc, RtSubref* object = nullptr) {
    const RtTextScope scope{doc, object};
    const MString units = object ? MString{getEmbedItemText(doc, *object, 0)} : MString{rtGetText(doc)};
    const std::vector<RtSubref*> children = copyChildEmbeds(doc);
    std::string result;
    std::size_t next = 0;
    for (const char unit : units.toUtf8())
        if (unit == '\7') {
            RtSubref* child = children.at(next++);
            const int code = static_cast<int>(getEmbedType(child));
            result += (code == -1 ? "" : std::to_string(-code)) + '<' + textStructure(doc, child) + '>';
        } else {
            result += unit == '\r' ? '|' : unit;
        }
    return result;
}

/// An editor with toolbars, a ruler, and the areas "First" and "Second" in the scrolling panel "Panel".
class SampleEditor : public VEditWin {
public:
    explicit SampleEditor(MRefPtr<MFormattedText> text) : VEditWin(resource()), stored(std::move(text)) {
        loadAreaText(first, stored, {kDefaultFontName, 12});
        loadAreaText(second, nullptr, {kDefaultFontName, 12});
    }

    MRefPtr<MObservable> getEditedObject() const override { return stored; }
    bool save() override {
        if (canSave) storeAreaText(first, stored.get());
        return canSave;
    }

    const MRefPtr<MFormattedText> stored;
    CRichText& first = richText("First");
    CRichText& second = richText("Second");
    bool canSave = true;

private:
    static std::string_view resource() {
        addResource("SampleEditor.window.json", R"({"window": "document", "size": [600, 330], "column": [
            {"include": "EditToolbars"}, {"include": "EditRuler"},
            {"scroll": "Panel", "grow": 1, "margin": 8,
             "column": [{"richText": "First"}, {"richText": "Second"}, {"field": "Other"}, "~"]}]})");
        return "SampleEditor";
    }
};

/// A `SampleEditor` on an empty text, with the caret in its first area.
class EditorFixture : public ModelFixture {
protected:
    EditorFixture() {
        setPreference(Pref::ShowEquationToolbar, 1);
        reopen();
    }

    /// Closes the editor without saving, and opens one on `stored`.
    void reopen() {
        for (SampleEditor* each : openWindows<SampleEditor>()) each->close();
        editor = &openWindow<SampleEditor>(stored);
        ui.settle();
        ui.click("First");
    }
    MFormattedText& text() const { return *editor->first.getText(); }
    RtDocument& doc() const { return *editor->first.document(); }
    /// The first area without its caret.
    gfx::Image pixels() const {
        rtEraseCaret(doc());
        return dynamic_cast<gfx::ImagePort&>(editor->first.canvas().port()).image();
    }

    /// Picks the cell with that tooltip from a palette.
    void expectChoice(std::string palette, std::u16string tip) {
        ui.expectDialog(std::move(palette), [this, tip = std::move(tip)] {
            const auto& grid = ui.get<kit::Palette>("Palette");
            for (int cell = 0; cell < grid.cellCount(); ++cell)
                if (grid.item(cell).tip.units() == tip) return ui.clickPaletteCell("Palette", cell);
        });
    }
    void choose(Tool button, std::string palette, std::u16string tip) {
        expectChoice(std::move(palette), std::move(tip));
        ui.clickTool(kEquationToolbar, button);
    }

    std::string structure(RtSubref* object = nullptr) const { return textStructure(doc(), object); }

    MRefPtr<MFormattedText> stored = dbNew<MFormattedText>();
    WindowDriver ui;
    SampleEditor* editor = nullptr;
};

} // namespace quillet::test
