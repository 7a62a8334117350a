#pragma once

namespace quillet {

class PlotStatement;

/// The dialog of a label statement: the text, the point it stands at, its colour, and which of eight places round
/// the point the text takes (right, above right, above ... below right). Apply and OK are enabled only while both
/// coordinates are finite numbers. Answers 1 when Apply or OK stored it at least once, else 0; a label that was
/// shown is drawn again in full, so that its old text goes.
int runLabelDialog(PlotStatement& statement);

/// Makes it the dialog of every label statement.
void registerLabelDialog();

} // namespace quillet
