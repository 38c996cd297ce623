#pragma once
// The line numbers the structure editor puts in front of a line's name: each line's own number
// (a fixed number, its place among its siblings, a subtotal after the lines it sums) and the
// number text over as many levels as the row format set asks for at the line's format level.

#include "app/evaluation/EAGldAuswResult.h"
#include "app/structures/EAGliederungEx.h"

#include <QtCore/QString>

#include <functional>

// The own number of a line: 1 for the root; its fixed number when set; for a data line its
// place among the alive siblings; for a subtotal the number after its last alive line; the first
// line under a subtotal continues the count of the subtotal's level; else one after the
// previous alive sibling.
int EAGldEigeneNummer(const TEAGliederungEx& zeile);

// The number text of a line (empty for the root): the numbering of the format level asked for
// each step (count, format, delimiter); the count is the one at the line's own level. Each step
// moves to the parent, passing over subtotals; the root ends the walk with its 1.
QString EAGldNummerText(const TEAGliederungEx& zeile, const std::function<TEAGldNummerierung(int formatLevel)>& formatFuerLevel);
