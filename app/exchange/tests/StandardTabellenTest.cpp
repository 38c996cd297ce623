// The standard tables a new client gets, as shipped beside the program: the common tables of the
// standard folder and the chart of accounts with its taxes of the client's nation, imported through
// the program's import/export configuration.

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"

#include "app/exchange/tests/ProgrammFormate.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

QString standardOrdner(const QString& unter = QString())
{
    return ImpExpProgrammordner() + QStringLiteral("Import/FBStdTBL/") + unter;
}

class StandardTabellen : public ::testing::Test {
protected:
    // The company record as the company dialog leaves it after the common tables: in the euro,
    // with the default profit centre the client's opening made.
    void FirmaAnlegen(const char* nation)
    {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4});
        w.GetPB()->First();
        ASSERT_EQ(w.GetPB()->status(), 0) << "the euro of the common tables";
        eur = w.fID;
        BeginTransaction();
        TBaseProfitcenter p;
        p.Init();
        p.SCode(QStringLiteral("01"));
        p.SBezeichnung(QStringLiteral("Allgemein"));
        p.GetPB()->Insert();
        EXPECT_EQ(p.GetPB()->status(), 0);
        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.fWaehrung_Pri_ID = eur;
        f.fNation_ID = NationVon(nation);
        f.fDefProfitcenter_ID = p.fID;
        f.SNation_Code(QString::fromLatin1(nation));
        f.GetPB()->Insert();
        EXPECT_EQ(f.GetPB()->status(), 0);
        EndTransaction();
    }
    void TearDown() override { GibImpExpKonfigurationFrei(); }

    template <class T>
    static int Anzahl()
    {
        T r;
        return r.GetPB()->GetRecCount();
    }
    static std::unique_ptr<TSachkonto> Konto(const char* nr)
    {
        auto k = std::make_unique<TSachkonto>();
        k->GetPB()->SetStatusFilter({4});
        k->SetKeyKontonummer(QString::fromLatin1(nr));
        k->GetPB()->Curr();
        return k->GetPB()->status() == 0 ? std::move(k) : nullptr;
    }
    static QString KtonrVon(int32_t id)
    {
        TSachkonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (int32_t(k.fID) == id)
                return k.LKtonr().trimmed();
        return QString();
    }
    static int32_t NationVon(const char* code)
    {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
            if (n.LCode().trimmed() == QLatin1String(code))
                return n.fID;
        return 0;
    }

    ProgrammFormate formate;
    qktest::MandantTestDb db;
    int32_t eur = 0;
};

TEST_F(StandardTabellen, TheCommonTablesBringTheNationsTaxAreasAndDocumentTypes)
{
    EXPECT_EQ(ImportiereOrdner(standardOrdner(), QStringLiteral("txt")), 0);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(glbImpExpKonfiguration, nullptr) << "the configuration is released after the run";
    EXPECT_NE(NationVon("A"), 0);
    EXPECT_NE(NationVon("D"), 0);
    EXPECT_EQ(Anzahl<TBaseMwstBereich>(), 1);
    EXPECT_EQ(Anzahl<TBaseWaehrung>(), 1);
    // the nation folders are not part of the common run
    EXPECT_EQ(Anzahl<TBaseSachkonto>(), 0);
    QMap<QString, TOPBearbeitung> arten;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        arten.insert(b.LBezeichnung().trimmed(), b.LOP_Bearbeitung_Nr());
    EXPECT_EQ(arten.value(QStringLiteral("AR"), opAusgleich), opBildung);
    EXPECT_EQ(arten.value(QStringLiteral("ER"), opAusgleich), opBildung);
    EXPECT_EQ(arten.value(QStringLiteral("BA"), opBildung), opAusgleich);
    // the document type the VAT return proposes for the rebooking of its tax
    EXPECT_EQ(arten.value(QStringLiteral("UVA"), opAusgleich), opBildung);
    EXPECT_EQ(arten.size(), 7);
    // a second run finds what the first made and adds nothing
    EXPECT_EQ(ImportiereOrdner(standardOrdner(), QStringLiteral("txt")), 0);
    EXPECT_EQ(Anzahl<TBaseBelegart>(), 7);
    EXPECT_EQ(Anzahl<TBaseNation>(), 2);
}

// The chart of accounts of each nation, with its VAT, collective accounts and company accounts.
struct TNationFall {
    const char *nation, *erloese, *prozent, *vorsteuer, *umsatzsteuer, *forderungen, *eb, *guv, *zahllast;
    friend void PrintTo(const TNationFall& f, std::ostream* os) { *os << f.nation; }
};
class StandardTabellenNation : public StandardTabellen, public ::testing::WithParamInterface<TNationFall> { };

TEST_P(StandardTabellenNation, EachNationsChartCarriesItsTaxesAndTheCompanysAccounts)
{
    const TNationFall& f = GetParam();
    {
        ASSERT_EQ(ImportiereOrdner(standardOrdner(), QStringLiteral("txt")), 0);
        FirmaAnlegen(f.nation);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ImportiereOrdner(standardOrdner(QString::fromLatin1(f.nation)), QStringLiteral("txt")), 0);
        EXPECT_FALSE(TransactionActive());
        const int32_t nation = NationVon(f.nation);
        ASSERT_NE(nation, 0);
        // the revenue account carries output tax at the nation's standard rate, fixed to none
        auto erloese = Konto(f.erloese);
        ASSERT_TRUE(erloese);
        EXPECT_EQ(erloese->LArt_Nr(), saAufwand);
        EXPECT_EQ(erloese->LMwst_Art_Nr(), maUmsatzsteuer);
        EXPECT_EQ(int32_t(erloese->fWaehrung_1_ID), eur);
        TBaseMwstProzent satz;
        satz.GetPB()->SetStatusFilter({4, 9});
        for (satz.GetPB()->First(); satz.GetPB()->status() == 0 && int32_t(satz.fID) != int32_t(erloese->fMwst_Prozent_ID);
             satz.GetPB()->Next()) { }
        ASSERT_EQ(satz.GetPB()->status(), 0) << "the account's rate";
        EXPECT_EQ(satz.fProzentsatz, Currency::FromString(QString::fromLatin1(f.prozent)));
        EXPECT_EQ(int32_t(satz.fNation_ID), nation);
        TBaseHausfinanzamt fa;
        fa.GetPB()->SetStatusFilter({4});
        fa.GetPB()->First();
        ASSERT_EQ(fa.GetPB()->status(), 0);
        EXPECT_EQ(int32_t(erloese->fHausfinanzamt_ID), int32_t(fa.fID));
        EXPECT_EQ(int32_t(fa.fNation_ID), nation);
        EXPECT_EQ(int32_t(fa.fFuehrendMwstProz_ID), int32_t(satz.fID)) << "the standard rate leads the tax office's accounts";
        EXPECT_EQ(KtonrVon(fa.fSachkonto_ID), QString::fromLatin1(f.zahllast)) << "the tax is rebooked onto the chart's payable account";
        EXPECT_NE(int32_t(erloese->fMwst_Bereich_ID), 0);
        // input and output tax collect on the nation's tax accounts
        QMap<TMwstart, QString> sammel;
        TBaseMwstSammelkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            EXPECT_EQ(int32_t(s.fNation_ID), nation);
            sammel.insert(s.LMwst_Art_Nr(), KtonrVon(s.fSachkonto_ID));
        }
        EXPECT_EQ(sammel.value(maVorsteuer), QString::fromLatin1(f.vorsteuer));
        EXPECT_EQ(sammel.value(maUmsatzsteuer), QString::fromLatin1(f.umsatzsteuer));
        // the customers' area collects on the receivables account
        TBaseBereich br;
        br.GetPB()->SetStatusFilter({4, 9});
        int kunden = 0;
        for (br.GetPB()->First(); br.GetPB()->status() == 0; br.GetPB()->Next())
            if (br.fFuer_Kunde) {
                ++kunden;
                EXPECT_EQ(KtonrVon(br.fSammelkonto_ID), QString::fromLatin1(f.forderungen));
            }
        EXPECT_EQ(kunden, 1);
        // the company's opening-balance and P&L accounts and its tax office
        TBaseFirma firma;
        firma.SetKeyID(0);
        firma.GetPB()->SetStatusFilter({4});
        firma.GetPB()->Get(5);
        ASSERT_EQ(firma.GetPB()->status(), 0);
        EXPECT_EQ(KtonrVon(firma.fEB_Konto_ID), QString::fromLatin1(f.eb));
        EXPECT_EQ(KtonrVon(firma.fGuV_Konto_ID), QString::fromLatin1(f.guv));
        EXPECT_EQ(int32_t(firma.fHausfinanzamt_ID), int32_t(fa.fID));
        EXPECT_EQ(int32_t(firma.fWaehrung_Pri_ID), eur) << "fields the standard data do not name stay";
        EXPECT_EQ(Anzahl<TBaseFirma>(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Nationen, StandardTabellenNation,
                         ::testing::Values(TNationFall {"A", "4000", "20", "2500", "3500", "2000", "9800", "9890", "3540"},
                                           TNationFall {"D", "4400", "19", "1400", "3800", "1200", "9000", "9990", "3820"}),
                         [](const auto& info) { return std::string(info.param.nation); });

// Each nation's delivery types name the VAT-return lines a posting takes for a buyer or seller at
// home, in another EU country and in a third country, and the nation says whose rules apply.
struct TLieferartFall {
    const char* nation;
    TLandesregel regel;
    // The return-line codes of goods and of services, each for home, EU and third country.
    int wareUst[3], wareVst[3], leistungUst[3], leistungVst[3];
    // The output tax booked against the input tax of an EU purchase of goods and of services.
    int erwerbGegen, leistungGegen;
    friend void PrintTo(const TLieferartFall& f, std::ostream* os) { *os << f.nation; }
};
class StandardLieferarten : public StandardTabellen, public ::testing::WithParamInterface<TLieferartFall> { };

TEST_P(StandardLieferarten, EachNationsDeliveryTypesNameTheVatLinesForHomeEuAndThirdCountries)
{
    const TLieferartFall& f = GetParam();
    ASSERT_EQ(ImportiereOrdner(standardOrdner(), QStringLiteral("txt")), 0);
    FirmaAnlegen(f.nation);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ImportiereOrdner(standardOrdner(QString::fromLatin1(f.nation)), QStringLiteral("txt")), 0);
    const char* andere = QLatin1String(f.nation) == QLatin1String("A") ? "D" : "A";
    TNation heim, eu;
    for (auto [n, code] : {std::pair<TNation*, const char*> {&heim, f.nation}, {&eu, andere}}) {
        n->GetPB()->SetStatusFilter({4});
        n->SetKeyID(NationVon(code));
        n->GetPB()->Curr();
        ASSERT_EQ(n->GetPB()->status(), 0) << code;
    }
    EXPECT_EQ(heim.LInterne_Zuordnung_Nr(), f.regel);
    EXPECT_EQ(eu.LInterne_Zuordnung_Nr(), QLatin1String(andere) == QLatin1String("A") ? lrOesterreich : lrDeutschland);
    BeginTransaction();
    TNation dritt;
    dritt.Init();
    dritt.SCode(QStringLiteral("CH"));
    dritt.SISO_Code(QStringLiteral("CH"));
    dritt.fEU_Land = false;
    dritt.GetPB()->Insert();
    ASSERT_EQ(dritt.GetPB()->status(), 0);
    EndTransaction();

    TLieferartHlp hlp;
    hlp.SetHausfinanzamt_Nation(&heim);
    hlp.SetBelegdatum(TDateTime::EncodeDate(2026, 1, 15));
    auto code = [](TUVADetail* d) { return d ? int(d->fCode) : -1; };
    TNation* laender[] = {&heim, &eu, &dritt};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(laender[i]->LCode().toStdString());
        hlp.SetMwst_Nation(laender[i], false);
        EXPECT_EQ(code(hlp.KUDefaultUVADetail(lkWarenlieferung, false)), f.wareUst[i]);
        EXPECT_EQ(code(hlp.LIDefaultUVADetail(llErwerb, false)), f.wareVst[i]);
        EXPECT_EQ(code(hlp.KUDefaultUVADetail(lkReverseCharge, false)), f.leistungUst[i]);
        EXPECT_EQ(code(hlp.LIDefaultUVADetail(llEmpfaenger, false)), f.leistungVst[i]);
    }
    // An EU purchase books its own output tax against the input tax; a sale into the EU needs the
    // buyer's VAT id and goes to the EU sales list.
    hlp.SetMwst_Nation(&eu, false);
    TUVADetail vst;
    vst.Assign(hlp.LIDefaultUVADetail(llErwerb, false));
    const TLieferartHlpInfo erwerb = hlp.LILieferartInfo(llErwerb, &vst);
    EXPECT_EQ(code(erwerb.GegenUVADetail), f.erwerbGegen);
    vst.Assign(hlp.LIDefaultUVADetail(llEmpfaenger, false));
    EXPECT_EQ(code(hlp.LILieferartInfo(llEmpfaenger, &vst).GegenUVADetail), f.leistungGegen);
    TUVADetail ust;
    ust.Assign(hlp.KUDefaultUVADetail(lkWarenlieferung, false));
    const TLieferartHlpInfo lieferung = hlp.KULieferartInfo(lkWarenlieferung, &ust);
    EXPECT_TRUE(lieferung.UIDNummerPflicht);
    EXPECT_EQ(lieferung.ZMKennzeichen.trimmed(), QStringLiteral("L"));
    ust.Assign(hlp.KUDefaultUVADetail(lkReverseCharge, false));
    EXPECT_EQ(hlp.KULieferartInfo(lkReverseCharge, &ust).ZMKennzeichen.trimmed(), QStringLiteral("R"));

    // a second run finds what the first made and adds nothing
    EXPECT_EQ(ImportiereOrdner(standardOrdner(QString::fromLatin1(f.nation)), QStringLiteral("txt")), 0);
    EXPECT_EQ(Anzahl<TBaseLieferart>(), 2);
    EXPECT_EQ(Anzahl<TBaseLieferartNation>(), 2);
    EXPECT_EQ(Anzahl<TBaseLieferartBestimmung>(), 6);
}

INSTANTIATE_TEST_SUITE_P(Nationen, StandardLieferarten,
                         ::testing::Values(TLieferartFall {"A", lrOesterreich, {1, 10, 5}, {1, 10, 5}, {1, 21, 90}, {1, 15, 15}, 40, 57},
                                           TLieferartFall {"D", lrDeutschland, {1, 10, 5}, {1, 10, 5}, {1, 52, 50}, {1, 15, 15}, 40, 46}),
                         [](const auto& info) { return std::string(info.param.nation); });

TEST_F(StandardTabellen, ARejectedLineGoesToTheErrorFileAndIsCounted)
{
    qktest::TempFolder tmp;
    const QString ordner = tmp.file(QStringLiteral("std"));
    QDir().mkpath(ordner);
    for (const char* name : {"01_Waehrungen.txt", "05_Sprachen.txt", "10_Nationen.txt", "30_Belegarten.txt"})
        ASSERT_TRUE(QFile::copy(standardOrdner() + QLatin1String(name), ordner + u'/' + QLatin1String(name)));
    // a VAT rate of a nation's file whose rate does not read, beside the nations' own file
    const QString schlecht = QStringLiteral("1\u00AB\u00BBMWSTPROZENT\u00AB\u00BBC\u00AB\u00BBA\u00AB\u00BB7\u00AB\u00BBA\u00AB\u00BBviel\u00AB\u00BBx");
    qktest::writeAll(ordner + QStringLiteral("/50_Satz.TXT"), schlecht.toLatin1() + "\r\n");
    qktest::writeAll(ordner + QStringLiteral("/60_Notiz.csv"), "kein Datensatz\r\n");
    EXPECT_EQ(ImportiereOrdner(ordner, QStringLiteral("txt")), 1) << "the upper-case extension counts, the csv file is not read";
    EXPECT_EQ(Anzahl<TBaseBelegart>(), 7);
    EXPECT_EQ(Anzahl<TBaseMwstProzent>(), 0);
    EXPECT_EQ(QString::fromLatin1(qktest::readAll(ordner + QStringLiteral("/50_Satz.ERR"))).trimmed(), schlecht);
    EXPECT_EQ(glbImpExpKonfiguration, nullptr);
}

} // namespace
