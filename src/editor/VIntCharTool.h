#pragma once

#include "widgets/VWindow.h"

namespace quillet {

/// A floating palette of accented letters, a page for each language, that inserts into the text being edited and tells
/// how to type each letter.
class VIntCharTool final : public VWindow {
public:
    VIntCharTool();

    void insertCharacter();
    /// The menus stay those of the editing window.
    void updateMenus() override;

private:
    void onClosed() override;
    void selectCell(int index);
    [[nodiscard]] std::string language() const;

    char16_t character_ = 0;
};

/// Insert > International Characters.
void registerIntCharTool();

} // namespace quillet
