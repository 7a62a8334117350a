#pragma once

#include "util/MString.h"

namespace quillet {

class MNode;

/// The names that a testbank export derives from the outline. Each is safe as one component of a path: it cannot
/// leave the folder or package that it is joined to.

/// The number that a chapter's name shows: its first run of digits, ending at the first other character, so that
/// "Chapter 7 3D Shapes" is 7. Without digits, the chapter's own number. `digits` receives the digits as written.
int chapterNumberOf(const MNode& chapter, MString* digits = nullptr);

/// The name of a file of questions: the title in lower case, without folder and extension, then the number with
/// zeros to five digits ("biology00003").
MString numberedFileName(const MString& title, int number);

/// A file name proposed for the selection: `name` cut to 27 characters and cleaned, without trailing spaces, with the
/// extension.
MString proposedFileName(const MString& name, const MString& extension);

/// The name of an outline node as one path component, at most `longest` characters (0: any length, cleaned only of
/// what a path cannot hold). With a length, a chapter's or section's name is followed by its place among its
/// siblings, keeps its first and last characters around "--" where it is too long, and is written without blanks, in
/// lower case, with "_" for the characters that learning systems refuse: "Chapter 1: Cells, Tissues?" second in
/// its chapter gives "chapter1_cells_tissues_2".
MString nodeFileName(const MNode& node, int longest = 0);

/// The node's object number, or its first child's when it has a parent and children, with zeros to six digits,
/// "000012": unique in its testbank, so that packages can name a file for each question.
MString questionNumberText(const MNode& question);

/// The text with every character that is no letter, digit or "_" replaced by "_": a name that packages can refer to.
MString identifierOf(const MString& text);

/// The text with every character that a file name cannot hold replaced, and never "." or "..".
MString safeComponent(const MString& text);

} // namespace quillet
