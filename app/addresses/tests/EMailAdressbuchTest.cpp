// The print dialog's address book of the e-mail medium as the program's start installs it: the
// client's address list opens for choosing, and the chosen addresses' e-mail addresses go into
// the addressing behind what it held.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/printing/FDruckenD.h"

#include "base/controls/CCtrlsSpeed.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

using EMailAdressbuch = adrtest::AdressenFenster;

// What the user does in the address list, by keys: rows are counted from the top (matchcode
// order), marked rows with Ctrl+Space before Enter picks.
struct TAuswahl {
    const char* was;
    // Zero-based rows in the order they are marked, which is also the order the expected result
    // lists them in.
    std::vector<int> markiert;
    int zeile; // the row Enter picks on; -1 cancels with Escape
    // The whole addressing after the list has closed, including the text typed beforehand and the
    // separator after the last address.
    const char* ergebnis;
    const char* meldung; // the message the user is told, or none
};

TEST_F(EMailAdressbuch, TheChosenAddressesEMailAddressesFollowTheAddressing)
{
    int nummer = 0;
    // Inserted in matchcode order, so rows 0, 1 and 2 of the list are ANTON, BERTA and CAESAR; the
    // row numbers of the cases below rely on that.
    for (const char* code : {"ANTON", "BERTA", "CAESAR"}) {
        TBaseAdresse a;
        a.Init();
        a.SNummer(QString::number(++nummer));
        a.SMatchcode(QString::fromLatin1(code));
        a.SFirmenname_1(QString::fromLatin1(code));
        // BERTA stays without an e-mail address and serves two cases: skipped silently when marked
        // along with another row, reported by a message when picked alone.
        if (QByteArray(code) != "BERTA")
            a.SE_Mail(QString::fromLatin1(code).toLower() + QStringLiteral("@example.at"));
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
    }
    // Marked rows win over the row Enter is pressed on. In the second case rows 2 and 0 are marked
    // and Enter falls on row 1: the result is caesar, then anton, and BERTA raises no message. In
    // the third, Enter falls on CAESAR, which has an address but is unmarked, so only anton is
    // added.
    const TAuswahl faelle[] = {
        {"the selected address", {}, 2, "vorher@example.at; caesar@example.at; ", nullptr},
        {"every marked address, in the order marked", {2, 0}, 1, "vorher@example.at; caesar@example.at; anton@example.at; ",
         nullptr},
        {"marked ones without an address are left out", {1, 0}, 2, "vorher@example.at; anton@example.at; ", nullptr},
        {"cancelled", {}, -1, "vorher@example.at; ", nullptr},
        {"an address without e-mail", {}, 1, "vorher@example.at; ", "Die Adresse BERTA hat keine E-Mail-Adresse."},
    };
    for (const TAuswahl& fall : faelle) {
        SCOPED_TRACE(fall.was);
        // A new dialog for each case, so that no addressing carries over from the case before; the
        // address records are shared.
        TfmDruckenD dlg(host);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        Fokus(dlg.rbEMail);
        QTest::keyClick(dlg.rbEMail, Qt::Key_Space);
        ASSERT_EQ(dlg.druckmedium(), dmEMail);
        dlg.edAdressierung->setFocus();
        // The typed text ends with the separator, so a picked address can follow it directly, and
        // a cancelled list must leave exactly this text.
        QTest::keyClicks(dlg.edAdressierung, QStringLiteral("vorher@example.at; "));
        QString titel;
        // Registered before the key press that opens the list, because the handler runs while that
        // key press is still being processed. A failing ASSERT in here leaves only the handler,
        // not the test.
        ui.services.ExpectModal(QStringLiteral("fmAdresseB"), [&](TFormBase* form) {
            auto* b = qobject_cast<TfmAdresseB*>(form);
            ASSERT_NE(b, nullptr);
            titel = b->Caption();
            form->show();
            QApplication::setActiveWindow(form);
            b->lvData->setFocus();
            ASSERT_EQ(b->lvData->topLevelItemCount(), 3);
            auto gehe = [&](int zeile) {
                // Each move starts again from the top, so a row number is absolute and does not
                // depend on the row marked before.
                QTest::keyClick(b->lvData, Qt::Key_Home, Qt::ControlModifier);
                for (int i = 0; i < zeile; ++i)
                    QTest::keyClick(b->lvData, Qt::Key_Down);
            };
            for (int zeile : fall.markiert) {
                gehe(zeile);
                QTest::keyClick(b->lvData, Qt::Key_Space, Qt::ControlModifier);
            }
            if (fall.zeile < 0) {
                QTest::keyClick(b->lvData, Qt::Key_Escape);
                return;
            }
            gehe(fall.zeile);
            // The message appears while Enter is being handled, so it has to be expected before
            // the key is sent.
            if (fall.meldung)
                ui.services.ExpectMessage(QString::fromUtf8(fall.meldung), IDOK);
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        Fokus(dlg.btAdressierung);
        QTest::keyClick(dlg.btAdressierung, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The title was copied while the list was open; it would still be empty here if the list
        // had never appeared.
        EXPECT_EQ(titel, QStringLiteral("Empfänger auswählen"));
        EXPECT_EQ(dlg.adressierung(), QString::fromLatin1(fall.ergebnis));
        dlg.reject();
    }
}

// The recipient is picked from the address list (F4 in its field) and the contact person from
// the persons of that recipient alone; picking forgets the caller's proposed e-mail address, so
// the addressing is the picked one's.
TEST_F(EMailAdressbuch, TheRecipientAndItsContactPersonArePickedFromTheirLists)
{
    std::vector<int32_t> ids;
    for (const char* code : {"ANTON", "BERTA"}) {
        TBaseAdresse a;
        a.Init();
        // The ID is appended only after the insert, so the numbers run 1, 2 while ids[0] becomes
        // ANTON and ids[1] BERTA.
        a.SNummer(QString::number(ids.size() + 1));
        a.SMatchcode(QString::fromLatin1(code));
        a.SFirmenname_1(QString::fromLatin1(code) + QStringLiteral(" GmbH"));
        a.SE_Mail(QString::fromLatin1(code).toLower() + QStringLiteral("@example.at"));
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
        ids.push_back(a.fID);
    }
    // Two persons of BERTA, one of ANTON that must not show for BERTA.
    struct TPerson {
        // An index into ids, not a record ID: 1 stands for BERTA, 0 for ANTON.
        int adresse;
        int32_t code;
        const char* nachname;
    };
    // Anger has the same code as Berger, so the code alone does not tell them apart; a list not
    // limited to the recipient would show three rows.
    for (const TPerson& p : {TPerson {1, 1, "Berger"}, TPerson {1, 2, "Brandl"}, TPerson {0, 1, "Anger"}}) {
        TAnsprechpartner k;
        k.Init();
        k.fAdresse_ID = ids[size_t(p.adresse)];
        k.fCode = p.code;
        k.SNachname(QString::fromLatin1(p.nachname));
        k.SE_Mail(QString::fromLatin1(p.nachname).toLower() + QStringLiteral("@example.at"));
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
    }
    TfmDruckenD dlg(host);
    // Set before the e-mail medium is chosen, so that the addressing starts out with the proposal.
    dlg.InitEMail = QStringLiteral("vorschlag@example.at");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Fokus(dlg.rbEMail);
    QTest::keyClick(dlg.rbEMail, Qt::Key_Space);
    ASSERT_EQ(dlg.adressierung(), QStringLiteral("vorschlag@example.at"));
    EXPECT_FALSE(dlg.edAnsprechpartner->isEnabled()) << "no contact person without a recipient";

    // Cancelling the list keeps everything as it was.
    ui.services.ExpectModal(QStringLiteral("fmAdresseB"), [&](TFormBase* form) {
        auto* b = qobject_cast<TfmAdresseB*>(form);
        ASSERT_NE(b, nullptr);
        QApplication::setActiveWindow(form);
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    Fokus(dlg.edEmpfaenger);
    QTest::keyClick(dlg.edEmpfaenger, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(dlg.empfaenger(), nullptr);
    EXPECT_EQ(dlg.adressierung(), QStringLiteral("vorschlag@example.at"));

    // The list as the user sees it (one text per row), then the second row picked by keys.
    auto zweiteZeile = [](TFormBase* form, QStringList& zeilen) {
        auto* b = qobject_cast<TFormCustomBrowse*>(form);
        ASSERT_NE(b, nullptr);
        form->show();
        QApplication::setActiveWindow(form);
        b->lvData->setFocus();
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
            QStringList zeile;
            for (int c = 0; c < b->lvData->columnCount(); ++c)
                zeile << b->lvData->topLevelItem(i)->text(c);
            zeilen << zeile.join(u' ');
        }
        QTest::keyClick(b->lvData, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(b->lvData, Qt::Key_Down);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    };
    QStringList adressen;
    ui.services.ExpectModal(QStringLiteral("fmAdresseB"), [&](TFormBase* form) { zweiteZeile(form, adressen); });
    Fokus(dlg.edEmpfaenger);
    QTest::keyClick(dlg.edEmpfaenger, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(adressen.size(), 2);
    // Stops the test here if nothing was picked, since the next line dereferences the recipient.
    ASSERT_NE(dlg.empfaenger(), nullptr);
    EXPECT_EQ(dlg.empfaenger()->fID, ids[1]);
    EXPECT_EQ(dlg.edEmpfaenger->text(), QStringLiteral("BERTA"));
    EXPECT_EQ(dlg.lEmpfaengerName->text(), QStringLiteral("BERTA GmbH"));
    EXPECT_TRUE(dlg.InitEMail.isEmpty()) << "the proposal is forgotten";
    EXPECT_EQ(dlg.adressierung(), QStringLiteral("berta@example.at"));
    ASSERT_TRUE(dlg.edAnsprechpartner->isEnabled());

    QStringList personen;
    ui.services.ExpectModal(QStringLiteral("fmAnsprechpartnerB"), [&](TFormBase* form) {
        // The helper accepts any browse window, so the concrete type is checked here first.
        ASSERT_NE(qobject_cast<TfmAnsprechpartnerB*>(form), nullptr);
        zweiteZeile(form, personen);
    });
    Fokus(dlg.edAnsprechpartner);
    QTest::keyClick(dlg.edAnsprechpartner, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(personen.size(), 2) << personen.join(u'\n').toStdString();
    EXPECT_FALSE(personen.join(u' ').contains(QStringLiteral("Anger"))) << "ANTON's person stays out";
    ASSERT_NE(dlg.ansprechpartner(), nullptr);
    EXPECT_EQ(dlg.ansprechpartner()->LNachname().trimmed(), QStringLiteral("Brandl"));
    // The part after the slash matches Brandl's code 2; Berger would have code 1.
    EXPECT_EQ(dlg.edAnsprechpartner->text(), QStringLiteral("0/2"));
    EXPECT_EQ(dlg.adressierung(), QStringLiteral("brandl@example.at"));
    dlg.reject();
}

} // namespace
