// Bank connections moved to IBAN from "SEPA - Konvertierung..." with keys: the banks' codes
// cleaned and their BIC completed from the shipped list, the house bank's return file imported
// (checked before anything is stored), and the internal computation from bank code and account.

#include "StammFenster.h"

#include "app/masterdata/FKtonrAufIBAn.h"
#include "app/services/FProtokollD.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/utils/DivUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/ExportUmgebung.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

using stammtest::StammFenster;
using stammtest::kJa;
using stammtest::kNein;

class KtonrAufIBAn : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        altSTD = ProgImportOrdnerSTD;
        altUSR = ProgImportOrdnerUSR;
        altIntern = InternerAdmin;
        ProgImportOrdnerSTD = ProgImportOrdnerUSR = tmp.path() + u'/';
        InternerAdmin = false;
        at = nation("A", "AT", lrOesterreich);
        de = nation("D", "DE", lrDeutschland);
    }
    void TearDown() override
    {
        for (auto* d : Werkzeugfenster<TfmKtonrAufIBAn>())
            d->close();
        QApplication::processEvents();
        ProgImportOrdnerSTD = altSTD;
        ProgImportOrdnerUSR = altUSR;
        InternerAdmin = altIntern;
        StammFenster::TearDown();
    }

    static int32_t nation(const char* code, const char* iso, TLandesregel regel)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
                   n.SCode(QString::fromLatin1(code));
                   n.SISO_Code(QString::fromLatin1(iso));
                   n.fAktiv = true;
                   n.SInterne_Zuordnung_Nr(regel);
               })->fID;
    }
    static int32_t bank(int32_t nationID, const char* nationCode, int32_t code, const char* blz, const char* bic)
    {
        return qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& b) {
                   b.fNation_ID = nationID;
                   b.SNation_Code(QString::fromLatin1(nationCode));
                   b.fCode = code;
                   b.SBlz(QString::fromLatin1(blz));
                   b.SSwiftcode(QString::fromLatin1(bic));
                   b.SBezeichnung_1(QStringLiteral("Bank ") + QString::fromLatin1(blz));
               })->fID;
    }
    static int32_t verbindung(int32_t adresseID, int32_t nationID, int32_t bankID, const char* konto)
    {
        static int code = 0;
        return qktest::MandantTestDb::Insert<TAdresseBank>([&](TAdresseBank& ab) {
                   ab.fCode = ++code;
                   ab.fAdresse_ID = adresseID;
                   ab.fNation_ID = nationID;
                   ab.fBank_ID = bankID;
                   ab.SBankkontoeingabeart_Nr(beKontonummer);
                   ab.SKontoverbindung_Nr(kvBlz);
                   ab.SBankkonto(QString::fromLatin1(konto));
               })->fID;
    }
    // The Austrian house bank "ES" at the bank.
    void hausbankES(int32_t bankID) const
    {
        qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
            h.fCode = 1;
            h.SMatchcode(QStringLiteral("ES"));
            h.fBank_ID = bankID;
            h.fNation_ID = at;
        });
    }
    static std::unique_ptr<TBaseBank> bankRec(int32_t id)
    {
        auto r = StammRecordZuID(TBaseBank::StaticClass(), id);
        return std::unique_ptr<TBaseBank>(static_cast<TBaseBank*>(r.release()));
    }
    static std::unique_ptr<TBaseAdresseBank> verbindungRec(int32_t id)
    {
        auto r = StammRecordZuID(TBaseAdresseBank::StaticClass(), id);
        return std::unique_ptr<TBaseAdresseBank>(static_cast<TBaseAdresseBank*>(r.release()));
    }
    QString datei(const QString& name, const QByteArray& inhalt)
    {
        const QString pfad = QDir(tmp.path()).filePath(name);
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return pfad;
    }
    TfmKtonrAufIBAn* oeffnen() { return WerkzeugOeffnen<TfmKtonrAufIBAn>("miExtrasSonstigesSEPAKonvertierung"); }
    // The protocol the step shows afterwards, saved through its button; its lines come back in log.
    void protokollErwarten(QString& log)
    {
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [this, &log](TFormBase* f) {
            auto* p = qobject_cast<TfmProtokollD*>(f);
            ASSERT_NE(p, nullptr);
            const QString ziel = QDir(tmp.path()).filePath(QStringLiteral("protokoll.txt"));
            ui.services.ExpectFileDialog(ziel);
            p->nbSpeichern->click();
            QFile gespeichert(ziel);
            ASSERT_TRUE(gespeichert.open(QIODevice::ReadOnly));
            log = QString::fromLatin1(gespeichert.readAll());
            gespeichert.close();
            gespeichert.remove();
            p->SetModalResult(mrCancel);
        });
    }

    QTemporaryDir tmp;
    QString altSTD, altUSR;
    bool altIntern = false;
    int32_t at = 0, de = 0;
};

TEST_F(KtonrAufIBAn, OpensWithBothRolesTheHouseBankAndTheReturnFileAndKeepsOneRoleChosen)
{
    const int32_t hausbankBank = bank(at, "A", 1, "20111", "GIBAATWW");
    hausbankES(hausbankBank);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("BLZ/Kontonummer auf IBAN"));
    EXPECT_TRUE(d->cbKunden->isChecked() && d->cbLieferanten->isChecked());
    EXPECT_EQ(d->edHausbank->text(), QStringLiteral("ES"));
    EXPECT_EQ(d->edHausbankBez->text(), QStringLiteral("Bank 20111"));
    EXPECT_EQ(d->edDatei->text(), QDir(tmp.path()).filePath(QStringLiteral("BankVerb.csv")));
    EXPECT_FALSE(d->nbStartAT->isVisible() || d->nbStartDE->isVisible()) << "internal administration only";

    Taste(d->cbKunden, Qt::Key_Space);
    EXPECT_FALSE(d->cbKunden->isChecked());
    Taste(d->cbLieferanten, Qt::Key_Space);
    EXPECT_FALSE(d->cbLieferanten->isChecked());
    EXPECT_TRUE(d->cbKunden->isChecked()) << "unchecking the last role checks the other";

    // An unknown house bank is no house bank.
    FeldTippe(d->edHausbank, QStringLiteral("XX"));
    EXPECT_TRUE(d->edHausbankBez->text().isEmpty());
    ui.services.ExpectMessage(QStringLiteral("Hausbank darf nicht leer sein!"), mrOk);
    Taste(d->nbSchritt2, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);

    // The file chooser starts in the folder of the file named.
    const QString gewaehlt = datei(QStringLiteral("rueck/BankVerb.csv"), "RTRN;\r\n");
    ui.services.ExpectFileDialog(gewaehlt);
    Taste(d->nbDatei, Qt::Key_Space);
    EXPECT_EQ(d->edDatei->text(), gewaehlt);

    Taste(d->cbKunden, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(Werkzeugfenster<TfmKtonrAufIBAn>().empty()) << "Esc closes";
}

TEST_F(KtonrAufIBAn, StepOneCleansBankCodesAndCompletesMissingBicsOnly)
{
    const int32_t sechsstellig = bank(at, "A", 123456, "12000", "");
    const int32_t achtstellig = bank(at, "A", 200000, "12345678", "");
    const int32_t keineZahl = bank(at, "A", 300000, "XY", "");
    const int32_t gesetzt = bank(at, "A", 50, "12000", "OLDBATWW");
    const int32_t deutsch = bank(de, "D", 60, "37040044", "");
    const int32_t deutschLeer = bank(de, "D", 61, "10000000", "");
    datei(QStringLiteral("FBStdDAT/Bank-AT-BIC.TXT"), "BLZ\tBIC\r\n12000\tBKAUATWW\r\n12345678\tnot a bic\r\n");
    datei(QStringLiteral("FBStdDAT/Bank-DE-BIC.TXT"), "BLZ\tBIC\n37040044\tCOBADEFFXXX\n");

    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Swift/BIC der österreichischen Banken wurden aktualisiert!"), mrOk);
    Taste(d->nbSchritt1, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);

    const struct {
        int32_t id;
        int32_t code;
        const char* bic;
    } erwartet[] = {
        {sechsstellig, 12000, "BKAUATWW"},
        {achtstellig, 95000, ""}, // the list's line for it holds no valid BIC
        {keineZahl, 94999, ""},
        {gesetzt, 50, "OLDBATWW"},
        {deutsch, 60, ""},
    };
    for (const auto& e : erwartet) {
        auto b = bankRec(e.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->fCode, e.code) << b->LBlz().toStdString();
        EXPECT_EQ(b->LSwiftcode().trimmed(), QString::fromLatin1(e.bic)) << b->LBlz().toStdString();
    }

    // The pop-up's "für deutsche Banken" completes the German banks.
    ui.services.ExpectMessage(QStringLiteral("Swift/BIC der deutschen Banken wurden aktualisiert!"), mrOk);
    Fokus(d->nbSchritt1);
    // The pop-up runs its own loop: it is worked once it is open.
    QTimer::singleShot(0, [] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr) << "no pop-up";
        QTest::keyClick(m, Qt::Key_Down);
        QTest::keyClick(m, Qt::Key_Return);
    });
    QContextMenuEvent menuTaste(QContextMenuEvent::Keyboard, d->nbSchritt1->rect().center());
    QApplication::sendEvent(d->nbSchritt1, &menuTaste);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(bankRec(deutsch)->LSwiftcode().trimmed(), QStringLiteral("COBADEFFXXX"));
    EXPECT_TRUE(bankRec(deutschLeer)->LSwiftcode().trimmed().isEmpty());
}

TEST_F(KtonrAufIBAn, TheInternalMenuEntryCleansTheBankCodesAlone)
{
    const int32_t gross = bank(at, "A", 700000, "33000", "");
    const int32_t klein = bank(at, "A", 700, "33000", "");
    datei(QStringLiteral("FBStdDAT/Bank-AT-BIC.TXT"), "BLZ\tBIC\r\n33000\tRZBAATWW\r\n");
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miInternBankCodeBereinigen"));
    ASSERT_TRUE(befehl);
    befehl(main);
    EXPECT_EQ(bankRec(gross)->fCode, 33000);
    EXPECT_EQ(bankRec(klein)->fCode, 700);
    EXPECT_TRUE(bankRec(gross)->LSwiftcode().trimmed().isEmpty()) << "no BIC completion here";
}

TEST_F(KtonrAufIBAn, StepThreeImportsTheReturnFileAtItsSeparatorForTheChosenRoles)
{
    const QString iban1 = CalcIban(QStringLiteral("AT"), QStringLiteral("12000"), QStringLiteral("12345678"));
    const QString iban2 = CalcIban(QStringLiteral("AT"), QStringLiteral("20111"), QStringLiteral("87654321"));
    ASSERT_FALSE(iban1.isEmpty() || iban2.isEmpty());
    for (const char trenner : {';', ','}) {
        SCOPED_TRACE(trenner);
        const int32_t bankOhneBic = bank(at, "A", trenner == ';' ? 1 : 11, "12000", "");
        const int32_t bankMitBic = bank(at, "A", trenner == ';' ? 2 : 12, "20111", "ALTEATWW");
        const int32_t kunde = verbindung(Adresse("Kunde GmbH", true, false), at, bankOhneBic, "12345678");
        const int32_t lieferant = verbindung(Adresse("Lieferant AG", false, true), at, bankMitBic, "87654321");
        const int32_t keineRolle = verbindung(Adresse("Interessent", false, false), at, bankOhneBic, "12345678");
        const int32_t ungueltig = verbindung(Adresse("Falsch KG", true, false), at, bankOhneBic, "555");
        const QByteArray t(1, trenner);
        const QString pfad = datei(QStringLiteral("BankVerb%1.csv").arg(trenner == ';' ? 1 : 2),
                                   "RTRN" + t + "header\r\n" + "12000" + t + "12345678" + t + "BKAUATWW" + t + iban1.toLatin1()
                                       + "\r\n\r\n" + "20111" + t + "87654321" + t + "NEUEATWW" + t + iban2.toLatin1() + "\r\n"
                                       + "12000" + t + "555" + t + "BKAUATWW" + t + "AT000000000000000555\r\n" + "12000" + t
                                       + "999" + t + t + "\r\n");

        auto* d = oeffnen();
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edDatei, pfad);
        QString log;
        protokollErwarten(log);
        Taste(d->nbSchritt3, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(log.contains(QStringLiteral("Zeile 4 Lieferant AG ") + iban2
                                 + QStringLiteral(" Swiftcode bei Bank %1/ALTEATWW wurde geändert auf: NEUEATWW").arg(trenner == ';' ? 2 : 12)))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Zeile 5: IBAN AT000000000000000555 oder BIC BKAUATWW ungültig"))) << log.toStdString();

        for (auto [id, iban] : {std::pair {kunde, iban1}, std::pair {lieferant, iban2}}) {
            auto v = verbindungRec(id);
            EXPECT_EQ(v->LBankkontoeingabeart_Nr(), beIBAN);
            EXPECT_EQ(v->LKontoverbindung_Nr(), kvSwift);
            EXPECT_EQ(v->LBankkonto().trimmed(), iban);
            EXPECT_EQ(v->LBankkontoBereinigt().trimmed(), iban) << "the search key follows the account";
        }
        for (int32_t id : {keineRolle, ungueltig}) {
            auto v = verbindungRec(id);
            EXPECT_EQ(v->LBankkontoeingabeart_Nr(), beKontonummer) << "neither customer nor vendor, or an invalid IBAN";
            EXPECT_EQ(v->LKontoverbindung_Nr(), kvBlz);
        }
        EXPECT_EQ(bankRec(bankOhneBic)->LSwiftcode().trimmed(), QStringLiteral("BKAUATWW"));
        EXPECT_EQ(bankRec(bankMitBic)->LSwiftcode().trimmed(), QStringLiteral("NEUEATWW"));
        d->close();
        QApplication::processEvents();
    }
}

TEST_F(KtonrAufIBAn, StepTwoExportsTheConnectionsTheServiceTakesAndPreparesTheMailToTheHouseBank)
{
    qktest::ExportUmgebung umgebung;
    const int32_t oesterreich = bank(at, "A", 1, "20111", "GIBAATWW");
    const int32_t zuHoch = bank(at, "A", 2, "99000", "");
    const int32_t deutsch = bank(de, "D", 3, "37040044", "COBADEFFXXX");
    hausbankES(oesterreich);
    {
        // Nothing to export is said, and no mail goes out.
        auto* d = oeffnen();
        ASSERT_NE(d, nullptr);
        ui.services.ExpectMessage(QStringLiteral("Keine Bankverbindungen für den Export gefunden!"), mrOk);
        Taste(d->nbSchritt2, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(umgebung.desktop.calls.isEmpty());
        d->close();
        QApplication::processEvents();
    }
    const int32_t kunde = Adresse("Kunde Eins", true, false);
    const int32_t lieferant = Adresse("Lieferant Zwei", false, true);
    verbindung(kunde, at, oesterreich, "12-345");
    verbindung(kunde, at, oesterreich, "5");                   // one digit
    verbindung(kunde, at, zuHoch, "234573201");                // no Austrian bank code
    verbindung(Adresse("Interessent", false, false), at, oesterreich, "234573201");
    verbindung(lieferant, de, deutsch, "532013000");
    verbindung(lieferant, de, deutsch, "7");                   // one digit
    qktest::MandantTestDb::Insert<TAdresseBank>([&](TAdresseBank& ab) {
        ab.fCode = 900;
        ab.fAdresse_ID = kunde;
        ab.fNation_ID = at;
        ab.fBank_ID = oesterreich;
        ab.SBankkontoeingabeart_Nr(beIBAN);
        ab.SKontoverbindung_Nr(kvSwift);
        ab.SBankkonto(QStringLiteral("AT611904300234573201"));
    });

    const QString ziel = QDir(umgebung.tmp.path()).filePath(
        QStringLiteral("BankVerb_") + QString::number(MandantEinstMandantNummer ? MandantEinstMandantNummer() : 0)
        + QStringLiteral(".csv"));
    const struct {
        bool lieferanten;
        QStringList zeilen;
    } faelle[] = {
        {true, {QStringLiteral("20111;12345;Kunde Eins;GIBAATWW"), QStringLiteral("37040044;532013000;Lieferant Zwei;COBADEFFXXX")}},
        {false, {QStringLiteral("20111;12345;Kunde Eins;GIBAATWW")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.lieferanten);
        umgebung.desktop.calls.clear();
        auto* d = oeffnen();
        ASSERT_NE(d, nullptr);
        if (!f.lieferanten)
            Taste(d->cbLieferanten, Qt::Key_Space);
        ui.services.ExpectMessage(QStringLiteral("Datei wurde erstellt:\r\n") + ziel
                                      + QStringLiteral("\r\nEs wird nun eine E-Mail generiert. Ergänzen Sie dort die fehlenden "
                                                       "Daten:\r\nEmpfänger E-Mail-Adresse, Ansprechpartner bei ihrer Hausbank usw."),
                                  mrOk);
        Taste(d->nbSchritt2, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        QFile datei(ziel);
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLatin1(datei.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), f.zeilen);
        datei.close();

        ASSERT_EQ(umgebung.desktop.calls.size(), 1);
        const QStringList& mail = umgebung.desktop.calls[0];
        EXPECT_EQ(mail.value(0), QStringLiteral("xdg-email"));
        EXPECT_EQ(mail.value(mail.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("IBAN-/BIC-Konvertierungsservice"));
        EXPECT_EQ(mail.value(mail.indexOf(QStringLiteral("--body")) + 1), HausbankBriefText(true));
        EXPECT_TRUE(mail.value(mail.indexOf(QStringLiteral("--attach")) + 1).endsWith(QFileInfo(ziel).fileName()));
        EXPECT_FALSE(mail.last().contains(u'@')) << "the user adds the recipient";
        d->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(HausbankBriefText(true).contains(QStringLiteral("Vorgaben der STUZZA")));
    EXPECT_EQ(HausbankBriefText(false), QStringLiteral("Sehr geehrte Damen und Herren!\r\n\r\n\r\nVielen dank im Voraus.\r\n"))
        << "the service's paragraph is for an Austrian house bank";
}

TEST_F(KtonrAufIBAn, StepThreeRefusesAMissingFileAndOneWithoutItsHeader)
{
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    const QString fehlt = QDir(tmp.path()).filePath(QStringLiteral("fehlt.csv"));
    const QString ohneKopf = datei(QStringLiteral("ohne.csv"), "12000;12345678;BKAUATWW;AT611904300234573201\r\n");
    const struct {
        QString pfad;
        QString meldung;
    } faelle[] = {
        {fehlt, QStringLiteral("Datei ") + fehlt + QStringLiteral(" existiert nicht!")},
        {ohneKopf, QStringLiteral("Falsches Dateiformat! Datei muss mit \"RTRN\" beginnen!")},
    };
    for (const auto& f : faelle) {
        FeldTippe(d->edDatei, f.pfad);
        ui.services.ExpectMessage(f.meldung, mrOk);
        Taste(d->nbSchritt3, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0) << f.pfad.toStdString();
    }
}

TEST_F(KtonrAufIBAn, TheInternalComputationAsksFirstAndReportsBanksWithoutBic)
{
    const int32_t atBank = bank(at, "A", 1, "19043", "BKAUATWW");
    const int32_t ohneBic = bank(at, "A", 2, "20111", "");
    const int32_t deBank = bank(de, "D", 3, "37040044", "COBADEFFXXX");
    const int32_t keineRolle = verbindung(0, at, atBank, "234573201");
    const int32_t kunde = verbindung(Adresse("Kunde", true, false), at, atBank, "234573201");
    const int32_t fehlend = verbindung(Adresse("Ohne BIC", true, false), at, ohneBic, "11111");
    const int32_t deutsch = verbindung(Adresse("Deutsch", true, false), de, deBank, "532013000");

    InternerAdmin = true;
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->nbStartAT->isVisible() && d->nbStartDE->isVisible());
    const QString frage = QStringLiteral("Soll die BLZ/Ktonr auf BIC/IBAN umgewandelt werden?");

    ui.services.ExpectMessage(frage, kNein);
    Taste(d->nbStartAT, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(verbindungRec(kunde)->LBankkontoeingabeart_Nr(), beKontonummer) << "no means nothing changes";

    ui.services.ExpectMessage(frage, kJa);
    QString log;
    protokollErwarten(log);
    Taste(d->nbStartAT, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("BIC Code fehlt bei "))) << log.toStdString();
    const QString iban = QStringLiteral("AT611904300234573201");
    for (int32_t id : {keineRolle, kunde}) {
        auto v = verbindungRec(id);
        EXPECT_EQ(v->LBankkonto().trimmed(), iban) << "with both roles every connection is converted";
        EXPECT_EQ(v->LBankkontoeingabeart_Nr(), beIBAN);
        EXPECT_EQ(v->LKontoverbindung_Nr(), kvSwift);
    }
    EXPECT_EQ(verbindungRec(fehlend)->LBankkontoeingabeart_Nr(), beKontonummer);
    EXPECT_EQ(verbindungRec(deutsch)->LBankkontoeingabeart_Nr(), beKontonummer) << "only the Austrian ones";

    // Vendors only: a customer's German connection stays.
    Taste(d->cbKunden, Qt::Key_Space);
    ui.services.ExpectMessage(frage, kJa);
    Taste(d->nbStartDE, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(verbindungRec(deutsch)->LBankkontoeingabeart_Nr(), beKontonummer);
    Taste(d->cbKunden, Qt::Key_Space);
    ui.services.ExpectMessage(frage, kJa);
    Taste(d->nbStartDE, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(verbindungRec(deutsch)->LBankkonto().trimmed(), QStringLiteral("DE89370400440532013000"));
}

TEST_F(KtonrAufIBAn, TheComputationIsRefusedOutsideInternalAdministration)
{
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Automatische Umrechnung ist leider (noch) nicht möglich!"), mrOk);
    // The button is hidden, its click is what a script or shortcut would do.
    d->nbStartAT->click();
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
