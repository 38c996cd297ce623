// Simple income/expense entry: on a cash document type the bookkeeper types one account, the
// document type's own account stands on the other side, "EIN"/"AUS" (F9/F10, "Soll<>Haben")
// decide which; the header keeps the kind and the group shows both sides.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/FBuchenKontoEinst.h"
#include "app/masterdata/tests/StammdatenTasten.h"

#include <QtGui/QAction>
#include <QtWidgets/QRadioButton>

class BuchenDEinAus : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        aufwand = konto("5000", saAufwand);
        TBaseKonto b;
        b.SetKeyKonto_ID(bank);
        b.GetPB()->Curr();
        kasse = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
                    r.fCode = 5;
                    r.SBezeichnung(QStringLiteral("KA"));
                    r.fSachkonto_ID = b.fSachkonto_ID;
                    r.fSimpleMode = true;
                })->fID;
    }
    // Date, document type and number typed, up to the simple account.
    void bisKonto(const char* art = "5")
    {
        for (const char* t : {"15032024", art, "K1"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
    }
    // The one voucher stored: its header's kind and the account of each side with its amount.
    struct Gebucht {
        TEinAusArt art;
        int32_t soll, haben;
        Currency betrag;
    };
    static Gebucht gebuchtLesen()
    {
        Gebucht g {eaUnbekannt, 0, 0, Currency()};
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.GetPB()->First();
        EXPECT_EQ(h.GetPB()->status(), 0);
        g.art = h.LEinAusArt_Nr();
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            (m.fSollbuchung ? g.soll : g.haben) = m.fKonto_ID;
            g.betrag = Currency(m.fNetto_KB) + Currency(m.fMwst_KB);
        }
        return g;
    }
    int32_t aufwand = 0, kasse = 0;
};

// The keys pressed in the amount after the simple account was typed, and what the voucher becomes
// (0: the "Soll<>Haben" button).
struct BuchenDEinAusFall {
    const char* name;
    std::vector<int> tasten;
    TEinAusArt art;
    bool aufwandImSoll;
};

class BuchenDEinAusWahl : public BuchenDEinAus, public ::testing::WithParamInterface<BuchenDEinAusFall> {};

TEST_P(BuchenDEinAusWahl, OneAccountOnACashTypeIsBookedAgainstTheTypesAccountAsTheKindChosen)
{
    const BuchenDEinAusFall& f = GetParam();
    oeffnen();
    bisKonto();
    ASSERT_TRUE(dialog->SimpleSichtbar());
    EXPECT_FALSE(dialog->gbSoll->isVisible());
    EXPECT_FALSE(dialog->gbHaben->isVisible());
    EXPECT_TRUE(dialog->rbAufwand->isChecked());
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("2800")) << "the cash side is the type's account";
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    buchenDTippen(dialog, QStringLiteral("5000"));
    buchenDTaste(dialog, Qt::Key_Return);
    // The account proposes expense; the bookkeeper changes it in the amount.
    EXPECT_TRUE(dialog->rbAufwand->isChecked());
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    for (int t : f.tasten) {
        if (t == 0)
            dialog->acSollHabenTauschen->trigger();
        else
            buchenDTaste(dialog, t);
    }
    EXPECT_EQ(dialog->edSimpleKonto->text(), QStringLiteral("5000"));
    EXPECT_EQ(dialog->rbErtrag->isChecked(), f.art == eaEinnahme);
    // The group shows the simple side and, beside it, the cash side.
    EXPECT_TRUE(dialog->lbSimpleKurzBank->text().startsWith(QStringLiteral("2800\n"))) << dialog->lbSimpleKurzBank->text().toStdString();
    const QColor farbe = f.art == eaAusgabe ? TfmBuchenD::FarbeAusgabe() : TfmBuchenD::FarbeEinnahme();
    EXPECT_EQ(buchenDZeile(dialog->beBrutto)->palette().color(QPalette::Base), farbe);
    for (const char* t : {"50", "Porto"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(buchenDBestand().zeilen, 1);
    const Gebucht g = gebuchtLesen();
    EXPECT_EQ(g.art, f.art);
    EXPECT_EQ(g.soll, f.aufwandImSoll ? aufwand : bank);
    EXPECT_EQ(g.haben, f.aufwandImSoll ? bank : aufwand);
    EXPECT_EQ(g.betrag, C("50"));
    // The next voucher keeps the account and starts on what it proposes, against the type's account.
    EXPECT_TRUE(dialog->SimpleSichtbar());
    EXPECT_TRUE(dialog->rbAufwand->isChecked());
    EXPECT_EQ(dialog->edSimpleKonto->text(), QStringLiteral("5000"));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("5000"));
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("2800"));
}

INSTANTIATE_TEST_SUITE_P(Faelle, BuchenDEinAusWahl,
                         ::testing::Values(BuchenDEinAusFall {"proposed", {}, eaAusgabe, true},
                                           BuchenDEinAusFall {"F9", {Qt::Key_F9}, eaEinnahme, false},
                                           BuchenDEinAusFall {"F9F10", {Qt::Key_F9, Qt::Key_F10}, eaAusgabe, true},
                                           BuchenDEinAusFall {"SollHaben", {0}, eaEinnahme, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An income voucher taken back for correction while the entry stands on expense: the group shows
// the voucher's own kind, and saved unchanged it books the same sides again.
TEST_F(BuchenDEinAus, ACorrectedVoucherShowsItsOwnKind)
{
    oeffnen();
    bisKonto();
    buchenDTippen(dialog, QStringLiteral("5000"));
    buchenDTaste(dialog, Qt::Key_Return);
    buchenDTaste(dialog, Qt::Key_F9);
    for (const char* t : {"50", "Erstattung"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    ASSERT_EQ(gebuchtLesen().art, eaEinnahme);
    ASSERT_TRUE(dialog->rbAufwand->isChecked()) << "the next voucher starts on expense";

    ASSERT_NO_FATAL_FAILURE(ersteZeileKorrigieren());
    EXPECT_TRUE(dialog->SimpleSichtbar());
    EXPECT_TRUE(dialog->rbErtrag->isChecked());
    EXPECT_EQ(dialog->edSimpleKonto->text(), QStringLiteral("5000"));
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("5000"));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    for (int i = 0; i < 10 && dialog->IstKorrektur(); ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    const Gebucht g = gebuchtLesen();
    EXPECT_EQ(g.art, eaEinnahme);
    EXPECT_EQ(g.soll, bank);
    EXPECT_EQ(g.haben, aufwand);
    EXPECT_EQ(g.betrag, C("50"));
}

TEST_F(BuchenDEinAus, AnOutputTaxAccountMakesTheVoucherIncomeAndAnOrdinaryTypeShowsBothSidesAgain)
{
    steuerStammdaten();
    const int32_t umsatz = steuerKonto("4100", maUmsatzsteuer, false);
    oeffnen();
    bisKonto();
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    buchenDTippen(dialog, QStringLiteral("4100"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog->rbErtrag->isChecked()) << "revenue with output tax is income";
    EXPECT_TRUE(dialog->rbErtrag->isEnabled());
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4100"));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    EXPECT_EQ(dialog->Header()->LEinAusArt_Nr(), eaEinnahme);

    // Another document type without the simple mode: the two sides are typed again.
    QTest::mouseClick(dialog->edBelegart, Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    buchenDTippen(dialog, QStringLiteral("1"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->SimpleSichtbar());
    EXPECT_FALSE(dialog->gbEinAus->isVisible());
    EXPECT_TRUE(dialog->gbSoll->isVisible());
    EXPECT_TRUE(dialog->gbHaben->isVisible());
    EXPECT_EQ(dialog->Header()->LEinAusArt_Nr(), eaUnbekannt);
    // F9 does nothing without the group.
    buchenDTaste(dialog, Qt::Key_F9);
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4100"));
    Q_UNUSED(umsatz);
}

// An item picked from the list of the simple account's items: the kind follows the account first,
// so a revenue account's item is received as income with its amount as it stands, not paid out.
TEST_F(BuchenDEinAus, AnItemPickedForTheSimpleAccountTakesItsAmountAfterTheKindFollowedTheAccount)
{
    steuerStammdaten();
    const int32_t umsatz = steuerKonto("4100", maUmsatzsteuer, false);
    sachkontoAendern(umsatz, [](TBaseSachkonto& sk) { sk.fOP_Verwaltung = true; });
    std::unique_ptr<TKontoBewegung> r;
    rechnungMitOP(umsatz, "R7", "120", r);
    oeffnen();
    bisKonto();
    ASSERT_TRUE(dialog->rbAufwand->isChecked());
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    buchenDTippen(dialog, QStringLiteral("4100"));
    ui.services.ExpectModal(QStringLiteral("fmOPHeaderEditorBuchenB"), [&](TFormBase* form) {
        auto* b = qobject_cast<TfmOPHeaderEditorBuchenB*>(form);
        ASSERT_NE(b, nullptr);
        QTest::keyClick(b->lvData, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < b->lvData->ItemCount() && !b->lvData->Item(i)->text(3).startsWith(u"R7"); ++i)
            QTest::keyClick(b->lvData, Qt::Key_Down);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    dialog->miListeOPKonto->trigger();
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    ASSERT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(dialog->rbErtrag->isChecked()) << "revenue with output tax is income";
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4100"));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));
}

TEST_F(BuchenDEinAus, TheSimpleFieldChoosesFromTheAccountListAndReturnsToItWhenNothingIsChosen)
{
    oeffnen();
    bisKonto();
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    // An unknown number: the browser is cancelled, the bookkeeper stays in the simple field.
    int geoeffnet = 0;
    BuchenDDialoge().KontoAuswaehlen = [&](QLineEdit* feld, const QString& text, int, int) {
        ++geoeffnet;
        EXPECT_EQ(feld, dialog->edSimpleKonto) << "the search works on the simple field";
        EXPECT_EQ(text, QStringLiteral("5999"));
        return QString();
    };
    buchenDTippen(dialog, QStringLiteral("5999"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    EXPECT_EQ(dialog->Zeile() ? int32_t(dialog->HabenBewegung()->fKonto_ID) : 0, bank) << "the cash side stays";

    // "Liste nur Sachkonten" from the simple field fills its side (the debit side of an expense).
    BuchenDDialoge().KontoAuswaehlen = [&](QLineEdit* feld, const QString&, int filter, int) {
        EXPECT_EQ(feld, dialog->edSimpleKonto);
        EXPECT_EQ(filter, int(kaSachkonto));
        return QStringLiteral("5000");
    };
    dialog->miListeSachkonten->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialog->edSimpleKonto->text(), QStringLiteral("5000"));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("5000"));
    EXPECT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    for (const char* t : {"30", "Büro"}) {
        buchenDTippen(dialog, QString::fromUtf8(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    const Gebucht g = gebuchtLesen();
    EXPECT_EQ(g.soll, aufwand);
    EXPECT_EQ(g.haben, bank);
    EXPECT_EQ(g.betrag, C("30"));
}

TEST_F(BuchenDEinAus, LeavingTheEmptySimpleFieldOffersTheCounterBookingsOfTheTypesAccount)
{
    const auto frueher = belegGespeichert("K0", {{aufwand, bank, "40"}});
    TBaseKontoBewegung aufwandBew;
    aufwandBew.GetPB()->SetStatusFilter({4, 9});
    for (aufwandBew.GetPB()->First(); aufwandBew.GetPB()->status() == 0; aufwandBew.GetPB()->Next())
        if (aufwandBew.fKonto_ID == aufwand)
            break;
    ASSERT_EQ(aufwandBew.GetPB()->status(), 0);
    oeffnen();
    dialog->miautomAuswahlGegenkontobewegung->setChecked(true);
    std::vector<TBuchenDBuchungsliste> listen;
    BuchenDDialoge().BuchungAuswaehlen = [&](const TBuchenDBuchungsliste& l) {
        listen.push_back(l);
        return int32_t(aufwandBew.fID);
    };
    bisKonto();
    EXPECT_TRUE(listen.empty()) << "setting the type's account does not open the list";
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(listen.size(), 1u);
    EXPECT_TRUE(listen[0].Gegen);
    EXPECT_EQ(listen[0].KontoID, bank);
    EXPECT_EQ(listen[0].Bewegungen, (std::vector<int32_t> {int32_t(aufwandBew.fID)}));
    EXPECT_EQ(dialog->edSimpleKonto->text(), QStringLiteral("5000"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Zeile 1"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("40"));
    for (int i = 0; i < 6 && buchenDBestand().zeilen == 1; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, 2);
    EXPECT_EQ(listen.size(), 1u);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int seiten = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fJouZeile_ID != frueher[0]) {
            ++seiten;
            EXPECT_EQ(int32_t(m.fKonto_ID), m.fSollbuchung ? aufwand : bank);
            EXPECT_EQ(Currency(m.fNetto_KB), C("40"));
        }
    EXPECT_EQ(seiten, 2);
}

TEST_F(BuchenDEinAus, AnAccountThatAsksForTheVatCountryOpensTheSettingsAsTheSimpleFieldIsLeftAndNotAgainAtTheSave)
{
    steuerStammdaten();
    const int32_t ware = steuerKonto("7000", maVorsteuer, false);
    sachkontoAendern(ware, [](TBaseSachkonto& sk) { sk.fMwst_Nation_Abfragen = true; });
    oeffnen();
    bisKonto();
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    int geoeffnet = 0;
    ui.services.ExpectModal(QStringLiteral("fmBuchenKontoEinst"), [&](TFormBase* form) {
        auto& d = *static_cast<TfmBuchenKontoEinst*>(form);
        ++geoeffnet;
        // The expense stands on the debit side, against the type's general-ledger account.
        EXPECT_TRUE(d.setFocusExt && d.setFocusSoll) << "opened on the expense side's country";
        buchenDKlick(d.S.rbKeine);
        stammtest::Ok(d.S.rbKeine);
    });
    buchenDTippen(dialog, QStringLiteral("7000"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(geoeffnet, 1) << "the settings open as the simple field is left";
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto)) << "the entry goes on in the amount";
    for (const char* t : {"50", "Ware"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(geoeffnet, 1) << "not again at the save";
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    bool gefunden = false;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fKonto_ID == ware) {
            gefunden = true;
            EXPECT_TRUE(bool(m.fSollbuchung));
            EXPECT_EQ(m.LMwst_Art_Nr(), maKeine) << "what the settings confirmed is booked";
        }
    EXPECT_TRUE(gefunden);
}

// Saved without the simple account: the refusal names the missing account and the entry goes back
// to the simple field, the only account field shown.
// Split entry switched off again before a line was saved: in simple entry the simple field takes
// the entry up again.
TEST_F(BuchenDEinAus, SplitSwitchedOffInSimpleEntryGoesBackToTheSimpleField)
{
    oeffnen();
    bisKonto();
    ASSERT_TRUE(dialog->SimpleSichtbar());
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_TRUE(dialog->miSplitBuchung->isChecked());
    EXPECT_EQ(dialog->edSimpleKonto->palette().color(QPalette::Base), QColor(160, 160, 160));
    EXPECT_TRUE(dialog->edSoll->text().isEmpty()) << "an expense's simple field stands for the debit side";
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("2800"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_FALSE(dialog->miSplitBuchung->isChecked());
    ASSERT_TRUE(dialog->SimpleSichtbar());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    EXPECT_EQ(dialog->edSimpleKonto->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(BuchenDEinAus, AMissingSimpleAccountSendsTheEntryBackToTheSimpleField)
{
    oeffnen();
    bisKonto();
    ASSERT_TRUE(dialog->SimpleSichtbar());
    ASSERT_TRUE(dialog->edSimpleKonto->text().isEmpty());
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDTippen(dialog, QStringLiteral("Ohne"));
    ui.services.ExpectMessage(QStringLiteral("konto ist nicht angelegt!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
}

// The plausibility check of the account pair sends the bookkeeper back to the field that was
// left: in simple entry that is the simple field, the account sides behind it are hidden.
TEST_F(BuchenDEinAus, AnAccountPairTheCheckReportsSendsTheEntryBackToTheSimpleField)
{
    oeffnen();
    bisKonto();
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
    ui.services.ExpectMessage(QStringLiteral("\r\nSoll- und Habenkonto darf nicht identisch sein!"), mrOk);
    buchenDTippen(dialog, QStringLiteral("2800"));
    buchenDTaste(dialog, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->SimpleSichtbar());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSimpleKonto);
}
