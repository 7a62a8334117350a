#include "platform/gfx/Characters.h"

#include <QChar>

namespace quillet::gfx {

bool isRightToLeftCharacter(char32_t character) {
    const QChar::Direction direction = QChar::direction(character);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

bool isCombiningMark(char32_t character) {
    const QChar::Category category = QChar::category(character);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

} // namespace quillet::gfx
