// StatsEvent: the analytics events and fixed labels the game sends with
// GGBridge::sendStatsLogEvent. The names are what the analytics service has recorded for
// years of builds: they are data, spelling mistakes included, and never change.
#pragma once

struct StatsEvent {
    // The start scene opens; the start scene is tapped. Label "".
    static constexpr const char* ENTER_START = "enterstart";
    static constexpr const char* START_PAGE_CLICKED = "startpageclicked";
    // A result dialog opens: label WIN or LOSE.
    static constexpr const char* ENTER_WIN_LOSE = "enter_winlose";
    // A result-dialog button: label NEXT, RETRY_WIN, RETRY_LOSE, CLOSE or CLOSE_RETURN.
    static constexpr const char* CLICK_WIN_LOSE_BUTTON = "click_winlose_button";
    // The out-of-moves dialog opens with (SUCCEEDED) or without (FAILED) a ready video.
    static constexpr const char* OUT_OF_MOVE_VIDEO_LOADED = "outofmovevideoloaded";
    // Its video button requests a video: label PLAY.
    static constexpr const char* OUT_OF_MOVE_VIDEO_CLICKED = "outofmovevideclicked";
    // The coin shop opens. Label "".
    static constexpr const char* ENTER_SHOP = "entershop";
    // A coin pack is bought: label the product id.
    static constexpr const char* CLICK_IAP_SHOP_TYPE = "click_iap_shop_type";
    // An advert offer is pressed: label SHOP_BUTTON_FORMAT with 0 or 1.
    static constexpr const char* CLICK_SHOP_TYPE = "click_shop_type";
    // The shop's video reward is credited. Label "".
    static constexpr const char* VIDEO_FINISH_TYPE = "video_finish_type";
    // A purchase is credited through the open shop: label the product id.
    static constexpr const char* IAB_SUCC_TYPE = "iab_succ_type";
    // The rewarded dialog opens; its booster reward is granted. Label "".
    static constexpr const char* ENTER_GIFTBOX = "enter_giftbox";
    static constexpr const char* CLICK_GIFTBOX_GET = "click_giftbox_get";

    static constexpr const char* NO_LABEL = "";
    static constexpr const char* WIN = "win";
    static constexpr const char* LOSE = "lose";
    static constexpr const char* NEXT = "next";
    static constexpr const char* RETRY_WIN = "retry_win";
    static constexpr const char* RETRY_LOSE = "retry_lose";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* CLOSE_RETURN = "closereturn";
    static constexpr const char* SUCCEEDED = "succ";
    static constexpr const char* FAILED = "fail";
    static constexpr const char* PLAY = "play";
    static constexpr const char* SHOP_BUTTON_FORMAT = "button%d";
};
