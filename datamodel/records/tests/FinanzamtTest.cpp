// Tax offices and house tax offices over a real client database: identification, the checks of
// the interim VAT accounts, the per-year rows (found, created, by date, the former settings when
// there is none), import values written into the selected years, the default VAT-return lines,
// the relations and the removal with its archive links.

#include "datamodel/records/DMandantKlFinanzamt.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/tests/MandantFixture.h"

#include "base/records/SSMkAccDD.h"
#include "base/values/CTypInfo.h"

#include <QtCore/QLocale>

#include <map>

namespace {

// Runs offices, their per-year rows and the related records through the client database and reads
// the results back. An office answers year-dependent questions through a row object that it hands
// out as a plain pointer; the row is looked up by year id, date or the global current year, and
// created by a replaceable routine when missing. Import setters only collect values, which reach
// the selected year rows when the office is saved. The tests swap global hooks and the
// current-year pointer, so the fixture puts these back after each test.
class Finanzamt : public MandantFixture {
protected:
    // googletest builds a new fixture object for each test, so this copy is taken before the test
    // body can replace the handler.
    const std::function<void(TRecord*)> m_archivStandard = BelegArchivRelationDeleteByRecord;
    void TearDown() override
    {
        // The global pointer is cleared before the year object it points to is destroyed; the
        // other order would leave it dangling for a moment.
        AktBuchungsJahr = nullptr;
        aktJahr.reset();
        // Tests set this hook to null or the next one to a lambda over local variables. Both must
        // be put back, or a later test would run with them.
        HausfinanzamtHFBJAnlegen = m_anlegen;
        BelegArchivRelationDeleteByRecord = m_archivStandard;
    }

    static int32_t kalenderjahr(int y)
    {
        auto bj = qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& b) {
            b.SVon_Datum(datum(y, 1, 1));
            b.SBis_Datum(datum(y, 12, 31));
        });
        return bj->fID;
    }

    // Makes a stored year the current one. The fixture owns the object and the global only points
    // to it, set last so that it refers to a loaded record. A repeated call destroys the former
    // object, which is why the import test clears the pointer first.
    void aktuellesJahr(int32_t id)
    {
        aktJahr = std::make_unique<TBuchungsjahr>();
        aktJahr->SetKeyID(id);
        aktJahr->GetPB()->Curr();
        AktBuchungsJahr = aktJahr.get();
    }

    // A house tax office whose former year-independent settings differ from every default.
    static std::unique_ptr<THausfinanzamt> hausfinanzamt(const QString& nation = QStringLiteral("A"))
    {
        return qktest::MandantTestDb::Insert<THausfinanzamt>([&](THausfinanzamt& hf) {
            hf.SNation_Code(nation);
            // These values are chosen to be recognisable: a fresh year row starts with
            // uvVereinbart and uaMonatlich, so uvVereinnahmt and uaVierteljj in a year row show
            // that it was filled from the office.
            hf.SUST_Version_DEPR_Nr(uvVereinnahmt);
            hf.SUVA_Art_DEPR_Nr(uaVierteljj);
            hf.SZM_Art_DEPR_Nr(uaVierteljj);
            hf.fUSTVerein_2013_DEPR = true;
        });
    }

    static int32_t sachkonto(const QString& ktonr, TMwstart art)
    {
        auto k = qktest::MandantTestDb::Insert<TBaseSachkonto>([&](TBaseSachkonto& s) {
            s.SKtonr(ktonr);
            s.SMwst_Art_Nr(art);
        });
        return k->fID;
    }

    // The stored per-year rows of an office: year id -> row.
    struct Jahreswerte {
        TUstVersion ust;
        TUVAArt uva;
        TUVAArt zm;
        bool verein;
    };
    // Reads the rows straight from the table with a record of its own, so the result doesn't
    // depend on the row object the office keeps. The map is ordered by year id, and an office
    // without rows gives an empty map.
    static std::map<int32_t, Jahreswerte> jahreszeilen(int32_t hfID)
    {
        std::map<int32_t, Jahreswerte> out;
        TBaseHausfinanzamtBJ r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyBuchungsjahr(hfID, 0);
        // The walk starts at the key (hfID, 0) and follows the key order. The comparison of the
        // office id ends it at the next office; without it that office's rows would be mixed in.
        // Any status other than 0 ends it too.
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fHausfinanzamt_ID == hfID; r.GetPB()->Next())
            out[r.fBuchungsjahr_ID] = {r.LUST_Version_Nr(), r.LUVA_Art_Nr(), r.LZM_Art_Nr(), bool(r.fUSTVereinnahmt_2013)};
        return out;
    }

    std::unique_ptr<TBuchungsjahr> aktJahr;

private:
    std::function<void(THausfinanzamt&)> m_anlegen = HausfinanzamtHFBJAnlegen;
};

TEST_F(Finanzamt, IdentificationNamesTheOffice)
{
    TFinanzamt fa;
    fa.Init();
    fa.SBezeichnung(QStringLiteral("Wien 1/23"));
    EXPECT_EQ(fa.IdText(), QStringLiteral("Finanzamt 'Wien 1/23'"));
}

TEST_F(Finanzamt, ANewHouseTaxOfficeDoesNotUseTheWebService)
{
    THausfinanzamt hf;
    // Set to true before Init, so the test proves that Init resets the field and doesn't merely
    // leave a false value alone.
    hf.fFON_Webservice = true;
    hf.Init();
    EXPECT_FALSE(hf.fFON_Webservice);
    EXPECT_EQ(hf.LKunde_Lieferart_Nr(), lkWarenlieferung);
    EXPECT_EQ(hf.LLieferant_Lieferart_Nr(), llErwerb);
}

TEST_F(Finanzamt, InterimVatAccountsMustBeTaxFree)
{
    const int32_t frei = sachkonto(QStringLiteral("3500"), maKeine);
    const int32_t ust = sachkonto(QStringLiteral("3501"), maUmsatzsteuer);
    const int32_t vst = sachkonto(QStringLiteral("3502"), maVorsteuer);
    // An id of 0 means no account and passes. Either kind of tax is refused on either account, and
    // the pair frei/vst shows that the second account is checked when the first is in order.
    const struct {
        int32_t ustKonto;
        int32_t vstKonto;
        const char* meldung;
    } faelle[] = {
        {0, 0, nullptr},
        {frei, frei, nullptr},
        {ust, 0, "Ust-Zwischenkonto muss Steuerfrei sein!"},
        {vst, 0, "Ust-Zwischenkonto muss Steuerfrei sein!"},
        {frei, vst, "Vst-Zwischenkonto muss Steuerfrei sein!"},
        {0, ust, "Vst-Zwischenkonto muss Steuerfrei sein!"},
    };
    auto hf = hausfinanzamt();
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.ustKonto << "/" << f.vstKonto);
        // Both ids are written in each round, since the same office is reused and a refused
        // account would otherwise carry over into the next case.
        hf->fUST_Zwischenkonto_ID = f.ustKonto;
        hf->fVST_Zwischenkonto_ID = f.vstKonto;
        if (!f.meldung) {
            EXPECT_NO_THROW(hf->Validate());
            continue;
        }
        try {
            hf->Validate();
            // Reached only if Validate returns normally; without this line a missing refusal would
            // pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
}

TEST_F(Finanzamt, WithoutCurrentYearTheFormerSettingsAnswer)
{
    // A stored year alone doesn't count as the current one: the global pointer is still null here,
    // so the office has to answer from its own former settings.
    kalenderjahr(2024);
    auto hf = hausfinanzamt();
    TBaseHausfinanzamtBJ* bj = hf->GetAktBJDaten();
    // Both ids at 0 mark the dummy. A caller can tell it from a stored row by them, as the other
    // fields look like those of a real row.
    EXPECT_EQ(int32_t(bj->fHausfinanzamt_ID), 0);
    EXPECT_EQ(int32_t(bj->fBuchungsjahr_ID), 0);
    EXPECT_EQ(bj->LUST_Version_Nr(), uvVereinnahmt);
    EXPECT_EQ(bj->LUVA_Art_Nr(), uaVierteljj);
    EXPECT_EQ(bj->LZM_Art_Nr(), uaVierteljj);
    EXPECT_TRUE(bj->fUSTVereinnahmt_2013);
    EXPECT_EQ(hf->LUVA_Art_Nr(), uaVierteljj);
    EXPECT_TRUE(hf->LUSTVereinnahmt_2013());
    EXPECT_TRUE(jahreszeilen(hf->fID).empty()) << "the dummy is not stored";
}

// The dummy shares its object with the year rows: it used to keep the other fields of the row
// read before it, so an office without a current year answered with another year's data.
TEST_F(Finanzamt, TheFormerSettingsCarryNothingOfAnotherYear)
{
    const int32_t j2024 = kalenderjahr(2024);
    auto hf = hausfinanzamt();
    // No row exists yet for 2024, so this call creates one. The fields set next differ from a new
    // row's, which makes any leftover visible later.
    TBaseHausfinanzamtBJ* bj = hf->BJDaten(j2024);
    bj->fMischbetrieb = true;
    bj->SBranchenkennzahl(QStringLiteral("4711"));
    bj->fKammerumlageSumme = Currency(12);
    bj->GetPB()->Update();
    ASSERT_EQ(hf->BJDaten(j2024)->LBranchenkennzahl(), QStringLiteral("4711"));
    // The same pointer variable now receives the dummy. The summe of 12 and the code 4711 must be
    // gone, while the quarterly return comes from the office's former settings.
    bj = hf->GetAktBJDaten();
    EXPECT_EQ(int32_t(bj->fHausfinanzamt_ID), 0);
    EXPECT_FALSE(bj->fMischbetrieb);
    EXPECT_NE(bj->LBranchenkennzahl(), QStringLiteral("4711"));
    EXPECT_EQ(Currency(bj->fKammerumlageSumme), Currency(0));
    EXPECT_EQ(bj->LUVA_Art_Nr(), uaVierteljj);
}

TEST_F(Finanzamt, AMissingYearRowIsCreatedAndReturned)
{
    const int32_t j2023 = kalenderjahr(2023);
    const int32_t j2024 = kalenderjahr(2024);
    auto hf = hausfinanzamt();
    // Asking for one year fills in the rows of the other years as well: the table holds two rows
    // afterwards, for 2023 and 2024, although only 2024 was requested.
    TBaseHausfinanzamtBJ* bj = hf->BJDaten(j2024);
    EXPECT_EQ(int32_t(bj->fHausfinanzamt_ID), int32_t(hf->fID));
    EXPECT_EQ(int32_t(bj->fBuchungsjahr_ID), j2024);
    EXPECT_EQ(bj->LUVA_Art_Nr(), uaVierteljj) << "a new row keeps what the office reported before";
    const auto zeilen = jahreszeilen(hf->fID);
    EXPECT_EQ(zeilen.size(), 2u);
    EXPECT_TRUE(zeilen.count(j2023) && zeilen.count(j2024));

    // A stored row is read as it is, not refilled.
    TBaseHausfinanzamtBJ r;
    r.SetKeyBuchungsjahr(hf->fID, j2023);
    r.GetPB()->Curr();
    r.SUVA_Art_Nr(uaMonatlich);
    r.GetPB()->Update();
    EXPECT_EQ(hf->BJDaten(j2023)->LUVA_Art_Nr(), uaMonatlich);

    // Without the creating routine a missing row gives the former settings, and no error.
    HausfinanzamtHFBJAnlegen = nullptr;
    // The year is added after the earlier rows were created, so 2025 has none, and with the hook
    // at null nothing can create it. The ids of 0 show that the dummy came back.
    const int32_t j2025 = kalenderjahr(2025);
    bj = hf->BJDaten(j2025);
    EXPECT_EQ(int32_t(bj->fHausfinanzamt_ID), 0);
    EXPECT_EQ(bj->LUVA_Art_Nr(), uaVierteljj);
}

TEST_F(Finanzamt, YearRowByDateTakesTheEndOfTheMonth)
{
    // A fiscal year from July to June, and the calendar year before it.
    const int32_t j2023 = kalenderjahr(2023);
    // A short year of six months. It joins the calendar year 2023 to the year from July 2024
    // without a gap, so 1 June and 1 July 2024 fall on different sides of a year change.
    auto wj = qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& b) {
        b.SVon_Datum(datum(2024, 1, 1));
        b.SBis_Datum(datum(2024, 6, 30));
    });
    auto wj2 = qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& b) {
        b.SVon_Datum(datum(2024, 7, 1));
        b.SBis_Datum(datum(2025, 6, 30));
    });
    auto hf = hausfinanzamt();
    const std::pair<TDateTime, int32_t> faelle[] = {
        {datum(2023, 5, 17), j2023},
        {datum(2024, 6, 1), wj->fID},
        {datum(2024, 7, 1), wj2->fID},
        {datum(2030, 1, 1), wj2->fID}, // after the newest year
        {datum(2001, 1, 1), wj2->fID}, // before every year: the newest as well
    };
    // The row is identified by its year id. A date outside all years still gets a row, that of the
    // year ending in June 2025, and not the dummy.
    for (const auto& [d, jahr] : faelle) {
        SCOPED_TRACE(d.ToDate().toString(Qt::ISODate).toStdString());
        EXPECT_EQ(int32_t(hf->BJDaten(d)->fBuchungsjahr_ID), jahr);
    }
}

TEST_F(Finanzamt, ImportValuesGoIntoTheSelectedYears)
{
    // Date texts are read as the user's locale writes them.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    // Puts the former default locale back in its destructor, so the change can't reach other tests
    // even when an ASSERT leaves this one early.
    struct Zurueck {
        QLocale l;
        ~Zurueck() { QLocale::setDefault(l); }
    } zurueck{vorher};
    const int32_t j2022 = kalenderjahr(2022);
    const int32_t j2023 = kalenderjahr(2023);
    const int32_t j2024 = kalenderjahr(2024);
    // An empty text selects the current year, 2023, or nothing when there is none; "-1" selects
    // the year before it, 2022. A date selects the year containing it, also with a time on its
    // last day. Unlike BJDaten with a date, 15.06.2030 selects no year at all instead of the
    // newest.
    const struct {
        const char* text;
        bool mitAktJahr;
        std::vector<int32_t> jahre;
    } faelle[] = {
        {"ALLE", true, {j2022, j2023, j2024}},
        {"alle", true, {j2022, j2023, j2024}},
        {"", true, {j2023}},
        {"", false, {}},
        {"-1", true, {j2022}},
        {"15.06.2024", true, {j2024}},
        {"31.12.2022 10:30:00", true, {j2022}},
        {"15.06.2030", true, {}},
        {"irgendwann", true, {}},
    };
    // One country code for each of the nine cases, as every case creates its own office. A tenth
    // case needs a tenth code here, or the index runs past the end of the array.
    const char* nationen[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "'" << f.text << "' " << f.mitAktJahr);
        // Cleared in each round, since the case without a current year would otherwise inherit the
        // one from the round before.
        AktBuchungsJahr = nullptr;
        if (f.mitAktJahr)
            aktuellesJahr(j2023);
        auto hf = hausfinanzamt(QString::fromLatin1(nationen[n++]));
        // All three rows must exist with the quarterly value before the import, so that a changed
        // row stands out against the untouched ones.
        for (int32_t j : {j2022, j2023, j2024})
            hf->BJDaten(j);
        // The year selection and the value are both only remembered by the office here; the Update
        // below applies them together.
        hf->SBJDatenDatumFuerImport(QString::fromLatin1(f.text));
        hf->SUVA_Art_Nr(uaMonatlich);
        EXPECT_EQ(jahreszeilen(hf->fID).at(j2022).uva, uaVierteljj) << "nothing is written before the save";
        hf->GetPB()->Update();
        ASSERT_EQ(hf->GetPB()->status(), 0);
        for (const auto& [jahr, werte] : jahreszeilen(hf->fID)) {
            // Each stored row is compared, not just the selected ones. For "-1" the row of 2022
            // becomes monthly while 2023 and 2024 stay quarterly.
            const bool gewaehlt = std::find(f.jahre.begin(), f.jahre.end(), jahr) != f.jahre.end();
            EXPECT_EQ(werte.uva, gewaehlt ? uaMonatlich : uaVierteljj) << jahr;
            EXPECT_EQ(werte.ust, uvVereinnahmt) << "untouched";
            EXPECT_EQ(werte.zm, uaVierteljj) << "untouched";
            EXPECT_TRUE(werte.verein) << "untouched";
        }
    }
}

TEST_F(Finanzamt, ImportValuesAreWrittenOnceAndEachOnlyWhenGiven)
{
    const int32_t j2024 = kalenderjahr(2024);
    aktuellesJahr(j2024);
    auto hf = hausfinanzamt();
    hf->BJDaten(j2024);
    // No year text is given, so the values go to the current year, 2024. The kind of VAT return is
    // left out on purpose and has to keep its quarterly value.
    hf->SUST_Version_Nr(uvVereinbart);
    hf->SZM_Art_NR(uaMonatlich);
    hf->SUSTVereinnahmt_2013(false);
    hf->GetPB()->Update();
    Jahreswerte w = jahreszeilen(hf->fID).at(j2024);
    EXPECT_EQ(w.ust, uvVereinbart);
    EXPECT_EQ(w.zm, uaMonatlich);
    EXPECT_FALSE(w.verein);
    EXPECT_EQ(w.uva, uaVierteljj);
    EXPECT_EQ(hf->LUST_Version_Nr(), uvVereinbart);

    // Changed by hand, then the office saved again without import values: the row stays.
    TBaseHausfinanzamtBJ r;
    r.SetKeyBuchungsjahr(hf->fID, j2024);
    r.GetPB()->Curr();
    r.SUST_Version_Nr(uvVereinnahmt);
    r.GetPB()->Update();
    // The first save used up the collected values. If they were still held, this second save would
    // write uvVereinbart over the change made by hand.
    hf->GetPB()->Update();
    EXPECT_EQ(jahreszeilen(hf->fID).at(j2024).ust, uvVereinnahmt);

    // Through the property path, as an import sets it.
    TCPropInfoChain pfad(THausfinanzamt::StaticClass(), QStringLiteral("UVA_Art_Nr"));
    auto wert = pfad.CreateValue(TInstance(hf.get()));
    // The text is the ordinal of the enumeration: "0" is stored as uaMonatlich. SaveValue only
    // reaches the office's setter, so the row changes with the Update that follows.
    wert->SetAsString(QStringLiteral("0"));
    pfad.SaveValue(TInstance(hf.get()), wert.get());
    hf->GetPB()->Update();
    EXPECT_EQ(jahreszeilen(hf->fID).at(j2024).uva, uaMonatlich);
    // Two links, the current year's row and its field. The row is looked up through the office
    // when the value is read, which gives the id of 2024.
    TCPropInfoChain akt(THausfinanzamt::StaticClass(), QStringLiteral("AktBJDaten.Buchungsjahr_ID"));
    ASSERT_EQ(akt.Count(), 2);
    EXPECT_EQ(akt.CreateValue(TInstance(hf.get()))->GetAsString(), QString::number(j2024));
}

TEST_F(Finanzamt, DefaultVatReturnLinesOfTheOfficesCountry)
{
    auto zeile = [](const char* nation, TMwstart art, int32_t code) {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
                   d.SNation_Code(QString::fromLatin1(nation));
                   d.SMwst_Art_Nr(art);
                   d.fCode = code;
               })
            ->fID;
    };
    const int32_t ust5 = zeile("A", maUmsatzsteuer, 5);
    const int32_t vst3 = zeile("A", maVorsteuer, 3);
    // Inserted after code 3 but ahead of it in key order, so the expected line differs from the
    // one inserted first. The line of country E must not be considered for an office in A.
    zeile("A", maVorsteuer, 1);
    zeile("E", maVorsteuer, 1);
    auto hf = hausfinanzamt("A");
    ASSERT_NE(hf->GetDefaultUstUVADetail(), nullptr);
    EXPECT_EQ(int32_t(hf->GetDefaultUstUVADetail()->fID), ust5);
    ASSERT_NE(hf->GetDefaultVstUVADetail(), nullptr);
    const int32_t vst1 = hf->GetDefaultVstUVADetail()->fID;
    EXPECT_NE(vst1, vst3) << "the first line in key order";
    // Code 0 would come before code 5 in a new search. The office still answers with code 5
    // because it keeps the line it has found.
    zeile("A", maUmsatzsteuer, 0);
    EXPECT_EQ(int32_t(hf->GetDefaultUstUVADetail()->fID), ust5) << "kept once found";

    // A country without lines of its own gets none, not the next country's line.
    auto d = hausfinanzamt("D");
    EXPECT_EQ(d->GetDefaultVstUVADetail(), nullptr);
    EXPECT_EQ(d->GetDefaultUstUVADetail(), nullptr);
    // Only a found line is kept, not the failed search: the same office object finds the line
    // inserted here, without being read again.
    const int32_t dVst = zeile("D", maVorsteuer, 9);
    ASSERT_NE(d->GetDefaultVstUVADetail(), nullptr) << "searched again after none";
    EXPECT_EQ(int32_t(d->GetDefaultVstUVADetail()->fID), dVst);
    EXPECT_EQ(d->GetDefaultUstUVADetail(), nullptr) << "an input-VAT line is no output-VAT default";
}

TEST_F(Finanzamt, RelationsAndTheirPropertyPaths)
{
    auto nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
    auto fa = qktest::MandantTestDb::Insert<TFinanzamt>([&](TFinanzamt& f) {
        f.SBezeichnung(QStringLiteral("Linz"));
        f.SNation(nation.get());
        f.SPlz(QStringLiteral("4020"));
        f.SOrt(QStringLiteral("Linz"));
        f.SKontoverbindung_Nr(kvSwift);
    });
    EXPECT_EQ(fa->LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(fa->LPostleitzahl(), nullptr) << "no postcode row";
    // The postcode is looked up by country code, code and town together. The earlier null isn't
    // remembered, so the row is found as soon as all three match.
    qktest::MandantTestDb::Insert<TBasePostleitzahl>([](TBasePostleitzahl& p) {
        p.SNation_Code(QStringLiteral("A"));
        p.SPlz(QStringLiteral("4020"));
        p.SOrt(QStringLiteral("Linz"));
    });
    ASSERT_NE(fa->LPostleitzahl(), nullptr);
    ASSERT_NE(fa->LKontoverbindung(), nullptr);
    EXPECT_EQ(fa->LKontoverbindung()->GetOrdinal(), int32_t(kvSwift));

    auto hf = hausfinanzamt();
    hf->SFinanzamt(fa.get());
    hf->SNation(nation.get());
    auto adresse = qktest::MandantTestDb::Insert<TBaseLieferant>([](TBaseLieferant& l) { l.fAdresse_ID = 77; });
    // The supplier is linked by its address id: 77 is stored in fZVLieferant_ID, not the
    // supplier's own fID.
    hf->SZVLieferant(adresse.get());
    EXPECT_EQ(int32_t(hf->fZVLieferant_ID), 77);
    // Saved here because the tax office's path to its house offices, tested further down, starts
    // from the other record and needs the link in the database.
    hf->GetPB()->Update();
    EXPECT_EQ(hf->LKunden(), nullptr);
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = 5;
        // This is the link that LKunden follows: a customer belongs to the office whose id is
        // entered as its default.
        k.fStandardHFA_ID = hf->fID;
    });
    const struct {
        const char* pfad;
        QString wert;
    } faelle[] = {
        {"Finanzamt.Bezeichnung", QStringLiteral("Linz")},
        {"Nation.Code", QStringLiteral("A")},
        {"ZVLieferant.Adresse_ID", QStringLiteral("77")},
        {"Kunden.Adresse_ID", QStringLiteral("5")},
        {"UST_Version_DEPR", QString()},
    };
    for (const auto& f : faelle) {
        TCPropInfoChain chain(THausfinanzamt::StaticClass(), QString::fromLatin1(f.pfad));
        // An empty expected value marks a path that is only resolved. It has a single link, and
        // its value isn't read.
        if (f.wert.isEmpty()) {
            EXPECT_EQ(chain.Count(), 1) << f.pfad;
            continue;
        }
        ASSERT_EQ(chain.Count(), 2) << f.pfad;
        EXPECT_EQ(chain.CreateValue(TInstance(hf.get()))->GetAsString(), f.wert) << f.pfad;
    }
    TCPropInfoChain aemter(TFinanzamt::StaticClass(), QStringLiteral("Hausfinanzaemter.Nation_Code"));
    ASSERT_EQ(aemter.Count(), 2);
    EXPECT_EQ(aemter.CreateValue(TInstance(fa.get()))->GetAsString(), QStringLiteral("A"));
    ASSERT_NE(hf->LUST_Version_DEPR(), nullptr);
    EXPECT_EQ(hf->LUST_Version_DEPR()->GetOrdinal(), int32_t(uvVereinnahmt));
    hf->SUST_Version_DEPR(nullptr);
    EXPECT_EQ(hf->LUST_Version_DEPR(), nullptr);
    hf->SFinanzamt(nullptr);
    EXPECT_EQ(hf->LFinanzamt(), nullptr);
}

TEST_F(Finanzamt, RemovalTakesYearRowsAndLinksButNotWhenRefused)
{
    const int32_t j2024 = kalenderjahr(2024);
    auto hf = hausfinanzamt();
    hf->BJDaten(j2024);
    ASSERT_EQ(jahreszeilen(hf->fID).size(), 1u);
    int links = 0;
    // Counts calls instead of deleting archive links. The lambda refers to a local variable, so it
    // must not outlive the test; TearDown installs the saved handler again.
    BelegArchivRelationDeleteByRecord = [&](TRecord*) { ++links; };
    auto firma = qktest::MandantTestDb::Insert<TBaseFirma>([&](TBaseFirma& f) {
        f.fID = 0;
        f.fHausfinanzamt_ID = hf->fID;
    });
    // The company still refers to the office, so the removal is refused. It has to be refused
    // before anything is deleted: no call to the link handler, and the year row still there.
    EXPECT_THROW(hf->GetPB()->Remove(), ERIViolation);
    EXPECT_EQ(links, 0) << "a refused removal keeps the links";
    EXPECT_EQ(jahreszeilen(hf->fID).size(), 1u);

    firma->fHausfinanzamt_ID = 0;
    firma->GetPB()->Update();
    // The id is copied before the removal, so the search for leftover rows doesn't rely on the
    // removed record's fields.
    const int32_t id = hf->fID;
    hf->GetPB()->Remove();
    EXPECT_EQ(hf->GetPB()->status(), 0);
    EXPECT_EQ(links, 1);
    EXPECT_TRUE(jahreszeilen(id).empty());
}

TEST_F(Finanzamt, CurrentYearRowForTheFiscalYearIsCreatedOnDemand)
{
    const int32_t j2024 = kalenderjahr(2024);
    auto hf = hausfinanzamt();
    TBaseHausfinanzamtBJ out;
    EXPECT_FALSE(HausfinanzamtAktBJDaten(hf->fID, out)) << "no current year";
    aktuellesJahr(j2024);
    EXPECT_FALSE(HausfinanzamtAktBJDaten(0, out));
    // No row was created beforehand, so success here means that the function created it. Without a
    // current year, or with office id 0, it returns false instead.
    ASSERT_TRUE(HausfinanzamtAktBJDaten(hf->fID, out));
    EXPECT_EQ(int32_t(out.fBuchungsjahr_ID), j2024);
    EXPECT_EQ(int32_t(out.fHausfinanzamt_ID), int32_t(hf->fID));
}

} // namespace
