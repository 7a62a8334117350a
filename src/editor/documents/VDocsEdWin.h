#pragma once

#include "model/text/MFont.h"
#include "shell/VAppWindow.h"

namespace quillet {

class LinkText;
class MFormattedText;
enum class TextFormat : std::int16_t;

/// How a document file is written and read, by its extension in any case: txt, rtf and htm are those formats, anything
/// else, "html" too, is the text engine's own stream, as in ".WTK".
[[nodiscard]] TextFormat documentFormatForPath(const std::string& path);

/// A free-standing rich-text document, not part of any testbank or test, with a name and links: ranges of its text
/// that carry a text of their own, edited in link editors. The document lives in the window and in its file only.
class VDocsEdWin final : public VAppWindow {
public:
    explicit VDocsEdWin(MFont style = {});
    ~VDocsEdWin() override;

    /// Empty for a document that has no file yet.
    [[nodiscard]] const std::string& getPath() const { return path_; }
    [[nodiscard]] MRefPtr<MFormattedText> getText() const;

    /// After asking about unsaved changes. False when the user kept the old one.
    bool newDocument();
    /// Asks for a file, or takes `path`; the old document stays when the file cannot be read.
    bool openDocument(std::string path = {});
    /// To the document's own file; without one, as `saveDocumentAs`.
    bool saveDocument();
    /// Asks for a file, or takes `path`; file, path and title change only when the document was written.
    bool saveDocumentAs(std::string path = {});

    /// Over the selection, and opens its editor.
    void newLink();
    /// Opens the editor of the link under the selection.
    void editLink();
    void redefineLink();
    void clearLink();
    /// The link buttons and name follow the selection.
    void refreshLinkFields();
    /// A link editor saved or deleted its link.
    void linkChanged() { markModified(); }

    bool save() override { return saveDocument(); }
    bool confirmClose() override;
    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    void enableTextEditCommands() override;
    kit::Widget* getEditPanel() override { return &widget("CSPanlDoc"); }
    CRichTextWidget* getActiveRichText() override;

private:
    void onRealized() override;
    void onClosed() override;
    /// Closes the link editors of this document, with their save question; false when one stays.
    bool closeLinkEditors();
    void writeTo(const std::string& path);
    void showTitle();

    std::string path_;
    MFont style_;
};

/// One link of a document: its name, colour and text. Saving writes it into the document, which is then modified.
class VLinkEdWin final : public VAppWindow {
public:
    VLinkEdWin(VDocsEdWin& document, MRefPtr<LinkText> link, const MFont& style);
    ~VLinkEdWin() override;

    [[nodiscard]] VDocsEdWin* getDocumentEditor() const { return document_; }
    [[nodiscard]] MRefPtr<LinkText> getLink() const;

    bool saveLink();
    void deleteLink();

    bool save() override { return saveLink(); }
    kit::Widget* getEditPanel() override { return &widget("CSPanlLink"); }
    CRichTextWidget* getActiveRichText() override;

private:
    void onRealized() override;
    void onClosed() override;
    void colorChosen();

    VDocsEdWin* document_;
    MRefPtr<LinkText> link_;
};

/// Tools > Document Editor; each opens another editor.
void registerDocumentEditorCommand();

} // namespace quillet
