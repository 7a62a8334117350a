#pragma once

#include "spelling/NearMiss.h"
#include "spelling/SpellDictionary.h"
#include "spelling/SpellFile.h"
#include "spelling/WordSet.h"

#include <memory>
#include <string>

namespace quillet::spelling {

/// The word that a check accepted last, so that the same word again is answered at once. Every small dictionary answers
/// for exactly the words it was given.
class DocumentDictionary final : public SpellDictionary {
public:
    explicit DocumentDictionary(std::uint32_t capacity);
    int lookup(std::string_view word) override;
    /// Forgets what it held and holds this word.
    int add(std::string_view word) override;

private:
    WordSet words_;
};

/// The words the user skipped. They are forgotten when the dictionary closes.
class SkipDictionary final : public SpellDictionary {
public:
    explicit SkipDictionary(std::uint32_t capacity);
    int lookup(std::string_view word) override;
    int add(std::string_view word) override;

private:
    WordSet words_;
};

/// The words the user taught, in a text file: the line "#UserDictionary", then one word a line, appended as they are
/// learned. The file is made when it is missing; a file that does not begin with that line is refused and left as it
/// is. Each word learned is on the disk before `add` returns.
class UserDictionary final : public NearMissDictionary {
public:
    static constexpr const char* kHeader = "#UserDictionary";
    static constexpr const char* kDefaultName = "UserDict.Lex";

    /// On failure the error state says why, and the dictionary answers -10.
    UserDictionary(std::uint32_t capacity, const std::string& path);
    ~UserDictionary() override;

    [[nodiscard]] bool isValid() const { return valid_; }
    int lookup(std::string_view word) override;
    /// The word is known even when the file cannot be written; then the answer is the file's error.
    int add(std::string_view word) override;
    int nearMissFirst(const std::string& word, std::string& out, SpellPoll poll) override;
    int nearMissNext(const std::string& word, std::string& out, SpellPoll poll) override;

private:
    bool load();

    WordSet words_;
    SpellFile file_;
    bool valid_ = false;
    std::unique_ptr<NearMissSearch::Letters> letters_;
    std::unique_ptr<NearMissSearch> nearMiss_;
};

} // namespace quillet::spelling
