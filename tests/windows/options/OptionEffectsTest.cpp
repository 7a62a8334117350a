/*
 * Checks that settings in the test and testbank options dialogs, and in the question type header
 * editor, have a visible effect. Most are table rows: a row says how to work the dialog and which
 * difference to expect, and checkEveryRow opens a new fixture file for it, prints to PDF, works
 * the dialog, prints again and hands both printouts to the row's effect. The remaining tests look
 * at saved defaults, at pixels of widgets on screen or at row heights. Dialog handlers and alert
 * answers are registered before the menu command or click that needs them.
 */
#include "commands/files/CNewExamCommand.h"
#include "commands/printing/CPrintTestbank.h"
#include "model/prefs/Preferences.h"
#include "platform/kit/qt/Native.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/PrintLoop.h"
#include "shell/toolbar/EditToolbar.h"
#include "support/Algorithmic.h"
#include "support/AppFixture.h"
#include "support/PrintedPages.h"
#include "windows/book/BookOutline.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <QImage>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <span>
#include <sstream>

namespace quillet {
namespace {

using test::WindowDriver;

/// A printed test, as text and as placed words.
struct Printout {
    // The pages' text joined together; has and count search it by plain substring, so "7)" would
    // also be found in "17)".
    std::string text;
    std::vector<test::PrintedWord> words;
    int ruledLines; ///< On the first page: rows of pixels that are dark over most of the text width.

    bool has(const std::string& part) const { return text.find(part) != std::string::npos; }
    int count(const std::string& part) const { return test::countOf(text, part); }
    /// The first word that starts so; a default word when there is none.
    test::PrintedWord word(const std::string& start) const {
        // The first match in word order wins, so "A)" means the first choice label of the
        // printout. A measure taken on a missing word works with the default word's values and
        // does not fail by itself.
        for (const auto& each : words)
            if (each.text.starts_with(start)) return each;
        return {};
    }
    test::PrintedWord lastWord(const std::string& text) const {
        for (auto each = words.rbegin(); each != words.rend(); ++each)
            if (each->text == text) return *each;
        return {};
    }
    /// Whether one printed line holds both.
    bool onOneLine(const std::string& one, const std::string& other) const {
        // The order of the two parts within the line does not matter. Lines are those of the
        // extracted text, so choices set side by side, such as "A) 4" and "B) 6", count as one
        // line.
        std::istringstream lines{text};
        for (std::string line; std::getline(lines, line);)
            if (line.find(one) != std::string::npos && line.find(other) != std::string::npos) return true;
        return false;
    }
};

using Effect = std::function<bool(const Printout& before, const Printout& after)>;

// The part must also be missing beforehand; otherwise text that is printed anyway would pass
// although the option did nothing. The string is captured by value because the effect runs long
// after this call.
Effect appears(std::string part) {
    return [part](const Printout& before, const Printout& after) { return !before.has(part) && after.has(part); };
}

Effect disappears(std::string part) {
    return [part](const Printout& before, const Printout& after) { return before.has(part) && !after.has(part); };
}

/// The measure grows by at least that many points.
Effect grows(std::function<double(const Printout&)> measure, double points) {
    return [measure, points](const Printout& before, const Printout& after) {
        // A height going from 12 to 28 gains 16 and passes a limit of 10; one going from 20 to 28
        // gains 8 and fails.
        return measure(after) - measure(before) >= points;
    };
}

/// The last page has numbered rows in both of its halves.
bool endsInTwoColumns(const Printout& printout) {
    constexpr double kMiddle = 306;
    // Takes the page of the last word as the last page, which relies on the words being in page
    // order. An empty printout skips back(), finds no rows and yields false.
    const int last = printout.words.empty() ? 0 : printout.words.back().page;
    bool left = false, right = false;
    // A row number starts with a digit and ends with a parenthesis, so "12)" counts and "A)" does
    // not. Its left edge decides which of the two flags is set. The cast is needed because isdigit
    // is undefined for negative char values.
    for (const auto& word : printout.words)
        if (word.page == last && word.text.ends_with(')') && std::isdigit(static_cast<unsigned char>(word.text[0])))
            (word.left < kMiddle ? left : right) = true;
    return left && right;
}

/// More than one column holds.
constexpr int kColumnFilling = 80;

double heightOf(const std::string& word, const Printout& printout) {
    return printout.word(word).height;
}

// Measured from top edge to top edge and positive when the second word is lower down. The pages of
// the words are not compared, so both should be on the same one.
double distance(const std::string& from, const std::string& to, const Printout& printout) {
    return printout.word(to).top - printout.word(from).top;
}

// One option and the proof that it works. The members after the effect have defaults, so a plain
// row stops there; a row that needs extra questions or the settings file has to fill the places
// before them, with nullptr for no follow-up step.
struct OptionRow {
    const char* option;
    std::function<void(WindowDriver&)> choose; ///< Works the open dialog, on its first page.
    Effect effect;
    std::function<void(MProblemSet&)> then = nullptr; ///< After the dialog, before printing again.
    int extraQuestions = 0;
    bool withSettingsFile = false; ///< Which some options need.
};

// Both dialogs use this name for their tab control, so the helper serves either; the page numbers
// differ between them.
void onTab(WindowDriver& ui, int page) {
    ui.clickTab("CNBookTestOptions", page);
}

/// Picks a style and makes it large.
std::function<void(WindowDriver&)> enlargeStyle(int stylesPage, const char* box, const char* component) {
    // Captures the two pointers by value, since the returned function runs after this call has
    // ended. The texts themselves must outlive it, which string literals do.
    return [=](WindowDriver& ui) {
        onTab(ui, stylesPage);
        // The component has to be picked before the size, because the size applies to the
        // component that is selected at that moment.
        ui.pick(box, component);
        ui.pick("TBAR_CCBoxFontSize", "28");
    };
}

constexpr bool kWithSettingsFile = true;
// Tab positions in the test options dialog, counted from 0 for the page it opens on. The testbank
// dialog has its own set.
constexpr int kChoices = 1, kKey = 2, kNumbers = 3, kStyles = 4, kDetails = 5;

/// A question typed after the options were set.
void addNewQuestion(MProblemSet& set) {
    // New-item styles apply to what is added later, so the fixture's own questions cannot show
    // them. The rows find this question by the words "Lately", "Freshly" and "Newly", which must
    // not turn up in the fixtures.
    test::addQuestion(*set.getTopNode(), {.text = "Lately added", .answers = {"Freshly"}, .instruction = "Newly"});
}

int ruledLinesOnFirstPage(const std::string& pdf) {
    QProcess renderer;
    // Renders just the first page, in gray, at 36 dots per inch, so a pixel covers two points.
    // With no output name given, pdftoppm writes the image to standard output, where it is read
    // below.
    renderer.start("pdftoppm", {"-r", "36", "-gray", "-f", "1", "-l", "1", QString::fromStdString(pdf)});
    // Waits without a time limit. If rendering fails, the expectation is recorded and the function
    // goes on with a null image, whose height of 0 gives 0 lines.
    EXPECT_TRUE(renderer.waitForFinished(-1) && renderer.exitCode() == 0);
    const QImage page = QImage::fromData(renderer.readAllStandardOutput());
    int lines = 0;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
        // A pixel row counts when more than half of the page's width is dark: on a page 300 pixels
        // wide, 151 dark pixels are enough and 150 are not. A rule two pixels thick adds two.
        lines += dark > page.width() / 2;
    }
    return lines;
}

/// The rows of a widget's pixels that hold anything but white.
int inkHeight(const WindowDriver& ui, std::string_view widget) {
    // Only pixels darker than gray level 160 count as ink, so pale shades are left out.
    const QImage image = ui.widget(widget).native().outer->grab().toImage();
    // The starting values are the wrong way round on purpose: the first ink pixel corrects both,
    // and a blank picture ends with a negative difference that becomes 0. Ink on rows 10 to 29
    // gives top 10, bottom 30 and a height of 20; gaps in between are included.
    int top = image.height(), bottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    return std::max(bottom - top, 0);
}

QImage pictureOf(const WindowDriver& ui, std::string_view widget) {
    return ui.widget(widget).native().outer->grab().toImage();
}

/// The question that shows every detail, in a test and in a testbank.
test::QuestionSpec detailedQuestion() {
    // The rows expect these values literally: the star on the third answer gives "Answer: C", and
    // the explanation "Only seven" stands at that answer's place in the feedback list. Change a
    // value here together with the row that looks for it.
    return {.text = "Which number is prime?",
            .answers = {"4", "6", "*7", "None"},
            .feedback = {"", "", "Only seven"},
            .comment = "Asked every year",
            .topic = "Primes",
            .skill = "Recall",
            .objective = "Know primes",
            .user1 = "Unit one",
            .user2 = "Book two",
            .pageReference = "12",
            .difficulty = 2,
            .points = 3};
}

/// The pages of one of the two dialogs.
struct DialogPages {
    // Both dialogs offer the same controls but on different pages and with a differently named
    // component box, so the shared rows take these from here.
    int styles, details, choices;
    const char* components;
};

std::function<void(WindowDriver&)> ticking(int page, const char* box) {
    return [=](WindowDriver& ui) {
        onTab(ui, page);
        ui.setChecked(box, true);
    };
}

/// What the two dialogs have in common: the details shown with each question, and the look of choices and details.
std::vector<OptionRow> commonRows(const DialogPages& pages) {
    const auto detail = [&](const char* box) { return ticking(pages.details, box); };
    // Captures by value, unlike the helper above it: the function it returns runs after commonRows
    // has ended, so it needs its own copy of the page numbers. The other one uses its reference at
    // once, while the list is being built.
    const auto styledDetail = [=](const char* box, const char* component) {
        return [=](WindowDriver& ui) {
            // The detail is ticked as well because a hidden detail has no printed word to measure.
            // It is absent before the dialog, so the effect looks at the second printout alone and
            // asks for a height of at least 20.
            ticking(pages.details, box)(ui);
            enlargeStyle(pages.styles, pages.components, component)(ui);
        };
    };
    // Works for both fixtures because each holds the detailed question and the vocabulary
    // question, whose second answer supplies the pronunciation. The details must be hidden in a
    // new fixture, or appears would fail.
    return {
        {"choices one under another",
         [=](WindowDriver& ui) {
             onTab(ui, pages.choices);
             ui.click("CRButMCAnsLayoutB");
         },
         [](const Printout& before, const Printout& after) {
             // Also requires the choices to share a line at first, so the row fails if the
             // fixture's layout is already the one being chosen.
             return before.onOneLine("A) 4", "B) 6") && !after.onOneLine("A) 4", "B) 6");
         }},
        {"style of numbers and choice labels",
         enlargeStyle(pages.styles, pages.components, "Question numbers and choice labels"),
         grows([](const Printout& p) { return heightOf("A)", p); }, 10)},
        {"style of question details", styledDetail("CCButDescr2", "Question details"),
         [](const Printout&, const Printout& after) { return heightOf("Diff:", after) >= 20; }},
        {"style of answer and explanation labels", styledDetail("CCButDescr14", "Answer and explanation labels"),
         [](const Printout&, const Printout& after) { return heightOf("Answer:", after) >= 20; }},
        {"page reference shown", detail("CCButDescr1"), appears("Page Ref: 12")},
        {"difficulty shown", detail("CCButDescr2"), appears("Diff: 2")},
        {"question type shown", detail("CCButDescr3"), appears("Type: MC")},
        {"lines of workspace shown", detail("CCButDescr4"), appears("WS: 0")},
        {"number of variations shown", detail("CCButDescr5"), appears("Var: 1")},
        {"pronunciation shown", detail("CCButDescr7"), appears("Pronunciation: dih-VY-zer")},
        {"dates shown", detail("CCButDescr8"), appears("Modified On:")},
        {"topic shown", detail("CCButDescr9"), appears("Topic: Primes")},
        {"skill shown", detail("CCButDescr10"), appears("Skill: Recall")},
        {"objective shown", detail("CCButDescr11"), appears("Objective: Know primes")},
        {"user field 1 shown", detail("CCButDescr12"), appears("User1: Unit one")},
        {"user field 2 shown", detail("CCButDescr13"), appears("User2: Book two")},
        {"correct answer shown", detail("CCButDescr14"), appears("Answer: C")},
        {"explanation shown", detail("CCButDescr15"), appears("Only seven")},
        {"comment shown", detail("CCButDescr16"), appears("Comment: Asked every year")},
    };
}

class OptionEffectsTest : public test::AppFixture {
protected:
    // Also runs when a test stopped early at a failed ASSERT, so the application is shut down in
    // that case too.
    void TearDown() override { quit(); }

    // Writes a test file with seven questions and returns its path. The rows depend on this order:
    // question 2 shows letters for even numbers, question 3 is the first true/false one, question
    // 5 has the essay workspace and question 7 is the short answer.
    MString fixtureTest(std::string_view name, int extraQuestions = 0) {
        using enum QuestionType;
        test::TestExam exam{pathOf(name)};
        exam.exam->setOption1501(1); // as a new test has it, so that an essay has room to write
        exam.add(detailedQuestion());
        exam.add({.text = "Which number is even?", .answers = {"3", "*8", "9"}});
        exam.add({.type = TrueFalse, .text = "Every square is a rectangle.", .isTrue = true});
        exam.add({.type = Bimodal, .text = "Halve 18.", .answers = {"6", "*9", "12"}});
        exam.add({.type = Essay, .text = "Explain why 1 is not prime.", .answers = {"*One divisor"}, .workspace = 3});
        exam.add(
            {.type = Vocabulary, .text = "Divisor", .answers = {"*Divides another"}, .secondAnswer = "dih-VY-zer"});
        exam.add({.type = ShortAnswer, .text = "Name the even prime.", .answers = {"*2"}});
        // Extra questions continue the numbering from 8: 80 of them run from 8, "Halve 16.", to
        // 87, "Halve 174.". With 0 the loop does not run.
        for (int number = 8; number <= extraQuestions + 7; ++number)
            exam.add(
                {.type = ShortAnswer, .text = MString::concat("Halve ", MString{2 * number}, "."), .answers = {"*1"}});
        // Both footers are set so that the first page and the later ones carry a number; the page
        // number rows look for "Page 1". A tenth page would match that too, so those rows need the
        // short fixture.
        test::setAdornmentText(*exam.exam, AdornmentPlace::FirstPageFooter, "Page #");
        test::setAdornmentText(*exam.exam, AdornmentPlace::OtherPageFooter, "Page #");
        exam.close();
        return exam.path;
    }

    MString fixtureTestbank(std::string_view name) {
        test::TestBank bank{pathOf(name)};
        // One chapter with one section, into which the questions below go. Their names are the
        // headings that the heading style rows measure.
        bank.chapter("Numbers").section("Primes");
        bank.add(detailedQuestion());
        bank.add({.type = QuestionType::Vocabulary,
                  .text = "Divisor",
                  .answers = {"*Divides another"},
                  .secondAnswer = "dih-VY-zer"});
        bank.book->setOptionLetters("");
        bank.close();
        return bank.path;
    }

    /// Works the dialog on a new copy of the fixture for each row, and compares what is printed before and after.
    template <class Window>
    void checkEveryRow(std::span<const OptionRow> rows, const char* dialog, Cmd command,
                       const std::function<MString(const std::string& name, const OptionRow&)>& fixture) {
        // Numbers the fixture files, giving Quiz1.tst, Quiz2.tst and so on, so a row starts from
        // untouched settings rather than from those the previous row left.
        int file = 0;
        for (const OptionRow& row : rows) {
            SCOPED_TRACE(row.option);
            // Set for each row, also to false, so that the preference does not carry over from a
            // row that needed it. It is in place before the file is opened.
            setPreference(Pref::HasSettingsFile, row.withSettingsFile);
            // The cast to a reference throws if the file opened in another kind of window, instead
            // of going on with a null pointer.
            auto& window = dynamic_cast<Window&>(open(fixture(std::to_string(++file), row)));
            const Printout before = printed(window, "before.pdf");
            // Only registers the handler; it runs when the menu command below opens the dialog.
            // Capturing by reference works because that happens within the same turn of the loop.
            ui.expectDialog(dialog, [&] {
                row.choose(ui);
                ui.click("CPButOK");
            });
            ui.chooseMenu(command);
            // Adds content after the dialog has stored the new styles and before the second
            // printing. The problem set is changed directly, not through the window, so the window
            // is refreshed to take it in.
            if (row.then) {
                row.then(*window.getProblemSet());
                window.refresh();
            }
            ui.settle();
            const Printout after = printed(window, "after.pdf");
            EXPECT_TRUE(row.effect(before, after)) << "before:\n" << before.text << "\nafter:\n" << after.text;
            // The document now has unsaved changes, so closing asks; "No" drops them and leaves no
            // window behind for the next row.
            ui.expectAlert("Do you want to save", "No");
            ui.chooseMenu(Cmd::Close);
            ui.settle();
        }
    }

    // This overload and the next let checkEveryRow print either kind of window with the same call:
    // one passes on the testbank's book, the other the test's page layout.
    Printout printed(VBookWin& window, const std::string& name) { return printed(*window.getBook(), name); }
    Printout printed(VExamWin& window, const std::string& name) { return printed(window.getLayout(), name); }

    Printout printed(MBook& book, const std::string& name) {
        const std::string path = pathOf(name).toUtf8();
        PrintRun run{PrintRequest::toPdf(path)};
        // finish is called only if printing succeeded, and it must come before the PDF is read
        // below. A failure is recorded without leaving the function, since ASSERT cannot be used
        // where a value is returned.
        EXPECT_TRUE(printTestbank(book, {}, run) && run.finish());
        return {test::joined(test::pdfPages(path)), test::pdfWords(path), ruledLinesOnFirstPage(path)};
    }

    Printout printed(PageLayout& layout, const std::string& name) {
        const std::string path = pathOf(name).toUtf8();
        // The order matters: printedPages writes the PDF that the other two calls read. Braced
        // initialization evaluates its items from left to right; ordinary function arguments would
        // not promise that.
        return {test::joined(test::printedPages(layout, path)), test::pdfWords(path), ruledLinesOnFirstPage(path)};
    }
};

TEST_F(OptionEffectsTest, EveryTestOptionChangesThePrintedTest) {
    const auto withKey = [](WindowDriver& ui) {
        onTab(ui, kKey);
        ui.setChecked("CCButAnswerKey", true);
    };
    const auto detail = [](const char* box) { return ticking(kDetails, box); };
    // The key's fields show only in a printed key, so the key itself is switched on first. That
    // also leaves the dialog on the page where the field boxes are.
    const auto keyField = [withKey](const char* box) {
        return [=](WindowDriver& ui) {
            withKey(ui);
            ui.setChecked(box, true);
        };
    };
    // One value box serves the different kinds of space, so the kind is picked before the number
    // is entered.
    const auto spacing = [](const char* kind) {
        return [kind](WindowDriver& ui) {
            onTab(ui, kNumbers);
            ui.pick("CCBoxSpaceType", kind);
            ui.enter("CSTEdSpaceValue", "1");
        };
    };
    const OptionRow rows[] = {
        {"no answer blanks", [](WindowDriver& ui) { ui.click("CRButAnsBlanksA"); },
         [](const Printout& before, const Printout& after) {
             // Question 7 is the short answer: its number is printed once at the question and once
             // more at its answer blank, so removing the blanks takes the count from 2 to 1.
             return before.count("7)") == 2 && after.count("7)") == 1;
         }},
        {"T or F to circle", [](WindowDriver& ui) { ui.click("CRButTFQuestA"); }, appears("T or F")},
        {"true and false as choices", [](WindowDriver& ui) { ui.click("CRButTFQuestC"); }, appears("A) True")},
        {"bimodal as short answer", [](WindowDriver& ui) { ui.click("CRButBiQuestB"); }, disappears("A) 6")},
        {"vocabulary asks for the word", [](WindowDriver& ui) { ui.click("CRButVocabB"); }, appears("Divides another")},
        {"question type headers hidden", [](WindowDriver& ui) { ui.click("CRButQTypeHeaderA"); },
         disappears("MULTIPLE CHOICE.")},
        {"plain essay workspace", [](WindowDriver& ui) { ui.click("CRButEssayB"); },
         [](const Printout& before, const Printout& after) { return before.ruledLines > 0 && after.ruledLines == 0; }},
        {"bubbles to fill in",
         [](WindowDriver& ui) {
             onTab(ui, kChoices);
             ui.click("CRButMCAnsStyleG");
         },
         disappears("A) 4"), nullptr, 0, kWithSettingsFile},
        {"even-numbered questions start at F",
         [](WindowDriver& ui) {
             // Question 2 is the first even one and its first choice is "3", so the label changes
             // from "A) 3" to "F) 3".
             onTab(ui, kChoices);
             ui.setChecked("CButMCAnsStyleAlt", true);
         },
         appears("F) 3"), nullptr, 0, kWithSettingsFile},
        {"answer key columns",
         [withKey](WindowDriver& ui) {
             // The key needs more rows than one column holds, or the second column would stay
             // empty; this is why the row asks for the extra questions.
             withKey(ui);
             ui.enter("CSTEdColKey", "2");
         },
         [](const Printout&, const Printout& after) { return endsInTwoColumns(after); }, nullptr, kColumnFilling},
        {"key shows the ID", keyField("CCButKeyID"), appears("ID: USER")},
        {"key shows the page reference", keyField("CCButKeyPage"), appears("Page Ref: 12")},
        {"key shows the difficulty", keyField("CCButKeyDifficulty"), appears("Diff: 2")},
        {"key shows the topic", keyField("CCButKeyTopic"), appears("Topic: Primes")},
        {"key shows the skill", keyField("CCButKeySkill"), appears("Skill: Recall")},
        {"key shows the objective", keyField("CCButKeyObjective"), appears("Objective: Know primes")},
        {"key shows user field 1", keyField("CCButKeyUser1"), appears("Unit one")},
        {"key shows user field 2", keyField("CCButKeyUser2"), appears("Book two")},
        {"key shows the points", keyField("CCButKeyPoints"), appears("Points: 3")},
        {"answer sheet",
         [](WindowDriver& ui) {
             // The sheet lists question 7 once more, so the count of "7)" must rise by exactly
             // one, whatever it was before.
             onTab(ui, kKey);
             ui.setChecked("CCButAnswerSheet", true);
         },
         [](const Printout& before, const Printout& after) { return after.count("7)") == before.count("7)") + 1; }},
        {"answer sheet columns",
         [](WindowDriver& ui) {
             onTab(ui, kKey);
             ui.setChecked("CCButAnswerSheet", true);
             ui.enter("CSTEdColSheet", "2");
         },
         [](const Printout&, const Printout& after) { return endsInTwoColumns(after); }, nullptr, kColumnFilling},
        {"first page number",
         [](WindowDriver& ui) {
             onTab(ui, kKey);
             ui.enter("CSTEdPageNum", "7");
         },
         disappears("Page 1")},
        {"key numbered afresh",
         [withKey](WindowDriver& ui) {
             // With its own numbering the key starts at page 1 again, so "Page 1" is found twice:
             // once for the test and once for the key.
             withKey(ui);
             ui.click("CRButTestAndAns");
         },
         [](const Printout&, const Printout& after) { return after.count("Page 1") == 2; }},
        {"first question number",
         [](WindowDriver& ui) {
             onTab(ui, kNumbers);
             ui.enter("CSTEd1", "5");
         },
         appears("5) Which number is prime?")},
        {"numbers with a full stop",
         [](WindowDriver& ui) {
             onTab(ui, kNumbers);
             ui.click("CRBut2");
         },
         appears("1. Which number is prime?")},
        {"numbers start again with each type",
         [](WindowDriver& ui) {
             // "Every square" is question 3 in the fixture but the first of its type, so it
             // becomes number 1 when numbering restarts.
             onTab(ui, kNumbers);
             ui.setChecked("CCButRenumber", true);
         },
         appears("1) Every square")},
        {"numbers hidden",
         [](WindowDriver& ui) {
             onTab(ui, kNumbers);
             ui.setChecked("CCBut16", true);
         },
         disappears("1) Which")},
        {"space before the choices", spacing("Before the answer choices"),
         grows([](const Printout& p) { return distance("Which", "A)", p); }, 60)},
        {"space between rows of choices",
         [spacing](WindowDriver& ui) {
             // The choices are first put one under another, since there is no space between rows
             // while they share a line. The distance is therefore checked on the second printout
             // alone.
             onTab(ui, kChoices);
             ui.click("CRButMCAnsLayoutB");
             spacing("Between rows of choices")(ui);
         },
         [](const Printout&, const Printout& after) { return distance("A)", "B)", after) >= 60; }},
        {"space between questions", spacing("Between questions"),
         grows([](const Printout& p) { return distance("1)", "2)", p); }, 60)},
        {"style of new instructions", enlargeStyle(kStyles, "CCBoxTestComponent", "New instructions and notes"),
         grows([](const Printout& p) { return heightOf("Newly", p); }, 10), addNewQuestion},
        {"style of new questions", enlargeStyle(kStyles, "CCBoxTestComponent", "New questions"),
         grows([](const Printout& p) { return heightOf("Lately", p); }, 10), addNewQuestion},
        {"style of new answers", enlargeStyle(kStyles, "CCBoxTestComponent", "New answers"),
         grows([](const Printout& p) { return heightOf("Freshly", p); }, 10), addNewQuestion},
        {"style of question type headers", enlargeStyle(kStyles, "CCBoxTestComponent", "Question type headers"),
         grows([](const Printout& p) { return heightOf("MULTIPLE", p); }, 10)},
        {"question ID shown", detail("CCButDescr17"), appears("ID: USER")},
        {"points shown", detail("CCButPoints"), appears("Points: 3")},
    };
    std::vector<OptionRow> all{std::begin(rows), std::end(rows)};
    // The page numbers are given in the order of the DialogPages members, styles, details,
    // choices, which is not the order of the tabs.
    std::ranges::copy(commonRows({kStyles, kDetails, kChoices, "CCBoxTestComponent"}), std::back_inserter(all));
    checkEveryRow<VExamWin>(all, "CTestOptions", Cmd::TestOptions,
                            [this](const std::string& name, const OptionRow& row) {
                                return fixtureTest("Quiz" + name + ".tst", row.extraQuestions);
                            });
}

TEST_F(OptionEffectsTest, EveryTestbankOptionChangesThePrintedTestbank) {
    // The tab positions differ from those of the test dialog, where 0 is another page and the
    // styles are at 4.
    constexpr int kBankStyles = 0, kBankDetails = 1, kBankChoices = 2;
    const auto enlarge = [](const char* component) {
        return enlargeStyle(kBankStyles, "CCBoxTestbankComponent", component);
    };
    const auto addToSection = [](MProblemSet& set) {
        // Goes down from the top node through the chapter to its section, so that the new question
        // lands beside the fixture's own.
        test::addQuestion(*set.getTopNode()->getChild(1)->getChild(1),
                          {.text = "Lately added", .answers = {"Freshly"}, .instruction = "Newly"});
    };
    const OptionRow rows[] = {
        {"choices hidden",
         [](WindowDriver& ui) {
             onTab(ui, kBankChoices);
             ui.click("CRButMCAnsDisplayB");
         },
         disappears("B) 6")},
        {"style of new instructions", enlarge("New instructions"),
         grows([](const Printout& p) { return heightOf("Newly", p); }, 10), addToSection},
        {"style of new questions", enlarge("New questions"),
         grows([](const Printout& p) { return heightOf("Lately", p); }, 10), addToSection},
        {"style of new answers", enlarge("New answers"),
         grows([](const Printout& p) { return heightOf("Freshly", p); }, 10), addToSection},
        {"style of level 1 headings", enlarge("Printed headings, level 1"),
         grows([](const Printout& p) { return heightOf("Numbers", p); }, 10)},
        {"style of level 2 headings", enlarge("Printed headings, level 2"),
         grows([](const Printout& p) { return heightOf("Primes", p); }, 10)},
    };
    std::vector<OptionRow> all{std::begin(rows), std::end(rows)};
    std::ranges::copy(commonRows({kBankStyles, kBankDetails, kBankChoices, "CCBoxTestbankComponent"}),
                      std::back_inserter(all));
    // Must be cleared before a testbank is opened here, as the options and the added question
    // change it.
    setPreference(Pref::TestbankEditingDisabled, 0);
    checkEveryRow<VBookWin>(
        all, "CTestbankOptions", Cmd::TestbankOptions,
        [this](const std::string& name, const OptionRow&) { return fixtureTestbank("Bank" + name + ".BOK"); });
}

// Changes a broad set of options away from their fixture values, saves them as defaults and then
// compares a newly made test with the open one, member group by member group.
TEST_F(OptionEffectsTest, EveryTestOptionSavedAsTheDefaultReachesTheNextNewTest) {
    auto& window = dynamic_cast<VExamWin&>(open(fixtureTest("Quiz.tst")));
    ui.expectDialog("CTestOptions", [this] {
        // These buttons are on the page that the dialog opens on, so no tab is clicked before
        // them.
        for (const char* choice : {"CRButFormatB", "CRButAnsBlanksA", "CRButTFQuestC", "CRButBiQuestB", "CRButVocabB",
                                   "CRButQTypeHeaderA", "CRButEssayB"})
            ui.click(choice);
        onTab(ui, kChoices);
        ui.click("CRButMCAnsLayoutB");
        onTab(ui, kKey);
        for (const char* box : {"CCButAnswerKey", "CCButKeyID", "CCButKeyTopic", "CCButKeyUser2", "CCButAnswerSheet"})
            ui.setChecked(box, true);
        ui.enter("CSTEdColKey", "3");
        ui.enter("CSTEdColSheet", "2");
        ui.enter("CSTEdPageNum", "5");
        ui.click("CRButTestAndAns");
        onTab(ui, kNumbers);
        ui.enter("CSTEd1", "4");
        ui.click("CRBut2");
        ui.setChecked("CCButRenumber", true);
        // Picking another kind keeps the value entered for the one before, so the three spaces are
        // set in turn through the same box.
        for (const char* kind : {"Before the answer choices", "Between rows of choices", "Between questions"}) {
            ui.pick("CCBoxSpaceType", kind);
            ui.enter("CSTEdSpaceValue", "1.5");
        }
        enlargeStyle(kStyles, "CCBoxTestComponent", "Question type headers")(ui);
        ticking(kDetails, "CCButDescr2")(ui);
        // Lined up inside the handler, just before the click that raises it.
        ui.expectAlert("default settings for this test and all future tests", "Yes");
        ui.click("CPButSaveDefault");
    });
    ui.chooseMenu(Cmd::TestOptions);
    const MExam& chosen = *window.getExam();
    // Makes sure the choices reached the open test. Without this, two tests that both kept the
    // original settings would be equal and the comparison below would prove nothing.
    ASSERT_TRUE(chosen.getDisplayOptions().twoColumnPages && chosen.getDisplayOptions().renumber);

    const auto next = createExamDocument({}, "Next"); // what New Test makes
    ASSERT_TRUE(next);
    const MExam& made = *next->findExam();
    // A copy of the new test's options in which three members are overwritten with the chosen
    // ones. Comparing the whole structure then still covers each remaining member, including one
    // added later.
    DisplayOptions display = made.getDisplayOptions();
    // What has no default.
    display.mcAnswerStyle = chosen.getDisplayOptions().mcAnswerStyle;
    display.alternateEvenLetters = chosen.getDisplayOptions().alternateEvenLetters;
    display.answerAltStyle = chosen.getDisplayOptions().answerAltStyle;
    EXPECT_EQ(display, chosen.getDisplayOptions());
    EXPECT_EQ(made.getAnswerKeyOptions(), chosen.getAnswerKeyOptions());
    EXPECT_EQ(made.getAnswerKeyLetters(), chosen.getAnswerKeyLetters());
    EXPECT_EQ(made.getOptionLetters(), chosen.getOptionLetters());
    EXPECT_EQ(made.getFirstQuestionNumber(), 4);
    EXPECT_EQ(made.getQuestionHeaderStyle().getSize(), 28);
    next->close();
    // Answers the question that comes when TearDown quits with the changed test still open.
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(OptionEffectsTest, TheSampleShowsTheSelectedComponentInItsWorkingStyle) {
    struct Dialog {
        const char* resource;
        Cmd command;
        const char* components;
        // "first" must be the component already selected when the styles page opens, because the
        // size and bold are set before anything is picked.
        kit::Text first, other;
    };
    const Dialog dialogs[] = {
        {"CTestOptions", Cmd::TestOptions, "CCBoxTestComponent", "New instructions and notes", "Question type headers"},
        {"CTestbankOptions", Cmd::TestbankOptions, "CCBoxTestbankComponent", "New instructions",
         "Printed headings, level 1"},
    };
    setPreference(Pref::TestbankEditingDisabled, 0);
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.resource);
        const bool isTest = dialog.command == Cmd::TestOptions;
        open(isTest ? fixtureTest("Quiz.tst") : fixtureTestbank("Bank.BOK"));
        ui.expectDialog(dialog.resource, [&] {
            onTab(ui, isTest ? kStyles : 0);
            const int plain = inkHeight(ui, "CPanelSample");
            ui.pick("TBAR_CCBoxFontSize", "28");
            const int large = inkHeight(ui, "CPanelSample");
            // Heights are in pixels of the sample; the margin of 20 keeps a slight redraw from
            // passing as enlargement.
            EXPECT_GT(large, plain + 20);
            const QImage regular = pictureOf(ui, "CPanelSample");
            ui.clickTool("TBAR_TBarTextEdit", Tool::Bold);
            const QImage toggled = pictureOf(ui, "CPanelSample");
            // Bold need not change the height, so the whole pictures are compared here.
            EXPECT_NE(toggled, regular);
            ui.pick(dialog.components, dialog.other);
            // The other component still has its own smaller size, which shows that the change
            // belongs to one component and not to the sample.
            EXPECT_LT(inkHeight(ui, "CPanelSample"), large);
            ui.pick(dialog.components, dialog.first); // keeps what was chosen for it
            EXPECT_EQ(pictureOf(ui, "CPanelSample"), toggled);
            // Cancelling leaves the document unchanged, and no answer is lined up for the closing
            // that follows.
            ui.click("CPButCancel");
        });
        ui.chooseMenu(dialog.command);
        ui.settle();
        ui.chooseMenu(Cmd::Close);
        ui.settle();
    }
}

TEST_F(OptionEffectsTest, VariationMarksShowOnScreenBesideAnAlgorithmicQuestion) {
    test::TestExam exam{pathOf("Quiz.tst")};
    // The second definition is built from the first, and the question's text and answer each refer
    // to one of them. Raw strings keep the backslashes as they are.
    test::makeAlgorithmic(*exam.add({.text = R"(What is twice \v\o1\v?)", .answers = {R"(*\v\o2\v)"}}), R"(\v1(2,9))",
                          R"(\v2(\v1 2*))");
    exam.close();
    open(exam.path);
    // Taken while the marks are still shown; the box is unticked afterwards. If the marks were off
    // to begin with, the two pictures would be equal and the test would fail.
    const QImage marked = pictureOf(ui, "CExam.SPanl1");
    ui.expectDialog("CTestOptions", [&] {
        onTab(ui, kDetails);
        ui.setChecked("CCButDescr6", false);
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::TestOptions);
    ui.settle();
    EXPECT_NE(pictureOf(ui, "CExam.SPanl1"), marked);
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(OptionEffectsTest, TheStyleOfOutlineRowsSizesTheTestbanksRows) {
    setPreference(Pref::TestbankEditingDisabled, 0);
    auto& window = dynamic_cast<VBookWin&>(open(fixtureTestbank("Bank.BOK")));
    // Read before the dialog changes the style, as the outline shows the new height afterwards.
    // Nothing is printed here because the style concerns rows on screen.
    const int before = window.getOutline().list().rowHeight(1);
    ui.expectDialog("CTestbankOptions", [&] {
        enlargeStyle(0, "CCBoxTestbankComponent", "Rows of the outline")(ui);
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::TestbankOptions);
    ui.settle();
    EXPECT_GT(window.getOutline().list().rowHeight(1), before + 10);
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(OptionEffectsTest, AQuestionTypeHeaderTypedInItsEditorIsPrintedOverItsQuestionsAndGivenToNewTests) {
    auto& window = dynamic_cast<VExamWin&>(open(fixtureTest("Quiz.tst")));
    // No handler is registered: unlike the options dialogs, this editor is worked after the menu
    // call has returned.
    ui.chooseMenu(Cmd::QuestionTypeHeaders);
    ui.clickAt("CRichText2", {5, 5});
    // Selects the old header so that typing replaces it rather than adding to it; the absence of
    // "TRUE/FALSE." is checked below.
    ui.press("Ctrl+A");
    ui.type("Circle T or F for each.");
    // Stores the text for new tests, while OK applies it to this one. The two parts of the check
    // below depend on one button each.
    ui.click("CPButDefault");
    ui.click("CPButOK");
    ui.settle();
    const Printout after = printed(window.getLayout(), "after.pdf");
    EXPECT_TRUE(after.has("Circle T or F for each."));
    EXPECT_FALSE(after.has("TRUE/FALSE."));
    // The header of another type must be left as it was.
    EXPECT_TRUE(after.has("MULTIPLE CHOICE."));

    const auto next = createExamDocument({}, "Next"); // what New Test makes
    ASSERT_TRUE(next);
    // The display type's number is also the index of its header among the test's info fields, so
    // the same index is read from both tests.
    const auto trueFalse = static_cast<int>(DisplayType::TrueFalse);
    EXPECT_EQ(next->findExam()->getInfoField(trueFalse), window.getExam()->getInfoField(trueFalse));
    next->close();
    ui.expectAlert("Do you want to save the test", "No");
}

} // namespace
} // namespace quillet
