#pragma once

#include "richtext/document/Types.h"
#include "richtext/format/Run.h"
#include "richtext/stream/KeyRecord.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace quillet {

struct RtEmbed;

/// Where each record of a list stands once those that are left out are dropped. They themselves stand for record 0.
class RtSavedIndexes {
public:
    /// Keeps every index as it is.
    RtSavedIndexes() = default;

    /// One flag per record: true for those that are kept. When all are, every index stays.
    explicit RtSavedIndexes(const std::vector<bool>& kept) {
        if (std::all_of(kept.begin(), kept.end(), std::identity{})) return;
        places_.reserve(kept.size());
        RtRecordIndex next = 0;
        for (const bool keeps : kept) places_.push_back(keeps ? next++ : RtRecordIndex{0});
        kept_ = kept;
    }

    [[nodiscard]] RtRecordIndex operator()(RtRecordIndex index) const {
        return index < places_.size() ? places_[index] : index;
    }
    [[nodiscard]] bool keeps(std::size_t index) const { return index >= kept_.size() || kept_[index]; }
    /// Of a reference that counts from 1, with 0 for none; one that is left out becomes 0.
    [[nodiscard]] std::int32_t numberOf(std::int32_t number) const {
        const auto index = static_cast<std::size_t>(number) - 1;
        if (number <= 0 || index >= places_.size()) return number;
        return kept_[index] ? places_[index] + 1 : 0;
    }

private:
    std::vector<RtRecordIndex> places_;
    std::vector<bool> kept_;
};

/// Packs the engine's own keys of one document, which must stay in its root text meanwhile. Records marked not saved
/// are left out, and so are those that the text does not use (`rtRecordsInUse`) when the document omits
/// `RtOmit::UnusedRecords` and `keys` write all its lists.
class RtKeyWriters {
public:
    RtKeyWriters(RtDocument& doc, const RtKeyTable& keys);

    /// Packs nothing for a key that the document leaves out or has nothing for.
    void write(RtWriteRecord& record) const;
    /// The same into a recording, answering the record's element.
    [[nodiscard]] std::int32_t write(RtKey key, std::int32_t element, RtPackRecording& items) const;

private:
    RtDocument& doc_;
    RtSavedIndexes styles_;
    RtSavedIndexes paragraphs_;
    RtSavedIndexes fonts_;
    RtSavedIndexes namedStyles_;
};

/// The number by which a stream names an object: the place, from 1, of the first style that holds it. 0 for none.
[[nodiscard]] std::int32_t rtEmbedSerial(const RtDocument& doc, const RtEmbed* embed);

} // namespace quillet
