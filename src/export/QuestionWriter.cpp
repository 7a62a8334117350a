/*
 * Maps each export format to a factory for its writer; registrations fill the table, and a run
 * then has a writer built from its settings.
 */
#include "export/QuestionWriter.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"

#include <map>

namespace quillet {
namespace {

std::map<ExportFormat, QuestionWriterFactory>& writerFactories() {
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::map<ExportFormat, QuestionWriterFactory> factories;
    return factories;
}

} // namespace

MString QuestionWriter::exportTypeName(const MNode& node) const {
    const auto question = node.getQuestion();
    return question ? question->getTypeCode() : MString{"section"};
}

void registerQuestionWriter(ExportFormat format, QuestionWriterFactory factory) {
    writerFactories()[format] = std::move(factory);
}

std::unique_ptr<QuestionWriter> makeQuestionWriter(const ExportSettings& settings) {
    // `find` adds no empty entry, which `hasQuestionWriter` would take for a writer.
    const auto found = writerFactories().find(settings.format);
    return found == writerFactories().end() ? nullptr : found->second(settings);
}

bool hasQuestionWriter(ExportFormat format) {
    return writerFactories().contains(format);
}

} // namespace quillet
