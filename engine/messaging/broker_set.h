#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/messaging/broker.h"

namespace engine {

// One broker per message type, for one scope.
class BrokerSet {
 public:
  BrokerSet() = default;
  // Stops being the global brokers if it still is.
  ~BrokerSet();
  BrokerSet(const BrokerSet&) = delete;
  BrokerSet& operator=(const BrokerSet&) = delete;

  // The broker of T, made on first use.
  template <class T>
  Broker<T>& Get() {
    auto it = brokers_.find(typeid(T));
    if (it == brokers_.end()) it = brokers_.emplace(typeid(T), std::make_shared<Broker<T>>()).first;
    return *static_cast<Broker<T>*>(it->second.get());
  }
  // The broker of T if one was made.
  template <class T>
  Broker<T>* Find() const {
    auto it = brokers_.find(typeid(T));
    return it == brokers_.end() ? nullptr : static_cast<Broker<T>*>(it->second.get());
  }
  size_t size() const { return brokers_.size(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> brokers_;
};

}  // namespace engine
