// Next numbers of cash-basis documents from the counters of their document types, counters that
// borrow another type's counter, and counters that name each other in a circle.

#include "datamodel/posting/EARecordExJournal.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/tests/MandantFixture.h"

#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

namespace {

// The tests share no stored state of their own here. belegart() inserts the document types,
// nummer() asks GetNextOPNummer for a number, and gelesen() reads a type again by id, so that
// counters are compared as stored and not as the test's own object still holds them.
class EAOPNummer : public MandantFixture {
protected:
    // A counter may hold a number or the name of another type, and both go through the same two
    // text parameters. Without the last argument the counter for offers and templates stays empty.
    std::unique_ptr<TBaseBelegart> belegart(int32_t code, const QString& name, const QString& rechnungZaehler,
        const QString& vorlageZaehler = QString())
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
            b.fCode = code;
            b.SBezeichnung(name);
            b.SLetzteBelegnummer(rechnungZaehler);
            b.SLetzteVorlageNr(vorlageZaehler);
        });
    }

    // The header exists only in memory, so a call can change nothing but a counter. The fixed date
    // matters where a first number contains the year. An empty eigene serves for previews, "AUTO"
    // asks for the next number, and other text is the user's own number.
    static QString nummer(int32_t belegartId, TFakturierungArt art, bool save, const QString& eigene = QString())
    {
        TBaseEAOPHeader h;
        h.Init();
        h.fBelegart_ID = belegartId;
        h.SArt_Nr(art);
        h.SNummer(eigene);
        h.SDatum(datum(2024, 5, 17));
        return GetNextOPNummer(h, save);
    }

    // A failed read is reported without ending the test, because EXPECT_EQ does not stop; the
    // object is returned in that case too.
    static std::unique_ptr<TBaseBelegart> gelesen(int32_t id)
    {
        auto b = std::make_unique<TBaseBelegart>();
        b->SetKeyID(id);
        b->GetPB()->Curr();
        EXPECT_EQ(b->GetPB()->status(), 0);
        return b;
    }
};

TEST_F(EAOPNummer, ACounterNamingAnotherTypeCountsThere)
{
    auto re = belegart(701, QStringLiteral("XRE"), QStringLiteral("XAR"));
    auto ar = belegart(702, QStringLiteral("XAR"), QStringLiteral("R-0017"));

    // XRE holds "XAR", the name of the second type, so the count goes on there: R-0017 gives
    // R-0018.
    EXPECT_EQ(nummer(re->fID, faRechnung, false), QStringLiteral("R-0018"));
    EXPECT_EQ(gelesen(ar->fID)->LLetzteBelegnummer(), QStringLiteral("R-0017")) << "without save nothing is stored";

    // The preview above used nothing up, so the saving call returns the same R-0018 and only now
    // moves the counter of XAR.
    EXPECT_EQ(nummer(re->fID, faRechnung, true, QStringLiteral("AUTO")), QStringLiteral("R-0018"));
    EXPECT_EQ(gelesen(ar->fID)->LLetzteBelegnummer(), QStringLiteral("R-0018"));
    EXPECT_EQ(gelesen(re->fID)->LLetzteBelegnummer(), QStringLiteral("XAR")) << "the borrowing type keeps its reference";
}

TEST_F(EAOPNummer, InvoicesAndOtherKindsUseTheirOwnCounters)
{
    auto re = belegart(703, QStringLiteral("XRE"), QStringLiteral("R-0005"), QStringLiteral("V-0041"));
    EXPECT_EQ(nummer(re->fID, faRechnung, false), QStringLiteral("R-0006"));
    // Offers and templates count in the same second counter. The offer is only previewed, so the
    // template below gets V-0042 again.
    EXPECT_EQ(nummer(re->fID, faAngebot, false), QStringLiteral("V-0042"));
    EXPECT_EQ(nummer(re->fID, faVorlage, true, QStringLiteral("AUTO")), QStringLiteral("V-0042"));
    const auto danach = gelesen(re->fID);
    EXPECT_EQ(danach->LLetzteVorlageNr(), QStringLiteral("V-0042"));
    EXPECT_EQ(danach->LLetzteBelegnummer(), QStringLiteral("R-0005"));
}

TEST_F(EAOPNummer, AnOwnNumberIsStoredOnlyWhenItComparesGreaterAfterPadding)
{
    struct Fall { const char* nummer; const char* zaehlerDanach; };
    // Each case starts from R-0017. S-0001 wins although its digits are smaller, because the
    // letter takes part in the comparison.
    const Fall faelle[] = {
        { "R-77", "R-0017" },     // shorter, so smaller once padded with zeros
        { "R-0016", "R-0017" },
        { "R-0020", "R-0020" },
        { "S-0001", "S-0001" },
    };
    int32_t code = 710;
    for (const Fall& f : faelle) {
        // Codes 710 to 713 give the names Q1 to Q4, so every case counts in a type of its own and
        // no result carries over to the next.
        auto ar = belegart(code, QStringLiteral("Q%1").arg(code - 709), QStringLiteral("R-0017"));
        ++code;
        const QString eigene = QString::fromLatin1(f.nummer);
        // The user's number comes back unchanged, even where it is too small to move the counter.
        EXPECT_EQ(nummer(ar->fID, faRechnung, true, eigene), eigene);
        EXPECT_EQ(gelesen(ar->fID)->LLetzteBelegnummer(), QString::fromLatin1(f.zaehlerDanach)) << f.nummer;
    }
}

TEST_F(EAOPNummer, FirstNumbersWithoutACounter)
{
    auto leer = belegart(720, QStringLiteral("XLE"), QString());
    // The first invoice number is "2", the year of the document date and a five-digit count: 2,
    // 2024, 00001. The first offer number has no year.
    EXPECT_EQ(nummer(leer->fID, faRechnung, false), QStringLiteral("2202400001"));
    EXPECT_EQ(nummer(leer->fID, faAngebot, false), QStringLiteral("V001"));
    EXPECT_EQ(nummer(leer->fID, faRechnung, true, QStringLiteral("AUTO")), QStringLiteral("2202400001"));
    EXPECT_EQ(gelesen(leer->fID)->LLetzteBelegnummer(), QStringLiteral("2202400001"));
}

TEST_F(EAOPNummer, ACounterHoldingItsOwnTypesNameEndsTheSearch)
{
    auto selbst = belegart(730, QStringLiteral("XS1"), QStringLiteral("XS1"));
    // A type that names itself is not reported as a circle; its text is counted up like a number.
    // The expected value comes from IncStr too, so the test pins down where the search ends, not
    // how the text is incremented.
    EXPECT_EQ(nummer(selbst->fID, faRechnung, false), IncStr(QStringLiteral("XS1"), 1));
}

TEST_F(EAOPNummer, CountersNamingEachOtherInACircleAreReported)
{
    auto a = belegart(740, QStringLiteral("XKA"), QStringLiteral("XKB"));
    auto b = belegart(741, QStringLiteral("XKB"), QStringLiteral("XKC"));
    auto c = belegart(742, QStringLiteral("XKC"), QStringLiteral("XKA"));
    // The search starts once from each member of the circle XKA, XKB, XKC, so detection must not
    // depend on the entry point.
    for (int32_t id : { a->fID, b->fID, c->fID }) {
        try {
            nummer(id, faRechnung, true, QStringLiteral("AUTO"));
            // ADD_FAILURE records the failure without throwing, so the remaining starting points
            // are still tried.
            ADD_FAILURE() << "a circle of counters must not give a number";
        } catch (const EValidationViolation& e) {
            // The path may begin at any of the three types, but must list them in the order in
            // which they refer to each other.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("XKA -> XKB -> XKC")) || e.Message().contains(QStringLiteral("XKB -> XKC -> XKA"))
                || e.Message().contains(QStringLiteral("XKC -> XKA -> XKB")))
                << e.Message().toStdString();
        }
    }
    // This runs after all three saving calls, so a counter written before the exception would show
    // up here.
    for (int32_t id : { a->fID, b->fID, c->fID })
        EXPECT_TRUE(gelesen(id)->LLetzteBelegnummer().startsWith(QStringLiteral("XK"))) << "no counter is overwritten";
}

} // namespace
