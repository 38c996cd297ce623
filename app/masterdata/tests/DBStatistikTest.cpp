// The database statistics from the main menu: one row per table with its record count, files and
// their size, the totals beside; the columns sort by name or by number, a second click turns the
// order, refreshing reads the counts anew.

#include "StammFenster.h"

#include "app/masterdata/FDBStatistik.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"

#include "base/records/SSMkAccDict.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

using stammtest::StammFenster;

// Fixture whose helpers insert records through the record classes and read the statistics list
// back as shown text. A row is found by its table name in column 0, and columns 1, 2 and 3 hold
// the record count, the files and their size, so the tests depend on that column order.
class DBStatistik : public StammFenster {
protected:
    // The codes are padded to three digits, 0 giving "000" and 999 giving "999", so 1000 records
    // get 1000 different codes. The inserts of one call share one transaction; a count of 0 opens
    // and closes it empty.
    static void kategorien(int anzahl)
    {
        BeginTransaction();
        for (int i = 0; i < anzahl; ++i) {
            TBaseBARelationKategorie k;
            k.Init();
            k.SCode(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
            k.GetPB()->Insert();
        }
        EndTransaction();
    }
    // The codes start at "K0" in each call, so a second call within a test would repeat them.
    static void kontaktarten(int anzahl)
    {
        for (int i = 0; i < anzahl; ++i) {
            TBaseKontaktart k;
            k.Init();
            k.SCode(QStringLiteral("K%1").arg(i));
            k.GetPB()->Insert();
        }
    }
    // Takes the texts from top to bottom as displayed, so comparing two results compares the sort
    // order too.
    static QStringList Spalte(TfmDBStatistikB* s, int spalte)
    {
        QStringList t;
        for (int i = 0; i < s->lvData->topLevelItemCount(); ++i)
            t << s->lvData->topLevelItem(i)->text(spalte);
        return t;
    }
    // Drops the thousands dots before parsing, so "1.000" becomes 1000. Text that is no number, an
    // empty cell for one, gives 0.
    static qint64 zahl(const QString& t) { return FilterChars(t, QStringLiteral(".")).toLongLong(); }
    // The first row with that table name wins. A missing table gives "(fehlt)", which matches no
    // expected count and so shows up readably in the failed comparison.
    static QString zeile(TfmDBStatistikB* s, const QString& tabelle, int spalte)
    {
        for (int i = 0; i < s->lvData->topLevelItemCount(); ++i)
            if (s->lvData->topLevelItem(i)->text(0) == tabelle)
                return s->lvData->topLevelItem(i)->text(spalte);
        return QStringLiteral("(fehlt)");
    }
    // Clicks the middle of the section in the header's viewport, which is where a header takes its
    // mouse events, then lets queued events run so that the list can be read at once.
    static void klickSpalte(TfmDBStatistikB* s, int spalte)
    {
        QHeaderView* h = s->lvData->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(spalte) + h->sectionSize(spalte) / 2, h->height() / 2));
        QApplication::processEvents();
    }
    // Equal neighbours count as sorted, and so does a list of none or one. As numbers "3" stands
    // before "1.000"; as text it would be the other way round.
    static bool aufsteigend(const QStringList& werte, bool zahlen)
    {
        for (int i = 1; i < werte.size(); ++i)
            if (zahlen ? zahl(werte[i - 1]) > zahl(werte[i]) : werte[i - 1].compare(werte[i], Qt::CaseInsensitive) > 0)
                return false;
        return true;
    }
    // Works on its own copy, so the caller's list keeps its order for later comparisons.
    static QStringList umgekehrt(QStringList l)
    {
        std::reverse(l.begin(), l.end());
        return l;
    }
};

TEST_F(DBStatistik, ListsEveryTableWithItsCountAndSizeAndTheTotals)
{
    kategorien(1000);
    kontaktarten(3);
    auto* s = Befehl<TfmDBStatistikB>("miExtrasDatenbankStatistik");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Datenbank Statistik"));
    EXPECT_EQ(zeile(s, QStringLiteral("BARelationKategorie"), 1), QStringLiteral("1.000"));
    EXPECT_EQ(zeile(s, QStringLiteral("Kontaktart"), 1), QStringLiteral("3"));
    // the file's name as the table knows it, its size as the file system tells it
    const QString datei = zeile(s, QStringLiteral("Kontaktart"), 2);
    EXPECT_TRUE(datei.startsWith(dbMandant->fLocation)) << datei.toStdString();
    // The cell may name several files parted by ", "; only the first is measured, so the equality
    // holds for a table kept in one file.
    EXPECT_EQ(zahl(zeile(s, QStringLiteral("Kontaktart"), 3)), QFileInfo(datei.section(QStringLiteral(", "), 0, 0)).size());
    // Tables without a record class get no row but still count in the table total, hence the two
    // different expectations.
    int mitKlasse = 0;
    for (int i = 0; i < dbMandant->GetTableCount(); ++i)
        mitKlasse += dbMandant->GetTableI(i)->fRecordClass ? 1 : 0;
    EXPECT_EQ(s->lvData->topLevelItemCount(), mitKlasse) << "one row per table with a record class";
    EXPECT_EQ(s->edTabellenanzahl->text(), QString::number(dbMandant->GetTableCount())) << "every table counts";
    // The totals are added up again from the visible rows, so the fields beside the list must
    // agree with what it shows.
    qint64 saetze = 0, bytes = 0;
    for (int i = 0; i < s->lvData->topLevelItemCount(); ++i) {
        saetze += zahl(s->lvData->topLevelItem(i)->text(1));
        bytes += zahl(s->lvData->topLevelItem(i)->text(3));
    }
    EXPECT_EQ(zahl(s->edSatzanzahl->text()), saetze);
    EXPECT_EQ(s->edGesamtgroesse->text(), FormatInt(int64_t(bytes)));
    EXPECT_GT(bytes, 0);
    EXPECT_TRUE(aufsteigend(Spalte(s, 0), false)) << "the list starts by table name";
    EXPECT_TRUE(s->bbSortieren->text().startsWith(QStringLiteral("&Tabellenname")));

    // F5 reads again: a new category is counted
    kategorien(0);
    {
        TBaseBARelationKategorie k;
        // "ZZZ" differs from all the numeric codes above, so exactly one record is added and 1000
        // becomes "1.001".
        k.Init();
        k.SCode(QStringLiteral("ZZZ"));
        k.GetPB()->Insert();
    }
    Taste(s->lvData, Qt::Key_F5);
    EXPECT_EQ(zeile(s, QStringLiteral("BARelationKategorie"), 1), QStringLiteral("1.001"));
    // Esc closes
    QPointer<TfmDBStatistikB> offen(s);
    Taste(s->lvData, Qt::Key_Escape);
    // A window released with deleteLater goes only when this event is delivered, and no event loop
    // is returned to here. Afterwards the guarded pointer is null, or the window must at least be
    // hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(offen.isNull() || !offen->isVisible());
}

TEST_F(DBStatistik, ColumnsSortByTextOrNumberAndASecondClickTurnsTheOrder)
{
    kategorien(1000);
    kontaktarten(3);
    auto* s = Befehl<TfmDBStatistikB>("miExtrasDatenbankStatistik");
    ASSERT_NE(s, nullptr);
    // Kept as the reference: one click must give its exact reverse, a second the same list again.
    const QStringList namen = Spalte(s, 0);
    ASSERT_TRUE(aufsteigend(namen, false));
    // the name column is the sort column already: the first click sorts descending
    klickSpalte(s, 0);
    EXPECT_EQ(Spalte(s, 0), umgekehrt(namen));
    klickSpalte(s, 0);
    EXPECT_EQ(Spalte(s, 0), namen);

    // the record counts as numbers: "1.000" after "3"
    klickSpalte(s, 1);
    const QStringList zahlen = Spalte(s, 1);
    EXPECT_TRUE(aufsteigend(zahlen, true)) << zahlen.join(u' ').toStdString();
    EXPECT_LT(zahlen.indexOf(QStringLiteral("3")), zahlen.indexOf(QStringLiteral("1.000")));
    EXPECT_TRUE(s->bbSortieren->text().startsWith(QStringLiteral("&Satzanzahl")));
    EXPECT_TRUE(s->miSortieren[1]->isChecked());

    // the sort menu's entries act as clicks on their columns: "Dateigröße" twice turns it
    for (int mal = 0; mal < 2; ++mal) {
        // the entry's key is typed in the menu the button opens
        auto c = std::make_shared<QMetaObject::Connection>();
        *c = QObject::connect(s->pmSortieren, &QMenu::aboutToShow, s, [c, menu = s->pmSortieren] {
            QObject::disconnect(*c);
            QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_G); });
        });
        Taste(s->bbSortieren, Qt::Key_Space);
        QApplication::processEvents();
    }
    EXPECT_TRUE(s->miSortieren[3]->isChecked());
    const QStringList groessen = Spalte(s, 3);
    EXPECT_TRUE(aufsteigend(umgekehrt(groessen), true)) << groessen.join(u' ').toStdString();
}

TEST_F(DBStatistik, WithoutAnOpenClientTheListStaysEmpty)
{
    TDictionary* offen = dbMandant;
    dbMandant = nullptr;
    // A failed ASSERT leaves the test at once, so the guard is what gives the global dictionary
    // back in that case.
    auto zurueck = qScopeGuard([offen] { dbMandant = offen; });
    auto* s = Befehl<TfmDBStatistikB>("miExtrasDatenbankStatistik");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lvData->topLevelItemCount(), 0);
    // Without a client the totals are blank, not "0".
    EXPECT_TRUE(s->edSatzanzahl->text().isEmpty());
    EXPECT_TRUE(s->edTabellenanzahl->text().isEmpty());
    // Put back before the window is destroyed; the guard later sets the same value once more.
    dbMandant = offen;
    delete s;
}

} // namespace
