#pragma once

#include "objectstore/CDbIDRef.h"
#include "objectstore/CDbPersist.h"
#include "objectstore/stream/CDbStream.h"

#include <array>
#include <concepts>
#include <type_traits>

namespace quillet {

/// One pass over the stored fields of an object, which reads, writes or measures them. A class lists its fields
/// once, so the three can never disagree:
///
///     record(text_, pinned_, number_);
///     if (record.since(3)) record(feedback_);
class RecordFields {
public:
    enum class Pass { Read, Write, Measure };

    /// `stream` is null only for measuring.
    RecordFields(Pass pass, const CDbFormat& format, CDbStream* stream)
        : pass_(pass), format_(format), stream_(stream) {}

    bool isReading() const { return pass_ == Pass::Read; }
    /// Whether the file has the fields that came with this version.
    bool since(std::uint16_t version) const { return format_.fileVersion >= dbFileVersion(version); }
    std::uint32_t measuredLength() const { return length_; }

    /// Takes booleans, integers and enums, each in its own width; the store's members; and arrays of these.
    template <class... Fields>
    void operator()(Fields&... fields) {
        (pass(fields), ...);
    }

    /// A field that is stored in another width than it has in memory.
    template <class Stored, class Field>
    void as(Field& field) {
        auto stored = static_cast<Stored>(field);
        pass(stored);
        if (isReading()) field = static_cast<Field>(stored);
    }

    /// A value that keeps its place in the record, but is not taken back.
    template <class Field>
    void writeOnly(Field value) {
        pass(value);
    }

private:
    void pass(bool& field);
    void passNumber(std::uint32_t& bits, std::size_t width);

    template <class Number>
    requires std::integral<Number> || std::is_enum_v<Number>
    void pass(Number& field) {
        auto bits = static_cast<std::uint32_t>(field);
        passNumber(bits, sizeof(Number));
        if (isReading()) field = static_cast<Number>(bits);
    }

    template <class Member>
    requires std::derived_from<Member, CDbMember>
    void pass(Member& member) {
        if (pass_ == Pass::Read)
            member.readObject(*stream_);
        else if (pass_ == Pass::Write)
            member.writeObject(*stream_);
        else
            length_ += member.getFileLength(format_);
    }

    template <class Group>
    requires requires(Group group, RecordFields record) { group.listFields(record); }
    void pass(Group& group) { group.listFields(*this); }

    template <class Field, std::size_t kCount>
    void pass(std::array<Field, kCount>& fields) {
        for (Field& field : fields) pass(field);
    }

    Pass pass_;
    const CDbFormat& format_;
    CDbStream* stream_;
    std::uint32_t length_ = 0;
};

/// A persistent class whose record is its base's, followed by what `listFields` names.
template <class Base = CDbPersist>
class MRecord : public Base {
public:
    using Base::Base;

    std::uint32_t getFileLength(const CDbFormat& format) const override {
        return Base::getFileLength(format) + run({RecordFields::Pass::Measure, format, nullptr});
    }
    void readObject(CDbStream& stream) override {
        Base::readObject(stream);
        run({RecordFields::Pass::Read, stream.getStoredFormat(), &stream});
    }
    void writeObject(CDbStream& stream) const override {
        Base::writeObject(stream);
        run({RecordFields::Pass::Write, stream.getWriteFormat(), &stream});
    }

protected:
    /// An override calls its base first, and changes the object only while reading.
    virtual void listFields(RecordFields& record) = 0;

    /// Sets a stored field.
    template <class Field>
    void change(Field& field, std::type_identity_t<Field> value) {
        field = value;
        this->setDirty();
    }

    /// Points a reference at an object, or at nothing. A stored object is known by its ID alone.
    void link(CDbIDRef& reference, MRefPtr<CDbPersist> object) {
        const bool stored = object && object->isStored();
        reference.setObject(std::move(object));
        if (stored) reference.clear();
        this->setDirty();
    }

private:
    std::uint32_t run(RecordFields record) const {
        const_cast<MRecord*>(this)->listFields(record);
        return record.measuredLength();
    }
};

/// An array of members, each enrolled with `owner`.
template <class Member, std::size_t kCount>
std::array<Member, kCount> membersOf(CDbPersist* owner) {
    return [owner]<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
        return std::array<Member, kCount>{Member{(static_cast<void>(kIndex), owner)}...};
    }
    (std::make_index_sequence<kCount>{});
}

/// The object that a reference names. Only the caller holds it afterwards, so the cache can drop it again.
template <class T>
MRefPtr<T> follow(const CDbIDRef& reference) {
    MRefPtr<T> object = reference.get<T>();
    if (object && object->isStored()) reference.clear();
    return object;
}

} // namespace quillet
