/*
 * Runs the spelling window over a testbank or a test and commits what it replaced. The shared doIt
 * gets its nodes from the subclass through everything(), and both commands are registered under
 * one command number, told apart by window type.
 */
#include "spelling/ui/SpellCommands.h"

#include "model/documents/MDocument.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "shell/CommandTable.h"
#include "spelling/ui/VSpellCheck.h"
#include "tools/options/VSpellOptions.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

namespace quillet {

CSpellCheckTestbank::CSpellCheckTestbank(VBookWin& window)
    : CSpellCheckCommand("Spell Check Testbank", window, false), bookWindow_(window) {}

NodeList CSpellCheckTestbank::everything() const {
    NodeList chapters;
    // Without a book or a top node the list stays empty.
    if (const auto book = bookWindow_.getBook())
        if (const auto top = book->getTopNode())
            for (const auto& chapter : top->getChildren()) chapters.add(chapter);
    return chapters;
}

CSpellCheckExam::CSpellCheckExam(VExamWin& window)
    : CSpellCheckCommand("Spell Check Exam", window, true), examWindow_(window) {}

NodeList CSpellCheckExam::everything() const {
    NodeList questions;
    const auto exam = examWindow_.getExam();
    // Question numbers start at 1, and a number without a node is skipped.
    for (int number = 1; exam && number <= exam->questionCount(); ++number)
        if (const auto node = examWindow_.getQuestionNodeAt(number)) questions.add(node);
    return questions;
}

bool CSpellCheckCommand::doIt() {
    window_.endEditing();
    ChangeBatch changes;
    int replacements = 0;
    {
        // The batch is declared outside this scope, so it outlives the window, which is destroyed
        // before the commit. The count has to be read while the window still exists.
        VSpellCheck check{window_, forTest_, [this] { return everything(); }, changes};
        check.runModal();
        replacements = check.replacementCount();
    }
    if (replacements > 0) {
        if (const auto document = window_.getDocument()) document->saveChanges();
        changes.commit();
        window_.markModified();
        window_.updateMenus();
    }
    return true;
}

bool CSpellOptions::doIt() {
    // The dialog edits a copy, so cancelling leaves the window's options as they were.
    SearchOptions options = window_.options();
    if (!VSpellOptions::edit(options, forTest_, false)) return false;
    window_.setOptions(options);
    return true;
}

void registerSpellingCommands() {
    registerSpellCheckProcs();
    registerSpellOptionsProcs();
    CommandTable::add<VBookWin>(Cmd::Spelling, [](VBookWin& window) { window.run<CSpellCheckTestbank>(window); });
    CommandTable::add<VExamWin>(Cmd::Spelling, [](VExamWin& window) { window.run<CSpellCheckExam>(window); });
}

} // namespace quillet
