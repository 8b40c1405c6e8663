#pragma once

namespace Quorvane {

// What the last battle ended with, for the menus: written by the win and loss screens, cleared by
// the menu code that has used it.
struct MenuProperties {
  static inline bool IsComeBackFromWinPanel = false;
  static inline bool IsComeBackFromLosePanel = false;
  static inline bool CanShowCoins = false;
  static inline bool CanShowGems = false;
  static inline int CoinAmount = 0;
  static inline int GemAmount = 0;
  static inline bool CanShowProgressBar = false;
};

}  // namespace Quorvane
