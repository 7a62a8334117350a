/*
 * Supplies the word walk with the texts of questions and the titles of sections.
 * `QuestionWordSource::textsOf` looks up a node's question, and the source's own `textsOfQuestion`
 * lists the texts in walking order. Formatted texts are handed out themselves, and their
 * write-back just dates the question. Descriptors, variables and titles are edited in a scratch
 * text instead, whose write-back carries the whole result to its owner.
 */
#include "model/words/QuestionWords.h"

#include "model/documents/MDocument.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/text/TextFormat.h"
#include "richtext/document/Blocks.h"

namespace quillet {
namespace {

void collectSections(MNode& node, NodeList& sections) {
    if (node.holdsContent()) return;
    // Added before its children, which gives outline order: chapter 1, section 1.1, section 1.2,
    // chapter 2.
    sections.add(&node);
    for (const auto& child : node.getChildren()) collectSections(*child, sections);
}

NodeList sectionsOf(const NodeList& nodes) {
    NodeList sections;
    for (const auto& node : nodes) collectSections(*node, sections);
    return sections;
}

/// The characters of a scratch copy as they are: a translation would respell symbols that were not replaced.
MString typedTextOf(MFormattedText& text) {
    const FormattedTextAccess doc{text};
    return rtGetText(*doc);
}

bool showsExplanations(QuestionType type) {
    return type != QuestionType::Essay && type != QuestionType::Matching && type != QuestionType::Vocabulary;
}

} // namespace

WordSource::Texts QuestionWordSource::textsOf(MNode& node, Purpose purpose) {
    const auto question = node.getQuestion();
    return question ? textsOfQuestion(*question, purpose) : Texts{};
}

WordSource::Text QuestionWordSource::inPlace(MQuestion& question, MRefPtr<MFormattedText> text) {
    // The walk edits `text` itself, so nothing has to be copied back and the argument goes unused.
    // The captured reference keeps the question alive for as long as the write-back.
    return {std::move(text), [held = MRefPtr{&question}](MFormattedText&) { held->touchModificationDate(); }};
}

WordSource::Texts QuestionTextWords::textsOfQuestion(MQuestion& question, Purpose) {
    return {inPlace(question, question.getText())};
}

WordSource::Texts AnswerTextWords::textsOfQuestion(MQuestion& question, Purpose) {
    Texts texts;
    // Answers are numbered from 1, so three of them are listed as 3, 2, 1; a number without an
    // answer is passed over.
    for (int number = question.getAnswerCount(); number >= 1; --number) {
        if (const auto answer = question.getAnswer(number)) texts.push_back(inPlace(question, answer->getText()));
    }
    return texts;
}

WordSource::Texts ExplanationTextWords::textsOfQuestion(MQuestion& question, Purpose purpose) {
    // A pass over words still gets these texts, whatever the question's type.
    if (purpose == Purpose::Find && !showsExplanations(question.getType())) return {};
    Texts texts{inPlace(question, question.getExplanation())};
    for (int number = question.getAnswerCount(); number >= 1; --number) {
        if (const auto answer = question.getAnswer(number)) texts.push_back(inPlace(question, answer->getFeedback()));
    }
    return texts;
}

WordSource::Texts CommentTextWords::textsOfQuestion(MQuestion& question, Purpose) {
    return {inPlace(question, question.getComment())};
}

WordSource::Texts SharedTextWordSource::textsOfQuestion(MQuestion& question, Purpose) {
    const auto resources = question.getResourceManager();
    const auto resource = resources ? resourceOf(question, *resources) : nullptr;
    if (!resource || visited_.contains(resource->getUniqueName())) return {};
    // The name is noted when the text is handed out, so a later question with the same resource
    // adds nothing. If questions 1 and 4 share a note, it is walked with question 1, and a
    // replacement dates that question alone.
    visited_.add(resource->getUniqueName());
    return {inPlace(question, resource->getText())};
}

MRefPtr<MFormattedTextResource> InstructionTextWords::resourceOf(const MQuestion& question,
                                                                 const MResourceManager& resources) {
    return resources.getInstruction(question.getInstructionName());
}

MRefPtr<MFormattedTextResource> NoteTextWords::resourceOf(const MQuestion& question,
                                                          const MResourceManager& resources) {
    return resources.getNote(question.getNoteName());
}

WordSource::Texts QuestionFieldWords::textsOfQuestion(MQuestion& question, Purpose) {
    using enum Descriptor;
    const auto resources = question.getResourceManager();
    Texts texts;
    for (const Descriptor descriptor : {Topic, Objective, User1, User2, Skill}) {
        const auto value = resources ? resources->getStringResource(question.getDescriptor(descriptor)) : nullptr;
        if (!value) continue;
        // The value is a string, so the walk edits a copy and `setString` takes over the result
        // after a replacement. A later question with the same value is asked for its texts when
        // the walk reaches it, and so copies the string as replaced.
        texts.push_back({dbNew<MFormattedText>(value->getString()),
                         [value](MFormattedText& text) { value->setString(typedTextOf(text)); }});
    }
    return texts;
}

WordSource::Texts VariableTextWords::textsOfQuestion(MQuestion& question, Purpose) {
    const auto variables = question.getVariables();
    if (!variables) return {};
    const auto writeBack = [held = MRefPtr{&question}, variables](MFormattedText& text) {
        // The date is set before the comparison below, so it changes even when a word is replaced
        // by itself.
        held->touchModificationDate();
        // The scratch text holds the earlier replacements of this walk too, so writing all of it
        // back loses none of them.
        const MString generation = typedTextOf(text);
        if (generation == variables->getGenerationText()) return;
        // `setTexts` takes both texts, so the calculation is passed on as it stands.
        held->changeIndexed([&] { variables->setTexts(generation, variables->getCalculationText()); });
    };
    return {{dbNew<MFormattedText>(variables->getGenerationText()), writeBack}};
}

NodeNameWords::NodeNameWords(const NodeList& nodes) : WordSource(sectionsOf(nodes)) {}

WordSource::Texts NodeNameWords::textsOf(MNode& node, Purpose) {
    const auto title = dbNew<MFormattedText>();
    // The name goes in and comes out as markup, so a replacement leaves it in the form in which it
    // was read.
    title->importText(node.getName(), TextFormat::Markup);
    const auto writeBack = [held = MRefPtr{&node}](MFormattedText& text) {
        held->setName(text.exportText(TextFormat::Markup));
        // A node may belong to no document, and then there is nothing to save.
        if (const auto document = MDocument::documentOf(held.get())) document->saveChanges();
    };
    return {{title, writeBack}};
}

} // namespace quillet
