// The account search on a real client, worked with keys: typing in the list extends the field
// that opened it and moves the list, falling back to the longest text a search word begins with;
// the contra-account filter compares whole numbers; an unknown movement lists nothing and says
// so; "Neu Quick" creates the partner with bank connection and VAT id in one transaction.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseQuickD.h"
#include "app/addresses/FBelegrelationB.h"
#include "app/addresses/FKontoSucheB.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDQuick.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>

namespace {

using adrtest::AdressenFenster;
using adrtest::Partner;

// Shared base of the tests that need the client. Partners come from the inherited helpers; this
// class adds ledger accounts that the search can list, and two readers for the search window. The
// tests queue a handler per window with ExpectModal before the call that opens it, because that
// call returns only after the window has closed.
class KontoSuche : public AdressenFenster {
protected:
    // A general-ledger account with its main search row.
    static void SachkontoMitSuchzeile(const char* nr)
    {
        // Sachkonto() fills in the ID of the account it creates; the search row below points to
        // the account through it, so the account has to come first.
        int32_t kontoID = 0;
        Sachkonto(nr, &kontoID);
        TBaseKontosuche z;
        z.Init();
        z.fKonto_ID = kontoID;
        z.SKtonr(QString::fromLatin1(nr));
        z.fKontoart = 2;
        z.fKonto_Satz = true;
        // The number doubles as the search word, so tests find the row by its number: the row of
        // account 4000 has "4000" in the first column.
        z.SMatchcode(QString::fromLatin1(nr));
        z.GetPB()->Insert();
    }
    // Goes through the rows from the top and compares the trimmed text of column 0 with the whole
    // search word; the first hit wins. Without a hit the result is null, so callers check it
    // before using the row.
    static QTreeWidgetItem* zeile(TfmKontoSucheB* b, const QString& matchcode)
    {
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->text(0).trimmed() == matchcode)
                return b->lvData->topLevelItem(i);
        return nullptr;
    }
    // Search word of the selected row. The cast gives null when nothing is selected or the record
    // is of another type, and the result is then an empty string, which fails a comparison instead
    // of crashing.
    static QString gewaehlt(TfmKontoSucheB* b)
    {
        auto* s = dynamic_cast<TKontosuche*>(b->lvData->GetSelectedRec());
        return s ? s->LMatchcode().trimmed() : QString();
    }
};

// Runs without the fixture, as KontoInListe gets its result from the two strings alone.
TEST(KontoSucheListe, ContraAccountsAreComparedAsWholeNumbers)
{
    struct Fall {
        const char* ktonr;
        const char* liste;
        bool drin;
    };
    // "100" and "000" both occur as text inside "1000,2000," and still must not match, since no
    // entry between the commas equals them. "20000" fails the other way round, being longer than
    // the entry 2000. "1000 " shows that a trailing blank in the number doesn't count.
    for (Fall f : {Fall {"1000", "1000,2000,", true}, Fall {"2000", "1000,2000,", true}, Fall {"000", "1000,2000,", false},
                   Fall {"100", "1000,2000,", false}, Fall {"0", "1000,2000,", false}, Fall {"1000 ", "1000,", true},
                   Fall {"20000", "1000,2000,", false}})
        EXPECT_EQ(KontoInListe(QString::fromLatin1(f.ktonr), QString::fromLatin1(f.liste)), f.drin) << f.ktonr << " in " << f.liste;
}

// Sends one key after another to the list and checks after each both the text of the field that
// opened the search and the selected row. MEIER and MEISTER share their first three letters, so
// the fourth decides between them.
TEST_F(KontoSuche, TypingInTheListExtendsTheFieldAndFallsBackToTheLongestMatch)
{
    const QString meier = Partner(QStringLiteral("MEIER"), true);
    Partner(QStringLiteral("MEISTER"), true);
    Partner(QStringLiteral("ZANDER"), false);
    ASSERT_FALSE(meier.isEmpty());
    QLineEdit feld;
    // The field's object name is what limits the search to customers: the same search opened from
    // edHabenKonto offers vendors.
    feld.setObjectName(QStringLiteral("edSollKonto"));
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* b = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(b);
        EXPECT_TRUE(b->windowTitle().startsWith(QStringLiteral("SuchBegriffe"))) << b->windowTitle().toStdString();
        EXPECT_EQ(b->miNeuQuick->text(), QStringLiteral("Kunde: Neu &Quick...")) << "restricted to customers";
        // The keys have to arrive at the list, not at the field, for the list to pass them on.
        b->lvData->setFocus();
        struct Schritt {
            Qt::Key taste;
            const char* feld;
            const char* zeile;
        };
        // No search word begins with MEIQ, so Q leaves the field at MEI and the row on MEIER. S
        // gives MEIS, which only MEISTER begins with. Backspace shortens it to MEI and the list
        // returns to MEIER, and the final A is dropped just as Q was.
        for (Schritt s : {Schritt {Qt::Key_M, "M", "MEIER"}, Schritt {Qt::Key_E, "ME", "MEIER"}, Schritt {Qt::Key_I, "MEI", "MEIER"},
                          Schritt {Qt::Key_Q, "MEI", "MEIER"}, Schritt {Qt::Key_S, "MEIS", "MEISTER"},
                          Schritt {Qt::Key_Backspace, "MEI", "MEIER"}, Schritt {Qt::Key_A, "MEI", "MEIER"}}) {
            QTest::keyClick(b->lvData, s.taste);
            EXPECT_EQ(feld.text(), QString::fromLatin1(s.feld)) << s.feld;
            EXPECT_EQ(gewaehlt(b), QString::fromLatin1(s.zeile)) << s.feld;
        }
        // ZANDER is a vendor: not in a customer search.
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            EXPECT_NE(b->lvData->topLevelItem(i)->text(2).trimmed(), QStringLiteral("L"));
        // Return takes the selected row. The last step left the list on MEIER, so the call below
        // has to answer that partner's number.
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    EXPECT_EQ(KontoSucheAuswaehlen(&feld, QString(), 0), meier);
    // Nothing pending means the search really opened. Without this check a handler that never ran
    // would take its expectations with it unnoticed.
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The limit of the fallback: neither ADLER nor BERGER begins with Z, so the longest matching text
// is the empty one. The field is then empty and the first row becomes current.
TEST_F(KontoSuche, TypingBeyondTheLastSearchWordEmptiesTheFieldAndGoesToTheFirstRow)
{
    Partner(QStringLiteral("ADLER"), true);
    Partner(QStringLiteral("BERGER"), false);
    QLineEdit feld;
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* b = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(b);
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Z);
        EXPECT_EQ(feld.text(), QString());
        EXPECT_EQ(b->lvData->currentItem(), b->lvData->topLevelItem(0));
        // Leaving with Escape chooses nothing, which the caller sees as an empty account number.
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    EXPECT_EQ(KontoSucheAuswaehlen(&feld, QString(), 255), QString());
}

// A movement ID without a record must give an empty list rather than an unfiltered one. ADLER is
// created so that there is an account that could wrongly appear.
TEST_F(KontoSuche, AnUnknownMovementListsNoAccountAndSaysSo)
{
    Partner(QStringLiteral("ADLER"), true);
    // The window is created here directly, not through KontoSucheAuswaehlen, because the movement
    // filter has to be set before it is shown.
    std::unique_ptr<TfmKontoSucheB> b(TFormBaseBrowse::CreateAsSelect<TfmKontoSucheB>(nullptr, bsSelect));
    b->SetFilterKBID(987654);
    // The message is expected ahead of the window and is answered with OK; the handler below then
    // finds the list empty and leaves with Escape.
    ui.services.ExpectMessage(QStringLiteral("Die Kontobewegung 987654 existiert nicht"), mrOk);
    ui.services.ExpectModal("fmKontoSucheB", [](TFormBase* f) {
        auto* b = static_cast<TfmKontoSucheB*>(f);
        EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
        QApplication::setActiveWindow(b);
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    b->ShowModalAndSelect(QRect());
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Checks the connections between the booking dialogs and the search: each callback has to hold a
// function, and the account selector has to name this search window as its class. No window is
// opened for it.
TEST_F(KontoSuche, TheProgramsStartInstallsTheSearchAndTheQuickAddress)
{
    EXPECT_TRUE(bool(BuchenDDialoge().KontoAuswaehlen));
    EXPECT_TRUE(bool(BuchenDAnschluesse().KontoAnlegenQuick));
    EXPECT_EQ(TKontoselector::SuchBrowse().klasse, TFormClass::Of<TfmKontoSucheB>());
    EXPECT_TRUE(bool(BuchenDDialoge().NotizZeigen));
}

// Insert in the list first asks for the kind of account and then opens the matching detail window.
// Each round opens a new search, and the first one cancels the question.
TEST_F(KontoSuche, NewAsksTheKindOfAccountAndOpensItsWindow)
{
    struct Fall {
        // A pointer to member lets the table name the radio button before any dialog exists; it is
        // applied to the dialog with k->*f.wahl once that is open.
        QRadioButton* TfmKontoNew::*wahl; // none: the question is cancelled
        const char* fenster;              // the detail window expected, none for no window
    };
    for (Fall f : {Fall {nullptr, nullptr}, Fall {&TfmKontoNew::rbKundenkonto, "fmAdresseD"},
                   Fall {&TfmKontoNew::rbLieferantenkonto, "fmAdresseD"}, Fall {&TfmKontoNew::rbSachkonto, "fmSachkontoD"}}) {
        SCOPED_TRACE(f.fenster ? f.fenster : "cancelled");
        ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* fb) {
            auto* b = static_cast<TfmKontoSucheB*>(fb);
            QApplication::setActiveWindow(b);
            b->lvData->setFocus();
            // Both inner windows are queued from within the search's handler, before the Insert
            // key that brings them up one after the other.
            ui.services.ExpectModal("fmKontoNew", [&](TFormBase* q) {
                auto* k = static_cast<TfmKontoNew*>(q);
                QApplication::setActiveWindow(k);
                QApplication::processEvents();
                // With a null pointer there is no button to press, so Escape ends the question and
                // the handler returns before the pointer is used.
                if (!f.wahl) {
                    QTest::keyClick(k, Qt::Key_Escape);
                    return;
                }
                Taste(k->*f.wahl, Qt::Key_Space);
                Taste(k->nbOk, Qt::Key_Space);
            });
            // The cancelled round queues no detail window, as none may follow the question.
            if (f.fenster)
                ui.services.ExpectModal(f.fenster, [&](TFormBase* d) {
                    // Customer and vendor open the same window and differ only in the ticked box,
                    // so both boxes are compared in both cases. For the ledger window the cast
                    // gives null and the comparison is left out.
                    if (auto* a = qobject_cast<TfmAdresseD*>(d)) {
                        EXPECT_EQ(a->cbKunde->isChecked(), f.wahl == &TfmKontoNew::rbKundenkonto);
                        EXPECT_EQ(a->cbLieferant->isChecked(), f.wahl == &TfmKontoNew::rbLieferantenkonto);
                    }
                    d->SetModalResult(mrCancel);
                });
            QTest::keyClick(b->lvData, Qt::Key_Insert);
            // The key press returns only after the question and the detail window are closed, so
            // both must be used up here. The search whose handler is still running no longer
            // counts as pending.
            EXPECT_EQ(ui.services.Pending(), 0);
            QTest::keyClick(b->lvData, Qt::Key_Escape);
        });
        // Without a field the search works on its own: there is nowhere to write typed text, and
        // the test does not need it.
        KontoSucheAuswaehlen(nullptr, QString(), 255);
    }
}

// The same command has to open the ledger window for a ledger row and the address window for a
// partner row, filled with that row's account.
TEST_F(KontoSuche, ChangeOpensTheWindowOfTheRowsAccount)
{
    SachkontoMitSuchzeile("4000");
    const QString kunde = Partner(QStringLiteral("KUNZ"), true);
    struct Fall {
        const char* text;
        const char* fenster;
        const char* zeigt;
    };
    // The partner's search word is KUNZ while its first company name is "KUNZ GmbH", so the
    // address window shows more than the row was found by.
    for (Fall f : {Fall {"4000", "fmSachkontoD", "4000"}, Fall {"KUNZ", "fmAdresseD", "KUNZ GmbH"}}) {
        SCOPED_TRACE(f.text);
        QLineEdit feld;
        ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* fb) {
            auto* b = static_cast<TfmKontoSucheB*>(fb);
            QApplication::setActiveWindow(b);
            b->lvData->setFocus();
            // The text passed to the search already puts the list on its row, so no key is needed
            // before the change.
            EXPECT_EQ(gewaehlt(b), QString::fromLatin1(f.text));
            // The handler compares the field of whichever window came; the other cast gives null.
            // Cancel then ends the window.
            ui.services.ExpectModal(f.fenster, [&](TFormBase* d) {
                if (auto* s = qobject_cast<TfmSachkontoD*>(d))
                    EXPECT_EQ(s->edKtonr->text().trimmed(), QString::fromLatin1(f.zeigt));
                if (auto* a = qobject_cast<TfmAdresseD*>(d))
                    EXPECT_EQ(a->edFirmenname1->text().trimmed(), QString::fromLatin1(f.zeigt));
                d->SetModalResult(mrCancel);
            });
            b->DoChange();
            QTest::keyClick(b->lvData, Qt::Key_Escape);
        });
        KontoSucheAuswaehlen(&feld, QString::fromLatin1(f.text), 255);
    }
    EXPECT_FALSE(kunde.isEmpty());
}

// Two searches in a row, and their order matters: the first starts without details and switches to
// balances, the second has to open with balances already chosen. The name of the field decides
// whether quick creation offers a customer or a vendor.
TEST_F(KontoSuche, TheDetailChoiceIsKeptForTheNextSearchAndTheFieldChoosesQuickCreation)
{
    anmelden();
    for (const char* name : {"edSollKonto", "edHabenKonto"}) {
        SCOPED_TRACE(name);
        QLineEdit feld;
        feld.setObjectName(QString::fromLatin1(name));
        // Comparing with a std::string compares the characters; two plain char pointers would
        // compare addresses.
        const bool soll = name == std::string("edSollKonto");
        ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* fb) {
            auto* b = static_cast<TfmKontoSucheB*>(fb);
            QApplication::setActiveWindow(b);
            EXPECT_EQ(b->miNeuQuick->text(), soll ? QStringLiteral("Kunde: Neu &Quick...") : QStringLiteral("Lieferant: Neu &Quick..."));
            // The first search starts with no details; the second with the balances chosen then.
            EXPECT_EQ(b->rbSaldo->isChecked(), !soll);
            EXPECT_EQ(b->lvData->headerItem()->text(4), soll ? QStringLiteral(" ") : QStringLiteral("Saldo"));
            // Switched in the first round only, so that the check below shows a kept choice in the
            // second.
            if (soll)
                Taste(b->rbSaldo, Qt::Key_Space);
            EXPECT_TRUE(b->rbSaldo->isChecked());
            b->lvData->setFocus();
            QTest::keyClick(b->lvData, Qt::Key_Escape);
        });
        KontoSucheAuswaehlen(&feld, QString(), 255);
    }
}

// The balances show the account's currency beside them, the addresses the partner's street and
// town; the account text's hint lists the address's lines, the balance column's hint the balance
// in the account's and in the home currency, in every choice of details.
TEST_F(KontoSuche, TheDetailColumnsAndHintsShowCurrencyAndAddress)
{
    const QString nr = Partner(QStringLiteral("MEIER"), true);
    const int32_t id = adresseVon(QStringLiteral("MEIER"));
    TBaseWaehrung w;
    // Takes the first currency in the table whatever it is; the expected texts are built from its
    // name, so the test depends on no particular currency.
    w.GetPB()->First();
    ASSERT_EQ(w.GetPB()->status(), 0);
    auto k = rolle<TKunde>(id);
    ASSERT_TRUE(k);
    // The customer is given a currency of its own, which the balance column and its hint are to
    // show.
    k->fWaehrung_1_ID = w.fID;
    k->GetPB()->Update();
    TBaseAdresse a;
    // The key is set first because Get reads the record by it. The whole record is loaded before
    // some fields are changed, so that Update writes the remaining ones back as they were.
    a.SetKeyID(id);
    a.GetPB()->Get(5);
    ASSERT_EQ(a.GetPB()->status(), 0);
    a.SFirmenname_2(QStringLiteral("Filiale Nord"));
    a.SStrasse(QStringLiteral("Hauptstraße 1"));
    a.SNation_Code(QStringLiteral("AT"));
    a.SPlz(QStringLiteral("1010"));
    a.SOrt(QStringLiteral("Wien"));
    a.GetPB()->Update();
    ASSERT_EQ(a.GetPB()->status(), 0);
    const QString waehrung = w.LBezeichnung().trimmed();
    ASSERT_FALSE(waehrung.isEmpty());
    // The balances read the currency through the amounts' currency cache, emptied with the client.
    const auto cacheLeeren = qScopeGuard([] { ClearWehSnapshotList(); });
    QLineEdit feld;
    feld.setObjectName(QStringLiteral("edSollKonto"));
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* b = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        // Looks the row up again on every call, so no item pointer is held while the choice of
        // details changes the list. It hides the fixture's function of the same name inside this
        // handler.
        const auto zeile = [b]() -> QTreeWidgetItem* {
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                if (b->lvData->topLevelItem(i)->text(0).trimmed() == u"MEIER")
                    return b->lvData->topLevelItem(i);
            return nullptr;
        };
        // Produces the hint of one column of the partner's row without waiting for the mouse: it
        // sends the tooltip event straight to the viewport and reads the text shown. A missing row
        // gives an empty text.
        const auto hinweis = [b, &zeile](int spalte) {
            QTreeWidgetItem* it = zeile();
            if (!it)
                return QString();
            const QRect r = b->lvData->visualItemRect(it);
            // Four pixels into the column and at half the row's height, in viewport coordinates,
            // which the tooltip event needs; the global position goes with it.
            const QPoint p(b->lvData->header()->sectionViewportPosition(spalte) + 4, r.center().y());
            QHelpEvent e(QEvent::ToolTip, p, b->lvData->viewport()->mapToGlobal(p));
            QApplication::sendEvent(b->lvData->viewport(), &e);
            const QString t = QToolTip::text();
            // Hidden at once, so that the next call can't read the hint of the previous column.
            QToolTip::hideText();
            return t;
        };
        Taste(b->rbSaldo, Qt::Key_Space);
        ASSERT_NE(zeile(), nullptr);
        EXPECT_EQ(zeile()->text(5).trimmed(), waehrung);
        EXPECT_TRUE(b->lvData->headerItem()->textAlignment(4) & Qt::AlignRight);
        // One line each for the two company names, the street and the town, with the nation code
        // joined to the postal code: AT and 1010 give "AT-1010".
        EXPECT_EQ(hinweis(3), QStringLiteral("MEIER GmbH\nFiliale Nord\nHauptstraße 1\nAT-1010 Wien"));
        // The new partner has no bookings, so both amounts are 0. With a currency called EUR the
        // hint would read "0 EUR (0)", the home currency standing in the brackets.
        EXPECT_EQ(hinweis(4), QStringLiteral("0 %1 (0)").arg(waehrung));
        Taste(b->rbAdresse, Qt::Key_Space);
        ASSERT_NE(zeile(), nullptr);
        // Column 4 serves both choices: balances stand in it to the right, addresses to the left.
        // The currency in column 5 belongs to the balances and is empty beside an address.
        EXPECT_EQ(zeile()->text(4).trimmed(), QStringLiteral("Hauptstraße 1 AT-1010 Wien"));
        EXPECT_TRUE(zeile()->text(5).trimmed().isEmpty());
        EXPECT_TRUE(b->lvData->headerItem()->textAlignment(4) & Qt::AlignLeft);
        // The balance's hint stays with the column whatever it shows.
        EXPECT_EQ(hinweis(4), QStringLiteral("0 %1 (0)").arg(waehrung));
        Taste(b->rbKeine, Qt::Key_Space);
        ASSERT_NE(zeile(), nullptr);
        EXPECT_TRUE(zeile()->text(4).trimmed().isEmpty());
        EXPECT_EQ(hinweis(4), QStringLiteral("0 %1 (0)").arg(waehrung));
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    KontoSucheAuswaehlen(&feld, QString(), 0);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(nr.isEmpty());
}

// The symbol needs two things at once, an assigned document and an active archive. Two partners
// and the two states of the archive cover all four combinations.
TEST_F(KontoSuche, AnAccountWithArchiveDocumentsShowsTheSymbolAndTheArchiveEntryWhileTheArchiveIsActive)
{
    Partner(QStringLiteral("MITBELEG"), true);
    Partner(QStringLiteral("OHNEBELEG"), true);
    BelegZuordnen(QStringLiteral("MITBELEG"));
    auto a = StammRecordZuIDAdresse(adresseVon(QStringLiteral("MITBELEG")));
    // A relation with the same row ID as the address but for the table Sachkonto. It shows up in
    // the documents window if the rows are matched by ID alone, without the table name.
    TBaseBelegArchivRelation fremd;
    fremd.Init();
    fremd.STabelle_Name(QStringLiteral("Sachkonto"));
    fremd.fRow_ID = a->fID;
    fremd.SExterneUID(QStringLiteral("FREMD"));
    fremd.GetPB()->Insert();
    // The flag is global. The guard resets it on every way out, also when an assertion leaves the
    // test early, so later tests start with the archive off.
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    adrtest::StammdatenArchiv plugin;
    for (bool aktiv : {false, true}) {
        SCOPED_TRACE(aktiv);
        glbBelegArchivAktiv = aktiv;
        QLineEdit feld;
        ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* fb) {
            auto* b = static_cast<TfmKontoSucheB*>(fb);
            QApplication::setActiveWindow(b);
            // grab() paints the list at once, before the icons are read below.
            b->lvData->grab();
            QTreeWidgetItem* mit = nullptr;
            QTreeWidgetItem* ohne = nullptr;
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
                // The nested condition picks the variable that receives the row: mit, ohne, or for
                // any other row the loop variable itself, where the assignment changes nothing.
                QTreeWidgetItem* it = b->lvData->topLevelItem(i);
                (it->text(0).trimmed() == u"MITBELEG" ? mit : it->text(0).trimmed() == u"OHNEBELEG" ? ohne : it) = it;
            }
            ASSERT_NE(mit, nullptr);
            ASSERT_NE(ohne, nullptr);
            EXPECT_EQ(!mit->icon(0).isNull(), aktiv);
            EXPECT_TRUE(ohne->icon(0).isNull());
            EXPECT_EQ(b->miBeleganzeige->isVisible(), aktiv);
            EXPECT_EQ(b->miBeleganzeige->isEnabled(), aktiv);
            if (aktiv) {
                // Alt+B and a click on the symbol open the documents of the account's address only.
                auto belege = [&](TFormBase* rf) {
                    auto* rb = static_cast<TfmBelegrelationB*>(rf);
                    QApplication::setActiveWindow(rb);
                    QApplication::processEvents();
                    EXPECT_EQ(rb->windowTitle(), QStringLiteral("zugeordnete Belege"));
                    EXPECT_EQ(Spalte(rb, 2), QStringList {QStringLiteral("DOK1")}) << "not the ledger account's document of the same ID";
                    EXPECT_EQ(rb->lvData->columnWidth(5), 0) << "the table column only for internal administrators";
                    rb->lvData->setFocus();
                    QTest::keyClick(rb->lvData, Qt::Key_Escape);
                };
                // Alt+B works on the current row, so that has to be the one with the document.
                // Without the focus the list would not get the key.
                b->lvData->setCurrentItem(mit);
                b->lvData->setFocus();
                ui.services.ExpectModal("fmBelegrelationB", belege);
                QTest::keyClick(b->lvData, Qt::Key_B, Qt::AltModifier);
                EXPECT_EQ(ui.services.Pending(), 0);
                ui.services.ExpectModal("fmBelegrelationB", belege);
                // Eight pixels from the row's left edge lies on the symbol; a click further right
                // would meet the text.
                const QRect zeile = b->lvData->visualItemRect(mit);
                QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, {}, QPoint(zeile.left() + 8, zeile.center().y()));
                EXPECT_EQ(ui.services.Pending(), 0);
            }
            b->lvData->setFocus();
            QTest::keyClick(b->lvData, Qt::Key_Escape);
        });
        KontoSucheAuswaehlen(&feld, QStringLiteral("MITBELEG"), 0);
    }
}

// A double click on the archive symbol opens nothing more than its click did; on the row's text
// it chooses the row.
TEST_F(KontoSuche, ADoubleClickOnTheArchiveSymbolChoosesNothing)
{
    Partner(QStringLiteral("MITBELEG"), true);
    const QString ohne = Partner(QStringLiteral("OHNEBELEG"), true);
    BelegZuordnen(QStringLiteral("MITBELEG"));
    // Declared before the flag is set, so the reset is in place from the moment the archive is
    // active.
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    adrtest::StammdatenArchiv plugin;
    glbBelegArchivAktiv = true;
    QLineEdit feld;
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* fb) {
        auto* b = static_cast<TfmKontoSucheB*>(fb);
        QApplication::setActiveWindow(b);
        b->lvData->grab();
        QTreeWidgetItem* mit = zeile(b, QStringLiteral("MITBELEG"));
        QTreeWidgetItem* leer = zeile(b, QStringLiteral("OHNEBELEG"));
        ASSERT_NE(mit, nullptr);
        ASSERT_NE(leer, nullptr);
        // Without a symbol the click below would land on an ordinary part of the row and the test
        // would prove nothing.
        ASSERT_FALSE(mit->icon(0).isNull());
        b->lvData->setCurrentItem(mit);
        // The press of the double click opens the documents as a click does.
        ui.services.ExpectModal("fmBelegrelationB", [](TFormBase* rf) {
            auto* rb = static_cast<TfmBelegrelationB*>(rf);
            QApplication::setActiveWindow(rb);
            rb->lvData->setFocus();
            QTest::keyClick(rb->lvData, Qt::Key_Escape);
        });
        // A double click comes as a click followed by the double-click event.
        auto doppelklick = [b](const QPoint& p) {
            QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(b->lvData->viewport(), Qt::LeftButton, {}, p);
            QApplication::processEvents();
        };
        const QRect r = b->lvData->visualItemRect(mit);
        doppelklick(QPoint(r.left() + 8, r.center().y()));
        EXPECT_EQ(ui.services.Pending(), 0);
        // Still undecided after the double click, so the search stays open and the second half can
        // go on in the same window.
        EXPECT_EQ(b->ModalResult(), mrNone) << "nothing chosen on the symbol";
        const QRect t = b->lvData->visualItemRect(leer);
        // Sixty pixels from the edge is past the symbol and on the text, where the double click
        // chooses the row and ends the search with OK.
        doppelklick(QPoint(t.left() + 60, t.center().y()));
        EXPECT_EQ(b->ModalResult(), mrOk) << "the text chooses the row";
    });
    // The search was opened on MITBELEG, so the number of the other partner can only come from the
    // double click on its row.
    EXPECT_EQ(KontoSucheAuswaehlen(&feld, QStringLiteral("MITBELEG"), 0), ohne);
}

// Beside the other windows the search keeps one detail window per kind: changing a customer row
// leaves the general-ledger window open, and the next general-ledger row is shown in that one.
TEST_F(KontoSuche, TheLedgerAndTheAddressWindowAreKeptApartAndShownAgainForTheirKind)
{
    SachkontoMitSuchzeile("4000");
    SachkontoMitSuchzeile("4100");
    Partner(QStringLiteral("KUNZ"), true);
    // Opened through the menu command, the search is a child window beside the others and not
    // modal, so the test goes on while it is open and no handler is queued.
    auto* b = Befehl<TfmKontoSucheB>("miAlleKonten");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->FormStyle(), fsMDIChild);
    // The pointer turns null when the window is deleted. The guard therefore closes the search
    // only if it still exists, which matters when an assertion ends the test before the regular
    // close.
    const QPointer<TfmKontoSucheB> suche(b);
    const auto schliessen = qScopeGuard([suche] {
        if (suche)
            suche->close();
        QApplication::processEvents();
    });
    // Makes the row current, presses Return and answers the detail window that the search then
    // has. In this window Return opens the row's account, where in the modal search it chooses the
    // row.
    auto aendern = [&](const char* matchcode) -> TFormBaseDetail* {
        QTreeWidgetItem* it = zeile(b, QString::fromLatin1(matchcode));
        // ASSERT can't be used in a function that returns a value, so the check is followed by a
        // return of its own.
        EXPECT_NE(it, nullptr) << matchcode;
        if (!it)
            return nullptr;
        b->lvData->setCurrentItem(it);
        Taste(b->lvData, Qt::Key_Return);
        QApplication::processEvents();
        return b->detailForm();
    };
    // Guarded pointers again: they tell a window that is still open from one that has been
    // deleted, which the checks below rely on.
    QPointer<TFormBaseDetail> sach = aendern("4000");
    ASSERT_TRUE(qobject_cast<TfmSachkontoD*>(sach.data()));
    EXPECT_EQ(static_cast<TfmSachkontoD*>(sach.data())->edKtonr->text().trimmed(), QStringLiteral("4000"));
    QPointer<TFormBaseDetail> adresse = aendern("KUNZ");
    ASSERT_TRUE(qobject_cast<TfmAdresseD*>(adresse.data()));
    EXPECT_EQ(static_cast<TfmAdresseD*>(adresse.data())->edFirmenname1->text().trimmed(), QStringLiteral("KUNZ GmbH"));
    ASSERT_FALSE(sach.isNull()) << "the ledger window stays open";
    EXPECT_TRUE(sach->isVisible());
    // Compares the window itself, not just its kind: a second ledger window would fail here even
    // if it showed 4100.
    EXPECT_EQ(aendern("4100"), sach.data()) << "the ledger row comes into the ledger window";
    EXPECT_EQ(static_cast<TfmSachkontoD*>(sach.data())->edKtonr->text().trimmed(), QStringLiteral("4100"));
    EXPECT_FALSE(adresse.isNull()) << "and the address window stays";
    b->close();
    // The search goes first, then the windows it closes.
    for (int i = 0; i < 3; ++i) {
        // Windows deleted with deleteLater go only when their DeferredDelete event is delivered,
        // which processEvents alone doesn't ensure here, so it is sent explicitly. Several rounds
        // are needed as one deletion can post the next.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(suche.isNull());
    EXPECT_TRUE(sach.isNull()) << "the ledger window closes with the search";
    EXPECT_TRUE(adresse.isNull()) << "the address window closes with the search";
}

// Adds what the quick creation tests share: one function that fills the dialog as a user would,
// and one that checks what was stored. The dialog is reached through the search or directly
// through AdresseQuickAnlegen.
class QuickAdresse : public KontoSuche {
protected:
    // Fills the quick dialog: name, IBAN and VAT id.
    void ausfuellen(TfmAdresseQuickD* d, const QString& name, const QString& iban, const QString& uid)
    {
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        // The nation is typed without naming a field, so the focus has to start there.
        EXPECT_EQ(QApplication::focusWidget(), d->edNation->edit);
        Tippe(QStringLiteral("AT"));
        FeldTippe(d->edFirmenname1, name);
        FeldTippe(d->edMatchcode, name);
        FeldTippe(d->edZahlungsbed->edit, QStringLiteral("1"));
        FeldTippe(d->edBankkonto, iban);
        // The BIC is not in the bank directory yet: the user has it entered.
        ui.services.ExpectMessage(QStringLiteral("Bank mit BIC BKAUATWW existiert nicht, soll diese angelegt werden?"), mrYes);
        // Entering the BIC brings up the question about the bank, so its answer is queued just
        // before.
        FeldTippe(d->edBankBlz, QStringLiteral("BKAUATWW"));
        FeldTippe(d->edUIDNummer, uid);
    }
    // The customer's bank connection and VAT id as the dialog was filled.
    static void bankUndUID(const TKunde& k)
    {
        // Starts from the IDs in the customer record, so it proves that the two records are linked
        // to the customer and not merely stored. A failed ASSERT leaves only this function; the
        // calling test goes on.
        auto bank = StammRecordZuID(TBaseAdresseBank::StaticClass(), k.fAdresse_Bank_ID);
        ASSERT_NE(bank, nullptr) << "the customer's bank connection";
        EXPECT_EQ(static_cast<TBaseAdresseBank*>(bank.get())->LBankkonto().trimmed(), QStringLiteral("AT611904300234573201"));
        auto uid = StammRecordZuID(TBaseAdresseUIDNR::StaticClass(), k.fAdresse_UIDNR_ID);
        ASSERT_NE(uid, nullptr) << "the customer's VAT id";
        EXPECT_EQ(static_cast<TBaseAdresseUIDNR*>(uid.get())->LUID_Nummer().trimmed(), QStringLiteral("ATU12345678"));
    }
};

// Follows one new number all the way: it appears in the field, on the selected row, as the result
// of the search and in the stored customer.
TEST_F(QuickAdresse, NeuQuickCreatesTheCustomerWithBankAndVatIdAndTheListGoesToIt)
{
    QLineEdit feld;
    feld.setObjectName(QStringLiteral("edSollKonto"));
    QString nummer;
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* b = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(b);
        EXPECT_EQ(b->miNeuQuick->text(), QStringLiteral("Kunde: Neu &Quick..."));
        ui.services.ExpectModal("fmAdresseQuickD", [this](TFormBase* q) {
            auto* d = static_cast<TfmAdresseQuickD*>(q);
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Kunde Quick"))) << d->windowTitle().toStdString();
            ausfuellen(d, QStringLiteral("QUICK"), QStringLiteral("AT611904300234573201"), QStringLiteral("ATU12345678"));
            // The grouped display splits the IBAN into blocks of four characters while the field
            // itself keeps it without blanks.
            EXPECT_EQ(d->edIBANGruppiert->text(), QStringLiteral("AT61 1904 3002 3457 3201"));
            QTest::keyClick(d->edUIDNummer, Qt::Key_F12);
        });
        // Ctrl+Insert returns after the quick dialog has been saved and closed, so the field
        // already holds the new number in the next line.
        QTest::keyClick(b->lvData, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_FALSE(feld.text().isEmpty()) << "the new number is in the field";
        nummer = feld.text();
        auto* s = dynamic_cast<TKontosuche*>(b->lvData->GetSelectedRec());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->LKtonr().trimmed(), nummer) << "the list is on the new account";
        QApplication::setActiveWindow(b);
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    EXPECT_EQ(KontoSucheAuswaehlen(&feld, QString(), 0), nummer);
    const int32_t id = adresseVon(QStringLiteral("QUICK"));
    ASSERT_NE(id, 0);
    auto k = rolle<TKunde>(id);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LKtonr().trimmed(), nummer);
    bankUndUID(*k);
    // The whole creation runs in one transaction, which must not be left open after success.
    EXPECT_FALSE(TransactionActive());
}

// Lets each of three write steps fail in turn. Whatever was written before the failing step has to
// be undone, so the stock of records is compared with the state before the dialog.
TEST_F(QuickAdresse, AFailingBankOrVatIdWriteStoresNothingOfTheQuickAddress)
{
    for (const char* schritt : {"Bank", "Bankverbindung", "UID"}) {
        SCOPED_TRACE(schritt);
        const std::string vorher = bestand();
        // The hook is called with the name of each write step; throwing from it stands for a write
        // error at exactly that point. The step name is captured by value.
        AdresseSchreibSchritt() = [schritt](const QString& s) {
            if (s == QLatin1String(schritt))
                throw Exception(QStringLiteral("Schreibfehler bei ") + s);
        };
        ui.services.ExpectModal("fmAdresseQuickD", [&](TFormBase* q) {
            auto* d = static_cast<TfmAdresseQuickD*>(q);
            ausfuellen(d, QStringLiteral("TEIL"), QStringLiteral("DE89370400440532013000"), QStringLiteral("DE123456789"));
            ui.services.ExpectMessage(QStringLiteral("Schreibfehler bei"), mrOk);
            QTest::keyClick(d->edUIDNummer, Qt::Key_F12);
            // Checked while the dialog is still open: the undo belongs to the failed save and
            // doesn't wait for the dialog to close.
            EXPECT_EQ(bestand(), vorher);
            EXPECT_FALSE(TransactionActive());
            // The entries are still unsaved, so Escape asks about them; No gives them up and the
            // creation answers an empty number.
            ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), mrNo);
            QTest::keyClick(d->edUIDNummer, Qt::Key_Escape);
        });
        EXPECT_EQ(AdresseQuickAnlegen(true, host), QString());
        // The hook outlives the round, so it is removed before the next one sets its own.
        AdresseSchreibSchritt() = nullptr;
        EXPECT_EQ(bestand(), vorher);
    }
}

// Here the address save itself fails, at the step "Kunde", and not the bank or VAT id that follow
// it. The full dialog then opens with the values already typed.
TEST_F(QuickAdresse, ARefusedAddressSaveHandsOverToTheFullAddressDialog)
{
    // Given up in the full dialog nothing is created; saved there, the quick dialog's bank
    // connection and VAT id follow and the new number is answered.
    for (bool speichern : {false, true}) {
        SCOPED_TRACE(speichern);
        const std::string vorher = bestand();
        AdresseSchreibSchritt() = [](const QString& s) {
            if (s == QLatin1String("Kunde"))
                throw Exception(QStringLiteral("Schreibfehler bei ") + s);
        };
        // Set inside the full dialog's handler, so the test can tell that the dialog really came
        // up.
        bool gezeigt = false;
        ui.services.ExpectModal("fmAdresseQuickD", [&](TFormBase* q) {
            auto* d = static_cast<TfmAdresseQuickD*>(q);
            ausfuellen(d, QStringLiteral("VOLL"), QStringLiteral("AT611904300234573201"), QStringLiteral("ATU12345678"));
            ui.services.ExpectMessage(QStringLiteral("Schreibfehler bei Kunde"), mrOk);
            // Queued before F12, in the order of events: first the error message, then the full
            // dialog, which opens while the quick dialog's handler is still running.
            ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
                auto* a = static_cast<TfmAdresseD*>(f);
                QApplication::setActiveWindow(a);
                QApplication::processEvents();
                gezeigt = true;
                EXPECT_EQ(bestand(), vorher) << "the refused save left nothing";
                EXPECT_FALSE(TransactionActive());
                EXPECT_TRUE(a->cbKunde->isChecked());
                EXPECT_EQ(a->edNation->edit->text().trimmed(), QStringLiteral("AT"));
                EXPECT_EQ(a->edFirmenname1->text().trimmed(), QStringLiteral("VOLL"));
                EXPECT_EQ(a->edMatchcode->text().trimmed(), QStringLiteral("VOLL"));
                EXPECT_EQ(a->edKuZahlungsbed->edit->text().trimmed(), QStringLiteral("1"));
                // Removed while the full dialog is open; otherwise its own save would fail at the
                // same step.
                AdresseSchreibSchritt() = nullptr;
                // Typed only when the dialog offers no currency, so one that is already there
                // stays as it is.
                if (a->edKuWaehrung->edit->text().trimmed().isEmpty())
                    FeldTippe(a->edKuWaehrung->edit, QStringLiteral("EUR"));
                // The question belongs to giving up with Escape; saving with F12 must not ask it.
                if (!speichern)
                    ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), mrNo);
                QTest::keyClick(QApplication::focusWidget(), speichern ? Qt::Key_F12 : Qt::Key_Escape);
            });
            QTest::keyClick(d->edUIDNummer, Qt::Key_F12);
        });
        const QString nummer = AdresseQuickAnlegen(true, host);
        AdresseSchreibSchritt() = nullptr;
        EXPECT_TRUE(gezeigt);
        EXPECT_FALSE(TransactionActive());
        // Given up in the full dialog, the quick creation answers no number and the stock is
        // unchanged; the checks after this block apply only to the saved round.
        if (!speichern) {
            EXPECT_EQ(nummer, QString());
            EXPECT_EQ(bestand(), vorher);
            continue;
        }
        auto k = rolle<TKunde>(adresseVon(QStringLiteral("VOLL")));
        ASSERT_NE(k, nullptr);
        EXPECT_FALSE(nummer.isEmpty());
        EXPECT_EQ(k->LKtonr().trimmed(), nummer);
        bankUndUID(*k);
    }
}

// Saves twice from the same dialog: No keeps it open and stores nothing, Yes stores the partner in
// spite of the IBAN.
TEST_F(QuickAdresse, AnInvalidIBANIsStoredOnlyAfterConfirmation)
{
    const std::string vorher = bestand();
    ui.services.ExpectModal("fmAdresseQuickD", [&](TFormBase* q) {
        auto* d = static_cast<TfmAdresseQuickD*>(q);
        // Valid IBAN check digits run from 02 to 98, so 00 can't be right whatever account number
        // follows. The VAT id is left empty.
        ausfuellen(d, QStringLiteral("FALSCH"), QStringLiteral("AT001234567890123456"), QString());
        EXPECT_EQ(d->edIBANGruppiert->styleSheet(), QStringLiteral("color: red"));
        ui.services.ExpectMessage(QStringLiteral("IBAN ist wahrscheinlich ungültig!"), mrNo);
        QTest::keyClick(d->edBankkonto, Qt::Key_F12);
        EXPECT_EQ(bestand(), vorher) << "No stores nothing";
        ui.services.ExpectMessage(QStringLiteral("IBAN ist wahrscheinlich ungültig!"), mrYes);
        QTest::keyClick(d->edBankkonto, Qt::Key_F12);
    });
    // With false the quick dialog creates a vendor; the other tests pass true for a customer. The
    // vendor record is looked up below to confirm it.
    EXPECT_FALSE(AdresseQuickAnlegen(false, host).isEmpty());
    const int32_t id = adresseVon(QStringLiteral("FALSCH"));
    ASSERT_NE(id, 0);
    EXPECT_NE(rolle<TLieferant>(id), nullptr) << "a vendor";
}

} // namespace
