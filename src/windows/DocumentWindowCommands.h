#pragma once

#include "model/outline/MNode.h"
#include "model/question/QuestionType.h"
#include "util/MRefArray.h"
#include "util/MString.h"
#include "windows/book/QuestionProperties.h"

#include <functional>

namespace quillet {

class VBookWin;
class VDocumentWindow;
class VExamWin;

/// Whether a test is first checked for content that its type cannot deliver.
enum class CheckContent : bool { No, Yes };

/// The commands that testbank and test windows run by themselves: when they save, when True or False is clicked,
/// when something is dropped on them, and when the properties pane changes a question. The commands set them at
/// start-up, as they register their menu items; until then a save fails and the rest do nothing.
struct DocumentWindowCommands {
    /// Each tells the user when it fails, and then leaves the file and the window's edit state as they were.
    std::function<bool(VBookWin& window)> saveTestbank;
    std::function<bool(VExamWin& window, CheckContent check)> saveTest;
    /// Makes the clicked True or False the answer of the selected question.
    std::function<void(VDocumentWindow& window)> markCorrect;
    /// What is dragged from `source` goes to `at` in `target` as a copy.
    std::function<void(VDocumentWindow& source, VDocumentWindow& target, MRefPtr<MNode> at)> copyDropped;
    /// The window's selection moves to `at`.
    std::function<void(VDocumentWindow& window, MRefPtr<MNode> at)> moveSelection;
    /// Gives a property, or a type, to every question at or under the nodes, after asking when there are several.
    std::function<void(VDocumentWindow& window, NodeList nodes, QuestionProperty property, const MString& text)>
        setProperty;
    std::function<void(VDocumentWindow& window, NodeList nodes, QuestionType type)> setType;
};

/// The commands set theirs through it.
[[nodiscard]] DocumentWindowCommands& documentWindowCommands();

} // namespace quillet
