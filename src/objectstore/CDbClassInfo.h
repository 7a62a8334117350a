#pragma once

#include "objectstore/CDbPersist.h"
#include "objectstore/DbTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillet {

/// One index in which the objects of a class are filed.
struct DbIndexInfo {
    ClassID indexClass; ///< DbClass::IDIndex, LongIndex or StringIndex.
    ClassID owner;      ///< The class whose tree holds the entries: this one or an ancestor.
    DbTag keyTag;       ///< The field that is the key; kNullTag for the ID index.

    bool operator==(const DbIndexInfo&) const = default;
};

/// What the store knows of a persistent class. Files record class IDs only; the registry turns them into objects.
/// Classes are registered at start-up, parents first, and their indexes are added after all of them.
class CDbClassInfo {
public:
    using Factory = MRefPtr<CDbPersist> (*)();
    /// Whether the class's objects must be converted on the way from the stored to the current format.
    using ConversionTest = bool (*)(const CDbFormat& stored, const CDbFormat& current);

    static constexpr ClassID kLowestID = -35;
    static constexpr ClassID kHighestID = 100;
    static constexpr std::size_t kMaxIndexes = 16;

    /// Enters a class, in place of any with the same ID. A class without a factory has no objects of its own.
    static CDbClassInfo& registerClass(ClassID id, ClassID parent, std::string name, Factory factory,
                                       ConversionTest needsConversion = nullptr);
    template <class T>
    static CDbClassInfo& registerClass(ClassID parent, std::string name, ConversionTest needsConversion = nullptr) {
        constexpr Factory factory = []() -> MRefPtr<CDbPersist> { return dbNew<T>(); };
        return registerClass(T::kClassID, parent, std::move(name), factory, needsConversion);
    }

    /// Null for an ID that is not registered.
    [[nodiscard]] static CDbClassInfo* lookup(ClassID id);
    /// A new, empty object of the class. Raises OutOfMemory when the class is unknown or has no factory.
    [[nodiscard]] static MRefPtr<CDbPersist> create(ClassID id);
    static void clearRegistry();

    [[nodiscard]] ClassID getClassID() const { return id_; }
    /// DbClass::None for a class without parent.
    [[nodiscard]] ClassID getParentID() const { return parent_; }
    [[nodiscard]] const std::string& getName() const { return name_; }
    /// True for the class itself, too.
    [[nodiscard]] bool isDerivedFrom(ClassID ancestor) const;
    [[nodiscard]] bool needsConversion(const CDbFormat& stored, const CDbFormat& current) const;

    /// Files the class's objects by the value of `keyTag`, in the tree of `owner`, which must have the index already
    /// unless it is this class. With subclasses, every derived class registered so far shares that tree.
    void addIndex(ClassID indexClass, DbTag keyTag, ClassID owner, Subclasses subclasses);
    [[nodiscard]] std::optional<std::size_t> findIndex(ClassID indexClass, DbTag keyTag) const;
    /// The ID index first.
    [[nodiscard]] std::span<const DbIndexInfo> getIndexes() const { return indexes_; }

private:
    CDbClassInfo(ClassID id, ClassID parent, std::string name, Factory factory, ConversionTest needsConversion);

    ClassID id_;
    ClassID parent_;
    std::string name_;
    Factory factory_;
    ConversionTest needsConversion_;
    std::vector<DbIndexInfo> indexes_;
};

/// Registers CDbPersist, CDbBlob, CDbPartMgr and the index nodes, unless that is done. Every host calls it.
void dbRegisterStoreClasses();

} // namespace quillet
