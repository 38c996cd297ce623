#pragma once
// The journal: a voucher (header) with its lines, and the writing of a line with the account
// movements it implies. A voucher is written inside the caller's transaction; its lines never
// reach past it, and removing it never touches another voucher.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlCodes.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TbetragRec;
class TKonto;
class TKontoBewegung;

// ---------------------------------------------------------------- unit switches

// A takeover of older data is running (kept with the cost movements): headers are marked.
extern bool DosUebernahmeGestartet;
// The fiscal-year editor is deleting a year (kept with the account movements): the document-date
// lock does not hold.
extern bool buchungsjahreditorLoescht;
// VAT percentages of foreign tax offices are not matched against the nation's rates.
extern bool MwstPruefungAusschalten;
// Prints of the document archive hide the identifiers of confidential document types.
extern bool BelegarchivDruckModusOhneVertraulich;

// ---------------------------------------------------------------- services of other subsystems

// The message broadcaster's log: text, level (4 start/end, 5 status, 6 warning, 7 error) and
// the nesting argument (1 opens, -1 closes, 0 neither). Unset: nothing is logged.
extern std::function<void(const QString& text, int level, int nesting)> JournalLogMeldung;
// Takes (true) or releases (false) the user-activity lock of a voucher being written; raises
// when another workstation holds it. Unset: no lock is recorded.
extern std::function<void(int32_t headerID, bool sperren)> JournalBelegSperre;
// Queues a task with text arguments to run after the current transaction commits. Unset: none.
extern std::function<void(const QString& name, const QStringList& args)> JournalAddAfterTransaction;

// The balance check of one account after a voucher changed it (the account's own by default).
extern std::function<void(TKonto& konto)> JournalKontoSaldoPruefen;
// The document archive resets the document of a removed voucher (its id, the document's
// identifier, whether other vouchers still use it); installed by the program, raises on failure.
extern std::function<void(int32_t headerID, const QString& externeUID, bool inGebrauch)> JournalBelegarchivZuruecksetzen;

// Checks the balances of the accounts given (each account once in the list).
void JournalKontenSaldoPruefen(const std::vector<int32_t>& kontoIDs);

// The document-number writer the document types use to renumber their vouchers.
void JournalBelegnummerSchreiben(TBaseJournalHeader& header, const QString& belegnummer);

// The account amount of a movement: gross for gross movements, VAT for VAT movements, net for
// net movements; in the movement's currency. Null without currency.
std::unique_ptr<TbetragRec> JournalKontoBetrag(TBaseKontoBewegung& m);

// The record class of the account movements the journal writes and removes (their own hooks keep
// the balances).
TRecordClass JournalBewegungKlasse();
// A copy of m of that class, not yet stored (ID 0).
std::unique_ptr<TBaseKontoBewegung> JournalBewegungKopie(TBaseKontoBewegung& m);

// Raised when a voucher does not balance.
QK_DECLARE_EXCEPTION(EBelegNichtAusgeglichen, EValidationViolation);

class TJournalHeader : public TBaseJournalHeader {
    QK_OBJECT(TJournalHeader, TBaseJournalHeader, TRecordClassInfo)
public:
    ~TJournalHeader() override;

    // A copy never shares the voucher's own payment purpose: removing either voucher would take
    // it from both. A copy that stands for the same stored voucher keeps it with CopyDataFrom.
    void AssignTo(TPersistent* dest) override;

    // Start and end of writing a voucher, both outside any transaction.
    void DoStart();
    void DoEnd(bool statusOK);
    void Lock(bool fuerKore);
    void UnLock(bool fuerKore);

    // The document number as shown, and as entered (stored padded for numeric document types).
    QString LBelegnummer();
    void SBelegnummer(const QString& text);

    // The proposal of the next document number of a document type: "1" without type or voucher.
    QString NextBelegNr(TBelegart* BelegArt, bool Last, TDateTime Belegdatum, int32_t Check_Konto_ID);
    int32_t NextZeilenNummer();
    int32_t LastHauptZeileSort();
    int32_t LastInSplitNr();

    void PruefeBelegdatumssperre();
    // Refuses a document date outside the fiscal year the header names.
    void PruefeBuchungsjahr();
    // Raises EBelegNichtAusgeglichen when debit and credit of the voucher's G/L movements differ.
    void PruefeAusgeglichen();

    // Removes the voucher's lines and movements (and nothing of another voucher), in one transaction.
    void ZeilenLoeschen();

    // Empties the movement tables of the open client, one record per transaction.
    void BewegungenLoeschen();

    // Debit minus credit of the voucher's G/L movements; the caller owns it (null without any).
    std::unique_ptr<TbetragRec> CreateSaldoRec();
    // Those movements' book and euro parts as text.
    QString CreateSaldoInfo();

    // The voucher's main movement (a fresh copy the caller owns; null without one), and the main
    // and counter movements the header keeps.
    std::unique_ptr<TKontoBewegung> CreateHauptKtoBew();
    TKontoBewegung* LHauptkontobew();
    TKontoBewegung* LGegenkontobew();

    // Sums of the voucher's non-personal movements of one side, in the book currency: kind 'B'
    // account amount, 'N' net, 'M' VAT, 'S' debit minus credit (side ignored).
    Currency LBetrag(bool soll, char art);
    Currency LSaldoBetrag();
    Currency LSollNettoBetrag();
    Currency LSollMwstBetrag();
    Currency LSollBruttoBetrag();
    Currency LHabenNettoBetrag();
    Currency LHabenMwstBetrag();
    Currency LHabenBruttoBetrag();

    // Whether another voucher still uses the archive identifier; empty vouchers carrying it are
    // removed on the way.
    bool GetUID_still_in_use(const QString& origExterneUID);
    // After a removal: the archive document of the voucher given back.
    void BelegarchivNachEntfernen();
    QString LExterneUID();
    QString LExterneUIDohneVertrauliche();
    // Address, purpose and payment reference of the voucher's payment purpose, one a line.
    QString LBankautomatikText();
    QString LSollKonto();
    QString LHabenKonto();
    QString LBuchungstext();

    QString IdText() override;

    // Relations read over their own index orders, and the users kept by their system user ID.
    TBaseJournalZeile* LJournal_Zeilen_inSplitt_Nummer_ID();
    TBaseJournalZeile* LJournal_Zeilen_hauptZeileSort_inSplitt_Nummer_ID();
    TBaseAbgrenzungsoption* LAbgrenzungsoptionen_inSplitt_Nummer();
    TBaseKoreBewegung* LKore_Bewegungen_KontoBew_ID_ID();
    TBaseKoreBewegung* LKore_Bewegungen_Von_Buchung();
    TBaseMBenutzer* LBenutzer();
    void SBenutzer(TBaseMBenutzer* value);
    TBaseMBenutzer* LVerarbeitet_Von();
    void SVerarbeitet_Von(TBaseMBenutzer* value);

    // The cost movements of a cost-accounting voucher dated within [fKoreVon, fKoreBis], positioned
    // on the first; none for other journals or when none is in range. Kept by the header.
    TBaseKoreBewegung* LKoreBewegungen_FuerExport();
    TDateTime fKoreVon;
    TDateTime fKoreBis;

    TDateTime LVerarbeitungsDatumZeit() const;
    void SVerarbeitungsDatumZeit(TDateTime value);
    TDateTime LErstellungsDatumZeit() const;
    void SErstellungsDatumZeit(TDateTime value);
    int32_t LAnzKoreZeilen();

    bool FQuickMode = false;
    // Removed as an orphan: its archive document stays as it is.
    bool PPNotLoeschen = false;
    // Removed even when its archive document cannot be reset, without asking.
    bool ignoreErrors = false;
    // The archive identifier as last read or written.
    QString OrigExtUID;

    void Init() override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    void BeforeChange() override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void AfterGet(int16_t status) override;
    void AfterChange() override;
    void CleanUp() override;
    void AutoDenormPrimaryUpdate() override;

private:
    TBelegart* belegart();
    static QString belegnummerGezeigt(const QString& wert, TBelegart* ba);
    QString kontenDerSeite(bool soll);
    // The other vouchers carrying the identifier: the empty ones removed as orphans, the walk ending
    // at the first with content when asked; whether one with content was found.
    bool leereHalterEntfernen(const QString& origExterneUID, bool bisErsterMitInhalt);
    // Each of the voucher's G/L movements with its account amount.
    void jeSachkontoBetrag(const std::function<void(TBaseKontoBewegung&, std::unique_ptr<TbetragRec>)>& fn);

    std::unique_ptr<TKontoBewegung> FHauptKontoBew;
    std::unique_ptr<TKontoBewegung> FGegenKontoBew;
    std::unique_ptr<TBelegart> fBelegart;
    std::unique_ptr<TBaseKoreBewegung> fKoreExport;
    std::unique_ptr<TBaseJournalHeader> fToBeChanged;
    bool fNummernNachEinfuegen = false;
    std::vector<int32_t> fSaldoPruefListe;
    bool fSaldoPruefen = false;
};
