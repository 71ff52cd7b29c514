/*
 * Gives native code a JNIEnv for whatever thread it runs on, and builds method lookup, string
 * conversion and exception clearing on top. setJavaVm has to come first: getEnv reads the stored
 * VM, and without one it returns null and lookups fail. The lookups and conversions pass through
 * clearException where a JNI call may have thrown, because most JNI functions must not be called
 * with an exception pending.
 */
#include "engine/platform/jni/JavaEnv.h"

#include "engine/core/Log.h"
#include "engine/platform/jni/Utf16Text.h"

#include <atomic>

namespace {

const char* const TAG = "jni";

std::atomic<JavaVM*> _javaVm{nullptr};

// Detaches a thread that getEnv attached, when the thread ends: a JVM refuses to shut
// down while attached threads are still alive in its books.
struct ThreadDetacher {
    // Stays null on a thread that was already attached when getEnv first saw it, so such a thread
    // is never detached from here.
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};

thread_local ThreadDetacher _detacher;

} // namespace

void JavaEnv::setJavaVm(JavaVM* vm) {
    _javaVm.store(vm);
}

JavaVM* JavaEnv::getJavaVm() {
    return _javaVm.load();
}

JNIEnv* JavaEnv::getEnv() {
    JavaVM* vm = _javaVm.load();
    if (!vm) {
        return nullptr;
    }
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    // Only JNI_EDETACHED can be cured by attaching; another status, such as an unsupported JNI
    // version, is final.
    if (state != JNI_EDETACHED) {
        LOG_ERROR(TAG, "GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        LOG_ERROR(TAG, "could not attach this thread to the JVM");
        return nullptr;
    }
    // Set only after a successful attach, which makes this thread's exit undo it. Later getEnv
    // calls on the thread take the JNI_OK path above.
    _detacher.vm = vm;
    return attached;
}

bool JavaEnv::getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* name,
                                  const char* signature) {
    // Reset first, so a failed lookup leaves null members rather than those of an earlier one.
    info = JavaMethodInfo();
    if (!classPath || !name || !signature) {
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    jclass classId = env->FindClass(classPath);
    // clearException stands first in the condition so that it runs even when classId is null; the
    // other way round, the short circuit would leave the exception pending.
    if (clearException(env, classPath, false) || !classId) {
        LOG_WARNING(TAG, "class %s not found", classPath);
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classId, name, signature);
    if (clearException(env, name, false) || !methodId) {
        LOG_WARNING(TAG, "static method %s.%s%s not found", classPath, name, signature);
        // On this path info is never filled in, so the caller has no class reference to delete and
        // it must go here.
        env->DeleteLocalRef(classId);
        return false;
    }
    info.env = env;
    info.classId = classId;
    info.methodId = methodId;
    return true;
}

jstring JavaEnv::newStringUtf8(JNIEnv* env, const std::string& text) {
    // Goes through UTF-16 because NewStringUTF expects the JVM's modified UTF-8, which encodes
    // characters above U+FFFF differently.
    const std::u16string units = Utf16Text::fromUtf8(text);
    jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    clearException(env, "NewString");
    return string;
}

// An empty Java string gives an empty std::string, distinct from the nullopt of a null reference
// or failed access.
std::optional<std::string> JavaEnv::toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) {
        return std::nullopt;
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env, "GetStringChars");
        return std::nullopt;
    }
    std::string utf8 =
        Utf16Text::toUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    // The characters belong to the JVM until released, so the conversion has to be finished by
    // this point.
    env->ReleaseStringChars(text, chars);
    return utf8;
}

bool JavaEnv::clearException(JNIEnv* env, const char* what, bool describe) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    if (describe) {
        env->ExceptionDescribe(); // the stack trace, to stderr; it also clears
        LOG_WARNING(TAG, "Java exception thrown in %s, cleared", what ? what : "a call");
    }
    env->ExceptionClear();
    return true;
}
