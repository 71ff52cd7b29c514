// JavaSide: the static Java methods a game can call, by class path, method name and the
// shape of the arguments, without any JNI type in sight.
//
// The game talks to this interface only. JniJavaSide does it through a real JVM (the app
// on a phone, the JVM harness); a desktop or headless build installs a stand-in of its
// own that answers "not available" and writes down what was asked. Keeping JNI types out
// of this header lets every build compile the game without a JDK.
//
// Contract of every call: when the class or the method with that signature cannot be
// found, nothing is called and the answer is false. A void call answers true once the
// Java method ran; a boolean call answers the method's own result. Strings are UTF-8;
// invalid sequences reach Java as U+FFFD, never as bytes the JVM could choke on.
#pragma once

#include <string>

class JavaSide {
public:
    virtual ~JavaSide() = default;

    // "()V"
    virtual bool callVoid(const std::string& classPath, const std::string& method) = 0;
    // "()Z"
    virtual bool callBool(const std::string& classPath, const std::string& method) = 0;
    // "(Ljava/lang/String;)V"
    virtual bool callVoidString(const std::string& classPath, const std::string& method,
                                const std::string& text) = 0;
    // "(Ljava/lang/String;Ljava/lang/String;)V"
    virtual bool callVoidStringString(const std::string& classPath, const std::string& method,
                                      const std::string& first, const std::string& second) = 0;
    // "(I)V"
    virtual bool callVoidInt(const std::string& classPath, const std::string& method,
                             int value) = 0;
    // "(FI)V"
    virtual bool callVoidFloatInt(const std::string& classPath, const std::string& method,
                                  float first, int second) = 0;
    // "(FF)V"
    virtual bool callVoidFloatFloat(const std::string& classPath, const std::string& method,
                                    float first, float second) = 0;
    // "(II)V"
    virtual bool callVoidIntInt(const std::string& classPath, const std::string& method, int first,
                                int second) = 0;
};
