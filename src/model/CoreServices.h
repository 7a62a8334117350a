#pragma once

#include "model/documents/MStoreEnvironment.h"

namespace quillet {

/// Starts all that lies below the pages and the windows, and stops it in reverse: the folders, the object store, the
/// text engine and the preferences. The program makes one in `main`. Documents and texts must go before it does.
class CoreServices {
public:
    CoreServices();
    ~CoreServices();
    CoreServices(const CoreServices&) = delete;
    CoreServices& operator=(const CoreServices&) = delete;

private:
    MStoreEnvironment storeEnvironment_;
};

} // namespace quillet
