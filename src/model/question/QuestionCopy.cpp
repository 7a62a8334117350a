/*
 * Makes a stored question a copy of one that may come from another document. copyFromDocument
 * drives the steps in a fixed order: give up the uses of the old resources, copy settings, texts,
 * answers and variables, translate resource names into those of the target, then count the uses of
 * the new names. The steps share the question's name fields and the generation text of its
 * variables, which collectResourceNames reads before and after.
 */
#include "model/documents/MDocument.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/question/TextLinks.h"
#include "model/resources/MResourceManager.h"

namespace quillet {
namespace {

/// The markup with each graphic's name replaced by what `rename` answers for it.
MString renameGraphics(MString markup, const std::function<MString(const MString&)>& rename) {
    // A name runs from this opening to the next backslash. With a two-letter name at index 4, the
    // closing backslash is at 6; after a three-letter replacement the search resumes at 4 + 3 + 2
    // = 9, past that backslash and the character behind it, so a replaced name is never searched
    // again. An opening without a closing backslash ends the loop and stays as it is.
    const MString opening = "\\g\\o";
    for (int start = markup.find(opening); start >= 0;) {
        start += opening.length();
        const int end = markup.find(u'\\', start);
        if (end < 0) break;
        const MString name = rename(markup.substring(start, end - start));
        markup.remove(start, end - start);
        markup.insert(start, name);
        start = markup.find(opening, start + name.length() + 2);
    }
    return markup;
}

} // namespace

void MQuestion::collectResourceNames(NameList& names) const {
    for (const MPersistentString* field :
         {&instructionName_, &objective_, &user1_, &user2_, &skill_, &topic_, &noteName_})
        names.add(*field);
    // Here renameGraphics serves only to visit the names: the callback hands each one back
    // unchanged and the resulting string is dropped.
    if (const auto variables = getVariables()) {
        renameGraphics(variables->getGenerationText(), [&](const MString& name) {
            names.add(name);
            return name;
        });
    }
}

void MQuestion::copyFromDocument(const MQuestion& other, MDocument* source, MDocument& target) {
    // Running it all inside changeIndexed lets the testbank indexes follow the whole copy as a
    // single change.
    changeIndexed([&] {
        const auto resources = target.getResourceManager();
        setResourceManager(resources);
        // The old names must be collected before anything is overwritten, because afterwards
        // nothing tells which uses to give back.
        NameList usedBefore;
        collectResourceNames(usedBefore);
        resources->removeUses(usedBefore);

        // Settings come first since copyTextsFrom asks for the new type.
        copySettingsFrom(other);
        copyTextsFrom(other, source, target);
        if (const auto variables = other.getVariables()) {
            if (!getVariables()) link(variables_, target.newCalcVariant());
            getVariables()->copyValuesFrom(*variables);
        }
        // Must follow the copying of the variables, whose generation text still holds the source's
        // graphic names and is reworded here.
        copyResourcesFrom(other, target);

        NameList used;
        collectResourceNames(used);
        resources->addUses(used);
    });
}

void MQuestion::copySettingsFrom(const MQuestion& other) {
    // Takes the other question's settings wholesale, then puts back the few that belong to this
    // question, such as its lock bits. A setting added to the struct is therefore copied unless it
    // is restored here.
    const Settings own = std::exchange(settings_, other.settings_);
    settings_.formerPageBreak = own.formerPageBreak;
    settings_.lockBits = own.lockBits;
    settings_.reservedBytes[1] = own.reservedBytes[1];
    settings_.reservedShort = own.reservedShort;
    settings_.reservedWord = own.reservedWord;
    // Answer rules mean something only for a multiple-part question, so other types get the
    // defaults back: one rule, no labels, the short length.
    if (getType() != QuestionType::MultiplePart) {
        settings_.ruleCount = 1;
        settings_.ruleLabels = false;
        settings_.ruleLength = kShortRule;
    }
    pageReference_ = other.pageReference_;
    creationDate_ = other.creationDate_;
    modificationDate_ = other.modificationDate_;
    lastUsedDate_ = other.lastUsedDate_;
}

void MQuestion::copyTextsFrom(const MQuestion& other, MDocument* source, MDocument& target) {
    if (!getText()) setText(target.newFormattedText());
    if (const auto text = other.getText()) copyTextInto(target, *text, source, getText());

    answers_.removeAll();
    for (const auto& answer : other.getAnswers()) target.newAnswer(this)->copyAnswerFrom(*answer, source, target);
    // A true/false question with a single answer has that answer marked correct, whatever the
    // source said.
    if (getType() == QuestionType::TrueFalse && getAnswerCount() == 1) getAnswer(1)->setCorrect(true);

    for (const auto field :
         {&MQuestion::comment_, &MQuestion::auxiliaryText_, &MQuestion::answerSpace_, &MQuestion::explanation_}) {
        // An existing text is refilled rather than replaced. Where the other question has none, or
        // an empty one, successorText deletes this question's text and the link becomes null.
        const auto own = follow<MFormattedText>(this->*field);
        const auto text = unlessEmpty(follow<MFormattedText>(other.*field));
        link(this->*field, text ? copyTextInto(target, *text, source, own) : successorText(*this, own, nullptr));
    }
}

void MQuestion::copyResourcesFrom(const MQuestion& other, MDocument& target) {
    const auto resources = target.getResourceManager();
    // Maps each name in the source to the name it got in the target. Without a source manager it
    // stays empty, and the lookups below then leave the question with no instruction, note or
    // descriptors.
    std::map<MString, MString> ownNames;
    if (const auto source = other.getResourceManager()) {
        NameList names;
        other.collectResourceNames(names);
        ownNames = resources->importQuestionResources(names, *source);
    }

    // Assigned directly, not through the setters, because copyFromDocument moves the use counts
    // for all names together.
    instructionName_ = ownNames[other.instructionName_];
    noteName_ = ownNames[other.noteName_];
    for (const Descriptor descriptor : kDescriptors)
        descriptorField(descriptor) = ownNames[other.getDescriptor(descriptor)];

    // Only generation text that came from the other question is reworded; variables this question
    // already had use names of its own store. A graphic that was not imported keeps its name.
    if (const auto variables = other.getVariables() ? getVariables() : nullptr) {
        const MString text = variables->getGenerationText();
        const MString renamed =
            renameGraphics(text, [&](const MString& name) { return ownNames[name].isEmpty() ? name : ownNames[name]; });
        if (renamed != text) variables->rewordGenerationText(renamed);
    }
}

} // namespace quillet
