#pragma once
// One account movement: the debit or credit side of a journal line on one customer, vendor or
// G/L account, with its net and VAT amounts in book currency, euro and transaction currency and
// its tax data. Every insert, update and removal moves the month balance of its account, calendar
// month and currency by exactly the movement's amounts, inside the writer's transaction; the month
// balance carries the change on into the year balance.
//
// The class also answers what lists and prints ask of a movement: its counter account, the other
// movements of its line, its running balance and its EU sales-list sign.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <tuple>

class TbetragRec;
class TDDEnum;
class TKonto;
class TWaehrung;
struct TWaehrungDaten;

class TKontoBewegung : public TBaseKontoBewegung {
    QK_OBJECT(TKontoBewegung, TBaseKontoBewegung, TRecordClassInfo)
public:
    TKontoBewegung();
    ~TKontoBewegung() override;

    // Drops the cached amounts, running balances and counter-account data.
    virtual void ClearCache();

    // Adds (true) or takes out (false) this movement on the month balance of its account,
    // calendar month and currency, in a transaction nested into the caller's.
    void ChangeSaldo(bool Dazu);

    // ---- currency views
    // Whether the euro changeover applies to the movement's amounts.
    bool LWaehrung_Auto_Umstellung() const;
    TWaehrung* LWaehrung();
    TWaehrung* LWaehrung_Alternativ();
    TWaehrung* LWaehrung_Inland();
    TWaehrung* LWaehrung_Inland_Alternativ();
    // Stores the currency; a currency outside the EU never changes over to the euro.
    void SWaehrung(TWaehrung* value);
    Currency LNetto_KB_Primaer() const;
    Currency LNetto_KB_Alternativ() const;
    Currency LNetto_KB_Inland() const;
    Currency LNetto_KB_Inland_Alternativ() const;
    Currency LMwst_KB_Primaer() const;
    Currency LMwst_KB_Alternativ() const;
    Currency LMwst_KB_Inland() const;
    Currency LMwst_KB_Inland_Alternativ() const;
    // Fill the three parts of the net (VAT) amount from an amount in one or two currencies.
    void SchreibeNetto_KB(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                          Currency BetragZu2, double& Kurs, bool Ankaufskurs);
    void SchreibeMwst_KB(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                         Currency BetragZu2, double& Kurs, bool Ankaufskurs);

    // ---- amounts (owned by the movement, rebuilt after every change)
    // The gross, VAT or net amount as the amount kind says; none without currency.
    TbetragRec* LKonto_Betrag();
    TbetragRec* LBrutto_Betrag();
    TbetragRec* LNetto_Betrag();
    TbetragRec* LMwst_Betrag();

    // ---- signs
    int LBuchungsVorzeichen() const { return 1; }
    int LBilanzVorzeichen() const { return fSollbuchung ? 1 : -1; }
    // -1 when the movement lies on the other side than its account's natural one.
    int LOPVorzeichen();

    // ---- running balances of the account up to this movement, in home currency
    Currency LSollUmsatz();
    Currency LHabenUmsatz();
    Currency LEB();

    // ---- counter account
    QString LGegenKontoKtoNr();
    QString LGegenKontoTxt();
    int32_t LGegenKontoID();
    QString LGegenKontoIDs();
    QString LGegenKontoUIDNr();
    QString LGegenkontoTxtInl();
    QString LDivGGKtoOhneBetrag();
    QString LVereinnahmtOPText();
    QString LAkontoOPText();
    QString LGegenKontoDetail() const { return fGegenKontoDetail; }
    // The movement LGegenKontoID names; owned by the movement, none without one.
    TKontoBewegung* LGegenKontoBew();
    // The line's main movement of the other side; the caller owns it. None without line.
    std::unique_ptr<TKontoBewegung> ZeilenGegenKto();
    // The counter movement of this line (or of the split group's line that has none on this
    // side); the caller owns it. None when there is none.
    std::unique_ptr<TKontoBewegung> CreateGegenKto2();
    // The main movement of the other side of the voucher's first line; the caller owns it.
    std::unique_ptr<TKontoBewegung> CreateGegenKto();

    // The open item of the first open-item movement of CreateGegenKto2's movement; owned by
    // the movement, none without one. Its date and number (null date, empty without one).
    TBaseOPHeader* LGegenKontoOP();
    TDateTime LGegenkontoOPDatum();
    QString LGegenKontoOPNummer();

    // ---- movements of the same line and side, by kind; the caller owns them. None when none.
    std::unique_ptr<TKontoBewegung> SucheHauptKto();
    std::unique_ptr<TKontoBewegung> SucheMwstKto();
    std::unique_ptr<TKontoBewegung> SuchePersamKto();

    // ---- other readers
    TKonto* LKontoWoPB();
    QString LBelegnummer();
    bool LIstMitKore();
    // The line was written by the automatic open-item settlement.
    bool LIstAutomOPUmbuchung();
    // A movement the cash-basis view keeps to itself: personal accounts, the evidence accounts
    // of an area and the VAT interim accounts of a tax office.
    bool LIstEAIntern();
    // Whether the movement counts for the chamber levy.
    bool LIstKammerumlage();
    // The collective VAT account of tax office, VAT area, tax kind and VAT kind; the caller
    // owns it. None when one of them is missing or none fits.
    std::unique_ptr<TBaseMwstSammelkonto> LMwst_Sammelkonto();
    // The same, kept by the movement until its cache is cleared (for property paths).
    TBaseMwstSammelkonto* LMwst_SammelkontoRec();
    // The cost movements of this movement in the order of their ID.
    TBaseKoreBewegung* LKore_Bewegungen_ID();
    // The personal collective account of a customer or vendor movement (a copy set by hand,
    // else the one of its line, else the area's of the voucher's fiscal year); owned by the
    // movement; none for G/L accounts.
    TKonto* LAlt_PersSammKto();
    void SAlt_PersSammKto(TKonto* value);
    TDateTime LMwst_PeriodeAsDateTime() const;
    void SMwst_PeriodeAsDateTime(TDateTime value);
    // The EU sales-list sign: -1 for debit, +1 for credit, turned for the codes "1" and "2".
    Currency GetZMVorzeichen();
    // The EU sales-list code of the movement; empty without tax office, VAT nation or detail.
    QString GetZMKennzeichen();

    // One line per open-item movement of this movement except the given one: document type,
    // item number and date and the amount, with the item's discount, exchange-difference,
    // overpayment and special-payment amounts; lines joined by CR LF.
    QString LOPInfo(int32_t ohneOPBewegung_ID);
    // The identification texts of the movement's fixed assets, joined by CR LF.
    QString LAnlagegueterInfo();
    // Converts the movement into the account's currency when that is another, foreign one: the
    // old transaction parts are converted at the selling rate, the book and euro parts stay.
    void BetragUmrechnen(TKonto& Konto);

    // ---- relations
    TKonto* LKonto();
    // Stores the account and copies its kind (none: -1).
    void SKonto(TBaseKonto* value);
    // Stores the voucher and copies its date, number and fiscal year.
    void SJournal_Header(TBaseJournalHeader* value);
    // Stores the line and copies its VAT percentage and journal kind.
    void SJournal_Zeile(TBaseJournalZeile* value);
    // Stores only the account of an account-search row.
    void SKontosuche(TBaseKontosuche* value);
    TDDEnum* LBuchungstyp();
    TDDEnum* LKontoart();
    TDDEnum* LMwst_Art();
    TDDEnum* LWaehrung_Auto();
    TDDEnum* LBetragstyp();
    TDDEnum* LJournalart();
    TDDEnum* LUST_Version();
    TDDEnum* LSteuerUndEA();
    TDDEnum* LKU_UID_Lieferart();
    TDDEnum* LLI_UID_Lieferart();
    void SetupRelations() override;

    QString IdText() override;

    // In the conversion of old books: updates without snapshot and without balance change.
    bool FQuickUpdate2013V0To1 = false;

    // ---- replication: the calls of the replication trigger around a replicated row
    bool DBRepBeforeGet() { return true; }
    void DBRepAfterGet(int16_t) { }
    bool DBRepBeforeUpdate();
    void DBRepAfterUpdate(int16_t status);
    bool DBRepBeforeInsert() { return true; }
    void DBRepAfterInsert(int16_t status);
    bool DBRepBeforeRemove() { return true; }
    void DBRepAfterRemove(int16_t status);

    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    // Removes (or, while a fiscal year is deleted, unlinks) the movements that realise this
    // one's VAT (false) or settle it as a down payment (true).
    void entferneAbhaengige(bool akonto);
    void CheckKtoCache();
    void baueBetraege();
    void baueLaufendeSalden();
    // The month balance row this movement is counted in: account, year, month, foreign currency.
    std::tuple<int32_t, int16_t, int16_t, int32_t> saldoSchluessel();
    // Counts each movement with its factor (1 adds, -1 takes out) on the month balance of the
    // first one's row, in one write; all of them must belong to that row.
    void saldoMonatBuchen(std::initializer_list<std::pair<TKontoBewegung*, double>> teile);
    std::unique_ptr<TKontoBewegung> sucheInZeile(int32_t zeileID, bool soll, int32_t buchungstyp);

    std::unique_ptr<TKontoBewegung> fToBeChanged;
    std::unique_ptr<TbetragRec> fBruttoBetrag;
    std::unique_ptr<TbetragRec> fNettoBetrag;
    std::unique_ptr<TbetragRec> fMwstBetrag;
    QString fAkontoOPText;
    QString fVereinnahmtOPText;
    QString fDivGGKtoOhneBetrag;
    QString fGegenkontoTxtInl;
    QString fGegenKontoUIDNr;
    QString fGegenKontoIDs;
    bool isCached = false;
    Currency fSoll;
    Currency fHaben;
    Currency fEB;
    QString fGegenkontoKtonr;
    QString fGegenKontoTxt;
    int32_t fGegenKontoID = 0;
    QString fGegenKontoDetail;
    bool GegenKontoIsCached = false;
    std::unique_ptr<TKonto> fAlt_PersSammKto;
    std::unique_ptr<TKontoBewegung> FGegenKontoBew;
    std::unique_ptr<TBaseOPHeader> FGegenKontoOP;
    std::unique_ptr<TBaseMwstSammelkonto> fMwstSammelkontoRec;
    bool gegenKontoOPGelesen = false;
};

// The movement of a stored id, or none.
std::unique_ptr<TKontoBewegung> KontoBewegungLesen(int32_t id);

// ---------------------------------------------------------------- shared by the movement classes

// One of the four amount views: the first part when the condition holds, else the second.
inline Currency BewegungSicht(bool bedingung, Currency wenn, Currency sonst) { return bedingung ? wenn : sonst; }

// Fills the book, euro and transaction parts of one amount for the transaction currency eigeneID
// from an amount in one or two currencies, without a rate date.
void BewegungSchreibe(int32_t eigeneID, TCurrencyField& buch, TCurrencyField& euro, TCurrencyField& fremd,
                      const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                      Currency BetragZu2, double& Kurs, bool Ankaufskurs);

// Movements are written only inside a transaction: a movement found without its balances (or
// the reverse) after a crash would falsify every later balance. Raises ESaldoFehler otherwise.
bool BewegungPruefeTransaktion(const QString& was);

// The document number of a voucher as shown; the stored one without voucher.
QString BewegungBelegnummer(int32_t jouHeadID, const QString& gespeichert);
// The voucher's shown document number, installed by the journal header's class. Without it the
// stored number is shown.
extern std::function<QString(int32_t jouHeadID)> JournalBelegnummerAnzeige;

// A journal line written by the automatic open-item settlement, told by its posting text.
inline bool JournalZeileIstAutomOPUmbuchung(const QString& buchungstext)
{
    return buchungstext.startsWith(QStringLiteral("autom. Buchung für OP-Ausgleich"));
}

// The VAT-detail tax kinds that count as tax-free.
inline bool BewegungSteuerfrei(TSteuerkontoart art)
{
    return art == suSteuerfrei || art == svNichtVSTabzugsb || art == suNichtSteuerbar || art == svNichtSteuerbar;
}

// Where the movement classes report (level, text); the main program routes it to its message
// log. Without one the text goes to the program's warning output.
extern std::function<void(int level, const QString& text)> BewegungMeldung;

// The removal cascades of a movement that belong to the open items and payment runs (payment
// proposals made active again, its open-item movements removed with their proposals, realised
// VAT and down-payment settlements removed or unlinked). Installed by the open-item classes;
// without it nothing is cascaded, and the removal of a movement that open-item movements still
// name is refused by their relations.
extern std::function<void(TKontoBewegung& bewegung)> KontoBewegungVorEntfernen;

// Removes a journal line with its movements through the journal line's own class (whose hooks may
// refuse). Installed by that class; without it the dependent settlements of a removed movement
// stay, and their relations refuse the removal.
extern std::function<void(int32_t zeileID)> JournalZeileEntfernen;
// Set while the fiscal-year editor deletes a year: settlements are unlinked, not removed.
extern bool buchungsjahreditorLoescht;
