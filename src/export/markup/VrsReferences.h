#pragma once

#include "model/question/QuestionType.h"
#include "util/MString.h"

#include <array>
#include <vector>

/// The reference lists at the end of a VRS markup document: the instructions that its questions refer to, and the
/// values of each descriptor. A question points into them by the position of a name, which never changes once given.
namespace quillet {

class CExportCommand;
class LineFile;
class MProblemSet;

/// The line that stands where the lists go, until the document is complete.
inline constexpr const char* kReferenceListMarker = "~%rulist";

class VrsReferences {
public:
    /// The instructions' names are list 0, the descriptors' values lists 1 to 5.
    static constexpr int kInstructions = 0;

    /// The position of the name in its list from 1, adding it at the end when it is new; 0 for an empty name.
    int positionOf(int list, const MString& name);
    int positionOf(Descriptor descriptor, const MString& name) {
        return positionOf(static_cast<int>(descriptor), name);
    }
    [[nodiscard]] const std::vector<MString>& names(int list) const { return lists_[static_cast<std::size_t>(list)]; }

    /// Lists every instruction of the problem set, and every value of each of its descriptors.
    void addEverything(MProblemSet& problemSet);

    /// Replaces the marker line of the document by the lists.
    void writeLists(MProblemSet& problemSet, LineFile& document) const;

private:
    std::array<std::vector<MString>, 6> lists_;
};

/// Opens the document with the part script and leaves the marker after it; with `everything` the lists hold the
/// whole problem set, as for an export of the whole testbank.
void writeVrsmlPart(CExportCommand& command, LineFile& document, VrsReferences& references, bool everything);

/// The lists in place of the marker, and the end of the volume and of the document.
void writeVrsmlEnd(CExportCommand& command, LineFile& document, const VrsReferences& references);

} // namespace quillet
