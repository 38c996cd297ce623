// Printing customer invoices in the shipped program, on a client its first start made: from the
// invoice list ("&Drucken...") through the dialog "Rechnungen Drucken" with the list's marked
// invoices or a date range of invoices not output yet into the mass mailing, which writes each
// invoice into a file of its own or mails it; and the preview of one document through the mass
// mailing, from the invoice editor's "Druckvorschau" with the document as it stands and from the
// list's "Vorschau". Each PDF's and preview's text carries number, lines and the net, VAT and
// gross sums computed apart; with the client's document archive on, each output invoice's PDF is
// filed in it and linked from the invoice's posting.

#include "ErsterMonat.h"

#include "app/invoicing/FDruckenRechnungD.h"
#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/FEAOPHeaderD.h"
#include "app/invoicing/RechnungMassenversand.h"
#include "app/invoicing/RechnungSpeichern.h"
#include "app/messenger/FAusgabeTree.h"
#include "app/messenger/FMassMessenger.h"
#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsMail.h"
#include "tests/TinySmtpServer.h"
#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/EinAusCustomDruckOptionen.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/VOZeraMgr.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"

#include <QtCore/QCryptographicHash>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStackedWidget>

namespace {

using namespace erstermonat;

// Half away from zero to the cent, apart from the program's rounding.
Currency rdCent(__int128 raw4)
{
    const __int128 halb = raw4 < 0 ? -50 : 50;
    return Currency::FromRaw(int64_t((raw4 + halb) / 100 * 100));
}

struct TRdPosten {
    const char* menge;
    const char* preis;
    int satz;
};

class RechnungDruck : public ErsterMonat {
protected:
    static int32_t kontoID(const QString& ktonr) { return kontoIdVon(ktonr); }
    // An "AUTO" invoice (or document of another kind) saved as the editor saves it, one line per item on the revenue
    // account of its rate; its number. A vendor's document carries the vendor's number "L-1" and
    // its lines go to the expense account 5000.
    QString rechnung(int32_t konto, int32_t belegart, TDateTime datum, std::initializer_list<TRdPosten> posten,
                     TFakturierungArt dokArt = faRechnung, TKontoart ka = kaKundenkonto)
    {
        TEAOPHeaderEx doc;
        doc.New();
        TEAOPHeader& r = doc.GetRec();
        r.SArt_Nr(dokArt);
        r.SKontoart_Nr(ka);
        r.fKonto_ID = konto;
        r.fBelegart_ID = belegart;
        r.SNummer(ka == kaKundenkonto ? QStringLiteral("AUTO") : QStringLiteral("L-1"));
        r.SDatum(datum);
        r.SValuta(datum);
        doc.BelegdatumChanged();
        for (const TRdPosten& p : posten) {
            TEAOPBewegungEx& b = doc.AddBewegung();
            b.New();
            b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
            b.GetRec().fPosIndex = doc.NextPosIndex(0);
            b.GetRec().fHauptkonto_ID = kontoID(ka == kaKundenkonto ? QString::fromLatin1(m().erloese.at(p.satz)) : QStringLiteral("5000"));
            b.GetRec().SArtikel_Bez(QStringLiteral("Ware zu %1").arg(p.satz));
            b.GetRec().fPreisPro = Currency(1);
            b.GetRec().fMenge = Currency::FromString(QString::fromLatin1(p.menge));
            b.GetRec().SBelegdatum(datum);
            b.SetMwstProzent(Currency(p.satz));
            b.SetNetto_Einzelpreis(Currency::FromString(QString::fromLatin1(p.preis)));
        }
        doc.ReNummerieren();
        doc.UpdateMwstRundungsdiff();
        for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen())
            z->UpdateDenormalisierung();
        Faktura::Speichern(doc);
        return doc.GetRec().LNummer().trimmed();
    }
    static TVerkaufsbelegAusgabestatus status(const QString& nummer)
    {
        TBaseEAOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LNummer().trimmed() == nummer)
                return h.LAusgabestatus_Nr();
        ADD_FAILURE() << "no invoice " << nummer.toStdString();
        return vbasNichtAusgegeben;
    }
    // A click on the button answered in the print dialog with a PDF of that name; the PDF's text.
    QString nachPdfGeklickt(QAbstractButton* knopf, const QString& name)
    {
        const QString pdf = tmp.file(name);
        nachPdf(pdf);
        aktiv(knopf->window());
        QTest::mouseClick(knopf, Qt::LeftButton);
        QApplication::processEvents();
        ListenDruck::SetDruckDialogHook({});
        EXPECT_TRUE(QFileInfo::exists(pdf)) << "nothing printed into " << pdf.toStdString();
        return QFileInfo::exists(pdf) ? qktest::PdfText(pdf) : QString();
    }
    // A click on the button whose preview is kept, as the texts of its pages, instead of shown;
    // with `scheitern` the preview fails after it was made. The preview's text.
    QString vorschauGeklickt(QAbstractButton* knopf, bool scheitern = false)
    {
        vorschauen.clear();
        ListenDruck::SetVorschauHook([this, scheitern](TReportEngine& e, const QString& name, QWidget*) {
            TMemoryDevice mem;
            if (!e.Print(mem).ok)
                return false;
            QStringList t;
            seiten.clear();
            for (const auto& seite : mem.pages) {
                QStringList s;
                for (const auto& c : seite.commands)
                    s << c.text;
                t << s;
                seiten.push_back(s.join(u'\n'));
            }
            vorschauen.push_back({name, t.join(u'\n')});
            if (scheitern)
                throw EValidationViolation(QStringLiteral("Die Vorschau ist gescheitert."));
            return true;
        });
        aktiv(knopf->window());
        QTest::mouseClick(knopf, Qt::LeftButton);
        QApplication::processEvents();
        ListenDruck::SetVorschauHook({});
        EXPECT_EQ(vorschauen.size(), 1u) << "one preview of the one document";
        return vorschauen.empty() ? QString() : vorschauen.back().second;
    }
    // Document name and text of each preview of the last click.
    std::vector<std::pair<QString, QString>> vorschauen;
    // The text of each page of the last preview.
    std::vector<QString> seiten;
    // The external document id of the posting of the invoice of that number; "?" without one.
    static QString externeUID(const QString& nummer)
    {
        TBaseEAOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0 && h.LNummer().trimmed() != nummer; h.GetPB()->Next()) { }
        TBaseJournalHeader j;
        j.SetKeyID(h.fJouHead_ID);
        j.GetPB()->Curr();
        return h.GetPB()->status() == 0 && h.fJouHead_ID != 0 && j.GetPB()->status() == 0 ? j.LExterneUID().trimmed() : QStringLiteral("?");
    }
    // The row of the document of that number selected in the list.
    static void waehlen(TFormCustomBrowse* liste, const QString& nummer)
    {
        QTreeWidgetItem* z = zeileMit(liste->lvData, nummer);
        ASSERT_NE(z, nullptr) << nummer.toStdString();
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(liste->lvData, [&](QTreeWidgetItem* x) { return x == z; }));
    }
    // The file medium 4 of list 121: each document into "<number> <kind>.pdf" in the test folder.
    void dateiMedium() { medium(4, "Datei", dmDatei, [&](TBaseAusgabe& r) { r.SDateiname(tmp.path() + QStringLiteral("/%NUMMER% %ART3%%EXT%")); }); }
    // Every document type's two counters: the number ranges.
    static QStringList nummernkreise()
    {
        QStringList r;
        TBaseBelegart b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            r << b.LBezeichnung().trimmed() + u'|' + b.LLetzteBelegnummer().trimmed() + u'|' + b.LLetzteVorlageNr().trimmed();
        return r;
    }
    // The first start's client with its customer and vendor; body runs in the started program
    // with the id of the invoice type "AR".
    int mitKundeGestartet(const std::function<void(TfmMainFibu&, int32_t)>& body)
    {
        mandantAngelegt(QString::fromLatin1(m().nation));
        if (HasFatalFailure())
            return -1;
        wiederAnmeldenErwarten();
        return starten([&](TfmMainFibu& main) {
            ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
            ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
            const int32_t art = rechnungsBelegart(false);
            ASSERT_NE(AktBuchungsJahr, nullptr);
            body(main, art);
        });
    }
    // The documents of those numbers marked in the list, in this order (Ctrl+Space on each row).
    static void markieren(TFormCustomBrowse* liste, const QStringList& nummern)
    {
        aktiv(liste);
        for (const QString& nr : nummern) {
            QTreeWidgetItem* z = zeileMit(liste->lvData, nr);
            ASSERT_NE(z, nullptr) << nr.toStdString();
            ASSERT_NO_FATAL_FAILURE(zeileWaehlen(liste->lvData, [&](QTreeWidgetItem* x) { return x == z; }));
            setzeFokus(liste->lvData);
            taste(Qt::Key_Space, Qt::ControlModifier);
        }
    }
    // An output medium of the client with its setting for the customer invoices (list 121), as
    // "Massenversand Einstellungen" keeps them.
    static int32_t medium(int32_t code, const char* name, TDruckmedium art, const std::function<void(TBaseAusgabe&)>& mehr = {})
    {
        int32_t id = 0;
        gebucht([&] {
            id = einfuegen<TBaseAusgabemedium>([&](TBaseAusgabemedium& r) {
                r.fCode = code;
                r.SBezeichnung(QString::fromLatin1(name));
            });
            einfuegen<TBaseAusgabe>([&](TBaseAusgabe& r) {
                r.fListen_ID = 121;
                r.fAusgabemedium_ID = id;
                r.fAusgabemedium_Code = code;
                r.SDruckmedium_Nr(art);
                r.fDruckDateiFormat = dfPDF;
                if (mehr)
                    mehr(r);
            });
        });
        return id;
    }
    // "Weiter" in the print dialog: the mass mailing it opens, loaded.
    static TfmMassMessenger* weiter(TfmDruckenRechnungD* d)
    {
        aktiv(d);
        QTest::mouseClick(d->nbWeiter, Qt::LeftButton);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return d->Massenversand();
    }
    // The mass mailing's rows: the kind's columns (date, document type and number, total).
    static QStringList belege(TfmMassMessenger* f)
    {
        QStringList r;
        for (int i = 0; i < f->vtvData->topLevelItemCount(); ++i) {
            QTreeWidgetItem* z = f->vtvData->topLevelItem(i);
            r << z->text(6) + u'|' + z->text(7) + u'|' + z->text(8);
        }
        return r;
    }
    // Every message selected, the medium of that code typed into its options, then "&Alle
    // drucken", which closes the window.
    static void alleAusgeben(TfmMassMessenger* f, const QString& mediumCode, const QString& email = {})
    {
        QPointer<TfmMassMessenger> fenster(f);
        aktiv(f);
        setzeFokus(f->vtvData);
        taste(Qt::Key_A, Qt::ControlModifier);
        if (!f->pnOptionen->isVisible())
            QTest::mouseClick(f->nbOptionen, Qt::LeftButton);
        setzeFokus(f->edAusgabemedium);
        tippe(mediumCode);
        if (!email.isEmpty()) {
            setzeFokus(f->edEMail);
            tippe(email);
        }
        for (TMassMessage* m : f->mm()->Messages().Alle())
            EXPECT_TRUE(m->Valid()) << m->ValidationError().toStdString();
        QTest::mouseClick(f->nbAlleDrucken, Qt::LeftButton);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_FALSE(fenster) << "printing all closes the window";
    }
    static QString datum(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }
    // The invoice of 1,5 × 12,35 at 20 % and 3 × 3,35 at 10 %: each line's net and VAT on a half
    // cent. Net, VAT and gross, computed from the figures alone.
    static std::tuple<Currency, Currency, Currency> summenA()
    {
        const Currency netto20 = rdCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 15 / 10);
        const Currency netto10 = rdCent(__int128(Currency::FromString(QStringLiteral("3.35")).Raw()) * 3);
        const Currency mwst = rdCent(__int128(netto20.Raw()) * 20 / 100) + rdCent(__int128(netto10.Raw()) * 10 / 100);
        return {netto20 + netto10, mwst, netto20 + netto10 + mwst};
    }
};

TEST_P(RechnungDruck, MarkedInvoicesPrintFromTheListInMarkerOrderAndTheDateRangeTakesOnlyThoseNotOutputYet)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime datum_ = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const int32_t kd = kontoID(kunde);
        ASSERT_NE(kd, 0);
        const QString a = rechnung(kd, art, datum_, {{"1.5", "12.35", 20}, {"3", "3.35", 10}});
        const QString b = rechnung(kd, art, datum_, {{"1", "40", 20}});
        const QString c = rechnung(kd, art, datum_, {{"2", "3.5", 20}});
        ASSERT_TRUE(!a.isEmpty() && a != QStringLiteral("AUTO") && a != b && b != c);
        const auto [nettoA, mwstA, bruttoA] = summenA();
        ASSERT_EQ(bruttoA, Currency::FromString(QStringLiteral("33.30")));

        auto* liste = qobject_cast<TfmEAOPHeaderKuB*>(menueListe(main, "miFakturierungKundenRechnungen"));
        ASSERT_NE(liste, nullptr);
        // C marked before A: the print keeps the marker order.
        ASSERT_NO_FATAL_FAILURE(markieren(liste, {c, a}));
        ASSERT_EQ(liste->lvData->LMarkers()->GetCount(), 2);
        liste->miDrucken->trigger();
        QApplication::processEvents();
        TfmDruckenRechnungD* d = Rechnungsdruck::Offen(faRechnung);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Rechnungen Drucken"));
        EXPECT_TRUE(d->cbAusgewaehlte->isChecked()) << "printed from the list: its marked invoices";
        EXPECT_FALSE(d->edVonDatum->isEnabled()) << "the date range does not apply";
        EXPECT_TRUE(d->cbNurNeue->isChecked());
        EXPECT_TRUE(d->rbNurAbweichend->isChecked());
        EXPECT_FALSE(d->edFormular->isEnabled());

        // Each invoice into a PDF of its own, named by its number and kind.
        dateiMedium();
        const auto pdf = [&](const QString& nr) {
            const QString datei = tmp.file(nr + QStringLiteral(" Rechnung.pdf"));
            EXPECT_TRUE(QFileInfo::exists(datei)) << "nothing written into " << datei.toStdString();
            return QFileInfo::exists(datei) ? qktest::PdfText(datei) : QString();
        };
        TfmMassMessenger* f = weiter(d);
        ASSERT_NE(f, nullptr) << "\"Weiter\" opens the mass mailing";
        EXPECT_FALSE(d->nbWeiter->isEnabled()) << "one mass mailing per dialog";
        EXPECT_EQ(f->nbProbedruckDlg->text(), QStringLiteral("Ausw. Rechnungskopie"));
        EXPECT_TRUE(f->nbProbedruckDlg->isVisibleTo(f));
        EXPECT_TRUE(f->nbAlleDrucken->isEnabled());
        // The marked invoices in marker order with date, type and number, and gross total.
        TBaseBelegart typ;
        typ.SetKeyID(art);
        typ.GetPB()->Curr();
        ASSERT_EQ(typ.GetPB()->status(), 0);
        const QString belegart = typ.LBezeichnung().trimmed();
        EXPECT_EQ(belege(f), (QStringList {datum(datum_) + u'|' + belegart + u' ' + c + u'|' + qktest::Betrag(Currency::FromString(QStringLiteral("8.40"))),
                                           datum(datum_) + u'|' + belegart + u' ' + a + u'|' + qktest::Betrag(bruttoA)}));
        // Printing from the list again brings the open mass mailing forward instead of a second.
        liste->miDrucken->trigger();
        QApplication::processEvents();
        EXPECT_EQ(d->Massenversand(), f);
        alleAusgeben(f, QStringLiteral("4"));
        EXPECT_TRUE(d->nbWeiter->isEnabled()) << "the mass mailing closed";
        QString text = pdf(a);
        EXPECT_TRUE(text.contains(a) && !text.contains(c) && !text.contains(b)) << "one invoice per file: " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Ware zu 20")) && text.contains(QStringLiteral("Ware zu 10"))) << text.toStdString();
        for (const Currency& x : {nettoA, mwstA, bruttoA, Currency::FromString(QStringLiteral("18.53")), Currency::FromString(QStringLiteral("10.05"))})
            EXPECT_TRUE(text.contains(qktest::Betrag(x))) << qktest::Betrag(x).toStdString() << "\n" << text.toStdString();
        // C: 2 × 3,50 = 7,00 net, 1,40 VAT, 8,40 gross.
        text = pdf(c);
        EXPECT_TRUE(text.contains(c) && !text.contains(a)) << text.toStdString();
        EXPECT_TRUE(text.contains(qktest::Betrag(Currency::FromString(QStringLiteral("8.40"))))) << text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tmp.file(b + QStringLiteral(" Rechnung.pdf")))) << "not marked";
        // A file output is recorded on the printed invoices only.
        EXPECT_EQ(status(a), vbasExport);
        EXPECT_EQ(status(c), vbasExport);
        EXPECT_EQ(status(b), vbasNichtAusgegeben);

        // The list closed: the dialog falls back to the date range, new invoices only.
        listeSchliessen(liste);
        QApplication::processEvents();
        EXPECT_FALSE(d->cbAusgewaehlte->isChecked());
        EXPECT_TRUE(d->edVonDatum->isEnabled());
        f = weiter(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(belege(f).size(), 1) << belege(f).join(u'\n').toStdString();
        alleAusgeben(f, QStringLiteral("4"));
        text = pdf(b);
        EXPECT_TRUE(text.contains(b)) << text.toStdString();
        EXPECT_TRUE(text.contains(qktest::Betrag(Currency::FromString(QStringLiteral("48.00"))))) << text.toStdString();
        EXPECT_EQ(status(b), vbasExport);
        // Nothing new is left: the print says so and outputs nothing.
        ui.services.ExpectMessage(QStringLiteral("Im Zeitraum sind keine Rechnungen zu drucken."), mrOk);
        aktiv(d);
        QTest::mouseClick(d->nbWeiter, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        d->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// An invoice and a credit note mailed through the mass mailing to a loopback SMTP server: each
// mail carries the texts of its own slot (994 invoices, 991 credit notes) with the document's
// number and date, and the document as PDF; the invoices are recorded as mailed.
TEST_P(RechnungDruck, AnInvoiceAndACreditNoteAreMailedWithTheTextsOfTheirSlotsAndTheirPdf)
{
    qktest::TinySmtpServer server;
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime tag = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 20);
        const QString a = rechnung(kontoID(kunde), art, tag, {{"1.5", "12.35", 20}, {"3", "3.35", 10}});
        const QString g = rechnung(kontoID(kunde), art, tag, {{"-2", "3.5", 20}});
        ASSERT_TRUE(!a.isEmpty() && !g.isEmpty() && a != g);
        // The client's SMTP server, as its system settings keep it.
        MandantDivEinstellung2->SSMTPHost(QStringLiteral("127.0.0.1"));
        MandantDivEinstellung2->SSMTPPort(server.port());
        MandantDivEinstellung2->SSMTPEncryption(smNoEncryption);
        medium(3, "E-Mail", dmEMail, [](TBaseAusgabe& r) {
            r.fSMTP = true;
            r.SSMTP_SenderEMail(QStringLiteral("buchhaltung@firma.at"));
        });
        // The mass-mailing texts of the customers' dunning type with code 1, in German only.
        TBaseMahnart mahnart;
        mahnart.SetKeyCode(true, 1);
        mahnart.GetPB()->Curr();
        ASSERT_EQ(mahnart.GetPB()->status(), 0) << "the standard data's dunning type 1";
        const auto text = [&](int16_t slot, TMahntextArt kind, const char* t) {
            einfuegen<TBaseMahnungText>([&](TBaseMahnungText& r) {
                r.fMahnart_ID = mahnart.fID;
                r.fMahnstufe = slot;
                r.SSprache_Code(QStringLiteral("D"));
                r.SMahntext_Art_Nr(kind);
                r.SText_Unf(QString::fromUtf8(t));
            });
        };
        gebucht([&] {
            text(994, maEMailBetreff, "Ihre Rechnung %OPNUMMER% vom %OPDATUM%");
            text(994, maEMailPDF, "Anbei die Rechnung %NUMMER%.");
            text(991, maEMailBetreff, "Gutschrift %OPNUMMER% für %FIRMA%");
            text(991, maEMailPDF, "Anbei die Gutschrift %OP_NUMMER%.");
        });

        auto* liste = qobject_cast<TfmEAOPHeaderKuB*>(menueListe(main, "miFakturierungKundenRechnungen"));
        ASSERT_NE(liste, nullptr);
        ASSERT_NO_FATAL_FAILURE(markieren(liste, {a, g}));
        liste->miDrucken->trigger();
        QApplication::processEvents();
        TfmDruckenRechnungD* d = Rechnungsdruck::Offen(faRechnung);
        ASSERT_NE(d, nullptr);
        TfmMassMessenger* f = weiter(d);
        ASSERT_NE(f, nullptr);
        // 2 × -3,50 = -7,00 net, -1,40 VAT.
        const Currency gutschrift = Currency::FromString(QStringLiteral("-8.40"));
        EXPECT_TRUE(belege(f).value(1).endsWith(u'|' + qktest::Betrag(gutschrift))) << belege(f).join(u'\n').toStdString();
        alleAusgeben(f, QStringLiteral("3"), QStringLiteral("rechnung@huber.at"));

        const auto mails = server.mails();
        ASSERT_EQ(mails.size(), 2);
        const QString tagText = datum(tag);
        struct TErwartet {
            QString nummer, betreff, text, anhang;
            Currency brutto;
        };
        const auto [nettoA, mwstA, bruttoA] = summenA();
        const TErwartet erwartet[] = {
            {a, QStringLiteral("Ihre Rechnung %1 vom %2").arg(a, tagText), QStringLiteral("Anbei die Rechnung %1.").arg(a),
             QStringLiteral("Rechnung %1 %2.pdf").arg(tagText, a), bruttoA},
            {g, QStringLiteral("Gutschrift %1 für %2, Huber KG").arg(g, kunde), QStringLiteral("Anbei die Gutschrift %1.").arg(g),
             QStringLiteral("Gutschrift %1 %2.pdf").arg(tagText, g), gutschrift},
        };
        for (size_t i = 0; i < 2; ++i) {
            const TErwartet& e = erwartet[i];
            const qktest::ReceivedMail& mail = mails[qsizetype(i)];
            EXPECT_EQ(mail.recipients, QList<QByteArray> {"<rechnung@huber.at>"});
            QByteArray kopf;
            const QList<qktest::Part> teile = qktest::partsOf(mail.data, &kopf);
            // The subject as the header line carries it, plain or as one encoded word.
            QString betreff;
            for (const QByteArray& zeile : kopf.split('\n'))
                if (zeile.startsWith("Subject: ")) {
                    const QByteArray wert = zeile.mid(9).trimmed();
                    betreff = wert.startsWith("=?UTF-8?B?") ? QString::fromUtf8(QByteArray::fromBase64(wert.mid(10).chopped(2)))
                                                            : QString::fromUtf8(wert);
                }
            EXPECT_EQ(betreff, e.betreff) << QString::fromUtf8(kopf).toStdString();
            QString rumpf, pdfText;
            bool anhang = false;
            for (const qktest::Part& t : teile) {
                if (t.headers.contains("application/pdf")) {
                    anhang = t.headers.contains(e.anhang.toUtf8());
                    const QString datei = tmp.file(QStringLiteral("mail%1.pdf").arg(i));
                    QFile out(datei);
                    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                    out.write(t.content);
                    out.close();
                    pdfText = qktest::PdfText(datei);
                } else {
                    rumpf += QString::fromUtf8(t.content.isEmpty() ? t.raw : t.content);
                }
            }
            EXPECT_TRUE(rumpf.contains(e.text)) << rumpf.toStdString();
            EXPECT_TRUE(anhang) << "attachment " << e.anhang.toStdString();
            EXPECT_TRUE(pdfText.contains(e.nummer) && pdfText.contains(qktest::Betrag(e.brutto))) << pdfText.toStdString();
            EXPECT_EQ(status(e.nummer), vbasEmail);
        }
        d->close();
        QApplication::processEvents();
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_P(RechnungDruck, TheEditorsPreviewPrintsTheInvoiceAsItStandsUnsavedChangesIncluded)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime datum = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const QString a = rechnung(kontoID(kunde), art, datum, {{"1.5", "12.35", 20}, {"3", "3.35", 10}});
        const auto [nettoA, mwstA, bruttoA] = summenA();

        auto* liste = qobject_cast<TfmEAOPHeaderKuB*>(menueListe(main, "miFakturierungKundenRechnungen"));
        ASSERT_NE(liste, nullptr);
        QTreeWidgetItem* z = zeileMit(liste->lvData, a);
        ASSERT_NE(z, nullptr);
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(liste->lvData, [&](QTreeWidgetItem* x) { return x == z; }));
        setzeFokus(liste->lvData);
        taste(Qt::Key_Return);
        QApplication::processEvents();
        auto* d = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        ASSERT_NE(d, nullptr);
        aktiv(d);
        ASSERT_EQ(d->Zeilen().size(), 2u);

        QString text = vorschauGeklickt(d->nbDruckvorschau);
        EXPECT_TRUE(text.contains(QStringLiteral("Rechnung")) && text.contains(a)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Huber KG"))) << "the billing address: " << text.toStdString();
        for (const Currency& x : {nettoA, mwstA, bruttoA})
            EXPECT_TRUE(text.contains(qktest::Betrag(x))) << qktest::Betrag(x).toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("20 % MwSt von ") + qktest::Betrag(Currency::FromString(QStringLiteral("18.53")))))
            << text.toStdString();

        // Four instead of three at 10 %: 13,40 net, 1,34 VAT; the preview shows it unsaved.
        setzeFokus(d->Zeilen()[1]->edMenge);
        tippe(QStringLiteral("4"));
        const Currency netto10 = Currency::FromString(QStringLiteral("13.40"));
        const Currency netto = Currency::FromString(QStringLiteral("18.53")) + netto10;
        const Currency mwst = rdCent(__int128(Currency::FromString(QStringLiteral("18.53")).Raw()) * 20 / 100)
            + rdCent(__int128(netto10.Raw()) * 10 / 100);
        text = vorschauGeklickt(d->nbDruckvorschau);
        EXPECT_TRUE(text.contains(qktest::Betrag(netto10))) << text.toStdString();
        EXPECT_TRUE(text.contains(qktest::Betrag(netto + mwst))) << text.toStdString();
        EXPECT_EQ(status(a), vbasNichtAusgegeben) << "a preview from the editor records no output";
        TBaseEAOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0 && h.LNummer().trimmed() != a; h.GetPB()->Next()) { }
        ASSERT_EQ(h.GetPB()->status(), 0);
        EXPECT_EQ(Currency(h.fSummeRechnung), bruttoA) << "the stored invoice is unchanged";

        // Esc cancels the change.
        schliessen(d);
        QApplication::processEvents();
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
}

// A page break inserted after the first line with the row menu's Ctrl+S and saved: opened again
// it stands where it was put; the list's "Vorschau" and the PDF of the mass mailing print the
// lines after it on a page of their own with the totals, and the break itself nowhere; the first
// page keeps the header.
TEST_P(RechnungDruck, APageBreakLineStartsANewPageAndPrintsNoText)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime datum_ = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const QString a = rechnung(kontoID(kunde), art, datum_, {{"1.5", "12.35", 20}, {"3", "3.35", 10}});
        const auto [nettoA, mwstA, bruttoA] = summenA();

        auto* liste = qobject_cast<TfmEAOPHeaderKuB*>(menueListe(main, "miFakturierungKundenRechnungen"));
        ASSERT_NE(liste, nullptr);
        ASSERT_NO_FATAL_FAILURE(waehlen(liste, a));
        QString text = vorschauGeklickt(liste->nbVorschau);
        ASSERT_EQ(seiten.size(), 1u) << text.toStdString();

        setzeFokus(liste->lvData);
        taste(Qt::Key_Return);
        QApplication::processEvents();
        auto* d = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        ASSERT_NE(d, nullptr);
        aktiv(d);
        ASSERT_EQ(d->Zeilen().size(), 2u);
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(d->Zeilen().size(), 3u);
        ASSERT_EQ(d->Zeilen()[1]->Zeile()->GetRec().LTextZeile_Nr(), tzJa);
        // The lines of the helper carry no article: kept.
        ui.services.ExpectMessage(QStringLiteral("ohne Artikel oder Sachkonto"), mrNo);
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        QApplication::processEvents();

        // Opened again, the break stands where it was inserted.
        ASSERT_NO_FATAL_FAILURE(waehlen(liste, a));
        setzeFokus(liste->lvData);
        taste(Qt::Key_Return);
        QApplication::processEvents();
        d = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        ASSERT_NE(d, nullptr);
        aktiv(d);
        std::vector<std::pair<int, int>> arten;
        for (TRechnungsZeile* z : d->Zeilen())
            arten.emplace_back(int(z->Zeile()->GetRec().LTextZeile_Nr()), int(z->Zeile()->GetRec().fRechnungsPos));
        EXPECT_EQ(arten, (std::vector<std::pair<int, int>> {{tzNein, 1}, {tzJa, 0}, {tzNein, 2}}));
        schliessen(d);
        QApplication::processEvents();

        ASSERT_NO_FATAL_FAILURE(waehlen(liste, a));
        text = vorschauGeklickt(liste->nbVorschau);
        ASSERT_EQ(seiten.size(), 2u) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Seitenwechsel"))) << text.toStdString();
        const QString& erste = seiten[0];
        const QString& zweite = seiten[1];
        EXPECT_TRUE(erste.contains(QStringLiteral("Rechnung")) && erste.contains(a) && erste.contains(QStringLiteral("Huber KG")))
            << erste.toStdString();
        EXPECT_TRUE(erste.contains(QStringLiteral("Ware zu 20"))) << erste.toStdString();
        EXPECT_FALSE(erste.contains(QStringLiteral("Ware zu 10"))) << erste.toStdString();
        EXPECT_FALSE(erste.contains(qktest::Betrag(bruttoA))) << "the totals come after the last line: " << erste.toStdString();
        EXPECT_TRUE(zweite.contains(QStringLiteral("Ware zu 10"))) << zweite.toStdString();
        EXPECT_FALSE(zweite.contains(QStringLiteral("Ware zu 20"))) << zweite.toStdString();
        EXPECT_FALSE(zweite.contains(QStringLiteral("Huber KG"))) << "the header prints once, as on any continued page: "
                                                                  << zweite.toStdString();
        for (const Currency& x : {nettoA, mwstA, bruttoA})
            EXPECT_TRUE(zweite.contains(qktest::Betrag(x))) << qktest::Betrag(x).toStdString() << "\n" << zweite.toStdString();

        // The PDF of the mass mailing ("&Drucken...", "Weiter", "&Alle drucken") has the same two pages.
        dateiMedium();
        ASSERT_NO_FATAL_FAILURE(markieren(liste, {a}));
        liste->miDrucken->trigger();
        QApplication::processEvents();
        TfmDruckenRechnungD* dd = Rechnungsdruck::Offen(faRechnung);
        ASSERT_NE(dd, nullptr);
        TfmMassMessenger* f = weiter(dd);
        ASSERT_NE(f, nullptr);
        alleAusgeben(f, QStringLiteral("4"));
        const QString datei = tmp.file(a + QStringLiteral(" Rechnung.pdf"));
        ASSERT_TRUE(QFileInfo::exists(datei)) << datei.toStdString();
        QStringList pdfSeiten = qktest::PdfText(datei).split(u'\f');
        while (!pdfSeiten.isEmpty() && pdfSeiten.back().trimmed().isEmpty())
            pdfSeiten.removeLast();
        ASSERT_EQ(pdfSeiten.size(), 2) << pdfSeiten.join(QStringLiteral("\n----\n")).toStdString();
        EXPECT_TRUE(pdfSeiten[0].contains(QStringLiteral("Ware zu 20")) && !pdfSeiten[0].contains(QStringLiteral("Ware zu 10")))
            << pdfSeiten[0].toStdString();
        EXPECT_TRUE(pdfSeiten[1].contains(QStringLiteral("Ware zu 10")) && pdfSeiten[1].contains(qktest::Betrag(bruttoA)))
            << pdfSeiten[1].toStdString();
        EXPECT_FALSE(pdfSeiten.join(QString()).contains(QStringLiteral("Seitenwechsel")));
        dd->close();
        QApplication::processEvents();
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The list's "Vorschau" shows the selected invoice through the mass mailing's preview; a credit
// note copied from it is still "AUTO" and previews under the number it would get next, which is
// not used up: the number ranges stay, the editor says "AUTO" again (also after a failed
// preview), the next invoice saved gets that number and the credit note then previews the next.
TEST_P(RechnungDruck, TheOneDocumentPreviewShowsAnAutoDocumentUnderItsNextNumberWithoutUsingItUp)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime datum_ = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const QString a = rechnung(kontoID(kunde), art, datum_, {{"1.5", "12.35", 20}, {"3", "3.35", 10}});
        const auto [nettoA, mwstA, bruttoA] = summenA();
        const QStringList kreise = nummernkreise();

        auto* liste = qobject_cast<TfmEAOPHeaderKuB*>(menueListe(main, "miFakturierungKundenRechnungen"));
        ASSERT_NE(liste, nullptr);
        ASSERT_NE(liste->nbVorschau, nullptr);
        ASSERT_NO_FATAL_FAILURE(waehlen(liste, a));
        QString text = vorschauGeklickt(liste->nbVorschau);
        EXPECT_TRUE(text.contains(QStringLiteral("Rechnung")) && text.contains(a)) << text.toStdString();
        for (const Currency& x : {nettoA, mwstA, bruttoA})
            EXPECT_TRUE(text.contains(qktest::Betrag(x))) << qktest::Betrag(x).toStdString() << "\n" << text.toStdString();
        ASSERT_EQ(vorschauen.size(), 1u);
        EXPECT_EQ(vorschauen[0].first, QStringLiteral("Rechnung ") + datum(datum_) + u' ' + a);
        EXPECT_EQ(status(a), vbasNichtAusgegeben) << "a preview records no output";

        // Ctrl+Insert: the credit note, "AUTO" until it is saved.
        setzeFokus(liste->lvData);
        taste(Qt::Key_Insert, Qt::ControlModifier);
        auto* d = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        ASSERT_NE(d, nullptr);
        aktiv(d);
        ASSERT_EQ(d->edNummer->text(), QStringLiteral("AUTO"));
        feld(d->edDatum, datum_.ToDate().toString(QStringLiteral("ddMMyyyy")));
        const QString naechste = IncStr(a, 1);
        text = vorschauGeklickt(d->nbDruckvorschau);
        EXPECT_TRUE(text.contains(QStringLiteral("Gutschrift")) && text.contains(naechste)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("AUTO"))) << text.toStdString();
        EXPECT_TRUE(text.contains(qktest::Betrag(-bruttoA))) << qktest::Betrag(-bruttoA).toStdString() << "\n" << text.toStdString();
        ASSERT_EQ(vorschauen.size(), 1u);
        EXPECT_EQ(vorschauen[0].first, QStringLiteral("Gutschrift ") + datum(datum_) + u' ' + naechste);
        EXPECT_EQ(d->edNummer->text(), QStringLiteral("AUTO"));
        EXPECT_EQ(nummernkreise(), kreise) << "the preview advances no number range";

        // A preview that fails gives its message and leaves the document "AUTO" as well.
        ui.services.ExpectMessage(QStringLiteral("Die Vorschau ist gescheitert."), mrOk);
        text = vorschauGeklickt(d->nbDruckvorschau, true);
        EXPECT_TRUE(text.contains(naechste)) << text.toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edNummer->text(), QStringLiteral("AUTO"));
        EXPECT_EQ(nummernkreise(), kreise);

        // The number previewed is still free: the next invoice saved gets it; the credit note,
        // still "AUTO", now previews under the one after.
        const QString b = rechnung(kontoID(kunde), art, datum_, {{"1", "40", 20}});
        EXPECT_EQ(b, naechste) << "the preview used up no number";
        const QStringList nachB = nummernkreise();
        EXPECT_NE(nachB, kreise) << "saving numbers from the range";
        text = vorschauGeklickt(d->nbDruckvorschau);
        EXPECT_TRUE(text.contains(IncStr(a, 2)) && !text.contains(naechste)) << text.toStdString();
        EXPECT_EQ(d->edNummer->text(), QStringLiteral("AUTO"));
        EXPECT_EQ(nummernkreise(), nachB);
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// With the client's file-system document archive on, each invoice output through the mass
// mailing is filed as its PDF under the month of its posting's document date, and the posting
// names the archived document; a preview files nothing.
TEST_P(RechnungDruck, WithTheDocumentArchiveOnEachOutputInvoiceIsFiledAndItsPostingNamesIt)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const auto archivSchalten = [](bool an) {
            gebucht([&] {
                MandantDivEinstellung2->SetKey();
                MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
                MandantDivEinstellung2->GetPB()->Get(5);
                MandantDivEinstellung2->SBelegarchivLITEAktivieren(an);
                MandantDivEinstellung2->GetPB()->Update();
            });
            // As after the system settings' OK.
            IGenericBelegArchivInfo::BelegarchivPruefen();
        };
        ASSERT_NE(MandantDivEinstellung2, nullptr);
        archivSchalten(true);
        ASSERT_TRUE(glbVOZeraMgr().Aktiv());
        const TDateTime datum_ = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const QString a = rechnung(kontoID(kunde), art, datum_, {{"1.5", "12.35", 20}, {"3", "3.35", 10}});
        const QString c = rechnung(kontoID(kunde), art, datum_, {{"2", "3.5", 20}});
        const auto belege = [] {
            QStringList r;
            TBaseVOZera v;
            v.GetPB()->SetStatusFilter({4, 9});
            for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next())
                r << v.LExterneUID().trimmed();
            return r;
        };
        EXPECT_TRUE(belege().isEmpty());
        EXPECT_TRUE(externeUID(a).isEmpty());

        auto* liste = qobject_cast<TfmEAOPHeaderKuB*>(menueListe(main, "miFakturierungKundenRechnungen"));
        ASSERT_NE(liste, nullptr);
        ASSERT_NO_FATAL_FAILURE(waehlen(liste, a));
        vorschauGeklickt(liste->nbVorschau);
        EXPECT_TRUE(belege().isEmpty()) << "a preview is no output";

        ASSERT_NO_FATAL_FAILURE(markieren(liste, {a, c}));
        liste->miDrucken->trigger();
        QApplication::processEvents();
        TfmDruckenRechnungD* d = Rechnungsdruck::Offen(faRechnung);
        ASSERT_NE(d, nullptr);
        dateiMedium();
        TfmMassMessenger* f = weiter(d);
        ASSERT_NE(f, nullptr);
        alleAusgeben(f, QStringLiteral("4"));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

        TBaseBelegart typ;
        typ.SetKeyID(art);
        typ.GetPB()->Curr();
        ASSERT_EQ(typ.GetPB()->status(), 0);
        const QString monat = datum_.ToDate().toString(QStringLiteral("yyyyMM"));
        const QString kennung = (typ.LBezeichnung().trimmed() + QStringLiteral("__")).left(2) + datum_.ToDate().toString(QStringLiteral("yy"));
        QStringList ids;
        for (const QString& nr : {a, c}) {
            SCOPED_TRACE(nr.toStdString());
            const QString ausgabe = tmp.file(nr + QStringLiteral(" Rechnung.pdf"));
            ASSERT_TRUE(QFileInfo::exists(ausgabe));
            const QString uid = externeUID(nr);
            ASSERT_FALSE(uid.isEmpty()) << "the posting names its archived document";
            EXPECT_TRUE(uid.startsWith(kennung)) << uid.toStdString() << " " << kennung.toStdString();
            ids << uid;
            TBaseVOZera v;
            v.GetPB()->SetStatusFilter({4, 9});
            for (v.GetPB()->First(); v.GetPB()->status() == 0 && v.LExterneUID().trimmed() != uid; v.GetPB()->Next()) { }
            ASSERT_EQ(v.GetPB()->status(), 0) << "archived under " << uid.toStdString();
            EXPECT_EQ(v.fRefCount, 1);
            const QString rel = v.LFileName().trimmed().replace(u'\\', u'/');
            EXPECT_TRUE(rel.startsWith(QStringLiteral("eBeleg/") + monat + u'/')) << rel.toStdString();
            const QString abgelegt = glbVOZeraMgr().ClientFolder() + rel;
            ASSERT_TRUE(QFileInfo::exists(abgelegt)) << abgelegt.toStdString();
            // The file output itself is what is filed: the same bytes.
            const auto md5 = [](const QString& datei) {
                QFile x(datei);
                EXPECT_TRUE(x.open(QIODevice::ReadOnly));
                return QString::fromLatin1(QCryptographicHash::hash(x.readAll(), QCryptographicHash::Md5).toHex().toUpper());
            };
            EXPECT_EQ(md5(abgelegt), md5(ausgabe));
            EXPECT_EQ(v.LMD5().trimmed().toUpper(), md5(ausgabe));
            const QString text = qktest::PdfText(abgelegt);
            EXPECT_TRUE(text.contains(nr)) << text.toStdString();
        }
        EXPECT_NE(ids[0], ids[1]);
        QStringList alle = belege();
        alle.sort();
        ids.sort();
        EXPECT_EQ(alle, ids) << "one archived document per output invoice";

        // Output once more: the posting names the new copy, and every archived document counts
        // exactly the postings that name it.
        ASSERT_NO_FATAL_FAILURE(markieren(liste, {a}));
        liste->miDrucken->trigger();
        QApplication::processEvents();
        f = weiter(d);
        ASSERT_NE(f, nullptr);
        alleAusgeben(f, QStringLiteral("4"));
        const QString neu = externeUID(a);
        EXPECT_FALSE(neu.isEmpty());
        std::map<QString, int32_t> zaehler, erwartet {{neu, 0}, {externeUID(c), 0}};
        for (const QString& nr : {a, c})
            ++erwartet[externeUID(nr)];
        TBaseVOZera v;
        v.GetPB()->SetStatusFilter({4, 9});
        for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next())
            if (v.fRefCount != 0 || erwartet.count(v.LExterneUID().trimmed()))
                zaehler[v.LExterneUID().trimmed()] = v.fRefCount;
        EXPECT_EQ(zaehler, erwartet);
        d->close();
        QApplication::processEvents();
        listeSchliessen(liste);
        archivSchalten(false);
        EXPECT_FALSE(glbVOZeraMgr().Aktiv());
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// With the archive plug-in active, an output invoice's PDF goes to the plug-in's "PPBelegFTPUpload"
// with the invoice's barcode, and the posting keeps the barcode without the client's archive
// prefix. Where no plug-in uploads (this program's own function), the output says so and the
// posting names nothing.
TEST_P(RechnungDruck, WithTheArchivePlugInTheOutputInvoiceIsUploadedUnderItsBarcode)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        ASSERT_NE(MandantDivEinstellung2, nullptr);
        gebucht([&] {
            MandantDivEinstellung2->SetKey();
            MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
            MandantDivEinstellung2->GetPB()->Get(5);
            MandantDivEinstellung2->SBelegarchivArchivistaKuerzel(QStringLiteral("VX"));
            MandantDivEinstellung2->GetPB()->Update();
        });
        // What the program sets once the client's archive host answered.
        struct TPlugInAn {
            bool vorher = glbBelegArchivAktiv;
            TPlugInAn() { glbBelegArchivAktiv = true; }
            ~TPlugInAn() { glbBelegArchivAktiv = vorher; }
        } plugIn;
        TCustomActionExItm* upload = glbActionMgr()->FindActionByName(QStringLiteral("PPBelegFTPUpload"));
        ASSERT_TRUE(upload && upload->GetPublicFunction()) << "the program registers the function";
        const TActionExFunction eigene = upload->GetPublicFunction();
        QList<QVariantList> aufrufe;
        QByteArray hochgeladen;
        upload->SetPublicFunction([&](const QVariantList& p, QVariant&) {
            aufrufe << p;
            QFile f(p.value(0).toString());
            if (f.open(QIODevice::ReadOnly))
                hochgeladen = f.readAll();
        });

        const TDateTime datum_ = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const QString a = rechnung(kontoID(kunde), art, datum_, {{"1.5", "12.35", 20}});
        const QString c = rechnung(kontoID(kunde), art, datum_, {{"2", "3.5", 20}});
        TBaseBelegart typ;
        typ.SetKeyID(art);
        typ.GetPB()->Curr();
        ASSERT_EQ(typ.GetPB()->status(), 0);
        ASSERT_TRUE(typ.LBelArchBarcodeBelArt().isEmpty());
        ASSERT_GE(typ.LBezeichnung().size() + a.size(), 9) << "no padding between type and number";
        dateiMedium();

        auto* liste = qobject_cast<TfmEAOPHeaderKuB*>(menueListe(main, "miFakturierungKundenRechnungen"));
        ASSERT_NE(liste, nullptr);
        ASSERT_NO_FATAL_FAILURE(markieren(liste, {a}));
        liste->miDrucken->trigger();
        QApplication::processEvents();
        TfmDruckenRechnungD* d = Rechnungsdruck::Offen(faRechnung);
        ASSERT_NE(d, nullptr);
        TfmMassMessenger* f = weiter(d);
        ASSERT_NE(f, nullptr);
        alleAusgeben(f, QStringLiteral("4"));
        ASSERT_EQ(aufrufe.size(), 1);
        const QString ausgabe = tmp.file(a + QStringLiteral(" Rechnung.pdf"));
        EXPECT_EQ(aufrufe[0].value(0).toString(), ausgabe) << "the invoice's own PDF";
        QFile x(ausgabe);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly));
        EXPECT_EQ(hochgeladen, x.readAll());
        const QString code = typ.LBezeichnung() + a;
        EXPECT_EQ(aufrufe[0].value(1).toString(), QStringLiteral("VX") + code);
        EXPECT_EQ(externeUID(a), code) << "the posting keeps the barcode without the archive prefix";
        EXPECT_EQ(status(a), vbasExport);

        // The program's own function: no upload in this version, said at the output.
        upload->SetPublicFunction(eigene);
        listeSchliessen(liste);
        liste = qobject_cast<TfmEAOPHeaderKuB*>(menueListe(main, "miFakturierungKundenRechnungen"));
        ASSERT_NE(liste, nullptr);
        ASSERT_NO_FATAL_FAILURE(markieren(liste, {c}));
        liste->miDrucken->trigger();
        QApplication::processEvents();
        f = weiter(d);
        ASSERT_NE(f, nullptr);
        ui.services.ExpectMessage(QStringLiteral("Das Hochladen ins Belegarchiv ist in dieser Version noch nicht verfügbar."), mrOk);
        QPointer<TfmMassMessenger> fenster(f);
        aktiv(f);
        setzeFokus(f->vtvData);
        taste(Qt::Key_A, Qt::ControlModifier);
        if (!f->pnOptionen->isVisible())
            QTest::mouseClick(f->nbOptionen, Qt::LeftButton);
        setzeFokus(f->edAusgabemedium);
        tippe(QStringLiteral("4"));
        QTest::mouseClick(f->nbAlleDrucken, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_EQ(externeUID(c), QString()) << "nothing archived, nothing named";
        EXPECT_EQ(status(c), vbasNichtAusgegeben) << "the failed output is not recorded as done";
        if (fenster)
            fenster->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        d->close();
        QApplication::processEvents();
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A new invoice without an account yet previews addressed to no one, under its next number,
// with the lines it has; nothing is stored by it.
TEST_P(RechnungDruck, ANewInvoiceWithoutAccountPreviewsWithAnEmptyAddressee)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime datum_ = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const QString a = rechnung(kontoID(kunde), art, datum_, {{"1", "40", 20}});
        const QStringList kreise = nummernkreise();
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->edNummer->text(), QStringLiteral("AUTO"));
        feld(d->edDatum, datum_.ToDate().toString(QStringLiteral("ddMMyyyy")));
        ASSERT_TRUE(d->edKonto->text().trimmed().isEmpty());
        const QString text = vorschauGeklickt(d->nbDruckvorschau);
        EXPECT_TRUE(text.contains(QStringLiteral("Rechnung")) && text.contains(IncStr(a, 1))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Huber KG"))) << text.toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_EQ(d->edNummer->text(), QStringLiteral("AUTO"));
        EXPECT_EQ(nummernkreise(), kreise);
        int belege = 0;
        TBaseEAOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            ++belege;
        EXPECT_EQ(belege, 1) << "the preview stores no document";
        schliessen(d);
        QApplication::processEvents();
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A vendor's invoice in the goods-receipt book previews through the vendors' list of the mass
// mailing with the invoices' form, as the vendor's document under the vendor's number.
TEST_P(RechnungDruck, AVendorsInvoicePreviewsFromTheGoodsReceiptBook)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime datum_ = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const int32_t li = kontoID(lieferant);
        ASSERT_NE(li, 0);
        const QString l = rechnung(li, art, datum_, {{"2", "3.5", 20}}, faRechnung, kaLieferantenkonto);
        ASSERT_EQ(l, QStringLiteral("L-1"));
        auto* liste = qobject_cast<TfmEAOPHeaderB*>(menueListe(main, "miFakturierungLieferantenRechnungen"));
        ASSERT_NE(liste, nullptr);
        EXPECT_EQ(liste->windowTitle(), QStringLiteral("Wareneingangsbuch"));
        ASSERT_NO_FATAL_FAILURE(waehlen(liste, l));
        const QString text = vorschauGeklickt(liste->nbVorschau);
        // 2 × 3,50 = 7,00 net, 1,40 VAT, 8,40 gross.
        EXPECT_TRUE(text.contains(l)) << text.toStdString();
        for (const char* x : {"7.00", "1.40", "8.40"})
            EXPECT_TRUE(text.contains(qktest::Betrag(Currency::FromString(QString::fromLatin1(x))))) << x << "\n" << text.toStdString();
        ASSERT_EQ(vorschauen.size(), 1u);
        EXPECT_EQ(vorschauen[0].first, QStringLiteral("Rechnung ") + datum(datum_) + u' ' + l);
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_P(RechnungDruck, TheOfferListPrintsThroughTheOfferDialogWhichNeverMakesDeliveryNotes)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        auto* liste = qobject_cast<TfmEAOPHeaderKuAngebotB*>(menueListe(main, "acFakturierungKundenAngebote"));
        ASSERT_NE(liste, nullptr);
        liste->miDrucken->trigger();
        QApplication::processEvents();
        TfmDruckenRechnungD* d = Rechnungsdruck::Offen(faAngebot);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Rechnungsdruck::Offen(faRechnung), nullptr) << "one dialog per kind";
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Angebote Drucken"));
        EXPECT_EQ(d->cbAusgewaehlte->text(), QStringLiteral("&Ausgewählte Angebote"));
        EXPECT_EQ(d->cbNurNeue->text(), QStringLiteral("&Nur neue Angebote"));
        EXPECT_EQ(d->cbRechnungen->text(), QStringLiteral("Angebote"));
        EXPECT_TRUE(d->cbRechnungen->isChecked());
        EXPECT_FALSE(d->cbRechnungen->isEnabled());
        EXPECT_TRUE(d->rbKeineLieferscheine->isChecked());
        EXPECT_FALSE(d->rbLieferscheine->isVisibleTo(d));
        auto o = d->CreateCustomPrintOptions();
        auto* r = dynamic_cast<TRechnungsDruckOptionen*>(o.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->LieferscheinModus, lmKeine);
        EXPECT_TRUE(r->Rechnungsdruck);
        // Opened again from the list: the same dialog.
        liste->miDrucken->trigger();
        QApplication::processEvents();
        EXPECT_EQ(Rechnungsdruck::Offen(faAngebot), d);
        d->close();
        QApplication::processEvents();
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
}

// The lists of offers and templates preview their selected document as what it is: the offer
// under "Angebot", the template under "Vorlage", each with its number and total.
TEST_P(RechnungDruck, OffersAndTemplatesPreviewFromTheirListsAsWhatTheyAre)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime tag = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 3);
        const QString angebot = rechnung(kontoID(kunde), art, tag, {{"2", "3.5", 20}}, faAngebot);
        const QString vorlage = rechnung(kontoID(kunde), art, tag, {{"1", "40", 20}}, faVorlage);
        // 2 × 3,50 = 7,00 net, 8,40 gross; 1 × 40 = 40,00 net, 48,00 gross.
        for (const auto& [befehl, nummer, name, brutto] :
             {std::tuple {"acFakturierungKundenAngebote", angebot, "Angebot", "8.40"},
              std::tuple {"miFakturierungKundenVorlagen", vorlage, "Vorlage", "48.00"}}) {
            SCOPED_TRACE(befehl);
            auto* liste = qobject_cast<TfmEAOPHeaderB*>(menueListe(main, befehl));
            ASSERT_NE(liste, nullptr);
            ASSERT_NO_FATAL_FAILURE(waehlen(liste, nummer));
            const QString text = vorschauGeklickt(liste->nbVorschau);
            EXPECT_TRUE(text.contains(QString::fromLatin1(name)) && text.contains(nummer)) << text.toStdString();
            EXPECT_TRUE(text.contains(qktest::Betrag(Currency::FromString(QString::fromLatin1(brutto))))) << text.toStdString();
            ASSERT_EQ(vorschauen.size(), 1u);
            EXPECT_EQ(vorschauen[0].first, QString::fromLatin1(name) + u' ' + datum(tag) + u' ' + nummer);
            EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
            listeSchliessen(liste);
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// An offer goes to its own mass mailing ("Ausw. Angebotskopie"), whose head text speaks of the
// offer while subject keeps its wording; closing the window without output lets "Weiter" go
// again and records nothing. Templates only preview. "laut Massenversand-Einstellung" opens the
// customers' output settings at the invoices' list.
TEST_P(RechnungDruck, OffersAndTemplatesOpenTheirOwnMassMailingAndTheSettingsButtonOpensTheInvoiceList)
{
    const int rc = mitKundeGestartet([&](TfmMainFibu& main, int32_t art) {
        const TDateTime tag = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 3);
        const QString angebot = rechnung(kontoID(kunde), art, tag, {{"2", "3.5", 20}}, faAngebot);
        const QString vorlage = rechnung(kontoID(kunde), art, tag, {{"1", "40", 20}}, faVorlage);
        TBaseMahnart mahnart;
        mahnart.SetKeyCode(true, 1);
        mahnart.GetPB()->Curr();
        ASSERT_EQ(mahnart.GetPB()->status(), 0);
        gebucht([&] {
            for (const auto& [kind, t] : {std::pair {maKopf, "Ihre Rechnung über den RECHNUNGSBETRAG"}, {maEMailBetreff, "Rechnung %OPNUMMER%"}})
                einfuegen<TBaseMahnungText>([&](TBaseMahnungText& r) {
                    r.fMahnart_ID = mahnart.fID;
                    r.fMahnstufe = 990;
                    r.SSprache_Code(QStringLiteral("D"));
                    r.SMahntext_Art_Nr(kind);
                    r.SText_Unf(QString::fromUtf8(t));
                });
        });

        auto* angebote = qobject_cast<TfmEAOPHeaderKuAngebotB*>(menueListe(main, "acFakturierungKundenAngebote"));
        ASSERT_NE(angebote, nullptr);
        QTreeWidgetItem* z = zeileMit(angebote->lvData, angebot);
        ASSERT_NE(z, nullptr) << angebot.toStdString();
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(angebote->lvData, [&](QTreeWidgetItem* x) { return x == z; }));
        angebote->miDrucken->trigger();
        QApplication::processEvents();
        TfmDruckenRechnungD* d = Rechnungsdruck::Offen(faAngebot);
        ASSERT_NE(d, nullptr);
        TfmMassMessenger* f = weiter(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nbProbedruckDlg->text(), QStringLiteral("Ausw. Angebotskopie"));
        EXPECT_TRUE(f->nbAlleDrucken->isEnabled());
        ASSERT_EQ(f->mm()->Messages().Count(), 1);
        auto* o = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(f->mm()->Messages().Item(0)->CustomOptions());
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->IstAngebot());
        EXPECT_EQ(o->Dokumentname(), QStringLiteral("Angebot"));
        EXPECT_EQ(o->Rechnung_Kopftext(), QStringLiteral("Ihre Angebot über den ANGEBOTSBETRAG"));
        EXPECT_EQ(o->Text(maEMailBetreff, false), QStringLiteral("Rechnung %OPNUMMER%")) << "the subject keeps its wording";
        EXPECT_EQ(belege(f).value(0).section(u'|', 2), qktest::Betrag(Currency::FromString(QStringLiteral("8.40"))));
        QPointer<TfmMassMessenger> fenster(f);
        aktiv(f);
        QTest::mouseClick(f->nbSchliessen, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_FALSE(fenster);
        EXPECT_TRUE(d->nbWeiter->isEnabled()) << "the mass mailing closed";
        EXPECT_EQ(status(angebot), vbasNichtAusgegeben) << "nothing was output";
        d->close();
        QApplication::processEvents();
        listeSchliessen(angebote);

        // Templates: the mass mailing only previews.
        auto* vorlagen = qobject_cast<TfmEAOPHeaderKuVorlageB*>(menueListe(main, "miFakturierungKundenVorlagen"));
        ASSERT_NE(vorlagen, nullptr);
        z = zeileMit(vorlagen->lvData, vorlage);
        ASSERT_NE(z, nullptr) << vorlage.toStdString();
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(vorlagen->lvData, [&](QTreeWidgetItem* x) { return x == z; }));
        vorlagen->miDrucken->trigger();
        QApplication::processEvents();
        d = Rechnungsdruck::Offen(faVorlage);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Vorlagen Drucken"));
        f = weiter(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->mm()->Messages().Count(), 1);
        EXPECT_EQ(f->nbProbedruckDlg->text(), QStringLiteral("Ausw. Rechnungskopie"));
        EXPECT_FALSE(f->nbAlleDrucken->isEnabled()) << "templates are only previewed";
        EXPECT_FALSE(f->nbAuswahlDrucken->isEnabled());
        EXPECT_TRUE(f->nbProbedruck->isEnabled());

        // The output settings of the customers at the invoices' list, from the dialog.
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmAusgabeTree"), [&](TFormBase* form) {
            auto* t = static_cast<TfmAusgabeTree*>(form);
            QApplication::processEvents();
            gezeigt = true;
            EXPECT_EQ(t->windowTitle(), QStringLiteral("Massenversand-Einstellungen Kunden"));
            QTreeWidgetItem* aktuell = t->tvAusgabe->currentItem();
            ASSERT_NE(aktuell, nullptr);
            auto* a = static_cast<TMMAusgabe*>(aktuell->data(0, Qt::UserRole).value<void*>());
            ASSERT_TRUE(a && a->Rec());
            EXPECT_EQ(a->Rec()->fListen_ID, 121);
            t->DoCancel();
        });
        aktiv(d);
        QTest::mouseClick(d->nbMassenversandEinstellung, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(gezeigt);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        d->close();
        QApplication::processEvents();
        listeSchliessen(vorlagen);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, RechnungDruck, ::testing::Values(oesterreich()),
                         [](const testing::TestParamInfo<TMonat>& i) { return std::string(i.param.nation); });

} // namespace
