// The XML reader the atlases' property lists go through: the tree it builds, the entities it
// decodes, and documents that are not well formed refused with where reading stopped.
#include "engine/core/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlDocumentTest, ReadsElementsAttributesAndDecodedText) {
    XmlDocument doc;
    // The declaration, doctype and comment ahead of the root, and the newline after it, must all
    // be passed over without becoming elements or counting as stray text.
    ASSERT_TRUE(doc.parse("<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//x//y\" \"z.dtd\">"
                          "<!-- a comment --><plist version='1.0'><dict>"
                          "<key>a &amp; b &lt;&#65;&#x42;&gt; &#233;</key><true/>"
                          "<string><![CDATA[{{1,2},<3,4>}]]></string></dict></plist>\n"))
        << doc.getError();
    const XmlDocument::Element& plist = doc.getRoot();
    EXPECT_EQ(plist.name, "plist");
    // Size checks that guard an index are ASSERTs, so a short list ends the test instead of being
    // read past its end.
    ASSERT_EQ(plist.attributes.size(), 1u);
    EXPECT_EQ(plist.attributes[0].second, "1.0");
    ASSERT_EQ(plist.children.size(), 1u);
    const XmlDocument::Element& dict = doc.getElement(plist.children[0]);
    ASSERT_EQ(dict.children.size(), 3u);
    // &#65; is decimal for A, &#x42; is hex for B, and &#233; is U+00E9, which takes the two UTF-8
    // bytes C3 A9.
    EXPECT_EQ(doc.getElement(dict.children[0]).text, "a & b <AB> \xc3\xa9");
    EXPECT_EQ(doc.getElement(dict.children[1]).name, "true");
    EXPECT_EQ(doc.getElement(dict.children[2]).text, "{{1,2},<3,4>}");
}

TEST(XmlDocumentTest, DocumentsThatAreNotWellFormedAreRefusedWithAPlace) {
    // Each reason is only a fragment looked for in the error message. Numeric references to zero
    // or to a lone surrogate (D800) are expected to fail just as an undefined name does.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "no element"},
        {"\x89PNG\r\n\x1a\n", "text outside"},
        {"<plist><dict><key>cut", "ends inside <key>"},
        {"<a><b></a></b>", "closes nothing open"},
        {"<a></a><b/>", "second root"},
        {"<a>x &nbsp; y</a>", "unknown entity"},
        {"<a>&#0;</a>", "unknown entity"},
        {"<a>&#xD800;</a>", "unknown entity"},
        {"<a b=c/>", "attribute"},
        {"<a b=\"never", "never ends"},
        {"<a><!-- forever", "comment that never ends"},
        {"<a>text</a> trailing", "text outside"},
        {"< a/>", "starts no tag"},
        {std::string(100, '<').insert(0, "<a>"), "starts no tag"},
        {[] {
             std::string deep;
             // The <= gives MAX_DEPTH + 1 open tags, one past the limit. None is closed, so the
             // depth error has to come before the one for input that ends inside an element.
             for (size_t i = 0; i <= XmlDocument::MAX_DEPTH; ++i) {
                 deep += "<d>";
             }
             return deep;
         }(),
         "nested too deep"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_FALSE(doc.parse(c.text)) << c.text.substr(0, 40);
        EXPECT_NE(doc.getError().find(c.reason), std::string::npos)
            << c.text.substr(0, 40) << ": " << doc.getError();
        // An offset equal to the size is allowed, since reading may stop at the very end; for the
        // empty text only 0 passes.
        EXPECT_LE(doc.getErrorOffset(), c.text.size());
    }
}

} // namespace
