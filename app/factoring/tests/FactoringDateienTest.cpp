// The factoring writers on a client whose items and customers are written with their record
// classes: the kind and amounts of a Raiffeisen item line from the invoice and open sums (credit
// notes, payments without invoice, half cents), its header's count and control sum computed here
// from the lines' own amounts, the street and PO-box forms of the master-data line, the Greek
// country code, and texts with separators and line ends that would shift the columns.

#include "app/factoring/FactoringExport.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/tests/OPFixture.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

QList<QStringList> zeilen(const QString& datei, QChar trenner)
{
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n"));
    QList<QStringList> r;
    for (const QString& z : AnsiToStr(b).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        r << z.split(trenner);
    return r;
}

TEST(FactoringZahlen, AmountsRatesAndVatRatesAreWrittenWithACommaWhateverTheLocale)
{
    const struct {
        const char* betrag;
        const char* text;
    } betraege[] = {{"100.005", "100,01"}, {"-100.005", "-100,01"}, {"0.0049", "0,00"}, {"-40", "-40,00"}, {"922337203685.4775", "922337203685,48"}};
    for (const auto& b : betraege)
        EXPECT_EQ(FactoringExport::Betrag(Currency::FromString(QString::fromLatin1(b.betrag))), QString::fromLatin1(b.text)) << b.betrag;
    const struct {
        double kurs;
        const char* text;
    } kurse[] = {{0.005, ""}, {0.01, ""}, {-0.005, ""}, {1.5, "1,500000"}, {0.0101, "0,010100"}, {-1.5, "-1,500000"}, {0, ""}};
    for (const auto& k : kurse)
        EXPECT_EQ(FactoringExport::Kurs(k.kurs), QString::fromLatin1(k.text)) << k.kurs;
    const struct {
        double prozent;
        const char* text;
    } saetze[] = {{20, "20"}, {12.5, "13"}, {-12.5, "-13"}, {12.49, "12"}, {0, "0"}, {9.5, "10"}};
    for (const auto& p : saetze)
        EXPECT_EQ(FactoringExport::Prozent(p.prozent), QString::fromLatin1(p.text)) << p.prozent;
}

class FactoringDateien : public OPFixture {
protected:
    void SetUp() override
    {
        OPFixture::SetUp();
        ASSERT_TRUE(tmp.isValid());
        vorherUSR = ProgImportOrdnerUSR;
        ProgImportOrdnerUSR = tmp.path() + QStringLiteral("/usr/");
    }
    void TearDown() override
    {
        ProgImportOrdnerUSR = vorherUSR;
        OPFixture::TearDown();
    }

    int32_t nation(const char* code, const char* iso)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
                   n.SCode(QString::fromLatin1(code));
                   n.SISO_Code(QString::fromLatin1(iso));
               })
            ->fID;
    }

    // The address of a customer account, changed as the address form would store it.
    void anschrift(int32_t kontoID, const std::function<void(TBaseAdresse&)>& aendern)
    {
        TBaseKunde k;
        kundeVon(kontoID, k);
        TBaseAdresse a;
        a.SetKeyID(k.fAdresse_ID);
        a.GetPB()->Curr();
        ASSERT_EQ(a.GetPB()->status(), 0);
        aendern(a);
        gebucht([&] { a.GetPB()->Update(); });
    }

    void lauf(TFactoringExportMgr& m, TFactoringExportFormat format)
    {
        m.Format = format;
        m.Ziel = tmp.path() + QStringLiteral("/ziel/");
        m.KtonrBeiBank = QStringLiteral("K\t1");
        m.NurMitZessionsbank = false;
        m.Start();
    }

    QTemporaryDir tmp;
    QString vorherUSR;
};

TEST_F(FactoringDateien, TheKindAndAmountsOfAnItemFollowItsInvoiceAndOpenSumsAndTheHeaderSumsTheLines)
{
    const struct {
        const char* nr;
        std::vector<Bew> bew;
        const char *art, *betrag, *offen;
    } faelle[] = {
        {"R1", {Bew(C("-100"), bvOhneZahlung), Bew(C("60"), bvZahlung, opAusgleich)}, "GS", "100,00", "40,00"},
        {"R2", {Bew(C("-25"), bvZahlung, opAusgleich)}, "ZE", "25,00", "25,00"},
        {"R3", {Bew(C("25"), bvZahlung, opAusgleich)}, "RE", "25,00", "25,00"},
        {"R4", {Bew(C("80"), bvOhneZahlung), Bew(C("40"), bvZahlung, opAusgleich)}, "RE", "120,00", "120,00"},
        // half a cent rounds away from zero, also below zero
        {"R5", {Bew(C("100.005"), bvOhneZahlung)}, "RE", "100,01", "100,01"},
        {"R6", {Bew(C("-0.005"), bvOhneZahlung)}, "GS", "0,01", "0,01"},
    };
    int tag = 1;
    for (const auto& f : faelle) {
        const int32_t id = op(kundeKto, f.nr, datum(2024, 3, tag++));
        for (const Bew& b : f.bew)
            bew(id, b);
    }
    // a vendor's item never goes to the factoring bank
    bew(op(lieferant("33001"), "L1", datum(2024, 3, 1)), Bew(C("-50"), bvOhneZahlung));

    TFactoringExportMgr m;
    lauf(m, fbexRaiffeisen);
    const QList<QStringList> z = zeilen(m.Ziel + QStringLiteral("OffenePosten.txt"), u'\t');
    ASSERT_EQ(z.size(), int(std::size(faelle)) + 1);
    Currency summe;
    for (size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].nr);
        const QStringList& l = z[int(i) + 1];
        ASSERT_EQ(l.size(), 10);
        EXPECT_EQ(l[0], QStringLiteral("K 1")) << "a TAB inside a text becomes a blank";
        EXPECT_EQ(l[1], QStringLiteral("20001"));
        EXPECT_EQ(l[2], QString::fromLatin1(faelle[i].art));
        EXPECT_EQ(l[3], QStringLiteral("EUR"));
        EXPECT_EQ(l[4], QString::fromLatin1(faelle[i].nr));
        EXPECT_EQ(l[5], QString::fromLatin1(faelle[i].betrag));
        EXPECT_EQ(l[6], QString::fromLatin1(faelle[i].offen));
        EXPECT_EQ(l[7], QDate(2024, 3, int(i) + 1).toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(l[9], QString());
        summe += Currency::FromString(QString(l[5]).replace(u',', u'.'));
    }
    EXPECT_EQ(z[0], (QStringList {"OP", "K 1", QString::number(std::size(faelle)), QString(summe.ToString(2)).replace(u'.', u','), "EUR", "00000001", ""}));
    EXPECT_EQ(m.Info_Result().count(QStringLiteral(".txt")), 2);
}

TEST_F(FactoringDateien, MasterDataLinesTakeTheStreetOrThePOBoxFormAndWriteGreeceAsGR)
{
    const int32_t gr = nation("GR", "EL");
    const int32_t at = nation("A", "AT");
    const struct {
        const char *nr, *strasse, *postfach, *plz, *plzPostfach;
        int32_t nation;
        const char *f5, *f7, *f8, *f10;
    } faelle[] = {
        {"20002", "", "Postfach 12", "1010", "1011", gr, "", "Postfach 12", "1011", "GR"},
        {"20003", "", "", "", "", at, "", "", "0000", "AT"},
        {"20004", "Ring 1;\r\nHof", "PF 9", "8010", "8011", at, "Ring 1;  Hof", "", "8010", "AT"},
    };
    std::vector<int32_t> konten;
    for (const auto& f : faelle) {
        const int32_t k = kundeMitAdresse(f.nr);
        anschrift(k, [&](TBaseAdresse& a) {
            a.SStrasse(QString::fromLatin1(f.strasse));
            a.SPostfach(QString::fromLatin1(f.postfach));
            a.SPlz(QString::fromLatin1(f.plz));
            a.SPLZ_Postfach(QString::fromLatin1(f.plzPostfach));
            a.fNation_ID = f.nation;
            a.SOrt(QStringLiteral("Graz"));
        });
        bew(op(k, "R1", datum(2024, 3, 1)), Bew(C("10"), bvOhneZahlung));
    }
    TFactoringExportMgr m;
    lauf(m, fbexRaiffeisen);
    const QList<QStringList> z = zeilen(m.Ziel + QStringLiteral("Stammdaten.txt"), u'\t');
    ASSERT_EQ(z.size(), 4);
    EXPECT_EQ(z[0].mid(0, 3), (QStringList {"DE", "K 1", "3"}));
    for (size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].nr);
        const QStringList& l = z[int(i) + 1];
        ASSERT_EQ(l.size(), 81);
        EXPECT_EQ(l[1], QString::fromLatin1(faelle[i].nr));
        EXPECT_EQ(l[2], QStringLiteral("Kunde"));
        EXPECT_EQ(l[4], QString::fromLatin1(faelle[i].f5));
        EXPECT_EQ(l[6], QString::fromLatin1(faelle[i].f7));
        EXPECT_EQ(l[7], QString::fromLatin1(faelle[i].f8));
        EXPECT_EQ(l[8], QStringLiteral("Graz"));
        EXPECT_EQ(l[9], QString::fromLatin1(faelle[i].f10));
        for (int n : {5, 10, 11, 12, 15, 19, 40, 41, 46, 80})
            EXPECT_EQ(l[n], QString()) << "field " << n + 1;
    }
}

TEST_F(FactoringDateien, TheCessionBankFilterTakesCustomersWhoseAreaNamesTheHouseBankOfTheCode)
{
    bew(op(kundeKto, "R1", datum(2024, 3, 1)), Bew(C("10"), bvOhneZahlung));
    const int32_t ohneBank = kundeMitAdresse("20009");
    bew(op(ohneBank, "R2", datum(2024, 3, 2)), Bew(C("20"), bvOhneZahlung));
    const int32_t hb = qktest::MandantTestDb::Insert<TBaseHausbank>([](TBaseHausbank& h) {
                           h.fCode = 7;
                           h.SMatchcode(QStringLiteral("FAC"));
                       })->fID;
    TBaseKunde kd;
    kundeVon(kundeKto, kd);
    TBaseBereich b;
    ASSERT_TRUE(OPLiesID(b, kd.fBereich_ID));
    b.fHausbank_ID = hb;
    gebucht([&] { b.GetPB()->Update(); });
    TBaseKunde ohne;
    kundeVon(ohneBank, ohne);
    ASSERT_EQ(ohne.fBereich_ID, 0) << "the second customer has no area";
    const struct {
        bool nurZession;
        int code;
        int posten;
    } faelle[] = {{true, 0, 1}, {true, 7, 1}, {true, 8, 0}, {false, 8, 2}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.nurZession << " " << f.code);
        TFactoringExportMgr m;
        m.Format = fbexRaiffeisen;
        m.Ziel = tmp.path() + QStringLiteral("/ziel/");
        m.NurMitZessionsbank = f.nurZession;
        m.Hausbank_Code = f.code;
        m.Start();
        EXPECT_EQ(m.FInfo_OP_Count, f.posten);
        EXPECT_EQ(zeilen(m.Ziel + QStringLiteral("OffenePosten.txt"), u'\t').size(), f.posten + 1);
        EXPECT_EQ(zeilen(m.Ziel + QStringLiteral("Stammdaten.txt"), u'\t').size(), f.posten + 1) << "one master-data line per customer";
    }
}

TEST_F(FactoringDateien, IntermarketCleansTextsAndWritesAnEmptyStreetAsAPoint)
{
    const int32_t k = kundeMitAdresse("K-20005");
    anschrift(k, [&](TBaseAdresse& a) {
        a.SFirmenname_1(QStringLiteral("A;B"));
        a.SStrasse(QString());
        a.SPlz(QStringLiteral("1010"));
        a.SOrt(QStringLiteral("Wien\tMitte"));
    });
    TFactoringExportMgr m;
    m.Format = fbexIntermarket;
    m.Ziel = tmp.path() + QStringLiteral("/ziel/");
    m.NurMitZessionsbank = false;
    // the item lines need the full open-item computation of the program; the master data are
    // written from the customer alone
    TBaseKunde kunde;
    kundeVon(k, kunde);
    {
        TIntermarktedFactoringExportToFile w(&m);
        w.ExportKunde(kunde);
        w.Fertigstellen();
    }
    const QList<QStringList> z = zeilen(m.Ziel + QStringLiteral("Stammdaten.csv"), u';');
    ASSERT_EQ(z.size(), 1);
    ASSERT_EQ(z[0].size(), 18);
    EXPECT_EQ(z[0][0], QStringLiteral("20005"));
    EXPECT_EQ(z[0][2], QStringLiteral("."));
    EXPECT_EQ(z[0][4], QStringLiteral("1010"));
    EXPECT_EQ(z[0][5], QStringLiteral("Wien Mitte"));
    EXPECT_TRUE(z[0][1].contains(QStringLiteral("A B"))) << z[0][1].toStdString();
    EXPECT_EQ(m.FInfo_KU_Count, 1);
    EXPECT_FALSE(QFile::exists(m.Ziel + QStringLiteral("Stammdaten.tmp")));
}

} // namespace
