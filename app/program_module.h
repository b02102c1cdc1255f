// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// What the error messages say about where they happened: the running program's file name and a
// code location written as two groups of four hexadecimal digits.
namespace ProgramModule {

inline constexpr std::size_t kMaxFileNameLength = 79;

// The running executable's path, as the system's bytes; empty when it cannot be found.
std::string ExecutablePath();

// The file name of path (after its last "/") read as the locale's text, cut to its first 79
// characters, in UTF-8.
std::string FileNameOf(std::string_view path);

// FileNameOf the running executable; empty when it cannot be found.
std::string FileName();

// "SSSS:OOOO": the offset of address within the executable's file, split into its upper and lower
// 16 bits. An address outside the executable is written as its own low 32 bits.
std::string CodeLocation(const void* address);

// message, then " in module " and FileName() when there is one, then " at " and the location of
// address.
std::string Located(std::string_view message, const void* address);

}  // namespace ProgramModule
