// A new user's first month, through the program's own start on a client its first start made,
// Austrian and German: the customer and the vendor typed into their lists' dialogs on the
// standard data alone, invoices at every rate, a payment with discount, an incoming invoice and a
// cash expense typed into the booking entry; the trial balance, the customer list and the booking
// journal printed into PDF files; the month processed from the menu and the real VAT return
// printed and its file written. Each amount is checked against what the vouchers typed come to.

#include "ErsterMonat.h"

namespace erstermonat {

// The line of a printed list that begins with the account and ends with the amount.
bool listenzeile(const QString& text, const QString& konto, Currency betrag)
{
    const QRegularExpression amEnde(gedruckt(betrag).pattern() + QStringLiteral("$"));
    for (const QString& z : text.split(u'\n'))
        if (z.trimmed().startsWith(konto + u' ') && amEnde.match(z.trimmed()).hasMatch())
            return true;
    return false;
}

TEST_P(ErsterMonat, TheMonthsVouchersPostToTheCentAndItsListsPrintWithTheirPageTotals)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        const TSummen s = summen();
        // the partners' accounts and the money accounts
        EXPECT_EQ(saldo(kunde.toLatin1().constData()), s.offenKunde) << "the invoices not yet paid";
        EXPECT_EQ(saldo(m().forderungen), s.offenKunde) << "the customers' collective account";
        EXPECT_EQ(saldo(lieferant.toLatin1().constData()), s.lieferant);
        EXPECT_EQ(saldo(m().verbindlichkeiten), s.lieferant);
        EXPECT_EQ(saldo(m().kassa), s.kassa);
        EXPECT_EQ(saldo(m().bank), s.bank);
        // the tax: the discount's share of output tax is taken back, rounded to the cent on its own
        EXPECT_EQ(saldo(m().umsatzsteuer), -s.steuer());
        EXPECT_EQ(saldo(m().vorsteuer), s.vorsteuer);
        // each invoice's revenue stays on its account; the discount granted, net of its tax, lands
        // on the chart's discount account
        EXPECT_EQ(saldo(m().skonto), s.skontoBrutto - s.skontoSteuer) << "the discount account";
        for (const auto& [satz, nr] : m().erloese) {
            Currency netto;
            for (const TBeleg& b : m().belege)
                if (QByteArray(b.soll) == "K" && b.satz == satz)
                    netto += geld(QString::fromLatin1(b.brutto)) - steuerAusBrutto(geld(QString::fromLatin1(b.brutto)), satz);
            EXPECT_EQ(saldo(nr), -netto) << nr;
        }

        // "Auswertungen / Sachkonten / Saldenliste..." printed into a PDF shows each balance
        const QString text = auswertungDrucken(main, {QStringLiteral("&Auswertungen"), QStringLiteral("&Sachkonten"), QStringLiteral("S&aldenliste...")},
                                               QStringLiteral("saldenliste.pdf"));
        ohneFehler(text, "the trial balance");
        mitSeitenzahl(text, "the trial balance");
        const std::pair<const char*, Currency> zeilen[] = {{m().forderungen, s.offenKunde}, {m().verbindlichkeiten, s.lieferant},
                                                           {m().kassa, s.kassa},            {m().bank, s.bank},
                                                           {m().umsatzsteuer, -s.steuer()}, {m().vorsteuer, s.vorsteuer},
                                                           {m().skonto, s.skontoBrutto - s.skontoSteuer}};
        for (const auto& [nr, betrag] : zeilen)
            EXPECT_TRUE(listenzeile(text, QString::fromLatin1(nr), betrag)) << nr << " " << betrag.ToString().toStdString() << "\n" << text.toStdString();

        // the customer list from the customer list's context menu "Drucken..."
        auto* kl = listeOeffnen<TfmKundeB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("&Kunden"), QStringLiteral("&Kundenstamm...")});
        ASSERT_NE(kl, nullptr);
        setzeFokus(kl->lvData);
        taste(Qt::Key_Home);
        const QString pdf = tmp.file(QStringLiteral("kunden.pdf"));
        nachPdf(pdf);
        ASSERT_NO_FATAL_FAILURE(kontextmenue(kl, QStringLiteral("&Drucken...")));
        ListenDruck::SetDruckDialogHook({});
        EXPECT_EQ(ui.services.Pending(), 0);
        const QString kunden = qktest::PdfText(pdf);
        ohneFehler(kunden, "the customer list");
        mitSeitenzahl(kunden, "the customer list");
        EXPECT_TRUE(kunden.contains(QStringLiteral("Huber KG"))) << kunden.toStdString();
        EXPECT_TRUE(kunden.contains(kunde)) << kunden.toStdString();
        EXPECT_TRUE(kunden.contains(QString::fromUtf8(m().ort))) << kunden.toStdString();
        EXPECT_TRUE(kunden.contains(gedruckt(s.offenKunde))) << "the customer's balance\n" << kunden.toStdString();
        listeSchliessen(kl);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_P(ErsterMonat, TheMonthIsProcessedFromTheMenuTheJournalListsItAndTheVatReturnIsFiled)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(finanzamtEinrichten(main));
        ASSERT_NO_FATAL_FAILURE(februar());
        const TSummen s = summen();

        // the processing protocol names every voucher of the month
        const QString protokoll = verarbeiten(main);
        ohneFehler(protokoll, "the processing protocol");
        for (const TBeleg& b : m().belege)
            EXPECT_TRUE(protokoll.contains(QString::fromLatin1(b.nummer))) << b.nummer << "\n" << protokoll.toStdString();

        // "Auswertungen / Journale / Buchungsjournal..." lists what was processed
        const QString journal = auswertungDrucken(main, {QStringLiteral("&Auswertungen"), QStringLiteral("&Journale"), QStringLiteral("&Buchungsjournal...")},
                                                  QStringLiteral("journal.pdf"));
        ohneFehler(journal, "the journal");
        mitSeitenzahl(journal, "the journal");
        for (const TBeleg& b : m().belege) {
            EXPECT_TRUE(journal.contains(QString::fromLatin1(b.nummer))) << b.nummer << " is in the journal\n" << journal.toStdString();
            EXPECT_TRUE(journal.contains(gedruckt(geld(QString::fromLatin1(b.brutto))))) << b.brutto << "\n" << journal.toStdString();
        }
        EXPECT_TRUE(journal.contains(QString::fromLatin1(m().zahlungNummer))) << journal.toStdString();

        // "Steuern und Meldungen / Steuermeldungen / UVA": January, printed and its file written;
        // the Austrian return asks for the self-assessed levies first
        if (!deutsch())
            ui.services.ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [](TFormBase* d) {
                aktiv(d);
                taste(Qt::Key_F12);
            });
        const QString uva = auswertungDrucken(
            main, {QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("miSteuernundMeldungenSteuermeldungenUVA")},
            QStringLiteral("uva.pdf"));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        ohneFehler(uva, "the VAT return");
        for (const auto& [satz, betrag] : s.umsatz) {
            EXPECT_TRUE(uva.contains(gedruckt(betrag))) << "the base at " << satz << " %\n" << uva.toStdString();
            EXPECT_TRUE(uva.contains(gedruckt(s.erklaert.at(satz)))) << "the tax at " << satz << " %\n" << uva.toStdString();
        }
        EXPECT_TRUE(uva.contains(gedruckt(s.vorsteuer))) << "the input tax\n" << uva.toStdString();
        EXPECT_TRUE(uva.contains(gedruckt(s.zahllast()))) << "the amount payable\n" << uva.toStdString();

        const QString datei = UVAFinanzOnlineOrdner() + QString::fromLatin1(m().uvaDatei);
        ASSERT_TRUE(QFileInfo::exists(datei)) << datei.toStdString();
        if (m().uvaSchema)
            EXPECT_EQ(qktest::SchemaFehler(datei, testdaten(m().uvaSchema)).toStdString(), "");
        for (const TKennzahl& k : m().kennzahlen)
            EXPECT_EQ(xml(datei, QStringLiteral("//*[local-name()='%1']").arg(QString::fromLatin1(k.element))), s.kennzahl(k).toStdString()) << k.element;

        // the tax is off the VAT accounts and owed on the payable account
        EXPECT_EQ(saldo(m().umsatzsteuer), Currency());
        EXPECT_EQ(saldo(m().vorsteuer), Currency());
        EXPECT_EQ(saldo(m().zahllast), -s.zahllast());
        Currency erklaert;
        for (const auto& [satz, steuer] : s.erklaert)
            erklaert += steuer;
        EXPECT_EQ(saldo(m().rundung), erklaert - s.steuer()) << "the return's tax less the tax booked";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, ErsterMonat, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
