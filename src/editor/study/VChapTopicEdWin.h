#pragma once

#include "shell/VAppWindow.h"

#include <vector>

namespace quillet {

class MNode;
class MOutlineResource;
class MProblemSet;
class VChapTopicListWin;

/// The study material of one chapter of a study guide: its topics, in order, each with a title and a text. The editor
/// shows one topic's text at a time and keeps the edits of the others in their topics; Save writes the testbank's
/// file. There is one such editor per testbank, and it has at most one topic list.
class VChapTopicEdWin final : public VAppWindow {
public:
    VChapTopicEdWin(MRefPtr<MProblemSet> testbank, MRefPtr<MNode> chapter);
    ~VChapTopicEdWin() override;

    [[nodiscard]] MRefPtr<MNode> getChapter() const;
    [[nodiscard]] MRefPtr<MProblemSet> getTestbank() const;
    /// In their order; the first is topic I.
    [[nodiscard]] const std::vector<MRefPtr<MOutlineResource>>& getTopics() const { return topics_; }
    /// Null when the chapter has none.
    [[nodiscard]] MRefPtr<MOutlineResource> getShownTopic() const;

    /// Shows that topic's text, after keeping the text shown in its own topic.
    void showTopic(const MString& name);
    /// Places a topic that was just made, at `position` from 1, or at the end for 0. Those at or after it move on.
    void insertTopic(const MString& name, int position);
    /// At once, with what it says.
    void deleteTopic(const MString& name);
    /// After a title changed.
    void fillTopicBox();
    /// Brings the topic list forward, or opens it.
    VChapTopicListWin& openTopicList();
    void topicListClosed() { list_ = nullptr; }

    /// Stores the shown text into its topic and writes the testbank; false, and still modified, when that failed.
    bool save() override;
    void enableTextEditCommands() override;
    kit::Widget* getEditPanel() override { return &widget("CSPanlEdit"); }
    CRichTextWidget* getActiveRichText() override;
    MRefPtr<MDocument> getEditedDocument() const override;

private:
    void onRealized() override;
    void onClosed() override;
    void loadTopics();
    void topicChosen();
    [[nodiscard]] MRefPtr<MOutlineResource> findTopic(const MString& name) const;

    MRefPtr<MProblemSet> testbank_;
    MRefPtr<MNode> chapter_;
    std::vector<MRefPtr<MOutlineResource>> topics_;
    MString current_; ///< the topic chosen in the box
    MString loaded_;  ///< the topic whose text the area holds
    VChapTopicListWin* list_ = nullptr;
};

/// Brings the editor of the chapter's topics to the front, or opens one; an editor of another chapter of the same
/// testbank is closed first, and null is answered when it refuses.
VChapTopicEdWin* editChapterTopics(MRefPtr<MProblemSet> testbank, MRefPtr<MNode> chapter);

/// Question > Study Guide Topics, for the chapter of the first selected row.
void registerChapterTopicCommand();

} // namespace quillet
