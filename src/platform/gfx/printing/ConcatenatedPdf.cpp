/*
 * Joins PDF files by editing their text: each document is cut into objects at the offsets in its
 * cross-reference table, and object numbers are shifted so that no two documents share one.
 * `readDocument` gathers what joining needs, `joined` rewrites the references and hangs the page
 * trees under a new root, and `JoinedFile` notes the offset of each object it writes, so that
 * `finish` can write the table last. A layout that a step cannot read ends in `laidOutOtherwise`,
 * which `concatenatePdfDocuments` turns into a `Failure`.
 */
#include "platform/gfx/printing/ConcatenatedPdf.h"

#include "platform/gfx/printing/PdfFileLayout.h"
#include "platform/os/Failure.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace quillet::gfx {
namespace {

using namespace pdf;

constexpr std::size_t kGenerationDigits = 5;
// Entry 0 heads the list of free numbers, and PDF gives it this generation.
constexpr std::size_t kFirstGeneration = 65535;
// The generation a free number would carry if it were used again.
constexpr std::size_t kFreedGeneration = 1;

// Tells where a token begins or ends, so that the 12 in "/F12 0 R" counts as part of a name and
// not as an object number.
bool isDelimiter(char c) {
    return isBlank(c) || std::string_view{"()<>[]{}/%"}.find(c) != Text::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Past the string or comment that starts at `at`, or nothing when none does.
std::optional<std::size_t> pastString(Text text, std::size_t at) {
    // Brackets nest in a PDF string: in "(a(b)c)" the depth goes 1, 2, 1, 0, and only the last
    // bracket ends it.
    if (text[at] == '(') {
        int depth = 0;
        for (; at < text.size(); ++at) {
            if (text[at] == '\\') {
                // Passes the escaped character too, so that an escaped bracket leaves the depth
                // alone.
                ++at;
            } else if (text[at] == '(') {
                ++depth;
            } else if (text[at] == ')' && --depth == 0) {
                return at + 1;
            }
        }
        laidOutOtherwise("a string is not closed");
    }
    // A "<<" opens a dictionary, which callers must look into for references, so it is not passed
    // over here.
    if (text[at] == '<' && !startsAt(text, at, "<<")) {
        const std::size_t close = text.find('>', at);
        if (close == Text::npos) laidOutOtherwise("a hex string is not closed");
        return close + 1;
    }
    if (text[at] == '%') {
        const std::size_t end = text.find_first_of("\r\n", at);
        return end == Text::npos ? text.size() : end;
    }
    return std::nullopt;
}

/// `text` with every reference `N G R` outside strings numbered by `renumber`.
template <class Renumber>
std::string withReferences(Text text, const Renumber& renumber) {
    // Only the object number of a reference is exchanged; `copied` marks how far the text has gone
    // into `out`. With numbers shifted by 12, "[3 0 R]" is put together from "[", "15", " " and "0
    // R]".
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Both characters are passed at once, since the second "<" alone would read as the start
        // of a hex string.
        if (startsAt(text, at, "<<") || startsAt(text, at, ">>")) {
            at += 2;
            continue;
        }
        if (const auto past = pastString(text, at)) {
            at = *past;
            continue;
        }
        const bool startsNumber = isDigit(text[at]) && (at == 0 || isDelimiter(text[at - 1]));
        if (!startsNumber) {
            ++at;
            continue;
        }
        std::size_t next = at;
        const auto number = numberAt(text, next);
        const std::size_t afterNumber = next;
        next = pastBlanks(text, next);
        const std::size_t generationAt = next;
        const auto generation = next > afterNumber ? numberAt(text, next) : std::nullopt;
        const std::size_t afterGeneration = next;
        next = pastBlanks(text, next);
        const bool isReference = generation && next > afterGeneration && startsAt(text, next, "R") &&
                                 (next + 1 == text.size() || isDelimiter(text[next + 1]));
        if (!isReference) {
            // Goes on after the first number only, since the second may itself begin a reference:
            // in "[0 3 0 R]" the try at 0 fails and the next one finds "3 0 R".
            at = afterNumber;
            continue;
        }
        out.append(text.substr(copied, at - copied)).append(std::to_string(renumber(*number)));
        out.append(text.substr(afterNumber, generationAt - afterNumber));
        copied = at = generationAt;
    }
    return out.append(text.substr(copied));
}

/// The end of the dictionary whose "<<" stands at `at`.
std::size_t pastDictionary(Text text, std::size_t at) {
    // Strings and comments are passed whole, so a ">>" within them does not count. "<< /A << >>
    // >>" takes the depth through 1, 2, 1 and 0.
    int depth = 0;
    while (at < text.size()) {
        if (const auto past = pastString(text, at)) {
            at = *past;
        } else if (startsAt(text, at, "<<")) {
            ++depth;
            at += 2;
        } else if (startsAt(text, at, ">>")) {
            at += 2;
            if (--depth == 0) return at;
        } else {
            ++at;
        }
    }
    laidOutOtherwise("a dictionary is not closed");
}

/// The object that the entry `key` of `dictionary` refers to.
std::optional<std::size_t> referenceOf(Text dictionary, Text key) {
    // Passes over longer names that begin with `key`: looking for "/Info" does not stop at
    // "/InfoX".
    std::size_t found = dictionary.find(key);
    while (found != Text::npos && found + key.size() < dictionary.size() &&
           !isDelimiter(dictionary[found + key.size()]))
        found = dictionary.find(key, found + 1);
    if (found == Text::npos) return std::nullopt;
    std::size_t at = pastBlanks(dictionary, found + key.size());
    const auto number = numberAt(dictionary, at);
    at = pastBlanks(dictionary, at);
    if (!number || !numberAt(dictionary, at) || !startsAt(dictionary, pastBlanks(dictionary, at), "R"))
        return std::nullopt;
    return number;
}

/// An object of a document: the number it had, and its text after "obj", up to and with "endobj".
struct Object {
    std::size_t number;
    Text body;
    Text data; ///< from the word "stream" on, copied as it stands; empty for an object without a stream
};

/// One of the documents: its objects in file order and the objects that matter for joining.
struct Document {
    Text header;
    std::vector<Object> objects;
    std::size_t root = 0;
    std::optional<std::size_t> info;
    Text identifier; ///< the trailer's /ID array, when it has one
    // The object number of the page tree's root, not a count of pages.
    std::size_t pages = 0;
    // The largest object number in use; the numbers of later documents are shifted past it.
    std::size_t highest = 0;
};

// `end` is where the next object or the table begins. The old header is checked and cut off,
// because `JoinedFile::object` writes one with the new number.
Object objectAt(Text file, std::size_t number, std::size_t begin, std::size_t end) {
    std::size_t at = begin;
    if (numberAt(file, at) != number) laidOutOtherwise("an object is not where the table says");
    at = pastBlanks(file, at);
    if (!numberAt(file, at) || !startsAt(file, at = pastBlanks(file, at), "obj"))
        laidOutOtherwise("an object has no header");
    at += Text{"obj"}.size();
    const Text whole = file.substr(at, end - at);
    const std::size_t first = pastBlanks(whole, 0);
    // An array or a plain value also goes whole into `body`, so that references in it are
    // renumbered.
    if (!startsAt(whole, first, "<<")) return {number, whole, {}};
    const std::size_t afterDictionary = pastDictionary(whole, first);
    const std::size_t keyword = pastBlanks(whole, afterDictionary);
    if (!startsAt(whole, keyword, "stream")) return {number, whole, {}};
    // Splitting at the keyword keeps stream data away from `withReferences`: bytes that happen to
    // look like "3 0 R" stay as they are, and the stream keeps its length.
    const Text dictionary = whole.substr(0, keyword);
    if (dictionary.find("/ObjStm") != Text::npos || dictionary.find("/XRef") != Text::npos)
        laidOutOtherwise("it keeps objects in streams");
    return {number, dictionary, whole.substr(keyword)};
}

Document readDocument(Text file) {
    const CrossReference table = readCrossReference(file);
    std::vector<std::pair<std::size_t, std::size_t>> starts; // offset, number
    // The table goes by number, but an object's end is known only from the start of the next one
    // in the file, hence the sorting by offset. The last object ends where the table begins.
    for (const auto& [number, entry] : table.objects) starts.emplace_back(entry.offset, number);
    std::ranges::sort(starts);
    if (starts.empty()) laidOutOtherwise("it has no objects");

    Document document{.header = file.substr(0, starts.front().first)};
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1].first : table.begin;
        document.objects.push_back(objectAt(file, starts[i].second, starts[i].first, end));
        document.highest = std::max(document.highest, starts[i].second);
    }
    const std::size_t trailerAt = file.find("trailer", table.begin);
    if (trailerAt == Text::npos || trailerAt > table.end) laidOutOtherwise("it has no trailer");
    const Text trailer = file.substr(trailerAt, table.end - trailerAt);
    const auto root = referenceOf(trailer, "/Root");
    if (!root) laidOutOtherwise("its trailer names no catalog");
    document.root = *root;
    document.info = referenceOf(trailer, "/Info");
    if (const std::size_t id = trailer.find("/ID"); id != Text::npos) {
        const std::size_t open = trailer.find('[', id);
        // A search from `npos` finds nothing, so a missing "[" leaves the identifier empty as
        // well.
        const std::size_t close = trailer.find(']', open);
        if (open != Text::npos && close != Text::npos) document.identifier = trailer.substr(open, close + 1 - open);
    }
    const auto catalog = std::ranges::find(document.objects, document.root, &Object::number);
    const auto pages = catalog != document.objects.end() ? referenceOf(catalog->body, "/Pages") : std::nullopt;
    if (!pages) laidOutOtherwise("its catalog names no pages");
    document.pages = *pages;
    return document;
}

std::size_t pageCountOf(const Document& document) {
    const auto tree = std::ranges::find(document.objects, document.pages, &Object::number);
    if (tree == document.objects.end()) laidOutOtherwise("its page tree is missing");
    // The count at the root of a page tree covers the pages of all branches below it, so the
    // branches need not be walked.
    const std::size_t count = tree->body.find("/Count");
    std::size_t at = count == Text::npos ? Text::npos : pastBlanks(tree->body, count + Text{"/Count"}.size());
    const auto pages = at == Text::npos ? std::nullopt : numberAt(tree->body, at);
    if (!pages) laidOutOtherwise("its page tree does not count its pages");
    return *pages;
}

/// Writes the joined file, and a cross-reference table that lists every number up to the last in use.
class JoinedFile {
public:
    explicit JoinedFile(Text header) : out_(header) {}

    void object(std::size_t number, Text body, Text data = {}) {
        // Numbers jumped over stay without an offset and become free entries in `finish`. Objects
        // may therefore come in any order.
        if (offsets_.size() <= number) offsets_.resize(number + 1);
        offsets_[number] = out_.size();
        out_ += std::to_string(number) + " 0 obj";
        out_.append(body).append(data);
        if (!out_.ends_with('\n')) out_ += '\n';
    }

    // Call this once, after the last object: the table and /Size come from the offsets gathered
    // until then.
    Bytes finish(std::size_t root, std::optional<std::size_t> info, Text identifier) {
        const std::size_t tableAt = out_.size();
        out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n";
        // Free numbers are linked from the first entry on, each to the next, the last to none.
        std::vector<std::size_t> free{0};
        for (std::size_t number = 1; number < offsets_.size(); ++number)
            if (!offsets_[number]) free.push_back(number);
        // With 1 and 4 in use, `free` holds 0, 2 and 3: entry 0 links to 2, entry 2 to 3, and
        // entry 3 to 0, which ends the list.
        std::size_t nextFree = 1;
        for (std::size_t number = 0; number < offsets_.size(); ++number) {
            const bool used = number > 0 && offsets_[number];
            const std::size_t linked = nextFree < free.size() ? free[nextFree] : 0;
            if (!used) ++nextFree;
            entry(used ? *offsets_[number] : linked,
                  number == 0 ? kFirstGeneration
                  : used      ? 0
                              : kFreedGeneration,
                  used);
        }
        out_ += "trailer\n<<\n/Size " + std::to_string(offsets_.size()) + "\n/Root " + std::to_string(root) + " 0 R\n";
        if (info) out_ += "/Info " + std::to_string(*info) + " 0 R\n";
        if (!identifier.empty()) out_.append("/ID ").append(identifier).append("\n");
        out_ += ">>\n" + std::string{kStartXref} + "\n" + std::to_string(tableAt) + "\n%%EOF\n";
        return {out_.begin(), out_.end()};
    }

private:
    // PDF readers find an entry by its place, 20 bytes for each, so both numbers are padded with
    // zeros and the line ends in two bytes, a blank and a line feed.
    void entry(std::size_t offset, std::size_t generation, bool used) {
        std::string digits = std::to_string(offset);
        digits.insert(0, kOffsetDigits - digits.size(), '0');
        std::string generationDigits = std::to_string(generation);
        generationDigits.insert(0, kGenerationDigits - generationDigits.size(), '0');
        out_ += digits + " " + generationDigits + (used ? " n \n" : " f \n");
    }

    std::string out_;
    // Indexed by object number; nothing for a number not in use.
    std::vector<std::optional<std::size_t>> offsets_;
};

Bytes joined(const std::vector<Document>& documents) {
    // What is added to each document's numbers. If the highest numbers are 12 and 8, these are 0
    // and 12: object 3 of the second document becomes 15, and the new tree gets 21.
    std::vector<std::size_t> firstNumbers;
    std::size_t next = 0;
    for (const Document& document : documents) {
        firstNumbers.push_back(next);
        next += document.highest;
    }
    const std::size_t tree = next + 1;

    JoinedFile file{documents.front().header};
    std::string kids;
    std::size_t pageCount = 0;
    for (std::size_t index = 0; index < documents.size(); ++index) {
        const Document& document = documents[index];
        const auto renumber = [&](std::size_t number) { return number + firstNumbers[index]; };
        kids += std::to_string(renumber(document.pages)) + " 0 R ";
        pageCount += pageCountOf(document);
        for (const Object& object : document.objects) {
            const bool isFirst = index == 0;
            // A document without `info` compares unequal here and loses only its catalog. The
            // numbers left out become free.
            if (!isFirst && (object.number == document.root || object.number == document.info)) continue;
            // Renumbering comes before the new tree's number is put in, which would otherwise be
            // shifted too.
            std::string body = withReferences(object.body, renumber);
            if (object.number == document.pages) {
                // As the top of its own tree this node had no parent; as a branch it needs one.
                body.insert(body.find("<<") + 2, "\n/Parent " + std::to_string(tree) + " 0 R");
            } else if (object.number == document.root) {
                // Only the first document's catalog gets here, and `readDocument` has already
                // found its /Pages. Just the object number is exchanged; the generation and "R"
                // stay.
                const std::size_t key = body.find("/Pages");
                std::size_t at = pastBlanks(body, key + Text{"/Pages"}.size());
                const std::size_t numberBegin = at;
                (void)numberAt(body, at);
                body.replace(numberBegin, at - numberBegin, std::to_string(tree));
            }
            file.object(renumber(object.number), body, object.data);
        }
    }
    // Written after the loop, when the kids and the page total are complete.
    file.object(tree,
                "\n<<\n/Type /Pages\n/Kids [" + kids + "]\n/Count " + std::to_string(pageCount) + "\n>>\nendobj\n");
    const Document& first = documents.front();
    // The first document's numbers are shifted by 0, so they still hold in the joined file.
    return file.finish(first.root, first.info, first.identifier);
}

} // namespace

Bytes concatenatePdfDocuments(std::span<const Bytes> documents) {
    // A single document is not read at all, so its layout is not checked.
    if (documents.size() == 1) return documents.front();
    try {
        std::vector<Document> read;
        for (const Bytes& document : documents) read.push_back(readDocument(asText(document)));
        // `joined` takes the first document from the list, so an empty list must stop here.
        if (read.empty()) laidOutOtherwise("there are no documents");
        return joined(read);
    } catch (const LaidOutOtherwise& otherwise) {
        throw Failure{os::InputOutput,
                      "The pages could not be joined into one document: " + std::string{otherwise.why}};
    }
}

} // namespace quillet::gfx
