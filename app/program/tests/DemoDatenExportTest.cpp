// The service menu's "DemodatenExport" on the month the new bookkeeper typed: "Journal.txt" below
// the export folder holds each voucher as the booking-file import reads it (accounts, gross, VAT
// and rate as typed, the payment naming the invoice it settles, an expense on a cost centre with
// its cost line), "EBJournal.txt" the opening balances, none here.

#include "app/program/tests/KoreExportHilfen.h"

#include "app/bookingimport/KoreImportZeile.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/yearexport/DemoDatenExport.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

using namespace erstermonat;

namespace demodaten {

QStringList demoZeilen(const QString& datei)
{
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n")) << datei.toStdString();
    return AnsiToStr(b).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace demodaten

using namespace demodaten;

class DemoDatenExport : public ErsterMonat { };

TEST_P(DemoDatenExport, TheJournalGoesOutAsBookingLinesWithTheirCostLines)
{
    QString ordner;
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
        ASSERT_NO_FATAL_FAILURE(koreexport::tonerGekauft(main, QString::fromLatin1(m().kassa), QStringLiteral("Toner")));
        ordner = QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(QStringLiteral("DemoDaten"));
        QAction* a = main.Aktion(QStringLiteral("miDemodatenExport"));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled() && a->isVisible()) << "an entry of the service menu";
        a->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    });
    ASSERT_EQ(rc, 0);
    const QStringList journal = demoZeilen(QDir(ordner).filePath(QStringLiteral("Journal.txt")));
    const std::string j = journal.join(u'\n').toStdString();
    EXPECT_TRUE(demoZeilen(QDir(ordner).filePath(QStringLiteral("EBJournal.txt"))).isEmpty()) << "the month has no opening balances";

    // the booking lines read back as the booking-file import reads them
    std::vector<TVtlBewImpLine> zeilen;
    std::vector<QStringList> kosten;
    QSet<QString> nummern;
    for (const QString& z : journal) {
        if (z.startsWith(QStringLiteral("K\t"))) {
            kosten.push_back(z.split(u'\t'));
            continue;
        }
        zeilen.push_back(TVtlBewImpLine::FromString(z));
        EXPECT_FALSE(nummern.contains(zeilen.back().Wert(TVtlBewImpLine::Lfnd_Nr))) << "a running number of its own per line";
        nummern.insert(zeilen.back().Wert(TVtlBewImpLine::Lfnd_Nr));
    }
    const auto von = [&](const QString& nummer) {
        std::vector<const TVtlBewImpLine*> r;
        for (const TVtlBewImpLine& z : zeilen)
            if (z.Wert(TVtlBewImpLine::Belegnummer) == nummer)
                r.push_back(&z);
        return r;
    };
    for (const TBeleg& b : m().belege) {
        SCOPED_TRACE(b.nummer);
        const auto z = von(QString::fromLatin1(b.nummer));
        ASSERT_EQ(z.size(), 1u) << j;
        const TVtlBewImpLine& l = *z[0];
        const Currency brutto = geld(QString::fromLatin1(b.brutto));
        EXPECT_EQ(l.Wert(TVtlBewImpLine::Soll_Konto), konto(b.soll));
        EXPECT_EQ(l.Wert(TVtlBewImpLine::Haben_Konto), konto(b.haben));
        EXPECT_EQ(l.Betrag(TVtlBewImpLine::Brutto), brutto);
        EXPECT_EQ(l.Betrag(TVtlBewImpLine::Mwst), steuerAusBrutto(brutto, b.satz));
        EXPECT_EQ(l.Betrag(TVtlBewImpLine::Mwst_Prozent), Currency(b.satz));
        EXPECT_EQ(l.Text(), QString::fromUtf8(b.text));
        EXPECT_EQ(l.Wert(TVtlBewImpLine::Waehrung), QStringLiteral("EUR"));
        TDateTime d;
        ASSERT_TRUE(l.Datum(TVtlBewImpLine::Belegdatum, d));
        EXPECT_EQ(d.ToDate(), QDate::fromString(QString::fromLatin1(b.datum), QStringLiteral("ddMMyyyy")));
        const bool partner = QByteArray(b.soll) == "K" || QByteArray(b.haben) == "L";
        // an item of its own number and date: its terms instead of a reference
        EXPECT_TRUE(l.Wert(TVtlBewImpLine::Rechnungsnummer).isEmpty());
        EXPECT_EQ(l.Wert(TVtlBewImpLine::Valuta).isEmpty(), !partner);
        EXPECT_TRUE(l.Wert(TVtlBewImpLine::Kore_Zeilen).isEmpty());
    }
    // the payment on the bank names the invoice it settles
    const auto zahlung = von(QString::fromLatin1(m().zahlungNummer));
    ASSERT_GE(zahlung.size(), 1u) << j;
    const TVtlBewImpLine& bank = *zahlung[0];
    EXPECT_EQ(bank.Wert(TVtlBewImpLine::Soll_Konto), QString::fromLatin1(m().bank));
    EXPECT_EQ(bank.Wert(TVtlBewImpLine::Haben_Konto), kunde);
    EXPECT_EQ(bank.Betrag(TVtlBewImpLine::Brutto), geld(QString::fromLatin1(m().zahlungBetrag)));
    EXPECT_EQ(bank.Wert(TVtlBewImpLine::Rechnungsnummer), QString::fromLatin1(m().belege.front().nummer));
    // the toner with its cost line on A1 / KA1 right after it, the debit side's
    const auto toner = von(QStringLiteral("KA26002"));
    ASSERT_EQ(toner.size(), 1u) << j;
    EXPECT_EQ(toner[0]->Wert(TVtlBewImpLine::Kore_Zeilen), QStringLiteral("J"));
    EXPECT_EQ(toner[0]->Betrag(TVtlBewImpLine::Brutto), Currency(120));
    EXPECT_EQ(toner[0]->Betrag(TVtlBewImpLine::Mwst), Currency(20));
    ASSERT_EQ(kosten.size(), 1u) << j;
    const qsizetype i = journal.indexOf(toner[0]->AsString());
    ASSERT_GE(i, 0);
    ASSERT_LT(i + 1, journal.size());
    EXPECT_EQ(journal[i + 1].split(u'\t'), kosten[0]);
    namespace K = KoreImportZeile;
    EXPECT_EQ(K::Wert(kosten[0], K::Kostenstelle), QStringLiteral("A1"));
    EXPECT_EQ(K::Wert(kosten[0], K::Kostenart), QStringLiteral("KA1"));
    EXPECT_EQ(K::Wert(kosten[0], K::Seite), QStringLiteral("S"));
    EXPECT_EQ(K::Wert(kosten[0], K::Betrag), QStringLiteral("100,00")) << "the net amount on the cost centre";
    EXPECT_EQ(K::Wert(kosten[0], K::Datum), QStringLiteral("23.01.2026"));
}

INSTANTIATE_TEST_SUITE_P(Nationen, DemoDatenExport, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

TEST(DemoDatenText, ALineBreakOfTheBookingTextGoesOutAsTheImportReadsIt)
{
    TVtlBewImpLine l;
    l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
    l.Setze(TVtlBewImpLine::Buchungstext, TDemoDatenExport::Buchungstext(QStringLiteral("Miete\r\nJänner\nTeil\t2")));
    const TVtlBewImpLine gelesen = TVtlBewImpLine::FromString(l.AsString());
    EXPECT_EQ(gelesen.Text(), QStringLiteral("Miete\r\nJänner\r\nTeil 2"));
}
