/*
 * Keeps a chapter's topics in topics_, sorted by position, and shows the text of one of them in
 * the text area. The box, the topic list and the insert and delete methods all end in showTopic,
 * which stores the old text before it loads the next. current_ is the choice that survives a
 * refill of the box, while loaded_ says which topic the area's text must be stored into. Saving
 * stores the area and then has the testbank's document write its changes.
 */
#include "editor/study/VChapTopicEdWin.h"

#include "editor/study/VChapTopicListWin.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"
#include "util/Errors.h"
#include "util/RomanNumeral.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::string_view kArea = "CRichTextSubTopics";
constexpr std::string_view kTopics = "CCBoxTopics";

} // namespace

VChapTopicEdWin::VChapTopicEdWin(MRefPtr<MProblemSet> testbank, MRefPtr<MNode> chapter)
    : VAppWindow("VChapTopicEdWin", "VStrChEd"), testbank_(std::move(testbank)), chapter_(std::move(chapter)) {
    observe(chapter_);
    label("CTAreaChapterTitle")
        .setText(MString::concat("Chapter ", chapter_->getChapterText(), "  ", chapter_->getName()));
    comboBox(kTopics).after(kit::Msg::ItemSelected, [this] { topicChosen(); });
    button("CPButTopicList").onClick([this] { openTopicList(); });
    button("CPButOK").onClick([this] {
        if (!isModified() || save()) close();
    });
    richText(kArea).canvas().hide();
    // The topics must be there before the box is filled, since filling it also shows the first
    // one.
    loadTopics();
    fillTopicBox();
}

VChapTopicEdWin::~VChapTopicEdWin() = default;

MRefPtr<MNode> VChapTopicEdWin::getChapter() const {
    return chapter_;
}

MRefPtr<MProblemSet> VChapTopicEdWin::getTestbank() const {
    return testbank_;
}

MRefPtr<MOutlineResource> VChapTopicEdWin::getShownTopic() const {
    return findTopic(loaded_);
}

// An empty name gives null, so an empty loaded_ means that there is no text to store.
MRefPtr<MOutlineResource> VChapTopicEdWin::findTopic(const MString& name) const {
    const auto found = std::ranges::find_if(topics_, [&](const auto& topic) { return topic->getUniqueName() == name; });
    return name.isEmpty() || found == topics_.end() ? nullptr : *found;
}

void VChapTopicEdWin::loadTopics() {
    topics_.clear();
    for (const auto& topic : testbank_->getResourceManager()->iterateOutlineEntries(chapter_->getID()))
        topics_.push_back(topic);
    // Topics with equal positions stay in the order in which the resource manager gave them.
    std::ranges::stable_sort(topics_, {}, [](const auto& topic) { return topic->getPosition(); });
}

// Rebuilds the rows and keeps the topic named by current_, or takes the first if that one is gone.
// If the topic is already loaded, showTopic returns at once, so a changed title does not disturb
// the text being typed. Without topics, showTopic empties the area.
void VChapTopicEdWin::fillTopicBox() {
    kit::ComboBox& box = comboBox(kTopics);
    box.clear();
    int chosen = -1;
    for (std::size_t index = 0; index < topics_.size(); ++index) {
        box.addItem(MString::concat(romanNumeral(static_cast<int>(index) + 1), ". ", topics_[index]->getDescription()));
        if (topics_[index]->getUniqueName() == current_) chosen = static_cast<int>(index);
    }
    if (chosen < 0 && !topics_.empty()) {
        chosen = 0;
        current_ = topics_.front()->getUniqueName();
    }
    if (chosen >= 0) box.select(chosen);
    showTopic(current_);
}

void VChapTopicEdWin::topicChosen() {
    const int index = comboBox(kTopics).selectedIndex();
    if (index >= 0 && index < static_cast<int>(topics_.size()))
        showTopic(topics_[static_cast<std::size_t>(index)]->getUniqueName());
}

// An unknown name still stores the shown text, then leaves the area empty. Note that name may be a
// reference to current_, as when fillTopicBox calls, so current_ must not be cleared in here while
// name is still needed.
void VChapTopicEdWin::showTopic(const MString& name) {
    CRichText& area = richText(kArea);
    const auto chosen = findTopic(name);
    if (chosen && name == loaded_) return;
    if (const auto shown = findTopic(loaded_)) storeAreaText(area, shown->getText().get());
    loaded_.clear();
    if (!chosen) {
        unloadAreaText(area);
        return;
    }
    // A topic without a text gets an empty one, so that the later store has something to write
    // into.
    if (!chosen->getText()) chosen->setText(testbank_->getDocument()->newFormattedText());
    loadAreaText(area, chosen->getText(), testbank_->getQuestionEditStyle());
    current_ = loaded_ = name;
    const auto index = std::ranges::find(topics_, chosen) - topics_.begin();
    comboBox(kTopics).select(static_cast<int>(index));
    area.requestFocus();
    refreshTextEditCommands();
}

// With topics at 1, 2 and 3, a new one at 2 moves the others to 3 and 4 and becomes the second
// entry. The position serves as stored number and as place in the vector, so the two agree as long
// as positions run from 1 without gaps. A position below 1 or past the end means the end.
void VChapTopicEdWin::insertTopic(const MString& name, int position) {
    const auto added = testbank_->getResourceManager()->getOutline(name);
    if (!added) return;
    const int count = static_cast<int>(topics_.size());
    if (position <= 0 || position > count) position = count + 1;
    for (const auto& topic : topics_)
        if (topic->getPosition() >= position) topic->setPosition(topic->getPosition() + 1);
    added->setPosition(position);
    topics_.insert(topics_.begin() + (position - 1), added);
    current_ = name;
    fillTopicBox();
    markModified();
}

// Of four topics, deleting the second moves positions 3 and 4 to 2 and 3. The shown text is stored
// first because it may belong to a topic that stays. loaded_ and current_ are then cleared, so
// that fillTopicBox loads the first remaining topic afresh.
void VChapTopicEdWin::deleteTopic(const MString& name) {
    const auto doomed = findTopic(name);
    if (!doomed) return;
    CRichText& area = richText(kArea);
    if (const auto shown = findTopic(loaded_)) storeAreaText(area, shown->getText().get());
    unloadAreaText(area);
    for (const auto& topic : topics_)
        if (topic->getPosition() > doomed->getPosition()) topic->setPosition(topic->getPosition() - 1);
    loaded_.clear();
    current_.clear();
    std::erase(topics_, doomed);
    testbank_->getResourceManager()->removeResource(doomed, MResourceManager::Removal::Forced);
    fillTopicBox();
    markModified();
}

VChapTopicListWin& VChapTopicEdWin::openTopicList() {
    // A plain pointer: the list resets it through topicListClosed when it closes.
    if (!list_) list_ = &openWindow<VChapTopicListWin>(*this);
    list_->show();
    return *list_;
}

// The shown text has to reach its topic before the document is written, or the latest typing would
// be missing from the file.
bool VChapTopicEdWin::save() {
    if (const auto shown = findTopic(loaded_)) storeAreaText(richText(kArea), shown->getText().get());
    // A topic is on disk as soon as it is saved.
    if (!testbank_->getDocument()->saveChanges()) {
        report_error_alert("Unable to save changes.");
        return false;
    }
    markSaved();
    return true;
}

void VChapTopicEdWin::onRealized() {
    VAppWindow::onRealized();
    if (!topics_.empty()) richText(kArea).requestFocus();
}

void VChapTopicEdWin::onClosed() {
    // The list reads this editor's topics, so it closes before they are cleared. list_ is already
    // null when the list calls back.
    if (list_) std::exchange(list_, nullptr)->close();
    unloadAreaText(richText(kArea));
    topics_.clear();
    VAppWindow::onClosed();
}

CRichTextWidget* VChapTopicEdWin::getActiveRichText() {
    return topics_.empty() ? nullptr : &richText(kArea);
}

void VChapTopicEdWin::enableTextEditCommands() {
    VAppWindow::enableTextEditCommands();
    if (EditToolbar* toolbar = getEditToolbar())
        toolbar->setItemsEnabled({Tool::FindAndReplace, Tool::Spelling}, false);
}

MRefPtr<MDocument> VChapTopicEdWin::getEditedDocument() const {
    return testbank_ ? testbank_->getDocument() : nullptr;
}

// The arguments are compared throughout the loop and moved only after it.
VChapTopicEdWin* editChapterTopics(MRefPtr<MProblemSet> testbank, MRefPtr<MNode> chapter) {
    for (VChapTopicEdWin* open : openWindows<VChapTopicEdWin>()) {
        if (open->getTestbank() != testbank) continue;
        if (open->getChapter() == chapter) {
            open->show();
            return open;
        }
        // Two editors would each write the testbank; when the first refuses to close, no second one opens.
        if (!open->requestClose()) return nullptr;
    }
    return &openWindow<VChapTopicEdWin>(std::move(testbank), std::move(chapter));
}

void registerChapterTopicCommand() {
    const auto edit = [](VDocumentWindow& window) {
        const auto first = window.getFirstSelected();
        const auto chapter = first ? first->getChapterNode() : nullptr;
        if (!chapter) return;
        window.endEditing();
        editChapterTopics(window.getProblemSet(), chapter);
    };
    // The last function decides when the command is available: an editable study guide with a
    // selected row that lies in a chapter.
    CommandTable::add<VDocumentWindow>(Cmd::StudyGuideTopics, edit, [](VDocumentWindow& window) {
        const auto testbank = window.getProblemSet();
        const auto first = window.getFirstSelected();
        return window.isEditable() && testbank && testbank->isStudyGuide() && first && first->getChapterNode();
    });
}

} // namespace quillet
