#pragma once
// A real client with the accounting main window, whose master-data commands open the windows as
// the user meets them: lists as child windows, details modal; keys are sent through the
// application so that shortcuts, Enter and Tab take part.

#include "app/program/Programm.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QVBoxLayout>

#include <vector>

#include <gtest/gtest.h>

namespace stammtest {

// Answers of the message boxes with Yes/No buttons.
constexpr int kJa = 6, kNein = 7;

class StammFenster : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        CreateMandantEinstellungen();
        // Every client table knows its record class, as after the client's opening.
        for (const TRecordClassInfo* cls : DMandantBaseClasses())
            cls->GetTable();
        CreateMandantMerkmale();
        main = new TfmMainFibu;
        host = new StammMdiHost;
        Application().SetMainForm(host);
        host->show();
        // What the program's start installs.
        Programm::Installieren();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        // The window's end closes no database of the fixture.
        Programm::Entfernen();
        delete host;
        delete main;
        FreeMandantMerkmale();
        FreeMandantEinstellungen();
        FreeFirmenStamm();
        ShellDatabases::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }

    // Runs a main-menu command by its component name and answers the list window it opened.
    template <class B>
    B* Befehl(const char* name)
    {
        const auto befehl = FMainFibuModulBefehle().value(QString::fromLatin1(name));
        EXPECT_TRUE(befehl) << name;
        if (!befehl)
            return nullptr;
        befehl(main);
        QApplication::processEvents();
        if (QMdiArea* mdi = host->MdiClient())
            if (QMdiSubWindow* sub = mdi->activeSubWindow() ? mdi->activeSubWindow() : mdi->subWindowList().value(mdi->subWindowList().size() - 1))
                if (auto* b = qobject_cast<B*>(sub->widget()))
                    return b;
        ADD_FAILURE() << "no window of " << name;
        return nullptr;
    }
    // The detail a list window opened beside itself (details of child windows are modeless).
    template <class D>
    static D* Detail(TFormBaseBrowse* b)
    {
        QApplication::processEvents();
        auto* d = qobject_cast<D*>(b->detailForm());
        EXPECT_NE(d, nullptr) << "no detail open";
        return d;
    }
    // The visible tool windows of class D (a modeless tool window has one instance).
    template <class D>
    static std::vector<D*> Werkzeugfenster()
    {
        std::vector<D*> offen;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible())
                offen.push_back(d);
        return offen;
    }
    // Runs a main-menu command by its component name and answers the tool window it opened.
    template <class D>
    D* WerkzeugOeffnen(const char* name)
    {
        const auto befehl = FMainFibuModulBefehle().value(QString::fromLatin1(name));
        EXPECT_TRUE(befehl) << name;
        if (!befehl)
            return nullptr;
        befehl(main);
        QApplication::processEvents();
        const auto offen = Werkzeugfenster<D>();
        EXPECT_FALSE(offen.empty()) << "no window of " << name;
        return offen.empty() ? nullptr : offen.front();
    }
    static void Fokus(QWidget* w)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Types text into the focused control, replacing what it shows, and leaves it with Tab.
    static void Tippe(const QString& text, bool verlassen = true)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        if (verlassen)
            QTest::keyClick(w, Qt::Key_Tab);
    }
    static void FeldTippe(QWidget* feld, const QString& text)
    {
        Fokus(feld);
        Tippe(text);
    }
    static void Taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Fokus(w);
        QTest::keyClick(w, Qt::Key(key), mods);
    }
    static void Ok() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12); }
    // An address with a running number, flagged customer and/or vendor; answers its ID.
    static int32_t Adresse(const char* name, bool kunde, bool lieferant)
    {
        static int nr = 0;
        ++nr;
        TBaseAdresse a;
        a.Init();
        a.SNummer(QString::number(nr));
        a.SMatchcode(QStringLiteral("A") + QString::number(nr));
        a.SFirmenname_1(QString::fromLatin1(name));
        a.fIst_Kunde = kunde;
        a.fIst_Lieferant = lieferant;
        a.GetPB()->Insert();
        EXPECT_EQ(a.GetPB()->status(), 0) << name;
        return a.fID;
    }
    // A ledger account with the account the selectors choose, as every ledger account of a client
    // has one; answers the ledger account's ID (and the account's in kontoID).
    static int32_t Sachkonto(const char* nr, int32_t* kontoID = nullptr)
    {
        TBaseSachkonto s;
        s.Init();
        s.SKtonr(QString::fromLatin1(nr));
        s.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
        s.GetPB()->Insert();
        TBaseKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaSachkonto);
        k.fSachkonto_ID = s.fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        if (kontoID)
            *kontoID = k.fID;
        return s.fID;
    }
    // The client opened with EUR as its primary and secondary currency on a company record;
    // answers the currency's ID.
    static int32_t MandantMitEuro(TMandantInlandDatenbank& quelle)
    {
        TBaseWaehrung w;
        w.Init();
        w.fCode = 1;
        w.SBezeichnung(QStringLiteral("EUR"));
        w.fEU_Waehrung = true;
        w.fEurokurs = 1;
        w.GetPB()->Insert();
        MandantMitWaehrung(quelle, w.fID);
        return w.fID;
    }
    // The client opened with that currency as its primary and secondary one on a company record.
    static void MandantMitWaehrung(TMandantInlandDatenbank& quelle, int32_t waehrung)
    {
        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.fWaehrung_Pri_ID = waehrung;
        f.fWaehrung_Sek_ID = waehrung;
        f.GetPB()->Insert();
        CreateMandantInland(quelle);
    }
    // The ledger account of that number as stored, or none.
    static std::unique_ptr<TSachkonto> SachkontoNr(const QString& nr)
    {
        auto s = std::make_unique<TSachkonto>();
        s->GetPB()->SetStatusFilter({4});
        s->SetKeyKontonummer(nr);
        s->GetPB()->Get(5);
        return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
    }
    // An active nation with its code, ISO code and country rule; answers its ID.
    static int32_t NationAnlegen(const char* code, const char* iso, TLandesregel regel = lrKeine)
    {
        TBaseNation n;
        n.Init();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(iso));
        n.SInterne_Zuordnung_Nr(regel);
        n.fAktiv = true;
        n.GetPB()->Insert();
        return n.fID;
    }
    // The rows shown by a list: the texts of one column, top to bottom.
    static QStringList Spalte(TFormCustomBrowse* b, int spalte)
    {
        QStringList t;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            t << b->lvData->topLevelItem(i)->text(spalte).trimmed();
        return t;
    }

    TScriptedUiScope ui;
    TfmMainFibu* main = nullptr;
    StammMdiHost* host = nullptr;
};

} // namespace stammtest
