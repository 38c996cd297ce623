// "Extras > Export > BMD 5.x (Stammdaten und Salden)..." on the month the new bookkeeper typed:
// the master-data file names the customer, the vendor and the G/L accounts in BMD 5.x's columns,
// the booking file holds a line per G/L account with a balance as the month's vouchers give it;
// files already there are replaced only after the user agreed to both.

#include "app/program/tests/KoreExportHilfen.h"

#include "app/yearexport/FBMDExportD.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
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
    const TSummen summe = summen();
    std::map<QString, Currency> erwartet = {{QString::fromLatin1(m().kassa), summe.kassa}, {QString::fromLatin1(m().bank), summe.bank}};
    // each revenue account its invoice's net in credit (the discount lies on its own account)
    for (const TBeleg& v : m().belege)
        if (QByteArray(v.soll) == "K") {
            const Currency brutto = geld(QString::fromLatin1(v.brutto));
            erwartet[QString::fromLatin1(v.haben)] -= brutto - steuerAusBrutto(brutto, v.satz);
        }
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

INSTANTIATE_TEST_SUITE_P(Nationen, BmdFuenfExport, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });
