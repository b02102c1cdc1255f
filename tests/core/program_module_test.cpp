// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "program_module.h"

namespace {

// Repeated text: "é" written 77 times is 154 bytes.
std::string Times(int count, const std::string& text) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

struct NameCase {
    const char* name;
    const char* locale;
    std::string path;      // the system's bytes
    std::string fileName;  // UTF-8
};

// The limit counts characters after decoding: 77 two-byte letters and ".e" are 79 characters in
// 156 bytes. A byte the locale cannot decode becomes one U+FFFD and uses up one of the 79. Under
// "C" the five bytes of "été" give two replacements, the t and two more.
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

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class FileNameTest : public testing::TestWithParam<NameCase> {
protected:
    // The locale belongs to the whole process, so it is put back even after a failed assertion, or
    // later tests would run under this case's.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(FileNameTest, IsTheLocalesTextCutAt79Characters) {
    const NameCase& c = GetParam();
    // setlocale returns null for a locale the system lacks; stopping here keeps the name from
    // being compared under the wrong one.
    ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << c.locale;
    EXPECT_EQ(ProgramModule::FileNameOf(c.path), c.fileName);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
