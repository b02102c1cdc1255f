// SPDX-License-Identifier: MIT
#include "program_module.h"

#include <link.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "locale_text.h"

namespace {

// Names the running executable and turns code addresses into offsets within its file, for error
// messages. Located joins the two: the name comes from the /proc link, the offset from the dynamic
// linker's segment list. A name that cannot be found is left out of the message.
const char* const kSelfExecutable = "/proc/self/exe";

struct FileOffsetSearch {
    std::uintptr_t address;
    std::uintptr_t offset;
    bool found;
};

// The dynamic linker's own record of where it loaded each segment of the executable (the first
// object it lists) gives the offset without reading /proc.
int FindInExecutable(dl_phdr_info* info, std::size_t, void* data) {
    auto& search = *static_cast<FileOffsetSearch*>(data);
    const std::uintptr_t address = search.address - info->dlpi_addr;
    for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[index];
        // The lower bound is tested first, so the subtraction cannot wrap. p_filesz, not p_memsz,
        // is the end: zero-filled memory beyond it has no place in the file.
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
            address - segment.p_vaddr < segment.p_filesz) {
            // With p_vaddr 0x2000 and p_offset 0x1000, address 0x2345 gives 0x1345.
            search.offset = address - segment.p_vaddr + segment.p_offset;
            search.found = true;
        }
    }
    // A non-zero result ends the iteration after the first object.
    return 1;
}

// Turns an address within the executable's loaded file into an offset within that file.
bool OffsetInExecutable(std::uintptr_t address, std::uintptr_t& offset) {
    FileOffsetSearch search{address, 0, false};
    dl_iterate_phdr(FindInExecutable, &search);
    offset = search.offset;
    return search.found;
}

}  // namespace

namespace ProgramModule {

std::string ExecutablePath() {
    // With an error code, a failed read gives an empty path instead of throwing.
    std::error_code error;
    return std::filesystem::read_symlink(kSelfExecutable, error).native();
}

std::string FileNameOf(std::string_view path) {
    // Without a "/", npos + 1 wraps to 0 and the whole path is the name.
    std::u32string name = LocaleText::Decode(path.substr(path.find_last_of('/') + 1));
    // Cutting before the encoding keeps every UTF-8 sequence whole.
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
    // Offset 0x12345 is written as "0001:2345".
    const auto low32 = static_cast<std::uint32_t>(value);
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(low32 >> 16),
                  static_cast<unsigned>(low32 & 0xFFFFu));
    return text;
}

std::string Located(std::string_view message, const void* address) {
    std::string located(message);
    if (const std::string module = FileName(); !module.empty()) {
        located += " in module " + module;
    }
    return located + " at " + CodeLocation(address);
}

}  // namespace ProgramModule
