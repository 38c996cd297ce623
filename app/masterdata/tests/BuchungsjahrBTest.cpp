// The list of fiscal years: typing a year jumps to it, a new year starts behind the latest one,
// and nothing is deleted here.

#include "app/masterdata/FBuchungsjahrB.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs the year list against fiscal years inserted into the test database, with the dialogs it
// opens answered by the scripted ui. TearDown checks that every scripted dialog was used and none
// failed.
class BuchungsjahrBTest : public shelltest::ShellDatabases {
protected:
    void TearDown() override
    {
        // Points at a record local to the test body, already destroyed here, so it is cleared
        // before the base teardown runs.
        AktBuchungsJahr = nullptr;
        ShellDatabases::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    static int32_t jahr(QDate von, QDate bis)
    {
        TBuchungsjahr r;
        r.Init();
        r.SVon_Datum(TDateTime::FromDate(von));
        r.SBis_Datum(TDateTime::FromDate(bis));
        r.SatBJEditor(true);
        r.GetPB()->Insert();
        return r.fID;
    }
    TScriptedUiScope ui;
};

TEST_F(BuchungsjahrBTest, TypedYearJumpsAndNewYearStartsBehindTheLatest)
{
    const int32_t j21 = jahr(QDate(2021, 1, 1), QDate(2021, 12, 31));
    const int32_t j22 = jahr(QDate(2022, 1, 1), QDate(2022, 6, 30));
    // Starts in 2022 but ends in 2023, so two years touch 2022.
    const int32_t j23 = jahr(QDate(2022, 7, 1), QDate(2023, 6, 30));
    TBuchungsjahr akt;
    akt.SetKeyID(j22);
    akt.GetPB()->Get(5);
    AktBuchungsJahr = &akt;
    std::unique_ptr<TfmBuchungsjahrB> b(TFormBaseBrowse::CreateAsSelect<TfmBuchungsjahrB>(nullptr, bsBrowse));
    b->SelectAktBuchungsjahr = true;
    b->show();
    b->AktJahrWaehlen();
    EXPECT_EQ(b->SelectedID(), j22) << "the user's year is selected";
    struct Fall {
        const char* text;
        int32_t id;
    };
    // "2022" must find j22, which ends in that year, not j23, which only starts in it; "2030" lies
    // behind every year and falls to the latest, j23.
    for (const Fall& f : {Fall {"2021", j21}, Fall {"2022", j22}, Fall {"2030", j23}}) {
        b->SpeedSelect(QString::fromLatin1(f.text));
        EXPECT_EQ(b->SelectedID(), f.id) << f.text;
    }
    EXPECT_FALSE(b->nbLoeschen->isEnabled());
    // Scripted before New() because the handler runs while the dialog is open; the latest year
    // ends 30.06.2023, so the new one starts a day later.
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrD*>(f);
        EXPECT_EQ(d->edVonDatum->text(), QStringLiteral("01.07.2023"));
        EXPECT_FALSE(d->edVonDatum->isEnabled());
        d->nbCancel->click();
    });
    b->New();
}

} // namespace
