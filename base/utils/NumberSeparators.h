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

// The thousands separator of a locale as the program takes it. Qt's locale data give some
// locales (de_AT) a no-break space, where the platform's own regional settings of that name (the C
// library's locale, as the Windows settings the program was made for) write a point, which users
// also type; such a space gives way to the C library's separator. None when the locale has none.
class QLocale;
QChar LocaleThousandSeparator(const QLocale& locale);
