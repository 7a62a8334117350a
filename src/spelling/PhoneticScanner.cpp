/*
 * Turns words into sounds and tells whether a candidate could sound like the word a key was built
 * from. scan reads the word from left to right with one of three rule sets, for the start, the
 * middle and vowels, and takes the longest matching pattern each time. buildKey sets a bit in key_
 * for each possible sound at each sound position; compare runs the same scan and needs a matching
 * bit at each step. The key stays until the next buildKey, so that has to come before any compare.
 */
#include "spelling/PhoneticScanner.h"

#include <initializer_list>
#include <vector>

namespace quillet::spelling {
namespace {

/// The end of the word, as the scanner reads it.
constexpr char kEndMark = '\t';

// Selects the rule set for the next character; each rule names the condition that follows it.
enum class Condition { WordStart, Middle, Vowel };

enum class Action {
    Sounds,     ///< The slots in turn, then the rule's next condition.
    PutBack,    ///< A vowel: read again in the vowel condition.
    Skip,       ///< Nothing is heard.
    EndMark,    ///< The end of the word after a consonant.
    SThenT,     ///< s, then a t that a comparison may do without.
    FinalA,     ///< a or ay at the end.
    FinalE,     ///< e at the end.
    FinalET,    ///< et at the end.
    FinalVowel, ///< another vowel at the end.
};

/// Alternative sounds at one position.
using Slot = std::vector<std::uint8_t>;

/// A pattern is literal letters, where V stands for any vowel, '.' for any character and '$' for the end of the word;
/// what follows a '/' must be there but is not taken.
struct Rule {
    std::vector<std::string_view> patterns;
    // Each slot fills one sound position and lists the sounds allowed there. {{K, Sh}} is one
    // position with two readings, {{K}, {Sh}} would be two positions in a row.
    std::vector<Slot> slots;
    Action action = Action::Sounds;
    // Applies to every pattern of the rule: with 2, "sce" gives up "sc" and the e is read again.
    std::size_t kept = 0; ///< How many characters are taken; 0 for the whole pattern before any '/'.
    Condition next = Condition::Middle;
    // The row of kPrefixes for words that begin this way; 0 leaves firstSound_ as it is.
    std::uint16_t firstSound = 0;
};

// Lower case only, like the letters in the patterns, so a capital can match nothing but '.'.
bool isVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

/// The length of the match of `pattern` at `at`, with what it takes first; 0 when it does not match.
std::pair<std::size_t, std::size_t> matchAt(std::string_view pattern, std::string_view text, std::size_t at) {
    std::size_t taken = 0;
    std::size_t length = 0;
    bool context = false;
    for (const char p : pattern) {
        if (p == '/') {
            context = true;
            continue;
        }
        // A pattern that runs past the end mark fails.
        if (at + length >= text.size()) return {0, 0};
        const char c = text[at + length];
        const bool ok = p == '.' ? true : p == 'V' ? isVowel(c) : p == '$' ? c == kEndMark : p == c;
        if (!ok) return {0, 0};
        ++length;
        if (!context) ++taken;
    }
    // What follows a '/' counts for the length but not for what is taken: "e/$" at a final e gives
    // {2, 1}. The longer length lets such a rule beat the bare letter.
    return {length, taken};
}

using Rules = std::vector<Rule>;

// Order matters only between matches of equal length, where the earlier rule wins. The catch-all
// "." therefore has to stay last, and it keeps the start condition, so that leading characters
// without a rule are passed over.
const Rules& wordStartRules() {
    static const Rules rules = {
        {{"ch"}, {{kSoundK, kSoundSh, kSoundCh}}, Action::Sounds, 0, Condition::Middle, 4},
        {{"cz"}, {{kSoundZ, kSoundCh}}, Action::Sounds, 0, Condition::Middle, 5},
        {{"ts", "tz", "zz", "z"}, {{kSoundTs, kSoundZ}}, Action::Sounds, 0, Condition::Middle, 6},
        {{"tch"}, {{kSoundCh}}, Action::Sounds, 0, Condition::Middle, 2},
        {{"dh", "d"}, {{kSoundD}}, Action::Sounds, 0, Condition::Middle, 8},
        {{"ph", "f"}, {{kSoundF}}, Action::Sounds, 0, Condition::Middle, 9},
        {{"gh"}, {{kSoundHardG}}, Action::Sounds, 0, Condition::Middle, 10},
        {{"who"}, {{kSoundH}}, Action::Sounds, 2, Condition::Middle, 11},
        {{"h"}, {{kSoundH}}, Action::Sounds, 0, Condition::Middle, 11},
        {{"dj", "j"}, {{kSoundJ}}, Action::Sounds, 0, Condition::Middle, 12},
        {{"g"}, {{kSoundJ, kSoundHardG}}, Action::Sounds, 0, Condition::Middle, 12},
        {{"kh", "qu", "q"}, {{kSoundK}}, Action::Sounds, 0, Condition::Middle, 13},
        {{"c", "k"}, {{kSoundCh, kSoundK}}, Action::Sounds, 0, Condition::Middle, 3},
        {{"ll", "l"}, {{kSoundL}}, Action::Sounds, 0, Condition::Middle, 14},
        {{"m"}, {{kSoundM}}, Action::Sounds, 0, Condition::Middle, 15},
        {{"gn", "kn", "mn", "pn", "n"}, {{kSoundN}}, Action::Sounds, 0, Condition::Middle, 16},
        {{"p"}, {{kSoundP}}, Action::Sounds, 0, Condition::Middle, 17},
        {{"rh", "wr", "r"}, {{kSoundR}}, Action::Sounds, 0, Condition::Middle, 18},
        {{"ce", "ci", "cy", "sce", "sci", "scy"}, {{kSoundS}}, Action::Sounds, 2, Condition::Middle, 19},
        {{"s/w", "ps", "s"}, {{kSoundS}}, Action::Sounds, 0, Condition::Middle, 19},
        {{"sh", "sch"}, {{kSoundSh}}, Action::Sounds, 0, Condition::Middle, 20},
        {{"pt", "th", "tw", "t"}, {{kSoundT}}, Action::Sounds, 0, Condition::Middle, 21},
        {{"v"}, {{kSoundV}}, Action::Sounds, 0, Condition::Middle, 23},
        {{"wh", "w"}, {{kSoundW}}, Action::Sounds, 0, Condition::Middle, 24},
        {{"gz", "x"}, {{kSoundZ}}, Action::Sounds, 0, Condition::Middle, 25},
        {{"b"}, {{kSoundB}}, Action::Sounds, 0, Condition::Middle, 1},
        {{"V"}, {}, Action::PutBack, 0, Condition::Vowel, kVowelStart},
        {{"."}, {}, Action::Skip, 0, Condition::WordStart, 0},
    };
    return rules;
}

// Longer patterns win wherever they stand, so "tch" beats "t" although its rule comes later. "$"
// has to stay before ".", which would match the end mark just as well.
const Rules& middleRules() {
    static const Rules rules = {
        {{"cch", "cc", "ck", "c", "k"}, {{kSoundCh, kSoundK}}},
        {{"ce", "ci"}, {{kSoundS, kSoundSh}}, Action::Sounds, 1},
        {{"ch"}, {{kSoundK, kSoundSh}}},
        {{"dg", "g"}, {{kSoundHardG, kSoundJ}}},
        {{"dh", "d", "t"}, {{kSoundD, kSoundT}}},
        {{"gh$"}, {{kSoundF, kSoundHardG}}},
        {{"cz", "tch", "tu"}, {{kSoundCh}}, Action::Sounds, 1},
        {{"ddh", "dd", "ld"}, {{kSoundD}}},
        {{"ff", "ft", "ph", "pph", "f"}, {{kSoundF}}},
        {{"gg", "gue"}, {{kSoundHardG}}, Action::Sounds, 1},
        {{"who"}, {{kSoundH}}, Action::Sounds, 2},
        {{"h"}, {{kSoundH}}},
        {{"dj", "du"}, {{kSoundJ}}, Action::Sounds, 1},
        {{"j"}, {{kSoundJ}}},
        {{"cqu", "cs", "kh", "kk", "ks", "kw", "que", "qu"}, {{kSoundK}}, Action::Sounds, 1},
        {{"lk", "xc", "q", "x"}, {{kSoundK}}},
        {{"sl", "ll", "l"}, {{kSoundL}}},
        {{"mb", "mm", "mn", "gm", "m"}, {{kSoundM}}},
        {{"hnn", "hn", "kn", "gn", "nn", "n"}, {{kSoundN}}},
        {{"pp", "p"}, {{kSoundP}}},
        {{"rh", "rrh", "rr", "wr", "r"}, {{kSoundR}}},
        {{"cy", "sce", "sci", "scy"}, {{kSoundS}}, Action::Sounds, 2},
        {{"ss", "s/w", "ps", "s"}, {{kSoundS}}},
        {{"st"}, {}, Action::SThenT},
        {{"sch", "sh", "si", "ss/i", "ss/u", "tio", "xio"}, {{kSoundSh}}, Action::Sounds, 1},
        {{"sio"}, {{kSoundT}}, Action::Sounds, 1},
        {{"pt", "th", "tw", "tt", "bt"}, {{kSoundT}}},
        {{"ts", "tz", "zz"}, {{kSoundTs}}},
        {{"z"}, {{kSoundS, kSoundTs}}},
        {{"lv", "v"}, {{kSoundV}}},
        {{"wh", "w"}, {{kSoundW}}},
        {{"V"}, {}, Action::PutBack, 0, Condition::Vowel},
        {{"$"}, {}, Action::EndMark},
        {{"."}, {}, Action::Skip},
    };
    return rules;
}

// A run of vowels is heard once. In "beat", "VV" takes the e without a sound and "V." then records
// one vowel for the a. The rules before those two have to stay there, since "oi", "ex" and "a/$"
// match two characters as well and win only by coming first.
const Rules& vowelRules() {
    static const Rules rules = {
        {{"oi"}, {{kSoundW, kSoundVowel}}, Action::Sounds, 0, Condition::Vowel},
        {{"ex"}, {{kSoundVowel}, {kSoundZ, kSoundK, kSoundS}}},
        {{"a/$", "ay/$"}, {}, Action::FinalA},
        {{"e/$"}, {}, Action::FinalE},
        {{"et/$"}, {}, Action::FinalET},
        {{"i/$", "o/$", "u/$", "y/$"}, {}, Action::FinalVowel},
        {{"VV"}, {}, Action::Sounds, 1, Condition::Vowel},
        {{"V."}, {{kSoundVowel}}, Action::Sounds, 1},
        {{"."}, {}, Action::Skip, 0, Condition::Vowel},
    };
    return rules;
}

const Rules& rulesOf(Condition condition) {
    switch (condition) {
    case Condition::WordStart: return wordStartRules();
    case Condition::Middle: return middleRules();
    case Condition::Vowel: break;
    }
    return vowelRules();
}

/// Bits for 32 positions of each sound; a later position shares the next sound's bits.
std::size_t bitOf(std::uint8_t sound, std::size_t position) {
    // Sounds and positions both count from 1. Sound 3 at position 5 is bit 2 * 32 + 4 = 68, which
    // is bit 4 of byte 8. The remainder keeps the bit within 1024 bytes. As bits can be shared, a
    // set bit means "perhaps".
    return ((sound - 1u) * 32u + (position - 1u)) % (1024u * 8u);
}

// Spellings with which a word of each first sound may begin. The row number is the firstSound of
// the rules, so rows cannot be moved or removed without renumbering those; a number without
// spellings keeps an empty row.
constexpr std::string_view kPrefixes[][9] = {
    {},
    {"b"},
    {"c", "k", "tch"},
    {"c", "ch", "cz", "k", "kh", "q", "tch"},
    {"c", "k", "q", "sch", "sh", "tch"},
    {"c", "ex", "gz", "k", "tch", "ts", "tz", "x", "z"},
    {"cz", "ex", "gz", "ts", "tz", "x", "z"},
    {},
    {"d"},
    {"f", "ph"},
    {"g"},
    {"h", "who"},
    {"dj", "g", "j"},
    {"c", "k", "q"},
    {"l"},
    {"m"},
    {"gn", "kn", "mn", "n", "pn"},
    {"p"},
    {"r", "wr"},
    {"ce", "ci", "cy", "ps", "s"},
    {"ch", "sch", "sh"},
    {"pt", "t", "th", "tw"},
    {"ts", "tz", "z"},
    {"v"},
    {"w"},
    {"cz", "ex", "gz", "ts", "tz", "x", "z"},
    {"a", "e", "i", "o", "u", "y"},
};

} // namespace

// The span points into the static table and stays valid. It is empty for 0 and for numbers past
// the table.
std::span<const std::string_view> PhoneticScanner::startPrefixes(std::uint16_t firstSound) {
    if (firstSound == 0 || firstSound >= std::size(kPrefixes)) return {};
    const auto& row = kPrefixes[firstSound];
    // Unused places in a row are empty strings and end the count. The size test is needed for the
    // row that fills all nine.
    std::size_t count = 0;
    while (count < std::size(row) && !row[count].empty()) ++count;
    return {row, count};
}

std::uint16_t PhoneticScanner::buildKey(std::string_view word) {
    // scan only ever adds bits, so those of the previous word have to go first.
    key_.fill(0);
    firstSound_ = 0;
    // The result does not matter here: the caller gets the first sound, or 0 when no rule gave
    // one.
    static_cast<void>(scan(word, Mode::Build));
    return firstSound_;
}

bool PhoneticScanner::compare(std::string_view candidate) {
    // The scan also sets firstSound_ from the candidate, so after this the member no longer
    // describes the key's word.
    return scan(candidate, Mode::Compare) == 1;
}

int PhoneticScanner::scan(std::string_view word, Mode mode) {
    // The added mark gives "$" something to match and lets a rule look one character past the last
    // letter.
    const std::string text = std::string{word} + kEndMark;
    const auto has = [&](std::uint8_t sound, std::size_t position) {
        const std::size_t bit = bitOf(sound, position);
        return (key_[bit / 8] >> (bit % 8)) & 1;
    };
    const auto put = [&](std::uint8_t sound, std::size_t position) {
        const std::size_t bit = bitOf(sound, position);
        key_[bit / 8] = static_cast<std::uint8_t>(key_[bit / 8] | (1u << (bit % 8)));
    };
    // In build mode every reading is recorded; in compare mode one of them must be in the key.
    const auto slot = [&](const Slot& sounds, std::size_t position) {
        if (mode == Mode::Build) {
            for (const std::uint8_t sound : sounds) put(sound, position);
            return true;
        }
        for (const std::uint8_t sound : sounds)
            if (has(sound, position)) return true;
        return false;
    };

    Condition condition = Condition::WordStart;
    // Counts sounds, not letters, so words of different lengths can agree position by position.
    std::size_t position = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        const Rule* chosen = nullptr;
        std::size_t longest = 0;
        std::size_t taken = 0;
        for (const Rule& rule : rulesOf(condition)) {
            for (const std::string_view pattern : rule.patterns) {
                const auto [length, head] = matchAt(pattern, text, at);
                // Strictly longer, so the first rule keeps a tie. A failed match has length 0 and
                // is never chosen.
                if (length > longest) {
                    chosen = &rule;
                    longest = length;
                    taken = rule.kept ? rule.kept : head;
                }
            }
        }
        if (!chosen) return 0;
        if (condition == Condition::WordStart && chosen->firstSound) firstSound_ = chosen->firstSound;
        switch (chosen->action) {
        case Action::Sounds:
            // A rule without slots takes its letters and leaves the position where it is.
            for (const Slot& sounds : chosen->slots) {
                if (!slot(sounds, position)) return 0;
                ++position;
            }
            at += taken;
            condition = chosen->next;
            break;
        // Nothing is taken, so the same vowel is read again. This cannot loop, because no vowel
        // rule puts anything back.
        case Action::PutBack: condition = Condition::Vowel; break;
        case Action::Skip:
            at += 1;
            condition = chosen->next;
            break;
        case Action::SThenT:
            if (!slot({kSoundS}, position)) return 0;
            // A key always records the t. A candidate moves past it only when the key has one
            // there: against the key of "lisen", "listen" finds s at 3 and no t at 4, so its e is
            // compared at 4 and the words match.
            if (mode == Mode::Build || has(kSoundT, position + 1)) {
                slot({kSoundT}, position + 1);
                ++position;
            }
            ++position;
            at += 2;
            break;
        case Action::EndMark:
            if (mode == Mode::Build) return put(kSoundEnd, position), 1;
            // The key of "base" has its final e at position 4 and its end at 5. "bas" ends at 4,
            // misses this test and is accepted by the next one.
            if (has(kSoundEnd, position)) return 1;
            // A word without the final e of the key still ends with it.
            return has(kSoundFinalE, position) && has(kSoundEnd, position + 1) ? 1 : 0;
        case Action::FinalA:
            // No end sound is recorded, so a word in a or ay matches only candidates that end in a
            // or ay too.
            if (mode == Mode::Build) return put(kSoundFinalA, position), 1;
            return has(kSoundFinalA, position) ? 1 : 0;
        case Action::FinalE:
            if (mode == Mode::Build) {
                put(kSoundVowel, position);
                // Recorded beside the plain vowel for the sake of candidates that lack the e; the
                // EndMark case looks for it.
                put(kSoundFinalE, position);
                put(kSoundEnd, position + 1);
                return 1;
            }
            // Asks for any vowel at the end, not for the final e, so "sole" matches the key of
            // "solo".
            return has(kSoundVowel, position) && has(kSoundEnd, position + 1) ? 1 : 0;
        case Action::FinalET:
            if (mode == Mode::Build) {
                put(kSoundVowel, position);
                put(kSoundFinalE, position);
                put(kSoundT, position + 1);
                // The end stands two positions on, after the t. The key of "ballet" has the vowel
                // at 4, t at 5 and the end at 6.
                put(kSoundEnd, position + 2);
                return 1;
            }
            // The plain sounds are enough, so an ending in "et" also matches the key of a word in
            // "it".
            return has(kSoundVowel, position) && has(kSoundT, position + 1) && has(kSoundEnd, position + 2) ? 1 : 0;
        case Action::FinalVowel:
            if (mode == Mode::Build) {
                // Without a final e in the key, a candidate may not leave this vowel out: "sol"
                // does not match "solo".
                put(kSoundVowel, position);
                put(kSoundEnd, position + 1);
                return 1;
            }
            return has(kSoundVowel, position) && has(kSoundEnd, position + 1) ? 1 : 0;
        }
    }
    // Reached when the end mark itself was skipped as an ordinary character, as happens with an
    // empty word; compare then answers false.
    return 0;
}

} // namespace quillet::spelling
