// Print options of the cash-basis lists on a real client database: the filter text of the report
// header, the account filter, the key-date and journal filters of open items, the goods-received
// range and the invoices a list item loads.

#include "datamodel/posting/EinAusCustomDruckOptionen.h"

#include "datamodel/posting/tests/EAFixture.h"

#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlMandantInfo.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccSchema.h"

#include <climits>
#include <functional>

namespace {

// Supplies the two kinds of input the filters work on: records stored in the database (doBeleg,
// doZeileVon, doKonto) and document lines that exist in memory alone (doZeile).
class EADruckOptionen : public EAFixture {
protected:
    // Returns the account on the heap, as the tests hand its address to the options and to the
    // filters.
    std::unique_ptr<TKonto> doKonto(int32_t id)
    {
        auto k = std::make_unique<TKonto>();
        EXPECT_TRUE(OPLiesID(*k, id));
        return k;
    }

    // A stored document with one line of that date, without the hooks of the document model.
    int32_t doBeleg(const char* nr, TKontoart art, TDateTime d, const char* text = "", int32_t belegart = 0,
                    int32_t benutzer = 0)
    {
        // The header comes first, because its id links the line stored below to it.
        const int32_t kopf = qktest::MandantTestDb::Insert<TBaseEAOPHeader>([&](TBaseEAOPHeader& h) {
                                 h.SNummer(QString::fromLatin1(nr));
                                 h.SKontoart_Nr(art);
                                 h.SDatum(d);
                                 h.SBuchungstext_1(QString::fromUtf8(text));
                                 h.fBelegart_ID = belegart;
                                 h.fBenutzer_ID = benutzer;
                             })->fID;
        qktest::MandantTestDb::Insert<TBaseEAOPBewegung>([&](TBaseEAOPBewegung& b) {
            b.fEAOPHeader_ID = kopf;
            b.SBelegdatum(d);
            b.SEAOPBewegungArt_Nr(oaRechnung);
        });
        return kopf;
    }

    // Walks through the whole table until the status is no longer 0 and returns the record
    // standing on the first line of that header. If there is none the test is marked as failed,
    // and an object is still returned so that the caller can dereference it.
    std::unique_ptr<TEAOPBewegung> doZeileVon(int32_t kopf)
    {
        auto m = std::make_unique<TEAOPBewegung>();
        m->GetPB()->SetStatusFilter({ 4, 9 });
        for (m->GetPB()->First(); m->GetPB()->status() == 0; m->GetPB()->Next())
            if (m->fEAOPHeader_ID == kopf)
                return m;
        ADD_FAILURE() << "no line of " << kopf;
        return m;
    }

    // Adds a line in memory; without uva it has no VAT date, which the key-date test tells apart
    // from a line that has one.
    static TEAOPBewegungEx& doZeile(TEAOPHeaderEx& doc, TEAOPBewegungArt art, TDateTime beleg, TDateTime uva = TDateTime(NullDateTime))
    {
        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(art);
        z.GetRec().SBelegdatum(beleg);
        z.GetRec().SUVAEntrDatum(uva);
        return z;
    }
};

// The report pipeline of the tests: one document for every record.
class DoPipe : public IEAOPHeaderPipe {
public:
    // Null plays the record for which no document can be found.
    TEAOPHeaderEx* ex = nullptr;
    TEAOPHeaderEx* FindRecordEx(TRecord*) override { return ex; }
};

// Remembers what the options hand to a list pipeline. Both setters raise the same counter, so a
// call that passes null can be told from no call.
class DoListe : public IObjectListPipe {
public:
    TEAOPBewegungExList* bewegungen = nullptr;
    const std::vector<TEAOPHeaderExSumme>* summen = nullptr;
    int aufrufe = 0;
    void SetBewegungen(TEAOPBewegungExList* list) override { bewegungen = list, ++aufrufe; }
    void SetSummen(const std::vector<TEAOPHeaderExSumme>* list) override { summen = list, ++aufrufe; }
};

TEST_F(EADruckOptionen, TheFilterTextNamesTheVisibleFilters)
{
    TBaseDruckOptionen o;
    EXPECT_EQ(o.GetAlsText(), QString()) << "no visible filter";

    // A visible filter without a value is still named: neither account is set, so the range reads
    // as all accounts.
    o.SetVisibleDruckfilter(EinAusDruckfilter({ eadKontoVonBis }));
    EXPECT_EQ(o.GetAlsText(), QStringLiteral("Filter:\r\nAlle Konten\r\n"));

    o.SetVisibleDruckfilter(EinAusDruckfilter({ eadDatumVonBis }));
    o.SetVon_Datum(datum(2024, 3, 1));
    // The open end of a period is shown as a dash.
    EXPECT_EQ(o.GetAlsText(), QStringLiteral("Filter:\r\nVon Datum: 01.03.2024\r\nBis Datum: -\r\n"));

    // Options that are off are not named even when visible.
    o.SetVisibleDruckfilter(EinAusDruckfilter({ eadNettomethode, eadSeitenwechselNachKonto, eadKeineEAKonten }));
    // The net method is the exception among the three: switched off, it is named by its
    // counterpart, while the page break and the E/A accounts option yield no line.
    EXPECT_EQ(o.GetAlsText(), QStringLiteral("Filter:\r\nBruttomethode\r\n"));

    TBuchungsjahr jahr;
    ASSERT_TRUE(OPLiesID(jahr, j2024));
    o.SetBuchungsjahr(&jahr);
    auto von = doKonto(kontoVon(debitoren));
    auto bis = doKonto(kontoVon(kreditoren));
    o.SetKontoVon(von.get());
    o.SetKontoBis(bis.get());
    o.SetBis_Datum(datum(2024, 3, 31));
    o.SetNettomethode(true);
    o.SetSeitenwechselNachJedemKonto(true);
    o.SetKeineEAKonten(true);
    // The text keeps its own order: the account range is listed first here, yet the fiscal year
    // and the dates come before it in the result.
    o.SetVisibleDruckfilter(EinAusDruckfilter({ eadKontoVonBis, eadBuchungsjahr, eadDatumVonBis, eadNettomethode,
        eadSeitenwechselNachKonto, eadKeineEAKonten }));
    EXPECT_EQ(o.GetAlsText(),
        QStringLiteral("Filter:\r\nBuchungsjahr: 01.01.2024 - 31.12.2024\r\nVon Datum: 01.03.2024\r\nBis Datum: 31.03.2024\r\n"
                       "Von Konto: 2000\r\nBis Konto: 3300\r\nNettomethode\r\nSeitenwechsel nach jedem Konto\r\n"
                       "Keine E/A Konten\r\n"));

    // The order is named by the key of the table of the selected accounts.
    o.SetVisibleDruckfilter(EinAusDruckfilter({ eadKontoIndex }));
    o.SetKontoSortierung(1);
    // Every selection is paired with the table whose key must give the name; kmKonto goes with the
    // G/L accounts.
    for (auto [auswahl, tabelle] : { std::pair<TKontoselectorModus, TTable*> { kmKundenkonto, TBaseKunde().GetTable() },
             { kmLieferantenkonto, TBaseLieferant().GetTable() }, { kmKonto, TBaseSachkonto().GetTable() } }) {
        o.SetKontoAuswahl(auswahl);
        // The expected name is read from the table's own key, so the test does not depend on its
        // wording.
        EXPECT_EQ(o.GetAlsText(), QStringLiteral("Filter:\r\nKontosortierung: ") + tabelle->GetIndexByNo(1)->GetFriendlyName() + QStringLiteral("\r\n"));
    }
    // If the names of both tables were the same, the loop above could not show which table had
    // been asked.
    EXPECT_NE(TBaseKunde().GetTable()->GetIndexByNo(1)->GetFriendlyName(), TBaseSachkonto().GetTable()->GetIndexByNo(1)->GetFriendlyName());
}

TEST_F(EADruckOptionen, TheOptionsKeepCopiesOfTheirRecords)
{
    TBaseDruckOptionen o;
    auto bis = doKonto(kontoVon(kreditoren));
    // The upper end is set first, to show that this leaves the lower end empty.
    o.SetKontoBis(bis.get());
    ASSERT_EQ(o.GetKontoVon(), nullptr);
    auto von = doKonto(kontoVon(debitoren));
    o.SetKontoVon(von.get());
    ASSERT_NE(o.GetKontoVon(), nullptr);
    EXPECT_NE(o.GetKontoVon(), von.get());
    // Changes the caller's object after it was handed over; the options must go on showing 2000.
    von->SKtonr(QStringLiteral("9999"));
    EXPECT_EQ(o.GetKontoVon()->LKtonr(), QStringLiteral("2000"));
    EXPECT_EQ(o.GetKontoBis()->LKtonr(), QStringLiteral("3300"));
    // Null clears the account again.
    o.SetKontoVon(nullptr);
    EXPECT_EQ(o.GetKontoVon(), nullptr);

    struct Fall {
        TKontoselectorModus auswahl;
        int art;
    };
    // Four selections lead to three kinds of account, as kmKonto counts as G/L accounts just like
    // kmSachkonto.
    for (const Fall& f : { Fall { kmKundenkonto, kaKundenkonto }, Fall { kmLieferantenkonto, kaLieferantenkonto },
             Fall { kmSachkonto, kaSachkonto }, Fall { kmKonto, kaSachkonto } }) {
        o.SetKontoAuswahl(f.auswahl);
        EXPECT_EQ(o.GetKontoArt(), f.art) << f.auswahl;
    }
}

TEST_F(EADruckOptionen, AccountsOutsideSelectionOrRangeAreHidden)
{
    const int32_t sach1000 = sachkonto("1000");
    const int32_t sach5000 = sachkonto("5000");
    {
        // Gives account 5000 an input VAT kind, so that the tax-free option has something to hide;
        // 1000 stays without one.
        TBaseSachkonto s;
        ASSERT_TRUE(OPLiesID(s, sach5000));
        s.SMwst_Art_Nr(maVorsteuer);
        gebucht([&] { s.GetPB()->Update(); });
    }
    const int32_t lieferantKto = lieferant("30001");
    // The customer record is reached through the address id of its account. The filter is asked
    // with both, as a list may run over accounts or over customers.
    TKunde kunde;
    {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, kundeKto));
        ASSERT_TRUE(OPLiesID(kunde, k.fKunde_Adresse_ID));
    }
    auto kundenKonto = doKonto(kundeKto);
    auto lieferantenKonto = doKonto(lieferantKto);
    auto sachKonto1000 = doKonto(kontoVon(sach1000));
    TSachkonto s1000, s5000;
    ASSERT_TRUE(OPLiesID(s1000, sach1000));
    ASSERT_TRUE(OPLiesID(s5000, sach5000));
    // The bound lies between the two G/L accounts: 1000 is below it and 5000 above.
    auto grenze = doKonto(kontoVon(debitoren)); // "2000"

    // One question to the filter: the record, the selection, the key the list is sorted by,
    // whether 2000 is the lower bound, the tax-free option and the expected answer.
    struct Fall {
        const char* name;
        TRecord* instanz;
        TKontoselectorModus auswahl;
        int8_t sortierung;
        bool vonGrenze, nurSteuerfrei, erwartet;
    };
    // The bound compares account numbers, so it applies only when the list is sorted by them. G/L
    // account 1000 is below 2000 and hidden under key 0, but shown under key 1, where the order is
    // another one; its account record is likewise hidden under key 0 and shown under key 2.
    const Fall faelle[] = {
        { "customer account, customers", kundenKonto.get(), kmKundenkonto, 0, false, false, true },
        { "customer account, G/L accounts", kundenKonto.get(), kmSachkonto, 0, false, false, false },
        { "customer, G/L accounts", &kunde, kmSachkonto, 0, false, false, false },
        { "customer, all", &kunde, kmKonto, 0, false, false, true },
        { "vendor account, customers", lieferantenKonto.get(), kmKundenkonto, 0, false, false, false },
        { "vendor account, vendors", lieferantenKonto.get(), kmLieferantenkonto, 0, false, false, true },
        { "G/L account, customers", &s1000, kmKundenkonto, 0, false, false, false },
        { "G/L account, G/L accounts", &s1000, kmSachkonto, 0, false, false, true },
        { "G/L account below range, key 0", &s1000, kmSachkonto, 0, true, false, false },
        { "G/L account below range, key 1", &s1000, kmSachkonto, 1, true, false, true },
        { "account of G/L account below range, key 0", sachKonto1000.get(), kmKonto, 0, true, false, false },
        { "account of G/L account below range, key 2", sachKonto1000.get(), kmKonto, 2, true, false, true },
        { "customer account in range", kundenKonto.get(), kmKonto, 1, true, false, true },
        { "G/L account with VAT, tax-free only", &s5000, kmSachkonto, 0, false, true, false },
        { "G/L account without VAT, tax-free only", &s1000, kmSachkonto, 0, false, true, true },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // New options for each row, so no bound or switch is carried over from the row before.
        TBaseDruckOptionen o;
        o.SetKontoAuswahl(f.auswahl);
        o.SetKontoSortierung(f.sortierung);
        o.SetNurSteuerfreie(f.nurSteuerfrei);
        if (f.vonGrenze)
            o.SetKontoVon(grenze.get());
        bool zeigen = true;
        // The filter may turn the flag off but not on, which lets several filters share one flag.
        o.OnKontoFilter(nullptr, f.instanz, zeigen);
        EXPECT_EQ(zeigen, f.erwartet);
        // What another filter hid stays hidden.
        bool versteckt = false;
        o.OnKontoFilter(nullptr, f.instanz, versteckt);
        EXPECT_FALSE(versteckt);
    }
    // The last account of the range bounds from above.
    TBaseDruckOptionen o;
    o.SetKontoAuswahl(kmSachkonto);
    // Only the upper bound is set: 5000 lies above 2000 and is hidden, 1000 lies below and is
    // shown.
    o.SetKontoBis(grenze.get());
    bool zeigen = true;
    o.OnKontoFilter(nullptr, &s5000, zeigen);
    EXPECT_FALSE(zeigen);
    zeigen = true;
    o.OnKontoFilter(nullptr, &s1000, zeigen);
    EXPECT_TRUE(zeigen);
}

TEST_F(EADruckOptionen, TheJournalShowsTheMovementsOfTheChosenDocuments)
{
    const int32_t anBelegart = belegart(7, "AN", opBildung);
    const int32_t kunde1 = doBeleg("R100", kaKundenkonto, datum(2024, 3, 5), "Miete März", rechnungArt, 17);
    const int32_t kunde2 = doBeleg("R200", kaKundenkonto, datum(2024, 4, 5), "Strom", anBelegart, 18);
    // Shares the date and the word Miete with R100. The period and text cases therefore also prove
    // that vendors stay out of a customers' journal.
    const int32_t lief = doBeleg("E100", kaLieferantenkonto, datum(2024, 3, 5), "Miete");
    // Exists in memory alone; the user case needs no more than the id 17 that R100 was stored
    // with.
    TMBenutzer benutzer;
    benutzer.fSBenutzer_ID = 17;
    TBelegart rechnung;
    ASSERT_TRUE(OPLiesID(rechnung, rechnungArt));

    // The function changes options that are already set to customers, so a case names nothing but
    // its difference.
    struct Fall {
        const char* name;
        std::function<void(TOPJournalDruckOptionen&)> setze;
        std::vector<int32_t> erwartet;
    };
    const std::vector<Fall> faelle = {
        { "customers", [](TOPJournalDruckOptionen&) {}, { kunde1, kunde2 } },
        { "vendors", [](TOPJournalDruckOptionen& o) { o.KundenAuswertung = false; }, { lief } },
        { "period, both ends inclusive", [](TOPJournalDruckOptionen& o) {
              // The first day is the date of R100 itself, which must be included.
              o.SetVon_Datum(datum(2024, 3, 5));
              o.SetBis_Datum(datum(2024, 3, 31));
          }, { kunde1 } },
        { "period without end", [](TOPJournalDruckOptionen& o) { o.SetVon_Datum(datum(2024, 4, 1)); }, { kunde2 } },
        { "numbers", [](TOPJournalDruckOptionen& o) {
              // Neither bound is an existing number: R200 lies between them, R100 below.
              o.Von_Belegnummer = QStringLiteral("R150");
              o.Bis_Belegnummer = QStringLiteral("R300");
          }, { kunde2 } },
        { "document type", [&](TOPJournalDruckOptionen& o) { o.SetFuerBelegart(&rechnung); }, { kunde1 } },
        { "user", [&](TOPJournalDruckOptionen& o) { o.FuerBenutzer = &benutzer; }, { kunde1 } },
        { "posting text, any case", [](TOPJournalDruckOptionen& o) { o.SuchBuchungstext = QStringLiteral("mIETE"); }, { kunde1 } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TOPJournalDruckOptionen o;
        o.KundenAuswertung = true;
        f.setze(o);
        std::vector<int32_t> gezeigt;
        for (int32_t kopf : { kunde1, kunde2, lief }) {
            // The filter is given the stored line, although number, user and posting text are kept
            // on its header.
            auto m = doZeileVon(kopf);
            bool zeigen = true;
            o.OnOPJournalFilter(nullptr, m.get(), zeigen);
            if (zeigen)
                gezeigt.push_back(kopf);
        }
        EXPECT_EQ(gezeigt, f.erwartet);
    }
}

TEST_F(EADruckOptionen, TheKeyDateListDropsLaterMovements)
{
    // The first two lines differ in which of their dates is later than the key date, so the two
    // ways of counting can be told apart.
    TEAOPHeaderEx doc;
    doZeile(doc, oaRechnung, datum(2024, 3, 5));
    doZeile(doc, oaZahlung, datum(2024, 4, 10), datum(2024, 3, 1));
    doZeile(doc, oaRechnung, datum(2024, 3, 5), datum(2024, 4, 15));
    // Lists every line with 1 for alive and 0 for deleted. Dropped lines stay in the list, so the
    // positions still match the order in which they were added.
    auto lebend = [&] {
        std::vector<int> v;
        for (int i = 0; i < doc.GetEAOPBewegungen().Count(); ++i)
            v.push_back(doc.GetEAOPBewegungen().GetItem(i)->IsAlive() ? 1 : 0);
        return v;
    };

    TOPListeDruckOptionen o;
    o.Stichtag = datum(2024, 3, 31);
    bool cache = true;
    // With the key date 31 March the payment of 10 April goes, although its VAT date is in March;
    // the third line stays, although its VAT date is 15 April.
    o.StichtagEAOPBewegungenLoeschen(nullptr, &doc, cache);
    EXPECT_EQ(lebend(), std::vector<int>({ 1, 0, 1 })) << "by document date";
    EXPECT_TRUE(cache);

    // A second document is needed, since the first has already lost a line.
    TEAOPHeaderEx doc2;
    doZeile(doc2, oaRechnung, datum(2024, 3, 5), datum(2024, 4, 15));
    doZeile(doc2, oaZahlung, datum(2024, 4, 10), datum(2024, 3, 1));
    doZeile(doc2, oaRechnung, datum(2024, 3, 6));
    o.UvaEntrDatumFuerStichtag = true;
    // The first line goes for its VAT date of 15 April and the payment for its document date of 10
    // April. The last has no VAT date and is judged by its document date, 6 March, so it stays.
    o.StichtagEAOPBewegungenLoeschen(nullptr, &doc2, cache);
    std::vector<int> v;
    for (int i = 0; i < doc2.GetEAOPBewegungen().Count(); ++i)
        v.push_back(doc2.GetEAOPBewegungen().GetItem(i)->IsAlive() ? 1 : 0);
    EXPECT_EQ(v, std::vector<int>({ 0, 0, 1 })) << "by VAT date, payments by document date";
    EXPECT_TRUE(cache);

    // Now even the line of 6 March is too late and no line is left alive.
    o.Stichtag = datum(2024, 3, 1);
    o.StichtagEAOPBewegungenLoeschen(nullptr, &doc2, cache);
    EXPECT_EQ(doc2.GetEAOPBewegungen().GetCountAlive(), 0);
    EXPECT_FALSE(cache) << "a document without movements is not cached";
}

TEST_F(EADruckOptionen, TheKeyDateListKeepsItemsWithMovements)
{
    TEAOPHeaderEx mitZeile;
    doZeile(mitZeile, oaRechnung, datum(2024, 3, 5));
    TEAOPHeaderEx ohneZeile;
    // The line is still in the list but deleted, so the document has to count as one without
    // movements.
    doZeile(ohneZeile, oaRechnung, datum(2024, 3, 5)).Delete();
    // Hands out whatever document the case sets, regardless of the header asked for.
    DoPipe pipe;
    TOPListeDruckOptionen o;
    o.EAOPHeaderPipe = &pipe;
    o.Stichtag = datum(2024, 3, 31);

    struct Fall {
        const char* name;
        bool bezahlt;
        TDateTime juengstes;
        bool auchBezahlte;
        TEAOPHeaderEx* ex;
        bool erwartet;
    };
    // A paid item drops out if its latest document date is on or before the key date: 31 March is
    // hidden, but 1 April is shown because the item was still open on 31 March. The switch for
    // paid items brings the first one back.
    const Fall faelle[] = {
        { "open item with movement", false, datum(2024, 3, 5), false, &mitZeile, true },
        { "open item without movement", false, datum(2024, 3, 5), false, &ohneZeile, false },
        { "paid by the key date", true, datum(2024, 3, 31), false, &mitZeile, false },
        { "paid by the key date, paid items too", true, datum(2024, 3, 31), true, &mitZeile, true },
        { "paid after the key date", true, datum(2024, 4, 1), false, &mitZeile, true },
        { "no extension", false, datum(2024, 3, 5), false, nullptr, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TEAOPHeader h;
        h.Init();
        h.fBezahlt = f.bezahlt;
        h.SJuengstesBelegdatum(f.juengstes);
        o.AuchBezahlteOP = f.auchBezahlte;
        pipe.ex = f.ex;
        bool zeigen = true;
        o.StichtagEAOPHeaderFilter(nullptr, &h, zeigen);
        EXPECT_EQ(zeigen, f.erwartet);
        // A header that another filter has hidden must stay hidden, even in the cases that would
        // show it.
        bool versteckt = false;
        o.StichtagEAOPHeaderFilter(nullptr, &h, versteckt);
        EXPECT_FALSE(versteckt);
    }
    pipe.ex = &mitZeile;
    TEAOPHeader h;
    h.Init();
    bool zeigen = true;
    o.FaelligEAOPHeaderFilter(nullptr, &h, zeigen);
    EXPECT_TRUE(zeigen);
    pipe.ex = nullptr;
    // The flag is still true from the call before, so it is this call that hides the header for
    // want of a document.
    o.FaelligEAOPHeaderFilter(nullptr, &h, zeigen);
    EXPECT_FALSE(zeigen);
}

TEST_F(EADruckOptionen, InvoicePrintShowsInvoiceLinesOnly)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& rechnung = doZeile(doc, oaRechnung, datum(2024, 3, 5));
    TEAOPBewegungEx& zahlung = doZeile(doc, oaZahlung, datum(2024, 3, 6));
    TEAOPBewegungEx& skonto = doZeile(doc, oaSkonto, datum(2024, 3, 6));
    TRechnungsDruckOptionen o;
    TOPListeDruckOptionen liste;
    for (bool rechnungsdruck : { false, true }) {
        // Without invoice printing all three lines are shown; with it the payment and the discount
        // fall away.
        o.Rechnungsdruck = rechnungsdruck;
        for (TEAOPBewegungEx* z : { &rechnung, &zahlung, &skonto }) {
            // Starts as false on purpose: unlike the account filter, this one sets the flag in
            // both directions and has to turn it on for a printable line.
            bool zeigen = false;
            o.ObjectListFilter(nullptr, z, zeigen);
            EXPECT_EQ(zeigen, !rechnungsdruck || z == &rechnung) << rechnungsdruck;
            // The setting of the invoice options must not affect the same lines in another list.
            EXPECT_TRUE(z->CanPrint(&liste)) << "other lists print every line";
        }
    }
    bool unberuehrt = false;
    // Without an object the filter leaves the flag as it was.
    o.ObjectListFilter(nullptr, nullptr, unberuehrt);
    EXPECT_FALSE(unberuehrt);
}

TEST_F(EADruckOptionen, AtMostTwoLoadedInvoicesAreKept)
{
    const int32_t a = doBeleg("A", kaKundenkonto, datum(2024, 3, 5));
    const int32_t b = doBeleg("B", kaKundenkonto, datum(2024, 3, 5));
    const int32_t c = doBeleg("C", kaKundenkonto, datum(2024, 3, 5));
    TRechnungsDruckOptionen o;
    TEAOPHeaderEx vorschau;
    o.Preview_OP = &vorschau;
    // Adds a list item for a stored document; id 0 stands for an item without one.
    auto eintrag = [&](int32_t id) {
        TRechnungsListItem* i = o.OPListe().Add();
        i->EAOPHeader_ID = id;
        return i;
    };
    auto nummer = [&](TEAOPHeaderEx* ex) { return ex ? ex->GetRec().LNummer() : QStringLiteral("-"); };
    // Changes the stored number behind a document that may already be loaded, so that the number
    // shown reveals whether it was read again.
    auto umbenennen = [&](int32_t id, const char* nr) {
        TBaseEAOPHeader h;
        ASSERT_TRUE(OPLiesID(h, id));
        h.SNummer(QString::fromLatin1(nr));
        gebucht([&] { h.GetPB()->Update(); });
    };

    TEAOPHeaderEx* neu = nullptr;
    o.TranslateInstance(nullptr, eintrag(0), neu);
    EXPECT_EQ(neu, &vorschau) << "an item without open item shows the preview";

    o.TranslateInstance(nullptr, eintrag(a), neu);
    EXPECT_EQ(nummer(neu), QStringLiteral("A"));
    TEAOPHeaderEx* geladenA = neu;
    o.TranslateInstance(nullptr, eintrag(b), neu);
    EXPECT_EQ(nummer(neu), QStringLiteral("B"));
    TEAOPHeaderEx* geladenB = neu;
    // A loaded document is reused: a change stored since then is not seen.
    umbenennen(a, "A2");
    // The same object with the old number "A", although "A2" is stored, proves that nothing was
    // read again.
    o.TranslateInstance(nullptr, eintrag(a), neu);
    EXPECT_EQ(neu, geladenA);
    EXPECT_EQ(nummer(neu), QStringLiteral("A"));
    // C is the third document and pushes out A, which was loaded first, although A was the one
    // asked for last. Being asked for again thus does not renew a document's place. The pointer
    // geladenA is not used from here on.
    o.TranslateInstance(nullptr, eintrag(c), neu);
    EXPECT_EQ(nummer(neu), QStringLiteral("C"));
    o.TranslateInstance(nullptr, eintrag(b), neu);
    EXPECT_EQ(neu, geladenB) << "B is still held";
    // A was given up for C: it is loaded afresh.
    o.TranslateInstance(nullptr, eintrag(a), neu);
    EXPECT_EQ(nummer(neu), QStringLiteral("A2"));

    // An id without a stored record raises instead of yielding an empty document.
    EXPECT_THROW(o.TranslateInstance(nullptr, eintrag(c + 100), neu), Exception);

    // The list pipelines get the lines and the sums of the document, none without one.
    DoListe liste;
    TEAOPHeaderEx doc;
    doZeile(doc, oaRechnung, datum(2024, 3, 5));
    // The pipeline receives the document's own lists and not copies, as the addresses show, so the
    // document must outlive their use.
    o.onNeedNewDataDetails(&liste, &doc);
    EXPECT_EQ(liste.bewegungen, &doc.GetEAOPBewegungen());
    o.onNeedNewDataSummen(&liste, &doc);
    EXPECT_EQ(liste.summen, &doc.GetSummenList());
    // Without a document null is passed on, so the pipeline lets go of the former lists; the four
    // counted calls include these two.
    o.onNeedNewDataDetails(&liste, nullptr);
    o.onNeedNewDataSummen(&liste, nullptr);
    EXPECT_EQ(liste.bewegungen, nullptr);
    EXPECT_EQ(liste.summen, nullptr);
    EXPECT_EQ(liste.aufrufe, 4);
}

TEST_F(EADruckOptionen, InvoiceListIsSortedCaseSensitive)
{
    TRechnungsListe l;
    for (const char* s : { "b", "B", "a", "A10", "A2" })
        l.Add()->SortString = QString::fromLatin1(s);
    l.Sortieren();
    QStringList v;
    for (int i = 0; i < l.Count(); ++i)
        v << l.Items(i)->SortString;
    // Compared character by character: "A10" stands before "A2" because 1 comes before 2, and
    // capital letters come before small ones.
    EXPECT_EQ(v, QStringList({ "A10", "A2", "B", "a", "b" }));
}

TEST_F(EADruckOptionen, TheGoodsReceivedBookReadsOneGroupInThePeriod)
{
    TWEBDruckOptionen o;
    // The entry for all goods groups has the code 0 and is made once; a second request returns the
    // same object.
    TWarengruppe* alle = o.GetDummyWarengruppe();
    ASSERT_NE(alle, nullptr);
    EXPECT_EQ(int32_t(alle->fCode), 0);
    EXPECT_EQ(alle->LBezeichnung(), QStringLiteral("Alle Warengruppen"));
    EXPECT_EQ(o.GetDummyWarengruppe(), alle);

    TBuchungsjahr jahr;
    ASSERT_TRUE(OPLiesID(jahr, j2024));
    o.SetBuchungsjahr(&jahr);
    o.SetVon_Datum(datum(2024, 3, 1));
    o.SetBis_Datum(datum(2024, 3, 31));
    TBaseWarengruppe g;
    g.Init();
    // The group exists in memory alone; its id 12 is what the movements below are compared with.
    g.fID = 12;
    TUniversalFilter uf;
    // Turns the fiscal year, the group and the period into a range over the key of the
    // goods-received book.
    o.UpdateFilter(&g, &uf);
    TKeyFilter* kf = uf.GetKeyFilter();
    ASSERT_FALSE(kf->GetIsEmpty());

    // After year, group and date, the fields web, alt and id fill the remaining parts of the key.
    struct Fall {
        const char* name;
        int32_t jahr, gruppe;
        TDateTime d;
        int32_t web;
        const char* alt;
        int32_t id;
        bool erwartet;
    };
    // The range is bounded by year, group and date alone. On the first day a negative number must
    // still fit in, and on the last day the highest values of the remaining key parts, so -5 on 1
    // March and INT32_MAX on 31 March are both included.
    const Fall faelle[] = {
        { "first day", j2024, 12, datum(2024, 3, 1), -5, "", 0, true },
        { "last day, highest rest", j2024, 12, datum(2024, 3, 31), INT32_MAX, "zzzz", INT32_MAX, true },
        { "before the period", j2024, 12, datum(2024, 2, 29), 1, "A", 1, false },
        { "after the period", j2024, 12, datum(2024, 4, 1), 0, "", 0, false },
        { "other group", j2024, 13, datum(2024, 3, 10), 1, "A", 1, false },
        { "other year", j2025, 12, datum(2024, 3, 10), 1, "A", 1, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TBaseKontoBewegung m;
        m.Init();
        m.fBuchungsjahr_ID = f.jahr;
        m.fWarengruppe_ID = f.gruppe;
        m.SBelegdatum(f.d);
        m.fWEB_Nummer = f.web;
        m.SBelegnummer_Alt(QString::fromLatin1(f.alt));
        m.fID = f.id;
        // MakeKey fills in both the number of the key and its contents.
        int8_t keyNo = 0;
        TKeyBuffer k;
        TBaseKontoBewegung::MakeKeyWareneingangsbuch_Warengruppe(keyNo, k, f.jahr, f.gruppe, f.d, f.web,
            QString::fromLatin1(f.alt), f.id);
        // The movement was not read from the database, so its key number and key buffer are set by
        // hand, as the range check works on the key.
        m.GetPB()->SetKeyNo(keyNo);
        *m.GetPB()->fKeyBuffer = k;
        EXPECT_EQ(kf->Filter(&m), f.erwartet);
    }
}

} // namespace
