/*
 * Turns edits to the list of fiscal years into follow-up work on vouchers and balances. The saver
 * changes no tables itself: BeginWrite, WriteBJ, ChangesWritten and EndWrite share fErstesAltes,
 * the first kept year, and put named actions with text arguments on the owner's list.
 * FibuBuchungsjahrSaverInstallieren registers functions under such names; they read the years back
 * from the texts and do the work. Names and argument order must therefore agree between queueing
 * and registration.
 */
#include "app/masterdata/FibuBuchungsjahrSaver.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/services/AfterTransaction.h"
#include "app/settlement/SaldenNeuBerechnen.h"
#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSaldo.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <vector>

// Hooks that start empty. As long as one is empty, the actions using it only write a line to the
// protocol.
std::function<void(int32_t)> TBJWartung::PersonenSammelEBInit;
std::function<void(int32_t)> TBJWartung::AbgrenzungNachbuchen;

namespace {

QString fbsText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QDate fbsVon(const TBuchungsjahr& bj) { return BJRegeln::Datum(bj.LVon_Datum()); }
QDate fbsBis(const TBuchungsjahr& bj) { return BJRegeln::Datum(bj.LBis_Datum()); }

// A year from its comma text, read again by its end date: a year inserted by an earlier task has
// its real id only in the table.
std::unique_ptr<TBuchungsjahr> fbsJahr(const QString& text)
{
    auto bj = TBuchungsjahrList::CreateBJFromString(text);
    if (!bj)
        return nullptr;
    // When no row has this end date, the ID from the text stands. Callers that need a real year
    // test the ID for 0 themselves.
    TBuchungsjahr gelesen;
    gelesen.SetKeyBuchungsjahr(bj->LBis_Datum());
    gelesen.GetPB()->SetStatusFilter({4});
    gelesen.GetPB()->Get(5);
    if (gelesen.GetPB()->status() == 0)
        bj->fID = gelesen.fID;
    return bj;
}


// Walks the whole table and collects the IDs of the records nimm accepts. Callers change or remove
// records only after the walk has ended, so their writes cannot disturb its position. nimm sees
// the one record that is reused for each step and must not keep a reference to it.
template <class R>
std::vector<int32_t> fbsIDs(const std::function<bool(R&)>& nimm)
{
    std::vector<int32_t> ids;
    R r;
    r.GetPB()->SetStatusFilter({9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (nimm(r))
            ids.push_back(int32_t(r.fID));
    return ids;
}

// Puts the records of one voucher header into year bjID; R is the line or the movement type.
// Records already in that year are not written again. It opens no transaction, so the caller has
// to hold one.
template <class R>
void fbsJahrSetzen(int32_t kopfID, int32_t bjID)
{
    std::vector<int32_t> ids;
    R r;
    r.SetKeyRJournal_Header(kopfID);
    r.GetPB()->SetStatusFilter({4, 9});
    // The records of a header lie together on this key, so the first one with another header ID
    // ends the walk.
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fJouHead_ID == kopfID; r.GetPB()->Next())
        if (r.fBuchungsjahr_ID != bjID)
            ids.push_back(int32_t(r.fID));
    for (int32_t id : ids) {
        // Each record is read again by its ID before the change, because the walk above kept
        // nothing but the numbers.
        R u;
        u.SetKeyID(id);
        u.GetPB()->Curr();
        u.fBuchungsjahr_ID = bjID;
        u.GetPB()->Update();
    }
}

// Without an installed log hook the message is dropped silently.
void fbsMelde(const QString& text)
{
    if (GlbAfterTransactionMgr().Hooks.logMeldung)
        GlbAfterTransactionMgr().Hooks.logMeldung(text);
}

// Text that is not a whole number gives 0, which the functions called with it treat as no year.
int32_t fbsID(const QString& text)
{
    bool ok = false;
    const int32_t id = text.toInt(&ok);
    return ok ? id : 0;
}

} // namespace

TFibuBuchungsjahrSaver::~TFibuBuchungsjahrSaver() = default;

// Finds the earliest and latest voucher date by a walk over all headers. Kinds other than jaFibu
// and jaKore do not count, nor do headers without a valid date. If none is left, both dates stay
// invalid, and the caller has to test for that.
void TFibuBuchungsjahrSaver::GetMinMaxDate(QDate& minDate, QDate& maxDate)
{
    minDate = maxDate = QDate();
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        const TJournalart art = h.LJournalart_Nr();
        if (art != jaFibu && art != jaKore)
            continue;
        const QDate d = BJRegeln::Datum(h.LBelegdatum());
        if (!d.isValid())
            continue;
        if (!minDate.isValid() || d < minDate)
            minDate = d;
        if (!maxDate.isValid() || d > maxDate)
            maxDate = d;
    }
}

// Forgets the first old year of an earlier run; a leftover would send a new year into the wrong
// branch of WriteBJ.
void TFibuBuchungsjahrSaver::BeginWrite() { fErstesAltes.reset(); }

// Which pointers are set tells the case: both for a kept year, nach alone for a new one, von alone
// for a removed one. The order of calls matters, because a new year is treated differently before
// and after the first kept one.
void TFibuBuchungsjahrSaver::WriteBJ(TBuchungsjahr* von, TBuchungsjahr* nach)
{
    if (von && nach) {
        // Remembered before the test for an unchanged period, so that a first year left as it was
        // counts too. A copy is kept because ChangesWritten needs it after this call has returned.
        if (!fErstesAltes) {
            fErstesAltes = std::make_unique<TBuchungsjahr>();
            fErstesAltes->Assign(von);
        }
        // Same start and same end: no voucher can change its year, so nothing is queued.
        if (fbsVon(*von) == fbsVon(*nach) && fbsBis(*von) == fbsBis(*nach))
            return;
        fOwner.AddToActionList(QStringLiteral("MoveBJData"), {TBuchungsjahrList::BJToString(von), TBuchungsjahrList::BJToString(nach)},
                               QStringLiteral("Buchungssätze ins Buchungsjahr (") + fbsText(fbsBis(*nach))
                                   + QStringLiteral(") verschieben aus Buchungsjahr (") + fbsText(fbsBis(*von)) + QStringLiteral(")!"));
    } else if (nach) {
        const QString ende = fbsText(fbsBis(*nach));
        const QString neu = TBuchungsjahrList::BJToString(nach);
        // A kept year has already been written, so this one is not in front of all of them. If
        // none has, the new year comes first and takes over the opening balances of the former
        // first year, whose ID goes along as the second argument. With a kept year A, a new year
        // written before A gets BJNeuanlageEBCopy; one written after A gets the two other actions.
        if (fErstesAltes) {
            fOwner.AddToActionList(QStringLiteral("BJPersonenSammelEBInit"), {neu},
                                   QStringLiteral("Personensammelkonten initialisieren für Buchungsjahr (") + ende + QStringLiteral(")!"));
            fOwner.AddToActionList(QStringLiteral("BJAbgrenzungNachbuchen"), {neu},
                                   QStringLiteral("Abgrenzungsbuchungen erstellen für Buchungsjahr (") + ende + QStringLiteral(")!"));
        } else {
            fOwner.AddToActionList(QStringLiteral("BJNeuanlageEBCopy"), {neu, QString::number(fOwner.BJ1_ID())},
                                   QStringLiteral("EB ins erste Buchungsjahr vortragen!"));
        }
        fOwner.AddToActionList(QStringLiteral("MoveBJData"), {QString(), neu},
                               QStringLiteral("Buchungssätze ins neue Buchungsjahr (") + ende + QStringLiteral(") verschieben!"));
    } else if (von) {
        const QString ende = fbsText(fbsBis(*von));
        // A removed year whose start equals its end stands for a merge: its vouchers live on in
        // another year, so the action is to clear its opening balances and budget.
        if (fbsVon(*von) == fbsBis(*von))
            fOwner.AddToActionList(QStringLiteral("DeleteBJData"), {TBuchungsjahrList::BJToString(von)},
                                   QStringLiteral("Händische EB's und Budget des Buchungsjahres (") + ende
                                       + QStringLiteral(") löschen (wegen zusammenführung)!"));
        else
            fOwner.AddToActionList(QStringLiteral("DeleteBJ"), {TBuchungsjahrList::BJToString(von)},
                                   QStringLiteral("Erstes bzw. letztes Buchungsjahr (") + ende + QStringLiteral(") wird gelöscht!"));
    }
}

void TFibuBuchungsjahrSaver::ChangesWritten()
{
    // Without a kept year there is nothing to compare the oldest year with.
    if (!fErstesAltes)
        return;
    TBuchungsjahr erstes;
    erstes.SetKeyID(fErstesAltes->fID);
    erstes.GetPB()->SetStatusFilter({4});
    erstes.GetPB()->Get(5);
    TBuchungsjahr aeltestes;
    // Both years are read from the table as it stands now. The action is queued only if both exist
    // and the oldest year is not the one that was the first kept year; the oldest goes in as the
    // first argument.
    aeltestes.SetKeyID(BJRegeln::AeltestesJahrID());
    aeltestes.GetPB()->SetStatusFilter({4});
    aeltestes.GetPB()->Get(5);
    if (aeltestes.GetPB()->status() != 0 || erstes.GetPB()->status() != 0 || aeltestes.fID == erstes.fID)
        return;
    fOwner.AddToActionList(QStringLiteral("MoveFirstEB"), {TBuchungsjahrList::BJToString(&aeltestes), TBuchungsjahrList::BJToString(&erstes)},
                           QStringLiteral("Händische EB's des Ersten Buchungsjahres (") + fbsText(fbsBis(aeltestes))
                               + QStringLiteral(") nach neues ersten Buchungsjahr (") + fbsText(fbsBis(erstes))
                               + QStringLiteral(") verschieben!"));
}

void TFibuBuchungsjahrSaver::EndWrite()
{
    // The highest kind of change decides on one recalculation for the whole run: changed dates
    // need the balances anew, inserted or deleted years the opening balances. Other states queue
    // neither.
    if (fOwner.HighChangeState() == csDate)
        fOwner.AddToActionList(QStringLiteral("SaldenNeuRechnen"), {QString()}, QStringLiteral("Salden neu Rechnen!"));
    else if (fOwner.HighChangeState() == csInsertDelete)
        fOwner.AddToActionList(QStringLiteral("EBNeuRechnen"), {QString()}, QStringLiteral("EB neu Rechnen!"));
    fErstesAltes.reset();
}

void TFibuBuchungsjahrSaver::GeloeschteLoeschen()
{
    fOwner.AddToActionList(QStringLiteral("DeleteGeloeschte"), {QString()},
                           QStringLiteral("Als gelöscht markierte Stammdaten (z.B.: Kunden, Lieferanten, Bereiche ... löschen!"));
}

// Moves the vouchers dated within the new year into it and answers how many. The old year serves
// the messages and the shortcut for an unchanged period; it does not limit the search, so vouchers
// are fetched from whichever other year they are in. A target that cannot be found throws, since
// without its ID the vouchers would lose their year.
int MoveBJData(const QString& alt, const QString& neu)
{
    const auto von = fbsJahr(alt);
    const auto nach = fbsJahr(neu);
    if (!nach || nach->fID == 0)
        throw Exception(QStringLiteral("Buchungsjahr nicht gefunden: ") + neu);
    if (von && fbsVon(*von) == fbsVon(*nach) && fbsBis(*von) == fbsBis(*nach))
        return 0;
    const QDate start = fbsVon(*nach), ende = fbsBis(*nach);
    const int32_t ziel = nach->fID;
    fbsMelde(von ? QStringLiteral("Buchungen verschieben von %1-%2 nach %3-%4.")
                       .arg(fbsText(fbsVon(*von)), fbsText(fbsBis(*von)), fbsText(start), fbsText(ende))
                 : QStringLiteral("Buchungen verschieben nach %1-%2.").arg(fbsText(start), fbsText(ende)));
    int anzahl = 0;
    try {
        // Both end dates belong to the year. Headers already in the target are left out, so a run
        // repeated after a failure picks up just the vouchers still missing.
        const auto ids = fbsIDs<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            const QDate d = BJRegeln::Datum(h.LBelegdatum());
            // Every kind, cost-accounting and open-item headers too: a header left in the old year
            // would go with it when that year is removed later.
            return d.isValid() && d >= start && d <= ende && h.fBuchungsjahr_ID != ziel;
        });
        // Each voucher moves whole, with its lines and movements, in its own transaction.
        for (int32_t id : ids) {
            // If one voucher fails, it is rolled back whole, while those before it stay moved.
            // Header, lines and movements must change together, or they would disagree about the
            // year.
            RunInTransaction([&] {
                TBaseJournalHeader h;
                h.SetKeyID(id);
                h.GetPB()->Curr();
                h.fBuchungsjahr_ID = ziel;
                h.GetPB()->Update();
                fbsJahrSetzen<TBaseJournalZeile>(id, ziel);
                fbsJahrSetzen<TBaseKontoBewegung>(id, ziel);
            });
            ++anzahl;
        }
    } catch (const Exception& e) {
        // The failure goes into the protocol and is then passed on, so the caller does not take
        // the move for complete.
        fbsMelde(QStringLiteral("Neues Buchungsjahr anlegen bzw. Buchungsjahr-Verschieben ") + e.Message());
        throw;
    }
    fbsMelde(QString::number(anzahl) + QStringLiteral(" Journal-Header verschoben."));
    fbsMelde(von ? QStringLiteral("Buchungsjahr-Verschieben abgeschlossen.") : QStringLiteral("Neues Buchungsjahr anlegen abgeschlossen."));
    return anzahl;
}

// Removes the yearly balance records of a year and detaches the users who had it as their current
// year, all in one transaction.
void DeleteBJData(const QString& text)
{
    const auto bj = TBuchungsjahrList::CreateBJFromString(text);
    if (!bj)
        return;
    // The ID comes from the text alone and is not looked up by end date as in fbsJahr, so this
    // also works when the year itself is no longer in the table.
    const int32_t id = bj->fID;
    RunInTransaction([&] {
        // A global switch that is on just while the balance records are removed. It has to be
        // reset on failure too, or later removals elsewhere would run with it still set.
        SaldenDatenLoeschen = true;
        try {
            for (int32_t s : fbsIDs<TBaseSaldoJahr>([&](TBaseSaldoJahr& r) { return r.fBuchungsjahr_ID == id; })) {
                TSaldoJahr r;
                r.SetKeyID(s);
                r.GetPB()->Curr();
                r.GetPB()->Remove();
            }
        } catch (...) {
            SaldenDatenLoeschen = false;
            throw;
        }
        SaldenDatenLoeschen = false;
        std::vector<int32_t> benutzer;
        // The users are collected first and updated in a second pass, for the same reason as in
        // fbsIDs: the update must not move the walk.
        TBaseMBenutzer such;
        such.GetPB()->SetStatusFilter({9});
        for (such.GetPB()->First(); such.GetPB()->status() == 0; such.GetPB()->Next())
            if (such.fAktbuchungsjahr_ID == id)
                benutzer.push_back(such.fSBenutzer_ID);
        for (int32_t u : benutzer) {
            TBaseMBenutzer r;
            r.SetKeySBenutzerID(u);
            r.GetPB()->Curr();
            // 0 means no current year; the old number would point to a year that is gone.
            r.fAktbuchungsjahr_ID = 0;
            r.GetPB()->Update();
        }
    });
}

// Renews the opening balances of year id by carrying the balances of the year before forward
// again. An unknown year ends without a change.
void BJRecalcEB(int32_t id)
{
    TBuchungsjahr bj;
    bj.SetKeyID(id);
    bj.GetPB()->SetStatusFilter({4});
    bj.GetPB()->Get(5);
    if (bj.GetPB()->status() != 0)
        return;
    // The year before is the next one on the descending end-date index.
    TBuchungsjahr vorjahr;
    vorjahr.SetKeyBuchungsjahr(bj.LBis_Datum());
    vorjahr.GetPB()->SetStatusFilter({4, 9});
    vorjahr.GetPB()->Get(5);
    vorjahr.GetPB()->Next();
    // On the descending index the years A, B, C lie as C, B, A: from C the next is B, while from A
    // nothing follows. The oldest year has no predecessor, so nothing is carried into it.
    if (vorjahr.GetPB()->status() != 0)
        return;
    const int32_t vor = vorjahr.fID;
    RunInTransaction([&] {
        for (int32_t s : fbsIDs<TBaseSaldoJahr>([&](TBaseSaldoJahr& r) { return r.fBuchungsjahr_ID == vor; })) {
            TBaseSaldoJahr r;
            r.SetKeyID(s);
            r.GetPB()->Curr();
            EBUpdate(r, true, true);
        }
    });
}

// Carries the opening balances of the former first year into a new year placed before it. Example:
// an account opens the old year with 500 by hand; afterwards the new year holds 500 by hand with
// no turnover, and the old year keeps its 500 but is marked automatic.
void BJNeuanlageEBCopy(const QString& neuText, int32_t altesErstesID)
{
    const auto neu = fbsJahr(neuText);
    // Without both years there is nothing to copy from or to, and the action ends quietly.
    if (!neu || neu->fID == 0 || altesErstesID == 0)
        return;
    RunInTransaction([&] {
        for (int32_t s : fbsIDs<TBaseSaldoJahr>([&](TBaseSaldoJahr& r) { return r.fBuchungsjahr_ID == altesErstesID; })) {
            TSaldoJahr alt;
            alt.SetKeyID(s);
            alt.GetPB()->Curr();
            TKonto konto;
            konto.SetKeyKonto_ID(alt.fKonto_ID);
            konto.GetPB()->SetStatusFilter({4});
            konto.GetPB()->Get(5);
            // A balance whose account no longer exists is skipped, and the rest are still copied.
            if (konto.GetPB()->status() != 0)
                continue;
            // General-ledger accounts take part only if they allow opening balances by hand. Other
            // account kinds, such as customers and vendors, pass without this test.
            if (konto.LKontoart_Nr() == kaSachkonto && !konto.LEBHaendisch_Erlaubt())
                continue;
            TSaldoJahr ziel;
            // Year, account and foreign currency together identify a balance, so an account with
            // two foreign currencies is copied as two records. An existing record is updated,
            // which lets the action run twice without creating duplicates.
            ziel.SetKeyNach_Jahr(neu->fID, alt.fKonto_ID, alt.fFremdwaehrung_ID);
            ziel.GetPB()->SetStatusFilter({4});
            ziel.GetPB()->Get(5);
            const bool vorhanden = ziel.GetPB()->status() == 0;
            if (!vorhanden)
                ziel.Init();
            ziel.fKonto_ID = alt.fKonto_ID;
            ziel.fBuchungsjahr_ID = neu->fID;
            ziel.fFremdwaehrung_ID = alt.fFremdwaehrung_ID;
            ziel.fWaehrung_1_ID = alt.fWaehrung_1_ID;
            ziel.fEB = alt.fEB;
            ziel.fEB_Euro = alt.fEB_Euro;
            ziel.fEB_Fremd = alt.fEB_Fremd;
            ziel.fPers_EBKonto_ID = alt.fPers_EBKonto_ID;
            // The copied amount was not carried over from an earlier year, so it must not be
            // marked as automatic.
            ziel.fEB_Automatisch = false;
            // Only the opening amounts are taken over. The turnovers belong to the vouchers of the
            // old year and start at zero here.
            ziel.fSoll_Umsatz = ziel.fHaben_Umsatz = Currency();
            ziel.fSoll_Umsatz_Euro = ziel.fHaben_Umsatz_Euro = Currency();
            ziel.fSoll_Umsatz_Fremd = ziel.fHaben_Umsatz_Fremd = Currency();
            vorhanden ? ziel.GetPB()->Update() : ziel.GetPB()->Insert();
            // From now on the old year has a predecessor, so its opening balance counts as carried
            // forward. Records already marked are not written again.
            if (!alt.fEB_Automatisch) {
                alt.fEB_Automatisch = true;
                alt.GetPB()->Update();
            }
        }
    });
}

void MoveFirstEB(const QString& altesErstes, const QString& neuesErstes)
{
    // The action is queued with two years, but the second alone decides what happens.
    Q_UNUSED(altesErstes);
    const auto neu = fbsJahr(neuesErstes);
    if (!neu || neu->fID == 0)
        return;
    // Nothing carries into the first year any more: what it holds as automatic opening balances
    // is kept by hand.
    RunInTransaction([&] {
        for (int32_t k : fbsIDs<TBaseKonto>([](TBaseKonto&) { return true; })) {
            TKonto konto;
            konto.SetKeyKonto_ID(k);
            konto.GetPB()->Curr();
            // Limited to general-ledger accounts that allow opening balances by hand and whose
            // balance in this year is still automatic; the rest stay as they are.
            if (konto.LKontoart_Nr() == kaSachkonto && konto.LEBHaendisch_Erlaubt() && TSaldoJahr::IstEBAutomatisch(neu->fID, k))
                TSaldoJahr::MakeAutomatic(neu->fID, k, false, false);
        }
    });
}

// Connects the saver, the actions and the hook for years inserted elsewhere. It has to run before
// the first queued action is carried out, because the actions are found by the names given here.
void FibuBuchungsjahrSaverInstallieren()
{
    RegisterBuchungsjahrSaver([](TBuchungsjahrList& l) { return std::make_unique<TFibuBuchungsjahrSaver>(l); }, 1);
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    auto reg = [&](const char* name, const char* beschreibung, TAfterTransactionProc proc) {
        // A name that is already registered keeps its function, so a second call changes nothing
        // and an earlier registration takes precedence.
        if (!m.FindRegisteredProc(QString::fromLatin1(name)))
            m.RegisterProc(std::move(proc), QString::fromLatin1(name), QString::fromUtf8(beschreibung), true);
    };
    // value answers an empty text for an argument that was not given, so a short list does not
    // break the call.
    reg("MoveBJData", "Buchungsjahr anlegen/ändern/löschen", [](const QStringList& p) { MoveBJData(p.value(0), p.value(1)); });
    reg("DeleteBJData", "EB's, Budget löschen", [](const QStringList& p) {
        // The editor's backup decision heads the protocol.
        if (!p.value(1).isEmpty())
            fbsMelde(p.value(1));
        DeleteBJData(p.value(0));
    });
    reg("MoveFirstEB", "Eb nach erstes Buchungsjahr verschieben", [](const QStringList& p) { MoveFirstEB(p.value(0), p.value(1)); });
    reg("SaldenNeuRechnen", "Salden neu berechnen", [](const QStringList&) { SaldenNeuBerechnen(true); });
    reg("EBNeuRechnen", "EB's neu berechnen", [](const QStringList&) {
        // The installed recalculation takes precedence; SaldenEBVortragen is the fallback. Either
        // one runs inside a single transaction.
        RunInTransaction([] { TSaldenWartung::EBNeuRechnen ? TSaldenWartung::EBNeuRechnen() : SaldenEBVortragen(); });
    });
    reg("BJNeuanlageEBCopy", "EB ins erste Buchungsjahr vortragen",
        [](const QStringList& p) { BJNeuanlageEBCopy(p.value(0), fbsID(p.value(1))); });
    // Takes the year's ID as a plain number, where the actions queued by WriteBJ carry the year as
    // comma text.
    reg("BJRECALCEB", "EB ermitteln", [](const QStringList& p) { BJRecalcEB(fbsID(p.value(0))); });
    // Maintenance work not built yet says so in the protocol instead of passing for done.
    auto wartung = [](std::function<void(int32_t)>& f, const QString& name, int32_t id) {
        if (f)
            f(id);
        else
            fbsMelde(name + QStringLiteral(": Funktion ist noch nicht verfügbar."));
    };
    reg("BJPersonenSammelEBInit", "Personensammelkonten initianlisieren", [wartung](const QStringList& p) {
        // The year is looked up when the action runs, because its row may have been inserted after
        // the text was written. If the text gives no year, the hook receives 0.
        const auto bj = fbsJahr(p.value(0));
        wartung(TBJWartung::PersonenSammelEBInit, QStringLiteral("Personensammelkonten initialisieren"), bj ? bj->fID : 0);
    });
    reg("BJAbgrenzungNachbuchen", "Abgrenzungsbuchugen nachbuchen", [wartung](const QStringList& p) {
        const auto bj = fbsJahr(p.value(0));
        wartung(TBJWartung::AbgrenzungNachbuchen, QStringLiteral("Abgrenzungsbuchungen nachbuchen"), bj ? bj->fID : 0);
    });
    // Same hook as BJPersonenSammelEBInit, but called with the ID as a number instead of the
    // year's text.
    reg("PersonenSammelEBInit", "EB's neu berechnen", [wartung](const QStringList& p) {
        wartung(TBJWartung::PersonenSammelEBInit, QStringLiteral("Personensammelkonten initialisieren"), fbsID(p.value(0)));
    });
    reg("AbgrenzungNachbuchen", "Abgrenzungsbuchungen", [wartung](const QStringList& p) {
        wartung(TBJWartung::AbgrenzungNachbuchen, QStringLiteral("Abgrenzungsbuchungen nachbuchen"), fbsID(p.value(0)));
    });
    // A year inserted outside the editor: its tasks run after the insert's transaction.
    BuchungsjahrAddAfterTransaction = [](const QString& name, const QStringList& args) {
        GlbAfterTransactionMgr().AddAfterTransaction(name, args);
    };
}
