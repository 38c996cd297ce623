// The dialogs of a line's save, worked with keys: import VAT asks for its payment date, a VAT
// return already printed for the period, a side with cost accounting is not booked without its
// cost movements unless the bookkeeper agrees, a partly taxable account books its parts, and a
// donation account asks for its donor. A cancelled question leaves the books as they were.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/kore/FKoreJournalD.h"
#include "app/booking/FUstEntr.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/settlement/OPAusgleich.h"
#include "app/masterdata/Spender.h"

#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

class BuchenDSpeichern : public BuchenD {
protected:
    // The dialog takes the keys again after a modal window closed.
    void aktivieren(QWidget* feld)
    {
        QApplication::setActiveWindow(dialog);
        feld->setFocus();
        QApplication::processEvents();
    }
    void speichern(const QString& text)
    {
        buchenDTippen(dialog, text);
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // An invoice to the customer, who is kept in dollars at that rate, typed up to the amount.
    void dollarRechnung(double kurs)
    {
        kursSaetze(usd, kurs, kurs);
        buchenDKundeAendern([&](TBaseKunde& ku) { ku.fWaehrung_1_ID = usd; });
        oeffnen();
        for (const char* f : {"15032024", "1", "N1", "20001", "4000"}) {
            buchenDTippen(dialog, QString::fromLatin1(f));
            buchenDTaste(dialog, Qt::Key_Return);
        }
    }
    void neu()
    {
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
    }

    // A split's main line: the bank on the credit side with the voucher's total.
    void splitBankZeile(const char* betrag)
    {
        for (const char* f : {"15032024", "1", "S1"}) {
            buchenDTippen(dialog, QString::fromLatin1(f));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        buchenDTaste(dialog, Qt::Key_F2);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
        for (const char* f : {"2800", betrag, "Aufteilung"}) {
            buchenDTippen(dialog, QString::fromLatin1(f));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        ASSERT_TRUE(dialog->SplitEroeffnet());
    }
    // A split line on a VAT account, typed net (100 and its 20 % VAT) up to its text; the focus
    // ends in the text field.
    void splitNettoZeile(const char* konto)
    {
        aktivieren(dialog->edBelegdatum);
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
        buchenDTippen(dialog, QString::fromLatin1(konto));
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beNetto));
        buchenDStrg(dialog, Qt::Key_A);
        buchenDTippen(dialog, QStringLiteral("100"));
        for (int n = 0; n < 4 && QApplication::focusWidget() != dialog->edText; ++n)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    }

    // The VAT period of the last movement stored on an account.
    static int32_t periodeAuf(int32_t konto)
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        int32_t periode = -1;
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKonto_ID == konto)
                periode = m.fMwst_Periode;
        return periode;
    }
    static TDateTime ustEntrichtdatumDerErstenZeile()
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.GetPB()->First();
        return z.LUST_Entrichtdatum();
    }

    // Import VAT: two VAT-return lines of nation A (codes 5 and 6), the first the line of goods
    // bought from a third country, and its collective account, which asks for the payment date.
    void einfuhrStammdaten()
    {
        for (int code : {5, 6})
            eustDetail[code - 5] = uvaDetail(maVorsteuer, svEinfuhr, code);
        uvaEinfuhr = eustDetail[0];
        einfuhrSammelkonto("2510", true);
        drittland = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                        n.SCode(QStringLiteral("CH"));
                        n.SISO_Code(QStringLiteral("CH"));
                        n.fEU_Land = false;
                    })->fID;
    }
    // The debit side buys from the third country: it carries the import-VAT line.
    void einfuhrImSoll()
    {
        dialog->SollBewegung()->fMwst_Nation_ID = drittland;
        dialog->SollBewegung()->fUVA_Detail_ID = eustDetail[0];
    }
    int32_t eustDetail[2] = {0, 0};
    int32_t drittland = 0;
    // The ordinary input-tax line of the office.
    static int32_t vorsteuerZeile()
    {
        TBaseUVADetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            if (d.fCode == 60)
                return d.fID;
        return 0;
    }

    // The VAT return of the company's office for a month, printed.
    void uvaGedruckt(int32_t periode)
    {
        qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) {
            u.fHausfinanzamt_ID = steuerFinanzamt;
            u.fMwst_Periode = periode;
            u.fGedruckt = true;
        });
    }
};

TEST_F(BuchenDSpeichern, ImportVatAsksItsPaymentDateAndTheLineTakesIt)
{
    steuerStammdaten();
    einfuhrStammdaten();
    const int32_t einfuhr = steuerKonto("7100", maVorsteuer, false);
    oeffnen();

    // Cancelled: nothing is booked.
    bisZumText({"15032024", "1", "E1", "7100", "2800", "120", ""});
    einfuhrImSoll();
    ui.services.ExpectModal(QStringLiteral("fmUstEntr"), [](TFormBase* f) {
        auto* u = static_cast<TfmUstEntr*>(f);
        EXPECT_EQ(u->edUstDatum->GetAsDateTime(), tag(2024, 3, 15)) << "the document date is proposed";
        QApplication::setActiveWindow(u);
        u->nbAbbrechen->click();
    });
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei Ust-Entrichtungsdatum-Eingabe!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    speichern(QStringLiteral("Einfuhr"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().zeilen, 0);

    // Chosen: the line carries the payment date, the import-VAT movement its month.
    aktivieren(dialog->edText);
    einfuhrImSoll();
    ui.services.ExpectModal(QStringLiteral("fmUstEntr"), [](TFormBase* f) {
        auto* u = static_cast<TfmUstEntr*>(f);
        QApplication::setActiveWindow(u);
        ASSERT_TRUE(u->rbUstAlt->isChecked());
        u->edUstDatum->SetAsDateTime(tag(2024, 4, 10));
        u->nbOK->click();
    });
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(ustEntrichtdatumDerErstenZeile(), tag(2024, 4, 10));
    EXPECT_EQ(periodeAuf(einfuhr), 202404);

    // An ordinary VAT line keeps its document date and asks nothing.
    neu();
    aktivieren(dialog->edBelegdatum);
    const int32_t vorsteuer = steuerKonto("7000", maVorsteuer, false);
    bisZumText({"20032024", "1", "E2", "7000", "2800", "60", ""});
    dialog->SollBewegung()->fUVA_Detail_ID = vorsteuerZeile();
    speichern(QStringLiteral("Inland"));
    EXPECT_EQ(buchenDBestand().zeilen, 2);
    EXPECT_EQ(periodeAuf(vorsteuer), 202403);
}

// The tax data of each side must fit together before the line is written. A booking on the
// import-VAT collective account has no vendor kind: without a delivery kind of that sort the
// account's import line is not offered, the line falls back on the home input-tax line, which
// does not fit, and nothing is booked. With the delivery kind the import line fits and is booked.
TEST_F(BuchenDSpeichern, ATaxLineThatDoesNotFitTheSidesDeliveryKindIsRefusedAndOneThatFitsIsBooked)
{
    steuerStammdaten();
    const int32_t eust = kontoVon(einfuhrSammelkonto("2510", false, false));
    oeffnen();
    // A fresh voucher: the accounts are taken with their master data as it stands.
    const auto steuerZeile = [&](const char* text) {
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        felderTippen({"15032024", "1", "Z1"});
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
        felderTippen({"2510", "2800"});
        ASSERT_TRUE(dialog->isNurSteuer);
        buchenDTippen(dialog, QStringLiteral("20"));
        for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edText; ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
        speichern(QString::fromLatin1(text));
    };
    ui.services.ExpectMessage(QStringLiteral("Konto: 2510 (2800) UVA-Detail UVA-Detail: A  V 60  passt nicht zur "
                                             "KU-/LI-Lieferart/Hausfinanzamt/Mwst_Nation O/A/A Kombination!\r\n\r\n"
                                             "Buchung nicht durchgeführt!"),
                              mrOk);
    ASSERT_NO_FATAL_FAILURE(steuerZeile("Zoll"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().zeilen, 0);
    EXPECT_EQ(buchenDBestand().koepfe, 0);

    lieferartBestimmung(beInland, 0, uvaEinfuhr, lieferartZeile("O", lkOhne, llOhne));
    ASSERT_NO_FATAL_FAILURE(steuerZeile("Zoll"));
    EXPECT_TRUE(ui.services.Failures().isEmpty());
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int32_t zeile = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fKonto_ID == eust)
            zeile = m.fUVA_Detail_ID;
    EXPECT_EQ(zeile, uvaEinfuhr);
}

// A delivery kind whose VAT-return line asks for the VAT id: a general-ledger side with input or
// output tax and no VAT id is refused before anything is written, with the rule named.
TEST_F(BuchenDSpeichern, ATaxSideWithoutTheVatIdItsDeliveryKindAsksForIsRefused)
{
    steuerStammdaten();
    lieferartWAendern([](TBaseLieferartBestimmung& b) { b.fUIDNummerPflicht = true; });
    steuerKonto("7000", maVorsteuer, false);
    steuerKontoAendern(kontoVon(sachkonto("4100", saAufwand)), maUmsatzsteuer, steuerSatz20, false);
    const struct {
        const char *soll, *haben, *regel;
    } faelle[] = {
        {"7000", "2800", "Für eine Buchung auf ein Sachkonto mit Einstellung Vorsteuer und UID-Lieferart "},
        {"2800", "4100", "Für eine Buchung auf ein Sachkonto mit Einstellung Umsatzsteuer und UID-Lieferart "},
    };
    oeffnen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.soll);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        felderTippen({"15032024", "1", "U1", f.soll, f.haben});
        buchenDTippen(dialog, QStringLiteral("120"));
        for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edText; ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
        nichtGebucht(QString::fromUtf8(f.regel), [&] { speichern(QStringLiteral("Ware")); });
    }
}

// A purchase whose input tax carries the output tax beside it (transfer of the tax liability) booked
// against a taxable general-ledger account would tax the same amount twice: refused, nothing written.
TEST_F(BuchenDSpeichern, ATransferOfTheTaxLiabilityAgainstATaxableAccountIsRefused)
{
    steuerStammdaten();
    lieferartWAendern([&](TBaseLieferartBestimmung& b) { b.fGG_UVA_Detail_ID = uvaUmsatzsteuer; });
    steuerKonto("7000", maVorsteuer, false);
    steuerKontoAendern(kontoVon(sachkonto("4100", saAufwand)), maUmsatzsteuer, steuerSatz20, false);
    oeffnen();
    felderTippen({"15032024", "1", "U1", "7000", "4100"});
    buchenDTippen(dialog, QStringLiteral("120"));
    for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edText; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    nichtGebucht(QStringLiteral("Buchung mit Übergang der Steuerschuld darf nicht gegen ein Steuerbares Sachkonto gebucht werden!"),
                 [&] { speichern(QStringLiteral("Ware")); });
}

TEST_F(BuchenDSpeichern, ABookingIntoAPrintedVatReturnAsksForThePeriod)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    uvaGedruckt(202403);
    oeffnen();

    // The choice of the period shows; Esc there books nothing.
    auto auswahl = [](Qt::Key taste, QString* text) {
        return [taste, text](TFormBase* f) {
            QApplication::setActiveWindow(f);
            auto* periode = f->findChild<QComboBox*>(QStringLiteral("cbPeriode"));
            ASSERT_NE(periode, nullptr);
            if (text)
                *text = periode->currentText().trimmed();
            periode->setFocus();
            QTest::keyClick(periode, taste);
        };
    };
    ui.services.ExpectModal(QStringLiteral("fmUVASelect"), auswahl(Qt::Key_Escape, nullptr));
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei UVA-Perioden-Auswahl!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    tippen({"15032024", "1", "U1", "7000", "2800", "120", "Gedruckt"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().zeilen, 0);

    // F12 takes the proposal, the first unprinted month from the voucher's on.
    QString vorschlag;
    ui.services.ExpectModal(QStringLiteral("fmUVASelect"), auswahl(Qt::Key_F12, &vorschlag));
    // The closed choice leaves no window active: the user clicks back into the booking window.
    QApplication::setActiveWindow(dialog);
    dialog->edText->setFocus();
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(vorschlag, QStringLiteral("4.2024"));
    EXPECT_EQ(periodeAuf(aufwand), 202404);

    // A period whose return is not printed asks nothing.
    QApplication::setActiveWindow(dialog);
    neu();
    dialog->edBelegdatum->setFocus();
    QApplication::processEvents();
    tippen({"15042024", "1", "U2", "7000", "2800", "120", "Offen"});
    EXPECT_EQ(buchenDBestand().zeilen, 2);
    EXPECT_EQ(periodeAuf(aufwand), 202404);
}

TEST_F(BuchenDSpeichern, TheChosenVatReturnPeriodGoesIntoTheMovement)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    uvaGedruckt(202403);
    oeffnen();
    int gefragt = 0;
    BuchenDDialoge().UVAAuswaehlen = [&](int32_t hfa, TDateTime datum, const QString& log, const QString& titel) {
        ++gefragt;
        EXPECT_EQ(hfa, steuerFinanzamt);
        EXPECT_EQ(datum, tag(2024, 3, 15));
        EXPECT_EQ(log.count(QStringLiteral("\r\n")), 2) << "header, line and movement";
        EXPECT_EQ(titel, QStringLiteral("UVA-Auswahl"));
        return 202405;
    };
    tippen({"15032024", "1", "U1", "7000", "2800", "120", "Gedruckt"});
    EXPECT_EQ(gefragt, 1);
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(periodeAuf(aufwand), 202405);
}

TEST_F(BuchenDSpeichern, InASplitThePeriodIsAskedOnceAndTheVoucherTakesIt)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    uvaGedruckt(202403);
    oeffnen();
    int gefragt = 0;
    BuchenDDialoge().UVAAuswaehlen = [&](int32_t, TDateTime, const QString&, const QString&) {
        ++gefragt;
        return 202405;
    };
    splitBankZeile("240");
    EXPECT_EQ(gefragt, 0) << "the bank has no VAT";
    EXPECT_EQ(periodeAuf(bank), 202403);
    // Two expense lines: the first asks, the second keeps the choice; the bank line follows it.
    for (int i = 0; i < 2 && dialog->SplitEroeffnet(); ++i) {
        splitNettoZeile("7000");
        speichern(QStringLiteral("Teil"));
    }
    EXPECT_FALSE(dialog->SplitEroeffnet()) << "balanced";
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(periodeAuf(aufwand), 202405);
    EXPECT_EQ(periodeAuf(bank), 202405);
}

// A split's import-VAT line keeps its own payment date: when a later line changes the voucher's
// date, that earlier line is asked again, with its own movement, and takes the new choice.
TEST_F(BuchenDSpeichern, InASplitAnEarlierImportVatLineIsAskedForItsOwnPaymentDate)
{
    steuerStammdaten();
    einfuhrStammdaten();
    const int32_t einfuhr = steuerKonto("7100", maVorsteuer, false);
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    splitBankZeile("240");
    auto splitZeile = [&](const char* konto, bool einfuhr) {
        splitNettoZeile(konto);
        if (einfuhr)
            einfuhrImSoll();
        else
            dialog->SollBewegung()->fUVA_Detail_ID = vorsteuerZeile();
        speichern(QString::fromLatin1(konto));
    };
    const auto entrichtet = [&](TDateTime vorschlag, TDateTime gewaehlt, int32_t bewegungAuf) {
        ui.services.ExpectModal(QStringLiteral("fmUstEntr"), [=](TFormBase* f) {
            auto* u = static_cast<TfmUstEntr*>(f);
            EXPECT_EQ(u->edUstDatum->GetAsDateTime(), vorschlag);
            ASSERT_NE(u->FKB, nullptr);
            EXPECT_EQ(int32_t(u->FKB->fKonto_ID), bewegungAuf) << "asked with the import-VAT line's own movement";
            QApplication::setActiveWindow(u);
            u->edUstDatum->SetAsDateTime(gewaehlt);
            u->nbOK->click();
        });
    };
    entrichtet(tag(2024, 3, 15), tag(2024, 4, 10), einfuhr);
    splitZeile("7100", true);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(periodeAuf(einfuhr), 202404);

    // The last line moves the voucher to the 20th: the import-VAT line is asked again.
    ui.services.ExpectMessage(QStringLiteral("Belegdatum wurde geändert: Kontrollieren Sie bitte alle eventuell vorhanden OP, "
                                             "Zahlungsvorschläge und Kostenrechnungsbuchungen."),
                              mrOk);
    entrichtet(tag(2024, 3, 20), tag(2024, 5, 6), einfuhr);
    aktivieren(dialog->edBelegdatum);
    buchenDDatumTippen(dialog, QStringLiteral("20032024"));
    splitZeile("7000", false);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->SplitEroeffnet()) << "balanced";
    EXPECT_EQ(periodeAuf(einfuhr), 202405) << "the import VAT takes the month of its new payment date";
    EXPECT_EQ(periodeAuf(aufwand), 202403);
    std::map<int32_t, TDateTime> entrichtdatum;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Zeile(z.fID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == z.fID; m.GetPB()->Next())
            if (m.LBuchungstyp_Nr() == btHaupt)
                entrichtdatum[int32_t(m.fKonto_ID)] = z.LUST_Entrichtdatum();
    }
    EXPECT_EQ(entrichtdatum[einfuhr], tag(2024, 5, 6)) << "the import-VAT line keeps its own payment date";
    EXPECT_EQ(entrichtdatum[aufwand], tag(2024, 3, 20));
}

TEST_F(BuchenDSpeichern, ADateOrNumberChangedInAnOpenSplitMovesTheVouchersItemAndItsCostMovements)
{
    const auto zeilenFeld = [&](const char* text) {
        buchenDTippen(dialog, QString::fromLatin1(text));
        buchenDTaste(dialog, Qt::Key_Return);
    };
    using Posten = std::pair<TDateTime, QString>;
    const auto posten = [&] {
        std::vector<Posten> r;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (o.fKonto_ID == kundeKto)
                r.emplace_back(o.LOP_Datum(), o.LOP_Nummer().trimmed());
        return r;
    };
    struct Fall {
        const char *name, *nummer;
        QWidget* feld;
        const char *tasten, *meldung;
        Posten danach;
        TDateTime koreDatum;
    };
    oeffnen();
    const Fall faelle[] = {
        {"date", "S1", dialog->edBelegdatum, "18032024", "Belegdatum", {tag(2024, 3, 18), QStringLiteral("S1")}, tag(2024, 3, 23)},
        {"number", "S3", dialog->edBelegnummer, "S4", "Belegnummer", {tag(2024, 3, 15), QStringLiteral("S4")}, tag(2024, 3, 20)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        aktivieren(dialog->edBelegdatum);
        // The customer is the voucher's main account: its item takes the voucher's date and number.
        for (const char* t : {"15032024", "1", f.nummer})
            zeilenFeld(t);
        buchenDTaste(dialog, Qt::Key_F2);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
        for (const char* t : {"20001", "300", "Aufteilung"})
            zeilenFeld(t);
        ASSERT_TRUE(dialog->SplitEroeffnet());
        const Posten vorher {tag(2024, 3, 15), QString::fromLatin1(f.nummer)};
        const auto offen = posten();
        ASSERT_EQ(std::count(offen.begin(), offen.end(), vorher), 1);
        // A cost movement of the main line, five days after the document date.
        int32_t kundeBewegung = 0;
        {
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                if (m.fKonto_ID == kundeKto && m.LBuchungstyp_Nr() == btHaupt)
                    kundeBewegung = m.fID;
        }
        ASSERT_NE(kundeBewegung, 0);
        const int32_t kore = qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& r) {
                                 r.fKontoBew_ID = kundeBewegung;
                                 r.SDatum(tag(2024, 3, 20));
                                 r.SBelegdatum(tag(2024, 3, 15));
                                 r.SBelegnummer(QString::fromLatin1(f.nummer));
                             })->fID;

        // The line that balances the voucher is typed after the date or number was changed.
        ui.services.ExpectMessage(QString::fromLatin1(f.meldung)
                                      + QStringLiteral(" wurde geändert: Kontrollieren Sie bitte alle eventuell vorhanden OP, "
                                                       "Zahlungsvorschläge und Kostenrechnungsbuchungen."),
                                  mrOk);
        aktivieren(f.feld);
        if (f.feld == dialog->edBelegdatum) {
            buchenDDatumTippen(dialog, QString::fromLatin1(f.tasten));
        } else {
            buchenDStrg(dialog, Qt::Key_A);
            buchenDTippen(dialog, QString::fromLatin1(f.tasten));
        }
        buchenDTaste(dialog, Qt::Key_Return);
        aktivieren(dialog->edSoll);
        zeilenFeld("4000");
        ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("300")));
        zeilenFeld("Teil 1");
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(dialog->SplitEroeffnet()) << "balanced";
        const auto nachher = posten();
        EXPECT_EQ(std::count(nachher.begin(), nachher.end(), vorher), 0) << "the old item went";
        EXPECT_EQ(std::count(nachher.begin(), nachher.end(), f.danach), 1) << "the item moved with the voucher";
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRKonto_Bewegung(kundeBewegung);
        b.GetPB()->Get(9);
        ASSERT_EQ(b.GetPB()->status(), 0);
        TBaseOPHeader o;
        ASSERT_TRUE(OPLiesID(o, b.fOPHeader_ID));
        EXPECT_EQ((Posten {o.LOP_Datum(), o.LOP_Nummer().trimmed()}), f.danach)
            << "the main line's item movement belongs to the moved item";
        TBaseKoreBewegung k;
        ASSERT_TRUE(OPLiesID(k, kore));
        EXPECT_EQ(k.LDatum(), f.koreDatum) << "the cost date keeps its distance to the document date";
        EXPECT_EQ(k.LBelegdatum(), f.danach.first);
        EXPECT_EQ(k.LBelegnummer().trimmed(), f.danach.second);
    }
}

TEST_F(BuchenDSpeichern, ACostAccountingSideIsNotBookedWithoutItsCostMovements)
{
    const int32_t kore = kontoVon(sachkonto("6000", saAufwand));
    sachkontoAendern(kore, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
    oeffnen();
    const auto koreBewegungen = [] {
        std::vector<std::pair<QString, Currency>> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            r.emplace_back(k.LKst_Code().trimmed(), Currency(k.fBetrag));
        return r;
    };
    // The program's cost posting refuses an account without its allocation: nothing is booked.
    const BuchenDBestand vorher = buchenDBestand();
    // Without a distribution the cost booking form opens; deleting the cost booking there takes
    // the G/L booking back.
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [](TFormBase* form) { form->SetModalResult(mrCancel); });
    ui.services.ExpectMessage(QStringLiteral("Gesamte Kore-Buchung löschen und Fibu-Buchung abbrechen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Abbruch durch Kore-Buchung!"), mrOk);
    tippen({"15032024", "1", "K1", "6000", "2800", "50", "Miete"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_TRUE(koreBewegungen().empty());
    EXPECT_EQ(dialog->ChangeLevel(), clChanged) << "the entry stays";

    // Back in the dialog after the form closed.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);

    // With its allocation the same line books its cost movement.
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(kore);
        k.GetPB()->Curr();
        const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K10")); })->fID;
        const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
        qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
            a.fSachkonto_ID = k.fSachkonto_ID;
            a.fKostenstelle_ID = kst;
            a.fKostenart_ID = koart;
            a.SAufteilungsart_Nr(atProzent);
            a.fWert = C("100");
        });
    }
    // The form opens again, since the split has no profit centre yet; the bookkeeper completes it.
    qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); });
    koreFormularMitProfitcenter(QStringLiteral("K10"));
    dialog->edText->setFocus();
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().zeilen, vorher.zeilen + 1);
    EXPECT_EQ(koreBewegungen(), (std::vector<std::pair<QString, Currency>> {{QStringLiteral("K10"), C("50")}}));

    // Accounts without cost accounting ask nothing (back in the dialog after the form closed).
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    neu();
    dialog->edBelegdatum->setFocus();
    QApplication::processEvents();
    tippen({"15032024", "1", "K2", "2800", "4000", "50", "Ohne"});
    EXPECT_EQ(buchenDBestand().zeilen, vorher.zeilen + 2);
    EXPECT_EQ(koreBewegungen().size(), 1u);

    // A program without cost accounting books such a line only when the bookkeeper agrees.
    BuchenDDialoge().KoreErfassen = nullptr;
    neu();
    dialog->edBelegdatum->setFocus();
    QApplication::processEvents();
    ui.services.ExpectMessage(QStringLiteral("Die Kostenrechnung ist nicht verfügbar: für das Sachkonto 6000 werden keine "
                                             "Kostenrechnungsbuchungen erfasst.\r\nBuchung ohne Kostenrechnung durchführen?"),
                              mrNo);
    tippen({"17032024", "1", "K4", "6000", "2800", "50", "Miete"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().zeilen, vorher.zeilen + 2);
    ui.services.ExpectMessage(QStringLiteral("Buchung ohne Kostenrechnung durchführen?"), mrYes);
    dialog->edText->setFocus();
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(buchenDBestand().zeilen, vorher.zeilen + 3);
    EXPECT_EQ(koreBewegungen().size(), 1u);
}

TEST_F(BuchenDSpeichern, APartlyTaxableAccountBooksItsDeductibleAndItsRest)
{
    steuerStammdaten();
    const int32_t pkw = steuerKonto("7300", maVorsteuer, false);
    sachkontoAendern(pkw, [](TBaseSachkonto& sk) { sk.SBezeichnung(QStringLiteral("PKW twStb. 50%")); });
    oeffnen();
    EXPECT_FALSE(dialog->cbTwStb->isVisible());
    bisZumText({"15052024", "1", "P1", "7300", "2800", "120", ""});
    EXPECT_TRUE(dialog->cbTwStb->isVisible()) << "shown for a new line on the partly taxable account";
    EXPECT_TRUE(dialog->cbTwStb->isChecked());
    speichern(QStringLiteral("Tanken"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_GT(buchenDBestand().zeilen, 1) << "the line is split into its parts";
    // The deductible part and the rest on the account, half the input tax on its collective account.
    int teile = 0;
    Currency steuer;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        if (m.fKonto_ID == pkw && m.LBuchungstyp_Nr() == btHaupt)
            ++teile;
        if (m.fKonto_ID == steuerSammelKonto(maVorsteuer) && m.LBuchungstyp_Nr() == btSteuer)
            steuer += Currency(m.fMwst_KB);
    }
    EXPECT_EQ(teile, 2);
    EXPECT_EQ(steuer, C("10")) << "half the input tax";
    EXPECT_EQ(dialog->PruefSumme(), C("120"));

    // Unchecked, the line stays whole.
    neu();
    dialog->edBelegdatum->setFocus();
    QApplication::processEvents();
    const int zeilen = buchenDBestand().zeilen;
    bisZumText({"16052024", "1", "P2", "7300", "2800", "120", ""});
    ASSERT_TRUE(dialog->cbTwStb->isVisible());
    QTest::mouseClick(dialog->cbTwStb, Qt::LeftButton);
    EXPECT_FALSE(dialog->cbTwStb->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edText) << "the click leaves the entry where it was";
    speichern(QStringLiteral("Ganz"));
    EXPECT_EQ(buchenDBestand().zeilen, zeilen + 1);
}

TEST_F(BuchenDSpeichern, ADonationAccountAsksForItsDonor)
{
    const int32_t spende = kontoVon(sachkonto("4800"));
    sachkontoAendern(spende, [](TBaseSachkonto& sk) { sk.fIstSpendenkonto = true; });
    oeffnen();
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectModal(QStringLiteral("fmSpendenKontoeinstellung"), [](TFormBase* f) {
        QApplication::setActiveWindow(f);
        f->SetModalResult(mrCancel);
    });
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei Eingabe der Spender Daten!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    tippen({"15032024", "1", "S1", "2800", "4800", "100", "Spende"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher);
}

// The donor chosen for a donation goes with its booking; the next booking on the account starts
// without one (it is asked afresh, nothing marked as chosen).
TEST_F(BuchenDSpeichern, ADonorChosenForOneBookingIsNotCarriedIntoTheNext)
{
    const int32_t spende = kontoVon(sachkonto("4800"));
    sachkontoAendern(spende, [](TBaseSachkonto& sk) { sk.fIstSpendenkonto = true; });
    const auto sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("DE")); });
    const int32_t huber = qktest::MandantTestDb::Insert<TSpender>([&](TSpender& s) {
                              s.SRefNr(QStringLiteral("501"));
                              s.SNachname(QStringLiteral("Huber"));
                              s.fSprache_ID = sprache->fID;
                          })->fID;
    ASSERT_NE(huber, 0);
    oeffnen();
    struct Gezeigt {
        int32_t spender = -1;
        bool markiert = false;
    };
    auto spenderFenster = [&](Gezeigt& gezeigt, bool waehlen) {
        ui.services.ExpectModal(QStringLiteral("fmSpendenKontoeinstellung"), [&gezeigt, waehlen, huber](TFormBase* f) {
            QApplication::setActiveWindow(f);
            auto* d = qobject_cast<TfmSpendenKontoeinstellung*>(f);
            ASSERT_NE(d, nullptr);
            // The donors are read once the window stands.
            QApplication::processEvents();
            gezeigt.spender = d->SpenderID;
            QTreeWidgetItem* zeile = nullptr;
            for (int i = 0; i < d->lvSpender->topLevelItemCount(); ++i) {
                QTreeWidgetItem* it = d->lvSpender->topLevelItem(i);
                gezeigt.markiert = gezeigt.markiert || it->text(0).startsWith(QStringLiteral("*** "));
                if (it->data(0, Qt::UserRole).toInt() == huber)
                    zeile = it;
            }
            if (!waehlen) {
                QTest::mouseClick(d->nbOhneMeldung, Qt::LeftButton);
                return;
            }
            ASSERT_NE(zeile, nullptr);
            const QPoint p = d->lvSpender->visualItemRect(zeile).center();
            QTest::mouseClick(d->lvSpender->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(d->lvSpender->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseClick(d->nbOk, Qt::LeftButton);
        });
    };
    auto spenderDerBuchung = [&](const QString& text) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (m.fKonto_ID != spende)
                continue;
            TJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyID(m.fJouZeile_ID);
            z.GetPB()->Curr();
            if (z.GetPB()->status() == 0 && z.LBuchungstext().trimmed() == text)
                return int32_t(m.fSpender_ID);
        }
        return -1;
    };
    Gezeigt erste, zweite;
    spenderFenster(erste, true);
    tippen({"15032024", "1", "S1", "2800", "4800", "100", "Spende eins"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(erste.spender, 0);
    EXPECT_EQ(spenderDerBuchung(QStringLiteral("Spende eins")), huber);
    // The dialog is the active window again once the donor window closed.
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();

    spenderFenster(zweite, false);
    tippen({"16032024", "1", "S2", "2800", "4800", "50", "Spende zwei"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(zweite.spender, 0) << "the donor of the booking before is not proposed";
    EXPECT_FALSE(zweite.markiert);
    EXPECT_EQ(spenderDerBuchung(QStringLiteral("Spende zwei")), 0);
}

// A dollar without a euro cent is no amount in the books: the line asks whether to book without
// an amount, then that a part is zero; each No keeps the line unsaved.
TEST_F(BuchenDSpeichern, AForeignAmountThatIsZeroInTheBookCurrencyIsAskedAbout)
{
    // A rate that leaves a small dollar amount without euro cents.
    dollarRechnung(1000);
    QLineEdit* dollar = TfmBuchenD::ZweiteZeile(dialog->beBrutto);
    ASSERT_TRUE(dollar->isVisible());
    buchenDUeberschreiben(dialog, dollar, QStringLiteral("1"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    ASSERT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), Currency()) << "no euro cent";
    const QString ohneBetrag = QStringLiteral("Buchung ohne Betrag. Soll die Zeile trotzdem gespeichert werden?");
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectMessage(ohneBetrag, mrNo);
    ui.services.ExpectMessage(QStringLiteral("Buchung ohne Betrag abgebrochen!"), mrOk);
    speichern(QStringLiteral("Klein"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher);
    ui.services.ExpectMessage(ohneBetrag, mrYes);
    ui.services.ExpectMessage(QStringLiteral("Achtung ein Betrag ist Null! Soll die Buchung trotzdem durchgeführt werden?"), mrNo);
    aktivieren(dialog->edText);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher);
    ui.services.ExpectMessage(ohneBetrag, mrYes);
    ui.services.ExpectMessage(QStringLiteral("Achtung ein Betrag ist Null!"), mrYes);
    aktivieren(dialog->edText);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().zeilen, 1);
}

TEST_F(BuchenDSpeichern, AForeignAmountOfZeroBesideABookCurrencyAmountNeedsAPaymentDocumentType)
{
    // A rate that leaves a euro cent without a dollar cent.
    dollarRechnung(0.001);
    QLineEdit* euro = buchenDZeile(dialog->beBrutto);
    QLineEdit* dollar = TfmBuchenD::ZweiteZeile(dialog->beBrutto);
    ASSERT_TRUE(dollar->isVisible());
    buchenDUeberschreiben(dialog, euro, QStringLiteral("0,01"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    ASSERT_EQ(buchenDFeld(dollar), Currency()) << "no dollar cent";
    ASSERT_EQ(buchenDFeld(euro), C("0.01"));
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectMessage(QStringLiteral("Fremdwährung mit Null ist nur mit einer \"Zahlungs-Belegart\" erlaubt. "), mrOk);
    speichern(QStringLiteral("Null"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher) << "an invoice type books no such line";
}

TEST_F(BuchenDSpeichern, AnUnknownAccountNumberOpensTheAccountSearch)
{
    oeffnen();
    for (const char* t : {"15032024", "1", "X1"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    bool offen = false;
    ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [&](TFormBase* f) {
        offen = true;
        QApplication::setActiveWindow(f);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
    });
    buchenDTippen(dialog, QStringLiteral("9999"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_TRUE(offen);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll) << "back to the field";
    EXPECT_EQ(int32_t(dialog->SollBewegung()->fKonto_ID), 0);
}

// An account typed over with an unknown number and the search left without a choice: the side has
// no account, and the VAT inputs it brought go with it.
TEST_F(BuchenDSpeichern, AnAccountTypedOverWithAnUnknownNumberTakesItsVatInputsAlong)
{
    steuerStammdaten();
    steuerKonto("7300", maVorsteuer, false);
    oeffnen();
    for (const char* t : {"15032024", "1", "X1", "7300"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    ASSERT_TRUE(dialog->lbMwst->isVisible()) << "the input-tax account books VAT";
    bool offen = false;
    ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [&](TFormBase* f) {
        offen = true;
        QApplication::setActiveWindow(f);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
    });
    buchenDUeberschreiben(dialog, dialog->edSoll, QStringLiteral("9999"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_TRUE(offen);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll) << "back to the field";
    EXPECT_EQ(int32_t(dialog->SollBewegung()->fKonto_ID), 0);
    EXPECT_FALSE(dialog->lbMwst->isVisible());
    EXPECT_FALSE(dialog->lbNetto->isVisible());
}

TEST_F(BuchenDSpeichern, AnUnknownAccountNumberSaysWhyNoSearchOpens)
{
    // The account search not installed, as in a program without the address windows.
    BuchenDDialoge().KontoAuswaehlen = nullptr;
    oeffnen();
    for (const char* t : {"15032024", "1", "X1"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    ui.services.ExpectMessage(QStringLiteral("Zu \"9999\" wurde kein Konto gefunden!\r\n"
                                             "Die Kontensuche ist noch nicht verfügbar: bitte die Kontonummer eingeben."),
                              mrOk);
    buchenDTippen(dialog, QStringLiteral("9999"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll) << "back to the field";
    EXPECT_EQ(int32_t(dialog->SollBewegung()->fKonto_ID), 0);
}

// With the settlement engine as the program registers it.
class BuchenDSpeichernOP : public BuchenDSpeichern {
protected:
    void TearDown() override
    {
        RegisterBaseOPBerechnung(nullptr);
        BuchenDSpeichern::TearDown();
    }
    static Currency opSumme(int32_t konto, int& ops)
    {
        ops = 0;
        Currency summe;
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next()) {
            if (o.fKonto_ID != konto)
                continue;
            ++ops;
            TBaseOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                if (b.fOPHeader_ID == o.fID)
                    summe += Currency(b.fBetrag);
        }
        return summe;
    }
};

TEST_F(BuchenDSpeichernOP, YesAddsTheLineToTheExistingOpenItem)
{
    oeffnen();
    tippen({"01042024", "1", "R7", "20001", "4000", "240", "Rechnung"});
    ui.services.ExpectMessage(QStringLiteral("Neuer OP für 20001 konnte NICHT angelegt werden!"), mrYes);
    tippen({"01042024", "1", "R7", "20001", "4000", "10", "Nachtrag"});
    EXPECT_EQ(ui.services.Pending(), 0);
    int ops = 0;
    EXPECT_EQ(opSumme(kundeKto, ops), C("250")) << "the item grows by the line";
    EXPECT_EQ(ops, 1);
    EXPECT_EQ(buchenDBestand().zeilen, 2);
}

// Received consideration: the VAT transfer the line writes waits for the customer's item and
// takes it once the item is written, also when the line is added to an existing item.
TEST_F(BuchenDSpeichernOP, TheVatTransferOfAReceivedConsiderationInvoiceTakesItsOpenItem)
{
    steuerStammdaten();
    const int32_t zwischen = sachkonto("3510");
    gebucht([&] {
        TBaseHausfinanzamt hf;
        hf.SetKeyID(steuerFinanzamt);
        hf.GetPB()->Curr();
        hf.fUST_Zwischenkonto_ID = zwischen;
        hf.fVST_Zwischenkonto_ID = zwischen;
        hf.GetPB()->Update();
    });
    steuerKontoAendern(erloes, maUmsatzsteuer, steuerSatz20, false);
    oeffnen();
    // The transfers of the stored vouchers and the item each points to.
    auto transfers = [] {
        std::vector<int32_t> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fVereinnahmt_Umb)
                r.push_back(int32_t(m.fVereinnahmt_OPH_ID));
        return r;
    };
    auto rechnung = [&](const char* betrag, const char* text) {
        bisZumText({"01042024", "1", "V1", "20001", "4000", betrag, ""});
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
        dialog->HabenBewegung()->SUST_Version_Nr(uvVereinnahmt);
        // The customer has no VAT id: the transfer says so and goes on.
        ui.services.ExpectMessage(QStringLiteral("Achtung: UID-Nummer fehlt bei Umbuchung auf Zwischenkonto."), mrOk);
        speichern(QString::fromLatin1(text));
    };
    rechnung("120", "Rechnung");
    int ops = 0;
    ASSERT_EQ(opSumme(kundeKto, ops), C("120"));
    TBaseOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeKto, QString(), QStringLiteral("V1"), tag(2024, 4, 1));
    op.GetPB()->Curr();
    ASSERT_EQ(op.GetPB()->status(), 0);
    EXPECT_EQ(transfers(), (std::vector<int32_t> {int32_t(op.fID)})) << "the invoice's transfer names its item";

    neu();
    aktivieren(dialog->edBelegdatum);
    ui.services.ExpectMessage(QStringLiteral("Neuer OP für 20001 konnte NICHT angelegt werden!"), mrYes);
    rechnung("60", "Nachtrag");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(opSumme(kundeKto, ops), C("180"));
    EXPECT_EQ(ops, 1);
    EXPECT_EQ(transfers(), (std::vector<int32_t> {int32_t(op.fID), int32_t(op.fID)})) << "the added line's transfer too";
}

TEST_F(BuchenDSpeichernOP, APaymentAssignmentOpensForTheNewItemAndACancelKeepsOnlyTheInvoice)
{
    // The client's account and document type of subsequent assignments.
    TOPZusammenfuehrung::InitFirmenstammOPZ();
    oeffnen();
    EXPECT_TRUE(dialog->cbAkontoRechung->isVisibleTo(dialog));
    // Only an invoice type that creates items offers it.
    bisZumText({"15032024", "2", "Z0", "2800", "20001", "10", ""});
    EXPECT_FALSE(dialog->cbAkontoRechung->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->edOPEingabe->isVisibleTo(dialog)) << "a payment creates no item number";
    EXPECT_FALSE(dialog->lbOP->isVisibleTo(dialog));
    neu();
    aktivieren(dialog->edBelegdatum);
    bisZumText({"15032024", "1", "A1", "20001", "4000", "100", ""});
    ASSERT_TRUE(dialog->cbAkontoRechung->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->edOPEingabe->isVisibleTo(dialog));
    EXPECT_EQ(dialog->edOPEingabe->text(), QStringLiteral("A1")) << "the item number follows the document number";
    QTest::mouseClick(dialog->cbAkontoRechung, Qt::LeftButton);
    EXPECT_TRUE(dialog->cbAkontoRechung->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edText);
    int gezeigt = 0;
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
        ++gezeigt;
        auto* d = static_cast<TfmOPAusgleich4*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_TRUE(d->ClassicMode);
        QTest::keyClick(d->lvData, Qt::Key_Escape);
    });
    speichern(QStringLiteral("Anzahlung"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(buchenDBestand().koepfe, 1) << "the assignment's voucher is removed again";
    EXPECT_EQ(buchenDBestand().ops, 1);
}

} // namespace

// The open item of an invoice counts its payment terms from the voucher's date, whether or not the
// bookkeeper opened the account settings for the line, and is due at once when its type says so.
TEST_F(BuchenDSpeichernOP, TheNewOpenItemsValueDateIsTheDocumentDateWithItsTerms)
{
    kundenZahlungsbedingung(8, 30);
    oeffnen();
    tippen({"01042024", "1", "R8", "20001", "4000", "240", "Rechnung"});
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeKto, QString(), QStringLiteral("R8"), tag(2024, 4, 1));
    op.GetPB()->Curr();
    ASSERT_EQ(op.GetPB()->status(), 0);
    EXPECT_EQ(op.LValuta().ToDate(), QDate(2024, 4, 1));
    EXPECT_EQ(int(op.fNettotage), 30);
    EXPECT_EQ(op.LFaellig_Netto().ToDate(), QDate(2024, 5, 1));
    EXPECT_FALSE(bool(op.fSofortFaellig));

    // A document type whose items are due at once makes the next item so.
    gebucht([&] {
        TBaseBelegart art;
        art.SetKeyID(rechnungArt);
        art.GetPB()->Curr();
        art.fOPSofortFaellig = true;
        art.GetPB()->Update();
    });
    tippen({"02042024", "1", "R9", "20001", "4000", "60", "Rechnung"});
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeKto, QString(), QStringLiteral("R9"), tag(2024, 4, 2));
    op.GetPB()->Curr();
    ASSERT_EQ(op.GetPB()->status(), 0);
    EXPECT_TRUE(bool(op.fSofortFaellig));
    EXPECT_EQ(op.LValuta().ToDate(), QDate(2024, 4, 2));
}
