// What a new client must bring along so that a user's first month needs no set-up the program
// never mentions: the output medium the mass mailings go out through, the revenue account of
// intra-community deliveries that reaches the EU sales list, and a customer typed with its VAT id
// that is a company without a further click. Each on a client the program's first start made,
// typed as the user types it.

#include "ErsterMonat.h"

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/messenger/FAusgabemedium.h"

namespace erstermonat {

class ErsterMonatFallen : public ErsterMonat {
protected:
    // The customer opened again from its list: its page's "Firma" and whether the user may
    // still change it.
    std::pair<bool, bool> kundeIstFirma(TfmMainFibu& main, const QString& matchcode)
    {
        auto* b = listeOeffnen<TfmKundeB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("&Kunden"), QStringLiteral("&Kundenstamm...")});
        EXPECT_NE(b, nullptr);
        if (!b)
            return {};
        int zeile = -1;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->text(0).trimmed() == matchcode)
                zeile = i;
        EXPECT_GE(zeile, 0) << "the customer is not in its list";
        std::pair<bool, bool> r;
        if (zeile >= 0) {
            b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
            setzeFokus(b->lvData);
            taste(Qt::Key_Return);
            QApplication::processEvents();
            auto* d = qobject_cast<TfmAdresseD*>(b->detailForm());
            EXPECT_NE(d, nullptr) << "Return opened no address";
            if (d) {
                aktiv(d);
                [&] { seite(d->pcAdresse, d->tsKundenAdresse); }();
                r = {d->rbKuFirma->isChecked(), d->rbKuFirma->isEnabled()};
                schliessen(d);
            }
        }
        listeSchliessen(b);
        return r;
    }
    // The EU sales list of January from its menu, printed into a PDF; the PDF's text.
    QString zmDrucken(TfmMainFibu& main)
    {
        menue(main, {QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("&ZM (U13)...")});
        QApplication::processEvents();
        auto* f = qobject_cast<TfmBuchhaltungAuswertung*>(QApplication::activeWindow());
        EXPECT_NE(f, nullptr) << "no evaluation window opened";
        if (!f)
            return {};
        aktiv(f);
        // The online check of the VAT ids needs the tax authority's service, out of reach here.
        setzeFokus(f->cbUIDBatchCheck);
        if (f->cbUIDBatchCheck->isChecked())
            taste(Qt::Key_Space);
        const QString text = mitF12(f, QStringLiteral("zm.pdf"));
        EXPECT_EQ(ui.services.Pending(), 0);
        schliessen(f);
        return text;
    }
};

// The output media of a new client: the standard printer medium is there, with a code of the
// protected standard set, so the first dunning letters, advices and balance confirmations have
// a medium to go out through.
TEST_P(ErsterMonatFallen, ANewClientHasTheStandardPrinterMedium)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        auto* b = listeOeffnen<TfmAusgabemediumB>(main, {QStringLiteral("&Extras"), QStringLiteral("&Formularverwaltung"), QStringLiteral("A&usgabemedien...")});
        ASSERT_NE(b, nullptr);
        QStringList zeilen;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            zeilen << b->lvData->topLevelItem(i)->text(0).trimmed() + u'|' + b->lvData->topLevelItem(i)->text(1).trimmed();
        EXPECT_EQ(zeilen, QStringList {QStringLiteral("1|Drucker")});
        listeSchliessen(b);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A German company typed as a customer with its VAT id, "Privat"/"Firma" left alone: saved, it is
// a company (its page shows "Firma", no longer to be changed), so its invoice on the revenue
// account of intra-community deliveries is booked without a refusal; the account's VAT kind
// brings the delivery into the EU sales list with the customer's VAT id, mark, period and amount.
TEST_P(ErsterMonatFallen, AnEuDeliveryToACustomerTypedWithItsVatIdReachesTheEuSalesList)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(finanzamtEinrichten(main));
        const TAusland berlin {"D", "10115", "Berlin", "DE123456788"};
        const QString eu = partnerAnlegen(main, true, QStringLiteral("KRAUSE"), QStringLiteral("Krause Werkzeug GmbH"), &berlin);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ASSERT_FALSE(eu.isEmpty()) << "the customer has its account";
        const auto [firma, aenderbar] = kundeIstFirma(main, QStringLiteral("KRAUSE"));
        EXPECT_TRUE(firma) << "a customer with a VAT id is a company";
        EXPECT_FALSE(aenderbar);
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {QStringLiteral("19012026"), QStringLiteral("1"), QStringLiteral("AR26004"), eu, QStringLiteral("4110"),
                        QStringLiteral("2345,67"), QString(), QStringLiteral("ig Lieferung")});
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        EXPECT_EQ(ui.services.Pending(), 0) << "the booking is refused";
        d->close();
        zurueckInDerHauptschleife();
        const QString text = zmDrucken(main);
        seitenOhneFehler(text, QStringLiteral("ZM"));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("DE123456788\\s+") + eu + QStringLiteral("\\s+L\\s+01/2026\\s.*")
                                                         + gedruckt(geld(QStringLiteral("2345,67"))).pattern(),
                                                     QRegularExpression::MultilineOption)))
            << text.toStdString();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, ErsterMonatFallen, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
