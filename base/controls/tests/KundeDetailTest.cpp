/*
 * Checks the customer detail with its data-bound controls: defaults and automatic numbers, the
 * locked key, the popup that names data fields, tab accelerators and a screenshot. InsertKunde
 * stores a customer directly through the record, and Open shows the detail for a number without a
 * browse, running the test's script while the form is open. What the script saves is read back
 * with ReadKunde. The fixture fixes locale and clock, since the form shows and fills in values
 * that can depend on them.
 */
#include "ExampleForms.h"

#include "base/controls/FDatanameD.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QMouseEvent>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>

namespace {

class KundeDetail : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        // The date texts expected below, such as "01.09.2019", need the German format whatever the
        // machine is set to.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ui.SetNow(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        // Both accounts must exist because the customers refer to them and the form shows the
        // account's name. The "&" in the second name shows whether the label gives the text back
        // unchanged.
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber & Söhne", "Graz");
    }
    // The number is left unset: the insert assigns it and puts it into the record, from where it
    // is returned. The lengths 30 and 120 must match the character fields of ExKundeRow.
    uint32_t InsertKunde(const QString& name, int32_t konto)
    {
        TExKunde k;
        k.SetDictionary(dict);
        StrToChar(name, k.d.Name, 30);
        k.d.Konto = konto;
        k.d.Anrede = 1;
        k.d.Aktiv = 1;
        k.d.Versand = 1;
        k.d.Kreditlimit = 125000000;
        StrToChar("Zahlt immer pünktlich.", k.d.Notiz, 120);
        k.GetPB()->Insert();
        return k.d.Nummer;
    }
    // Opens the detail modally in a mode; script runs while it is shown.
    int Open(TDetailMode mode, uint32_t nr, const std::function<void(TExKundeDetail*)>& script)
    {
        // Without a parent browse nobody supplies the key, so it is set here: a record holding
        // only the number yields the buffer for key 0. For dmNew the callers pass 0.
        std::unique_ptr<TExKundeDetail> d(TFormBaseDetail::CreateForParent<TExKundeDetail>(nullptr, nullptr));
        TExKunde k;
        k.d.Nummer = nr;
        d->keyNo = 0;
        d->keyBuffer = k.ExtractToKeyBuffer(0);
        // The script is held by reference, which is enough because ShowData runs it before it
        // returns.
        ui.ExpectModal("fmKundeDetail", [&](TFormBase* f) { script(static_cast<TExKundeDetail*>(f)); });
        return d->ShowData(mode);
    }
    static QColor Base(QWidget* w) { return w->palette().color(QPalette::Base); }
};

// The defaults are checked twice, on the controls and in the stored record: item 2 of the radio
// group becomes Anrede 2, and the checked mail button becomes Versand 2.
TEST_F(KundeDetail, NewCustomerShowsDefaultsAndGetsItsNumberFromTheDatabase)
{
    Open(dmNew, 0, [&](TExKundeDetail* d) {
        EXPECT_EQ(d->Caption(), "Kunde - Neu");
        EXPECT_EQ(d->edNummer->text(), "AUTO");
        EXPECT_FALSE(d->edNummer->isReadOnly()) << "no key lock for new records";
        EXPECT_EQ(d->rgAnrede->ItemIndex(), 2);
        EXPECT_TRUE(d->cbAktiv->isChecked());
        EXPECT_TRUE(d->rbMail->isChecked());
        EXPECT_EQ(d->edKreditlimit->GetAsCurrency(), Currency::FromRaw(50000000));
        d->edName->setText("Berger GmbH");
        d->edKonto->SetAsLongint(2000);
        d->edEintritt->SetAsDateTime(TDateTime::EncodeDate(2024, 4, 1));
        d->meNotiz->setPlainText("Neu angelegt");
        Click(d->nbOk);
        EXPECT_TRUE(d->isVisible()) << "dmNew stays open for the next customer";
        EXPECT_EQ(d->edNummer->text(), "AUTO");
        EXPECT_TRUE(d->edName->text().isEmpty());
        Click(d->nbCancel);
    });
    TExKunde k;
    // The table is empty at the start of the test, so the first automatic number is 1.
    ASSERT_TRUE(ReadKunde(1, k));
    EXPECT_EQ(k.Name(), "Berger GmbH");
    EXPECT_EQ(int(k.d.Konto), 2000);
    EXPECT_EQ(int(k.d.Anrede), 2);
    EXPECT_EQ(int(k.d.Versand), 2);
    EXPECT_EQ(int64_t(k.d.Kreditlimit), 50000000);
    EXPECT_EQ(CharToStrRTrim(k.d.Notiz, 120), "Neu angelegt");
}

// The same customer is first changed and then copied. The number is locked only for the change;
// the copy shows "AUTO" again and must also lose the colour of the locked state.
TEST_F(KundeDetail, ChangeLocksTheNumberAndCopiesShowAuto)
{
    const uint32_t nr = InsertKunde("Gruber", 1000);
    Open(dmChange, nr, [&](TExKundeDetail* d) {
        EXPECT_EQ(d->edNummer->text(), QString::number(nr));
        EXPECT_TRUE(d->edNummer->isReadOnly()) << "the number is an unchangeable key";
        EXPECT_EQ(Base(d->edNummer), QColor(240, 240, 240)) << "shown in its alternative colour";
        EXPECT_FALSE(d->edName->isReadOnly()) << "the name key may change";
        EXPECT_TRUE(d->edKonto->isEnabled());
        EXPECT_EQ(d->lbKontoName->text(), "Meier");
        EXPECT_EQ(d->rgAnrede->ItemIndex(), 1);
        EXPECT_TRUE(d->rbPost->isChecked());
        d->edName->setText("Gruber & Partner");
        d->edKonto->SetAsLongint(2000);
        Click(d->nbOk);
    });
    TExKunde k;
    ASSERT_TRUE(ReadKunde(nr, k));
    EXPECT_EQ(k.Name(), "Gruber & Partner");
    EXPECT_EQ(int(k.d.Konto), 2000);

    Open(dmModel, nr, [&](TExKundeDetail* d) {
        EXPECT_EQ(d->edNummer->text(), "AUTO") << "a copy gets a new number";
        EXPECT_FALSE(d->edNummer->isReadOnly());
        EXPECT_NE(Base(d->edNummer), QColor(240, 240, 240)) << "the colour is given back";
        EXPECT_EQ(d->edName->text(), "Gruber & Partner");
        Click(d->nbOk);
    });
    // Nothing else is inserted in between, so the copy gets the number directly after nr.
    ASSERT_TRUE(ReadKunde(nr + 1, k)) << "the copy was stored under the next number";
    EXPECT_EQ(k.Name(), "Gruber & Partner");
}

TEST_F(KundeDetail, FieldNamePopupNamesTheClickedControls)
{
    const uint32_t nr = InsertKunde("Pop", 1000);
    Open(dmChange, nr, [&](TExKundeDetail* d) {
        // The menu item is triggered without a click position, so the popup goes by the focused
        // control. The events are processed first to let the focus change take effect.
        d->edKreditlimit->setFocus();
        QApplication::processEvents();
        d->miDataname->trigger();
        auto* popup = qobject_cast<TfmDatanameD*>(d->DatanamePopup());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->windowTitle(), "Datenfeld");
        EXPECT_EQ(popup->edDatenfeldbez->text(), "ExKunde.Kreditlimit") << "the focused control without a mouse position";
        EXPECT_TRUE(popup->nbCopy->isEnabled());
        popup->CopyToClipboard();
        EXPECT_EQ(QApplication::clipboard()->text(), "ExKunde.Kreditlimit");

        // a click on another control of the form names that control and does not act on it
        struct Case {
            QWidget* target;
            QString text;
            bool copyable;
        };
        // The label shows a field of the related account, so its name runs through the relation.
        // The edit without a binding gives only a notice, and there is nothing to copy.
        for (const Case& c : {Case{d->lbKontoName, "ExKunde.KontoRel.Name", true}, Case{d->cbAktiv, "ExKunde.Aktiv", true},
                              Case{d->edUngebunden, "kein Datenfeld zugeordnet", false}}) {
            // The state is kept because a click that got through would toggle the check box when
            // it is the target itself.
            const bool checked = d->cbAktiv->isChecked();
            const QPoint center(c.target->width() / 2, c.target->height() / 2);
            QMouseEvent press(QEvent::MouseButtonPress, center, c.target->mapToGlobal(center), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, center, c.target->mapToGlobal(center), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(c.target, &press);
            QApplication::sendEvent(c.target, &release);
            EXPECT_EQ(popup->edDatenfeldbez->text(), c.text);
            EXPECT_EQ(popup->nbCopy->isEnabled(), c.copyable);
            // With a field name to copy, Close is not the default button; without one it is.
            EXPECT_EQ(popup->nbClose->isDefault(), !c.copyable);
            EXPECT_EQ(d->cbAktiv->isChecked(), checked) << "the click did not reach the check box";
        }
        Click(popup->nbClose);
        // Carries out the popup's posted deletion now, before the detail itself is closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Click(d->nbCancel);
    });
}

TEST_F(KundeDetail, TabPagesAnswerTheirAccelerators)
{
    const uint32_t nr = InsertKunde("Tab", 1000);
    Open(dmChange, nr, [&](TExKundeDetail* d) {
        EXPECT_EQ(d->pcKunde->currentIndex(), 0);
        QShortcut* toNotiz = nullptr;
        // The shortcut is found by its key and its signal is emitted directly, because a simulated
        // key press would depend on the window being active.
        for (QShortcut* s : d->findChildren<QShortcut*>()) {
            if (s->key() == QKeySequence("Alt+O"))
                toNotiz = s;
        }
        ASSERT_NE(toNotiz, nullptr);
        emit toNotiz->activated();
        EXPECT_EQ(d->pcKunde->currentIndex(), 1);
        EXPECT_EQ(d->meNotiz->toPlainText(), "Zahlt immer pünktlich.");
        Click(d->nbCancel);
    });
}

TEST_F(KundeDetail, ScreenshotOfTheCustomerDetail)
{
    const uint32_t nr = InsertKunde("Huber & Söhne Handels GmbH", 2000);
    {
        TExKunde k;
        ASSERT_TRUE(ReadKunde(nr, k));
        // The value objects work on the fields of k, so setting them changes the record that
        // Update then stores. Each cast has to match the type of the named field.
        std::unique_ptr<TValue> date = k.CreateValueOfField("Eintritt");
        static_cast<TValueDate*>(date.get())->SetAsDateTime(TDateTime::EncodeDate(2019, 9, 1));
        std::unique_ptr<TValue> time = k.CreateValueOfField("Zeit");
        static_cast<TValueTime*>(time.get())->SetAsDateTime(TDateTime::EncodeTime(14, 35, 0, 0));
        k.GetPB()->Update();
    }
    const QString dir = QDir::tempPath() + "/qk-forms-screens";
    QDir().mkpath(dir);
    Open(dmChange, nr, [&](TExKundeDetail* d) {
        EXPECT_EQ(d->edEintritt->text(), "01.09.2019");
        EXPECT_EQ(d->edZeit->text(), "14:35");
        EXPECT_EQ(d->lbKontoName->text(), "Huber & Söhne");
        // Lets pending layout and paint events finish before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(d->grab().save(dir + "/kunde-detail.png"));
        Click(d->nbCancel);
    });
}

} // namespace
