#pragma once

#include "model/resources/MResource.h"
#include "model/resources/NameList.h"

#include <map>

namespace quillet {

class MFormattedText;
class MFormattedTextResource;
class MFunctionPlotResource;
class MGraphicResource;
class MInstructionResource;
class MNoteResource;
class MOutlineResource;
class MProblemSet;
class MStringResource;

/// The directory of one store's resources. Names are looked up without regard to case; an empty name, a name of the
/// wrong kind and a name without a resource all give null, and count nothing.
class MResourceManager final : public Observed<MRecord<>> {
public:
    static constexpr ClassID kClassID = ModelClass::ResourceManager;

    enum class Removal { IfUnused, Forced };

    MResourceManager() = default;
    MResourceManager(CDbStore& store, const MString& name);

    MRefPtr<MProblemSet> getProblemSet() const;
    void setProblemSet(MRefPtr<MProblemSet> problemSet);
    MRefPtr<MDocument> getDocument() const;
    void setName(const MString& name) { name_ = name; }

    /// The category that the graphics library showed last; not stored.
    MString getGraphicsCategory() const { return graphicsCategory_; }
    void setGraphicsCategory(const MString& category) { graphicsCategory_ = category; }

    // Creating; each is stored, unused and empty

    /// A name of that `ResourceKind`, of at most 31 characters, that no resource here has.
    MString makeUniqueName(const MString& kind);
    MRefPtr<MInstructionResource> newInstructionResource(const MString& category = ResourceCategory::Instruction);
    MRefPtr<MNoteResource> newNoteResource(const MString& category = ResourceCategory::Note);
    MRefPtr<MStringResource> newStringResource(const MString& category);
    MRefPtr<MOutlineResource> newOutlineResource(const MString& category = ResourceCategory::Outline);
    MRefPtr<MFormattedTextResource> newFormattedTextResource(const MString& category);
    MRefPtr<MGraphicResource> newGraphicResource(const MString& category);
    MRefPtr<MFunctionPlotResource> newFunctionPlotResource(const MString& category = ResourceCategory::FunctionPlot);

    // Finding

    MRefPtr<MResource> findResourceByUniqueName(const MString& name) const;
    /// Also repairs the instruction's category.
    MRefPtr<MInstructionResource> getInstruction(const MString& name) const;
    MRefPtr<MNoteResource> getNote(const MString& name) const;
    MRefPtr<MStringResource> getStringResource(const MString& name) const;
    MRefPtr<MOutlineResource> getOutline(const MString& name) const;
    MRefPtr<MGraphicResource> getGraphic(const MString& name) const;
    MRefPtr<MFunctionPlotResource> getFunctionPlot(const MString& name) const;
    /// The description of the named resource; empty when there is none.
    MString descriptionOf(const MString& name) const;
    /// The string resource of the category that has this value, made when there is none.
    MRefPtr<MStringResource> findOrAddString(const MString& category, const MString& value);

    /// These answer what is there now, so the caller may add and remove while it walks.
    MRefArray<MResource> iterateResources() const;
    MRefArray<MResource> iterateByCategory(const MString& category) const;
    MRefArray<MStringResource> iterateStringResources() const;
    MRefArray<MGraphicResource> iterateGraphics() const;
    MRefArray<MGraphicResource> iterateGraphicsInCategory(const MString& category) const;
    MRefArray<MInstructionResource> iterateInstructions() const;
    MRefArray<MFunctionPlotResource> iterateFunctionPlots() const;
    MRefArray<MNoteResource> iterateNotes() const;
    /// In the order of their positions.
    MRefArray<MOutlineResource> iterateOutlineEntries(ObjectID parent) const;
    /// In alphabetical order.
    void collectGraphicCategories(CategoryList& categories) const;

    // Uses and removal

    void addUse(const MString& name);
    void addUses(const NameList& names);
    /// A function plot belongs to one reference, and goes with it.
    void removeUse(const MString& name);
    void removeUses(const NameList& names);
    /// Answers 0, or the use count of a resource that was therefore kept.
    std::int32_t removeResource(MRefPtr<MResource> resource, Removal removal);
    std::int32_t removeResourceNamed(const MString& name, Removal removal);

    // Copying from another store. Nothing here counts uses.

    /// The name of a resource here that can stand in for the source's; empty when there is none.
    MString findEquivalent(const MResourceManager& source, const MString& name) const;
    /// Stores a copy, under a new name when its own is taken.
    MRefPtr<MResource> importResource(const MResource& resource);
    void importResources(const NameList& names, const MResourceManager& source);
    /// Also points the references in `text`, which is the copy, at what they are called here.
    void importTextResources(const NameList& names, const MResourceManager& source, MFormattedText& text);
    void importOutlineResources(const NameList& names, const MResourceManager& source, const CDbPersist& parent);
    /// Brings descriptor labels along. Answers what each name is called here; empty for one that the source lacks.
    std::map<MString, MString> importQuestionResources(const NameList& names, const MResourceManager& source);

    ClassID getClassID() const override { return kClassID; }
    MRefPtr<MObservable> getParentObservable() const override;
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override { record(name_, nameCounter_, problemSet_); }
    CDbStore& store() const;
    template <class Resource>
    MRefPtr<Resource> create(const MString& kind, const MString& category);
    template <class Resource>
    MRefPtr<Resource> findOfKind(const MString& kind, const MString& name) const;
    MString importUnlessPresent(const MResourceManager& source, const MString& name);

    MPersistentString name_{this}, nameCounter_{this};
    CDbIDRef problemSet_{this};
    MString graphicsCategory_;
    std::int64_t namingTime_ = 0; ///< Runs ahead of the clock once a minute's names are used up.
};

} // namespace quillet
