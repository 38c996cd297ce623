#pragma once
// The turnover of group accounts (lists 106 and 107): for the customers or vendors of a group,
// the turnover booked against each counter account in a period and in the period's last month,
// and the pipeline factory that hands the turnovers to the list's form.

#include "base/utils/Rtl.h"
#include "base/values/TypInfo.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class IPipelineFactory;

namespace Auswertung {

inline constexpr int16_t kKonzernkundenUmsatz = 106;
inline constexpr int16_t kKonzernlieferantenUmsatz = 107;

struct TKonzernkontoUmsatzItm {
    QString KonzernKtonr, KonzernBezeichnung;
    QString GegenKtonr, GegenBezeichnung;
    Currency Betrag, MonatsBetrag;
};

class TKonzernkontoUmsatzMgr {
public:
    bool Aufwandskonten = true, Bestandskonten = true, AlleKonten = false, NurUmsatzBelegarten = true;
    QDate Von_Datum, Bis_Datum;
    // Empty: the counter-account range is open at that end.
    QString Von_GegenkontoKtonr, Bis_GegenkontoKtonr;
    // 0 customers, 1 vendors.
    int Kontoart_Nr = 0;

    // Collects the groups: every account of the kind, or the group accounts of the client's
    // table; a group whose collection fails is left out of the list and named in Fehler.
    void Start();
    // The groups left out: account number and reason, one line each.
    const QStringList& Fehler() const { return fFehler; }
    // The turnovers of all groups, the groups and within each its counter accounts in
    // account-number order.
    std::vector<TKonzernkontoUmsatzItm> AlleUmsaetze() const;

private:
    struct TKonzern {
        QString ktonr, bezeichnung;
        std::vector<TKonzernkontoUmsatzItm> umsaetze;
    };
    void sammeln(int32_t kontoID, TKonzern& k);
    std::vector<TKonzern> fKonzerne;
    QStringList fFehler;
};

// The print options of lists 106 and 107: the computation the list prints, owned.
class TKonzernkontoUmsatzCustomPrintOptions : public TObject {
public:
    TKonzernkontoUmsatzMgr& mgr() { return fMgr; }

private:
    TKonzernkontoUmsatzMgr fMgr;
};

std::shared_ptr<IPipelineFactory> KonzernkontoUmsatzFabrik();

} // namespace Auswertung
