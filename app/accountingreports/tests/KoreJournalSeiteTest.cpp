// The cost-accounting journal page of the evaluations window as a user meets it: the movements of
// the fiscal year proposed, all of them without dates, and the budget bookings instead where the
// program is set up for the newer budget entry.

#include "app/accountingreports/AuswertungKoreJournal.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/AuswertungFilter.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "bench/BenchAufrufe.h"
#include "app/shell/FMainShared.h"

#include "base/controls/CCtrls.h"
#include "base/utils/IniFiles.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStackedWidget>

namespace {

class KoreJournalSeite : public TAuswertungFenster<BuchenDProgOrdner> {
protected:
    void SetUp() override
    {
        BuchenDProgOrdner::SetUp();
        if (HasFatalFailure())
            return;
        const struct {
            TDateTime tag;
            const char *nr, *kst, *text, *betrag;
            bool budget;
        } bewegungen[] = {
            {datum(2024, 3, 10), "K1", "100", "Miete Buero", "120", false},
            {datum(2024, 4, 20), "K2", "200", "Strom Halle", "80", false},
            {datum(2024, 3, 15), "B1", "100", "Plan Maerz", "500", true},
            {datum(2023, 5, 5), "K0", "100", "Vorjahr", "33", false},
        };
        for (const auto& b : bewegungen)
            qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
                k.SBelegdatum(b.tag);
                k.SDatum(b.tag);
                k.SBelegnummer(QString::fromLatin1(b.nr));
                k.SKst_Code(QString::fromLatin1(b.kst));
                k.SKoart_Code(QStringLiteral("4000"));
                k.SText_1(QString::fromLatin1(b.text));
                k.fBetrag = k.fBetrag_Euro = C(b.betrag);
                k.fBudgetbuchung = b.budget;
            });
        hauptfenster();
    }
    TfmBuchhaltungAuswertung* oeffnen()
    {
        waehlen({"Kostenrechnung", "A&uswertungen", "Kore-&Journal..."});
        return fenster(Auswertung::kKoreJournal);
    }
    QString drucken(TfmBuchhaltungAuswertung* f, const QString& name) { return druckeNachPdf(f, tmp.file(name)); }
    static bool zeile(const QString& s, const char* muster) { return s.contains(QRegularExpression(QString::fromLatin1(muster))); }
    qktest::TempFolder tmp;
};

TEST_F(KoreJournalSeite, TheFiscalYearsMovementsAndWithoutDatesAllOfThemPrint)
{
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsKoreJournal);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Kore-Journal"));
    EXPECT_FALSE(f->cbKoreBudgetNeu->isVisibleTo(f)) << "the program is not set up for the newer budget entry";
    EXPECT_EQ(f->edKoreVon->GetAsDateTime().ToDate(), QDate(2024, 1, 1));
    EXPECT_EQ(f->edKoreBis->GetAsDateTime().ToDate(), QDate(2024, 12, 31));

    QString s = drucken(f, QStringLiteral("jahr.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Kore-Journal"))) << s.toStdString();
    EXPECT_TRUE(zeile(s, "10.03.2024 +K1 +100 +4000 +Miete Buero +120[.,]00")) << s.toStdString();
    EXPECT_TRUE(zeile(s, "20.04.2024 +K2 +200 +4000 +Strom Halle +80[.,]00")) << s.toStdString();
    EXPECT_TRUE(zeile(s, "Summe +200[.,]00")) << s.toStdString();
    for (const char* fehlt : {"Vorjahr", "Plan Maerz"})
        EXPECT_FALSE(s.contains(QString::fromLatin1(fehlt))) << fehlt << "\n" << s.toStdString();

    // Empty dates leave the range open at both ends; reversed dates are turned round.
    tippen(f, f->edKoreVon, QString());
    tippen(f, f->edKoreBis, QString());
    s = drucken(f, QStringLiteral("alle.pdf"));
    EXPECT_TRUE(zeile(s, "05.05.2023 +K0 +100 +4000 +Vorjahr +33[.,]00")) << s.toStdString();
    EXPECT_TRUE(zeile(s, "Summe +233[.,]00")) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Plan Maerz"))) << s.toStdString();
    tippen(f, f->edKoreVon, QStringLiteral("31032024"));
    tippen(f, f->edKoreBis, QStringLiteral("01032024"));
    s = drucken(f, QStringLiteral("maerz.pdf"));
    EXPECT_TRUE(zeile(s, "Summe +120[.,]00")) << s.toStdString();
}

TEST_F(KoreJournalSeite, WhereTheProgramIsSetUpForItTheBudgetBookingsPrintInstead)
{
    TIniFile(ProgOrdnerINST + TfmMainShared::ShellIniName()).WriteString(QStringLiteral("Pfade"), QStringLiteral("KoreBudgetNeu"), QStringLiteral("J"));
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->cbKoreBudgetNeu->isVisibleTo(f));
    f->cbKoreBudgetNeu->setFocus();
    QTest::keyClick(f->cbKoreBudgetNeu, Qt::Key_Space);
    ASSERT_TRUE(f->cbKoreBudgetNeu->isChecked());
    const QString s = drucken(f, QStringLiteral("budget.pdf"));
    EXPECT_TRUE(zeile(s, "15.03.2024 +B1 +100 +4000 +Plan Maerz +500[.,]00")) << s.toStdString();
    EXPECT_TRUE(zeile(s, "Summe +500[.,]00")) << s.toStdString();
    for (const char* fehlt : {"Miete Buero", "Strom Halle"})
        EXPECT_FALSE(s.contains(QString::fromLatin1(fehlt))) << fehlt << "\n" << s.toStdString();
}

// "Filter &verwenden": the user's stored "KoreJournal-Filter" picks the journal's movements.
TEST_F(KoreJournalSeite, TheStoredFilterPicksTheMovements)
{
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbKoreUseFilter->isEnabled());
    QStringList seiten;
    filterTippen(ui, f->nbKoreFilter, {{{QStringLiteral("Kst_Code"), QStringLiteral("200"), QStringLiteral("200")}}}, &seiten);
    EXPECT_EQ(seiten, QStringList {QStringLiteral("KoreJournal-Filter")});
    ASSERT_TRUE(f->cbKoreUseFilter->isEnabled());
    QString s = drucken(f, QStringLiteral("ohne.pdf"));
    EXPECT_TRUE(zeile(s, "Summe +200[.,]00")) << "stored, not used\n" << s.toStdString();
    ankreuzen(f->cbKoreUseFilter, true);
    s = drucken(f, QStringLiteral("kst200.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Strom Halle"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Miete Buero"))) << s.toStdString();
    EXPECT_TRUE(zeile(s, "Summe +80[.,]00")) << s.toStdString();
}

// A stored range of the document date is a key range of the journal's read: only its movements
// are read, while a filter on another field tests every movement of the journal.
TEST_F(KoreJournalSeite, AStoredDateRangeNarrowsTheReadToItsMovements)
{
    for (int i = 0; i < 60; ++i)
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
            const TDateTime tag = Bilanzlisten::Tdt(QDate(2024, 6, 1).addDays(i));
            k.SBelegdatum(tag);
            k.SDatum(tag);
            k.SBelegnummer(QStringLiteral("S%1").arg(i));
            k.SKst_Code(QStringLiteral("300"));
            k.SKoart_Code(QStringLiteral("4000"));
            k.SText_1(QStringLiteral("Serie"));
            k.fBetrag = k.fBetrag_Euro = C("1");
        });
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    tippen(f, f->edKoreVon, QString());
    tippen(f, f->edKoreBis, QString());
    // Dates typed as the program's users type them.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    const auto zurueck = qScopeGuard([vorher] { QLocale::setDefault(vorher); });
    const QString tag = QStringLiteral("20.04.2024");
    const struct {
        QString feld, von, bis;
        bool schluessel;
    } faelle[] = {
        {QStringLiteral("Belegdatum"), tag, tag, true},
        {QStringLiteral("Kst_Code"), QStringLiteral("200"), QStringLiteral("200"), false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.feld.toStdString());
        ASSERT_EQ(fenster(Auswertung::kKoreJournal), f);
        filterTippen(ui, f->nbKoreFilter, {{{fall.feld, fall.von, fall.bis}}});
        ASSERT_EQ(fenster(Auswertung::kKoreJournal), f);
        ankreuzen(f->cbKoreUseFilter, true);
        const QString s = drucken(f, QStringLiteral("%1.pdf").arg(fall.feld));
        EXPECT_TRUE(s.contains(QStringLiteral("Strom Halle"))) << s.toStdString();
        EXPECT_TRUE(zeile(s, "Summe +80[.,]00")) << s.toStdString();

        // The same journal as the page reads it, its engine calls counted.
        Auswertung::TKoreJournalCustomPrintOptions j;
        const std::shared_ptr<TValueFilter> nutzer = Auswertung::ErsterFilter(Auswertung::FilterBenutzer(), Auswertung::kKoreJournal);
        ASSERT_NE(nutzer, nullptr);
        j.Bereich(QDate(), QDate(), nutzer.get());
        TBenchAufrufe aufrufe;
        EXPECT_EQ(j.Positionen().size(), 1u);
        if (fall.schluessel)
            EXPECT_LT(aufrufe.Anzahl(), 10) << "the range's movement alone is read";
        else
            EXPECT_GT(aufrufe.Anzahl(), 60) << "every movement is tested";
    }
}

// The journal's factory builds a record pipeline of the cost movements over the key range of its
// options: index 1 (document date) for the movements, 17 (budget flag first) for the budget
// bookings; without options it names their class for the print dialog, and refuses options of
// another class.
TEST_F(KoreJournalSeite, TheFactoryBuildsARecordPipelineOverTheOptionsKeyRange)
{
    const auto felder = [](TPipelineMgr& m) {
        QStringList r;
        TDataPipeline* p = m.PipelineByName(QStringLiteral("KoreJournal"));
        for (p->First(); !p->Eof(); p->Next())
            r << p->FieldValue(QStringLiteral("Belegnummer")).toString() + u' ' + p->FieldValue(QStringLiteral("Kst_Code")).toString() + u' '
                     + QString::number(p->FieldValue(QStringLiteral("Betrag")).toDouble());
        return r;
    };
    const struct {
        bool budget;
        int keyNo;
        QStringList zeilen;
    } faelle[] = {
        {false, 1, {QStringLiteral("K1 100 120"), QStringLiteral("K2 200 80")}},
        {true, 17, {QStringLiteral("B1 100 500")}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.keyNo);
        Auswertung::TKoreJournalCustomPrintOptions o;
        o.KoreBudgetNeu = fall.budget;
        o.Bereich(QDate(2024, 1, 1), QDate(2024, 12, 31), nullptr);
        ASSERT_NE(o.KoreJournalFilter(), nullptr);
        const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, Auswertung::kKoreJournal, &o);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Name(), QStringLiteral("KoreJournalPipelinMgr"));
        auto* p = dynamic_cast<TMkPipeline*>(m->PipelineByName(QStringLiteral("KoreJournal")));
        ASSERT_NE(p, nullptr) << "a record pipeline";
        EXPECT_EQ(p->UserName(), QStringLiteral("Kore_Journal"));
        EXPECT_EQ(p->RecordClass(), TKoreBewegung::StaticClass());
        EXPECT_EQ(p->Int(QStringLiteral("KeyNo")), fall.keyNo);
        EXPECT_EQ(felder(*m), fall.zeilen);
    }
    std::unique_ptr<TPipelineMgr> ohne(TPipelineFactory::CreatePipelineMgr(nullptr, Auswertung::kKoreJournal, nullptr));
    ASSERT_NE(ohne, nullptr);
    EXPECT_EQ(ohne->CustomPrintOptionsClass(), QStringLiteral("TKoreJournalCustomPrintOptions"));
    TObject fremd;
    EXPECT_THROW(std::unique_ptr<TPipelineMgr>(TPipelineFactory::CreatePipelineMgr(nullptr, Auswertung::kKoreJournal, &fremd)), EConvertError);
}

} // namespace
