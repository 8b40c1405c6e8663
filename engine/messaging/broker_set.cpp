/*
 * Withdraws a dying broker set as global provider, so that pointer never dangles.
 */
#include "engine/messaging/broker_set.h"

#include "engine/messaging/global_brokers.h"

namespace engine {

BrokerSet::~BrokerSet() { GlobalBrokers::ClearProvider(this); }

}  // namespace engine
