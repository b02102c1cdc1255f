// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "exceptions.h"
#include "integer_text.h"

namespace {

// Checks the conversion between text and 32-bit integers in both directions. Each row of the table
// below runs as a test of its own: a row with a value must parse to it, and a row without one must
// raise EConvertError with the exact message. Separate tests then pin how that message treats its
// text and its length, and that ParseInteger reads back what FormatInteger writes.
struct ParseCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> value;  // nullopt: the text is not an integer
};

// Hexadecimal digits fill the 32 bits as they stand, so $80000000 is INT32_MIN and -$FFFFFFFF
// negates -1 to give 1, while decimal stops at the signed limits. 2684354559 is 0x9FFFFFFF: it
// fits in 32 unsigned bits, yet must be refused.
const ParseCase kParseCases[] = {
    {"Empty", "", std::nullopt},
    {"Zero", "0", 0},
    {"ZeroesOnly", "000", 0},
    {"PlusZero", "+0", 0},
    {"MinusZeroIsZero", "-0", 0},
    {"LeadingZeroes", "007", 7},
    {"LeadingSpaces", "  42", 42},
    {"OnlySpaces", "   ", std::nullopt},
    {"TrailingSpace", "42 ", std::nullopt},
    {"LeadingTab", "\t5", std::nullopt},
    {"Plus", "+5", 5},
    {"Minus", "-5", -5},
    {"PlusAlone", "+", std::nullopt},
    {"MinusAlone", "-", std::nullopt},
    {"TwoMinusSigns", "--5", std::nullopt},
    {"PlusThenMinus", "+-5", std::nullopt},
    {"SpaceAfterSign", "- 5", std::nullopt},
    {"DecimalPoint", "12.5", std::nullopt},
    {"LonePoint", ".", std::nullopt},
    {"TrailingPoint", "5.", std::nullopt},
    {"TrailingLetter", "12a", std::nullopt},
    {"LargestInteger", "2147483647", 2147483647},
    {"JustTooLarge", "2147483648", std::nullopt},
    {"SmallestInteger", "-2147483648", INT32_MIN},
    {"JustTooSmall", "-2147483649", std::nullopt},
    {"ElevenNines", "99999999999", std::nullopt},
    {"TenDigitsPastTheLimit", "2684354559", std::nullopt},
    {"NegativeTenDigitsPastTheLimit", "-2684354559", std::nullopt},
    {"ManyLeadingZeroes", "000000000000000123", 123},
    {"HexUpper", "$1F", 31},
    {"HexLower", "$1f", 31},
    {"HexSignOnly", "$", std::nullopt},
    {"HexMinusSignOnly", "-$", std::nullopt},
    {"HexBadDigit", "$G", std::nullopt},
    {"HexNegative", "-$10", -16},
    {"HexTopBit", "$80000000", INT32_MIN},
    {"HexAllOnes", "$FFFFFFFF", -1},
    {"HexNegatedAllOnes", "-$FFFFFFFF", 1},
    {"HexLeadingZeroesDoNotOverflow", "$000000001", 1},
    {"HexOverflow", "$100000000", std::nullopt},
    {"HexDigitBeyondF", "$1g", std::nullopt},
    {"HighCharacterIsNoHexDigit", "$\xC1", std::nullopt},
};

// Must stand in ParseCase's namespace, where GoogleTest looks it up to show the text when a case
// fails.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ParseIntegerTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseIntegerTest, AcceptsExactlyTheIntegers) {
    const ParseCase& c = GetParam();
    // Asks whether a value is present, not whether it is nonzero, so the rows that expect 0 come
    // this way too.
    if (c.value) {
        EXPECT_EQ(ParseInteger(c.text), *c.value);
        return;
    }
    try {
        const std::int32_t value = ParseInteger(c.text);
        FAIL() << "parsed as " << value;
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'" + c.text + "' is not a valid integer value");
        EXPECT_STREQ(error.ClassName(), "EConvertError");
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayTexts, ParseIntegerTest, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Directives such as %n must come out as ordinary characters, not be expanded as a format.
TEST(ParseIntegerMessage, PutsTheTextInLiterally) {
    try {
        ParseInteger("%s%n%d");
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'%s%n%d' is not a valid integer value");
    }
}

TEST(ParseIntegerMessage, IsCutAt255Characters) {
    const std::string text(240, '1');
    try {
        ParseInteger(text + ".");
        FAIL();
    } catch (const EConvertError& error) {
        // Two quotes, 241 characters and a 29-character ending make 272, so the cut leaves the
        // message ending in " is not a va".
        const std::string full = "'" + text + ".' is not a valid integer value";
        EXPECT_EQ(error.Message(), full.substr(0, 255));
    }
}

TEST(FormatInteger, WritesPlainDecimal) {
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(-32768), "-32768");
    EXPECT_EQ(FormatInteger(32767), "32767");
    EXPECT_EQ(FormatInteger(INT32_MIN), "-2147483648");
}

TEST(FormatInteger, ParsesBackToTheSameValue) {
    for (std::int32_t value : {0, 1, -1, 7, -32768, 32767, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(ParseInteger(FormatInteger(value)), value) << value;
    }
}

}  // namespace
