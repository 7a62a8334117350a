#include "tools/find/FindCommands.h"

#include "model/sets/MExam.h"
#include "model/sets/MProblemSet.h"
#include "shell/CommandTable.h"
#include "tools/find/VFind.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

namespace quillet {
namespace {

NodeList chaptersOf(VDocumentWindow& window) {
    NodeList chapters;
    if (const auto problemSet = window.getProblemSet())
        if (const auto top = problemSet->getTopNode())
            for (const auto& chapter : top->getChildren()) chapters.add(chapter);
    return chapters;
}

NodeList questionsOf(VExamWin& window) {
    NodeList questions;
    const auto exam = window.getExam();
    for (int number = 1; exam && number <= exam->questionCount(); ++number)
        if (const auto node = window.getQuestionNodeAt(number)) questions.add(node);
    return questions;
}

} // namespace

CFindCommand::CFindCommand(VBookWin& window) : CCommand("Find"), window_(window), forTest_(false) {}

CFindCommand::CFindCommand(VExamWin& window) : CCommand("Find"), window_(window), forTest_(true) {}

bool CFindCommand::doIt() {
    window_.endEditing();
    std::function<NodeList()> everything;
    if (forTest_)
        everything = [&window = static_cast<VExamWin&>(window_)] { return questionsOf(window); };
    else
        everything = [this] { return chaptersOf(window_); };
    VFind find{window_, forTest_, std::move(everything)};
    find.runModal();
    return true;
}

void registerFindCommands() {
    registerFindProcs();
    CommandTable::add<VBookWin>(Cmd::FindAndReplace, [](VBookWin& window) { window.run<CFindCommand>(window); });
    CommandTable::add<VExamWin>(Cmd::FindAndReplace, [](VExamWin& window) { window.run<CFindCommand>(window); });
}

} // namespace quillet
