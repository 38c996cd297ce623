#pragma once
// Open items of customers, vendors and G/L accounts and their movements. An item stores no
// amounts of its own: invoice, payments, discounts and proposals are its movements, and the paid
// flag and the cached sums of the item are derived from them by UpdateBezahlt. The movement hooks
// keep the item current themselves, so no writer of a movement can leave a paid item open or an
// open item paid.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresseBank.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TbetragRec;
class TOPBewegung;
class TOPHeaderGegenKto;
class TOPHeader;
class TKonto;
class TKontoBewegung;
class TWaehrung;
class TDDEnum;
class TZahlungsbedingung;
struct TWaehrungDaten;

// r read by its id (accounts by their own key, customers and vendors by their address); false
// for id 0 or a missing row.
template <class R>
bool OPLiesID(R& r, int32_t id)
{
    if (id == 0)
        return false;
    r.GetPB()->SetStatusFilter({4});
    if constexpr (std::is_base_of_v<TBaseKonto, R>)
        r.SetKeyKonto_ID(id);
    else if constexpr (std::is_base_of_v<TBaseKunde, R> || std::is_base_of_v<TBaseLieferant, R>)
        r.SetKeyAdresseID(id);
    else
        r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// Raised when an open-item movement would be written outside a transaction: the movement and
// the paid state of its item must never be found apart.
QK_DECLARE_EXCEPTION(EOPBewegungFehler, EValidationViolation);

// ---------------------------------------------------------------- unit-wide switches

// Key date of open-item lists: the date the "...Am" sums of an item refer to (null: none).
extern TDateTime OPListeDatum;
// Items whose last movement goes but that payment-run details still name stay when a caller has
// set this list up; their ids are collected in it. None: such items are removed.
extern std::unique_ptr<QList<int32_t>> NotDeletedOP;
// Third pass of a database conversion: only the paid flag and the cached fields are kept.
extern bool ThirdPassRunning;
// Whether the computation may use the cached sums stored in the item.
extern bool DoUseOPCachedValue;

// ---------------------------------------------------------------- services of other subsystems
// Each owner installs its own; the defaults do nothing (or, for questions, answer No).

// A log message with its level (5 status changes, 6 warnings).
extern std::function<void(int level, const QString& text)> OPMeldung;
// Queues a task with its text arguments, run after the current transaction commits.
extern std::function<void(const QString& name, const QStringList& args)> OPAddAfterTransaction;
// Hands the paid state (6 paid, 7 open) of the journal entry journalHeaderID with the external
// document id to the document archive; raises on failure. Installed with the archive.
extern std::function<void(int32_t journalHeaderID, int status, const QString& externeUID)> OPBelegarchivStatus;
// Sets the processability of the journal entries of an on-account item (ts as its ordinal).
extern std::function<void(TOPHeader& oph, int ts)> OPVerarbeitbarAendern;
// Removes the journal line that carries the account movement kontoBewID (with its whole booking).
extern std::function<void(int32_t kontoBewID)> OPJournalZeileEntfernen;
// The open-item side of an account movement's removal: the proposals it set inactive become
// proposals again and its open-item movements go with their proposals. Installed by the program
// as KontoBewegungVorEntfernen.
void OPKontoBewegungVorEntfernen(TKontoBewegung& bewegung);
// Appends (insert) or deletes the mirror of a movement in the cash-basis item eaopHeaderID.
extern std::function<void(int32_t eaopHeaderID, TOPBewegung& bew, bool insert)> OPEAOPHeaderAbgleich;

// The four views of an amount group of the open-item tables: primary (the euro part when the
// changeover applies, else the own-currency part), alternative (the other one), home and home
// alternative (euro or book part as the client swaps its currencies).
enum TOPSicht { osPrimaer, osAlternativ, osInland, osInland_Alternativ };

// The kind of bank connection a payment asks for, as a connection's BIK code gives it ("ACH",
// "WIRE", "CHK"); amALL takes any.
enum TACHMode { amALL, amACH, amWIRE, amCHK };
Currency OPBetragSicht(bool umstellung, Currency buch, Currency euro, Currency fremd, TOPSicht sicht);
#define OP_BETRAG_SICHTEN(C, G, Umst)                                                                                  \
    Currency C::L##G##_Primaer() { return OPBetragSicht(Umst(), f##G, f##G##_Euro, f##G##_Fremd, osPrimaer); }         \
    Currency C::L##G##_Alternativ() { return OPBetragSicht(Umst(), f##G, f##G##_Euro, f##G##_Fremd, osAlternativ); }   \
    Currency C::L##G##_Inland() { return OPBetragSicht(Umst(), f##G, f##G##_Euro, f##G##_Fremd, osInland); }           \
    Currency C::L##G##_Inland_Alternativ()                                                                             \
    {                                                                                                                  \
        return OPBetragSicht(Umst(), f##G, f##G##_Euro, f##G##_Fremd, osInland_Alternativ);                            \
    }

// The cached sum groups of an open item: the five sums, then the same with proposals.
#define OP_C_GRUPPEN(X)                                                                                                \
    X(CSRechnungen) X(CSZahlungen) X(CSNachlaesse) X(CSEntstehung) X(CSAusgleich) X(CVSRechnungen) X(CVSZahlungen)     \
        X(CVSNachlaesse) X(CVSEntstehung) X(CVSAusgleich)

// ---------------------------------------------------------------- the open-item computation

// Raised by a member of the computation that only the main program's full computation answers,
// when none is installed: no made-up value stands in for it.
QK_DECLARE_EXCEPTION(EOPBerechnungFehlt, Exception);

// Copies of an item's movements in print order, owned by the computation that built them.
class TOPBewListe : public TPersistent {
    QK_OBJECT(TOPBewListe, TPersistent, TClassInfo)
public:
    TOPBewListe();
    ~TOPBewListe() override;
    int Count() const { return int(fItems.size()); }
    TOPBewegung* Items(int i) const { return fItems.at(size_t(i)).get(); }
    TOPBewegung* Add(std::unique_ptr<TOPBewegung> b);
    void Clear();

private:
    std::vector<std::unique_ptr<TOPBewegung>> fItems;
};

// The sums of one open item, derived from its movements. The main program may register its own
// class; until it does, the computation over the stored movements serves.
class TBaseOPBerechnung {
public:
    TBaseOPBerechnung();
    virtual ~TBaseOPBerechnung();

    TDateTime LOPAm() const { return fOPAm; }
    void SetOPAm(TDateTime value) { fOPAm = value; }
    // An own copy of the item; none frees the copy.
    TOPHeader* LOPHeader() const { return fOPHeader.get(); }
    void SOPHeader(TOPHeader* value);

    double Skontierbar = 0;
    bool SkontierbarBerechnet = false;

    virtual TOPBewegung* LEntstehung() = 0;
    virtual int32_t LAnzBewegungenEx() = 0;
    virtual int32_t LAnzBewegungenAmEx() = 0;
    virtual bool LNurInaktive() = 0;
    virtual bool LNurVorschlaege() = 0;
    virtual const TbetragRec* LSummeAusgleich() = 0;
    virtual const TbetragRec* LSummeEntstehung() = 0;
    virtual const TbetragRec* LSummeEntstehungAm() = 0;
    virtual const TbetragRec* LSummeNachlaesse() = 0;
    virtual const TbetragRec* LSummeNachlaesseAm() = 0;
    virtual const TbetragRec* LSummeOffen() = 0;
    virtual const TbetragRec* LSummeOffenAm() = 0;
    virtual const TbetragRec* LSummeRechnungen() = 0;
    virtual const TbetragRec* LSummeRechnungenAm() = 0;
    virtual const TbetragRec* LSummeSkontoErlaubt() = 0;
    virtual const TbetragRec* LSummeZahlungen() = 0;
    virtual const TbetragRec* LSummeZahlungenAm() = 0;
    virtual const TbetragRec* LVSummeAusgleich() = 0;
    virtual const TbetragRec* LVSummeEntstehung() = 0;
    virtual const TbetragRec* LVSummeNachlaesse() = 0;
    virtual const TbetragRec* LVSummeOffen() = 0;
    virtual const TbetragRec* LVSummeRechnungen() = 0;
    virtual const TbetragRec* LVSummeZahlungen() = 0;
    virtual TDateTime LLetzteBewegungDatum() = 0;
    virtual QString LLetzteBewegungNummer() = 0;
    virtual TDateTime LErsteBewegungDatum() = 0;
    virtual bool LZahlungenVorhanden() = 0;
    virtual void AssignCache(TBaseOPBerechnung* source) = 0;
    // The ids of the items the computation touched (this item and items linked by rebookings).
    virtual std::vector<int32_t> GetUsedOPHeaderIDList() = 0;
    // The discount percentage that applies on datum (0 after the discount periods).
    virtual double SkontoProzent_lfd(TDateTime datum) = 0;
    virtual void StarteBerechnung(bool nurSummen, bool useCache) = 0;

    // ---- what only the full computation answers (the defaults raise EOPBerechnungFehlt)
    // VAT rate of the item as a fraction (0.2 for 20 %).
    virtual double LMwstProzent();
    // Base and tax of the item's on-account postings and of its cash-basis (received
    // consideration) rows, in the item's sign.
    virtual const TbetragRec* LAkontoUstBasisSumme();
    virtual const TbetragRec* LAkontoUstSteuerSumme();
    virtual const TbetragRec* LVereinnahmtUstBasisSumme();
    virtual const TbetragRec* LVereinnahmtUstSteuerSumme();
    // The item holds movements without account movement (taken over from old data).
    virtual bool LDosBewegungen();
    // Date ("dd.mm.yyyy") and amount of each partial payment of an invoice, one per line.
    virtual QString LTeilzahlungen_Betrag();
    virtual QString LTeilzahlungen_Datum();
    // The movements for printing: a movement rebooked from another item gathered with the
    // entries of the same origin, then its discount and exchange difference.
    virtual TOPBewListe* LOPBewListe_Druck();
    // Removes the journal lines the item's cash-basis tax rows came from; a row that cannot be
    // removed is passed over.
    virtual void LoescheVereinnahmtZeilenINTERN();
    // The discount the item allows on datum (owned by the computation).
    virtual const TbetragRec* Skonto_lfd(TDateTime datum);

private:
    TDateTime fOPAm;
    std::unique_ptr<TOPHeader> fOPHeader;
};

using TOPBerechnungFabrik = std::function<std::unique_ptr<TBaseOPBerechnung>()>;
// Stores the factory of the computation class; a later call replaces it, none restores the
// computation over the stored movements.
void RegisterBaseOPBerechnung(TOPBerechnungFabrik fabrik);
std::unique_ptr<TBaseOPBerechnung> CreateOPBerechnung();

// ---------------------------------------------------------------- the open item

class TOPHeader : public TBaseOPHeader {
    QK_OBJECT(TOPHeader, TBaseOPHeader, TRecordClassInfo)
public:
    TOPHeader();
    ~TOPHeader() override;

    // Recomputes the paid flag and the cached fields in the buffer (the item is not stored);
    // true when the caller must store it.
    bool UpdateBezahlt(bool mitUmgeb, bool check);
    // Maintenance run: recomputes the paid flags of all items, removes items without movements.
    static void UpdateBezahltFlags();
    // Switches the proposals of the item (all, or those of FindIt) between proposal and inactive.
    void SetZVVorschlaegeInaktiv(bool inaktiv, int32_t FindIt, int32_t inaktivKtoBID);

    void PrepareCache(bool mitSkontierbar, bool useCache);
    void ClearCache();
    void AssignCache(TBaseOPBerechnung* opBerechnung);
    void AbgleichBelegarchiv();

    // Sums of the item (owned by the computation; valid until the cache is cleared).
    const TbetragRec* LSummeRechnungen();
    const TbetragRec* LSummeZahlungen();
    const TbetragRec* LSummeSkonto();
    const TbetragRec* LSummeOffen();
    const TbetragRec* LSummeEntstehung();
    const TbetragRec* LSummeAusgleich();
    const TbetragRec* LVorschlagSummeRechnungen();
    const TbetragRec* LVorschlagSummeZahlungen();
    const TbetragRec* LVorschlagSummeSkonto();
    const TbetragRec* LVorschlagSummeOffen();
    const TbetragRec* LVorschlagSummeEntstehung();
    const TbetragRec* LVorschlagSummeAusgleich();
    // The same at the key date OPListeDatum (the sums without date when it is null).
    const TbetragRec* LSummeOffenAm();
    const TbetragRec* LSummeRechnungenAm();
    const TbetragRec* LSummeZahlungenAm();
    const TbetragRec* LSummeSkontoAm();
    const TbetragRec* LSummeEntstehungAm();
    int32_t LAnzBewegungenAm();
    const TbetragRec* CalcSummeOffenAm(TDateTime datum);
    // The discount allowed on datum (a new amount, owned by the caller).
    std::unique_ptr<TbetragRec> CreateSummeSkontoErlaubtAm(TDateTime datum);
    const TbetragRec* LSummeSkontoErlaubt();
    double LSkontierbar();
    // What only the full computation answers (it raises EOPBerechnungFehlt without one): the
    // VAT rate in percent, the on-account and cash-basis VAT sums, old movements without
    // account movement, the partial payments; the print list is computed without cached sums.
    double LMwstProzent();
    const TbetragRec* LAkontoUstBasisSumme();
    const TbetragRec* LAkontoUstSteuerSumme();
    const TbetragRec* LVereinnahmtUstBasisSumme();
    const TbetragRec* LVereinnahmtUstSteuerSumme();
    bool LDosBewegungenOhneKB();
    QString LTeilzahlungen_Betrag();
    QString LTeilzahlungen_Datum();
    TOPBewListe* LOPBewListe();
    void LoescheVereinnahmtZeilenINTERN();
    bool LZahlungenVorhanden();
    QString LLetzteBewegungNummer();
    int32_t LAnzBewegungen();
    bool LNurVorschlaege();
    bool LNurInaktive();
    TDateTime LErsteBewegungDatum();
    TDateTime LLetzteBewegungDatum();
    // The movement that created the item; none for an item without id or origin.
    TOPBewegung* LEntstehung();

    // Currency views of the cached sums: the cached-sum currency (or the client's secondary one
    // when the changeover applies), the other of the two, the client's home currencies; per group
    // the four amount views and the writer of its three parts.
    bool LCWaehrung_Auto_Umstellung();
    TWaehrung* LCWaehrung();
    TWaehrung* LCWaehrung_Alternativ();
    TWaehrung* LCWaehrung_Inland();
    TWaehrung* LCWaehrung_Inland_Alternativ();
    void SCWaehrung(TWaehrung* value);
#define OP_C_GRUPPE(G)                                                                                                 \
    Currency L##G##_Primaer();                                                                                         \
    Currency L##G##_Alternativ();                                                                                      \
    Currency L##G##_Inland();                                                                                          \
    Currency L##G##_Inland_Alternativ();                                                                               \
    void Schreibe##G(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,             \
                     Currency BetragZu2, double& Kurs, bool Ankaufskurs);
    OP_C_GRUPPEN(OP_C_GRUPPE)
#undef OP_C_GRUPPE

    // Relations that do more than store the id.
    void SKonto(TBaseKonto* k);
    void SProjekt(TBaseProjekt* p);
    // The item's movements in key Konto, Datum or Zahlungsstatus; none without movements.
    TOPBewegung* LOP_Bewegungen_Konto();
    TOPBewegung* LOP_Bewegungen_Datum();
    TOPBewegung* LOP_Bewegungen_Zahlungsstatus();

    // ---- payment terms, dunning data and queries
    void InitFromStammdaten(bool nurKond);
    static void CopyZahlBedInfo(TOPHeader& fromZahlBed, TOPHeader& toZahlBed);
    static void CopyZahlBedInfoFromZB(TBaseZahlungsbedingung& fromZahlBed, TOPHeader& toZahlBed);
    // Days from Valuta to the day the terms name (raises EAssertionFailed for an unknown kind).
    static int ZBTageErmitteln(TDateTime Valuta, TZahlbedTageart ZBTageart, uint16_t ZBTag, bool ZBUltimo);
    TDateTime LFaellig_Skonto1();
    TDateTime LFaellig_Skonto2();
    TDateTime LFaellig_Netto();
    QString LKonditionen();
    QString GetMahnInfo();
    TDateTime GetMahnDatum();
    TMahnsperre LMahnsperre_Effektiv_Nr();
    // The bank connection for payments: the item's own, else the partner's (for a customer,
    // with auchLieferantWennKunde, also its offsetting vendor's); asked for another kind than the
    // connection's own, the last of the partner address's connections of that kind when there is
    // one. Owned by this item.
    TBaseAdresseBank* Adresse_BankZV(bool auchLieferantWennKunde, TACHMode ACHMode = amALL);
    TBaseAdresseBank* LAdresse_Bank2();
    // As LAdresse_Bank2: the nation is not used.
    TBaseAdresseBank* LAdresse_Bank3(int32_t Hausbank_Nation_ID);
    // The evidence and intermediate accounts that the item's bookings leave unbalanced: one line
    // per account (its number and sum), joined with CR LF; empty when all balance.
    QString LEAEvidenzTest();
    // Adds the net and VAT amounts of the account movements of the item: received-consideration
    // transfers to Netto and Mwst, all others to zwNetto and zwMwst; whether the item has movements.
    bool GetNettoMwst(TbetragRec& Netto, TbetragRec& Mwst, TbetragRec& zwNetto, TbetragRec& zwMwst);
    bool LAkontoBuchungen();
    // Whether the customer item's origin was booked against received consideration.
    bool LVereinnahmtBuchungen();
    bool LinZahlungsvorschlag();
    bool KBewZugeordnet(int32_t KBewID, int32_t& FindIt);
    // The amount of the first movement booked by KBewID whose Buchvorgang is in bv; none else.
    std::unique_ptr<TbetragRec> CreateKBewZugeordnetBetrag(int32_t KBewID, std::initializer_list<TBuchvorgang> bv);
    // A cursor over the movements up to OPListeDatum (owned by the item); none without a date.
    TOPBewegung* LOP_Bewegungen_FuerExport();
    // Creates the item this record describes (account, project, number, date) when missing.
    void SOPAnlegenFuerImport(bool value);
    bool LOPAnlegenFuerImport() const { return false; }

    // ---- instalments
    // The amount open at Value (today for the null date) under the item's instalment plan: the
    // payments so far against the instalments due by then; without a plan the open sum. Computed
    // once per cache life; owned by the item.
    const TbetragRec* CalcRateOffenAm(TDateTime Value);
    const TbetragRec* LRateOffenAm();
    // The value date of the instalment the payments so far reach (null without a plan).
    TDateTime LRateValutaDatum();
    Currency LSummeRechnungenFuerRate();

    // ---- contra accounts
    // The contra accounts of the item's origin booking, built once per cache life; owned by the
    // item; empty without origin.
    const std::vector<std::unique_ptr<TOPHeaderGegenKto>>& GetGegenKtoListe();
    // One line per contra account: what 1 its cost type or "S " + account number and ":", what 2
    // its gross amount (negated for a vendor item), what 3 both.
    QString intGetGegenKtoListeAsText(int what);
    QString GetGegenKtoListeAsText() { return intGetGegenKtoListeAsText(1); }
    QString GetGegenKtoListeAsText_Betraege() { return intGetGegenKtoListeAsText(2); }

    QString IdText() override;
    void Init() override;
    void AfterGet(int16_t status) override;
    void BeforeChange() override;
    bool BeforeInsert() override;
    bool BeforeUpdate() override;
    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    template <class SetKey>
    TOPBewegung* bewegungenAb(SetKey setKey);
    void pruefeBankverbindung(const QString& trenner);
    void sichernCachedGruppen();
    void einmalPartnerAbgleichen(bool letzterBezahlt);
    bool letzterOffenerOP();

    std::unique_ptr<TBaseOPBerechnung> fOPBerechnung_Fast;
    std::unique_ptr<TBaseOPBerechnung> fOPBerechnung_FastEnt;
    std::unique_ptr<TBaseOPBerechnung> fOPBerechnung_SlowEigen;
    TBaseOPBerechnung* fOPBerechnung_Slow = nullptr;
    std::unique_ptr<TOPBewegung> fExportOPBew;
    std::unique_ptr<TOPBewegung> fBewegungen;
    std::unique_ptr<TAdresseBank> fBankZV;
    TDateTime cachedDateAm;
    std::unique_ptr<TbetragRec> fRateOffenAm;
    TDateTime fRateValutaDatum;
    bool fGegenKtoGelesen = false;
    std::vector<std::unique_ptr<TOPHeaderGegenKto>> FGegenKtoListe;
};

// ---------------------------------------------------------------- the open-item movement

class TOPBewegung : public TBaseOPBewegung {
    QK_OBJECT(TOPBewegung, TBaseOPBewegung, TRecordClassInfo)
public:
    TOPBewegung();
    ~TOPBewegung() override;

    bool LWaehrung_Auto_Umstellung();
    Currency LBetrag_Primaer();
    Currency LBetrag_Alternativ();
    Currency LBetrag_Inland();
    Currency LBetrag_Inland_Alternativ();
    void SWaehrung(TBaseWaehrung* value);
    // Betrag when w is the client's primary currency, Betrag_Euro for the secondary one,
    // Betrag_Fremd for the movement's own currency, else 0.
    Currency CurrencyFromWEH(int32_t waehrungID);
    // The amount of the movement (owned, re-read on every call); the setter writes it back.
    TbetragRec* LBetragRec();
    void SBetragRec(const TbetragRec& value);
    // The account movement the movement originally stems from.
    int32_t LKonto_BewegungUrspID() const;
    // The payment-run detail naming the movement as payment, discount, exchange difference or
    // special payment (in that order); none without.
    TBaseZahlungsZeileDetail* LZahlungsZeileDetail();
    // Removes the movement together with its payment-run detail or rebooked movement.
    void MitVorschlagLoeschen();
    void UpdateEAOPH(bool insert);
    // Whether the movement is the origin of its item (booked, not merged).
    bool IstEntstehung() const;
    // For an assignment booking (document type "OPZ"): the other items its account movement
    // books, one line each: document type and number, date, amount with currency.
    QString LOPZBewegungen1();
    QString LOPZBewegungen2();
    QString LOPZBewegungen3();
    // The text of Buchvorgang, "Zuweisung" for an assignment booking with other items.
    QString LBuchvorgangTextEff();
    void ClearCache();

    QString IdText() override;
    void Init() override;
    void ReInit() override;
    void AfterGet(int16_t status) override;
    bool BeforeInsert() override;
    bool BeforeUpdate() override;
    void AfterInsert(int16_t status) override;
    void AfterUpdate(int16_t status) override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    void opAktualisieren();
    void opzTexte();
    std::unique_ptr<TBaseOPBewegung> FOrigOPB;
    QString FOPZBewegungen1, FOPZBewegungen2, FOPZBewegungen3;
    std::unique_ptr<TbetragRec> fBetragRec;
};
