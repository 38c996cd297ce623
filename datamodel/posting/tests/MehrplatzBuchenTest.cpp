// Several workstations posting into one client at once, and a workstation killed while posting:
// afterwards every voucher is wholly there or wholly absent, every month balance equals the sum
// of its movements and no document number is taken twice.
//
// The parent prepares the client and starts this test program again as the posting workstations
// (the tests of MehrplatzBuchenPlatz, which do nothing unless the parent's environment names the
// client's folder).

#include "datamodel/records/tests/SaldoFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>

#include <csignal>
#include <iostream>
#include <map>
#include <set>

namespace {

constexpr int kMpAufwandKonten = 8;

// What the parent hands its workstations, through their environment.
struct MpAuftrag {
    QString ordner;
    // These are record IDs, not codes: jahr holds the ID of the posting year's record, not the
    // number 2024.
    int32_t eur = 0, jahr = 0, belegart = 0, bank = 0;
    // Must not be empty when posting, since mpBelegBuchen takes an index modulo its size.
    std::vector<int32_t> aufwand;
    // Shifts month and expense account, so workstations 0 to 3 at the same running number post to
    // different ones.
    int nummer = 0;
    int anzahl = 0; // 0: post until killed

    // QK_MP_DATEN carries six numbers in a fixed order, a semicolon and the account IDs, for
    // example "1,5,2,9,3,500;11,12" for workstation 3 with 500 vouchers. ausUmgebung reads them by
    // position, so the two methods must change together.
    QProcessEnvironment alsUmgebung() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child runs the whole test program, never only its parent's shard.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        // Sharding counts the tests left after the filter, so the child's only test could fall to
        // another shard and the child would end with code 0 without posting.
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        env.insert(QStringLiteral("QK_MP_ORDNER"), ordner);
        QStringList konten;
        for (int32_t k : aufwand)
            konten << QString::number(k);
        env.insert(QStringLiteral("QK_MP_DATEN"), QStringLiteral("%1,%2,%3,%4,%5,%6")
                                                       .arg(eur).arg(jahr).arg(belegart).arg(bank)
                                                       .arg(nummer).arg(anzahl) + QLatin1Char(';') + konten.join(QLatin1Char(',')));
        return env;
    }
    // Returns nothing when no folder is named, which is how an ordinary run of the test program is
    // told from a started workstation. A number absent from the data reads as 0.
    static std::optional<MpAuftrag> ausUmgebung()
    {
        const QString ordner = qEnvironmentVariable("QK_MP_ORDNER");
        if (ordner.isEmpty())
            return std::nullopt;
        const QStringList teile = qEnvironmentVariable("QK_MP_DATEN").split(QLatin1Char(';'));
        const QStringList w = teile.value(0).split(QLatin1Char(','));
        MpAuftrag a;
        a.ordner = ordner;
        a.eur = w.value(0).toInt();
        a.jahr = w.value(1).toInt();
        a.belegart = w.value(2).toInt();
        a.bank = w.value(3).toInt();
        a.nummer = w.value(4).toInt();
        a.anzahl = w.value(5).toInt();
        // Skipping empty parts keeps an empty list empty instead of turning it into one account
        // with ID 0.
        for (const QString& k : teile.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            a.aufwand.push_back(k.toInt());
        return a;
    }
};

// Builds one side of a voucher. The amount is positive for both sides; the caller tells debit from
// credit only by the argument position in DoAdd.
std::unique_ptr<TBaseKontoBewegung> mpBewegung(int32_t konto, int32_t eur, Currency betrag)
{
    auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    m->Init();
    m->fKonto_ID = konto;
    m->fWaehrung_1_ID = eur;
    m->SBetragstyp_Nr(btBrutto);
    m->SWaehrung_Auto_Nr(aeNicht);
    m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = betrag;
    return m;
}

// One voucher "expense / bank" as an import posts it: header and line in one transaction.
void mpBelegBuchen(const MpAuftrag& a, int laufnummer)
{
    // All values follow from the running number, so a repeated attempt posts the same voucher.
    // Number 13 at workstation 2 gives month 1 + 15 % 12 = 4, day 14, amount 14.13 and expense
    // account index 15 % 8 = 7. Days stop at 28, so the date exists in each month.
    const int monat = 1 + (laufnummer + a.nummer) % 12;
    const TDateTime datum = TDateTime::EncodeDate(2024, monat, 1 + laufnummer % 28);
    // The cents are padded to two digits, so number 5 gives 6.05 and not 6.5. The whole part is at
    // least 1, so no voucher has a zero amount.
    const Currency betrag = Currency::FromString(QStringLiteral("%1.%2").arg(1 + laufnummer % 500).arg(laufnummer % 100, 2, 10, QLatin1Char('0')));
    const int32_t aufwand = a.aufwand[size_t(laufnummer + a.nummer) % a.aufwand.size()];
    BeginTransaction();
    try {
        TJournalHeader kopf;
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        kopf.fBelegart_ID = a.belegart;
        kopf.fBuchungsjahr_ID = a.jahr;
        kopf.SBelegdatum(datum);
        kopf.GetPB()->Insert();
        // Insert reports failure through the status; turning it into an exception leads it through
        // the same abort as a failure in the line.
        if (kopf.GetPB()->status() != 0)
            throw Exception(QStringLiteral("Kopf: Status %1").arg(kopf.GetPB()->status()));
        auto soll = mpBewegung(aufwand, a.eur, betrag);
        auto haben = mpBewegung(a.bank, a.eur, betrag);
        TJournalZeile zeile;
        zeile.Init();
        // The line is linked after the header has been inserted; mpPruefen later matches movements
        // to headers by fJouHead_ID.
        zeile.SJournal_Header(&kopf);
        zeile.fhauptZeileSort = 1;
        zeile.finSplitt_Nummer = 1;
        zeile.SUST_Entrichtdatum(datum);
        // Debit goes first, credit second. Both movements stay owned by the unique_ptrs here and
        // are released when the block ends.
        zeile.DoAdd(soll.get(), haben.get(), true);
    } catch (...) {
        // Takes back a header already inserted when the line fails, so the caller can post the
        // same voucher again without leaving half of the first attempt.
        AbortTransaction();
        throw;
    }
    EndTransaction();
}

// The state of the books as a checker sees it.
struct MpBuecher {
    int koepfe = 0;
    int bewegungen = 0;
    // One text for each contradiction found; empty means the books agree.
    std::vector<QString> fehler;
};

// Recomputes vouchers, month balances and year balances from the movements and compares them with
// what is stored, in both directions. It expects nobody to be posting meanwhile and the client to
// hold only vouchers of mpBelegBuchen, as it demands exactly two movements for each.
MpBuecher mpPruefen(const MpAuftrag& a, int32_t folgejahr)
{
    const int32_t eur = a.eur;
    MpBuecher b;
    std::set<QString> nummern;
    std::set<int32_t> koepfe;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        ++b.koepfe;
        koepfe.insert(h.fID);
        if (!nummern.insert(h.LBelegnummer_Alt()).second)
            b.fehler.push_back(QStringLiteral("Belegnummer doppelt: ") + h.LBelegnummer_Alt());
    }
    // jeKopf holds the number and signed sum of the movements per header, jeMonat the signed sum
    // per account and month. The month key carries no year, which is enough because mpBelegBuchen
    // dates all vouchers in 2024.
    std::map<int32_t, std::pair<int, Currency>> jeKopf;
    std::map<std::pair<int32_t, int>, Currency> jeMonat;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        ++b.bewegungen;
        // Debits count positive and credits negative, so a whole voucher of 14.13 sums to 14.13 -
        // 14.13 = 0.
        const Currency betrag = m.fSollbuchung ? Currency(m.fNetto_KB) : -Currency(m.fNetto_KB);
        auto& k = jeKopf[int32_t(m.fJouHead_ID)];
        ++k.first;
        k.second += betrag;
        int jahr = 0, monat = 0, tag = 0;
        m.LBelegdatum().DecodeDate(jahr, monat, tag);
        jeMonat[{int32_t(m.fKonto_ID), monat}] += betrag;
    }
    // Looked up with count, because operator[] would add an empty entry that the next loop would
    // report a second time.
    for (int32_t id : koepfe)
        if (jeKopf.count(id) == 0)
            b.fehler.push_back(QStringLiteral("Beleg %1 ohne Bewegungen").arg(id));
    for (const auto& [id, k] : jeKopf)
        if (koepfe.count(id) == 0 || k.first != 2 || k.second != Currency())
            b.fehler.push_back(QStringLiteral("Beleg %1 unvollständig: %2 Bewegungen, Saldo %3")
                                   .arg(id).arg(k.first).arg(k.second.ToString()));
    // Debit minus credit per account and month, the same sign as in jeMonat. Several rows for one
    // key are added up, and only rows of the client's own currency count.
    std::map<std::pair<int32_t, int>, Currency> salden;
    TBaseSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.fFremdwaehrung_ID == 0 && s.fWaehrung_1_ID == eur)
            salden[{int32_t(s.fKonto_ID), int(s.fMonat)}] += Currency(s.fSoll_Umsatz) - Currency(s.fHaben_Umsatz);
    // operator[] yields zero where no balance row exists, so an absent row is reported as a wrong
    // balance unless the movements cancel out.
    for (const auto& [schluessel, betrag] : jeMonat)
        if (salden[schluessel] != betrag)
            b.fehler.push_back(QStringLiteral("Konto %1 Monat %2: Saldo %3, Bewegungen %4")
                                   .arg(schluessel.first).arg(schluessel.second)
                                   .arg(salden[schluessel].ToString(), betrag.ToString()));
    // The opposite direction: a balance that stayed although its movements are not there. The zero
    // entries added by the loop above do not trigger it.
    for (const auto& [schluessel, betrag] : salden)
        if (betrag != Currency() && jeMonat.count(schluessel) == 0)
            b.fehler.push_back(QStringLiteral("Konto %1 Monat %2: Saldo ohne Bewegungen").arg(schluessel.first).arg(schluessel.second));
    // The year's turnovers are its months', and the bank's next opening balance is its closing one.
    std::map<int32_t, Currency> jeKonto;
    for (const auto& [schluessel, betrag] : salden)
        jeKonto[schluessel.first] += betrag;
    std::map<int32_t, Currency> jahr;
    // Stays zero if the following year has no row for the bank, which is right only while the
    // bank's own balance is zero.
    Currency bankEB;
    TBaseSaldoJahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next()) {
        if (j.fFremdwaehrung_ID != 0)
            continue;
        if (j.fBuchungsjahr_ID == a.jahr)
            jahr[j.fKonto_ID] += Currency(j.fSoll_Umsatz) - Currency(j.fHaben_Umsatz);
        else if (j.fBuchungsjahr_ID == folgejahr && j.fKonto_ID == a.bank)
            bankEB = j.fEB;
    }
    for (const auto& [konto, betrag] : jeKonto)
        if (jahr[konto] != betrag)
            b.fehler.push_back(QStringLiteral("Konto %1: Jahressaldo %2, Monate %3").arg(konto).arg(jahr[konto].ToString(), betrag.ToString()));
    // The bank is credited by each voucher, so both figures are minus the total of all vouchers:
    // after one of 14.13 they must be -14.13.
    if (bankEB != jeKonto[a.bank])
        b.fehler.push_back(QStringLiteral("Bank: Eröffnungssaldo %1, Jahressaldo %2").arg(bankEB.ToString(), jeKonto[a.bank].ToString()));
    return b;
}

// The parent's side: prepares the client, starts workstations as child processes and checks the
// books after they have ended.
class MehrplatzBuchen : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that method, so it has to be asked
        // for here before db and the accounts are used.
        if (HasFatalFailure())
            return;
        a.ordner = db.folder();
        a.eur = eur;
        a.jahr = j2024;
        a.belegart = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                         b.fCode = 1;
                         b.SBezeichnung(QStringLiteral("ER"));
                         b.fBelegnummerNumerisch = true;
                     })->fID;
        a.bank = konto("2800");
        for (int i = 0; i < kMpAufwandKonten; ++i)
            a.aufwand.push_back(konto(QByteArray::number(7000 + i).constData(), saAufwand));
    }

    // crashPunkt: the engine's point ("name:n") at which the workstation kills itself.
    std::unique_ptr<QProcess> starten(int nummer, int anzahl, const QString& crashPunkt = {})
    {
        // Works on a copy, so the number and count of one workstation do not reach the next one.
        MpAuftrag auftrag = a;
        auftrag.nummer = nummer;
        auftrag.anzahl = anzahl;
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = auftrag.alsUmgebung();
        if (!crashPunkt.isEmpty())
            env.insert(QStringLiteral("MKENGINE_CRASH_POINT"), crashPunkt);
        p->setProcessEnvironment(env);
        // Errors of the child appear directly in the parent's error output, while standard output
        // stays readable for the tests, which look for "posting" in it.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The link leads to the running program itself, so the child is the same binary whatever
        // the working directory. The filter keeps it from running the parent tests again.
        p->start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                 {QStringLiteral("--gtest_filter=MehrplatzBuchenPlatz.*")});
        // An ASSERT needs a function returning void, so a failed start is only recorded here and
        // shows again when the caller waits.
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }

    MpAuftrag a;
};

TEST_F(MehrplatzBuchen, FourWorkstationsPostAtOnceWithoutLosingACent)
{
    constexpr int kPlaetze = 4, kBelege = 500;
    // Destroying a QProcess kills a child still running, so an early return from a failed ASSERT
    // leaves no workstation posting.
    std::vector<std::unique_ptr<QProcess>> plaetze;
    // All are started before the first is waited for; otherwise they would post one after another.
    for (int i = 0; i < kPlaetze; ++i)
        plaetze.push_back(starten(i, kBelege));
    for (auto& p : plaetze) {
        ASSERT_TRUE(p->waitForFinished(30 * 60 * 1000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    const MpBuecher b = mpPruefen(a, j2025);
    // A skipped child also ends with code 0, so only the counts, 2000 headers and 4000 movements,
    // show that all four really posted.
    EXPECT_EQ(b.koepfe, kPlaetze * kBelege);
    EXPECT_EQ(b.bewegungen, 2 * kPlaetze * kBelege);
    for (const QString& f : b.fehler)
        ADD_FAILURE() << f.toStdString();
}

// Every other round the workstation dies at one of the engine's points inside a multi-file
// commit (after the log is written, after the first file committed, after all committed), at
// a random voucher; the rounds between kill it from outside at a random time. QK_MP_RUNDEN sets
// the number of rounds for a long run.
TEST_F(MehrplatzBuchen, AWorkstationKilledWhilePostingLeavesWholeVouchersAndTrueBalances)
{
    static const char* const punkte[] = {"commit.logged", "commit.partial", "commit.committed"};
    const int runden = qEnvironmentVariableIsSet("QK_MP_RUNDEN") ? qEnvironmentVariableIntValue("QK_MP_RUNDEN") : 24;
    // The fixed seed repeats the same crash points and delays in each run; where a kill from
    // outside lands still depends on timing.
    QRandomGenerator zufall(20241218);
    // Header count after the previous round. The rounds post into the same client, so it may only
    // grow.
    int zuletzt = 0;
    for (int runde = 0; runde < runden; ++runde) {
        const bool innen = runde % 2 == 0;
        // Rounds 0, 2 and 4 take the three points in turn and round 6 starts over, so 24 rounds
        // reach each point four times. The upper bound is exclusive: the number runs from 2 to 39.
        const QString punkt = innen ? QStringLiteral("%1:%2").arg(QLatin1String(punkte[(runde / 2) % 3]))
                                                             .arg(zufall.bounded(2, 40))
                                    : QString();
        // Count 0 lets the child post without end, so it can only end by the crash, the kill or a
        // failure.
        auto p = starten(runde, 0, punkt);
        QByteArray ausgabe;
        if (innen) {
            ASSERT_TRUE(p->waitForFinished(5 * 60 * 1000)) << "round " << runde << ": " << punkt.toStdString() << " never reached";
            ausgabe = p->readAllStandardOutput();
            // A normal exit would mean the child gave up or finished by itself before reaching the
            // point.
            ASSERT_EQ(p->exitStatus(), QProcess::CrashExit) << "round " << runde << ": " << ausgabe.toStdString();
        } else {
            // Killed once it posts, at a random point of its work (often inside a commit).
            while (!ausgabe.contains("posting\n") && p->state() == QProcess::Running) {
                // Output may arrive in pieces, so it is collected until the whole word is there.
                // The loop also ends when the child does, and the check below then fails.
                p->waitForReadyRead(1000);
                ausgabe += p->readAllStandardOutput();
            }
            ASSERT_TRUE(ausgabe.contains("posting\n")) << "round " << runde << ": " << ausgabe.toStdString();
            QThread::msleep(zufall.bounded(5, 120));
            ::kill(pid_t(p->processId()), SIGKILL);
            // The child must be gone before the books are read, or a voucher still being posted
            // would look like damage.
            ASSERT_TRUE(p->waitForFinished(60000));
        }
        const MpBuecher b = mpPruefen(a, j2025);
        for (const QString& f : b.fehler)
            ADD_FAILURE() << "round " << runde << " " << punkt.toStdString() << ": " << f.toStdString();
        // Later rounds would build on the damaged books and report the same errors again.
        if (!b.fehler.empty())
            break;
        EXPECT_GE(b.koepfe, zuletzt);
        if (innen) {
            EXPECT_GT(b.koepfe, zuletzt) << "round " << runde << ": " << punkt.toStdString()
                                         << " is reached only after a voucher committed";
        }
        zuletzt = b.koepfe;
    }
    // Also fails when no round ran at all, as with QK_MP_RUNDEN set to 0 or to something that is
    // not a number.
    EXPECT_GT(zuletzt, 0) << "the killed workstations posted nothing";
}

// A posting workstation: opens the parent's client and posts its vouchers; a voucher refused
// because another workstation held the files too long is posted again, as a user would.
class MehrplatzBuchenPlatz : public SaldoFixture {
protected:
    // Does not call the base SetUp; it opens the folder the parent has prepared. The skip returns
    // at once and keeps the test body from running, so auftrag always has a value there.
    void SetUp() override
    {
        auftrag = MpAuftrag::ausUmgebung();
        if (!auftrag)
            GTEST_SKIP() << "started only by the multi-workstation tests";
        arbeitsplatzOeffnen(auftrag->ordner, auftrag->eur);
    }
    std::optional<MpAuftrag> auftrag;
};

TEST_F(MehrplatzBuchenPlatz, Post)
{
    int wiederholt = 0;
    for (int i = 0; auftrag->anzahl == 0 || i < auftrag->anzahl; ++i) {
        for (int versuch = 0;; ++versuch) {
            try {
                mpBelegBuchen(*auftrag, i);
                break;
            } catch (const Exception& e) {
                ++wiederholt;
                // Gives up after 51 attempts. FAIL leaves the test, and the child's exit code then
                // tells the parent.
                if (versuch == 50)
                    FAIL() << "voucher " << i << ": " << e.Message().toStdString();
                // Waits 1 to 20 ms, at random so that workstations blocking each other do not
                // retry in step.
                QThread::msleep(1 + QRandomGenerator::global()->bounded(20));
            }
        }
        if (i == 0) {
            // Printed after the first voucher is through, so the parent never kills a child that
            // has posted nothing. endl flushes; otherwise the word could sit in the pipe's buffer
            // while the parent waits.
            std::cout << "posting" << std::endl;
        }
    }
    std::cout << "posted " << auftrag->anzahl << ", " << wiederholt << " again" << std::endl;
}

} // namespace
