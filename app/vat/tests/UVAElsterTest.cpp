// The German return as ELSTER user data for manual upload: the codes of the German form, the
// namespace of the return's year, the period code and the escaped company name.
#include "app/vat/tests/UVAFixture.h"
#include "app/vat/ElsterKit.h"
#include "app/vat/UVADruck.h"
#include "app/vat/UVAFinanzOnline.h"
#include "app/vat/forms/FElsterPasswort.h"

#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

// Fixture for a German tax office beside the one UVAFixture works with. SetUp inserts the nation,
// its rates, the office and the collective tax accounts. The DE helpers then reuse the base
// fixture's buchen and uva by swapping its shared finanzamt and nation for the length of a call. A
// test creates details and ledger accounts first, books on them, runs verarbeiten where the return
// needs processed bookings, and then exports or prints.
class UVAElsterTest : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        // A failed ASSERT inside the base SetUp returns from that function alone, so without this
        // check the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        deutschland = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                          n.SCode(QStringLiteral("D"));
                          n.SISO_Code(QStringLiteral("DE"));
                          n.SBezeichnung(QStringLiteral("Deutschland"));
                          n.SInterne_Zuordnung_Nr(lrDeutschland);
                      })->fID;
        // The rates get the codes 1, 2 and 3 in list order: 19 % is 1, 7 % is 2 and 0 % is 3.
        int satzCode = 0;
        for (const char* p : {"19", "7", "0"})
            qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& m) {
                m.fCode = ++satzCode;
                m.fNation_ID = deutschland;
                m.SNation_Code(QStringLiteral("D"));
                m.fProzentsatz = C(p);
            });
        // This row is the tax office itself; the Hausfinanzamt below links to it. 91 and 81
        // reappear as the leading 9181 of the number in the file.
        const int32_t fa = qktest::MandantTestDb::Insert<TBaseFinanzamt>([](TBaseFinanzamt& f) {
                               f.SFA_Nummer(QStringLiteral("91"));
                               f.SFA_Nummer_Neu(QStringLiteral("81"));
                           })->fID;
        zahllastDE = sachkonto("1780");
        finanzamtDE = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                          h.fNation_ID = deutschland;
                          h.SNation_Code(QStringLiteral("D"));
                          // Written with slashes here, exported as thirteen digits: 9181, then a
                          // 0, then 815 and 08155 give 9181081508155.
                          h.SSteuernummer(QStringLiteral("181/815/08155"));
                          h.fSachkonto_ID = zahllastDE;
                          h.fFinanzamt_ID = fa;
                      })->fID;
        // The counter is raised before use, so input tax collects on account 1771 and output tax
        // on 1772.
        int nr = 1770;
        for (TSteuerkontoart a : {svVorsteuer, suUmsatzsteuer}) {
            const int32_t sach = sachkonto(QByteArray::number(++nr).constData());
            qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
                s.fNation_ID = deutschland;
                s.SNation_Code(QStringLiteral("D"));
                s.fMwst_Bereich_ID = bereich;
                s.fMwst_Bereich_Code = 1;
                s.SMwst_Art_Nr(a == svVorsteuer ? maVorsteuer : maUmsatzsteuer);
                s.SSteuer_Art_Nr(a);
                s.fSachkonto_ID = sach;
            });
        }
        // The umlauts test the single-byte encoding of the file and the ampersand its escaping.
        // The two name fields come out joined by one blank: Müller &amp; Söhne GmbH.
        firmenStamm->SName_1(QStringLiteral("Müller & Söhne"));
        firmenStamm->SName_2(QStringLiteral("GmbH"));
        firmenStamm->fNation_ID = deutschland;
    }
    // A German detail and a ledger account on the German office.
    int32_t detailDE(TMwstart art, TSteuerkontoart steuer, int code)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = deutschland;
            d.SNation_Code(QStringLiteral("D"));
            d.SMwst_Art_Nr(art);
            d.SSteuer_Art_Nr(steuer);
            d.fCode = code;
        })->fID;
    }
    int32_t ledgerDE(const char* nr, TMwstart art)
    {
        // sachkonto yields the id of the ledger account record, kontoVon the id of the account
        // that bookings name. The latter is returned, so it can go straight into a Steuerzeile.
        const int32_t konto = kontoVon(sachkonto(nr, saAufwand));
        sachkontoAendern(konto, [&](TBaseSachkonto& sk) {
            sk.SMwst_Art_Nr(art);
            sk.fHausfinanzamt_ID = finanzamtDE;
            sk.fMwst_Bereich_ID = bereich;
        });
        return konto;
    }
    // A voucher of the German office on its nation's lines.
    void buchenDE(const char* nr, TDateTime datum, std::initializer_list<Steuerzeile> zeilen)
    {
        const int32_t vorher = finanzamt, nationVorher = nation;
        finanzamt = finanzamtDE;
        nation = deutschland;
        // The guard puts both members back even when buchen leaves by an exception, so later
        // bookings of the test don't land on the German office by accident.
        const auto zurueck = qScopeGuard([&] {
            finanzamt = vorher;
            nation = nationVorher;
        });
        buchen(nr, datum, zeilen);
    }
    std::unique_ptr<TUVABerechnung> uvaDE(int32_t von, int32_t bis)
    {
        // Swaps the office alone; nation keeps its value, unlike in buchenDE. Periods are given as
        // year and month, so 202401 to 202403 is the first quarter of 2024.
        const int32_t vorher = finanzamt;
        finanzamt = finanzamtDE;
        auto b = uva(von, bis);
        finanzamt = vorher;
        return b;
    }
    // Path of the manual upload file, in a folder named by the client's code. The name carries the
    // last period of the return, so a month and a quarter ending in 202403 share one file name.
    QString datei(int32_t bis) const
    {
        const QString code = FibuInfo->Mandant() ? QString::number(FibuInfo->Mandant()->fCode) : QString();
        return ProgExportOrdner + QStringLiteral("FBFON/%1/UVDE%2_ONLINE.xml").arg(code).arg(bis);
    }
    // Record ids, 0 until SetUp has run. finanzamtDE is the id of the Hausfinanzamt row, not of
    // the Finanzamt row it links to.
    int32_t deutschland = 0, finanzamtDE = 0, zahllastDE = 0;
};

TEST_F(UVAElsterTest, AMonthIsWrittenForManualUploadInTheNamespaceOfItsYear)
{
    const int32_t u1 = detailDE(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detailDE(maVorsteuer, svVorsteuer, 1);
    const int32_t erloes = ledgerDE("8400", maUmsatzsteuer);
    const int32_t aufwand = ledgerDE("3400", maVorsteuer);
    // Finanzamt-bound bookings of the German office.
    buchenDE("1", tag(2024, 3, 4), {{erloes, u1, "19", "1000.40", "190.08"}, {erloes, u1, "7", "200", "14"}});
    // Input tax of 300 at 19 % is 57. With the cut base the return comes to 190 + 14 - 57 =
    // 147.00, whereas the booked tax amounts would give 147.08.
    buchenDE("2", tag(2024, 3, 6), {{aufwand, v1, "19", "300", "57"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uvaDE(202403, 202403);
    // The German base counts in whole euros: 1000 at 19 % gives 190.00, not 190.08.
    EXPECT_EQ(b->UVARecord().Summe()->InternBetragPri(), C("147"));
    // The return value speaks of the transmission, not of the manual file: false here, yet the
    // file must exist afterwards.
    EXPECT_FALSE(b->ErstelleExportFilesDE()) << "without a certificate nothing is sent";
    QFile f(datei(202403));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-15\" standalone=\"no\"?>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Anmeldungssteuern xmlns=\"http://finkonsens.de/elster/elsteranmeldung/ustva/v2024\" version=\"2024\">"))
        << "the year's own namespace";
    // The search is on raw bytes, so the umlauts stand as their ISO-8859-15 values. A hex escape
    // takes in every hex digit that follows; it ends here because l and h are none.
    for (const char* zeile : {"<Zeitraum>03</Zeitraum>", "<Jahr>2024</Jahr>", "<Steuernummer>9181081508155</Steuernummer>",
                              "<Kz81>1000</Kz81>", "<Kz86>200</Kz86>", "<Kz66>57.00</Kz66>", "<Kz83>147.00</Kz83>",
                              "<Bezeichnung>M\xfcller &amp; S\xf6hne GmbH</Bezeichnung>"})
        EXPECT_TRUE(xml.contains(zeile)) << zeile << "\n" << xml.constData();
    EXPECT_LT(xml.indexOf("<Kz09>"), xml.indexOf("<Kz66>")) << "codes in the order of their numbers";
}

TEST_F(UVAElsterTest, TheNamespaceFollowsTheYearAndAQuarterHasItsCode)
{
    for (int jahr : {2021, 2022, 2023, 2026})
        EXPECT_EQ(ElsterNamensraum(jahr), QStringLiteral("http://finkonsens.de/elster/elsteranmeldung/ustva/v%1").arg(jahr));
    // Nothing is booked, so this return is empty. It shows what is written even then, Kz09 and a
    // total of 0.00, while a line without an amount such as Kz87 is left out.
    auto b = uvaDE(202401, 202403);
    const QByteArray xml = b->ErstelleElsterManuell();
    // A quarter is coded from 41 for the first one, where a single month is written as its two
    // digits, such as 03.
    EXPECT_TRUE(xml.contains("<Zeitraum>41</Zeitraum>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Kz09>")) << "always the maker's number";
    EXPECT_TRUE(xml.contains("<Kz83>0.00</Kz83>")) << "always the total";
    EXPECT_FALSE(xml.contains("<Kz87>"));
}

TEST_F(UVAElsterTest, ThePrintRunOfAGermanOfficeWritesTheElsterFileAndNoFinanzOnlineFile)
{
    const int32_t u1 = detailDE(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t erloes = ledgerDE("8400", maUmsatzsteuer);
    buchenDE("1", tag(2024, 1, 4), {{erloes, u1, "19", "1000", "190"}});
    verarbeiten(tag(2024, 1, 31));
    TUVADruck j;
    j.von = tag(2024, 1, 1);
    j.bis = tag(2024, 1, 31);
    // The office is chosen by D, the nation code SetUp stored on its row, not by a record id.
    j.Hausfinanzamt = QStringLiteral("D");
    // Asks for the rebooking of the tax, whose result is checked below: 1000 at 19 % leaves 190 on
    // account 1780, shown as -190 because a credit balance is negative.
    j.UMBuchen = true;
    j.Belegart = QStringLiteral("UM");
    j.BelegNummer = QStringLiteral("202401");
    j.StapelDruck = true;
    j.DateiName = export_.filePath(QStringLiteral("UVA-D.pdf"));
    j.Drucken();
    QFile f(datei(202401));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the ELSTER file of the month";
    EXPECT_TRUE(f.readAll().contains("<Kz81>1000</Kz81>"));
    EXPECT_FALSE(QFile::exists(UVAFinanzOnlineOrdner() + QStringLiteral("UV202401.xml"))) << "no FinanzOnline file";
    EXPECT_EQ(saldo(kontoVon(zahllastDE)), C("-190")) << "the German tax rebooked to its liability account";
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    // The stored return is looked up by office and last period. Its status is asserted first,
    // since fGedruckt says something about this return only if the record was read.
    u.SetKeyPeriode(finanzamtDE, 202401);
    u.GetPB()->Curr();
    ASSERT_EQ(u.GetPB()->status(), 0);
    EXPECT_TRUE(bool(u.fGedruckt));
}

// The line of the German form each item of a return stands on, by tax kind, VAT line and rate;
// the same table writes the file and names the printed lines.
TEST(UVAElsterKz, TheLineAndTheRateOfAnItemChooseItsCodes)
{
    const struct {
        TMwstart art;
        int code;
        const char* satz;
        int jahr;
        int netto, steuer;
    } faelle[] = {
        {maUmsatzsteuer, 1, "19", 2024, 81, 0},  {maUmsatzsteuer, 1, "7", 2024, 86, 0},   {maUmsatzsteuer, 1, "0", 2024, 87, 0},
        {maUmsatzsteuer, 1, "0", 2022, 35, 36},  {maUmsatzsteuer, 1, "16", 2024, 35, 36}, {maUmsatzsteuer, 40, "19", 2024, 89, 0},
        {maUmsatzsteuer, 40, "7", 2024, 93, 0},  {maUmsatzsteuer, 40, "0", 2024, 90, 0},  {maUmsatzsteuer, 40, "5", 2024, 95, 98},
        {maUmsatzsteuer, 30, "19", 2018, 52, 53}, {maUmsatzsteuer, 30, "19", 2019, 84, 85}, {maUmsatzsteuer, 68, "0", 2018, 68, 0},
        {maUmsatzsteuer, 68, "0", 2019, 60, 0},  {maUmsatzsteuer, 78, "19", 2018, 78, 79}, {maUmsatzsteuer, 10, "0", 2024, 41, 0},
        {maUmsatzsteuer, 46, "19", 2024, 46, 47}, {maUmsatzsteuer, 37, "19", 2024, 0, 69}, {maUmsatzsteuer, 99, "19", 2024, 0, 0},
        {maVorsteuer, 1, "19", 2024, 0, 66},     {maVorsteuer, 16, "7", 2024, 0, 66},     {maVorsteuer, 15, "19", 2024, 0, 67},
        {maVorsteuer, 39, "19", 2024, 0, 39},    {maVorsteuer, 2, "19", 2024, 0, 0},
    };
    for (const auto& f : faelle) {
        const TElsterKz kz = ElsterKzZu(f.art, f.code, Currency::FromString(QString::fromLatin1(f.satz)), f.jahr, f.jahr);
        EXPECT_EQ(kz.netto, f.netto) << f.code << " at " << f.satz << " in " << f.jahr;
        EXPECT_EQ(kz.steuer, f.steuer) << f.code << " at " << f.satz << " in " << f.jahr;
    }
}

// The printed return of a German office names its lines by the codes of the German form.
TEST_F(UVAElsterTest, TheTrialPrintShowsTheCodesOfTheGermanForm)
{
    const int32_t u1 = detailDE(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detailDE(maVorsteuer, svVorsteuer, 1);
    const int32_t erloes = ledgerDE("8400", maUmsatzsteuer);
    const int32_t aufwand = ledgerDE("3400", maVorsteuer);
    buchenDE("1", tag(2024, 3, 4), {{erloes, u1, "19", "980", "186.20"}, {erloes, u1, "7", "100", "7"}});
    buchenDE("2", tag(2024, 3, 6), {{aufwand, v1, "19", "518.42", "98.50"}});
    // Has to precede Drucken, because the checks read the texts recorded while the preview is
    // produced.
    vorschauMitschreiben();
    TUVADruck j;
    j.von = tag(2024, 3, 1);
    j.bis = tag(2024, 3, 31);
    j.Hausfinanzamt = QStringLiteral("D");
    // A trial print is expected to show the bookings although verarbeiten was not called for them,
    // unlike in the print run above.
    j.Probedruck = true;
    j.Vorschau = true;
    j.StapelDruck = true;
    j.Drucken();
    ASSERT_EQ(vorschauen.size(), 1u);
    const QStringList& t = vorschauen.front();
    // Takes the first text equal to the code and looks for both amounts among it and the seven
    // texts after it. This ties the amounts to their line without fixing the exact columns.
    const auto zeile = [&](const char* code, const char* bemessung, const char* steuer) {
        const qsizetype i = t.indexOf(QString::fromLatin1(code));
        EXPECT_GE(i, 0) << "the line " << code << " in\n" << t.join(u'|').toStdString();
        // indexOf gives -1 for a missing code, which is no usable start for mid; the failure is
        // already recorded above.
        if (i < 0)
            return;
        const QStringList rest = t.mid(i, 8);
        EXPECT_TRUE(rest.contains(QString::fromUtf8(bemessung))) << code << ": " << rest.join(u'|').toStdString();
        EXPECT_TRUE(rest.contains(QString::fromUtf8(steuer))) << code << ": " << rest.join(u'|').toStdString();
    };
    zeile("81", "980,00", "186,20");
    zeile("86", "100,00", "7,00");
    zeile("66", "518,42", "98,50");
    // contains on a string list compares whole entries, so the 1 inside an amount such as 186,20
    // does not count. Both details have the line number 1, which must not be printed in place of
    // 81, 86 or 66.
    EXPECT_FALSE(t.contains(QStringLiteral("1"))) << "no line by its VAT line's own number: " << t.join(u'|').toStdString();
    // 186.20 + 7.00 - 98.50 = 94.70.
    EXPECT_TRUE(t.contains(QStringLiteral("94,70"))) << "the payable balance";
}

// The transmission through the outside transfer kit, with stand-ins of the kit built beside the
// tests: binding, the certificate's password asked in its dialog, the message and the answer.
class UVAElsterKitTest : public UVAElsterTest {
protected:
    void SetUp() override
    {
        UVAElsterTest::SetUp();
        if (HasFatalFailure())
            return;
        b = uvaDE(202403, 202403);
        ordner = UVAFinanzOnlineOrdner();
        QDir().mkpath(ordner);
        // With this file in place the run goes on to the kit instead of returning false as in the
        // manual upload test. The test kit gets by with any content.
        QFile cert(ordner + QStringLiteral("CERT.pfx"));
        ASSERT_TRUE(cert.open(QIODevice::WriteOnly));
        cert.write("pfx");
    }
    void TearDown() override
    {
        // The setting is written to the program's ini file and not held in the fixture, so it is
        // emptied here to keep it from reaching other tests.
        bibliothek(QString());
        UVAElsterTest::TearDown();
    }
    static void bibliothek(const QString& datei)
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->WriteString(QStringLiteral("ELSTER"), QStringLiteral("Bibliothek"), datei);
    }
    // The password dialog as the user meets it: the password typed, the test switch, F12 or Esc.
    void passwort(const QString& text, bool test, bool abbrechen = false)
    {
        // This registers a handler that runs later, when the export opens the dialog. The values
        // are therefore captured by copy: text may be gone by then.
        ui.services.ExpectModal(QStringLiteral("fmElsterPasswort"), [text, test, abbrechen](TFormBase* f) {
            auto* dlg = qobject_cast<TfmElsterPasswort*>(f);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Elster Übermittlung"));
            // The field must start empty, so no password is carried over from an earlier
            // transmission.
            EXPECT_TRUE(dlg->edPasswort->text().isEmpty());
            EXPECT_EQ(dlg->edPasswort->echoMode(), QLineEdit::Password);
            // The following keys go to whatever has the focus, so the window is activated and the
            // focus settled first; focusWidget would otherwise give no reliable target.
            QApplication::setActiveWindow(dlg);
            dlg->edPasswort->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            QTest::keyClicks(dlg->edPasswort, text);
            if (test) {
                // Tab must lead from the password straight to the test switch, so this also pins
                // the tab order of the dialog.
                QTest::keyClick(dlg->edPasswort, Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                EXPECT_TRUE(dlg->cbTestuebermittlung->isChecked());
            }
            QTest::keyClick(QApplication::focusWidget(), abbrechen ? Qt::Key_Escape : Qt::Key_F12);
        });
    }
    // An unreadable file gives empty bytes, the same as an empty one. Whether a file exists is
    // therefore checked with QFile::exists where it matters.
    QByteArray lesen(const QString& name) const
    {
        QFile f(ordner + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<TUVABerechnung> b;
    QString ordner;
};

TEST_F(UVAElsterKitTest, AMissingOrIncompleteKitStopsTheRunAfterTheManualFile)
{
    // The process binds the kit once; these cases need it unbound, so they come first.
    const struct {
        const char* name;
        QString datei;
        QString meldung;
    } faelle[] = {
        {"no kit", ordner + QStringLiteral("fehlt/libVUDE_VAZ.so"), QString()},
        {"a required entry point missing", QStringLiteral(QK_ELSTERKIT_UNVOLLSTAENDIG), QStringLiteral("Assertion fehlgeschlagen")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Removes the file of the previous pass, so that the check after the run proves this pass
        // wrote it.
        QFile::remove(datei(202403));
        bibliothek(f.datei);
        try {
            b->ErstelleExportFilesDE();
            ADD_FAILURE() << "the run goes on without the kit";
        } catch (const Exception& e) {
            // An empty meldung marks the missing library, whose message includes a path that
            // varies; there the beginning and the end of the path are checked instead of the full
            // text.
            if (f.meldung.isEmpty()) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("fehlt/libVUDE_VAZ.so"))) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Übermittlung an ELSTER ist in dieser Version noch nicht verfügbar")))
                    << e.Message().toStdString();
            }
            else
                EXPECT_EQ(e.Message(), f.meldung);
        }
        EXPECT_TRUE(QFile::exists(datei(202403))) << "the manual file is there first";
        // The message to be sent must not exist, since the run stopped at the binding of the kit.
        EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("UVDE202403.xml")));
    }

    // Once the kit is there the run sends the return and shows the authority's answer.
    bibliothek(QStringLiteral(QK_ELSTERKIT_ATTRAPPE));
    passwort(QStringLiteral("geheim"), true);
    // Code 0 of the answer is shown as Kein Fehler; other codes appear as their number, as the
    // rejected return in the next test shows.
    ui.services.ExpectMessage(QStringLiteral("Kein Fehler: Daten & Anlagen angenommen"), mrOk);
    EXPECT_TRUE(b->ErstelleExportFilesDE());
    // After a transmission the name points to the saved answer, not to the message that was sent.
    EXPECT_EQ(b->UVAXMLFileName, ordner + QStringLiteral("UVDERES202403.xml"));
    EXPECT_TRUE(lesen(QStringLiteral("UVDERES202403.xml")).contains("<Code>0</Code>"));

    const QByteArray nachricht = lesen(QStringLiteral("UVDE202403.xml"));
    ASSERT_TRUE(nachricht.startsWith("<Elster><TransferHeader><Testmerker>700000004</Testmerker></TransferHeader>   <DatenTeil>"))
        << "the kit got the data part without a declaration, indented by three blanks: " << nachricht.constData();
    EXPECT_TRUE(nachricht.contains("\n \t\t\t\t\t<DatenLieferant>\n")) << "the return's sender as the template indents it";
    // The recipient 9181 is the first four digits of the exported tax number 9181081508155.
    for (const char* teil : {"<NutzdatenHeader version=\"11\">", "<NutzdatenTicket>T2", "<Empfaenger id=\"F\">9181</Empfaenger>",
                             "<ProduktName>Veltara Finazbuchhaltung</ProduktName>", "<ProduktVersion>2012</ProduktVersion>",
                             "<DatenLieferant>M\xfcller &amp; S\xf6hne GmbH;</DatenLieferant>",
                             "<!--die Version gibt Auskunft ueber das Jahr und die derzeit gueltige Versionsnummer-->",
                             "<Kz83>0.00</Kz83>"})
        EXPECT_TRUE(nachricht.contains(teil)) << teil;
    // The position of the return inside the message serves as the start of the next searches.
    // DatenLieferant also occurs outside the return, and a search from the beginning could find
    // that one.
    const qsizetype anmeldung = nachricht.indexOf("<Anmeldungssteuern xmlns=\"http://finkonsens.de/elster/elsteranmeldung/ustva/v2024\" version=\"2024\">");
    ASSERT_GT(anmeldung, 0);
    EXPECT_LT(nachricht.indexOf("<Erstellungsdatum>", anmeldung), nachricht.indexOf("<DatenLieferant>", anmeldung))
        << "from 2021 the creation date comes first";
    EXPECT_TRUE(nachricht.contains(QByteArray("<Info>Mandant ") + mandantCode().toLatin1() + "</Info>"));

    // trimmed drops the final line break, which would otherwise add an empty entry to the list.
    // The order counts: one buffer is freed after Make, one after Transfer, and the test switch
    // appears as 700000004.
    const QList<QByteArray> spur = lesen(QStringLiteral("UVDE202403.log")).trimmed().split('\n');
    EXPECT_EQ(spur, QList<QByteArray>({"Init2 TraceFile", "Make ElsterAnmeldung UStVA send-Auth 700000004 00000 [] name", "Free 0",
                                       "Transfer CERT.pfx geheim Nachricht", "Free 0"}))
        << "every buffer of the kit given back";
}

TEST_F(UVAElsterKitTest, ThePasswordDialogAndTheKitsAnswersDecideWhatIsWritten)
{
    bibliothek(QStringLiteral(QK_ELSTERKIT_ATTRAPPE));
    // The typed password steers the test kit's answer. A rejected return still yields true,
    // because the transfer itself took place; false is left to the cancelled dialog. For the
    // refused certificate ergebnis is not compared, as the exception comes first.
    const struct {
        const char* name;
        const char* passwort;
        bool abbrechen;
        bool ergebnis;
        QString meldung;     // shown after the transfer; empty: none
        QString fehler;      // raised; empty: none
        // Whether UVDE202403.xml, the message, and UVDERES202403.xml, the answer, exist after the
        // run. A refused certificate leaves the message without an answer.
        bool nachricht, antwort;
    } faelle[] = {
        {"cancelled", "", true, false, {}, {}, false, false},
        {"refused certificate", "falsch", false, false, {}, QStringLiteral("610001050 - Zertifikat oder Passwort falsch"), true, false},
        {"rejected return", "abgelehnt", false, true, QStringLiteral("610301200: Daten & Anlagen angenommen"), {}, true, true},
        {"empty answer", "leer", false, true, {}, {}, true, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // All passes share one folder, as SetUp runs once for the whole loop; leftovers would
        // falsify the existence checks and the log.
        for (const char* alt : {"UVDE202403.xml", "UVDERES202403.xml", "UVDE202403.log"})
            QFile::remove(ordner + QLatin1String(alt));
        passwort(QString::fromLatin1(f.passwort), false, f.abbrechen);
        if (!f.meldung.isEmpty())
            ui.services.ExpectMessage(f.meldung, mrOk);
        try {
            EXPECT_EQ(b->ErstelleExportFilesDE(), f.ergebnis);
            // Reached when nothing was thrown, so a case that names a fehler fails here if its
            // exception stays out.
            EXPECT_TRUE(f.fehler.isEmpty()) << "nothing raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), f.fehler);
        }
        EXPECT_EQ(QFile::exists(ordner + QStringLiteral("UVDE202403.xml")), f.nachricht);
        EXPECT_EQ(QFile::exists(ordner + QStringLiteral("UVDERES202403.xml")), f.antwort);
        // The blank at the end of the searched text closes the marker, so exactly nine zeros must
        // stand there. The cancelled case is left out because no message was made.
        if (f.nachricht)
            EXPECT_TRUE(lesen(QStringLiteral("UVDE202403.log")).contains("send-Auth 000000000 ")) << "no test transmission";
    }
}
