// The asset list shows the values of a fiscal year chosen in it; a fixed year stays when the
// user's current fiscal year changes, else the list follows the change.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/FBuchungsjahrB.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

class AfaListeJahr : public AfaAnlagenFensterFixture {
protected:
    static QString buchwert(TfmAnlagegutB2* b) { return b->lvData->topLevelItem(0)->text(7).trimmed(); }
    static QString jahrText(int y) { return QStringLiteral("01.01.%1 - 31.12.%1").arg(y); }
};

TEST_F(AfaListeJahr, AChosenYearShowsItsValuesAndOnlyAFixedOneStaysWhenTheCurrentYearChanges)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2024)) << "the user's current year";
    EXPECT_EQ(buchwert(b), BetragString(C("6000")));

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [](TFormBase* f) {
        auto* l = qobject_cast<TfmBuchungsjahrB*>(f);
        ASSERT_NE(l, nullptr);
        ASSERT_NE(l->lvData->currentItem(), nullptr);
        EXPECT_TRUE(l->lvData->currentItem()->text(1).contains(QStringLiteral("2024"))) << "the list opens at the year shown";
        for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
            if (l->lvData->topLevelItem(i)->text(1).contains(QStringLiteral("2025")))
                l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
        afaTaste(l->lvData, Qt::Key_Return);
    });
    afaTaste(b->edBuchungsjahr, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2025));
    EXPECT_EQ(b->edBJID->text(), QString::number(j2025));
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(buchwert(b), BetragString(C("4000")));
    EXPECT_EQ(b->FormBuchungsjahr()->fID, j2025);

    // The user's year changes as the main window changes it: the fixed year stays.
    afaTaste(b->cbBJFixiert, Qt::Key_Space);
    ASSERT_TRUE(b->cbBJFixiert->isChecked());
    TBuchungsjahr j2023bj;
    j2023bj.SetKeyID(j2023);
    j2023bj.GetPB()->Curr();
    struct Zurueck {
        TBuchungsjahr* alt;
        ~Zurueck() { AktBuchungsJahr = alt; }
    } zurueck {AktBuchungsJahr};
    AktBuchungsJahr = &j2023bj;
    ASSERT_TRUE(FMainFibuBJ::BJWechselAnfragen({b}, j2024));
    QApplication::processEvents();
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2025));
    EXPECT_EQ(buchwert(b), BetragString(C("4000")));

    // Not fixed, the list follows.
    afaTaste(b->cbBJFixiert, Qt::Key_Space);
    ASSERT_FALSE(b->cbBJFixiert->isChecked());
    ASSERT_TRUE(FMainFibuBJ::BJWechselAnfragen({b}, j2024));
    QApplication::processEvents();
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2023));
    EXPECT_TRUE(b->edBJID->text().isEmpty());
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(buchwert(b), BetragString(C("8000")));
}
