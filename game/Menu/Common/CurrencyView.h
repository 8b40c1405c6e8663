#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/broker.h"

namespace engine {
class Text;
}

namespace Quorvane {

class CurrencyManager;
class TabNavigatorPanel;
struct ShopTabOpenEvent;

// The gem chip's view; it shows nothing by itself.
class CurrencyView : public engine::Component, public engine::Injectable {
 public:
  engine::Handle<engine::Text> GemsText;

  void Construct(const engine::Resolver& resolver) override;
  // Bound to a shop button; the shop has no content yet.
  void OpenShop() {}

 private:
  CurrencyManager* _currencyManager = nullptr;
  engine::Broker<ShopTabOpenEvent>* _shopTabOpenPublisher = nullptr;
  engine::Handle<TabNavigatorPanel> _tabNavigatorPanel;
};

}  // namespace Quorvane
