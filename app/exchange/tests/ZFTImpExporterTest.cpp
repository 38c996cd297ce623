// The record kinds of booking transfer files on a real client database: re-dating, reversal and
// the substitute account on export (the books and the caller's record stay as they are), the
// version mark, and the source IDs an import reads without letting them reach a record.

#include "app/exchange/transfer/ZFTImpExporter.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/tests/KonfigBau.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/services/SharedMandantKl.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"
#include "tests/WaehrungsQuelle.h"

#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

// The process's formats come back as they were found, fixed or following the locale.
struct FormateZurueck {
    ~FormateZurueck()
    {
        if (fixiert)
            SetFormatSettings(vorher);
        else
            FollowLocaleFormatSettings();
    }
    const TFormatSettings vorher = FormatSettings();
    const bool fixiert = FormatSettingsFixed();
};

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
    // The record the import/exporter creates from its data line, in a transaction of its own that
    // an error aborts.
    static TImpExpObject Anlegen(TBaseImpExporter& ie)
    {
        BeginTransaction();
        TImpExpObject r;
        try {
            r = ie.CreateRecord();
        } catch (...) {
            AbortTransaction();
            throw;
        }
        EndTransaction();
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

// An imported line without a main-line number takes the next number of its header, a split part
// after the first the number of its main line; a line that brings its number keeps it. Every
// header counts from the start, and its document is new in this client: not processed.
TEST_F(ZFTSatzarten, AnImportedLineWithoutMainLineNumberTakesItsHeadersNextOneAndSplitPartsShareIt)
{
    Field(*Table(*config, QStringLiteral("JH"), TJournalHeader().GetTable()->fName), QStringLiteral("Belegdatum"), ieftData);
    TImpExporterTableConfig* jz = Table(*config, QStringLiteral("JZ"), TJournalZeile().GetTable()->fName);
    Field(*jz, QStringLiteral("inSplitt_Nummer"), ieftData);
    Field(*jz, QStringLiteral("hauptZeileSort"), ieftData);
    const FormateZurueck zurueck;
    SetFormatSettings(TFormatSettings());

    TImpExporterJournalHeaderBase kopf(nullptr, dlmCreate, QStringLiteral("JH"), 1);
    kopf.DataLine.AddData(QStringLiteral("05.01.2024"));
    TJournalHeader h;
    h.fVerarbeitet = true;
    h.SVerarbeitungsdatum(TDateTime::EncodeDate(2024, 1, 6));
    kopf.FHauptZeileSort = 9;
    kopf.FillRecordFromDataLine(&h, false);
    EXPECT_EQ(kopf.FHauptZeileSort, 0);
    EXPECT_FALSE(h.fVerarbeitet);
    EXPECT_EQ(double(h.LVerarbeitungsdatum()), NullDateTime);

    TImpExporterJournalZeileBase zeile(&kopf, dlmCreate, QStringLiteral("JZ"), 1);
    const struct {
        const char* was;
        const char* split;
        const char* sort;
        int16_t nummer;
        int32_t kopfDanach;
    } faelle[] = {
        {"a main line", "1", "0", 1, 1},
        {"its second split part", "2", "0", 1, 1},
        {"a line without split", "0", "0", 2, 2},
        {"a line that brings its number", "1", "7", 7, 2},
        {"a split part after it", "3", "0", 2, 2},
        {"the next main line", "1", "0", 3, 3},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        zeile.DataLine.Clear();
        zeile.DataLine.AddData(QString::fromLatin1(f.split));
        zeile.DataLine.AddData(QString::fromLatin1(f.sort));
        TJournalZeile z;
        zeile.FillRecordFromDataLine(&z, false);
        EXPECT_EQ(z.fhauptZeileSort, f.nummer);
        EXPECT_EQ(kopf.FHauptZeileSort, f.kopfDanach);
    }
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

namespace {

// A client whose primary and secondary currency are the given ones.
class WaehrungsQuelle : public IMandantInlandQuelle {
public:
    WaehrungsQuelle(int32_t primaer, int32_t sekundaer)
    {
        f.Waehrung_Primaer = TWaehrungDaten {primaer};
        f.Waehrung_Sekundaer = TWaehrungDaten {sekundaer};
    }
    std::optional<TFirmaDaten> Firma() override { return f; }
    TEuroUmstellungsLage EuroUmstellung() override { return {}; }
    std::optional<TSpracheDaten> FirmenstammSprache() override { return std::nullopt; }
    TFirmaDaten f;
};

// Reads the line an exporter of class T writes for quelle back into ziel, as an import does.
template <class T>
void Zurueck(const char* name, TRecord& quelle, TRecord& ziel)
{
    T aus(nullptr, dlmCreate, QString::fromLatin1(name), 1);
    aus.ReadRecord({&quelle, nullptr});
    T ein(nullptr, dlmCreate, QString::fromLatin1(name), 1);
    for (int i = 0; i < aus.DataLine.DataCount(); ++i)
        ein.DataLine.AddData(aus.DataLine.GetData(i));
    ein.FillRecordFromDataLine(&ziel, false);
}

} // namespace

// With one currency for both system currencies, the primary parts a file carries give way to the
// secondary ones; with two currencies they stay as they came.
TEST_F(ZFTSatzarten, TheImportTakesThePrimaryPartFromTheSecondaryOneWhenBothCurrenciesAreOne)
{
    struct Fall {
        int32_t primaer, sekundaer;
        int64_t kbNetto, kbMwst, kore; // cents after the import
    };
    for (const Fall& f : {Fall {5, 5, 10000, 2000, 3000}, Fall {5, 6, 11111, 2222, 3333}}) {
        SCOPED_TRACE(f.sekundaer);
        WaehrungsQuelle quelle(f.primaer, f.sekundaer);
        CreateMandantInland(quelle);
        TKontoBewegung kb;
        kb.fNetto_KB = Currency::FromRaw(1111100);
        kb.fNetto_KB_Euro = Currency::FromRaw(1000000);
        kb.fMwst_KB = Currency::FromRaw(222200);
        kb.fMwst_KB_Euro = Currency::FromRaw(200000);
        TKontoBewegung kbNeu;
        Zurueck<TImpExporterKontoBewegungBase>("KB", kb, kbNeu);
        TKoreBewegung kore;
        kore.fBetrag = Currency::FromRaw(333300);
        kore.fBetrag_Euro = Currency::FromRaw(300000);
        TKoreBewegung koreNeu;
        Zurueck<TImpExporterKoreBewegungBase>("KORE", kore, koreNeu);
        FreeMandantInland();
        EXPECT_EQ(Currency(kbNeu.fNetto_KB).Raw() / 100, f.kbNetto);
        EXPECT_EQ(Currency(kbNeu.fMwst_KB).Raw() / 100, f.kbMwst);
        EXPECT_EQ(Currency(kbNeu.fNetto_KB_Euro).Raw() / 100, 10000) << "the secondary part as it came";
        EXPECT_EQ(Currency(koreNeu.fBetrag).Raw() / 100, f.kore);
    }
}

// A movement that names the open item it pays or was paid by, by date, number and account,
// finds that item once the whole file is in; a marked-empty reference registers nothing, and a
// date that does not convert ends the import.
TEST_F(ZFTSatzarten, AMovementFindsTheOpenItemItNamesByDateNumberAndAccount)
{
    TImpExporterTableConfig* t = Table(*config, QStringLiteral("KBO"), TBaseKontoBewegung().GetTable()->fName);
    t->NoSearch = true;
    for (const char* f : {"Akonto_OP_Header.OP_Datum", "Akonto_OP_Header.OP_Nummer", "Akonto_OP_Header.Konto.Ktonr",
                          "Vereinnahmt_OP_Header.OP_Datum", "Vereinnahmt_OP_Header.OP_Nummer", "Vereinnahmt_OP_Header.Konto.Ktonr"})
        Field(*t, QString::fromLatin1(f), ieftData, true);
    Field(*t, QStringLiteral("ID"), ieftData);
    Field(*t, QStringLiteral("JouZeile_ID"), ieftData);
    Field(*t, QStringLiteral("Konto_ID"), ieftData);
    Field(*t, QStringLiteral("Waehrung_1_ID"), ieftData);
    config->RegisterAll();
    auto konto = Konto("2800", kaKundenkonto);
    auto beleg = qktest::MandantTestDb::Insert<TBaseJournalHeader>([](TBaseJournalHeader&) {});
    auto zeile = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) { z.fJouHead_ID = beleg->fID; });
    const QByteArray zeileID = QByteArray::number(zeile->fID);
    auto eur = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) { w.SBezeichnung(QStringLiteral("EUR")); });
    auto kopf = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
        h.fKonto_ID = konto->fID;
        h.SOP_Nummer(QStringLiteral("R-17"));
        h.SOP_Datum(TDateTime::EncodeDate(2024, 2, 1));
    });
    const auto importiere = [&](const QStringList& werte) {
        TImpExporterKontoBewegungBase ie(nullptr, dlmCreate, QStringLiteral("KBO"), 1);
        for (const QString& w : werte)
            ie.DataLine.AddData(w);
        ie.DataLine.AddData(QString::fromLatin1(zeileID));
        ie.DataLine.AddData(QString::number(konto->fID));
        ie.DataLine.AddData(QString::number(eur->fID));
        TImpExpObject r = Anlegen(ie);
        auto* kb = dynamic_cast<TBaseKontoBewegung*>(r.rec);
        const int32_t id = kb ? int32_t(kb->fID) : 0;
        r.destroy();
        return id;
    };
    ZFTImportListenFreigeben();
    // dates as the program writes them, in its own format
    const FormateZurueck zurueck;
    SetFormatSettings(TFormatSettings());
    const auto tag = [](int d) { return FormatDateTime(FormatSettings().ShortDateFormat, TDateTime::EncodeDate(2024, 2, d)); };
    const int32_t bezahlt = importiere({"@E_", "", "", tag(1), "R-17", "2800", "4711"});
    const int32_t anzahlung = importiere({tag(2), "R-17", "2800", "", "", "", "4712"});
    ASSERT_NE(bezahlt, 0);
    ASSERT_EQ(ZFTImportListen().fAkontoOP.size(), 2u) << "one link each; the empty references register none";
    EXPECT_FALSE(ZFTImportListen().fAkontoOP[0].fAkonto);
    EXPECT_EQ(ZFTImportListen().fAkontoOP[0].fOPKonto_ID, konto->fID);
    ZFTAkontoOPVerknuepfen();
    TBaseKontoBewegung kb;
    ASSERT_TRUE(ZFTLiesID(kb, bezahlt));
    EXPECT_EQ(kb.fJouHead_ID, beleg->fID) << "the document of its journal line";
    EXPECT_EQ(kb.fVereinnahmt_OPH_ID, kopf->fID);
    EXPECT_EQ(kb.fAkonto_OP_Header_ID, 0);
    ASSERT_TRUE(ZFTLiesID(kb, anzahlung));
    EXPECT_EQ(kb.fAkonto_OP_Header_ID, 0) << "no open item of that date";
    EXPECT_THROW(importiere({"32.13.2024x", "R-17", "2800", "", "", "", "4713"}), EConvertError);
    ZFTImportListenFreigeben();
}

// A cost movement belongs to the document of its account movement, and one without a profit
// centre takes the company's default one.
TEST_F(ZFTSatzarten, ACostMovementJoinsItsAccountMovementsDocumentAndTheDefaultProfitCentre)
{
    TImpExporterTableConfig* t = Table(*config, QStringLiteral("KOREI"), TKoreBewegung().GetTable()->fName);
    for (const char* f : {"KontoBew_ID", "Profitcenter_ID"})
        Field(*t, QString::fromLatin1(f), ieftData);
    config->RegisterAll();
    auto beleg = qktest::MandantTestDb::Insert<TBaseJournalHeader>([](TBaseJournalHeader& h) { h.SBelegdatum(TDateTime::EncodeDate(2024, 4, 2)); });
    auto kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) { r.fJouHead_ID = beleg->fID; });
    auto standard = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& p) { p.SCode(QStringLiteral("01")); });
    auto eigenes = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& p) { p.SCode(QStringLiteral("02")); });
    qktest::MandantTestDb::Insert<TBaseFirma>([&](TBaseFirma& f) {
        f.fID = 0;
        f.fDefProfitcenter_ID = standard->fID;
    });
    CreateFirmenStamm();
    struct Fall {
        int32_t kontoBew, profitcenter;
        int32_t beleg, erwartetesProfitcenter;
    };
    for (const Fall& f : {Fall {kb->fID, 0, beleg->fID, standard->fID}, Fall {kb->fID, eigenes->fID, beleg->fID, eigenes->fID},
                          Fall {0, 0, 0, standard->fID}}) {
        SCOPED_TRACE(f.profitcenter);
        TImpExporterKoreBewegungBase ie(nullptr, dlmCreate, QStringLiteral("KOREI"), 1);
        ie.DataLine.AddData(QString::number(f.kontoBew));
        ie.DataLine.AddData(QString::number(f.profitcenter));
        TKoreBewegung k;
        ie.FillRecordFromDataLine(&k, false);
        EXPECT_EQ(k.fJouHead_ID, f.beleg);
        EXPECT_EQ(k.fProfitcenter_ID, f.erwartetesProfitcenter);
    }
    // Without an account movement, the document the enclosing import has just created; an
    // enclosing import that created nothing passes the question on to the one around it.
    auto anderer = qktest::MandantTestDb::Insert<TBaseJournalHeader>([](TBaseJournalHeader& h) { h.SBelegdatum(TDateTime::EncodeDate(2024, 5, 2)); });
    for (const bool mitKopf : {true, false}) {
        SCOPED_TRACE(mitKopf);
        TImpExporterJournalHeaderBase aussen(nullptr, dlmCreate, QStringLiteral("JOUHEAD"), 1);
        if (mitKopf) {
            auto* h = new TBaseJournalHeader;
            ASSERT_TRUE(ZFTLiesID(*h, anderer->fID));
            aussen.CreatedRecord.rec = h;
        }
        TImpExporterJournalHeaderBase mitte(&aussen, dlmCreate, QStringLiteral("JOUHEAD"), 2);
        TImpExporterKoreBewegungBase ie(&mitte, dlmCreate, QStringLiteral("KOREI"), 3);
        ie.DataLine.AddData(QStringLiteral("0"));
        ie.DataLine.AddData(QStringLiteral("0"));
        TKoreBewegung k;
        ie.FillRecordFromDataLine(&k, false);
        EXPECT_EQ(k.fJouHead_ID, mitKopf ? anderer->fID : 0);
    }
    FreeFirmenStamm();
}

// Movements of a file written and read with the shipped configuration settle their item as the
// last of them is stored, or leave it open; the foreign part travels with them, so neither a
// home-currency item nor one in a foreign currency stays open by a part the file lost; a line of
// an older file, without that part, still reads field by field.
TEST_F(ZFTSatzarten, AnItemTheImportedMovementsSettleIsPaidAndOneTheyLeaveOpenIsNot)
{
    config->UnregisterAll();
    glbImpExpConfigMain = nullptr;
    LadeImpExpKonfiguration();
    const auto konfiguration = qScopeGuard([&] {
        GibImpExpKonfigurationFrei();
        glbImpExpConfigMain = config.get();
        config->RegisterAll();
    });
    auto eur = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
        w.SBezeichnung(QStringLiteral("EUR"));
        w.fCode = 978;
    });
    auto usd = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
        w.SBezeichnung(QStringLiteral("USD"));
        w.fCode = 840;
    });
    qktest::WaehrungsQuelle quelle;
    quelle.primaer = quelle.sekundaer = eur->fID;
    CreateMandantInland(quelle);
    const auto frei = qScopeGuard([] {
        // the records this test's direct exports and the amounts cached go with the database
        TConfiguratedMKImpexporter::ExportRefCache().clear();
        FreeMandantInland();
        ClearWehSnapshotList();
    });
    auto konto = Konto("2800", kaKundenkonto);
    // dates as the program's start fixes them, numbers as this process reads them back
    const FormateZurueck zurueck;
    TFormatSettings formate = zurueck.vorher;
    formate.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
    formate.DateSeparator = u'.';
    formate.TimeSeparator = u':';
    SetFormatSettings(formate);
    struct Bew {
        int betrag, fremd;
        TBuchvorgang bv;
    };
    struct Fall {
        const char* name;
        bool dollar; // the item and its movements in a foreign currency
        std::vector<Bew> vorhanden, importiert;
        int offen; // the primary part left open
    } faelle[] = {
        {"the copies of a settled item", false, {{100, 100, bvOhneZahlung}, {-100, -100, bvZahlung}},
         {{100, 100, bvOhneZahlung}, {-100, -100, bvZahlung}}, 0},
        {"payments in parts settle the invoice", false, {{100, 100, bvOhneZahlung}}, {{-30, -30, bvZahlung}, {-70, -70, bvZahlung}}, 0},
        {"a payment in part leaves it open", false, {{100, 100, bvOhneZahlung}}, {{-30, -30, bvZahlung}, {-20, -20, bvZahlung}}, 50},
        {"a payment in dollars settles a dollar invoice", true, {{100, 110, bvOhneZahlung}}, {{-100, -110, bvZahlung}}, 0},
    };
    // The open-item movement a line of the shipped configuration gives.
    const auto Einlesen = [](const QStringList& zeile) {
        TImpExporterOPBewegungBase ie(nullptr, dlmCreate, QStringLiteral("ZFT_OP_Bewegung"), 1);
        for (const QString& v : zeile)
            ie.DataLine.AddData(v);
        return Anlegen(ie);
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t waehrung = f.dollar ? usd->fID : eur->fID;
        auto kopf = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
            h.fKonto_ID = konto->fID;
            h.SOP_Nummer(QStringLiteral("R-%1").arg(++n));
            h.SOP_Datum(TDateTime::EncodeDate(2024, 3, 5));
            h.fWaehrung_ID = waehrung;
        });
        int gruppe = 100 * n; // one group each, as the key of group and kind asks
        const auto fuellen = [&](TBaseOPBewegung& o, const Bew& b) {
            o.fOPHeader_ID = kopf->fID;
            o.fWaehrung_1_ID = waehrung;
            o.SWaehrung_Auto_Nr(aeNicht);
            o.SBelegdatum(TDateTime::EncodeDate(2024, 3, 5));
            o.fBetrag = o.fBetrag_Euro = Currency(b.betrag);
            o.fBetrag_Fremd = Currency(b.fremd);
            o.SBuchvorgang_Nr(b.bv);
            o.SOP_Bearbeitung_Nr(b.bv == bvOhneZahlung ? opBildung : opAusgleich);
            o.SZahlungsstatus_Nr(zsGebucht);
            o.fFindIt = ++gruppe;
        };
        for (const Bew& b : f.vorhanden)
            qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& o) { fuellen(o, b); });
        ZFTImportListenFreigeben();
        for (const Bew& b : f.importiert) {
            TBaseOPBewegung quelleBew;
            quelleBew.Init();
            fuellen(quelleBew, b);
            const QStringList zeile = Zeile<TImpExporterOPBewegungBase>("ZFT_OP_Bewegung", quelleBew);
            TImpExpObject r = Einlesen(zeile);
            auto* neu = dynamic_cast<TBaseOPBewegung*>(r.rec);
            ASSERT_NE(neu, nullptr);
            EXPECT_EQ(neu->fOPHeader_ID, kopf->fID);
            EXPECT_EQ(Currency(neu->fBetrag), Currency(b.betrag)) << zeile.join(u'|').toStdString();
            EXPECT_EQ(Currency(neu->fBetrag_Fremd), Currency(b.fremd));
            r.destroy();
        }
        TOPHeader h;
        ASSERT_TRUE(ZFTLiesID(h, kopf->fID));
        EXPECT_EQ(bool(h.fBezahlt), f.offen == 0);
        EXPECT_EQ(h.LSummeOffen()->CompareAllZero(), f.offen == 0)
            << h.LSummeOffen()->InternBetragPri().ToDouble() << " " << h.LSummeOffen()->InternBetragEuro().ToDouble() << " "
            << h.LSummeOffen()->InternBetragF().ToDouble();
        EXPECT_EQ(h.LSummeOffen()->InternBetragPri(), Currency(f.offen));
    }
    ZFTImportListenFreigeben();

    // A line written before the foreign part travelled still reads: the part it lacks is empty
    // and nothing else moves.
    {
        auto kopf = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
            h.fKonto_ID = konto->fID;
            h.SOP_Nummer(QStringLiteral("R-alt"));
            h.SOP_Datum(TDateTime::EncodeDate(2024, 3, 5));
            h.fWaehrung_ID = eur->fID;
        });
        TBaseOPBewegung alt;
        alt.Init();
        alt.fOPHeader_ID = kopf->fID;
        alt.fWaehrung_1_ID = eur->fID;
        alt.SBelegdatum(TDateTime::EncodeDate(2024, 3, 5));
        alt.fBetrag = alt.fBetrag_Euro = alt.fBetrag_Fremd = Currency(100);
        alt.SBuchvorgang_Nr(bvOhneZahlung);
        alt.SOP_Bearbeitung_Nr(opBildung);
        alt.SZahlungsstatus_Nr(zsGebucht);
        alt.fFindIt = 900;
        QStringList zeile = Zeile<TImpExporterOPBewegungBase>("ZFT_OP_Bewegung", alt);
        zeile.removeLast();
        TImpExpObject r = Einlesen(zeile);
        auto* neu = dynamic_cast<TBaseOPBewegung*>(r.rec);
        ASSERT_NE(neu, nullptr);
        EXPECT_EQ(neu->fOPHeader_ID, kopf->fID);
        EXPECT_EQ(std::vector<Currency>({neu->fBetrag, neu->fBetrag_Euro, neu->fBetrag_Fremd}),
                  std::vector<Currency>({Currency(100), Currency(100), Currency()}));
        EXPECT_EQ(neu->LBuchvorgang_Nr(), bvOhneZahlung);
        EXPECT_EQ(neu->LZahlungsstatus_Nr(), zsGebucht);
        r.destroy();
        ZFTImportListenFreigeben();
    }

    // The cost movements of a file keep all three parts of their amounts as well.
    TKoreBewegung kore;
    kore.Init();
    kore.fWaehrung_1_ID = usd->fID;
    kore.fBetrag = kore.fBetrag_Euro = Currency(100);
    kore.fBetrag_Fremd = Currency(110);
    TKoreBewegung koreNeu;
    Zurueck<TImpExporterKoreBewegungBase>("ZFT_Kore_Bewegung", kore, koreNeu);
    EXPECT_EQ(std::vector<Currency>({koreNeu.fBetrag, koreNeu.fBetrag_Euro, koreNeu.fBetrag_Fremd}),
              std::vector<Currency>({Currency(100), Currency(100), Currency(110)}));
}
