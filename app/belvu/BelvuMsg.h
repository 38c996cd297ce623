#pragma once
// The hand-over message between two starts of the archive browser is the one the main program
// sends it too: URL, bring to front, status query and the maximised state, as one comma text.

#include "app/services/BABMsg.h"

using TBelvuMsg = TBABMsg;
