#pragma once
// Restores the floating-point state the process started with, after foreign components (print
// and report engines, parsers, plug-ins) left a different rounding or precision behind.

#include <cstdint>

// The x87 control word saved when the library started (0 on machines without x87).
uint16_t GetDefault8087CW();
// Re-initialises the floating-point unit and loads the saved control state again (on x86-64
// also the SSE control register, which is what double arithmetic uses there).
void FPUInit();
