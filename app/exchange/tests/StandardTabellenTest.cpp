// The standard tables a new client gets, as shipped beside the program: the common tables of the
// standard folder and the chart of accounts with its taxes of the client's nation, imported through
// the program's import/export configuration.

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"

#include "app/exchange/tests/ProgrammFormate.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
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

#include <algorithm>
#include <map>
#include <vector>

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
    // The common tables, the company record of the nation and that nation's tables, as a new
    // client's set-up imports them.
    void MitNation(const char* nation)
    {
        ASSERT_EQ(ImportiereOrdner(standardOrdner(), QStringLiteral("txt")), 0);
        FirmaAnlegen(nation);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ImportiereOrdner(standardOrdner(QString::fromLatin1(nation)), QStringLiteral("txt")), 0);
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
    const char *einfuhr, *erwerbVst, *leistungVst, *erwerbUst, *leistungUst;
    friend void PrintTo(const TNationFall& f, std::ostream* os) { *os << f.nation; }
};
class StandardTabellenNation : public StandardTabellen, public ::testing::WithParamInterface<TNationFall> { };

TEST_P(StandardTabellenNation, EachNationsChartCarriesItsTaxesAndTheCompanysAccounts)
{
    const TNationFall& f = GetParam();
    {
        ASSERT_NO_FATAL_FAILURE(MitNation(f.nation));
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
        // input and output tax collect on the nation's tax accounts, one for each kind of tax a
        // posting can raise (home, import, EU acquisition, reverse charge)
        QMap<QPair<TMwstart, TSteuerkontoart>, QString> sammel;
        TBaseMwstSammelkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            EXPECT_EQ(int32_t(s.fNation_ID), nation);
            sammel.insert(qMakePair(s.LMwst_Art_Nr(), s.LSteuer_Art_Nr()), KtonrVon(s.fSachkonto_ID));
        }
        const QMap<QPair<TMwstart, TSteuerkontoart>, QString> erwartet {
            {qMakePair(maVorsteuer, svVorsteuer), QString::fromLatin1(f.vorsteuer)},
            {qMakePair(maUmsatzsteuer, suUmsatzsteuer), QString::fromLatin1(f.umsatzsteuer)},
            {qMakePair(maVorsteuer, svEinfuhr), QString::fromLatin1(f.einfuhr)},
            {qMakePair(maVorsteuer, svErwerb), QString::fromLatin1(f.erwerbVst)},
            {qMakePair(maVorsteuer, svLeistung), QString::fromLatin1(f.leistungVst)},
            {qMakePair(maUmsatzsteuer, suErwerb), QString::fromLatin1(f.erwerbUst)},
            {qMakePair(maUmsatzsteuer, suLeistung), QString::fromLatin1(f.leistungUst)}};
        EXPECT_EQ(sammel, erwartet);
        for (const QString& nr : erwartet) {
            auto k = Konto(nr.toLatin1().constData());
            ASSERT_TRUE(k) << nr.toStdString();
            EXPECT_EQ(k->LArt_Nr(), saBestand) << nr.toStdString();
            EXPECT_EQ(k->LMwst_Art_Nr(), maKeine) << nr.toStdString();
        }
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
                         ::testing::Values(TNationFall {"A", "4000", "20", "2500", "3500", "2000", "9800", "9890", "3540",
                                                        "2520", "2530", "2540", "3520", "3530"},
                                           TNationFall {"D", "4400", "19", "1400", "3800", "1200", "9000", "9990", "3820",
                                                        "1433", "1402", "1408", "3802", "3835"}),
                         [](const auto& info) { return std::string(info.param.nation); });

// What a new client's first customer and vendor need besides the chart: payment terms and a
// dunning or payment kind of each side, and each side's area with its discount settings, which
// post the discount on the area's discount account at the VAT rate of the invoice's account.
struct TZahlungFall {
    const char *nation, *skontoKunde, *skontoLieferant;
    // Revenue or expense accounts at a reduced rate and the discount account their range names.
    std::vector<std::pair<const char*, const char*>> kundenBereiche, lieferantenBereiche;
    // The account classes of the chart and those that hold P&L accounts.
    const char *klassen, *erfolgsklassen;
    friend void PrintTo(const TZahlungFall& f, std::ostream* os) { *os << f.nation; }
};
class StandardZahlungsdaten : public StandardTabellen, public ::testing::WithParamInterface<TZahlungFall> { };

TEST_P(StandardZahlungsdaten, EachSideHasTermsADunningKindAndAnAreaWhoseDiscountGoesToItsDiscountAccounts)
{
    const TZahlungFall& f = GetParam();
    ASSERT_NO_FATAL_FAILURE(MitNation(f.nation));

    // the chart covers its classes, the P&L accounts in the P&L classes only
    QString klassen;
    TSachkonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    int konten = 0;
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        ++konten;
        const QChar klasse = k.LKtonr().trimmed().at(0);
        if (!klassen.contains(klasse))
            klassen += klasse;
        EXPECT_EQ(k.LArt_Nr() == saAufwand, QString::fromLatin1(f.erfolgsklassen).contains(klasse)) << k.LKtonr().toStdString();
    }
    std::sort(klassen.begin(), klassen.end());
    EXPECT_EQ(klassen, QString::fromLatin1(f.klassen));
    EXPECT_GE(konten, 200) << "a small company's chart";

    const struct {
        int code;
        int skontotage1;
        const char* skonto1;
        int skontotage2;
        const char* skonto2;
        int netto;
    } bedingungen[] = {{1, 0, "0", 0, "0", 30}, {2, 14, "2", 0, "0", 30}, {3, 8, "3", 14, "2", 30}, {4, 0, "0", 0, "0", 0}};
    for (const bool kunde : {true, false}) {
        SCOPED_TRACE(kunde ? "customers" : "vendors");
        for (const auto& b : bedingungen) {
            TBaseZahlungsbedingung z;
            z.GetPB()->SetStatusFilter({4});
            z.SetKeyCode(kunde, b.code);
            z.GetPB()->Curr();
            ASSERT_EQ(z.GetPB()->status(), 0) << b.code;
            EXPECT_FALSE(z.LBezeichnung().trimmed().isEmpty());
            EXPECT_EQ(z.fSkontotage_1, b.skontotage1);
            EXPECT_EQ(z.fSkontoprozent_1, Currency::FromString(QString::fromLatin1(b.skonto1)));
            EXPECT_EQ(z.fSkontotage_2, b.skontotage2);
            EXPECT_EQ(z.fSkontoprozent_2, Currency::FromString(QString::fromLatin1(b.skonto2)));
            EXPECT_EQ(z.fNettotage, b.netto);
        }
        TBaseMahnart m;
        m.GetPB()->SetStatusFilter({4});
        m.SetKeyCode(kunde, 1);
        m.GetPB()->Curr();
        ASSERT_EQ(m.GetPB()->status(), 0);
        EXPECT_EQ(m.fLetzte_Mahnstufe, 3);
        EXPECT_EQ(m.fDrucken_ab_Mahnstufe, 1);
        for (int16_t tage : {m.fMahnintervall_1, m.fMahnintervall_2, m.fMahnintervall_3})
            EXPECT_EQ(tage, 14);
        EXPECT_EQ(int32_t(m.fWaehrung_MA_1_ID), eur);

        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyCode(kunde, 1);
        b.GetPB()->Curr();
        ASSERT_EQ(b.GetPB()->status(), 0);
        const QString skonto = QString::fromLatin1(kunde ? f.skontoKunde : f.skontoLieferant);
        EXPECT_EQ(KtonrVon(b.fSkontokonto_ID), skonto);
        auto basis = Konto(skonto.toLatin1().constData());
        ASSERT_TRUE(basis);
        EXPECT_EQ(basis->LMwst_Art_Nr(), kunde ? maUmsatzsteuer : maVorsteuer);
        // the basic setting posts every discount on the discount account, the ranges of the
        // reduced rates on the discount account of their rate
        struct TEinst {
            TSkontoAufSammelkArt art;
            QString von, bis;
            int32_t konto;
        };
        std::map<int, TEinst> einst;
        TBaseBereichSkontoeinst e;
        e.GetPB()->SetStatusFilter({4, 9});
        for (e.GetPB()->First(); e.GetPB()->status() == 0; e.GetPB()->Next())
            if (int32_t(e.fBereich_ID) == int32_t(b.fID))
                einst[e.fCode] = {e.LSkonto_auf_Sammelk_Nr(), e.LVon_Kontoklasse().trimmed(), e.LBis_Kontoklasse().trimmed(),
                                  int32_t(e.fSkontokonto_ID)};
        const auto& bereiche = kunde ? f.kundenBereiche : f.lieferantenBereiche;
        ASSERT_EQ(einst.size(), bereiche.size() + 1);
        ASSERT_EQ(einst.count(1), 1u) << "the basic setting";
        for (const auto& [code, r] : einst) {
            EXPECT_EQ(r.art, sasSammelkonto) << code;
            if (code == 1)
                continue;
            ASSERT_GE(code, 2);
            ASSERT_LE(size_t(code - 2), bereiche.size() - 1);
            const auto& [von, ziel] = bereiche[size_t(code - 2)];
            EXPECT_EQ(r.von, QString::fromLatin1(von)) << code;
            EXPECT_EQ(r.bis, QString::fromLatin1(von)) << code;
            TBaseKonto zk;
            zk.GetPB()->SetStatusFilter({4});
            zk.SetKeyKonto_ID(r.konto);
            zk.GetPB()->Curr();
            ASSERT_EQ(zk.GetPB()->status(), 0) << code;
            EXPECT_EQ(zk.LKtonr().trimmed(), QString::fromLatin1(ziel)) << code;
            auto quelle = Konto(von);
            auto zielKonto = Konto(ziel);
            ASSERT_TRUE(quelle && zielKonto) << von << " " << ziel;
            EXPECT_EQ(zielKonto->LMwst_Art_Nr(), quelle->LMwst_Art_Nr()) << von;
            EXPECT_EQ(int32_t(zielKonto->fMwst_Prozent_ID), int32_t(quelle->fMwst_Prozent_ID)) << von << " " << ziel;
            EXPECT_NE(int32_t(zielKonto->fMwst_Prozent_ID), int32_t(basis->fMwst_Prozent_ID)) << "a reduced rate";
        }
    }
    // a second run finds what the first made and adds nothing
    const int bedingungenVorher = Anzahl<TBaseZahlungsbedingung>();
    const int einstVorher = Anzahl<TBaseBereichSkontoeinst>();
    EXPECT_EQ(ImportiereOrdner(standardOrdner(QString::fromLatin1(f.nation)), QStringLiteral("txt")), 0);
    EXPECT_EQ(Anzahl<TBaseZahlungsbedingung>(), bedingungenVorher);
    EXPECT_EQ(bedingungenVorher, 8);
    EXPECT_EQ(Anzahl<TBaseMahnart>(), 2);
    EXPECT_EQ(Anzahl<TBaseBereichSkontoeinst>(), einstVorher);
}

INSTANTIATE_TEST_SUITE_P(Nationen, StandardZahlungsdaten,
                         ::testing::Values(TZahlungFall {"A", "4400", "5880", {{"4010", "4410"}, {"4013", "4413"}},
                                                         {{"5020", "5890"}, {"5030", "5893"}, {"5620", "5890"}, {"7610", "5890"}},
                                                         "0123456789", "45678"},
                                           TZahlungFall {"D", "4736", "5736", {{"4300", "4731"}},
                                                         {{"5300", "5731"}, {"5420", "5731"}, {"6820", "5731"}},
                                                         "012345679", "4567"}),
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
    ASSERT_NO_FATAL_FAILURE(MitNation(f.nation));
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
