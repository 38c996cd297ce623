// The cost-accounting lines of an asset in its window: the list on the additional data page with
// its context menu, and the dialog of one line (proposal of the rest to 100 %, lookups of the
// cost-accounting codes, deletion of stored and of new lines).

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"
#include "app/assets/forms/FAnlagegutKstD.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

class AfaKoreFenster : public AfaAnlagenFensterFixture {
protected:
    void SetUp() override
    {
        AfaAnlagenFensterFixture::SetUp();
        if (HasFatalFailure())
            return;
        const auto code = [](const char* c) { return [c](auto& r) { r.SCode(QString::fromLatin1(c)); }; };
        k1 = qktest::MandantTestDb::Insert<TBaseKostenstelle>(code("K1"))->fID;
        k2 = qktest::MandantTestDb::Insert<TBaseKostenstelle>(code("K2"))->fID;
        p1 = qktest::MandantTestDb::Insert<TBaseProfitcenter>(code("P1"))->fID;
        ka = qktest::MandantTestDb::Insert<TBaseKostenart>(code("KA1"))->fID;
        MandantDivEinstellung->SKoreZusatzfeld1Aktiv(true);
        MandantDivEinstellung->SKoreZusatzfeld2Aktiv(false);
    }
    int32_t k1 = 0, k2 = 0, p1 = 0, ka = 0;

    // A saved machine whose depreciation goes with the given shares to cost centre K1.
    void maschine(std::initializer_list<const char*> anteile)
    {
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        for (const char* a : anteile)
            m->NeueKoreZeile(k1, ka, 0, C(a));
        m->WriteToDB(true);
    }

    // The machine saved with these shares, opened from the list in its window.
    void maschineOeffnen(std::initializer_list<const char*> anteile, const std::function<void(TfmAnlagegutBuchen*)>& driver)
    {
        maschine(anteile);
        TfmAnlagegutB2* b = liste();
        ASSERT_NE(b, nullptr);
        oeffnen(b, driver);
    }

    static QStringList zeile(QTreeWidget* lv, int i)
    {
        QStringList s;
        for (int c = 0; c < lv->columnCount(); ++c)
            s << lv->topLevelItem(i)->text(c);
        return s;
    }

    // The line dialog opened by a key on the list, driven by `driver`.
    void zeilenDialog(TfmAnlagegutBuchen* d, int key, const std::function<void(TfmAnlagegutKstD*)>& driver)
    {
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutKstD"), [driver](TFormBase* f) {
            auto* k = qobject_cast<TfmAnlagegutKstD*>(f);
            ASSERT_NE(k, nullptr);
            EXPECT_TRUE(k->windowTitle().startsWith(QStringLiteral("Kostenrechnung"))) << k->windowTitle().toStdString();
            driver(k);
        });
        afaTaste(d->lvAfaKore, key);
    }

    static int lebend(TfmAnlagegutBuchen* d)
    {
        int n = 0;
        for (const auto& k : d->AfaManager()->KoreListe())
            n += k->Live();
        return n;
    }

    static void zurKore(TfmAnlagegutBuchen* d)
    {
        d->pcAll->setCurrentWidget(d->tsZusatzdaten);
        QApplication::processEvents();
        if (d->lvAfaKore->topLevelItemCount())
            d->lvAfaKore->setCurrentItem(d->lvAfaKore->topLevelItem(0));
    }

    // The stored lines: cost centre, profit centre, share and cost behaviour, in order.
    using Gespeichert = std::tuple<int32_t, int32_t, Currency, int>;
    static QList<Gespeichert> gespeichert()
    {
        QList<Gespeichert> l;
        TAnlagegutKst r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            l.append({r.fKostenstelle_ID, r.fProfitcenter_ID, Currency(r.fWert), int(r.LArt_Nr())});
        std::sort(l.begin(), l.end());
        return l;
    }
};

TEST_F(AfaKoreFenster, ANewLineProposesTheRestTo100PercentAndIsStoredWithTheAsset)
{
    maschineOeffnen({"60", "25"}, [this](TfmAnlagegutBuchen* d) {
        zurKore(d);
        ASSERT_EQ(d->lvAfaKore->topLevelItemCount(), 1) << "two stored lines of the same combination are one";
        EXPECT_EQ(d->lvAfaKore->headerItem()->text(5), QStringLiteral("Prozent"));
        EXPECT_EQ(zeile(d->lvAfaKore, 0), (QStringList {QString(), "K1", QString(), "KA1", "S", BetragString(Currency(85))}));
        zeilenDialog(d, Qt::Key_Insert, [](TfmAnlagegutKstD* k) {
            EXPECT_EQ(k->edWert->GetAsCurrency(), Currency(15));
            EXPECT_EQ(k->focusWidget(), k->edProfitcenter->edit) << "a new line starts on the profit centre";
            EXPECT_TRUE(k->edZusatzfeld1->edit->isVisibleTo(k));
            EXPECT_FALSE(k->edZusatzfeld2->edit->isVisibleTo(k)) << "additional field 2 is switched off";
            EXPECT_FALSE(k->edZusatzfeld2->label->isVisibleTo(k));
            EXPECT_FALSE(k->edAufteilungsart->isEnabled());
            afaTippen(k->edProfitcenter->edit, QStringLiteral("p1"));
            EXPECT_EQ(k->edProfitcenter->edit->text(), QStringLiteral("P1"));
            afaTippen(k->edKostenstelle->edit, QStringLiteral("K2"));
            k->edArt->setCurrentIndex(1);
            QTest::mouseClick(k->nbOk, Qt::LeftButton);
            EXPECT_EQ(k->ModalResult(), mrOk);
        });
        ASSERT_EQ(d->lvAfaKore->topLevelItemCount(), 2);
        EXPECT_EQ(zeile(d->lvAfaKore, 1), (QStringList {"P1", "K2", QString(), QString(), "F", BetragString(Currency(15))}));
        // With 100 % reached nothing is left to propose; cancelling leaves the list as it was.
        zeilenDialog(d, Qt::Key_Insert, [](TfmAnlagegutKstD* k) {
            EXPECT_EQ(k->edWert->GetAsCurrency(), Currency());
            EXPECT_EQ(k->edWert->text().trimmed(), QString()) << "zero shows empty";
            QTest::mouseClick(k->nbCancel, Qt::LeftButton);
        });
        EXPECT_EQ(d->lvAfaKore->topLevelItemCount(), 2);
        EXPECT_EQ(lebend(d), 2) << "the cancelled line did not join the asset";
        afaTaste(d->lvVorschau, Qt::Key_F12);
    });
    const QList<Gespeichert> soll {{k1, 0, Currency(85), int(kvStamm)}, {k2, p1, Currency(15), int(kvFix)}};
    EXPECT_EQ(gespeichert(), soll) << "the duplicate stored line went at the save";
}

TEST_F(AfaKoreFenster, ChangingAndDeletingLines)
{
    maschineOeffnen({"100"}, [this](TfmAnlagegutBuchen* d) {
        zurKore(d);
        ASSERT_EQ(d->lvAfaKore->topLevelItemCount(), 1);
        // A code that names no cost centre opens the choice; cancelled, the field keeps its record.
        // Cancelling the dialog puts the line back as it was.
        zeilenDialog(d, Qt::Key_Return, [this](TfmAnlagegutKstD* k) {
            EXPECT_EQ(k->focusWidget(), k->edProfitcenter->edit);
            EXPECT_EQ(k->edKostenstelle->edit->text(), QStringLiteral("K1"));
            EXPECT_EQ(k->edKostenstelle->beschreibung->isReadOnly(), true);
            EXPECT_EQ(k->edWert->GetAsCurrency(), Currency(100));
            afaTippen(k->edWert, QStringLiteral("70"));
            ui.services.ExpectModal(QStringLiteral("fmKostenstelleB"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
            afaTippen(k->edKostenstelle->edit, QStringLiteral("K9"));
            EXPECT_EQ(k->edKostenstelle->edit->text(), QStringLiteral("K1"));
            ui.services.ExpectMessage(QStringLiteral("Änderung"), mrNo);
            QTest::mouseClick(k->nbCancel, Qt::LeftButton);
        });
        EXPECT_EQ(zeile(d->lvAfaKore, 0).at(5), BetragString(Currency(100))) << "cancel restores the line";
        // Insert a new line and delete it in its dialog: it leaves the list at once.
        zeilenDialog(d, Qt::Key_Insert, [this](TfmAnlagegutKstD* k) {
            EXPECT_FALSE(k->nbDelete->isEnabled()) << "a line not yet taken cannot be deleted";
            afaTippen(k->edWert, QStringLiteral("20"));
            afaTippen(k->edKostenstelle->edit, QStringLiteral("K2"));
            QTest::mouseClick(k->nbOk, Qt::LeftButton);
        });
        ASSERT_EQ(d->lvAfaKore->topLevelItemCount(), 2);
        d->lvAfaKore->setCurrentItem(d->lvAfaKore->topLevelItem(1));
        zeilenDialog(d, Qt::Key_Return, [this](TfmAnlagegutKstD* k) {
            EXPECT_EQ(k->edKostenstelle->edit->text(), QStringLiteral("K2"));
            ui.services.ExpectMessage(QStringLiteral("Datensatz wirklich löschen?"), mrYes);
            QTest::mouseClick(k->nbDelete, Qt::LeftButton);
            EXPECT_EQ(k->ModalResult(), mrOk);
        });
        EXPECT_EQ(d->lvAfaKore->topLevelItemCount(), 1);
        EXPECT_EQ(lebend(d), 1) << "a line never stored leaves the asset at once";
        // The stored line is only marked by the list's Delete key, and hidden.
        d->lvAfaKore->setCurrentItem(d->lvAfaKore->topLevelItem(0));
        afaTaste(d->lvAfaKore, Qt::Key_Delete);
        EXPECT_EQ(d->lvAfaKore->topLevelItemCount(), 0);
        ASSERT_EQ(d->AfaManager()->KoreCount(), 1) << "the deleted new line is gone, the stored one kept";
        EXPECT_EQ(d->AfaManager()->KoreListe()[0]->DataMode, dmRemove);
        EXPECT_EQ(gespeichert().size(), 1) << "nothing is removed before the save";
        afaTaste(d->lvVorschau, Qt::Key_F12);
    });
    EXPECT_TRUE(gespeichert().isEmpty());
}

TEST_F(AfaKoreFenster, TheAttributesOfALineStayWithItUntilTheAssetIsSaved)
{
    AfaMerkmale merkmale;
    merkmale.beschreiben(TAnlagegutKst::StaticClass(), "Projekt");
    // The line's attribute as its dialog's attributes show it (Alt+M), replaced by `neu` unless
    // that is none; the line dialog then ends with OK or is cancelled.
    const auto projekt = [this](TfmAnlagegutBuchen* d, const char* vorher, const char* neu, bool ok) {
        zeilenDialog(d, Qt::Key_Return, [&](TfmAnlagegutKstD* k) {
            ASSERT_TRUE(k->nbMerkmale->isVisible());
            ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [&](TFormBase* m) {
                auto* md = static_cast<TfmMerkmalD*>(m);
                auto* e = md->sbMerkmale()->findChild<QLineEdit*>(QStringLiteral("edMerkmal_Projekt"));
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e->text().trimmed(), QString::fromLatin1(vorher));
                if (neu)
                    afaTippen(e, QString::fromLatin1(neu));
                QTest::keyClick(md->nbUebernehmen, Qt::Key_Space);
            });
            afaTaste(k->edWert, Qt::Key_M, Qt::AltModifier);
            // A button's access key clicks it after its short press animation.
            QTest::qWait(250);
            EXPECT_EQ(ui.services.Pending(), 0) << "Alt+M opens the attributes";
            QTest::mouseClick(ok ? k->nbOk : k->nbCancel, Qt::LeftButton);
        });
    };
    const auto gespeichertesProjekt = [] {
        TAnlagegutKst r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->First();
        const TMandantMerkmalBeschreibung* mb = MandantMerkmale()->LMB(&r, QStringLiteral("Projekt"));
        return r.GetPB()->status() == 0 && mb ? MandantMerkmale()->LMerkmal(&r, *mb).trimmed() : QStringLiteral("(keine Zeile)");
    };
    maschineOeffnen({"100"}, [&](TfmAnlagegutBuchen* d) {
        zurKore(d);
        projekt(d, "", "P-17", true);
        // Opened again before the save, the line still has it; a cancelled change keeps it.
        projekt(d, "P-17", "P-99", false);
        projekt(d, "P-17", nullptr, true);
        EXPECT_EQ(gespeichertesProjekt(), QString()) << "nothing is written before the asset is";
        afaTaste(d->lvVorschau, Qt::Key_F12);
    });
    EXPECT_EQ(gespeichertesProjekt(), QStringLiteral("P-17"));
}

TEST_F(AfaKoreFenster, AnAdditionalInvestmentHasNoLinesOfItsOwn)
{
    maschineOeffnen({"100"}, [this](TfmAnlagegutBuchen* d) {
        zurKore(d);
        for (QAction* a : {d->miKoreNeu, d->miKoreAendern, d->miKoreLoeschen})
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        d->miNeueZusatzinvestition->trigger();
        zurKore(d);
        for (QAction* a : {d->miKoreNeu, d->miKoreAendern, d->miKoreLoeschen})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        EXPECT_EQ(d->lvAfaKore->topLevelItemCount(), 0);
        // Insert on the list opens no line dialog (an unexpected dialog would fail the test).
        afaTaste(d->lvAfaKore, Qt::Key_Insert);
        EXPECT_EQ(lebend(d), 1) << "the main asset keeps its line";
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}
