// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Moves a key by a random step of up to 11 pixels in each direction: first vertically, then
// horizontally, two draws from the program's random source. Nothing keeps it inside the window.
void JumpKey(QWidget& key);
