#pragma once
// The open items that were settled completely up to a date, found and deleted in groups: items
// joined by rebookings go only as a whole, each group in one transaction.

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <set>

class TOPVorDatumMgr {
public:
    // Reference date: a movement after it keeps the group, and so does an amount open at it.
    QDate Bis_Datum;
    // Only the items of this account (0: all).
    int32_t NurKontoID = 0;
    // A movement whose journal entry is not processed yet keeps its group as well.
    bool NurVerarbeitete = false;
    // Wait text; with ZaehlerText the running text is deleted / examined.
    QString WarteText = QStringLiteral("Lösche OPs (1)...");
    bool ZaehlerText = false;

    int FDeletedCnt = 0;
    int FOPHCnt = 0;

    void Start_Berechnung();

    // A cash-basis invoice without its links, its movements and itself.
    static void RechnungLoeschen(int32_t id);

private:
    bool IstLoeschbar(int32_t opID);
    bool pruefe(int32_t opID);
    void LoescheGruppe();

    std::set<int32_t> ophList;
    std::set<int32_t> recursivList;
};
