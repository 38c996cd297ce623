/*
 * Removes the oldest or the youngest booking year with its data, and keeps the depreciation rows
 * of the fixed assets in step when years change. DeleteBJ finds the year by its end date and sets
 * the flags; Start loads that year and its neighbour into fLoeschBJ and fNextBJ, which the steps
 * of Ausfuehren share. The steps run in the order of one table, inside one transaction. For the
 * assets, TAfaBuchungsjahrSaver notes year changes as named actions, and AfaLoeschen and
 * AfaAnlegen, registered under the same names, turn the year text back into a stored year and do
 * the work.
 */
#include "app/yearend/BuchungsjahrEntfernen.h"

#include "app/yearend/OPVorDatum.h"
#include "app/yearend/Satzhilfen.h"

#include "app/assets/AfaManager.h"
#include "app/masterdata/BuchungsjahrListe.h"
#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/payments/ZVZeilen.h"
#include "app/services/AfterTransaction.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <QtCore/QScopedValueRollback>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

using namespace Jahresende;

namespace {

QString bjeText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QDate bjeVon(const TBuchungsjahr& bj) { return BJRegeln::Datum(bj.LVon_Datum()); }
QDate bjeBis(const TBuchungsjahr& bj) { return BJRegeln::Datum(bj.LBis_Datum()); }

// Result lines go where the running task's protocol collects them; warnings at their own level.
void bjeMelde(const QString& text, int stufe = ProtokollStufeStandard)
{
    // Without a hook, standard texts take the second way as well, so no message is dropped.
    if (stufe == ProtokollStufeStandard && GlbAfterTransactionMgr().Hooks.logMeldung)
        GlbAfterTransactionMgr().Hooks.logMeldung(text);
    else
        ProtokollLogMeldung(text, stufe);
}


// The stored years, oldest first.
std::vector<std::unique_ptr<TBuchungsjahr>> bjeJahre()
{
    std::vector<std::unique_ptr<TBuchungsjahr>> jahre;
    // Each year gets its own record object, since the callers keep several side by side. An id
    // that cannot be read is left out.
    for (int32_t id : bjeAlle<TBuchungsjahr>([](TBuchungsjahr&) { return true; })) {
        auto bj = std::make_unique<TBuchungsjahr>();
        if (OPLiesID(*bj, id))
            jahre.push_back(std::move(bj));
    }
    // The callers rely on this order: the first entry counts as the oldest year and the last as
    // the youngest.
    std::sort(jahre.begin(), jahre.end(), [](const auto& a, const auto& b) { return bjeBis(*a) < bjeBis(*b); });
    return jahre;
}

// Turns a date into a month number that sorts correctly across the turn of the year: December 2023
// gives 202312 and January 2024 gives 202401.
int bjeMonat(const QDate& d) { return d.year() * 100 + d.month(); }

// The month rows (balances, budgets) of the months from the year's first through its last.
template <class R>
std::vector<int32_t> bjeMonateDesJahres(const TBuchungsjahr& bj)
{
    // Month rows are matched by year and month and not by the id of the booking year. A year from
    // July 2023 to June 2024 takes the rows 202307 through 202406, both ends included.
    const int von = bjeMonat(bjeVon(bj)), bis = bjeMonat(bjeBis(bj));
    return bjeAlle<R>([&](R& m) {
        const int p = m.fJahr * 100 + m.fMonat;
        return p >= von && p <= bis;
    });
}

bool bjeNichtNull(const TCurrencyField& a, const TCurrencyField& b, const TCurrencyField& c)
{
    return Currency(a) != Currency() || Currency(b) != Currency() || Currency(c) != Currency();
}


} // namespace

TBuchungsjahrRemover::TBuchungsjahrRemover() = default;
TBuchungsjahrRemover::~TBuchungsjahrRemover() = default;

// One hook for the whole process, handed out by reference so that a caller can set it. It is empty
// at first, and Ausfuehren tests it before each call.
std::function<void(const QString&)>& TBuchungsjahrRemover::SchrittHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Expects fAeltestes to be set already, because it decides which end of the list is removed. With
// no stored year it returns without a message.
void TBuchungsjahrRemover::Start()
{
    auto jahre = bjeJahre();
    if (jahre.empty())
        return;
    const size_t loesch = fAeltestes ? 0 : jahre.size() - 1;
    fLoeschBJ = std::move(jahre[loesch]);
    bjeMelde(QStringLiteral("Löschen des Buchungsjahres ") + bjeText(bjeVon(*fLoeschBJ)) + u'-' + bjeText(bjeBis(*fLoeschBJ)));
    // With the years 2021, 2022 and 2023, removing the oldest takes index 0 and its neighbour 1;
    // removing the youngest takes 2 and its neighbour 1. For a single year the subtraction would
    // wrap around, but the index is used only behind the size check below.
    const size_t next = fAeltestes ? 1 : jahre.size() - 2;
    if (jahre.size() >= 2)
        fNextBJ = std::move(jahre[next]);
    // One transaction: a year half removed would leave balances without bookings behind.
    const QScopedValueRollback loescht(buchungsjahreditorLoescht, true);
    // An exception from any step passes through here, and the scoped flag above gets its old value
    // back on that way too.
    RunInTransaction([&] { Ausfuehren(); });
}

void TBuchungsjahrRemover::Ausfuehren()
{
    // The check for a second year comes before any step, since EBFixieren and VerweiseUmsetzen
    // both need fNextBJ.
    bjeMelde(QStringLiteral("Allgemeine Überprüfung"));
    if (!fNextBJ)
        throw Exception(QStringLiteral("Es müssen mindestens zwei Buchungsjahre existieren!"));
    // One step of the removal. A step marked nurAeltestes is skipped when the youngest year goes;
    // a step without titel writes its own protocol lines.
    struct Schritt {
        const char* titel;
        bool nurAeltestes;
        void (TBuchungsjahrRemover::*tun)();
    };
    // The order matters. The opening balances of the following year are handled while the old year
    // still has its bookings and balances, and the year record goes last, after the rows that
    // carry its id and after users and settings have been moved to the other year.
    static const Schritt schritte[] = {
        {"Fixieren der EB-Beträge", true, &TBuchungsjahrRemover::EBFixieren},
        {"Löschen der Rechnungen", false, &TBuchungsjahrRemover::RechnungenLoeschen},
        {"Löschen der Journal-Datensätze", false, &TBuchungsjahrRemover::JournalLoeschen},
        {"Löschen der OP-Datensätze", true, &TBuchungsjahrRemover::OPsLoeschen},
        {"Löschen der Monatsumsätze/Budget-Datensätze", false, &TBuchungsjahrRemover::MonatsumsaetzeLoeschen},
        {"Löschen der EB-/Saldo-Datensätze", false, &TBuchungsjahrRemover::SaldenLoeschen},
        {"Kore-Monatsumsätze/Kore-Budget-Datensätze", false, &TBuchungsjahrRemover::KoreMonatsumsaetzeLoeschen},
        {"Löschen der UVA-Datensätze", false, &TBuchungsjahrRemover::UVALoeschen},
        {"Löschen der Zahlungsvorschläge", false, &TBuchungsjahrRemover::ZahlungsvorschlaegeLoeschen},
        {nullptr, false, &TBuchungsjahrRemover::VerweiseUmsetzen},
        {"Löschen des Buchungsjahr-Datensatzes", false, &TBuchungsjahrRemover::JahrLoeschen},
    };
    for (const Schritt& s : schritte) {
        if (s.nurAeltestes && !fAeltestes)
            continue;
        // Called before the step does anything, also for the untitled one, which gets a substitute
        // name. An exception thrown by the hook therefore stops the removal ahead of that step.
        if (SchrittHook())
            SchrittHook()(QString::fromUtf8(s.titel ? s.titel : "Update Akt. Buchungsjahr von Benutzer"));
        if (s.titel)
            bjeMelde(QString::fromUtf8(s.titel));
        (this->*s.tun)();
    }
}

// Calls MakeAutomatic on the following year for each account except the opening balance account.
// It has to stay the first step, because later ones remove the bookings and balances of the old
// year.
void TBuchungsjahrRemover::EBFixieren()
{
    // The company record names a general ledger account, whereas the loop below runs over account
    // ids, so the id is translated first. Without such an account the value is 0.
    const int32_t ebKonto = firmenStamm && firmenStamm->fEB_Konto_ID != 0 ? KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID)->fID : 0;
    const auto konten = bjeAlle<TBaseKonto>([](TBaseKonto&) { return true; });
    TBjeWarten warten(QStringLiteral("EB-Berechnungsart ändern..."), 100);
    int nr = 0;
    for (int32_t k : konten) {
        // Progress in percent: the 50th of 200 accounts gives 25.
        WaitInfoLazy(int32_t(++nr * 100 / std::max<size_t>(konten.size(), 1)), QString());
        if (k != ebKonto)
            TSaldoJahr::MakeAutomatic(fNextBJ->fID, k, false, false);
    }
}

void TBuchungsjahrRemover::RechnungenLoeschen()
{
    const int32_t bj = fLoeschBJ->fID;
    // The first function sets the key the search starts from, the second tells whether a row still
    // belongs to the year. The ids are complete before the first invoice is deleted, so the
    // deletions cannot disturb the search.
    const auto rechnungen = bjeUnter<TBaseEAOPHeader>([&](TBaseEAOPHeader& r) { r.SetKeyRBuchungsjahr(bj); },
                                                      [&](const TBaseEAOPHeader& r) { return r.fBuchungsjahr_ID == bj; });
    TBjeWarten warten(QStringLiteral("Journal löschen..."), int32_t(rechnungen.size()));
    int nr = 0;
    for (int32_t id : rechnungen) {
        ++nr;
        WaitInfoLazy(nr, QString::number(nr));
        TOPVorDatumMgr::RechnungLoeschen(id);
    }
    bjeMelde(QStringLiteral("Es wurden %1 Rechnungen gelöscht.").arg(nr));
}

// Removes the journal headers of the year one by one. Before a header goes, the links that open
// item movements and fixed assets hold to it or to its account movements are set to 0, so those
// rows survive without pointing at something removed.
void TBuchungsjahrRemover::JournalLoeschen()
{
    const int32_t bj = fLoeschBJ->fID;
    const auto koepfe = bjeUnter<TBaseJournalHeader>([&](TBaseJournalHeader& h) { h.SetKeyRBuchungsjahr(bj); },
                                                     [&](const TBaseJournalHeader& h) { return h.fBuchungsjahr_ID == bj; });
    TBjeWarten warten(QStringLiteral("Journal löschen..."), int32_t(koepfe.size()));
    // Counted apart for the closing message: fibu for headers of the kind jaFibu, andere for the
    // rest. Their sum drives the progress display.
    int fibu = 0, andere = 0;
    for (int32_t kopf : koepfe) {
        WaitInfoLazy(fibu + andere + 1, QString::number(fibu + andere + 1));
        TJournalHeader h;
        // A header that can no longer be read is skipped and not counted.
        if (!OPLiesID(h, kopf))
            continue;
        // Collected while the header still exists; the list is needed twice, for the open item
        // movements and for the assets.
        const auto bewegungen = bjeUnter<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.SetKeyRJournal_Header(kopf); },
                                                             [&](const TBaseKontoBewegung& b) { return b.fJouHead_ID == kopf; });
        // Items of an older year keep their movements of later years: only the link to the
        // booking that goes is cleared.
        if (!fJuengstes)
            for (int32_t km : bewegungen) {
                // A row found through its second link loses both links, so the following search by
                // the first link does not meet it again.
                for (int32_t o : bjeUnter<TBaseOPBewegung>([&](TBaseOPBewegung& b) { b.SetKeyRKonto_Bewegung2(km); },
                                                           [&](const TBaseOPBewegung& b) { return b.fKontoBew2_ID == km; }))
                    bjeAendern<TOPBewegung>(o, [](TOPBewegung& b) {
                        b.fKontoBew_ID = 0;
                        b.fKontoBew2_ID = 0;
                    });
                // Rows found through the first link lose just that one; a second link to another
                // movement stays.
                for (int32_t o : bjeUnter<TBaseOPBewegung>([&](TBaseOPBewegung& b) { b.SetKeyRKonto_Bewegung(km); },
                                                           [&](const TBaseOPBewegung& b) { return b.fKontoBew_ID == km; }))
                    bjeAendern<TOPBewegung>(o, [](TOPBewegung& b) { b.fKontoBew_ID = 0; });
            }
        // Assets are kept when their booking goes. The link to the header is cleared here and the
        // link to a single movement in the next loop.
        for (int32_t a : bjeUnter<TBaseAnlagegut>([&](TBaseAnlagegut& g) { g.SetKeyRJournalHeader(kopf); },
                                                  [&](const TBaseAnlagegut& g) { return g.fJouHead_ID == kopf; }))
            bjeAendern<TBaseAnlagegut>(a, [](TBaseAnlagegut& g) { g.fJouHead_ID = 0; });
        for (int32_t km : bewegungen)
            for (int32_t a : bjeUnter<TBaseAnlagegut>([&](TBaseAnlagegut& g) { g.SetKeyRKontoBewegung(km); },
                                                      [&](const TBaseAnlagegut& g) { return g.fKontoBew_ID == km; }))
                bjeAendern<TBaseAnlagegut>(a, [](TBaseAnlagegut& g) { g.fKontoBew_ID = 0; });
        (h.LJournalart_Nr() == jaFibu ? fibu : andere)++;
        // The counter above has already used the journal kind, which has to be read before the
        // record is removed.
        h.GetPB()->Remove();
    }
    bjeMelde(QStringLiteral("Es wurden %1 Buchungsvorgänge und %2 Kore-Buchungsvorgänge gelöscht.").arg(fibu).arg(andere));
}

// Leaves the choice of items to TOPVorDatumMgr, with the last day of the removed year as its
// limit. In the step table it comes after the journal and runs for the oldest year alone.
void TBuchungsjahrRemover::OPsLoeschen()
{
    TOPVorDatumMgr mgr;
    mgr.Bis_Datum = bjeBis(*fLoeschBJ);
    {
        // The flag holds for the calculation only; the inner block resets it before the result is
        // reported, and also when the calculation throws.
        const QScopedValueRollback dritter(ThirdPassRunning, true);
        mgr.Start_Berechnung();
    }
    bjeMelde(QStringLiteral("Es wurden %1 von %2 OPs gelöscht.").arg(mgr.FDeletedCnt).arg(mgr.FOPHCnt));
}

void TBuchungsjahrRemover::MonatsumsaetzeLoeschen()
{
    // Turnovers left in a month mean the bookings and the balances disagreed: the protocol says so.
    const auto warnen = [](const QString& seite, const QString& ktonr, const TSaldoMonat& m) {
        bjeMelde(QStringLiteral("Monatsumsatz (%1) von Konto %2 im Monat %3.%4 nicht 0!").arg(seite, ktonr).arg(m.fMonat).arg(m.fJahr),
                 ProtokollStufeHoeher);
    };
    // bjeJeder runs the function below on the records of the given ids and supplies the number for
    // the closing message.
    const int nr = bjeJeder<TSaldoMonat>(
        QStringLiteral("Lösche Monatsumsätze/Budget..."), bjeMonateDesJahres<TBaseSaldoMonat>(*fLoeschBJ), [&](TSaldoMonat& m) {
            TBaseKonto k;
            // An account that cannot be read gives an empty number in the warning, and the month
            // row is still removed.
            const QString ktonr = OPLiesID(k, m.fKonto_ID) ? k.LKtonr() : QString();
            // Debit and credit are tested separately, so one row can give two warnings. Amounts in
            // any of the three currency fields count, and a warning does not stop the removal.
            if (bjeNichtNull(m.fSoll_Umsatz, m.fSoll_Umsatz_Euro, m.fSoll_Umsatz_Fremd))
                warnen(QStringLiteral("Soll"), ktonr, m);
            if (bjeNichtNull(m.fHaben_Umsatz, m.fHaben_Umsatz_Euro, m.fHaben_Umsatz_Fremd))
                warnen(QStringLiteral("Haben"), ktonr, m);
            m.GetPB()->Remove();
        });
    bjeMelde(QStringLiteral("Es wurden %1 Monatsumsätze/Budget-Datensätze gelöscht.").arg(nr));
}

// The yearly balance rows carry the id of their booking year, so they are chosen by it and not by
// a span of months.
void TBuchungsjahrRemover::SaldenLoeschen()
{
    const int32_t bj = fLoeschBJ->fID;
    // Set while the rows are removed and put back on every way out, including an exception.
    const QScopedValueRollback loeschen(SaldenDatenLoeschen, true);
    const int nr = bjeJeder<TSaldoJahr>(QStringLiteral("Lösche EB-/Saldo-Datensätze..."),
                                        bjeAlle<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) { return s.fBuchungsjahr_ID == bj; }),
                                        [](TSaldoJahr& s) { s.GetPB()->Remove(); });
    bjeMelde(QStringLiteral("Es wurden %1 EB-/Saldo-Datensätze gelöscht.").arg(nr));
}

void TBuchungsjahrRemover::KoreMonatsumsaetzeLoeschen()
{
    // Gives an empty code for an id that cannot be read, so the warning still appears when a row
    // lacks one of the three references.
    auto code = [](auto& r, int32_t id) { return OPLiesID(r, id) ? r.LCode() : QString(); };
    const int nr = bjeJeder<TBaseKoreSaldoMonat>(
        QStringLiteral("Lösche Kore-Monatsumsätze/Kore-Budget-Datensätze..."), bjeMonateDesJahres<TBaseKoreSaldoMonat>(*fLoeschBJ),
        [&](TBaseKoreSaldoMonat& m) {
            // Sixteen balances are looked at together: a single one that is not zero is enough,
            // and the row is reported once however many there are.
            const Currency paare[] = {m.LSaldo_HF(), m.LSaldo_HF_Alternativ(), m.LSaldo_BF(), m.LSaldo_BF_Alternativ(),
                                      m.LSaldo_UF(), m.LSaldo_UF_Alternativ(), m.LSaldo_WF(), m.LSaldo_WF_Alternativ(),
                                      m.LSaldo_HV(), m.LSaldo_HV_Alternativ(), m.LSaldo_BV(), m.LSaldo_BV_Alternativ(),
                                      m.LSaldo_UV(), m.LSaldo_UV_Alternativ(), m.LSaldo_WV(), m.LSaldo_WV_Alternativ()};
            if (std::any_of(std::begin(paare), std::end(paare), [](const Currency& c) { return c != Currency(); })) {
                TBaseKostenstelle kst;
                TBaseKostentraeger ktr;
                TBaseKostenart koart;
                bjeMelde(QStringLiteral("Kore-Monatsumsatz (Soll) von Kst %1 Ktr %2 Koart %3 im Monat %4.%5 nicht 0!")
                             .arg(code(kst, m.fKst_ID), code(ktr, m.fKtr_ID), code(koart, m.fKoart_ID))
                             .arg(m.fMonat)
                             .arg(m.fJahr),
                         ProtokollStufeHoeher);
            }
            m.GetPB()->Remove();
        });
    bjeMelde(QStringLiteral("Es wurden %1 Kore-Monatsumsätze/Kore-Budget-Datensätze gelöscht.").arg(nr));
}

// The period of a VAT return is compared as the same year and month number that bjeMonat builds.
// For the calendar year 2023 the rows from 202301 through 202312 go.
void TBuchungsjahrRemover::UVALoeschen()
{
    const int von = bjeMonat(bjeVon(*fLoeschBJ)), bis = bjeMonat(bjeBis(*fLoeschBJ));
    TBjeWarten warten(QStringLiteral("Lösche UVA-Datensätze..."), 0);
    int nr = 0;
    // Counts a row only when bjeEntfernen reports success, so the message can show fewer than were
    // found.
    for (int32_t id : bjeAlle<TBaseUVA>([&](TBaseUVA& u) { return u.fMwst_Periode >= von && u.fMwst_Periode <= bis; }))
        nr += bjeEntfernen<TBaseUVA>(id) ? 1 : 0;
    bjeMelde(QStringLiteral("Es wurden %1 UVA-Datensätze gelöscht.").arg(nr));
}

void TBuchungsjahrRemover::ZahlungsvorschlaegeLoeschen()
{
    const QDate von = bjeVon(*fLoeschBJ), bis = bjeBis(*fLoeschBJ);
    // Takes the movements that are not yet booked and whose document date lies within the year,
    // first and last day included. Rows without a valid date are left alone.
    for (int32_t id : bjeAlle<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
             const QDate d = BJRegeln::Datum(b.LBelegdatum());
             return b.LZahlungsstatus_Nr() != zsGebucht && d.isValid() && d >= von && d <= bis;
         })) {
        TOPBewegung b;
        // The ids were collected beforehand; one that can no longer be read by now is skipped.
        if (OPLiesID(b, id))
            b.MitVorschlagLoeschen();
    }
    // Runs after the proposals are gone and covers every payment run, not just those that lost a
    // movement.
    for (int32_t lauf : bjeAlle<TBaseZahlungsverkehr>([](TBaseZahlungsverkehr&) { return true; }))
        ZVLauf::CleanUpZV(lauf);
}

// Moves the users and the company settings that point at the removed year on to the neighbouring
// one. It must run before JahrLoeschen, or they would refer to a year that no longer exists.
void TBuchungsjahrRemover::VerweiseUmsetzen()
{
    const int32_t alt = fLoeschBJ->fID, neu = fNextBJ->fID;
    bjeMelde(QStringLiteral("Update Akt. Buchungsjahr von Benutzer"));
    // The walk only collects ids; the updates follow on records of their own, so changing a user
    // does not interfere with the reading position.
    std::vector<int32_t> benutzer;
    {
        TBaseMBenutzer such;
        such.GetPB()->SetStatusFilter({4, 9});
        for (such.GetPB()->First(); such.GetPB()->status() == 0; such.GetPB()->Next())
            if (such.fAktbuchungsjahr_ID == alt)
                benutzer.push_back(such.fSBenutzer_ID);
    }
    for (int32_t u : benutzer) {
        TBaseMBenutzer r;
        r.SetKeySBenutzerID(u);
        r.GetPB()->SetStatusFilter({4});
        r.GetPB()->Curr();
        // A user record that cannot be read again is passed over, and the remaining users are
        // still updated.
        if (r.GetPB()->status() != 0)
            continue;
        r.fAktbuchungsjahr_ID = neu;
        r.GetPB()->Update();
    }
    bjeMelde(QStringLiteral("Update Buchugnsjahr für Euro-Umstellung in Firmenstamm"));
    TMandantDivEinstRec* e = MandantDivEinstellung;
    if (!e)
        return;
    // The shared settings record is read afresh and its cache dropped, so that the comparisons
    // below see the stored values and the update does not write back older ones.
    e->SetKey();
    e->GetPB()->Curr();
    e->ClearCache();
    // The record is written only when one of the two references really pointed at the removed
    // year.
    bool geaendert = false;
    if (e->LEuroUmstBuchungsjahr_ID() == alt) {
        e->SEuroUmstBuchungsjahr_ID(neu);
        e->SEuroUmstellung(true);
        geaendert = true;
    }
    if (e->LTVB_BudgetAusKoreKopierenBJ_ID() == alt) {
        e->STVB_BudgetAusKoreKopierenBJ_ID(neu);
        geaendert = true;
    }
    // The cache is cleared once more after writing, so that later readers of the shared record get
    // the new year.
    if (geaendert) {
        e->GetPB()->Update();
        e->ClearCache();
    }
}

void TBuchungsjahrRemover::JahrLoeschen()
{
    TBuchungsjahr bj;
    // The record to remove is read anew; fLoeschBJ stays in memory and still supplies the dates
    // for the message afterwards.
    if (!OPLiesID(bj, fLoeschBJ->fID))
        return;
    // Has to be set on this very object before Remove is called on it.
    bj.SatBJEditor(true);
    bj.GetPB()->Remove();
    bjeMelde(QStringLiteral("Das Buchungsjahr \"%1 - %2\" wurde erfolgreich gelöscht.")
                 .arg(bjeText(bjeVon(*fLoeschBJ)), bjeText(bjeBis(*fLoeschBJ))));
}

// Entry for removing a year given as text. A text that yields no year ends the call silently, and
// a year that lies between others is refused with an exception.
void DeleteBJ(const QString& bjText)
{
    const auto bj = TBuchungsjahrList::CreateBJFromString(bjText);
    if (!bj)
        return;
    const QDate bis = bjeBis(*bj);
    const auto jahre = bjeJahre();
    // Compared by end date alone, so a different start date in the text does not prevent the
    // match.
    const auto it = std::find_if(jahre.begin(), jahre.end(), [&](const auto& j) { return bjeBis(*j) == bis; });
    // Run again after it was done (a restart after the task's record stayed): nothing left.
    if (it == jahre.end()) {
        bjeMelde(QStringLiteral("Das Buchungsjahr mit Ende %1 existiert nicht mehr.").arg(bjeText(bis)));
        return;
    }
    TBuchungsjahrRemover r;
    // A single stored year counts as the oldest and not as the youngest. Start then finds no
    // neighbour, and Ausfuehren refuses with the message about two years.
    r.fAeltestes = it == jahre.begin();
    r.fJuengstes = !r.fAeltestes && it + 1 == jahre.end();
    if (!r.fAeltestes && !r.fJuengstes)
        throw Exception(QStringLiteral("Nur das erste oder das letzte Buchungsjahr kann mit seinen Daten gelöscht werden!"));
    r.Start();
}

void DeleteBJInstallieren()
{
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    // The test makes a repeated call harmless: the procedure is registered once under its name.
    if (!m.FindRegisteredProc(QStringLiteral("DeleteBJ")))
        m.RegisterProc(
            [](const QStringList& p) {
                // The editor's backup decision heads the protocol.
                if (!p.value(1).isEmpty())
                    bjeMelde(p.value(1));
                // The first parameter is the year as text; the second, logged above, may be
                // absent, because value gives an empty string for a missing index.
                DeleteBJ(p.value(0));
            },
            QStringLiteral("DeleteBJ"),
                       QStringLiteral("Erstes bzw. letztes Buchungsjahr löschen"), true);
}

namespace {

// ---------------------------------------------------------------- fixed assets

// The stored year of a comma text, found by its end date; none when no year ends there.
std::unique_ptr<TBuchungsjahr> bjeGespeichert(const QString& text)
{
    // The text serves only to obtain the end date; the record returned is the stored one, with its
    // real id.
    const auto bj = TBuchungsjahrList::CreateBJFromString(text);
    if (!bj)
        return nullptr;
    auto r = std::make_unique<TBuchungsjahr>();
    r->SetKeyBuchungsjahr(bj->LBis_Datum());
    r->GetPB()->SetStatusFilter({4});
    r->GetPB()->Get(5);
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

template <class R>
void bjeAlleEntfernen(const std::vector<int32_t>& ids)
{
    for (int32_t id : ids)
        bjeEntfernen<R>(id);
}

std::vector<int32_t> bjeKategorien(int32_t anlage)
{
    return bjeUnter<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& k) { k.SetKeyRAnlagegut(anlage); },
                                         [&](const TBaseAnlagegutKateg& k) { return k.fAnlagegut_ID == anlage; });
}

// Works for any record type that has the key and the field used here, which the movements,
// disposals, subsidies and hidden reserves share.
template <class R>
std::vector<int32_t> bjeUnterKategorie(int32_t kateg)
{
    return bjeUnter<R>([&](R& r) { r.SetKeyRAnlagegut_Kateg(kateg); }, [&](const R& r) { return r.fAnlagegut_Kateg_ID == kateg; });
}

// One depreciation category of an asset with its movements and disposals.
void kategorieLoeschen(int32_t k)
{
    // The rows below the category go first and the category last, so at no point does one of them
    // refer to a category already removed.
    bjeAlleEntfernen<TBaseAnlagegutBeweg>(bjeUnterKategorie<TBaseAnlagegutBeweg>(k));
    bjeAlleEntfernen<TBaseTeilwertAbgang>(bjeUnterKategorie<TBaseTeilwertAbgang>(k));
    // Subsidies and hidden reserves hold on to their category as well.
    bjeAlleEntfernen<TBaseSubvention>(bjeUnterKategorie<TBaseSubvention>(k));
    bjeAlleEntfernen<TBaseStilleRuecklage>(bjeUnterKategorie<TBaseStilleRuecklage>(k));
    bjeEntfernen<TBaseAnlagegutKateg>(k);
}

// An asset with everything below it; its successor forgets it.
void anlageKomplettLoeschen(int32_t anlage)
{
    for (int32_t k : bjeKategorien(anlage))
        kategorieLoeschen(k);
    bjeAlleEntfernen<TBaseAnlagegutKst>(bjeUnter<TBaseAnlagegutKst>([&](TBaseAnlagegutKst& s) { s.SetKeyRAnlagegut(anlage); },
                                                                    [&](const TBaseAnlagegutKst& s) { return s.fAnlagegut_ID == anlage; }));
    // Successor assets are kept; only their reference to this predecessor is cleared, before the
    // asset itself goes.
    for (int32_t n : bjeUnter<TBaseAnlagegut>([&](TBaseAnlagegut& g) { g.SetKeyRAnlagegutVorgaenger(anlage); },
                                              [&](const TBaseAnlagegut& g) { return g.fVorgaenger_ID == anlage; }))
        bjeAendern<TBaseAnlagegut>(n, [](TBaseAnlagegut& g) { g.fVorgaenger_ID = 0; });
    bjeEntfernen<TBaseAnlagegut>(anlage);
}

// The asset's additional investments first, then the asset.
void anlageMitZusatzLoeschen(int32_t anlage)
{
    for (int32_t z : bjeUnter<TBaseAnlagegut>([&](TBaseAnlagegut& g) { g.SetKeyRHauptanlagegut(anlage); },
                                              [&](const TBaseAnlagegut& g) { return g.fHauptanlagegut_ID == anlage; }))
        anlageKomplettLoeschen(z);
    anlageKomplettLoeschen(anlage);
}

// Removes the depreciation of one year. For the oldest year, assets transferred in it disappear
// altogether; for another year the transfer is undone. Afterwards the movements of the year go,
// together with the categories and assets left empty by that. A text that matches no stored year
// does nothing.
void AfaLoeschen(const QString& text)
{
    const auto bj = bjeGespeichert(text);
    if (!bj)
        return;
    const auto jahre = bjeJahre();
    // Decided while the year is still stored, since it has to be found at the front of the list.
    const bool aeltestes = !jahre.empty() && jahre.front()->fID == bj->fID;
    RunInTransaction([&] {
        TMandantDivEinstRec* e = MandantDivEinstellung;
        if (e) {
            e->SetKey();
            e->GetPB()->Curr();
        }
        // The start date moves only if depreciation began with this very year: for 01.01.2020 to
        // 31.12.2020 it becomes 01.01.2021.
        if (aeltestes && e && BJRegeln::Datum(e->LAFA_StartDatum()) == bjeVon(*bj)) {
            e->SAFA_StartDatum(TDateTime::FromDate(bjeBis(*bj).addDays(1)));
            e->GetPB()->Update();
        }
        const int32_t id = bj->fID;
        for (int32_t a : bjeUnter<TBaseAnlagegut>([&](TBaseAnlagegut& g) { g.SetKeyRUmbuchungsjahr(id); },
                                                  [&](const TBaseAnlagegut& g) { return g.fUmbuchungsjahr_ID == id; })) {
            // The transfer took place in the year that goes, and no earlier year remains that
            // could need the old asset.
            if (aeltestes) {
                anlageMitZusatzLoeschen(a);
                continue;
            }
            // Undoing a transfer removes the successors first and then reopens the old asset, so
            // it does not stand beside its own replacement.
            for (int32_t n : bjeUnter<TBaseAnlagegut>([&](TBaseAnlagegut& g) { g.SetKeyRAnlagegutVorgaenger(a); },
                                                      [&](const TBaseAnlagegut& g) { return g.fVorgaenger_ID == a; }))
                anlageMitZusatzLoeschen(n);
            bjeAendern<TBaseAnlagegut>(a, [](TBaseAnlagegut& g) {
                g.fUmgebucht = false;
                g.fUmbuchungsjahr_ID = 0;
            });
        }
        for (int32_t b : bjeUnter<TBaseAnlagegutBeweg>([&](TBaseAnlagegutBeweg& m) { m.SetKeyRBuchungsjahr(id); },
                                                       [&](const TBaseAnlagegutBeweg& m) { return m.fBuchungsjahr_ID == id; })) {
            TBaseAnlagegutBeweg m;
            // The ids were collected up front, and an earlier round may have removed this movement
            // along with its category or asset.
            if (!OPLiesID(m, b))
                continue;
            // Kept in a variable because it is needed after the movement has been removed.
            const int32_t kateg = m.fAnlagegut_Kateg_ID;
            m.GetPB()->Remove();
            TBaseAnlagegutKateg k;
            // The movement is already gone at this point, so an empty list means it was the last
            // one of its category. Movements of other years keep the category alive.
            if (!OPLiesID(k, kateg) || !bjeUnterKategorie<TBaseAnlagegutBeweg>(kateg).empty())
                continue;
            // A category without movements goes; the asset only when it has no other category,
            // its depreciation in the other categories goes on in the remaining years.
            const int32_t anlage = k.fAnlagegut_ID;
            kategorieLoeschen(kateg);
            // An asset with two categories that loses one keeps the other; it is removed only when
            // the last one has gone.
            if (bjeKategorien(anlage).empty())
                anlageMitZusatzLoeschen(anlage);
        }
    });
}

// Recomputes the depreciation of the assets from a given year on. With two or more parameters the
// second is the id of the year; with fewer the first is its text.
void AfaAnlegen(const QStringList& p)
{
    std::unique_ptr<TBuchungsjahr> bj;
    if (p.size() >= 2) {
        auto r = std::make_unique<TBuchungsjahr>();
        bool ok = false;
        // The conversion fills ok before the record is read. A text that is no number is rejected
        // through it, whatever the read returned.
        if (OPLiesID(*r, p.at(1).toInt(&ok)) && ok)
            bj = std::move(r);
    } else {
        bj = bjeGespeichert(p.value(0));
    }
    if (!bj) {
        bjeMelde(QStringLiteral("Fehler beim anlegen der Anlagegüter!"), ProtokollStufeHoeher);
        return;
    }
    const int32_t haupt = MandantDivEinstellung ? MandantDivEinstellung->LAFA_Kategorie_ID() : 0;
    // The ids are fixed before the work starts, so rows written during the recalculation do not
    // extend the loop.
    const auto ids = bjeAlle<TAnlagegut>([](TAnlagegut&) { return true; });
    bjeJeder<TAnlagegut>(QStringLiteral("Afa vortragen..."), ids, [&](TAnlagegut& a) {
        try {
            a.FreePrivatePB();
            TAfaManager m;
            m.SetAnlagegut(&a);
            TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgrID(haupt);
            TAfaAnlagegutBewMgr* start = k ? k->GetAnlagegutBewegungBj(bj.get()) : nullptr;
            // If the main category has movements but none for this year, its last one serves as
            // the start, provided the year does not end after it. A year ending 31.12.2021 with a
            // last movement in 2023 starts at 2023; a year ending in 2024 gives no start and the
            // asset is left as it is.
            if (k && !start && k->AnlagegutBewegungCount() > 0) {
                TAfaAnlagegutBewMgr* letzte = k->GetLetzteBewegung();
                if (letzte && letzte->Buchungsjahr() && bjeBis(*bj) <= bjeBis(*letzte->Buchungsjahr()))
                    start = letzte;
            }
            if (!start)
                return;
            // One transaction per asset: a failure concerns this asset, and those finished earlier
            // stay written.
            RunInTransaction([&] {
                k->NeuberechnungAb(start, false, false, false, true);
                for (int i = 0; i < m.AnlagegutKategCount(); ++i) {
                    TAfaAnlagegutKategMgr* andere = m.AnlagegutKateg(i);
                    if (andere == k)
                        continue;
                    // The other categories are recomputed only where they have a movement of this
                    // very year; the last movement is not used as a substitute here.
                    if (TAfaAnlagegutBewMgr* s = andere->GetAnlagegutBewegungBj(bj.get()))
                        andere->NeuberechnungAb(s, false, false, false, true);
                }
                // Written once, after every category has been recomputed, so that the asset is
                // stored as a whole.
                m.WriteToDB(true);
            });
        } catch (Exception& e) {
            // One asset that cannot be recomputed does not hold up the others.
            Exception mitAnlage(a.IdText() + QStringLiteral("\r\n") + e.Message());
            // The asset's text is put in front, because the original message alone would not tell
            // which asset it concerns.
            Application().ShowException(mitAnlage);
        }
    });
}

// Turns the changes of a save of the year list into depreciation actions. Removed years are noted
// one by one as they come in WriteBJ; of the new and changed years only the earliest is kept, and
// EndWrite makes a single recalculation out of it.
class TAfaBuchungsjahrSaver : public TBuchungsjahrSaver {
public:
    using TBuchungsjahrSaver::TBuchungsjahrSaver;
    // Clears what an earlier save may have left behind if it ended before EndWrite.
    void BeginWrite() override { ErstesAfaBuchungsjahr.reset(); }
    void EndWrite() override
    {
        // Empty when no year was added or changed; then there is nothing to recompute.
        if (ErstesAfaBuchungsjahr)
            fOwner.AddToActionList(QStringLiteral("AfaAnlegen"), {TBuchungsjahrList::BJToString(ErstesAfaBuchungsjahr.get())},
                                   QStringLiteral("Afa-Datensätze werden neu berechnet/angelegt ab Buchungsjahr (")
                                       + bjeText(bjeBis(*ErstesAfaBuchungsjahr)) + QStringLiteral(")!"));
        ErstesAfaBuchungsjahr.reset();
    }
    // Receives the old and the new state of a year. Without an old state the year is new, without
    // a new state it is removed, and with neither nothing happens.
    void WriteBJ(TBuchungsjahr* von, TBuchungsjahr* nach) override
    {
        if (nach) {
            // Same start, same end and same depreciation mode mean nothing that matters for the
            // assets has changed.
            if (von && bjeVon(*von) == bjeVon(*nach) && bjeBis(*von) == bjeBis(*nach) && von->LAfaModus_Nr() == nach->LAfaModus_Nr())
                return;
            // Keeps the earliest by end date: if 2023 comes first and 2022 later, 2022 replaces
            // it, because the recalculation runs on from the year it starts with.
            if (!ErstesAfaBuchungsjahr || bjeBis(*nach) < bjeBis(*ErstesAfaBuchungsjahr)) {
                // A copy of its own, so it does not depend on how long the list keeps the object
                // passed in.
                ErstesAfaBuchungsjahr = std::make_unique<TBuchungsjahr>();
                ErstesAfaBuchungsjahr->Assign(nach);
            }
            return;
        }
        if (!von)
            return;
        const QString ende = bjeText(bjeBis(*von));
        // The action is the same in both cases; only the text shown differs. A year whose start
        // equals its end is described as removed by a merge.
        fOwner.AddToActionList(QStringLiteral("AfaLoeschen"), {TBuchungsjahrList::BJToString(von)},
                               bjeVon(*von) != bjeBis(*von)
                                   ? QStringLiteral("Erstes bzw. letztes Buchungsjahr (") + ende + QStringLiteral(") wird gelöscht! (Afa-Datensätze)")
                                   : QStringLiteral("Afa-Datensätze des Buchungsjahres (") + ende
                                         + QStringLiteral(") löschen (wegen zusammenführung)!"));
    }
    // Hands back two invalid dates, so this saver names no range of its own.
    void GetMinMaxDate(QDate& minDate, QDate& maxDate) override { minDate = maxDate = QDate(); }

private:
    std::unique_ptr<TBuchungsjahr> ErstesAfaBuchungsjahr;
};

} // namespace

// Connects the saver with the two procedures that carry out its actions. The registered names must
// match those used in AddToActionList, since an action is stored by name.
void AfaBuchungsjahrSaverInstallieren()
{
    RegisterBuchungsjahrSaver([](TBuchungsjahrList& l) { return std::make_unique<TAfaBuchungsjahrSaver>(l); }, 2);
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    // Registered directly, without the logging wrapper used below, because AfaAnlegen reads its
    // second parameter as a year id and not as a text for the protocol.
    if (!m.FindRegisteredProc(QStringLiteral("AfaAnlegen")))
        m.RegisterProc(AfaAnlegen, QStringLiteral("AfaAnlegen"), QStringLiteral("Afa Datensätze für ein Buchungsjahr neu berechnen/anlegen"), true);
    if (!m.FindRegisteredProc(QStringLiteral("AfaLoeschen")))
        m.RegisterProc(
            [](const QStringList& p) {
                // Here the second parameter is an optional text for the head of the protocol, as
                // with DeleteBJ.
                if (!p.value(1).isEmpty())
                    bjeMelde(p.value(1));
                AfaLoeschen(p.value(0));
            },
            QStringLiteral("AfaLoeschen"),
                       QStringLiteral("Afa Datensätze für ein Buchungsjahr löschen"), true);
}
