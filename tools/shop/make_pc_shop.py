#!/usr/bin/env python3
"""Writes assets/templates/shop/pc_shop.json: the computer shop's categories, their offers and the
shop window with a tab per category. The catalogue below is the one place to change prices,
products and restore days; run this script after changing it and commit what it writes.

An offer's "contents" are the templates its parcel holds; unpacking the parcel lays them out
and puts the first in the player's hand. The cat comes in its carrier, the two bowls are one
double bowl (a food half and a water half).
"""
import json
import os

PET = "templates/items/pet/"
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

CATALOGUE = [
    {"name": "Cat", "key": "shop_cat", "spot": "CatSpot", "restore": ("CatPetPurchaseRestore", 2),
     "offers": [
         {"name": "BlackCat", "type": "CatPurchase", "id": 1, "price": 10, "nameKey": "shop_cat_black",
          "contents": [PET + "cat_carrier.json"], "announce": "parcel_cat_black"},
         {"name": "WhiteCat", "type": "CatPurchase", "id": 2, "price": 10, "nameKey": "shop_cat_white",
          "contents": [PET + "cat_carrier.json"], "announce": "parcel_cat_white"},
     ]},
    {"name": "Bowl", "key": "shop_bowl", "spot": "BowlSpot", "restore": ("PurchaseRestore", 2),
     "offers": [{"name": "Bowls", "id": 1, "price": 5, "nameKey": "shop_bowls",
                 "contents": [PET + "food_bowl.json"], "announce": "parcel_bowls"}]},
    {"name": "Food", "key": "shop_food", "spot": "FoodSpot", "restore": ("PurchaseRestore", 2),
     "offers": [{"name": "DryFood", "id": 1, "price": 5, "nameKey": "shop_dry_food",
                 "contents": [PET + "dry_food.json"], "announce": "parcel_dry_food"}]},
    {"name": "Lounger", "key": "shop_lounger", "spot": "LoungerSpot", "restore": ("PurchaseRestore", 2),
     "offers": [{"name": "Lounger", "id": 1, "price": 10, "nameKey": "shop_lounger",
                 "contents": [PET + "lounger.json"], "announce": "parcel_lounger"}]},
    {"name": "Toy", "key": "shop_toy", "spot": "ToySpot", "restore": ("PurchaseRestore", 2),
     "offers": [
         {"name": "Ball", "id": 1, "price": 5, "nameKey": "shop_ball", "contents": [PET + "ball.json"], "announce": "parcel_ball"},
         {"name": "WindUpMouse", "id": 2, "price": 5, "nameKey": "shop_wind_up_mouse",
          "contents": [PET + "wind_up_mouse.json"], "announce": "parcel_wind_up_mouse"},
     ]},
    {"name": "Energy", "key": "shop_energy", "spot": "EnergySpot", "everyDay": True,
     "offers": [{"name": "EnergyBox", "id": 1, "price": 10, "nameKey": "shop_energy_box",
                 "contents": ["templates/items/energy/energy_box.json"]}]},
]

TAB_W, TAB_GAP = 270, 20
CARD_W, CARD_H, CARD_GAP = 520, 460, 40


def rect(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "_anchorMin": amin, "_anchorMax": amax, "_pivot": pivot,
            "_anchoredPosition": pos, "_sizeDelta": size}


def text(size, align, color, value="", bold=False):
    t = {"type": "Text", "_text": value, "_fontSize": size, "_alignment": align, "_color": color, "_raycastTarget": False}
    if bold:
        t["_bold"] = True
    return t


def button(calls):
    return {"type": "Button", "_normalColor": "#2a3246", "_highlightedColor": "#384260", "_selectedColor": "#4a5678",
            "_pressedColor": "#1a1e2a", "_disabledColor": "#1a1d24", "_onClick": calls}


def label(key, size=42):
    return {"name": "Label", "components": [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                            text(size, "MiddleCenter", "#e8dfcc"), {"type": "LocalizedText", "key": key}]}


def offer_card(cat, offer, index):
    path = f"@pc/Window/Pages/{cat['name']}/{offer['name']}"
    components = [
        rect([0, 1], [0, 1], [0, 1], [index * (CARD_W + CARD_GAP), 0], [CARD_W, CARD_H]),
        {"type": "Image", "_color": "#1b2030"},
        {"type": offer.get("type", "PurchasePC"), "_idProduct": offer["id"], "_price": offer["price"],
         "_nameKey": offer["nameKey"], "_contents": offer.get("contents", []),
         "_announceKey": offer.get("announce", ""),
         "_nameField": f"{path}/Name:NameField", "_priceField": f"{path}/Price:PriceField",
         "_littleMoney": "@pc/Window/NotEnoughMoney:DayOpenTips", "_pc": "@pc:PCUserInterface",
         "_button": f"{path}/Buy:Button"},
    ]
    return {
        "name": offer["name"],
        "components": components,
        "children": [
            {"name": "Name", "components": [rect([0, 1], [1, 1], [0.5, 1], [0, -30], [-40, 160]),
                                            text(46, "MiddleCenter", "#e8dfcc", bold=True), {"type": "NameField"}]},
            {"name": "Price", "components": [rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, -10], [-40, 100]),
                                             text(60, "MiddleCenter", "#f0c850"),
                                             {"type": "PriceField", "_defaultColor": "#f0c850", "_colorBlock": "#6a6a6a"}]},
            {"name": "Buy", "components": [rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 30], [380, 110]),
                                           {"type": "Image", "_color": "#ffffff"},
                                           button([{"target": f"{path}:PurchasePC", "operation": "BuyProduct"}])],
             "children": [label("shop_buy", 46)]},
        ],
    }


def main():
    categories, tabs, pages = [], [], []
    for i, cat in enumerate(CATALOGUE):
        comps = [{"type": "CategoryPurchares", "_categoryName": cat["key"],
                  "_purchases": [f"@pc/Window/Pages/{cat['name']}/{o['name']}:PurchasePC" for o in cat["offers"]],
                  "_canToBuyEveryDay": cat.get("everyDay", False), "_pc": "@pc:PCUserInterface",
                  "_panel": f"@pc/Window/Pages/{cat['name']}"}]
        if "restore" in cat:
            kind, day = cat["restore"]
            comps.append({"type": kind, "_numberDayRestore": day})
        categories.append({"name": cat["name"], "components": comps})
        tabs.append({"name": cat["name"], "components": [
            rect([0, 1], [0, 1], [0, 1], [i * (TAB_W + TAB_GAP), 0], [TAB_W, 100]),
            {"type": "Image", "_color": "#ffffff"},
            button([{"target": f"@pc/Window/Tabs/{cat['name']}:ShopTab", "operation": "Show"}]),
            {"type": "ShopTab", "_pc": "@pc:PCUserInterface", "_category": f"@pc/Categories/{cat['name']}:CategoryPurchares"},
        ], "children": [label(cat["key"], 40)]})
        pages.append({"name": cat["name"], "active": False,
                      "components": [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])],
                      "children": [offer_card(cat, o, j) for j, o in enumerate(cat["offers"])]})

    window = {
        "name": "Window",
        "components": [
            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
            {"type": "Canvas", "_referenceResolution": [1920, 1080], "_matchWidthOrHeight": 0.5, "_sortOrder": 40},
            {"type": "Image", "_color": "#0c0f16f2"},
            {"type": "RightToLeftMirror", "_mirrorSelf": False},
            # Up under the scene's starting panel, hidden once that has gone (its scene controller is
            # set where the shop is placed).
            {"type": "PCShopUI"},
        ],
        "children": [
            {"name": "Title", "components": [rect([0, 1], [0, 1], [0, 1], [80, -40], [1000, 100]),
                                             text(64, "MiddleLeft", "#e8dfcc", bold=True),
                                             {"type": "LocalizedText", "key": "shop_title"}]},
            {"name": "Money", "components": [rect([1, 1], [1, 1], [1, 1], [-80, -40], [500, 100]),
                                              text(64, "MiddleRight", "#f0c850"),
                                              {"type": "MoneyDisplay", "_countMoneyDisplay": "@pc/Window/Money:Text"}]},
            {"name": "Tabs", "components": [rect([0, 1], [1, 1], [0, 1], [80, -170], [-160, 100])], "children": tabs},
            {"name": "Pages", "components": [rect([0, 1], [1, 1], [0, 1], [80, -320], [-160, CARD_H])], "children": pages},
            {"name": "NotEnoughMoney", "components": [rect([0, 0], [1, 0], [0.5, 0], [0, 170], [-160, 90]),
                                                      text(48, "MiddleCenter", "#ff6a5a"),
                                                      {"type": "LocalizedText", "key": "shop_not_enough_money"},
                                                      {"type": "DayOpenTips", "_duration": 3}]},
            {"name": "Close", "components": [rect([1, 0], [1, 0], [1, 0], [-80, 40], [320, 110]),
                                             {"type": "Image", "_color": "#ffffff"},
                                             button([{"target": "@pc:PCUserInterface", "operation": "Close"}])],
             "children": [label("shop_close", 46)]},
        ],
    }
    shop = {"object": {
        "name": "PcShop", "id": "pc",
        "components": [
            {"type": "AudioSource", "_group": "Effects"},
            {"type": "PCUserInterface", "_window": "@pc/Window", "_doorBellSound": "sounds/house/doorbell.ogg",
             "_buySound": "sounds/items/success.ogg",
             "_categories": [f"@pc/Categories/{c['name']}:CategoryPurchares" for c in CATALOGUE]},
        ],
        "children": [{"name": "Categories", "children": categories}, window],
    }}
    header = ("// The computer shop: its categories and offers, and the shop window with a tab per category.\n"
              "// Written by tools/shop/make_pc_shop.py from its catalogue; change the catalogue, not this file.\n")
    write(os.path.join(ASSETS, "templates", "shop", "pc_shop.json"), header, shop)
    write(os.path.join(ASSETS, "scenes", "ShopScene.json"),
          "// The shop menu: the catalogue of the computer shop in the house, a way back to the menu and\n"
          "// the banner. Written by tools/shop/make_pc_shop.py; change the catalogue, not this file.\n",
          shop_scene())


def shop_scene():
    """The menu's shop: every offer of the catalogue on a card (category, name, price), read-only."""
    cards, categories = [], []
    cols, card_w, card_h, gap = 3, 560, 170, 24
    index = 0
    for cat in CATALOGUE:
        paths = []
        for offer in cat["offers"]:
            col, row = index % cols, index // cols
            path = f"@/Canvas/Offers/{offer['name']}"
            paths.append(f"{path}:PurchasePC")
            cards.append({"name": offer["name"], "components": [
                rect([0, 1], [0, 1], [0, 1], [col * (card_w + gap), -row * (card_h + gap)], [card_w, card_h]),
                {"type": "Image", "_color": "#1b2030"},
                {"type": "PurchasePC", "_idProduct": offer["id"], "_price": offer["price"], "_nameKey": offer["nameKey"],
                 "_nameField": f"{path}/Name:NameField", "_priceField": f"{path}/Price:PriceField"},
            ], "children": [
                {"name": "Category", "components": [rect([0, 1], [1, 1], [0.5, 1], [0, -14], [-40, 50]),
                                                    text(34, "MiddleLeft", "#8a8f9c"), {"type": "LocalizedText", "key": cat["key"]}]},
                {"name": "Name", "components": [rect([0, 0.5], [0.7, 0.5], [0, 0.5], [20, -20], [-20, 100]),
                                                text(44, "MiddleLeft", "#e8dfcc", bold=True), {"type": "NameField"}]},
                {"name": "Price", "components": [rect([0.7, 0.5], [1, 0.5], [1, 0.5], [-20, -20], [0, 100]),
                                                 text(52, "MiddleRight", "#f0c850"),
                                                 {"type": "PriceField", "_defaultColor": "#f0c850", "_colorBlock": "#f0c850"}]},
            ]})
            index += 1
        categories.append({"name": cat["name"], "components": [
            {"type": "CategoryPurchares", "_categoryName": cat["key"], "_purchases": paths}]})
    back = {"name": "Back", "id": "back", "components": [
        rect([0, 0], [0, 0], [0, 0], [60, 40], [380, 140]), {"type": "Image", "_color": "#ffffff"},
        button([{"target": "@back:ButtonSceneLoader", "operation": "Play"}]),
        {"type": "ButtonSceneLoader", "_sceneController": "@scene:SceneController", "_nextScene": "MenuScene"},
    ], "children": [label("shop_back", 48)]}
    canvas = {"name": "Canvas", "id": "canvas", "components": [
        rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
        {"type": "Canvas", "_referenceResolution": [1920, 1080], "_matchWidthOrHeight": 0.5, "_keyboardNavigation": True, "_sortOrder": 0},
        {"type": "RightToLeftMirror", "_mirrorSelf": False},
    ], "children": [
        {"name": "Background", "components": [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), {"type": "Image", "_color": "#0c0f16"}]},
        {"name": "Title", "components": [rect([0, 1], [1, 1], [0.5, 1], [0, -40], [-160, 110]),
                                         text(80, "MiddleCenter", "#e8dfcc", bold=True), {"type": "LocalizedText", "key": "shop_menu_title"}]},
        {"name": "Hint", "components": [rect([0, 1], [1, 1], [0.5, 1], [0, -160], [-240, 80]),
                                        text(38, "MiddleCenter", "#aab0bd"), {"type": "LocalizedText", "key": "shop_menu_hint"}]},
        {"name": "Offers", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -270], [cols * card_w + (cols - 1) * gap, 600])],
         "children": cards},
        back,
    ]}
    return {"objects": [
        {"name": "SceneController", "id": "scene", "components": [
            {"type": "SceneController", "LoaderPanelPrefab": "templates/ui/loader_panel.json", "DelayLoadingTime": 1.0}]},
        canvas,
        {"name": "Categories", "children": categories},
        {"name": "Banner", "components": [{"type": "BannerShower", "_sceneController": "@scene:SceneController"}]},
    ]}


def write(path, header, data):
    with open(path, "w", encoding="utf-8") as f:
        f.write(header + json.dumps(data, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
