#pragma once
// What the fixed-asset window tests share: the main form with a client area for child windows,
// scripted dialogs, and keys sent to a control of an active window.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/forms/FAfaEinstellungenD.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"

#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlMerkmal.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/SharedMandantKl.h"
#include "tests/MandantTestDb.h"
#include "tests/ZweiteWaehrung.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>
#include <vector>

// The window whose client area carries the child windows, as the main window's does.
class AfaMdiHost : public TFormBase {
public:
    AfaMdiHost()
    {
        setObjectName(QStringLiteral("fmAfaHost"));
        auto* area = new QMdiArea(this);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(area);
        SetMdiClient(area);
        resize(1100, 760);
    }
};

inline void afaAktiv(QWidget* w)
{
    QApplication::setActiveWindow(w->window());
    w->window()->activateWindow();
    QApplication::processEvents();
}

inline void afaTaste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    afaAktiv(w);
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(w, Qt::Key(key), mods);
    QApplication::processEvents();
}

// Keys typed into the main window's menu: Alt pressed alone moves to the menu bar (a child
// window's own Alt shortcuts stay out of the way), the first key opens its menu, the rest go
// into each menu that opens.
inline void afaMenueTasten(QWidget* main, std::vector<Qt::Key> tasten)
{
    afaAktiv(main);
    QTest::keyClick(main, Qt::Key_Alt);
    QApplication::processEvents();
    QWidget* leiste = QApplication::focusWidget();
    ASSERT_NE(leiste, nullptr);
    QTest::keyClick(leiste, tasten.front());
    QApplication::processEvents();
    for (size_t i = 1; i < tasten.size(); ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "no menu open for key " << tasten[i];
        QTest::keyClick(popup, tasten[i]);
        QApplication::processEvents();
    }
}

using AfaZweiteWaehrung = qktest::ZweiteWaehrung;

// The client's attribute descriptions, loaded as the client's opening loads them and freed with
// the object; `beschreiben` adds a text attribute to the table of a record class.
struct AfaMerkmale {
    AfaMerkmale() { CreateMandantMerkmale(); }
    ~AfaMerkmale() { FreeMandantMerkmale(); }
    AfaMerkmale(const AfaMerkmale&) = delete;
    AfaMerkmale& operator=(const AfaMerkmale&) = delete;
    static void beschreiben(TRecordClass tabelle, const char* name)
    {
        qktest::MandantTestDb::Insert<TBaseMerkmalBeschreibung>([&](TBaseMerkmalBeschreibung& r) {
            r.STableName(TMandantMerkmale::MBTabellenname(tabelle));
            r.SBezeichnung(QString::fromLatin1(name));
            r.STyp_Nr(mtText);
            r.fOrdnung = 1;
        });
        MandantMerkmale()->NeuLaden();
    }
};

// Texts in failure messages as they read.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Replaces the text of an edit by typing, then leaves it with Tab.
inline void afaTippen(QLineEdit* e, const QString& text)
{
    afaAktiv(e);
    e->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
}

// An amount as the asset windows show it.
inline QString afaBetrag(const char* betrag) { return BetragString(Currency::FromString(QString::fromLatin1(betrag))); }

// A top-level row of a register list, its columns trimmed.
inline QStringList afaZeile(QTreeWidget* t, int i)
{
    QStringList z;
    for (int s = 0; s < t->columnCount(); ++s)
        z << t->topLevelItem(i)->text(s).trimmed();
    return z;
}

// Types a date as "ddmmyyyy" from the start of a date edit, then leaves it with Tab.
inline void afaDatumTippen(QLineEdit* e, const QString& ddmmyyyy)
{
    afaAktiv(e);
    e->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClicks(e, ddmmyyyy);
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
}

// The asset client with the main form shown; every dialog the test does not expect fails it.
class AfaFensterFixture : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        host = new AfaMdiHost;
        Application().SetMainForm(host);
        host->show();
    }
    void TearDown() override
    {
        // The child windows the test opened go with their main form.
        for (TFormBaseBrowse* b : host->findChildren<TFormBaseBrowse*>())
            delete b;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        delete host;
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(QStringLiteral("\n")).toStdString();
        AfaFixture::TearDown();
    }
    TScriptedUiScope ui;
    AfaMdiHost* host = nullptr;
};

// The register with its start date on 01.01.2023, opened from the main menu.
class AfaAnlagenFensterFixture : public AfaFensterFixture {
protected:
    void SetUp() override
    {
        AfaFensterFixture::SetUp();
        if (HasFatalFailure())
            return;
        MandantDivEinstellung->SAFA_StartDatum(datum(2023, 1, 1));
    }

    // Bought for 10,000 in the book currency, 5,000 in the second one; five years linear.
    void drehbankZweiWaehrungen()
    {
        auto m = neu({"10000", datum(2023, 1, 10), datum(2023, 1, 10), aaLinear, "5"},
                     [](TAnlagegutKateg& r) { r.fAnschaffungswert_2 = C("5000"); });
        m->Anlagegut()->SBezeichnung1(QStringLiteral("Drehbank"));
        m->WriteToDB(true);
    }

    // A vendor account with its address; returns the account row's id.
    int32_t lieferant(const char* nr, const char* name, const char* strasse)
    {
        auto a = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SNummer(QString::fromLatin1(nr));
            r.SFirmenname_1(QString::fromLatin1(name));
            r.SStrasse(QString::fromLatin1(strasse));
            r.SPlz(QStringLiteral("8010"));
            r.SOrt(QStringLiteral("Graz"));
        });
        qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& r) {
            r.fAdresse_ID = a->fID;
            r.SKtonr(QString::fromLatin1(nr));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaLieferantenkonto);
        k.fLieferant_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }

    // The list as the main menu's command opens it.
    TfmAnlagegutB2* liste()
    {
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miAnlagenbuchhaltungAnlagegueterverwalten"));
        EXPECT_TRUE(befehl);
        if (!befehl)
            return nullptr;
        befehl(nullptr);
        QApplication::processEvents();
        auto* b = qobject_cast<TfmAnlagegutB2*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmAnlagegutB2>()));
        EXPECT_NE(b, nullptr);
        if (b)
            EXPECT_EQ(b->windowTitle(), QStringLiteral("Anlagegüter"));
        return b;
    }

    // The list's Insert key with a start date set: the reminder, then the asset's window.
    void neuesAnlagegut(TfmAnlagegutB2* b, const std::function<void(TfmAnlagegutBuchen*)>& driver)
    {
        ui.services.ExpectMessage(QStringLiteral("Überprüfen Sie bitte das AfA-Berechnungsstartdatum"), mrOk);
        ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [](TFormBase* f) {
            auto* e = qobject_cast<TfmAfaEinstellungenD*>(f);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->edStartDatum->GetAsDateTime(), datum(2023, 1, 1));
            EXPECT_TRUE(e->edStartDatum->isEnabled()) << "no asset yet: the start date may change";
            afaTaste(e->edStartDatum, Qt::Key_Escape);
        });
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [driver](TFormBase* f) {
            auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Anlagegut")));
            driver(d);
        });
        afaTaste(b->lvData, Qt::Key_Insert);
    }

    // Opens the saved asset of a row of the list (Enter on it) and runs `driver` in its window.
    void oeffnen(TfmAnlagegutB2* b, const std::function<void(TfmAnlagegutBuchen*)>& driver, int zeile = 0)
    {
        b->RefreshDataFirst();
        ASSERT_GT(b->lvData->topLevelItemCount(), zeile);
        b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [driver](TFormBase* f) {
            auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->pcAll->currentWidget(), d->tsBewegungen) << "a change opens on the movements";
            driver(d);
            if (d->isVisible())
                afaTaste(d->lvVorschau, Qt::Key_Escape);
        });
        afaTaste(b->lvData, Qt::Key_Return);
    }
};
