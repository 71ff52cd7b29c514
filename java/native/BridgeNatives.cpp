// The library's JNI entry: JNI_OnLoad and the natives the Java side declares.
//
// The exported names carry the app's Java package, a build setting (TAVRONA_JNI_PREFIX is
// its mangled form, TAVRONA_JAVA_PACKAGE_PATH its class-path form), so the same source
// serves any package. Every native only copies its arguments and hands them to GGBridge,
// which posts them to the main thread; nothing here touches the game.
#include "app/TavronaApp.h"
#include "bridge/GGBridge.h"
#include "engine/core/Log.h"
#include "engine/platform/jni/JavaEnv.h"
#include "engine/platform/jni/JniJavaSide.h"

#include <jni.h>

#include <memory>

#define TAVRONA_JNI_JOIN2(prefix, name) prefix##name
#define TAVRONA_JNI_JOIN(prefix, name) TAVRONA_JNI_JOIN2(prefix, name)
#define TAVRONA_JNI(name) TAVRONA_JNI_JOIN(TAVRONA_JNI_PREFIX, name)

namespace {

// Longer than any product id the store can hand back: such text is not copied at all.
constexpr jsize MAX_PRODUCT_ID_LENGTH = 256;

// The app object of this load of the library: a new load replaces it.
std::unique_ptr<TavronaApp> _app;

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JavaEnv::setJavaVm(vm);
    GGBridge::setJavaSide(&JniJavaSide::getInstance(), TAVRONA_JAVA_PACKAGE_PATH);
    LOG_DEBUG("main", "JNI_OnLoad: library loaded by a JVM; Java side in %s",
              TAVRONA_JAVA_PACKAGE_PATH);
    // The old app goes first, so that the new one is the current one.
    _app.reset();
    _app = std::make_unique<TavronaApp>();
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL TAVRONA_JNI(AppActivity_onNativePayFinish)(JNIEnv* env, jclass,
                                                                             jstring productId) {
    if (!productId) {
        LOG_WARNING("bridge", "purchase callback without a product id ignored");
        return;
    }
    if (env->GetStringLength(productId) > MAX_PRODUCT_ID_LENGTH) {
        LOG_WARNING("bridge", "purchase callback with an oversized product id ignored");
        return;
    }
    const std::optional<std::string> text = JavaEnv::toUtf8(env, productId);
    if (!text) {
        return;
    }
    GGBridge::onNativePayFinish(*text);
}

extern "C" JNIEXPORT void JNICALL TAVRONA_JNI(AdsController_rewardedVideoOnRedward)(JNIEnv*, jclass,
                                                                                    jint,
                                                                                    jint code) {
    GGBridge::rewardedVideoOnRedward(static_cast<int>(code));
}

extern "C" JNIEXPORT jint JNICALL TAVRONA_JNI(AdsController_getTopLevel)(JNIEnv*, jclass) {
    return static_cast<jint>(GGBridge::getTopLevel());
}
