/*
 * Opens the modal find window over a testbank or a test. The shared doIt passes it a callback to
 * everything(), through which each subclass supplies its own full search range.
 */
#include "tools/find/FindCommands.h"

#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "shell/CommandTable.h"
#include "tools/find/VFind.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

namespace quillet {

CFindInTestbank::CFindInTestbank(VBookWin& window) : CFindCommand(window, false), bookWindow_(window) {}

// Gives the top node's children, or an empty list without a book or top node.
NodeList CFindInTestbank::everything() const {
    NodeList chapters;
    if (const auto book = bookWindow_.getBook())
        if (const auto top = book->getTopNode())
            for (const auto& chapter : top->getChildren()) chapters.add(chapter);
    return chapters;
}

CFindInTest::CFindInTest(VExamWin& window) : CFindCommand(window, true), examWindow_(window) {}

// Question numbers start at 1; numbers without a node are skipped.
NodeList CFindInTest::everything() const {
    NodeList questions;
    const auto exam = examWindow_.getExam();
    for (int number = 1; exam && number <= exam->questionCount(); ++number)
        if (const auto node = examWindow_.getQuestionNodeAt(number)) questions.add(node);
    return questions;
}

bool CFindCommand::doIt() {
    // Ends editing in the window before the search starts.
    window_.endEditing();
    // The callback captures this, which holds because runModal returns before doIt does.
    VFind find{window_, forTest_, [this] { return everything(); }};
    find.runModal();
    return true;
}

void registerFindCommands() {
    registerFindProcs();
    CommandTable::add<VBookWin>(Cmd::FindAndReplace, [](VBookWin& window) { window.run<CFindInTestbank>(window); });
    CommandTable::add<VExamWin>(Cmd::FindAndReplace, [](VExamWin& window) { window.run<CFindInTest>(window); });
}

} // namespace quillet
