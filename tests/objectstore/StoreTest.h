#pragma once

#include "objectstore/index/CDbFreeList.h"
#include "platform/os/FileSystem.h"
#include "support/CardStore.h"
#include "support/FailureCode.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace quillet::test {

using IDs = std::vector<ObjectID>;

template <class T>
IDs idsOf(const DbObjects<T>& objects) {
    IDs ids;
    for (const auto& object : objects) ids.push_back(object->getID());
    return ids;
}

class StoreTest : public testing::Test, public CardStore {
protected:
    /// Commits, and expects records, blobs and free ranges to cover the file without gap or overlap.
    void expectFileIsTiled(DbCommit mode = DbCommit::Force) {
        const std::vector<DbFreeRange> ranges = committedRanges(mode);
        FileMark end = kDbHeaderLength;
        for (const DbFreeRange& range : ranges) ASSERT_EQ(range.position, std::exchange(end, range.end()));
        EXPECT_EQ(os::fileSize(store.getPath()), end);
    }
    /// Commits, and expects no two of the records, blobs and free ranges to share a byte; space may be lost.
    void expectNoTwoRangesOverlap(DbCommit mode = DbCommit::Force) {
        FileMark end = kDbHeaderLength;
        for (const DbFreeRange& range : committedRanges(mode)) {
            ASSERT_GE(range.position, end);
            end = range.end();
        }
        EXPECT_LE(end, os::fileSize(store.getPath()));
    }

private:
    std::vector<DbFreeRange> committedRanges(DbCommit mode) {
        std::vector<DbFreeRange> ranges;
        dbStoreSettings().commitTrace = [&](const DbRecordTrace& r) { ranges.push_back({r.mark, r.length}); };
        store.commit(mode);
        dbStoreSettings().commitTrace = nullptr;
        std::ranges::copy(store.getFreeList().getRanges(), std::back_inserter(ranges));
        std::ranges::sort(ranges, {}, &DbFreeRange::position);
        return ranges;
    }
};

} // namespace quillet::test
