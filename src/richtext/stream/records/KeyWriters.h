#pragma once

#include "richtext/document/Types.h"
#include "richtext/format/Run.h"
#include "richtext/stream/KeyRecord.h"

#include <algorithm>
#include <vector>

namespace quillet {

struct RtEmbed;

/// Where each record of a list stands once those marked not saved are left out. They themselves stand for record 0.
class RtSavedIndexes {
public:
    /// Keeps every index as it is.
    RtSavedIndexes() = default;

    /// When every record is saved, every index stays.
    template <class Records, class IsSaved>
    RtSavedIndexes(const Records& records, IsSaved isSaved) {
        if (std::ranges::all_of(records, isSaved)) return;
        places_.reserve(records.size());
        RtRecordIndex next = 0;
        for (const auto& record : records) places_.push_back(isSaved(record) ? next++ : RtRecordIndex{0});
    }

    [[nodiscard]] RtRecordIndex operator()(RtRecordIndex index) const {
        return index < places_.size() ? places_[index] : index;
    }

private:
    std::vector<RtRecordIndex> places_;
};

/// Packs the engine's own keys of one document, which must stay in its root text meanwhile.
class RtKeyWriters {
public:
    explicit RtKeyWriters(RtDocument& doc);

    /// Packs nothing for a key that the document leaves out or has nothing for.
    void write(RtWriteRecord& record) const;
    /// The same into a recording, answering the record's element.
    [[nodiscard]] std::int32_t write(RtKey key, std::int32_t element, RtPackRecording& items) const;

private:
    RtDocument& doc_;
    RtSavedIndexes styles_;
    RtSavedIndexes paragraphs_;
    RtSavedIndexes fonts_;
};

/// The number by which a stream names an object: the place, from 1, of the first style that holds it. 0 for none.
[[nodiscard]] std::int32_t rtEmbedSerial(const RtDocument& doc, const RtEmbed* embed);

} // namespace quillet
