#pragma once

#include "translate/TextFormat.h"
#include "util/MString.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quillet {

class TextSource;

/// The contents of one template file, which says how each kind of embedded object is written (docs/translators.md).
/// Both lookups answer the last line that matches, or nothing.
class TranslatorTemplates {
public:
    TranslatorTemplates() = default;
    explicit TranslatorTemplates(TextSource& source);

    /// The format's templates, read on first use and good until `releaseTranslatorTemplates`. Empty when the format has
    /// no file, or the file is missing.
    [[nodiscard]] static const TranslatorTemplates& of(TextFormat format);

    [[nodiscard]] MString findTemplate(const MString& name) const;
    [[nodiscard]] MString findFence(const MString& marker) const;

private:
    std::vector<MString> elements_;
    std::vector<MString> fences_;
    /// What `findTemplate` answered for each name: the lines are searched once for each name, not for each object.
    mutable std::map<std::u16string, MString, std::less<>> foundTemplates_;
};

} // namespace quillet
