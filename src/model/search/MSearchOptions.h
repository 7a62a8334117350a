/*
 * Keeps the settings of a search over files and folders in one persistent record, on top of the
 * question filter it extends. Plain settings share one value struct and their setters go through
 * `change`, while each path list rests in a single persistent string and is handed out as a
 * vector. A new record looks in neither files nor folders until a setter turns one on.
 */
#pragma once

#include "model/search/MQuestionNodeFilter.h"

namespace quillet {

/// The criteria of a search across testbank files, with where to look and how many results to keep.
class MSearchOptions final : public MQuestionNodeFilter {
public:
    static constexpr ClassID kClassID = ModelClass::SearchOptions;

    bool searchesFiles() const { return values_.searchFiles; }
    void setSearchFiles(bool search) { change(values_.searchFiles, search); }
    bool searchesFolders() const { return values_.searchFolders; }
    void setSearchFolders(bool search) { change(values_.searchFolders, search); }
    bool includesSubFolders() const { return values_.includeSubFolders; }
    void setIncludeSubFolders(bool include) { change(values_.includeSubFolders, include); }
    std::int32_t getResultLimit() const { return values_.resultLimit; }
    void setResultLimit(std::int32_t limit) { change(values_.resultLimit, limit); }

    std::vector<MString> getFileList() const;
    void setFileList(const std::vector<MString>& paths);
    std::vector<MString> getFolderList() const;
    void setFolderList(const std::vector<MString>& paths);

    bool equals(const MSearchOptions& other) const;
    void assign(const MSearchOptions& other);

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    // The defaulted comparison covers the reserved slots too, and a field added here joins it by
    // itself. The path strings lie outside this struct and need their own comparison.
    struct Values {
        bool searchFiles = false;
        bool searchFolders = false;
        bool includeSubFolders = false;
        std::int32_t resultLimit = 100;
        std::array<std::uint8_t, 2> reservedFlags{};
        std::array<std::int32_t, 3> reservedNumbers{};

        bool operator==(const Values&) const = default;
    };

    void listFields(RecordFields& record) override;

    Values values_;
    MPersistentString fileList_{this}, folderList_{this};
    std::array<MPersistentString, 4> reservedTexts_ = membersOf<MPersistentString, 4>(this);
};

} // namespace quillet
