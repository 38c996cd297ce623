// The cost lines of imported bookings on a voucher typed in the booking dialog: the last line of an
// account movement takes the exact rest in every currency part, the check of a movement's cost
// movements against its amount, the codes of a side, and cost lines without account movement.

#include "app/bookingimport/ImportKore.h"
#include "app/kore/tests/KoreFixture.h"

#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QScopeGuard>

namespace {

class ImportKoreZeilen : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        alteSenke = SetIEMsgSink([this](const TIEMsg& m) { meldungen << QString::number(m.Level()) + u' ' + m.Text(); });
        ImportKore::StandZuruecksetzen();
    }
    void TearDown() override
    {
        SetIEMsgSink(alteSenke);
        ImportKore::StandZuruecksetzen();
        KoreBuchung::TearDown();
    }

    // A voucher typed on an expense account with a one-way split over K1, its cost movements taken
    // away again so that the import's lines alone make them: the expense movement.
    std::unique_ptr<TKontoBewegung> aufwand(const char* ktonr, const char* nr, const char* betrag)
    {
        const int32_t konto = kontoVon(sachkonto(ktonr, saAufwand));
        koreVerteilung(konto, {"100"});
        if (!dialog)
            oeffnen();
        tippen({"15032024", "1", QString::fromLatin1(nr), QString::fromLatin1(ktonr), "2800", QString::fromLatin1(betrag), "Aufwand"});
        const auto kbs = kontoBewegungen(konto, 0);
        EXPECT_EQ(kbs.size(), 1u);
        if (kbs.empty())
            return nullptr;
        auto kb = kbLesen(kbs[0]);
        Kore::InTransaktion([&] { Kore::KoreBewegungenLoeschen(*kb); });
        EXPECT_TRUE(bewegungen(kb->fID).empty());
        return kb;
    }

    // A cost line on a cost centre with its book and euro parts.
    std::unique_ptr<TKoreBewegung> zeile(const char* stelle, const char* buch, const char* euro, int32_t waehrung)
    {
        auto q = std::make_unique<TKoreBewegung>();
        q->Init();
        // Without a date of its own a line takes its movement's document date.
        q->SDatum(TDateTime());
        q->fWaehrung_1_ID = waehrung;
        q->fBetrag = C(buch);
        q->fBetrag_Euro = C(euro);
        q->fBetrag_Fremd = C(buch);
        q->fKostenstelle_ID = kst[stelle];
        q->fKostenart_ID = koart;
        q->fProfitcenter_ID = pc;
        return q;
    }

    void buchen(TKoreBewegung& q, TKontoBewegung* kb, const QString& text = QString())
    {
        ImportKore::TKoreImportZeile z;
        z.Bewegung = &q;
        z.KontoBewegung = kb;
        z.IstFuerSoll = kb ? bool(kb->fSollbuchung) : true;
        z.Buchungstext = text;
        z.HeaderText = QStringLiteral("Beleg B1");
        Kore::InTransaktion([&] { ImportKore::BucheKoreZeile(z); });
    }

    QStringList meldungen;
    TIEMsgSink alteSenke;
};

} // namespace

TEST_F(ImportKoreZeilen, ThreeCostLinesOfAMovementCarryItToTheCentAndPassTheCheck)
{
    auto kb = aufwand("6000", "B1", "100,00");
    ASSERT_TRUE(kb);
    ImportKore::RestBetragNeu();
    for (auto [stelle, buch] : {std::pair {"K1", "33.33"}, std::pair {"K2", "33.33"}, std::pair {"K3", "33.34"}}) {
        auto q = zeile(stelle, buch, buch, kb->fWaehrung_1_ID);
        buchen(*q, kb.get());
    }
    EXPECT_EQ(aufteilung(kb->fID), (std::vector<QString> {"K1 33.33", "K2 33.33", "K3 33.34"}));
    EXPECT_EQ(summe(bewegungen(kb->fID)), C("100")) << "the cost centres carry the whole expense";
    // The running sum of the movement holds the three lines.
    ASSERT_TRUE(ImportKore::Stand().RestBetrag);
    EXPECT_EQ(ImportKore::Stand().RestBetrag->LBetragPrimaer(), C("100"));
    EXPECT_EQ(monatsSalden(), C("100")) << "the cost balances follow the movements";
    // The split adds up: the check passes without a message.
    meldungen.clear();
    EXPECT_NO_THROW(ImportKore::PruefeKoreBewegungen(*kb, QStringLiteral("Beleg B1")));
    EXPECT_TRUE(meldungen.filter(QStringLiteral("Kore-Bewegung")).isEmpty()) << meldungen.join(u'\n').toStdString();
}

TEST_F(ImportKoreZeilen, TheCheckOfAMovementWarnsOfCentsAndRefusesMore)
{
    const struct {
        const char *ktonr, *nr, *betrag, *kore;
        bool fehler;
    } faelle[] = {
        {"6000", "B1", "100,02", "100.00", false}, // two cents: rounding, logged
        {"6100", "B2", "100,00", "100.10", true},  // ten cents: a wrong split
        // A million with 9.99 missing was only a warning once (a share of the total); now an error.
        {"6200", "B3", "1000000,00", "999990.01", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ktonr);
        auto kb = aufwand(f.ktonr, f.nr, f.betrag);
        ASSERT_TRUE(kb);
        // A line that does not complete the movement keeps its amount.
        ImportKore::RestBetragNeu();
        auto q = zeile("K1", f.kore, f.kore, kb->fWaehrung_1_ID);
        buchen(*q, kb.get());
        ASSERT_EQ(bewegungen(kb->fID).size(), 1u);
        EXPECT_EQ(bewegungen(kb->fID)[0].betrag, C(f.kore));
        meldungen.clear();
        if (f.fehler) {
            try {
                ImportKore::PruefeKoreBewegungen(*kb, QStringLiteral("Beleg"));
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Kore-Bewegung Betrag Falsch bei Beleg Konto ")))
                    << e.Message().toStdString();
            }
        } else {
            EXPECT_NO_THROW(ImportKore::PruefeKoreBewegungen(*kb, QStringLiteral("Beleg")));
            EXPECT_EQ(meldungen.filter(QStringLiteral("Kore-Bewegung Betrag geringfügig Falsch bei Beleg Konto ")).size(), 1)
                << meldungen.join(u'\n').toStdString();
        }
    }
}

TEST_F(ImportKoreZeilen, MissingAndSuperfluousCostMovementsAreRefused)
{
    auto kb = aufwand("6000", "B1", "50,00");
    ASSERT_TRUE(kb);
    try {
        ImportKore::PruefeKoreBewegungen(*kb, QStringLiteral("Beleg"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Kore-Bewegung fehlt bei Beleg Konto 6000"))) << e.Message().toStdString();
    }
    // The bank side keeps no cost accounting: a cost line on it is passed over with a message.
    int32_t bank = 0;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fJouHead_ID == kb->fJouHead_ID && b.fID != kb->fID)
            bank = b.fID;
    ASSERT_NE(bank, 0);
    auto gegen = kbLesen(bank);
    EXPECT_NO_THROW(ImportKore::PruefeKoreBewegungen(*gegen, QStringLiteral("Beleg")));
}

TEST_F(ImportKoreZeilen, ACodeOfTheSideReplacesTheCostCentreAndMustExist)
{
    auto kb = aufwand("6000", "B1", "80,00");
    ASSERT_TRUE(kb);
    Kore::InTransaktion([&] { ImportKore::KoreAusKostCode(kb.get(), nullptr, QStringLiteral("K2"), QString(), false); });
    EXPECT_EQ(aufteilung(kb->fID), (std::vector<QString> {"K2 80"}));
    // On an account of cost centres and cost objects a code that only a cost object has fails.
    qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); });
    sachkontoAendern(kb->fKonto_ID, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKstUndKtr); });
    try {
        Kore::InTransaktion([&] { ImportKore::KoreAusKostCode(kb.get(), nullptr, QStringLiteral("T1"), QString(), false); });
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Kostenstelle T1 nicht gefunden!"));
    }
    EXPECT_EQ(aufteilung(kb->fID), (std::vector<QString> {"K2 80"})) << "the failed code leaves what was there";
}

TEST_F(ImportKoreZeilen, CostLinesWithoutAccountMovementShareOneCostVoucher)
{
    const int32_t eur = [] {
        TBaseWaehrung w;
        w.GetPB()->First();
        return int32_t(w.fID);
    }();
    ASSERT_NE(eur, 0);
    for (auto [stelle, buch] : {std::pair {"K1", "12.50"}, std::pair {"K2", "7.50"}}) {
        auto q = zeile(stelle, buch, buch, eur);
        q->SDatum(TDateTime::EncodeDate(2024, 3, 20));
        q->SBelegdatum(TDateTime::EncodeDate(2024, 3, 20));
        q->SBelegnummer(QStringLiteral("K77"));
        buchen(*q, nullptr, QStringLiteral("Umlage Miete"));
    }
    ASSERT_NE(ImportKore::Stand().JouHeadID, 0) << "the voucher the first line opened";
    const auto z = bewegungen(0, ImportKore::Stand().JouHeadID);
    ASSERT_EQ(z.size(), 2u) << "the second line continues the first one's voucher";
    EXPECT_EQ(summe(z), C("20")) << "both lines, on the debit side";
    TBaseJournalHeader jh;
    ASSERT_TRUE(LiesID(jh, ImportKore::Stand().JouHeadID));
    EXPECT_EQ(jh.LJournalart_Nr(), jaKore);
    EXPECT_EQ(jh.LKore_Buchungstext().trimmed(), QStringLiteral("Umlage Miete"));
}
