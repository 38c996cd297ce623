// A new user's first payment and collection runs, through the program's own start on a client
// it made, every step in the windows of the menus with keys: the national bank's list read into
// the banks, a payment term, a vendor or customer typed with its IBAN (and mandate), an invoice
// booked, the house bank typed, the proposal built from its candidates and its SEPA file
// written; the file is valid against the public schema and says what it pays (read back as
// XML, not compared as text).

#include "app/program/tests/ProgrammStart.h"
#include "base/controls/FCustBrowse.h"

#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FHausbankD.h"
#include "app/banking/FDatumAuswahl.h"
#include "tests/XmlWerte.h"
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/payments/forms/FZVDrucken.h"
#include "app/payments/forms/ZVFormularDruck.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/StapelDruck.h"
#include "tests/PdfText.h"
#include "app/statements/FZahlungseingangBuchen.h"
#include "app/statements/FZahlungseingangPreOpen.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/EBankingOrdner.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

namespace {

using namespace programmstart;

// The public schemas, read in place and copied into the installation's schema folder.
const QString kSchemas = QStringLiteral("/work/shared/testdata/sepa-xsd/AbcAeffchen-Sephpa");

// A partner as the user types it into the address dialog.
struct TPartnerEingabe {
    bool kunde;
    const char *matchcode, *name, *nation, *zahlart, *iban, *eigeneNummer;
    const char *mandat = nullptr, *mandatDatum = nullptr;
    // The VAT id of a partner in another member state.
    const char* uid = nullptr;
};

// One first run as a new client of a nation makes it: the national bank's list, the partner and
// its invoice, the house bank, and the proposal of the menu entry with its editor.
struct TErsterLauf {
    const char *nation, *bankenIso;
    QByteArray bankenliste;
    const char* bankenMeldung;
    TPartnerEingabe partner;
    const char* partnerBic;
    const char *beleg, *belegart, *gegenkonto, *brutto;
    const char *hausbankBic, *hausbankIban, *hausbankKonto, *glaeubigerId;
    bool bicAusgeben;
    const char *befehl, *editor, *datei;
};

class Zahllauf : public ErsterTag {
protected:
    // The window a menu entry opens in the main window.
    template <class F>
    F* fenster(TfmMainFibu& main, const char* befehl)
    {
        auto* f = qobject_cast<F*>(menueListe(main, befehl));
        EXPECT_NE(f, nullptr) << befehl << " opened no window of its kind";
        return f;
    }
    // A detail closes with its save or stays for the next record: closed when it is still there.
    static void zu(QWidget* d)
    {
        QPointer<QWidget> p(d);
        QApplication::processEvents();
        if (p)
            p->close();
        QApplication::processEvents();
    }
    static void schliessen(QWidget* w)
    {
        w->parentWidget()->close();
        QApplication::processEvents();
    }
    // The detail a browse opens with Insert.
    template <class D>
    static D* neu(TFormCustomBrowse* b)
    {
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        auto* d = qobject_cast<D*>(b->detailForm());
        EXPECT_NE(d, nullptr) << "Insert opened no detail";
        if (d)
            aktiv(d);
        return d;
    }
    static void feld(QWidget* w, const QString& text)
    {
        setzeFokus(w);
        tippe(text);
    }
    // The published schemas where the program looks for them.
    static void schemasAblegen()
    {
        const QString ziel = EBankingOrdner::SepaSchemas();
        ASSERT_TRUE(QDir().mkpath(ziel));
        for (const QString& f : QDir(kSchemas).entryList({QStringLiteral("*.xsd")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(kSchemas).filePath(f), ziel + f));
    }
    // The national bank's list the user put into the standard import folder, read through
    // "Extras > Sonstiges > Banken zusammenfassen...".
    void bankenlisteEinlesen(TfmMainFibu& main, const char* iso, const QByteArray& inhalt, const QString& meldung)
    {
        const QString ordner = QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBSTDDAT"));
        ASSERT_TRUE(QDir().mkpath(ordner));
        QFile f(QDir(ordner).filePath(QStringLiteral("Bank-%1.txt").arg(QString::fromLatin1(iso))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        ui.services.ExpectMessage(QStringLiteral("Sollen jetzt alle österreichischen Banken mit der selben BLZ zusammengefasst werden?"), mrYes);
        ui.services.ExpectMessage(meldung, mrOk);
        QAction* a = main.Aktion(QStringLiteral("miExtrasSonstigesBankenZusammenfassen"));
        ASSERT_NE(a, nullptr);
        a->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // A payment term of 30 days net of one side, made in its list; answers the code it got.
    QString zahlungsbedingung(TfmMainFibu& main, bool kunde)
    {
        TfmCodeTabelleB* b = kunde ? static_cast<TfmCodeTabelleB*>(fenster<TfmKUZahlungsbedingungB>(main, "miStammdatenKundenZahlungsbedingungen"))
                                   : fenster<TfmLIZahlungsbedingungB>(main, "miStammdatenLieferantenZahlungsbedingungen");
        if (!b)
            return QString();
        auto* d = neu<TfmZahlungsbedingungD>(b);
        if (!d)
            return QString();
        const QString code = static_cast<QLineEdit*>(d->Feld("Code"))->text().trimmed();
        feld(d->Feld("Bezeichnung"), QStringLiteral("30 Tage netto"));
        feld(d->edTage[TfmZahlungsbedingungD::zNetto], QStringLiteral("30"));
        QPointer<QWidget> offen(d);
        taste(Qt::Key_F12);
        zu(offen);
        schliessen(b);
        return code;
    }
    // The partner typed into the address dialog of its list, its bank account typed into the
    // bank-account dialog that F4 on "Bank:" opens; answers its account number.
    QString partnerTippen(TfmMainFibu& main, const TPartnerEingabe& p, const QString& zahlungsbedingung, const QString& bankErwartet)
    {
        TFormCustomBrowse* liste = p.kunde ? static_cast<TFormCustomBrowse*>(fenster<TfmKundeB>(main, "miStammdatenKundenKundenstamm"))
                                         : fenster<TfmLieferantB>(main, "miStammdatenLieferantenLieferantenstamm");
        if (!liste)
            return QString();
        auto* d = neu<TfmAdresseD>(liste);
        if (!d)
            return QString();
        EXPECT_TRUE((p.kunde ? d->cbKunde : d->cbLieferant)->isChecked()) << "a new partner of its list";
        feld(d->edMatchcode, QString::fromLatin1(p.matchcode));
        feld(d->edFirmenname1, QString::fromUtf8(p.name));
        feld(d->edNation->edit, QString::fromLatin1(p.nation));
        d->pcAdresse->setCurrentWidget(p.kunde ? d->tsKundenAdresse : d->tsLieferantenAdresse);
        QApplication::processEvents();
        feld((p.kunde ? d->edKuWaehrung : d->edLiWaehrung)->edit, QStringLiteral("EUR"));
        feld((p.kunde ? d->edKuZahlungsbed : d->edLiZahlungsbed)->edit, zahlungsbedingung);
        feld((p.kunde ? d->edKuBereich : d->edLiBereich)->edit, QStringLiteral("1"));
        // An empty payment kind keeps the one the new partner has.
        if (*p.zahlart)
            feld(p.kunde ? d->edKuZahlart : d->edLiZahlart, QString::fromLatin1(p.zahlart));
        feld(p.kunde ? d->edKuEigLiNr : d->edLiEigKdNr, QString::fromLatin1(p.eigeneNummer));
        if (p.uid)
            feld((p.kunde ? d->edKUUIDNummer : d->edLiUidNr)->edit, QString::fromLatin1(p.uid));
        QString bank;
        ui.services.ExpectModal(QStringLiteral("fmAdresseBankB"), [&](TFormBase* f) {
            auto* b = static_cast<TfmAdresseBankB*>(f);
            aktiv(b);
            ui.services.ExpectModal(QStringLiteral("fmAdresseBankD"), [&](TFormBase* bf) {
                auto* bd = static_cast<TfmAdresseBankD*>(bf);
                aktiv(bd);
                EXPECT_EQ(bd->edNation->edit->text(), QString::fromLatin1(p.nation)) << "the address's nation";
                feld(bd->edBankkonto, QString::fromLatin1(p.iban));
                // The bank of the bank code in the IBAN, with its BIC from the national list.
                bank = bd->edBank->edit->text();
                if (p.mandat) {
                    feld(bd->edMandatReferenz, QString::fromLatin1(p.mandat));
                    feld(bd->edMandatDatum, QString::fromLatin1(p.mandatDatum));
                }
                QTest::keyClick(bd->edBankkonto, Qt::Key_F12);
                QApplication::processEvents();
            });
            setzeFokus(b->lvData);
            taste(Qt::Key_Insert);
            QApplication::processEvents();
            EXPECT_EQ(b->lvData->topLevelItemCount(), 1) << "the new account in the list";
            b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
            if (!bankverbindungenPdf.isEmpty()) {
                // The partner's bank connections printed from their list's "Drucken".
                ListenDruck::SetDruckDialogHook([this](TfmDruckenD& dd) {
                    dd.rbDatei->click();
                    dd.rbPDF->click();
                    dd.edAdressierung->setText(bankverbindungenPdf);
                    return true;
                });
                b->miDrucken->trigger();
                QApplication::processEvents();
                ListenDruck::SetDruckDialogHook({});
                aktiv(b);
            }
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        setzeFokus((p.kunde ? d->edKuBank : d->edLiBank)->edit);
        taste(Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the bank-account list did not open";
        EXPECT_EQ(bank, bankErwartet);
        EXPECT_EQ((p.kunde ? d->edKuBank : d->edLiBank)->edit->text(), QStringLiteral("1")) << "the account chosen";
        QPointer<QWidget> offen(d);
        setzeFokus(d->edMatchcode);
        taste(Qt::Key_F12);
        EXPECT_EQ(ui.services.Pending(), 0);
        zu(offen);
        schliessen(liste);
        // The number the program gave the account.
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0 && a.LMatchcode().trimmed() != QString::fromLatin1(p.matchcode); a.GetPB()->Next()) { }
        EXPECT_EQ(a.GetPB()->status(), 0) << "the address was saved";
        if (p.kunde) {
            TBaseKunde k;
            k.GetPB()->SetStatusFilter({4});
            k.SetKeyAdresseID(a.fID);
            k.GetPB()->Curr();
            return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
        }
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyAdresseID(a.fID);
        l.GetPB()->Curr();
        return l.GetPB()->status() == 0 ? l.LKtonr().trimmed() : QString();
    }
    // Where partnerTippen prints the partner's bank connections, if anywhere.
    QString bankverbindungenPdf;
    // A partner abroad: the German central bank's list lies beside the Austrian one, and the
    // invoice is typed through the VAT fields its accounts leave open.
    QByteArray auslandBanken;
    // The client's bank account typed into a new house bank of its list.
    void hausbankTippen(TfmMainFibu& main, const char* bic, const char* iban, const char* sachkonto, const char* glaeubigerId,
                        bool bicAusgeben)
    {
        auto* l = fenster<TfmHausbankB>(main, "miStammdatenFirmendatenHausbanken");
        ASSERT_NE(l, nullptr);
        auto* d = neu<TfmHausbankD>(l);
        ASSERT_NE(d, nullptr);
        feld(d->edMatchcode, QStringLiteral("BK"));
        EXPECT_TRUE(d->rbBIC->isChecked()) << "a new house bank is keyed by BIC";
        feld(d->edBank->edit, QString::fromLatin1(bic));
        EXPECT_EQ(d->edBank->edit->text(), QString::fromLatin1(bic)) << "found in the banks read from the list";
        feld(d->edIBAN, QString::fromLatin1(iban));
        feld(d->edSachkonto->edit, QString::fromLatin1(sachkonto));
        if (glaeubigerId)
            feld(d->edSEPA, QString::fromLatin1(glaeubigerId));
        // "zusätzlich BIC zum IBAN ausgeben" on the page "Dateien".
        if (bicAusgeben) {
            d->pcSeiten->setCurrentWidget(d->pgDateien);
            setzeFokus(d->cbSEPABIC);
            taste(Qt::Key_Space);
            EXPECT_TRUE(d->cbSEPABIC->isChecked());
        }
        // The statements' folder is proposed, below the installation.
        EXPECT_EQ(d->edZahlungseingPfad->text(), QStringLiteral("./Import/EBanking/12/CAMT/"));
        QPointer<QWidget> offen(d);
        setzeFokus(d->edMatchcode);
        taste(Qt::Key_F12);
        EXPECT_EQ(ui.services.Pending(), 0);
        zu(offen);
        schliessen(l);
    }
    // A proposal of the list behind the menu entry: a new one with Insert, its due date typed,
    // the filter applied with F11, the one candidate taken with Ctrl+O and the editor closed
    // with F12; answers the run's id.
    int32_t vorschlag(TfmMainFibu& main, const char* befehl, const char* editor, const QString& faellig, const QString& kontoNr,
                      const QString& opNummer)
    {
        auto* b = fenster<TfmZahlungsverkehrB>(main, befehl);
        if (!b)
            return 0;
        const int zeilen = vorschlagAnlegen(b, QString::fromLatin1(editor), QStringLiteral("Erster Lauf"), faellig, [&](TfmZahlungsverkehrD& d) {
            EXPECT_EQ(d.lvJournalOP->topLevelItemCount(), 1) << "the invoice is the candidate";
            if (d.lvJournalOP->topLevelItemCount() != 1)
                return false;
            EXPECT_EQ(d.lvJournalOP->topLevelItem(0)->text(0).trimmed(), kontoNr);
            EXPECT_EQ(d.lvJournalOP->topLevelItem(0)->text(3).trimmed(), opNummer);
            d.lvJournalOP->setCurrentItem(d.lvJournalOP->topLevelItem(0));
            return true;
        });
        EXPECT_EQ(zeilen, 1) << "one line of the partner";
        EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
        const int32_t lauf = b->AktuellerLauf();
        // The bank file: the date asked and taken as it stands, the file reported.
        ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [&](TFormBase* f) {
            aktiv(f);
            EXPECT_EQ(static_cast<TfmDatumAuswahl*>(f)->edDatum->text(), faellig) << "the run's due date, not today";
            QTest::keyClick(f, Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt!"), mrOk);
        setzeFokus(b->lvData);
        QTest::mouseClick(b->nbElectronicBanking, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        schliessen(b);
        return lauf;
    }
    // What a run needs, as the user types it: the national bank's list read, a payment term, the
    // partner with its invoice of 20 January, the house bank; konto is the partner's account.
    void laufVorbereiten(TfmMainFibu& main, const TErsterLauf& f, QString& konto)
    {
        if (!auslandBanken.isEmpty()) {
            const QString ordner = QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBSTDDAT"));
            ASSERT_TRUE(QDir().mkpath(ordner));
            QFile de(QDir(ordner).filePath(QStringLiteral("Bank-DE.txt")));
            ASSERT_TRUE(de.open(QIODevice::WriteOnly));
            de.write(auslandBanken);
        }
        ASSERT_NO_FATAL_FAILURE(bankenlisteEinlesen(main, f.bankenIso, f.bankenliste, QString::fromUtf8(f.bankenMeldung)));
        const QString zb = zahlungsbedingung(main, f.partner.kunde);
        ASSERT_FALSE(zb.isEmpty());
        konto = partnerTippen(main, f.partner, zb, QString::fromLatin1(f.partnerBic));
        ASSERT_FALSE(konto.isEmpty());
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        const QString soll = f.partner.kunde ? konto : QString::fromLatin1(f.gegenkonto);
        const QString haben = f.partner.kunde ? QString::fromLatin1(f.gegenkonto) : konto;
        const QStringList beleg {QStringLiteral("20012026"), QString::fromLatin1(f.belegart), QString::fromLatin1(f.beleg), soll, haben,
                                 QString::fromLatin1(f.brutto), QString(), QStringLiteral("Erste Rechnung")};
        if (auslandBanken.isEmpty())
            belegTippen(d, beleg);
        else
            ASSERT_NO_FATAL_FAILURE(belegMitSteuerTippen(d, beleg));
        EXPECT_EQ(ui.services.Pending(), 0);
        d->close();
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(hausbankTippen(main, f.hausbankBic, f.hausbankIban, f.hausbankKonto, f.glaeubigerId, f.bicAusgeben));
    }
    // The whole first run of a new client of the nation, through its start; answers the file.
    // danach goes on in the program once the run's file is written.
    QString ersterLauf(const TErsterLauf& f, const QString& faellig, const std::function<void(TfmMainFibu&)>& danach = {})
    {
        mandantAngelegt(QString::fromLatin1(f.nation));
        if (HasFatalFailure())
            return QString();
        wiederAnmeldenErwarten();
        QString datei;
        const int rc = starten([&](TfmMainFibu& main) {
            ASSERT_NO_FATAL_FAILURE(schemasAblegen());
            QString konto;
            ASSERT_NO_FATAL_FAILURE(laufVorbereiten(main, f, konto));
            const int32_t lauf = vorschlag(main, f.befehl, f.editor, faellig, konto, QString::fromLatin1(f.beleg));
            TZahlungsverkehr zv;
            ASSERT_TRUE(OPLiesID(zv, lauf));
            EXPECT_EQ(zv.LStatus_Nr(), zsErledigt) << "the run is issued with its file";
            datei = EBankingOrdner::Export() + QString::fromLatin1(f.datei);
            if (danach)
                danach(main);
        });
        EXPECT_EQ(rc, 0);
        return datei;
    }
    // The proposal's editor: its name typed, vorher done (the run's kind, its due date), F11
    // applied and the one candidate, the partner's invoice, taken with Ctrl+O; nullptr where
    // the editor or its candidate is missing.
    TfmZahlungsverkehrD* einzigerKandidat(TFormBase* fm, const QString& bezeichnung, const QString& konto,
                                          const std::function<void(TfmZahlungsverkehrD&)>& vorher = {})
    {
        auto* d = qobject_cast<TfmZahlungsverkehrD*>(fm);
        EXPECT_NE(d, nullptr);
        if (!d)
            return nullptr;
        aktiv(d);
        setzeFokus(d->edBezeichnung);
        tippe(bezeichnung);
        if (vorher)
            vorher(*d);
        taste(Qt::Key_F11);
        QApplication::processEvents();
        EXPECT_EQ(d->lvJournalOP->topLevelItemCount(), 1) << "the invoice is the candidate";
        if (d->lvJournalOP->topLevelItemCount() != 1)
            return nullptr;
        EXPECT_EQ(d->lvJournalOP->topLevelItem(0)->text(0).trimmed(), konto);
        d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(0));
        setzeFokus(d->lvJournalOP);
        taste(Qt::Key_O, Qt::ControlModifier);
        QApplication::processEvents();
        return d;
    }
    // The date n days from today as the date fields show it.
    static QString inTagen(int n) { return QDate::currentDate().addDays(n).toString(QStringLiteral("dd.MM.yyyy")); }
    static QString iso(const QString& datum) { return QDate::fromString(datum, QStringLiteral("dd.MM.yyyy")).toString(Qt::ISODate); }
    static void gueltig(const QString& datei, const char* xsd)
    {
        QString fehler;
        EXPECT_TRUE((fehler = qktest::SchemaFehler(datei, QDir(kSchemas).filePath(QString::fromLatin1(xsd)), true)).isEmpty())
            << datei.toStdString() << ": " << fehler.toStdString();
    }
};

// The Austrian national bank's directory as it lists banks: a title line, then its columns.
QByteArray oesterreichischeBanken()
{
    return StrToAnsi(QStringLiteral("SEPA-Zahlungsverkehrs-Verzeichnis\r\n"
                                    "Kennzeichen;Identnummer;Bankleitzahl;Institutsart;Sektor;Firmenbuchnummer;Bankenname;"
                                    "Straße;PLZ;Ort;SWIFT-Code\r\n"
                                    "Hauptanstalt;1;32000;Bank;Raiffeisen;FN 1;Raiffeisenlandesbank NÖ-Wien AG;Platz 1;1020;Wien;RLNWATWWXXX\r\n"
                                    "Hauptanstalt;2;20111;Sparkasse;Sparkassen;FN 2;Erste Bank;Am Belvedere 1;1100;Wien;GIBAATWWXXX\r\n"));
}

// The German central bank's file: bank code, kind, name, postcode, town, short name, PAN, BIC,
// check method, number, change, deletion, successor, each in its width.
QByteArray deutscheBanken()
{
    const auto satz = [](const char* blz, const char* name, const char* plz, const char* ort, const char* bic) {
        const auto f = [](const QString& s, int b) { return s.leftJustified(b, u' ', true); };
        return f(QString::fromLatin1(blz), 8) + u'1' + f(QString::fromUtf8(name), 58) + f(QString::fromLatin1(plz), 5)
               + f(QString::fromUtf8(ort), 35) + f(QString::fromUtf8(name), 27) + f(QString(), 5) + f(QString::fromLatin1(bic), 11)
               + QStringLiteral("09000001U000000000\r\n");
    };
    return StrToAnsi(satz("37040044", "Commerzbank", "50447", "Köln", "COBADEFFXXX")
                     + satz("10020890", "UniCredit Bank - HypoVereinsbank", "10896", "Berlin", "HYVEDEMM488"));
}

// An Austrian client pays a vendor's invoice: the vendor typed with its IBAN, whose bank and BIC
// come from the national bank's list, the invoice booked in the booking entry, the house bank
// typed; the proposal lists the invoice and its SEPA credit transfer is valid against the ISO
// schema the Austrian one restricts, carries the invoice number as the payment reference and
// the client's customer number at the vendor as end-to-end id, and asks the bank to pay on
// the run's due date.
TEST_F(Zahllauf, AnAustrianClientsProposalPaysTheVendorInvoiceWithAFileItsBankCanMatch)
{
    const QString faellig = inTagen(5);
    const QString datei = ersterLauf({"A", "AT", oesterreichischeBanken(), "Bankenliste Bank-AT.txt: 2 Banken neu, 0 ergänzt, 0 unverändert.",
                                      {false, "MAIER", "Maier Handel GmbH", "A", "u", "AT483200000012345864", "K-4711"}, "RLNWATWWXXX",
                                      "E1", "4", "5000", "240", "GIBAATWWXXX", "AT402011100000012345", "2800", nullptr, true,
                                      "miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", "SEPA_Ueberweisung_1.XML"},
                                     faellig);
    ASSERT_TRUE(QFile::exists(datei)) << datei.toStdString();
    gueltig(datei, "pain.001.001.03.xsd");
    const auto w = [&](const char* xpath) { return qktest::XmlWerte(datei, QString::fromLatin1(xpath)); };
    EXPECT_EQ(w("//s:CdtTrfTxInf/s:Amt/s:InstdAmt"), QStringList {QStringLiteral("240.00")});
    EXPECT_EQ(w("//s:GrpHdr/s:CtrlSum"), QStringList {QStringLiteral("240.00")});
    EXPECT_EQ(w("//s:CdtrAcct/s:Id/s:IBAN"), QStringList {QStringLiteral("AT483200000012345864")});
    EXPECT_EQ(w("//s:CdtrAgt/s:FinInstnId/s:BIC"), QStringList {QStringLiteral("RLNWATWWXXX")});
    EXPECT_EQ(w("//s:DbtrAcct/s:Id/s:IBAN"), QStringList {QStringLiteral("AT402011100000012345")});
    EXPECT_EQ(w("//s:Cdtr/s:Nm"), QStringList {QStringLiteral("Maier Handel GmbH")});
    EXPECT_EQ(w("//s:ReqdExctnDt"), QStringList {iso(faellig)});
    EXPECT_EQ(w("//s:PmtId/s:EndToEndId"), QStringList {QStringLiteral("K-4711")});
    EXPECT_EQ(w("//s:RmtInf/s:Strd/s:CdtrRefInf/s:Ref"), QStringList {QStringLiteral("E1")});
}

// The first run's forms from its list's "&Ausgeben...": the SEPA transfer form of the run's
// payment kind on the run's print dialog, and the proposal list on its page of the evaluations,
// each printed into a PDF that names the vendor, its IBAN, the invoice and the amount.
TEST_F(Zahllauf, TheRunsTransferFormAndItsProposalListPrintFromTheRunsList)
{
    const auto pdfDurchDialog = [](const QString& datei) {
        ListenDruck::SetDruckDialogHook([datei](TfmDruckenD& d) {
            d.rbDatei->click();
            d.rbPDF->click();
            d.edAdressierung->setText(datei);
            return true;
        });
    };
    const auto ohneFehler = [](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("#Fehler"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("von ?"))) << text.toStdString();
    };
    const QString formularPdf = tmp.file(QStringLiteral("ueberweisung.pdf")), listePdf = tmp.file(QStringLiteral("vorschlag.pdf"));
    ersterLauf({"A", "AT", oesterreichischeBanken(), "Bankenliste Bank-AT.txt: 2 Banken neu, 0 ergänzt, 0 unverändert.",
                {false, "MAIER", "Maier Handel GmbH", "A", "u", "AT483200000012345864", "K-4711"}, "RLNWATWWXXX",
                "E1", "4", "5000", "240", "GIBAATWWXXX", "AT402011100000012345", "2800", nullptr, true,
                "miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", "SEPA_Ueberweisung_1.XML"},
               inTagen(5), [&](TfmMainFibu& main) {
                   auto* b = fenster<TfmZahlungsverkehrB>(main, "miAuswertungenLieferantenZahlungsvorschlaege");
                   ASSERT_NE(b, nullptr);
                   ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
                   // The transfer form: the run's print dialog shows the row of its kind.
                   ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* f) {
                       auto* d = qobject_cast<TfmZVDrucken*>(f);
                       ASSERT_NE(d, nullptr);
                       aktiv(d);
                       TfmZVDrucken::TFormularZeile* z = d->Zeile(37);
                       ASSERT_NE(z, nullptr);
                       ASSERT_TRUE(z->drucken->isVisible() && z->drucken->isEnabled()) << "the transfer row";
                       pdfDurchDialog(formularPdf);
                       QTest::mouseClick(z->drucken, Qt::LeftButton);
                       QApplication::processEvents();
                       ListenDruck::SetDruckDialogHook({});
                       d->close();
                   });
                   ausgeben(b, b->miAuswertung);
                   EXPECT_EQ(ui.services.Pending(), 0) << "the run's print dialog";
                   ASSERT_TRUE(QFile::exists(formularPdf));
                   const QString formular = qktest::PdfText(formularPdf);
                   ohneFehler(formular);
                   const auto zeile = [](const QString& text, const char* muster) {
                       EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(muster)))) << muster << "\n" << text.toStdString();
                   };
                   zeile(formular, R"(Maier Handel GmbH\s+AT483200000012345864\s+RLNWATWWXXX\s+240,00 EUR)");
                   zeile(formular, R"(Summe\s+240,00)");

                   // The proposal list: its page of the evaluations for the run, printed with F12.
                   ui.services.ExpectModal(QStringLiteral("fmBuchhaltungsauswertung58"), [&](TFormBase* f) {
                       auto* seite = qobject_cast<TfmBuchhaltungAuswertung*>(f);
                       ASSERT_NE(seite, nullptr);
                       aktiv(seite);
                       pdfDurchDialog(listePdf);
                       taste(Qt::Key_F12);
                       QApplication::processEvents();
                       ListenDruck::SetDruckDialogHook({});
                       seite->close();
                   });
                   ausgeben(b, b->miListe);
                   EXPECT_EQ(ui.services.Pending(), 0) << "the proposal list's page";
                   ASSERT_TRUE(QFile::exists(listePdf));
                   const QString liste = qktest::PdfText(listePdf);
                   ohneFehler(liste);
                   zeile(liste, R"(\d+\s+Maier Handel GmbH\s+AT483200000012345864\s+RLNWATWWXXX\s+240,00\s+0,00)");
                   zeile(liste, R"(E1\s+20\.01\.2026\s+\S+\s+240,00\s+0,00)");
                   zeile(liste, R"(Summe des Laufs\s+240,00)");
                   schliessen(b);
               });
}

// A cheque or foreign run of an Austrian client: the vendor paid by cheque or abroad, the run's
// payment kind chosen in the proposal's editor; the run's print dialog offers the form of that
// kind, which prints the vendor, the invoice's amount and the run's sum.
struct TScheckLauf {
    const char* fall;
    TPartnerEingabe partner;
    const char* partnerBic;
    TZV_Zahlart art;
    uint16_t liste;
    // The form's title and, where it shows the vendor's bank, its row.
    const char* titel;
    const char* bankzeile;
    // A vendor in Germany: its bank from the German central bank's list, its invoice typed
    // through the VAT fields.
    bool ausland = false;
    // The question the editor asks when the run's kind is not the one the vendor's item has,
    // answered "Nein" (added all the same).
    const char* frage = nullptr;
};

class ScheckLauf : public Zahllauf, public testing::WithParamInterface<TScheckLauf> { };

TEST_P(ScheckLauf, TheRunsFormOfItsKindPrintsFromTheRunsList)
{
    const TScheckLauf& c = GetParam();
    const TErsterLauf f {"A", "AT", oesterreichischeBanken(), "Bankenliste Bank-AT.txt: 2 Banken neu, 0 ergänzt, 0 unverändert.",
                         c.partner, c.partnerBic, "E7", "4", "5000", "1234,56", "GIBAATWWXXX", "AT402011100000012345", "2800",
                         nullptr, false, "miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", nullptr};
    mandantAngelegt(QString::fromLatin1(f.nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const QString pdf = tmp.file(QStringLiteral("scheck.pdf"));
    if (c.ausland)
        auslandBanken = deutscheBanken();
    const int rc = starten([&](TfmMainFibu& main) {
        QString konto;
        ASSERT_NO_FATAL_FAILURE(laufVorbereiten(main, f, konto));
        auto* b = fenster<TfmZahlungsverkehrB>(main, f.befehl);
        ASSERT_NE(b, nullptr);
        ui.services.ExpectModal(QString::fromLatin1(f.editor), [&](TFormBase* fm) {
            TfmZahlungsverkehrD* d = einzigerKandidat(fm, QStringLiteral("Schecks"), konto, [&](TfmZahlungsverkehrD& e) {
                // The run's kind chosen with the arrow keys in "Zahlart:".
                setzeFokus(e.edLiZahlart);
                taste(Qt::Key_Home);
                for (int i = 0; i < e.edLiZahlart->count() && e.edLiZahlart->currentData().toInt() != int(c.art); ++i)
                    taste(Qt::Key_Down);
                EXPECT_EQ(e.edLiZahlart->currentData().toInt(), int(c.art)) << "the kind is offered";
                setzeFokus(e.edDatum);
                tippe(inTagen(5));
                if (c.frage)
                    ui.services.ExpectMessage(QString::fromUtf8(c.frage), mrNo);
            });
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1) << "one line";
            setzeFokus(d->lvZahlOP);
            taste(Qt::Key_F12);
            QApplication::processEvents();
        });
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the proposal's editor";
        ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
        ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* fm) {
            auto* d = qobject_cast<TfmZVDrucken*>(fm);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            TfmZVDrucken::TFormularZeile* z = d->Zeile(c.liste);
            ASSERT_NE(z, nullptr);
            ASSERT_TRUE(z->drucken->isVisible() && z->drucken->isEnabled()) << "the row of the run's kind";
            ListenDruck::SetDruckDialogHook([&pdf](TfmDruckenD& dd) {
                dd.rbDatei->click();
                dd.rbPDF->click();
                dd.edAdressierung->setText(pdf);
                return true;
            });
            QTest::mouseClick(z->drucken, Qt::LeftButton);
            QApplication::processEvents();
            ListenDruck::SetDruckDialogHook({});
            d->close();
        });
        ausgeben(b, b->miAuswertung);
        EXPECT_EQ(ui.services.Pending(), 0) << "the run's print dialog";
        schliessen(b);
    });
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(QFile::exists(pdf)) << "the form printed nothing";
    const QString text = qktest::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("#Fehler"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("von ?"))) << text.toStdString();
    QStringList zeilen {QString::fromUtf8(c.titel) + QStringLiteral("\\s+Seite 1 von 1"), QString::fromUtf8(c.partner.name) + QStringLiteral(".*1\\D?234,56 EUR"),
                        QStringLiteral("^\\s+E7$"), QStringLiteral("Summe\\s+1\\D?234,56")};
    if (c.bankzeile)
        zeilen << QString::fromUtf8(c.bankzeile);
    for (const QString& z : zeilen)
        EXPECT_TRUE(text.contains(QRegularExpression(z, QRegularExpression::MultilineOption))) << z.toStdString() << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zahllauf, ScheckLauf,
                         testing::Values(TScheckLauf {"Inland", {false, "MAIER", "Maier Handel GmbH", "A", "s", "AT483200000012345864", "K-4711"},
                                                      "RLNWATWWXXX", zzInlandScheck, ZVFormularDruck::kInlandsscheck, "Inlandsschecks", nullptr},
                                         TScheckLauf {"Auslandsscheck", {false, "KRAUSE", "Krause Werkzeug GmbH", "D", "s", "DE89370400440532013000", "K-12", nullptr, nullptr, "DE123456788"},
                                                      "COBADEFFXXX", zzAuslandscheck, ZVFormularDruck::kAuslandsscheck, "Auslandsschecks", nullptr, true},
                                         TScheckLauf {"Auslandsueberweisung", {false, "KRAUSE", "Krause Werkzeug GmbH", "D", "u", "DE89370400440532013000", "K-12", nullptr, nullptr, "DE123456788"},
                                                      "COBADEFFXXX", zzAuslandueb, ZVFormularDruck::kAuslandsueberweisung, "Auslandsüberweisungen",
                                                      R"(Krause Werkzeug GmbH\s+DE89370400440532013000\s+COBADEFFXXX\s+1\D?234,56 EUR)", true,
                                                      "unterscheidet sich von der des Zahlungsvorschlag"}),
                         [](const testing::TestParamInfo<TScheckLauf>& i) { return std::string(i.param.fall); });

// The first dunning run of an Austrian client: the customer's invoice of 20 January, long past
// its 30 days, is the dunning proposal's candidate; the proposal's print dialog prints the
// letters into a PDF that names the customer, the invoice and its amount at the first level, and
// only this final print moves the invoice to that level.
TEST_F(Zahllauf, TheFirstDunningRunsLettersPrintFromTheProposalsPrintDialog)
{
    const TErsterLauf f {"A", "AT", oesterreichischeBanken(), "Bankenliste Bank-AT.txt: 2 Banken neu, 0 ergänzt, 0 unverändert.",
                         {true, "HUBER", "Huber KG", "A", "", "AT483200000012345864", "L-77"}, "RLNWATWWXXX",
                         "R1", "1", "4000", "360,50", "GIBAATWWXXX", "AT402011100000012345", "2800", nullptr, false,
                         "miAuswertungenKundenMahnwesen", "fmZahlungsverkehrMahnungD", nullptr};
    mandantAngelegt(QString::fromLatin1(f.nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const QString pdf = tmp.file(QStringLiteral("mahnungen.pdf"));
    bankverbindungenPdf = tmp.file(QStringLiteral("bankverbindungen.pdf"));
    QString konto;
    int32_t lauf = 0;
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(laufVorbereiten(main, f, konto));
        auto* b = fenster<TfmZahlungsverkehrB>(main, f.befehl);
        ASSERT_NE(b, nullptr);
        ui.services.ExpectModal(QString::fromLatin1(f.editor), [&](TFormBase* fm) {
            TfmZahlungsverkehrD* d = einzigerKandidat(fm, QStringLiteral("Erste Mahnung"), konto);
            ASSERT_NE(d, nullptr) << "the overdue invoice is the candidate";
            ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), 1) << "one letter";
            lauf = d->LaufID();
            ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* pf) {
                auto* p = qobject_cast<TfmZVDrucken*>(pf);
                ASSERT_NE(p, nullptr);
                aktiv(p);
                EXPECT_EQ(p->windowTitle(), QStringLiteral("Mahnwesen - Drucken"));
                EXPECT_EQ(p->fMahnung.name->text(), QStringLiteral("Mahnungen")) << "the standard form is proposed";
                ASSERT_TRUE(p->nbMahnen->isEnabled());
                ListenDruck::SetDruckDialogHook([&pdf](TfmDruckenD& dd) {
                    dd.rbDatei->click();
                    dd.rbPDF->click();
                    dd.edAdressierung->setText(pdf);
                    return true;
                });
                setzeFokus(p->nbMahnen);
                taste(Qt::Key_Space);
                QApplication::processEvents();
                ListenDruck::SetDruckDialogHook({});
                if (p->isVisible())
                    p->close();
            });
            setzeFokus(d->nbZVDruck);
            taste(Qt::Key_Space);
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0) << "the print dialog";
            if (d->isVisible()) {
                setzeFokus(d->lvZahlOP);
                taste(Qt::Key_F12);
                QApplication::processEvents();
            }
        });
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the dunning proposal's editor";
        schliessen(b);
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, lauf));
        EXPECT_EQ(zv.LStatus_Nr(), zsCanUndo) << "the final print ends the proposal";
        TBaseOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        for (op.GetPB()->First(); op.GetPB()->status() == 0 && op.LOP_Nummer().trimmed() != QLatin1String(f.beleg); op.GetPB()->Next()) { }
        ASSERT_EQ(op.GetPB()->status(), 0);
        EXPECT_EQ(op.fMahnstufe, 1) << "the invoice at the letter's level";
    });
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = qktest::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("#Fehler"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(konto + QStringLiteral("\\s+Huber KG\\s.*R1\\s.*360,50\\s+1\\b")))) << text.toStdString();
    // The bank connections the customer's address dialog listed, printed on their standard form.
    ASSERT_TRUE(QFile::exists(bankverbindungenPdf));
    const QString verbindungen = qktest::PdfText(bankverbindungenPdf);
    EXPECT_FALSE(verbindungen.contains(QStringLiteral("#Fehler"))) << verbindungen.toStdString();
    EXPECT_TRUE(verbindungen.contains(QRegularExpression(QStringLiteral("32000\\s+AT483200000012345864\\s+Huber KG\\s+RLNWATWWXXX"))))
        << verbindungen.toStdString();
}

// A German client collects a customer's invoice: the customer typed with its IBAN and mandate,
// the house bank with its creditor id; the proposal's pain.008.003.02 is valid against the German
// banking industry's schema, names the invoice number as the transaction's reference, carries
// the mandate and is due on the run's date.
TEST_F(Zahllauf, AGermanClientsCollectionCarriesTheInvoiceNumberAndTheMandate)
{
    const QString faellig = inTagen(7);
    const QString datei = ersterLauf({"D", "DE", deutscheBanken(), "Bankenliste Bank-DE.txt: 2 Banken neu, 0 ergänzt, 0 unverändert.",
                                      {true, "HUBER", "Huber KG", "D", "e", "DE89370400440532013000", "L-77", "MANDAT-2026-1", "01.12.2025"},
                                      "COBADEFFXXX", "R1", "1", "4400", "119", "HYVEDEMM488", "DE55100208900123456789", "1800",
                                      "DE98ZZZ09999999999", false, "miAuswertungenKundenEinziehungsvorschlaege",
                                      "fmZahlungsverkehrEinziehungD", "SEPA_Lastschrift_1.XML"},
                                     faellig);
    ASSERT_TRUE(QFile::exists(datei)) << datei.toStdString();
    gueltig(datei, "pain.008.003.02.xsd");
    const auto w = [&](const char* xpath) { return qktest::XmlWerte(datei, QString::fromLatin1(xpath)); };
    EXPECT_EQ(w("//s:DrctDbtTxInf/s:InstdAmt"), QStringList {QStringLiteral("119.00")});
    EXPECT_EQ(w("//s:PmtInf/s:CtrlSum"), QStringList {QStringLiteral("119.00")});
    EXPECT_EQ(w("//s:ReqdColltnDt"), QStringList {iso(faellig)});
    EXPECT_EQ(w("//s:PmtTpInf/s:SeqTp"), QStringList {QStringLiteral("FRST")});
    EXPECT_EQ(w("//s:MndtRltdInf/s:MndtId"), QStringList {QStringLiteral("MANDAT-2026-1")});
    EXPECT_EQ(w("//s:MndtRltdInf/s:DtOfSgntr"), QStringList {QStringLiteral("2025-12-01")});
    EXPECT_EQ(w("//s:CdtrSchmeId/s:Id/s:PrvtId/s:Othr/s:Id"), QStringList {QStringLiteral("DE98ZZZ09999999999")});
    EXPECT_EQ(w("//s:DbtrAcct/s:Id/s:IBAN"), QStringList {QStringLiteral("DE89370400440532013000")});
    // Without "zusätzlich BIC zum IBAN ausgeben" the debtor's bank goes by the IBAN alone.
    EXPECT_TRUE(w("//s:DbtrAgt/s:FinInstnId/s:BIC").isEmpty());
    EXPECT_EQ(w("//s:DbtrAgt/s:FinInstnId/s:Othr/s:Id"), QStringList {QStringLiteral("NOTPROVIDED")});
    EXPECT_EQ(w("//s:CdtrAgt/s:FinInstnId/s:BIC"), QStringList {QStringLiteral("HYVEDEMM488")});
    // The German variants name the transaction by its payment reference, here the invoice
    // number, and leave the remittance text out while the reference carries it.
    EXPECT_EQ(w("//s:PmtId/s:EndToEndId"), QStringList {QStringLiteral("R1")});
    EXPECT_TRUE(w("//s:RmtInf").isEmpty());
}

} // namespace

namespace {

// A bank's camt.053 statement of one day: the opening balance and one credit of the amount from
// the debtor with the remittance text.
QByteArray camtAuszug(const char* eigeneIban, const char* bic, const char* betrag, const char* schuldner, const char* schuldnerIban,
                      const char* text)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
               "<GrpHdr><MsgId>AUSZUG-1</MsgId><CreDtTm>2026-01-26T08:00:00</CreDtTm></GrpHdr>"
               "<Stmt><Id>AUSZUG-1</Id><ElctrncSeqNb>1</ElctrncSeqNb><CreDtTm>2026-01-26T08:00:00</CreDtTm>"
               "<Acct><Id><IBAN>%1</IBAN></Id><Ccy>EUR</Ccy><Svcr><FinInstnId><BIC>%2</BIC></FinInstnId></Svcr></Acct>"
               "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">0.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-01-25</Dt></Dt></Bal>"
               "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">%3</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2026-01-25</Dt></Dt></Bal>"
               "<Ntry><Amt Ccy=\"EUR\">%3</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-01-25</Dt></BookgDt>"
               "<ValDt><Dt>2026-01-25</Dt></ValDt><BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd>"
               "<NtryDtls><TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs><AmtDtls><TxAmt><Amt Ccy=\"EUR\">%3</Amt></TxAmt></AmtDtls>"
               "<RltdPties><Dbtr><Nm>%4</Nm></Dbtr><DbtrAcct><Id><IBAN>%5</IBAN></Id></DbtrAcct></RltdPties>"
               "<RmtInf><Ustrd>%6</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry></Stmt></BkToCstmrStmt></Document>\n")
        .arg(QString::fromLatin1(eigeneIban), QString::fromLatin1(bic), QString::fromLatin1(betrag), QString::fromUtf8(schuldner),
             QString::fromLatin1(schuldnerIban), QString::fromUtf8(text))
        .toUtf8();
}

// An Austrian client's first statement: the house bank typed, its proposed folder left as it is;
// the bank's camt.053, put into that folder, is imported by "Buchen > Bankautomatik...", its
// credit matched to the customer's invoice by the number in the remittance text and posted, so
// the invoice is paid and the bank account holds the amount.
TEST_F(Zahllauf, AStatementInTheHouseBanksProposedFolderIsImportedMatchedAndPostedFromTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(bankenlisteEinlesen(main, "AT", oesterreichischeBanken(),
                                                    QStringLiteral("Bankenliste Bank-AT.txt: 2 Banken neu, 0 ergänzt, 0 unverändert.")));
        const QString zb = zahlungsbedingung(main, true);
        ASSERT_FALSE(zb.isEmpty());
        const QString kunde =
            partnerTippen(main, {true, "HUBER", "Huber KG", "A", "e", "AT483200000012345864", "L-1"}, zb, QStringLiteral("RLNWATWWXXX"));
        ASSERT_FALSE(kunde.isEmpty());
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {QStringLiteral("20012026"), QStringLiteral("1"), QStringLiteral("R1"), kunde, QStringLiteral("4000"),
                        QStringLiteral("120"), QString(), QStringLiteral("Rechnung Huber")});
        d->close();
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(hausbankTippen(main, "GIBAATWWXXX", "AT402011100000012345", "2800", nullptr, false));
        // The bank's statement, written a minute ago, in the folder the house bank proposed.
        const QString ordner = EBankingOrdner::VollerPfad(QStringLiteral("./Import/EBanking/12/CAMT/"));
        EXPECT_EQ(ordner, EBankingOrdner::ImportMandant() + QStringLiteral("CAMT/")) << "the client's folder of the installation";
        ASSERT_TRUE(QDir().mkpath(ordner));
        const QString auszug = ordner + QStringLiteral("auszug-1.xml");
        {
            QFile f(auszug);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(camtAuszug("AT402011100000012345", "GIBAATWWXXX", "120.00", "Huber KG", "AT483200000012345864", "Rechnung R1"));
        }
        // Beside it a statement that reached the folder only in part.
        const QString halb = ordner + QStringLiteral("auszug-2.xml");
        {
            QFile f(halb);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QByteArray ganz = camtAuszug("AT402011100000012345", "GIBAATWWXXX", "80.00", "Huber KG", "AT483200000012345864", "Rechnung R1");
            f.write(ganz.left(ganz.size() / 2));
        }
        for (const QString& p : {auszug, halb}) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        QString fehler;
        EXPECT_TRUE((fehler = qktest::SchemaFehler(auszug, QStringLiteral("/work/shared/testdata/camt/genkgo-camt/xsd/camt.053.001.02.xsd"), true)).isEmpty())
            << fehler.toStdString();
        QAction* a = main.Aktion(QStringLiteral("miBuchenBankautomatik"));
        ASSERT_NE(a, nullptr);
        a->trigger();
        QApplication::processEvents();
        QApplication::processEvents();
        TfmZahlungseingangPreOpen* auswahl = fmZahlungseingangPreOpen;
        ASSERT_NE(auswahl, nullptr) << "the statement selection opened";
        ASSERT_EQ(auswahl->vtFiles->topLevelItemCount(), 1) << "the statement of the folder";
        EXPECT_TRUE(QFile::exists(ordner + QStringLiteral("bak/auszug-1.xml"))) << "read and put aside";
        // The part of a statement is read not at all: the user is told in the log, the file is set
        // aside apart from the statements read.
        EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("bak/auszug-2.xml")));
        EXPECT_TRUE(QFile::exists(ordner + QStringLiteral("fehler/auszug-2.xml")));
        EXPECT_TRUE(main.edLog->toPlainText().contains(QStringLiteral("Datei auszug-2.xml unerwarteter fehler:"))) << main.edLog->toPlainText().toStdString();
        setzeFokus(auswahl->vtFiles);
        taste(Qt::Key_A, Qt::ControlModifier);
        taste(Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        TfmZahlungseingangBuchen* buchen = fmZahlungseingangBuchen;
        ASSERT_NE(buchen, nullptr) << "the booking window opened";
        ASSERT_EQ(buchen->vtResult->topLevelItemCount(), 1);
        const auto status = [buchen] { return buchen->vtResult->topLevelItem(0)->toolTip(0).section(QStringLiteral("\n"), 0, 0).trimmed(); };
        // Matched to the customer's invoice, left to the bookkeeper to look at.
        EXPECT_EQ(status(), QStringLiteral("bitte überprüfen"));
        EXPECT_TRUE(buchen->vtResult->topLevelItem(0)->text(3).contains(QStringLiteral("R1"))) << buchen->vtResult->topLevelItem(0)->text(3).toStdString();
        EXPECT_TRUE(buchen->vtResult->topLevelItem(0)->text(3).startsWith(kunde));
        // The bookkeeper clicks the line; every command below acts on it without a second click.
        QTest::mouseClick(buchen->vtResult->viewport(), Qt::LeftButton, {},
                          buchen->vtResult->visualItemRect(buchen->vtResult->topLevelItem(0)).center());
        ASSERT_TRUE(buchen->vtResult->topLevelItem(0)->isSelected());
        // Ctrl+P prints the turnovers the posting leaves: none while the line is matched; once
        // the bookkeeper set it to "nicht Buchen" (Ctrl+N) the statement's line with its
        // purpose, amount and state, and the invoice it was matched to.
        ui.services.ExpectMessage(QStringLiteral("Keine \"nicht gebuchten Umsätze\" zum Drucken vorhanden!"), mrOk);
        setzeFokus(buchen->vtResult);
        taste(Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "nothing to print while the line is matched";
        aktiv(buchen);
        setzeFokus(buchen->vtResult);
        taste(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(status(), QStringLiteral("nicht Buchen"));
        const QString umsaetze = tmp.file(QStringLiteral("umsaetze.pdf"));
        ListenDruck::SetDruckDialogHook([&umsaetze](TfmDruckenD& dd) {
            dd.rbDatei->click();
            dd.rbPDF->click();
            dd.edAdressierung->setText(umsaetze);
            return true;
        });
        setzeFokus(buchen->vtResult);
        taste(Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        ListenDruck::SetDruckDialogHook({});
        aktiv(buchen);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFile::exists(umsaetze)) << "Ctrl+P printed nothing";
        {
            const QString text = qktest::PdfText(umsaetze);
            EXPECT_FALSE(text.contains(QStringLiteral("#Fehler"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("von ?"))) << text.toStdString();
            for (const QString& z : {QStringLiteral("Rechnung R1.*120,00"), QStringLiteral("nicht Buchen"),
                                     kunde + QStringLiteral("\\s+R1\\s+120,00")})
                EXPECT_TRUE(text.contains(QRegularExpression(z))) << z.toStdString() << "\n" << text.toStdString();
        }
        // The list built anew by Ctrl+N and the print keeps the line marked and current.
        ASSERT_EQ(buchen->vtResult->topLevelItemCount(), 1);
        EXPECT_TRUE(buchen->vtResult->topLevelItem(0)->isSelected()) << "the marked line stays marked";
        EXPECT_EQ(buchen->vtResult->currentItem(), buchen->vtResult->topLevelItem(0));
        setzeFokus(buchen->vtResult);
        taste(Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(status(), QStringLiteral("Bestätigt")) << "released with Ctrl+F";
        taste(Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(fmZahlungseingangBuchen, nullptr) << "all posted, the window closed";
        EXPECT_EQ(saldo("2800"), betrag("120"));
        EXPECT_EQ(saldo(kunde.toLatin1().constData()), Currency());
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        op.GetPB()->First();
        ASSERT_EQ(op.GetPB()->status(), 0);
        EXPECT_TRUE(bool(op.fBezahlt)) << "the invoice is paid";
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
