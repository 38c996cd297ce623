// The accounting's helper of the record exchange on two client databases: a cost centre of a
// combined code comes in as its profit centre and its cost centre, and nothing of the combined
// code stays; the filter by address kind takes a side's code tables and not the other's.

#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/engine/ExImTableMgr.h"
#include "app/exchange/masterdata/FibuExImHelper.h"
#include "app/exchange/masterdata/StammdatenPakete.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

template <class T>
std::vector<QString> codes()
{
    std::vector<QString> r;
    T t;
    t.GetPB()->SetStatusFilter({4, 9});
    for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
        r.push_back(t.LCode().trimmed());
    return r;
}

TEST(FibuExImHelper, ACombinedCostCentreCodeComesInAsItsProfitCentreAndCostCentreOnly)
{
    qktest::TempFolder tmp;
    const QString paket = tmp.file(QStringLiteral("kore.zdk"));
    {
        qktest::MandantTestDb a;
        qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
            r.SCode(QStringLiteral("P1\\K1"));
            r.SBezeichnung(QStringLiteral("Verkauf Wien"));
        });
        qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K2")); });
        TExCompMgr m;
        m.fSubSignature = QStringLiteral("FIBU");
        m.AddTable(TKostenstelle::StaticClass());
        m.ExportToFile(paket);
    }
    qktest::MandantTestDb b;
    const std::vector<QString> vorher = codes<TBaseKostenstelle>();
    TImCompMgr m;
    m.fSubSignature = QStringLiteral("FIBU");
    const std::unique_ptr<TFWSupportInfos> infos = ErzeugeFWSupportInfos(AdresseArt(aaAdresse), 0);
    glbFibuExImHelper().ApplyTo(&m);
    glbFibuExImHelper().SetzeSupportInfos(&m, infos.get());
    const auto frei = qScopeGuard([&m] { glbFibuExImHelper().SetzeSupportInfos(&m, nullptr); });
    m.Start(paket);
    m.ReadAll();
    m.Stop();
    EXPECT_TRUE(m.fGeschrieben) << m.fMeldungen.join(u'\n').toStdString();
    std::vector<QString> neu = codes<TBaseKostenstelle>();
    std::erase_if(neu, [&](const QString& c) { return std::find(vorher.begin(), vorher.end(), c) != vorher.end(); });
    std::sort(neu.begin(), neu.end());
    EXPECT_EQ(neu, (std::vector<QString> {QStringLiteral("K1"), QStringLiteral("K2")})) << "no cost centre keeps the combined code";
    const std::vector<QString> profit = codes<TBaseProfitcenter>();
    EXPECT_NE(std::find(profit.begin(), profit.end(), QStringLiteral("P1")), profit.end());
    TBaseKostenstelle k1;
    k1.GetPB()->SetStatusFilter({4});
    k1.SetKeyCode(QStringLiteral("K1"));
    k1.GetPB()->Curr();
    ASSERT_EQ(k1.GetPB()->status(), 0);
    EXPECT_EQ(k1.LBezeichnung().trimmed(), QStringLiteral("Verkauf Wien")) << "the cost part is a copy of the record";
}

TEST(FibuExImHelper, TheFilterByAddressKindTakesTheCodeTablesOfItsSide)
{
    qktest::MandantTestDb db;
    TBranche kunde, lieferant;
    kunde.fFuer_Kunde = true;
    lieferant.fFuer_Kunde = false;
    const struct {
        TAdresseFilter filter;
        bool kunde, lieferant;
    } faelle[] = {
        {AdresseArt(aaKunde), true, false},
        {AdresseArt(aaLieferant), false, true},
        {TAdresseFilter(AdresseArt(aaKunde) | AdresseArt(aaLieferant)), true, true},
        {AdresseArt(aaAdresse), true, true},
        {AdresseArt(aaInteressent), false, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.filter));
        const std::unique_ptr<TFWSupportInfos> infos = ErzeugeFWSupportInfos(f.filter, 1);
        bool k = false, l = false;
        infos->AdresseFilter(nullptr, &kunde, k);
        infos->AdresseFilter(nullptr, &lieferant, l);
        EXPECT_EQ(k, f.kunde);
        EXPECT_EQ(l, f.lieferant);
    }
    // A record of no address kind is never taken where the filter stands.
    TBaseKostenstelle andere;
    EXPECT_EQ(AdressArten(&andere), 0);
}

// A journal stream whose length reaches beyond the package is a damaged package: nothing of it is
// read as a shorter journal.
TEST(FibuExImHelper, AJournalLongerThanThePackageHoldsIsRefused)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteLongintToStream(1000, b);
    b.write("J\t1\t");
    b.seek(0);
    EXPECT_THROW(glbFibuExImHelper().ImportiereJournalStream(b), EReadError);
}

// The folder of an unpacked package that holds other files too is not imported, and nothing of
// it is removed.
TEST(FibuExImHelper, AnUnpackedPackageFolderWithOtherFilesIsLeftAsItIs)
{
    qktest::TempFolder tmp;
    qktest::MandantTestDb db;
    const QString ordner = tmp.file(QStringLiteral("paket")) + u'/';
    {
        TExTableMgr m;
        m.fSubSignature = QStringLiteral("WWFB");
        m.AddTable(TKostenstelle::StaticClass());
        m.Start(ordner);
        m.Stop();
    }
    const QString fremd = ordner + QStringLiteral("Brief.txt");
    qktest::writeAll(fremd, "bleibt");
    const QStringList vorher = QDir(ordner).entryList(QDir::Files);
    QString fehler;
    try {
        StammdatenPakete::ImportiereBewegungsdaten(ordner, 2);
    } catch (const Exception& e) {
        fehler = e.Message();
    }
    EXPECT_TRUE(fehler.contains(QStringLiteral("weitere Dateien"))) << fehler.toStdString();
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files), vorher);
    EXPECT_FALSE(glbBewegungsdatenImportLaeuft);
}

} // namespace
