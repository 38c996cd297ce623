// The SEPA files of payment and collection runs as the "Electronic Banking" command writes them:
// the variants of Austrian and German house banks checked against their public schemas by an
// outside validator, sums that are the written amounts, identifiers that never repeat in a file,
// runs marked done only for a valid file, refused lines, repetition with backups.

#include "BankingFixture.h"

#include "app/banking/SepaXml.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/assets/forms/tests/AfaWarten.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/messenger/FMassMessenger.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/masterdata/FVertreter.h"
#include "base/controls/MkCListView.h"
#include "app/payments/forms/ZVBriefe.h"
#include "app/banking/ZVListe.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "app/services/tests/ValFilterTippen.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "platform/DesktopLauncher.h"
#include "plugins/actions/ActionMgr.h"
#include "tests/ArchivDokumente.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "tests/StammdatenArchiv.h"
#include "tests/TinySmtpServer.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/LiesID.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include <QtCore/QProcess>
#include <optional>
#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

using banktest::Werte;

// The outside check: xmllint against the public schema, the file's namespace set to the schema's
// own first (national variants restrict the schema they are checked against).
bool xmllintGueltig(const QString& datei, const QString& xsdName, const QString& ordner, QString& ausgabe)
{
    // The name is resolved below banktest::kSchemaQuelle, so it may be a relative path that leaves
    // that folder again, as the Swiss test uses to reach a schema stored beside it.
    const QString xsd = QDir(banktest::kSchemaQuelle).filePath(xsdName);
    QFile s(xsd);
    // The schema is opened here only to find out that it can be read; its content is parsed from
    // the path below. A schema that is missing makes the check fail with ausgabe left as it was,
    // so an empty failure text points at the files and not at the XML.
    if (!s.open(QIODevice::ReadOnly))
        return false;
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network. The parsed tree
    // serves for a single attribute of the root; the validation itself runs in a process of its
    // own.
    xmlDocPtr sd = xmlReadFile(QFile::encodeName(xsd).constData(), nullptr, XML_PARSE_NONET);
    if (!sd)
        return false;
    xmlChar* tns = xmlGetProp(xmlDocGetRootElement(sd), reinterpret_cast<const xmlChar*>("targetNamespace"));
    // The QByteArray takes a copy, so the string can be released right after it. xmlGetProp hands
    // its result over to the caller, who has to free it with xmlFree.
    const QByteArray ns(reinterpret_cast<const char*>(tns));
    xmlFree(tns);
    xmlFreeDoc(sd);
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = f.readAll();
    // The first xmlns="..." found in the file is captured and then replaced by the schema's target
    // namespace. Without this a file in a national namespace, such as one ending in payments:003,
    // would have a root element the schema does not declare, and its validation would fail for
    // that alone. The check therefore says nothing about the namespace itself, which is why some
    // tests read the root element's namespace separately.
    text.replace(QRegularExpression(QStringLiteral("xmlns=\"[^\"]*\"")).match(QString::fromUtf8(text)).captured(0).toUtf8(),
                 "xmlns=\"" + ns + "\"");
    // The changed text goes into a copy under a fixed name, so the file under test stays byte for
    // byte as the program wrote it. Opening with WriteOnly truncates, so a later check in the same
    // folder replaces the copy of the earlier one.
    const QString kopie = QDir(ordner).filePath(QStringLiteral("pruefen.xml"));
    QFile k(kopie);
    if (!k.open(QIODevice::WriteOnly))
        return false;
    k.write(text);
    // The copy is closed before the process starts, because buffered bytes would otherwise not yet
    // be on disk when xmllint reads it.
    k.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, kopie});
    xmllint.waitForFinished(60000);
    // xmllint reports schema violations on its error stream. They are handed back so that a
    // failing test can show which element was refused.
    ausgabe = QString::fromUtf8(xmllint.readAllStandardError());
    return xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0;
}

Currency summe(const QStringList& betraege)
{
    Currency s;
    for (const QString& b : betraege)
        s = s + Currency::FromString(b);
    return s;
}

// The helpers of this fixture fall into three groups: schreiben, pruefeGueltig and status for the
// file itself, laufListe, listeWaehlen and imAuswertungsfenster for working the windows by
// keyboard, and listenInhalt and dokumentName for reading what a printed list would show. Dialog
// answers are queued before the action that raises them, and Pending() is compared with 0
// afterwards, so a question that was not asked fails the test as well.
class SepaDatei : public banktest::BankingFixture {
protected:
    // The command on the run, answered as the user does: the date dialog with OK and the final
    // message.
    void schreiben(int32_t laufID, const QString& meldung = QStringLiteral("wurde erfolgreich erstellt"))
    {
        // Both answers have to be in place before ElectronicBanking runs, since the dialogs come
        // up inside that call. A test whose run raises further questions queues them around this
        // helper: earlier questions before calling it, as the test of repeated writing does.
        datumBestaetigen();
        ui.services.ExpectMessage(meldung, mrOk);
        Banking::ElectronicBanking(laufID);
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
    void pruefeGueltig(const QString& datei, const QString& xsd)
    {
        // The folder tmp of the fixture receives the copy that is validated. The validator's own
        // text becomes the failure message, so the offending element can be read from the test
        // log.
        QString ausgabe;
        EXPECT_TRUE(xmllintGueltig(datei, xsd, tmp.path(), ausgabe)) << ausgabe.toStdString();
    }
    // The run is read anew on each call, so the result is what the command stored and not the
    // state of a record the test still holds.
    TZahlungstatus status(int32_t laufID) { return lesen<TZahlungsverkehr>(laufID)->LStatus_Nr(); }
    // A vendor who receives letters: its address has a language.
    TPartner briefPartner(const char* name)
    {
        // The partner is made by the general helper first and completed afterwards: its account
        // leads to the vendor address, and that address gets the language.
        const TPartner p = partner(QString::fromLatin1(name), false, at, bankAT, QStringLiteral("AT483200000012345864"));
        // The language record is made on the first call and shared by the later partners of the
        // same test. GoogleTest builds a new fixture object for each test, so sprache starts at 0
        // again there.
        if (!sprache)
            sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                          r.SSprache(QStringLiteral("D"));
                          r.SBezeichnung(QStringLiteral("Deutsch"));
                      })->fID;
        // OPLiesID fills the record for the given id and reports whether it was found. The account
        // has to be read first, because only it knows the id of the vendor address.
        TBaseKonto k;
        EXPECT_TRUE(OPLiesID(k, p.konto));
        TBaseAdresse a;
        EXPECT_TRUE(OPLiesID(a, k.fLieferant_Adresse_ID));
        a.fSprache_ID = sprache;
        a.GetPB()->Update();
        return p;
    }
    int32_t sprache = 0;
    // The run list of the main menu's command, the run chosen in it.
    TfmZahlungsverkehrB* laufListe(const char* befehl, int32_t laufID)
    {
        // The command is looked up by its menu name in the main window's table. A name that is not
        // in it gives an empty function, and the helper answers with a null pointer, which the
        // callers check with ASSERT_NE before they use the list.
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(befehl));
        if (!b)
            return nullptr;
        b(nullptr);
        // The window is shown and activated while events are processed; before that the MDI area
        // need not have it as its active subwindow.
        QApplication::processEvents();
        QMdiSubWindow* sub = host->MdiClient() ? host->MdiClient()->activeSubWindow() : nullptr;
        // qobject_cast yields null when the active window is of another type, so a command that
        // opens a different form ends in the null result below and not in a wrong pointer.
        auto* liste = sub ? qobject_cast<TfmZahlungsverkehrB*>(sub->widget()) : nullptr;
        if (!liste)
            return nullptr;
        // The rows carry the run's id in the user role of their first column. The row is selected
        // through that id, because runs may share a description.
        for (int i = 0; i < liste->lvData->topLevelItemCount(); ++i)
            if (liste->lvData->topLevelItem(i)->data(0, Qt::UserRole).toInt() == laufID)
                liste->lvData->setCurrentItem(liste->lvData->topLevelItem(i));
        // The list's own answer is compared with the wanted run. When no row had the id, some
        // other run may still be current, and continuing with it would test the wrong data.
        return liste->AktuellerLauf() == laufID ? liste : nullptr;
    }
    // A key pressed on the control as the user does: its window active, the control focused.
    static void taste(QWidget* w, int key)
    {
        // The order matters: a control gets real keyboard focus only in an active window, and the
        // focus change takes effect once the events have been processed.
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The key goes to the widget that has the focus at this moment, as a real keyboard does,
        // and to w itself only when no widget has it. If w refuses the focus, for instance because
        // it is disabled, the key does not reach it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key(key));
        QApplication::processEvents();
    }
    // The run list's list print, chosen in its output menu with the keys.
    static void listeWaehlen(TfmZahlungsverkehrB* liste)
    {
        // Space presses the focused output button, which opens its menu. The menu is then found as
        // the active popup, so nothing else may have a popup open at this time.
        taste(liste->nbDrucken, Qt::Key_Space);
        auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menue, nullptr);
        // The steps down are limited to ten, so a menu without the entry ends the loop instead of
        // hanging the test; the assertion after it reports that case.
        for (int i = 0; i < 10 && menue->activeAction() != liste->miListe; ++i)
            QTest::keyClick(menue, Qt::Key_Down);
        ASSERT_EQ(menue->activeAction(), liste->miListe);
        // Return triggers the entry and with it the evaluations window. imAuswertungsfenster has
        // queued the handler for that window before it calls this helper, since the window is
        // worked from within this key press.
        QTest::keyClick(menue, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The recipient the open print dialog shows: the company name of its address.
    QString dialogEmpfaenger() const { return fDialogEmpfaenger; }
    // Filled by the print dialog hook before the test's own part of the hook runs, so imDialog can
    // already read it. It is empty when the dialog shows no recipient.
    QString fDialogEmpfaenger;
    // The list print of the run list in its evaluations window: the run's page, worked by the
    // test, printed with F12 into a PDF (the dialog's content taken by the test first) and closed.
    void imAuswertungsfenster(TfmZahlungsverkehrB* liste, int16_t listenID, const QString& pdf, const std::function<void()>& imDialog,
                              const std::function<void(TfmBuchhaltungAuswertung*)>& bedienen, int dialogeErwartet = 1)
    {
        int dialoge = 0;
        // The hook stands in for the user at the print dialog. It notes the recipient, lets the
        // test look at the list while its data are current, chooses output to a PDF file and
        // returns true to have it printed. A hook returning false stands for a cancelled dialog.
        ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
            ++dialoge;
            fDialogEmpfaenger = d.empfaenger() ? d.empfaenger()->LFirmenname_1().trimmed() : QString();
            imDialog();
            d.rbDatei->click();
            d.rbPDF->click();
            d.edAdressierung->setText(pdf);
            return true;
        });
        // The run is noted before the window opens, so that the window's fChangeToZV can be
        // compared with it from within the handler.
        const int32_t l = liste->AktuellerLauf();
        // The name of the expected window contains the list's id, so opening the evaluations
        // window for another list is not accepted as this one.
        ui.services.ExpectModal(QStringLiteral("fmBuchhaltungsauswertung%1").arg(listenID), [&](TFormBase* f) {
            auto* w = static_cast<TfmBuchhaltungAuswertung*>(f);
            EXPECT_EQ(w->nbAll->currentWidget(), w->tsOPNachKonto);
            EXPECT_EQ(w->fChangeToZV, l);
            // The test's inputs come before F12, which starts the print with whatever the page
            // holds then. An ASSERT failing inside bedienen leaves only that lambda: the print and
            // the closing still run, so the window does not stay open.
            bedienen(w);
            taste(w->edFormular, Qt::Key_F12);
            taste(w->btSchliessen, Qt::Key_Space);
        });
        listeWaehlen(liste);
        // The hook captures local variables by reference and must be removed before this function
        // returns; a later print would otherwise run it on variables that no longer exist.
        ListenDruck::SetDruckDialogHook({});
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_EQ(dialoge, dialogeErwartet);
        // The PDF has to exist exactly when a dialog was expected. The callers that expect no
        // dialog therefore need a path no earlier case has written to.
        EXPECT_EQ(QFile::exists(pdf), dialogeErwartet > 0);
    }
    // A form of the client's for the list, made from the list's own pipelines.
    static int32_t listenFormular(int16_t liste)
    {
        // The form's record comes first, because its body is stored under the record's id.
        // fListen_ID ties it to one list, which is what the test of the list's choice by the run's
        // mode relies on.
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                               f.fListen_ID = liste;
                               f.fCode = 1;
                               f.SHerkunft_Nr(fhSpezifisch);
                               f.SVariante(QStringLiteral("Liste"));
                           })->fID;
        // The new record is read again as a TFormular, the type SpeichereFormularBody works with;
        // the status check proves that it was found before a body is written to it.
        TFormular form;
        form.SetKeyID(id);
        form.GetPB()->Curr();
        EXPECT_EQ(form.GetPB()->status(), 0);
        // The body is written from the pipelines the list itself creates, so the form knows the
        // same pipelines as the print and needs no stored layout file.
        ListenDruck::SpeichereFormularBody(form, WriteFormBody(*ZVListe::ErzeugePipelines(nullptr)));
        return id;
    }
    // What the list's pipelines deliver while its print dialog is open: each run, under it its
    // lines, under each line its open items, with their amounts.
    static QStringList listenInhalt(int16_t liste)
    {
        // A new manager is built on each call and owned here. What it delivers depends on the list
        // data current at this moment, so the call belongs inside the print dialog hook when a
        // print is to be examined.
        std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(liste), nullptr));
        // Missing managers or pipelines are returned as a text in the list. The comparison in the
        // test then fails and shows the reason, where a null pointer would end the whole test
        // program.
        if (!m)
            return {QStringLiteral("keine Pipelines")};
        TDataPipeline* lauf = m->PipelineByName(QStringLiteral("Zahlungsverkehr"));
        TDataPipeline* zeile = m->PipelineByName(QStringLiteral("ZahlungsverkehrZeile"));
        TDataPipeline* detail = m->PipelineByName(QStringLiteral("ZahlungsZeileDetail"));
        if (!lauf || !zeile || !detail)
            return {QStringLiteral("Pipeline fehlt")};
        // Amounts are formatted with two decimals and a point whatever the locale, so they can be
        // compared with plain texts such as 33.33.
        const auto betrag = [](TDataPipeline* p, const char* feld) {
            return QString::number(p->FieldValue(QString::fromLatin1(feld)).toDouble(), 'f', 2);
        };
        QStringList inhalt;
        // The inner pipelines are started again for each outer row, because their content depends
        // on the row the outer pipeline stands on. A run of 48.34 with two lines gives "Eins 48.34
        // 2", below it "  Alpha Bau 43.33" with the IBAN, and below that its items such as "    R1
        // 33.33"; the indentation shows the level.
        for (lauf->First(); !lauf->Eof(); lauf->Next()) {
            inhalt << lauf->FieldValue(QStringLiteral("Bezeichnung")).toString() + u' ' + betrag(lauf, "SummeBetrag") + u' '
                          + lauf->FieldValue(QStringLiteral("Anzahl")).toString();
            for (zeile->First(); !zeile->Eof(); zeile->Next()) {
                inhalt << QStringLiteral("  ") + zeile->FieldValue(QStringLiteral("Kurztext")).toString() + u' ' + betrag(zeile, "SummeBetrag")
                              + u' ' + zeile->FieldValue(QStringLiteral("IBAN")).toString();
                for (detail->First(); !detail->Eof(); detail->Next())
                    inhalt << QStringLiteral("    ") + detail->FieldValue(QStringLiteral("OP_Nummer")).toString() + u' ' + betrag(detail, "Zahlbetrag");
            }
        }
        return inhalt;
    }
    // The name the list gives the document it prints.
    static QString dokumentName(int16_t liste)
    {
        std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(liste), nullptr));
        QString name, datei;
        // The handler is optional. Without one, or when it sets nothing, the result is an empty
        // name, which stands for the default name of the document.
        if (m && m->onDocumentName)
            m->onDocumentName(*m, name, datei);
        return name;
    }
    // The partner's bank connection asks for a payment advice.
    static void avisoVerlangen(const TPartner& p)
    {
        // The connection is read by its id, changed and written back; Update works on the record
        // Curr has just read. Tests call this before the file is written, since the advice
        // question is answered from the bank details frozen into the line at that time.
        TBaseAdresseBank v;
        v.GetPB()->SetStatusFilter({4});
        v.SetKeyID(p.verbindung);
        v.GetPB()->Curr();
        v.fAviso_Druck = true;
        v.GetPB()->Update();
    }
    // The addressees of the letters of the one mailing window open, sorted.
    QStringList briefeDesFensters()
    {
        QStringList briefe;
        // The mailing reads its letters once it is shown.
        QApplication::processEvents();
        const auto fenster = host->findChildren<TfmMassMessenger*>();
        // Anything but one window is reported as a text with the number found, so the comparison
        // in the test shows it. It also means that a mailing left open by an earlier case is
        // noticed.
        if (fenster.size() != 1)
            return {QStringLiteral("%1 Fenster").arg(fenster.size())};
        // A letter without an address appears as an empty name and is not skipped, so it cannot go
        // unnoticed.
        for (TMassMessage* m : fenster.front()->mm()->Messages().Alle())
            briefe << (m->Adresse() ? m->Adresse()->LFirmenname_1().trimmed() : QString());
        // Sorted, because the tests are about who receives a letter and not about the order of the
        // letters.
        briefe.sort();
        EXPECT_EQ(fenster.front()->mm()->Basis_ListenID, kUeberweisungsmitteilung);
        // The window is deleted so that the next case starts without one. The helper can therefore
        // be called only once for each mailing, and pointers to the window taken before are
        // invalid afterwards.
        delete fenster.front();
        return briefe;
    }
};

// Three lines of 33.3333 separate rounding from summing: each is written as 33.33, and the sums
// must be 3 x 33.33 = 99.99. Adding first and rounding afterwards would give 100.00, a control sum
// that does not match the transactions in the file.
TEST_F(SepaDatei, AnAustrianTransferRunWritesPain001WhoseSumsAreTheWrittenAmounts)
{
    // The house bank asks for the payment list, the client has no form of it: none is printed.
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.fZahlungsliste_Ueb = true; });
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    std::vector<int32_t> zeilen;
    for (const char* name : {"Alpha Bau", "Beta Holz", "Gamma Glas"})
        zeilen.push_back(zeile(l, partner(QString::fromLatin1(name), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"33.3333"}));
    // The hook counts the dialogs and returns false, so that an unexpected one would not print.
    // The count is compared with 0 after the command, when the hook has been removed again.
    int dialoge = 0;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD&) { return ++dialoge, false; });
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    Banking::ElectronicBanking(l);
    ListenDruck::SetDruckDialogHook({});
    EXPECT_EQ(dialoge, 0);
    EXPECT_EQ(ui.services.Pending(), 0);

    const QString f = datei("Ueberweisung", 1);
    ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
    // The temporary name must be gone once the file stands under its final name, so nobody can
    // pick up a second, half-finished copy.
    EXPECT_FALSE(QFile::exists(f + QStringLiteral(".tmp")));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtTrfTxInf/s:Amt/s:InstdAmt")),
              (QStringList {QStringLiteral("33.33"), QStringLiteral("33.33"), QStringLiteral("33.33")}));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:GrpHdr/s:CtrlSum")), QStringList {QStringLiteral("99.99")});
    EXPECT_EQ(Werte(f, QStringLiteral("//s:GrpHdr/s:NbOfTxs")), QStringList {QStringLiteral("3")});
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:CtrlSum")), QStringList {QStringLiteral("99.99")});
    // The house bank's last used number in the fixture is 041, so this file gets 042. The same
    // number must turn up in the run and in the house bank further down.
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:PmtInfId")), QStringList {QStringLiteral("BKNr-042")});
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:DbtrAcct/s:Id/s:IBAN")), QStringList {QStringLiteral("AT611904300234573201")});
    EXPECT_EQ(Werte(f, QStringLiteral("//s:Cdtr/s:Nm")),
              (QStringList {QStringLiteral("Alpha Bau"), QStringLiteral("Beta Holz"), QStringLiteral("Gamma Glas")}));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:Dbtr/s:PstlAdr/s:AdrLine")),
              (QStringList {QStringLiteral("Ringstrasse 1"), QStringLiteral("1010 Wien")}));
    pruefeGueltig(f, QStringLiteral("pain.001.001.03.xsd"));
    {
        // The namespace is read from the file itself, because the schema check works on a copy
        // whose namespace has been replaced. Without this step a file of the wrong national
        // variant would still pass.
        xmlDocPtr d = xmlReadFile(QFile::encodeName(f).constData(), nullptr, 0);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(d)->ns->href), "ISO:pain.001.001.03:APC:STUZZA:payments:003");
        xmlFreeDoc(d);
    }

    // The run is done with the file's number, the house bank holds it, the lines are frozen.
    auto z = lesen<TZahlungsverkehr>(l);
    EXPECT_EQ(z->LStatus_Nr(), zsErledigt);
    EXPECT_EQ(z->LBestandskontroll_Nr2().trimmed(), QStringLiteral("042"));
    EXPECT_EQ(z->LErstellungsdatum().DatePart(), TDateTime::Today().DatePart());
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("042"));
    // Freezing a line cuts its link to the partner's bank connection, moves its line number to
    // 1000 or above and leaves the account it was paid to in the line. Later changes to the master
    // data thus cannot alter what the run says it paid.
    for (int32_t id : zeilen) {
        auto zl = lesen<TZahlungsverkehrZeile>(id);
        EXPECT_EQ(int32_t(zl->fAdresse_Bank_ID), 0);
        EXPECT_GE(int32_t(zl->fZeilennummer), 1000);
        EXPECT_EQ(zl->LAB_Bankkonto().trimmed(), QStringLiteral("AT483200000012345864"));
    }
}

TEST_F(SepaDatei, EachHouseBankCountryWritesItsTransferAndCollectionVariantAndValidates)
{
    // Each case names the country of the house bank, the kind of run and the two version settings,
    // and then what they must lead to: the namespace in the file, the schema it has to satisfy and
    // the word used in the file name.
    struct Fall {
        bool deutsch;
        TZVModus modus;
        const char* ueb;
        const char* einz;
        const char* ns;
        const char* xsd;
        const char* art;
    };
    // The version settings do not only act on their own kind of run. The collection setting "2"
    // also switches the German transfer to pain.001.002.03, and the transfer setting "G" also
    // switches the Austrian collection to the GBIC schema. Changing how one of them is evaluated
    // can therefore change the other kind of file.
    const Fall faelle[] = {
        {true, zvZahlung, "", "", "urn:iso:std:iso:20022:tech:xsd:pain.001.003.03", "pain.001.003.03.xsd", "Ueberweisung"},
        {true, zvZahlung, "", "2", "urn:iso:std:iso:20022:tech:xsd:pain.001.002.03", "pain.001.002.03.xsd", "Ueberweisung"},
        {true, zvZahlung, "G", "", "urn:iso:std:iso:20022:tech:xsd:pain.001.001.03", "pain.001.001.03_GBIC.xsd", "Ueberweisung"},
        {false, zvZahlung, "4", "", "ISO:pain.001.001.03:APC:STUZZA:payments:001", "pain.001.001.03.xsd", "Ueberweisung"},
        {false, zvZahlung, "5", "", "ISO:pain.001.001.03:APC:STUZZA:payments:002", "pain.001.001.03.xsd", "Ueberweisung"},
        {false, zvZahlung, "9", "", "urn:iso:std:iso:20022:tech:xsd:pain.001.001.03", "pain.001.001.03.xsd", "Ueberweisung"},
        {false, zvEinziehung, "", "", "ISO:pain.008.001.02:APC:STUZZA:payments:003", "pain.008.001.02.austrian.003.xsd", "Lastschrift"},
        {false, zvEinziehung, "G", "", "urn:iso:std:iso:20022:tech:xsd:pain.008.001.02", "pain.008.001.02_GBIC.xsd", "Lastschrift"},
        {true, zvEinziehung, "", "", "urn:iso:std:iso:20022:tech:xsd:pain.008.003.02", "pain.008.003.02.xsd", "Lastschrift"},
        {true, zvEinziehung, "", "2", "urn:iso:std:iso:20022:tech:xsd:pain.008.002.02", "pain.008.002.02.xsd", "Lastschrift"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.xsd);
        const int32_t hb = c.deutsch ? hbDE : hbAT;
        const int32_t n = c.deutsch ? de : at;
        const int32_t b = c.deutsch ? bankDE : bankAT;
        const bool einzug = c.modus == zvEinziehung;
        const int32_t l = lauf(hb, c.modus, einzug ? zzSEPAEinzug : zzSEPAUeberw);
        const QString glaeubiger = c.deutsch ? QStringLiteral("DE98ZZZ09999999999") : QStringLiteral("AT61ZZZ01234567890");
        const QString iban = c.deutsch ? QStringLiteral("DE02120300000000202051") : QStringLiteral("AT483200000012345864");
        // Recurring lines take the creditor id of the house bank when they are frozen.
        hausbankAendern(hb, [&](TBaseHausbank& h) {
            h.SSEPA_GlaeubigerIdent(glaeubiger);
            h.SUeb_SEPA_Version(QString::fromLatin1(c.ueb));
            h.SEinz_SEPA_Version(QString::fromLatin1(c.einz));
        });
        // The first line has two open items, 120.50 and 0.005, and must appear as one transaction
        // of 120.51. With 33.33 and 7.00 from the other lines the control sum is 160.84. The
        // middle line has another sequence type than its neighbours, so grouping by type becomes
        // visible in a collection.
        zeile(l, partner(QStringLiteral("Erster Partner"), einzug, n, b, iban), {"120.50", "0.005"}, QStringLiteral("RCUR"), glaeubiger);
        zeile(l, partner(QStringLiteral("Zweiter Partner"), einzug, n, b, iban), {"33.3333"}, QStringLiteral("FRST"), glaeubiger);
        zeile(l, partner(QStringLiteral("Dritter Partner"), einzug, n, b, iban), {"7"}, QStringLiteral("RCUR"), glaeubiger);
        schreiben(l);
        const QString f = datei(c.art, c.deutsch ? 2 : 1);
        ASSERT_TRUE(QFile::exists(f));
        {
            // The expected namespace is checked on the written file before the validation, for the
            // reason that the validation replaces it in its copy.
            xmlDocPtr d = xmlReadFile(QFile::encodeName(f).constData(), nullptr, 0);
            ASSERT_NE(d, nullptr);
            EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(d)->ns->href), c.ns);
            xmlFreeDoc(d);
        }
        pruefeGueltig(f, QString::fromLatin1(c.xsd));
        const QString tx = einzug ? QStringLiteral("//s:DrctDbtTxInf/s:InstdAmt") : QStringLiteral("//s:CdtTrfTxInf/s:Amt/s:InstdAmt");
        const QStringList betraege = Werte(f, tx);
        // Collections group by sequence type: the first recurring line, the second, then the first one.
        EXPECT_EQ(betraege, einzug ? (QStringList {QStringLiteral("120.51"), QStringLiteral("7.00"), QStringLiteral("33.33")})
                                   : (QStringList {QStringLiteral("120.51"), QStringLiteral("33.33"), QStringLiteral("7.00")}));
        EXPECT_EQ(Werte(f, QStringLiteral("//s:GrpHdr/s:CtrlSum")), QStringList {QStringLiteral("160.84")});
        EXPECT_EQ(Werte(f, QStringLiteral("//s:GrpHdr/s:NbOfTxs")), QStringList {QStringLiteral("3")});
        if (einzug) {
            // One block per sequence type, each with the mandate of every line.
            EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:PmtTpInf/s:SeqTp")), (QStringList {QStringLiteral("RCUR"), QStringLiteral("FRST")}));
            EXPECT_EQ(Werte(f, QStringLiteral("//s:MndtRltdInf/s:MndtId")).size(), 3);
            EXPECT_FALSE(Werte(f, QStringLiteral("//s:MndtRltdInf/s:MndtId")).contains(QString()));
            // Three equal values mean that the creditor id stands with each of the three
            // transactions, although there are only two blocks.
            EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtrSchmeId//s:Othr/s:Id")), (QStringList {glaeubiger, glaeubiger, glaeubiger}));
            EXPECT_FALSE(Werte(f, QStringLiteral("//s:BIC")).contains(QStringLiteral("NOTPROVIDED")));
            // The sums of the blocks are compared only for German house banks with an empty
            // transfer setting. The two recurring lines give 120.51 + 7.00 = 127.51, the first
            // collection stands alone with 33.33, and together they are the 160.84 of the header.
            if (c.deutsch && !*c.ueb) {
                EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:CtrlSum")), (QStringList {QStringLiteral("127.51"), QStringLiteral("33.33")}));
            }
        }
        EXPECT_EQ(status(l), zsErledigt);
        EXPECT_EQ(hausbankLesen(hb)->LLfd_Nummer().trimmed(), QStringLiteral("042")) << "once per file";
        // The number is set back to 041, so the next case of the same house bank can expect 042
        // again. Three transactions and, for collections, two blocks have used up just one number.
        hausbankAendern(hb, [](TBaseHausbank& h) { h.SLfd_Nummer(QStringLiteral("041")); });
    }
}

// A refused file must not leave half of a success behind: the run keeps its printed status and has
// no number, the house bank stays at 041 and the line keeps its link to the bank connection. The
// run can then be written once its data are corrected.
TEST_F(SepaDatei, AFileThatFailsItsSchemaIsKeptUnderAnInvalidNameAndTheRunStaysAsItWas)
{
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    // A creditor without name: the schema refuses the empty name.
    const int32_t z = zeile(l, partner(QString(), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"10"});
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("Bei der Überprüfung mittels XSD ist jedoch ein Fehler aufgetreten"), mrOk);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString f = datei("Ueberweisung", 1);
    EXPECT_FALSE(QFile::exists(f));
    // The rejected content stays available under the additional ending, where it cannot be taken
    // for the file meant for the bank.
    EXPECT_TRUE(QFile::exists(f + QStringLiteral(".ungueltig")));
    EXPECT_EQ(status(l), zsGedruckt);
    EXPECT_TRUE(lesen<TZahlungsverkehr>(l)->LBestandskontroll_Nr2().trimmed().isEmpty());
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("041"));
    auto zl = lesen<TZahlungsverkehrZeile>(z);
    EXPECT_NE(int32_t(zl->fAdresse_Bank_ID), 0) << "the line is not frozen";
    EXPECT_LT(int32_t(zl->fZeilennummer), 1000);
    // The command has to end its database transaction on the failure path too. One left open would
    // hold back or drag along the changes of whatever the user does next.
    EXPECT_FALSE(TransactionActive());
}

// The remainder of an IBAN by ISO 13616 (its first four characters moved to its end, letters as
// two digits), computed apart from the program's check.
int ibanRest(const QString& iban)
{
    // The remainder is carried digit by digit, so the number, far too long for an int, never has
    // to exist as a whole. The step value stays at 969 or less. For the Austrian IBAN used in
    // these tests the sixteen digits after the prefix leave 42; the moved AT48, read as 10 29 48,
    // takes it through 33, 39, 4, 49 and 9 to 1, the value of a sound IBAN. Letters are expected
    // in upper case.
    int rest = 0;
    for (QChar c : iban.mid(4) + iban.left(4))
        for (QChar z : c.isDigit() ? QString(c) : QString::number(c.unicode() - u'A' + 10))
            rest = (rest * 10 + z.digitValue()) % 97;
    return rest;
}

// The same for a creditor identifier: its national id, then country and check digits.
int glaeubigerRest(const QString& id) { return ibanRest(id.left(4) + id.mid(7)); }

// A sound IBAN with two of its digits swapped, the typing slip the check digits are there for.
const char* const kIbanFalschePruefziffer = "AT483200000012345846";

TEST_F(SepaDatei, LinesWithoutMandateDataOrWithoutAmountToPayAreRefusedAndNothingIsWritten)
{
    // The test data are proved first, independently of the program. The three characters after the
    // check digits take no part: the sound id leaves 1, the one with its last two digits swapped
    // leaves 45. Were both sound, the case of the wrong check digit would test nothing.
    ASSERT_EQ(glaeubigerRest(QStringLiteral("AT61ZZZ01234567890")), 1);
    ASSERT_NE(glaeubigerRest(QStringLiteral("AT61ZZZ01234567809")), 1);
    struct Fall {
        TZVModus modus;
        const char* betrag;
        const char* sequenz;
        const char* glaeubiger;
        const char* meldung;
    };
    const Fall faelle[] = {
        {zvEinziehung, "50", "RCUR", "", "keine Gläubiger-ID"},
        // A one-off collection keeps the line's own creditor id: one with a wrong check digit.
        {zvEinziehung, "50", "OOFF", "AT61ZZZ01234567809", "die Gläubiger-ID AT61ZZZ01234567809 hat eine falsche Prüfziffer"},
        {zvZahlung, "-10", "", "", "der Betrag ist nicht größer als 0"},
        {zvZahlung, "0", "", "", "der Betrag ist nicht größer als 0"},
    };
    // Each case has a run of its own with two lines, so that one refused line must stop the file
    // for the sound one as well.
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.meldung);
        const bool einzug = c.modus == zvEinziehung;
        const int32_t l = lauf(hbAT, c.modus, einzug ? zzSEPAEinzug : zzSEPAUeberw);
        const auto p = partner(QStringLiteral("Partner"), einzug, at, bankAT, QStringLiteral("AT483200000012345864"));
        // The first line is in order. It makes sure that the refusal concerns the whole run and
        // that no file appears with only the acceptable line in it.
        zeile(l, p, {"20"}, QString::fromLatin1(c.sequenz), QStringLiteral("AT61ZZZ01234567890"));
        const int32_t z = zeile(l, p, {c.betrag}, QString::fromLatin1(c.sequenz), QString::fromLatin1(c.glaeubiger));
        datumBestaetigen();
        ui.services.ExpectMessage(QString::fromUtf8(c.meldung), mrOk);
        Banking::ElectronicBanking(l);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(QFile::exists(datei(einzug ? "Lastschrift" : "Ueberweisung", 1)));
        EXPECT_EQ(status(l), zsGedruckt);
        // The refused line still has its link to the bank connection, so checking did not freeze
        // it. The user can correct the master data and the line will follow them.
        EXPECT_NE(int32_t(lesen<TZahlungsverkehrZeile>(z)->fAdresse_Bank_ID), 0);
        EXPECT_FALSE(TransactionActive());
        // The next case starts with a run of its own.
        auto r = lesen<TZahlungsverkehr>(l);
        // Printed runs of the same house bank are offered together for one file, as the test of
        // two runs in one file shows. Put back to a proposal, this run raises no such question in
        // the next case.
        r->SStatus_Nr(zsVorschlag);
        r->GetPB()->Update();
    }
}

// The command is started for the first run only; the second joins through the answer Yes. Both
// then share the number 042, and since a block identifier must not occur twice, the second block
// gets the suffix -A. The control sum covers both runs, 10 + 20 = 30.00, and both are done
// although only one was chosen.
TEST_F(SepaDatei, TwoRunsInOneFileContinueTheirIdentifiersAndAreBothDone)
{
    const int32_t l1 = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
    const int32_t l2 = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Zwei"));
    const auto p = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
    zeile(l1, p, {"10"});
    zeile(l2, p, {"20"});
    // The question of the common file comes first and the success message after it; no date dialog
    // is prepared on this path.
    ui.services.ExpectMessage(QStringLiteral("sollen alle in einer Datei ausgegeben werden?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    Banking::ElectronicBanking(l1);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString f = datei("Ueberweisung", 1);
    // Only the presence of both identifiers is required, not which block carries the suffix, so
    // the order of the two runs in the file is left open here.
    const QStringList ids = Werte(f, QStringLiteral("//s:PmtInf/s:PmtInfId"));
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_TRUE(ids.contains(QStringLiteral("BKNr-042")));
    EXPECT_TRUE(ids.contains(QStringLiteral("BKNr-042-A")));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:GrpHdr/s:CtrlSum")), QStringList {QStringLiteral("30.00")});
    EXPECT_EQ(status(l1), zsErledigt);
    EXPECT_EQ(status(l2), zsErledigt);
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("042"));
    pruefeGueltig(f, QStringLiteral("pain.001.001.03.xsd"));
}

// Starting at 999 makes the next number one digit longer. As text "1000" sorts before "999", so a
// comparison of texts would take 999 for the highest number and issue 1000 a second time. The
// second file with 1001 proves that the numbers are compared by value.
TEST_F(SepaDatei, OptionKGivesEveryTransactionABlockAndNumbersCompareAsNumbers)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) {
        h.SUeb_SEPA_Version(QStringLiteral("K"));
        h.SLfd_Nummer(QStringLiteral("999"));
    });
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    const auto p = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
    zeile(l, p, {"10"});
    zeile(l, p, {"20"});
    schreiben(l);
    const QString f = datei("Ueberweisung", 1);
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:PmtInfId")), (QStringList {QStringLiteral("BKNr-1000"), QStringLiteral("BKNr-1000-A")}));
    // With this setting the two lines form two blocks of one transaction each. Both blocks come
    // from one file number, so the second again needs its suffix.
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:NbOfTxs")), (QStringList {QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("1000"));

    // The next file follows 1000, not 999 again.
    const int32_t n = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    zeile(n, p, {"5"});
    schreiben(n);
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:PmtInfId")), QStringList {QStringLiteral("BKNr-1001")});
    EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("1001"));
}

// Repeating a run must not use up a number: the bank would otherwise see the same payments under a
// new identifier. Each repetition keeps 042 in the file and in the house bank, and the file it
// replaces moves to the BAK folder, first as .bak and then as .bak1.
TEST_F(SepaDatei, WritingARunAgainAsksReusesItsNumberAndKeepsTheEarlierFilesAsBackups)
{
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    zeile(l, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"10"});
    schreiben(l);
    const QString f = datei("Ueberweisung", 1);
    const QString bakOrdner = QFileInfo(f).absolutePath() + QStringLiteral("/BAK");
    for (const char* backup : {"SEPA_Ueberweisung_1.bak", "SEPA_Ueberweisung_1.bak1"}) {
        // This question comes before those that schreiben answers, so it is queued before calling
        // it.
        ui.services.ExpectMessage(QStringLiteral("mit der Bestandskontroll-Nummer: 042 erstellt."), mrYes);
        schreiben(l);
        EXPECT_TRUE(QFile::exists(QDir(bakOrdner).filePath(QString::fromLatin1(backup)))) << backup;
        EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:PmtInfId")), QStringList {QStringLiteral("BKNr-042")});
        EXPECT_EQ(hausbankLesen(hbAT)->LLfd_Nummer().trimmed(), QStringLiteral("042"));
    }
    // No: nothing is written again.
    ui.services.ExpectMessage(QStringLiteral("mit der Bestandskontroll-Nummer: 042 erstellt."), mrNo);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The next free backup name is still unused, which proves that the answer No ended the command
    // before the existing file was moved.
    EXPECT_FALSE(QFile::exists(QDir(bakOrdner).filePath(QStringLiteral("SEPA_Ueberweisung_1.bak2"))));
}

// The nation of the house bank has no country rule, so there is no file variant to write. The
// refusal comes before the date is asked, for which no answer is prepared here, and the run stays
// printed.
TEST_F(SepaDatei, AHouseBankOfAnotherCountryIsRefusedBeforeAnyFileChanges)
{
    const int32_t ch = nation("IT", lrKeine);
    const int32_t hb = hausbank(3, ch, bankAT, "IT60X0542811101000000123456");
    const int32_t l = lauf(hb, zvZahlung, zzSEPAUeberw);
    zeile(l, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"10"});
    ui.services.ExpectMessage(QStringLiteral("Möglicherweise ist die Landesregel in der Nation IT falsch."), mrOk);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(status(l), zsGedruckt);
}

} // namespace

namespace {

// The mandate keeps the id of the line that collected from it first. After FRST it is that line,
// the RCUR collection must leave it there and not put its own line in its place, and FNAL clears
// it to 0, so that the mandate starts afresh.
TEST_F(SepaDatei, AMandateRemembersItsFirstCollectionUntilTheFinalOne)
{
    hausbankAendern(hbDE, [](TBaseHausbank& h) {
        h.SSEPA_GlaeubigerIdent(QStringLiteral("DE98ZZZ09999999999"));
        // Without BICs the debtor's bank is named as not provided, which the schema accepts.
        h.fSEPA_BIC_Verwenden = false;
    });
    const auto p = partner(QStringLiteral("Kunde Eins"), true, de, bankDE, QStringLiteral("DE02120300000000202051"));
    struct Fall {
        const char* sequenz;
        bool gemerkt;
    };
    int32_t erste = 0;
    for (const Fall& c : {Fall {"FRST", true}, Fall {"RCUR", true}, Fall {"FNAL", false}}) {
        SCOPED_TRACE(c.sequenz);
        const int32_t l = lauf(hbDE, zvEinziehung, zzSEPAEinzug);
        const int32_t z = zeile(l, p, {"15"}, QString::fromLatin1(c.sequenz));
        // Only the line of the first case is kept for comparison; the later cases are measured
        // against it.
        if (!erste)
            erste = z;
        schreiben(l);
        const QString f = datei("Lastschrift", 2);
        pruefeGueltig(f, QStringLiteral("pain.008.003.02.xsd"));
        EXPECT_EQ(Werte(f, QStringLiteral("//s:DbtrAgt/s:FinInstnId/s:Othr/s:Id")), QStringList {QStringLiteral("NOTPROVIDED")});
        // The debtor's bank appears without a BIC, so the only one left in the file belongs to the
        // house bank. Counting one BIC therefore proves that the setting acts on the partner's
        // side alone.
        EXPECT_TRUE(Werte(f, QStringLiteral("//s:BIC")).size() == 1) << "only the house bank's";
        EXPECT_EQ(int32_t(lesen<TBaseAdresseBank>(p.verbindung)->fSEPA_ErsterEinzug), c.gemerkt ? erste : 0);
        auto r = lesen<TZahlungsverkehr>(l);
        // Each run is marked as posted before the next collection from the same mandate, so the
        // sequence is that of collections that really took place one after the other.
        r->SStatus_Nr(zsGebucht);
        r->GetPB()->Update();
    }
}

} // namespace

namespace {

TEST_F(SepaDatei, ASwissHouseBankPaysEveryLineInItsCurrencyAndNamesBanksWithoutBicByClearingNumber)
{
    const int32_t ch = nation("CH", lrSchweiz);
    const int32_t chf = waehrung(2, "CHF");
    const int32_t ubs = bank(3, ch, "CH", "UBSWCHZH80A");
    // This bank is inserted directly and not through the helper, since it must have a bank number
    // but no BIC.
    const int32_t ohneBic = qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& b) {
                                b.fCode = 4;
                                b.fNation_ID = ch;
                                b.SNation_Code(QStringLiteral("CH"));
                                b.SBlz(QStringLiteral("00762"));
                                b.SBezeichnung_1(QStringLiteral("Kantonalbank"));
                            })->fID;
    const int32_t hb = hausbank(3, ch, ubs, "CH9300762011623852957");
    const int32_t l = lauf(hb, zvZahlung, zzSEPAUeberw);
    const int32_t z1 = zeile(l, partner(QStringLiteral("Schweizer AG"), false, ch, ohneBic, QStringLiteral("CH5604835012345678009"), QString(), kvBlz),
                             {"100"}, QString(), QString(), chf);
    zeile(l, partner(QStringLiteral("Deutsche GmbH"), false, de, bankDE, QStringLiteral("DE02120300000000202051")), {"50"});
    schreiben(l);
    const QString f = datei("Ueberweisung", 3);
    // The Swiss schema is not in the folder of the others, hence the relative path. It is stricter
    // than the general one, so validating against the general schema would not prove that a Swiss
    // file is acceptable.
    pruefeGueltig(f, QStringLiteral("../salesking-sepa_king/schema/pain.001.001.03.ch.02.xsd"));
    // Only one value of each kind may appear: the local instrument TRF and the service level SEPA
    // belong to different payments, and a block carrying the one must not carry the other.
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:PmtTpInf/s:LclInstrm/s:Cd")), QStringList {QStringLiteral("TRF")});
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:PmtTpInf/s:SvcLvl/s:Cd")), QStringList {QStringLiteral("SEPA")});
    EXPECT_EQ(Werte(f, QStringLiteral("//s:InstdAmt/@Ccy")), (QStringList {QStringLiteral("CHF"), QStringLiteral("EUR")}));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:InstdAmt")), (QStringList {QStringLiteral("100.00"), QStringLiteral("50.00")}));
    // The instruction id contains the id of the payment line, so a message from the bank can be
    // traced back to the line it is about.
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtId/s:InstrId")).value(0), QStringLiteral("REF%1").arg(z1));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtrAgt//s:ClrSysId/s:Cd")), QStringList {QStringLiteral("CHBCC")});
    EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtrAgt//s:MmbId")), QStringList {QStringLiteral("00762")});
    EXPECT_TRUE(Werte(f, QStringLiteral("//s:CdtrAgt/s:FinInstnId/s:Nm")).isEmpty()) << "a Swiss bank is known by its number";
    EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtrAgt/s:FinInstnId/s:BIC")), QStringList {QStringLiteral("COBADEFFXXX")});
    EXPECT_EQ(status(l), zsErledigt);
}

} // namespace

namespace {

// The USD lines are entered before and after the GBP line. The file must bring them together, so
// the block sums are 100 + 25 = 125.00 and 40.00; one sum over both currencies would mean nothing.
TEST_F(SepaDatei, AnAustrianForeignTransferKeepsEachCurrencyApartAndWarnsOfMissingAddresses)
{
    const int32_t us = nation("US", lrKeine);
    const int32_t gb = nation("GB", lrKeine);
    const int32_t usd = waehrung(2, "USD"), gbp = waehrung(3, "GBP");
    const int32_t chase = qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& b) {
                              b.fCode = 5;
                              b.fNation_ID = us;
                              b.SNation_Code(QStringLiteral("US"));
                              b.SBlz(QStringLiteral("026009593"));
                              b.SBezeichnung_1(QStringLiteral("First Bank"));
                          })->fID;
    const int32_t barclays = bank(6, gb, "GB", "BARCGB22");
    const int32_t l = lauf(hbAT, zvZahlung, zzAuslandueb);
    const auto amerika = partner(QStringLiteral("Acme Inc"), false, us, chase, QStringLiteral("123456789"), QString(), kvBlz);
    {
        TBaseAdresseBank v;
        v.GetPB()->SetStatusFilter({4});
        v.SetKeyID(amerika.verbindung);
        v.GetPB()->Curr();
        // The account is entered as a plain number and not as an IBAN. It must therefore appear
        // under Othr in the creditor's account, which the test checks for both USD payments.
        v.SBankkontoeingabeart_Nr(beKontonummer);
        v.GetPB()->Update();
    }
    const auto london = partner(QStringLiteral("London Ltd"), false, gb, barclays, QStringLiteral("GB29NWBK60161331926819"));
    {
        // The street is removed from the address the account points to, by way of account and then
        // address. The missing street is meant to cause a warning only; the file is still written.
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKonto_ID(london.konto);
        k.GetPB()->Curr();
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyID(k.fAdresse_ID);
        a.GetPB()->Curr();
        a.SStrasse(QString());
        a.GetPB()->Update();
    }
    zeile(l, amerika, {"100"}, QString(), QString(), usd);
    const int32_t z = zeile(l, london, {"40"}, QString(), QString(), gbp);
    {
        auto zl = lesen<TZahlungsverkehrZeile>(z);
        // The charges of this line go to the payee, which the file expresses as CRED. The two
        // other lines keep the setting they were created with and appear as SLEV, so the code is
        // proved to come from the line and not from the run.
        zl->SSpesen_Zu_Lasten_Nr(zlBeguenstigter);
        zl->GetPB()->Update();
    }
    zeile(l, amerika, {"25"}, QString(), QString(), usd);
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("Straße in Stammdaten von London Ltd"), mrOk);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Foreign transfers go into a file with its own prefix, so they neither replace a SEPA file of
    // the same house bank nor get mixed up with it.
    const QString f = QDir::cleanPath(installation + QStringLiteral("/Export/EBanking/0/NONSEPA_Ueberweisung_1.XML"));
    ASSERT_TRUE(QFile::exists(f));
    pruefeGueltig(f, QStringLiteral("pain.001.001.03.xsd"));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtInf/s:CtrlSum")), (QStringList {QStringLiteral("125.00"), QStringLiteral("40.00")}));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:InstdAmt/@Ccy")), (QStringList {QStringLiteral("USD"), QStringLiteral("USD"), QStringLiteral("GBP")}));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:PmtTpInf/s:SvcLvl/s:Cd")), (QStringList {QStringLiteral("NURG"), QStringLiteral("NURG")}));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtTrfTxInf/s:ChrgBr")), (QStringList {QStringLiteral("SLEV"), QStringLiteral("SLEV"), QStringLiteral("CRED")}));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtrAgt//s:Othr/s:Id")), (QStringList {QStringLiteral("026009593"), QStringLiteral("026009593")}));
    EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtrAcct/s:Id/s:Othr/s:Id")), (QStringList {QStringLiteral("123456789"), QStringLiteral("123456789")}));
    // Each creditor has two address lines and the GBP payment comes third, so index 4 is its
    // street. The word "empty" stands there because the element may not be blank.
    EXPECT_EQ(Werte(f, QStringLiteral("//s:Cdtr/s:PstlAdr/s:AdrLine")).mid(4, 1), QStringList {QStringLiteral("empty")});
    EXPECT_TRUE(Werte(f, QStringLiteral("//s:Dbtr/s:PstlAdr")).isEmpty());
    EXPECT_TRUE(Werte(f, QStringLiteral("//s:Dbtr/s:Nm")).value(0).startsWith(QStringLiteral("Muster Handels GmbH")));
    EXPECT_EQ(status(l), zsErledigt);
}

} // namespace

namespace {

// Each case damages one piece of bank data and expects a message that names it. No answer for the
// date dialog is prepared, so the checks have to stop the command before the user is asked for
// anything else.
TEST_F(SepaDatei, BankDataAreCheckedBeforeAnythingIsWritten)
{
    ASSERT_EQ(ibanRest(QStringLiteral("AT483200000012345864")), 1);
    ASSERT_NE(ibanRest(QString::fromLatin1(kIbanFalschePruefziffer)), 1);
    ASSERT_NE(ibanRest(QStringLiteral("AT611904300234573210")), 1);
    struct Fall {
        // The damage is a function of the partner, because some cases change the partner's
        // connection and others the house bank or the bank record. It is applied after the line
        // was created, so the line itself starts out sound.
        std::function<void(const TPartner&)> aendern;
        const char* meldung;
    };
    // The texts also pin down how an IBAN is cleaned for the check: blanks are dropped, a hyphen
    // stays and makes it invalid. In the last case the house bank and the partner use the same
    // bank record, so a single wrong BIC must be reported twice, once for each of them.
    const Fall faelle[] = {
        {[this](const TPartner&) { hausbankAendern(hbAT, [](TBaseHausbank& h) { h.SIBAN(QString()); }); }, "IBAN in "},
        {[this](const TPartner&) { hausbankAendern(hbAT, [](TBaseHausbank& h) { h.fBank_ID = 0; }); }, "darf nicht Leer sein!"},
        {[](const TPartner& p) {
             TBaseAdresseBank v;
             v.GetPB()->SetStatusFilter({4});
             v.SetKeyID(p.verbindung);
             v.GetPB()->Curr();
             // The blanks in this account number are harmless by themselves; only the hyphen is
             // wrong. The expected message shows the number with the blanks already removed.
             v.SBankkonto(QStringLiteral("AT4832 0000-0012345864"));
             v.GetPB()->Update();
         },
         "Folgende BIC bzw. IBAN sind ungültig: IBAN AT48320000-0012345864 bei "},
        // The form of an IBAN, but a check digit mistyped: the money would go elsewhere.
        {[](const TPartner& p) {
             TBaseAdresseBank v;
             v.GetPB()->SetStatusFilter({4});
             v.SetKeyID(p.verbindung);
             v.GetPB()->Curr();
             v.SBankkonto(QString::fromLatin1(kIbanFalschePruefziffer));
             v.GetPB()->Update();
         },
         "Folgende BIC bzw. IBAN sind ungültig: IBAN AT483200000012345846 bei "},
        {[this](const TPartner&) { hausbankAendern(hbAT, [](TBaseHausbank& h) { h.SIBAN(QStringLiteral("AT61 1904 3002 3457 3210")); }); },
         "Folgende BIC bzw. IBAN sind ungültig: IBAN AT611904300234573210 in Hausbank"},
        {[this](const TPartner&) {
             TBaseBank b;
             b.GetPB()->SetStatusFilter({4});
             b.SetKeyID(bankAT);
             b.GetPB()->Curr();
             // A BIC has eight or eleven characters. This one has seven and is refused for its
             // form.
             b.SSwiftcode(QStringLiteral("GIBAAT1"));
             b.GetPB()->Update();
         },
         "Folgende BIC bzw. IBAN sind ungültig: GIBAAT1 in Hausbank, BIC GIBAAT1 bei "},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.meldung);
        const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
        const auto p = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
        zeile(l, p, {"10"});
        c.aendern(p);
        ui.services.ExpectMessage(QString::fromUtf8(c.meldung), mrOk);
        Banking::ElectronicBanking(l);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(QFile::exists(datei("Ueberweisung", 1)));
        EXPECT_EQ(status(l), zsGedruckt);
        // The next case starts from sound bank data, with a run of its own.
        hausbankAendern(hbAT, [this](TBaseHausbank& h) {
            h.SIBAN(QStringLiteral("AT611904300234573201"));
            h.fBank_ID = bankAT;
        });
        TBaseBank b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(bankAT);
        b.GetPB()->Curr();
        b.SSwiftcode(QStringLiteral("GIBAATWWXXX"));
        b.GetPB()->Update();
        auto r = lesen<TZahlungsverkehr>(l);
        r->SStatus_Nr(zsVorschlag);
        r->GetPB()->Update();
    }
}

// The highest amount of one payment a schema allows, read from the schema itself: the smallest
// maxInclusive of its currency-and-amount types; none when it sets none.
std::optional<Currency> hoechstbetragDesSchemas(const QString& xsd)
{
    // The optional tells "no cap" from any amount, 0 included. A schema that cannot be read also
    // yields no cap; the test that uses this function counts the capped variants at its end, so
    // such a schema does not pass silently.
    std::optional<Currency> deckel;
    xmlDocPtr d = xmlReadFile(QFile::encodeName(xsd).constData(), nullptr, XML_PARSE_NONET);
    if (!d)
        return deckel;
    xmlXPathContextPtr ctx = xmlXPathNewContext(d);
    // The search matches the types by a part of their name and the facet by its local name, so no
    // namespace prefix has to be registered and the function works for each of the schemas.
    xmlXPathObjectPtr r = xmlXPathEvalExpression(
        reinterpret_cast<const xmlChar*>("//*[contains(@name,'CurrencyAndAmount')]//*[local-name()='maxInclusive']/@value"), ctx);
    if (r && r->nodesetval)
        for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
            // xmlNodeGetContent returns a string the caller owns. It is freed as soon as the
            // amount has been read from it.
            xmlChar* t = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
            const Currency c = Currency::FromString(QString::fromUtf8(reinterpret_cast<const char*>(t)));
            xmlFree(t);
            // The smallest value wins when a schema limits several amount types, since a payment
            // has to satisfy the strictest of them.
            if (!deckel || c < *deckel)
                deckel = c;
        }
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(d);
    return deckel;
}

// A payment above the cap its variant's schema sets is refused before anything is written, one at
// the cap goes into a valid file; a variant whose schema sets no cap writes the larger amount.
TEST_F(SepaDatei, APaymentAboveTheCapOfItsVariantsSchemaIsRefusedAndOneAtTheCapIsWritten)
{
    // The schema file is the source of both sides of a case: the cap is read from it and the
    // written file is validated against it. A new schema with another cap is thus followed without
    // changing an amount in the test.
    struct Fall {
        bool deutsch;
        TZVModus modus;
        const char *ueb, *einz, *xsd, *art;
    };
    const Fall faelle[] = {
        {true, zvZahlung, "", "", "pain.001.003.03.xsd", "Ueberweisung"},
        {true, zvZahlung, "", "2", "pain.001.002.03.xsd", "Ueberweisung"},
        {true, zvZahlung, "G", "", "pain.001.001.03_GBIC.xsd", "Ueberweisung"},
        {false, zvZahlung, "", "", "pain.001.001.03.xsd", "Ueberweisung"},
        {false, zvEinziehung, "", "", "pain.008.001.02.austrian.003.xsd", "Lastschrift"},
        {false, zvEinziehung, "G", "", "pain.008.001.02_GBIC.xsd", "Lastschrift"},
        {true, zvEinziehung, "", "", "pain.008.003.02.xsd", "Lastschrift"},
        {true, zvEinziehung, "", "2", "pain.008.002.02.xsd", "Lastschrift"},
    };
    // Counts the variants whose schema sets a cap, compared at the end with the seven that have
    // one. The remaining one is the Austrian transfer.
    int gedeckelt = 0;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.xsd);
        const std::optional<Currency> deckel = hoechstbetragDesSchemas(QDir(banktest::kSchemaQuelle).filePath(QString::fromLatin1(c.xsd)));
        const int32_t hb = c.deutsch ? hbDE : hbAT;
        const bool einzug = c.modus == zvEinziehung;
        const QString glaeubiger = c.deutsch ? QStringLiteral("DE98ZZZ09999999999") : QStringLiteral("AT61ZZZ01234567890");
        hausbankAendern(hb, [&](TBaseHausbank& h) {
            h.SSEPA_GlaeubigerIdent(glaeubiger);
            h.SUeb_SEPA_Version(QString::fromLatin1(c.ueb));
            h.SEinz_SEPA_Version(QString::fromLatin1(c.einz));
        });
        const auto p = partner(QStringLiteral("Grosskunde"), einzug, c.deutsch ? de : at, c.deutsch ? bankDE : bankAT,
                               c.deutsch ? QStringLiteral("DE02120300000000202051") : QStringLiteral("AT483200000012345864"));
        const QString f = datei(c.art, c.deutsch ? 2 : 1);
        const Currency cent = Currency::FromString(QStringLiteral("0.01"));
        // At the cap (or, without one, a thousand million): written, valid, the amount as it stands.
        const Currency erlaubt = deckel ? *deckel : Currency::FromString(QStringLiteral("1000000000"));
        const int32_t l1 = lauf(hb, c.modus, einzug ? zzSEPAEinzug : zzSEPAUeberw);
        // The text pointer refers to a temporary that lives until the end of this statement. The
        // call can use it; keeping the pointer in a variable for a later line would leave it
        // dangling.
        zeile(l1, p, {erlaubt.ToString(2).toLatin1().constData()}, QStringLiteral("FRST"), glaeubiger);
        schreiben(l1);
        ASSERT_TRUE(QFile::exists(f));
        pruefeGueltig(f, QString::fromLatin1(c.xsd));
        const QString tx = einzug ? QStringLiteral("//s:DrctDbtTxInf/s:InstdAmt") : QStringLiteral("//s:CdtTrfTxInf/s:Amt/s:InstdAmt");
        EXPECT_EQ(Werte(f, tx), QStringList {erlaubt.ToString(2)});
        EXPECT_EQ(status(l1), zsErledigt);
        // Without a cap there is no amount to refuse, so the rest of the case is left out and the
        // case is not counted.
        if (!deckel)
            continue;
        ++gedeckelt;
        // A cent above it: refused with the line named, the earlier file left alone, the run as it was.
        const int32_t l2 = lauf(hb, c.modus, einzug ? zzSEPAEinzug : zzSEPAUeberw);
        // One cent is the smallest step above the cap that a written amount can show. Together
        // with the first run this encloses the limit from both sides.
        zeile(l2, p, {(*deckel + cent).ToString(2).toLatin1().constData()}, QStringLiteral("FRST"), glaeubiger);
        datumBestaetigen();
        ui.services.ExpectMessage(QStringLiteral("ist höher als der Höchstbetrag"), mrOk);
        Banking::ElectronicBanking(l2);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The path is the same for both runs, so the existence of the file proves nothing here.
        // Its amount is compared instead: it must still be that of the first run.
        EXPECT_EQ(Werte(f, tx), QStringList {erlaubt.ToString(2)}) << "the earlier file stays";
        EXPECT_EQ(status(l2), zsGedruckt);
        EXPECT_FALSE(TransactionActive());
        // The next case starts with runs of its own.
        auto r = lesen<TZahlungsverkehr>(l2);
        r->SStatus_Nr(zsVorschlag);
        r->GetPB()->Update();
    }
    // This also guards the test itself. If the search in a schema found nothing, the variant would
    // run through as uncapped and only this number would tell.
    EXPECT_EQ(gedeckelt, 7) << "the German banking industry's and the Austrian collection schemas cap a payment";
}

// A name outside the SEPA character set keeps its letters in their base form instead of losing
// them, in every country's file: only characters the schemas' SEPA set allows are written. (The
// names are those the client's records can hold; letters beyond them are the cleaning's own test.)
TEST_F(SepaDatei, NamesOutsideTheSepaCharacterSetAreWrittenWithTheirBaseLetters)
{
    // The pattern is anchored at both ends, so one foreign character anywhere in the name is
    // enough to fail. The hyphen stands last in the class and means itself, not a range.
    static const QRegularExpression sepaZeichen(QStringLiteral("^[A-Za-z0-9/?:().,'+ -]*$"));
    for (const bool deutsch : {false, true}) {
        SCOPED_TRACE(deutsch);
        const int32_t l = lauf(deutsch ? hbDE : hbAT, zvZahlung, zzSEPAUeberw);
        const int32_t n = deutsch ? de : at;
        const int32_t b = deutsch ? bankDE : bankAT;
        const QString iban = deutsch ? QStringLiteral("DE02120300000000202051") : QStringLiteral("AT483200000012345864");
        zeile(l, partner(QStringLiteral("José Café Ñandú"), false, n, b, iban), {"10"});
        zeile(l, partner(QStringLiteral("Ærø Øst Straße"), false, n, b, iban), {"20"});
        schreiben(l);
        const QString f = datei("Ueberweisung", deutsch ? 2 : 1);
        const QStringList namen = Werte(f, QStringLiteral("//s:Cdtr/s:Nm"));
        // Accented letters lose their accent, while letters without a plain base form become two
        // or one: the ligature at the start turns into AE, the stroked o into o and the sharp s
        // into ss. The second name would be much shorter if such letters were dropped.
        EXPECT_EQ(namen, (QStringList {QStringLiteral("Jose Cafe Nandu"), QStringLiteral("AEro Ost Strasse")}));
        for (const QString& nm : namen)
            EXPECT_TRUE(sepaZeichen.match(nm).hasMatch()) << nm.toStdString();
        pruefeGueltig(f, deutsch ? QStringLiteral("pain.001.003.03.xsd") : QStringLiteral("pain.001.001.03.xsd"));
    }
}

// The line was frozen when the file was first written and still holds the old account. Writing it
// again therefore repeats the old IBAN although the master data now hold another, and the user has
// to agree to that. With No the command ends without any further question.
TEST_F(SepaDatei, AFileWrittenAgainAfterItsBankDetailsChangedNeedsTheUsersConsent)
{
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    const auto p = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
    zeile(l, p, {"10"});
    schreiben(l);
    TBaseAdresseBank v;
    v.GetPB()->SetStatusFilter({4});
    v.SetKeyID(p.verbindung);
    v.GetPB()->Curr();
    v.SBankkonto(QStringLiteral("AT611904300234573201"));
    v.GetPB()->Update();
    ui.services.ExpectMessage(QStringLiteral("Folgende Bankverbindungen sind seit der Erstellung der SEPA-Datei verändert worden:"), mrNo);
    Banking::ElectronicBanking(l);
    EXPECT_EQ(ui.services.Pending(), 0);
    // With consent the file is written again with the details it was written with.
    ui.services.ExpectMessage(QStringLiteral("Folgende Bankverbindungen sind seit der Erstellung der SEPA-Datei verändert worden:"), mrYes);
    // The change of bank details is asked about first and the repetition second; both have to be
    // confirmed before the date dialog and the success message that schreiben answers.
    ui.services.ExpectMessage(QStringLiteral("Soll die Erstellung der SEPA-Datei"), mrYes);
    schreiben(l);
    EXPECT_EQ(Werte(datei("Ueberweisung", 1), QStringLiteral("//s:CdtrAcct/s:Id/s:IBAN")), QStringList {QStringLiteral("AT483200000012345864")});
}

} // namespace

namespace {

TEST_F(SepaDatei, AfterTheFileTheUserIsOfferedTheAdvicesOfTheLinesThatAskForThem)
{
    // Yes: the mailing holds the letters of the lines whose bank connection asks for an advice;
    // All: of every line; No: no mailing.
    struct Fall {
        // The dialog answer is kept as the number the message service takes, next to the
        // addressees it must lead to. An empty list means that no mailing window may exist at all.
        int antwort;
        QStringList briefe;
    };
    const Fall faelle[] = {
        {mrYes, {QStringLiteral("Alpha Bau")}},
        {mrAll, {QStringLiteral("Alpha Bau"), QStringLiteral("Beta Holz")}},
        {mrNo, {}},
    };
    // The partners are made once for all cases, only one of them asking for an advice. The
    // question then counts "1 von 2" each time, the lines that ask among the lines of the file.
    const auto mitAviso = briefPartner("Alpha Bau");
    avisoVerlangen(mitAviso);
    const auto ohneAviso = briefPartner("Beta Holz");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.antwort);
        const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
        zeile(l, mitAviso, {"10"});
        zeile(l, ohneAviso, {"20"});
        // The question about the advices is expected after the success message: letters are
        // offered only once the file exists.
        datumBestaetigen();
        ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
        ui.services.ExpectMessage(QStringLiteral("Aviso Drucken? (1 von 2)"), f.antwort);
        Banking::ElectronicBanking(l);
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_EQ(status(l), zsErledigt);
        // The lines are frozen by now: the advice flag comes from the frozen bank details.
        if (f.briefe.isEmpty())
            EXPECT_TRUE(host->findChildren<TfmMassMessenger*>().isEmpty());
        else
            EXPECT_EQ(briefeDesFensters(), f.briefe);
    }
}

} // namespace

namespace {

// The command is started here as a user does it, from the run list and not by calling it directly.
// That way the test covers what the list adds: it shows the progress, and it takes the mailing as
// its dependent so that it can follow it.
TEST_F(SepaDatei, TheRunListsElectronicBankingWritesTheFileAndOpensTheAdvicesAsItsDependent)
{
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    {
        auto r = lesen<TZahlungsverkehr>(l);
        // The run starts as a proposal here and not as printed. The button must be enabled for it
        // all the same, and the file must still bring it to done.
        r->SStatus_Nr(zsVorschlag);
        r->GetPB()->Update();
    }
    const auto alpha = briefPartner("Alpha Bau");
    avisoVerlangen(alpha);
    zeile(l, alpha, {"33.3333"});
    zeile(l, briefPartner("Beta Holz"), {"33.3333"});
    zeile(l, briefPartner("Gamma Glas"), {"33.3333"});

    // The vendors' run list from the main menu, the run chosen, its button pressed.
    TfmZahlungsverkehrB* liste = laufListe("miAuswertungenLieferantenZahlungsvorschlaege", l);
    ASSERT_NE(liste, nullptr);
    datumBestaetigen();
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Aviso Drucken? (1 von 3)"), mrYes);
    ASSERT_TRUE(liste->nbElectronicBanking->isEnabled());
    // The focus is set by hand and the key pressed further down, so that the progress record
    // starts directly before the command and contains nothing from preparing the window.
    QApplication::setActiveWindow(liste->window());
    liste->nbElectronicBanking->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    {
        // Building the file shows its progress, one step a written line.
        TWarteProtokoll warten;
        QTest::keyClick(liste->nbElectronicBanking, Qt::Key_Space);
        QApplication::processEvents();
        // The text ends in the number of steps announced, here 3 for three lines, and the number
        // of steps taken must be the same. A step missed for some line would leave the bar short
        // of its end.
        EXPECT_TRUE(warten.texte.contains(QStringLiteral("Erstelle SEPA-XML Datei.../3"))) << warten.texte.join(u'|').toStdString();
        EXPECT_EQ(warten.schritte, 3);
    }
    // Checked after the recorder has gone out of scope: each progress display that was opened has
    // been closed again.
    EXPECT_EQ(GetWaitCount(), 0);
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

    const QString f = datei("Ueberweisung", 1);
    EXPECT_EQ(Werte(f, QStringLiteral("//s:GrpHdr/s:CtrlSum")), QStringList {QStringLiteral("99.99")});
    EXPECT_EQ(Werte(f, QStringLiteral("//s:GrpHdr/s:NbOfTxs")), QStringList {QStringLiteral("3")});
    pruefeGueltig(f, QStringLiteral("pain.001.001.03.xsd"));
    EXPECT_EQ(status(l), zsErledigt);
    // The mailing is a dependent of the list, which it refreshes as its letters go out.
    const auto fenster = host->findChildren<TfmMassMessenger*>();
    ASSERT_EQ(fenster.size(), 1);
    // The relation has to be checked before briefeDesFensters, which deletes the mailing window.
    // After that call the pointer in fenster must not be used.
    EXPECT_TRUE(liste->Dependents().contains(fenster.front()));
    EXPECT_EQ(briefeDesFensters(), QStringList {QStringLiteral("Alpha Bau")});
    delete liste;
}

// The command starts from the second run, and the first joins through the answer Yes. The count "2
// von 2" and the two letters show that the advices follow the file and not only the run the user
// chose.
TEST_F(SepaDatei, TheAdvicesOfAFileOfTwoRunsHoldTheLinesOfBoth)
{
    const int32_t l1 = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
    const int32_t l2 = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Zwei"));
    const auto alpha = briefPartner("Alpha Bau");
    const auto beta = briefPartner("Beta Holz");
    avisoVerlangen(alpha);
    avisoVerlangen(beta);
    zeile(l1, alpha, {"10"});
    zeile(l2, beta, {"20"});
    ui.services.ExpectMessage(QStringLiteral("sollen alle in einer Datei ausgegeben werden?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Aviso Drucken? (2 von 2)"), mrYes);
    Banking::ElectronicBanking(l2);
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_EQ(briefeDesFensters(), (QStringList {QStringLiteral("Alpha Bau"), QStringLiteral("Beta Holz")}));
}

// With a form of the client's the payment list of a file of two runs goes to the print dialog:
// both runs, each with its lines and their open items at the written amounts; the document is
// printed once.
TEST_F(SepaDatei, ThePaymentListOfAFileListsItsRunsWithTheirLinesAndOpenItems)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.fZahlungsliste_Ueb = true; });
    listenFormular(ZVListe::kZahlungsvorschlagsliste);
    const int32_t l1 = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
    const int32_t l2 = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Zwei"));
    zeile(l1, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"33.3333", "10"});
    zeile(l1, partner(QStringLiteral("Beta Holz"), false, at, bankAT, QStringLiteral("AT063200000000123456")), {"5.005"});
    zeile(l2, partner(QStringLiteral("Gamma Glas"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"20"});
    qktest::TempFolder ordner;
    const QString pdf = ordner.path() + QStringLiteral("/Zahlungsliste.pdf");
    QStringList inhalt;
    QString dokument;
    int dialoge = 0;
    // The list is read while the dialog is open, because its data are current only during the
    // print; the test confirms further down that AktuelleDaten is null again afterwards.
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        ++dialoge;
        inhalt = listenInhalt(ZVListe::kZahlungsvorschlagsliste);
        dokument = dokumentName(ZVListe::kZahlungsvorschlagsliste);
        d.rbDatei->click();
        d.rbPDF->click();
        d.edAdressierung->setText(pdf);
        return true;
    });
    ui.services.ExpectMessage(QStringLiteral("sollen alle in einer Datei ausgegeben werden?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
    Banking::ElectronicBanking(l1);
    ListenDruck::SetDruckDialogHook({});
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_EQ(dialoge, 1);
    // The runs in the order of the file (the later stored first on the same date), the lines by
    // their order in the run, each at its written amount; the list data end with the file's entry.
    const QStringList erwartet = {QStringLiteral("Zwei 20.00 1"),
                                  QStringLiteral("  Gamma Glas 20.00 AT483200000012345864"),
                                  QStringLiteral("    R7 20.00"),
                                  QStringLiteral("Eins 48.34 2"),
                                  QStringLiteral("  Alpha Bau 43.33 AT483200000012345864"),
                                  QStringLiteral("    R1 33.33"),
                                  QStringLiteral("    R3 10.00"),
                                  QStringLiteral("  Beta Holz 5.01 AT063200000000123456"),
                                  QStringLiteral("    R5 5.01")};
    EXPECT_EQ(inhalt, erwartet);
    EXPECT_EQ(dokument, QStringLiteral("Zahlungsliste ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(ZVListe::AktuelleDaten(), nullptr);
    const QString f = datei("Ueberweisung", 1);
    // The control sum of the file equals the sum of the two runs on the list. The user compares
    // these two figures, so they must come from the same rounding.
    EXPECT_EQ(Werte(f, QStringLiteral("//s:GrpHdr/s:CtrlSum")), QStringList {QStringLiteral("68.34")});
}

// A form of the list designed or printed without list data sees every run of the books with all
// its lines and items, and no list fields; the document keeps its default name.
TEST_F(SepaDatei, WithoutListDataTheRunListsPipelinesShowEveryRunOfTheBooks)
{
    const int32_t l1 = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
    const int32_t l2 = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Zwei"));
    zeile(l1, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"33.3333"});
    zeile(l2, partner(QStringLiteral("Beta Holz"), false, at, bankAT, QStringLiteral("AT063200000000123456")), {"5.005", "1"});
    // Data left current by an earlier print would narrow the list, so the starting point is
    // checked before anything is read.
    ASSERT_EQ(ZVListe::AktuelleDaten(), nullptr);
    EXPECT_EQ(listenInhalt(ZVListe::kZahlungsvorschlagsliste),
              (QStringList {QStringLiteral("Eins 33.33 1"), QStringLiteral("  Alpha Bau 33.33 AT483200000012345864"), QStringLiteral("    R1 33.33"),
                            QStringLiteral("Zwei 6.01 1"), QStringLiteral("  Beta Holz 6.01 AT063200000000123456"), QStringLiteral("    R3 5.01"),
                            QStringLiteral("    R5 1.00")}));
    EXPECT_EQ(dokumentName(ZVListe::kZahlungsvorschlagsliste), QString());
    // The other list shares the run pipeline, so the collection list is used here to show that the
    // behaviour does not depend on the list's id.
    std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, ZVListe::kEinziehungsvorschlagsliste, nullptr));
    ASSERT_TRUE(m);
    TDataPipeline* statisch = m->PipelineByName(QStringLiteral("Statisch"));
    ASSERT_NE(statisch, nullptr);
    statisch->First();
    EXPECT_TRUE(statisch->Eof());
    // Made current after the manager was built, list data change nothing.
    ZVListe::TListenDaten daten;
    daten.ZVListe = {l2};
    // The object makes the data current for as long as it lives. The manager above was built
    // before it and keeps showing both runs; had it taken the new data, only the one run named in
    // them would be left. Code that wants list data must therefore make them current first and
    // build the manager afterwards.
    const ZVListe::TDatenAktiv aktiv(daten);
    TDataPipeline* lauf = m->PipelineByName(QStringLiteral("Zahlungsverkehr"));
    ASSERT_NE(lauf, nullptr);
    int laeufe = 0;
    for (lauf->First(); !lauf->Eof(); lauf->Next())
        ++laeufe;
    EXPECT_EQ(laeufe, 2);
    statisch->First();
    EXPECT_TRUE(statisch->Eof());
}

// A dunning run's "Mahn&liste..." opens the dunning list of the run in the evaluations window;
// "OP nach Projekten gruppieren" orders each line's items by project, and the document is named
// after the list and the run's date.
TEST_F(SepaDatei, TheDunningRunsListPrintsItsLinesWithTheItemsGroupedByProject)
{
    listenFormular(ZVListe::kMahnvorschlagsliste);
    const int32_t l = lauf(hbAT, zvMahnung, zzOhne, QStringLiteral("Mahnlauf"));
    {
        auto r = lesen<TZahlungsverkehr>(l);
        r->SStatus_Nr(zsVorschlag);
        r->GetPB()->Update();
    }
    const int32_t z = zeile(l, partner(QStringLiteral("Kunde Eins"), true, at, bankAT, QStringLiteral("AT483200000012345864")), {"12.5", "7.25"});
    // The first item belongs to the later project.
    {
        // The items are walked through the key of their line. The loop needs the comparison with
        // z, because the index goes on with the items of other lines once this line's are
        // exhausted.
        TZahlungsZeileDetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyRZahlungsverkehrZeile(z);
        // The projects are assigned against the order of the items: the first item gets P2, the
        // second P1. Grouping by project must therefore turn the two around, while without it the
        // entry order stays; equal orders would not show whether the option works.
        QStringList projekte {QStringLiteral("P2"), QStringLiteral("P1")};
        for (RecFirstOfKey(&d); d.GetPB()->status() == 0 && d.fZahlungsZeile_ID == z && !projekte.isEmpty(); d.GetPB()->Next()) {
            d.SOP_Projektnummer(projekte.takeFirst());
            d.GetPB()->Update();
        }
        // An empty list means that both items were found and changed. With fewer items the two
        // cases of the test could not differ.
        ASSERT_TRUE(projekte.isEmpty());
    }
    TfmZahlungsverkehrB* liste = laufListe("miAuswertungenKundenMahnwesen", l);
    ASSERT_NE(liste, nullptr);
    // The unchecked case comes first. Each pass opens the evaluations window anew from the same
    // run list, so the second also shows that the first print left the list usable.
    for (const bool nachProjekten : {false, true}) {
        SCOPED_TRACE(nachProjekten);
        QStringList inhalt;
        QString dokument;
        qktest::TempFolder ordner;
        imAuswertungsfenster(
            liste, ZVListe::kMahnvorschlagsliste, ordner.path() + QStringLiteral("/Mahnliste.pdf"),
            [&] {
                inhalt = listenInhalt(ZVListe::kMahnvorschlagsliste);
                dokument = dokumentName(ZVListe::kMahnvorschlagsliste);
            },
            [&](TfmBuchhaltungAuswertung* w) {
                ASSERT_TRUE(w->cbOPMahnlisteNachProjekten->isVisible());
                if (nachProjekten)
                    taste(w->cbOPMahnlisteNachProjekten, Qt::Key_Space);
                EXPECT_EQ(w->cbOPMahnlisteNachProjekten->isChecked(), nachProjekten);
            });
        const QStringList erstes {QStringLiteral("    R1 12.50")}, zweites {QStringLiteral("    R3 7.25")};
        const QStringList kopf {QStringLiteral("Mahnlauf 19.75 1"), QStringLiteral("  Kunde Eins 19.75 AT483200000012345864")};
        // The sum of the run and the sum of the line stay at 12.50 + 7.25 = 19.75 in both cases;
        // only the order of the items below them changes.
        EXPECT_EQ(inhalt, kopf + (nachProjekten ? zweites + erstes : erstes + zweites));
        EXPECT_EQ(dokument, QStringLiteral("Mahnliste ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    }
    delete liste;
}

// The dunning lists by representative: a run of three customers, Anna Berger's, Bruno Czerny's and
// one without representative, whose items name the representatives.
class MahnlisteVertreter : public SepaDatei {
protected:
    void SetUp() override
    {
        // The base must be set up first, because the house bank, the nation and the test database
        // come from it. Representatives follow before customers and customers before lines, as
        // each refers to the one before by its id.
        SepaDatei::SetUp();
        listenFormular(ZVListe::kMahnvorschlagsliste);
        anna = vertreter(1, "ANNA", "Anna", "Berger", "anna@vertrieb.at");
        bruno = vertreter(2, "BRUNO", "Bruno", "Czerny", "bruno@vertrieb.at");
        l = lauf(hbAT, zvMahnung, zzOhne, QStringLiteral("Mahnlauf"));
        auto r = lesen<TZahlungsverkehr>(l);
        r->SStatus_Nr(zsVorschlag);
        r->GetPB()->Update();
        // Anna's customer owes two items, the second of them also names Bruno.
        annasKunde = kunde("Kunde Anna", anna);
        // This line is what separates the two ways of choosing. By customer it belongs to one
        // representative alone; by item its second entry names the other one too. The filter of
        // the list goes by the items, the mailing by the customer, so the same line behaves
        // differently in the tests below.
        zeileMitVertretern(annasKunde, {"12.5", "7.25"}, {{anna, 0}, {anna, bruno}});
        zeileMitVertretern(kunde("Kunde Bruno", bruno), {"30"}, {{bruno, 0}});
        zeileMitVertretern(kunde("Kunde Ohne", 0), {"4"}, {{0, 0}});
    }
    static int32_t vertreter(int code, const char* matchcode, const char* name1, const char* name2, const char* mail)
    {
        return qktest::MandantTestDb::Insert<TBaseVertreter>([&](TBaseVertreter& v) {
                   v.fCode = code;
                   v.SMatchcode(QString::fromLatin1(matchcode));
                   v.SName1(QString::fromLatin1(name1));
                   v.SName2(QString::fromLatin1(name2));
                   v.SE_Mail(QString::fromLatin1(mail));
               })->fID;
    }
    TPartner kunde(const char* name, int32_t vertreterID)
    {
        const TPartner p = partner(QString::fromLatin1(name), true, at, bankAT, QStringLiteral("AT483200000012345864"));
        TBaseKonto k;
        TAdresse a;
        EXPECT_TRUE(OPLiesID(k, p.konto) && LiesID(a, k.fKunde_Adresse_ID));
        // The representative is stored in the customer record belonging to the address, not in the
        // account or the address itself. That record is reached through the address of the
        // account.
        TKunde* ku = a.LKunde();
        EXPECT_NE(ku, nullptr);
        if (ku) {
            // The id 0 stands for a customer without representative; such customers make up the
            // printed rest of a mailing.
            ku->fVertreter_1_ID = vertreterID;
            ku->GetPB()->Update();
        }
        return p;
    }
    // The line's items in order, each with its first and second representative.
    void zeileMitVertretern(const TPartner& p, std::initializer_list<const char*> betraege, std::vector<std::pair<int32_t, int32_t>> vertreter)
    {
        const int32_t z = zeile(l, p, betraege);
        TZahlungsZeileDetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyRZahlungsverkehrZeile(z);
        size_t i = 0;
        // The items come in the order they were entered, so the pairs can be assigned by counting.
        // The loop ends at the first item of another line or when the pairs are used up.
        for (RecFirstOfKey(&d); d.GetPB()->status() == 0 && d.fZahlungsZeile_ID == z && i < vertreter.size(); d.GetPB()->Next(), ++i) {
            // The representatives belong to the open item, not to the payment detail, so the item
            // is read through the id in the detail and updated there.
            TOPHeader op;
            ASSERT_TRUE(LiesID(op, d.fOP_Header_ID));
            op.fVertreter_1_ID = vertreter[i].first;
            op.fVertreter_2_ID = vertreter[i].second;
            op.GetPB()->Update();
        }
        // Fewer items than pairs would leave the data of the test incomplete; the count shows it
        // here instead of in a puzzling list later.
        EXPECT_EQ(i, vertreter.size());
    }
    // The number typed and the edit left; "F4 <name>" picks the representative of that name in
    // the representatives' browse with F4 and Enter.
    void vertreterTippen(TfmBuchhaltungAuswertung* w, const QString& code)
    {
        EXPECT_TRUE(w->edVertreter1->isVisible());
        w->edVertreter1->clear();
        // The case text selects the way of input. For "F4 Bruno" the name behind the three leading
        // characters is picked in the browse, anything else is typed as a number.
        if (code.startsWith(QLatin1String("F4 "))) {
            // The handler has to be queued before F4 is pressed, because the browse is modal and
            // the key press returns only after it has closed.
            ui.services.ExpectModal(QStringLiteral("fmVertreterB"), [name = code.mid(3)](TFormBase* f) {
                auto* b = static_cast<TfmVertreterB*>(f);
                f->show();
                QApplication::setActiveWindow(b);
                b->lvData->setFocus();
                QApplication::processEvents();
                // The name is searched in the second column and must match exactly one row, so the
                // choice cannot fall on a similar entry.
                const QList<QTreeWidgetItem*> zeilen = b->lvData->findItems(name, Qt::MatchExactly, 1);
                ASSERT_EQ(zeilen.size(), 1);
                b->lvData->setCurrentItem(zeilen.front());
                QTest::keyClick(b->lvData, Qt::Key_Return);
            });
            taste(w->edVertreter1, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0) << "the browse was opened";
            return;
        }
        w->edVertreter1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->edVertreter1, code);
        // Leaving the edit with Tab makes it look up what was typed. This is done for an empty
        // text too, so the case without representative passes through the same step.
        taste(w->edVertreter1, Qt::Key_Tab);
    }
    // The subject of a received mail, decoded.
    static QString betreff(const QByteArray& mail)
    {
        // The searched text is eleven characters long, the line break included, and the subject
        // starts behind it. The end is searched from a + 2, since the line break at a itself would
        // otherwise be found as the end.
        const qsizetype a = mail.indexOf("\r\nSubject: ");
        if (a < 0)
            return {};
        const QByteArray roh = mail.mid(a + 11, mail.indexOf("\r\n", a + 2) - a - 11);
        QString t;
        for (const QByteArray& wort : roh.split(' ')) {
            if (wort.startsWith("=?") && wort.endsWith("?=")) {
                // An encoded word has the form =?charset?encoding?text?=. Two characters are cut
                // off at each end, and the rest splits at the question marks into three parts; the
                // second tells Base64 from the quoted form.
                const QList<QByteArray> teile = wort.mid(2, wort.size() - 4).split('?');
                if (teile.size() == 3 && teile[1].toUpper() == "B")
                    t += QString::fromUtf8(QByteArray::fromBase64(teile[2]));
                else if (teile.size() == 3)
                    t += QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(teile[2]).replace('_', ' '), '='));
            } else {
                t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(wort);
            }
        }
        return t;
    }
    // Each case on the dunning run's list in the evaluations window, printed into its own file.
    template <class Fall, size_t N, class F>
    void jeFallImFenster(const Fall (&faelle)[N], F pruefen)
    {
        // The run list is opened once and serves all cases, while the evaluations window is opened
        // anew for each. The number in the file name gives each case its own PDF; otherwise the
        // file of an earlier case would make the check for an expected or unexpected print
        // worthless.
        TfmZahlungsverkehrB* liste = laufListe("miAuswertungenKundenMahnwesen", l);
        ASSERT_NE(liste, nullptr);
        qktest::TempFolder ordner;
        int n = 0;
        for (const Fall& c : faelle) {
            SCOPED_TRACE(c.code.toStdString());
            pruefen(c, liste, ordner.path() + QStringLiteral("/Mahnliste%1.pdf").arg(++n));
        }
        delete liste;
    }
    QString heute() const { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }
    int32_t anna = 0, bruno = 0, l = 0;
    TPartner annasKunde;
};

// "Vertreter:" takes a representative by its number and shows its matchcode; the dunning list then
// holds only the items that name it first or second, and its document is named after it. An
// unknown number empties the edit and the list holds every item.
TEST_F(MahnlisteVertreter, ARepresentativeChosenByNumberKeepsOnlyTheItemsThatNameItAndNamesTheDocument)
{
    struct Fall {
        QString code, matchcode, dokumentZusatz;
        QStringList inhalt;
    };
    // The test filters items and not lines. The head of each customer stays with its full amount
    // even when none of its items is listed, and the run stays at 12.50 + 7.25 + 30.00 + 4.00 =
    // 53.75 with three lines.
    const QStringList annasKunde {QStringLiteral("  Kunde Anna 19.75 AT483200000012345864")};
    const QStringList brunosKunde {QStringLiteral("  Kunde Bruno 30.00 AT483200000012345864")};
    const QStringList ohne {QStringLiteral("  Kunde Ohne 4.00 AT483200000012345864"), QStringLiteral("    R7 4.00")};
    const QStringList alle = QStringList {QStringLiteral("Mahnlauf 53.75 3")} + annasKunde
                             + QStringList {QStringLiteral("    R1 12.50"), QStringLiteral("    R3 7.25")} + brunosKunde
                             + QStringList {QStringLiteral("    R5 30.00")} + ohne;
    // Number 1 keeps both items of the first customer, since both name that representative first.
    // Number 2 keeps R3 there as well, because a second representative counts too. The third case
    // must give the same through the browse, and the unknown number 9 the same as no input.
    const Fall faelle[] = {
        {QStringLiteral("1"), QStringLiteral("ANNA"), QStringLiteral(" für Anna Berger"),
         QStringList {QStringLiteral("Mahnlauf 53.75 3")} + annasKunde
             + QStringList {QStringLiteral("    R1 12.50"), QStringLiteral("    R3 7.25")} + brunosKunde
             + QStringList {QStringLiteral("  Kunde Ohne 4.00 AT483200000012345864")}},
        {QStringLiteral("2"), QStringLiteral("BRUNO"), QStringLiteral(" für Bruno Czerny"),
         QStringList {QStringLiteral("Mahnlauf 53.75 3")} + annasKunde + QStringList {QStringLiteral("    R3 7.25")} + brunosKunde
             + QStringList {QStringLiteral("    R5 30.00"), QStringLiteral("  Kunde Ohne 4.00 AT483200000012345864")}},
        {QStringLiteral("F4 Bruno"), QStringLiteral("BRUNO"), QStringLiteral(" für Bruno Czerny"),
         QStringList {QStringLiteral("Mahnlauf 53.75 3")} + annasKunde + QStringList {QStringLiteral("    R3 7.25")} + brunosKunde
             + QStringList {QStringLiteral("    R5 30.00"), QStringLiteral("  Kunde Ohne 4.00 AT483200000012345864")}},
        {QStringLiteral("9"), QString(), QString(), alle},
        {QString(), QString(), QString(), alle},
    };
    jeFallImFenster(faelle, [&](const Fall& c, TfmZahlungsverkehrB* liste, const QString& pdf) {
        QStringList inhalt;
        QString dokument;
        imAuswertungsfenster(
            liste, ZVListe::kMahnvorschlagsliste, pdf,
            [&] {
                inhalt = listenInhalt(ZVListe::kMahnvorschlagsliste);
                dokument = dokumentName(ZVListe::kMahnvorschlagsliste);
            },
            [&](TfmBuchhaltungAuswertung* w) {
                EXPECT_TRUE(w->cbAutomVerteterEMail->isVisible());
                vertreterTippen(w, c.code);
                // Three outcomes are possible: an unknown or empty number leaves the edit empty,
                // the choice in the browse fills in the number of the chosen representative, here
                // 2, and a known number stays as it was typed.
                EXPECT_EQ(w->edVertreter1->text(), c.matchcode.isEmpty() ? QString() : c.code.startsWith(u'F') ? QStringLiteral("2") : c.code);
                EXPECT_EQ(w->lbVertreter1Matchcode->text(), c.matchcode);
            });
        EXPECT_EQ(inhalt, c.inhalt) << inhalt.join(u'\n').toStdString();
        EXPECT_EQ(dokument, QStringLiteral("Mahnliste ") + heute() + c.dokumentZusatz);
    });
}

// "Filter &verwenden" of a run's list: the box waits for a stored filter of the run lines, kept in
// the editor of "&Filter..."; checked, the list and the run's sum hold only the lines it passes.
TEST_F(MahnlisteVertreter, TheStoredFilterOfTheRunLinesPicksTheListedLines)
{
    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, annasKunde.konto));
    // The account number of the first customer is what the filter compares. The local name hides
    // the fixture's member of the same name, which holds an id.
    const QString anna = k.LKtonr().trimmed();
    const QStringList annas {QStringLiteral("  Kunde Anna 19.75 AT483200000012345864"), QStringLiteral("    R1 12.50"),
                             QStringLiteral("    R3 7.25")};
    const QStringList alle = QStringList {QStringLiteral("Mahnlauf 53.75 3")} + annas
                             + QStringList {QStringLiteral("  Kunde Bruno 30.00 AT483200000012345864"), QStringLiteral("    R5 30.00"),
                                            QStringLiteral("  Kunde Ohne 4.00 AT483200000012345864"), QStringLiteral("    R7 4.00")};
    struct Fall {
        QString code; // the case, as the traces name it
        std::vector<std::vector<TValFilterBedingung>> filter; // typed into the editor first; empty: none typed
        bool verfuegbar, verwenden;
        QStringList inhalt;
    };
    // The order of the cases matters. The first needs the state before any filter was stored, the
    // second stores one, and the third finds it stored but leaves the box unchecked. Having a
    // filter must not be enough; only the checked box applies it.
    const Fall faelle[] = {
        {QStringLiteral("no stored filter"), {}, false, false, alle},
        {QStringLiteral("Anna's account"), {{{QStringLiteral("Konto.Ktonr"), anna, anna}}}, true, true,
         QStringList {QStringLiteral("Mahnlauf 19.75 1")} + annas},
        {QStringLiteral("stored but not used"), {}, true, false, alle},
    };
    jeFallImFenster(faelle, [&](const Fall& c, TfmZahlungsverkehrB* liste, const QString& pdf) {
        QStringList inhalt;
        imAuswertungsfenster(
            liste, ZVListe::kMahnvorschlagsliste, pdf, [&] { inhalt = listenInhalt(ZVListe::kMahnvorschlagsliste); },
            [&](TfmBuchhaltungAuswertung* w) {
                ASSERT_TRUE(w->nbOPFilter->isVisible());
                if (!c.filter.empty()) {
                    QStringList seiten;
                    filterTippen(ui, w->nbOPFilter, c.filter, &seiten);
                    // The name of the editor's page shows that the filter is kept for dunning
                    // lists. The check makes sure the window opened the editor for the right kind
                    // of list.
                    EXPECT_EQ(seiten, QStringList {QStringLiteral("ZVListe-Mahnungen-ZV-Filter")});
                }
                EXPECT_EQ(w->cbOPUseFilter->isEnabled(), c.verfuegbar);
                if (c.verwenden)
                    taste(w->cbOPUseFilter, Qt::Key_Space);
                EXPECT_EQ(w->cbOPUseFilter->isChecked(), c.verwenden);
            });
        EXPECT_EQ(inhalt, c.inhalt) << inhalt.join(u'\n').toStdString();
    });
}

// The stored filter of the run lines narrows what is read where the lines' sorted index allows: the
// list of Bruno's line by its sort text reads no more records when five lines sort after it.
TEST_F(MahnlisteVertreter, AStoredConditionOnTheSortTextKeepsTheReadToTheLinesItPasses)
{
    // The sort text is taken from the stored line and not put together here, so the test does not
    // depend on how it is formed. An empty one would make the filter meaningless, hence the
    // assertion after the loop.
    QString sortierung;
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (RecRangeOfIndex(&z, QStringLiteral("Sortiert"), l); z.GetPB()->status() == 0 && z.fZahlungsverkehr_ID == l; z.GetPB()->Next())
        if (TKonto* k = z.LKonto(); k && k->LKurztext().trimmed() == QLatin1String("Kunde Bruno"))
            sortierung = z.LSortierung().trimmed();
    ASSERT_FALSE(sortierung.isEmpty());
    const QStringList brunos {QStringLiteral("Mahnlauf 30.00 1"), QStringLiteral("  Kunde Bruno 30.00 AT483200000012345864"),
                              QStringLiteral("    R5 30.00")};
    struct Fall {
        QString code;
        int neueZeilen; // added to the run after the lines there are
    };
    const Fall faelle[] = {{QStringLiteral("the run's lines"), 0}, {QStringLiteral("five more lines after it"), 5}};
    std::vector<uint32_t> lesungen;
    jeFallImFenster(faelle, [&](const Fall& c, TfmZahlungsverkehrB* liste, const QString& pdf) {
        // The additional lines are there only to be skipped. If the filter were applied after
        // reading, the five lines would have to be read as well and the second count would be
        // higher.
        for (int i = 0; i < c.neueZeilen; ++i)
            leereZeile(l, annasKunde, eur);
        QStringList inhalt;
        imAuswertungsfenster(
            liste, ZVListe::kMahnvorschlagsliste, pdf,
            [&] {
                // Only the reads made while the list content is fetched are counted, as the
                // difference of a global counter. Opening the window and typing the filter stay
                // out of the number.
                const uint32_t vorher = ssMKAccGetCount;
                inhalt = listenInhalt(ZVListe::kMahnvorschlagsliste);
                lesungen.push_back(ssMKAccGetCount - vorher);
            },
            [&](TfmBuchhaltungAuswertung* w) {
                // The filter is typed once and found again in the second case. The box is pressed
                // only when it is not already checked, because Space would otherwise switch it
                // off.
                if (c.neueZeilen == 0)
                    filterTippen(ui, w->nbOPFilter, {{{QStringLiteral("Sortierung"), sortierung, sortierung}}});
                if (!w->cbOPUseFilter->isChecked())
                    taste(w->cbOPUseFilter, Qt::Key_Space);
                EXPECT_TRUE(w->cbOPUseFilter->isChecked());
            });
        EXPECT_EQ(inhalt, brunos) << inhalt.join(u'\n').toStdString();
    });
    ASSERT_EQ(lesungen.size(), 2u);
    // The absolute number is of no interest and may change with the data model; what counts is
    // that it does not grow with the lines outside the condition.
    EXPECT_EQ(lesungen[1], lesungen[0]);
}

// "autom. an Vertreter per E-Mail": each representative of the run's customers gets the list of its
// customers' lines by e-mail over the client's SMTP server, then the list of the customers without
// representative prints as usual; with a representative chosen only that one gets a mail and
// nothing prints.
TEST_F(MahnlisteVertreter, TheMailingSendsEachRepresentativeItsCustomersAndPrintsTheRest)
{
    qktest::TinySmtpServer server;
    MandantDivEinstellung2->SSMTPHost(QStringLiteral("127.0.0.1"));
    MandantDivEinstellung2->SSMTPPort(server.port());
    MandantDivEinstellung2->SSMTPEncryption(smNoEncryption);
    firmenStamm->SE_Mail(QStringLiteral("buchhaltung@firma.at"));
    // The lines each pass holds, as the window's print hands them to the list.
    {
        // The mailing's passes are first checked without a window, on the functions themselves.
        // VertreterListe returns the representatives in the order of the mails and notes in the
        // same data whether customers without one remain for the print.
        ZVListe::TListenDaten d;
        d.ListenID = ZVListe::kMahnvorschlagsliste;
        d.ZVListe = {l};
        d.AutomVerteterEMail = true;
        EXPECT_EQ(ZVListe::VertreterListe(d), (std::vector<int32_t> {anna, bruno}));
        EXPECT_TRUE(d.MahnungOhneVertreter);
        // With the mailing switched on the filter goes by the customer's representative. The
        // customer whose item also names the second one is therefore not in that one's pass, so
        // nobody is reminded through two mails. The filter value 0 selects the customers without
        // representative.
        const auto kunden = [&d, this](int32_t v) {
            d.VertreterFilter = v;
            QStringList k;
            for (const QVariantList& r : ZVListe::ZeilenDesLaufs(d, l))
                k << r.value(3).toString();
            return k;
        };
        EXPECT_EQ(kunden(anna), QStringList {QStringLiteral("Kunde Anna")});
        EXPECT_EQ(kunden(bruno), QStringList {QStringLiteral("Kunde Bruno")});
        EXPECT_EQ(kunden(0), QStringList {QStringLiteral("Kunde Ohne")});
        // The representatives' list has read each line's representative: a later pass of the
        // mailing reads no more than the list of Anna's account alone, which asks no representative.
        ZVListe::TListenDaten nurAnna;
        nurAnna.ListenID = ZVListe::kMahnvorschlagsliste;
        nurAnna.ZVListe = {l};
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, annasKunde.konto));
        nurAnna.VonKtoNr = nurAnna.BisKtoNr = k.LKtonr().trimmed();
        // The lambda counts the record reads of one pass: the run first, then its lines. Each of
        // the two lists compared has exactly one line, so differing numbers could come only from
        // looking up representatives again.
        const auto lesungen = [this](ZVListe::TListenDaten& daten) {
            const uint32_t vorher = ssMKAccGetCount;
            const std::vector<QVariantList> laeufe = ZVListe::LaufZeilen(daten);
            const std::vector<QVariantList> zeilen = ZVListe::ZeilenDesLaufs(daten, l);
            EXPECT_EQ(laeufe.size(), 1u);
            EXPECT_EQ(zeilen.size(), 1u);
            return ssMKAccGetCount - vorher;
        };
        // The comparison needs the very data VertreterListe has worked on, because they hold what
        // was read there. Fresh list data would have to read the representatives once more.
        d.VertreterFilter = anna;
        EXPECT_EQ(lesungen(d), lesungen(nurAnna));
    }
    struct Fall {
        QString code;
        QList<QByteArray> empfaenger;
        int dialoge;
    };
    // Without a chosen representative both get a mail and the rest is printed in one dialog. With
    // one chosen only that mail goes out, and no dialog may appear. The recipients are listed in
    // descending order, as the received ones are sorted further down.
    const Fall faelle[] = {
        {QString(), {"<bruno@vertrieb.at>", "<anna@vertrieb.at>"}, 1},
        {QStringLiteral("2"), {"<bruno@vertrieb.at>"}, 0},
    };
    jeFallImFenster(faelle, [&](const Fall& c, TfmZahlungsverkehrB* liste, const QString& pdf) {
        // The server keeps the mails of all cases, so the number before the case marks where its
        // own begin.
        const qsizetype vorher = server.mails().size();
        QStringList inhalt;
        imAuswertungsfenster(
            liste, ZVListe::kMahnvorschlagsliste, pdf,
            [&] { inhalt = listenInhalt(ZVListe::kMahnvorschlagsliste); },
            [&](TfmBuchhaltungAuswertung* w) {
                vertreterTippen(w, c.code);
                taste(w->cbAutomVerteterEMail, Qt::Key_Space);
                EXPECT_TRUE(w->cbAutomVerteterEMail->isChecked());
            },
            c.dialoge);
        const QList<qktest::ReceivedMail> mails = server.mails().mid(vorher);
        QList<QByteArray> empfaenger;
        for (const qktest::ReceivedMail& m : mails) {
            empfaenger += m.recipients;
            EXPECT_EQ(m.from, QByteArray("<buchhaltung@firma.at>"));
            // Each mail is named after the list and its representative.
            const bool anAnna = m.recipients.value(0) == "<anna@vertrieb.at>";
            EXPECT_EQ(betreff(m.data), QStringLiteral("Mahnliste ") + heute() + (anAnna ? QStringLiteral(" für Anna Berger") : QStringLiteral(" für Bruno Czerny")));
        }
        // Sorting makes the comparison independent of the order in which the mails arrive; the
        // order must be the same descending one as in the table of cases.
        std::sort(empfaenger.begin(), empfaenger.end(), std::greater<>());
        EXPECT_EQ(empfaenger, c.empfaenger);
        // The printed list is checked only when a dialog was expected, as inhalt is filled from
        // within it. It contains the customer without representative alone, with the run's sum
        // reduced to that 4.00.
        if (c.dialoge)
            EXPECT_EQ(inhalt, (QStringList {QStringLiteral("Mahnlauf 4.00 1"), QStringLiteral("  Kunde Ohne 4.00 AT483200000012345864"),
                                            QStringLiteral("    R7 4.00")}));
    });
}

// Without an SMTP server the mailing hands each representative's list to the mail program: the
// representative's address, the list named after it and its PDF attached; the customers without
// representative then print as usual.
TEST_F(MahnlisteVertreter, WithoutAnSmtpServerTheMailingHandsEachRepresentativesListToTheMailProgram)
{
    MandantDivEinstellung2->SSMTPHost(QString());
    firmenStamm->SE_Mail(QStringLiteral("buchhaltung@firma.at"));
    // This launcher takes the place of the desktop's, so no program is started. It records what
    // each call would have handed over, and its return value 0 tells the caller that the start
    // succeeded.
    struct Mailprogramm : TDesktopLauncher {
        int Run(const QString& program, const QStringList& arguments, const QString&) override
        {
            QString anlage;
            for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
                if (arguments[i] == QLatin1String("--attach"))
                    anlage = arguments[i + 1];
            QFile f(anlage);
            // The attachment is examined during the call, since nothing promises that the file is
            // still there afterwards. Its first four characters are enough to tell a PDF from an
            // empty or foreign file.
            const bool pdf = f.open(QIODevice::ReadOnly) && f.read(4) == "%PDF";
            const qsizetype betreff = arguments.indexOf(QStringLiteral("--subject"));
            aufrufe.push_back({program, arguments.value(betreff + 1), arguments.value(arguments.size() - 1), pdf});
            return 0;
        }
        struct Aufruf {
            QString programm, betreff, empfaenger;
            bool pdf;
            // The comparison lets the recorded calls be checked as a whole against the expected
            // ones. The order counts too, so the mails must go out in the order of the
            // representatives.
            bool operator==(const Aufruf&) const = default;
        };
        std::vector<Aufruf> aufrufe;
    } mailprogramm;
    TDesktopLauncher* vorher = SetDesktopLauncher(&mailprogramm);
    // The replacement is a local object, so the former launcher is put back by a guard. It also
    // runs when an assertion leaves the test early; the program would otherwise keep a pointer to
    // a destroyed object.
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });
    const QString mahnliste = QStringLiteral("Mahnliste ") + heute();
    const Mailprogramm::Aufruf anAnna {QStringLiteral("xdg-email"), mahnliste + QStringLiteral(" für Anna Berger"), QStringLiteral("anna@vertrieb.at"), true};
    const Mailprogramm::Aufruf anBruno {QStringLiteral("xdg-email"), mahnliste + QStringLiteral(" für Bruno Czerny"), QStringLiteral("bruno@vertrieb.at"), true};
    struct Fall {
        QString code;
        std::vector<Mailprogramm::Aufruf> aufrufe;
        int dialoge;
    };
    const Fall faelle[] = {
        {QString(), {anAnna, anBruno}, 1},
        {QStringLiteral("1"), {anAnna}, 0},
    };
    jeFallImFenster(faelle, [&](const Fall& c, TfmZahlungsverkehrB* liste, const QString& pdf) {
        // The record is cleared for each case, since the launcher stays the same through the whole
        // test.
        mailprogramm.aufrufe.clear();
        QStringList inhalt;
        imAuswertungsfenster(
            liste, ZVListe::kMahnvorschlagsliste, pdf, [&] { inhalt = listenInhalt(ZVListe::kMahnvorschlagsliste); },
            [&](TfmBuchhaltungAuswertung* w) {
                vertreterTippen(w, c.code);
                taste(w->cbAutomVerteterEMail, Qt::Key_Space);
            },
            c.dialoge);
        EXPECT_EQ(mailprogramm.aufrufe, c.aufrufe);
        if (c.dialoge)
            EXPECT_EQ(inhalt, (QStringList {QStringLiteral("Mahnlauf 4.00 1"), QStringLiteral("  Kunde Ohne 4.00 AT483200000012345864"),
                                            QStringLiteral("    R7 4.00")}));
    });
}

// A run's list of one account goes to that account's address: both account edits hold its number,
// or, sorted by matchcode, the matchcode of its address; a matchcode that two vendors share, or a
// range of several accounts, names no recipient.
TEST_F(SepaDatei, ARunsListOfOneAccountGoesToThatAccountsAddress)
{
    listenFormular(ZVListe::kZahlungsvorschlagsliste);
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
    {
        auto r = lesen<TZahlungsverkehr>(l);
        r->SStatus_Nr(zsVorschlag);
        r->GetPB()->Update();
    }
    // Returns the account number and the matchcode of the vendor address together, as both are
    // typed into the same edits, depending on the sort order chosen.
    const auto kontoUndMatchcode = [](const TPartner& p) {
        TBaseKonto k;
        TBaseAdresse a;
        EXPECT_TRUE(OPLiesID(k, p.konto) && OPLiesID(a, k.fLieferant_Adresse_ID));
        return std::pair {k.LKtonr().trimmed(), a.LMatchcode().trimmed()};
    };
    const TPartner alpha = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
    const TPartner beta = partner(QStringLiteral("Beta Holz"), false, at, bankAT, QStringLiteral("AT063200000000123456"));
    const TPartner gamma = partner(QStringLiteral("Gamma Glas"), false, at, bankAT, QStringLiteral("AT063200000000123456"));
    for (const TPartner& p : {alpha, beta, gamma})
        zeile(l, p, {"10"});
    const auto [alphaNr, alphaMc] = kontoUndMatchcode(alpha);
    const auto [betaNr, betaMc] = kontoUndMatchcode(beta);
    {
        // The third vendor takes over the matchcode of the second. That matchcode then names two
        // addresses and may no longer decide on a recipient, although both edits hold the same
        // text.
        TBaseKonto k;
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(k, gamma.konto) && OPLiesID(a, k.fLieferant_Adresse_ID));
        a.SMatchcode(betaMc);
        a.GetPB()->Update();
    }
    struct Fall {
        QString von, bis;
        bool nachMatchcode;
        QString empfaenger;
    };
    // The cases go from no range and a range of two accounts, which name nobody, to a single
    // account by number and by matchcode, which name its address. The last one looks like a single
    // account but is the shared matchcode.
    const Fall faelle[] = {
        {QString(), QString(), false, QString()},
        {alphaNr, betaNr, false, QString()},
        {alphaNr, alphaNr, false, QStringLiteral("Alpha Bau")},
        {alphaMc, alphaMc, true, QStringLiteral("Alpha Bau")},
        {betaMc, betaMc, true, QString()},
    };
    TfmZahlungsverkehrB* liste = laufListe("miAuswertungenLieferantenZahlungsvorschlaege", l);
    ASSERT_NE(liste, nullptr);
    qktest::TempFolder ordner;
    int n = 0;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(n);
        // The starting text differs from every expected result. An empty recipient thus means that
        // the dialog was open and showed none, and cannot be confused with a dialog that never
        // came.
        QString empfaenger = QStringLiteral("kein Dialog");
        imAuswertungsfenster(
            liste, ZVListe::kZahlungsvorschlagsliste, ordner.path() + QStringLiteral("/Liste%1.pdf").arg(++n),
            [&] { empfaenger = dialogEmpfaenger(); },
            [&](TfmBuchhaltungAuswertung* w) {
                for (auto [ed, t] : {std::pair {w->edOPVonKto, c.von}, std::pair {w->edOPBisKto, c.bis}}) {
                    ed->clear();
                    ed->setFocus(Qt::TabFocusReason);
                    QTest::keyClicks(ed, t);
                }
                taste(c.nachMatchcode ? w->rbOPnachMatchcode : w->rbOPnachKtonr, Qt::Key_Space);
            });
        EXPECT_EQ(empfaenger, c.empfaenger);
    }
    delete liste;
}

// Which list a file prints: the collection list for a collection run, the payment list for a
// transfer run, neither without the house bank's setting or without a form of that list; a
// cancelled dialog prints nothing.
TEST_F(SepaDatei, TheFileChoosesItsListByTheRunsModeAndPrintsOnlyWithTheHouseBanksSettingAndAForm)
{
    struct Fall {
        TZVModus modus;
        bool einstellung;
        int16_t formular;
        bool drucken;
        int dialoge;
        bool gedruckt;
    };
    // The second and third case have a form, but that of the other list, and must print nothing:
    // the mode of the run decides on the list, and a form of the other one does not stand in for
    // it. The last case opens the dialog and cancels it, so a dialog is counted but no file
    // appears.
    const Fall faelle[] = {
        {zvEinziehung, true, ZVListe::kEinziehungsvorschlagsliste, true, 1, true},
        {zvEinziehung, true, ZVListe::kZahlungsvorschlagsliste, true, 0, false},
        {zvZahlung, true, ZVListe::kEinziehungsvorschlagsliste, true, 0, false},
        {zvZahlung, false, ZVListe::kZahlungsvorschlagsliste, true, 0, false},
        {zvZahlung, true, ZVListe::kZahlungsvorschlagsliste, false, 1, false},
    };
    qktest::TempFolder ordner;
    int n = 0;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(n);
        // The form is made for the case and removed at its end. Left in place, it would give a
        // later case a form that the case is meant to lack.
        const int32_t formular = listenFormular(c.formular);
        const bool einzug = c.modus == zvEinziehung;
        const QString glaeubiger = QStringLiteral("AT61ZZZ01234567890");
        hausbankAendern(hbAT, [&](TBaseHausbank& h) {
            h.fZahlungsliste_Ueb = c.einstellung;
            h.SSEPA_GlaeubigerIdent(glaeubiger);
        });
        const int32_t l = lauf(hbAT, c.modus, einzug ? zzSEPAEinzug : zzSEPAUeberw, QStringLiteral("Lauf %1").arg(++n));
        zeile(l, partner(QStringLiteral("Partner %1").arg(n), einzug, at, bankAT, QStringLiteral("AT483200000012345864")), {"12.5"},
              QStringLiteral("RCUR"), glaeubiger);
        const QString pdf = ordner.path() + QStringLiteral("/Liste%1.pdf").arg(n);
        QStringList inhalt;
        QString dokument;
        int dialoge = 0;
        ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
            ++dialoge;
            inhalt = listenInhalt(c.formular);
            dokument = dokumentName(c.formular);
            d.rbDatei->click();
            d.rbPDF->click();
            d.edAdressierung->setText(pdf);
            // The answer of the case is returned to the print: false stands for the cancelled
            // dialog. The bank file is not affected by it, as the status checked below is done in
            // each case.
            return c.drucken;
        });
        schreiben(l);
        ListenDruck::SetDruckDialogHook({});
        EXPECT_EQ(dialoge, c.dialoge);
        EXPECT_EQ(QFile::exists(pdf), c.gedruckt);
        if (c.dialoge)
            EXPECT_EQ(dokument, (einzug ? QStringLiteral("Einziehungsliste ") : QStringLiteral("Zahlungsliste "))
                                    + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        // The counter of the fixture has moved on by one since the item got its number, so the
        // number on the list is opNr - 1.
        if (c.dialoge)
            EXPECT_EQ(inhalt, (QStringList {QStringLiteral("Lauf %1 12.50 1").arg(n), QStringLiteral("  Partner %1 12.50 AT483200000012345864").arg(n),
                                            QStringLiteral("    R%1 12.50").arg(opNr - 1)}));
        EXPECT_EQ(status(l), zsErledigt);
        // The next case writes a run of its own with a form of its own.
        lesen<TFormular>(formular)->GetPB()->Remove();
        auto r = lesen<TZahlungsverkehr>(l);
        r->SStatus_Nr(zsVorschlag);
        r->SZV_Zahlart_Nr(zzOhne);
        r->GetPB()->Update();
    }
}

using qktest::TArchivDokument;

// Adds a document archive made of test functions to the fixture. A document is reached from a
// payment line through its open items and the vouchers that made them; belegZuOP builds that
// chain, dokumente holds what the archive knows, and vorgeladen, abgefragt and schalter record how
// the program dealt with it.
class ZVListeArchiv : public SepaDatei {
protected:
    void SetUp() override
    {
        SepaDatei::SetUp();
        glbBelegArchivAktiv = true;
        // The print switches the archive client gets.
        archiv.Funktion("PPBelegSetZFlowProtokoll", [this](const QVariantList& p) {
            schalter << QStringLiteral("ZFlow ") + (p.value(0).toBool() ? QStringLiteral("an") : QStringLiteral("aus"));
            return QVariant();
        });
        archiv.Funktion("PPBelegSetVerknuepfteMitDrucken", [this](const QVariantList& p) {
            schalter << QStringLiteral("Verknuepfte ") + p.value(0).toString();
            return QVariant();
        });
    }
    void TearDown() override
    {
        // The flag is global and would stay on for tests that know nothing of an archive, so it is
        // switched off before the base is taken down.
        glbBelegArchivAktiv = false;
        SepaDatei::TearDown();
    }
    // The item was made by a posted voucher that carries the archive id; its document type keeps
    // in-house documents when hausintern.
    void belegZuOP(int32_t opID, const QString& uid, bool hausintern = false)
    {
        // The reference points into the array, so the id of a new document type is remembered for
        // the next call. Slot 0 is the ordinary type and slot 1 the in-house one, and each is
        // created only when it is first needed.
        int32_t& art = belegarten[hausintern ? 1 : 0];
        if (art == 0)
            art = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                      b.fCode = hausintern ? 702 : 701;
                      b.SBezeichnung(hausintern ? QStringLiteral("Intern") : QStringLiteral("ER"));
                      b.fBelArchVertraulich = hausintern;
                  })->fID;
        // Three records are needed to lead from an item to its document: the journal header with
        // the archive id, an account movement pointing to the header and an item movement joining
        // that to the open item. If one is missing, the document cannot be found from the line.
        const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& k) {
                                 k.SExterneUID(uid);
                                 k.fBelegart_ID = art;
                             })->fID;
        const int32_t kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.fJouHead_ID = kopf; })->fID;
        qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& m) {
            m.fOPHeader_ID = opID;
            m.fKontoBew_ID = kb;
            m.SBuchvorgang_Nr(bvOhneZahlung);
            // The movement is marked as the one that formed the item, since the lists ask for the
            // vouchers that made an item and not for those that paid it.
            m.SOP_Bearbeitung_Nr(opBildung);
            m.SZahlungsstatus_Nr(zsGebucht);
            m.fFindIt = ++opNr;
        });
    }
    // A payment proposal "Eins" with the run list's form and one line of Alpha Bau for 10, whose
    // item was made by a voucher with the archive's document of that many pages.
    int32_t vorschlagMitBeleg(const QString& uid, int seiten, bool hausintern)
    {
        listenFormular(ZVListe::kZahlungsvorschlagsliste);
        const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
        {
            auto r = lesen<TZahlungsverkehr>(l);
            r->SStatus_Nr(zsVorschlag);
            r->GetPB()->Update();
        }
        const int32_t z = zeile(l, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"10"});
        // The line has one item. at(0) throws if it has none, which ends the test here and not
        // with an empty list later.
        belegZuOP(opsDerZeile(z).at(0), uid, hausintern);
        dokumente[uid] = std::make_unique<TArchivDokument>(uid, seiten);
        return l;
    }
    // The item ids of a line, by its details.
    static std::vector<int32_t> opsDerZeile(int32_t zeileID)
    {
        std::vector<int32_t> ids;
        TZahlungsZeileDetail d;
        d.GetPB()->SetStatusFilter({4});
        d.SetKeyRZahlungsverkehrZeile(zeileID);
        // The details follow in key order, and the loop stops at the first that belongs to another
        // line. The order of the ids is thus the order in which the items appear on the list.
        for (RecFirstOfKey(&d); d.GetPB()->status() == 0 && d.fZahlungsZeile_ID == zeileID; d.GetPB()->Next())
            ids.push_back(d.fOP_Header_ID);
        return ids;
    }
    // What the archive pipelines deliver for each line: its documents with the item they were
    // found by and their pages, and the count the list data give the form.
    static QStringList archivInhalt(TPipelineMgr& m)
    {
        TDataPipeline* lauf = m.PipelineByName(QStringLiteral("Zahlungsverkehr"));
        TDataPipeline* zeile = m.PipelineByName(QStringLiteral("ZahlungsverkehrZeile_BA"));
        TDataPipeline* belege = m.PipelineByName(QStringLiteral("ArchivBelege"));
        TDataPipeline* seiten = m.PipelineByName(QStringLiteral("ArchivBelegSeiten"));
        TDataPipeline* statisch = m.PipelineByName(QStringLiteral("Statisch"));
        if (!lauf || !zeile || !belege || !seiten || !statisch)
            return {QStringLiteral("Pipeline fehlt")};
        QStringList inhalt;
        // Each level is restarted below the row of the level above. A document gives for instance
        // "  B2 R1 2": its id, the item it was found by and its number of pages, followed by a row
        // for each page.
        for (lauf->First(); !lauf->Eof(); lauf->Next())
            for (zeile->First(); !zeile->Eof(); zeile->Next()) {
                // The count is read while the line pipeline stands on its row, since it belongs to
                // the current line and changes with it.
                inhalt << zeile->FieldValue(QStringLiteral("Kurztext")).toString() + u' '
                              + statisch->FieldValue(QStringLiteral("AktuelleAnzahlBelege")).toString();
                for (belege->First(); !belege->Eof(); belege->Next()) {
                    inhalt << QStringLiteral("  ") + belege->FieldValue(QStringLiteral("BelegID")).toString() + u' '
                                  + belege->FieldValue(QStringLiteral("ZVZDetail.OP_Nummer")).toString() + u' '
                                  + belege->FieldValue(QStringLiteral("Seiten")).toString();
                    for (seiten->First(); !seiten->Eof(); seiten->Next()) {
                        // The red value of the corner pixel identifies the picture: the test
                        // documents give 10 for the first page and 20 for the second. A picture
                        // that cannot be decoded gives 0, so swapped or missing pages are seen.
                        QImage bild;
                        bild.loadFromData(seiten->FieldValue(QStringLiteral("Picture")).toByteArray());
                        inhalt << QStringLiteral("    ") + seiten->FieldValue(QStringLiteral("Seite")).toString() + u'/'
                                      + seiten->FieldValue(QStringLiteral("Seiten")).toString() + u' '
                                      + QString::number(qRed(bild.isNull() ? 0 : bild.pixel(0, 0)));
                    }
                }
            }
        return inhalt;
    }
    // The references below refer to members of this object. It has to stay declared before them,
    // because members are constructed in the order of their declaration.
    qktest::TArchivFunktionen archiv;
    QStringList& vorgeladen = archiv.vorgeladen;
    QStringList schalter;
    int32_t belegarten[2] = {0, 0};
    int& abgefragt = archiv.abgefragt;
    std::map<QString, std::unique_ptr<TArchivDokument>>& dokumente = archiv.dokumente;
};

// The list a bank file prints does not print archive documents: its lines are there for the
// form, with no documents, and the archive is not asked.
TEST_F(ZVListeArchiv, TheListOfABankFileShowsItsLinesWithoutAskingTheArchive)
{
    hausbankAendern(hbAT, [](TBaseHausbank& h) { h.fZahlungsliste_Ueb = true; });
    listenFormular(ZVListe::kZahlungsvorschlagsliste);
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
    const int32_t z = zeile(l, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"10"});
    belegZuOP(opsDerZeile(z).at(0), QStringLiteral("B1"));
    // The document really exists and could be delivered. Only so do the empty list and the count
    // of 0 prove that the program did not ask, and not that there was nothing to find.
    dokumente[QStringLiteral("B1")] = std::make_unique<TArchivDokument>(QStringLiteral("B1"), 2);
    qktest::TempFolder ordner;
    QStringList inhalt;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, ZVListe::kZahlungsvorschlagsliste, nullptr));
        inhalt = m ? archivInhalt(*m) : QStringList {QStringLiteral("keine Pipelines")};
        d.rbDatei->click();
        d.rbPDF->click();
        d.edAdressierung->setText(ordner.path() + QStringLiteral("/Liste.pdf"));
        return true;
    });
    schreiben(l);
    ListenDruck::SetDruckDialogHook({});
    EXPECT_EQ(inhalt, QStringList {QStringLiteral("Alpha Bau 0")});
    EXPECT_TRUE(vorgeladen.isEmpty());
    EXPECT_EQ(abgefragt, 0);
}

// A run list printing its documents lists for each line the documents of the vouchers that made
// its items, once each, in the order of the items, with their pages; a document the archive does
// not know has no pages; the ids are preloaded once per line and print. Without the archive or
// without the setting no document is listed and the archive is not asked.
TEST_F(ZVListeArchiv, ARunListPrintingDocumentsListsThoseOfTheVouchersThatMadeEachLinesItems)
{
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
    const int32_t z1 = zeile(l, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"10", "20", "30"});
    zeile(l, partner(QStringLiteral("Beta Holz"), false, at, bankAT, QStringLiteral("AT063200000000123456")), {"5"});
    const std::vector<int32_t> ops = opsDerZeile(z1);
    ASSERT_EQ(ops.size(), 3u);
    // The first two items share a document and the third has another. The shared one must appear
    // once, under the first item R1, and B1 under R5. The archive knows only B2, so B1 is listed
    // with 0 pages instead of being left out.
    belegZuOP(ops[0], QStringLiteral("B2"));
    belegZuOP(ops[1], QStringLiteral("B2"));
    belegZuOP(ops[2], QStringLiteral("B1"));
    dokumente[QStringLiteral("B2")] = std::make_unique<TArchivDokument>(QStringLiteral("B2"), 2);
    struct Fall {
        bool archiv, drucken;
        QStringList inhalt;
        QStringList vorgeladen;
    };
    // In the full case the list shows B2 before B1, following the items, while the preloading
    // names them sorted as "B1,B2". The two orders are independent of each other. The other cases
    // switch off the archive or the setting and must leave both records empty.
    const Fall faelle[] = {
        {true, true,
         {QStringLiteral("Alpha Bau 2"), QStringLiteral("  B2 R1 2"), QStringLiteral("    1/2 10"), QStringLiteral("    2/2 20"),
          QStringLiteral("  B1 R5 0"), QStringLiteral("Beta Holz 0")},
         {QStringLiteral("B1,B2")}},
        {false, true, {QStringLiteral("Alpha Bau 0"), QStringLiteral("Beta Holz 0")}, {}},
        {true, false, {QStringLiteral("Alpha Bau 0"), QStringLiteral("Beta Holz 0")}, {}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.inhalt.join(u'|').toStdString());
        glbBelegArchivAktiv = c.archiv;
        vorgeladen.clear();
        abgefragt = 0;
        ZVListe::TListenDaten daten;
        daten.ZVListe = {l};
        daten.BelegArchivBelegeDrucken = c.drucken;
        // The list data are made current before the manager is built, which is the order the
        // manager needs to take them over.
        const ZVListe::TDatenAktiv aktiv(daten);
        std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, ZVListe::kZahlungsvorschlagsliste, nullptr));
        ASSERT_TRUE(m);
        EXPECT_EQ(archivInhalt(*m), c.inhalt);
        EXPECT_EQ(vorgeladen, c.vorgeladen);
        // The number after the first pass is kept to tell the passes apart. The second pass may
        // ask the archive again for pages, but must not preload again: vorgeladen stays at its
        // single entry.
        const int nachErstemDurchgang = abgefragt;
        // The report's next pass finds everything in the list data.
        EXPECT_EQ(archivInhalt(*m), c.inhalt);
        EXPECT_EQ(vorgeladen, c.vorgeladen);
        EXPECT_EQ(abgefragt > nachErstemDurchgang, c.archiv && c.drucken) << "only the pages are fetched again";
        if (!(c.archiv && c.drucken))
            EXPECT_EQ(abgefragt, 0);
    }
}

// A line whose items come from 45 vouchers preloads their ids in groups of 19, 19 and 7.
TEST_F(ZVListeArchiv, ALineOfFortyFiveDocumentsPreloadsThemInGroupsOfNineteen)
{
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw, QStringLiteral("Eins"));
    const TPartner p = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
    // The line starts without items; they are added one by one in the loop, so that each has a
    // voucher and a document id of its own.
    const int32_t z = zeile(l, p, {});
    for (int i = 0; i < 45; ++i) {
        const int32_t op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& o) {
                               o.fKonto_ID = p.konto;
                               o.SKontoart_Nr(kaLieferantenkonto);
                               o.SOP_Nummer(QStringLiteral("R%1").arg(++opNr));
                               o.SOP_Datum(TDateTime::FromDate(QDate(2024, 12, 1)));
                               o.fWaehrung_ID = eur;
                           })->fID;
        detail(z, op, Currency::FromString(QStringLiteral("1")), eur);
        // The numbers are padded to two digits, so the order as text is the same as the order by
        // number. The first group can then be expected to start with D00,D01 and the last to end
        // with D44.
        belegZuOP(op, QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    ZVListe::TListenDaten daten;
    daten.ZVListe = {l};
    daten.BelegArchivBelegeDrucken = true;
    const std::vector<ZVListe::TZVZDetailBelegArchivData>* belege = ZVListe::ArchivBelegeLaden(daten, z);
    ASSERT_NE(belege, nullptr);
    EXPECT_EQ(belege->size(), 45u);
    QList<int> gruppen;
    for (const QString& g : vorgeladen)
        gruppen << int(g.split(u',').size());
    // 45 ids make two full groups and a rest, 19 + 19 + 7. The rest is the part that a loop over
    // full groups alone would lose.
    EXPECT_EQ(gruppen, (QList<int> {19, 19, 7}));
    EXPECT_TRUE(vorgeladen.value(0).startsWith(QStringLiteral("D00,D01,")));
    EXPECT_TRUE(vorgeladen.value(2).endsWith(QStringLiteral(",D44")));
}

// The run list's "Zahlungsvorschlags&liste..." opens the payment list of the run in the
// evaluations window: the run's page without sort index or key date, and the archive panel whose
// "Belege mit drucken" prints the documents of the lines' vouchers. It can be chosen only by a
// user who works with the archive and only when the archive prints documents; "Kontoblatt nicht
// drucken" never on a run's list.
TEST_F(ZVListeArchiv, TheRunListsPaymentListPrintsTheLinesDocumentsWhenChosenInTheEvaluationsWindow)
{
    const int32_t l = vorschlagMitBeleg(QStringLiteral("B2"), 2, false);
    // This archive stands for the rights and functions of the client's archive. The local name
    // hides the fixture's member, which goes on delivering the documents.
    qktest::StammdatenArchiv archiv(false);
    TSBenutzer* benutzer = FibuInfo->SBenutzer();
    ASSERT_NE(benutzer, nullptr);
    const bool benutzerVorher = bool(benutzer->fBelegarchiv);
    // The user record belongs to the running program and not to the test, so its setting is put
    // back by a guard, also when an assertion ends the test early.
    const auto zurueck = qScopeGuard([&] { benutzer->fBelegarchiv = benutzerVorher; });

    TfmZahlungsverkehrB* liste = laufListe("miAuswertungenLieferantenZahlungsvorschlaege", l);
    ASSERT_NE(liste, nullptr);

    // A case first sets who may print documents, then what is checked in the window, and names
    // what may be chosen and listed. The last members have defaults, so the earlier rows need not
    // name them.
    struct Fall {
        bool benutzerMitArchiv, archivDruckt, ankreuzen;
        bool waehlbar;
        QStringList inhalt;
        // The account range typed into "bi&s:"; a range below the vendor's account leaves its line out.
        const char* bisKonto = "";
        // "PDF mit Verknüpfung erzeugen" checked by the user.
        bool pdfAnkreuzen = false;
        // "Buchungskopf zu Beleg drucken" and "Hausinterne Belege mitdrucken" checked by the user.
        bool kopfAnkreuzen = false, vertraulicheAnkreuzen = false;
    };
    // The first two cases differ only in the box, the third asks for a PDF with links but no
    // documents. In the next two the box cannot be chosen, for lack of the user's right or of the
    // archive's function. Then an account range leaves the line out, and the last case checks all
    // further options.
    const Fall faelle[] = {
        {true, true, true, true, {QStringLiteral("Alpha Bau 1"), QStringLiteral("  B2 R1 2"), QStringLiteral("    1/2 10"), QStringLiteral("    2/2 20")}},
        {true, true, false, true, {QStringLiteral("Alpha Bau 0")}},
        {true, true, false, true, {QStringLiteral("Alpha Bau 0")}, "", true},
        {false, true, true, false, {QStringLiteral("Alpha Bau 0")}},
        {true, false, true, false, {QStringLiteral("Alpha Bau 0")}},
        {true, true, true, true, {}, "30000"},
        {true, true, true, true, {QStringLiteral("Alpha Bau 1"), QStringLiteral("  B2 R1 2"), QStringLiteral("    1/2 10"), QStringLiteral("    2/2 20")},
         "", false, true, true},
    };
    qktest::TempFolder ordner;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.benutzerMitArchiv << c.archivDruckt << c.ankreuzen);
        benutzer->fBelegarchiv = c.benutzerMitArchiv;
        archiv.weitere = c.archivDruckt ? QSet<int> {bcsfBelegBildDrucken, bcsfBelegLinkInPDF} : QSet<int> {};
        QStringList inhalt;
        bool pdfMitLinks = false;
        // What the form reads of the page's archive options.
        QString optionen;
        imAuswertungsfenster(
            liste, ZVListe::kZahlungsvorschlagsliste, ordner.path() + QStringLiteral("/Liste.pdf"),
            [&] {
                std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, ZVListe::kZahlungsvorschlagsliste, nullptr));
                inhalt = m ? archivInhalt(*m) : QStringList {QStringLiteral("keine Pipelines")};
                // The PDF setting is read while the dialog is open, because it holds for this
                // print only; after the print it must be false again.
                pdfMitLinks = ListenDruck::ExtraDevPDFVerwenden;
                if (TDataPipeline* statisch = m ? m->PipelineByName(QStringLiteral("Statisch")) : nullptr)
                    for (const char* f : {"BelegArchivAktiv", "BelegArchivPDFMitLinks", "BelegArchivBuchungskopfDrucken", "BelegArchivVertraulicheDrucken",
                                          "inEuro"})
                        optionen += statisch->FieldValue(QString::fromLatin1(f)).toString();
            },
            [&](TfmBuchhaltungAuswertung* w) {
                EXPECT_TRUE(w->edZV->text().endsWith(QStringLiteral(" Eins"))) << w->edZV->text().toStdString();
                EXPECT_FALSE(w->edOPIndex->isVisible());
                EXPECT_FALSE(w->cbOPAuchBezahlte->isVisible());
                EXPECT_FALSE(w->edOPAm->isVisible());
                EXPECT_FALSE(w->cbOPMahnlisteNachProjekten->isVisible());
                EXPECT_TRUE(w->pnBelegarchiv->isVisible());
                EXPECT_EQ(w->cbBelegArchivBelegeDrucken->isEnabled(), c.waehlbar);
                EXPECT_FALSE(w->cbBelegArchivBuchungskopfDrucken->isEnabled());
                if (c.ankreuzen)
                    taste(w->cbBelegArchivBelegeDrucken, Qt::Key_Space);
                // A box that cannot be chosen must stay unchecked although the key was pressed.
                // The other controls of the panel depend on this result and not on the user's
                // wish.
                const bool an = c.ankreuzen && c.waehlbar;
                EXPECT_EQ(w->cbBelegArchivBelegeDrucken->isChecked(), an);
                EXPECT_EQ(w->cbBelegArchivBuchungskopfDrucken->isEnabled(), an);
                EXPECT_FALSE(w->cbBelegArchivKontoblattNichtDrucken->isEnabled());
                // Documents go into a PDF with links.
                EXPECT_EQ(w->cbBelegArchivPDFMitLinks->isChecked(), an);
                // Printing documents forces the PDF with links, so the box is then checked and
                // locked. Without documents the user may choose it, provided that the archive can
                // print at all.
                EXPECT_EQ(w->cbBelegArchivPDFMitLinks->isEnabled(), !an && c.archivDruckt);
                EXPECT_EQ(w->cbBelegArchivVerknuepfteDrucken->isVisible(), an);
                if (c.pdfAnkreuzen)
                    taste(w->cbBelegArchivPDFMitLinks, Qt::Key_Space);
                if (c.kopfAnkreuzen)
                    taste(w->cbBelegArchivBuchungskopfDrucken, Qt::Key_Space);
                if (c.vertraulicheAnkreuzen)
                    taste(w->cbBelegArchivVertraulicheDrucken, Qt::Key_Space);
                // The range is typed after the boxes and is the last input before the print, so it
                // must not disturb the options set before it.
                w->edOPBisKto->clear();
                w->edOPBisKto->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(w->edOPBisKto, QString::fromLatin1(c.bisKonto));
            });
        EXPECT_EQ(inhalt, c.inhalt);
        // The print job writes a PDF with links for documents and for linked PDFs, for this print only.
        const bool mitLinks = (c.ankreuzen && c.waehlbar) || (c.pdfAnkreuzen && c.archivDruckt);
        EXPECT_EQ(pdfMitLinks, mitLinks);
        // The form reads the archive as active and the options as the print took them.
        // The client keeps one currency: the amounts are not in the second one.
        EXPECT_EQ(optionen, QStringLiteral("1%1%2%3")
                                    .arg(int(mitLinks))
                                    .arg(int(c.kopfAnkreuzen && c.ankreuzen && c.waehlbar))
                                    .arg(int(c.vertraulicheAnkreuzen && c.benutzerMitArchiv))
                                + u'0');
        EXPECT_FALSE(ListenDruck::ExtraDevPDFVerwenden);
        EXPECT_EQ(ZVListe::AktuelleDaten(), nullptr);
    }
    delete liste;
}

// The print of a run list tells the archive what to print for its run: in-house documents only
// when "Hausinterne Belege mitdrucken" is checked, the workflow protocol and the client's linked
// documents; after the print the archive is as outside one.
TEST_F(ZVListeArchiv, ARunListPrintsInHouseDocumentsOnlyWhenAskedAndGivesTheArchiveItsPrintSwitchesForThePrintOnly)
{
    const int32_t l = vorschlagMitBeleg(QStringLiteral("B7"), 1, true);
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    const QString verknuepftVorher = MandantDivEinstellung2->LVerknuepfteBelegeDrucken();
    // The value is set for this test only and restored by the guard below. It must arrive
    // unchanged at the archive when the print begins.
    MandantDivEinstellung2->SVerknuepfteBelegeDrucken(QStringLiteral("RE,LS"));
    qktest::StammdatenArchiv archiv(false);
    archiv.weitere = QSet<int> {bcsfBelegBildDrucken, bcsfBelegLinkInPDF};
    TSBenutzer* benutzer = FibuInfo->SBenutzer();
    ASSERT_NE(benutzer, nullptr);
    const bool benutzerVorher = bool(benutzer->fBelegarchiv);
    benutzer->fBelegarchiv = true;
    const auto zurueck = qScopeGuard([&] {
        benutzer->fBelegarchiv = benutzerVorher;
        MandantDivEinstellung2->SVerknuepfteBelegeDrucken(verknuepftVorher);
    });
    TfmZahlungsverkehrB* liste = laufListe("miAuswertungenLieferantenZahlungsvorschlaege", l);
    ASSERT_NE(liste, nullptr);
    qktest::TempFolder ordner;
    // The case without in-house documents runs first. Each pass has to bring its own switch, so
    // the second also shows that nothing of the first stays in force.
    for (const bool hausintern : {false, true}) {
        SCOPED_TRACE(hausintern);
        schalter.clear();
        QStringList inhalt, imDruck;
        bool ohneHausinterne = false;
        imAuswertungsfenster(
            liste, ZVListe::kZahlungsvorschlagsliste, ordner.path() + QStringLiteral("/Liste.pdf"),
            [&] {
                // The record of the switches is copied while the dialog is open, which separates
                // what was set for the print from what is set back after it.
                imDruck = schalter;
                ohneHausinterne = BelegarchivDruckModusOhneVertraulich;
                std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, ZVListe::kZahlungsvorschlagsliste, nullptr));
                inhalt = m ? archivInhalt(*m) : QStringList {QStringLiteral("keine Pipelines")};
            },
            [&](TfmBuchhaltungAuswertung* w) {
                taste(w->cbBelegArchivBelegeDrucken, Qt::Key_Space);
                ASSERT_TRUE(w->cbBelegArchivBelegeDrucken->isChecked());
                ASSERT_TRUE(w->cbBelegArchivVertraulicheDrucken->isEnabled());
                if (hausintern)
                    taste(w->cbBelegArchivVertraulicheDrucken, Qt::Key_Space);
                EXPECT_EQ(w->cbBelegArchivVertraulicheDrucken->isChecked(), hausintern);
            });
        EXPECT_EQ(imDruck, (QStringList {QStringLiteral("ZFlow an"), QStringLiteral("Verknuepfte RE,LS")}));
        EXPECT_EQ(ohneHausinterne, !hausintern);
        // The only document belongs to an in-house type, so without the box the line stays on the
        // list with a count of 0. The line itself must not disappear with its document.
        const QStringList erwartet = hausintern ? QStringList {QStringLiteral("Alpha Bau 1"), QStringLiteral("  B7 R1 1"), QStringLiteral("    1/1 10")}
                                                : QStringList {QStringLiteral("Alpha Bau 0")};
        EXPECT_EQ(inhalt, erwartet);
        // The first two entries were made for the print; from the third on they belong to its end.
        // The linked documents are cleared there and the protocol is left on, in the reverse order
        // of the beginning.
        EXPECT_EQ(schalter.mid(2), (QStringList {QStringLiteral("Verknuepfte "), QStringLiteral("ZFlow an")}));
        EXPECT_FALSE(BelegarchivDruckModusOhneVertraulich);
    }
    delete liste;
}

} // namespace
