#pragma once
// One bank-statement turnover as the matching holds it: the bank's data of the statement line,
// what the matching adds (house bank, document type and number, account, open-item assignments
// and G/L lines, status, ranked candidate accounts) and the mapping onto the stored records
// Zahlungseingang and ZahlungseingangOP.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <vector>

class TOPHeader;
class TbetragRec;
class TZahlungseingang;
class TBaseZahlungseingangOP;
class TZahlungseingangMgr;
class TFibuUmsatz;

enum TFibuUmsatzStatus : int32_t {
    fusUnknown = 0,
    fusZahlungsausgang = 1,
    fusEinOPOK = 2,
    fusEinOPFastOK = 3,
    fusEinOPBezahlt = 4,
    fusMultiOPOK = 5,
    fusUserOK = 6,
    fusUserNotOK = 7,
    fusDoppelt = 8,
    fusSumme = 9,
    fusZahlungsverkehr = 10,
    fusMultiOPOKCheck = 11,
    FusLoeschen = 12,
    fusMultiOPWarningCheck = 13,
    fusUserWarning = 14,
    fusVorlageCheck = 15,
    fusManuellVerbucht = 16,
};

QString FibuUmsatzStatusText(TFibuUmsatzStatus s);
// Statuses the posting run posts.
bool FibuUmsatzStatusWirdGebucht(TFibuUmsatzStatus s);
// Statuses that keep a statement from being closed.
bool FibuUmsatzStatusUngueltig(TFibuUmsatzStatus s);
// Statuses the user still has to look at.
bool FibuUmsatzStatusNichtOK(TFibuUmsatzStatus s);
// Statuses counted in the booking sums.
bool FibuUmsatzStatusInBuchSumme(TFibuUmsatzStatus s);

// No account kind forced.
constexpr int kKeineKontoart = 255;

// The bank's data of one statement line, as every statement reader delivers it.
struct TEdifactUmsatz {
    Currency Betrag; // signed: positive = money received
    TDateTime LIN_Datum;
    QString Verwendungszweck;
    int32_t Belegnummer = 0;
    QString Kundendaten;
    QString Adresse;
    QString BankKtonr, BLZ;
    bool Ist_IBAN_BIC = false;
    QString Eigene_BankKtonr, Eigene_BLZ;
    bool Eigene_Ist_IBAN_BIC = false;
    QString Eigener_Name; // the account holder's name as the bank gives it
    QString Waehrung_Bez;
    Currency FW_Betrag;
    QString F_Waehrung_Bez;
    QString ExterneUID;
    int UmsatzType = 0; // 0 single turnover, 1 sum line of a collective booking
    std::optional<Currency> SaldoVortrag;
};

// One open-item assignment or G/L line of a turnover (or a sub-line of a G/L line).
class TFibuUmsatzOPH {
public:
    TFibuUmsatzOPH(TFibuUmsatz* parent, TFibuUmsatzOPH* opParent);
    ~TFibuUmsatzOPH();

    TFibuUmsatz* Parent;
    TFibuUmsatzOPH* OPParent;

    Currency Betrag; // payment on the open item, or the line amount
    Currency Skonto;
    int32_t Konto_ID = 0; // account of a G/L or personal line; 0 for an open-item assignment
    std::unique_ptr<TOPHeader> OPHeader;
    bool NeuerOP = false;
    int32_t NeuerOPAusgleichskonto_ID = 0;
    bool NeuerOPAusgleichSollBuchung = false;
    QString NeuerOPAusgleichText;
    Currency Mwst_Prozent;
    QString Buchungstext;
    bool FixBetrag = false;
    int32_t Kostenstelle_ID = 0, Kostentraeger_ID = 0, Kostenart_ID = 0, Profitcenter_ID = 0;
    int32_t UmlageNachKst_ID = 0, Zusatzfeld1_ID = 0, Zusatzfeld2_ID = 0;
    int32_t Spender_ID = 0;
    // On-account data of a new open item: the VAT of the down payment.
    Currency Akonto_Mwst_Prozent;
    int32_t Akonto_UVA_Detail_ID = 0, Akonto_Mwst_SKto_ID = 0;
    // Several values of the G/L account's cost split: one line per value, code, blank, description.
    QString MultiProfitcenter, MultiKostenstelle, MultiKostentraeger, MultiKostenart;
    std::vector<std::unique_ptr<TFibuUmsatzOPH>> SachkontoOP;

    void SOPHeader(const TOPHeader* value);
    // The open item is settled completely by payment and discount.
    bool OPBezahlt() const;
    // The account the open item belongs to (0 without one).
    int32_t OPKonto_ID() const;
    // The line's currency: its own amount's, else its open item's, else the turnover's.
    int32_t WaehrungID() const;
    // Payment and discount with their currency and book-currency parts. A sub-line settling an
    // item of an account kept in another currency keeps its own (Betrag is then its primary
    // amount); any other line is Betrag in the line's currency with every part the same.
    TbetragRec Betrag_Rec() const;
    TbetragRec Skonto_Rec() const;
    // Sets the amount with its parts; Betrag becomes its primary amount. None drops the parts.
    void SBetrag_Rec(const TbetragRec* value);
    void SSkonto_Rec(const TbetragRec* value);
    bool HatEigeneWaehrung() const { return fBetragRec != nullptr; }
    // The sub-lines' sum in the line's currency (Betrag's), and in the currency of the first
    // sub-line; the sub-lines hold items in another currency than the line's.
    Currency Summe_SachkontoOP() const;
    TbetragRec Summe_SachkontoOP_Rec() const;
    TbetragRec Summe_SachkontoOP_FW_Rec() const;
    bool Ist_SachkontoOP_mit_FW() const;
    // Cost dimensions of a G/L line from its account's cost split: a dimension not yet set gets
    // the one value of the split, or stays empty with the alternatives in its choice text.
    void UpdateMultiOP();

    void AssignTo(TFibuUmsatzOPH& dest) const;
    // False when the stored assignment no longer fits the database.
    bool RefreshFromRec(TBaseZahlungseingangOP& rec);
    void RestoreToRec(TBaseZahlungseingangOP& rec, int sortierung) const;

private:
    // The amount's own parts; kept only while Betrag is still their primary amount.
    std::unique_ptr<TbetragRec> fBetragRec, fSkontoRec;
    TbetragRec alsRec(Currency betrag, const std::unique_ptr<TbetragRec>& eigener) const;
};

// The header of an open item a turnover's payment creates (not stored): kind payment, value date
// the open-item date, no project.
std::unique_ptr<TOPHeader> NeuerZahlungsOP(int32_t kontoID, const QString& nummer, TDateTime datum, int32_t waehrungID, int32_t belegartID);

// One ranked candidate personal account.
struct TSortedPersKtoItem {
    QString Beschreibung;
    int KSPunkte = 0;
    QString PersKto;
    Currency OffenerSaldo;
    int Punkte = 0;
};

class TSortedPersKtoList {
public:
    std::vector<TSortedPersKtoItem> items;
    TSortedPersKtoItem& GetOrCrateItemByPersKtoNr(const QString& nr);
    TSortedPersKtoItem* Find(const QString& nr);
    // Higher score first; on equal scores the balance nearer to the amount first.
    void SortMe(Currency betrag);
    int Count() const { return int(items.size()); }
};

class TFibuUmsatz : public TEdifactUmsatz {
public:
    explicit TFibuUmsatz(TZahlungseingangMgr* parent);
    ~TFibuUmsatz();

    TZahlungseingangMgr* Parent;

    int32_t Belegart_ID = 0;
    int32_t Waehrung_ID = 0; // currency of the amount, set by the evaluation
    QStringList BuchenLog;
    QString Buchungstext;
    QString Dateiname;
    int32_t DB_ID = 0;
    int32_t Hausbank_ID = 0;
    int32_t Konto_ID = 0;
    TSortedPersKtoList KundenListe;
    std::vector<std::unique_ptr<TFibuUmsatzOPH>> OPHeaderList;
    TFibuUmsatz* OrigFibuUmsatz = nullptr;
    TFibuUmsatzStatus Status = fusUnknown;
    int32_t UniqueFileIdent = 0;
    int32_t Zahlungsverkehr_ID = 0;
    // The SEPA group of the run the turnover pays (empty: the whole run); set when it is posted.
    QString ZVSEPAFilter;
    bool SplitEinzelnBuchen = false;
    int OverrideKontoart = kKeineKontoart;
    Currency OneSkonto;
    QString GespeicherterTyp; // stored turnover type other than "S" and "U"
    double KursFuerFW = 0; // exchange rate of a foreign-currency amount; 0 = not asked yet
    int32_t OrigVorlage_ID = 0;

    QString StatusAlsText() const { return FibuUmsatzStatusText(Status); }

    // The amount as an amount record of the turnover's currency (none without one).
    std::unique_ptr<TbetragRec> BetragRec() const;

    // The kind of personal account to look for; nurVorzeichen tells whether it came from the
    // amount's sign alone.
    int KontoArtNachBetrag(bool* nurVorzeichen = nullptr) const;
    Currency SachkontoSumme() const;
    // The amount is in a currency other than the home currency (the euro currencies count as one).
    bool IstMitFremdwaehrung() const;
    void OPHeaderListOptimieren();
    void OPHeaderListLeeren() { OPHeaderList.clear(); }
    TFibuUmsatzOPH& NeueZeile();

    // Copies the booking design; a turnover of a template manager leaves the bank data, amount,
    // house bank and file of the destination alone.
    void AssignTo(TFibuUmsatz& dest) const;
    // Splits betragNeu off into a new turnover behind this one in its manager's list (answered);
    // this one keeps the rest. Both lose account, lines and candidates and wait for a decision.
    TFibuUmsatz* Aufteilen(Currency betragNeu);

    void RefreshFromRec(TZahlungseingang& rec);
    void RestoreToRec(TZahlungseingang& rec) const;
    void DeleteMeFromDB();

    // A turnover whose split instructions named open items not found (status 13): each line
    // without open item opens a new one, numbered prefix + the instruction's numbers.
    void ErzeugeNichtGefundenePaylifeOP(const QString& prefix);

    // Empty when the turnover may be posted; else the reasons line by line.
    QString Validate(bool ignoreOP) const;
    // Posts the turnover; true when it was posted (or only its stored record removed).
    bool StarteBuchen();

private:
    void buchenProtokollKopf();
};

class TFibuUmsatzList {
public:
    std::vector<std::unique_ptr<TFibuUmsatz>> items;
    int Count() const { return int(items.size()); }
    TFibuUmsatz* GetItem(int i) const { return items[size_t(i)].get(); }
    int CountInvalid() const;
    int CountNotOK() const;
    TFibuUmsatz* GetItemNotOK(int i) const;
    int IndexOf(const TFibuUmsatz* u) const;
};
