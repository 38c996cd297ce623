// The cost-accounting corrections and checks of the service menu, chosen in the main window on a
// client whose cost movements an older version left wrong.

#include "app/servicetools/InternHilfen.h"
#include "app/servicetools/InternKore.h"
#include "app/servicetools/tests/InternMwstKoreFixture.h"

#include "base/records/MkDBAPIW.h"
#include "app/services/FProtokollD.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include <dlfcn.h>

class InternKore_ : public InternWerkzeug {
protected:
    // A cost movement of account movement kb (0: none) at a cost centre (empty: none), written
    // as an old version left it; its voucher date is 05.03.2024.
    int32_t koreBewegung(int32_t kb, const char* stelle, const char* betrag, TDateTime d)
    {
        return qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& r) {
                   r.fKontoBew_ID = kb;
                   r.fJouHead_ID = kb != 0 ? bewegung(kb)->fJouHead_ID : 0;
                   r.fKostenstelle_ID = *stelle ? kst[stelle] : 0;
                   r.SKst_Code(QString::fromLatin1(stelle));
                   r.fKostenart_ID = koart;
                   r.fWaehrung_1_ID = eur;
                   r.SWaehrung_Auto_Nr(aeNicht);
                   r.fBetrag = r.fBetrag_Euro = r.fBetrag_Fremd = C(betrag);
                   r.SDatum(d);
                   r.SBelegdatum(datum(2024, 3, 5));
               })
            ->fID;
    }
    // The account's cost accounting of that kind, with one assignment of 100 percent as given.
    void zuordnung(int32_t konto, TKoreKonto art, const std::function<void(TBaseSachkontoKst&)>& setzen)
    {
        sachkontoAendern(konto, [art](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(art); });
        TBaseKonto k;
        k.SetKeyKonto_ID(konto);
        k.GetPB()->Curr();
        qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
            a.fSachkonto_ID = k.fSachkonto_ID;
            a.SAufteilungsart_Nr(atProzent);
            a.fWert = C("100");
            setzen(a);
        });
    }
    static std::vector<int32_t> koreIDs(int32_t kb)
    {
        std::vector<int32_t> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKontoBew_ID == kb)
                r.push_back(k.fID);
        return r;
    }
};

// Master records a cost movement names and that are gone come back with the movement's id and
// copied code; an id 0 names none.
TEST_F(InternKore_, DeletedCostMasterRecordsComeBackWithTheMovementsIdAndCode)
{
    const size_t stellen = InternWerkzeuge::AlleIDs<TBaseKostenstelle>().size();
    qktest::MandantTestDb::Insert<TBaseKoreBewegung>([](TBaseKoreBewegung& k) {
        k.fKostenstelle_ID = 0;
        k.fKostenart_ID = 9001;
        k.SKoart_Code(QStringLiteral("KX"));
        k.fKostentraeger_ID = 9002;
        k.SKtr_Code(QStringLiteral("T7"));
        k.SDatum(datum(2024, 3, 5));
    });
    werkzeug({"Intern", "Kore", "KoreStammWiederherstellen"}, false);
    TBaseKostenart art;
    ASSERT_TRUE(LiesID(art, 9001));
    EXPECT_EQ(art.LCode().trimmed(), QStringLiteral("KX"));
    TBaseKostentraeger traeger;
    ASSERT_TRUE(LiesID(traeger, 9002));
    EXPECT_EQ(traeger.LCode().trimmed(), QStringLiteral("T7"));
    EXPECT_EQ(InternWerkzeuge::AlleIDs<TBaseKostenstelle>().size(), stellen) << "no cost centre for id 0";
}

// The check of the current fiscal year reports a cost movement of the wrong sign and changes
// nothing.
TEST_F(InternKore_, TheCheckReportsACostMovementOfTheWrongSignAndWritesNothing)
{
    const int32_t konto = this->konto("6000", saAufwand);
    koreVerteilung(konto, {"100"});
    const auto ids = belegBuchen(rechnungArt, "K1", datum(2024, 3, 5), 0, {{konto, bank, "100"}});
    ASSERT_FALSE(ids.empty());
    const int32_t kb = ids[0].first;
    // whatever the booking made of it, one cost movement of the wrong sign is left
    for (const int32_t id : koreIDs(kb))
        entfernen<TBaseKoreBewegung>(id);
    const int32_t k = koreBewegung(kb, "K1", "-100", datum(2024, 3, 5));
    werkzeug({"Intern", "Diverse", "Kore Prüfen"}, true);
    EXPECT_TRUE(geloggt(QStringLiteral("Korevorzeichen Falsch!"))) << zeilen.join(u'\n').toStdString();
    TBaseKoreBewegung nachher;
    ASSERT_TRUE(LiesID(nachher, k));
    EXPECT_EQ(Currency(nachher.fBetrag), C("-100")) << "the check writes nothing";

    // The repair turns the sign.
    TKontoBewegung m;
    ASSERT_TRUE(LiesID(m, kb));
    zeilen.clear();
    gebucht([&] { InternKore::PruefeKBKore(true, m); });
    ASSERT_TRUE(LiesID(nachher, k));
    EXPECT_EQ(Currency(nachher.fBetrag), C("100"));
    EXPECT_TRUE(geloggt(QStringLiteral("KoreVorzeichen-Korrektur!"))) << zeilen.join(u'\n').toStdString();
}

// The correction of the current year: a missing cost movement is created where the account's
// cost assignment names a cost centre, only reported where it does not, and cost movements of an
// account without cost accounting are removed.
TEST_F(InternKore_, TheCorrectionCreatesMissingCostMovementsOnlyWhereACostCentreIsAssigned)
{
    const int32_t mitKst = this->konto("6000", saAufwand);
    koreVerteilung(mitKst, {"100"});
    const int32_t nurKtr = this->konto("6100", saAufwand);
    const int32_t traeger = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& t) { t.SCode(QStringLiteral("T1")); })->fID;
    zuordnung(nurKtr, kkKostentraeger, [&](TBaseSachkontoKst& a) {
        a.fKostentraeger_ID = traeger;
        a.fKostenart_ID = koart;
    });
    const int32_t ohne = this->konto("6200", saAufwand);
    const auto a = belegBuchen(rechnungArt, "C1", datum(2024, 3, 5), 0, {{mitKst, bank, "100"}});
    const auto b = belegBuchen(rechnungArt, "C2", datum(2024, 3, 6), 0, {{nurKtr, bank, "50"}});
    const auto c = belegBuchen(rechnungArt, "C3", datum(2024, 3, 7), 0, {{ohne, bank, "30"}});
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());
    // whatever the bookings made: none on the two cost accounts, one too many on the third
    for (const int32_t kb : {a[0].first, b[0].first})
        for (const auto& id : koreIDs(kb))
            entfernen<TBaseKoreBewegung>(id);
    koreBewegung(c[0].first, "K1", "-30", datum(2024, 3, 7));
    werkzeug({"Intern", "Diverse", "Kore Korrektur"}, true);
    EXPECT_EQ(aufteilung(a[0].first), (std::vector<QString> {QStringLiteral("K1 100")})) << zeilen.join(u'\n').toStdString();
    EXPECT_TRUE(koreIDs(b[0].first).empty()) << "reported only";
    EXPECT_TRUE(koreIDs(c[0].first).empty()) << "removed";
    EXPECT_TRUE(geloggt(QStringLiteral("Kore-Bewegung fehlt bei "))) << zeilen.join(u'\n').toStdString();
    EXPECT_TRUE(geloggt(QStringLiteral("Kore-Bewegung zuviel bei "))) << zeilen.join(u'\n').toStdString();
}

// A cost movement dated 01.01.1901 takes its voucher date; others keep theirs.
TEST_F(InternKore_, ACostMovementDated1901TakesItsVoucherDate)
{
    const int32_t alt = koreBewegung(0, "K1", "10", datum(1901, 1, 1)), richtig = koreBewegung(0, "K1", "10", datum(2024, 2, 1));
    werkzeug({"Intern", "Kore", "kore datum 1.1.1901"}, false);
    TBaseKoreBewegung k;
    ASSERT_TRUE(LiesID(k, alt));
    EXPECT_EQ(k.LDatum(), datum(2024, 3, 5));
    ASSERT_TRUE(LiesID(k, richtig));
    EXPECT_EQ(k.LDatum(), datum(2024, 2, 1));
}

// A discount's cost movement without cost centre and object takes those of its account's
// assignment; the movements of an account without cost accounting are removed.
TEST_F(InternKore_, ADiscountsCostMovementTakesItsAccountsCostCentreAndAnAccountWithoutCostAccountingLosesItsOwn)
{
    const int32_t mitKst = this->konto("6000", saAufwand);
    koreVerteilung(mitKst, {"100"});
    const int32_t ohne = this->konto("6200", saAufwand);
    const auto a = belegBuchen(rechnungArt, "S1", datum(2024, 3, 5), 0, {{mitKst, bank, "3"}});
    const auto c = belegBuchen(rechnungArt, "S2", datum(2024, 3, 5), 0, {{ohne, bank, "30"}});
    ASSERT_FALSE(a.empty() || c.empty());
    for (const int32_t kb : {a[0].first, c[0].first})
        for (const int32_t id : koreIDs(kb))
            entfernen<TBaseKoreBewegung>(id);
    const int32_t skonto = koreBewegung(a[0].first, "", "-3", datum(2024, 3, 5));
    koreBewegung(c[0].first, "K2", "-3", datum(2024, 3, 5));
    werkzeug({"Intern", "Kore", "kore skontokonto ohne kst/ktr"}, false);
    TBaseKoreBewegung k;
    ASSERT_TRUE(LiesID(k, skonto));
    EXPECT_EQ(k.fKostenstelle_ID, kst["K1"]);
    EXPECT_EQ(k.LKst_Code().trimmed(), QStringLiteral("K1"));

    werkzeug({"Intern", "korrekturprogramme", "Kore bei \"ohne Kore\" Konto"}, false);
    EXPECT_TRUE(koreIDs(c[0].first).empty());
    EXPECT_EQ(koreIDs(a[0].first), (std::vector<int32_t> {skonto})) << "an account with cost accounting keeps its own";
}

// Creating the missing cost movements asks first; declined, nothing is made; confirmed, the
// account's movements get theirs and the account is logged with its count.
TEST_F(InternKore_, CreatingTheMissingCostMovementsAsksFirstAndLogsTheAccountWithItsCount)
{
    const int32_t konto = this->konto("6000", saAufwand);
    koreVerteilung(konto, {"100"});
    const auto a = belegBuchen(rechnungArt, "B1", datum(2024, 3, 5), 0, {{konto, bank, "80"}});
    ASSERT_FALSE(a.empty());
    for (const int32_t id : koreIDs(a[0].first))
        entfernen<TBaseKoreBewegung>(id);
    const QString frage = QStringLiteral("Achtung!\r\nBei Buchungen auf Sachkonten mit Kostenrechnung ohne Kore-Buchungen werden diese angelegt!");
    ui.services.ExpectMessage(frage, mrNo);
    werkzeug({"Intern", "Hilfsprogramme", "Korebuchungen erstellen..."}, false);
    EXPECT_TRUE(koreIDs(a[0].first).empty());

    ui.services.ExpectMessage(frage, mrYes);
    werkzeug({"Intern", "Hilfsprogramme", "Korebuchungen erstellen..."}, true);
    EXPECT_EQ(aufteilung(a[0].first), (std::vector<QString> {QStringLiteral("K1 80")}));
    EXPECT_TRUE(geloggt(QStringLiteral("6000: 1 Buchungen"))) << zeilen.join(u'\n').toStdString();
}

// The check's second pass: a cost movement dated away from its account movement's voucher date
// is reported by how far, one without account movement outside every fiscal year as such.
TEST_F(InternKore_, TheCheckReportsCostMovementsDatedAwayFromTheirVoucher)
{
    const int32_t konto = this->konto("6000", saAufwand);
    koreVerteilung(konto, {"100"});
    const auto a = belegBuchen(rechnungArt, "W1", datum(2024, 3, 5), 0, {{konto, bank, "100"}});
    ASSERT_FALSE(a.empty());
    for (const int32_t id : koreIDs(a[0].first))
        entfernen<TBaseKoreBewegung>(id);
    const struct {
        int32_t kb;
        TDateTime datum;
        const char* meldung;
    } faelle[] = {
        {a[0].first, datum(2024, 3, 20), nullptr},
        {a[0].first, datum(2024, 4, 10), "Kore-Bewegung datum <> belegdatum "},
        {a[0].first, datum(2023, 12, 1), "Kore-Bewegung im FALSCHEN Buchungsjahr "},
        {0, datum(1990, 6, 1), "Kore-Bewegung datum nicht in einem Buchungsjahr "},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datum.ToDate().toString(Qt::ISODate).toStdString());
        koreBewegung(f.kb, "K1", "100", f.datum);
        werkzeug({"Intern", "Diverse", "Kore Prüfen"}, true);
        const QString ende = QStringLiteral(" KORE: ") + f.datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        bool gefunden = false;
        for (const QString& z : zeilen)
            gefunden = gefunden || (z.contains(ende) && (!f.meldung || z.contains(QString::fromUtf8(f.meldung))));
        EXPECT_EQ(gefunden, f.meldung != nullptr) << zeilen.join(u'\n').toStdString();
        for (const int32_t id : InternWerkzeuge::AlleIDs<TBaseKoreBewegung>())
            entfernen<TBaseKoreBewegung>(id);
    }
}

namespace {

// The journal entry of an account movement.
int32_t kopfVon(int32_t kb)
{
    TBaseKontoBewegung m;
    EXPECT_TRUE(LiesID(m, kb)) << kb;
    return m.fJouHead_ID;
}

int32_t koreKopf(int32_t id)
{
    TBaseKoreBewegung k;
    EXPECT_TRUE(LiesID(k, id)) << id;
    return k.fJouHead_ID;
}

} // namespace

// The copied-entry repair's client: vouchers of 100.00 on a cost account whose cost movements an
// older copy left naming another journal entry, and the day each entry was created.
class InternKoreKopie_ : public InternKore_ {
protected:
    void SetUp() override
    {
        InternKore_::SetUp();
        if (HasFatalFailure())
            return;
        kostenKonto = this->konto("6000", saAufwand);
        koreVerteilung(kostenKonto, {"100"});
    }
    // A voucher of the line pairs (none: 100.00 from the cost account to the bank), created on
    // that day, its cost movements made by the cost booking; its first debit movement.
    int32_t beleg(const char* nr, TDateTime erstellt, std::initializer_list<Zeile> zeilen = {})
    {
        int32_t erste = 0;
        belegMit(nr, erstellt, zeilen, erste);
        return erste;
    }
private:
    void belegMit(const char* nr, TDateTime erstellt, std::initializer_list<Zeile> zeilen, int32_t& erste)
    {
        const auto ids = zeilen.size() != 0 ? belegBuchen(rechnungArt, nr, datum(2024, 3, 5), 0, zeilen)
                                            : belegBuchen(rechnungArt, nr, datum(2024, 3, 5), 0, {{kostenKonto, bank, "100"}});
        ASSERT_FALSE(ids.empty());
        erste = ids[0].first;
        // the cost movements as the program's cost booking makes them
        for (const auto& [soll, haben] : ids)
            for (const int32_t kb : {soll, haben}) {
                TKontoBewegung m;
                ASSERT_TRUE(LiesID(m, kb)) << kb;
                if (m.fKonto_ID == kostenKonto)
                    gebucht([&] { Kore::RemoteKoreBuchung2(m, false); });
            }
        gebucht([&] {
            TBaseJournalHeader h;
            ASSERT_TRUE(LiesID(h, kopfVon(ids[0].first)));
            h.SErstellungsdatum(erstellt);
            h.GetPB()->Update();
            ASSERT_EQ(h.GetPB()->status(), 0);
        });
    }
protected:
    // The only cost movement of an account movement, made to name that journal entry and to
    // carry that amount (nullptr: as booked).
    int32_t koreVerbiegen(int32_t kb, int32_t kopf, const char* betrag = nullptr)
    {
        const std::vector<int32_t> ids = koreIDs(kb);
        EXPECT_EQ(ids.size(), 1u) << "the booking makes one cost movement";
        if (ids.empty())
            return 0;
        gebucht([&] {
            TBaseKoreBewegung k;
            ASSERT_TRUE(LiesID(k, ids[0]));
            k.fJouHead_ID = kopf;
            if (betrag)
                k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = C(betrag);
            k.GetPB()->Update();
            ASSERT_EQ(k.GetPB()->status(), 0);
        });
        return ids[0];
    }
    // The log lines of the cost check.
    QStringList befunde() const { return zeilen.filter(QStringLiteral("Kore-Bewegung")); }
    // The text the check names an account movement by.
    static QString bewegungText(int32_t kb)
    {
        TKontoBewegung m;
        EXPECT_TRUE(LiesID(m, kb));
        return InternHilfen::kopfText(m.fJouHead_ID) + u' ' + m.IdText();
    }

    int32_t kostenKonto = 0;
};

// Entries created after 2013 are walked from the latest backwards: a cost movement naming
// another entry takes that of its account movement, and the movements so repaired are checked.
// The walk ends at the first entry created before 2014: it and the entries behind it stay.
TEST_F(InternKoreKopie_, CopiedEntriesFrom2014OnGetTheirCostMovementsBackAndThoseAreChecked)
{
    const int32_t dahinter = beleg("C0", datum(2015, 2, 1));
    const int32_t alt = beleg("C1", datum(2013, 12, 31));
    const int32_t richtig = beleg("C2", datum(2014, 1, 1));
    const int32_t falsch = beleg("C3", datum(2024, 3, 5));
    const int32_t eigen = beleg("C4", datum(2024, 3, 6));
    ASSERT_FALSE(HasFailure());
    const int32_t vorlage = kopfVon(alt);
    const int32_t k0 = koreVerbiegen(dahinter, vorlage), k1 = koreVerbiegen(alt, kopfVon(richtig));
    const int32_t k2 = koreVerbiegen(richtig, vorlage), k3 = koreVerbiegen(falsch, vorlage, "90");
    // an entry whose cost movement names it is not checked, whatever its amount
    const int32_t k4 = koreVerbiegen(eigen, kopfVon(eigen), "90");
    // a cost movement of a customer's movement is repaired, but only G/L movements are checked
    const int32_t kunde = beleg("C5", datum(2024, 3, 7), {{kundeKto, bank, "100"}});
    koreBewegung(kunde, "K1", "100", datum(2024, 3, 5));
    const int32_t k5 = koreVerbiegen(kunde, vorlage);

    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) {
        EXPECT_EQ(static_cast<TfmProtokollD*>(f)->meTitel->toPlainText(), QStringLiteral("Prüfe Kore..."));
        f->SetModalResult(mrOk);
    });
    werkzeug({"Intern", "korrekturprogramme3", "kopierte Buchung KoreKorrektur"}, false);
    EXPECT_EQ(koreKopf(k2), kopfVon(richtig));
    EXPECT_EQ(koreKopf(k3), kopfVon(falsch));
    EXPECT_EQ(koreKopf(k4), kopfVon(eigen));
    EXPECT_EQ(koreKopf(k5), kopfVon(kunde));
    EXPECT_EQ(koreKopf(k1), kopfVon(richtig)) << "created before 2014";
    EXPECT_EQ(koreKopf(k0), vorlage) << "behind the first entry before 2014";
    const QStringList b = befunde();
    ASSERT_EQ(b.size(), 1) << zeilen.join(u'\n').toStdString();
    EXPECT_TRUE(b[0].contains(QStringLiteral("Kore-Bewegung Betrag Falsch bei ") + bewegungText(falsch) + QStringLiteral(" Diff: ")))
        << b[0].toStdString();

    // a second run finds nothing left to repair
    werkzeug({"Intern", "korrekturprogramme3", "kopierte Buchung KoreKorrektur"}, false);
    EXPECT_TRUE(befunde().isEmpty()) << zeilen.join(u'\n').toStdString();
}

// Each entry is repaired in one transaction: an error on its second cost movement takes back
// its first, ends the run, and the later entries repaired before stay so.
TEST_F(InternKoreKopie_, AnErrorInsideAnEntryTakesBackThatEntryAndKeepsTheLaterOnes)
{
    using Inject = void (*)(int16_t, int16_t, int32_t);
    auto inject = reinterpret_cast<Inject>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
    ASSERT_NE(inject, nullptr);
    const int32_t vorlage = beleg("V0", datum(2014, 5, 1));
    const int32_t zweiZeilen = beleg("V1", datum(2024, 3, 5), {{kostenKonto, bank, "100"}, {kostenKonto, bank, "40"}});
    const int32_t spaeter = beleg("V2", datum(2024, 3, 6));
    ASSERT_FALSE(HasFailure());
    std::vector<int32_t> erste;
    for (const int32_t kb : InternWerkzeuge::AlleIDs<TBaseKontoBewegung>())
        if (kopfVon(kb) == kopfVon(zweiZeilen) && bewegung(kb)->fKonto_ID == kostenKonto)
            erste.push_back(kb);
    ASSERT_EQ(erste.size(), 2u);
    // the first line's cost movement is reported after its repair, before the second one is written
    const int32_t a = koreVerbiegen(erste[0], kopfVon(vorlage), "90"), b = koreVerbiegen(erste[1], kopfVon(vorlage));
    const int32_t c = koreVerbiegen(spaeter, kopfVon(vorlage));
    bool eingespielt = false;
    TZeilenBroadcastRecv stoerung(ProtokollStufeStandard, [&](const QString& z) {
        if (!eingespielt && z.contains(QStringLiteral("Kore-Bewegung Betrag Falsch bei "))) {
            inject(3, 5, 1);
            eingespielt = true;
        }
    });
    ui.services.ExpectModal(QStringLiteral("fmMkDBError"), [](TFormBase* fehler) { fehler->close(); });
    werkzeug({"Intern", "korrekturprogramme3", "kopierte Buchung KoreKorrektur"}, true);
    EXPECT_TRUE(eingespielt);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(koreKopf(c), kopfVon(spaeter)) << "repaired before the error";
    EXPECT_EQ(koreKopf(a), kopfVon(vorlage)) << "taken back with its entry";
    EXPECT_EQ(koreKopf(b), kopfVon(vorlage));
}

// The main window's check of cost types against accounts: a cost movement of the current year
// whose cost type is not coded as its G/L account is reported, one coded so is not; nothing is
// written.
TEST_F(InternKore_, TheCostTypeCheckReportsCostTypesNotCodedAsTheirAccount)
{
    const int32_t fremd = this->konto("6000", saAufwand);
    koreVerteilung(fremd, {"100"});
    const int32_t passend = this->konto("6100", saAufwand);
    const int32_t art6100 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("6100")); })->fID;
    zuordnung(passend, kkKostenstellen, [&](TBaseSachkontoKst& a) {
        a.fKostenstelle_ID = kst["K1"];
        a.fKostenart_ID = art6100;
        a.fProfitcenter_ID = pc;
    });
    const auto a = belegBuchen(rechnungArt, "T1", datum(2024, 3, 5), 0, {{fremd, bank, "100"}});
    const auto b = belegBuchen(rechnungArt, "T2", datum(2024, 3, 6), 0, {{passend, bank, "50"}});
    ASSERT_FALSE(a.empty() || b.empty());
    for (const int32_t kb : {a[0].first, b[0].first}) {
        TKontoBewegung m;
        ASSERT_TRUE(LiesID(m, kb));
        gebucht([&] { Kore::RemoteKoreBuchung2(m, false); });
    }
    ASSERT_FALSE(koreIDs(a[0].first).empty() || koreIDs(b[0].first).empty());
    const int32_t kostenVorher = int32_t(InternWerkzeuge::AlleIDs<TBaseKoreBewegung>().size());

    werkzeug({"Intern", "Diverse", "Kore Prüfen (Sachkonto = Koart)"}, true);
    TKontoBewegung m;
    ASSERT_TRUE(LiesID(m, a[0].first));
    const QString text = InternHilfen::kopfText(m.fJouHead_ID) + u' ' + m.IdText();
    const QStringList gemeldet = zeilen.filter(QStringLiteral("Kostenart nicht Sachkontoktonr "));
    ASSERT_EQ(gemeldet.size(), 1) << zeilen.join(u'\n').toStdString();
    EXPECT_TRUE(gemeldet[0].contains(QStringLiteral("Kostenart nicht Sachkontoktonr ") + text)) << gemeldet[0].toStdString();
    EXPECT_EQ(int32_t(InternWerkzeuge::AlleIDs<TBaseKoreBewegung>().size()), kostenVorher);
    EXPECT_EQ(aufteilung(a[0].first), (std::vector<QString> {QStringLiteral("K1 100")})) << "the check writes nothing";
}
