// The dialog of one evaluation row worked by keys: a new row gets the form layout typed by its
// number, a changed row is a copy until OK, and a number without a form layout opens the list of
// form layouts, whose Esc keeps the dialog open with the row's layout shown again.

#include "app/structureeditors/FEAGldAuswZeilenD.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/FCustBrowse.h"
#include "tests/MandantTestDb.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class EAGldAuswZeilenD : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        umsatz = root(gtAuswertung, 907, "Umsatzübersicht");
        kosten = root(gtAuswertung, 908, "Kostenübersicht");
        // A structure of another kind with the same number is no form layout.
        root(gtKennzahlen, 909, "Kennzahlen");
    }
    static int32_t root(TEAGliederungArt art, int32_t nummer, const char* name)
    {
        return qktest::MandantTestDb::Insert<TEAGliederung>([&](TEAGliederung& g) {
            g.SArt_Nr(art);
            g.fPosIndex = nummer;
            g.fIstRoot = true;
            g.SLinearSort(QStringLiteral("T%1").arg(nummer));
            g.SBezeichnung(QString::fromUtf8(name));
        })->fID;
    }
    // The number typed into the focused field, replacing what it showed.
    static void nummerTippen(TfmEAGldAuswZeilenD* d, const QString& nummer)
    {
        QApplication::setActiveWindow(d);
        EXPECT_EQ(QApplication::focusWidget(), d->edKennzahl) << "the number takes the focus";
        d->edKennzahl->selectAll();
        QTest::keyClick(d->edKennzahl, Qt::Key_Delete);
        QTest::keyClicks(d->edKennzahl, nummer);
    }
    int32_t umsatz = 0, kosten = 0;
};

TEST_F(EAGldAuswZeilenD, ANewRowTakesTheFormLayoutTypedByItsNumber)
{
    auto d = std::unique_ptr<TfmEAGldAuswZeilenD>(TFormBase::CreateForm<TfmEAGldAuswZeilenD>(nullptr));
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswZeilenD"), [](TFormBase* f) {
        auto* d = static_cast<TfmEAGldAuswZeilenD*>(f);
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Kennzahlenauswertung Zeile"))) << d->windowTitle().toStdString();
        EXPECT_EQ(d->edKennzahl->text(), QString());
        nummerTippen(d, QStringLiteral("907"));
        QTest::keyClick(d->edKennzahl, Qt::Key_Tab);
        EXPECT_EQ(d->edKennzahlBez->text(), QStringLiteral("Umsatzübersicht"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    EXPECT_EQ(d->ShowData(dmNew), mrOk);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->Getitm()->EAGliederung_ID, umsatz);
}

TEST_F(EAGldAuswZeilenD, AChangedRowIsACopyUntilOk)
{
    TEAGliederungEx geliehen;
    TEAGldAuswZeileEx zeile;
    zeile.EAGliederung_ID = umsatz;
    zeile.Gliederung = &geliehen;
    zeile.ZeilenDaten = std::make_unique<TEAGldAuswSpalteEx>();
    zeile.ZeilenDaten->Rec.SDatenArt(QStringLiteral("B"));

    // Esc: the caller's row stays as it was.
    {
        auto d = std::unique_ptr<TfmEAGldAuswZeilenD>(TFormBase::CreateForm<TfmEAGldAuswZeilenD>(nullptr));
        d->Setitm(&zeile);
        ui.services.ExpectModal(QStringLiteral("fmEAGldAuswZeilenD"), [](TFormBase* f) {
            auto* d = static_cast<TfmEAGldAuswZeilenD*>(f);
            EXPECT_EQ(d->edKennzahl->text(), QStringLiteral("907"));
            EXPECT_EQ(d->edKennzahlBez->text(), QStringLiteral("Umsatzübersicht"));
            nummerTippen(d, QStringLiteral("908"));
            QTest::keyClick(d->edKennzahl, Qt::Key_Return);
            EXPECT_EQ(d->edKennzahlBez->text(), QStringLiteral("Kostenübersicht"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_NE(d->ShowData(dmChange), mrOk);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(zeile.EAGliederung_ID, umsatz);
    }

    // OK: the copy carries the new layout, no longer the structure lent for the old one.
    auto d = std::unique_ptr<TfmEAGldAuswZeilenD>(TFormBase::CreateForm<TfmEAGldAuswZeilenD>(nullptr));
    d->Setitm(&zeile);
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswZeilenD"), [](TFormBase* f) {
        auto* d = static_cast<TfmEAGldAuswZeilenD*>(f);
        nummerTippen(d, QStringLiteral("908"));
        QTest::keyClick(d->edKennzahl, Qt::Key_F12);
    });
    EXPECT_EQ(d->ShowData(dmChange), mrOk);
    EXPECT_EQ(ui.services.Pending(), 0);
    const TEAGldAuswZeileEx* kopie = d->Getitm();
    EXPECT_NE(kopie, &zeile);
    EXPECT_EQ(kopie->EAGliederung_ID, kosten);
    EXPECT_EQ(kopie->Gliederung, nullptr);
    ASSERT_NE(kopie->ZeilenDaten, nullptr);
    EXPECT_NE(kopie->ZeilenDaten.get(), zeile.ZeilenDaten.get()) << "the data selection is copied";
    EXPECT_EQ(kopie->ZeilenDaten->Rec.LDatenArt(), QStringLiteral("B"));
    EXPECT_EQ(zeile.EAGliederung_ID, umsatz);
    EXPECT_EQ(zeile.Gliederung, &geliehen);

    d->Setitm(nullptr);
    EXPECT_EQ(d->Getitm()->EAGliederung_ID, 0) << "freed: the next read is a new row";
}

// A number without a form layout opens the list of form layouts: Esc there keeps the dialog
// open on the row's layout, a layout picked in it is taken; F4 opens the list as well.
TEST_F(EAGldAuswZeilenD, ANumberWithoutAFormLayoutOpensTheListOfFormLayouts)
{
    TEAGldAuswZeileEx zeile;
    zeile.EAGliederung_ID = umsatz;
    auto d = std::unique_ptr<TfmEAGldAuswZeilenD>(TFormBase::CreateForm<TfmEAGldAuswZeilenD>(nullptr));
    d->Setitm(&zeile);
    // The list shows the form layouts only; Return takes the one named, Esc none.
    const auto liste = [this](const char* waehlen) {
        ui.services.ExpectModal(QStringLiteral("fmEAAuswertungB"), [waehlen](TFormBase* f) {
            auto* b = static_cast<TFormCustomBrowse*>(f);
            QStringList namen;
            QTreeWidgetItem* gewaehlt = nullptr;
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
                namen << b->lvData->topLevelItem(i)->text(1).trimmed();
                if (waehlen && namen.last() == QString::fromUtf8(waehlen))
                    gewaehlt = b->lvData->topLevelItem(i);
            }
            EXPECT_EQ(namen, (QStringList {QStringLiteral("Umsatzübersicht"), QStringLiteral("Kostenübersicht")}));
            if (gewaehlt)
                b->lvData->setCurrentItem(gewaehlt);
            QTest::keyClick(b->lvData, gewaehlt ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswZeilenD"), [this, liste](TFormBase* f) {
        auto* d = static_cast<TfmEAGldAuswZeilenD*>(f);
        for (const char* nummer : {"999", "909"}) {
            nummerTippen(d, QString::fromLatin1(nummer));
            liste(nullptr);
            QTest::keyClick(d->edKennzahl, Qt::Key_F12);
            EXPECT_EQ(ui.services.Pending(), 0) << nummer << ": the list was shown";
            EXPECT_TRUE(d->isVisible()) << nummer;
            EXPECT_EQ(d->edKennzahl->text(), QStringLiteral("907")) << nummer;
            EXPECT_EQ(d->edKennzahlBez->text(), QStringLiteral("Umsatzübersicht")) << nummer;
        }
        liste("Kostenübersicht");
        QTest::keyClick(d->edKennzahl, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edKennzahl->text(), QStringLiteral("908"));
        EXPECT_EQ(d->edKennzahlBez->text(), QStringLiteral("Kostenübersicht"));
        EXPECT_TRUE(d->isVisible()) << "the choice in the list does not close the dialog";
        EXPECT_EQ(d->ModalResult(), mrNone);
        // The dialog is active again once the list has gone.
        QApplication::setActiveWindow(d);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    EXPECT_EQ(d->ShowData(dmChange), mrOk);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(d->Getitm()->EAGliederung_ID, kosten);

    // An emptied number leaves the row without a layout.
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswZeilenD"), [](TFormBase* f) {
        auto* d = static_cast<TfmEAGldAuswZeilenD*>(f);
        nummerTippen(d, QString());
        QTest::keyClick(d->edKennzahl, Qt::Key_F12);
    });
    EXPECT_EQ(d->ShowData(dmChange), mrOk);
    EXPECT_EQ(d->Getitm()->EAGliederung_ID, 0);
}

TEST_F(EAGldAuswZeilenD, EscOverAnUnknownNumberClosesWithoutAWord)
{
    TEAGldAuswZeileEx zeile;
    zeile.EAGliederung_ID = umsatz;
    auto d = std::unique_ptr<TfmEAGldAuswZeilenD>(TFormBase::CreateForm<TfmEAGldAuswZeilenD>(nullptr));
    d->Setitm(&zeile);
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswZeilenD"), [](TFormBase* f) {
        auto* d = static_cast<TfmEAGldAuswZeilenD*>(f);
        nummerTippen(d, QStringLiteral("999"));
        QTest::keyClick(d->edKennzahl, Qt::Key_Escape);
    });
    EXPECT_EQ(d->ShowData(dmChange), mrCancel);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_EQ(zeile.EAGliederung_ID, umsatz);
}

} // namespace
