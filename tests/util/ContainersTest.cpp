#include "util/MRefArray.h"
#include "util/SortedArray.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;

struct Link : MRefCounted {
    explicit Link(int number, MRefPtr<Link> following = {}) : value(number), next(std::move(following)) { ++alive; }
    ~Link() override { --alive; }

    static inline int alive = 0;
    int value;
    MRefPtr<Link> next;
};

TEST(MRefPtrTest, AnObjectSurvivesBeingAssignedOverItsOnlyOwner) {
    MRefPtr<Link> link = makeRef<Link>(1, makeRef<Link>(2, makeRef<Link>(3)));
    link = link->next;
    EXPECT_EQ(link->value, 2);

    MRefArray<Link> array{link};
    link.reset();
    array.setAt(0, array[0].get());
    array.setAt(0, array[0]->next.get());
    EXPECT_EQ(array[0]->value, 3);
    EXPECT_EQ(Link::alive, 1);
    EXPECT_EQ(array.indexOf(array[0].get()), 0);
    EXPECT_EQ(array.at(1), nullptr);
    array.removeAll();
    EXPECT_EQ(Link::alive, 0);
}

TEST(MRefListTest, AWalkSkipsWhatIsRemovedAndIgnoresWhatIsAdded) {
    MRefList<Link> list;
    for (int value = 1; value <= 4; ++value) list.add(makeRef<Link>(value));
    std::vector<int> seen;
    for (const auto& link : list) {
        if (link->value == 1) {
            list.remove(list.at(1));
            list.remove(link);
            list.add(makeRef<Link>(5));
        }
        seen.push_back(link->value);
    }
    EXPECT_THAT(seen, ElementsAre(1, 3, 4));
    list.removeAll();
    EXPECT_EQ(list.removedCount(), 5);
}

TEST(ValueArrayTest, ForgivesIndexesOutsideIt) {
    MStringArray names{"a"};
    names.insertAt("b", -1);
    names.insertAt("c", 0);
    names.setAt(3, "x");
    names.removeAt(3);
    EXPECT_THAT(names, ElementsAre("c", "a", "b"));
    EXPECT_EQ(names[3], "");
    EXPECT_EQ(names.indexOf("b"), 2);
}

TEST(SortedArrayTest, KeepsOrderAtAnySize) {
    SortedStringArray names;
    for (const char* name : {"b", "A", "C"}) names.add(name);
    EXPECT_THAT(names.items(), ElementsAre("A", "b", "C"));
    EXPECT_TRUE(names.contains("B"));

    SortedLongArray numbers;
    for (int i = 0; i < 70000; ++i) numbers.add(2 * i);
    EXPECT_EQ(numbers.add(139001), 69501);
    EXPECT_FALSE(numbers.remove(139003));
    EXPECT_TRUE(numbers.remove(139002));
}

} // namespace
} // namespace quillet
