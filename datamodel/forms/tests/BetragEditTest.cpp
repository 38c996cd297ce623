// The amount edits of a schilling client beside their euro value, on a real root form worked with
// keys as the window system delivers them: leaving an amount field with Tab or Enter shows the
// amount converted into the other field.

#include "datamodel/forms/DMandantKlBetragEdit.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/tests/SchillingMandant.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"

#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {

// An entry form with an amount in a currency and its value in the client's alternative home
// currency; each field fills the other when it is left.
class BetragEditForm : public TFormBase {
public:
    explicit BetragEditForm(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmBetragEdit"));
        edBetrag = new TNumericEdit(this);
        edBetrag->setObjectName(QStringLiteral("edBetrag"));
        edAlternativ = new TNumericEdit(this);
        edAlternativ->setObjectName(QStringLiteral("edAlternativ"));
        for (TNumericEdit* e : {edBetrag, edAlternativ})
            e->SetDecimalLen(2);
        auto* l = new QVBoxLayout(this);
        l->addWidget(edBetrag);
        l->addWidget(edAlternativ);
        connect(edBetrag, &QLineEdit::editingFinished, this, [this] {
            Application().Guard(edBetrag, [this] { EditBetragAufAlternativ(edBetrag, edAlternativ, waehrung); });
        });
        connect(edAlternativ, &QLineEdit::editingFinished, this, [this] {
            Application().Guard(edAlternativ, [this] { EditAlternativAufBetrag(edAlternativ, edBetrag, waehrung); });
        });
        resize(400, 200);
    }
    // The edits lose the focus while the form goes; by then there is nothing to fill.
    ~BetragEditForm() override
    {
        edBetrag->disconnect(this);
        edAlternativ->disconnect(this);
    }
    TNumericEdit* edBetrag;
    TNumericEdit* edAlternativ;
    TWaehrung* waehrung = nullptr;
};

void BetragEditKey(QWidget* window, int key, const QString& text = QString())
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier, text);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::processEvents();
}

// Digits and the decimal separator of the process settings, as typed on the keyboard.
void BetragEditType(QWidget* window, const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            BetragEditKey(window, Qt::Key_0 + (c.unicode() - u'0'), QString(c));
        else if (c == u'.')
            BetragEditKey(window, Qt::Key_Period, QString(c));
        else
            BetragEditKey(window, Qt::Key_Comma, QString(c));
    }
}

QString BetragEditEingabe(const char* betrag)
{
    QString s = QString::fromLatin1(betrag);
    s.replace(u'.', FormatSettings().DecimalSeparator);
    return s;
}

Currency BetragEditC(const char* s)
{
    Currency c;
    EXPECT_TRUE(Currency::TryFromString(QString::fromLatin1(s), c)) << s;
    return c;
}

class BetragEdit : public ::testing::Test, protected SchillingMandant {
protected:
    void SetUp() override
    {
        waehrungenAnlegen();
        previous = SetUiServices(&ui);
        form = TFormBase::CreateForm<BetragEditForm>();
        Application().SetMainForm(form);
        form->Show();
        form->activateWindow();
        QApplication::setActiveWindow(form);
        for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0) << "messages expected but not shown";
        Application().SetMainForm(nullptr);
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetUiServices(previous);
        waehrungenAbbauen();
    }
    // A private copy of the currency: the cache may hand the same object to the next lookup.
    void waehrungWaehlen(int32_t id)
    {
        gewaehlt = std::make_unique<TWaehrung>();
        gewaehlt->SetKeyID(id);
        gewaehlt->GetPB()->Curr();
        ASSERT_EQ(gewaehlt->GetPB()->status(), 0);
        form->waehrung = gewaehlt.get();
    }
    // Types the amount into the field with the focus and leaves it with the key.
    void eingeben(TNumericEdit* feld, const char* betrag, int key)
    {
        feld->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), feld);
        feld->selectAll();
        BetragEditType(form, BetragEditEingabe(betrag));
        ASSERT_EQ(feld->GetAsCurrency(), BetragEditC(betrag));
        BetragEditKey(form, key);
    }

    qktest::MandantTestDb db;
    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
    BetragEditForm* form = nullptr;
    std::unique_ptr<TWaehrung> gewaehlt;
};

} // namespace

TEST_F(BetragEdit, LeavingAFieldShowsTheAmountInTheOtherCurrency)
{
    // Schilling at 13.7603 per euro, the dollar at 1.25 per euro; the alternative home currency
    // of the schilling client is the euro.
    struct Fall {
        const char* name;
        int32_t* waehrung;
        bool betragZuerst; // typed into the amount field, else into the alternative field
        const char* eingabe;
        int key;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"schilling to euro with Tab", &ats, true, "1376.03", Qt::Key_Tab, "100"},
        {"schilling to euro with Enter", &ats, true, "137.60", Qt::Key_Return, "10"},
        {"euro to schilling", &ats, false, "100", Qt::Key_Tab, "1376.03"},
        {"dollar to euro at the buying rate", &usd, true, "100", Qt::Key_Tab, "80"},
        {"euro to dollar at the buying rate", &usd, false, "80", Qt::Key_Tab, "100"},
        {"euro to euro", &eur, true, "12.34", Qt::Key_Tab, "12.34"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        waehrungWaehlen(*f.waehrung);
        form->edBetrag->SetAsCurrency(Currency());
        form->edAlternativ->SetAsCurrency(Currency());
        TNumericEdit* quelle = f.betragZuerst ? form->edBetrag : form->edAlternativ;
        TNumericEdit* ziel = f.betragZuerst ? form->edAlternativ : form->edBetrag;
        eingeben(quelle, f.eingabe, f.key);
        EXPECT_EQ(ziel->GetAsCurrency(), BetragEditC(f.erwartet));
        EXPECT_EQ(quelle->GetAsCurrency(), BetragEditC(f.eingabe)) << "the typed amount stays";
    }
}

TEST_F(BetragEdit, WithoutACurrencyTheConversionFailsAndTheOtherFieldKeepsItsValue)
{
    form->waehrung = nullptr;
    form->edAlternativ->SetAsCurrency(BetragEditC("5"));
    ui.ExpectMessage(QStringLiteral("RechenBetragAufAlternativ: betragWaehrung nicht angegeben."), 0);
    eingeben(form->edBetrag, "100", Qt::Key_Tab);
    EXPECT_EQ(form->edAlternativ->GetAsCurrency(), BetragEditC("5"));
}
