/*
 * Supplies the base insert-copies command with a node list fixed at construction, and turns the
 * keep flag into its value mode.
 */
#include "delivery/publish/CBuildDeliveryTest.h"

namespace quillet {

CBuildDeliveryTest::CBuildDeliveryTest(VDocumentWindow& version, MRefArray<MNode> nodes, bool keepSavedValues)
    : CInsertCopiesCommand("Build Delivery Test", version, keepSavedValues ? Values::Kept : Values::Drawn),
      nodes_(std::move(nodes)) {}

MRefArray<MNode> CBuildDeliveryTest::chooseSources() {
    return nodes_;
}

} // namespace quillet
