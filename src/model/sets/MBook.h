#pragma once

#include "model/sets/MProblemSet.h"
#include "objectstore/CDbPartList.h"

namespace quillet {

class MLevelFOrmat;

/// A testbank: chapters and sections of `MBookNode`s, with a number format for each level.
class MBook final : public MProblemSet {
public:
    static constexpr ClassID kClassID = ModelClass::Book;

    MBook();
    ~MBook() override;

    MString getName() const override { return name_; }
    MString getShortName() const override;
    /// The abbreviation, with which every question's label begins.
    MString getTitle() const override { return abbreviation_; }
    MString getAuthor() const { return author_; }
    MString getEdition() const { return edition_; }
    MString getISBN() const { return isbn_; }
    void setName(const MString& name) { name_ = name; }
    void setAbbreviation(const MString& abbreviation);
    void setAuthor(const MString& author) { author_ = author; }
    void setEdition(const MString& edition) { edition_ = edition; }
    void setISBN(const MString& isbn) { isbn_ = isbn; }
    MString getInfoField(int index) const override { return info_.get(index); }
    void setInfoField(int index, const MString& text) override { info_.set(index, text); }

    /// Depth 1 is the chapters'. Null for a depth without a format.
    MRefPtr<MLevelFOrmat> getLevelFormat(int depth) const;
    int getLevelCount() const { return static_cast<int>(levelFormats_.getCount()); }
    /// Stored, but not yet in the list.
    MRefPtr<MLevelFOrmat> newLevelFormat();
    void appendLevelFormat(MLevelFOrmat& format);
    void insertLevelFormat(MLevelFOrmat& format, int position);
    /// Appends the formats that a new testbank of this many levels starts with.
    void addDefaultLevelFormats(int levels);
    /// Tells each format how the other levels are numbered; needed after any of their texts changed.
    void refreshLevelFormats() const;

    MString locationTextOf(const MNode& node) const override;
    MString labelOf(const MNode& node) const override;
    MString formatNumber(int level, int number) const override;
    bool isTest() const override { return false; }
    MRefPtr<MNode> newOutlineNode(const MNode* near = nullptr) override;

    /// A testbank does not store its sort keys, and its order of types is fixed.
    MString getSortKeys() const override { return sortKeys_; }
    void setSortKeys(const MString& keys) override { sortKeys_ = keys; }
    int getQuestionTypeOrder(DisplayType type, bool makeRoom = false) const override;
    /// Both sort the questions within each section; equal ones keep their order.
    void applyOrdering(Progress& progress = noProgress()) override;
    void sortNodeList(const NodeList& nodes, Progress& progress = noProgress());

    /// Makes this new testbank a copy of `model`.
    void copySetupFrom(MBook& model);

    ClassID getClassID() const override { return kClassID; }
    std::optional<DbValue> getValue(DbTag tag) const override;
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;
    void copyStringsFrom(const MBook& other);
    void copyOutlineResourcesFrom(MBook& model);
    void sortBranch(MNode& node, Progress& progress);

    MPersistentString name_{this}, abbreviation_{this}, author_{this}, edition_{this}, isbn_{this};
    std::array<MPersistentString, 4> spareStrings_ = membersOf<MPersistentString, 4>(this);
    InfoFields info_{this};
    CDbPartList levelFormats_{this, ModelClass::LevelFormat, CDbPartList::Order::Insertion};
    /// Held, because what they have parsed would not outlast the cache.
    mutable MRefArray<MLevelFOrmat> parsedFormats_;
    MString sortKeys_;
};

} // namespace quillet
