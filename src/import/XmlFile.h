#pragma once

#include "platform/os/Bytes.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace quillet {

/// Parses the bytes of an XML file that another program wrote. The parser reads only UTF-8, so a file in UTF-16
/// after its mark, or one in Latin-1 that says so in its declaration (some say so of UTF-8), is read in UTF-8
/// first; any other file is parsed as it stands. True when the document is well-formed.
[[nodiscard]] bool parseXmlFile(tinyxml2::XMLDocument& xml, ByteSpan file);

} // namespace quillet
