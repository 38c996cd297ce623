/*
 * Carries a journal voucher's header through numbering, date checks, storing and removal, and
 * works out amounts and texts from its movements. The record layer drives it through Before and
 * After hooks that hand state on in member fields: BeforeUpdate and BeforeRemove gather what
 * AfterUpdate and AfterRemove need once the old rows are gone. An insert needs an open
 * transaction, and a jaFibu header is written a second time with its numbers. Key reads land on
 * the nearest row, so the voucher ID is tested along with the status. Locking, logging, balance
 * checks and the document archive are reached through replaceable functions.
 */
#include "datamodel/records/DMandantKlJournal.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VOZeraMgr.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/MinMax.h"
#include <utility>
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <cmath>

bool MwstPruefungAusschalten = false;
// While true, LExterneUID gives an empty text for vouchers whose type is marked
// fBelArchVertraulich or cannot be read.
bool BelegarchivDruckModusOhneVertraulich = false;

// Receives text, level and nesting; DoStart passes a nesting of 1 and DoEnd -1, so a receiver can
// indent what lies between. Messages are dropped while it is unset.
std::function<void(const QString&, int, int)> JournalLogMeldung;
// Called with the voucher's ID and true to lock, false to unlock. Unset means that no lock is
// taken.
std::function<void(int32_t, bool)> JournalBelegSperre;
// Takes the name of a job and its parameters as texts; AfterUpdate uses it to have balance caches
// dropped after a change of document type.
std::function<void(const QString&, const QStringList&)> JournalAddAfterTransaction;
// Has a working default, unlike the other hooks. Assigning an empty function switches the check
// off, since the caller tests it first.
std::function<void(TKonto&)> JournalKontoSaldoPruefen = [](TKonto& k) { k.SaldoPruefen(); };
// Gets the voucher's ID, the archive identifier and whether another voucher with content still
// uses the document. Unset counts as an error here: BelegarchivNachEntfernen throws instead of
// skipping the call.
std::function<void(int32_t, const QString&, bool)> JournalBelegarchivZuruecksetzen;

namespace {

// Width of a stored numeric document number, fill included. Padding, the test for short numbers
// and the test for padded ones all rest on it, and stored rows carry it too.
constexpr int JournalNummernBreite = 20;

// Fill character for types with fUm_Und_Nachbuchungen. As the highest character it places their
// numbers behind those filled with # in a key.
QChar journalHoechstesZeichen() { return MaxACSString().at(0); }

void journalLog(const QString& text, int level, int nesting = 0)
{
    if (JournalLogMeldung)
        JournalLogMeldung(text, level, nesting);
}

TDateTime journalJetzt()
{
    // Date and time come from one reading of the clock; two readings could straddle midnight and
    // be off by a day.
    const QDateTime n = QDateTime::currentDateTime();
    return TDateTime::EncodeDate(n.date().year(), n.date().month(), n.date().day())
        + TDateTime::EncodeTime(n.time().hour(), n.time().minute(), n.time().second(), n.time().msec());
}

// The numeric form of a document number: fill characters in front up to the full width, a longer
// text keeping its last characters.
QString journalNummerAuffuellen(const QString& text, QChar fill)
{
    // "123" becomes 17 fill characters and "123". Equal width lets text order follow number order:
    // unpadded, "9" would stand behind "10", while padded with #, which lies below the digits in
    // ASCII, it stands before it.
    if (text.size() >= JournalNummernBreite)
        return text.right(JournalNummernBreite);
    return QString(JournalNummernBreite - text.size(), fill) + text;
}

// Walks the rows of a relation key (set by the caller) while pred holds for the current row.
template <class R, class Pred, class Fn>
void journalJeZeile(R& r, Pred pred, Fn fn)
{
    // Get(9) goes to the first row at or behind the key, which may belong to another voucher, so
    // pred has to bound the walk. The callers that change or remove rows only collect IDs in fn
    // and act once the walk is over, leaving the position undisturbed.
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && pred(r); r.GetPB()->Next())
        fn(r);
}

// Whether a row of R refers to the voucher.
template <class R>
bool journalHatSatz(int32_t kopfID)
{
    // The comparison with kopfID is what gives the answer: with no row for this voucher the read
    // can still succeed on the next voucher's row.
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyRJournal_Header(kopfID);
    r.GetPB()->Get(9);
    return r.GetPB()->status() == 0 && r.fJouHead_ID == kopfID;
}

// Account movements are asked for separately because one can name the header without belonging to
// a line, as ZeilenLoeschen also allows for.
bool journalHatInhalt(int32_t kopfID)
{
    return journalHatSatz<TBaseJournalZeile>(kopfID) || journalHatSatz<TBaseKoreBewegung>(kopfID)
        || journalHatSatz<TBaseKontoBewegung>(kopfID);
}

// A fresh copy of a stored movement; null when it is gone.
std::unique_ptr<TKontoBewegung> journalBewegungNeuGelesen(const TBaseKontoBewegung* m)
{
    // The caller owns the result, which stays valid after the line record that supplied m is
    // destroyed. CreateHauptKtoBew and LGegenkontobew depend on this, as their line is a local
    // variable.
    if (!m)
        return nullptr;
    auto r = std::make_unique<TKontoBewegung>();
    r->GetPB()->SetStatusFilter({4});
    r->SetKeyID(m->fID);
    r->GetPB()->Curr();
    if (r->GetPB()->status() != 0)
        return nullptr;
    return r;
}

// Removes every row of a table from the first one on, each in a transaction of its own; vorher
// runs inside that transaction before the row goes.
template <class R, class Vorher>
void journalTabelleLeeren(Vorher vorher)
{
    // Each pass starts again at the first remaining row, so the loop relies on Remove either
    // deleting that row or throwing. After an exception the rows removed so far stay removed; just
    // the current row's transaction is rolled back.
    for (;;) {
        R r;
        r.GetPB()->SetStatusFilter({9});
        r.GetPB()->First();
        if (r.GetPB()->status() != 0)
            return;
        BeginTransaction();
        try {
            vorher(r);
            r.GetPB()->Remove();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    }
}

template <class R>
void journalTabelleLeeren()
{
    journalTabelleLeeren<R>([](R&) {});
}

} // namespace

// ---------------------------------------------------------------- movement amounts

TRecordClass JournalBewegungKlasse() { return TKontoBewegung::StaticClass(); }

// The copy is made through the movement's record class, not the base class, so it brings that
// class's behaviour when it is stored. Its ID is cleared so that it does not pass for the row it
// was taken from.
std::unique_ptr<TBaseKontoBewegung> JournalBewegungKopie(TBaseKontoBewegung& m)
{
    std::unique_ptr<TBaseKontoBewegung> c(static_cast<TBaseKontoBewegung*>(JournalBewegungKlasse()->Create()));
    m.AssignTo(c.get());
    c->fID = 0;
    return c;
}

// The amount is worked out by the full movement class, hence the detour through a temporary. That
// temporary ends with the call, so the amount leaves as a copy owned by the caller; null means the
// movement has none.
std::unique_ptr<TbetragRec> JournalKontoBetrag(TBaseKontoBewegung& m)
{
    TKontoBewegung k;
    m.AssignTo(&k);
    TbetragRec* b = k.LKonto_Betrag();
    return b ? b->CreateCopy() : nullptr;
}

// Accounts are read afresh by ID, so the check sees their stored state. An account that no longer
// exists is passed over without an error.
void JournalKontenSaldoPruefen(const std::vector<int32_t>& kontoIDs)
{
    for (int32_t id : kontoIDs) {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(id);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0 && JournalKontoSaldoPruefen)
            JournalKontoSaldoPruefen(k);
    }
}

// Padding depends on the document type and is known to the derived class, so a temporary header
// takes over the fields, pads the number and hands back the stored form. For a numeric type filled
// with #, "17" comes back as 18 # and "17". The row itself is not written here.
void JournalBelegnummerSchreiben(TBaseJournalHeader& header, const QString& belegnummer)
{
    TJournalHeader h;
    header.AssignTo(&h);
    h.SBelegnummer(belegnummer);
    header.SBelegnummer_Alt(h.LBelegnummer_Alt());
}

// ---------------------------------------------------------------- journal header


TJournalHeader::~TJournalHeader() = default;

void TJournalHeader::Init()
{
    // A new record's row starts empty. Init also runs on the first write of a header filled
    // beforehand, so it must not empty fields the caller has set.
    TBaseJournalHeader::Init();
    // Cached records and flags belong to the record held before; kept, they would answer for the
    // new one.
    fToBeChanged.reset();
    fBelegart.reset();
    FHauptKontoBew.reset();
    FGegenKontoBew.reset();
    PPNotLoeschen = false;
    ignoreErrors = false;
    OrigExtUID.clear();
}

void TJournalHeader::AfterGet(int16_t status)
{
    TBaseJournalHeader::AfterGet(status);
    // Remembered for the removal: BelegarchivNachEntfernen runs after the row is gone and works
    // with this value. Trimming makes a blank identifier empty, which there means no document.
    if (status == 0)
        OrigExtUID = LExterneUID().trimmed();
}

void TJournalHeader::AfterChange()
{
    TBaseJournalHeader::AfterChange();
    // A successful write makes the identifier now in the record the one a later removal has to
    // give back.
    OrigExtUID = LExterneUID().trimmed();
}

TBelegart* TJournalHeader::belegart()
{
    // An ID of 0 stands for no type chosen; callers have to handle null for this and for a type
    // that cannot be found.
    if (fBelegart_ID == 0)
        return nullptr;
    // The cached type serves as long as its ID matches the header's. The header owns it, so a
    // returned pointer ends when the ID changes and this method is called again, or on Init.
    if (!fBelegart || fBelegart->fID != fBelegart_ID) {
        fBelegart = std::make_unique<TBelegart>();
        fBelegart->GetPB()->SetStatusFilter({4});
        fBelegart->SetKeyID(fBelegart_ID);
        fBelegart->GetPB()->Curr();
        if (fBelegart->GetPB()->status() != 0) {
            fBelegart.reset();
            return nullptr;
        }
    }
    return fBelegart.get();
}

void TJournalHeader::DoStart()
{
    // Belongs outside a transaction and is paired with DoEnd, which gives the lock back.
    if (TransactionActive())
        throw EAssertionFailed(QStringLiteral("Interner Fehler Microkernel.TransactionCnt <> 0 bei doStart (DJournalHeaderImp)"));
    Lock(false);
    journalLog(QStringLiteral("Starte: Buchungsvorgang (%1)").arg(fID), 4, 1);
}

void TJournalHeader::DoEnd(bool statusOK)
{
    Q_UNUSED(statusOK);
    // Thrown before the unlock: a caller has to commit or abort first, or the voucher stays
    // locked. The outcome in statusOK makes no difference to the unlocking.
    if (TransactionActive())
        throw EAssertionFailed(QStringLiteral("Interner Fehler Microkernel.TransactionCnt <> 0 bei doEnd (DJournalHeaderImp)"));
    UnLock(false);
    journalLog(QStringLiteral("Beendet: Buchungsvorgang (%1)").arg(fID), 4, -1);
}

void TJournalHeader::Lock(bool fuerKore)
{
    // Calls made for cost accounting take no voucher lock; UnLock applies the same test, so both
    // calls need the same argument.
    if (!fuerKore && JournalBelegSperre)
        JournalBelegSperre(fID, true);
}

void TJournalHeader::UnLock(bool fuerKore)
{
    if (!fuerKore && JournalBelegSperre)
        JournalBelegSperre(fID, false);
}

// ---------------------------------------------------------------- document number

void TJournalHeader::SBelegnummer(const QString& text)
{
    // The type decides the stored form, so it has to be set before the number. With a numeric type
    // "42" is stored as 18 fill characters and "42"; an empty text becomes 20 fill characters,
    // which LBelegnummer shows as empty again.
    TBelegart* ba = belegart();
    if (!ba || !ba->fBelegnummerNumerisch) {
        SBelegnummer_Alt(text);
        return;
    }
    SBelegnummer_Alt(journalNummerAuffuellen(text, ba->fUm_Und_Nachbuchungen ? journalHoechstesZeichen() : QLatin1Char('#')));
}

QString TJournalHeader::LBelegnummer() { return belegnummerGezeigt(LBelegnummer_Alt(), belegart()); }

// The stored document number as shown for the document type ba.
QString TJournalHeader::belegnummerGezeigt(const QString& wert, TBelegart* ba)
{
    // The highest character is stripped even when the type is not numeric, whereas a leading # is
    // then part of the number and stays. Without a type the stored text is returned unchanged.
    const QChar h = journalHoechstesZeichen();
    if (wert.isEmpty() || !ba || (!ba->fBelegnummerNumerisch && !wert.startsWith(h)))
        return wert;
    if (wert.startsWith(QLatin1Char('#')))
        return LTrimChar(wert, QLatin1Char('#'));
    if (wert.startsWith(h))
        return LTrimChar(wert, h);
    return wert;
}

QString TJournalHeader::NextBelegNr(TBelegart* BelegArt, bool Last, TDateTime Belegdatum, int32_t Check_Konto_ID)
{
    // Works out a number and writes nothing, so two calls in a row can give the same one until a
    // header carrying it is stored.
    if (!BelegArt)
        return QStringLiteral("1");
    // The year holding the document date takes precedence; the current year serves if no date is
    // given or no year contains it.
    int32_t jahr = AktBuchungsJahr ? AktBuchungsJahr->fID : 0;
    if (Belegdatum != TDateTime(NullDateTime)) {
        if (auto bj = TBuchungsjahr::CreateByDate(Belegdatum))
            jahr = bj->fID;
    }
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // With Last the key runs by ID, so the header entered last leads; otherwise it runs by
    // document number, so the highest number leads. The maximum values place the start behind
    // every possible entry of this year and type.
    if (Last)
        h.SetKeyBuchungsjahrIDJournalartBelegartIDID(jahr, jaFibu, BelegArt->fID, 2147483647);
    else
        h.SetKeyBuchungsjahrIDJournalartBelegartIDBelegnummerAltID(jahr, jaFibu, BelegArt->fID, MaxACSString(), 2147483647);
    // From the highest key of the range backwards: the first header that passes the account test.
    for (h.GetPB()->Get(11); h.GetPB()->status() == 0; h.GetPB()->Prev()) {
        // Walking backwards, the first header of another year, journal or type means that the
        // range is used up.
        if (h.fBuchungsjahr_ID != jahr || h.LJournalart_Nr() != jaFibu || h.fBelegart_ID != BelegArt->fID)
            break;
        if (fID != 0 && h.fID == fID)
            continue; // the header being numbered, written without its number yet
        // Restricts the search to vouchers posted to one account. The voucher's first line is
        // looked up in the entry journal, under the key for unprocessed lines; a header without
        // such a line is skipped.
        if (Check_Konto_ID != 0) {
            TBaseJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyErfassungsjournal_Alle(false, h.fBuchungsjahr_ID, jaFibu, h.fID, 0, 0);
            z.GetPB()->Get(9);
            if (z.GetPB()->status() != 0 || z.fJouHead_ID != h.fID)
                continue;
            bool passt = false;
            TBaseKontoBewegung m;
            m.SetKeyRJournal_Zeile(z.fID);
            bool habenGefunden = false;
            int32_t sollKonto = 0;
            // The first main movement on the credit side settles the match. The first debit
            // account counts only if there is no credit at all: for debit 100 and credit 200,
            // checking for account 100 fails and checking for 200 succeeds.
            journalJeZeile(m, [&](TBaseKontoBewegung& r) { return r.fJouZeile_ID == z.fID; }, [&](TBaseKontoBewegung& r) {
                if (r.LBuchungstyp_Nr() != btHaupt)
                    return;
                if (!r.fSollbuchung && !habenGefunden) {
                    habenGefunden = true;
                    passt = r.fKonto_ID == Check_Konto_ID;
                } else if (r.fSollbuchung && sollKonto == 0)
                    sollKonto = r.fKonto_ID;
            });
            // A voucher with no main movement leaves sollKonto at 0, which cannot match, because
            // Check_Konto_ID is not 0 here.
            if (!habenGefunden)
                passt = sollKonto == Check_Konto_ID;
            if (!passt)
                continue;
        }
        // h is of BelegArt (the loop's condition): its number shows without reading the type again.
        const QString nummer = belegnummerGezeigt(h.LBelegnummer_Alt(), BelegArt);
        // Bank vouchers of the same day share a number when Last is asked for. If the last one is
        // number 17 of the same date, 17 is returned again; for another date the number is raised
        // by one.
        if (Last && Belegdatum != TDateTime(NullDateTime) && h.LBelegdatum() == Belegdatum && BelegArt->LArt_Nr() == btBank)
            return nummer;
        return IncStr(nummer, 1);
    }
    // No voucher in the range passed: numbering starts at 1.
    return QStringLiteral("1");
}

int32_t TJournalHeader::NextZeilenNummer()
{
    // Numbers run per year and user among unprocessed headers, and the greatest possible key
    // values lead straight to the highest. In AfterInsert the header's own row is already there
    // with 0, which does no harm: on its own it gives 0 + 1 = 1.
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyVerarbeitetBuchungsjahrIDBenutzerIDZeilennummerID(false, fBuchungsjahr_ID, fBenutzer_ID, 2147483647, 2147483647);
    h.GetPB()->Get(11);
    // The read may land on another user's or year's header, or on a processed one, so every
    // leading key part is compared.
    if (h.GetPB()->status() == 0 && !h.fVerarbeitet && h.fBuchungsjahr_ID == fBuchungsjahr_ID && h.fBenutzer_ID == fBenutzer_ID)
        return h.fZeilennummer + 1;
    return 1;
}

int32_t TJournalHeader::LastHauptZeileSort()
{
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Start behind the voucher's last possible line and step back to it; a voucher without lines
    // gives 0.
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(fID, 2147483647, 32767, 2147483647);
    z.GetPB()->Get(11);
    return z.GetPB()->status() == 0 && z.fJouHead_ID == fID ? z.fhauptZeileSort : 0;
}

int32_t TJournalHeader::LastInSplitNr()
{
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Same search over the key ordered by split number, again with 0 for a voucher without lines.
    z.SetKeyJouHeadIDinSplittNummerID(fID, 32767, 2147483647);
    z.GetPB()->Get(11);
    return z.GetPB()->status() == 0 && z.fJouHead_ID == fID ? z.finSplitt_Nummer : 0;
}

// ---------------------------------------------------------------- checks and hooks

namespace {
// The fiscal year a header names; false when there is none.
bool JournalJahr(int32_t id, TBaseBuchungsjahr& bj)
{
    // A missing year is an ordinary answer here, reported as false, and bj must then not be used.
    bj.GetPB()->SetStatusFilter({4});
    bj.SetKeyID(id);
    bj.GetPB()->Curr();
    return bj.GetPB()->status() == 0;
}

void JournalPruefeSperre(TBaseBuchungsjahr& bj, TDateTime belegdatum)
{
    const TDateTime sperre = bj.LBelegdatum_Sperre();
    // The lock day itself is closed as well: with a lock on 31.03. a voucher of 31.03. is refused
    // and one of 01.04. passes. A null date means that the year has no lock.
    if (sperre != TDateTime(NullDateTime) && belegdatum <= sperre)
        throw EValidationViolation(QStringLiteral("Belegdatum vor %1 (Belegdatumssperre) nicht möglich!")
                                       .arg(FormatDateTime(QStringLiteral("dd.mm.yyyy"), sperre)));
}
} // namespace

void TJournalHeader::PruefeBelegdatumssperre()
{
    // Applies to unprocessed jaFibu vouchers that name a year. Removing a whole year sets
    // buchungsjahreditorLoescht, since its vouchers could not be removed past a lock otherwise.
    if (buchungsjahreditorLoescht || LJournalart_Nr() != jaFibu || fVerarbeitet || fBuchungsjahr_ID == 0)
        return;
    TBaseBuchungsjahr bj;
    const bool hatJahr = JournalJahr(fBuchungsjahr_ID, bj);
    if (hatJahr)
        JournalPruefeSperre(bj, LBelegdatum());
    // A header naming another year must not carry its date past the lock of the year the date
    // lies in.
    if (!hatJahr || LBelegdatum() < bj.LVon_Datum() || LBelegdatum() > bj.LBis_Datum())
        if (auto datumsJahr = TBuchungsjahr::CreateByDate(LBelegdatum()))
            JournalPruefeSperre(*datumsJahr, LBelegdatum());
}

// A voucher belongs to the fiscal year its header names: a date outside that year would put its
// movements into the balances, journals and returns of the wrong year.
void TJournalHeader::PruefeBuchungsjahr()
{
    if (buchungsjahreditorLoescht || LJournalart_Nr() != jaFibu || fVerarbeitet || fBuchungsjahr_ID == 0)
        return;
    TBaseBuchungsjahr bj;
    if (!JournalJahr(fBuchungsjahr_ID, bj))
        return;
    // Whole days are compared because a time of day sits in the fraction: for a year ending on day
    // 45657 a voucher at 45657.6 would count as too late without the rounding down. Both border
    // days belong to the year.
    const double tag = std::floor(double(LBelegdatum()));
    if (tag < std::floor(double(bj.LVon_Datum())) || tag > std::floor(double(bj.LBis_Datum())))
        throw EValidationViolation(QStringLiteral("Belegdatum %1 liegt nicht im Buchungsjahr %2 - %3!")
                                       .arg(FormatDateTime(QStringLiteral("dd.mm.yyyy"), LBelegdatum()),
                                            FormatDateTime(QStringLiteral("dd.mm.yyyy"), bj.LVon_Datum()),
                                            FormatDateTime(QStringLiteral("dd.mm.yyyy"), bj.LBis_Datum())));
}

// The numbers of a header written a moment ago in this transaction: its kind of voucher stays
// and no cost movement can name it yet, so the update needs neither the stored row nor a look at
// cost movements.
namespace {
// Marks one header on the current thread for as long as the object lives. BeforeChange,
// BeforeUpdate, AfterUpdate and AutoDenormPrimaryUpdate ask laeuft and leave out their checks and
// follow-up work for exactly that header.
class JournalNummernUpdate {
public:
    // The earlier mark is kept and put back by the destructor, also when an exception leaves the
    // scope, so nested use restores the outer header.
    explicit JournalNummernUpdate(const TJournalHeader* h) : fVorher(std::exchange(fKopf, h)) { }
    ~JournalNummernUpdate() { fKopf = fVorher; }
    JournalNummernUpdate(const JournalNummernUpdate&) = delete;
    JournalNummernUpdate& operator=(const JournalNummernUpdate&) = delete;
    // Compares addresses, not IDs: a second object holding the same row is treated as an ordinary
    // update.
    static bool laeuft(const TJournalHeader* h) { return h != nullptr && fKopf == h; }

private:
    static inline thread_local const TJournalHeader* fKopf = nullptr;
    const TJournalHeader* fVorher;
};
} // namespace

// The entry and document numbers are taken once the header's row is written: from then on the
// transaction holds the journal's write lock, so no other workstation can read the same highest
// numbers before this one commits (a read before the write would see only the last commit).
bool TJournalHeader::BeforeInsert()
{
    // The row is first written without its final numbers and then updated; the caller's
    // transaction keeps both writes together.
    if (!TransactionActive())
        throw EValidationViolation(QStringLiteral("%1 kann nur innerhalb einer Transaktion angelegt werden!").arg(IdText()));
    fConvVersion = 1;
    const bool weiter = TBaseJournalHeader::BeforeInsert();
    // Tells AfterInsert to assign the numbers. Other journals keep the flag off and are written
    // once.
    fNummernNachEinfuegen = LJournalart_Nr() == jaFibu;
    // A header copied from another may bring that one's line number; it must not reach the row, or
    // NextZeilenNummer would count it.
    fZeilennummer = 0;
    const TDateTime jetzt = journalJetzt();
    SErstellungsdatum(jetzt);
    SErstellungszeit(jetzt);
    return weiter;
}

void TJournalHeader::AfterInsert(int16_t status)
{
    TBaseJournalHeader::AfterInsert(status);
    // A failed insert takes no numbers. Reading the flag also clears it, so one insert gives
    // numbers once.
    if (status != 0 || !std::exchange(fNummernNachEinfuegen, false))
        return;
    fZeilennummer = NextZeilenNummer();
    // A number supplied by the caller is kept. An empty one is filled only for numeric types; for
    // other types it stays empty.
    if (LBelegnummer().isEmpty()) {
        if (TBelegart* ba = belegart(); ba && ba->fBelegnummerNumerisch)
            SBelegnummer(NextBelegNr(ba, false, LBelegdatum(), 0));
    }
    {
        // The inner block ends the mark right after this update, so later updates of the same
        // header run their full checks again.
        const JournalNummernUpdate nummern(this);
        GetPB()->Update();
    }
    // Without the exception the row would stay in the journal with line number 0 and perhaps no
    // document number.
    if (GetPB()->status() != 0)
        throw Exception(QStringLiteral("%1: Beleg- und Zeilennummer konnten nicht geschrieben werden (Status %2)")
                            .arg(IdText()).arg(GetPB()->status()));
}

void TJournalHeader::BeforeChange()
{
    TBaseJournalHeader::BeforeChange();
    // Quick mode passes over the type, year and lock checks and the padding below, so the caller
    // answers for valid contents.
    if (FQuickMode)
        return;
    fDosUebernahme = DosUebernahmeGestartet;
    if (LJournalart_Nr() == jaFibu && fBelegart_ID == 0)
        throw EValidationViolation(QStringLiteral("Belegart in %1 fehlt!").arg(IdText()));
    // The numbers written after the insert leave the date its insert has just checked.
    if (!JournalNummernUpdate::laeuft(this)) {
        // The year is checked ahead of the lock, so a date outside the year is reported as such.
        PruefeBuchungsjahr();
        PruefeBelegdatumssperre();
    }
    const QString wert = LBelegnummer_Alt();
    TBelegart* ba = belegart();
    const QChar h = journalHoechstesZeichen();
    // Brings the number into the form its type needs, as type and number may have been set in
    // either order. A numeric type gets a short number padded, old fill characters removed first:
    // "42" becomes 18 fill characters and "42". An empty number stays empty so that AfterInsert
    // can assign one.
    if (ba && ba->fBelegnummerNumerisch) {
        if (!wert.isEmpty() && wert.size() < JournalNummernBreite)
            SBelegnummer_Alt(journalNummerAuffuellen(LTrimChar(LTrimChar(wert, QLatin1Char('#')), h),
                                                     ba->fUm_Und_Nachbuchungen ? h : QLatin1Char('#')));
    } else if (wert.size() >= JournalNummernBreite && wert.startsWith(QLatin1Char('#')))
        SBelegnummer_Alt(LTrimChar(wert, QLatin1Char('#')));
    else if (wert.startsWith(h))
        SBelegnummer_Alt(LTrimChar(wert, h));
}

bool TJournalHeader::BeforeUpdate()
{
    const bool weiter = TBaseJournalHeader::BeforeUpdate();
    fToBeChanged.reset();
    if (!FQuickMode && !JournalNummernUpdate::laeuft(this)) {
        // The stored row is read before it is overwritten, since AfterUpdate needs the old
        // document type. If it cannot be found the comparison is dropped.
        fToBeChanged = std::make_unique<TBaseJournalHeader>();
        fToBeChanged->GetPB()->SetStatusFilter({4});
        fToBeChanged->SetKeyID(fID);
        fToBeChanged->GetPB()->Curr();
        if (fToBeChanged->GetPB()->status() != 0)
            fToBeChanged.reset();
    }
    return weiter;
}

void TJournalHeader::AfterUpdate(int16_t status)
{
    TBaseJournalHeader::AfterUpdate(status);
    if (status != 0 || FQuickMode)
        return;
    if (fToBeChanged) {
        const int32_t alt = fToBeChanged->fBelegart_ID;
        // Both types have to be known, and they matter here only if they differ in
        // fUm_Und_Nachbuchungen. The movements then change group without being written themselves,
        // so cached balances have to go, and that is put off until the transaction is over.
        if (alt != 0 && fBelegart_ID != 0 && alt != fBelegart_ID) {
            TBaseBelegart altArt;
            altArt.GetPB()->SetStatusFilter({4});
            altArt.SetKeyID(alt);
            altArt.GetPB()->Curr();
            TBelegart* neu = belegart();
            if (altArt.GetPB()->status() == 0 && neu && bool(altArt.fUm_Und_Nachbuchungen) != bool(neu->fUm_Und_Nachbuchungen)
                && JournalAddAfterTransaction)
                JournalAddAfterTransaction(QStringLiteral("TSaldoCacheMgrUnCacheAll"), {QString::number(fID), QStringLiteral("1")});
        }
        fToBeChanged.reset();
    }
    if (JournalNummernUpdate::laeuft(this))
        return;
    const QString nummer = LBelegnummer();
    // Cost movements hold the number in its shown form as a field of their own. Rows that differ
    // are collected first and updated after the walk; equal ones are not written.
    TBaseKoreBewegung k;
    k.SetKeyRJournal_Header(fID);
    std::vector<int32_t> abweichend;
    journalJeZeile(k, [&](TBaseKoreBewegung& r) { return r.fJouHead_ID == fID; }, [&](TBaseKoreBewegung& r) {
        if (r.LBelegnummer() != nummer)
            abweichend.push_back(int32_t(r.fID));
    });
    for (int32_t id : abweichend) {
        TBaseKoreBewegung u;
        u.SetKeyID(id);
        u.GetPB()->Curr();
        u.SBelegnummer(nummer);
        u.GetPB()->Update();
    }
}

// Right after its insert no line or movement names the header yet: nothing to carry its numbers
// into.
void TJournalHeader::AutoDenormPrimaryUpdate()
{
    if (!JournalNummernUpdate::laeuft(this))
        TBaseJournalHeader::AutoDenormPrimaryUpdate();
}

bool TJournalHeader::BeforeRemove()
{
    // Comes first so that a locked date stops the removal before any line is touched.
    PruefeBelegdatumssperre();
    fSaldoPruefListe.clear();
    // The accounts have to be noted now, as the movements naming them are about to be deleted.
    // AfterRemove does the check once the removal has gone through.
    fSaldoPruefen = SaldenPruefungEingeschaltet && LJournalart_Nr() != jaKore;
    if (fSaldoPruefen) {
        TBaseKontoBewegung m;
        m.SetKeyRJournal_Header(fID);
        journalJeZeile(m, [&](TBaseKontoBewegung& r) { return r.fJouHead_ID == fID; }, [&](TBaseKontoBewegung& r) {
            // An account posted to several times in the voucher is listed and checked once.
            if (std::find(fSaldoPruefListe.begin(), fSaldoPruefListe.end(), int32_t(r.fKonto_ID)) == fSaldoPruefListe.end())
                fSaldoPruefListe.push_back(int32_t(r.fKonto_ID));
        });
    }
    // Lines and account movements go ahead of the header they refer to.
    ZeilenLoeschen();
    if (LJournalart_Nr() == jaKore) {
        TBaseKoreBewegung k;
        k.SetKeyRJournal_Header(fID);
        std::vector<int32_t> ids;
        journalJeZeile(k, [&](TBaseKoreBewegung& r) { return r.fJouHead_ID == fID; },
                       [&](TBaseKoreBewegung& r) { ids.push_back(int32_t(r.fID)); });
        // Through the cost movement's own class, so its month balances give the amounts back.
        for (int32_t id : ids) {
            TKoreBewegung r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            r.GetPB()->Remove();
        }
    }
    return TBaseJournalHeader::BeforeRemove();
}

void TJournalHeader::AssignTo(TPersistent* dest)
{
    TBaseJournalHeader::AssignTo(dest);
    // The Verwendungszweck row belongs to one header and is deleted with it in AfterRemove. A copy
    // naming the same row would lose its text when the original goes, or take the original's away.
    if (auto* kopie = dynamic_cast<TBaseJournalHeader*>(dest))
        kopie->fVerwendungszweck_ID = 0;
}

void TJournalHeader::AfterRemove(int16_t status)
{
    TBaseJournalHeader::AfterRemove(status);
    if (status != 0)
        return;
    // The row has no use without its header. It may already be gone, in which case there is
    // nothing to remove.
    if (fVerwendungszweck_ID != 0) {
        TBaseVerwendungszweck v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeyID(fVerwendungszweck_ID);
        v.GetPB()->Curr();
        if (v.GetPB()->status() == 0)
            v.GetPB()->Remove();
        fVerwendungszweck_ID = 0;
    }
    BelegarchivNachEntfernen();
    // Last step, so the balances are checked with the voucher's movements out of the books.
    if (fSaldoPruefen)
        JournalKontenSaldoPruefen(fSaldoPruefListe);
    fSaldoPruefListe.clear();
    fSaldoPruefen = false;
}

// The voucher's document is given back: the light archive counts one user less; the document
// archive resets it unless this voucher goes as an orphan. A failed reset stops the removal
// unless the voucher is to go anyway or the user lets it go.
void TJournalHeader::BelegarchivNachEntfernen()
{
    // The remembered identifier is used, not the field, and it is cleared once the document has
    // been given back, so the same object does not give it back twice.
    const QString uid = OrigExtUID;
    if (uid.isEmpty())
        return;
    // With the light archive active the reference count is the whole job; the document archive
    // below is not asked.
    if (glbVOZeraMgr().Aktiv()) {
        glbVOZeraMgr().IncRef(uid, -1);
        OrigExtUID.clear();
        return;
    }
    // Set by leereHalterEntfernen on the empty headers it removes: their documents are handled by
    // the voucher that started the removal, and without this exit each of them would start a
    // search of its own.
    if (PPNotLoeschen || !glbBelegArchivAktiv)
        return;
    try {
        // Once a voucher with content is found the document stays in use: the orphans behind it wait.
        const bool inGebrauch = leereHalterEntfernen(uid, true);
        // Thrown inside the try block on purpose: a missing archive then takes the same way as a
        // failed reset, through ignoreErrors or the question to the user.
        if (!JournalBelegarchivZuruecksetzen)
            throw Exception(QStringLiteral("Die Dokumentverwaltung ist nicht verfügbar."));
        JournalBelegarchivZuruecksetzen(int32_t(fID), uid, inGebrauch);
        OrigExtUID.clear();
    } catch (const Exception& e) {
        if (ignoreErrors)
            return;
        constexpr int mbYesNo = 4, idYes = 6;
        const QString frage = QStringLiteral("Die Buchung ") + uid + QStringLiteral(" konnte in der Dokumentverwaltung nicht zurückgesetzt werden!\r\n")
                            + e.Message() + QStringLiteral("\r\nSoll die Buchung trotzdem gelöscht werden?");
        // An answer other than yes passes the exception on, which stops the removal; yes ends the
        // method normally and the voucher goes.
        if (VtlMessageBox(frage, QStringLiteral("Frage"), mbYesNo) != idYes)
            throw;
    }
}

// Every step stays on this voucher's rows: a read that lands on another voucher ends the walk,
// and the movements without a line go in the same transaction as the lines.
void TJournalHeader::ZeilenLoeschen()
{
    // An unsaved header has no lines, and a walk with ID 0 would match rows that name no voucher.
    if (fID == 0)
        return;
    BeginTransaction();
    try {
        std::vector<int32_t> zeilen;
        TBaseJournalZeile z;
        z.SetKeyRJournal_Header(fID);
        journalJeZeile(z, [&](TBaseJournalZeile& r) { return r.fJouHead_ID == fID; },
                       [&](TBaseJournalZeile& r) { zeilen.push_back(int32_t(r.fID)); });
        auto bewegungenDerZeile = [](int32_t zeile) {
            std::vector<int32_t> ids;
            TBaseKontoBewegung m;
            m.SetKeyRJournal_Zeile(zeile);
            journalJeZeile(m, [&](TBaseKontoBewegung& r) { return r.fJouZeile_ID == zeile; },
                           [&](TBaseKontoBewegung& r) { ids.push_back(int32_t(r.fID)); });
            return ids;
        };
        // Created through the movement's record class, so that its own handling runs on update and
        // removal and the balances follow.
        auto bewegung = [](int32_t id) {
            auto m = std::unique_ptr<TBaseKontoBewegung>(static_cast<TBaseKontoBewegung*>(JournalBewegungKlasse()->Create()));
            m->SetKeyID(id);
            m->GetPB()->Curr();
            return m;
        };
        // The references are cleared in a full pass of their own, so none of these movements still
        // carries one when the first of them is deleted in the next loop.
        for (int32_t zeile : zeilen)
            for (int32_t id : bewegungenDerZeile(zeile)) {
                auto m = bewegung(id);
                if (m->fSteuerEA_Orig_OP_ID != 0) {
                    m->fSteuerEA_Orig_OP_ID = 0;
                    m->GetPB()->Update();
                }
            }
        for (int32_t zeile : zeilen) {
            // Movements go before the line they name. Their IDs are read again here, as the first
            // pass kept none.
            for (int32_t id : bewegungenDerZeile(zeile))
                bewegung(id)->GetPB()->Remove();
            TBaseJournalZeile r;
            r.SetKeyID(zeile);
            r.GetPB()->Curr();
            r.GetPB()->Remove();
        }
        // What still names the voucher now hangs on the header alone. Asked before the loop above,
        // the list would also hold the movements of the lines.
        std::vector<int32_t> ohneZeile;
        TBaseKontoBewegung m;
        m.SetKeyRJournal_Header(fID);
        journalJeZeile(m, [&](TBaseKontoBewegung& r) { return r.fJouHead_ID == fID; },
                       [&](TBaseKontoBewegung& r) { ohneZeile.push_back(int32_t(r.fID)); });
        for (int32_t id : ohneZeile)
            bewegung(id)->GetPB()->Remove();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// ---------------------------------------------------------------- amounts and texts

void TJournalHeader::jeSachkontoBetrag(const std::function<void(TBaseKontoBewegung&, std::unique_ptr<TbetragRec>)>& fn)
{
    TBaseKontoBewegung m;
    m.SetKeyRJournal_Header(fID);
    journalJeZeile(m, [&](TBaseKontoBewegung& r) { return r.fJouHead_ID == fID; }, [&](TBaseKontoBewegung& r) {
        // Person accounts are left out. Each call hands fn an amount of its own, and movements
        // without an amount are not reported.
        if (r.LKontoart_Nr() != kaSachkonto)
            return;
        if (auto betrag = JournalKontoBetrag(r))
            fn(r, std::move(betrag));
    });
}

// Debit counts positive and credit negative, so a balanced voucher sums to zero: debit 120, credit
// 100, credit 20 gives 120 - 100 - 20 = 0. Null means there was no amount on a kaSachkonto
// account, which differs from a sum of zero.
std::unique_ptr<TbetragRec> TJournalHeader::CreateSaldoRec()
{
    std::unique_ptr<TbetragRec> summe;
    jeSachkontoBetrag([&](TBaseKontoBewegung& r, std::unique_ptr<TbetragRec> betrag) {
        if (!summe) {
            // The first amount sets the currency of the sum and is negated if it stands on the
            // credit side: a credit of 100 starts at -100.
            summe = std::make_unique<TbetragRec>();
            summe->Assign(*betrag);
            if (!r.fSollbuchung)
                summe->Multiplikation(-1.0, false);
            return;
        }
        const TWaehrungDaten* sw = summe->InternFWaehrung();
        const TWaehrungDaten* bw = betrag->InternFWaehrung();
        // Once a second currency turns up the sum moves to the client's primary currency, and
        // further amounts are added to that.
        if (sw && bw && sw->ID != bw->ID && mandantInland)
            summe->Umrechnen(mandantInland->Waehrung_Primaer());
        if (r.fSollbuchung)
            summe->Addition(betrag.get());
        else
            summe->Subtraktion(betrag.get());
    });
    return summe;
}

void TJournalHeader::PruefeAusgeglichen()
{
    auto saldo = CreateSaldoRec();
    // A voucher without amounts counts as balanced. Otherwise every part of the amount has to be
    // zero, not just the primary one named in the message.
    if (saldo && !saldo->CompareAllZero())
        throw EBelegNichtAusgeglichen(QStringLiteral("%1: Soll und Haben sind nicht ausgeglichen (Differenz %2)!")
                                          .arg(IdText(), BetragString(saldo->LBetragPrimaer())));
}

QString TJournalHeader::kontenDerSeite(bool soll)
{
    QStringList nummern;
    TBaseKontoBewegung m;
    m.SetKeyRJournal_Header(fID);
    // The walk ends after two accounts, enough for a display: three debit accounts 4000, 5000 and
    // 6000 show as "4000, 5000". An account posted to twice is shown twice.
    journalJeZeile(m, [&](TBaseKontoBewegung& r) { return r.fJouHead_ID == fID && nummern.size() < 2; },
                   [&](TBaseKontoBewegung& r) {
                       if (r.LBuchungstyp_Nr() != btHaupt || bool(r.fSollbuchung) != soll)
                           return;
                       TBaseKonto k;
                       k.GetPB()->SetStatusFilter({4});
                       k.SetKeyKonto_ID(r.fKonto_ID);
                       k.GetPB()->Curr();
                       if (k.GetPB()->status() == 0)
                           nummern << k.LKtonr();
                   });
    return nummern.join(QStringLiteral(", "));
}

QString TJournalHeader::LSollKonto() { return kontenDerSeite(true); }
QString TJournalHeader::LHabenKonto() { return kontenDerSeite(false); }

QString TJournalHeader::LBuchungstext()
{
    QString text;
    QString letzter;
    int anzahl = 0;
    TBaseJournalZeile z;
    z.SetKeyRJournal_Header(fID);
    journalJeZeile(z, [&](TBaseJournalZeile& r) { return r.fJouHead_ID == fID; }, [&](TBaseJournalZeile& r) {
        const QString t = r.LBuchungstext();
        // Texts are joined in line order and one equal to the last non-empty text is left out:
        // "Miete", "Miete", "Strom" gives "SPLIT: Miete / Strom". A text that returns after a
        // different one is repeated.
        if (anzahl++ == 0)
            text = t;
        else if (!t.isEmpty() && t != letzter)
            text += QStringLiteral(" / ") + t;
        if (!t.isEmpty())
            letzter = t;
    });
    // The mark depends on the number of lines, so two lines with the same text still show as a
    // split.
    if (anzahl > 1 && !text.isEmpty())
        text = QStringLiteral("SPLIT: ") + text;
    return text;
}

QString TJournalHeader::IdText()
{
    // Serves as the voucher's name in error messages and therefore has to work on half-filled
    // headers: a missing type shows as "--" and an unreadable one by its ID.
    QString art;
    if (fBelegart_ID == 0)
        art = QStringLiteral("--");
    else if (TBelegart* ba = belegart())
        art = ba->LBezeichnung();
    else
        art = QStringLiteral("ID( %1)").arg(fBelegart_ID);
    const QChar h = journalHoechstesZeichen();
    const QString nummer = LTrimChar(LTrimChar(LBelegnummer_Alt(), QLatin1Char('#')), h).trimmed();
    const QString benutzer = fBenutzer_ID == 0 ? QString() : QStringLiteral("Benutzer_ID( %1)").arg(fBenutzer_ID);
    // The four texts go in with a single arg call; chained calls would replace a %1 or %2
    // occurring inside a name or number.
    return QStringLiteral("Buchungskopf \"Belegart: %1 Belegdatum: %2 Belegnummer:%3 Benutzer: %4\"")
        .arg(art, FormatDateTime(QStringLiteral("dd.mm.yyyy"), LBelegdatum()), nummer, benutzer);
}

// ---------------------------------------------------------------- whole client

// Journal headers and account and cost movements go through their record classes, so that the
// balances they keep follow the removal.
void TJournalHeader::BewegungenLoeschen()
{
    // Headers lead because their removal takes lines and movements along; the calls after it clear
    // rows that no header accounted for. A header with a locked date still stops the run unless
    // buchungsjahreditorLoescht is set. Each row has its own transaction, so a run that breaks off
    // leaves the tables partly emptied.
    journalTabelleLeeren<TJournalHeader>([](TJournalHeader&) {});
    journalTabelleLeeren<TBaseJournalZeile>();
    journalTabelleLeeren<TKontoBewegung>();
    journalTabelleLeeren<TBaseTmpLieferantOP>();
    // Payment details go before their lines and those before the payment itself; the OP movements
    // further down likewise go before their headers.
    journalTabelleLeeren<TBaseZahlungsZeileDetail>();
    journalTabelleLeeren<TBaseZahlungsverkehrZeile>();
    journalTabelleLeeren<TBaseZahlungsverkehr>();
    journalTabelleLeeren<TKoreBewegung>();
    journalTabelleLeeren<TBaseOPBewegung>();
    journalTabelleLeeren<TBaseOPHeader>();
    journalTabelleLeeren<TBaseUVA>();
}

// ---------------------------------------------------------------- main and counter movement

std::unique_ptr<TKontoBewegung> TJournalHeader::CreateHauptKtoBew()
{
    if (fID == 0)
        return nullptr;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Processed and unprocessed lines stand under different keys, so the header's state selects
    // the one to search. The zeros at the end lead to the voucher's first line.
    if (fVerarbeitet)
        z.SetKeyVerarbeitungsjournal_Alle(true, fBuchungsjahr_ID, jaFibu, LVerarbeitungsdatum(), LVerarbeitungszeit(), fID, 0, 0);
    else
        z.SetKeyErfassungsjournal_Alle(false, fBuchungsjahr_ID, jaFibu, fID, 0, 0);
    z.GetPB()->Get(9);
    if (z.GetPB()->status() != 0 || z.fJouHead_ID != fID)
        return nullptr;
    TBaseKontoBewegung* haben = z.FastHabenKontoRec();
    TBaseKontoBewegung* soll = z.FastSollKontoRec();
    // Credit is preferred, unless it is a kaSachkonto account and there is a debit side. A
    // supplier in credit is taken; a bank account in credit against a customer in debit gives the
    // customer; with two kaSachkonto accounts the debit side is taken.
    TBaseKontoBewegung* haupt = haben;
    if ((!haben || haben->LKontoart_Nr() == kaSachkonto) && soll)
        haupt = soll;
    return journalBewegungNeuGelesen(haupt);
}

TKontoBewegung* TJournalHeader::LHauptkontobew()
{
    // Kept until the header ID changes or Init runs. When nothing was found the next call searches
    // again. The header keeps ownership of the result.
    if (!FHauptKontoBew || FHauptKontoBew->fJouHead_ID != fID)
        FHauptKontoBew = CreateHauptKtoBew();
    return FHauptKontoBew.get();
}

TKontoBewegung* TJournalHeader::LGegenkontobew()
{
    if (FGegenKontoBew && FGegenKontoBew->fJouHead_ID == fID)
        return FGegenKontoBew.get();
    FGegenKontoBew.reset();
    if (fID == 0)
        return nullptr;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDinSplittNummerID(fID, 0, 0);
    z.GetPB()->Get(9);
    if (z.GetPB()->status() != 0 || z.fJouHead_ID != fID)
        return nullptr;
    // In a split voucher the first line may carry one side alone; the other side is then looked
    // for in the following line, which still has to belong to this voucher.
    if (!z.FastSollKontoRec() || !z.FastHabenKontoRec()) {
        z.GetPB()->Next();
        if (z.GetPB()->status() != 0 || z.fJouHead_ID != fID)
            return nullptr;
        // The look-ups above have filled the line's cache for the first row; without clearing it
        // they would answer for that row again.
        z.ClearCache();
    }
    TKontoBewegung* haupt = LHauptkontobew();
    FGegenKontoBew = journalBewegungNeuGelesen(haupt && haupt->fSollbuchung ? z.FastHabenKontoRec() : z.FastSollKontoRec());
    return FGegenKontoBew.get();
}

// ---------------------------------------------------------------- amounts of one side

Currency TJournalHeader::LBetrag(bool soll, char art)
{
    // Sums one side in the currency of the main movement, or in the domestic one if that has none.
    // The art letter picks gross, net, tax or balance; an unknown letter gives zero.
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    const TWaehrungDaten* start = inland;
    if (TKontoBewegung* haupt = LHauptkontobew())
        if (TbetragRec* b = haupt->LKonto_Betrag(); b && b->InternFWaehrung())
            start = b->InternFWaehrung();
    TbetragRec summe(start, Currency(), Currency(), Currency(), aeAutomatisch);
    TKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(fID);
    for (m.GetPB()->Get(9); fID != 0 && m.GetPB()->status() == 0 && m.fJouHead_ID == fID; m.GetPB()->Next()) {
        if (m.LBuchungstyp_Nr() == btPersonen)
            continue;
        TbetragRec* konto = m.LKonto_Betrag();
        const TWaehrungDaten* sw = summe.InternFWaehrung();
        const TWaehrungDaten* mw = konto ? konto->InternFWaehrung() : nullptr;
        // A foreign sum is turned into domestic currency at the first amount in another currency
        // and stays there. As long as the currencies agree, nothing is converted.
        if (sw && inland && mw && sw->ID != inland->ID && sw->ID != mw->ID)
            summe.Umrechnen(inland);
        const TBetragstyp typ = m.LBetragstyp_Nr();
        const bool seite = bool(m.fSollbuchung) == soll;
        switch (art) {
        case 'B':
            if (seite)
                summe.Addition(konto);
            break;
        case 'N':
            // A gross movement carries net and tax together, so it counts here and under M as
            // well: 120 made up of 100 and 20 gives 120 for B, 100 for N and 20 for M.
            if (seite && (typ == btBrutto || typ == btNetto))
                summe.Addition(m.LNetto_Betrag());
            break;
        case 'M':
            if (seite && (typ == btBrutto || typ == btMwst))
                summe.Addition(m.LMwst_Betrag());
            break;
        case 'S':
            // The balance takes both sides, debit plus and credit minus, so soll has no effect
            // here.
            if (m.fSollbuchung)
                summe.Addition(konto);
            else
                summe.Subtraktion(konto);
            break;
        default: break;
        }
    }
    return summe.LBetragPrimaer();
}

Currency TJournalHeader::LSaldoBetrag() { return LBetrag(true, 'S'); }
Currency TJournalHeader::LSollNettoBetrag() { return LBetrag(true, 'N'); }
Currency TJournalHeader::LSollMwstBetrag() { return LBetrag(true, 'M'); }
Currency TJournalHeader::LSollBruttoBetrag() { return LBetrag(true, 'B'); }
Currency TJournalHeader::LHabenNettoBetrag() { return LBetrag(false, 'N'); }
Currency TJournalHeader::LHabenMwstBetrag() { return LBetrag(false, 'M'); }
Currency TJournalHeader::LHabenBruttoBetrag() { return LBetrag(false, 'B'); }

QString TJournalHeader::CreateSaldoInfo()
{
    QStringList teile;
    jeSachkontoBetrag([&](TBaseKontoBewegung& r, std::unique_ptr<TbetragRec> betrag) {
        const int vorzeichen = r.fSollbuchung ? 1 : -1;
        // Each movement adds two entries, primary amount then Euro amount, with credits negative.
        // A debit and a credit of 100 give four values, the last two negative.
        teile << BetragString(betrag->InternBetragPri() * vorzeichen) << BetragString(betrag->InternBetragEuro() * vorzeichen);
    });
    return teile.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------- archive identifier

bool TJournalHeader::GetUID_still_in_use(const QString& origExterneUID)
{
    // More than a question: empty headers found under the identifier are deleted along the way, as
    // the search is told not to stop early.
    return leereHalterEntfernen(origExterneUID, false);
}

bool TJournalHeader::leereHalterEntfernen(const QString& origExterneUID, bool bisErsterMitInhalt)
{
    if (origExterneUID.isEmpty())
        return false;
    // Answers whether another voucher with content uses the identifier and removes empty ones. For
    // headers 11 empty, 12 filled and 13 empty, an early stop removes 11 and leaves 13; without it
    // 11 and 13 both go. The result is true either way.
    bool inGebrauch = false;
    std::vector<int32_t> leer;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyExterneUIDID(origExterneUID, 0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LExterneUID() == origExterneUID; h.GetPB()->Next()) {
        // The voucher being removed must not count as a user of its own document.
        if (h.fID == fID)
            continue;
        if (journalHatInhalt(h.fID)) {
            inGebrauch = true;
            if (bisErsterMitInhalt)
                break;
        } else {
            // Removal waits until the walk is over, as deleting rows under it would disturb its
            // position.
            leer.push_back(int32_t(h.fID));
        }
    }
    for (int32_t id : leer) {
        TJournalHeader r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(id);
        r.GetPB()->Curr();
        if (r.GetPB()->status() != 0)
            continue;
        // Keeps the orphan's removal from resetting the document, which may still be in use, and
        // from starting this search again.
        r.PPNotLoeschen = true;
        // One transaction per orphan: a failure undoes that one and is passed on, while those
        // removed before stay gone.
        BeginTransaction();
        try {
            r.GetPB()->Remove();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    }
    return inGebrauch;
}

QString TJournalHeader::LExterneUID()
{
    return BelegarchivDruckModusOhneVertraulich ? LExterneUIDohneVertrauliche() : TBaseJournalHeader::LExterneUID();
}

QString TJournalHeader::LExterneUIDohneVertrauliche()
{
    TBelegart* ba = belegart();
    // A type that cannot be read is treated like a confidential one, so in doubt the identifier is
    // withheld.
    if (!ba || ba->fBelArchVertraulich)
        return QString();
    return TBaseJournalHeader::LExterneUID();
}

QString TJournalHeader::LBankautomatikText()
{
    if (fVerwendungszweck_ID == 0)
        return QString();
    TBaseVerwendungszweck v;
    v.GetPB()->SetStatusFilter({4});
    v.SetKeyID(fVerwendungszweck_ID);
    v.GetPB()->Curr();
    if (v.GetPB()->status() != 0)
        return QString();
    QStringList teile;
    for (QString teil : {v.LAdresse(), v.LVerwendungszweck(), v.LZahlungsreferenz()}) {
        // An unwritten note reads as zero characters.
        if (const qsizetype ende = teil.indexOf(QChar(0)); ende >= 0)
            teil.truncate(ende);
        if (!teil.isEmpty())
            teile << teil;
    }
    // Empty parts are left out before joining, so no blank lines arise between the remaining ones.
    return teile.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------- relations and derived values

QK_REL_RANGE(TJournalHeader, Journal_Zeilen_inSplitt_Nummer_ID, TBaseJournalZeile, rJournalHeaderJournal_Zeilen,
             MakeKeyJouHeadIDinSplittNummerID, 0, 0, 0)
QK_REL_RANGE(TJournalHeader, Journal_Zeilen_hauptZeileSort_inSplitt_Nummer_ID, TBaseJournalZeile, rJournalHeaderJournal_Zeilen,
             MakeKeyJouHeadIDhauptZeileSortinSplittNummerID, 0, 0, 0, 0)
QK_REL_RANGE(TJournalHeader, Abgrenzungsoptionen_inSplitt_Nummer, TBaseAbgrenzungsoption, rJournalHeaderAbgrenzungsoptionen,
             MakeKeyJouHeadIDinSplittNummer, 0, 0)
QK_REL_RANGE(TJournalHeader, Kore_Bewegungen_KontoBew_ID_ID, TBaseKoreBewegung, rJournalHeaderKore_Bewegungen,
             MakeKeyJouHeadIDKontoBewIDID, 0, 0, 0)
QK_REL_RANGE(TJournalHeader, Kore_Bewegungen_Von_Buchung, TBaseKoreBewegung, rJournalHeaderKore_Bewegungen,
             MakeKeyJouHeadIDVonBuchung, 0, false)

TBaseMBenutzer* TJournalHeader::LBenutzer()
{
    // Users are looked up by their fSBenutzer_ID, not by the record ID other relations use;
    // SBenutzer stores the same number, so the two have to change together.
    return RecToOne<TBaseMBenutzer>(this, rJournalHeaderBenutzer, fBenutzer_ID, true, &TBaseMBenutzer::SetKeySBenutzerID);
}

void TJournalHeader::SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }

TBaseMBenutzer* TJournalHeader::LVerarbeitet_Von()
{
    return RecToOne<TBaseMBenutzer>(this, rJournalHeaderVerarbeitet_Von, fVerarbeitet_Von_ID, true, &TBaseMBenutzer::SetKeySBenutzerID);
}

void TJournalHeader::SVerarbeitet_Von(TBaseMBenutzer* value) { fVerarbeitet_Von_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }

// The sum is right only if the date field holds whole days and the time field a fraction of a day:
// 45000 + 0.5 is noon of day 45000.
TDateTime TJournalHeader::LVerarbeitungsDatumZeit() const { return LVerarbeitungsdatum() + LVerarbeitungszeit(); }

void TJournalHeader::SVerarbeitungsDatumZeit(TDateTime value)
{
    SVerarbeitungsdatum(value);
    SVerarbeitungszeit(value);
}

TDateTime TJournalHeader::LErstellungsDatumZeit() const { return LErstellungsdatum() + LErstellungszeit(); }

void TJournalHeader::SErstellungsDatumZeit(TDateTime value)
{
    SErstellungsdatum(value);
    SErstellungszeit(value);
}

int32_t TJournalHeader::LAnzKoreZeilen()
{
    int32_t n = 0;
    TBaseKoreBewegung k;
    k.SetKeyRJournal_Header(fID);
    // The test for fID keeps an unsaved header from counting cost movements that name no voucher.
    journalJeZeile(k, [&](TBaseKoreBewegung& r) { return fID != 0 && r.fJouHead_ID == fID; }, [&](TBaseKoreBewegung&) { ++n; });
    return n;
}

void TJournalHeader::CleanUp()
{
    TBaseJournalHeader::CleanUp();
    // Ends the movement handed out by LKoreBewegungen_FuerExport; pointers to it are invalid from
    // here on.
    fKoreExport.reset();
}

TBaseKoreBewegung* TJournalHeader::LKoreBewegungen_FuerExport()
{
    // Each call starts the export afresh and makes the previous result invalid. The header owns
    // the record returned, which stands on the first matching movement.
    fKoreExport.reset();
    if (LJournalart_Nr() != jaKore)
        return nullptr;
    fKoreExport = std::make_unique<TKoreBewegung>();
    TBaseKoreBewegung& k = *fKoreExport;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({4, 9});
    k.SetKeyRJournal_Header(fID);
    const auto keyNo = uint8_t(pb->keyNo());
    TKeyBuffer start = pb->keyBuffer();
    TKeyBuffer end = start;
    // Segment 0 keeps the header's ID in both buffers while the later segments are set to their
    // lowest and highest values, so the range covers this voucher and no other.
    for (int16_t seg = 1; seg < 8; ++seg) {
        k.BuildMinOrMaxKeyBufferSegment(keyNo, seg, start, false);
        k.BuildMinOrMaxKeyBufferSegment(keyNo, seg, end, true);
    }
    auto* filter = new TUniversalFilter;
    filter->SetKeyFilter(new TKeyFilter(start, end));
    // The limits are copied into the filter, so changing fKoreVon or fKoreBis afterwards does not
    // affect an export under way. Both limits are inclusive.
    const TDateTime von = fKoreVon;
    const TDateTime bis = fKoreBis;
    filter->onFilter = [von, bis](TObject*, TObject* instance, bool& displayIf) {
        const TDateTime datum = static_cast<TBaseKoreBewegung*>(instance)->LDatum();
        displayIf = !(datum < von) && !(bis < datum);
    };
    pb->OwnFilter(filter);
    pb->keyBuffer() = start;
    pb->First();
    // Nothing within the range and dates: the record is dropped and the caller gets null, not an
    // empty cursor.
    if (pb->status() != 0) {
        fKoreExport.reset();
        return nullptr;
    }
    return fKoreExport.get();
}

// The macros build accessor names from the property name, so a property Name needs a method LName;
// a misspelt one fails to compile.
#define JH_OBJ(Name, Cls) {#Name, RecPPType<Cls>(), QK_GETOBJ(TJournalHeader, L##Name)}
// Expects the field to be called f, the name and _ID. Relations that do not follow this, such as
// Ref_Journal_Header, are written out in the table.
#define JH_REF(Name, Cls) QK_PP_REF(TJournalHeader, Name, Cls, f##Name##_ID)
#define JH_STR(Name) {#Name, GetTypeInfoPP(tikString), QK_GETSTR(TJournalHeader, L##Name)}
#define JH_CURR(Name) {#Name, GetTypeInfoPP(tikCurrency), QK_GETCURR(TJournalHeader, L##Name)}
// Readable and writable, so both an L and an S method are needed.
#define JH_ZEIT(Name) \
    {#Name, GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TJournalHeader, L##Name), QK_SETFLOAT(TJournalHeader, S##Name)}

QK_DEFINE_CLASS_EX(TJournalHeader, "DMandantKl", [](auto& m) {
    // Publishes calculated values and relations under names that can be looked up at run time;
    // renaming an entry breaks whoever asks for it by that name.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TJournalHeader, JournalHeader, Journalart),
        QK_PP_ENUM(TJournalHeader, JournalHeader, EinAusArt),
        JH_OBJ(Anlagegueter, TBaseAnlagegut),
        JH_OBJ(EAOPHeader, TBaseEAOPHeader),
        JH_OBJ(Abgrenzungsoptionen, TBaseAbgrenzungsoption),
        JH_OBJ(Abgrenzungsoptionen_inSplitt_Nummer, TBaseAbgrenzungsoption),
        JH_OBJ(AfaBuchungen, TBaseAfaBuchung),
        JH_REF(Buchungsjahr, TBaseBuchungsjahr),
        JH_REF(Belegart, TBaseBelegart),
        {"Benutzer", RecPPType<TBaseMBenutzer>(), QK_GETOBJ(TJournalHeader, LBenutzer),
         [](void* i, const TPropInfo&, const TPropData& v) {
             // Written out because the setter stores the user's fSBenutzer_ID and turns a null
             // object into 0.
             qk_rtti::cast<TJournalHeader>(i)->SBenutzer(static_cast<TBaseMBenutzer*>(v.Obj.AsObject()));
         }},
        {"Verarbeitet_Von", RecPPType<TBaseMBenutzer>(), QK_GETOBJ(TJournalHeader, LVerarbeitet_Von),
         [](void* i, const TPropInfo&, const TPropData& v) {
             qk_rtti::cast<TJournalHeader>(i)->SVerarbeitet_Von(static_cast<TBaseMBenutzer*>(v.Obj.AsObject()));
         }},
        JH_REF(Verwendungszweck, TBaseVerwendungszweck),
        QK_PP_REF(TJournalHeader, Ref_Journal_Header, TBaseJournalHeader, fRefJouHead_ID),
        JH_OBJ(Sub_Journal_Header, TBaseJournalHeader),
        JH_OBJ(Journal_Zeilen, TBaseJournalZeile),
        JH_OBJ(Journal_Zeilen_inSplitt_Nummer_ID, TBaseJournalZeile),
        JH_OBJ(Journal_Zeilen_hauptZeileSort_inSplitt_Nummer_ID, TBaseJournalZeile),
        JH_OBJ(Konto_Bewegungen, TBaseKontoBewegung),
        JH_OBJ(Konto_Bewegungen_Abgr, TBaseKontoBewegung),
        JH_OBJ(Kore_Bewegungen, TBaseKoreBewegung),
        JH_OBJ(Kore_Bewegungen_KontoBew_ID_ID, TBaseKoreBewegung),
        JH_OBJ(Kore_Bewegungen_Von_Buchung, TBaseKoreBewegung),
        JH_OBJ(UVAs_Vst_Umb, TBaseUVA),
        JH_OBJ(UVAs_Ust_Umb, TBaseUVA),
        JH_OBJ(UVAs_Kammmer_Umb, TBaseUVA),
        JH_STR(SollKonto),
        JH_STR(HabenKonto),
        JH_CURR(SaldoBetrag),
        JH_CURR(SollNettoBetrag),
        JH_CURR(SollMwstBetrag),
        JH_CURR(SollBruttoBetrag),
        JH_CURR(HabenNettoBetrag),
        JH_CURR(HabenMwstBetrag),
        JH_CURR(HabenBruttoBetrag),
        JH_STR(Buchungstext),
        JH_ZEIT(VerarbeitungsDatumZeit),
        {"AnzKoreZeilen", GetTypeInfoPP(tikInteger), QK_GETORD(TJournalHeader, LAnzKoreZeilen)},
        {"Belegnummer", GetTypeInfoPP(tikString), QK_GETSTR(TJournalHeader, LBelegnummer), QK_SETSTR(TJournalHeader, SBelegnummer)},
        JH_ZEIT(ErstellungsDatumZeit),
        JH_OBJ(KoreBewegungen_FuerExport, TBaseKoreBewegung),
        JH_OBJ(Hauptkontobew, TKontoBewegung),
        JH_OBJ(Gegenkontobew, TKontoBewegung),
    });
})
