#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace quillet {

struct RtDocument;
struct RtReadRecord;  // stream/KeyRecord.h
struct RtWriteRecord; // stream/KeyRecord.h

/// The kinds of record in the native stream. The program may use any other number from `FirstCustom` up.
enum class RtKey : std::int16_t {
    End = -2,
    Signature = -1,
    Header = 0,
    TextBlocks = 1,
    Text = 2,
    Lines = 3,
    StyleRuns = 4,
    ParRuns = 5,
    Styles = 6,
    Paragraphs = 7,
    Fonts = 8,
    VisibleArea = 9,
    PageArea = 10,
    ExclusionArea = 11,
    Selection = 12,
    Extension = 13,
    CopyData = 14,
    Format = 15,
    PageAreaRefs = 16,
    ExclusionRefs = 17,
    NestedDocument = 18,
    Embed = 20,
    ControlState = 21,
    Error = 22,
    NamedStyles = 23,
    AfterRead = 24,
    Reserved = 25,
    ExclusionAnchors = 26,
    LinkSources = 296,
    LinkTargets = 297,
    SharedEmbedItem = 298,
    CustomData = 299,
    ControlSettings = 1051,
    FirstCustom = 1052,
};

/// Handlers answer true when they are done with the record, and false to be called again.
using RtKeyReader = std::function<bool(RtDocument&, RtReadRecord&)>;
using RtKeyWriter = std::function<bool(RtDocument&, RtWriteRecord&)>;

/// How one key is read and written. An empty handler stands for the engine's own.
struct RtKeyHandler {
    RtKey key{};
    RtKeyReader read{};
    RtKeyWriter write{};
};

using RtKeyTable = std::vector<RtKeyHandler>;

/// The keys that documents are saved and read with, in ascending order. Starts out as the default table.
[[nodiscard]] const RtKeyTable& rtKeyTable();

/// Resets the table to the engine's own keys; engine start-up and shut-down call it.
void rtBuildDefaultKeyTable();

/// Adds `key` if it is new, and replaces those of its handlers that are given.
void rtRegisterKeyHandler(RtKey key, RtKeyReader read = {}, RtKeyWriter write = {});

/// False when the table has no such key.
bool rtRemoveKeyHandler(RtKey key);

[[nodiscard]] const RtKeyHandler* rtFindKeyHandler(const RtKeyTable& table, RtKey key);

/// A table as it was when it was taken: registering or removing keys meanwhile makes a new one.
using RtKeyTableRef = std::shared_ptr<const RtKeyTable>;

/// The entries of those `keys` that the table has, in the given order; the whole table for an empty list.
[[nodiscard]] RtKeyTableRef rtCopyKeyHandlers(std::span<const RtKey> keys);

} // namespace quillet
