// The open-item repair of the ledger-account list: items whose open amounts cancel out settle
// pairwise, each item at most once, the first partner in the item order taken.

#include "StammFenster.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/masterdata/FDatum.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/SachkontoOPWerkzeuge.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"

#include "base/controls/CCtrls.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

using stammtest::StammFenster;
using stammtest::kJa;


class SachkontoOP : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        fWaehrung = MandantMitEuro(quelle);
    }
    void TearDown() override
    {
        InternerAdmin = false;
        FreeMandantInland();
        ClearWehSnapshotList();
        StammFenster::TearDown();
    }
    // An item of the account with one posted movement of betrag (and a proposal beside it that
    // does not count). Both are origins dated with the item, as the posting writes them: the
    // paid state walks an item's movements by date and counts each by its booking step.
    int32_t posten(int32_t konto, const char* nr, int betrag, bool ursprungDatiert = true)
    {
        const TDateTime datum = TDateTime::EncodeDate(2026, 1, ++tag);
        const int32_t id = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                               h.fKonto_ID = konto;
                               h.SKontoart_Nr(kaSachkonto);
                               h.fWaehrung_ID = waehrung(); // items without currency stay out of the open-items index
                               h.SOP_Nummer(QString::fromLatin1(nr));
                               h.SOP_Datum(datum);
                           })->fID;
        bewegung(id, betrag, zsGebucht, ursprungDatiert ? datum : TDateTime(NullDateTime));
        bewegung(id, 7, zsVorschlag, datum);
        return id;
    }
    // An item whose one movement belongs to no account movement.
    int32_t verwaist(int32_t konto, const char* nr, int betrag)
    {
        const TDateTime datum = TDateTime::EncodeDate(2026, 1, ++tag);
        const int32_t id = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                               h.fKonto_ID = konto;
                               h.SKontoart_Nr(kaSachkonto);
                               h.fWaehrung_ID = waehrung();
                               h.SOP_Nummer(QString::fromLatin1(nr));
                               h.SOP_Datum(datum);
                           })->fID;
        bewegung(id, betrag, zsGebucht, datum);
        return id;
    }
    // A ledger account that keeps open items.
    static int32_t opKonto(const char* nr)
    {
        int32_t konto = 0;
        const int32_t id = Sachkonto(nr, &konto);
        TBaseSachkonto s;
        s.SetKeyID(id);
        s.GetPB()->Curr();
        s.fOP_Verwaltung = true;
        s.GetPB()->Update();
        return konto;
    }
    static bool vorhanden(int32_t op)
    {
        TBaseOPHeader h;
        return OPLiesID(h, op);
    }
    // In the item's currency, as posting writes it.
    void bewegung(int32_t op, int betrag, TZahlungstatus st, TDateTime datum)
    {
        qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
            b.fOPHeader_ID = op;
            b.fWaehrung_1_ID = fWaehrung;
            b.fBetrag = Currency(betrag);
            b.fBetrag_Euro = Currency(betrag);
            b.fBetrag_Fremd = Currency(betrag);
            b.SZahlungsstatus_Nr(st);
            b.SBuchvorgang_Nr(bvOhneZahlung);
            b.SOP_Bearbeitung_Nr(opBildung);
            b.SBelegdatum(datum);
            b.SBelegnummer(QStringLiteral("R"));
            static int32_t findIt = 0;
            b.fFindIt = ++findIt;
        });
    }
    // Posted sum of an item and whether it carries a settling movement.
    static std::pair<int64_t, int> stand(int32_t op)
    {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(op, 0, 0);
        Currency summe;
        int opzus = 0;
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op; b.GetPB()->Next()) {
            if (b.LZahlungsstatus_Nr() != zsVorschlag)
                summe += Currency(b.fBetrag);
            opzus += b.LBelegnummer().trimmed() == QStringLiteral("OPZUS");
        }
        return {summe.Raw() / Currency(1).Raw(), opzus};
    }
    static bool bezahlt(int32_t op)
    {
        TBaseOPHeader h;
        return OPLiesID(h, op) && bool(h.fBezahlt);
    }
    int32_t waehrung() const { return fWaehrung; }
    int tag = 0;
    int32_t fWaehrung = 0;
    TMandantInlandDatenbank quelle;
};

TEST_F(SachkontoOP, ItemsWithCancellingAmountsSettlePairwiseFromTheList)
{
    int32_t konto = 0;
    Sachkonto("2800", &konto);
    const int32_t plus100 = posten(konto, "1", 100), plus50 = posten(konto, "2", 50), minus100a = posten(konto, "3", -100),
                  minus100b = posten(konto, "4", -100), minus50 = posten(konto, "5", -50), plus30 = posten(konto, "6", 30);
    // Imported items may carry origins without a document date; they count like dated ones.
    const int32_t plus20undatiert = posten(konto, "7", 20, false), minus20 = posten(konto, "8", -20);

    InternerAdmin = true;
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Home);
    ui.services.ExpectMessage(QStringLiteral("mit gleichem Betrag gegeneinander ausgleichen?"), kJa);
    b->miGleicherBetrag->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);

    const struct {
        const char* name;
        int32_t op;
        std::pair<int64_t, int> erwartet;
        bool bezahlt;
    } faelle[] = {
        {"+100 settled", plus100, {0, 1}, true},          {"its first partner", minus100a, {0, 1}, true},
        {"a second -100 stays", minus100b, {-100, 0}, false}, {"+50 settled", plus50, {0, 1}, true},
        {"with -50", minus50, {0, 1}, true},              {"no partner", plus30, {30, 0}, false},
        {"+20 with an undated origin settled", plus20undatiert, {0, 1}, true}, {"with -20", minus20, {0, 1}, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(stand(f.op), f.erwartet);
        EXPECT_EQ(bezahlt(f.op), f.bezahlt);
    }
    EXPECT_EQ(GleicherBetragLoeschen(konto), 0) << "a second run finds nothing left to pair";
}

// "verwaiste OP löschen" removes orphaned items only when their amounts cancel out; an item with
// an account movement or a second movement is none.
TEST_F(SachkontoOP, OrphanedItemsAreRemovedOnlyWhenTheyAddUpToZero)
{
    const int32_t konto1 = opKonto("2801"), konto2 = opKonto("2802"), konto3 = opKonto("2803");
    const int32_t plus = verwaist(konto1, "1", 100), minus = verwaist(konto1, "2", -100), zwei = posten(konto1, "3", 50);
    const int32_t allein = verwaist(konto2, "4", 100);
    const int32_t normal = posten(konto3, "5", 100);
    const struct {
        const char* name;
        int zeile;
        const char* meldung;
        std::vector<std::pair<int32_t, bool>> bleiben;
    } faelle[] = {
        {"+100 and -100 go", 0, "Verwaisten OP wurden gelöscht.", {{plus, false}, {minus, false}, {zwei, true}}},
        {"+100 alone is refused", 1, "Summe aller verwaisten OP muss 0,00 sein!", {{allein, true}}},
        {"no orphan", 2, "Keine verwaisten OP vorhanden.", {{normal, true}}},
    };
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Taste(b->lvData, Qt::Key_Home);
        for (int i = 0; i < f.zeile; ++i)
            Taste(b->lvData, Qt::Key_Down);
        emit b->pmCommand->aboutToShow();
        EXPECT_TRUE(b->miVerwaisteOP->isVisible()) << "the account keeps open items";
        ui.services.ExpectMessage(QStringLiteral("löschen?"), kJa);
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        b->miVerwaisteOP->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        for (const auto& [op, bleibt] : f.bleiben)
            EXPECT_EQ(vorhanden(op), bleibt) << op;
    }
}

TEST_F(SachkontoOP, OrphanedItemsAreOfferedOnlyForAccountsWithOpenItems)
{
    Sachkonto("2900");
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Home);
    emit b->pmCommand->aboutToShow();
    EXPECT_FALSE(b->miVerwaisteOP->isVisible());
    b->miVerwaisteOP->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "nothing asked";
}

// "OP-Zusammenführung rückgängig..." takes the merge movements from the chosen date on back out
// and the items read as open again; a later date leaves them.
TEST_F(SachkontoOP, UndoingMergesFromADateReopensTheItems)
{
    const int32_t konto = opKonto("2810");
    const int32_t plus = posten(konto, "1", 100), minus = posten(konto, "2", -100);
    ASSERT_EQ(GleicherBetragLoeschen(konto), 1);
    ASSERT_TRUE(bezahlt(plus));
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    const struct {
        const char* name;
        int tageSpaeter;
        std::pair<int64_t, int> plusStand;
        bool bezahlt;
    } faelle[] = {
        {"from tomorrow nothing goes", 1, {0, 1}, true},
        {"from today the merge goes", 0, {100, 0}, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Taste(b->lvData, Qt::Key_Home);
        ui.services.ExpectModal(QStringLiteral("fmDatum"), [&](TFormBase* form) {
            auto* d = static_cast<TfmDatum*>(form);
            EXPECT_EQ(d->lbTitel->text(), QStringLiteral("Von Datum"));
            const QDate heute = QDate::fromString(d->edDatum->text(), QStringLiteral("dd.MM.yyyy"));
            EXPECT_TRUE(heute.isValid()) << "today proposed";
            FeldTippe(d->edDatum, heute.addDays(f.tageSpaeter).toString(QStringLiteral("dd.MM.yyyy")));
            d->nbOk->click();
        });
        b->miOPZusRueckgaengig->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(stand(plus), f.plusStand);
        EXPECT_EQ(stand(minus), std::make_pair(-f.plusStand.first, f.plusStand.second));
        EXPECT_EQ(bezahlt(plus), f.bezahlt);
        EXPECT_EQ(bezahlt(minus), f.bezahlt);
    }
}

TEST_F(SachkontoOP, MergingChosenItemsFromTheListSettlesThemWithoutAVoucher)
{
    const int32_t konto = opKonto("2820");
    const int32_t plus = posten(konto, "1", 100), minus = posten(konto, "2", -100), anderer = posten(konto, "3", 40);
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->miOPZusammenfuehren->text(), QStringLiteral("&OP-Zusammenführen"));
    // Cancelling the warning opens no settlement.
    Taste(b->lvData, Qt::Key_Home);
    ui.services.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) { QTest::keyClick(f, Qt::Key_Escape); });
    QTest::keyClick(b->lvData, Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(stand(plus), std::make_pair(int64_t(100), 0));

    Taste(b->lvData, Qt::Key_Home);
    ui.services.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) { QTest::keyClick(f, Qt::Key_F12); });
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
        auto* d = static_cast<TfmOPAusgleich4*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_FALSE(d->cbAutoClose->isChecked());
        EXPECT_FALSE(d->cbAutoClose->isEnabled());
        for (const char* nr : {"1", "2"}) {
            QTreeWidgetItem* zeile = nullptr;
            for (int i = 0; i < d->lvData->topLevelItemCount(); ++i)
                if (d->lvData->topLevelItem(i)->text(0).startsWith(QString::fromLatin1(nr) + QStringLiteral(" (")))
                    zeile = d->lvData->topLevelItem(i);
            ASSERT_NE(zeile, nullptr) << "no row " << nr;
            d->lvData->setCurrentItem(zeile);
            QTest::keyClick(d->lvData, Qt::Key_Space);
        }
        QTest::keyClick(d->lvData, Qt::Key_F12);
    });
    QTest::keyClick(b->lvData, Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(stand(plus), std::make_pair(int64_t(0), 1));
    EXPECT_EQ(stand(minus), std::make_pair(int64_t(0), 1));
    EXPECT_EQ(stand(anderer), std::make_pair(int64_t(40), 0)) << "an item not chosen stays open";
    EXPECT_TRUE(bezahlt(plus));
    EXPECT_TRUE(bezahlt(minus));
    EXPECT_FALSE(bezahlt(anderer));
}

} // namespace
