#include "app/WindowHandlers.h"

namespace quillet {

void registerWindowHandlers() {
    // The close procedures are built in; each feature adds its own registration here.
}

} // namespace quillet
