// SPDX-License-Identifier: MIT
#include "program_module.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "locale_text.h"

namespace {

const char* const kSelfExecutable = "/proc/self/exe";

// Finds the executable's mapping that holds address in /proc/self/maps and turns the address
// into an offset within the file.
bool OffsetInExecutable(std::uintptr_t address, std::uintptr_t& offset) {
    const std::string executable = ProgramModule::ExecutablePath();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (!executable.empty() && std::getline(maps, line)) {
        std::istringstream fields(line);
        std::uintptr_t start = 0, end = 0, fileOffset = 0;
        char dash = 0;
        std::string permissions, device, inode, path;
        fields >> std::hex >> start >> dash >> end >> permissions >> fileOffset >> device >> inode;
        std::getline(fields >> std::ws, path);
        if (path == executable && address >= start && address < end) {
            offset = address - start + fileOffset;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace ProgramModule {

std::string ExecutablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink(kSelfExecutable, error);
    return error ? std::string() : path.string();
}

std::string FileNameOf(std::string_view path) {
    std::u32string name = LocaleText::Decode(path.substr(path.find_last_of('/') + 1));
    if (name.size() > kMaxFileNameLength) {
        name.resize(kMaxFileNameLength);
    }
    return LocaleText::ToUtf8(name);
}

std::string FileName() {
    return FileNameOf(ExecutablePath());
}

std::string CodeLocation(const void* address) {
    auto value = reinterpret_cast<std::uintptr_t>(address);
    std::uintptr_t offset = 0;
    if (OffsetInExecutable(value, offset)) {
        value = offset;
    }
    const auto low32 = static_cast<std::uint32_t>(value);
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(low32 >> 16),
                  static_cast<unsigned>(low32 & 0xFFFFu));
    return text;
}

}  // namespace ProgramModule
