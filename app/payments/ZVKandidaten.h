#pragma once
// The candidate list of a proposal: one row of the client table TmpLieferantOP per open item
// that may go into the proposal, kept apart by the run mode, with the display texts the list
// shows; the full candidate test per mode and the cheaper display filter of a shown row. The
// proposal editor fills the filter settings from its filter pane.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <map>
#include <tuple>
#include <vector>

class TOPBerechnungItem;
class TOPHeader;
class TValueFilter;
struct TFilterSpez;

// Which house banks' items the list shows.
enum TZVBankUmfang : int32_t {
    buNurGleicheBLZ = 0,
    buNurGleicheHausbank = 1,
    buAuchOhneHausbank = 2,
    buAlle = 3,
};

// The settings of the filter pane of one mode.
struct TZVKandidatenFilter {
    TZVModus modus = zvZahlung;
    TZVBankUmfang bankUmfang = buAuchOhneHausbank;
    // Payment: the classic kinds shown (Inlands-/Auslandsüberweisung, -scheck, ohne); collection:
    // the collection kinds of the customers (Abbuchung, Einzug, Posteinzug, ohne).
    QSet<int32_t> zahlarten;
    // Payment group: the code of the partner's payment method (0: any).
    int32_t zahlgruppe = 0;
    // Blocked items are listed too.
    bool mitSperre = true;
    QString vonKonto, bisKonto;
    bool nachMatchcode = false;
    // Area codes; 0 as upper bound means no limit.
    int32_t bereichVon = 0, bereichBis = 0;
    bool optimiert = true;
    bool keineOPinZukunft = false;
    int32_t tageInZukunft = 14;
    // 0 OP-Datum, 1 Valuta-Datum, 2 Fällig (Netto), 3 Fällig (Skonto).
    int32_t datumsSortierung = 0;
    // Dunning: also items collected by the client, the invoice-number range.
    bool einzieherMahnen = false;
    QString rechnungVon, rechnungBis;
    // "Nur zu mahnende Rechnungen anzeigen" with its date: a block ending before it counts as none.
    bool nurZuMahnende = false;
    TDateTime mahnFilterDatum;
    // "Filter &verwenden": the user's stored filter of the mode, tested on an item last.
    std::shared_ptr<TValueFilter> wertFilter;
};

// The stored value filter of a mode's open items ("&Filter..."), one per mode.
TFilterSpez KandidatenFilterSpez(TZVModus modus);

// The right list's sort orders.
enum TZVKandidatenSortierung : int32_t { ksKontoNr = 0, ksMatchcode = 1, ksDatum = 2 };

class TZVKandidatenListe {
public:
    // run: the run being edited (its house bank and due-by date).
    TZVKandidatenListe(TBaseZahlungsverkehr& run, TZVKandidatenFilter filter);
    ~TZVKandidatenListe();

    TZVKandidatenFilter& Filter() { return fFilter; }

    // art: 0 normal, 1 customers offset against vendors in the list, 2 customers with a negative
    // balance (refunds); opID / kontoID: one item or account, -1 for all.
    void BerechneOPListe(int32_t art, int32_t opID, int32_t kontoID);
    // voll: the full test on op (read by its id when none); else the display filter of a row.
    bool IstOPKandidat(int32_t opID, TOPHeader* op, bool voll, int32_t art);
    // Removes every row of the mode and forgets what the builds collected.
    void LoescheOPListe();
    // The rows of the mode in the order chosen, as open-item ids.
    std::vector<int32_t> Zeilen(TZVKandidatenSortierung sortierung);
    // Zeilen that pass the display filter.
    std::vector<int32_t> SichtbareZeilen(TZVKandidatenSortierung sortierung);
    int32_t MaxOPs() const { return fMaxOPs; }

    // The eight display texts of a candidate: open amount, currency, dunning level, instalment
    // total, bank marker, conditions, discount date, net date (computed once, then cached).
    const QStringList& Texte(int32_t opID);
    // The payment kind the item gets in the run (cached per account and bank connection).
    TZV_Zahlart Zahlart(TOPHeader& op) { return zahlart(op); }
    void TexteVergessen(int32_t opID);

    // Due for dunning at the run's date: past the net date plus the first dunning interval, and
    // past the customer's last dunning date plus the interval of the level that follows.
    bool IstMahnfaellig(TOPHeader& op);

    // The item has no booked movement: proposals and inactive movements only. lesen: a record to
    // read the movements with, kept by a build so that each item does not open the table anew.
    static bool NurVorschlagsBewegungen(TOPHeader& op, TBaseOPBewegung* lesen = nullptr);
    // The offset vendor's account number a customer's row of a payment run carries, else empty.
    QString GegenLieferantNr(TOPHeader& op);
    // The hint of a candidate's account, matchcode and date after its address: the instalment's
    // value date, or the value, discount and net dates; then its bank connection.
    QString TerminHinweis(TOPHeader& op);
    // The customer has an offset vendor that the list holds in payment mode.
    bool HatGegenverrechnungImZV(const TBaseKunde& kunde);
    // Offset customers met while building; rebuilt with art 1 by RefreshGegenverrechnungKU.
    const QSet<int32_t>& GegenverrechnungKunden() const { return fGegenKunden; }
    void RefreshGegenverrechnungKU();
    const QSet<int32_t>& RueckueberweisungsOPs() const { return fRueckOPs; }
    // "Alle Kunden mit negativem Saldo" built reverse transfers into the list.
    bool MitRueckueberweisungsOP() const { return fMitRueckueberweisungsOP; }

private:
    // The per-list caches of texts, open amounts, partners, payment kinds, markers and sums.
    void CachesLeeren();
    // What the tests read of the item's account and partner.
    struct Partner {
        bool vorhanden = false;
        TKontoart art = kaSachkonto;
        QString kontoNr, matchcode;
        int32_t adresseID = 0;
        int32_t bereichCode = 0;
        int32_t zahlgruppe = 0;
        int32_t zahlungsHausbank = 0;
        bool sperre = false;
        // A vendor's offset customer (address id); a customer's offset vendor's account number.
        int32_t gegenKunde = 0;
        QString gegenLieferantNr;
        Currency saldoInl;
    };
    bool vollerTest(TOPHeader& op, int32_t art);
    // The settings of the mode's filter page.
    bool modusTest(TOPHeader& op, int32_t art);
    bool kontoImBereich(const QString& schluessel) const;
    bool bereichPasst(int32_t bereichCode) const;
    Currency offenerBetrag(TOPHeader& op, TOPBerechnungItem* opb);
    Currency offenGemerkt(TOPHeader& op);
    // Account, bank connection, currency and the two payment kinds of an item.
    struct BankSchluessel {
        int32_t teile[5] = {};
        bool operator==(const BankSchluessel& o) const { return std::equal(teile, teile + 5, o.teile); }
        friend size_t qHash(const BankSchluessel& s, size_t seed = 0) { return qHashRange(s.teile, s.teile + 5, seed); }
    };
    static BankSchluessel bankSchluessel(const TBaseOPHeader& op);
    TZV_Zahlart zahlart(TOPHeader& op);
    // The marker of a connection apart from the date; nation: the one whose SEPA membership at
    // the reference date may still clear it (0: none).
    struct BankMarker {
        QString text;
        int32_t nation = 0;
    };
    BankMarker bankMarkerBerechnen(TOPHeader& op);
    QStringList texteBerechnen(TOPHeader& op, TDateTime bezug);
    QString bankMarker(TOPHeader& op, TDateTime bezug);
    bool hausbankPasst(TOPHeader& op);
    // A row of the list as the walk computes it, written after the walk's reads.
    struct Zeile {
        int32_t opID = 0, kontoID = 0, bereichCode = 0;
        QString bezeichnung, kontoNr;
        TDateTime datum;
        TZV_Zahlart zahlart = zzOhne;
    };
    Zeile zeileVorbereiten(TOPHeader& op, int32_t art);
    void zeileSchreiben(const Zeile& z);
    void zeileEinfuegen(TOPHeader& op, int32_t art) { zeileSchreiben(zeileVorbereiten(op, art)); }
    TDateTime sortierDatum(TOPHeader& op);
    std::unique_ptr<TOPBerechnungItem> berechnung(TOPHeader& op);
    // The item has an instalment plan (its relation is a key-range read: asked once per item).
    bool mitRaten(TOPHeader& op);
    QString waehrungsName(int32_t waehrungID);
    // A day as "dd.mm.yyyy" and an item's terms without "Kond.: ": few distinct ones per list.
    QString tagText(int64_t tag);
    QString konditionenText(TOPHeader& op);
    const Partner& partner(TOPHeader& op);
    static Partner partnerLesen(int32_t kontoID);

    TBaseZahlungsverkehr& fLauf;
    TZVKandidatenFilter fFilter;
    int32_t fMaxOPs = 0;
    bool fMitRueckueberweisungsOP = false;
    QSet<int32_t> fRueckOPs;
    QSet<int32_t> fGegenKunden;
    QHash<int32_t, QStringList> fTexte;
    QHash<int32_t, Currency> fOffen;
    QHash<int32_t, Partner> fPartner;
    QHash<int32_t, bool> fRaten;
    // While a full build walks: the items that have a plan, read in one pass beforehand.
    std::optional<QSet<int32_t>> fRatenOPs;
    QHash<int32_t, QString> fWaehrungen;
    QHash<int64_t, QString> fTagTexte;
    std::map<std::tuple<int32_t, int64_t, int32_t, int64_t, int32_t>, QString> fKonditionen;
    // Payment kinds and bank markers by account, connection, currency and partner kind.
    QHash<BankSchluessel, TZV_Zahlart> fZahlarten;
    QHash<BankSchluessel, BankMarker> fMarker;
    // The descriptions of bank connections for the hints, by connection id.
    QHash<int32_t, QString> fBankTexte;
    // Whether a nation lies outside the SEPA area on a day (nation id and day).
    QHash<qint64, bool> fNichtSEPA;
    // Whether cached sums of a currency and euro mode read their euro part.
    QHash<qint64, bool> fUmstellung;
    // Highest dunning level of each account's open items; open sums per account of a dunning build.
    QHash<int32_t, int32_t> fHoechsteStufe;
    QHash<int32_t, Currency> fKontoSummen;
    // While a full build walks: one record each for the movement test and the rows written.
    std::unique_ptr<TBaseOPBewegung> fBewegung;
    std::unique_ptr<TBaseTmpLieferantOP> fZeile;
};
