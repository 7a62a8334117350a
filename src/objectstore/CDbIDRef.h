#pragma once

#include "objectstore/CDbMember.h"
#include "objectstore/CDbPersist.h"

namespace quillet {

/// A link from one persistent object to another in the same store. The record holds the other's ID; the object is
/// found on first use and then held, until `clear` or the cache lets go of it. After that the reference still knows
/// where the object was, and uses that again without a look-up for as long as the store's indexes say that the same
/// look-up would find it. Setters do not mark the owner changed.
class CDbIDRef final : public CDbMember {
public:
    /// The member's share of its owner's record.
    static constexpr std::uint32_t kFileLength = 4;

    explicit CDbIDRef(CDbPersist* owner) : CDbMember(owner) {}
    ~CDbIDRef() override = default;

    /// 0 for no object.
    [[nodiscard]] ObjectID getID() const { return object_ ? object_->getID() : id_; }
    /// Null when the ID names no object.
    [[nodiscard]] MRefPtr<CDbPersist> getObject() const { return resolve(DbClass::Persist); }
    /// Null also when the object is no T. Faster than getObject, as it searches only T's family.
    template <class T>
    [[nodiscard]] MRefPtr<T> get() const {
        return resolve(T::kClassID).template as<T>();
    }

    void setObject(MRefPtr<CDbPersist> object);
    void setID(ObjectID id);
    void copyFrom(const CDbIDRef& other);
    /// Lets go of the object and keeps its ID. True when one was held.
    bool clear() const;

    bool purge() override;

    [[nodiscard]] static constexpr std::uint32_t getFileLength(const CDbFormat&) { return kFileLength; }
    void readObject(CDbStream& stream);
    void writeObject(CDbStream& stream) const;

private:
    /// The object that the last look-up found, held by nobody here, and when: see CDbClassIndex::getFindGeneration.
    struct Found {
        CDbPersist* object = nullptr;
        std::uint64_t generation = 0;
        ClassID family = 0;
    };

    void ownerDetached() override { forget(); }
    void ownerReverted() override { forget(); }
    void releaseLinks() override { purge(); }

    [[nodiscard]] MRefPtr<CDbPersist> resolve(ClassID family) const;
    void forget() const;

    mutable MRefPtr<CDbPersist> object_;
    mutable ObjectID id_ = 0;
    mutable Found found_;
};

} // namespace quillet
