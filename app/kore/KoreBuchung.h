#pragma once
// The one way cost-accounting movements are written from a booking: a request of name=value lines
// for the booking and one comma-text line per target movement, and the request built for one
// account movement of the general ledger from a correction list or the account's distribution.
// The program's start installs these behind the data model's hooks and the booking dialog's.

#include "base/records/SSMkAccEngine.h"
#include "base/utils/Rtl.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

class TBaseKontoBewegung;
class TBaseKostenstelle;
class TBaseKostentraeger;
class TBaseKostenart;
class TBaseProfitcenter;
class TBaseKoreZusatzfeld1;
class TBaseKoreZusatzfeld2;
class TBuchenHlpKoreBewList;
class TfmKoreJournalD;
class TZFlowZeileItem;

namespace Kore {

// ---- the request's text forms
// The value of the first line "name=..." (name without regard to case); empty when none.
QString Wert(const QStringList& zeilen, const QString& name);
// Replaces the value of the first line with that name, or appends the line.
void WertSetzen(QStringList& zeilen, const QString& name, const QString& wert);
// Comma text: items joined by commas, an item with a blank, comma or double quote quoted with
// inner quotes doubled; read back, an unquoted blank separates items as well.
QString KommaText(const QStringList& items);
QStringList KommaTextLesen(const QString& text);
// Amounts: up to four decimals in the program's number format, no thousands separator. Read
// back, the program's decimal separator and a point are both taken; unreadable text is 0.
QString BetragText(Currency betrag);
Currency BetragLesen(const QString& text);
// A typed amount: the last comma or point is the decimal separator, any other is dropped.
Currency EingabeLesen(const QString& text);
// Dates "dd.mm.yyyy"; empty or unreadable text is today.
QString DatumText(TDateTime datum);
TDateTime DatumLesen(const QString& text);

// A short write of its own, nested in whatever transaction is open: inside a caller's
// transaction the caller decides what to take back; alone, nothing of it stays on an error.
template <class F>
void InTransaktion(F&& f)
{
    const bool aussen = !TransactionActive();
    BeginTransaction();
    try {
        f();
    } catch (...) {
        if (aussen && TransactionActive())
            AbortTransaction();
        else if (TransactionActive())
            EndTransaction();
        throw;
    }
    EndTransaction();
}

// A record by its id (deleted ones too); false for id 0 or none.
using ::LiesID;
// Raises when the last write of the record failed, naming what was written.
void Geschrieben(TRecord& r, const QString& was);

// Half away from zero to whole cents.
Currency AufCent(Currency betrag);

// ---- posting
// Writes one cost booking (see the request keys in KoreBuchung.cpp). mitPruefen: the account's
// cost-accounting mode and the complete split are checked; bjCheck: every target date must lie
// in a fiscal year after its document-date lock. Sets "JouHeadID" in vonArgs when it creates a
// journal entry. Runs in one transaction nested in the caller's; an error raises and, at the
// outermost level, leaves nothing written; inside a caller's transaction the caller decides.
void RemoteKoreBuchung(QStringList& vonArgs, const QStringList& nachArgs, bool mitPruefen, bool bjCheck);

// What replaces the codes of every target line built for an account movement (none: kept).
struct TErsatz {
    TBaseKostenstelle* Kst = nullptr;
    TBaseKostentraeger* Ktr = nullptr;
    TBaseKostenart* Koart = nullptr;
    TBaseProfitcenter* Profit = nullptr;
    TBaseKoreZusatzfeld1* Zusatz1 = nullptr;
    TBaseKoreZusatzfeld2* Zusatz2 = nullptr;
    TBaseKostenstelle* UmlNachKst = nullptr;
};

// The cost lines of a workflow document's line, and whether its document lets a line without
// cost type take the one of the account's first distribution record.
struct TZFlowQuelle {
    const TZFlowZeileItem* Zeile = nullptr;
    bool KoartAusSachkontoErlaubt = false;
};

// The request of an account movement: "KontoBewegungID", totals in three parts (the cost sign
// applied), the target lines from the first source that gives any: the correction list (when
// taken from the same account), the workflow line's cost lines (unless it has a single empty
// one), the account's cost distribution. datum null: the movement's date. A cost object that a
// workflow line's information text names is made when missing: only inside the caller's write
// (outside one the request is refused with an error).
void AnfrageFuerBewegung(TBaseKontoBewegung& kb, const TErsatz& ersatz, Extended gesamtMenge, TDateTime datum,
                         const TBuchenHlpKoreBewList* korrListe, QStringList& vonArgs, QStringList& nachArgs,
                         const TZFlowQuelle& zflow = {});

// Replaces the cost movements of an account movement by the ones its request describes, the
// removal and the new posting in one transaction (checks always on).
void RemoteKoreBuchung3(TBaseKontoBewegung& kb, const TErsatz& ersatz, bool bjCheck, Extended gesamtMenge = 0,
                        TDateTime datum = TDateTime(), const TBuchenHlpKoreBewList* korrListe = nullptr);
void RemoteKoreBuchung2(TBaseKontoBewegung& kb, bool bjCheck);

// The cost movements of a discount movement: the invoice movement's cost split in proportion, the
// last line taking the rest; without an invoice split, the account's distribution.
void SkontoWieRechnung(TBaseKontoBewegung& skonto, TBaseKontoBewegung* rechnung);

// Removes the cost movements of an account movement (inside the caller's transaction).
void KoreBewegungenLoeschen(TBaseKontoBewegung& kb);

// The cost-accounting sign of an account movement: -1 for a debit on an account of cost objects
// only, or a credit on an account of cost centres (with or without cost objects); else +1.
int KoreVorzeichen(TBaseKontoBewegung& kb);

// The three parts (book currency, euro, transaction currency) of an account movement's amount.
struct BetragTeile {
    Currency buch, euro, fremd;
};
BetragTeile KontoBetragTeile(TBaseKontoBewegung& kb);
// The cost-accounting mode of the movement's effective G/L account (kkOhne for none).
int KoreModus(TBaseKontoBewegung& kb);
// A cost period must lie in a fiscal year after its document-date lock: raises otherwise.
void PeriodePruefen(TDateTime datum, const QString& suffix = QString());

// The booking with the cost booking form handed over: the lines are written without the checks
// of a silent booking (the form checks them), an account movement without lines gets one empty
// line, and the form is shown unless it is told to stay closed for a complete split (with
// restAufteilen100 its lines scaled to the full total first). Answers 1
// when the booking is written, 2 when the user deleted it and asked to cancel the G/L booking,
// 3 when an error was shown (what this booking wrote is taken back, never the caller's work).
// The account movement's request takes the workflow line the form holds.
uint8_t RemoteKoreBuchungFormular(TfmKoreJournalD& form, QStringList& vonArgs, const QStringList& nachArgs, bool bjCheck);
uint8_t RemoteKoreBuchung3Formular(TfmKoreJournalD& form, TBaseKontoBewegung& kb, const TErsatz& ersatz, bool bjCheck,
                                   const TBuchenHlpKoreBewList* korrListe = nullptr, bool restAufteilen100 = false);

// Installs the posting behind the data model's procedure variables and the booking dialog's
// cost-accounting entry; Entfernen takes them back.
void Installieren();
void Entfernen();

} // namespace Kore
