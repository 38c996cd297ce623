/*
 * Runs one data source over a customer record against the database and checks the bound edits,
 * radio controls, date, time and number edits, memo and label in both directions. The fixture
 * binds one set of controls on a form; Load then reads or initialises the record and refreshes
 * them, Restore validates them and stores their contents in the record, Write sends the record to
 * the database, and Save does both. Eintritt, Name and Versand are bound to several controls at
 * once, so a test that changes one of these fields has to consider the others. Data source and
 * controls are children of the form and live until TearDown resets it.
 */
#include "ExampleForms.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/values/Validators.h"

#include <QtGui/QClipboard>

namespace {

// Counts the after-exit messages a window receives.
class TExitCounter : public QObject {
public:
    // Returning false lets the event go on to the form, so counting does not change how the form
    // handles it.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Type(PM_CONTROLEXIT)) {
            // The message carries two pointers in its integer parameters: the control that was
            // left in WParam and its data link in LParam. The casts make sense for this one event
            // type, hence the check before them.
            auto* m = static_cast<TPrivateMessage*>(e);
            senders << reinterpret_cast<QObject*>(m->WParam);
            links << reinterpret_cast<TMkDataLink*>(m->LParam);
        }
        return false;
    }
    QList<QObject*> senders;
    QList<TMkDataLink*> links;
};

class DataBound : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        // The German locale and the fixed clock below make the expected texts repeatable:
        // 15.03.2023 as a date format, and 20.05.2024 as "today".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ui.SetNow(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        form = std::make_unique<QWidget>();
        form->resize(500, 600);
        ds = new TMkDataSource(form.get());
        // The dictionary goes first, because SetRecClass throws an assertion on a data source that
        // has none.
        ds->SetDictionary(dict);
        ds->SetRecClass(TExKunde::StaticClass());
        // Gives the control its parent, then its data source, then its field. It returns the
        // control in its own type, so the calls after each bind need no cast.
        auto bind = [&](auto* c, const char* field) {
            c->setParent(form.get());
            c->Data()->SetDataSource(ds);
            c->Data()->SetFieldName(QString::fromLatin1(field));
            return c;
        };
        nummer = bind(new TMkOverEdit, "Nummer");
        nummer->SetAutoIncrement(true);
        name = bind(new TMkEdit, "Name");
        anrede = bind(new TMkRadioGroup, "Anrede");
        // The field holds the zero-based index of the item: 1 selects Frau, 2 selects Firma.
        anrede->SetItems({"Herr", "Frau", "Firma"});
        konto = bind(new TMkNumericEdit, "Konto");
        konto->SetDecimalLen(0);
        eintritt = bind(new TMkDateEdit, "Eintritt");
        // With empty dates enabled the edit can show its empty mask, which the test of Clear
        // compares.
        eintritt->SetEmptyDate(true);
        eintrittEx = bind(new TMkDateEditEx, "Eintritt");
        eintrittEx->SetEmptyDate(true);
        zeit = bind(new TMkTimeEdit, "Zeit");
        zeit->SetEmptyTime(true);
        limit = bind(new TMkNumericEdit, "Kreditlimit");
        aktiv = bind(new TMkCheckBox, "Aktiv");
        // Two buttons share Versand and each stands for one value through checkedAt. A stored 2
        // checks mail and leaves post unchecked.
        post = bind(new TMkRadioButton, "Versand");
        post->checkedAt = 1;
        mail = bind(new TMkRadioButton, "Versand");
        mail->checkedAt = 2;
        notiz = bind(new TMkMemo, "Notiz");
        label = bind(new TMkLabel, "Name");
        // Runs after all bindings are in place. A control that a test creates later is not covered
        // by this call, which is why byProp calls Loaded itself further down.
        TMkDataControl::LoadAll(form.get());
    }
    void TearDown() override
    {
        // The form takes the data source and its record with it, so it has to go before the base
        // class ends the environment those were built on.
        form.reset();
        ExampleFormsTest::TearDown();
    }
    // Inserts a customer; answers the number the engine assigned.
    uint32_t InsertKunde(const std::function<void(ExKundeRow&)>& fill)
    {
        TExKunde k;
        k.SetDictionary(dict);
        fill(k.d);
        // The insert puts the assigned number into the record, so Nummer is read after the call
        // and not before.
        k.GetPB()->Insert();
        return k.d.Nummer;
    }
    // Builds the key for index 0 from a scratch record that holds just the number. It needs no
    // dictionary because nothing is read or written.
    TKeyBuffer KeyOf(uint32_t nr)
    {
        TExKunde k;
        k.d.Nummer = nr;
        return k.ExtractToKeyBuffer(0);
    }
    // Looks at the record behind the controls. The cast holds because SetUp gave ds the class
    // TExKunde.
    TExKunde* Rec() { return static_cast<TExKunde*>(ds->GetDataRec()); }

    // Owns the data source and the controls through Qt's parent relation; the raw pointers below
    // are valid until this is reset.
    std::unique_ptr<QWidget> form;
    TMkDataSource* ds = nullptr;
    TMkOverEdit* nummer;
    TMkEdit* name;
    TMkRadioGroup* anrede;
    TMkNumericEdit* konto;
    TMkDateEdit* eintritt;
    TMkDateEditEx* eintrittEx;
    TMkTimeEdit* zeit;
    TMkNumericEdit* limit;
    TMkCheckBox* aktiv;
    TMkRadioButton* post;
    TMkRadioButton* mail;
    TMkMemo* notiz;
    TMkLabel* label;
};

TEST_F(DataBound, EveryControlShowsItsFieldAndStoresItBack)
{
    const uint32_t nr = InsertKunde([](ExKundeRow& r) {
        StrToChar("Berger", r.Name, 30);
        r.Anrede = 1;
        r.Konto = 2000;
        // Currency amounts are integers with four decimals: 1234500 / 10000 = 123.45.
        r.Kreditlimit = 1234500;  // 123,45
        r.Aktiv = 1;
        r.Versand = 2;
        StrToChar("Zahlt pünktlich", r.Notiz, 120);
    });
    // date and time through their values, as the engine stores them
    {
        TExKunde k;
        ASSERT_TRUE(ReadKunde(nr, k));
        // The value object writes through to the field of k, so the Update below stores what is
        // set here and the test need not know how dates and times are packed.
        std::unique_ptr<TValue> d = k.CreateValueOfField("Eintritt");
        static_cast<TValueDate*>(d.get())->SetAsDateTime(TDateTime::EncodeDate(2023, 3, 15));
        std::unique_ptr<TValue> t = k.CreateValueOfField("Zeit");
        static_cast<TValueTime*>(t.get())->SetAsDateTime(TDateTime::EncodeTime(14, 30, 0, 0));
        k.GetPB()->Update();
    }
    // The last argument says that this is an existing record, so the key is used to read it.
    ds->Load(0, KeyOf(nr), false);
    EXPECT_EQ(nummer->text(), QString::number(nr));
    EXPECT_EQ(name->text(), "Berger");
    EXPECT_EQ(label->text(), "Berger");
    EXPECT_EQ(anrede->ItemIndex(), 1);
    EXPECT_EQ(konto->GetAsLongint(), 2000);
    EXPECT_EQ(eintritt->text(), "15.03.2023");
    EXPECT_EQ(eintrittEx->text(), "15.03.2023");
    EXPECT_EQ(zeit->text(), "14:30");
    EXPECT_EQ(limit->GetAsCurrency(), Currency::FromRaw(1234500));
    EXPECT_TRUE(aktiv->isChecked());
    EXPECT_FALSE(post->isChecked());
    EXPECT_TRUE(mail->isChecked());
    EXPECT_EQ(notiz->toPlainText(), "Zahlt pünktlich");
    EXPECT_FALSE(nummer->GetTextChanged()) << "a refresh is no user change";

    name->setText("Berger & Co");
    anrede->SetItemIndex(2);
    konto->SetAsLongint(3000);
    // Both date edits are bound to Eintritt and both store on Save. They get the same date so that
    // the result does not depend on which one stores last.
    eintrittEx->SetAsDateTime(TDateTime::EncodeDate(2024, 1, 2));
    eintritt->SetAsDateTime(TDateTime::EncodeDate(2024, 1, 2));
    zeit->SetAsDateTime(TDateTime::EncodeTime(8, 5, 0, 0));
    // Raw amount again: 99990000 / 10000 = 9999.00.
    limit->SetAsCurrency(Currency::FromRaw(99990000));
    aktiv->setChecked(false);
    post->setChecked(true);
    notiz->setPlainText("Neu");
    // Save writes to the database, so it is enclosed in a transaction of the test.
    BeginTransaction();
    ds->Save();
    EndTransaction();

    // A fresh record read from the database proves the write; the data source's own record would
    // also match if the values had got no further than memory.
    TExKunde k;
    ASSERT_TRUE(ReadKunde(nr, k));
    EXPECT_EQ(k.Name(), "Berger & Co");
    EXPECT_EQ(int64_t(k.d.Anrede), 2);
    EXPECT_EQ(int64_t(k.d.Konto), 3000);
    EXPECT_EQ(static_cast<TValueDate*>(k.CreateValueOfField("Eintritt").get())->GetAsDateTime(), TDateTime::EncodeDate(2024, 1, 2));
    EXPECT_EQ(static_cast<TValueTime*>(k.CreateValueOfField("Zeit").get())->GetAsDateTime(), TDateTime::EncodeTime(8, 5, 0, 0));
    EXPECT_EQ(int64_t(k.d.Kreditlimit), 99990000);
    EXPECT_EQ(int64_t(k.d.Aktiv), 0);
    EXPECT_EQ(int64_t(k.d.Versand), 1) << "only the checked radio button writes its value";
    EXPECT_EQ(CharToStrRTrim(k.d.Notiz, 120), "Neu");
}

TEST_F(DataBound, NewRecordShowsDefaultsAndAutoIsStoredEmpty)
{
    // Defaults have to be set before the Load, which applies them while it prepares the new
    // record.
    name->defaultText = "Neukunde";
    anrede->defaultItemIndex = 2;
    limit->defaultValue = 500;
    eintritt->SetDateOptions(DateOpt(doInitToday));
    // The two date edits share a field but have different defaults. After Load one shows
    // 20.05.2024 and the other 01.01.2020, so a default goes into its own control and is not
    // passed on to its neighbour.
    eintrittEx->defaultDate = TDateTime::EncodeDate(2020, 1, 1);
    aktiv->defaultChecked = true;
    mail->defaultChecked = true;
    notiz->SetDefaultLines({"Zeile 1", "Zeile 2"});
    // An empty key is enough here, since a new record is not looked up.
    ds->Load(0, TKeyBuffer{}, true);
    EXPECT_TRUE(ds->insertAtSave());
    EXPECT_EQ(nummer->text(), "AUTO") << "an auto-numbered edit shows AUTO for a new record";
    EXPECT_EQ(name->text(), "Neukunde");
    EXPECT_EQ(anrede->ItemIndex(), 2);
    // The default of 500 is in whole units, so the raw amount is 500 * 10000 = 5000000.
    EXPECT_EQ(limit->GetAsCurrency(), Currency::FromRaw(5000000));
    EXPECT_EQ(eintritt->text(), "20.05.2024") << "doInitToday without default date: today";
    EXPECT_EQ(eintrittEx->text(), "01.01.2020");
    EXPECT_TRUE(aktiv->isChecked());
    EXPECT_TRUE(mail->isChecked());
    EXPECT_EQ(notiz->toPlainText(), "Zeile 1\nZeile 2");

    // Restore and Write are called separately here so that the record can be examined in between,
    // while its number is still empty and the database has not yet assigned one.
    ds->Restore();
    const uint32_t stored = Rec()->d.Nummer;
    EXPECT_EQ(stored, 0u) << "AUTO is stored as an empty number";
    BeginTransaction();
    ds->Write();
    EndTransaction();
    // The second record is prepared by hand, with the insert flag and Init instead of Load, so
    // that the following Save inserts a further customer.
    ds->SetInsertAtSave(true);
    ds->Init();
    name->setText("Zweiter");
    BeginTransaction();
    ds->Save();
    EndTransaction();
    TExKunde k;
    // The fixed numbers 1 and 2 rely on these being the first customers inserted; another insert
    // earlier in this test would shift them.
    ASSERT_TRUE(ReadKunde(1, k)) << "the engine assigned the numbers";
    EXPECT_EQ(k.Name(), "Neukunde");
    ASSERT_TRUE(ReadKunde(2, k));
    EXPECT_EQ(k.Name(), "Zweiter");
}

TEST_F(DataBound, CheckBoxAndRadioRulesAndClear)
{
    const uint32_t nr = InsertKunde([](ExKundeRow& r) {
        r.Aktiv = 1;
        r.Versand = 3;
    });
    // Versand 3 belongs to neither post nor mail, so a further button is bound to the same field
    // to stand for it.
    auto* third = new TMkRadioButton("Fax", form.get());
    third->checkedAt = 3;
    third->Data()->SetDataSource(ds);
    third->Data()->SetFieldName("Versand");
    ds->Load(0, KeyOf(nr), false);
    EXPECT_TRUE(third->isChecked()) << "checked exactly at its value";
    EXPECT_FALSE(post->isChecked());
    aktiv->setTristate(true);
    aktiv->setCheckState(Qt::PartiallyChecked);
    third->setChecked(false);
    mail->setChecked(false);
    post->setChecked(false);
    // Transfers the controls without validation, so the test does not depend on the rules of the
    // fields that the inserted customer left empty.
    ds->RestoreWoValidate();
    const ExKundeRow row = Rec()->d;
    EXPECT_EQ(int(row.Aktiv), 1) << "the grayed state leaves the value";
    EXPECT_EQ(int(row.Versand), 3) << "an unchecked button writes nothing";

    ds->Clear();
    EXPECT_FALSE(aktiv->isChecked());
    // Index 0 would be the first item, so -1 is needed to express that nothing is selected.
    EXPECT_EQ(anrede->ItemIndex(), -1);
    EXPECT_FALSE(third->isChecked());
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(eintritt->text(), eintritt->EmptyMask());
}

TEST_F(DataBound, LeavingPostsOneAfterExitMessageToTheForm)
{
    TExitCounter counter;
    form->installEventFilter(&counter);
    // An unbound, plain Qt edit as the place to go: entering it adds no message of its own to the
    // count.
    auto* sink = new QLineEdit(form.get());
    form->show();
    form->activateWindow();
    // Qt delivers focus events within an active window. Without one, setFocus would just note the
    // widget for later and no control would be left.
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    struct Step {
        QWidget* from;
        bool posts;
    };
    // a bound label never takes the focus; the plain bound edit posts nothing
    for (const Step& s : {Step{nummer, true}, Step{name, false}, Step{konto, true}, Step{eintritt, true},
                          Step{zeit, true}, Step{notiz, true}, Step{aktiv, true}, Step{post, true}}) {
        s.from->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Entering the control may have caused messages too; they are dropped so that the count
        // covers the leaving alone.
        counter.senders.clear();
        counter.links.clear();
        sink->setFocus(Qt::TabFocusReason);
        // The message is posted and not sent, so it arrives when the event loop runs. Counting
        // before this call would find nothing.
        QApplication::processEvents();
        if (s.posts) {
            // An ASSERT is used because first() below must not be called on an empty list.
            ASSERT_EQ(counter.senders.size(), 1) << s.from->metaObject()->className();
            EXPECT_EQ(counter.senders.first(), s.from);
            EXPECT_EQ(counter.links.first(), TMkDataControl::Of(s.from)->data()->DataLink());
        } else {
            EXPECT_TRUE(counter.senders.isEmpty()) << s.from->metaObject()->className();
        }
    }
    // The counter is local to this test while the form lives on until TearDown.
    form->removeEventFilter(&counter);
}

TEST_F(DataBound, EightBitFieldsTakeOnlyCodePageText)
{
    // The test does not set these flags: binding to an 8-bit field turned them on.
    EXPECT_TRUE(name->inhibitUnicode) << "the name is a field of the 8-bit string type";
    EXPECT_TRUE(notiz->inhibitUnicode);
    QClipboard* cb = QApplication::clipboard();
    cb->setText(QString::fromUtf8("A\tB\u03A9C"));
    name->clear();
    name->WmPaste();
    EXPECT_EQ(name->text(), "AB?C") << "control characters dropped, Omega replaced";
    EXPECT_EQ(cb->text(), QString::fromUtf8("A\tB\u03A9C")) << "the clipboard keeps its former text";

    // The euro sign is missing from Latin-1, so this line tells a conversion to the code page from
    // a plain Latin-1 one.
    name->SetText(QString::fromUtf8("\u20AC und \u03A9"));
    EXPECT_EQ(name->text(), QString::fromUtf8("\u20AC und ?")) << "the euro sign exists in the code page";

    ds->Load(0, TKeyBuffer{}, true);
    name->setFocus();
    // Typing is the third way in, after pasting and SetText. The event has no key code and carries
    // the character as text alone.
    QKeyEvent omega(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\u03A9"));
    QApplication::sendEvent(name, &omega);
    EXPECT_TRUE(name->text().endsWith('?'));
}

TEST_F(DataBound, RequiredAutoNumberPassesOnlyInTheAutoNumberedEdit)
{
    TField* nr = TExKunde::StaticClass()->GetTable()->GetFieldByName("Nummer");
    // The field description belongs to the record class and not to this test. The flag is taken
    // back at the end, as it could otherwise make Nummer required for later tests in the same
    // process.
    nr->fFlags |= AttribFlag(afNotNull);
    auto* byProp = new TMkOverEdit(form.get());
    byProp->SetAutoIncrement(true);
    byProp->Data()->SetDataSource(ds);
    byProp->Data()->SetPropName("Nummer");
    // Unbinds the fixture's own number edit, so that byProp alone stores and validates Nummer.
    nummer->Data()->ClearDataLink();
    byProp->Loaded();
    ds->Load(0, TKeyBuffer{}, true);
    EXPECT_EQ(byProp->text(), "AUTO");
    EXPECT_NO_THROW(ds->Restore()) << "an empty auto number is allowed: the database assigns it";

    byProp->SetAutoIncrement(false);
    // This caption has no tie to the edit; its text must not turn up in the error message.
    auto* caption = new QLabel("&Kundennummer:", form.get());
    Q_UNUSED(caption);
    auto* label = new TLabelEx(form.get());
    label->setText("&Kundennr.:");
    // The message uses the label's text without the accelerator sign and the colon: "&Kundennr.:"
    // becomes "Kundennr.".
    byProp->SetLabelEx(label);
    // Without auto-numbering 0 counts as an empty number, so the not-null rule applies.
    byProp->setText("0");
    try {
        ds->Restore();
        FAIL() << "an empty required number passed";
    } catch (const ENotNullViolation& e) {
        EXPECT_EQ(e.Message(), "Kundennr. darf nicht leer sein.") << "the attached label names the edit";
        EXPECT_EQ(e.fControl.data(), byProp);
    }
    nr->fFlags &= ~AttribFlag(afNotNull);
}

TEST_F(DataBound, DescriptorsDescribeThemselves)
{
    EXPECT_EQ(name->Data()->GetDisplayName(), "TExKunde.Name (Fld)");
    EXPECT_EQ(eintritt->Data()->GetFormatMode(), foDateTime);
    EXPECT_EQ(limit->Data()->GetFormatMode(), foFloat);
    EXPECT_EQ(konto->Data()->GetFormatMode(), foOrd);
    EXPECT_EQ(aktiv->Data()->GetFormatMode(), foEnum);
    // Button and box are locals, destroyed in reverse order and before the form, so no parent
    // deletes an object on the stack.
    TMkGroupBox box("Versand", form.get());
    TMkRadioButton inBox("Post", &box);
    EXPECT_EQ(inBox.Data()->GetDisplayName(), "(From parent)");
    EXPECT_EQ(TMkCDLabel(nullptr).GetDisplayName(), "(Unbekannt)");

    TMkCDEdit copy(nullptr);
    // Assign copies field name and data source. The link is fetched by GetDataLink, whereas
    // DataLink just reports what is there.
    copy.Assign(*name->Data());
    EXPECT_EQ(copy.fieldName(), "Name");
    EXPECT_EQ(copy.dataSource(), ds);
    EXPECT_EQ(copy.DataLink(), nullptr) << "the link is not copied";
    copy.GetDataLink();
    EXPECT_EQ(copy.DataLink(), name->Data()->DataLink()) << "one link per field";
    copy.ClearDataLink();
    EXPECT_NE(name->Data()->DataLink(), nullptr);

    // replacing a control's descriptor disconnects the old one
    const int links = ds->LinkCount();
    auto fresh = std::make_unique<TMkCDLabel>(label);
    fresh->SetDataSource(ds);
    fresh->SetFieldName("Notiz");
    // The label takes ownership of the new descriptor, and its old one gives up its share of the
    // Name link.
    label->SetData(std::move(fresh));
    EXPECT_EQ(ds->LinkCount(), links) << "Name keeps its other controls' link, Notiz shares the memo's";
}

TEST_F(DataBound, RadioGroupTakesItemsFromTheEnumerationInADesigner)
{
    form->setProperty("qkDesigning", true);
    TMkRadioGroup group("Anrede", form.get());
    group.Data()->SetDataSource(ds);
    group.Data()->SetPropName("Anrede");
    group.Data()->SetFormatStr("Herr|Frau|Firma|");
    form->show();
    group.resize(200, 120);
    group.show();
    // Show and paint events have to be handled before the group's items are read.
    QApplication::processEvents();
    EXPECT_EQ(group.Items(), (QStringList{"Herr", "Frau", "Firma"})) << "a trailing separator adds no item";

    TMkGroupBox box("Versand", form.get());
    box.Data()->SetDataSource(ds);
    box.Data()->SetFieldName("Versand");
    // The first button stays unbound and the second gets a field of its own, to tell inheriting
    // from the box apart from keeping a binding.
    TMkRadioButton a("Post", &box), b("Mail", &box);
    b.Data()->SetDataSource(ds);
    b.Data()->SetFieldName("Aktiv");
    a.resize(80, 20);
    b.resize(80, 20);
    box.show();
    QApplication::processEvents();
    EXPECT_EQ(a.Data()->fieldName(), "Versand") << "an unbound button takes over the box's field";
    EXPECT_EQ(b.Data()->fieldName(), "Aktiv") << "a bound button keeps its own field";
    form->setProperty("qkDesigning", false);
}

} // namespace
