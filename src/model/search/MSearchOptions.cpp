/*
 * Extends the question filter with lists of files and folders, and compares, copies and records
 * the whole set of options. Each list is kept as a single text in which a carriage return ends
 * every path, written by joined and taken apart by itemsOf.
 */
#include "model/search/MSearchOptions.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr char16_t kItemEnd = u'\r';

// The last item gets its end mark too: "A" and "B" become "A\rB\r". An empty list thus differs
// from a list of one empty item, which is "\r".
MString joined(const std::vector<MString>& items) {
    MString text;
    for (const MString& item : items) text += item + kItemEnd;
    return text;
}

// Text after the last end mark is no item and is dropped. An item that itself held a carriage
// return would come back as two.
std::vector<MString> itemsOf(const MString& text) {
    std::vector<MString> items;
    for (int start = 0, end; (end = text.find(kItemEnd, start)) >= 0; start = end + 1)
        items.push_back(text.substring(start, end - start));
    return items;
}

} // namespace

std::vector<MString> MSearchOptions::getFileList() const {
    return itemsOf(fileList_);
}

void MSearchOptions::setFileList(const std::vector<MString>& paths) {
    fileList_ = joined(paths);
}

std::vector<MString> MSearchOptions::getFolderList() const {
    return itemsOf(folderList_);
}

void MSearchOptions::setFolderList(const std::vector<MString>& paths) {
    folderList_ = joined(paths);
}

// Compares settings only; search results and the searched store play no part.
bool MSearchOptions::equals(const MSearchOptions& other) const {
    return getCriteria() == other.getCriteria() && values_ == other.values_ &&
           fileList_.get() == other.fileList_.get() && folderList_.get() == other.folderList_.get() &&
           std::ranges::equal(reservedTexts_, other.reservedTexts_, {}, &MPersistentString::get,
                              &MPersistentString::get);
}

void MSearchOptions::assign(const MSearchOptions& other) {
    setCriteria(other.getCriteria());
    values_ = other.values_;
    fileList_ = other.fileList_;
    folderList_ = other.folderList_;
    reservedTexts_ = other.reservedTexts_;
}

void MSearchOptions::copyFrom(const CDbPersist& other) {
    MQuestionNodeFilter::copyFrom(other);
    assign(static_cast<const MSearchOptions&>(other));
}

// The inherited fields come first, and reservedTexts_[0] follows the other three; the order here
// is that of the record, not of the array.
void MSearchOptions::listFields(RecordFields& record) {
    MQuestionNodeFilter::listFields(record);
    record(values_.reservedNumbers, reservedTexts_[1], reservedTexts_[2], reservedTexts_[3]);
    record(values_.searchFiles, fileList_, values_.searchFolders, folderList_, values_.includeSubFolders);
    record(values_.reservedFlags[0], reservedTexts_[0], values_.reservedFlags[1], values_.resultLimit);
}

} // namespace quillet
