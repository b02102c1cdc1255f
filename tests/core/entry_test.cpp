// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "entry.h"
#include "exceptions.h"
#include "key_press.h"
#include "string_display.h"

namespace {

// Presses the keys of a calculator by their captions, as the keypad would, from a fresh start.
// A key that raises is reported the way the program goes on after an error box: the sequence
// carries on with the next key.
class Calculator {
public:
    // The total is a global that outlives the object. Resetting it here keeps the cases
    // independent, but two calculators alive at once would share it.
    Calculator() { RunningTotal = 0; }

    void Press(char key) { PressKey(display, key); }

    // Returns "Class: message" for every key that raised, after checking that it changed nothing.
    std::vector<std::string> PressAll(const std::string& keys) {
        std::vector<std::string> errors;
        for (char key : keys) {
            // Copied before each key, because the state before a failing key is what the checks
            // below compare with.
            const StringDisplay before = display;
            const std::int16_t totalBefore = RunningTotal;
            try {
                Press(key);
            } catch (const Exception& error) {
                // Catching inside the loop lets the remaining keys run. The checks are EXPECT, not
                // ASSERT, which could not be used in a function that returns a value.
                errors.push_back(std::string(error.ClassName()) + ": " + error.Message());
                EXPECT_EQ(display.text, before.text) << "key " << key << " changed the display";
                // Comparing the text alone would miss a key that wrote the same text again.
                EXPECT_EQ(display.writes, before.writes) << "key " << key << " wrote the display";
                EXPECT_EQ(RunningTotal, totalBefore) << "key " << key << " changed the total";
            }
        }
        return errors;
    }

    StringDisplay display;
};

// The errors are regular expressions, so characters such as '.' or '(' have their special meaning
// in them. The name must suit a test name.
struct KeyCase {
    const char* name;
    const char* keys;
    const char* display;
    std::int16_t total;
    std::vector<std::string> errors;  // regular expressions, one per key that raised
};

// Must stay above the table, which copies it: objects in one file are initialised in the order
// they are defined.
const std::string kDivByZero = "EDivByZero: Division by zero";

// An operator key applies itself to the entry just typed: "10+3-" adds 10, then subtracts 3,
// leaving 7. The total keeps 16 bits, so 300 * 300 = 90000 becomes 90000 - 65536 = 24464. In
// "5-=3+" the shown -5 is extended to -53, and adding that to -5 gives -58. Dividing by 65536
// gives 0; an operand cut to 16 bits would be a division by zero.
const KeyCase kKeyCases[] = {
    {"EqualsAtStartShowsZero", "=", "0", 0, {}},
    {"DigitsAppend", "12.50", "12.50", 0, {}},
    {"OperandAfterOperatorIsNotApplied", "5+3=", "5", 5, {}},
    {"SecondOperatorAppliesTheOperand", "5+3+=", "8", 8, {}},
    {"SubtractFromZeroTotal", "5-", "", -5, {}},
    {"SubtractsEntryFromTotal", "10+3-", "", 7, {}},
    {"MultiplyZeroTotal", "5*", "", 0, {}},
    {"DivideZeroTotal", "5/", "", 0, {}},
    {"EqualsThenOperatorUsesTheTotal", "5+=+=", "10", 10, {}},
    {"DigitsAfterEqualsAppendToTheTotal", "5+=1", "51", 5, {}},
    {"ClearKeepsTheTotal", "12+C=", "12", 12, {}},
    {"ClearEmptiesTheDisplay", "12C", "", 0, {}},
    {"TotalWrapsPastTheTop", "32767+1+=", "-32768", -32768, {}},
    {"EntryWrapsTo16Bits", "65536+", "", 0, {}},
    {"LargestEntryWrapsToMinusOne", "2147483647+", "", -1, {}},
    {"NegativeTotalShownAndExtended", "5-=3+", "", -58, {}},
    {"NegativeShownTotal", "5-=", "-5", -5, {}},
    {"DivideRoundsTowardZero", "7+2/", "", 3, {}},
    {"NegativeDivideRoundsTowardZero", "7-2/", "", -3, {}},
    {"DivideByNegative", "7-=/", "", 1, {}},
    {"DivideByFull32BitOperand", "7+65536/", "", 0, {}},
    {"MultiplyWraps", "300+300*", "", 24464, {}},
    {"MultiplyKeepsLow32Bits", "2+2147483647*", "", -2, {}},
    {"OperatorOnEmptyDisplay", "+", "", 0, {"EConvertError: '' is not a valid integer value"}},
    {"OperatorOnPoint", "1.5+", "1.5", 0, {"EConvertError: '1.5' is not a valid integer value"}},
    {"OperatorOnTooLargeEntry",
     "9+2147483648-",
     "2147483648",
     9,
     {"EConvertError: '2147483648' is not a valid integer value"}},
    {"DivideByZero", "12+0/", "0", 12, {kDivByZero}},
    {"DivideByZeroes", "000/", "000", 0, {kDivByZero}},
    {"KeysWorkAfterDivideByZero", "12+0/C=", "12", 12, {kDivByZero}},
    {"EveryFailureReported",
     "+0/1.-",
     "01.",
     0,
     {"EConvertError: '' is not a valid integer value", kDivByZero,
      "EConvertError: '01.' is not a valid integer value"}},
};

// Shows the keys in a failure's output, since the case's name is already in the test's name.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.keys;
}

class KeySequenceTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeySequenceTest, LeavesDisplayAndTotal) {
    const KeyCase& c = GetParam();
    Calculator keypad;
    const std::vector<std::string> errors = keypad.PressAll(c.keys);
    EXPECT_EQ(keypad.display.text, c.display);
    EXPECT_EQ(RunningTotal, c.total);
    // Must end the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(errors.size(), c.errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        // regex_match demands that the whole message fits, not just a part of it.
        EXPECT_TRUE(std::regex_match(errors[i], std::regex(c.errors[i]))) << errors[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySequenceTest, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppendToEntry, StopsAt255Characters) {
    Calculator keypad;
    keypad.PressAll(std::string(255, '1'));
    EXPECT_EQ(keypad.display.text, std::string(255, '1'));
    // The 256th digit is dropped without an error: Press catches nothing, so an exception would
    // fail the test.
    keypad.Press('2');
    EXPECT_EQ(keypad.display.text, std::string(255, '1'));
}

// Where it happened is the error report's to say, from the address the error carries.
TEST(DivByZero, CarriesTheAddressItWasRaisedFrom) {
    Calculator keypad;
    try {
        keypad.PressAll("0");
        // Pressed directly because PressAll would catch the exception and keep only its text.
        keypad.Press('/');
        FAIL() << "no error";
    } catch (const EDivByZero& error) {
        EXPECT_EQ(error.Message(), "Division by zero");
        EXPECT_NE(error.Address(), nullptr);
    }
}

TEST(Exception, CutsItsMessageAt255Characters) {
    EXPECT_EQ(Exception(std::string(300, 'x')).Message(), std::string(255, 'x'));
    std::string twoByteCharacters;
    for (int i = 0; i < 300; ++i) {
        twoByteCharacters += "é";
    }
    // The limit counts characters, not bytes: 255 times the two-byte "é" is 510 bytes.
    EXPECT_EQ(Exception(twoByteCharacters).Message(), twoByteCharacters.substr(0, 510));
    // The four-byte character is the 255th and is kept whole; only the '!' after it is cut.
    EXPECT_EQ(Exception(std::string(254, 'x') + "\xF0\x9F\x98\x80!").Message(),
              std::string(254, 'x') + "\xF0\x9F\x98\x80");
}

}  // namespace
