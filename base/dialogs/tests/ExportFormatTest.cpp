// The format dialog: the ready formats per value class, the live sample, and what OK and Cancel
// hand back.

#include "base/dialogs/FExportFormatD.h"
#include "base/forms/UiServices.h"
#include "base/values/TypInfo.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// The names are in ordinal order, so MaxValue has to stay one below their number: three names, 0
// to 2. The dialog shows them without the prefix "an".
TTypeInfo MakeEfAnredeType()
{
    TTypeInfo t;
    t.Kind = tkEnumeration;
    t.Name = QStringLiteral("TEfAnrede");
    t.OrdType = otUByte;
    t.MinValue = 0;
    t.MaxValue = 2;
    t.NameList = {QStringLiteral("anHerr"), QStringLiteral("anFrau"), QStringLiteral("anFirma")};
    return t;
}

// The static object lives to the end of the program, so the class registration can keep its
// address.
const TTypeInfo& EfAnredeType()
{
    static TTypeInfo t = [] {
        TTypeInfo x = MakeEfAnredeType();
        return x;
    }();
    // BaseType points to the type itself and can only be set here, on the final object. Set inside
    // MakeEfAnredeType it would hold the address of a local.
    t.BaseType = &t;
    return t;
}

class TEfKunde : public TPersistent {
    QK_OBJECT(TEfKunde, TPersistent, TClassInfo)
};

} // namespace

// The tests use this class only to look up the type of a property and create no object of it, so
// no accessors are given.
QK_DEFINE_CLASS_EX(TEfKunde, "ExportFormatTest", [](auto& m) {
    m.AddProp(QStringLiteral("Anrede"), &EfAnredeType(), nullptr, nullptr);
    m.AddProp(QStringLiteral("Name"), GetTypeInfoPP(tikString), nullptr, nullptr);
})

namespace {

QStringList EfRows(QTreeWidget* tw, int col)
{
    QStringList rows;
    for (int i = 0; i < tw->topLevelItemCount(); ++i)
        rows << tw->topLevelItem(i)->text(col);
    return rows;
}

class ExportFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected samples use the German decimal comma, as in "12345,67". The former default
        // locale is kept and put back in TearDown, so that later tests do not inherit the German
        // one.
        m_prevLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_prevLocale);
        EXPECT_TRUE(scope.services.Failures().isEmpty()) << scope.services.Failures().join(u'\n').toStdString();
        // A dialog or message that was announced but never appeared also fails the test.
        EXPECT_EQ(scope.services.Pending(), 0);
    }
    // Shows the dialog for vc (and pic) with format, worked by driver; the modal result.
    int Show(TValueClass vc, const TCPropInfoChain* pic, const QString& format,
             const std::function<void(TfmExportFormatD*)>& driver, QString* formatOut = nullptr)
    {
        std::unique_ptr<TfmExportFormatD> f(TFormBase::CreateForm<TfmExportFormatD>());
        f->valueClass = vc;
        f->pic = pic;
        f->format = format;
        scope.services.ExpectModal(QStringLiteral("fmExportFormatD"), [&](TFormBase*) {
            // The key helper follows the window's focus, so the form is made active before the
            // driver runs.
            QApplication::setActiveWindow(f.get());
            driver(f.get());
            if (f->ModalResult() == mrNone)
                f->SetModalResult(mrCancel);
        });
        const int result = f->ShowData(dmChange);
        // Read after the dialog has closed: the chosen format after OK, the one passed in after
        // Cancel.
        if (formatOut)
            *formatOut = f->format;
        return result;
    }
    static void EfPress(QWidget* w, int key)
    {
        // Keys go to the widget that has the focus; w itself is used only when there is none.
        QWidget* target = w->window()->focusWidget() ? w->window()->focusWidget() : w;
        QTest::keyClick(target, Qt::Key(key));
    }

    TScriptedUiScope scope;
    QLocale m_prevLocale;
};

TEST_F(ExportFormatTest, OffersTheFormatsThatSuitTheValueClass)
{
    struct Case {
        TValueClass vc;
        QStringList captions;
        QStringList formats;
        QString sample;
    };
    const QStringList numberCaptions = {"Standard", "ohne Tausendertrennung", "ohne Nachkommastellen", "Prozent", "Qxr-Numerisch"};
    const QStringList numberFormats = {"#,##0.00", "#0.00", "#0", "#0%", "+0000000000000.00;-0000000000000.00"};
    // Whole and floating numbers share the same ready formats and differ only in the sample. An
    // empty sample means that the text depends on the current time, so it is only checked for not
    // being empty.
    const Case cases[] = {
        {TValueBoolean::StaticClass(), {"Lang", "Kurz"}, {"Nein|Ja", "N|J"}, "0"},
        {TValueLongint::StaticClass(), numberCaptions, numberFormats, "123"},
        {TValueDouble::StaticClass(), numberCaptions, numberFormats, "12345,67"},
        {TValueString::StaticClass(), {}, {}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {TValueDateTime::StaticClass(), {"Kurz", "Lang", "Zeit"}, {"dd/mm/yyyy", "\"dddd\", der\" d. mmmm yyyy\"", "hh:nn:ss"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vc->ClassName().toStdString());
        Show(c.vc, nullptr, QString(), [&](TfmExportFormatD* f) {
            EXPECT_EQ(EfRows(f->lvFormate, 0), c.captions);
            EXPECT_EQ(EfRows(f->lvFormate, 1), c.formats);
            if (!c.sample.isEmpty())
                EXPECT_EQ(f->edBsp->text(), c.sample);
            else
                EXPECT_FALSE(f->edBsp->text().isEmpty()) << "now as a sample";
        });
    }
}

TEST_F(ExportFormatTest, EnumerationWithoutDictionaryOffersOnlyTheLongNamesOfItsType)
{
    // The chain leads from the class to its property Anrede and supplies both the value class and
    // the names of the enumeration.
    TCPropInfoChain pic(TEfKunde::StaticClass(), QStringLiteral("Anrede"));
    Show(pic.GetValueClass(), &pic, QString(), [&](TfmExportFormatD* f) {
        EXPECT_EQ(EfRows(f->lvFormate, 0), QStringList({"Lang"}));
        EXPECT_EQ(EfRows(f->lvFormate, 1), QStringList({"Herr|Frau|Firma"}));
        EXPECT_EQ(f->edBsp->text(), "0");
    });
}

TEST_F(ExportFormatTest, ChosenRowFormatsTheSampleAndOkHandsTheFormatBack)
{
    QString format;
    const int result = Show(TValueLongint::StaticClass(), nullptr, QStringLiteral("#0"), [&](TfmExportFormatD* f) {
        EXPECT_EQ(f->edFormat->text(), "#0");
        EXPECT_EQ(f->edFormatiert->text(), "123");
        f->lvFormate->setFocus();
        EfPress(f->lvFormate, Qt::Key_Home);
        // From row 0 three steps down lead to row 3, the percent format.
        for (int i = 0; i < 3; ++i)
            EfPress(f->lvFormate, Qt::Key_Down);
        EXPECT_EQ(f->edFormat->text(), "#0%");
        // The format only appends the sign and does not multiply: 123 becomes 123%, not 12300%.
        EXPECT_EQ(f->edFormatiert->text(), "123%");
        // the sample is the user's to change
        f->edBsp->setFocus();
        f->edBsp->selectAll();
        QTest::keyClicks(f->edBsp, "7");
        EXPECT_EQ(f->edFormatiert->text(), "7%");
        EfPress(f, Qt::Key_F12);
    }, &format);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(format, "#0%");

    // The variable still holds "#0%" from the first run, so finding "#0" afterwards proves that
    // Cancel handed back the format passed in, without the typed ".00".
    const int cancelled = Show(TValueLongint::StaticClass(), nullptr, QStringLiteral("#0"), [&](TfmExportFormatD* f) {
        f->edFormat->setFocus();
        QTest::keyClicks(f->edFormat, ".00");
        EfPress(f, Qt::Key_Escape);
    }, &format);
    EXPECT_EQ(cancelled, mrCancel);
    EXPECT_EQ(format, "#0");
}

TEST_F(ExportFormatTest, SampleTheValueCannotReadIsReportedAndTheDialogStaysOpen)
{
    const int result = Show(TValueLongint::StaticClass(), nullptr, QStringLiteral("#0"), [&](TfmExportFormatD* f) {
        f->edBsp->setFocus();
        f->edBsp->selectAll();
        // Announced before typing, because the sample is read on each change and "x" replaces the
        // whole number at once.
        scope.services.ExpectMessage(QString(), mrOk);
        QTest::keyClicks(f->edBsp, "x");
        EXPECT_TRUE(f->edFormatiert->text().isEmpty());
        EXPECT_TRUE(f->isVisible());
        // An unreadable sample empties the preview but does not block OK, since only the format is
        // handed back.
        EfPress(f, Qt::Key_F12);
    });
    EXPECT_EQ(result, mrOk);
}

} // namespace
