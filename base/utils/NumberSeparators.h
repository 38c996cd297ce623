#pragma once
// The separators CleanFloat and CutFrac read: the program's own number formats once it has fixed
// them (the values layer, which owns the format settings, passes them on), else the user's locale.
// Number texts are cleaned with the same separators they are converted with afterwards.

#include <QtCore/QChar>

// From here on CleanFloat removes `thousand` (none when null) and CutFrac cuts at `decimal`.
void SetNumberSeparators(QChar decimal, QChar thousand);
// The separators follow the user's locale again.
void FollowLocaleNumberSeparators();
QChar NumberDecimalSeparator();
QChar NumberThousandSeparator();
