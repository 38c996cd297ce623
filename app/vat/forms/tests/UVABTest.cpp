// The VAT-return periods on a real client: the overview opened from the main menu with its
// columns and the correction flag set by hand, the filter of a payment run, and the choice of
// another period for a posting, which marks the chosen period (or quarter) for a correction.
#include "app/masterdata/tests/StammFenster.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/FMainShared.h"

#include "app/vat/UVAFinanzOnline.h"
#include "app/vat/forms/FUVAB.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace {

using stammtest::StammFenster;

// Fixture for the period tests. It sets up an Austrian and a German tax office and the fiscal
// years, and its helpers write and read period records directly, so that what a window shows can
// be compared with what is stored. A period is one number, year * 100 + month: 202404 is April
// 2024.
class UVAPerioden : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        at = NationAnlegen("A", "AT", lrOesterreich);
        de = NationAnlegen("D", "DE", lrDeutschland);
        amtAT = amt(at, "A");
        amtDE = amt(de, "D");
        j2024 = jahr(2024);
        jetzt = jahr(QDate::currentDate().year());
        // The export folder is a program-wide setting, so the old value is kept for TearDown.
        // QTemporaryDir::path() ends without a slash, hence the one added here.
        exportVorher = ProgExportOrdner;
        ProgExportOrdner = export_.path() + u'/';
    }
    void TearDown() override
    {
        ProgExportOrdner = exportVorher;
        // gezeigt(true) leaves this flag set; it must not carry over into the next test.
        InternerAdmin = false;
        // The tests point this at a record on their own stack, which is gone once the test body
        // has returned. It is cleared before the base class tears down, so that nothing there can
        // follow the stale pointer.
        AktBuchungsJahr = nullptr;
        StammFenster::TearDown();
    }
    static int32_t amt(int32_t nationID, const char* code)
    {
        TBaseHausfinanzamt h;
        h.Init();
        h.fNation_ID = nationID;
        h.SNation_Code(QString::fromLatin1(code));
        h.GetPB()->Insert();
        return h.fID;
    }
    // Returns the ID of the fiscal year whose start date lies in calendar year j, and inserts one
    // from 1 January to 31 December if there is none. Asking twice is therefore harmless: in a run
    // during 2025, SetUp makes that year for jetzt, and a later jahr(2025) finds it again.
    static int32_t jahr(int j)
    {
        TBaseBuchungsjahr b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.LVon_Datum().ToDate().year() == j)
                return b.fID;
        b.Init();
        b.SVon_Datum(TDateTime::EncodeDate(j, 1, 1));
        b.SBis_Datum(TDateTime::EncodeDate(j, 12, 31));
        b.GetPB()->Insert();
        return b.fID;
    }
    // Puts the office on quarterly returns for one fiscal year only; the setting belongs to the
    // pair of office and year. The ASSERT leaves this helper, not the calling test, when it fails.
    static void quartalsweise(int32_t amtID, int32_t jahrID)
    {
        TBaseHausfinanzamtBJ bj;
        bj.Init();
        bj.fHausfinanzamt_ID = amtID;
        bj.fBuchungsjahr_ID = jahrID;
        bj.SUVA_Art_Nr(uaVierteljj);
        bj.GetPB()->Insert();
        ASSERT_EQ(bj.GetPB()->status(), 0);
    }
    static void periode(int32_t amtID, int32_t p, bool gedruckt)
    {
        TBaseUVA u;
        u.Init();
        u.fHausfinanzamt_ID = amtID;
        u.fMwst_Periode = p;
        u.fGedruckt = gedruckt;
        u.GetPB()->Insert();
    }
    // The two flags of a period that a correction changes. The defaulted comparison lets one
    // EXPECT_EQ check both of them together.
    struct Stand {
        bool gedruckt = false, berichtigung = false;
        bool operator==(const Stand&) const = default;
    };
    // Reads the period afresh by office and number, so the tests see what was stored and not what
    // a dialog holds in memory.
    static Stand stand(int32_t amtID, int32_t p)
    {
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(amtID, p);
        u.GetPB()->Curr();
        // A period without a record reads as neither printed nor marked, the same as an untouched
        // one.
        return u.GetPB()->status() == 0 ? Stand {bool(u.fGedruckt), bool(u.fBerichtigung)} : Stand {};
    }
    // The caller owns the record. The dialogs are given the raw pointer, so the tests declare the
    // owner before the dialog and it outlives it.
    static std::unique_ptr<TBaseHausfinanzamt> lies(int32_t id)
    {
        auto h = std::make_unique<TBaseHausfinanzamt>();
        h->GetPB()->SetStatusFilter({4, 9});
        h->SetKeyID(id);
        h->GetPB()->Curr();
        return h;
    }
    // The choice as the user makes it: the period picked in the list, F12.
    static void waehlen(TfmUVASelect& dlg, int32_t p)
    {
        dlg.show();
        Fokus(dlg.cbPeriode);
        // findData answers -1 for a period that is not in the list, and the combo box then has no
        // current entry; the ASSERT below stops there instead of confirming an empty choice.
        dlg.cbPeriode->setCurrentIndex(dlg.cbPeriode->findData(p));
        ASSERT_GE(dlg.cbPeriode->currentIndex(), 0) << p;
        QTest::keyClick(dlg.cbPeriode, Qt::Key_F12);
        QApplication::processEvents();
    }
    // A log that cannot be opened reads as an empty string, which is how the tests check that no
    // log was written.
    QString protokoll(const char* name) const
    {
        QFile f(UVAFinanzOnlineOrdner() + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    int32_t at = 0, de = 0, amtAT = 0, amtDE = 0, j2024 = 0, jetzt = 0;
    // Each test has its own folder, as the fixture is built anew for it. The folder is deleted
    // with the fixture object, after TearDown has put the old setting back.
    QTemporaryDir export_;
    QString exportVorher;
};

TEST_F(UVAPerioden, TheOverviewShowsTheYearsPeriodsAndTogglesTheirCorrectionFlag)
{
    // December 2023 and January 2024 are stored as printed, February and March as not. December is
    // there to be left out of the list, as it belongs to the year before.
    for (int32_t p : {202312, 202401, 202402, 202403})
        periode(amtAT, p, p <= 202401);
    TBuchungsjahr jahr2024;
    jahr2024.GetPB()->SetStatusFilter({4, 9});
    jahr2024.SetKeyID(j2024);
    jahr2024.GetPB()->Curr();
    // Set before the window opens, because the list is expected to hold this year's periods. The
    // record must live as long as the window may use it.
    AktBuchungsJahr = &jahr2024;
    auto* b = Befehl<TfmUVAB>("miSteuernundMeldungenSteuerprotokolleUVAUebersicht");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("UVA-Übersicht"));
    EXPECT_EQ(Spalte(b, 1), (QStringList {QStringLiteral("1.2024"), QStringLiteral("2.2024"), QStringLiteral("3.2024")}))
        << "only the current fiscal year";
    EXPECT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A")}));
    EXPECT_EQ(Spalte(b, 2), (QStringList {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Nein")}));
    EXPECT_EQ(Spalte(b, 3), (QStringList {QString(), QString(), QString()}));
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // The menu is never popped up here, so its signal is sent by hand; the visibility and captions
    // of the actions are checked after it.
    emit b->pmCommand->aboutToShow();
    EXPECT_FALSE(b->acNichtGedruckt->isVisible()) << "internal entries only for the internal administrator";
    EXPECT_FALSE(b->acGedruckt->isVisible()) << "only a consolidation client";
    EXPECT_EQ(b->acBerichtigung->text(), QStringLiteral("Berichtigung setzen"));
    b->acBerichtigung->trigger();
    EXPECT_EQ(stand(amtAT, 202401), (Stand {true, true}));
    EXPECT_EQ(Spalte(b, 3).value(0), QStringLiteral("Ja"));
    // The row is picked and the signal sent again before the caption is read, as the first toggle
    // has changed the record behind the row.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    emit b->pmCommand->aboutToShow();
    EXPECT_EQ(b->acBerichtigung->text(), QStringLiteral("Berichtigung zurücksetzen"));
    b->acBerichtigung->trigger();
    EXPECT_EQ(stand(amtAT, 202401), (Stand {true, false})) << "toggled twice: as before";
}

// The overview opens on the first period of the year of the company's own tax office, and turns
// to the new year's first one when the fiscal year changes.
TEST_F(UVAPerioden, TheOverviewOpensOnTheFirstPeriodOfTheOwnTaxOffice)
{
    for (int32_t amtID : {amtAT, amtDE})
        for (int32_t p : {202401, 202402})
            periode(amtID, p, false);
    TBuchungsjahr jahr2024;
    jahr2024.GetPB()->SetStatusFilter({4, 9});
    jahr2024.SetKeyID(j2024);
    jahr2024.GetPB()->Curr();
    AktBuchungsJahr = &jahr2024;
    {
        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.fHausfinanzamt_ID = amtDE;
        f.GetPB()->Insert();
        ASSERT_EQ(f.GetPB()->status(), 0);
    }
    // Called after the insert, so that the company record it provides carries the German office;
    // the check of fHausfinanzamt_ID below makes sure of that.
    CreateFirmenStamm();
    ASSERT_NE(firmenStamm, nullptr);
    ASSERT_EQ(int32_t(firmenStamm->fHausfinanzamt_ID), amtDE);
    auto* b = Befehl<TfmUVAB>("miSteuernundMeldungenSteuerprotokolleUVAUebersicht");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("D")}));
    // The list is ordered A, A, D, D, so the expected record is its third row. A window that
    // merely took the top row would answer the Austrian office here.
    auto* u = dynamic_cast<TBaseUVA*>(b->GetDataRec());
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(int32_t(u->fHausfinanzamt_ID), amtDE);
    EXPECT_EQ(int32_t(u->fMwst_Periode), 202401);

    // A change of the fiscal year turns the overview to the new year's periods, from the first.
    const int32_t j2025 = jahr(2025);
    for (int32_t amtID : {amtAT, amtDE})
        periode(amtID, 202503, false);
    TBuchungsjahr jahr2025;
    jahr2025.GetPB()->SetStatusFilter({4, 9});
    jahr2025.SetKeyID(j2025);
    jahr2025.GetPB()->Curr();
    // The new year is in place before the message goes out; the message itself carries the ID of
    // the old year. sendEvent delivers at once and does not take ownership, so the event can live
    // on the stack.
    AktBuchungsJahr = &jahr2025;
    TShellMessageEvent gewechselt(FMainFibuBJ::WM_BJGEWECHSELT, j2024, 0);
    QCoreApplication::sendEvent(b, &gewechselt);
    QApplication::processEvents();
    EXPECT_EQ(Spalte(b, 1), (QStringList {QStringLiteral("3.2025"), QStringLiteral("3.2025")}));
    // The record is asked for again after the change of year instead of using the pointer from
    // before. The year's only month is March, so the first period is 202503 and not January.
    u = dynamic_cast<TBaseUVA*>(b->GetDataRec());
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(int32_t(u->fHausfinanzamt_ID), amtDE);
    EXPECT_EQ(int32_t(u->fMwst_Periode), 202503);
}

TEST_F(UVAPerioden, APaymentRunSeesThePrintedQuarterEndsOfTheLastFiveMonths)
{
    quartalsweise(amtAT, jetzt);
    const QDate heute = QDate::currentDate();
    std::vector<int32_t> monate;
    // Oldest month first, the current one last. In February 2025 this gives 202410, 202411,
    // 202412, 202501 and 202502. addMonths shortens the day where needed (31 July less one month
    // is 30 June), so no month is skipped or doubled.
    for (int i = 4; i >= 0; --i) {
        const QDate m = heute.addMonths(-i);
        monate.push_back(m.year() * 100 + m.month());
    }
    // A printed period from before the five months, which neither expected list contains.
    const QDate alt = heute.addMonths(-6);
    const int32_t zuAlt = alt.year() * 100 + alt.month();
    // Every second month printed, and each of them for the German office too.
    for (size_t i = 0; i < monate.size(); ++i) {
        periode(amtAT, monate[i], i % 2 == 0);
        periode(amtDE, monate[i], true);
    }
    periode(amtAT, zuAlt, true);
    // Answers the periods a payment run would offer. The flag is set before the window is built,
    // and each call uses a fresh one. Every stored period is put to Zeigen, and only its number is
    // kept, so a German quarter end let through would show up as a duplicate.
    auto gezeigt = [&](bool admin) {
        InternerAdmin = admin;
        TfmUVAB b;
        b.InitFuerZahlungsverkehr();
        std::vector<int32_t> out;
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (b.Zeigen(&u))
                out.push_back(u.fMwst_Periode);
        // Sorted because the expected lists ascend, while the records come in whatever order the
        // table gives them.
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<int32_t> quartalsende, gedruckteQuartalsende;
    // The month is the rest by 100, and a quarter ends where that divides by 3: 202406 gives 6,
    // then 0. Five months hold quarter ends at positions 0 and 3, 1 and 4, or 2 alone. Even
    // positions are the printed ones, so exactly one printed quarter end is expected on any date.
    for (size_t i = 0; i < monate.size(); ++i)
        if (monate[i] % 100 % 3 == 0) {
            quartalsende.push_back(monate[i]);
            if (i % 2 == 0)
                gedruckteQuartalsende.push_back(monate[i]);
        }
    EXPECT_EQ(gezeigt(false), gedruckteQuartalsende) << "a German office without a vendor account is not offered";
    EXPECT_EQ(gezeigt(true), quartalsende) << "the administrator sees unprinted ones, still only quarter ends";
}

TEST_F(UVAPerioden, ChoosingAPeriodOfAQuarterlyOfficeMarksItsPrintedMonthsAndLogsTheQuarter)
{
    quartalsweise(amtAT, j2024);
    for (int32_t p : {202404, 202405})
        periode(amtAT, p, true);
    // The client's exchange list of the chosen month, read by a consolidation client.
    {
        // The block closes the file before the dialog is used, which is expected to give it
        // another name.
        QFile f(UVAFinanzOnlineOrdner() + QStringLiteral("UV202405.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto hf = lies(amtAT);
    TfmUVASelect dlg;
    dlg.SetHausfinanzamt(hf.get());
    // Date, office and log text are set before Vorbereiten, which fills the list and proposes a
    // period from them. May is already printed, so the proposal moves on to June.
    dlg.fDatum = TDateTime::EncodeDate(2024, 5, 15);
    dlg.SetLogInfo(QStringLiteral("Beleg ER 7"));
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.cbPeriode->count(), 12) << "every month of the fiscal year is made";
    EXPECT_EQ(dlg.cbPeriode->currentData().toInt(), 202406) << "the first unprinted month from the posting's on";
    EXPECT_EQ(dlg.lbText->text(), QStringLiteral("UVA-Periode für das Belegdatum 15.05.2024 wurde bereits gedruckt!"));
    waehlen(dlg, 202405);
    ASSERT_NE(dlg.NeueUVA(), nullptr);
    EXPECT_EQ(int32_t(dlg.NeueUVA()->fMwst_Periode), 202405);
    // Only May was chosen, but April belongs to the same quarter and was printed too. Both lose
    // the printed flag and gain the correction flag.
    EXPECT_EQ(stand(amtAT, 202404), (Stand {false, true}));
    EXPECT_EQ(stand(amtAT, 202405), (Stand {false, true}));
    EXPECT_EQ(stand(amtAT, 202406), (Stand {false, false})) << "an unprinted month needs no correction";
    const QStringList zeilen = protokoll("UV202404.xml.log").split(QStringLiteral("\r\n"));
    ASSERT_GE(zeilen.size(), 7);
    EXPECT_EQ(zeilen[0], QStringLiteral("UVA-Monat A 04.2024 Berichtigt"));
    EXPECT_EQ(zeilen[4], QStringLiteral("Beleg ER 7"));
    EXPECT_EQ(zeilen[6], QString(80, u'-'));
    EXPECT_TRUE(protokoll("UV202405.xml.log").isEmpty()) << "one log, named by the quarter's first month";
    EXPECT_FALSE(QFile::exists(UVAFinanzOnlineOrdner() + QStringLiteral("UV202405.csv")));
    EXPECT_TRUE(QFile::exists(UVAFinanzOnlineOrdner() + QStringLiteral("UV202405_berichtigt.csv"))) << "its list is corrected";
}

TEST_F(UVAPerioden, AMarkedPeriodMarksTheClientsExchangeListOfItCorrected)
{
    // The list a consolidation client reads of this client's month becomes its corrected variant.
    const QString ordner = UVAFinanzOnlineOrdner();
    QDir().mkpath(ordner);
    // Both lists exist from the start, so it is the choice alone that decides which of them is
    // renamed.
    for (const char* name : {"UV202403.csv", "UV202404.csv"}) {
        QFile f(ordner + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Mwst_Art;UVA_Detail_Code;Basis;Steuer;Ktonr;Prozent\r\n");
    }
    periode(amtAT, 202403, true);
    auto hf = lies(amtAT);
    struct Fall {
        int32_t gewaehlt;
        const char* datei;
        bool berichtigt;
    };
    // An unprinted month is not corrected; a printed one is.
    for (const Fall& f : {Fall {202404, "UV202404", false}, Fall {202403, "UV202403", true}}) {
        SCOPED_TRACE(f.gewaehlt);
        TfmUVASelect dlg;
        dlg.SetHausfinanzamt(hf.get());
        dlg.fDatum = TDateTime::EncodeDate(2024, 3, 15);
        dlg.Vorbereiten();
        waehlen(dlg, f.gewaehlt);
        // Exactly one of the two names may exist after each choice: the list is renamed, not
        // copied.
        EXPECT_EQ(QFile::exists(ordner + QString::fromLatin1(f.datei) + QStringLiteral(".csv")), !f.berichtigt);
        EXPECT_EQ(QFile::exists(ordner + QString::fromLatin1(f.datei) + QStringLiteral("_berichtigt.csv")), f.berichtigt);
    }
}

TEST_F(UVAPerioden, AMonthlyPeriodIsMarkedOnlyWhenPrintedAndCancelChoosesNothing)
{
    periode(amtAT, 202403, true);
    auto hf = lies(amtAT);
    struct Fall {
        int32_t gewaehlt;
        Stand danach;
        bool log;
    };
    // The order matters: both rounds look at the log of March. April comes first and must leave
    // none; after the March round the log exists.
    for (const Fall& f : {Fall {202404, Stand {}, false}, Fall {202403, Stand {false, true}, true}}) {
        TfmUVASelect dlg;
        dlg.SetHausfinanzamt(hf.get());
        dlg.fDatum = TDateTime::EncodeDate(2024, 3, 15);
        dlg.SetCustomLabelText(QStringLiteral("Storno"));
        dlg.Vorbereiten();
        EXPECT_EQ(dlg.lbText->text(), QStringLiteral("Storno"));
        waehlen(dlg, f.gewaehlt);
        EXPECT_EQ(stand(amtAT, f.gewaehlt), f.danach) << f.gewaehlt;
        EXPECT_EQ(!protokoll("UV202403.xml.log").isEmpty(), f.log) << f.gewaehlt;
    }
    // The booking dialog's choice: Esc answers no period.
    ui.services.ExpectModal(QStringLiteral("fmUVASelect"), [](TFormBase* f) {
        auto* dlg = qobject_cast<TfmUVASelect*>(f);
        ASSERT_NE(dlg, nullptr);
        Fokus(dlg->cbPeriode);
        QTest::keyClick(dlg->cbPeriode, Qt::Key_Escape);
    });
    EXPECT_EQ(UVAPeriodeAuswaehlen(amtAT, TDateTime::EncodeDate(2024, 3, 15), QString(), QStringLiteral("UVA-Auswahl")), 0);
}

} // namespace
