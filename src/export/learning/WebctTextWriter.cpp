#include "export/learning/WebctTextWriter.h"

#include "export/CExportCommand.h"
#include "export/fields/FieldText.h"
#include "export/fields/QuestionFields.h"
#include "export/items/LearningTypes.h"
#include "export/items/NamedCharacters.h"
#include "export/items/TypedKey.h"
#include "export/learning/BlackboardPoolWriter.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/Characters.h"
#include "platform/os/Unicode.h"
#include "render/devices/TextSinks.h"
#include "render/items/AbstractItem.h"
#include "render/items/MultipleChoiceItem.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PrintPage.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kNumberDigits = 3;
constexpr int kInnerDigits = 2;
/// Choices past the last letter of the alphabet are lettered from "A" again.
constexpr int kLetterCount = 26;
/// The weights of a question's right answers sum to this, in thousandths, as its reader requires.
constexpr int kFullWeight = 100;
constexpr int kWeightThousandths = 1000;
constexpr const char* kPlaceholder = kPlaceholderText;
/// What the reader takes every line as; its HTML fields hold every other character as a reference.
constexpr CodePage kFileCodePage = CodePage::Windows1252;
constexpr const char* kWrittenAsEssay =
    "\tWarning\tWritten as an essay, which is marked by hand, since no typed answer can match its key.";
constexpr const char* kUnheldCharacters =
    "\tAlert\tWebCT question text cannot hold these characters of a text that is not HTML, which are written as "
    "\"?\": ";

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

MString padded(int number, int digits) {
    MString text{number};
    while (text.length() < digits) text.insert(0, "0");
    return text;
}

/// The characters of the text that the file's code page lacks, each once.
MString unheldCharacters(const MString& text) {
    return charactersLacking(text, [](char32_t point) {
        return point > 0xFFFF || !encodeUnit(kFileCodePage, static_cast<char16_t>(point));
    });
}

MString composed(const MString& text) {
    return MString(gfx::composedText(text.view()));
}

/// A text that is not HTML, composed so that a letter and its mark are the one character the code page may hold,
/// with what the code page lacks named in the log.
MString heldText(CExportCommand& command, const MString& text) {
    const MString held = composed(text);
    if (const MString unheld = unheldCharacters(held); !unheld.isEmpty())
        command.logIssue(MString::concat(kUnheldCharacters, "\"", unheld, "\"."));
    return held;
}

/// HTML whose every character beyond ASCII is a character reference, as the reader reads it whatever the code page;
/// composed first, so that a letter and its mark are the one character that the teacher sees.
MString asciiHtml(const MString& html) {
    std::u16string out;
    const std::u16string units = gfx::composedText(html.view());
    for (std::size_t at = 0; at < units.size();) {
        const char32_t point = nextCodePoint(units, at);
        if (point < 0x80) {
            out.push_back(static_cast<char16_t>(point));
            continue;
        }
        out += u"&#";
        out += MString{static_cast<unsigned long>(point)}.view();
        out.push_back(u';');
    }
    return MString(out);
}

/// Plain text as HTML that shows it as it stands: its markup characters escaped, every other character carried.
MString plainAsHtml(const MString& text) {
    MString escaped = text;
    escaped.replace("&", "&amp;");
    escaped.replace("<", "&lt;");
    escaped.replace(">", "&gt;");
    escaped.replace("\r", "");
    escaped.replace("\n", " ");
    return asciiHtml(escaped);
}

/// The weight of a right answer by its rank among the `correct` ones, in a form such as "33.333": whole thousandths
/// that sum to exactly 100, the last taking what division leaves.
MString rightWeight(int rank, int correct) {
    const int total = kFullWeight * kWeightThousandths;
    const int share = rank < correct ? total / correct : total - (total / correct) * (correct - 1);
    MString text{share / kWeightThousandths};
    if (const int fraction = share % kWeightThousandths; fraction != 0) {
        MString digits{fraction};
        while (digits.length() < 3) digits.insert(0, "0");
        while (digits.endsWith("0")) digits = digits.substring(0, digits.length() - 1);
        text += MString::concat(".", digits);
    }
    return text;
}

/// The texts of the block, in the form the settings ask for: HTML on one line, or plain text; either in what the
/// file's code page holds.
struct BlockText {
    CExportCommand& command;
    std::uint32_t flags;
    MString mark; ///< "H" for HTML, "T" for text.

    explicit BlockText(CExportCommand& command) : command{command} {
        const ExportTextKind kind = command.getSettings().textKind;
        const bool html = kind == ExportTextKind::Html || kind == ExportTextKind::MathML;
        flags = html ? field_flag::kHtml : field_flag::kText;
        mark = html ? "H" : "T";
    }

    [[nodiscard]] MString of(MFormattedText* text, std::uint32_t as = 0) const {
        const std::uint32_t mode = as == 0 ? flags : as;
        MString converted = convertFieldText(text, mode);
        if (mode == field_flag::kText) return held(converted);
        converted.replace("\r", "");
        converted.replace("\n", "");
        return asciiHtml(converted);
    }

    [[nodiscard]] MString held(const MString& text) const { return heldText(command, text); }
};

MRefPtr<MFormattedText> instructionOf(const MQuestion& question) {
    const auto resources = question.getResourceManager();
    const auto instruction = resources ? resources->getInstruction(question.getInstructionName()) : nullptr;
    return instruction ? instruction->getText() : nullptr;
}

/// The instruction and the question text, an empty paragraph between them.
MString questionText(const MQuestion& question, const BlockText& text) {
    const MString body = text.of(question.getText().get());
    const auto instruction = instructionOf(question);
    const MString before = instruction ? text.of(instruction.get()) : MString{};
    if (before.isEmpty()) return body;
    if (body.isEmpty()) return before;
    return MString::concat(before, text.mark == "H" ? "<p></p>" : "\n\n", body);
}

int correctCount(const MQuestion& question) {
    if (question.getType() == QuestionType::TrueFalse) return 1;
    const auto answers = question.getAnswers();
    return static_cast<int>(std::ranges::count_if(answers, [](const auto& answer) { return answer->isCorrect(); }));
}

MRefPtr<MAnswer> firstCorrectAnswer(const MQuestion& question) {
    for (const auto& answer : question.getAnswers())
        if (answer->isCorrect()) return answer;
    return nullptr;
}

/// What an answer says to a student who chose it: its own feedback, else the question's explanation. Both answers of
/// a true/false question say what its one stored answer says.
MString feedbackOf(const MQuestion& question, const MRefPtr<MAnswer>& answer, const BlockText& text) {
    const auto own = answer ? answer->getFeedback() : nullptr;
    const MString shown = own ? text.of(own.get()) : MString{};
    if (!shown.isEmpty()) return shown;
    const auto explanation = question.getExplanation();
    return explanation ? text.of(explanation.get()) : MString{};
}

/// Whether the printed test numbers its choices rather than lettering them.
bool numbersChoices(const CExportCommand& command) {
    constexpr int kFirstNumberedStyle = 5;
    constexpr int kLastNumberedStyle = 6;
    const int style = command.getProblemSet().getMCAnswerStyle();
    return style >= kFirstNumberedStyle && style <= kLastNumberedStyle;
}

/// The choices of a question as the lines of a list after its text, lettered or numbered as the test prints them.
MString listedChoices(const CExportCommand& command, const MQuestion& question, const BlockText& text) {
    MString list;
    int running = 1;
    for (const auto& answer : question.getAnswers()) {
        const MString label = numbersChoices(command)
                                  ? MString{running}
                                  : MString{static_cast<char16_t>(u'A' + (running - 1) % kLetterCount)};
        const MString shown = text.of(answer->getText().get());
        list += text.mark == "H" ? MString::concat("<p>", label, ". ", shown, "</p>")
                                 : MString::concat("\n", label, ". ", shown);
        ++running;
    }
    return list;
}

MString titleOf(CExportCommand& command, MNode& node) {
    const MString title = resolveQuestionField(&node, "question.id");
    return heldText(command, command.getProblemSet().isBook() ? padWebctNumbers(title) : title);
}

/// The category and section lines and the end of the block.
void writeBlockEnd(CExportCommand& command, LineFile& file, MNode& node, const MString& number, bool ownCategory) {
    const MString& category = command.getSettings().category;
    const auto chapter = node.getChapterNode();
    const int chapterNumber = command.getProblemSet().isBook() && chapter ? chapter->getChapterNumber() : 0;
    if (ownCategory && !category.isEmpty())
        file.appendText(":CAT:", heldText(command, category));
    else
        file.appendText(":CAT:Ch ", padded(chapterNumber, kInnerDigits), " Instr Test Items");
    if (command.getProblemSet().isBook())
        if (const auto parent = node.getParent()) file.appendText(":SECTION:", heldText(command, parent->getName()));
    file.appendLine(":ASSESSMENT:Test");
    file.appendText("# End of question:Question ", number);
    file.appendLine("");
}

/// What a short answer's block keys: the forms that a student may type, or why none can match.
struct TypedAnswer {
    std::vector<MString> forms;
    MString why;
};

TypedAnswer typedAnswerOf(CExportCommand& command, const MQuestion& question, const MString& type) {
    const auto key = type == "S" ? firstCorrectAnswer(question) : nullptr;
    if (!key || !key->getText()) return {};
    TypedAnswer answer;
    std::vector<MString> forms = typedKeyForms(*key->getText());
    if (forms.empty()) return {};
    answer.why = whyKeyCannotBeTyped(forms.front(), key->getText().get());
    if (!answer.why.isEmpty()) return answer;
    std::erase_if(forms, [](const MString& form) { return !unheldCharacters(form).isEmpty(); });
    if (forms.empty()) {
        answer.why = MString::concat("Its key holds \"", unheldCharacters(typedKeyText(*key->getText())),
                                     "\", which WebCT question text cannot hold.");
        return answer;
    }
    logUntypableCharacters(command, forms);
    logExponentKey(command, forms);
    for (const MString& form : forms) answer.forms.push_back(withoutWildcards(form));
    return answer;
}

/// A short answer's forms, each marked in full, and the feedback of its key.
void writeTypedAnswer(LineFile& file, const std::vector<MString>& forms, const MString& feedback, const MString& mark) {
    file.appendText(":ANSWERS:", MString{static_cast<int>(forms.size())});
    int running = 1;
    for (const MString& form : forms) file.appendText(":ANSWER", MString{running++}, ":", form, ":100:0:20:0");
    if (!feedback.isEmpty()) {
        file.appendText(":FEEDBACK1:", mark);
        file.appendLine(feedback);
    }
}

/// The choices of a multiple-choice or true/false question with their weights and reasons, or an essay's model answer.
void writeAnswers(CExportCommand& command, LineFile& file, const MQuestion& question, const MString& type,
                  const MRefPtr<MAnswer>& key, const BlockText& text) {
    const bool trueFalse = question.getType() == QuestionType::TrueFalse;
    std::vector<int> range;
    if (trueFalse)
        range = {1, 2};
    else if (type == "P")
        for (int index = 1; key && index <= question.getAnswerCount(); ++index) {
            if (question.getAnswer(index) == key) range.push_back(index);
        }
    else
        for (int index = 1; index <= question.getAnswerCount(); ++index) range.push_back(index);

    const int correct = std::max(correctCount(question), 1);
    int running = 1, rank = 0;
    char16_t letter = u'A';
    for (const int index : range) {
        command.setImageNamePattern(command.getRunState().questionNumber, command.getSettings().textKind,
                                    MString{letter});
        const auto answer = trueFalse ? question.getAnswer(1) : question.getAnswer(index);
        const MString answerText =
            trueFalse ? MString{index == 1 ? "True" : "False"} : text.of(answer->getText().get());
        if (answerText.isEmpty()) {
            command.logIssue("\tError\tAnswer field for this question is empty. Please add an answer in order for "
                             "software to evaluate student answer.");
        } else {
            MString head = ":ANSWER";
            if (type != "P") head += MString{running};
            head += u':';
            if (type == "MC") {
                const bool right =
                    trueFalse ? question.getTrueFalseAnswer() == (index == 1) : question.getAnswer(index)->isCorrect();
                head += MString::concat(right ? rightWeight(++rank, trueFalse ? 1 : correct) : MString{"0"}, ":");
            }
            file.appendText(head, text.mark);
            file.appendLine(answerText);
            const MString reason = type == "P" ? MString{} : feedbackOf(question, answer, text);
            if (!reason.isEmpty()) {
                file.appendText(":REASON", MString{running}, ":", text.mark);
                file.appendLine(reason);
            }
        }
        ++running;
        ++letter;
    }
}

} // namespace

MString padWebctNumbers(const MString& text) {
    MString result;
    for (int at = 0; at < text.length();) {
        if (!isDigit(text[at])) {
            result += text[at++];
            continue;
        }
        int end = at;
        while (end < text.length() && isDigit(text[end])) ++end;
        const int digits = end == text.length() ? kNumberDigits : kInnerDigits;
        for (int pad = end - at; pad < digits; ++pad) result += u'0';
        result += text.substring(at, end - at);
        at = end;
    }
    return result;
}

WebctTextWriter::WebctTextWriter() = default;
WebctTextWriter::~WebctTextWriter() = default;

bool WebctTextWriter::laysChoicesInARow(CExportCommand& command, MNode& node) {
    if (!host_) host_ = std::make_unique<LayoutHost>(command.getProblemSet());
    const auto item = createQuestionItem(node, host_->getDisplayContext(), DisplayCode::Printed);
    auto* choices = dynamic_cast<MultipleChoiceItem*>(item.get());
    const auto question = node.getQuestion();
    if (!choices || !question || question->getAnswerCount() < 2) return false;
    // A question is as wide as a column of its page.
    const int columns = std::max(host_->getDisplayContext().getPageColumnCount(), 1);
    const int width = (host_->printableWidth() - (columns - 1) * PrintPage::kColumnGap) / columns;
    PlainTextSink measuring;
    return choices->choicesPerRow(width, measuring) == question->getAnswerCount();
}

void WebctTextWriter::beginFile(CExportCommand& command, LineFile& file, const MString& /*title*/) {
    command.getRunState().questionNumber = 1;
    file.setEncoding(LineEncoding::Windows1252);
}

void WebctTextWriter::writeQuestion(CExportCommand& command, LineFile& file, MNode& node) {
    const auto question = node.getQuestion();
    if (!question) return;
    ExportRunState& state = command.getRunState();
    const BlockText text{command};
    const MString number = padded(state.questionNumber, kNumberDigits);
    command.setCurrentNode(&node);
    const TypedAnswer typedAnswer = typedAnswerOf(command, *question, exportTypeName(node));
    // A short answer whose key cannot be typed is marked by hand, and so is a choice of no right answer, whose
    // weights could not sum to the whole: an essay that lists its choices.
    const bool keyless = exportTypeName(node) == "MC" && correctCount(*question) == 0;
    const MString type = typedAnswer.why.isEmpty() && !keyless ? exportTypeName(node) : MString{"P"};
    const bool typed = type == "S" || type == "P";

    file.appendText("# Start of question:Question ", number);
    if (type == "MC")
        file.appendText(":TYPE:MC:", correctCount(*question) > 1 ? "N" : "1", ":0:A");
    else
        file.appendText(":TYPE:", type);
    file.appendText(":TITLE:", titleOf(command, node));
    file.appendText(":QUESTION:", text.mark, type == "P" ? ":60:5" : "");

    const auto key = typed ? firstCorrectAnswer(*question) : nullptr;
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    MString body = questionText(*question, text);
    logHandMarking(command, *question, keyless);
    if (!typedAnswer.why.isEmpty()) {
        logUntypableKey(command, typedAnswer.why);
        command.logIssue(kWrittenAsEssay);
    }
    if (keyless && !body.isEmpty()) body += listedChoices(command, *question, text);
    if (body.isEmpty()) {
        logPlaceholder(command, "it has no question text.");
        file.appendLine(kPlaceholder);
    } else {
        file.appendLine(body);
        if (command.getSettings().variant > 3 && type == "MC") {
            file.appendLine(laysChoicesInARow(command, node) ? ":LAYOUT:horizontal" : ":LAYOUT:vertical");
            const auto answers = question->getAnswers();
            const bool pinned = std::ranges::any_of(answers, [](const auto& answer) { return answer->isPinned(); });
            file.appendLine(pinned ? ":ANSWERORDER:aslisted" : ":ANSWERORDER:randomized");
            file.appendLine(numbersChoices(command) ? ":INDICES:numbers" : ":INDICES:letters");
        }
        if (type == "S") {
            writeTypedAnswer(file, typedAnswer.forms, feedbackOf(*question, key, text), text.mark);
        } else {
            writeAnswers(command, file, *question, type, key, text);
        }
    }
    writeBlockEnd(command, file, node, number, true);
    ++state.questionNumber;
}

void WebctTextWriter::writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) {
    if (group.isEmpty()) return;
    ExportRunState& state = command.getRunState();
    MNode& first = *group.first();
    const auto question = first.getQuestion();
    if (!question) return;
    const BlockText text{command};
    command.setCurrentNode(&first);
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    const MString number = padded(state.questionNumber, kNumberDigits);
    file.appendText("# Start of question:Question ", number);
    file.appendText(":TYPE:", exportTypeName(first), ":short:short:E:0");
    file.appendText(":TITLE:", titleOf(command, first));
    file.appendText(":QUESTION:", text.mark);
    if (const auto instruction = instructionOf(*question))
        if (const MString shown = text.of(instruction.get()); !shown.isEmpty()) file.appendLine(shown);
    int member = 1;
    for (const auto& node : group) {
        const auto matched = node->getQuestion();
        if (!matched) continue;
        command.setCurrentNode(node);
        bool formatted = false;
        // The reader takes a pair's line as HTML; its text goes as plain text that shows as it stands.
        const auto plainOf = [&](MFormattedText* part) {
            formatted = formatted || text.of(part).contains("<");
            return plainAsHtml(convertFieldText(part, field_flag::kText));
        };
        file.appendText(":L", MString{member});
        if (const MString left = plainOf(matched->getText().get()); !left.isEmpty()) file.appendLine(left);
        file.appendText(":R", MString{member});
        const auto key = firstCorrectAnswer(*matched) ? firstCorrectAnswer(*matched) : matched->getAnswer(1);
        if (const MString right = key ? plainOf(key->getText().get()) : MString{}; !right.isEmpty())
            file.appendLine(right);
        if (formatted) {
            command.logIssue("\tAlert\tQuestion contains formatting that may not display properly online. Please check "
                             "and edit this question after it has been imported to your online course.");
        }
        ++member;
    }
    command.setCurrentNode(&first);
    writeBlockEnd(command, file, first, number, false);
    const int firstNumber = state.questionNumber++;
    // The block holds every pair; the members after the first get none, and the questions after them keep their
    // numbers of the printed test.
    for (int index = 1; index < group.count(); ++index) {
        command.setCurrentNode(group[index]);
        logMatchingMemberLeftOut(command, firstNumber);
        ++state.questionNumber;
    }
}

MString WebctTextWriter::exportTypeName(const MNode& node) const {
    const auto question = node.getQuestion();
    return question ? learningTypeName(ExportFormat::WebCT, *question) : QuestionWriter::exportTypeName(node);
}

void registerWebctTextWriter() {
    registerQuestionWriter(ExportFormat::WebCT,
                           [](const ExportSettings&) { return std::make_unique<WebctTextWriter>(); });
}

} // namespace quillet
