/*
 * Edits a testbank's details and level formats through a plain copy of them. The prepare step
 * reads the book into that copy and binds the dialog's fields to it, so a cancelled dialog leaves
 * the book as it was. The doIt step gains write access, writes the copy back into the book, saves,
 * and only then adds the testbank to the library. A store that had to be made writable for this
 * goes back to reading only when doIt returns.
 */
#include "commands/files/CTestbankSetup.h"

#include "model/base/ChangeBatch.h"
#include "model/library/Library.h"
#include "model/outline/MLevelFOrmat.h"
#include "model/sets/MBook.h"
#include "model/text/ParagraphFormat.h"
#include "shell/VDocumentWindow.h"
#include "util/Errors.h"
#include "util/files/FileChecks.h"
#include "widgets/DModalDialog.h"

#include <algorithm>

namespace quillet {

struct CTestbankSetup::Settings {
    struct Level {
        MString format;
        MFont style;
    };

    // readSettings fills these by position, so their order must match its initialiser.
    MString name, abbreviation, author, edition, isbn;
    // Index 0 holds the format of depth 1, and the last entry is the level of the questions.
    std::vector<Level> levels;
    bool inLibrary = false;
    bool addToLibrary = false;
};

namespace {

using Settings = CTestbankSetup::Settings;

// Widget names count from 1 and indices from 0: "CSTEdFormat" with index 0 gives "CSTEdFormat1".
std::string levelWidget(const char* prefix, std::size_t index) {
    return prefix + std::to_string(index + 1);
}

// The callbacks of each level keep references into settings.levels, so that vector must not be
// resized while the dialog exists.
class DTestbankSetupDialog final : public DModalDialog {
public:
    explicit DTestbankSetupDialog(Settings& settings)
        : DModalDialog("CBookSetup"), levelCount_(settings.levels.size()) {
        map("CSTEdName", settings.name);
        map("CSTEdAbbrev", settings.abbreviation);
        map("CSTEdAuthor", settings.author);
        map("CSTEdEdition", settings.edition);
        map("CSTEdISBN", settings.isbn);
        map("CCButAddToLibrary", settings.addToLibrary);
        showWidgets({"CCButAddToLibrary"}, !settings.inLibrary);

        // Goes through all the rows the outline limit allows, so that those below the book's own
        // depth are hidden. With three levels, indices 0 to 2 are shown and mapped, and the rest
        // are hidden and left unmapped.
        for (std::size_t index = 0; index < kMaxOutlineLevels; ++index) {
            for (const char* prefix : {"CTAreaLevel", "CSTEdFormat", "CSTEdSize", "CCButBold", "CTAreaSample"})
                widget(levelWidget(prefix, index)).setShown(index < levelCount_);
            if (index < levelCount_) mapLevel(index, settings.levels[index]);
        }
        // Needs at least one level, since the unsigned count would wrap at 0; readSettings sees to
        // that. With three levels, the third row reads "3 (questions)".
        label(levelWidget("CTAreaLevel", levelCount_ - 1)).setText(formatText("%d (questions)", int(levelCount_)));
        showSamples();
    }

private:
    void mapLevel(std::size_t index, Settings::Level& level) {
        MFont& style = level.style;
        map(levelWidget("CSTEdFormat", index), level.format);
        mapNumber(
            levelWidget("CSTEdSize", index), [&style] { return style.getSize(); },
            [&style](int size) { style.setSize(size); });
        // Only the bold bit is changed, so other style bits that the font has are kept.
        mapMark(
            levelWidget("CCButBold", index), [&style] { return (style.getStyle() & TextStyle::Bold) != 0; },
            [&style](bool bold) {
                style.setStyle(bold ? style.getStyle() | TextStyle::Bold : style.getStyle() & ~TextStyle::Bold);
            });
        field(levelWidget("CSTEdFormat", index)).onChange([this] { showSamples(); });
    }

    MString formatOf(std::size_t index) const { return field(levelWidget("CSTEdFormat", index)).text(); }

    // Takes the formats from the fields and not from the settings, so the samples follow what is
    // being typed. Entries beyond the book's levels stay empty in the array.
    void showSamples() {
        std::array<MString, kMaxOutlineLevels> formats;
        for (std::size_t index = 0; index < levelCount_; ++index) formats[index] = formatOf(index);
        const auto sample = dbNew<MLevelFOrmat>();
        sample->parseFormats(formats);

        // The label grows by one number for each level: "Book 1" for the first, then "Book 1.2",
        // then "Book 1.2.3".
        MString idLabel = "Book 1";
        for (std::size_t index = 0; index < levelCount_; ++index) {
            sample->setFormat(formats[index]);
            label(levelWidget("CTAreaSample", index)).setText(sample->formatLabel(idLabel));
            idLabel += "." + MString{index + 2};
        }
    }

    bool isBlank(std::string_view name) const { return MString{field(name).text()}.trimmed().isEmpty(); }

    // Stops at the first field that fails. The name and abbreviation are tested trimmed because
    // storeSettings trims them too, and one made only of blanks would be stored empty.
    bool canClose() override {
        if (isBlank("CSTEdName")) return refuse("CSTEdName", "Please enter a name for the testbank.");
        if (isBlank("CSTEdAbbrev")) return refuse("CSTEdAbbrev", "Please enter an abbreviation for the testbank.");
        for (std::size_t index = 0; index < levelCount_; ++index)
            if (!MLevelFOrmat::isValidFormat(formatOf(index)))
                return refuse(levelWidget("CSTEdFormat", index),
                              "This number format is not valid. \"<\" and \">\" may only enclose a level's number, as "
                              "in <L1#>, <C2#> or <c3#>.");
        return true;
    }

    std::size_t levelCount_;
};

Settings readSettings(const MBook& book) {
    Settings settings{book.getName(), book.getTitle(), book.getAuthor(), book.getEdition(), book.getISBN(), {}};
    // The clamp gives at least one level, even for a book that reports a depth of 0, and no more
    // than the dialog has rows for. A level without a format gets a plain one with the default
    // font: depth 2 becomes "<L2#>".
    for (int depth = 1; depth <= std::clamp(book.getOutlineDepth(), 1, kMaxOutlineLevels); ++depth) {
        if (const auto format = book.getLevelFormat(depth))
            settings.levels.push_back({format->getFormat(), format->getStyle()});
        else
            settings.levels.push_back({formatText("<L%d#>", depth), {}});
    }
    return settings;
}

void storeSettings(const Settings& settings, MBook& book) {
    book.setName(settings.name.trimmed());
    book.setAbbreviation(settings.abbreviation.trimmed());
    book.setAuthor(settings.author);
    book.setEdition(settings.edition);
    book.setISBN(settings.isbn);
    for (int depth = 1; const Settings::Level& level : settings.levels) {
        // A level whose format readSettings had to make up has none in the book yet. Working
        // upwards from depth 1 lets the appended format be found at the depth that is read next.
        if (!book.getLevelFormat(depth)) book.appendLevelFormat(*book.newLevelFormat());
        const auto format = book.getLevelFormat(depth++);
        format->setFormat(level.format);
        format->setStyle(level.style);
    }
    book.refreshLevelFormats();
}

/// The library holds its testbanks open for reading only.
class WriteAccess {
public:
    // Reopens the store for writing only if its format is current, the file can be written and no
    // window has it open. Otherwise it changes nothing and reports nothing, so the caller must ask
    // the document whether it is writable.
    explicit WriteAccess(MDocument& document) : document_(document), wasWritable_(document.isWritable()) {
        const MString path = document.getUserPath();
        if (!wasWritable_ && document.checkFormatVersion() == VersionStatus::Current && canWriteFile(path) &&
            !findWindowByPath(path))
            document.openStore(true);
    }
    // Undoes only what the constructor did: a store that was writable beforehand, such as that of
    // an open window, stays writable.
    ~WriteAccess() {
        if (!wasWritable_ && document_.isWritable()) document_.openStore(false);
    }

private:
    MDocument& document_;
    bool wasWritable_;
};

} // namespace

CTestbankSetup::CTestbankSetup(MRefPtr<MBook> book, VDocumentWindow* window, IsNew isNew)
    : CCommand("Testbank Setup"), book_(std::move(book)), window_(window), isNew_(isNew) {}

// Defined here because the unique_ptr can delete Settings only where that type is complete.
CTestbankSetup::~CTestbankSetup() = default;

bool CTestbankSetup::prepare() {
    // Editing in the window ends before the book is read into the settings.
    if (window_) window_->endEditing();
    settings_ = std::make_unique<Settings>(readSettings(*book_));
    settings_->inLibrary = isTestbankInLibrary(book_->getDocument()->getUserPath());
    // When the testbank is already in the library the dialog hides this check box, and the value
    // stays false.
    settings_->addToLibrary = isNew_ == IsNew::Yes && !settings_->inLibrary;
    return DTestbankSetupDialog{*settings_}.run();
}

bool CTestbankSetup::doIt() {
    const auto document = book_->getDocument();
    const WriteAccess access{*document};
    if (!document->isWritable()) {
        report_error_alert("Sorry, this testbank is read-only or in use, so its setup cannot be changed.");
        return false;
    }

    storeSettings(*settings_, *book_);
    ChangeBatch changes{false};
    changes.addModified(book_);
    changes.commit();
    if (window_) {
        window_->refresh();
        window_->markModified();
    }

    // The library reads the user's file, so that must have the new name by then.
    const bool savesFile = !window_ || isNew_ == IsNew::Yes || settings_->addToLibrary;
    // A testbank in a window that is neither new nor bound for the library goes through
    // saveChanges. Its window then stays marked as modified, since markSaved is skipped.
    if (!(savesFile ? document->save() : document->saveChanges())) {
        report_error_alert("There was a problem saving the testbank.");
        return false;
    }
    if (window_ && savesFile) window_->markSaved();
    if (settings_->addToLibrary) addTestbankToLibrary(document->getUserPath());
    return true;
}

} // namespace quillet
