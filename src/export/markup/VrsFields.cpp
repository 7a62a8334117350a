/*
 * Answers field paths about descriptors and instructions from the shared reference lists, and
 * leaves the rest to the general question resolver. The resolver handed out tries referenceField
 * first; that splits the path, drops the scope words and looks at the first two tags. No value
 * from it means the path is not its concern, while an empty string is a final answer and stops the
 * search.
 */
#include "export/markup/VrsFields.h"

#include "export/fields/FieldPath.h"
#include "export/fields/QuestionFields.h"
#include "export/markup/VrsReferences.h"
#include "export/xhtml/XmlText.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"

#include <optional>

namespace quillet {
namespace {

struct DescriptorTag {
    const char* tag;
    Descriptor descriptor;
};
constexpr DescriptorTag kDescriptorTags[] = {
    {"topic", Descriptor::Topic},  {"skill", Descriptor::Skill},  {"objective", Descriptor::Objective},
    {"user_1", Descriptor::User1}, {"user_2", Descriptor::User2},
};

// The match is exact, case included; a tag outside the table gives no value.
std::optional<Descriptor> descriptorNamed(const MString& tag) {
    for (const auto& [name, descriptor] : kDescriptorTags)
        if (tag == name) return descriptor;
    return std::nullopt;
}

/// What follows a descriptor: its position in the list, the list's label, or the value's text.
MString descriptorField(VrsReferences& references, MNode& node, Descriptor descriptor, const MString& part) {
    const auto question = node.getQuestion();
    const MString value = question ? question->getDescriptor(descriptor) : MString{};
    const auto problemSet = node.getProblemSet();
    // Handled before the test for an empty value because the label comes from the problem set, so
    // it is there even when the question has no such descriptor.
    if (part == "label") return problemSet ? makeXmlName(problemSet->getDescriptorLabel(descriptor)) : MString{};
    if (value.isEmpty()) return {};
    // The length of the stored value, which is the resource name looked up below, not of the text
    // it leads to.
    if (part == "size") return MString{value.length()};
    const int position = references.positionOf(descriptor, value);
    if (part == "index") return MString{position};
    // An unknown part after a known descriptor gives empty text and does not fall back to the
    // general resolver.
    if (part != "body") return {};
    const auto resources = problemSet ? problemSet->getResourceManager() : nullptr;
    const auto text = resources ? resources->getStringResource(value) : nullptr;
    return text ? xmlEscape(text->getString()) : MString{};
}

std::optional<MString> referenceField(VrsReferences& references, bool markup, MNode* node, const MString& path) {
    if (!node) return std::nullopt;
    std::vector<FieldPathComponent> components = splitFieldPath(path);
    // What only moves the scope to the node itself is passed over.
    std::erase_if(components, [](const FieldPathComponent& component) {
        return component.tag.isEmpty() || component.tag == "item" || component.tag == "question";
    });
    if (components.empty()) return std::nullopt;
    const MString& first = components.front().tag;
    const MString part = components.size() > 1 ? components[1].tag : MString{};
    // Without markup an instruction path drops through to the end, finds no descriptor of that
    // name and reaches the general resolver.
    if (first == "instruction" && markup) {
        const auto question = node->getQuestion();
        const MString name = question ? question->getInstructionName() : MString{};
        if (part == "size") return MString{name.length()};
        if (part != "body") return std::nullopt;
        const int position = references.positionOf(VrsReferences::kInstructions, name);
        // Positions count from 1 here; anything lower prints as nothing.
        return position > 0 ? MString{position} : MString{};
    }
    // A bare "topic" without a part is left to the general resolver.
    if (const auto descriptor = descriptorNamed(first); descriptor && !part.isEmpty())
        return descriptorField(references, *node, *descriptor, part);
    return std::nullopt;
}

} // namespace

FieldResolver vrsFieldResolver(VrsReferences& references, bool markup) {
    // The reference lists are captured by reference, so they must outlive the resolver; the markup
    // flag is copied.
    return [&references, markup](MNode* node, const MString& path) {
        if (auto field = referenceField(references, markup, node, path)) return *field;
        // The fallback receives the path as it was given, scope words and brackets included.
        return resolveQuestionField(node, path);
    };
}

} // namespace quillet
