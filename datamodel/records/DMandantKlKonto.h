#pragma once
// The account row every customer, vendor and G/L account owns: one number space and one key for
// everything that is booked or balanced. It guards its number, refuses removal while opening
// balances or budgets would be lost, proposes the next number of a kind, keeps the account-search
// words and answers from a process-wide cache inside one read snapshot.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <set>

class TbetragRec;
class TDDEnum;
class TSachkonto;
class TWaehrung;
struct TWaehrungDaten;

class TKonto : public TBaseKonto {
    QK_OBJECT(TKonto, TBaseKonto, TRecordClassInfo)
public:
    TKonto();
    ~TKonto() override;

    // The proposal for the next number of a kind: the highest number of that kind counted up by
    // one, keeping its width; "1" when the kind has no account yet.
    static QString NaechsteKtonr(TKontoart Kontoart_Nr);

    // The search words of a text: names keep words of 2 letters, address texts of 4; stop words
    // go. Upper case.
    static QStringList McString_(const QString& text, bool name = true);

    // Raises when this account may not become the collective account of an area.
    void CheckIstAlsSammelkontoErlaubt();

    QString LKurztext();
    void SetKurztext(const QString& value);

    // Search words.
    void McEinfuegen();
    void McDoEinfuegen(const QStringList& schluessel, const QString& nameText, const QString& adressText);
    void McUpdate(bool AdresseChanged);
    void McUpdateKtonr();
    void McLoeschen();
    void McLoeschenUnused();

    // ---- balances
    // Opening balance + debit - credit of all year balances of the account in a fiscal year, in
    // weh (only the rows in weh when nurMitRichtigerWEH). The caller owns the result.
    static std::unique_ptr<TbetragRec> CreateSaldoRecWeh(int32_t Konto_ID, int32_t BJ_ID, const TWaehrungDaten* weh,
                                                         bool nurMitRichtigerWEH);
    std::unique_ptr<TbetragRec> CreateSaldoRecWeh(TBaseBuchungsjahr* BJ, const TWaehrungDaten* weh, bool nurMitRichtigerWEH);
    // The same in the account's own currency.
    std::unique_ptr<TbetragRec> CreateSaldoRec(TBaseBuchungsjahr* BJ);
    // The account's currency: the customer's, vendor's or G/L account's (changeover applied).
    int32_t LWaehrungID();
    // Whether an opening balance may be entered by hand: balance-sheet G/L accounts that are
    // neither the company's opening-balance or P&L account nor collect personal accounts.
    bool LEBHaendisch_Erlaubt();
    // The collective account of the customer's or vendor's area; 0 for none.
    int32_t BereichSammelkontoID();
    TWaehrung* LWaehrung();
    TAutoEuro LWaehrung_Auto_Nr();
    // Whether the account keeps open items (the area's flag for customers and vendors).
    bool LmitOP();
    QString LMatchcode();

    // The primary (home-currency) part of the balance of the current, respectively latest year.
    Currency LSaldo();
    Currency LSaldo_Inl();
    Currency LLetzter_Saldo();
    Currency LLetzter_Saldo_Inl();
    Currency LBudget();
    // The opening balance of the current fiscal year; owned by the account, cached until the next
    // read of the record.
    TbetragRec* LEB_Rec();
    Currency LEB();

    // The parts of the balance at a date: opening balance, debits and credits up to it (month
    // balances of the finished months, movements of the current one), budget to the date and of
    // the whole year. The balance is EB + Soll - Haben.
    void Saldo_Am(TDateTime datum, int32_t KontoBewID, const TWaehrungDaten* Waehrung, TbetragRec& EB, TbetragRec& Soll,
                  TbetragRec& Haben, TbetragRec& Budget, TbetragRec& BudgetJahreswert, bool budgetBerechnen,
                  bool nurMitRichtigerWEH);
    // Turnovers and budget of the months from vonMonat to bisMonat; budgetGesamt over the fiscal
    // year (or twelve months) when berechneGesamtwert.
    void CreateMonatsSaldo_VonBis(TDateTime vonMonat, TDateTime bisMonat, const TWaehrungDaten* Waehrung,
                                  bool berechneGesamtwert, TbetragRec& Soll, TbetragRec& Haben, TbetragRec& Budget,
                                  TbetragRec& budgetGesamt);
    // The turnovers of closing bookings of the fiscal year up to a date (zero without a year).
    void BilanzierungsSaldo_Am(TDateTime datum, int32_t KontoBewID, const TWaehrungDaten* Waehrung, TbetragRec& Soll,
                               TbetragRec& Haben);

    // The personal collective account of a customer or vendor in a fiscal year; owned by the
    // account; none for G/L accounts or without one.
    TSachkonto* GetPersSammelkonto(TBaseBuchungsjahr* BJ);
    TSachkonto* LAktPersonenSammelkonto();
    TSachkonto* LVorjahrPersonenSammelkonto();
    // The numbers of the accounts whose previous-year balance names this one as carry-forward target.
    QString GetEBVonKonten();
    // The account this one's opening balance is carried to; owned by the account.
    TKonto* GetEBNachKonto();
    TBaseKontoBewegung* GetLetzteKontobewegung();

    // The discount settings of the customer's or vendor's area that apply to a G/L account number
    // (the first range row that contains it, else the area's first row); owned by the account;
    // none for G/L accounts or without an area.
    TBaseBereichSkontoeinst* GetBereichSkontoeinstFuerSachkonto(const QString& Ktonr);

    // The balance-limit check of a G/L account: reports a balance beyond its limits.
    void SaldoPruefen();

    // Owner setters: the reference and the owner's number.
    void SKunde(TBaseKunde* value);
    void SLieferant(TBaseLieferant* value);
    void SSachkonto(TBaseSachkonto* value);
    void SAdresse(TBaseAdresse* value) { fAdresse_ID = value ? int32_t(value->fID) : 0; }

    // Relations: the kind as its enumeration row, and the dependents over an index whose first
    // segment is this account (none when there are none).
    TDDEnum* LKontoart();
    void SKontoart(TDDEnum* value);
    // The cash-basis open items of the account, all or the open ones, by date or number (every
    // invoicing kind), and the cash-basis movements whose main account it is.
    TBaseEAOPHeader* LEAOPHeader_Alle_Konto_Datum();
    TBaseEAOPHeader* LEAOPHeader_Alle_Konto_Nummer();
    TBaseEAOPHeader* LEAOPHeader_Offen_Konto_Datum();
    TBaseEAOPHeader* LEAOPHeader_Offen_Konto_Nummer();
    TBaseEAOPBewegung* LEAOPBewegungenH_Hauptkonto();
    TBaseKontoBewegung* LKonto_Bewegungen_Konto();
    TBaseOPHeader* LOP_Header_OP_Konto_offen_nach_Datum();
    TBaseOPHeader* LOP_Header_OP_Konto_offen_nach_Nummer();
    TBaseOPHeader* LOP_Header_OP_Konto_nach_Datum();
    TBaseOPHeader* LOP_Header_OP_Konto_nach_Nummer();
    // By project number, item number and date.
    TBaseOPHeader* LOP_Header_Projektnummer_OP_Nummer_OP_Datum();
    TBaseOPHeader* LOP_Header_OP_Konto_bezahlte_nach_Datum();
    TBaseOPHeader* LOP_Header_OP_Konto_bezahlte_nach_Nummer();
    TBaseOPHeader* LOP_Header_OP_Konto_nach_Aenderungsdatum();
    TBaseOPHeader* LOP_Header_OP_Konto_nach_CErsteBewegungDatum();
    TBaseOPHeader* LOP_Header_OP_Konto_nach_CLetzteBewegungDatum();
    TBaseKontosuche* LKontosuche_Konto_ID();
    TBaseSaldoJahr* LSalden_Jahre_Nach_Konto();
    TBaseSaldoMonat* LSalden_Monate_Nach_Konto();
    TBaseProjekt* LProjekte_Nummer();
    TBaseProjekt* LProjekte_Bezeichnung();
    TBaseZahlungsverkehrZeile* LZahlungsverkehrZeilen_Drucken();
    void SetupRelations() override;

    QString IdText() override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;
    void RICheckRemovable() override;
    void BeforeChange() override;
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    bool isCachedKurzTxt = false;
    QString fKurzText;
    // Ids of the search rows confirmed during a search-word update; none outside one.
    std::set<int32_t>* fOldKontosuche = nullptr;
    std::unique_ptr<TSachkonto> fAktPersSammelkonto;
    std::unique_ptr<TSachkonto> fVJPersSammelkonto;
    std::unique_ptr<TSachkonto> fPersSammelkonto;
    std::unique_ptr<TbetragRec> fCachedEB;
    std::unique_ptr<TKonto> FEBNachKonto;
    std::unique_ptr<TBaseKontoBewegung> FLetzteKontobewegung;
    std::unique_ptr<TBaseBereichSkontoeinst> FBereichSkontoeinst;
};

// The account by number, by id or by the id of its G/L account. Inside one read snapshot or
// transaction each key is read at most once; outside one every call reads again. The result
// belongs to the cache: valid until the next lookup outside a snapshot. None when not found.
TKonto* KontoWoPB(const QString& Ktonr);
TKonto* KontoWoPBID(int32_t Konto_ID);
TKonto* KontoWoPBSachkontoID(int32_t Sachkonto_ID);
void ClearKtoSnapshotList();
// Whether the account cache answers a look-up inside a snapshot or transaction from what it read
// before (false: the report formulas' setting) or reads the account again, dropping its cached
// opening balance, short text, last movement and collective accounts, so that values changed
// since read fresh (true: the account-sheet print's setting). The account object stays the same.
extern bool KontoClearCache;

// Set by the main program: the balance-limit check runs; the open client is the in-house
// customer administration (contact persons become search words).
extern bool SaldenPruefungEingeschaltet;
// (defined with the system users, whose ticket password it governs: DSystemKl)
extern QString EigenverwaltungActiv;
// The client enters external document numbers without any document archive: the client's
// stored switch, taken when the client's settings are read at its opening (false while none is open).
extern bool ExtBelegnummerOhneArchiv;
// The journal-correction service for a new customer or vendor account of an area: checks the
// area's new collective accounts, then sets up the account's personal opening-balance accounts
// for all fiscal years. Installed by its owner; without it nothing is set up.
extern std::function<void(TKonto& konto, int32_t bereichID)> KontoNeuesPersonenkonto;
// True while an account removal runs its cascades.
extern bool SaldenDatenLoeschen;
// Where the balance-limit check reports (level, text); the main program routes it to its message
// log. Without one the text goes to the program's warning output.
extern std::function<void(int level, const QString& text)> KontoSaldoMeldung;
