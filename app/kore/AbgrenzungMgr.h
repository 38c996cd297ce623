#pragma once
// Accruals and deferrals of one posted booking: its profit-and-loss lines spread over months (or
// days), one reversal per group of periods at the booking's own date and one voucher per period,
// each balanced on an accrual account of the booking's option. Running it again replaces the
// family's members that are neither processed nor locked.

#include "app/kore/MultiList.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TAbgrenzungsoption;
class TBuchungsjahr;
class TJournalHeader;
class TJournalZeile;
class TKontoBewegung;
class TKoreBewegung;

// An amount in its three parts: book currency, euro, transaction currency.
struct TAbgrBetrag {
    Currency buch, euro, fremd;
    TAbgrBetrag& operator+=(const TAbgrBetrag& o);
    TAbgrBetrag& operator-=(const TAbgrBetrag& o);
    TAbgrBetrag operator+(const TAbgrBetrag& o) const;
    TAbgrBetrag operator-(const TAbgrBetrag& o) const;
    TAbgrBetrag operator-() const { return {-buch, -euro, -fremd}; }
    bool Null() const { return buch == Currency() && euro == Currency() && fremd == Currency(); }
    bool operator==(const TAbgrBetrag&) const = default;
};

// Rounds to two decimals, half away from zero.
Currency AbgrRunden2(long double wert);

// The proportional distribution with carried rounding: every entry but the last gets a × w ÷ W
// plus the carry rounded to cents, the last one the rest. With W zero the last entry takes all.
std::vector<TAbgrBetrag> AbgrVerteilen(const TAbgrBetrag& a, const std::vector<Currency>& gewichte, Currency gesamt);

enum TAbgrenzungGrp { agVJ = 0, agAJ = 1, agNJ = 2 };
enum TAbgrenzungKontoArt { akaUndefiniert = 0, akaMixed = 1, akaAufwand = 2, akaErtrag = 3 };

// One cost movement of a line (an own copy; amounts signed as stored).
class TAbgrenzungKoreZeile {
public:
    TAbgrenzungKoreZeile();
    ~TAbgrenzungKoreZeile();
    std::unique_ptr<TKoreBewegung> KoreBew;
    TAbgrBetrag Betrag() const;
    void Addition(const TAbgrenzungKoreZeile& summand);
    void Subtraktion(const TAbgrenzungKoreZeile& summand);
    void AdditionBetrag(const TAbgrBetrag& betrag);
    void Multiplikation(long double faktor);
    std::unique_ptr<TAbgrenzungKoreZeile> Kopie() const;
};

class TAbgrenzungKoreZeilen {
public:
    std::vector<std::unique_ptr<TAbgrenzungKoreZeile>> Items;
    TAbgrBetrag GesamtBetrag() const;
    // With appendKoreZeilen the summand's entries move to the end of this list.
    void Addition(TAbgrenzungKoreZeilen& summand, bool appendKoreZeilen);
    void Subtraktion(const TAbgrenzungKoreZeilen& summand);
    void Multiplikation(long double faktor);
    void AdditionBetrag(const TAbgrBetrag& betrag);
    void CopyFrom(const TAbgrenzungKoreZeilen& quelle);
};

// One profit-and-loss line of the booking or of a part. The amounts are kept signed (debit
// positive); the side of a movement follows the sign when it is written.
class TAbgrenzungZeile {
public:
    TAbgrenzungZeile();
    ~TAbgrenzungZeile();
    std::unique_ptr<TJournalZeile> JournalZeile;
    std::unique_ptr<TKontoBewegung> KontoBew;
    bool HatMwst = false;
    bool HatGgMwst = false;
    TAbgrBetrag Netto;
    TAbgrBetrag Mwst;
    TAbgrenzungKoreZeilen KoreZeilen;
    // Cost total = signed net × KoreFaktor (-1 on accounts booked by cost objects only).
    int KoreFaktor = 1;
    bool Filtered = false;
    QString Ktonr;
    bool Aufwand = true;
    bool IstAufwand() const { return Aufwand; }

    void AssignTo(TAbgrenzungZeile& ziel) const;
    void Multiplikation(long double faktor);
    void Addition(TAbgrenzungZeile& summand, bool appendKoreZeilen);
    void Subtraktion(const TAbgrenzungZeile& summand);
    // The share of a distributed amount: onto the net amount, then over the cost lines.
    void AdditionBetrag(const TAbgrBetrag& betrag);
};

// The booking's lines, or one part (a future voucher).
class TAbgrenzungZeilen {
public:
    TAbgrenzungZeilen();
    ~TAbgrenzungZeilen();
    std::vector<std::unique_ptr<TAbgrenzungZeile>> Items;
    TDateTime Belegdatum() const { return fBelegdatum; }
    // Also takes the fiscal year containing the date (none when no year does).
    void SBelegdatum(TDateTime datum);
    TBuchungsjahr* Buchungsjahr() const { return fBuchungsjahr.get(); }
    TAbgrenzungKontoArt KontoArt = akaUndefiniert;
    int BJRel = 0;
    TAbgrenzungGrp GrpIndex = agAJ;
    bool IstStorno = false;
    QString PartInfo;
    std::unique_ptr<TJournalHeader> JournalHeader;

    TAbgrBetrag Gesamtbetrag() const;
    TAbgrBetrag Gesamtbetrag_Mwst() const;
    std::unique_ptr<TAbgrenzungZeilen> CreateCopy(bool addFiltered) const;
    void Addition(TAbgrenzungZeilen& summand, bool appendKoreZeilen);
    void Subtraktion(const TAbgrenzungZeilen& summand);
    void Multiplikation(long double faktor);
    void AdditionBetrag(const TAbgrBetrag& betrag);

private:
    TDateTime fBelegdatum;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
};

// The parts of an accrual, owned, with their groups' views.
class TAbgrenzungZeilenListe : public std::vector<std::unique_ptr<TAbgrenzungZeilen>> {
public:
    // Steps from before the first part to each part of one group, in list order.
    class TFilteredZeilenEnumerator {
    public:
        TFilteredZeilenEnumerator(const TAbgrenzungZeilenListe* liste, TAbgrenzungGrp grp) : fListe(liste), fGrp(grp) { }
        bool MoveNext();
        TAbgrenzungZeilen* GetCurrent() const;

    private:
        const TAbgrenzungZeilenListe* fListe;
        TAbgrenzungGrp fGrp;
        int fIndex = -1;
    };
    // The enumerable over one group's parts.
    class TFilteredZeilenEnumeratorFactory {
    public:
        TFilteredZeilenEnumeratorFactory(const TAbgrenzungZeilenListe* liste, TAbgrenzungGrp grp) : fListe(liste), fGrp(grp) { }
        TFilteredZeilenEnumerator GetEnumerator() const { return TFilteredZeilenEnumerator(fListe, fGrp); }
        class iterator {
        public:
            iterator(TFilteredZeilenEnumerator e, bool anfang) : fE(e), fGueltig(anfang && fE.MoveNext()) { }
            TAbgrenzungZeilen* operator*() const { return fE.GetCurrent(); }
            iterator& operator++()
            {
                fGueltig = fE.MoveNext();
                return *this;
            }
            bool operator!=(const iterator& o) const { return fGueltig != o.fGueltig; }

        private:
            TFilteredZeilenEnumerator fE;
            bool fGueltig;
        };
        iterator begin() const { return iterator(GetEnumerator(), true); }
        iterator end() const { return iterator(GetEnumerator(), false); }

    private:
        const TAbgrenzungZeilenListe* fListe;
        TAbgrenzungGrp fGrp;
    };

    TFilteredZeilenEnumeratorFactory Filtered(TAbgrenzungGrp grp) const { return TFilteredZeilenEnumeratorFactory(this, grp); }
    // The first part of the group, none without one.
    TAbgrenzungZeilen* ItemByGrpIndex(TAbgrenzungGrp grp) const;
};

class TAbgrenzungMgr {
public:
    TAbgrenzungMgr();
    ~TAbgrenzungMgr();
    TAbgrenzungMgr(const TAbgrenzungMgr&) = delete;
    TAbgrenzungMgr& operator=(const TAbgrenzungMgr&) = delete;

    // The booking: a journal header (read by id) and its split number.
    void SetBuchung(int32_t journalHeaderID);
    int16_t SelectedinSplitt_Nummer = 1;

    TAbgrenzungZeilen& Zeilen() { return fZeilen; }
    TAbgrenzungsoption* Abgrenzungsoption() const { return fOption.get(); }
    // Takes a copy; the option's not-spread and first-period amounts become the engine's.
    void SetAbgrenzungsoption(const TAbgrenzungsoption& option);

    // Home-currency amounts; the euro and transaction parts follow the booking's ratio.
    void SetNichtBetrag(Currency betrag) { fNichtBetrag = betrag; }
    void SetErstBetrag(Currency betrag) { fErstBetrag = betrag; }
    Currency NichtBetrag() const { return fNichtBetrag; }
    Currency ErstBetrag() const { return fErstBetrag; }
    TAbgrBetrag AbgrenzungsBetrag() const;
    TAbgrBetrag AufteilungsBetrag() const;

    QString KontoInfo;
    QString Buchungstext1;
    // Only this fiscal year is removed and posted (none: all).
    std::optional<int32_t> NurBuchungsjahr;

    void LoadBuchung();
    bool TryLoadAbgrenzungsoption();
    void UpdateFilter();
    void CheckAbgrenzenErlaubt();
    void CheckVerarbeiteteBuchungen();
    void Validate();
    void StartAbgrenzen();

    TDateTime VonDatum_Eff() const;
    TDateTime BisDatum_Eff() const;
    // The G/L account (Sachkonto id) for a year relation; 0 when the line keeps its own.
    int32_t GuVKontoEff(bool aufwand, int jahr) const;
    int32_t BilanzKontoEff(bool aktiv, int jahr) const;

    TAbgrenzungZeilenListe& Stornobuchungen() { return fStornobuchungen; }
    TAbgrenzungZeilenListe& Abgrenzungsbuchungen() { return fAbgrenzungsbuchungen; }
    // Reversals, then periodic parts.
    TMultiList<TAbgrenzungZeilen> AlleStornoUndAbgrenzungsbuchungen() const;

    // Posts the missing accruals of one fiscal year for every booking option.
    static void AbgrenzungNachbuchen(int32_t buchungsjahrID);

private:
    TAbgrBetrag alsTeile(Currency buch) const;
    bool kontoGefiltert(const QString& ktonr) const;
    // The earlier accrual bookings of the family; with entfernen the free ones are removed.
    bool verarbeiteteBuchungen(bool entfernen, QString& text);
    void teilAnfuegen(int i, int n, TDateTime ende, long double faktor);
    void replaceKonten(TAbgrenzungZeilen& teil);
    // The line is spread with its share of the tax ("mit Steuer").
    bool mitSteuer(const TAbgrenzungZeile& z) const;
    // Its tax counts in the voucher's balance: a reverse charge's tax and counter tax net to zero.
    bool steuerImSaldo(const TAbgrenzungZeile& z) const;
    void zeilenToDB(TAbgrenzungZeilen& teil);
    void optionSpeichern();
    QString buchungstext(const TAbgrenzungZeilen& teil, const QString& text) const;

    TAbgrenzungZeilen fZeilen;
    std::unique_ptr<TAbgrenzungsoption> fOption;
    Currency fNichtBetrag, fErstBetrag;
    TAbgrenzungZeilenListe fStornobuchungen, fAbgrenzungsbuchungen;
    std::set<int64_t> fNichtGeloeschte;
};
