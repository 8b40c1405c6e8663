/*
 * Fills the menu's dependency scope as part of its own construction. Scene components arrive
 * through the references and are left out when null, while long-lived services are searched for in
 * the world and a missing one is only logged. Consumers must therefore allow for an absent
 * component or service when they resolve it.
 */
#include "Menu/Base/MenuLifetimeScope.h"

#include "ArenaSystem/ArenaManager.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Deck/Player/AIDeckPanel.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/Deck/UpgradeCardPopup.h"
#include "Menu/Home/HomeMenu.h"
#include "Menu/MenuEvents/BaseUpgradeTabOpenEvent.h"
#include "Menu/MenuEvents/DeckTabOpenEvent.h"
#include "Menu/MenuEvents/HomeTabOpenEvent.h"
#include "Menu/MenuEvents/LeaderboardTabOpenEvent.h"
#include "Menu/MenuEvents/ShopTabOpenEvent.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/core/log.h"

namespace Quorvane {

// The references have to be stored before Configure runs, because Configure reads them.
MenuLifetimeScope::MenuLifetimeScope(engine::World& world, References references)
    : engine::Scope(nullptr, &world), _references(references) {
  Configure();
}

// The search goes by type; the name serves only the warning.
template <class T>
void MenuLifetimeScope::RegisterProcessService(const char* name) {
  // Found among every loaded object, inactive ones included: the boot scene made it.
  if (T* service = world()->FindObjectOfType<T>(true))
    RegisterInstance(*service);
  else
    engine::Log::Warning("[MenuLifetimeScope] No {0} in the process; the menu runs without it", name);
}

template <class T>
void MenuLifetimeScope::RegisterComponent(T* component) {
  // A null leaves the type unregistered without a warning, unlike a missing service.
  if (component) RegisterInstance(*component);
}

void MenuLifetimeScope::Configure() {
  world()->time().setTargetFrameRate(60);
  ProvideGlobalBrokers();
  RegisterComponent(_references._aiDeckPanel);
  RegisterProcessService<PlayerDeckManager>("PlayerDeckManager");
  RegisterComponent(_references._homeMenu);
  RegisterComponent(_references._baseMenu);
  RegisterComponent(_references._deckMenu);
  RegisterComponent(_references._upgradeCardPopup);
  RegisterComponent(_references._arenaManager);
  // BaseMenu listens to these five messages: the first shows it and the other four hide it. It
  // skips a message that has no broker, so dropping one here would leave the tab visible when that
  // other tab opens.
  RegisterBroker<BaseUpgradeTabOpenEvent>();
  RegisterBroker<ShopTabOpenEvent>();
  RegisterBroker<LeaderboardTabOpenEvent>();
  RegisterBroker<HomeTabOpenEvent>();
  RegisterBroker<DeckTabOpenEvent>();
  RegisterComponent(_references._tabNavigatorPanel);
  RegisterProcessService<LocalDB>("LocalDB");
  RegisterProcessService<CurrencyManager>("CurrencyManager");
}

}  // namespace Quorvane
