#pragma once

#include "import/packages/PackageFolder.h"
#include "import/packages/PackageManifest.h"
#include "model/base/Progress.h"

#include <optional>
#include <vector>

namespace quillet {

class MExam;

/// What reading a package into a test gave.
struct PackageImport {
    /// False when a file of the package could not be read: the test is then incomplete and is to be discarded.
    bool imported = false;
    int questions = 0;
    /// What the user must be told, each thing once; empty when all went well.
    MString message;
};

/// A WebCT Campus Edition or Vista export package: an IMS content package of IMS QTI items with WebCT extensions,
/// unpacked into a private folder while this lives. Reading it touches no window, so that it runs headless.
class WebCTPackage {
public:
    explicit WebCTPackage(const MString& archive);

    /// Empty when the package can be read; else why not, in the user's words.
    [[nodiscard]] const MString& problem() const noexcept { return problem_; }

    /// Adds the pictures that the question manifests list to the test's graphics, and each item as a question, or a
    /// matching group, at the end of its outline. Saves the test every 25 questions.
    PackageImport importInto(MExam& exam, Progress& progress = noProgress());

private:
    struct Reading;

    /// The manifest or item that a reference names; nothing, after noting why, when it cannot be read.
    std::optional<Bytes> load(const MString& reference, Reading& reading) const;
    void importQuestion(const MString& reference, Reading& reading) const;
    void importPictures(const std::vector<MString>& fileManifests, Reading& reading) const;

    PackageFolder folder_;
    std::optional<PackageManifest> manifest_;
    MString problem_;
};

} // namespace quillet
