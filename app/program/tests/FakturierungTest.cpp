// Invoicing on a client the program's first start made, worked as a user works it: goods groups
// and articles typed into their lists' dialogs, an "AUTO" invoice at 20 % and 10 % typed into the
// invoice editor with keys, saved with F12, numbered and posted to journal and open item to the
// cent (amounts on half cents), then copied as a credit note from the invoice list.

#include "ErsterMonat.h"
#include "ProgrammFixture.h"

#include "app/invoicing/FArtikel.h"
#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/FEAOPHeaderD.h"
#include "app/invoicing/FOPRechnungspositionD.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FWarengruppe.h"
#include "app/payments/ZVZahlEntscheidung.h"
#include "app/payments/ZVZeilen.h"
#include "app/structureeditors/FRichTextEditor.h"
#include "base/controls/CCtrlsRich.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>

#include <set>

namespace {

using namespace erstermonat;

// Half away from zero to the cent, apart from the program's rounding.
Currency fkCent(__int128 raw4)
{
    // A Currency's raw value counts ten-thousandths, so a cent is 100 units. Half a cent is added
    // with the sign of the amount and the integer division then cuts towards zero: 185250 (18,525)
    // becomes 185300 (18,53), and -10050 becomes -10100 (-1,01). The 128-bit parameter leaves room
    // for products of two raw values, which the callers pass in before rounding.
    const __int128 halb = raw4 < 0 ? -50 : 50;
    return Currency::FromRaw(int64_t((raw4 + halb) / 100 * 100));
}

// The tests type their master data with the helpers here, work the invoice editor through its
// fields and keys, and read the stored records back with alle() and kontoID(). Expected amounts
// are computed in the tests from the typed figures with fkCent(), so they do not depend on the
// arithmetic being tested.
class Fakturierung : public ErsterMonat {
protected:
    // A goods group typed into its list's dialog: its revenue account for customers and the
    // expense account for vendors.
    void warengruppe(TfmMainFibu& main, const char* bezeichnung, const char* erloes)
    {
        // neuInListe() opens the list and its dialog for a new record and hands the list back
        // through this pointer. The list is needed again after the save, to find a dialog that is
        // still open and to close both.
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmWarengruppeD>(main, "miFakturierungWarengruppe", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edBezeichnung, QString::fromUtf8(bezeichnung));
        feld(d->edKonto[0], QString::fromLatin1(erloes));
        feld(d->edKonto[3], QStringLiteral("5000"));
        setzeFokus(d->edBezeichnung);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // After F12 the list may still have a detail dialog, for instance one for the next new
        // record. It is closed before the list; with no dialog there the cast gives null and the
        // step is passed over.
        if (auto* offen = qobject_cast<TfmWarengruppeD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    }
    // The standard data's type "AR" becomes the type of invoices: "Stammdaten > Tabellen
    // allgemein > Belegarten...", its page "Fakturierung", "Art:" "Rechnung".
    void belegartFuerRechnungen(TfmMainFibu& main)
    {
        auto* b = qobject_cast<TfmBelegartB*>(menueListe(main, "miStammdatenTabellenallgemeinBelegarten"));
        ASSERT_NE(b, nullptr);
        QTreeWidgetItem* ar = zeileMit(b->lvData, QStringLiteral("AR"));
        ASSERT_NE(ar, nullptr);
        // The row is chosen by comparing pointers with the item found just before, not by its text
        // again, so the very row that was checked for null is the one opened with Return.
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(b->lvData, [&](QTreeWidgetItem* z) { return z == ar; }));
        setzeFokus(b->lvData);
        taste(Qt::Key_Return);
        QApplication::processEvents();
        auto* d = qobject_cast<TfmBelegartD*>(b->detailForm());
        ASSERT_NE(d, nullptr);
        aktiv(d);
        // The page is found through the parent of the field wanted, so the test does not depend on
        // the position of "Fakturierung" among the pages. The page has to be in front before the
        // field can take the focus.
        ASSERT_NO_FATAL_FAILURE(seite(d->pcSeiten, d->cbFakturierungArt->parentWidget()));
        setzeFokus(d->cbFakturierungArt);
        // Home selects the first entry of the box. That this is faRechnung is asserted before F12,
        // so a changed order of the entries stops the test here and does not save a wrong kind.
        taste(Qt::Key_Home);
        ASSERT_EQ(d->cbFakturierungArt->currentData().toInt(), int(faRechnung));
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        listeSchliessen(b);
        // Read back by its match code through a record object of its own, which shows that the
        // kind reached the table and not just the dialog.
        TBaseBelegart art;
        art.SetKeyMatchcode(QStringLiteral("AR"));
        art.GetPB()->Curr();
        ASSERT_EQ(art.GetPB()->status(), 0);
        ASSERT_EQ(art.LFakturierungArt_Nr(), faRechnung);
    }
    // An article typed into the article list's dialog.
    void artikel(TfmMainFibu& main, const char* nummer, const char* bezeichnung, const char* gruppe, const char* satzCode,
                        const char* netto)
    {
        // The goods group and the VAT rate are typed as codes, so both must exist before an
        // article can refer to them. The net price is typed with a decimal comma, as the field
        // expects it, unlike the decimal point that Currency::FromString() gets in the checks.
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmArtikelD>(main, "miFakturierungArtikel", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edNummer, QString::fromLatin1(nummer));
        feld(d->edBezeichnung, QString::fromUtf8(bezeichnung));
        feld(d->edWarengruppe->edit, QString::fromLatin1(gruppe));
        feld(d->edMwstProzent->edit, QString::fromLatin1(satzCode));
        feld(d->edNetto, QString::fromLatin1(netto));
        setzeFokus(d->edBezeichnung);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        if (auto* offen = qobject_cast<TfmArtikelD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    }
    // The customer, the invoice type and two goods groups with an article each, typed as the
    // user types them: A20 at 12,35 and 20 %, A10 at 3,35 and 10 % (the standard rates of the
    // client's country: code 2 is 20 %, code 1 is 10 %).
    void rechnungsStammdaten(TfmMainFibu& main)
    {
        ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
        ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
        ASSERT_NO_FATAL_FAILURE(belegartFuerRechnungen(main));
        // The order of these two calls gives the groups their codes: the 20 % group becomes 1 and
        // the 10 % group 2. The articles below refer to them by these codes, and later tests look
        // groups up the same way.
        ASSERT_NO_FATAL_FAILURE(warengruppe(main, "Waren 20 %", m().erloese.at(20)));
        ASSERT_NO_FATAL_FAILURE(warengruppe(main, "Waren 10 %", m().erloese.at(10)));
        // Note the crossed codes: A20 has goods group 1 but VAT code 2, and A10 has goods group 2
        // but VAT code 1. Swapping them would pair an article with the other rate's revenue
        // account.
        ASSERT_NO_FATAL_FAILURE(artikel(main, "A20", "Ware zu 20", "1", "2", "12,35"));
        ASSERT_NO_FATAL_FAILURE(artikel(main, "A10", "Ware zu 10", "2", "1", "3,35"));
    }
    // Article and quantity of a row, typed and left with Tab.
    static void zeileTippen(TRechnungsZeile* z, const char* artikel, const char* menge)
    {
        // The article goes in before the quantity because leaving its field fills the row with
        // designation, price and rate. The caller passes the quantity with a decimal comma, for
        // example "1,5".
        setzeFokus(z->edArtikel);
        tippe(QString::fromLatin1(artikel));
        setzeFokus(z->edMenge);
        tippe(QString::fromLatin1(menge));
    }
    static QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("ddMMyyyy")); }

    template <class T, class Pred>
    static std::vector<std::unique_ptr<T>> alle(Pred pred)
    {
        // The same record object is reused for each read, hence the copy of a match. T decides
        // what the predicate and the caller see: a TBase... record for plain fields, or a derived
        // one such as TEAOPBewegung where the test needs that type. An empty list is a valid
        // result and is used to prove that nothing was stored.
        std::vector<std::unique_ptr<T>> liste;
        T r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            if (pred(r)) {
                auto kopie = std::make_unique<T>();
                kopie->Assign(&r);
                liste.push_back(std::move(kopie));
            }
        return liste;
    }
    static int32_t kontoID(const QString& ktonr)
    {
        // Gives 0 for an account number that is not found. Tests that compare stored accounts with
        // this result first assert that it is not 0 where a missing account could otherwise look
        // like an empty field.
        TBaseKonto k;
        k.SetKeyKtonr(ktonr);
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
    }
};

// Follows one invoice through its life: article list, editor, posting, open item and credit note.
// The credit note must be the exact negative of the invoice and take the next number, so both
// depend on the figures computed for the invoice in the middle of the test.
TEST_P(Fakturierung, AnAutoInvoiceTypedInTheEditorIsNumberedAndPostedToTheCentAndCopiedAsCreditNote)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    // A fatal failure inside mandantAngelegt() ends just that function. Without this check the
    // test would go on to start the program on a client that was not made.
    ASSERT_FALSE(HasFatalFailure());
    // Registered before the start, because starten() returns when the program has ended and the
    // log-in happens within it.
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        {
            auto* b = qobject_cast<TfmArtikelB*>(menueListe(main, "miFakturierungArtikel"));
            ASSERT_NE(b, nullptr);
            QTreeWidgetItem* z = zeileMit(b->lvData, QStringLiteral("A20"));
            ASSERT_NE(z, nullptr);
            // Column 6 holds the gross price and column 4 the rate. The gross is exact here, 12,35
            // + 2,47 = 14,82, so no rounding takes part in this check.
            EXPECT_EQ(z->text(6).trimmed(), qktest::Betrag(Currency::FromString(QStringLiteral("14.82")))) << "12,35 + 20 % = 14,82";
            EXPECT_EQ(z->text(4).trimmed(), QStringLiteral("20%")) << "the rate without decimals it does not have";
            listeSchliessen(b);
        }
        TArtikel a20;
        a20.SetKeyNummer(QStringLiteral("A20"));
        a20.GetPB()->Curr();
        ASSERT_EQ(a20.GetPB()->status(), 0) << "the article was saved";
        EXPECT_EQ(Currency(a20.fMwst), Currency::FromString(QStringLiteral("2.47")));

        // The invoice: customer, date in the current fiscal year, two lines.
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edNummer->text(), QStringLiteral("AUTO"));
        ASSERT_NE(AktBuchungsJahr, nullptr);
        // Fourteen days after the first day of the year: 15 January in a calendar year. The date
        // lies in the current fiscal year whatever year the test runs in.
        const TDateTime datum = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        feld(d->edDatum, datumText(datum));
        // The number it will get, shown beside, follows the date's year.
        const QString vorgeschlagen = d->lbNaechsteNummer->text().remove(u'(').remove(u')');
        EXPECT_EQ(vorgeschlagen, QStringLiteral("2") + QString::number(datum.ToDate().year()) + QStringLiteral("00001"));
        feld(d->edKonto, kunde);
        EXPECT_EQ(d->edName1->text(), QStringLiteral("Huber KG")) << "the account's address is taken";
        ASSERT_EQ(d->Zeilen().size(), 1u) << "a new invoice starts with one empty line";
        // 1,5 × 12,35 = 18,525 and 3 × 3,35 = 10,05 at 10 % (1,005): both on half cents.
        zeileTippen(d->Zeilen()[0], "A20", "1,5");
        // The button for a new row is pressed with the space bar, as a keyboard user does it. The
        // row count is asserted before the second row is indexed.
        setzeFokus(d->nbNeueZeile);
        taste(Qt::Key_Space);
        ASSERT_EQ(d->Zeilen().size(), 2u);
        zeileTippen(d->Zeilen()[1], "A10", "3");
        EXPECT_EQ(d->Zeilen()[0]->edBezeichnung->text(), QStringLiteral("Ware zu 20")) << "the article's designation";
        // Expected amounts, computed from the typed figures alone.
        const Currency netto20 = fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 15 / 10);
        const Currency netto10 = fkCent(__int128(Currency::FromString(QStringLiteral("3.35")).Raw()) * 3);
        const Currency mwst20 = fkCent(__int128(netto20.Raw()) * 20 / 100);
        const Currency mwst10 = fkCent(__int128(netto10.Raw()) * 10 / 100);
        ASSERT_EQ(netto20, Currency::FromString(QStringLiteral("18.53")));
        ASSERT_EQ(mwst10, Currency::FromString(QStringLiteral("1.01")));
        const Currency brutto = netto20 + mwst20 + netto10 + mwst10;
        EXPECT_EQ(d->Zeilen()[0]->edGesamt->GetAsCurrency(), netto20);
        // The sums: 10 % above 20 %, the total last.
        auto* summe10 = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbSumme1000Mwst"));
        auto* summe20 = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbSumme2000Mwst"));
        auto* gesamt = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbGesamtsummeBrutto"));
        ASSERT_TRUE(summe10 && summe20 && gesamt);
        EXPECT_EQ(summe10->GetAsCurrency(), mwst10);
        EXPECT_EQ(summe20->GetAsCurrency(), mwst20);
        EXPECT_EQ(gesamt->GetAsCurrency(), brutto);
        // The position in the grid's list of items stands for the order from top to bottom. It can
        // be compared without the widgets having been laid out on screen.
        auto* g = static_cast<QGridLayout*>(d->pnSummen->layout());
        EXPECT_LT(g->indexOf(summe10), g->indexOf(summe20));
        EXPECT_LT(g->indexOf(summe20), g->indexOf(gesamt));

        setzeFokus(d->Zeilen()[1]->edMenge);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // Saved: the editor moved on to the next new invoice.
        auto* naechste = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        // The editor is fetched from the list again and not taken from d, which belonged to the
        // invoice just saved. Being untouched, the new one must close without asking anything,
        // which the empty list of pending messages confirms.
        ASSERT_NE(naechste, nullptr);
        EXPECT_EQ(naechste->edNummer->text(), QStringLiteral("AUTO"));
        schliessen(naechste);
        EXPECT_EQ(ui.services.Pending(), 0) << "an untouched new invoice closes without a question";

        const auto rechnungen = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
        ASSERT_EQ(rechnungen.size(), 1u);
        const TBaseEAOPHeader& r = *rechnungen[0];
        EXPECT_EQ(r.LNummer().trimmed(), vorgeschlagen) << "the number shown beside AUTO";
        EXPECT_EQ(Currency(r.fSummeRechnung), brutto);
        const int32_t kd = kontoID(kunde);
        ASSERT_NE(r.fJouHead_ID, 0) << "saved with its posting";
        // The customer's account gets one movement for the whole invoice, whose net and VAT parts
        // together are the gross. The revenue accounts below are checked part by part, one for
        // each rate.
        const auto pers = alle<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { return b.fJouHead_ID == r.fJouHead_ID && b.fKonto_ID == kd; });
        ASSERT_EQ(pers.size(), 1u);
        EXPECT_EQ(Currency(pers[0]->fNetto_KB) + Currency(pers[0]->fMwst_KB), brutto);
        // For each rate the revenue account is looked up and must have exactly one movement in
        // this journal entry. Because both groups have an account of their own, a line posted to
        // the wrong account would show as a missing or a second movement.
        for (const auto& [satz, netto, mwst] : {std::tuple {20, netto20, mwst20}, std::tuple {10, netto10, mwst10}}) {
            const int32_t erloes = kontoID(QString::fromLatin1(m().erloese.at(satz)));
            const auto b = alle<TBaseKontoBewegung>([&](TBaseKontoBewegung& x) { return x.fJouHead_ID == r.fJouHead_ID && x.fKonto_ID == erloes; });
            ASSERT_EQ(b.size(), 1u) << satz;
            EXPECT_EQ(Currency(b[0]->fNetto_KB), netto) << satz;
            EXPECT_EQ(Currency(b[0]->fMwst_KB), mwst) << satz;
        }
        const auto ops = alle<TBaseOPHeader>([&](TBaseOPHeader& o) { return o.fID == r.fOPHeader_ID; });
        ASSERT_EQ(ops.size(), 1u) << "and its open item";
        const auto opb = alle<TBaseOPBewegung>([&](TBaseOPBewegung& b) { return b.fOPHeader_ID == ops[0]->fID; });
        ASSERT_EQ(opb.size(), 1u);
        EXPECT_EQ(Currency(opb[0]->fBetrag), brutto);

        // The list shows it; Ctrl+Insert copies it as a credit note.
        liste->RefreshData();
        QTreeWidgetItem* zeile = zeileMit(liste->lvData, vorgeschlagen);
        ASSERT_NE(zeile, nullptr);
        EXPECT_EQ(zeile->text(4).trimmed(), qktest::Betrag(brutto));
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(liste->lvData, [&](QTreeWidgetItem* z) { return z == zeile; }));
        setzeFokus(liste->lvData);
        taste(Qt::Key_Insert, Qt::ControlModifier);
        auto* gutschrift = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        ASSERT_NE(gutschrift, nullptr);
        aktiv(gutschrift);
        EXPECT_EQ(gutschrift->edNummer->text(), QStringLiteral("AUTO"));
        ASSERT_EQ(gutschrift->Zeilen().size(), 2u);
        // The copy turns the quantity's sign and leaves the price as it is: 1,5 becomes -1,5. The
        // rounding has to work the same way on both sides of zero, so that the total becomes
        // -33,30 to the cent.
        EXPECT_EQ(gutschrift->Zeilen()[0]->edMenge->GetAsCurrency(), Currency::FromString(QStringLiteral("-1.5")));
        feld(gutschrift->edDatum, datumText(datum));
        setzeFokus(gutschrift->edBuchungstext1);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        const auto alleBelege = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
        ASSERT_EQ(alleBelege.size(), 2u);
        // The order in which the two documents are read is not assumed: whichever has not the
        // first invoice's ID is the credit note.
        const TBaseEAOPHeader& gs = *alleBelege[alleBelege[0]->fID == r.fID ? 1 : 0];
        EXPECT_EQ(Currency(gs.fSummeRechnung), -brutto);
        EXPECT_NE(gs.LNummer().trimmed(), vorgeschlagen);
        EXPECT_EQ(gs.LNummer().trimmed(), IncStr(vorgeschlagen, 1)) << "the next number, no gap";
        // The credit note has an open item of its own with one negative movement. The check uses
        // its own fOPHeader_ID and so would not be satisfied by the invoice's item.
        const auto gsOP = alle<TBaseOPBewegung>([&](TBaseOPBewegung& b) { return b.fOPHeader_ID == gs.fOPHeader_ID; });
        ASSERT_EQ(gsOP.size(), 1u);
        EXPECT_EQ(Currency(gsOP[0]->fBetrag), -brutto);
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Quantities retyped on many rows: after every keystroke the sums per rate and the total are
// those computed from the typed figures, and the saved invoice posts them.
TEST_P(Fakturierung, QuantitiesRetypedOnManyRowsKeepTheSumsAndThePostingExactToTheCent)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    // Amounts are kept twice in this test: by the editor, and in the list mengen with soll() as
    // the independent calculation. After each change both must agree, so an error that builds up
    // step by step is noticed at the row where it starts.
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(AktBuchungsJahr, nullptr);
        feld(d->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 3)));
        feld(d->edKonto, kunde);
        // Eight rows, A20 and A10 in turn, each at quantity 1 first.
        constexpr int kZeilen = 8;
        // A new invoice already has its first row, so the button is pressed from the second row
        // on. Even indices take A20 and odd ones A10; soll() relies on the same rule to choose
        // price and rate.
        for (int i = 0; i < kZeilen; ++i) {
            if (i > 0) {
                setzeFokus(d->nbNeueZeile);
                taste(Qt::Key_Space);
            }
            ASSERT_EQ(d->Zeilen().size(), size_t(i + 1));
            zeileTippen(d->Zeilen()[size_t(i)], i % 2 == 0 ? "A20" : "A10", "1");
        }
        const Currency preis20 = Currency::FromString(QStringLiteral("12.35")), preis10 = Currency::FromString(QStringLiteral("3.35"));
        // The quantities the editor should hold at this moment. It has to be changed together with
        // each field typed below, otherwise pruefen() compares with the figures of the step
        // before.
        std::vector<Currency> mengen(kZeilen, Currency(1));
        // Each row to the cent, each rate's VAT on its net total, computed apart.
        struct Soll {
            Currency n20, m20, n10, m10;
        };
        // Both factors are raw values, so their product is divided by 10000 once: 15000 x 123500 /
        // 10000 = 185250, which is 18,525. One decimal of quantity and two of price give at most
        // three, so the division loses nothing before fkCent() rounds the row.
        const auto soll = [&] {
            Soll s;
            for (int i = 0; i < kZeilen; ++i) {
                const Currency& p = i % 2 == 0 ? preis20 : preis10;
                (i % 2 == 0 ? s.n20 : s.n10) += fkCent(__int128(mengen[size_t(i)].Raw()) * p.Raw() / 10000);
            }
            // VAT is taken from the rate's total and not row by row, and the difference can be a
            // cent: with the last quantities the 10 % rows are 1,68 + 8,38 + 5,03 + 2,35 = 17,44,
            // so 1,74 VAT, while rounding each row's VAT would add up to 1,75.
            s.m20 = fkCent(__int128(s.n20.Raw()) * 20 / 100);
            s.m10 = fkCent(__int128(s.n10.Raw()) * 10 / 100);
            return s;
        };
        const auto pruefen = [&](const char* wo) {
            const Soll s = soll();
            // Looks the field up anew at every use, since the fields below the rows may be
            // replaced when the sums change. A pointer kept from an earlier check might no longer
            // be valid.
            const auto f = [&](const char* name) { return d->pnSummen->findChild<TMkNumericEdit*>(QString::fromLatin1(name)); };
            ASSERT_TRUE(f("lbSumme2000Netto") && f("lbSumme2000Mwst") && f("lbSumme1000Netto") && f("lbSumme1000Mwst")
                        && f("lbGesamtsummeBrutto"));
            EXPECT_EQ(f("lbSumme2000Netto")->GetAsCurrency(), s.n20) << wo;
            EXPECT_EQ(f("lbSumme2000Mwst")->GetAsCurrency(), s.m20) << wo;
            EXPECT_EQ(f("lbSumme1000Netto")->GetAsCurrency(), s.n10) << wo;
            EXPECT_EQ(f("lbSumme1000Mwst")->GetAsCurrency(), s.m10) << wo;
            EXPECT_EQ(f("lbGesamtsummeBrutto")->GetAsCurrency(), s.n20 + s.m20 + s.n10 + s.m10) << wo;
        };
        // The simple case first: four rows of 12,35 are 49,40 with 9,88 VAT, four of 3,35 are
        // 13,40 with 1,34 VAT, together 74,02. A failure here is one of the sums themselves and
        // not of the retyping.
        ASSERT_NO_FATAL_FAILURE(pruefen("typed at 1"));
        // Half cents on most rows: 1,5 × 12,35 = 18,525; 0,5 × 3,35 = 1,675; 2,5 × 3,35 = 8,375 ...
        const char* neu[kZeilen] = {"1,5", "0,5", "0,3", "2,5", "7", "1,5", "2,1", "0,7"};
        for (int i = 0; i < kZeilen; ++i) {
            TRechnungsZeile* z = d->Zeilen()[size_t(i)];
            setzeFokus(z->edMenge);
            tippe(QString::fromLatin1(neu[i]));
            // The field takes a decimal comma and Currency::FromString() a decimal point, so the
            // same text is used for both with the sign exchanged. The field is compared with the
            // expected quantity first, to tell a misread quantity from a wrong sum.
            mengen[size_t(i)] = Currency::FromString(QString::fromLatin1(neu[i]).replace(u',', u'.'));
            ASSERT_EQ(z->edMenge->GetAsCurrency(), mengen[size_t(i)]) << i;
            ASSERT_NO_FATAL_FAILURE(pruefen(neu[i]));
        }
        // With all eight quantities retyped the totals are 134,63 net and 26,93 VAT at 20 %, 17,44
        // net and 1,74 VAT at 10 %, which makes 180,74 for the invoice.
        const Soll s = soll();
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        const auto rechnungen = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
        ASSERT_EQ(rechnungen.size(), 1u);
        const TBaseEAOPHeader& r = *rechnungen[0];
        EXPECT_EQ(Currency(r.fSummeRechnung), s.n20 + s.m20 + s.n10 + s.m10);
        ASSERT_NE(r.fJouHead_ID, 0);
        for (const auto& [satz, netto, mwst] : {std::tuple {20, s.n20, s.m20}, std::tuple {10, s.n10, s.m10}}) {
            const int32_t erloes = kontoID(QString::fromLatin1(m().erloese.at(satz)));
            // The movements of the account are added up, so the check holds whether the posting
            // combines rows of one rate or writes several movements. Net and VAT are kept apart,
            // because a cent moved from one to the other would not show in the gross.
            Currency n, v;
            for (const auto& b : alle<TBaseKontoBewegung>([&](TBaseKontoBewegung& x) { return x.fJouHead_ID == r.fJouHead_ID && x.fKonto_ID == erloes; })) {
                n += Currency(b->fNetto_KB);
                v += Currency(b->fMwst_KB);
            }
            EXPECT_EQ(n, netto) << satz;
            EXPECT_EQ(v, mwst) << satz;
        }
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A line without an article gets its price in the line dialog, opened with Ctrl+E from the row;
// cancelling the dialog hands the line back as it was.
TEST_P(Fakturierung, ALineWithoutArticleGetsItsPriceInTheLineDialogAndCancelRestoresIt)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
        ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
        // No goods groups or articles are made in this test. The line must get its account, rate
        // and price from the dialog alone.
        ASSERT_NO_FATAL_FAILURE(belegartFuerRechnungen(main));
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14)));
        feld(d->edKonto, kunde);
        ASSERT_EQ(d->Zeilen().size(), 1u);
        TRechnungsZeile* z = d->Zeilen()[0];
        ASSERT_NE(z->nbZeileAendern, nullptr) << "the \"e\" button of a normal line";
        EXPECT_FALSE(z->edPreis->isEnabled()) << "without an article the row does not take a price";
        // 1,5 × 12,35 = 18,525 at 20 %: net and VAT on half cents, computed apart.
        const Currency netto = fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 15 / 10);
        const Currency mwst = fkCent(__int128(netto.Raw()) * 20 / 100);
        ASSERT_EQ(netto, Currency::FromString(QStringLiteral("18.53")));
        ASSERT_EQ(mwst, Currency::FromString(QStringLiteral("3.71")));
        bool geoeffnet = false;
        // The handler has to be in place before Ctrl+E, as the key press returns once the dialog
        // is closed. The flag is set at its start and asserted afterwards, which tells a dialog
        // that never opened from one whose content was wrong.
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            geoeffnet = true;
            aktiv(p);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Rechnungsposition"));
            feld(p->edBezeichnung, QStringLiteral("Beratung"));
            // Without a GL account the line has no VAT: the account comes first.
            feld(p->edSachkonto, QString::fromLatin1(m().erloese.at(20)));
            feld(p->edMwstProzent, QStringLiteral("20"));
            feld(p->edNetto, QStringLiteral("12,35"));
            EXPECT_EQ(p->edBrutto->GetAsCurrency(), Currency::FromString(QStringLiteral("14.82"))) << "12,35 + 20 % = 14,82";
            // The unit prices are checked before the quantity is typed and the line totals after
            // it. With 1,5 pieces the unit gross of 14,82 stays, while net and VAT of the line
            // become 18,53 and 3,71.
            feld(p->edMenge, QStringLiteral("1,5"));
            EXPECT_EQ(p->edNettoGesamt->GetAsCurrency(), netto);
            EXPECT_EQ(p->edMwstGesamt->GetAsCurrency(), mwst);
            taste(Qt::Key_F12);
        });
        setzeFokus(z->edMenge);
        taste(Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(geoeffnet);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(d->Zeilen().size(), 1u);
        // The row is fetched again, as accepting the dialog may have rebuilt the rows. From here
        // on z is used for the row as it is after the change.
        z = d->Zeilen()[0];
        EXPECT_EQ(z->edBezeichnung->text(), QStringLiteral("Beratung"));
        EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency::FromString(QStringLiteral("1.5")));
        EXPECT_EQ(z->edPreis->GetAsCurrency(), Currency::FromString(QStringLiteral("12.35")));
        EXPECT_EQ(z->edGesamt->GetAsCurrency(), netto);
        auto* summe20 = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbSumme2000Mwst"));
        auto* gesamt = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbGesamtsummeBrutto"));
        ASSERT_TRUE(summe20 && gesamt);
        EXPECT_EQ(summe20->GetAsCurrency(), mwst);
        EXPECT_EQ(gesamt->GetAsCurrency(), netto + mwst);

        // Quantity, price and designation changed, then Esc: the line is as before.
        geoeffnet = false;
        // Three fields are changed and the total of 7 x 99 = 693 is checked inside the dialog,
        // which proves that the new values had reached the line before Esc. Without that check, a
        // dialog that ignored the typing would look like a correct cancel.
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            geoeffnet = true;
            aktiv(p);
            EXPECT_EQ(p->edNetto->GetAsCurrency(), Currency::FromString(QStringLiteral("12.35")));
            feld(p->edMenge, QStringLiteral("7"));
            feld(p->edNetto, QStringLiteral("99"));
            feld(p->edBezeichnung, QStringLiteral("Anders"));
            EXPECT_EQ(p->edNettoGesamt->GetAsCurrency(), Currency::FromString(QStringLiteral("693")));
            taste(Qt::Key_Escape);
        });
        // This time the dialog is opened with the row's own button, so both ways to it are covered
        // in one test.
        z->nbZeileAendern->click();
        QApplication::processEvents();
        ASSERT_TRUE(geoeffnet);
        EXPECT_EQ(ui.services.Pending(), 0);
        // After the cancel the line's record is examined as well as the row's field. A restore
        // that just redrew the row and left 7 x 99 in the record would fail here, before it could
        // be saved.
        TEAOPBewegungEx* zeile = d->Zeilen()[0]->Zeile();
        EXPECT_EQ(Currency(zeile->GetRec().fMenge), Currency::FromString(QStringLiteral("1.5")));
        EXPECT_EQ(zeile->GetNetto_Einzelpreis(), Currency::FromString(QStringLiteral("12.35")));
        EXPECT_EQ(zeile->GetRec().LArtikel_Bez().trimmed(), QStringLiteral("Beratung"));
        EXPECT_EQ(zeile->GetNetto_Gesamt(), netto);
        EXPECT_EQ(d->Zeilen()[0]->edGesamt->GetAsCurrency(), netto);

        // The invoice is closed without a save. What the list shows as detail form afterwards, if
        // anything, is closed too, so that the list itself can go.
        schliessen(d);
        QApplication::processEvents();
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The article typed into the line dialog and left: a known number brings price, designation,
// goods group, the group's revenue account and VAT; the same number again reloads nothing; an
// unknown number leaves the line without article; cancel hands the empty line back, OK keeps it.
TEST_P(Fakturierung, AnArticleTypedInTheLineDialogBringsItsPriceGroupAndAccountOnce)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        // The stored article supplies the IDs to compare with. That its goods group is not 0 is
        // asserted first; otherwise a line without a group would satisfy the later comparison.
        TArtikel a20;
        a20.SetKeyNummer(QStringLiteral("A20"));
        a20.GetPB()->Curr();
        ASSERT_EQ(a20.GetPB()->status(), 0);
        ASSERT_NE(int32_t(a20.fWarengruppe_ID), 0) << "the article's goods group was saved";
        const int32_t erloes20 = kontoID(QString::fromLatin1(m().erloese.at(20)));
        ASSERT_NE(erloes20, 0);
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14)));
        feld(d->edKonto, kunde);
        ASSERT_EQ(d->Zeilen().size(), 1u);
        TRechnungsZeile* z = d->Zeilen()[0];
        // 2 × 12,35 at 20 %: 24,70 net and 4,94 VAT, computed apart.
        const Currency preis = Currency::FromString(QStringLiteral("12.35"));
        const Currency netto = fkCent(__int128(preis.Raw()) * 2);
        const Currency mwst = fkCent(__int128(netto.Raw()) * 20 / 100);
        ASSERT_EQ(mwst, Currency::FromString(QStringLiteral("4.94")));

        // Typed in lower case, left with Tab; then an unknown number; then Esc.
        bool geoeffnet = false;
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            geoeffnet = true;
            aktiv(p);
            // A reference into the line the dialog is editing. It lets the handler compare the
            // fields on screen with the values behind them after each step, and it is used just
            // while the dialog is open.
            TEAOPBewegung& r = p->Zeile()->GetRec();
            ASSERT_TRUE(p->edArtikel->isEnabled() && !p->edArtikel->isReadOnly());
            // Typed in lower case on purpose: the field has to find the article and then show its
            // number as stored. Everything that depends on the article is checked from here:
            // designation, price, gross, group and account.
            feld(p->edArtikel, QStringLiteral("a20"));
            EXPECT_EQ(p->edArtikel->text(), QStringLiteral("A20"));
            EXPECT_EQ(int32_t(r.fArtikel_ID), int32_t(a20.fID));
            EXPECT_EQ(p->edBezeichnung->text(), QStringLiteral("Ware zu 20"));
            EXPECT_EQ(p->edNetto->GetAsCurrency(), preis);
            EXPECT_EQ(p->edBrutto->GetAsCurrency(), Currency::FromString(QStringLiteral("14.82"))) << "12,35 + 20 % = 14,82";
            EXPECT_EQ(int32_t(r.fWarengruppe_ID), int32_t(a20.fWarengruppe_ID));
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), erloes20) << "the goods group's revenue account";
            EXPECT_EQ(p->edSachkonto->text(), QString::fromLatin1(m().erloese.at(20)));
            // The same number again, after the price was changed: nothing is reloaded.
            feld(p->edNetto, QStringLiteral("99"));
            feld(p->edBezeichnung, QStringLiteral("Eigene"));
            feld(p->edArtikel, QStringLiteral("A20"));
            EXPECT_EQ(p->edNetto->GetAsCurrency(), Currency::FromString(QStringLiteral("99")));
            EXPECT_EQ(p->edBezeichnung->text(), QStringLiteral("Eigene"));
            // An unknown number: the search opens on it; left with Esc, the line has no article
            // and the field shows none.
            bool gesucht = false;
            // A second modal dialog is expected from within the handler of the first. It has to be
            // registered before "XYZ" is typed, because the search opens while the field is being
            // left, thus still inside feld().
            ui.services.ExpectModal(QStringLiteral("fmArtikelSucheB"), [&](TFormBase* b) {
                gesucht = true;
                aktiv(b);
                QTest::keyClick(static_cast<TFormCustomBrowse*>(b)->lvData, Qt::Key_Escape);
            });
            feld(p->edArtikel, QStringLiteral("XYZ"));
            EXPECT_TRUE(gesucht) << "a text that is no article number is searched for";
            // Esc in the search leaves neither the earlier article nor the unknown text: the
            // line's article is 0, the field empty and the indicator blank. Text and record must
            // agree, or the save would store something the user does not see.
            EXPECT_EQ(int32_t(r.fArtikel_ID), 0);
            EXPECT_EQ(p->edArtikel->text(), QString());
            EXPECT_EQ(p->lbArtikeltext->text(), QString()) << "no article, no article text indicator";
            setzeFokus(p->edBezeichnung);
            taste(Qt::Key_Escape);
        });
        setzeFokus(z->edMenge);
        taste(Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(geoeffnet);
        EXPECT_EQ(ui.services.Pending(), 0);
        {
            // The line was empty when the dialog opened, so zeros here mean restored. The article
            // had set all of these values in between, and none of them may remain.
            const TEAOPBewegung& r = d->Zeilen()[0]->Zeile()->GetRec();
            EXPECT_EQ(int32_t(r.fArtikel_ID), 0) << "cancel hands the line back as it was";
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), 0);
            EXPECT_EQ(int32_t(r.fWarengruppe_ID), 0);
            EXPECT_EQ(d->Zeilen()[0]->Zeile()->GetNetto_Einzelpreis(), Currency());
        }

        // Now kept with F12: the row shows the article and the sums follow.
        geoeffnet = false;
        // The same article again, this time accepted. Article and quantity are enough: price, rate
        // and account come from the article and its group, which gives 24,70 net and 4,94 VAT for
        // two pieces.
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            geoeffnet = true;
            aktiv(p);
            feld(p->edArtikel, QStringLiteral("A20"));
            feld(p->edMenge, QStringLiteral("2"));
            EXPECT_EQ(p->edNettoGesamt->GetAsCurrency(), netto);
            EXPECT_EQ(p->edMwstGesamt->GetAsCurrency(), mwst);
            taste(Qt::Key_F12);
        });
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(geoeffnet);
        EXPECT_EQ(ui.services.Pending(), 0);
        z = d->Zeilen()[0];
        EXPECT_EQ(z->edArtikel->text(), QStringLiteral("A20"));
        EXPECT_EQ(z->edBezeichnung->text(), QStringLiteral("Ware zu 20"));
        EXPECT_EQ(z->edGesamt->GetAsCurrency(), netto);
        // The account is checked in the row's record, since the row has no field for it here. It
        // is the value the posting later goes by.
        EXPECT_EQ(int32_t(z->Zeile()->GetRec().fHauptkonto_ID), erloes20);
        auto* gesamt = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbGesamtsummeBrutto"));
        ASSERT_NE(gesamt, nullptr);
        EXPECT_EQ(gesamt->GetAsCurrency(), netto + mwst);

        schliessen(d);
        QApplication::processEvents();
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The article search from an invoice row and from the line dialog: F4 opens "Artikelsuche" on
// the typed match code, the article chosen brings price, VAT rate and account (amounts computed
// here), a search word that several articles share opens the list, Esc in the list leaves the
// line as it was; on a vendor document the row's field chooses a goods group instead.
TEST_P(Fakturierung, AnArticleChosenInTheSearchFromTheRowOrTheLineDialogBringsPriceRateAndAccount)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        const int32_t erloes10 = kontoID(QString::fromLatin1(m().erloese.at(10)));
        const int32_t erloes20 = kontoID(QString::fromLatin1(m().erloese.at(20)));
        ASSERT_NE(erloes10, 0);
        ASSERT_NE(erloes20, 0);
        TArtikel a10, a20;
        a10.SetKeyNummer(QStringLiteral("A10"));
        a10.GetPB()->Curr();
        a20.SetKeyNummer(QStringLiteral("A20"));
        a20.GetPB()->Curr();
        ASSERT_EQ(a10.GetPB()->status(), 0);
        ASSERT_EQ(a20.GetPB()->status(), 0);
        // A10 prints its long text on invoices, A20 prints none.
        a10.SArtikelText(QStringLiteral("Lieferung frei Haus"));
        a10.fZusatzTextAufRechung = true;
        a10.GetPB()->Update();
        ASSERT_EQ(a10.GetPB()->status(), 0);
        a20.fZusatzTextAufRechung = false;
        a20.GetPB()->Update();
        ASSERT_EQ(a20.GetPB()->status(), 0);
        // The line keeps its text as RTF. It is turned into plain text and trimmed, so the checks
        // compare words and do not depend on the formatting around them.
        const auto zeilenText = [](TRechnungsZeile* zeile) {
            return RTFToPlain(StrToAnsi(zeile->Zeile()->GetRec().LZusatzText())).trimmed();
        };
        // The search row of an article under a match code, found by its number column.
        const auto sucheZeile = [](TFormCustomBrowse* l, const QString& matchcode, const QString& nummer) -> QTreeWidgetItem* {
            for (int i = 0; i < l->lvData->topLevelItemCount(); ++i) {
                QTreeWidgetItem* z = l->lvData->topLevelItem(i);
                if (z->text(0).trimmed() == matchcode && z->text(1).trimmed() == nummer)
                    return z;
            }
            return nullptr;
        };
        // Picks that row with Return; false when the search did not open.
        const auto waehlen = [&](const QString& matchcode, const QString& nummer, bool& gezeigt) {
            // The handler runs after waehlen() has returned, so the two texts are captured as
            // copies. gezeigt refers to the variable of the caller, which must still exist when
            // the search opens; the callers keep it in the surrounding scope.
            ui.services.ExpectModal(QStringLiteral("fmArtikelSucheB"), [&, matchcode, nummer](TFormBase* b) {
                auto* l = static_cast<TFormCustomBrowse*>(b);
                gezeigt = true;
                aktiv(l);
                ASSERT_GE(l->lvData->columnCount(), 3);
                EXPECT_EQ(l->lvData->headerItem()->text(0), QStringLiteral("Matchcode"));
                EXPECT_EQ(l->lvData->headerItem()->text(1), QStringLiteral("ArtikelNummer"));
                EXPECT_EQ(l->lvData->headerItem()->text(2), QStringLiteral("ArtikelBezeichnung"));
                QTreeWidgetItem* z = sucheZeile(l, matchcode, nummer);
                ASSERT_NE(z, nullptr) << matchcode.toStdString() << " " << nummer.toStdString();
                EXPECT_EQ(z->text(2).trimmed(), nummer == QStringLiteral("A10") ? QStringLiteral("Ware zu 10") : QStringLiteral("Ware zu 20"));
                l->lvData->setCurrentItem(z);
                QTest::keyClick(l->lvData, Qt::Key_Return);
            });
        };
        // The counterpart to waehlen(): the search is opened and left with Esc, with nothing
        // chosen. The caller's flag proves that it was open, since an unchanged row alone would
        // also result from F4 doing nothing.
        const auto abbrechen = [&](bool& gezeigt) {
            ui.services.ExpectModal(QStringLiteral("fmArtikelSucheB"), [&](TFormBase* b) {
                gezeigt = true;
                aktiv(b);
                QTest::keyClick(static_cast<TFormCustomBrowse*>(b)->lvData, Qt::Key_Escape);
            });
        };

        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14)));
        feld(d->edKonto, kunde);
        ASSERT_EQ(d->Zeilen().size(), 1u);
        TRechnungsZeile* z = d->Zeilen()[0];

        // F4 in the row's empty field: A10 chosen under its number.
        bool gezeigt = false;
        waehlen(QStringLiteral("A10"), QStringLiteral("A10"), gezeigt);
        setzeFokus(z->edArtikel);
        taste(Qt::Key_F4);
        QApplication::processEvents();
        ASSERT_TRUE(gezeigt) << "F4 opens the article search";
        EXPECT_EQ(ui.services.Pending(), 0);
        // Choosing an article may rebuild the row, so the pointer is taken from the editor again
        // before its fields are read.
        z = d->Zeilen()[0];
        {
            const TEAOPBewegung& r = z->Zeile()->GetRec();
            EXPECT_EQ(int32_t(r.fArtikel_ID), int32_t(a10.fID));
            EXPECT_EQ(z->edArtikel->text(), QStringLiteral("A10"));
            EXPECT_EQ(z->edBezeichnung->text(), QStringLiteral("Ware zu 10"));
            EXPECT_EQ(z->edPreis->GetAsCurrency(), Currency::FromString(QStringLiteral("3.35")));
            EXPECT_EQ(z->edMwstProzent->GetAsCurrency(), Currency::FromString(QStringLiteral("10")));
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), erloes10) << "the goods group's revenue account";
            EXPECT_EQ(zeilenText(z), QStringLiteral("Lieferung frei Haus")) << "the article's text it prints";
        }
        // 3 × 3,35 = 10,05 net, 1,005 VAT → 1,01 at the half cent.
        setzeFokus(z->edMenge);
        tippe(QStringLiteral("3"));
        const Currency netto10 = fkCent(__int128(Currency::FromString(QStringLiteral("3.35")).Raw()) * 3);
        const Currency mwst10 = fkCent(__int128(netto10.Raw()) * 10 / 100);
        ASSERT_EQ(mwst10, Currency::FromString(QStringLiteral("1.01")));
        z = d->Zeilen()[0];
        EXPECT_EQ(z->edGesamt->GetAsCurrency(), netto10);
        // The document's gross as the sums below the lines show it.
        const auto brutto = [&] {
            auto* g = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbGesamtsummeBrutto"));
            return g ? g->GetAsCurrency() : Currency::FromString(QStringLiteral("-1"));
        };
        EXPECT_EQ(brutto(), netto10 + mwst10);

        // Esc in the search: the row keeps A10 and its amounts.
        gezeigt = false;
        // F4 with an article already in the row: the search opens on it and Esc must change
        // neither the article nor the amounts. The total of 11,06 (10,05 + 1,01) is compared once
        // more.
        abbrechen(gezeigt);
        setzeFokus(z->edArtikel);
        taste(Qt::Key_F4);
        QApplication::processEvents();
        ASSERT_TRUE(gezeigt);
        EXPECT_EQ(ui.services.Pending(), 0);
        z = d->Zeilen()[0];
        EXPECT_EQ(int32_t(z->Zeile()->GetRec().fArtikel_ID), int32_t(a10.fID));
        EXPECT_EQ(z->edArtikel->text(), QStringLiteral("A10"));
        EXPECT_EQ(z->edGesamt->GetAsCurrency(), netto10);
        EXPECT_EQ(brutto(), netto10 + mwst10);

        // A word both articles carry, typed and left: the search opens, A20 is chosen.
        gezeigt = false;
        waehlen(QStringLiteral("WARE"), QStringLiteral("A20"), gezeigt);
        setzeFokus(z->edArtikel);
        // The number already in the field is selected first, so the word replaces it. Leaving the
        // field starts the search here, without F4, because "ware" names no single article.
        taste(Qt::Key_A, Qt::ControlModifier);
        tippe(QStringLiteral("ware"));
        QApplication::processEvents();
        ASSERT_TRUE(gezeigt) << "a shared search word opens the list";
        EXPECT_EQ(ui.services.Pending(), 0);
        z = d->Zeilen()[0];
        // Three pieces at 12,35 are 37,05 net with 7,41 VAT, 44,46 in all. The quantity of 3 came
        // from the time the row held A10.
        const Currency netto20 = fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 3);
        const Currency mwst20 = fkCent(__int128(netto20.Raw()) * 20 / 100);
        {
            const TEAOPBewegung& r = z->Zeile()->GetRec();
            EXPECT_EQ(int32_t(r.fArtikel_ID), int32_t(a20.fID));
            EXPECT_EQ(z->edArtikel->text(), QStringLiteral("A20"));
            EXPECT_EQ(z->edPreis->GetAsCurrency(), Currency::FromString(QStringLiteral("12.35")));
            EXPECT_EQ(z->edMwstProzent->GetAsCurrency(), Currency::FromString(QStringLiteral("20")));
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), erloes20);
            EXPECT_EQ(zeilenText(z), QString()) << "an article printing no text leaves none of A10's";
            EXPECT_EQ(z->edGesamt->GetAsCurrency(), netto20) << "the quantity stays";
            EXPECT_EQ(brutto(), netto20 + mwst20);
        }

        // The line dialog's "Artikel:": Esc in the search keeps A20, then A10 chosen.
        bool dialog = false, abgebrochen = false, gewaehlt = false;
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            dialog = true;
            aktiv(p);
            TEAOPBewegung& r = p->Zeile()->GetRec();
            abbrechen(abgebrochen);
            setzeFokus(p->edArtikel);
            taste(Qt::Key_F4);
            QApplication::processEvents();
            EXPECT_TRUE(abgebrochen);
            EXPECT_EQ(int32_t(r.fArtikel_ID), int32_t(a20.fID));
            EXPECT_EQ(p->edNetto->GetAsCurrency(), Currency::FromString(QStringLiteral("12.35")));
            waehlen(QStringLiteral("ZU"), QStringLiteral("A10"), gewaehlt);
            setzeFokus(p->edArtikel);
            taste(Qt::Key_A, Qt::ControlModifier);
            // The false keeps the focus in the field after typing. The search is thus opened by F4
            // on the text as it stands, and not by leaving the field as with "ware" above.
            tippe(QStringLiteral("zu"), false);
            taste(Qt::Key_F4);
            QApplication::processEvents();
            EXPECT_TRUE(gewaehlt);
            EXPECT_EQ(int32_t(r.fArtikel_ID), int32_t(a10.fID));
            EXPECT_EQ(p->edArtikel->text(), QStringLiteral("A10"));
            EXPECT_EQ(p->edBezeichnung->text(), QStringLiteral("Ware zu 10"));
            EXPECT_EQ(p->edNetto->GetAsCurrency(), Currency::FromString(QStringLiteral("3.35")));
            // The gross price of one piece is rounded for itself: 3,35 + 0,335 = 3,685, so 3,69.
            // The line's VAT is computed from the line's net of 10,05 instead, which is why it is
            // 1,01 and not three times a rounded unit value.
            EXPECT_EQ(p->edBrutto->GetAsCurrency(), Currency::FromString(QStringLiteral("3.69"))) << "3,35 + 10 % = 3,685 → 3,69";
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), erloes10);
            EXPECT_EQ(p->edSachkonto->text(), QString::fromLatin1(m().erloese.at(10)));
            EXPECT_EQ(p->edNettoGesamt->GetAsCurrency(), netto10);
            EXPECT_EQ(p->edMwstGesamt->GetAsCurrency(), mwst10);
            setzeFokus(p->edBezeichnung);
            taste(Qt::Key_F12);
        });
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(ui.services.Pending(), 0);
        z = d->Zeilen()[0];
        EXPECT_EQ(z->edArtikel->text(), QStringLiteral("A10"));
        EXPECT_EQ(z->edGesamt->GetAsCurrency(), netto10);
        // After OK the document is back at the 10,05 + 1,01 it had before A20 was chosen, so
        // nothing of the exchanged article is left in the sums.
        EXPECT_EQ(brutto(), netto10 + mwst10);
        schliessen(d);
        QApplication::processEvents();
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);

        // A vendor document: the row's field chooses among the vendors' goods groups.
        TBaseWarengruppe g2;
        // The group with code 2 is "Waren 10 %", the second one rechnungsStammdaten() makes. Its
        // ID is what the vendor row must store, while the row's field shows the code.
        g2.SetKeyCode(2);
        g2.GetPB()->Curr();
        ASSERT_EQ(g2.GetPB()->status(), 0);
        const int32_t aufwand = kontoID(QStringLiteral("5000"));
        ASSERT_NE(aufwand, 0);
        auto* v = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungLieferantenRechnungen", liste);
        ASSERT_NE(v, nullptr);
        feld(v->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14)));
        feld(v->edKonto, lieferant);
        ASSERT_EQ(v->Zeilen().size(), 1u);
        // One helper for both answers: the parameter ok decides between Esc and choosing the row.
        // It is captured as a copy, since the handler runs after the helper has returned.
        const auto gruppeWaehlen = [&](bool ok, bool& gezeigtG) {
            ui.services.ExpectModal(QStringLiteral("fmWarengruppeLIB"), [&, ok](TFormBase* b) {
                auto* l = static_cast<TFormCustomBrowse*>(b);
                gezeigtG = true;
                aktiv(l);
                if (!ok) {
                    QTest::keyClick(l->lvData, Qt::Key_Escape);
                    return;
                }
                QTreeWidgetItem* zg = zeileMit(l->lvData, QStringLiteral("Waren 10 %"));
                ASSERT_NE(zg, nullptr);
                l->lvData->setCurrentItem(zg);
                QTest::keyClick(l->lvData, Qt::Key_Return);
            });
        };
        gezeigt = false;
        gruppeWaehlen(true, gezeigt);
        setzeFokus(v->Zeilen()[0]->edArtikel);
        taste(Qt::Key_F4);
        QApplication::processEvents();
        ASSERT_TRUE(gezeigt) << "F4 on a vendor row opens the vendors' goods groups";
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(v->Zeilen()[0]->edArtikel->text(), QStringLiteral("2"));
        EXPECT_EQ(int32_t(v->Zeilen()[0]->Zeile()->GetRec().fWarengruppe_ID), int32_t(g2.fID));
        // The same group has two accounts: the 10 % revenue account for customers and 5000 for
        // vendors. On a vendor's document the second one must be taken.
        EXPECT_EQ(int32_t(v->Zeilen()[0]->Zeile()->GetRec().fHauptkonto_ID), aufwand) << "the group's account for vendors";
        gezeigt = false;
        // Opened again with a group already chosen and left with Esc: code and group ID stay. The
        // customer row above has the same rule for its article.
        gruppeWaehlen(false, gezeigt);
        setzeFokus(v->Zeilen()[0]->edArtikel);
        taste(Qt::Key_F4);
        QApplication::processEvents();
        ASSERT_TRUE(gezeigt);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(v->Zeilen()[0]->edArtikel->text(), QStringLiteral("2")) << "Esc keeps the group";
        EXPECT_EQ(int32_t(v->Zeilen()[0]->Zeile()->GetRec().fWarengruppe_ID), int32_t(g2.fID));
        schliessen(v);
        QApplication::processEvents();
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The code fields of the line dialog on a customer invoice: the G/L account typed fills cost
// centre, cost type, cost object and profit centre from its cost distribution and enables the
// delivery kind; each field typed and chosen in its list; an unknown code refused with the line
// keeping its value; a goods group bringing its account with the same steps; Esc hands the empty
// line back; an article bringing group, account and codes at once; saved with F12, the stored
// line and the cost movement of its posting carry the codes.
TEST_P(Fakturierung, TheLineDialogsCodeFieldsFollowTheAccountAreTypedOrChosenAndReachTheCostMovement)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        const QString erloes20 = QString::fromLatin1(m().erloese.at(20));
        const QString erloes10 = QString::fromLatin1(m().erloese.at(10));
        // Two of each cost-accounting table; the 20 % revenue account goes to cost centres and
        // objects, its one distribution line naming the first of each.
        struct Stamm {
            // IDs of the records made below, two of each kind. The first of each comes from the
            // account's distribution, the second is the one typed or chosen, so each field has a
            // value to change to.
            int32_t k1 = 0, k2 = 0, a1 = 0, a2 = 0, t1 = 0, t2 = 0, p1 = 0, p2 = 0;
        } ids;
        // The new records and the changed account are written in one transaction. A fatal
        // assertion inside leaves just the lambda, which is why HasFatalFailure() is asked right
        // after it.
        RunInTransaction([&] {
            // A generic lambda for four record types that share Init(), a code and a name. It
            // returns the ID the record has after the insert; the code is put into the message so
            // that a refused insert can be told from the others.
            const auto anlegen = [](auto& r, const char* code, const char* name) {
                r.Init();
                r.SCode(QString::fromLatin1(code));
                r.SBezeichnung(QString::fromUtf8(name));
                r.GetPB()->Insert();
                EXPECT_EQ(r.GetPB()->status(), 0) << code;
                return int32_t(r.fID);
            };
            TBaseKostenstelle k;
            ids.k1 = anlegen(k, "K1", "Vertrieb");
            ids.k2 = anlegen(k, "K2", "Werkstatt");
            TBaseKostenart a;
            ids.a1 = anlegen(a, "A1", "Handelswaren");
            ids.a2 = anlegen(a, "A2", "Leistungen");
            TBaseKostentraeger t;
            ids.t1 = anlegen(t, "T1", "Auftrag Nord");
            ids.t2 = anlegen(t, "T2", "Auftrag Süd");
            TBaseProfitcenter p;
            ids.p1 = anlegen(p, "P1", "Handel");
            ids.p2 = anlegen(p, "P2", "Service");
            TSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyKontonummer(erloes20);
            s.GetPB()->Curr();
            ASSERT_EQ(s.GetPB()->status(), 0);
            // The status filter set for the lookup is emptied again before the account is updated,
            // so it applies to the search alone.
            s.GetPB()->SetStatusFilter({});
            s.SKostenrechnung_Nr(kkKstUndKtr);
            s.GetPB()->Update();
            TBaseSachkontoKst v;
            v.Init();
            // A single line of 100 % sends the account's whole amount to K1, A1, T1 and P1. With
            // one line there is one answer to which codes the dialog has to fill in.
            v.fSachkonto_ID = s.fID;
            v.fKostenstelle_ID = ids.k1;
            v.fKostenart_ID = ids.a1;
            v.fKostentraeger_ID = ids.t1;
            v.fProfitcenter_ID = ids.p1;
            v.SAufteilungsart_Nr(atProzent);
            v.fWert = Currency(100);
            v.GetPB()->Insert();
            ASSERT_EQ(v.GetPB()->status(), 0);
        });
        ASSERT_FALSE(HasFatalFailure());
        // Two delivery kinds of the client's standard data, shown as code or code/sub-code.
        struct Lieferart {
            int32_t id;
            QString code, name;
        };
        // The delivery kinds are read from the client and not written into the test, since they
        // belong to its standard data. A sub-code of 0 is not shown: the code then stands alone,
        // otherwise it reads code/sub-code. Two are needed, one to type and one to choose.
        std::vector<Lieferart> lieferarten;
        {
            TBaseLieferart l;
            l.GetPB()->SetStatusFilter({4, 9});
            for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
                lieferarten.push_back({int32_t(l.fID),
                                       l.fSubCode ? l.LCode().trimmed() + u'/' + QString::number(l.fSubCode) : l.LCode().trimmed(),
                                       l.LBezeichnung().trimmed()});
        }
        ASSERT_GE(lieferarten.size(), 2u) << "the client's delivery kinds";

        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14)));
        feld(d->edKonto, kunde);
        ASSERT_EQ(d->Zeilen().size(), 1u);

        // The row of the list a code field opens with F4 that shows that name, chosen with the keys.
        const auto imListeWaehlen = [&](TPositionsVerweis* v, const char* liste, const QString& code) {
            bool gezeigt = false;
            ui.services.ExpectModal(QString::fromLatin1(liste), [&, code](TFormBase* f) {
                auto* l = static_cast<TFormCustomBrowse*>(f);
                gezeigt = true;
                aktiv(l);
                QTreeWidgetItem* z = zeileMit(l->lvData, code);
                ASSERT_NE(z, nullptr) << code.toStdString();
                l->lvData->setCurrentItem(z);
                QTest::keyClick(l->lvData, Qt::Key_Return);
            });
            setzeFokus(v->edit);
            taste(Qt::Key_F4);
            QApplication::processEvents();
            EXPECT_TRUE(gezeigt) << liste;
            setzeFokus(v->edit);
        };
        // What each field shows: its code and the name beside it.
        const auto zeigt = [](TPositionsVerweis* v, const char* code, const char* name) {
            EXPECT_EQ(v->edit->text(), QString::fromUtf8(code)) << v->edit->objectName().toStdString();
            EXPECT_EQ(v->beschreibung->text(), QString::fromUtf8(name)) << v->edit->objectName().toStdString();
        };
        TSachkonto s20;
        s20.SetKeyKontonummer(erloes20);
        s20.GetPB()->Curr();
        ASSERT_EQ(s20.GetPB()->status(), 0);
        const int32_t konto20 = kontoID(erloes20), konto10 = kontoID(erloes10);

        bool geoeffnet = false;
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            geoeffnet = true;
            aktiv(p);
            TEAOPBewegung& r = p->Zeile()->GetRec();
            EXPECT_FALSE(p->edLieferart->edit->isEnabled()) << "no account, no delivery kind";
            // The account is typed before the walk with Tab, because the delivery kind is disabled
            // without one and Tab would pass over it.
            feld(p->edSachkonto, erloes20);
            // Tab runs through the fields after the designation in their order.
            const std::vector<QWidget*> folge {p->edBezeichnung2, p->edWarengruppe->edit, p->edSachkonto, p->edLieferart->edit,
                                               p->edProfitcenter->edit, p->edKostenstelle->edit, p->edKostentraeger->edit,
                                               p->edKostenart->edit, p->edPreisPro};
            // One field is focused by hand, then eight presses of Tab must reach the remaining
            // eight of the list in turn. Passing through the filled fields must also change
            // nothing, which the checks of codes and IDs after the loop show.
            setzeFokus(folge[0]);
            for (size_t i = 1; i < folge.size(); ++i) {
                taste(Qt::Key_Tab);
                EXPECT_EQ(fokus(), folge[i]) << folge[i]->objectName().toStdString();
            }
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), konto20);
            EXPECT_EQ(p->edSachkontoBez->text(), s20.LBezeichnung().trimmed());
            EXPECT_TRUE(p->edLieferart->edit->isEnabled()) << "an account with VAT allows a delivery kind";
            zeigt(p->edKostenstelle, "K1", "Vertrieb");
            zeigt(p->edKostenart, "A1", "Handelswaren");
            zeigt(p->edKostentraeger, "T1", "Auftrag Nord");
            zeigt(p->edProfitcenter, "P1", "Handel");
            // The distribution's codes have to be in the line itself and not just in the fields,
            // since the posting works from the line.
            EXPECT_EQ(int32_t(r.fKostenstelle_ID), ids.k1);
            EXPECT_EQ(int32_t(r.fKostenart_ID), ids.a1);
            EXPECT_EQ(int32_t(r.fKostentraeger_ID), ids.t1);
            EXPECT_EQ(int32_t(r.fProfitcenter_ID), ids.p1);

            // Typed (in lower case), and an unknown code refused: the line keeps K2.
            feld(p->edKostenstelle->edit, QStringLiteral("k2"));
            zeigt(p->edKostenstelle, "K2", "Werkstatt");
            EXPECT_EQ(int32_t(r.fKostenstelle_ID), ids.k2);
            // The message is announced before the code is typed, as it appears when the field is
            // left. Afterwards field, name and ID all show K2: the refused text is replaced by the
            // value the line still has.
            ui.services.ExpectMessage(QStringLiteral("Die Kostenstelle K9 existiert nicht!"), mrOk);
            feld(p->edKostenstelle->edit, QStringLiteral("K9"));
            EXPECT_EQ(ui.services.Pending(), 0);
            zeigt(p->edKostenstelle, "K2", "Werkstatt");
            EXPECT_EQ(int32_t(r.fKostenstelle_ID), ids.k2);
            // Chosen in their lists.
            imListeWaehlen(p->edKostenart, "fmKostenartB", QStringLiteral("Leistungen"));
            zeigt(p->edKostenart, "A2", "Leistungen");
            EXPECT_EQ(int32_t(r.fKostenart_ID), ids.a2);
            imListeWaehlen(p->edProfitcenter, "fmProfitcenterB", QStringLiteral("Service"));
            zeigt(p->edProfitcenter, "P2", "Service");
            EXPECT_EQ(int32_t(r.fProfitcenter_ID), ids.p2);
            feld(p->edKostentraeger->edit, QStringLiteral("T2"));
            zeigt(p->edKostentraeger, "T2", "Auftrag Süd");
            EXPECT_EQ(int32_t(r.fKostentraeger_ID), ids.t2);
            ui.services.ExpectMessage(QStringLiteral("Der Kostenträger T7 existiert nicht!"), mrOk);
            feld(p->edKostentraeger->edit, QStringLiteral("T7"));
            EXPECT_EQ(int32_t(r.fKostentraeger_ID), ids.t2);
            // The delivery kind typed, then chosen.
            feld(p->edLieferart->edit, lieferarten[0].code);
            EXPECT_EQ(int32_t(r.fLieferart_ID), lieferarten[0].id);
            EXPECT_EQ(p->edLieferart->edit->text(), lieferarten[0].code);
            EXPECT_EQ(p->edLieferart->beschreibung->text(), lieferarten[0].name);
            imListeWaehlen(p->edLieferart, "fmLieferartB", lieferarten[1].name);
            EXPECT_EQ(int32_t(r.fLieferart_ID), lieferarten[1].id);
            EXPECT_EQ(p->edLieferart->edit->text(), lieferarten[1].code);

            // The 10 % group: its account; that account has no distribution, the codes stay.
            feld(p->edWarengruppe->edit, QStringLiteral("2"));
            EXPECT_EQ(p->edWarengruppe->beschreibung->text(), QStringLiteral("Waren 10 %"));
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), konto10);
            EXPECT_EQ(p->edSachkonto->text(), erloes10);
            EXPECT_EQ(int32_t(r.fKostenstelle_ID), ids.k2);
            EXPECT_EQ(int32_t(r.fKostenart_ID), ids.a2);
            // An unknown group leaves the line without group; the account stays.
            ui.services.ExpectMessage(QStringLiteral("Die Warengruppe 99 existiert nicht!"), mrOk);
            // A group is treated differently from the cost codes: an unknown one is not replaced
            // by the value before but leaves the line without a group. The account the earlier
            // group had brought is kept.
            feld(p->edWarengruppe->edit, QStringLiteral("99"));
            EXPECT_EQ(int32_t(r.fWarengruppe_ID), 0);
            EXPECT_EQ(p->edWarengruppe->edit->text(), QString());
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), konto10);
            // The 20 % group from the customers' list: its account brings the distribution's codes.
            imListeWaehlen(p->edWarengruppe, "fmWarengruppeKUB", QStringLiteral("Waren 20 %"));
            EXPECT_EQ(p->edWarengruppe->beschreibung->text(), QStringLiteral("Waren 20 %"));
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), konto20);
            zeigt(p->edKostenstelle, "K1", "Vertrieb");
            zeigt(p->edKostenart, "A1", "Handelswaren");
            zeigt(p->edKostentraeger, "T1", "Auftrag Nord");
            zeigt(p->edProfitcenter, "P1", "Handel");
            setzeFokus(p->edBezeichnung);
            taste(Qt::Key_Escape);
        });
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(geoeffnet);
        EXPECT_EQ(ui.services.Pending(), 0);
        {
            const TEAOPBewegung& r = d->Zeilen()[0]->Zeile()->GetRec();
            // Seven IDs are compared with 0, the value they had before the dialog. The handler had
            // filled all of them except possibly the group at some time, and the last group set
            // was the 20 % one.
            for (int32_t v : {int32_t(r.fHauptkonto_ID), int32_t(r.fWarengruppe_ID), int32_t(r.fLieferart_ID), int32_t(r.fKostenstelle_ID),
                              int32_t(r.fKostenart_ID), int32_t(r.fKostentraeger_ID), int32_t(r.fProfitcenter_ID)})
                EXPECT_EQ(v, 0) << "Esc hands the empty line back";
        }

        // Now kept: the article A20, the second of each code, 2 × 12,35 at 20 %.
        const Currency netto = fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 2);
        const Currency mwst = fkCent(__int128(netto.Raw()) * 20 / 100);
        ASSERT_EQ(mwst, Currency::FromString(QStringLiteral("4.94")));
        geoeffnet = false;
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            geoeffnet = true;
            aktiv(p);
            // The article brings its group, the group's account and that account's codes at once.
            feld(p->edArtikel, QStringLiteral("A20"));
            EXPECT_EQ(p->edWarengruppe->beschreibung->text(), QStringLiteral("Waren 20 %"));
            EXPECT_EQ(p->edSachkonto->text(), erloes20);
            EXPECT_TRUE(p->edLieferart->edit->isEnabled());
            zeigt(p->edKostenstelle, "K1", "Vertrieb");
            zeigt(p->edKostenart, "A1", "Handelswaren");
            zeigt(p->edKostentraeger, "T1", "Auftrag Nord");
            zeigt(p->edProfitcenter, "P1", "Handel");
            // The cost centre is typed and later chosen in its list as well, the same K2 both
            // times, so the list is covered without another value to follow. At the end each field
            // holds the second code, which differs from what the article brought.
            feld(p->edKostenstelle->edit, QStringLiteral("K2"));
            imListeWaehlen(p->edKostenart, "fmKostenartB", QStringLiteral("Leistungen"));
            imListeWaehlen(p->edKostentraeger, "fmKostentraegerB", QString::fromUtf8("Auftrag Süd"));
            imListeWaehlen(p->edKostenstelle, "fmKostenstelleB", QStringLiteral("Werkstatt"));
            feld(p->edProfitcenter->edit, QStringLiteral("P2"));
            feld(p->edMenge, QStringLiteral("2"));
            EXPECT_EQ(p->edNettoGesamt->GetAsCurrency(), netto);
            EXPECT_EQ(p->edMwstGesamt->GetAsCurrency(), mwst);
            taste(Qt::Key_F12);
        });
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(geoeffnet);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(d->Zeilen().size(), 1u);
        EXPECT_EQ(int32_t(d->Zeilen()[0]->Zeile()->GetRec().fHauptkonto_ID), konto20) << "OK keeps the line";
        EXPECT_EQ(d->Zeilen()[0]->edGesamt->GetAsCurrency(), netto);
        setzeFokus(d->edBuchungstext1);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);

        const auto rechnungen = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
        ASSERT_EQ(rechnungen.size(), 1u);
        const TBaseEAOPHeader& beleg = *rechnungen[0];
        EXPECT_EQ(Currency(beleg.fSummeRechnung), netto + mwst);
        // The stored line is read from the table by the document's ID. Its codes must be the ones
        // set by hand; the first ones would mean that the save applied the account's distribution
        // again.
        const auto zeilen = alle<TBaseEAOPBewegung>([&](TBaseEAOPBewegung& b) { return b.fEAOPHeader_ID == beleg.fID; });
        ASSERT_EQ(zeilen.size(), 1u);
        EXPECT_EQ(int32_t(zeilen[0]->fHauptkonto_ID), konto20);
        EXPECT_EQ(int32_t(zeilen[0]->fKostenstelle_ID), ids.k2);
        EXPECT_EQ(int32_t(zeilen[0]->fKostenart_ID), ids.a2);
        EXPECT_EQ(int32_t(zeilen[0]->fKostentraeger_ID), ids.t2);
        EXPECT_EQ(int32_t(zeilen[0]->fProfitcenter_ID), ids.p2);
        ASSERT_NE(beleg.fJouHead_ID, 0) << "saved with its posting";
        const auto kore = alle<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) { return k.fJouHead_ID == beleg.fJouHead_ID; });
        ASSERT_EQ(kore.size(), 1u) << "one cost movement for the revenue line";
        EXPECT_EQ(int32_t(kore[0]->fKostenstelle_ID), ids.k2);
        EXPECT_EQ(int32_t(kore[0]->fKostenart_ID), ids.a2);
        EXPECT_EQ(int32_t(kore[0]->fKostentraeger_ID), ids.t2);
        EXPECT_EQ(int32_t(kore[0]->fProfitcenter_ID), ids.p2);
        // The cost movement has the revenue's net amount of 24,70 with a minus sign and without
        // VAT. Its codes are compared with the line's, because the movement must follow the line
        // and not the account's distribution.
        EXPECT_EQ(Currency(kore[0]->fBetrag), -netto) << "the line's net, a revenue counting against the costs";

        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// On a vendor's document the goods group comes from the vendors' list and brings the group's
// expense account; an unknown group still typed when F12 is pressed is refused and the dialog
// stays open; Esc then hands the line back untouched.
TEST_P(Fakturierung, OnAVendorsDocumentTheLineDialogOffersTheVendorsGoodsGroupsWithTheirAccount)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        const int32_t aufwand = kontoID(QStringLiteral("5000"));
        ASSERT_NE(aufwand, 0);
        TBaseWarengruppe g1, g2;
        // Both groups are read by code for their IDs. The vendor's document uses the same two
        // groups as the customers' invoices, so what differs in this test is the list they are
        // chosen from and the account they bring.
        g1.SetKeyCode(1);
        g1.GetPB()->Curr();
        g2.SetKeyCode(2);
        g2.GetPB()->Curr();
        ASSERT_EQ(g1.GetPB()->status(), 0);
        ASSERT_EQ(g2.GetPB()->status(), 0);
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungLieferantenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14)));
        feld(d->edKonto, lieferant);
        ASSERT_EQ(d->Zeilen().size(), 1u);
        bool geoeffnet = false, offenNachF12 = false;
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            geoeffnet = true;
            aktiv(p);
            TEAOPBewegung& r = p->Zeile()->GetRec();
            EXPECT_TRUE(p->edArtikel->isReadOnly()) << "vendor lines carry no article";
            feld(p->edWarengruppe->edit, QStringLiteral("1"));
            EXPECT_EQ(int32_t(r.fWarengruppe_ID), int32_t(g1.fID));
            EXPECT_EQ(p->edWarengruppe->beschreibung->text(), QStringLiteral("Waren 20 %"));
            // With 5000 the vendor side of the group is used. The group's name still says "Waren
            // 20 %" and its customer account is a revenue account, which must not appear here.
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), aufwand) << "the group's account for vendors";
            EXPECT_EQ(p->edSachkonto->text(), QStringLiteral("5000"));
            bool gezeigt = false;
            ui.services.ExpectModal(QStringLiteral("fmWarengruppeLIB"), [&](TFormBase* b) {
                auto* l = static_cast<TFormCustomBrowse*>(b);
                gezeigt = true;
                aktiv(l);
                QTreeWidgetItem* z = zeileMit(l->lvData, QStringLiteral("Waren 10 %"));
                ASSERT_NE(z, nullptr);
                l->lvData->setCurrentItem(z);
                QTest::keyClick(l->lvData, Qt::Key_Return);
            });
            setzeFokus(p->edWarengruppe->edit);
            taste(Qt::Key_F4);
            QApplication::processEvents();
            EXPECT_TRUE(gezeigt) << "F4 opens the vendors' goods groups";
            EXPECT_EQ(int32_t(r.fWarengruppe_ID), int32_t(g2.fID));
            EXPECT_EQ(p->edWarengruppe->edit->text(), QStringLiteral("2"));
            // Typed and not left: F12 leaves the field, which refuses the code; the dialog stays.
            setzeFokus(p->edWarengruppe->edit);
            // The message is registered before the typing, and the code is left standing in the
            // field by the false below. F12 then has two things to do: leave the field, which
            // refuses the code, and because of that not close the dialog.
            ui.services.ExpectMessage(QStringLiteral("Die Warengruppe 77 existiert nicht!"), mrOk);
            tippe(QStringLiteral("77"), false);
            taste(Qt::Key_F12);
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0);
            // Whether the dialog has ended is noted inside the handler and asserted outside. After
            // the handler the dialog is closed by Esc in either case, so it could no longer be
            // told which key ended it.
            offenNachF12 = !p->Beendet();
            EXPECT_EQ(int32_t(r.fWarengruppe_ID), 0) << "an unknown group leaves the line without group";
            EXPECT_EQ(int32_t(r.fHauptkonto_ID), aufwand);
            setzeFokus(p->edBezeichnung);
            taste(Qt::Key_Escape);
        });
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(geoeffnet);
        EXPECT_TRUE(offenNachF12) << "F12 with a refused code keeps the dialog open";
        EXPECT_EQ(ui.services.Pending(), 0);
        // The handler had changed group and account several times. Zero in both shows that the
        // line is back at its state before the dialog and not at that before the last change.
        const TEAOPBewegung& r = d->Zeilen()[0]->Zeile()->GetRec();
        EXPECT_EQ(int32_t(r.fWarengruppe_ID), 0) << "Esc hands the line back";
        EXPECT_EQ(int32_t(r.fHauptkonto_ID), 0);

        schliessen(d);
        QApplication::processEvents();
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The row menu of the invoice editor: every item with its key, the moves and jumps between rows,
// text, page-break and subtotal lines inserted after the row (before the closing text), their
// texts in the text editor, and the whole document saved with its lines in that order; the text
// lines change no amount.
TEST_P(Fakturierung, TheRowMenuInsertsTextPageBreakAndSubtotalLinesAndTheirTextsAreSaved)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14)));
        feld(d->edKonto, kunde);
        ASSERT_EQ(d->Zeilen().size(), 1u);
        zeileTippen(d->Zeilen()[0], "A20", "2");

        // The text editor: what it shows, the words typed at its end, then OK (F12) or Esc.
        const auto text = [&](const QString& vorher, const QString& dazu, bool ok) {
            ui.services.ExpectModal(QStringLiteral("fmRichTextEditor"), [=](TFormBase* f) {
                auto* t = static_cast<TfmRichTextEditor*>(f);
                EXPECT_TRUE(t->windowTitle().startsWith(QStringLiteral("Text Editor"))) << t->windowTitle().toStdString();
                EXPECT_EQ(t->reText->ReEdit()->toPlainText().trimmed(), vorher);
                aktiv(t);
                QWidget* e = t->reText->ReEdit();
                QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClicks(e, dazu);
                QTest::keyClick(ok ? t->nbOk : t->nbCancel, Qt::Key_Space);
            });
        };
        // An item chosen in the row's context menu with the keys.
        const auto menue = [&](TRechnungsZeile* z, const QString& punkt) {
            bool gewaehlt = false;
            // The context menu runs its own event loop and returns when it closes. The timer is
            // started first and fires inside that loop, where it can find the open menu and press
            // its keys.
            QTimer::singleShot(0, z, [&] {
                auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!m)
                    return;
                // The item is searched by its text and made the active one, so Return triggers it.
                // If no item fits, Esc closes the menu; without it the menu would stay open and
                // the test would hang instead of failing.
                for (QAction* a : m->actions())
                    if (a->text() == punkt) {
                        m->setActiveAction(a);
                        gewaehlt = true;
                    }
                QTest::keyClick(m, gewaehlt ? Qt::Key_Return : Qt::Key_Escape);
            });
            const QPoint p(4, 4);
            // The menu is asked for as the keyboard does it, with an event sent to the row.
            // Because the row's policy is Qt::ActionsContextMenu, the menu shown is made of the
            // row's own actions.
            QContextMenuEvent ev(QContextMenuEvent::Keyboard, p, z->mapToGlobal(p));
            QApplication::sendEvent(z, &ev);
            QApplication::processEvents();
            EXPECT_TRUE(gewaehlt) << punkt.toStdString();
        };
        // The kinds of the rows from top to bottom, read from the lines' records. One comparison
        // with the expected list checks number, kind and order of the rows after each step.
        const auto arten = [&] {
            std::vector<int> a;
            for (TRechnungsZeile* z : d->Zeilen())
                a.push_back(int(z->Zeile()->GetRec().LTextZeile_Nr()));
            return a;
        };

        TRechnungsZeile* z = d->Zeilen()[0];
        EXPECT_EQ(z->contextMenuPolicy(), Qt::ActionsContextMenu);
        // The menu of a normal line, in order and with the keys. The comparison is for the whole
        // list, so an item added, moved or given another key fails here and has to be entered on
        // purpose.
        const std::vector<std::pair<QString, QKeySequence>> normal {
            {QStringLiteral("Zeile löschen"), QKeySequence(Qt::CTRL | Qt::Key_Delete)},
            {QStringLiteral("Zeile ändern"), QKeySequence(Qt::CTRL | Qt::Key_E)},
            {QStringLiteral("Zeile nach OBEN schieben"), QKeySequence(Qt::CTRL | Qt::Key_Up)},
            {QStringLiteral("Zeile nach UNTEN schieben"), QKeySequence(Qt::CTRL | Qt::Key_Down)},
            {QStringLiteral("vorherige Zeile anspringen"), QKeySequence(Qt::SHIFT | Qt::Key_Up)},
            {QStringLiteral("nächste Zeile anspringen"), QKeySequence(Qt::SHIFT | Qt::Key_Down)},
            {QStringLiteral("Neue Zeile einfügen"), QKeySequence(Qt::CTRL | Qt::Key_Insert)},
            {QStringLiteral("Neue Text-Zeile einfügen"), QKeySequence(Qt::CTRL | Qt::Key_T)},
            {QStringLiteral("Neuen Seitenwechsel einfügen"), QKeySequence(Qt::CTRL | Qt::Key_S)},
            {QStringLiteral("Neue Zwischensumme einfügen"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {QStringLiteral("Artikeltext ändern..."), QKeySequence(Qt::CTRL | Qt::Key_A)},
        };
        std::vector<std::pair<QString, QKeySequence>> gezeigt;
        for (QAction* a : z->actions())
            gezeigt.emplace_back(a->text(), a->shortcut());
        EXPECT_EQ(gezeigt, normal);

        // A second line; Shift+Down and Shift+Up jump between the rows' article fields.
        setzeFokus(d->nbNeueZeile);
        taste(Qt::Key_Space);
        ASSERT_EQ(d->Zeilen().size(), 2u);
        zeileTippen(d->Zeilen()[1], "A10", "3");
        // The two lines are remembered by pointer. Rows may be rebuilt when something is moved or
        // inserted, but a line must stay the same object, so these pointers tell which line stands
        // in which row.
        TEAOPBewegungEx* a20 = d->Zeilen()[0]->Zeile();
        TEAOPBewegungEx* a10 = d->Zeilen()[1]->Zeile();
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), d->Zeilen()[1]->edArtikel);
        taste(Qt::Key_Up, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), d->Zeilen()[0]->edArtikel);
        taste(Qt::Key_Up, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), d->Zeilen()[0]->edArtikel) << "nothing above the first row";
        // Ctrl+Down and Ctrl+Up move the line.
        taste(Qt::Key_Down, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(d->Zeilen().size(), 2u);
        EXPECT_EQ(d->Zeilen()[0]->Zeile(), a10);
        EXPECT_EQ(d->Zeilen()[1]->Zeile(), a20);
        EXPECT_EQ(QApplication::focusWidget(), d->Zeilen()[1]->edArtikel);
        taste(Qt::Key_Up, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(d->Zeilen()[0]->Zeile(), a20);

        // Ctrl+T after the first line: a text line, its text typed at once.
        text(QString(), QStringLiteral("Lieferung in Teilen"), true);
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_T, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(arten(), (std::vector<int> {tzNein, tzJa, tzNein}));
        EXPECT_EQ(d->Zeilen()[1]->lbText->text(), QStringLiteral("Lieferung in Teilen"));
        EXPECT_EQ(d->Zeilen()[2]->Zeile(), a10);
        // Ctrl+S after the A10 line: a page break, no editor.
        setzeFokus(d->Zeilen()[2]->edMenge);
        taste(Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        // A page break is stored as a text line, tzJa like the one above, and is told apart by its
        // text "{Seitenwechsel}". That no editor opens is checked indirectly: an unexpected dialog
        // has no handler here.
        ASSERT_EQ(arten(), (std::vector<int> {tzNein, tzJa, tzNein, tzJa}));
        EXPECT_EQ(d->Zeilen()[3]->lbText->text(), QStringLiteral("{Seitenwechsel}"));
        EXPECT_FALSE(d->Zeilen()[3]->Zeile()->GetRec().fZusatztextAusStamm);
        // "Schluss": the closing line with its text; a second click finds it and opens its text again.
        text(QString(), QStringLiteral("Danke"), true);
        setzeFokus(d->nbSchluss);
        taste(Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(arten(), (std::vector<int> {tzNein, tzJa, tzNein, tzJa, tzSchluss}));
        // The second visit adds " sehr" and is cancelled. This checks that the button finds the
        // existing closing line, shows its text and, after Esc, leaves it as it was.
        text(QStringLiteral("Danke"), QStringLiteral(" sehr"), false);
        setzeFokus(d->nbSchluss);
        taste(Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(d->Zeilen().size(), 5u) << "one closing line";
        TRechnungsZeile* schluss = d->Zeilen()[4];
        EXPECT_EQ(schluss->lbText->text(), QStringLiteral("Danke")) << "Esc keeps the text";
        // The closing row neither moves nor jumps; the row takes the focus and its keys.
        EXPECT_FALSE(schluss->nbAuf->isVisible());
        // The actions are searched for the two items that must be missing. The closing line has to
        // stay last, so it offers no move, and there is no row after it to jump to.
        for (QAction* a : schluss->actions())
            EXPECT_TRUE(a->text() != QStringLiteral("Zeile nach OBEN schieben") && a->text() != QStringLiteral("nächste Zeile anspringen"))
                << a->text().toStdString();
        // Ctrl+Z on the closing line: the subtotal comes before it; Esc leaves it without text.
        text(QString(), QStringLiteral("verworfen"), false);
        setzeFokus(schluss);
        taste(Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(arten(), (std::vector<int> {tzNein, tzJa, tzNein, tzJa, tzZwischensumme, tzSchluss}));
        EXPECT_EQ(d->Zeilen()[4]->lbText->text(), QStringLiteral("*** Kein Zusatztext vorhanden! ***"));
        // It shows the net of the lines above, also while a quantity above is typed.
        const Currency netto20 = fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 2);
        const auto netto10 = [](int menge) { return fkCent(__int128(Currency::FromString(QStringLiteral("3.35")).Raw()) * menge); };
        ASSERT_NE(d->Zeilen()[4]->edGesamt, nullptr);
        EXPECT_EQ(d->Zeilen()[4]->edGesamt->GetAsCurrency(), netto20 + netto10(3));
        ASSERT_EQ(d->Zeilen()[2]->Zeile(), a10);
        setzeFokus(d->Zeilen()[2]->edMenge);
        // The false leaves the focus in the field, so the subtotal must follow while the quantity
        // is still being typed: 24,70 + 13,40 = 38,10 with four pieces. Going back to 3 gives
        // 24,70 + 10,05 = 34,75.
        tippe(QStringLiteral("4"), false);
        EXPECT_EQ(d->Zeilen()[4]->edGesamt->GetAsCurrency(), netto20 + netto10(4));
        tippe(QStringLiteral("3"));
        EXPECT_EQ(d->Zeilen()[4]->edGesamt->GetAsCurrency(), netto20 + netto10(3));
        // Its Ctrl+Del removes it again.
        setzeFokus(d->Zeilen()[4]);
        // A text row can hold the focus itself, so Ctrl+Del works on the row without a field in
        // it. The rows are then the same as before the subtotal was inserted.
        taste(Qt::Key_Delete, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(arten(), (std::vector<int> {tzNein, tzJa, tzNein, tzJa, tzSchluss}));
        // A double click on the text line's text, and "e" of the closing line, edit them.
        text(QStringLiteral("Lieferung in Teilen"), QStringLiteral(" und Rest"), true);
        QTest::mouseDClick(d->Zeilen()[1]->lbText, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->Zeilen()[1]->lbText->text(), QStringLiteral("Lieferung in Teilen und Rest"));
        ASSERT_NE(d->Zeilen()[4]->nbTextAendern, nullptr);
        text(QStringLiteral("Danke"), QStringLiteral("!"), true);
        d->Zeilen()[4]->nbTextAendern->click();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // "Artikeltext ändern..." from the article line's menu: its own text under the designation.
        text(QString(), QStringLiteral("Sonderanfertigung"), true);
        ASSERT_NO_FATAL_FAILURE(menue(d->Zeilen()[0], QStringLiteral("Artikeltext ändern...")));
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(d->Zeilen()[0]->lbText->isVisible());
        EXPECT_EQ(d->Zeilen()[0]->lbText->text(), QStringLiteral("Sonderanfertigung"));
        // The line dialog shows whose text it is; its "Zusatztext" edits the line's own, a click on
        // the article's indicator takes the article's (A20 has none); Esc gives the line back.
        for (const bool ok : {false, true}) {
            bool geoeffnet = false;
            ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
                auto* p = static_cast<TfmOPRechnungspositionD*>(f);
                geoeffnet = true;
                aktiv(p);
                EXPECT_FALSE(p->cbZusatztextAusStamm->isEnabled());
                EXPECT_FALSE(p->cbZusatztextAusStamm->isChecked());
                EXPECT_EQ(p->lbArtikeltext->text(), QStringLiteral("Kein Zusatztext"));
                EXPECT_EQ(p->lbZusatztext->text(), QStringLiteral("Zusatztext vorhanden"));
                EXPECT_TRUE(p->lbZusatztext->font().bold());
                EXPECT_FALSE(p->lbZusatztext->isHidden());
                // The text editor is opened from inside the line dialog, so its handler is
                // registered within the dialog's own. Its OK changes the line being edited, but
                // what becomes of it is decided by the line dialog's button.
                text(QStringLiteral("Sonderanfertigung"), QStringLiteral(" XL"), true);
                QTest::keyClick(p->nbZusatztext, Qt::Key_Space);
                QApplication::processEvents();
                EXPECT_EQ(RTFToPlain(StrToAnsi(p->Zeile()->GetRec().LZusatzText())).trimmed(), QStringLiteral("Sonderanfertigung XL"));
                // In the cancelled round the article's text is taken over too. As A20 has none,
                // the line's text is emptied; Esc must bring back "Sonderanfertigung" after both
                // changes.
                if (!ok) {
                    QTest::mouseClick(p->lbArtikeltext, Qt::LeftButton);
                    EXPECT_EQ(p->lbZusatztext->text(), QStringLiteral("Kein Zusatztext"));
                    EXPECT_FALSE(p->lbZusatztext->font().bold());
                }
                QTest::keyClick(ok ? p->nbOK : p->nbAbbrechen, Qt::Key_Space);
            });
            setzeFokus(d->Zeilen()[0]->edMenge);
            taste(Qt::Key_E, Qt::ControlModifier);
            QApplication::processEvents();
            ASSERT_TRUE(geoeffnet);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(d->Zeilen()[0]->lbText->text(), ok ? QStringLiteral("Sonderanfertigung XL") : QStringLiteral("Sonderanfertigung"));
        }

        // The text lines change no amount: 2 × 12,35 at 20 % and 3 × 3,35 at 10 %, computed apart.
        const Currency n20 = fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 2);
        const Currency n10 = fkCent(__int128(Currency::FromString(QStringLiteral("3.35")).Raw()) * 3);
        const Currency brutto = n20 + fkCent(__int128(n20.Raw()) * 20 / 100) + n10 + fkCent(__int128(n10.Raw()) * 10 / 100);
        auto* gesamt = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbGesamtsummeBrutto"));
        ASSERT_NE(gesamt, nullptr);
        EXPECT_EQ(gesamt->GetAsCurrency(), brutto);
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        const auto rechnungen = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
        ASSERT_EQ(rechnungen.size(), 1u);
        EXPECT_EQ(Currency(rechnungen[0]->fSummeRechnung), brutto);
        auto zeilen = alle<TEAOPBewegung>([&](TEAOPBewegung& b) {
            return b.fEAOPHeader_ID == rechnungen[0]->fID && b.LEAOPBewegungArt_Nr() == oaRechnung;
        });
        // Records are read in the table's order, so they are sorted by their position before they
        // are compared. The stored position is thereby checked as well, since it alone decides the
        // order of the lines.
        std::sort(zeilen.begin(), zeilen.end(), [](const auto& x, const auto& y) { return x->fPosIndex < y->fPosIndex; });
        std::vector<std::pair<int, QString>> gespeichert;
        for (const auto& b : zeilen)
            gespeichert.emplace_back(int(b->LTextZeile_Nr()), RTFToPlain(StrToAnsi(b->LZusatzText())).trimmed());
        EXPECT_EQ(gespeichert, (std::vector<std::pair<int, QString>> {{tzNein, QStringLiteral("Sonderanfertigung XL")},
                                                                       {tzJa, QStringLiteral("Lieferung in Teilen und Rest")},
                                                                       {tzNein, QString()},
                                                                       {tzJa, QStringLiteral("{Seitenwechsel}")},
                                                                       {tzSchluss, QStringLiteral("Danke!")}}));

        schliessen(d);
        QApplication::processEvents();
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The quantity's spin button beside an article line's quantity: a click or the arrow key in the
// field steps by one as a typed quantity does (line and document totals follow, the saved line
// keeps it), leaves the field focused with its text selected, and stops only at what the field's
// nine characters show: 1500 becomes 1501, 99.999,99 and -9.999,99 are the limits.
TEST_P(Fakturierung, TheQuantitySpinButtonStepsByOneUpToTheFieldsLimits)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edDatum, datumText(TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14)));
        feld(d->edKonto, kunde);
        ASSERT_EQ(d->Zeilen().size(), 1u);
        zeileTippen(d->Zeilen()[0], "A20", "1500");
        TRechnungsZeile* z = d->Zeilen()[0];
        ASSERT_NE(z->sbMengeAuf, nullptr);
        ASSERT_NE(z->sbMengeAb, nullptr);
        ASSERT_EQ(z->edMenge->GetAsCurrency(), Currency(1500));
        // The sum rows are made anew on each refresh.
        const auto gesamt = [&] {
            auto* g = d->pnSummen->findChild<TMkNumericEdit*>(QStringLiteral("lbGesamtsummeBrutto"));
            return g ? g->GetAsCurrency() : Currency(-1);
        };
        // Quantity × 12,35 at 20 %, computed apart.
        const auto netto = [](int64_t menge) { return fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * menge); };
        const auto brutto = [&](int64_t menge) { return netto(menge) + fkCent(__int128(netto(menge).Raw()) * 20 / 100); };
        // What has to hold after a step: the focus in the quantity field and its whole text
        // selected. The selection matters to the next step, because a digit typed then replaces
        // the number instead of being added to it.
        const auto gewaehlt = [&] {
            EXPECT_EQ(QApplication::focusWidget(), z->edMenge);
            EXPECT_TRUE(z->edMenge->hasSelectedText());
            EXPECT_EQ(z->edMenge->selectedText(), z->edMenge->text());
        };

        // A click from another field: 1501, the field focused and selected.
        setzeFokus(z->edBezeichnung);
        QTest::mouseClick(z->sbMengeAuf, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency(1501));
        EXPECT_EQ(Currency(z->Zeile()->GetRec().fMenge), Currency(1501));
        EXPECT_EQ(z->edGesamt->GetAsCurrency(), netto(1501));
        EXPECT_EQ(gesamt(), brutto(1501));
        gewaehlt();
        // The arrow keys in the field: down twice, up once.
        taste(Qt::Key_Down);
        taste(Qt::Key_Down);
        EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency(1499));
        EXPECT_EQ(gesamt(), brutto(1499));
        taste(Qt::Key_Up);
        EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency(1500));
        gewaehlt();
        // Typed over the selection, the spin goes on from what was typed.
        QTest::keyClicks(z->edMenge, QStringLiteral("7"));
        EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency(7));
        QTest::mouseClick(z->sbMengeAb, Qt::LeftButton);
        EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency(6));
        EXPECT_EQ(gesamt(), brutto(6));

        // The field's limits: nine characters with the thousands separator and the sign.
        const Currency hoch = Currency::FromString(QStringLiteral("99999.99"));
        const Currency tief = Currency::FromString(QStringLiteral("-9999.99"));
        setzeFokus(z->edMenge);
        tippe(QStringLiteral("99999"), false);
        ASSERT_EQ(z->edMenge->GetAsCurrency(), Currency(99999));
        // From 99999 a full step would give 100.000,00, ten characters, so the first press stops
        // at 99999,99. The second press shows that the limit holds when the value already stands
        // on it.
        for (int i = 0; i < 2; ++i) {
            taste(Qt::Key_Up);
            EXPECT_EQ(z->edMenge->GetAsCurrency(), hoch) << i;
            EXPECT_LE(z->edMenge->text().length(), 9) << z->edMenge->text().toStdString();
        }
        EXPECT_EQ(Currency(z->Zeile()->GetRec().fMenge), hoch);
        // Leaving the limit downwards is again a full step, from 99999,99 to 99998,99. The cents
        // come from the limit and stay.
        taste(Qt::Key_Down);
        EXPECT_EQ(z->edMenge->GetAsCurrency(), hoch - Currency(1));
        tippe(QStringLiteral("-9999"), false);
        ASSERT_EQ(z->edMenge->GetAsCurrency(), Currency(-9999));
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(z->sbMengeAb, Qt::LeftButton);
            EXPECT_EQ(z->edMenge->GetAsCurrency(), tief) << i;
            EXPECT_LE(z->edMenge->text().length(), 9) << z->edMenge->text().toStdString();
        }
        // The same at the lower end: from -9999,99 one step up gives -9998,99.
        QTest::mouseClick(z->sbMengeAuf, Qt::LeftButton);
        EXPECT_EQ(z->edMenge->GetAsCurrency(), tief + Currency(1));

        // The line dialog takes ten characters: 123.456 shows whole in the row; a step down
        // follows, a step up goes no further beyond the field's range and pulls nothing back.
        ui.services.ExpectModal(QStringLiteral("fmOPRechnungspositionD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmOPRechnungspositionD*>(f);
            aktiv(p);
            feld(p->edMenge, QStringLiteral("123456"));
            QTest::keyClick(p->nbOK, Qt::Key_Space);
        });
        setzeFokus(z->edMenge);
        taste(Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(Currency(z->Zeile()->GetRec().fMenge), Currency(123456));
        EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency(123456));
        EXPECT_EQ(z->edMenge->text().length(), 10) << z->edMenge->text().toStdString();
        QTest::mouseClick(z->sbMengeAb, Qt::LeftButton);
        EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency(123455));
        EXPECT_EQ(gesamt(), brutto(123455));
        // A value already above the limit is neither raised nor pulled down to 99999,99. Two
        // clicks are made to show that the quantity stays where it is, while the step down before
        // them worked.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(z->sbMengeAuf, Qt::LeftButton);
            EXPECT_EQ(z->edMenge->GetAsCurrency(), Currency(123455)) << i;
        }

        // Text lines have no quantity and so no spin button.
        setzeFokus(z->edMenge);
        taste(Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(d->Zeilen().size(), 2u);
        EXPECT_EQ(d->Zeilen()[1]->sbMengeAuf, nullptr);
        EXPECT_EQ(d->Zeilen()[1]->findChild<QWidget*>(QStringLiteral("sbMenge")), nullptr);

        // 1500 typed, one up: the saved line and invoice carry 1501.
        z = d->Zeilen()[0];
        setzeFokus(z->edMenge);
        tippe(QStringLiteral("1500"), false);
        taste(Qt::Key_Up);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        const auto rechnungen = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
        ASSERT_EQ(rechnungen.size(), 1u);
        EXPECT_EQ(Currency(rechnungen[0]->fSummeRechnung), brutto(1501));
        // The page break is stored as a line of the invoice as well. The test for tzNein leaves
        // the article line, which is the one with a quantity.
        auto zeilen = alle<TEAOPBewegung>([&](TEAOPBewegung& b) {
            return b.fEAOPHeader_ID == rechnungen[0]->fID && b.LEAOPBewegungArt_Nr() == oaRechnung && b.LTextZeile_Nr() == tzNein;
        });
        ASSERT_EQ(zeilen.size(), 1u);
        EXPECT_EQ(Currency(zeilen[0]->fMenge), Currency(1501));

        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Extras > Import > Sonstige > Rechnungen...": lines of one UID, number, date and account make
// one invoice, "-1" lines an invoice each; every invoice is completed from its articles, numbered
// and posted to the cent. A file with a quantity that is no number stores nothing, one with only
// its header line nothing either.
TEST_P(Fakturierung, InvoicesOfAFileComeInWithTheirArticlesAndArePostedToTheCent)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        ASSERT_NE(AktBuchungsJahr, nullptr);
        const TDateTime datum = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const QString tag = datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        const QString datei = tmp.file(QStringLiteral("rechnungen.csv"));
        const auto rechnungen = [] { return alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; }); };
        // The balance before the import. All later checks use the difference to it, so they
        // measure what the imports posted and do not depend on what the account held.
        const Currency vorher = saldo(kunde.toLatin1().constData());
        // One run of the import: the file is written, then the file dialog and the closing message
        // are announced, then the menu is used. Both dialogs appear during the menu call and have
        // to be known by then. The text is written in the ANSI code page, and the log is printed
        // if an announced dialog did not come.
        const auto einlesen = [&](const QString& inhalt, const QString& meldung) {
            qktest::writeAll(datei, StrToAnsi(inhalt));
            ui.services.ExpectFileDialog(datei);
            ui.services.ExpectMessage(meldung, mrOk);
            menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("&Sonstige"), QStringLiteral("&Rechnungen...")});
            QApplication::processEvents();
            ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        };
        const QString kopf = QStringLiteral("UID;Nummer;Datum;Ktonr;Artikel;Menge\r\n");
        // Builds one line in the column order of the heading: UID, number, date, account, article,
        // quantity. The account is in quotation marks and the quantity has a decimal comma, which
        // does not clash with the semicolon between the columns.
        const auto zeile = [&](const char* uid, const char* artikel, const char* menge) {
            return QStringLiteral("%1;AUTO;%2;\"%3\";%4;%5\r\n").arg(QLatin1String(uid), tag, kunde, QLatin1String(artikel), QLatin1String(menge));
        };

        ASSERT_NO_FATAL_FAILURE(einlesen(kopf + zeile("17", "A20", "1,5") + zeile("17", "A10", "x"),
                                         QStringLiteral("rechnungen.csv Zeile 3: Menge \"x\" ist keine gültige Zahl")));
        EXPECT_TRUE(rechnungen().empty());
        ASSERT_NO_FATAL_FAILURE(einlesen(kopf, QStringLiteral("0 Rechnungen importiert.")));
        EXPECT_TRUE(rechnungen().empty());

        // The two lines with UID 17 form one invoice. The two with -1 have the same date, account
        // and article but stay apart, so four lines make three invoices.
        ASSERT_NO_FATAL_FAILURE(einlesen(kopf + zeile("17", "A20", "1,5") + zeile("17", "A10", "3") + zeile("-1", "A20", "2")
                                             + zeile("-1", "A20", "1"),
                                         QStringLiteral("3 Rechnungen importiert.")));
        // The invoices' gross amounts from the figures of the file and the articles alone.
        const auto netto = [](const char* preis, int zehntel) {
            return fkCent(__int128(Currency::FromString(QString::fromLatin1(preis)).Raw()) * zehntel / 10);
        };
        const auto mitSteuer = [](Currency n, int satz) { return n + fkCent(__int128(n.Raw()) * satz / 100); };
        // The first invoice has both rates: 22,24 at 20 % and 11,06 at 10 %, together 33,30. The
        // others are 29,64 for two pieces and 14,82 for one, which makes 77,76 for the run.
        const Currency erste = mitSteuer(netto("12.35", 15), 20) + mitSteuer(netto("3.35", 30), 10);
        const Currency zweite = mitSteuer(netto("12.35", 20), 20), dritte = mitSteuer(netto("12.35", 10), 20);
        ASSERT_EQ(erste, Currency::FromString(QStringLiteral("33.30")));
        const auto alleRechnungen = rechnungen();
        ASSERT_EQ(alleRechnungen.size(), 3u);
        // The amounts are compared as a multiset, because the order in which the invoices are read
        // is not fixed. Unlike a set it would also notice an amount that occurs twice.
        std::multiset<Currency> summen, erwartet {erste, zweite, dritte};
        std::set<QString> nummern;
        for (const auto& r : alleRechnungen) {
            summen.insert(Currency(r->fSummeRechnung));
            nummern.insert(r->LNummer().trimmed());
            EXPECT_NE(r->fJouHead_ID, 0) << "posted";
            EXPECT_EQ(r->fKonto_ID, kontoID(kunde));
            const auto zeilen = alle<TBaseEAOPBewegung>([&](TBaseEAOPBewegung& b) { return b.fEAOPHeader_ID == r->fID && b.LEAOPBewegungArt_Nr() == oaRechnung; });
            // The first invoice is recognised by its amount, which none of the others has. It
            // alone must have two lines.
            EXPECT_EQ(zeilen.size(), Currency(r->fSummeRechnung) == erste ? 2u : 1u);
        }
        EXPECT_EQ(summen, erwartet);
        EXPECT_EQ(nummern.size(), 3u) << "each its own number";
        EXPECT_EQ(saldo(kunde.toLatin1().constData()) - vorher, erste + zweite + dritte);

        // An invoice to an account the client does not have is refused by the invoice's own checks
        // and ends the run with its line; the one before it stays stored.
        ASSERT_NO_FATAL_FAILURE(einlesen(kopf + zeile("-1", "A20", "1") + QStringLiteral("-1;AUTO;%1;\"999999\";A20;1\r\n").arg(tag),
                                         QStringLiteral("rechnungen.csv Zeile 3: ")));
        EXPECT_EQ(rechnungen().size(), 4u);
        EXPECT_EQ(saldo(kunde.toLatin1().constData()) - vorher, erste + zweite + dritte + dritte);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A customer's two invoices typed into the editor stand in a collection proposal. Changing or
// deleting one from the invoice list first asks whether the customer's items shall leave the
// proposal: No leaves invoice and proposal alone, Yes takes them out before the invoice changes
// or goes, so that the proposal never collects a changed or deleted invoice.
TEST_P(Fakturierung, AnInvoiceInACollectionProposalLeavesItBeforeItIsChangedOrDeleted)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        // The customer pays by SEPA direct debit from its bank account with a mandate.
        ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
        // The customer is made with a payment kind and a bank account here, so this test does not
        // use rechnungsStammdaten(). The number returned replaces the fixture's kunde, which the
        // later steps and the expected messages use.
        kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"), nullptr, [&](TfmAdresseD* a) {
            feld(a->edKuZahlart, QStringLiteral("E"));
            bankverbindung(a->edKuBank, m().ibanKunde, m().bicKunde, true);
        });
        ASSERT_FALSE(kunde.isEmpty());
        ASSERT_NO_FATAL_FAILURE(belegartFuerRechnungen(main));
        ASSERT_NO_FATAL_FAILURE(warengruppe(main, "Waren 20 %", m().erloese.at(20)));
        ASSERT_NO_FATAL_FAILURE(artikel(main, "A20", "Ware zu 20", "1", "2", "12,35"));
        ASSERT_NE(AktBuchungsJahr, nullptr);
        const TDateTime datum = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        // After F12 the editor offers the next new invoice, and d is set to it for the second
        // round. The same lookup after the last round gives the empty invoice that is closed
        // below.
        for (const char* menge : {"2", "3"}) {
            feld(d->edDatum, datumText(datum));
            feld(d->edKonto, kunde);
            zeileTippen(d->Zeilen()[0], "A20", menge);
            taste(Qt::Key_F12);
            QApplication::processEvents();
            ASSERT_EQ(ui.services.Pending(), 0);
            d = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
            ASSERT_NE(d, nullptr);
        }
        schliessen(d);
        auto rechnungen = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
        ASSERT_EQ(rechnungen.size(), 2u);
        const int32_t erste = rechnungen[0]->fID, zweite = rechnungen[1]->fID;

        // The proposal as the program's run builds it: each item with the amount the pay
        // decision gives at the run's date.
        const auto vorschlag = [&](const std::vector<int32_t>& belege) {
            TZahlungsverkehr zv;
            zv.Init();
            zv.SBezeichnung(QStringLiteral("KW 10"));
            zv.SDatum(TDateTime(datum.Value() + 30));
            zv.SZahlungsverkehrModus_Nr(zvEinziehung);
            zv.SStatus_Nr(zsVorschlag);
            // Without a kind the run takes the customer's own.
            zv.SZV_Zahlart_Nr(zzOhne);
            zv.fFindIt = 77;
            RunInTransaction([&] { zv.GetPB()->Insert(); });
            for (int32_t beleg : belege) {
                TEAOPHeader h;
                EXPECT_TRUE(OPLiesID(h, beleg));
                TOPHeader op;
                EXPECT_TRUE(OPLiesID(op, h.fOPHeader_ID));
                auto opb = ZVZahlen::OPBerechnungFuer(op, zv.LDatum(), true);
                std::unique_ptr<TbetragRec> b, sk;
                TFaelligkeitsart fa = faNetto;
                // The decision fills b with the amount to collect and may fill sk. If b stays
                // null, the item would not be collected and the test's later questions about the
                // proposal would have no ground, so it is checked here.
                ZVZahlen::SollIchZahlen(*opb, zv.LDatum(), true, itunterhalbToleranz, 1, b, sk, fa, false);
                EXPECT_NE(b, nullptr);
                RunInTransaction([&] { EXPECT_NE(ZVLauf::AddZVZeileDetail(zv, op.fID, b.get(), sk.get(), fa, ZVLauf::zaNeueZeile, true).detailID, 0); });
            }
            return int32_t(zv.fID);
        };
        // The details of any run that stand for the invoice's open item.
        const auto imLauf = [](int32_t beleg) {
            TEAOPHeader h;
            const int32_t op = OPLiesID(h, beleg) ? int32_t(h.fOPHeader_ID) : -1;
            return alle<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& x) { return int32_t(x.fOP_Header_ID) == op; }).size();
        };
        // The part of the question that names the proposal: its kind, its date and its title. The
        // date is read from the stored run and formatted as the message shows it.
        const auto laufText = [&](int32_t laufID) {
            TBaseZahlungsverkehr l;
            EXPECT_TRUE(OPLiesID(l, laufID));
            return QStringLiteral("Einziehungsvorschlag ") + l.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" KW 10");
        };
        // The part that names the invoice: account, date, document type and number with a blank
        // between them. It has to be built while the invoice still exists, which is the case as
        // the expectation is registered before the delete.
        const auto belegText = [&](int32_t beleg) {
            TEAOPHeader h;
            EXPECT_TRUE(OPLiesID(h, beleg));
            TBaseBelegart art;
            EXPECT_TRUE(OPLiesID(art, h.fBelegart_ID));
            return kunde + u' ' + datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + u' ' + art.LBeschreibung().trimmed() + u' '
                 + h.LNummer().trimmed();
        };
        const int32_t lauf = vorschlag({erste, zweite});
        ASSERT_EQ(imLauf(erste), 1u);
        ASSERT_EQ(imLauf(zweite), 1u);
        const QString frage = QStringLiteral("Die Rechnung %1 befindet sich im %2.");
        const QString schluss = QStringLiteral("Wollen Sie alle offen Posten dieses Kunden aus dem Einziehungsvorschlag entfernen?");

        liste->RefreshData();
        // Selects the invoice's row by its number and gives the list the focus, so that the Return
        // or Delete that follows acts on this invoice. The list has to be up to date for it, hence
        // the refresh before.
        const auto waehlen = [&](int32_t beleg) {
            TEAOPHeader h;
            ASSERT_TRUE(OPLiesID(h, beleg));
            QTreeWidgetItem* z = zeileMit(liste->lvData, h.LNummer().trimmed());
            ASSERT_NE(z, nullptr);
            ASSERT_NO_FATAL_FAILURE(zeileWaehlen(liste->lvData, [&](QTreeWidgetItem* x) { return x == z; }));
            setzeFokus(liste->lvData);
        };
        // Change, answered No: no editor, the proposal keeps both.
        ASSERT_NO_FATAL_FAILURE(waehlen(erste));
        // The expectation covers the first sentence of the question. The log is emptied
        // beforehand, so the sentences searched for in it afterwards must come from this one
        // question.
        ui.services.ClearLog();
        ui.services.ExpectMessage(frage.arg(belegText(erste), laufText(lauf)), mrNo);
        taste(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // No must stop the change before an editor opens. An editor left open here would let the
        // user change an invoice that the proposal still collects at its old amount.
        EXPECT_EQ(qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()), nullptr) << "the change stopped";
        ASSERT_FALSE(ui.services.Log().isEmpty());
        EXPECT_TRUE(ui.services.Log().join(u'\n').contains(QStringLiteral("Um die Rechnung ändern zu können, müssen ALLE offenen Posten dieses Kunden")));
        EXPECT_TRUE(ui.services.Log().join(u'\n').contains(schluss));
        EXPECT_EQ(imLauf(erste), 1u);

        // Delete, answered No: the invoice stays and stays in the proposal.
        ui.services.ClearLog();
        // Two questions in this order: the usual one before deleting, answered with Yes, and then
        // the one about the proposal. The No to the second has to undo the effect of the first
        // Yes.
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        ui.services.ExpectMessage(frage.arg(belegText(erste), laufText(lauf)), mrNo);
        taste(Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Log().join(u'\n').contains(QStringLiteral("Um die Rechnung löschen zu können")));
        EXPECT_EQ(alle<TBaseEAOPHeader>([&](TBaseEAOPHeader& h) { return h.fID == erste; }).size(), 1u);
        EXPECT_EQ(imLauf(erste), 1u);

        // Delete, answered Yes: the invoice goes and the customer's items leave the proposal,
        // the other invoice with it; the emptied proposal is gone.
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        // With Yes to both questions the first invoice goes. The second invoice is not deleted,
        // yet its item leaves the proposal too, because the question is about the customer's items
        // as a whole.
        ui.services.ExpectMessage(frage.arg(belegText(erste), laufText(lauf)), mrYes);
        taste(Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(alle<TBaseEAOPHeader>([&](TBaseEAOPHeader& h) { return h.fID == erste; }).empty());
        // The proposal's lines are checked apart from its details. An empty line for the customer
        // left behind would not be found by counting the details of the open items.
        EXPECT_TRUE(alle<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& z) { return z.fZahlungsverkehr_ID == lauf; }).empty())
            << "nothing of the customer is collected any more";
        EXPECT_EQ(imLauf(zweite), 0u);
        EXPECT_TRUE(alle<TBaseZahlungsverkehr>([&](TBaseZahlungsverkehr& l) { return l.fID == lauf; }).empty());

        // Change, answered Yes: the item leaves the new proposal before the editor opens; the
        // saved change stays out of it.
        const int32_t lauf2 = vorschlag({zweite});
        ASSERT_EQ(imLauf(zweite), 1u);
        liste->RefreshData();
        ASSERT_NO_FATAL_FAILURE(waehlen(zweite));
        ui.services.ExpectMessage(frage.arg(belegText(zweite), laufText(lauf2)), mrYes);
        taste(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // Checked while the editor is open and nothing has been saved: the item is already out of
        // the proposal at this time, whatever happens to the change afterwards.
        EXPECT_EQ(imLauf(zweite), 0u);
        auto* aendern = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        ASSERT_NE(aendern, nullptr);
        aktiv(aendern);
        ASSERT_FALSE(aendern->Zeilen().empty());
        setzeFokus(aendern->Zeilen()[0]->edMenge);
        taste(Qt::Key_A, Qt::ControlModifier);
        tippe(QStringLiteral("4"));
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        TEAOPHeader geaendert;
        ASSERT_TRUE(OPLiesID(geaendert, zweite));
        // Four pieces are 49,40 net with 9,88 VAT, so 59,28. The invoice had three before; the new
        // total proves that the change was saved and not merely the proposal cleared.
        const Currency netto4 = fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 4);
        EXPECT_EQ(Currency(geaendert.fSummeRechnung), netto4 + fkCent(__int128(netto4.Raw()) * 20 / 100)) << "4 x 12,35 at 20 %";
        EXPECT_EQ(imLauf(zweite), 0u) << "the changed invoice is not collected by the old proposal";
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// An invoice dated into a VAT return already printed asks for the period it goes into: Esc in
// "UVA-Auswahl" saves nothing and keeps the invoice as typed; the chosen period becomes the
// lines' VAT payment date and the posting's VAT period. An invoice of an open month asks nothing
// and is paid with its document date.
TEST_P(Fakturierung, AnInvoiceDatedIntoAPrintedVatReturnGoesIntoThePeriodChosen)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        ASSERT_NE(AktBuchungsJahr, nullptr);
        const TDateTime datum = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const QDate tag = datum.ToDate();
        // A VAT period is written as year times 100 plus month, 202401 for January 2024. The next
        // one is computed over the calendar by adding a month to the first day, so that December
        // would lead to January of the following year and not to month 13.
        const int32_t gedruckt = tag.year() * 100 + tag.month();
        const QDate folge = QDate(tag.year(), tag.month(), 1).addMonths(1);
        const int32_t naechste = folge.year() * 100 + folge.month();
        // The last day of the chosen period's month. An invoice moved into another period is
        // expected to carry this day as its VAT payment date.
        const TDateTime folgeEnde = TDateTime::EncodeDate(folge.year(), folge.month(), folge.daysInMonth());
        // The return of the invoice's month, printed (as its print leaves it).
        const int32_t amt = TEAOPHeaderEx::DefaultHausfinanzamt();
        ASSERT_NE(amt, 0);
        // The return is put into the table directly, with the tax office that the invoices use by
        // default. Office and period must both fit, or the invoice would not be seen as belonging
        // to a printed return.
        qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) {
            u.fHausfinanzamt_ID = amt;
            u.fMwst_Periode = gedruckt;
            u.fGedruckt = true;
        });

        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edDatum, datumText(datum));
        feld(d->edKonto, kunde);
        zeileTippen(d->Zeilen()[0], "A20", "2");
        // Makes the handler for the period choice with the key that ends it. The parameter taste
        // hides the fixture's method of that name, so the key is sent with QTest::keyClick().
        // Title and proposal are handed out through pointers, of which either may be null when the
        // caller does not want it.
        const auto auswahl = [](Qt::Key taste, QString* titel, QString* vorschlag) {
            return [=](TFormBase* f) {
                QApplication::setActiveWindow(f);
                if (titel)
                    *titel = f->windowTitle();
                auto* periode = f->findChild<QComboBox*>(QStringLiteral("cbPeriode"));
                ASSERT_NE(periode, nullptr);
                if (vorschlag)
                    *vorschlag = periode->currentText().trimmed();
                periode->setFocus();
                QTest::keyClick(periode, taste);
            };
        };
        QString titel;
        ui.services.ExpectModal(QStringLiteral("fmUVASelect"), auswahl(Qt::Key_Escape, &titel, nullptr));
        // Cancelling the choice leads to a message as well, so two dialogs are announced for one
        // F12. Both must have come before the stored documents are looked at.
        ui.services.ExpectMessage(QStringLiteral("Abbruch bei UVA-Perioden-Auswahl!"), mrOk);
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(titel, QStringLiteral("UVA-Auswahl"));
        EXPECT_TRUE(alle<TBaseEAOPHeader>([](TBaseEAOPHeader&) { return true; }).empty()) << "nothing written";
        // The editor must be the same object as before and not one for the next invoice. The
        // line's payment date is checked too, because a date set before the choice was cancelled
        // would otherwise be taken along into the next save.
        ASSERT_EQ(liste->detailForm(), d) << "the invoice stays open as typed";
        EXPECT_EQ(d->edNummer->text(), QStringLiteral("AUTO"));
        EXPECT_LE(d->EAOPHeaderEx()->GetEAOPBewegungen()[0]->GetRec().LUVAEntrDatum().Value(), NullDateTime)
            << "the line's payment date as it was before the save";

        // F12 in the choice takes its proposal, the first month not printed.
        QString vorschlag;
        ui.services.ExpectModal(QStringLiteral("fmUVASelect"), auswahl(Qt::Key_F12, nullptr, &vorschlag));
        QApplication::setActiveWindow(d);
        setzeFokus(d->Zeilen()[0]->edMenge);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // The proposal is written as month and year without a leading zero, for example 2.2024 for
        // an invoice of January.
        EXPECT_EQ(vorschlag, QStringLiteral("%1.%2").arg(folge.month()).arg(folge.year()));
        const Currency netto = fkCent(__int128(Currency::FromString(QStringLiteral("12.35")).Raw()) * 2);
        const Currency mwst = fkCent(__int128(netto.Raw()) * 20 / 100);
        const int32_t erloes = kontoID(QString::fromLatin1(m().erloese.at(20)));
        // Checks one invoice, found by its document date, which is why the two invoices of this
        // test need different dates. Its line must have the payment date given and its movement on
        // the revenue account the VAT period; the amounts are the same for both cases.
        const auto pruefen = [&](const char* fall, TDateTime belegdatum, TDateTime entrichtet, int32_t periode) {
            const auto belege = alle<TBaseEAOPHeader>([&](TBaseEAOPHeader& h) { return h.LDatum() == belegdatum; });
            ASSERT_EQ(belege.size(), 1u) << fall;
            const auto zeilen = alle<TBaseEAOPBewegung>([&](TBaseEAOPBewegung& b) {
                return b.fEAOPHeader_ID == belege[0]->fID && b.LEAOPBewegungArt_Nr() == oaRechnung;
            });
            ASSERT_EQ(zeilen.size(), 1u) << fall;
            EXPECT_EQ(zeilen[0]->LUVAEntrDatum(), entrichtet) << fall;
            const auto b = alle<TBaseKontoBewegung>([&](TBaseKontoBewegung& x) {
                return x.fJouHead_ID == belege[0]->fJouHead_ID && x.fKonto_ID == erloes;
            });
            ASSERT_EQ(b.size(), 1u) << fall;
            EXPECT_EQ(b[0]->fMwst_Periode, periode) << fall;
            EXPECT_EQ(Currency(b[0]->fNetto_KB), netto) << fall;
            EXPECT_EQ(Currency(b[0]->fMwst_KB), mwst) << fall;
        };
        ASSERT_NO_FATAL_FAILURE(pruefen("printed month", datum, folgeEnde, naechste));

        // The next month's return is open: no question, the document date.
        auto* zweite = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        ASSERT_NE(zweite, nullptr);
        aktiv(zweite);
        // The tenth of the following month, whose return has not been printed. Both invoices end
        // up in the same period, but this one keeps its own date as payment date, while the first
        // has the last day of the month.
        const TDateTime offen = TDateTime::EncodeDate(folge.year(), folge.month(), 10);
        feld(zweite->edDatum, datumText(offen));
        feld(zweite->edKonto, kunde);
        zeileTippen(zweite->Zeilen()[0], "A20", "2");
        setzeFokus(zweite->Zeilen()[0]->edMenge);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_NO_FATAL_FAILURE(pruefen("open month", offen, offen, naechste));
        if (auto* rest = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(rest);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The article's long text: "Zusatztext" opens the text editor on it, the label tells whether
// there is one, the saved article keeps it; emptied in the editor, no text rows stay. "&Sprachen..."
// opens the article's foreign-language texts for its three kinds.
TEST_P(Fakturierung, AnArticlesLongTextIsEditedSavedAndRemovedWhenEmptied)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        // Reads the article anew into a fresh object at each call, so the checks see what is
        // stored and not what an earlier object remembers. The object is handed over as a
        // unique_ptr and lives as long as the caller's expression or variable.
        const auto lesen = [] {
            auto a = std::make_unique<TArtikel>();
            a->SetKeyNummer(QStringLiteral("A20"));
            a->GetPB()->Curr();
            EXPECT_EQ(a->GetPB()->status(), 0);
            return a;
        };
        const int32_t id = lesen()->fID;
        // Counts the rows of the separate text table that belong to the article. The text can be
        // spread over several rows, so the test asks for more than 0 or exactly 0 and not for a
        // fixed number.
        const auto textZeilen = [id] {
            return alle<TArtikelZusatztext>([id](TArtikelZusatztext& t) { return t.fArtikel_ID == id; }).size();
        };
        ASSERT_EQ(textZeilen(), 0u);
        // The article opened from its list with Return.
        const auto oeffnen = [&](TFormCustomBrowse*& liste) -> TfmArtikelD* {
            liste = qobject_cast<TFormCustomBrowse*>(menueListe(main, "miFakturierungArtikel"));
            EXPECT_NE(liste, nullptr);
            if (!liste)
                return nullptr;
            QTreeWidgetItem* z = zeileMit(liste->lvData, QStringLiteral("A20"));
            EXPECT_NE(z, nullptr);
            if (!z)
                return nullptr;
            zeileWaehlen(liste->lvData, [&](QTreeWidgetItem* x) { return x == z; });
            setzeFokus(liste->lvData);
            taste(Qt::Key_Return);
            QApplication::processEvents();
            auto* d = qobject_cast<TfmArtikelD*>(liste->detailForm());
            if (d)
                aktiv(d);
            return d;
        };
        // Announces one visit to the text editor: the text found is compared, then optionally
        // selected and deleted, then new words are typed at the end. The editor is left with OK in
        // all cases. The arguments are copied, as the editor opens later.
        const auto editor = [&](const QString& vorher, bool leeren, const QString& dazu) {
            ui.services.ExpectModal(QStringLiteral("fmRichTextEditor"), [=](TFormBase* f) {
                auto* t = static_cast<TfmRichTextEditor*>(f);
                EXPECT_TRUE(t->windowTitle().startsWith(QStringLiteral("Text Editor"))) << t->windowTitle().toStdString();
                EXPECT_EQ(t->reText->ReEdit()->toPlainText().trimmed(), vorher);
                aktiv(t);
                QWidget* e = t->reText->ReEdit();
                if (leeren) {
                    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(e, Qt::Key_Delete);
                }
                QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClicks(e, dazu);
                QTest::keyClick(t->nbOk, Qt::Key_Space);
            });
        };

        TFormCustomBrowse* liste = nullptr;
        TfmArtikelD* d = oeffnen(liste);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lbZusatztext->text(), QStringLiteral("Kein Zusatztext"));
        EXPECT_FALSE(d->lbZusatztext->font().bold());
        // The label must change as soon as the editor is left with OK, before the article is
        // saved. Bold type marks an existing text, in addition to the wording.
        editor(QString(), false, QStringLiteral("Lieferung frei Haus"));
        setzeFokus(d->nbZusatztext);
        taste(Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->lbZusatztext->text(), QStringLiteral("Zusatztext vorhanden"));
        EXPECT_TRUE(d->lbZusatztext->font().bold());

        // Its foreign-language texts: designation, second designation and the long text.
        ui.services.ExpectModal(QStringLiteral("fmFremdsprachenTextB"), [&](TFormBase* f) {
            auto* b = qobject_cast<TfmFremdsprachenTextB*>(f);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->fFuerTab_ID, id);
            std::vector<std::pair<int, bool>> arten;
            // The dialog's settings are compared in their order: two plain designations and the
            // long text, the one that is edited as RTF. The dialog also has to be opened for this
            // article's ID, or the texts would be stored with another record.
            for (const auto& i : b->fConfig.items)
                arten.emplace_back(i.fFuerArt, i.FistRTF);
            const std::vector<std::pair<int, bool>> erwartet {
                {int(fsArtikelBezeichnung), false}, {int(fsArtikelBezeichnung2), false}, {int(fsArtikelZusatztext), true}};
            EXPECT_EQ(arten, erwartet);
            f->close();
        });
        setzeFokus(d->nbSprachen);
        taste(Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);

        setzeFokus(d->edBezeichnung);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(lesen()->LArtikelText_Unf().trimmed(), QStringLiteral("Lieferung frei Haus"));
        // The text is read through the article and its rows are counted in the table as well. The
        // second check is the basis for the last part of the test, where the rows have to
        // disappear.
        EXPECT_GT(textZeilen(), 0u);
        if (auto* offen = qobject_cast<TfmArtikelD*>(liste->detailForm()))
            schliessen(offen);

        // A copy ("Kopieren...", Shift+Insert) takes the long text along under its own number.
        {
            QTreeWidgetItem* z = zeileMit(liste->lvData, QStringLiteral("A20"));
            ASSERT_NE(z, nullptr);
            zeileWaehlen(liste->lvData, [&](QTreeWidgetItem* x) { return x == z; });
            setzeFokus(liste->lvData);
            taste(Qt::Key_Insert, Qt::ShiftModifier);
            QApplication::processEvents();
            auto* kopie = qobject_cast<TfmArtikelD*>(liste->detailForm());
            ASSERT_NE(kopie, nullptr);
            aktiv(kopie);
            EXPECT_EQ(kopie->lbZusatztext->text(), QStringLiteral("Zusatztext vorhanden"));
            // The copy starts with a number in the field, so it is selected and replaced by "A21".
            // Tab leaves the field before F12, so the new number is taken in first.
            kopie->edNummer->selectAll();
            setzeFokus(kopie->edNummer);
            QTest::keyClicks(kopie->edNummer, QStringLiteral("A21"));
            taste(Qt::Key_Tab);
            taste(Qt::Key_F12);
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0);
            if (auto* offen = qobject_cast<TfmArtikelD*>(liste->detailForm()))
                schliessen(offen);
            TArtikel a21;
            a21.SetKeyNummer(QStringLiteral("A21"));
            a21.GetPB()->Curr();
            ASSERT_EQ(a21.GetPB()->status(), 0) << "the copy is stored under its number";
            // A different ID shows that a new article was made and the model not renamed. The text
            // is then compared on both, since a copy that took the text rows over instead of
            // duplicating them would leave A20 without its own.
            EXPECT_NE(int32_t(a21.fID), id);
            EXPECT_EQ(a21.LArtikelText_Unf().trimmed(), QStringLiteral("Lieferung frei Haus"));
            EXPECT_EQ(lesen()->LArtikelText_Unf().trimmed(), QStringLiteral("Lieferung frei Haus")) << "the model keeps its own";
        }
        listeSchliessen(liste);

        // Emptied: the article keeps no empty document.
        d = oeffnen(liste);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lbZusatztext->text(), QStringLiteral("Zusatztext vorhanden"));
        // After the text is deleted three blanks are typed. A text of blanks has to count as none,
        // in the label and in the saved article; otherwise an RTF document with nothing to read
        // would be stored.
        editor(QStringLiteral("Lieferung frei Haus"), true, QStringLiteral("   "));
        setzeFokus(d->nbZusatztext);
        taste(Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->lbZusatztext->text(), QStringLiteral("Kein Zusatztext"));
        setzeFokus(d->edBezeichnung);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // The raw text is asked here, not the plain form used before. The plain form would also be
        // empty for a document that holds formatting alone.
        EXPECT_TRUE(lesen()->LArtikelText().isEmpty());
        EXPECT_EQ(textZeilen(), 0u);
        if (auto* offen = qobject_cast<TfmArtikelD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Outside the current fiscal year: a new invoice is refused, a copy is warned about and saved
// into its own fiscal year.
TEST_P(Fakturierung, ACopyDatedOutsideTheCurrentFiscalYearIsWarnedAboutANewInvoiceIsRefused)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(rechnungsStammdaten(main));
        ASSERT_NE(AktBuchungsJahr, nullptr);
        const QDate ende = AktBuchungsJahr->LBis_Datum().ToDate();
        // The dates below are built for 15 January of the following year, which lies in the new
        // fiscal year just if the current one ends with December. The assertion makes this
        // condition visible.
        ASSERT_EQ(ende, QDate(ende.year(), 12, 31)) << "the first start makes a calendar year";
        const int32_t folgejahr = programmtest::KalenderjahrAnlegen(ende.year() + 1);
        ASSERT_NE(folgejahr, 0);
        const TDateTime drinnen = TDateTime(AktBuchungsJahr->LVon_Datum().Value() + 14);
        const TDateTime draussen = TDateTime::EncodeDate(ende.year() + 1, 1, 15);
        // Sets the date, moves the focus to another field and saves. The message expected for the
        // date has to be registered by the caller beforehand; the last check fails if it did not
        // come.
        const auto speichernMit = [&](TfmEAOPHeaderD* d, TDateTime datum) {
            feld(d->edDatum, datumText(datum));
            setzeFokus(d->edBuchungstext1);
            taste(Qt::Key_F12);
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0);
        };
        // Documents are counted by their exact date. As the two dates used in this test are a year
        // apart, each count speaks for one attempt to save.
        const auto belegeAm = [](TDateTime datum) {
            return alle<TBaseEAOPHeader>([&](TBaseEAOPHeader& h) { return h.LDatum() == datum; }).size();
        };

        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmEAOPHeaderD>(main, "miFakturierungKundenRechnungen", liste);
        ASSERT_NE(d, nullptr);
        feld(d->edKonto, kunde);
        zeileTippen(d->Zeilen()[0], "A20", "1");
        // New, dated into the next fiscal year: refused, the editor keeps it.
        ui.services.ExpectMessage(QStringLiteral("Das Datum ist leer bzw. nicht im aktuellen Buchungsjahr!"), mrOk);
        speichernMit(d, draussen);
        EXPECT_EQ(belegeAm(draussen), 0u);
        // The refused invoice must still be open in the same editor, because the next step saves
        // it with a valid date. That it is then stored once also shows that the refusal left
        // nothing behind.
        ASSERT_EQ(liste->detailForm(), d);
        speichernMit(d, drinnen);
        ASSERT_EQ(belegeAm(drinnen), 1u);
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);

        // Its copy as a credit note dated there: the warning, then saved into that year.
        liste->RefreshData();
        QTreeWidgetItem* zeile = liste->lvData->topLevelItemCount() > 0 ? liste->lvData->topLevelItem(0) : nullptr;
        ASSERT_NE(zeile, nullptr);
        ASSERT_NO_FATAL_FAILURE(zeileWaehlen(liste->lvData, [&](QTreeWidgetItem* z) { return z == zeile; }));
        setzeFokus(liste->lvData);
        taste(Qt::Key_Insert, Qt::ControlModifier);
        auto* kopie = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm());
        ASSERT_NE(kopie, nullptr);
        aktiv(kopie);
        // The same date that was refused for the new invoice now gives a warning, and the save
        // goes on after OK. The message text is the one difference to see; the document count
        // after it proves the result.
        ui.services.ExpectMessage(QStringLiteral("Achtung! Das Rechnungsdatum liegt nicht im aktuellen Buchungsjahr."), mrOk);
        speichernMit(kopie, draussen);
        const auto kopien = alle<TBaseEAOPHeader>([&](TBaseEAOPHeader& h) { return h.LDatum() == draussen; });
        ASSERT_EQ(kopien.size(), 1u);
        // The fiscal year is compared by its ID with the one created at the start. The copy has to
        // be filed by its own date and not under AktBuchungsJahr, the year the program is working
        // in.
        EXPECT_EQ(int32_t(kopien[0]->fBuchungsjahr_ID), folgejahr);
        EXPECT_LT(Currency(kopien[0]->fSummeRechnung), Currency()) << "the credit note";
        if (auto* offen = qobject_cast<TfmEAOPHeaderD*>(liste->detailForm()))
            schliessen(offen);
        listeSchliessen(liste);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Each TEST_P of this fixture runs once, with the figures of one nation: its accounts by VAT rate
// and its bank data come from m(). The expected amounts above assume the rates 20 % and 10 %, so a
// further nation would need expectations of its own.
INSTANTIATE_TEST_SUITE_P(Nationen, Fakturierung, ::testing::Values(oesterreich()),
                         [](const testing::TestParamInfo<TMonat>& i) { return std::string(i.param.nation); });

} // namespace

