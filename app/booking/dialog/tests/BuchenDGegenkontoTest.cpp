// The general-ledger side of a line against a customer: it takes the customer's VAT country, VAT
// id and delivery kind, so that the VAT return and the EU sales list see where the sale went, and
// it takes them afresh when the document date moves the country into or out of the EU.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKunde.h"

class BuchenDGegenkonto : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        steuerStammdaten();
        umsatz = steuerKonto("4010", maUmsatzsteuer, false);
        igL = uvaDetail(maUmsatzsteuer, suSteuerfrei, 17);
        ausfuhr = uvaDetail(maUmsatzsteuer, suSteuerfrei, 44);
        lieferartBestimmung(beEU, igL, uvaVorsteuer);
        lieferartBestimmung(beDrittland, ausfuhr, uvaVorsteuer);
        TBaseKonto k;
        k.SetKeyKonto_ID(kundeKto);
        k.GetPB()->Curr();
        kundeAdresse = k.fKunde_Adresse_ID;
    }

    static int32_t nation(const char* code, const char* iso)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QString::fromLatin1(code));
            n.SISO_Code(QString::fromLatin1(iso));
            n.fEU_Land = true;
        })->fID;
    }
    // The customer of account 20001 in that country; a company with its VAT id when one is given.
    void kundeIn(int32_t land, const char* uid)
    {
        int32_t uidID = 0;
        if (*uid)
            uidID = qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
                        u.fAdresse_ID = kundeAdresse;
                        u.SUID_Nummer(QString::fromLatin1(uid));
                        u.fNation_ID = land;
                        u.SKunde_Lieferart_Nr(lkWarenlieferung);
                        u.SLieferant_Lieferart_Nr(llErwerb);
                    })->fID;
        buchenDKundeAendern([&](TBaseKunde& ku) {
            ku.fMwst_Nation_ID = land;
            ku.fAdresse_UIDNR_ID = uidID;
            ku.fIstFirma = uidID != 0;
        });
    }
    // The stored revenue movement of the voucher with that number.
    static std::unique_ptr<TBaseKontoBewegung> umsatzBewegung(int32_t konto, const QString& nummer)
    {
        auto m = std::make_unique<TBaseKontoBewegung>();
        m->GetPB()->SetStatusFilter({4, 9});
        for (m->GetPB()->First(); m->GetPB()->status() == 0; m->GetPB()->Next()) {
            if (m->fKonto_ID != konto)
                continue;
            TBaseJournalHeader h;
            h.SetKeyID(m->fJouHead_ID);
            h.GetPB()->Curr();
            if (h.LBelegnummer_Alt().trimmed() == nummer)
                return m;
        }
        return nullptr;
    }
    // The output tax booked by the voucher with that number.
    static Currency umsatzsteuer(const QString& nummer)
    {
        const int32_t sammel = steuerSammelKonto(maUmsatzsteuer);
        Currency summe;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (m.fKonto_ID != sammel)
                continue;
            TBaseJournalHeader h;
            h.SetKeyID(m.fJouHead_ID);
            h.GetPB()->Curr();
            if (h.LBelegnummer_Alt().trimmed() == nummer)
                summe = summe + JournalKontoBetrag(m)->LBetragPrimaer();
        }
        return summe;
    }

    int32_t umsatz = 0, igL = 0, ausfuhr = 0, kundeAdresse = 0;
};

TEST_F(BuchenDGegenkonto, ARevenueLineTakesTheCountryVatIdAndDeliveryKindOfItsCustomer)
{
    const int32_t de = nation("D", "DE");
    struct Fall {
        const char* name;
        const char* uid;
        bool steuerfrei;
        const char* steuer;
    };
    // A private buyer pays the tax of home; a company with its VAT id buys free of it.
    const Fall faelle[] = {{"privat", "", false, "20"}, {"Firma", "DE123456789", true, "0"}};
    oeffnen();
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        kundeIn(de, f.uid);
        const QString nummer = QStringLiteral("R%1").arg(++n);
        alleTippen({{"15032024", "1", nummer, "20001", "4010", "120", QString::fromLatin1(f.name)}});
        const auto m = umsatzBewegung(umsatz, nummer);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(int32_t(m->fMwst_Nation_ID), de);
        EXPECT_EQ(m->LUIDNR().trimmed(), QString::fromLatin1(f.uid));
        EXPECT_EQ(m->LKU_UID_Lieferart_Nr(), lkWarenlieferung);
        EXPECT_EQ(int32_t(m->fUVA_Detail_ID), f.steuerfrei ? igL : uvaUmsatzsteuer);
        EXPECT_EQ(umsatzsteuer(nummer), C(f.steuer));
    }
}

TEST_F(BuchenDGegenkonto, ADocumentDateAfterTheCountryLeftTheEuMakesTheSaleAnExport)
{
    const int32_t gb = nation("GB", "GB");
    kundeIn(gb, "GB123456789");
    oeffnen();
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    ui.services.ExpectMessage(QStringLiteral("Achtung!! Belegdatum ist nicht im aktuellen Buchungsjahr!"), mrOk);
    for (const char* t : {"15122020", "1", "R1", "20001", "4010"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(int32_t(dialog->HabenBewegung()->fMwst_Nation_ID), gb);
    EXPECT_EQ(int32_t(dialog->HabenBewegung()->fUVA_Detail_ID), igL) << "a sale into the EU before the exit";

    // The date moved past the exit: the same sale leaves the EU.
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDDatumTippen(dialog, QStringLiteral("15032024"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(int32_t(dialog->HabenBewegung()->fUVA_Detail_ID), ausfuhr);
    QTest::mouseClick(buchenDZeile(dialog->beBrutto), Qt::LeftButton);
    buchenDTippen(dialog, QStringLiteral("120"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDTippen(dialog, QStringLiteral("Export"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    const auto m = umsatzBewegung(umsatz, QStringLiteral("R1"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(int32_t(m->fMwst_Nation_ID), gb);
    EXPECT_EQ(int32_t(m->fUVA_Detail_ID), ausfuhr);
}

// The warning that a counter account flagged non-taxable is booked with tax on a VAT collective
// account comes for each account typed on the side, not only for the first of the session.
TEST_F(BuchenDGegenkonto, TheNonTaxableCounterAccountWarningComesAgainForAnotherAccountOnTheSide)
{
    sachkontoAendern(steuerKontoVon("2800"), [](TBaseSachkonto& sk) { sk.fGgktoNichtSteuerbar = true; });
    auto warnung = [](const char* sammel) {
        return QStringLiteral("Trotz Einstellung \"Gegenkonto nicht Steuerbar bei Konto \"2800\" wird die Buchung auf das "
                              "Mwst-Sammelkonto \"%1\" mit Steuer gebucht!")
            .arg(QString::fromLatin1(sammel));
    };
    oeffnen();
    for (const char* sammel : {"2500", "3500", "2500"}) {
        SCOPED_TRACE(sammel);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        ui.services.ExpectMessage(warnung(sammel), mrOk);
        for (const char* t : {"15032024", "1", "U1", sammel, "2800"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        EXPECT_EQ(ui.services.Pending(), 0) << "the warning was shown";
    }
}

// The customer taken out of the line again: the revenue side loses the customer's country, VAT id
// and tax-free delivery; the customer typed again brings them back.
TEST_F(BuchenDGegenkonto, ARevenueLineLosesTheCustomersCountryWhenTheCustomerIsTakenOut)
{
    const int32_t de = nation("D", "DE");
    kundeIn(de, "DE123456789");
    oeffnen();
    for (const char* t : {"15032024", "1", "R1", "20001", "4010"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(int32_t(dialog->HabenBewegung()->fMwst_Nation_ID), de);
    ASSERT_EQ(int32_t(dialog->HabenBewegung()->fUVA_Detail_ID), igL);
    const struct {
        const char *name, *soll;
        bool kunde;
    } schritte[] = {{"taken out", "", false}, {"typed again", "20001", true}};
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.name);
        QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
        buchenDStrg(dialog, Qt::Key_A);
        buchenDTaste(dialog, Qt::Key_Delete);
        buchenDTippen(dialog, QString::fromLatin1(s.soll));
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
        EXPECT_EQ(int32_t(dialog->SollBewegung()->fKonto_ID), s.kunde ? kundeKto : 0);
        EXPECT_EQ(int32_t(dialog->HabenBewegung()->fMwst_Nation_ID) == de, s.kunde);
        EXPECT_EQ(dialog->HabenBewegung()->LUIDNR().trimmed(), s.kunde ? QStringLiteral("DE123456789") : QString());
        EXPECT_EQ(int32_t(dialog->HabenBewegung()->fUVA_Detail_ID), s.kunde ? igL : uvaUmsatzsteuer);
    }
}

// A private buyer in an EU country who still carries a VAT id: a taxed sale to him with that id
// would reach the EU sales list as a business sale. Refused, nothing written.
TEST_F(BuchenDGegenkonto, ATaxedSaleToAPrivateBuyerWithAVatIdIsRefused)
{
    gebucht([&] {
        TBaseNation n;
        n.SetKeyID(steuerNation);
        n.GetPB()->Curr();
        n.fEU_Land = true;
        n.GetPB()->Update();
    });
    kundeIn(steuerNation, "ATU12345678");
    buchenDKundeAendern([](TBaseKunde& ku) { ku.fIstFirma = false; });
    oeffnen();
    nichtGebucht(QStringLiteral("Buchung auf Privatkunde 20001 mit UID-Nummer nicht erlaubt!"),
                 [&] { tippen({"15032024", "1", "R1", "20001", "4010", "120", "Privat"}); });
}

// A split on a customer whose country left the EU class meanwhile: the main line corrected, its
// revenue line would change its VAT class. It keeps its own and the note comes once the line
// is through, after the save's own steps.
TEST_F(BuchenDGegenkonto, ACorrectedMainLineWhoseCountryChangesClassKeepsTheRevenueLinesAndSaysSo)
{
    const int32_t de = nation("D", "DE");
    const int32_t ch = nation("CH", "CH");
    {
        TBaseNation n;
        n.SetKeyID(ch);
        n.GetPB()->Curr();
        n.fEU_Land = false;
        n.GetPB()->Update();
    }
    kundeIn(de, "DE123456789");
    oeffnen();
    auto feld = [&](const QString& text) {
        buchenDTippen(dialog, text);
        buchenDTaste(dialog, Qt::Key_Return);
    };
    for (const char* f : {"15032024", "1", "S1"})
        feld(QString::fromLatin1(f));
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    // The customer on the credit side carries the voucher; two revenue lines against it.
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    feld(QStringLiteral("20001"));
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("200")));
    feld(QStringLiteral("Aufteilung"));
    ASSERT_TRUE(dialog->SplitEroeffnet());
    // The revenue line takes the rest the dialog proposes.
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    feld(QStringLiteral("4010"));
    for (int n = 0; n < 4 && QApplication::focusWidget() != dialog->edText; ++n)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    feld(QStringLiteral("Erlös"));
    ASSERT_FALSE(dialog->SplitEroeffnet());
    ASSERT_EQ(buchenDBestand().koepfe, 1);

    kundeIn(ch, "");
    splitZeileKorrigieren(0);
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->IstKorrektur());
    TBaseNation land, schweiz;
    land.SetKeyID(de);
    land.GetPB()->Curr();
    schweiz.SetKeyID(ch);
    schweiz.GetPB()->Curr();
    ui.services.ExpectMessage(QStringLiteral("Mwst-Nation wurde von ") + schweiz.LBezeichnung()
                                  + QStringLiteral(" (Drittland) auf ") + land.LBezeichnung()
                                  + QStringLiteral(" (EU-Nation) geändert. Bitte überprüfen und korrigieren sie alle Steuerbaren Split-Zeilen!"),
                              mrOk);
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->IstKorrektur());
    const auto m = umsatzBewegung(umsatz, QStringLiteral("S1"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(int32_t(m->fMwst_Nation_ID), de) << "the revenue lines keep their country";
}
