// The discount settings of a business area, worked with keys from the area dialog of the main
// menu: the basic setting shows the area's own accounts, the posting choices enable one another,
// code 1 stays, settings are copied from another area of the same half and go with an area made
// from a model.

#include "StammFenster.h"
#include "StammdatenTasten.h"

#include "app/masterdata/FBereich.h"
#include "app/masterdata/FBereichSkontoeinst.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/MkDBAPIW.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKore.h"

#include <QtWidgets/QRadioButton>

#include <dlfcn.h>

namespace {

using stammtest::StammFenster;

// Runs the discount settings through the windows and compares them with the stored records. The
// helpers bereich and einstellung write records directly, einstellungen and lies read them back,
// so a check never rests on what a window shows alone. skontoListe is the common way in, by key
// presses from the menu to the list of settings.
class BereichSkonto : public StammFenster {
protected:
    // Returns the id the record holds after the insert. A failed insert is reported with EXPECT,
    // because gtest's ASSERT macros return without a value and so fit only void functions.
    int32_t bereich(int code, bool kunde, int32_t skontoSachkonto = 0)
    {
        TBaseBereich b;
        b.Init();
        b.fCode = code;
        b.fFuer_Kunde = kunde;
        b.SBezeichnung(QStringLiteral("B%1").arg(code));
        b.fSkontokonto_ID = skontoSachkonto;
        b.GetPB()->Insert();
        EXPECT_EQ(b.GetPB()->status(), 0);
        return b.fID;
    }
    // Stores a setting whose range is a single class: von fills both ends. An ASSERT failing in
    // here leaves this helper, not the calling test.
    static void einstellung(int32_t bereichID, int code, const char* von, int32_t skontokonto = 0)
    {
        TBaseBereichSkontoeinst e;
        e.Init();
        e.fBereich_ID = bereichID;
        e.fCode = code;
        e.SVon_Kontoklasse(QString::fromLatin1(von));
        e.SBis_Kontoklasse(QString::fromLatin1(von));
        e.fSkontokonto_ID = skontokonto;
        e.GetPB()->Insert();
        ASSERT_EQ(e.GetPB()->status(), 0);
    }
    // The settings of an area as "code:from", in code order.
    static QStringList einstellungen(int32_t bereichID)
    {
        QStringList t;
        TBaseBereichSkontoeinst e;
        e.GetPB()->SetStatusFilter({4, 9});
        // Code 0 lies below the codes used here, so the walk begins with the area's first setting.
        // Records of the next area follow in the same key, hence the test on fBereich_ID in the
        // loop; without it their settings would be listed too.
        e.SetKeyCode(bereichID, 0);
        for (e.GetPB()->Get(9); e.GetPB()->status() == 0 && e.fBereich_ID == bereichID; e.GetPB()->Next())
            t << QStringLiteral("%1:%2").arg(e.fCode).arg(e.LVon_Kontoklasse().trimmed());
        return t;
    }
    // Reads one setting by its exact key and returns null when the read ends with a status other
    // than 0. The tests use that null as proof that nothing was stored.
    static std::unique_ptr<TBaseBereichSkontoeinst> lies(int32_t bereichID, int code)
    {
        auto e = std::make_unique<TBaseBereichSkontoeinst>();
        e->GetPB()->SetStatusFilter({4, 9});
        e->SetKeyCode(bereichID, code);
        e->GetPB()->Get(5);
        // A conditional expression is no plain return of a local, so e has to be moved explicitly;
        // a unique_ptr cannot be copied.
        return e->GetPB()->status() == 0 ? std::move(e) : nullptr;
    }
    // Opens the area with this code from the customer (or vendor) list and its discount settings.
    TfmBereichSkontoeinstB* skontoListe(int code, bool kunde = true)
    {
        // The two list classes are different pointer types, so one branch is cast to the common
        // base to give the conditional a type.
        TFormCustomBrowse* b = kunde ? static_cast<TFormCustomBrowse*>(Befehl<TfmKUBereichB>("miStammdatenKundenBereiche"))
                                     : Befehl<TfmLIBereichB>("miStammdatenLieferantenBereiche");
        if (!b)
            return nullptr;
        // The row is found by the code's text in the first column, not by the code as an index:
        // with areas 1 and 2 listed, code 2 is at index 1 and row 1 becomes current. Return then
        // opens that row.
        b->lvData->setCurrentItem(b->lvData->topLevelItem(int(Spalte(b, 0).indexOf(QString::number(code)))));
        Taste(b->lvData, Qt::Key_Return);
        bereichD = Detail<TfmBereichD>(b);
        if (!bereichD)
            return nullptr;
        Taste(bereichD->nbSkontoEinst, Qt::Key_Space);
        QApplication::processEvents();
        // The settings window hangs on the area's detail as a dependent child, so it is looked up
        // there. If none is found the failure is recorded and null returned, which the tests stop
        // on with ASSERT.
        auto* s = qobject_cast<TfmBereichSkontoeinstB*>(bereichD->FindDependentChild(TFormClass::Of<TfmBereichSkontoeinstB>()));
        EXPECT_NE(s, nullptr) << "the discount settings open beside the area";
        return s;
    }
    // Filled by skontoListe on its way to the settings; null until then.
    TfmBereichD* bereichD = nullptr;
};

// Goes through one list in three stages that build on each other: the basic setting with code 1, a
// second setting with code 2, then the refused deletion of code 1 while both exist.
TEST_F(BereichSkonto, TheBasicSettingShowsTheAreasAccountsAndTheChoicesEnableOneAnother)
{
    int32_t kto8810 = 0;
    const int32_t sk8800 = Sachkonto("8800");
    // Sachkonto gives out two ids. Its return value goes into the area's fSkontokonto_ID, while
    // the one written through the pointer is what a setting stores, as the check against kto8810
    // near the end shows.
    Sachkonto("8810", &kto8810);
    const int32_t inland = bereich(1, true, sk8800);
    // The cost type has to exist before SKONTO is typed into the dialog, where its description is
    // expected to appear.
    TKostenart ka;
    ka.Init();
    ka.SCode(QStringLiteral("SKONTO"));
    ka.SBezeichnung(QStringLiteral("Skonto"));
    ka.GetPB()->Insert();
    auto* s = skontoListe(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Skontoeinstellungen für B1"));
    EXPECT_TRUE(Spalte(s, 0).isEmpty());

    // the first setting is the basic one: code 1, the area's own accounts, read-only
    Taste(s->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBereichSkontoeinstD>(s);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Skontoeinstellung für B1 - Neu"));
    EXPECT_EQ(d->edCode->GetAsLongint(), 1);
    EXPECT_EQ(d->edKonten[0]->edit->text(), QStringLiteral("8800"));
    // A braced list in a range-for needs one element type, hence the casts of the different edit
    // classes to QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(d->edCode), static_cast<QWidget*>(d->edVon), static_cast<QWidget*>(d->edKonten[0]->edit)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(d->edKonten[1]->label->text(), QStringLiteral("Skontokonto bei &VST:"));
    EXPECT_TRUE(d->rbBuchungsjahr->isChecked()) << "by fiscal year unless chosen otherwise";
    EXPECT_TRUE(d->rbKoartRechnung->isChecked());
    EXPECT_FALSE(d->edKostenart->edit->isEnabled());
    Fokus(d->cbUeberzahlWieSkonto);
    QTest::keyClick(d->cbUeberzahlWieSkonto, Qt::Key_Space);
    Ok();
    QApplication::processEvents();
    auto basis = lies(inland, 1);
    ASSERT_NE(basis, nullptr);
    EXPECT_TRUE(bool(basis->fUeberzahlWieSkonto));
    EXPECT_EQ(int32_t(basis->fSkontokonto_ID), 0) << "the basic setting keeps no accounts of its own";
    EXPECT_EQ(Spalte(s, 3), QStringList {QStringLiteral("8800")}) << "and lists the area's";

    // a further setting: its own range and accounts, the choices ruling one another
    Taste(s->lvData, Qt::Key_Insert);
    d = Detail<TfmBereichSkontoeinstD>(s);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edCode->GetAsLongint(), 2);
    EXPECT_TRUE(d->edKonten[0]->edit->isEnabled());
    FeldTippe(d->edVon, QStringLiteral("4"));
    FeldTippe(d->edBis, QStringLiteral("4999"));
    // The choices open one another in a chain: the collective account enables cost accounting as
    // invoiced, ticking that enables the fixed cost type, and choosing that enables the cost type
    // field. The key presses must keep this order, because a disabled widget ignores them.
    Fokus(d->rbSammelkonto);
    QTest::keyClick(d->rbSammelkonto, Qt::Key_Space);
    EXPECT_TRUE(d->cbKoreLautRechnung->isEnabled());
    EXPECT_FALSE(d->rbKoartFest->isEnabled()) << "on the collective account the cost type follows only with cost accounting as invoiced";
    Fokus(d->cbKoreLautRechnung);
    QTest::keyClick(d->cbKoreLautRechnung, Qt::Key_Space);
    EXPECT_TRUE(d->rbKoartFest->isEnabled());
    Fokus(d->rbKoartFest);
    QTest::keyClick(d->rbKoartFest, Qt::Key_Space);
    ASSERT_TRUE(d->edKostenart->edit->isEnabled());
    FeldTippe(d->edKostenart->edit, QStringLiteral("SKONTO"));
    EXPECT_EQ(d->edKostenart->beschreibung->text(), QStringLiteral("Skonto"));
    // The expected message is registered before Ok(), since it comes up while the dialog is trying
    // to save.
    ui.services.ExpectMessage(QStringLiteral("Skontosammelkonto darf nicht leer sein!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(lies(inland, 2), nullptr) << "nothing saved without a discount account";
    // After the refusal the dialog is still open with its entries, so the account is filled in and
    // the range 4 to 4999 need not be typed again.
    FeldTippe(d->edKonten[0]->edit, QStringLiteral("8810"));
    // posting as invoiced clears cost accounting as invoiced; a cost type from the invoice drops the typed one
    Fokus(d->rbRechnung);
    QTest::keyClick(d->rbRechnung, Qt::Key_Space);
    EXPECT_FALSE(d->cbKoreLautRechnung->isChecked());
    EXPECT_FALSE(d->cbKoreLautRechnung->isEnabled());
    Fokus(d->rbKoartRechnung);
    QTest::keyClick(d->rbKoartRechnung, Qt::Key_Space);
    EXPECT_FALSE(d->edKostenart->edit->isEnabled());
    stammtest::Anschauen(d, "skonto");
    Ok();
    QApplication::processEvents();
    auto zwei = lies(inland, 2);
    ASSERT_NE(zwei, nullptr);
    EXPECT_EQ(zwei->LVon_Kontoklasse().trimmed(), QStringLiteral("4"));
    EXPECT_EQ(zwei->LBis_Kontoklasse().trimmed(), QStringLiteral("4999"));
    EXPECT_EQ(zwei->LSkonto_auf_Sammelk_Nr(), sasRechnung);
    EXPECT_EQ(zwei->LSkonto_Koart_vonRech_Nr(), sasRechnung);
    EXPECT_EQ(int32_t(zwei->fSkonto_Koart_ID), 0) << "the disabled cost type is not kept";
    EXPECT_FALSE(bool(zwei->fKoreLautRechnung));
    EXPECT_EQ(int32_t(zwei->fSkontokonto_ID), kto8810);
    // The range column shows the from class followed by a star: the basic setting without a class
    // reads "*", the second reads "4*". The upper end 4999 does not appear in it.
    EXPECT_EQ(Spalte(s, 1), QStringList({QStringLiteral("*"), QStringLiteral("4*")}));
    EXPECT_EQ(Spalte(s, 3), QStringList({QStringLiteral("8800"), QStringLiteral("8810")}));

    // code 1 stays
    s->lvData->setCurrentItem(s->lvData->topLevelItem(0));
    // Two messages are expected in this order: the question is answered with yes first, and the
    // refusal for code 1 comes after it.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Skontoeinstellung mit Code 1 kann nicht gelöscht werden!"), mrOk);
    Taste(s->lvData, Qt::Key_Delete);
    // "1:" has nothing after the colon because the basic setting has no from class.
    EXPECT_EQ(einstellungen(inland), QStringList({QStringLiteral("1:"), QStringLiteral("2:4")}));
    EXPECT_FALSE(TransactionActive());
}

// First the presses that must copy nothing, then a copy failing halfway, then the one that
// succeeds. Area b has to read 1:B1 and 5:B5 after each of the unsuccessful ones.
TEST_F(BereichSkonto, SettingsAreCopiedFromAnotherAreaOfTheSameHalfOnly)
{
    int32_t kto = 0;
    const int32_t sk = Sachkonto("8820", &kto);
    const int32_t a = bereich(1, true, sk);
    const int32_t b = bereich(2, true, sk);
    const int32_t lief = bereich(3, false, sk);
    // The first element fixes the list's type as a pair of int and const char*; the bare braces
    // after it are converted to that.
    for (auto [code, von] : {std::pair {1, "A1"}, {2, "A2"}, {3, "A3"}})
        einstellung(a, code, von, kto);
    einstellung(b, 1, "B1");
    // Code 5 has no counterpart in area a, which shows that copying leaves the target's surplus
    // settings alone.
    einstellung(b, 5, "B5");
    einstellung(lief, 1, "L1");
    // Remembered before the copy, to tell later whether code 1 was overwritten in place or
    // replaced by a new record.
    const int32_t eins = lies(b, 1)->fID;
    auto* s = skontoListe(2);
    ASSERT_NE(s, nullptr);
    struct Fall {
        const char* text;
        bool liste; // an unknown number offers the half's other areas
    };
    // none, the area itself, and a vendor area's number that belongs to no customer area
    for (const Fall& f : {Fall {"", false}, Fall {"2", false}, Fall {"3", true}}) {
        Fokus(s->edUebernehmen);
        // Empties the field first, otherwise the text of the previous round would stay in it. In
        // the first round nothing is typed afterwards.
        QTest::keyClick(s->edUebernehmen, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(s->edUebernehmen, Qt::Key_Delete);
        QTest::keyClicks(s->edUebernehmen, QString::fromLatin1(f.text));
        // Only the unknown number brings up the list. It is closed without a choice, so the same
        // message follows as for the other two cases.
        if (f.liste)
            ui.services.ExpectModal(QStringLiteral("fmKUBereichB"), [](TFormBase* l) {
                EXPECT_EQ(Spalte(static_cast<TFormCustomBrowse*>(l), 0), QStringList {QStringLiteral("1")}) << "neither this area nor the vendors'";
                l->close();
            });
        ui.services.ExpectMessage(QStringLiteral("Ein Bereich muss ausgewählt werden!"), mrOk);
        Taste(s->nbUebernehmen, Qt::Key_Space);
        // Zero pending means the list and the message really appeared; a leftover expectation
        // would otherwise reach into the next round.
        EXPECT_EQ(ui.services.Pending(), 0) << f.text;
        EXPECT_EQ(einstellungen(b), QStringList({QStringLiteral("1:B1"), QStringLiteral("5:B5")})) << f.text;
    }
    // an open detail first
    s->lvData->setCurrentItem(s->lvData->topLevelItem(1));
    Taste(s->lvData, Qt::Key_Return);
    ASSERT_NE(Detail<TfmBereichSkontoeinstD>(s), nullptr);
    FeldTippe(s->edUebernehmen, QStringLiteral("1"));
    ui.services.ExpectMessage(QStringLiteral("Detailfenster muss zuvor geschlossen werden!"), mrOk);
    Taste(s->nbUebernehmen, Qt::Key_Space);
    EXPECT_EQ(einstellungen(b), QStringList({QStringLiteral("1:B1"), QStringLiteral("5:B5")}));
    // The "1" typed above remains in the field, so the next two presses of the button copy from
    // area 1 without a new entry.
    s->detailForm()->close();
    QApplication::processEvents();
    // a write failing halfway takes back what the copy had written
    using Inject = void (*)(int16_t, int16_t, int32_t);
    // The function is looked up by name at run time. The cast checks nothing, so Inject has to
    // match the exported function's signature exactly.
    auto inject = reinterpret_cast<Inject>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
    ASSERT_NE(inject, nullptr);
    // Code 1 exists in both areas and is overwritten first; code 2 is new to the target, so its
    // insert is where the failure strikes. That code 1 reads B1 again afterwards shows the
    // overwriting was rolled back too.
    inject(2, 5, 1); // the first insert, after code 1 was overwritten
    ui.services.ExpectModal(QStringLiteral("fmMkDBError"), [](TFormBase* fehler) { fehler->close(); });
    Taste(s->nbUebernehmen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(einstellungen(b), QStringList({QStringLiteral("1:B1"), QStringLiteral("5:B5")}));
    // The injected failure is used up, so the same press now succeeds. Settings are matched by
    // code: 1 is overwritten with A1, 2 and 3 are added, and 5 keeps B5.
    Taste(s->nbUebernehmen, Qt::Key_Space);
    EXPECT_EQ(einstellungen(b), QStringList({QStringLiteral("1:A1"), QStringLiteral("2:A2"), QStringLiteral("3:A3"), QStringLiteral("5:B5")}));
    EXPECT_EQ(int32_t(lies(b, 3)->fSkontokonto_ID), kto);
    EXPECT_EQ(lies(b, 1)->fID, eins) << "a setting taken over keeps its own identity";
    // An added setting is a record of its own, with an id different from its source's.
    EXPECT_NE(lies(b, 2)->fID, lies(a, 2)->fID);
    EXPECT_EQ(Spalte(s, 0), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_EQ(einstellungen(a).size(), 3) << "the source keeps its own";
    stammtest::Anschauen(s, "skontoliste");
    EXPECT_FALSE(TransactionActive());
}

// The model's settings must be stored for the new area and still be there for the model, so both
// areas are read back and compared with the same list.
TEST_F(BereichSkonto, AnAreaMadeFromAModelTakesItsSettings)
{
    const int32_t sk = Sachkonto("8800");
    const int32_t vorbild = bereich(1, false, sk);
    einstellung(vorbild, 1, "");
    einstellung(vorbild, 2, "5", 0);
    auto* li = Befehl<TfmLIBereichB>("miStammdatenLieferantenBereiche");
    ASSERT_NE(li, nullptr);
    li->lvData->setCurrentItem(li->lvData->topLevelItem(0));
    // Shift+Insert makes the new area from the current row, so the model has to be selected first.
    // The new code is 2, the next after the model's 1.
    Taste(li->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    auto* d = Detail<TfmBereichD>(li);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Code"))->GetAsLongint(), 2);
    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Kopie"));
    Ok();
    QApplication::processEvents();
    TBaseBereich neu;
    neu.GetPB()->SetStatusFilter({4});
    // The key is made of the half and the code, false standing for the vendor half. The new area's
    // id is not known here, so the area is found this way.
    neu.SetKeyCode(false, 2);
    neu.GetPB()->Get(5);
    ASSERT_EQ(neu.GetPB()->status(), 0);
    EXPECT_EQ(einstellungen(neu.fID), QStringList({QStringLiteral("1:"), QStringLiteral("2:5")}));
    EXPECT_EQ(einstellungen(vorbild), QStringList({QStringLiteral("1:"), QStringLiteral("2:5")}));
    EXPECT_FALSE(TransactionActive());
}

} // namespace
