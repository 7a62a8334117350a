/*
 * Tries one reader after the other and hands over, with its ownership, the first that opens, so
 * callers never call open() themselves.
 */
#include "embed/TemplateSource.h"

#include "util/files/AppFolders.h"

namespace quillet {

std::unique_ptr<TextSource> openTemplateSource(const MString& fileName) {
    std::unique_ptr<TextSource> source = std::make_unique<TextFileReader>(getWorkingFolderPath(fileName));
    if (source->open()) return source;
    source = std::make_unique<ResourceTextReader>("eqdata", fileName);
    // A conditional would copy a plain `source`, and a unique_ptr cannot be copied.
    return source->open() ? std::move(source) : nullptr;
}

} // namespace quillet
