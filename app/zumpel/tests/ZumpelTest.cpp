// The record-manager performance test as a user runs it: its window in a folder, the simple test
// started and stopped with the buttons, the transaction test on its timer; the test database read
// back apart from the window.

#include "app/zumpel/FMainZumpel.h"
#include "app/zumpel/ZumpelDB.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

namespace {

// Every record of a table, read from the first key on.
template <class R, class F>
void alle(F&& f)
{
    R r;
    r.GetPB()->SetStatusFilter({9});
    r.GetPB()->First();
    while (r.GetPB()->status() == 0) {
        f(r);
        r.GetPB()->Next();
    }
}

// Quantity times price as four-decimal fixed point, half away from zero.
int64_t mal(int64_t a, int64_t b)
{
    const __int128 p = __int128(a) * b;
    return int64_t(p >= 0 ? (p + 5000) / 10000 : (p - 5000) / 10000);
}

TEST(Zumpel, TheWindowMakesItsTestDatabaseInANewFolderAndRemovesItAtTheEnd)
{
    qktest::TempFolder tmp;
    QString ordner;
    {
        TfmMain f(tmp.path());
        ordner = f.TestOrdner();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Btrieve Performancetest"));
        EXPECT_EQ(QFileInfo(QDir::cleanPath(ordner)).absolutePath(), QFileInfo(tmp.path()).absoluteFilePath()) << ordner.toStdString();
        EXPECT_TRUE(QDir(ordner).dirName().startsWith(QStringLiteral("_BP"))) << ordner.toStdString();
        EXPECT_EQ(GetBuildCountInt(ordner), Zumpel::PerfBuild);
        EXPECT_EQ(f.pcTests->tabText(0), QStringLiteral("Einfach"));
        EXPECT_EQ(f.pcTests->tabText(1), QStringLiteral("Transaktionen"));
        EXPECT_TRUE(f.nbStart->isEnabled());
        EXPECT_FALSE(f.nbStop->isEnabled());
        EXPECT_EQ(f.lbDurchlaeufe->text(), QStringLiteral("Anzahl der Durchläufe: 0"));
        EXPECT_EQ(f.lbTransaktionen->text(), QStringLiteral("Anzahl der Transaktionen: 0"));
        EXPECT_EQ(f.lbDatensaetze->text(), QStringLiteral("Anzahl der Datensätze: 0"));
        EXPECT_EQ(f.seIntervall->value(), 3000);
        // The tables with the record lengths they are declared with.
        const struct {
            const char* name;
            int laenge;
        } tabellen[] = {{"ArtStat", 153}, {"KundStat", 168}, {"LagStat", 215}, {"ReKopf", 328},
                        {"RePos", 276}, {"SnStat", 83}, {"WgrStat", 15}};
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("PRUEFEN"), ordner, -2));
        for (const auto& t : tabellen) {
            TTable* tab = d->GetTable(QString::fromLatin1(t.name));
            ASSERT_NE(tab, nullptr) << t.name;
            int laenge = 0;
            for (int i = 0; i < tab->GetFieldCount(); ++i)
                laenge += tab->GetField(i)->GetSize();
            EXPECT_EQ(laenge, t.laenge) << t.name;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(ordner)) << "the test folder goes with the window";
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(Zumpel, AnotherBuildOfTheTestDatabaseIsRefusedWithBothBuilds)
{
    qktest::TempFolder tmp;
    const QString ordner = tmp.file(QStringLiteral("perf/"));
    Zumpel::DatenbankOeffnen(ordner);
    Zumpel::DatenbankSchliessen();
    SetBuildCount(ordner, 2);
    try {
        Zumpel::DatenbankOeffnen(ordner);
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ungültige Datenversion!\r\nDatenbank: Perf\r\nin %1\r\nVersion erwartet: 1\r\nVersion gefunden: 2").arg(ordner));
    }
    EXPECT_FALSE(Zumpel::DatenbankOffen());
}

// A pass of the simple test shows a figure in every phase and leaves the group table empty; a
// second start begins with an empty database, so a group left in it does not collide with the
// pass's first record.
TEST(Zumpel, TheSimpleTestRunsUntilStopAndEveryStartBeginsEmpty)
{
    qktest::TempFolder tmp;
    TfmMain f(tmp.path());
    f.show();
    const auto nachEinemDurchlauf = [&] {
        auto* t = new QTimer(&f);
        QObject::connect(t, &QTimer::timeout, &f, [&f, t] {
            if (f.Durchlaeufe() >= 1 && f.lbDurchlaeufe->text() != QStringLiteral("Anzahl der Durchläufe: 0")) {
                EXPECT_TRUE(f.nbStop->isEnabled());
                EXPECT_FALSE(f.nbStart->isEnabled());
                EXPECT_FALSE(f.pcTests->isEnabled());
                QTest::mouseClick(f.nbStop, Qt::LeftButton);
                t->deleteLater();
            }
        });
        t->start(5);
    };
    nachEinemDurchlauf();
    QTest::mouseClick(f.nbStart, Qt::LeftButton);
    EXPECT_TRUE(f.nbStart->isEnabled());
    EXPECT_FALSE(f.nbStop->isEnabled());
    const int erste = f.Durchlaeufe();
    EXPECT_GE(erste, 1);
    for (int p = 0; p < TfmMain::phAnzahl; ++p) {
        SCOPED_TRACE(p);
        const QString a = f.edAktuell[p]->text();
        bool ok = false;
        const qint64 n = QLocale().toLongLong(a, &ok);
        EXPECT_TRUE(a == QStringLiteral("too fast") || (ok && n > 0)) << a.toStdString();
        EXPECT_FALSE(f.edSchnitt[p]->text().isEmpty());
    }
    EXPECT_TRUE(f.edAktuell[TfmMain::phLoeschen]->font().bold()) << "the last phase measured";
    EXPECT_FALSE(f.edAktuell[TfmMain::phEinfuegen]->font().bold());
    int rest = 0;
    alle<TWgrStat>([&](TWgrStat&) { ++rest; });
    EXPECT_EQ(rest, 0);

    // a group left behind: a start on it would collide with the first record of the pass
    {
        // Gone before the start closes the database it was read from.
        TWgrStat w;
        w.Init();
        w.Swgr(QStringLiteral("001"));
        w.GetPB()->Insert();
        ASSERT_EQ(w.GetPB()->status(), 0);
    }
    nachEinemDurchlauf();
    QTest::mouseClick(f.nbStart, Qt::LeftButton);
    EXPECT_GT(f.Durchlaeufe(), erste);
    EXPECT_TRUE(f.edAktuell[TfmMain::phLoeschen]->font().bold());
    rest = 0;
    alle<TWgrStat>([&](TWgrStat&) { ++rest; });
    EXPECT_EQ(rest, 0);
}

// The transaction test on its timer: every invoice's sum is the sum of its positions' quantity
// times price, its customer line carries that sum, each position has its article and stock line,
// and each group holds the sum of its positions' prices, all read back apart from the window. An
// invoice number drawn again continues that invoice at its next position.
TEST(Zumpel, TheTransactionsKeepInvoicesPositionsAndStatisticsInStep)
{
    qktest::TempFolder tmp;
    TfmMain f(tmp.path());
    f.show();
    f.pcTests->setCurrentWidget(f.tsTransaktionen);
    f.seIntervall->setValue(1);
    QTest::mouseClick(f.nbStart, Qt::LeftButton);
    EXPECT_FALSE(f.nbStart->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Transaktionen() >= 3; }, 60000));
    QTest::mouseClick(f.nbStop, Qt::LeftButton);
    EXPECT_TRUE(f.nbStart->isEnabled());
    const int n = f.Transaktionen();
    EXPECT_EQ(f.lbTransaktionen->text(), QStringLiteral("Anzahl der Transaktionen: %1").arg(n));
    f.Rechnung(QStringLiteral("ABCDEF"));
    f.Rechnung(QStringLiteral("ABCDEF"));

    QMap<QString, int64_t> summen, gruppen;
    QMap<QString, QStringList> positionen;
    int posZahl = 0;
    alle<TRePos>([&](TRePos& p) {
        summen[p.LNummer()] += mal(Currency(p.fMenge).Raw(), Currency(p.fPreis).Raw());
        gruppen[p.LWgr()] += Currency(p.fPreis).Raw();
        positionen[p.LNummer()] << p.LPosition();
        ++posZahl;
        TArtStat a;
        a.SetKeyReNummerRePosition(p.LNummer(), p.LPosition());
        a.GetPB()->SetStatusFilter({4});
        a.GetPB()->Curr();
        ASSERT_EQ(a.GetPB()->status(), 0);
        EXPECT_EQ(Currency(a.fMenge), Currency(p.fMenge));
        EXPECT_EQ(Currency(a.fPreis), Currency(p.fPreis));
        EXPECT_EQ(a.LArtikelnr(), p.LArtikelnr());
        int lager = 0;
        alle<TLagStat>([&](TLagStat& l) {
            if (l.LReNummer() == p.LNummer() && l.LRePosition() == p.LPosition()) {
                ++lager;
                EXPECT_EQ(Currency(l.fMenge), Currency(p.fMenge));
            }
        });
        EXPECT_EQ(lager, 1);
    });
    EXPECT_EQ(posZahl, n + 2) << "one position per transaction";
    EXPECT_EQ(positionen.value(QStringLiteral("ABCDEF")), (QStringList {QStringLiteral("000"), QStringLiteral("001")}));
    int koepfe = 0;
    alle<TReKopf>([&](TReKopf& k) {
        ++koepfe;
        EXPECT_EQ(Currency(k.fSumme).Raw(), summen.value(k.LNummer())) << k.LNummer().toStdString();
        TKundStat ku;
        ku.SetKeyReNummer(k.LNummer());
        ku.GetPB()->SetStatusFilter({4});
        ku.GetPB()->Curr();
        ASSERT_EQ(ku.GetPB()->status(), 0);
        EXPECT_EQ(Currency(ku.fWert), Currency(k.fSumme));
    });
    EXPECT_EQ(koepfe, summen.size());
    EXPECT_EQ(f.lbDatensaetze->text(), QStringLiteral("Anzahl der Datensätze: %1").arg(koepfe));
    int gruppenZahl = 0;
    alle<TWgrStat>([&](TWgrStat& w) {
        ++gruppenZahl;
        EXPECT_EQ(Currency(w.fwert).Raw(), gruppen.value(w.Lwgr())) << w.Lwgr().toStdString();
    });
    EXPECT_EQ(gruppenZahl, gruppen.size());
}

} // namespace
