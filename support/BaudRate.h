#pragma once

#include <cstdint>

// Line speed through the kernel's termios2 interface, so any rate (250000, 1000000, ...)
// is set exactly, not only the classic B-constants. Kept apart from <termios.h>, whose
// definitions clash with the kernel's.
bool setLineBaudRate(int fd, uint32_t baud);
// The output speed the driver reports; 0 if it cannot be read.
uint32_t lineBaudRate(int fd);
