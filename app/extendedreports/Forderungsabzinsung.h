#pragma once
// The ageing of receivables for discounting: every customer item open at a cut-off date goes into
// a bucket of its customer's area and the month, counted from the cut-off date, in which it was
// settled (later, or still open); the buckets, the items and a table of areas against months are
// written into a workbook.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <vector>

inline constexpr int kNochOffen = 9999;

struct TForderungsabzinsungItm {
    Currency FBetrag;
    int FRelMonat = 0;
    QString FBereich;
};
struct TForderungsabzinsungItmDet : TForderungsabzinsungItm {
    QString FOPDatum, FKtonr, FOPNummer;
};

class TForderungsabzinsungMgr {
public:
    void SetStichtag(QDate d) { FStichtag = d; }
    void SetMaxRelMonth(int n) { FMaxRelMonth = n; }
    void SetAuchTeilzahlungen(bool v) { FAuchTeilzahlungen = v; }
    void SetDetailiert(bool v) { FDetailiert = v; }

    void Start();
    // The workbook: the summary sheet, the buckets, the items and the areas against months.
    void WriteToFile(const QString& fn) const;

    const std::vector<TForderungsabzinsungItm>& Liste() const { return FListe; }
    const std::vector<TForderungsabzinsungItmDet>& DetListe() const { return FDetListe; }
    // "Noch Offen", "Später", or the month number as two digits and the month's name.
    QString MonatText(int relMonat) const;
    // The bucket of the area and month (the first in list order), appended when missing.
    TForderungsabzinsungItm& FindOrCreateItem(const QString& bereich, int relMonat);

private:
    QDate FStichtag;
    std::vector<TForderungsabzinsungItm> FListe;
    std::vector<TForderungsabzinsungItmDet> FDetListe;
    int FMaxRelMonth = 12;
    bool FAuchTeilzahlungen = false;
    bool FDetailiert = false;
};
