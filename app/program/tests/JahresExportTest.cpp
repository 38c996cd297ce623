// The year exports of "Extras > Export" on the month the new bookkeeper typed: the BMD export's
// files read back through the BMD special import into a new, empty client give every G/L
// account the balance it has in the books exported; the RZL and Brax files hold, field by field,
// what their layouts say of the vouchers typed and of the next year's opening balances.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/JahresExportDateien.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "app/services/archive/tests/ArchivTestSupport.h"

#include "app/services/HBBase.h"
#include "app/yearexport/BilanzExport.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <map>

using namespace erstermonat;

namespace jahresexport {

// The export of a menu entry into the folder the user picks in "Export nach...".
void exportieren(TfmMainFibu& main, TScriptedUiServices& ui, const QStringList& pfad, const QString& ordner)
{
    QDir().mkpath(ordner);
    ui.ExpectFileDialog(ordner);
    ui.ExpectMessage(QStringLiteral("beendet."), mrOk);
    menue(main, pfad);
    QApplication::processEvents();
    EXPECT_EQ(ui.Pending(), 0) << ui.Log().join(u'\n').toStdString();
}

} // namespace jahresexport

namespace jahresexport {

// The lines of a file whose field at position spalte (from 1) holds wert, split at the separator.
QList<QStringList> mit(const QStringList& zeilen, QChar trenner, int spalte, const QString& wert)
{
    QList<QStringList> r;
    for (const QString& z : zeilen) {
        const QStringList f = z.split(trenner);
        if (f.size() >= spalte && f[spalte - 1] == wert)
            r << f;
    }
    return r;
}

QList<QStringList> mit(const QList<QStringList>& zeilen, int spalte, const QString& wert)
{
    QList<QStringList> r;
    for (const QStringList& f : zeilen)
        if (f.size() >= spalte && f[spalte - 1] == wert)
            r << f;
    return r;
}

// An amount as both files write it: two decimals after a comma, the minus in front.
QString betrag(Currency c)
{
    const QString t = cent(c).ToString(2);
    return QString(t).replace(u'.', u',');
}

} // namespace jahresexport

using namespace jahresexport;

class JahresExporte : public ErsterMonat { };

TEST_P(JahresExporte, TheBmdExportOfTheYearReadIntoAnEmptyClientGivesEveryAccountItsBalance)
{
    const QString ordner = tmp.file(QStringLiteral("bmd"));
    std::map<QString, Currency> salden12;
    QStringList buerf, konten;
    QString kundeNr, lieferantNr;
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        // With the accounts 9999 and 9998 in the chart the technical contra account is 9997; a
        // text with the file's separator keeps the line's columns.
        RunInTransaction([] {
            for (const char* nr : {"9999", "9998"}) {
                TSachkonto sk;
                sk.Init();
                sk.SKtonr(QString::fromLatin1(nr));
                sk.SBezeichnung(QStringLiteral("Verrechnung ") + QString::fromLatin1(nr));
                sk.SArt_Nr(saBestand);
                sk.SMwst_Art_Nr(maKeine);
                sk.GetPB()->Insert();
            }
        });
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        ASSERT_NO_FATAL_FAILURE(belegTippen(d, {QStringLiteral("23012026"), QStringLiteral("3"), QStringLiteral("KA26002"), QString::fromLatin1(m().belege[4].soll),
                                                QString::fromLatin1(m().kassa), QStringLiteral("12"), QString(), QStringLiteral("Porto;Marken")}));
        d->close();
        zurueckInDerHauptschleife();
        exportieren(main, ui.services, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD NTCS (Sachkonto-Stammdaten und Buchungen)...")},
                    ordner);
        // the folder the dialog starts in: below the export folder, by client and the year's end
        ASSERT_NE(AktBuchungsJahr, nullptr);
        EXPECT_TRUE(QDir(QDir(ProgExportOrdner).filePath(QStringLiteral("BMD/12/") + AktBuchungsJahr->LBis_Datum().ToDate().toString(QStringLiteral("yyyyMM"))))
                        .exists());
        salden12 = sachkontoSalden();
        kundeNr = kunde;
        lieferantNr = lieferant;

        // Exported again into the same folder, the files are replaced, not added to; the
        // configuration's existing value stays.
        const QByteArray erst = qktest::readAll(QDir(ordner).filePath(QStringLiteral("Buerf.csv")));
        const QString cfg = QDir(ordner).filePath(QStringLiteral("BMD.cfg"));
        EXPECT_EQ(qktest::readAll(cfg), QByteArray("[Default]\r\nSachkontoStellen=4\r\n"));
        qktest::writeAll(cfg, QByteArray("[Default]\r\nSachkontoStellen=6\r\n"));
        exportieren(main, ui.services, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD NTCS (Sachkonto-Stammdaten und Buchungen)...")},
                    ordner);
        EXPECT_EQ(qktest::readAll(QDir(ordner).filePath(QStringLiteral("Buerf.csv"))), erst);
        EXPECT_EQ(qktest::readAll(cfg), QByteArray("[Default]\r\nSachkontoStellen=6\r\n"));

        // A file that cannot be written ends the export with its name, and the files of the
        // earlier export stay as they were.
        const QString kaputt = tmp.file(QStringLiteral("kaputt"));
        QDir().mkpath(kaputt + QStringLiteral("/Buerf.csv"));
        qktest::writeAll(kaputt + QStringLiteral("/Sachkonto.csv"), QByteArray("alt\r\n"));
        ui.services.ExpectFileDialog(kaputt);
        ui.services.ExpectMessage(QStringLiteral("Buerf.csv"), mrOk);
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD NTCS (Sachkonto-Stammdaten und Buchungen)...")});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_EQ(qktest::readAll(kaputt + QStringLiteral("/Sachkonto.csv")), QByteArray("alt\r\n"));
        EXPECT_FALSE(QFileInfo::exists(kaputt + QStringLiteral("/BMD.cfg")));
        EXPECT_EQ(QDir(kaputt).entryList(QDir::Files), QStringList {QStringLiteral("Sachkonto.csv")}) << "no temporary file left";
    });
    ASSERT_EQ(rc, 0);
    ASSERT_FALSE(salden12.empty());
    for (const char* datei : {"Sachkonto.csv", "Buerf.csv", "Anlage.csv", "BMD.cfg"})
        EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(QLatin1String(datei)))) << datei;
    buerf = zeilen(QDir(ordner).filePath(QStringLiteral("Buerf.csv")));
    konten = zeilen(QDir(ordner).filePath(QStringLiteral("Sachkonto.csv")));
    ASSERT_GE(buerf.size(), 3);
    EXPECT_EQ(buerf[0], QStringLiteral("bmdfibu-buerf type=ntcs prog_kz=buc_export characterset=ansi"));
    EXPECT_EQ(buerf[1].split(u';').size(), 24);
    for (const QString& z : buerf.mid(2))
        EXPECT_EQ(z.split(u';').size(), 24) << z.toStdString();
    EXPECT_EQ(konten[0], QStringLiteral("Konto-Nr;Kontoklasse;Bezeichnung;Kontoart;UST-StCode;USt-StC fix;USt-Pz;USt-Pz fix"));
    EXPECT_EQ(konten.last(), QStringLiteral("9997;9;techn. Gegenkonto;2;;0;;0"));
    const QList<QStringList> porto = mit(buerf, u';', 5, QStringLiteral("KA26002"));
    ASSERT_EQ(porto.size(), 1);
    EXPECT_EQ(porto[0][13], QStringLiteral("Porto Marken"));
    EXPECT_EQ(porto[0][0], QStringLiteral("0"));
    EXPECT_EQ(porto[0][1], QString::fromLatin1(m().belege[4].soll));
    EXPECT_EQ(porto[0][3], QString::fromLatin1(m().kassa)) << "the cash account as contra account";
    EXPECT_EQ(porto[0][5], QStringLiteral("23.01.2026"));
    EXPECT_EQ(porto[0][6], QStringLiteral("20,00"));
    EXPECT_EQ(porto[0][7], QStringLiteral("2")) << "BMD's input-tax code";
    EXPECT_EQ(porto[0][9], QStringLiteral("1"));
    EXPECT_EQ(porto[0][10], QStringLiteral("10,00")) << "net, the tax beside it";
    EXPECT_EQ(porto[0][11], QStringLiteral("2,00"));
    EXPECT_EQ(porto[0][21], QStringLiteral("E"));
    EXPECT_EQ(porto[0][22], QStringLiteral("Z"));
    for (const QString& z : konten)
        EXPECT_EQ(z.split(u';').size(), 8) << z.toStdString();
    // the bank an asset, revenue "4" with its output tax and rate, an expense "3", the partners
    // as accounts of their own
    std::map<QString, QString> zeileVon;
    for (const QString& z : konten)
        zeileVon[z.section(u';', 0, 0)] = z;
    const QString erloes = QString::fromLatin1(m().erloese.at(20));
    const QString bank = zeileVon[QString::fromLatin1(m().bank)];
    EXPECT_EQ(bank.section(u';', 1, 1), QStringLiteral("2")) << bank.toStdString();
    EXPECT_EQ(bank.section(u';', 3, 7), QStringLiteral("1;;0;;0")) << bank.toStdString();
    EXPECT_EQ(zeileVon[erloes].section(u';', 3, 7), QStringLiteral("4;0;0;20;0"));
    EXPECT_EQ(zeileVon[QString::fromLatin1(m().belege[3].soll)].section(u';', 3, 3), QStringLiteral("3"));
    EXPECT_EQ(zeileVon[kundeNr], kundeNr + QStringLiteral(";") + kundeNr.left(1) + QStringLiteral(";Huber KG;1;;0;;0"));
    EXPECT_EQ(zeileVon[lieferantNr], lieferantNr + QStringLiteral(";") + lieferantNr.left(1) + QStringLiteral(";Maier Handel;2;;0;;0"));

    std::map<QString, Currency> salden13;
    QStringList protokoll;
    zweitenMandantErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  EXPECT_TRUE(sachkontoSalden().empty()) << "the new client starts without bookings";
                  TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                  spezialimportLauf(main, ui.services, "BMD Schnittstelle",
                                    {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei 2:")},
                                    {QDir(ordner).filePath(QStringLiteral("Sachkonto.csv")), QDir(ordner).filePath(QStringLiteral("Buerf.csv")), QString()});
                  protokoll = empfaenger.Texte();
                  salden13 = sachkontoSalden();
              }),
              0);
    const std::string bew = buerf.join(u'\n').toStdString() + "\n" + protokoll.join(u'\n').toStdString();
    for (const auto& [konto, betrag] : salden12)
        EXPECT_EQ(salden13[konto], betrag) << konto.toStdString() << "\n" << bew;
    for (const auto& [konto, betrag] : salden13)
        EXPECT_TRUE(salden12.count(konto)) << konto.toStdString() << " " << betrag.ToString().toStdString() << "\n" << bew;
}




// With the client's document archive switched on in the system settings, the BMD export asks
// whether the documents go with it. Yes fetches each voucher's PDF by its document number into
// "PDF/" beside the files and names it in the lines' last column "dokument"; a second export
// asks the archive for none it has already. A document the archive cannot give ends the export
// with its number: no bookings file and no file for that document, so the next export fetches it.
TEST_P(JahresExporte, WithTheArchiveTheBmdExportFetchesEachVouchersDocumentOnce)
{
    archivtest::ArchivServer archiv;
    // the documents the vouchers name, as the booking entry finds them in the archive
    int akte = 0;
    for (const char* barcode : {"ER100", "ER 101/2", "ER404"})
        archiv.add(archivtest::Dokument(QString::number(++akte), QString::fromLatin1(barcode)));
    for (const char* barcode : {"ER100", "ER 101/2", "ER404"})
        archiv.pdfs[QString::fromLatin1(barcode)] = archivtest::PdfVon(QString::fromLatin1(barcode));
    std::map<QString, int>& abrufe = archiv.pdfAbrufe;
    const QString ordner = tmp.file(QStringLiteral("bmdpdf")), kaputt = tmp.file(QStringLiteral("bmdpdf2"));
    const QString frage = QStringLiteral("Mit allen Archivbelegen (PDF) exportieren? Kann je nach Anzahl sehr lange dauern!");
    const QStringList bmd = {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD NTCS (Sachkonto-Stammdaten und Buchungen)...")};
    const auto mitPdfExportieren = [&](TfmMainFibu& main, const QString& ziel, const QString& meldung) {
        QDir().mkpath(ziel);
        ui.services.ExpectFileDialog(ziel);
        ui.services.ExpectMessage(frage, mrYes);
        ui.services.ExpectMessage(meldung, mrOk);
        menue(main, bmd);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    };
    QStringList buerf;
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(programmtest::BelegarchivImDialog(ui, main, true, archiv.basisURL()));
        ASSERT_TRUE(glbBelegArchivAktiv) << "the archive answers";
        const auto tippen = [&](const QString& nummer, const QString& beleg) {
            TfmBuchenD* d = buchungserfassungOeffnen(main);
            ASSERT_NE(d, nullptr);
            const QStringList felder = {QStringLiteral("24012026"), QStringLiteral("3"), nummer, QString::fromLatin1(m().belege[4].soll),
                                        QString::fromLatin1(m().kassa), QStringLiteral("12"), QString(), QStringLiteral("Porto")};
            if (beleg.isEmpty())
                ASSERT_NO_FATAL_FAILURE(belegTippen(d, felder));
            else
                ASSERT_NO_FATAL_FAILURE(belegMitDokumentTippen(d, felder, beleg));
            EXPECT_EQ(ui.services.Pending(), 0);
            d->close();
            zurueckInDerHauptschleife();
        };
        ASSERT_NO_FATAL_FAILURE(tippen(QStringLiteral("KA26010"), QStringLiteral("ER100")));
        ASSERT_NO_FATAL_FAILURE(tippen(QStringLiteral("KA26011"), QStringLiteral("ER 101/2")));
        ASSERT_NO_FATAL_FAILURE(tippen(QStringLiteral("KA26012"), QString()));

        mitPdfExportieren(main, ordner, QStringLiteral("beendet."));
        EXPECT_EQ(QDir(ordner + QStringLiteral("/PDF")).entryList(QDir::Files),
                  (QStringList {QStringLiteral("ER 101_2.pdf"), QStringLiteral("ER100.pdf")}));
        EXPECT_EQ(qktest::readAll(ordner + QStringLiteral("/PDF/ER100.pdf")), archivtest::PdfVon(QStringLiteral("ER100")));
        EXPECT_EQ(qktest::readAll(ordner + QStringLiteral("/PDF/ER 101_2.pdf")), archivtest::PdfVon(QStringLiteral("ER 101/2")));
        EXPECT_EQ(abrufe, (std::map<QString, int> {{QStringLiteral("ER100"), 1}, {QStringLiteral("ER 101/2"), 1}}));
        buerf = zeilen(QDir(ordner).filePath(QStringLiteral("Buerf.csv")));

        // The same export again: the documents are there, the archive is not asked.
        mitPdfExportieren(main, ordner, QStringLiteral("beendet."));
        EXPECT_EQ(abrufe, (std::map<QString, int> {{QStringLiteral("ER100"), 1}, {QStringLiteral("ER 101/2"), 1}}));
        EXPECT_EQ(zeilen(QDir(ordner).filePath(QStringLiteral("Buerf.csv"))), buerf);

        // A document the archive does not give ends the export with its number.
        ASSERT_NO_FATAL_FAILURE(tippen(QStringLiteral("KA26013"), QStringLiteral("ER404")));
        const QByteArray spaeter = archiv.pdfs[QStringLiteral("ER404")];
        archiv.pdfs.erase(QStringLiteral("ER404"));
        mitPdfExportieren(main, kaputt, QStringLiteral("Der Beleg ER404 konnte nicht vom Belegarchiv geladen werden: HTTP 404"));
        EXPECT_FALSE(QFileInfo::exists(kaputt + QStringLiteral("/Buerf.csv")));
        EXPECT_FALSE(QFileInfo::exists(kaputt + QStringLiteral("/Sachkonto.csv")));
        const QStringList pdfs = QDir(kaputt + QStringLiteral("/PDF")).entryList(QDir::Files);
        EXPECT_FALSE(pdfs.contains(QStringLiteral("ER404.pdf")));
        for (const QString& p : pdfs)
            EXPECT_TRUE(p.endsWith(QLatin1String(".pdf")) && qktest::readAll(kaputt + QStringLiteral("/PDF/") + p).startsWith("%PDF-")) << p.toStdString();
        // The archive gives it again: the next export fetches it and ends.
        archiv.pdfs[QStringLiteral("ER404")] = spaeter;
        mitPdfExportieren(main, kaputt, QStringLiteral("beendet."));
        EXPECT_EQ(qktest::readAll(kaputt + QStringLiteral("/PDF/ER404.pdf")), archivtest::PdfVon(QStringLiteral("ER404")));
        EXPECT_EQ(abrufe[QStringLiteral("ER404")], 2);
        EXPECT_TRUE(QFileInfo::exists(kaputt + QStringLiteral("/Buerf.csv")));
    });
    ASSERT_EQ(rc, 0);
    ASSERT_GE(buerf.size(), 5);
    const QStringList kopf = buerf[1].split(u';');
    ASSERT_EQ(kopf.size(), 25);
    EXPECT_EQ(kopf.last(), QStringLiteral("dokument"));
    int mitDokument = 0;
    for (const QString& z : buerf.mid(2)) {
        const QStringList f = z.split(u';');
        ASSERT_EQ(f.size(), 25) << z.toStdString();
        const QString erwartet = f[4] == QLatin1String("KA26010")   ? QStringLiteral("PDF\\ER100.pdf")
                                 : f[4] == QLatin1String("KA26011") ? QStringLiteral("PDF\\ER 101_2.pdf")
                                                                    : QString();
        EXPECT_EQ(f[24], erwartet) << z.toStdString();
        mitDokument += !erwartet.isEmpty();
    }
    EXPECT_EQ(mitDokument, 2) << "the line of each voucher with a document";
    EXPECT_FALSE(mit(buerf, u';', 5, QStringLiteral("KA26012")).isEmpty());
}

// RZL's journal: each voucher of two sides as two lines naming each other's account, kind 1,
// the amount in the debit or credit column by the side, the VAT and RZL's tax code of the
// revenue side; Brax's journal: each side on its own account with net, VAT and gross signed as
// income ("E") or expense ("A"), the cash side as a movement of money ("-"). In the next year
// each of the three writes the balances carried forward as its opening lines.
TEST_P(JahresExporte, TheRzlAndBraxJournalsHoldTheTypedVouchersAndEachExportTheNextYearsOpeningBalances)
{
    const QString rzl = tmp.file(QStringLiteral("rzl")), brax = tmp.file(QStringLiteral("brax"));
    const QString rzl27 = tmp.file(QStringLiteral("rzl27")), brax27 = tmp.file(QStringLiteral("brax27")), bmd27 = tmp.file(QStringLiteral("bmd27"));
    QString kassa, forderungen, ebKonto;
    std::map<QString, Currency> bestand;
    // the RZL entry shows in the service mode
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        exportieren(main, ui.services, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("RZL (Stammdaten und Buchungen)...")}, rzl);
        exportieren(main, ui.services, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("Brax Journal mit Kore ...")}, brax);
        kassa = QString::fromLatin1(m().kassa);
        forderungen = QString::fromLatin1(m().forderungen);

        // The next year opens with the balances the month left on the balance-sheet accounts:
        // each becomes a pair of opening lines against the company's opening-balance account.
        ASSERT_NE(firmenStamm, nullptr);
        TKonto* ebk = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID);
        ASSERT_NE(ebk, nullptr) << "the standard data name an opening-balance account";
        ebKonto = ebk->LKtonr().trimmed();
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            TSachkonto sk;
            if (k.LKontoart_Nr() == kaSachkonto && k.LSaldo() != Currency() && LiesID(sk, k.fSachkonto_ID) && sk.LArt_Nr() == saBestand
                && k.LKtonr().trimmed() != ebKonto)
                bestand[k.LKtonr().trimmed()] = k.LSaldo();
        }
        TBuchungsjahr bj;
        RunInTransaction([&] {
            bj.Init();
            bj.SVon_Datum(TDateTime::EncodeDate(2027, 1, 1));
            bj.SBis_Datum(TDateTime::EncodeDate(2027, 12, 31));
            bj.GetPB()->Insert();
        });
        main.ChangeBJTo(int32_t(bj.fID));
        ASSERT_EQ(main.AktBuchungsjahr(), int32_t(bj.fID));
        exportieren(main, ui.services, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("RZL (Stammdaten und Buchungen)...")}, rzl27);
        exportieren(main, ui.services, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("Brax Journal mit Kore ...")}, brax27);
        exportieren(main, ui.services, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD NTCS (Sachkonto-Stammdaten und Buchungen)...")},
                    bmd27);

        // The year before, without opening balances or bookings: the accounts, but no bookings file and no
        // configuration.
        TBuchungsjahr leer;
        RunInTransaction([&] {
            leer.Init();
            leer.SVon_Datum(TDateTime::EncodeDate(2025, 1, 1));
            leer.SBis_Datum(TDateTime::EncodeDate(2025, 12, 31));
            leer.GetPB()->Insert();
        });
        main.ChangeBJTo(int32_t(leer.fID));
        ASSERT_EQ(main.AktBuchungsjahr(), int32_t(leer.fID));
        const QString bmd25 = tmp.file(QStringLiteral("bmd25"));
        exportieren(main, ui.services, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD NTCS (Sachkonto-Stammdaten und Buchungen)...")},
                    bmd25);
        EXPECT_TRUE(QFileInfo::exists(QDir(bmd25).filePath(QStringLiteral("Sachkonto.csv"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(bmd25).filePath(QStringLiteral("Buerf.csv"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(bmd25).filePath(QStringLiteral("BMD.cfg"))));

    });
    ASSERT_EQ(rc, 0);

    {
        ASSERT_FALSE(bestand.empty());
        const QStringList eb = zeilen(QDir(rzl27).filePath(QStringLiteral("Journal.csv")));
        const std::string t = eb.join(u'\n').toStdString();
        ASSERT_EQ(eb.size(), 2 * int(bestand.size())) << t;
        for (const auto& [nr, wert] : bestand) {
            SCOPED_TRACE(nr.toStdString());
            const QList<QStringList> erste = mit(eb, u';', 1, nr);
            const QList<QStringList> zweite = mit(mit(eb, u';', 2, nr), 1, ebKonto);
            ASSERT_EQ(erste.size(), 1) << t;
            ASSERT_EQ(zweite.size(), 1) << t;
            for (const QStringList& f : {erste[0], zweite[0]}) {
                EXPECT_EQ(f.size(), 37);
                EXPECT_EQ(f[3], QStringLiteral("01012027"));
                EXPECT_EQ(f[5], QStringLiteral("EUR"));
                EXPECT_EQ(f[13], QStringLiteral("EB"));
                EXPECT_EQ(f[14], QStringLiteral("1"));
                EXPECT_EQ(f[23], QStringLiteral("Eröffnungsbuchung"));
            }
            EXPECT_EQ(erste[0][1], ebKonto);
            EXPECT_EQ(erste[0][6], betrag(wert));
            EXPECT_TRUE(erste[0][7].isEmpty());
            EXPECT_TRUE(zweite[0][6].isEmpty());
            EXPECT_EQ(zweite[0][7], betrag(wert));
        }
        // BMD: one line per balance, its sign in the booking code, against the opening-balance account
        const QStringList bmd = zeilen(QDir(bmd27).filePath(QStringLiteral("Buerf.csv")));
        const std::string bm = bmd.join(u'\n').toStdString();
        ASSERT_EQ(bmd.size(), 2 + int(bestand.size())) << bm;
        for (const auto& [nr, wert] : bestand) {
            SCOPED_TRACE(nr.toStdString());
            const QList<QStringList> z = mit(bmd, u';', 2, nr);
            ASSERT_EQ(z.size(), 1) << bm;
            const QStringList& f = z[0];
            ASSERT_EQ(f.size(), 24);
            EXPECT_EQ(f[0], QStringLiteral("0"));
            EXPECT_EQ(f[2], QStringLiteral("01.01.2027"));
            EXPECT_EQ(f[3], ebKonto);
            EXPECT_EQ(f[4], QStringLiteral("1"));
            EXPECT_EQ(f[5], QStringLiteral("01.01.2027"));
            EXPECT_EQ(f[8], QStringLiteral("1"));
            EXPECT_EQ(f[9], wert > Currency() ? QStringLiteral("1") : QStringLiteral("2"));
            EXPECT_EQ(f[10], betrag(wert));
            EXPECT_EQ(f[13], QStringLiteral("Eröffnungsbuchung"));
            EXPECT_EQ(f[14], QStringLiteral("EB"));
            EXPECT_EQ(f[17], QStringLiteral("3001"));
            EXPECT_EQ(f[21], QStringLiteral("E"));
            EXPECT_EQ(f[22], QStringLiteral("A"));
        }
        const QStringList b = zeilen(QDir(brax27).filePath(QStringLiteral("KoreJourEA.txt")));
        const std::string bt = b.join(u'\n').toStdString();
        ASSERT_EQ(b.size(), 1 + 2 * int(bestand.size())) << bt;
        for (const auto& [nr, wert] : bestand) {
            SCOPED_TRACE(nr.toStdString());
            const QList<QStringList> erste = mit(b, u'\t', 4, nr);
            const QList<QStringList> zweite = mit(mit(b, u'\t', 8, nr), 4, ebKonto);
            ASSERT_EQ(erste.size(), 1) << bt;
            ASSERT_EQ(zweite.size(), 1) << bt;
            EXPECT_EQ(erste[0][7], ebKonto);
            EXPECT_EQ(erste[0][8], wert >= Currency() ? QStringLiteral("+") : QStringLiteral("-"));
            EXPECT_EQ(zweite[0][8], wert >= Currency() ? QStringLiteral("-") : QStringLiteral("+"));
            for (const QStringList& f : {erste[0], zweite[0]}) {
                EXPECT_EQ(f[0], QStringLiteral("01.01.2027"));
                EXPECT_EQ(f[1], QStringLiteral("EB"));
                EXPECT_EQ(f[9], betrag(wert < Currency() ? -wert : wert));
                EXPECT_EQ(f[14], f[9]);
                EXPECT_EQ(f[15], QStringLiteral("EB"));
                EXPECT_EQ(f[19], erste[0][19]) << "the balance record's identifier, negated";
                EXPECT_TRUE(f[19].startsWith(u'-'));
            }
            EXPECT_EQ(erste[0][18], betrag(wert));
            EXPECT_EQ(zweite[0][18], betrag(-wert));
        }
    }

    // RZL: no header (the menu asks for none), 37 fields a line; the accounts file holds only
    // the technical contra account in its own 30 columns.
    const QStringList journal = zeilen(QDir(rzl).filePath(QStringLiteral("Journal.csv")));
    const std::string j = journal.join(u'\n').toStdString();
    for (const QString& z : journal)
        EXPECT_EQ(z.split(u';').size(), 37) << z.toStdString();
    const QStringList rzlKonten = zeilen(QDir(rzl).filePath(QStringLiteral("Sachkonto.csv")));
    ASSERT_EQ(rzlKonten.size(), 1);
    EXPECT_EQ(rzlKonten[0].split(u';').size(), 30);
    EXPECT_TRUE(rzlKonten[0].startsWith(QStringLiteral("9999;;;;techn. Gegenkonto;"))) << rzlKonten[0].toStdString();
    for (const char* fehlt : {"Anlage.csv", "RZL.cfg"})
        EXPECT_FALSE(QFileInfo::exists(QDir(rzl).filePath(QLatin1String(fehlt)))) << fehlt;
    for (const TBeleg& b : m().belege) {
        SCOPED_TRACE(b.nummer);
        const QList<QStringList> z = mit(journal, u';', 15, QString::fromLatin1(b.nummer));
        ASSERT_EQ(z.size(), 2) << j;
        const Currency brutto = geld(QString::fromLatin1(b.brutto)), steuer = steuerAusBrutto(brutto, b.satz), netto = brutto - steuer;
        const bool verkauf = QByteArray(b.soll) == "K";
        // the debit side first, against the credit side's account; then the other way round
        const QStringList& soll = z[0];
        const QStringList& haben = z[1];
        EXPECT_EQ(soll[1], haben[0]);
        EXPECT_EQ(haben[1], soll[0]);
        EXPECT_EQ(soll[3], QDate::fromString(QString::fromLatin1(b.datum), QStringLiteral("ddMMyyyy")).toString(QStringLiteral("ddMMyyyy")));
        EXPECT_EQ(soll[5], QStringLiteral("EUR"));
        EXPECT_EQ(soll[19], QStringLiteral("1"));
        EXPECT_EQ(haben[19], QStringLiteral("1"));
        EXPECT_TRUE(soll[7].isEmpty());
        EXPECT_TRUE(haben[6].isEmpty());
        // the customer's side on its collective account, the gross amount; the revenue net with its tax
        if (verkauf) {
            EXPECT_EQ(soll[0], forderungen);
            EXPECT_EQ(soll[6], betrag(brutto));
            EXPECT_TRUE(soll[8].isEmpty());
            EXPECT_EQ(haben[0], QString::fromLatin1(b.haben));
            EXPECT_EQ(haben[7], betrag(netto));
            EXPECT_EQ(haben[8], betrag(steuer));
            EXPECT_EQ(haben[15], QStringLiteral("1")) << "the Austrian tax office";
            EXPECT_EQ(haben[16], QString::number(b.satz)) << "the line's own rate";
            EXPECT_EQ(haben[17], QStringLiteral("2")) << "RZL's output-tax code";
            EXPECT_EQ(haben[18], QStringLiteral("0"));
        } else if (QByteArray(b.haben) == m().kassa) {
            EXPECT_EQ(soll[0], QString::fromLatin1(b.soll));
            EXPECT_EQ(soll[6], betrag(netto));
            EXPECT_EQ(soll[8], betrag(steuer));
            EXPECT_EQ(soll[17], QStringLiteral("1")) << "RZL's input-tax code";
            EXPECT_EQ(haben[0], kassa);
            EXPECT_EQ(haben[7], betrag(brutto));
            EXPECT_TRUE(haben[16].isEmpty() && haben[17].isEmpty()) << "the cash side carries no tax";
        }
        EXPECT_TRUE(soll[23].contains(QString::fromUtf8(b.text))) << soll[23].toStdString();
    }

    // Brax: the header of 20 names, TAB, each side of a voucher a line of its own
    const QStringList kore = zeilen(QDir(brax).filePath(QStringLiteral("KoreJourEA.txt")));
    const std::string k = kore.join(u'\n').toStdString();
    ASSERT_GE(kore.size(), 2);
    EXPECT_EQ(kore[0], QStringLiteral("Datum\tBelegart\tBelegNr\tE/A Kto\tE/A Bezeichnung\tKstCode\tKstBezeichnung\tG/Verr.Kto\tArt\tNetto\tMwst-Art\t"
                                      "UVA_DetailCode\t%\tMwst\tBrutto\tBuchungstext\tUVA_Entrichtedatum\tUebergangSteuerschuld\tKontoBetrag\tBeleg-ID"));
    for (const QString& z : kore)
        EXPECT_EQ(z.split(u'\t').size(), 20) << z.toStdString();
    for (const TBeleg& b : m().belege) {
        SCOPED_TRACE(b.nummer);
        const Currency brutto = geld(QString::fromLatin1(b.brutto)), steuer = steuerAusBrutto(brutto, b.satz), netto = brutto - steuer;
        const QList<QStringList> z = mit(kore.mid(1), u'\t', 3, QString::fromLatin1(b.nummer));
        ASSERT_EQ(z.size(), 2) << k;
        if (QByteArray(b.soll) == "K") {
            const QList<QStringList> erloes = mit(z, 4, QString::fromLatin1(b.haben));
            ASSERT_EQ(erloes.size(), 1) << k;
            const QStringList& e = erloes[0];
            EXPECT_EQ(e[8], QStringLiteral("E")) << "revenue is income, its amounts positive";
            EXPECT_EQ(e[9], betrag(netto));
            EXPECT_EQ(e[13], betrag(steuer));
            EXPECT_EQ(e[14], betrag(brutto));
            EXPECT_EQ(e[12], betrag(Currency(b.satz)));
            EXPECT_EQ(e[18], betrag(-brutto)) << "the account's amount with its own sign";
            EXPECT_FALSE(e[11].isEmpty()) << "the VAT-return line";
            EXPECT_EQ(e[15], QString::fromUtf8(b.text));
            EXPECT_EQ(e[0], QDate::fromString(QString::fromLatin1(b.datum), QStringLiteral("ddMMyyyy")).toString(QStringLiteral("dd.MM.yyyy")));
        } else if (QByteArray(b.haben) == m().kassa) {
            const QList<QStringList> aufwand = mit(z, 4, QString::fromLatin1(b.soll));
            const QList<QStringList> geld = mit(z, 4, kassa);
            ASSERT_EQ(aufwand.size(), 1) << k;
            ASSERT_EQ(geld.size(), 1) << k;
            EXPECT_EQ(aufwand[0][8], QStringLiteral("A"));
            EXPECT_EQ(aufwand[0][7], kassa);
            EXPECT_EQ(aufwand[0][9], betrag(netto));
            EXPECT_EQ(aufwand[0][13], betrag(steuer));
            EXPECT_EQ(aufwand[0][14], betrag(brutto));
            EXPECT_EQ(geld[0][8], QStringLiteral("-")) << "money going out";
            EXPECT_EQ(geld[0][7], QString::fromLatin1(b.soll));
            EXPECT_EQ(geld[0][9], betrag(brutto));
            EXPECT_EQ(geld[0][13], betrag(Currency()));
            EXPECT_EQ(geld[0][18], betrag(-brutto));
        }
    }
    const QStringList braxKonten = zeilen(QDir(brax).filePath(QStringLiteral("Sachkonto.txt")));
    ASSERT_GE(braxKonten.size(), 3);
    EXPECT_EQ(braxKonten.last(), QStringLiteral("9999\t9\ttechn. Gegenkonto\t2\t\t0\t\t0"));
    // a revenue account carries output tax, the purchase's account input tax, the bank none
    const std::pair<QString, const char*> arten[] = {{QString::fromLatin1(m().erloese.begin()->second), "U"},
                                                     {QString::fromLatin1(m().belege[3].soll), "V"},
                                                     {QString::fromLatin1(m().bank), ""}};
    for (const auto& [nr, art] : arten) {
        const QList<QStringList> z = mit(braxKonten, u'\t', 1, nr);
        ASSERT_EQ(z.size(), 1) << nr.toStdString();
        EXPECT_EQ(z[0][4], QLatin1String(art)) << nr.toStdString();
        EXPECT_EQ(z[0][1], nr.left(1));
        EXPECT_EQ(z[0][5], QStringLiteral("0"));
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(brax).filePath(QStringLiteral("Brax.cfg"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(brax).filePath(QStringLiteral("Anlage.txt"))));
}
INSTANTIATE_TEST_SUITE_P(Nationen, JahresExporte, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });
