// A new user's first month, through the program's own start on a client its first start made,
// Austrian and German: the customer and the vendor typed into their lists' dialogs, invoices at
// every rate, a payment with discount, an incoming invoice and a cash expense typed into the
// booking entry, and the trial balance printed into a PDF, each amount checked against what
// the vouchers typed come to.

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

TEST_P(ErsterMonat, TheMonthsVouchersPostToTheCentOnPartnersTypedIntoTheirLists)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        const TSummen s = summen();
        Currency steuer, netto;
        for (const auto& [satz, betrag] : s.umsatzsteuer)
            steuer += betrag;
        for (const auto& [satz, betrag] : s.umsatz)
            netto += betrag;
        // the partners' accounts and the money accounts
        EXPECT_EQ(saldo(kunde.toLatin1().constData()), s.offenKunde) << "the invoices not yet paid";
        EXPECT_EQ(saldo(m().forderungen), s.offenKunde) << "the customers' collective account";
        EXPECT_EQ(saldo(lieferant.toLatin1().constData()), s.lieferant);
        EXPECT_EQ(saldo(m().verbindlichkeiten), s.lieferant);
        EXPECT_EQ(saldo(m().kassa), s.kassa);
        EXPECT_EQ(saldo(m().bank), s.bank);
        // the tax: the discount's share of output tax is taken back, rounded to the cent on its own
        EXPECT_EQ(saldo(m().umsatzsteuer), -steuer);
        EXPECT_EQ(saldo(m().vorsteuer), s.vorsteuer);
        // the revenue of every rate and the discount granted come to the month's net revenue
        Currency erloese = saldo(m().skonto);
        for (const auto& [satz, nr] : m().erloese)
            erloese += saldo(nr);
        EXPECT_EQ(erloese, -netto);

        // "Auswertungen / Sachkonten / Saldenliste..." printed into a PDF shows each balance
        const QString text = auswertungDrucken(main, {QStringLiteral("&Auswertungen"), QStringLiteral("&Sachkonten"), QStringLiteral("S&aldenliste...")},
                                               QStringLiteral("saldenliste.pdf"));
        ohneFehler(text, "the trial balance");
        const std::pair<const char*, Currency> zeilen[] = {{m().forderungen, s.offenKunde}, {m().verbindlichkeiten, s.lieferant},
                                                           {m().kassa, s.kassa},            {m().bank, s.bank},
                                                           {m().umsatzsteuer, -steuer},     {m().vorsteuer, s.vorsteuer}};
        for (const auto& [nr, betrag] : zeilen)
            EXPECT_TRUE(listenzeile(text, QString::fromLatin1(nr), betrag)) << nr << " " << betrag.ToString().toStdString() << "\n" << text.toStdString();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, ErsterMonat, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
