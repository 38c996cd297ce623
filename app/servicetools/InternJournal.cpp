/*
 * Repairs a client's journal and balances: it rebuilds voucher headers, corrects fiscal years,
 * removes stray lines, movements and balance rows, merges unbalanced vouchers and lists those that
 * do not balance. Most tools first collect the ids of a table, then read each record again and
 * skip it if it can no longer be read, so records may vanish during the run. Changes are written
 * in small transactions, so what was finished before an error stays. Some tools show the wait
 * state themselves, while others leave it and the log window to the command that starts them.
 * Installieren binds the tools to their commands and Entfernen releases them.
 */
#include "app/servicetools/InternJournal.h"

#include "app/servicetools/InternWerkzeuge.h"

#include "app/exchange/forms/FImpExporter.h"
#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/exchange/transfer/ZFTImpExporter.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/settlement/SaldenNeuBerechnen.h"
#include "base/forms/UiServices.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QPlainTextEdit>

#include <memory>

using namespace InternWerkzeuge;

namespace InternJournal {

namespace {

// A header inserted through it keeps the ID the caller set.
class TJournalHeaderInt : public TJournalHeader {
public:
    // Left empty on purpose: JZohneJH gives a rebuilt header the ID its lines already carry, and a
    // cleared ID would leave those lines without their header again.
    void ClearAutoIncs() override { }
};

// The movements of a journal line, or of a voucher, in the order of their index.
std::vector<int32_t> bewegungenDerZeile(int32_t zeileID)
{
    // The ids are collected before anything is done with them, so callers may change or remove the
    // movements without disturbing the walk along the index.
    std::vector<int32_t> ids;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRJournal_Zeile(zeileID);
    // Get(9) may land on a movement of another line when this one has none, so the line ID is
    // compared at every step and ends the walk.
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == zeileID; kb.GetPB()->Next())
        ids.push_back(kb.fID);
    return ids;
}

// Searches by the header ID stored in the movements, so it also finds those of a voucher whose
// header no longer exists; belegartFuer needs exactly that.
std::vector<int32_t> bewegungenDesBelegs(int32_t headerID)
{
    std::vector<int32_t> ids;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRJournal_Header(headerID);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == headerID; kb.GetPB()->Next())
        ids.push_back(kb.fID);
    return ids;
}

// The first debit (soll) or credit movement of a line; false without one.
bool ersteBewegung(int32_t zeileID, bool soll, TKontoBewegung& kb)
{
    // After false, kb may still hold the last movement read, so its content counts only after
    // true.
    for (const int32_t id : bewegungenDerZeile(zeileID))
        if (Lesen(kb, id) && bool(kb.fSollbuchung) == soll)
            return true;
    return false;
}

// The first open-item movement of an account movement; false without one.
bool ersteOPBewegung(int32_t kbID, TBaseOPBewegung& op)
{
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyRKonto_Bewegung(kbID);
    // The record found may belong to a later account movement, hence the comparison of the ID as
    // well as the status. On success op stays on the open item for the caller to read.
    op.GetPB()->Get(9);
    return op.GetPB()->status() == 0 && op.fKontoBew_ID == kbID;
}

bool hatOPBewegung(int32_t kbID)
{
    TBaseOPBewegung op;
    return ersteOPBewegung(kbID, op);
}

// The document type of a voucher rebuilt for its lines: that of the first open item of its
// movements that names one, else the type with the match code "BA".
int32_t belegartFuer(int32_t headerID)
{
    // Movements without an open item, or whose first one has no document type, are passed over. If
    // the match code finds nothing either, the result is 0, meaning no type.
    for (const int32_t id : bewegungenDesBelegs(headerID)) {
        TBaseOPBewegung op;
        if (ersteOPBewegung(id, op) && op.fBelegart_ID != 0)
            return op.fBelegart_ID;
    }
    TBaseBelegart ba;
    ba.GetPB()->SetStatusFilter({4, 9});
    ba.SetKeyMatchcode(QStringLiteral("BA"));
    ba.GetPB()->Get(5);
    return ba.GetPB()->status() == 0 ? int32_t(ba.fID) : 0;
}

// The limit itself still counts as inside: with a limit of 1, both 1.00 and -1.00 stay and 1.01 is
// outside. With a limit of 0 every amount other than zero is outside.
bool ausserhalb(Currency betrag, Currency grenze) { return betrag < -grenze || betrag > grenze; }

} // namespace

// Handles two cases for each line that names a header: if the header exists, only its processed
// state is matched to the line's; if it is missing, it is rebuilt from the line and its movements.
// Only rebuilt headers appear in the report.
void JZohneJH()
{
    std::unique_ptr<TfmErrorView> bericht(TFormBase::CreateForm<TfmErrorView>());
    MitWarten([&] {
        for (const int32_t zeileID : AlleIDs<TJournalZeile>([](TJournalZeile& z) { return z.fJouHead_ID != 0; })) {
            TJournalZeile z;
            if (!Lesen(z, zeileID))
                continue;
            TJournalHeaderInt h;
            if (Lesen(h, z.fJouHead_ID)) {
                // Equal flags need no write, so a header that already agrees with its line is left
                // untouched.
                if (bool(h.fVerarbeitet) == bool(z.fVerarbeitet))
                    continue;
                h.fVerarbeitet = z.fVerarbeitet;
                h.fVerarbeitet_Von_ID = h.fBenutzer_ID;
                h.SVerarbeitungsdatum(z.LVerarbeitungsdatum());
                h.SVerarbeitungszeit(z.LVerarbeitungszeit());
                RunInTransaction([&] { h.GetPB()->Update(); });
                continue;
            }
            TKontoBewegung kb;
            // The debit movement is preferred and the credit one taken otherwise. A line with
            // neither offers no voucher date or number, so no header is built for it.
            if (!ersteBewegung(zeileID, true, kb) && !ersteBewegung(zeileID, false, kb))
                continue;
            // Starts from a blank record, as the failed read above used the same object.
            h.Init();
            h.SJournalart_Nr(jaFibu);
            h.SBelegdatum(kb.LBelegdatum());
            const std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(kb.LBelegdatum());
            // A date that lies in no fiscal year gives 0; the header is still inserted.
            h.fBuchungsjahr_ID = bj ? int32_t(bj->fID) : 0;
            h.fBelegart_ID = belegartFuer(z.fJouHead_ID);
            h.fBenutzer_ID = z.fBenutzer_ID;
            h.SBelegnummer_Alt(kb.LBelegnummer_Alt());
            if (z.fVerarbeitet) {
                h.fVerarbeitet_Von_ID = z.fBenutzer_ID;
                h.fVerarbeitet = true;
                h.SVerarbeitungsdatum(z.LVerarbeitungsdatum());
                h.SVerarbeitungszeit(z.LVerarbeitungszeit());
            }
            // Set after Init, so it is not reset, and taken from the line so that all lines of the
            // lost voucher point to a header again.
            h.fID = z.fJouHead_ID;
            // Stored before the next line is looked at: a second line of the same voucher then
            // finds this header and takes the upper branch instead of inserting it twice.
            RunInTransaction([&] { h.GetPB()->Insert(); });
            bericht->edLog->appendPlainText(z.IdText() + QStringLiteral(" -- ") + h.IdText());
        }
    });
    // Shown only after the wait block has ended, and also when nothing was rebuilt.
    bericht->ShowModal();
}

void BuchungInFalschemBJ()
{
    MitWarten([] {
        for (const int32_t id : AlleIDs<TJournalHeader>()) {
            TJournalHeader h;
            if (!Lesen(h, id))
                continue;
            TBuchungsjahr bj;
            // Only the date parts are compared and both ends belong to the year, so a voucher on
            // the last day stays in it whatever the time of day. A year ID of 0 or one that cannot
            // be read counts as wrong.
            const double datum = h.LBelegdatum().DatePart();
            if (h.fBuchungsjahr_ID != 0 && Lesen(bj, h.fBuchungsjahr_ID) && datum >= bj.LVon_Datum().DatePart()
                && datum <= bj.LBis_Datum().DatePart())
                continue;
            // Without a fiscal year for the voucher's date there is nothing better to assign, and
            // the header keeps its present entry.
            const std::unique_ptr<TBuchungsjahr> richtig = TBuchungsjahr::CreateByDate(h.LBelegdatum());
            if (!richtig)
                continue;
            h.fBuchungsjahr_ID = richtig->fID;
            RunInTransaction([&] { h.GetPB()->Update(); });
        }
    });
}

void KBohneJZ()
{
    // Movements of no line may go only for the internal administrator.
    const bool vorher = InternerAdmin;
    // Puts the flag back in its destructor, so it is restored on an exception too and the
    // administrator's rights do not outlast this tool.
    struct Zurueck {
        bool wert;
        ~Zurueck() { InternerAdmin = wert; }
    } zurueck {vorher};
    InternerAdmin = true;
    MitWarten([] {
        // Searches again from the start of the index after every removal instead of collecting
        // ids. The loop ends because each pass takes away the movement it found, until the first
        // hit has a line ID other than 0.
        for (;;) {
            TKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRJournal_Zeile(0);
            kb.GetPB()->Get(9);
            if (kb.GetPB()->status() != 0 || kb.fJouZeile_ID != 0)
                break;
            // The filter was meant for the search, where finding nothing is normal; it is lifted
            // so that the removal does not run with it.
            kb.GetPB()->SetStatusFilter({});
            RunInTransaction([&] { kb.GetPB()->Remove(); });
        }
    });
}

void BuchungstextCRLF()
{
    MitWarten([] {
        // Only a text that consists of exactly one line break is emptied; a line break within or
        // after other text stays.
        for (const int32_t id : AlleIDs<TJournalZeile>([](TJournalZeile& z) { return z.LBuchungstext() == QLatin1String("\r\n"); })) {
            TJournalZeile z;
            if (!Lesen(z, id))
                continue;
            z.SBuchungstext(QString());
            RunInTransaction([&] { z.GetPB()->Update(); });
        }
    });
}

void RundungsdiffZeilenLoeschen()
{
    MitWarten([] {
        for (const int32_t id : AlleIDs<TJournalZeile>()) {
            TJournalZeile z;
            // The text is raised to upper case first, so "Euro" and "EURO" both match. Lines not
            // marked as automatic exchange differences are never touched, whatever their text
            // says.
            if (!Lesen(z, id) || !z.isAutoKursdiffZeile() || !z.LBuchungstext().toUpper().contains(QLatin1String("EURO")))
                continue;
            TKontoBewegung soll;
            // A line without a debit movement is kept, and so is one whose debit amount is not
            // zero in either of the two currencies compared here.
            if (!ersteBewegung(id, true, soll) || Currency(soll.fNetto_KB) != Currency() || Currency(soll.fNetto_KB_Euro) != Currency())
                continue;
            // One open item with an amount in any of its three currencies is enough to keep the
            // line, since removing it would also affect that item.
            bool offenerPosten = false;
            for (const int32_t kbID : bewegungenDerZeile(id)) {
                TBaseOPBewegung op;
                if (ersteOPBewegung(kbID, op)
                    && (Currency(op.fBetrag) != Currency() || Currency(op.fBetrag_Euro) != Currency() || Currency(op.fBetrag_Fremd) != Currency()))
                    offenerPosten = true;
            }
            if (offenerPosten)
                continue;
            RunInTransaction([&] { z.GetPB()->Remove(); });
        }
    });
}

// Removes a personal-account movement when the same line has a main movement on a general ledger
// account on the same side, debit or credit. A main movement on the opposite side is the normal
// counter-entry and does not count.
void PerssamBeiSachkontoLoeschen()
{
    MitWarten([] {
        for (const int32_t id : AlleIDs<TKontoBewegung>([](TKontoBewegung& kb) { return kb.LBuchungstyp_Nr() == btPersonen; })) {
            TKontoBewegung kb;
            // Movements without a line are left out, because the ID 0 would throw unrelated
            // movements together as if they shared one.
            if (!Lesen(kb, id) || kb.fJouZeile_ID == 0)
                continue;
            bool sachkonto = false;
            for (const int32_t andereID : bewegungenDerZeile(kb.fJouZeile_ID)) {
                TBaseKontoBewegung andere;
                if (andereID != id && Lesen(andere, andereID) && andere.LKontoart_Nr() == kaSachkonto && andere.LBuchungstyp_Nr() == btHaupt
                    && bool(andere.fSollbuchung) == bool(kb.fSollbuchung))
                    sachkonto = true;
            }
            if (sachkonto)
                RunInTransaction([&] { kb.GetPB()->Remove(); });
        }
    });
}

namespace {

// The lines, account movements and cost movements of voucher von go over to voucher nach; then von
// goes. The account movements move too, else the removal of von would take them along.
void belegUebernehmen(TJournalHeader& nach, int32_t von)
{
    // Must run inside the caller's transaction: it makes many separate writes, and a stop halfway
    // would leave the voucher split between two headers.
    for (const int32_t id : AlleIDs<TJournalZeile>([von](TJournalZeile& z) { return z.fJouHead_ID == von; })) {
        TJournalZeile z;
        if (!Lesen(z, id))
            continue;
        z.SJournal_Header(&nach);
        z.GetPB()->NCCUpdate();
    }
    for (const int32_t id : bewegungenDesBelegs(von)) {
        TBaseKontoBewegung kb;
        if (!Lesen(kb, id))
            continue;
        kb.fJouHead_ID = nach.fID;
        kb.GetPB()->NCCUpdate();
    }
    // Collected first and changed afterwards: the walk follows the index by header ID, and
    // changing that very ID on the way would move records out from under it.
    std::vector<int32_t> kore;
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRJournal_Header(von);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == von; k.GetPB()->Next())
            kore.push_back(k.fID);
    }
    for (const int32_t id : kore) {
        TKoreBewegung k;
        if (!Lesen(k, id))
            continue;
        k.SJournal_Header(&nach);
        k.GetPB()->NCCUpdate();
    }
    // The old header goes last, when its lines and movements already belong to the other voucher.
    TJournalHeader alt;
    if (Lesen(alt, von))
        alt.GetPB()->Remove();
}

// No balance record at all counts as balanced, so callers that get false can use the pointer
// without a further check.
bool ausgeglichen(const std::unique_ptr<TbetragRec>& saldo) { return !saldo || saldo->CompareAllZero(); }

} // namespace

// Joins a run of unbalanced vouchers into its first one as soon as their differences cancel out.
// With differences of 100, -60 and -40 the sum goes from 100 to 40 to 0, and the second and third
// voucher are merged into the first. The order of the ids decides which vouchers are tried
// together.
void BelegeZusammenfuehren()
{
    const std::vector<int32_t> ids = AlleIDs<TJournalHeader>();
    size_t i = 0;
    while (i < ids.size()) {
        WaitIndicator().InfoLazy(QString(), int64_t(i));
        TJournalHeader h;
        std::unique_ptr<TbetragRec> summe;
        // The balance is created inside the condition, after a successful read; past this point
        // summe is set and not zero.
        if (!Lesen(h, ids[i]) || ausgeglichen(summe = h.CreateSaldoRec())) {
            ++i;
            continue;
        }
        std::vector<int32_t> gesammelt;
        // Keeps the text of the last voucher read, so the log can name the place where the journal
        // ran out.
        QString zuletzt = h.IdText();
        size_t j = i + 1;
        for (;; ++j) {
            if (j >= ids.size()) {
                // The journal ends before the difference is made up: nothing is merged.
                ProtokollLogMeldung(u'#' + zuletzt, 7);
                return;
            }
            TJournalHeader f;
            if (!Lesen(f, ids[j]))
                continue;
            zuletzt = f.IdText();
            const std::unique_ptr<TbetragRec> saldo = f.CreateSaldoRec();
            // A balanced voucher also closes the group: it is logged and not merged itself, and
            // the search goes on behind it.
            if (ausgeglichen(saldo)) {
                ProtokollLogMeldung(f.IdText(), 7);
                ++j;
                break;
            }
            gesammelt.push_back(ids[j]);
            summe->Addition(saldo.get());
            if (summe->CompareAllZero()) {
                ++j;
                break;
            }
        }
        // One transaction for each group, so a group moves over completely or not at all. Groups
        // merged earlier stay merged even if a later one reaches the end of the journal.
        RunInTransaction([&] {
            for (const int32_t von : gesammelt)
                belegUebernehmen(h, von);
        });
        // Continues behind the last voucher looked at, so none is used in two groups.
        i = j;
    }
}

// Moves large automatic exchange differences out of the journal and into the opening figures of
// the earliest fiscal year. For each suitable line the amount is added to the account's yearly
// balance and the line is removed, both in one transaction. Expects the caller to show the wait
// state.
void KursdiffNachBJ1(Currency grenze)
{
    int32_t ziel = 0;
    double frueheste = 0;
    for (const int32_t id : AlleIDs<TBuchungsjahr>()) {
        TBuchungsjahr bj;
        // The year with the earliest end date wins; the test for 0 lets the first readable year in
        // without a comparison.
        if (Lesen(bj, id) && (ziel == 0 || bj.LBis_Datum() < frueheste)) {
            ziel = id;
            frueheste = bj.LBis_Datum();
        }
    }
    if (ziel == 0)
        return;
    for (const int32_t id : AlleIDs<TJournalZeile>()) {
        WaitIndicator().InfoLazy(QString(), id);
        TJournalZeile z;
        if (!Lesen(z, id) || !z.isAutoKursdiffZeile())
            continue;
        TKontoBewegung soll, haben;
        // Both sides must exist and neither may have an open item, as the open item would lose its
        // movement with the line.
        if (!ersteBewegung(id, true, soll) || !ersteBewegung(id, false, haben) || hatOPBewegung(soll.fID) || hatOPBewegung(haben.fID))
            continue;
        // The amount is carried to the side that is not a general ledger account. If the debit
        // side is one, the credit side is taken without looking at its account type.
        TKontoBewegung& arbeit = soll.LKontoart_Nr() != kaSachkonto ? soll : haben;
        if (!ausserhalb(arbeit.fNetto_KB, grenze))
            continue;
        // Only a voucher's single large difference is moved; several large ones stay for a look.
        const int32_t headerID = z.fJouHead_ID;
        // The current line is part of this count, so exactly 1 means that it is the voucher's only
        // large difference. The size is measured on the debit movement.
        int grosse = 0;
        for (const int32_t andereID : AlleIDs<TJournalZeile>([headerID](TJournalZeile& a) { return a.fJouHead_ID == headerID; })) {
            TJournalZeile a;
            TKontoBewegung aSoll;
            if (Lesen(a, andereID) && a.isAutoKursdiffZeile() && ersteBewegung(andereID, true, aSoll) && ausserhalb(aSoll.fNetto_KB, grenze))
                ++grosse;
        }
        if (grosse != 1)
            continue;
        RunInTransaction([&] {
            // The company's primary currency is searched for as 0, as is any currency when no
            // company record is loaded; other currencies use their own ID.
            const int32_t waehrung = !firmenStamm || arbeit.fWaehrung_1_ID == firmenStamm->fWaehrung_Pri_ID ? 0 : int32_t(arbeit.fWaehrung_1_ID);
            TSaldoJahr s;
            // Used twice, before and after the balance row is created. It lifts the filter again
            // before returning, so the update below does not run with it.
            const auto lesen = [&] {
                s.GetPB()->SetStatusFilter({4, 9});
                s.SetKeyNach_Konto(arbeit.fKonto_ID, ziel, waehrung);
                s.GetPB()->Get(5);
                const bool da = s.GetPB()->status() == 0;
                s.GetPB()->SetStatusFilter({});
                return da;
            };
            if (!lesen()) {
                TSaldoJahr::MakeAutomatic(ziel, arbeit.fKonto_ID, true, false);
                // Stops the whole run before the line is removed, so its amount cannot disappear
                // without a balance row to take it.
                if (!lesen())
                    throw Exception(QStringLiteral("Kein Jahressaldo für %1 im ersten Buchungsjahr.").arg(arbeit.IdText()));
            }
            // Debit adds and credit subtracts: 250.00 on the debit side raises fEB by 250.00, on
            // the credit side it lowers it by the same. The Euro and foreign amounts follow the
            // same sign.
            const int vorzeichen = arbeit.fSollbuchung ? 1 : -1;
            s.fEB = Currency(s.fEB) + Currency(arbeit.fNetto_KB) * int64_t(vorzeichen);
            s.fEB_Euro = Currency(s.fEB_Euro) + Currency(arbeit.fNetto_KB_Euro) * int64_t(vorzeichen);
            s.fEB_Fremd = Currency(s.fEB_Fremd) + Currency(arbeit.fNetto_KB_Fremd) * int64_t(vorzeichen);
            s.GetPB()->Update();
            // Shares the transaction with the balance update, so the amount is never counted twice
            // and never lost.
            z.GetPB()->Remove();
            // Checked after the removal: if this was the voucher's last line, the empty header
            // goes as well.
            if (AlleIDs<TJournalZeile>([headerID](TJournalZeile& a) { return a.fJouHead_ID == headerID; }).empty()) {
                TJournalHeader h;
                if (Lesen(h, headerID))
                    h.GetPB()->Remove();
            }
        });
    }
}

// Removes the yearly balances whose account no longer exists, each in a transaction of its own,
// and ends with a message to the user.
void SaldoOhneKonto()
{
    bool mitBetraegen = false;
    MitWarten([&] {
        for (const int32_t id : AlleIDs<TSaldoJahr>()) {
            TSaldoJahr s;
            if (!Lesen(s, id))
                continue;
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKonto_ID(s.fKonto_ID);
            k.GetPB()->Get(5);
            // Status 0 means the account was found, and its balance row is left alone.
            if (k.GetPB()->status() == 0)
                continue;
            // One amount other than zero in any removed row sets the flag for the rest of the run;
            // later rows cannot clear it.
            for (const Currency c : {Currency(s.fEB), Currency(s.fEB_Euro), Currency(s.fEB_Fremd), Currency(s.fSoll_Umsatz),
                                     Currency(s.fSoll_Umsatz_Euro), Currency(s.fSoll_Umsatz_Fremd), Currency(s.fHaben_Umsatz),
                                     Currency(s.fHaben_Umsatz_Euro), Currency(s.fHaben_Umsatz_Fremd)})
                mitBetraegen = mitBetraegen || c != Currency();
            RunInTransaction([&] { s.GetPB()->Remove(); });
        }
    });
    if (mitBetraegen) {
        UiServices().MessageDlg(QStringLiteral("Alles OK"), mtInformation, mbOKOnly, 0);
        return;
    }
    UiServices().MessageDlg(QStringLiteral("Salden werden neu berechnet!!!"), mtInformation, mbOKOnly, 0);
    TWaitScope warten;
    SaldenNeuBerechnen(true);
}

// The one place that forms the two names, so deleting the old files and writing the new ones
// cannot drift apart.
QString SaldendiffDatei(bool stichtag)
{
    return QDir(ProgExportOrdner).filePath(stichtag ? QStringLiteral("saldendiffK.txt") : QStringLiteral("saldendiff.txt"));
}

void SucheSaldendiff(bool exportieren)
{
    // The export needs the selected year's end date for its second file. The check comes before
    // the old files are deleted, so a refused run leaves them as they were.
    if (exportieren && !AktBuchungsJahr)
        throw Exception(QStringLiteral("Es ist kein Buchungsjahr ausgewählt!"));
    WaitIndicator().Init(-1, -1, exportieren ? QStringLiteral("Suche Saldendiff und exp.") : QStringLiteral("Suche Saldendiff."));
    if (exportieren) {
        // Each run writes its own files: a second run must not add its vouchers a second time.
        QDir().mkpath(ProgExportOrdner);
        QFile::remove(SaldendiffDatei(false));
        QFile::remove(SaldendiffDatei(true));
    }
    for (const int32_t id : AlleIDs<TJournalHeader>()) {
        WaitIndicator().InfoLazy(QString(), id);
        TJournalHeader h;
        if (!Lesen(h, id))
            continue;
        const std::unique_ptr<TbetragRec> saldo = h.CreateSaldoRec();
        if (!saldo || saldo->CompareAllZero())
            continue;
        TJournalZeile erste;
        erste.GetPB()->SetStatusFilter({4, 9});
        // Aims at the start of the voucher's lines in split order. Without a line the search may
        // land on the next voucher, hence the comparison of the header ID; the voucher is then
        // still logged, with both accounts left empty.
        erste.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(id, 0, 0, 0);
        erste.GetPB()->Get(9);
        const bool mitZeile = erste.GetPB()->status() == 0 && erste.fJouHead_ID == id;
        QString text = QString::number(id) + u' ' + h.IdText() + u' ' + (mitZeile ? erste.LSollKonto() : QString()) + u' '
            + (mitZeile ? erste.LHabenKonto() : QString()) + QStringLiteral(" # ") + BetragString(saldo->InternBetragEuro()) + u' '
            + BetragString(saldo->InternBetragPri());
        if (!exportieren) {
            // The search alone adds the detailed balance information to the log and writes no
            // files.
            ProtokollLogMeldung(text + QStringLiteral(" : ") + h.CreateSaldoInfo(), 7);
            continue;
        }
        ProtokollLogMeldung(text, 7);
        const TDateTime datum = h.LBelegdatum();
        // The voucher's own date serves as both start and end, and its ID narrows the export to
        // this one voucher.
        TBuchungsjahrKopie::ExportBuchungen(SaldendiffDatei(false), datum, datum, TDateTime(NullDateTime), false, false, id);
        // Never used by name, but it must stay alive during the second export, the only thing
        // besides the file name that sets the two apart. The date is the day before the year's
        // end: for 31 December it is 30 December.
        const TZFTExportEinstellung stichtag(TDateTime(AktBuchungsJahr->LBis_Datum().DatePart() - 1), -1);
        TBuchungsjahrKopie::ExportBuchungen(SaldendiffDatei(true), datum, datum, TDateTime(NullDateTime), false, false, id);
    }
}

// The names given here must also stand in Entfernen. Tools that show no wait state of their own
// are wrapped in MitWarten here and also run with the log window, where their messages appear.
void Installieren()
{
    Befehl(QStringLiteral("miJZohneJH"), [](TfmMainFibu*) { JZohneJH(); });
    Befehl(QStringLiteral("miBuchunginfalschemBJ"), [](TfmMainFibu*) { BuchungInFalschemBJ(); });
    Befehl(QStringLiteral("mikbohnejz"), [](TfmMainFibu*) { KBohneJZ(); });
    Befehl(QStringLiteral("miBuchungstextCRLF"), [](TfmMainFibu*) { BuchungstextCRLF(); });
    Befehl(QStringLiteral("miLoesche000EURRundungsdiffZeilen"), [](TfmMainFibu*) { RundungsdiffZeilenLoeschen(); });
    Befehl(QStringLiteral("miPerssamBuchungbeiSachkontoloeschen"), [](TfmMainFibu*) { PerssamBeiSachkontoLoeschen(); });
    Befehl(QStringLiteral("miKursdiffnachBJ1"), [](TfmMainFibu*) {
        // With a limit of 1 only differences above 1.00 in either direction are moved; the command
        // below passes 0 and so takes every difference that is not zero.
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), [] { MitWarten([] { KursdiffNachBJ1(Currency(1));; }); });
    });
    Befehl(QStringLiteral("miKursdiffnachBJ1Alle"), [](TfmMainFibu*) {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), [] { MitWarten([] { KursdiffNachBJ1(Currency());; }); });
    });
    Befehl(QStringLiteral("miBelegezusammenfuehren"), [](TfmMainFibu*) {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), [] { MitWarten(BelegeZusammenfuehren); });
    });
    Befehl(QStringLiteral("miSaldoohneKonto"), [](TfmMainFibu*) { SaldoOhneKonto(); });
    Befehl(QStringLiteral("miSucheSaldendiff"), [](TfmMainFibu*) {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), [] { MitWarten([] { SucheSaldendiff(false);; }); });
    });
    Befehl(QStringLiteral("misuchesaldendifundexport"), [](TfmMainFibu*) {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), [] { MitWarten([] { SucheSaldendiff(true);; }); });
    });
}

void Entfernen()
{
    // Has to list every name bound in Installieren; one left out would keep its command bound
    // after the tools are removed.
    for (const char* name : {"miJZohneJH", "miBuchunginfalschemBJ", "mikbohnejz", "miBuchungstextCRLF", "miLoesche000EURRundungsdiffZeilen",
                             "miPerssamBuchungbeiSachkontoloeschen", "miKursdiffnachBJ1", "miKursdiffnachBJ1Alle", "miBelegezusammenfuehren", "miSaldoohneKonto",
                             "miSucheSaldendiff", "misuchesaldendifundexport"})
        BefehlEntfernen(QString::fromLatin1(name));
}

} // namespace InternJournal
