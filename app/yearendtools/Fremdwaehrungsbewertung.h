#pragma once
// The foreign-currency valuation at a key date: open items of customers and vendors, and
// optionally balance-sheet G/L accounts in foreign currencies, are valued again at the rates
// stored for that date; each difference is posted against an exchange-difference account.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <set>
#include <vector>

class TBaseBelegart;
class TBaseKonto;
class TBuchungsjahr;
class TbetragRec;
class TKonto;
class TOPHeader;

class TFremdwaehrungsbewertungMgr {
public:
    TFremdwaehrungsbewertungMgr();
    ~TFremdwaehrungsbewertungMgr();

    QString Buchungstext = QStringLiteral("Fremdwährungsbewertung:");
    TDateTime Belegdatum;
    QString Belegnummer;
    bool FuerKunden = true;
    bool FuerLieferanten = true;
    bool FuerSachkonten = false;
    bool FuerEURSachkonten = false;

    // Copies of the records (none frees the own copy).
    void SBelegart(const TBaseBelegart* art);
    void SKonto(const TBaseKonto* konto);
    const TBaseBelegart* LBelegart() const { return fBelegart.get(); }
    const TBaseKonto* LKonto() const { return fKonto.get(); }

    // Runs the valuation. Refuses before any posting when a currency to value has no rate at the
    // key date or a posting would have no exchange-difference account.
    void Start();

    // What the run posted: one line per posting (account, date, book and euro difference).
    const QStringList& Protokoll() const { return fProtokoll; }
    int Buchungen() const { return fBuchungen; }

    // One exchange-difference posting of d at the date: for the item (none: the G/L account
    // itself), against the area's or the dialog's exchange-difference account, in one transaction.
    void Buchen(const TbetragRec& d, TDateTime datum, TKonto& konto, TOPHeader* op);

private:
    struct Posten;
    void sachkontenBewerten();
    int32_t kursdiffKonto(TKonto& konto);

    std::unique_ptr<TBaseBelegart> fBelegart;
    std::unique_ptr<TBaseKonto> fKonto;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    std::vector<Posten> fSachkontoPosten;
    std::set<QString> fFehlendeKurse;
    QStringList fProtokoll;
    int fBuchungen = 0;
};

namespace Fremdwaehrungsbewertung {
// The rate a valuation reads for a currency at the key date: buying or selling, per single unit;
// 0 when no rate row lies on or before the date.
double KursAm(int32_t waehrungID, TDateTime stichtag, bool ankauf);
} // namespace Fremdwaehrungsbewertung
