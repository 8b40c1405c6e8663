/*
 * Gathers compile-time strings for object tags, layers, scenes and effects, with no state or
 * behaviour of its own.
 */
#pragma once

namespace Quorvane {

// Fixed names the scenes, layers and effect pool share.
struct Constants {
  // Plain text, so the compiler can't catch a mismatch: a changed value has to be changed wherever
  // the same name is written as data.
  static constexpr const char* TagHexPlatform = "HexPlatform";
  static constexpr const char* TagBase = "Base";
  static constexpr const char* TagStructure = "Structure";
  static constexpr const char* TagBattleUnit = "BattleUnit";
  static constexpr const char* TagProjectile = "Projectile";
  // Both sides have the same three layers, for battle, base and structure units; a new kind needs
  // one for Player and one for AI.
  static constexpr const char* LayerPlayerBattleUnit = "PlayerBattleUnit";
  static constexpr const char* LayerPlayerBaseUnit = "PlayerBaseUnit";
  static constexpr const char* LayerPlayerStructureUnit = "PlayerStructureUnit";
  static constexpr const char* LayerAIBattleUnit = "AIBattleUnit";
  static constexpr const char* LayerAIBaseUnit = "AIBaseUnit";
  static constexpr const char* LayerAIStructureUnit = "AIStructureUnit";
  // FindOpponentOverlay loads MenuScene when a match can't start.
  static constexpr const char* GameScene = "GameScene";
  static constexpr const char* MenuScene = "MenuScene";
  static constexpr const char* FxStructureCreated = "FX_StructureCreated";
  static constexpr const char* FxTrailFire01 = "FX_Trail_Fire_01";
  static constexpr const char* FxCartoonyRings01 = "FX_Cartoony_Rings_01";
};

}  // namespace Quorvane
