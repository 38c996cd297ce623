// The extended balance export on a client: monthly turnovers of the G/L accounts split by the
// cost centres of their postings, the undistributed rest on the row without cost centre, and the
// window started from the menu with the cost postings' own dates.

#include "app/extendedreports/ErwSaldenExport.h"
#include "app/extendedreports/FErwSaldenExportD.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/values/SysFormat.h"
#include "tests/TestSupport.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

class ErwSaldenExport : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        TFormatSettings deutsch;
        deutsch.DecimalSeparator = u',';
        deutsch.ThousandSeparator = u'.';
        SetFormatSettings(deutsch);
        miete = konto("7400", saAufwand);
        k1 = kst("K1", "Verwaltung");
        k2 = kst("K2", "Vertrieb");
        // Rent of 300 with 100 and 150 on two cost centres (the second dated in April), and 70
        // without cost postings.
        const auto ids = belegBuchen(zahlungArt, "B1", tag(2024, 3, 15), 0, {{miete, bank, "300"}});
        kore(ids[0].first, k1, "K1", "100", tag(2024, 3, 15));
        kore(ids[0].first, k2, "K2", "150", tag(2024, 4, 10));
        belegBuchen(zahlungArt, "B2", tag(2024, 3, 20), 0, {{miete, bank, "70"}});
    }
    void TearDown() override
    {
        FollowLocaleFormatSettings();
        BuchenD::TearDown();
    }
    static int32_t kst(const char* code, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& k) {
            k.SCode(QString::fromLatin1(code));
            k.SBezeichnung(QString::fromLatin1(name));
        })->fID;
    }
    static void kore(int32_t kontoBew, int32_t kstID, const char* code, const char* betrag, TDateTime d)
    {
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
            k.fKontoBew_ID = kontoBew;
            k.fKostenstelle_ID = kstID;
            k.SKst_Code(QString::fromLatin1(code));
            k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = C(betrag);
            k.SDatum(d);
        });
    }
    // The file's lines as fields.
    static std::vector<QStringList> zeilen(const QString& datei)
    {
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
        std::vector<QStringList> out;
        for (const QString& z : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out.push_back(z.split(u'\t'));
        return out;
    }
    qktest::TempFolder tmp;
    int32_t miete = 0, k1 = 0, k2 = 0;
};

TEST_F(ErwSaldenExport, TurnoversAreSplitByCostCentreAndTheRestStaysWithoutOne)
{
    TErwSaldenExport e;
    e.VonDatum = QDate(2024, 3, 1);
    e.BisDatum = QDate(2024, 12, 31);
    e.DateiName = tmp.file(QStringLiteral("salden.txt"));
    e.Start();
    const auto z = zeilen(e.DateiName);
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[0].size(), 17);
    EXPECT_EQ(z[0][5], QStringLiteral("Jänner"));
    // Bank, then rent without cost centre (empty code first), then its two cost centres.
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> erwartet {
        {"", "2800", "-370,00", "0,00"}, {"", "7400", "120,00", "0,00"}, {"K1", "7400", "100,00", "0,00"}, {"K2", "7400", "150,00", "0,00"}};
    for (size_t i = 0; i < erwartet.size(); ++i) {
        const auto& [kst, konto, maerz, april] = erwartet[i];
        const QStringList& f = z[i + 1];
        ASSERT_EQ(f.size(), 17) << i;
        EXPECT_EQ(f[0], QString::fromLatin1(kst)) << i;
        EXPECT_EQ(f[2], QString::fromLatin1(konto)) << i;
        EXPECT_EQ(f[4], QStringLiteral("0,00")) << "a range not starting with the fiscal year has no opening balance";
        EXPECT_EQ(f[5 + 2], QString::fromLatin1(maerz)) << i;
        EXPECT_EQ(f[5 + 3], QString::fromLatin1(april)) << i;
    }
    EXPECT_EQ(z[3][1], QStringLiteral("Verwaltung"));
    // The rows of an account add up to its turnover.
    EXPECT_EQ(e.Zeilen()[1]->Monat[2] + e.Zeilen()[2]->Monat[2] + e.Zeilen()[3]->Monat[2], C("370"));

    TErwSaldenExport lang;
    lang.VonDatum = QDate(2024, 1, 1);
    lang.BisDatum = QDate(2025, 1, 1);
    lang.DateiName = tmp.file(QStringLiteral("lang.txt"));
    EXPECT_THROW(lang.Start(), Exception) << "two years would fall into one month column";
    EXPECT_FALSE(QFile::exists(lang.DateiName));
}

// From the fiscal year's first day the opening balances come along: once per account on its row
// without cost centre (so the rows of an account still add up to its balance), and an account
// with an opening balance but no postings gets a row with only its opening balance.
TEST_F(ErwSaldenExport, FromTheYearsStartEachAccountCarriesItsOpeningBalanceOnce)
{
    const int32_t kasse = konto("2700");
    // The opening balances of 2024 on the year's balance rows (the rent's row exists already and
    // names the currency of the new one).
    int32_t waehrung = 0;
    for (auto [konto, eb] : {std::pair<int32_t, const char*> {miete, "40"}, {kasse, "-25"}}) {
        TBaseSaldoJahr j;
        j.GetPB()->SetStatusFilter({4, 9});
        bool da = false;
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
            if (int32_t(j.fBuchungsjahr_ID) == j2024 && int32_t(j.fKonto_ID) == konto && j.fFremdwaehrung_ID == 0) {
                da = true;
                break;
            }
        if (da) {
            waehrung = j.fWaehrung_1_ID;
        } else {
            j.Init();
            j.fBuchungsjahr_ID = j2024;
            j.fKonto_ID = konto;
            j.fWaehrung_1_ID = waehrung;
        }
        j.fEB = j.fEB_Euro = j.fEB_Fremd = C(eb);
        da ? j.GetPB()->Update() : j.GetPB()->Insert();
        ASSERT_EQ(j.GetPB()->status(), 0);
    }
    TErwSaldenExport e;
    e.VonDatum = QDate(2024, 1, 1);
    e.BisDatum = QDate(2024, 12, 31);
    e.DateiName = tmp.file(QStringLiteral("eb.txt"));
    e.Start();
    const auto z = zeilen(e.DateiName);
    ASSERT_EQ(z.size(), 6u);
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> erwartet {
        {"", "2700", "-25,00", "0,00"}, {"", "2800", "0,00", "-370,00"}, {"", "7400", "40,00", "120,00"},
        {"K1", "7400", "0,00", "100,00"}, {"K2", "7400", "0,00", "150,00"}};
    for (size_t i = 0; i < erwartet.size(); ++i) {
        const auto& [kst, konto, eb, maerz] = erwartet[i];
        const QStringList& f = z[i + 1];
        ASSERT_EQ(f.size(), 17) << i;
        EXPECT_EQ(f[0], QString::fromLatin1(kst)) << i;
        EXPECT_EQ(f[2], QString::fromLatin1(konto)) << i;
        EXPECT_EQ(f[4], QString::fromLatin1(eb)) << i;
        EXPECT_EQ(f[5 + 2], QString::fromLatin1(maerz)) << i;
    }
}

TEST_F(ErwSaldenExport, TheWindowExportsWithTheCostPostingsOwnDates)
{
    ui.services.SetNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    const QString datei = tmp.file(QStringLiteral("fenster.txt"));
    ui.services.ExpectModal(QStringLiteral("fmErwSaldenExportD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmErwSaldenExportD*>(f);
        EXPECT_EQ(d->edVon->date(), QDate(2024, 1, 1));
        EXPECT_EQ(d->edBis->date(), QDate(2024, 5, 31)) << "up to the end of last month";
        d->edFileName->setFocus();
        d->edFileName->selectAll();
        QTest::keyClicks(d->edFileName, datei);
        d->rbUseKoreDatum->setFocus();
        QTest::keyClick(d->rbUseKoreDatum, Qt::Key_Space);
        d->nbOk->setFocus();
        QTest::keyClick(d->nbOk, Qt::Key_Space);
    });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miExtrasExportSalden"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    befehl(nullptr);
    const auto z = zeilen(datei);
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[4][0], QStringLiteral("K2"));
    EXPECT_EQ(z[4][5 + 2], QStringLiteral("0,00"));
    EXPECT_EQ(z[4][5 + 3], QStringLiteral("150,00")) << "in the month of the cost posting's own date";
}

} // namespace
