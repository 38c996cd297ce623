// The bank's booking of a whole payment run: a statement turnover that names the run's control
// number and carries the sum of the lines still to post is assigned to the run and posts it once.

#include "app/booking/dialog/FScrollMsgBox.h"
#include "app/booking/openitems/FZahlungsvorschlagInaktiv.h"
#include "app/payments/ZVBuchen.h"
#include "app/payments/tests/ZahllaufFixture.h"
#include "app/statements/FZahlungseingangEditor.h"
#include "app/statements/FZEZahlungsvorschlagAuswahl.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "tests/Zahlen.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

TDateTime buchTag(int m, int d) { return TDateTime::EncodeDate(2024, m, d); }

// A key as the user presses it in the active window.
void taste(QWidget* fenster, int key)
{
    // The window is made active for Qt directly as well, and the events are processed so that the
    // focus has settled before the key arrives.
    fenster->activateWindow();
    QApplication::setActiveWindow(fenster);
    QApplication::processEvents();
    QWindow* handle = fenster->windowHandle();
    // A widget has a window handle only once its native window exists. The assertion leaves just
    // this helper, so a caller carries on after the failure.
    ASSERT_NE(handle, nullptr);
    // The key enters at window level, where Qt finds the receiver itself, so shortcuts and the
    // focus widget take part as with a real key press.
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::processEvents();
}

// Each test starts from one run that pays two open invoices, 100 and 50, from the house bank's
// account. A statement line of -150 that names BK4711 therefore fits the run exactly until
// something is posted.
class ZahlungsverkehrUmsatz : public ZahllaufFixture {
protected:
    void SetUp() override
    {
        ZahllaufFixture::SetUp();
        // A fatal failure in the base set-up only ends that function. Without this check the rest
        // would work with records that were never created.
        if (HasFatalFailure())
            return;
        TBaseHausbank hb;
        ASSERT_TRUE(OPLiesID(hb, hausbank));
        // The placeholder stays in the text on purpose: the first test expects the search to hand
        // it on unresolved.
        hb.SAutom_Ueb_Text(QStringLiteral("Sammelüberweisung %Bezeichnung%"));
        gebucht([&] { hb.GetPB()->Update(); });
        r1 = rechnung("R1", "100", buchTag(3, 1));
        r2 = rechnung("R2", "50", buchTag(3, 2));
        lauf = neuerLauf(buchTag(3, 10));
        hinzufuegen(lauf, r1);
        hinzufuegen(lauf, r2);
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, lauf));
        // Released: its file went to the bank with this control number.
        zv.SBestandskontroll_Nr1(QStringLiteral("BK4711"));
        // The status is still short of zsGebucht, so the change to zsGebucht can serve as proof of
        // posting.
        zv.SStatus_Nr(zsErledigt);
        gebucht([&] { zv.GetPB()->Update(); });
    }

    // A statement line of the house bank's account.
    static TEdifactUmsatz umsatz(const char* betragText, const char* zweck)
    {
        // The sign of the amount carries the direction: negative is money paid, positive is money
        // received. The purpose is what ties the line to a run, or fails to.
        TEdifactUmsatz e;
        e.Betrag = C(betragText);
        e.LIN_Datum = buchTag(3, 11);
        e.Verwendungszweck = QString::fromUtf8(zweck);
        // The search has to find the house bank from this account number; the tests compare the
        // result with hausbank.
        e.Eigene_BankKtonr = QStringLiteral("AT61 1904 3002 3457 3201");
        e.Eigene_Ist_IBAN_BIC = true;
        return e;
    }
    // Every call gives a manager with a list of its own. A second manager in the same test thus
    // sees only what it reads itself, not what the first one found.
    static std::unique_ptr<TZahlungseingangMgr> manager()
    {
        auto m = std::make_unique<TZahlungseingangMgr>(QString());
        m->Belegnummer = QStringLiteral("77");
        return m;
    }
    // Reads the run from the database on each call, so the answer shows what posting stored and
    // not a record the test still holds. EXPECT is used because ASSERT cannot leave a function
    // that returns a value.
    TZahlungstatus status()
    {
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, lauf));
        return zv.LStatus_Nr();
    }
    // Counts journal headers by the beginning of their source text. The prefix fits any payment
    // run, so the number speaks for this run only as long as a test posts no other.
    static int belegeDesLaufs()
    {
        int n = 0;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle().startsWith(QStringLiteral("Zahlungsverkehr")))
                ++n;
        return n;
    }
    // Tells whether a turnover is still waiting in the database: 0 after it was posted, 1 after
    // posting was refused.
    int gespeicherte()
    {
        TBaseZahlungseingang z;
        return zaehle(z);
    }

    int32_t r1 = 0, r2 = 0, lauf = 0;
};

// Starts from a matching line and changes one thing at a time: the control number, the amount,
// then the sign. Each miss can therefore be put down to a single cause.
TEST_F(ZahlungsverkehrUmsatz, OnlyTheRunsControlNumberWithItsSumAndDirectionMatchTheRun)
{
    struct Fall {
        const char* betrag;
        const char* zweck;
        // This flag says whether the run is expected to match. Inside the loop f.lauf is the flag,
        // while plain lauf is the id of the run.
        bool lauf;
    };
    const Fall faelle[] = {
        {"-150", "Sammelauftrag BK4711", true},
        {"-150", "Sammelauftrag BK4712", false},
        {"-100", "Sammelauftrag BK4711", false},
        // Money received is never the bank's booking of a payment run.
        {"150", "Sammelauftrag BK4711", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zweck + std::string(" ") + f.betrag);
        auto m = manager();
        m->FillFromUmsatzListe({umsatz(f.betrag, f.zweck)});
        m->StarteOPSuche();
        ASSERT_EQ(m->ResultList().Count(), 1);
        const TFibuUmsatz* u = m->ResultList().GetItem(0);
        // The house bank is found in all cases, so a miss comes from comparing the run and not
        // from an unknown account.
        EXPECT_EQ(u->Hausbank_ID, hausbank);
        if (f.lauf) {
            EXPECT_EQ(u->Status, fusZahlungsverkehr) << u->StatusAlsText().toStdString();
            EXPECT_EQ(u->Zahlungsverkehr_ID, lauf);
            EXPECT_EQ(u->Buchungstext, QStringLiteral("Sammelüberweisung %Bezeichnung%"));
            // The turnover itself names neither an account nor open items, because the lines of
            // the run already say what is paid.
            EXPECT_EQ(u->Konto_ID, 0);
            EXPECT_TRUE(u->OPHeaderList.empty());
        } else {
            // Only the run status is ruled out; which other status the search chooses is left open
            // here.
            EXPECT_NE(u->Status, fusZahlungsverkehr);
            EXPECT_EQ(u->Zahlungsverkehr_ID, 0);
        }
    }
}

TEST_F(ZahlungsverkehrUmsatz, TheRunsTurnoverIsStoredAndPostsTheRunOnce)
{
    // The balance is taken before posting, so the later check measures the change alone, whatever
    // was on the account.
    const Currency bankVorher = saldo(bankKto);
    auto m = manager();
    m->FillFromUmsatzListe({umsatz("-150", "Sammelauftrag BK4711")});
    m->StarteOPSuche();
    ASSERT_EQ(m->ResultList().GetItem(0)->Status, fusZahlungsverkehr);
    m->SaveToDB(false);

    // A fresh manager loads the turnover, which proves that the link to the run is stored and does
    // not live only in the list of the first manager.
    auto geladen = manager();
    geladen->LadeAusDB(0);
    ASSERT_EQ(geladen->ResultList().Count(), 1);
    EXPECT_EQ(geladen->ResultList().GetItem(0)->Zahlungsverkehr_ID, lauf);
    geladen->StarteBuchen();
    // Posted turnovers leave the list. Whatever is still in it was refused, and its log gives the
    // reason.
    for (const auto& u : geladen->ResultList().items)
        ADD_FAILURE() << "not posted: " << u->BuchenLog.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(status(), zsGebucht);
    EXPECT_EQ(offenerBetrag(r1), Currency());
    EXPECT_EQ(offenerBetrag(r2), Currency());
    EXPECT_EQ(saldo(bankKto), bankVorher - C("150"));
    EXPECT_EQ(gespeicherte(), 0);
    const int belege = belegeDesLaufs();
    // One journal header covers the run although it pays two invoices.
    EXPECT_EQ(belege, 1);

    // The same statement read again finds nothing left to post in the run.
    auto wieder = manager();
    wieder->FillFromUmsatzListe({umsatz("-150", "Sammelauftrag BK4711")});
    wieder->StarteOPSuche();
    // Both lines are posted, so the sum still to post is 0 and no longer 150. The right control
    // number alone is not enough for a match.
    EXPECT_NE(wieder->ResultList().GetItem(0)->Status, fusZahlungsverkehr);
    EXPECT_EQ(belegeDesLaufs(), belege);
}

TEST_F(ZahlungsverkehrUmsatz, ARunPostedMeanwhileKeepsTheStoredTurnoverWithTheReason)
{
    auto m = manager();
    m->FillFromUmsatzListe({umsatz("-150", "Sammelauftrag BK4711")});
    m->StarteOPSuche();
    ASSERT_EQ(m->ResultList().GetItem(0)->Status, fusZahlungsverkehr);
    m->SaveToDB(false);
    // The run is posted from its own dialog before the statement is.
    ZVBuchen::RunAutomatisch(lauf, zahlungArt, buchTag(3, 11), QStringLiteral("ZV1"), QString(), QString(), nullptr);
    ASSERT_EQ(status(), zsGebucht);
    // Taken after the run's own posting, so that the last check notices a second one.
    const int belege = belegeDesLaufs();

    m->StarteBuchen();
    ASSERT_EQ(m->ResultList().Count(), 1);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, lauf));
    // The sum is worked out again when posting starts. Both lines are done by then, so 0.00 stands
    // against -150.00 from the statement. The text has to be one whole entry of the log, as a part
    // of an entry would not count.
    EXPECT_TRUE(m->ResultList().GetItem(0)->BuchenLog.contains(
        QStringLiteral("Die Summe der zu buchenden Beträge (") + qktest::Zahl("0.00") + QStringLiteral(") im ") + zv.IdText()
        + QStringLiteral(", \r\nstimmt nicht (mehr) mit dem Betrag auf dem Bankauszug (") + qktest::Zahl("-150.00") + QStringLiteral(") überein!")))
        << m->ResultList().GetItem(0)->BuchenLog.join(QStringLiteral(" | ")).toStdString();
    // The refused turnover stays in the database and is not lost with the failed attempt.
    EXPECT_EQ(gespeicherte(), 1);
    EXPECT_EQ(belegeDesLaufs(), belege);
}

TEST_F(ZahlungsverkehrUmsatz, ATurnoverOfOneSepaGroupPostsOnlyThatGroupsLines)
{
    // A tax-office payment of another payee in the same run forms a SEPA group of its own.
    const int32_t amt = weitererLieferant("33002");
    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, amt));
    TBaseLieferant l;
    ASSERT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
    // The bank link belongs to the same address as the vendor. The vendor refers to it by id and
    // needs an update of its own below.
    l.fAdresse_Bank_ID = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& v) {
                             v.fAdresse_ID = k.fLieferant_Adresse_ID;
                             v.fCode = 1;
                             v.fNation_ID = at;
                             v.fBank_ID = bankID;
                             v.SBankkonto(QStringLiteral("AT930100000005504374"));
                             v.SKontoverbindung_Nr(kvSwift);
                             v.SBankkontoeingabeart_Nr(beIBAN);
                         })->fID;
    gebucht([&] { l.GetPB()->Update(); });
    const auto steuer = hinzufuegen(lauf, rechnung("U1", "30", buchTag(3, 3), "0", 0, amt));
    // Without a line id the invoice was not taken into the run, and the rest of the test would
    // have nothing to look at.
    ASSERT_NE(steuer.zeileID, 0);
    TZahlungsverkehrZeile z;
    ASSERT_TRUE(OPLiesID(z, steuer.zeileID));
    // This flag alone puts the line into the group SEPA/TAXS, while the two vendor invoices stay
    // in SEPA/SEPA.
    z.fFinazamtszahlung = 1;
    gebucht([&] { z.GetPB()->Update(); });

    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, lauf));
    struct Fall {
        const char* betrag;
        bool passt;
        const char* filter;
    };
    // The groups add up to 100 + 50 = 150 and 30, the whole run to 180. An amount of 120 fits none
    // of these. The filter is empty both for the whole run and for no match, so only the return
    // value tells the two apart.
    const Fall faelle[] = {{"-150", true, "SEPA/SEPA"}, {"-30", true, "SEPA/TAXS"}, {"-180", true, ""}, {"-120", false, ""}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.betrag);
        TFibuUmsatz u(nullptr);
        u.Hausbank_ID = hausbank;
        u.Betrag = C(f.betrag);
        // The filter starts with a leftover value to show that it is overwritten in every case,
        // even when nothing matches.
        QString filter = QStringLiteral("alt");
        Currency summe;
        EXPECT_EQ(TZahlungseingangMgr::PruefeZVMitUms(zv, u, filter, summe), f.passt);
        EXPECT_EQ(filter, QString::fromLatin1(f.filter));
        // The sum is that of the whole run, also where only one group fits the amount.
        EXPECT_EQ(summe, C("-180"));
    }

    auto m = manager();
    m->FillFromUmsatzListe({umsatz("-150", "Sammelauftrag BK4711")});
    m->StarteOPSuche();
    ASSERT_EQ(m->ResultList().GetItem(0)->Status, fusZahlungsverkehr);
    // Posting works from the list in memory here; the turnover was not saved first.
    m->StarteBuchen();
    for (const auto& u : m->ResultList().items)
        ADD_FAILURE() << "not posted: " << u->BuchenLog.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(offenerBetrag(r1), Currency());
    EXPECT_EQ(offenerBetrag(r2), Currency());
    // The line is read again, since z still holds the values from before posting.
    ASSERT_TRUE(OPLiesID(z, steuer.zeileID));
    EXPECT_EQ(z.LStatus_Nr(), zsVorschlag);
    // The run may not count as posted while the tax line is still a proposal.
    EXPECT_NE(status(), zsGebucht);
}

TEST_F(ZahlungsverkehrUmsatz, PayingAnItemStillInAProposalAsksBeforePosting)
{
    // The vendor's first invoice, paid on its own, still waits in the run's proposal line.
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, r1));
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, lief));
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, lauf));
    // The expected text is put together from the records' own descriptions, so it follows their
    // wording.
    const QString text = QStringLiteral("Folgende Offene-Posten sind auch in einem Zahlungs- oder Einziehungsvorschlag:\n\n") + zv.IdText()
                         + QStringLiteral("\n  ") + k.IdText() + QStringLiteral(": ") + oph.IdText();
    // Refusal has to come first: it leaves the invoice open with 100, which the second pass then
    // pays. The other way round there would be nothing left to ask about.
    for (const bool ja : {false, true}) {
        SCOPED_TRACE(ja);
        auto m = manager();
        auto e = umsatz("-100", "Rechnung");
        // The invoice number leads the search to the single invoice; no control number is given,
        // so the run is not matched.
        e.Kundendaten = QStringLiteral("R1");
        m->FillFromUmsatzListe({e});
        m->StarteOPSuche();
        ASSERT_TRUE(FibuUmsatzStatusWirdGebucht(m->ResultList().GetItem(0)->Status)) << m->ResultList().GetItem(0)->StatusAlsText().toStdString();
        // The handler must be registered before StarteBuchen, which does not return until the
        // dialog is closed. It runs while the dialog is open and closes it with a key.
        ui.services.ExpectModal(QStringLiteral("fmScrollMsgBox"), [&](TFormBase* form) {
            auto* box = qobject_cast<TfmScrollMsgBox*>(form);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->lbCaption->text(), QStringLiteral("Soll die Bankautomatik verbucht werden?"));
            EXPECT_EQ(box->edMemo->toPlainText(), text);
            taste(box, ja ? Qt::Key_F12 : Qt::Key_Escape);
        });
        if (ja) {
            // Once booked, the proposal that still pays the item is offered for cleaning up.
            ui.services.ExpectModal(QStringLiteral("fmZahlungsvorschlagInaktiv"), [&](TFormBase* form) {
                auto* f = qobject_cast<TfmZahlungsvorschlagInaktiv*>(form);
                ASSERT_NE(f, nullptr);
                ASSERT_NE(f->Interaktiv(), nullptr);
                EXPECT_EQ(f->Interaktiv()->Items().size(), 1u);
                taste(f, Qt::Key_F12);
            });
            m->StarteBuchen();
            EXPECT_EQ(m->ResultList().Count(), 0);
            EXPECT_EQ(offenerBetrag(r1), Currency());
        } else {
            // Escape ends posting with an exception that the caller has to catch. The turnover
            // stays in the list and the invoice stays open.
            EXPECT_THROW(m->StarteBuchen(), ESilentRIViolation);
            EXPECT_EQ(m->ResultList().Count(), 1);
            EXPECT_EQ(offenerBetrag(r1), C("100"));
        }
    }
    // A turnover of the other invoice names only that one.
    TOPHeader zweite;
    ASSERT_TRUE(lies(zweite, r2));
    const QString nurZweite = QStringLiteral("Folgende Offene-Posten sind auch in einem Zahlungs- oder Einziehungsvorschlag:\n\n") + zv.IdText()
                              + QStringLiteral("\n  ") + k.IdText() + QStringLiteral(": ") + zweite.IdText();
    auto m = manager();
    auto e = umsatz("-50", "Rechnung");
    e.Kundendaten = QStringLiteral("R2");
    m->FillFromUmsatzListe({e});
    m->StarteOPSuche();
    ui.services.ExpectModal(QStringLiteral("fmScrollMsgBox"), [&](TFormBase* form) {
        auto* box = qobject_cast<TfmScrollMsgBox*>(form);
        ASSERT_NE(box, nullptr);
        // The first invoice was paid in the loop above and does not belong to this turnover, so it
        // must not appear in the question.
        EXPECT_EQ(box->edMemo->toPlainText(), nurZweite);
        taste(box, Qt::Key_F12);
    });
    ui.services.ExpectModal(QStringLiteral("fmZahlungsvorschlagInaktiv"), [&](TFormBase* form) { taste(form, Qt::Key_F12); });
    m->StarteBuchen();
    EXPECT_EQ(offenerBetrag(r2), Currency());
}

} // namespace

TEST_F(ZahlungsverkehrUmsatz, ARunPickedInTheTurnoverEditorIsCheckedTakenOverAndPostedOnce)
{
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, lauf));
    const QString laufText = zv.IdText();
    // A collection run of the same house bank is not offered for money paid.
    neuerLauf(buchTag(3, 9), zvEinziehung, zzSEPAEinzug);
    // Loads the run anew for each change, so no outdated copy is written back.
    const auto statusSetzen = [this](TZahlungstatus s) {
        TZahlungsverkehr r;
        ASSERT_TRUE(OPLiesID(r, lauf));
        r.SStatus_Nr(s);
        gebucht([&] { r.GetPB()->Update(); });
    };
    struct Fall {
        const char* betrag;
        TZahlungstatus status;
        QString meldung; // empty: the run is taken
    };
    // The accepted case stands last because it really posts the run. The first case only sets the
    // status, and the next one sets it back.
    const Fall faelle[] = {
        {"-150", zsGebucht, QStringLiteral("Der Zahlungsvorschlag ist bereits verbucht!")},
        {"-100", zsErledigt,
         QStringLiteral("Die Summe der zu buchenden Beträge (%1) im %2, \r\nstimmt nicht (mehr) mit dem Betrag auf dem Bankauszug (%3) überein!")
             .arg(FormatFloat(QStringLiteral("#,##0.00"), -150.0), laufText, FormatFloat(QStringLiteral("#,##0.00"), -100.0))},
        {"-150", zsErledigt, QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.betrag + std::string(" ") + f.meldung.toStdString());
        statusSetzen(f.status);
        auto m = manager();
        // The purpose names no run: the search leaves the turnover to the user.
        m->FillFromUmsatzListe({umsatz(f.betrag, "Sammelauftrag")});
        m->StarteOPSuche();
        TFibuUmsatz* u = m->ResultList().GetItem(0);
        ASSERT_NE(u->Status, fusZahlungsverkehr);
        // Starts at -1, so a list that never opened differs from one that opened empty.
        int zeilen = -1;
        ui.services.ExpectModal(QStringLiteral("fmZahlungseingangEditor"), [&](TFormBase* editor) {
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
            // Registered from inside the editor's handler, because the list opens on top of the
            // editor as soon as Alt+Z is pressed below.
            ui.services.ExpectModal(QStringLiteral("fmZEZahlungsvorschlagAuswahl"), [&](TFormBase* liste) {
                auto* a = static_cast<TfmZEZahlungsvorschlagAuswahl*>(liste);
                zeilen = a->lvData->topLevelItemCount();
                taste(liste, Qt::Key_F12);
            });
            if (!f.meldung.isEmpty())
                ui.services.ExpectMessage(f.meldung, 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::AltModifier);
            // Keeps the event loop running for a moment, so that follow-up work of the key press
            // is done before the editor's result is looked at.
            QTest::qWait(200);
            // The run closes the editor at once; after a refusal Esc leaves it.
            if (editor->ModalResult() == mrNone)
                taste(editor, Qt::Key_Escape);
        });
        const bool genommen = ZahlungseingangBearbeiten(*m, *u);
        // Nothing pending means that every announced dialog and message really appeared.
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // Two runs exist, but only the payment run may be listed.
        EXPECT_EQ(zeilen, 1);
        EXPECT_EQ(genommen, f.meldung.isEmpty());
        if (!genommen) {
            // A refused run leaves no trace in the turnover.
            EXPECT_EQ(u->Zahlungsverkehr_ID, 0);
            continue;
        }
        EXPECT_EQ(u->Status, fusZahlungsverkehr);
        EXPECT_EQ(u->Zahlungsverkehr_ID, lauf);
        EXPECT_EQ(u->Konto_ID, 0);
        EXPECT_TRUE(u->OPHeaderList.empty());
        // Only the fixed beginning is compared, which leaves open what becomes of the placeholder.
        EXPECT_TRUE(u->Buchungstext.startsWith(QStringLiteral("Sammelüberweisung"))) << u->Buchungstext.toStdString();
        const Currency bankVorher = saldo(bankKto);
        m->StarteBuchen();
        for (const auto& rest : m->ResultList().items)
            ADD_FAILURE() << "not posted: " << rest->BuchenLog.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(status(), zsGebucht);
        EXPECT_EQ(offenerBetrag(r1), Currency());
        EXPECT_EQ(offenerBetrag(r2), Currency());
        EXPECT_EQ(saldo(bankKto), bankVorher - C("150"));
        EXPECT_EQ(belegeDesLaufs(), 1);
    }
}
