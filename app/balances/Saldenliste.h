#pragma once
// The trial balance: per account the opening balance, the debit and credit turnovers of a period
// and the balance, with the month of the to date, prior-year values, budgets, values before
// adjustment bookings and the account's own currency; the ten sums per income/expense kind and
// the zero-balance groups. Every figure comes from the year and month balances that posting keeps
// current, so a period ending on a month end costs per account, not per booking.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TBuchungsjahr;

// The options of a run, filled by the caller.
struct TSaldoListeStatic {
    QDate VonDatum, BisDatum;
    // The selected fiscal year (its id); 0 takes the year of the from date.
    int32_t Buchungsjahr_ID = 0;
    bool MitNullUmsaetzen = false;
    bool KeineNullSalden = false;
    // Which accounts: the first that is set wins.
    bool Sachkonten = true, Kundenkonten = false, Lieferantenkonten = false;
    QString IE_Waehrung = QStringLiteral("I");
    // Account range (number or matchcode); empty ends are open.
    QString VonKtonr, BisKtonr;
    bool KontoNachMatchcode = false;
    bool Bestandskonten = true, Aufwandskonten = true;
    bool UmNachbuchungen = false;
    bool BudgetDrucken = false;
    bool VorjahrDrucken = false;
    // "W" by value, "S" by sort string, anything else the account order (number or matchcode).
    QString Sortierung = QStringLiteral("1");
    // A filter on each computed line; none accepts every line.
    std::function<bool(const struct TKontoSaldoDaten&)> Filter;

    // The range is the whole range: only then is a grand total meaningful.
    bool EndsummeErlaubt() const { return VonKtonr.isEmpty() && BisKtonr.isEmpty(); }
};

// One line: an account, a zero-balance group or a kind sum. Amounts in home currency, the *_FW
// amounts in the account's own currency.
struct TKontoSaldoDaten {
    int32_t Konto_ID = 0;
    QString Ktonr, Bezeichnung;
    QString SpezialSortStr;
    int32_t WaehrungID = 0; // the account's currency (of the *_FW amounts)
    Currency EB, Soll, Haben, Saldo;
    Currency EB_FW, Soll_FW, Haben_FW, Saldo_FW;
    Currency SollVorjahr, HabenVorjahr, SaldoVorjahr, EBVorjahr;
    Currency SollMonat, HabenMonat, SaldoMonat, SollVorjahrMonat, HabenVorjahrMonat, SaldoVorjahrMonat;
    Currency UmNachbuchung_Soll, UmNachbuchung_Haben, UmNachbuchung_Saldo;
    Currency Budget, BudgetVorjahr;
    QString ErsatzText;
    int SachkontoArt = 0; // TSachkontoart: 0 balance sheet, 1 profit and loss
    int SachkontoEAArt = 0;
    QString KontoKlasse;
    bool HatBewegungImJahr = false;
    // The public-sector grouping key: kind and account number, or kind and the four state
    // account numbers when the account has a state account.
    QString LandString;

    QString SachkontoEAArt_Text() const;
    // No amount at all and no movement in the fiscal year.
    bool IstNull() const;
    // Adds every amount of another line.
    void AdditionAll(const TKontoSaldoDaten& o);
};

class TSaldenlisteBerechnung {
public:
    TSaldenlisteBerechnung();
    ~TSaldenlisteBerechnung();

    TSaldoListeStatic& StaticData() { return fStaticData; }
    // Raises EValidationViolation when the dates do not lie within the selected fiscal year.
    void UeberpruefeDaten();
    // Computes the lines and the sums; replaces those of an earlier run.
    void BerechneSaldenListe();

    const std::vector<TKontoSaldoDaten>& SaldenListe() const { return fSaldenListe; }
    // The ten sums by income/expense kind, in kind order.
    const std::array<TKontoSaldoDaten, 10>& EASummen() const { return FEASummen; }
    // Debit, credit and balance over all lines (groups included, kind sums not).
    TKontoSaldoDaten Gesamtsumme() const;

private:
    void berechneKonto(int32_t kontoID, const QString& sortStr);
    void nullSaldoGruppenAbschliessen();

    TSaldoListeStatic fStaticData;
    std::vector<TKontoSaldoDaten> fSaldenListe;
    std::array<TKontoSaldoDaten, 10> FEASummen;
    std::unique_ptr<TKontoSaldoDaten> fNichtGedruckte1, fNichtGedruckte2;
    std::unique_ptr<TBuchungsjahr> fBJ, vj;
};

// The computation of the trial balance being printed; none outside a print.
TSaldenlisteBerechnung*& glbSaldenlisteBerechnung();
