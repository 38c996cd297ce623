// The print dialog's address book of the e-mail medium as the program's start installs it: the
// client's address list opens for choosing, and the chosen addresses' e-mail addresses go into
// the addressing behind what it held.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/printing/FDruckenD.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

using EMailAdressbuch = adrtest::AdressenFenster;

// What the user does in the address list, by keys: rows are counted from the top (matchcode
// order), marked rows with Ctrl+Space before Enter picks.
struct TAuswahl {
    const char* was;
    std::vector<int> markiert;
    int zeile; // the row Enter picks on; -1 cancels with Escape
    const char* ergebnis;
    const char* meldung; // the message the user is told, or none
};

TEST_F(EMailAdressbuch, TheChosenAddressesEMailAddressesFollowTheAddressing)
{
    int nummer = 0;
    for (const char* code : {"ANTON", "BERTA", "CAESAR"}) {
        TBaseAdresse a;
        a.Init();
        a.SNummer(QString::number(++nummer));
        a.SMatchcode(QString::fromLatin1(code));
        a.SFirmenname_1(QString::fromLatin1(code));
        if (QByteArray(code) != "BERTA")
            a.SE_Mail(QString::fromLatin1(code).toLower() + QStringLiteral("@example.at"));
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
    }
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
        TfmDruckenD dlg(host);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        Fokus(dlg.rbEMail);
        QTest::keyClick(dlg.rbEMail, Qt::Key_Space);
        ASSERT_EQ(dlg.druckmedium(), dmEMail);
        dlg.edAdressierung->setFocus();
        QTest::keyClicks(dlg.edAdressierung, QStringLiteral("vorher@example.at; "));
        QString titel;
        ui.services.ExpectModal(QStringLiteral("fmAdresseB"), [&](TFormBase* form) {
            auto* b = qobject_cast<TfmAdresseB*>(form);
            ASSERT_NE(b, nullptr);
            titel = b->Caption();
            form->show();
            QApplication::setActiveWindow(form);
            b->lvData->setFocus();
            ASSERT_EQ(b->lvData->topLevelItemCount(), 3);
            auto gehe = [&](int zeile) {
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
            if (fall.meldung)
                ui.services.ExpectMessage(QString::fromUtf8(fall.meldung), IDOK);
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        Fokus(dlg.btAdressierung);
        QTest::keyClick(dlg.btAdressierung, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(titel, QStringLiteral("Empfänger auswählen"));
        EXPECT_EQ(dlg.adressierung(), QString::fromLatin1(fall.ergebnis));
        dlg.reject();
    }
}

} // namespace
