// The document lists of the archive against an archive server on the loopback address: the
// barcode choice of an edit field with its filters, sorting and placeholder, and the documents of
// an account.

#include "app/masterdata/FBelegSucheB.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/program/Programm.h"
#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/tests/ArchivTestSupport.h"
#include "plugins/actions/ActionMgr.h"

#include "base/forms/UiServices.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

using archivtest::Attribute;
using archivtest::Dokument;

// Fixture for the document lists. Before each test it writes an ini file with the loopback
// server's address and builds the archive manager on it. Tests put documents on the server with
// beleg, queue a handler for the dialog they expect, and only then make the call that opens it.
// TearDown fails a test whose handler or message was never used up.
class BelegSuche : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ini file must be complete before the manager is constructed with its path. If it
        // can't be opened, the ASSERT ends SetUp and GoogleTest skips the test body, so mgr stays
        // null without being used.
        QFile f(tmp.file(QStringLiteral("Belegarchiv.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Default]\r\nBasisURL=" + server.basisURL() + "\r\n").toUtf8());
        f.close();
        mgr = std::make_unique<TArchivistaMgr>(QStringLiteral("VADED24"), false, tmp.file(QStringLiteral("Belegarchiv.ini")));
        mgr->Benutzername = [] { return QStringLiteral("anna"); };
    }
    void TearDown() override
    {
        // Expectations alone would pass if a dialog never opened, as the checks sit in its
        // handler. The pending count shows that each queued dialog and message really came.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    void beleg(const char* akte, const char* barcode, const char* art, const char* datum, const char* seiten = "2")
    {
        // Starts from the ready-made attributes of Dokument and overrides what the lists sort and
        // filter by. The order of the calls matters too, as it is the archive's order for the
        // preselection.
        Attribute a = Dokument(QString::fromLatin1(akte), QString::fromLatin1(barcode));
        a["FBBelegart"] = QString::fromLatin1(art);
        a["Datum"] = QString::fromLatin1(datum);
        a["Seiten"] = QString::fromLatin1(seiten);
        server.add(a);
    }
    // Returns one column of the top-level rows in display order, so a comparison checks the
    // sorting together with the content.
    static QStringList spalte(QTreeWidget* t, int c)
    {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            r << t->topLevelItem(i)->text(c);
        return r;
    }
    static void taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Qt gives a widget keyboard focus only in the active window, so the window is activated
        // before the focus is set and the key sent.
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w, Qt::Key(key), mods);
    }

    // Members are destroyed in reverse order: the manager goes first, while the server it talks to
    // and the folder with its ini file still exist.
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    archivtest::ArchivServer server;
    std::unique_ptr<TArchivistaMgr> mgr;
};

TEST_F(BelegSuche, TheFieldGetsTheChosenBarcodeAndTheFilterNarrowsTheList)
{
    // Barcodes compare as text, so RE100 comes before RE20 and RE3. The dates rise in the same
    // order, so the first click on the date column leaves the rows as they are and only the second
    // one visibly turns them.
    beleg("1", "RE20", "ER", "2024-03-02 10:00:00");
    beleg("2", "RE100", "ER", "2024-03-01 10:00:00");
    beleg("3", "RE3", "AR", "2024-03-03 10:00:00");
    QLineEdit feld;
    feld.setText(QStringLiteral("re"));
    // The handler is queued before the call because the call returns only after the dialog has
    // closed; the checks run while it is open. The cast isn't checked and relies on the form name
    // given here.
    ui.services.ExpectModal(QStringLiteral("fmBelegSucheB"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBelegSucheB*>(f);
        EXPECT_EQ(d->cbFilter->text(), QStringLiteral("Filter: ER"));
        EXPECT_TRUE(d->cbFilter->isChecked());
        EXPECT_TRUE(d->cbFilter->isEnabled());
        EXPECT_FALSE(d->cbMultiUse->isEnabled());
        // The type handed in, ER, is ticked as filter from the start, so RE3 with type AR is left
        // out and the count shows 2.
        EXPECT_EQ(spalte(d->Fvst, 1), (QStringList {QStringLiteral("RE100"), QStringLiteral("RE20")}));
        EXPECT_EQ(d->lbAnzahl->text(), QStringLiteral("2"));
        // "re" begins both barcodes: the first in the archive's order is chosen
        ASSERT_NE(d->Fvst->currentItem(), nullptr);
        // The preselected row isn't the top one: RE100 stands first in the list, but RE20 was
        // added to the server first.
        EXPECT_EQ(d->Fvst->currentItem()->text(1), QStringLiteral("RE20"));
        // unticking the filter lists every type
        d->cbFilter->click();
        EXPECT_EQ(spalte(d->Fvst, 1), (QStringList {QStringLiteral("RE100"), QStringLiteral("RE20"), QStringLiteral("RE3")}));
        // the scan date sorts ascending, a second click turns it
        d->Fvst->header()->sectionClicked(4);
        EXPECT_EQ(spalte(d->Fvst, 1), (QStringList {QStringLiteral("RE100"), QStringLiteral("RE20"), QStringLiteral("RE3")}));
        d->Fvst->header()->sectionClicked(4);
        EXPECT_EQ(spalte(d->Fvst, 1), (QStringList {QStringLiteral("RE3"), QStringLiteral("RE20"), QStringLiteral("RE100")}));
        // Row 1 is the middle one of three, RE20 in either sort direction, and this is the barcode
        // the field must hold after the call.
        d->Fvst->setCurrentItem(d->Fvst->topLevelItem(1));
        taste(d->Fvst, Qt::Key_Return);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    EXPECT_TRUE(BelegSucheFuerEdit(&feld, mgr.get(), QStringLiteral("ER")));
    EXPECT_EQ(feld.text(), QStringLiteral("RE20"));
    EXPECT_TRUE(server.lines().last().contains(QStringLiteral("BelegSuche.pl"))) << server.lines().last().toStdString();

    // Esc cancels and leaves the field as it was
    ui.services.ExpectModal(QStringLiteral("fmBelegSucheB"), [&](TFormBase* f) {
        taste(static_cast<TfmBelegSucheB*>(f)->Fvst, Qt::Key_Escape);
        EXPECT_EQ(f->ModalResult(), mrCancel);
    });
    // The field still holds RE20 from the first choice, so a cancelled dialog that wrote to it
    // would show.
    EXPECT_FALSE(BelegSucheFuerEdit(&feld, mgr.get(), QString()));
    EXPECT_EQ(feld.text(), QStringLiteral("RE20"));
}

TEST_F(BelegSuche, WithoutDocumentsOnlyThePlaceholderShowsAndNothingCanBeChosen)
{
    QLineEdit feld;
    ui.services.ExpectModal(QStringLiteral("fmBelegSucheB"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBelegSucheB*>(f);
        // The call below names no type, so the filter box has nothing to filter by and is disabled
        // and unticked.
        EXPECT_FALSE(d->cbFilter->isEnabled());
        EXPECT_FALSE(d->cbFilter->isChecked());
        EXPECT_EQ(spalte(d->Fvst, 1), QStringList {QStringLiteral("Keine Belege vorhanden")});
        // The placeholder is an ordinary row of the tree and can become the current item. The
        // dialog itself has to refuse it when Return is pressed.
        d->Fvst->setCurrentItem(d->Fvst->topLevelItem(0));
        taste(d->Fvst, Qt::Key_Return);
        EXPECT_EQ(d->ModalResult(), mrNone) << "the placeholder is no choice";
        // Return on the placeholder does nothing, while Ctrl+B answers with this message. It is
        // queued first because it appears during the key press.
        ui.services.ExpectMessage(QStringLiteral("Es wurde kein Beleg ausgewählt."), mrOk);
        taste(d->Fvst, Qt::Key_B, Qt::ControlModifier);
        // Neither key has ended the dialog, so the handler sets the cancel result itself; the call
        // then reports false.
        d->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(BelegSucheFuerEdit(&feld, mgr.get(), QString()));
}

TEST_F(BelegSuche, TheArchivesNamedFunctionFillsTheCallersField)
{
    beleg("1", "ST1", "ST", "2024-03-02 10:00:00");
    beleg("2", "RE2", "ER", "2024-03-01 10:00:00");
    // The hook is shared by the whole process. Its value is kept for the end, and clearing it
    // first proves that Installieren fills it and no earlier test did.
    const auto alt = ArchivBelegAuswahl();
    ArchivBelegAuswahl() = nullptr;
    // The program's start fills it.
    Programm::Installieren();
    // This object has a manager of its own, so it needs the user name again; the shared ini file
    // leads it to the same server.
    TfmArchivFunctions functions(24, tmp.file(QStringLiteral("Belegarchiv.ini")));
    functions.ArchMgr().Benutzername = [] { return QStringLiteral("anna"); };
    QLineEdit feld;
    const auto waehle = [&](const char* barcode) {
        // The barcode is captured by value, as the parameter of waehle no longer exists when the
        // dialog opens. The references point to locals of the test, which outlive the calls.
        ui.services.ExpectModal(QStringLiteral("fmBelegSucheB"), [&, barcode](TFormBase* f) {
            auto* d = static_cast<TfmBelegSucheB*>(f);
            for (int i = 0; i < d->Fvst->topLevelItemCount(); ++i)
                if (d->Fvst->topLevelItem(i)->text(1) == QString::fromLatin1(barcode))
                    d->Fvst->setCurrentItem(d->Fvst->topLevelItem(i));
            ASSERT_NE(d->Fvst->currentItem(), nullptr);
            taste(d->Fvst, Qt::Key_Return);
        });
    };
    // the booking dialog's call: field, types and the multi-use flag, the rest by default
    waehle("RE2");
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                                   {QVariant::fromValue<QObject*>(&feld), QStringLiteral("ER"), false})
                    .toBool());
    EXPECT_EQ(feld.text(), QStringLiteral("RE2"));
    EXPECT_TRUE(server.lines().last().contains(QStringLiteral("zuordenbar=True"))) << server.lines().last().toStdString();
    EXPECT_TRUE(server.lines().last().contains(QStringLiteral("nur_fibu_belegarten=True"))) << server.lines().last().toStdString();
    // the master-data call with all seven arguments asks for master-data documents
    waehle("ST1");
    // Only the seventh argument is true. It turns the request from bookkeeping types, as in the
    // call before, to the types outside bookkeeping.
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                                   {QVariant::fromValue<QObject*>(&feld), QStringLiteral("ST"), false, false, false,
                                                    false, true})
                    .toBool());
    EXPECT_EQ(feld.text(), QStringLiteral("ST1"));
    EXPECT_TRUE(server.lines().last().contains(QStringLiteral("nur_nicht_fibu_belegarten=True"))) << server.lines().last().toStdString();
    // a number in place of the field is no field: nothing opens, nothing is written
    EXPECT_FALSE(glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"), {qulonglong(quintptr(&feld)), QString()}).toBool());
    EXPECT_EQ(feld.text(), QStringLiteral("ST1"));
    // without the master-data module the archive says so instead of pretending a choice
    ArchivBelegAuswahl() = nullptr;
    ui.services.ExpectMessage(QStringLiteral("noch nicht verfügbar"), mrOk);
    EXPECT_FALSE(glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"), {QVariant::fromValue<QObject*>(&feld)}).toBool());
    // The saved hook is put back after the removal, so the value from before the test is the one
    // that stays.
    Programm::Entfernen();
    ArchivBelegAuswahl() = alt;
}

// Status is static and needs neither server nor form. The rows show the precedence: "all" beats
// assignable, multiple use beats "all", not assignable beats "all" as well, and master data wins
// even over multiple use and not assignable together.
TEST(BelegSucheStatus, LaterRulesOverrideEarlierOnes)
{
    struct Fall {
        bool alle, mehrfach, zuordenbar, stamm;
        TZuordenbarStatus status;
    } faelle[] = {
        {false, false, true, false, zbsJa},
        {true, false, true, false, zbsAlle},
        {true, true, true, false, zbsMehrfach},
        {true, false, false, false, zbsNein},
        {false, true, false, true, zbsStammdatenBelege},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TfmBelegSucheB::Status(f.alle, f.mehrfach, f.zuordenbar, f.stamm), f.status)
            << f.alle << f.mehrfach << f.zuordenbar << f.stamm;
}

TEST_F(BelegSuche, TheDocumentsOfAnAccount)
{
    Attribute a = Dokument(QStringLiteral("7"), QStringLiteral("EV7"));
    a["EVKnr"] = QStringLiteral("20001");
    a["EVDokSubTyp"] = QStringLiteral("A1");
    server.add(a);
    TfmBADokumentenB d;
    // The form gets a plain pointer. The fixture keeps ownership, and its manager outlives this
    // local form.
    d.SetManager(mgr.get());
    d.BelegeSuchen(QStringLiteral("20001"), 5, 0);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Dokumente zu Konto: 20001"));
    EXPECT_EQ(spalte(d.Fvst, 3), QStringList {QStringLiteral("2")});
    EXPECT_TRUE(server.lines().last().contains(QStringLiteral("knr=20001"))) << server.lines().last().toStdString();
    // Searches a second time on the same form: the row of account 20001 must give way to the
    // placeholder instead of staying beside it.
    d.BelegeSuchen(QStringLiteral("99999"), 5, 0);
    EXPECT_EQ(spalte(d.Fvst, 1), QStringList {QStringLiteral("Keine Belege vorhanden")});
}

} // namespace
