#pragma once

#include "model/text/MFont.h"
#include "model/text/MRichText.h"
#include "model/text/ParagraphFormat.h"
#include "util/MString.h"
#include "util/MemoryBlock.h"

namespace quillet {

class NameList;
class RtLong;
enum class RtMsg : std::uint16_t;
enum class RtUndoVerb : std::int16_t;
enum class TextFormat : std::int16_t;
enum class EmbedDisplayMode : std::int16_t;
enum class TemplateCode : std::int16_t;

/// The units [start, end) of a text.
struct TextRange {
    std::int32_t start = 0;
    std::int32_t end = 0;

    bool isEmpty() const { return start == end; }
    bool operator==(const TextRange&) const = default;
};

/// Every rich text of the program: questions, answers, instructions, headers. Make one with `dbNew`, or in a file with
/// `MDocument::newFormattedText`.
///
/// Any operation loads the text. On one that cannot be loaded it does nothing and answers 0, false, null or an empty
/// string. Every operation that changes the text marks it changed; `redraw` only matters to a text in a window.
class MFormattedText : public MRichText {
public:
    static constexpr ClassID kClassID = ModelClass::FormattedText;
    /// As an offset: in place of the selection.
    static constexpr std::int32_t kAtSelection = -1;

    MFormattedText() = default;
    explicit MFormattedText(const MString& plainText);

    // The engine document. Prefer `FormattedTextAccess`: each of the first two must be paired with the third.

    RtDocument* getDocument();
    RtDocument* getDocumentForEdit();
    void releaseDocument();
    /// After a change made on the engine document directly.
    void markChanged();

    // Plain text

    /// An equation or a graphic counts as one unit. With `keepState`, the length of the part of an equation that
    /// holds the caret, if one does.
    std::int32_t getTextLength(bool keepState = false);
    MString getPlainText();
    /// Where the selection lies in `getPlainText`, in which an equation or a table takes as many units as it shows.
    /// A selection inside an equation stands for its characters where the equation shows them once, and otherwise
    /// for the whole equation.
    TextRange getPlainSelection();
    void setPlainText(const MString& text);
    void insertPlainText(const MString& text, std::int32_t offset = kAtSelection);
    void appendPlainText(const MString& text);

    // Whole texts

    /// Also gives up its uses of graphics and plots.
    void clear();
    /// Becomes a copy of `source`, and brings its graphics and plots into this text's file. Null changes nothing.
    void copyFrom(const MRefPtr<MFormattedText>& source);
    /// Appends `source`, whose resources lie in `from`, and counts their uses in `to`. Either may be null.
    void copyFromDocument(MFormattedText& source, MDocument* from, MDocument* to);
    /// Becomes a copy of that part of `source`. Like the next three, it counts no uses.
    void copyRangeFrom(const MRefPtr<MFormattedText>& source, std::int32_t start, std::int32_t end);
    /// At the end or in place of the selection; false when the engine failed.
    bool insertDocument(RtDocument& source, bool atSelection = false, bool undoable = false);
    /// At the end.
    bool insertDocumentOf(const MRefPtr<MFormattedText>& source);
    /// In place of the selection.
    bool pasteContentsOf(const MRefPtr<MFormattedText>& source, bool undoable = false);

    /// Compares the plain-text forms. Null equals an empty text.
    bool contentEquals(const MRefPtr<MFormattedText>& other);
    /// Below, at or above 0, like `strcmp`.
    int comparePlainTextNoCase(MFormattedText& other);

    /// Null when the translator fails. Without `mode` the embedded objects stay as they show.
    virtual MRefPtr<MemoryBlock> exportContent(TextFormat format, std::optional<EmbedDisplayMode> mode = {});
    /// Replaces the text; when it answers false, the old text is still there.
    virtual bool importContent(ByteSpan data, TextFormat format);
    /// The same, answering the code of the failure, such as `RtError::NestedTooDeeply`; 0 when it worked.
    std::int32_t importContentTellingWhy(ByteSpan data, TextFormat format);
    /// The same two with strings, for formats such as the markup.
    MString exportText(TextFormat format, std::optional<EmbedDisplayMode> mode = {});
    bool importText(const MString& text, TextFormat format);

    /// Packed as `getPackingMode` says, which is to be asked afterwards. Valid until the text changes.
    ByteSpan getStoredBytes();
    /// No bytes change nothing.
    void setStoredBytes(ByteSpan bytes, PackMode mode);

    /// A string that is saved and copied with the text, such as an answer's evaluation definition.
    void setAttachedData(const MString& data);
    MString getAttachedData();

    // The graphics and plots that the text names

    void collectResourceNames(NameList& names);
    void releaseResourceUses();
    void renameResourceReferences(const MString& oldName, const MString& newName);
    /// Whether a graphic or plot is named in an embedded object's list of references.
    bool hasListedReferences();
    /// Gives `to` the resources that it lacks and counts one use of each there. Where a name is taken, the first
    /// renames the copy and the text's reference to it. Nothing happens unless both files are given.
    void copyResourcesInto(MDocument* from, MDocument* to);
    void copyResourcesOut(MDocument* from, MDocument* to);

    // Measuring, in points

    virtual void setLayoutWidth(std::int32_t width);
    /// A text that does not wrap ignores the widths below.
    void setNoWrap(bool noWrap);
    /// The width that the text takes when no line is broken.
    std::int32_t getNaturalWidth();
    /// The width of the widest word, the narrowest a line can be without cutting one. A word ends at a blank, a line
    /// end or after a hyphen, where lines can break.
    std::int32_t getWidestWordWidth();
    std::int32_t heightForWidth(std::int32_t width);
    std::int32_t getDocumentHeight(std::int32_t width);
    /// The top of the line at `position`, where a page can be broken; 0 within the first inch.
    std::int32_t pageBreakTop(std::int32_t width, std::int32_t position);

    // Selection, clipboard and undo

    TextRange getSelection();
    void setSelection(std::int32_t start, std::int32_t end, bool redraw = false);
    void selectAll(bool redraw = false);
    bool hasSelection();
    bool isSelectionInTable();
    /// Deletes what is selected.
    void clearSelection();

    void cut();
    void copy();
    void paste();
    bool canPaste();

    void prepareUndo(RtUndoVerb verb, const RtDocument* pasted = nullptr);
    void clearUndo();
    void undo();
    void redo();
    bool canUndo();
    bool canRedo();

    // The format of the selection. A getter answers for its first character.

    void setFontName(const MString& name, bool redraw = false);
    MString getFontName();
    bool hasUniformFont();
    void setFontSize(int points, bool redraw = false);
    int getFontSize();
    /// Switches the `TextStyle` bits on or, unless `force`, off when the whole selection has them. 0 makes it plain.
    void setTextStyle(std::uint32_t bits, bool redraw = false, bool force = false);
    /// With `onlyUniform`, the bits that all of the selection has.
    std::uint32_t getTextStyle(bool onlyUniform = false);
    /// Makes the selection plain; a text that is not loaded is left alone.
    void resetTextStyle();
    /// White and custom colours read back as exactly `ColorCode::Rgb`.
    void setTextColor(ColorCode color, bool redraw = false);
    ColorCode getTextColor();
    void setTextBackColor(ColorCode color, bool redraw = false);
    void setDocumentBackColor(ColorCode color, bool redraw = false, bool markAsChanged = false);
    ColorCode getDocumentBackColor();

    ParagraphFormat getParagraphFormat();
    void setParagraphFormat(const ParagraphFormat& format, bool redraw = false);
    /// With the caret in a table, these two concern its column.
    void setJustification(Justification justification);
    Justification getJustification();
    /// Not in a table, and not at position 0.
    void setTabStop(const TabStop& tab);
    /// In a table, the positions are the columns' right edges.
    std::vector<TabStop> getTabStops();

    /// Imposes the font on the whole text, or on what will be typed into an empty one. A size or colour of 0 and
    /// `TextStyle::Unchanged` are not applied. A text that was unloaded is unloaded again.
    void applyTextStyle(const MFont& font);
    void applyTextAndParagraphStyle(const MFont& font, const ParagraphFormat& format);
    /// Switches each `TextStyle` bit of `faces` on all over the whole text where `on` has it, and off where it has
    /// not; the text's other bits, such as its powers and indices, stay.
    void applyFaces(std::uint32_t faces, std::uint32_t on);
    bool differsFromStyle(const MFont& font, const ParagraphFormat& format);

    // Inserting at the selection. Equations nest at most ten deep; beyond that the answer is false.

    /// Prepares no undo.
    void insertCharacter(char16_t unit, bool redraw = false);
    /// By the name of a symbol, such as "~alpha_l"; an unknown one gives a question mark.
    bool insertCharacterFromString(const MString& symbolName, bool redraw = false);
    bool insertEquationTemplate(TemplateCode code, std::int32_t option = 0, bool redraw = false);
    bool insertMatrixTemplate(TemplateCode code, int rows, int columns, bool rowLabels = false,
                              bool columnLabels = false);
    /// Frames the selected equations, or inserts a frame at the caret. `merge` keeps the half of the present value
    /// that `frame` leaves 0.
    bool setEquationFrame(std::uint16_t frame, bool merge = false);

    /// Tells the owner that the text has changed, and brings the layout up to date.
    void refreshLayout();
    /// Answers 0 for a text that cannot be loaded. Marks nothing changed.
    std::intptr_t sendControlMessage(RtMsg message, std::int32_t word = 0);
    std::intptr_t sendControlMessage(RtMsg message, std::int32_t word, const RtLong& argument);

    /// The text that is being cut, copied, pasted or imported into, whose file holds the graphics involved; else null.
    static MRefPtr<MFormattedText> getCurrentClipboardText();

    /// Also notes that the document differs from the stored bytes.
    void markDirty() override;
    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

protected:
    explicit MFormattedText(RtDocument& borrowed) : MRichText(borrowed) {}

    void listFields(RecordFields& record) override;
    MRefPtr<MStyleRunStructure> getStyleRunStructure() const override;
    void documentSaved() override { encoding_ = kCurrentEncoding; }

private:
    static constexpr std::int16_t kCurrentEncoding = 1;

    void clearContent();
    void appendCopyOf(MFormattedText& source);
    void applyWidth(RtDocument& doc, std::int32_t width);

    CDbIDRef styleRuns_{this};
    std::int16_t encoding_ = kCurrentEncoding;
};

/// Keeps a text's engine document loaded while a caller works on it. Whoever changes the document through it calls
/// the text's `markChanged`.
///
///     if (const FormattedTextAccess doc{text}) rtGetDocHeight(*doc);
class FormattedTextAccess {
public:
    FormattedTextAccess() = default;
    /// Holds no document when `text` is null or cannot be loaded.
    explicit FormattedTextAccess(MRefPtr<MFormattedText> text)
        : text_(std::move(text)), document_(text_ ? text_->getDocument() : nullptr) {}
    explicit FormattedTextAccess(MFormattedText& text) : FormattedTextAccess(&text) {}
    FormattedTextAccess(const FormattedTextAccess& other) : FormattedTextAccess(other.text_) {}
    FormattedTextAccess& operator=(FormattedTextAccess other) noexcept {
        std::swap(text_, other.text_);
        std::swap(document_, other.document_);
        return *this;
    }
    ~FormattedTextAccess() {
        if (document_) text_->releaseDocument();
    }

    const MRefPtr<MFormattedText>& text() const { return text_; }
    RtDocument* get() const { return document_; }
    RtDocument& operator*() const { return *document_; }
    RtDocument* operator->() const { return document_; }
    explicit operator bool() const { return document_ != nullptr; }

private:
    MRefPtr<MFormattedText> text_;
    RtDocument* document_ = nullptr;
};

} // namespace quillet
