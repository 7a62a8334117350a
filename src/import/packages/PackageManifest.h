#pragma once

#include "platform/os/Bytes.h"
#include "util/MString.h"

#include <optional>
#include <vector>

namespace quillet {

/// What an "imsmanifest.xml" of a WebCT export lists, whatever namespace prefix its elements carry: its resources in
/// order, each by the file that it names (the "href" of its "file" entry, else the first attribute of its first child
/// element; empty when there is none).
struct PackageManifest {
    /// Its "metadata" has the "schema" "webct.cis".
    bool isWebCT = false;
    /// An attribute of the first resource says "webct.manifest": every resource is then a question's manifest;
    /// otherwise the first is the assessment.
    bool firstIsManifest = false;
    std::vector<MString> references;
};

/// Nothing when the bytes are not a well-formed XML document with a "manifest" at its root.
[[nodiscard]] std::optional<PackageManifest> readPackageManifest(ByteSpan xml);

/// The pictures that a file manifest lists: the resources of the "resources" that follows its "metadata".
[[nodiscard]] std::optional<std::vector<MString>> readFileManifest(ByteSpan xml);

} // namespace quillet
