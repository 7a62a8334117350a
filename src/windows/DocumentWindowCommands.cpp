/*
 * Hands out one table of commands, shared by every caller and filled on the first call with
 * functions that fail a save or do nothing, so that no entry is ever an empty std::function, which
 * would throw when called.
 */
#include "windows/DocumentWindowCommands.h"

namespace quillet {

DocumentWindowCommands& documentWindowCommands() {
    static DocumentWindowCommands commands{
        .saveTestbank = [](VBookWin&) { return false; },
        .saveTest = [](VExamWin&, CheckContent) { return false; },
        .markCorrect = [](VDocumentWindow&) {},
        .copyDropped = [](VDocumentWindow&, VDocumentWindow&, MRefPtr<MNode>) {},
        .moveSelection = [](VDocumentWindow&, MRefPtr<MNode>) {},
        .setProperty = [](VDocumentWindow&, NodeList, QuestionProperty, const MString&) {},
        .setType = [](VDocumentWindow&, NodeList, QuestionType) {},
    };
    return commands;
}

} // namespace quillet
