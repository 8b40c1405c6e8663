/*
 * Keeps one process-wide pointer to the current broker set.
 */
#include "engine/messaging/global_brokers.h"

namespace engine {

namespace {
// Not owned; the set's destructor clears it through ClearProvider.
BrokerSet* g_provider = nullptr;
}

void GlobalBrokers::SetProvider(BrokerSet* brokers) { g_provider = brokers; }

void GlobalBrokers::ClearProvider(const BrokerSet* brokers) {
  if (g_provider == brokers) g_provider = nullptr;
}

BrokerSet* GlobalBrokers::Provider() { return g_provider; }

}  // namespace engine
