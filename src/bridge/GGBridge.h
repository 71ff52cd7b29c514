// Platform bridge: every call from the game into the app's Java side, and every callback
// from it. The Java side owns adverts, store purchases, analytics, rating, the exit prompt
// and the pop-up window; the game reaches them only through GGBridge, and the Java side
// reaches the game only through the three natives onNativePayFinish,
// rewardedVideoOnRedward and getTopLevel (java/native/BridgeNatives.cpp), which land in
// the entry points at the bottom of this class. NativeAdsNode (beside it) places the win
// dialog's native advert.
//
// Decisions a reader must know:
// - Calls go through a JavaSide (engine/platform/jni/JavaSide.h). A library loaded by a
//   JVM installs the JNI one with the app's Java package when it loads; every other build
//   keeps the LocalBridge, which answers "unavailable" and can log every call. The game's
//   code is the same in both.
// - Every wrapper resolves its method on each call: a Java side that lacks a class or a
//   method makes the call a no-op that answers false, so a missing "isUseIab" means no
//   store and a missing "hasRewardVideoAds" means no video.
// - Callbacks come on Java threads. Purchases and rewards copy their argument into work
//   for the main thread's next frame and return at once; nothing of the game is touched
//   on a Java thread. The work looks up its receiver when it runs, so a reward whose
//   dialog closed in between is dropped, and is never stored for later.
// - Receivers: the dialogs that take rewards and purchases register themselves while they
//   are open (setRewardReceiver, setPayReceiver) and clear themselves when they close.
//   The bridge therefore depends on no dialog, only on the progress store (and the
//   balance watchers beside it): the bridge credits a purchase itself, then tells the
//   open shop, if there is one, and every screen that shows the balance.
// - Each purchase is credited once: buyProduct records the request in the progress store
//   before it asks the store, and a purchase callback credits a recorded request of its
//   product (coins added and request taken off in one write). A callback repeated for
//   one purchase, or one for a purchase the game never asked for, finds no request and is
//   ignored with a warning; an unknown, empty or undecodable product id likewise. A
//   failed purchase never calls back, and its request waits harmlessly.
//
// Threads: the operations and the receivers are main-thread only. onNativePayFinish and
// rewardedVideoOnRedward may be called on any thread. getTopLevel may be called on any
// thread; it creates the progress store when nothing has yet, under a lock that init()
// shares, so call init() before anything else on the main thread uses GameData.
//
// Usage:
//   GGBridge::init();                               // asks "isUseIab"
//   if (GGBridge::hasRewardVideoAds()) GGBridge::showRewardVideoAds(GGBridge::REWARD_CONTINUE);
//   GGBridge::setRewardReceiver(GGBridge::REWARD_CONTINUE, this, [this] { onRewardedVideoFinish();
//   }); GGBridge::clearRewardReceiver(GGBridge::REWARD_CONTINUE, this); // when the dialog closes
#pragma once

#include <functional>
#include <string>

class JavaSide;

class GGBridge {
public:
    // Java classes, relative to the app's package.
    static constexpr const char* APP_ACTIVITY = "AppActivity";
    static constexpr const char* ADS_CONTROLLER = "AdsController";
    static constexpr const char* CP_CONTROLLER = "CPController";

    // Reward codes of showRewardVideoAds and of the reward callback.
    static constexpr int REWARD_SHOP_COINS = 1;
    static constexpr int REWARD_CONTINUE = 2;
    static constexpr int REWARD_BOOSTER = 4;

    // sendStatsEvent kinds.
    static constexpr int LEVEL_STARTED = 0;
    static constexpr int LEVEL_WON = 1;
    static constexpr int LEVEL_LOST = 2;

    // Whether store purchases are offered: true until init() has asked the Java side.
    static bool useIap;

    // --- Java side -----------------------------------------------------------------------
    // Calls go to `side` from now on, with classes in `package` ("com/example/app", empty
    // for none). Null goes back to the LocalBridge. The side is not owned.
    static void setJavaSide(JavaSide* side, const std::string& package);
    // "<package>/<className>", or the bare name without a package.
    static std::string getClassPath(const char* className);

    // --- Call wrappers: static Java methods by class path, name and signature ----------
    // Each answers false when the class or method is missing (nothing was called).
    static bool callStaticVoidMethod(const char* classPath, const char* method);
    // True only when the method was found and answered true.
    static bool callStaticBoolMethodBoolean(const char* classPath, const char* method);
    static bool callStaticVoidMethodWithString(const char* classPath, const char* method,
                                               const char* text);
    static bool callStaticVoidMethodWithStringAndString(const char* classPath, const char* method,
                                                        const char* first, const char* second);
    static bool callStaticVoidMethodWithInt(const char* classPath, const char* method, int value);
    static bool callStaticVoidMethodWithFloatInt(const char* classPath, const char* method,
                                                 float first, int second);
    static bool callStaticVoidMethodWithFloatFloat(const char* classPath, const char* method,
                                                   float first, float second);
    static bool callStaticVoidMethodWithIntAndInt(const char* classPath, const char* method,
                                                  int first, int second);

    // --- Operations (main thread) ------------------------------------------------------
    // Asks "isUseIab" into useIap, and creates the progress store (see Threads above).
    static void init();
    // kind: LEVEL_STARTED, LEVEL_WON or LEVEL_LOST.
    static void sendStatsEvent(int level, int kind);
    static void sendStatsPlayerLevel(int level);
    static void sendStatsPayInfo(float price, float coins);
    // Event and label from StatsEvent; a null label is sent as "".
    static void sendStatsLogEvent(const char* event, const char* label);
    // Records a request for a known pack (GameData::addPurchaseRequest), then asks.
    static void buyProduct(const char* productId);
    static bool hasInterstitialAd();
    static bool hasRewardVideoAds();
    static void showRewardVideoAds(int code);
    static void delayShowInterstitialAd(float delay, int code);
    static void showBanner();
    static void hideBanner();
    static void showNativeAds(const char* layout);
    static void hideNativeAds();
    static void showBigBanner(const char* layout);
    static void hideBigBanner();
    static bool isBigBanner();
    static void rateApp();
    static void exitCP();
    static void showPopWindow();

    // --- Receivers (main thread) -------------------------------------------------------
    // The open coin shop hears each credited purchase as its shop entry (CoinPack), once
    // the coins are in the balance. One receiver at a time: a new one replaces the old.
    // clear only clears `owner`'s.
    static void setPayReceiver(const void* owner, std::function<void(int entry)> receiver);
    static void clearPayReceiver(const void* owner);
    // The open dialog that waits for reward `code`.
    static void setRewardReceiver(int code, const void* owner, std::function<void()> receiver);
    static void clearRewardReceiver(int code, const void* owner);

    // --- Entry points of the Java side's callbacks -------------------------------------
    // Any thread: queue the work for the main thread's next frame and return at once.
    // `productId` is UTF-8 text copied by the caller; empty means there was none.
    static void onNativePayFinish(const std::string& productId);
    static void rewardedVideoOnRedward(int code);
    // Any thread: the highest unlocked level, read at once.
    static int getTopLevel();

    // What the main thread does with a callback (public for the headless driver, which
    // runs on the main thread already).
    static void creditPurchase(const std::string& productId);
    static void grantReward(int code);
};
