#pragma once
// The shared utility unit of the data layer, split by topic: bank account texts, the IBAN check
// and currency conversion; program folders, ini files and shared program state.

#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"
