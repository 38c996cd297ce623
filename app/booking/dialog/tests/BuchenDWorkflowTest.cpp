// Batch booking over the workflow server's booking documents: the server on the loopback
// interface hands out one JSON document after the other; each becomes the voucher's fields, a
// saved voucher is reported booked with its barcode, a skip and the end of the batch are told
// too, and the empty batch ends booking by batch. A document file dropped on the dialog goes
// into the light archive under its base name and is archived with the saved voucher.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/utils/PelkitStrUtils.h"

#include "app/booking/ZFlowUtils.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"
#include "platform/DesktopLauncher.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/RecordingDesktop.h"
#include "app/booking/dialog/BelegVorschau.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "app/booking/dialog/tests/BuchenDZahlungsvorschlag.h"
#include "app/payments/ZVBuchen.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QMimeData>
#include <QtCore/QMutex>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtWidgets/QTextBrowser>

#include <optional>

namespace {

using qktest::HttpReply;
using qktest::HttpRequest;
using qktest::LoopbackHttpServer;

class BuchenDWorkflow : public BuchenDProgOrdner {
protected:
    // A voucher on the light archive's document: without the document archive the external
    // number is no stop of the entry order, the bookkeeper clicks into it.
    void lichtBeleg(const char* dokument)
    {
        felderTippen({"15032024", "1", "L1"});
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
        ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edExtBelegnummer, QString::fromLatin1(dokument)));
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
        felderTippen({"2800", "4000", "30", "Lieferung"});
    }
    void SetUp() override
    {
        BuchenDProgOrdner::SetUp();
        if (HasFatalFailure())
            return;
        FreeGlbZFlowUtils();
        glbBelegArchivAktiv = true;
        wfArt = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
            r.fCode = 6;
            r.SBezeichnung(QStringLiteral("WF"));
            r.SBelegarchivModus_Nr(bamMit);
            r.SBelegarchBelegarten(QStringLiteral("ER"));
            r.fWorkflow = true;
        })->fID;
        // The person account the documents name: the customer (an outgoing invoice on the debit side).
        lieferantKto = kundeKto;
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, lieferantKto));
        lieferantNr = k.LKtonr().trimmed();
        for (const char* name : {"PPDokumentAnzeigenByURL", "PPWFResetUser", "PPWFResetBeleg", "PPDokumentAnzeigen"})
            archivFunktion(QString::fromLatin1(name), [this, name](const QVariantList& p, QVariant&) {
                QStringList w;
                for (const QVariant& v : p)
                    w << v.toString();
                archiv << QString::fromLatin1(name) + u':' + w.join(u',');
            });
        BuchenDDialoge().BelegartMitBelegzwangAuswaehlen = [this](QWidget*) { return wfArt; };
    }
    void TearDown() override
    {
        if (dialog)
            delete dialog.data();
        FreeGlbZFlowUtils();
        glbBelegArchivAktiv = false;
        if (vorherDesktop)
            SetDesktopLauncher(*vorherDesktop);
        TVOZeraMgr& leicht = glbVOZeraMgr();
        leicht.OnConfirm = nullptr;
        leicht.OnChooseFile = nullptr;
        leicht.SetAktiv(false);
        leicht.ZweiSchirm = balKeineAktion;
        BuchenDProgOrdner::TearDown();
    }
    // Only the light archive may be on; what it would open is recorded in desktop.
    void ohneDokumentarchiv()
    {
        glbBelegArchivAktiv = false;
        vorherDesktop = SetDesktopLauncher(&desktop);
    }
    qktest::RecordingDesktop desktop;
    std::optional<TDesktopLauncher*> vorherDesktop;
    // A file of the file system, as the user drops or picks it.
    QString quellDatei(const QString& name, const QByteArray& inhalt)
    {
        const QString pfad = quelle.path() + u'/' + name;
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
        f.write(inhalt);
        return pfad;
    }
    static QByteArray inhalt(const QString& pfad)
    {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nicht lesbar)");
    }
    QTemporaryDir quelle;

    void archivFunktion(const QString& name, std::function<void(const QVariantList&, QVariant&)> fn)
    {
        TCustomActionExItm* item = archivPlugin.AddAction();
        item->SetName(name);
        item->SetPublicFunction(std::move(fn));
    }
    // The server hands out the documents in turn, then none; every request is kept.
    void server(QList<QByteArray> dokumente)
    {
        stapel = std::move(dokumente);
        http = std::make_unique<LoopbackHttpServer>([this](const HttpRequest& r) {
            QMutexLocker lock(&mutex);
            anfragen << QString::fromLatin1(r.target);
            autorisierung << r.Header("authorization");
            if (r.target.contains("/forBooking"))
                return HttpReply(200, stapel.isEmpty() ? QByteArray() : stapel.takeFirst(), "application/json");
            return HttpReply(200, QByteArray(), "application/json");
        });
        TIniFile ini(GetProgIniName(QString()));
        ini.WriteString(QStringLiteral("ZFlow"), QStringLiteral("ServerURI"), http->address());
    }
    QByteArray dokument(const char* barcode, const char* nummer, const char* betrag, const char* datum = "2024-03-15",
                        bool netto = false)
    {
        return QStringLiteral(R"({"barcode":"%1","belegDatum":"%2","belegNummer":"%3","sollKonto":"%4","nettoBetrag":%6,)"
                              R"("waehrung":"EUR","betrag":%5,"sachkontoBewegungen":[{"sachkontoCode":"4000","buchungstext":"Ware %1","betrag":"%5"}]})")
            .arg(QString::fromLatin1(barcode), QString::fromLatin1(datum), QString::fromLatin1(nummer), lieferantNr,
                 QString::fromLatin1(betrag), netto ? QStringLiteral("true") : QStringLiteral("false"))
            .toUtf8();
    }
    QStringList gesendet()
    {
        QMutexLocker lock(&mutex);
        QStringList s;
        // The booking commands; the preview's pages are not among them.
        for (const QString& a : anfragen)
            if (a.startsWith(QStringLiteral("/zflow/rest/")))
                s << a.section(u'?', 0, 0).section(u'/', -1) + u'?' + a.section(u'?', 1).section(u'&', 1);
        return s;
    }
    // The dialog of a user with a workflow login in his system record.
    void oeffnenMitLogin()
    {
        oeffnen();
        TSBenutzer* ich = FibuInfo->SBenutzer();
        ASSERT_NE(ich, nullptr);
        ich->SWorkflow_User(QStringLiteral("Buchhalter"));
        ich->SWorkflow_Password(QStringLiteral("Geheim"));
    }
    void stapelEin()
    {
        dialog->acStapelbuchen->trigger();
        QApplication::processEvents();
    }
    // What the movements on the account come to, without their sign.
    static Currency gebuchtAuf(int32_t konto)
    {
        Currency summe;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fKonto_ID == konto)
                summe += Currency(kb.fNetto_KB);
        return summe < Currency() ? -summe : summe;
    }
    // The booking text reached by click; Enter there saves the voucher.
    void speichern()
    {
        QTest::mouseClick(dialog->edText, Qt::LeftButton);
        buchenDTaste(dialog, Qt::Key_Return);
    }

    TCustomActionListEx archivPlugin;
    QStringList archiv;
    std::unique_ptr<LoopbackHttpServer> http;
    QMutex mutex;
    QStringList anfragen;
    QList<QByteArray> stapel;
    QList<QByteArray> autorisierung;
    int32_t wfArt = 0, lieferantKto = 0;
    QString lieferantNr;
};

TEST_F(BuchenDWorkflow, ABatchTakesTheServersDocumentsSkipsAndBooksThemUntilNoneIsLeft)
{
    server({dokument("ER-7", "R77", "50.00"), dokument("ER-8", "R78", "120.50")});
    oeffnenMitLogin();
    stapelEin();
    ASSERT_TRUE(dialog->acStapelbuchen->isChecked());
    EXPECT_EQ(dialog->lblStapelBelegart->text(), QStringLiteral("[WF: ER]"));
    EXPECT_EQ(gesendet(), QStringList {QStringLiteral("forBooking?archivBelegart=ER")});
    {
        QMutexLocker lock(&mutex);
        ASSERT_FALSE(autorisierung.isEmpty());
        EXPECT_EQ(autorisierung.first(), "Basic " + QByteArray("buchhalter:geheim").toBase64()) << "the user's workflow login";
    }
    // The document is the voucher: date, number, type, the barcode, both accounts and the amount.
    EXPECT_EQ(dialog->edBelegdatum->text(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R77"));
    EXPECT_EQ(dialog->edBelegart->text(), QStringLiteral("WF"));
    EXPECT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-7"));
    EXPECT_EQ(dialog->edSoll->text(), lieferantNr);
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("50"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Ware ER-7"));
    EXPECT_TRUE(archiv.contains(QStringLiteral("PPDokumentAnzeigenByURL:")));

    // Skipped: the server hears of it and hands out the next document.
    dialog->acStapelbuchenWeiter->trigger();
    QApplication::processEvents();
    EXPECT_EQ(gesendet().mid(1), (QStringList {QStringLiteral("skip?barcode=ER-7"), QStringLiteral("forBooking?archivBelegart=ER")}));
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R78"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120.50"));
    EXPECT_EQ(buchenDBestand().zeilen, 0);

    // Saved: booked with its barcode; the server has none left and the batch ends.
    ui.services.ExpectMessage(QStringLiteral("Es befinden sich keine Belege mehr in diesem Stapel!"), mrOk);
    speichern();
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LExterneUID().trimmed(), QStringLiteral("ER-8"));
    EXPECT_EQ(h.LBelegnummer_Alt().trimmed(), QStringLiteral("R78"));
    EXPECT_EQ(int32_t(h.fBelegart_ID), wfArt);
    EXPECT_EQ(gebuchtAuf(erloes), C("120.50"));
    EXPECT_EQ(gebuchtAuf(lieferantKto), C("120.50"));
    EXPECT_EQ(gesendet().mid(3), (QStringList {QStringLiteral("book?barcode=ER-8"), QStringLiteral("forBooking?archivBelegart=ER")}));
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked());
    EXPECT_FALSE(dialog->acStapelbuchenWeiter->isVisible());
    EXPECT_EQ(dialog->currJSONWorkFlowMode, jwfNothing);
}

TEST_F(BuchenDWorkflow, EndingTheBatchGivesTheDocumentBackAndAnUnknownYearTakesNothing)
{
    qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("K1")); });
    // The document fixes a cost centre, clears the profit centre and names a person account the
    // client does not have.
    QByteArray erstes = dokument("ER-9", "R79", "10.00");
    erstes.replace("\"sollKonto\":\"" + lieferantNr.toUtf8() + "\"", "\"sollKonto\":\"99999\",\"kstFixiert\":\"K1\",\"pcFixiert\":\"\"");
    server({erstes, dokument("ER-10", "R80", "10.00", "2031-01-10")});
    oeffnenMitLogin();
    ASSERT_FALSE(dialog->miKstKtrFixieren->isChecked());
    stapelEin();
    ASSERT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-9"));
    EXPECT_TRUE(dialog->edSoll->text().isEmpty()) << "an unknown person account is left empty";
    EXPECT_TRUE(dialog->miKstKtrFixieren->isChecked());
    EXPECT_TRUE(dialog->kstFixTemporaer);
    EXPECT_EQ(dialog->edKstXChg->text(), QStringLiteral("K1"));
    EXPECT_TRUE(dialog->edProfitXChg->text().isEmpty());
    // Switched off by the button: the server takes the document back, nothing is booked.
    stapelEin();
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked());
    EXPECT_EQ(gesendet(), (QStringList {QStringLiteral("forBooking?archivBelegart=ER"), QStringLiteral("stop?barcode=ER-9")}));
    EXPECT_EQ(dialog->currJSONWorkFlowMode, jwfNothing);
    EXPECT_EQ(buchenDBestand().zeilen, 0);

    // A document of a year the client does not have: refused, the batch stays off; the cost
    // fixing the earlier document switched on ends with the new batch.
    ui.services.ExpectMessage(QStringLiteral("Buchungsjahr für 10.01.2031 existiert nicht!"), mrOk);
    stapelEin();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->miKstKtrFixieren->isChecked());
    EXPECT_FALSE(dialog->kstFixTemporaer);
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked());
    EXPECT_EQ(dialog->Vorlage(), nullptr);
    EXPECT_NE(dialog->edBelegnummer->text(), QStringLiteral("R80"));
}

TEST_F(BuchenDWorkflow, ServerFailuresAreToldAndNoDocumentIsTaken)
{
    http = std::make_unique<LoopbackHttpServer>([](const HttpRequest&) { return HttpReply(500, "kaputt"); });
    TIniFile ini(GetProgIniName(QString()));
    ini.WriteString(QStringLiteral("ZFlow"), QStringLiteral("ServerURI"), http->address());
    oeffnenMitLogin();
    ui.services.ExpectMessage(QStringLiteral("Fehler bei der Kommunikation mit dem ZFlow Server!"), mrOk);
    stapelEin();
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString meldung = ui.services.Log().isEmpty() ? QString() : ui.services.Log().last();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Response Code: 500"))) << meldung.toStdString();
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked());
    EXPECT_EQ(dialog->Vorlage(), nullptr);
}

// A document of several lines is booked as a split: the person account with the lines' sum, then
// one counter line per document line with its account, text and amount.
TEST_F(BuchenDWorkflow, ADocumentOfSeveralLinesIsBookedAsASplitLineByLine)
{
    const int32_t waren = konto("4100", saAufwand);
    server({QStringLiteral(R"({"barcode":"ER-20","belegDatum":"2024-03-18","belegNummer":"R90","sollKonto":"%1",)"
                           R"("nettoBetrag":false,"waehrung":"EUR","betrag":100,"sachkontoBewegungen":[)"
                           R"({"sachkontoCode":"4000","buchungstext":"Teil A","betrag":"60"},)"
                           R"({"sachkontoCode":"4100","buchungstext":"Teil B","betrag":"40"}]})")
                .arg(lieferantNr)
                .toUtf8()});
    oeffnenMitLogin();
    stapelEin();
    ASSERT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-20"));
    EXPECT_FALSE(dialog->NoSplit()) << "several lines open a split";
    EXPECT_EQ(dialog->edSoll->text(), lieferantNr);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("100"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Teil A"));
    // The main line, then the document's lines one after the other.
    speichern();
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("60"));
    speichern();
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4100"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("40"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Teil B"));
    ui.services.ExpectMessage(QStringLiteral("Es befinden sich keine Belege mehr in diesem Stapel!"), mrOk);
    speichern();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand().koepfe, 1);
    EXPECT_EQ(gebuchtAuf(lieferantKto), C("100"));
    EXPECT_EQ(gebuchtAuf(erloes), C("60"));
    EXPECT_EQ(gebuchtAuf(waren), C("40"));
    EXPECT_TRUE(gesendet().contains(QStringLiteral("book?barcode=ER-20")));
}

// A gross document of two lines at 20 % from the workflow server ("nettoBetrag": false): each line
// stands with its gross amount and the dialog derives net and VAT, so the split adds up to the
// document (200 = 150 net + 30 VAT).
TEST_F(BuchenDWorkflow, AGrossDocumentsSplitLinesStandAsGrossAndAddUpToTheDocument)
{
    steuerStammdaten();
    const int32_t erloesA = steuerKonto("4400", maUmsatzsteuer, false);
    const int32_t erloesB = steuerKonto("4500", maUmsatzsteuer, false);
    server({QStringLiteral(R"({"barcode":"ER-21","belegDatum":"2024-03-18","belegNummer":"R91","sollKonto":"%1",)"
                           R"("nettoBetrag":false,"waehrung":"EUR","betrag":180,"sachkontoBewegungen":[)"
                           R"({"sachkontoCode":"4400","buchungstext":"Teil A","betrag":"120","mwstProzent":"20"},)"
                           R"({"sachkontoCode":"4500","buchungstext":"Teil B","betrag":"60","mwstProzent":"20"}]})")
                .arg(lieferantNr)
                .toUtf8()});
    oeffnenMitLogin();
    stapelEin();
    ASSERT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-21"));
    ASSERT_NE(dialog->FVorlage, nullptr);
    ASSERT_EQ(dialog->FVorlage->GetZeilen(), 2);
    // the lines are gross as the document says, so the split's total is the document's amount
    for (const TZFlowZeileItem* z : *dialog->FVorlage->Zeilen())
        EXPECT_FALSE(z->FNettoBetrag);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("180"));
    speichern();
    const struct {
        const char* konto;
        const char* brutto;
        const char* netto;
        const char* mwst;
    } zeilen[] = {{"4400", "120", "100", "20"}, {"4500", "60", "50", "10"}};
    for (const auto& z : zeilen) {
        SCOPED_TRACE(z.konto);
        ASSERT_TRUE(dialog->SplitEroeffnet());
        EXPECT_EQ(dialog->edHaben->text(), QString::fromLatin1(z.konto));
        EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
        EXPECT_EQ(dialog->Eingabeart(), eaBrutto);
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C(z.brutto));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C(z.netto));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C(z.mwst));
        if (&z == &zeilen[1])
            ui.services.ExpectMessage(QStringLiteral("Es befinden sich keine Belege mehr in diesem Stapel!"), mrOk);
        speichern();
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->SplitEroeffnet()) << "the lines closed the split";
    EXPECT_EQ(buchenDBestand().koepfe, 1);
    // Each account's movements by their amount kind, debit positive.
    auto saldo = [](int32_t konto) {
        Currency summe;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fKonto_ID == konto)
                summe += kb.fSollbuchung ? buchenDBetragVon(kb) : -buchenDBetragVon(kb);
        return summe;
    };
    EXPECT_EQ(saldo(lieferantKto), C("180"));
    EXPECT_EQ(saldo(erloesA), C("-100"));
    EXPECT_EQ(saldo(erloesB), C("-50"));
    EXPECT_EQ(saldo(steuerSammelKonto(maUmsatzsteuer)), C("-30"));
    EXPECT_TRUE(gesendet().contains(QStringLiteral("book?barcode=ER-21")));
}

// A document the server has no lines for yet brings its person account and its amount; the
// bookkeeper gives the counter account.
TEST_F(BuchenDWorkflow, ADocumentWithoutLinesBringsItsAmount)
{
    server({QStringLiteral(R"({"barcode":"ER-22","belegDatum":"2024-03-18","belegNummer":"R92","sollKonto":"%1",)"
                           R"("nettoBetrag":false,"waehrung":"EUR","betrag":75.40})")
                .arg(lieferantNr)
                .toUtf8()});
    oeffnenMitLogin();
    stapelEin();
    ASSERT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-22"));
    ASSERT_NE(dialog->FVorlage, nullptr);
    EXPECT_EQ(dialog->FVorlage->GetZeilen(), 0);
    EXPECT_EQ(dialog->edSoll->text(), lieferantNr);
    EXPECT_TRUE(dialog->edHaben->text().isEmpty());
    EXPECT_TRUE(dialog->NoSplit());
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("75.40"));
}

// The preview of a workflow batch shows the server's page of the document beside the entry;
// any other address closes it, and it comes back on request.
TEST_F(BuchenDWorkflow, ThePreviewShowsTheDocumentsPageAndNoOtherAddress)
{
    QByteArray doc = dokument("ER-30", "R30", "10.00");
    doc.replace("\"sachkontoBewegungen\"", "\"displayURL\":\"/zflow/display/ER-30\",\"sachkontoBewegungen\"");
    stapel = {doc};
    http = std::make_unique<LoopbackHttpServer>([this](const HttpRequest& r) {
        QMutexLocker lock(&mutex);
        anfragen << QString::fromLatin1(r.target);
        if (r.target.contains("/forBooking"))
            return HttpReply(200, stapel.isEmpty() ? QByteArray() : stapel.takeFirst(), "application/json");
        if (r.target == "/zflow/display/ER-30")
            return HttpReply(200, "<html><head><title>Beleg</title></head><body><p>Rechnung ER-30</p>"
                                  "<a href=\"/anderswo\">weiter</a></body></html>", "text/html");
        return HttpReply(200, QByteArray(), "application/json");
    });
    TIniFile ini(GetProgIniName(QString()));
    ini.WriteString(QStringLiteral("ZFlow"), QStringLiteral("ServerURI"), http->address());
    oeffnenMitLogin();
    EXPECT_TRUE(dialog->miBelegvorschauanzeigenWorklow->isChecked()) << "on from the start";
    EXPECT_FALSE(dialog->miBelegvorschauanzeigen->isChecked());
    stapelEin();
    ASSERT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("ER-30"));
    EXPECT_TRUE(dialog->pnlBelegPreview->isVisible());
    EXPECT_EQ(dialog->BaseUrl, http->address() + QStringLiteral("/zflow/display/ER-30"));
    EXPECT_TRUE(dialog->wbPreview->Anzeige()->toPlainText().contains(QStringLiteral("Rechnung ER-30")));
    EXPECT_FALSE(dialog->pnlWait->isVisible());
    EXPECT_FALSE(dialog->acStapelbuchenReShow->isEnabled());
    EXPECT_EQ(dialog->pnlBelegPreview->geometry().size(), dialog->lvJournal->size()) << "over the journal list";

    // A link of the page leads elsewhere: refused, the preview closes.
    emit dialog->wbPreview->Anzeige()->anchorClicked(QUrl(QStringLiteral("/anderswo")));
    EXPECT_FALSE(dialog->pnlBelegPreview->isVisible());
    {
        QMutexLocker lock(&mutex);
        EXPECT_FALSE(anfragen.contains(QStringLiteral("/anderswo")));
    }
    EXPECT_TRUE(dialog->acStapelbuchenReShow->isEnabled());
    dialog->acStapelbuchenReShow->trigger();
    EXPECT_TRUE(dialog->pnlBelegPreview->isVisible());
    EXPECT_FALSE(dialog->acStapelbuchenReShow->isEnabled());
    QTest::mouseClick(dialog->btnClosePreview, Qt::LeftButton);
    EXPECT_FALSE(dialog->pnlBelegPreview->isVisible());
    ui.services.ExpectMessage(QStringLiteral("Es befinden sich keine Belege mehr in diesem Stapel!"), mrOk);
    dialog->acStapelbuchenWeiter->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A document handed in before the dialog is shown (another window books it at once): it is the
// voucher when the dialog opens, and the dialog closes once it is saved; the server is not asked.
TEST_F(BuchenDWorkflow, AHandedInDocumentIsBookedAndTheDialogCloses)
{
    server({});
    // The document names no type: the type named by the barcode's first two letters is taken.
    const int32_t ze = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 7;
        r.SBezeichnung(QStringLiteral("ZE"));
    })->fID;
    auto vorlage = std::make_unique<TZFlowBuchung>();
    // The document names the value date of the vendor's item.
    vorlage->LoadFromString(QString::fromUtf8(dokument("ZE-1", "Z5", "80.00"))
                                .replace(QStringLiteral("\"belegDatum\""), QStringLiteral("\"valutaDatum\":\"2024-04-10\",\"belegDatum\"")));
    auto* f = TFormBase::CreateForm<TfmBuchenD>(nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->SetExtVorlage(std::move(vorlage));
    dialog = f;
    f->ShowData(dmNew);
    f->activateWindow();
    QApplication::setActiveWindow(f);
    QApplication::processEvents();
    TSBenutzer* ich = FibuInfo->SBenutzer();
    ich->SWorkflow_User(QStringLiteral("Buchhalter"));
    ich->SWorkflow_Password(QStringLiteral("Geheim"));
    EXPECT_EQ(f->edBelegnummer->text(), QStringLiteral("Z5"));
    EXPECT_EQ(f->edSoll->text(), lieferantNr);
    EXPECT_EQ(buchenDFeld(buchenDZeile(f->beBrutto)), C("80"));
    EXPECT_TRUE(f->CloseAfterOK);
    speichern();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "saved, the dialog closes";
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LBelegnummer_Alt().trimmed(), QStringLiteral("Z5"));
    EXPECT_EQ(int32_t(h.fBelegart_ID), ze);
    EXPECT_TRUE(gesendet().isEmpty());
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(lieferantKto, QString(), QStringLiteral("Z5"), tag(2024, 3, 15));
    op.GetPB()->Curr();
    ASSERT_EQ(op.GetPB()->status(), 0) << "the vendor's item";
    EXPECT_EQ(op.LValuta().ToDate(), QDate(2024, 4, 10));
}

// A file dropped on the dialog: only its base name is kept inside a temporary folder of its own.
TEST_F(BuchenDWorkflow, ADroppedFileBecomesTheVouchersDocumentUnderItsBaseName)
{
    ohneDokumentarchiv();
    glbVOZeraMgr().SetAktiv(true);
    oeffnen();
    // Contents with a name leading out of any folder: written as "rechnung.pdf" alone.
    dialog->BelegDateiUebernehmen(QStringLiteral("../../etc/rechnung.pdf"), QByteArray("%PDF-1.4 Rechnung"));
    EXPECT_EQ(dialog->edExtBelegnummer->text(), TVOZeraMgr::EBELEG);
    ASSERT_TRUE(dialog->fVOZeraHLP);
    EXPECT_EQ(QFileInfo(dialog->fVOZeraHLP->CurrTmpFile).fileName(), QStringLiteral("rechnung.pdf"));
    EXPECT_EQ(inhalt(dialog->fVOZeraHLP->CurrTmpFile), QByteArray("%PDF-1.4 Rechnung"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/etc/rechnung.pdf")));
    // A file dropped from the file manager keeps its own path.
    const QString datei = quellDatei(QStringLiteral("lieferschein.txt"), "Lieferschein 4711");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(datei)});
    // As the window system delivers it: the drag enters the dialog, then the file is dropped.
    QDragEnterEvent hinein(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &hinein);
    EXPECT_TRUE(hinein.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(dialog->edExtBelegnummer->text(), TVOZeraMgr::EBELEG);
    // Saved, the voucher keeps the archive's number of the document.
    dialog->edBelegdatum->setFocus(Qt::TabFocusReason);
    buchenDDatumTippen(dialog, QStringLiteral("15032024"));
    buchenDTaste(dialog, Qt::Key_Return);
    for (const char* t : {"1", "L1"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    for (const char* t : {"2800", "4000", "30", "Lieferung", ""}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    const QString uid = h.LExterneUID().trimmed();
    EXPECT_FALSE(uid.isEmpty());
    EXPECT_NE(uid, TVOZeraMgr::EBELEG);
    auto rec = glbVOZeraMgr().CreateAndSearch(uid);
    ASSERT_TRUE(rec);
    EXPECT_EQ(inhalt(glbVOZeraMgr().ArchivedPath(rec->LFileName().trimmed())), QByteArray("Lieferschein 4711"));
    EXPECT_EQ(int(rec->fRefCount), 1) << "archived for the voucher, it counts the voucher once";
}

// The light archive counts the vouchers that use each document: a voucher saved with one adds
// to its count, a correction that changes the document moves the count, one that keeps it not.
TEST_F(BuchenDWorkflow, TheLightArchiveCountsTheVouchersThatUseADocument)
{
    ohneDokumentarchiv();
    glbVOZeraMgr().SetAktiv(true);
    for (const char* id : {"ER2401", "ER2402"})
        qktest::MandantTestDb::Insert<TBaseVOZera>([id](TBaseVOZera& r) {
            r.SExterneUID(QString::fromLatin1(id));
            r.SMD5(QString::fromLatin1(id));
            r.fRefCount = 0;
        });
    const auto zaehler = [](const char* id) {
        auto rec = glbVOZeraMgr().CreateAndSearch(QString::fromLatin1(id));
        return rec ? int(rec->fRefCount) : -1;
    };
    oeffnen();
    ASSERT_NO_FATAL_FAILURE(lichtBeleg("ER2401"));
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(zaehler("ER2401"), 1);
    EXPECT_EQ(zaehler("ER2402"), 0);

    struct Fall {
        const char *name, *dokument;
        int erster, zweiter;
    } faelle[] = {{"another document", "ER2402", 0, 1}, {"the same document", "", 0, 1}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_NO_FATAL_FAILURE(ersteZeileKorrigieren());
        // The document typed over where the case changes it, then through the fields with Enter.
        if (*f.dokument)
            ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edExtBelegnummer, QString::fromLatin1(f.dokument)));
        for (int n = 0; n < 12 && buchenDBestand().zeilen == 0; ++n)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(buchenDBestand().zeilen, 1);
        EXPECT_EQ(zaehler("ER2401"), f.erster);
        EXPECT_EQ(zaehler("ER2402"), f.zweiter);
    }
}

// A voucher that takes a document and then goes again gives its count back: a save that fails
// after its header was written, and a stored voucher deleted from the list.
TEST_F(BuchenDWorkflow, AVoucherThatGoesAgainGivesTheLightArchiveItsCountBack)
{
    ohneDokumentarchiv();
    glbVOZeraMgr().SetAktiv(true);
    qktest::MandantTestDb::Insert<TBaseVOZera>([](TBaseVOZera& r) {
        r.SExterneUID(QStringLiteral("ER2401"));
        r.SMD5(QStringLiteral("ER2401"));
        r.fRefCount = 0;
    });
    const auto zaehler = [] {
        auto rec = glbVOZeraMgr().CreateAndSearch(QStringLiteral("ER2401"));
        return rec ? int(rec->fRefCount) : -1;
    };
    const auto beleg = [this] { lichtBeleg("ER2401"); };
    oeffnen();
    // The step after the line was stored refuses: header and line go, and the count with them.
    int nachSpeichern = 0;
    BuchenDDialoge().NachSpeichern = [&](TJournalHeader&, TJournalZeile&) {
        ++nachSpeichern;
        EXPECT_EQ(zaehler(), 1) << "the stored voucher counts";
        return false;
    };
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei OP-Ausgleich!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    beleg();
    EXPECT_EQ(nachSpeichern, 1);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, 0);
    EXPECT_EQ(zaehler(), 0);
    BuchenDDialoge().NachSpeichern = nullptr;

    // Stored for good, then deleted from the list.
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    beleg();
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    EXPECT_EQ(zaehler(), 1);
    dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie diese Buchung löschen?"), IDYES);
    dialog->lvJournal->setFocus();
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, 0);
    EXPECT_EQ(zaehler(), 0);
}

// Without the light archive a dropped document offers to switch it on; declined, nothing is
// taken; accepted, the client keeps it on, the document is taken and shown, and the list marks the
// vouchers with a document.
TEST_F(BuchenDWorkflow, ADroppedFileWithoutTheLightArchiveOffersToSwitchItOn)
{
    ohneDokumentarchiv();
    QStringList fragen;
    bool ja = false;
    glbVOZeraMgr().OnConfirm = [&](const QString& t) {
        fragen << t;
        return ja;
    };
    belegGespeichert("R1", {{bank, erloes, "10"}}, -1, [](TJournalHeader& h) { h.SExterneUID(QStringLiteral("ER9")); });
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog->lvJournal->topLevelItem(0)->icon(jsArchiv).isNull()) << "no archive, no marks";
    EXPECT_FALSE(dialog->btShowBeleg->isVisibleTo(dialog));
    // The dialog takes files while the document archive is off.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.pdf"))});
    QDragEnterEvent hinein(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &hinein);
    EXPECT_TRUE(hinein.isAccepted());

    const QString frage = QStringLiteral("Wollen Sie das neue Modul Veltara Archivierung light aktivieren?");
    dialog->BelegDateiUebernehmen(QStringLiteral("rechnung.pdf"), QByteArray("%PDF-1.4 R"));
    EXPECT_EQ(fragen, QStringList {frage});
    EXPECT_FALSE(glbVOZeraMgr().Aktiv());
    EXPECT_TRUE(dialog->edExtBelegnummer->text().isEmpty());
    EXPECT_FALSE(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LBelegarchivLITEAktivieren());

    ja = true;
    dialog->BelegDateiUebernehmen(QStringLiteral("rechnung.pdf"), QByteArray("%PDF-1.4 R"));
    EXPECT_EQ(fragen, (QStringList {frage, frage}));
    EXPECT_TRUE(glbVOZeraMgr().Aktiv());
    {
        const auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        EXPECT_TRUE(einst->LBelegarchivLITEAktivieren());
        EXPECT_EQ(einst->LBelegarchivLITEZweiSchirm(), int32_t(balAnzeigen));
    }
    EXPECT_EQ(dialog->edExtBelegnummer->text(), TVOZeraMgr::EBELEG);
    ASSERT_EQ(desktop.calls.size(), 1) << "a picked document is shown";
    EXPECT_EQ(desktop.calls[0].value(1), dialog->fVOZeraHLP->CurrTmpFile);
    EXPECT_TRUE(dialog->btShowBeleg->isVisibleTo(dialog));
    // The rows in view are drawn as the event loop runs again.
    QApplication::processEvents();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    EXPECT_FALSE(dialog->lvJournal->topLevelItem(0)->icon(jsArchiv).isNull());

    // Once on, the next document is taken without asking.
    dialog->BelegDateiUebernehmen(QStringLiteral("lieferschein.pdf"), QByteArray("%PDF-1.4 L"));
    EXPECT_EQ(fragen.size(), 2);
    EXPECT_EQ(QFileInfo(dialog->fVOZeraHLP->CurrTmpFile).fileName(), QStringLiteral("lieferschein.pdf"));
}

// A document dropped on the voucher and not archived yet goes with the payment run paid into the
// voucher (F11): the run's posting archives that file.
TEST_F(BuchenDWorkflow, ADocumentDroppedOnTheVoucherGoesWithTheRunPaidIntoIt)
{
    ohneDokumentarchiv();
    glbVOZeraMgr().SetAktiv(true);
    const int32_t hausbank = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                                 h.fCode = 1;
                                 h.SMatchcode(QStringLiteral("ERSTE"));
                                 h.fSachkonto_ID = sachkonto("2810");
                             })->fID;
    TZahlungsverkehr zv;
    zv.Init();
    zv.SBezeichnung(QStringLiteral("Ausgegeben"));
    zv.SDatum(TDateTime::EncodeDate(2024, 3, 10));
    zv.SZahlungsverkehrModus_Nr(zvZahlung);
    zv.SStatus_Nr(zsErledigt);
    zv.SZV_Zahlart_Nr(zzSEPAUeberw);
    zv.fHausbank_ID = hausbank;
    zv.fFindIt = 1;
    gebucht([&] { zv.GetPB()->Insert(); });
    oeffnen();
    for (const char* t : {"15032024", "2"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    dialog->BelegDateiUebernehmen(quellDatei(QStringLiteral("sammelzahlung.pdf"), "%PDF-1.4 S"), QByteArray());
    ASSERT_EQ(dialog->edExtBelegnummer->text(), TVOZeraMgr::EBELEG);
    ASSERT_TRUE(dialog->fVOZeraHLP);
    const QString wartend = dialog->fVOZeraHLP->CurrTmpFile;
    ASSERT_FALSE(wartend.isEmpty());
    const bool gesehen = BuchenDZahlungsvorschlagOeffnen(
        ui, dialog, [](TfmZahlungsverkehrB* b) { ASSERT_EQ(b->lvData->topLevelItemCount(), 1); },
        [&](TfmZVBuchungsDialog* d) {
            EXPECT_EQ(d->Buchung()->ExterneUID, TVOZeraMgr::EBELEG);
            EXPECT_EQ(d->Buchung()->VOZeraFileName, wartend);
        });
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Nothing posted: the voucher keeps its pending document.
    EXPECT_EQ(dialog->edExtBelegnummer->text(), TVOZeraMgr::EBELEG);
    EXPECT_TRUE(QFileInfo::exists(wartend));
}

// With the light archive on, the field's button (and F4 or Alt+Down in it) lets the user pick a
// file; the pick starts in the folder of the last one, a cancelled pick leaves the field alone.
TEST_F(BuchenDWorkflow, TheDocumentFieldPicksAFileStartingInTheLastFolder)
{
    ohneDokumentarchiv();
    QStringList anfaenge;
    QString gewaehlt;
    glbVOZeraMgr().OnChooseFile = [&](const QString& start) {
        anfaenge << start;
        return gewaehlt;
    };
    glbVOZeraMgr().SetAktiv(true);
    oeffnen();
    const QString datei = quellDatei(QStringLiteral("lieferschein.txt"), "Lieferschein 4712");
    QTest::mouseClick(dialog->edExtBelegnummer, Qt::LeftButton);
    buchenDTippen(dialog, QStringLiteral("X1"));
    buchenDTaste(dialog, Qt::Key_F4);
    EXPECT_EQ(anfaenge, QStringList {QString()});
    EXPECT_EQ(dialog->edExtBelegnummer->text(), QStringLiteral("X1")) << "cancelled";

    gewaehlt = datei;
    buchenDTasteMit(dialog, Qt::Key_Down, Qt::AltModifier);
    ASSERT_EQ(anfaenge.size(), 2);
    EXPECT_EQ(dialog->edExtBelegnummer->text(), TVOZeraMgr::EBELEG);
    ASSERT_TRUE(dialog->fVOZeraHLP);
    EXPECT_EQ(inhalt(dialog->fVOZeraHLP->CurrTmpFile), QByteArray("Lieferschein 4712"));
    EXPECT_EQ(QDir::fromNativeSeparators(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LBelegarchivLITELetzerPfad()),
              quelle.path());

    // The button starts where the last pick was made.
    gewaehlt.clear();
    dialog->acExtBelegnummerSelect->trigger();
    ASSERT_EQ(anfaenge.size(), 3);
    EXPECT_EQ(QDir::fromNativeSeparators(anfaenge[2]), quelle.path());
    EXPECT_EQ(dialog->edExtBelegnummer->text(), TVOZeraMgr::EBELEG);
}

// A workflow document naming its ledger account keeps its account and amount when an earlier
// booking is picked from the list: only the booking text is taken.
// A light-archive batch document whose file cannot go into its "bak" folder is not booked: the
// voucher goes again, the batch ends, the dialog starts afresh and the file stays in its batch, so
// the same document is booked once the folder can take it.
TEST_F(BuchenDWorkflow, ALightArchiveDocumentThatCannotBeMovedBooksNothingAndStaysInItsBatch)
{
    ohneDokumentarchiv();
    const QString stapel = quelle.path() + QStringLiteral("/stapel/");
    auto schreiben = [](const QString& pfad, const QByteArray& daten) {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
        f.write(daten);
    };
    const QString konfig = glbVOZeraMgr().ClientFolder() + QStringLiteral("eBeleg/Config/config.ini");
    const auto ohneKonfig = qScopeGuard([konfig] { QFile::remove(konfig); });
    ASSERT_NO_FATAL_FAILURE(schreiben(konfig,
                                      (QStringLiteral("[Default]\r\nExtViewer=/opt/archiv/viewer\r\nStapelBelegarten=WF\r\n[WF]\r\nRootDir=") + stapel
                                       + QStringLiteral("\r\n")).toUtf8()));
    const QString datei = stapel + QStringLiteral("1.csv");
    const QByteArray csv = StrToAnsi(
        QStringLiteral("Rechnungsnummer;Lieferantenkonto;Rechnungsdatum;Fälligkeitsdatum;Rechnungsbrutto;PrzSachkonto;Sachkonto;"
                       "Notiz;BruttoSachkonto;WDID;DokumentenLink\r\nR-77;%1;15.03.2024;15.04.2024;120,00;0;4000;Ware;120,00;;\r\n")
            .arg(lieferantNr));
    ASSERT_NO_FATAL_FAILURE(schreiben(datei, csv));
    // A file where the folder should be: the move cannot succeed.
    ASSERT_NO_FATAL_FAILURE(schreiben(stapel + QStringLiteral("bak"), "kein Ordner"));
    glbVOZeraMgr().SetAktiv(true);
    oeffnen();
    stapelEin();
    ASSERT_TRUE(dialog->acStapelbuchen->isChecked());
    ASSERT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R-77"));
    ASSERT_EQ(dialog->edHaben->text(), lieferantNr);
    // The document names the vendor; the bookkeeper types the expense side.
    ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edSoll, QStringLiteral("4000")));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));

    ui.services.ExpectMessage(QStringLiteral("Fehler beim kopieren der Datei ") + datei + QStringLiteral(" nach ") + stapel
                                  + QStringLiteral("bak/1.csv!\r\n\r\nBuchung nicht durchgeführt!"),
                              mrOk);
    speichern();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, 0);
    EXPECT_EQ(buchenDBestand().zeilen, 0);
    EXPECT_EQ(gebuchtAuf(lieferantKto), C("0"));
    EXPECT_EQ(gebuchtAuf(erloes), C("0"));
    EXPECT_FALSE(dialog->acStapelbuchen->isChecked()) << "the batch ends";
    EXPECT_FALSE(dialog->acStapelbuchenWeiter->isVisible());
    EXPECT_EQ(dialog->currJSONWorkFlowMode, jwfNothing);
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    EXPECT_TRUE(dialog->edSoll->text().isEmpty());
    EXPECT_TRUE(dialog->edHaben->text().isEmpty());
    EXPECT_TRUE(dialog->edBelegnummer->text().isEmpty());
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("0"));
    EXPECT_EQ(inhalt(datei), csv) << "the document stays in its batch";

    // With the folder free the same document comes again and is booked once.
    ASSERT_TRUE(QFile::remove(stapel + QStringLiteral("bak")));
    stapelEin();
    ASSERT_TRUE(dialog->acStapelbuchen->isChecked());
    ASSERT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R-77"));
    ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edSoll, QStringLiteral("4000")));
    buchenDTaste(dialog, Qt::Key_Return);
    ui.services.ExpectMessage(QStringLiteral("Es befinden sich keine Belege mehr in diesem Stapel!"), mrOk);
    speichern();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, 1);
    EXPECT_EQ(gebuchtAuf(lieferantKto), C("120"));
    EXPECT_EQ(gebuchtAuf(erloes), C("120"));
    EXPECT_FALSE(QFileInfo::exists(datei));
    EXPECT_EQ(inhalt(stapel + QStringLiteral("bak/1.csv")), csv);
}

TEST_F(BuchenDWorkflow, AnEarlierBookingPickedDuringTheBatchKeepsTheDocumentsAccountAndAmount)
{
    const auto frueher = belegGespeichert("R1", {{kundeKto, erloes, "120"}});
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Zeile(frueher[0]);
    int32_t erloesBew = 0;
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == frueher[0]; m.GetPB()->Next())
        if (!m.fSollbuchung)
            erloesBew = m.fID;
    ASSERT_NE(erloesBew, 0);
    int listen = 0;
    BuchenDDialoge().BuchungAuswaehlen = [&](const TBuchenDBuchungsliste&) {
        ++listen;
        return erloesBew;
    };
    server({dokument("ER-7", "R77", "50.00")});
    oeffnenMitLogin();
    stapelEin();
    ASSERT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    buchenDTasteMit(dialog, Qt::Key_PageUp, Qt::NoModifier);
    EXPECT_EQ(listen, 1);
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Zeile 1"));
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("50")) << "outside a batch the pick brings its 120";
}

// Another account typed while a document is booked: a document of net amount puts its amount back
// into the fields once both accounts stand; a gross document leaves the amount as typed.
TEST_F(BuchenDWorkflow, AnotherAccountTypedPutsANetDocumentsAmountBack)
{
    konto("4010", saAufwand);
    server({dokument("ER-7", "R77", "50.00", "2024-03-15", true), dokument("ER-8", "R78", "80.00")});
    oeffnenMitLogin();
    stapelEin();
    const struct {
        const char *nummer, *betrag, *getippt, *danach;
    } faelle[] = {{"R77", "50", "45", "50"}, {"R78", "80", "75", "75"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        if (dialog->edBelegnummer->text() != QString::fromLatin1(f.nummer)) {
            dialog->acStapelbuchenWeiter->trigger();
            QApplication::processEvents();
        }
        ASSERT_EQ(dialog->edBelegnummer->text(), QString::fromLatin1(f.nummer));
        ASSERT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
        ASSERT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C(f.betrag));
        buchenDUeberschreiben(dialog, buchenDZeile(dialog->beBrutto), QString::fromLatin1(f.getippt));
        buchenDUeberschreiben(dialog, dialog->edHaben, QStringLiteral("4010"));
        ASSERT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C(f.getippt)) << "typed over before the account is left";
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(dialog->edHaben->text(), QStringLiteral("4010"));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C(f.danach));
    }
    EXPECT_EQ(buchenDBestand().zeilen, 0);
}

// A net document split once both accounts stand goes on with the gross amount it came to: a new
// counter account typed in the split does not bring the net amount back.
TEST_F(BuchenDWorkflow, ANetDocumentSplitKeepsTheGrossAmountItCameTo)
{
    konto("4010", saAufwand);
    server({dokument("ER-7", "R77", "50.00", "2024-03-15", true)});
    oeffnenMitLogin();
    stapelEin();
    ASSERT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R77"));
    ASSERT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beBrutto), QStringLiteral("45"));
    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_TRUE(dialog->miSplitBuchung->isChecked());
    EXPECT_TRUE(dialog->edHaben->text().isEmpty()) << "the side acted on is entered line by line";
    ASSERT_NE(dialog->FVorlage, nullptr);
    EXPECT_FALSE(dialog->FVorlage->GetNettoBetrag());
    EXPECT_EQ(dialog->FVorlage->GetBetrag(), C("45"));
    buchenDUeberschreiben(dialog, dialog->edHaben, QStringLiteral("4010"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(dialog->edHaben->text(), QStringLiteral("4010"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("45"));
    EXPECT_EQ(buchenDBestand().zeilen, 0);
}

// The document as the server's JSON gives it: the person account and its side, dates, the cost
// lines scaled to the line's amount, lines shared by account and rate, and the split's gross sum.
// The books are empty: a net line without rate finds no account and takes the usual rate of a
// client without country, 20 %.
TEST(ZFlowBuchung, TheJsonDocumentGivesAccountsDatesLinesAndCostShares)
{
    qktest::MandantTestDb db;
    struct Fall {
        const char* name;
        const char* json;
        const char* person;
        bool soll;
        QDate datum;
        std::vector<std::pair<const char*, std::vector<const char*>>> zeilen; // account, cost amounts
        const char* brutto;
    };
    const Fall faelle[] = {
        {"credit side wins", R"({"habenKonto":"33001","sollKonto":"20001","belegDatum":"2024-03-15","nettoBetrag":false,)"
                             R"("sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"120,00"}],)"
                             R"("bewegungen":[{"betrag":30},{"betrag":90}]})",
         "33001", false, QDate(2024, 3, 15), {{"4000", {"30", "90"}}}, "120"},
        {"debit side, shares with the rest on the last", R"({"sollKonto":"20001","belegDatum":"15.03.2024",)"
                                                         R"("sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"120","mwstProzent":"20"}],)"
                                                         R"("bewegungen":[{"betrag":1},{"betrag":1},{"betrag":1}]})",
         "20001", true, QDate(), {{"4000", {"40", "40", "40"}}}, "144"},
        {"cost path: lines by account and rate", R"({"lieferantenNummer":"33001","nettoBetrag":false,"bewegungen":[)"
                                                 R"({"sachkontoCode":"4000","mwstProzent":20,"betrag":10},)"
                                                 R"({"sachkontoCode":"4000","mwstProzent":20,"betrag":5},)"
                                                 R"({"sachkontoCode":"4000","mwstProzent":10,"betrag":7}]})",
         "33001", false, QDate(), {{"4000", {"10", "5"}}, {"4000", {"7"}}}, "22"},
        {"cost amounts summing to zero split the line equally", R"({"lieferantenNummer":"33001",)"
                                                                R"("sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"100"}],)"
                                                                R"("bewegungen":[{"betrag":50},{"betrag":-50},{"betrag":0}]})",
         "33001", false, QDate(), {{"4000", {"33.33", "33.33", "33.34"}}}, "120"},
        {"shares to the cent, half away from zero", R"({"lieferantenNummer":"33001",)"
                                                    R"("sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"-0,25"}],)"
                                                    R"("bewegungen":[{"betrag":1},{"betrag":1}]})",
         "33001", false, QDate(), {{"4000", {"-0.13", "-0.12"}}}, "-0.30"},
        {"gross contribution to the cent", R"({"lieferantenNummer":"33001",)"
                                           R"("sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"10,05","mwstProzent":"7"}]})",
         "33001", false, QDate(), {{"4000", {}}}, "10.75"},
        {"the light archive's document: its GL movement in an object", R"({"lieferantenNummer":"33001",)"
                                           R"("sachkontoBewegungen":{"bewegungen":[{"sachkontoCode":"4000","betrag":"10,05","mwstProzent":"7"}]}})",
         "33001", false, QDate(), {{"4000", {}}}, "10.75"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TZFlowBuchung b;
        b.LoadFromString(QString::fromUtf8(f.json));
        EXPECT_EQ(b.GetLieferantNummer(), QString::fromLatin1(f.person));
        EXPECT_EQ(b.FSoll, f.soll);
        EXPECT_EQ(b.GetBelegdatum().ToDate(), f.datum.isValid() ? f.datum : TDateTime().ToDate());
        ASSERT_EQ(b.GetZeilen(), int(f.zeilen.size()));
        for (int i = 0; i < b.GetZeilen(); ++i) {
            const TZFlowZeileItem* z = b.NaechsteZeile();
            ASSERT_NE(z, nullptr);
            EXPECT_EQ(z->GetSachkonto_Ktonr(), QString::fromLatin1(f.zeilen[size_t(i)].first));
            // A line's amount is net or gross as the document's (net where the document says nothing).
            EXPECT_EQ(z->FNettoBetrag, b.GetNettoBetrag());
            ASSERT_EQ(z->FKosten.size(), f.zeilen[size_t(i)].second.size());
            for (size_t k = 0; k < z->FKosten.size(); ++k)
                EXPECT_EQ(z->FKosten[int(k)]->FBetrag, Currency::FromString(QString::fromLatin1(f.zeilen[size_t(i)].second[k])));
        }
        EXPECT_EQ(b.NaechsteZeile(), nullptr);
        EXPECT_EQ(b.GetBruttoBetragFuerSplit(), Currency::FromString(QString::fromLatin1(f.brutto)));
    }
}

// A GL movement's amount or rate that is no number refuses the document instead of reading 0.
TEST(ZFlowBuchung, AGLMovementsTextThatIsNoNumberIsRefused)
{
    const char* faelle[] = {
        R"({"belegNummer":"R1","sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"12x"}]})",
        R"({"belegNummer":"R1","sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"12","mwstProzent":"zwanzig"}]})",
    };
    for (const char* json : faelle) {
        SCOPED_TRACE(json);
        TZFlowBuchung b;
        EXPECT_THROW(b.LoadFromString(QString::fromUtf8(json)), Exception);
        EXPECT_EQ(b.GetBelegnummer(), QStringLiteral("R1")) << "what was read before stays";
    }
}

// Each cost line keeps the cost codes its movement names, on the GL path and on the cost path;
// a movement without codes gives an empty cost line.
TEST(ZFlowBuchung, TheCostLinesCarryTheirCostCodes)
{
    const char* mitCodes = R"("kostenstelleCode":" K1 ","kostenartCode":"KA1","kostentraegerCode":"T7","profitcenterCode":"P1",)"
                           R"("zusatzfeld1Code":"Z1","zusatzfeld4Code":"Z4","massnahmeId":7,"teilbudgetId":"9")";
    const QString pfade[] = {
        QStringLiteral(R"({"sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"100"}],"bewegungen":[{"betrag":60,%1},{"betrag":40}]})").arg(QString::fromLatin1(mitCodes)),
        QStringLiteral(R"({"bewegungen":[{"sachkontoCode":"4000","betrag":60,%1},{"sachkontoCode":"4000","betrag":40}]})").arg(QString::fromLatin1(mitCodes)),
    };
    for (const QString& json : pfade) {
        SCOPED_TRACE(json.toStdString());
        TZFlowBuchung b;
        b.LoadFromString(json);
        ASSERT_EQ(b.GetZeilen(), 1);
        const TZFlowZeileItem& z = *b.Zeile(0);
        ASSERT_EQ(z.FKosten.size(), 2u);
        const TZFlowKostenZeile& k = *z.FKosten[0];
        EXPECT_EQ(k.FKostenstelle_Code, QStringLiteral("K1"));
        EXPECT_EQ(k.FKostenart_Code, QStringLiteral("KA1"));
        EXPECT_EQ(k.FKostentraeger_Code, QStringLiteral("T7"));
        EXPECT_EQ(k.FProfitcenter_Code, QStringLiteral("P1"));
        EXPECT_EQ(k.FZusatzfeld_Code[0], QStringLiteral("Z1"));
        EXPECT_EQ(k.FZusatzfeld_Code[3], QStringLiteral("Z4"));
        EXPECT_EQ(k.FMassnahmeID_P1, 7) << "a number";
        EXPECT_EQ(k.FMassnahmeID_P2, 9) << "a number given as text";
        EXPECT_EQ(z.FKosten[1]->FMassnahmeID_P1, 0);
        EXPECT_FALSE(k.GetIsEmpty());
        EXPECT_TRUE(z.FKosten[1]->GetIsEmpty());
        EXPECT_EQ(z.FKosten[1]->FBetrag, Currency::FromString(QStringLiteral("40")));
    }
}

} // namespace

namespace {

// The books behind the gross amount of a split: nation A ("AT") with the company's tax office and
// rates of 10 and 20 %, nation D ("DE", Germany) with an office whose leading rate is 19 %.
class ZFlowBrutto : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        steuerStammdaten();
        gebucht([&] {
            TBaseNation a;
            ASSERT_TRUE(zfLies(a, steuerNation));
            a.SISO_Code(QStringLiteral("AT"));
            a.SInterne_Zuordnung_Nr(lrOesterreich);
            a.GetPB()->Update();
        });
        firmenStamm->fNation_ID = steuerNation;
        de = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                 n.SCode(QStringLiteral("D"));
                 n.SISO_Code(QStringLiteral("DE"));
                 n.SInterne_Zuordnung_Nr(lrDeutschland);
             })->fID;
        satz19 = qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                     p.fCode = 3;
                     p.fNation_ID = de;
                     p.SNation_Code(QStringLiteral("D"));
                     p.fProzentsatz = Currency(19);
                 })->fID;
        amtDE = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                    h.fNation_ID = de;
                    h.SNation_Code(QStringLiteral("D"));
                    h.fFuehrendMwstProz_ID = satz19;
                })->fID;
        sachkontoAendern(konto("4710"), [&](TBaseSachkonto& sk) { sk.fMwst_Prozent_ID = steuerSatz10; });
        sachkonto("4720");
        sachkontoAendern(konto("4730"), [&](TBaseSachkonto& sk) { sk.fHausfinanzamt_ID = amtDE; });
        partner(lieferant("33101"), steuerNation, 0, true);
        partner(lieferant("33102"), de, 0, true);
        partner(lieferant("33103"), steuerNation, de, true);
        partner(kundeMitAdresse("20101"), de, 0, true);
        partner(kundeMitAdresse("20102"), de, 0, false);
        partner(kundeMitAdresse("20103"), de, de, false);
    }
    template <class T>
    static bool zfLies(T& r, int32_t id)
    {
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(id);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0;
    }
    // The VAT nation of a person account's customer or vendor, a VAT-ID record of uidNation (none
    // for 0) and, for a customer, whether it is a company.
    void partner(int32_t konto, int32_t nation, int32_t uidNation, bool firma)
    {
        gebucht([&] {
            TKonto k;
            k.SetKeyKonto_ID(konto);
            k.GetPB()->Curr();
            const bool kunde = k.LKontoart_Nr() == kaKundenkonto;
            const int32_t adresse = kunde ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID;
            int32_t uid = 0;
            if (uidNation != 0) {
                TBaseAdresseUIDNR u;
                u.Init();
                u.fAdresse_ID = adresse;
                u.SUID_Nummer(QStringLiteral("U%1").arg(konto));
                u.fNation_ID = uidNation;
                u.GetPB()->Insert();
                ASSERT_EQ(u.GetPB()->status(), 0);
                uid = u.fID;
            }
            const auto setzen = [&](auto& p) {
                p.SetKeyAdresseID(adresse);
                p.GetPB()->Curr();
                ASSERT_EQ(p.GetPB()->status(), 0);
                p.fMwst_Nation_ID = nation;
                p.fAdresse_UIDNR_ID = uid;
                if constexpr (requires { p.fIstFirma; })
                    p.fIstFirma = firma;
                p.GetPB()->Update();
            };
            if (kunde) {
                TBaseKunde p;
                setzen(p);
            } else {
                TBaseLieferant p;
                setzen(p);
            }
        });
    }
    // The gross amount of a document of one net GL movement of 100 on konto at rate (none: "").
    static Currency brutto(const char* person, const char* konto, const char* rate, bool netto = true)
    {
        TZFlowBuchung b;
        b.LoadFromString(QStringLiteral(R"({"lieferantenNummer":"%1","nettoBetrag":%2,"sachkontoBewegungen":[{"sachkontoCode":"%3","betrag":"100"%4}]})")
                             .arg(QString::fromLatin1(person), netto ? QStringLiteral("true") : QStringLiteral("false"), QString::fromLatin1(konto),
                                  *rate ? QStringLiteral(R"(,"mwstProzent":"%1")").arg(QString::fromLatin1(rate)) : QString()));
        return b.GetBruttoBetragFuerSplit();
    }
    int32_t de = 0, satz19 = 0, amtDE = 0;
};

} // namespace

// A line without rate takes its account's rate, none there 0 %; without the account the rate of
// the company's country (its office names no leading rate). A partner of another country than
// the line's tax office (by its VAT-ID record when it has one) makes the rate 0 %, a private
// customer has no country; gross amounts are grossed up only when the document is net.
TEST_F(ZFlowBrutto, TheSplitsGrossAmountTakesItsRatesFromTheBooksAndThePartnersCountry)
{
    const struct {
        const char* name;
        const char* person;
        const char* konto;
        const char* rate;
        bool netto;
        const char* brutto;
    } faelle[] = {
        {"the account's rate", "33101", "4710", "", true, "110"},
        {"an account without rate", "33101", "4720", "", true, "100"},
        {"the line's own rate", "33101", "4720", "20", true, "120"},
        {"no account: the company's country, Austria", "33101", "9999", "", true, "120"},
        {"a vendor of another country", "33102", "4710", "20", true, "100"},
        {"the VAT-ID record's country wins", "33103", "4710", "", true, "100"},
        {"a company customer of another country", "20101", "4710", "", true, "100"},
        {"a private customer has no country", "20102", "4710", "", true, "110"},
        {"a private customer even with a VAT ID", "20103", "4710", "", true, "110"},
        {"the account's own office in the partner's country", "33102", "4730", "20", true, "120"},
        {"an unknown person account has no country", "99999", "4710", "", true, "110"},
        {"gross amounts stay", "33102", "4710", "20", false, "100"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(brutto(f.person, f.konto, f.rate, f.netto), Currency::FromString(QString::fromLatin1(f.brutto)));
    }
}

// Without an account the line takes the leading rate the company's office names, else 19 % for a
// German company; a customer without VAT ID is private when the client books them so.
TEST_F(ZFlowBrutto, WithoutAnAccountTheOfficesLeadingRateOrTheCountrysUsualOneApplies)
{
    gebucht([&] {
        TBaseHausfinanzamt amt;
        ASSERT_TRUE(zfLies(amt, steuerFinanzamt));
        amt.fFuehrendMwstProz_ID = steuerSatz10;
        amt.GetPB()->Update();
    });
    EXPECT_EQ(brutto("33101", "9999", ""), Currency(110)) << "the company's office's leading rate";
    gebucht([&] {
        TBaseHausfinanzamt amt;
        ASSERT_TRUE(zfLies(amt, steuerFinanzamt));
        amt.fFuehrendMwstProz_ID = 0;
        amt.GetPB()->Update();
    });
    firmenStamm->fNation_ID = de;
    EXPECT_EQ(brutto("33101", "9999", ""), Currency(119)) << "a German company";
    firmenStamm->fNation_ID = steuerNation;
    EXPECT_EQ(brutto("20101", "9999", ""), Currency(100)) << "a German company customer, an Austrian office";
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    MandantDivEinstellung2->SBuchungOhneUIDAlsPrivatGenerell(true);
    EXPECT_EQ(brutto("20101", "9999", ""), Currency(120)) << "without VAT ID booked as private";
    MandantDivEinstellung2->SBuchungOhneUIDAlsPrivatGenerell(false);
}

// The document's currency is the record of its code, read anew into the document's own record on
// each call; an empty or unknown code gives the euro.
TEST_F(ZFlowBrutto, TheDocumentsCurrencyIsTheRecordOfItsCodeOrTheEuro)
{
    TZFlowBuchung b;
    b.LoadFromString(QStringLiteral(R"({"waehrung":"USD","belegNummer":"R1"})"));
    TWaehrung* erste = b.GetWaehrung();
    ASSERT_NE(erste, nullptr);
    EXPECT_EQ(int32_t(erste->fID), usd);
    const struct {
        const char* code;
        int32_t waehrung;
    } faelle[] = {{"USD", usd}, {"usd", usd}, {" EUR ", eur}, {"", eur}, {"XYZ", eur}, {"ATS", ats}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        b.SetWaehrung_Bez(QString::fromLatin1(f.code));
        TWaehrung* w = b.GetWaehrung();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w, erste) << "the document's own record";
        EXPECT_EQ(int32_t(w->fID), f.waehrung);
    }
    // Without a euro in the books an unknown code finds none.
    gebucht([&] {
        TWaehrung w;
        w.GetPB()->SetStatusFilter({4});
        w.SetKeyID(eur);
        w.GetPB()->Curr();
        ASSERT_EQ(w.GetPB()->status(), 0);
        w.SBezeichnung(QStringLiteral("EUX"));
        w.GetPB()->Update();
    });
    b.SetWaehrung_Bez(QStringLiteral("XYZ"));
    EXPECT_EQ(b.GetWaehrung(), nullptr);
    b.SetWaehrung_Bez(QStringLiteral("USD"));
    ASSERT_NE(b.GetWaehrung(), nullptr);
    EXPECT_EQ(int32_t(b.GetWaehrung()->fID), usd);
}

// The document's published properties are those of its fields, under the same names; the
// derived ones are read only, the others write the field that the document's own calls read.
TEST_F(ZFlowBrutto, ThePublishedPropertiesAreTheDocumentsFields)
{
    const auto C = [](const char* t) { return Currency::FromString(QString::fromLatin1(t)); };
    TZFlowBuchung b;
    b.LoadFromString(QStringLiteral(R"({"belegNummer":"R1","barcode":"ER-1","lieferantenNummer":"33001","waehrung":"USD",)"
                                    R"("belegDatum":"2024-03-15","betrag":12.5,"nettoBetrag":false,)"
                                    R"("sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"12,50"}]})"));
    const TClassInfo* cls = TZFlowBuchung::StaticClass();
    QStringList namen;
    for (const TPropInfo* p : cls->PropList())
        namen << p->Name + (p->SetProc ? QString() : QStringLiteral(" (lesen)"));
    EXPECT_EQ(namen, (QStringList {QStringLiteral("Barcode"), QStringLiteral("BarcodeFile"), QStringLiteral("Belegart"),
                                   QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"), QStringLiteral("Betrag"),
                                   QStringLiteral("browserURL"), QStringLiteral("displayURL"), QStringLiteral("keinBuchungstext"),
                                   QStringLiteral("KoartAusSachkontoErlaubt"), QStringLiteral("kstFixiert"),
                                   QStringLiteral("LieferantNummer"), QStringLiteral("Sachkonto"), QStringLiteral("MandantCode"),
                                   QStringLiteral("NettoBetrag"), QStringLiteral("pcFixiert"), QStringLiteral("Soll"),
                                   QStringLiteral("Valutadatum"), QStringLiteral("Waehrung (lesen)"), QStringLiteral("Waehrung_Bez"),
                                   QStringLiteral("Zeilen (lesen)"), QStringLiteral("HatSachkonto (lesen)"),
                                   QStringLiteral("BruttoBetragFuerSplit (lesen)")}));
    const auto prop = [&](const char* name) {
        const TPropInfo* p = GetPublishedPropInfo(cls, QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    };
    // read: what the document took from its text
    EXPECT_EQ(GetStrProp(&b, prop("belegnummer")), QStringLiteral("R1")) << "names are found regardless of case";
    EXPECT_EQ(GetStrProp(&b, prop("Barcode")), QStringLiteral("ER-1"));
    EXPECT_EQ(GetStrProp(&b, prop("LieferantNummer")), QStringLiteral("33001"));
    EXPECT_EQ(GetStrProp(&b, prop("Waehrung_Bez")), QStringLiteral("USD"));
    EXPECT_EQ(GetStrProp(&b, prop("Sachkonto")), QStringLiteral("4000"));
    EXPECT_EQ(TDateTime(double(GetFloatProp(&b, prop("Belegdatum")))).ToDate(), QDate(2024, 3, 15));
    EXPECT_EQ(GetCurrPropRaw(&b, prop("Betrag")), C("12.5"));
    EXPECT_EQ(GetOrdProp(&b, prop("NettoBetrag")), 0);
    EXPECT_EQ(GetOrdProp(&b, prop("HatSachkonto")), 1);
    const TInstance zeilen = GetObjProp(&b, prop("Zeilen"));
    ASSERT_TRUE(bool(zeilen));
    EXPECT_EQ(zeilen.AsObject(), b.Zeilen());
    EXPECT_EQ(GetOrdProp(zeilen, GetPublishedPropInfo(zeilen.Class, QStringLiteral("Count"))), 1);
    EXPECT_EQ(GetCurrPropRaw(&b, prop("BruttoBetragFuerSplit")), C("12.5")) << "gross amounts stay as they are";
    // written: what the document's calls give back
    SetStrProp(&b, prop("MandantCode"), QStringLiteral("0007"));
    SetStrProp(&b, prop("Belegart"), QStringLiteral("ER"));
    SetStrProp(&b, prop("Waehrung_Bez"), QStringLiteral("CHF"));
    SetStrProp(&b, prop("kstFixiert"), QStringLiteral("K1"));
    SetOrdProp(&b, prop("Soll"), 1);
    SetOrdProp(&b, prop("keinBuchungstext"), 1);
    SetOrdProp(&b, prop("KoartAusSachkontoErlaubt"), 1);
    SetFloatProp(&b, prop("Valutadatum"), Extended(TDateTime::EncodeDate(2024, 4, 30).Value()));
    SetCurrPropRaw(&b, prop("Betrag"), C("99"));
    EXPECT_EQ(b.GetMandantCode(), QStringLiteral("0007"));
    EXPECT_EQ(b.GetBelegart(), QStringLiteral("ER"));
    EXPECT_EQ(b.FBelegart, QStringLiteral("ER"));
    EXPECT_EQ(b.GetWaehrung_Bez(), QStringLiteral("CHF"));
    EXPECT_EQ(b.FkstFixiert, QStringLiteral("K1"));
    EXPECT_TRUE(b.FSoll);
    EXPECT_TRUE(b.FkeinBuchungstext);
    EXPECT_TRUE(b.KoartAusSachkontoErlaubt());
    EXPECT_EQ(b.FValutadatum.ToDate(), QDate(2024, 4, 30));
    EXPECT_EQ(b.GetBetrag(), C("99"));
    b.SetMandantCode(QStringLiteral("0008"));
    b.SetBelegart(QStringLiteral("AR"));
    EXPECT_EQ(GetStrProp(&b, prop("MandantCode")), QStringLiteral("0008"));
    EXPECT_EQ(GetStrProp(&b, prop("Belegart")), QStringLiteral("AR"));
}

// The document's lines and each line's cost lines as an owning list: taking a line in makes it
// the document's, taking it out hands it over; the document reads what the list holds.
TEST(ZFlowBuchung, TheLineListsTypedOperationsKeepTheDocumentInStep)
{
    TZFlowBuchung b;
    b.LoadFromString(QStringLiteral(R"({"sachkontoBewegungen":[{"sachkontoCode":"4000","betrag":"100","buchungstext":"Miete"},)"
                                    R"({"sachkontoCode":"4100","betrag":"20","neueBuchungszeile":true}]})"));
    TZFlowZeileList& l = *b.Zeilen();
    ASSERT_EQ(l.Count(), 2);
    TZFlowZeileItem* miete = l.First();
    TZFlowZeileItem* zweite = l.Last();
    EXPECT_EQ(miete->GetSachkonto_Ktonr(), QStringLiteral("4000"));
    EXPECT_EQ(zweite->GetSachkonto_Ktonr(), QStringLiteral("4100"));
    EXPECT_EQ(miete->Parent(), &b);
    EXPECT_EQ(l.IndexOf(zweite), 1);
    TZFlowZeileItem fremd;
    EXPECT_EQ(l.IndexOf(&fremd), -1);

    // A new first line belongs to the document and is the first one the dialog takes.
    auto* neu = new TZFlowZeileItem;
    neu->FSachkonto = QStringLiteral("2700");
    neu->FBetrag = Currency::FromString(QStringLiteral("5"));
    l.Insert(0, neu);
    EXPECT_EQ(neu->Parent(), &b);
    EXPECT_EQ(l.IndexOf(miete), 1);
    EXPECT_EQ(b.NaechsteZeile(), neu);
    EXPECT_EQ(b.NaechsteZeile(), miete);

    // Extract hands the line over; added again it comes last.
    EXPECT_EQ(l.Extract(miete), miete);
    EXPECT_EQ(miete->Parent(), nullptr);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Extract(miete), nullptr) << "not in the list any more";
    EXPECT_EQ(l.Add(miete), 2);
    EXPECT_EQ(miete->Parent(), &b);
    EXPECT_EQ(l.Last(), miete);

    // SetItem replaces (and frees) the line at the index; Remove frees and answers the index.
    auto* ersatz = new TZFlowZeileItem;
    ersatz->FSachkonto = QStringLiteral("4200");
    l.SetItem(1, ersatz);
    EXPECT_EQ(l.GetItem(1), ersatz);
    EXPECT_EQ(ersatz->Parent(), &b);
    EXPECT_EQ(l.Remove(neu), 0);
    EXPECT_EQ(l.Remove(&fremd), -1);
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.First(), ersatz);
    EXPECT_TRUE(b.GetHatSachkonto());

    // Bad indexes raise and leave the list and the offered line as they were.
    TZFlowZeileItem draussen;
    EXPECT_THROW(l.Insert(3, &draussen), EListError);
    EXPECT_THROW(l.SetItem(2, &draussen), EListError);
    EXPECT_THROW(l.SetItem(-1, &draussen), EListError);
    EXPECT_EQ(draussen.Parent(), nullptr);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.GetItem(2), nullptr);
    l.Clear();
    EXPECT_THROW(l.First(), EListError);
    EXPECT_THROW(l.Last(), EListError);
    EXPECT_FALSE(b.GetHatSachkonto());
    EXPECT_EQ(b.NaechsteZeile(), nullptr);
}

// A line's cost lines: AddKore appends an empty one; the line's amount and text follow the list.
TEST(ZFlowBuchung, TheCostLinesListsTypedOperationsGiveTheLinesAmountAndText)
{
    TZFlowZeileItem z;
    z.FBuchungstext = QStringLiteral("Reise");
    z.FBetrag = Currency::FromString(QStringLiteral("99"));
    TZFlowZeileKoreList& k = z.FKosten;
    EXPECT_EQ(z.GetBetrag(), Currency::FromString(QStringLiteral("99"))) << "without cost lines the line's own amount";
    TZFlowKostenZeile* a = k.AddKore();
    EXPECT_TRUE(a->GetIsEmpty());
    EXPECT_EQ(a->FBetrag, Currency());
    a->FBetrag = Currency::FromString(QStringLiteral("30.10"));
    a->FText = QStringLiteral("Bahn");
    TZFlowKostenZeile* c = k.AddKore();
    c->FBetrag = Currency::FromString(QStringLiteral("12.05"));
    auto* mitte = new TZFlowKostenZeile;
    mitte->FBetrag = Currency::FromString(QStringLiteral("7.85"));
    mitte->FText = QStringLiteral("Taxi");
    k.Insert(1, mitte);
    EXPECT_EQ(k.IndexOf(mitte), 1);
    EXPECT_EQ(k.First(), a);
    EXPECT_EQ(k.Last(), c);
    EXPECT_EQ(z.GetBetrag(), Currency::FromString(QStringLiteral("50")));
    EXPECT_EQ(z.GetBuchungstext(), QStringLiteral("Reise\r\nBahn\r\nTaxi"));

    std::unique_ptr<TZFlowKostenZeile> weg(k.Extract(a));
    EXPECT_EQ(weg.get(), a);
    EXPECT_EQ(z.GetBetrag(), Currency::FromString(QStringLiteral("19.90")));
    auto* neu = new TZFlowKostenZeile;
    neu->FBetrag = Currency::FromString(QStringLiteral("0.10"));
    k.SetItem(0, neu);
    EXPECT_EQ(k.GetItem(0), neu);
    EXPECT_EQ(z.GetBetrag(), Currency::FromString(QStringLiteral("12.15")));
    EXPECT_EQ(k.Remove(c), 1);
    EXPECT_EQ(z.GetBetrag(), Currency::FromString(QStringLiteral("0.10")));
    EXPECT_EQ(z.GetBuchungstext(), QStringLiteral("Reise"));
    EXPECT_THROW(k.GetItem(1), EListError);
}
