#pragma once

#include "model/text/TextClipboard.h"
#include "util/MRefArray.h"

#include <vector>

namespace quillet {

class MBook;
class MBookDocument;

/// The program's own clipboard, which is never shown: a small testbank in the temporary folder that holds copies of
/// the questions, answers or notes that were copied last, or the graphics of the text that was.
class VClipWin final : public TextClipboard {
public:
    /// There is one at a time. When its file cannot be made it tells the user, and there is no `current` clipboard.
    VClipWin();
    ~VClipWin();
    VClipWin(const VClipWin&) = delete;
    VClipWin& operator=(const VClipWin&) = delete;

    /// Null when there is none.
    static VClipWin* current();

    MRefPtr<MDocument> getDocument() override;
    /// The items are the children of its root.
    MRefPtr<MBook> getBook() const;
    MRefArray<MNode> getItems() const;
    bool hasItems() const;
    /// The ID label that an item had where it was copied from, which the clipboard's own outline cannot hold: by
    /// position among the items, empty for one that had none.
    void addItemLabel(const MString& label) { labels_.push_back(label); }
    const std::vector<MString>& getItemLabels() const { return labels_; }

    /// Deletes the items and all resources; the document stays the same.
    void empty();
    void refresh() override { empty(); }

private:
    MRefPtr<MBookDocument> document_;
    std::vector<MString> labels_;
};

/// Whether there is a clipboard with items to paste.
bool clipboardHasItems();

} // namespace quillet
