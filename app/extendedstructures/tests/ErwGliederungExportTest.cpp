// The export of a structure with its values: the print list with its numbering, headings, sums
// and underlines, the tab-separated text file an office reads back, and the runs that fail.

#include "app/extendedstructures/ErwGliederungExport.h"

#include "app/structures/tests/KlassGliederungFixture.h"

#include "base/values/SysFormat.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

class ErwGliederungExport : public KlassGliederungD {
protected:
    void SetUp() override
    {
        KlassGliederungD::SetUp();
        if (HasFatalFailure())
            return;
        leer = konto("9100");
        leer2 = konto("9200");
        monat(kasse, 2024, 3, Currency(250), Currency());
        monat(bank, 2024, 3, Currency(750), Currency());
        monat(kapital, 2024, 3, Currency(), Currency(1000));

        kopf = schluessel(0, "Bilanz", 0);
        gebucht([&] {
            TBaseGliederschluessel g;
            g.SetKeyID(kopf);
            g.GetPB()->Curr();
            g.SFormat00_Nr(gfNumerisch);
            g.SFormat01_Nr(gfNumerisch);
            g.SFormatDel00(QStringLiteral("."));
            g.SFormatDel01(QStringLiteral("."));
            g.GetPB()->Update();
        });
        const int32_t aktiva = schluessel(kopf, "Aktiva", 1);
        const int32_t ohne = schluessel(kopf, "Ohne Werte", 2);
        const int32_t passiva = schluessel(kopf, "Passiva", 3);
        const int32_t ek = schluessel(passiva, "Eigenkapital", 1);
        const int32_t ohne2 = schluessel(passiva, "Rücklagen", 2);
        zuordnen(aktiva, kasse, gsNormal, 1);
        zuordnen(aktiva, bank, gsNormal, 2);
        zuordnen(ohne, leer, gsNormal, 1);
        zuordnen(ek, kapital, gsNormal, 1);
        zuordnen(ohne2, leer2, gsNormal, 1);

        exp.SGliederschluessel(kopf);
        exp.VonDatum = TDateTime::FromDate(QDate(2024, 1, 1));
        exp.BisDatum = TDateTime::FromDate(QDate(2024, 12, 31));
        TErwGliederungExportColumnConfigItem text;
        text.PredefinedIndex = 0;
        text.Breite = Currency(5);
        text.TextSpalte = true;
        text.DetailFormel = QStringLiteral("Daten.Konto.Ktonr");
        text.SummenFormel = QStringLiteral("Daten.Gliederschluessel.Bezeichnung");
        text.UeberschriftFormel = QStringLiteral("=Daten.Nummerierung + Daten.Gliederschluessel.Bezeichnung");
        TErwGliederungExportColumnConfigItem versteckt = text;
        versteckt.Breite = Currency();
        versteckt.DetailFormel = QStringLiteral("=1/0");
        TErwGliederungExportColumnConfigItem saldo;
        saldo.PredefinedIndex = 0;
        saldo.Breite = Currency(3);
        saldo.DetailFormel = QStringLiteral("=Daten.Saldo.Betrag_Inland");
        saldo.SummenFormel = QStringLiteral("Daten.Summe");
        saldo.UeberschriftFormel = QStringLiteral("=\"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"yyyy\", Konfiguration.BisDatum)");
        saldo.Formatierung = QStringLiteral("0.00");
        saldo.NullWerteBeiDetails = saldo.NullWerteBeiSummen = false;
        exp.ColumnConfig = {text, versteckt, saldo};
    }

    static QString z(double v) { return FormatFloat(QStringLiteral("0.00"), Extended(v)); }

    TErwGliederungExportMgr exp;
    int32_t leer = 0, leer2 = 0, kopf = 0;
};

struct Zeile {
    const char* art;
    int level;
    QString text, wert;
    TUnterstrichenModus um;
};

void vergleiche(const TErwGliederungDruckItemList& ist, const std::vector<Zeile>& soll)
{
    ASSERT_EQ(ist.size(), soll.size());
    for (size_t i = 0; i < soll.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ist[i].Art, QString::fromLatin1(soll[i].art));
        EXPECT_EQ(ist[i].Level, soll[i].level);
        ASSERT_EQ(ist[i].Items.size(), 2u);
        EXPECT_EQ(ist[i].Items[0].Text, soll[i].text);
        EXPECT_EQ(ist[i].Items[1].Text, soll[i].wert);
        EXPECT_EQ(ist[i].Items[0].Unterstrichen, ist[i].Art == QLatin1String("S") && soll[i].um != umOhne && soll[i].um != umDuenn ? soll[i].um : umOhne);
        EXPECT_EQ(ist[i].Items[1].Unterstrichen, soll[i].um);
    }
}

TEST_F(ErwGliederungExport, PrintListNumbersHeadsSumsAndUnderlinesTheLinesWithData)
{
    const std::unique_ptr<TErwGliederungMgr> lauf = exp.ErstelleGliederung();
    TErwGliederungMgr& m = *lauf;
    const QString saldo = QStringLiteral("Saldo\r\n2024");
    // Lines without data are left out and not counted: "Passiva" is number 2.
    vergleiche(ErwGliederungCreateDruckItemList(m), {
                                                        {"U", 0, QStringLiteral("Bilanz"), saldo, umOhne},
                                                        {"U", 1, QStringLiteral("1.Aktiva"), saldo, umOhne},
                                                        {"D", 2, QStringLiteral("2700"), z(250), umOhne},
                                                        {"D", 2, QStringLiteral("2800"), z(750), umDuenn},
                                                        {"S", 1, QStringLiteral("Aktiva"), z(1000), umNormal},
                                                        {"U", 1, QStringLiteral("2.Passiva"), saldo, umOhne},
                                                        {"U", 2, QStringLiteral("2.1.Eigenkapital"), saldo, umOhne},
                                                        {"D", 3, QStringLiteral("9000"), z(-1000), umDuenn},
                                                        {"S", 2, QStringLiteral("Eigenkapital"), z(-1000), umNormal},
                                                        {"S", 1, QStringLiteral("Passiva"), z(-1000), umNormal},
                                                        {"S", 0, QStringLiteral("Bilanz"), QString(), umDoppelt},
                                                    });
    const auto& passiva = m.Root()->SubItems().front()->SubItems()[2];
    ASSERT_EQ(passiva->SubItems()[1]->Bezeichnung, QStringLiteral("Rücklagen"));
    EXPECT_EQ(passiva->SubItems()[1]->Nummerierung, QString()) << "a line without data is not numbered";

    // Without details the heading rows of lines holding only accounts become their sum rows.
    m.DruckOhneDetails = true;
    m.Root()->UnCacheResults(true);
    vergleiche(ErwGliederungCreateDruckItemList(m), {
                                                        {"U", 0, QStringLiteral("Bilanz"), saldo, umOhne},
                                                        {"S", 1, QStringLiteral("Aktiva"), z(1000), umOhne},
                                                        {"U", 1, QStringLiteral("2.Passiva"), saldo, umOhne},
                                                        {"S", 2, QStringLiteral("Eigenkapital"), z(-1000), umDuenn},
                                                        {"S", 1, QStringLiteral("Passiva"), z(-1000), umNormal},
                                                        {"S", 0, QStringLiteral("Bilanz"), QString(), umDoppelt},
                                                    });
    // Without headings there are no "U" rows at all.
    m.DruckOhneDetails = false;
    m.DruckOhneUeberschriften = true;
    const TErwGliederungDruckItemList ohne = ErwGliederungCreateDruckItemList(m);
    EXPECT_EQ(ohne.size(), 7u);
    EXPECT_TRUE(std::none_of(ohne.begin(), ohne.end(), [](const TErwGliederungDruckItem& r) { return r.Art == QLatin1String("U"); }));
}

TEST_F(ErwGliederungExport, TextExportWritesOneCleanRowPerPrintRow)
{
    QTemporaryDir dir;
    exp.ExportArt = egeaText;
    exp.ExportFileName = dir.filePath(QStringLiteral("neu/unter/Bilanz Vermögen.txt"));
    exp.StarteExportVonKonfig();
    QFile f(exp.ExportFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the missing folders are created";
    const QByteArray inhalt = f.readAll();
    const QList<QByteArray> zeilen = inhalt.split('\n');
    ASSERT_EQ(zeilen.size(), 12) << inhalt.constData();
    EXPECT_TRUE(zeilen.last().isEmpty());
    for (qsizetype i = 0; i + 1 < zeilen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(zeilen[i].endsWith('\r'));
        EXPECT_EQ(zeilen[i].count('\t'), 3) << "letter, level and the two visible columns, nothing split by a line break";
    }
    EXPECT_EQ(zeilen[0], QByteArray("U\t1\tBilanz\tSaldo 2024\r"));
    EXPECT_EQ(zeilen[2], QByteArray("D\t3\t2700\t") + z(250).toLatin1() + "\r");
    EXPECT_EQ(zeilen[10], QByteArray("S\t1\tBilanz\t\r"));

    // Umlauts are written in Windows-1252.
    exp.ColumnConfig[0].SummenFormel = QStringLiteral("=\"Vermögen\"");
    exp.StarteExportVonKonfig();
    QFile g(exp.ExportFileName);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll().contains("S\t2\tVerm\xf6gen\t"));

    EXPECT_EQ(ErwGliederungTextZelle(QStringLiteral("a\tb\r\nc\nd\re")), QStringLiteral("a b c d e"));
}

TEST_F(ErwGliederungExport, FailingRunsSayWhyAndLeaveNoFile)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    exp.ExportArt = egeaText;
    exp.ExportFileName = dir.filePath(QStringLiteral("datei/Bilanz.txt"));
    EXPECT_THROW(exp.StarteExportVonKonfig(), EFCreateError) << "a folder cannot be made where a file stands";
    EXPECT_FALSE(QFile::exists(exp.ExportFileName));

    exp.ExportArt = egeaWord;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.docx"));
    try {
        exp.StarteExportVonKonfig();
        ADD_FAILURE() << "the Word export is not there yet";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Der Word-Export ist in dieser Version noch nicht verfügbar."));
    }
    EXPECT_FALSE(QFile::exists(exp.ExportFileName));
    EXPECT_EQ(exp.ErwGliederungMgr(), nullptr) << "the run's structure is gone after a failure";

    exp.SGliederschluessel(kopf + 1000);
    exp.ExportArt = egeaText;
    EXPECT_THROW(exp.StarteExportVonKonfig(), Exception);
}

} // namespace
