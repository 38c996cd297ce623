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

// ---------------------------------------------------------------- unit switches

// A takeover of older data is running (kept with the cost movements): headers are marked.
extern bool DosUebernahmeGestartet;
// The fiscal-year editor is deleting a year (kept with the account movements): the document-date
// lock does not hold.
extern bool buchungsjahreditorLoescht;
// VAT percentages of foreign tax offices are not matched against the nation's rates.
extern bool MwstPruefungAusschalten;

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
    // Raises EBelegNichtAusgeglichen when debit and credit of the voucher's G/L movements differ.
    void PruefeAusgeglichen();

    // Removes the voucher's lines and movements (and nothing of another voucher), in one transaction.
    void ZeilenLoeschen();

    // Debit minus credit of the voucher's G/L movements; the caller owns it (null without any).
    std::unique_ptr<TbetragRec> CreateSaldoRec();
    QString LSollKonto();
    QString LHabenKonto();
    QString LBuchungstext();

    QString IdText() override;

    bool FQuickMode = false;

    void Init() override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    void BeforeChange() override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;

private:
    TBelegart* belegart();
    QString kontenDerSeite(bool soll);

    std::unique_ptr<TBelegart> fBelegart;
    std::unique_ptr<TBaseJournalHeader> fToBeChanged;
    bool fNummernNachEinfuegen = false;
    std::vector<int32_t> fSaldoPruefListe;
    bool fSaldoPruefen = false;
};
