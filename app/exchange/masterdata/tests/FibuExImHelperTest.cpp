// The accounting's helper of the record exchange on two client databases: a cost centre of a
// combined code comes in as its profit centre and its cost centre, and nothing of the combined
// code stays; the filter by address kind takes a side's code tables and not the other's.

#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/engine/ExImTableMgr.h"
#include "app/exchange/masterdata/FibuExImHelper.h"
#include "app/exchange/masterdata/StammdatenPakete.h"

#include "app/exchange/engine/ExImDescr.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

#include <initializer_list>
#include <utility>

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

// The bank-connection kind "IB" of packages written before build 860: a look-up of it is not read
// but takes the marker, and the house banks, tax offices and address banks it reached become
// connections by code (the last two entered as IBAN); the other kinds of such packages are entered
// by code or account number. From build 860 on, and in a package without a recorded build,
// nothing changes.
TEST(FibuExImHelper, TheConnectionKindIBOfPackagesBeforeBuild860BecomesAConnectionByCode)
{
    qktest::MandantTestDb db;
    TTable* t = TAdresseBank::StaticClass()->GetTable();
    TTable* enumTabelle = nullptr;
    for (TRelate* r : t->fRelations)
        if (r->fDTable == t && r->fName.compare(QLatin1String("Kontoverbindung"), Qt::CaseInsensitive) == 0)
            enumTabelle = r->fPTable;
    ASSERT_NE(enumTabelle, nullptr);
    const int32_t marke = KontoverbindungIBMarke();
    const struct {
        int build;
        bool alt;
    } faelle[] = {{859, true}, {0, true}, {860, false}, {1200, false}, {-1, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.build);
        TImCompMgr m;
        m.fBuild = f.build;
        const auto nachschlagen = [&](const QString& kurz, int32_t basis) {
            std::unique_ptr<TRecord> rec(ExImNewRecord(enumTabelle));
            auto* e = dynamic_cast<TDDEnum*>(rec.get());
            int8_t keyNo = 0;
            TKeyBuffer kb {};
            TDDEnum::MakeKeyBaseShort(keyNo, kb, kurz, basis);
            e->GetPB()->SetKeyNo(keyNo);
            e->GetPB()->keyBuffer() = kb;
            bool done = true, skip = false;
            TRecord* r = e;
            glbFibuExImHelper().BeforeLU(&m, r, done, skip);
            return std::make_pair(skip, skip ? e->d.Id : 0);
        };
        EXPECT_EQ(nachschlagen(QStringLiteral("IB"), EIDTKontoverbindung), f.alt ? std::make_pair(true, marke) : std::make_pair(false, 0));
        // Another kind, and "IB" of another domain, are read as they are.
        EXPECT_FALSE(nachschlagen(QStringLiteral("SW"), EIDTKontoverbindung).first);
        EXPECT_FALSE(nachschlagen(QStringLiteral("IB"), EIDTKontoverbindung + 1000).first);

        TBaseAdresseBank ib, code;
        ib.fKontoverbindung_ID = marke;
        code.SKontoverbindung_Nr(kvCode);
        code.SBankkontoeingabeart_Nr(beIBAN);
        TBaseFinanzamt swift;
        swift.SKontoverbindung_Nr(kvSwift);
        swift.SBankkontoeingabeart_Nr(beIBAN);
        TBaseHausbank hausbank;
        hausbank.fKontoverbindung_ID = marke;
        for (TRecord* r : std::initializer_list<TRecord*> {&ib, &code, &swift, &hausbank})
            KontoverbindungKorrigieren(&m, r);
        if (f.alt) {
            EXPECT_EQ(std::make_pair(ib.LKontoverbindung_Nr(), ib.LBankkontoeingabeart_Nr()), std::make_pair(kvCode, beIBAN));
            EXPECT_EQ(code.LBankkontoeingabeart_Nr(), beBankCode);
            EXPECT_EQ(std::make_pair(swift.LKontoverbindung_Nr(), swift.LBankkontoeingabeart_Nr()), std::make_pair(kvSwift, beKontonummer));
            EXPECT_EQ(hausbank.LKontoverbindung_Nr(), kvCode);
        } else {
            EXPECT_EQ(ib.fKontoverbindung_ID, marke);
            EXPECT_EQ(code.LBankkontoeingabeart_Nr(), beIBAN);
            EXPECT_EQ(swift.LBankkontoeingabeart_Nr(), beIBAN);
            EXPECT_EQ(hausbank.fKontoverbindung_ID, marke);
        }
    }
}

} // namespace
