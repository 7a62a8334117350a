/*
 * Turns questions into DVML items or VRS markup by expanding export scripts, with `markup_`
 * choosing the script prefix and which hooks do any work. In the VRS form the package hooks keep a
 * manifest open and the document hooks frame the document and gather its media names, which
 * endPackage then lists, so a document has to end before its package does. In the DVML form
 * beginPage pushes a list file on a stack, writeQuestion and addPageEntry add to the top one, and
 * endPage pops and closes it. Both forms share `references_`, whose positions grow as questions
 * are written.
 */
#include "export/markup/VrsMarkupWriter.h"

#include "export/CExportCommand.h"
#include "export/items/LearningTypes.h"
#include "export/items/SharedChoices.h"
#include "export/markup/VrsFields.h"
#include "export/packages/ScriptFiles.h"
#include "export/scripts/ExportScript.h"
#include "export/testbank/CTestbankExport.h"
#include "export/xhtml/XmlText.h"
#include "model/outline/MNode.h"
#include "model/prefs/Product.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"
#include "translate/ExportContext.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileSink.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {
namespace {

// Splits a list script in two: beginPage writes the lines before it, endPage those after it. It
// starts like a script call, so both loops compare a line with it before they expand anything.
constexpr const char* kItemListMarker = "~%item_list";
constexpr const char* kConvertedToEssay =
    "\tWarning\tQuestion has been converted to essay. Do not publish this question from VRS without checking it first.";

/// The descriptors that a group's head lists, each under its own element.
struct DescriptorElements {
    Descriptor descriptor;
    const char* list;
    const char* entry;
};
// Only these three descriptors reach the head of a DVML group, while the VRS form takes the five
// kinds of `kMetadataKinds`.
constexpr DescriptorElements kDvmlDescriptors[] = {
    {Descriptor::Topic, "subjects", "subject"},
    {Descriptor::Skill, "skills", "skill"},
    {Descriptor::Objective, "objectives", "objective"},
};

/// The metadata that a VRS markup group carries, by the field that names each descriptor.
constexpr const char* kMetadataKinds[] = {"topic", "skill", "objective", "user_1", "user_2"};

/// A vocabulary or answer-rule question that goes out as an essay item, which loses how it is marked.
bool convertsToEssay(const MQuestion& question, const MString& type) {
    // Both tests are needed: a question of another type that goes out as "essay" loses nothing and
    // gets no warning.
    const bool special =
        question.getType() == QuestionType::Vocabulary || question.getType() == QuestionType::MultiplePart;
    return special && type == "essay";
}

/// The name of an outline level in DVML, which names its scripts.
MString levelName(const MNode& node, bool partsLevel) {
    // A node with content is a "chapter" at level 2 and a "problemset" at any other level,
    // whatever the parts setting.
    if (node.holdsContent()) return node.getLevel() == 2 ? "chapter" : "problemset";
    const int below = node.getLevelsBelow();
    switch (node.getLevel()) {
    case 1: return "volume";
    // With parts, a level 2 node with three levels below it is a "part", and a level 3 node with
    // two below it a "chapter". With only two levels below, level 2 is itself the "chapter", and a
    // level 3 node with one below falls back to "group".
    case 2: return partsLevel && below > 2 ? "part" : "chapter";
    case 3: return partsLevel && below > 1 ? "chapter" : "group";
    default: return "group";
    }
}

// Leaves "manifest" and "resources" open for endPackage to close. The item's identifierref "vrsml"
// has to stay equal to the identifier of the resource that endPackage writes. The product title
// and version are escaped because they become XML text.
std::vector<MString> manifestHead() {
    return {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<manifest identifier="MANIFEST1" xmlns="http://www.imsglobal.org/xsd/imscp_v1p1" )"
        R"(xmlns:imsmd = "http://www.imsglobal.org/xsd/imsmd_v1p2" )"
        R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
        R"(xsi:schemaLocation="http://www.imsglobal.org/xsd/imscp_v1p1schema/imscp_v1p1.xsd">)",
        "<metadata>",
        "<schema>IMS Content</schema>",
        "<schemaversion>1.1</schemaversion>",
        "<imsmd:record>",
        "<imsmd:general>",
        "<imsmd:title>",
        R"(<imsmd:langstring xml:lang="en_US">Testbank Manifest</imsmd:langstring>)",
        "</imsmd:title>",
        "<imsmd:description>",
        MString::concat(R"(<imsmd:langstring xml:lang="en_US">IMS Manifest for a Testbank created with )",
                        xmlEscape(getProductTitle()), " ", xmlEscape(getVersionText()), "</imsmd:langstring>"),
        "</imsmd:description>",
        "</imsmd:general>",
        "</imsmd:record>",
        "</metadata>",
        R"(<organizations default="org1">)",
        R"(<organization identifier="org1">)",
        R"(<item identifier="org1_1" identifierref="vrsml"/>)",
        "</organization>",
        "</organizations>",
        "<resources>",
    };
}

/// A page's name as a file name: what could name another folder or trouble a manifest becomes "_".
MString pageFileName(const MString& name) {
    // Lowering the name first lets the test below do with a to z. "Ch. 1/2: Sets" becomes "ch.
    // 1_2_ sets"; letters outside ASCII turn into "_" as well.
    MString file = name.lowered();
    for (int i = 0; i < file.length(); ++i) {
        const char16_t unit = file[i];
        const bool plain = (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') || unit == u'-' ||
                           unit == u'_' || unit == u'.' || unit == u' ';
        if (!plain) file.setCharAt(i, u'_');
    }
    return file;
}

// A command of another class gives a null pointer here and counts as a partial export.
bool wholeTestbankExported(const CExportCommand& command) {
    const auto* testbank = dynamic_cast<const CTestbankExport*>(&command);
    return testbank && testbank->exportsWholeTestbank();
}

} // namespace

// Defined here, where LineFile is a complete type, since the unique_ptr members delete their files
// in it.
VrsMarkupWriter::~VrsMarkupWriter() = default;

void VrsMarkupWriter::beginPackage(CExportCommand& command, const MString& /*name*/, MNode& /*root*/) {
    // Numbering restarts for both forms, so this stands before the early return. writeQuestion
    // counts on from here.
    command.getRunState().questionNumber = 1;
    FileSink* sink = exportContext().currentExportArchive;
    // Without an archive, or for DVML, `manifest_` stays null, which is what tells endPackage to
    // do nothing.
    if (!markup_ || !sink) return;
    manifest_ = newPackageFile(*sink, makeFilePath(getExportFolderPath(), "imsmanifest.xml"));
    for (const MString& line : manifestHead()) manifest_->appendLine(line);
}

void VrsMarkupWriter::endPackage(CExportCommand& /*command*/) {
    if (!manifest_) return;
    if (media_.empty()) {
        manifest_->appendLine(R"(<resource identifier="vrsml" type="other" href="testbank.vrsml"/>)");
    } else {
        // The pictures become files of the one resource, in the order endDocument found them. The
        // list is emptied afterwards, so that another package does not name them again.
        manifest_->appendLine(R"(<resource identifier="vrsml" type="other" href="testbank.vrsml">)");
        for (const MString& file : media_) manifest_->appendText("<file href=\"", xmlEscape(file), "\"/>");
        manifest_->appendLine("</resource>");
        media_.clear();
    }
    manifest_->appendLine("</resources>");
    manifest_->appendLine("</manifest>");
    // The file is saved before it is let go, and the null pointer left behind makes a second call
    // harmless.
    manifest_->save();
    manifest_.reset();
}

void VrsMarkupWriter::beginDocument(CExportCommand& command, LineFile& document) {
    // For a whole testbank the lists are filled before the first question is written, so positions
    // follow the order of the problem set's resources and not that of the questions.
    if (markup_) writeVrsmlPart(command, document, references_, wholeTestbankExported(command));
}

void VrsMarkupWriter::endDocument(CExportCommand& command, LineFile& document) {
    if (!markup_) return;
    // The lists go in before the media are collected, because instructions are written as XHTML
    // and may refer to pictures of their own.
    writeVrsmlEnd(command, document, references_);
    media_ = collectMediaReferences(document);
}

void VrsMarkupWriter::beginPage(CExportCommand& command, MNode& node, const MString& pageName) {
    FileSink* sink = exportContext().currentExportArchive;
    // The VRS form is one document and has no pages; a level without a page name gets no files
    // either.
    if (markup_ || !sink || pageName.isEmpty()) return;
    // Set before the scripts below expand, so that it is in force for the page's own pictures; it
    // has "s" where writeQuestion has "q".
    command.setImageNamePattern(command.getRunState().questionNumber, command.getSettings().textKind, "s");
    const MString level = levelName(node, command.getSettings().partsLevel);
    const MString base = makeFilePath(getExportFolderPath(), pageFileName(pageName));
    const auto page = newPackageFile(*sink, base + ".dvml");
    expandExportScript("dvml_" + level, {*page, &node, vrsFieldResolver(references_, markup_)});
    // The level's ".dvml" file is complete now and is saved at once. Its ".xml" list stays open
    // until endPage, because questions and entries are still to be added.
    page->save();

    Page list{nullptr, "xml_" + level};
    if (const auto script = openExportScript(list.script)) {
        list.list = newPackageFile(*sink, base + ".xml");
        // Writes the opening half of the list script. An empty line counts as the end of the
        // script, so a script without the marker is written whole here.
        for (MString line = script->readLine(); !line.isEmpty() && line != kItemListMarker; line = script->readLine())
            list.list->appendLine(
                expandScriptLine(line, {*list.list, &node, vrsFieldResolver(references_, markup_)}, {}, {}));
    }
    // Pushed even when there is no list script, so that endPage has a page to pop; users of the
    // stack therefore check `list` for null.
    pages_.push_back(std::move(list));
}

void VrsMarkupWriter::addPageEntry(CExportCommand& /*command*/, const MString& entry) {
    // An entry goes to the innermost open page and is dropped when that page has no list file.
    if (!pages_.empty() && pages_.back().list) pages_.back().list->appendLine(entry);
}

void VrsMarkupWriter::endPage(CExportCommand& /*command*/) {
    if (pages_.empty()) return;
    // Taken off the stack before the closing lines are written, which leaves the enclosing page on
    // top again.
    Page page = std::move(pages_.back());
    pages_.pop_back();
    if (!page.list) return;
    if (const auto script = openExportScript(page.script)) {
        // The script is read again from its start, since only its name was kept. This passes over
        // the half that beginPage wrote, marker included.
        MString line = script->readLine();
        while (!line.isEmpty() && line != kItemListMarker) line = script->readLine();
        // The page's node is not kept, so the closing lines are expanded with none and cannot use
        // its fields.
        for (line = script->readLine(); !line.isEmpty(); line = script->readLine())
            page.list->appendLine(
                expandScriptLine(line, {*page.list, nullptr, vrsFieldResolver(references_, markup_)}, {}, {}));
    }
    page.list->save();
}

void VrsMarkupWriter::writeQuestion(CExportCommand& command, LineFile& file, MNode& node) {
    ExportRunState& state = command.getRunState();
    command.setCurrentNode(&node);
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    if (const auto question = node.getQuestion()) {
        // The type names the script and "[item]" gives its scope: an essay in the VRS form expands
        // "vrsml_essay", where "{~%x}" asks the resolver for "item.x".
        const MString type = learningTypeName(ExportFormat::Vrs, *question);
        logHandMarking(command, *question);
        expandExportScript(MString::concat(prefix(), type, "[item]"),
                           {file, &node, vrsFieldResolver(references_, markup_)});
        if (convertsToEssay(*question, type)) command.logIssue(kConvertedToEssay);
        // A DVML question is also entered in the list file of the innermost open page; the VRS
        // form opens no pages.
        if (!markup_ && !pages_.empty() && pages_.back().list)
            expandExportScript("xml_question", {*pages_.back().list, &node, vrsFieldResolver(references_, markup_)});
    }
    // Counts a node without a question too, so numbers follow the nodes passed in.
    ++state.questionNumber;
}

void VrsMarkupWriter::writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) {
    // The head below is bound to the first member, so an empty group has to leave before that.
    if (group.isEmpty()) return;
    beginMatchingGroup(command, group);
    // Both header scripts and the footer read their fields from the group's first member.
    const ScriptTarget head{file, group.first().get(), vrsFieldResolver(references_, markup_)};
    expandExportScript(prefix() + "ma_header", head);
    if (markup_) {
        for (const char* kind : kMetadataKinds) writeMetadataFields(file, group, kind);
    } else {
        writeDvmlDescriptors(command, file, group);
    }
    expandExportScript(prefix() + "ma_header2", head);
    // Members go through writeQuestion, so each takes its own number, item script and list entry,
    // just as a single question does.
    for (const auto& member : group) writeQuestion(command, file, *member);
    expandExportScript(prefix() + "ma_footer", head);
    endMatchingGroup(command);
}

void VrsMarkupWriter::writeDvmlDescriptors(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) {
    // Every member's values get their positions before any list is written, so the head already
    // holds what the items after it refer to.
    for (const auto& member : group)
        if (const auto question = member->getQuestion())
            for (const auto& elements : kDvmlDescriptors)
                references_.positionOf(elements.descriptor, question->getDescriptor(elements.descriptor));
    const auto resources = command.getProblemSet().getResourceManager();
    for (const auto& [descriptor, list, entry] : kDvmlDescriptors) {
        // The whole list is written, not only this group's values. If earlier questions named one
        // topic and this group adds another, both appear and the new one is still the second, as
        // its position says.
        const std::vector<MString>& names = references_.names(static_cast<int>(descriptor));
        if (names.empty()) continue;
        file.appendText("<", list, ">");
        for (const MString& name : names)
            if (const auto value = resources ? resources->getStringResource(name) : nullptr)
                file.appendText("<", entry, "><![CDATA[", xmlEscape(value->getString()), "]]></", entry, ">");
        file.appendText("</", list, ">");
    }
}

void VrsMarkupWriter::writeMetadataFields(LineFile& file, const MRefArray<MNode>& group, const MString& kind) {
    // This resolver gives a descriptor value's position in the reference lists, not its text, so
    // asking for a value may also add it to them.
    const FieldResolver resolve = vrsFieldResolver(references_, markup_);
    std::vector<MString> values;
    for (const auto& member : group) {
        const MString value = resolve(member.get(), MString::concat("question.", kind, ".body"));
        // Keeps distinct values in the order they first appear: members with positions 2, 5 and 2
        // give two fields, with ordinals 2 and 5.
        if (!value.isEmpty() && std::ranges::find(values, value) == values.end()) values.push_back(value);
    }
    if (values.empty()) return;
    // The label belongs to the kind and not to the value, so it is read once, from the first
    // member.
    const MString label = resolve(group.first().get(), MString::concat("question.", kind, ".label"));
    for (const MString& value : values) {
        file.appendLine("<qtimetadatafield>");
        file.appendText("<fieldlabel>", label, "</fieldlabel>");
        file.appendLine("<fieldentry>");
        file.appendText("<ruref linkend=\"", label, "\" ordinal=\"", value, "\"/>");
        file.appendLine("</fieldentry>");
        file.appendLine("</qtimetadatafield>");
    }
}

// A node without a question has no learning type and takes the base class's name.
MString VrsMarkupWriter::exportTypeName(const MNode& node) const {
    const auto question = node.getQuestion();
    return question ? learningTypeName(ExportFormat::Vrs, *question) : QuestionWriter::exportTypeName(node);
}

void registerVrsMarkupWriter() {
    // The variant of the settings reaches the constructor, where 2 chooses the VRS markup and any
    // other number DVML.
    registerQuestionWriter(ExportFormat::Vrs, [](const ExportSettings& settings) {
        return std::make_unique<VrsMarkupWriter>(settings.variant);
    });
}

} // namespace quillet
