#pragma once

#include "util/MString.h"
#include "util/packing/Packing.h"

/// Whole files, compressed. A failure is reported to the user, gives false and leaves the destination as it was.
namespace quillet {

/// Writes an RDC1 file, a gzip file or, for `Raw`, a plain copy.
[[nodiscard]] bool compressFile(const MString& source, const MString& destination, PackMode mode);

/// Tells RDC1 and gzip by their first bytes; any other file is copied.
[[nodiscard]] bool decompressFile(const MString& source, const MString& destination);

} // namespace quillet
