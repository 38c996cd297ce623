#pragma once
// The file format of a print to file. Print jobs and mass-messenger outputs store it as its bare
// ordinal, so the values are fixed.

#include <cstdint>

enum TDruckdateiformat : uint8_t { dfZDA = 0, dfText = 1, dfPDF = 2, dfHTML = 3, dfXML = 4 };
