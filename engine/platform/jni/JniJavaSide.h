// JniJavaSide: JavaSide through the JVM that loaded the library (JavaEnv).
//
// Each call resolves its static method afresh, converts its strings, calls, then deletes
// every local reference it made and clears any exception the Java method threw (the call
// then answers false). Without a VM every call answers false.
//
// Threads: any thread may call; the game calls from its main thread only.
#pragma once

#include "engine/platform/jni/JavaSide.h"

class JniJavaSide : public JavaSide {
public:
    static JniJavaSide& getInstance();

    bool callVoid(const std::string& classPath, const std::string& method) override;
    bool callBool(const std::string& classPath, const std::string& method) override;
    bool callVoidString(const std::string& classPath, const std::string& method,
                        const std::string& text) override;
    bool callVoidStringString(const std::string& classPath, const std::string& method,
                              const std::string& first, const std::string& second) override;
    bool callVoidInt(const std::string& classPath, const std::string& method, int value) override;
    bool callVoidFloatInt(const std::string& classPath, const std::string& method, float first,
                          int second) override;
    bool callVoidFloatFloat(const std::string& classPath, const std::string& method, float first,
                            float second) override;
    bool callVoidIntInt(const std::string& classPath, const std::string& method, int first,
                        int second) override;
};
