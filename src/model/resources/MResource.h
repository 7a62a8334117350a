#pragma once

#include "model/base/MObservable.h"
#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "objectstore/MPersistentString.h"

namespace quillet {

class MDocument;

/// A unique name begins with the two letters of its resource's kind.
struct ResourceKind {
    static constexpr const char16_t* Instruction = u"IR";
    static constexpr const char16_t* Note = u"NT";
    static constexpr const char16_t* String = u"SR";
    static constexpr const char16_t* Outline = u"OT";
    static constexpr const char16_t* FormattedText = u"FT";
    static constexpr const char16_t* Graphic = u"GR";
    static constexpr const char16_t* FunctionPlot = u"FP";
};

/// The fixed categories. A descriptor's values are filed under its name, and its label under `LabelPrefix` and that.
struct ResourceCategory {
    static constexpr const char16_t* Instruction = u"Instruction";
    static constexpr const char16_t* Note = u"Note";
    static constexpr const char16_t* BlankTextField = u"Blank Text Field";
    static constexpr const char16_t* Outline = u"Outline";
    static constexpr const char16_t* FunctionPlot = u"FPlot";
    static constexpr const char16_t* TitlePage = u"TitlePage";
    static constexpr const char16_t* LabelPrefix = u"Class_";
};

struct ResourceTag {
    static constexpr DbTag Description = 0x37000000;
    static constexpr DbTag UseCount = 0x37000001;
    static constexpr DbTag UniqueName = 0x37000002;
    static constexpr DbTag Category = 0x37000004;
    static constexpr DbTag ContentSize = 0x38000000;
    static constexpr DbTag GraphicCategory = 0x39000000;
    static constexpr DbTag OutlineParent = 0x39000001;
    static constexpr DbTag OutlinePosition = 0x39000002;
};

MString kindPrefixOf(const MString& uniqueName);
bool hasKindPrefix(const MString& uniqueName, const MString& kind);

/// A piece of content that questions and texts refer to by its unique name. `MResourceManager` makes and finds them.
class MResource : public Observed<MRecord<>> {
public:
    static constexpr ClassID kClassID = ModelClass::Resource;

    MString getUniqueName() const { return uniqueName_; }
    void setUniqueName(const MString& name);
    MString getCategory() const { return category_; }
    void setCategory(const MString& category);
    void markModified();

    /// How many questions and texts name it. The count can fall below 0, which means the same as 0.
    std::int32_t getUseCount() const { return useCount_; }
    std::int32_t addUse();
    std::int32_t removeUse();

    /// What lists show for it.
    virtual MString getDescription() const = 0;
    virtual void setDescription(const MString& text) = 0;
    virtual std::int32_t getContentSize() const = 0;
    /// Whether `other` can stand in for this one. The base asks for the same kind and category.
    virtual bool isEquivalent(const MResource& other) const;
    /// An unused copy for `target`, not yet stored. An empty name keeps this one's.
    virtual MRefPtr<MResource> duplicate(MDocument& target, const MString& newName) const = 0;

    /// The resource manager of its store.
    MRefPtr<MObservable> getParentObservable() const override;
    std::optional<DbValue> getValue(DbTag tag) const override;
    void copyFrom(const CDbPersist& other) override;

protected:
    MResource() = default;
    MResource(const MString& uniqueName, const MString& category);
    MResource(const MString& newName, const MResource& source);
    void listFields(RecordFields& record) override;

private:
    void copyStringsFrom(const MResource& source);

    MPersistentString category_{this}, uniqueName_{this};
    MPersistentString creationTime_{this}, modificationTime_{this}, creationPlatform_{this},
        modificationPlatform_{this};
    std::int32_t useCount_ = 0;
};

} // namespace quillet
