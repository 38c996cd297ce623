// The cash-basis family's corrections on a small client opened through the data model: each step
// runs from the counter before it with the fault it mends planted, and the records are compared
// one by one with the values written here.

#include "app/clientconversion/KorrekturenEA.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/clientconversion/tests/MandantTest.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaelzen.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "tests/TestSupport.h"
#include "tests/WaehrungsQuelle.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using namespace DMandantConvert2;

Currency Cur(const char* betrag) { return Currency::FromString(QString::fromLatin1(betrag)); }

class KorrekturenEA : public mandanttest::MandantTest {
protected:
    void SetUp() override
    {
        MandantTest::SetUp();
        MitDiensten(3);
        exportVorher = ProgExportOrdner;
        ProgExportOrdner = tmp.file(QStringLiteral("Export")) + u'/';
        DMandant::OpenDB(tmp.file(QStringLiteral("ea")) + u'/');
        ASSERT_NE(MandantDivEinstellung, nullptr);
        TBaseBuchungsjahr bj;
        jahr = Neu(bj, [](TBaseBuchungsjahr& r) {
            r.SVon_Datum(TDateTime::EncodeDate(2026, 1, 1));
            r.SBis_Datum(TDateTime::EncodeDate(2026, 12, 31));
        });
    }
    void nachSchliessen() override
    {
        Dienste() = {};
        ProgExportOrdner = exportVorher;
        UninstallMandantDienste();
    }
    void TearDown() override
    {
        if (mandantInland)
            FreeMandantInland();
        MandantTest::TearDown();
    }

    // A record inserted in a transaction of its own; answers its id.
    template <class R, class F>
    static int32_t Neu(R& r, F setzen)
    {
        BeginTransaction();
        r.ReInit();
        setzen(r);
        r.GetPB()->Insert();
        EndTransaction();
        return int32_t(r.fID);
    }
    template <class R>
    static std::unique_ptr<R> Lies(int32_t id)
    {
        auto r = std::make_unique<R>();
        r->SetKeyID(id);
        r->GetPB()->SetStatusFilter({4, 9});
        r->GetPB()->Get(5);
        EXPECT_EQ(r->GetPB()->status(), 0) << "record " << id;
        r->GetPB()->SetStatusFilter({});
        return r;
    }
    template <class R>
    static bool Da(int32_t id)
    {
        R r;
        r.SetKeyID(id);
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->Get(5);
        return r.GetPB()->status() == 0;
    }
    template <class R>
    static int Anzahl()
    {
        R r;
        int n = 0;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    // Step nr of the cash-basis family from the counter before it: it runs, the counter moves,
    // no transaction stays open.
    static void Schritt(int nr)
    {
        ZaehlerEA(nr - 1);
        KorrekturSchritt(fmEA, nr, false);
        EXPECT_EQ(Zaehler().ea, nr);
        EXPECT_EQ(TransactionCount(), 0);
    }
    // The other families done, the cash-basis family at ea.
    static void ZaehlerEA(int32_t ea)
    {
        BeginTransaction();
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SKorrekturCount(136);
        MandantDivEinstellung->SKorrekturCount2013(64);
        MandantDivEinstellung->SKorrekturCountEA(ea);
        MandantDivEinstellung->SKorrekturCount2019(41);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
    }
    // The company record, in cash-basis mode or not, of a nation.
    int32_t Firma(bool einAus, int32_t nation = 0, const char* nationCode = "")
    {
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({9});
        f.GetPB()->First();
        const bool da = f.GetPB()->status() == 0;
        f.GetPB()->SetStatusFilter({});
        BeginTransaction();
        if (!da)
            f.ReInit();
        f.fEinAus_Modus = einAus;
        f.fNation_ID = nation;
        f.SNation_Code(QString::fromLatin1(nationCode));
        if (da)
            f.GetPB()->Update();
        else
            f.GetPB()->Insert();
        EndTransaction();
        return f.fID;
    }
    // Book currency ATS, secondary currency EUR; answers the euro's id.
    int32_t Waehrungen()
    {
        TBaseWaehrung ats, eur;
        quelle.primaer = Neu(ats, [](TBaseWaehrung& w) {
            w.fCode = 1;
            w.SBezeichnung(QStringLiteral("ATS"));
            w.fEU_Waehrung = true;
        });
        quelle.sekundaer = Neu(eur, [](TBaseWaehrung& w) {
            w.fCode = 2;
            w.SBezeichnung(QStringLiteral("EUR"));
            w.fEU_Waehrung = true;
        });
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();
        return quelle.sekundaer;
    }
    static int32_t Sachkonto(const char* nummer, const char* bezeichnung)
    {
        TSachkonto s;
        return Neu(s, [&](TSachkonto& r) {
            r.SKtonr(QString::fromLatin1(nummer));
            r.SBezeichnung(QString::fromUtf8(bezeichnung));
            r.SArt_Nr(saAufwand);
        });
    }
    // The account record of a G/L account.
    static int32_t KontoVon(int32_t sachkonto)
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRSachkonto(sachkonto);
        k.GetPB()->Get(9);
        EXPECT_TRUE(k.GetPB()->status() == 0 && k.fSachkonto_ID == sachkonto) << "account record of " << sachkonto;
        return k.fID;
    }
    static int32_t Sachkontonummer(const char* nummer)
    {
        TBaseSachkonto s;
        s.SetKeyKontonummer(QString::fromLatin1(nummer));
        s.GetPB()->SetStatusFilter({4, 9});
        s.GetPB()->Get(5);
        return s.GetPB()->status() == 0 ? int32_t(s.fID) : 0;
    }

    QString exportVorher;
    int32_t jahr = 0;
    qktest::WaehrungsQuelle quelle;
};

// Step 1: only in a cash-basis client; "AUFW" is taken as it stands, "ERTR" is made as an evidence
// account in the secondary currency; every house tax office taxes by receipts with the two as
// its transit accounts. A second run makes no further account.
TEST_F(KorrekturenEA, Step1GivesTheHouseTaxOfficesTheirEvidenceAccounts)
{
    const int32_t euro = Waehrungen();
    const int32_t aufw = Sachkonto("AUFW", "Aufwand alt");
    TBaseHausfinanzamt a, d;
    const int32_t amtA = Neu(a, [](TBaseHausfinanzamt& h) {
        h.SNation_Code(QStringLiteral("A"));
        h.SUST_Version_DEPR_Nr(uvVereinbart);
        h.fUST_Zwischenkonto_ID = 77;
    });
    const int32_t amtD = Neu(d, [](TBaseHausfinanzamt& h) {
        h.SNation_Code(QStringLiteral("D"));
        h.SUST_Version_DEPR_Nr(uvVereinbart);
    });
    Firma(false);
    const int sachkontenVorher = Anzahl<TBaseSachkonto>();
    Schritt(1);
    EXPECT_EQ(Anzahl<TBaseSachkonto>(), sachkontenVorher) << "not a cash-basis client";
    EXPECT_EQ(Lies<TBaseHausfinanzamt>(amtA)->fUST_Zwischenkonto_ID, 77);

    Firma(true);
    Schritt(1);
    const int32_t ertr = Sachkontonummer("ERTR");
    ASSERT_NE(ertr, 0);
    EXPECT_EQ(Anzahl<TBaseSachkonto>(), sachkontenVorher + 1);
    const auto neu = Lies<TBaseSachkonto>(ertr);
    EXPECT_EQ(neu->LBezeichnung().trimmed().toStdString(), "Evidenz ERTR");
    EXPECT_EQ(neu->LArt_Nr(), saBestand);
    EXPECT_EQ(neu->fWaehrung_1_ID, euro);
    EXPECT_EQ(neu->LWaehrung_Auto_Nr(), aeAutomatisch);
    EXPECT_EQ(neu->fHausfinanzamt_ID, 0);
    TBaseKonto konto;
    konto.SetKeyKonto_ID(KontoVon(ertr));
    konto.GetPB()->Get(5);
    EXPECT_EQ(konto.LKontoart_Nr(), kaSachkonto);
    EXPECT_EQ(konto.LKtonr().trimmed().toStdString(), "ERTR");
    EXPECT_EQ(Lies<TBaseSachkonto>(aufw)->LBezeichnung().trimmed().toStdString(), "Aufwand alt") << "an existing account stays";
    for (const int32_t amt : {amtA, amtD}) {
        const auto h = Lies<TBaseHausfinanzamt>(amt);
        EXPECT_EQ(h->LUST_Version_DEPR_Nr(), uvVereinnahmt) << amt;
        EXPECT_EQ(h->fUST_Zwischenkonto_ID, aufw) << amt;
        EXPECT_EQ(h->fVST_Zwischenkonto_ID, ertr) << amt;
    }
    const QStringList vorher = AlleZeilen();
    Schritt(1);
    EXPECT_TRUE(AlleZeilen() == vorher) << "a second run changes nothing";
}

// Step 2: an invoice line with an article takes the article's two descriptions; its text is the
// article's where the line asks for the master text and the article has one that is not blank;
// the request is cleared in every line with an article. A line without article stays.
TEST_F(KorrekturenEA, Step2InvoiceLinesTakeTheirArticlesDescriptionsAndText)
{
    const QString stammText = QStringLiteral("{\\rtf1\\ansi Blau lackiert\\par}");
    const QString eigenerText = QStringLiteral("{\\rtf1\\ansi Eigener Text\\par}");
    TArtikel mitText, ohneText;
    const int32_t artikel1 = Neu(mitText, [&](TArtikel& a) {
        a.SNummer(QStringLiteral("A1"));
        a.SBezeichnung(QStringLiteral("Sessel"));
        a.SBezeichnung_2(QStringLiteral("Leder"));
        a.SArtikelText(stammText);
    });
    const int32_t artikel2 = Neu(ohneText, [](TArtikel& a) {
        a.SNummer(QStringLiteral("A2"));
        a.SBezeichnung(QStringLiteral("Tisch"));
        a.SArtikelText(QStringLiteral("{\\rtf1\\ansi   \\par}"));
    });
    struct Fall {
        const char* was;
        int32_t artikel;
        bool ausStamm;
        const char* bez;
        const char* bez2;
        bool stammtext;
        bool ausStammDanach;
    };
    const Fall faelle[] = {
        {"master text asked", artikel1, true, "Sessel", "Leder", true, false},
        {"own text kept", artikel1, false, "Sessel", "Leder", false, false},
        {"article's text blank", artikel2, true, "Tisch", "", false, false},
        {"without article", 0, true, "alt", "alt 2", false, true},
    };
    std::vector<int32_t> ids;
    for (const Fall& f : faelle) {
        TEAOPBewegung b;
        ids.push_back(Neu(b, [&](TEAOPBewegung& r) {
            r.SBelegdatum(TDateTime::EncodeDate(2026, 2, 1));
            r.fArtikel_ID = f.artikel;
            r.fZusatztextAusStamm = f.ausStamm;
            r.SArtikel_Bez(QStringLiteral("alt"));
            r.SArtikel_Bez_2(QStringLiteral("alt 2"));
            r.SZusatzText(eigenerText);
        }));
    }
    Schritt(2);
    for (size_t i = 0; i < ids.size(); ++i) {
        const Fall& f = faelle[i];
        SCOPED_TRACE(f.was);
        const auto b = Lies<TEAOPBewegung>(ids[i]);
        EXPECT_EQ(b->LArtikel_Bez().trimmed().toStdString(), f.bez);
        EXPECT_EQ(b->LArtikel_Bez_2().trimmed().toStdString(), f.bez2);
        EXPECT_EQ(b->LZusatzText(), f.stammtext ? stammText : eigenerText);
        EXPECT_EQ(bool(b->fZusatztextAusStamm), f.ausStammDanach);
    }
}

// Step 5: every payment run forgets its stale sums and counts its lines again (booked ones apart).
TEST_F(KorrekturenEA, Step5PaymentRunsRecountTheirLinesAndSums)
{
    Waehrungen();
    struct Lauf {
        const char* was;
        int zeilen;
        int gebucht;
    };
    const Lauf laeufe[] = {{"three lines, one booked", 3, 1}, {"without lines", 0, 0}};
    std::vector<int32_t> ids;
    for (const Lauf& l : laeufe) {
        TBaseZahlungsverkehr z;
        const int32_t id = Neu(z, [&ids](TBaseZahlungsverkehr& r) {
            r.fFindIt = int32_t(ids.size()) + 1;
            r.SZahlungsverkehrModus_Nr(zvZahlung);
            r.fSummeZahlung_1 = Cur("999.99");
            r.fSummeSkonto_1 = Cur("12.50");
            r.fAnz_Zeilen = 7;
            r.fAnz_Zeilen_Gebucht = 5;
        });
        ids.push_back(id);
        for (int i = 0; i < l.zeilen; ++i) {
            TBaseZahlungsverkehrZeile zeile;
            Neu(zeile, [&](TBaseZahlungsverkehrZeile& r) {
                r.fZahlungsverkehr_ID = id;
                r.fZeilennummer = i + 1;
                r.SStatus_Nr(i < l.gebucht ? zsGebucht : zsVorschlag);
            });
        }
    }
    Schritt(5);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(laeufe[i].was);
        const auto z = Lies<TBaseZahlungsverkehr>(ids[i]);
        EXPECT_EQ(z->fAnz_Zeilen, laeufe[i].zeilen);
        EXPECT_EQ(z->fAnz_Zeilen_Gebucht, laeufe[i].gebucht);
        EXPECT_EQ(Currency(z->fSummeZahlung_1), Currency());
        EXPECT_EQ(Currency(z->fSummeSkonto_1), Currency());
    }
}

// Step 7: the first Austrian rate strictly within half a point of the stored percentage; 19.6 %
// takes 20 %, 19.5 % and 12.5 % none, and a German rate is never taken.
TEST_F(KorrekturenEA, Step7ArticlesTakeTheAustrianRateWithinHalfAPoint)
{
    std::map<std::string, int32_t> satz;
    for (const auto& [code, nation, prozent] : {std::tuple {1, "A", "20"}, std::tuple {2, "A", "10"}, std::tuple {3, "A", "13"},
                                               std::tuple {1, "D", "19"}, std::tuple {2, "D", "7"}}) {
        TBaseMwstProzent m;
        satz[std::string(nation) + prozent] = Neu(m, [&](TBaseMwstProzent& r) {
            r.fCode = code;
            r.SNation_Code(QString::fromLatin1(nation));
            r.fProzentsatz = Cur(prozent);
        });
    }
    const int32_t vorher = satz.at("D7");
    struct Fall {
        const char* prozent;
        int32_t erwartet;
    };
    const Fall faelle[] = {
        {"19.6", satz.at("A20")}, {"20.4999", satz.at("A20")}, {"20.5", vorher}, {"19.5", vorher},
        {"10.2", satz.at("A10")}, {"12.5", vorher},           {"12.5001", satz.at("A13")}, {"19", vorher},
    };
    std::vector<int32_t> ids;
    int nr = 0;
    for (const Fall& f : faelle) {
        TBaseArtikel a;
        ids.push_back(Neu(a, [&](TBaseArtikel& r) {
            r.SNummer(QStringLiteral("ART%1").arg(++nr));
            r.fMwstProzent_DEPR = Cur(f.prozent);
            r.fMwst_Prozent_ID = vorher;
        }));
    }
    Schritt(7);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(Lies<TBaseArtikel>(ids[i])->fMwst_Prozent_ID, faelle[i].erwartet) << faelle[i].prozent;
}

// Step 8: every donor gets the company's nation and its language and loses the personal data;
// a donor of the same name and birth date goes, its donations and incoming payments moving to
// the one kept. Another birth date is another donor.
TEST_F(KorrekturenEA, Step8DonorsKeepWhatTheReportsNeedAndDuplicatesBecomeOne)
{
    TBaseSprache deutsch;
    const int32_t sprache = Neu(deutsch, [](TBaseSprache& s) { s.SSprache(QStringLiteral("D")); });
    TBaseNation at;
    const int32_t nation = Neu(at, [sprache](TBaseNation& n) {
        n.SCode(QStringLiteral("A"));
        n.SISO_Code(QStringLiteral("AT"));
        n.fSprache_ID = sprache;
    });
    Firma(false, nation, "A");
    const auto spender = [](const char* ref, int geborenJahr) {
        TBaseSpender s;
        return Neu(s, [&](TBaseSpender& r) {
            r.SRefNr(QString::fromLatin1(ref));
            r.SNachname(QStringLiteral("Maier"));
            r.SVorname(QStringLiteral("Anna"));
            r.SGeburtsdatum(TDateTime::EncodeDate(geborenJahr, 5, 1));
            r.STitel(QStringLiteral("Dr."));
            r.STelefon(QStringLiteral("0123"));
            r.SE_Mail(QStringLiteral("anna@example.at"));
            r.SStrasse(QStringLiteral("Hauptplatz 1"));
            r.SPLZ(QStringLiteral("8010"));
            r.SOrt(QStringLiteral("Graz"));
            r.SvbPK(QStringLiteral("geheim"));
            r.fvbPK_OK = true;
            r.fUeberm_Erlaubt = false;
            r.SInformation(QStringLiteral("bleibt"));
        });
    };
    const int32_t erste = spender("10001", 1960), zweite = spender("10002", 1960), andere = spender("10003", 1970);
    const auto spende = [this](int32_t s) {
        TBaseKontoBewegung b;
        return Neu(b, [&](TBaseKontoBewegung& r) {
            r.fSpender_ID = s;
            r.fBuchungsjahr_ID = jahr;
            r.SBelegdatum(TDateTime::EncodeDate(2026, 3, 1));
        });
    };
    const int32_t spende1 = spende(erste), spende2 = spende(zweite), spende3 = spende(andere);
    TBaseZahlungseingangOP ze;
    const int32_t zahlung = Neu(ze, [zweite](TBaseZahlungseingangOP& r) { r.fSpender_ID = zweite; });

    Schritt(8);
    EXPECT_FALSE(Da<TBaseSpender>(zweite)) << "the duplicate goes";
    for (const int32_t id : {erste, andere}) {
        const auto s = Lies<TBaseSpender>(id);
        SCOPED_TRACE(s->LRefNr().toStdString());
        EXPECT_EQ(s->fNation_ID, nation);
        EXPECT_EQ(s->LNation_Code().trimmed().toStdString(), "A");
        EXPECT_EQ(s->fSprache_ID, sprache);
        EXPECT_FALSE(s->fvbPK_OK);
        EXPECT_TRUE(s->fUeberm_Erlaubt);
        for (const QString& leer : {s->LTitel(), s->LTelefon(), s->LE_Mail(), s->LStrasse(), s->LPLZ(), s->LOrt(), s->LvbPK()})
            EXPECT_TRUE(leer.trimmed().isEmpty()) << leer.toStdString();
        EXPECT_EQ(s->LNachname().trimmed().toStdString(), "Maier");
        EXPECT_EQ(s->LInformation().trimmed().toStdString(), "bleibt");
    }
    EXPECT_EQ(Lies<TBaseKontoBewegung>(spende1)->fSpender_ID, erste);
    EXPECT_EQ(Lies<TBaseKontoBewegung>(spende2)->fSpender_ID, erste) << "the duplicate's donation moves";
    EXPECT_EQ(Lies<TBaseKontoBewegung>(spende3)->fSpender_ID, andere);
    EXPECT_EQ(Lies<TBaseZahlungseingangOP>(zahlung)->fSpender_ID, erste);

    // The address entered since survives a rerun of every step; a client whose counter is
    // below the step has it cleared.
    const auto s = Lies<TBaseSpender>(erste);
    BeginTransaction();
    s->SStrasse(QStringLiteral("Neue Gasse 2"));
    s->GetPB()->Update();
    EndTransaction();
    KorrekturSchritt(fmEA, 8, true);
    EXPECT_EQ(Lies<TBaseSpender>(erste)->LStrasse().trimmed().toStdString(), "Neue Gasse 2");
    ZaehlerEA(7);
    KorrekturSchritt(fmEA, 8, true);
    EXPECT_TRUE(Lies<TBaseSpender>(erste)->LStrasse().trimmed().isEmpty());
}

// Step 12: the payment module's sums of the runs of kinds 2, 1 and 0, twenty at a time, posted ones
// too; without that module the step is not available and stays due.
TEST_F(KorrekturenEA, Step12AsksThePaymentModuleForTheSumsOfEveryKind)
{
    ZaehlerEA(11);
    EXPECT_THROW(KorrekturSchritt(fmEA, 12, false), EKorrekturAusstehend);
    EXPECT_EQ(Zaehler().ea, 11);
    QStringList aufrufe;
    Dienste().zahlungslaufSummen = [&aufrufe](int modus, int32_t anzahl, bool alle) {
        aufrufe << QStringLiteral("%1/%2/%3").arg(modus).arg(anzahl).arg(alle);
    };
    Schritt(12);
    EXPECT_EQ(aufrufe.join(u' ').toStdString(), "2/20/1 1/20/1 0/20/1");
}

// Step 13: on the transit accounts of the house tax offices, the movement of a settlement
// voucher's main line that names a pre-entry account is logged and then booked on that account,
// with the voucher's main account as its VAT-return account; the month balances move with it.
// Other vouchers, split lines and movements without pre-entry account stay.
TEST_F(KorrekturenEA, Step13PreEntryMovementsOfSettlementVouchersGoToTheirPreEntryAccount)
{
    const int32_t euro = Waehrungen();
    Firma(true);
    const int32_t transit = KontoVon(Sachkonto("3510", "USt-Zwischenkonto"));
    const int32_t vormerk = KontoVon(Sachkonto("3520", "USt-Vormerkkonto"));
    const int32_t erloes = KontoVon(Sachkonto("4000", "Erlöse"));
    const int32_t fremd = KontoVon(Sachkonto("3530", "anderes Konto"));
    TBaseHausfinanzamt amt;
    Neu(amt, [&](TBaseHausfinanzamt& h) {
        h.SNation_Code(QStringLiteral("A"));
        h.fUST_Zwischenkonto_ID = Sachkontonummer("3510");
    });
    TBaseBelegart ausgleich, rechnung;
    const int32_t artAusgleich = Neu(ausgleich, [](TBaseBelegart& b) {
        b.fCode = 1;
        b.SBezeichnung(QStringLiteral("AG"));
        b.SOP_Bearbeitung_Nr(opAusgleich);
    });
    const int32_t artRechnung = Neu(rechnung, [](TBaseBelegart& b) {
        b.fCode = 2;
        b.SBezeichnung(QStringLiteral("AR"));
        b.SOP_Bearbeitung_Nr(opBildung);
    });
    // A voucher with one line: the main movement on the revenue account and the VAT movement on
    // the transit account, both debit.
    const auto buchung = [&](int32_t belegart, int16_t split, int32_t vormerkKonto, const char* nummer) {
        TBaseJournalHeader kopf;
        const int32_t k = Neu(kopf, [&](TBaseJournalHeader& h) {
            h.fBelegart_ID = belegart;
            h.SBelegnummer_Alt(QString::fromLatin1(nummer));
            h.fBuchungsjahr_ID = jahr;
        });
        TBaseJournalZeile zeile;
        const int32_t z = Neu(zeile, [&](TBaseJournalZeile& r) {
            r.fJouHead_ID = k;
            r.finSplitt_Nummer = split;
        });
        const auto bewegung = [&](int32_t konto, TBuchtyp typ, const char* betrag, int32_t vk) {
            TKontoBewegung b;
            return Neu(b, [&](TKontoBewegung& r) {
                r.fJouHead_ID = k;
                r.fJouZeile_ID = z;
                r.fBuchungsjahr_ID = jahr;
                r.fKonto_ID = konto;
                r.SKontoart_Nr(kaSachkonto);
                r.fSollbuchung = true;
                r.SBuchungstyp_Nr(typ);
                r.SBelegdatum(TDateTime::EncodeDate(2026, 4, 15));
                r.SBelegnummer_Alt(QString::fromLatin1(nummer));
                r.fWaehrung_1_ID = euro;
                r.SWaehrung_Auto_Nr(aeNicht);
                r.SBetragstyp_Nr(btMwst);
                r.fMwst_KB = r.fMwst_KB_Euro = r.fMwst_KB_Fremd = Cur(betrag);
                r.fVormerk_Konto_ID = vk;
            });
        };
        bewegung(erloes, btHaupt, "0", 0);
        return bewegung(transit, btSteuer, "20.00", vormerkKonto);
    };
    const int32_t umgebucht = buchung(artAusgleich, 1, vormerk, "AG1");
    const int32_t rechnungBew = buchung(artRechnung, 1, vormerk, "AR1");
    const int32_t splitBew = buchung(artAusgleich, 2, vormerk, "AG2");
    const int32_t ohneVormerk = buchung(artAusgleich, 0, 0, "AG3");
    const int32_t andererVormerk = buchung(artAusgleich, 0, fremd, "AG4");
    const auto saldo = [](int32_t konto) {
        Currency s;
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKonto_ID == konto)
                s += Currency(m.fSoll_Umsatz) - Currency(m.fHaben_Umsatz);
        return s;
    };
    const Currency transitVorher = saldo(transit);
    const Currency vormerkVorher = saldo(vormerk);
    ASSERT_EQ(transitVorher - vormerkVorher, Cur("100.00")) << "five VAT movements of 20.00 on the transit account";
    const auto alt = Lies<TKontoBewegung>(umgebucht);
    const auto kopf = Lies<TJournalHeader>(alt->fJouHead_ID);
    const QString kopfText = kopf->IdText(), bewText = alt->IdText();

    Schritt(13);
    const auto b = Lies<TBaseKontoBewegung>(umgebucht);
    EXPECT_EQ(b->fKonto_ID, vormerk);
    EXPECT_EQ(b->LKontoart_Nr(), kaSachkonto);
    EXPECT_EQ(b->fVormerk_Konto_ID, 0);
    EXPECT_EQ(b->fUVA_Konto_ID, erloes);
    EXPECT_EQ(Currency(b->fMwst_KB), Cur("20.00"));
    const auto bleibt = [&](int32_t id, int32_t vk) {
        const auto r = Lies<TBaseKontoBewegung>(id);
        EXPECT_EQ(r->fKonto_ID, transit) << id;
        EXPECT_EQ(r->fVormerk_Konto_ID, vk) << id;
        EXPECT_EQ(r->fUVA_Konto_ID, 0) << id;
    };
    bleibt(rechnungBew, vormerk);
    bleibt(splitBew, vormerk);
    bleibt(ohneVormerk, 0);
    EXPECT_EQ(saldo(transit), transitVorher - Cur("40.00")) << "the line-0 movement with another pre-entry account moved too";
    EXPECT_EQ(saldo(vormerk), vormerkVorher + Cur("20.00"));
    EXPECT_EQ(saldo(fremd), Cur("20.00"));
    EXPECT_EQ(Lies<TBaseKontoBewegung>(andererVormerk)->fKonto_ID, fremd);

    QFile log(EAUVAKorrLogDatei());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QStringList zeilen = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen[0], QStringLiteral("Mandant 3: ") + kopfText);
    EXPECT_EQ(zeilen[1], QStringLiteral("Mandant 3: ") + bewText);
    EXPECT_TRUE(zeilen[2].startsWith(QStringLiteral("Mandant 3: Buchungskopf"))) << zeilen[2].toStdString();
    EXPECT_TRUE(zeilen[3].startsWith(QStringLiteral("Mandant 3: Kontobewegung"))) << zeilen[3].toStdString();
    log.close();

    const QStringList vorher = AlleZeilen();
    Schritt(13);
    EXPECT_TRUE(AlleZeilen() == vorher) << "nothing left to move";
}

// Step 13 in a client that does not keep its books by receipts and expenses writes nothing.
TEST_F(KorrekturenEA, Step13LeavesADoubleEntryClientAlone)
{
    Firma(false);
    ZaehlerEA(13);
    const QStringList vorher = AlleZeilen();
    Schritt(13);
    EXPECT_TRUE(AlleZeilen() == vorher);
    EXPECT_FALSE(QFile::exists(EAUVAKorrLogDatei()));
}

// Step 16: allocation sources from a template whose month or year is not valid take the current
// month; sources without template and valid months stay.
TEST_F(KorrekturenEA, Step16AllocationSourcesWithoutValidMonthTakeTheCurrentOne)
{
    struct Fall {
        const char* was;
        int16_t monat, jahr;
        int32_t vorlage;
        bool neu;
    };
    const Fall faelle[] = {
        {"month 0", 0, 2025, 5, true},          {"month 13", 13, 2025, 5, true}, {"year 0", 3, 0, 5, true},
        {"without template", 0, 0, 0, false}, {"valid month", 4, 2025, 5, false},
    };
    std::vector<int32_t> ids;
    for (const Fall& f : faelle) {
        TBaseWaelzenUmlegenVon w;
        ids.push_back(Neu(w, [&](TBaseWaelzenUmlegenVon& r) {
            r.fMonat = f.monat;
            r.fJahr = f.jahr;
            r.fVorlage_ID = f.vorlage;
        }));
    }
    const QDate vorher = QDate::currentDate();
    Schritt(16);
    const QDate nachher = QDate::currentDate();
    for (size_t i = 0; i < ids.size(); ++i) {
        const Fall& f = faelle[i];
        SCOPED_TRACE(f.was);
        const auto w = Lies<TBaseWaelzenUmlegenVon>(ids[i]);
        if (f.neu) {
            EXPECT_TRUE((w->fMonat == vorher.month() && w->fJahr == vorher.year()) || (w->fMonat == nachher.month() && w->fJahr == nachher.year()))
                << w->fMonat << "/" << w->fJahr;
        } else {
            EXPECT_EQ(w->fMonat, f.monat);
            EXPECT_EQ(w->fJahr, f.jahr);
        }
    }
}

// The table holds every step of the family now; a rerun of every step passes over those whose
// work would undo what the user did since (master descriptions of old invoice lines, rates of
// articles, the donors' data, the offices' transit accounts) once the counter has passed them.
TEST(KorrekturtabelleEA, EveryStepIsBuilt)
{
    for (int nr = 1; nr <= GroesseEA; ++nr)
        EXPECT_NE(EintragArt(fmEA, nr), eaLeer) << nr;
    for (int nr : {1, 2, 5, 7, 8, 12, 13, 16})
        EXPECT_EQ(EintragArt(fmEA, nr), eaRoutine) << nr;
    // Step 9 is the settlement module's, installed at program start.
    EXPECT_EQ(EintragArt(fmEA, 9), eaAusstehend);
}

} // namespace
