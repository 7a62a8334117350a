/*
 * Checks the engine's accounting of memory and its behaviour when memory runs out. The tests swap
 * in their own allocator or purge procedure through the engine's memory globals, then compare the
 * byte count before and after some work, or the error code that the work ends with. The broadest
 * test repeats one long editing session with one more allocation allowed each time, so that the
 * failure wanders through all of it.
 */
#include "richtext/document/Errors.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/editing/Undo.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/FailureCode.h"
#include "support/RtFixture.h"

#include <cstdlib>

namespace quillet::test {
namespace {

/// While it lives, the system has memory for only so many more allocations.
class ScarceMemory {
public:
    explicit ScarceMemory(int allocations) {
        left = allocations;
        // The counter goes down even for a refused request. With 1 allowed, the first call gets
        // memory and leaves 0, the second brings it to -1 and gets null. A counter still at 0 or
        // more therefore means that nothing was refused.
        rtMemoryGlobals().systemAllocator = [](std::size_t bytes) {
            return --left >= 0 ? std::malloc(bytes) : nullptr;
        };
    }
    ~ScarceMemory() { rtMemoryGlobals().systemAllocator = nullptr; }

    static inline int left = 0;
};

using MemoryTest = RtFixture;

TEST_F(MemoryTest, TheByteCountFollowsADocumentsText) {
    const std::size_t before = rtAllocatedBytes();
    auto doc = makeDocument(std::u16string(50000, u'x'));
    // 50000 characters of two bytes each are 100000 bytes, and the document's records come on top.
    EXPECT_GT(rtAllocatedBytes() - before, 100000U);
    rtDisposeDocument(doc);
    EXPECT_EQ(rtAllocatedBytes(), before);
}

TEST_F(MemoryTest, AnAllocationPurgesAndTriesAgainBeforeItFails) {
    const ScarceMemory scarce{0};
    int purges = 0;
    rtMemoryGlobals().alternateFreeMemoryProc = [&](std::size_t) {
        // The first purge claims success but frees nothing, so the retry fails again. The second
        // allows one allocation, which serves the request. For the next one, the third call
        // returns false, and the engine gives up with an error.
        if (++purges == 2) ScarceMemory::left = 1;
        return purges <= 2;
    };
    const RtBytes granted(100);
    EXPECT_EQ(purges, 2);
    EXPECT_EQ(failureCodeOf([] { const RtBytes refused(100); }), RtError::PurgeFailed);
}

TEST_F(MemoryTest, PassingTheLimitAsksForAPurgeButRefusesNothing) {
    RtMemoryGlobals& memory = rtMemoryGlobals();
    memory.allocationLimit = memory.allocatedBytes + 1000;
    std::size_t asked = 0;
    // Notes the amount and returns false for any amount but 0, so the purge fails. The request
    // still succeeds because the limit is not a hard one.
    memory.alternateFreeMemoryProc = [&](std::size_t wanted) { return (asked = wanted) == 0; };
    const RtBytes bytes(1500);
    // 1500 bytes against 1000 left before the limit are 500 too many, and the margin is added to
    // that.
    EXPECT_EQ(asked, 500 + memory.purgeMargin);
}

/// Uses most of what a document can own, and leaves it with a sub-document entered.
void workOnADocument() {
    const RtShape area = rtNewRectShape({0, 0, 300, 300});
    const RtDocumentPtr doc = rtNewDocumentEx(rtGetGlobals(), {.pageArea = area});
    // Several calls here can return null when memory is short. Returning early is fine for the
    // caller, which looks at the byte count whichever way the work ended.
    if (!doc) return;
    rtInsertText(*doc, u"The first paragraph is long enough for two blocks.\rAnd a second one.\r");
    setStyleItem(*doc, {4, 9}, RtStyleItem::Bold);
    setLeftIndent(*doc, {55, 56}, 20);
    rtNewLink(*doc, {.range = RtRange{10, 19}, .text = u"there"});
    rtInsertSubref(*doc, rtNewSubref(), 2, false, {u"x+1"});
    rtInsertTable(*doc, doc->textSize, {.columnCount = 2}, 2);
    (void)rtGetDocHeight(*doc);

    const RtUndoPtr formats = rtPrepareUndo(*doc, RtUndoVerb::Format);
    // Reaches across the paragraph break, so that the cut takes styles, the link and the
    // sub-document along and the undo has to bring them back.
    rtSetSelection(*doc, 1, 58);
    const RtUndoPtr undo = rtPrepareUndo(*doc, RtUndoVerb::Delete);
    const RtDocumentPtr cut = rtCutRange(*doc);
    if (!formats || !undo || !cut || !rtPerformUndo(*doc, *undo, true)) return;
    rtPasteDocument(*doc, *cut, 0);
    rtInsertSubref(*doc, rtNewSubref(), 0, true, {u"y"});
    (void)rtGetDocHeight(*doc);
}

TEST_F(MemoryTest, DisposalFreesEverythingWhicheverAllocationFails) {
    // Low enough for the text of the session to need more than one block.
    rtGetGlobals().maxBlockLength = 40;
    const std::size_t before = rtAllocatedBytes();
    for (int allocations = 0;; ++allocations) {
        const ScarceMemory scarce{allocations};
        const int code = failureCodeOf(workOnADocument);
        ASSERT_EQ(rtAllocatedBytes(), before) << "with " << allocations << " allocations";
        // Nothing was refused, so this round ran to its end and there is no later failure to try.
        // More than 100 allocations shows that the session did real work and didn't stop early.
        if (ScarceMemory::left >= 0) {
            EXPECT_EQ(code, 0);
            EXPECT_GT(allocations, 100);
            break;
        }
    }
}

TEST(EngineErrorTest, FileErrorsFoldIntoAFewCodes) {
    // Codes 0 and -45 come back unchanged; the others are turned into a different code.
    for (const auto& [from, to] : {std::pair{0, 0}, {-33, -34}, {-40, -39}, {-43, -36}, {-45, -45}, {-61, -54}})
        EXPECT_EQ(rtMapFileError(from), to);
}

} // namespace
} // namespace quillet::test
