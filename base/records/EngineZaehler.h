#pragma once
// How often the record manager was asked to count a file (statistics and percentage positions,
// each a scan of the file): the tests and benchmarks of long walks check that a walk counts a
// fixed number of times, never once per record.

#include <cstdint>

uint32_t EngineZaehlAufrufe();
