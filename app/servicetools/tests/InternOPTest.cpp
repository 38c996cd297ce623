// The open-item and currency repairs of the service menu "Intern", reached through their entries
// on the real main window of a service-mode installation, on a client with crafted records.

#include "app/servicetools/tests/InternWerkzeugeFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/program/Programm.h"
#include "app/servicetools/InternOP.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"
#include "app/shell/tests/ShellInstallation.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "base/utils/IniFiles.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginConfig.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"
#include "tests/ZweiteWaehrung.h"
#include "app/services/FProtokollD.h"
#include "app/services/FStdWait.h"
#include "base/records/MkDBAPIW.h"
#include "base/utils/DivUtils.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

namespace {

Currency C(const char* s) { return Currency::FromString(QString::fromLatin1(s)); }
TDateTime D(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }

// Client 7 of a service-mode installation ([Pfade] INTERN) opened in the program's main window,
// keeping its books in euros, with the fiscal year 2024 current and one customer.
class InternOPMenue : public InternWerkzeuge_ {
protected:
    void SetUp() override
    {
        InternWerkzeuge_::SetUp();
        if (HasFatalFailure())
            return;
        {
            TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
            ini.WriteString(QStringLiteral("Intern"), QStringLiteral("EuroKorrDatei"), tmp.file(QStringLiteral("eurKorr.txt")));
        }
        BeginTransaction();
        TBaseWaehrung w;
        w.Init();
        w.SBezeichnung(QStringLiteral("EUR"));
        w.fCode = 978;
        w.fAnkaufskurs = w.fVerkaufskurs = w.fEurokurs = 1;
        w.fEU_Waehrung = true;
        w.GetPB()->Insert();
        eur = w.fID;
        TBaseFirma firma;
        firma.Init();
        firma.fID = 0;
        firma.fWaehrung_Pri_ID = firma.fWaehrung_Sek_ID = eur;
        firma.GetPB()->Insert();
        TBaseBuchungsjahr vor;
        vor.Init();
        vor.SVon_Datum(D(2023, 1, 1));
        vor.SBis_Datum(D(2023, 12, 31));
        vor.GetPB()->Insert();
        TBaseBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(D(2024, 1, 1));
        bj.SBis_Datum(D(2024, 12, 31));
        bj.GetPB()->Insert();
        jahr = bj.fID;
        TBaseKonto k;
        k.Init();
        k.SKtonr(QStringLiteral("20001"));
        k.SKontoart_Nr(kaKundenkonto);
        k.GetPB()->Insert();
        kunde = k.fID;
        EndTransaction();
        mandantInland->NeuLaden();
        // the client got its years after its opening: the window takes them up as at an opening
        main->BuchungsjahrUnInit();
        main->BuchungsjahrInit(false);
        main->ChangeBJTo(jahr);
        ASSERT_TRUE(AktBuchungsJahr && AktBuchungsJahr->fID == jahr);
    }
    void TearDown() override
    {
        EXPECT_EQ(ui.services.Pending(), 0);
        InternWerkzeuge_::TearDown();
    }

    int32_t kopf(int32_t zeilennummer, TDateTime datum = D(2024, 3, 1))
    {
        auto h = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& r) {
            r.fBuchungsjahr_ID = jahr;
            r.SJournalart_Nr(jaFibu);
            r.SBelegdatum(datum);
            r.SBelegnummer_Alt(QStringLiteral("R1"));
            r.fZeilennummer = zeilennummer;
            r.fVerarbeitet = true;
        });
        return h->fID;
    }
    // An account movement of the customer with its net and VAT parts as given (the same
    // foreign part as primary).
    int32_t kb(int32_t kopfID, Currency netto, Currency nettoEuro, Currency mwst, Currency mwstEuro,
               const std::function<void(TBaseKontoBewegung&)>& extra = {})
    {
        auto m = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) {
            r.fJouHead_ID = kopfID;
            r.fBuchungsjahr_ID = jahr;
            r.fKonto_ID = kunde;
            r.SKontoart_Nr(kaKundenkonto);
            r.fSollbuchung = true;
            r.fWaehrung_1_ID = eur;
            r.SWaehrung_Auto_Nr(aeNicht);
            r.SBelegdatum(D(2024, 3, 1));
            r.SBelegnummer_Alt(QStringLiteral("R1"));
            r.fNetto_KB = netto;
            r.fNetto_KB_Euro = nettoEuro;
            r.fNetto_KB_Fremd = netto;
            r.fMwst_KB = mwst;
            r.fMwst_KB_Euro = mwstEuro;
            r.fMwst_KB_Fremd = mwst;
            if (extra)
                extra(r);
        });
        return m->fID;
    }
    int32_t op(const char* nr, TDateTime datum, const std::function<void(TBaseOPHeader&)>& extra = {})
    {
        auto o = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& r) {
            r.fKonto_ID = kunde;
            r.SKontoart_Nr(kaKundenkonto);
            r.SOP_Nummer(QString::fromLatin1(nr));
            r.SOP_Datum(datum);
            r.SValuta(datum);
            r.fWaehrung_ID = eur;
            if (extra)
                extra(r);
        });
        return o->fID;
    }
    // An open-item movement; with mitKlasse written as a posting writes it, its item's sums
    // following.
    int32_t opb(int32_t opID, Currency betrag, Currency euro, const std::function<void(TBaseOPBewegung&)>& extra = {},
                bool mitKlasse = false)
    {
        const auto fuellen = [&](TBaseOPBewegung& r) {
            r.fOPHeader_ID = opID;
            r.fWaehrung_1_ID = eur;
            r.SWaehrung_Auto_Nr(aeNicht);
            r.fBetrag = betrag;
            r.fBetrag_Euro = euro;
            r.fBetrag_Fremd = betrag;
            r.SBuchvorgang_Nr(bvOhneZahlung);
            r.SOP_Bearbeitung_Nr(opBildung);
            r.SZahlungsstatus_Nr(zsGebucht);
            r.SBelegnummer(QStringLiteral("R1"));
            r.SBelegdatum(D(2024, 3, 1));
            r.fFindIt = ++findIt;
            if (extra)
                extra(r);
        };
        if (mitKlasse) {
            TOPBewegung b;
            b.Init();
            fuellen(b);
            BeginTransaction();
            b.GetPB()->Insert();
            EndTransaction();
            EXPECT_EQ(b.GetPB()->status(), 0);
            return b.fID;
        }
        return qktest::MandantTestDb::Insert<TBaseOPBewegung>(fuellen)->fID;
    }
    template <class R>
    static std::unique_ptr<R> lies(int32_t id)
    {
        auto r = std::make_unique<R>();
        r->GetPB()->SetStatusFilter({4, 9});
        r->SetKeyID(id);
        r->GetPB()->Curr();
        EXPECT_EQ(r->GetPB()->status(), 0) << "record " << id << " is gone";
        return r;
    }

    int32_t eur = 0, jahr = 0, kunde = 0, findIt = 0;
};

// A euro part of 0 stays, one exactly 5.00 off its conversion stays, one more than 5.00 off or
// equal to the primary part becomes the conversion; the list of changed rows goes into the file.
TEST_F(InternOPMenue, EuroKorrRepairsTheEuroPartsByItsRuleAndListsTheRows)
{
    ASSERT_TRUE(mandantInland && mandantInland->Waehrung_Primaer() && mandantInland->Waehrung_Sekundaer());
    const struct {
        const char *netto, *nettoEuro, *nettoNachher;
    } faelle[] = {
        {"100", "0", "0"},           // nothing to convert
        {"100", "105", "105"},       // exactly 5.00 off
        {"100", "94.99", "100"},     // more than 5.00 off
        {"100", "100", "100"},       // equal to the primary part: the conversion
        {"0", "7", "0"},             // more than 5.00 off a primary 0
    };
    const int32_t h = kopf(17);
    std::vector<int32_t> ids;
    for (const auto& f : faelle)
        ids.push_back(kb(h, C(f.netto), C(f.nettoEuro), C("20"), C("20")));
    const int32_t o = op("R1", D(2024, 3, 1));
    const int32_t bGleich = opb(o, C("50"), C("55"));
    const int32_t bAnders = opb(o, C("50"), C("55.01"));
    waehlen("miInternEuroKorr");
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(faelle[i].nettoEuro);
        auto m = lies<TBaseKontoBewegung>(ids[i]);
        EXPECT_EQ(Currency(m->fNetto_KB_Euro), C(faelle[i].nettoNachher));
        EXPECT_EQ(Currency(m->fMwst_KB_Euro), C("20")) << "the VAT parts agreed";
        EXPECT_EQ(Currency(m->fNetto_KB), C(faelle[i].netto)) << "the primary part stays";
    }
    EXPECT_EQ(Currency(lies<TBaseOPBewegung>(bGleich)->fBetrag_Euro), C("55"));
    EXPECT_EQ(Currency(lies<TBaseOPBewegung>(bAnders)->fBetrag_Euro), C("50"));
    const QString liste = QString::fromLatin1(qktest::readAll(tmp.file(QStringLiteral("eurKorr.txt"))));
    EXPECT_EQ(liste, QStringLiteral("17 %1\n17 %1\n%2\n").arg(h).arg(bAnders));
}

// With a second currency of its own the conversion differs from the primary part: a euro part
// equal to the primary one takes it, one exactly 5.00 off it stays.
TEST_F(InternOPMenue, EuroKorrConvertsAtTheSecondCurrencysBuyingRate)
{
    qktest::ZweiteWaehrung zweite;
    zweite.setzen("USD", false);
    const Currency e = RoundExtC(WaehrungUmrechnenAnkauf(C("100"), mandantInland->Waehrung_Primaer(), mandantInland->Waehrung_Sekundaer()), 2);
    ASSERT_NE(e, C("100"));
    const int32_t h = kopf(5);
    const int32_t gleich = kb(h, C("100"), C("100"), C("0"), C("0"));
    const int32_t knapp = kb(h, C("100"), e + C("5"), C("0"), C("0"));
    waehlen("miInternEuroKorr");
    EXPECT_EQ(Currency(lies<TBaseKontoBewegung>(gleich)->fNetto_KB_Euro), e);
    EXPECT_EQ(Currency(lies<TBaseKontoBewegung>(knapp)->fNetto_KB_Euro), e + C("5"));
}

TEST_F(InternOPMenue, EuroKorrsReportGoesIntoTheExportFolderWithoutASetting)
{
    {
        TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
        ini.DeleteKey(QStringLiteral("Intern"), QStringLiteral("EuroKorrDatei"));
    }
    const QString vorher = ProgExportOrdner;
    ProgExportOrdner = tmp.file(QStringLiteral("export")) + u'/';
    EXPECT_EQ(InternOP::EuroKorrDatei(), tmp.file(QStringLiteral("export/eurKorr.txt")));
    ProgExportOrdner.clear();
    EXPECT_TRUE(InternOP::EuroKorrDatei().isEmpty());
    ProgExportOrdner = vorher;
}

// The open-item tools of the menus "op", "korrekturprogramme4" and "Diverse", each on the
// records it corrects and on those it leaves alone.
TEST_F(InternOPMenue, TheOpenItemToolsCorrectWhatTheirRuleNamesAndNothingElse)
{
    // "op autoeuro": automatic becomes "nicht", the others stay
    const int32_t o1 = op("A1", D(2024, 2, 1));
    const int32_t auto1 = opb(o1, C("10"), C("10"), [](TBaseOPBewegung& r) { r.SWaehrung_Auto_Nr(aeAutomatisch); });
    const int32_t jetzt = opb(o1, C("10"), C("10"), [](TBaseOPBewegung& r) { r.SWaehrung_Auto_Nr(aeJetzt); });
    waehlen("miInternOPAutoEuro");
    EXPECT_EQ(lies<TBaseOPBewegung>(auto1)->LWaehrung_Auto_Nr(), aeNicht);
    EXPECT_EQ(lies<TBaseOPBewegung>(jetzt)->LWaehrung_Auto_Nr(), aeJetzt);

    // "opb Belegnummer = kb Belegnummer"
    const int32_t h = kopf(1);
    const int32_t m = kb(h, C("100"), C("100"), C("0"), C("0"), [](TBaseKontoBewegung& r) { r.SBelegnummer_Alt(QStringLiteral("RE-4711")); });
    const int32_t mitKB = opb(o1, C("5"), C("5"), [m](TBaseOPBewegung& r) { r.fKontoBew_ID = m; });
    waehlen("miInternOPBBelegnummerKBBelegnummer");
    EXPECT_EQ(lies<TBaseOPBewegung>(mitKB)->LBelegnummer().trimmed(), QStringLiteral("RE-4711"));
    EXPECT_EQ(lies<TBaseOPBewegung>(auto1)->LBelegnummer().trimmed(), QStringLiteral("R1")) << "no account movement";

    // "OP SofortFällig update": the document type's flag
    const auto sofort = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 81;
        r.SBezeichnung(QStringLiteral("AR"));
        r.fOPSofortFaellig = true;
    });
    const int32_t oSofort = op("S1", D(2024, 2, 2), [&](TBaseOPHeader& r) { r.fBelegart_ID = sofort->fID; });
    const int32_t oOhneArt = op("S2", D(2024, 2, 2), [](TBaseOPHeader& r) { r.fSofortFaellig = true; });
    waehlen("miInternOPSofortFaelligUpdate");
    EXPECT_TRUE(lies<TBaseOPHeader>(oSofort)->fSofortFaellig);
    EXPECT_TRUE(lies<TBaseOPHeader>(oOhneArt)->fSofortFaellig) << "without document type nothing changes";

    // "OP Nettotage < Skontotage": net days become the larger discount days, an empty value
    // date the item's date; the payment terms the same
    const int32_t oTage = op("N1", D(2024, 4, 1), [](TBaseOPHeader& r) {
        r.fSkontotage_1 = 14;
        r.fSkontotage_2 = 30;
        r.fNettotage = 10;
        r.SValuta(TDateTime());
    });
    const int32_t oRichtig = op("N2", D(2024, 4, 1), [](TBaseOPHeader& r) {
        r.fSkontotage_1 = 14;
        r.fNettotage = 30;
    });
    const auto zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& r) {
        r.fCode = 9;
        r.SBezeichnung(QStringLiteral("14 Tage 3%"));
        r.fSkontotage_1 = 14;
        r.fNettotage = 8;
    });
    waehlen("miInternOPNettotageSkontotage");
    auto t = lies<TBaseOPHeader>(oTage);
    EXPECT_EQ(t->fNettotage, 30);
    EXPECT_EQ(t->LValuta().Value(), D(2024, 4, 1).Value());
    EXPECT_EQ(lies<TBaseOPHeader>(oRichtig)->fNettotage, 30);
    EXPECT_EQ(lies<TBaseZahlungsbedingung>(zb->fID)->fNettotage, 14);
}

// "OP ohne Nummer" goes from the highest ID down and stops at the first item dated before the
// current fiscal year, even when older ones follow with later dates.
TEST_F(InternOPMenue, OPOhneNummerStopsAtTheFirstItemBeforeTheYear)
{
    const auto mitEntstehung = [this](TDateTime datum) {
        const int32_t o = op("", datum);
        opb(o, C("10"), C("10"), [](TBaseOPBewegung& r) { r.SBelegnummer(QStringLiteral("RE-9")); });
        return o;
    };
    const int32_t aelterSpaeter = mitEntstehung(D(2024, 6, 1));
    const int32_t vorjahr = mitEntstehung(D(2023, 12, 31));
    const int32_t neu = mitEntstehung(D(2024, 5, 1));
    const int32_t ohneBewegung = op("", D(2024, 5, 2));
    waehlen("miInternOPOhneNummer");
    EXPECT_EQ(lies<TBaseOPHeader>(neu)->LOP_Nummer().trimmed(), QStringLiteral("RE-9"));
    EXPECT_TRUE(lies<TBaseOPHeader>(ohneBewegung)->LOP_Nummer().trimmed().isEmpty());
    EXPECT_TRUE(lies<TBaseOPHeader>(vorjahr)->LOP_Nummer().trimmed().isEmpty());
    EXPECT_TRUE(lies<TBaseOPHeader>(aelterSpaeter)->LOP_Nummer().trimmed().isEmpty()) << "the run stopped before it";
}

// "AkontoVorzeichen" turns the later of exactly two down-payment movements of a paid item whose
// signed nets agree; one or three are left alone.
TEST_F(InternOPMenue, AkontoVorzeichenTurnsTheLaterOfExactlyTwoDownPayments)
{
    struct Fall {
        int anzahl;
        bool umgedreht;
    };
    for (const Fall f : {Fall {1, false}, Fall {2, true}, Fall {3, false}}) {
        SCOPED_TRACE(f.anzahl);
        // each case on an item of its own
        const int32_t o = op(f.anzahl == 1 ? "AK1" : f.anzahl == 2 ? "AK2" : "AK3", D(2024, 2, 1), [](TBaseOPHeader& r) { r.fBezahlt = true; });
        std::vector<int32_t> bew, zeilen;
        for (int i = 0; i < f.anzahl; ++i) {
            const int32_t h = kopf(i + 1, D(2024, 2, 1 + i));
            const int32_t zeile = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
                                      r.fJouHead_ID = h;
                                      r.fBuchungsjahr_ID = jahr;
                                  })->fID;
            zeilen.push_back(zeile);
            bew.push_back(kb(h, C("100"), C("100"), C("20"), C("20"), [&](TBaseKontoBewegung& r) {
                r.fAkonto_OP_Header_ID = o;
                r.fJouZeile_ID = zeile;
                r.SBelegdatum(D(2024, 2, 1 + i));
            }));
        }
        waehlen("miInternAkontoVorzeichen");
        for (int i = 0; i < f.anzahl; ++i) {
            auto m = lies<TBaseKontoBewegung>(bew[size_t(i)]);
            const bool gedreht = f.umgedreht && i == 1;
            EXPECT_EQ(Currency(m->fNetto_KB), gedreht ? C("-100") : C("100")) << i;
            EXPECT_EQ(Currency(m->fMwst_KB_Euro), gedreht ? C("-20") : C("20")) << i;
        }
    }
}

// A movement on the VAT interim account of a home tax office counts with the other sign: the
// first on it in credit and the second on the customer in debit agree, and the second turns.
TEST_F(InternOPMenue, AkontoVorzeichenCountsTheVatInterimAccountWithTheOtherSign)
{
    const int32_t zwischen = qktest::MandantTestDb::Insert<TBaseKonto>([](TBaseKonto& r) {
                                 r.SKtonr(QStringLiteral("3510"));
                                 r.SKontoart_Nr(kaSachkonto);
                                 r.fSachkonto_ID = 7701;
                             })->fID;
    qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([](TBaseHausfinanzamt& r) { r.fUST_Zwischenkonto_ID = 7701; });
    const int32_t o = op("AKZ", D(2024, 2, 1), [](TBaseOPHeader& r) { r.fBezahlt = true; });
    std::vector<int32_t> bew;
    for (int i = 0; i < 2; ++i) {
        const int32_t h = kopf(i + 1, D(2024, 2, 1 + i));
        const int32_t zeile = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
                                  r.fJouHead_ID = h;
                                  r.fBuchungsjahr_ID = jahr;
                              })->fID;
        bew.push_back(kb(h, C("100"), C("100"), C("20"), C("20"), [&](TBaseKontoBewegung& r) {
            r.fAkonto_OP_Header_ID = o;
            r.fJouZeile_ID = zeile;
            r.SBelegdatum(D(2024, 2, 1 + i));
            if (i == 0) {
                r.fKonto_ID = zwischen;
                r.SKontoart_Nr(kaSachkonto);
                r.fSollbuchung = false;
            }
        }));
    }
    waehlen("miInternAkontoVorzeichen");
    EXPECT_EQ(Currency(lies<TBaseKontoBewegung>(bew[0])->fNetto_KB), C("100"));
    EXPECT_EQ(Currency(lies<TBaseKontoBewegung>(bew[1])->fNetto_KB), C("-100"));
}

// "Kursdiff * -1" turns the open-item movements of a customer movement whose amount does not
// match them, and names the voucher at level 6.
TEST_F(InternOPMenue, KursdiffTurnsTheOpenItemMovementsThatDoNotMatchTheirAccountMovement)
{
    const int32_t h = kopf(3);
    const int32_t m = kb(h, C("100"), C("100"), C("0"), C("0"));
    auto mk = lies<TKontoBewegung>(m);
    ASSERT_NE(mk->LKonto_Betrag(), nullptr);
    const Currency soll = mk->LKonto_Betrag()->InternBetragPri() * int64_t(mk->LOPVorzeichen());
    const int32_t o = op("K1", D(2024, 3, 1));
    const int32_t falsch = opb(o, -soll, -soll, [m](TBaseOPBewegung& r) { r.fKontoBew_ID = m; });
    const int32_t m2 = kb(h, C("40"), C("40"), C("0"), C("0"));
    auto mk2 = lies<TKontoBewegung>(m2);
    const Currency soll2 = mk2->LKonto_Betrag()->InternBetragPri() * int64_t(mk2->LOPVorzeichen());
    const int32_t richtig = opb(o, soll2, soll2, [m2](TBaseOPBewegung& r) { r.fKontoBew_ID = m2; });
    QStringList log;
    TZeilenBroadcastRecv empfaenger(ProtokollStufeStandard, [&log](const QString& z) { log << z; });
    waehlen("miInternKursdiffMal1");
    EXPECT_EQ(Currency(lies<TBaseOPBewegung>(falsch)->fBetrag), soll);
    EXPECT_EQ(Currency(lies<TBaseOPBewegung>(falsch)->fBetrag_Euro), soll);
    EXPECT_EQ(Currency(lies<TBaseOPBewegung>(richtig)->fBetrag), soll2);
    // other messages of the program may come meanwhile: the tool's name the movements
    EXPECT_EQ(log.filter(QStringLiteral(" - ") + mk->IdText()).size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.filter(mk2->IdText()).isEmpty()) << log.join(u'\n').toStdString();
}

// The two searches read only and show what they found as a protocol.
class InternOPSuche : public InternOPMenue {
protected:
    // The protocol the run shows, closed; the lines broadcast meanwhile.
    QStringList suchen(const char* eintrag)
    {
        QStringList log;
        TZeilenBroadcastRecv empfaenger(ProtokollStufeStandard, [&log](const QString& z) { log << z; });
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
        waehlen(eintrag);
        return log;
    }
};

// "Suche OP <> Kontobew": an open item without balance behind it is a difference of the
// account; the customers' totals close the protocol; the list date is empty again afterwards.
TEST_F(InternOPSuche, SucheOPKontobewReportsTheAccountsWhoseOpenItemsDoNotMatchTheBalance)
{
    const int32_t o = op("R5", D(2024, 3, 1));
    const int32_t b = opb(o, C("100"), C("100"), {}, true);
    const QStringList log = suchen("miInternSucheOPKontobew");
    EXPECT_EQ(OPListeDatum.Value(), 0.0);
    const QString alles = log.join(u'\n');
    EXPECT_TRUE(alles.contains(QStringLiteral(" ATS:100.00 EUR:100.00 "))) << alles.toStdString();
    EXPECT_TRUE(alles.contains(QStringLiteral("summeKunde:100.00 0.00"))) << alles.toStdString();
    EXPECT_TRUE(alles.contains(QStringLiteral("summeLieferant:0.00 0.00"))) << alles.toStdString();
    EXPECT_EQ(Currency(lies<TBaseOPBewegung>(b)->fBetrag), C("100")) << "nothing is written";
}

// "OP <> Konto suchen": a booked open-item movement without account movement is named; a
// proposal, an inactive one and one taken over from the old program are not.
TEST_F(InternOPSuche, OPKontoSuchenNamesTheBookedOpenItemMovementsWithoutAccountMovement)
{
    const int32_t o = op("P9", D(2024, 3, 1));
    const int32_t ohneKB = opb(o, C("10"), C("10"));
    opb(o, C("11"), C("11"), [](TBaseOPBewegung& r) { r.SZahlungsstatus_Nr(zsVorschlag); });
    opb(o, C("12"), C("12"), [](TBaseOPBewegung& r) { r.SZahlungsstatus_Nr(zsInaktiv); });
    opb(o, C("13"), C("13"), [](TBaseOPBewegung& r) { r.fDosUebernahme = true; });
    const QStringList log = suchen("miInternOPKontoSuchen");
    // every line of the search names the item first
    const QStringList genannt = log.filter(lies<TOPHeader>(o)->IdText() + QStringLiteral(" - "));
    ASSERT_EQ(genannt.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(genannt[0].endsWith(lies<TOPBewegung>(ohneKB)->IdText())) << genannt[0].toStdString();
}


// "OP <> Konto suchen", pass 1: a customer movement of a voucher taken over from the old program
// with a processing time, whose line is not processed, is named when its open-item movements do
// not make up its amount; every other of these conditions keeps it out.
TEST_F(InternOPSuche, OPKontoSuchenNamesTheTakenOverMovementsTheirOpenItemsDoNotMakeUp)
{
    const struct {
        const char* name;
        bool uebernommen, mitZeit, zeileVerarbeitet, ausgeglichen, gemeldet;
    } faelle[] = {
        {"taken over, open items missing", true, true, false, false, true},
        {"its line processed", true, true, true, false, false},
        {"not taken over", false, true, false, false, false},
        {"without processing time", true, false, false, false, false},
        {"open items make it up", true, true, false, true, false},
    };
    std::vector<int32_t> bewegungen;
    for (const auto& f : faelle) {
        const int32_t h = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& r) {
                              r.fBuchungsjahr_ID = jahr;
                              r.SJournalart_Nr(jaFibu);
                              r.SBelegdatum(D(2024, 3, 1));
                              r.SBelegnummer_Alt(QString::fromUtf8(f.name).left(10));
                              r.fDosUebernahme = f.uebernommen;
                              if (f.mitZeit)
                                  r.SVerarbeitungszeit(TDateTime::EncodeTime(10, 30, 0, 0));
                          })->fID;
        const int32_t z = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
                              r.fJouHead_ID = h;
                              r.fVerarbeitet = f.zeileVerarbeitet;
                          })->fID;
        const int32_t m = kb(h, C("100"), C("100"), C("0"), C("0"), [z](TBaseKontoBewegung& r) { r.fJouZeile_ID = z; });
        if (f.ausgeglichen) {
            auto mk = lies<TKontoBewegung>(m);
            const Currency soll = mk->LKonto_Betrag()->InternBetragPri() * int64_t(mk->LOPVorzeichen());
            opb(op("A9", D(2024, 3, 1)), soll, soll, [m](TBaseOPBewegung& r) { r.fKontoBew_ID = m; });
        }
        bewegungen.push_back(m);
    }
    const QStringList log = suchen("miInternOPKontoSuchen");
    for (size_t i = 0; i < bewegungen.size(); ++i) {
        SCOPED_TRACE(faelle[i].name);
        const QString text = lies<TJournalHeader>(lies<TBaseKontoBewegung>(bewegungen[i])->fJouHead_ID)->IdText() + QStringLiteral(" - ")
            + lies<TKontoBewegung>(bewegungen[i])->IdText();
        EXPECT_EQ(log.filter(text).size(), faelle[i].gemeldet ? 1 : 0) << log.join(u'\n').toStdString();
    }
}

// "OP <> Konto suchen" is stopped by closing its wait window: what it found until then is shown,
// nothing after.
TEST_F(InternOPSuche, OPKontoSuchenEndsAtTheUsersAbort)
{
    std::vector<int32_t> bewegungen;
    for (int i = 0; i < 3; ++i) {
        const int32_t h = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& r) {
                              r.fBuchungsjahr_ID = jahr;
                              r.SJournalart_Nr(jaFibu);
                              r.SBelegdatum(D(2024, 3, 1));
                              r.fDosUebernahme = true;
                              r.SVerarbeitungszeit(TDateTime::EncodeTime(10, 30, 0, 0));
                          })->fID;
        bewegungen.push_back(kb(h, C("100"), C("100"), C("0"), C("0")));
    }
    // pass 2 would name this one
    opb(op("P9", D(2024, 3, 1)), C("10"), C("10"));
    bool gefunden = false, abgebrochen = false;
    QStringList log;
    TZeilenBroadcastRecv empfaenger(ProtokollStufeStandard, [&](const QString& z) {
        log << z;
        gefunden = true;
    });
    // the user closes the logging wait window once the first movement is named
    ui.services.OnProcessMessages = [&] {
        ui.services.Advance(600);
        auto* warten = qobject_cast<TfmStdWait*>(GetWaitForm());
        if (gefunden && !abgebrochen && warten && warten->isVisible()) {
            abgebrochen = true;
            warten->close();
        }
    };
    QString gezeigt;
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
        gezeigt = static_cast<TfmProtokollD*>(f)->edAnz->text();
        f->SetModalResult(mrCancel);
    });
    waehlen("miInternOPKontoSuchen");
    ui.services.OnProcessMessages = nullptr;
    EXPECT_TRUE(abgebrochen);
    const QString erste = lies<TKontoBewegung>(bewegungen[0])->IdText();
    ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log[0].endsWith(erste)) << log[0].toStdString();
    EXPECT_EQ(gezeigt, QStringLiteral("1")) << "the protocol holds what was found";
    EXPECT_FALSE(TransactionActive());
}

// "Suche OP <> Kontobew" puts the open-item list date back also when an error of the database
// ends it.
TEST_F(InternOPSuche, SucheOPKontobewResetsTheListDateWhenAnErrorEndsIt)
{
    using Inject = void (*)(int16_t, int16_t, int32_t);
    auto inject = reinterpret_cast<Inject>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
    ASSERT_NE(inject, nullptr);
    opb(op("R6", D(2024, 3, 1)), C("100"), C("100"), {}, true);
    TDateTime waehrend;
    ui.services.OnProcessMessages = [&] {
        if (waehrend.Value() == 0 && OPListeDatum.Value() != 0) {
            waehrend = OPListeDatum;
            inject(-1, 2, 1);
        }
    };
    ui.services.ExpectModal(QStringLiteral("fmMkDBError"), [](TFormBase* fehler) { fehler->close(); });
    waehlen("miInternSucheOPKontobew");
    ui.services.OnProcessMessages = nullptr;
    EXPECT_EQ(waehrend.Value(), D(2024, 12, 31).Value()) << "the end of the current fiscal year during the run";
    EXPECT_EQ(OPListeDatum.Value(), 0.0);
    EXPECT_FALSE(TransactionActive());
}

} // namespace
