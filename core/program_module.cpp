// SPDX-License-Identifier: MIT
#include "program_module.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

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

// readlink rather than std::filesystem: this runs at every start, and std::filesystem would page
// in about 190 kB of the C++ library's code for it.
std::string ExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink(kSelfExecutable, path.data(), path.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);  // it may have been cut short
    }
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
