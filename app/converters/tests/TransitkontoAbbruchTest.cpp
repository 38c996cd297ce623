// The clean-up of the transit account killed at any moment: the client opens, every document is
// merged or as it was, no account's movements moved, and a second run ends exactly where an
// uninterrupted run ends. The clean-up runs in a child process (this test program again, on a copy
// of one book) that is killed at times spread over an uninterrupted run's length.

#include "app/converters/framework/Transitkonto.h"

#include "bench/BenchBuchungsbuch.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include "datamodel/core/DMandantCustomKL.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

constexpr const char* kKindOrdner = "QK_TRANSIT_ABBRUCH_ORDNER";
constexpr int kBelege = 400;

// A copied book opened as the client; closed again at the end.
class TBuchOffen {
public:
    explicit TBuchOffen(const QString& ordner)
    {
        qktest::MandantTestDb::Oeffne(ordner + u'/');
        TWaehrung w;
        w.GetPB()->SetStatusFilter({4, 9});
        w.GetPB()->First();
        quelle.eur = w.fID;
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();
    }
    ~TBuchOffen()
    {
        BenchMandantFreigeben();
        DMandantCustomKL::DoneCustomKL();
        delete dbMandant;
        dbMandant = nullptr;
    }
    TBuchOffen(const TBuchOffen&) = delete;
    TBuchOffen& operator=(const TBuchOffen&) = delete;

private:
    TBenchEuroQuelle quelle;
};

// What the book holds, keyed by record ids (the copies share them): per header its lines with
// accounts, text and movements; per account the sum of its movements; references that lead
// nowhere.
struct TStand {
    std::map<int32_t, QStringList> belege;
    std::map<int32_t, Currency> kontoSummen;
    std::map<int32_t, int> transitJeBeleg; // movements on 9999 per header
    std::map<int32_t, int> zeilenJeBeleg;
    QStringList waisen;
};

TStand stand(int32_t transitID)
{
    TStand s;
    std::set<int32_t> header, zeilen;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        header.insert(h.fID);
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        zeilen.insert(z.fID);
        if (!header.count(z.fJouHead_ID))
            s.waisen << QStringLiteral("Zeile %1 ohne Kopf").arg(z.fID);
        ++s.zeilenJeBeleg[z.fJouHead_ID];
        s.belege[z.fJouHead_ID] << QStringLiteral("Z%1 %2").arg(z.fID).arg(z.LBuchungstext());
    }
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
        const Currency betrag = kb.fSollbuchung ? Currency(kb.fNetto_KB) : -Currency(kb.fNetto_KB);
        s.kontoSummen[kb.fKonto_ID] += betrag;
        if (!zeilen.count(kb.fJouZeile_ID) || !header.count(kb.fJouHead_ID))
            s.waisen << QStringLiteral("Bewegung %1 ohne Zeile oder Kopf").arg(kb.fID);
        if (kb.fKonto_ID == transitID)
            ++s.transitJeBeleg[kb.fJouHead_ID];
        s.belege[kb.fJouHead_ID] << QStringLiteral("B%1 Z%2 K%3 %4").arg(kb.fID).arg(kb.fJouZeile_ID).arg(kb.fKonto_ID).arg(betrag.ToString());
    }
    for (auto& [id, zeilenText] : s.belege)
        zeilenText.sort();
    // An account whose movements add up to nothing counts as one without movements (9999 once
    // its cancelling postings went).
    std::erase_if(s.kontoSummen, [](const auto& e) { return e.second == Currency(); });
    for (const int32_t id : header)
        if (!s.zeilenJeBeleg.count(id))
            s.waisen << QStringLiteral("Kopf %1 ohne Zeilen").arg(id);
    return s;
}

int32_t transitKonto()
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(Transitkonto::Kontonummer);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

void kopieren(const QString& von, const QString& nach)
{
    QDir(nach).removeRecursively();
    QDir().mkpath(nach);
    for (const QString& f : QDir(von).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(QDir(von).filePath(f), QDir(nach).filePath(f))) << f.toStdString();
}

// The child: marks its start, runs the clean-up on the book it is given, marks its end.
TEST(TransitkontoAbbruchKind, DISABLED_BereinigtDasBuchImOrdner)
{
    const QString ordner = qEnvironmentVariable(kKindOrdner);
    ASSERT_FALSE(ordner.isEmpty());
    qktest::MandantTestDb::Vorlage();
    TBuchOffen buch(ordner);
    qktest::writeAll(ordner + QStringLiteral("/../laeuft"), "1");
    Transitkonto::CleanUp999(false);
    qktest::writeAll(ordner + QStringLiteral("/../fertig"), "1");
}

class TransitkontoAbbruch : public ::testing::Test {
protected:
    qktest::TempFolder tmp;

    // Runs the child on the book in ordner; killed after nachMs from its start mark, or left to
    // finish when nachMs is negative. Answers the milliseconds from the start mark to its end and
    // whether it finished.
    std::pair<qint64, bool> kind(const QString& ordner, qint64 nachMs)
    {
        const QString lauf = QFileInfo(ordner).absolutePath();
        QFile::remove(lauf + QStringLiteral("/laeuft"));
        QFile::remove(lauf + QStringLiteral("/fertig"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKindOrdner), ordner);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=TransitkontoAbbruchKind.DISABLED_*")});
        EXPECT_TRUE(p.waitForStarted());
        QElapsedTimer warten;
        warten.start();
        while (!QFile::exists(lauf + QStringLiteral("/laeuft")) && p.state() != QProcess::NotRunning && warten.elapsed() < 120000)
            QThread::msleep(2);
        QElapsedTimer uhr;
        uhr.start();
        if (nachMs >= 0) {
            while (uhr.elapsed() < nachMs && p.state() != QProcess::NotRunning)
                QThread::msleep(1);
            p.kill();
        }
        p.waitForFinished(300000);
        return {uhr.elapsed(), QFile::exists(lauf + QStringLiteral("/fertig"))};
    }
};

TEST_F(TransitkontoAbbruch, AKilledCleanUpLeavesEveryDocumentWholeAndTheNextRunEndsWhereAnUninterruptedOneEnds)
{
    const QString vorlage = tmp.file(QStringLiteral("vorlage/Mandant"));
    int zeilen = 0;
    {
        qktest::MandantTestDb::Kopiere(vorlage);
        qktest::MandantTestDb::Oeffne(vorlage + u'/');
        {
            PbBuch buch;
            zeilen = PbTransitBelegeBuchen(buch, kBelege);
        }
        DMandantCustomKL::DoneCustomKL();
        delete dbMandant;
        dbMandant = nullptr;
    }
    const int gross = kBelege / 10;
    ASSERT_EQ(zeilen, (kBelege - 1) * 2 + gross);

    // The book before and the one an uninterrupted run leaves.
    TStand vorher, ziel;
    int32_t transitID = 0;
    {
        TBuchOffen b(vorlage);
        transitID = transitKonto();
        ASSERT_NE(transitID, 0);
        vorher = stand(transitID);
    }
    const QString referenz = tmp.file(QStringLiteral("referenz/Mandant"));
    kopieren(vorlage, referenz);
    const auto [dauer, fertig] = kind(referenz, -1);
    ASSERT_TRUE(fertig) << "the uninterrupted child did not finish";
    {
        TBuchOffen b(referenz);
        ziel = stand(transitID);
    }
    ASSERT_TRUE(ziel.waisen.isEmpty()) << ziel.waisen.join(u'\n').toStdString();
    EXPECT_EQ(ziel.kontoSummen, vorher.kontoSummen);
    for (const auto& [kopf, n] : ziel.transitJeBeleg)
        ADD_FAILURE() << "header " << kopf << " keeps " << n << " movements on 9999";
    EXPECT_EQ(ziel.zeilenJeBeleg.size(), size_t(kBelege));

    // Kills spread over the run's length: each time the book opens whole, and the next run ends
    // where the uninterrupted one ended.
    constexpr int kRunden = 6;
    int mittendrin = 0;
    for (int runde = 1; runde <= kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const QString ordner = tmp.file(QStringLiteral("runde%1/Mandant").arg(runde));
        kopieren(vorlage, ordner);
        const qint64 nach = std::max<qint64>(1, dauer * runde / (kRunden + 1));
        const auto [bis, durch] = kind(ordner, nach);
        mittendrin += !durch;
        TBuchOffen b(ordner);
        const TStand s = stand(transitID);
        EXPECT_TRUE(s.waisen.isEmpty()) << s.waisen.join(u'\n').toStdString();
        EXPECT_EQ(s.kontoSummen, vorher.kontoSummen) << "killed after " << bis << " ms";
        // Each document as it was (its lines and movements on 9999) or as the run leaves it.
        int gemergt = 0;
        for (const auto& [kopf, zeilenText] : vorher.belege) {
            const auto jetzt = s.belege.find(kopf);
            ASSERT_NE(jetzt, s.belege.end()) << "header " << kopf;
            const bool wieVorher = jetzt->second == zeilenText;
            const bool wieZiel = jetzt->second == ziel.belege.at(kopf);
            EXPECT_TRUE(wieVorher || wieZiel) << "header " << kopf << " half merged:\n" << jetzt->second.join(u'\n').toStdString();
            gemergt += wieZiel && !wieVorher;
        }
        Transitkonto::CleanUp999(false);
        const TStand danach = stand(transitID);
        EXPECT_EQ(danach.belege, ziel.belege) << gemergt << " documents merged before the kill after " << bis << " ms";
        EXPECT_EQ(danach.kontoSummen, vorher.kontoSummen);
    }
    EXPECT_GT(mittendrin, kRunden / 2) << "the kills should mostly land inside the run";
}

} // namespace
