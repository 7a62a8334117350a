#pragma once

#include "render/context/DocumentContexts.h"
#include "util/MString.h"

#include <functional>

namespace quillet {

class MExam;
class MNode;
class Progress;

/// A test as a self-scoring web page: a folder beside the others in a parent folder, made of a copy of the program's
/// practice page, a picture of each text of each question in "questions", and "data.js" with the key and the flags
/// that the page reads. The parent folder's "index.htm" lists every test that was exported there.

/// The folder of the exported tests, "htmlexpt" in the documents folder: made and given the program's "index.htm" and
/// "images" when it lacks them, and an older page that relies on cookies is set aside first. False after an alert.
bool initHtmlExamsFolder();

/// When the chosen name is that of the folder that holds it, asks whether to overwrite that folder and, on Yes,
/// makes the path that folder. False when the user wants to choose again.
bool confirmReplaceFolder(MString& path);

/// The test's folder name: the name with spaces as "_" in lower case, or the name as typed.
MString htmlTestFolderName(const MString& name);

/// Inserts the row of a test before the marker of the parent folder's "index.htm"; a page without it gets none.
bool addHtmlIndexEntry(const MString& parentFolder, const MString& name, const MString& folderName);

/// The item context of the page's pictures: a test's own, with each question's instruction before it, no type
/// headings and the choices one below the other.
class HtmlItemContext final : public ExamDisplayContext {
public:
    using ExamDisplayContext::ExamDisplayContext;

    bool showInstruction(const MNode&) const override { return true; }
    MString getHeadingText(DisplayType) const override { return {}; }
    bool useSingleColumnChoices() const override { return true; }
    int getKeepTogetherPercent() const override { return 100; }
    /// The page shows an explanation from a picture of its own once the question is answered, never beforehand.
    MString getPartCodes(const MNode* node) const override {
        MString codes = ExamDisplayContext::getPartCodes(node);
        codes.replace(MString{PartCode::Explanation}, "");
        return codes;
    }
};

/// What "data.js" tells the page about the questions, one entry for each child of the test's outline.
struct HtmlQuestionData {
    MString answers, maxAnswers, choice, instruction, explain, references;
    /// How each question is answered: "c" by a choice, "m" by a letter of a matching list, "t" true or false, "w" in
    /// writing.
    MString kinds;
    /// Every answer that is right, by question: the places of the right choices (each a character as in `answers`),
    /// with "," between questions. `answers` holds only the first, as every such page has read it.
    MString rightAnswers;
    /// The name of the test, which heads the page.
    MString title;
    /// False when the test shows bimodal questions as short answers, without their choices; a question in its
    /// alternate form is shown, and answered, the other way.
    bool bimodalAsChoices = true;

    /// `explanations` when the test shows explanations.
    void append(const MNode& node, bool explanations);
    /// The lines of the practice page's "data.js", each ending in CR: the seven that every such page reads, the
    /// kinds of the questions, their right answers and the title.
    [[nodiscard]] MString script() const;
};

/// Writes the practice test of `exam` into the folder `folderName` of `parentFolder`, replacing a folder of that name;
/// a file of that name is left as it is and refused.
/// Each note of the pictures goes to `onNote`. False after an alert, or when cancelled.
bool writeHtmlPracticeTest(MExam& exam, const MString& parentFolder, const MString& name, const MString& folderName,
                           Progress& progress, const std::function<void(MNode&)>& beforeNode = {},
                           const std::function<void(const MString&)>& onNote = {});

} // namespace quillet
