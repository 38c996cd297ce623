// Record extensions over a real client database: a cash-basis document with its lines saved as a
// whole and loaded back, the checks that refuse a save, removed lines, snapshots, a failing save
// that leaves nothing behind, and the master records an extension reads through its cache.

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/RecordEx.h"

#include "datamodel/posting/tests/EAFixture.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QStringList>

namespace {

// Amounts are given as text, so expected values such as 0.33 need no floating-point literal.
Currency rxC(const char* text)
{
    return Currency::FromString(QString::fromLatin1(text));
}

int rxBelege()
{
    return EAFixture::anzahl<TBaseEAOPHeader>();
}

int rxZeilen()
{
    return EAFixture::anzahl<TBaseEAOPBewegung>();
}

// beleg fills a model in memory and leaves the saving to the test. laden reads the header by ID
// into another model, so checks on that model see what was stored and not what the first one still
// holds.
class RecordExTest : public EAFixture {
protected:
    // A customer invoice of 2024 on the revenue account with one line per net price.
    void beleg(TEAOPHeaderEx& doc, std::initializer_list<const char*> preise, const char* nr = "R-1")
    {
        belegKopf(doc, QString::fromLatin1(nr));
        // Positions count from 1, while the list is indexed from 0: the line with position 2 is
        // GetEAOPBewegungen()[1].
        int pos = 0;
        for (const char* p : preise) {
            TEAOPBewegungEx& z = doc.AddBewegung();
            z.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
            z.GetRec().fPosIndex = ++pos;
            z.GetRec().fHauptkonto_ID = erloes;
            z.GetRec().fMenge = Currency(1);
            z.GetRec().fPreisPro = Currency(1);
            z.GetRec().SBelegdatum(datum(2024, 3, 5));
            z.SetMwstProzent(Currency(20));
            z.SetNetto_Einzelpreis(rxC(p));
        }
    }

    static void laden(TEAOPHeaderEx& doc, int32_t id)
    {
        TEAOPHeader r;
        // On failure this leaves only laden; doc stays unloaded and the calling test goes on.
        ASSERT_TRUE(OPLiesID(r, id));
        doc.Load(r);
    }
};

TEST_F(RecordExTest, SavedDocumentLoadsBackWithItsLinesAndStamps)
{
    TEAOPHeaderEx doc;
    beleg(doc, { "10.00", "0.33" });
    // The time of saving is passed in, so the creation date of the header and the change date of
    // the lines can be checked without depending on the clock.
    doc.Save(TDateTime::EncodeDate(2024, 3, 6) + TDateTime::EncodeTime(9, 30, 0, 0));
    ASSERT_NE(doc.GetRec().fID, 0);
    EXPECT_EQ(doc.GetMode(), remLoaded);
    EXPECT_FALSE(doc.GetChangeStateSimple()) << "a saved document is as loaded";

    TEAOPHeaderEx geladen;
    laden(geladen, doc.GetRec().fID);
    const TEAOPHeader& r = geladen.GetRec();
    EXPECT_EQ(r.LNummer(), QStringLiteral("R-1"));
    EXPECT_EQ(r.LValuta(), datum(2024, 3, 5)) << "an empty value date becomes the document date";
    EXPECT_EQ(r.LErstelldatum(), datum(2024, 3, 6));
    // 10.00 plus 2.00 VAT and 0.33 plus 0.07 VAT make 12.40.
    EXPECT_EQ(Currency(r.fSummeRechnung), rxC("12.40"));
    ASSERT_EQ(geladen.GetEAOPBewegungen().GetCountAlive(), 2);
    const TEAOPBewegungEx* z2 = geladen.GetEAOPBewegungen().GetItemByPosIndex(2, oaRechnung);
    ASSERT_NE(z2, nullptr);
    // beleg sets neither the header ID nor the year on a line, so the saved values come from the
    // model. The header ID in particular must match the one the header was stored under.
    EXPECT_EQ(z2->GetRec().fEAOPHeader_ID, r.fID);
    EXPECT_EQ(z2->GetRec().fBuchungsjahr_ID, j2024);
    EXPECT_EQ(z2->GetNetto_Einzelpreis(), rxC("0.33")) << "the splitter is loaded from the record";
    // 20 percent of 0.33 is 0.066, rounded to 0.07.
    EXPECT_EQ(z2->GetMwst_Einzelpreis(), rxC("0.07"));
    EXPECT_EQ(z2->GetRec().LAenderungsdatum(), datum(2024, 3, 6));
    EXPECT_EQ(geladen.GetRechnungssumme_Brutto(), rxC("12.40"));
    EXPECT_EQ(rxZeilen(), 2);
}

TEST_F(RecordExTest, ChecksRefuseTheSaveAndWriteNothing)
{
    // Each case takes a valid document with two lines, damages it with aendern and lists the
    // messages expected, one for each violation and in the order of the lines.
    struct Fall {
        const char* name;
        std::function<void(TEAOPHeaderEx&)> aendern;
        QStringList erwartet;
    };
    const std::vector<Fall> faelle = {
        { "no number", [](TEAOPHeaderEx& d) { d.GetRec().SNummer(QString()); },
          { QStringLiteral("Rechnungsnummer darf nicht leer sein!") } },
        { "no document type", [](TEAOPHeaderEx& d) { d.GetRec().fBelegart_ID = 0; },
          { QStringLiteral("Belegart darf nicht leer sein!") } },
        { "no customer", [](TEAOPHeaderEx& d) { d.GetRec().fKonto_ID = 0; },
          { QStringLiteral("Kundenkonto darf nicht leer sein!") } },
        { "no vendor",
          [](TEAOPHeaderEx& d) {
              // The account type decides the wording: without an account, a document of type
              // kaLieferantenkonto reports the missing vendor, not the customer.
              d.GetRec().fKonto_ID = 0;
              d.GetRec().SKontoart_Nr(kaLieferantenkonto);
          },
          { QStringLiteral("Lieferantenkonto darf nicht leer sein!") } },
        { "line 2 without account", [](TEAOPHeaderEx& d) { d.GetEAOPBewegungen()[1]->GetRec().fHauptkonto_ID = 0; },
          { QStringLiteral("Die 2. OP-Zeile kann ohne Konto nicht gebucht werden!") } },
        { "only line without account",
          [](TEAOPHeaderEx& d) {
              // With a single line left, the message leaves out the line number, and the two
              // blanks in the expected text are the gap. The deleted line is still in the list but
              // no longer counts for this.
              d.GetEAOPBewegungen()[1]->Delete();
              d.GetEAOPBewegungen()[0]->GetRec().fHauptkonto_ID = 0;
          },
          { QStringLiteral("Die  OP-Zeile kann ohne Konto nicht gebucht werden!") } },
        { "goods-receipt line without goods group",
          [](TEAOPHeaderEx& d) { d.GetRec().fWareneingangsbuch = true; },
          { QStringLiteral("Die 1. OP-Zeile kann ohne Warengruppe nicht gebucht werden!"),
            QStringLiteral("Die 2. OP-Zeile kann ohne Warengruppe nicht gebucht werden!") } },
        { "line without amount", [](TEAOPHeaderEx& d) { d.GetEAOPBewegungen()[0]->SetNetto_Einzelpreis(Currency(0)); },
          { QStringLiteral("Die 1. OP-Zeile kann ohne Betrag nicht gebucht werden!") } },
        { "VAT not fitting a fixed rate",
          [](TEAOPHeaderEx& d) {
              // With the rate fixed at 20 percent, a net price of 10.00 calls for 2.00 VAT, so
              // 5.00 contradicts it.
              TEAOPBewegungEx& z = *d.GetEAOPBewegungen()[0];
              z.GetNettoMwstMgr().SetMwstProzentFix(true);
              z.SetMwst_Einzelpreis(rxC("5.00"));
          },
          { QStringLiteral("In der 1. OP-Zeile passt der Mwstbetrag nicht zum Mwstprozentsatz!") } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TEAOPHeaderEx doc;
        beleg(doc, { "10.00", "20.00" });
        f.aendern(doc);
        try {
            doc.Save();
            ADD_FAILURE() << "saved";
        } catch (const EValidationViolation& e) {
            // The exception carries all messages in one text joined by CR LF, while
            // GetValidationMessages keeps them apart. Both must show the same messages in the same
            // order.
            EXPECT_EQ(e.Message(), f.erwartet.join(QStringLiteral("\r\n")));
        }
        QStringList texte;
        for (const auto& m : doc.GetValidationMessages())
            texte << m.second;
        EXPECT_EQ(texte, f.erwartet);
        EXPECT_EQ(rxBelege(), 0);
        EXPECT_EQ(rxZeilen(), 0);
        // The refused save must not leave a transaction open, which would otherwise reach into the
        // next case.
        EXPECT_EQ(TransactionCount(), 0);
    }
}

TEST_F(RecordExTest, RemovedLinesAreDeletedWithTheSaveAndNewOnesWriteNothing)
{
    TEAOPHeaderEx doc;
    beleg(doc, { "10.00", "20.00", "30.00" });
    doc.Save();
    ASSERT_EQ(rxZeilen(), 3);

    TEAOPHeaderEx geladen;
    laden(geladen, doc.GetRec().fID);
    geladen.GetEAOPBewegungen().GetItemByPosIndex(2, oaRechnung)->Delete();
    TEAOPBewegungEx& neu = geladen.AddBewegung();
    // Added and removed without ever being stored. The save must neither insert this line nor look
    // for a row to delete.
    neu.Delete();
    // Three loaded lines less one, plus one added and removed again, leave two alive. The list
    // itself holds 3 + 1 = 4 until the save drops the removed ones.
    EXPECT_EQ(geladen.GetEAOPBewegungen().GetCountAlive(), 2);
    EXPECT_EQ(geladen.GetEAOPBewegungen().size(), 4u) << "removed lines stay until the save";
    geladen.Save();
    EXPECT_EQ(geladen.GetEAOPBewegungen().size(), 2u);
    EXPECT_EQ(rxZeilen(), 2);
    TEAOPHeaderEx nochmal;
    laden(nochmal, doc.GetRec().fID);
    // 10.00 and 30.00 remain, 40.00 net and 48.00 with 20 percent VAT. The sum in the header
    // record must follow too, or it would still include the removed 20.00.
    EXPECT_EQ(nochmal.GetRechnungssumme_Netto(), rxC("40.00"));
    EXPECT_EQ(Currency(nochmal.GetRec().fSummeRechnung), rxC("48.00"));
}

TEST_F(RecordExTest, ASnapshotRestoresTheLineAndItsUnitPrice)
{
    TEAOPHeaderEx doc;
    beleg(doc, { "10.00" });
    TEAOPBewegungEx& z = *doc.GetEAOPBewegungen()[0];
    z.MakeSnapshot(1);
    z.SetNetto_Einzelpreis(rxC("99.00"));
    z.RestoreSnapshot(1);
    EXPECT_EQ(z.GetNetto_Einzelpreis(), rxC("10.00"));
    EXPECT_EQ(z.GetMwst_Einzelpreis(), rxC("2.00"));
    // The unit price exists twice, in the line's splitter and in the record. Restoring only one of
    // them would leave the line contradicting itself.
    EXPECT_EQ(Currency(z.GetRec().fNetto_Einzel), rxC("10.00"));
}

// A minimal extension over document types with children, to make a save fail half-way.
class RxTestEx : public TRecordEx {
public:
    class Liste : public TRecordExList {
    public:
        using TRecordExList::TRecordExList;
        // The items are of the enclosing type, so each child has a list of children in turn.
        // Naming RxTestEx here works because member function bodies are compiled as if the
        // enclosing class were complete.
        TRecordEx* CreateItem() override { return new RxTestEx(this); }
    };
    // Handing this to Kinder is the only link between the model and its children; the save of the
    // parent reaches them through it.
    explicit RxTestEx(TRecordExList* parent)
        : TRecordEx(parent)
        , Kinder(this)
    {
    }
    // The cast is valid because CreateRecord makes a TBaseBelegart. The two must be changed
    // together.
    TBaseBelegart& Rec() { return *static_cast<TBaseBelegart*>(GetRecord()); }
    bool Scheitern = false;
    Liste Kinder;

protected:
    std::unique_ptr<TRecord> CreateRecord() override { return std::make_unique<TBaseBelegart>(); }
    // Throws only in a call with flag false, and only on the object whose Scheitern is set.
    void BeforeSave(bool flag) override
    {
        if (!flag && Scheitern)
            throw EValidationViolation(QStringLiteral("gescheitert"));
    }
};

TEST_F(RecordExTest, ASaveFailingHalfWayLeavesNothingWritten)
{
    // The fixture brings document types of its own, so the count is compared with the one before
    // and not with zero.
    const int vorher = anzahl<TBaseBelegart>();
    for (const bool eigeneTransaktion : { true, false }) {
        SCOPED_TRACE(eigeneTransaktion ? "own transaction" : "caller's transaction");
        RxTestEx eltern(nullptr);
        eltern.New();
        eltern.Rec().fCode = 71;
        eltern.Rec().SBezeichnung(QStringLiteral("X1"));
        for (int i = 0; i < 3; ++i) {
            auto* kind = static_cast<RxTestEx*>(eltern.Kinder.CreateItem());
            kind->New();
            kind->Rec().fCode = 72 + i;
            kind->Rec().SBezeichnung(QStringLiteral("K%1").arg(i));
            // Only the last of three children fails, which gives the parent and the first two the
            // chance to be written before it.
            kind->Scheitern = i == 2;
        }
        if (!eigeneTransaktion)
            BeginTransaction();
        EXPECT_THROW(eltern.Save(), EValidationViolation);
        if (!eigeneTransaktion) {
            EXPECT_GT(TransactionCount(), 0) << "the caller aborts its own transaction";
            // A failed save inside the caller's transaction leaves that transaction open. Aborting
            // it here is what undoes the writes, and it must come before the count below.
            AbortAnyTransaction();
        }
        EXPECT_EQ(TransactionCount(), 0);
        EXPECT_EQ(anzahl<TBaseBelegart>(), vorher);
        EXPECT_EQ(eltern.GetMode(), remNew) << "a failed save keeps the model unsaved";
    }
}

TEST_F(RecordExTest, CachedMasterRecordsComeFromOneCachePerModel)
{
    TEAOPHeaderEx doc;
    beleg(doc, { "10.00" });
    TEAOPBewegungEx& z = *doc.GetEAOPBewegungen()[0];
    // ID 0 and an ID that is not stored both give nullptr, so callers have to check the result
    // before using it.
    EXPECT_EQ(doc.CachedKonto(0, false), nullptr);
    EXPECT_EQ(doc.CachedBelegart(0, false), nullptr);
    EXPECT_EQ(doc.CachedBuchungsjahr(0, false), nullptr);
    EXPECT_EQ(doc.CachedKonto(kundeKto + 100000, false), nullptr);
    TKonto* k = doc.CachedKonto(kundeKto, false);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->fID, kundeKto);
    EXPECT_EQ(z.CachedKonto(kundeKto, false), k) << "the lines share the document's cache";
    TBelegart* a = z.CachedBelegart(rechnungArt, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->LBezeichnung(), QStringLiteral("AR"));
    {
        // Changes the row in the table behind the cache. The cached object keeps AR until someone
        // asks with true. The reload then fills the same object, so pointers handed out earlier
        // stay valid and show AX.
        TBaseBelegart b;
        ASSERT_TRUE(OPLiesID(b, rechnungArt));
        b.SBezeichnung(QStringLiteral("AX"));
        gebucht([&] { b.GetPB()->Update(); });
    }
    EXPECT_EQ(doc.CachedBelegart(rechnungArt, false)->LBezeichnung(), QStringLiteral("AR"));
    EXPECT_EQ(doc.CachedBelegart(rechnungArt, true), a) << "a reload rereads into the same object";
    EXPECT_EQ(a->LBezeichnung(), QStringLiteral("AX"));

    // Both neighbours are found from the ID of the year itself: 2024 leads to 2023 and 2025. The
    // ASSERTs stand before the dereference.
    ASSERT_NE(doc.CachedVorJahr(j2024, false), nullptr);
    EXPECT_EQ(doc.CachedVorJahr(j2024, false)->fID, j2023);
    ASSERT_NE(doc.CachedNaechstesJahr(j2024, false), nullptr);
    EXPECT_EQ(doc.CachedNaechstesJahr(j2024, false)->fID, j2025);
    TEAOPHeaderEx anderes;
    // doc still holds its cached account at this point, so a different address really means a
    // second object.
    EXPECT_NE(anderes.CachedKonto(kundeKto, false), k) << "another model has its own cache";
}

} // namespace
