// SPDX-License-Identifier: MIT
#include "xml_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "xml_documents.h"

namespace {

// The tokens a document reads as: "<name>", "</name>", 'text', and "$" at its end or "!" at a
// fault.
std::string Trace(XmlReader& reader) {
    std::string trace;
    // Ends because the reader reports either the end of the document or a fault, and the final
    // mark tells the two apart.
    for (;;) {
        switch (reader.ReadNext()) {
            case XmlReader::Token::StartElement:
                trace += "<" + std::string(reader.Name()) + ">";
                break;
            case XmlReader::Token::EndElement:
                trace += "</" + std::string(reader.Name()) + ">";
                break;
            case XmlReader::Token::Characters:
                // Each run gets its own quotes, so a CDATA section shows as a token separate from
                // the text around it: that row expects three quoted runs, not one.
                trace += "'" + reader.Text() + "'";
                break;
            case XmlReader::Token::EndDocument:
                return trace + "$";
            // Invalid lands here, as would any token not listed, so an unexpected kind fails the
            // comparison instead of looping on.
            default:
                return trace + "!";
        }
    }
}

std::string Repeated(const std::string& text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

struct WellFormedCase {
    const char* name;
    std::string document;
    std::string trace;
};

void PrintTo(const WellFormedCase& row, std::ostream* out) {
    *out << row.name;
}

class XmlReaderWellFormedTest : public testing::TestWithParam<WellFormedCase> {};

TEST_P(XmlReaderWellFormedTest, ReadsTheTokens) {
    XmlReader reader(GetParam().document);
    EXPECT_EQ(Trace(reader), GetParam().trace);
    // Asked after the trace has drained the reader, so it covers the whole document; the reader's
    // message is printed if it fails.
    EXPECT_FALSE(reader.HasError()) << reader.ErrorString();
}

// An empty element gives both a start and an end, so b closed in its own tag traces like an empty
// pair. Space, comments and instructions outside the root leave no token. CR LF and a lone CR each
// read as one line feed, and two closing brackets are plain text while no '>' follows them.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlReaderWellFormedTest,
    testing::Values(
        WellFormedCase{"DeclarationCommentAndInstructionBeforeTheRoot",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- made by hand -->\n"
                       "<?designer keep?>\n<ui><a>x</a><b/></ui>\n",
                       "<ui><a>'x'</a><b></b></ui>$"},
        WellFormedCase{"References", "<t>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x20AC;</t>",
                       "<t>'<>&\"'AB\u20AC'</t>$"},
        WellFormedCase{"CdataAsItStands", "<t>a<![CDATA[<&>]]>b</t>", "<t>'a''<&>''b'</t>$"},
        WellFormedCase{"LineEndsReadAsLineFeeds", "<t>a\r\nb\rc\n</t>", "<t>'a\nb\nc\n'</t>$"},
        WellFormedCase{"ByteOrderMark", "\xEF\xBB\xBF<t/>", "<t></t>$"},
        WellFormedCase{"NamesAndTextBeyondAscii",
                       "<gr\u00F6\u00DFe>\u00B5 \U0001F600</gr\u00F6\u00DFe>",
                       "<gr\u00F6\u00DFe>'\u00B5 \U0001F600'</gr\u00F6\u00DFe>$"},
        WellFormedCase{"SpaceInsideTags", "<t\n a = 'x' ></t >", "<t></t>$"},
        WellFormedCase{"CommentsAndSpaceAfterTheRoot", "<t/> \n<!-- end -->\n<?pi?>\n", "<t></t>$"},
        WellFormedCase{"ALoneBracketInText", "<t>a]b]]</t>", "<t>'a]b]]'</t>$"},
        WellFormedCase{"ReferencesWithLeadingZeros", "<t>&#0000000065;&#x00000000042;</t>",
                       "<t>'AB'</t>$"}),
    [](const auto& info) { return std::string(info.param.name); });

// A document that must be refused, with the full message and the line, counted from 1, that the
// reader must report.
struct MalformedCase {
    const char* name;
    std::string document;
    std::string error;
    int line;
};

void PrintTo(const MalformedCase& row, std::ostream* out) {
    *out << row.name;
}

class XmlReaderMalformedTest : public testing::TestWithParam<MalformedCase> {};

// A fault ends the reading: it is named, with its line, and every later read is invalid.
TEST_P(XmlReaderMalformedTest, StopsAtTheFault) {
    XmlReader reader(GetParam().document);
    const std::string trace = Trace(reader);
    EXPECT_EQ(trace.back(), '!') << trace;
    EXPECT_EQ(reader.ErrorString(), GetParam().error);
    EXPECT_EQ(reader.ErrorLine(), GetParam().line);
    EXPECT_EQ(reader.ReadNext(), XmlReader::Token::Invalid);
    EXPECT_FALSE(reader.ReadNextStartElement());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlReaderMalformedTest,
    testing::Values(
        MalformedCase{"Empty", "", "the document holds no element", 1},
        MalformedCase{"EndTagOfAnotherElement", "<a>\n<b></a>", "</a> does not close <b>", 2},
        MalformedCase{"EndTagWithNothingOpen", "</a>", "</a> closes no open element", 1},
        MalformedCase{"CutShortInsideAnElement", "<a>\n<b>\n", "the document ends inside <b>", 3},
        MalformedCase{"CutShortInsideATag", "<a><b x=\"1\"/", "the tag <b> is malformed", 1},
        MalformedCase{"SecondRoot", "<a/>\n<b/>", "the document has a second root element", 2},
        MalformedCase{"TextAfterTheRoot", "<a/> x", "text stands outside the root element", 1},
        MalformedCase{"UnknownEntity", "<a>&nbsp;</a>", "the entity &nbsp; is not known", 1},
        MalformedCase{"BareAmpersand", "<a>fish & chips</a>", "a '&' begins no reference", 1},
        MalformedCase{"ReferenceToNul", "<a>&#0;</a>", "the reference &#0; names no XML character",
                      1},
        MalformedCase{"ReferenceToASurrogate", "<a>&#xD800;</a>",
                      "the reference &#xD800; names no XML character", 1},
        MalformedCase{"ReferenceBeyondUnicode", "<a>&#x110000;</a>",
                      "the reference &#x110000; names no XML character", 1},
        MalformedCase{"ReferenceWithNoDigits", "<a>&#x;</a>",
                      "the reference &#x; names no XML character", 1},
        MalformedCase{"DuplicateAttribute", "<a x=\"1\" x='2'/>", "<a> has two attributes x", 1},
        MalformedCase{"AttributeRepeatedOnALaterLine", "<a x='1'\n y='2' x='3'\n/>",
                      "<a> has two attributes x", 2},
        MalformedCase{"UnquotedAttribute", "<a x=1/>", "the tag <a> is malformed", 1},
        MalformedCase{"AttributesNotApart", "<a x=\"1\"y=\"2\"/>", "the tag <a> is malformed", 1},
        MalformedCase{"LessThanInAValue", "<a x=\"<\"/>", "an attribute's value holds '<'", 1},
        MalformedCase{"LessThanBeginsNoTag", "<a>1 < 2</a>", "a '<' begins no tag", 1},
        MalformedCase{"DocumentTypeDeclaration", "<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a>&e;</a>",
                      "a document type declaration is not read", 1},
        MalformedCase{"InvalidUtf8", "<a>\n\xC3\x28</a>",
                      "the document holds a byte that is no XML character in UTF-8", 2},
        MalformedCase{"OverlongUtf8", "<a>\xC0\xAF</a>",
                      "the document holds a byte that is no XML character in UTF-8", 1},
        MalformedCase{"ControlCharacter", "<a>\x01</a>",
                      "the document holds a byte that is no XML character in UTF-8", 1},
        MalformedCase{"AnotherEncoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
                      "the document is not declared as UTF-8", 1},
        MalformedCase{"DeclarationLater", "<a/>\n<?xml version=\"1.0\"?>",
                      "an XML declaration stands after the start of the document", 2},
        MalformedCase{"DoubleHyphenInAComment", "<a><!-- a -- b --></a>", "a comment holds \"--\"",
                      1},
        MalformedCase{"CommentNotClosed", "<a><!-- a</a>", "a comment is not closed", 1},
        MalformedCase{"InstructionNotClosed", "<a>\n<?pi\n\n",
                      "a processing instruction is not closed", 2},
        MalformedCase{"LinesEndedByCarriageReturns", "<a>\r\r\n\r<b></a>",
                      "</a> does not close <b>", 4},
        MalformedCase{"CdataEndInText", "<a>]]></a>", "text holds \"]]>\"", 1},
        MalformedCase{"TooDeep", Repeated("<a>", XmlReader::kMaxDepth + 1),
                      "elements are nested more than 256 deep", 1},
        MalformedCase{"TooManyAttributes", ElementWithAttributes(XmlReader::kMaxAttributes + 1),
                      "<e> has more than 64 attributes", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side of the TooDeep row: exactly the limit must still read to the end. The closing
// tags are needed, since elements left open would be a fault of their own.
TEST(XmlReaderTest, NestsAsDeepAsItAllows) {
    const std::string document =
        Repeated("<a>", XmlReader::kMaxDepth) + Repeated("</a>", XmlReader::kMaxDepth);
    XmlReader reader(document);
    EXPECT_EQ(Trace(reader).back(), '$') << reader.ErrorString();
}

TEST(XmlReaderTest, HoldsAsManyAttributesAsItAllows) {
    const std::string document = ElementWithAttributes(XmlReader::kMaxAttributes);
    XmlReader reader(document);
    ASSERT_TRUE(reader.ReadNextStartElement()) << reader.ErrorString();
    EXPECT_EQ(reader.Attribute("a0"), "0");
    // With 64 attributes the names run from a0 to a63, so this is the last one and shows that the
    // limit itself is still held.
    EXPECT_EQ(reader.Attribute("a63"), "63");
}

TEST(XmlReaderTest, AttributesHaveTheirReferencesReplacedAndSpaceNormalised) {
    XmlReader reader("<e a=\"1\" b='two \"2\"' c=\"x&amp;y&#x41;\" d=\"l1\r\nl2\tt\" e=\"\"/>");
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.Attribute("a"), "1");
    EXPECT_EQ(reader.Attribute("b"), "two \"2\"");
    EXPECT_EQ(reader.Attribute("c"), "x&yA");
    // CR LF counts as one line end and becomes one space, and the tab becomes another.
    EXPECT_EQ(reader.Attribute("d"), "l1 l2 t");
    EXPECT_EQ(reader.Attribute("e"), "");
    // There is no f: an absent attribute reads the same as an empty one such as e, so this call
    // cannot tell them apart.
    EXPECT_EQ(reader.Attribute("f"), "");
}

// The reads the layout is walked with: next start element within the current one, its text, and
// what it holds skipped.
TEST(XmlReaderTest, WalksElementsTextAndSkips) {
    XmlReader reader(
        "<ui>\n <skip><x>deep<y/></x>tail</skip>\n <p name=\"n\"><string>a &amp; b</string></p>"
        "\n</ui>");
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.Name(), "ui");
    // Passes over the line break and space between the tags, which are text, to reach the child.
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.Name(), "skip");
    // Takes in everything up to the closing tag of skip, the nested x and y and the trailing text
    // included, so the next start element is p.
    reader.SkipCurrentElement();
    ASSERT_TRUE(reader.ReadNextStartElement());
    EXPECT_EQ(reader.Name(), "p");
    EXPECT_EQ(reader.Attribute("name"), "n");
    ASSERT_TRUE(reader.ReadNextStartElement());
    // Reading the text also consumes the end of string, which is why the next call meets the end
    // of p.
    EXPECT_EQ(reader.ReadElementText(), "a & b");
    // False here means that the current element ended, not that anything failed; HasError at the
    // end tells the two apart.
    EXPECT_FALSE(reader.ReadNextStartElement());  // </p>
    EXPECT_FALSE(reader.ReadNextStartElement());  // </ui>
    EXPECT_EQ(reader.ReadNext(), XmlReader::Token::EndDocument);
    EXPECT_FALSE(reader.HasError());
}

TEST(XmlReaderTest, TextWithAnElementInsideIsAFault) {
    XmlReader reader("<a>\nx<b/>y</a>");
    ASSERT_TRUE(reader.ReadNextStartElement());
    // The x already read is discarded: a fault gives empty text, not a partial result.
    EXPECT_EQ(reader.ReadElementText(), "");
    EXPECT_EQ(reader.ErrorString(), "<b> stands where text was expected");
    EXPECT_EQ(reader.ErrorLine(), 2);
}

}  // namespace
