// Paying a run whose bank side is a G/L account that keeps open items: "Bezahlen" offers each
// voucher's bank movement to the open-item clearing; one not closed with OK takes its voucher
// back and leaves the rest of the run unposted.

#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/payments/ZVZeileDetail.h"
#include "app/payments/ZVZeilen.h"
#include "app/services/FProtokollD.h"

#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "base/values/SysFormat.h"

namespace {

class ZVBuchenFenster : public ZahlungsvorschlagFenster {
protected:
    void SetUp() override
    {
        ZahlungsvorschlagFenster::SetUp();
        if (HasFatalFailure())
            return;
        TBaseSachkonto s;
        ASSERT_TRUE(OPLiesID(s, bankSach));
        s.fOP_Verwaltung = true;
        gebucht([&] { s.GetPB()->Update(); });
        anderer = weitererLieferant("34001");
        TBaseKonto k;
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(k, anderer) && OPLiesID(l, k.fLieferant_Adresse_ID));
        l.fAdresse_Bank_ID = bankverbindung(k.fLieferant_Adresse_ID, "AT611904300234573201");
        gebucht([&] { l.GetPB()->Update(); });
        r1 = rechnung("R1", "100", fensterTag(3, 1));
        r2 = rechnung("R2", "200.55", fensterTag(3, 1), "0", 0, anderer);
        laufID = neuerLauf(fensterTag(3, 10));
        hinzufuegen(laufID, r1);
        hinzufuegen(laufID, r2);
    }
    static int belege()
    {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle() == QStringLiteral("Zahlungsverkehr"))
                ++n;
        return n;
    }
    // The statuses of the run's lines and of their proposal movements.
    std::vector<TZahlungstatus> stati()
    {
        std::vector<TZahlungstatus> r;
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRZahlungsverkehr(laufID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == laufID; z.GetPB()->Next()) {
            r.push_back(z.LStatus_Nr());
            for (int32_t did : ZVLauf::DetailIDs(z.fID)) {
                TZahlungsZeileDetail d;
                TBaseOPBewegung mv;
                EXPECT_TRUE(OPLiesID(d, did) && OPLiesID(mv, d.fOP_Bewegung_ID));
                r.push_back(mv.LZahlungsstatus_Nr());
            }
        }
        return r;
    }
    // The clearing dialog of one voucher's bank movement, driven by driver.
    void ausgleich(const std::function<void(TfmOPAusgleich4*)>& driver)
    {
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [driver](TFormBase* f) {
            auto* d = static_cast<TfmOPAusgleich4*>(f);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("OP-Ausgleich / Zusammenführung"))) << d->windowTitle().toStdString();
            driver(d);
        });
    }
    // "Bezahlen" on the run with document number nr; erwartet registers what the posting brings.
    void bezahlen(TfmZahlungsverkehrB* b, const QString& nr, const std::function<void()>& erwartet)
    {
        ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZVBuchungsDialog*>(f);
            tippe(d->edBelegdatum, QStringLiteral("12.03.2024"));
            tippe(d->edBelegnummer, nr);
            erwartet();
            taste(d->edBelegnummer, Qt::Key_F12);
        });
        taste(b->nbBezahlen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    int32_t anderer = 0, r1 = 0, r2 = 0, laufID = 0;
};

TEST_F(ZVBuchenFenster, TheBankSideIsClearedPerVoucherAndARefusalTakesItsVoucherBackAndStopsTheRun)
{
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    const Currency bankVorher = saldo(bankKto), bankBewVorher = bewegungsSaldo(bankKto);
    const auto vorschlag = std::vector<TZahlungstatus> {zsVorschlag, zsVorschlag, zsVorschlag, zsVorschlag};
    ASSERT_EQ(stati(), vorschlag);

    // Refused for the first voucher: it goes, the second line is not posted, the protocol says why.
    bezahlen(b, QStringLiteral("ZV1"), [&] {
        ausgleich([](TfmOPAusgleich4* d) { QTest::keyClick(d->lvData, Qt::Key_Escape); });
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
            auto* prot = static_cast<TfmProtokollD*>(p);
            EXPECT_TRUE(prot->meTitel->toPlainText().contains(QStringLiteral("Zahlungsverkehr automatisch verbuchen")));
            EXPECT_EQ(prot->edAnz->text(), QStringLiteral("1"));
            taste(prot->nbCancel, Qt::Key_Escape);
        });
    });
    EXPECT_EQ(belege(), 0);
    EXPECT_EQ(stati(), vorschlag);
    EXPECT_EQ(offenerBetrag(r1), C("100"));
    EXPECT_EQ(offenerBetrag(r2), C("200.55"));
    EXPECT_EQ(saldo(bankKto), bankVorher);
    EXPECT_EQ(bewegungsSaldo(bankKto), bankBewVorher);
    EXPECT_EQ(saldo(lief), C("-100"));
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    EXPECT_NE(zv.LStatus_Nr(), zsGebucht);
    EXPECT_FALSE(TransactionActive());

    // Both kept: each bank movement becomes an open item of the bank account; the second
    // clearing opens once the first has closed.
    int offen = 2;
    std::function<void(TfmOPAusgleich4*)> alsEigenerOP = [&](TfmOPAusgleich4* d) {
        // The second voucher is offered the item the first one left on the bank account.
        EXPECT_EQ(d->lvData->topLevelItemCount(), 2 - offen);
        ui.services.ExpectModal(QStringLiteral("fmOPHeaderD"), [](TFormBase* f) {
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        QTest::keyClick(d->lvData, Qt::Key_Insert);
        QTest::keyClick(d->lvData, Qt::Key_F12);
        if (--offen > 0)
            ausgleich(alsEigenerOP);
    };
    bezahlen(b, QStringLiteral("ZV2"), [&] { ausgleich(alsEigenerOP); });
    EXPECT_EQ(offen, 0);
    EXPECT_EQ(belege(), 2);
    EXPECT_EQ(stati(), (std::vector<TZahlungstatus> {zsGebucht, zsGebucht, zsGebucht, zsGebucht}));
    EXPECT_EQ(offenerBetrag(r1), Currency());
    EXPECT_EQ(offenerBetrag(r2), Currency());
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-300.55"));
    EXPECT_EQ(saldo(lief), Currency());
    EXPECT_EQ(saldo(anderer), Currency());
    std::vector<Currency> bankOP;
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        if (int32_t(o.fKonto_ID) == bankKto)
            bankOP.push_back(o.LSummeOffen() ? o.LSummeOffen()->LBetragPrimaer() : Currency(999999));
    std::sort(bankOP.begin(), bankOP.end());
    EXPECT_EQ(bankOP, (std::vector<Currency> {C("-200.55"), C("-100")}));
    ASSERT_TRUE(OPLiesID(zv, laufID));
    EXPECT_EQ(zv.LStatus_Nr(), zsGebucht);
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Gebucht")});
}

// A book still kept in schilling pays a run of euro invoices.
class ZVBuchenSchillingFenster : public ZahlungsvorschlagFenster {
protected:
    void SetUp() override
    {
        schillingBuch = true;
        ZahlungsvorschlagFenster::SetUp();
    }
};

TEST_F(ZVBuchenSchillingFenster, TheDialogShowsTheSchillingTotalsThatBezahlenPosts)
{
    // The dialog shows the schilling the voucher posts, not the sum of the items' parts.
    const TEuroLauf l = euroLauf();
    const int32_t r1 = l.mitSkonto, r2 = l.ohneSkonto, laufID = l.laufID;
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZVBuchungsDialog*>(f);
        tippe(d->edBelegdatum, QStringLiteral("12.03.2024"));
        tippe(d->edBelegnummer, QStringLiteral("ZV1"));
        EXPECT_EQ(d->edBuchGesamtBetrag->text(), FormatFloat(QStringLiteral("#,##0.00"), 19400.65));
        EXPECT_EQ(d->edBuchGesamtSkonto->text(), FormatFloat(QStringLiteral("#,##0.00"), 339.74));
        EXPECT_EQ(d->edGesBetrag->text(), d->edBuchGesamtBetrag->text());
        taste(d->edBelegnummer, Qt::Key_F12);
    });
    taste(b->nbBezahlen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The bank's movement in the book's schilling; the account's balance in euro.
    EXPECT_EQ(bewegungsSaldo(bankKto), C("-19400.65"));
    EXPECT_EQ(saldo(bankKto), C("-1409.90"));
    EXPECT_EQ(bewegungsSaldo(lief), Currency());
    EXPECT_EQ(offenerBetrag(r1), Currency());
    EXPECT_EQ(offenerBetrag(r2), Currency());
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Gebucht")});
}

} // namespace
