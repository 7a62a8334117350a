/*
 * Edits a topic's title in one field and, on acceptance, writes it to the topic's outline
 * resource, which is made at that point if there is none yet.
 */
#include "editor/study/TopicDialog.h"

#include "model/documents/MDocument.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MFormattedText.h"

#include <utility>

namespace quillet {
namespace {

constexpr std::string_view kField = "CSTEdCats";

} // namespace

VCtLsWin::VCtLsWin(MRefPtr<MResourceManager> resources, MString topic, std::uint32_t parent)
    : DModalDialog("VChapterListEdWin", "VCtListEd"), resources_(std::move(resources)), topic_(std::move(topic)),
      parent_(parent) {
    window().setTitle("Topic Editor");
    label("CTAreaCatPrompt").setText("Enter or edit Topic below:");
    kit::TextField& text = field(kField);
    if (const auto outline = topic_.isEmpty() ? nullptr : resources_->getOutline(topic_))
        text.setText(outline->getDescription());
    text.onChange([this] { updateOkButton(); });
    // Needed once by hand: the title was set before the change handler was attached.
    updateOkButton();
    text.selectAll();
    text.setFocus();
}

VCtLsWin::~VCtLsWin() = default;

void VCtLsWin::updateOkButton() {
    button("CPButOK").setEnabled(!field(kField).text().empty());
}

// Stores as well as checks. A new outline gets an empty text and its chapter here, but no
// position; VChapTopicEdWin::insertTopic assigns that. Its unique name goes into topic_, where the
// caller picks it up through getTopic.
bool VCtLsWin::canClose() {
    const MString text{field(kField).text()};
    if (text.isEmpty()) return false;
    MRefPtr<MOutlineResource> outline = topic_.isEmpty() ? nullptr : resources_->getOutline(topic_);
    if (!outline) {
        outline = resources_->newOutlineResource();
        outline->setText(resources_->getDocument()->newFormattedText());
        outline->setParentID(parent_);
        topic_ = outline->getUniqueName();
    }
    // The title only: the topic's text is what the study guide says about it.
    outline->setDescription(text);
    return true;
}

} // namespace quillet
