#pragma once

namespace quillet {

class PlotStatement;

/// Whether the two would be stored alike: what the user can set is all in a statement's stored form.
[[nodiscard]] bool storeAlike(const PlotStatement& one, const PlotStatement& other);

/// Copies every field of `source`, a statement of the same class, into `target`, which keeps its place: its list,
/// its view and the compound statements built on it. A segment's ends are replaced by copies of the source's.
void copyStatementFields(PlotStatement& target, const PlotStatement& source);

} // namespace quillet
