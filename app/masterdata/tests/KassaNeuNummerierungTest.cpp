// The cash book renumbered from the main menu with keys: day by day the receipts first, then the
// payments; days without a voucher of the chosen type keep their numbers and leave no gap; the
// dates must lie in the current fiscal year; a failure changes no number at all.

#include "StammFenster.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/FKassaNeuNummerierung.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QLineEdit>

namespace {

using stammtest::StammFenster;
using stammtest::kJa;
using stammtest::kNein;

// Kept in one place because the test meets the same question twice, first answered No and then
// Yes.
const QString kFrage = QStringLiteral(
    "Bitte vorher unbedigt Sichern!\r\nAchtung: Die Reihenfolge eines Tages: zuerst Zahlungseingänge, dann "
    "Zahlungsausgänge\r\nDamit ändert sich u.U. die Nummerierung obwohl das nicht notwendig wäre!\r\nWollen Sie fortsetzen?");

// Sets up a fiscal year 2024, a cash account, a revenue account and two document types, of which
// only KA names the cash account. Tests store vouchers straight in the database with beleg,
// renumber them through the dialog or by calling KassaNeuNummerieren, and read the numbers back
// with nummer.
class KassaNeuNummerierung : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        jahr.SVon_Datum(tag(2024, 1, 1));
        jahr.SBis_Datum(tag(2024, 12, 31));
        // The global points at a member of the fixture, so it is valid only while the fixture
        // lives. TearDown clears it for that reason.
        AktBuchungsJahr = &jahr;
        // Two ids come from one call: the ledger account as the result, which the document type
        // refers to, and the account through the pointer, which the movements are booked on.
        kasse = Sachkonto("2700", &kassenkonto);
        Sachkonto("4000", &erloeskonto);
        ka = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                 b.fCode = 3;
                 b.SBezeichnung(QStringLiteral("KA"));
                 b.SBeschreibung(QStringLiteral("Kassa"));
                 b.fSachkonto_ID = kasse;
             })->fID;
        // ER names no ledger account. It serves as the other type, whose vouchers must keep their
        // numbers.
        er = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                 b.fCode = 4;
                 b.SBezeichnung(QStringLiteral("ER"));
             })->fID;
    }
    // The dialog is closed and its events handled while the fiscal year is still set, and only
    // then is the pointer cleared.
    void TearDown() override
    {
        if (auto* d = dialog())
            d->close();
        QApplication::processEvents();
        AktBuchungsJahr = nullptr;
        StammFenster::TearDown();
    }
    static TDateTime tag(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }

    // A voucher with one movement on konto (debit or credit of betrag) and its counter movement.
    int32_t beleg(int32_t art, const char* nr, TDateTime datum, int32_t konto, bool soll, int betrag)
    {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                               h.fBelegart_ID = art;
                               h.SBelegnummer_Alt(QString::fromLatin1(nr));
                               h.SBelegdatum(datum);
                               h.SJournalart_Nr(jaFibu);
                           })->fID;
        for (auto [k, s] : {std::pair {konto, soll}, std::pair {erloeskonto, !soll}}) {
            qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) {
                b.fJouHead_ID = id;
                b.fKonto_ID = k;
                b.fSollbuchung = s;
                b.SBelegdatum(datum);
                b.SJournalart_Nr(jaFibu);
                // The three amounts are kept equal, so that it makes no difference which of them
                // is read to tell a receipt from a payment.
                b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = Currency(betrag);
            });
        }
        return id;
    }
    // A voucher that cannot be read gives "?", which no test expects, so a failed read cannot pass
    // for an unchanged number.
    static QString nummer(int32_t id)
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        return h.GetPB()->status() == 0 ? h.LBelegnummer_Alt().trimmed() : QStringLiteral("?");
    }
    // This dialog is an ordinary open window and not a modal one, so tests hold a pointer to it
    // and work it step by step. Null means none is open.
    static TfmKassaNeuNummerierung* dialog()
    {
        const auto offen = Werkzeugfenster<TfmKassaNeuNummerierung>();
        return offen.empty() ? nullptr : offen.front();
    }
    TfmKassaNeuNummerierung* oeffnen() { return WerkzeugOeffnen<TfmKassaNeuNummerierung>("miExtrasSonstigesKassaNeuNummerierung"); }

    TBuchungsjahr jahr;
    int32_t kasse = 0, kassenkonto = 0, erloeskonto = 0, ka = 0, er = 0;
};

TEST_F(KassaNeuNummerierung, ReceiptsComeBeforePaymentsAndOnlyDaysOfTheTypeAreRenumbered)
{
    // The day before the from-date, to show that the range is kept.
    const int32_t vorher = beleg(ka, "V1", tag(2024, 2, 28), kassenkonto, true, 10);
    // A payment stored before the receipts of the same day, so that renumbering in stored order
    // would give a different result.
    const int32_t zahlung = beleg(ka, "X1", tag(2024, 3, 1), kassenkonto, false, 50);
    const int32_t eingang = beleg(ka, "X2", tag(2024, 3, 1), kassenkonto, true, 100);
    // A credit of minus 20 brings money in and therefore counts as a receipt, although it stands
    // on the payment side.
    const int32_t negativ = beleg(ka, "X3", tag(2024, 3, 1), kassenkonto, false, -20);
    // The right type and the right day, but both movements are on revenue, so the cash book does
    // not contain it.
    const int32_t ohneKasse = beleg(ka, "Z9", tag(2024, 3, 1), erloeskonto, true, 5);
    // Here it is the other way round: the cash account is moved, but under another document type.
    const int32_t fremderTag = beleg(er, "Y1", tag(2024, 3, 2), kassenkonto, true, 30);
    const int32_t spaeter = beleg(ka, "X4", tag(2024, 3, 5), kassenkonto, false, 7);

    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Kassa Neu-Nummerierung")));
    EXPECT_EQ(d->edVonDatum->text(), QStringLiteral("01.01.2024"));
    EXPECT_EQ(d->edBisDatum->text(), QStringLiteral("31.12.2024"));
    EXPECT_TRUE(d->edBelegnummer->text().isEmpty()) << "no account chosen yet";

    // The document type brings its cash account along.
    FeldTippe(d->edBelegart, QStringLiteral("ka"));
    EXPECT_EQ(d->edBelegart->text(), QStringLiteral("KA"));
    EXPECT_EQ(d->edBelegartBez->text(), QStringLiteral("Kassa"));
    EXPECT_EQ(d->edKonto->text().trimmed(), QStringLiteral("2700"));
    EXPECT_TRUE(d->edBelegnummer->text().isEmpty()) << "nothing on the first of January";

    // Leaving the from-date proposes the number of that day's last voucher on the account.
    FeldTippe(d->edVonDatum, QStringLiteral("01032024"));
    EXPECT_EQ(d->edVonDatum->text(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(d->edBelegnummer->text(), QStringLiteral("X3"));
    // Replaces the proposal. This becomes the first number given out, and the following ones count
    // up from it.
    FeldTippe(d->edBelegnummer, QStringLiteral("K0010"));

    // No leaves every number as it was.
    ui.services.ExpectMessage(kFrage, kNein);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(nummer(eingang), QStringLiteral("X2"));

    // The dialog is still open after No and keeps its entries, so the second attempt needs only
    // the focus and OK.
    Fokus(d->edBelegnummer);
    ui.services.ExpectMessage(kFrage, kJa);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    // The expected order on 1 March is receipts X2 and X3, then payment X1, which gives K0010 to
    // K0012. On 2 March there is no KA voucher, so 5 March goes on with K0013.
    const struct {
        int32_t id;
        const char* erwartet;
        const char* warum;
    } faelle[] = {
        {eingang, "K0010", "a debit receipt first"},
        {negativ, "K0011", "a negative credit is a receipt too"},
        {zahlung, "K0012", "the payment after the receipts, though stored first"},
        {ohneKasse, "Z9", "no movement on the cash account"},
        {fremderTag, "Y1", "a day without a cash voucher"},
        {spaeter, "K0013", "the next renumbered day goes on without a gap"},
        {vorher, "V1", "before the from-date"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(nummer(f.id), QString::fromLatin1(f.erwartet)) << f.warum;

    // The menu entry brings the open dialog to the front instead of a second one.
    FMainFibuModulBefehle().value(QStringLiteral("miExtrasSonstigesKassaNeuNummerierung"))(main);
    QApplication::processEvents();
    EXPECT_EQ(Werkzeugfenster<TfmKassaNeuNummerierung>().size(), 1u);
}

TEST_F(KassaNeuNummerierung, RefusedInputIsNamedAndChangesNothing)
{
    const int32_t eingang = beleg(ka, "X2", tag(2024, 3, 1), kassenkonto, true, 100);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    // Each case breaks one rule: a from-date one day before the year, a to-date one day after it,
    // and an empty document type.
    const struct {
        const char* belegart;
        const char* von;
        const char* bis;
        const char* meldung;
    } faelle[] = {
        {"KA", "31122023", "31122024", "Von- und Bis-Datum müssen inerhalb des aktuellen Buchungsjahres liegen!"},
        {"KA", "01012024", "01012025", "Von- und Bis-Datum müssen inerhalb des aktuellen Buchungsjahres liegen!"},
        {"", "01012024", "31122024", "Belegart darf nicht leer sein!"},
    };
    // All the fields are typed anew each round, so that no case inherits the previous one's error.
    // The number comes last because leaving the from-date can replace it with a proposal.
    for (const auto& f : faelle) {
        FeldTippe(d->edBelegart, QString::fromLatin1(f.belegart));
        FeldTippe(d->edVonDatum, QString::fromLatin1(f.von));
        FeldTippe(d->edBisDatum, QString::fromLatin1(f.bis));
        FeldTippe(d->edBelegnummer, QStringLiteral("K0001"));
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << f.meldung;
        // The focus goes to the document type in all three cases, even where a date was refused.
        EXPECT_EQ(QApplication::focusWidget(), d->edBelegart) << f.meldung;
        EXPECT_TRUE(d->isVisible());
    }
    // An empty account is named with the account field.
    FeldTippe(d->edBelegart, QStringLiteral("ER"));
    FeldTippe(d->edKonto, QString());
    FeldTippe(d->edBelegnummer, QStringLiteral("K0001"));
    ui.services.ExpectMessage(QStringLiteral("Konto darf nicht leer sein!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), d->edKonto);
    // Read once at the end: none of the four refused attempts may have touched the voucher.
    EXPECT_EQ(nummer(eingang), QStringLiteral("X2"));
}

TEST_F(KassaNeuNummerierung, AFailureOnALaterDayKeepsTheEarlierDaysUnchanged)
{
    const int32_t erster = beleg(ka, "X1", tag(2024, 3, 1), kassenkonto, true, 100);
    const int32_t zweiter = beleg(ka, "X2", tag(2024, 3, 2), kassenkonto, true, 100);
    // The job the dialog would otherwise fill in, given directly so that a failure can be brought
    // about in the middle.
    TKassaNummerierung auftrag;
    auftrag.belegartID = ka;
    auftrag.kontoID = kassenkonto;
    auftrag.von = tag(2024, 1, 1);
    auftrag.bis = tag(2024, 12, 31);
    auftrag.erste = QStringLiteral("K0001");
    // The second day fails after the first was renumbered.
    QString fehler;
    try {
        // The callback receives the day being handled. Throwing on 2 March stops the run when
        // K0001 has already been given to the voucher of 1 March.
        KassaNeuNummerieren(auftrag, [&](TDateTime d) {
            if (double(d) == double(tag(2024, 3, 2)))
                throw Exception(QStringLiteral("Testfehler"));
        });
    } catch (const Exception& e) {
        fehler = e.Message();
    }
    // The message names the day the run stopped at and ends with the original error text, so both
    // ends are checked.
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Kassa Neu-Nummerierung am 02.03.2024 abgebrochen"))) << fehler.toStdString();
    EXPECT_TRUE(fehler.endsWith(QStringLiteral("Testfehler"))) << fehler.toStdString();
    EXPECT_EQ(nummer(erster), QStringLiteral("X1")) << "the first day's new number is rolled back";
    EXPECT_EQ(nummer(zweiter), QStringLiteral("X2"));

    // The same job without the callback runs through and returns 2 for the two vouchers. The first
    // gets K0001, so the failed run used up no number.
    EXPECT_EQ(KassaNeuNummerieren(auftrag), 2);
    EXPECT_EQ(nummer(erster), QStringLiteral("K0001"));
    EXPECT_EQ(nummer(zweiter), QStringLiteral("K0002"));
}

TEST_F(KassaNeuNummerierung, DatesFollowTheFiscalYearTheMainWindowChangesTo)
{
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->edVonDatum->text(), QStringLiteral("01.01.2024"));
    // A local year, which the global may point to only until the end of this test.
    TBuchungsjahr neu;
    neu.SVon_Datum(tag(2025, 1, 1));
    neu.SBis_Datum(tag(2025, 12, 31));
    AktBuchungsJahr = &neu;
    // The main window's round: the question, which this window does not refuse, then the change.
    EXPECT_TRUE(FMainFibuBJ::BJWechselAnfragen({d}, jahr.fID));
    EXPECT_EQ(d->edVonDatum->text(), QStringLiteral("01.01.2025"));
    EXPECT_EQ(d->edBisDatum->text(), QStringLiteral("31.12.2025"));
    // Put back before neu is destroyed, because TearDown closes the dialog only later and the
    // pointer must still be valid then.
    AktBuchungsJahr = &jahr;
}

} // namespace
