/*
 * Repairs open items and their movements, and searches for those that disagree with the account
 * movements behind them. The repairs walk a table and write in small transactions, one per row or
 * per group that belongs together; OPKontoSuchen and OPKontobewSuchen write no rows and report to
 * the log. KursdiffUmkehren and OPKontoSuchen share one comparison: iopOPSicht gives the account's
 * side and iopOPBewSumme the open items' side. The tools depend on the open client's globals
 * mandantInland and AktBuchungsJahr, and OPKontobewSuchen also sets OPListeDatum while it runs.
 * Installieren binds them to command names.
 */
#include "app/servicetools/InternOP.h"
#include "app/servicetools/InternWerkzeuge.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/shell/FMainShared.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"
// needs the records above
#include "app/settlement/OPAusgleichHilfen.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <climits>
#include <set>
#include <vector>

namespace {

// The absolute amount, so that the tolerance of the euro repair counts a deviation in both
// directions.
Currency iopBetrag(Currency c) { return c < Currency() ? -c : c; }

// The rule of the euro repair: a euro part that is not 0 and equals the primary part or lies
// more than 5.00 off its conversion becomes the conversion.
bool iopEuroKorrigieren(Currency primaer, Currency& euro)
{
    // A euro part of 0 is kept even if the primary part is not 0; the repair corrects wrong values
    // and does not fill in missing ones.
    if (euro == Currency())
        return false;
    // Both currencies are dereferenced without a test, so the caller must have made sure that the
    // client has them. EuroKorr does this before its first walk.
    const Currency e = RoundExtC(WaehrungUmrechnenAnkauf(primaer, mandantInland->Waehrung_Primaer(), mandantInland->Waehrung_Sekundaer()), 2);
    // With a conversion of 100.00, a stored 104.00 or 105.00 stays and 105.01 is replaced. The
    // last test keeps rows from being written without a change, for instance when the primary
    // amount and its conversion are the same number.
    if ((euro == primaer || iopBetrag(euro - e) > Currency(5)) && euro != e) {
        euro = e;
        return true;
    }
    return false;
}

// The sum of the open-item movements of an account movement.
TbetragRec iopOPBewSumme(int32_t kontoBewID)
{
    // The three currency parts are added up separately and not converted into each other, so the
    // caller can compare each part on its own. An account movement without open-item movements
    // gives the empty sum.
    TbetragRec summe;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRKonto_Bewegung(kontoBewID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == kontoBewID; b.GetPB()->Next()) {
        summe.SetInternBetragPri(summe.InternBetragPri() + Currency(b.fBetrag));
        summe.SetInternBetragEuro(summe.InternBetragEuro() + Currency(b.fBetrag_Euro));
        summe.SetInternBetragF(summe.InternBetragF() + Currency(b.fBetrag_Fremd));
    }
    return summe;
}

// The account amount of a movement as the open items see it.
TbetragRec iopOPSicht(TKontoBewegung& kb)
{
    // LOPVorzeichen turns the account amount to the sign used by open items, which makes it
    // comparable with iopOPBewSumme. The factor goes over all three parts alike. A movement
    // without an account amount gives an empty record, not an error.
    TbetragRec a;
    if (TbetragRec* k = kb.LKonto_Betrag()) {
        const int v = kb.LOPVorzeichen();
        a.SetInternBetragPri(k->InternBetragPri() * int64_t(v));
        a.SetInternBetragEuro(k->InternBetragEuro() * int64_t(v));
        a.SetInternBetragF(k->InternBetragF() * int64_t(v));
    }
    return a;
}

// Whether the movement is on a customer or supplier account. KursdiffUmkehren and OPKontoSuchen
// look at no others when they compare with open items.
bool iopPersonenkonto(const TBaseKontoBewegung& kb)
{
    return kb.LKontoart_Nr() == kaKundenkonto || kb.LKontoart_Nr() == kaLieferantenkonto;
}

// The text of a journal header for the log. A missing header gives an empty text, so the log line
// still appears with the movement's own part.
QString iopKopfText(int32_t jouHeadID)
{
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(jouHeadID);
    h.GetPB()->Curr();
    return h.GetPB()->status() == 0 ? h.IdText() : QString();
}

// Log text of an amount with two decimals. The comparisons are made on the amounts themselves, not
// on this text.
QString iopBetragText(Currency c) { return c.ToString(2); }


} // namespace

namespace InternOP {

// The path of the report of EuroKorr. A path in the program's ini file wins; otherwise the file
// goes into the export folder. An empty result means that neither is set, and EuroKorr turns that
// into an exception.
QString EuroKorrDatei()
{
    std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    const QString datei = ini->ReadString(QStringLiteral("Intern"), QStringLiteral("EuroKorrDatei"), QString()).trimmed();
    if (!datei.isEmpty())
        return datei;
    if (ProgExportOrdner.isEmpty())
        return QString();
    return QDir(ProgExportOrdner).filePath(QStringLiteral("eurKorr.txt"));
}

// Applies the euro rule to the net and VAT parts of account movements, then to the open-item
// movements. The client's currencies and the report file are tested before the first row is
// touched, so a failure there leaves the data unchanged.
void EuroKorr()
{
    if (!mandantInland || !mandantInland->Waehrung_Primaer() || !mandantInland->Waehrung_Sekundaer())
        throw Exception(QStringLiteral("Der Mandant hat keine Primär- und Sekundärwährung."));
    // The report names every changed row: it must be writable before anything changes.
    const QString datei = EuroKorrDatei();
    if (datei.isEmpty())
        throw Exception(QStringLiteral("Kein Exportordner für die Datei \"eurKorr.txt\" festgelegt."));
    QFile ziel(datei);
    if (!ziel.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, ziel.errorString()));

    // The rows changed before an error are listed too.
    QStringList liste;
    // The destructor writes the report, so it runs at the normal end as well as when an exception
    // leaves the function. The object is declared after ziel and liste, which it refers to, and is
    // therefore destroyed before them.
    struct Schreiben {
        QFile& ziel;
        QStringList& liste;
        ~Schreiben()
        {
            for (const QString& zeile : liste)
                ziel.write((zeile + u'\n').toLatin1());
            ziel.close();
        }
    } schreiben {ziel, liste};
    {
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            Currency netto = Currency(kb.fNetto_KB_Euro), mwst = Currency(kb.fMwst_KB_Euro);
            // Net and VAT are tested separately and with their own primary parts, as one can be
            // wrong without the other. Both calls are made in any case; joining them with a
            // short-circuit operator would skip the VAT part once the net part was changed.
            const bool n = iopEuroKorrigieren(Currency(kb.fNetto_KB), netto);
            const bool m = iopEuroKorrigieren(Currency(kb.fMwst_KB), mwst);
            if (!n && !m)
                continue;
            kb.fNetto_KB_Euro = netto;
            kb.fMwst_KB_Euro = mwst;
            // Each row has its own transaction, and the report entry is added after it. A row
            // whose update raises an exception is thus not listed.
            RunInTransaction([&] { kb.GetPB()->Update(); });
            TBaseJournalHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            h.SetKeyID(kb.fJouHead_ID);
            h.GetPB()->Curr();
            // A changed account movement is listed by the row number and id of its journal header,
            // with 0 as the row number if the header is missing. The open-item movements below are
            // listed by their own id alone, so the two kinds of report lines differ in form.
            liste << QString::number(h.GetPB()->status() == 0 ? int32_t(h.fZeilennummer) : 0) + u' ' + QString::number(kb.fJouHead_ID);
        }
    }
    {
        TOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            Currency euro = Currency(b.fBetrag_Euro);
            if (!iopEuroKorrigieren(Currency(b.fBetrag), euro))
                continue;
            b.fBetrag_Euro = euro;
            RunInTransaction([&] { b.GetPB()->Update(); });
            liste << QString::number(b.fID);
        }
    }
}

// Sets open-item movements from aeAutomatisch to aeNicht. Movements with another value are not
// written, so a second run finds nothing to do.
void OPAutoEuro()
{
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.LWaehrung_Auto_Nr() == aeAutomatisch) {
            b.SWaehrung_Auto_Nr(aeNicht);
            RunInTransaction([&] { b.GetPB()->Update(); });
        }
}

// Compares personal account movements of the current fiscal year with the sum of their open-item
// movements, and turns the sign of those open-item movements where the two differ. With 100 on the
// account and -100 in the open items, the sum becomes 100; the next run then finds them equal and
// leaves them alone.
void KursdiffUmkehren()
{
    // The walk below takes the fiscal year's id from this object, so without a current year the
    // tool stops before it reads anything.
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein aktuelles Buchungsjahr."));
    const int32_t jahr = AktBuchungsJahr->fID;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyBuchungsjahrIDJournalartBelegartIDID(jahr, jaFibu, 0, 0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fBuchungsjahr_ID == jahr && h.LJournalart_Nr() == jaFibu; h.GetPB()->Next()) {
        // The account movements are walked header by header. A new record is used for each header,
        // so the inner walk does not disturb the position of the header walk.
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyRJournal_Header(h.fID);
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == h.fID; kb.GetPB()->Next()) {
            if (!iopPersonenkonto(kb))
                continue;
            const TbetragRec a = iopOPSicht(kb);
            const TbetragRec s = iopOPBewSumme(kb.fID);
            const bool nichtNull = a.InternBetragEuro() != Currency() || a.InternBetragPri() != Currency();
            // A difference in the primary part always counts. One in the euro part counts if the
            // account amount is not 0 in both parts: an account movement of 0.00 and 0.00 against
            // open items of 0.00 and 0.01 is passed over.
            if (a.InternBetragPri() == s.InternBetragPri() && !(nichtNull && a.InternBetragEuro() != s.InternBetragEuro()))
                continue;
            ProtokollLogMeldung(iopKopfText(h.fID) + QStringLiteral(" - ") + kb.IdText(), ProtokollStufeHoeher);
            // The ids are collected before the transaction, so the index walk is finished when the
            // rows are changed.
            std::vector<int32_t> bewegungen;
            TBaseOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRKonto_Bewegung(kb.fID);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == kb.fID; b.GetPB()->Next())
                bewegungen.push_back(b.fID);
            // The open-item movements of one account movement are turned in a single transaction.
            // If just some of them were turned, their sum would match neither the old nor the new
            // state.
            RunInTransaction([&] {
                for (const int32_t id : bewegungen) {
                    TOPBewegung o;
                    o.SetKeyID(id);
                    o.GetPB()->Curr();
                    o.fBetrag = -Currency(o.fBetrag);
                    o.fBetrag_Euro = -Currency(o.fBetrag_Euro);
                    o.fBetrag_Fremd = -Currency(o.fBetrag_Fremd);
                    o.GetPB()->Update();
                }
            });
        }
    }
}

// Looks at paid open items with exactly two on-account movements. These should cancel each other
// out; if both have the same signed amount, the journal line of the later one is turned. Two
// debits of 50.00 both count as 50.00 and lead to a correction, while a debit and a credit count
// as 50.00 and -50.00 and stay.
void AkontoVorzeichen()
{
    const std::set<int32_t> zwischenkonten = OPUstZwischenkonten();
    // What is needed of an on-account movement to compare the pair. The value is signed by side,
    // and the line is the one to be turned if this movement is the later.
    struct Akonto {
        int32_t id, zeile;
        TDateTime datum;
        Currency wert;
    };
    TBaseOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next()) {
        if (!op.fBezahlt)
            continue;
        std::vector<Akonto> akonto;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyRAkonto_OP_Header(op.fID);
        // Reading stops at the third movement: more than two rule the open item out anyway, and
        // the size test below needs no more than that.
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fAkonto_OP_Header_ID == op.fID && akonto.size() < 3; kb.GetPB()->Next()) {
            // On ordinary accounts a debit counts as positive and a credit as negative; on the
            // interim VAT accounts it is the other way round. A credit of 50.00 thus gives -50.00
            // on an ordinary account and 50.00 on an interim one.
            const bool c = zwischenkonten.count(kb.fKonto_ID) != 0;
            const Currency netto = Currency(kb.fNetto_KB);
            akonto.push_back({int32_t(kb.fID), int32_t(kb.fJouZeile_ID), kb.LBelegdatum(), c == bool(kb.fSollbuchung) ? -netto : netto});
        }
        if (akonto.size() != 2)
            continue;
        // on equal dates the second in index order is the later one
        const Akonto& spaeter = akonto[0].datum.Value() > akonto[1].datum.Value() ? akonto[0] : akonto[1];
        // Different values mean there is nothing to turn. Without a journal line the later
        // movement has no set of rows that could be turned together.
        if (akonto[0].wert != akonto[1].wert || spaeter.zeile == 0)
            continue;
        std::vector<int32_t> zeile;
        TBaseKontoBewegung z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRJournal_Zeile(spaeter.zeile);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouZeile_ID == spaeter.zeile; z.GetPB()->Next())
            zeile.push_back(z.fID);
        // the line is turned as a whole, so its sides stay balanced
        RunInTransaction([&] {
            for (const int32_t id : zeile) {
                TKontoBewegung m;
                m.SetKeyID(id);
                m.GetPB()->Curr();
                // Net and VAT change sign in all three currency parts, while the debit or credit
                // flag stays. The parts of a movement therefore keep their relation to each other.
                m.fNetto_KB = -Currency(m.fNetto_KB);
                m.fNetto_KB_Euro = -Currency(m.fNetto_KB_Euro);
                m.fNetto_KB_Fremd = -Currency(m.fNetto_KB_Fremd);
                m.fMwst_KB = -Currency(m.fMwst_KB);
                m.fMwst_KB_Euro = -Currency(m.fMwst_KB_Euro);
                m.fMwst_KB_Fremd = -Currency(m.fMwst_KB_Fremd);
                m.GetPB()->Update();
            }
        });
    }
}

// Copies the document number of the account movement into open-item movements that have a
// different one. The differences are collected first, and the block closes both reading records
// before the first write.
void OPBBelegnummerAusKB()
{
    std::vector<std::pair<int32_t, QString>> aenderungen;
    {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            // An open-item movement without an account movement has no source for a number and
            // keeps its own.
            if (b.fKontoBew_ID == 0)
                continue;
            kb.SetKeyID(b.fKontoBew_ID);
            kb.GetPB()->Curr();
            if (kb.GetPB()->status() == 0 && kb.LBelegnummer_Alt() != b.LBelegnummer())
                aenderungen.emplace_back(int32_t(b.fID), kb.LBelegnummer_Alt());
        }
    }
    for (const auto& [id, nummer] : aenderungen)
        RunInTransaction([&] {
            // The row is read again by its id inside the transaction, so the number is the only
            // field set on top of the stored state.
            TOPBewegung b;
            b.SetKeyID(id);
            b.GetPB()->Curr();
            b.SBelegnummer(nummer);
            b.GetPB()->Update();
        });
}

// Gives open items without a number the document number of the movement they arose from. Items
// that have a number are not changed.
void OPOhneNummer()
{
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein aktuelles Buchungsjahr."));
    const double beginn = AktBuchungsJahr->LVon_Datum().Value();
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    // The walk runs backwards from the last item and ends at the first one dated before the start
    // of the fiscal year. Items that lie beyond it are not looked at.
    for (op.GetPB()->Last(); op.GetPB()->status() == 0 && op.LOP_Datum().Value() >= beginn; op.GetPB()->Prev()) {
        if (!op.LOP_Nummer().trimmed().isEmpty())
            continue;
        TOPBewegung* entstehung = op.LEntstehung();
        // The originating movement can be absent or have a blank number itself. Writing that would
        // change nothing for the better, so the item is left as it is.
        if (!entstehung || entstehung->LBelegnummer().trimmed().isEmpty())
            continue;
        // The number is copied out of the movement before op is used for anything else; the
        // pointer from LEntstehung is not needed after this line.
        const QString nummer = entstehung->LBelegnummer();
        const int32_t id = op.fID;
        RunInTransaction([&] {
            TOPHeader o;
            o.SetKeyID(id);
            o.GetPB()->Curr();
            o.SOP_Nummer(nummer);
            o.GetPB()->Update();
        });
        // the write moved nothing of this cursor's key: it goes on from the same item
        op.SetKeyID(id);
        op.GetPB()->Curr();
    }
}

// Brings the flag for items due at once in line with the item's document kind. It works both ways:
// the flag is set or cleared, whichever the document kind says. Writing starts after the walk over
// the items has ended.
void OPSofortFaelligUpdate()
{
    WaitInit(int32_t(0), int32_t(10000), QStringLiteral("OP sofort fällig wird aktuallisiert..."));
    std::vector<std::pair<int32_t, bool>> aenderungen;
    {
        TBaseOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4, 9});
        int32_t n = 0;
        for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next()) {
            // The number of items is not known beforehand, so the display runs from 0 to 9999 and
            // starts again: item 10000 shows 0. It shows that work goes on, not how much is left.
            WaitInfoLazy(int32_t(++n % 10000), QString());
            // Items without a document kind, or with one whose row is missing, keep their flag,
            // since there is nothing to compare it with.
            if (op.fBelegart_ID == 0)
                continue;
            art.SetKeyID(op.fBelegart_ID);
            art.GetPB()->Curr();
            if (art.GetPB()->status() == 0 && bool(art.fOPSofortFaellig) != bool(op.fSofortFaellig))
                aenderungen.emplace_back(int32_t(op.fID), bool(art.fOPSofortFaellig));
        }
    }
    for (const auto& [id, sofort] : aenderungen)
        RunInTransaction([&] {
            TOPHeader o;
            o.SetKeyID(id);
            o.GetPB()->Curr();
            o.fSofortFaellig = sofort;
            o.GetPB()->Update();
        });
}

// Raises the net days to the longer of the two discount periods where they are shorter, first in
// the open items, then in the payment terms. The open items also get a missing value date in the
// first pass.
void OPNettotageKleinerSkontotage()
{
    WaitInit(-1, -1, QStringLiteral("Berechne (1/2)..."));
    {
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next()) {
            bool geaendert = false;
            if (op.fNettotage < op.fSkontotage_1 || op.fNettotage < op.fSkontotage_2) {
                // Taking the larger of the two satisfies both tests at once: net 10 with discount
                // days 14 and 30 becomes 30. Net 30 with discount days 14 and 30 stays, as equal
                // is allowed.
                op.fNettotage = std::max(op.fSkontotage_1, op.fSkontotage_2);
                geaendert = true;
            }
            // An empty value date takes the date of the item. This is tested independently of the
            // days, and both changes go into the one update below.
            if (op.LValuta().Value() == 0.0) {
                op.SValuta(op.LOP_Datum());
                geaendert = true;
            }
            if (geaendert)
                RunInTransaction([&] { op.GetPB()->Update(); });
        }
    }
    WaitInit(-1, -1, QStringLiteral("Berechne (2/2)..."));
    TZahlungsbedingung zb;
    zb.GetPB()->SetStatusFilter({4, 9});
    for (zb.GetPB()->First(); zb.GetPB()->status() == 0; zb.GetPB()->Next())
        if (zb.fNettotage < zb.fSkontotage_1 || zb.fNettotage < zb.fSkontotage_2) {
            zb.fNettotage = std::max(zb.fSkontotage_1, zb.fSkontotage_2);
            RunInTransaction([&] { zb.GetPB()->Update(); });
        }
}

// Searches in two walks and logs what it finds without changing it: first personal account
// movements whose open items do not add up to them, then open-item movements without an account
// movement.
void OPKontoSuchen()
{
    WaitEnableAbort();
    int32_t n = 0;
    {
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            WaitInfoLazy(++n, QString());
            if (!iopPersonenkonto(kb))
                continue;
            z.SetKeyID(kb.fJouZeile_ID);
            z.GetPB()->Curr();
            // Movements of lines marked as processed are left out. If the line itself is missing,
            // the movement goes on to the header test.
            if (z.GetPB()->status() == 0 && z.fVerarbeitet)
                continue;
            h.SetKeyID(kb.fJouHead_ID);
            h.GetPB()->Curr();
            // The comparison is meant for headers with the takeover flag that also have a
            // processing time; a missing header ends the test for its movement.
            if (h.GetPB()->status() != 0 || !h.fDosUebernahme || h.LVerarbeitungszeit().Value() == 0.0)
                continue;
            const TbetragRec a = iopOPSicht(kb);
            // The primary part alone decides here. KursdiffUmkehren also looks at the euro part,
            // so it can react to movements that this search does not name.
            if (a.InternBetragPri() - iopOPBewSumme(kb.fID).InternBetragPri() != Currency())
                ProtokollLogMeldung(iopKopfText(kb.fJouHead_ID) + QStringLiteral(" - ") + kb.IdText(), ProtokollStufeHoeher);
        }
    }
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        WaitInfoLazy(++n, QString());
        // These are movements for which no account movement is expected, by their takeover flag or
        // as a proposal or inactive, and those that have one. What remains is logged, with an
        // empty item text if the open item is missing.
        if (b.fDosUebernahme || b.LZahlungsstatus_Nr() == zsVorschlag || b.LZahlungsstatus_Nr() == zsInaktiv || b.fKontoBew_ID != 0)
            continue;
        op.SetKeyID(b.fOPHeader_ID);
        op.GetPB()->Curr();
        ProtokollLogMeldung((op.GetPB()->status() == 0 ? op.IdText() : QString()) + QStringLiteral(" - ") + b.IdText(), ProtokollStufeHoeher);
    }
}

// Compares, account by account, the sum of the open items with the balance of the current fiscal
// year and logs the differences. The totals for customers and suppliers follow at the end.
void OPKontobewSuchen()
{
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein aktuelles Buchungsjahr."));
    // The latest fiscal year of the client is the one with the latest end.
    bool letztesJahr = true;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            if (bj.LBis_Datum().Value() > AktBuchungsJahr->LBis_Datum().Value())
                letztesJahr = false;
    }
    // The open amounts as of a date are asked for without a parameter, so the date is handed over
    // through this global. The guard object below clears it again on leaving the function, by
    // exception too, so that no later caller works with this year's end.
    OPListeDatum = AktBuchungsJahr->LBis_Datum();
    struct Zuruecksetzen {
        ~Zuruecksetzen() { OPListeDatum = TDateTime(); }
    } zuruecksetzen;
    WaitInit(-1, -1, QStringLiteral("Prüfe OP-Saldo mit Konto-Saldo. für AKTUELLES BUCHUNGSJAHR !!!!!"));
    const QString waehrung = mandantInland && mandantInland->Waehrung_Primaer() ? mandantInland->Waehrung_Primaer()->Bezeichnung : QString();
    Currency opKunde, saldoKunde, opLieferant, saldoLieferant;
    TKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next()) {
        WaitInfo(-1, konto.LKtonr());
        TbetragRec opSumme;
        bool opWaehrung = false;
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        op.SetKeyOP_Konto_nach_Datum(konto.fID, QString(), 0, TDateTime(), QString());
        for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKonto_ID == konto.fID; op.GetPB()->Next()) {
            // In the latest fiscal year the present open amount is taken. If a later year exists,
            // its settlements must not count, so the amount as of the date set above is used.
            const TbetragRec* offen = letztesJahr ? op.LSummeOffen() : op.LSummeOffenAm();
            if (!offen)
                continue;
            // An item that is settled in the primary currency but still has a rest in another part
            // gets a log line of its own, because such a rest might not show in the account's
            // primary difference.
            if (offen->InternBetragPri() == Currency() && !offen->CompareAllZero())
                ProtokollLogMeldung(op.IdText() + QStringLiteral(" ATS:") + iopBetragText(offen->InternBetragPri()) + QStringLiteral(" EUR:")
                                        + iopBetragText(offen->InternBetragEuro()) + u' ' + waehrung + u':' + iopBetragText(offen->InternBetragF()),
                                    7);
            // The sum takes over the primary currency of the first item that has an open amount.
            // The flag also records that there was such an item at all, which the log text needs
            // below.
            if (!opWaehrung) {
                opSumme.SWaehrungPrimaer(offen->LWaehrungPrimaer());
                opWaehrung = true;
            }
            opSumme.SetInternBetragPri(opSumme.InternBetragPri() + offen->InternBetragPri());
            opSumme.SetInternBetragEuro(opSumme.InternBetragEuro() + offen->InternBetragEuro());
            opSumme.SetInternBetragF(opSumme.InternBetragF() + offen->InternBetragF());
            // The cache is cleared at the end of the pass, after the amounts have been added, as
            // offen was handed out by op and is no longer used from here on.
            op.ClearCache();
        }
        TbetragRec saldo;
        // An account that keeps no open items counts with a balance of 0, and so does one for
        // which no balance record is created. Open items found on such an account therefore show
        // up in full as a difference.
        if (konto.LmitOP())
            if (std::unique_ptr<TbetragRec> s = konto.CreateSaldoRec(AktBuchungsJahr))
                saldo = *s;
        // Supplier balances are turned before the comparison: a balance of -300.00 against open
        // items of 300.00 gives no difference. Accounts of any other kind keep their sign and go
        // into the customer totals.
        const bool lieferant = konto.LKontoart_Nr() == kaLieferantenkonto;
        if (lieferant) {
            saldo.SetInternBetragPri(-saldo.InternBetragPri());
            saldo.SetInternBetragEuro(-saldo.InternBetragEuro());
            saldo.SetInternBetragF(-saldo.InternBetragF());
        }
        (lieferant ? opLieferant : opKunde) += opSumme.InternBetragPri();
        (lieferant ? saldoLieferant : saldoKunde) += saldo.InternBetragPri();
        const Currency dPri = opSumme.InternBetragPri() - saldo.InternBetragPri();
        const Currency dEuro = opSumme.InternBetragEuro() - saldo.InternBetragEuro();
        // The primary or the euro part must differ for a log line. A difference in the foreign
        // part alone gives none.
        if (dPri == Currency() && dEuro == Currency())
            continue;
        QString text = konto.IdText() + QStringLiteral(" ATS:") + iopBetragText(dPri) + QStringLiteral(" EUR:") + iopBetragText(dEuro) + u' ';
        const TWaehrungDaten* wo = opSumme.LWaehrungPrimaer();
        const TWaehrungDaten* ws = saldo.LWaehrungPrimaer();
        // A difference of foreign amounts makes sense within one currency. It is appended if no
        // item was summed, if both sides have the same currency, or if neither names one;
        // otherwise the line ends after the euro part.
        if (!opWaehrung || (wo && ws && wo->ID == ws->ID) || (!wo && !ws))
            text += (ws ? ws->Bezeichnung : waehrung) + u':' + iopBetragText(opSumme.InternBetragF() - saldo.InternBetragF());
        ProtokollLogMeldung(text, 7);
    }
    ProtokollLogMeldung(QStringLiteral("summeKunde:") + iopBetragText(opKunde) + u' ' + iopBetragText(saldoKunde), ProtokollStufeHoeher);
    ProtokollLogMeldung(QStringLiteral("summeLieferant:") + iopBetragText(opLieferant) + u' ' + iopBetragText(saldoLieferant), ProtokollStufeHoeher);
}

void Installieren()
{
    // The strings are the command names under which the main window finds the tools. The lambdas
    // capture nothing and drop the window passed to them, as the tools take no arguments.
    auto& befehle = FMainFibuModulBefehle();
    // Whole tables are read: the wait indicator shows that the program works.
    befehle.insert(QStringLiteral("miInternEuroKorr"), [](TfmMainFibu*) { InternWerkzeuge::MitWarten(EuroKorr); });
    befehle.insert(QStringLiteral("miInternOPAutoEuro"), [](TfmMainFibu*) { InternWerkzeuge::MitWarten(OPAutoEuro); });
    befehle.insert(QStringLiteral("miInternKursdiffMal1"), [](TfmMainFibu*) { InternWerkzeuge::MitWarten(KursdiffUmkehren); });
    // This tool runs under the logging wait window, as do the ones for the net days and the two
    // searches below. The searches have no result other than their log lines.
    befehle.insert(QStringLiteral("miInternAkontoVorzeichen"),
                   [](TfmMainFibu*) { FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), AkontoVorzeichen); });
    befehle.insert(QStringLiteral("miInternOPBBelegnummerKBBelegnummer"), [](TfmMainFibu*) { InternWerkzeuge::MitWarten(OPBBelegnummerAusKB); });
    befehle.insert(QStringLiteral("miInternOPOhneNummer"), [](TfmMainFibu*) { InternWerkzeuge::MitWarten(OPOhneNummer); });
    befehle.insert(QStringLiteral("miInternOPSofortFaelligUpdate"), [](TfmMainFibu*) { InternWerkzeuge::MitWarten(OPSofortFaelligUpdate); });
    befehle.insert(QStringLiteral("miInternOPNettotageSkontotage"), [](TfmMainFibu*) {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("OP Nettotage < Skontotage"), OPNettotageKleinerSkontotage);
    });
    befehle.insert(QStringLiteral("miInternOPKontoSuchen"),
                   [](TfmMainFibu*) { FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), OPKontoSuchen); });
    befehle.insert(QStringLiteral("miInternSucheOPKontobew"),
                   [](TfmMainFibu*) { FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), OPKontobewSuchen); });
}

} // namespace InternOP
