// The record kinds of booking transfer files on a real client database: re-dating, reversal and
// the substitute account on export (the books and the caller's record stay as they are), the
// version mark, and the source IDs an import reads without letting them reach a record.

#include "app/exchange/transfer/ZFTImpExporter.h"

#include "app/exchange/tests/KonfigBau.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZFTSatzarten : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<qktest::MandantTestDb>();
        config = std::make_unique<TImpExporterConfig>();
        auto tabelle = [&](const char* name, TRecord&& r, std::initializer_list<const char*> felder) {
            TImpExporterTableConfig* t = Table(*config, QString::fromLatin1(name), r.GetTable()->fName);
            for (const char* f : felder)
                Field(*t, QString::fromLatin1(f), ieftData);
        };
        tabelle("KB", TKontoBewegung(), {"Belegdatum", "Mwst_Periode", "Netto_KB", "Netto_KB_Euro", "Netto_KB_Fremd", "Mwst_KB",
                                         "Mwst_KB_Euro", "Mwst_KB_Fremd", "Konto_ID", "ID", "Akonto_KtoB_ID"});
        tabelle("KORE", TKoreBewegung(), {"Belegdatum", "Datum", "Betrag", "Betrag_Euro", "Betrag_Fremd"});
        tabelle("OPB", TBaseOPBewegung(), {"Belegdatum", "FindIt", "Betrag", "ID", "KontoBew2_ID"});
        tabelle("VER", TBaseJournalHeader(), {"Version", "Belegdatum"});
        glbImpExpConfigMain = config.get();
        config->RegisterAll();
    }
    void TearDown() override
    {
        config->UnregisterAll();
        glbImpExpConfigMain = nullptr;
        config.reset();
        db.reset();
    }
    // The data line an exporter of class T writes for rec under the configuration name.
    template <class T>
    static QStringList Zeile(const char* name, TRecord& rec)
    {
        T ie(nullptr, dlmCreate, QString::fromLatin1(name), 1);
        ie.ReadRecord({&rec, nullptr});
        QStringList r;
        for (int i = 0; i < ie.DataLine.DataCount(); ++i)
            r << ie.DataLine.GetData(i);
        return r;
    }
    static std::unique_ptr<TBaseKonto> Konto(const char* nr, TKontoart art)
    {
        return qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SKontoart_Nr(art);
        });
    }
    std::unique_ptr<qktest::MandantTestDb> db;
    std::unique_ptr<TImpExporterConfig> config;
};

} // namespace

TEST_F(ZFTSatzarten, AnAccountMovementIsReDatedReversedAndMovedOntoTheSubstituteAccountOnlyInTheFile)
{
    auto sach = Konto("4000", kaSachkonto);
    auto kunde = Konto("20001", kaKundenkonto);
    auto ersatz = Konto("9999", kaSachkonto);
    TKontoBewegung kb;
    kb.fID = 41;
    kb.SBelegdatum(TDateTime::EncodeDate(2024, 1, 5));
    kb.fNetto_KB = Currency(100);
    kb.fNetto_KB_Euro = Currency(100);
    kb.fNetto_KB_Fremd = Currency(120);
    kb.fMwst_KB = Currency(20);
    kb.fMwst_KB_Euro = Currency(20);
    kb.fMwst_KB_Fremd = Currency(24);
    kb.fKonto_ID = sach->fID;
    kb.SKontoart_Nr(kaSachkonto);
    const QStringList normal = Zeile<TImpExporterKontoBewegungBase>("KB", kb);
    ASSERT_EQ(normal.size(), 11);

    struct Fall {
        const char* was;
        int32_t storno;
        TKontoart art;
        int32_t konto;
        bool umgebucht;
    };
    const Fall faelle[] = {
        {"reversal", -1, kaSachkonto, sach->fID, false},
        {"the selected movement", 41, kaSachkonto, sach->fID, true},
        {"another G/L movement", 7, kaSachkonto, sach->fID, false},
        {"a customer movement", 7, kaKundenkonto, kunde->fID, true},
    };
    for (const Fall& f : faelle) {
        kb.fKonto_ID = f.konto;
        kb.SKontoart_Nr(f.art);
        QStringList z;
        {
            TZFTExportEinstellung e(TDateTime::EncodeDate(2024, 3, 14), f.storno, QStringLiteral("9999"));
            z = Zeile<TImpExporterKontoBewegungBase>("KB", kb);
        }
        ASSERT_EQ(z.size(), 11) << f.was;
        EXPECT_TRUE(z[0].startsWith(QStringLiteral("15.03.2024"))) << f.was << ": the day after the stored one, " << z[0].toStdString();
        EXPECT_NE(z[1], normal[1]) << f.was << ": the VAT period follows the new date";
        for (int i = 2; i < 8; ++i)
            EXPECT_EQ(z[i], QStringLiteral("-") + normal[i]) << f.was << " amount " << i;
        EXPECT_EQ(z[8], QString::number(f.umgebucht ? ersatz->fID : f.konto)) << f.was;
        EXPECT_EQ(kb.fKonto_ID, f.konto) << "the caller's record keeps its account";
        EXPECT_EQ(Currency(kb.fNetto_KB), Currency(100)) << "and its amounts";
    }
    EXPECT_EQ(double(glbZFTExportDatum), NullDateTime) << "the settings are reset when the export ends";
    EXPECT_EQ(glbZFTStornoKontoBewID, 0);
    EXPECT_TRUE(glbZFTErsatzKtonr.isEmpty());
    kb.fKonto_ID = sach->fID;
    EXPECT_EQ(Zeile<TImpExporterKontoBewegungBase>("KB", kb), normal) << "without settings nothing changes";
}

TEST_F(ZFTSatzarten, CostAndOpenItemMovementsAreReDatedAndReversedEachInItsOwnWay)
{
    TKoreBewegung k;
    k.SBelegdatum(TDateTime::EncodeDate(2024, 1, 5));
    k.SDatum(TDateTime::EncodeDate(2024, 1, 6));
    k.fBetrag = Currency(50);
    k.fBetrag_Euro = Currency(50);
    k.fBetrag_Fremd = Currency(60);
    TBaseOPBewegung op;
    op.SBelegdatum(TDateTime::EncodeDate(2024, 1, 5));
    op.fFindIt = 42;
    op.fBetrag = Currency(70);
    const QStringList kNormal = Zeile<TImpExporterKoreBewegungBase>("KORE", k);
    const QStringList opNormal = Zeile<TImpExporterOPBewegungBase>("OPB", op);
    TZFTExportEinstellung e(TDateTime::EncodeDate(2024, 3, 14), -1);
    const QStringList kz = Zeile<TImpExporterKoreBewegungBase>("KORE", k);
    ASSERT_EQ(kz.size(), 5);
    EXPECT_TRUE(kz[0].startsWith(QStringLiteral("15.03.2024"))) << kz[0].toStdString();
    EXPECT_TRUE(kz[1].startsWith(QStringLiteral("15.03.2024"))) << kz[1].toStdString();
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(kz[i], QStringLiteral("-") + kNormal[i]);
    const QStringList oz = Zeile<TImpExporterOPBewegungBase>("OPB", op);
    ASSERT_EQ(oz.size(), 5);
    EXPECT_TRUE(oz[0].startsWith(QStringLiteral("15.03.2024")));
    EXPECT_EQ(oz[1], QStringLiteral("1000042")) << "a reversal forms open-item groups of its own";
    EXPECT_EQ(oz[2], opNormal[2]) << "open-item amounts keep their sign";
}

TEST_F(ZFTSatzarten, TheVersionMarkWritesOnesAndSourceIdsAreReadWithoutReachingTheRecord)
{
    TBaseJournalHeader h;
    h.SBelegdatum(TDateTime::EncodeDate(2024, 1, 5));
    EXPECT_EQ(Zeile<TImpExporterVersionskontrolleBase>("VER", h), (QStringList {QStringLiteral("1"), QStringLiteral("1")}));

    TImpExporterKontoBewegungBase kb(nullptr, dlmCreate, QStringLiteral("KB"), 1);
    for (int i = 0; i < 11; ++i)
        kb.DataLine.AddData(i == 9 ? QStringLiteral("4711") : i == 10 ? QStringLiteral("815") : QStringLiteral("x"));
    int pos = 9;
    EXPECT_FALSE(kb.DoSpecialImportFeature(8, pos)) << "an ordinary field is the engine's";
    EXPECT_EQ(pos, 9);
    EXPECT_TRUE(kb.DoSpecialImportFeature(9, pos));
    EXPECT_TRUE(kb.DoSpecialImportFeature(10, pos));
    EXPECT_EQ(pos, 11);
    EXPECT_EQ(kb.fKontoID, 4711);
    EXPECT_EQ(kb.fAkontoKontoID, 815);

    TImpExporterOPBewegungBase opb(nullptr, dlmCreate, QStringLiteral("OPB"), 1);
    for (const char* v : {"d", "1", "2", "kein", "9"})
        opb.DataLine.AddData(QString::fromLatin1(v));
    pos = 3;
    EXPECT_THROW(opb.DoSpecialImportFeature(3, pos), EConvertError) << "a source ID that is no number ends the import";
    pos = 4;
    EXPECT_TRUE(opb.DoSpecialImportFeature(4, pos));
    EXPECT_EQ(opb.fKontoBew2, 9);
}

TEST_F(ZFTSatzarten, AReversalLeavesOutCollectiveAccountPostingsAndRebookingsNeverTravel)
{
    TImpExporterJournalZeileBase zeile(nullptr, dlmCreate, QStringLiteral("KB"), 1);
    TImpExporterKontoBewegungBase bewegung(nullptr, dlmCreate, QStringLiteral("KB"), 1);
    TKontoBewegung personen;
    personen.SBuchungstyp_Nr(btPersonen);
    TKontoBewegung haupt;
    haupt.SBuchungstyp_Nr(btHaupt);
    EXPECT_FALSE(zeile.DoNotExport(&personen)) << "a normal export writes every movement of a line";
    {
        TZFTExportEinstellung e(TDateTime(NullDateTime), -1);
        EXPECT_TRUE(zeile.DoNotExport(&personen));
        EXPECT_FALSE(zeile.DoNotExport(&haupt));
    }
    auto alt = qktest::MandantTestDb::Insert<TBaseOPBewegung>([](TBaseOPBewegung& r) { r.fFindIt = 1; });
    auto umbuchung = qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& r) {
        r.fFindIt = 2;
        r.fUmbuchungs_OPBew_ID = alt->fID;
    });
    auto andere = qktest::MandantTestDb::Insert<TBaseOPBewegung>([](TBaseOPBewegung& r) { r.fFindIt = 3; });
    EXPECT_TRUE(bewegung.DoNotExport(umbuchung.get())) << "a rebooking";
    EXPECT_TRUE(bewegung.DoNotExport(alt.get())) << "an item that was rebooked";
    EXPECT_FALSE(bewegung.DoNotExport(andere.get()));
}

TEST_F(ZFTSatzarten, AnImportGivesEachSourceGroupOneNewGroupAboveTheClientsHighest)
{
    ZFTImportListenFreigeben();
    EXPECT_EQ(ZFTNeueFindIt(5), 1) << "a client without open-item movements starts at 1";
    qktest::MandantTestDb::Insert<TBaseOPBewegung>([](TBaseOPBewegung& r) { r.fFindIt = 41; });
    qktest::MandantTestDb::Insert<TBaseOPBewegung>([](TBaseOPBewegung& r) { r.fFindIt = 3; });
    EXPECT_EQ(ZFTNeueFindIt(5), 1) << "within one import a source group keeps its number";
    ZFTImportListenFreigeben();
    EXPECT_EQ(ZFTNeueFindIt(7), 42);
    EXPECT_EQ(ZFTNeueFindIt(7), 42);
    qktest::MandantTestDb::Insert<TBaseOPBewegung>([](TBaseOPBewegung& r) { r.fFindIt = 42; });
    EXPECT_EQ(ZFTNeueFindIt(8), 43);
}

TEST_F(ZFTSatzarten, TheLinksOfTheNewRecordsFollowTheSourceIdsWhereTheirRecordsCameAlong)
{
    auto kb = [](int32_t beleg) {
        return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) { r.fJouHead_ID = beleg; });
    };
    auto anzahlung = kb(1);
    auto schluss = kb(2);
    auto zweite = kb(3);
    auto opAlt = qktest::MandantTestDb::Insert<TBaseOPBewegung>([](TBaseOPBewegung& r) { r.fFindIt = 1; });
    auto op = qktest::MandantTestDb::Insert<TBaseOPBewegung>([](TBaseOPBewegung& r) { r.fFindIt = 2; });
    ZFTImportListenFreigeben();
    TZFTImportListen& l = ZFTImportListen();
    l.fKontoBew.insert(100, anzahlung->fID);
    l.fKontoBew.insert(300, zweite->fID);
    l.fKontoBew.insert(400, 987654); // mapped, but the record is gone
    l.fOPBew.insert(500, opAlt->fID);
    l.fAkonto.push_back({schluss->fID, 100, true});
    l.fAkonto.push_back({schluss->fID, 200, false}); // its movement was not in the file
    l.fOPKontoBew.push_back({op->fID, 300, 400, 500});
    auto kopf = qktest::MandantTestDb::Insert<TBaseOPHeader>([](TBaseOPHeader& h) {
        h.fKonto_ID = 77;
        h.SOP_Nummer(QStringLiteral("R-17"));
        h.SOP_Datum(TDateTime::EncodeDate(2024, 2, 1));
    });
    l.fAkontoOP.push_back({zweite->fID, TDateTime::EncodeDate(2024, 2, 1), QStringLiteral("R-17"), 77, QString(), false});
    l.fAkontoOP.push_back({zweite->fID, TDateTime::EncodeDate(2024, 2, 2), QStringLiteral("R-17"), 77, QString(), true});
    ZFTAkontoVerknuepfen();
    ZFTAkontoOPVerknuepfen();
    ZFTOPBewVerknuepfen();
    TBaseKontoBewegung z;
    z.SetKeyID(zweite->fID);
    z.GetPB()->Curr();
    EXPECT_EQ(z.fVereinnahmt_OPH_ID, kopf->fID) << "the open item found by account, number and date";
    EXPECT_EQ(z.fAkonto_OP_Header_ID, 0) << "an open item of another date is not the one";
    TBaseKontoBewegung s;
    s.SetKeyID(schluss->fID);
    s.GetPB()->Curr();
    EXPECT_EQ(s.fAkonto_KtoB_ID, anzahlung->fID);
    EXPECT_EQ(s.fVereinnahmt_KtoB_ID, 0);
    TBaseOPBewegung o;
    o.SetKeyID(op->fID);
    o.GetPB()->Curr();
    EXPECT_EQ(o.fKontoBew2_ID, zweite->fID);
    EXPECT_EQ(o.fInaktiv_KontoBew_ID, 0);
    EXPECT_EQ(o.fUmbuchungs_OPBew_ID, opAlt->fID);
    ZFTImportListenFreigeben();
    EXPECT_TRUE(ZFTImportListen().fKontoBew.isEmpty() && ZFTImportListen().fAkonto.empty());
}
