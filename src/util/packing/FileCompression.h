#pragma once

#include "util/MString.h"
#include "util/packing/Packing.h"

/// Whole files, compressed. A failure gives false, leaves the destination as it was and puts its code in
/// `failureCode` when there is one; it is reported to the user, except for a file that would unpack to more than its
/// limit (`kUnpackedTooLarge`, see UnpackLimit.h), which the caller names.
namespace quillet {

/// Writes an RDC1 file, a gzip file or, for `Raw`, a plain copy.
[[nodiscard]] bool compressFile(const MString& source, const MString& destination, PackMode mode,
                                std::int32_t* failureCode = nullptr);

/// Whether the file's first bytes say it is packed: RDC1, gzip or a zip archive.
[[nodiscard]] bool isPackedFile(const MString& path);

/// Tells RDC1 and gzip by their first bytes; any other file is copied.
[[nodiscard]] bool decompressFile(const MString& source, const MString& destination,
                                  std::int32_t* failureCode = nullptr);

} // namespace quillet
