// Cash-basis documents and their lines over a real client database: the stored amounts and the
// open sum, the joined texts and stamps, the archive barcode, the additional text of a line and
// the document number a line prints.

#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "datamodel/records/tests/MandantFixture.h"

namespace {

// Stores cash-basis documents and lines in the test database and checks the values they compute,
// join or look up. A language and a fiscal year are inserted ahead of each test body because beleg
// and zeile store their IDs, and a document must exist before its lines, which carry its ID.
// Checks on stored values read the row through a second record object. The archive switch and the
// import hook are global, so a test that sets them affects later ones unless they are reset.
class EAOPTest : public MandantFixture {
protected:
    // Resetting here also covers a test that leaves early through a failed ASSERT or an exception.
    ~EAOPTest() override
    {
        glbBelegArchivAktiv = false;
        TEAOPHeader::ImportCompleteHook = nullptr;
    }

    std::unique_ptr<TBaseSprache> sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) {
        s.SSprache(QStringLiteral("DE"));
    });
    std::unique_ptr<TBaseBuchungsjahr> bj = qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([](TBaseBuchungsjahr& j) {
        j.SVon_Datum(TDateTime::EncodeDate(2026, 1, 1));
        j.SBis_Datum(TDateTime::EncodeDate(2026, 12, 31));
    });

    std::unique_ptr<TEAOPHeader> beleg(const QString& nummer, int32_t belegartID = 0)
    {
        return qktest::MandantTestDb::Insert<TEAOPHeader>([&](TEAOPHeader& h) {
            h.SArt_Nr(faRechnung);
            h.SDatum(datum(2026, 2, 1));
            h.SNummer(nummer);
            h.fBelegart_ID = belegartID;
            h.fSprache_ID = sprache->fID;
            h.fBuchungsjahr_ID = bj->fID;
        });
    }
    std::unique_ptr<TEAOPBewegung> zeile(const TEAOPHeader& h, TEAOPBewegungArt art, int32_t pos, const QString& belegnummer,
                                         const QString& zusatz = QString())
    {
        return qktest::MandantTestDb::Insert<TEAOPBewegung>([&](TEAOPBewegung& b) {
            b.fEAOPHeader_ID = h.fID;
            b.SEAOPBewegungArt_Nr(art);
            b.fPosIndex = pos;
            b.SBelegdatum(datum(2026, 2, 1));
            b.SBelegnummer(belegnummer);
            b.fBuchungsjahr_ID = bj->fID;
            // The setter is skipped for a null string, so a line can be inserted with its
            // additional text never touched. An empty but non-null string would still call it.
            if (!zusatz.isNull())
                b.SZusatzText(zusatz);
        });
    }
    static int segmente(int32_t bewegungID)
    {
        TBaseEAOPBewZusatztext s;
        // Both 4 and 9 may end the loop: the walk can stop because no segment matches the line or
        // because the table has no further record.
        s.GetPB()->SetStatusFilter({4, 9});
        // The key has to be set before RecFirstOfKey, which positions on the first segment of this
        // line.
        s.SetKeyREAOPBewegung(bewegungID);
        int n = 0;
        for (RecFirstOfKey(&s); s.GetPB()->status() == 0; s.GetPB()->Next())
            ++n;
        return n;
    }
    int32_t belegart(const QString& bezeichnung, const QString& barcode)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                   // Counts up within a test, so each document kind gets a code of its own,
                   // starting at 1. Only the ID is returned, as the row outlives the temporary
                   // record object.
                   b.fCode = ++fCode;
                   b.SBezeichnung(bezeichnung);
                   b.SBelArchBarcodeBelArt(barcode);
               })->fID;
    }
    int32_t fCode = 0;
};

TEST_F(EAOPTest, DocumentKeepsItsAmountsAndTheOpenSum)
{
    auto h = beleg(QStringLiteral("123"));
    h->fSummeRechnung = Currency::FromString(QStringLiteral("1200,55"));
    // Settlements are stored with a negative sign, so the open sum is an addition: 1200.55 +
    // (-1000.05) = 200.50.
    h->fSummeAusgleich = Currency::FromString(QStringLiteral("-1000,05"));
    h->GetPB()->Update();
    ASSERT_EQ(h->GetPB()->status(), 0);
    TEAOPHeader frisch;
    frisch.SetKeyID(h->fID);
    frisch.GetPB()->Curr();
    EXPECT_EQ(Currency(frisch.fSummeRechnung), Currency::FromString(QStringLiteral("1200,55")));
    EXPECT_EQ(frisch.LSummeOffen(), Currency::FromString(QStringLiteral("200,5")));
}

TEST_F(EAOPTest, TextsAndStampsJoinTheirParts)
{
    TEAOPHeader h;
    h.Init();
    struct Fall {
        const char* t1;
        const char* t2;
        const char* ergebnis;
    };
    // The line break appears only between two filled parts. With one part empty the other stands
    // alone, without a leading or trailing break.
    for (const Fall& f : {Fall {"Miete", "März", "Miete\r\nMärz"}, Fall {"", "März", "März"}, Fall {"Miete", "", "Miete"}}) {
        h.SBuchungstext_1(QString::fromUtf8(f.t1));
        h.SBuchungstext_2(QString::fromUtf8(f.t2));
        EXPECT_EQ(h.LBuchungstext(), QString::fromUtf8(f.ergebnis));
    }
    // A date value counts whole days and a time is a fraction of a day, so their sum is the moment
    // on that date.
    const TDateTime wann = TDateTime(double(datum(2026, 3, 4)) + double(TDateTime::EncodeTime(13, 14, 15, 0)));
    h.SErstelldatumzeit(wann);
    EXPECT_EQ(h.LErstelldatum(), datum(2026, 3, 4));
    EXPECT_EQ(h.LErstelldatumzeit().ToDateTime(), wann.ToDateTime());
    TEAOPBewegung b;
    b.Init();
    b.SVerarbeitungsdatumzeit(wann);
    EXPECT_EQ(b.LVerarbeitungsdatumzeit().ToDateTime(), wann.ToDateTime());
}

TEST_F(EAOPTest, ArchiveBarcodeIsNineCharactersAfterThePrefix)
{
    struct Fall {
        const char* bezeichnung;
        const char* barcode;
        const char* nummer;
        const char* ergebnis;
    };
    glbBelegArchivAktiv = true;
    // The prefix is the barcode text of the document kind, or its name when that text is empty.
    // Zeros fill the number until prefix and number make nine characters: "RE" and "123" need four
    // zeros. Seven digits fit exactly, and a longer number is kept whole, giving eleven characters
    // in the last case.
    for (const Fall& f : {Fall {"Ausgangsrechnung", "RE", "123", "RE0000123"}, Fall {"AR", "", "5", "AR0000005"},
                          Fall {"X1", "RE", "1234567", "RE1234567"}, Fall {"X2", "RE", "123456789", "RE123456789"}}) {
        auto h = beleg(QString::fromUtf8(f.nummer), belegart(QString::fromUtf8(f.bezeichnung), QString::fromUtf8(f.barcode)));
        EXPECT_EQ(h->LBarcode(), QString::fromUtf8(f.ergebnis));
        // Switching the archive off on the same object must empty the barcode at once, so the
        // switch has to be read at each call and the result not be kept.
        glbBelegArchivAktiv = false;
        EXPECT_EQ(h->LBarcode(), QString());
        glbBelegArchivAktiv = true;
    }
}

TEST_F(EAOPTest, IdTextAndAccount)
{
    TEAOPHeader h;
    h.Init();
    h.SNummer(QStringLiteral("7"));
    h.SDatum(datum(2026, 5, 6));
    // No kind was set, so the text also shows that a new document starts as an invoice. With no
    // account the text still ends in "Konto " and a blank.
    EXPECT_EQ(h.IdText(), QStringLiteral("Rechnung  7 vom 06.05.2026 Konto "));

    TBaseKonto konto;
    konto.Init();
    konto.fID = 42;
    konto.SKontoart_Nr(kaLieferantenkonto);
    // Setting the account copies its kind too, so both are known without the account being stored
    // in the database.
    h.SKonto(&konto);
    EXPECT_EQ(h.fKonto_ID, 42);
    EXPECT_EQ(h.LKontoart_Nr(), kaLieferantenkonto);
    h.SKonto(nullptr);
    // The two fields mark none differently: the account ID becomes 0, but the kind becomes -1.
    EXPECT_EQ(h.fKonto_ID, 0);
    EXPECT_EQ(h.fKontoart_ID, -1);
}

TEST_F(EAOPTest, ImportCompletionGoesThroughTheDocumentModelAndRereads)
{
    auto h = beleg(QStringLiteral("1"));
    // Without a hook the completion must fail loudly and not simply be skipped.
    EXPECT_THROW(h->SImportComplete(true), Exception);
    // The hook changes the row through another object and leaves kopf alone. The new number can
    // therefore only show up in h if SImportComplete reads the row again after the hook returns.
    TEAOPHeader::ImportCompleteHook = [](TEAOPHeader& kopf) {
        TEAOPHeader anders;
        anders.SetKeyID(kopf.fID);
        anders.GetPB()->Curr();
        anders.SNummer(QStringLiteral("1-fertig"));
        anders.GetPB()->Update();
    };
    h->SImportComplete(true);
    EXPECT_EQ(h->LNummer(), QStringLiteral("1-fertig"));
}

TEST_F(EAOPTest, LineAdditionalTextIsWrittenOnlyOnceReadOrSet)
{
    TEAOPBewegung neu;
    neu.Init();
    EXPECT_EQ(Currency(neu.fMenge), Currency(1));
    EXPECT_TRUE(neu.LZusatzText().isEmpty());

    auto h = beleg(QStringLiteral("1"));
    auto ohne = zeile(*h, oaRechnung, 1, QStringLiteral("1"));
    EXPECT_EQ(segmente(ohne->fID), 0);

    QString text(3000, u'ä');
    auto b = zeile(*h, oaRechnung, 2, QStringLiteral("1"), text);
    // A long text is split over several segment records: these 3000 characters take three. The
    // read below must join them again without loss at the seams.
    EXPECT_EQ(segmente(b->fID), 3);
    TEAOPBewegung frisch;
    frisch.SetKeyID(b->fID);
    frisch.GetPB()->Curr();
    EXPECT_EQ(frisch.LZusatzText(), text);
    // Emptying the text takes effect with Update, which must remove all three segments and not
    // leave an empty one behind.
    frisch.SZusatzText(QString());
    frisch.GetPB()->Update();
    ASSERT_EQ(frisch.GetPB()->status(), 0);
    EXPECT_EQ(segmente(b->fID), 0);
}

TEST_F(EAOPTest, DiscountPrintsTheNumberOfItsPayment)
{
    auto h = beleg(QStringLiteral("R-1"), belegart(QStringLiteral("AR"), QString()));
    auto skonto = zeile(*h, oaSkonto, 3, QStringLiteral("S-3"));
    // With no payment stored yet the discount falls back to the number of the document, not to its
    // own "S-3".
    EXPECT_EQ(skonto->LDruckBelegnummer(), QStringLiteral("R-1"));
    // A payment of another position is not this discount's payment.
    zeile(*h, oaZahlung, 2, QStringLiteral("Z-2"));
    EXPECT_EQ(skonto->LDruckBelegnummer(), QStringLiteral("R-1"));
    zeile(*h, oaZahlung, 3, QStringLiteral("Z-3"));
    // The same object now finds the payment, so the lookup runs at each call. The match is by
    // document and position, here 3.
    EXPECT_EQ(skonto->LDruckBelegnummer(), QStringLiteral("Z-3"));
    // An invoice line at position 3 ignores both the payment there and its own number "X": only
    // the discount takes over a payment's number.
    auto rechnung = zeile(*h, oaRechnung, 3, QStringLiteral("X"));
    EXPECT_EQ(rechnung->LDruckBelegnummer(), QStringLiteral("R-1"));
    EXPECT_EQ(rechnung->LDruckBelegart_Bezeichnung(), QStringLiteral("AR"));
}

} // namespace
