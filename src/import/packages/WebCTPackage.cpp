#include "import/packages/WebCTPackage.h"

#include "commands/graphics/GraphicCommands.h"
#include "import/packages/QtiItemReader.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/sets/MExam.h"
#include "platform/os/FileSystem.h"
#include "util/files/FileChecks.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr const char* kManifestName = "imsmanifest.xml";
constexpr int kQuestionsBetweenSaves = 25;

constexpr const char* kFileNotLoaded =
    "One of the required files could not be loaded.  Are you sure this zip file is a WebCT export package?";
constexpr const char* kNotAPackage =
    "The zip file you have selected does not appear to be a valid WebCT export package.";
constexpr const char* kTooLarge = "The zip file is too large to import: it would unpack to more than can be read.";
constexpr const char* kTypesNotSupported =
    "One or more questions could not be imported correctly because their type is not supported";

} // namespace

struct WebCTPackage::Reading {
    MExam& exam;
    bool failed = false;
    bool allTypesSupported = true;
    int questions = 0;
    std::vector<MString> messages;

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
    std::span<const MString> questions = manifest_->references;
    if (!manifest_->firstIsManifest && !questions.empty()) {
        // The assessment itself says nothing that is imported, but a package without it is damaged.
        (void)load(questions.front(), reading);
        questions = questions.subspan(1);
    }

    progress.setStatusText("Importing WebCT Data...");
    progress.setStepCount(static_cast<int>(questions.size()));
    for (const MString& reference : questions) {
        importQuestion(reference, reading);
        progress.step();
    }
    if (!reading.allTypesSupported) reading.tell(kTypesNotSupported);

    MString message;
    for (const MString& line : reading.messages) message += (message.isEmpty() ? "" : "\n") + line;
    return {.imported = !reading.failed, .questions = reading.questions, .message = message};
}

std::optional<Bytes> WebCTPackage::load(const MString& reference, Reading& reading) const {
    Bytes bytes;
    const auto path = folder_.find(reference);
    if (path && succeeds([&] { bytes = os::readFile(toSystemPath(*path)); })) return bytes;
    reading.failed = true;
    reading.tell(kFileNotLoaded);
    return std::nullopt;
}

void WebCTPackage::importQuestion(const MString& reference, Reading& reading) const {
    MExam& exam = reading.exam;
    std::optional<QtiItem> item;
    if (const auto manifest = load(reference, reading); manifest && !reading.failed) {
        const auto files = readPackageManifest(*manifest);
        if (!files || files->references.empty()) {
            reading.failed = true;
            reading.tell(kFileNotLoaded);
        } else {
            importPictures({files->references.begin() + 1, files->references.end()}, reading);
            if (const auto bytes = load(files->references.front(), reading); bytes && !reading.failed)
                item = QtiItemReader{exam}.read(*bytes);
            if (!item) {
                reading.failed = true;
                reading.tell(kFileNotLoaded);
            }
        }
    }
    // A question that could not be read stands empty in its place, so that those after it keep their numbers.
    if (!item) item = QtiItem{.questions = {exam.newQuestion()}};
    reading.allTypesSupported &= item->typeSupported;

    if (reading.questions++ % kQuestionsBetweenSaves == 0) exam.getDocument()->saveChanges();
    const auto top = exam.getTopNode();
    for (const auto& question : item->questions) {
        const auto node = exam.newOutlineNode();
        node->setContent(question);
        top->appendChild(*node);
    }
}

void WebCTPackage::importPictures(const std::vector<MString>& fileManifests, Reading& reading) const {
    for (const MString& reference : fileManifests) {
        const auto manifest = load(reference, reading);
        if (!manifest) continue;
        // A listing that cannot be read would leave its pictures out without a word.
        const auto pictures = readFileManifest(*manifest);
        if (!pictures) {
            reading.failed = true;
            reading.tell(kFileNotLoaded);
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
