// The linked net, VAT, rate and gross fields of an invoice line as a user types into them: the
// splitter computes the others, the swapped mode of tax-liability lines, the enabling rules and
// the VAT amount that does not fit its rate shown in red.

#include "app/invoicing/NettoMwstEingabe.h"

#include "datamodel/posting/EARecordExJournal.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Four linked amount fields in a real window are driven with key clicks or through the splitter
// behind them, and both sides are then compared. The fixture starts from 100 net at 20 %. It gives
// the fields and the splitter to one TNettoMwstEingabe, then links the events and fills the fields
// with Refresh. Typing must reach the splitter through that link, while a change made directly on
// the splitter or to the rules is followed by Refresh before most checks.
Currency nmC(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

class NettoMwstEingabeFelder : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* v = new QVBoxLayout(&fenster);
        // The loop goes over the addresses of the members, so each new edit lands in its fixture
        // pointer. The window is their parent and deletes them.
        for (TMkNumericEdit** e : {&netto, &mwst, &satz, &brutto}) {
            *e = new TMkNumericEdit(&fenster);
            (*e)->SetDecimalLen(2);
            (*e)->SetSigned(true);
            v->addWidget(*e);
        }
        eingabe.SetedNetto(netto);
        eingabe.SetedMwst(mwst);
        eingabe.SetedMwstProzent(satz);
        eingabe.SetedBrutto(brutto);
        mgr.SetMwstProzent(nmC("20"));
        mgr.SetNetto(nmC("100"));
        eingabe.SetNettoMwstMgr(&mgr);
        eingabe.OnBetragChanged = [this](TNettoMwstEingabe*) { ++gemeldet; };
        eingabe.InitEvents();
        eingabe.Refresh();
        // The window has to be visible, otherwise setFocus in tippe would not take effect yet.
        fenster.show();
    }
    // Replaces the field's text as a user types it.
    static void tippe(TMkNumericEdit* e, const QString& text)
    {
        // Focus goes to a field only in the active window. Delete empties the selected text before
        // the new text arrives key by key, and no focus change follows, so the tests see what the
        // link passes on during typing.
        QApplication::setActiveWindow(e->window());
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }

public:
    // Declared first and so destroyed last: the edits, its children, outlive eingabe, and eingabe
    // goes before the splitter it points to.
    QWidget fenster;
    TMkNumericEdit *netto = nullptr, *mwst = nullptr, *satz = nullptr, *brutto = nullptr;
    TNettoMwstMgr mgr;
    TNettoMwstEingabe eingabe;
    int gemeldet = 0;
};

TEST_F(NettoMwstEingabeFelder, WhatIsTypedGoesToTheSplitterWhichComputesTheOthers)
{
    EXPECT_EQ(brutto->GetAsCurrency(), nmC("120"));
    struct Fall {
        const char* name;
        // A pointer to member, because the table names a field without an object; this->* picks
        // the fixture's edit.
        TMkNumericEdit* NettoMwstEingabeFelder::*feld;
        const char* text;
        const char *netto, *mwst, *brutto;
    };
    // 12.05 gross at 20 % holds 10.0417 net: VAT 2.01 to the cent, half away from zero.
    const Fall faelle[] = {
        {"gross splits at the rate", &NettoMwstEingabeFelder::brutto, "12.05", "10.04", "2.01", "12.05"},
        {"net recomputes VAT and gross", &NettoMwstEingabeFelder::netto, "10.05", "10.05", "2.01", "12.06"},
    };
    // Both cases run on the same fields, so the second starts from 10.04 + 2.01 = 12.05. Its 10.05
    // net gives 2.01 VAT and 12.06 gross.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int vorher = gemeldet;
        // The table writes a point, but the field expects the separator of the default locale:
        // 12.05 is typed as 12,05 under a German one.
        tippe(this->*f.feld, QString::fromLatin1(f.text).replace(u'.', QLocale().decimalPoint()));
        EXPECT_EQ(mgr.GetNetto() + mgr.GetMwst(), mgr.GetBrutto());
        EXPECT_EQ(netto->GetAsCurrency(), nmC(f.netto));
        EXPECT_EQ(mwst->GetAsCurrency(), nmC(f.mwst));
        EXPECT_EQ(brutto->GetAsCurrency(), nmC(f.brutto));
        // Greater, not one more: the text arrives in several key strokes and each may report a
        // change.
        EXPECT_GT(gemeldet, vorher) << "the owner hears of the change";
    }
}

TEST_F(NettoMwstEingabeFelder, SwappedModeShowsTheVatInTheNetField)
{
    eingabe.SetNettoMwstTauschen(true);
    eingabe.Refresh();
    // The splitter still holds 100 net and 20 VAT; only the display changes, with the 20 in the
    // net field and zero in the VAT field.
    EXPECT_EQ(netto->GetAsCurrency(), nmC("20"));
    EXPECT_EQ(mwst->GetAsCurrency(), Currency());
    tippe(netto, QStringLiteral("30"));
    EXPECT_EQ(mgr.GetMwst(), nmC("30")) << "typing into the net field changes the VAT amount";
}

TEST_F(NettoMwstEingabeFelder, EnablingFollowsReadOnlyVatAllowedAndAFixedRate)
{
    struct Fall {
        const char* name;
        bool nurLesen, mwstErlaubt, satzFix;
        bool netto, mwst, satz, brutto;
    };
    // Three inputs, then the expected state of the four fields. The last case allows VAT and still
    // closes every field, so read-only outranks the other two rules.
    const Fall faelle[] = {
        {"all open", false, true, false, true, true, true, true},
        {"no VAT: only the gross", false, false, false, false, false, false, true},
        {"fixed rate", false, true, true, true, true, false, true},
        {"read-only", true, true, false, false, false, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        eingabe.SetMwstErlaubt(f.mwstErlaubt);
        mgr.SetMwstProzentFix(f.satzFix);
        eingabe.SetReadOnly(f.nurLesen);
        eingabe.Refresh();
        EXPECT_EQ(netto->isEnabled(), f.netto);
        EXPECT_EQ(mwst->isEnabled(), f.mwst);
        EXPECT_EQ(satz->isEnabled(), f.satz);
        EXPECT_EQ(brutto->isEnabled(), f.brutto);
    }
    // Read-only unhooks the fields: typing reaches no splitter.
    eingabe.SetReadOnly(true);
    // The last case left the fields read-only already. Going off and on again puts a linked state
    // in between, and a handler left over from it would let the 55 through.
    eingabe.SetReadOnly(false);
    eingabe.SetReadOnly(true);
    const Currency vorher = mgr.GetNetto();
    // Enabled by hand, since a disabled widget takes no keys and the check would then hold even
    // with the field still linked.
    netto->setEnabled(true);
    tippe(netto, QStringLiteral("55"));
    EXPECT_EQ(mgr.GetNetto(), vorher);
}

TEST_F(NettoMwstEingabeFelder, WithoutSplitterEveryFieldShowsZeroAndAWrongVatIsRed)
{
    // With the rate fixed, a VAT amount typed is kept although it does not fit the rate.
    mgr.SetMwstProzentFix(true);
    // 100 net at 20 % calls for 20, so 3 is off the rate.
    mgr.SetMwst(nmC("3"));
    eingabe.Refresh();
    EXPECT_TRUE(mgr.GetMwstBetragFalsch());
    EXPECT_EQ(mwst->palette().color(QPalette::Text), QColor(Qt::red));
    // The VAT field is red up to here, so the last check also shows that the colour goes away
    // again with the splitter.
    eingabe.SetNettoMwstMgr(nullptr);
    eingabe.Refresh();
    for (TMkNumericEdit* e : {netto, mwst, satz, brutto})
        EXPECT_EQ(e->GetAsCurrency(), Currency());
    EXPECT_NE(mwst->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(NettoMwstEingabeFelder, AFieldItsFormHandlesItselfIsNotLinked)
{
    // Unlinked first, so that InitEvents finds the property already set when it links the fields
    // anew.
    eingabe.UninitEvents();
    brutto->setProperty("eigeneAenderung", true);
    eingabe.InitEvents();
    const Currency vorher = mgr.GetBrutto();
    tippe(brutto, QStringLiteral("999"));
    EXPECT_EQ(mgr.GetBrutto(), vorher);
    tippe(netto, QStringLiteral("50"));
    EXPECT_EQ(mgr.GetNetto(), nmC("50")) << "the other fields stay linked";
}

TEST_F(NettoMwstEingabeFelder, TheAmountFieldsShowTheColourOfTheirStateTheRateFieldKeepsItsOwn)
{
    const QColor hell(255, 255, 224), grau(192, 192, 192);
    const QColor satzVorher = satz->palette().color(QPalette::Active, QPalette::Base);
    eingabe.SetDefaultColor(hell);
    eingabe.SetDisabledColor(grau);
    EXPECT_EQ(eingabe.DefaultColor(), hell);
    EXPECT_EQ(eingabe.DisabledColor(), grau);
    // The colour a field shows follows its state as the enabling rules change it.
    const auto gezeigt = [](QWidget* e) { return e->palette().color(e->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base); };
    // Colours set while a field is disabled: it shows the disabled one until it is enabled.
    {
        // A second link with one field, no splitter and no events: the colours must arrive without
        // any of them.
        TNettoMwstEingabe zweite;
        TMkNumericEdit aus(&fenster);
        aus.setEnabled(false);
        zweite.SetedBrutto(&aus);
        zweite.SetDefaultColor(hell);
        zweite.SetDisabledColor(grau);
        EXPECT_EQ(gezeigt(&aus), grau);
        // No Refresh follows; gezeigt now reads the Active group, which has to hold the light
        // colour by then.
        aus.setEnabled(true);
        EXPECT_EQ(gezeigt(&aus), hell);
    }
    for (TMkNumericEdit* e : {netto, mwst, brutto})
        EXPECT_EQ(gezeigt(e), hell);
    eingabe.SetMwstErlaubt(false);
    eingabe.Refresh();
    EXPECT_FALSE(mwst->isEnabled());
    EXPECT_FALSE(netto->isEnabled()) << "no VAT and a gross field: only gross takes input";
    EXPECT_EQ(gezeigt(mwst), grau);
    EXPECT_EQ(gezeigt(netto), grau);
    EXPECT_EQ(gezeigt(brutto), hell);
    // Read-only acts without a Refresh and also closes the gross field, which the ban on VAT had
    // left open.
    eingabe.SetReadOnly(true);
    EXPECT_EQ(gezeigt(brutto), grau);
    eingabe.SetReadOnly(false);
    eingabe.SetMwstErlaubt(true);
    eingabe.Refresh();
    for (TMkNumericEdit* e : {netto, mwst, brutto})
        EXPECT_EQ(gezeigt(e), hell);
    EXPECT_EQ(satz->palette().color(QPalette::Active, QPalette::Base), satzVorher) << "the rate field is not coloured";
    // Had the rate field been light from the start, the comparison before would prove nothing.
    EXPECT_NE(satzVorher, hell);
}

} // namespace
