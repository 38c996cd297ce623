// The lists of the account fields: earlier bookings of an account (Page Up) and counter bookings
// of the other side's account (Shift+Ctrl+Page Up, and by themselves after the credit field when
// "autom. Auswahl Gegenkontobewegung" is checked) give the line their text, amount and account;
// the open items by number (Page Down) or of one account give the field the item's account and
// the line its open amount.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"


#include <QtGui/QAction>

namespace {

// The movement of a line on one side.
int32_t buchenDLBewegung(int32_t zeileID, bool soll)
{
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Zeile(zeileID);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeileID; m.GetPB()->Next())
        if (bool(m.fSollbuchung) == soll)
            return m.fID;
    ADD_FAILURE() << "no movement of line " << zeileID;
    return 0;
}

} // namespace

class BuchenDListen : public BuchenD {
protected:
    // Date, document type and number typed, up to the debit field.
    void bisSoll()
    {
        for (const char* t : {"15032024", "1", "R2"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    }
    void feld(const char* text)
    {
        buchenDTippen(dialog, QString::fromLatin1(text));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // The list the dialog hands over, answered with the movement given (0: cancelled).
    std::vector<TBuchenDBuchungsliste> listen;
    void antwort(int32_t bewegung)
    {
        BuchenDDialoge().BuchungAuswaehlen = [this, bewegung](const TBuchenDBuchungsliste& l) {
            listen.push_back(l);
            return bewegung;
        };
    }
    Currency brutto() const { return buchenDFeld(buchenDZeile(dialog->beBrutto)); }
};

TEST_F(BuchenDListen, CounterBookingsOfTheDebitAccountGiveTheCreditFieldItsAccountTextAndAmount)
{
    const auto rechnung = belegGespeichert("R1", {{kundeKto, erloes, "120"}});
    const int32_t erloesBew = buchenDLBewegung(rechnung[0], false);
    oeffnen();
    bisSoll();
    feld("20001");
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    antwort(erloesBew);
    buchenDTasteMit(dialog, Qt::Key_PageUp, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(listen.size(), 1u);
    EXPECT_TRUE(listen[0].Gegen);
    EXPECT_EQ(listen[0].KontoID, kundeKto);
    EXPECT_EQ(listen[0].Bewegungen, (std::vector<int32_t> {erloesBew}));
    EXPECT_EQ(listen[0].StartID, erloesBew);
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Zeile 1"));
    EXPECT_EQ(brutto(), C("120"));

    // Saved as it stands: the customer against the revenue, like the earlier invoice.
    for (int i = 0; i < 6 && buchenDBestand().zeilen == 1; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, 2);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int neu = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        // The customer's collective movement is not one of the line's two sides.
        if (m.fJouZeile_ID == rechnung[0] || (m.fKonto_ID != kundeKto && m.fKonto_ID != erloes))
            continue;
        ++neu;
        EXPECT_EQ(int32_t(m.fKonto_ID), m.fSollbuchung ? kundeKto : erloes);
        EXPECT_EQ(Currency(m.fNetto_KB), C("120"));
    }
    EXPECT_EQ(neu, 2);
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->Last();
    EXPECT_EQ(z.LBuchungstext(), QStringLiteral("Zeile 1"));
}

TEST_F(BuchenDListen, EarlierBookingsOfAKnownAccountAndCounterBookingsForAnUnknownOne)
{
    const auto rechnung = belegGespeichert("R1", {{kundeKto, erloes, "120"}});
    const auto zahlung = belegBuchen(zahlungArt, "Z1", tag(2024, 3, 20), 0, {{bank, kundeKto, "80"}});
    const int32_t erloesBew = buchenDLBewegung(rechnung[0], false);
    oeffnen();

    // The bank's own movements: the last one of the year is where the list starts.
    bisSoll();
    buchenDTippen(dialog, QStringLiteral("2800"));
    antwort(zahlung[0].first);
    buchenDTasteMit(dialog, Qt::Key_PageUp, Qt::NoModifier);
    ASSERT_EQ(listen.size(), 1u);
    EXPECT_FALSE(listen[0].Gegen);
    EXPECT_EQ(listen[0].KontoID, bank);
    EXPECT_EQ(listen[0].StartID, zahlung[0].first);
    EXPECT_FALSE(listen[0].AmEnde) << "a fiscal year follows";
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    EXPECT_TRUE(dialog->edHaben->text().isEmpty()) << "only counter bookings bring an account";
    EXPECT_EQ(brutto(), C("80"));

    // A number that names no account: the counter bookings of the other side's account.
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    listen.clear();
    bisSoll();
    feld("20001");
    buchenDTippen(dialog, QStringLiteral("9999"));
    antwort(erloesBew);
    // Leaving the unknown number opens the account search; Escape leaves it without an account.
    ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [](TFormBase* f) {
        QApplication::setActiveWindow(f);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
    });
    buchenDTasteMit(dialog, Qt::Key_PageUp, Qt::NoModifier);
    ASSERT_EQ(listen.size(), 1u);
    EXPECT_TRUE(listen[0].Gegen);
    EXPECT_EQ(listen[0].KontoID, kundeKto);
    // The customer's movements, newest first: the payment's bank side, then the invoice's revenue.
    EXPECT_EQ(listen[0].Bewegungen, (std::vector<int32_t> {zahlung[0].first, erloesBew}));
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
    EXPECT_EQ(brutto(), C("120"));

    // Cancelled: nothing changes.
    listen.clear();
    antwort(0);
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    buchenDTippen(dialog, QStringLiteral("eigen"));
    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    buchenDTasteMit(dialog, Qt::Key_PageUp, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(listen.size(), 1u);
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("eigen"));
    EXPECT_EQ(brutto(), C("120"));
}

TEST_F(BuchenDListen, TheAutomaticChoiceOpensTheCounterBookingsForTheEmptyDebitField)
{
    const auto rechnung = belegGespeichert("R1", {{kundeKto, erloes, "120"}});
    const int32_t erloesBew = buchenDLBewegung(rechnung[0], false);
    for (const bool an : {false, true}) {
        SCOPED_TRACE(an);
        oeffnen();
        dialog->miautomAuswahlGegenkontobewegung->setChecked(an);
        listen.clear();
        antwort(erloesBew);
        bisSoll();
        feld("");
        ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
        feld("20001");
        EXPECT_EQ(listen.size(), an ? 1u : 0u);
        // The revenue of the invoice in the debit: its amount turns, so that the line books as the invoice did.
        EXPECT_EQ(dialog->edSoll->text(), an ? QStringLiteral("4000") : QString());
        EXPECT_EQ(brutto(), an ? C("-120") : Currency());
        dialog->SetChangeLevel(clEmpty);
        delete dialog.data();
    }
}

TEST_F(BuchenDListen, CounterBookingsStopAtNinetyEightNewestFirst)
{
    std::vector<std::vector<std::pair<int32_t, int32_t>>> belege;
    for (int i = 1; i <= 50; ++i)
        belege.push_back(belegBuchen(rechnungArt, QByteArray("R").append(QByteArray::number(100 + i)).constData(),
                                     tag(2024, 3, 1), 0, {{kundeKto, erloes, "1"}, {kundeKto, erloes, "2"}}));
    oeffnen();
    bisSoll();
    feld("20001");
    antwort(0);
    buchenDTasteMit(dialog, Qt::Key_PageUp, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(listen.size(), 1u);
    const auto& b = listen[0].Bewegungen;
    ASSERT_EQ(b.size(), 98u);
    // The last voucher's customer movements come first; each brings its voucher's revenue lines.
    EXPECT_EQ(b[0], belege.back()[0].second);
    EXPECT_EQ(b[1], belege.back()[1].second);
    EXPECT_EQ(b[2], belege.back()[0].second);
    EXPECT_EQ(b[97], belege[belege.size() - 25][1].second);
    for (int32_t id : b) {
        TBaseKontoBewegung m;
        m.SetKeyID(id);
        m.GetPB()->Curr();
        EXPECT_EQ(int32_t(m.fKonto_ID), erloes);
    }
}

// How an open item is picked from the credit field, and whether the list is confirmed.
struct BuchenDOPFall {
    const char* name;
    const char* getippt;
    bool nurKonto; // "Liste OP (für ein konto)" instead of Page Down
    bool bestaetigen;
};

class BuchenDListenOP : public BuchenDListen, public ::testing::WithParamInterface<BuchenDOPFall> {};

TEST_P(BuchenDListenOP, AnOpenItemPickedGivesTheFieldItsAccountAndTheLineItsOpenAmount)
{
    const BuchenDOPFall& f = GetParam();
    std::unique_ptr<TKontoBewegung> r;
    rechnungMitOP(kundeKto, "R7", "120", r);
    oeffnen();
    bisSoll();
    feld("2800");
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    buchenDTippen(dialog, QString::fromLatin1(f.getippt));
    ui.services.ExpectModal(QStringLiteral("fmOPHeaderEditorBuchenB"), [&](TFormBase* form) {
        auto* b = qobject_cast<TfmOPHeaderEditorBuchenB*>(form);
        ASSERT_NE(b, nullptr);
        if (f.nurKonto) {
            ASSERT_NE(b->fuerKonto(), nullptr);
            EXPECT_EQ(int32_t(b->fuerKonto()->fID), kundeKto);
            EXPECT_EQ(b->GetKeyNo(), kOPHeaderEditorKontoNummerIndex);
        } else {
            EXPECT_EQ(b->fuerKontoArt, int(kaKundenkonto)) << "the credit field lists the customers' items";
            EXPECT_EQ(b->SuchOPNummer, QString::fromLatin1(f.getippt));
            EXPECT_EQ(b->GetKeyNo(), kOPHeaderEditorBuchenNummerIndex);
        }
        if (!f.bestaetigen) {
            QTest::keyClick(b->lvData, Qt::Key_Escape);
            return;
        }
        QTest::keyClick(b->lvData, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < b->lvData->ItemCount() && !b->lvData->Item(i)->text(3).startsWith(u"R7"); ++i)
            QTest::keyClick(b->lvData, Qt::Key_Down);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    if (f.nurKonto)
        dialog->miListeOPKonto->trigger();
    else
        buchenDTasteMit(dialog, Qt::Key_PageDown, Qt::NoModifier);
    // The window system gives the dialog the focus back when the list has closed.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    if (!f.bestaetigen) {
        EXPECT_EQ(dialog->edHaben->text(), QString::fromLatin1(f.getippt));
        EXPECT_EQ(brutto(), Currency());
        EXPECT_EQ(dialog->KontoBelegnummernauswahl, -1);
        return;
    }
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("20001"));
    EXPECT_EQ(int32_t(dialog->HabenBewegung()->fKonto_ID), kundeKto);
    EXPECT_EQ(brutto(), C("120"));
    EXPECT_EQ(dialog->selectedOPH_ID, 0) << "taken by the plausibility check";
    EXPECT_EQ(dialog->KontoBelegnummernauswahl, -1);
    EXPECT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto)) << "the entry goes on";

    // Saved: the payment of the item's amount on the customer.
    for (int i = 0; i < 6 && buchenDBestand().zeilen == 1; ++i) {
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(buchenDBestand().zeilen, 2);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.GetPB()->Last();
    int seiten = 0;
    for (; m.GetPB()->status() == 0 && m.fJouZeile_ID != r->fJouZeile_ID; m.GetPB()->Prev())
        if (m.fKonto_ID == kundeKto || m.fKonto_ID == bank) {
            ++seiten;
            EXPECT_EQ(bool(m.fSollbuchung), m.fKonto_ID == bank);
            EXPECT_EQ(Currency(m.fNetto_KB), C("120"));
        }
    EXPECT_EQ(seiten, 2);
}

INSTANTIATE_TEST_SUITE_P(Faelle, BuchenDListenOP,
                         ::testing::Values(BuchenDOPFall {"ByNumber", "R7", false, true},
                                           BuchenDOPFall {"ByNumberCancelled", "R7", false, false},
                                           BuchenDOPFall {"OfTheAccount", "20001", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
