/*
 * Runs the document editor window and the link editor windows that belong to it. A document is
 * read in full, loaded into the text area and later exported to the path it came from, in the
 * format that the file's extension selects. An empty path means that the document has no file yet.
 * A link editor works on a link of the document and reports back to the document's window, to
 * which it holds a plain pointer. Its editors therefore have to be closed before the document's
 * text is replaced or its window goes away.
 */
#include "editor/documents/VDocsEdWin.h"

#include "model/text/Links.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Choosers.h"
#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Unicode.h"
#include "richtext/filters/HtmlExportFilter.h"
#include "richtext/stream/TextBytes.h"
#include "shell/CommandTable.h"
#include "translate/ExportContext.h"
#include "util/Errors.h"
#include "util/MemoryBlock.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace quillet {
namespace {

constexpr std::string_view kDocument = "CRichTextDoc";
constexpr std::string_view kLinkArea = "CRichTextLink";

/// The colours that the link editor offers, 0xRRGGBB00; the first also stands for any other.
constexpr std::uint32_t kLinkColors[] = {0xFFFE2C00, 0xE0E0E000, 0xC4C1EE00, 0xFECECE00};

const std::vector<kit::FileFilter> kSaveFilters{{"Document file (*.WTK)", "*.WTK"},
                                                {"RTF file (*.RTF)", "*.RTF"},
                                                {"HTML file (*.HTM)", "*.HTM"},
                                                {"TEXT file (*.TXT)", "*.TXT"}};

std::string lowered(std::string text) {
    // The parameter is unsigned because std::tolower is undefined for negative values, which bytes
    // from 0x80 up would be as signed char.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// Text files of this system are UTF-8 as a rule, while the engine reads unmarked text one byte a character. Text
/// that is well-formed UTF-8 is handed on as the engine's marked UTF-16; anything else stays the 8-bit text it was.
Bytes asEngineText(Bytes bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    std::string_view text = asText(bytes);
    // Plain ASCII reads the same either way and needs no conversion. The three bytes of a UTF-8
    // mark count as wide too, so a file whose only wide bytes are its mark is not passed over
    // here.
    const bool wide = std::ranges::any_of(text, [](unsigned char c) { return c >= 0x80; });
    // The bytes C3 A9 are valid UTF-8 and become one character, while a lone E9 is not valid and
    // leaves the whole text unchanged.
    if (rtIsMarked(bytes) || !wide || !isValidUtf8(text)) return bytes;
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    const RtBytes marked = rtMarkedBytes(fromUtf8(text));
    return Bytes(marked.begin(), marked.end());
}

std::vector<VLinkEdWin*> linkEditorsOf(const VDocsEdWin& document) {
    std::vector<VLinkEdWin*> editors = openWindows<VLinkEdWin>();
    // The result is a list of its own, so callers may close editors while they walk through it.
    std::erase_if(editors, [&](VLinkEdWin* editor) { return editor->getDocumentEditor() != &document; });
    return editors;
}

/// "Notes_pictures" beside "Notes.htm": named after the page, and a part of an address as it stands.
MString picturesFolderOf(const MString& page) {
    MString folder = stripExtension(page) + "_pictures";
    const int name = getFolderPath(page).length();
    // Starts after the folder part, since the folders above exist under their own names and must
    // not be altered. "my docs/a b#1.htm" gives "my docs/a_b_1_pictures".
    for (int i = name; i < folder.length(); ++i)
        if (folder[i] == u' ' || folder[i] == u'#' || folder[i] == u'%' || folder[i] == u'?') folder.setCharAt(i, u'_');
    return folder;
}

/// While a web page is written, its pictures go into their folder beside it, and the page refers to them there. A
/// folder made for the page is kept only when it receives a picture.
class PagePicturesScope {
public:
    explicit PagePicturesScope(const MString& page)
        : folder_(toSystemPath(picturesFolderOf(page))),
          made_(!os::exists(folder_)), scope_{getFolderPath(page), picturesFolderOf(page)} {
        scope_->options.relativeReferences = true;
        // A folder that cannot be made leaves the pictures unwritten, which the page says in their place.
        if (made_) made_ = succeeds([&] { os::createFolders(folder_); });
    }
    ~PagePicturesScope() {
        bool empty = false;
        // A folder that was there before is left alone even if empty. When the listing fails, the
        // folder counts as not empty and stays.
        if (made_ && succeeds([&] { empty = os::listFolder(folder_).empty(); }) && empty) os::removeTree(folder_);
    }
    PagePicturesScope(const PagePicturesScope&) = delete;
    PagePicturesScope& operator=(const PagePicturesScope&) = delete;

private:
    std::string folder_;
    // Must stay below folder_, because members are initialised in the order of their declaration
    // and this one looks the folder up.
    bool made_;
    ExportScope scope_;
};

} // namespace

TextFormat documentFormatForPath(const std::string& path) {
    // Only the file name is searched for a dot, so "/a.rtf/notes" has no extension and is read as
    // the native format. The last dot counts and case does not: "Notes.old.TXT" is text.
    const std::string name = getFileName(MString::fromUtf8(path)).toUtf8();
    const auto dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string{} : lowered(name.substr(dot + 1));
    if (extension == "txt") return TextFormat::Text;
    if (extension == "rtf") return TextFormat::Rtf;
    // Only "htm": files named ".html" have always been the engine's own stream.
    if (extension == "htm") return TextFormat::Html;
    return TextFormat::Native;
}

// The document editor

VDocsEdWin::VDocsEdWin(MFont style) : VAppWindow("VDocsEdWin", "VDocsEd"), style_(std::move(style)) {
    button("CPButNewLink").onClick([this] { newLink(); });
    button("CPButEditLink").onClick([this] { editLink(); });
    button("CPButRedefineLink").onClick([this] { redefineLink(); });
    button("CPButClearLink").onClick([this] { clearLink(); });
    field("CSTEdDocName").onChange([this] { markModified(); });
    loadAreaText(richText(kDocument), nullptr, style_);
    field("CSTEdDocName").setText("Document 1");
    showTitle();
    // Comes after the fields are filled, because the name field's change handler marks the window
    // as modified.
    markSaved();
    refreshLinkFields();
}

VDocsEdWin::~VDocsEdWin() = default;

MRefPtr<MFormattedText> VDocsEdWin::getText() const {
    return richText(kDocument).getText();
}

void VDocsEdWin::showTitle() {
    // Reads path_, so it has to be called again whenever the path changes.
    window().setTitle(MString::concat("Document Editor: ",
                                      path_.empty() ? MString{"Untitled"} : getFileName(MString::fromUtf8(path_))));
}

bool VDocsEdWin::closeLinkEditors() {
    for (VLinkEdWin* editor : linkEditorsOf(*this))
        if (!editor->requestClose()) return false;
    return true;
}

bool VDocsEdWin::newDocument() {
    // A cancelled question, a failed save or a link editor that will not close each leaves the
    // current document in place, since nothing is replaced until all three are settled.
    if (isModified()) {
        const kit::Answer answer = kit::askYesNoCancel("Do you want to save changes before you start a new document?");
        if (answer == kit::Answer::Cancel || (answer == kit::Answer::Yes && !saveDocument())) return false;
    }
    if (!closeLinkEditors()) return false;
    loadAreaText(richText(kDocument), nullptr, style_);
    // Without a path the title falls back to "Untitled" and the next save asks for a file.
    path_.clear();
    field("CSTEdDocName").setText("Document 1");
    field("CSTEdLinkName").setText(u"");
    showTitle();
    markSaved();
    refreshLinkFields();
    return true;
}

bool VDocsEdWin::openDocument(std::string path) {
    if (isModified()) {
        const kit::Answer answer = kit::askYesNoCancel("Do you want to save changes before you open a new document?");
        if (answer == kit::Answer::Cancel || (answer == kit::Answer::Yes && !saveDocument())) return false;
    }
    if (path.empty()) {
        // The chooser is for a call without a path. It starts at the current file or, if there is
        // none, in the documents folder.
        const auto chosen = kit::chooseFileToOpen({.prompt = "Select a document to open",
                                                   .start = path_.empty() ? getDocumentsFolderPath().toUtf8() : path_,
                                                   .name = "Untitled.WTK",
                                                   .filters = {{"Document file (*.WTK)", "*.WTK"}}});
        if (!chosen) return false;
        path = *chosen;
    }

    // Read in full before anything of the open document is given up; only reading is asked of the file.
    const auto read = dbNew<MFormattedText>();
    Bytes bytes;
    const TextFormat format = documentFormatForPath(path);
    // The import runs only if the read succeeded, and just plain text takes the detour through
    // asEngineText; the other formats are handed on byte for byte.
    if (!succeeds([&] { bytes = os::readFile(path); }) ||
        !read->importContent(format == TextFormat::Text ? asEngineText(std::move(bytes)) : bytes, format)) {
        kit::inform("Sorry, there was a problem reading the file.");
        return false;
    }
    if (!closeLinkEditors()) return false;

    loadAreaText(richText(kDocument), read, style_);
    path_ = path;
    // The name comes from the document itself and not from its file, so the two may differ.
    field("CSTEdDocName").setText(getDocumentName(*getText()));
    showTitle();
    markSaved();
    refreshLinkFields();
    richText(kDocument).requestFocus();
    return true;
}

// Reports failure by throwing, so the callers wrap it in succeeds. The path and the modified state
// are left to them.
void VDocsEdWin::writeTo(const std::string& path) {
    const auto text = getText();
    const MString name{field("CSTEdDocName").text()};
    // Put into the text before the export so that the name is saved with it.
    setDocumentName(*text, name);
    const TextFormat format = documentFormatForPath(path);
    // A web page is titled with the document's name.
    if (format == TextFormat::Html)
        if (const FormattedTextAccess doc{text}) rtSetDocumentTitle(*doc, name.str());
    // Declared outside the condition so that it lives through the export, during which the
    // pictures are written. It ends with the function, also when an exception leaves it, and then
    // removes a picture folder that it made and that stayed empty.
    std::optional<PagePicturesScope> pictures;
    if (format == TextFormat::Html) pictures.emplace(MString::fromUtf8(path));
    const auto content = text->exportContent(format);
    // Thrown before the file is touched, so a failed export leaves the old file as it was.
    if (!content) throw Failure{os::InputOutput, "The document could not be written in that format."};
    // Written beside the old file, which is replaced only once the new one is whole.
    os::writeFile(path, content->bytes());
}

// True means that the document is now in its file. The callers that are about to discard the text
// depend on this and stop on false, which also covers a missing name and a cancelled file chooser.
bool VDocsEdWin::saveDocument() {
    if (field("CSTEdDocName").text().empty()) {
        kit::inform("Document cannot be saved without a document name.");
        return false;
    }
    // A document without a file is saved by asking for one.
    if (path_.empty()) return saveDocumentAs();
    if (!succeeds([&] { writeTo(path_); })) {
        report_error_alert("Sorry, there was a problem saving the file.");
        return false;
    }
    markSaved();
    return true;
}

bool VDocsEdWin::saveDocumentAs(std::string path) {
    if (field("CSTEdDocName").text().empty()) {
        kit::inform("Document cannot be saved without a document name.");
        return false;
    }
    if (path.empty()) {
        // The extension of the chosen name decides the format in writeTo.
        const auto chosen = kit::chooseFileToSave(
            {.prompt = "Create a file for the new document.",
             .start = path_.empty() ? getDocumentsFolderPath().toUtf8() : path_,
             .name = path_.empty() ? std::string{"Untitled.WTK"} : getFileName(MString::fromUtf8(path_)).toUtf8(),
             .filters = kSaveFilters});
        if (!chosen) return false;
        path = *chosen;
    }
    if (!succeeds([&] { writeTo(path); })) {
        report_error_alert("Sorry, there was a problem creating the file.");
        return false;
    }
    // The new path is adopted only after the write has succeeded. After a failure the document
    // keeps its old path and still counts as modified.
    path_ = path;
    showTitle();
    markSaved();
    return true;
}

// Links

void VDocsEdWin::newLink() {
    restoreFocus();
    const auto text = getText();
    const TextRange selection = text->getSelection();
    // A link needs text to sit on, so a bare caret is turned away.
    if (selection.start == selection.end) return kit::inform("You must have a selection to define a link.");
    const auto link = dbNew<LinkText>();
    // If the link cannot be inserted, the new object is dropped and the document stays unmodified.
    if (!insertLink(*text, *link)) return;
    markModified();
    refreshLinkFields();
    openWindow<VLinkEdWin>(*this, link, style_);
}

void VDocsEdWin::editLink() {
    restoreFocus();
    const auto link = getLinkAtSelection(*getText());
    if (!link) return;
    // Marked already on opening, because the link editor sets the link's colour as soon as it is
    // built.
    markModified();
    for (VLinkEdWin* editor : linkEditorsOf(*this))
        if (editor->getLink()->getID() == link->getID()) return editor->show();
    openWindow<VLinkEdWin>(*this, link, style_);
}

void VDocsEdWin::redefineLink() {
    restoreFocus();
    // The qualifier is needed to reach the free function; the bare name would find this member,
    // which takes no arguments.
    quillet::redefineLink(*getText());
    markModified();
    refreshLinkFields();
}

void VDocsEdWin::clearLink() {
    restoreFocus();
    const auto text = getText();
    const auto link = getLinkAtSelection(*text);
    if (!link) return;
    if (!kit::askYesNo(MString::concat("Are you sure you want to clear the \"", getLinkName(*link), "\" link?")))
        return;
    for (VLinkEdWin* editor : linkEditorsOf(*this))
        if (editor->getLink()->getID() == link->getID()) {
            // Marked as saved first, so that closing has no changes to ask about. The editors go
            // before the link is removed, so none is left open for a link that is no longer in the
            // text.
            editor->markSaved();
            editor->close();
        }
    removeLink(*text, *link);
    markModified();
    refreshLinkFields();
}

void VDocsEdWin::refreshLinkFields() {
    const auto text = getText();
    // The area may have no text yet, and a text without links needs no search at the selection.
    const auto link = text && countLinks(*text) > 0 ? getLinkAtSelection(*text) : nullptr;
    enableWidgets({"CPButEditLink", "CPButClearLink", "CPButRedefineLink"}, link != nullptr);
    // Without a link the field is emptied, so no name lingers after the caret has left a link.
    field("CSTEdLinkName").setText(link ? getLinkName(*link) : MString{});
}

// The window

void VDocsEdWin::onRealized() {
    VAppWindow::onRealized();
    richText(kDocument).requestFocus();
}

bool VDocsEdWin::confirmClose() {
    // The link editors go first because saving one changes the document, and the question about
    // modification must take that into account.
    if (!closeLinkEditors()) return false;
    if (!isModified()) return true;
    switch (kit::askYesNoCancel("Do you want to save changes before you close the editor?")) {
    // The window closes only if the save succeeds; otherwise it stays open with its changes.
    case kit::Answer::Yes: return saveDocument();
    case kit::Answer::No: return true;
    default: return false;
    }
}

void VDocsEdWin::onClosed() {
    // Their saves would reach no file.
    for (VLinkEdWin* editor : linkEditorsOf(*this)) {
        // With document_ cleared as each editor closes, none is left pointing at this window.
        editor->markSaved();
        editor->close();
    }
    unloadAreaText(richText(kDocument));
    VAppWindow::onClosed();
}

bool VDocsEdWin::doCommand(kit::Id command) {
    switch (command.as<Cmd>()) {
    // The result is ignored on purpose of the return value, which says that the command was
    // handled, even if the user cancelled.
    case Cmd::NewTest: newDocument(); return true;
    case Cmd::OpenTest: openDocument(); return true;
    case Cmd::SaveTestUnderNewName: saveDocumentAs(); return true;
    case Cmd::Print: kit::printWidget(widget(kDocument), getFileName(MString::fromUtf8(path_))); return true;
    case Cmd::NewLink: newLink(); return true;
    case Cmd::EditLink: editLink(); return true;
    default: return VAppWindow::doCommand(command);
    }
}

void VDocsEdWin::enableCommands() {
    VAppWindow::enableCommands();
    for (const Cmd command : {Cmd::NewTest, Cmd::OpenTest, Cmd::Save, Cmd::SaveTestUnderNewName, Cmd::Print, Cmd::Close,
                              Cmd::NewLink, Cmd::EditLink})
        enableMenuItem(command);
    // The command ids speak of tests, but in this window they act on the document, so the items
    // get neutral labels.
    setMenuItemText(Cmd::NewTest, "&New");
    setMenuItemText(Cmd::SaveTestUnderNewName, "Save &As…");
}

void VDocsEdWin::enableTextEditCommands() {
    VAppWindow::enableTextEditCommands();
    // The caret has moved, perhaps into a link or out of one.
    refreshLinkFields();
}

CRichTextWidget* VDocsEdWin::getActiveRichText() {
    return &richText(kDocument);
}

// The link editor

VLinkEdWin::VLinkEdWin(VDocsEdWin& document, MRefPtr<LinkText> link, const MFont& style)
    : VAppWindow("VLinkEdWin", "VLinkEd"), document_(&document), link_(std::move(link)) {
    // The name as it is typed, which the text holds only once the document is saved.
    const MString name{document.field("CSTEdDocName").text()};
    // The name is copied once, so later typing in the document's window does not show up here.
    field("CSTEdDocName").setText(name.isEmpty() ? MString{"Untitled"} : name);
    field("CSTEdLinkName").setText(getLinkName(*link_));
    field("CSTEdLinkName").onChange([this] { markModified(); });
    loadAreaText(richText(kLinkArea), link_, style);

    kit::ComboBox& types = comboBox("CCBoxTypeList");
    // Types 1 to 3 select items 0 to 2, and any other type shows the first. The box is disabled
    // and serves for display.
    types.select(link_->getType() >= 1 && link_->getType() <= 3 ? link_->getType() - 1 : 0);
    types.setEnabled(false);
    kit::ComboBox& colors = comboBox("CCBoxColorList");
    const auto known = std::ranges::find(kLinkColors, link_->getColor());
    colors.select(known == std::end(kLinkColors) ? 0 : static_cast<int>(known - std::begin(kLinkColors)));
    colors.after(kit::Msg::ItemSelected, [this] { colorChosen(); });
    // Called once by hand so that the link takes on the colour shown. A link whose colour is not
    // in the list thus gets the first one.
    colorChosen();

    button("CPButClose").onClick([this] {
        // Stays open if saveLink returns false.
        if (saveLink()) close();
    });
    button("CPButCancel").onClick([this] {
        // Leaves out saveLink, so a newly typed name does not reach the link, and marks the window
        // as saved so that closing has nothing to ask about.
        markSaved();
        close();
    });
    button("CPButDelete").onClick([this] { deleteLink(); });
    button("CPButClear").onClick([this] {
        // No and Cancel both keep the fields. The clearing itself touches the widgets; the link's
        // name changes when saveLink runs.
        if (kit::askYesNoCancel("Are you sure you want to clear all edit fields?") != kit::Answer::Yes) return;
        field("CSTEdLinkName").setText(u"");
        richText(kLinkArea).edit([](MFormattedText& text) { text.clear(); });
        richText(kLinkArea).requestFocus();
    });
    // Has to come last, since filling the name field may reach the handler that marks the window
    // as modified.
    markSaved();
}

VLinkEdWin::~VLinkEdWin() = default;

MRefPtr<LinkText> VLinkEdWin::getLink() const {
    return link_;
}

void VLinkEdWin::colorChosen() {
    const int item = comboBox("CCBoxColorList").selectedIndex();
    // Written to the link at once, without waiting for saveLink. The range check covers a box with
    // no selection and keeps the index inside the four colours.
    link_->setColor(item >= 0 && item < 4 ? kLinkColors[item] : 0);
}

bool VLinkEdWin::saveLink() {
    // The pointer is null once the window has closed, and then there is no document to save into.
    if (!document_) return false;
    // The text, and the name after it, go into the link before the style is applied and the
    // document's fields are refreshed, because the fields show the link's name.
    storeAreaText(richText(kLinkArea), link_.get());
    setLinkName(*link_, MString{field("CSTEdLinkName").text()});
    applyLinkStyle(*document_->getText(), *link_);
    document_->linkChanged();
    document_->refreshLinkFields();
    markSaved();
    return true;
}

void VLinkEdWin::deleteLink() {
    if (!document_ || !kit::askYesNo("Are you sure you want to delete this link?")) return;
    removeLink(*document_->getText(), *link_);
    document_->linkChanged();
    document_->refreshLinkFields();
    // The link is gone, so there is nothing left to save and the window can close without a
    // question.
    markSaved();
    close();
}

void VLinkEdWin::onRealized() {
    VAppWindow::onRealized();
    richText(kLinkArea).requestFocus();
}

void VLinkEdWin::onClosed() {
    unloadAreaText(richText(kLinkArea));
    // Cuts the tie to the document: a late saveLink or deleteLink does nothing, and linkEditorsOf
    // no longer counts this window.
    document_ = nullptr;
    VAppWindow::onClosed();
}

CRichTextWidget* VLinkEdWin::getActiveRichText() {
    return &richText(kLinkArea);
}

void registerDocumentEditorCommand() {
    CommandTable::add(Cmd::DocumentEditor, [](VAppWindow&) { openWindow<VDocsEdWin>(); });
}

} // namespace quillet
