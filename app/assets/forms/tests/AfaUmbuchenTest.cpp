// The transfer of an asset from its window: the dialog asks for the fiscal year and the new
// asset account, its lists offer only what a transfer may take, and the transfer is saved with
// the asset.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/assets/forms/FAfaUmbuchenBuchungsjahr.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBuchungsjahrB.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace {

// Returns the trimmed text of column s, one entry per top-level row in display order. Entry i
// therefore belongs to row i, which waehle relies on when it turns a found position back into a
// tree item.
QStringList spalte(TFormCustomBrowse* b, int s)
{
    QStringList t;
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        t << b->lvData->topLevelItem(i)->text(s).trimmed();
    return t;
}

// The years a list of fiscal years shows, by the year of their end, in order.
QList<int> jahre(TFormCustomBrowse* b)
{
    QList<int> j;
    // The pattern takes the first run of four digits, so "31.12.2024" gives 2024 while the day and
    // month are passed over. A text without such a run gives 0, which shows up as a wrong year in
    // the comparison.
    for (const QString& t : spalte(b, 1))
        j << QRegularExpression(QStringLiteral("\\d{4}")).match(t).captured().toInt();
    // Sorted so that the comparison does not depend on the order in which the list shows its
    // years.
    std::sort(j.begin(), j.end());
    return j;
}

// Selects the first row whose column s contains the text and confirms it with Return, as a user
// would. When no row matches, the assertion leaves only this function: no key is sent and the
// calling handler goes on.
void waehle(TFormCustomBrowse* b, const QString& text, int s = 0)
{
    // A search with a regular expression in a QStringList has to match the whole entry, hence the
    // ".*" on both sides. The text goes in unescaped, so a dot in it would match any character.
    const int i = int(spalte(b, s).indexOf(QRegularExpression(QStringLiteral(".*") + text + QStringLiteral(".*"))));
    ASSERT_GE(i, 0) << text.toStdString();
    b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    afaTaste(b->lvData, Qt::Key_Return);
}

} // namespace

class AfaUmbuchenFenster : public AfaAnlagenFensterFixture {
protected:
    void SetUp() override
    {
        AfaAnlagenFensterFixture::SetUp();
        // A failed ASSERT in the base SetUp ends only that function, so the failure has to be
        // asked for before its data is used.
        if (HasFatalFailure())
            return;
        // Assets are kept on the accounts of class 0 only.
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        // The account 1200 created below is of the same kind as 0410, saBestand, so the kind alone
        // cannot tell them apart. The switches for the first digits 1 and 7 are turned off
        // explicitly, to leave 1200 and 7000 out of the asset accounts.
        e->SAFA_KtonrErsteZiffer0(true);
        e->SAFA_KtonrErsteZiffer1(false);
        e->SAFA_KtonrErsteZiffer7(false);
        e->GetPB()->Update();
        ASSERT_EQ(e->GetPB()->status(), 0);
        neuesKonto("0410", saBestand, "Maschinen neu");
        neuesKonto("1200", saBestand, "Bank");
        neuesKonto("7000", saAufwand, "Aufwand");
    }

    // Creates the account through the fixture, then reads the record back by its ID to give it a
    // name. The name is what the transfer dialog shows beside the number, so 0410 needs one that
    // can be recognised.
    void neuesKonto(const char* nr, TSachkontoart art, const char* bezeichnung)
    {
        TSachkonto s;
        s.SetKeyID(sachkonto(nr, art));
        s.GetPB()->Curr();
        s.SBezeichnung(QString::fromUtf8(bezeichnung));
        s.GetPB()->Update();
    }

    // QString::arg replaces every occurrence of the lowest place marker, so one argument fills
    // both dates: 2024 gives "01.01.2024 - 31.12.2024".
    static QString jahrText(int y) { return QStringLiteral("01.01.%1 - 31.12.%1").arg(y); }

    // The transfer command of the window's menu, with `dialog` run in the transfer dialog.
    void umbuchen(TfmAnlagegutBuchen* d, const std::function<void(TfmAfaUmbuchenBuchungsjahr*)>& dialog)
    {
        // The expectation has to stand before the command is triggered, because the dialog is
        // modal and the handler runs while trigger() is still on the stack. An ASSERT inside the
        // handler leaves only the handler.
        ui.services.ExpectModal(QStringLiteral("fmAfaUmbuchenBuchungsjahr"), [dialog](TFormBase* f) {
            auto* u = qobject_cast<TfmAfaUmbuchenBuchungsjahr*>(f);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(u->windowTitle(), QStringLiteral("Anlagegut umbuchen"));
            dialog(u);
            // A callback that neither confirms nor cancels leaves the result at mrNone. Escape
            // then closes the dialog as cancelled; after a click on OK the result is already set
            // and no key is sent.
            if (u->ModalResult() == mrNone)
                afaTaste(u->edSachkonto, Qt::Key_Escape);
        });
        d->miUmbuchen->trigger();
        // Nothing may be left pending: a command that opened no dialog would otherwise pass
        // without its callback having run.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
};

// Checks the search key made from typed text. For an asset account it has to equal the key of that
// number, with blanks around the number ignored; for everything else it has to equal the key of
// the empty number, at which the selection list then starts.
TEST_F(AfaUmbuchenFenster, TheKeyOfATypedNumberFindsOnlyAnAssetAccount)
{
    int8_t startNr = 0;
    TKeyBuffer start {};
    // The key of an empty number serves as the expected result for each case without an account of
    // its own.
    TBaseSachkonto::MakeKeyKontonummer(startNr, start, QString());
    struct Fall {
        const char* getippt;
        const char* erwartet;
    };
    // 7000 and 1200 exist but have a first digit that is switched off, 0999 is not created by this
    // fixture, and the empty text names no account.
    for (const Fall& f : {Fall {"0410", "0410"}, Fall {" 0400 ", "0400"}, Fall {"7000", nullptr}, Fall {"1200", nullptr},
                          Fall {"0999", nullptr}, Fall {"", nullptr}}) {
        // Fresh values for each case, so that a call which sets nothing cannot pass on the result
        // of the case before.
        int8_t k = -1;
        TKeyBuffer key {};
        AfaSachkontoKey(QString::fromLatin1(f.getippt), k, key);
        int8_t erwartetNr = startNr;
        TKeyBuffer erwartet = start;
        if (f.erwartet)
            TBaseSachkonto::MakeKeyKontonummer(erwartetNr, erwartet, QString::fromLatin1(f.erwartet));
        EXPECT_EQ(k, erwartetNr) << f.getippt;
        // Only the first len bytes belong to the key. With the length given, QByteArray also keeps
        // zero bytes inside it, where a plain C string would end early.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.key), key.len),
                  QByteArray(reinterpret_cast<const char*>(erwartet.key), erwartet.len))
            << f.getippt;
    }
}

// Runs a whole transfer with windows nested in one another: asset window, transfer dialog, then
// the account list and the year list. Each handler is registered just before the input that opens
// its window, and the database is checked only after the asset window has closed.
TEST_F(AfaUmbuchenFenster, AnAssetMovesToTheChosenAccountFromTheChosenYearAndIsSavedWithBothRecords)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        umbuchen(d, [this](TfmAfaUmbuchenBuchungsjahr* u) {
            EXPECT_EQ(u->edBuchungsjahr->text(), jahrText(2024)) << "the asset's year in the client's current year";
            // An expense account is no asset account: the list opens at the first asset account.
            ui.services.ExpectModal(QStringLiteral("fmAFASachkontoB"), [](TFormBase* f) {
                auto* l = qobject_cast<TfmAFASachkontoB*>(f);
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(spalte(l, 0), QStringList({"0400", "0410"}));
                ASSERT_NE(l->lvData->currentItem(), nullptr);
                EXPECT_EQ(l->lvData->currentItem()->text(0).trimmed(), QStringLiteral("0400"));
                waehle(l, QStringLiteral("0410"));
            });
            // Typing 7000 and leaving the field opens the account list, since the number is no
            // asset account. The choice made there replaces the typed text.
            afaTippen(u->edSachkonto, QStringLiteral("7000"));
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(u->edSachkonto->text(), QStringLiteral("0410"));
            EXPECT_EQ(u->lbSachkontoBezeichnung->text(), QStringLiteral("Maschinen neu"));
            ASSERT_NE(u->Sachkonto(), nullptr);
            // F4 lists the years of the asset; the last one is taken.
            ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [](TFormBase* f) {
                auto* l = qobject_cast<TfmBuchungsjahrB*>(f);
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(jahre(l), QList<int>({2023, 2024, 2025}));
                // The year stands in column 1 of this list, not in the default column 0.
                waehle(l, QStringLiteral("2025"), 1);
            });
            afaTaste(u->edBuchungsjahr, Qt::Key_F4);
            EXPECT_EQ(u->edBuchungsjahr->text(), jahrText(2025));
            QTest::mouseClick(u->nbOK, Qt::LeftButton);
            EXPECT_EQ(u->ModalResult(), mrOk);
        });
        ASSERT_EQ(d->tvUebersicht->topLevelItemCount(), 2) << "the record on the old account and the one on the new";
        ASSERT_NE(d->AfaManager()->Nachfolger(), nullptr);
        EXPECT_EQ(d->AfaManager()->Nachfolger()->Anlagegut()->LSachkonto_Ktonr().trimmed(), QStringLiteral("0410"));
        EXPECT_EQ(zeilen<TAnlagegut>(), 1) << "nothing is written before the save";
        // F12 saves the asset together with its successor; until then the transfer exists only in
        // the manager.
        afaTaste(d->lvVorschau, Qt::Key_F12);
    });
    ASSERT_EQ(zeilen<TAnlagegut>(), 2);
    TAnlagegut a;
    a.GetPB()->First();
    EXPECT_TRUE(a.fUmgebucht);
    // The year stored is the 2025 picked in the list, not the 2024 the dialog started with.
    EXPECT_EQ(a.fUmbuchungsjahr_ID, j2025);
    EXPECT_EQ(a.LSachkonto_Ktonr().trimmed(), QStringLiteral("0400"));
    a.GetPB()->Next();
    EXPECT_EQ(a.LSachkonto_Ktonr().trimmed(), QStringLiteral("0410"));
    // The new record points back to the one it continues. Both are inserted one after the other in
    // an otherwise empty table, so the predecessor's ID is one lower.
    EXPECT_EQ(a.fVorgaenger_ID, a.fID - 1);
}

// The investment is acquired on 02.05.2024. The year 2023 ends on 31.12.2023, before that date,
// and drops out; 2024 ends after it and stays, although it began earlier. The rule is checked
// directly through JahrErlaubt and again in the list.
TEST_F(AfaUmbuchenFenster, YearsEndingBeforeAnAdditionalInvestmentWasAcquiredAreNotOffered)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    zusatz(*m, datum(2024, 5, 2), "1000", "5");
    m->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        umbuchen(d, [this](TfmAfaUmbuchenBuchungsjahr* u) {
            for (auto [id, erlaubt] : {std::pair {j2023, false}, std::pair {j2024, true}, std::pair {j2025, true}}) {
                TBuchungsjahr bj;
                bj.SetKeyID(id);
                bj.GetPB()->Curr();
                EXPECT_EQ(u->JahrErlaubt(bj), erlaubt) << id;
            }
            ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [](TFormBase* f) {
                auto* l = qobject_cast<TfmBuchungsjahrB*>(f);
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(jahre(l), QList<int>({2024, 2025}));
                afaTaste(l->lvData, Qt::Key_Escape);
            });
            // The down key opens the year list just as F4 does. The handler leaves it with Escape,
            // and as the dialog then still has no result, umbuchen cancels that as well.
            afaTaste(u->edBuchungsjahr, Qt::Key_Down);
            EXPECT_EQ(u->edBuchungsjahr->text(), jahrText(2024)) << "without a choice the year it started at";
        });
        EXPECT_EQ(d->tvUebersicht->topLevelItemCount(), 2) << "cancelled: the asset and the sums of its investment, no transfer";
        EXPECT_EQ(d->AfaManager()->Nachfolger(), nullptr);
    });
}

// The handler only presses OK with the account left empty, so the refusal has to come from the
// program itself.
TEST_F(AfaUmbuchenFenster, OkWithoutAnAccountTransfersNothingAndSaysWhy)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        ui.services.ExpectModal(QStringLiteral("fmAfaUmbuchenBuchungsjahr"), [](TFormBase* f) {
            auto* u = qobject_cast<TfmAfaUmbuchenBuchungsjahr*>(f);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(u->edBuchungsjahr->text(), jahrText(2024));
            QTest::mouseClick(u->nbOK, Qt::LeftButton);
        });
        // Dialog and message are both announced before the command, since both appear before
        // trigger() returns.
        ui.services.ExpectMessage(QStringLiteral("Bitte ein Sachkonto eingeben!"), mrOk);
        d->miUmbuchen->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->AfaManager()->Nachfolger(), nullptr);
        EXPECT_EQ(d->tvUebersicht->topLevelItemCount(), 1);
    });
    EXPECT_EQ(zeilen<TAnlagegut>(), 1);
}
