// The natives of the JVM harness (BridgeHarness.java): they drive the game headless on
// the Java main thread, which is therefore the game's main thread, and report what the
// game saw. Built into a library of its own next to libtavrona.so, which it links.
#include "bridge/GGBridge.h"
#include "engine/core/KeyValueStore.h"
#include "engine/platform/headless/HeadlessHost.h"
#include "engine/platform/jni/JavaEnv.h"
#include "meta/GameData.h"

#include <jni.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

// Exposes the game to a Java harness as native methods: start opens a store and a headless host,
// runFrames advances the game, and the other calls either poke GGBridge and GameData or read
// results back. Receivers registered by listenForRewards and openShop bump file-level counters,
// which Java polls. The calls need start first and stop last, since the store and host exist only
// between them. The counters are not cleared by either, so a second session continues from the old
// values.
#define HARNESS_JOIN2(prefix, name) prefix##name
// The extra level is needed because ## pastes its operands unexpanded. Passing through here first
// replaces TAVRONA_JNI_PREFIX by its value; pasting directly would put the macro's own name into
// the exported symbol.
#define HARNESS_JOIN(prefix, name) HARNESS_JOIN2(prefix, name)
#define HARNESS_JNI(name) HARNESS_JOIN(TAVRONA_JNI_PREFIX, BridgeHarness_##name)

namespace {

// Owned here, while GameData is handed only a raw pointer, so the store must outlive GameData's
// use of it.
std::unique_ptr<KeyValueStore> _store;
std::unique_ptr<HeadlessHost> _host;
std::thread::id _mainThread;
std::map<int, int> _rewardsGranted;
// Atomic because it counts the very calls that arrive on another thread, while Java reads it
// through callbacksOffMainThread.
std::atomic<int> _offMainThread{0};
int _shopPurchases = 0;

// Where a receiver runs says whether the bridge kept its promise.
void checkThread() {
    // Until start has run, _mainThread is the default id, which matches no running thread, so a
    // call would be counted.
    if (std::this_thread::get_id() != _mainThread) {
        ++_offMainThread;
    }
}

// Every bridge operation with fixed arguments; the Java side checks what arrived.
const std::map<std::string, std::function<bool()>>& operations() {
    // Built on the first call and kept. An entry around a bridge call without a result returns
    // true just to say it ran; init and the has and is queries return the bridge's own answer.
    static const std::map<std::string, std::function<bool()>> table = {
        {"init",
         [] {
             GGBridge::init();
             return GGBridge::useIap;
         }},
        {"sendStatsEvent",
         [] {
             GGBridge::sendStatsEvent(12, GGBridge::LEVEL_WON);
             return true;
         }},
        {"sendStatsPlayerLevel",
         [] {
             GGBridge::sendStatsPlayerLevel(13);
             return true;
         }},
        {"sendStatsPayInfo",
         [] {
             GGBridge::sendStatsPayInfo(4.99f, 1100.0f);
             return true;
         }},
        {"sendStatsLogEvent",
         [] {
             GGBridge::sendStatsLogEvent("enter_winlose", "win");
             return true;
         }},
        {"sendStatsLogEventEmpty",
         [] {
             // A null second argument, as opposed to an empty string.
             GGBridge::sendStatsLogEvent("enterstart", nullptr);
             return true;
         }},
        {"sendStatsLogEventUnicode",
         [] {
             // Covers two-, three- and four-byte UTF-8 sequences. The four-byte one matters most:
             // Java holds such a character as a surrogate pair, and JNI's modified UTF-8 does not
             // use the four-byte form.
             GGBridge::sendStatsLogEvent("caf\xc3\xa9", "\xe2\x82\xac\xf0\x9f\x98\x80");
             return true;
         }},
        {"sendStatsLogEventInvalid",
         [] {
             // Neither argument is valid UTF-8: the byte ff never occurs in it, and e2 82 begins a
             // three-byte sequence whose last byte is absent.
             GGBridge::sendStatsLogEvent("bad\xff", "cut\xe2\x82");
             return true;
         }},
        {"buyProduct",
         [] {
             GGBridge::buyProduct("pay_gems1100");
             return true;
         }},
        {"hasInterstitialAd", [] { return GGBridge::hasInterstitialAd(); }},
        {"hasRewardVideoAds", [] { return GGBridge::hasRewardVideoAds(); }},
        {"showRewardVideoAds",
         [] {
             GGBridge::showRewardVideoAds(GGBridge::REWARD_CONTINUE);
             return true;
         }},
        {"delayShowInterstitialAd",
         [] {
             GGBridge::delayShowInterstitialAd(0.5f, 0);
             return true;
         }},
        {"showBanner",
         [] {
             GGBridge::showBanner();
             return true;
         }},
        {"hideBanner",
         [] {
             GGBridge::hideBanner();
             return true;
         }},
        {"showNativeAds",
         [] {
             GGBridge::showNativeAds("256,1,2,3,4,0,0,|");
             return true;
         }},
        {"hideNativeAds",
         [] {
             GGBridge::hideNativeAds();
             return true;
         }},
        {"showBigBanner",
         [] {
             GGBridge::showBigBanner("256,1,2,3,4,0,0,|");
             return true;
         }},
        {"hideBigBanner",
         [] {
             GGBridge::hideBigBanner();
             return true;
         }},
        {"isBigBanner", [] { return GGBridge::isBigBanner(); }},
        {"rateApp",
         [] {
             GGBridge::rateApp();
             return true;
         }},
        {"exitCP",
         [] {
             GGBridge::exitCP();
             return true;
         }},
        {"showPopWindow",
         [] {
             GGBridge::showPopWindow();
             return true;
         }},
    };
    return table;
}

// When the conversion yields no value the result is an empty string, so callers cannot tell that
// case from a string that was empty.
std::string text(JNIEnv* env, jstring string) {
    return JavaEnv::toUtf8(env, string).value_or("");
}

} // namespace

// Its own, so that loading this library does not run libtavrona's a second time.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return JNI_VERSION_1_6;
}

// Must be called on the thread that will run the game, because its id becomes the reference for
// checkThread. After JNI_FALSE there is no host, so runFrames must not follow. Call stop before
// starting again: replacing _store destroys the store GameData still points to.
extern "C" JNIEXPORT jboolean JNICALL HARNESS_JNI(start)(JNIEnv* env, jclass, jstring storePath) {
    _mainThread = std::this_thread::get_id();
    _store = std::make_unique<KeyValueStore>();
    if (!_store->open(text(env, storePath))) {
        return JNI_FALSE;
    }
    GameData::setStore(_store.get());
    _host = std::make_unique<HeadlessHost>();
    return JNI_TRUE;
}

extern "C" JNIEXPORT void JNICALL HARNESS_JNI(runFrames)(JNIEnv*, jclass, jint count) {
    // The count must not be negative: the cast to unsigned would turn -1 into 2^64 - 1 frames.
    _host->runFrames(static_cast<uint64_t>(count));
}

extern "C" JNIEXPORT jboolean JNICALL HARNESS_JNI(callOperation)(JNIEnv* env, jclass,
                                                                 jstring name) {
    const auto found = operations().find(text(env, name));
    if (found == operations().end()) {
        // ThrowNew only leaves the exception pending and native code runs on, hence the return;
        // Java sees the exception, not the value.
        env->ThrowNew(env->FindClass("java/lang/IllegalArgumentException"), "no such operation");
        return JNI_FALSE;
    }
    return found->second() ? JNI_TRUE : JNI_FALSE;
}

// The wrapper argument is a JNI signature used as a selector: "(FI)V" picks the float and int
// wrapper and passes 1.0f and 1. A signature outside the chain calls no wrapper and gives
// JNI_FALSE, the same answer as a wrapper that reports failure.
extern "C" JNIEXPORT jboolean JNICALL HARNESS_JNI(callWrapper)(JNIEnv* env, jclass, jstring wrapper,
                                                               jstring className, jstring method) {
    const std::string kind = text(env, wrapper);
    const std::string classPath = GGBridge::getClassPath(text(env, className).c_str());
    const std::string name = text(env, method);
    // Points into classPath, which therefore has to stay alive and unchanged until the wrapper
    // returns.
    const char* path = classPath.c_str();
    bool called = false;
    if (kind == "()V") {
        called = GGBridge::callStaticVoidMethod(path, name.c_str());
    } else if (kind == "()Z") {
        called = GGBridge::callStaticBoolMethodBoolean(path, name.c_str());
    } else if (kind == "(Ljava/lang/String;)V") {
        called = GGBridge::callStaticVoidMethodWithString(path, name.c_str(), "x");
    } else if (kind == "(Ljava/lang/String;Ljava/lang/String;)V") {
        called = GGBridge::callStaticVoidMethodWithStringAndString(path, name.c_str(), "x", "y");
    } else if (kind == "(I)V") {
        called = GGBridge::callStaticVoidMethodWithInt(path, name.c_str(), 1);
    } else if (kind == "(FI)V") {
        called = GGBridge::callStaticVoidMethodWithFloatInt(path, name.c_str(), 1.0f, 1);
    } else if (kind == "(FF)V") {
        called = GGBridge::callStaticVoidMethodWithFloatFloat(path, name.c_str(), 1.0f, 1.0f);
    } else if (kind == "(II)V") {
        called = GGBridge::callStaticVoidMethodWithIntAndInt(path, name.c_str(), 1, 1);
    }
    return called ? JNI_TRUE : JNI_FALSE;
}

// A dialog waiting for reward `code` opens (listen) or closes.
extern "C" JNIEXPORT void JNICALL HARNESS_JNI(listenForRewards)(JNIEnv*, jclass, jint code,
                                                                jboolean listen) {
    // Only the address matters, as the token that identifies the receiver's owner. Being static,
    // it is the same when a later call clears the receiver. The code is captured by value because
    // the lambda outlives this call.
    static const int owner = 0;
    if (listen) {
        GGBridge::setRewardReceiver(code, &owner, [code] {
            checkThread();
            ++_rewardsGranted[code];
        });
    } else {
        GGBridge::clearRewardReceiver(code, &owner);
    }
}

extern "C" JNIEXPORT jint JNICALL HARNESS_JNI(rewardsGranted)(JNIEnv*, jclass, jint code) {
    // The lookup inserts 0 for a code never granted, so asking about an unknown one returns 0.
    return _rewardsGranted[code];
}

// A coin shop opens (it hears each purchase the bridge credited) or closes.
extern "C" JNIEXPORT void JNICALL HARNESS_JNI(openShop)(JNIEnv*, jclass, jboolean open) {
    static const int owner = 0;
    if (open) {
        GGBridge::setPayReceiver(&owner, [](int) {
            checkThread();
            ++_shopPurchases;
        });
    } else {
        GGBridge::clearPayReceiver(&owner);
    }
}

// Records `count` purchases of `productId` as asked of the store, as the shop's buttons
// do, so that as many answers are credited.
extern "C" JNIEXPORT void JNICALL HARNESS_JNI(requestPurchases)(JNIEnv* env, jclass,
                                                                jstring productId, jint count) {
    // The local named text hides the helper text() in this function. The characters belong to the
    // JVM, so they are copied into product before being released; a null result becomes an empty
    // product id and nothing is released.
    const char* text = env->GetStringUTFChars(productId, nullptr);
    const std::string product = text ? text : "";
    if (text) {
        env->ReleaseStringUTFChars(productId, text);
    }
    // A count of 0 or less records nothing.
    for (int i = 0; i < count; ++i) {
        GameData::getInstance()->addPurchaseRequest(product);
    }
}

extern "C" JNIEXPORT jint JNICALL HARNESS_JNI(shopPurchases)(JNIEnv*, jclass) {
    return _shopPurchases;
}

extern "C" JNIEXPORT jint JNICALL HARNESS_JNI(callbacksOffMainThread)(JNIEnv*, jclass) {
    return _offMainThread.load();
}

extern "C" JNIEXPORT jint JNICALL HARNESS_JNI(coins)(JNIEnv*, jclass) {
    return GameData::getInstance()->getTotalGold();
}

// Raises the top level one step at a time and returns where it ended; a count of 0 only reads it.
extern "C" JNIEXPORT jint JNICALL HARNESS_JNI(unlockLevels)(JNIEnv*, jclass, jint count) {
    GameData* data = GameData::getInstance();
    for (int i = 0; i < count; ++i) {
        data->incTopLevel();
    }
    return data->getTopLevel();
}

// The order matters: the host goes while the store is still there, then GameData drops its
// pointer, and only then is the store destroyed.
extern "C" JNIEXPORT void JNICALL HARNESS_JNI(stop)(JNIEnv*, jclass) {
    _host.reset();
    GameData::setStore(nullptr);
    _store.reset();
}
