#pragma once

#include "util/MString.h"
#include "widgets/VWindow.h"

namespace quillet {

class VChapTopicEdWin;

/// The topics of the editor's chapter as numbered titles, where topics are added, placed, renamed and deleted.
class VChapTopicListWin final : public VWindow {
public:
    explicit VChapTopicListWin(VChapTopicEdWin& editor);
    ~VChapTopicListWin() override;

    /// After the editor's topics changed.
    void fillList();

    /// Asks for a new topic's title and places it: before the current row, after it, or at the end.
    void insertBefore() { addTopic(Place::Before); }
    void insertAfter() { addTopic(Place::After); }
    void add() { addTopic(Place::End); }
    void editTitle();
    void deleteCurrent();

private:
    enum class Place { Before, After, End };

    void onClosed() override;
    void addTopic(Place place);
    /// From 1; 0 when there is none.
    [[nodiscard]] int currentRow() const;

    VChapTopicEdWin* editor_;
    MString current_;
};

} // namespace quillet
