/*
 * Checks the books of a client and, in repair mode, corrects what it can. A list of checks is
 * chosen by the old database version; the run then carries out a first group of whole-database
 * checks, walks the journal entries down to lines and account movements, removes entries found
 * empty and finishes with a second group. Findings leave as TJHMsg broadcasts, those of one entry
 * joined into one text. The entry checks share the current entry's movements through a cache,
 * which a check that changes cached values must mark stale. Service operations for crashed
 * postings, address flags and balance reports stand beside the run.
 */
#include "app/journalcheck/JournalKorrektur.h"
#include "app/journalcheck/Satzfolge.h"

#include "app/services/ProtokollBroadcast.h"
#include "app/services/Taetigkeit.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <memory>
#include <unordered_set>

using namespace satzfolge;

namespace {

std::function<void()>& belegarchivPruefung()
{
    static std::function<void()> f;
    return f;
}

// Restores a process-wide flag when the scope ends, also on an exception.
class TFlagScope {
public:
    TFlagScope(bool& flag, bool wert) : fFlag(flag), fAlt(flag) { flag = wert; }
    ~TFlagScope() { fFlag = fAlt; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& fFlag;
    bool fAlt;
};

// The addresses that have a customer (or vendor) record that is not deleted.
template <class R>
std::unordered_set<int32_t> lebendeAdressen()
{
    std::unordered_set<int32_t> adressen;
    R r;
    jeder(r, [&](R& x) {
        if (!x.fGeloescht)
            adressen.insert(int32_t(x.fAdresse_ID));
        return true;
    });
    return adressen;
}

// Get positions by the entry's key but can land on a line of another entry, so a good status alone
// proves nothing; the header ID has to match too.
bool hatZeilen(int32_t kopf)
{
    TBaseJournalZeile r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyRJournal_Header(kopf);
    r.GetPB()->Get(9);
    return r.GetPB()->status() == 0 && r.fJouHead_ID == kopf;
}

bool hatKoreBewegungen(TJournalHeader& jh)
{
    TBaseKoreBewegung* k = jh.LKore_Bewegungen();
    return k && k->GetPB()->status() == 0 && k->fJouHead_ID == jh.fID;
}

// The account movements of one line, in key order.
template <class F>
void jedeBewegungDerZeile(int32_t zeile, F&& fn)
{
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Zeile(zeile);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == zeile; b.GetPB()->Next())
        if (!fn(b))
            return;
}

// Progress by the records counted so far, at most every 500 ms: no count of the engine per record.
void fortschritt(int64_t pos, const QString& text) { WaitIndicator().InfoLazy(text, pos); }

} // namespace

// ================================================================ service operations

TJournalKorrektur::TJournalKorrektur() = default;
TJournalKorrektur::~TJournalKorrektur() = default;

// The leading :: is needed: inside the class the plain name would find this method itself, which
// takes no argument.
void TJournalKorrektur::BucheEbNichtNullBeiEuroumstellung() { ::BucheEbNichtNullBeiEuroumstellung(0); }

void TJournalKorrektur::DoDMandantConvert2(bool)
{
    ProtokollLogMeldung(QStringLiteral("Die Datenkorrektur früherer Versionen ist in dieser Version noch nicht verfügbar."),
                        ProtokollStufeStandard);
}

// Throws when a posting holds the lock, so a caller that gets control back may go on. Without a
// current user nothing is tested. A lock the helper marks as crashed does not stop the caller;
// clearing those is the work of LoescheCrashedBuchungen.
void TJournalKorrektur::CheckForLockedTaetigkeit()
{
    const DFibuKl::TPBenutzer* ich = FibuInfo ? FibuInfo->PBenutzer() : nullptr;
    if (!ich)
        return;
    TTaetigkeitHelper h(false, taBuchen, ich);
    TTaetigkeitRecPtr rec = h.GetLockedRec();
    if (rec && !h.fCrash) {
        const QString name = FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename() : QString();
        throw Exception(QStringLiteral("Eine Buchung ist gerade von ") + name
                        + QStringLiteral(" in Bearbeitung oder nach einem Absturz gesperrt. Beenden Sie die Buchung "
                                         "bzw. nach einem Absturz: Eventuell >Database Engine< neu starten."));
    }
}

// Each round takes one crashed lock, decides about its voucher and removes the lock, until no
// crashed lock is left. A voucher is deleted only when it can still be read, is not yet processed
// and is incomplete, meaning that it has no lines or that its debit and credit differ. The result
// names the deleted vouchers, one per line, and is empty when there was none.
QString TJournalKorrektur::LoescheCrashedBuchungen()
{
    QString liste;
    for (;;) {
        TTaetigkeitHelper h(false, taBuchen, nullptr);
        TTaetigkeitRecPtr rec = h.GetCrashedRec();
        if (!rec)
            break;
        const int32_t id = rec->LAny_ID();
        TJournalHeader jh;
        if (id > 0 && LiesID(jh, id) && !jh.fVerarbeitet) {
            // The lock goes only after the save has committed: a voucher with lines whose debit
            // equals its credit was saved completely and stays.
            std::unique_ptr<TbetragRec> saldo = jh.CreateSaldoRec();
            const bool vollstaendig = hatZeilen(id) && (!saldo || saldo->CompareAllZero());
            if (vollstaendig) {
                ProtokollLogMeldung(QStringLiteral("Die Buchung ") + jh.IdText()
                                        + QStringLiteral(" war nach einem Absturz gesperrt; sie ist vollständig gespeichert und bleibt erhalten."),
                                    ProtokollStufeHoeher);
            } else {
                liste += jh.IdText() + QStringLiteral("\r\n");
                CheckBelegarchiv();
                const TFlagScope loescht(buchungsjahreditorLoescht, true);
                // Nobody is asked at the start: the voucher goes even when its archive document
                // cannot be reset.
                jh.ignoreErrors = true;
                RunInTransaction([&] { jh.GetPB()->Remove(); });
            }
        }
        TMkPB* pb = rec->GetPB();
        pb->SetStatusFilter({4});
        // Removing the lock is what lets the loop end, since GetCrashedRec looks for crashed locks
        // again in the next round. It goes in each case, also when the voucher was kept or can no
        // longer be read.
        pb->Remove();
    }
    return liste;
}

// Replaces the earlier hook; an empty function switches the check off, since CheckBelegarchiv
// calls only a filled one.
void TJournalKorrektur::SetCheckBelegarchiv(std::function<void()> proc) { belegarchivPruefung() = std::move(proc); }

void TJournalKorrektur::CheckBelegarchiv()
{
    if (belegarchivPruefung())
        belegarchivPruefung()();
}

// ================================================================ the run

void TJournalKorrektur::AddFehlerString(const QString& value)
{
    if (currFehlerStr.isEmpty())
        currFehlerStr = value;
    else if (!value.isEmpty())
        currFehlerStr += u' ' + value;
}

void TJournalKorrektur::befund(const QString& text)
{
    ++fFehlerAnzahl;
    TJHMsg::Send(7, text);
}

void TJournalKorrektur::eigeneTransaktionZurueck()
{
    if (TransactionCount() <= fAufrufTiefe)
        return;
    // The engine takes back every level at once: outside a caller's transaction that is the
    // check's own; inside one the caller's work must stay, so only the check's levels close.
    if (fAufrufTiefe == 0) {
        AbortTransaction();
        return;
    }
    // With the caller at depth 1 and the check at depth 3, this closes two levels and leaves the
    // caller's own open.
    while (TransactionCount() > fAufrufTiefe)
        EndTransaction();
}

// Chooses the checks of one run by the old database version. 0 takes a short set and returns. A
// negative value adds the structure checks, but takes none of those that ask for v > 0 or v >=
// 445. A positive value takes the checks whose range contains it: 500 in repair mode gives
// SaldoJahrOhneKonto, PruefeHeaderOhneBenutzer, PruefeOPMitFalscherDosKursdiff, PruefeOPBezahlt,
// PruefeOPSaldoIstKontoSaldo and the split renumbering.
void TJournalKorrektur::BeforePruefung(bool mitKorr)
{
    const int32_t v = fOldDBVersion;
    auto pruef = [this](void (TJournalKorrektur::*m)(bool)) { return [this, m](bool k) { (this->*m)(k); }; };
    auto kopf = [this](void (TJournalKorrektur::*m)(bool, TJournalHeader&)) {
        return [this, m](bool k, TJournalHeader& jh) { (this->*m)(k, jh); };
    };
    auto kb = [this](bool (TJournalKorrektur::*m)(bool, TKontoBewegung&)) {
        return [this, m](bool k, TKontoBewegung& b) { return (this->*m)(k, b); };
    };
    const bool mitKore = [] {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.GetPB()->First();
        return k.GetPB()->status() == 0;
    }();
    if (v == 0) {
        AddPruefung(pruef(&TJournalKorrektur::PruefeOPBezahlt));
        if (mitKore)
            AddKBPruefung(kb(&TJournalKorrektur::PruefeKBKore));
        AddPruefung2(pruef(&TJournalKorrektur::PruefeOPMitFalscherDosKursdiff));
        AddPruefung2(pruef(&TJournalKorrektur::PruefeOPSaldoIstKontoSaldo));
        return;
    }
    if (v > 0 && v < 492)
        AddPruefung(pruef(&TJournalKorrektur::PruefeEuroIstATS));
    if (v < 492)
        AddPruefung(pruef(&TJournalKorrektur::PruefeOPBezahlt));
    if (v < 445) {
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeHeaderBelegart));
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeHeaderSaldo));
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeHeaderMwst));
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeZeileMwstDetail));
    }
    if (v < 456)
        AddPruefung(pruef(&TJournalKorrektur::PruefeAdresseBankInOPHeader));
    if (v < 445)
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeKBHausf));
    if (v < 460 && mitKore)
        AddKBPruefung(kb(&TJournalKorrektur::PruefeKBKore));
    // Data of versions before 482 left the cash-discount lock of the VAT collective accounts open;
    // a client of this version keeps its accounts as it made them.
    if (v > 0 && v < 482)
        AddPruefung(pruef(&TJournalKorrektur::PruefeMwstSammelkontoSkontosperre));
    if (v < 468)
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeKBMwstPeriode));
    // It writes only in repair mode; a check alone would read every movement for nothing.
    if (v < 491 && v != 0 && mitKorr)
        AddKBPruefung(kb(&TJournalKorrektur::PruefeKBWaehrungAutoEuro));
    if (v < 503)
        AddPruefung(pruef(&TJournalKorrektur::SaldoJahrOhneKonto));
    if (v < 530)
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeHeaderOhneBenutzer));
    if (v < 504)
        AddPruefung2(pruef(&TJournalKorrektur::PruefeOPMitFalscherDosKursdiff));
    // The paid flags once more after the repairs before it; a check alone changed nothing in
    // between and would only repeat its findings.
    if (v < 624 && mitKorr)
        AddPruefung(pruef(&TJournalKorrektur::PruefeOPBezahlt));
    if (v < 584)
        AddPruefung2(pruef(&TJournalKorrektur::PruefeOPSaldoIstKontoSaldo));
    if (v < 650)
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeHeaderInSpilttNeunummerierung));
    // The structure of the books as a whole: movements and lines whose entry is gone, the
    // personal opening-balance accounts, the year balances against their months.
    if (v < 0) {
        AddPruefung(pruef(&TJournalKorrektur::PruefeBewegungenOhneBeleg));
        AddPruefung2(pruef(&TJournalKorrektur::PruefePersEBKonten));
        AddPruefung2(pruef(&TJournalKorrektur::PruefeJahresSalden));
    }
    // VAT lines: the gross G/L movements without tax movement, the periods within an entry
    // (after conversions of versions that could split them).
    if (v < 445)
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeKBMwst));
    if (v > 0 && v < 460)
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeHeaderMwstPeriode));
    if (v >= 445 && v < 488)
        AddHeaderPruefung(kopf(&TJournalKorrektur::PruefeHeaderMwstPeriodeBeiErwerb));
    // Cost accounting: the order of the allocation sources, which only a client with cost
    // movements has used (a client without never opens their table).
    if (v < 458 && mitKore)
        AddPruefung(pruef(&TJournalKorrektur::PruefeUmlageSortierung));
}

// Without this, a second run on the same object would find the checks of the first still
// registered.
void TJournalKorrektur::AfterPruefung(bool)
{
    fPruefungen.clear();
    fPruefungen2.clear();
    fHeaderPruefungen.clear();
    fZeilenPruefungen.clear();
    fKBPruefungen.clear();
}

// Runs one whole-database check and sorts its failures. A JHKorrException is a finding: the
// check's open transaction is closed, the message goes out with level 8 and the next check
// follows. Another Exception is reported the same way but passed on, which ends the run. An abort
// by the user is passed on without being counted. Keep the specific handlers first, since C++
// takes the first one that matches.
void TJournalKorrektur::pruefungAusfuehren(const TJournalPruefung& p, bool mitKorr)
{
    try {
        p(mitKorr);
    } catch (const EAbort&) {
        AddFehlerString(QStringLiteral("Abbruch durch Benutzer"));
        throw;
    } catch (const JHKorrException& e) {
        eigeneTransaktionZurueck();
        ++fFehlerAnzahl;
        TJHMsg::Send(8, e.Message());
    } catch (const Exception& e) {
        eigeneTransaktionZurueck();
        ++fFehlerAnzahl;
        TJHMsg::Send(8, e.Message());
        throw;
    }
}

// The depth of open transactions is noted before the first check, because eigeneTransaktionZurueck
// later uses it to tell the check's levels from the caller's. Error count, list of empty entries
// and movement cache start fresh, so nothing from an earlier run on this object is mixed in.
void TJournalKorrektur::IntStartePruefung(bool mitKorr)
{
    fFehlerAnzahl = 0;
    fAufrufTiefe = TransactionCount();
    fLeereBelege.clear();
    fBelegBewegungen.clear();
    fBelegBewegungenVon = 0;
    BeginSnapshot();
    struct Ende {
        TJournalKorrektur* self;
        bool mitKorr;
        // Runs on every way out, also when a check throws. The object must exist before
        // BeforePruefung is called, so that a failure there still clears the lists and ends the
        // snapshot.
        ~Ende()
        {
            TJHMsg::Send(5, QStringLiteral("Journalüberprüfung beendet."));
            self->AfterPruefung(mitKorr);
            if (SnapshotActive())
                EndSnapshot();
        }
    } ende {this, mitKorr};
    BeforePruefung(mitKorr);
    WaitIndicator().Init(-1, -1, QStringLiteral("Allgemeine Journalüberprüfung ..."));
    TJHMsg::Send(5, QStringLiteral("Starte Journalüberprüfung."));
    if (mitKorr)
        TJHMsg::Send(5, QStringLiteral("Mit Korrektur."));

    for (const TJournalPruefung& p : fPruefungen)
        pruefungAusfuehren(p, mitKorr);

    if (!fHeaderPruefungen.empty() || !fZeilenPruefungen.empty() || !fKBPruefungen.empty()) {
        // One count for the whole walk; the positions are counted as the walk goes.
        const std::vector<int32_t> ids = alleIDs<TBaseJournalHeader>();
        if (!ids.empty())
            WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Journal überprüfen ..."));
        int64_t pos = 0;
        // The IDs were read up front and each entry is loaded afresh here, so repairs cannot move
        // a cursor under the walk; an entry that can no longer be read is skipped.
        for (const int32_t id : ids) {
            currFehlerStr.clear();
            TJournalHeader jh;
            if (!LiesID(jh, id))
                continue;
            // The identification is read only for an entry that has something to say.
            auto idText = [&jh] { return jh.IdText(); };
            try {
                currProz = ++pos;
                fortschritt(pos, QStringLiteral("Journal überprüfen ..."));
                IntStartePruefungHeader(mitKorr, jh);
            } catch (const EAbort&) {
                AddFehlerString(QStringLiteral("Abbruch durch Benutzer"));
                throw;
            } catch (const JHKorrException& e) {
                // Only the remaining checks of this entry are lost; the walk goes on. Findings
                // gathered before the throw are still sent below as a second message, so such an
                // entry counts twice.
                eigeneTransaktionZurueck();
                ++fFehlerAnzahl;
                TJHMsg::Send(8, idText() + QStringLiteral(": ") + e.Message());
            } catch (const Exception& e) {
                eigeneTransaktionZurueck();
                AddFehlerString(e.Message());
                throw;
            }
            if (!currFehlerStr.isEmpty()) {
                ++fFehlerAnzahl;
                TJHMsg::Send(7, idText() + QStringLiteral(": ") + currFehlerStr);
            }
        }
        currFehlerStr.clear();
        // Empty entries go after the walk, so it never stands on a removed one.
        for (const int32_t id : fLeereBelege) {
            TJournalHeader jh;
            if (!LiesID(jh, id))
                continue;
            const TFlagScope loescht(buchungsjahreditorLoescht, true);
            jh.ignoreErrors = true;
            RunInTransaction([&] { jh.GetPB()->Remove(); });
        }
    }

    // The second group waits until the walk is over, so it judges the books after the entry
    // repairs and after the removal of empty entries.
    for (const TJournalPruefung& p : fPruefungen2)
        pruefungAusfuehren(p, mitKorr);
}

// Entry checks come first, then each line with its movements. When neither line nor movement
// checks are registered, an entry with lines is finished after the entry checks. A throw in an
// entry check skips everything below it, including the test for an empty entry.
void TJournalKorrektur::IntStartePruefungHeader(bool mitKorr, TJournalHeader& JH)
{
    for (const TJournalHeaderPruefung& p : fHeaderPruefungen)
        p(mitKorr, JH);
    const int32_t id = int32_t(JH.fID);
    if (hatZeilen(id)) {
        if (fZeilenPruefungen.empty() && fKBPruefungen.empty())
            return;
        std::vector<int32_t> zeilen;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(id, 0, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == id; z.GetPB()->Next())
            zeilen.push_back(int32_t(z.fID));
        for (const int32_t zid : zeilen) {
            TJournalZeile jz;
            if (LiesID(jz, zid))
                IntStartePruefungZeile(mitKorr, jz);
        }
        return;
    }
    // Movements or cost movements without a line are enough to keep the entry; only one that has
    // none of the three is noted for removal.
    if (!bewegungenDesBelegs(id).empty() || hatKoreBewegungen(JH))
        return;
    // An entry without anything: check-only names it, the repair removes it.
    AddFehlerString(QStringLiteral("Beleg ohne Zeilen und Bewegungen!"));
    if (mitKorr)
        fLeereBelege.push_back(id);
}

void TJournalKorrektur::IntStartePruefungZeile(bool mitKorr, TJournalZeile& JZ)
{
    for (const TJournalZeilePruefung& p : fZeilenPruefungen)
        p(mitKorr, JZ);
    if (fKBPruefungen.empty())
        return;
    // Collected before any check runs, since a check may update the very movements this cursor
    // walks over.
    std::vector<int32_t> ids;
    jedeBewegungDerZeile(int32_t(JZ.fID), [&](TKontoBewegung& b) {
        ids.push_back(int32_t(b.fID));
        return true;
    });
    for (const int32_t id : ids) {
        TKontoBewegung kb;
        if (LiesID(kb, id))
            IntStartePruefungKB(mitKorr, kb);
    }
}

// The first check that answers false ends the chain for this movement only; the line's loop
// ignores the result and takes the next movement.
bool TJournalKorrektur::IntStartePruefungKB(bool mitKorr, TKontoBewegung& KB)
{
    for (const TJournalKBPruefung& p : fKBPruefungen)
        if (!p(mitKorr, KB))
            return false;
    return true;
}

// Returns the movements of one entry from a cache that holds a single entry at a time. The
// reference points into that cache, so it must not be used after a call for another entry. A check
// that rewrites cached fields sets fBelegBewegungenVon to 0, as the VAT and tax-office repairs do;
// otherwise the next check would work with the old values.
const std::vector<TJournalKorrektur::TKBDaten>& TJournalKorrektur::bewegungenDesBelegs(int32_t kopf)
{
    if (fBelegBewegungenVon == kopf)
        return fBelegBewegungen;
    fBelegBewegungen.clear();
    fBelegBewegungenVon = kopf;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Header(kopf);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopf; b.GetPB()->Next()) {
        TKBDaten d;
        d.zeile = int32_t(b.fJouZeile_ID);
        d.soll = b.fSollbuchung;
        d.typ = int(b.LBuchungstyp_Nr());
        d.betragstyp = int(b.LBetragstyp_Nr());
        d.netto = Currency(b.fNetto_KB);
        d.nettoEuro = Currency(b.fNetto_KB_Euro);
        d.mwst = Currency(b.fMwst_KB);
        d.mwstEuro = Currency(b.fMwst_KB_Euro);
        std::unique_ptr<TbetragRec> kb = JournalKontoBetrag(b);
        d.kontoBetrag = kb ? kb->InternBetragPri() : Currency();
        d.kontoBetragEuro = kb ? kb->InternBetragEuro() : Currency();
        d.sachkonto = b.LKontoart_Nr() == kaSachkonto;
        d.id = int32_t(b.fID);
        d.mwstBereich = int32_t(b.fMwst_Bereich_ID);
        d.mwstArt = int32_t(b.LMwst_Art_Nr());
        d.uvaDetail = int32_t(b.fUVA_Detail_ID);
        d.mwstPeriode = int32_t(b.fMwst_Periode);
        d.uidPeriode = int32_t(b.fUID_Periode);
        d.hausf = int32_t(b.fMwst_Hausf_ID);
        d.belegdatum = b.LBelegdatum().DatePart();
        fBelegBewegungen.push_back(d);
    }
    return fBelegBewegungen;
}

// ================================================================ whole-database checks

void TJournalKorrektur::PruefeOPBezahlt(bool mitKorr)
{
    // Repair first runs the check pass by calling itself, so the findings are reported in this
    // mode as well. The flags are recomputed only when that pass raised the error count.
    if (mitKorr) {
        // Only what differs is written: the recomputation stores an item whose fields changed.
        const int vorher = fFehlerAnzahl;
        PruefeOPBezahlt(false);
        if (fFehlerAnzahl != vorher)
            TOPHeader::UpdateBezahltFlags();
        return;
    }
    // Check only: the item is recomputed in memory, without the follow-up work of a change.
    const TFlagScope ohneFolgen(ThirdPassRunning, true);
    for (const int32_t id : alleIDs<TBaseOPHeader>()) {
        TOPHeader oph;
        if (!OPLiesID(oph, id))
            continue;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyROP_Header(id);
        b.GetPB()->Get(9);
        const bool hatBewegung = b.GetPB()->status() == 0 && b.fOPHeader_ID == id;
        if (!hatBewegung) {
            befund(QStringLiteral("OP ohne Bewegungen: ") + oph.IdText());
            continue;
        }
        // Remembered here because the field is read again after UpdateBezahlt; only a changed flag
        // adds "(ist bezahlt)" or "(ist offen)" to the finding, while outdated sums alone add
        // nothing.
        const bool bezahlt = oph.fBezahlt;
        if (oph.UpdateBezahlt(false, true))
            befund(QStringLiteral("OP-Summen oder Bezahlt-Kennzeichen veraltet: ") + oph.IdText()
                   + (bezahlt != bool(oph.fBezahlt) ? (oph.fBezahlt ? QStringLiteral(" (ist bezahlt)") : QStringLiteral(" (ist offen)"))
                                                     : QString()));
    }
}

// The bank comes from the customer or vendor behind the item's account, depending on the account
// type. An item that already has a bank is not touched, and one whose partner has none is passed
// over silently in both modes.
void TJournalKorrektur::PruefeAdresseBankInOPHeader(bool mitKorr)
{
    for (const int32_t id : alleIDs<TBaseOPHeader>()) {
        TBaseOPHeader oph;
        if (!LiesID(oph, id) || oph.fAdresse_Bank_ID != 0)
            continue;
        int32_t bank = 0;
        TBaseKonto konto;
        if (!OPLiesID(konto, int32_t(oph.fKonto_ID)))
            continue;
        if (oph.LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde k;
            if (OPLiesID(k, int32_t(konto.fKunde_Adresse_ID)))
                bank = int32_t(k.fAdresse_Bank_ID);
        } else if (oph.LKontoart_Nr() == kaLieferantenkonto) {
            TBaseLieferant l;
            if (OPLiesID(l, int32_t(konto.fLieferant_Adresse_ID)))
                bank = int32_t(l.fAdresse_Bank_ID);
        }
        if (bank == 0)
            continue;
        if (!mitKorr) {
            befund(QStringLiteral("OP ohne Bankverbindung: ") + QString::number(id));
            continue;
        }
        oph.fAdresse_Bank_ID = bank;
        RunInTransaction([&] { oph.GetPB()->Update(); });
    }
}

void TJournalKorrektur::PruefeMwstSammelkontoSkontosperre(bool mitKorr)
{
    // Collected in a set, so an account named by several collective records is checked and
    // reported once.
    for (const int32_t id : alleWerte<TBaseMwstSammelkonto, std::unordered_set<int32_t>>([](TBaseMwstSammelkonto& r) { return int32_t(r.fSachkonto_ID); })) {
        TBaseSachkonto sk;
        if (!LiesID(sk, id) || sk.fSkontosperre)
            continue;
        if (!mitKorr) {
            befund(QStringLiteral("Mwst-Sammelkonto ohne Skontosperre: ") + sk.LKtonr());
            continue;
        }
        sk.fSkontosperre = true;
        RunInTransaction([&] { sk.GetPB()->Update(); });
    }
}

// Year balances without an account are gathered during the walk and removed afterwards, each in
// its own transaction. The balances are rebuilt at the end only when at least one of these records
// held an amount; records with nothing but zeros disappear without a rebuild.
void TJournalKorrektur::SaldoJahrOhneKonto(bool mitKorr)
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Überprüfe Saldendaten..."));
    std::vector<int32_t> weg;
    bool mitWerten = false;
    TBaseSaldoJahr sj;
    int64_t pos = 0;
    jeder(sj, [&](TBaseSaldoJahr& r) {
        fortschritt(++pos, QStringLiteral("Überprüfe Saldendaten..."));
        TBaseKonto k;
        if (OPLiesID(k, int32_t(r.fKonto_ID)))
            return true;
        weg.push_back(int32_t(r.fID));
        const Currency werte[] = {r.fEB, r.fEB_Euro, r.fEB_Fremd, r.fSoll_Umsatz, r.fSoll_Umsatz_Euro, r.fSoll_Umsatz_Fremd,
                                  r.fHaben_Umsatz, r.fHaben_Umsatz_Euro, r.fHaben_Umsatz_Fremd};
        for (const Currency& c : werte)
            mitWerten = mitWerten || c != Currency();
        return true;
    });
    for (const int32_t id : weg) {
        if (!mitKorr) {
            befund(QStringLiteral("Jahressaldo ohne Konto: ") + QString::number(id));
            continue;
        }
        TBaseSaldoJahr r;
        if (LiesID(r, id))
            RunInTransaction([&] { r.GetPB()->Remove(); });
    }
    if (mitKorr && mitWerten)
        SaldenNeuBerechnen(true);
}

// The IDs of the entries are loaded into a set once, and each movement and line is tested against
// it instead of looking up its entry. The balances are rebuilt once at the end, and only when
// orphaned movements were found; orphaned lines alone do not trigger it.
void TJournalKorrektur::PruefeBewegungenOhneBeleg(bool mitKorr)
{
    const std::unordered_set<int32_t> koepfe = alleWerte<TBaseJournalHeader, std::unordered_set<int32_t>>([](TBaseJournalHeader& r) { return int32_t(r.fID); });
    std::vector<int32_t> bewegungen, zeilen;
    {
        TBaseKontoBewegung b;
        jeder(b, [&](TBaseKontoBewegung& r) {
            if (!koepfe.count(int32_t(r.fJouHead_ID)))
                bewegungen.push_back(int32_t(r.fID));
            return true;
        });
        TBaseJournalZeile z;
        jeder(z, [&](TBaseJournalZeile& r) {
            if (!koepfe.count(int32_t(r.fJouHead_ID)))
                zeilen.push_back(int32_t(r.fID));
            return true;
        });
    }
    for (const int32_t id : bewegungen) {
        TBaseKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        const QString text = QStringLiteral("Kontobewegung ohne Beleg: ") + QString::number(id) + QStringLiteral(" (Beleg ")
                             + QString::number(int32_t(b.fJouHead_ID)) + QStringLiteral(", ") + b.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                             + QStringLiteral(")");
        if (!mitKorr) {
            befund(text);
            continue;
        }
        TJHMsg::Send(6, text + QStringLiteral(" entfernt"));
        // The record alone: its balances are rebuilt from the movements that remain.
        RunInTransaction([&] { b.GetPB()->Remove(); });
    }
    for (const int32_t id : zeilen) {
        TBaseJournalZeile z;
        if (!LiesID(z, id))
            continue;
        if (!mitKorr) {
            befund(QStringLiteral("Journalzeile ohne Beleg: ") + QString::number(id));
            continue;
        }
        RunInTransaction([&] { z.GetPB()->Remove(); });
    }
    if (mitKorr && !bewegungen.empty())
        SaldenNeuBerechnen(false);
}

// Compares the collective account noted in each personal account's year balance with the expected
// one. That is the account's default, unless SuchePersamKto leads from the first movement of the
// year to a movement on a G/L account. For a year from 01.01. to 31.12. the search starts at
// 01.01.; a hit dated after 31.12. belongs to a later year and is ignored, so the default stands.
void TJournalKorrektur::PruefePersEBKonten(bool mitKorr)
{
    std::vector<int32_t> ids = alleIDs<TBaseSaldoJahr>();
    for (const int32_t id : ids) {
        TBaseSaldoJahr sj;
        if (!LiesID(sj, id))
            continue;
        TKonto* k = KontoWoPBID(int32_t(sj.fKonto_ID));
        if (!k || k->LKontoart_Nr() == kaSachkonto)
            continue;
        const int32_t kontoID = int32_t(k->fID);
        int32_t soll = k->BereichSammelkontoID();
        // The collective account the year's first movement went to, when it has one.
        TBaseBuchungsjahr bj;
        if (LiesID(bj, int32_t(sj.fBuchungsjahr_ID))) {
            TKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyKonto(kontoID, bj.LVon_Datum(), QString(), 0, 0);
            b.GetPB()->Get(9);
            if (b.GetPB()->status() == 0 && b.fKonto_ID == kontoID && b.LBelegdatum().Value() <= bj.LBis_Datum().Value()) {
                if (std::unique_ptr<TKontoBewegung> p = b.SuchePersamKto())
                    if (TKonto* sammel = KontoWoPBID(int32_t(p->fKonto_ID)); sammel && sammel->fSachkonto_ID != 0)
                        soll = int32_t(sammel->fSachkonto_ID);
            }
        }
        // A record without one was never set up (that is the set-up's work); one naming another
        // collective account mirrors its opening balance to the wrong account.
        if (soll == 0 || sj.fPers_EBKonto_ID == 0 || sj.fPers_EBKonto_ID == soll)
            continue;
        if (!mitKorr) {
            befund(QStringLiteral("Falsches Personen-EB-Sammelkonto: Konto ") + k->LKtonr() + QStringLiteral(" (Jahressaldo ")
                   + QString::number(id) + QStringLiteral(")"));
            continue;
        }
        sj.fPers_EBKonto_ID = soll;
        const TFlagScope saldenDaten(SaldenDatenLoeschen, true);
        RunInTransaction([&] { sj.GetPB()->Update(); });
    }
}

// Takes debit minus credit of each year balance and subtracts the same difference for each of its
// months. With 1000 debit and 400 credit the rest starts at 600; months of 350 and 250 bring it to
// 0 and nothing is reported. A rest other than 0 yields one line with account number, end of year
// and difference. Years without valid dates are not compared, and an empty result means that no
// compared balance differs.
QString TJournalKorrektur::JahresSaldenBericht()
{
    QString bericht;
    std::map<int32_t, std::pair<QDate, QDate>> jahre;
    {
        TBaseBuchungsjahr bj;
        jeder(bj, [&](TBaseBuchungsjahr& r) {
            jahre[int32_t(r.fID)] = {r.LVon_Datum().ToDate(), r.LBis_Datum().ToDate()};
            return true;
        });
    }
    TBaseSaldoJahr sj;
    jeder(sj, [&](TBaseSaldoJahr& r) {
        const auto j = jahre.find(int32_t(r.fBuchungsjahr_ID));
        if (j == jahre.end() || !j->second.first.isValid() || !j->second.second.isValid())
            return true;
        Currency rest = Currency(r.fSoll_Umsatz) - Currency(r.fHaben_Umsatz);
        const QDate von = j->second.first, bis = j->second.second;
        TBaseSaldoMonat sm;
        sm.GetPB()->SetStatusFilter({4, 9});
        sm.SetKeyNach_Konto(int32_t(r.fKonto_ID), int16_t(von.year()), int16_t(von.month()), 0);
        for (sm.GetPB()->Get(9); sm.GetPB()->status() == 0 && sm.fKonto_ID == r.fKonto_ID; sm.GetPB()->Next()) {
            const QDate monat(sm.fJahr, sm.fMonat, 1);
            // The key delivers the account's months in order, so the first one past the end of the
            // year ends the search. For a year ending on 30.06.2024 that is 01.07.2024.
            if (monat > bis)
                break;
            // Months are compared with the first day of the starting month: in a year that begins
            // on 15.07.2023, the record for July stands as 01.07.2023 and still counts. Months in
            // another currency than the year balance are skipped.
            if (sm.fFremdwaehrung_ID != r.fFremdwaehrung_ID || monat < QDate(von.year(), von.month(), 1))
                continue;
            rest -= Currency(sm.fSoll_Umsatz) - Currency(sm.fHaben_Umsatz);
        }
        if (rest != Currency()) {
            TKonto* k = KontoWoPBID(int32_t(r.fKonto_ID));
            bericht += (k ? k->LKtonr() : QString::number(int32_t(r.fKonto_ID))) + u' ' + bis.toString(QStringLiteral("dd.MM.yyyy"))
                       + u' ' + BetragString(rest) + QStringLiteral("\r\n");
        }
        return true;
    });
    return bericht;
}

void TJournalKorrektur::JahresSaldenPruefen()
{
    QString bericht;
    {
        // The inner block ends the wait scope before the message box opens, so the program does
        // not wait for the user while still showing itself as busy.
        TWaitScope warten;
        WaitIndicator().Init(-1, -1, QStringLiteral("SaldoJahr mit SaldoMonat prüfen..."));
        bericht = JahresSaldenBericht();
    }
    UiServices().MessageBox(bericht, QString(), MB_OK);
}

// Sets the customer and vendor marks of each address from the records that are not deleted. An
// address with a live customer but no live vendor record gets true and false. It is written and
// counted only when that differs from what is stored, so a second run right afterwards returns 0.
int TJournalKorrektur::IstKundeIstLieferantUdpate()
{
    const std::unordered_set<int32_t> kunden = lebendeAdressen<TBaseKunde>(), lieferanten = lebendeAdressen<TBaseLieferant>();
    int geaendert = 0;
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("IstLieferant/Kunde nachtragen..."));
    for (const int32_t id : alleIDs<TBaseAdresse>()) {
        TBaseAdresse a;
        if (!LiesID(a, id))
            continue;
        const bool kunde = kunden.count(id) > 0, lieferant = lieferanten.count(id) > 0;
        if (bool(a.fIst_Kunde) == kunde && bool(a.fIst_Lieferant) == lieferant)
            continue;
        a.fIst_Kunde = kunde;
        a.fIst_Lieferant = lieferant;
        RunInTransaction([&] { a.GetPB()->Update(); });
        ++geaendert;
    }
    return geaendert;
}

// The differences are reported in both modes. Repair then recomputes the balances and compares
// again; what still differs is thrown as a JHKorrException, which pruefungAusfuehren reports
// before it goes on with the next check.
void TJournalKorrektur::PruefeJahresSalden(bool mitKorr)
{
    const QString bericht = JahresSaldenBericht();
    if (bericht.isEmpty())
        return;
    for (const QString& zeile : bericht.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        befund(QStringLiteral("Jahressaldo <> Monatssalden: ") + zeile);
    if (!mitKorr)
        return;
    SaldenNeuBerechnen(false);
    const QString danach = JahresSaldenBericht();
    if (!danach.isEmpty())
        throw JHKorrException(QStringLiteral("Die Salden weichen nach der Neuberechnung noch ab: ") + danach);
    TJHMsg::Send(6, QStringLiteral("Salden neu berechnet."));
}

// ================================================================ entry checks

void TJournalKorrektur::PruefeHeaderBelegart(bool, TJournalHeader& JH)
{
    // Thrown in both modes; nothing is written. An entry without lines is let through, so that
    // IntStartePruefungHeader can still recognise it as empty: a throw here would end its checks
    // before that point.
    if (JH.LJournalart_Nr() == jaFibu && JH.fBelegart_ID == 0 && hatZeilen(int32_t(JH.fID)))
        throw JHKorrException(QStringLiteral("Belegart fehlt!"));
}

void TJournalKorrektur::PruefeHeaderSaldo(bool, TJournalHeader& JH)
{
    // Debit minus credit of the G/L movements, in the book currency and in euro.
    Currency pri, euro;
    // Debits add and credits subtract: 120 debit against 100 and 20 credit gives 0. Movements on
    // personal accounts are left out. A rest in either currency throws, which ends the checks of
    // this entry, so the entry checks that come later do not see an unbalanced one.
    for (const TKBDaten& b : bewegungenDesBelegs(int32_t(JH.fID))) {
        if (!b.sachkonto)
            continue;
        pri += b.soll ? b.kontoBetrag : -b.kontoBetrag;
        euro += b.soll ? b.kontoBetragEuro : -b.kontoBetragEuro;
    }
    if (pri != Currency() || euro != Currency())
        throw JHKorrException(QStringLiteral("Saldendifferenz!"));
}

void TJournalKorrektur::PruefeHeaderMwst(bool, TJournalHeader& JH)
{
    // Net and VAT of each side, book and euro parts; the check names a difference in both modes
    // and writes nothing.
    Currency netto[2][2] {}, mwst[2][2] {};
    for (const TKBDaten& b : bewegungenDesBelegs(int32_t(JH.fID))) {
        if (b.typ == btPersonen)
            continue;
        // The first index is the side, 0 for debit and 1 for credit; the second is 0 for book
        // currency and 1 for euro. A gross movement feeds both tables, a net one only netto and a
        // VAT one only mwst. So a gross debit of 100 plus 20 VAT matches a net credit of 100 and a
        // VAT credit of 20.
        const int s = b.soll ? 0 : 1;
        if (b.betragstyp != btMwst) {
            netto[s][0] += b.netto;
            netto[s][1] += b.nettoEuro;
        }
        if (b.betragstyp != btNetto) {
            mwst[s][0] += b.mwst;
            mwst[s][1] += b.mwstEuro;
        }
    }
    if (netto[0][0] != netto[1][0] || netto[0][1] != netto[1][1] || mwst[0][0] != mwst[1][0] || mwst[0][1] != mwst[1][1])
        AddFehlerString(QStringLiteral("Soll-/Haben Mwst-Differenz!"));
}

// Gives an entry without a user the one found in mandantInfo. In check mode, or when there is no
// user to give, the entry is only named; a successful repair leaves no finding.
void TJournalKorrektur::PruefeHeaderOhneBenutzer(bool mitKorr, TJournalHeader& JH)
{
    if (JH.fBenutzer_ID != 0)
        return;
    const int32_t benutzer = mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0;
    if (!mitKorr || benutzer == 0) {
        AddFehlerString(QStringLiteral("Beleg ohne Benutzer!"));
        return;
    }
    TBaseJournalHeader h;
    if (!LiesID(h, int32_t(JH.fID)))
        return;
    h.fBenutzer_ID = benutzer;
    RunInTransaction([&] { h.GetPB()->Update(); });
    // The record was written through a second object, so the copy in hand is brought into line for
    // the checks that follow.
    JH.fBenutzer_ID = benutzer;
}

// Numbers the lines so that those which balance only together share a number. A line that is not
// split takes the next number at once. From a split line on, amounts are added until the sum
// reaches 0, and the group counts only if it holds both sides. Credit 100, debit -60 and debit -40
// run through 100, 40 and 0: all three get 1, and a complete line after them gets 2.
void TJournalKorrektur::SplitNummern(std::vector<TJZItem>& items)
{
    int32_t n = 1;
    for (TJZItem& it : items)
        it.newNumber = 1;
    size_t a = 0;
    while (a < items.size()) {
        if (!items[a].split) {
            items[a].newNumber = n++;
            ++a;
            continue;
        }
        int64_t s = items[a].betrag;
        // A split line with amount 0 cannot open a group, because its sum would be 0 before a
        // second line is added. It keeps the default number 1.
        if (s == 0) {
            ++a;
            continue;
        }
        bool soll = items[a].soll, haben = !items[a].soll;
        size_t i = a;
        while (s != 0 && i + 1 < items.size()) {
            ++i;
            s += items[i].betrag;
            soll = soll || items[i].soll;
            haben = haben || !items[i].soll;
        }
        if (s == 0 && soll && haben) {
            for (size_t k = a; k <= i; ++k)
                items[k].newNumber = n;
            ++n;
            // A closed group stays closed: the next group starts after it.
            a = i + 1;
        } else {
            // No balanced group starts here. The line keeps 1, the counter does not move, and the
            // search begins again one line further on.
            ++a;
        }
    }
}

// Builds one item per line in key order, lets SplitNummern compute the numbers and writes only the
// lines whose number changes. The vectors zeilen, alt and items run in parallel, so index i means
// the same line in all three. An entry with fewer than two lines is left as it is.
void TJournalKorrektur::PruefeHeaderInSpilttNeunummerierung(bool mitKorr, TJournalHeader& JH)
{
    const int32_t id = int32_t(JH.fID);
    std::vector<int32_t> zeilen;
    std::vector<int32_t> alt;
    std::vector<TJZItem> items;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(id, 0, 0, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == id; z.GetPB()->Next()) {
        zeilen.push_back(int32_t(z.fID));
        alt.push_back(int32_t(z.finSplitt_Nummer));
        TJZItem it;
        bool sollHaupt = false, habenHaupt = false;
        Currency betrag;
        for (const TKBDaten& b : bewegungenDesBelegs(id)) {
            if (b.zeile != z.fID || b.typ == btPersonen)
                continue;
            betrag += b.soll ? -b.kontoBetrag : b.kontoBetrag;
            if (b.typ == btHaupt)
                (b.soll ? sollHaupt : habenHaupt) = true;
        }
        it.betrag = betrag.Raw();
        // A line is complete by itself when it has main movements on both sides; with one side or
        // none it counts as split.
        it.split = !(sollHaupt && habenHaupt);
        it.soll = sollHaupt;
        items.push_back(it);
    }
    if (items.size() < 2)
        return;
    SplitNummern(items);
    bool anders = false;
    for (size_t i = 0; i < items.size(); ++i)
        anders = anders || items[i].newNumber != alt[i];
    if (!anders)
        return;
    if (!mitKorr) {
        AddFehlerString(QStringLiteral("Splittnummern falsch!"));
        return;
    }
    // One transaction covers the lines, so a failure does not leave an entry with a mix of old and
    // new numbers. The movement cache holds no split numbers and stays valid.
    RunInTransaction([&] {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].newNumber == alt[i])
                continue;
            TBaseJournalZeile zz;
            if (!LiesID(zz, zeilen[i]))
                continue;
            zz.finSplitt_Nummer = int16_t(items[i].newNumber);
            zz.GetPB()->Update();
        }
    });
    AddFehlerString(QStringLiteral("Splittnummern korrigiert!"));
}

// Within a line, the main G/L movement and the tax movement on the same side must name the same
// VAT area, VAT kind and UVA detail. The first tax movement that differs is paired with the main
// movement, and the repair copies its three values onto the main movement, not the other way
// round.
void TJournalKorrektur::PruefeZeileMwstDetail(bool mitKorr, TJournalHeader& JH)
{
    const std::vector<TKBDaten>& bew = bewegungenDesBelegs(int32_t(JH.fID));
    std::vector<std::pair<int32_t, int32_t>> anpassen; // main movement, tax movement
    for (const TKBDaten& haupt : bew) {
        if (haupt.typ != btHaupt || !haupt.sachkonto)
            continue;
        for (const TKBDaten& steuer : bew)
            if (steuer.typ == btSteuer && steuer.zeile == haupt.zeile && steuer.soll == haupt.soll
                && (steuer.mwstBereich != haupt.mwstBereich || steuer.mwstArt != haupt.mwstArt || steuer.uvaDetail != haupt.uvaDetail)) {
                anpassen.emplace_back(haupt.id, steuer.id);
                break;
            }
    }
    if (anpassen.empty())
        return;
    if (!mitKorr) {
        AddFehlerString(QStringLiteral("Mwst-Detail der Hauptbuchung <> Steuerbuchung!"));
        return;
    }
    for (const auto& [hauptID, steuerID] : anpassen) {
        TBaseKontoBewegung haupt, steuer;
        if (!LiesID(haupt, hauptID) || !LiesID(steuer, steuerID))
            continue;
        haupt.fMwst_Bereich_ID = steuer.fMwst_Bereich_ID;
        haupt.fUVA_Detail_ID = steuer.fUVA_Detail_ID;
        haupt.SMwst_Art_Nr(steuer.LMwst_Art_Nr());
        RunInTransaction([&] { haupt.GetPB()->Update(); });
    }
    fBelegBewegungenVon = 0;
    AddFehlerString(QStringLiteral("Mwst-Detail-Korrektur!"));
}

void TJournalKorrektur::PruefeKBMwstPeriode(bool mitKorr, TJournalHeader& JH)
{
    // Period 101 (year 1, month 1) marks an invalid period; the EU sales list counts by the
    // first month of the quarter.
    const auto quartal = [](int32_t p) { return p / 100 * 100 + (p % 100 - 1) / 3 * 3 + 1; };
    bool mwst = false, uid = false;
    std::vector<int32_t> ids;
    for (const TKBDaten& b : bewegungenDesBelegs(int32_t(JH.fID))) {
        if (b.mwstPeriode != 101 && b.uidPeriode != 101)
            continue;
        mwst = mwst || b.mwstPeriode == 101;
        uid = uid || b.uidPeriode == 101;
        ids.push_back(b.id);
    }
    if (ids.empty())
        return;
    if (!mitKorr) {
        if (mwst)
            AddFehlerString(QStringLiteral("Mwst-Periode falsch!"));
        if (uid)
            AddFehlerString(QStringLiteral("UID-Periode falsch!"));
        return;
    }
    for (const int32_t id : ids) {
        TBaseKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        if (b.fMwst_Periode == 101) {
            const QDate d = b.LBelegdatum().ToDate();
            b.fMwst_Periode = d.year() * 100 + d.month();
        }
        // The VAT period has to be repaired first, because the quarter is derived from it. A
        // document of 17.05.2023 gives 202305, and then 202300 + (5 - 1) / 3 * 3 + 1 = 202304 in
        // integer division; from an unrepaired 101 the formula would only give 101 again.
        if (b.fUID_Periode == 101)
            b.fUID_Periode = quartal(int32_t(b.fMwst_Periode));
        RunInTransaction([&] { b.GetPB()->Update(); });
    }
    fBelegBewegungenVon = 0;
    AddFehlerString(QStringLiteral("Mwst/UID-Periode-Korrektur!"));
}

// A personal main movement without a tax office takes it from the main movement on the opposite
// side of the same line. Only the first such counterpart is asked; if it has no tax office either,
// the movement is passed over in both modes.
void TJournalKorrektur::PruefeKBHausf(bool mitKorr, TJournalHeader& JH)
{
    const std::vector<TKBDaten>& bew = bewegungenDesBelegs(int32_t(JH.fID));
    std::vector<std::pair<int32_t, int32_t>> setzen; // movement, tax office
    for (const TKBDaten& b : bew) {
        if (b.typ != btHaupt || b.sachkonto || b.hausf != 0)
            continue;
        for (const TKBDaten& g : bew)
            if (g.typ == btHaupt && g.zeile == b.zeile && g.soll != b.soll) {
                if (g.hausf != 0)
                    setzen.emplace_back(b.id, g.hausf);
                break;
            }
    }
    if (setzen.empty())
        return;
    if (!mitKorr) {
        AddFehlerString(QStringLiteral("Finanzamt fehlt bei Personenbuchung!"));
        return;
    }
    for (const auto& [id, hausf] : setzen) {
        TBaseKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        b.fMwst_Hausf_ID = hausf;
        RunInTransaction([&] { b.GetPB()->Update(); });
    }
    fBelegBewegungenVon = 0;
    AddFehlerString(QStringLiteral("Finanzamt-Korrektur!"));
}

// ================================================================ movement checks

bool TJournalKorrektur::PruefeKBKore(bool mitKorr, TKontoBewegung& KB)
{
    // The cost movements with their three amount parts and currency.
    struct TKore {
        int32_t id;
        int32_t waehrung;
        Currency pri, euro, fremd;
    };
    // The check works in stages: currency first, then sign, then rounding. After a currency or
    // sign repair it calls itself, which reads the cost lines again, so the later stages see the
    // written values. Each normal return is true, so the movement's next check follows unless
    // something throws.
    std::vector<TKore> kore;
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoBewIDID(int32_t(KB.fID), 0);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == KB.fID; k.GetPB()->Next())
            kore.push_back({int32_t(k.fID), int32_t(k.fWaehrung_1_ID), Currency(k.fBetrag), Currency(k.fBetrag_Euro), Currency(k.fBetrag_Fremd)});
    }
    if (kore.empty())
        return true;
    // The reference: the net amount of a gross movement, else its account amount, in three parts.
    Currency r[3];
    if (KB.LBetragstyp_Nr() == btBrutto) {
        r[0] = Currency(KB.fNetto_KB);
        r[1] = Currency(KB.fNetto_KB_Euro);
        r[2] = Currency(KB.fNetto_KB_Fremd);
    } else if (std::unique_ptr<TbetragRec> kb = JournalKontoBetrag(KB)) {
        r[0] = kb->InternBetragPri();
        r[1] = kb->InternBetragEuro();
        r[2] = kb->InternBetragF();
    }
    TKonto* konto = KontoWoPBID(int32_t(KB.fKonto_ID));
    int art = 0;
    if (konto && konto->fSachkonto_ID != 0) {
        TBaseSachkonto sk;
        if (LiesID(sk, int32_t(konto->fSachkonto_ID)))
            art = int(sk.fKostenrechnung_ID);
    }
    // Brings the reference to the sign the cost lines are compared with: a debit is turned for
    // kind 2, a credit for kinds 1 and 3. Without a G/L record behind the account, art stays 0 and
    // the sign is kept.
    if ((KB.fSollbuchung && art == 2) || (!KB.fSollbuchung && (art == 1 || art == 3)))
        for (Currency& c : r)
            c = -c;
    auto summe = [&kore](int teil) {
        Currency s;
        for (const TKore& k : kore)
            s += teil == 0 ? k.pri : teil == 1 ? k.euro : k.fremd;
        return s;
    };
    // Applies one change to the cost lines in a single transaction. The callback gets the freshly
    // read record and the values gathered at the start, so a new amount can be computed from the
    // state before the repair.
    auto schreiben = [&](const std::function<void(TKoreBewegung&, const TKore&)>& aendern) {
        RunInTransaction([&] {
            for (const TKore& x : kore) {
                // The cost class keeps the cost month balances with the amount.
                TKoreBewegung k;
                if (!LiesID(k, x.id))
                    continue;
                aendern(k, x);
                k.GetPB()->Update();
            }
        });
    };
    if (r[0] == Currency()) {
        // A reference only in another currency part gives no share to divide by.
        if (summe(0) != Currency())
            AddFehlerString(QStringLiteral("Kore ohne Buchwährungsbetrag übersprungen!"));
        return true;
    }
    const int32_t waehrung = int32_t(KB.fWaehrung_1_ID);
    bool andereWaehrung = false;
    for (const TKore& k : kore)
        andereWaehrung = andereWaehrung || k.waehrung != waehrung;
    if (andereWaehrung) {
        if (!mitKorr)
            throw JHKorrException(QStringLiteral("KoreWährung Falsch!"));
        // Each line keeps its share of the reference's book amount, in the reference's currency.
        const __int128 basis = r[0].Raw();
        schreiben([&](TKoreBewegung& k, const TKore& x) {
            // The product of two raw amounts may not fit into 64 bits, hence the 128. With a
            // reference of 1000 in book and 500 in transaction currency, a cost line of 250 keeps
            // 250 and gets 500 * 250 / 1000 = 125 as its transaction part.
            auto anteil = [&](Currency teil) { return AufCentRunden(__int128(teil.Raw()) * x.pri.Raw(), basis); };
            k.fWaehrung_1_ID = waehrung;
            k.fBetrag = anteil(r[0]);
            k.fBetrag_Euro = anteil(r[1]);
            k.fBetrag_Fremd = anteil(r[2]);
        });
        AddFehlerString(QStringLiteral("KoreWährung-Korrektur!"));
        return PruefeKBKore(mitKorr, KB);
    }
    const Currency d[3] = {summe(0), summe(1), summe(2)};
    // Exactly opposite sums mean that the lines are right in size but wrong in sign, such as a
    // reference of 100 against lines of -60 and -40. The test against zero is needed because 0
    // equals its own negative. A match in the book or the transaction part is enough to turn all
    // three parts.
    if ((d[0] != Currency() && r[0] == -d[0]) || (d[2] != Currency() && r[2] == -d[2])) {
        if (!mitKorr)
            throw JHKorrException(QStringLiteral("Korevorzeichen Falsch!"));
        schreiben([](TKoreBewegung& k, const TKore&) {
            k.fBetrag = -Currency(k.fBetrag);
            k.fBetrag_Euro = -Currency(k.fBetrag_Euro);
            k.fBetrag_Fremd = -Currency(k.fBetrag_Fremd);
        });
        AddFehlerString(QStringLiteral("KoreVorzeichen-Korrektur!"));
        return PruefeKBKore(mitKorr, KB);
    }
    // A difference only in the euro or transaction part goes onto the last cost line.
    const Currency delta[3] = {r[0] - d[0], r[1] - d[1], r[2] - d[2]};
    if (delta[0] == Currency() && (delta[1] != Currency() || delta[2] != Currency())) {
        if (!mitKorr) {
            AddFehlerString(QStringLiteral("KoreRundungsdiff!"));
            return true;
        }
        TKoreBewegung k;
        if (LiesID(k, kore.back().id)) {
            // The whole difference goes onto one line, so the sums then match exactly: euro parts
            // of 33.33, 33.33 and 33.33 against 100.00 make the last one 33.34.
            k.fBetrag_Euro = Currency(k.fBetrag_Euro) + delta[1];
            k.fBetrag_Fremd = Currency(k.fBetrag_Fremd) + delta[2];
            RunInTransaction([&] { k.GetPB()->Update(); });
        }
        AddFehlerString(QStringLiteral("KoreRundungsdiff-Korrektur!"));
    }
    return true;
}

// ================================================================ the dialog's run

void JournalFehlersuche(bool doKorr)
{
    // The object lives for one run, so check lists, movement cache and error count cannot carry
    // over into the next.
    TJournalKorrektur k;
    if (doKorr)
        k.StarteKorrektur();
    else
        k.StartePruefen();
}
