/*
 * Carries out each Java call by passing callStatic a signature and a lambda that makes the JNI
 * call. callStatic looks the method up, runs the lambda with the resolved class and method, then
 * clears any exception and drops the class reference. The lambda's answer counts only if nothing
 * was thrown. Signature, argument casts and the Call...Method variant have to agree, since the
 * compiler cannot check variadic arguments against the signature.
 */
#include "engine/platform/jni/JniJavaSide.h"

#include "engine/platform/jni/JavaEnv.h"

namespace {

// Runs `call` on the resolved method, then drops the class reference and any exception.
template <class Call>
bool callStatic(const std::string& classPath, const std::string& method, const char* signature,
                Call call) {
    JavaMethodInfo info;
    // A failed lookup leaves no reference behind, so returning at once leaks nothing.
    if (!JavaEnv::getStaticMethodInfo(info, classPath.c_str(), method.c_str(), signature)) {
        return false;
    }
    const bool answer = call(info);
    // Has to follow the call directly: a pending exception would otherwise leak into the next JNI
    // call on this thread. The answer is kept in a variable so this runs whether it is true or
    // false.
    const bool threw = JavaEnv::clearException(info.env, method.c_str());
    info.env->DeleteLocalRef(info.classId);
    // A void lambda returns true even when the Java method threw; threw turns that into false.
    return answer && !threw;
}

} // namespace

JniJavaSide& JniJavaSide::getInstance() {
    // Built on first use, which C++ makes thread-safe for a local static. The object holds no
    // data, so threads can share it.
    static JniJavaSide instance;
    return instance;
}

bool JniJavaSide::callVoid(const std::string& classPath, const std::string& method) {
    return callStatic(classPath, method, "()V", [](const JavaMethodInfo& info) {
        info.env->CallStaticVoidMethod(info.classId, info.methodId);
        return true;
    });
}

// False may mean that the method returned false, threw or was not found; the caller cannot tell
// these apart.
bool JniJavaSide::callBool(const std::string& classPath, const std::string& method) {
    return callStatic(classPath, method, "()Z", [](const JavaMethodInfo& info) {
        return info.env->CallStaticBooleanMethod(info.classId, info.methodId) == JNI_TRUE;
    });
}

bool JniJavaSide::callVoidString(const std::string& classPath, const std::string& method,
                                 const std::string& text) {
    return callStatic(classPath, method, "(Ljava/lang/String;)V", [&](const JavaMethodInfo& info) {
        jstring string = JavaEnv::newStringUtf8(info.env, text);
        // newStringUtf8 has already cleared the exception behind a null string, so the Java method
        // is simply not called.
        if (!string) {
            return false;
        }
        info.env->CallStaticVoidMethod(info.classId, info.methodId, string);
        // Deleting a local reference is one of the few JNI calls allowed while an exception is
        // pending, so this is valid even if the method threw.
        info.env->DeleteLocalRef(string);
        return true;
    });
}

bool JniJavaSide::callVoidStringString(const std::string& classPath, const std::string& method,
                                       const std::string& first, const std::string& second) {
    return callStatic(classPath, method, "(Ljava/lang/String;Ljava/lang/String;)V",
                      [&](const JavaMethodInfo& info) {
                          jstring one = JavaEnv::newStringUtf8(info.env, first);
                          // The second string is tried only if the first exists, so a non-null two
                          // means that both do.
                          jstring two = one ? JavaEnv::newStringUtf8(info.env, second) : nullptr;
                          if (two) {
                              info.env->CallStaticVoidMethod(info.classId, info.methodId, one, two);
                              info.env->DeleteLocalRef(two);
                          }
                          // Stands outside the check on two, so the first string is released even
                          // when creating the second failed.
                          if (one) {
                              info.env->DeleteLocalRef(one);
                          }
                          // True exactly when the Java method was called; callStatic still turns
                          // it into false if that call threw.
                          return two != nullptr;
                      });
}

bool JniJavaSide::callVoidInt(const std::string& classPath, const std::string& method, int value) {
    return callStatic(classPath, method, "(I)V", [&](const JavaMethodInfo& info) {
        // The variadic call reads each argument by the type in the signature, so the cast fixes it
        // to the jint that "I" stands for.
        info.env->CallStaticVoidMethod(info.classId, info.methodId, static_cast<jint>(value));
        return true;
    });
}

bool JniJavaSide::callVoidFloatInt(const std::string& classPath, const std::string& method,
                                   float first, int second) {
    return callStatic(classPath, method, "(FI)V", [&](const JavaMethodInfo& info) {
        // Variadic JNI calls promote float to double, which is what the JVM reads for "F".
        info.env->CallStaticVoidMethod(info.classId, info.methodId, static_cast<jdouble>(first),
                                       static_cast<jint>(second));
        return true;
    });
}

bool JniJavaSide::callVoidFloatFloat(const std::string& classPath, const std::string& method,
                                     float first, float second) {
    return callStatic(classPath, method, "(FF)V", [&](const JavaMethodInfo& info) {
        // Both arguments are passed as jdouble for the same reason as in callVoidFloatInt.
        info.env->CallStaticVoidMethod(info.classId, info.methodId, static_cast<jdouble>(first),
                                       static_cast<jdouble>(second));
        return true;
    });
}

bool JniJavaSide::callVoidIntInt(const std::string& classPath, const std::string& method, int first,
                                 int second) {
    return callStatic(classPath, method, "(II)V", [&](const JavaMethodInfo& info) {
        // Java receives the values in the order given here, first then second.
        info.env->CallStaticVoidMethod(info.classId, info.methodId, static_cast<jint>(first),
                                       static_cast<jint>(second));
        return true;
    });
}
