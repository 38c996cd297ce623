// The journal search's result window as other windows open it: one block per voucher with its
// header, lines, open items, cost movements and separator; the boxes that choose what shows, the
// hint line, the selection and the internal commands.

#include "JournalSucheFixture.h"
#include "app/booking/FJournalSucheD.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "app/program/Programm.h"
#include "base/forms/FormStates.h"

#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"

#include "report/ReportDevice.h"
#include "report/ReportEngine.h"

#include "base/forms/Application.h"
#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"
#include "base/forms/UiServices.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Opens the result window through its static Show functions and works it from inside the modal
// call. A test first registers its driver with imFenster and then calls a Show function, which
// runs the driver and returns after Escape. The helpers read the row types, turn a row and column
// into a mouse position, and insert open-item movements beside the vouchers of the base fixture.
// Scripted UI services and the installed program surround each test.
class JournalSucheErgebnis : public JournalSucheFixture {
protected:
    void SetUp() override
    {
        JournalSucheFixture::SetUp();
        if (HasFatalFailure())
            return;
        previous = SetUiServices(&ui);
        Programm::Installieren();
    }
    void TearDown() override
    {
        // A test may have switched this global on; it is reset here so that it is off again even
        // when that test ended early.
        InternerAdmin = false;
        Programm::Entfernen();
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        // Deferred deletions run before the former services return, so that no form of this test
        // is destroyed under them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetUiServices(previous);
        JournalSucheFixture::TearDown();
    }

    int32_t kopf(const char* name) const { return namen.key(QString::fromLatin1(name)); }

    // Expects the result window to open modally; the driver works it, Escape closes it.
    void imFenster(const std::function<void(TfmJournalSucheD*)>& driver)
    {
        // The driver is copied into the callback, because the function object passed in may be
        // gone by the time the window opens. What the driver itself captures by reference lives in
        // the test body, which is still running then.
        ui.ExpectModal(QStringLiteral("fmJournalSucheD"), [driver](TFormBase* f) {
            auto* d = static_cast<TfmJournalSucheD*>(f);
            QApplication::setActiveWindow(d);
            // Keys such as F5 and Escape are sent to the list, so it gets the focus before the
            // driver starts.
            d->bxDaten->setFocus();
            driver(d);
            // An ASSERT that fails in the driver only leaves the driver, so Escape still follows
            // and the modal call can return.
            QTest::keyClick(d->bxDaten, Qt::Key_Escape);
        });
    }
    static QList<TListBoxItemType> typen(TfmJournalSucheD* d)
    {
        QList<TListBoxItemType> t;
        for (const auto& z : d->listBoxItemList())
            t << z->fListBoxItemType;
        return t;
    }
    // The widths depend on the row's type, so the columns before col are added up for that type.
    // At 100 % column 2 of a voucher header begins at 100+40 = 140, and the point lies at x = 143,
    // three pixels inside the cell.
    static QPoint zelle(TfmJournalSucheD* d, int row, int col)
    {
        const QRect r = d->bxDaten->visualItemRect(d->bxDaten->item(row));
        int x = 0;
        for (int j = 0; j < col; ++j)
            x += d->SkalierteBreite(d->listBoxItemList()[size_t(row)]->fListBoxItemType, j);
        return QPoint(x + 3, r.center().y());
    }
    static void klick(TfmJournalSucheD* d, int row, int col = 0)
    {
        // The item rectangles are in viewport coordinates, so the click has to go to the viewport
        // and not to the list widget.
        QTest::mouseClick(d->bxDaten->viewport(), Qt::LeftButton, {}, zelle(d, row, col));
    }
    // The voucher's open item with number nr.
    int32_t opID(const char* nr)
    {
        // Walks the open items until the status is no longer 0 and compares the numbers without
        // surrounding blanks. The result is 0 when no number matches.
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LOP_Nummer().trimmed() == QString::fromLatin1(nr))
                return h.fID;
        return 0;
    }
    // Adds a movement to the open item op. A kb of 0 makes one without an account movement, and
    // umbuchung names the movement of another item it refers to. The new id is returned so that it
    // can serve as umbuchung of the next call.
    int32_t opBewegung(int32_t op, int32_t kb, int32_t umbuchung = 0)
    {
        return qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& o) {
                   o.fOPHeader_ID = op;
                   // Movements inserted later get the higher number, so the order of the calls in
                   // a test is also the order of these numbers.
                   o.fFindIt = ++findIt;
                   o.fKontoBew_ID = kb;
                   o.fUmbuchungs_OPBew_ID = umbuchung;
               })->fID;
    }

    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
};

TEST_F(JournalSucheErgebnis, AVoucherShowsItsHeaderLineOpenItemsAndSeparatorAsTheBoxesSay)
{
    TJournalHeader jh;
    // The window is opened with a loaded header record, so a voucher that can't be read ends the
    // test here.
    ASSERT_TRUE(OPLiesID(jh, kopf("V1")));
    imFenster([&](TfmJournalSucheD* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Journalsuche Ergebnis"));
        EXPECT_EQ(d->cbResult->text(), QStringLiteral("1 Buchungsvorgang gefunden."));
        EXPECT_TRUE(d->cbOPAnzeigen->isChecked());
        EXPECT_TRUE(d->cbKoreAnzeigen->isChecked());
        // V1's customer movement reaches two open items, each with its one movement.
        EXPECT_EQ(typen(d), (QList<TListBoxItemType> {ltJournalHeader, ltJournalZeile, ltOPHeader, ltOPBewegung, ltOPHeader,
                                                      ltOPBewegung, ltTrennlinieJH}));
        const auto& rows = d->listBoxItemList();
        EXPECT_EQ(rows[0]->fTexte.mid(0, 6), (QStringList {"Journal", "AR", "9", "", "10.01.2024", "0"}));
        EXPECT_EQ(rows[0]->fTexte[6], QString()) << "the id only for the internal administrator";
        EXPECT_EQ(rows[1]->fTexte[0], QStringLiteral("Zeile"));
        EXPECT_EQ(rows[1]->fTexte[1], QStringLiteral("1200"));
        // The expected amounts go through BetragString, as the separators follow the current
        // format. The two sides of the line carry the same amount with opposite signs.
        EXPECT_EQ(rows[1]->fTexte[2], BetragString(C("100")));
        EXPECT_EQ(rows[1]->fTexte[4], QStringLiteral("4000"));
        EXPECT_EQ(rows[1]->fTexte[5], BetragString(C("-100")));
        EXPECT_EQ(rows[1]->fTexte[7], QStringLiteral("Miete Jänner"));
        EXPECT_EQ(rows[1]->fTexte[8], QStringLiteral("1.1"));
        EXPECT_TRUE(rows[1]->fTrennLinie);
        EXPECT_EQ(rows[2]->fTexte.mid(0, 3), (QStringList {"OP-Kopf", "10.01.2024", "R-100"}));
        EXPECT_EQ(rows[4]->fTexte[2], QStringLiteral("R-101"));
        EXPECT_EQ(rows[3]->fTexte[0], QStringLiteral("OP-Bewegung"));
        EXPECT_EQ(d->bxDaten->item(0)->text(), QStringLiteral("JouHeader:")) << "the list strings mark the row types";
        EXPECT_EQ(d->bxDaten->item(6)->text(), QStringLiteral("Trennlinie"));
        // The separator is a real row of the list with a height of its own, so it counts in every
        // row index.
        EXPECT_EQ(d->bxDaten->visualItemRect(d->bxDaten->item(6)).height(), 3);

        // Without open items the block is header, line and separator; F5 rebuilds it.
        QTest::mouseClick(d->cbOPAnzeigen, Qt::LeftButton);
        EXPECT_EQ(typen(d).size(), 7) << "nothing changes before the list is shown again";
        // The two headers and two movements of the open items go, so 7 rows become 3.
        QTest::keyClick(d->bxDaten, Qt::Key_F5);
        EXPECT_EQ(typen(d), (QList<TListBoxItemType> {ltJournalHeader, ltJournalZeile, ltTrennlinieJH}));

        // "fix" keeps the box ticked and locked.
        QTest::mouseClick(d->cbImmerMitOP, Qt::LeftButton);
        // The box was unticked a moment ago; fixing it ticks it again, and the refresh button then
        // brings back all 7 rows.
        EXPECT_TRUE(d->cbOPAnzeigen->isChecked());
        EXPECT_FALSE(d->cbOPAnzeigen->isEnabled());
        d->nbREfresh->click();
        EXPECT_EQ(typen(d).size(), 7);
        // The second click only releases the lock.
        QTest::mouseClick(d->cbImmerMitOP, Qt::LeftButton);
        EXPECT_TRUE(d->cbOPAnzeigen->isEnabled());
    });
    TfmJournalSucheD::ShowSingleJH(jh);
    // A Show call that opened no window would leave the driver unused and its checks unmade; the
    // count of pending dialogs shows that it ran.
    EXPECT_EQ(ui.Pending(), 0);
}

TEST_F(JournalSucheErgebnis, AnOpenItemReachedTwiceByOneMovementAppearsOnceWithBothMovements)
{
    // Gives R-100 a second movement that points to the same account movement of V1 as its first
    // one.
    opBewegung(opID("R-100"), bew.value(QStringLiteral("V1S")));
    TJournalHeader jh;
    ASSERT_TRUE(OPLiesID(jh, kopf("V1")));
    imFenster([&](TfmJournalSucheD* d) {
        // Compared with the plain voucher only one row is added, 8 instead of 7: the second
        // movement joins the first under the one header of R-100.
        EXPECT_EQ(typen(d), (QList<TListBoxItemType> {ltJournalHeader, ltJournalZeile, ltOPHeader, ltOPBewegung, ltOPBewegung,
                                                      ltOPHeader, ltOPBewegung, ltTrennlinieJH}));
    });
    TfmJournalSucheD::ShowSingleJH(jh);
    EXPECT_EQ(ui.Pending(), 0);
}

TEST_F(JournalSucheErgebnis, CostMovementsShowUnderTheirLineAndTheHintLineFillsTheColumnsFormat)
{
    TJournalHeader jh;
    ASSERT_TRUE(OPLiesID(jh, kopf("V3")));
    imFenster([&](TfmJournalSucheD* d) {
        // Must hold before the row with index 2 is read as the cost movement.
        ASSERT_EQ(typen(d), (QList<TListBoxItemType> {ltJournalHeader, ltJournalZeile, ltKoreBewegung, ltTrennlinieJH}));
        const auto& kore = *d->listBoxItemList()[2];
        EXPECT_EQ(kore.fTexte[0], QStringLiteral("Kore"));
        EXPECT_EQ(kore.fTexte[1], QStringLiteral("Soll"));
        EXPECT_EQ(kore.fTexte[5], QStringLiteral("KST1"));
        EXPECT_TRUE(kore.fTrennLinie) << "the first cost row of a movement draws its rule";

        // The mouse over a column fills that column's hint from the row's record.
        for (auto [row, col, text] : {std::tuple {0, 2, "Belegnummer: 9"}, std::tuple {0, 4, "Belegdatum: 01.03.2024"},
                                      std::tuple {1, 7, "Buchungstext: Einkauf"}, std::tuple {2, 5, "Kostenstelle: KST1"},
                                      std::tuple {0, 0, "Journal"}}) {
            // The position is worked out from the row's own column widths, so the same column
            // number lies elsewhere in a cost row than in a header row. Column 0 gives the bare
            // word without a value.
            QTest::mouseMove(d->bxDaten->viewport(), zelle(d, row, col));
            EXPECT_EQ(d->lbTest->text(), QString::fromUtf8(text)) << row << "/" << col;
        }
        // The header strip follows the row type under the mouse.
        EXPECT_EQ(TfmJournalSucheD::Ueberschriften(ltKoreBewegung).mid(0, 3), (QStringList {"Kore", "S/H", "Datum"}));
        // Asks the static function for the titles of a row type; the painted strip is not read.
        EXPECT_EQ(TfmJournalSucheD::Ueberschriften(ltJournalHeader)[2], QStringLiteral("Bel. Nr."));
    });
    TfmJournalSucheD::ShowSingleJH(jh);
    EXPECT_EQ(ui.Pending(), 0);
}

TEST_F(JournalSucheErgebnis, ColumnWidthsScaleWithoutAddingUpTheirRounding)
{
    // Only the width arithmetic is needed, so the form is created without showing it or filling
    // its list.
    TfmJournalSucheD d;
    int summe = 0;
    d.ScaleMe(133);
    for (int j = 0; j < 9; ++j)
        summe += d.SkalierteBreite(ltJournalHeader, j);
    // 100+40+130+20+70+50+60+100+150 = 720 at 100 %.
    EXPECT_EQ(summe, int(std::lround(720 * 1.33)));
    EXPECT_EQ(d.SkalierteBreite(ltTrennlinieJH, 0), -1) << "a separator draws no text";
    d.ScaleMe(0);
    EXPECT_EQ(d.SkalierteBreite(ltJournalHeader, 2), 130) << "scaling 0 counts as 100 %";
    // Columns 0 and 1 cover the pixels 0 to 139, so 139 is the last one of column 1 and 140 the
    // first one of column 2. Positions beyond the total width of 720 belong to no column and give
    // -1.
    EXPECT_EQ(d.SpalteBei(ltJournalHeader, 139), 1);
    EXPECT_EQ(d.SpalteBei(ltJournalHeader, 140), 2);
    EXPECT_EQ(d.SpalteBei(ltJournalHeader, 5000), -1);
}

TEST_F(JournalSucheErgebnis, TheVouchersOfAccountMovementsAndOfRebookedOpenItemsAreListedOnce)
{
    // A list of movements, one voucher twice.
    imFenster([&](TfmJournalSucheD* d) {
        EXPECT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V1"), kopf("V2")}));
        EXPECT_EQ(d->cbResult->text(), QStringLiteral("2 Buchungsvorgänge gefunden."));
    });
    // V1S and V1H belong to the same voucher and 999999 to no movement, so four ids give two
    // vouchers, in the order in which they first occur.
    TfmJournalSucheD::ShowSingleKBList({bew.value("V1S"), bew.value("V1H"), bew.value("V2S"), 999999});
    imFenster([&](TfmJournalSucheD* d) {
        EXPECT_TRUE(d->Belege().empty());
        EXPECT_EQ(d->cbResult->text(), QStringLiteral("0 Buchungsvorgänge gefunden."));
    });
    // An empty list still opens the window, with no voucher and the plural in the result text.
    TfmJournalSucheD::ShowSingleKBList({});

    // R-300 holds V3's movement and a rebooking from R-100, which leads on to V1.
    const int32_t r300 = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                             h.fKonto_ID = konten.at("1210");
                             h.SOP_Nummer(QStringLiteral("R-300"));
                         })->fID;
    // The rebooking: a movement out of R-100 without account movement, and R-300's referring to it.
    const int32_t r100Bew = opBewegung(opID("R-100"), 0);
    // The item's own movement is inserted before the rebooking, so V3 is expected ahead of V1.
    opBewegung(r300, bew.value("V3S"));
    opBewegung(r300, 0, r100Bew);
    imFenster([&](TfmJournalSucheD* d) {
        EXPECT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V3"), kopf("V1")}));
        EXPECT_TRUE(d->cbOPAnzeigen->isChecked());
    });
    TfmJournalSucheD::ShowSingleOP(r300);

    // A payment run whose line pays: each voucher once.
    const int32_t zv = qktest::MandantTestDb::Insert<TBaseZahlungsverkehr>([](TBaseZahlungsverkehr&) {})->fID;
    const int32_t zeile = qktest::MandantTestDb::Insert<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& z) {
                              z.fZahlungsverkehr_ID = zv;
                          })->fID;
    // R-300 alone already leads to V3 and V1, and R-100, due a day later, leads to V1 again. The
    // second way to V1 must not list it twice.
    for (auto [op, tag] : {std::pair {r300, 1}, std::pair {opID("R-100"), 2}})
        qktest::MandantTestDb::Insert<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& z) {
            z.fZahlungsZeile_ID = zeile;
            z.fOP_Header_ID = op;
            z.SFaellig_Am(TDateTime::EncodeDate(2024, 4, tag));
        });
    imFenster([&](TfmJournalSucheD* d) { EXPECT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V3"), kopf("V1")})); });
    TfmJournalSucheD::ShowSingleZV(zv, 0);

    // A rebooking made before the item's own movement leads on at once: its voucher comes first.
    const int32_t r400 = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                             h.fKonto_ID = konten.at("1210");
                             h.SOP_Nummer(QStringLiteral("R-400"));
                         })->fID;
    // The inner call runs first and yields the movement of R-100 that the new one refers to. R-400
    // thus gets its rebooking before its own movement, the reverse of R-300, and the expected
    // order turns round as well.
    opBewegung(r400, 0, opBewegung(opID("R-100"), 0));
    opBewegung(r400, bew.value("V3S"));
    imFenster([&](TfmJournalSucheD* d) { EXPECT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V1"), kopf("V3")})); });
    TfmJournalSucheD::ShowSingleOP(r400);
    EXPECT_EQ(ui.Pending(), 0);
}

TEST_F(JournalSucheErgebnis, AClickSelectsTheVoucherAndLineAndTheInternalCommandsDeleteThem)
{
    imFenster([&](TfmJournalSucheD* d) {
        // The later steps look up X1 in this list and count header rows up to it, so both vouchers
        // must be there.
        ASSERT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V1"), kopf("X1")}));
        klick(d, 0);
        EXPECT_EQ(d->tmpJHID, kopf("V1"));
        EXPECT_EQ(d->tmpJZID, 0) << "a header row selects no line";
        EXPECT_EQ(d->tmpInSplitt_Nummer, 1);
        klick(d, 1);
        EXPECT_EQ(d->tmpJHID, kopf("V1"));
        EXPECT_NE(d->tmpJZID, 0);
        // Below the last row the selection goes.
        QTest::mouseClick(d->bxDaten->viewport(), Qt::LeftButton, {}, QPoint(5, d->bxDaten->viewport()->height() - 2));
        EXPECT_EQ(d->tmpJHID, 0);

        // The state of the commands is brought up to date when the menu is about to show. Emitting
        // the signal by hand does this without opening the menu, and it has to be repeated after
        // each change of selection or rights.
        emit d->pmCommand->aboutToShow();
        EXPECT_FALSE(d->miKopieren->isEnabled()) << "copying needs a voucher";
        EXPECT_FALSE(d->miLoeschenIntern->isVisible());
        EXPECT_FALSE(d->mijkV0toV1->isVisible());
        // Switched on while the window is already open; the next aboutToShow takes it into
        // account.
        InternerAdmin = true;
        klick(d, 1);
        emit d->pmCommand->aboutToShow();
        EXPECT_TRUE(d->miKopieren->isEnabled());
        EXPECT_TRUE(d->miLoeschenIntern->isVisible());
        EXPECT_TRUE(d->miLoeschenIntern->isEnabled());
        // Removing X1's only line removes the voucher too.
        const auto belege = d->Belege();
        const int x1 = int(std::find(belege.begin(), belege.end(), kopf("X1")) - belege.begin());
        int row = 0;
        // Finds the header row of the voucher at position x1. The counter starts at -1 so that the
        // first header counts as 0, and it moves only on header rows because the type is tested
        // first. With x1 = 1 the loop stops at the second header.
        for (int kopfZeilen = -1; row < int(d->listBoxItemList().size()); ++row)
            if (d->listBoxItemList()[size_t(row)]->fListBoxItemType == ltJournalHeader && ++kopfZeilen == x1)
                break;
        // The line directly below the header is chosen. The selection has to move there first,
        // since until now it was on a line of V1 and the command deletes what is selected.
        klick(d, row + 1);
        emit d->pmCommand->aboutToShow();
        d->miLoeschenIntern->trigger();
        TJournalHeader weg;
        EXPECT_FALSE(OPLiesID(weg, kopf("X1")));
        // The list has dropped the voucher by itself, without F5.
        EXPECT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V1")}));
    });
    TfmJournalSucheD::ShowSingleKBList({bew.value("V1S"), bew.value("X1S")});
    EXPECT_EQ(ui.Pending(), 0);
}

// While the archive is active a voucher with a document carries the archive's mark in its "BA"
// column; a click there, or the menu's command, shows the document.
TEST_F(JournalSucheErgebnis, TheArchiveColumnMarksAVouchersDocumentAndAClickShowsIt)
{
    TCustomActionListEx archiv;
    QStringList gezeigt;
    TCustomActionExItm* item = archiv.AddAction();
    item->SetName(QStringLiteral("PPDokumentAnzeigen"));
    // Takes the place of the action that shows a document: it notes the first parameter, the
    // document's key, and reports success through the result.
    item->SetPublicFunction([&](const QVariantList& p, QVariant& r) {
        gezeigt << p.value(0).toString();
        r = true;
    });
    glbBelegArchivAktiv = true;
    // The guard switches the archive off again even when an ASSERT ends the test early.
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    imFenster([&](TfmJournalSucheD* d) {
        const auto& rows = d->listBoxItemList();
        // Returns the row of the voucher's header, or -1 when the list has none; the two ASSERTs
        // below test this before the number is used as an index.
        auto kopfZeile = [&](const char* name) {
            for (int i = 0; i < int(rows.size()); ++i)
                if (rows[size_t(i)]->fListBoxItemType == ltJournalHeader && rows[size_t(i)]->fJournalHeaderID == kopf(name))
                    return i;
            return -1;
        };
        const int v1 = kopfZeile("V1"), v3 = kopfZeile("V3");
        ASSERT_GE(v1, 0);
        ASSERT_GE(v3, 0);
        EXPECT_EQ(rows[size_t(v3)]->fTexte[3], QStringLiteral("ab12"));
        // The mark is drawn in the cell of the voucher with a document only.
        d->bxDaten->clearSelection();
        const QImage bild = d->bxDaten->viewport()->grab().toImage();
        // Counts the pixels in the middle of the cell that differ from the list's background
        // colour.
        auto gezeichnet = [&](int row) {
            // Inside the cell, clear of the column lines.
            const QPoint mitte = zelle(d, row, 3);
            // Takes back the three pixels that zelle adds and so gets the left edge of the cell.
            // At a column width of 20 the loops look at 17 columns of 9 pixels, 153 in all.
            const int links = mitte.x() - 3, breite = d->SkalierteBreite(ltJournalHeader, 3);
            const QRgb grund = d->bxDaten->palette().base().color().rgb();
            int n = 0;
            for (int x = links + 1; x < links + breite - 2; ++x)
                for (int y = mitte.y() - 4; y <= mitte.y() + 4; ++y)
                    n += bild.pixel(x, y) != grund;
            return n;
        };
        EXPECT_GT(gezeichnet(v3), 0);
        EXPECT_EQ(gezeichnet(v1), 0) << "no document, no mark";
        // The cell without a mark can be clicked too, but the action must not be called.
        klick(d, v1, 3);
        EXPECT_TRUE(gezeigt.isEmpty());
        klick(d, v3, 3);
        EXPECT_EQ(gezeigt, QStringList {QStringLiteral("ab12")});
        emit d->pmCommand->aboutToShow();
        ASSERT_TRUE(d->miBelegarchiv->isVisible());
        ASSERT_TRUE(d->miBelegarchiv->isEnabled());
        // The command works on the voucher selected by the last click, so V3's document is shown a
        // second time.
        d->miBelegarchiv->trigger();
        EXPECT_EQ(gezeigt.size(), 2);
    });
    TfmJournalSucheD::ShowSingleKBList({bew.value("V1S"), bew.value("V3S")});
    EXPECT_EQ(ui.Pending(), 0);
}

// Also from the print: the record layer leaves those movements out while it prints.
TEST_F(JournalSucheErgebnis, AVoucherOfOnlyInternalEvidenceLinesDisappearsWhileTheBoxIsUnticked)
{
    // The box is offered only to a company that keeps internal evidence movements.
    CreateFirmenStamm();
    const auto firma = qScopeGuard([] { FreeFirmenStamm(); });
    // With the company's mode not yet set the box is hidden. It is asked for isHidden, which tells
    // about the box itself and not about its parent window.
    imFenster([&](TfmJournalSucheD* d) { EXPECT_TRUE(d->cbEAInterne->isHidden()); });
    TfmJournalSucheD::ShowSingleKBList({bew.value("V1S")});
    // Set between the two windows, because the first one has to open without the mode and the
    // second one with it.
    firmenStamm->fEinAus_Modus = true;
    imFenster([&](TfmJournalSucheD* d) {
        ASSERT_EQ(d->Belege().size(), 2u);
        EXPECT_FALSE(d->cbEAInterne->isHidden());
        EXPECT_TRUE(d->cbEAInterne->isChecked());
        QTest::mouseClick(d->cbEAInterne, Qt::LeftButton);
        QTest::keyClick(d->bxDaten, Qt::Key_F5);
        // V3 books between two personal accounts only.
        EXPECT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V1")}));
        EXPECT_FALSE(glbKeineEAInternenKB) << "the record layer's switch is put back";

        QStringList gedruckt;
        bool ohneEA = false;
        // Accepts the print dialog without showing it, so that the print goes straight on to the
        // preview.
        ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
        // Prints into memory instead of showing a preview, so that the text of each page can be
        // searched afterwards.
        ListenDruck::SetVorschauHook([&](TReportEngine& e, const QString&, QWidget*) {
            // The switch has to be read inside the hook: it is on only while the print runs and is
            // off again once control returns.
            ohneEA = glbKeineEAInternenKB;
            TMemoryDevice mem;
            if (!e.Print(mem).ok)
                return false;
            for (const auto& seite : mem.pages)
                for (const auto& c : seite.commands)
                    gedruckt << c.text;
            return true;
        });
        // A print leaves the formats fixed afterwards; the tests after this one follow the locale.
        const TFormatSettings formateVorher = FormatSettings();
        const bool fixiert = FormatSettingsFixed();
        // The hooks refer to local variables of this driver and must be removed before these end.
        // The formats return to their former state: fixed values are set again, otherwise they go
        // back to following the locale.
        const auto hooks = qScopeGuard([&] {
            ListenDruck::SetVorschauHook({});
            ListenDruck::SetDruckDialogHook({});
            if (fixiert)
                SetFormatSettings(formateVorher);
            else
                FollowLocaleFormatSettings();
        });
        d->nbDrucken->setFocus();
        // Space on the focused button starts the print, which has finished when the key call
        // returns, so the results can be checked at once.
        QTest::keyClick(d->nbDrucken, Qt::Key_Space);
        EXPECT_TRUE(ohneEA) << "left out for the time of printing";
        EXPECT_FALSE(glbKeineEAInternenKB);
        // V1 of 10.01.2024 only, not V3 of 01.03.2024.
        EXPECT_EQ(gedruckt.count(QStringLiteral("Journal")), 1) << gedruckt.join(u'|').toStdString();
        EXPECT_TRUE(gedruckt.contains(QStringLiteral("10.01.2024")));
        EXPECT_FALSE(gedruckt.contains(QStringLiteral("01.03.2024")));
    });
    TfmJournalSucheD::ShowSingleKBList({bew.value("V1S"), bew.value("V3S")});
    EXPECT_EQ(ui.Pending(), 0);
}

// The unticked box is kept with the window's options; where the box is not offered it hides nothing.
TEST_F(JournalSucheErgebnis, AStoredUntickedEvidenceBoxHidesNothingWhereTheCompanyKeepsNoEvidence)
{
    CreateFirmenStamm();
    const auto firma = qScopeGuard([] { FreeFirmenStamm(); });
    // A user profile of its own, so that nothing stored before takes part.
    TFormStates profil;
    TFormStates* const profilVorher = PersistentFormStates;
    PersistentFormStates = &profil;
    // Declared after the profile and therefore run before its destruction, so the global pointer
    // never refers to a destroyed object.
    const auto profilZurueck = qScopeGuard([profilVorher] { PersistentFormStates = profilVorher; });
    // An item's window keeps its options (a single voucher's does not).
    const int32_t op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                           h.fKonto_ID = konten.at("1210");
                           h.SOP_Nummer(QStringLiteral("R-500"));
                       })->fID;
    // The item ties both vouchers together, V1 with ordinary lines and V3 with internal evidence
    // lines only, so one window can show the effect of the box.
    opBewegung(op, bew.value("V1S"));
    opBewegung(op, bew.value("V3S"));
    // Clicks only when the box is not yet in the wanted state, so the result doesn't depend on how
    // the window opened. F5 follows in either case, as ticking alone doesn't rebuild the list.
    const auto ankreuzen = [](TfmJournalSucheD* d, bool an) {
        if (d->cbEAInterne->isChecked() != an)
            QTest::mouseClick(d->cbEAInterne, Qt::LeftButton);
        QTest::keyClick(d->bxDaten, Qt::Key_F5);
    };
    firmenStamm->fEinAus_Modus = true;
    imFenster([&](TfmJournalSucheD* d) {
        ankreuzen(d, false);
        EXPECT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V1")}));
    });
    TfmJournalSucheD::ShowSingleOP(op);
    // The first window has stored the unticked box on closing. The mode is now taken away, so the
    // second one restores this state without offering the box.
    firmenStamm->fEinAus_Modus = false;
    imFenster([&](TfmJournalSucheD* d) {
        EXPECT_TRUE(d->cbEAInterne->isHidden());
        EXPECT_FALSE(d->cbEAInterne->isChecked()) << "the stored options are restored";
        // The same stored state that hid V3 before has no effect now: the list goes by the
        // company's mode as well as by the box.
        EXPECT_EQ(d->Belege(), (std::vector<int32_t> {kopf("V1"), kopf("V3")}));
    });
    TfmJournalSucheD::ShowSingleOP(op);
    EXPECT_EQ(ui.Pending(), 0);
}

} // namespace
