// Tolerated status sets, the engine error and the German texts.

#include "base/records/tests/RecordsFixture.h"

TEST(StatusSet, InclExclKeepTheDesignedOrder)
{
    TStatusSet s({84, 85});
    // 84 is already in the set, so merging {22, 84} into {84, 85} gives three entries in ascending
    // order, not four.
    s.Incl({22, 84});
    EXPECT_EQ(s.List(), (std::vector<int16_t> {22, 84, 85}));
    s.Excl({84});
    EXPECT_EQ(s.List(), (std::vector<int16_t> {22, 85}));
    EXPECT_FALSE(s.IsIn(84));
    EXPECT_TRUE(s.IsIn(85));
    EXPECT_FALSE(s.IsIn(0));
}

TEST(StatusSet, IncludeAllToleratesEverythingAndIgnoresExcl)
{
    TStatusSet s({4});
    s.fIncludeAll = true;
    // The flag outranks the list and turns Excl into a no-op: 4 stays listed, while 9 and 3014
    // count as members without being listed.
    s.Excl({4});
    for (int16_t st : {int16_t(4), int16_t(9), int16_t(3014)})
        EXPECT_TRUE(s.IsIn(st));
    EXPECT_EQ(s.List().size(), 1u);
}

TEST(StatusSet, TheListStopsBelow256Entries)
{
    TStatusSet s;
    std::vector<int16_t> many(255);
    for (int i = 0; i < 255; ++i)
        many[size_t(i)] = int16_t(i + 1);
    // This form takes a pointer and a count. 254 values go in, 500 becomes entry 255, and 501
    // would be entry 256 and raises.
    s.Incl(many.data(), 254);
    EXPECT_EQ(s.Size(), 254);
    s.Incl({500});
    try {
        s.Incl({501});
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SSMkAcc.TStatusSet.Incl"));
    }
}

TEST(MkError, MessageLinesAndStatus)
{
    auto* ctx = new TMkContext();
    ctx->fStatus = 4;
    ctx->fOp = 5;
    ctx->fFileName = QStringLiteral("/data/Konto.dat");
    EMkError e(ctx);
    // Exactly four parts also means there is no trailing line break, which would add an empty
    // fifth part.
    const QStringList lines = e.Message().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Microkernel Database Engine"));
    EXPECT_EQ(lines[1], QStringLiteral("Status: 'Schlüssel nicht gefunden' (4)"));
    EXPECT_EQ(lines[2], QStringLiteral("Operation: 'Datensatz gleich dem Schlüssel lesen' (5)"));
    EXPECT_EQ(lines[3], QStringLiteral("Datei: '/data/Konto.dat'"));
    EXPECT_EQ(e.GetStatus(), 4);

    auto* biased = new TMkContext();
    biased->fStatus = 84;
    biased->fOp = 105;
    // 105 is the known operation 5 plus 100; the text lookup takes the number as it stands and
    // falls back.
    EXPECT_TRUE(EMkError(biased).Message().contains(QStringLiteral("Operation: 'Unbekannt' (105)")));
    // Without a context the error still answers, with status -1.
    EXPECT_EQ(EMkError(nullptr).GetStatus(), -1);
}

TEST(MkError, TextsOfStatusesAndOperations)
{
    EXPECT_EQ(StatusTextCount(), 249);
    // Besides known codes the table probes gaps (70, 108) and a negative number, which must give
    // the fallback text.
    const std::pair<int16_t, const char*> statuses[] = {
        {0, "OK"}, {9, "Dateiende erreicht"}, {22, "Datenpuffer zu kurz"}, {78, "Verklemmung(Deadlock) aufgetreten"},
        {80, "Datensatzkonflikt (Datensatz wurde geändert)"}, {88, "Inkompatibler Dateiöffnungsmodus"},
        {3014, "Der MicroKernel Router kann keine Engine finden"}, {70, "Unbekannt"}, {108, "Unbekannt"},
        {-1, "Unbekannt"}};
    for (const auto& [code, text] : statuses)
        EXPECT_EQ(GetStatusStr(code), QString::fromUtf8(text)) << code;
    EXPECT_EQ(GetOperationStr(37), QStringLiteral("Vorhergehende Datensätze lesen  erweitert"));
    EXPECT_EQ(GetOperationStr(1319), QStringLiteral("Unbekannt"));
    EXPECT_EQ(GetOperationStr(55), QStringLiteral("Unbekannt"));
    TMkContext c;
    // A detail text is optional: 161 has one, while 4 gives an empty string.
    c.fStatus = 161;
    EXPECT_FALSE(c.GetStatStrDetail().isEmpty());
    c.fStatus = 4;
    EXPECT_TRUE(c.GetStatStrDetail().isEmpty());
}
