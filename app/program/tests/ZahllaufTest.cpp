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
        feld(p.kunde ? d->edKuZahlart : d->edLiZahlart, QString::fromLatin1(p.zahlart));
        feld(p.kunde ? d->edKuEigLiNr : d->edLiEigKdNr, QString::fromLatin1(p.eigeneNummer));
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
    // The whole first run of a new client of the nation, through its start; answers the file.
    QString ersterLauf(const TErsterLauf& f, const QString& faellig)
    {
        mandantAngelegt(QString::fromLatin1(f.nation));
        if (HasFatalFailure())
            return QString();
        wiederAnmeldenErwarten();
        QString datei;
        const int rc = starten([&](TfmMainFibu& main) {
            ASSERT_NO_FATAL_FAILURE(schemasAblegen());
            ASSERT_NO_FATAL_FAILURE(bankenlisteEinlesen(main, f.bankenIso, f.bankenliste, QString::fromUtf8(f.bankenMeldung)));
            const QString zb = zahlungsbedingung(main, f.partner.kunde);
            ASSERT_FALSE(zb.isEmpty());
            const QString konto = partnerTippen(main, f.partner, zb, QString::fromLatin1(f.partnerBic));
            ASSERT_FALSE(konto.isEmpty());
            TfmBuchenD* d = buchungserfassungOeffnen(main);
            ASSERT_NE(d, nullptr);
            const QString soll = f.partner.kunde ? konto : QString::fromLatin1(f.gegenkonto);
            const QString haben = f.partner.kunde ? QString::fromLatin1(f.gegenkonto) : konto;
            belegTippen(d, {QStringLiteral("20012026"), QString::fromLatin1(f.belegart), QString::fromLatin1(f.beleg), soll, haben,
                            QString::fromLatin1(f.brutto), QString(), QStringLiteral("Erste Rechnung")});
            EXPECT_EQ(ui.services.Pending(), 0);
            d->close();
            QApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(hausbankTippen(main, f.hausbankBic, f.hausbankIban, f.hausbankKonto, f.glaeubigerId, f.bicAusgeben));
            const int32_t lauf = vorschlag(main, f.befehl, f.editor, faellig, konto, QString::fromLatin1(f.beleg));
            TZahlungsverkehr zv;
            ASSERT_TRUE(OPLiesID(zv, lauf));
            EXPECT_EQ(zv.LStatus_Nr(), zsErledigt) << "the run is issued with its file";
            datei = EBankingOrdner::Export() + QString::fromLatin1(f.datei);
        });
        EXPECT_EQ(rc, 0);
        return datei;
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
        {
            QFile f(auszug);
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
        buchen->vtResult->setCurrentItem(buchen->vtResult->topLevelItem(0));
        buchen->vtResult->topLevelItem(0)->setSelected(true);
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
