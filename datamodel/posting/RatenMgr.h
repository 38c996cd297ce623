#pragma once
// The instalment plan of an invoice: how many instalments, which amounts and due dates, a first
// or last instalment of its own, the remainder instalment that makes the plan add up to the
// invoice to the cent, instalments fixed by the user, and the value of a plan with interest.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

class TRatenListe;
class TRatenMgr;

// The printer of instalment plans the program registers.
class IRatenMgrDrucker {
public:
    virtual ~IRatenMgrDrucker() = default;
    virtual void SetRatenMgr(TRatenMgr* ratenMgr) = 0;
    virtual void Drucken() = 0;
};

class IRatenMgrDruckerFactory {
public:
    virtual ~IRatenMgrDruckerFactory() = default;
    virtual std::shared_ptr<IRatenMgrDrucker> CreateDrucker() = 0;
};

// Replaces the registered factory; none unregisters it.
void SetRatenMgrDruckerFactory(std::shared_ptr<IRatenMgrDruckerFactory> factory);
// A new printer of the registered factory; none without one.
std::shared_ptr<IRatenMgrDrucker> CreateRatenMgrDrucker();

class TRate {
public:
    explicit TRate(TRatenListe* aOwner = nullptr) : fOwner(aOwner) { }

    Currency Betrag;
    TDateTime Datum;
    int32_t Mahnstufe = 0;
    bool Fixiert = false;

    // Position in the owning list + 1; 0 outside a list.
    int Nummer() const;
    // The sum of the owning list up to and including this instalment; 0 outside a list.
    Currency Summe() const;
    // Copies amount, date, dunning level and the fixed flag (not the owner).
    void AssignTo(TRate& dest) const;

private:
    friend class TRatenListe;
    TRatenListe* fOwner;
};

// Owns its instalments.
class TRatenListe {
public:
    int Count() const { return int(fItems.size()); }
    TRate* GetItem(int i) const { return fItems.at(size_t(i)).get(); }
    int IndexOf(const TRate* r) const;
    // A new instalment at the end, owned by the list.
    TRate* Add();
    void Insert(int i, std::unique_ptr<TRate> r);
    // Takes the instalment out of the list and frees it.
    void Remove(TRate* r);
    std::unique_ptr<TRate> Extract(int i);
    void Clear() { fItems.clear(); }
    // Appends copies of the other list's instalments.
    void CopyFrom(const TRatenListe& other);
    // From the first instalment up to and including r; the whole list for none or a stranger.
    Currency SummeBis(const TRate* r) const;
    // By due date in whole days, ascending; equal days keep their order.
    void SortByDate();

private:
    std::vector<std::unique_ptr<TRate>> fItems;
};

class TRatenMgr {
public:
    static constexpr int MaxAnzahlRaten = 999;

    int32_t AnzahlRaten = 0;
    bool AnzahlRatenIstVariabel = false;
    Currency ErsteRateBetrag, ErsteRateInProzent;
    bool ErsteRateIstRestbetrag = false;
    Currency RateBetrag, RateInProzent;
    Currency LetzteRateBetrag, LetzteRateInProzent;
    int32_t ErsteRateDatum_Rel = 0;
    bool ErsteRateDatumAktiv = false;
    int32_t RateAlleXMonate = 0;
    int32_t RateAlleXTage = 0;
    bool RateAmMonatsletzten = false;
    bool RateZurMonatsmitte = false;
    TRatenListe RatenListe;
    TRatenListe BezahltListe;
    bool RatenManuell = false;
    Currency Rechnungsbetrag;
    TDateTime Rechnungsdatum;
    int32_t RechnungsNettotage = 0;
    QString Rechnungswaehrung;
    bool RundungsdiffAufteilen = false;
    Currency Zinssatz = Currency(6);
    Currency ToleranzLetzteFixeRate = Currency::FromString(QStringLiteral("0.5"));
    QString Bezeichnung;
    bool IstStammdaten = false;
    bool IstValutadatum = false;

    int Fixierte_Anzahl() const;
    Currency Fixierte_Betrag() const;

    // Copies the settings (not the paid list, the tolerance and the value-date flag) and
    // replaces the destination's instalments with copies of these.
    void AssignTo(TRatenMgr& dest) const;

    // Recomputes the plan around the fixed instalments; nothing for a plan kept by hand.
    void NeuBerechnen();
    // The invoice amount whose plan is worth wertZumRechnungsdatum at the invoice date.
    void BerechneRechnungssumme(Currency wertZumRechnungsdatum);
    // The regular payment of an annuity of AnzahlRaten monthly periods at Zinssatz per year
    // (negative for a positive present value); at 0 % the present value split evenly.
    Currency CalcRMZ(Currency barwert) const;
    // The value of the plan at datum: 360-day basis, simple interest.
    Currency WertAm(TDateTime datum) const { return intWertAm(360, true, datum); }
    // Day basis 0: the days of the year concerned.
    Currency intWertAm(int tagesBasis, bool einfacheZinsen, TDateTime datum) const;
    void ResortByDate() { RatenListe.SortByDate(); }

    // The instalments due by datum, a due date counting toleranzVorRate days early.
    Currency RatenbetragOffenAm(TDateTime datum, int32_t toleranzVorRate) const;
    // The due date up to which a payment reaches: of the first instalment it does not cover, the
    // day after the last one when it covers the plan exactly, else the last due date.
    TDateTime ValutaDatumZu(Currency zahlbetrag) const;
    // What a payment covers of each instalment, in list order: in full until it runs out, in part
    // the one it ends in, nothing after.
    std::vector<Currency> GedeckteTeile(Currency zahlbetrag) const;
    static std::vector<Currency> GedeckteTeile(const std::vector<Currency>& raten, Currency zahlbetrag);
    // The highest dunning level of the uncovered instalments due by datum.
    int32_t GetMahnstufeZu(Currency zahlbetrag, TDateTime datum) const;
    // Raises those levels by rel; the plan is kept by hand from then on.
    void SetMahnstufeZu(Currency zahlbetrag, TDateTime datum, int32_t rel);
    int32_t AnzMahnstufenNichtNull() const;
    // Sorts by date; a plan kept by hand may not have two instalments on one day.
    void Validate();
    // The last instalment takes what the others leave of the invoice.
    void UpdateLetzteRateSumme0();
    // The paid amounts become the (fixed) instalments and the rest is recomputed around them.
    void CopyBezahltListeToRatenListe();
    // Prints through the registered printer; nothing without one.
    void PrintMe();

private:
    // Whether each instalment is covered by the payment, in list order.
    std::vector<bool> Gedeckt(Currency zahlbetrag, Currency* letzterRest = nullptr) const;
    Currency Prozentbetrag(Currency prozent, Currency betrag) const;
    Currency ErsterBetrag() const;
    Currency RegelBetrag() const;
    Currency LetzterBetrag() const;
    bool RestZuerst() const;
    TDateTime Verschieben(TDateTime d) const;
};
