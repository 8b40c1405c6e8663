/*
 * Writes the coin balance into a text once, in Awake; later changes to the balance are not
 * followed here. Construct must have supplied the currency manager by then, or the text is left as
 * it was.
 */
#include "Menu/Common/CoinsView.h"

#include "Currency/CurrencyManager.h"
#include "Menu/MenuEvents/ShopTabOpenEvent.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/di/scope.h"
#include "engine/ui/text.h"

namespace Quorvane {

void CoinsView::Construct(const engine::Resolver& resolver) {
  _currencyManager = resolver.Resolve<CurrencyManager>();
  _shopTabOpenPublisher = resolver.Resolve<engine::Broker<ShopTabOpenEvent>>();
  _tabNavigatorPanel = resolver.Resolve<TabNavigatorPanel>();
}

void CoinsView::Awake() {
  if (engine::Text* text = CoinsText.Get(); text && _currencyManager) text->setText(std::to_string(_currencyManager->Coins));
}

}  // namespace Quorvane
