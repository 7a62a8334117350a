#pragma once

#include "util/MString.h"

/// Handing work to other programs.
namespace quillet {

enum class UrlKind { Address, FilePath };

/// Opens a web address or a file with the user's application for it.
bool openUrl(const MString& text, UrlKind kind);

/// Starts the updater, or tells the user why it cannot.
bool launchUpdater(const MString& path);

} // namespace quillet
