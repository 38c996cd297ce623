#pragma once
// The characteristics (Merkmale) of the statistics office's structural business survey, so
// that the trial balance prepared for the survey can show what each characteristic code means.

#include <QtCore/QString>

class TLSEsaldenlisteInfos {
public:
    // The description of a characteristic code. "CODE_n" gives "n. " followed by the
    // description of CODE. Empty for an empty or unknown code (codes are case-sensitive).
    static QString MerkmalInfo(const QString& kz);
};
