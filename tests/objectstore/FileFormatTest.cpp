/*
 * Checks the store's file format byte by byte, from whole files down to single values and free
 * ranges. Expected bytes are built by hand with ByteWriter and compared with what the store
 * writes, or handed to the store as a file to open, convert or reject. The fixture's openBytes
 * puts such a file in place, and its readEverything walks cards, indexes and lists so that damage
 * anywhere on those paths is met. The last two tests drive CDbFreeList directly, because its
 * choice of place decides where records lie.
 */
#include "StoreTest.h"
#include "objectstore/stream/CDbFileStream.h"

#include <limits>
#include <map>
#include <random>

namespace quillet::test {
namespace {

constexpr std::uint16_t kPlainFlags = 0xC000, kRootLeafFlags = 0xC800;

/// A file of version 4 with two cards, laid out by hand from docs/file-format.md. It has no keyed indexes.
Bytes oldFile(std::uint32_t layout) {
    // Records start on multiples of 8. A card takes 26 bytes and so 32 in the file, which puts the
    // two cards at 264 and 296 and the next record at 328. The node at kIDs has an 8-byte head and
    // room for 32 entries: 8 bytes each make 264, and the 12 of the padded layout make 392.
    constexpr FileMark kName = 256, kCards = 264, kSubclasses = 328, kIDs = 368;
    const bool padded = layout == 512;
    const FileMark classes = kIDs + (padded ? 392 : 264);
    // A slot is a tag and a mark, 8 bytes. Layout 512 pads it to 12, layout 769 adds a class ID
    // instead, and layout 1024 adds a class ID and four characters.
    const std::uint32_t slotSize = layout == 1024 ? 16 : layout == 768 ? 8 : 12;

    ByteWriter file;
    // 769 is 0x0301 and goes into the upper half of its word, while the other layouts are written
    // as plain numbers.
    file.u32(0x514C0004).u32(0).u32(classes).u32(2).u32(10).u32(layout == 769 ? 0x03010000 : layout);
    file.seek(kName);
    file.text("ace").u8(0);
    for (const std::uint32_t card : {0, 1}) {
        file.seek(kCards + 32 * card);
        // The first card has rank 14 and a name of 4 bytes, the closing zero included; the second
        // has rank -1 and no name, so mark and length are both 0.
        file.u16(kPlainFlags).u32(1).i32(card ? -1 : 14).u32(card ? 0 : kName).u32(card ? 0 : 4).zeros(8);
    }
    file.seek(kSubclasses);
    file.u16(kRootLeafFlags).u32(1).u16(1).i32(Card::kClassID);
    file.seek(kIDs);
    // Each entry is a card's mark and then its ID, here 3 and 9. The gap between the IDs shows
    // that they are read from the file and not counted up.
    file.u16(kRootLeafFlags).u32(1).u16(2).u32(kCards).u32(3).zeros(padded ? 4 : 0).u32(kCards + 32).u32(9);
    file.seek(classes);
    file.u16(kRootLeafFlags).u32(1).u16(2);
    for (const ClassID id : {DbClass::Persist, Card::kClassID}) {
        const bool cards = id == Card::kClassID;
        // The entry of Persist points to the subclass list and has no objects, and the entry of
        // Card is the reverse.
        file.u8(0).u8(!cards).u8(1).zeros(padded).i32(id).u32(cards ? 2 : 0).u32(cards ? 0 : kSubclasses).u32(0);
        // Layout 512 writes a class at full width: 4 bytes to finish the first slot, then three
        // empty slots of 12. The other layouts write just the slot in use, so their entries lie
        // closer together.
        file.i32(7).u32(cards ? kIDs : 0).zeros(padded ? 4 + 3 * slotSize : 0);
        if (layout >= 769) file.i32(id);
        if (layout == 1024) file.text("null");
    }
    // The node takes its full room for 16 classes even with two in it. For layout 1024 that is 8 +
    // 16 * (19 + 6 * 16) = 1848 bytes.
    file.seek(classes + 8 + 16 * ((padded ? 20 : 19) + (layout == 1024 ? 6 : 4) * slotSize));
    return file.take();
}

class FileFormatTest : public StoreTest {
protected:
    void openBytes(ByteSpan bytes, DbPermission permission) {
        // The store must let go of its file before the bytes under it are replaced.
        store.close();
        os::fileSystem().open(path, os::OpenMode::Create)->write(0, bytes);
        store.open(permission);
    }

    // Holds for files with and without keyed indexes, so both selections must find their card even
    // where the file has no index for them.
    void expectTheTwoCards() {
        EXPECT_EQ(idsOf(store.each<Card>()), (IDs{3, 9}));
        EXPECT_EQ(store.find<Card>(CDbStringSelect{Card::kName, "ace"})->rank, 14);
        EXPECT_EQ(store.find<Card>(CDbLongSelect{Card::kRank, -1})->getID(), 9u);
    }

    Bytes sampleFile() {
        const auto deck = store.add<Deck>();
        // 40 cards are more than the 32 entries a node of ranks or IDs can take, so these indexes
        // get inner nodes as well as leaves.
        for (int i = 0; i < 40; ++i) deck->getParts().add(*store.add<Card>(i, MString{i}));
        store.commit();
        return os::readFile(path);
    }

    /// The number of objects met, with all they hold.
    std::size_t readEverything() {
        // Each card of sampleFile is met four times: by its name, in the index of ranks, in the
        // index of names and in the deck's list. Its 40 cards therefore give 160.
        std::size_t count = 0;
        for (const auto& card : store.each<Card>()) count += !card->name.isEmpty();
        count += idsOf(store.each<Card>(CDbLongSelect{Card::kRank, 0, DbMatch::AtLeast})).size();
        count += idsOf(store.each<Card>(CDbStringSelect{Card::kName, "", DbMatch::AtLeast})).size();
        for (const auto& deck : store.each<Deck>()) count += deck->getParts().getIDs().size();
        return count;
    }
};

TEST_F(FileFormatTest, ANewFileHasTheDocumentedBytes) {
    const FileMark mark = store.add<Trump>(-2, "A")->getMark();
    store.commit();
    const Bytes bytes = os::readFile(path);
    // Compares as many bytes as are expected and prints the offset on a mismatch; what follows in
    // the record is not looked at.
    const auto expectAt = [&](FileMark at, const ByteWriter& expected) {
        EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + std::ssize(expected.data())), expected.data()) << at;
    };
    // In the order of their making: the class node, two subclass lists, the card, its name, and three indexes.
    constexpr FileMark kClasses = 256, kLists = kClasses + 1848, kCard = kLists + 80, kName = kCard + 40;
    // The name's 6 bytes take 8. The nodes of IDs and ranks are 8 + 32 * 8 = 264 bytes, and the
    // node of names is 8 + 32 * 36 = 1160, with 4 bytes of ID and 32 of text in each entry.
    constexpr FileMark kIDs = kName + 8, kRanks = kIDs + 264, kNames = kRanks + 264;
    ASSERT_EQ(mark, kCard);
    ASSERT_EQ(bytes.size(), kNames + 1160);

    const auto node = [](std::uint16_t count) { return ByteWriter{}.u16(kRootLeafFlags).u32(1).u16(count); };
    expectAt(0, ByteWriter{}.text("QL").u16(11).u32(0).u32(kClasses).u32(3).u32(2).u32(1024).zeros(232));
    ByteWriter classes = node(3);
    classes.u8(0).u8(1).u8(1).i32(1).u32(0).u32(kLists).u32(0).i32(7).u32(0).i32(1).text("null");
    classes.u8(0).u8(1).u8(3).i32(70).u32(0).u32(kLists + 40).u32(0).i32(7).u32(0).i32(70).text("null");
    classes.i32(-7).u32(kRanks).i32(70).text("rank").i32(-6).u32(kNames).i32(70).text("name");
    classes.u8(0).u8(0).u8(3).i32(71).u32(1).u32(0).u32(0).i32(7).u32(kIDs).i32(71).text("null");
    // The Trump's rank and name are entered in the indexes of class 70, so the slots of class 71
    // carry that class and a mark of 0.
    classes.i32(-7).u32(0).i32(70).text("rank").i32(-6).u32(0).i32(70).text("name");
    expectAt(kClasses, classes);
    expectAt(kLists + 40, node(1).i32(71));
    expectAt(kCard, ByteWriter{}.u16(kPlainFlags).u32(1).i32(-2).u32(kName).u32(6).zeros(12));
    expectAt(kName, ByteWriter{}.u16(0xFFFE).u16('A').u16(0));
    expectAt(kIDs, node(1).u32(kCard).u32(1));
    expectAt(kRanks, node(1).u32(1).i32(-2));
    // The index keeps the name as single characters filled up with zeros to 32 bytes, unlike the
    // name record itself.
    expectAt(kNames, node(1).u32(1).text("A").zeros(31));
}

TEST_F(FileFormatTest, IntegersAreBigEndianAndFloatsLittleEndian) {
    CDbFileStream stream;
    stream.adopt({}, os::fileSystem().open(folder / "values", os::OpenMode::Create));
    stream.writeDouble(1.0);
    stream.writeFloat(1.0F);
    stream.writeShort(-2);
    stream.writeBoolean(true);
    // The 4 is the whole room, length byte included, so three characters are kept.
    stream.writeString("abcdef", 4);
    // Flushing takes the length that the file is to have, here the position after the last write.
    stream.flush(stream.getMark());
    EXPECT_EQ(os::readFile(folder / "values"),
              (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0x80, 0x3F, 0xFF, 0xFE, 0xFF, 3, 'a', 'b', 'c'}));

    stream.setMark(0);
    EXPECT_EQ(stream.readDouble(), 1.0);
    EXPECT_EQ(stream.readFloat(), 1.0F);
    EXPECT_EQ(stream.readShort(), -2);
    EXPECT_TRUE(stream.readBoolean());
    // A room of 3 leaves two characters. The readChar after it must still meet the end of the
    // file, although three characters were stored.
    EXPECT_EQ(stream.readString(3), "ab");
    EXPECT_EQ(failureCodeOf([&] { stream.readChar(); }), os::EndOfFile);
}

TEST_F(FileFormatTest, GatheredWritesLandWhereTheyWereMadeAndALaterOverlappingOneWins) {
    const auto written = [&](std::initializer_list<std::pair<FileMark, std::string_view>> writes) {
        CDbFileStream stream;
        stream.adopt({}, os::fileSystem().open(folder / "gathered", os::OpenMode::Create));
        // Writes may come in any order, so the file's length is the furthest end of them all and
        // not the end of the last one.
        FileMark end = 0;
        for (const auto& [position, text] : writes) {
            stream.setMark(position);
            stream.writeBytes(asBytes(text));
            end = std::max<FileMark>(end, position + static_cast<FileMark>(text.size()));
        }
        stream.flush(end);
        const Bytes bytes = os::readFile(folder / "gathered");
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(written({{6, "gh"}, {0, "ab"}, {4, "ef"}, {2, "cd"}}), "abcdefgh");
    // The gap between the writes reads as zeros. The expected string needs its explicit length, as
    // it would otherwise stop at the first zero.
    EXPECT_EQ(written({{3, "d"}, {0, "a"}}), std::string("a\0\0d", 4));
    EXPECT_EQ(written({{0, "abcdef"}, {2, "XY"}, {1, "1"}}), "a1XYef");
    // The earlier write lies wholly inside the later one and leaves no trace.
    EXPECT_EQ(written({{2, "XY"}, {0, "abcdef"}}), "abcdef");
}

// Beyond the end of the file, writes are laid down at once where they will lie; before it, they wait for the
// journal. Either way the file must come out as if each write had gone straight to it in turn.
TEST_F(FileFormatTest, WritesInsideAndBeyondTheOldEndComeOutAsIfMadeInTurn) {
    constexpr FileMark kOldLength = 300, kMegabyte = 1 << 20;
    struct Write {
        FileMark position;
        std::size_t length;
    };
    const std::vector<std::vector<Write>> cases = {
        {{290, 20}, {100, 10}},                                     // across the old end
        {{5000, 8}, {400, 8}, {4000, 2000}},                        // backwards, over an earlier one, with gaps
        {{kMegabyte - 10, 30}, {3 * kMegabyte, 4}, {320, 16}},      // across a megabyte, and far beyond
        {{kOldLength, 2 * kMegabyte + 5}, {kOldLength + 7, 3}},     // one write of several megabytes
        {{2 * kMegabyte, 4}, {kMegabyte + 100, 8}, {kMegabyte, 1}}, // a block begun from its middle, then before it
    };
    // Each write gets its own byte, from 1 to 13. None equals the 0xA5 of the old content or the 0
    // of a gap, so a mismatch cannot hide.
    std::uint8_t fill = 0;
    for (const std::vector<Write>& writes : cases) {
        SCOPED_TRACE(writes.front().position);
        Bytes expected(kOldLength, 0xA5);
        os::writeFile(folder / "turns", expected);
        CDbFileStream stream;
        stream.adopt({}, os::fileSystem().open(folder / "turns", os::OpenMode::ReadWrite));
        FileMark end = kOldLength;
        for (const auto& [position, length] : writes) {
            const Bytes bytes(length, ++fill);
            stream.setMark(position);
            stream.writeBytes(bytes);
            end = std::max<FileMark>(end, position + static_cast<FileMark>(length));
            // The model grows before the copy, filling any gap with zeros; the copy would
            // otherwise run past its end.
            if (expected.size() < end) expected.resize(end, 0);
            std::ranges::copy(bytes, expected.begin() + position);
        }
        // The file is made 12 bytes longer than the last write, and those bytes must come out as
        // zeros.
        stream.flush(end + 12);
        expected.resize(end + 12, 0);
        EXPECT_TRUE(os::readFile(folder / "turns") == expected);
    }
}

TEST_F(FileFormatTest, AnOldFileConvertsOnAWritableOpenOnly) {
    for (const std::uint32_t layout : {512, 768, 769, 1024}) {
        SCOPED_TRACE(layout);
        const Bytes old = oldFile(layout);
        openBytes(old, DbPermission::Read);
        expectTheTwoCards();
        // Reading through a read-only store must leave every byte of the old file alone.
        EXPECT_EQ(os::readFile(path), old);

        reopen();
        EXPECT_EQ(store.readFileVersion(), kCurrentFileVersion);
        if (layout == 1024) { // The ranks come in order only if their index has been built.
            EXPECT_EQ(idsOf(store.each<Card>(CDbLongSelect{Card::kRank, -5, DbMatch::Above})), (IDs{9, 3}));
        }
        store.find<Card>(3)->link.setID(9);
        store.find<Card>(3)->setDirty();
        commitAndReopen();
        expectTheTwoCards();
        // Card 9 is the one of rank -1, so the link set above went through the converted file and
        // back.
        EXPECT_EQ(store.find<Card>(3)->link.get<Card>()->rank, -1);
        expectFileIsTiled();
    }
}

TEST_F(FileFormatTest, SavingAnOldFileUnderANewNameConvertsTheCopy) {
    openBytes(oldFile(1024), DbPermission::Read);
    store.setPath(folder / "new.db");
    // The store is still open on the old file here, read-only, and this call carries its contents
    // over to the new path.
    store.open(DbPermission::ReadWrite, true);
    commitAndReopen();
    EXPECT_EQ(store.readFileVersion(), kCurrentFileVersion);
    expectTheTwoCards();
    // The fixture's path still names the old file, which must not have changed.
    EXPECT_EQ(os::readFile(path), oldFile(1024));
}

TEST_F(FileFormatTest, ManyClassesSplitTheClassIndex) {
    constexpr ClassID kFirst = 21, kLast = 60;
    // One C++ type stands for 40 stored classes, because the class ID is a value of each object.
    struct Numbered final : CDbPersist {
        explicit Numbered(ClassID number) : id(number) {}
        ClassID getClassID() const override { return id; }
        ClassID id;
    };
    // A class node has room for 16, so 40 classes and Persist need several. Going down from 60 to
    // 21 puts each new class in front of the earlier numbered ones.
    for (ClassID id = kLast; id >= kFirst; --id) {
        CDbClassInfo::registerClass(id, DbClass::Persist, "Numbered", nullptr);
        store.add<Numbered>(id);
    }
    expectFileIsTiled();
    reopen();
    EXPECT_EQ(store.getClassCount(), 41u);
    EXPECT_EQ(store.getObjectCount(DbClass::Persist), 40u);
}

TEST_F(FileFormatTest, ACutOffFileFailsWhereverItIsCut) {
    const Bytes whole = sampleFile();
    // Proves first that the whole file can be read, so that the failures below come from the cuts.
    ASSERT_EQ(readEverything(), 160u);
    // The cuts fall on multiples of 8, from an empty file up to one that lacks at least its last 8
    // bytes.
    for (std::size_t length = 0; length + 8 <= whole.size(); length += 56) {
        // A cut may show on opening or only when the missing record is read, so both happen inside
        // the call.
        const std::int32_t code = failureCodeOf([&] {
            openBytes(ByteSpan{whole}.first(length), DbPermission::ReadWrite);
            readEverything();
        });
        // A file with nothing after its header is refused with -85, like one whose header is cut;
        // a longer one fails where the bytes run out.
        EXPECT_EQ(code, length <= kDbHeaderLength ? -85 : os::EndOfFile) << length;
    }
}

TEST_F(FileFormatTest, DamageIsReportedAndNeverWrittenBack) {
    const Bytes whole = sampleFile();
    std::map<ClassID, FileMark> marks; // Of the last record of each class.
    dbStoreSettings().commitTrace = [&](const DbRecordTrace& record) { marks[record.classID] = record.mark; };
    // The marks are used on the bytes read before this commit, so the test relies on records
    // keeping their places when they are written again.
    store.commit(DbCommit::Force);

    const FileMark inode = marks[DbClass::Inode];
    // Offsets are those of the node format: the count ends the 8-byte head, so the word at 4 sets
    // it along with the two bytes before it. The word at 8 is an inner node's first child. The
    // word at 20 is the second key of a rank leaf, after the head, one entry of 8 bytes and the
    // second entry's ID. A count of 33 is one above the room for 32.
    const struct {
        const char* what;
        FileMark at;
        std::uint32_t word;
    } cases[] = {
        {"a newer version", 0, dbFileVersion(12)},
        {"an unknown layout", 20, 300},
        {"no class index", 8, 0},
        {"a count above the capacity", marks[DbClass::LongIndex] + 4, 33},
        {"an empty leaf", marks[DbClass::StringIndex] + 4, 0},
        {"a lost object", marks[DbClass::IDIndex] + 4, 0},
        {"a lost subclass", marks[DbClass::Subclass] + 4, 0},
        {"a node that is its own child", inode + 8, inode},
        {"a child beyond the end", inode + 8, 1 << 30},
        {"a blob beyond the end", marks[Card::kClassID] + 14, 1 << 30},
        {"keys out of order", marks[DbClass::LongIndex] + 20, 1},
    };
    for (const auto& [what, at, word] : cases) {
        SCOPED_TRACE(what);
        Bytes bytes = whole;
        std::ranges::copy(ByteWriter{}.u32(word).data(), bytes.begin() + at);
        const std::int32_t code = failureCodeOf([&] {
            openBytes(bytes, DbPermission::ReadWrite);
            // The new object leaves something unsaved, so that the later commit would have a
            // reason to write.
            store.add<CDbPersist>();
            readEverything();
        });
        EXPECT_NE(code, 0);
        // The commit is tried before the files are compared: a store that stayed open must refuse
        // it, or the damaged content would be carried on.
        EXPECT_TRUE(!store.isOpen() || failureCodeOf([&] { store.commit(); }) != 0);
        EXPECT_EQ(os::readFile(path), bytes);
    }
}

TEST_F(FileFormatTest, FreeRangesMergeAndTheLastShortensTheFile) {
    using Ranges = std::vector<DbFreeRange>;
    CDbFreeList list{store};
    const auto ranges = [&] { return Ranges{list.getRanges().begin(), list.getRanges().end()}; };
    // Lengths are rounded up to 8, so the records lie at 256, 264, 280, 288 and 296, and the file
    // ends at 304.
    for (const std::uint32_t length : {1, 9, 8, 8, 8}) static_cast<void>(list.allocateSpace(length));
    list.freeSpace(256, 1);
    list.freeSpace(280, 8);
    // 9 bytes need 16, and the two free ranges have 8 each.
    EXPECT_FALSE(list.findFreeSpace(9));
    // This fills the hole between the two ranges, and the three become one of 8 + 16 + 8 = 32
    // bytes.
    list.freeSpace(264, 9);
    EXPECT_EQ(ranges(), (Ranges{{256, 32}}));
    EXPECT_EQ(list.allocateSpace(9), 256u);
    // The 9 bytes took 16 from the front, so the range now starts at 272, beyond the limit of 264.
    EXPECT_FALSE(list.findFreeSpace(8, 264));
    // These bytes are already free, and freeing them twice is refused.
    EXPECT_EQ(failureCodeOf([&] { list.freeSpace(280, 8); }), -85);
    list.freeSpace(296, 8);
    // The record at 296 was the last and shortened the file to 296. This one is last now, and it
    // takes the free range before it along, down to 272.
    list.freeSpace(288, 8);
    EXPECT_EQ(ranges(), Ranges{});
    EXPECT_EQ(list.getFileLength(), 272u);
}

TEST_F(FileFormatTest, SpaceIsTakenFromTheFirstFreeRangeThatFits) {
    // Where a record goes decides the file's layout, so the choice must be that of a search from the start.
    CDbFreeList list{store};
    // A fixed seed lets a failing step be met again on the next run.
    std::mt19937 random{7};
    std::vector<std::pair<FileMark, std::uint32_t>> taken;
    // The plain search that the list must agree with. Ranges come in order of position, so the
    // first one past the limit ends it; a range that starts exactly at the limit still counts.
    const auto firstFit = [&](std::uint32_t length, FileMark limit) -> std::optional<FileMark> {
        for (const DbFreeRange& range : list.getRanges()) {
            if (range.position > limit) return std::nullopt;
            if (range.length >= dbRoundUp(length)) return range.position;
        }
        return std::nullopt;
    };
    for (int step = 0; step < 4000; ++step) {
        const auto length = static_cast<std::uint32_t>(std::uniform_int_distribution{1, 300}(random));
        if (taken.size() > 100 && random() % 3 == 0) {
            const std::size_t which = random() % taken.size();
            // The length is given back as it was asked for, and the list does the rounding.
            list.freeSpace(taken[which].first, taken[which].second);
            taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(which));
        } else if (random() % 4 == 0) {
            const auto limit = static_cast<FileMark>(random() % list.getFileLength());
            // The answer is worked out before the call, because a successful findFreeSpace takes
            // the space and changes the ranges.
            const std::optional<FileMark> expected = firstFit(length, limit);
            ASSERT_EQ(list.findFreeSpace(length, limit), expected) << "step " << step;
            if (expected) taken.emplace_back(*expected, length);
        } else {
            const std::optional<FileMark> expected = firstFit(length, std::numeric_limits<FileMark>::max());
            const FileMark mark = list.allocateSpace(length);
            // With no range that fits, the space comes from elsewhere and its place is not
            // checked, but it is noted so that it can be freed later.
            if (expected) {
                ASSERT_EQ(mark, *expected) << "step " << step;
            }
            taken.emplace_back(mark, length);
        }
    }
    EXPECT_GT(list.getRanges().size(), 30u) << "the list was not split up enough to show anything";
}

} // namespace
} // namespace quillet::test
