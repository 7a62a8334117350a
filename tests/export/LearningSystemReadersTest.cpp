#include "support/EveryTypeExam.h"
#include "support/LearningPackages.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "support/ShownText.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

// Each learning system's reader, written from what its format says, reads back what a test of every question type
// exports: question for question the printed key, no empty choice, and no placeholder that the report leaves out.
namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;
using Element = tinyxml2::XMLElement;

constexpr const char* kPlaceholderMark = "ALERT....THIS QUESTION COULD NOT BE FORMATTED";
constexpr const char* kVistaImportedResources = "/webct/RelativeResourceManager/Template/Imported_Resources/unit/";

/// One item as a learning system takes it in.
struct ReadItem {
    std::string question;             ///< What it shows.
    std::vector<std::string> choices; ///< What each choice shows.
    std::vector<std::string> key;     ///< The choices that score, or the text that a typed answer must be.
    std::map<std::string, std::string> pairs;
    bool essay = false;
    bool placeholder() const { return question.find(kPlaceholderMark) != std::string::npos; }
};

std::string textOf(const Element* element) {
    return element && element->GetText() ? element->GetText() : "";
}

void collect(const Element* element, std::string_view name, std::vector<const Element*>& found) {
    for (const Element* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (name == child->Name()) found.push_back(child);
        collect(child, name, found);
    }
}

/// Every element so named below `element`, in document order.
std::vector<const Element*> all(const Element* element, std::string_view name) {
    std::vector<const Element*> found;
    if (element) collect(element, name, found);
    return found;
}

const Element* first(const Element* element, std::string_view name) {
    const auto found = all(element, name);
    return found.empty() ? nullptr : found.front();
}

std::string shownOf(const Element* element) {
    return shownText(textOf(element));
}

std::string entryEndingIn(const std::string& archive, std::string_view tail) {
    for (const std::string& name : filesInZip(archive))
        if (name.ends_with(tail)) return outputOf("unzip", {"-p", archive, name});
    ADD_FAILURE() << "no " << tail << " in " << archive;
    return {};
}

void parse(tinyxml2::XMLDocument& document, const std::string& xml) {
    ASSERT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr() << "\n" << xml;
}

// The Blackboard 5 pool: one element per question, named for its type, with its answers (and a matching item's
// choices) and a GRADABLE part that names the answers that score. A typed key is the answer's text as it stands.
std::vector<ReadItem> readBlackboard5(const std::string& xml) {
    tinyxml2::XMLDocument pool;
    parse(pool, xml);
    std::vector<ReadItem> items;
    for (const Element* question = pool.RootElement()->FirstChildElement(); question;
         question = question->NextSiblingElement()) {
        const std::string type = question->Name();
        if (!type.starts_with("QUESTION_")) continue;
        ReadItem item;
        item.question = shownOf(first(first(question, "BODY"), "TEXT"));
        item.essay = type == "QUESTION_ESSAY";
        std::map<std::string, std::string> texts; // by id
        for (const auto* part : {"ANSWER", "CHOICE"})
            for (const Element* answer : all(question, part)) {
                const std::string raw = textOf(first(answer, "TEXT"));
                texts[answer->Attribute("id")] = type == "QUESTION_FILLINBLANK" ? raw : shownText(raw);
                item.choices.push_back(texts[answer->Attribute("id")]);
            }
        for (const Element* correct : all(question, "CORRECTANSWER")) {
            const std::string answer = texts[correct->Attribute("answer_id")];
            if (const char* choice = correct->Attribute("choice_id"))
                item.pairs[answer] = texts[choice];
            else
                item.key.push_back(answer);
        }
        items.push_back(item);
    }
    return items;
}

// Blackboard 6 and later: QTI items whose type is in the item's metadata. A matching item gives each premise a
// response_lid, whose one flow_label holds a label for every choice of the right column; its conditions pair a
// premise with a choice. The key of any other item is the set of labels (or the typed text) that score.
std::vector<ReadItem> readBlackboard6(const std::string& xml) {
    tinyxml2::XMLDocument pool;
    parse(pool, xml);
    std::vector<ReadItem> items;
    for (const Element* element : all(pool.RootElement(), "item")) {
        ReadItem item;
        const std::string type = textOf(first(element, "bbmd_questiontype"));
        item.essay = type == "Essay";
        item.question = shownOf(first(element, "mat_formattedtext"));
        std::map<std::string, std::string> labels;
        if (type == "Matching") {
            std::map<std::string, std::string> premises;
            const auto rights = all(first(element, "presentation"), "flow");
            std::vector<std::string> rightColumn;
            for (const Element* flow : rights)
                if (const char* ident = flow->Attribute("ident")) {
                    labels[ident] = shownOf(first(flow, "mat_formattedtext"));
                    rightColumn.push_back(ident);
                    item.choices.push_back(labels[ident]);
                }
            for (const Element* lid : all(element, "response_lid")) {
                // The reader takes a premise's choices from its first flow_label only.
                const Element* block = first(first(lid, "render_choice"), "flow_label");
                const auto offered = all(block, "response_label");
                if (offered.size() != rightColumn.size()) return {}; // the item is refused
                premises[lid->Attribute("ident")] = shownOf(first(lid->Parent()->ToElement(), "mat_formattedtext"));
            }
            for (const Element* equal : all(first(element, "resprocessing"), "varequal"))
                item.pairs[premises[equal->Attribute("respident")]] = labels[textOf(equal)];
            items.push_back(item);
            continue;
        }
        for (const Element* label : all(element, "response_label")) {
            const Element* formatted = first(label, "mat_formattedtext");
            labels[label->Attribute("ident")] = formatted ? shownOf(formatted) : textOf(first(label, "mattext"));
            item.choices.push_back(labels[label->Attribute("ident")]);
        }
        for (const Element* condition : all(element, "respcondition")) {
            if (const char* title = condition->Attribute("title"); title && std::string_view{title} == "incorrect")
                continue;
            for (const Element* equal : all(condition, "varequal")) {
                if (std::string_view{equal->Parent()->ToElement()->Name()} == "not") continue;
                const std::string value = textOf(equal);
                item.key.push_back(labels.contains(value) ? labels[value] : value);
            }
        }
        items.push_back(item);
    }
    return items;
}

// WebCT 3.x / 4.x question text: a block of colon keywords per question. A choice's weight follows its number
// (":ANSWER2:100:H"); a short answer's key stands between ":ANSWER1:" and its grading fields; a matching question
// lists ":L" and ":R" pairs; the question text and each choice's text follow their keyword lines.
std::vector<ReadItem> readWebct(const std::string& text) {
    std::vector<ReadItem> items;
    std::string unix = text;
    std::ranges::replace(unix, '\r', '\n');
    std::istringstream lines{unix};
    std::string type, field, left;
    bool scores = false;
    // ":ANSWER2:" and ":ANSWER:" head an answer; ":ANSWERS:" and ":ANSWERORDER:" do not.
    const auto isAnswer = [](const std::string& name) {
        return name.starts_with("ANSWER") &&
               std::ranges::all_of(name.substr(6), [](char c) { return std::isdigit(c); });
    };
    const auto keyword = [](const std::string& line) {
        return line.size() > 1 && line[0] == ':' && std::isupper(line[1]);
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# Start of question")) {
            items.emplace_back();
            field.clear();
            continue;
        }
        if (items.empty() || line.starts_with("#") || line.empty()) continue;
        ReadItem& item = items.back();
        if (keyword(line)) {
            field = line.substr(1, line.find(':', 1) - 1);
            if (field == "TYPE") {
                type = line.substr(6, line.find(':', 6) - 6);
                item.essay = type == "P";
            }
            if (type == "S" && isAnswer(field)) {
                const std::string rest = line.substr(line.find(':', 1) + 1);
                item.key.push_back(rest.substr(0, rest.rfind(":100:0:20:0")));
                item.choices.push_back(item.key.back());
            }
            if (type == "MC" && isAnswer(field)) scores = std::stoi(line.substr(line.find(':', 1) + 1)) > 0;
            continue;
        }
        const std::string shown = shownText(line);
        if (field == "QUESTION") item.question += shown;
        if (type == "MC" && isAnswer(field)) {
            item.choices.push_back(shown);
            if (scores) item.key.push_back(shown);
        }
        if (type == "M" && field.starts_with("L")) left = shown;
        if (type == "M" && field.starts_with("R")) {
            item.pairs[left] = shown;
            item.choices.push_back(shown);
        }
    }
    return items;
}

// IMS QTI as WebCT Vista reads it: one item per file, its type in its metadata. Choices are response labels and the
// conditions that add to the score name them; a typed answer's condition holds the text itself; a matching item
// names its premises and choices in two flows and pairs them in its conditions.
ReadItem readQtiItem(const Element* element) {
    ReadItem item;
    std::string type;
    for (const Element* field : all(element, "qtimetadatafield"))
        if (textOf(first(field, "fieldlabel")) == "wct_questiontype") type = textOf(first(field, "fieldentry"));
    item.essay = type == "WCT_Paragraph";
    item.question = shownOf(first(first(element, "presentation"), "mattext"));
    // What the format requires of every item, and what a reader that shows the first text of a feedback shows.
    EXPECT_NE(first(first(element, "resprocessing"), "respcondition"), nullptr) << type << " has a condition";
    for (const Element* feedback : all(element, "itemfeedback"))
        EXPECT_THAT(shownOf(first(feedback, "mattext")), testing::Not(testing::IsEmpty())) << type << " feedback";
    std::map<std::string, std::string> texts;
    for (const Element* label : all(element, "response_label")) {
        texts[label->Attribute("ident")] = shownOf(first(label, "mattext"));
        item.choices.push_back(texts[label->Attribute("ident")]);
    }
    const auto flows = all(element, "webct:matching_ext_flow");
    for (const Element* flow : flows)
        for (const Element* text : all(flow, "webct:matching_text_ext")) {
            texts[text->Attribute("ident")] = shownOf(first(text, "mattext"));
            if (flow == flows.back()) item.choices.push_back(texts[text->Attribute("ident")]);
        }
    for (const Element* condition : all(element, "respcondition")) {
        const Element* score = first(condition, "setvar");
        if (!score || std::stod(textOf(score)) <= 0) continue;
        for (const Element* equal : all(condition, "varequal")) {
            const std::string respident = equal->Attribute("respident");
            const std::string value = textOf(equal);
            if (texts.contains(respident))
                item.pairs[texts[respident]] = texts[value];
            else
                item.key.push_back(texts.contains(value) ? texts[value] : value);
        }
    }
    return item;
}

/// The files that a manifest's resources of that kind name, in its order.
std::vector<std::string> listedFiles(const std::string& archive, const std::string& manifest, const char* attribute,
                                     std::string_view kind) {
    tinyxml2::XMLDocument document;
    parse(document, outputOf("unzip", {"-p", archive, manifest}));
    std::vector<std::string> files;
    for (const Element* resource : all(document.RootElement(), "resource"))
        if (const char* value = resource->Attribute(attribute); value && kind == value)
            files.push_back(first(resource, "file")->Attribute("href"));
    return files;
}

/// In the order of the package manifest, whose question manifests name the files of the items.
std::vector<ReadItem> readQti(const std::string& archive) {
    std::vector<ReadItem> items;
    for (const std::string& question : listedFiles(archive, "imsmanifest.xml", "webct:coType", "webct.question"))
        for (const std::string& file : listedFiles(archive, question, "type", "imsqti_xmlv1p1")) {
            tinyxml2::XMLDocument document;
            parse(document, outputOf("unzip", {"-p", archive, file}));
            for (const Element* item : all(document.RootElement(), "item")) items.push_back(readQtiItem(item));
        }
    return items;
}

class LearningSystemReadersTest : public ModelFixture {
protected:
    /// Exports the test and answers the archive; the report's lines go to `log`.
    std::string exportTo(ExportFormat format, int variant, const char* name) {
        log = exportLearningPackage(*test.exam.exam, format, variant, pathOf(name));
        return folder / name;
    }

    /// Question for question, the printed test.
    void expectThePrintedTest(const std::vector<ReadItem>& items) {
        ASSERT_EQ(items.size(), test.printed.size()) << "one item per printed question\n" << log;
        for (std::size_t index = 0; index < items.size(); ++index) {
            const ReadItem& item = items[index];
            const PrintedQuestion& printed = test.printed[index];
            const std::string number = std::to_string(index + 1);
            for (const std::string& choice : item.choices) EXPECT_FALSE(choice.empty()) << "question " << number;
            if (item.placeholder()) {
                EXPECT_GT(index + 1, EveryTypeExam::kFirstPair) << "only a matching run's members need one";
                EXPECT_LE(index + 1, EveryTypeExam::kLastPair) << "only a matching run's members need one";
                EXPECT_THAT(log, HasSubstr(number + "\t\tWarning\tWritten as a placeholder item"))
                    << "the report names placeholder " << number;
                continue;
            }
            if (!printed.pairs.empty()) {
                EXPECT_EQ(item.pairs, printed.pairs) << "question " << number;
                continue;
            }
            EXPECT_THAT(item.question, StartsWith(printed.text)) << "question " << number;
            if (printed.essay) {
                EXPECT_TRUE(item.essay) << "question " << number;
            } else if (!item.essay) {
                EXPECT_EQ(item.key, printed.key) << "question " << number;
            }
        }
        EXPECT_THAT(log, testing::Not(HasSubstr("\tError\t"))) << "every key can be typed: " << log;
    }

    EveryTypeExam test{pathOf("Every.tst")};
    std::string log;
};

TEST_F(LearningSystemReadersTest, Blackboard5ReadsThePrintedKeys) {
    expectThePrintedTest(readBlackboard5(entryEndingIn(exportTo(ExportFormat::Blackboard, 5, "Bb5.zip"), ".dat")));
}

TEST_F(LearningSystemReadersTest, Blackboard6ReadsThePrintedKeys) {
    expectThePrintedTest(readBlackboard6(entryEndingIn(exportTo(ExportFormat::Blackboard, 6, "Bb6.zip"), ".dat")));
}

TEST_F(LearningSystemReadersTest, Webct4ReadsThePrintedKeys) {
    expectThePrintedTest(readWebct(entryEndingIn(exportTo(ExportFormat::WebCT, 4, "Webct.zip"), ".txt")));
}

TEST_F(LearningSystemReadersTest, QtiAndVistaReadThePrintedKeys) {
    expectThePrintedTest(readQti(exportTo(ExportFormat::WebCTVista, 3, "Vista.zip")));
}

TEST_F(LearningSystemReadersTest, EveryPictureThatAQuestionShowsIsInThePackageWhereItsTextLooks) {
    struct Case {
        ExportFormat format;
        int variant;
        const char* name;
    };
    for (const Case& c : {Case{ExportFormat::Blackboard, 5, "Bb5.zip"}, Case{ExportFormat::Blackboard, 6, "Bb6.zip"},
                          Case{ExportFormat::WebCT, 4, "Webct.zip"}, Case{ExportFormat::WebCTVista, 3, "Vista.zip"}}) {
        const std::string archive = exportTo(c.format, c.variant, c.name);
        const std::vector<std::string> files = filesInZip(archive);
        std::set<std::string> shown;
        for (const std::string& file : files) {
            if (!file.ends_with(".dat") && !file.ends_with(".txt") && !file.ends_with("_r.xml")) continue;
            const std::string text = outputOf("unzip", {"-p", archive, file});
            const std::regex source{R"(src=(?:"|&quot;)([^"&]+))"};
            for (auto match = std::sregex_iterator{text.begin(), text.end(), source}; match != std::sregex_iterator{};
                 ++match) {
                std::string reference = (*match)[1];
                // Vista files the content folder of a package among the course's imported resources, under its name.
                if (reference.starts_with(kVistaImportedResources))
                    reference =
                        "x-webct-vista-v0/" + reference.substr(std::string_view{kVistaImportedResources}.size());
                const std::string beside = file.substr(0, file.rfind('/') + 1) + reference;
                // A package's own folder, or that of the text, as learning systems resolve a relative reference.
                EXPECT_TRUE(std::ranges::count(files, reference) + std::ranges::count(files, beside) > 0)
                    << c.name << ": " << file << " shows " << reference;
                shown.insert(reference);
            }
        }
        EXPECT_EQ(shown.size(), 2U) << c.name << ": the prime's picture and the essay's";
    }
}

TEST_F(LearningSystemReadersTest, EveryFormatSaysWhichKeyCannotBeTypedAndWhy) {
    const auto ratio = test.exam.add({.type = QuestionType::ShortAnswer, .text = "Name it.", .answers = {"*pi"}});
    addInlinePicture(*test.exam.exam, *ratio->getQuestion()->getAnswer(1)->getText());
    test.exam.node(6)->getQuestion()->getAnswer(1)->getText()->insertPlainText(" AT&T;");
    struct Case {
        ExportFormat format;
        int variant;
        bool placeholder; ///< Whether a question whose key cannot be typed is written as one.
    };
    const Case cases[] = {{ExportFormat::Blackboard, 5, true},
                          {ExportFormat::Blackboard, 6, false},
                          {ExportFormat::WebCT, 4, true},
                          {ExportFormat::WebCTVista, 3, false}};
    for (const Case& c : cases) {
        exportTo(c.format, c.variant, "Keys.zip");
        const std::string cannot = "\t\tError\tAnswer contains information that cannot be entered or evaluated in "
                                   "target delivery mode. Its key holds ";
        EXPECT_THAT(log, HasSubstr("15" + cannot + "a picture")) << c.variant << "\n" << log;
        EXPECT_THAT(log, HasSubstr("6" + cannot + "\"&T;\"")) << c.variant << "\n" << log;
        EXPECT_EQ(log.find("15\t\tWarning\tWritten as a placeholder item") != std::string::npos, c.placeholder)
            << c.variant << "\n"
            << log;
        std::filesystem::remove(folder / "Keys.zip");
    }
}

} // namespace
} // namespace quillet::test
