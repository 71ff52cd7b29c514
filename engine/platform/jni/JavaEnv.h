// Platform JNI: the engine's access to the JVM that loaded the library.
//
// JavaEnv keeps the JavaVM handed to the library when it is loaded, gives any thread its
// JNIEnv (attaching a native thread on first use and detaching it when the thread ends),
// looks up static methods by class path, name and signature, converts strings both ways
// and clears whatever Java exception a lookup or call left behind, so that a missing class
// or a throwing method is a logged "no" and never a crash. JniJavaSide builds the
// game-facing calls on it.
//
// Decisions:
// - Lookups are not cached: a class path is resolved on every call, so a Java side that
//   lacks a method simply answers false, and no global reference outlives the VM.
// - Every local reference made here (the class, the strings) is deleted by the caller
//   right after the call; the bridge is called from native loops that never return to
//   Java, where local references would otherwise pile up.
// - Class lookups use the class loader of whoever called into native code. On the main
//   thread of the app or the harness that is the app's loader; a thread attached here
//   only sees the system loader (see docs/android.md).
//
// Threads: getEnv and the lookups may be called from any thread; setJavaVm once, before.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

// What a successful lookup gives: the thread's environment, the class (a local reference
// the caller deletes) and the method.
struct JavaMethodInfo {
    JNIEnv* env = nullptr;
    jclass classId = nullptr;
    jmethodID methodId = nullptr;
};

class JavaEnv {
public:
    static void setJavaVm(JavaVM* vm);
    static JavaVM* getJavaVm();
    // The calling thread's environment, attaching it if needed; null without a VM or when
    // attaching fails.
    static JNIEnv* getEnv();

    // Finds the static method `name` with `signature` in the class at `classPath`
    // ("com/example/AppActivity"). False, with nothing to release, when the VM, the class
    // or the method is missing.
    static bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* name,
                                    const char* signature);

    // A new local Java string from UTF-8 text; null only when the JVM is out of memory.
    static jstring newStringUtf8(JNIEnv* env, const std::string& text);
    // The UTF-8 text of a Java string; nothing for a null reference.
    static std::optional<std::string> toUtf8(JNIEnv* env, jstring text);

    // Clears a pending exception, logging `what` it followed; true when there was one.
    // `describe` also prints the Java stack trace, which a method that threw deserves and
    // an expected "not found" of a lookup does not.
    static bool clearException(JNIEnv* env, const char* what, bool describe = true);
};
