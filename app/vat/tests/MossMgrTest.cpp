// The return of the EU one-stop shop: sales per member state, fixed establishment, kind and rate,
// credit notes that outweigh the sales as a correction of the previous quarter, and the two file
// formats the authority imports.
#include "app/vat/tests/MossFixture.h"

#include "app/printing/ListenDaten.h"
#include "app/vat/MossDruck.h"
#include "report/ReportPipeline.h"

#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/posting/OPUtils.h"

#include <QtCore/QFile>

#include <map>

// Books sales straight into the ledger, runs the one-stop-shop return over a period and checks the
// lines, the sums, the XML file and the printed list. A test stores its movements before it runs
// the manager, because the run reads them from the client's books. The fixture's oss() sets both
// dates and calls Start(); the print test makes the same steps on the manager held by its print
// options. SaveXML() then writes the file, in a format that depends on whether the period lies
// before the scheme's start date, which the fixture sets to July 2021. Expected values follow from
// the amounts booked at the top of each test.
class MossMgrTest : public MossFixture {};

// Both outcomes of credit notes are booked in one quarter. Germany at 19 % has 1000 - 300 = 700
// and is declared net. Greece has 100 - 300 = -200, so the file declares the sales of 100 and
// carries the credit notes' tax of 72 as a correction of the fourth quarter of 2023.
TEST_F(MossMgrTest, SalesAreSummedPerStateKindAndRateAndCreditNotesBeyondTheSalesCorrectThePreviousQuarter)
{
    verkauf({de, "1000", "190", "19"});
    verkauf({de, "-300", "-57", "19", 202403});
    // The reverse-charge kind is what makes this sale a service: it gets a sum of its own with
    // Dienstleistung set and is written with goods false.
    verkauf({de, "200", "14", "7", 202401, lkReverseCharge});
    verkauf({gr, "100", "24", "24"});
    verkauf({gr, "-300", "-72", "24"});
    verkauf({de, "50", "2.50", "5"});
    // The rates 5 and 5.5 share their whole part, so these two sales show that sums are kept apart
    // by the exact rate.
    verkauf({de, "40", "2.20", "5.5"});
    // Sales booked with the own tax office: only from a fixed establishment; a tax-exempt line never.
    verkauf({finanzamt, "500", "110", "22", 202402, lkWarenlieferung, "EUOSS", it});
    // Without a fixed establishment this sale of the own office is left out, so its 80 is in none
    // of the expected sums.
    verkauf({finanzamt, "80", "16", "20", 202402, lkWarenlieferung, "EUOSS", 0});
    // The mark MOSS is accepted in the same way as EUOSS. The Slovenian office has no VAT id,
    // which is why the file later names this establishment by the bare country code SI.
    verkauf({finanzamt, "60", "13.20", "22", 202402, lkWarenlieferung, "MOSS", si});
    // Left out because of its tax-exempt UVA detail, although state, mark and period would all
    // qualify.
    verkauf({de, "999", "0", "0", 202402, lkWarenlieferung, "EUOSS", 0, frei});
    // Outside the quarter.
    verkauf({de, "777", "147.63", "19", 202404});

    auto m = oss(tag(2024, 1, 1), tag(2024, 3, 31));
    struct Summe {
        const char* bst;
        const char* nation;
        bool dienst;
        const char* prozent;
        const char* netto;
        const char* nettoNeg;
        const char* mwstNeg;
    };
    // The two Neg columns hold the credit notes' part, which netto already contains: 700 is 1000
    // with -300 counted in. Own-office sales stand under AT as their state, with the establishment
    // in the first column.
    const Summe erwartet[] = {
        {"", "DE", false, "19", "700", "-300", "-57"}, {"", "DE", true, "7", "200", "0", "0"},
        {"", "DE", false, "5", "50", "0", "0"},        {"", "DE", false, "5.5", "40", "0", "0"},
        {"", "GR", false, "24", "-200", "-300", "-72"}, {"IT", "AT", false, "22", "500", "0", "0"},
        {"SI", "AT", false, "22", "60", "0", "0"}};
    // Stops the test on a wrong count, since the checks below index the list up to position 5.
    ASSERT_EQ(m->SumListe().size(), std::size(erwartet));
    for (const Summe& e : erwartet) {
        SCOPED_TRACE(std::string(e.nation) + " " + e.prozent);
        // Entries are looked up by their full key, so this loop does not depend on the order of
        // the list. The local name hides the fixture's Italian office id inside the loop.
        auto it = std::find_if(m->SumListe().begin(), m->SumListe().end(), [&](const auto& s) {
            return s->Betriebsstaette_ISO_Code == QString::fromLatin1(e.bst) && s->Nation_ISO_Code == QString::fromLatin1(e.nation)
                   && s->Dienstleistung == e.dienst && s->Mwst_Prozent == C(e.prozent);
        });
        ASSERT_NE(it, m->SumListe().end());
        EXPECT_EQ((*it)->Summe_Netto, C(e.netto));
        EXPECT_EQ((*it)->Summe_Netto_Neg, C(e.nettoNeg));
        EXPECT_EQ((*it)->Summe_Mwst_Neg, C(e.mwstNeg));
    }
    // Twelve movements are booked; the 80 without establishment, the exempt 999 and the April sale
    // drop out.
    EXPECT_EQ(m->Liste().size(), 9u) << "one line per movement taken";
    // Sorted by fixed establishment, state, then the rate's whole part descending.
    EXPECT_EQ(m->SumListe()[0]->Mwst_Prozent, C("19"));
    // Positions 2 and 3 are not checked: 5 and 5.5 have the same whole part, so the sort rule
    // leaves their order open.
    EXPECT_EQ(m->SumListe()[1]->Mwst_Prozent, C("7"));
    EXPECT_EQ(m->SumListe()[4]->Nation_ISO_Code, QStringLiteral("GR"));
    EXPECT_EQ(m->SumListe()[5]->Betriebsstaette_ISO_Code, QStringLiteral("IT"));
    // The computed tax is 700 * 0.19 = 133. The booked tax is 190 - 57 = 133 as well, so the
    // difference on the next line is zero.
    EXPECT_EQ(m->SumListe()[0]->Summe_Mwst_Berechnet(), C("133")) << "700 at 19 %";
    EXPECT_EQ(m->SumListe()[0]->Mwst_Diff(), C("0"));

    const QString datei = m->SaveXML();
    EXPECT_TRUE(datei.endsWith(QStringLiteral("FBMOSS/") + mandantCode() + QStringLiteral("/EUOSS_202401-202403.xml"))) << datei.toStdString();
    const QByteArray xml = lesen(datei);
    // The fragments span several elements with their line breaks and indentation, so they also fix
    // the order of the elements. Greece is written as EL here, while the manager's own lists keep
    // GR.
    for (const char* teil :
         {"<Identifikation>\n    <uidIossid>ATU12345678</uidIossid>\n    <period>1</period>\n    <year>2024</year>",
          "<goods>true</goods>\n    <mscon>DE</mscon>\n    <taxable>700.00</taxable>\n    <vatRate>19</vatRate>",
          "<goods>false</goods>\n    <mscon>DE</mscon>\n    <taxable>200.00</taxable>\n    <vatRate>7</vatRate>",
          "<vatRate>5.5</vatRate>", "<mscon>EL</mscon>\n    <taxable>100.00</taxable>",
          "<uidFixedEst>IT00743110157</uidFixedEst>", "<uidFixedEst>SI</uidFixedEst>",
          "<Korrektur>\n    <mscon>EL</mscon>\n    <vat>-72.00</vat>\n    <period>4</period>\n    <year>2023</year>\n  </Korrektur>"})
        EXPECT_TRUE(xml.contains(teil)) << teil << "\n" << xml.constData();
    EXPECT_EQ(xml.count("<Korrektur>"), 1) << "a state whose sales outweigh its credit notes is declared net";
    EXPECT_TRUE(m->Warnung.startsWith(QStringLiteral("Achtung! Es sind Korrekturen vorhanden."))) << m->Warnung.toStdString();
}

// The periods contain no sales, so the errors can only come from the range or from the office's
// missing VAT id.
TEST_F(MossMgrTest, TheEUOSSFileCoversWholeQuartersAndNeedsTheOwnOfficesVatId)
{
    struct Fall {
        QDate von, bis;
        const char* meldung;
    };
    for (const Fall& f : {Fall {QDate(2024, 2, 1), QDate(2024, 4, 30), "Von Monat muss das erste Monat im Quartal sein!"},
                          Fall {QDate(2024, 1, 1), QDate(2024, 5, 31), "Bis Monat muss das letzte Monat im Quartal sein!"}}) {
        // The run itself accepts a range that is not a whole quarter. It stands outside the try
        // block, so that only SaveXML() may raise the expected violation.
        auto m = oss(TDateTime::FromDate(f.von), TDateTime::FromDate(f.bis));
        try {
            m->SaveXML();
            ADD_FAILURE() << f.meldung;
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
    // A quarter without sales: the identification alone.
    auto leer = oss(tag(2024, 4, 1), tag(2024, 6, 30));
    // The file is still written for an empty quarter; April gives period 2.
    const QByteArray xml = lesen(leer->SaveXML());
    EXPECT_TRUE(xml.contains("<period>2</period>")) << xml.constData();
    EXPECT_FALSE(xml.contains("<Erklaerung>"));
    EXPECT_TRUE(leer->Warnung.isEmpty());

    // The id is removed from the stored office before the next manager is created, so the run and
    // the file both meet the office without it.
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.SUID_Nummer(QString()); });
    auto ohne = oss(tag(2024, 4, 1), tag(2024, 6, 30));
    try {
        ohne->SaveXML();
        ADD_FAILURE() << "no VAT id";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("UID-Nummer im Hausfinanzamt A fehlt!\r\nDie XML-Datei konnte deshalb nicht erstellt werden."));
    }
}

// The range ends in May 2021, before the start date of July 2021, and covers only two months,
// which this format accepts although it is no whole quarter.
TEST_F(MossMgrTest, BeforeTheOssStartTheMiniOneStopShopFormatKeepsNegativeSumsAndGreece)
{
    verkauf({gr, "-300", "-72", "24", 202105});
    verkauf({de, "100", "19", "19", 202104, lkReverseCharge});
    auto m = oss(tag(2021, 4, 1), tag(2021, 5, 31));
    const QString datei = m->SaveXML();
    EXPECT_TRUE(datei.endsWith(QStringLiteral("/MOSS_202104-202105.xml"))) << datei.toStdString();
    // The whole file is compared byte for byte: CRLF line ends, rates with two decimals, no goods
    // flag and no identification. The negative Greek sum stays as a declaration of -300.00 instead
    // of becoming a correction, and Germany comes first although it was booked second.
    EXPECT_EQ(lesen(datei), QByteArray("<?xml version=\"1.0\"?>\r\n<Erklaerungen>\r\n"
                                       "  <Erklaerung>\r\n    <mscon>DE</mscon>\r\n    <taxable>100.00</taxable>\r\n    <vatRate>19.00</vatRate>\r\n  </Erklaerung>\r\n"
                                       "  <Erklaerung>\r\n    <mscon>GR</mscon>\r\n    <taxable>-300.00</taxable>\r\n    <vatRate>24.00</vatRate>\r\n  </Erklaerung>\r\n"
                                       "</Erklaerungen>\r\n"));
}

// A sale settled with a cash discount: its line carries the discount's share of its net amount
// and the payment date, as the open item stands at the end of the period.
TEST_F(MossMgrTest, ASaleSettledWithDiscountCarriesItsShareAsAtThePeriodsEnd)
{
    // R3 is invoiced in CZK: its share is taken of the sale's own amount, 2 % of 2600.
    struct Fall {
        const char* nr;
        TDateTime zahltag;
        const char* netto;
        const char* skonto;
        // Stays null for a sale in the books' currency. When set, it is the net amount in CZK that
        // the discount share is taken of.
        const char* nettoCzk = nullptr;
    };
    const int32_t czk = waehrungCZK();
    // R1 and R3 are paid within the quarter and R2 on 3 April, three days after its end. That date
    // alone decides whether the discount counts.
    const Fall faelle[] = {{"R1", tag(2024, 3, 5), "100", "2.40"}, {"R2", tag(2024, 4, 3), "50", "1.20"},
                           {"R3", tag(2024, 3, 6), "100", "2.40", "2600"}};
    std::vector<int32_t> umsatz;
    for (const Fall& f : faelle) {
        // The pair returned for the booking holds the customer's movement first and the revenue
        // movement second; both ids are needed below.
        const auto ids = belegBuchen(rechnungArt, f.nr, tag(2024, 2, 10), 0, {{kundeKto, erloes, "120"}});
        ASSERT_EQ(ids.size(), 1u);
        // The revenue side as the posting of a one-stop-shop sale leaves it.
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, ids[0].second));
        m.fMwst_Hausf_ID = de;
        m.SMwst_Art_Nr(maUmsatzsteuer);
        m.fUVA_Detail_ID = ust20;
        m.fMwst_Periode = m.fUID_Periode = 202402;
        m.SUIDNR(QStringLiteral("EUOSS"));
        m.SKU_UID_Lieferart_Nr(lkWarenlieferung);
        m.fMwst_Prozent = C("19");
        m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C(f.netto);
        m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("19");
        // Only the foreign-currency fields change for R3. The home-currency net stays 100, so the
        // sum of the return is not affected by the 2600.
        if (f.nettoCzk) {
            m.fWaehrung_1_ID = czk;
            m.fNetto_KB_Fremd = C(f.nettoCzk);
            m.fMwst_KB_Fremd = C("494");
        }
        gebucht([&] { m.GetPB()->Update(); });
        umsatz.push_back(m.fID);

        auto rechnung = std::make_unique<TKontoBewegung>();
        ASSERT_TRUE(OPLiesID(*rechnung, ids[0].first));
        // The open item gets its invoice movement first and the payment with its discount
        // afterwards. The header is read again in between, so that the second call starts from the
        // item as stored after the first.
        const int32_t opID = op(kundeKto, f.nr, tag(2024, 2, 10));
        TOPHeader o;
        ASSERT_TRUE(lies(o, opID));
        const TbetragRec b = betrag("120");
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, rechnung.get(), &b, nullptr, nullptr, nullptr), 0);
        auto zahlung = OPUtilsFixture::buchen(bank, kundeKto, "117.60", zahlungArt, f.nr, f.zahltag);
        TOPHeader o2;
        ASSERT_TRUE(lies(o2, opID));
        const TbetragRec bz = betrag("117.60"), sk = betrag(f.skonto);
        ASSERT_NE(ErstelleOPBewegungenDirekt(o2, zahlung.get(), &bz, &sk, nullptr, nullptr), 0);
    }

    auto r = oss(tag(2024, 1, 1), tag(2024, 3, 31));
    EXPECT_TRUE(OPListeDatum.Value() == TDateTime().Value()) << "the key date is reset after the run";
    // Keyed by the revenue movement's id, because the test relies on no order of the lines.
    std::map<int32_t, const TMossItm*> zeilen;
    for (const auto& itm : r->Liste())
        zeilen[itm->KontoBewegung->fID] = itm.get();
    ASSERT_EQ(zeilen.size(), 3u);
    // Paid in the period: 2.40 of 120 is 2 %, of the net 100 that is 2.00, paid on 5 March.
    const TMossItm* bezahlt = zeilen[umsatz[0]];
    // Indexing a map with a missing key inserts a null pointer, so a line that was not taken shows
    // up here instead of crashing below.
    ASSERT_NE(bezahlt, nullptr);
    EXPECT_DOUBLE_EQ(bezahlt->SkontoFaktor, 0.02);
    EXPECT_EQ(bezahlt->SkontoBetag, C("2"));
    EXPECT_TRUE(bezahlt->ZahlDatum.Value() == tag(2024, 3, 5).Value());
    // Paid after the period's end: as at its end the item has no discount and no payment.
    const TMossItm* offen = zeilen[umsatz[1]];
    ASSERT_NE(offen, nullptr);
    EXPECT_DOUBLE_EQ(offen->SkontoFaktor, 0.0);
    EXPECT_EQ(offen->SkontoBetag, Currency());
    EXPECT_TRUE(offen->ZahlDatum.Value() == TDateTime().Value());
    const TMossItm* fremd = zeilen[umsatz[2]];
    ASSERT_NE(fremd, nullptr);
    EXPECT_DOUBLE_EQ(fremd->SkontoFaktor, 0.02);
    // 2 % of the sale's own 2600 CZK; taken of the home-currency net it would be 2.
    EXPECT_EQ(fremd->SkontoBetag, C("52"));
    // The return sums the home-currency parts: 100 + 50 + 100 of the books' euro.
    ASSERT_EQ(r->SumListe().size(), 1u);
    EXPECT_EQ(r->SumListe()[0]->Summe_Netto, C("250"));
    EXPECT_EQ(r->SumListe()[0]->Summe_Mwst, C("57"));
}

namespace {

// The same two bookings are evaluated twice, and only the company's cash-basis flag changes
// between the runs: 200 from both sales without it, 100 with it.
TEST_F(MossMgrTest, ACashBasisClientLeavesOutTheSalesBookedAgainstAnEvidenceAccount)
{
    const int32_t evidenzSach = sachkonto("2790");
    // The two ids differ in kind: the area record refers to the ledger account itself, while the
    // booking takes the id that kontoVon() gives for it.
    const int32_t evidenz = kontoVon(evidenzSach);
    qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& b) {
        b.fCode = 77;
        b.fErl_Evidenz_Kto_ID = evidenzSach;
    });
    // One sale against the evidence account, one against the customer.
    for (const auto& [nr, gegen] : { std::pair{ "E1", evidenz }, std::pair{ "E2", kundeKto } }) {
        const auto ids = belegBuchen(rechnungArt, nr, tag(2024, 2, 10), 0, {{gegen, erloes, "120"}});
        ASSERT_EQ(ids.size(), 1u);
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, ids[0].second));
        m.fMwst_Hausf_ID = de;
        m.SMwst_Art_Nr(maUmsatzsteuer);
        m.fUVA_Detail_ID = ust20;
        m.fMwst_Periode = m.fUID_Periode = 202402;
        m.SUIDNR(QStringLiteral("EUOSS"));
        m.SKU_UID_Lieferart_Nr(lkWarenlieferung);
        m.fMwst_Prozent = C("19");
        m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C("100");
        m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("19");
        gebucht([&] { m.GetPB()->Update(); });
    }
    struct Fall {
        bool einAus;
        size_t verkaeufe;
        const char* netto;
    };
    const Fall faelle[] = { {false, 2, "200"}, {true, 1, "100"} };
    // The company record is global, so its flag is kept here and put back after the loop for the
    // tests that follow.
    const bool vorher = firmenStamm->fEinAus_Modus;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.einAus ? "cash basis" : "double entry");
        firmenStamm->fEinAus_Modus = f.einAus;
        // A new manager is run for each mode after the flag is set, since the choice of sales
        // depends on it.
        auto r = oss(tag(2024, 1, 1), tag(2024, 3, 31));
        EXPECT_EQ(r->Liste().size(), f.verkaeufe);
        ASSERT_EQ(r->SumListe().size(), 1u);
        EXPECT_EQ(r->SumListe().front()->Summe_Netto, C(f.netto));
    }
    firmenStamm->fEinAus_Modus = vorher;
}

} // namespace

namespace {

// The print options own a manager, and the pipelines read the lists that its run has filled. Hence
// the dates are set first, then Start() is called, then the pipeline manager is created.
TEST_F(MossMgrTest, ListOneHundredNineteenPrintsTheLineItemsAndSumsOfThePrintOptionsManager)
{
    verkauf({de, "1000", "190", "19"});
    verkauf({gr, "100", "24", "24"});
    TMOSSCustomPrintOptions o;
    o.mgr().Von_Datum = tag(2024, 1, 1);
    o.mgr().Bis_Datum = tag(2024, 3, 31);
    EXPECT_TRUE(o.Bis_Datum().Value() == tag(2024, 3, 31).Value());
    o.mgr().Start();
    // The factory the program's start registered.
    std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, MossListe::kMOSS, &o));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name(), QStringLiteral("MOSSPipelinMgr"));
    EXPECT_EQ(m->customPrintOptions, &o);
    EXPECT_TRUE(m->CustomPrintOptionsClass().isEmpty());
    // Walks a pipeline from its first row to the end and collects one field as text. A missing
    // pipeline gives a marker text instead, so that the comparison fails readably.
    const auto werte = [&](const char* pipeline, const char* feld) {
        QStringList r;
        TDataPipeline* p = m->PipelineByName(QString::fromLatin1(pipeline));
        if (!p)
            return QStringList{ QStringLiteral("<keine Pipeline>") };
        for (p->First(); !p->Eof(); p->Next())
            r << p->FieldValue(QString::fromLatin1(feld)).toString();
        return r;
    };
    EXPECT_EQ(m->PipelineByName(QStringLiteral("MOSS"))->UserName(), QStringLiteral("MossBewegung"));
    EXPECT_EQ(m->PipelineByName(QStringLiteral("MOSSSum"))->UserName(), QStringLiteral("MossSumme"));
    EXPECT_EQ(werte("MOSS", "Nation_ISO_Code"), QStringList({ "DE", "GR" })) << "Greece stays GR in the lists";
    // The dotted name reaches through the line item into its ledger movement.
    EXPECT_EQ(werte("MOSS", "KontoBewegung.Netto"), QStringList({ "1000", "100" }));
    EXPECT_EQ(werte("MOSSSum", "Summe_Netto"), QStringList({ "1000", "100" }));
    EXPECT_EQ(werte("MOSSSum", "Summe_Mwst_Berechnet"), QStringList({ "190", "24" }));
    // The form designer gets the pipelines without data; other lists and other options are not this factory's.
    std::unique_ptr<TPipelineMgr> entwurf(TPipelineFactory::CreatePipelineMgr(nullptr, MossListe::kMOSS, nullptr));
    ASSERT_NE(entwurf, nullptr);
    EXPECT_EQ(entwurf->customPrintOptions, nullptr);
    EXPECT_EQ(entwurf->CustomPrintOptionsClass(), QStringLiteral("TMOSSCustomPrintOptions"));
    TDataPipeline* leer = entwurf->PipelineByName(QStringLiteral("MOSSSum"));
    ASSERT_NE(leer, nullptr);
    leer->First();
    EXPECT_TRUE(leer->Eof());
    // An object that is not the MOSS print options is refused with an exception, unlike the null
    // pointer above, which stands for the designer.
    TObject fremd;
    EXPECT_THROW(TPipelineFactory::CreatePipelineMgr(nullptr, MossListe::kMOSS, &fremd), EConvertError);
}

} // namespace
