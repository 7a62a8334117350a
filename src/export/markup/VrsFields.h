#pragma once

#include "export/scripts/ExportScript.h"

namespace quillet {

class VrsReferences;

/// The resolver of the VRS markup scripts: the fields of every export, but an instruction and a descriptor value are
/// named by their positions in the document's reference lists, which grow as questions name new ones.
[[nodiscard]] FieldResolver vrsFieldResolver(VrsReferences& references);

} // namespace quillet
