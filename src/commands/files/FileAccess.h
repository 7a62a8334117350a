#pragma once

#include "util/MString.h"

#include <optional>

/// What the commands that make, open and save files have in common.
namespace quillet {

class MDocument;

enum class DocumentKind { Test, Testbank };

/// Both start in the folder that was last used for that kind, and remember the one chosen. Nothing when cancelled.
std::optional<MString> chooseDocumentToOpen(DocumentKind kind);
std::optional<MString> chooseDocumentToSave(DocumentKind kind, const MString& prompt, const MString& proposedName);

/// False, after telling the user, when the file there is read-only or is being edited other than as `own`.
bool checkReplaceable(const MString& path, const MDocument* own = nullptr);

/// Creates the document's file and opens its store; tells the user when it cannot.
bool createAndOpen(MDocument& document);
/// For a document that has no file of the user's yet: a path with that file name which no other document has.
MString makeScratchPath(const MString& fileName);
/// Deletes the file at such a path; any other is left alone.
void removeScratchFile(const MString& path);

bool editsTestbanksInPlace();

} // namespace quillet
