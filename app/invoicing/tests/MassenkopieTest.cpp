// The batch copy of invoicing documents on a real client database: the dates of the copies for
// twelve months and four quarters (month ends kept, a day the month lacks moved to its last day),
// every copy numbered and posted like a saved invoice, a run taken up again making no copy twice,
// and the checks that stop a run before any copy.

#include "app/invoicing/Massenkopie.h"
#include "app/invoicing/RechnungSpeichern.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/tests/EAFixture.h"

#include <set>

namespace {

Currency mkC(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

struct TDatumsFall {
    QDate quelle, ziel;
    bool tagBeibehalten;
    int versatz;
    QDate erwartet;
};

TEST(MassenkopieDatum, CopiesKeepTheMonthEndMoveByTheOffsetAndNeverFallOutOfTheMonth)
{
    const TDatumsFall faelle[] = {
        {QDate(2024, 5, 3), QDate(2024, 1, 31), false, 0, QDate(2024, 1, 31)},
        {QDate(2024, 5, 3), QDate(2024, 1, 31), false, 1, QDate(2024, 2, 29)},  // leap year
        {QDate(2024, 5, 3), QDate(2024, 1, 31), false, 3, QDate(2024, 4, 30)},
        {QDate(2024, 5, 3), QDate(2024, 1, 31), false, 11, QDate(2024, 12, 31)},
        {QDate(2024, 5, 3), QDate(2024, 1, 15), false, 3, QDate(2024, 4, 15)},
        {QDate(2024, 5, 3), QDate(2024, 11, 15), false, 3, QDate(2025, 2, 15)}, // into the next year
        {QDate(2024, 5, 3), QDate(2024, 2, 29), false, 1, QDate(2024, 3, 31)},  // the end of February is a month end
        {QDate(2024, 5, 3), QDate(2024, 1, 30), false, 1, QDate(2024, 2, 29)},  // the 30th where February ends earlier
        {QDate(2024, 5, 31), QDate(2024, 4, 1), true, 0, QDate(2024, 4, 30)},   // the 31st in a 30-day month
        {QDate(2024, 5, 31), QDate(2024, 1, 1), true, 1, QDate(2024, 2, 29)},
        {QDate(2024, 5, 17), QDate(2024, 1, 1), true, 6, QDate(2024, 7, 17)},
    };
    for (const TDatumsFall& f : faelle)
        EXPECT_EQ(Faktura::KopieDatum(f.quelle, f.ziel, f.tagBeibehalten, f.versatz), f.erwartet)
            << f.ziel.toString(Qt::ISODate).toStdString() << " + " << f.versatz << (f.tagBeibehalten ? " day kept" : "");
    EXPECT_EQ(Faktura::MonatsVersaetze(true, false), (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(Faktura::MonatsVersaetze(false, true), (std::vector<int> {0, 3, 6, 9}));
    EXPECT_EQ(Faktura::MonatsVersaetze(false, false), (std::vector<int> {0}));
}

class Massenkopie : public EAFixture {
protected:
    void SetUp() override
    {
        EAFixture::SetUp();
        // The posting's cost lines go to the cost accounting, which the program installs.
        ExtRemoteKoreBuchung3Ext = [](TBaseKontoBewegung*, TBaseKostenstelle*, TBaseKostentraeger*, TBaseKostenart*, TBaseProfitcenter*,
                                      TBaseKoreZusatzfeld1*, TBaseKoreZusatzfeld2*, TBaseKostenstelle*, bool, bool, Extended, TDateTime) {};
    }
    void TearDown() override
    {
        ExtRemoteKoreBuchung3Ext = nullptr;
        EAFixture::TearDown();
    }
    // A saved template on the customer: one line at 20 %.
    int32_t vorlage(const char* preis, int32_t kunde = 0, TDateTime datum = TDateTime::EncodeDate(2024, 1, 10))
    {
        TEAOPHeaderEx doc;
        doc.New();
        TEAOPHeader& r = doc.GetRec();
        r.SArt_Nr(faVorlage);
        r.SKontoart_Nr(kaKundenkonto);
        r.fKonto_ID = kunde ? kunde : kundeKto;
        r.fBelegart_ID = rechnungArt;
        r.SNummer(QStringLiteral("AUTO"));
        r.SDatum(datum);
        doc.BelegdatumChanged();
        TEAOPBewegungEx& b = doc.AddBewegung();
        b.New();
        b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        b.GetRec().fPosIndex = doc.NextPosIndex(0);
        b.GetRec().fHauptkonto_ID = erloes;
        b.GetRec().fPreisPro = Currency(1);
        b.GetRec().fMenge = Currency(1);
        b.GetRec().SBelegdatum(r.LDatum());
        b.SetMwstProzent(mkC("20"));
        b.SetNetto_Einzelpreis(mkC(preis));
        doc.ReNummerieren();
        doc.UpdateMwstRundungsdiff();
        Faktura::Speichern(doc);
        return doc.GetRec().fID;
    }
    static std::vector<std::unique_ptr<TEAOPHeader>> rechnungen()
    {
        return alle<TEAOPHeader>([](const TEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
    }
    Faktura::TMassenkopieZiel zwoelfMonate() const
    {
        Faktura::TMassenkopieZiel z;
        z.art = faRechnung;
        z.datum = QDate(2024, 1, 31);
        z.belegart = rechnungArt;
        z.zwoelfMonate = true;
        return z;
    }
};

TEST_F(Massenkopie, ThreeTemplatesForTwelveMonthsMakeThirtySixPostedInvoicesAtEachMonthEnd)
{
    // 10.005 net is a half cent: the copies carry the template's rounding, 10.01 + 2.00 VAT.
    const std::vector<int32_t> quellen = {vorlage("10.005"), vorlage("100"), vorlage("0.5")};
    const std::map<int32_t, Currency> brutto = {{quellen[0], mkC("12.01")}, {quellen[1], mkC("120")}, {quellen[2], mkC("0.6")}};
    ASSERT_TRUE(Faktura::MassenkopiePruefen(quellen, zwoelfMonate()).isEmpty());
    int gemeldet = 0;
    const Faktura::TMassenkopieErgebnis e = Faktura::Massenkopie(quellen, zwoelfMonate(), [&](int n, int von) {
        EXPECT_EQ(von, 36);
        gemeldet = n;
    });
    EXPECT_EQ(e.erstellt, 36);
    EXPECT_EQ(e.vorhanden, 0);
    EXPECT_EQ(gemeldet, 36);
    const auto r = rechnungen();
    ASSERT_EQ(r.size(), 36u);
    std::map<QDate, int> proMonatsende;
    std::set<QString> nummern;
    Currency summe;
    for (const auto& h : r) {
        const QDate d = h->LDatum().ToDate();
        EXPECT_EQ(d.day(), d.daysInMonth()) << d.toString(Qt::ISODate).toStdString();
        ++proMonatsende[d];
        EXPECT_NE(h->LNummer().trimmed(), QStringLiteral("AUTO"));
        nummern.insert(h->LNummer().trimmed());
        EXPECT_NE(h->fJouHead_ID, 0) << "posted into the journal";
        EXPECT_NE(h->fOPHeader_ID, 0) << "with its open item";
        EXPECT_EQ(h->fBelegart_ID, rechnungArt);
        EXPECT_EQ(h->LAusgabestatus_Nr(), vbasNichtAusgegeben);
        summe += Currency(h->fSummeRechnung);
    }
    EXPECT_EQ(proMonatsende.size(), 12u);
    for (const auto& [monat, n] : proMonatsende)
        EXPECT_EQ(n, 3) << monat.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(nummern.size(), 36u) << "every copy its own number";
    EXPECT_EQ(summe, (mkC("12.01") + mkC("120") + mkC("0.6")) * int64_t(12));
    // The templates stay as they were.
    EXPECT_EQ(alle<TEAOPHeader>([](const TEAOPHeader& h) { return h.LArt_Nr() == faVorlage; }).size(), 3u);
}

TEST_F(Massenkopie, ARunTakenUpAgainMakesNoCopyTwiceButTwoEqualSourcesMakeTwoCopies)
{
    // Two templates alike: both are copied, the second is no "copy made before".
    const std::vector<int32_t> quellen = {vorlage("50"), vorlage("50")};
    Faktura::TMassenkopieZiel z = zwoelfMonate();
    z.zwoelfMonate = false;
    z.vierQuartale = true;
    EXPECT_EQ(Faktura::Massenkopie(quellen, z).erstellt, 8);
    std::set<QDate> daten;
    for (const auto& h : rechnungen())
        daten.insert(h->LDatum().ToDate());
    EXPECT_EQ(daten, (std::set<QDate> {QDate(2024, 1, 31), QDate(2024, 4, 30), QDate(2024, 7, 31), QDate(2024, 10, 31)}))
        << "three months apart";
    // The same run again (after a failure, say): nothing new.
    const Faktura::TMassenkopieErgebnis wieder = Faktura::Massenkopie(quellen, z);
    EXPECT_EQ(wieder.erstellt, 0);
    EXPECT_EQ(wieder.vorhanden, 8);
    EXPECT_EQ(rechnungen().size(), 8u);
    // A third template alike gets its copies beside the earlier ones.
    const std::vector<int32_t> drei = {quellen[0], quellen[1], vorlage("50")};
    const Faktura::TMassenkopieErgebnis dazu = Faktura::Massenkopie(drei, z);
    EXPECT_EQ(dazu.erstellt, 4);
    EXPECT_EQ(dazu.vorhanden, 8);
    EXPECT_EQ(rechnungen().size(), 12u);
}

TEST_F(Massenkopie, TemplatesFromInvoicesWithoutTargetDateAreDatedTodayAndNotPosted)
{
    // An invoice of 2024 as the source.
    const int32_t v = vorlage("30");
    Faktura::TMassenkopieZiel alsRechnung;
    alsRechnung.art = faRechnung;
    alsRechnung.datum = QDate(2024, 6, 15);
    alsRechnung.belegart = rechnungArt;
    ASSERT_EQ(Faktura::Massenkopie({v}, alsRechnung).erstellt, 1);
    const auto r = rechnungen();
    ASSERT_EQ(r.size(), 1u);
    Faktura::TMassenkopieZiel alsVorlage;
    alsVorlage.art = faVorlage;
    alsVorlage.zwoelfMonate = true;
    EXPECT_TRUE(Faktura::MassenkopiePruefen({r[0]->fID}, alsVorlage).isEmpty()) << "templates may go without a date";
    const int vorher = int(alle<TEAOPHeader>([](const TEAOPHeader& h) { return h.LArt_Nr() == faVorlage; }).size());
    EXPECT_EQ(Faktura::Massenkopie({r[0]->fID}, alsVorlage).erstellt, 12);
    const auto vorlagen = alle<TEAOPHeader>([](const TEAOPHeader& h) { return h.LArt_Nr() == faVorlage; });
    EXPECT_EQ(int(vorlagen.size()), vorher + 12);
    int heute = 0;
    for (const auto& h : vorlagen)
        if (h->LDatum().ToDate() == QDate::currentDate()) {
            ++heute;
            EXPECT_EQ(h->fJouHead_ID, 0) << "a template posts nothing";
        }
    EXPECT_EQ(heute, 12) << "no month offset without a target date";
}

TEST_F(Massenkopie, TheChecksStopTheRunBeforeAnyCopy)
{
    const std::vector<int32_t> quellen = {vorlage("10")};
    Faktura::TMassenkopieZiel z = zwoelfMonate();
    z.datum = QDate();
    EXPECT_EQ(Faktura::MassenkopiePruefen(quellen, z), QStringLiteral("Ziel-Datum darf nicht leer sein!"));
    z = zwoelfMonate();
    z.belegart = 0;
    EXPECT_EQ(Faktura::MassenkopiePruefen(quellen, z), QStringLiteral("Ziel-Belegart darf nicht leer sein!"));
    z = zwoelfMonate();
    z.datum = QDate(2030, 3, 31);
    EXPECT_EQ(Faktura::MassenkopiePruefen(quellen, z), QStringLiteral("Buchungsjahr für 31.03.2030 existiert nicht!"));
    // Twelve months from November run past the last fiscal year (2025): the run would stop in
    // the middle, so it does not start.
    z = zwoelfMonate();
    z.datum = QDate(2025, 11, 30);
    EXPECT_EQ(Faktura::MassenkopiePruefen(quellen, z), QStringLiteral("Buchungsjahr für 31.01.2026 existiert nicht!"));
    EXPECT_TRUE(rechnungen().empty());
}

} // namespace
