#pragma once

#include "model/documents/MStoreEnvironment.h"
#include "model/text/TextTranslators.h"

namespace quillet {

/// Starts all that lies below the pages and the windows, and stops it in reverse: the folders, the object store, the
/// text engine, the translators of texts and the preferences. The program makes one in `main`, with the translators
/// that lie above the model (`richTextTranslators`). Documents and texts must go before it does.
class CoreServices {
public:
    explicit CoreServices(TextTranslators translators);
    ~CoreServices();
    CoreServices(const CoreServices&) = delete;
    CoreServices& operator=(const CoreServices&) = delete;

private:
    MStoreEnvironment storeEnvironment_;
    TextTranslators translators_;
};

} // namespace quillet
