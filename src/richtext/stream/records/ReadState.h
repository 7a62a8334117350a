#pragma once

#include "richtext/document/Document.h"
#include "richtext/embeds/Embed.h"
#include "richtext/stream/records/FieldIo.h"

#include <map>
#include <memory>
#include <vector>

namespace quillet {

/// What the records read into one document so far mean for those still to come.
struct RtReadState {
    bool stylesRead = false;
    bool paragraphsRead = false;
    bool pageAreaRead = false;
    bool exclusionAreaRead = false;
    /// The styles that still wait for their object, by its serial number.
    std::multimap<std::int32_t, std::int32_t> waitingStyles;
    std::vector<std::shared_ptr<RtSharedEmbedItem>> sharedItems;
    RtEmbedRef lastEmbed;
    std::int32_t chainLength = 0;
};

/// A reader of `payload` for the version and the kind of text that the document's header announced.
[[nodiscard]] inline RtFieldReader rtFieldsOf(const RtDocument& doc, ByteSpan payload) {
    return {payload, doc.version, doc.has2(RtFlags2::UnicodeText)};
}

} // namespace quillet
