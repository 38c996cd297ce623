// The Portside statement of a cost line that the bookkeeper's vendor invoice brought: typed in the
// booking form on an expense account that distributes to the aircraft's cost centre, the line
// names the invoice by its document type and the open item, the vendor by the vendor account's
// short text and the expense account as cost centre; VAT from the invoice's rate.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "app/services/archive/tests/ArchivTestSupport.h"

#include "app/factoring/FLurekExport.h"
#include "base/controls/CCtrls.h"
#include "base/utils/Ziputils.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace erstermonat;

class PortsideRechnung : public ErsterMonat {
protected:
    // Cost centre P1 names the aircraft OE-TST, cost type TREIB Portside's account 6010.
    void flugzeugKostenstelle()
    {
        kostenstellenKonto(QStringLiteral("5000"), QStringLiteral("P1"), QStringLiteral("TREIB"), true);
        RunInTransaction([] {
            TBaseKostenstelle k;
            k.SetKeyCode(QStringLiteral("P1"));
            k.GetPB()->Curr();
            ASSERT_EQ(k.GetPB()->status(), 0);
            k.SText_1(QStringLiteral("OE-TST"));
            k.GetPB()->Update();
            TBaseKostenart a;
            a.SetKeyCode(QStringLiteral("TREIB"));
            a.GetPB()->Curr();
            ASSERT_EQ(a.GetPB()->status(), 0);
            a.SText_1(QStringLiteral("6010"));
            a.GetPB()->Update();
        });
    }
    // "Extras > Export > Portside" for January 2026 into basis; with meldung the export fails with
    // it, and the user leaves the dialog.
    void exportieren(TfmMainFibu& main, const QString& basis, const QString& meldung = QString())
    {
        ui.services.ExpectModal(QStringLiteral("fmLurekExport"), [&](TFormBase* f) {
            auto* e = static_cast<TfmLurekExport*>(f);
            aktiv(e);
            e->edMonat->SetAsDateTime(TDateTime::EncodeDate(2026, 1, 1));
            e->edBaseDir->setText(basis);
            if (!meldung.isEmpty())
                ui.services.ExpectMessage(meldung, mrOk);
            e->nbOk->click();
            // the dialog stays open after an error
            if (!meldung.isEmpty())
                e->nbCancel->click();
        });
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("Portside")});
        QApplication::processEvents();
    }
};

TEST_P(PortsideRechnung, ACostLineOfAVendorInvoiceNamesTheInvoiceTheVendorAndTheExpenseAccount)
{
    const QString basis = tmp.file(QStringLiteral("portside")) + u'/';
    QString art, lieferantText;
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(flugzeugKostenstelle());
        // the whole of the account to that cost centre: the form books the cost line itself
        ASSERT_NO_FATAL_FAILURE(ganzAufKostenstelle(QStringLiteral("P1")));
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        ASSERT_NO_FATAL_FAILURE(belegTippen(d, {QStringLiteral("25012026"), QStringLiteral("4"), QStringLiteral("ER26002"), QStringLiteral("5000"), lieferant,
                                                QStringLiteral("240"), QString(), QStringLiteral("Treibstoff")}));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        d->close();
        zurueckInDerHauptschleife();

        TBaseKoreBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        int mitKonto = 0;
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.LKst_Code().trimmed() == QLatin1String("P1") && kb.fKontoBew_ID != 0)
                ++mitKonto;
        ASSERT_EQ(mitKonto, 1) << "the invoice's cost line, linked to its account movement";

        TBaseBelegart b;
        b.SetKeyCode(4);
        b.GetPB()->Curr();
        ASSERT_EQ(b.GetPB()->status(), 0);
        art = b.LBezeichnung().trimmed();
        TKonto l;
        l.SetKeyKtonr(lieferant);
        l.GetPB()->Curr();
        ASSERT_EQ(l.GetPB()->status(), 0);
        lieferantText = l.LKurztext().trimmed();

        exportieren(main, basis);
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    });
    ASSERT_EQ(rc, 0);
    QFile f(basis + QStringLiteral("202601.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 2) << zeilen.join(u'\n').toStdString();
    const QStringList z = zeilen[1].split(u',');
    ASSERT_EQ(z.size(), 27) << zeilen[1].toStdString();
    // the open item's date and number, after the document type's designation
    EXPECT_EQ(z[0], QStringLiteral("OE-TST"));
    EXPECT_EQ(z[1], QStringLiteral("25-Jan-2026"));
    EXPECT_EQ(z[3], art + QStringLiteral(" ER26002"));
    EXPECT_FALSE(lieferantText.isEmpty());
    EXPECT_EQ(z[5], lieferantText) << "the vendor account's short text";
    EXPECT_EQ(z[6], QStringLiteral("5000")) << "the invoice's expense account";
    EXPECT_TRUE(z[7].isEmpty()) << "no payor on a vendor invoice";
    EXPECT_EQ(z[8], QStringLiteral("6010"));
    // 240 gross at 20 %: 200.00 net on the cost centre, 40.00 VAT
    EXPECT_EQ(z[11], QStringLiteral("200.00"));
    EXPECT_EQ(z[13], QStringLiteral("40.00"));
    EXPECT_EQ(z[15], QStringLiteral("200.00"));
    EXPECT_EQ(z[17], QStringLiteral("40.00"));
}
// With the client's document archive switched on, the invoice's document typed in the booking
// form goes with the statement: fetched from the archive into the month's folder, named in the
// last column and zipped beside the statement (the folder of the month and aircraft). A document the archive cannot give stops the
// export with its number before the statement is written, so the month's earlier statement stays.
TEST_P(PortsideRechnung, TheInvoicesDocumentComesFromTheArchiveIntoTheMonthsFolderAndTheZip)
{
    archivtest::ArchivServer archiv;
    int akte = 0;
    for (const char* barcode : {"ER 7/1", "ER8"})
        archiv.add(archivtest::Dokument(QString::number(++akte), QString::fromLatin1(barcode)));
    archiv.pdfs[QStringLiteral("ER 7/1")] = archivtest::PdfVon(QStringLiteral("ER 7/1"));
    const QString basis = tmp.file(QStringLiteral("portside")) + u'/';
    QByteArray statement;
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(flugzeugKostenstelle());
        ASSERT_NO_FATAL_FAILURE(ganzAufKostenstelle(QStringLiteral("P1")));
        ASSERT_NO_FATAL_FAILURE(programmtest::BelegarchivImDialog(ui, main, true, archiv.basisURL()));
        ASSERT_TRUE(glbBelegArchivAktiv);
        const auto tippen = [&](const QString& nummer, const QString& beleg) {
            TfmBuchenD* d = buchungserfassungOeffnen(main);
            ASSERT_NE(d, nullptr);
            ASSERT_NO_FATAL_FAILURE(belegMitDokumentTippen(
                d, {QStringLiteral("25012026"), QStringLiteral("4"), nummer, QStringLiteral("5000"), lieferant, QStringLiteral("240"), QString(),
                    QStringLiteral("Treibstoff")},
                beleg));
            EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
            d->close();
            zurueckInDerHauptschleife();
        };
        ASSERT_NO_FATAL_FAILURE(tippen(QStringLiteral("ER26002"), QStringLiteral("ER 7/1")));
        exportieren(main, basis);
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        statement = qktest::readAll(basis + QStringLiteral("202601.csv"));

        ASSERT_NO_FATAL_FAILURE(tippen(QStringLiteral("ER26003"), QStringLiteral("ER8")));
        exportieren(main, basis, QStringLiteral("Der Beleg ER8 konnte nicht vom Belegarchiv geladen werden: HTTP 404"));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(archiv.pdfAbrufe, (std::map<QString, int> {{QStringLiteral("ER 7/1"), 1}, {QStringLiteral("ER8"), 1}}))
        << "the second export asks only for the document it does not have";
    EXPECT_EQ(qktest::readAll(basis + QStringLiteral("202601.csv")), statement) << "the earlier statement stays";
    EXPECT_EQ(QDir(basis + QStringLiteral("202601_OE-TST")).entryList(QDir::Files), QStringList {QStringLiteral("ER 7_1.pdf")});
    EXPECT_EQ(qktest::readAll(basis + QStringLiteral("202601_OE-TST/ER 7_1.pdf")), archivtest::PdfVon(QStringLiteral("ER 7/1")));
    const QStringList zeilen = QString::fromUtf8(statement).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 2) << zeilen.join(u'\n').toStdString();
    const QStringList z = zeilen[1].split(u',');
    ASSERT_EQ(z.size(), 27);
    EXPECT_EQ(z[26], QStringLiteral("ER 7_1.pdf"));
    const QString aus = tmp.file(QStringLiteral("entpackt"));
    UnzipFile(basis + QStringLiteral("transfer/202601.zip"), aus, true);
    EXPECT_EQ(qktest::readAll(aus + QStringLiteral("/202601_OE-TST/ER 7_1.pdf")), archivtest::PdfVon(QStringLiteral("ER 7/1")));
    EXPECT_EQ(qktest::readAll(aus + QStringLiteral("/202601.csv")), statement);
}
INSTANTIATE_TEST_SUITE_P(Nationen, PortsideRechnung, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });
