// "Extras > Export > BMD 5.x (Stammdaten und Salden)..." on the month the new bookkeeper typed:
// the master-data file names the customer, the vendor and the G/L accounts in BMD 5.x's columns,
// the booking file holds a line per G/L account with a balance as the month's vouchers give it;
// files already there are replaced only after the user agreed to both.

#include "app/program/tests/KoreExportHilfen.h"

#include "app/yearexport/FBMDExportD.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLineEdit>

using namespace erstermonat;

namespace bmdstamm {

QList<QStringList> bmdTabelle(const QString& datei)
{
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    QList<QStringList> r;
    for (const QString& z : AnsiToStr(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(z.endsWith(u'\t')) << "every value followed by a TAB: " << z.toStdString();
        r << z.chopped(1).split(u'\t');
    }
    return r;
}

// A balance as the file writes it.
QString bmdBetrag(Currency c) { return koreexport::ohneNullen(c); }

} // namespace bmdstamm

using namespace bmdstamm;

class BmdFuenfExport : public ErsterMonat {
protected:
    void dialog(TfmMainFibu& main, const QString& stamm, const QString& buch, const std::function<void()>& fragen)
    {
        ui.services.ExpectModal(QStringLiteral("fmBMDExportD"), [=](TFormBase* f) {
            auto* d = static_cast<TfmBMDExportD*>(f);
            aktiv(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Export für BMD"));
            feld(d->edStammDaten, stamm);
            feld(d->edBuchungsErfassung, buch);
            fragen();
            aktiv(d);
            QTest::keyClick(d, Qt::Key_F12);
            QApplication::processEvents();
            if (d->isVisible()) {
                aktiv(d);
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD 5.x (Stammdaten und Salden)...")});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
    // The balances of the cash and bank accounts and of each revenue account as the month's
    // vouchers give them, summed here.
    std::map<QString, Currency> erwarteteSalden() const
    {
        const TSummen summe = summen();
        std::map<QString, Currency> erwartet = {{QString::fromLatin1(m().kassa), summe.kassa}, {QString::fromLatin1(m().bank), summe.bank}};
        // each revenue account its invoice's net in credit (the discount lies on its own account)
        for (const TBeleg& v : m().belege)
            if (QByteArray(v.soll) == "K") {
                const Currency brutto = geld(QString::fromLatin1(v.brutto));
                erwartet[QString::fromLatin1(v.haben)] -= brutto - steuerAusBrutto(brutto, v.satz);
            }
        return erwartet;
    }
};

TEST_P(BmdFuenfExport, TheAccountsAndTheirBalancesGoOutInBmdsColumnsAndFilesAreReplacedOnlyWhenAgreed)
{
    const QString ordner = tmp.file(QStringLiteral("bmd5"));
    QDir().mkpath(ordner);
    const QString stamm = ordner + QStringLiteral("/Stammer.txt"), buch = ordner + QStringLiteral("/Buer.txt");
    QByteArray stammErst, buchErst;
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        dialog(main, stamm, buch, [] {});
        QFile a(stamm), b(buch);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        stammErst = a.readAll();
        buchErst = b.readAll();
        // both there: cancelling the first question, or the second after the first, writes nothing
        {
            QFile f(buch);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("alt\r\n");
        }
        dialog(main, stamm, buch, [&] { ui.services.ExpectMessage(QStringLiteral("Datei: '") + QDir::toNativeSeparators(stamm) + QStringLiteral("' existiert bereits!"), mrCancel); });
        dialog(main, stamm, buch, [&] {
            ui.services.ExpectMessage(QStringLiteral("Stammer.txt' existiert bereits! Wollen Sie die vorhandene Datei ersetzen?"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("Buer.txt' existiert bereits!"), mrCancel);
        });
        QFile f(buch);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("alt\r\n")) << "nothing written";
        // agreed to both: replaced
        dialog(main, stamm, buch, [&] {
            ui.services.ExpectMessage(QStringLiteral("Stammer.txt' existiert bereits!"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("Buer.txt' existiert bereits!"), mrYes);
        });
    });
    ASSERT_EQ(rc, 0);
    {
        QFile b(buch);
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_EQ(b.readAll(), buchErst);
    }

    const QList<QStringList> s = bmdTabelle(stamm);
    ASSERT_GE(s.size(), 4);
    ASSERT_EQ(s[0].size(), 34);
    EXPECT_EQ(s[0][0], QStringLiteral("Ktonr"));
    EXPECT_EQ(s[0][16], QStringLiteral("Bank-Ländercode"));
    EXPECT_EQ(s[0][33], QStringLiteral("OP-Kennzeichen"));
    std::map<QString, QStringList> zeile;
    for (const QStringList& z : s.mid(1))
        zeile[z[0]] = z;
    // customers first, then vendors, then the G/L accounts
    EXPECT_EQ(s[1][0], kunde);
    EXPECT_EQ(s[2][0], lieferant);
    const QStringList& k = zeile[kunde];
    ASSERT_EQ(k.size(), 31) << k.join(u'|').toStdString();
    EXPECT_EQ(k[1], QStringLiteral("Huber KG"));
    EXPECT_EQ(k[25], QStringLiteral("0"));
    EXPECT_EQ(k[28], QString::fromLatin1(m().forderungen)) << "the collective account of its area";
    EXPECT_EQ(k[29], QString::fromLatin1(m().nation)) << "the nation code of its address";
    const QStringList& l = zeile[lieferant];
    ASSERT_EQ(l.size(), 31);
    EXPECT_EQ(l[1], QStringLiteral("Maier Handel"));
    EXPECT_EQ(l[28], QString::fromLatin1(m().verbindlichkeiten));
    for (int i : {23, 24, 25, 26, 27})
        EXPECT_EQ(l[i], QStringLiteral(" ")) << i;
    const QStringList& erloes = zeile[QStringLiteral("4000")];
    ASSERT_EQ(erloes.size(), 34);
    EXPECT_EQ(erloes[31], QStringLiteral("20"));
    EXPECT_EQ(erloes[32], QStringLiteral("1")) << "output tax";
    EXPECT_EQ(zeile[QString::fromLatin1(m().belege[3].soll)][32], QStringLiteral("2")) << "input tax";
    EXPECT_EQ(zeile[QString::fromLatin1(m().kassa)][32], QStringLiteral("0"));
    EXPECT_EQ(erloes[33], QStringLiteral("0"));
    for (int i = 3; i < 31; ++i)
        EXPECT_EQ(erloes[i], QStringLiteral(" ")) << i;

    // one line per G/L account with a balance, at the year's end, as the vouchers give them
    const QList<QStringList> b = bmdTabelle(buch);
    ASSERT_GE(b.size(), 2);
    EXPECT_EQ(b[0], (QStringList {QStringLiteral("satzart"), QStringLiteral("konto"), QStringLiteral("belegdat"), QStringLiteral("buchdat"), QStringLiteral("belegnr"),
                                  QStringLiteral("betrag"), QStringLiteral("symbol"), QStringLiteral("bucod")}));
    const std::map<QString, Currency> erwartet = erwarteteSalden();
    std::map<QString, QStringList> buchung;
    for (int i = 1; i < b.size(); ++i) {
        ASSERT_EQ(b[i].size(), 8);
        EXPECT_EQ(b[i][0], QStringLiteral("0"));
        EXPECT_EQ(b[i][4], QString::number(i)) << "numbered from 1";
        EXPECT_EQ(b[i][6], QStringLiteral("BB"));
        EXPECT_EQ(b[i][2], b[i][3]);
        EXPECT_TRUE(b[i][2].endsWith(QStringLiteral("1231"))) << b[i][2].toStdString();
        EXPECT_NE(b[i][5], QStringLiteral("0"));
        EXPECT_TRUE(zeile.count(b[i][1]) && zeile[b[i][1]].size() == 34) << "a G/L account of the master data " << b[i][1].toStdString();
        buchung[b[i][1]] = b[i];
    }
    for (const auto& [konto, saldo] : erwartet) {
        SCOPED_TRACE(konto.toStdString());
        ASSERT_TRUE(buchung.count(konto));
        EXPECT_EQ(buchung[konto][5], bmdBetrag(saldo));
        EXPECT_EQ(buchung[konto][7], saldo > Currency() ? QStringLiteral("1") : QStringLiteral("2"));
    }
}

// Column 27 carries the date of the run of the customer's payment-run line when that run is a
// dunning run; without a line, or with a payment run, it stays blank.
TEST_P(BmdFuenfExport, TheDunningDateIsTheDateOfTheCustomersDunningRun)
{
    const QString ordner = tmp.file(QStringLiteral("bmd5mahn"));
    QDir().mkpath(ordner);
    const QString stamm = ordner + QStringLiteral("/Stammer.txt"), buch = ordner + QStringLiteral("/Buer.txt");
    QStringList spalte;
    QDate laufDatum;
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        const auto lesen = [&] {
            for (const QStringList& z : bmdTabelle(stamm))
                if (z.value(0) == kunde)
                    spalte << z.value(26);
        };
        const auto ersetzen = [&] {
            ui.services.ExpectMessage(QStringLiteral("Stammer.txt' existiert bereits!"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("Buer.txt' existiert bereits!"), mrYes);
        };
        dialog(main, stamm, buch, [] {});
        lesen();
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(kunde);
        k.GetPB()->Get(5);
        ASSERT_EQ(k.GetPB()->status(), 0);
        laufDatum = AktBuchungsJahr->LVon_Datum().ToDate().addDays(45);
        TZahlungsverkehr lauf;
        gebucht([&] {
            lauf.Init();
            lauf.SBezeichnung(QStringLiteral("Lauf"));
            lauf.SDatum(TDateTime::FromDate(laufDatum));
            lauf.SZahlungsverkehrModus_Nr(zvZahlung);
            lauf.SZV_Zahlart_Nr(zzOhne);
            lauf.SStatus_Nr(zsVorschlag);
            lauf.GetPB()->Insert();
            TZahlungsverkehrZeile z;
            z.Init();
            z.fZahlungsverkehr_ID = lauf.fID;
            z.fKonto_ID = k.fID;
            z.fWaehrung_ID = firmenStamm->fWaehrung_Pri_ID;
            z.fZeilennummer = 1;
            z.GetPB()->Insert();
        });
        dialog(main, stamm, buch, ersetzen);
        lesen();
        gebucht([&] {
            lauf.SZahlungsverkehrModus_Nr(zvMahnung);
            lauf.GetPB()->Update();
        });
        dialog(main, stamm, buch, ersetzen);
        lesen();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(spalte.size(), 3);
    EXPECT_EQ(spalte[0], QStringLiteral(" ")) << "no payment-run line";
    EXPECT_EQ(spalte[1], QStringLiteral(" ")) << "a payment run is no dunning";
    // The program's short date form of an Austrian user, with the four-digit year.
    EXPECT_EQ(spalte[2], laufDatum.toString(QStringLiteral("dd.MM.yyyy")));
}

// "BMD NTCS Bilanz..." writes the trial balance of the G/L accounts of the year in the
// data-analysis service's format 3: number, text, kind, debits, credits (negative) and the three
// previous years' balances, ";"-separated; debits and credits add up to the balance the month's
// vouchers give each account.
TEST_P(BmdFuenfExport, TheNtcsTrialBalanceGivesEachGlAccountItsDebitsAndCreditsAsTheVouchersDo)
{
    const QString ordner = tmp.file(QStringLiteral("ntcs"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Bilanz.csv");
    bool stammVerborgen = false;
    QString vorgabe;
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ui.services.ExpectModal(QStringLiteral("fmBMDNTCSExportD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmBMDNTCSExportD*>(f);
            aktiv(d);
            stammVerborgen = !d->edStammDaten->isVisible();
            vorgabe = QDir::fromNativeSeparators(d->edBuchungsErfassung->text());
            feld(d->edBuchungsErfassung, datei);
            QTest::keyClick(d, Qt::Key_F12);
            QApplication::processEvents();
        });
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD NTCS Bilanz...")});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(stammVerborgen);
    EXPECT_TRUE(vorgabe.endsWith(QStringLiteral("/BMD/Bilanz.csv"))) << vorgabe.toStdString();
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray roh = f.readAll();
    ASSERT_TRUE(roh.endsWith("\r\n"));
    std::map<QString, QStringList> zeile;
    for (const QString& z : AnsiToStr(roh).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList w = z.split(u';');
        ASSERT_EQ(w.size(), 8) << z.toStdString();
        EXPECT_FALSE(zeile.count(w[0])) << "each account once";
        zeile[w[0]] = w;
    }
    ASSERT_TRUE(zeile.count(QStringLiteral("4000")));
    EXPECT_EQ(zeile[QStringLiteral("4000")][2], QStringLiteral("4")) << "class 4 is revenue";
    EXPECT_EQ(zeile[QString::fromLatin1(m().bank)][2], QStringLiteral("1"));
    for (const auto& [konto, saldo] : erwarteteSalden()) {
        SCOPED_TRACE(konto.toStdString());
        ASSERT_TRUE(zeile.count(konto));
        const QStringList& w = zeile[konto];
        const Currency soll = geld(w[3]), haben = geld(w[4]);
        EXPECT_GE(soll, Currency());
        EXPECT_LE(haben, Currency()) << "credits are written negative";
        EXPECT_EQ(soll + haben, saldo);
        EXPECT_TRUE(w[3].contains(u',')) << "two decimals with the decimal comma: " << w[3].toStdString();
        for (int i = 5; i < 8; ++i)
            EXPECT_EQ(w[i], QStringLiteral("0,00")) << "no previous years";
    }
}

// The partner columns: the vendor's standard bank connection (account, the bank's code from its
// IBAN, BIC, the bank's nation) and both partners' payment terms ("14 Tage 2 % Skonto, 30 Tage
// netto"); the customer without bank connection leaves the bank columns blank. Column 24 follows
// the customer's dunning block (none: blank, "Keine Mahnsperre": 0, any other: 2), column 25 its
// dunning fees and default interest (both 0, fees only 1, interest only 2, neither 3).
TEST_P(BmdFuenfExport, BankPaymentTermsDunningBlockAndDunningChargesFillThePartnersColumns)
{
    const QString ordner = tmp.file(QStringLiteral("bmd5p"));
    QDir().mkpath(ordner);
    const QString stamm = ordner + QStringLiteral("/Stamm.txt"), buch = ordner + QStringLiteral("/Buch.txt");
    struct TFall {
        const char* was;
        bool gesperrt;
        TMahnsperre sperre;
        bool spesen, zinsen;
        const char* spalte24;
        const char* spalte25;
    };
    const TFall faelle[] = {
        {"no block, fees and interest", false, msKeineSperre, true, true, " ", "0"},
        {"no dunning block, fees only", true, msKeineSperre, true, false, "0", "1"},
        {"bankruptcy, interest only", true, msKonkurs, false, true, "2", "2"},
        {"lawyer, neither", true, msRechtsanwalt, false, false, "2", "3"},
    };
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        bool erster = true;
        for (const TFall& f : faelle) {
            SCOPED_TRACE(f.was);
            {
                // the dunning settings as the DOS takeover writes them
                BeginTransaction();
                TKunde k;
                k.GetPB()->SetStatusFilter({4});
                k.SetKeyKtonr(kunde);
                k.GetPB()->Curr();
                ASSERT_EQ(k.GetPB()->status(), 0);
                if (f.gesperrt)
                    k.SMahnsperre_Nr(f.sperre);
                else
                    k.fMahnsperre_ID = 0;
                k.fMahnspesenverrech = f.spesen;
                k.fVerzugszinsenverrech = f.zinsen;
                k.GetPB()->Update();
                EndTransaction();
            }
            dialog(main, stamm, buch, [&] {
                if (erster)
                    return;
                ui.services.ExpectMessage(QStringLiteral("Stamm.txt' existiert bereits!"), mrYes);
                ui.services.ExpectMessage(QStringLiteral("Buch.txt' existiert bereits!"), mrYes);
            });
            erster = false;
            std::map<QString, QStringList> zeile;
            for (const QStringList& z : bmdTabelle(stamm).mid(1))
                zeile[z[0]] = z;
            const QStringList& k = zeile[kunde];
            ASSERT_EQ(k.size(), 31);
            EXPECT_EQ(k[23], QString::fromLatin1(f.spalte24));
            EXPECT_EQ(k[24], QString::fromLatin1(f.spalte25));
            // payment terms 2 of the standard data for both; the bank only for the vendor
            const QStringList bedingung {QStringLiteral("30"), bmdBetrag(Currency(2)), QStringLiteral("14"), bmdBetrag(Currency()),
                                         QStringLiteral("0")};
            EXPECT_EQ(k.mid(18, 5), bedingung);
            for (int i = 13; i <= 16; ++i)
                EXPECT_EQ(k[i], QStringLiteral(" ")) << "no bank connection, column " << i + 1;
            const QStringList& l = zeile[lieferant];
            ASSERT_EQ(l.size(), 31);
            const QString iban = QString::fromLatin1(m().ibanLieferant);
            EXPECT_EQ(l.mid(13, 4), (QStringList {iban, iban.mid(4, 5), QString::fromLatin1(m().bicLieferant), iban.left(2)}));
            EXPECT_EQ(l.mid(18, 5), bedingung);
        }
    });
    EXPECT_EQ(rc, 0);
}

// The file buttons: the save dialog's choice goes into its field (".txt" added to a name without
// extension), a cancelled dialog leaves the field; the export writes to the chosen files and the
// next opening of the dialog proposes the names of this run.
TEST_P(BmdFuenfExport, TheFileButtonsPutTheChosenFilesIntoTheirFieldsAndTheNextRunProposesThem)
{
    const QString ordner = tmp.file(QStringLiteral("bmd5d"));
    QDir().mkpath(ordner);
    const QString stamm = ordner + QStringLiteral("/Gewaehlt"), buch = ordner + QStringLiteral("/Salden.csv");
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ui.services.ExpectModal(QStringLiteral("fmBMDExportD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmBMDExportD*>(f);
            aktiv(d);
            feld(d->edBuchungsErfassung, ordner + QStringLiteral("/vorher.txt"));
            ui.services.ExpectFileDialog(stamm, true);
            QTest::mouseClick(d->nbStammDaten, Qt::LeftButton);
            EXPECT_EQ(d->edStammDaten->text(), stamm + QStringLiteral(".txt"));
            ui.services.ExpectFileDialog(ordner + QStringLiteral("/nicht.txt"), false);
            QTest::mouseClick(d->nbBuchungsErfassung, Qt::LeftButton);
            EXPECT_EQ(d->edBuchungsErfassung->text(), ordner + QStringLiteral("/vorher.txt")) << "a cancelled dialog changes nothing";
            ui.services.ExpectFileDialog(buch, true);
            QTest::mouseClick(d->nbBuchungsErfassung, Qt::LeftButton);
            EXPECT_EQ(d->edBuchungsErfassung->text(), buch);
            aktiv(d);
            QTest::keyClick(d, Qt::Key_F12);
            QApplication::processEvents();
        });
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD 5.x (Stammdaten und Salden)...")});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(stamm + QStringLiteral(".txt")));
        EXPECT_TRUE(QFileInfo::exists(buch));
        EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/vorher.txt")));
        ui.services.ExpectModal(QStringLiteral("fmBMDExportD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmBMDExportD*>(f);
            EXPECT_EQ(d->edStammDaten->text(), stamm + QStringLiteral(".txt"));
            EXPECT_EQ(d->edBuchungsErfassung->text(), buch);
            aktiv(d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("BMD 5.x (Stammdaten und Salden)...")});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    });
    EXPECT_EQ(rc, 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, BmdFuenfExport, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });
