// Donors: the staged search, reading a donor from a reference text, and the dialog in which the
// donor of a posted donation is chosen or created.

#include "app/masterdata/Spender.h"
#include "app/masterdata/tests/StammdatenTasten.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlSpender.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Checks donors at three levels: parsing a reference text against a fixed day, the staged filter
// of TSpenderMgr, and the modal dialog that writes its choice to a posted movement. The latter two
// run on the database fixture, where donors are stored first and scripted answers serve dialogs
// and message boxes. Such answers are queued before the call that needs them, and TearDown checks
// that none is left over.
TEST(SpenderText, BirthDateAndNamesComeAfterTheDonationWord)
{
    // Fixed so that the choice of century does not drift with the calendar: 150526 is already past
    // on this day and stays 2026, while 150530 would be 2030 and becomes 1930.
    const QDate heute(2026, 6, 1);
    struct Fall {
        const char* text;
        QDate geburt; // invalid: nothing read
        const char* vor;
        const char* nach;
    };
    // A rejected date leaves both names empty even when words follow it. 01012027 spells out its
    // century, so it is refused instead of being moved back like 150530. In the last row "ü" ends
    // the token "J", "rgen" becomes the last name and "Weiß" is dropped.
    const Fall faelle[] = {
        {"Spende SPENDE 010180 Anna Muster", QDate(1980, 1, 1), "Anna", "Muster"},
        {"spende 01011980 Anna Muster", QDate(1980, 1, 1), "Anna", "Muster"},
        {"150526 Kind Klein", QDate(2026, 5, 15), "Kind", "Klein"}, // this year's two digits
        {"150530 Alt Hans", QDate(1930, 5, 15), "Alt", "Hans"},      // later two digits: last century
        {"010101 Neu Geboren", QDate(2001, 1, 1), "Neu", "Geboren"},
        {"01011900 Sehr Alt", QDate(), "", ""},    // more than 120 years ago
        {"01012027 Zukunft X", QDate(), "", ""},   // not born yet
        {"311399 Kein Datum", QDate(), "", ""},
        {"Rechnung 4711", QDate(), "", ""},
        {"020290 Jürgen Weiß", QDate(1990, 2, 2), "J", "rgen"}, // an umlaut splits a token
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const TSpenderAusText t = SpenderAusVerwendungszweck(QString::fromUtf8(f.text), heute);
        EXPECT_EQ(t.Geburtsdatum, f.geburt);
        EXPECT_EQ(t.Vorname, QString::fromUtf8(f.vor));
        EXPECT_EQ(t.Nachname, QString::fromUtf8(f.nach));
    }
}

class SpenderTest : public shelltest::ShellDatabases {
protected:
    void TearDown() override
    {
        // The base goes first so that failures reported while it closes down are still seen by the
        // two checks; ui is a member and outlives this method.
        ShellDatabases::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // Stores a donor and returns its ID, read only after Insert. An invalid birth date leaves the
    // field as Init set it.
    static int32_t spender(const char* vor, const char* nach, QDate geburt, const char* info = "")
    {
        TSpender s;
        s.Init();
        s.SRefNr(QStringLiteral("AUTO"));
        s.SVorname(QString::fromUtf8(vor));
        s.SNachname(QString::fromUtf8(nach));
        if (geburt.isValid())
            s.SGeburtsdatum(TDateTime::FromDate(geburt));
        s.SInformation(QString::fromUtf8(info));
        s.GetPB()->Insert();
        return s.fID;
    }
    TScriptedUiScope ui;
};

TEST_F(SpenderTest, SearchFallsBackStageByStageAndListsYoungerFirst)
{
    const int32_t alt = spender("Anna", "Muster", QDate(1950, 1, 1));
    const int32_t jung = spender("Anna", "Muster", QDate(1990, 1, 1), "Wien");
    const int32_t karl = spender("Karl", "Berger", QDate(1970, 3, 3));
    TSpenderMgr m;
    m.LoadAll();
    // Holds m by reference, so each call shows the result of the latest FilterAndSort.
    auto ids = [&] {
        std::vector<int32_t> r;
        for (const TSpender* s : m.Gefiltert())
            r.push_back(s->fID);
        return r;
    };
    m.FilterVorname = QStringLiteral("anna");
    m.FilterNachname = QStringLiteral("Muster");
    m.FilterGeburtsdatum = QDate(1990, 1, 1);
    // No donor has "Graz": the younger Anna has "Wien", the others nothing. The filter stays set
    // for the later stages too.
    m.FilterInfo = QStringLiteral("Graz");
    m.FilterAndSort();
    EXPECT_EQ(ids(), std::vector<int32_t> {jung}) << "names and birth date when the information matches nobody";
    m.FilterGeburtsdatum = QDate(2000, 1, 1);
    m.FilterAndSort();
    EXPECT_EQ(ids(), (std::vector<int32_t> {jung, alt})) << "names only, younger first";
    // Berger sorts before Muster, and the two Musters keep the younger first.
    m.FilterVorname = QStringLiteral("Niemand");
    m.FilterAndSort();
    EXPECT_EQ(ids(), (std::vector<int32_t> {karl, jung, alt})) << "everybody, by last name";
}

TEST_F(SpenderTest, DialogCreatesOrTakesADonorForThePostedMovement)
{
    const int32_t anna = spender("Anna", "Muster", QDate(1980, 1, 1));
    TBaseKontoBewegung kb;
    kb.Init();
    kb.GetPB()->Insert();
    // Edit blocks while the dialog is open, so these steps are registered beforehand and run
    // inside that call.
    ui.services.ExpectModal(QStringLiteral("fmSpendenKontoeinstellung"), [&](TFormBase* f) {
        auto* d = static_cast<TfmSpendenKontoeinstellung*>(f);
        QCoreApplication::processEvents();
        EXPECT_EQ(d->Mgr().Anzahl(), 1) << "the donors are read once the window stands";
        // OK without a donor must leave the dialog open, as the steps below go on typing into it.
        ui.services.ExpectMessage(QStringLiteral("Kein Spender ausgewählt!"), mrOk);
        d->nbOk->click();
        stammtest::Tippe(d->edVorname, QStringLiteral("Anna"));
        stammtest::Tippe(d->edNachname, QStringLiteral("Muster"));
        stammtest::Tippe(d->edGeburtsdatum, QStringLiteral("01.01.1980"));
        // the same donor again: No takes the existing one
        ui.services.ExpectMessage(QStringLiteral("existiert bereits, trotzdem anlegen?"), mrNo);
        d->nbNeu->click();
        EXPECT_EQ(d->SpenderID, anna);
        EXPECT_TRUE(d->lvSpender->topLevelItem(0)->text(0).startsWith(QStringLiteral("*** ")));
        d->nbOk->click();
    });
    EXPECT_TRUE(TfmSpendenKontoeinstellung::Edit(kb.fID));
    // Edit received only the ID, so kb still holds its old values until the record is read again.
    kb.GetPB()->Get(5);
    EXPECT_EQ(int32_t(kb.fSpender_ID), anna);
    // "ohne Meldung" takes the donor off after asking
    ui.services.ExpectModal(QStringLiteral("fmSpendenKontoeinstellung"), [&](TFormBase* f) {
        auto* d = static_cast<TfmSpendenKontoeinstellung*>(f);
        stammtest::Tippe(d->edVorname, QStringLiteral("Anna"));
        ui.services.ExpectMessage(QStringLiteral("Diese Spende nicht Melden?"), mrYes);
        d->nbOhneMeldung->click();
    });
    // Builds on the first half, which left Anna's ID in the movement. Taking the donor off also
    // returns true, and 0 replaces that ID.
    EXPECT_TRUE(TfmSpendenKontoeinstellung::Edit(kb.fID));
    kb.GetPB()->Get(5);
    EXPECT_EQ(int32_t(kb.fSpender_ID), 0);
}

} // namespace
