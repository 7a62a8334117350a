/*
 * Checks the reference-counted pointer and its containers, the forgiving value arrays, the sorted
 * arrays and the short array that moves to the heap. Many cases change a container while something
 * still refers to its content.
 */
#include "util/MRefArray.h"
#include "util/ShortArray.h"
#include "util/SortedArray.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;

struct Link : MRefCounted {
    explicit Link(int number, MRefPtr<Link> following = {}) : value(number), next(std::move(following)) { ++alive; }
    ~Link() override { --alive; }

    // Counts the living objects, so that a leak or an early release shows as a wrong number.
    static inline int alive = 0;
    int value;
    MRefPtr<Link> next;
};

TEST(MRefPtrTest, AnObjectSurvivesBeingAssignedOverItsOnlyOwner) {
    MRefPtr<Link> link = makeRef<Link>(1, makeRef<Link>(2, makeRef<Link>(3)));
    // The right side lies inside the object that is being released, so 2 must be held before 1 is
    // let go.
    link = link->next;
    EXPECT_EQ(link->value, 2);

    MRefArray<Link> array{link};
    link.reset();
    // Storing the object over itself must not free it, although the array is its only owner.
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
        // Removes the next link and the current one during the walk. `link` is still read
        // afterwards, 2 is skipped and the added 5 is not visited.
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
    // An index of -1 appends, so "b" ends up last; index 3 is past the end and changes nothing.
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
    // Order and lookup ignore case: "b" sorts between "A" and "C", and "B" finds it.
    for (const char* name : {"b", "A", "C"}) names.add(name);
    EXPECT_THAT(names.items(), ElementsAre("A", "b", "C"));
    EXPECT_TRUE(names.contains("B"));

    SortedLongArray numbers;
    for (int i = 0; i < 70000; ++i) numbers.add(2 * i);
    // The even numbers up to 139000 fill indexes 0 to 69500, so 139001 lands at 69501, beyond what
    // 16 bits can count.
    EXPECT_EQ(numbers.add(139001), 69501);
    EXPECT_FALSE(numbers.remove(139003));
    EXPECT_TRUE(numbers.remove(139002));
}

TEST(ShortArrayTest, KeepsItsValuesInOrderAcrossTheHeapAndBack) {
    ShortArray<int, 2> values{1, 2};
    values.push_back(3); // leaves the array's own room
    values.push_back(4);
    EXPECT_THAT(values, ElementsAre(1, 2, 3, 4));
    const ShortArray<int, 2> copy = values;
    EXPECT_EQ(copy, values);

    // Takes out 2 and 3 and returns the position of the 4 behind them.
    EXPECT_EQ(*values.erase(values.begin() + 1, values.begin() + 3), 4); // short again
    EXPECT_THAT(values, ElementsAre(1, 4));
    values.push_back(5);
    EXPECT_THAT(values, ElementsAre(1, 4, 5));
    EXPECT_THAT(copy, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(values.back(), 5);

    values.erase(values.begin(), values.end());
    EXPECT_TRUE(values.empty());
    values.push_back(6);
    EXPECT_THAT(values, ElementsAre(6));
}

} // namespace
} // namespace quillet
