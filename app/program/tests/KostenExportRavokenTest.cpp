// The cost export for the outside cost-accounting system, "Extras > Export > Ravoken..." and
// "Brisel..." in the service mode, on the month the new bookkeeper typed: every voucher's lines
// add up to zero, the invoices with a revenue account go into the "_AR" file with their net
// amounts, the payment writes the invoice it settles in its share, an expense with a cost
// distribution writes its cost line; a range without vouchers writes the headers only, and a
// target that cannot be written leaves the earlier export as it was.

#include "app/program/tests/KoreExportHilfen.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/yearexport/FRavokenExport.h"
#include "app/yearexport/KostenExport.h"
#include "base/controls/CCtrls.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

using namespace erstermonat;

namespace ravoken {

// A file the export wrote: its lines in the Windows code page, each ended by CR LF, split at TAB.
QList<QStringList> tabelle(const QString& datei)
{
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.endsWith("\r\n")) << datei.toStdString();
    QList<QStringList> r;
    for (const QString& z : AnsiToStr(b).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        r << z.split(u'\t');
    return r;
}

// An amount as the new layout writes it.
QString betrag(Currency c) { return koreexport::ohneNullen(c); }

QList<QStringList> mit(const QList<QStringList>& zeilen, int spalte, const QString& wert)
{
    QList<QStringList> r;
    for (const QStringList& f : zeilen)
        if (f.size() > spalte && f[spalte] == wert)
            r << f;
    return r;
}

// "#,##0.00" as the layout before 2009 writes it.
QString gruppiert(Currency c)
{
    QString t = cent(c).ToString(2);
    const bool minus = t.startsWith(u'-');
    if (minus)
        t.remove(0, 1);
    QString ganz = t.left(t.indexOf(u'.'));
    for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
        ganz.insert(i, u'.');
    return (minus ? QStringLiteral("-") : QString()) + ganz + u',' + t.mid(t.indexOf(u'.') + 1);
}

QString tag(const char* ddmmyyyy) { return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("ddMMyyyy")).toString(QStringLiteral("dd.MM.yyyy")); }

// A cost object of that code put on the distribution of the G/L account, as the bookkeeper
// completes the account's cost split.
void kostentraegerVerteilt(const QString& ktonr, const QString& code)
{
    const int32_t id = einfuegen<TBaseKostentraeger>([&](TBaseKostentraeger& t) {
        t.SCode(code);
        t.SBezeichnung(QStringLiteral("Kostenträger ") + code);
    });
    verteilungAendern(ktonr, [id](TBaseSachkontoKst& v) { v.fKostentraeger_ID = id; });
}

const QString kKopf = QStringLiteral(
    "Kostenart\tBelegdatum\tBelegnummer\tMitarbeiternummer\tKostenträger\tStandortKFZ\tBetrag\tJHID\tBuchungstext\tPersKonto\tSachkonto\tErstellt\tGeändert");

} // namespace ravoken

using namespace ravoken;

class KostenExportRavoken : public ErsterMonat {
protected:
    // The dialog of a menu entry: the file typed, the range when given, "Start" with F12, then
    // the answer expected and the dialog closed with Esc.
    void exportieren(TfmMainFibu& main, const char* eintrag, const QString& datei, const QString& von, const QString& bis, const QString& antwort,
                     const std::function<void(TfmRavokenExport*)>& pruefen = {})
    {
        ui.services.ExpectModal(QStringLiteral("fmRavokenExport"), [=](TFormBase* f) {
            auto* d = static_cast<TfmRavokenExport*>(f);
            aktiv(d);
            if (pruefen)
                pruefen(d);
            feld(d->edFileName, datei);
            if (!von.isEmpty()) {
                feld(d->edVon, von);
                feld(d->edBis, bis);
            }
            ui.services.ExpectMessage(antwort, mrOk);
            aktiv(d);
            QTest::keyClick(d, Qt::Key_F12);
            QApplication::processEvents();
            aktiv(d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QString::fromUtf8(eintrag)});
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
};

TEST_P(KostenExportRavoken, TheMonthsVouchersBalanceTheInvoicesGoToTheInvoiceFileAndThePaymentWritesItsShare)
{
    const QString ordner = tmp.file(QStringLiteral("kore"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/export.txt"), brisel = ordner + QStringLiteral("/brisel.txt");
    const QString vor2009 = ordner + QStringLiteral("/alt.txt");
    const QString leer = ordner + QStringLiteral("/leer.txt"), fest = ordner + QStringLiteral("/fest/export.txt");
    const double vorher = TDateTime::Now().Value();
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        // paper and toner on cost centre A1, cost type KA1 and cost object KT1, as the bookkeeper
        // sets the account's distribution up, then a second cash expense
        ASSERT_NO_FATAL_FAILURE(koreexport::tonerGekauft(main, QString::fromLatin1(m().kassa), QStringLiteral("Toner \"XL\""),
                                                         [] { kostentraegerVerteilt(QStringLiteral("7600"), QStringLiteral("KT1")); }));

        exportieren(main, "Ravoken...", datei, QString(), QString(), QStringLiteral("wurde erstelle."), [](TfmRavokenExport* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Ravoken Export"));
            EXPECT_TRUE(d->cbNewExport->isVisible() && d->cbNewExport->isChecked());
            EXPECT_FALSE(d->edKtr->isVisible()) << "the cost object belongs to the customer variant";
            // the last 30 days of changes
            const QDate heute = TDateTime::Now().ToDate();
            EXPECT_EQ(d->edBis->GetAsDateTime().ToDate(), heute);
            EXPECT_EQ(d->edVon->GetAsDateTime().ToDate(), heute.addDays(-30));
        });
        exportieren(main, "Brisel...", brisel, QStringLiteral("01012026"), QStringLiteral("31012026"), QStringLiteral("wurde erstelle."), [](TfmRavokenExport* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Kore Export Brisel"));
            EXPECT_FALSE(d->cbNewExport->isVisible());
            EXPECT_TRUE(d->edKtr->isVisible());
        });
        // the layout before 2009
        exportieren(main, "Ravoken...", vor2009, QString(), QString(), QStringLiteral("wurde erstelle."), [](TfmRavokenExport* d) {
            QTest::mouseClick(d->cbNewExport, Qt::LeftButton, {}, QPoint(4, d->cbNewExport->height() / 2));
            EXPECT_FALSE(d->cbNewExport->isChecked());
        });
        // changes of years ago: nothing but the headers
        exportieren(main, "Ravoken...", leer, QStringLiteral("01012020"), QStringLiteral("31012020"), QStringLiteral("wurde erstelle."));
        // the invoice file's name taken by a folder: the export stops and the earlier file stays
        QDir().mkpath(TKostenExport::RechnungsDatei(fest));
        {
            QFile alt(fest);
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            alt.write("alt\r\n");
        }
        exportieren(main, "Ravoken...", fest, QString(), QString(), QStringLiteral("kann nicht geschrieben werden"));
    });
    EXPECT_EQ(rc, 0);

    const QList<QStringList> haupt = tabelle(datei), ar = tabelle(TKostenExport::RechnungsDatei(datei));
    const std::string h = [&] {
        QStringList z;
        for (const QStringList& f : haupt + ar)
            z << f.join(u'|');
        return z.join(u'\n').toStdString();
    }();
    ASSERT_GE(haupt.size(), 1);
    ASSERT_GE(ar.size(), 1);
    EXPECT_EQ(haupt[0].join(u'\t'), kKopf);
    EXPECT_EQ(ar[0].join(u'\t'), kKopf);
    // each voucher part's lines add up to zero, in both files
    for (const QList<QStringList>* t : {&haupt, &ar}) {
        std::map<QString, Currency> teile;
        for (const QStringList& f : t->mid(1)) {
            ASSERT_EQ(f.size(), 13) << h;
            teile[f[7]] += geld(f[6]);
            // the times as the numbers of days they are, written during this run
            bool ok = false;
            const double erstellt = QString(f[11]).replace(u',', u'.').toDouble(&ok);
            EXPECT_TRUE(ok && erstellt >= std::floor(vorher) && erstellt <= TDateTime::Now().Value()) << f[11].toStdString();
        }
        for (const auto& [jhid, summe] : teile)
            EXPECT_EQ(summe, Currency()) << jhid.toStdString() << "\n" << h;
    }
    const QString kundeNr = kunde, lieferantNr = lieferant;
    bool erste = true;
    for (const TBeleg& b : m().belege) {
        SCOPED_TRACE(b.nummer);
        const Currency brutto = geld(QString::fromLatin1(b.brutto)), netto = brutto - steuerAusBrutto(brutto, b.satz);
        const QString nr = QString::fromLatin1(b.nummer), text = u'"' + QString::fromUtf8(b.text) + u'"';
        if (QByteArray(b.soll) == "K") {
            // the invoice with its revenue account in the invoice file, net, at its own date
            const QList<QStringList> r = mit(ar, 2, nr);
            ASSERT_EQ(r.size(), 2) << h;
            EXPECT_EQ(r[0][0], QString::fromLatin1(m().forderungen)) << "the customer's line under its collective account";
            EXPECT_EQ(r[0][10], kundeNr);
            EXPECT_EQ(r[0][6], betrag(netto));
            EXPECT_EQ(r[1][0], QString::fromLatin1(b.haben));
            EXPECT_EQ(r[1][10], QString::fromLatin1(b.haben));
            EXPECT_EQ(r[1][6], betrag(-netto));
            for (const QStringList& f : r) {
                EXPECT_EQ(f[1], tag(b.datum));
                EXPECT_EQ(f[8], text);
                EXPECT_EQ(f[9], kundeNr);
                EXPECT_TRUE(f[7].endsWith(QStringLiteral("01"))) << "the voucher's split 1";
                EXPECT_TRUE(f[3].isEmpty() && f[4].isEmpty() && f[5].isEmpty());
            }
            // only the paid one in the main file: number 99 of the payment, at the payment's date,
            // in the share the payment settles
            const QList<QStringList> z = mit(haupt, 2, nr);
            if (!erste) {
                EXPECT_TRUE(z.isEmpty()) << h;
                continue;
            }
            erste = false;
            const Currency gezahlt = geld(QString::fromLatin1(m().zahlungBetrag));
            const Currency anteil = cent(Currency::FromRaw(netto.Raw() * gezahlt.Raw() / brutto.Raw()));
            ASSERT_EQ(z.size(), 2) << h;
            EXPECT_EQ(z[0][0], QString::fromLatin1(m().forderungen));
            EXPECT_EQ(z[0][6], betrag(anteil));
            EXPECT_EQ(z[1][0], QString::fromLatin1(b.haben));
            EXPECT_EQ(z[1][6], betrag(-anteil));
            for (const QStringList& f : z) {
                EXPECT_EQ(f[1], tag(m().zahlungDatum));
                EXPECT_TRUE(f[7].endsWith(QStringLiteral("99"))) << f[7].toStdString();
                EXPECT_EQ(f[7].chopped(2), r[0][7].chopped(2)) << "the invoice's voucher";
            }
        } else {
            // incoming invoices and expenses when they are booked, in the main file only
            EXPECT_TRUE(mit(ar, 2, nr).isEmpty()) << h;
            const QList<QStringList> z = mit(haupt, 2, nr);
            ASSERT_EQ(z.size(), 2) << h;
            EXPECT_EQ(z[0][0], QString::fromLatin1(b.soll));
            EXPECT_EQ(z[0][6], betrag(netto));
            const bool lief = QByteArray(b.haben) == "L";
            EXPECT_EQ(z[1][0], lief ? QString::fromLatin1(m().verbindlichkeiten) : QString::fromLatin1(b.haben));
            EXPECT_EQ(z[1][10], lief ? lieferantNr : QString::fromLatin1(b.haben));
            EXPECT_EQ(z[1][6], betrag(-netto));
            for (const QStringList& f : z) {
                EXPECT_EQ(f[1], tag(b.datum));
                EXPECT_EQ(f[8], text);
                EXPECT_EQ(f[9], lief ? lieferantNr : QString());
            }
        }
    }
    // the payment's discount is a split of its own
    EXPECT_FALSE(mit(haupt, 2, QString::fromLatin1(m().zahlungNummer)).isEmpty()) << h;
    // the toner on its cost type and cost object; the quotes of its text doubled
    const QList<QStringList> toner = mit(haupt, 2, QStringLiteral("KA26002"));
    ASSERT_EQ(toner.size(), 2) << h;
    EXPECT_EQ(toner[0][0], QStringLiteral("KA1"));
    EXPECT_EQ(toner[0][4], QStringLiteral("KT1"));
    EXPECT_EQ(toner[0][6], QStringLiteral("100"));
    EXPECT_EQ(toner[0][10], QStringLiteral("7600"));
    EXPECT_EQ(toner[0][8], QStringLiteral("\"Toner \"\"XL\"\"\""));
    EXPECT_EQ(toner[1][0], QString::fromLatin1(m().kassa));
    EXPECT_EQ(toner[1][6], QStringLiteral("-100"));

    // the layout before 2009: a line per invoice and payment of a customer or vendor, with the
    // net, VAT and gross of the counter line; the payment's net before VAT of its invoice
    const QList<QStringList> alt = tabelle(vor2009);
    ASSERT_GE(alt.size(), 1);
    EXPECT_EQ(alt[0].join(u'\t'), QStringLiteral("JID\tErstellt\tGeaendert\tIstZahlung\tBuchBelegart\tBuchBelegdatum\tBuchBelegnummer\tRechBelegart\t"
                                                 "RechDatum\tRechNummer\tFaellig\tSollKonto\tHabenKonto\tIstKunde\tFirmenname\tBuchungstext\t"
                                                 "Kostentraeger\tNetto\tMwst\tBrutto\tMwstProzent\tZahlungNetto\tZahlungKtr"));
    for (const QStringList& f : alt)
        EXPECT_EQ(f.size(), 23) << f.join(u'|').toStdString();
    for (const TBeleg& beleg : m().belege) {
        SCOPED_TRACE(beleg.nummer);
        const QList<QStringList> z = mit(alt, 6, QString::fromLatin1(beleg.nummer));
        if (QByteArray(beleg.haben) == m().kassa) {
            EXPECT_TRUE(z.isEmpty()) << "no customer or vendor";
            continue;
        }
        ASSERT_EQ(z.size(), 1);
        const Currency brutto = geld(QString::fromLatin1(beleg.brutto)), steuer = steuerAusBrutto(brutto, beleg.satz);
        const bool verkauf = QByteArray(beleg.soll) == "K";
        const QStringList& f = z[0];
        EXPECT_EQ(f[3], QStringLiteral("N"));
        EXPECT_EQ(f[5], tag(beleg.datum));
        EXPECT_EQ(f[9], QString::fromLatin1(beleg.nummer)) << "the open item's number";
        EXPECT_EQ(f[11], verkauf ? kundeNr : QString::fromLatin1(beleg.soll));
        EXPECT_EQ(f[12], verkauf ? QString::fromLatin1(beleg.haben) : lieferantNr);
        EXPECT_EQ(f[13], verkauf ? QStringLiteral("J") : QStringLiteral("N"));
        EXPECT_EQ(f[15], QString::fromUtf8(beleg.text));
        EXPECT_EQ(f[17], gruppiert(brutto - steuer));
        EXPECT_EQ(f[18], gruppiert(steuer));
        EXPECT_EQ(f[19], gruppiert(brutto));
        EXPECT_EQ(f[20], QString::number(beleg.satz) + QStringLiteral(",00"));
        EXPECT_EQ(f[21], QStringLiteral("0,00"));
    }
    {
        const QList<QStringList> z = mit(mit(alt, 6, QString::fromLatin1(m().zahlungNummer)), 11, QString::fromLatin1(m().bank));
        ASSERT_EQ(z.size(), 1) << "the payment on the bank";
        const QStringList& f = z[0];
        const Currency gezahlt = geld(QString::fromLatin1(m().zahlungBetrag));
        EXPECT_EQ(f[3], QStringLiteral("J"));
        EXPECT_EQ(f[9], QString::fromLatin1(m().belege.front().nummer)) << "the invoice it pays";
        EXPECT_EQ(f[12], kundeNr);
        EXPECT_EQ(f[17], gruppiert(-gezahlt));
        EXPECT_EQ(f[18], QStringLiteral("0,00"));
        // before the 20 % of the invoice: 1 212,75 / 1,2 = 1 010,625
        EXPECT_EQ(f[21], QString(QStringLiteral("-") + cent(Currency::FromRaw(gezahlt.Raw() * 100 / 120)).ToString(2)).replace(u'.', u','));
    }

    // the customer layout: the cost lines with a cost object, by document date
    const QList<QStringList> b = tabelle(brisel);
    ASSERT_EQ(b.size(), 2) << h;
    EXPECT_EQ(b[0].join(u'\t'), QStringLiteral("BelegNr\tReDatum\tZahlDatum\tReSteller\tGegenstand\tBrutto\tNetto\tSchluessel\tKosten\tPartner\tAnmerkung\t"
                                               "Kostenart\tScannNr\tKostentraeger"));
    ASSERT_EQ(b[1].size(), 14);
    EXPECT_EQ(b[1][0], QStringLiteral("KA26002"));
    EXPECT_EQ(b[1][1], QStringLiteral("23.01.2026"));
    EXPECT_EQ(b[1][2], QStringLiteral("23.01.2026"));
    EXPECT_EQ(b[1][4], QStringLiteral("Kostenart KA1"));
    EXPECT_EQ(b[1][8], QStringLiteral("100,00"));
    EXPECT_EQ(b[1][11], QStringLiteral("KA1"));
    EXPECT_EQ(b[1][13], QStringLiteral("KT1"));
    EXPECT_FALSE(QFileInfo::exists(TKostenExport::RechnungsDatei(brisel))) << "the customer layout has no invoice file";

    const QList<QStringList> l = tabelle(leer), la = tabelle(TKostenExport::RechnungsDatei(leer));
    ASSERT_EQ(l.size(), 1);
    ASSERT_EQ(la.size(), 1);
    EXPECT_EQ(l[0].join(u'\t'), kKopf);

    QFile frueher(fest);
    ASSERT_TRUE(frueher.open(QIODevice::ReadOnly));
    EXPECT_EQ(frueher.readAll(), QByteArray("alt\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Nationen, KostenExportRavoken, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

// The customer layout of an incoming invoice paid from the bank: the vendor as issuer, the open
// item's gross and its net before the 20 %, the cost line's share of that net at the payment's
// date; "Kostenträger:" keeps the lines of that cost object only.
TEST_P(KostenExportRavoken, TheCustomerLayoutGivesTheInvoicesGrossNetAndShareAndKeepsTheChosenCostObject)
{
    const QString ordner = tmp.file(QStringLiteral("brisel"));
    QDir().mkpath(ordner);
    const QString alle = ordner + QStringLiteral("/alle.txt"), kt2 = ordner + QStringLiteral("/kt2.txt");
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(koreexport::tonerGekauft(main, QString::fromLatin1(m().kassa), QStringLiteral("Toner"),
                                                         [] { kostentraegerVerteilt(QStringLiteral("7600"), QStringLiteral("KT1")); }));
        kostenstellenKonto(QStringLiteral("5000"), QStringLiteral("A2"), QStringLiteral("KA2"), true);
        ASSERT_NO_FATAL_FAILURE(kostentraegerVerteilt(QStringLiteral("5000"), QStringLiteral("KT2")));
        ganzVerteilt(QStringLiteral("5000"));
        TfmBuchenD* bd = buchungserfassungOeffnen(main);
        ASSERT_NE(bd, nullptr);
        ASSERT_NO_FATAL_FAILURE(belegTippen(bd, {QStringLiteral("26012026"), QStringLiteral("4"), QStringLiteral("ER26002"), QStringLiteral("5000"), lieferant,
                                                 QStringLiteral("360"), QString(), QStringLiteral("Ware KT2")}));
        ASSERT_NE(gebuchteBewegung("5000", "ER26002"), nullptr);
        EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("A2")), Currency(300)) << "the net on the cost centre";
        // paid in full from the bank two days later, the invoice chosen in the clearing dialog
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
            auto* a = static_cast<TfmOPAusgleich4*>(f);
            aktiv(a);
            ASSERT_NO_FATAL_FAILURE(zeileWaehlen(
                a->lvData, [&](QTreeWidgetItem* z) { return z->text(0).split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("ER26002")); }));
            taste(Qt::Key_Return);
            taste(Qt::Key_F12);
        });
        aktiv(bd);
        ASSERT_NO_FATAL_FAILURE(belegTippen(bd, {QStringLiteral("28012026"), QStringLiteral("2"), QStringLiteral("BA26002"), QString::fromLatin1(m().bank),
                                                 lieferant, QStringLiteral("-360"), QString(), QStringLiteral("Zahlung Maier")}));
        EXPECT_EQ(ui.services.Pending(), 0) << "the clearing dialog did not open";
        bd->close();
        zurueckInDerHauptschleife();
        exportieren(main, "Brisel...", alle, QStringLiteral("01012026"), QStringLiteral("31012026"), QStringLiteral("wurde erstelle."));
        exportieren(main, "Brisel...", kt2, QStringLiteral("01012026"), QStringLiteral("31012026"), QStringLiteral("wurde erstelle."),
                    [](TfmRavokenExport* d) { feld(d->edKtr, QStringLiteral("KT2")); });
    });
    ASSERT_EQ(rc, 0);

    const QList<QStringList> a = tabelle(alle), b = tabelle(kt2);
    const auto text = [](const QList<QStringList>& t) {
        QStringList z;
        for (const QStringList& f : t)
            z << f.join(u'|');
        return z.join(u'\n').toStdString();
    };
    ASSERT_EQ(mit(a, 0, QStringLiteral("KA26002")).size(), 1) << text(a);
    ASSERT_EQ(mit(a, 0, QStringLiteral("ER26002")).size(), 1) << text(a);
    EXPECT_EQ(mit(a, 0, QStringLiteral("KA26002"))[0][13], QStringLiteral("KT1"));
    EXPECT_TRUE(mit(a, 0, QStringLiteral("KA26002"))[0][5].isEmpty()) << "a cash expense has no open item";
    ASSERT_EQ(b.size(), 2) << "the header and the line of KT2 only\n" << text(b);
    const QStringList& f = b[1];
    ASSERT_EQ(f.size(), 14) << text(b);
    EXPECT_EQ(f, mit(a, 0, QStringLiteral("ER26002"))[0]);
    // 360 gross at 20 % hold 300 net, all of it on the cost line
    const Currency brutto(360), netto = cent(Currency::FromRaw(brutto.Raw() * 100 / 120));
    EXPECT_EQ(f[0], QStringLiteral("ER26002"));
    EXPECT_EQ(f[1], QStringLiteral("26.01.2026"));
    EXPECT_EQ(f[2], QStringLiteral("28.01.2026")) << "the payment's date";
    EXPECT_EQ(f[3], QStringLiteral("Maier Handel"));
    EXPECT_EQ(f[4], QStringLiteral("Kostenart KA2"));
    EXPECT_EQ(f[5], gruppiert(brutto));
    EXPECT_EQ(f[6], gruppiert(netto));
    EXPECT_EQ(f[7], QStringLiteral("100,00%"));
    EXPECT_EQ(f[8], gruppiert(netto));
    EXPECT_TRUE(f[9].isEmpty() && f[10].isEmpty());
    EXPECT_EQ(f[11], QStringLiteral("KA2"));
    EXPECT_EQ(f[13], QStringLiteral("KT2"));
}

// One bank payment of the customer settling the 10 % and the 13 % invoice: the export writes each
// invoice as a part of its own, 99 and 98, with the invoice's number and net amounts at the
// payment's date.
TEST_P(KostenExportRavoken, OnePaymentSettlingTwoInvoicesWritesEachInvoiceAsAPartOfItsOwn)
{
    const QString ordner = tmp.file(QStringLiteral("zwei"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/export.txt");
    const TBeleg& zehn = m().belege[1];
    const TBeleg& dreizehn = m().belege[2];
    const Currency b10 = geld(QString::fromLatin1(zehn.brutto)), b13 = geld(QString::fromLatin1(dreizehn.brutto));
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        TfmBuchenD* bd = buchungserfassungOeffnen(main);
        ASSERT_NE(bd, nullptr);
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
            auto* a = static_cast<TfmOPAusgleich4*>(f);
            aktiv(a);
            for (const TBeleg* b : {&zehn, &dreizehn}) {
                const QString nr = QString::fromLatin1(b->nummer);
                ASSERT_NO_FATAL_FAILURE(
                    zeileWaehlen(a->lvData, [&](QTreeWidgetItem* z) { return z->text(0).split(u' ', Qt::SkipEmptyParts).contains(nr); }));
                // the whole item without discount
                taste(Qt::Key_O);
            }
            EXPECT_EQ(a->edNochAufzuteilen->text(), QStringLiteral("-")) << "the payment clears both invoices";
            taste(Qt::Key_F12);
        });
        aktiv(bd);
        ASSERT_NO_FATAL_FAILURE(belegTippen(bd, {QStringLiteral("30012026"), QStringLiteral("2"), QStringLiteral("BA26003"), QString::fromLatin1(m().bank),
                                                 kunde, QString(cent(b10 + b13).ToString(2)).replace(u'.', u','), QString(),
                                                 QStringLiteral("Zahlung zwei Rechnungen")}));
        EXPECT_EQ(ui.services.Pending(), 0) << "the clearing dialog did not open";
        bd->close();
        zurueckInDerHauptschleife();
        exportieren(main, "Ravoken...", datei, QString(), QString(), QStringLiteral("wurde erstelle."));
    });
    ASSERT_EQ(rc, 0);

    const QList<QStringList> haupt = tabelle(datei);
    QStringList z;
    for (const QStringList& f : haupt)
        z << f.join(u'|');
    const std::string h = z.join(u'\n').toStdString();
    QSet<QString> teile;
    for (const TBeleg* b : {&zehn, &dreizehn}) {
        SCOPED_TRACE(b->nummer);
        const Currency brutto = geld(QString::fromLatin1(b->brutto)), netto = brutto - steuerAusBrutto(brutto, b->satz);
        const QList<QStringList> r = mit(haupt, 2, QString::fromLatin1(b->nummer));
        ASSERT_EQ(r.size(), 2) << h;
        EXPECT_EQ(r[0][0], QString::fromLatin1(m().forderungen));
        EXPECT_EQ(r[0][6], betrag(netto));
        EXPECT_EQ(r[1][0], QString::fromLatin1(b->haben));
        EXPECT_EQ(r[1][6], betrag(-netto));
        for (const QStringList& f : r) {
            EXPECT_EQ(f[1], QStringLiteral("30.01.2026")) << "the payment's date";
            EXPECT_EQ(f[7], r[0][7]) << "one part per invoice";
        }
        teile.insert(r[0][7].right(2));
    }
    EXPECT_EQ(teile, (QSet<QString> {QStringLiteral("99"), QStringLiteral("98")})) << h;
}

// An invoice to a customer of area 8 or 9 counts as no payment-side invoice: it goes into the main
// file as well as into the "_AR" file, where an ordinary customer's invoice goes into "_AR" only.
TEST_P(KostenExportRavoken, AnInvoiceToACustomerOfArea8Or9AlsoGoesIntoTheMainFile)
{
    struct TBereich {
        int code;
        const char *bezeichnung, *matchcode, *name, *datum, *nummer, *brutto;
    };
    const TBereich bereiche[] = {{8, "Bereich 8", "ACHT", "Acht Reisen", "27012026", "AR26008", "240"},
                                 {9, "Bereich 9", "NEUN", "Neun Touristik", "28012026", "AR26009", "110,01"}};
    const QString ordner = tmp.file(QStringLiteral("bereich8"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/export.txt");
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        for (const TBereich& b : bereiche) {
            SCOPED_TRACE(b.code);
            ASSERT_NO_FATAL_FAILURE(bereichWieStandard(true, b.code, b.bezeichnung));
            const QString nr = partnerAnlegen(main, true, QString::fromLatin1(b.matchcode), QString::fromLatin1(b.name), nullptr,
                                              [&](TfmAdresseD* d) { feld(d->edKuBereich->edit, QString::number(b.code)); });
            ASSERT_FALSE(nr.isEmpty());
            TfmBuchenD* bd = buchungserfassungOeffnen(main);
            ASSERT_NE(bd, nullptr);
            ASSERT_NO_FATAL_FAILURE(belegTippen(bd, {QString::fromLatin1(b.datum), QStringLiteral("1"), QString::fromLatin1(b.nummer), nr, QStringLiteral("4000"),
                                                     QString::fromLatin1(b.brutto), QString(), QStringLiteral("Rechnung ") + QString::fromLatin1(b.bezeichnung)}));
            bd->close();
            zurueckInDerHauptschleife();
        }
        exportieren(main, "Ravoken...", datei, QString(), QString(), QStringLiteral("wurde erstelle."));
    });
    ASSERT_EQ(rc, 0);
    const QList<QStringList> haupt = tabelle(datei), ar = tabelle(TKostenExport::RechnungsDatei(datei));
    for (const TBereich& b : bereiche) {
        SCOPED_TRACE(b.code);
        const Currency brutto = geld(QString::fromLatin1(b.brutto)), netto = brutto - steuerAusBrutto(brutto, 20);
        for (const QList<QStringList>* t : {&haupt, &ar}) {
            const QList<QStringList> r = mit(*t, 2, QString::fromLatin1(b.nummer));
            ASSERT_EQ(r.size(), 2) << (t == &haupt ? "main file" : "invoice file");
            EXPECT_EQ(r[0][0], QString::fromLatin1(m().forderungen));
            EXPECT_EQ(r[0][6], betrag(netto));
            EXPECT_EQ(r[1][0], QStringLiteral("4000"));
            EXPECT_EQ(r[1][6], betrag(-netto));
            EXPECT_EQ(r[0][1], tag(b.datum));
        }
    }
    // the month's unpaid 13 % invoice of the ordinary customer: the invoice file only
    EXPECT_TRUE(mit(haupt, 2, QString::fromLatin1(m().belege[2].nummer)).isEmpty());
    EXPECT_EQ(mit(ar, 2, QString::fromLatin1(m().belege[2].nummer)).size(), 2);
}

// The bookkeeper's cash taking typed in split entry over three revenue accounts, a repair on an
// account booked on a cost object without cost centre, and two repairs split over it. Each part
// adds up to zero: the cash line of the split takes the net amounts of its revenue lines; a cost
// object's share without cost centre goes out at its net amount, turned back from the sign its
// cost accounting stores; the customer layout writes the two repairs of one split, on the same
// cost type and cost object, as one line.
TEST_P(KostenExportRavoken, SplitVouchersAndCostObjectSharesBalanceAndTheCustomerLayoutJoinsEqualShares)
{
    const QString ordner = tmp.file(QStringLiteral("split"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/export.txt"), brisel = ordner + QStringLiteral("/brisel.txt");
    const QString kassa = QString::fromLatin1(m().kassa);
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(koreexport::kassaTage(main, kassa));
        exportieren(main, "Ravoken...", datei, QString(), QString(), QStringLiteral("wurde erstelle."));
        exportieren(main, "Brisel...", brisel, QStringLiteral("01012026"), QStringLiteral("31012026"), QStringLiteral("wurde erstelle."));
    });
    ASSERT_EQ(rc, 0);
    const QList<QStringList> haupt = tabelle(datei), ar = tabelle(TKostenExport::RechnungsDatei(datei));
    const auto text = [](const QList<QStringList>& t) {
        QStringList z;
        for (const QStringList& f : t)
            z << f.join(u'|');
        return z.join(u'\n').toStdString();
    };
    const std::string h = text(haupt);
    const auto netto = [](const char* brutto, int satz) {
        const Currency b = geld(QString::fromLatin1(brutto));
        return b - steuerAusBrutto(b, satz);
    };
    struct TZeile {
        QString kostenart, kostentraeger, sachkonto;
        Currency betrag;
        const char* text;
    };
    const Currency erloes20 = netto("120", 20), erloes10 = netto("110", 10), erloes13 = netto("113", 13), reparatur = netto("60", 20);
    const struct {
        const char *nummer, *datum;
        std::vector<TZeile> zeilen;
    } belege[] = {
        {"KA26010", "26012026",
         {{kassa, QString(), kassa, erloes20 + erloes10 + erloes13, "Barverkauf"},
          {QStringLiteral("4000"), QString(), QStringLiteral("4000"), -erloes20, "Teil 20"},
          {QStringLiteral("4010"), QString(), QStringLiteral("4010"), -erloes10, "Teil 10"},
          {QStringLiteral("4013"), QString(), QStringLiteral("4013"), -erloes13, "Teil 13"}}},
        {"KA26011", "27012026",
         {{QStringLiteral("KA9"), QStringLiteral("KT9"), QStringLiteral("7615"), reparatur, "Reparatur"}, {kassa, QString(), kassa, -reparatur, "Reparatur"}}},
        {"KA26012", "28012026",
         {{kassa, QString(), kassa, -(reparatur + reparatur), "Reparaturen"},
          {QStringLiteral("KA9"), QStringLiteral("KT9"), QStringLiteral("7615"), reparatur, "Teil A"},
          {QStringLiteral("KA9"), QStringLiteral("KT9"), QStringLiteral("7615"), reparatur, "Teil B"}}},
    };
    for (const auto& b : belege) {
        SCOPED_TRACE(b.nummer);
        EXPECT_TRUE(mit(ar, 2, QString::fromLatin1(b.nummer)).isEmpty()) << "no customer, no invoice file";
        const QList<QStringList> r = mit(haupt, 2, QString::fromLatin1(b.nummer));
        ASSERT_EQ(r.size(), qsizetype(b.zeilen.size())) << h;
        Currency summe;
        for (qsizetype i = 0; i < r.size(); ++i) {
            const TZeile& e = b.zeilen[size_t(i)];
            SCOPED_TRACE(e.text);
            const QStringList& f = r[i];
            ASSERT_EQ(f.size(), 13) << h;
            EXPECT_EQ(f[0], e.kostenart);
            EXPECT_EQ(f[1], tag(b.datum));
            EXPECT_EQ(f[4], e.kostentraeger);
            EXPECT_EQ(f[6], betrag(e.betrag));
            EXPECT_EQ(f[7], r[0][7]) << "one part";
            EXPECT_TRUE(f[7].endsWith(QStringLiteral("01"))) << "the split of the entry";
            EXPECT_EQ(f[8], u'"' + QString::fromUtf8(e.text) + u'"');
            EXPECT_TRUE(f[9].isEmpty());
            EXPECT_EQ(f[10], e.sachkonto);
            summe += geld(f[6]);
        }
        EXPECT_EQ(summe, Currency());
    }

    // the customer layout: the repair, and the two shares of the split repair as one line
    const QList<QStringList> c = tabelle(brisel);
    ASSERT_EQ(c.size(), 3) << text(c);
    const struct {
        const char *nummer, *datum;
        Currency kosten;
    } kosten[] = {{"KA26011", "27.01.2026", reparatur}, {"KA26012", "28.01.2026", reparatur + reparatur}};
    for (size_t i = 0; i < std::size(kosten); ++i) {
        SCOPED_TRACE(kosten[i].nummer);
        const QStringList& f = c[qsizetype(i) + 1];
        ASSERT_EQ(f.size(), 14) << text(c);
        EXPECT_EQ(f[0], QString::fromLatin1(kosten[i].nummer));
        EXPECT_EQ(f[1], QString::fromLatin1(kosten[i].datum));
        EXPECT_EQ(f[2], QString::fromLatin1(kosten[i].datum));
        EXPECT_TRUE(f[3].isEmpty()) << "no customer or vendor";
        EXPECT_EQ(f[4], QStringLiteral("Kostenart KA9"));
        EXPECT_TRUE(f[5].isEmpty() && f[6].isEmpty() && f[7].isEmpty()) << "no open item";
        EXPECT_EQ(f[8], gruppiert(kosten[i].kosten));
        EXPECT_EQ(f[11], QStringLiteral("KA9"));
        EXPECT_EQ(f[13], QStringLiteral("KT9"));
    }
}

// A booking file of another program with the VAT return's voucher and the opening balances of
// bank and cash: the cost export leaves no document type out, so the VAT return goes out as any
// voucher without customer or vendor, a line per tax account at its net amount, which a posting
// of tax alone does not have; the opening balances, which are no vouchers, write nothing.
TEST_P(KostenExportRavoken, TheVatReturnsVoucherGoesOutAsAnyOtherAndOpeningBalancesWriteNothing)
{
    const QString ordner = tmp.file(QStringLiteral("uva"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/export.txt");
    bool importiert = false;
    QStringList protokoll;
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        koreexport::belegartenDa({{90, "EB"}, {91, "UVA"}});
        TKonto* eb = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID);
        ASSERT_NE(eb, nullptr);
        const QString ebKonto = eb->LKtonr().trimmed();
        const QByteArray inhalt =
            koreexport::buchung(1, "UVA", "UVA2601", "31.01.2026", QString::fromLatin1(m().umsatzsteuer), QString::fromLatin1(m().vorsteuer), "40,00", "0",
                                "Zahllast")
            + koreexport::buchung(2, "EB", "EB1", "01.01.2026", QString::fromLatin1(m().bank), ebKonto, "1000,00", "0", "EB Bank")
            + koreexport::buchung(3, "EB", "EB1", "01.01.2026", QString::fromLatin1(m().kassa), ebKonto, "500,00", "0", "EB Kassa");
        importiert = koreexport::fremdImportieren(tmp.file(QStringLiteral("fremd.txt")), inhalt, protokoll);
        exportieren(main, "Ravoken...", datei, QString(), QString(), QStringLiteral("wurde erstelle."));
    });
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(importiert) << protokoll.join(u'\n').toStdString();
    const QList<QStringList> haupt = tabelle(datei), ar = tabelle(TKostenExport::RechnungsDatei(datei));
    QStringList z;
    for (const QStringList& f : haupt)
        z << f.join(u'|');
    const std::string h = z.join(u'\n').toStdString();
    const QList<QStringList> uva = mit(haupt, 2, QStringLiteral("UVA2601"));
    ASSERT_EQ(uva.size(), 2) << h;
    EXPECT_EQ(uva[0][0], QString::fromLatin1(m().umsatzsteuer));
    EXPECT_EQ(uva[0][6], betrag(Currency())) << "tax, no net";
    EXPECT_EQ(uva[1][0], QString::fromLatin1(m().vorsteuer));
    EXPECT_EQ(uva[1][6], betrag(Currency()));
    for (const QStringList& f : uva) {
        EXPECT_EQ(f[1], QStringLiteral("31.01.2026"));
        EXPECT_EQ(f[7], uva[0][7]);
        EXPECT_EQ(f[8], QStringLiteral("\"Zahllast\""));
        EXPECT_TRUE(f[9].isEmpty());
    }
    EXPECT_TRUE(mit(ar, 2, QStringLiteral("UVA2601")).isEmpty());
    EXPECT_TRUE(mit(haupt, 2, QStringLiteral("EB1")).isEmpty()) << h;
    EXPECT_TRUE(mit(ar, 2, QStringLiteral("EB1")).isEmpty());
}

// An invoice typed in split entry: the customer's line on the debit side alone, the three revenue
// lines on the credit side alone. The layout from 2009 writes it into the "_AR" file only, the
// customer's line at the sum of the revenue nets so that the part adds up to zero; the layout
// before 2009 writes a line per revenue line against the customer with its net, tax and gross.
TEST_P(KostenExportRavoken, ASplitInvoiceWritesItsRevenueLinesAgainstTheCustomerInBothLayouts)
{
    const QString ordner = tmp.file(QStringLiteral("splitrechnung"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/export.txt"), vor2009 = ordner + QStringLiteral("/alt.txt");
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        TfmBuchenD* bd = buchungserfassungOeffnen(main);
        ASSERT_NE(bd, nullptr);
        ASSERT_NO_FATAL_FAILURE(koreexport::splitTippen(bd, {QStringLiteral("29012026"), QStringLiteral("1"), QStringLiteral("AR26010")}, true, kunde,
                                                        QStringLiteral("343"), QStringLiteral("Rechnung geteilt"),
                                                        {{"4000", "120", "Teil 20"}, {"4010", "110", "Teil 10"}, {"4013", "113", "Teil 13"}}));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        bd->close();
        zurueckInDerHauptschleife();
        exportieren(main, "Ravoken...", datei, QString(), QString(), QStringLiteral("wurde erstelle."));
        exportieren(main, "Ravoken...", vor2009, QString(), QString(), QStringLiteral("wurde erstelle."), [](TfmRavokenExport* d) {
            QTest::mouseClick(d->cbNewExport, Qt::LeftButton, {}, QPoint(4, d->cbNewExport->height() / 2));
            EXPECT_FALSE(d->cbNewExport->isChecked());
        });
    });
    ASSERT_EQ(rc, 0);
    struct TTeil {
        const char* konto;
        const char* brutto;
        int satz;
        const char* text;
    };
    const TTeil teile[] = {{"4000", "120", 20, "Teil 20"}, {"4010", "110", 10, "Teil 10"}, {"4013", "113", 13, "Teil 13"}};
    const QString nr = QStringLiteral("AR26010");
    const QList<QStringList> haupt = tabelle(datei), ar = tabelle(TKostenExport::RechnungsDatei(datei)), alt = tabelle(vor2009);
    QStringList z;
    for (const QStringList& f : ar + alt)
        z << f.join(u'|');
    const std::string h = z.join(u'\n').toStdString();

    EXPECT_TRUE(mit(haupt, 2, nr).isEmpty()) << "an unpaid invoice";
    const QList<QStringList> r = mit(ar, 2, nr);
    ASSERT_EQ(r.size(), qsizetype(std::size(teile)) + 1) << h;
    Currency netto;
    for (size_t i = 0; i < std::size(teile); ++i) {
        SCOPED_TRACE(teile[i].text);
        const Currency brutto = geld(QString::fromLatin1(teile[i].brutto)), n = brutto - steuerAusBrutto(brutto, teile[i].satz);
        netto += n;
        const QStringList& f = r[qsizetype(i) + 1];
        EXPECT_EQ(f[0], QString::fromLatin1(teile[i].konto));
        EXPECT_EQ(f[6], betrag(-n));
        EXPECT_EQ(f[8], u'"' + QString::fromLatin1(teile[i].text) + u'"');
        EXPECT_EQ(f[10], QString::fromLatin1(teile[i].konto));
    }
    EXPECT_EQ(r[0][0], QString::fromLatin1(m().forderungen)) << "the customer's line under its collective account";
    EXPECT_EQ(r[0][6], betrag(netto));
    EXPECT_EQ(r[0][8], QStringLiteral("\"Rechnung geteilt\""));
    EXPECT_EQ(r[0][10], kunde);
    for (const QStringList& f : r) {
        EXPECT_EQ(f[1], QStringLiteral("29.01.2026"));
        EXPECT_EQ(f[7], r[0][7]) << "one part";
        EXPECT_TRUE(f[7].endsWith(QStringLiteral("01")));
        EXPECT_EQ(f[9], kunde);
    }

    const QList<QStringList> a = mit(alt, 6, nr);
    ASSERT_EQ(a.size(), qsizetype(std::size(teile))) << h;
    for (size_t i = 0; i < std::size(teile); ++i) {
        SCOPED_TRACE(teile[i].text);
        const Currency brutto = geld(QString::fromLatin1(teile[i].brutto)), steuer = steuerAusBrutto(brutto, teile[i].satz);
        const QStringList& f = a[qsizetype(i)];
        ASSERT_EQ(f.size(), 23) << h;
        EXPECT_TRUE(f[0].endsWith(u'1')) << "the voucher followed by its split";
        EXPECT_EQ(f[3], QStringLiteral("N"));
        EXPECT_EQ(f[5], QStringLiteral("29.01.2026"));
        EXPECT_EQ(f[9], nr) << "the open item's number";
        EXPECT_EQ(f[11], kunde);
        EXPECT_EQ(f[12], QString::fromLatin1(teile[i].konto));
        EXPECT_EQ(f[13], QStringLiteral("J"));
        EXPECT_EQ(f[15], QString::fromLatin1(teile[i].text));
        EXPECT_EQ(f[17], gruppiert(brutto - steuer));
        EXPECT_EQ(f[18], gruppiert(steuer));
        EXPECT_EQ(f[19], gruppiert(brutto));
        EXPECT_EQ(f[20], QString::number(teile[i].satz) + QStringLiteral(",00"));
        EXPECT_EQ(f[21], QStringLiteral("0,00"));
    }
}

// An invoice of 51 revenue lines typed in split entry: the layout before 2009 writes every one of
// them against the customer, none cut off at a table's end, and the invoice file's part adds up
// to zero.
TEST_P(KostenExportRavoken, ASplitInvoiceOfFiftyOneRevenueLinesGoesOutWhole)
{
    const QString ordner = tmp.file(QStringLiteral("einundfuenfzig"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/export.txt"), vor2009 = ordner + QStringLiteral("/alt.txt");
    constexpr int kZeilen = 51;
    std::vector<QByteArray> texte;
    for (int i = 1; i <= kZeilen; ++i)
        texte.push_back("Position " + QByteArray::number(i));
    const Currency brutto(10), steuer = steuerAusBrutto(brutto, 20);
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        std::vector<koreexport::TSplitZeile> zeilen;
        for (const QByteArray& t : texte)
            zeilen.push_back({"4000", "10", t.constData()});
        TfmBuchenD* bd = buchungserfassungOeffnen(main);
        ASSERT_NE(bd, nullptr);
        ASSERT_NO_FATAL_FAILURE(koreexport::splitTippen(bd, {QStringLiteral("29012026"), QStringLiteral("1"), QStringLiteral("AR26051")}, true, kunde,
                                                        QString::number(kZeilen * 10), QStringLiteral("Sammelrechnung"), zeilen));
        bd->close();
        zurueckInDerHauptschleife();
        exportieren(main, "Ravoken...", datei, QString(), QString(), QStringLiteral("wurde erstelle."));
        exportieren(main, "Ravoken...", vor2009, QString(), QString(), QStringLiteral("wurde erstelle."), [](TfmRavokenExport* d) {
            QTest::mouseClick(d->cbNewExport, Qt::LeftButton, {}, QPoint(4, d->cbNewExport->height() / 2));
        });
    });
    ASSERT_EQ(rc, 0);
    const QString nr = QStringLiteral("AR26051");
    const QList<QStringList> alt = mit(tabelle(vor2009), 6, nr);
    ASSERT_EQ(alt.size(), kZeilen);
    Currency netto;
    for (int i = 0; i < kZeilen; ++i) {
        SCOPED_TRACE(i + 1);
        const QStringList& f = alt[i];
        ASSERT_EQ(f.size(), 23);
        EXPECT_EQ(f[11], kunde);
        EXPECT_EQ(f[12], QStringLiteral("4000"));
        EXPECT_EQ(f[15], QString::fromLatin1(texte[size_t(i)]));
        EXPECT_EQ(f[17], gruppiert(brutto - steuer));
        EXPECT_EQ(f[18], gruppiert(steuer));
        EXPECT_EQ(f[19], gruppiert(brutto));
        netto += geld(f[17]);
    }
    EXPECT_EQ(netto, (brutto - steuer) * int64_t(kZeilen));
    const QList<QStringList> ar = mit(tabelle(TKostenExport::RechnungsDatei(datei)), 2, nr);
    ASSERT_EQ(ar.size(), kZeilen + 1);
    Currency summe;
    for (const QStringList& f : ar)
        summe += geld(f[6]);
    EXPECT_EQ(summe, Currency());
    EXPECT_EQ(geld(ar[0][6]), netto) << "the customer's line at the revenue lines' nets";
}
