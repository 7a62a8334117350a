#pragma once

#include "objectstore/CDbMember.h"
#include "objectstore/DbTypes.h"

#include <cstdint>
#include <string>

namespace quillet {

/// Variable-length bytes of a persistent object. The owner's record holds only their position and length; the bytes
/// have file space of their own, are read on first use, and count against the cache budget while the owner is stored.
/// Without an owner, or while the owner is in no store, they simply live in memory.
class CDbBlobData : public CDbMember {
public:
    /// The member's share of its owner's record.
    static constexpr std::uint32_t kFileLength = 8;

    explicit CDbBlobData(CDbPersist* owner = nullptr) : CDbMember(owner) {}
    ~CDbBlobData() override;

    /// The bytes, loaded if need be. While the owner is held they stay until they are changed or purged by hand;
    /// only when the budget cannot be met otherwise does the cache take them, and never while they are busy.
    [[nodiscard]] ByteSpan getData() const;
    /// The number of bytes, without loading them.
    [[nodiscard]] std::uint32_t getLength() const { return length_; }
    [[nodiscard]] FileMark getMark() const { return mark_; }
    [[nodiscard]] bool isLoaded() const { return !data_.empty(); }
    [[nodiscard]] bool isDirty() const { return dirty_; }
    [[nodiscard]] bool isBusy() const { return busy_; }

    /// Takes the bytes over and marks the owner changed. On failure nothing changes.
    void setData(Bytes bytes);
    void setDataCopy(ByteSpan bytes);
    void copyFrom(const CDbBlobData& other);

    /// Busy bytes are never purged. Answers the previous setting.
    bool setBusy(bool busy) const;

    /// The bytes as 8-bit text, for keys and value conversion: by default those before the first zero.
    [[nodiscard]] virtual std::string asText() const;

    bool purge() override;

    [[nodiscard]] static constexpr std::uint32_t getFileLength(const CDbFormat&) { return kFileLength; }
    void readObject(CDbStream& stream);
    void writeObject(CDbStream& stream) const;

private:
    void ownerAdded() override;
    void loadAll() override;
    void ownerRemoved() override;
    void ownerDetached() override;
    void ownerReverted() override;
    void commit(bool relocate) override;
    void writeData(CDbStream& stream) const override;
    void committed() override { dirty_ = false; }

    [[nodiscard]] bool isStored() const;
    void settleCharge(bool stored) const;
    void forgetData();

    mutable Bytes data_;
    FileMark mark_ = 0;
    std::uint32_t length_ = 0;
    mutable std::uint32_t charged_ = 0;
    bool dirty_ = false;
    mutable bool busy_ = false;
};

} // namespace quillet
