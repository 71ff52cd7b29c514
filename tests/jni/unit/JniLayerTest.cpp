#include "engine/platform/jni/JavaEnv.h"
#include "engine/platform/jni/JniJavaSide.h"
#include "engine/platform/jni/Utf16Text.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Text from outside (a store's product id, a label) must never make a conversion fail;
// each broken sequence becomes one U+FFFD and decoding goes on after it.
TEST(Utf16TextTest, Utf8ToUtf16) {
    const Utf8Case cases[] = {
        {"ascii", "pay_gems200", u"pay_gems200"},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         u"\u00e9\u20ac\U0001F600"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"invalid lead", "\xff\xfe", u"\uFFFD\uFFFD"},
        {"cut at the end", "ok\xe2\x82", u"ok\uFFFD"},
        {"cut before ascii", "\xe2\x82z", u"\uFFFDz"},
        {"overlong slash", "\xc0\xaf", u"\uFFFD"},
        // Each length's overlong forms, against the smallest value it may really hold.
        {"overlong three bytes", "\xe0\x9f\xbf", u"\uFFFD"},
        {"smallest three bytes", "\xe0\xa0\x80", u"\u0800"},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", u"\uFFFD"},
        {"smallest four bytes", "\xf0\x90\x80\x80", u"\U00010000"},
        {"largest four bytes", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD"},
        {"empty", "", u""},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(Utf16Text::fromUtf8(c.utf8), c.utf16) << c.name;
    }
}

TEST(Utf16TextTest, Utf16ToUtf8) {
    const Utf8Case cases[] = {
        {"pair", "\xf0\x9f\x98\x80", u"\U0001F600"},
        {"lone high surrogate", "\xef\xbf\xbdpay", u"\xD800pay"},
        {"lone low surrogate at the end", "x\xef\xbf\xbd", u"x\xDC00"},
        {"high then high", "\xef\xbf\xbd\xf0\x9f\x98\x80", u"\xD800\xD83D\xDE00"},
        {"bmp", "caf\xc3\xa9 \xe2\x82\xac", u"caf\u00e9 \u20ac"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(Utf16Text::toUtf8(c.utf16.data(), c.utf16.size()), c.utf8) << c.name;
    }
    EXPECT_EQ(Utf16Text::toUtf8(nullptr, 3), "");
}

// A desktop run that somehow reaches the JNI side without a JVM must answer "missing".
TEST(JniJavaSideTest, WithoutAVmNothingIsFound) {
    ASSERT_EQ(JavaEnv::getJavaVm(), nullptr);
    EXPECT_EQ(JavaEnv::getEnv(), nullptr);
    JavaMethodInfo info;
    EXPECT_FALSE(JavaEnv::getStaticMethodInfo(info, "AppActivity", "isUseIab", "()Z"));
    JniJavaSide& side = JniJavaSide::getInstance();
    EXPECT_FALSE(side.callBool("AppActivity", "isUseIab"));
    EXPECT_FALSE(side.callVoid("CPController", "rateApp"));
    EXPECT_FALSE(side.callVoidStringString("AppActivity", "sendStatsLogEvent", "a", "b"));
}

} // namespace
