// "Batch Export" of the service menu on the program as its start wires it: two fiscal years with
// vouchers, the entry triggered from the main menu, and the five lists of each year as text files
// in the export folder's "2013", the trial balance agreeing with sums worked out from the vouchers.

#include "app/program/tests/ProgrammFixture.h"

#include "app/accountingreports/BatchExport.h"

#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include <map>

namespace {

struct TBeleg {
    const char* soll;
    const char* haben;
    const char* betrag;
    QDate datum;
};

// Two years of vouchers, amounts at the cent and at half a thousand.
const TBeleg kBelege[] = {
    {"2800", "4000", "1000.01", QDate(2023, 3, 5)},
    {"4000", "2800", "200.50", QDate(2023, 12, 31)},
    {"2800", "4000", "333.33", QDate(2024, 1, 1)},
    {"4000", "2800", "0.05", QDate(2024, 7, 15)},
    {"2800", "4000", "500.00", QDate(2024, 12, 31)},
};

class BatchExport : public programmtest::ProgrammFixture {
protected:
    void SetUp() override
    {
        ProgrammFixture::SetUp();
        // the entry is one of the service mode's
        TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
        ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("ein"));
        Erzeugen();
        MandantOeffnen();
        BeginTransaction();
        waehrung = programmtest::EuroAnlegen();
        for (int j : {2023, 2024}) {
            jahre[j] = programmtest::KalenderjahrAnlegen(j);
        }
        for (const char* nr : {"2800", "3520", "4000", "9800"}) {
            const programmtest::TSachkontoIDs k = programmtest::SachkontoOhneSteuerAnlegen(nr, QByteArray(nr) == "4000" ? saAufwand : saBestand);
            konten[nr] = k.konto;
            if (QByteArray(nr) == "9800")
                ebKonto = k.sachkonto;
            if (QByteArray(nr) == "3520")
                zahllast = k.sachkonto;
        }
        // the Austrian home tax office the VAT documents are made for
        TBaseNation n;
        n.Init();
        n.SCode(QStringLiteral("A"));
        n.SISO_Code(QStringLiteral("AT"));
        n.SBezeichnung(QStringLiteral("Österreich"));
        n.SInterne_Zuordnung_Nr(lrOesterreich);
        n.GetPB()->Insert();
        ASSERT_EQ(n.GetPB()->status(), 0);
        TBaseHausfinanzamt hf;
        hf.Init();
        hf.fNation_ID = n.fID;
        hf.SNation_Code(QStringLiteral("A"));
        hf.SSteuernummer(QStringLiteral("123/4567"));
        hf.fSachkonto_ID = zahllast;
        hf.GetPB()->Insert();
        ASSERT_EQ(hf.GetPB()->status(), 0);
        TBaseFirma firma;
        firma.Init();
        firma.fID = 0;
        firma.fWaehrung_Pri_ID = firma.fWaehrung_Sek_ID = waehrung;
        firma.fEB_Konto_ID = ebKonto;
        firma.SNation_Code(QStringLiteral("A"));
        firma.fHausfinanzamt_ID = hf.fID;
        firma.GetPB()->Insert();
        ASSERT_EQ(firma.GetPB()->status(), 0);
        TBaseBelegart art;
        art.Init();
        art.fCode = 1;
        art.SBezeichnung(QStringLiteral("AR"));
        art.GetPB()->Insert();
        ASSERT_EQ(art.GetPB()->status(), 0);
        belegart = art.fID;
        EndTransaction();
        mandantInland->NeuLaden();
        FreeFirmenStamm();
        CreateFirmenStamm();
        for (const TBeleg& b : kBelege)
            buchen(b);
        // the main window takes the years up as when the client opens with them
        ASSERT_TRUE(main->BuchungsjahrInit(false));
    }

    void buchen(const TBeleg& b)
    {
        programmtest::EinzeilerBuchen({konten[b.soll], konten[b.haben], Currency::FromString(QString::fromLatin1(b.betrag)), b.datum,
                                       jahre[b.datum.year()], belegart, waehrung, QStringLiteral("B%1").arg(++belege)});
    }

    static QString lesen(const QString& datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    int32_t waehrung = 0, belegart = 0, ebKonto = 0, zahllast = 0;
    int belege = 0;
    std::map<int, int32_t> jahre;
    std::map<QByteArray, int32_t> konten;
};

// An amount of the text list in cents, whatever separators the locale gave it ("1,000.01",
// "1.000,01", "-799.51").
int64_t cents(QString t)
{
    t = t.trimmed();
    const bool minus = t.startsWith(u'-');
    t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return (minus ? -1 : 1) * t.toLongLong();
}

// The fields of the first line beginning with the text.
QStringList feldzeile(const QString& text, const QString& anfang)
{
    for (const QString& z : text.split(u'\n'))
        if (z.startsWith(anfang))
            return z.trimmed().split(u';');
    return {};
}

} // namespace

TEST_F(BatchExport, TheMenuEntryWritesFiveListsPerYearIntoAFolderItCreates)
{
    const QString ordner = ProgExportOrdner + QStringLiteral("2013/");
    ASSERT_FALSE(QFileInfo::exists(ordner)) << "the run creates its folder";
    // the user works in the earlier year
    main->Aktion(QStringLiteral("acBJWechselJuengstes"))->trigger();
    main->Aktion(QStringLiteral("acBJWechselVorjahr"))->trigger();
    QApplication::processEvents();
    ASSERT_NE(AktBuchungsJahr, nullptr);
    ASSERT_EQ(int32_t(AktBuchungsJahr->fID), jahre[2023]);
    const int32_t aktuellVorher = int32_t(AktBuchungsJahr->fID);
    // A key date and cache switch set around the run come back as they were, not switched on and
    // emptied.
    const TDateTime stichtag = TDateTime::EncodeDate(2024, 6, 30);
    OPListeDatum = stichtag;
    DoUseOPCachedValue = false;
    const auto zurueck = qScopeGuard([] {
        OPListeDatum = TDateTime();
        DoUseOPCachedValue = true;
    });

    QAction* eintrag = main->Aktion(QStringLiteral("miBatchExport2013"));
    ASSERT_NE(eintrag, nullptr);
    eintrag->trigger();
    QApplication::processEvents();

    QStringList dateien = QDir(ordner).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(dateien, (QStringList {
                           QStringLiteral("20231231_OPKunde.txt"), QStringLiteral("20231231_OPLieferant.txt"),
                           QStringLiteral("20231231_Salden.txt"), QStringLiteral("20231231_UVA.txt"),
                           QStringLiteral("20231231_ZM.txt"), QStringLiteral("20241231_OPKunde.txt"),
                           QStringLiteral("20241231_OPLieferant.txt"), QStringLiteral("20241231_Salden.txt"),
                           QStringLiteral("20241231_UVA.txt"), QStringLiteral("20241231_ZM.txt"),
                       }));
    ASSERT_NE(AktBuchungsJahr, nullptr);
    EXPECT_EQ(int32_t(AktBuchungsJahr->fID), aktuellVorher) << "the current fiscal year is the one chosen before";
    EXPECT_FALSE(DoUseOPCachedValue);
    EXPECT_EQ(OPListeDatum.Value(), stichtag.Value());

    // Debit and credit per year and account from the vouchers alone.
    std::map<std::pair<int, QString>, std::pair<int64_t, int64_t>> summen;
    for (const TBeleg& b : kBelege) {
        const int64_t c = Currency::FromString(QString::fromLatin1(b.betrag)).Raw() / 100;
        summen[{b.datum.year(), QString::fromLatin1(b.soll)}].first += c;
        summen[{b.datum.year(), QString::fromLatin1(b.haben)}].second += c;
    }
    for (int jahr : {2023, 2024}) {
        const QString salden = lesen(ordner + QString::number(jahr) + QStringLiteral("1231_Salden.txt"));
        int64_t sollSumme = 0, habenSumme = 0;
        for (const char* nr : {"2800", "4000"}) {
            const auto [soll, haben] = summen[{jahr, QString::fromLatin1(nr)}];
            sollSumme += soll;
            habenSumme += haben;
            const QStringList zeile = feldzeile(salden, QString::fromLatin1(nr) + u';');
            ASSERT_EQ(zeile.size(), 6) << jahr << " " << nr << "\n" << salden.toStdString();
            EXPECT_EQ(cents(zeile[3]), soll) << jahr << " " << nr;
            EXPECT_EQ(cents(zeile[4]), haben) << jahr << " " << nr;
            EXPECT_EQ(cents(zeile[5]), cents(zeile[2]) + soll - haben) << jahr << " " << nr;
        }
        const QStringList summe = feldzeile(salden, QStringLiteral("Summe;"));
        ASSERT_EQ(summe.size(), 5) << salden.toStdString();
        EXPECT_EQ(cents(summe[2]), sollSumme);
        EXPECT_EQ(cents(summe[3]), habenSumme);
        for (const char* ende : {"ZM.txt", "UVA.txt", "OPKunde.txt", "OPLieferant.txt"})
            EXPECT_FALSE(lesen(ordner + QString::number(jahr) + QStringLiteral("1231_") + QString::fromLatin1(ende)).isEmpty()) << jahr << ende;
    }
    // Each list runs over all years before the next list begins.
    const auto zeit = [&](int jahr, const char* ende) {
        return QFileInfo(ordner + QString::number(jahr) + QStringLiteral("1231_") + QString::fromLatin1(ende)).lastModified();
    };
    EXPECT_LE(zeit(2023, "Salden.txt"), zeit(2024, "ZM.txt"));
    EXPECT_LE(zeit(2024, "Salden.txt"), zeit(2024, "ZM.txt"));
    EXPECT_LE(zeit(2023, "UVA.txt"), zeit(2024, "OPKunde.txt"));
}

// A folder that cannot be made says so and writes nothing, instead of losing the run silently.
TEST_F(BatchExport, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    const QString ordner = ProgExportOrdner + QStringLiteral("2013");
    ASSERT_TRUE(QDir().mkpath(ProgExportOrdner));
    {
        QFile sperre(ordner);
        ASSERT_TRUE(sperre.open(QIODevice::WriteOnly)) << "a file where the folder would be";
    }
    ui.services.ExpectMessage(QStringLiteral("Der Ordner %1/ kann nicht angelegt werden!").arg(ordner), mrOk);
    main->Aktion(QStringLiteral("miBatchExport2013"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo(ordner).isFile());
    EXPECT_TRUE(QDir(ProgExportOrdner).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
}
