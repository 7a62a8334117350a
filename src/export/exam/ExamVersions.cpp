#include "export/exam/ExamVersions.h"

#include "export/CExportCommand.h"
#include "export/QuestionWriter.h"
#include "model/base/Progress.h"
#include "model/outline/MNode.h"
#include "model/prefs/Product.h"
#include "model/question/MQuestion.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "translate/ExportContext.h"
#include "translate/Translate.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/Random.h"
#include "util/files/AppFolders.h"
#include "util/files/LineFile.h"
#include "util/packing/ZipArchive.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kMostVersions = 26;

MString escapeXmlText(const MString& text) {
    MString result;
    for (int index = 0; index < text.length(); ++index) {
        switch (const char16_t unit = text[index]) {
        case u'&': result += "&amp;"; break;
        case u'<': result += "&lt;"; break;
        case u'>': result += "&gt;"; break;
        case u'\'': result += "&apos;"; break;
        case u'"': result += "&quot;"; break;
        default: result.append(unit);
        }
    }
    return result;
}

} // namespace

std::vector<ExamItem> collectExamItems(LayoutHost& host) {
    ExamLayout pages{host};
    pages.setPartFlags(ExamPart::Test);
    pages.paginate();
    std::vector<ExamItem> items;
    const MRefArray<MNode> nodes = host.getProblemSet().getTopNode()->getChildren();
    for (int index = 0; index < nodes.count();) {
        const auto question = nodes[index]->getQuestion();
        const MatchingGroupBlock* block = question && question->getType() == QuestionType::Matching
                                              ? pages.findMatchingBlock(*nodes[index])
                                              : nullptr;
        ExamItem item;
        do item.nodes.append(nodes[index++]);
        while (block && index < nodes.count() && pages.findMatchingBlock(*nodes[index]) == block);
        items.push_back(std::move(item));
    }
    return items;
}

void arrangeNextVersion(std::vector<ExamItem>& items, const std::vector<MString>& typeNames) {
    const int count = static_cast<int>(items.size());
    std::vector<std::pair<MString, ExamItem>> typed;
    for (int index = 0; index < count; ++index) typed.emplace_back(typeNames[index], std::move(items[index]));
    for (int remaining = count; remaining >= 1; --remaining) {
        const auto drawn = typed.begin() + (randomInt(remaining) - 1);
        auto moved = std::move(*drawn);
        typed.erase(drawn);
        typed.push_back(std::move(moved));
    }
    for (int index = 0; index + 1 < count; ++index) {
        const auto found = std::find_if(typed.begin() + index, typed.end(),
                                        [&](const auto& each) { return each.first == typeNames[index]; });
        if (found != typed.end() && found != typed.begin() + index) {
            auto moved = std::move(*found);
            typed.erase(found);
            typed.insert(typed.begin() + index, std::move(moved));
        }
    }
    items.clear();
    for (auto& [name, item] : typed) items.push_back(std::move(item));
}

MString versionLetter(int number) {
    return MString{static_cast<char16_t>(u'A' + std::clamp(number, 1, kMostVersions) - 1)};
}

bool writeTressalArchive(CExportCommand& command, QuestionWriter& writer, LayoutHost& host, const MString& path,
                         int versions, Progress& progress) {
    const ExportSettings& settings = command.getSettings();
    std::vector<ExamItem> items = collectExamItems(host);
    std::vector<MString> typeNames;
    for (const ExamItem& item : items) typeNames.push_back(writer.exportTypeName(*item.nodes.first()));

    ZipArchive archive{path, ZipArchive::Record::EveryName};
    const ExportScope scope{path, makeFilePath(path, settings.imagesFolder)};
    scope->currentExportArchive = &archive;
    progress.setStepCount(static_cast<int>(items.size()) * versions);
    bool written = true;
    for (int version = 1; version <= versions && written && !progress.isCancelled(); ++version) {
        const MString letter = versionLetter(version);
        archive.createFolder(makeFilePath(path, settings.imagesFolder));
        const auto file =
            archive.newLineFile(makeFilePath(path, MString::concat(getFileBaseName(path), "-", letter, ".xml")));
        file->setLineEnding(settings.lineEnds);
        file->setIndent(LineFile::Indent::ByTags);
        file->setUtf8(true);
        file->appendLine("<?xml version='1.0' encoding='utf-8' standalone='yes'?>");
        file->appendText("<quillet type='test' platform='Windows' app-version='", escapeXmlText(getVersionText()),
                         "'>");
        file->appendLine("<header>");
        file->appendText("<title>", escapeXmlText(settings.poolTitle), "</title>");
        file->appendText("<version>", letter, "</version>");
        file->appendLine("</header>");
        if (version > 1) arrangeNextVersion(items, typeNames);
        for (const ExamItem& item : items) {
            command.setCurrentNode(item.nodes.first());
            if (item.isGroup())
                writer.writeMatchingGroup(command, *file, item.nodes);
            else
                writer.writeQuestion(command, *file, *item.nodes.first());
            progress.step();
        }
        file->appendLine("</quillet>");
        written = file->save();
    }
    releaseTranslatorTemplates();
    if (progress.isCancelled() || !written) {
        archive.abandon();
        return false;
    }
    if (!archive.close()) {
        report_error_alert(MString::concat("Sorry, there was a problem creating the file.\n\n", path,
                                           "\n\nThe disk may be full, or the file or its folder locked."));
        return false;
    }
    return true;
}

} // namespace quillet
