// The line details of a proposal as the user meets them: Enter on a line of the editor opened
// from the run list shows its items; keys change, remove, switch, move and cut them, the amount
// dialog changes an item's payment, and the line's own fields are written on closing.

#include "app/payments/forms/FZahlZeileDetail.h"
#include "app/payments/forms/FZVInfo.h"
#include "app/payments/forms/FZahlungsDialog.h"
#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/payments/ZVZeileDetail.h"
#include "app/balances/tests/XlsxLesen.h"
#include "app/shell/SharedProfiles.h"
#include "base/dialogs/FListviewColumnsB.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "tests/DataModelDatabases.h"
#include "tests/ArchivDokumente.h"
#include "tests/ExportUmgebung.h"
#include "tests/Zahlen.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace {

// The stored amounts and status behind one detail, filled by zustand(). A detail without a payment
// movement leaves the status at zsVorschlag, so that status says something about the payment only
// together with the amount, which is why the tests compare both.
struct TDetailZustand {
    Currency zahlung;
    Currency skonto;
    TZahlungstatus status = zsVorschlag;
};

} // namespace

// Extends the proposal fixture with the way into the detail dialog and with readers that fetch
// records anew from the database. The tests compare what the windows show with what the readers
// return, so a value that is merely displayed but never stored is noticed.
class ZahlZeileDetailFenster : public ZahlungsvorschlagFenster {
protected:
    // The run list, the editor of the run and the detail dialog of the editor's line zeile; the
    // driver works the dialog, which is closed with Esc afterwards when still open.
    void imDetail(int zeile, const std::function<void(TfmZahlZeileDetail*)>& driver,
                  const std::function<void(TfmZahlungsverkehrD*)>& danach = {})
    {
        // A failed ASSERT leaves just this helper and not the calling test, so the checks after
        // the call still run. The drivers hand their results out through captured variables, which
        // keep their starting values in that case.
        TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
        ASSERT_NE(b, nullptr);
        // Each expectation is registered before the key that opens its window, because the window
        // runs inside the handling of that key. The nesting follows the windows: the editor's
        // driver runs within Enter on the run list, the detail driver within Enter on the editor's
        // line.
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            ASSERT_GT(d->lvZahlOP->topLevelItemCount(), zeile);
            d->lvZahlOP->setCurrentItem(d->lvZahlOP->topLevelItem(zeile));
            ui.services.ExpectModal(QStringLiteral("fmZahlZeileDetail"), [&](TFormBase* g) {
                auto* dd = static_cast<TfmZahlZeileDetail*>(g);
                driver(dd);
                // A driver may close the dialog itself, as the one that counts write operations
                // does. The result is then no longer mrNone, and a second Esc would go to a dialog
                // that has already ended.
                if (dd->ModalResult() == mrNone)
                    taste(dd->lvDetail, Qt::Key_Escape);
            });
            taste(d->lvZahlOP, Qt::Key_Return);
            // danach runs after the detail dialog has closed and before F12 closes the editor. It
            // therefore sees the line list as the dialog's changes left it, and it can still
            // register a message that F12 is going to bring.
            if (danach)
                danach(d);
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        // Enter opens the current run. The tests that use imDetail create a single run and need
        // not choose a row; tests with two runs set the current row themselves and do not come
        // through here.
        taste(b->lvData, Qt::Key_Return);
    }
    // Typed into a field of the window in front, left with Tab.
    static void eingeben(QLineEdit* e, const QString& text)
    {
        // Qt delivers focus changes only within the active window, and the amount dialog derives
        // its other fields when a field is left. The events are processed once more after typing,
        // so that the caller can compare the derived fields at once.
        QApplication::setActiveWindow(e->window());
        QApplication::processEvents();
        tippe(e, text);
        QApplication::processEvents();
    }
    static void waehle(TfmZahlZeileDetail* d, int zeile)
    {
        // The row counts from 0 in the order shown. The events are processed afterwards because
        // the callers go on to read menu entries whose state depends on the current row.
        d->lvDetail->setCurrentItem(d->lvDetail->topLevelItem(zeile));
        QApplication::processEvents();
    }
    TDetailZustand zustand(int32_t detailID)
    {
        // Goes from the detail to its payment movement and its discount movement; an ID of 0 means
        // that there is none. Amounts keep their stored sign: an invoice of 100.00 at 2 % gives
        // -98 and -2, while the list shows 98.00 and 2.00. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        TDetailZustand z;
        TZahlungsZeileDetail d;
        EXPECT_TRUE(OPLiesID(d, detailID));
        TOPBewegung mv;
        if (d.fOP_Bewegung_ID != 0 && OPLiesID(mv, d.fOP_Bewegung_ID)) {
            z.zahlung = mv.LBetrag_Primaer();
            z.status = mv.LZahlungsstatus_Nr();
        }
        // The same record object is read over with the discount movement, so the payment's amount
        // and status must have been taken out before this point. The status comes from the payment
        // movement alone.
        if (d.fOP_Bew_Skonto_ID != 0 && OPLiesID(mv, d.fOP_Bew_Skonto_ID))
            z.skonto = mv.LBetrag_Primaer();
        return z;
    }
    static int32_t zeileVon(int32_t detailID)
    {
        // The detail is read anew on each call, so after a move the result is the new line. It is
        // 0 when the detail does not exist; tests that need a line's ID after its detail has gone
        // take it beforehand.
        TZahlungsZeileDetail d;
        return OPLiesID(d, detailID) ? int32_t(d.fZahlungsZeile_ID) : 0;
    }
    static bool gibtEs(int32_t zeileID)
    {
        // The record read is thrown away, only the success of reading counts. That makes the call
        // usable both while a dialog is open and after the windows have closed.
        TZahlungsverkehrZeile z;
        return OPLiesID(z, zeileID);
    }
    // A SEPA collection run whose one line collects a new invoice of the collectable customer
    // of that kind: the line.
    int32_t einzugsZeile(const char* nr, const char* betragText, TKUZahlart art)
    {
        // The customer is made collectable before the invoice and the run are created, since both
        // rely on that customer.
        kundeEinziehbar();
        const int32_t opID = kundenOP(nr, betragText, 30, art);
        const int32_t laufID = neuerLauf(fensterTag(3, 10), zvEinziehung, zzSEPAEinzug);
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, laufID));
        // The caller gives the plain amount and the sign is put in front here: "250" becomes
        // "-250". The joined byte array lives until the end of this statement, so the pointer from
        // constData() is valid during the call and must not be kept beyond it.
        auto b = betrag((QByteArray("-") + betragText).constData());
        ZVLauf::TZVZeileErgebnis e;
        // The result is declared outside and captured by reference, because it is needed after
        // gebucht has run the lambda.
        gebucht([&] { e = ZVLauf::AddZVZeileDetail(zv, opID, &b, nullptr, faNetto, ZVLauf::zaErweitern, true); });
        // The run in the result is compared with the run asked for, so that an item placed in some
        // other run is noticed here and not later in the windows. This is a non-fatal check; the
        // callers stop with HasFailure().
        EXPECT_EQ(e.laufID, laufID);
        return e.zeileID;
    }
};

TEST_F(ZahlZeileDetailFenster, EnterShowsTheItemsOfTheLineAndKeysSwitchAndRemoveThem)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    const int32_t g1 = gutschrift("G1", "30", fensterTag(3, 2));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const int32_t dR = hinzufuegen(laufID, r1).detailID;
    const int32_t dG = hinzufuegen(laufID, g1).detailID;
    // Both items must share one line, otherwise the first row of the editor would open a dialog
    // with a single item and the checks on two rows would have no meaning.
    ASSERT_EQ(zeileVon(dR), zeileVon(dG));
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        // The title consists of the account number, the account's short text and the currency. The
        // text is read from the account record inside the expression and trimmed, so the test does
        // not depend on how the fixture names the vendor.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("33001 ") + [&] {
            TKonto k;
            EXPECT_TRUE(OPLiesID(k, lief));
            return k.LKurztext().trimmed();
        }() + QStringLiteral(" EUR"));
        EXPECT_EQ(spalte(d->lvDetail, 1), (QStringList {QStringLiteral("R1"), QStringLiteral("G1")}));
        EXPECT_EQ(spalte(d->lvDetail, 2), (QStringList {QStringLiteral("01.03.2024"), QStringLiteral("02.03.2024")}));
        // The list turns the stored sign round: the payment stored as -98 appears as 98.00, and
        // the credit note, which lowers the payment, appears as -30.00.
        EXPECT_EQ(spalte(d->lvDetail, 4), (QStringList {BetragString(C("98")), BetragString(C("-30"))}));
        EXPECT_EQ(spalte(d->lvDetail, 5), (QStringList {BetragString(C("2")), QStringLiteral("-")}));
        EXPECT_EQ(spalte(d->lvDetail, 6), (QStringList {QStringLiteral("Vorschlag"), QStringLiteral("Vorschlag")}));
        // isVisibleTo asks whether the panel would be shown together with the dialog. The answer
        // depends on the panel having been hidden on purpose and not on the state of the dialog's
        // window.
        EXPECT_FALSE(d->pnSEPA->isVisibleTo(d)) << "a transfer run has no mandate";
        EXPECT_EQ(d->lbKundendaten->text(), QStringLiteral("Zahlungsref.:"));

        // The invoice cannot go while the credit note stays: the line would pay nothing.
        waehle(d, 0);
        // The message is registered before the key because it comes while Delete is being handled.
        // Afterwards the row count and the stored -98 show that the refusal changed neither the
        // list nor the record.
        ui.services.ExpectMessage(QStringLiteral("Zeilensumme muss größer 0 sein!"), mrOk);
        taste(d->lvDetail, Qt::Key_Delete);
        EXPECT_EQ(d->lvDetail->topLevelItemCount(), 2);
        EXPECT_EQ(zustand(dR).zahlung, C("-98"));

        // Ctrl+I sets the invoice's proposals inactive, Ctrl+V back to proposal.
        waehle(d, 0);
        // The two entries exclude each other: for a proposal only "inactive" can be chosen, for an
        // inactive item only "proposal". The row is chosen again after the switch so that the
        // entries are compared for a known current row.
        EXPECT_TRUE(d->miAufInaktiv->isEnabled());
        EXPECT_FALSE(d->miAufVorschlag->isEnabled());
        taste(d->lvDetail, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(spalte(d->lvDetail, 6).value(0), QStringLiteral("Inaktiv"));
        EXPECT_EQ(zustand(dR).status, zsInaktiv);
        waehle(d, 0);
        EXPECT_TRUE(d->miAufVorschlag->isEnabled());
        taste(d->lvDetail, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(zustand(dR).status, zsVorschlag);

        // The credit note goes: the invoice pays its 98.00 alone.
        waehle(d, 1);
        taste(d->lvDetail, Qt::Key_Delete);
        EXPECT_EQ(spalte(d->lvDetail, 1), QStringList {QStringLiteral("R1")});
    }, [&](TfmZahlungsverkehrD* e) { EXPECT_EQ(spalte(e->lvZahlOP, 2), QStringList {zahl("98")}); });
    // The credit note is open again with its full -30.00, and its detail record is deleted from
    // the database and not just missing from the list.
    EXPECT_EQ(offenerBetrag(g1), C("-30"));
    TZahlungsZeileDetail weg;
    EXPECT_FALSE(OPLiesID(weg, dG));
}

// Ctrl+T writes the line's items, as the list shows them, into a workbook of the export folder
// and opens it; the amounts are numbers. The editor's lists export the same way.
TEST_F(ZahlZeileDetailFenster, CtrlTExportsTheItemsOfTheLineAndTheEditorsListsExportToo)
{
    // Holds the export folder and records what is handed to the desktop to open. It is needed
    // until the end of the test, because the workbooks are read from its folder after the windows
    // have closed.
    qktest::ExportUmgebung umgebung;
    // 1,100.00 less 2 % gives 1,078.00 paid and 22.00 discount; less the credit note of 30.00 the
    // line comes to 1,048.00. Amounts above 1,000 would show up in the sheet if they were written
    // as formatted text with a thousands separator.
    const int32_t r1 = rechnung("R1", "1100", fensterTag(3, 1), "2", 14);
    const int32_t g1 = gutschrift("G1", "30", fensterTag(3, 2));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, r1);
    hinzufuegen(laufID, g1);
    // This invoice is not added to the run and so stays the one row of the candidate list, which
    // is exported as the third workbook.
    rechnung("R2", "250", fensterTag(3, 3));
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        ASSERT_EQ(d->lvDetail->topLevelItemCount(), 2);
        taste(d->lvDetail, Qt::Key_T, Qt::ControlModifier);
    }, [&](TfmZahlungsverkehrD* e) {
        // The lines by Ctrl+T, the candidates from their context menu.
        taste(e->lvZahlOP, Qt::Key_T, Qt::ControlModifier);
        ASSERT_EQ(e->lvJournalOP->topLevelItemCount(), 1);
        e->miExportKandidaten->trigger();
        QApplication::processEvents();
    });
    EXPECT_EQ(ui.services.Pending(), 0);
    // What one workbook must contain: texts, numbers and the number of rows. The rows include the
    // captions, so a list of two items gives 3 and a list of one row gives 2.
    struct Fall {
        const char* datei;
        QStringList texte;
        QStringList zahlen;
        int zeilen;
    };
    for (const Fall& fall : {Fall {"lvDetail.xlsx", {QStringLiteral("Belegart"), QStringLiteral("R1"), QStringLiteral("G1"), QStringLiteral("Vorschlag")},
                                   {QStringLiteral("<v>1078</v>"), QStringLiteral("<v>22</v>"), QStringLiteral("<v>-30</v>")}, 3},
                             Fall {"lvZahlOP.xlsx", {QStringLiteral("33001")}, {QStringLiteral("<v>1048</v>")}, 2},
                             Fall {"lvJournalOP.xlsx", {QStringLiteral("OP Nr."), QStringLiteral("R2")}, {QStringLiteral("<v>250</v>")}, 2}}) {
        SCOPED_TRACE(fall.datei);
        const QString datei = QDir(umgebung.tmp.path()).filePath(QString::fromLatin1(fall.datei));
        ASSERT_TRUE(QFileInfo::exists(datei)) << QDir(umgebung.tmp.path()).entryList().join(u' ').toStdString();
        // A workbook keeps its texts in a shared table, apart from the sheet. The text is looked
        // up with the surrounding > and <, so "R1" must be a whole entry and cannot be found as
        // part of a longer one.
        const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
        for (const QString& t : fall.texte)
            EXPECT_TRUE(texte.contains(u'>' + t + u'<')) << t.toStdString() << " in " << texte.toStdString();
        // Numbers stand directly in the sheet as cell values. An amount exported as text would be
        // in the shared table instead, and "<v>1078</v>" would not be found here.
        const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
        for (const QString& z : fall.zahlen)
            EXPECT_TRUE(blatt.contains(z)) << z.toStdString() << " in " << blatt.toStdString();
        EXPECT_EQ(blatt.count(QRegularExpression(QStringLiteral("<row "))), fall.zeilen) << "the captions and the rows";
    }
    // Three exports, three files opened. The size is asserted before the first call is accessed;
    // that call belongs to the detail list, which was exported first, and its second argument is
    // the full path of the workbook.
    ASSERT_EQ(umgebung.desktop.calls.size(), 3u);
    EXPECT_EQ(umgebung.desktop.calls[0].value(1), QDir(umgebung.tmp.path()).filePath(QStringLiteral("lvDetail.xlsx")));
}

// The lists' column layouts as the user's profile keeps them: the profile store is the
// program's, read at the log-in as the program does.
class ZahlZeileDetailSpalten : public qktest::MitGlobalerDatenbank<ZahlZeileDetailFenster> {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. Without the check
        // below, the profiles would be loaded on top of a fixture that is only half set up.
        ZahlZeileDetailFenster::SetUp();
        if (HasFatalFailure())
            return;
        // Environment, profile class, profiles: each step comes before the one that may need it,
        // and TearDown takes them back in the reverse order.
        umgebung.emplace();
        SharedProfiles::RegisterProfileClass();
        LoadFormProfiles();
    }
    // The run lists go before their profiles do.
    void listenSchliessen()
    {
        // subWindowList() returns a list of its own, so deleting the windows during the loop does
        // not disturb it.
        for (QMdiSubWindow* sub : host->MdiClient()->subWindowList())
            delete sub->widget();
        // Objects marked with deleteLater would otherwise wait for the event loop. Sending the
        // deferred deletions here ends them before the check below and before the caller frees or
        // writes the profiles.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(host->MdiClient()->subWindowList().isEmpty());
    }
    void TearDown() override
    {
        listenSchliessen();
        FreeFormProfiles();
        SetProfileClass({});
        umgebung.reset();
        ZahlZeileDetailFenster::TearDown();
    }
    // Optional so that it can be created after the base SetUp and destroyed before the base
    // TearDown. A plain member would live as long as the fixture object.
    std::optional<qktest::ExportUmgebung> umgebung;
};

// "Spalteneditor..." (F4) of the detail list and of the editor's two lists: the column marked
// deleted there is hidden at once and stays hidden when the windows open again, also after the
// profiles were written and read back; the collection editor keeps its own columns; the line
// list's first caption still follows its order.
TEST_F(ZahlZeileDetailSpalten, TheColumnEditorHidesAColumnOfEachListForTheUserAndEachEditorKeepsItsOwn)
{
    // The run holds R1, while R2 below stays a candidate. That gives each of the three lists a
    // row, and the candidate's cell shows later that hiding a column does not shift the contents.
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, r1);
    rechnung("R2", "250", fensterTag(3, 3));
    // Walks the header by visual position and translates each to the logical column, because
    // captions are stored by logical column while the user sees the visual order. Hidden columns
    // are left out, so the result is the row of captions from left to right.
    const auto sichtbar = [](QTreeWidget* l) {
        QStringList t;
        QHeaderView* kopf = l->header();
        for (int v = 0; v < kopf->count(); ++v)
            if (const int s = kopf->logicalIndex(v); !kopf->isSectionHidden(s))
                t << l->headerItem()->text(s);
        return t;
    };
    // F4 on the list; in the column editor the entry at zeile is marked deleted.
    const auto loeschen = [&](QTreeWidget* liste, int zeile, const QString& titel) {
        // Becomes true only when the column editor really opened. If F4 did nothing, the checks
        // inside the driver would never run, and this flag reports it together with the column's
        // name.
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmListviewColumnsB"), [&](TFormBase* f) {
            gezeigt = true;
            auto* b = static_cast<TfmListviewColumnsB*>(f);
            QApplication::setActiveWindow(b);
            // Home and then Down as many times as zeile says, counted from 0: 5 leads to "Skonto"
            // in the detail list. The caption is compared before Delete, so a changed column order
            // stops the driver instead of deleting another column.
            QTest::keyClick(b->lvList, Qt::Key_Home);
            for (int i = 0; i < zeile; ++i)
                QTest::keyClick(b->lvList, Qt::Key_Down);
            ASSERT_EQ(b->lvList->currentItem()->text(0), titel);
            QTest::keyClick(b->lvList, Qt::Key_Delete);
            // Deleting only marks the entry: it stays in the column editor with a suffix. The
            // column disappears from the list once the column editor has closed.
            EXPECT_EQ(b->lvList->currentItem()->text(0), titel + QStringLiteral(" - gelöscht"));
            QTest::keyClick(b->lvList, Qt::Key_Escape);
            // If Esc left the column editor open, it is ended by its result, so that the key call
            // which opened it can return.
            if (b->ModalResult() == mrNone)
                b->SetModalResult(mrCancel);
        });
        taste(liste, Qt::Key_F4);
        EXPECT_TRUE(gezeigt) << titel.toStdString();
    };
    // The captions in their default order. The positions handed to loeschen refer to these lists:
    // 5 is "Skonto" of the details, 4 "Anzahl" of the lines and 7 "Konditionen" of the candidates.
    // A new or moved column has to be followed there too.
    const QStringList detail = {"Belegart", "OP", "Datum", "Rechnung", "Betrag", "Skonto", "Status"};
    const QStringList zeilen = {"Konto-Nr.", "Name", "Betrag", "Skonto", "Anzahl"};
    const QStringList kandidaten = {"Konto-Nr.", "Matchcode", "OP-Datum", "OP Nr.", "Betrag", "Währung", "ZA", "Konditionen",
                                    "Skonto fällig", "Netto fällig"};
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        EXPECT_TRUE(d->pmDetail->actions().contains(d->miColumnEdit)) << "in the list's menu";
        ASSERT_EQ(sichtbar(d->lvDetail), detail);
        loeschen(d->lvDetail, 5, QStringLiteral("Skonto"));
        // The pattern drops exactly the caption "Skonto" and would keep one that merely begins
        // with it.
        EXPECT_EQ(sichtbar(d->lvDetail), QStringList(detail).filter(QRegularExpression(QStringLiteral("^(?!Skonto$)"))));
    }, [&](TfmZahlungsverkehrD* e) {
        EXPECT_TRUE(e->lvZahlOP->actions().contains(e->miSpaltenZeilen));
        EXPECT_TRUE(e->lvJournalOP->actions().contains(e->miSpaltenKandidaten));
        ASSERT_EQ(sichtbar(e->lvZahlOP), zeilen);
        loeschen(e->lvZahlOP, 4, QStringLiteral("Anzahl"));
        EXPECT_EQ(sichtbar(e->lvZahlOP), zeilen.mid(0, 4));
        ASSERT_EQ(sichtbar(e->lvJournalOP), kandidaten);
        loeschen(e->lvJournalOP, 7, QStringLiteral("Konditionen"));
        EXPECT_EQ(sichtbar(e->lvJournalOP), QStringList(kandidaten.mid(0, 7)) + kandidaten.mid(8));
        // The cells are addressed by logical column: "OP Nr." remains column 3 although another
        // column is now hidden.
        EXPECT_EQ(e->lvJournalOP->topLevelItem(0)->text(3), QStringLiteral("R2")) << "the cells stay with their columns";
        // The order by matchcode renames the first column also under the user's layout.
        taste(e->rbSortMatchcode, Qt::Key_Space);
        EXPECT_EQ(sichtbar(e->lvZahlOP), (QStringList {"Matchcode", "Name", "Betrag", "Skonto"}));
        // Back to the order by account number, because the reopened editor is expected to show
        // "Konto-Nr." as its first caption again.
        taste(e->rbSortKtonr, Qt::Key_Space);
    });
    EXPECT_EQ(ui.services.Pending(), 0);
    // Opened again after the profiles went through their file (the run list closed before, as
    // at a log-off): the user's columns.
    listenSchliessen();
    SaveFormProfiles();
    // The profiles are freed between writing and reading. Otherwise the second round could find
    // the layouts still in memory and would say nothing about what had been written.
    FreeFormProfiles();
    LoadFormProfiles();
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        EXPECT_FALSE(sichtbar(d->lvDetail).contains(QStringLiteral("Skonto")));
        EXPECT_EQ(sichtbar(d->lvDetail).size(), detail.size() - 1);
    }, [&](TfmZahlungsverkehrD* e) {
        EXPECT_EQ(sichtbar(e->lvZahlOP), zeilen.mid(0, 4));
        EXPECT_FALSE(sichtbar(e->lvJournalOP).contains(QStringLiteral("Konditionen")));
    });
    // The collection editor has its own columns.
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    // Message and editor both come while Insert is being handled, so both are registered before
    // the key. The text breaks off in mid-sentence and stands for a part of the message.
    ui.services.ExpectMessage(QStringLiteral("Die für SEPA-Zahlungsverkehr notwendigen Daten (Gläubigeridentifikation) in der "), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // The collection editor is the same form class as the payment editor and has the same
        // default columns. That it shows them in full proves that its layout is kept under a key
        // of its own.
        EXPECT_EQ(sichtbar(d->lvZahlOP), zeilen);
        EXPECT_EQ(sichtbar(d->lvJournalOP), kandidaten);
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The items' archive marks as a user without the right to see other users' documents meets them.
class ZahlZeileDetailArchiv : public qktest::MitGlobalerDatenbank<ZahlZeileDetailFenster> {
protected:
    // The item's originating voucher gets the document id and was posted by benutzerID.
    void archivBeleg(int32_t opID, const char* barcode, int32_t benutzerID)
    {
        // The way to the voucher: open item, its originating movement, the account movement, the
        // journal header. Document id and posting user are both kept on the header, so the mark of
        // an item is decided by the voucher that created it.
        TOPHeader oh;
        // The order in the condition matters: the originating movement is asked for only after the
        // item has been read, and it must not be null because it is dereferenced next.
        ASSERT_TRUE(OPLiesID(oh, opID) && oh.LEntstehung());
        TBaseKontoBewegung kb;
        ASSERT_TRUE(OPLiesID(kb, oh.LEntstehung()->fKontoBew_ID));
        TBaseJournalHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, kb.fJouHead_ID));
        kopf.SExterneUID(QString::fromLatin1(barcode));
        kopf.fBenutzer_ID = benutzerID;
        gebucht([&] { kopf.GetPB()->Update(); });
    }
    // A press on the mark at the start of the row's "Belegart" column.
    static void aufSymbol(TfmZahlZeileDetail* d, int zeile)
    {
        // The row gives the height and the header gives the left edge of column 0; six pixels
        // further in lies the icon and not the text. The click goes to the viewport, since that is
        // the widget of a Qt item view that receives the mouse and to which both coordinates
        // refer.
        QTreeWidgetItem* it = d->lvDetail->topLevelItem(zeile);
        const QRect r = d->lvDetail->visualItemRect(it);
        QTest::mouseClick(d->lvDetail->viewport(), Qt::LeftButton, {}, QPoint(d->lvDetail->header()->sectionViewportPosition(0) + 6, r.center().y()));
        QApplication::processEvents();
    }
};

// Three invoices in one line: a document posted by the user, a document posted by someone else,
// and none. The archive function is replaced by one that notes the document ids, so a shown
// document and a refused one can be told apart by the length of that list.
TEST_F(ZahlZeileDetailArchiv, AnItemsArchiveMarkShowsItsDocumentOrSaysThatAnotherUsersIsNotForThisUser)
{
    qktest::TArchivFunktionen archiv;
    QStringList gezeigt;
    archiv.Funktion("PPDokumentAnzeigen", [&](const QVariantList& p) {
        gezeigt << p.value(0).toString();
        return QVariant(true);
    });
    // The switch is global. The guard resets it on every way out of the test, including a failed
    // ASSERT, so that later tests do not run with the archive turned on.
    glbBelegArchivAktiv = true;
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    TSBenutzer ich;
    ich.Init();
    ich.SAnmeldename(QStringLiteral("ICH"));
    ich.fFibu = true;
    // The user may work in accounting but lacks the archive right. This is what separates R1 from
    // R2 below: the user's own vouchers can be opened without it, those of others cannot.
    ich.fBelegarchiv = false;
    ich.GetPB()->Insert();
    ASSERT_EQ(ich.GetPB()->status(), 0);
    FibuInfo->SSBenutzer(&ich);
    // The user record is a local variable whose address was handed over above. The guard is
    // declared after it and therefore runs before it is destroyed, so no pointer to a dead record
    // remains.
    const auto abmelden = qScopeGuard([] { FibuInfo->SSBenutzer(nullptr); });
    const int32_t eigene = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t fremde = rechnung("R2", "50", fensterTag(3, 2));
    archivBeleg(eigene, "ER-7", ich.fID);
    // Any ID other than the user's own will do for the foreign voucher. No second user record is
    // created for it.
    archivBeleg(fremde, "ER-8", ich.fID + 1);
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    for (int32_t id : {eigene, fremde})
        hinzufuegen(laufID, id);
    hinzufuegen(laufID, rechnung("R4", "20", fensterTag(3, 4)));
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        ASSERT_EQ(spalte(d->lvDetail, 1), (QStringList {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R4")}));
        const QIcon mein = d->lvDetail->topLevelItem(0)->icon(0), anderer = d->lvDetail->topLevelItem(1)->icon(0);
        EXPECT_FALSE(mein.isNull());
        EXPECT_FALSE(anderer.isNull());
        // Copies of one icon share their cache key, so different keys mean that the two rows carry
        // different icons and not two copies of the same one.
        EXPECT_NE(mein.cacheKey(), anderer.cacheKey()) << "another user's document has its own mark";
        EXPECT_TRUE(d->lvDetail->topLevelItem(2)->icon(0).isNull()) << "no document, no mark";
        aufSymbol(d, 0);
        EXPECT_EQ(gezeigt, QStringList {QStringLiteral("ER-7")});
        ui.services.ExpectMessage(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."), mrOk);
        aufSymbol(d, 1);
        // Nothing pending means that the message was really shown. The list of shown documents
        // keeps its one entry, so the refusal came instead of the document and not in addition to
        // it.
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(gezeigt.size(), 1);
        // A row without a mark shows nothing.
        aufSymbol(d, 2);
        EXPECT_EQ(gezeigt.size(), 1);
    });
}

// The removal has two stages. The dialog deletes the detail and leaves an empty line record
// behind, which it still has open; the editor deletes that record after the dialog has closed.
// Hence the line still exists inside the driver and is gone afterwards.
TEST_F(ZahlZeileDetailFenster, TheLastItemRemovedTakesTheLineWithIt)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const int32_t d1 = hinzufuegen(laufID, r1).detailID;
    // Read now, because after the removal there is no detail left that could lead to the line.
    const int32_t zeile = zeileVon(d1);
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        waehle(d, 0);
        taste(d->lvDetail, Qt::Key_Delete);
        EXPECT_EQ(d->lvDetail->topLevelItemCount(), 0);
        EXPECT_TRUE(gibtEs(zeile)) << "the editor removes the line once the dialog is closed";
    }, [&](TfmZahlungsverkehrD* e) { EXPECT_EQ(e->lvZahlOP->topLevelItemCount(), 0); });
    EXPECT_FALSE(gibtEs(zeile));
    EXPECT_EQ(offenerBetrag(r1), C("100"));
}

TEST_F(ZahlZeileDetailFenster, ItemsMoveToTheOtherLinesOfThePartnerWithTheirNumberKeys)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t r2 = rechnung("R2", "20", fensterTag(3, 1));
    const int32_t r3 = rechnung("R3", "300", fensterTag(3, 1));
    const int32_t g1 = gutschrift("G1", "50", fensterTag(3, 2));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    // zaNeueZeile forces a line of its own for each invoice, which gives the moves their targets.
    // The credit note is added without it and joins an existing line.
    const int32_t d1 = hinzufuegen(laufID, r1, ZVLauf::zaNeueZeile).detailID;
    const int32_t d2 = hinzufuegen(laufID, r2, ZVLauf::zaNeueZeile).detailID;
    const int32_t d3 = hinzufuegen(laufID, r3, ZVLauf::zaNeueZeile).detailID;
    const int32_t dG = hinzufuegen(laufID, g1).detailID;
    ASSERT_EQ(zeileVon(dG), zeileVon(d3)) << "the credit joins the highest line";
    const int32_t zeile1 = zeileVon(d1), zeile2 = zeileVon(d2);
    // The editor lists the lines in the order of their sort text: line 2 is the second row.
    imDetail(1, [&](TfmZahlZeileDetail* d) {
        ASSERT_EQ(spalte(d->lvDetail, 1), QStringList {QStringLiteral("R2")});
        waehle(d, 0);
        QStringList oben;
        for (QAction* a : d->pmDetail->actions().mid(0, 3))
            oben << a->text();
        EXPECT_EQ(oben, (QStringList {QStringLiteral("Verschieben nach 1"), QStringLiteral("Verschieben nach 3"), QStringLiteral("&Ändern")}));
        ASSERT_EQ(d->oldMenuItemList.size(), 2u);
        EXPECT_EQ(d->oldMenuItemList[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
        EXPECT_EQ(d->oldMenuItemList[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
        // Ctrl+1: R2 joins line 1, its own line is left empty and goes.
        taste(d->lvDetail, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(d->lvDetail->topLevelItemCount(), 0);
    }, [&](TfmZahlungsverkehrD* e) { EXPECT_EQ(spalte(e->lvZahlOP, 2), (QStringList {zahl("120"), zahl("250")})); });
    EXPECT_EQ(zeileVon(d2), zeile1);
    EXPECT_FALSE(gibtEs(zeile2));

    // The invoice of line 3 cannot leave its credit note behind alone; the credit note itself
    // moves onto line 1, which still pays 70.00 then.
    imDetail(1, [&](TfmZahlZeileDetail* d) {
        ASSERT_EQ(spalte(d->lvDetail, 1), (QStringList {QStringLiteral("R3"), QStringLiteral("G1")}));
        waehle(d, 0);
        ui.services.ExpectMessage(QStringLiteral("Zeilensumme muss größer 0 sein!"), mrOk);
        taste(d->lvDetail, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(spalte(d->lvDetail, 1), (QStringList {QStringLiteral("R3"), QStringLiteral("G1")}));
        waehle(d, 1);
        taste(d->lvDetail, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(spalte(d->lvDetail, 1), QStringList {QStringLiteral("R3")});
    });
    EXPECT_EQ(zeileVon(dG), zeile1);
    TZahlungsverkehrZeile z1;
    ASSERT_TRUE(OPLiesID(z1, zeile1));
    // 100.00 plus 20.00 less 50.00 are 70.00, in the stored sign of a payment and therefore
    // negative.
    EXPECT_EQ(ZVLauf::ZeilenRest(z1, zvZahlung), C("-70"));
}

TEST_F(ZahlZeileDetailFenster, A15PercentCutIsOfferedForAMissingReleaseAndOnlyWhileTheRunCanChange)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const int32_t d1 = hinzufuegen(laufID, r1).detailID;
    // Without a release problem the entry is hidden.
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        // The entry is hidden and not merely disabled as long as the vendor's release is in order.
        // The same run is opened again below once the release has been changed.
        waehle(d, 0);
        EXPECT_FALSE(d->mi15abziehen->isVisible());
    });
    // The vendor's release ran out before the run's date: the row is red and the cut offered.
    TBaseKonto k;
    // The release is kept on the vendor record, which is reached through the account. It ends on 9
    // March and the run is dated 10 March, so it is one day short.
    ASSERT_TRUE(OPLiesID(k, lief));
    TBaseLieferant l;
    ASSERT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
    l.SZahlungsfreigabe_Bis(fensterTag(3, 9));
    gebucht([&] { l.GetPB()->Update(); });
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        waehle(d, 0);
        EXPECT_TRUE(d->lvDetail->topLevelItem(0)->foreground(1).color() == QColor(255, 0, 0));
        ASSERT_TRUE(d->mi15abziehen->isVisible());
        ASSERT_TRUE(d->mi15abziehen->isEnabled());
        d->mi15abziehen->trigger();
        // 98.00 times 0.85 is 83.30. The discount of 2.00 is left as it was, so 14.70 of the
        // 100.00 is no longer covered by the proposal.
        EXPECT_EQ(spalte(d->lvDetail, 4), QStringList {BetragString(C("83.30"))});
    }, [&](TfmZahlungsverkehrD* e) {
        EXPECT_TRUE(e->lvZahlOP->topLevelItem(0)->toolTip(0).contains(QStringLiteral("Zahlungsfreigabe: \r\n")));
        // The editor asks before it closes over a line without release.
        ui.services.ExpectMessage(QStringLiteral("Zahlungsfreigabe abgelaufen oder fehlt"), stammtest::kJa);
    });
    EXPECT_EQ(zustand(d1).zahlung, C("-83.30")) << "98.00 less 15 %, to the cent";
    EXPECT_EQ(zustand(d1).skonto, C("-2"));

    // A printed run is frozen: nothing is cut, also when asked directly.
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    zv.SStatus_Nr(zsGedruckt);
    gebucht([&] { zv.GetPB()->Update(); });
    // Calling the function directly goes round the menu. That it returns false and the payment
    // stays at -83.30 shows that the refusal lies in the function and does not depend on a
    // disabled entry.
    EXPECT_FALSE(ZVLauf::Zahlung15Abziehen(d1));
    EXPECT_EQ(zustand(d1).zahlung, C("-83.30"));
}

// Three visits to the same item: a payment typed, a total typed, and an input that is given up
// with Esc. A change replaces the detail by a new one within the same line, so the detail IDs are
// fetched anew after each visit that changes something.
TEST_F(ZahlZeileDetailFenster, ChangeOpensTheAmountDialogAndTheNewPaymentKeepsTheRate)
{
    const int32_t r1 = rechnung("R1", "1000", fensterTag(3, 1), "3", 14);
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const int32_t d1 = hinzufuegen(laufID, r1).detailID;
    const int32_t zeile = zeileVon(d1);
    int32_t neu = 0;
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        waehle(d, 0);
        ui.services.ExpectModal(QStringLiteral("fmZahlen"), [&](TFormBase* f) {
            auto* z = static_cast<TfmZahlen*>(f);
            // The dialog starts from the stored proposal: 970.00 plus 30.00 discount settle
            // 1,000.00, so 0.00 stays open. The sum includes what this item already pays, which is
            // why the maximum is the full 1,000.00.
            EXPECT_EQ(z->beBetrag->text(), zahl("970"));
            EXPECT_EQ(z->beSkonto->text(), zahl("30"));
            EXPECT_EQ(z->beGesamt->text(), zahl("1000"));
            EXPECT_EQ(z->edNewMax->text(), zahl("1000"));
            EXPECT_EQ(z->edErgebnis->text(), zahl("0"));
            EXPECT_FALSE(z->cbNeueZeile->isVisible()) << "a change stays in its line";
            // The whole invoice may be discounted: no row of a discountable part.
            EXPECT_EQ(z->edSkontierbar->text(), qktest::Zahl("100.00"));
            EXPECT_FALSE(z->beGesamtSkontierbar->isVisible());
            EXPECT_EQ(z->edSkontoProzent->text(), qktest::Zahl("3.0000"));
            // 485.00 paid at 3 %: 15.00 discount, 500.00 settled, 500.00 stay open.
            eingeben(z->beBetrag, QStringLiteral("485"));
            EXPECT_EQ(z->beSkonto->text(), zahl("15"));
            EXPECT_EQ(z->beGesamt->text(), zahl("500"));
            EXPECT_EQ(z->edErgebnis->text(), zahl("500"));
            taste(z->beBetrag, Qt::Key_F12);
        });
        taste(d->lvDetail, Qt::Key_Return);
        EXPECT_EQ(spalte(d->lvDetail, 4), QStringList {BetragString(C("485"))});
        EXPECT_EQ(spalte(d->lvDetail, 5), QStringList {BetragString(C("15"))});
        // The row carries the ID of its detail. It is read inside the driver, because the list is
        // gone once the dialog has closed, and after the change, because the row then belongs to
        // the new detail.
        neu = d->lvDetail->topLevelItem(0)->data(0, Qt::UserRole).toInt();
    });
    EXPECT_EQ(zeileVon(neu), zeile);
    EXPECT_EQ(zustand(neu).zahlung, C("-485"));
    EXPECT_EQ(zustand(neu).skonto, C("-15"));
    EXPECT_EQ(ZVLauf::DetailIDs(zeile).size(), 1u) << "the old detail made way";

    // The total typed leads: 200.00 at 3 % is 194.00 paid and 6.00 discount.
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        waehle(d, 0);
        ui.services.ExpectModal(QStringLiteral("fmZahlen"), [&](TFormBase* f) {
            auto* z = static_cast<TfmZahlen*>(f);
            eingeben(z->beGesamt, QStringLiteral("200"));
            EXPECT_EQ(z->beBetrag->text(), zahl("194"));
            EXPECT_EQ(z->beSkonto->text(), zahl("6"));
            EXPECT_EQ(z->edErgebnis->text(), zahl("800"));
            taste(z->nbOK, Qt::Key_Space);
        });
        taste(d->lvDetail, Qt::Key_Return);
    });
    // The second change has replaced the detail again, so the ID from the first visit cannot be
    // used any more.
    const int32_t letzt = ZVLauf::DetailIDs(zeile).at(0);
    EXPECT_EQ(zustand(letzt).zahlung, C("-194"));
    EXPECT_EQ(zustand(letzt).skonto, C("-6"));

    // A payment with a discount that pays more than is open: the total goes back to the open
    // 1,000.00, the discount typed stays and the payment follows; Esc keeps the item as it was.
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        waehle(d, 0);
        ui.services.ExpectModal(QStringLiteral("fmZahlen"), [&](TFormBase* f) {
            auto* z = static_cast<TfmZahlen*>(f);
            // 990.00 plus 30.00 would settle 1,020.00 of an open 1,000.00. The excess of 20.00 is
            // taken from the payment, which falls to 970.00, and not from the discount typed last.
            eingeben(z->beBetrag, QStringLiteral("990"));
            eingeben(z->beSkonto, QStringLiteral("30"));
            EXPECT_EQ(z->beGesamt->text(), zahl("1000"));
            EXPECT_EQ(z->beBetrag->text(), zahl("970"));
            EXPECT_EQ(z->beSkonto->text(), zahl("30"));
            EXPECT_EQ(z->edErgebnis->text(), zahl("0"));
            taste(z->beBetrag, Qt::Key_Escape);
        });
        taste(d->lvDetail, Qt::Key_Return);
    });
    // The same ID as before shows that Esc did not even replace the detail by one with equal
    // amounts.
    EXPECT_EQ(ZVLauf::DetailIDs(zeile), std::vector<int32_t> {letzt});
    EXPECT_EQ(zustand(letzt).zahlung, C("-194"));
}

// The run is set to printed directly in its record, without going through the printing. What
// follows depends on the run's status alone: the entries are disabled, and the keys must respect
// the same limit as the entries.
TEST_F(ZahlZeileDetailFenster, APostedItemsAmountIsNotChangedAndAnIssuedLineOffersNoChange)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const int32_t d1 = hinzufuegen(laufID, r1).detailID;
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    zv.SStatus_Nr(zsGedruckt);
    gebucht([&] { zv.GetPB()->Update(); });
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        waehle(d, 0);
        // No window or message is registered for the two keys that follow. Enter and Delete
        // therefore have to end without any dialog, and the item stays in the list.
        EXPECT_FALSE(d->miAendern->isEnabled());
        EXPECT_FALSE(d->miLoeschen->isEnabled());
        EXPECT_FALSE(d->pnSEPA->isEnabled());
        // Enter does nothing: no amount dialog comes.
        taste(d->lvDetail, Qt::Key_Return);
        taste(d->lvDetail, Qt::Key_Delete);
        EXPECT_EQ(d->lvDetail->topLevelItemCount(), 1);
    });
    EXPECT_EQ(zustand(d1).zahlung, C("-100"));
}

// Closing is the moment of writing for the line's own fields. The first visit counts the write
// operations of closing without input, the second one reads the record back after input in two
// fields.
TEST_F(ZahlZeileDetailFenster, TheLinesOwnFieldsAreWrittenOnClosingAndNothingWithoutAChange)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const int32_t zeile = zeileVon(hinzufuegen(laufID, r1).detailID);
    auto zaehler = std::make_shared<OPSchreibFehler>(-1);
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        // The counter listens only between the finished opening of the dialog and its closing. Esc
        // is pressed here and not left to imDetail, because the counter would already be removed
        // by then and would miss the writing.
        GetDBChangeMgr()->AddInterface(zaehler, false, THooks::phNormal);
        taste(d->lvDetail, Qt::Key_Escape);
        GetDBChangeMgr()->RemoveInterface(zaehler);
    });
    EXPECT_EQ(zaehler->schreibvorgaenge, 0) << "closing without a change writes nothing";
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        eingeben(d->edKundendaten, QStringLiteral("RF18 5390 0754 7034"));
        d->edZusatztext->setFocus();
        QTest::keyClicks(d->edZusatztext, QStringLiteral("Rechnung R1 Rest"));
    });
    TZahlungsverkehrZeile z;
    ASSERT_TRUE(OPLiesID(z, zeile));
    EXPECT_EQ(z.LKundendaten().trimmed(), QStringLiteral("RF18 5390 0754 7034"));
    EXPECT_EQ(ZVLauf::Verwendungszweck(z), QStringLiteral("Rechnung R1 Rest"));
}

// The line is visited twice. Without a stored mandate the user enters reference and date for a
// one-off debit; with a mandate at the bank connection, the connection's data replace that input
// and the sequence "FRST" becomes available.
TEST_F(ZahlZeileDetailFenster, AOneOffDebitTakesTheHouseBanksCreditorIdAndAStoredMandateOffersTheOtherSequences)
{
    const int32_t zeile = einzugsZeile("K1", "250", zkEinzug);
    // The helper reports its problems with EXPECT and still returns, so the test has to stop here
    // itself before it opens windows over an incomplete run.
    ASSERT_FALSE(HasFailure());
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* e = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(e->lvZahlOP->topLevelItemCount(), 1);
        // The line names its item's collection kind: "C" for the collector, with its text as hint.
        EXPECT_TRUE(e->lvZahlOP->topLevelItem(0)->text(0).endsWith(QStringLiteral(" C"))) << e->lvZahlOP->topLevelItem(0)->text(0).toStdString();
        EXPECT_TRUE(e->lvZahlOP->topLevelItem(0)->toolTip(0).endsWith(QStringLiteral("Einzieher/SEPA CORE (56 Tage)")));
        e->lvZahlOP->setCurrentItem(e->lvZahlOP->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmZahlZeileDetail"), [&](TFormBase* g) {
            auto* d = static_cast<TfmZahlZeileDetail*>(g);
            EXPECT_TRUE(d->pnSEPA->isVisibleTo(d));
            EXPECT_EQ(d->lbDDCore->text(), QStringLiteral("CORE"));
            // Without a mandate at the connection only a one-off debit can be chosen.
            EXPECT_TRUE(d->rbSEPA_DD_OOFF->isChecked());
            EXPECT_FALSE(d->rbSEPA_DD_FRST->isEnabled());
            EXPECT_TRUE(d->edSEPA_Mandatsreferenz->isEnabled());
            EXPECT_EQ(d->edSEPA_GlaugiberIdent->text(), QStringLiteral("AT12ZZZ00000000001"));
            eingeben(d->edSEPA_Mandatsreferenz, QStringLiteral("M-2024-7"));
            // A date that is none keeps the dialog open with its message.
            eingeben(d->edSEPA_MandatDatum, QStringLiteral("31.02.2024"));
            // February has no 31st day. The dialog answers Esc with the message and keeps its
            // result at mrNone; only after a valid date has been entered does the same key close
            // and write.
            ui.services.ExpectMessage(QStringLiteral("Ungültiges Datum!"), mrOk);
            taste(d->lvDetail, Qt::Key_Escape);
            EXPECT_EQ(d->ModalResult(), mrNone);
            eingeben(d->edSEPA_MandatDatum, QStringLiteral("01.02.2024"));
            taste(d->lvDetail, Qt::Key_Escape);
        });
        taste(e->lvZahlOP, Qt::Key_Return);
        taste(e->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    TZahlungsverkehrZeile z;
    ASSERT_TRUE(OPLiesID(z, zeile));
    EXPECT_EQ(z.LSEPA_SequenceType().trimmed(), QStringLiteral("OOFF"));
    EXPECT_EQ(z.LSEPA_Mandatsreferenz().trimmed(), QStringLiteral("M-2024-7"));
    EXPECT_EQ(z.LSEPA_MandatDatum().ToDate(), QDate(2024, 2, 1));
    EXPECT_EQ(z.LSEPA_GlaeubigerIdent().trimmed(), QStringLiteral("AT12ZZZ00000000001"));

    // With the mandate stored at the connection, its data fill the fields and "Erster" can be
    // chosen; the fields then belong to the mandate and are not edited.
    TBaseAdresseBank verbindung;
    // The mandate is added while the run list is still open. It takes effect when the detail
    // dialog is opened the next time, without any change to the line itself.
    ASSERT_TRUE(OPLiesID(verbindung, kundenVerbindung));
    verbindung.SSEPA_Mandatsreferenz(QStringLiteral("M-STAMM-1"));
    verbindung.SSEPA_MandatDatum(fensterTag(1, 15));
    gebucht([&] { verbindung.GetPB()->Update(); });
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* e = static_cast<TfmZahlungsverkehrD*>(f);
        e->lvZahlOP->setCurrentItem(e->lvZahlOP->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmZahlZeileDetail"), [&](TFormBase* g) {
            auto* d = static_cast<TfmZahlZeileDetail*>(g);
            EXPECT_TRUE(d->rbSEPA_DD_FRST->isEnabled());
            // The line still holds the reference M-2024-7 from the first visit, yet the dialog
            // shows the one of the connection. The stored mandate goes before the line's own
            // entry.
            EXPECT_EQ(d->edSEPA_Mandatsreferenz->text(), QStringLiteral("M-STAMM-1"));
            EXPECT_EQ(d->edSEPA_MandatDatum->text(), QStringLiteral("15.01.2024"));
            QApplication::setActiveWindow(d);
            // The radio button is worked by keyboard and needs the focus, and the focus needs the
            // active window, which is why both are set before Space is pressed.
            d->rbSEPA_DD_FRST->setFocus();
            QTest::keyClick(d->rbSEPA_DD_FRST, Qt::Key_Space);
            EXPECT_TRUE(d->rbSEPA_DD_FRST->isChecked());
            EXPECT_FALSE(d->edSEPA_Mandatsreferenz->isEnabled());
            taste(d->lvDetail, Qt::Key_Escape);
        });
        taste(e->lvZahlOP, Qt::Key_Return);
        taste(e->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // Read again into the same record object, which still holds the values of the first visit.
    // Without this the comparisons below would see OOFF.
    ASSERT_TRUE(OPLiesID(z, zeile));
    EXPECT_EQ(z.LSEPA_SequenceType().trimmed(), QStringLiteral("FRST"));
    EXPECT_EQ(z.LSEPA_Mandatsreferenz().trimmed(), QStringLiteral("M-STAMM-1")) << "a recurring line carries the stored mandate";
}

// The label follows the collection kind of the item: zkAbbuchung gives B2B, while the test before
// with zkEinzug shows CORE. No mandate is entered this time, so the editor asks before it closes.
TEST_F(ZahlZeileDetailFenster, ADebitLineWhoseFirstItemIsABusinessDebitShowsB2B)
{
    einzugsZeile("K1", "250", zkAbbuchung);
    ASSERT_FALSE(HasFailure());
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(ed->lvZahlOP->topLevelItemCount(), 1);
        ed->lvZahlOP->setCurrentItem(ed->lvZahlOP->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmZahlZeileDetail"), [&](TFormBase* g) {
            auto* d = static_cast<TfmZahlZeileDetail*>(g);
            EXPECT_TRUE(d->pnSEPA->isVisibleTo(d));
            EXPECT_EQ(d->lbDDCore->text(), QStringLiteral("B2B"));
            taste(d->lvDetail, Qt::Key_Escape);
        });
        taste(ed->lvZahlOP, Qt::Key_Return);
        // The line still lacks its mandate.
        ui.services.ExpectMessage(QStringLiteral("Trotzdem schließen?"), stammtest::kJa);
        // F12 brings the question because the line has neither reference nor date. The line of the
        // one-off debit had both by the time its editor was closed and was closed without being
        // asked.
        taste(ed->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// An item paid by instalments: the amount dialog shows what is due of it under "Rate fällig:"
// and allows no discount.
TEST_F(ZahlZeileDetailFenster, TheAmountDialogOfAnItemWithInstalmentsShowsWhatIsDue)
{
    // The clock is fixed, so that what counts as due does not change with the day on which the
    // test runs.
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t r3 = rechnung("R3", "300", fensterTag(3, 3));
    ratenplan(r3, 2, 2024, "150");
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* e = static_cast<TfmZahlungsverkehrD*>(f);
        // No run has been created beforehand; Insert has opened a new one. The candidates are
        // counted after F11, and R3 must be the only one, because the first row is taken next.
        taste(e->edBezeichnung, Qt::Key_F11);
        ASSERT_EQ(e->lvJournalOP->topLevelItemCount(), 1);
        e->lvJournalOP->setCurrentItem(e->lvJournalOP->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmZahlen"), [&](TFormBase* g) {
            auto* z = static_cast<TfmZahlen*>(g);
            // Open are the 300.00 of both instalments, none of it discountable.
            EXPECT_EQ(z->edRateFaellig->text(), zahl("300"));
            EXPECT_EQ(z->beBetrag->text(), zahl("300"));
            EXPECT_EQ(z->edSkontierbar->text(), qktest::Zahl("0.00"));
            // With a discountable share of 0.00 % there is nothing to take a discount from, so
            // both amount and rate are locked. The payment therefore equals the full 300.00.
            EXPECT_FALSE(z->beSkonto->isEnabled());
            EXPECT_FALSE(z->edSkontoProzent->isEnabled());
            EXPECT_TRUE(z->edRateFaellig->isVisible());
            taste(z->beGesamt, Qt::Key_Escape);
        });
        taste(e->lvJournalOP, Qt::Key_T, Qt::ControlModifier);
        taste(e->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The rate applies to the discountable half only: 2 % of 500.00 is 10.00, which is 1 % of the
// total. When the total is changed the share stays at 50 %, so the discountable part has to be
// derived again before the discount is.
TEST_F(ZahlZeileDetailFenster, TheAmountDialogOfAHalfDiscountableInvoiceTakesTheDiscountFromHalfTheTotal)
{
    // An invoice of 1,000.00 at 2 % whose half is booked on an account barred from discount:
    // the vendor's side and the open expense on one line, the barred expense on a second line.
    const int32_t gesperrtSach = sachkonto("5900", saAufwand);
    {
        // The bar is set on the account before the invoice is posted to it. The block keeps the
        // record object from being used beyond this one change.
        TSachkonto s;
        ASSERT_TRUE(OPLiesID(s, gesperrtSach));
        s.fSkontosperre = true;
        gebucht([&] { s.GetPB()->Update(); });
    }
    const int32_t gesperrt = kontoVon(gesperrtSach);
    // The two inner lists are the two lines of the posting. The debits of 500.00 and 500.00
    // balance the vendor's 1,000.00, and the terms are set on the open item by the function at the
    // end.
    const int32_t opID = rohRechnung("RH", fensterTag(3, 1), {{{lief, false, "1000", "0"}, {erloes, true, "500", "0"}}, {{gesperrt, true, "500", "0"}}},
                                     "1000", [](TOPHeader& o) {
                                         o.fSkontotage_1 = 14;
                                         o.fSkontoprozent_1 = C("2");
                                         o.fNettotage = 30;
                                     });
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const int32_t zeile = zeileVon(hinzufuegen(laufID, opID).detailID);
    imDetail(0, [&](TfmZahlZeileDetail* d) {
        waehle(d, 0);
        ui.services.ExpectModal(QStringLiteral("fmZahlen"), [&](TFormBase* f) {
            auto* z = static_cast<TfmZahlen*>(f);
            // The proposal: 2 % of the discountable 500.00 of the total 1,000.00.
            EXPECT_EQ(z->edSkontierbar->text(), qktest::Zahl("50.00"));
            EXPECT_TRUE(z->beGesamtSkontierbar->isVisible());
            EXPECT_EQ(z->beGesamt->text(), zahl("1000"));
            EXPECT_EQ(z->beGesamtSkontierbar->text(), zahl("500"));
            EXPECT_EQ(z->beSkonto->text(), zahl("10"));
            EXPECT_EQ(z->beBetrag->text(), zahl("990"));
            EXPECT_EQ(z->edSkontoProzent->text(), qktest::Zahl("2.0000"));
            EXPECT_EQ(z->edMaxSkonto->text(), zahl("10"));
            // A total of 600.00: 300.00 discountable, 6.00 discount, 594.00 paid.
            eingeben(z->beGesamt, QStringLiteral("600"));
            // Half of 600.00 is 300.00, 2 % of that is 6.00, and 594.00 remains to be paid. 400.00
            // of the invoice stays open.
            EXPECT_EQ(z->beGesamtSkontierbar->text(), zahl("300"));
            EXPECT_EQ(z->beSkonto->text(), zahl("6"));
            EXPECT_EQ(z->beBetrag->text(), zahl("594"));
            EXPECT_EQ(z->edErgebnis->text(), zahl("400"));
            taste(z->beBetrag, Qt::Key_F12);
        });
        taste(d->lvDetail, Qt::Key_Return);
    });
    const std::vector<int32_t> details = ZVLauf::DetailIDs(zeile);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(zustand(details[0]).zahlung, C("-594"));
    EXPECT_EQ(zustand(details[0]).skonto, C("-6"));
}

// The run starts empty, so the invoice is offered as a candidate. Ctrl+T on that list opens the
// amount dialog and does not export, as the same key does on the list of lines.
TEST_F(ZahlZeileDetailFenster, CtrlTAddsACandidateWithTheAmountOfTheAmountDialog)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* e = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(e->lvJournalOP->topLevelItemCount(), 1);
        e->lvJournalOP->setCurrentItem(e->lvJournalOP->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmZahlen"), [&](TFormBase* g) {
            auto* z = static_cast<TfmZahlen*>(g);
            EXPECT_EQ(z->windowTitle(), QStringLiteral("Zahlungsvorschlag"));
            // Adding can start a new line, so the box is offered here. It is hidden when an
            // existing item is changed, because that item stays where it is.
            EXPECT_TRUE(z->cbNeueZeile->isVisible());
            EXPECT_EQ(z->cbNeueZeile->text(), QStringLiteral("Neue Zahlungsvorschlagszeile anlegen"));
            EXPECT_EQ(z->beBetrag->text(), zahl("98"));
            EXPECT_EQ(z->rbPrimaer->text(), QStringLiteral("EUR"));
            EXPECT_FALSE(z->rbSekundaer->isVisible());
            EXPECT_FALSE(z->edRateFaellig->isVisible()) << "no instalment plan";
            // The total leads again: 2 % of 60.00 is 1.20, which leaves 58.80 to pay. The
            // remaining 40.00 of the invoice is not part of the proposal.
            eingeben(z->beGesamt, QStringLiteral("60"));
            EXPECT_EQ(z->beBetrag->text(), zahl("58.80"));
            EXPECT_EQ(z->beSkonto->text(), zahl("1.20"));
            taste(z->beGesamt, Qt::Key_F12);
        });
        taste(e->lvJournalOP, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(spalte(e->lvZahlOP, 2), QStringList {zahl("58.80")});
        EXPECT_EQ(spalte(e->lvZahlOP, 3), QStringList {zahl("1.20")});
        taste(e->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(offenerBetrag(r1), C("100")) << "a proposal settles nothing before it is posted";
}

// One key works on the current line, the other on the whole run. The run's own status follows its
// items: it counts as booked when the last proposal has become inactive and is a proposal again as
// soon as they return.
TEST_F(ZahlZeileDetailFenster, CtrlISetsALinesProposalsInactiveAndCtrlAltIBringsTheRunsBack)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1)), r2 = rechnung("R2", "200", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const int32_t d1 = hinzufuegen(laufID, r1, ZVLauf::zaNeueZeile).detailID;
    const int32_t d2 = hinzufuegen(laufID, r2, ZVLauf::zaNeueZeile).detailID;
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    // The starting choice of the run list is asserted because the test depends on it changing
    // later: it stays at 2 while one line still pays, and becomes 3 when the run turns to booked.
    ASSERT_EQ(b->cbSortierung->currentData().toInt(), 2);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* e = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(e->lvZahlOP->topLevelItemCount(), 2);
        e->lvZahlOP->setCurrentItem(e->lvZahlOP->topLevelItem(0));
        taste(e->lvZahlOP, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(b->cbSortierung->currentData().toInt(), 2) << "a run still to pay keeps the list's order";
        EXPECT_EQ(zustand(d1).status, zsInaktiv);
        EXPECT_EQ(zustand(d2).status, zsVorschlag);
        EXPECT_TRUE(spalte(e->lvZahlOP, 4).value(0).endsWith(u'G')) << "a line with nothing left to pay counts as booked";
        // One inactive line of two does not freeze the run. The page that says "cannot be changed"
        // must not appear before the second line has followed.
        EXPECT_NE(e->nbFilters->currentWidget(), e->pgNichtAenderbar);
        // Ctrl+V brings the line's inactive proposals back, and Ctrl+I sets them inactive again.
        taste(e->lvZahlOP, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(zustand(d1).status, zsVorschlag);
        EXPECT_EQ(zustand(d2).status, zsVorschlag);
        EXPECT_FALSE(spalte(e->lvZahlOP, 4).value(0).endsWith(u'G')) << "the line pays again";
        taste(e->lvZahlOP, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(zustand(d1).status, zsInaktiv);
        // The second line too: nothing of the run is left to pay, it is booked and cannot change.
        e->lvZahlOP->setCurrentItem(e->lvZahlOP->topLevelItem(1));
        taste(e->lvZahlOP, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(zustand(d2).status, zsInaktiv);
        EXPECT_EQ(e->nbFilters->currentWidget(), e->pgNichtAenderbar);
        EXPECT_EQ(e->lbNichtAenderbar2->text(), QStringLiteral("gebucht"));
        // The opening list now shows all runs, on this one.
        EXPECT_EQ(b->cbSortierung->currentData().toInt(), 3);
        EXPECT_EQ(b->AktuellerLauf(), laufID);
        // Ctrl+Alt+I: every inactive proposal of the run back, the run a proposal again.
        taste(e->lvZahlOP, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
        // The second line is the current one, yet the first line's proposal is back as well. The
        // key reaches beyond the current row.
        EXPECT_EQ(zustand(d1).status, zsVorschlag);
        EXPECT_EQ(zustand(d2).status, zsVorschlag);
        EXPECT_NE(e->nbFilters->currentWidget(), e->pgNichtAenderbar);
        taste(e->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(b->AktuellerLauf(), laufID);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    EXPECT_EQ(zv.LStatus_Nr(), zsVorschlag);
}

// Two runs of the same house bank, of which only the foreign transfer offers the execution data.
// In the dialog each choice unlocks the next field, so the steps have to be taken in this order
// before the values can be entered.
TEST_F(ZahlZeileDetailFenster, AForeignTransfersLineTakesItsExecutionDataFromZVInfo)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10), zvZahlung, zzAuslandueb);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    auto b100 = betrag("-100");
    ZVLauf::TZVZeileErgebnis e;
    gebucht([&] { e = ZVLauf::AddZVZeileDetail(zv, r1, &b100, nullptr, faNetto, ZVLauf::zaErweitern, true); });
    ASSERT_EQ(e.laufID, laufID);
    // A SEPA transfer of the same house bank has no such data.
    const int32_t sepa = neuerLauf(fensterTag(3, 11));
    hinzufuegen(sepa, rechnung("R2", "50", fensterTag(3, 1)));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    // The captions of the payment kinds are read once while the list is untouched. Both rows are
    // chosen by this text, so the test does not depend on which of the two runs is listed first.
    const QStringList arten = spalte(b->lvData, 5);
    ASSERT_EQ(arten.size(), 2);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(arten.indexOf(QStringLiteral("SEPA-Überweisung"))));
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(ed->lvZahlOP->topLevelItemCount(), 1);
        ed->lvZahlOP->setCurrentItem(ed->lvZahlOP->topLevelItem(0));
        EXPECT_FALSE(ed->miZVInfo->isEnabled());
        taste(ed->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // With exactly two rows, the foreign transfer is the row that is not the SEPA transfer: 1 if
    // that one is row 0, otherwise 0.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(arten.indexOf(QStringLiteral("SEPA-Überweisung")) == 0 ? 1 : 0));
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(ed->lvZahlOP->topLevelItemCount(), 1);
        ed->lvZahlOP->setCurrentItem(ed->lvZahlOP->topLevelItem(0));
        EXPECT_TRUE(ed->miZVInfo->isEnabled()) << "an Austrian house bank's foreign transfer";
        ui.services.ExpectModal(QStringLiteral("fmAZVInfo"), [&](TFormBase* g) {
            auto* d = static_cast<TfmAZVInfo*>(g);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Info für Auslandszahlung"));
            EXPECT_TRUE(d->rbStandard->isChecked());
            EXPECT_FALSE(d->rbExpress->isEnabled());
            EXPECT_FALSE(d->edAbrechnungsWaehrung->isEnabled()) << "the house bank keeps one currency";
            EXPECT_EQ(d->lbAbrechnungsWaehrungName->text(), QStringLiteral("EUR"));
            QApplication::setActiveWindow(d);
            // Focus and Space work a radio button as a user would at the keyboard. The focus
            // requires the window to be active, which is set just before.
            const auto klick = [](QAbstractButton* r) {
                r->setFocus();
                QTest::keyClick(r, Qt::Key_Space);
            };
            klick(d->rbScheck);
            EXPECT_TRUE(d->rbExpress->isEnabled());
            klick(d->rbExpress);
            EXPECT_FALSE(d->edZahlungsGrund[0]->isEnabled());
            klick(d->rbSonstigerZG);
            EXPECT_TRUE(d->edZahlungsGrund[0]->isEnabled());
            eingeben(d->edZahlungsGrund[0], QStringLiteral("Lizenzgebuehr"));
            eingeben(d->edUmsatzPosNr, QStringLiteral("12345"));
            EXPECT_EQ(d->edUmsatzPosNr->text(), QStringLiteral("1234")) << "four digits at most";
            EXPECT_FALSE(d->edGeschaeftsReferenz->isEnabled());
            // The entry is looked up by its stored value and not by its position or text. The
            // reference field, still locked in the check above, can be filled once this kind of
            // transaction is chosen.
            d->edGeschaeftsKennzeichen->setCurrentIndex(d->edGeschaeftsKennzeichen->findData(int(bkKassageschaeft)));
            eingeben(d->edGeschaeftsReferenz, QStringLiteral("KG-77"));
            klick(d->nbOK);
        });
        ed->miZVInfo->trigger();
        taste(ed->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    TZahlungsverkehrZeile z;
    ASSERT_TRUE(OPLiesID(z, e.zeileID));
    EXPECT_EQ(z.LDf_Auslandsueberw_Nr(), dfScheck);
    EXPECT_EQ(z.LScheck_Sendung_Nr(), ssExpress);
    EXPECT_EQ(z.LZahlungs_Titel_Nr(), ztSonstiges);
    EXPECT_EQ(z.LSonstiger_ZG_1().trimmed(), QStringLiteral("Lizenzgebuehr"));
    EXPECT_EQ(z.LUmsatz_Pos_Nr().trimmed(), QStringLiteral("1234"));
    EXPECT_EQ(z.LBankgeschaeft_Kz_Nr(), bkKassageschaeft);
    EXPECT_EQ(z.LBankgeschaeft_Rf().trimmed(), QStringLiteral("KG-77"));
    EXPECT_EQ(int32_t(z.fAbrechnungsWEH_ID), eur);
}

// One invoice of 100.00 is proposed in two runs, with 100.00 in the other and 40.00 in this one.
// The amount dialog of this run lists the other proposal and can remove it, although it belongs to
// a run that is not open.
TEST_F(ZahlZeileDetailFenster, TheAmountDialogTakesAnotherRunsProposalOutOfThatRun)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t anderer = neuerLauf(fensterTag(3, 9));
    const int32_t dAnderer = hinzufuegen(anderer, r1).detailID;
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    auto b40 = betrag("-40");
    ZVLauf::TZVZeileErgebnis e;
    gebucht([&] { e = ZVLauf::AddZVZeileDetail(zv, r1, &b40, nullptr, faNetto, ZVLauf::zaErweitern, true); });
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
    // Two runs are listed, so the one of 10 March is looked up by its date. The editor's run is
    // compared afterwards, before anything is changed.
    for (int i = 0; i < 2; ++i)
        if (b->lvData->topLevelItem(i)->text(0) == QStringLiteral("10.03.2024"))
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(ed->LaufID(), laufID);
        ed->lvZahlOP->setCurrentItem(ed->lvZahlOP->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmZahlZeileDetail"), [&](TFormBase* g) {
            auto* d = static_cast<TfmZahlZeileDetail*>(g);
            waehle(d, 0);
            ui.services.ExpectModal(QStringLiteral("fmZahlen"), [&](TFormBase* h) {
                auto* z = static_cast<TfmZahlen*>(h);
                // The item's origin and the other run's proposal; this detail's own movement is edited above.
                EXPECT_EQ(spalte(z->lvOPBewegung, 3), (QStringList {QStringLiteral("Vorschlag"), QStringLiteral("Gebucht")}));
                // The sum holds the other run's 100.00 and leaves out the 40.00 of the detail
                // being changed, since that amount is the one typed in the fields above.
                EXPECT_EQ(z->edMinus->text(), zahl("100"));
                z->lvOPBewegung->setCurrentItem(z->lvOPBewegung->topLevelItem(1));
                // The action is found by its object name, so the string has to match the name in
                // the form letter for letter.
                QAction* weg = z->findChild<QAction*>(QStringLiteral("miAusZahlugsverkehrlschen"));
                ASSERT_NE(weg, nullptr);
                // A posted movement stays; the other run's proposal goes with its detail.
                z->AusZahlungsverkehrLoeschen();
                EXPECT_EQ(z->lvOPBewegung->topLevelItemCount(), 2);
                z->lvOPBewegung->setCurrentItem(z->lvOPBewegung->topLevelItem(0));
                weg->trigger();
                EXPECT_EQ(spalte(z->lvOPBewegung, 3), QStringList {QStringLiteral("Gebucht")});
                EXPECT_EQ(z->edMinus->text(), zahl("0"));
                // The amount dialog is given up with Esc, yet the removal remains, as the records
                // show below: it takes effect at once and is not tied to accepting the amount.
                taste(z->beBetrag, Qt::Key_Escape);
            });
            taste(d->lvDetail, Qt::Key_Return);
            taste(d->lvDetail, Qt::Key_Escape);
        });
        taste(ed->lvZahlOP, Qt::Key_Return);
        taste(ed->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    TZahlungsZeileDetail weg;
    EXPECT_FALSE(OPLiesID(weg, dAnderer)) << "a detail without movements goes";
    // This run's own proposal is unchanged: neither the removal in the other run nor the Esc has
    // touched it.
    EXPECT_EQ(zustand(e.detailID).zahlung, C("-40"));
}

// Changing an amount replaces the detail, so whatever the dialog does not show has to be carried
// over to the new one. The test follows the special deduction and its account through that
// replacement, once with an account and once with 0.
TEST_F(ZahlZeileDetailFenster, AChangedItemKeepsItsSpecialDeductionAndItsAccount)
{
    const int32_t sonderKonto = kontoVon(sachkonto("7800"));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    // One line with the deduction's G/L account, one without (an account removed since).
    struct TFall {
        const char* nr;
        int32_t konto;
        int32_t op = 0, zeile = 0;
    };
    std::vector<TFall> faelle {{"R1", sonderKonto}, {"R2", 0}};
    for (TFall& f : faelle) {
        f.op = rechnung(f.nr, "1000", fensterTag(3, 1));
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, laufID));
        // 950.00 paid and 50.00 deducted settle the full 1,000.00. When the payment is changed to
        // 900.00 and the deduction stays, 950.00 is settled and 50.00 remains open.
        auto zahlung = betrag("-950");
        auto sonder = betrag("-50");
        ZVLauf::TZVZeileErgebnis e;
        // zaNeueZeile keeps the two cases on separate lines, so each can be opened and changed
        // without the other being involved.
        gebucht([&] { e = ZVLauf::AddZVZeileDetail(zv, f.op, &zahlung, nullptr, faNetto, ZVLauf::zaNeueZeile, false, 0, &sonder, f.konto); });
        ASSERT_NE(e.detailID, 0);
        f.zeile = zeileVon(e.detailID);
    }
    for (size_t i = 0; i < faelle.size(); ++i) {
        const TFall& f = faelle[i];
        SCOPED_TRACE(f.nr);
        // The lines are created in the order of the cases, so the index of the case is also the
        // row in the editor. The item's name is compared first in case the sorting ever differs.
        imDetail(int(i), [&](TfmZahlZeileDetail* d) {
            ASSERT_EQ(spalte(d->lvDetail, 1), QStringList {QString::fromLatin1(f.nr)});
            waehle(d, 0);
            ui.services.ExpectModal(QStringLiteral("fmZahlen"), [&](TFormBase* w) {
                auto* z = static_cast<TfmZahlen*>(w);
                EXPECT_EQ(z->beBetrag->text(), zahl("950"));
                EXPECT_EQ(z->edMinus->text(), zahl("0")) << "the detail's own payment and deduction are out of the sums";
                eingeben(z->beBetrag, QStringLiteral("900"));
                EXPECT_EQ(z->edErgebnis->text(), zahl("50"));
                taste(z->beBetrag, Qt::Key_F12);
            });
            taste(d->lvDetail, Qt::Key_Return);
        });
        const std::vector<int32_t> details = ZVLauf::DetailIDs(f.zeile);
        ASSERT_EQ(details.size(), 1u);
        TZahlungsZeileDetail neu;
        ASSERT_TRUE(OPLiesID(neu, details[0]));
        EXPECT_EQ(zustand(neu.fID).zahlung, C("-900"));
        TOPBewegung mv;
        // The deduction is a movement of its own, beside payment and discount. It is asserted to
        // exist before it is read, because its ID of 0 would mean that the change dropped it.
        ASSERT_NE(neu.fOP_Bew_Sonder_ID, 0) << "the special deduction went with the change";
        ASSERT_TRUE(OPLiesID(mv, neu.fOP_Bew_Sonder_ID));
        EXPECT_EQ(mv.LBetrag_Primaer(), C("-50"));
        EXPECT_EQ(mv.LBuchvorgang_Nr(), bvSonderZahlung);
        EXPECT_EQ(mv.LZahlungsstatus_Nr(), zsVorschlag);
        // The movement and the new detail must carry the same key. A deduction still tied to the
        // replaced detail would have the right amount but would no longer belong to this item.
        EXPECT_EQ(mv.fFindIt, neu.fOPFindIt);
        EXPECT_EQ(int32_t(neu.fSonder_Konto_ID), f.konto);
        EXPECT_EQ(offenerBetrag(f.op), C("1000")) << "proposals settle nothing";
    }
}
