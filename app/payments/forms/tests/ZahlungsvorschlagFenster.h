#pragma once
// The payment-run windows under a main window with the program's commands installed: the
// list opened by a menu command, keys sent to the windows, the texts of a list's column.

#include "app/payments/forms/FZVBuchungsDialog.h"
#include "app/payments/forms/FZahlungsFrist.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/payments/tests/ZahllaufFixture.h"
#include "app/masterdata/tests/StammFenster.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/program/Programm.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlRel.h"
#include "tests/MitGlobalerDatenbank.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/values/SysFormat.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <vector>

inline TDateTime fensterTag(int m, int d) { return TDateTime::EncodeDate(2024, m, d); }

class ZahlungsvorschlagFenster : public ZahllaufFixture {
protected:
    void SetUp() override
    {
        ZahllaufFixture::SetUp();
        if (HasFatalFailure())
            return;
        host = new stammtest::StammMdiHost;
        Application().SetMainForm(host);
        host->show();
        Programm::Installieren();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        Programm::Entfernen();
        delete host;
        ZahllaufFixture::TearDown();
    }
    TfmZahlungsverkehrB* menue(const char* befehl)
    {
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(befehl));
        EXPECT_TRUE(b) << befehl;
        if (!b)
            return nullptr;
        b(nullptr);
        QApplication::processEvents();
        QMdiArea* mdi = host->MdiClient();
        QMdiSubWindow* sub = mdi ? mdi->activeSubWindow() : nullptr;
        return sub ? qobject_cast<TfmZahlungsverkehrB*>(sub->widget()) : nullptr;
    }
    static void taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key(key), mods);
        QApplication::processEvents();
    }
    // Every row of the list marked by keys: the first, then Shift+End (Ctrl+A is a command of
    // the candidate list).
    static void alleMarkieren(QTreeWidget* l)
    {
        taste(l, Qt::Key_Home);
        taste(l, Qt::Key_End, Qt::ShiftModifier);
    }
    static void tippe(QLineEdit* e, const QString& text)
    {
        e->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static QStringList spalte(QTreeWidget* t, int s)
    {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            r << t->topLevelItem(i)->text(s).trimmed();
        return r;
    }
    // R1 of the first vendor valued 10 March and R2 of the other valued 1 March, in a run
    // that the list opened from the menu holds as its current one.
    TfmZahlungsverkehrB* zweiRechnungenImLauf(int32_t anderer)
    {
        rechnung("R1", "100", fensterTag(3, 10));
        rechnung("R2", "200", fensterTag(3, 1), "0", 0, anderer);
        const int32_t laufID = neuerLauf(fensterTag(3, 10));
        TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
        EXPECT_TRUE(b && b->AktuellerLauf() == laufID);
        return b && b->AktuellerLauf() == laufID ? b : nullptr;
    }
    // A run dated 10 March with the item, issued (as the bank file leaves it), for the booking
    // window's payment into a voucher.
    int32_t ausgegebenerLauf(int32_t opID)
    {
        const int32_t laufID = neuerLauf(fensterTag(3, 10));
        hinzufuegen(laufID, opID);
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, laufID));
        zv.SStatus_Nr(zsErledigt);
        gebucht([&] { zv.GetPB()->Update(); });
        return laufID;
    }
    // A customer item nr over betrag of 1 March with its origin, nettotage net, of collection kind art.
    int32_t kundenOP(const char* nr, const char* betragText, int nettotage, TKUZahlart art)
    {
        const int32_t id = op(kundeKto, nr, fensterTag(3, 1), [&](TOPHeader& o) {
            o.SValuta(fensterTag(3, 1));
            o.fNettotage = nettotage;
            o.SKU_Zahlart_Nr(art);
        });
        bew(id, Bew(C(betragText), bvOhneZahlung, opBildung, zsGebucht, nr, fensterTag(3, 1)));
        return id;
    }
    // A customer's voucher nr over betrag of 1 March posted with its open item: an invoice, or
    // with gutschrift a credit note whose item is open negative.
    int32_t kundenBeleg(const char* nr, const char* betragText, bool gutschrift = false)
    {
        const auto ids = gutschrift ? belegBuchen(rechnungArt, nr, fensterTag(3, 1), 0, {{erloes, kundeKto, betragText}})
                                    : belegBuchen(rechnungArt, nr, fensterTag(3, 1), 0, {{kundeKto, erloes, betragText}});
        TKontoBewegung personal;
        EXPECT_TRUE(!ids.empty() && OPLiesID(personal, gutschrift ? ids[0].second : ids[0].first));
        const int32_t id = op(kundeKto, nr, fensterTag(3, 1), [&](TOPHeader& o) {
            o.SValuta(fensterTag(3, 1));
            if (gutschrift)
                o.SArt_Nr(opGutschrift);
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag(gutschrift ? (QByteArray("-") + betragText).constData() : betragText);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &personal, &b, nullptr, nullptr, nullptr), 0);
        return id;
    }
    // The customer can be collected from: a bank connection and the house bank's creditor id.
    void kundeEinziehbar()
    {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, kundeKto));
        TBaseKunde ku;
        kundeVon(kundeKto, ku);
        kundenVerbindung = bankverbindung(k.fKunde_Adresse_ID, "AT026000000001349870");
        ku.fAdresse_Bank_ID = kundenVerbindung;
        gebucht([&] { ku.GetPB()->Update(); });
        THausbank hb;
        ASSERT_TRUE(OPLiesID(hb, hausbank));
        hb.SSEPA_GlaeubigerIdent(QStringLiteral("AT12ZZZ00000000001"));
        gebucht([&] { hb.GetPB()->Update(); });
    }
    // A customer of the first one's area under a name of its own, not blocked for dunning.
    int32_t zweiterKunde(const char* nr = "20002", const char* name = "Kunde Zwei")
    {
        TBaseKunde k1;
        kundeVon(kundeKto, k1);
        auto a = adresse(name);
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
            r.fAdresse_ID = a->fID;
            r.fBereich_ID = k1.fBereich_ID;
            r.SMahnsperre_Nr(msKeineSperre);
            r.SKtonr(QString::fromLatin1(nr));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }
    // A payment group of code 7 of customers or vendors, paying from bank (0: none).
    static int32_t zahlgruppe7(bool fuerKunde, const char* name, int32_t bank)
    {
        return qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& m) {
                   m.fCode = 7;
                   m.fFuer_Kunde = fuerKunde;
                   m.SBezeichnung(QString::fromUtf8(name));
                   m.fHausbank_ID = bank;
               })->fID;
    }
    // F4 on a payment-group field, the group named name chosen with Enter in the browse.
    void gruppeWaehlen(const char* browse, const char* name, QLineEdit* feld)
    {
        ui.services.ExpectModal(QString::fromLatin1(browse), [name](TFormBase* g) {
            auto* lv = g->findChild<QTreeWidget*>();
            ASSERT_NE(lv, nullptr);
            const auto treffer = lv->findItems(QString::fromUtf8(name), Qt::MatchExactly, 1);
            ASSERT_EQ(treffer.size(), 1);
            QApplication::setActiveWindow(g);
            lv->setFocus(Qt::OtherFocusReason);
            lv->setCurrentItem(treffer.front());
            QTest::keyClick(lv, Qt::Key_Return);
        });
        taste(feld, Qt::Key_F4);
    }
    // The vendor account's address gets the matchcode.
    void lieferantenMatchcode(int32_t kto, const char* text)
    {
        TBaseKonto k;
        TBaseLieferant l;
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(k, kto) && OPLiesID(l, k.fLieferant_Adresse_ID) && OPLiesID(a, l.fAdresse_ID));
        a.SMatchcode(QString::fromUtf8(text));
        gebucht([&] { a.GetPB()->Update(); });
    }
    // Another house bank of the fixture's bank, paying from the fixture's bank account.
    int32_t weitereHausbank(int code, int32_t nation, const char* iban)
    {
        return qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                   h.fCode = code;
                   h.SMatchcode(QStringLiteral("HB") + QString::number(code));
                   h.fNation_ID = nation;
                   h.fBank_ID = bankID;
                   h.SIBAN(QString::fromLatin1(iban));
                   h.fSachkonto_ID = bankSach;
                   h.fZE_Belegart_ID = zahlungArt;
               })
            ->fID;
    }
    // Germany, a nation of the euro beside the fixture's Austria.
    int32_t deutschland()
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
                   n.SCode(QStringLiteral("D"));
                   n.SISO_Code(QStringLiteral("DE"));
                   n.SBezeichnung(QStringLiteral("Deutschland"));
                   n.fWaehrung_ID = eur;
                   n.fEU_Land = true;
                   n.fAktiv = true;
               })
            ->fID;
    }
    static QString zahl(const char* b) { return FormatFloat(QStringLiteral("#,##0.00"), C(b).ToDouble()); }
    // A command of a run list as the user gives it; its new, change and delete keys.
    struct TListenBefehl {
        const char* was;
        std::function<void()> tun;
    };
    static std::vector<TListenBefehl> grundbefehle(TfmZahlungsverkehrB* b)
    {
        return {{"Einfg", [b] { taste(b->lvData, Qt::Key_Insert); }},
                {"Enter", [b] { taste(b->lvData, Qt::Key_Return); }},
                {"Entf", [b] { taste(b->lvData, Qt::Key_Delete); }}};
    }

    stammtest::StammMdiHost* host = nullptr;
    // The customer's bank connection of kundeEinziehbar.
    int32_t kundenVerbindung = 0;
};
