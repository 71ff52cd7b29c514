#!/usr/bin/python3
"""Writes the layouts of the shop and reward dialogs: the coin shop (with store packs, and
the advert offers shown when the store cannot sell), the booster purchase, the seven-day
daily bonus with its day tile and reward chip, the free video reward and the rate prompt.

    shoplayouts.py --out DIR [--stamp FILE]

Every file is a layout of docs/layout-format.md under DIR/dialog/. Only the standard
library is needed (the node and track helpers are shared with effects.py), and a file is
rewritten only when its content changes.

Why the dialogs are built the way they are:
- Each file is a full 720 x 1280 screen, placed by the dialog as a whole (it fits the
  screen's shape the way every dialog does). The card sits a little above the middle,
  where a thumb reaches its buttons, with its title ribbon across its top edge and a red
  close button on its top-right corner; the coin balance, where a dialog shows one, is a
  pill above the card.
- Buttons follow the game's colours: orange to buy, green to take something free or to
  go on, blue for a neutral answer, red to close. Button labels are children named as
  the game looks them up ("lbl", "lbl_price", "Text_1"), so the game can rewrite them;
  a button whose text never changes carries it as its title.
- Text on the cream cards is dark brown; on buttons and ribbons it is white with a dark
  outline, so it reads on any of the button colours and in grey scale.
- Names the game looks up are fixed; the manifest lists every file, and the dialog tests
  check the names against the code. The rows of the shop ("pack1".."pack5",
  "pack_video") hold "button" with its "lbl", "lbl_count" and, for the packs that give
  a bonus, "img_flag" with its "lbl".
- The coin shop's and the daily bonus's timelines loop from frame 0 and end on the
  picture they start with: a slow turn of the light behind the best pack, a soft pulse of
  the claim button.
"""

import sys

import effects
from effects import Layout

UI = "images/plist/UI/"
ATLAS1 = "images/plist/img_atlas1/"
ATLAS2 = "images/plist/img_atlas2/"

BROWN = (110, 56, 18)
OUTLINE = {"colour": [60, 30, 10, 255], "size": 2}
BUTTON_OUTLINE = {"colour": [40, 30, 60, 200], "size": 2}
# Where a label sits on the 240 x 96 button pictures: the face is the upper part of the
# frame, above its darker base.
BUTTON_SIZE = (240, 96)
BUTTON_FACE = (120, 54)
SCREEN = (720, 1280)
LOOP = 480  # eight seconds: the light behind the shop's best pack turns once

# The packs of the store, best first, as the shop lists them ("pack1".."pack5"): coins,
# price, the coin-pile picture, and whether the row carries the bonus flag (the game
# writes the bonus it works out from coins and price).
PACKS = [
    (5200, 19.99, "shop_coin_pack5.png", True),
    (2400, 9.99, "shop_coin_pack4.png", True),
    (1100, 4.99, "shop_coin_pack3.png", True),
    (400, 1.99, "shop_coin_pack2.png", False),
    (200, 0.99, "shop_coin_pack1.png", False),
]


class DialogLayout(Layout):
    """A full-screen dialog layout; sprites are drawn as they are (no additive glow)."""

    def __init__(self, name):
        super().__init__()
        self.root["name"] = name
        self.root["size"] = list(SCREEN)

    def picture(self, name, frame, parent=None, **keys):
        return self.sprite(name, frame, parent, additive=False, **keys)

    def text(self, name, text, size, parent=None, colour=BROWN, outline=None, **keys):
        return self.add("Text", name, parent, text=text, fontSize=size,
                        textColour=list(colour), outline=outline, **keys)

    def white_text(self, name, text, size, parent=None, **keys):
        return self.text(name, text, size, parent, colour=(255, 255, 255),
                         outline=BUTTON_OUTLINE, **keys)

    def button(self, name, colour, position, parent=None, title=None, title_size=34,
               scale=None):
        """A pill button; `title` is fixed text drawn by the button itself."""
        keys = {}
        if title is not None:
            keys = {"title": title, "titleSize": title_size}
        return self.add("Button", name, parent, normal=UI + "btn_%s.png" % colour,
                        position=position, pressedScale=0.94, scale=scale, **keys)

    def button_label(self, button, name, text, size=32):
        """A label the game rewrites, centred on the face of a pill button."""
        return self.white_text(name, text, size, button, position=BUTTON_FACE)

    def card(self, frame, centre, title, ribbon, close_at):
        """The card, its ribbon and the close button."""
        self.picture("panel", ATLAS1 + frame, position=centre)
        band = self.picture("title", ATLAS1 + "ribbon_%s.png" % ribbon,
                            position=(SCREEN[0] / 2, close_at[1] + 20))
        # The band is the upper part of the ribbon picture.
        self.white_text("lbl_title", title, 40, band, position=(230, 68))
        self.add("Button", "btn_close", normal=UI + "btn_close.png", position=close_at,
                 pressedScale=0.9)

    def balance(self, name, label, y):
        """The coin pill: a coin and the balance."""
        pill = self.group(name, position=(SCREEN[0] / 2, y))
        self.picture("bg", UI + "coin_bar.png", pill)
        self.picture("coin", UI + "lobby_img_coin.png", pill, position=(-92, 2))
        self.white_text(label, "0", 36, pill, position=(18, 0))
        return pill


# --- Coin shop -----------------------------------------------------------------------------

def shop_row(lay, parent, name, y, picture, count, shine=False):
    """A row of the shop: its coins' picture and count; `shine` turns a light behind the
    picture (the best pack)."""
    row = lay.group(name, parent, position=(SCREEN[0] / 2, y))
    lay.picture("bg", UI + "shop_row.png", row)
    if shine:
        rays = lay.sprite("shine", ATLAS1 + "rays.png", row, position=(-208, 4), scale=0.6,
                          colour=(255, 190, 60))
        lay.track(rays, "rotation", (0, 0), (LOOP, 360))
    lay.picture("icon", picture, row, position=(-208, 4), scale=0.8)
    lay.text("lbl_count", str(count), 40, row, position=(-58, 2))
    return row


def coin_shop():
    lay = DialogLayout("CoinShop")
    lay.card("panel_shop.png", (360, 635), "COIN SHOP", "red", (648, 1088))
    lay.balance("nodeTotalGold", "lbl_totalGold", 1210)
    coins = lay.group("coins")
    for n, (count, price, picture, flagged) in enumerate(PACKS, 1):
        row = shop_row(lay, coins, "pack%d" % n, 972 - 128 * (n - 1), UI + picture, count,
                       shine=n == 1)
        if flagged:
            flag = lay.picture("img_flag", UI + "bonus_flag.png", row, position=(-246, 34),
                               rotation=-14)
            lay.white_text("lbl", "+0%", 22, flag, position=(52, 24))
        button = lay.button("button", "orange", (170, 0), row, scale=0.82)
        lay.button_label(button, "lbl", "US$ %.2f" % price)
    video = shop_row(lay, coins, "pack_video", 972 - 128 * 5, UI + "btn_play.png", 90)
    button = lay.button("button", "green", (170, 0), video, scale=0.82)
    lay.button_label(button, "lbl", "Free")
    lay.length = LOOP
    return lay


def coin_shop_adverts():
    """The shop when the store cannot sell: coins for an advert or a video, each offer
    coming back 15 minutes after it was used."""
    lay = DialogLayout("CoinShopAds")
    lay.card("panel_offer.png", (360, 620), "FREE COINS", "red", (648, 918))
    lay.balance("nodeTotalGold", "lbl_totalGold", 1060)
    coins = lay.group("coins")
    offers = [("pack1", "shop_coin_pack1.png", 15, "Free Get", "Watch an advert"),
              ("pack2", "shop_coin_pack3.png", 90, "Get", "Watch a video")]
    for i, (name, picture, count, label, hint) in enumerate(offers):
        row = shop_row(lay, coins, name, 770 - 150 * i, UI + picture, count)
        lay.text("lbl_hint", hint, 20, row, position=(-58, -36))
        button = lay.button("button", "green", (170, 0), row, scale=0.82)
        lay.button_label(button, "lbl", label)
    lay.text("lbl_note", "New offers come back\nevery 15 minutes.", 26, position=(360, 410))
    return lay


# --- Booster purchase -----------------------------------------------------------------------

def booster_buy():
    lay = DialogLayout("BoosterBuyDlg")
    lay.card("panel_offer.png", (360, 620), "BOOSTER", "blue", (648, 918))
    lay.balance("nodeTotalGold", "lbl_totalGold", 1060)
    lay.picture("pic_explain", ATLAS2 + "Item_1_1.png", position=(360, 770))
    lay.text("lbl_amount", "x 3", 40, position=(474, 706))
    lay.text("lbl_explain", "The hammer can remove a block.", 28, position=(360, 590))
    button = lay.button("btn_buy", "orange", (360, 420))
    lay.button_label(button, "lbl_price", "150 Buy", 34)
    return lay


# --- Daily bonus ----------------------------------------------------------------------------

# Day tiles: four across, then three, on the card.
DAY_SPOTS = [(120, 880), (280, 880), (440, 880), (600, 880), (200, 670), (360, 670),
             (520, 670)]


def daily_bonus():
    lay = DialogLayout("DailyBonusDlg")
    lay.card("panel_daily.png", (360, 640), "DAILY BONUS", "green", (668, 1082))
    lay.text("lbl_intro", "Come back every day for a bigger gift!", 24, position=(360, 1008))
    for day, spot in enumerate(DAY_SPOTS, 1):
        lay.group(str(day), position=spot)
    lay.text("lbl_next", "Next gift in", 26, position=(360, 518))
    lay.text("time", "00:00:00", 40, position=(360, 474))
    claim = lay.button("btnClaim", "green", (360, 330), title="Claim", title_size=38)
    lay.track(claim, "scale", (0, 1.0), (30, 1.05, "sineOut"), (60, 1.0, "sineIn"))
    return lay


def daily_bonus_group():
    """One day's tile, centred on its placeholder: the day, two rewards, the tick once
    collected and the "next" mark on the day to come."""
    lay = DialogLayout("DailyBonusGroup")
    lay.root["size"] = [0, 0]
    lay.picture("dayLblBack", UI + "UI_stage_block_in_hole.png")
    lay.text("lbl_day", "DAY", 18, position=(0, 76))
    lay.text("dayLbl", "1", 28, position=(0, 50))
    lay.group("bonusItem1", position=(0, 6))
    lay.group("bonusItem2", position=(0, -44))
    lay.picture("tick", UI + "mark_done.png", position=(50, 72), visible=False)
    lay.white_text("lblTomorrow", "NEXT", 18, position=(0, -82), visible=False)
    return lay


def daily_bonus_node():
    """A reward on a day tile: its picture and how many."""
    lay = DialogLayout("DailyBonusNode")
    lay.root["size"] = [0, 0]
    lay.picture("centerSprite", ATLAS2 + "Item_1.png", position=(-24, 0), scale=0.44)
    lay.text("count", "x 1", 20, position=(30, 0))
    return lay


# --- Free video reward and rate prompt ------------------------------------------------------

def rewarded():
    lay = DialogLayout("RewardedDlg")
    lay.card("panel_offer.png", (360, 620), "FREE GIFT", "green", (648, 918))
    lay.picture("glow", ATLAS1 + "rays.png", position=(360, 760), scale=1.0, opacity=130)
    lay.picture("img_rewarded_type", ATLAS2 + "Item_1.png", position=(360, 760), scale=1.5)
    lay.text("lbl_explain", "Watch a video and this\nbooster is yours!", 28,
             position=(360, 585))
    button = lay.button("btn_OK", "green", (360, 420))
    lay.button_label(button, "Text_1", "Watch", 34)
    return lay


def rate():
    lay = DialogLayout("RateDlg")
    lay.card("panel_offer.png", (360, 620), "RATE US", "blue", (648, 918))
    for i in range(5):
        lay.picture("star%d" % (i + 1), UI + "star_on.png", position=(200 + 80 * i, 770),
                    scale=0.85)
    lay.text("lbl_ask", "Enjoying Tavrona?\nGive it five stars!", 30, position=(360, 610))
    lay.button("btn_No", "blue", (236, 430), title="Later", scale=0.86)
    lay.button("btn_OK", "green", (484, 430), title="Rate", scale=0.86)
    return lay


# --- The files ------------------------------------------------------------------------------

def layouts():
    """(path in the asset tree, Layout) for every layout this tool writes."""
    return [
        ("dialog/CoinShop.csb", coin_shop()),
        ("dialog/CoinShopAds.csb", coin_shop_adverts()),
        ("dialog/BoosterBuyDlg.csb", booster_buy()),
        ("dialog/DailyBonusDlg.csb", daily_bonus()),
        ("dialog/DailyBonusGroup.csb", daily_bonus_group()),
        ("dialog/DailyBonusNode.csb", daily_bonus_node()),
        ("dialog/RewardedDlg.csb", rewarded()),
        ("dialog/RateDlg.csb", rate()),
    ]


if __name__ == "__main__":
    sys.exit(effects.write_layouts("shoplayouts", layouts, sys.argv[1:]))
