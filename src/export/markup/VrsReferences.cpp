/*
 * Keeps lists of names and gives each new name the next position, so that questions can refer to
 * lists that are not written yet. writeVrsmlPart leaves a marker line after the opening script,
 * positionOf fills the lists while questions are written, and writeVrsmlEnd puts the finished
 * lists in the marker's place and closes the document. The ids in those lists come from the same
 * positions, so names may only be added at the end, never sorted or removed.
 */
#include "export/markup/VrsReferences.h"

#include "export/CExportCommand.h"
#include "export/fields/FieldText.h"
#include "export/fields/QuestionFields.h"
#include "export/fields/XhtmlFieldText.h"
#include "export/scripts/ExportScript.h"
#include "export/xhtml/XmlText.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {
namespace {

/// Instructions are written as XHTML with MathML, their variables as the definitions the target fills in.
constexpr std::uint32_t kInstructionFlags =
    field_flag::kMathML | xhtml_flag::kVariablesAsValues | xhtml_flag::kVariablesAsDefinitions;

// Moves `at` on by what insertText reports, so that successive calls come out in order and not
// each above the one before.
void insertLines(LineFile& document, int& at, const MString& text) {
    at += document.insertText(at, text);
}

void writeInstructions(const std::vector<MString>& names, MResourceManager* resources, LineFile& document, int& at) {
    if (names.empty()) return;
    insertLines(document, at, "<rulist id=\"Instruction\">");
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (names[n].isEmpty()) continue;
        // The index is raised by one to match positionOf, which counts from 1: the third name gets
        // "Instruction-3".
        insertLines(document, at,
                    MString::concat("<ruelement id=\"Instruction-", MString{static_cast<int>(n + 1)}, "\">"));
        const auto instruction = resources ? resources->getInstruction(names[n]) : nullptr;
        // The element is written even when no instruction of that name is found, so that a
        // question's reference still has a target.
        if (instruction && instruction->getText()) {
            insertLines(document, at, "<xhtml:div>");
            insertLines(document, at, convertFieldText(instruction->getText().get(), kInstructionFlags));
            insertLines(document, at, "</xhtml:div>");
        }
        insertLines(document, at, "</ruelement>");
    }
    insertLines(document, at, "</rulist>");
}

void writeDescriptorValues(const std::vector<MString>& names, const MString& label, MResourceManager* resources,
                           LineFile& document, int& at) {
    if (names.empty()) return;
    // The label serves as the list's id and as the prefix of its entries: with the label "Topic",
    // the second value gets "Topic-2".
    insertLines(document, at, MString::concat("<rulist id=\"", label, "\">"));
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (names[n].isEmpty()) continue;
        insertLines(document, at,
                    MString::concat("<ruelement id=\"", label, "-", MString{static_cast<int>(n + 1)}, "\">"));
        insertLines(document, at, "<text>");
        const auto value = resources ? resources->getStringResource(names[n]) : nullptr;
        // A value that is not found leaves an empty text, and the entries after it keep their
        // numbers.
        insertLines(document, at, value ? xmlEscape(value->getString()) : MString{});
        insertLines(document, at, "</text>");
        insertLines(document, at, "</ruelement>");
    }
    insertLines(document, at, "</rulist>");
}

} // namespace

int VrsReferences::positionOf(int list, const MString& name) {
    // A result of 0 means that there is nothing to refer to; a list number out of range gives it
    // too.
    if (name.isEmpty() || list < 0 || list >= static_cast<int>(lists_.size())) return 0;
    auto& names = lists_[static_cast<std::size_t>(list)];
    const auto found = std::ranges::find(names, name);
    // Asking for "a", "b" and "a" gives 1, 2 and 1: a known name keeps its position and is not
    // added twice.
    if (found != names.end()) return static_cast<int>(found - names.begin()) + 1;
    names.push_back(name);
    return static_cast<int>(names.size());
}

void VrsReferences::addEverything(MProblemSet& problemSet) {
    const auto resources = problemSet.getResourceManager();
    if (!resources) return;
    // Goes through positionOf, so names that are already listed keep their positions and only new
    // ones are added.
    for (const auto& instruction : resources->iterateInstructions())
        positionOf(kInstructions, instruction->getUniqueName());
    for (const Descriptor descriptor : kDescriptors)
        for (const auto& value : resources->iterateByCategory(problemSet.getDescriptorName(descriptor)))
            positionOf(descriptor, value->getUniqueName());
}

void VrsReferences::writeLists(MProblemSet& problemSet, LineFile& document) const {
    int at = 0;
    while (at < document.lineCount() && document.lineAt(at) != kReferenceListMarker) ++at;
    // Without a marker line the document is left as it is, and no list is written.
    if (at == document.lineCount()) return;
    // With the marker gone, `at` is the line where the first list goes. Each helper moves it past
    // its own lines, which puts the instructions first and the descriptors after them.
    document.removeLine(at);
    const auto resources = problemSet.getResourceManager();
    writeInstructions(names(kInstructions), resources.get(), document, at);
    for (const Descriptor descriptor : kDescriptors)
        writeDescriptorValues(names(static_cast<int>(descriptor)),
                              makeXmlName(problemSet.getDescriptorLabel(descriptor)), resources.get(), document, at);
}

void writeVrsmlPart(CExportCommand& command, LineFile& document, VrsReferences& references, bool everything) {
    // The part script has no node and uses the plain question resolver, so expanding it adds no
    // name to the lists.
    expandExportScript("vrsml_part", {document, nullptr, resolveQuestionField});
    document.appendLine(kReferenceListMarker);
    if (everything) references.addEverything(command.getProblemSet());
}

void writeVrsmlEnd(CExportCommand& command, LineFile& document, const VrsReferences& references) {
    // The lists go in at the marker, above the questions, while the two closing tags are added at
    // the end. The part script has to have opened both elements.
    references.writeLists(command.getProblemSet(), document);
    document.appendLine("</volume>");
    document.appendLine("</vrsml>");
}

} // namespace quillet
