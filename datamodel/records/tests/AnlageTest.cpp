// The fixed asset: its group sort codes and their upkeep when group codes change, its texts, the
// register values of a fiscal year over additions, disposals and additional investments, the
// depreciation categories and the small records of an asset, over a real client database.

#include "AnlageFixture.h"

#include "datamodel/records/DMandantKlBetrag.h"

#include "base/records/SSMkAccDD.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

#include <vector>

// The tests build groups, assets, categories and movements with insert helpers that mostly return
// the new record's ID, then load the record by that ID and compare its getters with worked values.
// Loading takes two steps in a fixed order: SetKeyID sets the key, then Curr on the record's PB
// fetches the row. Records are written through the TBase classes where a row has to be changed
// without the upkeep under test, and through the derived classes where that upkeep is what is
// checked. Several tests keep one record object across two assets or years, because the getters
// hold on to values and objects.
class Anlage : public AnlageFixture {
protected:
    // A group below vorgaenger (0: a root) with the given code.
    static int32_t gruppe(int32_t vorgaenger, int32_t code)
    {
        // The record object dies when this function returns, so callers get only the ID and load
        // the row again to look at it. The ID of one call is the vorgaenger of the next, so
        // parents have to be inserted before their children.
        auto g = qktest::MandantTestDb::Insert<TBaseAnlageGruppe>([&](TBaseAnlageGruppe& r) {
            r.fVorgaenger_ID = vorgaenger;
            r.fCode = code;
            r.SBezeichnung(QStringLiteral("Gruppe %1").arg(code));
        });
        return g->fID;
    }
    // Loads into an object the caller owns, so a test can move the same object from one asset to
    // another. The check is an EXPECT: a failed load is recorded, but the test carries on with the
    // object as it is.
    static void lies(TAnlagegut& a, int32_t id)
    {
        a.SetKeyID(id);
        a.GetPB()->Curr();
        EXPECT_EQ(a.GetPB()->status(), 0);
    }
    // Reads the stored code with a fresh object on every call, so the answer comes from the
    // database and not from a record object the test still holds. Any hierarchie other than 1 to 3
    // reads the fourth code.
    static QString code(int32_t anlageID, int hierarchie)
    {
        TBaseAnlagegut a;
        a.SetKeyID(anlageID);
        a.GetPB()->Curr();
        switch (hierarchie) {
        case 1:
            return a.LAnlageGruppe1_Code();
        case 2:
            return a.LAnlageGruppe2_Code();
        case 3:
            return a.LAnlageGruppe3_Code();
        default:
            return a.LAnlageGruppe4_Code();
        }
    }
    // Overwrites the stored sort code behind the record class's back, to see whether it is written again.
    static void codeVerfaelschen(int32_t anlageID)
    {
        TBaseAnlagegut a;
        a.SetKeyID(anlageID);
        a.GetPB()->Curr();
        a.SAnlageGruppe1_Code(QStringLiteral("alt"));
        a.GetPB()->Update();
        // A failed ASSERT leaves only this helper; the calling test continues and reports its own
        // mismatches as well.
        ASSERT_EQ(a.GetPB()->status(), 0);
    }
    // Changes a group through TAnlageGruppe, whose Update also looks after the assets below it. A
    // neu of 0 leaves the code alone and an empty text leaves the description alone, so the two
    // changes can be tried separately.
    static void codeAendern(int32_t gruppeID, int32_t neu, const QString& text = QString())
    {
        TAnlageGruppe g;
        g.SetKeyID(gruppeID);
        g.GetPB()->Curr();
        if (neu)
            g.fCode = neu;
        if (!text.isEmpty())
            g.SBezeichnung(text);
        g.GetPB()->Update();
        ASSERT_EQ(g.GetPB()->status(), 0);
    }
};

// The code is made of the group codes along the path, each padded to five digits, four levels deep
// and filled with zeros. The root's own code is left out unless the root itself is the asset's
// group. For eigen the path is 1, 3, 12, which gives 00003, 00012, 00000, 00000.
TEST_F(Anlage, SortCodesFollowTheGroupPath)
{
    const int32_t root1 = gruppe(0, 1);
    const int32_t oben = gruppe(root1, 3);
    const int32_t eigen = gruppe(oben, 12);
    // The innermost call runs first: code 7 goes below eigen, 8 below that and 9 below that. The
    // group with code 9 is therefore the fifth level under the root, one more than the sort code
    // holds.
    const int32_t tief4 = gruppe(gruppe(gruppe(eigen, 7), 8), 9);
    const int32_t root2 = gruppe(0, 2);
    const int32_t gross = gruppe(root2, 123456);
    const int32_t groesser = gruppe(gross, 654321);

    struct Fall {
        const char* name;
        int32_t gruppe;
        const char* erwartet;
    };
    // In the six-digit case the padding does not shorten a code: 123456 and 654321 take twelve
    // digits, the two empty levels ten more, and the 22 digits are cut to 20. In the deep case the
    // codes 3, 12, 7 and 8 fill the field and 9 is dropped.
    const std::vector<Fall> faelle = {
        {"two levels below the root", eigen, "00003000120000000000"},
        {"the root itself", root1, "00001000000000000000"},
        {"no group", 0, "00000000000000000000"},
        {"deeper than four levels keeps the upper four", tief4, "00003000120000700008"},
        {"six digits are cut at the field's length", groesser, "12345665432100000000"},
    };
    int32_t nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The running number gives each asset its own code, so all the cases can live in one
        // database.
        const int32_t id = anlage(++nr, [&](TAnlagegut& a) { a.fAnlageGruppe1_ID = f.gruppe; });
        EXPECT_EQ(code(id, 1), QString::fromLatin1(f.erwartet));
        // A hierarchy without a group gets twenty zeros, not an empty text.
        EXPECT_EQ(code(id, 2), QStringLiteral("00000000000000000000"));
    }
    // Only the fourth hierarchy is set here, which shows that each of the asset's group fields
    // feeds its own code. The path is 1, 3, so the root drops out and 00003 leads.
    const int32_t vier = anlage(++nr, [&](TAnlagegut& a) { a.fAnlageGruppe4_ID = oben; });
    EXPECT_EQ(code(vier, 4), QStringLiteral("00003000000000000000"));
}

// The marker "alt" makes a rewrite visible: an asset that still shows it afterwards did not have
// its code written again. The tree is root 1 with children 3 and 4, and group 12 below 3.
TEST_F(Anlage, ChangingAGroupCodeRewritesTheSortCodesOfItsSubtree)
{
    const int32_t root = gruppe(0, 1);
    const int32_t oben = gruppe(root, 3);
    const int32_t kind = gruppe(oben, 12);
    const int32_t nachbar = gruppe(root, 4);
    const int32_t inOben = anlage(1, [&](TAnlagegut& a) { a.fAnlageGruppe1_ID = oben; });
    const int32_t inKind = anlage(2, [&](TAnlagegut& a) { a.fAnlageGruppe1_ID = kind; });
    // This asset hangs on the changed branch twice, through a descendant in the first hierarchy
    // and through the changed group itself in the third, so both codes have to follow.
    const int32_t beides = anlage(3, [&](TAnlagegut& a) {
        a.fAnlageGruppe1_ID = kind;
        a.fAnlageGruppe3_ID = oben;
    });
    const int32_t daneben = anlage(4, [&](TAnlagegut& a) { a.fAnlageGruppe1_ID = nachbar; });
    for (int32_t id : {inOben, inKind, beides, daneben})
        codeVerfaelschen(id);

    // A new description alone writes no asset.
    codeAendern(oben, 0, QStringLiteral("Maschinen"));
    for (int32_t id : {inOben, inKind, beides, daneben})
        EXPECT_EQ(code(id, 1), QStringLiteral("alt"));

    // Changing 3 to 5 replaces the first block for assets directly in the group and for those
    // deeper down: 00003, 00012 becomes 00005, 00012.
    codeAendern(oben, 5);
    EXPECT_EQ(code(inOben, 1), QStringLiteral("00005000000000000000"));
    EXPECT_EQ(code(inKind, 1), QStringLiteral("00005000120000000000"));
    EXPECT_EQ(code(beides, 1), QStringLiteral("00005000120000000000"));
    EXPECT_EQ(code(beides, 3), QStringLiteral("00005000000000000000"));
    // Its group 4 is a sibling of the changed one and not below it, so the marker has to survive.
    EXPECT_EQ(code(daneben, 1), QStringLiteral("alt"));
}

// CreateRoot finds or creates: a second call with the same code returns the existing root. Codes 1
// and 2 have fixed names, while 3 shows the general form made from the number.
TEST_F(Anlage, RootsAndNextCodes)
{
    auto brand = TAnlageGruppe::CreateRoot(2);
    EXPECT_EQ(int32_t(brand->fCode), 2);
    EXPECT_EQ(brand->LBezeichnung(), QStringLiteral("Brandabschnitt"));
    EXPECT_EQ(int32_t(brand->fVorgaenger_ID), 0);
    EXPECT_EQ(TAnlageGruppe::CreateRoot(1)->LBezeichnung(), QStringLiteral("Anlagengruppe"));
    EXPECT_EQ(TAnlageGruppe::CreateRoot(3)->LBezeichnung(), QStringLiteral("Gruppe 3"));
    auto wieder = TAnlageGruppe::CreateRoot(2);
    EXPECT_EQ(int32_t(wieder->fID), int32_t(brand->fID));
    TBaseAnlageGruppe alle;
    int zeilen = 0;
    // The loop runs until the status is no longer 0. Status 9 is named beforehand as an expected
    // outcome, since the walk runs off the end of the table.
    alle.GetPB()->SetStatusFilter({9});
    for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next())
        ++zeilen;
    // Four calls to CreateRoot, two of them for code 2, leave three rows.
    EXPECT_EQ(zeilen, 3);

    // This group is never inserted. GetNextCode needs only the predecessor ID it carries, so a
    // code can be proposed before the record is saved.
    TAnlageGruppe neu;
    neu.Init();
    neu.fVorgaenger_ID = brand->fID;
    EXPECT_EQ(neu.GetNextCode(), 1);
    for (int32_t c : {1, 2, 5})
        gruppe(brand->fID, c);
    // Children of another parent do not count.
    gruppe(TAnlageGruppe::CreateRoot(3)->fID, 9);
    // The next code is the highest child code plus one: after 1, 2 and 5 it is 6, and the gap at 3
    // and 4 is not filled. Had the 9 under the other root counted, the result would be 10.
    EXPECT_EQ(neu.GetNextCode(), 6);
}

// LBezeichnung takes the first text that is filled: the description, then the match code, then
// number and account as in "7 - 0400". The setters change only the object in memory; nothing is
// written back, and the texts follow at once.
TEST_F(Anlage, DisplayTexts)
{
    const int32_t ohneText = anlage(7);
    TAnlagegut a;
    lies(a, ohneText);
    EXPECT_EQ(a.LBezeichnung(), QStringLiteral("7 - 0400"));
    a.SMatchCode(QStringLiteral("PKW"));
    EXPECT_EQ(a.LBezeichnung(), QStringLiteral("PKW"));
    a.SBezeichnung1(QStringLiteral("Lieferwagen"));
    EXPECT_EQ(a.LBezeichnung(), QStringLiteral("Lieferwagen"));
    // IdText puts the account before the number, the reverse of the fallback above, and appends
    // the inventory number.
    EXPECT_EQ(a.IdText(), QStringLiteral("Anlagegut: 0400 7 Lieferwagen INV7"));
    a.fZusatzinvestition = true;
    a.fZusatzinv_Nummer = 2;
    EXPECT_EQ(a.IdText(), QStringLiteral("Zusatzinvestition 2 zu Anlagegut: 0400 7  Lieferwagen INV7"));

    TSachkonto konto;
    konto.SetKeyID(anlagenKonto);
    konto.GetPB()->Curr();
    // Passing no account clears the ID, and the account number read through the relation becomes
    // empty. The order matters: clearing first proves that the later call restores both.
    a.SSachkonto(nullptr);
    EXPECT_EQ(int32_t(a.fSachkonto_ID), 0);
    EXPECT_EQ(a.LSachkonto_Ktonr(), QString());
    a.SSachkonto(&konto);
    EXPECT_EQ(int32_t(a.fSachkonto_ID), anlagenKonto);
    EXPECT_EQ(a.LSachkonto_Ktonr(), QStringLiteral("0400"));
}

// The register values of 2024 for the worked cases of additions and disposals.
TEST_F(Anlage, RegisterValuesOfAFiscalYear)
{
    // One disposal to create: its month and year decide whether it counts for 2024, and total
    // separates a full disposal from a partial one.
    struct Abgang {
        int monat;
        int jahr;
        bool total;
    };
    struct Fall {
        const char* name;
        std::vector<Abgang> abgaenge;
        std::vector<Abgang> zusatzAbgaenge;
        bool gwgSofort;
        const char* text;
    };
    // The cases fix the order of precedence for the mark. Disposals of the main asset dated in
    // 2024 come first, and a total one following a partial one turns "TW" into "Abg.". Only when
    // the main asset has no mark does the additional investment supply one, with "Z." in front.
    // Disposals dated 2023 or 2025 leave no mark.
    const std::vector<Fall> faelle = {
        {"no disposal", {}, {}, false, ""},
        {"partial disposal in the year", {{3, 2024, false}}, {}, false, "TW"},
        {"a later total disposal counts", {{3, 2024, false}, {9, 2024, true}}, {}, false, "Abg."},
        {"a disposal after the year is not looked at", {{3, 2024, false}, {2, 2025, true}}, {}, false, "TW"},
        {"a disposal before the year gives no mark", {{6, 2023, true}}, {}, false, ""},
        {"the additional investment's disposal", {}, {{5, 2024, true}}, false, "Z.Abg."},
        {"the additional investment's partial disposal", {}, {{5, 2024, false}}, false, "Z.TW"},
        {"never over the main asset's mark", {{4, 2024, false}}, {{5, 2024, true}}, false, "TW"},
        {"low-value item disposed at once", {}, {}, true, "G.Abg."},
    };
    int32_t nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t haupt = anlage(++nr);
        const int32_t k = kategorie(haupt, "1000", 0, f.gwgSofort);
        bewegung(k, j2024, [&](TAnlagegutBeweg& b) {
            setze(b, abAnlagewert_Anfang, "1000");
            setze(b, abBuchwert_Anfang, "1000");
            setze(b, abAbschr_Aktuell1_Alleine, "100");
            setze(b, abAbschr_Aktuell2_Alleine, "100");
        });
        // The additional investment is an asset of its own, with its own category and movement. It
        // is tied to the main asset by fHauptanlagegut_ID and the flag, and its amounts are
        // expected in the main asset's sums.
        const int32_t zusatz = anlage(++nr, [&](TAnlagegut& a) {
            a.fHauptanlagegut_ID = haupt;
            a.fZusatzinvestition = true;
            a.fZusatzinv_Nummer = 1;
        });
        const int32_t kz = kategorie(zusatz, "250.50");
        bewegung(kz, j2024, [&](TAnlagegutBeweg& b) {
            setze(b, abBuchwert_Anfang, "250.50");
            setze(b, abBuchwert_Abgang1, "50.25");
            setze(b, abAbschr_Aktuell2_Alleine, "20");
        });
        // One counter runs through both loops, so no two disposals of a case share a number.
        int32_t code = 0;
        for (const Abgang& a : f.abgaenge)
            teilwertAbgang(k, ++code, datum(a.jahr, a.monat, 15), a.total);
        for (const Abgang& a : f.zusatzAbgaenge)
            teilwertAbgang(kz, ++code, datum(a.jahr, a.monat, 15), a.total);

        TAnlagegut a;
        lies(a, haupt);
        // Both assets are added up. Acquisition is 1000 + 250.50 = 1250.50 and depreciation 100 +
        // 100 + 20 = 220. Book value is (1000 - 200) + (250.50 - 50.25 - 20) = 800 + 180.25 =
        // 980.25. The disposal records change only the mark, so the same amounts hold for all the
        // cases.
        EXPECT_EQ(a.LBrowserAnschaffungswert(), C("1250.50"));
        EXPECT_EQ(a.LBrowserAbschreibung(), C("220"));
        EXPECT_EQ(a.LBrowserBuchwert(), C("980.25"));
        EXPECT_EQ(a.LBrowserBuchwertAbgang(), C("50.25"));
        EXPECT_EQ(a.LBrowserAbgangText(), QString::fromLatin1(f.text));
        // Only a total disposal of the main asset itself ends its being current. "Z.Abg." and
        // "G.Abg." do not.
        EXPECT_EQ(a.LIstAktuell(), QString::fromLatin1(f.text) != QLatin1String("Abg."));
    }
}

// The getters ending in BJ compute the values for the year asked and keep them in the record
// object. This test pins down when the kept values are used and when they are given up.
TEST_F(Anlage, RegisterValuesAreCachedPerYearAndFollowAMove)
{
    const int32_t erste = anlage(1);
    const int32_t k = kategorie(erste, "1000");
    const int32_t bew = bewegung(k, j2024, [&](TAnlagegutBeweg& b) {
        setze(b, abBuchwert_Anfang, "1000");
        setze(b, abAbschr_Aktuell1_Alleine, "200");
    });
    const int32_t zweite = anlage(2);
    kategorie(zweite, "40");

    TAnlagegut a;
    lies(a, erste);
    // Book value is the opening value less the year's depreciation: 1000 - 200 = 800.
    EXPECT_EQ(a.BrowserBuchwertBJ(jahr2024), C("800"));
    EXPECT_EQ(a.BrowserAbschreibungBJ(jahr2024), C("200"));
    EXPECT_TRUE(a.HasAktBewBJ(jahr2024));
    EXPECT_FALSE(a.HasAktBewBJ(jahr2025));
    // This asset has a category with an acquisition value but no movement, and that alone makes it
    // not current.
    TAnlagegut ohneBewegung;
    lies(ohneBewegung, zweite);
    EXPECT_FALSE(ohneBewegung.LIstAktuell());

    // A change underneath is not seen while the year is the same ...
    TAnlagegutBeweg b;
    // A second object changes the row, so the asset object gets no notice of it.
    b.SetKeyID(bew);
    b.GetPB()->Curr();
    setze(b, abAbschr_Aktuell1_Alleine, "300");
    b.GetPB()->Update();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_EQ(a.BrowserAbschreibungBJ(jahr2024), C("200"));
    // ... another year recomputes (no movement there), and so does the year asked again.
    EXPECT_EQ(a.BrowserAbschreibungBJ(jahr2025), C("0"));
    // The acquisition value stands in the category, so it is still 1000 in a year that has no
    // movement.
    EXPECT_EQ(a.BrowserAnschaffungswertBJ(jahr2025), C("1000"));
    // This call depends on the two before it: only because 2025 was asked in between are the
    // values of 2024 computed afresh. Without them it would still return 200.
    EXPECT_EQ(a.BrowserAbschreibungBJ(jahr2024), C("300"));

    // The record object moved to another asset shows that asset.
    a.SetKeyID(zweite);
    // The year asked next is again 2024, so the year alone cannot tell that the kept values are
    // stale. The asset has to count too, or 1000 and 300 would come back in place of 40 and 0.
    a.GetPB()->Curr();
    EXPECT_EQ(a.BrowserAnschaffungswertBJ(jahr2024), C("40"));
    EXPECT_EQ(a.BrowserAbschreibungBJ(jahr2024), C("0"));
    EXPECT_EQ(int32_t(a.LHauptKategorie()->fAnlagegut_ID), zweite);
}

// A category has one movement per fiscal year here, and the getters pick it by year. The later
// year is inserted first, so a getter that went by insertion order would be found out.
TEST_F(Anlage, CategoryRecordKeepsTheMovementOfOneYear)
{
    const int32_t a = anlage(1);
    const int32_t k = kategorie(a, "500");
    bewegung(k, j2024, [&](TAnlagegutBeweg& b) { setze(b, abBuchwert_Anfang, "400"); });
    bewegung(k, j2023, [&](TAnlagegutBeweg& b) { setze(b, abBuchwert_Anfang, "450"); });
    TAnlagegutKateg kat;
    kat.SetKeyID(k);
    kat.GetPB()->Curr();
    EXPECT_EQ(kat.LAnschaffungswert()->InternBetragPri(), C("500"));
    TAnlagegutBeweg* b = kat.LAktuelleBewegung();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LBuchwert_Anfang()->InternBetragPri(), C("400"));
    // The getter without a year and the one asked for 2024 hand out the same object, not two
    // copies.
    EXPECT_EQ(kat.LAktuelleBewegungBJ(jahr2024), b);
    TBuchungsjahr j2023rec;
    j2023rec.SetKeyID(j2023);
    j2023rec.GetPB()->Curr();
    TAnlagegutBeweg* vorjahr = kat.LAktuelleBewegungBJ(j2023rec);
    ASSERT_NE(vorjahr, nullptr);
    EXPECT_EQ(vorjahr->LBuchwert_Anfang()->InternBetragPri(), C("450"));
    // A year without a movement gives a null pointer, so callers must test the result before using
    // it.
    EXPECT_EQ(kat.LAktuelleBewegungBJ(jahr2025), nullptr);
    // The movement is fetched again and not read through b, because the category keeps the
    // movement of one year and other years have been asked since.
    ASSERT_NE(kat.LAktuelleBewegungBJ(jahr2024), nullptr);
    EXPECT_EQ(kat.LAktuelleBewegungBJ(jahr2024)->LBuchwert_Anfang()->InternBetragPri(), C("400"));

    // The amount setter writes the record; the same object reads again on every call.
    TbetragRec* wert = kat.LAnschaffungswert();
    // The copy takes over the make-up of the existing amount and leaves wert untouched, so the new
    // value can reach wert only through the setter and the getter.
    TbetragRec neu(*wert);
    neu.SetInternBetragPri(C("650"));
    neu.SetInternBetragEuro(C("650"));
    kat.SAnschaffungswert(&neu);
    EXPECT_EQ(Currency(kat.fAnschaffungswert_1), C("650"));
    // This call does more than compare addresses: it fills the kept amount object from the record
    // again, which is why wert shows 650 on the next line. Callers who need the old amount must
    // copy it beforehand.
    EXPECT_EQ(kat.LAnschaffungswert(), wert);
    EXPECT_EQ(wert->InternBetragPri(), C("650"));
}

// Creating a category, and removing one from outside the activity, queues follow-up work by name
// and ID. The test replaces the queue with a list, so it sees what is handed over while none of it
// runs.
TEST_F(Anlage, DepreciationCategoriesHandTheirCreationAndRemovalToActivities)
{
    QStringList taetigkeiten;
    // Name and arguments are joined into one text, so a category with ID 7 would show as
    // "AFAKATEGANLEGEN:7".
    AnlageAddAfterTransaction = [&](const QString& name, const QStringList& args) {
        taetigkeiten << name + QLatin1Char(':') + args.join(QLatin1Char(','));
    };
    TAFAKategorie neu;
    neu.Init();
    neu.fCode = 2;
    neu.SBezeichnung(QStringLiteral("Steuerrecht"));
    neu.GetPB()->Insert();
    ASSERT_EQ(neu.GetPB()->status(), 0);
    EXPECT_EQ(taetigkeiten, QStringList {QStringLiteral("AFAKATEGANLEGEN:%1").arg(neu.fID)});

    // A failed insert queues nothing.
    TAFAKategorie doppelt;
    doppelt.Init();
    // The code is the one just stored, so the insert must end with status 5. That status is named
    // as expected so the test can read it.
    doppelt.fCode = 2;
    doppelt.GetPB()->SetStatusFilter({5});
    doppelt.GetPB()->Insert();
    EXPECT_EQ(doppelt.GetPB()->status(), 5);
    EXPECT_EQ(taetigkeiten.size(), 1);

    TAFAKategorie eins;
    eins.SetKeyID(hauptKategorie);
    eins.GetPB()->Curr();
    // The removal is refused with an exception and not with a status. FAIL stands after the call,
    // so it is reached only if nothing was thrown.
    try {
        eins.GetPB()->Remove();
        FAIL() << "category 1 removed";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Afa-Kategorie mit Code 1 kann nicht gelöscht werden!"));
    }

    taetigkeiten.clear();
    // From outside the activity, Remove only queues the work. The row is still there afterwards,
    // as the read through a second object shows.
    neu.GetPB()->Remove();
    EXPECT_EQ(taetigkeiten, QStringList {QStringLiteral("AFAKATEGLOESCHEN:%1").arg(neu.fID)});
    TBaseAFAKategorie noch;
    noch.SetKeyID(neu.fID);
    noch.GetPB()->Curr();
    EXPECT_EQ(noch.GetPB()->status(), 0);

    // Inside the removal activity the removal runs at once.
    taetigkeiten.clear();
    // The flag tells the record that the activity itself is calling. Without it, Remove would
    // queue another activity and the row would stay.
    neu.fInAfterTransaction = true;
    neu.GetPB()->Remove();
    EXPECT_EQ(neu.GetPB()->status(), 0);
    EXPECT_TRUE(taetigkeiten.isEmpty());
    // The object still carries the key set above, so Curr looks for the same ID. Status 4 is now
    // the expected answer, since the row is gone.
    noch.GetPB()->SetStatusFilter({4});
    noch.GetPB()->Curr();
    EXPECT_EQ(noch.GetPB()->status(), 4);
}

TEST_F(Anlage, SmallRecordsCopyTheirCategoryAndKeepTheirAmountObjects)
{
    const int32_t a = anlage(1);
    const int32_t k = kategorie(a, "100");
    TAnlagegutKateg kat;
    kat.SetKeyID(k);
    kat.GetPB()->Curr();

    // Setting the category relation fills two fields: the ID of the asset's category record and
    // the depreciation category taken from it. Passing null has to clear both, or the record would
    // keep a category without its asset.
    TSubvention s;
    s.Init();
    s.SAnlagegut_Kateg(&kat);
    EXPECT_EQ(int32_t(s.fAnlagegut_Kateg_ID), k);
    EXPECT_EQ(int32_t(s.fAFA_Kategorie_ID), hauptKategorie);
    s.SAnlagegut_Kateg(nullptr);
    EXPECT_EQ(int32_t(s.fAnlagegut_Kateg_ID), 0);
    EXPECT_EQ(int32_t(s.fAFA_Kategorie_ID), 0);

    TTeilwertAbgang t;
    t.Init();
    t.SAnlagegut_Kateg(&kat);
    EXPECT_EQ(int32_t(t.fAFA_Kategorie_ID), hauptKategorie);
    // The test sets neither the kind of disposal nor the tax treatment, so these are the defaults
    // of a new disposal.
    EXPECT_EQ(t.LAbgangsart_Nr(), aaVerkauf);
    EXPECT_EQ(t.LIFBArt_Nr(), iaSteuerNeutral);
    t.SAnlagegut_Kateg(nullptr);
    EXPECT_EQ(int32_t(t.fAnlagegut_Kateg_ID), 0);
    EXPECT_EQ(int32_t(t.fAFA_Kategorie_ID), 0);

    const int32_t erste = teilwertAbgang(k, 1, datum(2024, 3, 1), false);
    const int32_t zweite = teilwertAbgang(k, 2, datum(2024, 4, 1), true);
    // The two disposals get different amounts, 10 and 20, so it can be told which record the
    // shared amount object shows.
    for (auto [id, betrag] : {std::pair {erste, "10"}, std::pair {zweite, "20"}}) {
        TBaseTeilwertAbgang r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        r.fBetrag_1 = C(betrag);
        r.fBetrag_2 = C(betrag);
        r.GetPB()->Update();
    }
    TTeilwertAbgang lesen;
    lesen.SetKeyID(erste);
    lesen.GetPB()->Curr();
    TbetragRec* betrag = lesen.LBetrag();
    EXPECT_EQ(betrag->InternBetragPri(), C("10"));
    lesen.SetKeyID(zweite);
    lesen.GetPB()->Curr();
    // The address stays the same when the record moves on, and this call refills the object. A
    // pointer taken for the first disposal now shows the amount of the second.
    EXPECT_EQ(lesen.LBetrag(), betrag);
    EXPECT_EQ(betrag->InternBetragPri(), C("20"));

    TAfaBuchung buchung;
    buchung.Init();
    buchung.SBelegdatum(datum(2024, 12, 31));
    // The document date is set before the header is cleared, so the empty date read afterwards
    // cannot come from a date that was never given.
    buchung.SJournal_Header(nullptr);
    EXPECT_EQ(int32_t(buchung.fJouHead_ID), 0);
    EXPECT_EQ(buchung.LBelegdatum(), TDateTime());
}

// Properties are reached here by name through the type information, as generic code would do it,
// and must behave like the getters and setters called directly.
TEST_F(Anlage, PseudoPropertiesReachRelationsAndCopyThroughTheirSetters)
{
    const int32_t a = anlage(5, [](TAnlagegut& r) { r.SBezeichnung1(QStringLiteral("Drehbank")); });
    const int32_t k = kategorie(a, "100");
    const int32_t id = bewegung(k, j2024, [](TAnlagegutBeweg&) { });
    TAnlagegutBeweg b;
    b.SetKeyID(id);
    b.GetPB()->Curr();
    // The path has three links: from the movement to its category, from there to the asset, then
    // to the description. CreateValue follows them starting at the instance passed in.
    TCPropInfoChain pfad(TAnlagegutBeweg::StaticClass(), QStringLiteral("Anlagegut_Kateg.Anlagegut.Bezeichnung"));
    ASSERT_EQ(pfad.Count(), 3);
    EXPECT_EQ(pfad.CreateValue(TInstance(&b))->GetAsString(), QStringLiteral("Drehbank"));

    TAnlagegutKateg kat;
    kat.SetKeyID(k);
    kat.GetPB()->Curr();
    TSubvention s;
    s.Init();
    const TPropInfo* kateg = TypInfoProxy::GetPropInfo(TSubvention::StaticClass(), QStringLiteral("Anlagegut_Kateg"));
    // A property without a SetProc cannot be written by name, so this is checked before the write.
    ASSERT_TRUE(kateg && kateg->SetProc);
    SetObjProp(TInstance(&s), kateg, TInstance(&kat));
    EXPECT_EQ(int32_t(s.fAFA_Kategorie_ID), hauptKategorie) << "the write goes through the setter that copies the category";
    const TPropInfo* wert = TypInfoProxy::GetPropInfo(TAnlagegut::StaticClass(), QStringLiteral("BrowserAnschaffungswert"));
    ASSERT_NE(wert, nullptr);
    TAnlagegut anl;
    lies(anl, a);
    EXPECT_EQ(GetCurrPropRaw(TInstance(&anl), wert), C("100"));
}

// The register amounts are reached by name as amount objects; the stored ones are written through
// their setters (derived ones follow), the derived ones are read only and no write empties one.
TEST_F(Anlage, AmountPropertiesReadAndWriteTheRegisterAmounts)
{
    const int32_t a = anlage(6);
    const int32_t k = kategorie(a, "100");
    // The two amounts differ, 100 and 90, so a mix-up of the primary and the second amount would
    // show.
    const int32_t id = bewegung(k, j2024, [](TAnlagegutBeweg& b) { setze(b, abAnlagewert_Anfang, "100", "90"); });
    TAnlagegutBeweg b;
    b.SetKeyID(id);
    b.GetPB()->Curr();
    // Resolves a path on the movement and returns its amount. If the value is not a float, the
    // failure is recorded and -1 comes back, so the test fails on a comparison and not on a null
    // pointer.
    auto betrag = [&](const QString& pfad) {
        auto v = TCPropInfoChain(TAnlagegutBeweg::StaticClass(), pfad).CreateValue(TInstance(&b));
        auto* f = dynamic_cast<TValueFloat*>(v.get());
        EXPECT_TRUE(f) << pfad.toStdString();
        return f ? f->GetAsCurr() : Currency(-1);
    };
    EXPECT_EQ(betrag(QStringLiteral("Anlagewert_Anfang_Rec.InternBetragPri")), C("100"));
    EXPECT_EQ(betrag(QStringLiteral("Anlagewert_Anfang_Rec.InternBetragEuro")), C("90"));
    // Taken before the write, so the later check measures the change in the closing value and does
    // not depend on how it was first worked out.
    const Currency endeVorher = betrag(QStringLiteral("Anlagewert_Ende_Rec.InternBetragPri"));

    const TPropInfo* zugang = TypInfoProxy::GetPropInfo(TAnlagegutBeweg::StaticClass(), QStringLiteral("Anlagewert_Zugang1_Rec"));
    ASSERT_TRUE(zugang && zugang->SetProc);
    TbetragRec fuenfzig(*b.LAnlagewert_Anfang());
    fuenfzig.SetInternBetragPri(C("50"));
    fuenfzig.SetInternBetragEuro(C("45"));
    // The write goes to the record object in memory. No Update follows, yet the closing value
    // below is already 50 higher.
    SetObjProp(TInstance(&b), zugang, TInstance(&fuenfzig));
    EXPECT_EQ(pri(b, abAnlagewert_Zugang1), C("50"));
    EXPECT_EQ(sek(b, abAnlagewert_Zugang1), C("45"));
    EXPECT_EQ(betrag(QStringLiteral("Anlagewert_Ende_Rec.InternBetragPri")), endeVorher + C("50"));
    // Amount setters refuse null with an exception, unlike the relation setters, where null clears
    // the reference.
    EXPECT_THROW(SetObjProp(TInstance(&b), zugang, TInstance(nullptr)), EAssertionFailed);
    const TPropInfo* ende = TypInfoProxy::GetPropInfo(TAnlagegutBeweg::StaticClass(), QStringLiteral("Anlagewert_Ende_Rec"));
    ASSERT_NE(ende, nullptr);
    EXPECT_EQ(ende->SetProc, nullptr) << "a derived amount is read only";
    EXPECT_NE(TypInfoProxy::GetPropInfo(TAnlagegutBeweg::StaticClass(), QStringLiteral("BewRes_Halbjahr_Rec")), nullptr);

    TAnlagegutKateg kat;
    kat.SetKeyID(k);
    kat.GetPB()->Curr();
    auto katWert = TCPropInfoChain(TAnlagegutKateg::StaticClass(), QStringLiteral("Anschaffungswert_Rec.InternBetragPri"))
                       .CreateValue(TInstance(&kat));
    ASSERT_TRUE(dynamic_cast<TValueFloat*>(katWert.get()));
    EXPECT_EQ(dynamic_cast<TValueFloat*>(katWert.get())->GetAsCurr(), C("100"));

    TSubvention s;
    s.Init();
    const TPropInfo* sb = TypInfoProxy::GetPropInfo(TSubvention::StaticClass(), QStringLiteral("Betrag_Rec"));
    ASSERT_TRUE(sb && sb->SetProc);
    // The same amount object, made from a movement, is handed to a subsidy, whose getter then
    // shows its value of 50.
    SetObjProp(TInstance(&s), sb, TInstance(&fuenfzig));
    EXPECT_EQ(s.LBetrag()->InternBetragPri(), C("50"));
}

// The asset names the booking it came from by document type, number, date, main account, side
// and line, and finds it again by that text.
TEST_F(Anlage, TheJournalReferenceTextNamesAndFindsTheBooking)
{
    const int32_t art = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                            b.fCode = 1;
                            b.SBezeichnung(QStringLiteral("AR"));
                        })->fID;
    const int32_t aufwand = konto("7000", saAufwand);
    const int32_t bank = konto("2800");
    const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                             h.fBelegart_ID = art;
                             h.fBuchungsjahr_ID = j2024;
                             h.SJournalart_Nr(jaFibu);
                             h.SBelegdatum(datum(2024, 3, 5));
                             h.SBelegnummer_Alt(QStringLiteral("R-7"));
                         })->fID;
    std::vector<int32_t> haben;
    for (int32_t sort : {1, 2}) {
        const int32_t z = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
                              r.fJouHead_ID = kopf;
                              r.fBuchungsjahr_ID = j2024;
                              r.SJournalart_Nr(jaFibu);
                              r.fhauptZeileSort = sort;
                          })->fID;
        for (bool soll : {true, false}) {
            const int32_t m = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) {
                                  r.fJouHead_ID = kopf;
                                  r.fJouZeile_ID = z;
                                  r.fKonto_ID = soll ? aufwand : bank;
                                  r.SKontoart_Nr(kaSachkonto);
                                  r.SBuchungstyp_Nr(btHaupt);
                                  r.fSollbuchung = soll;
                                  r.SBelegdatum(datum(2024, 3, 5));
                              })->fID;
            if (!soll)
                haben.push_back(m);
        }
    }
    TAnlagegut a;
    lies(a, anlage(8));
    EXPECT_EQ(a.LJouKBasText(), QString()) << "no booking, no text";
    // With the header alone, the fifth part is X and the line number stays empty.
    a.fJouHead_ID = kopf;
    EXPECT_EQ(a.LJouKBasText(), QStringLiteral("AR|R-7|05.03.2024|7000|X|"));
    a.fKontoBew_ID = haben[1];
    const QString text = a.LJouKBasText();
    EXPECT_EQ(text, QStringLiteral("AR|R-7|05.03.2024|7000|N|2"));

    // Both IDs are cleared first, so the values checked next can only come from the lookup by
    // text.
    a.fJouHead_ID = a.fKontoBew_ID = 0;
    a.SJouKBasText(text);
    EXPECT_EQ(int32_t(a.fJouHead_ID), kopf);
    EXPECT_EQ(int32_t(a.fKontoBew_ID), haben[1]);
    // A text ending in X finds the header and resets the movement ID, which the call before had
    // filled.
    a.SJouKBasText(QStringLiteral("AR|R-7|05.03.2024|7000|X|"));
    EXPECT_EQ(int32_t(a.fJouHead_ID), kopf);
    EXPECT_EQ(int32_t(a.fKontoBew_ID), 0);

    struct Fall {
        const char* text;
        bool ausnahme;
    };
    // Well-formed texts that match no booking, and the empty text, pass without an exception.
    // Texts that cannot be parsed throw.
    const Fall keineBuchung[] = {
        {"AR|R-7|05.03.2024|9999|N|2", false}, // another main account
        {"AR|R-8|05.03.2024|7000|N|2", false}, // another number
        {"AR|R-7|06.03.2024|7000|N|2", false}, // another date
        {"", false},
        {"AR|R-7|31.02.2024|7000|N|2", true}, // no date
        {"AR|R-7|05.03.2024|7000|N|zwei", true},
        {"AR|R-7|05.03.2024", true},          // parts missing
    };
    for (const Fall& f : keineBuchung) {
        // Each round starts with both IDs filled, so the zeros afterwards show that the setter
        // cleared them, even when it ended in an exception.
        a.fJouHead_ID = kopf;
        a.fKontoBew_ID = haben[0];
        if (f.ausnahme)
            EXPECT_ANY_THROW(a.SJouKBasText(QString::fromLatin1(f.text))) << f.text;
        else
            a.SJouKBasText(QString::fromLatin1(f.text));
        EXPECT_EQ(int32_t(a.fJouHead_ID), 0) << f.text;
        EXPECT_EQ(int32_t(a.fKontoBew_ID), 0) << f.text;
    }
    const TPropInfo* p = TypInfoProxy::GetPropInfo(TAnlagegut::StaticClass(), QStringLiteral("JouKBasText"));
    ASSERT_TRUE(p && p->SetProc);
    // The loop left both IDs at 0, so reading the same text back means the write by name found the
    // booking again.
    SetStrProp(TInstance(&a), p, text);
    EXPECT_EQ(GetStrProp(TInstance(&a), p), text);
}

TEST_F(Anlage, PredecessorSuccessorAndAdditionalInvestments)
{
    const int32_t alt = anlage(1);
    // The link is stored only in the newer asset. The older one has to find its successor by
    // searching for assets that name it as predecessor.
    const int32_t neu = anlage(2, [&](TAnlagegut& r) {
        r.fVorgaenger_ID = alt;
        r.fUmgebucht = false;
    });
    // Inserted as 3, 1, 2, so the expected order 1, 2, 3 comes from sorting by number and not from
    // insertion.
    for (int32_t nummer : {3, 1, 2})
        anlage(10 + nummer, [&](TAnlagegut& r) {
            r.fHauptanlagegut_ID = neu;
            r.fZusatzinvestition = true;
            r.fZusatzinv_Nummer = nummer;
        });
    TAnlagegut a;
    lies(a, alt);
    TAnlagegut* nachfolger = a.LAnlagegutNachfolger();
    ASSERT_NE(nachfolger, nullptr);
    EXPECT_EQ(int32_t(nachfolger->fID), neu);
    EXPECT_EQ(a.LAnlagegutVorgaenger(), nullptr);

    // The same object moves to the other asset, and both relations have to turn round with it.
    lies(a, neu);
    EXPECT_EQ(a.LAnlagegutNachfolger(), nullptr);
    ASSERT_NE(a.LAnlagegutVorgaenger(), nullptr);
    EXPECT_EQ(int32_t(a.LAnlagegutVorgaenger()->fID), alt);
    std::vector<int32_t> nummern;
    TAnlagegut* z = a.LZusatzinvestitionen_Zusatzinvestitionen();
    ASSERT_NE(z, nullptr);
    // The getter returns one record object standing on the first additional investment. Next moves
    // that same object along, so the number is copied out before each step, and any status other
    // than 0 ends the walk.
    for (TMkPB* pb = z->GetPB(); pb->status() == 0; pb->Next())
        nummern.push_back(int32_t(z->fZusatzinv_Nummer));
    EXPECT_EQ(nummern, (std::vector<int32_t> {1, 2, 3}));

    // An asset that was never stored has nothing that could point to it. The getter must give null
    // and not some asset that simply names no predecessor.
    TAnlagegut ohneID;
    ohneID.Init();
    EXPECT_EQ(ohneID.LAnlagegutNachfolger(), nullptr);
}

// A damaged group tree whose predecessors run in a circle must not hang the write of an asset.
TEST_F(Anlage, GroupCycleIsReportedInsteadOfWalkedForever)
{
    const int32_t a = gruppe(0, 1);
    const int32_t b = gruppe(a, 2);
    // The circle a, b, a has to be closed by an update, because b needs a's ID before a can point
    // back to it.
    TBaseAnlageGruppe g;
    g.SetKeyID(a);
    g.GetPB()->Curr();
    g.fVorgaenger_ID = b;
    g.GetPB()->Update();
    ASSERT_EQ(g.GetPB()->status(), 0);
    TAnlagegut anl;
    anl.Init();
    anl.fCode = 1;
    // The walk for the sort code starts at b, goes to a and comes back to b. The insert is made by
    // hand because it is meant to throw.
    anl.fAnlageGruppe2_ID = b;
    EXPECT_THROW(anl.GetPB()->Insert(), EValidationViolation);
}
