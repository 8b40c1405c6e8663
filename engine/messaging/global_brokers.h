#pragma once
#include "engine/core/log.h"
#include "engine/messaging/broker_set.h"
#include "engine/messaging/type_name.h"

namespace engine {

// The process-wide way to the current scope's brokers, for code that gets no injection. The scope
// of the loaded scene sets itself here when it is built and clears itself when it is disposed.
class GlobalBrokers {
 public:
  static void SetProvider(BrokerSet* brokers);
  // Clears the provider only if it is still brokers (a newer scope may have taken over).
  static void ClearProvider(const BrokerSet* brokers);
  static BrokerSet* Provider();

  // The current scope's broker of T (made on first use), or null with an error when no scope
  // provides brokers.
  template <class T>
  static Broker<T>* Get() {
    BrokerSet* set = Provider();
    if (!set) {
      Log::Error("No scope provides message brokers; {0} is not available", TypeName<T>());
      return nullptr;
    }
    return &set->Get<T>();
  }
  template <class T>
  static void Publish(const T& message) {
    if (Broker<T>* broker = Get<T>()) broker->Publish(message);
  }
};

}  // namespace engine
