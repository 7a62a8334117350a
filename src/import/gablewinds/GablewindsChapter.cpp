/*
 * Finds the files of one chapter from a single chosen file and turns them into a chapter of the
 * study guide. The choice loops until the user settles on a set of paths or cancels, and an empty
 * path is the signal, from there on, that a part is to be skipped. The import then places and
 * names the chapter, opens each remaining path as lines and hands them to the reader for that
 * form. Question and vocabulary readers fill a section made just before, while the outline reader
 * works from the chapter's ID. One shared GablewindsImport carries the book, the message function
 * and the topics from reader to reader.
 */
#include "import/gablewinds/GablewindsChapter.h"

#include "import/gablewinds/GablewindsReaders.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/sets/MBook.h"
#include "platform/kit/Choosers.h"
#include "platform/os/FileSystem.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"
#include "util/files/FileLookup.h"

namespace quillet {
namespace {

using Form = GablewindsLines::Form;

/// A file of the chapter, and what the user is asked when it is missing.
struct Wanted {
    // A pointer to member, so one loop can fill whichever field a table row stands for.
    MString GablewindsFiles::*path;
    // With CH12.TXT chosen, "MC" looks for CH12.MC, while "/VOCAB.KEY" looks for VOCAB.KEY in the
    // same folder.
    const char* name; ///< An extension of the chosen file's name, or a file name after '/'.
    const char* missing;
    // Whether finding the file adds a progress step. False for the testbank title, which is not
    // read, and for the two vocabulary halves, which are read together with the key in one step.
    bool counted = true;
    /// Without it the vocabulary cannot be read: these paths are cleared and the search ends.
    std::initializer_list<MString GablewindsFiles::*> alsoDropped = {};
};

// The order matters. A missing vocabulary file ends the search, so these rows must stay last or
// the rows after them would not be looked for. The key comes before the halves because a missing
// half clears the paths that were already filled in.
const Wanted kPlainFiles[] = {
    {&GablewindsFiles::multipleChoice, "MC",
     "I cannot find the multiple choice questions file. Multiple choice questions will not be imported."},
    {&GablewindsFiles::shortAnswer, "SA",
     "I cannot find the short answer questions file. Short answer questions will not be imported."},
    {&GablewindsFiles::trueFalse, "TF",
     "I cannot find the true/false questions file. True/False questions will not be imported."},
    {&GablewindsFiles::outline, "TXT",
     "I cannot find the chapter outline file. Chapter outlines will not be imported."},
    {&GablewindsFiles::chapterTitle, "PRG", "I cannot find the chapter title file. Chapter tile will not be imported."},
    {&GablewindsFiles::testbankTitle, "/FS.HDR",
     "I cannot find the testbank title file. Testbank title information will not be imported.", false},
    {&GablewindsFiles::vocabularyKey,
     "/VOCAB.KEY",
     "I cannot find the vocab key file. Vocabulary will not be imported.",
     true,
     {&GablewindsFiles::vocabularyKey}},
    {&GablewindsFiles::vocabularyFirstHalf,
     "/VOCAB.AM",
     "I cannot find the A-M vocab file. Vocabulary will not be imported.",
     false,
     {&GablewindsFiles::vocabularyKey}},
    {&GablewindsFiles::vocabularySecondHalf,
     "/VOCAB.NZ",
     "I cannot find the N-Z vocab file. Vocabulary will not be imported.",
     false,
     {&GablewindsFiles::vocabularyKey, &GablewindsFiles::vocabularyFirstHalf}},
};

// Coded sets have no chapter title file and no vocabulary halves; the glossary takes the key's
// field instead. It stays last because its absence ends the search.
const Wanted kCodedFiles[] = {
    {&GablewindsFiles::multipleChoice, "MC",
     "I cannot find the mulitple choice questions file. Multiple choice questions will not be imported."},
    {&GablewindsFiles::shortAnswer, "SA",
     "I cannot find the short answer questions file. Short answer questions will not be imported."},
    {&GablewindsFiles::trueFalse, "TF",
     "I cannot find the true/false questions file. True/False questions will not be imported."},
    {&GablewindsFiles::outline, "OUT",
     "I cannot find the chapter outline file. Chapter outlines will not be imported."},
    {&GablewindsFiles::vocabularyKey,
     "/GLOSS.TXT",
     "I cannot find the glossary file. Glossary will not be imported.",
     true,
     {&GablewindsFiles::vocabularyKey}},
};

// ChooseAgain leads back to the file dialog, after a name without a usable number or a declined
// alert; Cancelled comes from the file dialog alone.
enum class Choice { Chosen, ChooseAgain, Cancelled };

// The slash only marks a fixed name and is cut off; other rows keep the chosen file's base name,
// which ties the files of one chapter together.
MString fileNameFor(const Wanted& wanted, const MString& chosen) {
    const MString name{wanted.name};
    if (name.startsWith("/")) return name.substring(1);
    return changeExtension(getFileName(chosen), name);
}

/// One pass of the choice: a file, then each of the others in turn.
Choice chooseOnce(Form form, GablewindsFiles& files) {
    const bool plain = form == Form::Plain;
    kit::FileRequest request{.prompt = plain ? "Import Gablewinds materials" : "Import coded Gablewinds files"};
    request.filters = plain ? std::vector<kit::FileFilter>{{"GVTXT file (*.TXT)", "*.TXT"},
                                                           {"GVMC file (*.MC)", "*.MC"},
                                                           {"GVSA file (*.SA)", "*.SA"},
                                                           {"GVTF file (*.TF)", "*.TF"}}
                            : std::vector<kit::FileFilter>{{"GVMC file (*.MC)", "*.MC"},
                                                           {"GVSA file (*.SA)", "*.SA"},
                                                           {"GVTF file (*.TF)", "*.TF"},
                                                           {"GVTXT file (*.TXT)", "*.TXT"}};
    const auto chosen = kit::chooseFileToOpen(request);
    if (!chosen) return Choice::Cancelled;
    const MString path = MString::fromUtf8(*chosen);
    // Nothing of an abandoned choice may mix with this one.
    files = GablewindsFiles{.chapterNumber = chapterNumberFromName(getFileBaseName(path))};
    // Zero doubles as "no number", so a name such as CH0.MC is turned down just like one without
    // digits.
    if (files.chapterNumber == 0) {
        showAlert(AlertStyle::Information, "The selected file name format is incorrect.");
        return Choice::ChooseAgain;
    }

    const MString folder = getFolderPath(path);
    // The two tables differ in length and so in type; the spans give the conditional one common
    // type.
    for (const Wanted& wanted : plain ? std::span<const Wanted>{kPlainFiles} : std::span<const Wanted>{kCodedFiles}) {
        if (const auto found = findFileInFolder(folder, fileNameFor(wanted, path))) {
            files.*wanted.path = *found;
            // The bool adds 1 or 0.
            files.found += wanted.counted;
            continue;
        }
        // OK means going on without this file. Any other answer gives up the whole set, including
        // the paths found so far.
        if (showAlert(AlertStyle::OkCancel, wanted.missing) != AlertButton::Ok) return Choice::ChooseAgain;
        // For an independent file the path simply stays empty, and the import later passes over
        // that part.
        if (wanted.alsoDropped.size() == 0) continue;
        // Without VOCAB.NZ, for example, the key and the A-M path are cleared. Without VOCAB.AM
        // only the key needs clearing, since the N-Z file has not been looked for yet.
        for (const auto dropped : wanted.alsoDropped) files.*dropped = MString{};
        break;
    }
    return Choice::Chosen;
}

// An empty path and a failed read give the same empty result, so callers that must tell "not
// wanted" from "unreadable" test the path first.
std::optional<GablewindsLines> openFile(const MString& path, Form form) {
    Bytes bytes;
    if (path.isEmpty() || !succeeds([&] { bytes = os::readFile(toSystemPath(path)); })) return std::nullopt;
    return GablewindsLines{std::move(bytes), form};
}

// The state of a single import. It keeps references to the files and the target, so both must
// outlive it, and chapter_ is unset until run() places the chapter; the other steps rely on it.
class ChapterImport {
public:
    // The book is dereferenced here, so the target must already hold one.
    ChapterImport(const GablewindsFiles& files, const GablewindsTarget& target, Form form,
                  std::function<void(const MString&)> tell, Progress& progress)
        : files_(files), target_(target), form_(form),
          progress_(progress), import_{.book = *target.book,
                                       .chapterNumber = files.chapterNumber,
                                       .tell = std::move(tell)} {}

    // Placing the chapter comes first because naming, sections and outline all use chapter_. The
    // sections appear in the chapter in the order of these calls.
    MRefPtr<MNode> run() {
        chapter_ = placeChapter();
        progress_.setStepCount(files_.found);
        nameChapter();
        // A coded outline is read before the questions because it fills import_.topics, and the
        // topic numbers in the coded question files count into that list.
        if (form_ == Form::Coded) readOutline("Cannot Find the Chapter Outline file.");
        readSection(files_.multipleChoice, "Multiple Choice Questions", "Cannot Find the multiple choice file.",
                    form_ == Form::Plain ? readGablewindsMC : readCodedMC);
        readSection(files_.shortAnswer, "Short Answer Questions", "Cannot Find the short answer file.",
                    form_ == Form::Plain ? readGablewindsSA : readCodedSA);
        readSection(files_.trueFalse, "True/False Questions", "Cannot Find the true/false file.",
                    form_ == Form::Plain ? readGablewindsTF : readCodedTF);
        // Plain vocabulary is spread over three files and needs its own method; the coded glossary
        // is one file and fits readSection. The plain question files do not depend on topics, so
        // their outline can come last.
        if (form_ == Form::Plain) {
            readVocabulary();
            readOutline("Cannot Find the Chapter Outline file.");
        } else {
            readSection(files_.vocabularyKey, "Vocabulary Questions", "Cannot Find the glossary file.", readGlossary);
        }
        return chapter_;
    }

private:
    // Finds or makes the chapter that receives the import. Only Into with a selected chapter
    // answers an existing one.
    MRefPtr<MNode> placeChapter() const {
        MBook& book = *target_.book;
        // With chapters 2 to 4 selected, After goes behind chapter 4, while Before and Into use
        // chapter 2.
        const auto anchor = target_.placement == ChapterPlacement::After ? target_.lastSelected : target_.firstSelected;
        const auto chapter = anchor ? anchor->getChapterNode() : nullptr;
        const auto parent = chapter ? chapter->getParent() : nullptr;
        // Without a selection, or with one that lies in no chapter, a new chapter goes to the end
        // of the book, whatever the placement, Into included.
        if (!parent) {
            const auto made = book.newSectionNode();
            book.getTopNode()->appendChild(*made);
            return made;
        }
        switch (target_.placement) {
        case ChapterPlacement::Before: return parent->insertNewChildBefore(*chapter);
        case ChapterPlacement::After: return parent->insertNewChildAfter(*chapter);
        case ChapterPlacement::Into: return chapter;
        }
        // All three placements return above; this covers a value outside the enumeration.
        return chapter;
    }

    /// A chapter that the import goes into keeps its name.
    void nameChapter() {
        // The child count tells a filled chapter from an empty one: Into without a selection gives
        // a new, empty chapter, which still needs a name. The step is counted even when the name
        // is kept.
        if (chapter_->getChildCount() > 0 && target_.placement == ChapterPlacement::Into) return progress_.step();
        // Stays the name for coded files, and for plain ones whose title file is absent or
        // unreadable.
        MString name = "Imported Gablewinds Chapter";
        if (form_ == Form::Plain)
            if (auto file = openFile(files_.chapterTitle, form_)) name = "Imported: " + readChapterTitle(*file);
        chapter_->setName(name);
        progress_.step();
    }

    // An empty path means the part was not wanted: no section, no message, no step. A path that
    // cannot be opened is reported, and its empty section still goes through finishSection.
    void readSection(const MString& path, const char* name, const char* cannotFind,
                     void (*read)(GablewindsLines&, MNode&, GablewindsImport&)) {
        if (path.isEmpty()) return;
        const auto section = newSection(name);
        if (auto file = openFile(path, form_))
            read(*file, *section, import_);
        else
            import_.tell(cannotFind);
        finishSection(*section);
    }

    void readVocabulary() {
        // The key's path speaks for all three files, since choosing clears it when one of them is
        // missing.
        if (files_.vocabularyKey.isEmpty()) return;
        const auto section = newSection("Vocabulary Questions");
        auto key = openFile(files_.vocabularyKey, form_);
        auto firstHalf = openFile(files_.vocabularyFirstHalf, form_);
        auto secondHalf = openFile(files_.vocabularySecondHalf, form_);
        // A definition can be in either half, so nothing is read unless all three files open.
        if (key && firstHalf && secondHalf)
            readGablewindsVocabulary(*key, *firstHalf, *secondHalf, *section, import_);
        else
            import_.tell("Cannot Find vocab file.");
        finishSection(*section);
    }

    // Makes no section: the reader attaches its entries to the chapter by ID, so only the progress
    // step is left to do here.
    void readOutline(const char* cannotFind) {
        if (files_.outline.isEmpty()) return;
        if (auto file = openFile(files_.outline, form_))
            readChapterOutline(*file, chapter_->getID(), form_, import_);
        else
            import_.tell(cannotFind);
        progress_.step();
    }

    // Appends the section before it is filled, so a reader adds questions to a node already in the
    // book.
    MRefPtr<MNode> newSection(const MString& name) const {
        const auto section = target_.book->newSectionNode();
        section->setName(name);
        chapter_->appendChild(*section);
        return section;
    }

    void finishSection(MNode& section) {
        // Removes an empty plain section before the save below, so the saved document does not
        // contain it. A coded section stays even when empty.
        if (form_ == Form::Plain && section.getChildCount() == 0) target_.book->getDocument()->deleteNodeTree(section);
        target_.book->getDocument()->saveChanges();
        progress_.step();
    }

    const GablewindsFiles& files_;
    const GablewindsTarget& target_;
    Form form_;
    Progress& progress_;
    GablewindsImport import_;
    MRefPtr<MNode> chapter_;
};

} // namespace

// Collects digits from anywhere in the name; if they do not read as a number the result is 0,
// which chooseOnce refuses.
int chapterNumberFromName(const MString& baseName) {
    MString digits;
    for (const char16_t unit : baseName)
        if (unit >= u'0' && unit <= u'9') digits += unit;
    return digits.toLong().value_or(0);
}

std::optional<GablewindsFiles> chooseGablewindsFiles(Form form) {
    GablewindsFiles files;
    // The break for ChooseAgain leaves only the switch, so the dialog opens again. Reusing files
    // is harmless because chooseOnce resets it after each new choice.
    for (;;) {
        switch (chooseOnce(form, files)) {
        case Choice::Chosen: return files;
        case Choice::Cancelled: return std::nullopt;
        case Choice::ChooseAgain: break;
        }
    }
}

MRefPtr<MNode> importGablewindsChapter(const GablewindsFiles& files, const GablewindsTarget& target, Form form,
                                       std::function<void(const MString&)> tell, Progress& progress) {
    // The temporary lives until run() returns, so the references it keeps to the arguments stay
    // valid.
    return ChapterImport{files, target, form, std::move(tell), progress}.run();
}

} // namespace quillet
