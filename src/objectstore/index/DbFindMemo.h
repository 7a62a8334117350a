#pragma once

#include "objectstore/CDbPersist.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillet {

/// What recent look-ups by ID found, so that asking again costs one probe instead of a search of the indexes.
/// The memo holds no object, so the cache may still drop any: its owner calls forgetAll whenever an ID may come to
/// lead to another object or to none, and whenever an object may have been let go. Until then, an object that it
/// recalls is the one that the same look-up would find, and is alive.
class DbFindMemo {
public:
    /// The object that this look-up found since the last forgetAll; null when it is not remembered.
    [[nodiscard]] CDbPersist* recall(ClassID classID, ObjectID id, Subclasses subclasses) const {
        if (sets_.empty()) return nullptr;
        const Set& set = sets_[id % kSets];
        if (set.generation != generation_) return nullptr;
        for (const Way& way : set.ways)
            if (way.object && way.id == id && way.classID == classID && way.subclasses == subclasses) return way.object;
        return nullptr;
    }
    /// Remembers the object that the look-up has just found, in place of the oldest answer of its set.
    void remember(ClassID classID, ObjectID id, Subclasses subclasses, CDbPersist& object) {
        if (!std::in_range<Way::Class>(classID)) return; // Registered classes have small numbers.
        if (sets_.empty()) sets_.resize(kSets);
        Set& set = sets_[id % kSets];
        if (set.generation != generation_) set = {generation_, {}};
        std::move_backward(set.ways.begin(), set.ways.end() - 1, set.ways.end());
        set.ways.front() = {&object, id, static_cast<Way::Class>(classID), subclasses};
    }
    /// Forgets everything at once.
    void forgetAll() { generation_ = ++lastGeneration; }
    /// What this memo would recall stays good for as long as this stays the same. No two memos share a value, so an
    /// answer kept elsewhere with the value of its day cannot be taken for one of another memo's.
    [[nodiscard]] std::uint64_t getGeneration() const { return generation_; }

    /// Forgets everything now and again on every way out: for a pass that lets objects go, and during which
    /// whatever is looked up may be let go too.
    class Forgetting {
    public:
        explicit Forgetting(DbFindMemo& memo) : memo_(memo) { memo_.forgetAll(); }
        ~Forgetting() { memo_.forgetAll(); }
        Forgetting(const Forgetting&) = delete;
        Forgetting& operator=(const Forgetting&) = delete;

    private:
        DbFindMemo& memo_;
    };

private:
    /// Enough for the questions, answers and texts of a long test. Consecutive IDs go to different sets, and one
    /// object asked for as several classes takes several ways of its set. A set is one line of the processor's cache.
    static constexpr std::size_t kSets = 1024, kWays = 3, kCacheLine = 64;

    struct Way {
        using Class = std::int16_t;
        CDbPersist* object = nullptr; ///< Null for an empty way.
        ObjectID id = 0;
        Class classID = 0;
        Subclasses subclasses = Subclasses::Included;
    };
    struct alignas(kCacheLine) Set {
        std::uint64_t generation = 0; ///< A set of an earlier generation is empty.
        std::array<Way, kWays> ways;  ///< The newest first.
    };
    static_assert(sizeof(Set) == kCacheLine);

    static inline std::uint64_t lastGeneration = 0;

    std::vector<Set> sets_; ///< Made on the first remember.
    std::uint64_t generation_ = ++lastGeneration;
};

} // namespace quillet
