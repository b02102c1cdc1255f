// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "entry.h"
#include "exceptions.h"
#include "program_module.h"
#include "string_display.h"

namespace {

// Repeated text: "é" written 77 times is 154 bytes.
std::string Times(int count, const std::string& text) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// One path and the name expected from it. The case's name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct NameCase {
    const char* name;
    const char* locale;
    std::string path;      // the system's bytes
    std::string fileName;  // UTF-8
};

// The cut counts characters: 77 "é" and ".e" make 79, though they take 156 bytes. A byte that
// cannot be decoded counts as one too, so 78 letters and \xE9 fill the limit and "xyz" is dropped.
// In the "C" locale both bytes of "é" are replaced separately.
const NameCase kNameCases[] = {
    {"InstalledProgram", "C.UTF-8", "/usr/bin/jumpypad", "jumpypad"},
    {"ExtensionIncluded", "C.UTF-8", "/opt/SAMPLE.EXE", "SAMPLE.EXE"},
    {"NoName", "C.UTF-8", "/usr/bin/", ""},
    {"CutAt79", "C.UTF-8", Times(100, "a"), Times(79, "a")},
    {"CutAt79CharactersNotBytes", "C.UTF-8", "/opt/" + Times(77, "é") + ".exe",
     Times(77, "é") + ".e"},
    {"CapitalsKept", "C.UTF-8", "ÉTÉ.EXE", "ÉTÉ.EXE"},
    {"Latin1ByteIsOneReplacement", "C.UTF-8", "/opt/caf\xE9.exe", "caf\uFFFD.exe"},
    {"EachBadByteIsOneReplacement", "C.UTF-8", "\xE9\xE9.exe", "\uFFFD\uFFFD.exe"},
    {"CutShortCharacterKeepsTheDot", "C.UTF-8", "\xC3.EXE", "\uFFFD.EXE"},
    {"BadByteCountsAsOneCharacter", "C.UTF-8", Times(78, "a") + "\xE9xyz",
     Times(78, "a") + "\uFFFD"},
    {"Hidden", "C.UTF-8", "/home/me/.hidden", ".hidden"},
    {"AsciiLocaleDecodesNoMultibyte", "C", "/opt/été", "\uFFFD\uFFFDt\uFFFD\uFFFD"},
};

// GoogleTest finds this by argument type and shows the name instead of the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class FileNameTest : public testing::TestWithParam<NameCase> {
protected:
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(FileNameTest, IsTheLocalesTextCutAt79Characters) {
    const NameCase& c = GetParam();
    // setlocale returns null when the system lacks the locale; going on would decode under the
    // wrong one.
    ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << c.locale;
    EXPECT_EQ(ProgramModule::FileNameOf(c.path), c.fileName);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DivByZero, NamesTheProgramAndACodeLocationInIt) {
    StringDisplay display;
    try {
        display.text = "0";
        ApplyOperator(display, Operator::Divide);
        FAIL() << "no error";
    } catch (const EDivByZero& error) {
        std::smatch location;
        const std::string message = ProgramModule::Located(error.Message(), error.Address());
        // The pattern contains the test executable's own file name, so renaming that target breaks
        // this test.
        ASSERT_TRUE(std::regex_match(
            message, location,
            std::regex("Division by zero in module app_tests at ([0-9A-F]{4}):([0-9A-F]{4})")))
            << message;
        // The halves are joined as one hexadecimal number: "0001" and "2F40" give 0x12F40.
        const auto offset = std::stoul(location[1].str() + location[2].str(), nullptr, 16);
        const auto executableSize = std::filesystem::file_size("/proc/self/exe");
        EXPECT_GT(offset, 0u);
        EXPECT_LT(offset, executableSize);
        // The location is the last 9 characters: four digits, a colon and four digits.
        EXPECT_EQ(ProgramModule::CodeLocation(error.Address()), message.substr(message.size() - 9));
    }
}

TEST(ProgramModule, WritesAnAddressInTheProgramAsWhereItsBytesStandInTheFile) {
    // Static storage puts the text in the executable's own data; a local array would be on the
    // stack, outside the file's mappings.
    static constexpr char kText[] = "a text of the program's own";
    const std::string location = ProgramModule::CodeLocation(kText);
    const auto offset = std::stoul(location.substr(0, 4) + location.substr(5), nullptr, 16);
    std::ifstream file("/proc/self/exe", std::ios::binary);
    std::string bytes(sizeof kText, '\0');
    ASSERT_TRUE(file.seekg(static_cast<std::streamoff>(offset)).read(bytes.data(), sizeof kText))
        << location;
    // The explicit length includes the terminating null in the comparison.
    EXPECT_EQ(bytes, std::string(kText, sizeof kText)) << location;
}

TEST(ProgramModule, WritesAnAddressOutsideTheProgramAsItsLow32Bits) {
    // Expects that no mapping of the executable holds this address, so it is written unconverted.
    EXPECT_EQ(ProgramModule::CodeLocation(reinterpret_cast<const void*>(0x1234ABCDu)), "1234:ABCD");
}

}  // namespace
