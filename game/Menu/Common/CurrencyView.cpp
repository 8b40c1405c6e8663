/*
 * Looks up the currency manager, the shop-open broker and the tab navigator and keeps them;
 * nothing is displayed or published here.
 */
#include "Menu/Common/CurrencyView.h"

#include "Currency/CurrencyManager.h"
#include "Menu/MenuEvents/ShopTabOpenEvent.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/di/scope.h"

namespace Quorvane {

void CurrencyView::Construct(const engine::Resolver& resolver) {
  _currencyManager = resolver.Resolve<CurrencyManager>();
  _shopTabOpenPublisher = resolver.Resolve<engine::Broker<ShopTabOpenEvent>>();
  _tabNavigatorPanel = resolver.Resolve<TabNavigatorPanel>();
}

}  // namespace Quorvane
