/*
 * Writes streams in older layouts one record at a time, loads them and checks the document or the
 * error that results, then checks the character conversions older text needs. Payload packs the
 * fields of a record in order, add() appends it to a memory medium under its key, and
 * readFailure() loads that medium into a new document. Streams with a fault must be refused with a
 * definite error and still leave a consistent document.
 */
#include "platform/os/Fixed.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Settings.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/format/Lookup.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/Stream.h"
#include "richtext/stream/legacy/LegacyText.h"
#include "richtext/stream/legacy/MacRoman.h"
#include "support/FailureCode.h"
#include "support/RtFixture.h"

/// Streams spelt out here by hand, so that the order of the fields is checked against something other than itself.
namespace quillet {
namespace {

using namespace std::string_view_literals;

// The methods return a reference to the object, which lets a temporary be chained and passed to
// add(). That call moves the packer out, so a Payload serves for one record.
struct Payload {
    RtPacker packer;

    Payload& numbers(std::initializer_list<std::int32_t> values) {
        for (const std::int32_t value : values) packer.number(RtPackCode::Long, value);
        return *this;
    }
    Payload& zeros(int count) {
        while (count-- > 0) numbers({0});
        return *this;
    }
    Payload& data(std::string_view bytes) {
        packer.data(asBytes(bytes));
        return *this;
    }
    // Leaves out the number that follows a block, which the caller adds: 0 where nothing is
    // nested, 1 ahead of a nested block.
    Payload& block(RtOffset begin, RtOffset end) { return numbers({begin, end}).zeros(19); }
    // The name starts with its length as a byte: \016 is octal for the 14 characters of "PALATINO
    // Roman".
    Payload& font(std::string_view countedName, std::int32_t charset) {
        return data(countedName).data("").zeros(10).numbers({charset}).zeros(4).numbers({1, 0});
    }
    // Packs 77 numbers for one style. An embedded object shows up twice, as a flag in the second
    // number and by its own number further on.
    Payload& style(std::int32_t font, std::int32_t points, bool bold, std::int32_t embed = 0) {
        numbers({font, embed != 0}).zeros(16).numbers({toFixed(points)}).zeros(11).numbers({1}).zeros(7);
        return numbers({embed, bold}).zeros(30).numbers({1}).zeros(6);
    }
};

class OldStreamTest : public test::RtFixture {
protected:
    void add(int key, std::int32_t element, Payload& payload) {
        rtWriteKeyRecord(medium_, medium_.size(), static_cast<RtKey>(key), std::move(payload.packer).finish(), element);
    }

    // Gives 0 when loading succeeds. The check inside also demands that reading stop exactly at
    // the end of the medium.
    std::int32_t readFailure() {
        doc_ = makeDocument();
        rtRegisterEmbedReaders();
        return test::failureCodeOf([&] { EXPECT_EQ(rtReadDocument(*doc_, medium_), medium_.size()); });
    }

    RtBytes bytes_;
    // Works on bytes_, which must be declared before it; clearing those bytes empties the medium
    // for the next case.
    RtMemoryMedium medium_{bytes_};
    RtDocumentPtr doc_;
};

TEST_F(OldStreamTest, EightBitTextOfVersion30002LoadsPastAnUnknownKey) {
    // 144 to the inch in each half. Loaded measures come out halved: the indents 72 and -36 become
    // 36 and -18, the tab at 200 moves to 100 and the spacing of 48 becomes 24.
    constexpr std::int32_t kDotsPerInch = 0x00900090;
    add(0, 0, Payload{}.numbers({0x30002, 2, 0, 0, 0, 0, 0, kDotsPerInch}));
    add(1, 1, Payload{}.block(0, 9).numbers({0}));
    add(1100, 0, Payload{}.data("from a later version"));
    // Nine bytes, read in the font of their style: é is 0x8E in the first font and 0xE9 in the
    // second. The same kind of byte gives α in "Symbol" and ∀ in "DUDUM", and "G", which has no
    // character there, becomes "_".
    add(2, 0, Payload{}.data("caf\x8E \xE9\x61\x41G"));
    // Pairs of an offset and a style. The last pair, at 11, closes the list beyond the nine
    // characters.
    add(4, 5, Payload{}.numbers({0, 0, 5, 1, 6, 2, 7, 3, 11, 3}));
    add(5, 2, Payload{}.numbers({0, 0, 11, 0}));
    add(6, 4, Payload{}.numbers({0}).style(0, 14, true).style(1, 0, false).style(2, 9, false).style(3, 9, false));
    add(7, 1,
        Payload{}.numbers({1, 0, 0, 72, 0, -36}).zeros(14).numbers({2}).zeros(8).numbers({1, 3, 200, '.', 0, 48}));
    add(8, 4, Payload{}.font("\016PALATINO Roman", 77).font("\005Arial", 0).font("\006Symbol", 2).font("\005DUDUM", 0));
    // The link's name is 16-bit with the high byte first. It needs the sv suffix, as a plain
    // literal would end at the zero byte.
    add(296, 1, Payload{}.numbers({0, 4, 0, 0, 0, 0, 11, 33, 22, 44, 2}).data("\0a"sv));

    ASSERT_EQ(readFailure(), 0);
    RtDocument& doc = *doc_;
    EXPECT_EQ(rtGetText(doc), u"café éα∀_");
    EXPECT_EQ(doc.fonts[0].name, u"Palatino");
    EXPECT_EQ(doc.fonts[3].name + doc.fonts[3].altName, u"PalatinoDUDUM");
    EXPECT_EQ(doc.styles[0].pointSize, toFixed(14));
    EXPECT_TRUE(doc.styles[0].has(RtStyleItem::Bold));
    EXPECT_FALSE(doc.styles[0].has(RtStyleItem::ExtraDecoration));
    // A size of 0 in the stream is read as 10 points.
    EXPECT_EQ(doc.styles[1].pointSize, toFixed(10));

    const RtParInfo& par = doc.paragraphs[0];
    EXPECT_EQ(par.justification, RtJustification::Center);
    EXPECT_EQ(std::tuple(par.leftIndent, par.firstIndent, par.defaultTabSpacing), std::tuple(36, -18, 24));
    EXPECT_EQ(par.tab(0), (RtTab{3, 100, '.', 0}));
    const RtLink& link = doc.linkSources[0];
    EXPECT_EQ(std::tuple(link.id, link.refCon, link.value2, link.value3), std::tuple(11, 33, 22, 44));
    EXPECT_EQ(link.text(), u"a");
    EXPECT_EQ(doc.version, kRtVersion);
    EXPECT_TRUE(test::isConsistent(doc));
    EXPECT_GT(rtGetDocHeight(doc), 0);
}

TEST_F(OldStreamTest, AnOldBorderIsConvertedAndAStyleWithoutItsObjectIsPlain) {
    add(0, 0, Payload{}.numbers({0x30000, 1}));
    add(2, 0, Payload{}.data("[][]"));
    add(4, 3, Payload{}.numbers({0, 0, 2, 1, 6, 1}));
    // Only 0x1234 has an object record below, so the style naming 0x5678 must load as plain text.
    add(6, 2, Payload{}.numbers({0}).style(0, 10, false, 0x1234).style(0, 10, false, 0x5678));
    add(20, 0,
        Payload{}
            .numbers({0x1234, 6, 7, -30, 20, 0, 0, 0, 0, 1, 0})
            .zeros(5)
            .data("")
            .data("\0\2\0\11\0\1\xFF\xFF\0\0\0\0"sv)
            .numbers({0x600DF00D}));

    ASSERT_EQ(readFailure(), 0);
    ASSERT_EQ(rtCountEmbedRefs(*doc_), 1);
    const RtEmbed& embed = *doc_->styles[0].embedRef;
    // The width is written as -30 and comes out as 30.
    EXPECT_EQ(std::tuple(embed.width, embed.value), std::tuple(30, 0x600DF00D));
    EXPECT_EQ(std::tuple(embed.borderSides, embed.borderColor), std::tuple(71U << 16, 0xFFU));
    EXPECT_EQ(doc_->styles[1].groupExtra, 0);
}

TEST_F(OldStreamTest, WhatTheDataCannotHoldIsRefused) {
    // Each entry writes one fault into an empty medium. The style record claims 30000 styles but
    // has numbers for fewer than three, and the blocks 0 to 2 and 3 to 4 leave a character that
    // belongs to neither.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"header digit", [&] { medium_.write(0, asBytes("000G0000000000000000")); }},
        {"record length", [&] { medium_.write(0, asBytes("00047FFFFFFF00000001\003")); }},
        {"signature", [&] { add(-1, kRtVersion, Payload{}.numbers({0x77AB})); }},
        {"style count", [&] { add(6, 30000, Payload{}.zeros(200)); }},
        {"negative count", [&] { add(296, -1, Payload{}.zeros(20)); }},
        {"gap between blocks", [&] { add(1, 2, Payload{}.block(0, 2).zeros(1).block(3, 4).zeros(1)); }},
        {"text that never comes", [&] { add(1, 1, Payload{}.block(0, 60000).zeros(1)); }},
        {"text offset", [&] { add(2, 1000, Payload{}.data("far")); }},
        {"nesting",
         [&] {
             // Five thousand blocks, each inside the one before. A reader that calls itself for
             // every level needs a limit, or the stack could run out before an error is reported.
             Payload deep;
             deep.block(0, 1);
             for (int depth = 0; depth < 5000; ++depth)
                 deep.numbers({1, 1}).zeros(18).data("").zeros(11).numbers({1}).block(0, 1).data("\a");
             add(1, 1, deep);
             add(2, 0, Payload{}.data("\a"));
         }},
    };
    for (const auto& [fault, write] : cases) {
        bytes_.clear();
        write();
        EXPECT_EQ(readFailure(), RtError::BadStream) << fault;
        EXPECT_TRUE(test::isConsistent(*doc_)) << fault;
    }
    bytes_.clear();
    // An empty medium has an error of its own, apart from that for bad data.
    EXPECT_EQ(readFailure(), RtError::EndOfFile);
}

TEST(LegacyTextTest, BytesTakeTheirCharactersFromTheFontsCharacterSet) {
    // An expected 0 means that the byte has no character in that set. In the unknown set 99 plain
    // "a" still passes and 0xE9 does not. Some alternative names override the set, in either case
    // of letters, and a value above a byte, such as β, is returned unchanged.
    const struct {
        std::int32_t charset;
        std::u16string altName;
        char16_t byte;
        char16_t character;
    } cases[] = {{0, u"", 0x80, u'€'},      {0, u"", 0x81, 0},         {161, u"", 0xE1, u'α'},
                 {204, u"", 0xC0, u'А'},    {256, u"", 0xDB, u'€'},    {99, u"", 0xE9, 0},
                 {99, u"", u'a', u'a'},     {2, u"dudus", 0xB1, u'≤'}, {2, u"DUDUA", u'a', u'a'},
                 {0, u"DUDUX", 0xE9, 0xE9}, {0, u"DUDUA", 0xA2, u'²'}, {2, u"", u'β', u'β'}};
    // The plus sign turns the character into an int, so a failure prints its number.
    for (const auto& [charset, altName, byte, character] : cases)
        EXPECT_EQ(rtLegacyCharacter(byte, {.altName = altName, .charset = charset}), character)
            << charset << ' ' << +byte;

    // Both conversions work in place, one byte to a character. ¤ has no Mac Roman byte and becomes
    // "_", which the way back cannot undo, while € survives as 0xDB.
    std::u16string text = u"€¤a";
    rtUnicodeToMacRoman(text);
    EXPECT_EQ(text, u"\xDB_a");
    rtMacRomanToUnicode(text);
    EXPECT_EQ(text, u"€_a");
}

} // namespace
} // namespace quillet
