// The search window over a journal list, typed into with keys as the window system delivers
// them: F12 searches from the end in search direction, F3 goes on from the selected line and
// wraps once, and the found line is selected in the list.

#include "BuchenTasten.h"

#include "app/booking/FBuchenSuchenToolWin.h"

#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include <vector>

namespace {

// The journal list of a booking dialog: its lines in key order and the selected one.
class BsListe : public IBuchenSuchenListe {
public:
    std::vector<int32_t> ids;
    // The value -1 stands for no selected line; tests also set the index directly to choose where
    // F3 goes on from.
    int ausgewaehlt = -1;
    // Counts the calls, so a test can tell an untouched selection from the same line being
    // selected again.
    int auswahlen = 0;
    int SuchAnzahl() override { return int(ids.size()); }
    // at() throws for an index outside the list, so a search that runs past either end fails the
    // test instead of reading beyond the vector.
    int32_t SuchZeileID(int index) override { return ids.at(size_t(index)); }
    int SuchAusgewaehlt() override { return ausgewaehlt; }
    void SuchenGeschlossen(const QPoint& position) override { geschlossen.push_back(position); }
    std::vector<QPoint> geschlossen;
    void SuchAuswaehlen(int index) override
    {
        ausgewaehlt = index;
        ++auswahlen;
    }
};

class BuchenSuchenToolWinTest : public BuchenFormFixture {
protected:
    void SetUp() override
    {
        BuchenFormFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for here. The form then stays null, which the delete in TearDown() accepts.
        if (HasFatalFailure())
            return;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.GetPB()->First();
        while (z.GetPB()->status() == 0) {
            // Ids and names grow in step, so one index serves both: ausgewaehlt() turns the list's
            // selected index into a voucher name this way.
            liste.ids.push_back(z.fID);
            zeilenName.push_back(namen.value(z.fJouHead_ID));
            z.GetPB()->Next();
        }
        // Fixes one line per voucher in exactly this order. The expected results below depend on
        // it: V1 is index 0 and X1 is index 4.
        ASSERT_EQ(zeilenName, (std::vector<QString> {"V1", "V2", "V3", "V4", "X1"}));
        form = TFormBase::CreateForm<TfmBuchenSuchenToolWin>();
        form->be = &liste;
        BuchenZeigen(form);
    }
    void TearDown() override
    {
        // The form goes first, while the list it points to through be and the scripted UI services
        // are still there.
        delete form;
        BuchenFormFixture::TearDown();
    }

    void taste(int k, const QString& text = QString()) { BuchenTaste(form, k, text); }
    void tippen(const QString& text) { BuchenTippen(form, text); }
    // Tabs from the first field to the field and types the text.
    void eingeben(QLineEdit* feld, const QString& text)
    {
        form->edSearchBelegDatum->setFocus();
        QApplication::processEvents();
        // The limit of 12 tabs ends the loop when the field cannot be reached, and the assertion
        // after it then reports the field. For the date field itself no tab is sent.
        for (int i = 0; i < 12 && QApplication::focusWidget() != feld; ++i)
            taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), feld) << feld->objectName().toStdString();
        tippen(text);
        taste(Qt::Key_Tab);
    }
    QString ausgewaehlt() const { return liste.ausgewaehlt < 0 ? QString() : zeilenName.at(size_t(liste.ausgewaehlt)); }

    BsListe liste;
    std::vector<QString> zeilenName;
    TfmBuchenSuchenToolWin* form = nullptr;
};

struct BsFall {
    const char* feld;
    const char* text;
    const char* rueckwaerts; // found searching upwards (the default)
    const char* vorwaerts;
};

TEST_F(BuchenSuchenToolWinTest, F12FindsTheFirstMatchingLineInSearchDirection)
{
    // An empty field name means no criterion: any line matches, so the result is simply where each
    // direction starts, X1 upwards and V1 downwards. Where both columns name the same voucher, it
    // is the only match, since the first hit from either end is the same line.
    const BsFall faelle[] = {
        {"", "", "X1", "V1"},
        {"edSearchBelegDatum", "01.03.2024", "V3", "V3"},
        {"edSearchBelegart", "er", "V4", "V3"},
        {"edSearchBelegart", "1", "X1", "V1"},
        {"edSearchBelegnummer", "1", "X1", "V2"},
        {"edSearchBelegnummer", "B", "V4", "V4"},
        // The debit account counts when the credit account does not match.
        {"edSearchKto", "28", "V4", "V2"},
        {"edSearchKto", "12", "X1", "V1"},
        {"edSearchKto", "40", "V2", "V1"},
        {"edSearchBetrag", "120", "V2", "V2"},
        {"edSearchBetrag", "100", "X1", "V1"},
        {"edSearchBetrag", "50", "V3", "V3"},
        {"edText", "miete", "V1", "V1"},
        {"edText", "an", "X1", "V2"},
    };
    for (const BsFall& f : faelle) {
        for (const bool rueckwaerts : {true, false}) {
            SCOPED_TRACE(std::string(f.feld) + " " + f.text + (rueckwaerts ? " up" : " down"));
            // One window serves all 28 runs, so what an earlier run typed must go or it would
            // narrow this search too.
            for (QLineEdit* e : form->findChildren<QLineEdit*>())
                e->clear();
            if (*f.feld)
                eingeben(form->findChild<QLineEdit*>(QString::fromLatin1(f.feld)), QString::fromUtf8(f.text));
            // The box keeps its state from run to run, and Space toggles it. It is pressed only
            // when the state differs from the wanted one.
            if (form->cbReferse->isChecked() != rueckwaerts) {
                form->cbReferse->setFocus();
                taste(Qt::Key_Space, QStringLiteral(" "));
            }
            ASSERT_EQ(form->cbReferse->isChecked(), rueckwaerts);
            // Without this reset a search that finds nothing would still show the line of the run
            // before and could pass by accident.
            liste.ausgewaehlt = -1;
            taste(Qt::Key_F12);
            EXPECT_EQ(ausgewaehlt(), QString::fromLatin1(rueckwaerts ? f.rueckwaerts : f.vorwaerts));
        }
    }
}

TEST_F(BuchenSuchenToolWinTest, F3GoesOnFromTheSelectedLineAndWrapsOnce)
{
    eingeben(form->edSearchKto, QStringLiteral("28"));
    ASSERT_TRUE(form->cbReferse->isChecked());
    taste(Qt::Key_F12);
    EXPECT_EQ(ausgewaehlt(), QStringLiteral("V4"));
    // V4 is index 3, so the search goes on at 2 and meets V2 at index 1. The next F3 starts at 0,
    // finds nothing up to the top, wraps to 4 and meets V4 again.
    taste(Qt::Key_F3);
    EXPECT_EQ(ausgewaehlt(), QStringLiteral("V2"));
    // Past the top it starts again at the bottom.
    taste(Qt::Key_F3);
    EXPECT_EQ(ausgewaehlt(), QStringLiteral("V4"));

    // The only matching line is found again after the wrap.
    form->edSearchKto->clear();
    eingeben(form->edText, QStringLiteral("einkauf"));
    taste(Qt::Key_F3);
    EXPECT_EQ(ausgewaehlt(), QStringLiteral("V3"));
    // With V3 at index 2 selected, the search starts at 1, passes the top, and comes back through
    // 4 and 3 to the selected line itself.
    taste(Qt::Key_F3);
    EXPECT_EQ(ausgewaehlt(), QStringLiteral("V3"));
}

TEST_F(BuchenSuchenToolWinTest, NothingFoundKeepsTheSelectionAndSaysSo)
{
    for (const bool weiter : {false, true}) {
        SCOPED_TRACE(weiter ? "F3" : "F12");
        liste.ausgewaehlt = 2;
        liste.auswahlen = 0;
        eingeben(form->edText, QStringLiteral("xyz"));
        // Has to be announced before the key is sent, because the box is shown and answered while
        // the key is being handled. TearDown() fails the test if it never appears.
        ui.ExpectMessage(QStringLiteral("Leider nichts gefunden"), mrOk);
        taste(weiter ? Qt::Key_F3 : Qt::Key_F12);
        EXPECT_EQ(liste.ausgewaehlt, 2);
        // The index alone would also be 2 if that line had been selected anew; the counter rules
        // this out.
        EXPECT_EQ(liste.auswahlen, 0);
        form->edText->clear();
    }
}

TEST_F(BuchenSuchenToolWinTest, EscapeClosesAndHandsThePositionToTheList)
{
    form->move(40, 60);
    QApplication::processEvents();
    // Read back rather than assumed to be 40, 60, because the window system may place the window
    // elsewhere.
    const QPoint position = form->pos();
    taste(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // Comparing the whole vector also proves that the list was told exactly once.
    EXPECT_EQ(liste.geschlossen, std::vector<QPoint> {position});
}

// The barcode takes part only while the document archive is active.
TEST_F(BuchenSuchenToolWinTest, BarcodeOnlyWithTheArchive)
{
    ASSERT_FALSE(glbBelegArchivAktiv);
    EXPECT_FALSE(form->edExterneUIDVon->isEnabled());
    glbBelegArchivAktiv = true;
    // The field follows the archive flag when the window is shown, so it is hidden and shown again
    // with the flag set.
    form->hide();
    BuchenZeigen(form);
    // Cleared before the next assertion, so that a failure there cannot leave the global flag set
    // for later tests. The field stays enabled all the same.
    glbBelegArchivAktiv = false;
    ASSERT_TRUE(form->edExterneUIDVon->isEnabled());
    eingeben(form->edExterneUIDVon, QStringLiteral("AB"));
    taste(Qt::Key_F12);
    EXPECT_EQ(ausgewaehlt(), QStringLiteral("V3"));
}

// "Suchen" never wraps; "Weitersuchen" without a selected line starts at the end and does not
// wrap either; with one it starts beside it and wraps once.
TEST(BuchenSuchenStartpunkt, StartAndWrap)
{
    const struct {
        int anzahl, ausgewaehlt;
        bool weiter, rueckwaerts;
        int index;
        bool umbrechen;
    } faelle[] = {
        {5, 2, false, true, 4, false}, {5, 2, false, false, 0, false}, {5, 2, true, true, 1, true},
        {5, 2, true, false, 3, true},  {5, -1, true, true, 4, false},  {5, -1, true, false, 0, false},
        {5, 0, true, true, -1, true},  {5, 4, true, false, 5, true},   {0, -1, false, true, -1, false},
    };
    for (const auto& f : faelle) {
        const auto s = FBuchenSuchenToolWin::Startpunkt(f.anzahl, f.ausgewaehlt, f.weiter, f.rueckwaerts);
        EXPECT_EQ(s.index, f.index) << f.anzahl << " " << f.ausgewaehlt << " " << f.weiter << " " << f.rueckwaerts;
        EXPECT_EQ(s.umbrechen, f.umbrechen) << f.anzahl << " " << f.ausgewaehlt << " " << f.weiter << " " << f.rueckwaerts;
    }
}

TEST(BuchenSuchenStartpunkt, SearchVisitsEachLineAtMostTwiceAndStopsAtTheEnd)
{
    const struct {
        int start;
        bool umbrechen, rueckwaerts;
        std::vector<int> besucht;
    } faelle[] = {
        {3, false, true, {3, 2, 1, 0}},
        {3, true, true, {3, 2, 1, 0, 4, 3, 2, 1, 0}},
        {-1, true, true, {4, 3, 2, 1, 0}},
        {5, true, false, {0, 1, 2, 3, 4}},
        {2, false, false, {2, 3, 4}},
    };
    for (const auto& f : faelle) {
        std::vector<int> besucht;
        // The condition refuses every line, so the walk runs to its end and besucht records its
        // full order. The result for nothing found is -1.
        const int r = FBuchenSuchenToolWin::Suchen(5, {f.start, f.umbrechen}, f.rueckwaerts, [&](int i) {
            besucht.push_back(i);
            return false;
        });
        EXPECT_EQ(r, -1);
        EXPECT_EQ(besucht, f.besucht) << f.start;
    }
}

} // namespace
