// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "tform1.h"

class ErrorReport;

// The main window as the program has it just after it started: total 0, the random source at
// its first state, shown and active.
std::unique_ptr<TForm1> FreshForm(ErrorReport& errors);
