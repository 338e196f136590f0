#include "platform/shipped_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace, so it cannot be called from ours.
static void registerResources() {
    Q_INIT_RESOURCE(resources);
}

namespace parvel {

void initShippedResources() {
    registerResources();
}

} // namespace parvel
