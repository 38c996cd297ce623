// The cached look-ups of code-table values: a value read once serves the next lines of the same
// read snapshot, the 21st table value drops the first, a new snapshot reads afresh, and each
// table's answer for values that are missing or empty.

#include "app/exchange/config/ImpExporterConfMKEnum.h"

#include "app/exchange/tests/KonfigBau.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class CachedLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImpExporterConfMKEnum::Registrieren();
        ImpExporterConfMKEnum::EnumListenFreigeben();
        TImpExporterTableConfig* nat = Table(config, QStringLiteral("NAT"), QStringLiteral("Nation"));
        nat->ImpExporterFriendlyClassName = QStringLiteral("Nation-Cached");
        Field(*nat, QStringLiteral("Code"), ieftData, true);
        Field(*nat, QStringLiteral("Bezeichnung"), ieftData);
        Field(*nat, QStringLiteral("ISO_Code"), ieftData);
        TImpExporterTableConfig* spr = Table(config, QStringLiteral("SPR"), QStringLiteral("Sprache"));
        spr->ImpExporterFriendlyClassName = QStringLiteral("Sprache-Cached");
        Field(*spr, QStringLiteral("Sprache"), ieftData, true);
        glbImpExpConfigMain = &config;
        config.RegisterAll();
        for (int i = 0; i < 21; ++i)
            qktest::MandantTestDb::Insert<TBaseNation>([i](TBaseNation& n) {
                n.SCode(QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')));
                n.SISO_Code(QString(QChar(u'A' + i)) + QStringLiteral("Q"));
                n.SBezeichnung(QStringLiteral("Land %1").arg(i));
            });
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        config.UnregisterAll();
        glbImpExpConfigMain = nullptr;
        ImpExporterConfMKEnum::EnumListenFreigeben();
    }
    // One line of the data name in the mode; the object it gives (none: empty).
    TImpExpObject Zeile(const char* name, TDataLineMode mode, const QStringList& werte)
    {
        std::unique_ptr<TBaseImpExporter> ie(CreateRegisteredImpExporter(QString::fromLatin1(name), nullptr, mode, 1));
        ie->DataLine.DataName = QString::fromLatin1(name);
        ie->DataLine.Mode = mode;
        ie->DataLine.Deep = 1;
        ie->DataLine.Data = werte;
        ie->FreeCreatedRecs = false;
        try {
            return ie->CreateRecord();
        } catch (...) {
            // A failed line hands nothing out: the record it made goes with it.
            ie->CreatedRecord.destroy();
            throw;
        }
    }
    // The code of the nation a look-up line found, empty for none.
    QString Nation(const QString& code, TDataLineMode mode = dlmSearch)
    {
        TImpExpObject o = Zeile("NAT", mode, {code, ieEmpty, ieEmpty});
        auto* n = dynamic_cast<TBaseNation*>(o.rec);
        const QString r = n ? n->LCode().trimmed() : QString();
        o.destroy();
        return r;
    }
    static int Nationen()
    {
        TBaseNation n;
        return n.GetPB()->GetRecCount();
    }
    qktest::MandantTestDb db;
    TImpExporterConfig config;
};

} // namespace

TEST_F(CachedLookup, ASnapshotReadsEachNationOnceAndKeepsTwentyOfThem)
{
    int& gelesen = ImpExporterConfMKEnum::DatenbankLesungen();
    BeginTransaction();
    const int start = gelesen;
    EXPECT_EQ(Nation(QStringLiteral("Q00")), QStringLiteral("Q00"));
    EXPECT_EQ(Nation(QStringLiteral("Q00")), QStringLiteral("Q00"));
    EXPECT_EQ(gelesen - start, 1) << "the second line takes the cached nation";
    for (int i = 1; i < 21; ++i)
        EXPECT_EQ(Nation(QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'))), QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(gelesen - start, 21);
    EXPECT_EQ(ImpExporterConfMKEnum::CacheGroesse(QStringLiteral("Nation")), 20);
    // The 21st dropped the first: it is read again, the last one is still cached.
    EXPECT_EQ(Nation(QStringLiteral("Q20")), QStringLiteral("Q20"));
    EXPECT_EQ(gelesen - start, 21);
    EXPECT_EQ(Nation(QStringLiteral("Q00")), QStringLiteral("Q00"));
    EXPECT_EQ(gelesen - start, 22);
    EndTransaction();

    // A new snapshot: what another writer changed in between is read, not the cached copy.
    {
        TBaseNation n;
        n.SetKeyAlle_Nationen(QStringLiteral("Q05"));
        n.GetPB()->Curr();
        ASSERT_EQ(n.GetPB()->status(), 0);
        n.SBezeichnung(QStringLiteral("Neu benannt"));
        BeginTransaction();
        n.GetPB()->Update();
        EndTransaction();
    }
    BeginTransaction();
    const int vorher = gelesen;
    TImpExpObject o = Zeile("NAT", dlmSearch, {QStringLiteral("Q05"), ieEmpty, ieEmpty});
    ASSERT_NE(o.rec, nullptr);
    EXPECT_EQ(static_cast<TBaseNation*>(o.rec)->LBezeichnung().trimmed(), QStringLiteral("Neu benannt"));
    o.destroy();
    EXPECT_EQ(gelesen - vorher, 1);
    EXPECT_EQ(ImpExporterConfMKEnum::CacheGroesse(QStringLiteral("Nation")), 1);
    EndTransaction();
}

TEST_F(CachedLookup, MissingAndEmptyValues)
{
    const int nationen = Nationen();
    BeginTransaction();
    // A nation that does not exist is not found, and a look-up creates nothing; nor is the miss
    // cached.
    EXPECT_TRUE(Nation(QStringLiteral("ZZ9")).isEmpty());
    EXPECT_EQ(Nationen(), nationen);
    EXPECT_EQ(ImpExporterConfMKEnum::CacheGroesse(QStringLiteral("Nation")), 0);
    // A language line without a code counts as found and makes no language.
    TBaseSprache s;
    const int sprachen = s.GetPB()->GetRecCount();
    TImpExpObject leer = Zeile("SPR", dlmCreate, {ieEmpty});
    leer.destroy();
    EXPECT_EQ(s.GetPB()->GetRecCount(), sprachen);
    // A language that does not exist fails its line with the record layer's error.
    EXPECT_THROW(Zeile("SPR", dlmSearch, {QStringLiteral("QQ")}), EMkError);
    AbortTransaction();
}

TEST_F(CachedLookup, AnEnumerationValueByItsEnumerationAndShortCode)
{
    // An enumeration of the client with a value that has a short code.
    DMandant::TDEnum zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    for (zeile.GetPB()->First(); zeile.GetPB()->status() == 0; zeile.GetPB()->Next())
        if (zeile.d.Base != 0 && !zeile.GetShort().trimmed().isEmpty())
            break;
    ASSERT_EQ(zeile.GetPB()->status(), 0) << "the client has enumerations";
    const int32_t id = zeile.d.Id;
    // The enumeration by its number (its identifier where the client registered one).
    QString ident = QString::number(zeile.d.Base);
    EnumIDToIdent(zeile.d.Base, ident);
    const QString kurz = zeile.GetShort().trimmed();

    TImpExporterTableConfig* en = Table(config, QStringLiteral("EN"), QString::fromLatin1(EnumTableName()));
    en->ImpExporterFriendlyClassName = QStringLiteral("Enum-Cached");
    TImpExporterFieldConfig* base = Field(*en, QStringLiteral("base"), ieftStatic);
    base->StaticData = ident;
    Field(*en, QStringLiteral("short"), ieftData, true);
    config.RegisterAll();
    int& gelesen = ImpExporterConfMKEnum::DatenbankLesungen();
    BeginTransaction();
    const int start = gelesen;
    for (int i = 0; i < 2; ++i) {
        TImpExpObject o = Zeile("EN", dlmSearch, {kurz});
        auto* e = dynamic_cast<TDDEnum*>(o.rec);
        ASSERT_NE(e, nullptr) << ident.toStdString() << " " << kurz.toStdString();
        EXPECT_EQ(e->d.Id, id);
        o.destroy();
    }
    EXPECT_EQ(gelesen - start, 1) << "the second line takes the cached value";
    // A short code the enumeration does not have, and a line without one, give no record.
    EXPECT_TRUE(Zeile("EN", dlmSearch, {QStringLiteral("~~")}).empty());
    EXPECT_TRUE(Zeile("EN", dlmSearch, {ieEmpty}).empty());
    // Without the enumeration (base 0) nothing is looked up.
    base->StaticData.clear();
    EXPECT_TRUE(Zeile("EN", dlmSearch, {kurz}).empty());
    EndTransaction();
}

// The look-ups in a file import as the engine reads it: a nation found by its code is taken, a
// missing one follows the create path and is made once; a language or a currency that does not
// exist refuses its line into the error file; a language line without a code counts as found and
// makes nothing.
TEST_F(CachedLookup, AFileImportTakesFoundNationsCreatesMissingOnesAndRefusesAMissingLanguage)
{
    const auto zeile = [](const char* name, TDataLineMode mode, const QStringList& werte) {
        TDataLine l;
        l.Deep = 1;
        l.DataName = QString::fromLatin1(name);
        l.Mode = mode;
        l.Data = werte;
        return l.AsLine().toLatin1() + "\r\n";
    };
    // A nation made anew needs its language and currency: here by the numbers of existing ones.
    TImpExporterTableConfig* nat = Table(config, QStringLiteral("NATS"), QStringLiteral("Nation"));
    nat->ImpExporterFriendlyClassName = QStringLiteral("Nation-Cached");
    Field(*nat, QStringLiteral("Code"), ieftData, true);
    Field(*nat, QStringLiteral("Bezeichnung"), ieftData);
    Field(*nat, QStringLiteral("ISO_Code"), ieftData);
    Field(*nat, QStringLiteral("Sprache_ID"), ieftData);
    Field(*nat, QStringLiteral("Waehrung_ID"), ieftData);
    TImpExporterTableConfig* wae = Table(config, QStringLiteral("WAE"), QStringLiteral("Waehrung"));
    wae->ImpExporterFriendlyClassName = QStringLiteral("Waehrung-Cached");
    Field(*wae, QStringLiteral("Bezeichnung"), ieftData, true);
    config.RegisterAll();
    const auto de = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& x) {
        x.SSprache(QStringLiteral("DQ"));
        x.SBezeichnung(QStringLiteral("Deutsch"));
    });
    const auto eur = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& x) { x.SBezeichnung(QStringLiteral("QEU")); });
    const QString sprache = QString::number(de->fID);
    const QString waehrung = QString::number(eur->fID);
    const int nationen = Nationen();
    TBaseSprache s;
    const int sprachen = s.GetPB()->GetRecCount();
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("codes.txt"));
    const QByteArray fehlend = zeile("SPR", dlmCreate, {QStringLiteral("QQ")});
    const QByteArray keineWaehrung = zeile("WAE", dlmSearch, {QStringLiteral("QXX")});
    TBaseWaehrung wz;
    const int waehrungen = wz.GetPB()->GetRecCount();
    qktest::writeAll(datei, zeile("NATS", dlmCreate, {QStringLiteral("Q00"), QStringLiteral("Land 0"), QStringLiteral("AQ"), sprache, waehrung})
                               + zeile("NATS", dlmCreate, {QStringLiteral("QZ1"), QStringLiteral("Neues Land"), QStringLiteral("ZQ"), sprache, waehrung})
                               + zeile("NATS", dlmCreate, {QStringLiteral("QZ1"), QStringLiteral("Neues Land"), QStringLiteral("ZQ"), sprache, waehrung})
                               + fehlend + zeile("SPR", dlmCreate, {ieEmpty}) + zeile("WAE", dlmSearch, {QStringLiteral("QEU")}) + keineWaehrung);
    {
        auto r = TImpExporterReadFromFile::CreateForInput(datei);
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 2);
    }
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(wz.GetPB()->GetRecCount(), waehrungen) << "a currency is looked up, never made";
    EXPECT_EQ(Nationen(), nationen + 1) << "only the missing nation is made, and once";
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4});
    n.SetKeyAlle_Nationen(QStringLiteral("QZ1"));
    n.GetPB()->Get(5);
    ASSERT_EQ(n.GetPB()->status(), 0);
    EXPECT_EQ(n.LBezeichnung().trimmed(), QStringLiteral("Neues Land"));
    EXPECT_EQ(s.GetPB()->GetRecCount(), sprachen);
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("codes.ERR"))), fehlend + keineWaehrung);
}
