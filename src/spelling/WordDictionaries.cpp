/*
 * Three small dictionaries built on WordSet: one holds a single word, one lives in memory, and one
 * is backed by a file and can also search for near misses. UserDictionary reads its file once,
 * when constructed, and valid_ records whether that worked; its other methods test the flag before
 * anything else. The file is closed between uses and opened again for each word added.
 */
#include "spelling/WordDictionaries.h"

#include "spelling/SpellError.h"

namespace quillet::spelling {
namespace {

constexpr std::uint32_t kDocumentHashes = 18;
constexpr std::uint32_t kSkipHashes = 18;
constexpr std::uint32_t kUserHashes = 23;

/// Every byte but 255, the end of the word first.
class ByteLetters final : public NearMissSearch::Letters {
public:
    void begin(const std::string&) override {}
    // Runs through 0 to 254 in order, whatever the prefix and whether or not the last letter was
    // found. Stopping at 254 also keeps the sum below from wrapping to 0.
    std::optional<unsigned char> next(std::optional<unsigned char> previous, bool, const std::string&) override {
        if (!previous) return 0;
        if (*previous >= 254) return std::nullopt;
        return static_cast<unsigned char>(*previous + 1);
    }
};

} // namespace

DocumentDictionary::DocumentDictionary(std::uint32_t capacity) : words_(capacity, kDocumentHashes) {}

int DocumentDictionary::lookup(std::string_view word) {
    return words_.contains(word) ? 1 : 0;
}

int DocumentDictionary::add(std::string_view word) {
    words_.clear();
    words_.add(word);
    return 1;
}

SkipDictionary::SkipDictionary(std::uint32_t capacity) : words_(capacity, kSkipHashes) {}

int SkipDictionary::lookup(std::string_view word) {
    return words_.contains(word) ? 1 : 0;
}

int SkipDictionary::add(std::string_view word) {
    words_.add(word);
    return 1;
}

// Members are built in the order the class declares them, so letters_ exists before nearMiss_
// takes a reference to it, and outlives it on destruction.
UserDictionary::UserDictionary(std::uint32_t capacity, const std::string& path)
    : words_(capacity, kUserHashes), file_(path.empty() ? kDefaultName : path),
      letters_(std::make_unique<ByteLetters>()), nearMiss_(std::make_unique<NearMissSearch>(*this, *letters_)) {
    valid_ = load();
    file_.close();
}

UserDictionary::~UserDictionary() = default;

bool UserDictionary::load() {
    if (!file_.exists()) {
        if (!file_.create() || !file_.writeLine(kHeader)) return false;
        file_.close();
    }
    if (!file_.open(SpellFile::Mode::Append)) return false;
    // A file that exists but is empty is taken as a new one and given its header.
    if (file_.size() == 0 && !file_.writeLine(kHeader)) return false;
    if (!file_.seek(0)) return false;
    const auto header = file_.readField();
    if (!header) return false;
    if (*header != kHeader) {
        spellFail(kSpellWrongKind);
        return false;
    }
    while (!file_.atEnd()) {
        const auto word = file_.readField();
        // A field that cannot be read ends the load, but the words before it stay and the
        // dictionary counts as valid; blank lines are passed over.
        if (!word) break;
        if (!word->empty()) words_.add(*word);
    }
    spellClearError();
    return true;
}

int UserDictionary::lookup(std::string_view word) {
    // Sets the error state and answers the code itself, so the result is not a plain yes or no.
    if (!valid_) return spellFail(kSpellNotValid), kSpellNotValid;
    return words_.contains(word) ? 1 : 0;
}

int UserDictionary::add(std::string_view word) {
    if (!valid_) return spellFail(kSpellNotValid), kSpellNotValid;
    // The set takes the word before the file does, and holds it once; the file gains a line at
    // each call, even for a word already known.
    words_.add(word);
    const bool written = file_.open(SpellFile::Mode::Append) && file_.writeLine(word);
    file_.close();
    return written ? 1 : spellErrorState();
}

int UserDictionary::nearMissFirst(const std::string& word, std::string& out, SpellPoll poll) {
    // Unlike lookup, this sets no error: nextCandidate sees a dictionary that has run out and goes
    // on to the next.
    if (!valid_) return 0;
    return nearMiss_->first(word, out, poll);
}

int UserDictionary::nearMissNext(const std::string& word, std::string& out, SpellPoll poll) {
    if (!valid_) return 0;
    return nearMiss_->next(word, out, poll);
}

} // namespace quillet::spelling
