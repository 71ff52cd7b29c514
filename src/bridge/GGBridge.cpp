/*
 * Carries the game's calls out to the installed JavaSide and brings Java's callbacks back onto the
 * main thread. Going out, a named operation builds a class path and passes it through a callStatic
 * wrapper, which replaces null text with "" and hands over to side(). Coming in, a purchase or
 * reward is queued on the ticker, and creditPurchase or grantReward looks up its receiver only
 * when it runs. The installed side and the receivers are file-level state without a lock; the
 * mutex covers only the progress store's creation and the top-level read.
 */
#include "bridge/GGBridge.h"

#include "bridge/CoinPack.h"
#include "bridge/LocalBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/platform/jni/JavaSide.h"
#include "meta/BalanceWatchers.h"
#include "meta/GameData.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

const char* const TAG = "bridge";

// Null selects the LocalBridge. The pointer is borrowed, so the object must outlive its time as
// the installed side.
JavaSide* _javaSide = nullptr;
std::string _javaPackage;

// The owner is only compared, never dereferenced, so it serves purely as an identity and may be
// any object's address.
template <class Callback>
struct Receiver {
    const void* owner = nullptr;
    Callback callback;
};

// There is one slot for purchases but one per code for rewards, so dialogs waiting for different
// reward codes can be registered together.
Receiver<std::function<void(int)>> _payReceiver;
std::map<int, Receiver<std::function<void()>>> _rewardReceivers;

// Serialises the creation of the progress store between the main thread (init) and a
// Java thread asking for the top level before anything else made it.
std::mutex _storeMutex;

// Chosen afresh on each call, so a change made by setJavaSide takes effect with the very next
// wrapper call.
JavaSide& side() {
    return _javaSide ? *_javaSide : LocalBridge::getInstance();
}

const char* orEmpty(const char* text) {
    return text ? text : "";
}

} // namespace

bool GGBridge::useIap = true;

// A null side also drops the package, so class names reach the LocalBridge bare.
void GGBridge::setJavaSide(JavaSide* javaSide, const std::string& package) {
    _javaSide = javaSide;
    _javaPackage = javaSide ? package : std::string();
}

// With package "com/example/app", "AdsController" becomes "com/example/app/AdsController". The
// result is a temporary at the call sites, and its c_str() stays valid just until the wrapper call
// returns.
std::string GGBridge::getClassPath(const char* className) {
    return _javaPackage.empty() ? std::string(className) : _javaPackage + "/" + className;
}

bool GGBridge::callStaticVoidMethod(const char* classPath, const char* method) {
    return side().callVoid(orEmpty(classPath), orEmpty(method));
}

bool GGBridge::callStaticBoolMethodBoolean(const char* classPath, const char* method) {
    return side().callBool(orEmpty(classPath), orEmpty(method));
}

bool GGBridge::callStaticVoidMethodWithString(const char* classPath, const char* method,
                                              const char* text) {
    return side().callVoidString(orEmpty(classPath), orEmpty(method), orEmpty(text));
}

bool GGBridge::callStaticVoidMethodWithStringAndString(const char* classPath, const char* method,
                                                       const char* first, const char* second) {
    return side().callVoidStringString(orEmpty(classPath), orEmpty(method), orEmpty(first),
                                       orEmpty(second));
}

bool GGBridge::callStaticVoidMethodWithInt(const char* classPath, const char* method, int value) {
    return side().callVoidInt(orEmpty(classPath), orEmpty(method), value);
}

bool GGBridge::callStaticVoidMethodWithFloatInt(const char* classPath, const char* method,
                                                float first, int second) {
    return side().callVoidFloatInt(orEmpty(classPath), orEmpty(method), first, second);
}

bool GGBridge::callStaticVoidMethodWithFloatFloat(const char* classPath, const char* method,
                                                  float first, float second) {
    return side().callVoidFloatFloat(orEmpty(classPath), orEmpty(method), first, second);
}

bool GGBridge::callStaticVoidMethodWithIntAndInt(const char* classPath, const char* method,
                                                 int first, int second) {
    return side().callVoidIntInt(orEmpty(classPath), orEmpty(method), first, second);
}

void GGBridge::init() {
    {
        // The lock ends with this block, before Java is asked. The mutex is not recursive, so a
        // call into getTopLevel from within "isUseIab" on this thread would deadlock if it were
        // still held.
        std::lock_guard<std::mutex> lock(_storeMutex);
        GameData::getInstance();
    }
    useIap = callStaticBoolMethodBoolean(getClassPath(APP_ACTIVITY).c_str(), "isUseIab");
}

void GGBridge::sendStatsEvent(int level, int kind) {
    callStaticVoidMethodWithIntAndInt(getClassPath(APP_ACTIVITY).c_str(), "sendLevelLog", level,
                                      kind);
}

void GGBridge::sendStatsPlayerLevel(int level) {
    callStaticVoidMethodWithInt(getClassPath(APP_ACTIVITY).c_str(), "sendStatsPlayerLevel", level);
}

void GGBridge::sendStatsPayInfo(float price, float coins) {
    callStaticVoidMethodWithFloatFloat(getClassPath(APP_ACTIVITY).c_str(), "sendStatsPayInfo",
                                       price, coins);
}

void GGBridge::sendStatsLogEvent(const char* event, const char* label) {
    callStaticVoidMethodWithStringAndString(getClassPath(APP_ACTIVITY).c_str(), "sendStatsLogEvent",
                                            event, label);
}

void GGBridge::buyProduct(const char* productId) {
    // Null must become "" before findEntry, which builds a std::string from it; "" matches no
    // pack, so no request is recorded.
    const char* product = orEmpty(productId);
    // Recorded before the store is asked, so that its answer finds the request even when
    // it comes after a kill.
    if (CoinPack::findEntry(product) >= 0) {
        GameData::getInstance()->addPurchaseRequest(product);
    }
    callStaticVoidMethodWithString(getClassPath(APP_ACTIVITY).c_str(), "buyProduct", product);
}

bool GGBridge::hasInterstitialAd() {
    return callStaticBoolMethodBoolean(getClassPath(ADS_CONTROLLER).c_str(), "hasInterstitial");
}

bool GGBridge::hasRewardVideoAds() {
    return callStaticBoolMethodBoolean(getClassPath(ADS_CONTROLLER).c_str(), "hasRewardVideoAds");
}

// Registers nothing itself: the receiver for the code must be in place when the reward is
// processed, or grantReward drops it.
void GGBridge::showRewardVideoAds(int code) {
    callStaticVoidMethodWithInt(getClassPath(ADS_CONTROLLER).c_str(), "showRewardVideoAds", code);
}

void GGBridge::delayShowInterstitialAd(float delay, int code) {
    callStaticVoidMethodWithFloatInt(getClassPath(ADS_CONTROLLER).c_str(), "delayShowInterstitial",
                                     delay, code);
}

void GGBridge::showBanner() {
    callStaticVoidMethod(getClassPath(ADS_CONTROLLER).c_str(), "showBanner");
}

void GGBridge::hideBanner() {
    callStaticVoidMethod(getClassPath(ADS_CONTROLLER).c_str(), "hideBanner");
}

void GGBridge::showNativeAds(const char* layout) {
    callStaticVoidMethodWithString(getClassPath(ADS_CONTROLLER).c_str(), "showNativeAds", layout);
}

void GGBridge::hideNativeAds() {
    callStaticVoidMethod(getClassPath(ADS_CONTROLLER).c_str(), "hideNativeAds");
}

void GGBridge::showBigBanner(const char* layout) {
    callStaticVoidMethodWithString(getClassPath(ADS_CONTROLLER).c_str(), "showBigBanner", layout);
}

void GGBridge::hideBigBanner() {
    callStaticVoidMethod(getClassPath(ADS_CONTROLLER).c_str(), "hideBigBanner");
}

bool GGBridge::isBigBanner() {
    return callStaticBoolMethodBoolean(getClassPath(ADS_CONTROLLER).c_str(), "isAdsBigBanner");
}

void GGBridge::rateApp() {
    callStaticVoidMethod(getClassPath(CP_CONTROLLER).c_str(), "rateApp");
}

void GGBridge::exitCP() {
    callStaticVoidMethod(getClassPath(CP_CONTROLLER).c_str(), "exitAlert");
}

void GGBridge::showPopWindow() {
    callStaticVoidMethod(getClassPath(CP_CONTROLLER).c_str(), "showPopWindow");
}

void GGBridge::setPayReceiver(const void* owner, std::function<void(int entry)> receiver) {
    _payReceiver = {owner, std::move(receiver)};
}

// The owner check lets a closing dialog clear itself late: if a newer one has already taken the
// slot, the newer registration stays.
void GGBridge::clearPayReceiver(const void* owner) {
    if (_payReceiver.owner == owner) {
        _payReceiver = {};
    }
}

void GGBridge::setRewardReceiver(int code, const void* owner, std::function<void()> receiver) {
    _rewardReceivers[code] = {owner, std::move(receiver)};
}

void GGBridge::clearRewardReceiver(int code, const void* owner) {
    const auto found = _rewardReceivers.find(code);
    if (found != _rewardReceivers.end() && found->second.owner == owner) {
        _rewardReceivers.erase(found);
    }
}

void GGBridge::onNativePayFinish(const std::string& productId) {
    // The id is captured by value because the caller's string may be gone by the time the main
    // thread runs the work.
    Stage::getInstance().getTicker().runOnMainThread([productId] { creditPurchase(productId); });
}

void GGBridge::rewardedVideoOnRedward(int code) {
    Stage::getInstance().getTicker().runOnMainThread([code] { grantReward(code); });
}

// Answers on the calling thread instead of queueing, since the caller needs the value. Whichever
// of this and init() gets the lock first creates the store, and the other waits for it.
int GGBridge::getTopLevel() {
    std::lock_guard<std::mutex> lock(_storeMutex);
    return GameData::getInstance()->getTopLevel();
}

// The order matters: the id is checked, the waiting request is used up, and only then are the
// shop, the balance screens and analytics told. For "pay_gems400" that means entry 3, 400 coins
// credited, 3 sent to the shop and 1.99 reported.
void GGBridge::creditPurchase(const std::string& productId) {
    const int entry = CoinPack::findEntry(productId);
    if (entry < 0) {
        // The store's text is outside input: log a bounded, printable form of it.
        LOG_WARNING(TAG, "purchase of unknown product \"%s\" ignored",
                    printableExcerpt(productId).c_str());
        return;
    }
    const CoinPack& pack = CoinPack::get(entry);
    // Id and coin amount come from the table, so the callback's text decides only which pack is
    // meant.
    if (!GameData::getInstance()->creditPurchase(pack.productId, pack.coins)) {
        LOG_WARNING(TAG,
                    "purchase of %s answered, but none is waiting (answered already, or never "
                    "asked for); not credited again",
                    pack.productId);
        return;
    }
    if (_payReceiver.callback) {
        // A copy: the shop may close, and clear itself, from inside its own callback.
        const std::function<void(int)> receiver = _payReceiver.callback;
        receiver(entry);
    }
    // Outside the receiver check, so balance screens refresh even when no shop is open.
    BalanceWatchers::notifyChanged();
    // Reached only after a successful credit, so a repeated callback does not report the payment
    // twice.
    sendStatsPayInfo(pack.price, static_cast<float>(pack.coins));
}

void GGBridge::grantReward(int code) {
    // Uses find because operator[] would insert an empty receiver for a code nobody registered.
    const auto found = _rewardReceivers.find(code);
    if (found == _rewardReceivers.end() || !found->second.callback) {
        return;
    }
    // Copied because the receiver may clear its own registration, which erases the map entry and
    // would destroy the function while it is running.
    const std::function<void()> receiver = found->second.callback;
    receiver();
}
