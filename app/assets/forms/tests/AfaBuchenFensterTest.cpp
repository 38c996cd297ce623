// The depreciation posting as the main menu opens it by keys: the settings it needs first, the
// cost-split check under the logging wait window, one window at a time, and the year's months
// posted, deleted and posted again in its rhythms, the journal holding what the register computes.

#include <QtCore/QScopeGuard>
#include "app/services/SicherungsPflicht.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/forms/FAfaBuchen.h"
#include "app/assets/forms/FAfaEinstellungenD.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"
#include "app/assets/forms/tests/AfaWarten.h"
#include "app/assets/tests/AfaFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "app/services/FStdWait.h"
#include "tests/MandantTestDb.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

class AfaBuchenFenster : public TAuswertungFenster<AfaFixture> {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        afaSachkonto = sachkonto("7000", saAufwand);
        gwgSachkonto = sachkonto("7010", saAufwand);
        belegart = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
                       r.fCode = 90;
                       r.SBezeichnung(QStringLiteral("AF"));
                   })->fID;
        MandantDivEinstellung->SAFA_StartDatum(datum(2023, 1, 1));
        hauptfenster();
        Application().SetMainForm(main);
        main->show();
        // Without the system databases the window's start-up asks the program to end; the
        // logging wait window would take that for an abort.
        QApplication::processEvents();
        Application().ResetTerminated();
    }
    void TearDown() override
    {
        if (TfmAfaBuchen* f = TfmAfaBuchen::Offen())
            delete f;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        main->hide();
        TAuswertungFenster<AfaFixture>::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
    }

    void einstellungen()
    {
        MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(afaSachkonto);
        MandantDivEinstellung->SDefaultAfaAbschreibungsKontoGWG_ID(gwgSachkonto);
        MandantDivEinstellung->SAfaBuchungsBelegart_ID(belegart);
    }

    // 10,000 bought on 15.03.2023, five years linear: 2,000 a year.
    void drehbank()
    {
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->WriteToDB(true);
    }

    // The posting window as the user opens it: Alt+N, then "A&bschreibungen verbuchen...".
    TfmAfaBuchen* oeffnen()
    {
        afaMenueTasten(main, {Qt::Key_N, Qt::Key_B});
        TfmAfaBuchen* f = TfmAfaBuchen::Offen();
        if (f)
            afaAktiv(f);
        return f;
    }
    // F12 in the window, which closes after a posting without error.
    static void ok(TfmAfaBuchen* f)
    {
        afaTaste(f->nbOk, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void klick(QWidget* w) { afaTaste(w, Qt::Key_Space); }

    // What the depreciation account carries, debit positive; at one month end when given.
    Currency gebucht(TDateTime am = NullDateTime) const { return gebuchtAuf(afaSachkonto, am); }
    // The year's depreciation of the register for the client's current year.
    static Currency afaDesJahres()
    {
        TManyAfaManager soll;
        soll.SBuchungsjahr(AktBuchungsJahr);
        Currency s;
        for (const TAfaListenZeile& z : AfaAnlagenliste(soll))
            s += z.AfaJahr;
        return s;
    }
    static QList<bool> zustand(TfmAfaBuchen* f, const std::array<QCheckBox*, TfmAfaBuchen::Zeilen>& boxen, bool aktiv = false)
    {
        QList<bool> l;
        for (QCheckBox* cb : boxen)
            l << (aktiv ? cb->isEnabled() : cb->isChecked());
        return l;
    }
    static QList<bool> nur(std::initializer_list<int> zeilen, int n = 12)
    {
        QList<bool> l(TfmAfaBuchen::Zeilen, false);
        for (int z : zeilen)
            l[z - 1] = true;
        for (int i = n; i < TfmAfaBuchen::Zeilen; ++i)
            l[i] = false;
        return l;
    }
    static QList<bool> bis(int n)
    {
        QList<bool> l(TfmAfaBuchen::Zeilen, false);
        for (int i = 0; i < n; ++i)
            l[i] = true;
        return l;
    }
    TDateTime monatsEnde(int jahr, int monat) const { return datum(jahr, monat, QDate(jahr, monat, 1).daysInMonth()); }

    // The client's current year moved to other dates before any asset exists.
    void aktuellesJahr(TDateTime von, TDateTime bis)
    {
        TBuchungsjahr bj;
        bj.SetKeyID(j2025);
        bj.GetPB()->Curr();
        bj.SVon_Datum(von);
        bj.SBis_Datum(bis);
        bj.SHalbjahresdatum(TDateTime(von + 180.0));
        bj.GetPB()->Update();
        jahr2025.SetKeyID(j2025);
        jahr2025.GetPB()->Curr();
        AktBuchungsJahr = &jahr2025;
    }

    void kurzesOderVerschobenesJahr(TDateTime von, TDateTime bis, int monate, const char* erster)
    {
        einstellungen();
        // Half-yearly kept from a calendar year (OK with nothing marked posts nothing).
        {
            TfmAfaBuchen* f = oeffnen();
            ASSERT_NE(f, nullptr);
            klick(f->rbHalbjaehrlich);
            for (QCheckBox* cb : f->cbBuchen)
                cb->setChecked(false);
            ok(f);
            ASSERT_EQ(TfmAfaBuchen::Offen(), nullptr);
            f = oeffnen();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->rbHalbjaehrlich->isChecked());
            afaTaste(f->nbOk, Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        aktuellesJahr(von, bis);
        drehbank();
        const Currency jahr = afaDesJahres();
        EXPECT_GT(jahr, Currency());

        TfmAfaBuchen* f = oeffnen();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->edDatum[0]->text(), QString::fromLatin1(erster));
        EXPECT_EQ(f->edDatum[size_t(monate - 1)]->text(), bis.ToDate().toString(QStringLiteral("MM.yyyy")));
        EXPECT_EQ(zustand(f, f->cbLoeschen, true), this->bis(monate)) << "the months beyond the year are disabled";
        EXPECT_EQ(zustand(f, f->cbBuchungen, true), this->bis(monate));
        EXPECT_FALSE(f->rbHalbjaehrlich->isEnabled()) << "not a calendar year";
        EXPECT_FALSE(f->rbQuartal->isEnabled());
        EXPECT_TRUE(f->rbJaehrlich->isEnabled());
        EXPECT_TRUE(f->rbMonatlich->isEnabled());
        EXPECT_TRUE(f->rbJaehrlich->isChecked()) << "the kept rhythm is not open to this year";
        EXPECT_EQ(zustand(f, f->cbBuchen), nur({monate}, monate)) << "yearly posts the year's last month";
        ok(f);
        EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
        EXPECT_EQ(gebucht(bis), jahr);
        EXPECT_EQ(gebucht(), jahr);

        // Monthly: every month of the year may be posted, the first open one is proposed; closed
        // with Esc nothing changes.
        f = oeffnen();
        ASSERT_NE(f, nullptr);
        klick(f->rbMonatlich);
        EXPECT_EQ(zustand(f, f->cbBuchen, true), this->bis(monate));
        EXPECT_EQ(zustand(f, f->cbBuchen), nur({1}, monate));
        afaTaste(f->nbOk, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
        EXPECT_EQ(gebucht(), jahr);
    }

    int32_t afaSachkonto = 0, gwgSachkonto = 0, belegart = 0;
    TScriptedUiScope ui;
};

TEST_F(AfaBuchenFenster, MissingSettingsAreNamedInOneErrorThenAskedForAndTheWindowOpensOnlyWithAllThree)
{
    drehbank();
    struct Fall {
        bool konto, gwg, art;
        QString meldung;
    };
    const Fall faelle[] = {
        {true, true, false, QStringLiteral("Belegart für AfA-Buchungen fehlt in den AfA-Einstellungen!")},
        {false, false, false,
         QStringLiteral("Abschreibungskonto für GWG fehlt in den AfA-Einstellungen!\r\nAbschreibungskonto fehlt in den AfA-Einstellungen!\r\n"
                        "Belegart für AfA-Buchungen fehlt in den AfA-Einstellungen!")},
    };
    for (const Fall& f : faelle) {
        MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(f.konto ? afaSachkonto : 0);
        MandantDivEinstellung->SDefaultAfaAbschreibungsKontoGWG_ID(f.gwg ? gwgSachkonto : 0);
        MandantDivEinstellung->SAfaBuchungsBelegart_ID(f.art ? belegart : 0);
        ui.services.ClearLog();
        // Leaving the settings unchanged opens nothing further.
        ui.services.ExpectMessage(f.meldung, mrOk);
        ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [](TFormBase* d) { afaTaste(d, Qt::Key_Escape); });
        oeffnen();
        EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr) << f.meldung.toStdString();
        ASSERT_FALSE(ui.services.Log().isEmpty());
        EXPECT_EQ(ui.services.Log().first().count(QStringLiteral("fehlt in den AfA-Einstellungen!")),
                  f.meldung.count(QStringLiteral("fehlt in den AfA-Einstellungen!")))
            << ui.services.Log().first().toStdString();
    }

    // Entered in the settings, the cost split is checked and the window opens.
    ui.services.ExpectMessage(QStringLiteral("Abschreibungskonto für GWG fehlt"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [](TFormBase* d) {
        auto* e = qobject_cast<TfmAfaEinstellungenD*>(d);
        ASSERT_NE(e, nullptr);
        afaTippen(e->edAbschreibungsKonto, QStringLiteral("7000"));
        afaTippen(e->edAbschreibungsKontoGWG, QStringLiteral("7010"));
        afaTippen(e->edBelegart, QStringLiteral("90"));
        afaTaste(e->nbOK, Qt::Key_Space);
    });
    // With cost accounting of assets the split is checked under the logging wait window first:
    // a missing split is listed in its protocol and shown, and the window does not open.
    MandantDivEinstellung->SAFA_Kostenstelle(true);
    ui.services.ExpectMessage(QStringLiteral("Buchungen werden nicht durchgeführt. Kore-Aufteilung bei Anlagegütern fehlt"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) {
        EXPECT_TRUE(p->findChild<QPlainTextEdit*>(QStringLiteral("meTitel"))->toPlainText().contains(QStringLiteral("Überprüfe Kore-Aufteilung")));
        afaTaste(p, Qt::Key_Escape);
    });
    oeffnen();
    EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    MandantDivEinstellung->SAFA_Kostenstelle(false);
    TfmAfaBuchen* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("AfA Buchen"))) << f->windowTitle().toStdString();
    EXPECT_EQ(MandantDivEinstellung->LAfaBuchungsBelegart_ID(), belegart);
    EXPECT_EQ(f->Manager()->Belegart_ID, belegart);

    // "&Einstellungen..." of the fixed-asset master data opens the settings.
    ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [](TFormBase* d) { afaTaste(d, Qt::Key_Escape); });
    afaMenueTasten(main, {Qt::Key_N, Qt::Key_S, Qt::Key_E});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(TfmAfaBuchen::Offen(), f);

    // The menu again brings the same window to the front.
    oeffnen();
    EXPECT_EQ(TfmAfaBuchen::Offen(), f);
    EXPECT_EQ(main->MdiClient()->subWindowList().size(), 1);
    // Closed, it is gone and the menu opens a new one.
    afaTaste(f->nbOk, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
    EXPECT_EQ(gebucht(), Currency()) << "closing posts nothing";
}

TEST_F(AfaBuchenFenster, TheYearPostedYearlyThenMonthlyDeletedAndPostedAgainCarriesTheRegistersDepreciation)
{
    einstellungen();
    drehbank();
    const Currency jahr = afaDesJahres();
    ASSERT_EQ(jahr, C("2000"));
    // Deleting postings asks for a backup first (this fixture has no open client for the
    // program's gate: the hook answers as a user going on without one); posting alone does not.
    QStringList gefragt;
    SicherungVorLaufErsatz() = [&](const QString& werkzeug) {
        gefragt << werkzeug;
        return TSicherungsErgebnis {TSicherungsEntscheid::OhneSicherung, QString(), QStringLiteral("Ohne Sicherung ausgeführt: ") + werkzeug};
    };
    const auto ohneHook = qScopeGuard([] { SicherungVorLaufErsatz() = nullptr; });

    // Yearly: only December can be posted, and it is proposed.
    TfmAfaBuchen* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edDatum[0]->text(), QStringLiteral("01.2024"));
    EXPECT_EQ(f->edDatum[11]->text(), QStringLiteral("12.2024"));
    EXPECT_TRUE(f->rbJaehrlich->isChecked());
    EXPECT_TRUE(f->rbHalbjaehrlich->isEnabled()) << "a calendar year";
    EXPECT_FALSE(f->rbQuartal->isVisible());
    EXPECT_EQ(zustand(f, f->cbBuchen, true), nur({12}));
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({12}));
    EXPECT_EQ(zustand(f, f->cbLoeschen), nur({})) << "nothing to delete before the user chooses a rhythm";
    ok(f);
    EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
    EXPECT_EQ(gebucht(), jahr);
    EXPECT_EQ(gebucht(monatsEnde(2024, 12)), jahr);
    EXPECT_TRUE(gefragt.isEmpty()) << "a first posting deletes nothing";

    // Reopened: December has postings, so nothing is proposed; half-yearly offers June too.
    f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zustand(f, f->cbBuchungen), nur({12}));
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({}));
    klick(f->rbHalbjaehrlich);
    EXPECT_EQ(zustand(f, f->cbBuchen, true), nur({6, 12}));
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({6}));
    EXPECT_EQ(zustand(f, f->cbLoeschen), bis(12)) << "a chosen rhythm marks every month for deletion";

    // Monthly: January is proposed; ticking March ticks February too. Every month is marked
    // for deletion, so December's yearly posting goes, and January to March are posted.
    klick(f->rbMonatlich);
    EXPECT_EQ(zustand(f, f->cbBuchen, true), bis(12));
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({1}));
    klick(f->cbBuchen[2]);
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({1, 2, 3}));
    ok(f);
    ASSERT_EQ(TfmAfaBuchen::Offen(), nullptr);
    EXPECT_EQ(gefragt.size(), 1) << "December's yearly posting goes: the backup question came first";
    EXPECT_EQ(gebucht(monatsEnde(2024, 12)), Currency());
    Currency quartal;
    for (int m = 1; m <= 3; ++m) {
        EXPECT_EQ(gebucht(monatsEnde(2024, m)), C("166.67")) << "a twelfth of the year, month " << m;
        quartal += gebucht(monatsEnde(2024, m));
    }
    EXPECT_EQ(gebucht(), quartal);

    // The rhythm is kept: monthly again, with April proposed after the three posted months.
    f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->rbMonatlich->isChecked());
    EXPECT_EQ(zustand(f, f->cbBuchungen), nur({1, 2, 3}));
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({4}));
    // December ticks every open month before it; the year then carries the register's figure.
    klick(f->cbBuchen[11]);
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ok(f);
    EXPECT_EQ(gebucht(), jahr);

    // December deleted alone, then posted again: the year is whole once more.
    f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zustand(f, f->cbBuchungen), bis(12));
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({})) << "every month has postings";
    klick(f->cbLoeschen[11]);
    const Currency dezember = gebucht(monatsEnde(2024, 12));
    ok(f);
    EXPECT_EQ(gefragt, (QStringList {QStringLiteral("AfA Buchen"), QStringLiteral("AfA Buchen")})) << "December's deletion asked";
    EXPECT_EQ(gebucht(monatsEnde(2024, 12)), Currency());
    EXPECT_EQ(gebucht(), jahr - dezember);
    f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zustand(f, f->cbBuchungen), bis(11));
    EXPECT_EQ(zustand(f, f->cbBuchen), nur({12}));
    ok(f);
    EXPECT_EQ(gefragt.size(), 2) << "posting the open month deletes nothing";
    EXPECT_EQ(gebucht(), jahr);
    EXPECT_EQ(gebucht(monatsEnde(2024, 12)), dezember);
}

TEST_F(AfaBuchenFenster, AFailingPostingIsShownAndKeepsTheWindowOpen)
{
    einstellungen();
    drehbank();
    TfmAfaBuchen* f = oeffnen();
    ASSERT_NE(f, nullptr);
    // The journal refuses the entry: the error shows, nothing is posted, the window stays.
    ui.services.ExpectModal(QStringLiteral("fmMkDBError"), [](TFormBase* e) { e->SetModalResult(mrOk); });
    injiziere(2, 5, 1);
    afaTaste(f->nbOk, Qt::Key_F12);
    injiziere(0, 0, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TfmAfaBuchen::Offen(), f);
    EXPECT_EQ(gebucht(), Currency());
    EXPECT_EQ(zustand(f, f->cbBuchungen), nur({}));
    // Tried again, it posts.
    ok(f);
    EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
    EXPECT_EQ(gebucht(), afaDesJahres());
}

// With cost accounting of assets the menu checks the split under the program's logging wait
// window, which shows the check's text and keeps the program answering while it runs; the posting
// checks again and steps its own wait window once per asset.
TEST_F(AfaBuchenFenster, TheSplitCheckAndThePostingShowTheirProgressInTheWaitWindow)
{
    einstellungen();
    MandantDivEinstellung->SAFA_Kostenstelle(true);
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    for (const char* name : {"Drehbank", "Fräse", "Presse"}) {
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->Anlagegut()->SBezeichnung1(QString::fromUtf8(name));
        m->WriteToDB(true);
        qktest::MandantTestDb::Insert<TBaseAnlagegutKst>([&](TBaseAnlagegutKst& r) {
            r.fAnlagegut_ID = m->Anlagegut()->fID;
            r.fKostenstelle_ID = kst;
            r.fKostenart_ID = koart;
            r.SAufteilungsart_Nr(atProzent);
            r.fWert = C("100");
        });
    }
    QStringList titel;
    int maximum = -1;
    ui.services.OnProcessMessages = [&] {
        if (auto* w = qobject_cast<TfmStdWait*>(GetWaitForm()); w && w->isVisible()) {
            if (titel.isEmpty() || titel.last() != w->lbTitle->text())
                titel << w->lbTitle->text();
            maximum = std::max(maximum, w->pbWait->maximum());
        }
    };
    TfmAfaBuchen* f = oeffnen();
    ui.services.OnProcessMessages = nullptr;
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(titel.contains(QStringLiteral("Überprüfe Kore-Aufteilung..."))) << titel.join(u'|').toStdString();
    EXPECT_EQ(maximum, 10000);

    TWarteProtokoll warten;
    ok(f);
    EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
    EXPECT_EQ(warten.texte, (QStringList {QStringLiteral("Überprüfe Kore-Aufteilung.../10000"), QStringLiteral("Buchungen erstellen.../2")}));
    EXPECT_EQ(warten.schritte, 3) << "one step per asset";
    EXPECT_EQ(warten.positionen.value(0), 0);
    EXPECT_EQ(gebucht(), C("6000"));
}

// Assets spread over thirty asset accounts written just before the run: each account gets its
// asset's depreciation, the expense account the year's whole.
TEST_F(AfaBuchenFenster, AssetsOnManyNewAccountsArePostedEachOnItsOwnAccount)
{
    std::vector<int32_t> konten;
    for (int i = 0; i < 30; ++i) {
        const QByteArray nr = QStringLiteral("05%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        konten.push_back(sachkonto(nr.constData()));
        benannteAnlage({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"},
                       QStringLiteral("Anlage %1").arg(i).toUtf8().constData(), konten.back(), nr.constData());
    }
    // After the accounts: a G/L account's write reads the settings record again, and the
    // fixture's settings are not written to it.
    einstellungen();
    TfmAfaBuchen* f = oeffnen();
    ASSERT_NE(f, nullptr);
    ok(f);
    EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
    for (size_t i = 0; i < konten.size(); ++i)
        EXPECT_EQ(gebuchtAuf(konten[i]), C("-200")) << "account " << i;
    EXPECT_EQ(gebucht(), C("6000"));
}

// A current year of other dates: its months, the rhythms it allows, and its yearly posting.
TEST_F(AfaBuchenFenster, AYearOfNineMonthsShowsNineRowsAndPostsTheRegistersDepreciation)
{
    kurzesOderVerschobenesJahr(datum(2025, 1, 1), datum(2025, 9, 30), 9, "01.2025");
}

TEST_F(AfaBuchenFenster, AYearFromJulyToJuneAllowsOnlyYearlyAndMonthlyAndPostsTheRegistersDepreciation)
{
    kurzesOderVerschobenesJahr(datum(2025, 7, 1), datum(2026, 6, 30), 12, "07.2025");
}

} // namespace
