/*
 * Swaps a text, and the label and pencil mark of its question, between two versions, so that one
 * routine serves Undo and Redo alike. The constructor pairs the earlier text with the label and
 * mark that the question has at that moment. Each exchange records what is in place, writes the
 * other version and saves; then the recorded version becomes the one to return to.
 */
#include "windows/CTypingCommand.h"

#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"
#include "platform/os/Failure.h"
#include "windows/VPrintableWindow.h"

namespace quillet {

CTypingCommand::CTypingCommand(VPrintableWindow& window, MRefPtr<MFormattedText> text, MRefPtr<MFormattedText> before,
                               MRefPtr<MNode> shown, MRefPtr<MNode> question)
    : CCommand("Typing", Undo::Yes), window_(window), text_(std::move(text)), shown_(std::move(shown)),
      question_(std::move(question)) {
    // Only the label and mark are wanted from this; the text copied with them is replaced on the
    // next line.
    other_ = present();
    other_.text = std::move(before);
}

CTypingCommand::~CTypingCommand() = default;

CTypingCommand::Version CTypingCommand::present() const {
    Version version{.text = dbNew<MFormattedText>()};
    // A copy of its own, because exchange overwrites text_ in place and would otherwise change the
    // recorded version too.
    version.text->copyFrom(text_);
    if (question_) {
        version.label = question_->getIDLabel();
        version.marked = question_->getPencilMark();
    }
    return version;
}

bool CTypingCommand::exchange(bool edit) {
    const auto document = window_.getDocument();
    if (!document || !document->isWritable()) throw Failure{os::WriteProtected, "The document cannot be changed."};
    Version replaced = present();
    text_->copyFrom(other_.text);
    if (question_) {
        if (question_->getIDLabel() != other_.label) question_->setIDLabel(other_.label);
        other_.marked ? question_->setPencilMark() : question_->clearPencilMark();
    }
    if (!document->saveChanges()) throw Failure{os::InputOutput, "Unable to save changes."};
    // Reached only after a successful save: a failure throws above, and other_ still holds the
    // version that was to be put in place.
    other_ = std::move(replaced);

    ChangeBatch batch{edit};
    if (shown_) batch.addModified(shown_);
    if (question_) batch.addModified(question_);
    batch.commit();
    window_.showReplacedText(shown_.get());
    window_.markModified();
    window_.updateMenus();
    return true;
}

void CTypingCommand::recoverFromFailure() {
    try {
        if (const auto document = window_.getDocument()) document->getStore().revertAll();
    } catch (const Failure&) {
        // The store refuses once its file has proved damaged; what is shown is then all there is.
    }
    window_.refresh();
}

} // namespace quillet
