/*
 * Checks the stream's low-level pieces: the byte spelling of packed items, the recording and cache
 * built on it, key records, and the helpers that recognise files, extensions and fonts. Expected
 * bytes are written out as literals, so a change to the stored form fails here even if writer and
 * reader still agree with each other. Tests of packed items feed the same items to a packer and to
 * its counterpart, an unpacker or a recording, and compare the results. Record and file tests run
 * on a memory medium bound to a local byte buffer, which they inspect or alter directly.
 */
#include "richtext/stream/Pack.h"

#include "richtext/document/Errors.h"
#include "richtext/stream/FilterSupport.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/PayloadCache.h"
#include "richtext/stream/Stream.h"
#include "support/FailureCode.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace quillet {
namespace {

using namespace std::string_view_literals;

RtBytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Numbers are spelled in hex after a code byte, 2 for a long, and byte 3 closes the payload. A
// value equal to the one before it becomes the code with its high bit set, 0x82. The value before
// the first is taken as 0, so a lone 0 is already a repeat. Longer runs use 0xC2 and a count byte
// that goes up to 0x7F: of 130 fives the first is spelled out, 127 go into one counted run and the
// last 2 are single repeats.
TEST(PackTest, NumbersHaveTheirStoredSpellingAndReadBack) {
    const struct {
        std::vector<std::int32_t> longs;
        std::string_view spelling;
    } cases[] = {
        {{0x77AA}, "\00277AA\003"},
        {{-1, 0}, "\002-1\0020\003"},
        {{0}, "\x82\003"},
        {{std::numeric_limits<std::int32_t>::min()}, "\002-80000000\003"},
        {{5, 5, 5}, "\0025\x82\x82\003"},
        {{5, 5, 5, 5, 5}, "\0025\xC2\004\003"},
        {std::vector<std::int32_t>(130, 5), "\0025\xC2\x7F\x82\x82\003"},
    };
    for (const auto& [longs, spelling] : cases) {
        RtPacker packer;
        for (const std::int32_t value : longs) packer.number(RtPackCode::Long, value);
        EXPECT_EQ(asText(std::move(packer).finish()), spelling);

        RtUnpacker unpacker{asBytes(spelling)};
        for (const std::int32_t value : longs) EXPECT_EQ(unpacker.number(), value);
        EXPECT_TRUE(unpacker.atEnd());
    }
}

// The last 7 is short while the first was long, with data in between, and still shrinks to 0x81,
// the short code with its high bit set. So the remembered value survives both data items and a
// change of code. Of the two empty items just one leaves a trace, a zero byte and a comma without
// length digits. The text takes 4 bytes: the mark FF FE, then 03 B1 with the high byte first.
TEST(PackTest, RepeatsReachAcrossDataAndTextIsMarkedBigEndian) {
    RtPacker packer;
    packer.number(RtPackCode::Long, 7);
    packer.data({});
    packer.text(u"");
    packer.text(u"α");
    packer.number(RtPackCode::Short, 7);
    EXPECT_EQ(asText(std::move(packer).finish()), "\0027\0,\0004,\xFF\xFE\x03\xB1\x81\003"sv);
}

/// Items given to a packer or to a recording: a number, or data when `bytes` is set.
struct GivenItem {
    RtPackCode code = RtPackCode::Long;
    std::int32_t value = 0;
    // An engaged but empty view still makes a data item, of length zero; only nullopt selects the
    // number.
    std::optional<std::string_view> bytes;
};

// Generic so that a packer and a recording receive their items by the very same calls.
void give(auto& packer, std::span<const GivenItem> items) {
    for (const auto& [code, value, bytes] : items) bytes ? packer.data(asBytes(*bytes)) : packer.number(code, value);
}

RtPackRecording recordingOf(std::span<const GivenItem> items) {
    RtPackRecording recording;
    give(recording, items);
    return recording;
}

TEST(PackTest, ARecordingSpellsWhatThePackerWouldAndEqualsOnlyTheSameItems) {
    using enum RtPackCode;
    // Neighbouring cases differ in one respect only: "a", "bc" and "ab", "c" join to the same
    // bytes but are cut differently, and the last two swap the codes of equal values. Equality
    // therefore has to look at item boundaries and codes, not just at the content.
    const std::vector<GivenItem> cases[] = {
        {},
        {{Long, 0}},
        {{Short, 5}, {Short, 5}, {Long, 5}, {Long, 5}, {Long, 5}, {Long, 5}, {Short, -5}},
        {{Long, 9}, {.bytes = "ab"}, {Long, 9}, {.bytes = ""}, {Short, 9}},
        {{.bytes = "a"}, {.bytes = "bc"}},
        {{.bytes = "ab"}, {.bytes = "c"}},
        {{Short, 1}, {Long, 1}},
        {{Long, 1}, {Short, 1}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        RtPacker packer;
        give(packer, cases[i]);
        const RtPackRecording recording = recordingOf(cases[i]);
        EXPECT_EQ(asText(recording.spell()), asText(std::move(packer).finish())) << i;
        for (std::size_t j = 0; j < std::size(cases); ++j) EXPECT_EQ(recording == recordingOf(cases[j]), i == j) << i;
    }
}

TEST(PackTest, ThePayloadCacheHandsEachRecordingItsOwnPayloadAsEntriesComeAndGo) {
    RtPayloadCache cache;
    const auto payloadOf = [&](std::int32_t value) {
        RtPackRecording recording = cache.newRecording();
        give(recording, std::vector<GivenItem>{{RtPackCode::Long, value}, {.bytes = "same"}});
        // Copied into a string at once, so the comparison doesn't depend on how long the cache
        // keeps the bytes.
        return std::string(asText(cache.payloadOf(std::move(recording))));
    };
    const auto spelled = [](std::int32_t value) {
        RtPacker packer;
        give(packer, std::vector<GivenItem>{{RtPackCode::Long, value}, {.bytes = "same"}});
        return std::string(asText(std::move(packer).finish()));
    };
    // Each round asks for three more distinct values than kEntries, and the second round asks for
    // them all again. The last loop goes back and forth among 0, 1 and 2, so the same few
    // recordings recur closely. The data is equal throughout, which leaves the number as the only
    // thing that tells two recordings apart.
    const auto kept = static_cast<std::int32_t>(RtPayloadCache::kEntries);
    for (const std::int32_t round : {1, 2})
        for (std::int32_t value = 0; value < kept + 3; ++value) EXPECT_EQ(payloadOf(value), spelled(value)) << round;
    for (std::int32_t value = kept + 2; value >= 0; --value) EXPECT_EQ(payloadOf(value % 3), spelled(value % 3));
}

TEST(PackTest, WhatIsMissingReadsAsZeroAndWhatCannotBeThereFails) {
    RtUnpacker unpacker{asBytes("\0010\0002,ab\0019\003"sv)};
    EXPECT_EQ(unpacker.number(), 0);
    // Asking for a number in front of a data item gives 0 and doesn't consume the item, which the
    // next call reads.
    EXPECT_EQ(unpacker.number(), 0) << "a data item is next";
    EXPECT_EQ(asText(unpacker.data()), "ab");
    // Three bytes remain here, the 9 with its code and the closing byte. A count of 1 is returned
    // unchanged, 2 is refused, and neither check moves the reader, since 9 comes next.
    EXPECT_EQ(unpacker.checkedCount(1, 4), 1);
    EXPECT_EQ(test::failureCodeOf([&] { (void)unpacker.checkedCount(2, 4); }), RtError::BadStream);
    EXPECT_EQ(unpacker.number(), 9);
    EXPECT_EQ(unpacker.number(), 0);

    // A length beyond the bytes present fails while the unpacker is being constructed, before
    // anything is read from it.
    EXPECT_EQ(test::failureCodeOf([] { RtUnpacker{asBytes("\000FFFFFFFF,ab\003"sv)}; }), RtError::BadStream);
}

TEST(KeyRecordTest, TheHeaderCountsTheBytesThatTheMediumReallyWrote) {
    // Adds "pad" to every write except one of exactly the header's size. The record body must
    // therefore have another length, or it would pass for a header.
    struct PaddingMedium : RtMedium {
        RtBytes bytes;
        RtMemoryMedium memory{bytes};
        void read(std::int32_t at, std::span<std::uint8_t> into) override { memory.read(at, into); }
        std::int32_t write(std::int32_t at, ByteSpan data) override {
            at = memory.write(at, data);
            return std::ssize(data) == RtKeyHeader::kSize ? at : memory.write(at, asBytes("pad"));
        }
        std::int32_t size() override { return memory.size(); }
        void setSize(std::int32_t size) override { memory.setSize(size); }
    } medium;

    // The body "x" grows to 4 bytes, so the header has to say 4, a number known only once the
    // body's write has returned. The end is 20 header characters plus 4.
    EXPECT_EQ(rtWriteKeyRecord(medium, 0, RtKey::CustomData, asBytes("x"), 2), 24);
    EXPECT_EQ(asText(medium.bytes), "012B0000000400000002xpad");
}

TEST(KeyRecordTest, OnlyASignatureRecordPassesTheSignatureTest) {
    RtBytes bytes;
    RtMemoryMedium medium{bytes};
    rtWriteEndRecord(medium, 0);
    EXPECT_EQ(asText(bytes), "FFFE0000000600040004\00177AA\003");
    EXPECT_FALSE(rtTestSignature(medium));
    // Turns the key FFFE into FFFF, the only difference between an end record and a signature
    // here. Dropping the final byte 3 then shows that the body is checked too, not the key alone.
    bytes[3] = 'F';
    EXPECT_TRUE(rtTestSignature(medium));
    bytes.pop_back();
    EXPECT_FALSE(rtTestSignature(medium));
}

TEST(FilterSupportTest, FilesAreKnownByTheirFirstBytes) {
    // "{\rtf" without a following character isn't enough, and a tag may stand after other text,
    // but not after 1024 blanks.
    const struct {
        std::string start;
        bool rtf;
        bool html;
    } cases[] = {{"{\\rtf1", true, false},
                 {"{\\rtf", false, false},
                 {"<!--", false, true},
                 {"<>", false, false},
                 {"a<b>", false, true},
                 {"", false, false},
                 {std::string(1024, ' ') + "<b>", false, false}};
    for (const auto& [start, rtf, html] : cases) {
        RtBytes bytes = bytesOf(start);
        RtMemoryMedium medium{bytes};
        EXPECT_EQ(rtCheckRtfFile(medium), rtf) << start;
        EXPECT_EQ(rtCheckHtmlFile(medium), html) << start;
    }
}

TEST(FilterSupportTest, OnlyAKnownExtensionIsReplaced) {
    const std::pair<std::u16string, std::u16string> cases[] = {{u"notes.TXT", u"notes.html"},
                                                               {u"notes.dat", u"notes.dat.html"},
                                                               {u"notes", u"notes.html"},
                                                               {u"notes.HTML", u"notes.HTML"}};
    // Copies each pair, because the name is changed in place. The result is the offset where the
    // five characters of ".html" begin: 5 for "notes.html", 9 for "notes.dat.html". Letter case is
    // ignored, so "notes.HTML" stays as it is.
    for (auto [name, expected] : cases) {
        EXPECT_EQ(rtReplaceExtension(name, u".html", u".rtf.txt"), expected.size() - 5);
        EXPECT_EQ(name, expected);
    }
}

TEST(FilterSupportTest, AFontPatternMatchesAWholeNameOrWithAStarItsBeginning) {
    // The part in brackets is the name returned on a match.
    EXPECT_EQ(rtMatchFontPattern(u"Times New Roman", u"Times*[Times]"), u"Times");
    EXPECT_EQ(rtMatchFontPattern(u"Tms Rmn", u"Tms Rmn[Times]"), u"Times");
    EXPECT_FALSE(rtMatchFontPattern(u"Tms Rmn Bold", u"Tms Rmn[Times]"));
}

} // namespace
} // namespace quillet
