#pragma once

#include "util/MString.h"

/// Where the pictures of an exported HTML text are to be found once a learning system has taken the package in.
namespace quillet {

class CExportCommand;

/// Every image element ("<img" up to its "/>") whose "src" is quoted gets the path at which the command's target
/// keeps the picture:
/// - DVML: "media/", the object number of the question's chapter (of the part below it, when the hierarchy has parts
///   and the chapter holds parts, sections and questions; 99 without a current node), "/", and the path without its
///   images folder "medialib/";
/// - IMS QTI and WebCT Vista: the package's folder of imported resources, "/webct/RelativeResourceManager/Template/
///   Imported_Resources/" + the package name + "/", before the path.
/// Every other target keeps the paths as they stand.
[[nodiscard]] MString rewriteImageSources(const CExportCommand& command, MString text);

} // namespace quillet
