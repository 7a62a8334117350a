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
        std::vector<DbFreeRange> ranges;
        dbStoreSettings().commitTrace = [&](const DbRecordTrace& r) { ranges.push_back({r.mark, r.length}); };
        store.commit(mode);
        dbStoreSettings().commitTrace = nullptr;
        std::ranges::copy(store.getFreeList().getRanges(), std::back_inserter(ranges));
        std::ranges::sort(ranges, {}, &DbFreeRange::position);

        FileMark end = kDbHeaderLength;
        for (const DbFreeRange& range : ranges) ASSERT_EQ(range.position, std::exchange(end, range.end()));
        EXPECT_EQ(os::fileSize(store.getPath()), end);
    }
};

} // namespace quillet::test
