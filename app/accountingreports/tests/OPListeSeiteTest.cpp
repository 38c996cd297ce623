// The open-item lists of the evaluations window as a user meets them: opened from the main
// menu, printed by F12 to PDF on the standard form, each account of the range with its items
// and their movements; open items only, paid ones on request, the items as they stood at a key
// date, and accounts without items left out (customers) or kept while they have a balance (G/L).

#include "app/accountingreports/AuswertungOPListe.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"

#include "app/booking/FJournalSucheD.h"

#include "app/balancecache/lists/tests/RatenPostenFixture.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/printing/ListenDruckLauf.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "report/ReportPipeline.h"
#include "tests/StammdatenArchiv.h"

#include "base/controls/CCtrls.h"
#include "base/records/SSMkAccPB.h"
#include "app/exchange/tests/ProgrammFormate.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <array>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>

namespace {

class OPListeSeite : public TAuswertungFenster<TRatenPosten<BuchenD>> {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        hauptfenster();
    }
    // An item of 120 on the account from 1 March 2024 under the number nr.
    int32_t posten(int32_t kto, const char* nr)
    {
        std::unique_ptr<TKontoBewegung> rechnung;
        return rechnungMitOP(kto, nr, "120", rechnung);
    }
    // The matchcode of the customer's address (the customer keeps a copy).
    void matchcodeSetzen(int32_t kto, const char* matchcode)
    {
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, kto));
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyID(k.fKunde_Adresse_ID);
        a.GetPB()->Curr();
        ASSERT_EQ(a.GetPB()->status(), 0);
        a.SMatchcode(QString::fromLatin1(matchcode));
        gebucht([&] { a.GetPB()->Update(); });
    }
    // A payment of the item on the day (all of an item of 120 unless told); the item's sums and
    // paid mark as the posting keeps them.
    void bezahlen(int32_t id, TDateTime tag, const char* betrag = "120")
    {
        bew(id, Bew(-C(betrag), bvZahlung, opAusgleich, zsGebucht, "Z1", tag));
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        o.UpdateBezahlt(true, false);
        gebucht([&] { o.GetPB()->Update(); });
    }
    static void setzen(QAbstractButton* b, bool an)
    {
        if (b->isChecked() == an)
            return;
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    QString drucken(TfmBuchhaltungAuswertung* f)
    {
        return druckeNachPdf(f, tmp.file(QStringLiteral("op%1.pdf").arg(++gedruckt)));
    }
    static QRegularExpression zeile(const char* nr, const char* rechnung, const char* zahlung, const char* offen)
    {
        const auto b = [](const char* t) { return QString::fromLatin1(t).replace(QLatin1Char('.'), QStringLiteral("[.,]")); };
        return QRegularExpression(QStringLiteral("%1 +01[.]03[.]2024 +%2 +%3 +%4").arg(QString::fromLatin1(nr), b(rechnung), b(zahlung), b(offen)));
    }
    qktest::TempFolder tmp;
    int gedruckt = 0;
};

// A customer's open and paid items: the paid one only on request, each item's movements under
// it, and at a key date the items as they were open then; a customer without items is not listed.
TEST_F(OPListeSeite, TheCustomersListShowsTheItemsOpenAtTheKeyDateAndLeavesOutPaidOnesAndAccountsWithoutItems)
{
    posten(kundeKto, "R1");
    bezahlen(posten(kundeKto, "R2"), datum(2024, 4, 10));
    kundeMitAdresse("20002");
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->nbAll->currentWidget(), f->tsOPNachKonto);

    struct Fall {
        const char* name;
        bool bezahlte;
        const char* opAm; // "OP am:", nullptr: today
        std::vector<const char*> gelistet, nicht;
        bool konto;
    };
    const Fall faelle[] = {
        {"open items", false, nullptr, {"R1"}, {"R2"}, true},
        {"with paid items", true, nullptr, {"R1", "R2"}, {}, true},
        {"before the payment", false, "31032024", {"R1", "R2"}, {}, true},
        {"after the payment", false, "15042024", {"R1"}, {"R2"}, true},
        {"before the invoices", false, "28022024", {}, {"R1", "R2"}, false},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fenster(50), f);
        setzen(f->cbOPAuchBezahlte, c.bezahlte);
        setzen(f->cbAlleOP, c.opAm != nullptr);
        if (c.opAm)
            tippen(f, f->edOPAm, QString::fromLatin1(c.opAm));
        const QString s = drucken(f);
        for (const char* nr : c.gelistet) {
            EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("%1 +01[.]03[.]2024 +120[.,]00").arg(QLatin1String(nr)))))
                << nr << "\n" << s.toStdString();
            // Under it its invoice, also at a key date.
            EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("01[.]03[.]2024 +%1 +120[.,]00").arg(QLatin1String(nr)))))
                << nr << "\n" << s.toStdString();
        }
        if (c.opAm && QByteArray(c.opAm) == "31032024")
            EXPECT_FALSE(s.contains(QStringLiteral("Z1"))) << "the payment came after the key date\n" << s.toStdString();
        for (const char* nr : c.nicht)
            EXPECT_FALSE(s.contains(QString::fromLatin1(nr))) << nr << "\n" << s.toStdString();
        EXPECT_EQ(s.contains(QStringLiteral("20001")), c.konto) << s.toStdString();
        EXPECT_FALSE(s.contains(QStringLiteral("20002"))) << "a customer without items\n" << s.toStdString();
    }

    // Paid on request: the payment (a customer's payments count negative)'s movement under its item, the item settled, the sums to the cent.
    setzen(f->cbAlleOP, false);
    setzen(f->cbOPAuchBezahlte, true);
    const QString s = drucken(f);
    EXPECT_TRUE(s.contains(zeile("R1", "120.00", "0.00", "120.00"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("R2", "120.00", "-120.00", "0.00"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("10[.]04[.]2024 +Z1 +-120[.,]00")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe Konto +240[.,]00 +-120[.,]00 +120[.,]00")))) << s.toStdString();
}

// By number the items come in the order of their numbers, else of their dates; on a vendor's
// list with paid items too, the paid one among them.
TEST_F(OPListeSeite, TheItemsComeByNumberOrByDate)
{
    struct Liste {
        const char* menue;
        int16_t id;
        int32_t kto;
        bool bezahlte;
    };
    const int32_t lieferantKto = lieferant("30001");
    lieferantBereich(lieferantKto);
    const Liste listen[] = {{"Kunden", 50, kundeKto, false}, {"&Lieferanten", 51, lieferantKto, true}};
    for (const Liste& l : listen) {
        SCOPED_TRACE(l.id);
        const int32_t spaeter = posten(l.kto, l.id == 50 ? "A2" : "C2");
        TOPHeader o;
        ASSERT_TRUE(lies(o, spaeter));
        o.SOP_Datum(datum(2024, 3, 5));
        gebucht([&] { o.GetPB()->Update(); });
        const int32_t frueher = posten(l.kto, l.id == 50 ? "B1" : "D1");
        if (l.bezahlte)
            bezahlen(frueher, datum(2024, 4, 10));
        waehlen({"&Auswertungen", l.menue, "&Offene Posten..."});
        TfmBuchhaltungAuswertung* f = fenster(l.id);
        ASSERT_NE(f, nullptr);
        setzen(f->cbOPAuchBezahlte, l.bezahlte);
        for (const bool nachNummer : {false, true}) {
            SCOPED_TRACE(nachNummer);
            ASSERT_EQ(fenster(l.id), f);
            setzen(f->cbOPNachNummer, nachNummer);
            const QString s = drucken(f);
            const qsizetype a = s.indexOf(QLatin1String(l.id == 50 ? "A2" : "C2")), b = s.indexOf(QLatin1String(l.id == 50 ? "B1" : "D1"));
            ASSERT_GE(a, 0) << s.toStdString();
            ASSERT_GE(b, 0) << s.toStdString();
            EXPECT_EQ(a < b, nachNummer) << s.toStdString();
        }
    }
}

// A G/L account is listed only under open-item management, and then also without items while it
// has a balance.
TEST_F(OPListeSeite, TheGLListKeepsAnAccountWithABalanceButNoItems)
{
    const int32_t mitOP = sachkontoMitOP("3771");
    const int32_t ohneSaldo = sachkontoMitOP("3772");
    const int32_t ohneOP = konto("3773");
    belegBuchen(rechnungArt, "S1", tag(2024, 3, 2), 0, {{mitOP, erloes, "50.00"}, {ohneOP, erloes, "70.00"}});
    (void)ohneSaldo;
    waehlen({"&Auswertungen", "&Sachkonten", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(14);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->nbAll->currentWidget(), f->tsOPNachKonto);
    tippen(f, f->edOPVonKto, QStringLiteral("3771"));
    tippen(f, f->edOPBisKto, QStringLiteral("3779"));
    const QString s = drucken(f);
    EXPECT_TRUE(s.contains(QStringLiteral("3771"))) << "open-item managed with a balance\n" << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("3772"))) << "open-item managed without balance\n" << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("3773"))) << "without open-item management\n" << s.toStdString();
}

// An item in three instalments of 400 shows each instalment with its paid and its due part:
// today after a payment of 800, and at a key date before the payment with only April due.
TEST_F(OPListeSeite, AnItemsInstalmentsShowTheirPaidAndDuePartsAtTheKeyDate)
{
    bezahlen(ratenPosten("R9"), datum(2024, 5, 10), "800");
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    struct Fall {
        const char* opAm;
        std::array<const char*, 3> bezahlt, faellig;
    };
    const Fall faelle[] = {
        {nullptr, {"400.00", "400.00", "0.00"}, {"0.00", "0.00", "400.00"}},
        {"15042024", {"0.00", "0.00", "0.00"}, {"400.00", "0.00", "0.00"}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.opAm ? c.opAm : "today");
        ASSERT_EQ(fenster(50), f);
        setzen(f->cbAlleOP, c.opAm != nullptr);
        if (c.opAm)
            tippen(f, f->edOPAm, QString::fromLatin1(c.opAm));
        const QString s = drucken(f);
        for (int i = 0; i < 3; ++i) {
            const auto b = [](const char* t) { return QString::fromLatin1(t).replace(QLatin1Char('.'), QStringLiteral("[.,]")); };
            const QRegularExpression rate(QStringLiteral("01[.]%1[.]2024 +Rate +400[.,]00 +%2 +%3").arg(4 + i, 2, 10, QLatin1Char('0')).arg(b(c.bezahlt[size_t(i)]), b(c.faellig[size_t(i)])));
            EXPECT_TRUE(s.contains(rate)) << i << "\n" << s.toStdString();
        }
    }
}

// At a key date before an account's items began, the list reads none of them: five more items
// cost the print no read.
TEST_F(OPListeSeite, AtAKeyDateBeforeTheItemsNoneOfThemIsRead)
{
    posten(kundeKto, "R1");
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    setzen(f->cbAlleOP, true);
    tippen(f, f->edOPAm, QStringLiteral("28022024"));
    const auto lesungen = [&] {
        const uint32_t vorher = ssMKAccGetCount;
        const QString s = drucken(f);
        EXPECT_FALSE(s.contains(QStringLiteral("R1"))) << s.toStdString();
        return ssMKAccGetCount - vorher;
    };
    lesungen();
    const uint32_t einer = lesungen();
    for (const char* nr : {"R2", "R3", "R4", "R5", "R6"})
        posten(kundeKto, nr);
    ASSERT_EQ(fenster(50), f);
    EXPECT_EQ(lesungen(), einer);
    // The range takes no notice of the case.
    tippen(f, f->edOPVonKto, QStringLiteral("a"));
    tippen(f, f->edOPBisKto, QStringLiteral("b"));
    lesungen();
}

// A form loaded without a list being printed (as the designer loads it) lists every customer
// with open items and those items, unfiltered, and no settings.
TEST_F(OPListeSeite, WithoutAListTheFormListsEveryCustomerWithOpenItems)
{
    posten(kundeKto, "R1");
    bezahlen(posten(kundeKto, "R2"), datum(2024, 4, 10));
    kundeMitAdresse("20002");
    TFormular form;
    form.SetKeyID(formular(50, 7, "OP ohne Liste"));
    form.GetPB()->Get(5);
    ASSERT_EQ(form.GetPB()->status(), 0);
    ASSERT_EQ(Auswertung::AktOPListe(), nullptr);
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(&form, 50, nullptr, nullptr);
    ASSERT_NE(m, nullptr);
    TDataPipeline* base = m->PipelineByName(QStringLiteral("Base"));
    TDataPipeline* kopf = m->PipelineByName(QStringLiteral("OP_Header"));
    ASSERT_NE(base, nullptr);
    ASSERT_NE(kopf, nullptr);
    QStringList gelesen;
    for (base->First(); !base->Eof(); base->Next())
        for (kopf->First(); !kopf->Eof(); kopf->Next())
            gelesen << base->FieldValue(QStringLiteral("Ktonr")).toString() + QLatin1Char(' ') + kopf->FieldValue(QStringLiteral("Nummer")).toString();
    EXPECT_EQ(gelesen, QStringList {QStringLiteral("20001 R1")});
    EXPECT_EQ(m->PipelineByName(QStringLiteral("Statisch"))->RecordCount(), 0);
}

// By matchcode the range compares the accounts' matchcodes and the accounts come in their order.
TEST_F(OPListeSeite, ByMatchcodeTheRangeAndTheOrderFollowTheMatchcodes)
{
    const int32_t zweiter = kundeMitAdresse("20002");
    {
        TBaseKunde erster, neuer;
        kundeVon(kundeKto, erster);
        kundeVon(zweiter, neuer);
        neuer.fBereich_ID = erster.fBereich_ID;
        gebucht([&] { neuer.GetPB()->Update(); });
    }
    for (const auto& [kto, matchcode] : {std::pair {kundeKto, "ZEBRA"}, std::pair {zweiter, "AFFE"}})
        matchcodeSetzen(kto, matchcode);
    posten(kundeKto, "R1");
    posten(zweiter, "R2");
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    struct Fall {
        bool matchcode;
        const char *von, *bis;
        std::vector<const char*> reihe;
    };
    const Fall faelle[] = {
        {false, "", "", {"20001", "20002"}},
        {true, "", "", {"20002", "20001"}},
        {true, "A", "B", {"20002"}},
        {false, "20001", "20001", {"20001"}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(std::string(c.matchcode ? "matchcode " : "number ") + c.von + "-" + c.bis);
        ASSERT_EQ(fenster(50), f);
        QRadioButton* rb = c.matchcode ? f->rbOPnachMatchcode : f->rbOPnachKtonr;
        rb->setFocus();
        QTest::keyClick(rb, Qt::Key_Space);
        ASSERT_TRUE(rb->isChecked());
        tippen(f, f->edOPVonKto, QString::fromLatin1(c.von));
        tippen(f, f->edOPBisKto, QString::fromLatin1(c.bis));
        const QString s = drucken(f);
        QStringList gelistet;
        for (const char* nr : {"20001", "20002"})
            if (s.contains(QString::fromLatin1(nr)))
                gelistet << QString::fromLatin1(nr);
        std::sort(gelistet.begin(), gelistet.end(), [&s](const QString& a, const QString& b) { return s.indexOf(a) < s.indexOf(b); });
        QStringList erwartet;
        for (const char* nr : c.reihe)
            erwartet << QString::fromLatin1(nr);
        EXPECT_EQ(gelistet, erwartet) << s.toStdString();
    }
}

// An item none of whose movements the list shows is not listed: one whose only movement is an
// inactive payment shows only with paid items and inactive movements; a customer with no other
// item then drops out.
TEST_F(OPListeSeite, AnItemWithoutAShownMovementIsLeftOut)
{
    const int32_t zweiter = kundeMitAdresse("20002");
    posten(kundeKto, "R1");
    const int32_t inaktiv = op(zweiter, "R7", datum(2024, 3, 1));
    bew(inaktiv, Bew(C("-5"), bvZahlung, opAusgleich, zsInaktiv, "X7", datum(2024, 3, 5)));
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    for (const bool bezahlte : {false, true}) {
        SCOPED_TRACE(bezahlte);
        ASSERT_EQ(fenster(50), f);
        setzen(f->cbOPAuchBezahlte, bezahlte);
        const QString s = drucken(f);
        EXPECT_TRUE(s.contains(QStringLiteral("R1"))) << s.toStdString();
        EXPECT_EQ(s.contains(QStringLiteral("R7")), bezahlte) << s.toStdString();
        EXPECT_EQ(s.contains(QStringLiteral("20002")), bezahlte) << s.toStdString();
    }
}

// "mit Mahninfo" only on the customers' list, "mit Gegenverrechnung" on the customers' and the
// vendors' list while no key date is chosen and the form's code is below 100; both kept with the
// page, and a form reads them as checked and shown.
TEST_F(OPListeSeite, OffsettingAndDunningInformationAreOfferedWhereTheyApplyAndReachTheForm)
{
    posten(kundeKto, "R1");
    const QString kopf = QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n");
    const QByteArray body = geaendertesFormular(
        50, {{QStringLiteral("    UserName = 'Raten'\n  end\n"), QStringLiteral("    UserName = 'Raten'\n  end\n") + pipelineText("Statisch")},
             {kopf, QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 38.0\n")
                        // A field spelt in another case reads the same setting.
                        + felderText({{"Statisch", "MitGegenverrechnung", ""}, {"Statisch", "MitMahnInfo", ""}, {"Statisch", "listenid", ""}}, 19)}});
    ASSERT_FALSE(body.isEmpty());
    formular(50, 7, "OP mit Optionen", fhSpezifisch, 0, 0, body);
    formular(50, 100, "OP ab 100", fhSpezifisch, 0, 0, body);
    const auto formWaehlen = [&](TfmBuchhaltungAuswertung* f, const char* code) {
        tippen(f, f->edFormular, QString::fromLatin1(code));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
    };
    const auto offen = [&](const char* menue, int16_t liste) {
        waehlen({"&Auswertungen", menue, "&Offene Posten..."});
        return fenster(liste);
    };

    TfmBuchhaltungAuswertung* l = offen("&Lieferanten", 51);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->cbMahnInfo->isHidden()) << "dunning information is the customers'";
    EXPECT_FALSE(l->cbOPMitGegenverrechnung->isHidden());

    TfmBuchhaltungAuswertung* f = offen("Kunden", 50);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbMahnInfo->isHidden());
    formWaehlen(f, "7");
    ASSERT_EQ(f->edFormularBez->text(), QStringLiteral("spz. OP mit Optionen"));
    ASSERT_FALSE(f->cbOPMitGegenverrechnung->isHidden());
    setzen(f->cbOPMitGegenverrechnung, true);
    setzen(f->cbMahnInfo, true);
    struct Fall {
        const char* name;
        const char* opAm; // "OP am:" checked with this text, nullptr: unchecked
        const char* form;
        bool gegenverrechnung;
    };
    const Fall faelle[] = {
        {"today", nullptr, "7", true},
        {"at a key date", "15042024", "7", false},
        {"key date checked without a date", "", "7", true},
        {"a form from code 100", nullptr, "100", false},
        {"the form below 100 again", nullptr, "7", true},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fenster(50), f);
        setzen(f->cbAlleOP, c.opAm != nullptr);
        if (c.opAm)
            tippen(f, f->edOPAm, QString::fromLatin1(c.opAm));
        formWaehlen(f, c.form);
        EXPECT_EQ(!f->cbOPMitGegenverrechnung->isHidden(), c.gegenverrechnung);
        EXPECT_TRUE(f->cbOPMitGegenverrechnung->isChecked()) << "hiding keeps the choice";
        if (QByteArray(c.form) == "100")
            continue;
        const QString s = drucken(f);
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("MitGegenverrechnung +%1").arg(c.gegenverrechnung ? 1 : 0)))) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("MitMahnInfo +1")))) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("listenid +50")))) << s.toStdString();
    }

    // Both come back with the window; unchecked, the form reads them so.
    TfmBuchhaltungAuswertung::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = offen("Kunden", 50);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->cbOPMitGegenverrechnung->isChecked());
    EXPECT_TRUE(f->cbMahnInfo->isChecked());
    setzen(f->cbOPMitGegenverrechnung, false);
    setzen(f->cbMahnInfo, false);
    formWaehlen(f, "7");
    const QString s = drucken(f);
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("MitGegenverrechnung +0")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("MitMahnInfo +0")))) << s.toStdString();
}

// A form of the customers' list reads whether a document archive is active, the archive panel's
// "PDF mit Verknüpfung erzeugen" (which prints through the PDF device with links, for this print
// only), and the dunning list's project order and mailing as this list leaves them: off, as the
// page does not offer them. The list prints no documents.
TEST_F(OPListeSeite, AFormReadsTheArchiveAndItsLinkedPdfAndTheDunningListsOptionsAsOff)
{
    posten(kundeKto, "R1");
    const QByteArray body = formularMitStatisch(50, "Raten",
                                                {{"Statisch", "BelegArchivAktiv", ""},
                                                 {"Statisch", "OPNachProjekten", ""},
                                                 {"Statisch", "AutomVerteterEMail", ""},
                                                 {"Statisch", "BelegArchivPDFMitLinks", ""}});
    ASSERT_FALSE(body.isEmpty());
    formular(50, 7, "OP Archiv", fhSpezifisch, 0, 0, body);
    qktest::StammdatenArchiv plugin(false);
    plugin.weitere = QSet<int> {bcsfBelegLinkInPDF};
    const bool vorher = glbBelegArchivAktiv;
    const auto zurueck = qScopeGuard([vorher] {
        glbBelegArchivAktiv = vorher;
        ListenDruck::SetDruckDialogHook({});
    });
    struct Fall {
        bool archiv, mitLinks;
    };
    for (const Fall c : {Fall {false, false}, Fall {true, false}, Fall {true, true}}) {
        SCOPED_TRACE(testing::Message() << c.archiv << c.mitLinks);
        glbBelegArchivAktiv = c.archiv;
        waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
        TfmBuchhaltungAuswertung* f = fenster(50);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        // Checked underneath, both stay off: the customers' list does not show them.
        EXPECT_FALSE(f->cbOPMahnlisteNachProjekten->isVisibleTo(f));
        EXPECT_FALSE(f->cbAutomVerteterEMail->isVisibleTo(f));
        f->cbOPMahnlisteNachProjekten->setChecked(true);
        f->cbAutomVerteterEMail->setChecked(true);
        EXPECT_EQ(f->pnBelegarchiv->isVisibleTo(f), c.archiv);
        if (c.archiv) {
            EXPECT_FALSE(f->cbBelegArchivBelegeDrucken->isEnabled()) << "no documents on an open-item list";
            mitLinksSetzen(f, c.mitLinks);
        }
        bool geraet = false;
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("archiv%1.pdf").arg(++gedruckt)), &geraet);
        EXPECT_EQ(geraet, c.mitLinks);
        EXPECT_FALSE(ListenDruck::ExtraDevPDFVerwenden);
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("BelegArchivAktiv +%1").arg(int(c.archiv))))) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("OPNachProjekten +0")))) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("AutomVerteterEMail +0")))) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("BelegArchivPDFMitLinks +%1").arg(int(c.mitLinks))))) << s.toStdString();
        // The box is kept for the user: left as it was found.
        if (c.mitLinks)
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The archive panel's options come back with the list for the user, as far as the archive still
// offers them: "PDF mit Verknüpfung erzeugen" stays checked, and is off once the archive no
// longer writes links.
TEST_F(OPListeSeite, TheArchiveOptionsComeBackWithTheListAsFarAsTheArchiveOffersThem)
{
    qktest::StammdatenArchiv plugin(false);
    plugin.weitere = QSet<int> {bcsfBelegLinkInPDF};
    const bool vorher = glbBelegArchivAktiv;
    glbBelegArchivAktiv = true;
    const auto zurueck = qScopeGuard([vorher] { glbBelegArchivAktiv = vorher; });
    const auto oeffnen = [&] {
        waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
        return fenster(50);
    };
    const auto schliessen = [&](TfmBuchhaltungAuswertung* f) {
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Checked and unchecked by the user, the box opens again as it was left.
    for (const bool an : {true, false}) {
        SCOPED_TRACE(an);
        TfmBuchhaltungAuswertung* f = oeffnen();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->cbBelegArchivPDFMitLinks->isEnabled());
        if (f->cbBelegArchivPDFMitLinks->isChecked() != an) {
            f->cbBelegArchivPDFMitLinks->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f->cbBelegArchivPDFMitLinks, Qt::Key_Space);
        }
        ASSERT_EQ(f->cbBelegArchivPDFMitLinks->isChecked(), an);
        schliessen(f);
        f = oeffnen();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cbBelegArchivPDFMitLinks->isChecked(), an);
        if (!an) {
            // Checked for the last step.
            f->cbBelegArchivPDFMitLinks->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f->cbBelegArchivPDFMitLinks, Qt::Key_Space);
        }
        schliessen(f);
    }

    plugin.weitere.clear();
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbBelegArchivPDFMitLinks->isEnabled());
    EXPECT_FALSE(f->cbBelegArchivPDFMitLinks->isChecked());
    schliessen(f);
}

// The internal administration's cash-basis test prints the open-item list and then shows the
// vouchers of the interim account's movements that no printed item accounts for: an item's
// transfer only while its item is printed, a transfer of no item always. A cancelled print shows
// nothing.
TEST_F(OPListeSeite, TheCashBasisTestShowsTheInterimMovementsNoPrintedItemAccountsFor)
{
    const int32_t zwischenSach = sachkonto("3509");
    const int32_t zwischen = kontoVon(zwischenSach), ust = konto("3500");
    firmenStamm->fHausfinanzamt_ID = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                                         h.fUST_Zwischenkonto_ID = zwischenSach;
                                     })->fID;
    // The user's current fiscal year bounds the interim account's movements.
    const bool eigeneInfo = mandantInfo == nullptr;
    if (eigeneInfo)
        CreateMandantInfo();
    const auto infoZurueck = qScopeGuard([eigeneInfo] {
        if (eigeneInfo)
            FreeMandantInfo();
    });
    TBaseMBenutzer benutzer;
    benutzer.Init();
    benutzer.fAktbuchungsjahr_ID = j2024;
    mandantInfo->SBenutzer(&benutzer);
    std::unique_ptr<TKontoBewegung> rechnung;
    rechnungMitOP(kundeKto, "R1", "120", rechnung);
    vereinnahmtZeile(rechnung->fJouHead_ID, zwischen, ust);
    const auto fremd = buchen(kundeKto, erloes, "50", rechnungArt, "X1", datum(2024, 6, 1));
    vereinnahmtZeile(fremd->fJouHead_ID, zwischen, ust);
    kundeMitAdresse("20002");

    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->nbVereinnahmtTest->isHidden()) << "only for the internal administration";
    TfmBuchhaltungAuswertung::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InternerAdmin = true;
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    f = fenster(50);
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->nbVereinnahmtTest->isHidden());

    struct Fall {
        const char* name;
        const char* von; // the account range's both ends
        std::vector<int32_t> belege;
    };
    const Fall faelle[] = {
        {"the item printed", "", {int32_t(fremd->fJouHead_ID)}},
        {"the item's account not printed", "20002", {int32_t(rechnung->fJouHead_ID), int32_t(fremd->fJouHead_ID)}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fenster(50), f);
        tippen(f, f->edOPVonKto, QString::fromLatin1(c.von));
        tippen(f, f->edOPBisKto, QString::fromLatin1(c.von));
        std::vector<int32_t> belege;
        ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* w) {
            auto* d = static_cast<TfmJournalSucheD*>(w);
            belege = d->Belege();
            QTest::keyClick(d->bxDaten, Qt::Key_Escape);
        });
        const QString pdf = tmp.file(QStringLiteral("test%1.pdf").arg(++gedruckt));
        nachPdf(pdf);
        f->nbVereinnahmtTest->setFocus();
        QTest::keyClick(f->nbVereinnahmtTest, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        std::sort(belege.begin(), belege.end());
        EXPECT_EQ(belege, c.belege);
        EXPECT_EQ(pdfText(pdf).contains(QStringLiteral("R1")), QByteArray(c.von).isEmpty()) << "the list was printed";
    }

    // The print dialog cancelled: no result window.
    ASSERT_EQ(fenster(50), f);
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    f->nbVereinnahmtTest->setFocus();
    QTest::keyClick(f->nbVereinnahmtTest, Qt::Key_Space);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

// The user's stored filters with "Filter &verwenden" at a key date: the item filter's own date
// condition stays beside the candidates' item dates, and the account filter works on the
// customer records the list reads.
TEST_F(OPListeSeite, AtAKeyDateTheStoredItemFilterKeepsItsOwnDates)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    rechnungMitOP(kundeKto, "R1", "120", rechnung);
    rechnungMitOP(kundeKto, "R3", "120", rechnung, datum(2024, 3, 20));
    rechnungMitOP(buchbarerKunde("20002"), "R4", "120", rechnung, datum(2024, 3, 20));
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    setzen(f->cbAlleOP, true);
    tippen(f, f->edOPAm, QStringLiteral("31032024"));
    // The dates typed as the program reads them.
    const ProgrammFormate formate;
    const TValFilterBedingung abMitte {QStringLiteral("OP_Datum"), QStringLiteral("15.03.2024"), QStringLiteral("31.03.2024")};
    const TValFilterBedingung ersterKunde {QStringLiteral("Ktonr"), QStringLiteral("20001"), QStringLiteral("20001")};
    const struct {
        const char* name;
        std::vector<std::vector<TValFilterBedingung>> filter;
        bool verwenden;
        std::vector<const char*> mit, ohne;
    } faelle[] = {
        {"unfiltered", {{}, {abMitte}}, false, {"R1", "R3", "R4"}, {}},
        {"items from mid-March", {{}, {abMitte}}, true, {"R3", "R4"}, {"R1"}},
        {"and the first customer", {{ersterKunde}, {abMitte}}, true, {"R3"}, {"R1", "R4", "20002"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(fenster(50), f);
        filterTippen(ui, f->nbOPFilter, fall.filter);
        ASSERT_TRUE(f->cbOPUseFilter->isEnabled());
        setzen(f->cbOPUseFilter, fall.verwenden);
        const QString s = drucken(f);
        for (const char* nr : fall.mit)
            EXPECT_TRUE(s.contains(QString::fromLatin1(nr))) << nr << '\n' << s.toStdString();
        for (const char* nr : fall.ohne)
            EXPECT_FALSE(s.contains(QString::fromLatin1(nr))) << nr << '\n' << s.toStdString();
    }
}

// The account range is the key range of the customers read: in matchcode order, customers
// outside it cost no reads; another order than number or matchcode ("So&rtierung:" 3) reads its own
// index and still keeps to the range.
TEST_F(OPListeSeite, TheAccountRangeIsReadAsAKeyRangeOnTheChosenOrder)
{
    const int32_t zweiter = buchbarerKunde("20002");
    matchcodeSetzen(kundeKto, "AFFE");
    matchcodeSetzen(zweiter, "ZEBRA");
    posten(kundeKto, "R1");
    posten(zweiter, "R2");
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    // The matchcode range on the matchcode order.
    f->rbOPnachMatchcode->setFocus();
    QTest::keyClick(f->rbOPnachMatchcode, Qt::Key_Space);
    ASSERT_TRUE(f->rbOPnachMatchcode->isChecked());
    tippen(f, f->edOPIndex, QStringLiteral("2"));
    tippen(f, f->edOPVonKto, QStringLiteral("A"));
    tippen(f, f->edOPBisKto, QStringLiteral("B"));
    const auto lesungen = [&] {
        const uint32_t vorher = ssMKAccGetCount;
        const QString s = drucken(f);
        EXPECT_TRUE(s.contains(QStringLiteral("R1"))) << s.toStdString();
        EXPECT_FALSE(s.contains(QStringLiteral("R2"))) << s.toStdString();
        return ssMKAccGetCount - vorher;
    };
    lesungen();
    const uint32_t einer = lesungen();
    for (const char* nr : {"20003", "20004", "20005", "20006", "20007"}) {
        const int32_t kto = buchbarerKunde(nr);
        matchcodeSetzen(kto, (QByteArray("KUNDE") + nr).constData());
        posten(kto, "R9");
    }
    ASSERT_EQ(fenster(50), f);
    EXPECT_EQ(lesungen(), einer);
    // The range takes no notice of the case.
    tippen(f, f->edOPVonKto, QStringLiteral("a"));
    tippen(f, f->edOPBisKto, QStringLiteral("b"));
    lesungen();
    // An umlaut sorts next to its letter, as the keys do.
    matchcodeSetzen(zweiter, "\xC4PFEL");
    tippen(f, f->edOPVonKto, QStringLiteral("A"));
    tippen(f, f->edOPBisKto, QStringLiteral("B"));
    const QString mitUmlaut = drucken(f);
    EXPECT_TRUE(mitUmlaut.contains(QStringLiteral("R1")) && mitUmlaut.contains(QStringLiteral("R2"))) << mitUmlaut.toStdString();

    // By number on the name order: the range decides, not the index.
    f->rbOPnachKtonr->setFocus();
    QTest::keyClick(f->rbOPnachKtonr, Qt::Key_Space);
    tippen(f, f->edOPIndex, QStringLiteral("3"));
    tippen(f, f->edOPVonKto, QStringLiteral("20002"));
    tippen(f, f->edOPBisKto, QStringLiteral("20003"));
    const QString s = drucken(f);
    EXPECT_TRUE(s.contains(QStringLiteral("20002")) && s.contains(QStringLiteral("20003"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("20001")) || s.contains(QStringLiteral("20004"))) << s.toStdString();
}

// The form flags of the open-item lists: the internal administration sets the items' tax filters
// in a standard form with "Admin"; the user then gets them hidden and the list keeps to them. An
// item without any down-payment or cash-basis VAT prints only under the filters "OHNE", a down
// payment under "nur OP's mit offener Steuer (Akonto)" and "OHNE ... (Vereinnahmt Ent.)".
TEST_F(OPListeSeite, TheStandardFormsTaxFlagsPickTheItemsByTheirVat)
{
    // The form prints the flags as the list data hand them to it.
    const char* const namen[] = {"NurMitAkontoUst", "NurMitVereinnahmtUst", "NurOhneAkontoUst", "NurOhneVereinnahmtUst", "EchteBewegungen"};
    std::vector<std::array<const char*, 3>> felder;
    for (const char* n : namen)
        felder.push_back({"Statisch", n, ""});
    const QByteArray body = geaendertesFormular(
        50, {{QStringLiteral("    UserName = 'Raten'\n  end\n"), QStringLiteral("    UserName = 'Raten'\n  end\n") + pipelineText("Statisch")},
             {QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n"),
              QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 50.0\n") + felderText(felder, 19)}});
    ASSERT_FALSE(body.isEmpty());
    formular(50, 7, "OP Vorgabe", fhStandard, 0, 0, body);
    posten(kundeKto, "R1");
    // R2 is a down payment: the revenue side of its invoice names it, so it has down-payment VAT
    // amounts (its base).
    anzahlungMitOP(kundeKto, "R2", datum(2024, 3, 1));
    using TFlag = TOPFormularflag;
    const std::vector<TFlag> alle = opFormularflags();
    struct Fall {
        const char* code;
        TFlag flag; // the one flag set; none: all off
        bool r1, r2; // listed
    };
    const Fall faelle[] = {
        {"no flag", nullptr, true, true},
        {"only with down-payment VAT", &TfmBuchhaltungAuswertung::cbOPUstAkonto, false, true},
        {"only with cash-basis VAT", &TfmBuchhaltungAuswertung::cbOPUstVereinnahmt, false, false},
        {"only without down-payment VAT", &TfmBuchhaltungAuswertung::cbOPUstOhneAkonto, true, false},
        {"only without cash-basis VAT", &TfmBuchhaltungAuswertung::cbOPOhneUstVereinnahmt, true, true},
        {"stored movements", &TfmBuchhaltungAuswertung::cbRealOne, true, true},
    };
    const auto oeffnen = [&] {
        waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
        TfmBuchhaltungAuswertung* f = fenster(50);
        EXPECT_NE(f, nullptr);
        if (!f)
            return f;
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        return f;
    };
    const auto schliessen = [&](TfmBuchhaltungAuswertung* f) {
        fenster(50);
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.code);
        opFormularflagSetzen(oeffnen, schliessen, c.flag);
        if (HasFatalFailure())
            return;
        TfmBuchhaltungAuswertung* f = oeffnen();
        ASSERT_NE(f, nullptr);
        for (const TFlag flag : alle) {
            EXPECT_FALSE((f->*flag)->isVisibleTo(f)) << (f->*flag)->objectName().toStdString();
            EXPECT_EQ((f->*flag)->isChecked(), flag == c.flag) << (f->*flag)->objectName().toStdString();
        }
        const QString s = drucken(f);
        EXPECT_EQ(s.contains(zeile("R1", "120.00", "0.00", "120.00")), c.r1) << s.toStdString();
        EXPECT_EQ(s.contains(zeile("R2", "120.00", "0.00", "120.00")), c.r2) << s.toStdString();
        for (size_t i = 0; i < std::size(alle); ++i)
            EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("%1 +%2").arg(QString::fromLatin1(namen[i])).arg(alle[i] == c.flag ? 1 : 0))))
                << namen[i] << '\n' << s.toStdString();
        schliessen(f);
    }
}
