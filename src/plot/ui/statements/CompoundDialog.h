#pragma once

namespace quillet {

class PlotStatement;

/// The edit routine of compound inequalities: the plot's inequality regions listed with a check box each, those
/// checked being the compound's members in list order. Apply and OK give the compound its members and are enabled
/// only while one is checked. Answers 1 after OK, or after Cancel once Apply was pressed; else 0.
int runCompoundInequalityDialog(PlotStatement& compound);

} // namespace quillet
