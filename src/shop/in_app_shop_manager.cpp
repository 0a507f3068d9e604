/*
 * Registers the backpack flag, so that scene data can set it.
 */
#include "shop/in_app_shop_manager.hpp"

#include "engine/scene/registry.hpp"

using nightpaw::InAppShopManager;
NP_REGISTER(InAppShopManager, Component) { type.Field("_isBuyBackPack", &InAppShopManager::_isBuyBackPack); }
