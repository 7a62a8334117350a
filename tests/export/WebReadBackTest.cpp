/*
 * Exports one exam as web pages, lets a browser run a script in them and compares what the script
 * reports with the exam's known questions and the text of its printed PDF. onceLoaded wraps the
 * script of a test with helpers and a wait for pictures, readBack runs it in a copy of the page,
 * and the answer returns as JSON inside the dumped DOM. Both exam tests share the fixture's
 * reference data and export before they look for Chromium, so the export is checked even where the
 * browser part is skipped. The last test takes the same road with a page built from one equation.
 */
#include "export/exam/CExamExportCommand.h"
#include "export/learning/ScriptItemWriter.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "support/Algorithmic.h"
#include "support/Browser.h"
#include "support/EveryTypeExam.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/WindowDriver.h"
#include "translate/ExportContext.h"

#include <gmock/gmock.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <regex>

// The test of every question type as the two web exports give it to a browser, read back by headless Chromium from
// the page itself, question for question, against the printed test.
namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

/// What a script that runs in the page once its questions are shown leaves in the element "readback", as JSON; an
/// empty object when Chromium is not there.
QJsonObject readBack(const std::string& page, const std::string& script) {
    // The copy is written beside the page, so its relative links to pictures and scripts still
    // lead to the same files, while the exported page stays as it was.
    const std::string folder = os::parentFolder(page);
    // Of the page's own kind, HTML or XHTML.
    const std::string driven = os::joinPath(folder, "readback" + page.substr(page.rfind('.')));
    const Bytes bytes = os::readFile(page);
    std::string text{bytes.begin(), bytes.end()};
    // Just before the end of the body, everything the script asks for has already been parsed. A
    // page without that end tag makes insert throw, since rfind then answers npos.
    text.insert(text.rfind("</body>"), "<script src=\"readback.js\"></script>\n");
    os::writeFile(driven, asBytes(text));
    // Kept in a file of its own: within an XHTML page, the < and & of a script would have to be
    // escaped.
    os::writeFile(os::joinPath(folder, "readback.js"), asBytes(script));

    // The time budget is virtual, in milliseconds. It lets the timers of the waiting loop run
    // before the DOM is dumped; a script that has not reported by then leaves no element to find.
    const std::string dom = openInBrowser(driven, {"--virtual-time-budget=30000", "--dump-dom"});
    std::smatch found;
    // The content can be matched up to the next "<" because the dump writes a "<" inside text as
    // an entity.
    if (!std::regex_search(dom, found, std::regex{R"(<pre id="readback">([^<]*)</pre>)"})) return {};
    std::string json = found[1];
    // The ampersand comes last. Were it first, the text "&amp;lt;" would turn into "&lt;" and then
    // into "<", though the page showed the four characters "&lt;".
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (std::size_t at; (at = json.find(entity)) != std::string::npos;)
            json.replace(at, strlen(entity), character);
    // Text that is not a JSON object also ends as an empty object, so callers have one failure to
    // test for.
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

/// Runs `body` when every picture of the page has loaded or failed, with `report(object)` to hand the result over.
std::string onceLoaded(const std::string& body) {
    // The body is pasted into a function and must call report itself, or nothing comes back. A
    // picture counts as broken when it has finished loading with no width. shown() works on a
    // clone, so reading an element does not change the page: an x with a raised 2 reads as "x^2".
    // The wait repeats every 50 milliseconds until the pictures are settled and, on a page with a
    // "check" button, until the page marks itself ready.
    return R"(
        function report(result) {
            var out = document.createElement("pre");
            out.id = "readback";
            out.textContent = JSON.stringify(result);
            document.body.appendChild(out);
        }
        function broken(scope) {
            return Array.prototype.filter.call(scope.querySelectorAll("img"),
                function (img) { return !(img.complete && img.naturalWidth > 0); }).length;
        }
        function loaded(scope) { return scope.querySelectorAll("img").length - broken(scope); }
        // What an element shows as text, a raised part after "^" and a picture as "[picture]".
        function shown(element) {
            if (!element) return "";
            var copy = element.cloneNode(true);
            copy.querySelectorAll("sup").forEach(function (raised) { raised.textContent = "^" + raised.textContent; });
            copy.querySelectorAll("img").forEach(function (picture) { picture.replaceWith("[picture]"); });
            return copy.textContent;
        }
        function whenLoaded(run) {
            var pending = Array.prototype.some.call(document.images, function (img) { return !img.complete; });
            // The practice page builds its questions once their pictures are in.
            var building = document.getElementById("check") && document.body.getAttribute("data-ready") !== "1";
            if (pending || building) return setTimeout(function () { whenLoaded(run); }, 50);
            run();
        }
        whenLoaded(function () {)" +
           body + R"(});
    )";
}

// A value that is no array gives an empty list, and an entry that is no string gives an empty
// text, so a gap in the report shows up in a comparison instead of stopping the test.
std::vector<std::string> strings(const QJsonValue& array) {
    std::vector<std::string> texts;
    for (const QJsonValue& value : array.toArray()) texts.push_back(value.toString().toStdString());
    return texts;
}

std::string trimmed(std::string text) {
    // The parameter is an unsigned char because std::isspace is undefined for negative values,
    // which the bytes of UTF-8 text can be where char is signed.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    while (!text.empty() && blank(text.front())) text.erase(text.begin());
    return text;
}

// Prints the exam once for each test and keeps the text, so that a web page is measured against
// another output of the same exam as well as against the list of expected questions.
class WebReadBackTest : public ModelFixture {
protected:
    WebReadBackTest() {
        registerScriptItemWriters();
        every.exam.exam->setOptionLetters("B");
        LayoutHost host{*every.exam.exam};
        ExamLayout layout{host};
        printed = joined(printedPages(layout, folder / "Every.pdf"));
    }

    bool exportAs(const std::string& button, const std::string& name) {
        // Dialog, chooser and alert are all announced before the command starts, since they come
        // up while it runs. The handler picks the format first and only then presses the export
        // button.
        ui.expectDialog("CExamExport", [&] {
            ui.click(button);
            ui.click("CPButExport");
        });
        ui.expectChooser(folder / name);
        ui.expectAlert("was exported to " + (folder / name) + ".");
        return runCommand<CExamExportCommand>(*every.exam.exam, nullptr);
    }

    /// The choices that the printed test lists for question `number`, by their letters from A, and where its text
    /// starts; a matching question has those of its run.
    std::vector<std::string> printedChoices(int number) const {
        // Questions are numbered from 1 and the vector from 0; the other lookups here shift by one
        // in the same way.
        const PrintedQuestion& question = every.printed[static_cast<std::size_t>(number - 1)];
        const bool matching = !question.pairs.empty();
        // A matching run prints its choices once for all its questions, so the text is cut from
        // the first question of the run to the one after its last. Any other question has its own
        // stretch: question 3 goes from "3) " to "4) ".
        const int first = matching ? EveryTypeExam::kFirstPair : number;
        const int next = matching ? EveryTypeExam::kLastPair + 1 : number + 1;
        const std::size_t start = printed.find(std::to_string(first) + ") ");
        const std::size_t end = printed.find(std::to_string(next) + ") ", start);
        // The last question has no successor, and the cut then runs to the end of the text.
        const std::string part = printed.substr(start, end == std::string::npos ? end : end - start);
        std::vector<std::string> choices;
        // Goes on from A until a letter is not found, so a question without lettered choices gives
        // an empty list.
        for (char letter = 'A';; ++letter) {
            const std::string choice = choiceAfter(part, 0, letter);
            if (choice.empty()) return choices;
            choices.push_back(trimmed(choice));
        }
    }

    /// The places, from 1, of the printed choices that are the key of question `number`.
    std::vector<int> printedKeyPlaces(int number) const {
        const PrintedQuestion& question = every.printed[static_cast<std::size_t>(number - 1)];
        const std::vector<std::string> choices = printedChoices(number);
        std::vector<std::string> key = question.key;
        // The key of a matching question is the partner of its own text. at() throws if the pairs
        // do not know that text.
        if (!question.pairs.empty()) key = {question.pairs.at(question.text)};
        std::vector<int> places;
        for (const std::string& right : key) {
            // Compared by exact text, and a key that is no printed choice is passed over. An empty
            // result thus marks a question that is typed or written, and the tests branch on that.
            // With the choices a, b, c and the key c, the place is 3.
            const auto at = std::ranges::find(choices, right);
            if (at != choices.end()) places.push_back(static_cast<int>(at - choices.begin()) + 1);
        }
        return places;
    }

    WindowDriver ui;
    EveryTypeExam every{pathOf("Every.tst")};
    // The text of the printed pages, joined. Not to be confused with every.printed, which lists
    // the expected questions one by one.
    std::string printed;
};

TEST_F(WebReadBackTest, ThePracticePageShowsEveryQuestionWhole_AndCreditsThePrintedKeyAndEachRightAnswer) {
    ASSERT_TRUE(exportAs("CRButHTML2", "Every"));
    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";

    // What to choose for each scored question: the printed key's place, or True.
    QJsonObject answers;
    // The places of all right answers of the question that has more than one.
    std::vector<int> several;
    for (int number = 1; number <= static_cast<int>(every.printed.size()); ++number) {
        const PrintedQuestion& question = every.printed[static_cast<std::size_t>(number - 1)];
        // A key of True is given the value 1 directly, without a search through lettered choices.
        if (question.key == std::vector<std::string>{"True"}) answers[QString::number(number)] = 1;
        const std::vector<int> places = printedKeyPlaces(number);
        // One right answer is enough to be credited, so the first is chosen. Questions without a
        // place get no entry, which makes the size of this object the number of questions that
        // should be scored.
        if (!places.empty()) answers[QString::number(number)] = places.front();
        if (places.size() > 1) several = places;
    }
    // The script checks each of these places in turn, and the final expectation lists exactly
    // three results.
    ASSERT_EQ(several.size(), 3U) << "the multiple-answer question";
    // The number of the multiple-answer question in the exam, used for its inputs and for its
    // feedback element. It must change if the order of the exam does.
    const int multiple = 2;
    std::string severalList;
    for (const int place : several) severalList += (severalList.empty() ? "" : ",") + std::to_string(place);
    // The sections are read before anything is clicked. Then the printed key is chosen everywhere,
    // the check button pressed and the score read, and only after that is each right answer of the
    // multiple-answer question tried alone; later clicks cannot alter the score already taken.
    // With places 1, 3 and 4 the pasted list reads [1,3,4].
    const std::string script =
        onceLoaded("var answers = " + QJsonDocument{answers}.toJson(QJsonDocument::Compact).toStdString() + ";\n" + R"(
        var sections = [];
        document.querySelectorAll("section.question").forEach(function (section) {
            sections.push({heading: section.querySelector("h2").textContent, loaded: loaded(section),
                           broken: broken(section), choices: section.querySelectorAll("input[type=radio]").length,
                           written: section.querySelectorAll("textarea").length,
                           note: (section.querySelector(".note") || {}).textContent || ""});
        });
        function choose(number, place) {
            var input = document.querySelector("input[name=q" + number + "][value='" + place + "']");
            if (input) input.click();
        }
        Object.keys(answers).forEach(function (number) { choose(number, answers[number]); });
        document.getElementById("check").click();
        var score = document.getElementById("score");
        var result = {sections: sections, right: score.getAttribute("data-right"),
                      scored: score.getAttribute("data-scored"), each: []};
        [)" + severalList +
                   R"(].forEach(function (place) {
            choose()" +
                   std::to_string(multiple) +
                   R"(, place);
            document.getElementById("check").click();
            result.each.push(document.querySelector("#question)" +
                   std::to_string(multiple) + R"( .feedback").getAttribute("data-correct"));
        });
        report(result);
    )");
    const QJsonObject result = readBack(pathOf("Every/index.htm").toUtf8(), script);
    // Chromium is known to be installed by now, so an empty result means that the script did not
    // get to its report.
    ASSERT_FALSE(result.isEmpty()) << "the page reported nothing";

    const QJsonArray sections = result["sections"].toArray();
    ASSERT_EQ(sections.size(), static_cast<int>(every.printed.size())) << "one section for each printed question";
    for (int number = 1; number <= sections.size(); ++number) {
        const QJsonObject section = sections[number - 1].toObject();
        const PrintedQuestion& question = every.printed[static_cast<std::size_t>(number - 1)];
        SCOPED_TRACE("question " + std::to_string(number));
        EXPECT_EQ(section["heading"].toString().toStdString(), "Question " + std::to_string(number));
        // The questions of a matching run after its first. They show a note in place of the
        // picture, which the first question of the run already carries.
        const bool laterPremise =
            !question.pairs.empty() && number > EveryTypeExam::kFirstPair && number <= EveryTypeExam::kLastPair;
        if (laterPremise)
            EXPECT_THAT(section["note"].toString().toStdString(), HasSubstr("list above")) << "drawn with the first";
        else
            EXPECT_GE(section["loaded"].toInt(), 1) << "its text shows";
        EXPECT_EQ(section["broken"].toInt(), 0) << "no picture is missing";
        const std::size_t choices = printedChoices(number).size();
        // Has to come before the general case: a true/false question offers two buttons whatever
        // the printed text lists.
        if (question.key == std::vector<std::string>{"True"}) {
            EXPECT_EQ(section["choices"].toInt(), 2);
        } else if (!printedKeyPlaces(number).empty()) {
            EXPECT_EQ(section["choices"].toInt(), static_cast<int>(choices)) << "as many choices as the printed test";
        } else {
            // No key among the printed choices means there is nothing to select, and the question
            // must offer exactly one text area.
            EXPECT_EQ(section["written"].toInt(), 1) << "a typed or written answer";
        }
    }
    // The script takes the score from attributes, which are strings, so the count is turned into
    // one for the comparison. Typed and written questions must not be part of it.
    EXPECT_EQ(result["scored"].toString(), QString::number(answers.size()));
    EXPECT_EQ(result["right"].toString(), QString::number(answers.size())) << "the printed key is right everywhere";
    EXPECT_THAT(strings(result["each"]), testing::ElementsAre("1", "1", "1")) << "each right answer is credited";
}

TEST_F(WebReadBackTest, TheWebPageShowsEveryQuestionWithItsChoicesPicturesAndThePrintedKey) {
    ASSERT_TRUE(exportAs("CRButHTML", "Page"));
    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";

    // A list item counts as a question only if it holds a ".question" element. Lettered lists
    // inside such an item are its own choices; lists outside every numbered item are those that a
    // matching run shares, and they are gathered separately.
    const QJsonObject result = readBack(pathOf("Page/Page.html").toUtf8(), onceLoaded(R"(
        var items = [];
        document.querySelectorAll("li[value]").forEach(function (li) {
            if (!li.querySelector(".question")) return;
            var choices = [];
            li.querySelectorAll("ol[type=A] > li").forEach(function (choice) { choices.push(shown(choice)); });
            items.push({number: li.getAttribute("value"), question: shown(li.querySelector(".question")),
                        choices: choices, key: shown(li.querySelector(".key")), broken: broken(li)});
        });
        var lists = [];
        document.querySelectorAll("ol[type=A]").forEach(function (list) {
            if (list.closest("li[value]")) return;
            var entries = [];
            list.querySelectorAll("li").forEach(function (entry) { entries.push(shown(entry)); });
            lists.push(entries);
        });
        report({items: items, lists: lists, broken: broken(document)});
    )"));
    ASSERT_FALSE(result.isEmpty()) << "the page reported nothing";
    // Counted over the whole document, so pictures in the shared lists are covered as well as
    // those of the items.
    EXPECT_EQ(result["broken"].toInt(), 0) << "every picture of the page shows";

    const QJsonArray items = result["items"].toArray();
    ASSERT_EQ(items.size(), static_cast<int>(every.printed.size())) << "each printed question, once";
    // The shared lists are flattened into one, because the test asks only whether a match is
    // offered and not in which run.
    std::vector<std::string> sharedChoices;
    for (const QJsonValue& list : result["lists"].toArray())
        for (const std::string& entry : strings(list)) sharedChoices.push_back(trimmed(entry));
    for (int number = 1; number <= items.size(); ++number) {
        const QJsonObject item = items[number - 1].toObject();
        const PrintedQuestion& question = every.printed[static_cast<std::size_t>(number - 1)];
        SCOPED_TRACE("question " + std::to_string(number));
        EXPECT_EQ(item["number"].toString().toStdString(), std::to_string(number));
        // Only the start is compared, since the element may show more after the question's text.
        EXPECT_THAT(trimmed(item["question"].toString().toStdString()), StartsWith(question.text));
        std::vector<std::string> choices;
        for (const std::string& choice : strings(item["choices"])) choices.push_back(trimmed(choice));
        for (const std::string& choice : choices) EXPECT_FALSE(choice.empty()) << "no empty choice";

        // Takes the label off, so that "Answer: B" leaves "B" for the comparisons below.
        const std::string key =
            trimmed(std::regex_replace(item["key"].toString().toStdString(), std::regex{"^ *Answer: *"}, ""));
        // The kinds are told apart from the most specific on: matching questions come first
        // because their choices stand outside the item, and they would otherwise be taken for
        // questions without choices.
        if (!question.pairs.empty()) {
            EXPECT_EQ(key, question.pairs.at(question.text));
            EXPECT_THAT(sharedChoices, testing::Contains(key)) << "the match is one of the run's listed choices";
        } else if (!choices.empty()) {
            EXPECT_EQ(choices, printedChoices(number)) << "the printed choices, in the printed order";
            std::vector<std::string> keyed;
            // The page gives the key as letters. "B, D" becomes "BD", and each letter's distance
            // from A picks a choice, here the second and the fourth. A letter beyond the choices
            // makes at() throw.
            for (const auto& letter : std::regex_replace(key, std::regex{"[ ,]"}, ""))
                keyed.push_back(choices.at(static_cast<std::size_t>(letter - 'A')));
            EXPECT_EQ(keyed, question.key);
        } else if (key == "[picture]") {
            // An equation that is the whole key is a picture of it, which shows.
            EXPECT_EQ(item["broken"].toInt(), 0);
        } else if (!question.essay) {
            // What is left has exactly one expected answer, shown as text. An essay reaches no
            // branch, so its key is not compared.
            ASSERT_EQ(question.key.size(), 1U);
            // Upper and lower case may differ between the page and the expected key; any other
            // difference fails.
            EXPECT_TRUE(
                QString::fromStdString(key).compare(QString::fromStdString(question.key[0]), Qt::CaseInsensitive) == 0)
                << key << " for " << question.key[0];
        }
    }
}

TEST_F(WebReadBackTest, AnEquationWithARaisedPartStaysOnItsLineInABrowser) {
    const auto node = every.exam.add({.type = QuestionType::ShortAnswer, .text = "", .answers = {"*2"}});
    const auto text = node->getQuestion()->getText();
    // An equation inside a sentence: b with a raised 2, then a minus sign and 4ac back on the
    // line. The script looks for these pieces by their text, so the two must be changed together.
    setMarkup(*text, u"What is \\s\\ob\\r2\\l\u2212 4ac\\x\\s?");
    const ExportScope scope{MString::fromUtf8(folder.path()), pathOf("")};
    // Flags and character mode are set on the scope before the text is exported, and the scope
    // stays alive through that call.
    scope->exportMarkupFlags = 0;
    scope->exportCharMode = ExportCharMode::References;
    const std::string body = text->exportText(TextFormat::MathML).toUtf8();
    // The exported body is only a fragment, so a complete XHTML page is put around it. The
    // prefixes are declared on the root because an XML parser rejects an element with an
    // undeclared one, and the end tag of the body gives readBack its place for the script.
    os::writeFile(folder / "Root.xhtml",
                  asBytes(R"(<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml" )"
                          R"(xmlns:xhtml="http://www.w3.org/1999/xhtml" )"
                          R"(xmlns:mathml="http://www.w3.org/1998/Math/MathML"><body><p>)" +
                          body + "</p></body></html>"));
    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";

    // Where the browser puts "b", the raised "2" and "4ac", as the reader sees them.
    const QJsonObject result = readBack(pathOf("Root.xhtml").toUtf8(), onceLoaded(R"(
        var math = document.getElementsByTagNameNS("http://www.w3.org/1998/Math/MathML", "math")[0];
        var walker = document.createTreeWalker(math, NodeFilter.SHOW_TEXT);
        var boxes = {};
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            var range = document.createRange();
            range.selectNodeContents(node);
            var rect = range.getBoundingClientRect();
            var text = node.textContent.trim();
            var name = text === "b" ? "base" : text === "2" ? "raised" : text.indexOf("4ac") >= 0 ? "rest" : "";
            if (name) boxes[name] = {top: rect.top, bottom: rect.bottom, left: rect.left, right: rect.right};
        }
        report(boxes);
    )"));
    // Exactly the boxes named base, raised and rest; text that is none of the three gets no name.
    // This must end the test, because a missing box would read as zeros in the comparisons below.
    ASSERT_EQ(result.size(), 3) << body;
    const auto edge = [&](const char* part, const char* side) { return result[part].toObject()[side].toDouble(); };
    // The height of the "b", used as the measure for what still counts as the same line.
    const double line = edge("base", "bottom") - edge("base", "top");
    // Page coordinates grow downwards, so a smaller bottom edge lies higher.
    EXPECT_LT(edge("raised", "bottom"), edge("base", "bottom")) << "the 2 is raised: " << body;
    // One pixel of overlap is allowed between the b and the raised part.
    EXPECT_GE(edge("raised", "left"), edge("base", "right") - 1) << "after the b, not under it: " << body;
    // Half the height of the "b" is tolerated: at 20 pixels the tops may be up to 10 apart, while
    // a part that has slipped to another line would be further off.
    EXPECT_NEAR(edge("rest", "top"), edge("base", "top"), line / 2) << "4ac on the line of the b: " << body;
    // The rest of the equation must also follow the raised part from left to right, which the
    // check of its height alone would not show.
    EXPECT_GT(edge("rest", "left"), edge("raised", "left")) << body;
}

} // namespace
} // namespace quillet::test
