#pragma once
// The program's built-in catalogue entries, held as configuration lines in one place; callers
// know an entry only by its number.

#include <QtCore/QStringList>

class TQuestionMgr;

// The configuration lines of the built-in entries, in the order they are added.
const QStringList& BuiltInQuestionLines();
// Adds one entry per built-in line to the manager's entries.
void AddBuiltInQuestions(TQuestionMgr& mgr);
