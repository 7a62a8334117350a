#pragma once

#include "util/MRefArray.h"
#include "util/MString.h"

#include <functional>
#include <vector>

namespace quillet {

class CExportCommand;
class LayoutHost;
class MNode;
class Progress;
class QuestionWriter;

/// One item of a test as a format's writer sees it: a question, or a run of matching questions that the test shows
/// as one group, which moves as one unit.
struct ExamItem {
    MRefArray<MNode> nodes;
    [[nodiscard]] bool isGroup() const { return nodes.count() > 1; }
};

/// The test's questions as items, in the test's order. The test itself is not changed.
std::vector<ExamItem> collectExamItems(LayoutHost& host);

/// The arrangement of a further version: the items shuffled, then moved back so that the sequence of their types,
/// `typeNames`, stays that of the test. Rearrangements accumulate from version to version.
void arrangeNextVersion(std::vector<ExamItem>& items, const std::vector<MString>& typeNames);

/// The letter of version `number` from 1: "A" to "Z".
MString versionLetter(int number);

/// Writes `versions` versions of the test, as the files of a Tressal archive at `path`: "<name>-A.xml" and on,
/// with the pictures in the images folder of the settings. Each question carries its number in the test in every
/// version. False after an alert, or when cancelled.
bool writeTressalArchive(CExportCommand& command, QuestionWriter& writer, LayoutHost& host, const MString& path,
                         int versions, Progress& progress);

/// Writes the test through a learning system's writer, as the settings' format asks: a Blackboard pool or a WebCT
/// package in a zip archive at `path`, a folder at `path` that holds one web page, or a WebCT Vista package with one
/// file for each question. False after an alert, or when cancelled.
bool writeExamPackage(CExportCommand& command, QuestionWriter& writer, LayoutHost& host, const MString& path,
                      Progress& progress);

} // namespace quillet
