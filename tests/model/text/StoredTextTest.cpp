/*
 * Follows texts through a testbank file: when they are loaded, unloaded, saved and read again.
 * Tests keep a text's id, reopen the bank and look the text up anew, so that what they read comes
 * from the file and not from an object left in memory. The count of loaded texts and the memory
 * ceiling are shared by the whole program, so a test that changes the ceiling puts it back.
 */
#include "model/text/MFormattedText.h"
#include "model/text/MStyleRunStructure.h"
#include "objectstore/CDbStore.h"
#include "richtext/control/messages/Files.h"
#include "richtext/control/messages/Styles.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Selection.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "util/Errors.h"

namespace quillet {
namespace {

class StoredTextTest : public test::ModelFixture {
protected:
    // The bank's document creates the text, which gives it an id and a place in the store; one
    // made with dbNew alone would not be saved with the bank.
    MRefPtr<MFormattedText> addText(const MString& plain) {
        const auto text = bank.document->newFormattedText();
        text->setPlainText(plain);
        return text;
    }
    MRefPtr<MFormattedText> find(ObjectID id) { return bank.document->getStore().find<MFormattedText>(id); }

    test::TestBank bank{pathOf("Bank.BOK")};
};

TEST_F(StoredTextTest, OpeningAndWalkingATestbankLoadsNoText) {
    for (int n = 0; n < 5; ++n)
        bank.add({.text = u"Question " + MString(n), .answers = {"*yes", "no"}, .instruction = "Answer."});
    // Building the bank loaded its texts, so only a fresh opening gives a count that starts from
    // nothing.
    bank.reopen();
    std::vector<MRefPtr<MFormattedText>> texts;
    for (const auto& node : bank.node(1, 1)->getChildren()) texts.push_back(node->getQuestion()->getText());
    ASSERT_EQ(texts.size(), 5U);
    // Reaching a question and its text object must not read the text's contents; the first call
    // that needs them loads that one text and no other.
    EXPECT_EQ(MRichText::getLoadedCount(), 0);
    EXPECT_EQ(texts[3]->getPlainText(), u"Question 3");
    EXPECT_EQ(MRichText::getLoadedCount(), 1);
}

TEST_F(StoredTextTest, PassingTheMemoryCeilingUnloadsTextsAndLosesNoEdit) {
    constexpr int kCount = 60;
    // Leaves room under the ceiling for a few texts only.
    const std::size_t usualCeiling = MRichText::getMemoryCeiling();
    MRichText::setMemoryCeiling(MRichText::kLeastMemoryCeiling);
    RtBytes ballast;
    // Fills the space up to about 100,000 bytes below the ceiling, counting what is already
    // allocated, so that the number of texts that fit does not depend on earlier tests.
    ballast.setCount(static_cast<std::int32_t>(MRichText::kLeastMemoryCeiling - rtAllocatedBytes() - 100'000));

    // An open access pins its document. The check after the loop expects the same address, which
    // would fail had the text been unloaded and loaded again.
    const FormattedTextAccess busy{addText(u"busy")};
    std::vector<ObjectID> ids;
    for (int n = 0; n < kCount; ++n) ids.push_back(addText(u"Edit " + MString(n))->getID());
    EXPECT_LT(MRichText::getLoadedCount(), kCount / 2);
    EXPECT_EQ(busy.get(), FormattedTextAccess{busy.text()}.get());

    const ObjectID last = ids.back();
    // This edit is not yet committed when the purge comes, so unloading has to write it to the
    // stored bytes first.
    find(last)->appendPlainText(u"!");
    MRichText::purgeLoadedTexts(false);
    // Committed before the cache is purged, so that the objects dropped from it can be read back
    // from the store.
    bank.document->getStore().commit();
    CDbStore::purgeCache(1 << 30);
    bank.reopen();
    for (int n = 0; n < kCount; ++n)
        EXPECT_EQ(find(ids[n])->getPlainText(), u"Edit " + MString(n) + (ids[n] == last ? u"!" : u""));
    // The ceiling is static and would otherwise stay at its minimum for later tests.
    MRichText::setMemoryCeiling(usualCeiling);
}

TEST_F(StoredTextTest, ADamagedTextFailsToLoadAndItsBytesSurviveASave) {
    const ByteSpan good = addText(u"Long enough to be packed, long enough to be packed")->getStoredBytes();
    // Three kinds of damage: packed bytes cut off halfway, unpacked bytes that form no text
    // stream, and good bytes labelled with a packing mode that cannot be handled.
    const std::pair<Bytes, PackMode> cases[] = {
        {Bytes(good.begin(), good.begin() + std::ssize(good) / 2), PackMode::Rdc1},
        {Bytes(40, 'x'), PackMode::Raw},
        {Bytes(good.begin(), good.end()), PackMode{7}},
    };
    for (const auto& [bytes, mode] : cases) {
        const ErrorLogScope log{pathOf("errors.log")};
        const ObjectID id = addText(u"soon damaged")->getID();
        find(id)->setStoredBytes(bytes, mode);
        // Drops the loaded objects, so the next access has to start from the damaged bytes.
        bank.reopen();

        EXPECT_FALSE(find(id)->ensureLoaded());
        EXPECT_TRUE(log.loggedAnything());
        // Edits to a text that could not be loaded must not reach the store: saving them would
        // replace bytes that might still be recovered.
        find(id)->setPlainText(u"an edit");
        find(id)->appendPlainText(u"another");
        find(id)->markChanged();
        bank.reopen();
        EXPECT_THAT(find(id)->getStoredBytes(), testing::ElementsAreArray(bytes));
        EXPECT_EQ(find(id)->getPackingMode(), mode);
    }
}

TEST_F(StoredTextTest, ATemporaryHoldKeepsEarlierEditsAndDropsItsOwn) {
    const ObjectID id = addText(u"edited")->getID();
    // The edit made before the hold is still unsaved here. Taking the hold has to keep it, since
    // only later changes are to be dropped.
    ASSERT_TRUE(find(id)->holdTemporarily());
    find(id)->appendPlainText(u" for scanning");
    // A save in the middle of the hold must leave out its edits; the reopening at the end shows
    // whether it did.
    ASSERT_TRUE(bank.document->saveChanges());
    find(id)->releaseTemporaryHold();
    EXPECT_EQ(find(id)->getPlainText(), u"edited");
    bank.reopen();
    EXPECT_EQ(find(id)->getPlainText(), u"edited");
}

TEST_F(StoredTextTest, EveryKindOfEditIsSaved) {
    // With "ab" of "abc" selected, clearing the selection and cutting leave "c", and typing x
    // gives "xc". Only clear ignores the selection and empties the text.
    const std::pair<void (*)(MFormattedText&), const char16_t*> edits[] = {
        {[](MFormattedText& text) { text.clearSelection(); }, u"c"},
        {[](MFormattedText& text) { text.insertCharacter(u'x'); }, u"xc"},
        {[](MFormattedText& text) { text.cut(); }, u"c"},
        {[](MFormattedText& text) { text.clear(); }, u""},
    };
    for (const auto& [edit, expected] : edits) {
        const ObjectID id = addText(u"abc")->getID();
        // Saves the new text first, so that it counts as unchanged and the edit itself has to mark
        // it for the next save.
        ASSERT_TRUE(bank.document->saveChanges());
        find(id)->setSelection(0, 2);
        edit(*find(id));
        bank.reopen();
        EXPECT_EQ(find(id)->getPlainText(), expected);
    }
}

/// A text as an old file has it: its stream has no style tables, and uses those of a master.
class OldText final : public MFormattedText {
public:
    OldText(ByteSpan stream, MRefPtr<MStyleRunStructure> master) : master_(std::move(master)) {
        replaceStoredBytes(stream, PackMode::Raw, 0x40003);
    }

private:
    // Called by the base class to find the style tables that the stream lacks.
    MRefPtr<MStyleRunStructure> getStyleRunStructure() const override { return master_; }

    MRefPtr<MStyleRunStructure> master_;
};

TEST_F(StoredTextTest, AnOldTextTakesItsStylesFromTheMasterAndIsSavedWithItsOwn) {
    const auto master = dbNew<MStyleRunStructure>();
    const RtDocumentPtr old = rtNewDocument();
    // Comes before any text or style is added, so that the bold style is entered in the master's
    // tables and the saved stream merely refers to them.
    rtBorrowRecords(*old, *master->getDocument());
    rtInsertText(*old, u"old bold");
    rtSetSelection(*old, 4, 8);
    rtmsg::setStyleBits(*old, TextStyle::Bold);
    RtBytes stream;
    rtmsg::saveToMemory(*old, stream);

    const auto text = dbNew<OldText>(stream, master);
    // Makes the text store itself again without an edit, this time with its own style tables.
    text->markChanged();
    // The master cannot be unloaded while documents are still using its tables.
    EXPECT_FALSE(master->closeDocument());
    const auto current = dbNew<MFormattedText>();
    const ByteSpan saved = text->getStoredBytes();
    // An ordinary text knows nothing of the master, so the bold found below can only come from the
    // saved bytes.
    current->setStoredBytes(saved, text->getPackingMode());
    EXPECT_EQ(current->getPlainText(), u"old bold");
    current->setSelection(4, 8);
    EXPECT_EQ(current->getTextStyle(), TextStyle::Bold);
}

} // namespace
} // namespace quillet
