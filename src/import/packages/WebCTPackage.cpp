/*
 * Brings a WebCT export package into a test. The constructor opens the archive and reads its main
 * manifest, or leaves the reason in problem_. importInto then takes the references one by one:
 * importQuestion calls readItem, which goes from a question manifest to its pictures and its item
 * file, and the questions found are appended to the outline. One Reading is handed through the
 * whole run and collects counts and messages, from which the result is made. Messages place an
 * item by the number of questions so far, so the references must be taken in order.
 */
#include "import/packages/WebCTPackage.h"

#include "commands/graphics/GraphicCommands.h"
#include "import/ImportChapter.h"
#include "import/packages/QtiItemReader.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "platform/os/FileSystem.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace quillet {
namespace {

constexpr const char* kManifestName = "imsmanifest.xml";
// Counted in items tried, those left out included, and not in questions.
constexpr int kQuestionsBetweenSaves = 25;

constexpr const char* kFileNotLoaded =
    "One of the required files could not be loaded.  Are you sure this zip file is a WebCT export package?";
constexpr const char* kNotAPackage =
    "The zip file you have selected does not appear to be a valid WebCT export package.";
constexpr const char* kTooLarge = "The zip file is too large to import: it would unpack to more than can be read.";
constexpr const char* kTypesNotSupported =
    "One or more questions could not be imported correctly because their type is not supported";

/// What content packages write in front of an address that leads from the package's root.
constexpr std::string_view kPackageBase = "$IMS-CC-FILEBASE$/";

/// Where a relative address leads from the folder `base` (ending in '/', or empty for the package's root), as a URL
/// does; nothing for an address of its own scheme or host, or one that leads above the root.
std::optional<MString> resolvedAddress(const std::string& base, std::string address) {
    // Only the prefix goes; `base` is still put in front. Such an address reaches the package's
    // root when importPicture tries it with an empty base.
    if (address.starts_with(kPackageBase)) address = address.substr(kPackageBase.size());
    // A ":" anywhere is taken as the sign of a scheme, so "http:" addresses and drive letters both
    // give nothing.
    if (address.empty() || address.front() == '/' || address.find(':') != std::string::npos) return std::nullopt;
    address = address.substr(0, address.find_first_of("?#"));
    std::vector<std::string> parts;
    std::size_t start = 0;
    const std::string whole = base + address;
    // Reaching the size itself is allowed, so that the last part is read; after it `start` is one
    // past the size and the loop ends. Base "items/" with "../pics/a.gif?x=1" is cut to
    // "items/../pics/a.gif" and gives "pics/a.gif".
    while (start <= whole.size()) {
        const std::size_t end = std::min(whole.find('/', start), whole.size());
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            // A ".." with nothing left to take back would lead out of the package.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& part : parts) resolved += (resolved.empty() ? "" : "/") + part;
    return MString::fromUtf8(resolved);
}

} // namespace

// The state of one importInto call. It holds the test by reference and is passed on by reference,
// so each step adds to the same counts and messages.
struct WebCTPackage::Reading {
    MExam& exam;
    /// A file that the whole package needs could not be read.
    bool failed = false;
    bool allTypesSupported = true;
    // Counts references tried, while `questions` counts nodes placed in the outline: one item may
    // add several nodes, or none.
    int items = 0;
    int questions = 0;
    int skipped = 0;
    std::vector<MString> messages;

    // Keeps the order in which messages first came, and drops repeats, so the same trouble met in
    // many items is told once.
    void tell(const MString& message) {
        if (std::ranges::find(messages, message) == messages.end()) messages.push_back(message);
    }
};

WebCTPackage::WebCTPackage(const MString& archive) : folder_(archive) {
    switch (folder_.problem()) {
    case PackageFolder::Problem::TooLarge: problem_ = kTooLarge; return;
    case PackageFolder::Problem::Unreadable: problem_ = kFileNotLoaded; return;
    case PackageFolder::Problem::None: break;
    }
    const auto manifest = folder_.find(kManifestName);
    Bytes bytes;
    // The order of these tests matters: the path must exist before it is read, and the bytes must
    // be there before they are parsed. After the constructor an empty problem_ means that
    // manifest_ holds a value, which importInto relies on.
    if (!manifest || !succeeds([&] { bytes = os::readFile(toSystemPath(*manifest)); }) ||
        !(manifest_ = readPackageManifest(bytes))) {
        problem_ = kFileNotLoaded;
    } else if (!manifest_->isWebCT) {
        problem_ = kNotAPackage;
    }
}

PackageImport WebCTPackage::importInto(MExam& exam, Progress& progress) {
    if (!problem_.isEmpty()) return {.message = problem_};
    Reading reading{exam};
    // A view into manifest_, not a copy, so the manifest must stay unchanged while the questions
    // are taken.
    std::span<const MString> questions = manifest_->references;
    if (!manifest_->firstIsManifest && !questions.empty()) {
        // The assessment itself says nothing that is imported, but a package without it is damaged.
        if (!load(questions.front())) {
            reading.failed = true;
            reading.tell(kFileNotLoaded);
        }
        // When the first reference is the assessment it is no question, and is taken off whether
        // or not it could be loaded. Otherwise every reference is a question manifest.
        questions = questions.subspan(1);
    }

    progress.setStatusText("Importing WebCT Data...");
    progress.setStepCount(static_cast<int>(questions.size()));
    for (const MString& reference : questions) {
        // Within this loop nothing sets `failed`, so only a missing assessment stops the import
        // here. A bad item is noted by skip and the next one follows.
        if (reading.failed) break;
        importQuestion(reference, reading);
        progress.step();
    }
    // Told after the notes on single questions. When it is the only message, the list gets no
    // heading: the size is compared with 1 in that case and with 0 otherwise.
    if (!reading.allTypesSupported) reading.tell(kTypesNotSupported);
    // Of a package in which nothing could be read there is no test to show.
    if (reading.questions == 0 && reading.skipped > 0) reading.failed = true;
    // What came in heads the list of what did not, or not as it stood.
    if (!reading.failed && reading.messages.size() > (reading.allTypesSupported ? 0u : 1u))
        reading.messages.insert(reading.messages.begin(), MString::concat(countOfQuestions(reading.questions),
                                                                          reading.questions == 1 ? " was" : " were",
                                                                          " imported; these were not, "
                                                                          "or not as the package gives them:"));

    MString message;
    for (const MString& line : reading.messages) message += (message.isEmpty() ? "" : "\n") + line;
    return {.imported = !reading.failed, .questions = reading.questions, .message = message};
}

// A reference that leads to no file and a file that cannot be read look the same to the caller.
std::optional<Bytes> WebCTPackage::load(const MString& reference) const {
    Bytes bytes;
    const auto path = folder_.find(reference);
    if (path && succeeds([&] { bytes = os::readFile(toSystemPath(*path)); })) return bytes;
    return std::nullopt;
}

std::optional<QtiItem> WebCTPackage::readItem(const MString& reference, Reading& reading) const {
    MExam& exam = reading.exam;
    const auto manifest = load(reference);
    const auto files = manifest ? readPackageManifest(*manifest) : std::nullopt;
    // An empty list has to be turned away here, since the code below takes its first entry as the
    // item file and the rest as lists of pictures.
    if (!files || files->references.empty()) {
        skip(reading, reference, "it cannot be read");
        return std::nullopt;
    }
    // Done before the item is read, so that importPicture finds these graphics already in the test
    // and does not bring them in twice. They stay even if the item is then left out.
    importPictures({files->references.begin() + 1, files->references.end()}, reading);
    const MString& itemFile = files->references.front();
    const auto bytes = load(itemFile);
    if (!bytes) {
        skip(reading, itemFile, "it is missing");
        return std::nullopt;
    }
    // Addresses in the item's texts are resolved from the folder of the item file, not from that
    // of the question manifest, so the callback carries itemFile along.
    QtiItemReader reader{exam, [&](const MString& reference) { return importPicture(itemFile, reference, reading); }};
    auto item = reader.read(*bytes);
    if (!item) {
        skip(reading, itemFile, reader.problem());
    } else if (item->questions.empty()) {
        // Only the first note serves as the reason. importQuestion does not get this item, so its
        // other notes are not told.
        skip(reading, itemFile, item->notes.empty() ? MString{"it holds no question"} : item->notes.front(),
             item->title);
    }
    return item && !item->questions.empty() ? item : std::nullopt;
}

void WebCTPackage::skip(Reading& reading, const MString& file, const MString& why, const MString& title) {
    ++reading.skipped;
    MString reason = why;
    // The sentence below ends with its own full stop, so one in the reason would stand twice.
    if (reason.endsWith(u".")) reason = reason.substring(0, reason.length() - 1);
    // With 6 questions placed, an item titled "Cells" in q7.xml reads: The item "q7.xml"
    // ("Cells"), after question 6, was left out: it holds no question.
    const MString place = reading.questions == 0 ? MString{"before question 1"}
                                                 : MString::concat("after question ", MString{reading.questions});
    const MString named = title.isEmpty() ? MString{} : MString::concat(" (\"", title, "\")");
    reading.tell(MString::concat("The item \"", file, "\"", named, ", ", place, ", was left out: ", reason, "."));
}

void WebCTPackage::importQuestion(const MString& reference, Reading& reading) const {
    MExam& exam = reading.exam;
    const auto item = readItem(reference, reading);
    // The count is tested before it goes up, so the test is saved at the 1st, 26th and 51st item.
    // This stands ahead of the return so that items left out count too; the pictures of the
    // current item are already in, its questions are not.
    if (reading.items++ % kQuestionsBetweenSaves == 0) exam.getDocument()->saveChanges();
    if (!item) return;
    reading.allTypesSupported &= item->typeSupported;
    // The item's questions are not placed yet, hence the 1 added: with 6 in the outline its notes
    // are told under question 7. All notes of an item carry the number of its first question.
    for (const MString& note : item->notes)
        reading.tell(MString::concat("Question ", MString{reading.questions + 1}, ": ", note));

    const auto top = exam.getTopNode();
    for (const auto& question : item->questions) {
        const auto node = exam.newOutlineNode();
        node->setContent(question);
        top->appendChild(*node);
        ++reading.questions;
    }
}

bool WebCTPackage::importPicture(const MString& itemFile, const MString& reference, Reading& reading) const {
    const std::string item = itemFile.toUtf8();
    const std::string address = reference.toUtf8();
    const std::size_t slash = item.find_last_of("/\\");
    // First the folder of the item file, then the package's root: "items/q1.xml" gives "items/"
    // and an empty base. For an item that lies at the root both are empty.
    for (const std::string& base :
         {slash == std::string::npos ? std::string{} : item.substr(0, slash + 1), std::string{}}) {
        const auto resolved = resolvedAddress(base, address);
        const auto path = resolved ? folder_.find(*resolved) : std::nullopt;
        if (!path) continue;
        // A text finds its graphic by the name of the file as its address writes it, escapes and all.
        const MString name = getFileBaseName(*path);
        // The first base that leads to a file decides. If the names differ the answer is false at
        // once, and the root is not tried.
        if (!name.equals(getFileBaseName(reference), Case::Ignore)) return false;
        // Another text may have brought it in by another address.
        const auto graphics = reading.exam.getDocument()->getResourceManager()->iterateGraphics();
        if (std::ranges::any_of(graphics,
                                [&](const auto& known) { return known->getName().equals(name, Case::Ignore); }))
            return true;
        MRefPtr<MGraphicResource> graphic;
        runCommand<CImportGraphicFile>(*reading.exam.getDocument(), graphic, toSystemPath(*path));
        // The handle starts out null and the command is given it to fill, so one that is still
        // null means that no graphic was made.
        return graphic != nullptr;
    }
    return false;
}

// Neither a list that cannot be read nor a picture that is missing stops the import: each gets a
// message and the next one is taken.
void WebCTPackage::importPictures(const std::vector<MString>& fileManifests, Reading& reading) const {
    for (const MString& reference : fileManifests) {
        const auto manifest = load(reference);
        // A listing that cannot be read would leave its pictures out without a word.
        const auto pictures = manifest ? readFileManifest(*manifest) : std::nullopt;
        if (!pictures) {
            reading.tell(MString::concat("The list of pictures \"", reference,
                                         "\" cannot be read: the pictures that it names are missing."));
            continue;
        }
        for (const MString& picture : *pictures) {
            const auto path = folder_.find(picture);
            if (!path) {
                reading.tell("A picture that the package lists is missing: " + picture);
                continue;
            }
            MRefPtr<MGraphicResource> graphic;
            runCommand<CImportGraphicFile>(*reading.exam.getDocument(), graphic, toSystemPath(*path));
        }
    }
}

} // namespace quillet
