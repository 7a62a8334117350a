#pragma once

namespace quillet {

class PlotStatement;

/// The dialogs of statements made of points, each the edit routine of its statements: the point in the plane (given
/// in cartesian or polar coordinates), the segment, and the number line's point, segment, ray and whole line. Each
/// end has its marker, an optional label and the label's direction. OK closes without asking for completeness: a
/// point whose texts do not evaluate is kept and not drawn. Each answers 1 once it stored its values.
int runPointDialog(PlotStatement& statement);
int runSegmentDialog(PlotStatement& statement);
int runNumberLinePointDialog(PlotStatement& statement);
int runNumberLineSegmentDialog(PlotStatement& statement);
int runNumberLineRayDialog(PlotStatement& statement);
int runNumberLineDialog(PlotStatement& statement);

} // namespace quillet
