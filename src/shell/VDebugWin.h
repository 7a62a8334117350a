#pragma once

#include "widgets/VWindow.h"

namespace quillet {

class MDocument;

/// For developers, who switch it on in title1.cfg: what is in memory, and how the open document's file is laid out.
class VDebugWin final : public VWindow {
public:
    VDebugWin();

private:
    void showObjectCounts();
    void writeDatabaseMap(MDocument& document);
    void defragment(MDocument& document);
    void onDocumentButton(std::string_view name, void (VDebugWin::*action)(MDocument&));
};

} // namespace quillet
