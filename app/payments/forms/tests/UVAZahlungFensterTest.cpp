// The VAT payment as the user meets it: "UVA" in the proposal editor opened from the menu shows
// the printed returns, and the chosen one becomes a line to the tax office's payment vendor;
// a return with nothing to pay writes nothing.

#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include <functional>
#include <tuple>

namespace {

// Drives the payment proposal windows with simulated key presses and then checks the records they
// leave behind. SetUp links the company to its tax office entry, and that entry to the tax office
// and to the vendor who receives the money. Each test inserts one printed return with uva(),
// creates a run and opens the run's editor from the run list. Windows and messages are registered
// before the key press that brings them up, and Pending() at 0 afterwards shows that all of them
// came. Line, item and movements are then read back from the tables.
class UVAZahlungFenster : public ZahlungsvorschlagFenster {
protected:
    // The records are inserted from the far end of the chain: the tax office's ID goes into the
    // Hausfinanzamt record, and that record's ID goes into the company. Changing the order would
    // store 0 as a link.
    void SetUp() override
    {
        ZahlungsvorschlagFenster::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be asked for here. Otherwise the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        fa = qktest::MandantTestDb::Insert<TBaseFinanzamt>([&](TBaseFinanzamt& f) {
                 f.SFA_Nummer(QStringLiteral("03"));
                 f.SFA_Nummer_Neu(QStringLiteral("03"));
                 f.fNation_ID = at;
                 f.SNation_Code(QStringLiteral("A"));
                 // The same IBAN as in the bank connection of vendor 33001, so choosing a return
                 // raises no question about differing accounts. The test for another account
                 // changes this field to provoke that question.
                 f.SBankkonto(QStringLiteral("AT48 3200 0000 1234 5864"));
             })->fID;
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, lief));
        amt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                  h.fNation_ID = at;
                  h.SNation_Code(QStringLiteral("A"));
                  h.fFinanzamt_ID = fa;
                  h.SSteuernummer(QStringLiteral("123/4567"));
                  // Makes the vendor behind the account lief the payee, which is why the tests
                  // expect vendor number 33001 on the payment line.
                  h.fZVLieferant_ID = k.fLieferant_Adresse_ID;
              })->fID;
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->First();
        ASSERT_EQ(f.GetPB()->status(), 0);
        f.fHausfinanzamt_ID = amt;
        gebucht([&] { f.GetPB()->Update(); });
        // The company master data is freed and created anew after the update, so that it is built
        // when the company record already names its tax office.
        FreeFirmenStamm();
        CreateFirmenStamm();
        // The latest quarter's end: offered to a payment run whatever the office files.
        QDate m = QDate::currentDate();
        // In May 2024 the loop steps back over April to March and periode becomes 202403; in June
        // it stays in June; in January 2024 it reaches December 2023 and gives 202312. The month
        // is therefore 3, 6, 9 or 12, and periode - 2 is the quarter's first month without
        // crossing a year.
        while (m.month() % 3 != 0)
            m = m.addMonths(-1);
        periode = m.year() * 100 + m.month();
    }
    // The printed return of the period with the credit the user entered at the tax office.
    int32_t uva(const char* guthaben)
    {
        // The sign decides the outcome: a negative credit is money owed, so "-250.40" leads to a
        // payment of 250.40, while "150" is a balance in the company's favour. With "0" the sum
        // comes from the posted tax alone.
        return qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) {
                   u.fHausfinanzamt_ID = amt;
                   u.fMwst_Periode = periode;
                   u.fGedruckt = true;
                   u.fWaehrung_1_ID = eur;
                   u.fUserBetrag = C(guthaben);
               })->fID;
    }
    // Counts the movements of all items, not just those of one, so comparing the number before and
    // after an action reveals a movement written anywhere. The loop ends at the first status other
    // than 0.
    static int bewegungen()
    {
        TBaseOPBewegung mv;
        mv.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (mv.GetPB()->First(); mv.GetPB()->status() == 0; mv.GetPB()->Next())
            ++n;
        return n;
    }
    // "UVA" in the editor of the run: the return chosen in the overview by Enter; the error
    // expected then, if any.
    void uvaWaehlen(TfmZahlungsverkehrD* d, const QString& meldung = QString())
    {
        // Without a text no message is registered, so the choice is then expected to go through
        // silently.
        uvaWaehlenUnd(d, [&] {
            if (!meldung.isEmpty())
                ui.services.ExpectMessage(meldung, mrOk);
        });
    }
    // As above with the questions and messages the choice brings, registered by erwartet.
    void uvaWaehlenUnd(TfmZahlungsverkehrD* d, const std::function<void()>& erwartet)
    {
        // The handler runs while the key press at the end of this method is being handled, so the
        // locals it captures by reference are still alive. An ASSERT in it leaves the handler
        // alone; the method itself goes on.
        ui.services.ExpectModal(QStringLiteral("fmUVAB"), [&](TFormBase* f) {
            auto* l = qobject_cast<TFormBaseBrowse*>(f);
            ASSERT_NE(l, nullptr);
            auto* lv = l->findChild<QTreeWidget*>();
            ASSERT_NE(lv, nullptr);
            // Exactly one return may be listed. This also proves that a return already chosen once
            // is offered again, which the test with two payments on one day relies on.
            ASSERT_EQ(lv->topLevelItemCount(), 1);
            lv->setCurrentItem(lv->topLevelItem(0));
            taste(lv, Qt::Key_Return);
        });
        // Called after the overview is registered and before the key press, so the expectations
        // are lined up in the order in which the windows appear.
        erwartet();
        taste(d->nbUVA, Qt::Key_Space);
    }
    // A new run of datum (and payment kind art) whose editor, opened from the run list, pays the
    // return on a line (with the questions erwartet registers) and is saved with F12: the run,
    // that line and the run list.
    void uvaLauf(TDateTime datum, int32_t& laufID, TZahlungsverkehrZeile& z, TfmZahlungsverkehrB** liste = nullptr,
                 TZV_Zahlart art = zzSEPAUeberw, const std::function<void()>& erwartet = [] {})
    {
        // The results go out through reference parameters because the ASSERT macros need a
        // function returning void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, since a
        // failure in here would not stop them by itself.
        laufID = neuerLauf(datum, zvZahlung, art);
        TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
        // Return opens the run that is current in the list, so the new run has to be that one
        // before the key is pressed.
        ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
        if (liste)
            *liste = b;
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            uvaWaehlenUnd(d, erwartet);
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        taste(b->lvData, Qt::Key_Return);
        ASSERT_EQ(ui.services.Pending(), 0);
        z.GetPB()->SetStatusFilter({4, 9});
        // The line is looked up by its run. A status of 0 alone would not prove that the record
        // found belongs to this run, hence the comparison of the run's ID below.
        z.SetKeyRZahlungsverkehr(laufID);
        z.GetPB()->Get(9);
        ASSERT_TRUE(z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == laufID);
    }
    // A return whose credit covers what it owes: the error, and no movement written.
    void ohneZahlung(const char* guthaben, const QString& meldung)
    {
        uva(guthaben);
        const int32_t laufID = neuerLauf(TDateTime::FromDate(QDate::currentDate()));
        // Counted after the return and the run exist and before the editor opens, so a difference
        // at the end can come only from the choice or from saving.
        const int vorher = bewegungen();
        TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
        ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            uvaWaehlen(d, meldung);
            // The list is checked while the editor is still open. F12 then saves the run without a
            // line, and the count of movements is compared once more after that.
            EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0);
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        taste(b->lvData, Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(bewegungen(), vorher);
    }
    // The IDs of the tax office and of the company's entry there, and the period as year * 100 +
    // month. They stay 0 until SetUp has filled them.
    int32_t fa = 0, amt = 0, periode = 0;
};

TEST_F(UVAZahlungFenster, TheChosenReturnIsPaidToTheTaxOfficeOnALineOfItsOwn)
{
    uva("-250.40");
    const int32_t laufID = neuerLauf(TDateTime::FromDate(QDate::currentDate()));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_TRUE(d->nbUVA->isVisible() && d->nbUVA->isEnabled());
        uvaWaehlen(d);
        // Comparing the whole column checks two things at once: there is exactly one line, and it
        // names the vendor.
        EXPECT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("33001")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    ASSERT_EQ(z.GetPB()->status(), 0);
    // The office number 03 and the tax number 123/4567 from SetUp, joined by a hyphen, tell the
    // tax office whose payment it is.
    EXPECT_EQ(z.LKundendaten().trimmed(), QStringLiteral("03-123/4567"));
    EXPECT_FALSE(z.LVerwendungszweck().trimmed().isEmpty());
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.GetPB()->Last();
    ASSERT_EQ(o.GetPB()->status(), 0);
    // The item's number is built from the period, for example AT202403 for March 2024. The check
    // also confirms that the record read last is the item just created.
    EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("AT") + QString::number(periode));
    // The payable sum as the item's one proposal movement, which the line's detail pays with.
    TBaseOPBewegung mv;
    mv.GetPB()->SetStatusFilter({4, 9});
    std::vector<Currency> betraege;
    for (mv.GetPB()->First(); mv.GetPB()->status() == 0; mv.GetPB()->Next())
        if (int32_t(mv.fOPHeader_ID) == int32_t(o.fID))
            betraege.push_back(TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer());
    // Comparing the whole list fails on a wrong amount as well as on a second movement. The amount
    // keeps the negative sign of a sum to be paid.
    EXPECT_EQ(betraege, std::vector<Currency> {C("-250.40")});
    EXPECT_EQ(int32_t(z.fZahlungsverkehr_ID), laufID);
}

TEST_F(UVAZahlungFenster, ASecondPaymentOfTheDayTakesTheSameItem)
{
    uva("-40");
    const int32_t laufID = neuerLauf(TDateTime::FromDate(QDate::currentDate()));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        uvaWaehlen(d);
        // The second choice happens in the same open editor, before anything is saved with F12,
        // and must add a line of its own instead of changing the first.
        uvaWaehlen(d);
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 2);
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    // One item of the period and day, with one proposal movement per payment.
    std::vector<int32_t> posten;
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        if (o.LOP_Nummer().trimmed() == QStringLiteral("AT") + QString::number(periode))
            posten.push_back(o.fID);
    // Fatal on purpose, because posten[0] is read below and does not exist in an empty list.
    ASSERT_EQ(posten.size(), 1u);
    std::vector<Currency> betraege;
    TBaseOPBewegung mv;
    mv.GetPB()->SetStatusFilter({4, 9});
    for (mv.GetPB()->First(); mv.GetPB()->status() == 0; mv.GetPB()->Next())
        if (int32_t(mv.fOPHeader_ID) == posten[0])
            betraege.push_back(TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer());
    // Two payments of 40 stay two movements of -40 on the one item; they are not merged into a
    // single one of -80.
    EXPECT_EQ(betraege, (std::vector<Currency> {C("-40"), C("-40")}));
}

TEST_F(UVAZahlungFenster, NothingToPayWritesNothing)
{
    // The entered credit is 0 and this test posts no tax, so the sum to pay is 0.00 as well.
    ohneZahlung("0", QStringLiteral("Der Betrag ist 0,00 und kann nicht überwiesen werden!"));
}

TEST_F(UVAZahlungFenster, ACreditAtTheTaxOfficeIsNotTransferred)
{
    // A positive credit of 150 with no tax against it leaves money due to the company. The
    // expected text stops before the amount.
    ohneZahlung("150", QStringLiteral("Der Guthabenbetrag von "));
}

TEST_F(UVAZahlungFenster, AnotherAccountAtTheTaxOfficeIsTakenOnlyWhenTheUserSaysSo)
{
    TBaseFinanzamt f;
    f.GetPB()->SetStatusFilter({4, 9});
    // The empty body is intended: the loop condition does the searching and stops on the tax
    // office's record. The status check that follows tells a hit from having run past the last
    // record.
    for (f.GetPB()->First(); f.GetPB()->status() == 0 && int32_t(f.fID) != fa; f.GetPB()->Next()) {
    }
    ASSERT_EQ(f.GetPB()->status(), 0);
    f.SBankkonto(QStringLiteral("AT61 1904 3002 3457 3201"));
    gebucht([&] { f.GetPB()->Update(); });
    uva("-10");
    const int32_t laufID = neuerLauf(TDateTime::FromDate(QDate::currentDate()));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    // Reads the bank connection from the table on each call, so the same lambda shows the state
    // before and after the answer. If the read fails it returns an empty string, which matches
    // neither IBAN.
    const auto vendorIBAN = [&] {
        TAdresseBank ab;
        return OPLiesID(ab, verbindung) ? ab.LIBANGruppiert() : QString();
    };
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* fm) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(fm);
        // No: the error names the difference and nothing changes.
        const QString unterschied = QStringLiteral("Bankverbindung in ZV-Lieferant 33001 (AT48 3200 0000 1234 5864) und ");
        // Both messages contain the same text, so one string serves twice: first the question,
        // answered with No, then the error that follows the refusal.
        uvaWaehlenUnd(d, [&] {
            ui.services.ExpectMessage(unterschied, stammtest::kNein);
            ui.services.ExpectMessage(unterschied, mrOk);
        });
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0);
        EXPECT_EQ(vendorIBAN(), QStringLiteral("AT48 3200 0000 1234 5864"));
        // Yes: the vendor pays to the tax office's account, and the line is there.
        uvaWaehlenUnd(d, [&] { ui.services.ExpectMessage(unterschied, stammtest::kJa); });
        // After Yes the account is changed in the vendor's stored bank connection, not just on
        // this payment line.
        EXPECT_EQ(vendorIBAN(), QStringLiteral("AT61 1904 3002 3457 3201"));
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1);
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(UVAZahlungFenster, ThePaidReturnIsPostedOnTheTaxOfficesAccountAndLeavesItsItemSettled)
{
    const QDate heute = QDate::currentDate();
    kalenderjahr(heute.year());
    const int32_t ust = sachkonto("3520"), ustVorjahr = sachkonto("3521");
    struct Fall {
        const char* was;
        int16_t art; // the line's tax-office kind: 1 this year's return, 2 the previous year's
        bool mitVorjahr;
        int32_t konto;
    };
    // The third case leaves the account for the previous year empty, and the payment then has to
    // fall back to this year's account.
    const Fall faelle[] {{"this year", 1, true, ust}, {"previous year", 2, true, ustVorjahr}, {"previous year without its account", 2, false, ust}};
    uva("-250.40");
    int n = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        TBaseHausfinanzamt hf;
        ASSERT_TRUE(OPLiesID(hf, amt));
        hf.fSachkonto_ID = ust;
        // Written in each round, so the account set for the second case does not carry over into
        // the third, which needs 0 here.
        hf.fSachkonto_VJ_ID = fall.mitVorjahr ? ustVorjahr : 0;
        gebucht([&] { hf.GetPB()->Update(); });
        int32_t laufID = 0;
        TZahlungsverkehrZeile z;
        TfmZahlungsverkehrB* b = nullptr;
        ASSERT_NO_FATAL_FAILURE(uvaLauf(TDateTime::FromDate(heute), laufID, z, &b));
        // The kind is set directly on the saved line, before the run is paid, because it decides
        // which account the posting uses.
        z.fFinazamtszahlung = fall.art;
        gebucht([&] { z.GetPB()->Update(); });
        TZahlungsZeileDetail det;
        ASSERT_TRUE(OPLiesID(det, ZVLauf::DetailIDs(z.fID).front()));
        const int32_t opID = det.fOP_Header_ID;

        // The balances are taken before paying and compared as differences. The first and third
        // case post to the same account, which already holds 250.40 when the third begins.
        const Currency bankVorher = bewegungsSaldo(bankKto), amtVorher = bewegungsSaldo(kontoVon(fall.konto));
        // The document numbers FA1, FA2 and FA3 keep the cases apart. Payments of one day share an
        // item, so its ID alone would also find the movements of earlier rounds.
        const QString nr = QStringLiteral("FA%1").arg(++n);
        ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZVBuchungsDialog*>(f);
            tippe(d->edBelegdatum, heute.toString(QStringLiteral("dd.MM.yyyy")));
            tippe(d->edBelegnummer, nr);
            taste(d->edBelegnummer, Qt::Key_F12);
        });
        taste(b->nbBezahlen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        // Paying 250.40 lowers the bank by that sum and raises the tax account by the same sum.
        // The vendor is the payee, yet its own balance must stay at zero through all the cases.
        EXPECT_EQ(bewegungsSaldo(bankKto) - bankVorher, C("-250.40"));
        EXPECT_EQ(bewegungsSaldo(kontoVon(fall.konto)) - amtVorher, C("250.40"));
        EXPECT_EQ(bewegungsSaldo(lief), Currency()) << "the vendor account is not posted";
        // The proposal and its counterpart, both inactive, settle the item.
        std::vector<std::tuple<TOPBearbeitung, TZahlungstatus, Currency>> mvs;
        TBaseOPBewegung mv;
        mv.GetPB()->SetStatusFilter({4, 9});
        for (mv.GetPB()->First(); mv.GetPB()->status() == 0; mv.GetPB()->Next())
            if (int32_t(mv.fOPHeader_ID) == opID && mv.LBelegnummer().trimmed() == nr)
                mvs.emplace_back(mv.LOP_Bearbeitung_Nr(), mv.LZahlungsstatus_Nr(),
                                 TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer());
        // Under this round's number the item has just the counterpart of +250.40. Together with
        // the proposal of -250.40, read by its ID below, the item comes to 0.
        EXPECT_EQ(mvs, (std::vector<std::tuple<TOPBearbeitung, TZahlungstatus, Currency>> {{opAusgleich, zsInaktiv, C("250.40")}}));
        TBaseOPBewegung vorschlag;
        ASSERT_TRUE(OPLiesID(vorschlag, det.fOP_Bewegung_ID));
        EXPECT_EQ(vorschlag.LZahlungsstatus_Nr(), zsInaktiv);
        EXPECT_EQ(offenerBetrag(opID), Currency());
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, laufID));
        EXPECT_EQ(zv.LStatus_Nr(), zsGebucht);
        // The next case starts from a clean slate: the run goes, the proposals stay settled.
        gebucht([&] { zv.GetPB()->Remove(); });
    }
}

TEST_F(UVAZahlungFenster, TheReturnIsPaidInTheTaxOfficesCurrencyOrInEuroForAFormerEuroAreaCurrency)
{
    uva("-250.40");
    // The franc at 1.25 per euro.
    const int32_t chf = waehrung("CHF", false, 0);
    const TDateTime tag = TDateTime::FromDate(QDate::currentDate());
    // The return counts in the currency of the tax office's nation: the credit of 250.40 entered
    // in euro is 313.00 francs.
    struct Fall {
        const char* was;
        int32_t nationsWaehrung;
        int32_t zahlWaehrung;
        const char* fremd;
        const char* buchwaehrung;
    };
    // In the first case both amounts are equal, as payment and books are in euro. In the second,
    // 250.40 * 1.25 = 313.00 francs are paid, while the book amount stays at 250.40 euro.
    const Fall faelle[] = {
        {"a former euro-area currency pays in euro", ats, eur, "-250.40", "-250.40"},
        {"another currency is paid in it", chf, chf, "-313", "-250.40"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TBaseNation n;
        ASSERT_TRUE(OPLiesID(n, at));
        // The tax office belongs to this nation, so changing the nation's currency changes the
        // currency in which the return is counted.
        n.fWaehrung_ID = f.nationsWaehrung;
        gebucht([&] { n.GetPB()->Update(); });
        // A transfer abroad of another currency: a run of foreign transfers, the user agrees.
        const bool fremd = f.zahlWaehrung != eur;
        int32_t laufID = 0;
        TZahlungsverkehrZeile z;
        ASSERT_NO_FATAL_FAILURE(uvaLauf(tag, laufID, z, nullptr, fremd ? zzAuslandueb : zzSEPAUeberw, [&] {
            if (fremd)
                ui.services.ExpectMessage(QStringLiteral("mit Fremdwährung CHF überweisen? Es entstehen u.U. höhere Kosten!"), mrYes);
        }));
        TZahlungsZeileDetail det;
        ASSERT_TRUE(OPLiesID(det, ZVLauf::DetailIDs(z.fID).front()));
        TBaseOPBewegung mv;
        ASSERT_TRUE(OPLiesID(mv, det.fOP_Bewegung_ID));
        EXPECT_EQ(int32_t(mv.fWaehrung_1_ID), f.zahlWaehrung);
        EXPECT_EQ(Currency(mv.fBetrag_Fremd), C(f.fremd));
        EXPECT_EQ(Currency(mv.fBetrag), C(f.buchwaehrung));
        // The next case pays in a run of its own on the next day: an item of its own.
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, laufID));
        gebucht([&] { zv.GetPB()->Remove(); });
        // 24 * 3600 * 1000 milliseconds make one day. Payments of the same period and day share an
        // item, so the date has to move on for the next case to get its own.
        UiServices().Sleep(24 * 3600 * 1000);
    }
}

TEST_F(UVAZahlungFenster, AQuarterlyReturnPaysTheTaxOfItsThreeMonthsAMonthlyOneOfItsMonth)
{
    // Output tax of 20.00 in the quarter's first month and 30.00 in its last, on the tax office.
    const int jahr = periode / 100;
    // The postings are dated in the year of periode, which in January and February is the previous
    // one, so the fiscal year is created for that year and not for today's.
    const int32_t bj = kalenderjahr(jahr);
    qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& m) {
        m.fCode = 1;
        m.fNation_ID = at;
        m.SNation_Code(QStringLiteral("A"));
        m.fProzentsatz = C("20");
    });
    const int32_t bereich = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 1; })->fID;
    const int32_t detail = qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
                               d.fNation_ID = at;
                               d.SNation_Code(QStringLiteral("A"));
                               d.SMwst_Art_Nr(maUmsatzsteuer);
                               d.SSteuer_Art_Nr(suUmsatzsteuer);
                               d.fCode = 1;
                           })->fID;
    auto kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
        h.SBelegnummer_Alt(QStringLiteral("U1"));
        h.SBelegdatum(TDateTime::EncodeDate(jahr, periode % 100, 1));
        h.fBuchungsjahr_ID = bj;
        h.fVerarbeitet = true;
    });
    int sort = 0;
    // With 202403 as the period, the postings fall on 5 January and 5 March 2024. At 20 percent,
    // 100 net gives 20 of tax and 150 net gives 30. The middle month stays empty.
    for (const auto& [monat, netto, mwst] : {std::tuple {periode - 2, "100", "20"}, std::tuple {periode, "150", "30"}}) {
        const TDateTime tag = TDateTime::EncodeDate(monat / 100, monat % 100, 5);
        auto jz = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
            r.fJouHead_ID = kopf->fID;
            r.finSplitt_Nummer = int16_t(++sort);
            r.fhauptZeileSort = sort;
        });
        hauptBewegung(kopf->fID, jz->fID, erloes, false, netto, mwst, tag, [&](TBaseKontoBewegung& k) {
            k.SMwst_Art_Nr(maUmsatzsteuer);
            // Ties the tax to the company's entry at the tax office. The period set below,
            // together with this link, assigns the amount to a return.
            k.fMwst_Hausf_ID = amt;
            k.fMwst_Bereich_ID = bereich;
            k.fMwst_Nation_ID = at;
            k.fUVA_Detail_ID = detail;
            k.fUVA_Konto_ID = bankKto;
            k.fMwst_Prozent = C("20");
            k.fMwst_Periode = monat;
        });
    }
    // A credit of 0, so the payment expected in both cases is made up of the posted tax alone.
    uva("0");
    // The same return for the quarter's last month is paid twice. Filed monthly it covers that
    // month's 30; filed quarterly it covers 20 + 30 = 50.
    for (const auto& [was, art, zahlung] : {std::tuple {"monthly", uaMonatlich, "-30"}, std::tuple {"quarterly", uaVierteljj, "-50"}}) {
        SCOPED_TRACE(was);
        // The filing kind is stored per tax office entry and fiscal year. The record is inserted
        // for each case and removed at its end, so that one kind applies at a time.
        qktest::MandantTestDb::Insert<TBaseHausfinanzamtBJ>([&](TBaseHausfinanzamtBJ& j) {
            j.fHausfinanzamt_ID = amt;
            j.fBuchungsjahr_ID = bj;
            j.SUVA_Art_Nr(art);
        });
        int32_t laufID = 0;
        TZahlungsverkehrZeile z;
        ASSERT_NO_FATAL_FAILURE(uvaLauf(TDateTime::FromDate(QDate::currentDate()), laufID, z));
        TZahlungsZeileDetail det;
        ASSERT_TRUE(OPLiesID(det, ZVLauf::DetailIDs(z.fID).front()));
        TBaseOPBewegung mv;
        ASSERT_TRUE(OPLiesID(mv, det.fOP_Bewegung_ID));
        EXPECT_EQ(TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer(), C(zahlung));
        // The next case starts with no run and no return kind of its own.
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, laufID));
        gebucht([&] { zv.GetPB()->Remove(); });
        TBaseHausfinanzamtBJ j;
        j.GetPB()->SetStatusFilter({4, 9});
        // Walks all the records and removes those of this tax office entry, so the monthly kind is
        // gone before the quarterly one is inserted.
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
            if (int32_t(j.fHausfinanzamt_ID) == amt)
                gebucht([&] { j.GetPB()->Remove(); });
    }
}

} // namespace
