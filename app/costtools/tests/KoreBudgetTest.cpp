// Cost-accounting budgets: spread over the months to the cent, copied into the next fiscal year,
// raised by a percentage and redistributed by months, in both storages of a fiscal year.

#include "app/costtools/FKoreBudget.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "app/costtools/FKoreBudgetDialoge.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/KoreBudget.h"
#include "app/costtools/UmlageLauf.h"
#include "app/costtools/tests/FensterTippen.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/services/tests/StdWaitProtokoll.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlSaldoCache.h"
#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include "base/forms/WaitProxy.h"
#include "base/utils/DivUtils.h"
#include "base/values/Validators.h"
#include "tests/ZweiteWaehrung.h"

#include <QtCore/QPointer>
#include <optional>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPlainTextEdit>

using KoreBudget::Kombination;
using KoreBudget::Wert;

class KoreBudget_ : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        k1 = {kst["K1"], 0, koart, pc};
        k2 = {kst["K2"], 0, koart, pc};
        ASSERT_TRUE(Kore::LiesID(jahr2025, j2025));
    }
    static QDate monat(int y, int m) { return QDate(y, m, 1); }
    static Wert w(const char* b) { return {C(b), C(b)}; }
    void monate(const Kombination& k, int y, std::initializer_list<const char*> werte)
    {
        int m = 1;
        for (const char* b : werte)
            KoreBudget::Schreiben(k, monat(y, m++), w(b));
    }
    static std::vector<Currency> lesen(const Kombination& k, int y)
    {
        std::vector<Currency> r;
        for (int m = 1; m <= 12; ++m)
            r.push_back(KoreBudget::Lesen(k, monat(y, m)).eins);
        return r;
    }
    static std::vector<Currency> cs(std::initializer_list<const char*> werte)
    {
        std::vector<Currency> r;
        for (const char* b : werte)
            r.push_back(C(b));
        return r;
    }
    static Currency summe(const std::vector<Currency>& v)
    {
        Currency s;
        for (Currency c : v)
            s += c;
        return s;
    }
    TBuchungsjahr& jahr2024()
    {
        Kore::LiesID(jahr2024_, j2024);
        return jahr2024_;
    }
    // The month balance row of a cost-centre combination.
    bool saldoZeile(TBaseKoreSaldoMonat& s, const Kombination& k, int y, int m) const
    {
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKst_Koart(k.kst, koart, int16_t(y), int16_t(m), pc);
        s.GetPB()->Get(5);
        return s.GetPB()->status() == 0;
    }
    // The open fiscal year becomes 2025, as after the change of year in the main window.
    void nach2025() { AktBuchungsJahr = &jahr2025; }
    void budgetNeu(TBuchungsjahr& j)
    {
        gebucht([&] {
            TBuchungsjahr r;
            Kore::LiesID(r, j.fID);
            r.fKoreBudgetNeu = true;
            r.GetPB()->Update();
        });
        j.fKoreBudgetNeu = true;
    }

    // "Budget erfassen" of the main menu (or "Budget Neu" for a year of budget bookings), the
    // command the program's start installs.
    static TfmKoreBudget* budgetFenster(bool neu = false)
    {
        auto erfassen = FMainFibuModulBefehle().value(neu ? QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetNeu")
                                                          : QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgeterfassen"));
        EXPECT_TRUE(bool(erfassen)) << "installed by the program's start";
        if (!erfassen)
            return nullptr;
        erfassen(nullptr);
        TfmKoreBudget* f = TfmKoreBudget::Offen();
        if (f)
            aktivieren(f);
        return f;
    }

    // The budget window with profit centre P1, cost centre K1 and the cost type typed.
    static QPointer<TfmKoreBudget> fensterFuer(const QString& koart, bool neu = false)
    {
        QPointer<TfmKoreBudget> f = budgetFenster(neu);
        if (f)
            for (const auto& [feld, text] : {std::pair<QWidget*, QString> {f->edProfit, QStringLiteral("P1")}, {f->edKst, QStringLiteral("K1")},
                                             {f->edKoart, koart}})
                feldTippen(f, feld, text);
        return f;
    }

    Kombination k1, k2;
    TBuchungsjahr jahr2025, jahr2024_;
};

TEST_F(KoreBudget_, SpreadingCarriesTheRoundingAndTheLastMonatWithAWeightTakesTheRest)
{
    const struct {
        const char* betrag;
        std::vector<Currency> gewichte, erwartet;
    } faelle[] = {
        {"1000", std::vector<Currency>(12, Currency(1)),
         cs({"83.33", "83.34", "83.33", "83.33", "83.34", "83.33", "83.33", "83.34", "83.33", "83.33", "83.34", "83.33"})},
        {"700", std::vector<Currency>(7, Currency(1)), cs({"100", "100", "100", "100", "100", "100", "100"})},
        // No weights at all: equal months.
        {"12", std::vector<Currency>(4, Currency()), cs({"3", "3", "3", "3"})},
        // Weights whose sum is 0: equal, and the rest to the last month with a weight.
        {"0.10", cs({"5", "-5", "0"}), cs({"0.03", "0.04", "0.03"})},
        {"100", cs({"1", "3", "0"}), cs({"25", "75", "0"})},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrag);
        const auto r = KoreBudget::Verteilen(C(f.betrag), f.gewichte);
        EXPECT_EQ(r, f.erwartet);
        EXPECT_EQ(summe(r), C(f.betrag));
    }
}

TEST_F(KoreBudget_, ABudgetIsCopiedToTheNextYearRaisedAndRedistributedByMonths)
{
    // 2024: 1,200.00 spread by hand, more in the first quarter.
    monate(k1, 2024, {"200", "200", "200", "50", "50", "50", "50", "50", "50", "100", "100", "100"});
    monate(k2, 2024, {"10", "10", "10", "10", "10", "10", "10", "10", "10", "10", "10", "10"});
    nach2025();
    // Something already in 2025 goes: the copy replaces the year's budget.
    KoreBudget::Schreiben(k2, monat(2025, 5), w("999"));
    EXPECT_EQ(KoreBudget::Kopieren({}), 24);
    EXPECT_EQ(lesen(k1, 2025), lesen(k1, 2024));
    EXPECT_EQ(lesen(k2, 2025), std::vector<Currency>(12, C("10")));

    // Plus 10 % month by month.
    EXPECT_EQ(KoreBudget::Erhoehen(C("10"), false, {}), 2);
    EXPECT_EQ(lesen(k1, 2025), cs({"220", "220", "220", "55", "55", "55", "55", "55", "55", "110", "110", "110"}));
    EXPECT_EQ(summe(lesen(k1, 2025)), C("1320"));
    EXPECT_EQ(lesen(k1, 2024)[0], C("200")) << "the prior year stays";

    // The raised total equally over the months, then back by the prior year's budget.
    KoreBudget::NeuAufteilen(k1, jahr2025, bakZwoelftel);
    EXPECT_EQ(lesen(k1, 2025), std::vector<Currency>(12, C("110")));
    KoreBudget::NeuAufteilen(k1, jahr2025, bakVorjahrBudget);
    EXPECT_EQ(lesen(k1, 2025), cs({"220", "220", "220", "55", "55", "55", "55", "55", "55", "110", "110", "110"}));
    EXPECT_EQ(KoreBudget::Aufteilung(k1, jahr2025), bakVorjahrBudget);

    // Months moved by hand with the same total: redistributing all follows the prior year again.
    KoreBudget::Schreiben(k1, monat(2025, 1), w("0"));
    KoreBudget::Schreiben(k1, monat(2025, 2), w("440"));
    EXPECT_EQ(KoreBudget::AlleBudgetNeuAufteilen(), 1) << "only the kinds that follow data";
    EXPECT_EQ(lesen(k1, 2025), cs({"220", "220", "220", "55", "55", "55", "55", "55", "55", "110", "110", "110"}));
    EXPECT_EQ(lesen(k2, 2025), std::vector<Currency>(12, C("11"))) << "a budget of its own kind stays";
}

TEST_F(KoreBudget_, TheYearsTotalRaisedEvenlyLeavesTheRestInTheLastMonth)
{
    nach2025();
    monate(k1, 2025, {"1000", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    KoreBudget::Erhoehen(C("0"), true, {});
    EXPECT_EQ(lesen(k1, 2025), cs({"83.33", "83.33", "83.33", "83.33", "83.33", "83.33", "83.33", "83.33", "83.33", "83.33", "83.33", "83.37"}));
    // A negative percentage lowers, and the filter keeps other cost centres out.
    monate(k2, 2025, {"100"});
    KoreBudget::Filter nurK2;
    nurK2.kstVon = nurK2.kstBis = QStringLiteral("K2");
    EXPECT_EQ(KoreBudget::Erhoehen(C("-50"), false, nurK2), 1);
    EXPECT_EQ(lesen(k2, 2025)[0], C("50"));
    EXPECT_EQ(lesen(k1, 2025)[0], C("83.33"));
}

TEST_F(KoreBudget_, TheAnnualCopySpreadsEvenlyWithTheExactRest)
{
    monate(k1, 2024, {"1000"});
    nach2025();
    KoreBudget::KopierOptionen o;
    o.jahrDiv12 = true;
    KoreBudget::Kopieren(o);
    EXPECT_EQ(lesen(k1, 2025), cs({"83.33", "83.33", "83.33", "83.33", "83.34", "83.33", "83.34", "83.33", "83.34", "83.33", "83.34", "83.33"}));
    EXPECT_EQ(summe(lesen(k1, 2025)), C("1000"));
}

TEST_F(KoreBudget_, AYearOfBudgetBookingsKeepsOneBookingPerMonthAndTheBalancesFollow)
{
    monate(k1, 2024, {"100", "200"});
    nach2025();
    KoreBudget::KopierOptionen o;
    o.altAufNeu = false;
    budgetNeu(jahr2025);
    KoreBudget::Kopieren(o);
    EXPECT_EQ(lesen(k1, 2025)[1], C("200"));
    // The booking carries its journal entry "B" + yyyymm and the month balance shows it.
    TBaseKoreBewegung b;
    int buchungen = 0;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fBudgetbuchung && b.LDatum().ToDate().year() == 2025) {
            ++buchungen;
            TJournalHeader h;
            ASSERT_TRUE(Kore::LiesID(h, b.fJouHead_ID));
            EXPECT_EQ(h.LBelegnummer().trimmed(), QStringLiteral("B2025") + b.LDatum().ToDate().toString(QStringLiteral("MM")));
        }
    EXPECT_EQ(buchungen, 2);
    TBaseKoreSaldoMonat s;
    ASSERT_TRUE(saldoZeile(s, k1, 2025, 2));
    EXPECT_EQ(Currency(s.fBudget_1), C("200"));
    // Redistributing writes bookings, never the balance's budget fields directly.
    KoreBudget::NeuAufteilen(k1, jahr2025, bakZwoelftel);
    EXPECT_EQ(lesen(k1, 2025), std::vector<Currency>(12, C("25")));
    s.GetPB()->Get(5);
    EXPECT_EQ(Currency(s.fBudget_1), C("25"));
    // A month set to 0 loses its booking.
    KoreBudget::Schreiben(k1, monat(2025, 3), w("0"));
    EXPECT_EQ(KoreBudget::Lesen(k1, monat(2025, 3)), Wert {});
}

TEST_F(KoreBudget_, AFailingCopyLeavesTheYearsBudgetAndLockedMonthsAreReadOnly)
{
    monate(k1, 2024, {"100"});
    // A 2024 budget without profit centre, and no default profit centre to take it.
    gebucht([&] {
        TKoreSaldoMonat r;
        r.Init();
        r.fKst_ID = kst["K3"];
        r.fKoart_ID = koart;
        r.fJahr = 2024;
        r.fMonat = 6;
        r.fBudget_1 = C("5");
        r.fBudget_2 = C("5");
        r.GetPB()->Insert();
    });
    firmenStamm->fDefProfitcenter_ID = 0;
    nach2025();
    KoreBudget::Schreiben(k2, monat(2025, 1), w("77"));
    EXPECT_THROW(KoreBudget::Kopieren({}), EValidationViolation);
    EXPECT_EQ(lesen(k2, 2025)[0], C("77")) << "nothing cleared";
    EXPECT_EQ(lesen(k1, 2025)[0], C("0")) << "nothing written";

    // The lock on 31 January 2025 makes January read-only for every budget function.
    gebucht([&] {
        TBuchungsjahr r;
        Kore::LiesID(r, j2025);
        r.SBelegdatum_Sperre(datum(2025, 1, 31));
        r.GetPB()->Update();
    });
    Kore::LiesID(jahr2025, j2025);
    EXPECT_THROW(KoreBudget::Schreiben(k2, monat(2025, 1), w("1")), EValidationViolation);
    EXPECT_THROW(KoreBudget::Erhoehen(C("10"), false, {}), EValidationViolation);
    EXPECT_EQ(lesen(k2, 2025)[0], C("77"));
    KoreBudget::Schreiben(k2, monat(2025, 2), w("1"));
    EXPECT_EQ(lesen(k2, 2025)[1], C("1")) << "February stays open";
}

// More month rows than one read fetches: every row of the year gets the prior year's budget to the
// cent in both columns or 0, the balance cache of each cost centre or cost object written is marked
// invalid, and a failure in the middle of the writes leaves the year and its cache as they were.
TEST_F(KoreBudget_, ACopyOfManyRowsWritesEveryRowToTheCentMarksTheCacheAndAFailureLeavesTheYear)
{
    const int32_t t1 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    const Kombination traeger {0, t1, koart, pc};
    std::vector<Kombination> stellen {k1};
    for (int i = 1; i < 95; ++i)
        stellen.push_back({kst["K3"] + 1000 + i, 0, koart, pc});
    auto quellWert = [](size_t i, int m) {
        const Currency c = Currency::FromString(QStringLiteral("%1.%2").arg(i * 10 + size_t(m)).arg(m * 7 % 100, 2, 10, QChar(u'0')));
        return Wert {c, c + c};
    };
    auto zeile = [&](const Kombination& k, int m, const Wert& w) {
        TBaseKoreSaldoMonat r;
        r.Init();
        r.fKst_ID = k.kst;
        r.fKtr_ID = k.ktr;
        r.fKoart_ID = k.koart;
        r.fProfitcenter_ID = k.profit;
        r.fJahr = 2024;
        r.fMonat = int16_t(m);
        r.fBudget_1 = w.eins;
        r.fBudget_2 = w.zwei;
        r.GetPB()->Insert();
        return int32_t(r.fID);
    };
    gebucht([&] {
        for (size_t i = 0; i < stellen.size(); ++i)
            for (int m = 1; m <= 12; ++m)
                zeile(stellen[i], m, quellWert(i, m));
        zeile(traeger, 2, {C("12.34"), C("56.78")});
    });
    nach2025();
    // 2025 before: a month of K1 with the same budget, one of the second cost centre with another,
    // one of K2 that the prior year has none for.
    KoreBudget::Schreiben(k1, monat(2025, 3), quellWert(0, 3));
    KoreBudget::Schreiben(stellen[1], monat(2025, 5), w("999"));
    KoreBudget::Schreiben(k2, monat(2025, 7), w("50"));
    const QString budgetK2 = SaldoCacheSchluessel(QStringLiteral("B"), k2.kst, 0),
                  budgetZweite = SaldoCacheSchluessel(QStringLiteral("B"), stellen[1].kst, 0);
    // The 2025 cache entry of a key: whether it is valid, none when there is none.
    auto cacheLesen = [&](TSaldoCache& c, const QString& art) {
        c.GetPB()->SetStatusFilter({4});
        c.SetKeyArt(art, j2025);
        c.GetPB()->Curr();
        return c.GetPB()->status() == 0;
    };
    auto gueltig = [&](const QString& art) {
        TSaldoCache c;
        return cacheLesen(c, art) ? std::optional<bool>(c.fGueltig) : std::nullopt;
    };
    gebucht([&] {
        for (const QString& art : {budgetK2, budgetZweite}) {
            TSaldoCache c;
            ASSERT_TRUE(cacheLesen(c, art)) << "made by the writes above";
            c.fGueltig = true;
            c.GetPB()->Update();
        }
    });
    auto wieVorher = [&] {
        EXPECT_EQ(KoreBudget::Lesen(stellen[1], monat(2025, 5)), w("999"));
        EXPECT_EQ(KoreBudget::Lesen(k2, monat(2025, 7)), w("50"));
        EXPECT_EQ(KoreBudget::Lesen(stellen[2], monat(2025, 1)), Wert {});
        EXPECT_EQ(gueltig(budgetK2), true);
        EXPECT_EQ(gueltig(budgetZweite), true);
    };

    // A prior-year row without cost type fails the copy after the other rows were written.
    int32_t ohneKostenart = 0;
    gebucht([&] { ohneKostenart = zeile({kst["K3"] + 2000, 0, 0, pc}, 12, w("1")); });
    EXPECT_THROW(KoreBudget::Kopieren({}), EValidationViolation);
    wieVorher();
    gebucht([&] {
        TKoreSaldoMonat r;
        ASSERT_TRUE(Kore::LiesID(r, ohneKostenart));
        r.GetPB()->Remove();
    });

    EXPECT_EQ(KoreBudget::Kopieren({}), int(stellen.size()) * 12 + 1);
    // Both columns as the prior year's row holds them.
    auto spalten = [](const TBaseKoreSaldoMonat& r) { return Wert {r.fBudget_1, r.fBudget_2}; };
    for (size_t i = 0; i < stellen.size(); ++i)
        for (int m = 1; m <= 12; ++m) {
            TBaseKoreSaldoMonat r;
            ASSERT_TRUE(saldoZeile(r, stellen[i], 2025, m)) << i << "/" << m;
            ASSERT_EQ(spalten(r), quellWert(i, m)) << i << "/" << m;
        }
    EXPECT_EQ(KoreBudget::Lesen(traeger, monat(2025, 2)), KoreBudget::Lesen(traeger, monat(2024, 2)));
    EXPECT_NE(KoreBudget::Lesen(traeger, monat(2025, 2)), Wert {});
    EXPECT_EQ(KoreBudget::Lesen(k2, monat(2025, 7)), Wert {}) << "no budget in the prior year";
    EXPECT_EQ(gueltig(budgetK2), false);
    EXPECT_EQ(gueltig(budgetZweite), false);
    for (const char* art : {"S", "B", "M", "T"})
        EXPECT_EQ(gueltig(SaldoCacheSchluessel(QString::fromLatin1(art), 0, t1)), false) << art << " of a new row";
}

TEST_F(KoreBudget_, TheMenusCopyDialogAsksAndTheIncreaseDialogRaisesByTheTypedPercentage)
{
    monate(k1, 2024, {"1000"});
    nach2025();
    auto kopieren = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetkopieren"));
    auto erhoehen = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetErhoehen"));
    ASSERT_TRUE(bool(kopieren) && bool(erhoehen)) << "installed by the program's start";
    auto aktiv = [](QWidget* d) { aktivieren(d); };
    // The first answer No keeps everything; then Yes copies the year's value spread evenly.
    for (const int antwort : {int(mrNo), int(mrYes)}) {
        ui.services.ExpectMessage(QStringLiteral("Sind Sie im richtigen Buchungsjahr und haben Sie eine aktuelle Sicherung?"), mrYes);
        ui.services.ExpectModal(QStringLiteral("fmKoreBudgetKopieren"), [&](TFormBase* form) {
            auto* d = static_cast<TfmKoreBudgetKopieren*>(form);
            aktiv(d);
            EXPECT_TRUE(d->edInfo->toPlainText().startsWith(QLatin1String("Es werden alle Budget-Werte aus dem Vorjahr 01.01.2024 - 31.12.2024")));
            d->cbJahrDiv12->setFocus();
            buchenDTaste(d, Qt::Key_Space, QStringLiteral(" "));
            EXPECT_TRUE(d->cbJahrDiv12->isChecked());
            ASSERT_NE(d->pmCommand, nullptr);
            QStringList befehle;
            for (QAction* a : d->pmCommand->actions())
                befehle << a->text() + u'=' + a->shortcut().toString();
            EXPECT_EQ(befehle, (QStringList {QStringLiteral("OK=F12"), QStringLiteral("Abbrechen=Esc")}));
            ui.services.ExpectMessage(QStringLiteral("Achtung! Alle Budgetwerte des aktuellen Buchungsjahres gehen verloren!\r\nWollen Sie wirklich fortfahren?"),
                                      antwort);
            // The button the first time, its pop-up command F12 the second.
            if (antwort == mrNo) {
                d->nbOk->setFocus();
                buchenDTaste(d, Qt::Key_Space, QStringLiteral(" "));
                EXPECT_EQ(d->ModalResult(), mrNone);
                buchenDTaste(d, Qt::Key_Escape);
                EXPECT_EQ(d->ModalResult(), mrCancel) << "Esc cancels";
            } else {
                d->cbNurKst->setFocus();
                buchenDTaste(d, Qt::Key_F12);
                EXPECT_EQ(d->ModalResult(), mrOk);
            }
            if (d->ModalResult() == mrNone)
                d->nbCancel->click();
        });
        kopieren(nullptr);
        EXPECT_EQ(lesen(k1, 2025)[4], antwort == mrYes ? C("83.34") : C("0"));
    }
    ui.services.ExpectMessage(QStringLiteral("Erstellen Sie bitte unbedingt eine Sicherung bevor Sie das Budget automatisiert ändern!"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmKoreBudgetErhoehung"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKoreBudgetErhoehung*>(form);
        aktiv(d);
        ASSERT_EQ(QApplication::focusWidget(), d->edProzent);
        buchenDTippen(d, QStringLiteral("10"));
        d->nbOk->setFocus();
        buchenDTaste(d, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    {
        const auto aufraeumen = qScopeGuard([&] {
            PlugOutWaitForm(warten);
            delete warten;
        });
        erhoehen(nullptr);
        EXPECT_FALSE(warten->titel.isEmpty()) << "the walk over the month balances ran under the wait window";
        EXPECT_EQ(GetWaitCount(), 0) << "closed again";
    }
    EXPECT_EQ(summe(lesen(k1, 2025)), C("1100"));
    EXPECT_EQ(lesen(k1, 2025)[0], C("91.66"));
}

TEST_F(KoreBudget_, TheBudgetWindowSpreadsTheTypedYearAndSavesItToTheCombinationShown)
{
    QPointer<TfmKoreBudget> f = budgetFenster();
    ASSERT_NE(f.data(), nullptr);
    auto feld = [&](QWidget* w, const QString& text) { feldTippen(f, w, text); };
    feld(f->edProfit, QStringLiteral("P1"));
    EXPECT_FALSE(f->nbOk->isEnabled()) << "no cost centre and cost type yet";
    feld(f->edKst, QStringLiteral("K1"));
    feld(f->edKoart, QStringLiteral("KA1"));
    ASSERT_TRUE(f->nbOk->isEnabled());
    EXPECT_EQ(f->AnzahlMonate, 12);
    EXPECT_EQ(f->lbBudget[0]->text(), QStringLiteral("&1. 2024"));
    EXPECT_TRUE(f->rbAufteilungGleichmaessig->isChecked());

    feld(f->edJahresBudget, QStringLiteral("1000"));
    const auto erwartet = cs({"83.33", "83.34", "83.33", "83.33", "83.34", "83.33", "83.33", "83.34", "83.33", "83.33", "83.34", "83.33"});
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(f->edBudget[i]->GetAsCurrency(), erwartet[i]) << i;

    // Another cost centre: the months typed go to K1 first, stored with the cost centre's sign.
    feld(f->edKst, QStringLiteral("K2"));
    std::vector<Currency> gespeichert;
    for (Currency c : erwartet)
        gespeichert.push_back(-c);
    EXPECT_EQ(lesen(k1, 2024), gespeichert);
    EXPECT_EQ(f->edJahresBudget->GetAsCurrency(), C("0")) << "K2 has no budget yet";

    // Back on K1 the months show as stored; a month typed by hand makes the kind "Individuell".
    feld(f->edKst, QStringLiteral("K1"));
    EXPECT_EQ(f->edJahresBudget->GetAsCurrency(), C("1000"));
    feld(f->edBudget[0], QStringLiteral("200"));
    EXPECT_TRUE(f->rbAufteilungIndividuell->isChecked());
    EXPECT_EQ(f->edJahresBudget->GetAsCurrency(), C("1116.67"));
    f->nbOk->setFocus();
    buchenDTaste(f, Qt::Key_Space, QStringLiteral(" "));
    QApplication::processEvents();
    EXPECT_TRUE(f.isNull() || !f->isVisible()) << "OK closes the window";
    EXPECT_EQ(KoreBudget::Lesen(k1, monat(2024, 1)).eins, C("-200"));
    EXPECT_EQ(KoreBudget::Aufteilung(k1, jahr2024()), bakHaendisch);
}

TEST_F(KoreBudget_, PostingBudgetAmountsAddsThemToTheCostCentreAndOppositeToTheCostObject)
{
    const int32_t t1 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    auto buchen = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetbuchen"));
    ASSERT_TRUE(bool(buchen)) << "installed by the program's start";
    buchen(nullptr);
    QPointer<TfmKoreBudget> f = TfmKoreBudget::Offen(true);
    ASSERT_NE(f.data(), nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Kore Budget buchen"));
    EXPECT_EQ(f->nbOk->text(), QStringLiteral("Buchen"));
    aktivieren(f);
    auto feld = [&](QWidget* w, const QString& text) { feldTippen(f, w, text); };
    feld(f->edProfit, QStringLiteral("P1"));
    feld(f->edKst, QStringLiteral("K1"));
    feld(f->edKtr, QStringLiteral("T1"));
    feld(f->edKoart, QStringLiteral("KA1"));
    EXPECT_EQ(f->edKst->text(), QStringLiteral("K1")) << "both may be set when posting";
    for (int mal = 1; mal <= 2; ++mal) {
        feld(f->edJahresBudget, QStringLiteral("1200"));
        f->nbOk->setFocus();
        buchenDTaste(f, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(f->edJahresBudget->GetAsCurrency(), C("0")) << "the amounts posted are cleared";
        EXPECT_EQ(lesen(k1, 2024), std::vector<Currency>(12, C("-100") * double(mal)));
        EXPECT_EQ(lesen({0, t1, koart, pc}, 2024), std::vector<Currency>(12, C("100") * double(mal)));
    }
    f->close();
}

TEST_F(KoreBudget_, ChangingTheKindOfChosenBudgetsRedistributesThemByThePriorYear)
{
    monate(k1, 2023, {"600", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "600"});
    monate(k1, 2024, {"100", "100", "100", "100", "100", "100", "100", "100", "100", "100", "100", "100"});
    monate(k2, 2024, {"100", "100", "100", "100", "100", "100", "100", "100", "100", "100", "100", "100"});
    gebucht([&] {
        TBaseKostenstelle r;
        ASSERT_TRUE(Kore::LiesID(r, kst["K1"]));
        r.SBezeichnung(QStringLiteral("Werkstatt"));
        r.GetPB()->Update();
    });
    auto aendern = FMainFibuModulBefehle().value(QStringLiteral("acKoreBudgetAufteilungsartAendern"));
    ASSERT_TRUE(bool(aendern)) << "installed by the program's start";
    ui.services.ExpectMessage(QStringLiteral("Erstellen Sie bitte unbedingt eine Sicherung bevor Sie das Budget automatisiert ändern!"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmKoreBudgetAufteilungsart"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKoreBudgetAufteilungsart*>(form);
        aktivieren(d);
        // One of cost centres and cost objects stays chosen; a range is open exactly while its box is checked.
        auto umschalten = [&](QCheckBox* box) {
            box->setFocus();
            buchenDTaste(d, Qt::Key_Space, QStringLiteral(" "));
        };
        auto wahl = [&] {
            return QString::number(d->cbKostenstellen->isChecked()) + QString::number(d->edKstVon->isEnabled())
                   + QString::number(d->edKstBis->isEnabled()) + u'|' + QString::number(d->cbKostentraeger->isChecked())
                   + QString::number(d->edKtrVon->isEnabled()) + QString::number(d->edKtrBis->isEnabled());
        };
        umschalten(d->cbKostentraeger);
        EXPECT_EQ(wahl(), QStringLiteral("111|000"));
        umschalten(d->cbKostenstellen);
        EXPECT_EQ(wahl(), QStringLiteral("000|111")) << "clearing both checks the other box again";
        // The titles of the other two ranges act as the cost-object box: the choice stands.
        for (QLabel* titel : {d->lbProfitcenter, d->lbKostenart}) {
            QTest::mouseClick(titel, Qt::LeftButton);
            EXPECT_EQ(wahl(), QStringLiteral("000|111")) << titel->text().toStdString();
        }
        umschalten(d->cbKostenstellen);
        EXPECT_EQ(wahl(), QStringLiteral("111|111"));
        // The upper bound follows the lower one; both name their cost centre.
        feldTippen(d, d->edKstVon, QStringLiteral("K1"));
        EXPECT_EQ(d->edKstBis->text(), QStringLiteral("K1"));
        ASSERT_NE(d->NameBei(d->edKstBis), nullptr);
        EXPECT_EQ(d->NameBei(d->edKstVon)->text(), QStringLiteral("Werkstatt"));
        EXPECT_EQ(d->NameBei(d->edKstBis)->text(), QStringLiteral("Werkstatt"));
        d->rbArt[bakVorjahrBudget]->setFocus();
        buchenDTaste(d, Qt::Key_Space, QStringLiteral(" "));
        ASSERT_TRUE(d->rbArt[bakVorjahrBudget]->isChecked());
        QStringList befehle;
        for (QAction* a : d->pmCommand->actions())
            befehle << a->text() + u'|' + a->shortcut().toString();
        EXPECT_EQ(befehle, (QStringList {"&OK|F12", "&Abbrechen|Esc"}));
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    aendern(nullptr);
    EXPECT_EQ(lesen(k1, 2024), cs({"600", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "600"}));
    EXPECT_EQ(KoreBudget::Aufteilung(k1, jahr2024()), bakVorjahrBudget);
    EXPECT_EQ(lesen(k2, 2024), std::vector<Currency>(12, C("100"))) << "outside the range";
}

// Under the client option TVB a cost type marked "-" in its fourth character keeps a cost
// centre's budget as typed (an expense, red, "Ausgabe") and a negative year is taken as its
// amount; the prior year's budget is taken over by its button; F12 saves, and every amount keeps
// its alternative currency at the buying rate.
TEST_F(KoreBudget_, TheClientsSignOptionTheTakeoverFromThePriorYearAndTheSecondCurrency)
{
    qktest::ZweiteWaehrung zweite;
    zweite.setzen("CHF", false);
    const int32_t aufwand = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("400-")); })->fID;
    gebucht([&] {
        MandantDivEinstellung->STVB(true);
        MandantDivEinstellung->GetPB()->Update();
    });
    const Kombination k {kst["K1"], 0, aufwand, pc};
    // The prior year: 10 in every month but the last, 20 there.
    for (int m = 1; m <= 12; ++m)
        KoreBudget::Schreiben(k, monat(2023, m), w(m == 12 ? "20" : "10"));

    QPointer<TfmKoreBudget> f = fensterFuer(QStringLiteral("400-"));
    ASSERT_NE(f.data(), nullptr);
    auto feld = [&](QWidget* w, const QString& text) { feldTippen(f, w, text); };
    ASSERT_TRUE(f->nbOk->isEnabled());
    EXPECT_TRUE(f->tvbModus);
    EXPECT_EQ(f->edBudgetV[0]->GetAsCurrency(), C("10")) << "shown with the reversed sign";

    feld(f->edJahresBudget, QStringLiteral("-1200"));
    EXPECT_EQ(f->edJahresBudget->GetAsCurrency(), C("1200"));
    EXPECT_EQ(f->edBudget[5]->GetAsCurrency(), C("100"));
    EXPECT_EQ(f->lbJahresBudget->text(), QStringLiteral("&Jahresbudget (Ausgabe):"));
    EXPECT_EQ(f->edBudget[0]->palette().color(QPalette::Text), QColor(Qt::red)) << "an expense above 0";

    // The prior year's budget as the months' budget: the kind becomes "Budget Vorjahr".
    f->rbAufteilungIndividuell->setChecked(true);
    f->nbBudgetVonVorjahr->setFocus();
    buchenDTaste(f, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(f->rbAufteilungBudgerVorjahr->isChecked());
    EXPECT_EQ(f->edBudget[11]->GetAsCurrency(), C("20"));
    EXPECT_EQ(f->edJahresBudget->GetAsCurrency(), C("130"));

    buchenDTaste(f, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_TRUE(f.isNull() || !f->isVisible()) << "F12 saves and closes";
    const Wert dezember = KoreBudget::Lesen(k, monat(2024, 12));
    EXPECT_EQ(dezember.eins, C("20")) << "the sign of the cost type";
    EXPECT_EQ(dezember.zwei, RoundExtC(KoreBetrag::Alternativ(C("20")), 2));
    EXPECT_NE(dezember.zwei, dezember.eins) << "the second currency has another rate";
    EXPECT_EQ(KoreBudget::Aufteilung(k, jahr2024()), bakVorjahrBudget);
}

// "Menge": the months hold budget quantities in the cost type's unit, saved in the mode they were
// typed in; a cost type without unit takes no quantities. So in a year of month balances and, the
// year switched, in a year of budget bookings.
TEST_F(KoreBudget_, QuantitiesAreBudgetedInTheCostTypesUnitAndSavedInTheirOwnMode)
{
    const int32_t stunden = qktest::MandantTestDb::Insert<TBaseMengeneinheit>([](TBaseMengeneinheit& r) {
                                r.SKurzbezeichnung(QStringLiteral("Std"));
                                r.SBezeichnung(QStringLiteral("Stunden"));
                            })->fID;
    const int32_t leistung = qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) {
                                 r.SCode(QStringLiteral("KAM"));
                                 r.fMengeneinheit_ID = stunden;
                             })->fID;
    const Kombination k {kst["K1"], 0, leistung, pc};
    for (const bool buchungen : {false, true}) {
        SCOPED_TRACE(buchungen ? "budget bookings" : "month balances");
        if (buchungen)
            budgetNeu(*AktBuchungsJahr);
        ASSERT_EQ(KoreBudget::AlsBuchungen(datum(2024, 1, 31).ToDate()), buchungen);
        KoreBudget::Schreiben(k, monat(2024, 1), w("-500"));
        QPointer<TfmKoreBudget> f = fensterFuer(QStringLiteral("KA1"), buchungen);
        ASSERT_NE(f.data(), nullptr);
        auto feld = [&](QWidget* w, const QString& text) { feldTippen(f, w, text); };
        f->cbMenge->setFocus();
        buchenDTaste(f, Qt::Key_Space, QStringLiteral(" "));
        ASSERT_TRUE(f->cbMenge->isChecked());
        EXPECT_TRUE(f->lbKeineMenge->isVisible()) << "KA1 has no unit";
        EXPECT_FALSE(f->nbOk->isEnabled());

        feld(f->edKoart, QStringLiteral("KAM"));
        EXPECT_FALSE(f->lbKeineMenge->isVisible());
        ASSERT_TRUE(f->nbOk->isEnabled());
        EXPECT_EQ(f->edWaehrung->text(), QStringLiteral("Std"));
        EXPECT_EQ(f->edBudget[0]->GetAsCurrency(), C("0")) << "no quantity yet, the amount is not shown";
        EXPECT_TRUE(f->rbAufteilungIndividuell->isChecked());
        feld(f->edBudget[0], QStringLiteral("40"));
        feld(f->edBudget[1], QStringLiteral("35"));

        // Back to amounts: the quantities are saved first, the amounts shown.
        f->cbMenge->setFocus();
        buchenDTaste(f, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(f->edBudget[0]->GetAsCurrency(), C("500"));
        EXPECT_EQ(KoreBudget::MengeLesen(k, monat(2024, 1)), C("-40")) << "with the cost centre's sign";
        EXPECT_EQ(KoreBudget::MengeLesen(k, monat(2024, 2)), C("-35"));
        EXPECT_EQ(KoreBudget::Lesen(k, monat(2024, 1)).eins, C("-500")) << "the amount stays";
        EXPECT_NE(f->edWaehrung->text(), QStringLiteral("Std"));
        f->close();
    }
}

// The fiscal year of the window is chosen from the list of the years of its storage; the months
// typed go to the year shown before. Tab passes the months by until one of them is entered.
TEST_F(KoreBudget_, AnotherYearOfTheSameStorageIsChosenAndTheMonthsAreTabStopsOnceEntered)
{
    TBuchungsjahr jahr2023;
    ASSERT_TRUE(Kore::LiesID(jahr2023, j2023));
    budgetNeu(jahr2023);
    QPointer<TfmKoreBudget> f = fensterFuer(QStringLiteral("KA1"));
    ASSERT_NE(f.data(), nullptr);
    auto feld = [&](QWidget* w, const QString& text) { feldTippen(f, w, text); };
    ASSERT_TRUE(f->nbOk->isEnabled());

    // From the quantity box Tab goes past the months to the annual field, and back again.
    f->cbMenge->setFocus();
    buchenDTaste(f, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f->edJahresBudget);
    buchenDTasteMit(f, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->cbMenge);
    // Entered, the months take Tab one after the other; the last one leads on to the annual field.
    QTest::mouseClick(f->edBudget[0], Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), f->edBudget[0]);
    for (size_t i = 1; i < 12; ++i) {
        buchenDTaste(f, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f->edBudget[i]) << i;
    }
    buchenDTaste(f, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f->edJahresBudget);
    buchenDTasteMit(f, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->cbMenge) << "left, the months are out of the tab order again";

    feld(f->edJahresBudget, QStringLiteral("1200"));
    EXPECT_EQ(f->edBuchungsjahr->text(), TBuchungsjahr::LBuchungsjahrVonBis(&jahr2024()));
    // Typed text is not taken.
    f->edBuchungsjahr->setFocus();
    buchenDTippen(f, QStringLiteral("1"));
    EXPECT_EQ(f->edBuchungsjahr->text(), TBuchungsjahr::LBuchungsjahrVonBis(&jahr2024()));

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [&](TFormBase* form) {
        auto* l = qobject_cast<TfmBuchungsjahrB*>(form);
        ASSERT_NE(l, nullptr);
        QStringList jahre = jahreDerListe(l);
        jahre.sort();
        EXPECT_EQ(jahre, (QStringList {"2024", "2025"})) << "a year of budget bookings is no year of this window";
        EXPECT_EQ(gezeigtesJahr(l), QStringLiteral("2024")) << "the list opens at the year shown";
        jahrWaehlen(l, 2025);
    });
    buchenDTaste(f, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    aktivieren(f);
    EXPECT_EQ(f->edBuchungsjahr->text(), TBuchungsjahr::LBuchungsjahrVonBis(&jahr2025));
    EXPECT_EQ(f->lbBudget[0]->text(), QStringLiteral("&1. 2025"));
    EXPECT_EQ(lesen(k1, 2024), std::vector<Currency>(12, C("-100"))) << "the months shown were written to 2024 first";
    EXPECT_EQ(f->edJahresBudget->GetAsCurrency(), C("0"));
    feld(f->edJahresBudget, QStringLiteral("600"));
    f->nbOk->click();
    EXPECT_EQ(lesen(k1, 2025), std::vector<Currency>(12, C("-50")));
    EXPECT_EQ(lesen(k1, 2024), std::vector<Currency>(12, C("-100")));
}

// With the client's primary and secondary currencies swapped, the book currency's budget and
// actual value are the month row's second column; in a year of budget bookings the booking holds
// the book currency in its euro part, so that the balance upkeep puts it in the same column.
TEST_F(KoreBudget_, SwappedCurrenciesKeepTheBookCurrencyInTheSecondColumn)
{
    // The book currency of a swapped client is the second one: a movement names its record.
    const int32_t chf = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& r) {
                            r.fCode = 756;
                            r.SBezeichnung(QStringLiteral("CHF"));
                        })->fID;
    qktest::ZweiteWaehrung zweite;
    zweite.setzen("CHF", false, chf);
    mandantInland->Prim_Sek_tauschen_Override = poTrue;
    const auto zurueck = qScopeGuard([] { mandantInland->Prim_Sek_tauschen_Override = poStd; });
    TBuchungsjahr* const offen = AktBuchungsJahr;
    // One cost centre per storage, so that neither sees the other's rows.
    for (const bool buchungen : {false, true}) {
        SCOPED_TRACE(buchungen ? "budget bookings" : "month balances");
        AktBuchungsJahr = offen;
        const Kombination& k = buchungen ? k2 : k1;
        if (buchungen) {
            budgetNeu(*AktBuchungsJahr);
            budgetNeu(jahr2025);
        }
        KoreBudget::Schreiben(k, monat(2024, 3), {C("100"), C("50")});
        TBaseKoreSaldoMonat s;
        ASSERT_TRUE(saldoZeile(s, k, 2024, 3));
        EXPECT_EQ(Currency(s.fBudget_2), C("100"));
        EXPECT_EQ(Currency(s.fBudget_1), C("50"));
        EXPECT_EQ(KoreBudget::Lesen(k, monat(2024, 3)), (Wert {C("100"), C("50")}));
        // A quantity carries no currency: it is kept beside the amounts and leaves them as they are.
        KoreBudget::MengeSchreiben(k, monat(2024, 3), C("12"));
        EXPECT_EQ(KoreBudget::MengeLesen(k, monat(2024, 3)), C("12"));
        EXPECT_EQ(KoreBudget::Lesen(k, monat(2024, 3)), (Wert {C("100"), C("50")})) << "the amounts stay";
        ASSERT_TRUE(saldoZeile(s, k, 2024, 3));
        EXPECT_EQ(Currency(s.fMenge_Budget), C("12"));
        EXPECT_EQ(Currency(s.fBudget_2), C("100"));
        if (buchungen) {
            TBaseKoreBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            int gefunden = 0;
            for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                if (b.fBudgetbuchung && b.LDatum().ToDate() == QDate(2024, 3, 31)) {
                    ++gefunden;
                    EXPECT_EQ(Currency(b.fBetrag_Euro), C("100")) << "the book currency";
                    EXPECT_EQ(Currency(b.fBetrag), C("50"));
                    EXPECT_EQ(Currency(b.fMenge), C("12"));
                    EXPECT_EQ(int32_t(b.fWaehrung_1_ID), int32_t(mandantInland->Waehrung_Inland()->ID));
                }
            EXPECT_EQ(gefunden, 1);
        }
        gebucht([&] {
            s.GetPB()->Get(5);
            s.fSaldo_HF_1 = C("7");
            s.fSaldo_HF_2 = C("14");
            s.GetPB()->Update();
        });
        EXPECT_EQ(KoreBudget::Ist(k, monat(2024, 3)), C("14"));
        // The copy into the next year carries both currencies as they are.
        nach2025();
        KoreBudget::Kopieren({});
        EXPECT_EQ(KoreBudget::Lesen(k, monat(2025, 3)), (Wert {C("100"), C("50")}));
        KoreBudget::Kopieren({});
        EXPECT_EQ(KoreBudget::Lesen(k, monat(2025, 3)), (Wert {C("100"), C("50")})) << "a second copy replaces the first";
        // Redistributed by twelfths, the year keeps its sum in the book currency.
        KoreBudget::NeuAufteilen(k, jahr2025, bakZwoelftel);
        Currency jahr;
        for (const QDate& m : KoreBudget::Monate(jahr2025))
            jahr += KoreBudget::Lesen(k, m).eins;
        EXPECT_EQ(jahr, C("100"));
        EXPECT_EQ(KoreBudget::Lesen(k, monat(2025, 1)).eins, C("8.33"));
    }
}

// The selection fields look their records up in the lists by code; a cost centre chosen there
// shows its budget at once.
TEST_F(KoreBudget_, ACostCentreChosenInItsListShowsItsBudgetAtOnce)
{
    monate(k2, 2024, {"-30"});
    QPointer<TfmKoreBudget> f = fensterFuer(QStringLiteral("KA1"));
    ASSERT_NE(f.data(), nullptr);
    ASSERT_TRUE(f->nbOk->isEnabled());
    ui.services.ExpectModal(QStringLiteral("fmKostenstelleB"), [](TFormBase* lf) {
        auto* l = qobject_cast<TFormCustomBrowse*>(lf);
        ASSERT_NE(l, nullptr);
        for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
            if (l->lvData->topLevelItem(i)->text(0).trimmed() == QStringLiteral("K2"))
                l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
        l->lvData->setFocus();
        buchenDTaste(l, Qt::Key_Return);
    });
    f->edKst->setFocus();
    buchenDTaste(f, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(f->edKst->text(), QStringLiteral("K2"));
    EXPECT_EQ(f->edBudget[0]->GetAsCurrency(), C("30")) << "K2's January with the cost centre's sign";
    f->close();
}
