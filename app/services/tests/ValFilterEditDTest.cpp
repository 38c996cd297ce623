// The editors of saved value filters driven by keys: conditions typed into the grid are stored and
// shown again, refused conditions keep the input and store nothing, several filters are stored
// together or not at all.

#include "app/services/FValFilterEditD.h"
#include "app/services/ValFilter.h"

#include "tests/MandantTestDb.h"

#include "base/forms/UiServices.h"
#include "datamodel/services/FilterProfiles.h"

#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

namespace {

// Each key goes to the widget that has the focus then: the first key of a cell opens its editor.
void vfeTippen(const QString& text)
{
    // A widget fetched once before the loop would go on receiving the text after the cell's editor
    // has taken the focus. An empty text sends no key at all and so opens no editor.
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

void vfeTaste(int key, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    // Fatal, but it ends only this helper: the calling test runs on to its next step.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mod);
}

// Types one condition from the current cell on: field, Tab, from, Tab, to.
void vfeZeileTippen(const QString& feld, const QString& von, const QString& bis)
{
    // No Tab follows the last text, so its editor is still open when the caller sends the next
    // key, be it Insert for another row or F12 to store.
    vfeTippen(feld);
    vfeTaste(Qt::Key_Tab);
    vfeTippen(von);
    vfeTaste(Qt::Key_Tab);
    vfeTippen(bis);
}

// Joins each condition to "field|from|to", so that one comparison covers the whole grid and a
// failure prints readable rows.
QStringList vfeZeilen(TValFilterRaster* r)
{
    QStringList z;
    for (const TValFilterBedingung& b : r->Bedingungen())
        z << b[0] + QLatin1Char('|') + b[1] + QLatin1Char('|') + b[2];
    return z;
}

// The three addresses are chosen so that either condition shows in the result: M* alone keeps
// Meier and Müller, the year 2020 alone keeps Meier and Huber, and both together keep only Meier.
class ValFilterEditDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dates in the tests are typed day first, as in 31.12.2020. The default locale holds for
        // the whole process, so TearDown sets it back to C.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        InitializeFilterProfiles();
        meier2020 = vfeAdresse(QStringLiteral("1"), QStringLiteral("Meier"), TDateTime::EncodeDate(2020, 5, 1));
        meier2019 = vfeAdresse(QStringLiteral("2"), QStringLiteral("Müller"), TDateTime::EncodeDate(2019, 5, 1));
        huber2020 = vfeAdresse(QStringLiteral("3"), QStringLiteral("Huber"), TDateTime::EncodeDate(2020, 5, 1));
    }
    void TearDown() override
    {
        // EXPECT and not ASSERT: after a failed check the profiles and the locale must still be
        // put back, or the next test would start with them.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(TransactionActive());
        FinalizeFilterProfiles();
        QLocale::setDefault(QLocale::c());
    }

    static std::unique_ptr<TBaseAdresse> vfeAdresse(const QString& nummer, const QString& firma, TDateTime anlage)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SNummer(nummer);
            r.SFirmenname_1(firma);
            r.SAnlagedatum(anlage);
        });
    }

    // The addresses the saved filter lets through, by firm name; "-" when nothing is saved.
    QString durchgelassen(const QString& name)
    {
        // Loads the filter anew on each call, so the answer shows what is stored and not what an
        // editor holds. A saved filter that matches nothing gives an empty string, which differs
        // from "-".
        auto f = GetValFilterFromDB(5, name, TBaseAdresse::StaticClass());
        if (!f)
            return QStringLiteral("-");
        QStringList namen;
        for (TBaseAdresse* a : {meier2020.get(), meier2019.get(), huber2020.get()})
            if (f->Filter(a))
                namen << a->LFirmenname_1();
        return namen.join(QLatin1Char(','));
    }

    // Opens the editor of the filters with the driver working the window.
    bool bearbeiten(const QList<TFilterSpez>& filter, const std::function<void(TfmValFilterEditD*)>& driver)
    {
        // Without this flag, an edit call that returned without opening the window would pass
        // unnoticed, since none of the driver's checks would have run.
        bool gesehen = false;
        // Has to be registered before the edit call, because the window opens and the driver runs
        // inside that call.
        ui.services.ExpectModal(QStringLiteral("fmValFilterEditD"), [&](TFormBase* form) {
            auto* f = static_cast<TfmValFilterEditD*>(form);
            // The driver's keys go to the focus widget, which is null while no window of the
            // application is active.
            f->activateWindow();
            QApplication::setActiveWindow(f);
            gesehen = true;
            driver(f);
        });
        // A single filter takes the one-filter entry, which titles the window "Filter: Adresse";
        // other lists take the entry for several, titled just "Filter".
        const bool ok = filter.size() == 1 ? EditValFilter(5, filter.front()) : EditMoreValFilter(5, filter);
        EXPECT_TRUE(gesehen);
        return ok;
    }

    // Declared before the addresses and so destroyed after them: the records are released while
    // the database object still exists.
    qktest::MandantTestDb db;
    TScriptedUiScope ui;
    std::unique_ptr<TBaseAdresse> meier2020, meier2019, huber2020;
    // Both specs name the same record class and differ in the saved name, so two filters can be
    // tested against the same three addresses.
    const TFilterSpez adressen {QStringLiteral("VF-Adressen"), QStringLiteral("Adresse"), TBaseAdresse::StaticClass()};
    const TFilterSpez zweite {QStringLiteral("VF-Zweite"), QStringLiteral("Zweite Adresse"), TBaseAdresse::StaticClass()};
};

// Five sessions work on one saved name, and each starts from what the one before left in the
// database, so their order matters.
TEST_F(ValFilterEditDTest, TypedConditionsAreStoredShownAgainAndRemovedByKeys)
{
    EXPECT_TRUE(bearbeiten({adressen}, [](TfmValFilterEditD* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Filter: Adresse"));
        ASSERT_EQ(f->Seiten(), 1);
        // The grid must have the focus as soon as the window opens, because the typing below
        // starts without a click.
        ASSERT_EQ(QApplication::focusWidget(), f->Raster(0));
        vfeZeileTippen(QStringLiteral("Firmenname_1"), QStringLiteral("M*"), QStringLiteral("M*"));
        vfeTaste(Qt::Key_Insert);
        vfeZeileTippen(QStringLiteral("Anlagedatum"), QStringLiteral("01.01.2020"), QStringLiteral("31.12.2020"));
        // F12 while the last cell is still being edited: its text counts.
        vfeTaste(Qt::Key_F12);
    }));
    // M* keeps out Huber, and the date range keeps out Müller, who was created in 2019.
    EXPECT_EQ(durchgelassen(adressen.Name), QStringLiteral("Meier"));

    // Shown again as typed; stored again unchanged, it lets the same through.
    EXPECT_TRUE(bearbeiten({adressen}, [](TfmValFilterEditD* f) {
        EXPECT_EQ(vfeZeilen(f->Raster(0)),
                  QStringList({QStringLiteral("Firmenname_1|M*|M*"), QStringLiteral("Anlagedatum|01.01.2020|31.12.2020")}));
        vfeTaste(Qt::Key_F12);
    }));
    EXPECT_EQ(durchgelassen(adressen.Name), QStringLiteral("Meier"));

    // A row deleted and then cancelled changes nothing.
    EXPECT_FALSE(bearbeiten({adressen}, [](TfmValFilterEditD* f) {
        // Ctrl+Delete removes the current row, which is the first one after opening, so the date
        // condition is left.
        vfeTaste(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(vfeZeilen(f->Raster(0)), QStringList({QStringLiteral("Anlagedatum|01.01.2020|31.12.2020")}));
        vfeTaste(Qt::Key_Escape);
    }));
    EXPECT_EQ(durchgelassen(adressen.Name), QStringLiteral("Meier"));

    EXPECT_TRUE(bearbeiten({adressen}, [](TfmValFilterEditD* f) {
        vfeTaste(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(vfeZeilen(f->Raster(0)), QStringList({QStringLiteral("Anlagedatum|01.01.2020|31.12.2020")}));
        vfeTaste(Qt::Key_F12);
    }));
    EXPECT_EQ(durchgelassen(adressen.Name), QStringLiteral("Meier,Huber"));

    // Without conditions the saved filter goes.
    EXPECT_TRUE(bearbeiten({adressen}, [](TfmValFilterEditD* f) {
        vfeTaste(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_TRUE(vfeZeilen(f->Raster(0)).isEmpty());
        // The grid keeps one blank row to type in, although it reports no condition for it.
        EXPECT_EQ(f->Raster(0)->rowCount(), 1);
        vfeTaste(Qt::Key_F12);
    }));
    EXPECT_FALSE(ValFilterVorhanden(5, adressen.Name));
}

TEST_F(ValFilterEditDTest, ARefusedConditionIsNamedAndKeepsTheInputAndTheSavedFilter)
{
    // Saved without the editor, so the row typed below is the second one, as the message "Zeile 2"
    // expects. H to HZ is a plain text range that holds Huber.
    auto vorher = makeValFilterX(TBaseAdresse::StaticClass(), {{QStringLiteral("Firmenname_1"), QStringLiteral("H"), QStringLiteral("HZ")}});
    SaveValFilterToDB(5, adressen.Name, vorher.get());
    // Three reasons for a refusal: an unknown field, a row without a field, and a bound that is no
    // date, as 32.13.2020 has neither a valid day nor a valid month.
    const struct {
        const char* feld;
        const char* von;
        const char* bis;
        const char* meldung;
    } faelle[] = {
        {"Gibtsnicht", "1", "2", "das Feld \"Gibtsnicht\""},
        {"", "A", "B", "Adresse: Zeile 2 nennt kein Feld."},
        {"Anlagedatum", "32.13.2020", "31.12.2020", "\"Anlagedatum\""},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.meldung);
        EXPECT_FALSE(bearbeiten({adressen}, [&](TfmValFilterEditD* f) {
            vfeTaste(Qt::Key_Insert);
            if (*fall.feld)
                vfeTippen(QString::fromUtf8(fall.feld));
            vfeTaste(Qt::Key_Tab);
            vfeTippen(QString::fromUtf8(fall.von));
            vfeTaste(Qt::Key_Tab);
            vfeTippen(QString::fromUtf8(fall.bis));
            // Announced before F12, because the message comes up while that key is being handled.
            ui.services.ExpectMessage(QString::fromUtf8(fall.meldung), mrOk);
            vfeTaste(Qt::Key_F12);
            // mrNone means that the window has not been closed by the refused F12.
            EXPECT_EQ(f->ModalResult(), mrNone);
            EXPECT_EQ(vfeZeilen(f->Raster(0)).size(), 2);
            // value(1) gives an empty string if the row is missing, so the check fails instead of
            // reading past the end of the list.
            EXPECT_EQ(vfeZeilen(f->Raster(0)).value(1),
                      QString::fromUtf8(fall.feld) + QLatin1Char('|') + QString::fromUtf8(fall.von) + QLatin1Char('|')
                          + QString::fromUtf8(fall.bis));
            // The window is still open after the refusal; Escape ends it and makes bearbeiten()
            // return false.
            vfeTaste(Qt::Key_Escape);
        }));
        EXPECT_EQ(durchgelassen(adressen.Name), QStringLiteral("Huber"));
    }
}

TEST_F(ValFilterEditDTest, SeveralFiltersAreStoredTogetherOrNotAtAll)
{
    EXPECT_TRUE(bearbeiten({adressen, zweite}, [this](TfmValFilterEditD* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Filter"));
        ASSERT_EQ(f->Seiten(), 2);
        EXPECT_EQ(f->pcFilter->tabText(1), QStringLiteral("Zweite Adresse"));
        vfeZeileTippen(QStringLiteral("Firmenname_1"), QStringLiteral("H*"), QStringLiteral("H*"));
        QTabBar* reiter = f->pcFilter->tabBar();
        // The keys follow the focus, so the page is changed by a click as a user would do it, and
        // the focus is checked before the typing goes on.
        QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(1).center());
        ASSERT_EQ(f->pcFilter->currentIndex(), 1);
        ASSERT_EQ(QApplication::focusWidget(), f->Raster(1));
        // The lower bound sorts after the upper one. That is no reason for a refusal; only the
        // date row below is.
        vfeZeileTippen(QStringLiteral("Firmenname_1"), QStringLiteral("Mz"), QStringLiteral("A"));
        vfeTaste(Qt::Key_Insert);
        vfeZeileTippen(QStringLiteral("Anlagedatum"), QStringLiteral("01.01.2020"), QStringLiteral("kein Datum"));
        // The second page is refused: the first is not stored either.
        ui.services.ExpectMessage(QStringLiteral("\"Anlagedatum\""), mrOk);
        vfeTaste(Qt::Key_F12);
        EXPECT_EQ(f->ModalResult(), mrNone);
        EXPECT_EQ(f->pcFilter->currentIndex(), 1);
        EXPECT_FALSE(ValFilterVorhanden(5, QStringLiteral("VF-Adressen")));
        // The refused row is still the current one, so this removes just that row and the second
        // F12 can store both pages.
        vfeTaste(Qt::Key_Delete, Qt::ControlModifier);
        vfeTaste(Qt::Key_F12);
    }));
    // The second filter gives an empty string below and not "-": it is stored, but matches no
    // address.
    EXPECT_EQ(durchgelassen(adressen.Name), QStringLiteral("Huber"));
    // A reversed range lets nothing through, as typed.
    EXPECT_EQ(durchgelassen(zweite.Name), QString());

    // A store that fails for the second name keeps the first as it was.
    auto neu = makeValFilterX(TBaseAdresse::StaticClass(), {{QStringLiteral("Firmenname_1"), QStringLiteral("M"), QStringLiteral("MZ")}});
    // The blank name is refused after a valid first entry. Had that entry stayed stored, Meier
    // would pass instead of Huber.
    EXPECT_THROW(SaveValFiltersToDB(5, {{adressen.Name, neu.get()}, {QStringLiteral(" "), neu.get()}}), EValFilterFehler);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(durchgelassen(adressen.Name), QStringLiteral("Huber"));
}

} // namespace
