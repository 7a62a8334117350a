#pragma once

#include "export/scripts/ExportScript.h"

namespace quillet {

class VrsReferences;

/// The resolver of the DVML and VRS markup scripts: the fields of every export, but a descriptor value is named by its
/// position in the reference lists, which grow as questions name new ones. With `markup`, an instruction is too, as
/// the markup document lists its instructions; DVML items carry the instruction's own text.
[[nodiscard]] FieldResolver vrsFieldResolver(VrsReferences& references, bool markup);

} // namespace quillet
