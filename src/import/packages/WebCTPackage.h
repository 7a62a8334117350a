#pragma once

#include "import/packages/PackageFolder.h"
#include "import/packages/PackageManifest.h"
#include "import/packages/QtiItemReader.h"
#include "model/base/Progress.h"

#include <optional>
#include <vector>

namespace quillet {

class MExam;

/// What reading a package into a test gave.
struct PackageImport {
    /// False when the package as a whole could not be read, or no question of it: the test is then to be discarded.
    bool imported = false;
    /// The questions placed in the test.
    int questions = 0;
    /// What the user must be told, each thing once, one to a line: each question left out, with the file that held
    /// it and why, and each key that came in other than the item gave it; empty when all went well.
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
    /// matching group, at the end of its outline. Saves the test every 25 items. An item that cannot be read is left
    /// out, and the rest comes in.
    PackageImport importInto(MExam& exam, Progress& progress = noProgress());

private:
    struct Reading;

    /// The file that a reference names; nothing when it is not there.
    std::optional<Bytes> load(const MString& reference) const;
    /// The item of a question manifest; nothing, after noting why, when it gives no question.
    std::optional<QtiItem> readItem(const MString& reference, Reading& reading) const;
    /// Brings in a picture that a text of the item names, by its address (its escapes decoded) from the item's file or
    /// else from the package's root, as a graphic of the test; false when the package does not hold it, or it cannot
    /// be read.
    bool importPicture(const MString& itemFile, const MString& reference, Reading& reading) const;
    /// Notes that an item was left out, naming it by its file and its title.
    static void skip(Reading& reading, const MString& file, const MString& why, const MString& title = {});
    void importQuestion(const MString& reference, Reading& reading) const;
    void importPictures(const std::vector<MString>& fileManifests, Reading& reading) const;

    PackageFolder folder_;
    std::optional<PackageManifest> manifest_;
    MString problem_;
};

} // namespace quillet
