#pragma once

#include "import/gablewinds/GablewindsLines.h"
#include "model/question/QuestionType.h"
#include "objectstore/DbTypes.h"
#include "util/MRefPtr.h"

#include <functional>
#include <vector>

namespace quillet {

class MBook;
class MNode;
class MQuestion;

/// What the readers of one chapter of Gablewinds study material share.
struct GablewindsImport {
    MBook& book;
    /// The number in the chapter's file names, which the vocabulary and the glossary name their terms by.
    int chapterNumber = 0;
    /// Shows the user a message, as an information alert does.
    std::function<void(const MString&)> tell = [](const MString&) {};
    /// The unique names of the topics that this import's outline made, in outline order: the topic numbers of the
    /// coded question files count these alone.
    std::vector<MString> topics{};

    /// A new question of that type as the last child of the section, its work space 0.
    MRefPtr<MQuestion> newQuestion(MNode& section, QuestionType type) const;
};

// The plain files, whose fields stand on lines of their own

/// The first line of the chapter title file.
MString readChapterTitle(GablewindsLines& file);
/// Eight lines a question: text, four answers, the correct letter, page reference and an unused number.
void readGablewindsMC(GablewindsLines& file, MNode& section, GablewindsImport& import);
/// Four lines a question: text, answer, page reference and an unused number.
void readGablewindsSA(GablewindsLines& file, MNode& section, GablewindsImport& import);
/// Four lines a question: text, "t" for true, page reference and an unused number.
void readGablewindsTF(GablewindsLines& file, MNode& section, GablewindsImport& import);
/// The terms of this chapter that the key lists, with the definitions that the two term files give.
void readGablewindsVocabulary(GablewindsLines& key, GablewindsLines& firstHalf, GablewindsLines& secondHalf,
                              MNode& section, GablewindsImport& import);

/// The topics whose headings the outline numbers " I. ", " II. " ... (without the leading blank in a coded outline),
/// each an outline entry of the chapter with the text that follows it and a topic of the same name.
void readChapterOutline(GablewindsLines& file, ObjectID chapter, GablewindsLines::Form form, GablewindsImport& import);

// The coded files, tagged text whose header lines hold their fields between slashes

/// Each reader ends its file at the first fault in it, with a message that says so; what it read stays.
void readCodedMC(GablewindsLines& file, MNode& section, GablewindsImport& import);
void readCodedSA(GablewindsLines& file, MNode& section, GablewindsImport& import);
void readCodedTF(GablewindsLines& file, MNode& section, GablewindsImport& import);
/// The glossary of all chapters; only this chapter's terms become questions.
void readGlossary(GablewindsLines& file, MNode& section, GablewindsImport& import);

} // namespace quillet
