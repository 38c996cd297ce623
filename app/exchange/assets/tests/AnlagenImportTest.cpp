// The fixed-asset text import on the asset client: files written here in the standard formats
// the program ships, read in two passes through the asset manager.

#include "app/assets/tests/AfaFixture.h"

#include "app/exchange/assets/AfaImpExporter.h"
#include "app/exchange/assets/AnlagenImport.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/ImpExpMsg.h"
#include "tests/Zahlen.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

class AnlagenImport : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        ASSERT_TRUE(tmp.isValid());
        vorher = SetIEMsgSink([this](const TIEMsg& m) { meldungen << QStringLiteral("%1 %2").arg(m.Level()).arg(m.Text()); });
    }
    void TearDown() override
    {
        SetIEMsgSink(std::move(vorher));
        AfaFixture::TearDown();
    }

    // The lines as a file of the standard formats (Windows-1252, CR LF); amounts in the
    // program's number format.
    QString datei(const QStringList& zeilen, const QString& name = QStringLiteral("anlagen.txt"))
    {
        const QString pfad = tmp.filePath(name);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& z : zeilen)
            f.write(z.toLatin1() + "\r\n");
        return pfad;
    }
    QString fehlerDatei(const QString& name = QStringLiteral("anlagen")) const { return tmp.filePath(name + QStringLiteral(".ERR")); }
    static QStringList zeilenVon(const QString& pfad)
    {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList z = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return z;
    }

    // An asset line: account, code, description, acquisition date, the category's useful life,
    // the acquisition value and the book value at the start of the register; the rest as given.
    struct Zeile {
        QString konto, code, bezeichnung, anschaffung, nutzungsdauer, wert, buchwert;
        QString zusatz = QStringLiteral("0");
        QString inventar;
        QString jahrBis;
        QString umbuchenNach;
        QString abgang;
        QString totalabgang;
        QString prozent;
    };
    static QString anlageZeile(const Zeile& z)
    {
        // Satzart; account; code; additional investment; inventory no.; description 1 and 2;
        // acquisition; putting into service; supplier; invoice; useful life; percentage;
        // monthly; low value; fiscal year (end); asset value; book value; five reserves;
        // movement's useful life, percentage, remaining life; transfer; disposal date; total.
        return QStringList {QStringLiteral("Anlagegut"), z.konto, z.code, z.zusatz, z.inventar, z.bezeichnung, QString(), z.anschaffung,
                            z.anschaffung, QString(), QString(), z.nutzungsdauer, z.prozent, QString(), QString(), z.jahrBis,
                            z.wert, z.buchwert, QString(), QString(), QString(), QString(), QString(),
                            z.nutzungsdauer, QString(), QString(), z.umbuchenNach, z.abgang, z.totalabgang}
            .join(u';');
    }

    static std::unique_ptr<TAnlagegut> anlageMit(const char* ktonr, int32_t code)
    {
        auto a = std::make_unique<TAnlagegut>();
        a->GetPB()->SetStatusFilter({4, 9});
        a->SetKeyCode(QString::fromLatin1(ktonr), code, false);
        a->GetPB()->Curr();
        return a->GetPB()->status() == 0 ? std::move(a) : nullptr;
    }
    static std::unique_ptr<TAfaManager> manager(const TAnlagegut& a)
    {
        auto m = std::make_unique<TAfaManager>();
        m->SetAnlagegut(&a);
        return m;
    }
    static std::vector<int32_t> codesAuf(const char* ktonr)
    {
        std::vector<int32_t> codes;
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LSachkonto_Ktonr().trimmed() == QLatin1String(ktonr))
                codes.push_back(a.fCode);
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    void abschlussSpeichern(TDateTime d)
    {
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Curr();
        MandantDivEinstellung->SAFA_AbschlussDatum(d);
        MandantDivEinstellung->GetPB()->Update();
    }
    static TDateTime gespeicherterAbschluss()
    {
        TMandantDivEinstRec e;
        e.SetKey();
        e.GetPB()->Curr();
        return e.LAFA_AbschlussDatum();
    }

    QTemporaryDir tmp;
    QStringList meldungen;
    TIEMsgSink vorher;
};

// A file brings its cost centre in the first pass and the assets using it in the second: each
// asset with its main category, a cost line at 100 %, and the clean file is gone afterwards.
TEST_F(AnlagenImport, AssetsTakeTheirCategoryAndCostLineFromTheFile)
{
    const QString pfad = datei({
        anlageZeile({QStringLiteral("0410"), QStringLiteral("1"), QStringLiteral("Stapler"), QStringLiteral("01.07.2020"), QStringLiteral("10"),
                     QStringLiteral("12000.00"), QStringLiteral("9000.00")}),
        QStringLiteral("AnlageKst;K1;;;100"),
        anlageZeile({QStringLiteral("0400"), QStringLiteral("7"), QStringLiteral("Presse"), QStringLiteral("15.03.2024"), QStringLiteral("5"),
                     QStringLiteral("6000.00"), QString()}),
        // the master data may come after the assets that use them: they are read first
        QStringLiteral("Kostenstelle;K1;Lager;Lager"),
    });
    sachkonto("0410");
    EXPECT_EQ(ImportiereAnlagendaten(pfad, true), 0) << meldungen.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(pfad)) << "a clean file is deleted when asked";
    EXPECT_FALSE(QFileInfo::exists(fehlerDatei()));

    std::unique_ptr<TAnlagegut> stapler = anlageMit("0410", 1);
    ASSERT_NE(stapler, nullptr) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(stapler->LBezeichnung1().trimmed(), QStringLiteral("Stapler"));
    EXPECT_NE(stapler->fSachkonto_ID, 0);
    std::unique_ptr<TAfaManager> m = manager(*stapler);
    TAfaAnlagegutKategMgr* k = m->HauptKategorie();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->AnlagegutKategorie()->LAbschreibungsart_Nr(), aaLinearAnlage);
    EXPECT_EQ(Currency(k->AnlagegutKategorie()->fAnschaffungswert_1), C("12000"));
    ASSERT_EQ(m->KoreCount(), 1);
    TAnlagegutKst& kst = *m->KoreListe()[0]->KoreBew();
    EXPECT_EQ(Currency(kst.fWert), C("100"));
    TKostenstelle lager;
    lager.SetKeyID(kst.fKostenstelle_ID);
    lager.GetPB()->Curr();
    ASSERT_EQ(lager.GetPB()->status(), 0);
    EXPECT_EQ(lager.LCode().trimmed(), QStringLiteral("K1"));

    std::unique_ptr<TAnlagegut> presse = anlageMit("0400", 7);
    ASSERT_NE(presse, nullptr);
    std::unique_ptr<TAfaManager> p = manager(*presse);
    ASSERT_NE(p->HauptKategorie(), nullptr);
    EXPECT_EQ(Currency(p->HauptKategorie()->AnlagegutKategorie()->fAnschaffungswert_1), C("6000"));
    EXPECT_EQ(Currency(p->HauptKategorie()->AnlagegutKategorie()->fGesamtNutzungsdauer), C("5"));
    EXPECT_EQ(p->KoreCount(), 0);
}

// An asset bought before the register's start depreciates the book value the file gives for
// the start over the months left of its useful life; the file's fixed-asset settings set that
// start (any day of a fiscal year names the year's first day) and leave the closing date alone
// where they give none.
TEST_F(AnlagenImport, AnAssetBoughtBeforeTheRegisterStartsDepreciatesItsOpeningBookValue)
{
    sachkonto("0410");
    abschlussSpeichern(datum(2022, 12, 31));
    const QString pfad = datei({QStringLiteral("AnlageFirma;15.05.2023;@E_;@E_;TRUE"), anlageZeile({QStringLiteral("0410"), QStringLiteral("1"), QStringLiteral("Stapler"), QStringLiteral("01.07.2020"),
                                             QStringLiteral("10"), QStringLiteral("12000.00"), QStringLiteral("9000.00")})});
    EXPECT_EQ(ImportiereAnlagendaten(pfad, false), 0) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(MandantDivEinstellung->LAFA_StartDatum(), datum(2023, 1, 1));
    EXPECT_TRUE(MandantDivEinstellung->LAFA_Kostenstelle());
    EXPECT_EQ(gespeicherterAbschluss(), datum(2022, 12, 31)) << "\"@E_\" changes nothing";
    std::unique_ptr<TAnlagegut> stapler = anlageMit("0410", 1);
    ASSERT_NE(stapler, nullptr);
    std::unique_ptr<TAfaManager> m = manager(*stapler);
    TAfaAnlagegutKategMgr* k = m->HauptKategorie();
    ASSERT_NE(k, nullptr);
    // 9,000.00 at 1.1.2023 over the 90 months left of 120 (bought 1.7.2020): 100.00 a month.
    const Currency proMonat = C("9000") / Currency(90);
    ASSERT_GE(k->AnlagegutBewegungCount(), 2);
    for (int i = 0; i < 2; ++i) {
        TAnlagegutBeweg& b = *k->LAnlagegutBewegung(i)->AnlagegutBewegung();
        EXPECT_EQ(wert(b, abBuchwert_Anfang), C("9000") - proMonat * Currency(12 * i)) << i;
        EXPECT_EQ(wert(b, abAbschr_Aktuell), proMonat * Currency(12)) << i;
        EXPECT_EQ(wert(b, abBuchwert_Ende), C("9000") - proMonat * Currency(12 * (i + 1))) << i;
    }
}

// Provisional codes above 990000 follow the account's highest regular code, the highest
// provisional code first; an account without regular assets starts at 1; additional investments
// keep their main asset's code.
TEST_F(AnlagenImport, ProvisionalCodesFollowTheAccountsHighestRegularCode)
{
    for (int32_t code = 1; code <= 12; ++code)
        anlage(code);
    const int32_t hoch = anlage(999999);
    const int32_t tiefer = anlage(999998);
    const int32_t zusatz = anlage(999998, [](TAnlagegut& a) {
        a.SInventarnummer(QStringLiteral("ZUS1"));
        a.fAnlagegut_UID = 5000;
        a.SExterneUID(QStringLiteral("Z1"));
        a.fZusatzinvestition = true;
        a.fZusatzinv_Nummer = 1;
    });
    {
        TAnlagegut z;
        z.SetKeyID(zusatz);
        z.GetPB()->Curr();
        z.fHauptanlagegut_ID = tiefer;
        z.GetPB()->Update();
    }
    const int32_t andereKontoID = sachkonto("0500");
    const int32_t allein = anlage(999997, [&](TAnlagegut& a) {
        a.fSachkonto_ID = andereKontoID;
        a.SSachkonto_Ktonr(QStringLiteral("0500"));
    });
    NummeriereAnlagenNeu();
    EXPECT_EQ(TransactionCount(), 0);
    const auto code = [](int32_t id) {
        TAnlagegut a;
        a.SetKeyID(id);
        a.GetPB()->Curr();
        return a.fCode;
    };
    EXPECT_EQ(code(hoch), 13);
    EXPECT_EQ(code(tiefer), 14);
    EXPECT_EQ(code(zusatz), 14) << "an additional investment moves with its main asset";
    EXPECT_EQ(code(allein), 1);
    NummeriereAnlagenNeu();
    EXPECT_EQ(code(hoch), 13) << "regular codes stay";
}

// An asset line that names the account it came from is split at the line's fiscal year: the
// years before stay on that account and get its next regular code at the end of the run, the
// asset carries on under its code on the line's account.
TEST_F(AnlagenImport, ATransferredAssetLeavesItsEarlierYearsUnderARegularCodeOnTheOtherAccount)
{
    anlage(1);
    anlage(2);
    sachkonto("0410");
    VorlaeufigerAnlagenCode() = 999990;
    const QString pfad = datei({anlageZeile({QStringLiteral("0410"), QStringLiteral("5"), QStringLiteral("Kran"), QStringLiteral("10.02.2023"),
                                             QStringLiteral("4"), QStringLiteral("8000.00"), QString(), QStringLiteral("0"), QString(),
                                             QStringLiteral("31.12.2024"), QStringLiteral("0400")})});
    EXPECT_EQ(ImportiereAnlagendaten(pfad, false), 0) << meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(pfad)) << "kept unless asked";
    std::unique_ptr<TAnlagegut> vorher = anlageMit("0400", 3);
    ASSERT_NE(vorher, nullptr) << "the run's provisional code became the next regular code of 0400";
    EXPECT_TRUE(vorher->fUmgebucht);
    EXPECT_EQ(vorher->fUmbuchungsjahr_ID, j2024);
    std::unique_ptr<TAnlagegut> nachher = anlageMit("0410", 5);
    ASSERT_NE(nachher, nullptr);
    EXPECT_EQ(nachher->fVorgaenger_ID, vorher->fID);
    EXPECT_EQ(codesAuf("0400"), (std::vector<int32_t> {1, 2, 3}));
    EXPECT_EQ(codesAuf("0410"), (std::vector<int32_t> {5}));
    EXPECT_EQ(VorlaeufigerAnlagenCode(), ErsterVorlaeufigerAnlagenCode - 1) << "each run starts its provisional codes afresh";
}

// With the register closed at the end of 2023 an asset taken over from before the register's
// start is written into the closed year during the import; the stored closing date is the same
// before, during and after the run, also when lines fail, and afterwards the closing holds again.
TEST_F(AnlagenImport, TheImportWritesIntoAClosedPeriodWithoutTouchingTheStoredClosingDate)
{
    abschlussSpeichern(datum(2023, 12, 31));
    TDateTime waehrend;
    AnlagenImportKlammer().InitForImport = [&] { waehrend = gespeicherterAbschluss(); };
    const auto zurueck = qScopeGuard([] { AnlagenImportKlammer() = {}; });
    const QString pfad = datei({
        QStringLiteral("AnlageFirma;01.01.2023;;;"),
        anlageZeile({QStringLiteral("0400"), QStringLiteral("1"), QStringLiteral("Halle"), QStringLiteral("01.01.2021"), QStringLiteral("20"),
                     QStringLiteral("50000.00"), QStringLiteral("45000.00")}),
        anlageZeile({QStringLiteral("0999"), QStringLiteral("1"), QStringLiteral("Nirgends"), QStringLiteral("01.01.2021"), QStringLiteral("20"),
                     QStringLiteral("100.00"), QStringLiteral("90.00")}),
    });
    EXPECT_GT(ImportiereAnlagendaten(pfad, true), 0);
    EXPECT_TRUE(QFileInfo::exists(pfad)) << "a file with rejects is kept";
    EXPECT_EQ(waehrend, datum(2023, 12, 31));
    EXPECT_EQ(gespeicherterAbschluss(), datum(2023, 12, 31));
    EXPECT_EQ(AfaAbschlussDatum(), datum(2023, 12, 31)) << "the permission ended with the run";
    std::unique_ptr<TAnlagegut> halle = anlageMit("0400", 1);
    ASSERT_NE(halle, nullptr) << meldungen.join(u'\n').toStdString();
    std::unique_ptr<TAfaManager> m = manager(*halle);
    ASSERT_NE(m->HauptKategorie(), nullptr);
    ASSERT_GE(m->HauptKategorie()->AnlagegutBewegungCount(), 1);
    EXPECT_TRUE(m->HauptKategorie()->LAnlagegutBewegung(0)->Locked()) << "2023 is closed again";
    EXPECT_EQ(wert(*m->HauptKategorie()->LAnlagegutBewegung(0)->AnlagegutBewegung(), abBuchwert_Anfang), C("45000"));

    // The same line outside the run is refused by the closed year.
    const QString zweite = datei({anlageZeile({QStringLiteral("0400"), QStringLiteral("2"), QStringLiteral("Halle 2"), QStringLiteral("01.01.2021"),
                                               QStringLiteral("20"), QStringLiteral("50000.00"), QStringLiteral("45000.00")})},
                                 QStringLiteral("zweite.txt"));
    {
        const TAfaTabellenKlassen klassen;
        std::unique_ptr<TImpExporterFormatList> formate = LadeImpExpFormatierung();
        const auto frei = qScopeGuard([&] { GibImpExpKonfigurationFrei(std::move(formate)); });
        std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(zweite);
        r->AddImpExpFormat(QStringLiteral("Anlagegut"), 1, FindImpExpFormat(QStringLiteral("afa_Bewegung"), QStringLiteral("STD_Format")));
        meldungen.clear();
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 1);
    }
    EXPECT_EQ(meldungen.filter(QStringLiteral("wurde nicht übernommen")).size(), 1) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(anlageMit("0400", 2), nullptr);
}

// A rejected master-data line and a rejected asset line each stay in the one error file beside
// the input, the first pass's first; the good lines of both passes are in.
TEST_F(AnlagenImport, ARejectedLineOfEachPassStaysInTheErrorFile)
{
    const QString schlechterStamm = QStringLiteral("Sachkonto;0420123456789;Viel zu lang;0;0");
    const QString schlechteAnlage = anlageZeile({QStringLiteral("0999"), QStringLiteral("1"), QStringLiteral("Ohne Konto"), QStringLiteral("01.03.2024"),
                                                 QStringLiteral("5"), QStringLiteral("500.00"), QString()});
    const QString pfad = datei({
        schlechteAnlage,
        schlechterStamm,
        anlageZeile({QStringLiteral("0430"), QStringLiteral("1"), QStringLiteral("Fraese"), QStringLiteral("01.03.2024"), QStringLiteral("5"),
                     QStringLiteral("2500.00"), QString()}),
    });
    sachkonto("0430");
    const int fehler = ImportiereAnlagendaten(pfad, true);
    EXPECT_GE(fehler, 2) << meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(pfad));
    EXPECT_EQ(zeilenVon(fehlerDatei()), (QStringList {schlechterStamm, schlechteAnlage}));
    EXPECT_NE(anlageMit("0430", 1), nullptr);
    EXPECT_EQ(anlageMit("0999", 1), nullptr);
    EXPECT_EQ(TransactionCount(), 0);

    // The error file imports again: once the account exists, only the long number is left.
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QStringLiteral("0999"));
    s.GetPB()->Curr();
    ASSERT_NE(s.GetPB()->status(), 0);
    sachkonto("0999");
    const QString wieder = tmp.filePath(QStringLiteral("wieder.txt"));
    ASSERT_TRUE(QFile::copy(fehlerDatei(), wieder));
    EXPECT_GE(ImportiereAnlagendaten(wieder, false), 1);
    EXPECT_EQ(zeilenVon(fehlerDatei(QStringLiteral("wieder"))), QStringList {schlechterStamm});
    EXPECT_NE(anlageMit("0999", 1), nullptr);
}

// When the journal-import bracket of the second reading cannot begin, that reading writes no
// asset; the reason is an error of the run, the first reading's reject stays in the error file
// and its good line is in, the clean end is announced, and the bracket is not ended.
TEST_F(AnlagenImport, ASecondReadingWhoseJournalBracketCannotBeginKeepsTheFirstReadingsRejects)
{
    int beendet = 0;
    AnlagenImportKlammer().InitForImport = [] { throw Exception(QStringLiteral("Es läuft bereits ein Journalimport.")); };
    AnlagenImportKlammer().UnInitForImport = [&beendet] { ++beendet; };
    const auto zurueck = qScopeGuard([] { AnlagenImportKlammer() = {}; });
    const QString schlechterStamm = QStringLiteral("Sachkonto;0420123456789;Viel zu lang;0;0");
    const QString pfad = datei({
        schlechterStamm,
        QStringLiteral("Sachkonto;0435;Maschinen;saBestand;maKeine;EUR;aeNicht"),
        anlageZeile({QStringLiteral("0435"), QStringLiteral("1"), QStringLiteral("Fraese"), QStringLiteral("01.03.2024"), QStringLiteral("5"),
                     QStringLiteral("2500.00"), QString()}),
    });
    int ergebnis = 0;
    EXPECT_NO_THROW(ergebnis = ImportiereAnlagendaten(pfad, true));
    EXPECT_EQ(ergebnis, 2) << "the rejected account and the bracket's refusal: " << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(meldungen.filter(QStringLiteral("8 Import: Es läuft bereits ein Journalimport.")).size(), 1) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(meldungen.filter(QStringLiteral("5 Beendet: Import")).size(), 2);
    EXPECT_EQ(beendet, 0);
    EXPECT_TRUE(QFileInfo::exists(pfad)) << "a file with errors is kept";
    EXPECT_EQ(zeilenVon(fehlerDatei()), QStringList {schlechterStamm});
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QStringLiteral("0435"));
    s.GetPB()->Curr();
    EXPECT_EQ(s.GetPB()->status(), 0) << "the first reading's good line is in";
    EXPECT_EQ(anlageMit("0435", 1), nullptr);
    EXPECT_EQ(TransactionCount(), 0);
}

// Partial write-downs, hidden reserves and subsidies of an asset that is there get the next code
// of the asset's main category; a line for an asset that is not there is rejected.
TEST_F(AnlagenImport, WriteDownsReservesAndSubsidiesJoinAnExistingAsset)
{
    const QString pfad = datei({
        anlageZeile({QStringLiteral("0400"), QStringLiteral("12"), QStringLiteral("Lager"), QStringLiteral("01.01.2021"), QStringLiteral("10"),
                     QStringLiteral("10000.00"), QStringLiteral("8000.00")}),
        QStringLiteral("Teilwertabgang;0400;12;Brand;15.06.2024;") + QStringLiteral("1000.00") + QStringLiteral(";False;0"),
        QStringLiteral("Teilwertabgang;0400;12;Wasser;20.08.2024;") + QStringLiteral("500.00") + QStringLiteral(";False;0"),
        QStringLiteral("StilleRuecklage;0400;12;Reserve;") + QStringLiteral("300.00"),
        QStringLiteral("Teilwertabgang;0400;13;Gibt es nicht;20.08.2024;") + QStringLiteral("500.00") + QStringLiteral(";False;0"),
    });
    EXPECT_EQ(ImportiereAnlagendaten(pfad, false), 1) << meldungen.join(u'\n').toStdString();
    std::unique_ptr<TAnlagegut> a = anlageMit("0400", 12);
    ASSERT_NE(a, nullptr);
    std::unique_ptr<TAfaManager> m = manager(*a);
    TAfaAnlagegutKategMgr* k = m->HauptKategorie();
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->TeilwertabgangListe().size(), 2u);
    EXPECT_EQ(k->TeilwertabgangListe()[0]->Record()->fCode + k->TeilwertabgangListe()[1]->Record()->fCode, 3);
    EXPECT_NE(k->GetTeilwertabgangByCode(2), nullptr);
    EXPECT_EQ(k->GetTeilwertabgangByCode(2)->Record()->LBezeichnung().trimmed(), QStringLiteral("Wasser"));
    ASSERT_EQ(k->StilleRueckListe().size(), 1u);
    EXPECT_EQ(k->StilleRueckListe()[0]->Record()->fCode, 1);
    EXPECT_EQ(zeilenVon(fehlerDatei()).size(), 1);
}

} // namespace

namespace {

// Groups and fire compartments hang below their tree's top group, which the first line makes;
// a second reading of the same file changes the groups and makes no second top group.
TEST_F(AnlagenImport, GroupsAndFireCompartmentsHangBelowTheirTreesTopGroup)
{
    const QString pfad = datei({QStringLiteral("Brandabschnitt;1;Halle Nord"), QStringLiteral("Brandabschnitt;2;Halle Sued"),
                                QStringLiteral("Anlagengruppe;10;Maschinen")});
    const auto baum = [](int kategorie) {
        bool gespeichert = false;
        const std::unique_ptr<TAnlageGruppe> oben = TAnlageGruppe::LeseRoot(kategorie, &gespeichert);
        QStringList kinder;
        int obere = 0;
        TAnlageGruppe g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next()) {
            if (gespeichert && g.fVorgaenger_ID == oben->fID)
                kinder << QStringLiteral("%1 %2").arg(g.fCode).arg(g.LBezeichnung().trimmed());
            if (g.fVorgaenger_ID == 0 && g.fCode == oben->fCode)
                ++obere;
        }
        kinder.sort();
        return std::pair {obere, kinder};
    };
    for (int lauf = 0; lauf < 2; ++lauf) {
        EXPECT_EQ(ImportiereAnlagendaten(pfad, false), 0) << meldungen.join(u'\n').toStdString();
        EXPECT_EQ(baum(2), std::pair(1, QStringList({QStringLiteral("1 Halle Nord"), QStringLiteral("2 Halle Sued")}))) << lauf;
        EXPECT_EQ(baum(1), std::pair(1, QStringList {QStringLiteral("10 Maschinen")})) << lauf;
    }
}

// An additional investment joins the asset of its account and code; a subsidy named "12-3"
// belongs to additional investment 3 of asset 12. An additional investment whose main asset is
// not there comes in as a main asset, with a warning.
TEST_F(AnlagenImport, AnAdditionalInvestmentJoinsItsMainAssetAndTakesItsSubsidy)
{
    Zeile zusatz {QStringLiteral("0400"), QStringLiteral("12"), QStringLiteral("Anbau"), QStringLiteral("01.04.2024"), QStringLiteral("10"),
                  QStringLiteral("2000.00"), QString()};
    zusatz.zusatz = QStringLiteral("3");
    Zeile ohneHaupt {QStringLiteral("0400"), QStringLiteral("20"), QStringLiteral("Allein"), QStringLiteral("01.04.2024"), QStringLiteral("5"),
                     QStringLiteral("700.00"), QString()};
    ohneHaupt.zusatz = QStringLiteral("1");
    const QString pfad = datei({
        anlageZeile({QStringLiteral("0400"), QStringLiteral("12"), QStringLiteral("Lager"), QStringLiteral("10.01.2024"), QStringLiteral("10"),
                     QStringLiteral("10000.00"), QString()}),
        anlageZeile(zusatz),
        QStringLiteral("Subvention;0400;12-3;Foerderung;01.05.2024;400.00;False"),
        anlageZeile(ohneHaupt),
    });
    EXPECT_EQ(ImportiereAnlagendaten(pfad, false), 0) << meldungen.join(u'\n').toStdString();
    std::unique_ptr<TAnlagegut> haupt = anlageMit("0400", 12);
    ASSERT_NE(haupt, nullptr);
    TAnlagegut z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyZusatzinvestitionen(haupt->fID, 3, true);
    z.GetPB()->Curr();
    ASSERT_EQ(z.GetPB()->status(), 0) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(z.fCode, 12);
    EXPECT_EQ(z.LBezeichnung1().trimmed(), QStringLiteral("Anbau"));
    std::unique_ptr<TAfaManager> m = manager(z);
    ASSERT_NE(m->HauptKategorie(), nullptr);
    ASSERT_EQ(m->HauptKategorie()->SubventionListe().size(), 1u);
    EXPECT_EQ(Currency(m->HauptKategorie()->SubventionListe()[0]->Record()->fBetrag_1), C("400"));
    std::unique_ptr<TAfaManager> h = manager(*haupt);
    EXPECT_TRUE(h->HauptKategorie()->SubventionListe().empty()) << "the main asset's own category has none";

    std::unique_ptr<TAnlagegut> allein = anlageMit("0400", 20);
    ASSERT_NE(allein, nullptr);
    EXPECT_FALSE(allein->fZusatzinvestition);
    EXPECT_EQ(meldungen.filter(QStringLiteral("nicht gefunden!! (für zusatzinvestition)")).size(), 1) << meldungen.join(u'\n').toStdString();
}

// A line with a total disposal and its date gives the asset one partial write-down
// "Totalabgang" of its acquisition value; without the date it gives none.
TEST_F(AnlagenImport, ATotalDisposalWithADateBecomesOneWriteDownOfTheAcquisitionValue)
{
    Zeile weg {QStringLiteral("0400"), QStringLiteral("30"), QStringLiteral("Verkauft"), QStringLiteral("10.01.2024"), QStringLiteral("5"),
               QStringLiteral("5000.00"), QString()};
    weg.abgang = QStringLiteral("30.09.2024");
    weg.totalabgang = QStringLiteral("TRUE");
    Zeile ohneDatum = weg;
    ohneDatum.code = QStringLiteral("31");
    ohneDatum.abgang.clear();
    EXPECT_EQ(ImportiereAnlagendaten(datei({anlageZeile(weg), anlageZeile(ohneDatum)}), false), 0) << meldungen.join(u'\n').toStdString();
    for (const auto& [code, anzahl] : {std::pair {30, 1u}, std::pair {31, 0u}}) {
        std::unique_ptr<TAnlagegut> a = anlageMit("0400", code);
        ASSERT_NE(a, nullptr) << code;
        std::unique_ptr<TAfaManager> m = manager(*a);
        ASSERT_NE(m->HauptKategorie(), nullptr);
        const auto& liste = m->HauptKategorie()->TeilwertabgangListe();
        ASSERT_EQ(liste.size(), anzahl) << code;
        if (anzahl) {
            TTeilwertAbgang& t = *liste[0]->Record();
            EXPECT_TRUE(t.fTotalabgang);
            EXPECT_EQ(t.LBezeichnung().trimmed(), QStringLiteral("Totalabgang"));
            EXPECT_EQ(Currency(t.fBetrag_1), C("5000"));
            EXPECT_EQ(t.LDatum(), datum(2024, 9, 30));
        }
    }
}

} // namespace

namespace {

// The fixed-asset settings go out as the special fields of the company line and come back in
// through the file's "AnlageFirma" line unchanged.
TEST_F(AnlagenImport, TheFixedAssetSettingsGoOutAndComeBackInUnchanged)
{
    const auto setzen = [](TDateTime start, TDateTime abschluss, const char* steuer, bool kore) {
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Curr();
        MandantDivEinstellung->SAFA_StartDatum(start);
        MandantDivEinstellung->SAFA_AbschlussDatum(abschluss);
        MandantDivEinstellung->SAFA_Steuerbeguenstigung(C(steuer));
        MandantDivEinstellung->SAFA_Kostenstelle(kore);
        MandantDivEinstellung->GetPB()->Update();
    };
    setzen(datum(2024, 1, 1), datum(2024, 12, 31), "12.5", true);
    const QString export_ = tmp.filePath(QStringLiteral("firma.txt"));
    {
        const TAfaTabellenKlassen klassen;
        std::unique_ptr<TImpExporterFormatList> formate = LadeImpExpFormatierung();
        const auto frei = qScopeGuard([&] { GibImpExpKonfigurationFrei(std::move(formate)); });
        TFirma firma;
        firma.GetPB()->SetStatusFilter({4, 9});
        firma.GetPB()->First();
        std::unique_ptr<TImpExporterWriteToFile> w = TImpExporterWriteToFile::CreateForOutput(export_, true);
        w->WriteOne(QStringLiteral("afa_Firmenstamm"), {&firma, nullptr}, false);
    }
    const QStringList zeilen = zeilenVon(export_);
    ASSERT_EQ(zeilen.size(), 1);
    const QStringList werte = zeilen[0].split(TDataLine::Delimiter());
    ASSERT_EQ(werte.size(), 7) << zeilen[0].toStdString();
    EXPECT_EQ(werte.mid(3, 2), (QStringList {QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024")}));
    EXPECT_EQ(werte[6], QStringLiteral("TRUE"));

    setzen(TDateTime(), TDateTime(), "0", false);
    EXPECT_EQ(ImportiereAnlagendaten(datei({QStringLiteral("AnlageFirma;") + werte.mid(3).join(u';')}), false), 0)
        << meldungen.join(u'\n').toStdString();
    TMandantDivEinstRec e;
    e.SetKey();
    e.GetPB()->Curr();
    EXPECT_EQ(e.LAFA_StartDatum(), datum(2024, 1, 1));
    EXPECT_EQ(e.LAFA_AbschlussDatum(), datum(2024, 12, 31));
    EXPECT_EQ(e.LAFA_Steuerbeguenstigung(), C("12.5"));
    EXPECT_TRUE(e.LAFA_Kostenstelle());

    // A date outside every fiscal year clears the closing date; one before them all starts the
    // calculation at the first year.
    EXPECT_EQ(ImportiereAnlagendaten(datei({QStringLiteral("AnlageFirma;01.06.2019;01.06.2030;;")}, QStringLiteral("zwei.txt")), false), 0);
    e.GetPB()->Curr();
    EXPECT_EQ(e.LAFA_StartDatum(), datum(2023, 1, 1));
    EXPECT_EQ(e.LAFA_AbschlussDatum(), TDateTime());
}

} // namespace

namespace {

// The same asset a second time stays the asset it is: the line's depreciation percentage goes to
// the asset's depreciation category with code 2 (the main one keeps its values) and its cost
// lines are not added again. A new asset with an
// inventory number another asset has comes in without it, with a warning.
TEST_F(AnlagenImport, AnAssetImportedAgainTakesTheLinesValuesIntoCategoryTwo)
{
    const std::unique_ptr<TBaseAFAKategorie> zwei = steuerKategorie();
    sachkonto("0410");
    Zeile z {QStringLiteral("0410"), QStringLiteral("4"), QStringLiteral("Bagger"), QStringLiteral("10.01.2024"), QStringLiteral("8"),
             QStringLiteral("16000.00"), QString()};
    z.inventar = QStringLiteral("INV-77");
    const QString zeile = anlageZeile(z);
    const QString kst = QStringLiteral("AnlageKst;K1;;;100");
    EXPECT_EQ(ImportiereAnlagendaten(datei({QStringLiteral("Kostenstelle;K1;Lager;Lager"), zeile, kst}), false), 0)
        << meldungen.join(u'\n').toStdString();
    Zeile z2 = z;
    z2.prozent = QStringLiteral("25");
    Zeile doppelt = z;
    doppelt.code = QStringLiteral("5");
    doppelt.bezeichnung = QStringLiteral("Zweiter");
    meldungen.clear();
    EXPECT_EQ(ImportiereAnlagendaten(datei({anlageZeile(z2), kst, anlageZeile(doppelt)}, QStringLiteral("wieder.txt")), false), 0)
        << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(codesAuf("0410"), (std::vector<int32_t> {4, 5}));
    std::unique_ptr<TAnlagegut> a = anlageMit("0410", 4);
    ASSERT_NE(a, nullptr);
    std::unique_ptr<TAfaManager> m = manager(*a);
    ASSERT_NE(m->HauptKategorie(), nullptr);
    EXPECT_EQ(Currency(m->HauptKategorie()->AnlagegutKategorie()->fAbschreibungsprozent), Currency()) << "the main category keeps its values";
    TAfaAnlagegutKategMgr* k2 = m->GetAnlagegutKategMgrID(zwei->fID);
    ASSERT_NE(k2, nullptr) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(Currency(k2->AnlagegutKategorie()->fAbschreibungsprozent), C("25"));
    EXPECT_EQ(m->KoreCount(), 1) << "no second cost line";
    std::unique_ptr<TAnlagegut> zweiter = anlageMit("0410", 5);
    ASSERT_NE(zweiter, nullptr);
    EXPECT_NE(zweiter->LInventarnummer().trimmed(), QStringLiteral("INV-77"));
    EXPECT_EQ(meldungen.filter(QStringLiteral("Inventarnummer doppelt bei ")).size(), 1) << meldungen.join(u'\n').toStdString();
}

} // namespace
