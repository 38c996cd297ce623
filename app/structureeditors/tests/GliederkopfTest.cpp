// The lists of the classic structure heads as the bookkeeper meets them from the main menu: one
// list per kind, a new head entered by keys with its texts following the heading, and a head
// deleted or sorted with everything below it.

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/tests/StammFenster.h"
#include "app/shell/FMainShared.h"
#include "app/structureeditors/FGliederkopf.h"
#include "app/structureeditors/FSachTree.h"
#include "app/structureeditors/FSuTree.h"
#include "app/structures/KlassischeGliederung.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"
#include "app/structures/tests/StandardBasis.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtWidgets/QTabWidget>
#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtGui/QDropEvent>
#include <QtWidgets/QTreeWidget>

#include <climits>

namespace {

using stammtest::StammFenster;

// Drives the structure windows with key presses, drag events and menu commands, and checks mostly
// what ends up in the tables. The helpers write heads, keys and account rows directly through
// records, and they do so before a window opens, because opening a structure itself adds, moves
// and removes rows. Control then goes from the menu command to the head list, by Enter into the
// tree window, and back out through fresh record objects that read the stored state. Messages and
// modal windows have to be announced to ui.services before the key press that raises them.
class Gliederkopf : public StammFenster {
protected:
    // Writes a head straight into the key table and returns its ID. The code is passed in by the
    // caller, so two heads of one kind need different codes, while heads of different kinds may
    // share one. The same name serves as heading and head name, and its first 30 characters as the
    // short name, which is the text the tree shows.
    static int32_t kopf(TGliederkopfart art, int32_t code, const QString& name)
    {
        TGliederschluessel k;
        k.Init();
        k.SArt_Nr(art);
        k.fRootCode = code;
        k.SRootBezeichnung(name);
        k.SBezeichnung(name);
        k.SKurzbezeichnung(name.left(30));
        k.GetPB()->Insert();
        // A head points to itself as root and sub-root. Its ID is taken over after the Insert, so
        // the record is written twice: once to get the ID and once to store the two references to
        // it.
        k.fRoot = k.fSubRoot = k.fID;
        k.GetPB()->Update();
        return k.fID;
    }
    // Adds a key below vorgaenger, which has to be stored already because kind, root and sub-root
    // are derived from it. The result can be passed straight in as the predecessor of the next
    // key, which is how the tests build nested branches.
    static int32_t schluessel(int32_t vorgaenger, const QString& name, int32_t sortierung, int artID = -2)
    {
        TBaseGliederschluessel v;
        v.SetKeyID(vorgaenger);
        v.GetPB()->Curr();
        TGliederschluessel k;
        k.Init();
        // The default -2 stands for the predecessor's kind. Another value is stored as it is,
        // which lets a test plant a key of a kind that no head has.
        k.fArt_ID = artID == -2 ? v.fArt_ID : artID;
        k.fVorgaenger = vorgaenger;
        k.fRoot = v.fRoot;
        k.fSortierung = sortierung;
        k.SBezeichnung(name);
        k.SKurzbezeichnung(name);
        k.GetPB()->Insert();
        // The predecessor is a head when it has no predecessor itself; then the new key opens a
        // sub-structure of its own, otherwise it inherits one. With head 10, a key 11 below it
        // gets sub-root 11, and a key 12 below 11 gets sub-root 11 too. The key's own ID is needed
        // for the first case, so this follows the Insert.
        k.fSubRoot = v.fVorgaenger == 0 ? k.fID : v.fSubRoot;
        k.GetPB()->Update();
        return k.fID;
    }
    // Places an account on a key. Account ID and number are both stored in the row and are not
    // compared here, so the caller has to pass a matching pair. The ASSERT ends only this helper;
    // the calling test runs on and fails at the end.
    static void konto(int32_t key, int32_t sachkontoID, const char* nr, int32_t sort, TGliederschlArt teil = gsNormal)
    {
        TBaseGliederschluessel k;
        k.SetKeyID(key);
        k.GetPB()->Curr();
        TBaseSachkontoGliederung g;
        g.Init();
        g.fGliederschl_ID = key;
        // The row carries root and sub-root of its key in addition to the key's ID, so they are
        // copied from the stored key. A row with other values would belong to one structure by its
        // key and to another by its root.
        g.fGliederschl_Root = k.fRoot;
        g.fGliederschl_SubRoot = k.fSubRoot;
        g.fSachkonto_ID = sachkontoID;
        g.SSachkonto_Ktonr(QString::fromLatin1(nr));
        g.fSachkGSort = sort;
        g.SGliederschl_Art_Nr(teil);
        g.GetPB()->Insert();
        ASSERT_EQ(g.GetPB()->status(), 0);
    }
    // Counts all records of the table by walking it from the first one until a status other than 0
    // ends the walk. The record is left behind the last entry, but since the walk starts with
    // First again, one object can be counted several times, as the tests do with "alle".
    static int anzahl(TRecord& r)
    {
        int n = 0;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    // Counts the whole key table, heads included: a head with two keys gives 3.
    static int schluesselAnzahl()
    {
        TBaseGliederschluessel k;
        return anzahl(k);
    }
    // Counts the balance sheet and P&L account rows of all structures together. Cost and
    // key-figure rows live in other tables and are counted by passing their record to anzahl.
    static int kontoZeilen()
    {
        TBaseSachkontoGliederung g;
        return anzahl(g);
    }
    // "account number:position" of one key's rows, in position order.
    static QString positionen(int32_t key)
    {
        QStringList t;
        TBaseSachkontoGliederung g;
        g.GetPB()->SetStatusFilter({9});
        // INT32_MIN as position starts the read ahead of whatever position the key's rows have, so
        // rows at 0, as sorting produces them, are included.
        g.SetKeyNach_Gliederung(key, INT32_MIN);
        // The records are ordered by key and then position, so Next runs on into the rows of the
        // following key. The comparison of the key ID ends the walk there; the status alone would
        // end it only at the end of the table.
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fGliederschl_ID == key; g.GetPB()->Next())
            t << QStringLiteral("%1:%2").arg(g.LSachkonto_Ktonr().trimmed()).arg(g.fSachkGSort);
        return t.join(u'|');
    }
    // Turns an existing account into an expense account. Rows that already hold the account are
    // left untouched, so calling this after konto gives a structure that contains an account of
    // the wrong kind.
    static void erfolgskonto(int32_t sachkontoID)
    {
        TBaseSachkonto s;
        s.SetKeyID(sachkontoID);
        s.GetPB()->Curr();
        s.SArt_Nr(saAufwand);
        s.GetPB()->Update();
    }
    // "number part:key name" of every account row of the structure, by key and position.
    static QStringList struktur(int32_t kopfID)
    {
        QStringList t;
        // Walks the keys depth first: a key's own rows come before those of its children, and
        // children follow in the order GliederschluesselKinder returns. It is a std::function
        // because the lambda calls itself. A result looks like "Bilanz=0200:1|0300:2",
        // "Umlauf=2700:1".
        std::function<void(int32_t)> key = [&](int32_t id) {
            TBaseGliederschluessel k;
            k.SetKeyID(id);
            k.GetPB()->Curr();
            const QString p = positionen(id);
            // A key without rows leaves no entry, so an expected list that lacks a key says that
            // the key is empty or gone, not which of the two.
            if (!p.isEmpty())
                t << k.LKurzbezeichnung().trimmed() + QLatin1Char('=') + p;
            for (int32_t c : GliederschluesselKinder(id))
                key(c);
        };
        key(kopfID);
        return t;
    }
    // Joins the first and third column of each row, which gives "2700 -" for an account without a
    // balance. It reads what the window shows, in contrast to struktur, which reads what is
    // stored.
    static QStringList listenZeilen(TfmSachTree* f)
    {
        QStringList t;
        for (int i = 0; i < f->lvDaten->topLevelItemCount(); ++i)
            t << f->lvDaten->topLevelItem(i)->text(0) + QLatin1Char(' ') + f->lvDaten->topLevelItem(i)->text(2);
        return t;
    }
    // Opens the head list by its menu command, selects the row given by zeile and presses Enter,
    // which opens that head's tree as the list's detail. The result is null when the list did not
    // open, so callers check it with ASSERT_NE before use. The row counts from 0 in the order of
    // the list, which the tests fill in code order.
    template <class F = TfmSachTree>
    F* oeffnen(const char* befehl, int zeile = 0)
    {
        auto* b = Befehl<TFormBaseGliederungB>(befehl);
        if (!b)
            return nullptr;
        b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
        Taste(b->lvData, Qt::Key_Return);
        return Detail<F>(b);
    }
    // The list's drag of its selection, moved over and dropped on the key's row of the tree; true
    // when the tree took it.
    static bool ziehen(TfmBTreeSu* f, QTreeWidgetItem* ziel)
    {
        // The model hands over a new QMimeData that belongs to the caller, and the events only
        // point to it. The unique_ptr therefore has to live until the drop has been delivered.
        std::unique_ptr<QMimeData> daten(f->lvDaten->model()->mimeData(f->lvDaten->selectionModel()->selectedIndexes()));
        const QPoint punkt = f->tvGliederschl->visualItemRect(ziel).center();
        QDragEnterEvent enter(punkt, Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &enter);
        QDragMoveEvent move(punkt, Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &move);
        // A refusal shows at the move already, as in a real drag where no drop would follow. A
        // true result at the end means that the tree took the drop, not that rows moved: a
        // duplicate rejected with a message returns true as well, so callers check the rows too.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(punkt), Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &drop);
        QApplication::processEvents();
        return drop.isAccepted();
    }
    // The list's first column, top to bottom.
    static QStringList zeilenTexte(TfmBTreeSu* f)
    {
        QStringList t;
        for (int i = 0; i < f->lvDaten->topLevelItemCount(); ++i)
            t << f->lvDaten->topLevelItem(i)->text(0);
        return t;
    }
    // Creates a master record of type M with the given code and the name "Name " plus code, for
    // example "Name KA1", and returns its ID. A failed Insert is reported with the code, and the
    // test carries on.
    template <class M>
    static int32_t stamm(const char* code)
    {
        M m;
        m.Init();
        m.SCode(QString::fromLatin1(code));
        m.SBezeichnung(QStringLiteral("Name ") + QString::fromLatin1(code));
        m.GetPB()->Insert();
        EXPECT_EQ(m.GetPB()->status(), 0) << code;
        return m.fID;
    }
    // Every key holding rows as "path=rows" (the short names below the head; the head's path is
    // empty), read by selecting each key of the window's tree in turn.
    static QStringList baumZeilen(TfmBTreeSu* f)
    {
        QStringList r;
        // Selecting a key makes the window fill its list, so the rows are read from the list after
        // each selection. The walk leaves the last visited key selected.
        std::function<void(QTreeWidgetItem*, const QString&)> gehe = [&](QTreeWidgetItem* i, const QString& pfad) {
            f->tvGliederschl->setCurrentItem(i);
            QApplication::processEvents();
            const QStringList z = zeilenTexte(f);
            if (!z.isEmpty())
                r << pfad + u'=' + z.join(u'|');
            // The head passes an empty path on, so a first-level key gets its bare name and deeper
            // ones a slash between the names: "4", then "4/47". Without the distinction the paths
            // would begin with a slash.
            for (int c = 0; c < i->childCount(); ++c)
                gehe(i->child(c), pfad.isEmpty() ? i->child(c)->text(0) : pfad + u'/' + i->child(c)->text(0));
        };
        gehe(f->tvGliederschl->topLevelItem(0), QString());
        return r;
    }
    // The key's row in the editor's tree, found by its short name.
    static QTreeWidgetItem* knoten(TfmBTreeSu* f, const QString& name)
    {
        // Searches all levels for the exact short name and takes the first hit, so names used with
        // this helper have to be unique within their tree. A null result also serves as the proof
        // that a key is not shown.
        const auto treffer = f->tvGliederschl->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return treffer.isEmpty() ? nullptr : treffer.front();
    }
    // A modal detail shown and active for the keys.
    static void aktivieren(TFormBase* form)
    {
        form->show();
        // This ASSERT leaves only the helper. Callers wrap the call in ASSERT_NO_FATAL_FAILURE so
        // that they stop as well instead of sending keys to a window that is not on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
    }
    // Looks a head up by kind and code in the table and returns null when the read gives a status
    // other than 0. Tests use it both to fetch the stored record and to prove that a head exists.
    static std::unique_ptr<TBaseGliederschluessel> gespeichert(TGliederkopfart art, int32_t code)
    {
        auto k = std::make_unique<TBaseGliederschluessel>();
        k->GetPB()->SetStatusFilter({4});
        k->SetKeyCode(art, code, true);
        k->GetPB()->Get(5);
        return k->GetPB()->status() == 0 ? std::move(k) : nullptr;
    }
};

TEST_F(Gliederkopf, EachMenuEntryListsTheHeadsOfItsKindOnly)
{
    kopf(gkBilanz, 1, QStringLiteral("Bilanz UGB"));
    const int32_t guv = kopf(gkGuV, 1, QStringLiteral("GuV UGB"));
    kopf(gkGuV, 2, QStringLiteral("GuV HGB"));
    kopf(gkKoart, 1, QStringLiteral("Kostenarten"));
    kopf(gkSuKst, 1, QStringLiteral("Werke"));
    kopf(gkKennzahlen, 1, QStringLiteral("Kennzahlen"));
    // A key below a P&L head lies in the same table as the heads; the P&L list further down has to
    // show two names and not this one.
    schluessel(guv, QStringLiteral("Umsatzerlöse"), 1);

    // One line per menu command with the window title, the names and the kinds expected in columns
    // 1 and 2. There is no sum cost object head above, so that command has to open an empty list.
    struct Fall {
        const char* befehl;
        const char* titel;
        QStringList namen;
        QStringList arten;
    } const faelle[] = {
        {"miStammdatenSachkontenBilanzen", "Bilanz - Gliederungen", {QStringLiteral("Bilanz UGB")}, {QStringLiteral("Bilanzen")}},
        {"miStammdatenSachkontenGuV", "G.u.V. - Gliederungen", {QStringLiteral("GuV UGB"), QStringLiteral("GuV HGB")},
         {QStringLiteral("GuV"), QStringLiteral("GuV")}},
        {"miStammdatenSachkontenKennzahlen", "Sachkontokennzahlen - Gliederungen", {QStringLiteral("Kennzahlen")},
         {QStringLiteral("Sachkonto Kennzahlen")}},
        {"miKostenrechnungStammdatenSummenkostenstellen", "Summenkostenstellen - Gliederungen", {QStringLiteral("Werke")},
         {QStringLiteral("Summenkostenstellen")}},
        {"miKostenrechnungStammdatenSummenkostentraeger", "Summenkostenträger - Gliederungen", {}, {}},
        {"miKostenrechnungStammdatenKostenartengliederungen", "Kostenarten - Gliederungen", {QStringLiteral("Kostenarten")},
         {QStringLiteral("Kostenarten")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.befehl);
        auto* b = Befehl<TFormBaseGliederungB>(f.befehl);
        ASSERT_NE(b, nullptr);
        // The titles are plain char literals and contain an umlaut in "Summenkostenträger", so
        // they are converted as UTF-8 and not as Latin-1.
        EXPECT_EQ(b->windowTitle(), QString::fromUtf8(f.titel));
        EXPECT_EQ(Spalte(b, 1), f.namen);
        EXPECT_EQ(Spalte(b, 2), f.arten);
        b->close();
        QApplication::processEvents();
    }
}

TEST_F(Gliederkopf, ANewHeadTakesTheNextCodeOfItsKindAndItsTextsFollowTheHeading)
{
    // Codes 4 and 9 tell the two ways of counting apart: numbering by kind proposes 5 for the next
    // balance sheet, one common numbering would propose 10.
    kopf(gkBilanz, 4, QStringLiteral("Bilanz alt"));
    kopf(gkGuV, 9, QStringLiteral("GuV"));
    auto* b = Befehl<TfmBilanzKopfB>("miStammdatenSachkontenBilanzen");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmGliederkopfD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), d->edText);
    EXPECT_EQ(d->edRootCode->text().trimmed(), QStringLiteral("5")) << "the highest balance-sheet code + 1, not the P&L's";
    EXPECT_EQ(d->pcSeiten->currentWidget(), d->tsRoot);
    EXPECT_FALSE(d->pcSeiten->isTabVisible(0));
    EXPECT_TRUE(d->cbJahresGV->isVisible());
    Tippe(QStringLiteral("Bilanz nach Unternehmensgesetzbuch Österreich"), false);
    EXPECT_EQ(d->edKurzbez->text(), QStringLiteral("Bilanz nach Unternehmensgesetz")) << "the first 30 characters";
    EXPECT_EQ(d->edSummeText->text(), QStringLiteral("Bilanz nach Unternehmensgesetzbuch Österreich"));
    // The head's own name is cut after 40 characters: the heading has 45, and "Öster" ends at the
    // 40th. The sum text above takes all 45, the short text 30.
    EXPECT_EQ(d->edRootBez->text(), QStringLiteral("Bilanz nach Unternehmensgesetzbuch Öster"));
    // The short text typed by hand stays when the heading changes again.
    FeldTippe(d->edKurzbez, QStringLiteral("UGB"));
    // Heading and short text now differ on purpose. The sum text was not typed by hand, yet it too
    // keeps the first heading: once filled, the derived texts do not follow a later change.
    FeldTippe(d->edText, QStringLiteral("Bilanz UGB"));
    EXPECT_EQ(d->edKurzbez->text(), QStringLiteral("UGB"));
    EXPECT_EQ(d->edSummeText->text(), QStringLiteral("Bilanz nach Unternehmensgesetzbuch Österreich"));
    Ok();
    QApplication::processEvents();
    // The proposed code 5 was left as it was, so the stored head is found under it.
    auto k = gespeichert(gkBilanz, 5);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LBezeichnung().trimmed(), QStringLiteral("Bilanz UGB"));
    EXPECT_EQ(k->LKurzbezeichnung().trimmed(), QStringLiteral("UGB"));
    EXPECT_EQ(k->fVorgaenger, 0);
    EXPECT_TRUE(k->fIstRoot);
    EXPECT_EQ(k->fRoot, k->fID) << "a new head is its own root";
    EXPECT_EQ(k->fSubRoot, k->fID);
    EXPECT_TRUE(k->fSumme && k->fUeberschrift && k->fDetails && k->fSummentext) << "the table's defaults";
    // The list shows the saved head without being opened again, and the P&L head with code 9 does
    // not appear in it.
    EXPECT_EQ(Spalte(b, 0), QStringList({QStringLiteral("4"), QStringLiteral("5")}));
}

TEST_F(Gliederkopf, AHeadWithoutCodeIsRefusedAndTheFlagsKeepSumOrDetails)
{
    auto* b = Befehl<TfmKoartKopfB>("miKostenrechnungStammdatenKostenartengliederungen");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmGliederkopfD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edRootCode->text().trimmed(), QStringLiteral("1")) << "the first head of its kind";
    EXPECT_FALSE(d->cbJahresGV->isVisible()) << "only balance sheets and P&Ls show the year's result account";
    Tippe(QStringLiteral("Kostenarten"), false);

    // Each click and the flags it forces: details, sum, sum text.
    struct Fall {
        // A pointer to member names the check box in the table; it is bound to the open detail
        // only in the loop.
        TMkCheckBox* TfmGliederkopfD::*haken;
        bool details, summe, summentext;
    } const faelle[] = {
        {&TfmGliederkopfD::cbDetails, false, true, true},
        {&TfmGliederkopfD::cbSumme, true, false, false},
        {&TfmGliederkopfD::cbSummentext, true, true, true},
        {&TfmGliederkopfD::cbSumme, true, false, false},
        {&TfmGliederkopfD::cbSeitenwechsel, true, true, false},
    };
    // A head shows its root page only, and the flags lie on the other one. The page is opened by
    // hand here, since a check box that is not visible could not be operated by key.
    d->pcSeiten->setTabVisible(0, true);
    d->pcSeiten->setCurrentWidget(d->tsNormal);
    QApplication::processEvents();
    int i = 0;
    // The steps build on each other, so their order matters. All three flags start on. Details off
    // leaves the sum; sum off turns details on again and the sum text off; the sum text on brings
    // the sum back; sum off repeats the second step; the page break then turns the sum on but
    // leaves the sum text off.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(i++);
        Taste(d->*f.haken, Qt::Key_Space);
        EXPECT_EQ(d->cbDetails->isChecked(), f.details);
        EXPECT_EQ(d->cbSumme->isChecked(), f.summe);
        EXPECT_EQ(d->cbSummentext->isChecked(), f.summentext);
    }
    d->pcSeiten->setCurrentWidget(d->tsRoot);
    // With an empty code OK may not save: the message appears, the table stays empty and the
    // cursor returns to the code field, which is why the following "7" can be typed without
    // choosing a field.
    FeldTippe(d->edRootCode, QString());
    ui.services.ExpectMessage(QStringLiteral("Code darf nicht leer sein!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(schluesselAnzahl(), 0);
    EXPECT_EQ(QApplication::focusWidget(), d->edRootCode);
    Tippe(QStringLiteral("7"));
    Ok();
    QApplication::processEvents();
    EXPECT_NE(gespeichert(gkKoart, 7), nullptr);
}

TEST_F(Gliederkopf, DeletingAHeadRemovesEveryKeyAndAssignmentBelowItAndNothingElse)
{
    const int32_t s1 = Sachkonto("2700");
    // This account is placed in both structures below. Deleting the first structure has to remove
    // its row there and leave the one in the other, so the delete must go by structure and not by
    // account.
    const int32_t s2 = Sachkonto("3300");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    const int32_t umlauf = schluessel(aktiva, QStringLiteral("Umlaufvermögen"), 1);
    konto(umlauf, s1, "2700", 1);
    // A row directly on the head, so that the head's own assignments are covered besides those of
    // the keys below it.
    konto(bilanz, s2, "3300", 1);
    const int32_t andere = kopf(gkBilanz, 2, QStringLiteral("Andere Bilanz"));
    konto(schluessel(andere, QStringLiteral("Passiva"), 1), s2, "3300", 1);

    auto* b = Befehl<TfmBilanzKopfB>("miStammdatenSachkontenBilanzen");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Spalte(b, 1), QStringList({QStringLiteral("Bilanz"), QStringLiteral("Andere Bilanz")}));
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(Spalte(b, 1), QStringList {QStringLiteral("Andere Bilanz")});
    // Five keys and three rows were written; Bilanz, Aktiva and Umlauf go together with two of the
    // rows.
    EXPECT_EQ(schluesselAnzahl(), 2) << "the other head and its key";
    EXPECT_EQ(kontoZeilen(), 1);
}

TEST_F(Gliederkopf, AFailingDeleteOfAStructureLeavesItWhole)
{
    const int32_t s1 = Sachkonto("2700");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    konto(schluessel(bilanz, QStringLiteral("Aktiva"), 1), s1, "2700", 1);
    // A key of no known kind cannot have its assignments told apart; it comes last, after the
    // first key and its rows were already deleted.
    schluessel(bilanz, QStringLiteral("Kaputt"), 2, 99);
    // The function is called directly, without the list, so that the exception reaches the test.
    // The counts afterwards show that the deletes already carried out were taken back.
    EXPECT_THROW(TFormBaseGliederungB::DeleteAllGliederschluessel(bilanz), EValidationViolation);
    // The head, "Aktiva" and "Kaputt".
    EXPECT_EQ(schluesselAnzahl(), 3);
    EXPECT_EQ(kontoZeilen(), 1);
}

TEST_F(Gliederkopf, SortingGivesTheAccountsOfEveryKeyTheirPositionsInNumberOrder)
{
    const int32_t a = Sachkonto("4000"), b2 = Sachkonto("0200"), c = Sachkonto("3300"), d = Sachkonto("2800"),
                  e = Sachkonto("2700");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    const int32_t unter = schluessel(aktiva, QStringLiteral("Anlagen"), 1);
    // The positions 1 to 4 follow neither the number nor the order of creation, and 3300 lies here
    // as two parts with another account in between. Sorting has to bring the parts together
    // without merging them.
    konto(aktiva, a, "4000", 1);
    konto(aktiva, c, "3300", 2, gsNegativ);
    konto(aktiva, b2, "0200", 3);
    konto(aktiva, c, "3300", 4, gsPositiv);
    konto(unter, d, "2800", 5);
    konto(unter, e, "2700", 6);

    auto* b = Befehl<TfmBilanzKopfB>("miStammdatenSachkontenBilanzen");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    b->miKontenSortieren->trigger();
    QApplication::processEvents();
    EXPECT_EQ(positionen(aktiva), QStringLiteral("0200:0|3300:1|3300:2|4000:3")) << "the two parts of 3300 apart";
    // Numbering starts at 0 again in each key: the rows at 5 and 6 become 0 and 1 in the order of
    // their numbers.
    EXPECT_EQ(positionen(unter), QStringLiteral("2700:0|2800:1"));
}

TEST_F(Gliederkopf, OpeningABalanceSheetBringsInItsAccountsAndSendsOutThoseOfTheOtherKind)
{
    const int32_t kasse = Sachkonto("2700");
    Sachkonto("2800");
    Sachkonto("0200");
    const int32_t erloes = Sachkonto("4000");
    // Made an income account before any structure sees it, so the balance sheet must not take it
    // in at all; the account below covers the case of one that is already placed.
    erfolgskonto(erloes);
    // Became an income account after it was placed; the row still holds the old kind.
    const int32_t umgestellt = Sachkonto("3300");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    konto(bilanz, kasse, "2700", 1);
    konto(aktiva, umgestellt, "3300", 1);
    // Has to follow the placing: the row was written while the account was of the other kind, and
    // opening the structure must notice the change and remove the row.
    erfolgskonto(umgestellt);

    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    // "Aktiva" does not appear because its only row, 3300, is gone. 2700 was at position 1 and
    // moves to 2, since 0200 comes before it by number.
    EXPECT_EQ(struktur(bilanz), QStringList {QStringLiteral("Bilanz=0200:1|2700:2|2800:3")})
        << "new accounts in number order beside the one there; the income accounts out";
    EXPECT_EQ(f->tvGliederschl->topLevelItem(0)->text(0), QStringLiteral("Bilanz"));
    EXPECT_EQ(f->tvGliederschl->topLevelItem(0)->child(0)->text(0), QStringLiteral("Aktiva"));
    EXPECT_EQ(listenZeilen(f), QStringList({QStringLiteral("0200 -"), QStringLiteral("2700 -"), QStringLiteral("2800 -")}));
    f->close();
    QApplication::processEvents();

    // The P&L gets the income accounts, the changed one included.
    const int32_t guv = kopf(gkGuV, 1, QStringLiteral("GuV"));
    f = oeffnen("miStammdatenSachkontenGuV");
    ASSERT_NE(f, nullptr);
    // Neither account was placed here by the test: 4000 and 3300 both come in by opening the P&L,
    // numbered from 1.
    EXPECT_EQ(struktur(guv), QStringList {QStringLiteral("GuV=3300:1|4000:2")});
}

TEST_F(Gliederkopf, AHeadThatBuildsItsKeysFromTheNumbersPlacesNewAccountsThere)
{
    Sachkonto("2800");
    Sachkonto("0200");
    Sachkonto("2700");
    // anzahl is the number of levels taken from the leading digits, tvb the place of a digit that
    // forms a level before them, 0 for none. Account 0200 with 2 and 0 goes to key "02" below "0".
    // With 1 and 3, 2700 goes below the key of its third digit, 0, into the key of its leading
    // digit, 2, together with 2800. Only keys that hold rows are listed, so the upper level is not
    // seen here.
    const struct {
        const char* name;
        int anzahl, tvb;
        QStringList erwartet;
    } faelle[] = {
        {"two levels of leading digits", 2, 0, {"02=0200:0", "27=2700:0", "28=2800:0"}},
        {"the third digit first, then the leading one", 1, 3, {"0=0200:0", "2=2700:0|2800:1"}},
    };
    // The heads in code order, as the list shows them.
    std::vector<int32_t> koepfe;
    for (const auto& f : faelle) {
        koepfe.push_back(kopf(gkBilanz, int32_t(koepfe.size()) + 1, QStringLiteral("Bilanz")));
        // kopf does not set the two automatic fields, so the head is read again and completed.
        // This has to happen before the window opens, because opening is what creates the keys.
        TBaseGliederschluessel k;
        k.SetKeyID(koepfe.back());
        k.GetPB()->Curr();
        k.fAutoGld_Anzahl = f.anzahl;
        k.fAutoGld_TVB = f.tvb;
        k.GetPB()->Update();
    }
    int zeile = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // zeile is the index into koepfe and the row in the head list at once. Both agree because
        // the heads got the codes 1 and 2 in this order.
        const int32_t bilanz = koepfe[size_t(zeile)];
        auto* fenster = oeffnen("miStammdatenSachkontenBilanzen", zeile++);
        ASSERT_NE(fenster, nullptr);
        EXPECT_EQ(struktur(bilanz), f.erwartet);
        fenster->close();
        QApplication::processEvents();
    }
}

TEST_F(Gliederkopf, OpeningAStructureMovesARowThatSharesItsPositionToTheEnd)
{
    const int32_t kasse = Sachkonto("2700"), bank = Sachkonto("2800"), anlage = Sachkonto("0200");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    konto(bilanz, kasse, "2700", 1);
    // Two rows share position 1. The first keeps it, 0200 keeps 2, and the second one, 2800, moves
    // behind the highest position to 3.
    konto(bilanz, bank, "2800", 1);
    konto(bilanz, anlage, "0200", 2);
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(struktur(bilanz), QStringList {QStringLiteral("Bilanz=2700:1|0200:2|2800:3")});
}

TEST_F(Gliederkopf, AnAccountRowIsSplitIntoItsPartsAndMergedAgainByKeys)
{
    Sachkonto("2700");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    // The account was not placed by the test; opening the structure put it on the head.
    ASSERT_EQ(f->lvDaten->topLevelItemCount(), 1);
    EXPECT_TRUE(f->miTeilen->isEnabled());
    EXPECT_FALSE(f->miZusammen->isVisible());
    Taste(f->lvDaten, Qt::Key_T, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f->lvDaten->topLevelItemCount(), 2);
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->text(0), QStringLiteral("2700(-)"));
    EXPECT_EQ(f->lvDaten->topLevelItem(1)->text(0), QStringLiteral("2700(+)"));
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(f->lvDaten->topLevelItem(1)->foreground(0).color(), QColor(Qt::darkGreen));
    EXPECT_EQ(kontoZeilen(), 2);
    // On a part the menu turns round: splitting disappears and merging is offered.
    f->lvDaten->setCurrentItem(f->lvDaten->topLevelItem(1));
    EXPECT_FALSE(f->miTeilen->isVisible());
    EXPECT_TRUE(f->miZusammen->isEnabled());
    Taste(f->lvDaten, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f->lvDaten->topLevelItemCount(), 1);
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->text(0), QStringLiteral("2700"));
    // One row is left. The merge was started on the (+) part, the second row, and the merged row
    // stands at position 2, not at 1.
    EXPECT_EQ(struktur(bilanz), QStringList {QStringLiteral("Bilanz=2700:2")});
}

TEST_F(Gliederkopf, KeysAreAddedBelowTheSelectedOneAndDeletingOneSendsItsAccountsToTheHead)
{
    const int32_t kasse = Sachkonto("2700");
    Sachkonto("0200");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    const int32_t umlauf = schluessel(aktiva, QStringLiteral("Umlauf"), 1);
    konto(umlauf, kasse, "2700", 1);
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    QTreeWidgetItem* aktivaItem = f->tvGliederschl->topLevelItem(0)->child(0);
    f->tvGliederschl->setCurrentItem(aktivaItem);
    bool gezeigt = false;
    // The callback runs while the detail is open, so it has to be registered before the Insert key
    // opens it. The key detail is modal, unlike the head detail that Detail finds after the key
    // press.
    ui.services.ExpectModal(QStringLiteral("fmGliederkopfD"), [&](TFormBase* form) {
        gezeigt = true;
        auto* d = static_cast<TfmGliederkopfD*>(form);
        ASSERT_NO_FATAL_FAILURE(aktivieren(form));
        EXPECT_EQ(d->pcSeiten->currentWidget(), d->tsNormal) << "a key below a head";
        EXPECT_FALSE(d->edRootCode->isVisible());
        FeldTippe(d->edText, QStringLiteral("Anlagen Sach"));
        EXPECT_EQ(d->edKurzbez->text(), QStringLiteral("Anlagen Sach"));
        Ok();
    });
    Taste(f->tvGliederschl, Qt::Key_Insert);
    QApplication::processEvents();
    // The checks inside the callback count only if it ran; the flag turns a detail that did not
    // open into a failure.
    EXPECT_TRUE(gezeigt);
    ASSERT_EQ(GliederschluesselKinder(aktiva).size(), 2u);
    TBaseGliederschluessel neu;
    // The existing key "Umlauf" is the first child, so the new one has to be the second, behind
    // its sibling.
    neu.SetKeyID(GliederschluesselKinder(aktiva)[1]);
    neu.GetPB()->Curr();
    EXPECT_EQ(neu.LBezeichnung().trimmed(), QStringLiteral("Anlagen Sach"));
    EXPECT_EQ(neu.fRoot, bilanz);
    EXPECT_EQ(neu.fSubRoot, aktiva) << "the key directly below the head";
    EXPECT_EQ(f->tvGliederschl->currentItem()->text(0), QStringLiteral("Anlagen Sach"));

    // Deleting "Aktiva" with what is below it: the keys go, the account returns to the head.
    f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0)->child(0));
    ui.services.ExpectMessage(QStringLiteral("Auch untergeordnete Summen löschen?"), mrYes);
    Taste(f->tvGliederschl, Qt::Key_Delete);
    QApplication::processEvents();
    // "Aktiva", "Umlauf" and the new key are deleted, the head remains. The account of "Umlauf",
    // two levels down, has to return to the head as well and takes its place by number behind
    // 0200.
    EXPECT_EQ(schluesselAnzahl(), 1);
    EXPECT_EQ(struktur(bilanz), QStringList {QStringLiteral("Bilanz=0200:1|2700:2")});
    EXPECT_EQ(f->tvGliederschl->topLevelItem(0)->childCount(), 0);
}

TEST_F(Gliederkopf, KeysAreRenamedAndMovedAmongTheirSiblingsByKeys)
{
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    // All three siblings get sort number 1, so their order is not determined by the number. The
    // test therefore takes the order shown at the start as given and compares with that.
    const int32_t passiva = schluessel(bilanz, QStringLiteral("Passiva"), 1);
    schluessel(bilanz, QStringLiteral("Dritte"), 1);
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    auto namen = [&] {
        QStringList t;
        QTreeWidgetItem* w = f->tvGliederschl->topLevelItem(0);
        for (int i = 0; i < w->childCount(); ++i)
            t << w->child(i)->text(0);
        return t;
    };
    const std::vector<int32_t> vorher = GliederschluesselKinder(bilanz);
    ASSERT_EQ(vorher.size(), 3u);
    const QStringList start = namen();
    // Moving the last key up and then the first one down; equal sort numbers become distinct.
    f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0)->child(2));
    // Ctrl+O moves the selected key up, Ctrl+U down. With the start order 0, 1, 2 the last one
    // moved up gives 0, 2, 1, and the first one moved down gives 2, 0, 1.
    Taste(f->tvGliederschl, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(namen(), QStringList({start[0], start[2], start[1]}));
    EXPECT_EQ(f->tvGliederschl->currentItem()->text(0), start[2]) << "the moved key stays selected";
    f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0)->child(0));
    Taste(f->tvGliederschl, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(namen(), QStringList({start[2], start[0], start[1]}));
    // The moved key stays selected, so the next press moves the same key again: 2, 0, 1 becomes 2,
    // 1, 0. The press after that finds it at the end and changes nothing.
    Taste(f->tvGliederschl, Qt::Key_U, Qt::ControlModifier);
    Taste(f->tvGliederschl, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(namen(), QStringList({start[2], start[1], start[0]})) << "the last key stays last";
    std::vector<int32_t> sortierungen;
    for (int32_t id : GliederschluesselKinder(bilanz)) {
        TBaseGliederschluessel k;
        k.SetKeyID(id);
        k.GetPB()->Curr();
        sortierungen.push_back(k.fSortierung);
    }
    // The moves had to replace the equal sort numbers by distinct ones; otherwise a swap of two
    // equal numbers would leave the order unchanged.
    EXPECT_EQ(sortierungen, (std::vector<int32_t> {1, 2, 3}));

    // Renaming "Passiva" through its detail.
    for (int i = 0; i < 3; ++i)
        if (f->tvGliederschl->topLevelItem(0)->child(i)->text(0) == QStringLiteral("Passiva"))
            f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0)->child(i));
    ui.services.ExpectModal(QStringLiteral("fmGliederkopfD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmGliederkopfD*>(form);
        ASSERT_NO_FATAL_FAILURE(aktivieren(form));
        EXPECT_EQ(d->edText->text().trimmed(), QStringLiteral("Passiva"));
        FeldTippe(d->edKurzbez, QStringLiteral("Summe Passiva"));
        Ok();
    });
    // Ctrl+Ä opens the detail of the selected key. The tree then shows the new short name, not the
    // heading, which stays "Passiva".
    Taste(f->tvGliederschl, Qt::Key_Adiaeresis, Qt::ControlModifier);
    QApplication::processEvents();
    TBaseGliederschluessel p;
    p.SetKeyID(passiva);
    p.GetPB()->Curr();
    EXPECT_EQ(p.LKurzbezeichnung().trimmed(), QStringLiteral("Summe Passiva"));
    EXPECT_EQ(f->tvGliederschl->currentItem()->text(0), QStringLiteral("Summe Passiva"));
}

TEST_F(Gliederkopf, TheSelectedKeyBecomesTheHeadsBaseAndChosenAgainItIsCleared)
{
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    const int32_t passiva = schluessel(bilanz, QStringLiteral("Passiva"), 2);
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->edBasis1->text().isEmpty());
    // Reads the head from the table again each time, so a step passes only if the base has been
    // stored at once, without closing the window.
    auto basis = [&] {
        TBaseGliederschluessel k;
        k.SetKeyID(bilanz);
        k.GetPB()->Curr();
        return k.fBasis_GS_1_ID;
    };
    struct Schritt {
        int kind;
        int32_t basis;
        const char* text;
    } const schritte[] = {{0, aktiva, "Aktiva"}, {1, passiva, "Passiva"}, {1, 0, ""}};
    // The steps build on each other: "Aktiva" becomes the base, "Passiva" replaces it, and
    // "Passiva" chosen a second time sets the ID back to 0 and empties the field.
    for (const Schritt& s : schritte) {
        f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0)->child(s.kind));
        Taste(f->tvGliederschl, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(basis(), s.basis);
        EXPECT_EQ(f->edBasis1->text(), QString::fromLatin1(s.text));
    }
}

// Account rows selected by keys in the list are dragged onto a key of the tree: they move there in
// number order; a drop onto the key the list shows is refused, and a drop that fails half-way
// leaves every row where it was and says so.
TEST_F(Gliederkopf, AccountRowsDraggedOntoAKeyMoveThereTogetherOrNotAtAll)
{
    Sachkonto("0200");
    const int32_t geht = Sachkonto("0300");
    Sachkonto("2700");
    Sachkonto("2800");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    const int32_t umlauf = schluessel(aktiva, QStringLiteral("Umlauf"), 1);
    // A row already lies on the target key, with a number between the two that are dragged there
    // later. This shows whether the drop sorts by number or just appends.
    konto(umlauf, Sachkonto("2750"), "2750", 1);
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    QTreeWidgetItem* kopfItem = f->tvGliederschl->topLevelItem(0);
    ASSERT_EQ(f->tvGliederschl->currentItem(), kopfItem);
    QTreeWidgetItem* aktivaItem = kopfItem->child(0);
    QTreeWidgetItem* umlaufItem = aktivaItem->child(0);
    ASSERT_EQ(umlaufItem->text(0), QStringLiteral("Umlauf"));
    // Rows from..bis of the list selected by keys: Home, Down to the first, Shift+Down to the last.
    const auto waehlen = [&](int von, int bis) {
        // The selection is made by keys with the focus in the list. With 2 and 3, Home and two
        // Downs reach 2700, and one Shift+Down adds 2800. The size check stops a wrong selection
        // before it is dragged.
        f->lvDaten->setFocus();
        Taste(f->lvDaten, Qt::Key_Home);
        for (int i = 0; i < von; ++i)
            Taste(f->lvDaten, Qt::Key_Down);
        for (int i = von; i < bis; ++i)
            Taste(f->lvDaten, Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(f->lvDaten->selectedItems().size(), bis - von + 1);
    };
    // The list's drag of its selection, moved over and dropped on the key's row of the tree; true
    // when the tree took it.
    const auto ziehen = [&](QTreeWidgetItem* ziel) {
        // This lambda hides the fixture's helper of the same name within the test, because it also
        // checks the colours of the key under the pointer. The data belongs to the caller here too
        // and has to outlive the drop.
        std::unique_ptr<QMimeData> daten(f->lvDaten->model()->mimeData(f->lvDaten->selectionModel()->selectedIndexes()));
        const QPointF punkt = f->tvGliederschl->visualItemRect(ziel).center();
        QDragEnterEvent enter(punkt.toPoint(), Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &enter);
        QDragMoveEvent move(punkt.toPoint(), Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &move);
        // A refused target is left before the colour checks, which apply only to a key that
        // accepts the rows.
        if (!move.isAccepted())
            return false;
        // The key under the pointer is drawn white on navy while the rows are over it.
        EXPECT_EQ(ziel->foreground(0).color(), QColor(Qt::white));
        EXPECT_EQ(ziel->background(0).color(), QColor(0, 0, 128));
        // After the drop the key has to get back the colour of its level: "Umlauf" lies on the
        // second level and is blue, the head and the first level are black.
        const QColor farbe = ziel == umlaufItem ? QColor(Qt::blue) : QColor(Qt::black);
        QDropEvent drop(punkt, Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &drop);
        QApplication::processEvents();
        EXPECT_EQ(ziel->foreground(0).color(), farbe) << "back in its level's colour";
        return drop.isAccepted();
    };
    // Opening has put the four accounts that were on no key onto the head; 2750 stays on "Umlauf".
    ASSERT_EQ(listenZeilen(f).size(), 4);
    EXPECT_EQ(f->lvDaten->topLevelItem(2)->text(0), QStringLiteral("2700"));

    ASSERT_NO_FATAL_FAILURE(waehlen(2, 3));
    // The list shows the head, so the rows lie there already, and the drop is refused at the move.
    EXPECT_FALSE(ziehen(kopfItem)) << "the head's own rows stay";
    EXPECT_TRUE(ziehen(umlaufItem));
    // The dragged 2700 and 2800 enclose the existing 2750, and the target is renumbered from 1.
    EXPECT_EQ(struktur(bilanz), (QStringList {QStringLiteral("Bilanz=0200:1|0300:2"), QStringLiteral("Umlauf=2700:1|2750:2|2800:3")}));
    ASSERT_EQ(listenZeilen(f).size(), 2) << "the moved rows left the head's list";

    // The second row is gone behind the window's back: the first stays on the head as well.
    ASSERT_NO_FATAL_FAILURE(waehlen(0, 1));
    {
        // Removes the row of 0300 through a record of its own while the window still lists it. The
        // drop that follows takes 0200 first and then fails at 0300, so it can only be right if
        // the move of 0200 is undone.
        TBaseSachkontoGliederung g;
        g.SetKeyGliederschlroot(bilanz, geht, gsNormal);
        g.GetPB()->Get(5);
        ASSERT_EQ(g.GetPB()->status(), 0);
        g.GetPB()->Remove();
    }
    ui.services.ExpectMessage(QStringLiteral("Fehler beim Verschieben"), mrOk);
    // The tree takes the drop although nothing moves in the end; the failure is reported by the
    // message and visible in the unchanged structure.
    EXPECT_TRUE(ziehen(aktivaItem));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(struktur(bilanz), (QStringList {QStringLiteral("Bilanz=0200:1"), QStringLiteral("Umlauf=2700:1|2750:2|2800:3")}));
    EXPECT_EQ(listenZeilen(f).size(), 1) << "the list read again";
}

// The tree by keys: Ctrl+Z folds the selected key with everything below it and Ctrl+A opens it
// again, the head itself stays open; Ctrl+O and Ctrl+U move an account row within its key; the
// "Summen" box shows the selected key's sum beside its name.
TEST_F(Gliederkopf, KeysFoldAndUnfoldRowsMoveWithinTheirKeyAndTheSumShowsOnRequest)
{
    Sachkonto("0200");
    Sachkonto("2700");
    Sachkonto("2800");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    // The nested call builds two levels at once, "Umlauf" below "Aktiva" and "Kassa" below
    // "Umlauf", so that there are enough levels for all colours and for folding a key that has
    // children itself.
    schluessel(schluessel(aktiva, QStringLiteral("Umlauf"), 1), QStringLiteral("Kassa"), 1);
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    QTreeWidgetItem* kopfItem = f->tvGliederschl->topLevelItem(0);
    QTreeWidgetItem* aktivaItem = kopfItem->child(0);
    QTreeWidgetItem* umlaufItem = aktivaItem->child(0);
    ASSERT_TRUE(umlaufItem->isExpanded());
    // Each level in its colour: the head and the first level black, then blue, green.
    EXPECT_EQ(kopfItem->foreground(0).color(), QColor(Qt::black));
    EXPECT_EQ(aktivaItem->foreground(0).color(), QColor(Qt::black));
    EXPECT_EQ(umlaufItem->foreground(0).color(), QColor(Qt::blue));
    EXPECT_EQ(umlaufItem->child(0)->foreground(0).color(), QColor(0, 128, 0));

    f->tvGliederschl->setCurrentItem(aktivaItem);
    Taste(f->tvGliederschl, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(aktivaItem->isExpanded());
    EXPECT_FALSE(umlaufItem->isExpanded()) << "the keys below fold too";
    EXPECT_TRUE(kopfItem->isExpanded());
    Taste(f->tvGliederschl, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(aktivaItem->isExpanded());
    EXPECT_TRUE(umlaufItem->isExpanded());
    // On the head the same command folds the keys below it and leaves the head open, so the tree
    // never shrinks to a single line.
    f->tvGliederschl->setCurrentItem(kopfItem);
    Taste(f->tvGliederschl, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(kopfItem->isExpanded()) << "the head cannot be folded";
    EXPECT_FALSE(aktivaItem->isExpanded());
    Taste(f->tvGliederschl, Qt::Key_A, Qt::ControlModifier);

    // The head's rows 0200, 2700, 2800: the last one up twice, then down once.
    ASSERT_EQ(f->tvGliederschl->currentItem(), kopfItem);
    // The focus decides what Ctrl+O and Ctrl+U move: in the list the account row, in the tree the
    // key. The head is still selected in the tree, so its rows are in the list.
    f->lvDaten->setFocus();
    Taste(f->lvDaten, Qt::Key_End);
    Taste(f->lvDaten, Qt::Key_O, Qt::ControlModifier);
    Taste(f->lvDaten, Qt::Key_O, Qt::ControlModifier);
    // From 0200, 2700, 2800 the last row goes up to 0200, 2800, 2700 and then to 2800, 0200, 2700;
    // the positions are numbered from 1 again.
    EXPECT_EQ(struktur(bilanz), QStringList {QStringLiteral("Bilanz=2800:1|0200:2|2700:3")});
    EXPECT_EQ(f->lvDaten->currentItem()->text(0), QStringLiteral("2800")) << "the moved row stays selected";
    Taste(f->lvDaten, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(struktur(bilanz), QStringList {QStringLiteral("Bilanz=2800:1|0200:2|2700:3")}) << "the first row stays first";
    Taste(f->lvDaten, Qt::Key_U, Qt::ControlModifier);
    // One step down exchanges 2800 with its neighbour 0200 and leaves 2700 at 3.
    EXPECT_EQ(struktur(bilanz), QStringList {QStringLiteral("Bilanz=0200:1|2800:2|2700:3")});

    EXPECT_FALSE(f->cbSummen->isChecked());
    EXPECT_EQ(f->lbSubGl->text(), QStringLiteral("Bilanz"));
    f->cbSummen->setFocus();
    Taste(f->cbSummen, Qt::Key_Space);
    EXPECT_EQ(f->lbSubGl->text(), QStringLiteral("Bilanz :   -")) << "no balances: the sum is zero";
    // Changing the key while the box is checked has to refresh the label at once, with the sum of
    // the new key.
    f->tvGliederschl->setCurrentItem(aktivaItem);
    EXPECT_EQ(f->lbSubGl->text(), QStringLiteral("Aktiva :   -"));
    f->cbSummen->setFocus();
    Taste(f->cbSummen, Qt::Key_Space);
    EXPECT_EQ(f->lbSubGl->text(), QStringLiteral("Aktiva"));
}

// An account number typed into "Suchen:" highlights every key that holds the account; a text that
// is no account number opens the account search, and leaving it without a choice empties the field.
TEST_F(Gliederkopf, TheSearchedAccountsKeysAreHighlighted)
{
    Sachkonto("0200");
    const int32_t kasse = Sachkonto("2700");
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    const int32_t umlauf = schluessel(aktiva, QStringLiteral("Umlauf"), 1);
    konto(umlauf, kasse, "2700", 1);
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    QTreeWidgetItem* kopfItem = f->tvGliederschl->topLevelItem(0);
    QTreeWidgetItem* aktivaItem = kopfItem->child(0);
    QTreeWidgetItem* umlaufItem = aktivaItem->child(0);
    // Highlighting is read from the bold font of the tree rows. Going through the three known
    // items also shows that the others are not bold.
    const auto markiert = [&] {
        QStringList t;
        for (QTreeWidgetItem* i : {kopfItem, aktivaItem, umlaufItem})
            if (i->font(0).bold())
                t << i->text(0);
        return t;
    };
    EXPECT_TRUE(f->edSuchen->font().bold());
    FeldTippe(f->edSuchen, QStringLiteral("2700"));
    // The search starts when the field is left, so Tab is needed after typing.
    Taste(f->edSuchen, Qt::Key_Tab);
    // SuchID holds the ID of the account found, not its number; without a result it is -1, as the
    // last step shows.
    EXPECT_EQ(f->SuchID, kasse);
    EXPECT_EQ(markiert(), QStringList {QStringLiteral("Umlauf")});
    FeldTippe(f->edSuchen, QStringLiteral("0200"));
    Taste(f->edSuchen, Qt::Key_Tab);
    // The new search replaces the old one: "Umlauf" loses its mark. Nothing in the test placed
    // 0200; opening the window put it on the head.
    EXPECT_EQ(markiert(), QStringList {QStringLiteral("Bilanz")}) << "an account still on the head";

    bool gesucht = false;
    // "KASSA" is no account number, so leaving the field opens the account search. Escape closes
    // it without a choice, and then text, ID and marks all have to be cleared.
    ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [&](TFormBase* b) {
        gesucht = true;
        Taste(b, Qt::Key_Escape);
    });
    FeldTippe(f->edSuchen, QStringLiteral("KASSA"));
    Taste(f->edSuchen, Qt::Key_Tab);
    EXPECT_TRUE(gesucht);
    EXPECT_EQ(f->edSuchen->text(), QString());
    EXPECT_EQ(f->SuchID, -1);
    EXPECT_EQ(markiert(), QStringList());
}

// Switching "Jahres G.u.V.-Konto anzeigen" on in the head's detail brings the company's P&L result
// account into the P&L structure at once.
TEST_F(Gliederkopf, ShowingTheYearsResultAccountOnTheHeadBringsItIntoTheStructure)
{
    // The company master as the opening of a client reads it.
    const bool eigener = !firmenStamm;
    // firmenStamm is global and may exist from elsewhere. Only if it does not is it created here,
    // with the company record 0 added to the table when it cannot be read.
    if (eigener) {
        TBaseFirma firma;
        firma.GetPB()->SetStatusFilter({4, 9});
        firma.SetKeyID(0);
        firma.GetPB()->Curr();
        if (firma.GetPB()->status() != 0) {
            firma.Init();
            firma.fID = 0;
            firma.GetPB()->Insert();
        }
        CreateFirmenStamm();
    }
    ASSERT_NE(firmenStamm, nullptr);
    const int32_t ergebnis = Sachkonto("9800");
    const int32_t vorher = firmenStamm->fGuV_Konto_ID;
    // Has to be set before the P&L opens, since opening decides which accounts come in and which
    // stay out.
    firmenStamm->fGuV_Konto_ID = ergebnis;
    // Puts the global back even when an ASSERT ends the test early; otherwise later tests would
    // run with this result account. The old value is written before the object is freed, and it is
    // freed only if this test created it.
    const auto zurueck = qScopeGuard([vorher, eigener] {
        firmenStamm->fGuV_Konto_ID = vorher;
        if (eigener)
            FreeFirmenStamm();
    });
    const int32_t guv = kopf(gkGuV, 1, QStringLiteral("GuV"));
    auto* f = oeffnen("miStammdatenSachkontenGuV");
    ASSERT_NE(f, nullptr);
    // The head does not show the result account yet, so the structure stays empty although the
    // account exists.
    EXPECT_EQ(struktur(guv), QStringList()) << "the result account stays out";
    f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0));
    ui.services.ExpectModal(QStringLiteral("fmGliederkopfD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmGliederkopfD*>(form);
        ASSERT_NO_FATAL_FAILURE(aktivieren(form));
        ASSERT_TRUE(d->cbJahresGV->isVisible());
        d->cbJahresGV->setFocus();
        QTest::keyClick(d->cbJahresGV, Qt::Key_Space);
        ASSERT_TRUE(d->cbJahresGV->isChecked());
        Ok();
    });
    Taste(f->tvGliederschl, Qt::Key_Adiaeresis, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    // Saving the detail is enough: the open window takes the account in and shows it without being
    // opened again.
    EXPECT_EQ(struktur(guv), QStringList {QStringLiteral("GuV=9800:1")});
    EXPECT_EQ(listenZeilen(f), QStringList {QStringLiteral("9800 -")});
}

// The open tree locks its head under the user's name and login: the head list's check before a
// change names them.
TEST_F(Gliederkopf, TheOpenTreesLockNamesTheUserWhoHoldsIt)
{
    ASSERT_TRUE(FibuInfo && FibuInfo->SBenutzer());
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    auto* f = oeffnen("miStammdatenSachkontenBilanzen");
    ASSERT_NE(f, nullptr);
    QString text;
    // Asks whether the balance sheet with this ID may be changed while its tree is open. The
    // answer is false, and text then names the holder as "name (login)".
    EXPECT_FALSE(GlbTaetigkeitsMgr().StdPruefenNoExc(false, taBilanz, nullptr, bilanz, QString(), text, true));
    const TSBenutzer* ich = FibuInfo->SBenutzer();
    EXPECT_EQ(text, ich->LName().trimmed() + QStringLiteral(" (") + ich->LAnmeldename().trimmed() + QStringLiteral(")"));
    EXPECT_FALSE(ich->LAnmeldename().trimmed().isEmpty());
    // Closing the tree gives the head free again; the head list no longer holds the window.
    auto* b = qobject_cast<TFormBaseGliederungB*>(f->parentForm());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->EditForm, f);
    f->close();
    QApplication::processEvents();
    EXPECT_TRUE(GlbTaetigkeitsMgr().StdPruefenNoExc(false, taBilanz, nullptr, bilanz, QString(), text, true));
    EXPECT_EQ(b->EditForm, nullptr);
}



// Each cost and key-figure head opens its own tree from its list by Enter: the window of its kind
// with its caption and columns, every item of the kind on the head (a second opening adds none).
TEST_F(Gliederkopf, EachCostAndKeyFigureHeadOpensItsTreeWithEveryItemOfItsKindOnTheHead)
{
    // Created in reverse so that the expected order KA1, KA2 proves sorting by code and not by
    // creation.
    stamm<TBaseKostenart>("KA2");
    stamm<TBaseKostenart>("KA1");
    stamm<TBaseKostenstelle>("KST1");
    stamm<TBaseKostenstelle>("KST2");
    stamm<TBaseKostentraeger>("KTR1");
    Sachkonto("4000");
    Sachkonto("0200");
    // basen is the number of base fields the window of the kind shows: 1 for cost types, 3 for key
    // figures, none for sum cost centres and sum cost objects. The items are left to the opening
    // itself; the test places none.
    struct Fall {
        TGliederkopfart art;
        const char* befehl;
        const char* titel;
        QStringList spalten;
        QStringList zeilen;
        int basen;
    } const faelle[] = {
        {gkKoart, "miKostenrechnungStammdatenKostenartengliederungen", "Kostenarten - Gliederung",
         {QStringLiteral("Code"), QStringLiteral("Kostenart"), QStringLiteral("Ebene")}, {QStringLiteral("KA1"), QStringLiteral("KA2")}, 1},
        {gkSuKst, "miKostenrechnungStammdatenSummenkostenstellen", "Summenkostenstellen - Gliederung",
         {QStringLiteral("Code"), QStringLiteral("Kostenstelle")}, {QStringLiteral("KST1"), QStringLiteral("KST2")}, 0},
        {gkSuKtr, "miKostenrechnungStammdatenSummenkostentraeger", "Summenkostenträger - Gliederung",
         {QStringLiteral("Code"), QStringLiteral("Kostenträger")}, {QStringLiteral("KTR1")}, 0},
        {gkKennzahlen, "miStammdatenSachkontenKennzahlen", "Sachkontokennzahlen - Gliederung",
         {QStringLiteral("Konto"), QStringLiteral("Bezeichnung"), QStringLiteral("Saldo")}, {QStringLiteral("0200"), QStringLiteral("4000")}, 3},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.befehl);
        kopf(fall.art, 1, QStringLiteral("Struktur"));
        // The first opening puts the items on the head, the second one finds them there. Without a
        // check for existing rows the list would show them twice.
        for (int mal = 0; mal < 2; ++mal) {
            auto* f = oeffnen<TfmBTreeSu>(fall.befehl);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), QString::fromUtf8(fall.titel) + QStringLiteral(" - Ändern"));
            QStringList kopfzeile;
            for (int c = 0; c < f->lvDaten->columnCount(); ++c)
                kopfzeile << f->lvDaten->headerItem()->text(c);
            EXPECT_EQ(kopfzeile, fall.spalten);
            EXPECT_EQ(zeilenTexte(f), fall.zeilen) << "opening " << mal;
            EXPECT_EQ(f->edBasis1->isVisibleTo(f), fall.basen >= 1);
            EXPECT_EQ(f->edBasis3->isVisibleTo(f), fall.basen >= 3);
            EXPECT_EQ(f->miBasis2->isVisible(), fall.basen >= 3);
            // The record returned belongs to the caller. Status 0 means that it stands on an
            // existing record of the kind's master table.
            std::unique_ptr<TRecord> erster = f->CreateInitTable();
            ASSERT_NE(erster, nullptr);
            EXPECT_EQ(erster->GetPB()->status(), 0) << "the kind's master table on its first record";
            f->close();
            QApplication::processEvents();
        }
    }
}

// A sum cost centre: a cost centre dropped from the head onto a key is copied there and stays on
// the head; a second copy into the same sub-structure is refused with the duplicate message; a
// key's row dropped on the head leaves the key.
TEST_F(Gliederkopf, ACostCentreIsCopiedOntoKeysOnceInEachSubStructure)
{
    stamm<TBaseKostenstelle>("KST1");
    const int32_t werke = kopf(gkSuKst, 1, QStringLiteral("Werke"));
    const int32_t nord = schluessel(werke, QStringLiteral("Nord"), 1);
    schluessel(nord, QStringLiteral("Halle"), 1);
    schluessel(werke, QStringLiteral("Sued"), 2);
    auto* f = oeffnen<TfmSuKstTree>("miKostenrechnungStammdatenSummenkostenstellen");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(zeilenTexte(f), QStringList {QStringLiteral("KST1")});
    // The icon number in the item's data changes from 0 to 1 once the cost centre also lies under
    // a key, so the head's list shows what has been assigned already.
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->data(0, kZeilenIconRolle).toInt(), 0);
    f->lvDaten->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(ziehen(f, knoten(f, QStringLiteral("Nord"))));
    EXPECT_EQ(zeilenTexte(f), QStringList {QStringLiteral("KST1")}) << "the head keeps its row";
    EXPECT_TRUE(f->lvDaten->selectedItems().isEmpty());
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->data(0, kZeilenIconRolle).toInt(), 1) << "now under a key as well";
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->icon(0).cacheKey(), GliederBild(1).cacheKey()) << "and shows it";
    EXPECT_NE(GliederBild(1).cacheKey(), GliederBild(0).cacheKey());
    // The copy lies on "Nord" itself, besides the row that stays on the head.
    EXPECT_EQ(GliederZeilen(gkSuKst).ids(nord).size(), 1u);

    // "Halle" lies in the sub-structure of "Nord": the cost centre is there already.
    f->lvDaten->topLevelItem(0)->setSelected(true);
    // The message names "Nord", where the cost centre lies, and not "Halle", where it was dropped:
    // the check covers the whole sub-structure and not just the target key.
    ui.services.ExpectMessage(QStringLiteral("Kostenstelle KST1 ist bereits in dieser Summe (Nord)!"), mrOk);
    // True although nothing is copied: the tree accepts the drop, and the refusal comes as the
    // message.
    EXPECT_TRUE(ziehen(f, knoten(f, QStringLiteral("Halle"))));
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseKstGliederung alle;
    EXPECT_EQ(anzahl(alle), 2) << "nothing written";
    f->lvDaten->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(ziehen(f, knoten(f, QStringLiteral("Sued"))));
    // "Sued" lies directly below the head and so is a sub-structure of its own. The three rows are
    // those of the head, of "Nord" and of "Sued".
    EXPECT_EQ(anzahl(alle), 3) << "another sub-structure takes it";

    // From "Nord" back onto the head: the key's row goes.
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("Nord")));
    ASSERT_EQ(zeilenTexte(f), QStringList {QStringLiteral("KST1")});
    f->lvDaten->topLevelItem(0)->setSelected(true);
    // From a key to the head nothing is copied, since the head has its row already. The row of the
    // key is removed, so the table goes from 3 rows back to 2.
    EXPECT_TRUE(ziehen(f, f->tvGliederschl->topLevelItem(0)));
    EXPECT_TRUE(zeilenTexte(f).isEmpty());
    EXPECT_EQ(anzahl(alle), 2);

    // A change of the fiscal year is never refused and reads keys and rows again.
    schluessel(werke, QStringLiteral("West"), 3);
    // The key was written past the window, so the tree does not know it yet. It appears once the
    // fiscal year change has made the window read again.
    EXPECT_EQ(knoten(f, QStringLiteral("West")), nullptr);
    // The window answers the request through Result, where 1 means consent. The call below asks it
    // again through the main window's own function.
    TShellMessageEvent frage(FMainFibuBJ::WM_BJWECHSELANFRAGE, 0, 0);
    QCoreApplication::sendEvent(f, &frage);
    EXPECT_EQ(frage.Result, 1);
    EXPECT_TRUE(FMainFibuBJ::BJWechselAnfragen({f}, 0));
    EXPECT_NE(knoten(f, QStringLiteral("West")), nullptr);
    // The tree item is looked up anew because reading again may have replaced it; the selection is
    // compared by key.
    EXPECT_EQ(f->tvGliederschl->currentItem(), knoten(f, QStringLiteral("Nord"))) << "the selected key stays";
}

// Key figures by keys: a row under a key is split (Ctrl+T), its sign reversed for both parts
// (Ctrl+V) and merged again (Ctrl+Z); under the head the three commands are not offered.
TEST_F(Gliederkopf, AKeyFigureRowIsSplitReversedAndMergedByKeys)
{
    Sachkonto("4000");
    const int32_t kz = kopf(gkKennzahlen, 1, QStringLiteral("Kennzahlen"));
    const int32_t umsatz = schluessel(kz, QStringLiteral("Umsatz"), 1);
    auto* f = oeffnen<TfmKennzahlenTree>("miStammdatenSachkontenKennzahlen");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(zeilenTexte(f), QStringList {QStringLiteral("4000")});
    EXPECT_FALSE(f->miTeilen->isVisible());
    EXPECT_FALSE(f->miVorzeichen->isEnabled());
    // On the head the command is not offered, and the key press must have no effect either.
    Taste(f->lvDaten, Qt::Key_T, Qt::ControlModifier);
    TBaseSachkontoKennzahlen alle;
    EXPECT_EQ(anzahl(alle), 1) << "the head's row is never split";
    f->lvDaten->topLevelItem(0)->setSelected(true);
    // Like a cost centre, the account is copied onto the key and keeps its row on the head, which
    // explains the two rows counted at the end.
    ASSERT_TRUE(ziehen(f, knoten(f, QStringLiteral("Umsatz"))));
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("Umsatz")));
    ASSERT_EQ(zeilenTexte(f), QStringList {QStringLiteral("4000")});
    EXPECT_TRUE(f->miTeilen->isEnabled());
    EXPECT_FALSE(f->miZusammen->isVisible());
    f->lvDaten->setFocus();
    Taste(f->lvDaten, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(zeilenTexte(f), (QStringList {QStringLiteral("4000(-)"), QStringLiteral("4000(+)")}));
    f->lvDaten->setCurrentItem(f->lvDaten->topLevelItem(1));
    EXPECT_TRUE(f->miZusammen->isEnabled());
    // Only the (+) part is selected, yet both parts have to change their sign; parts with
    // different signs could not be merged into one row.
    Taste(f->lvDaten, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(zeilenTexte(f), (QStringList {QStringLiteral("- 4000(-)"), QStringLiteral("- 4000(+)")})) << "both parts reversed";
    EXPECT_TRUE(f->miVorzeichen->isChecked());
    Taste(f->lvDaten, Qt::Key_Z, Qt::ControlModifier);
    // The merged row keeps the reversed sign, so splitting and merging lose nothing.
    EXPECT_EQ(zeilenTexte(f), QStringList {QStringLiteral("- 4000")});
    EXPECT_EQ(GliederZeilen(gkKennzahlen).ids(umsatz).size(), 1u);
    EXPECT_EQ(anzahl(alle), 2) << "the head's row and the key's";
    // The head's row may not leave for a key whose sub-structure holds a split part elsewhere: the
    // head copy into the same key is a duplicate.
    f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0));
    f->lvDaten->topLevelItem(0)->setSelected(true);
    ui.services.ExpectMessage(QStringLiteral("Sachkonto 4000 ist bereits in dieser Summe (Umsatz)!"), mrOk);
    EXPECT_TRUE(ziehen(f, knoten(f, QStringLiteral("Umsatz"))));
    EXPECT_EQ(ui.services.Pending(), 0);
    // The key-figure head has three bases: Ctrl+3 makes the key the third and again clears it.
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("Umsatz")));
    f->tvGliederschl->setFocus();
    // Ctrl+3 sets the third base only; the second field has to stay empty. The same command on the
    // same key a second time clears the base again.
    Taste(f->tvGliederschl, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(f->edBasis3->text(), QStringLiteral("Umsatz"));
    EXPECT_TRUE(f->edBasis2->text().isEmpty());
    TBaseGliederschluessel k;
    k.SetKeyID(kz);
    k.GetPB()->Curr();
    EXPECT_EQ(k.fBasis_GS_3_ID, umsatz);
    Taste(f->tvGliederschl, Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(f->edBasis3->text().isEmpty());
}

// Cost types: a row dropped onto another key keeps its percentage base on the same tree level; the
// base commands exist only while the client's option is on, then Ctrl+B and the row's detail
// (double click) change the row.
TEST_F(Gliederkopf, ACostTypeKeepsItsBaseLevelWhenMovedAndItsBaseIsSetByKeys)
{
    const int32_t ka1 = stamm<TBaseKostenart>("KA1");
    stamm<TBaseKostenart>("KA2");
    const int32_t ka3 = stamm<TBaseKostenart>("KA3");
    const int32_t koart = kopf(gkKoart, 1, QStringLiteral("Kostenarten"));
    const int32_t a = schluessel(koart, QStringLiteral("A"), 1);
    const int32_t a1 = schluessel(a, QStringLiteral("A1"), 1);
    const int32_t a2 = schluessel(a1, QStringLiteral("A2"), 1);
    {
        // "B" sums its rows with details and neither heading nor sum text.
        TBaseGliederschluessel b;
        // schluessel does not set these four flags, so the key is read again and completed. The
        // icon expected for "B" further down depends on them.
        b.SetKeyID(schluessel(koart, QStringLiteral("B"), 2));
        b.GetPB()->Curr();
        b.fSumme = true;
        b.fDetails = true;
        b.fUeberschrift = false;
        b.fSummentext = false;
        b.GetPB()->Update();
    }
    // Puts every cost type onto the head first, because setze moves existing rows and does not
    // create any.
    TfmBTreeSu::updateNewRoot(koart);
    // KA1 at depth 3 with its base two levels up (key "A"); KA3 at depth 3 on its own key.
    const auto setze = [&](int32_t item, int32_t key, TBasisBildungsTyp art, int ebene) {
        const TGliederZeilen& t = GliederZeilen(gkKoart);
        const int32_t id = t.zeilenDesItems(koart, item).front();
        // Moves the row behind the last one of the key. The lambda returns the key record in a
        // unique_ptr that is dereferenced at once; the temporary lives until the end of this call,
        // so the reference stays valid for its duration.
        t.aufSchluessel(id, *[&] {
            auto k = std::make_unique<TBaseGliederschluessel>();
            k->SetKeyID(key);
            k->GetPB()->Curr();
            return k;
        }(), t.lastSort(key));
        // Read only after the move: an Update from an earlier copy would write the old key back
        // into the row.
        TBaseKoartGliederung r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        r.SBasisBildung_Nr(art);
        r.fBasisBildungEbene = int8_t(ebene);
        r.fBasis = false;
        r.GetPB()->Update();
        return id;
    };
    // Depth counts from the head: A is 1, A1 is 2, A2 is 3. Two levels up from A2 the base of KA1
    // lies on A, at depth 1.
    const int32_t z1 = setze(ka1, a2, bbSumme, 2);
    const int32_t z2 = setze(ka3, a2, bbStandard, 0);
    auto* f = oeffnen<TfmSuKoArtTree>("miKostenrechnungStammdatenKostenartengliederungen");
    ASSERT_NE(f, nullptr);
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("A2")));
    ASSERT_EQ(zeilenTexte(f), (QStringList {QStringLiteral("KA1"), QStringLiteral("KA3")}));
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->text(2), QStringLiteral("2"));
    EXPECT_EQ(f->lvDaten->topLevelItem(1)->text(2), QString()) << "no level for a standard row";
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->data(0, kZeilenStatusRolle).toInt(), 3);
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->data(0, kZeilenIconRolle).toInt(), 2);
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->icon(0).cacheKey(), GliederBild(2, 3).cacheKey()) << "icon and state image shown";
    EXPECT_EQ(f->lvDaten->topLevelItem(1)->icon(0).cacheKey(), GliederBild(f->lvDaten->topLevelItem(1)->data(0, kZeilenIconRolle).toInt()).cacheKey());
    EXPECT_FALSE(f->miBasis->isVisible()) << "the option is off";
    f->lvDaten->setFocus();
    // With the option off the shortcut must not reach the row either, which the read of fBasis
    // below confirms.
    Taste(f->lvDaten, Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(GliederZeilen(gkKoart).zeilenDesItems(koart, ka1).empty());
    {
        TBaseKoartGliederung r;
        r.SetKeyID(z1);
        r.GetPB()->Curr();
        EXPECT_FALSE(bool(r.fBasis));
    }
    f->lvDaten->selectAll();
    EXPECT_TRUE(ziehen(f, knoten(f, QStringLiteral("B"))));
    const auto lesen = [](int32_t id) {
        auto r = std::make_unique<TBaseKoartGliederung>();
        r->SetKeyID(id);
        r->GetPB()->Curr();
        return r;
    };
    // The base keeps its depth in the tree, so the new level is the old one plus the new depth
    // less the old depth. KA1 had 2 at depth 3, and "B" lies at depth 1, which gives 0: the key
    // itself.
    EXPECT_EQ(lesen(z1)->fBasisBildungEbene, 0) << "2 + 1 - 3 stays at least 0";
    EXPECT_EQ(lesen(z2)->fBasisBildungEbene, 0);
    // The tree item carries the ID of its key in UserRole + 1. "B" lies directly below the head,
    // so its own ID is the sub-root its rows have to take over.
    EXPECT_EQ(lesen(z1)->fGliederschl_SubRoot, knoten(f, QStringLiteral("B"))->data(0, Qt::UserRole + 1).toInt());
    EXPECT_EQ(knoten(f, QStringLiteral("B"))->data(0, kZeilenIconRolle).toInt(), 3) << "sum and details";
    EXPECT_EQ(knoten(f, QStringLiteral("B"))->icon(0).cacheKey(), GliederBild(3).cacheKey());
    Q_UNUSED(a1);
    // The cost type searched for by its code: the key holding it is highlighted.
    FeldTippe(f->edSuchen, QStringLiteral("KA1"));
    // Here the typed code is enough to start the search; the field is not left as it is in the
    // account tree.
    QApplication::processEvents();
    EXPECT_EQ(f->SuchID, ka1);
    EXPECT_TRUE(knoten(f, QStringLiteral("B"))->font(0).bold());
    EXPECT_FALSE(knoten(f, QStringLiteral("A2"))->font(0).bold());
    // F4 picks it from the list of cost types.
    ui.services.ExpectModal(QStringLiteral("fmKostenartB"), [&](TFormBase* form) {
        auto* b = static_cast<TFormCustomBrowse*>(form);
        QTreeWidgetItem* ka3Zeile = nullptr;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->text(0).trimmed() == QStringLiteral("KA3"))
                ka3Zeile = b->lvData->topLevelItem(i);
        ASSERT_NE(ka3Zeile, nullptr);
        b->lvData->setCurrentItem(ka3Zeile);
        Taste(b->lvData, Qt::Key_Return);
    });
    Fokus(f->edSuchen);
    Taste(f->edSuchen, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(f->edSuchen->text(), QStringLiteral("KA3"));
    EXPECT_EQ(f->SuchID, ka3);

    // With the option on: Ctrl+B makes the row a base, its detail moves its base to the sums.
    MandantDivEinstellung->KoreBasisBildungAktiv = true;
    // The option is a global setting. The guard switches it off at every way out of the test,
    // including a failed ASSERT.
    const auto zurueck = qScopeGuard([] { MandantDivEinstellung->KoreBasisBildungAktiv = false; });
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("B")));
    ASSERT_EQ(zeilenTexte(f), (QStringList {QStringLiteral("KA1"), QStringLiteral("KA3")}));
    f->lvDaten->setFocus();
    // After the drop the selection is open; End and then Home change the current row and leave KA1
    // alone selected, as the size check confirms.
    Taste(f->lvDaten, Qt::Key_End);
    Taste(f->lvDaten, Qt::Key_Home);
    ASSERT_EQ(f->lvDaten->selectedItems().size(), 1);
    EXPECT_TRUE(f->miBasis->isEnabled());
    // The row now lies at depth 1, so there are the levels 0 for its own key and 1 for the head,
    // and a second level must not be offered.
    EXPECT_TRUE(f->miEbene[1]->isVisible());
    EXPECT_EQ(f->miEbene[1]->text(), QStringLiteral("1 (Kostenarten)"));
    EXPECT_FALSE(f->miEbene[2]->isVisible());
    f->lvDaten->setFocus();
    Taste(f->lvDaten, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(bool(lesen(z1)->fBasis));
    EXPECT_EQ(f->lvDaten->topLevelItem(0)->data(0, kZeilenIconRolle).toInt(), 0);
    // The double click further down opens this detail, so it is announced first.
    ui.services.ExpectModal(QStringLiteral("fmKoartGliederungD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKoartGliederungD*>(form);
        ASSERT_NO_FATAL_FAILURE(aktivieren(form));
        EXPECT_EQ(d->edCode->text().trimmed(), QStringLiteral("KA1"));
        EXPECT_EQ(d->edKostenart->text(), QStringLiteral("Name KA1"));
        EXPECT_TRUE(d->rbSummen->isChecked());
        ASSERT_EQ(d->cbbBasisBildungEbene->count(), 2) << "the row's key and the head";
        EXPECT_EQ(d->cbbBasisBildungEbene->itemText(1), QStringLiteral("1 (Kostenarten)"));
        // Choosing the standard rule closes the level list and "Basen" opens it again. The order
        // matters: the list has to be open before Down can choose level 1, the head.
        d->rbStandard->click();
        EXPECT_FALSE(d->cbbBasisBildungEbene->isEnabled());
        d->rbBasen->click();
        EXPECT_TRUE(d->cbbBasisBildungEbene->isEnabled());
        d->cbbBasisBildungEbene->setFocus();
        Taste(d->cbbBasisBildungEbene, Qt::Key_Down);
        Ok();
    });
    // The rectangle is taken just before the click, because setting the base has changed the rows
    // in the meantime.
    const QRect zeile = f->lvDaten->visualItemRect(f->lvDaten->topLevelItem(0));
    QTest::mouseDClick(f->lvDaten->viewport(), Qt::LeftButton, Qt::NoModifier, zeile.center());
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(lesen(z1)->LBasisBildung_Nr(), bbBasen);
    EXPECT_EQ(lesen(z1)->fBasisBildungEbene, 1);
    EXPECT_TRUE(bool(lesen(z1)->fBasis)) << "the detail keeps the base flag";
}

// The computation's search for new items (the hook the program installs) brings new cost centres,
// cost objects and key-figure accounts onto their heads, and nothing twice.
TEST_F(Gliederkopf, TheComputationsNewItemSearchFillsEveryKindOfStructure)
{
    const int32_t kst = kopf(gkSuKst, 1, QStringLiteral("Werke"));
    const int32_t ktr = kopf(gkSuKtr, 1, QStringLiteral("Produkte"));
    const int32_t kz = kopf(gkKennzahlen, 1, QStringLiteral("Kennzahlen"));
    // The search is reached through a function that the program installs. If it were empty, the
    // call in the loop below would fail, so it is checked first.
    ASSERT_TRUE(KlassNeueKontenSuchen());
    // The items are created after the heads and no tree window is opened, so the rows counted at
    // the end can only come from the search.
    stamm<TBaseKostenstelle>("KST1");
    stamm<TBaseKostentraeger>("KTR1");
    Sachkonto("4000");
    // The second round meets rows that exist already and must not add any; that is what the size
    // of 1 for each head shows.
    for (int mal = 0; mal < 2; ++mal)
        for (int32_t k : {kst, ktr, kz})
            KlassNeueKontenSuchen()(k);
    EXPECT_EQ(GliederZeilen(gkSuKst).ids(kst).size(), 1u);
    EXPECT_EQ(GliederZeilen(gkSuKtr).ids(ktr).size(), 1u);
    EXPECT_EQ(GliederZeilen(gkKennzahlen).ids(kz).size(), 1u);
}

// A key dragged within the tree goes below the key it is dropped on with its whole branch: the
// branch takes the new sub-structure, its cost types' bases stay on their tree levels; a key never
// goes into its own branch.
TEST_F(Gliederkopf, AKeyDraggedBelowAnotherTakesItsBranchAndTheBasesKeepTheirLevels)
{
    const int32_t ka1 = stamm<TBaseKostenart>("KA1");
    const int32_t koart = kopf(gkKoart, 1, QStringLiteral("Kostenarten"));
    const int32_t a = schluessel(koart, QStringLiteral("A"), 1);
    const int32_t a1 = schluessel(a, QStringLiteral("A1"), 1);
    const int32_t a2 = schluessel(a1, QStringLiteral("A2"), 1);
    TfmBTreeSu::updateNewRoot(koart);
    const TGliederZeilen& t = GliederZeilen(gkKoart);
    // updateNewRoot has put the cost type on the head, where it has one row. That row is kept and
    // moved below, so its ID identifies it to the end of the test.
    const int32_t zeile = t.zeilenDesItems(koart, ka1).front();
    {
        TBaseGliederschluessel k;
        k.SetKeyID(a2);
        k.GetPB()->Curr();
        t.aufSchluessel(zeile, k, 1);
        // Read after the move so that the Update keeps the new key. Level 2 on A2 at depth 3
        // points to depth 1.
        TBaseKoartGliederung r;
        r.SetKeyID(zeile);
        r.GetPB()->Curr();
        r.SBasisBildung_Nr(bbSumme);
        r.fBasisBildungEbene = 2;
        r.GetPB()->Update();
    }
    auto* f = oeffnen<TfmSuKoArtTree>("miKostenrechnungStammdatenKostenartengliederungen");
    ASSERT_NE(f, nullptr);
    const auto ziehenSchluessel = [&](const QString& name, QTreeWidgetItem* ziel) {
        f->tvGliederschl->setCurrentItem(knoten(f, name));
        // The dragged data comes from the tree's own model this time, so the drop has to tell a
        // key from an account row by its source. The key is selected first because the data is
        // taken from the current index.
        std::unique_ptr<QMimeData> daten(f->tvGliederschl->model()->mimeData({f->tvGliederschl->currentIndex()}));
        const QPoint punkt = f->tvGliederschl->visualItemRect(ziel).center();
        QDragEnterEvent enter(punkt, Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &enter);
        QDragMoveEvent move(punkt, Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(punkt), Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->tvGliederschl->viewport(), &drop);
        QApplication::processEvents();
        // Returns true once the move was accepted and the drop sent; what the drop achieved is
        // checked afterwards on keys and rows.
        return true;
    };
    EXPECT_FALSE(ziehenSchluessel(QStringLiteral("A"), knoten(f, QStringLiteral("A2")))) << "not into its own branch";
    ASSERT_TRUE(ziehenSchluessel(QStringLiteral("A1"), f->tvGliederschl->topLevelItem(0)));
    // The moved key stays selected in its new place, so the user sees where it went.
    EXPECT_EQ(f->tvGliederschl->currentItem()->text(0), QStringLiteral("A1"));
    EXPECT_EQ(f->tvGliederschl->currentItem()->parent(), f->tvGliederschl->topLevelItem(0));
    const auto lesen = [](int32_t id) {
        auto k = std::make_unique<TBaseGliederschluessel>();
        k->SetKeyID(id);
        k->GetPB()->Curr();
        return k;
    };
    EXPECT_EQ(lesen(a1)->fVorgaenger, koart);
    // A1 was in the sub-structure of A. Directly below the head it becomes a sub-root itself, and
    // A2 as well as the cost type row below it have to follow, or they would still count as part
    // of A.
    EXPECT_EQ(lesen(a1)->fSubRoot, a1) << "below the head a sub-structure of its own";
    EXPECT_EQ(lesen(a2)->fSubRoot, a1);
    TBaseKoartGliederung r;
    r.SetKeyID(zeile);
    r.GetPB()->Curr();
    EXPECT_EQ(r.fGliederschl_SubRoot, a1);
    // A2 rises from depth 3 to 2, so the level becomes 2 + 2 - 3 = 1, which again points to depth
    // 1.
    EXPECT_EQ(r.fBasisBildungEbene, 1) << "one level less up to the same key";
    Q_UNUSED(a);
}

// The cost-type tree by keys: Ctrl+A and Ctrl+Q in the list step through the keys depth first,
// several rows get their base flag together, and a deleted key sends its cost types to the head.
TEST_F(Gliederkopf, TheCostTypeTreeStepsThroughItsKeysSetsSeveralBasesAndKeepsTheCostTypesOfADeletedKey)
{
    stamm<TBaseKostenart>("KA1");
    stamm<TBaseKostenart>("KA2");
    const int32_t koart = kopf(gkKoart, 1, QStringLiteral("Kostenarten"));
    const int32_t a = schluessel(koart, QStringLiteral("A"), 1);
    schluessel(a, QStringLiteral("A1"), 1);
    schluessel(koart, QStringLiteral("B"), 2);
    MandantDivEinstellung->KoreBasisBildungAktiv = true;
    const auto zurueck = qScopeGuard([] { MandantDivEinstellung->KoreBasisBildungAktiv = false; });
    auto* f = oeffnen<TfmSuKoArtTree>("miKostenrechnungStammdatenKostenartengliederungen");
    ASSERT_NE(f, nullptr);
    // Ctrl+A steps to the next key only when the list has the focus; in the tree the same keys
    // unfold a branch. The head is selected at the start, so the first step leads to "A".
    f->lvDaten->setFocus();
    QStringList weg;
    for (int i = 0; i < 4; ++i) {
        Taste(f->lvDaten, Qt::Key_A, Qt::ControlModifier);
        weg << f->tvGliederschl->currentItem()->text(0);
    }
    EXPECT_EQ(weg, (QStringList {QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("B"), QStringLiteral("B")})) << "the last stays";
    f->lvDaten->setFocus();
    // Back from "B" is "A1" and not "A": the way back runs through the same depth-first order.
    Taste(f->lvDaten, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(f->tvGliederschl->currentItem()->text(0), QStringLiteral("A1"));

    // Both cost types of the head selected: the flag is inverted for both, "Basis NEIN" clears it.
    f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0));
    ASSERT_EQ(zeilenTexte(f), (QStringList {QStringLiteral("KA1"), QStringLiteral("KA2")}));
    f->lvDaten->setFocus();
    Taste(f->lvDaten, Qt::Key_Home);
    Taste(f->lvDaten, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(f->lvDaten->selectedItems().size(), 2);
    // With several rows selected the command changes its text, because it turns each flag round
    // instead of setting one value.
    EXPECT_EQ(f->miBasis->text(), QStringLiteral("Basis invertieren"));
    EXPECT_TRUE(f->miBasisNein->isEnabled());
    const auto basen = [&] {
        QList<bool> b;
        for (int32_t id : GliederZeilen(gkKoart).ids(koart)) {
            TBaseKoartGliederung r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            b << bool(r.fBasis);
        }
        return b;
    };
    // The flags the rows start with are not fixed by the test, so the result is compared with
    // their opposite.
    const QList<bool> vorher = basen();
    ASSERT_EQ(vorher.size(), 2);
    Taste(f->lvDaten, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(basen(), (QList<bool> {!vorher[0], !vorher[1]}));
    EXPECT_EQ(f->lvDaten->selectedItems().size(), 2) << "the rows stay selected";
    // Sets both rows to false whatever they held before, in contrast to the inverting command.
    f->miBasisNein->trigger();
    EXPECT_EQ(basen(), (QList<bool> {false, false}));

    // KA1 onto A1, then A deleted with everything below it: KA1 is back on the head.
    f->lvDaten->clearSelection();
    f->lvDaten->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(ziehen(f, knoten(f, QStringLiteral("A1"))));
    // A cost type is moved and not copied: it leaves the head, unlike a cost centre or a
    // key-figure account.
    EXPECT_EQ(zeilenTexte(f), QStringList {QStringLiteral("KA2")});
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("A")));
    f->tvGliederschl->setFocus();
    ui.services.ExpectMessage(QStringLiteral("Auch untergeordnete Summen löschen?"), mrYes);
    Taste(f->tvGliederschl, Qt::Key_Delete);
    EXPECT_EQ(knoten(f, QStringLiteral("A1")), nullptr);
    f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0));
    // KA1 was two levels below the head and in a key deleted only as part of the branch; it still
    // has to return to the head.
    EXPECT_EQ(zeilenTexte(f).size(), 2) << zeilenTexte(f).join(u',').toStdString();
    TBaseKoartGliederung alle;
    EXPECT_EQ(anzahl(alle), 2) << "nothing removed";
}

// A cost-type head that builds its keys from the codes: opening its tree places every cost type
// in the key of its leading characters (or of the character at the TVB position first), keys
// created as needed, rows in code order.
TEST_F(Gliederkopf, ACostTypeHeadWithAutomaticKeysPlacesItsCostTypesByTheirCodes)
{
    // Created out of code order, with two codes that share their first two characters and differ
    // in the third.
    stamm<TBaseKostenart>("4799");
    stamm<TBaseKostenart>("5100");
    stamm<TBaseKostenart>("4711");
    // With two leading levels 4711 and 4799 meet in "4/47". With the third character first, 4711
    // goes to 1/4, 4799 to 9/4 and 5100 to 0/5. The order 1, 9, 0 is that of the codes handled,
    // not that of the key names.
    const struct {
        const char* name;
        int anzahl, tvb;
        QStringList erwartet;
    } faelle[] = {
        {"two levels of leading characters", 2, 0, {"4/47=4711|4799", "5/51=5100"}},
        {"the third character first, then the leading one", 1, 3, {"1/4=4711", "9/4=4799", "0/5=5100"}},
    };
    for (const auto& fall : faelle) {
        TBaseGliederschluessel k;
        // The index in the table plus 1 is the head's code, so the index is also the row in the
        // head list used below.
        k.SetKeyID(kopf(gkKoart, int32_t(&fall - faelle) + 1, QStringLiteral("Kostenarten")));
        k.GetPB()->Curr();
        k.fAutoGld_Anzahl = fall.anzahl;
        k.fAutoGld_TVB = fall.tvb;
        k.GetPB()->Update();
    }
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The second opening finds keys and rows in place and must create neither again.
        for (int mal = 0; mal < 2; ++mal) {
            auto* f = oeffnen<TfmSuKoArtTree>("miKostenrechnungStammdatenKostenartengliederungen", int(&fall - faelle));
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(baumZeilen(f), fall.erwartet) << "opening " << mal;
            f->close();
            QApplication::processEvents();
        }
    }
    TBaseKoartGliederung alle;
    // Three cost types in two structures. Had a cost type also stayed on its head, as cost centres
    // do, the number would be higher.
    EXPECT_EQ(anzahl(alle), 6) << "each cost type once per structure";
}

// A split key-figure part stays in its sub-structure: dropped onto a key of another one it raises
// "Nich möglich!" and nothing moves; within its sub-structure it moves.
TEST_F(Gliederkopf, ASplitKeyFigurePartMovesOnlyWithinItsSubStructure)
{
    Sachkonto("4000");
    const int32_t kz = kopf(gkKennzahlen, 1, QStringLiteral("Kennzahlen"));
    const int32_t umsatz = schluessel(kz, QStringLiteral("Umsatz"), 1);
    const int32_t erloese = schluessel(umsatz, QStringLiteral("Erloese"), 1);
    const int32_t kosten = schluessel(kz, QStringLiteral("Kosten"), 2);
    auto* f = oeffnen<TfmKennzahlenTree>("miStammdatenSachkontenKennzahlen");
    ASSERT_NE(f, nullptr);
    f->lvDaten->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(ziehen(f, knoten(f, QStringLiteral("Umsatz"))));
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("Umsatz")));
    f->lvDaten->setFocus();
    f->lvDaten->setCurrentItem(f->lvDaten->topLevelItem(0));
    // Splits the row on the key "Umsatz"; the head's own row cannot be split, so the account has
    // to be copied to the key first.
    Taste(f->lvDaten, Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(zeilenTexte(f), (QStringList {QStringLiteral("4000(-)"), QStringLiteral("4000(+)")}));

    f->lvDaten->clearSelection();
    f->lvDaten->topLevelItem(1)->setSelected(true);
    ui.services.ExpectMessage(QStringLiteral("Nich möglich!"), mrOk);
    // The result of the drop is not used, since acceptance says nothing about the refusal.
    // Message, list and the empty target key are checked instead.
    ziehen(f, knoten(f, QStringLiteral("Kosten")));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(zeilenTexte(f), (QStringList {QStringLiteral("4000(-)"), QStringLiteral("4000(+)")})) << "nothing moved";
    EXPECT_TRUE(GliederZeilen(gkKennzahlen).ids(kosten).empty());

    f->lvDaten->clearSelection();
    f->lvDaten->topLevelItem(1)->setSelected(true);
    // "Erloese" lies below "Umsatz" and so in the same sub-structure. The (-) part may stay
    // behind: the two parts can lie on different keys as long as the sub-structure is the same.
    EXPECT_TRUE(ziehen(f, knoten(f, QStringLiteral("Erloese"))));
    EXPECT_EQ(zeilenTexte(f), QStringList {QStringLiteral("4000(-)")});
    EXPECT_EQ(GliederZeilen(gkKennzahlen).ids(erloese).size(), 1u);
    EXPECT_EQ(GliederZeilen(gkKennzahlen).ids(umsatz).size(), 1u);
}

} // namespace

// A new head of the balance sheet, P&L or cost types may build its keys from the item numbers:
// the digit fields open only while "Automatische Zuordnung" is checked, the TVB digit only for a
// client with TVB; unchecking sets both to 0. Other kinds show none of it.
TEST_F(Gliederkopf, TheAutomaticKeyDigitsOfANewHeadFollowTheirCheckBoxAndTheClientsTVB)
{
    // The TVB setting is global, so the value found is put back by the guard, not a fixed one.
    const bool tvbVorher = MandantDivEinstellung->LTVB();
    const auto zurueck = qScopeGuard([tvbVorher] { MandantDivEinstellung->STVB(tvbVorher); });
    // auto_ tells whether the kind offers the automatic keys, tvb whether the client has TVB,
    // tvbStelle is null where the digit is not entered, and abwaehlen unchecks the box again after
    // the digits are typed. The last two members are the values the stored head has to hold.
    struct Fall {
        const char* befehl;
        TGliederkopfart art;
        bool tvb;
        bool auto_;
        const char* anzahl;
        const char* tvbStelle;
        bool abwaehlen;
        int32_t gespeichertAnzahl, gespeichertTVB;
    } const faelle[] = {
        {"miKostenrechnungStammdatenKostenartengliederungen", gkKoart, true, true, "2", "3", false, 2, 3},
        {"miStammdatenSachkontenBilanzen", gkBilanz, false, true, "4", nullptr, false, 4, 0},
        {"miStammdatenSachkontenGuV", gkGuV, true, true, "1", "2", true, 0, 0},
        {"miKostenrechnungStammdatenSummenkostenstellen", gkSuKst, true, false, nullptr, nullptr, false, 0, 0},
        {"miStammdatenSachkontenKennzahlen", gkKennzahlen, true, false, nullptr, nullptr, false, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.befehl);
        // Set before the detail opens, which shows or hides the TVB field by it.
        MandantDivEinstellung->STVB(f.tvb);
        auto* b = Befehl<TFormBaseGliederungB>(f.befehl);
        ASSERT_NE(b, nullptr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmGliederkopfD>(b);
        ASSERT_NE(d, nullptr);
        Tippe(QStringLiteral("Automatisch"), false);
        EXPECT_EQ(d->cbAuto->isVisible(), f.auto_);
        EXPECT_EQ(d->edAutoAnzahl->isVisible(), f.auto_);
        EXPECT_EQ(d->edAutoTVB->isVisible(), f.auto_ && f.tvb);
        if (f.auto_) {
            EXPECT_TRUE(d->cbAuto->isEnabled()) << "a new head may choose it";
            EXPECT_FALSE(d->cbAuto->isChecked());
            EXPECT_FALSE(d->edAutoAnzahl->isEnabled());
            EXPECT_FALSE(d->edAutoTVB->isEnabled());
            Taste(d->cbAuto, Qt::Key_Space);
            EXPECT_TRUE(d->edAutoAnzahl->isEnabled());
            // Holds for the balance sheet without TVB too: there the field is hidden but enabled
            // along with the other one.
            EXPECT_TRUE(d->edAutoTVB->isEnabled());
            FeldTippe(d->edAutoAnzahl, QString::fromLatin1(f.anzahl));
            EXPECT_EQ(d->edAutoAnzahl->text(), QString::fromLatin1(f.anzahl).left(1)) << "one digit";
            if (f.tvbStelle)
                FeldTippe(d->edAutoTVB, QString::fromLatin1(f.tvbStelle));
            if (f.abwaehlen) {
                // Unchecking has to write 0 into both fields and not just close them, otherwise
                // the P&L case would be stored with the digits 1 and 2 although the box is off.
                Taste(d->cbAuto, Qt::Key_Space);
                EXPECT_FALSE(d->edAutoAnzahl->isEnabled());
                EXPECT_EQ(d->edAutoAnzahl->text().trimmed(), QStringLiteral("0"));
                EXPECT_EQ(d->edAutoTVB->text().trimmed(), QStringLiteral("0"));
            }
        }
        d->edText->setFocus();
        Ok();
        QApplication::processEvents();
        // Each kind gets its first head here, so the proposed code is 1.
        auto k = gespeichert(f.art, 1);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->fAutoGld_Anzahl, f.gespeichertAnzahl);
        EXPECT_EQ(k->fAutoGld_TVB, f.gespeichertTVB);
        b->close();
        QApplication::processEvents();
    }

    // Changing the head later shows what it holds and keeps the digits closed.
    auto koart = gespeichert(gkKoart, 1);
    ASSERT_NE(koart, nullptr);
    MandantDivEinstellung->STVB(true);
    // Opens the detail without a list behind it. What the list otherwise supplies is set by hand:
    // the kind, and the key number and key buffer that tell ShowData which record to read. The
    // unique_ptr keeps the window alive after it is closed.
    std::unique_ptr<TfmGliederkopfD> besitz(TFormBaseDetail::CreateForParent<TfmGliederkopfD>(nullptr, nullptr));
    TfmGliederkopfD* d = besitz.get();
    d->fArt = gkKoart;
    int8_t keyNo = 0;
    TBaseGliederschluessel::MakeKeyID(keyNo, d->keyBuffer, koart->fID);
    d->keyNo = uint8_t(keyNo);
    ui.services.ExpectModal(QStringLiteral("fmGliederkopfD"), [&](TFormBase* form) {
        ASSERT_NO_FATAL_FAILURE(aktivieren(form));
        EXPECT_TRUE(d->cbAuto->isChecked());
        EXPECT_FALSE(d->cbAuto->isEnabled()) << "only a new head chooses it";
        EXPECT_FALSE(d->edAutoAnzahl->isEnabled());
        EXPECT_EQ(d->edAutoAnzahl->text().trimmed(), QStringLiteral("2"));
        EXPECT_EQ(d->edAutoTVB->text().trimmed(), QStringLiteral("3"));
        Taste(form, Qt::Key_Escape);
    });
    // Comes last because it shows the detail and runs the callback above; kind, key and
    // expectation all have to be in place.
    d->ShowData(dmChange);
}

// The percentage base of a cost-type key: shown only for cost types, open only while the client
// forms bases; the level list names the key and each key above it up to the head, and is open
// only for "Basen" and "Summen".
TEST_F(Gliederkopf, ACostTypeKeysPercentageBaseIsChosenInItsDetailWithTheLevelsAboveIt)
{
    const int32_t koart = kopf(gkKoart, 1, QStringLiteral("Kostenarten"));
    const int32_t material = schluessel(koart, QStringLiteral("Material"), 1);
    const int32_t roh = schluessel(material, QStringLiteral("Roh"), 1);
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    const auto zurueck = qScopeGuard([] { MandantDivEinstellung->KoreBasisBildungAktiv = false; });

    // Opens the detail of one stored key for changing, with no list or tree behind it, and lets
    // tun operate it. tun has to end with Ok or Escape so that ShowData returns. The flag makes
    // sure that the checks inside tun were reached.
    auto bearbeiten = [&](int32_t key, TGliederkopfart art, const std::function<void(TfmGliederkopfD*)>& tun) {
        std::unique_ptr<TfmGliederkopfD> d(TFormBaseDetail::CreateForParent<TfmGliederkopfD>(nullptr, nullptr));
        d->fArt = art;
        int8_t keyNo = 0;
        TBaseGliederschluessel::MakeKeyID(keyNo, d->keyBuffer, key);
        d->keyNo = uint8_t(keyNo);
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmGliederkopfD"), [&](TFormBase* form) {
            gezeigt = true;
            ASSERT_NO_FATAL_FAILURE(aktivieren(form));
            tun(d.get());
        });
        d->ShowData(dmChange);
        EXPECT_TRUE(gezeigt);
    };
    // Reads rule and level from the table, so a pair such as (bbSumme, 2) proves that they were
    // stored and not just shown.
    auto gespeicherteBasis = [](int32_t key) {
        TBaseGliederschluessel k;
        k.SetKeyID(key);
        k.GetPB()->Curr();
        return std::make_pair(k.LBasisBildung_Nr(), int(k.fBasisBildungEbene));
    };

    // Without the option the group shows, closed.
    MandantDivEinstellung->KoreBasisBildungAktiv = false;
    bearbeiten(roh, gkKoart, [&](TfmGliederkopfD* d) {
        EXPECT_TRUE(d->grpBasisBildung->isVisible());
        EXPECT_FALSE(d->grpBasisBildung->isEnabled());
        Taste(d, Qt::Key_Escape);
    });
    // A balance-sheet key has no percentage base.
    bearbeiten(aktiva, gkBilanz, [&](TfmGliederkopfD* d) {
        EXPECT_FALSE(d->grpBasisBildung->isVisible());
        Taste(d, Qt::Key_Escape);
    });

    MandantDivEinstellung->KoreBasisBildungAktiv = true;
    bearbeiten(roh, gkKoart, [&](TfmGliederkopfD* d) {
        ASSERT_TRUE(d->grpBasisBildung->isVisible());
        EXPECT_TRUE(d->grpBasisBildung->isEnabled());
        EXPECT_TRUE(d->rbStandard->isChecked()) << "the table's default";
        QStringList ebenen;
        for (int i = 0; i < d->cbbBasisBildungEbene->count(); ++i)
            ebenen << d->cbbBasisBildungEbene->itemText(i);
        // The index in the list is the number of steps up: 0 is the key itself, 2 the head. A key
        // directly below the head, such as "Material", has only two entries.
        EXPECT_EQ(ebenen, (QStringList {QStringLiteral("0 (Roh)"), QStringLiteral("1 (Material)"), QStringLiteral("2 (Kostenarten)")}));
        EXPECT_EQ(d->cbbBasisBildungEbene->currentIndex(), 0);
        EXPECT_FALSE(d->cbbBasisBildungEbene->isEnabled()) << "the standard rule has no level";
        d->rbSummen->setFocus();
        Taste(d->rbSummen, Qt::Key_Space);
        EXPECT_TRUE(d->rbSummen->isChecked());
        EXPECT_TRUE(d->cbbBasisBildungEbene->isEnabled());
        d->cbbBasisBildungEbene->setFocus();
        // Two presses lead from level 0 to 2, the head; the list has to be open for this, which
        // choosing "Summen" above brings about.
        Taste(d->cbbBasisBildungEbene, Qt::Key_Down);
        Taste(d->cbbBasisBildungEbene, Qt::Key_Down);
        EXPECT_EQ(d->cbbBasisBildungEbene->currentIndex(), 2);
        Ok();
    });
    EXPECT_EQ(gespeicherteBasis(roh), std::make_pair(bbSumme, 2));

    // Shown again: the rule and level it holds; "Standard" closes the level list.
    bearbeiten(roh, gkKoart, [&](TfmGliederkopfD* d) {
        EXPECT_TRUE(d->rbSummen->isChecked());
        EXPECT_EQ(d->cbbBasisBildungEbene->currentIndex(), 2);
        d->rbBasen->setFocus();
        Taste(d->rbBasen, Qt::Key_Space);
        EXPECT_TRUE(d->cbbBasisBildungEbene->isEnabled());
        // Up goes from 2 to 1. Passing through "Standard" afterwards closes the list but does not
        // lose the level: with "Basen" chosen again, 1 is what gets stored.
        Taste(d->cbbBasisBildungEbene, Qt::Key_Up);
        d->rbStandard->setFocus();
        Taste(d->rbStandard, Qt::Key_Space);
        EXPECT_FALSE(d->cbbBasisBildungEbene->isEnabled());
        d->rbBasen->setFocus();
        Taste(d->rbBasen, Qt::Key_Space);
        Ok();
    });
    EXPECT_EQ(gespeicherteBasis(roh), std::make_pair(bbBasen, 1));
    EXPECT_EQ(gespeicherteBasis(material), std::make_pair(bbStandard, 0)) << "only the edited key";
}

// A base is cleared from its field by Delete or Backspace; the others stay. Renaming the head in
// the tree shows the new name in the head list the tree was opened from.
TEST_F(Gliederkopf, ABaseIsClearedFromItsFieldAndARenamedHeadShowsInTheHeadList)
{
    const int32_t kennzahlen = kopf(gkKennzahlen, 1, QStringLiteral("Kennzahlen"));
    const int32_t a = schluessel(kennzahlen, QStringLiteral("Umsatz"), 1);
    const int32_t b = schluessel(kennzahlen, QStringLiteral("Kosten"), 2);
    // The list is opened by hand here instead of through oeffnen, because the pointer to it is
    // needed at the end to see the new name.
    auto* liste = Befehl<TFormBaseGliederungB>("miStammdatenSachkontenKennzahlen");
    ASSERT_NE(liste, nullptr);
    liste->lvData->setCurrentItem(liste->lvData->topLevelItem(0));
    Taste(liste->lvData, Qt::Key_Return);
    auto* f = Detail<TfmBTreeSu>(liste);
    ASSERT_NE(f, nullptr);
    auto basen = [&] {
        TBaseGliederschluessel k;
        k.SetKeyID(kennzahlen);
        k.GetPB()->Curr();
        return std::vector<int32_t> {k.fBasis_GS_1_ID, k.fBasis_GS_2_ID, k.fBasis_GS_3_ID};
    };
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("Umsatz")));
    Taste(f->tvGliederschl, Qt::Key_1, Qt::ControlModifier);
    Taste(f->tvGliederschl, Qt::Key_3, Qt::ControlModifier);
    f->tvGliederschl->setCurrentItem(knoten(f, QStringLiteral("Kosten")));
    Taste(f->tvGliederschl, Qt::Key_2, Qt::ControlModifier);
    // The same key may be base 1 and base 3 at once; the three places are independent, which the
    // clearing below relies on.
    ASSERT_EQ(basen(), (std::vector<int32_t> {a, b, a}));

    // Each step clears one field and leaves the others. The third one presses Delete in a field
    // that is empty already and must change nothing.
    struct Schritt {
        QLineEdit* TfmBTreeSu::*feld;
        int taste;
        std::vector<int32_t> danach;
    } const schritte[] = {
        {&TfmBTreeSu::edBasis2, Qt::Key_Delete, {a, 0, a}},
        {&TfmBTreeSu::edBasis3, Qt::Key_Backspace, {a, 0, 0}},
        {&TfmBTreeSu::edBasis3, Qt::Key_Delete, {a, 0, 0}},
        {&TfmBTreeSu::edBasis1, Qt::Key_Delete, {0, 0, 0}},
    };
    int i = 0;
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(i++);
        // The pointer to member picks the field from the open window; the key goes to the field,
        // not to the tree.
        Taste(f->*s.feld, s.taste);
        EXPECT_EQ(basen(), s.danach);
        EXPECT_EQ(f->edBasis1->text(), s.danach[0] ? QStringLiteral("Umsatz") : QString());
        EXPECT_TRUE((f->*s.feld)->text().isEmpty());
    }

    // The head renamed through its key detail (Ctrl+Ä on the head).
    f->tvGliederschl->setCurrentItem(f->tvGliederschl->topLevelItem(0));
    ui.services.ExpectModal(QStringLiteral("fmGliederkopfD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmGliederkopfD*>(form);
        ASSERT_NO_FATAL_FAILURE(aktivieren(form));
        // For a head the name in the list comes from this field and not from the heading, so this
        // is the one to change.
        FeldTippe(d->edRootBez, QStringLiteral("Kennzahlen neu"));
        Ok();
    });
    Taste(f->tvGliederschl, Qt::Key_Adiaeresis, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Spalte(liste, 1), QStringList {QStringLiteral("Kennzahlen neu")});
}

// "&Formatierung" of a head saves it first and opens its numbering formats; a key below a head
// has none. An unknown format letter is refused and nothing is written; an empty one means none.
TEST_F(Gliederkopf, AHeadsNumberingFormatsAreEnteredFromItsDetailAfterItIsSaved)
{
    auto* b = Befehl<TfmBilanzKopfB>("miStammdatenSachkontenBilanzen");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmGliederkopfD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->nbFormatierung->isVisible()) << "a head";
    Tippe(QStringLiteral("Bilanz UGB"), false);

    // ebene selects the level, and a null pointer leaves the field untouched. meldung is set where
    // OK has to be refused. The first step fills level 0, the second tries an unknown letter on
    // level 1, the third stores level 1 with a delimiter but no format.
    struct Schritt {
        int ebene;
        const char* format;
        const char* delimiter;
        const char* anzahl;
        const char* meldung;
    } const schritte[] = {
        {0, "r", ".", "3", nullptr},
        {1, "X", nullptr, nullptr, "Unbekanntes Nummerierungsformat!"},
        {1, "", ")", nullptr, nullptr},
    };
    int gezeigt = 0;
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(gezeigt);
        ui.services.ExpectModal(QStringLiteral("fmGliederungsNumFormat"), [&](TFormBase* form) {
            ++gezeigt;
            auto* n = static_cast<TfmGliederungsNumFormat*>(form);
            ASSERT_NO_FATAL_FAILURE(aktivieren(form));
            EXPECT_TRUE(n->windowTitle().startsWith(QStringLiteral("Nummerierungsformat"))) << n->windowTitle().toStdString();
            EXPECT_FALSE(n->nbDelete->isVisible());
            EXPECT_FALSE(n->sbNext->isVisible());
            FeldTippe(n->edFormat[s.ebene], QString::fromLatin1(s.format));
            if (s.delimiter)
                FeldTippe(n->edDelimiter[s.ebene], QString::fromLatin1(s.delimiter));
            if (s.anzahl)
                FeldTippe(n->edAnzahl[s.ebene], QString::fromLatin1(s.anzahl));
            if (s.meldung) {
                ui.services.ExpectMessage(QString::fromUtf8(s.meldung), mrOk);
                // After the refusal the window stays open with the cursor in the wrong field.
                // Escape then asks whether to save, and No leaves without writing, so the stored
                // head has to look as it did after the first step.
                Ok();
                QApplication::processEvents();
                EXPECT_EQ(QApplication::focusWidget(), n->edFormat[s.ebene]);
                ui.services.ExpectMessage(QStringLiteral("Änderung  speichern?"), mrNo);
                Taste(n->edFormat[s.ebene], Qt::Key_Escape);
                return;
            }
            // The letter is answered by a sample of the numbering beside it; an empty format shows
            // none.
            EXPECT_EQ(n->lbFormat[s.ebene]->text(), s.format[0] ? QStringLiteral("I,II,III,IV,...") : QString());
            Ok();
        });
        Taste(d->nbFormatierung, Qt::Key_Space);
        QApplication::processEvents();
        auto k = gespeichert(gkBilanz, 1);
        ASSERT_NE(k, nullptr) << "the head is saved before its formats open";
        EXPECT_EQ(k->LBezeichnung().trimmed(), QStringLiteral("Bilanz UGB"));
        // Checked in all three rounds: what the first step wrote on level 0 has to survive the
        // refused entry and the later change of level 1.
        EXPECT_EQ(k->LFormat00_Nr(), gfRoemisch);
        EXPECT_EQ(QString::fromLatin1(k->fFormatDel00, 1), QStringLiteral("."));
        EXPECT_EQ(k->fFormatAnz00, 3);
        // The address of the step marks the last round. Before it, the delimiter of level 1 must
        // not be stored; the refused round in particular would otherwise leave a trace.
        if (&s == &schritte[2]) {
            EXPECT_EQ(k->LFormat01_Nr(), gfKeine);
            EXPECT_EQ(QString::fromLatin1(k->fFormatDel01, 1), QStringLiteral(")"));
        } else {
            EXPECT_NE(QString::fromLatin1(k->fFormatDel01, 1), QStringLiteral(")"));
        }
    }
    EXPECT_EQ(gezeigt, 3);
    // The detail took back what the formats wrote: saving it again keeps them.
    Taste(d->edText, Qt::Key_F12);
    QApplication::processEvents();
    auto k = gespeichert(gkBilanz, 1);
    ASSERT_NE(k, nullptr);
    // The formats were written by another window while this detail was open. If it still held its
    // older copy, saving would overwrite them.
    EXPECT_EQ(k->LFormat00_Nr(), gfRoemisch);
    EXPECT_EQ(schluesselAnzahl(), 1) << "one head, saved once";

    // A key below the head shows no numbering formats.
    const int32_t aktiva = schluessel(k->fID, QStringLiteral("Aktiva"), 1);
    std::unique_ptr<TfmGliederkopfD> key(TFormBaseDetail::CreateForParent<TfmGliederkopfD>(nullptr, nullptr));
    int8_t keyNo = 0;
    TBaseGliederschluessel::MakeKeyID(keyNo, key->keyBuffer, aktiva);
    key->keyNo = uint8_t(keyNo);
    ui.services.ExpectModal(QStringLiteral("fmGliederkopfD"), [&](TFormBase* form) {
        ASSERT_NO_FATAL_FAILURE(aktivieren(form));
        EXPECT_FALSE(key->nbFormatierung->isVisible());
        Taste(form, Qt::Key_Escape);
    });
    key->ShowData(dmChange);
}

// "nach BWA kopieren" builds a report structure from a classic one: its keys become sum lines
// made by the user (a balance sheet's first top key the assets side, the next ones the
// liabilities), its accounts links to their basis groups, each group once; a P&L's lines stand
// below one first line named by the head's sum text. Lists of other kinds do not offer it.
TEAGliederungEx* zeileMit(TEAGliederungEx* t, const QString& text)
{
    // Searches the line itself and then its children depth first, and returns the first one with
    // this name or null. The names compared have to be unique in the structure, since the search
    // stops at the first hit.
    if (t->Rec().LBezeichnung().trimmed() == text)
        return t;
    for (TEAGliederungEx* k : t->Lebende())
        if (TEAGliederungEx* f = zeileMit(k, text))
            return f;
    return nullptr;
}

TEST_F(Gliederkopf, AClassicStructureIsCopiedIntoANewReportStructure)
{
    const int32_t anlage = Sachkonto("0200");
    const int32_t kasse = Sachkonto("2700");
    const int32_t bank = Sachkonto("2800");
    const int32_t kapital = Sachkonto("9000");
    // The copy replaces accounts by links to groups of the basis structure, so the basis has to
    // exist and be loaded before anything can be compared with it.
    StandardBasisAnlegen();
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    // The import folder is a global path; the guard empties it again for the tests that follow.
    const auto zurueck = qScopeGuard([] { ProgImportOrdnerSTD.clear(); });
    const int32_t bilanz = kopf(gkBilanz, 1, QStringLiteral("Bilanz UGB"));
    const int32_t aktiva = schluessel(bilanz, QStringLiteral("Aktiva"), 1);
    const int32_t umlauf = schluessel(aktiva, QStringLiteral("Umlauf"), 1);
    const int32_t passiva = schluessel(bilanz, QStringLiteral("Passiva"), 2);
    konto(aktiva, anlage, "0200", 1);
    konto(umlauf, kasse, "2700", 1);
    konto(umlauf, bank, "2800", 2);
    konto(passiva, kapital, "9000", 1);

    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    // Gives the name of the line directly above the account in the basis, or an empty string when
    // the account is not placed there. The links expected below are computed with it instead of
    // being written out.
    auto gruppe = [&](int32_t konto) {
        TEAGliederungEx* z = basis.SearchByKontoID(konto);
        return z && z->Vorgaenger() ? z->Vorgaenger()->Rec().LBezeichnung().trimmed() : QString();
    };
    ASSERT_FALSE(gruppe(kasse).isEmpty()) << "the basis places the cash account";

    // The standard structures stand already: the command's own update adds none.
    StdGliederungen::UpdateStdGliederungen();
    // The roots are taken after the update of the standard structures, so that the one root added
    // afterwards can only be the copy.
    auto vorher = TEAGliederungEx::AlleRoots();
    auto* b = Befehl<TFormBaseGliederungB>("miStammdatenSachkontenBilanzen");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->miNachBWAKopieren->isEnabled());
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    b->miNachBWAKopieren->trigger();
    QApplication::processEvents();
    auto nachher = TEAGliederungEx::AlleRoots();
    ASSERT_EQ(nachher.size(), vorher.size() + 1);
    // The command does not return the new ID, so it is found as the root that was not there
    // before. If none were new, neu would stay 0.
    int32_t neu = 0;
    for (const auto& r : nachher)
        if (std::none_of(vorher.begin(), vorher.end(), [&](const auto& v) { return v.id == r.id; }))
            neu = r.id;
    TEAGliederungEx kopie;
    ASSERT_TRUE(kopie.LadenID(neu));
    EXPECT_EQ(kopie.Art(), gtBilanz);
    EXPECT_EQ(kopie.Rec().LBezeichnung().trimmed(), QStringLiteral("Kopie von Bilanz UGB"));
    TEAGliederungEx* a = zeileMit(&kopie, QStringLiteral("Aktiva"));
    TEAGliederungEx* u = zeileMit(&kopie, QStringLiteral("Umlauf"));
    TEAGliederungEx* p = zeileMit(&kopie, QStringLiteral("Passiva"));
    ASSERT_TRUE(a && u && p);
    EXPECT_EQ(a->Vorgaenger(), &kopie);
    EXPECT_EQ(u->Vorgaenger(), a);
    EXPECT_EQ(a->Rec().LSubAllowed_Nr(), gaAktiv);
    EXPECT_EQ(p->Rec().LSubAllowed_Nr(), gaPassiv);
    EXPECT_EQ(u->Rec().LSubAllowed_Nr(), gaAktiv) << "handed down";
    EXPECT_TRUE(a->Rec().fIstEnduser && u->Rec().fIstEnduser);
    // Cash and bank share their basis group: one link below "Umlauf".
    QStringList links;
    for (TEAGliederungEx* k : u->Lebende())
        if (k->ExterneGliederung())
            links << k->ExterneGliederung()->Rec().LBezeichnung().trimmed();
    // Which groups the accounts belong to depends on the basis data. If both share a group, the
    // second account must not add a second link; otherwise there is one for each, in the order of
    // the accounts.
    if (gruppe(kasse) == gruppe(bank))
        EXPECT_EQ(links, QStringList {gruppe(kasse)});
    else
        EXPECT_EQ(links, (QStringList {gruppe(kasse), gruppe(bank)}));
    // The copy holds no account line of its own for cash; the account is reached through the link
    // to its group.
    EXPECT_EQ(kopie.KontoIDListe().contains(QString::number(kasse)), true) << kopie.KontoIDListe().join(u',').toStdString();
    b->close();
    QApplication::processEvents();

    // A P&L: one first line named by the head's sum text holds the keys.
    const int32_t guv = kopf(gkGuV, 1, QStringLiteral("GuV UGB"));
    {
        // The sum text is not set by kopf. It is stored before copying, because the name of the
        // first line is taken from it.
        TBaseGliederschluessel k;
        k.SetKeyID(guv);
        k.GetPB()->Curr();
        k.SSummenBezeichnung(QStringLiteral("Jahresergebnis"));
        k.GetPB()->Update();
    }
    schluessel(guv, QStringLiteral("Erlöse"), 1);
    schluessel(guv, QStringLiteral("Aufwand"), 2);
    TEAGliederungEx guvKopie;
    // Calls the copy function directly, which returns the ID of the new structure; the way through
    // the menu has been covered with the balance sheet.
    ASSERT_TRUE(guvKopie.LadenID(TFormBaseGliederungB::NachBWAKopieren(guv)));
    EXPECT_EQ(guvKopie.Art(), gtGuV);
    // Beside it only the fixed groups every structure of the kind carries.
    ASSERT_FALSE(guvKopie.Lebende().empty());
    // The line named by the sum text has to come first. Both keys hang below it in their sort
    // order and not directly below the root, as the balance sheet's do.
    TEAGliederungEx* erste = guvKopie.Lebende().front();
    EXPECT_EQ(erste->Rec().LBezeichnung().trimmed(), QStringLiteral("Jahresergebnis"));
    EXPECT_EQ(zeileMit(&guvKopie, QStringLiteral("Erlöse"))->Vorgaenger(), erste);
    QStringList unten;
    for (TEAGliederungEx* k : erste->Lebende())
        unten << k->Rec().LBezeichnung().trimmed();
    EXPECT_EQ(unten, (QStringList {QStringLiteral("Erlöse"), QStringLiteral("Aufwand")}));

    // Cost types: each assigned cost type becomes a data line of its key.
    const int32_t ka1 = stamm<TBaseKostenart>("KA1");
    const int32_t ka2 = stamm<TBaseKostenart>("KA2");
    const int32_t koart = kopf(gkKoart, 1, QStringLiteral("Kostenarten"));
    {
        TBaseGliederschluessel k;
        k.SetKeyID(koart);
        k.GetPB()->Curr();
        k.SSummenBezeichnung(QStringLiteral("Kosten gesamt"));
        k.GetPB()->Update();
    }
    const int32_t material = schluessel(koart, QStringLiteral("Material"), 1);
    // Puts both cost types onto the head. KA1 is then moved to "Material" and KA2 stays, so that
    // the copy has to deal with a cost type on a key and with one still on the head.
    TfmBTreeSu::updateNewRoot(koart);
    {
        const TGliederZeilen& t = GliederZeilen(gkKoart);
        TBaseGliederschluessel ziel;
        ziel.SetKeyID(material);
        ziel.GetPB()->Curr();
        t.aufSchluessel(t.zeilenDesItems(koart, ka1).front(), ziel, t.lastSort(material));
    }
    TEAGliederungEx koartKopie;
    ASSERT_TRUE(koartKopie.LadenID(TFormBaseGliederungB::NachBWAKopieren(koart)));
    EXPECT_EQ(koartKopie.Art(), gtKoart);
    TEAGliederungEx* gesamt = zeileMit(&koartKopie, QStringLiteral("Kosten gesamt"));
    ASSERT_NE(gesamt, nullptr);
    EXPECT_EQ(gesamt->Vorgaenger(), &koartKopie);
    TEAGliederungEx* mat = zeileMit(&koartKopie, QStringLiteral("Material"));
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->Vorgaenger(), gesamt);
    ASSERT_NE(koartKopie.SearchByKoartID(ka1), nullptr);
    EXPECT_EQ(koartKopie.SearchByKoartID(ka1)->Vorgaenger(), mat);
    EXPECT_TRUE(koartKopie.SearchByKoartID(ka1)->Rec().fIstDaten);
    // A cost type left on the head has no key whose line could take it, so it goes to the line of
    // the sum text.
    ASSERT_NE(koartKopie.SearchByKoartID(ka2), nullptr);
    EXPECT_EQ(koartKopie.SearchByKoartID(ka2)->Vorgaenger(), gesamt) << "left on the head";

    auto* g = Befehl<TFormBaseGliederungB>("miKostenrechnungStammdatenSummenkostenstellen");
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->miNachBWAKopieren->isEnabled()) << "sum cost centres have no report structure to copy into";
}
