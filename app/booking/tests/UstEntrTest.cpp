// The VAT payment-date question on a real form: the method and UVA detail proposed from the
// movement, the chamber-levy exemption by the tax office's start date, OK refused without a UVA
// detail, and the chosen method kept in the form profile of accounts with VAT collective accounts.

#include "BuchenTasten.h"

#include "app/booking/FUstEntr.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FormStates.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

// Shows the form for a movement held in memory and checks what it proposes, what OK writes back
// and what it keeps in the profile. SetUp stores a nation, its tax office, UVA details and one VAT
// collective account, then points the movement at them. Each test adjusts the movement or the tax
// office first and calls zeigen afterwards, because the proposals are read from a newly shown
// form. The form works on the fixture's movement through a pointer, so results are checked there.
class UstEntrTest : public BuchenFormFixture {
protected:
    void SetUp() override
    {
        BuchenFormFixture::SetUp();
        // A failed base SetUp returns here normally, so the inserts below have to be held back
        // explicitly.
        if (HasFatalFailure())
            return;
        const int32_t nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); })->fID;
        ustFinanzamt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                           h.fNation_ID = nation;
                           h.SNation_Code(QStringLiteral("A"));
                       })->fID;
        const auto detail = [&](int code, TMwstart art) {
            return int32_t(qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
                               d.fNation_ID = nation;
                               d.SNation_Code(QStringLiteral("A"));
                               d.SMwst_Art_Nr(art);
                               d.fCode = code;
                           })->fID);
        };
        d5 = detail(5, maVorsteuer);
        d6 = detail(6, maVorsteuer);
        d7 = detail(7, maVorsteuer);
        // Code 9 belongs to the other VAT kind. It exists in the table but must be neither offered
        // nor accepted for the movement, which is input tax.
        detail(9, maUmsatzsteuer);
        const int32_t sach = sachkonto("2520");
        ustKonto = kontoVon(sach);
        // This record is what sets the two accounts apart: 2520 has a collective account and so
        // uses the profile, 2530 has none and does not.
        qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
            s.fNation_ID = nation;
            s.SNation_Code(QStringLiteral("A"));
            s.SMwst_Art_Nr(maVorsteuer);
            s.fSachkonto_ID = sach;
        });
        ohneSammel = konto("2530");
        // Created only if none exists yet; the flag makes TearDown delete just the object made
        // here.
        if (!PersistentFormStates) {
            PersistentFormStates = new TFormStates;
            eigeneProfile = true;
        }
        // A method kept by an earlier test would otherwise decide the proposal in the next one.
        PersistentFormStates->RemoveByName(QStringLiteral("fmUstEntr"));
        // The movement is never inserted; it exists only as the record the form reads from and
        // writes to.
        kb.Init();
        kb.fKonto_ID = ohneSammel;
        kb.fMwst_Hausf_ID = ustFinanzamt;
        kb.SMwst_Art_Nr(maVorsteuer);
    }
    void TearDown() override
    {
        // The form holds a pointer to kb and may use the profiles, so it goes before either of
        // them.
        form.reset();
        if (eigeneProfile) {
            delete PersistentFormStates;
            PersistentFormStates = nullptr;
        }
        BuchenFormFixture::TearDown();
    }

    void befreitAb(TDateTime d)
    {
        TBaseHausfinanzamt h;
        ASSERT_TRUE(OPLiesID(h, ustFinanzamt));
        // Changes the stored tax office, so it has to run before the form is shown.
        h.SKU_Befreiung_Ab(d);
        gebucht([&] { h.GetPB()->Update(); });
    }

    void zeigen()
    {
        // A new form each time, with date and movement set before it is shown, so that the
        // proposals come from the current state of kb.
        form.reset(TFormBase::CreateForm<TfmUstEntr>());
        form->fUstDatum = datum(2024, 3, 10);
        form->FKB = &kb;
        BuchenZeigen(form.get());
    }

    void ok() { QTest::mouseClick(form->nbOK, Qt::LeftButton); }

    std::unique_ptr<TfmUstEntr> form;
    TBaseKontoBewegung kb;
    int32_t ustFinanzamt = 0, d5 = 0, d6 = 0, d7 = 0, ustKonto = 0, ohneSammel = 0;
    bool eigeneProfile = false;
};

TEST_F(UstEntrTest, TheChamberLevyExemptionCountsFromItsStartDate)
{
    const struct {
        const char* name;
        int tag; // 0: no start date; else the day in March 2024 (payment date: the 10th)
        bool bewegungBefreit;
        // Whether the box is enabled depends on the start date alone, which counts inclusively:
        // with payment on the 10th, a start on the 10th enables it and one on the 11th does not.
        // It is ticked only if the movement is exempt as well.
        bool aktiv;
        bool gesetzt;
    } faelle[] = {
        {"no start date", 0, true, false, false},
        {"starts after the payment date", 11, true, false, false},
        {"starts on the payment date", 10, true, true, true},
        {"started before, movement not exempt", 1, false, true, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        befreitAb(f.tag == 0 ? TDateTime() : datum(2024, 3, f.tag));
        // kb is shared by all cases, so the flag is set anew for each one.
        kb.fKammerumlagebefreit = f.bewegungBefreit;
        zeigen();
        EXPECT_EQ(form->cbKammerumlagebereit->isEnabled(), f.aktiv);
        EXPECT_EQ(form->cbKammerumlagebereit->isChecked(), f.gesetzt);
        BuchenTaste(form.get(), Qt::Key_Escape);
        EXPECT_EQ(form->ModalResult(), mrCancel);
    }
}

TEST_F(UstEntrTest, TheMethodFollowsTheMovementsUvaDetail)
{
    // The movement carries the 061 detail: that method, its date focused.
    kb.fUVA_Detail_ID = d5;
    zeigen();
    EXPECT_TRUE(form->rbUstAlt->isChecked());
    EXPECT_EQ(form->edUVADetailAlt->text(), QStringLiteral("5"));
    // The field of the method not chosen is filled too, with its own code 6, but stays disabled.
    EXPECT_EQ(form->edUVADetailNeu->text(), QStringLiteral("6"));
    EXPECT_TRUE(form->edUstDatum->isEnabled());
    EXPECT_FALSE(form->edUstDatumNeu->isEnabled());
    EXPECT_FALSE(form->edUVADetailNeu->isEnabled());
    EXPECT_EQ(form->edUstDatum->GetAsDateTime(), datum(2024, 3, 10));
    // Both date fields start from the same fUstDatum, so changing the method does not lose the
    // proposed date.
    EXPECT_EQ(form->edUstDatumNeu->GetAsDateTime(), datum(2024, 3, 10));

    // Another detail: the 083 method.
    kb.fUVA_Detail_ID = d7;
    zeigen();
    EXPECT_TRUE(form->rbUstNeu->isChecked());
    EXPECT_FALSE(form->edUstDatum->isEnabled());
    EXPECT_TRUE(form->edUstDatumNeu->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->edUstDatumNeu);

    // Switching the method moves the enabled pair and the focus.
    QTest::mouseClick(form->rbUstAlt, Qt::LeftButton);
    EXPECT_TRUE(form->edUstDatum->isEnabled());
    EXPECT_FALSE(form->edUVADetailNeu->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->edUstDatum);
}

TEST_F(UstEntrTest, OkStoresTheChosenMethodsDateAndDetail)
{
    // A start in January lies before the payment date of 10 March, so the exemption box can be
    // ticked.
    befreitAb(datum(2024, 1, 1));
    kb.fUVA_Detail_ID = d7;
    zeigen();
    ASSERT_TRUE(form->rbUstNeu->isChecked());
    form->edUstDatumNeu->SetAsDateTime(datum(2024, 4, 15));
    form->cbKammerumlagebereit->setChecked(true);
    ok();
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(form->fUstDatum, datum(2024, 4, 15));
    // The movement came with detail 7, but the field of this method proposes 6, and OK stores what
    // the field shows.
    EXPECT_EQ(int32_t(kb.fUVA_Detail_ID), d6);
    EXPECT_TRUE(bool(kb.fKammerumlagebefreit));
}

// F4 in the UVA-detail field lists the lines of the movement's return only (its tax office's
// nation, its VAT kind); the line chosen there is the one OK stores.
TEST_F(UstEntrTest, TheUvaDetailIsChosenFromTheListOfTheMovementsReturn)
{
    // Code 8 has the right VAT kind but another nation, and code 9 from SetUp the right nation but
    // another kind. The list must leave out both, so each condition is tested on its own.
    qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
        d.SNation_Code(QStringLiteral("D"));
        d.SMwst_Art_Nr(maVorsteuer);
        d.fCode = 8;
    });
    kb.fUVA_Detail_ID = d7;
    zeigen();
    ASSERT_TRUE(form->rbUstNeu->isChecked());
    ASSERT_EQ(form->edUVADetailNeu->text(), QStringLiteral("6"));
    QStringList codes;
    // Registered before F4 because the modal list is handled within the key press.
    ui.ExpectModal(QStringLiteral("fmUVADetailB"), [&](TFormBase* f) { codes = qktest::InListeWaehlen(f, 1, QStringLiteral("7")); });
    form->edUVADetailNeu->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(form->edUVADetailNeu, Qt::Key_F4);
    EXPECT_EQ(ui.Pending(), 0);
    EXPECT_EQ(codes, (QStringList {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));
    EXPECT_EQ(form->edUVADetailNeu->text(), QStringLiteral("7"));
    ok();
    EXPECT_EQ(form->ModalResult(), mrOk);
    // The detail was 7 before as well, but the field proposed 6 after opening; without the choice
    // from the list OK would have stored d6.
    EXPECT_EQ(int32_t(kb.fUVA_Detail_ID), d7);
}

TEST_F(UstEntrTest, OkIsRefusedWithoutAUvaDetail)
{
    kb.fUVA_Detail_ID = d5;
    zeigen();
    form->edUVADetailAlt->clear();
    // The message appears during the click, so the expected text and its answer have to be in
    // place beforehand.
    ui.ExpectMessage(QStringLiteral("UVA-Detail muss ausgewählt werden!"), mrOk);
    ok();
    // The refusal leaves the form open and the movement unchanged, which allows a second attempt
    // below.
    EXPECT_EQ(form->ModalResult(), mrNone);
    EXPECT_EQ(int32_t(kb.fUVA_Detail_ID), d5);
    // A code of another VAT kind names no detail of this movement either.
    form->edUVADetailAlt->setText(QStringLiteral("9"));
    ui.ExpectMessage(QStringLiteral("UVA-Detail muss ausgewählt werden!"), mrOk);
    ok();
    EXPECT_EQ(form->ModalResult(), mrNone);
    BuchenTaste(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    // Neither the refused attempts nor Esc may change the date handed in.
    EXPECT_EQ(form->fUstDatum, datum(2024, 3, 10));
}

TEST_F(UstEntrTest, AnAccountWithVatCollectiveAccountsKeepsTheMethodInTheProfile)
{
    kb.fKonto_ID = ustKonto;
    kb.fUVA_Detail_ID = d5;
    zeigen();
    ASSERT_TRUE(form->rbUstAlt->isChecked());
    QTest::mouseClick(form->rbUstNeu, Qt::LeftButton);
    ok();
    ASSERT_EQ(form->ModalResult(), mrOk);
    // OK has overwritten the detail, so it is set back to d5. On its own d5 proposes the old
    // method, as at the first opening, so the new one can only come from the profile.
    kb.fUVA_Detail_ID = d5;
    zeigen();
    EXPECT_TRUE(form->rbUstNeu->isChecked()) << "the profile's method";
    EXPECT_TRUE(form->edUstDatumNeu->isEnabled());

    // Another account does not use the profile.
    kb.fKonto_ID = ohneSammel;
    // The same detail as before, now on an account without a collective account: the proposal
    // follows the movement again although the profile still holds the other method.
    kb.fUVA_Detail_ID = d5;
    zeigen();
    EXPECT_TRUE(form->rbUstAlt->isChecked());
}

} // namespace
