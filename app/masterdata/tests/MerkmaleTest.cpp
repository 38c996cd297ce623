// The client's own attributes from the main menu: the tables that carry them (customers with
// their prospects on one line), the attributes of one table in display order with moving by
// Ctrl+Up/Ctrl+Down, and the attribute form with its name rule, its type and the values a new
// attribute starts with.

#include "StammFenster.h"

#include "app/masterdata/FMerkmale.h"
#include "app/services/AlleProgsBeenden.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMerkmal.h"

#include "base/controls/FEnumB.h"
#include "base/controls/MkCtrlsEdits.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QDropEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <functional>

namespace {

using stammtest::StammFenster;

// Gives the table name of a record class, so the tests don't repeat names that belong to the data
// model.
QString tabelle(TRecordClass cls) { return cls->GetTableName(); }

// Fixture for the attribute dialogs. tabellen() opens the table list from the menu, merkmaleVon()
// goes on to the attributes of one table, and ordnung() reads the stored result once the dialogs
// are closed.
class Merkmale : public StammFenster {
protected:
    // Inserts one attribute directly, past the form, with the given place in the order. The return
    // value is the ID of the new record.
    static int32_t beschreibung(const QString& tab, const char* name, TMerkmalTyp typ, int32_t ordnung)
    {
        return qktest::MandantTestDb::Insert<TBaseMerkmalBeschreibung>([&](TBaseMerkmalBeschreibung& b) {
                   b.STableName(tab);
                   b.SBezeichnung(QString::fromLatin1(name));
                   b.STyp_Nr(typ);
                   b.fOrdnung = ordnung;
               })->fID;
    }
    // The table's attributes as "name:order" in display order.
    static QString ordnung(const QString& tab)
    {
        QStringList t;
        TBaseMerkmalBeschreibung b;
        b.GetPB()->SetStatusFilter({4, 9});
        // The smallest possible order number makes the search begin before the table's first
        // attribute, whatever its order is. The loop ends with another table's name or at the end
        // of the records.
        b.SetKeyOrdnung(tab, INT_MIN);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.LTableName() == tab; b.GetPB()->Next())
            t << b.LBezeichnung().trimmed() + u':' + QString::number(b.fOrdnung);
        return t.join(u'|');
    }
    // Looks a table up by the name shown in the first column and returns the "Ja" or "Nein" of the
    // second. "(fehlt)" keeps a missing row apart from an empty cell.
    static QString zeile(TfmDBMerkmalB* m, const QString& text)
    {
        for (int i = 0; i < m->lvData->topLevelItemCount(); ++i)
            if (m->lvData->topLevelItem(i)->text(0) == text)
                return m->lvData->topLevelItem(i)->text(1);
        return QStringLiteral("(fehlt)");
    }
    // Collects one column over the rows of a plain tree widget, top to bottom. The table list
    // hands over its widget here, while the attribute lists use the inherited Spalte() with the
    // form.
    static QStringList spalte(QTreeWidget* lv, int s)
    {
        QStringList t;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            t << lv->topLevelItem(i)->text(s);
        return t;
    }
    // Clicks the middle of a column header, so the list sorts through its own reaction to the
    // click. The position is worked out in the header's viewport, because that is the widget that
    // receives the mouse.
    static void klickSpalte(QTreeWidget* lv, int s)
    {
        QHeaderView* h = lv->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(s) + h->sectionSize(s) / 2, h->height() / 2));
        QApplication::processEvents();
    }
    // The table list from the main menu, worked by driver, which ends it.
    void tabellen(const std::function<void(TfmDBMerkmalB*)>& driver)
    {
        // The driver is held by reference. That works because the command runs the dialog to its
        // end before this method returns.
        ui.services.ExpectModal(QStringLiteral("fmDBMerkmalB"), [&](TFormBase* f) { driver(static_cast<TfmDBMerkmalB*>(f)); });
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("acDBMerkmale"));
        ASSERT_TRUE(befehl);
        befehl(main);
        QApplication::processEvents();
    }
    // The attributes of the table shown as text, opened from the table list with its button.
    void merkmaleVon(const QString& text, const std::function<void(TfmMerkmalbeschreibungB*)>& driver)
    {
        // Two modal dialogs nest here: the table list stays open underneath while the driver works
        // the attribute list. The driver must close the attribute list itself, and the Escape at
        // the end closes the table list.
        tabellen([&](TfmDBMerkmalB* m) {
            // The text has to match the whole line as shown. Customers, for example, stand there
            // together with the prospects and not under their bare table name.
            for (int i = 0; i < m->lvData->topLevelItemCount(); ++i)
                if (m->lvData->topLevelItem(i)->text(0) == text)
                    m->lvData->setCurrentItem(m->lvData->topLevelItem(i));
            ui.services.ExpectModal(QStringLiteral("fmMerkmalbeschreibungB"),
                                    [&](TFormBase* f) { driver(static_cast<TfmMerkmalbeschreibungB*>(f)); });
            // The click returns only after the attribute list has been closed, because that list
            // runs modally inside it.
            QTest::mouseClick(m->nbVerwalten, Qt::LeftButton);
            QApplication::processEvents();
            Taste(m->lvData, Qt::Key_Escape);
        });
    }
    // Selects a row, counted from 0, in a browse form of any kind; the value list uses it. Pending
    // events are processed so that the buttons follow the new row before they are checked.
    static void waehleZeile(TFormCustomBrowse* b, int zeile)
    {
        b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
        QApplication::processEvents();
    }
    // The same for the attribute list. Tests call it before each look at the up and down actions,
    // since their state depends on the selected row.
    static void waehle(TfmMerkmalbeschreibungB* b, int zeile)
    {
        b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
        QApplication::processEvents();
    }
};

// Gives the customers one attribute and then reads the table list: which tables it shows, the
// Ja/Nein column, the first order and the order after clicks on a header.
TEST_F(Merkmale, TheTableListShowsCustomersWithProspectsAndWhetherATableHasAttributes)
{
    const QString kunde = tabelle(TBaseKunde::StaticClass());
    const QString interessent = tabelle(TBaseInteressent::StaticClass());
    const QString sachkonto = tabelle(TBaseSachkonto::StaticClass());
    beschreibung(kunde, "Farbe", mtText, 1);
    tabellen([&](TfmDBMerkmalB* m) {
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Tabellenmerkmale"));
        const QStringList namen = spalte(m->lvData, 0);
        // Exactly one line is expected for customers and prospects together.
        EXPECT_EQ(namen.count(kunde + QStringLiteral(" / ") + interessent), 1) << namen.join(u'|').toStdString();
        // prospects share the customers' attributes; addresses and the attribute tables carry none
        for (const QString& fehlt : {interessent, tabelle(TBaseAdresse::StaticClass()), tabelle(TBaseMerkmalBeschreibung::StaticClass()),
                                     tabelle(TBaseMerkmalAuspraegung::StaticClass()), tabelle(TBaseLieferadresse::StaticClass())})
            EXPECT_FALSE(namen.contains(fehlt)) << fehlt.toStdString();
        EXPECT_EQ(zeile(m, kunde + QStringLiteral(" / ") + interessent), QStringLiteral("Ja"));
        EXPECT_EQ(zeile(m, sachkonto), QStringLiteral("Nein"));
        EXPECT_EQ(m->lvData->currentItem(), m->lvData->topLevelItem(0)) << "the first table is selected";
        QStringList sortiert = namen;
        // The expected order is built from the shown names themselves, compared without regard to
        // case, so the test needs no fixed list of tables.
        std::sort(sortiert.begin(), sortiert.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(namen, sortiert) << "by table name";
        // the second column, then the same column again the other way round
        klickSpalte(m->lvData, 1);
        // "Ja" sorts before "Nein", so the first click brings the customers' line to the top. The
        // second click reverses the order and puts it last.
        EXPECT_EQ(m->lvData->topLevelItem(0)->text(1), QStringLiteral("Ja"));
        klickSpalte(m->lvData, 1);
        EXPECT_EQ(m->lvData->topLevelItem(0)->text(1), QStringLiteral("Nein"));
        EXPECT_EQ(m->lvData->topLevelItem(m->lvData->topLevelItemCount() - 1)->text(1), QStringLiteral("Ja"));
        Taste(m->lvData, Qt::Key_Escape);
    });
}

// Moves two of three attributes by keyboard and checks the list after each move, then the stored
// order numbers after closing. The expected names show which attribute sits in which row when the
// next row is selected.
TEST_F(Merkmale, CtrlUpAndDownMoveAnAttributeAndTheOneThereFollowsIt)
{
    const QString tab = tabelle(TBaseSachkonto::StaticClass());
    beschreibung(tab, "Erstes", mtText, 1);
    beschreibung(tab, "Zweites", mtGanzzahl, 2);
    // The order jumps from 2 to 5 to leave a gap. The stored result 1, 2, 3 then shows that moving
    // renumbers the attributes and doesn't merely swap two numbers.
    beschreibung(tab, "Drittes", mtDatum, 5);
    // another table's attribute stays out of the list and in its place
    beschreibung(tabelle(TBaseKunde::StaticClass()), "Fremd", mtText, 1);
    merkmaleVon(tab, [&](TfmMerkmalbeschreibungB* b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Merkmale für ") + tab);
        EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("Erstes|Zweites|Drittes"));
        EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("Text|Ganzzahl|Datum"));
        waehle(b, 0);
        EXPECT_FALSE(b->acNachOben->isEnabled()) << "the first cannot go up";
        EXPECT_TRUE(b->acNachUnten->isEnabled());
        waehle(b, 1);
        // Row 1 is "Zweites". Moving it up puts it first and pushes "Erstes" to row 1, and the
        // selection goes along, so the up action is now disabled.
        Taste(b->lvData, Qt::Key_Up, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("Zweites|Erstes|Drittes"));
        EXPECT_EQ(b->lvData->currentItem()->text(0).trimmed(), QStringLiteral("Zweites")) << "the moved one stays selected";
        EXPECT_FALSE(b->acNachOben->isEnabled());
        EXPECT_TRUE(b->FExclusiv) << "moving needs the other users out";
        waehle(b, 2);
        EXPECT_FALSE(b->acNachUnten->isEnabled()) << "the last cannot go down";
        // After the first move row 1 holds "Erstes". Moving it down lets "Drittes" take its place.
        waehle(b, 1);
        Taste(b->lvData, Qt::Key_Down, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("Zweites|Drittes|Erstes"));
        Taste(b->lvData, Qt::Key_Escape);
    });
    // each move makes room at the new place, so the orders close up behind the moved one
    EXPECT_EQ(ordnung(tab), QStringLiteral("Zweites:1|Drittes:2|Erstes:3"));
    // The customers' attribute has the same order number, 1, as one of the moved ones. It must
    // keep it, because a move concerns a single table.
    EXPECT_EQ(ordnung(tabelle(TBaseKunde::StaticClass())), QStringLiteral("Fremd:1"));
    EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt()) << "closing the list gives the others their access back";
}

// Adds an enumeration through the form and checks three things: its place in the order, its stored
// type, and the one value that is created along with it.
TEST_F(Merkmale, ANewEnumerationIsAppendedWithItsOneAutomaticValueAsDefault)
{
    const QString tab = tabelle(TBaseSachkonto::StaticClass());
    // Orders 1, 2 and 5 tell two rules apart. The new attribute gets 6, one more than the highest
    // order, and not 4, one more than the number of attributes.
    for (auto [name, ord] : {std::pair {"A1", 1}, std::pair {"A2", 2}, std::pair {"A5", 5}})
        beschreibung(tab, name, mtText, ord);
    merkmaleVon(tab, [&](TfmMerkmalbeschreibungB* b) {
        // The first row is selected before Insert, yet the new attribute goes to the end, so the
        // selection does not decide its place.
        waehle(b, 0);
        ui.services.ExpectModal(QStringLiteral("fmMerkmalbeschreibungD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmMerkmalbeschreibungD*>(f);
            FeldTippe(d->edBezeichnung, QStringLiteral("Farbe"));
            EXPECT_EQ(QApplication::focusWidget(), d->edTyp) << "the type follows the name";
            // a number shows its decimals with 2 proposed; other types have none
            Tippe(QStringLiteral("z"), false);
            EXPECT_EQ(d->edTyp->text(), QStringLiteral("Z"));
            EXPECT_EQ(d->lbTypText->text(), QStringLiteral("Zahl"));
            EXPECT_FALSE(d->edKommastellen->isHidden());
            EXPECT_EQ(d->edKommastellen->text(), QStringLiteral("2"));
            EXPECT_TRUE(d->nbWerte->isHidden());
            Tippe(QStringLiteral("a"), false);
            EXPECT_EQ(d->lbTypText->text(), QStringLiteral("Aufzählung"));
            EXPECT_TRUE(d->edKommastellen->isHidden());
            // The button for the values appears for an enumeration, while the decimals that belong
            // to a number are hidden again.
            EXPECT_FALSE(d->nbWerte->isHidden());
            Ok();
            QApplication::processEvents();
            // OK stores the new attribute and leaves the form open, so Cancel is needed to get
            // back to the list.
            d->nbCancel->click();
            QApplication::processEvents();
        });
        Taste(b->lvData, Qt::Key_Insert);
        QApplication::processEvents();
        EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("A1|A2|A5|Farbe"));
        Taste(b->lvData, Qt::Key_Escape);
    });
    EXPECT_EQ(ordnung(tab), QStringLiteral("A1:1|A2:2|A5:5|Farbe:6"));
    TMerkmalBeschreibung neu;
    neu.GetPB()->SetStatusFilter({4});
    neu.SetKeyBezeichnung(tab, QStringLiteral("Farbe"));
    // Get(5) asks for the exact key, table plus name. A missing record would come back as status
    // 4, which the filter admits, and the assertion would then stop the test before the fields are
    // used.
    neu.GetPB()->Get(5);
    ASSERT_EQ(neu.GetPB()->status(), 0);
    EXPECT_EQ(neu.LTyp_Nr(), mtEnum);
    QStringList werte;
    TBaseMerkmalAuspraegung a;
    a.GetPB()->SetStatusFilter({4, 9});
    // The empty code sorts before "0000", so the walk begins at the first value of this attribute.
    // It ends as soon as a value belongs to another attribute.
    a.SetKeyAuspraegung(neu.fID, QString());
    // The star marks the value whose ID the attribute holds as its default. This ties the two
    // records together: the automatic value exists and the attribute points to it.
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fMerkmal_ID == neu.fID; a.GetPB()->Next())
        werte << a.LAuspraegung().trimmed() + u' ' + a.LBezeichnung().trimmed() + (a.fID == neu.fDefault_ID ? QStringLiteral(" *") : QString());
    EXPECT_EQ(werte.join(u'|'), QStringLiteral("0000 automatisch_angelegt *"));
}

// Opens a stored attribute, tries four refused names in the same form and then one that is
// accepted. The type is checked first, as it can no longer be changed.
TEST_F(Merkmale, ANameMustBeAnIdentifierAndAStoredTypeStays)
{
    const QString tab = tabelle(TBaseSachkonto::StaticClass());
    beschreibung(tab, "Alt", mtText, 1);
    const char* const regel = "Die 'Bezeichnung' kann nur aus '_', Buchstaben(A..Z) oder Ziffern bestehen und darf auch nicht mit einer Ziffer beginnen. ";
    merkmaleVon(tab, [&](TfmMerkmalbeschreibungB* b) {
        waehle(b, 0);
        ui.services.ExpectModal(QStringLiteral("fmMerkmalbeschreibungD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmMerkmalbeschreibungD*>(f);
            EXPECT_FALSE(d->edTyp->isEnabled()) << "a stored attribute keeps its type";
            EXPECT_EQ(d->edTyp->text(), QStringLiteral("T"));
            struct Fall {
                const char* name;
                const char* meldung;
            };
            // The refused names are: a leading digit, a hyphen, a blank, and nothing at all. The
            // empty name has its own message, so it is told apart from a badly formed one.
            for (const Fall& c : {Fall {"1abc", regel}, Fall {"a-b", regel}, Fall {"a b", regel}, Fall {"", "'Bezeichnung' darf nicht leer sein."}}) {
                FeldTippe(d->edBezeichnung, QString::fromLatin1(c.name));
                // The message is registered before OK because it appears while OK is running.
                // Afterwards the form must still be open with the focus back on the name, ready
                // for the next case.
                ui.services.ExpectMessage(QString::fromUtf8(c.meldung), 1);
                Ok();
                QApplication::processEvents();
                EXPECT_TRUE(d->isVisible()) << c.name;
                EXPECT_EQ(QApplication::focusWidget(), d->edBezeichnung) << c.name;
            }
            // Shows the allowed side of the rule: an underscore is accepted, and so is a digit
            // that doesn't come first.
            FeldTippe(d->edBezeichnung, QStringLiteral("Farbe_2"));
            Ok();
            QApplication::processEvents();
        });
        Taste(b->lvData, Qt::Key_Return);
        QApplication::processEvents();
        Taste(b->lvData, Qt::Key_Escape);
    });
    // The rename keeps the attribute's order number 1, and no second record appears under the old
    // name.
    EXPECT_EQ(ordnung(tab), QStringLiteral("Farbe_2:1"));
}

// The values of a new attribute, opened from its form's "Werte", which first stores the form.
TEST_F(Merkmale, AnEnumerationsValuesProposeTheNextCodeAndTakeOverTheDefault)
{
    const QString tab = tabelle(TBaseSachkonto::StaticClass());
    // Filled inside the nested dialogs and compared after these have closed. One entry is one
    // column of the value list, with its rows joined by commas.
    QStringList vorher, nachher;
    merkmaleVon(tab, [&](TfmMerkmalbeschreibungB* b) {
        ui.services.ExpectModal(QStringLiteral("fmMerkmalbeschreibungD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmMerkmalbeschreibungD*>(f);
            FeldTippe(d->edBezeichnung, QStringLiteral("Farbe"));
            Tippe(QStringLiteral("a"), false);
            ui.services.ExpectModal(QStringLiteral("fmMerkmalauspraegungB"), [&](TFormBase* wf) {
                auto* w = static_cast<TfmMerkmalauspraegungB*>(wf);
                EXPECT_EQ(w->windowTitle(), QStringLiteral("Werte für 'Farbe'"));
                // The columns are name, code and default mark. With the one automatic value this
                // gives "automatisch_angelegt|0000|Ja".
                for (int s : {0, 1, 2})
                    vorher << Spalte(w, s).join(u',');
                ui.services.ExpectModal(QStringLiteral("fmMerkmalAuspraegungD"), [&](TFormBase* vf) {
                    auto* v = static_cast<TfmMerkmalAuspraegungD*>(vf);
                    EXPECT_EQ(v->edAuspraegung->text().trimmed(), QStringLiteral("0001")) << "the next code after 0000";
                    EXPECT_TRUE(v->cbStandard->isEnabled()) << "another value exists";
                    FeldTippe(v->edBezeichnung, QStringLiteral("Rot"));
                    // Space ticks the default for the new value, and the box then locks itself.
                    // Storing it takes the mark away from the automatic value, since there is one
                    // default.
                    Taste(v->cbStandard, Qt::Key_Space);
                    EXPECT_TRUE(v->cbStandard->isChecked());
                    EXPECT_FALSE(v->cbStandard->isEnabled()) << "a default is changed by making another one the default";
                    Ok();
                    QApplication::processEvents();
                    v->nbCancel->click();
                    QApplication::processEvents();
                });
                Taste(w->lvData, Qt::Key_Insert);
                QApplication::processEvents();
                for (int s : {0, 1, 2})
                    nachher << Spalte(w, s).join(u',');
                Taste(w->lvData, Qt::Key_Escape);
            });
            // Space presses the button. The form stores the new attribute first, because values
            // need a stored attribute to belong to, and then opens the value list.
            Taste(d->nbWerte, Qt::Key_Space);
            QApplication::processEvents();
            // The same lock as for an attribute opened from the list: once stored, its type is
            // fixed, even though the form was opened to add it.
            EXPECT_TRUE(d->edTyp->isEnabled() == false) << "the form holds the stored description now";
            d->nbCancel->click();
            QApplication::processEvents();
        });
        Taste(b->lvData, Qt::Key_Insert);
        QApplication::processEvents();
        Taste(b->lvData, Qt::Key_Escape);
    });
    EXPECT_EQ(vorher.join(u'|'), QStringLiteral("automatisch_angelegt|0000|Ja"));
    // Both rows are there after the insert, and the default has moved: the old value shows "Nein",
    // the new one "Ja".
    EXPECT_EQ(nachher.join(u'|'), QStringLiteral("automatisch_angelegt,Rot|0000,0001|Nein,Ja"));
}

// A yes/no attribute comes with the values J and N. The test tries to add and delete values by
// button state and by key, then checks that the two are unchanged.
TEST_F(Merkmale, AYesNoAttributeKeepsItsTwoValues)
{
    const QString tab = tabelle(TBaseSachkonto::StaticClass());
    QStringList werte;
    merkmaleVon(tab, [&](TfmMerkmalbeschreibungB* b) {
        ui.services.ExpectModal(QStringLiteral("fmMerkmalbeschreibungD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmMerkmalbeschreibungD*>(f);
            FeldTippe(d->edBezeichnung, QStringLiteral("Aktiv"));
            Tippe(QStringLiteral("j"), false);
            EXPECT_EQ(d->lbTypText->text(), QStringLiteral("Ja/Nein"));
            ui.services.ExpectModal(QStringLiteral("fmMerkmalauspraegungB"), [&](TFormBase* wf) {
                auto* w = static_cast<TfmMerkmalauspraegungB*>(wf);
                // A row is selected first, so the disabled delete button and the Delete key are
                // tried with something there to delete.
                waehleZeile(w, 0);
                for (QPushButton* k : {w->nbNeu, w->nbVorbild, w->nbLoeschen})
                    EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
                // Insert and Delete change nothing
                Taste(w->lvData, Qt::Key_Insert);
                // The keys are tried as well as the buttons, because they reach the list by
                // another way than a disabled button.
                Taste(w->lvData, Qt::Key_Delete);
                QApplication::processEvents();
                werte = Spalte(w, 1);
                Taste(w->lvData, Qt::Key_Escape);
            });
            Taste(d->nbWerte, Qt::Key_Space);
            QApplication::processEvents();
            d->nbCancel->click();
            QApplication::processEvents();
        });
        Taste(b->lvData, Qt::Key_Insert);
        QApplication::processEvents();
        Taste(b->lvData, Qt::Key_Escape);
    });
    // Sorted before the comparison, so the test says nothing about the order in which the list
    // shows the two values.
    werte.sort();
    EXPECT_EQ(werte.join(u'|'), QStringLiteral("J|N"));
}

} // namespace

namespace {

// A drag over the attribute list as the list's own drag delivers it, dropped at a point.
void ziehenUndAblegen(QTreeWidget* lv, const QPoint& bei)
{
    QMimeData daten;
    // This is the data type Qt's item views give their own drags, which is why the list accepts
    // it. The content names no row: the attribute that moves is the one selected before the call.
    daten.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray("1"));
    QWidget* vp = lv->viewport();
    // A drop is delivered as enter, move and drop, in this order, and to the viewport, since that
    // is where a scrolling view receives drag events.
    QDragEnterEvent enter(bei, Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    QDragMoveEvent move(bei, Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QDropEvent drop(bei, Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    QApplication::processEvents();
}

// Drops the last attribute twice: once on empty space, where nothing may change, and once on the
// first row, whose place it then takes.
TEST_F(Merkmale, ADraggedAttributeTakesThePlaceOfTheOneItIsDroppedOn)
{
    const QString tab = tabelle(TBaseSachkonto::StaticClass());
    beschreibung(tab, "Erstes", mtText, 1);
    beschreibung(tab, "Zweites", mtGanzzahl, 2);
    beschreibung(tab, "Drittes", mtDatum, 5);
    merkmaleVon(tab, [&](TfmMerkmalbeschreibungB* b) {
        for (QAction* a : {b->acNachOben, b->acNachUnten})
            EXPECT_EQ(a->property("Category").toString(), QStringLiteral("Evidenz"));
        EXPECT_TRUE(b->lvData->dragEnabled());
        // Below the last row nothing takes the drop.
        waehle(b, 2);
        // Two pixels above the lower edge of the viewport lies below the three rows, so there is
        // no item under the cursor.
        ziehenUndAblegen(b->lvData, QPoint(5, b->lvData->viewport()->height() - 2));
        EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("Erstes|Zweites|Drittes"));
        waehle(b, 2);
        // The middle of the first row is a clear hit on "Erstes". "Drittes" moves in front of it,
        // and the other two keep their order relative to each other.
        ziehenUndAblegen(b->lvData, b->lvData->visualItemRect(b->lvData->topLevelItem(0)).center());
        EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("Drittes|Erstes|Zweites"));
        EXPECT_EQ(b->lvData->currentItem()->text(0).trimmed(), QStringLiteral("Drittes")) << "the dropped one stays selected";
        EXPECT_TRUE(b->FExclusiv) << "reordering needs the other users out";
        Taste(b->lvData, Qt::Key_Escape);
    });
    // "Drittes" goes from 5 to 1, and the two behind it shift to 2 and 3.
    EXPECT_EQ(ordnung(tab), QStringLiteral("Drittes:1|Erstes:2|Zweites:3"));
}

// While an attribute is dragged the list scrolls by a line in the band of a header's height at
// its top or bottom, and by a page on every second look while the cursor is above or below it.
TEST_F(Merkmale, DraggingNearTheListsEdgesScrollsByALineAndBeyondThemByAPage)
{
    const QString tab = tabelle(TBaseSachkonto::StaticClass());
    // The names run from M01 to M40. The leading zero makes text order equal to number order,
    // which the later comparison of the first row with "M02" relies on.
    for (int i = 1; i <= 40; ++i)
        beschreibung(tab, QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(), mtText, i);
    merkmaleVon(tab, [&](TfmMerkmalbeschreibungB* b) {
        // Row 0 is the first attribute on screen and not the first of the table, because the list
        // holds just a window of the records. Scrolling therefore shows as a change of this text.
        const auto erste = [b] { return b->lvData->topLevelItem(0)->text(0).trimmed(); };
        ASSERT_EQ(erste(), QStringLiteral("M01"));
        ASSERT_LT(b->lvData->topLevelItemCount(), 40) << "the list must be able to scroll";
        // The band at the top and bottom edge is as high as the header. Points half a band inside
        // the edge are clearly within it, whatever font the test runs with.
        const int band = b->lvData->header()->sizeHint().height();
        const int hoehe = b->lvData->viewport()->height();
        waehle(b, 0);
        QMimeData daten;
        daten.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray("1"));
        const QPoint mitte(5, hoehe / 2);
        QDragEnterEvent enter(mitte, Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b->lvData->viewport(), &enter);
        // Entering with a drag starts the timer that looks at the cursor every 200 milliseconds.
        // The test calls ZiehenRollen itself with chosen points, so it doesn't depend on waiting
        // or on the real mouse.
        EXPECT_TRUE(b->tiTimer->isActive());
        EXPECT_EQ(b->tiTimer->interval(), 200);
        b->ZiehenRollen(QPoint(5, hoehe - band / 2));
        EXPECT_EQ(erste(), QStringLiteral("M02")) << "the bottom band: a line";
        b->ZiehenRollen(QPoint(5, band / 2));
        EXPECT_EQ(erste(), QStringLiteral("M01")) << "the top band: a line back";
        // Below the list the first look does nothing and the second one scrolls a page. The pair
        // of calls shows both halves of that rhythm.
        b->ZiehenRollen(QPoint(5, hoehe + 20));
        EXPECT_EQ(erste(), QStringLiteral("M01")) << "below the list a page only every second look";
        b->ZiehenRollen(QPoint(5, hoehe + 20));
        // Going past M02 shows that more than the single line of the band was scrolled. The exact
        // row depends on the height of the window.
        EXPECT_GT(erste(), QStringLiteral("M02")) << "a page";
        const QString nachSeite = erste();
        b->ZiehenRollen(mitte);
        // Called twice, because a single look could stay without effect merely by the rule of
        // every second look.
        b->ZiehenRollen(mitte);
        EXPECT_EQ(erste(), nachSeite) << "in the middle nothing moves";
        b->ZiehenRollen(QPoint(5, -20));
        b->ZiehenRollen(QPoint(5, -20));
        // Two looks above the list give one page back, which undoes the page scrolled below it.
        EXPECT_EQ(erste(), QStringLiteral("M01")) << "above the list a page back";
        // Dropped where no row takes it: the timer stops and nothing moves.
        QDropEvent drop(QPoint(5, hoehe + 50), Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b->lvData->viewport(), &drop);
        EXPECT_FALSE(b->tiTimer->isActive());
        Taste(b->lvData, Qt::Key_Escape);
    });
    // Scrolling during the drag and the drop outside the rows leave the stored order as it was.
    EXPECT_TRUE(ordnung(tab).startsWith(QStringLiteral("M01:1|M02:2|")));
}

// F4 on the type of a new attribute lists the types; the chosen one is taken as typed.
TEST_F(Merkmale, F4OnTheTypeListsTheAttributeTypes)
{
    const QString tab = tabelle(TBaseSachkonto::StaticClass());
    beschreibung(tab, "A1", mtText, 1);
    merkmaleVon(tab, [&](TfmMerkmalbeschreibungB* b) {
        waehle(b, 0);
        ui.services.ExpectModal(QStringLiteral("fmMerkmalbeschreibungD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmMerkmalbeschreibungD*>(f);
            FeldTippe(d->edBezeichnung, QStringLiteral("Gewicht"));
            QStringList gezeigt;
            // The type list is registered inside the form's driver, before F4 opens it. It runs
            // modally within the key press, so the chosen type is in the form once the key has
            // been handled.
            ui.services.ExpectModal(QStringLiteral("fmEnumB"), [&](TFormBase* l) {
                auto* liste = static_cast<TfmEnumB*>(l);
                QApplication::processEvents();
                for (int i = 0; i < liste->lvData->ItemCount(); ++i)
                    gezeigt << liste->lvData->Item(i)->text(0).trimmed();
                // Items are counted from 0 but SetRow counts from 1, hence the added 1. A missing
                // "Z" gives -1 + 1 = 0, which the assertion catches before a row is set.
                const int zeile = int(gezeigt.indexOf(QStringLiteral("Z"))) + 1;
                ASSERT_GT(zeile, 0);
                liste->lvData->SetRow(zeile);
                QApplication::processEvents();
                Taste(liste->lvData, Qt::Key_Return);
            });
            Taste(d->edTyp, Qt::Key_F4);
            QApplication::processEvents();
            EXPECT_EQ(gezeigt.size(), 6) << gezeigt.join(u'|').toStdString();
            // The short letters are checked by content and not by position, so the order of the
            // list is left open. Together with the count of six, this means no further type is
            // listed.
            for (const char* kurz : {"J", "A", "G", "Z", "T", "D"})
                EXPECT_TRUE(gezeigt.contains(QString::fromLatin1(kurz))) << kurz;
            EXPECT_EQ(d->edTyp->text(), QStringLiteral("Z"));
            EXPECT_EQ(d->lbTypText->text(), QStringLiteral("Zahl"));
            EXPECT_EQ(d->edKommastellen->text(), QStringLiteral("2")) << "a number proposes two decimals";
            // The chosen list closed: the form is the active window again.
            QApplication::setActiveWindow(d);
            d->edBezeichnung->setFocus();
            QApplication::processEvents();
            Ok();
            QApplication::processEvents();
            d->nbCancel->click();
            QApplication::processEvents();
        });
        Taste(b->lvData, Qt::Key_Insert);
        QApplication::processEvents();
        Taste(b->lvData, Qt::Key_Escape);
    });
    TMerkmalBeschreibung neu;
    // Reads the attribute back by table and name to show that the type picked from the list was
    // stored and not just displayed.
    neu.GetPB()->SetStatusFilter({4});
    neu.SetKeyBezeichnung(tab, QStringLiteral("Gewicht"));
    neu.GetPB()->Get(5);
    ASSERT_EQ(neu.GetPB()->status(), 0);
    EXPECT_EQ(neu.LTyp_Nr(), mtZahl);
}

// Opens the table list twice. The first time it is moved and resized before closing, the second
// time it must come up in that same place and size.
TEST_F(Merkmale, TheTableListOpensWherePlacedLastTime)
{
    // The place is kept in the profile of the logged-in user.
    ASSERT_NE(systemInfo, nullptr);
    TSBenutzer benutzer;
    benutzer.Init();
    benutzer.SAnmeldename(QStringLiteral("MERKMALE"));
    benutzer.fFibu = true;
    benutzer.GetPB()->Insert();
    ASSERT_EQ(benutzer.GetPB()->status(), 0);
    systemInfo->SBenutzer(&benutzer);
    // The system info is given a pointer to a local record. The guard is declared after that
    // record, so it clears the pointer before the record ends, also when an assertion leaves the
    // test early.
    const auto abmelden = qScopeGuard([] { systemInfo->SBenutzer(nullptr); });
    QRect gesetzt;
    tabellen([&](TfmDBMerkmalB* m) {
        // The new place is taken relative to the current one, so it differs from where the list
        // opened by itself.
        gesetzt = QRect(m->x() + 37, m->y() + 21, 510, 460);
        m->setGeometry(gesetzt);
        // The geometry is read back because a window may not take the requested values exactly,
        // for instance when it has a minimum size. The second opening is compared with what really
        // applied.
        gesetzt = m->geometry();
        Taste(m->lvData, Qt::Key_Escape);
    });
    tabellen([&](TfmDBMerkmalB* m) {
        // This is a fresh run of the menu command, so place and size must come from what was kept
        // when the first list closed.
        EXPECT_EQ(m->size(), gesetzt.size());
        EXPECT_EQ(m->geometry().topLeft(), gesetzt.topLeft());
        Taste(m->lvData, Qt::Key_Escape);
    });
}

} // namespace
