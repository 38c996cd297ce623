#pragma once
// The trial balance: per account the opening balance, the debit and credit turnovers of a period
// and the balance, with the month of the to date, prior-year values, budgets, values before
// adjustment bookings and the account's own currency; the ten sums per income/expense kind and
// the zero-balance groups. Every figure comes from the year and month balances that posting keeps
// current, so a period ending on a month end costs per account, not per booking.

#include "base/utils/Rtl.h"
#include "base/values/TypInfo.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TBuchungsjahr;
class TKonto;
namespace Bilanzlisten {
class TSaldenlisteKore;
}

// The options of a run, filled by the caller. Its published properties are the fields of the
// print forms' head ("SaldenListKopf"): the options, the run's fiscal year, the user's filter as
// its conditions read, and the open zero-balance groups and the ten kind sums of the computation
// the options belong to while it is the current one.
struct TSaldoListeStatic : public TPersistent {
    QK_OBJECT(TSaldoListeStatic, TPersistent, TClassInfo)
public:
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
    // The turnover list of personal accounts: the net amounts of their revenue-relevant postings,
    // optionally with discounts and overpayments; contra accounts matching a mask are left out.
    bool Umsatzliste = false;
    bool Umsatzliste_Skonto = false, Umsatzliste_Ueberzahlung = false;
    QStringList Umsatzliste_Filter;
    bool Umsatzliste_Filter_Aktiv() const { return !Umsatzliste_Filter.isEmpty(); }
    bool BudgetDrucken = false;
    bool VorjahrDrucken = false;
    // Only G/L accounts that are personal collective accounts of the current fiscal year.
    bool NurPersKonto = false;
    // "W" by value, "S" by sort string, anything else the number of the account table's index
    // the accounts are read in (1 number, 2 matchcode; no index number: 0).
    QString Sortierung = QStringLiteral("1");
    // A filter on each computed line; none accepts every line.
    std::function<bool(const struct TKontoSaldoDaten&)> Filter;
    // The user's value filter (not owned): its ranges on "Konto.Sachkonto.", "Konto.Kunde." or
    // "Konto.Lieferant." fields narrow the accounts read, by the field named after the prefix;
    // its ranges on other "Konto." fields test the line's account; its ranges on the balance
    // row's own fields test each computed line, seen as the account's year balance row with the
    // line's opening balance, debit and credit.
    class TValueFilter* KontoFilter = nullptr;

    // A diagnostic of cash-basis clients: every day on which the total over the personal
    // collective accounts, the tax offices' VAT clearing accounts and the areas' evidence accounts
    // changes, as "dd.mm.yyyy total" lines.
    static QString TestEinAusKontenNull();

    // The range is the whole range: only then is a grand total meaningful.
    bool EndsummeErlaubt() const { return VonKtonr.isEmpty() && BisKtonr.isEmpty(); }
};

// One line: an account, a zero-balance group or a kind sum. Amounts in home currency, the *_FW
// amounts in the account's own currency. Its published properties are the fields of the list
// export "Saldenliste"; "Konto" is the line's account and "AnzahlKorezeilen" the number of
// periods of its cost detail, both read through the current computation.
struct TKontoSaldoDaten : public TPersistent {
    QK_OBJECT(TKontoSaldoDaten, TPersistent, TClassInfo)
public:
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
    // The turnover list: the period, its last month and the same one year earlier.
    Currency Umsatz_Soll, Umsatz_Haben, Umsatz_Saldo;
    Currency Umsatz_SollMonat, Umsatz_HabenMonat, Umsatz_SaldoMonat;
    Currency Umsatz_SollVorjahr, Umsatz_HabenVorjahr, Umsatz_SaldoVorjahr;
    Currency Umsatz_SollVorjahrMonat, Umsatz_HabenVorjahrMonat, Umsatz_SaldoVorjahrMonat;
    QDate Umsatz_MonatVonDatum, Umsatz_MonatBisDatum, Umsatz_MonatVonDatumVorjahr, Umsatz_MonatBisDatumVorjahr;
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

    // The amounts and dates by the names the print forms and the export know.
    using TBetragFeld = std::pair<const char*, Currency TKontoSaldoDaten::*>;
    using TDatumFeld = std::pair<const char*, QDate TKontoSaldoDaten::*>;
    static const std::vector<TBetragFeld>& Betraege();
    static const std::vector<TDatumFeld>& Daten();
};

class TSaldenlisteBerechnung {
public:
    TSaldenlisteBerechnung();
    ~TSaldenlisteBerechnung();

    TSaldoListeStatic& StaticData() { return fStaticData; }
    // Raises EValidationViolation when the dates do not lie within the selected fiscal year.
    void UeberpruefeDaten();
    // The run's fiscal year, once the dates are checked; none before.
    const TBuchungsjahr* Buchungsjahr() const { return fBJ.get(); }
    // Computes the lines and the sums; replaces those of an earlier run.
    void BerechneSaldenListe();

    const std::vector<TKontoSaldoDaten>& SaldenListe() const { return fSaldenListe; }
    // The ten sums by income/expense kind, in kind order.
    const std::array<TKontoSaldoDaten, 10>& EASummen() const { return FEASummen; }
    // Debit, credit and balance over all lines (groups included, kind sums not).
    TKontoSaldoDaten Gesamtsumme() const;
    // The account row of an id (none for 0 or one that is gone), from three rows kept for the
    // last accounts asked about: an export reads the account of line after line.
    TKonto* KontoSatz(int32_t kontoID);
    // The cost detail of the profit and loss lines over the run's period, kept for the last two
    // accounts asked: the print's "KoreSumme" and the lines' AnzahlKorezeilen share it.
    Bilanzlisten::TSaldenlisteKore& Kore();
    // The zero-balance group lines still open, of the balance-sheet (1) and of the profit-and-loss
    // accounts (2); none once the computation has ended.
    const TKontoSaldoDaten* NichtGedruckte1() const { return fNichtGedruckte1.get(); }
    const TKontoSaldoDaten* NichtGedruckte2() const { return fNichtGedruckte2.get(); }

private:
    void berechneKonto(int32_t kontoID, const QString& sortStr);
    // Debit and credit turnover of a personal account's revenue-relevant postings, by the net
    // amounts of their contra accounts; zero for G/L accounts.
    std::pair<Currency, Currency> berechneUmsatz(int32_t kontoID, int kontoart, const QDate& von, const QDate& bis);
    std::map<int32_t, bool> fUmsatzrelevant;
    std::map<int32_t, QString> fGegenKtonr;
    void nullSaldoGruppenAbschliessen();

    TSaldoListeStatic fStaticData;
    std::vector<TKontoSaldoDaten> fSaldenListe;
    std::array<TKontoSaldoDaten, 10> FEASummen;
    std::unique_ptr<TKontoSaldoDaten> fNichtGedruckte1, fNichtGedruckte2;
    std::unique_ptr<TBuchungsjahr> fBJ, vj;
    // The user filter's ranges on the balance row's own fields, for the run.
    std::unique_ptr<class TValueFilter> fZeilenFilter;
    bool zeileDurch(const TKontoSaldoDaten& z);
    // Newest first.
    std::array<std::unique_ptr<TKonto>, 3> fKonten;
    std::unique_ptr<Bilanzlisten::TSaldenlisteKore> fKore;
};

// The list export "Saldenliste" of the record-export engine: the current computation's lines.
// Registered once by the program's start.
void SaldenlisteExportRegistrieren();

class TTable;
namespace Bilanzlisten {
// The index a sort order reads the accounts in: "W" number order, an index number of the table,
// else index 0.
int IndexNummer(const QString& sortierung, const TTable* tabelle);
// The sort string of a customer or vendor: area, industry and group code ten digits each, then
// the nation code, the postal code and the matchcode padded to 5, 10 and 40 characters.
QString PersonenSortString(int32_t gebiet, int32_t branche, int32_t gruppe, const QString& nation, const QString& plz,
                           const QString& matchcode);
} // namespace Bilanzlisten

// The computation of the trial balance being printed; none outside a print.
TSaldenlisteBerechnung*& glbSaldenlisteBerechnung();
