// The report-structure tree: its path keys, positions, signs and counters in memory; its text
// form; its load and save on a client, where a balance query over its lines agrees with the trial
// balance of the same period.

#include "bench/BenchAufrufe.h"
#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldSaldoAbfrage.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"
#include "app/structures/tests/EAGliederungZeileNamens.h"
#include "app/structures/tests/StandardBasis.h"
#include "app/settlement/OPAusgleich.h"

#include "app/balances/Saldenliste.h"
#include "app/services/tests/StdWaitProtokoll.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSaldoCache.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitDebugUtils.h"
#include "tests/TestSupport.h"
#include "datamodel/posting/RecordExEAFormatierung.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Makes a sum line of the parent's kind below parent. With gaAlle the side is left as the creation
// set it, and that is the parent's side: a line made below an asset group without naming a side
// reads gaAktiv. Naming another side overrides this. The returned pointer belongs to the tree, and
// the tests hold only the root in a unique_ptr.
TEAGliederungEx* zeile(TEAGliederungEx* parent, const char* bez, TEAGliederungSubAllowed side = gaAlle)
{
    auto* n = new TEAGliederungEx(parent);
    n->InitAsNewSumme(parent->Art());
    n->Rec().SBezeichnung(QString::fromUtf8(bez));
    if (side != gaAlle)
        n->Rec().SSubAllowed_Nr(side);
    return n;
}

// The descriptions of the root's living top lines, joined by "|".
QString obereZeilen(const TEAGliederungEx& root)
{
    QStringList n;
    for (TEAGliederungEx* g : root.Lebende())
        n << g->Rec().LBezeichnung();
    return n.join(u'|');
}

// A root that exists in memory alone. Its number, fPosIndex, is given by Speichern() or set by the
// test. Some rules depend on it, for instance the extra P&L group that key figures get only as
// structure 1, so tests of those rules set it before the completion.
std::unique_ptr<TEAGliederungEx> neueRoot(TEAGliederungArt art, const char* bez = "Wurzel")
{
    auto r = std::make_unique<TEAGliederungEx>();
    r->InitAsNewSumme(art);
    r->Rec().SBezeichnung(QString::fromUtf8(bez));
    return r;
}

// A position becomes three base-36 digits: 36 gives "010", and "7PQ" is 7 * 1296 + 25 * 36 + 26 =
// 9998. 9999 is set apart as "ZZZ", which sorts behind the ordinary codes. A position beyond that,
// such as 12000, is held at the code of 9998 instead of getting one of its own.
TEST(EAGliederungPfad, SortCodesOfPositions)
{
    const std::pair<int32_t, const char*> faelle[] = {{1, "001"}, {36, "010"}, {9998, "7PQ"}, {9999, "ZZZ"}, {12000, "7PQ"}};
    for (const auto& [pos, code] : faelle)
        EXPECT_EQ(EAGldSortCode(pos), QString::fromLatin1(code)) << pos;
}

TEST(EAGliederungPfad, KindCodesGoBothWaysAndUnknownCodesGiveTheBasis)
{
    // The loop takes gtSaBilanz as the last value of the enumeration. A kind added behind it would
    // not be covered until this bound is moved.
    for (int a = 0; a <= int(gtSaBilanz); ++a)
        EXPECT_EQ(EAGliederungArtAusCode(EAGliederungArtCode(TEAGliederungArt(a))), TEAGliederungArt(a)) << a;
    EXPECT_EQ(EAGliederungArtAusCode(QStringLiteral("Q")), gtBasis);
    EXPECT_EQ(EAGliederungArtCode(gtSaGuV), QStringLiteral("SG"));
}

TEST(EAGliederungBaum, PositionsAndNumbersCountOnlyLivingLines)
{
    auto root = neueRoot(gtGuV);
    TEAGliederungEx* a = zeile(root.get(), "A");
    TEAGliederungEx* a1 = zeile(a, "A1");
    TEAGliederungEx* a2 = zeile(a, "A2");
    TEAGliederungEx* a3 = zeile(a, "A3");
    // The root itself has no number and stands on level 1, so its first line is on level 2 and its
    // number starts with "1.". The number joins the one-based positions along the path: a2 is the
    // second line of the first line, hence "1.2.".
    EXPECT_EQ(root->Nummer_Lang(), QString());
    EXPECT_EQ(a2->Nummer_Lang(), QStringLiteral("1.2."));
    EXPECT_EQ(a->Level(), 2);
    EXPECT_EQ(a2->Level(), 3);
    // Delete() takes the line out of the counting but does not free the node: a1 is still asked
    // for its position afterwards and answers -1. The lines behind it move up, so a3 goes from the
    // third place to the second and its number becomes "1.2.".
    a1->Delete();
    EXPECT_EQ(a1->Position(), -1);
    EXPECT_EQ(a2->Position(), 0) << "a deleted sibling does not count";
    EXPECT_EQ(a3->Nummer_Lang(), QStringLiteral("1.2."));
    EXPECT_EQ(a->AnzahlSummen(), 2);
}

TEST(EAGliederungBaum, DisplayLevels)
{
    auto root = neueRoot(gtBilanz);
    TEAGliederungEx* a = zeile(root.get(), "A");
    TEAGliederungEx* b = zeile(a, "B");
    TEAGliederungEx* d = zeile(b, "Daten");
    d->Rec().fIstDaten = true;
    // Both lines below b carry a fDavonVonGld_ID, and fIstDaten decides between the two fixed
    // values 99 and 98. These are marks outside the depth count, not depths.
    d->Rec().fDavonVonGld_ID = 5;
    TEAGliederungEx* davon = zeile(b, "davon");
    davon->Rec().fDavonVonGld_ID = 5;
    // The level adds fFormatLevel to the depth: b is two levels below the root, and 2 + 2 gives 4.
    // The subtotal set on a further down takes one off again, 3, unless fZwSummeLevelBehalten
    // keeps the level.
    b->Rec().fFormatLevel = 2;
    EXPECT_EQ(root->DesignFormatLevel(), 0);
    EXPECT_EQ(a->DesignFormatLevel(), 1);
    EXPECT_EQ(b->DesignFormatLevel(), 4);
    EXPECT_EQ(d->DesignFormatLevel(), 99) << "a data line with a davon ancestor";
    EXPECT_EQ(davon->DesignFormatLevel(), 98);
    a->Rec().fZwischensumme = true;
    EXPECT_EQ(b->DesignFormatLevel(), 3) << "below a subtotal one level less";
    a->Rec().fZwSummeLevelBehalten = true;
    EXPECT_EQ(b->DesignFormatLevel(), 4);
}

// Balances are kept with debit positive, and Vorzeichen() turns them for display. In the basis,
// the key figures and the balance sheet the side decides, so liabilities and income show positive.
// In a P&L both sides give -1, which lets revenue show positive and expenses negative. The last
// three kinds in the table keep the sign of the ledger.
TEST(EAGliederungBaum, SignsByKindAndSide)
{
    struct Fall {
        TEAGliederungArt art;
        TEAGliederungSubAllowed side;
        int vorzeichen;
    } const faelle[] = {
        {gtBasis, gaPassiv, -1}, {gtBasis, gaErtrag, -1}, {gtBasis, gaAktiv, 1}, {gtBasis, gaAufwand, 1},
        {gtKennzahlen, gaErtrag, -1}, {gtBilanz, gaPassiv, -1}, {gtBilanz, gaAktiv, 1}, {gtGuV, gaAufwand, -1},
        {gtGuV, gaErtrag, -1}, {gtKoart, gaAlle, -1}, {gtSaGuV, gaAktiv, -1}, {gtSaBilanz, gaPassiv, 1},
        {gtFormeln, gaPassiv, 1}, {gtAuswertung, gaErtrag, 1},
    };
    for (const Fall& f : faelle) {
        auto root = neueRoot(f.art);
        TEAGliederungEx* z = zeile(root.get(), "Z", f.side);
        EXPECT_EQ(z->Vorzeichen(), f.vorzeichen) << EAGliederungArtName(f.art).toStdString() << " side " << int(f.side);
    }
}

// Two counters work together. IstZugeordnetCount() counts the lines that refer to a line;
// ZuordnungsRefCount() counts, in the ancestors, referenced lines and not references. Two
// references to "Ziel" give 2 there but 1 in "Gruppe" and in the root, so the ancestors change
// only when the count of "Ziel" leaves or reaches zero.
TEST(EAGliederungBaum, ExternalLinesCountTheirReferencesOnceInTheAncestors)
{
    auto basis = neueRoot(gtBasis);
    TEAGliederungEx* gruppe = zeile(basis.get(), "Gruppe");
    TEAGliederungEx* ziel = zeile(gruppe, "Ziel");
    auto guv = neueRoot(gtGuV);
    TEAGliederungEx* r1 = zeile(guv.get(), "R1");
    TEAGliederungEx* r2 = zeile(guv.get(), "R2");
    r1->SetExterneGliederung(ziel);
    r2->SetExterneGliederung(ziel);
    EXPECT_EQ(ziel->IstZugeordnetCount(), 2);
    EXPECT_EQ(gruppe->ZuordnungsRefCount(), 1);
    EXPECT_EQ(basis->ZuordnungsRefCount(), 1);
    r1->SetExterneGliederung(nullptr);
    EXPECT_EQ(ziel->IstZugeordnetCount(), 1);
    EXPECT_EQ(basis->ZuordnungsRefCount(), 1) << "one reference left";
    // Going inactive gives back the count but keeps the link: the reactivation further down brings
    // the reference back without naming "Ziel" again.
    r2->UpdateInaktiv(true);
    EXPECT_EQ(ziel->IstZugeordnetCount(), 0) << "an inactive line releases its reference";
    EXPECT_EQ(basis->ZuordnungsRefCount(), 0);
    r2->UpdateInaktiv(false);
    EXPECT_EQ(ziel->IstZugeordnetCount(), 1);
    EXPECT_EQ(gruppe->ZuordnungsRefCount(), 1);
    r2->SetExterneGliederung(nullptr);
}

// Each tree keeps a map from GUID to line, and SearchByGUID() answers from it. The map has to
// follow a new GUID, a move and a deletion; a stale entry would return a line that is no longer
// alive.
TEST(EAGliederungBaum, GUIDsAreUniqueWithinATreeAndFollowAMove)
{
    auto root = neueRoot(gtGuV);
    TEAGliederungEx* a = zeile(root.get(), "A");
    TEAGliederungEx* b = zeile(root.get(), "B");
    TEAGliederungEx* a1 = zeile(a, "A1");
    // 38 characters are 32 hexadecimal digits, four hyphens and the two braces. They are kept in
    // capitals.
    EXPECT_EQ(a->MyGUID().size(), 38);
    EXPECT_EQ(a->MyGUID(), a->MyGUID().toUpper());
    // The duplicate has to be noticed before the map is touched. Otherwise the refusal would leave
    // the GUID of a pointing to b, or to nothing.
    EXPECT_THROW(b->SetMyGUID(a->MyGUID()), Exception);
    EXPECT_EQ(root->SearchByGUID(a->MyGUID()), a) << "a refused GUID leaves the map as it was";
    a1->TransferTo(b);
    EXPECT_EQ(a1->Vorgaenger(), b);
    EXPECT_EQ(root->SearchByGUID(a1->MyGUID()), a1);
    a->Delete();
    EXPECT_EQ(root->SearchByGUID(a->Rec().LGUID()), nullptr) << "a deleted line leaves the map";
}

TEST(EAGliederungBaum, MovedLinesTakeTheSideOfTheirNewParent)
{
    auto root = neueRoot(gtBilanz);
    TEAGliederungEx* aktiv = zeile(root.get(), "Aktiv", gaAktiv);
    TEAGliederungEx* passiv = zeile(root.get(), "Passiv", gaPassiv);
    TEAGliederungEx* z = zeile(aktiv, "Z");
    TEAGliederungEx* zz = zeile(z, "ZZ");
    ASSERT_EQ(zz->Rec().LSubAllowed_Nr(), gaAktiv);
    // The side is passed on through the whole moved part: zz was never moved itself but lies below
    // z, so it changes from assets to liabilities too. After the move z may be dragged within the
    // liabilities only.
    z->TransferTo(passiv);
    EXPECT_EQ(z->Rec().LSubAllowed_Nr(), gaPassiv);
    EXPECT_EQ(zz->Rec().LSubAllowed_Nr(), gaPassiv);
    EXPECT_EQ(z->DragAccept(), TEAGliederungSubAllowedSet {gaPassiv});
}

// A key-figure sum owes its side to the lines below it that refer to another structure. The one
// line here has no such link, so CheckSubAllowed() finds nothing to support gaAktiv, resets the
// side to gaAlle and clears the formula with it.
TEST(EAGliederungBaum, KeyFigureLineWithoutExternalLinesLosesItsSideAndFormula)
{
    auto root = neueRoot(gtKennzahlen);
    TEAGliederungEx* k = zeile(root.get(), "K", gaAktiv);
    k->Formel = QStringLiteral("@SUMME");
    zeile(k, "ohne Verweis");
    k->CheckSubAllowed();
    EXPECT_EQ(k->Rec().LSubAllowed_Nr(), gaAlle);
    EXPECT_TRUE(k->Formel.isEmpty());
}

// UpdateSelVisibleNachKontoklasse() sets SelVisible on the lines from two side switches and the
// start of an account number. The switches decide about the four sided top groups, the account
// class about the sums below them, and account lines follow the sum they stand in.
TEST(EAGliederungBaum, TheAccountClassShowsTheSumsWhoseRangeTakesItAndTheSidesAsAsked)
{
    auto root = neueRoot(gtBasis);
    const auto klasse = [](TEAGliederungEx* z, const char* von, const char* bis) {
        z->Rec().SKontoklasse_Von(QString::fromLatin1(von));
        z->Rec().SKontoklasse_Bis(QString::fromLatin1(bis));
        return z;
    };
    // Makes a data line for an account id. No client is open in this test, so the ids 1 and 2 are
    // plain numbers that stand for no record; they merely have to differ.
    const auto konto = [](TEAGliederungEx* p, int32_t id) {
        auto* d = new TEAGliederungEx(p);
        d->Rec().fIstDaten = true;
        d->Rec().fKonto_ID = id;
        return d;
    };
    TEAGliederungEx* aktiv = zeile(root.get(), "Aktiv", gaAktiv);
    TEAGliederungEx* anlagen = klasse(zeile(aktiv, "Anlagen"), "0", "0");
    TEAGliederungEx* kontoAnlagen = konto(anlagen, 1);
    TEAGliederungEx* umlauf = klasse(zeile(aktiv, "Umlauf"), "2", "3");
    TEAGliederungEx* kontoUmlauf = konto(umlauf, 2);
    TEAGliederungEx* passiv = zeile(root.get(), "Passiv", gaPassiv);
    klasse(zeile(passiv, "Kapital"), "9", "9");
    TEAGliederungEx* aufwand = zeile(root.get(), "Aufwand", gaAufwand);
    // A range given the wrong way round counts as the right one; a sum without one takes its parent's.
    TEAGliederungEx* material = klasse(zeile(aufwand, "Material"), "5", "4");
    zeile(material, "Fremdleistung");
    klasse(zeile(zeile(root.get(), "Ertrag", gaErtrag), "Erlöse"), "4", "4");
    TEAGliederungEx* geloescht = zeile(root.get(), "Gelöschte");
    // The position index makes this line the group of deleted lines, not its name. The group and
    // the line below it stay hidden in all the cases of the table, whatever the switches say.
    geloescht->Rec().fPosIndex = kGeloeschtePosIndex;
    TEAGliederungEx* weg = zeile(geloescht, "alt");

    const auto sichtbar = [&] {
        QStringList r;
        std::function<void(TEAGliederungEx*)> walk = [&](TEAGliederungEx* z) {
            // What a tree shows: the visible lines below visible ones.
            for (TEAGliederungEx* k : z->Lebende())
                if (k->SelVisible && !k->Rec().fIstDaten) {
                    r << k->BezeichnungEff();
                    walk(k);
                }
        };
        walk(root.get());
        return r.join(u',');
    };
    // The entered class is tested as one number start, not digit by digit: "25" lies in the range
    // 2 to 3 of "Umlauf" but not in 4 to 5 of "Material", although it contains a 5. With "7" no
    // sum takes the class, yet the four top groups stay visible because both switches are on.
    const struct {
        bool aufwandErtrag, aktivPassiv;
        const char* klasse;
        const char* erwartet;
    } faelle[] = {
        {true, true, "", "Aktiv,Anlagen,Umlauf,Passiv,Kapital,Aufwand,Material,Fremdleistung,Ertrag,Erlöse"},
        {true, false, "", "Aufwand,Material,Fremdleistung,Ertrag,Erlöse"},
        {false, true, "", "Aktiv,Anlagen,Umlauf,Passiv,Kapital"},
        {true, true, "4", "Aktiv,Passiv,Aufwand,Material,Fremdleistung,Ertrag,Erlöse"},
        {true, true, "25", "Aktiv,Umlauf,Passiv,Aufwand,Ertrag"},
        {true, true, "7", "Aktiv,Passiv,Aufwand,Ertrag"},
    };
    for (const auto& f : faelle) {
        root->UpdateSelVisibleNachKontoklasse(f.aufwandErtrag, f.aktivPassiv, QString::fromLatin1(f.klasse));
        EXPECT_EQ(sichtbar(), QString::fromUtf8(f.erwartet)) << f.klasse << ' ' << f.aufwandErtrag << f.aktivPassiv;
        EXPECT_TRUE(root->SelVisible);
        EXPECT_FALSE(geloescht->SelVisible);
        EXPECT_FALSE(weg->SelVisible);
        // Account lines follow their sum.
        EXPECT_EQ(kontoAnlagen->SelVisible, anlagen->SelVisible) << f.klasse;
        EXPECT_EQ(kontoUmlauf->SelVisible, umlauf->SelVisible) << f.klasse;
    }
}

// One line of text per structure line, its fields separated by tabs. A description may hold line
// breaks and tabs of its own, so these have to be written as escapes; unescaped they would split
// the line or shift the fields behind them. The copy must read back the very same characters.
TEST(EAGliederungText, LinesReadBackWithEscapesAndShortLines)
{
    auto root = neueRoot(gtGuV, "Erfolg");
    TEAGliederungEx* a = zeile(root.get(), "Erlöse", gaErtrag);
    a->Beschreibung = QStringLiteral("erste Zeile\r\nzweite\tSpalte");
    a->Formel = QStringLiteral("=Summe * 2");
    a->Rec().fZwischensumme = true;
    a->Rec().SFristigkeit_Nr(frLangfristig);
    a->Rec().fFormatLevel = 3;
    const QStringList text = root->SaveToStrings();
    ASSERT_EQ(text.size(), 2);
    EXPECT_FALSE(text[1].contains(u'\n'));
    // 44 tabs separate 45 fields, numbered from 0. Other tests address fields by these numbers,
    // such as 4 for the description, 8 for the level and 13 for the GUID of the line referred to.
    EXPECT_EQ(text[1].count(u'\t'), 44);

    TEAGliederungEx kopie;
    kopie.LoadFromStrings(text, false);
    ASSERT_EQ(kopie.Lebende().size(), 1u);
    TEAGliederungEx* b = kopie.Lebende()[0];
    EXPECT_EQ(b->MyGUID(), a->MyGUID());
    EXPECT_EQ(b->Beschreibung, a->Beschreibung);
    EXPECT_EQ(b->Formel, a->Formel);
    EXPECT_TRUE(b->Rec().fZwischensumme);
    EXPECT_EQ(b->Rec().LFristigkeit_Nr(), frLangfristig);
    EXPECT_EQ(b->Rec().fFormatLevel, 3);
    EXPECT_EQ(b->Rec().LSubAllowed_Nr(), gaErtrag);
    EXPECT_EQ(kopie.Art(), gtGuV);

    // With new GUIDs every line keeps its parent.
    TEAGliederungEx neu;
    QStringList mehr = text;
    // The added line names its parent by the GUID in the text. Since the load gives out new GUIDs,
    // it has to translate that reference to the parent's new one, or "Unter" would have no place
    // in the tree. The five fields end at the description, and what is left out takes its default.
    mehr << QStringLiteral("G\t{KIND}\t%1\t\tUnter").arg(a->MyGUID());
    neu.LoadFromStrings(mehr, true);
    ASSERT_EQ(neu.Lebende().size(), 1u);
    TEAGliederungEx* nb = neu.Lebende()[0];
    EXPECT_NE(nb->MyGUID(), a->MyGUID());
    ASSERT_EQ(nb->Lebende().size(), 1u) << "a short line of five fields reads too";
    EXPECT_EQ(nb->Lebende()[0]->Rec().LBezeichnung(), QStringLiteral("Unter"));
}

TEST(EAGliederungText, AFieldThatMustBeANumberRefusesText)
{
    TEAGliederungEx n;
    // Field 8, counted from 0, is the level and holds the word "zwei" here. The read throws
    // instead of taking 0 for it.
    EXPECT_THROW(n.SetAsString(QStringLiteral("G\t{X}\t\t\tName\tX\t\t\tzwei\t0")), Exception);
}

TEST(EAGliederungVorlagen, TemplateFoldersAreFoundWhateverTheirCase)
{
    qktest::TempFolder tmp;
    QDir().mkpath(tmp.file(QStringLiteral("FBStdGld/x")));
    // Returns the name as it is spelled on disk, since a file system may tell upper from lower
    // case: asked for "FBSTDGLD" it finds "FBStdGld". With no match in either spelling the answer
    // is an empty string, not a path that does not exist.
    EXPECT_EQ(OrdnerOhneGrossKlein(tmp.path(), QStringLiteral("FBSTDGLD")), tmp.file(QStringLiteral("FBStdGld")));
    EXPECT_EQ(OrdnerOhneGrossKlein(tmp.path(), QStringLiteral("FBGlbGld")), QString());
}

// ------------------------------------------------------------------------------ on a client

class EAGliederungMandant : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        // Three accounts besides those of the booking fixture. The rent is created as an expense
        // account; cash and capital get no kind and are treated as balance-sheet accounts.
        kasse = konto("2700");
        miete = konto("7400", saAufwand);
        kapital = konto("9000");
    }
    void TearDown() override
    {
        // Tests of this fixture may set the global template folder without a guard of their own,
        // so it is cleared here before the client is taken down.
        ProgImportOrdnerSTD.clear();
        BuchenD::TearDown();
    }
    void buchen()
    {
        oeffnen();
        // Debit account first, then credit account. The bank ends at 120,50 - 30,25 + 1000 =
        // 1090,25, the cash at 80, revenue at -200,50, rent at 30,25 and capital at -1000. Cash
        // and bank make 1170,25, the result is 170,25. Most expected amounts below rest on these
        // four bookings; the first two lie in March, the others in April.
        alleTippen({{"15032024", "1", "R100", "2800", "4000", "120,50", "Verkauf"},
                    {"16032024", "1", "R101", "2700", "4000", "80", "Barverkauf"},
                    {"20042024", "1", "R102", "7400", "2800", "30,25", "Miete"},
                    {"21042024", "1", "R103", "2800", "9000", "1000", "Einlage"}});
        dialog->close();
    }
    // A completed basis with the revenue on the income side, saved.
    std::unique_ptr<TEAGliederungEx> gespeicherteBasis() const
    {
        // The completion puts P&L accounts below the expenses, so the revenue is moved to the
        // income group, index 3, by hand. With the move it takes the income side and its sign, on
        // which the expected values of the callers depend.
        auto basis = neueRoot(gtBasis, "Basis");
        basis->SucheFehlendeKonten();
        basis->SearchByKontoID(erloes)->TransferTo(basis->Lebende()[3]);
        basis->Speichern();
        return basis;
    }
    // The template version the stored basis says it follows.
    void basisVersionSetzen(int32_t version)
    {
        // Changes the version in the stored root row directly. Loading the tree for this could
        // sync the basis with its template and would defeat the purpose. The status is checked
        // first, so that the update does not run without a current row.
        gebucht([version] {
            TBaseEAGliederung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyID(TEAGliederungEx::RootID(gtBasis, 1));
            g.GetPB()->Curr();
            ASSERT_EQ(g.GetPB()->status(), 0);
            g.fBase_Version = version;
            g.GetPB()->Update();
        });
    }
    static int anzahlZeilen()
    {
        // Counts the stored rows of every structure on the client, not those of one. Tests
        // therefore compare a count with an earlier one, or use it while a single structure is
        // stored. The walk ends at the first status other than 0.
        int n = 0;
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            ++n;
        return n;
    }
    int32_t kasse = 0, miete = 0, kapital = 0;
};

TEST_F(EAGliederungMandant, ABasisIsCompletedSavedAndReadBackWhole)
{
    auto basis = neueRoot(gtBasis, "Basis");
    basis->SucheFehlendeKonten();
    // The order of the six groups is relied on throughout the tests: index 0 is the assets, 1 the
    // liabilities, 2 the expenses, 3 the income, 4 the accounts set aside and 5 the deleted lines.
    const auto gruppen = basis->Lebende();
    ASSERT_EQ(gruppen.size(), 6u);
    const char* namen[] = {"Aktiv", "Passiv", "Aufwand", "Ertrag", "ausgegliedert", "Gelöschte"};
    for (size_t i = 0; i < gruppen.size(); ++i)
        EXPECT_EQ(gruppen[i]->Rec().LBezeichnung(), QString::fromUtf8(namen[i]));
    EXPECT_EQ(gruppen[5]->Rec().fPosIndex, kGeloeschtePosIndex);
    ASSERT_NE(basis->SearchByKontoID(kasse), nullptr);
    EXPECT_EQ(basis->SearchByKontoID(kasse)->Vorgaenger(), gruppen[0]) << "a balance-sheet account below the assets";
    EXPECT_EQ(basis->SearchByKontoID(miete)->Vorgaenger(), gruppen[2]) << "a P&L account below the expenses";
    EXPECT_EQ(basis->SearchByKontoID(kundeKto), nullptr) << "customer accounts get no line";

    // The revenue goes to the income side: its side follows.
    basis->SearchByKontoID(erloes)->TransferTo(gruppen[3]);
    basis->Speichern();
    // The basis is the one structure on the client at this point, so the writes of its first save
    // equal the rows in the table: one insert per line and nothing written twice.
    const int geschrieben = basis->LetzteSchreibvorgaenge();
    EXPECT_EQ(geschrieben, anzahlZeilen());
    EXPECT_EQ(basis->Rec().fPosIndex, 1) << "the first basis gets number 1";

    TEAGliederungEx geladen;
    ASSERT_TRUE(geladen.Laden(gtBasis, 1));
    EXPECT_EQ(geladen.SaveToStrings(), basis->SaveToStrings());
    TEAGliederungEx* e = geladen.SearchByKontoID(erloes);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Rec().LSubAllowed_Nr(), gaErtrag);
    // The sort key chains three-character position codes behind a leading 1: 001 for structure
    // number 1, 004 for the income group as fourth line and 001 for the revenue as first line in
    // it.
    EXPECT_EQ(e->Rec().LLinearSort(), QStringLiteral("1001004001"));
    geladen.Speichern();
    EXPECT_EQ(geladen.LetzteSchreibvorgaenge(), 0) << "an unchanged tree writes nothing";

    // A moved line and a deleted one: one save writes both, and a failure writes neither.
    geladen.SearchByKontoID(kasse)->TransferTo(geladen.Lebende()[4]);
    // Deleting a line does not delete the account. One row fewer is stored, but the next load
    // completes the tree again and gives the rent a new line, which is why the search further down
    // still finds it.
    geladen.SearchByKontoID(miete)->Delete();
    geladen.Speichern();
    EXPECT_EQ(anzahlZeilen(), geschrieben - 1);
    TEAGliederungEx wieder;
    ASSERT_TRUE(wieder.Laden(gtBasis, 1));
    EXPECT_EQ(wieder.SearchByKontoID(kasse)->Vorgaenger()->Rec().LBezeichnung(), QStringLiteral("ausgegliedert"));
    EXPECT_NE(wieder.SearchByKontoID(miete), nullptr) << "the deleted account comes back as a missing one";
}

// The ledger-account structures, and the base key figures, complete their fixed top groups: cash
// basis books give the ledger balance sheet a group for what it leaves out, key figures 1 a
// P&L group second after the sums. A second completion adds nothing.
TEST_F(EAGliederungMandant, TheLedgerStructuresAndTheBaseKeyFiguresGetTheirFixedGroups)
{
    ASSERT_NE(firmenStamm, nullptr);
    // firmenStamm is shared by the whole program, and the loop switches its cash-basis flag from
    // case to case. The guard puts the old value back also when an ASSERT leaves the test.
    const bool vorher = firmenStamm->fEinAus_Modus;
    const auto zurueck = qScopeGuard([&] { firmenStamm->fEinAus_Modus = vorher; });
    // The flag matters to the ledger balance sheet only: with it that structure gains
    // "ausgegliedert", while the ledger P&L and the P&L stay at two groups. Among the key figures
    // the number decides, 1 getting the P&L group and 2 not.
    const struct {
        TEAGliederungArt art;
        int32_t nummer;
        bool einAus;
        const char* gruppen;
    } faelle[] = {
        {gtSaBilanz, 0, false, "Summe|Gelöschte"},
        {gtSaBilanz, 0, true, "Summe|ausgegliedert|Gelöschte"},
        {gtSaGuV, 0, true, "Summe|Gelöschte"},
        {gtKennzahlen, 1, false, "Summe|GuV|Gelöschte"},
        {gtKennzahlen, 2, false, "Summe|Gelöschte"},
        {gtGuV, 1, true, "Summe|Gelöschte"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(EAGliederungArtCode(f.art)).arg(f.nummer).arg(f.einAus).toStdString());
        firmenStamm->fEinAus_Modus = f.einAus;
        auto root = neueRoot(f.art);
        root->Rec().fPosIndex = f.nummer;
        root->SucheFehlendeKonten();
        EXPECT_EQ(obereZeilen(*root), QString::fromUtf8(f.gruppen));
        root->SucheFehlendeKonten();
        EXPECT_EQ(obereZeilen(*root), QString::fromUtf8(f.gruppen));
        if (f.art == gtKennzahlen && f.nummer == 1) {
            EXPECT_EQ(root->Lebende()[1]->Rec().LSubAllowed_Nr(), gaErtrag);
            // Position 2 places the group directly behind the sums, and its income side makes its
            // lines show credit balances positive.
            EXPECT_EQ(root->Lebende()[1]->Rec().fPosIndex, 2);
        }
        if (f.art == gtSaBilanz) {
            // A ledger balance sheet holds account lines of its own instead of links to a basis.
            // The cash therefore has a line here, and the rent, a P&L account, has none.
            ASSERT_NE(root->SearchByKontoID(kasse), nullptr);
            EXPECT_EQ(root->SearchByKontoID(kasse)->Vorgaenger(), root->Lebende()[0]) << "balance accounts below the sums";
            EXPECT_EQ(root->SearchByKontoID(miete), nullptr);
        }
    }

    // A top line after the sums is the group the ledger balance sheet leaves out into: it takes
    // the second place and no other is made.
    firmenStamm->fEinAus_Modus = true;
    auto sb = neueRoot(gtSaBilanz);
    zeile(sb.get(), "Summe");
    // "Hinweise" stands second but has a side, so it is not taken for the group of left-out
    // accounts. "Nicht bilanziert" has none, is taken, and moves in front of it.
    zeile(sb.get(), "Hinweise", gaAktiv);
    zeile(sb.get(), "Nicht bilanziert");
    sb->SucheFehlendeKonten();
    EXPECT_EQ(obereZeilen(*sb), QStringLiteral("Summe|Nicht bilanziert|Hinweise|Gelöschte"));
    // Key figures 1 whose P&L part stands in a second top line get no other.
    auto kz = neueRoot(gtKennzahlen);
    kz->Rec().fPosIndex = 1;
    zeile(kz.get(), "Kennzahlen");
    zeile(kz.get(), "Erfolg");
    kz->SucheFehlendeKonten();
    EXPECT_EQ(obereZeilen(*kz), QStringLiteral("Kennzahlen|Erfolg|Gelöschte"));
}

// A balance sheet keeps a line of no side where the user put it; an older one whose liabilities
// stand in a line "Passiv" of no side makes that line its liability group, an empty one going.
TEST_F(EAGliederungMandant, ABalanceSheetKeepsItsOwnTopLinesAndTakesItsOldLiabilityGroup)
{
    auto bilanz = neueRoot(gtBilanz);
    zeile(bilanz.get(), "Aktiv", gaAktiv);
    zeile(bilanz.get(), "Passiv", gaPassiv);
    // A top line without a side that is not called "Passiv" is the user's own. It stays third, and
    // the completion merely adds the group of deleted lines behind it.
    zeile(bilanz.get(), "Bilanzsumme");
    bilanz->SucheFehlendeKonten();
    EXPECT_EQ(obereZeilen(*bilanz), QStringLiteral("Aktiv|Passiv|Bilanzsumme|Gelöschte"));

    // Before the completion there are two lines "Passiv": one of no side that holds
    // "Eigenkapital", and an empty one on the liability side. Afterwards the filled one carries
    // the side and the empty one is gone, which makes three top lines with the deleted ones.
    auto alt = neueRoot(gtBilanz);
    zeile(alt.get(), "Aktiv", gaAktiv);
    TEAGliederungEx* altesPassiv = zeile(alt.get(), "Passiv");
    zeile(altesPassiv, "Eigenkapital");
    zeile(alt.get(), "Passiv", gaPassiv);
    alt->SucheFehlendeKonten();
    EXPECT_EQ(obereZeilen(*alt), QStringLiteral("Aktiv|Passiv|Gelöschte"));
    ASSERT_EQ(alt->Lebende().size(), 3u);
    // Compares the pointers, not the names: the old line itself has to become the group. A new
    // group with the same name would part "Eigenkapital" from the line it stood in.
    EXPECT_EQ(alt->Lebende()[1], altesPassiv);
    EXPECT_EQ(altesPassiv->Rec().LSubAllowed_Nr(), gaPassiv);
    EXPECT_FALSE(altesPassiv->Rec().fIstDaten);
}

// Key figures keep their top lines in the user's order, the base ones with their P&L group
// right after the sums; a P&L puts its sums first.
TEST_F(EAGliederungMandant, KeyFiguresKeepTheOrderOfTheirTopLinesAndAPAndLPutsItsSumsFirst)
{
    // "Liquidität" has a side and "Kennzahl" has none, so "Kennzahl" counts as the line of the
    // sums. The P&L moves it to the front. The key figures leave it second, and structure 1 puts
    // its P&L group right behind it, before the deleted lines.
    const struct {
        TEAGliederungArt art;
        int32_t nummer;
        const char* gruppen;
    } faelle[] = {
        {gtKennzahlen, 2, "Liquidität|Kennzahl|Gelöschte"},
        {gtKennzahlen, 1, "Liquidität|Kennzahl|GuV|Gelöschte"},
        {gtGuV, 1, "Kennzahl|Liquidität|Gelöschte"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(EAGliederungArtCode(f.art)).arg(f.nummer).toStdString());
        auto root = neueRoot(f.art);
        root->Rec().fPosIndex = f.nummer;
        zeile(root.get(), "Liquidität", f.art == gtGuV ? gaAufwand : gaAktiv);
        zeile(root.get(), "Kennzahl");
        root->SucheFehlendeKonten();
        EXPECT_EQ(obereZeilen(*root), QString::fromUtf8(f.gruppen));
    }
}

// An account that follows another account's assignment stands beside that account's line when a
// basis is read from text, wherever the text put it; on a side that does not fit it gets none.
TEST_F(EAGliederungMandant, AnAccountFollowingAnotherStandsBesideItWhenABasisIsReadFromText)
{
    const int32_t vorbild = konto("9996");
    const int32_t opz = konto("9995");
    // The ledger account stores the number of the account it follows, not an id. A basis that
    // already exists is not rearranged by this: the completed tree below still has the account
    // directly in the asset group.
    sachkontoAendern(opz, [](TBaseSachkonto& sk) { sk.SEAGliederungWieKtonr(QStringLiteral("9996")); });
    auto basis = neueRoot(gtBasis, "Basis");
    basis->SucheFehlendeKonten();
    TEAGliederungEx* forderungen = zeile(basis->Lebende()[0], "Forderungen", gaAktiv);
    basis->SearchByKontoID(vorbild)->TransferTo(forderungen);
    basis->SearchByKontoID(kasse)->TransferTo(forderungen);
    ASSERT_EQ(basis->SearchByKontoID(opz)->Vorgaenger(), basis->Lebende()[0]);
    const QString modellGUID = basis->SearchByKontoID(vorbild)->MyGUID();

    TEAGliederungEx gelesen;
    gelesen.LoadFromStrings(basis->SaveToStrings(), false);
    TEAGliederungEx* z = gelesen.SearchByKontoID(opz);
    ASSERT_NE(z, nullptr);
    // The GUID is made from that of the model line and the account's own number. Reading the same
    // text twice thus gives the same GUID, and the second round trip below can be compared as a
    // whole.
    EXPECT_EQ(z->MyGUID(), modellGUID + QStringLiteral("_9995"));
    const auto kinder = z->Vorgaenger()->Lebende();
    ASSERT_EQ(kinder.size(), 3u);
    EXPECT_EQ(kinder[0]->Rec().fKonto_ID, vorbild);
    EXPECT_EQ(kinder[1], z) << "right after its model";
    EXPECT_EQ(kinder[2]->Rec().fKonto_ID, kasse);
    // Walks the tree and counts lines, because SearchByKontoID() returns one line and would not
    // reveal a second one for the same account.
    int zeilen = 0;
    std::function<void(TEAGliederungEx*)> zaehle = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            zeilen += k->Rec().fKonto_ID == opz;
            zaehle(k);
        }
    };
    zaehle(&gelesen);
    EXPECT_EQ(zeilen, 1) << "the line the text held elsewhere is gone";

    // Read again, the copied line is kept as it stands.
    TEAGliederungEx nochmal;
    nochmal.LoadFromStrings(gelesen.SaveToStrings(), false);
    EXPECT_EQ(nochmal.SaveToStrings(), gelesen.SaveToStrings());

    // A balance-sheet account that follows an expense account gets no line from the rule.
    sachkontoAendern(opz, [](TBaseSachkonto& sk) { sk.SEAGliederungWieKtonr(QStringLiteral("7400")); });
    TEAGliederungEx aufwand;
    aufwand.LoadFromStrings(basis->SaveToStrings(), false);
    EXPECT_EQ(aufwand.SearchByKontoID(opz), nullptr);
    EXPECT_NE(aufwand.SearchByKontoID(miete), nullptr);
}

// The settlement account of a client whose 9996 was taken already follows 9996 into the
// receivables when the standard basis comes from its template.
TEST_F(EAGliederungMandant, TheImportedStandardBasisPutsTheSettlementAccountBesideTheOneItFollows)
{
    const int32_t vorbild = konto("9996");
    // 9996 exists already, so the settlement account is created as 9995 with 9996 as its model.
    // The assertions check that link before the basis is imported, as the rest of the test has no
    // meaning without it.
    TOPZusammenfuehrung::InitFirmenstammOPZ();
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    sk.SetKeyKontonummer(QStringLiteral("9995"));
    sk.GetPB()->Curr();
    ASSERT_EQ(sk.GetPB()->status(), 0);
    ASSERT_EQ(sk.LEAGliederungWieKtonr().trimmed(), QStringLiteral("9996"));
    StandardBasisAnlegen();
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    TEAGliederungEx* modell = basis.SearchByKontoID(vorbild);
    TEAGliederungEx* opz = basis.SearchByKontoID(kontoVon(sk.fID));
    ASSERT_NE(modell, nullptr);
    ASSERT_NE(opz, nullptr);
    EXPECT_EQ(opz->Vorgaenger(), modell->Vorgaenger());
    EXPECT_EQ(opz->Rec().LSubAllowed_Nr(), gaAktiv);
    EXPECT_NE(opz->Vorgaenger(), basis.Lebende()[0]) << "not left below the asset group";

    // A basis behind its template takes the template in again: the account stays beside its model.
    basisVersionSetzen(0);
    // The folder is put back by hand right after the update, before the ASSERT on its result can
    // leave the test. Version 0 lies behind that of the template, so the basis is the one
    // structure the update has to save again.
    const QString vorher = ProgImportOrdnerSTD;
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    const int gesynct = StdGliederungen::AktualisiereBWAGliederungen();
    ProgImportOrdnerSTD = vorher;
    ASSERT_EQ(gesynct, 1);
    TEAGliederungEx synchron;
    ASSERT_TRUE(synchron.Laden(gtBasis, 1));
    EXPECT_GT(synchron.Rec().fBase_Version, 0) << "the template was taken in";
    TEAGliederungEx* opzSynchron = synchron.SearchByKontoID(kontoVon(sk.fID));
    TEAGliederungEx* modellSynchron = synchron.SearchByKontoID(vorbild);
    ASSERT_NE(opzSynchron, nullptr);
    ASSERT_NE(modellSynchron, nullptr);
    EXPECT_EQ(opzSynchron->Vorgaenger(), modellSynchron->Vorgaenger());
    // Level 2 is a top group, the root being level 1. A sync that treated the account as newly
    // missing would put it back there.
    EXPECT_NE(opzSynchron->Vorgaenger()->Level(), 2) << "not moved back below \"Aktiv\"";
}

// A P&L reads only the expense and income half of the basis, a balance sheet only the asset and
// liability half; the other half is the second part. Neither half is completed or synced into
// the other, and a half cannot overwrite the stored basis.
TEST_F(EAGliederungMandant, APAndLAndABalanceSheetReadTheirHalfOfTheBasisAndTheOtherAsSecondPart)
{
    StandardBasisAnlegen();
    const QString vorher = ProgImportOrdnerSTD;
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    ASSERT_TRUE(TEAGliederungSyncMgr().ImportTreeIfMissing(gtGuV, StdGliederungen::kGuV, false));
    ASSERT_TRUE(TEAGliederungSyncMgr().ImportTreeIfMissing(gtBilanz, StdGliederungen::kBilanz, false));
    ProgImportOrdnerSTD = vorher;
    // The reference for the row counts in the loop, taken after the P&L and the balance sheet were
    // imported. Working with a half basis must not change it.
    const int zeilen = anzahlZeilen();
    TEAGliederungEx ganz;
    ASSERT_TRUE(ganz.Laden(gtBasis, 1));
    EXPECT_EQ(ganz.BasisFilter(), gtBasis) << "a basis read on its own";
    const auto seiten = [](TEAGliederungEx* r) {
        QSet<TEAGliederungSubAllowed> s;
        for (TEAGliederungEx* k : r->Lebende())
            s.insert(k->Rec().LSubAllowed_Nr());
        return s;
    };
    // Every link of the structure stands for a line of its basis half.
    const auto verknuepfungenOffen = [](TEAGliederungEx* r) {
        int offen = 0, gesamt = 0;
        std::function<void(TEAGliederungEx*)> lauf = [&](TEAGliederungEx* n) {
            for (TEAGliederungEx* k : n->Lebende()) {
                if (k->Rec().fExtEAGliederung_ID) {
                    ++gesamt;
                    offen += k->ExterneGliederung() == nullptr;
                }
                lauf(k);
            }
        };
        lauf(r);
        return std::pair(offen, gesamt);
    };
    // The two cases mirror each other: what is the structure's own half in one is the second part
    // in the other. The same accounts serve both, the rent for the P&L side and the cash for the
    // balance-sheet side.
    const struct {
        TEAGliederungArt art;
        TEAGliederungArt teil2;
        std::vector<TEAGliederungSubAllowed> eigene, fremde;
        int32_t eigenesKonto, fremdesKonto;
    } faelle[] = {
        {gtGuV, gtBilanz, {gaAufwand, gaErtrag}, {gaAktiv, gaPassiv}, miete, kasse},
        {gtBilanz, gtGuV, {gaAktiv, gaPassiv}, {gaAufwand, gaErtrag}, kasse, miete},
    };
    // Each load says in the debugger output which half it read.
    QStringList geladen;
    // The receiver is global and writes into the local list. The guard below is declared after the
    // list and therefore runs before the list is destroyed, so no later output can reach it.
    SetDebuggerReceiver([&geladen](const QString& t) { geladen << t; });
    const auto empfaenger = qScopeGuard([] { SetDebuggerReceiver(nullptr); });
    for (const auto& f : faelle) {
        SCOPED_TRACE(EAGliederungArtName(f.art).toStdString());
        TEAGliederungEx gld;
        ASSERT_TRUE(gld.Laden(f.art, 1));
        TEAGliederungEx* basis = gld.BasisGliederung();
        ASSERT_NE(basis, nullptr);
        EXPECT_EQ(basis->BasisFilter(), f.art);
        for (TEAGliederungSubAllowed s : f.eigene)
            EXPECT_TRUE(seiten(basis).contains(s)) << int(s);
        for (TEAGliederungSubAllowed s : f.fremde)
            EXPECT_FALSE(seiten(basis).contains(s)) << "neither read, completed nor synced in: " << int(s);
        EXPECT_NE(basis->SearchByKontoID(f.eigenesKonto), nullptr);
        EXPECT_EQ(basis->SearchByKontoID(f.fremdesKonto), nullptr);
        const auto [offen, gesamt] = verknuepfungenOffen(&gld);
        EXPECT_GT(gesamt, 0);
        EXPECT_EQ(offen, 0);

        TEAGliederungEx* teil2 = gld.BasisGliederungTeil2();
        ASSERT_NE(teil2, nullptr);
        const QString basisName = ganz.Rec().LBezeichnung().trimmed();
        EXPECT_TRUE(geladen.contains(QStringLiteral("Load: Filter GUV ") + basisName)) << geladen.join(u'|').toStdString();
        EXPECT_TRUE(geladen.contains(QStringLiteral("Load: Filter Bilanz ") + basisName)) << geladen.join(u'|').toStdString();
        geladen.clear();
        EXPECT_EQ(teil2->BasisFilter(), f.teil2);
        EXPECT_NE(teil2->SearchByKontoID(f.fremdesKonto), nullptr);
        EXPECT_EQ(teil2->SearchByKontoID(f.eigenesKonto), nullptr);
        EXPECT_EQ(teil2->BasisGliederungTeil2(), nullptr) << "a basis has no companions";
        // A name the other half carries is taken for the structure's own lines.
        {
            TEAGliederungEx* z = zeile(&gld, "Doppelt benannt");
            const QString name = z->GenerateMatchcode(QString(), true, true);
            // The name is planted in the other half in memory and not saved. The second call can
            // return the name with "_1" only if it also looks through that half.
            teil2->SearchByKontoID(f.fremdesKonto)->Vorgaenger()->Rec().SMatchcode(name);
            EXPECT_EQ(z->GenerateMatchcode(QString(), true, true), name + QStringLiteral("_1"));
            // Removed again because gld is saved further down, and the row count checked after
            // that save must not include this helper line.
            z->Delete();
        }
        // A line read from text may name a line of the other half: it is found there.
        {
            auto neu = neueRoot(f.art);
            TEAGliederungEx* z = zeile(neu.get(), "Andere Hälfte");
            QStringList felder = z->AsString().split(u'\t');
            ASSERT_GT(felder.size(), 13);
            // Field 13 names the line referred to by its GUID. A reference that cannot be resolved
            // would delete the line, so the check for a living line already tells that the search
            // went on into the other half.
            felder[13] = teil2->SearchByKontoID(f.fremdesKonto)->Vorgaenger()->MyGUID();
            z->SetAsString(felder.join(u'\t'));
            EXPECT_TRUE(z->Lebt());
            ASSERT_NE(z->ExterneGliederung(), nullptr);
            EXPECT_EQ(z->ExterneGliederung()->MyGUID(), felder[13]);
            // The target belongs to the second part of the new root, not to teil2: each structure
            // reads its own halves, and what matches across the trees is the GUID.
            EXPECT_EQ(z->ExterneGliederung()->Root(), neu->BasisGliederungTeil2());
        }
        const auto oben = ganz.Lebende();
        // Top lines without a side stand in both halves and are counted twice. If four of six top
        // lines had a side, each half would hold two of them plus both sideless ones, and 4 + 4
        // equals 6 + 2.
        const auto beideSeiten = std::count_if(oben.begin(), oben.end(), [](TEAGliederungEx* k) { return k->Rec().LSubAllowed_Nr() == gaAlle; });
        EXPECT_EQ(basis->Lebende().size() + teil2->Lebende().size(), ganz.Lebende().size() + size_t(beideSeiten))
            << "the top lines of both sides stand in both halves";

        try {
            basis->Speichern();
            ADD_FAILURE() << "a half basis is not saved";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Die Basisgliederung wurde nur zum Teil gelesen und kann so nicht gespeichert werden."));
        }
        EXPECT_EQ(anzahlZeilen(), zeilen);
        gld.Speichern();
        EXPECT_EQ(anzahlZeilen(), zeilen) << "the structure itself is saved as before";
    }
    // Other structures read the whole basis and have no second part.
    auto kennzahlen = neueRoot(gtKennzahlen, "Kennzahlen");
    ASSERT_NE(kennzahlen->BasisGliederung(), nullptr);
    EXPECT_EQ(kennzahlen->BasisGliederung()->Lebende().size(), ganz.Lebende().size());
    EXPECT_EQ(kennzahlen->BasisGliederungTeil2(), nullptr);
    TEAGliederungEx wieder;
    ASSERT_TRUE(wieder.Laden(gtBasis, 1));
    // Lines the completion adds on each read (an account without line) get a new GUID each time.
    const auto ohneGUIDs = [](const TEAGliederungEx& b) {
        QStringList r;
        for (const QString& z : b.SaveToStrings())
            r << z.section(u'\t', 0, 0) + z.section(u'\t', 2);
        return r;
    };
    EXPECT_EQ(ohneGUIDs(wieder), ohneGUIDs(ganz)) << "the stored basis as it was";
}

TEST_F(EAGliederungMandant, AnAccountWhoseLineNoLongerFitsGetsItsNewLineInTheSameSave)
{
    auto basis = gespeicherteBasis();
    const int vorher = anzahlZeilen();
    // The cash account becomes an expense account: its stored line below the assets no longer fits.
    gebucht([&] {
        // Two steps lead to the record: the account gives the id of its ledger account, and that
        // record holds the kind. The change is made in the master data while the stored basis
        // still has the old line.
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(kasse);
        k.GetPB()->Curr();
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(k.fSachkonto_ID);
        s.GetPB()->Curr();
        s.SArt_Nr(saAufwand);
        s.GetPB()->Update();
    });
    TEAGliederungEx geladen;
    ASSERT_TRUE(geladen.Laden(gtBasis, 1));
    TEAGliederungEx* z = geladen.SearchByKontoID(kasse);
    ASSERT_NE(z, nullptr);
    // The load finds that the stored line no longer fits its side, leaves it out and adds one
    // below the expenses. The state zsNeu shows that this line has no row yet.
    EXPECT_EQ(z->Zustand(), TEAGliederungEx::zsNeu);
    EXPECT_EQ(z->Vorgaenger()->Rec().LSubAllowed_Nr(), gaAufwand);
    // The old record gives way to the new line of the same account.
    geladen.Speichern();
    // One row goes and one comes, so the count is the same. Two rows for the account would give it
    // two places at the next load, which then has to find a single one in state zsVorhanden.
    EXPECT_EQ(anzahlZeilen(), vorher);
    TEAGliederungEx wieder;
    ASSERT_TRUE(wieder.Laden(gtBasis, 1));
    ASSERT_NE(wieder.SearchByKontoID(kasse), nullptr);
    EXPECT_EQ(wieder.SearchByKontoID(kasse)->Zustand(), TEAGliederungEx::zsVorhanden);
    EXPECT_EQ(wieder.SearchByKontoID(kasse)->Vorgaenger()->Rec().LSubAllowed_Nr(), gaAufwand);
}

TEST_F(EAGliederungMandant, ASaveThatFailsLeavesTheStoredStructureAsItWas)
{
    auto basis = neueRoot(gtBasis, "Basis");
    basis->SucheFehlendeKonten();
    basis->Speichern();
    const int vorher = anzahlZeilen();
    TEAGliederungEx g;
    ASSERT_TRUE(g.Laden(gtBasis, 1));
    // Three changes are pending at once: a valid new line, a line without GUID and a renamed
    // group. Whatever the save had written before it met the line without GUID has to be rolled
    // back, which the row count and the old name "Passiv" show.
    zeile(g.Lebende()[0], "neu eins");
    TEAGliederungEx* ohneGUID = zeile(g.Lebende()[0], "ohne GUID");
    ohneGUID->SetMyGUID(QString());
    g.Lebende()[1]->Rec().SBezeichnung(QStringLiteral("geändert"));
    try {
        g.Speichern();
        ADD_FAILURE() << "a line without GUID is saved";
    } catch (const Exception& e) {
        // The message gives the path from the top group to the line, so that the user can find a
        // line that has no other identification.
        EXPECT_EQ(e.Message(), QStringLiteral("Eindeutige GUID fehlt bei Aktiv / ohne GUID"));
    }
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(anzahlZeilen(), vorher);
    TEAGliederungEx wieder;
    ASSERT_TRUE(wieder.Laden(gtBasis, 1));
    EXPECT_EQ(wieder.Lebende()[1]->Rec().LBezeichnung(), QStringLiteral("Passiv"));
}

TEST_F(EAGliederungMandant, AWholeStructureGoesWithLinesItsTreeCannotPlaceAndLeavesTheOthers)
{
    gespeicherteBasis();
    auto guv = neueRoot(gtGuV, "Ergebnis");
    TEAGliederungEx* erloese = zeile(guv.get(), "Erlöse", gaErtrag);
    zeile(erloese, "Inland");
    guv->Speichern();
    auto bilanz = neueRoot(gtBilanz, "Bilanz");
    zeile(bilanz.get(), "Aktiva", gaAktiv);
    bilanz->Speichern();
    const int vorher = anzahlZeilen();
    // A line whose parent is gone still belongs to the structure by its root.
    TEAGliederung waise;
    waise.Init();
    waise.SBezeichnung(QStringLiteral("verwaist"));
    waise.fRoot_ID = guv->Rec().fID;
    waise.fVorgaenger_ID = erloese->Lebende()[0]->Rec().fID + 100000;
    waise.SGUID(NeueEAGldGUID());
    waise.SLinearSort(guv->Rec().LLinearSort() + QStringLiteral("DUP9"));
    waise.GetPB()->Insert();
    ASSERT_EQ(waise.GetPB()->status(), 0);
    // Root, "Erlöse", "Inland" and the orphan. ZeilenIDs() goes by the root id and therefore sees
    // the row that a loaded tree could not place.
    EXPECT_EQ(TEAGliederungEx::ZeilenIDs(guv->Rec().fID).size(), 4);

    ASSERT_TRUE(TEAGliederungEx::LoeschenID(guv->Rec().fID));
    EXPECT_FALSE(TransactionActive());
    EXPECT_TRUE(TEAGliederungEx::ZeilenIDs(guv->Rec().fID).isEmpty());
    // The earlier count was taken before the orphan was inserted. The three rows missing now are
    // the P&L's own, and the orphan has come and gone in between.
    EXPECT_EQ(anzahlZeilen(), vorher - 3);
    TEAGliederungEx b;
    EXPECT_TRUE(b.Laden(gtBilanz, 1)) << "the other structures stay";
    EXPECT_FALSE(TEAGliederungEx::LoeschenID(guv->Rec().fID)) << "gone already";
}

TEST_F(EAGliederungMandant, BalancesOfStructureLinesAgreeWithTheTrialBalance)
{
    buchen();
    // The bookings are made in a helper, and a fatal failure in there returns from the helper
    // alone. Without this check the test would go on with books that lack bookings.
    if (HasFatalFailure())
        return;
    auto basis = gespeicherteBasis();

    struct Fall {
        const char* name;
        QDate von, bis;
    } const faelle[] = {{"the year", QDate(2024, 1, 1), QDate(2024, 12, 31)}, {"up to March", QDate(2024, 1, 1), QDate(2024, 3, 31)}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSaldenlisteBerechnung sl;
        sl.StaticData().VonDatum = f.von;
        sl.StaticData().BisDatum = f.bis;
        sl.BerechneSaldenListe();
        // Trial-balance amounts by account id. An account without a line in the trial balance is
        // created with zero by the access through [], which is right for accounts nobody booked
        // on.
        std::map<int32_t, Currency> saldo;
        for (const TKontoSaldoDaten& z : sl.SaldenListe())
            saldo[z.Konto_ID] = z.Saldo;
        TEAGldSaldoAbfrage q;
        q.SetPeriode(f.von, f.bis);
        // Each group against the independent sum of its accounts' trial-balance lines.
        for (TEAGliederungEx* g : basis->Lebende()) {
            Currency summe;
            for (const QString& id : g->KontoIDListe())
                summe += saldo[id.toInt()];
            // The query already applies the line's sign, so the independent sum has to be turned
            // by it as well before the raw integers are compared. Comparing integers leaves no
            // room for rounding.
            EXPECT_EQ(q.Saldo(*g), (summe * g->Vorzeichen()).Raw()) << g->Rec().LBezeichnung().toStdString();
        }
        EXPECT_EQ(q.Saldo(*basis->SearchByKontoID(bank)), saldo[bank].Raw());
        EXPECT_EQ(q.Saldo(*basis->SearchByKontoID(erloes)), (-saldo[erloes]).Raw()) << "income shows positive";
    }
    TEAGldSaldoAbfrage jahr;
    jahr.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(jahr.Saldo(*basis->SearchByKontoID(bank)), Currency::FromString(QStringLiteral("1090,25")).Raw());
    TEAGldSaldoAbfrage april;
    april.SetPeriode(QDate(2024, 4, 1), QDate(2024, 4, 30));
    // For a balance-sheet account Saldo() is the standing at the end of the period, not the
    // movement within it. April opens with the 120,50 of March and closes at 120,50 - 30,25 + 1000
    // = 1090,25, the same as the year.
    EXPECT_EQ(april.Anfangswert(*basis->SearchByKontoID(bank)), Currency::FromString(QStringLiteral("120,50")).Raw());
    EXPECT_EQ(april.Saldo(*basis->SearchByKontoID(bank)), Currency::FromString(QStringLiteral("1090,25")).Raw());
}

} // namespace

namespace {

// Sum of the trial balance of the year over the accounts of a line.
Currency saldenlistenSumme(const TEAGliederungEx& z, int vorzeichen)
{
    // A reference for the balance query that does not use it: the trial balance is computed anew
    // on every call and summed over the plain account ids of the line. The sign comes from the
    // caller, so that an error in Vorzeichen() cannot cancel itself out. A signed id or one of a
    // cost type would match no account here.
    TSaldenlisteBerechnung sl;
    sl.StaticData().VonDatum = QDate(2024, 1, 1);
    sl.StaticData().BisDatum = QDate(2024, 12, 31);
    sl.BerechneSaldenListe();
    const QStringList ids = z.KontoIDListe();
    Currency summe;
    for (const TKontoSaldoDaten& k : sl.SaldenListe())
        if (ids.contains(QString::number(k.Konto_ID)))
            summe += k.Saldo;
    return summe * vorzeichen;
}

TEST_F(EAGliederungMandant, TheStandardStructuresComeOnceFromTheShippedTemplates)
{
    buchen();
    if (HasFatalFailure())
        return;
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    // Without a basis the user picks its template from the shipped ones: Escape ends the run
    // before anything is imported, Enter takes the first, the Austrian one.
    const auto basisWaehlen = [&](int taste) {
        // The callback runs while the modal choice is open. The window has to be exposed before
        // the key is sent, and the checks on the two templates and the disabled button are made in
        // the same place, since the form is gone once the call returns.
        ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [taste](TFormBase* form) {
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            auto* f = static_cast<TfmEAGldSyncAuswahl*>(form);
            ASSERT_EQ(f->vtData->topLevelItemCount(), 2) << "the UGB and the HGB basis";
            EXPECT_EQ(f->vtData->currentItem()->text(2), QStringLiteral("Basisgliederung UGB"));
            EXPECT_FALSE(f->nbKeinVorbild->isEnabled());
            buchenDTaste(f, taste);
        });
    };
    basisWaehlen(Qt::Key_Escape);
    // Cancelling ends the run by an exception and not by a return value. The checks after it make
    // sure that the run had stored no root by then and that its wait window was taken down on the
    // way out.
    try {
        StdGliederungen::UpdateStdGliederungen();
        ADD_FAILURE() << "the cancelled choice ends the run";
    } catch (const ESilentRIViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Abbruch bei Basisgliederungsauswahl!"));
    }
    EXPECT_TRUE(TEAGliederungEx::AlleRoots().empty()) << "nothing imported";
    EXPECT_EQ(GetWaitCount(), 0) << "the wait window is off after the cancelled run";
    basisWaehlen(Qt::Key_Return);
    // The run tells in its wait window what it does and which template it imports, out of its
    // fifteen steps.
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    {
        // The log is plugged out before it is deleted. The other order would leave the program
        // with a pointer to a freed wait window.
        const auto aufraeumen = qScopeGuard([&] {
            PlugOutWaitForm(warten);
            delete warten;
        });
        EXPECT_GT(StdGliederungen::UpdateStdGliederungen(), 0);
        EXPECT_EQ(warten->titel, (QStringList {QStringLiteral("Update Gliederungen .."), QStringLiteral("Import Std-Gliederungen .."),
                                               QStringLiteral("Update Gliederungen .."), QStringLiteral("Aktualisiere BWA-Gliederungen")}));
        // The counter counts every template asked for, the form layouts too.
        const char* const namen[] = {"Basisgliederung UGB", "G.u.V. UGB", "Bilanz UGB", "Formelsammlung UGB", "Kennzahlen UGB",
                                     "Liquidität und Finanzierung UGB", "Aufwands- und Ertragsstruktur UGB", "Gewinn- und Verlustrechnung UGB",
                                     "Bilanz UGB", "Kennzahlen UGB", "Kurzfristige Erfolgsrechnung UGB", "Bilanz und G.u.V. UGB",
                                     "Liquidität und Finanzierung UGB", "Aufwands- und Ertragsstruktur UGB", "Erfolgskonten UGB", "Bestandskonten UGB"};
        // The number in front of each name is the list's own size plus one, so the order of the
        // names in the table is part of what is checked.
        QStringList erwartet;
        for (const char* n : namen)
            erwartet << QStringLiteral("%1/15 %2").arg(erwartet.size() + 1).arg(QString::fromUtf8(n));
        EXPECT_EQ(warten->infos.join(u'|').toStdString(), erwartet.join(u'|').toStdString());
    }
    EXPECT_EQ(GetWaitCount(), 0) << "the wait window is off after the run";
    TEAGliederungEx basis, guv, bilanz;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    EXPECT_EQ(basis.Rec().LRoot_Base_GUID(), StdGliederungen::kBasisStandard);
    EXPECT_EQ(guv.Rec().LRoot_Base_GUID(), StdGliederungen::kGuV);
    EXPECT_EQ(bilanz.Rec().LRoot_Base_GUID(), StdGliederungen::kBilanz);
    EXPECT_EQ(basis.Rec().fBase_Version, 1);

    // The cash and bank line of the balance sheet stands for the basis line of both accounts.
    TEAGliederungEx* geld = zeileNamens(&bilanz, QStringLiteral("IV. Kassenbestand, Schecks, Guthaben bei Kreditinstituten"));
    ASSERT_NE(geld, nullptr);
    ASSERT_NE(geld->ExterneGliederung(), nullptr);
    EXPECT_EQ(geld->ExterneGliederung()->Root(), bilanz.BasisGliederung());
    QStringList ids = geld->KontoIDListe();
    // Both lists are sorted as text before the comparison, because the order in which the line
    // names its accounts is not what matters here.
    ids.sort();
    QStringList erwartet {QString::number(kasse), QString::number(bank)};
    erwartet.sort();
    EXPECT_EQ(ids, erwartet);

    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(q.Saldo(*geld), saldenlistenSumme(*geld, 1).Raw());
    // 80 in cash and 1090,25 in the bank. The literal is checked beside the trial balance so that
    // an error shared by both computations would still show.
    EXPECT_EQ(q.Saldo(*geld), Currency::FromString(QStringLiteral("1170,25")).Raw());
    TEAGliederungEx* aktiva = bilanz.Lebende()[0];
    TEAGliederungEx* passiva = bilanz.Lebende()[1];
    EXPECT_EQ(q.Saldo(*aktiva), saldenlistenSumme(*aktiva, 1).Raw());
    EXPECT_EQ(q.Saldo(*passiva), saldenlistenSumme(*passiva, -1).Raw());
    EXPECT_EQ(q.Saldo(*passiva), Currency(1000).Raw()) << "the capital shows positive on the liabilities side";
    TEAGliederungEx* ergebnis = guv.Lebende()[0];
    EXPECT_EQ(q.Saldo(*ergebnis), saldenlistenSumme(*ergebnis, -1).Raw());
    EXPECT_EQ(q.Saldo(*ergebnis), Currency::FromString(QStringLiteral("170,25")).Raw()) << "revenue 200,50 less rent 30,25";
    // 1170,25 - 1000 = 170,25. No closing entry has moved the result into the capital, so the two
    // sides differ by exactly the result that the P&L shows.
    EXPECT_EQ(q.Saldo(*aktiva) - q.Saldo(*passiva), q.Saldo(*ergebnis)) << "the balance sheet's difference is the year's result";

    // The key figures and the formula collection follow their templates made for the client's basis.
    std::map<std::pair<int, int>, QString> vorlagen;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        vorlagen[{int(r.art), r.nummer}] = r.baseGuid;
    EXPECT_EQ(vorlagen, (std::map<std::pair<int, int>, QString> {
                            {{gtBasis, 1}, StdGliederungen::kBasisStandard},
                            {{gtKennzahlen, 1}, QStringLiteral("{B82692B4-D189-48BA-B305-2E0A0A3AC54E}")},
                            {{gtKennzahlen, 2}, QStringLiteral("{CB954F13-D84B-4422-A65E-8223979BD80D}")},
                            {{gtKennzahlen, 3}, QStringLiteral("{0BE1C6F9-22DF-4EA8-8202-C19B556EF040}")},
                            {{gtGuV, 1}, StdGliederungen::kGuV},
                            {{gtBilanz, 1}, StdGliederungen::kBilanz},
                            {{gtFormeln, 1}, QStringLiteral("{B21F65B7-88F4-4E05-B648-D958043CD5E9}")},
                            {{gtAuswertung, 1}, QStringLiteral("{8A595BF0-D563-4237-86FA-F530AE675897}")},
                            {{gtAuswertung, 2}, QStringLiteral("{6DC8AD14-992A-477A-A874-6AFFDDF7688E}")},
                            {{gtAuswertung, 3}, QStringLiteral("{AC9EFF2A-B6A8-4A1E-B7B7-27D6F93BF943}")},
                            {{gtAuswertung, 4}, QStringLiteral("{64ACAF8F-3267-4220-A3D4-EDCDB7A600DE}")},
                            {{gtAuswertung, 5}, QStringLiteral("{F7C9B27E-AC85-4810-8571-CD997214C71D}")},
                            {{gtAuswertung, 6}, QStringLiteral("{5C384A9A-1C5B-43B0-A88C-585049EB3923}")},
                            {{gtAuswertung, 7}, QStringLiteral("{53664DDE-95D0-487E-BA8A-A885B888BBAB}")},
                            {{gtAuswertung, 8}, QStringLiteral("{D30544E7-A664-46BD-800A-D4215FDB08FA}")},
                            {{gtAuswertung, 9}, QStringLiteral("{5C52339A-C1C0-4088-B448-D61A8D30DF5C}")},
                        }));
    // The key figures read the basis lines of the booked year: revenue 200,50, rent 30,25, cash
    // and bank 1170,25 against the capital of 1000 and no liabilities.
    const auto kennzahlen = [&](TEAGliederungArt art, int nummer, const std::vector<std::pair<const char*, const char*>>& erwartet) {
        SCOPED_TRACE(testing::Message() << "structure " << int(art) << "/" << nummer);
        TEAGliederungEx kz;
        ASSERT_TRUE(kz.Laden(art, nummer));
        TSaldoCacheCfgWithEAGld lib(kz, q);
        // Computes the lines of the structure in one run. The balances come from the shared query
        // q, so the structures checked here use the same period.
        lib.Berechne();
        EXPECT_EQ(lib.Fehler(), QStringList());
        for (const auto& [name, wert] : erwartet) {
            TEAGliederungEx* z = zeileNamens(&kz, QString::fromUtf8(name));
            ASSERT_NE(z, nullptr) << name;
            EXPECT_FALSE(lib.Wert(*z).fehler) << name;
            // Expected ratios are written with four decimals, hence the tolerance of half a unit
            // in the last one.
            EXPECT_NEAR(lib.Wert(*z).wert, QString::fromLatin1(wert).toDouble(), 0.00005) << name;
        }
    };
    // 170,25 / 200,50 gives 84.9127 percent, 1000 / 1170,25 gives 85.4518 and 170,25 / 1000 gives
    // 17.025. There are no liabilities, and the liquidity ratio is still expected as 0 and without
    // an error.
    kennzahlen(gtKennzahlen, 1,
               {{"Umsatzerlöse", "200.5"}, {"Materialaufwand", "0"}, {"Rohergebnis", "200.5"}, {"Sonstige betriebliche Aufwendungen", "30.25"},
                {"Betriebsergebnis (EBIT)", "170.25"}, {"Finanzergebnis", "0"}, {"Jahresergebnis", "170.25"},
                {"Umsatzrentabilität in %", "84.9127"}, {"Flüssige Mittel", "1170.25"}, {"Bilanzsumme", "1170.25"}, {"Eigenkapital", "1000"},
                {"Verbindlichkeiten", "0"}, {"Eigenkapitalquote in %", "85.4518"}, {"Liquidität 2. Grades in %", "0"},
                {"Eigenkapitalrentabilität in %", "17.025"}});
    kennzahlen(gtKennzahlen, 2,
               {{"Flüssige Mittel", "1170.25"}, {"Veränderung der flüssigen Mittel", "1170.25"}, {"Working Capital", "1170.25"},
                {"Fremdkapital", "0"}, {"Verschuldungsgrad in %", "0"}, {"Anlagenintensität in %", "0"}});
    kennzahlen(gtKennzahlen, 3,
               {{"Betriebsleistung", "200.5"}, {"Betriebsaufwand", "30.25"}, {"Sonstige betriebliche Aufwendungen in %", "15.0873"},
                {"Betriebsergebnis", "170.25"}});
    // The collection's functions read the key figures; its function groups stand once each.
    kennzahlen(gtFormeln, 1, {{"Cashflow (vereinfacht)", "170.25"}, {"Nettoverschuldung", "-1170.25"}, {"Entschuldungsdauer in Jahren", "-6.8737"}});
    {
        TEAGliederungEx formeln;
        ASSERT_TRUE(formeln.Laden(gtFormeln, 1));
        QStringList gruppen;
        // Positions below 11 belong to the copies of the companion structures, which are made on
        // every load. The function groups start at 11 and are stored.
        for (TEAGliederungEx* k : formeln.Lebende())
            if (k->Rec().fPosIndex >= 11)
                gruppen << k->Rec().LBezeichnung();
        EXPECT_EQ(gruppen, (QStringList {QStringLiteral("Basisfunktionen"), QStringLiteral("Standardfunktionen"), QStringLiteral("Benutzerfunktionen")}));
        EXPECT_EQ(zeileNamens(&formeln, QStringLiteral("Standardfunktionen"))->Lebende().size(), 5u) << "the template's functions in their group";
        // The groups were stored with the imported collection: every load finds the same ones.
        TEAGliederungEx wieder;
        ASSERT_TRUE(wieder.Laden(gtFormeln, 1));
        EXPECT_EQ(zeileNamens(&wieder, QStringLiteral("Basisfunktionen"))->MyGUID(), zeileNamens(&formeln, QStringLiteral("Basisfunktionen"))->MyGUID());
    }
    // The layouts' lines pull in the client's structures and basis lines that follow the
    // templates they name.
    const struct {
        int layout;
        const char* zeile;
        TEAGliederungExtArt art;
        int32_t ext, sub;
    } zuege[] = {
        {1, "G.u.V.", eaaGuV, TEAGliederungEx::RootID(gtGuV, 1), 0},
        {2, "Bilanz", eaaBilanz, TEAGliederungEx::RootID(gtBilanz, 1), 0},
        {3, "Kennzahlen", eaaKennzahlen, TEAGliederungEx::RootID(gtKennzahlen, 1), 0},
        {4, "Erfolgskennzahlen", eaaKennzahlen, TEAGliederungEx::RootID(gtKennzahlen, 1), 1},
        {6, "Liquidität und Finanzierung", eaaKennzahlen, TEAGliederungEx::RootID(gtKennzahlen, 2), 0},
        {8, "Erträge", eaaBasis, basis.Lebende()[3]->Rec().fID, 0},
        {9, "Passiva", eaaBasis, basis.Lebende()[1]->Rec().fID, 0},
    };
    TEAGliederungEx kz;
    ASSERT_TRUE(kz.Laden(gtKennzahlen, 1));
    for (const auto& z : zuege) {
        SCOPED_TRACE(z.zeile);
        TEAGliederungEx layout;
        ASSERT_TRUE(layout.Laden(gtAuswertung, z.layout));
        // The pulling line, whose description may be the layout's own.
        TEAGliederungEx* l = nullptr;
        for (TEAGliederungEx* k : layout.Lebende())
            if (!l && k->Rec().LBezeichnung() == QString::fromUtf8(z.zeile))
                l = k;
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Rec().LExtDatenArt_Nr(), z.art);
        EXPECT_EQ(l->Rec().fExtEAGliederung_ID, z.ext);
        EXPECT_NE(z.ext, 0);
        EXPECT_EQ(l->Rec().fExtSubEAGld_ID, z.sub ? zeileNamens(&kz, QStringLiteral("Erfolgskennzahlen"))->Rec().fID : 0);
    }
    {
        // Expanded, the short-term result layout shows the P&L's result and the key figures'.
        TEAGliederungEx layout;
        ASSERT_TRUE(layout.Laden(gtAuswertung, 4));
        // Replaces the pulling lines by copies of what they pull in. This has to come before the
        // values object is computed, as the searches below look for lines that exist only after
        // the expansion.
        layout.ExpandExtData(false, true, false);
        TSaldoCacheCfgWithEAGld werte(layout, q);
        werte.Berechne();
        EXPECT_EQ(werte.Fehler(), QStringList());
        const auto wert = [&](const char* name) {
            TEAGliederungEx* z = zeileNamens(&layout, QString::fromUtf8(name));
            // The value for a line that is not found lies far from any expected amount, so a
            // missing line fails the comparison instead of passing as 0.
            return z ? werte.Wert(*z).wert : -1e9;
        };
        EXPECT_NEAR(wert("Jahresüberschuss/Jahresfehlbetrag"), 170.25, 0.00005);
        EXPECT_NEAR(wert("Jahresergebnis"), 170.25, 0.00005);
        EXPECT_NEAR(wert("Umsatzrentabilität in %"), 84.9127, 0.00005);
    }

    // A client that has them writes nothing, and without an import its formats and structures
    // are looked through once, not twice, besides the check for newer template versions.
    int64_t durchgang = 0, pruefen = 0, versionen = 0, wieder = 0;
    {
        // The counter lives in a block of its own for each of the four measurements, so that their
        // calls do not mix. This first one takes a single pass over formats and structures as the
        // unit for the comparison at the end.
        TBenchAufrufe z;
        TEAGliederungSyncMgr mgr;
        mgr.UpdateAllFmtToBetterBase();
        mgr.UpdateAllTreeToBetterBase(false);
        durchgang = z.Anzahl();
    }
    {
        TBenchAufrufe z;
        TEAGliederungSyncMgr mgr;
        EXPECT_EQ(TEAGliederungEx::AlleRoots().size(), 16u);
        EXPECT_FALSE(StdGliederungen::StandardVorlagenImportieren(mgr));
        pruefen = z.Anzahl();
    }
    {
        TBenchAufrufe z;
        EXPECT_EQ(StdGliederungen::AktualisiereBWAGliederungen(), 0);
        versionen = z.Anzahl();
    }
    {
        TBenchAufrufe z;
        EXPECT_EQ(StdGliederungen::UpdateStdGliederungen(), 0);
        wieder = z.Anzahl();
    }
    // The bound allows one pass, the import checks, the version check and half a pass to spare. A
    // run that looked through formats and structures twice would need a full pass more and exceed
    // it. Comparing with measured parts keeps the check free of absolute numbers that change with
    // the templates.
    EXPECT_LT(wieder, durchgang + pruefen + versionen + durchgang / 2)
        << "one pass " << durchgang << ", the import checks " << pruefen << ", the version check " << versionen;
    EXPECT_EQ(TEAGliederungEx::AlleRoots().size(), 16u);
}

// The fiscal years whose cached balances are stored and valid.
int gueltigeSaldoJahre()
{
    int n = 0;
    TSaldoCache c;
    c.GetPB()->SetStatusFilter({4, 9});
    c.SetKeyArt(QStringLiteral("S"), 0);
    // Starts at the key of the balance rows and walks on while the rows are still of that kind,
    // then stops. A row that was marked invalid stays in the table, so it is read but not counted.
    for (c.GetPB()->Get(9); c.GetPB()->status() == 0 && c.LDatenArt() == QLatin1String("S"); c.GetPB()->Next())
        n += c.fGueltig ? 1 : 0;
    return n;
}

void alleZeilen(TEAGliederungEx* n, std::vector<TEAGliederungEx*>& r)
{
    // Collects the lines depth first, a line before those below it. n itself is not added, so a
    // caller that wants it puts it into the vector beforehand. Deleted lines are left out because
    // Lebende() does not return them.
    for (TEAGliederungEx* k : n->Lebende()) {
        r.push_back(k);
        alleZeilen(k, r);
    }
}

TEST_F(EAGliederungMandant, TheStandardStructuresComputedThroughTheBalanceCacheFollowALaterBooking)
{
    buchen();
    if (HasFatalFailure())
        return;
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    TEAGliederungEx guv, bilanz;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    EXPECT_EQ(gueltigeSaldoJahre(), 0);

    // Each computation runs with a query of its own, as every evaluation or print run does.
    std::unique_ptr<TEAGldSaldoAbfrage> q;
    // Compares three roots line by line with the trial balance, the first time to fill the balance
    // cache and the second time to see whether it followed the new booking. The query replaced
    // here stays available to the caller through q.
    const auto vergleiche = [&](const char* wann) {
        SCOPED_TRACE(wann);
        q = std::make_unique<TEAGldSaldoAbfrage>();
        q->SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
        // Every line against its accounts' trial-balance sum; the P&L and the liabilities side
        // show credit balances positive.
        const std::pair<TEAGliederungEx*, int> wurzeln[] = {{bilanz.Lebende()[0], 1}, {bilanz.Lebende()[1], -1}, {&guv, -1}};
        for (const auto& [wurzel, vorzeichen] : wurzeln) {
            std::vector<TEAGliederungEx*> zeilen {wurzel};
            alleZeilen(wurzel, zeilen);
            for (TEAGliederungEx* z : zeilen)
                EXPECT_EQ(q->Saldo(*z), saldenlistenSumme(*z, vorzeichen).Raw()) << z->BezeichnungEff().toStdString();
        }
    };
    vergleiche("after the first bookings");
    EXPECT_GT(gueltigeSaldoJahre(), 0) << "the values came from the balance cache, which stored its year";
    TEAGliederungEx* geld = zeileNamens(&bilanz, QStringLiteral("IV. Kassenbestand, Schecks, Guthaben bei Kreditinstituten"));
    ASSERT_NE(geld, nullptr);
    // Taken before the second comparison, which replaces the query in q. The checks at the end
    // need the old values to find the difference.
    const int64_t geldVorher = q->Saldo(*geld);
    const int64_t ergebnisVorher = q->Saldo(*guv.Lebende()[0]);

    // The dialog closed after the first bookings goes before a new one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    oeffnen();
    ASSERT_NE(dialog.data(), nullptr);
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    tippen({"10052024", "1", "R104", "2800", "4000", "55,55", "Nachtrag"});
    // Four bookings from before and the new one. Without this check a booking that was not
    // accepted would look like a cache that did not follow.
    ASSERT_EQ(buchenDBestand().koepfe, 5);
    dialog->close();
    vergleiche("after a booking made afterwards");
    // Bank debit and revenue credit of 55,55 raise both lines by the same amount, since the P&L
    // shows credit positive.
    EXPECT_EQ(q->Saldo(*geld) - geldVorher, Currency::FromString(QStringLiteral("55,55")).Raw());
    EXPECT_EQ(q->Saldo(*guv.Lebende()[0]) - ergebnisVorher, Currency::FromString(QStringLiteral("55,55")).Raw());
}

// A company keeping cash-basis books also gets the cash-basis P&L over the basis and the ledger
// P&L and balance sheet; they agree with the standard P&L and the trial balance.
TEST_F(EAGliederungMandant, ACashBasisCompanyAlsoGetsTheCashBasisStructuresFromTheShippedTemplates)
{
    buchen();
    if (HasFatalFailure())
        return;
    // Switches the flag both in the stored company record and in the copy the program holds, so
    // that the two stay alike whichever of them is read. The guard below calls it again and leaves
    // the company as it was.
    const auto einAus = [this](bool an) {
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyID(0);
        f.GetPB()->Curr();
        ASSERT_EQ(f.GetPB()->status(), 0);
        f.fEinAus_Modus = an;
        f.GetPB()->Update();
        ASSERT_EQ(f.GetPB()->status(), 0);
        firmenStamm->fEinAus_Modus = an;
    };
    einAus(true);
    const auto zurueck = qScopeGuard([&] { einAus(false); });
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    std::map<std::pair<int, int>, QString> vorlagen;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        if (r.art == gtGuV || r.art == gtSaGuV || r.art == gtSaBilanz)
            vorlagen[{int(r.art), r.nummer}] = r.baseGuid;
    EXPECT_EQ(vorlagen, (std::map<std::pair<int, int>, QString> {
                            {{gtGuV, 1}, StdGliederungen::kGuV},
                            {{gtGuV, 2}, QStringLiteral("{7574427D-F17F-4357-86C5-DDCA8DC00111}")},
                            {{gtSaGuV, 1}, QStringLiteral("{F8D98DAE-C898-4BDB-9075-B54D642BDF5B}")},
                            {{gtSaBilanz, 1}, QStringLiteral("{53E42784-2206-4946-98C8-D649E73F06A1}")},
                        }));

    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const auto werte = [&](TEAGliederungArt art, int nummer, const std::vector<std::pair<const char*, const char*>>& erwartet) {
        SCOPED_TRACE(testing::Message() << "structure " << int(art) << "/" << nummer);
        TEAGliederungEx g;
        ASSERT_TRUE(g.Laden(art, nummer));
        for (const auto& [name, wert] : erwartet) {
            TEAGliederungEx* z = zeileNamens(&g, QString::fromUtf8(name));
            ASSERT_NE(z, nullptr) << name;
            EXPECT_EQ(q.Saldo(*z), Currency::FromString(QString::fromLatin1(wert)).Raw()) << name;
        }
    };
    // Revenue 200,50 and rent 30,25; cash and bank 1170,25 against the capital of 1000.
    werte(gtGuV, 1, {{"Jahresüberschuss/Jahresfehlbetrag", "170,25"}});
    // Expenses show as -30,25 because the P&L turns the debit balance. The ledger balance sheet
    // two lines below keeps the ledger's sign instead, which is why its capital reads -1000 and
    // not 1000.
    werte(gtGuV, 2, {{"Überschuss der Betriebseinnahmen über die Betriebsausgaben", "170,25"}, {"Betriebseinnahmen", "200,50"},
                     {"Betriebsausgaben", "-30,25"}, {"Umsatzerlöse", "200,50"}, {"Sonstige betriebliche Aufwendungen", "-30,25"}});
    werte(gtSaGuV, 1, {{"Summe", "170,25"}, {"Betriebseinnahmen", "200,50"}, {"Betriebsausgaben", "-30,25"}});
    werte(gtSaBilanz, 1, {{"Vermögen", "1170,25"}, {"Kapital und Schulden", "-1000"}});
    TEAGliederungEx sachBilanz;
    ASSERT_TRUE(sachBilanz.Laden(gtSaBilanz, 1));
    ASSERT_GE(sachBilanz.Lebende().size(), 2u);
    EXPECT_EQ(sachBilanz.Lebende()[1]->Rec().LBezeichnung(), QStringLiteral("ausgegliedert")) << "cash-basis books set accounts apart";

    // The three cash-basis layouts follow the nine others and pull in the cash-basis structures.
    const struct {
        int code;
        const char* guid;
        TEAGliederungExtArt art;
        int32_t ext;
    } layouts[] = {
        {10, "{7981F0A2-46E0-436A-9C9D-7B7DA6835BA8}", eaaGuV, TEAGliederungEx::RootID(gtGuV, 2)},
        {11, "{3B05AAF7-C9AA-44D4-8063-D38492A74DD9}", eaaSaGuV, TEAGliederungEx::RootID(gtSaGuV, 1)},
        {12, "{9721935E-8DE4-4989-9CC2-C77603A634EB}", eaaSaBilanz, TEAGliederungEx::RootID(gtSaBilanz, 1)},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.guid);
        TEAGliederungEx layout;
        ASSERT_TRUE(layout.Laden(gtAuswertung, l.code));
        EXPECT_EQ(layout.Rec().LRoot_Base_GUID(), QString::fromLatin1(l.guid));
        ASSERT_FALSE(layout.Lebende().empty());
        EXPECT_EQ(layout.Lebende()[0]->Rec().LExtDatenArt_Nr(), l.art);
        EXPECT_NE(l.ext, 0);
        EXPECT_EQ(layout.Lebende()[0]->Rec().fExtEAGliederung_ID, l.ext);
    }
}

// A form layout line written as text and read back pulls in what it pulled in: a structure by its
// GUID, a basis line, a line of a pulled-in structure, with its level settings; older texts read.
TEST_F(EAGliederungMandant, AFormLayoutLineReadFromTextPullsInWhatItPulledIn)
{
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    TEAGliederungEx basis, kz;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    ASSERT_TRUE(kz.Laden(gtKennzahlen, 1));
    TEAGliederungEx* kzGruppe = kz.Lebende()[1];
    // One row for each way of pulling in: a whole structure, a line inside a structure, a line of
    // the basis and plain text. The two level settings differ from row to row, so that mixing up
    // their fields would show.
    const struct {
        const char* name;
        TEAGliederungExtArt art;
        int32_t ext, sub;
        TExtDatenLevelArt stufe, stufe2;
    } zeilen[] = {
        {"G.u.V.", eaaGuV, TEAGliederungEx::RootID(gtGuV, 1), 0, elaNachLevelOhneDaten, elaNurDaten},
        {"Bilanzkennzahlen", eaaKennzahlen, kz.Rec().fID, kzGruppe->Rec().fID, elaBisExtSummen, elaKeine},
        {"Aufwand", eaaBasis, basis.Lebende()[2]->Rec().fID, 0, elaNachFormatLevel, elaAlle},
        {"Text", eaaText, 0, 0, elaAlle, elaAlle},
    };
    TEAGliederungEx layout;
    layout.InitAsNewSumme(gtAuswertung);
    for (const auto& z : zeilen) {
        auto* l = new TEAGliederungEx(&layout);
        l->InitAsNewSumme(gtAuswertung);
        l->Rec().SBezeichnung(QString::fromUtf8(z.name));
        l->Rec().SExtDatenArt_Nr(z.art);
        l->Rec().fExtEAGliederung_ID = z.ext;
        l->Rec().fExtSubEAGld_ID = z.sub;
        l->Rec().SExtDatenLevelArt_Nr(z.stufe);
        l->Rec().SExtDatenLevel2Art_Nr(z.stufe2);
        l->Rec().SDatenEinschraenkung_Nr(gdFibu);
    }
    const QStringList text = layout.SaveToStrings();
    TEAGliederungEx gelesen;
    gelesen.LoadFromStrings(text, false);
    const auto gelesene = gelesen.Lebende();
    ASSERT_EQ(gelesene.size(), std::size(zeilen));
    for (size_t i = 0; i < gelesene.size(); ++i) {
        SCOPED_TRACE(zeilen[i].name);
        const TEAGldZeile& r = gelesene[i]->Rec();
        EXPECT_EQ(r.LExtDatenArt_Nr(), zeilen[i].art);
        // The text carries no record ids. The reader has to find the client's structure or line
        // from the GUID in the text and arrive at the id the line had before.
        EXPECT_EQ(r.fExtEAGliederung_ID, zeilen[i].ext);
        EXPECT_EQ(r.fExtSubEAGld_ID, zeilen[i].sub);
        EXPECT_EQ(r.LExtDatenLevelArt_Nr(), zeilen[i].stufe);
        EXPECT_EQ(r.LExtDatenLevel2Art_Nr(), zeilen[i].stufe2);
        EXPECT_EQ(r.LDatenEinschraenkung_Nr(), gdFibu);
    }
    // A structure the client lacks deletes the line; "R" is an older text line's code and "Y" an
    // older file's cost-accounting restriction.
    QStringList f = text[1].split(u'\t');
    // text[0] is the root, so text[1] is the line that pulls in the P&L and text[4] the plain
    // text. The GUID put into field 13 belongs to no structure of the client.
    f[13] = QStringLiteral("{00000000-0000-4000-8000-0000000000AA}");
    QStringList alt = text[4].split(u'\t');
    alt[37] = QStringLiteral("R");
    alt[43] = QStringLiteral("Y");
    TEAGliederungEx aelter;
    aelter.LoadFromStrings({text[0], f.join(u'\t'), alt.join(u'\t')}, false);
    ASSERT_EQ(aelter.Lebende().size(), 1u) << "the line pulling in a missing structure is gone";
    EXPECT_EQ(aelter.Lebende()[0]->Rec().LExtDatenArt_Nr(), eaaText);
    EXPECT_EQ(aelter.Lebende()[0]->Rec().LDatenEinschraenkung_Nr(), gdKore);
}

TEST_F(EAGliederungMandant, CostAccountingLinesTravelAsTextByTheCodesOfTheirMasterRecords)
{
    // Each kind of master record has a field of its own in the text, and the table pairs the two.
    // The records are created while the table is built, so id holds what the client gave them.
    const struct {
        TEAGldStamm stamm;
        int feld;
        const char* code;
        int32_t id;
    } zeilen[] = {
        {TEAGldStamm::Kostenart, 15, "KA2", KoreStammAnlegen<TBaseKostenart>("KA2", "Lohn")},
        {TEAGldStamm::Kostenstelle, 16, "K1", KoreStammAnlegen<TBaseKostenstelle>("K1", "Büro")},
        {TEAGldStamm::Kostentraeger, 17, "T1", KoreStammAnlegen<TBaseKostentraeger>("T1", "Auftrag")},
        {TEAGldStamm::Profitcenter, 33, "P1", KoreStammAnlegen<TBaseProfitcenter>("P1", "Zentrale")},
    };
    auto root = neueRoot(gtKoart, "Kostenarten");
    TEAGliederungEx* summe = zeile(root.get(), "Kosten");
    for (const auto& z : zeilen) {
        auto* d = new TEAGliederungEx(summe);
        d->InitAsNewSumme(gtKoart);
        d->Rec().fIstDaten = true;
        // EAGldStammFeld() returns a pointer to the member that holds the id of this kind, which
        // lets one loop serve all four. Each line gets exactly one id.
        d->Rec().*EAGldStammFeld(z.stamm) = z.id;
    }
    const QStringList text = root->SaveToStrings();
    // Root and sum come first, so the data lines start at index 2, in the order in which they were
    // made.
    ASSERT_EQ(text.size(), 2 + int(std::size(zeilen)));
    for (size_t i = 0; i < std::size(zeilen); ++i) {
        SCOPED_TRACE(zeilen[i].code);
        const QStringList f = text[2 + int(i)].split(u'\t');
        // Looks at all four fields and not merely the expected one, to make sure that the code
        // stands in its own field and the other three are empty.
        for (int feld : {15, 16, 17, 33})
            EXPECT_EQ(f[feld], feld == zeilen[i].feld ? QString::fromLatin1(zeilen[i].code) : QString()) << "field " << feld;
    }

    TEAGliederungEx gelesen;
    gelesen.LoadFromStrings(text, true);
    ASSERT_EQ(gelesen.Lebende().size(), 1u);
    const auto daten = gelesen.Lebende()[0]->Lebende();
    ASSERT_EQ(daten.size(), std::size(zeilen));
    for (size_t i = 0; i < daten.size(); ++i) {
        SCOPED_TRACE(zeilen[i].code);
        const TEAGldZeile& r = daten[i]->Rec();
        EXPECT_TRUE(r.fIstDaten);
        for (TEAGldStamm s : {TEAGldStamm::Kostenart, TEAGldStamm::Kostenstelle, TEAGldStamm::Kostentraeger, TEAGldStamm::Profitcenter})
            EXPECT_EQ(r.*EAGldStammFeld(s), s == zeilen[i].stamm ? zeilen[i].id : 0);
        EXPECT_TRUE(gelesen.ZugeordneteStammdaten().contains(TEAGliederungEx::StammKey(r))) << "the read line's record counts as assigned";
    }

    // A code the client has no record for drops its line; the others stay.
    for (size_t i = 0; i < std::size(zeilen); ++i) {
        SCOPED_TRACE(zeilen[i].code);
        QStringList mit = text;
        QStringList f = mit[2 + int(i)].split(u'\t');
        // Replaces the code of one line at a time and leaves the rest of the text as it was. Three
        // of the four lines have to remain, and none of them may carry the id of the record whose
        // code was replaced.
        f[zeilen[i].feld] = QStringLiteral("FEHLT");
        mit[2 + int(i)] = f.join(u'\t');
        TEAGliederungEx fremd;
        fremd.LoadFromStrings(mit, true);
        ASSERT_EQ(fremd.Lebende().size(), 1u);
        const auto bleiben = fremd.Lebende()[0]->Lebende();
        ASSERT_EQ(bleiben.size(), std::size(zeilen) - 1);
        for (const TEAGliederungEx* b : bleiben)
            EXPECT_NE(b->Rec().*EAGldStammFeld(zeilen[i].stamm), zeilen[i].id);
    }
}

// The ledger value of the account in the year restricted to a term, read by a fresh query.
Currency fristWert(int32_t konto, TFristigkeit f)
{
    // Uses a cache configuration of its own on each call, so a value kept by an earlier one cannot
    // hide that the cached year was discarded.
    TSaldoCacheCfg c;
    c.Datenauswahl_KoreOderSachkonto = scksSachkonto;
    c.von_Datum = TDateTime::EncodeDate(2024, 1, 1);
    c.bis_Datum = TDateTime::EncodeDate(2024, 12, 31);
    return c.Wert(konto, f);
}

TEST_F(EAGliederungMandant, AnAccountMovedToAParentOfAnotherTermIsLoggedAndTheCacheTakesTheNewTerm)
{
    buchen();
    if (HasFatalFailure())
        return;
    // An account takes its term from the sum it stands in, and the cached balances are stored by
    // term. Moving the bank from "kurz" to "lang" therefore changes no balance but makes cached
    // values wrong, and the save has to log the change and discard them.
    auto basis = gespeicherteBasis();
    TEAGliederungEx* aktiv = basis->Lebende()[0];
    TEAGliederungEx* kurz = zeile(aktiv, "kurz");
    kurz->Rec().SFristigkeit_Nr(frKurzfristig);
    TEAGliederungEx* lang = zeile(aktiv, "lang");
    lang->Rec().SFristigkeit_Nr(frLangfristig);
    basis->SearchByKontoID(bank)->TransferTo(kurz);
    basis->Speichern();
    // In front of the arrow stands the term from the account's own record, since its former parent
    // set none; behind it the term of the new parent.
    EXPECT_TRUE(basis->FristigkeitGeaendert().contains(QStringLiteral("\"laut. Stamm (Kurzfr.)\" -> \"Kurzfristig\"")))
        << basis->FristigkeitGeaendert().toStdString();

    const Currency stand = Currency::FromString(QStringLiteral("1090,25"));
    EXPECT_EQ(fristWert(bank, frKurzfristig), stand);
    EXPECT_EQ(fristWert(bank, frLangfristig), Currency());
    EXPECT_EQ(fristWert(bank, frAlle), stand);
    // The queries above have filled the cache. The ASSERT makes sure there is something valid, as
    // otherwise the 0 expected at the end would prove nothing.
    const int gueltig = gueltigeSaldoJahre();
    ASSERT_GT(gueltig, 0);

    // A save that changes no term leaves the cache valid.
    basis->SearchByKontoID(kasse)->Vorgaenger()->Rec().SBezeichnung(QStringLiteral("Aktiva"));
    basis->Speichern();
    EXPECT_TRUE(basis->FristigkeitGeaendert().isEmpty()) << basis->FristigkeitGeaendert().toStdString();
    EXPECT_EQ(gueltigeSaldoJahre(), gueltig);

    // Read back, the moved account remembers its parent's term.
    TEAGliederungEx gelesen;
    ASSERT_TRUE(gelesen.Laden(gtBasis, basis->Rec().fPosIndex));
    TEAGliederungEx* konto = gelesen.SearchByKontoID(bank);
    ASSERT_NE(konto, nullptr);
    TEAGliederungEx* ziel = nullptr;
    // The pointer lang belongs to the first tree. A line can be moved only within its own tree, so
    // the target is looked up again in the one just read.
    for (TEAGliederungEx* k : gelesen.Lebende()[0]->Lebende())
        if (k->Rec().LBezeichnung() == QLatin1String("lang"))
            ziel = k;
    ASSERT_NE(ziel, nullptr);
    konto->TransferTo(ziel);
    gelesen.Speichern();
    // The log is asked from the tree that was saved. It starts with the number of the moved
    // account, and now both terms are those of parents, so the move is judged by what the stored
    // account line remembered.
    const QString log = gelesen.FristigkeitGeaendert();
    EXPECT_TRUE(log.startsWith(QStringLiteral("2800 "))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("\"Kurzfristig\" -> \"Langfristig\""))) << log.toStdString();
    EXPECT_EQ(gueltigeSaldoJahre(), 0) << "every cached balance year is computed again";
    EXPECT_EQ(fristWert(bank, frLangfristig), stand);
    EXPECT_EQ(fristWert(bank, frKurzfristig), Currency());
}

} // namespace

namespace {

// A copy of the shipped standard templates in a folder of the test, its name in other case.
class EAGliederungVorlage : public EAGliederungMandant {
protected:
    void SetUp() override
    {
        EAGliederungMandant::SetUp();
        if (HasFatalFailure())
            return;
        // The tests of this fixture rewrite, rename and remove template files. They work on a copy
        // so that the shipped templates stay as they are for the tests that read them directly.
        const QDir quelle(QCoreApplication::applicationDirPath() + QStringLiteral("/Import/FBSTDGLD"));
        for (const QString& t : quelle.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir().mkpath(tmp.file(QStringLiteral("std/FBStdGld/") + t));
            for (const QString& f : QDir(quelle.filePath(t)).entryList(QDir::Files))
                QFile::copy(quelle.filePath(t + u'/' + f), tmp.file(QStringLiteral("std/FBStdGld/") + t + u'/' + f));
        }
        // Both folder globals end in a slash. The user folder is created empty, so templates found
        // there were stored by the test itself.
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("std")) + u'/';
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
        QDir().mkpath(ProgImportOrdnerUSR);
    }
    // Resets the user folder here and leaves the standard one to the base class, which clears it
    // for its own tests as well.
    void TearDown() override
    {
        ProgImportOrdnerUSR.clear();
        EAGliederungMandant::TearDown();
    }
    QString bilanzVorlage() const { return tmp.file(QStringLiteral("std/FBStdGld/0516C928-D5F2-4229-AD7A-407FB61F6FC9_A/")); }
    QString guvVorlage() const { return tmp.file(QStringLiteral("std/FBStdGld/E747B69D-9504-4AEE-883C-7C1C058B89DC_A/")); }
    // Replaces whole fields of the template's lines (the balance sheet's unless another folder is
    // given) and raises its version.
    void vorlageAendern(const std::function<void(QStringList& zeilen)>& aendern, int version, QString ordner = QString())
    {
        // The lines and the version have to change together: a load takes a template in when its
        // version is above the one noted in the structure, so changed lines under the old version
        // would go unnoticed.
        if (ordner.isEmpty())
            ordner = bilanzVorlage();
        QStringList zeilen = EAFormatDateiLesen(ordner + QStringLiteral("gld.txt"));
        aendern(zeilen);
        EAFormatDateiSchreiben(ordner + QStringLiteral("gld.txt"), zeilen);
        QStringList ini = EAFormatDateiLesen(ordner + QStringLiteral("Info.ini"));
        for (QString& l : ini)
            if (l.startsWith(QLatin1String("Version=")))
                l = QStringLiteral("Version=%1").arg(version);
        EAFormatDateiSchreiben(ordner + QStringLiteral("Info.ini"), ini);
    }
    static inline const QString kBilanzVorlage = QStringLiteral("{0516C928-D5F2-4229-AD7A-407FB61F6FC9}");
    // A successor made from the balance-sheet template: its lines, changed as asked, under a new
    // GUID, version 1, derived from von.
    void nachfolgerAnlegen(const QString& guid, const QString& von, const std::function<void(QStringList& zeilen)>& aendern)
    {
        // The folder is named after the GUID without braces. BasisGUID makes the new template a
        // successor of von, BasisgliederungGUID ties it to one basis, and IstHauptGld marks a main
        // structure. The mark in the last line is computed from the GUID; a template in the
        // standard folder without it is not listed.
        const QString ordner = tmp.file(QStringLiteral("std/FBStdGld/") + QString(guid).remove(u'{').remove(u'}') + u'/');
        QDir().mkpath(ordner);
        QStringList zeilen = EAFormatDateiLesen(bilanzVorlage() + QStringLiteral("gld.txt"));
        if (aendern)
            aendern(zeilen);
        EAFormatDateiSchreiben(ordner + QStringLiteral("gld.txt"), zeilen);
        EAFormatDateiSchreiben(ordner + QStringLiteral("Info.ini"),
                               {QStringLiteral("[Info]"), QStringLiteral("Version=1"), QStringLiteral("GUID=") + guid,
                                QStringLiteral("BasisgliederungGUID={1DB67285-858B-47B0-8A92-D015DA3C1C77}"),
                                QStringLiteral("Bezeichnung=Bilanz neu"), QStringLiteral("Art=B"), QStringLiteral("IstHauptGld=1"),
                                QStringLiteral("BasisGUID=") + von, QStringLiteral("Info=Nachfolger"),
                                QStringLiteral("IstStandard=") + EAGldStandardMarke(guid)});
    }
    static void umbenennen(QStringList& zeilen, const QString& alt, const QString& neu)
    {
        for (QString& z : zeilen) {
            QStringList f = z.split(u'\t');
            // Field 4 is the description. Lines with fewer fields are passed over, and a name that
            // occurs twice is changed in both places.
            if (f.size() > 4 && f[4] == alt) {
                f[4] = neu;
                z = f.join(u'\t');
            }
        }
    }
    qktest::TempFolder tmp;
};

// A structure whose template has a successor is pinned to its template when an editor loads it;
// the basis, a structure without template and one pinned already stay as they are.
// Only a template carrying its standard mark counts as a standard one: the same folder without it
// is left out of the standard folder's list and listed in the global folder, with it the other
// way round.
TEST_F(EAGliederungVorlage, OnlyATemplateWithItsStandardMarkIsAStandardTemplate)
{
    const QString guid = kBilanzVorlage;
    // Creates a manager per call, so that the Info.ini files just rewritten are read and not a
    // list made earlier. The prefix tells from which folder a template was listed; sorting makes
    // the result independent of the order on disk.
    const auto gelistet = [&] {
        QStringList r;
        const TEAGliederungSyncMgr mgr;
        for (const TEAGldSyncItem& i : mgr.Liste())
            if (i.GUID == guid)
                r << (i.Standard ? QStringLiteral("std:") : QStringLiteral("usr:")) + QDir(i.Ordner).dirName();
        r.sort();
        return r;
    };
    ASSERT_EQ(gelistet(), (QStringList {QStringLiteral("std:0516C928-D5F2-4229-AD7A-407FB61F6FC9_A"),
                                        QStringLiteral("std:0516C928-D5F2-4229-AD7A-407FB61F6FC9_D")}))
        << "the shipped templates carry their marks";
    const QString ini = bilanzVorlage() + QStringLiteral("Info.ini");
    QStringList zeilen = EAFormatDateiLesen(ini);
    const QStringList markiert = zeilen;
    zeilen.erase(std::remove_if(zeilen.begin(), zeilen.end(), [](const QString& z) { return z.startsWith(QLatin1String("IstStandard=")); }),
                 zeilen.end());
    // Exactly one line must have gone. If the shipped file had no mark, the cases below would
    // compare two equal files.
    ASSERT_EQ(zeilen.size() + 1, markiert.size());
    const QString user = BenutzerVorlagenOrdner(QStringLiteral("{AAAAAAAA-0000-4000-8000-000000000001}"));
    QDir().mkpath(user);
    // In the first case the mark is taken away in the standard folder and the template vanishes
    // from the list. In the second an unmarked copy in the user folder is listed as the user's. In
    // the third both copies are marked, and only the one in the standard folder counts.
    const struct {
        QStringList stdIni, usrIni;
        QStringList erwartet;
    } faelle[] = {
        {zeilen, {}, {QStringLiteral("std:0516C928-D5F2-4229-AD7A-407FB61F6FC9_D")}},
        {zeilen, zeilen, {QStringLiteral("std:0516C928-D5F2-4229-AD7A-407FB61F6FC9_D"), QStringLiteral("usr:AAAAAAAA-0000-4000-8000-000000000001")}},
        {markiert, markiert, {QStringLiteral("std:0516C928-D5F2-4229-AD7A-407FB61F6FC9_A"), QStringLiteral("std:0516C928-D5F2-4229-AD7A-407FB61F6FC9_D")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.erwartet.join(u',').toStdString());
        EAFormatDateiSchreiben(ini, f.stdIni);
        // Removes the file left by the case before, since a case with an empty usrIni means that
        // there is none.
        QFile::remove(QDir(user).filePath(QStringLiteral("Info.ini")));
        if (!f.usrIni.isEmpty())
            EAFormatDateiSchreiben(QDir(user).filePath(QStringLiteral("Info.ini")), f.usrIni);
        EXPECT_EQ(gelistet(), f.erwartet);
    }
}

// "Export aller STD Gliederungen": a structure that is itself a standard template is stored there
// again by an internal administrator, with a new version and its mark; a user gets the refusal.
TEST_F(EAGliederungVorlage, TheStandardStructuresOfTheClientAreStoredAgainByAnInternalAdministrator)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    // The basis of this client is the standard basis itself, as on the maker's reference client.
    TEAGliederungEx basis;
    basis.NoSyncAfterLoad = true;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    const QString ordner = tmp.file(QStringLiteral("std/FBStdGld/1DB67285-858B-47B0-8A92-D015DA3C1C77"));
    // Empties the folder so that the files found later come from the export. It also explains the
    // version: with no Info.ini to go on from, counting starts at 1.
    QDir(ordner).removeRecursively();
    QDir().mkpath(ordner);
    InternerAdmin = true;
    // Gives the client's basis the GUID of the standard template, which is how the export
    // recognises a structure as a standard one. The other structures keep GUIDs of their own, so
    // the export below counts 1.
    basis.SetMyGUID(StdGliederungen::kBasisStandard);
    basis.Speichern();
    InternerAdmin = false;
    // The refusal has to come before anything is written; the check after it looks for the file
    // that a later refusal would have left behind.
    EXPECT_THROW(TEAGliederungSyncMgr().SaveAllSTDTree(), Exception);
    EXPECT_FALSE(QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("gld.txt"))));
    InternerAdmin = true;
    EXPECT_EQ(TEAGliederungSyncMgr().SaveAllSTDTree(), 1);
    TEAGliederungSyncMgr mgr;
    const TEAGldSyncItem* item = mgr.FindItemByGUID(StdGliederungen::kBasisStandard, QString(), false);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Standard);
    EXPECT_EQ(item->Version, 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("gld.txt"))));
}

// A template stored again updates its Info.ini in place: keys and sections the save does not write
// keep their lines, the keys it writes take their new values where they stand; the standard mark
// is written into the standard folder only and goes from any other.
TEST_F(EAGliederungVorlage, ATemplateStoredAgainKeepsInItsInfoIniWhatTheSaveDoesNotWrite)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    InternerAdmin = true;
    TEAGliederungEx basis;
    basis.NoSyncAfterLoad = true;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    const QString eigene = BenutzerVorlagenOrdner(basis.MyGUID());
    // SaveTree() returns the folder it stored the template in. For a GUID that is no standard
    // template this is the folder in the user's template store.
    ASSERT_EQ(TEAGliederungSyncMgr().SaveTree(basis, QStringLiteral("Basis des Büros")), eigene);
    const struct {
        const char* fall;
        QString guid, ordner;
        bool standard;
    } faelle[] = {
        {"the user's template", basis.MyGUID(), eigene, false},
        {"a standard template", StdGliederungen::kBasisStandard, tmp.file(QStringLiteral("std/FBStdGld/1DB67285-858B-47B0-8A92-D015DA3C1C77")), true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const QString ini = QDir(f.ordner).filePath(QStringLiteral("Info.ini"));
        QStringList zeilen = EAFormatDateiLesen(ini);
        const qsizetype guidZeile = zeilen.indexOf(QStringLiteral("GUID=") + f.guid);
        ASSERT_GT(guidZeile, 0);
        // "Version=" has eight characters, so the number starts at index 8. The -1 for a missing
        // line is caught by the ASSERT on the old version.
        const auto version = [](const QStringList& z) {
            const auto it = std::find_if(z.begin(), z.end(), [](const QString& l) { return l.startsWith(QLatin1String("Version=")); });
            return it == z.end() ? -1 : it->mid(8).toInt();
        };
        const int vorher = version(zeilen);
        ASSERT_GT(vorher, 0);
        // Two things the save knows nothing of: a key in the middle of its own section and a
        // section at the end that reuses the key "Bezeichnung". A writer that replaced keys
        // without minding sections would overwrite the second one.
        zeilen.insert(guidZeile + 1, QStringLiteral("Kennung=7"));
        // A mark in the user's folder has no business there, and the save is expected to remove
        // it. The standard template already has its mark and must end up with exactly one.
        if (!f.standard)
            zeilen << QStringLiteral("IstStandard=") + EAGldStandardMarke(f.guid);
        zeilen << QString() << QStringLiteral("[Notiz]") << QStringLiteral("Bezeichnung=intern");
        EAFormatDateiSchreiben(ini, zeilen);
        // The GUID of the tree decides where SaveTree() stores it, so the same basis serves both
        // cases. The paths are compared in absolute form because they may differ in a trailing
        // slash.
        basis.SetMyGUID(f.guid);
        ASSERT_EQ(QDir(TEAGliederungSyncMgr().SaveTree(basis, QStringLiteral("Basis neu"))).absolutePath(), QDir(f.ordner).absolutePath());
        const QStringList jetzt = EAFormatDateiLesen(ini);
        EXPECT_EQ(jetzt.indexOf(QStringLiteral("GUID=") + f.guid), guidZeile);
        EXPECT_EQ(jetzt.value(guidZeile + 1), QStringLiteral("Kennung=7")) << jetzt.join(u'\n').toStdString();
        EXPECT_EQ(jetzt.mid(jetzt.size() - 3), (QStringList {QString(), QStringLiteral("[Notiz]"), QStringLiteral("Bezeichnung=intern")}));
        EXPECT_EQ(jetzt.filter(QStringLiteral("Bezeichnung=")), (QStringList {QStringLiteral("Bezeichnung=Basis neu"), QStringLiteral("Bezeichnung=intern")}));
        EXPECT_EQ(version(jetzt), vorher + 1);
        EXPECT_EQ(jetzt.filter(QStringLiteral("IstStandard=")),
                  f.standard ? QStringList {QStringLiteral("IstStandard=") + EAGldStandardMarke(f.guid)} : QStringList());
        TEAGldSyncItem item;
        ASSERT_TRUE(EAGldSyncItemLesen(f.ordner, f.standard, item));
        EXPECT_EQ(item.Markiert, f.standard);
        EXPECT_EQ(item.Bezeichnung, QStringLiteral("Basis neu")) << "the section of another name is not read";
    }
}

TEST_F(EAGliederungVorlage, AStructureWhoseTemplateHasASuccessorIsPinnedWhenLoadedForEditing)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    const QString alt = kBilanzVorlage;
    const auto nachfolger = [&](const QString& guid, const QString& von) { nachfolgerAnlegen(guid, von, nullptr); };
    // Loads a structure and applies the pin the way an editor does after loading. The pin is set
    // on the tree in memory, which is why a tree loaded later without this call shows none.
    const auto geladen = [](TEAGliederungArt art) {
        auto g = std::make_unique<TEAGliederungEx>();
        EXPECT_TRUE(g->Laden(art, 1));
        TEAGliederungSyncMgr::SetBaseFixIfBetterBase(*g);
        return g;
    };
    EXPECT_FALSE(geladen(gtBilanz)->Rec().fRoot_Base_Fix) << "no successor yet";

    const QString neu1 = QStringLiteral("{7A1B2C3D-0000-4000-8000-000000000001}");
    const QString neu2 = QStringLiteral("{7A1B2C3D-0000-4000-8000-000000000002}");
    nachfolger(neu1, alt);
    nachfolger(neu2, neu1);
    {
        TEAGliederungSyncMgr mgr;
        // The chain runs from the old template to neu1 and from there to neu2; the search follows
        // it to its end. The second argument restricts the search to templates made for that
        // basis, so the same question for another basis finds nothing.
        const TEAGldSyncItem* n = mgr.FindSuccessor(alt, QStringLiteral("{1DB67285-858B-47B0-8A92-D015DA3C1C77}"), false);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GUID, neu2) << "the end of the chain";
        EXPECT_EQ(mgr.FindSuccessor(neu2, QString(), false), nullptr);
        EXPECT_EQ(mgr.FindSuccessor(alt, QStringLiteral("{00000000-0000-0000-0000-000000000000}"), false), nullptr)
            << "made for another basis";
    }
    auto bilanz = geladen(gtBilanz);
    EXPECT_TRUE(bilanz->Rec().fRoot_Base_Fix);
    EXPECT_EQ(bilanz->VorbildInfo, QStringLiteral("Vorbild: (FIX) Standard-Bilanz nach UGB"));
    EXPECT_EQ(bilanz->Rec().LRoot_Base_GUID(), alt) << "it stays with its template";
    TEAGliederungEx gespeichert;
    ASSERT_TRUE(gespeichert.Laden(gtBilanz, 1));
    EXPECT_FALSE(gespeichert.Rec().fRoot_Base_Fix) << "not saved by the pin itself";
    EXPECT_FALSE(geladen(gtBasis)->Rec().fRoot_Base_Fix) << "a basis is never pinned";
}

// The update of the standard structures moves a structure on to the successor of its template
// and merges the successor's lines in; a structure pinned to its template stays.
// Asked for a main structure, the import takes the main structure derived from a template that
// is none itself; when the client has that one already, the template itself comes, counted once.
TEST_F(EAGliederungVorlage, AMainStructureImportTakesTheDerivedTemplateAndOnceThatIsThereTheTemplateItself)
{
    StandardBasisAnlegen();
    QStringList ini = EAFormatDateiLesen(bilanzVorlage() + QStringLiteral("Info.ini"));
    // Takes the main mark from the original template, so that its successor, which is written with
    // IstHauptGld=1, becomes the main structure of the pair.
    for (QString& l : ini)
        if (l.startsWith(QLatin1String("IstHauptGld=")))
            l = QStringLiteral("IstHauptGld=0");
    EAFormatDateiSchreiben(bilanzVorlage() + QStringLiteral("Info.ini"), ini);
    const QString neu = QStringLiteral("{7A1B2C3D-0000-4000-8000-000000000011}");
    nachfolgerAnlegen(neu, kBilanzVorlage, nullptr);
    const auto bilanzen = [] {
        QStringList r;
        for (const auto& i : TEAGliederungEx::AlleRoots())
            if (i.art == gtBilanz)
                r << i.baseGuid;
        return r;
    };
    {
        TEAGliederungSyncMgr mgr;
        // The last argument asks for a main structure. With true the search moves on from the
        // original to the derived template, with false it stays with the GUID it was given.
        const TEAGldSyncItem* item = mgr.FindItemByGUID(kBilanzVorlage, StdGliederungen::kBasisStandard, true);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GUID, neu);
        ASSERT_NE(mgr.FindItemByGUID(kBilanzVorlage, StdGliederungen::kBasisStandard, false), nullptr);
        EXPECT_EQ(mgr.FindItemByGUID(kBilanzVorlage, StdGliederungen::kBasisStandard, false)->GUID, kBilanzVorlage);
    }
    // The runs build on each other: the second starts with the derived structure already stored
    // and adds the original. A new manager per run lets the import counter start at 0 each time.
    const struct {
        QStringList danach;
        const char* warum;
    } laeufe[] = {
        {{neu}, "the derived main structure"},
        {{neu, kBilanzVorlage}, "that one there: the template itself"},
    };
    for (const auto& l : laeufe) {
        SCOPED_TRACE(l.warum);
        TEAGliederungSyncMgr mgr;
        EXPECT_TRUE(mgr.ImportTreeIfMissing(gtBilanz, kBilanzVorlage, true));
        EXPECT_EQ(mgr.FAnzahlFuerImport, 1) << "a run again does not count";
        EXPECT_EQ(bilanzen(), l.danach);
    }
    TEAGliederungSyncMgr mgr;
    EXPECT_FALSE(mgr.ImportTreeIfMissing(gtBilanz, kBilanzVorlage, true)) << "both are there";
    EXPECT_EQ(bilanzen().size(), 2);
}

// A newer basis template merged into a half basis brings nothing of the other half.
TEST_F(EAGliederungVorlage, ANewerBasisTemplateMergedIntoAHalfBasisLeavesTheOtherHalfOut)
{
    StandardBasisAnlegen();
    ASSERT_TRUE(TEAGliederungSyncMgr().ImportTreeIfMissing(gtGuV, StdGliederungen::kGuV, false));
    ASSERT_TRUE(TEAGliederungSyncMgr().ImportTreeIfMissing(gtBilanz, StdGliederungen::kBilanz, false));
    // Raises the version and leaves the lines as they are. That is enough to start a merge, and
    // the template brings lines of all four sides, of which each half may take its own alone.
    vorlageAendern([](QStringList&) {}, 2, tmp.file(QStringLiteral("std/FBStdGld/1DB67285-858B-47B0-8A92-D015DA3C1C77/")));
    const auto seiten = [](TEAGliederungEx* r) {
        QSet<TEAGliederungSubAllowed> s;
        // Goes down through all levels, because a line of the wrong side could also come in below
        // a top line that has none.
        std::function<void(TEAGliederungEx*)> lauf = [&](TEAGliederungEx* n) {
            for (TEAGliederungEx* k : n->Lebende()) {
                s.insert(k->Rec().LSubAllowed_Nr());
                lauf(k);
            }
        };
        lauf(r);
        return s;
    };
    const QSet<TEAGliederungSubAllowed> guv {gaAlle, gaAufwand, gaErtrag}, bilanz {gaAlle, gaAktiv, gaPassiv};
    const struct {
        TEAGliederungArt art;
        QSet<TEAGliederungSubAllowed> eigene, andere;
    } faelle[] = {{gtGuV, guv, bilanz}, {gtBilanz, bilanz, guv}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(EAGliederungArtName(f.art).toStdString());
        TEAGliederungEx gld;
        ASSERT_TRUE(gld.Laden(f.art, 1));
        ASSERT_NE(gld.BasisGliederung(), nullptr);
        EXPECT_EQ(gld.BasisGliederung()->Rec().fBase_Version, 2) << "merged";
        EXPECT_EQ(seiten(gld.BasisGliederung()), f.eigene);
        ASSERT_NE(gld.BasisGliederungTeil2(), nullptr);
        EXPECT_EQ(seiten(gld.BasisGliederungTeil2()), f.andere);
    }
    TEAGliederungEx ganz;
    ASSERT_TRUE(ganz.Laden(gtBasis, 1));
    EXPECT_EQ(seiten(&ganz), guv + bilanz) << "the basis read on its own is whole";
}

TEST_F(EAGliederungVorlage, TheStandardUpdateMovesAStructureOnToTheSuccessorOfItsTemplateUnlessPinned)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    QString alterName;
    {
        const QStringList zeilen = EAFormatDateiLesen(bilanzVorlage() + QStringLiteral("gld.txt"));
        ASSERT_GT(zeilen.size(), 2);
        alterName = zeilen[1].split(u'\t').value(4);
        ASSERT_FALSE(alterName.isEmpty());
    }
    const QString neu = QStringLiteral("{7A1B2C3D-0000-4000-8000-0000000000A1}");
    nachfolgerAnlegen(neu, kBilanzVorlage, [&](QStringList& z) { umbenennen(z, alterName, QStringLiteral("Neu benannt")); });
    const auto gelesen = [] {
        auto g = std::make_unique<TEAGliederungEx>();
        EXPECT_TRUE(g->Laden(gtBilanz, 1));
        return g;
    };
    {
        auto b = gelesen();
        // The pin is saved this time, since the update reads the stored structures. It has to
        // leave this one with the old template although a successor exists.
        b->Rec().fRoot_Base_Fix = true;
        b->Speichern();
    }
    StdGliederungen::UpdateStdGliederungen();
    {
        auto b = gelesen();
        EXPECT_EQ(b->Rec().LRoot_Base_GUID(), kBilanzVorlage) << "pinned to its template";
        EXPECT_EQ(zeileNamens(b.get(), QStringLiteral("Neu benannt")), nullptr);
        b->Rec().fRoot_Base_Fix = false;
        b->Speichern();
    }
    {
        TEAGliederungSyncMgr mgr;
        TBaseEAGliederung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(TEAGliederungEx::RootID(gtBilanz, 1));
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
        TEAGldZeile z;
        // Copies the fields of the stored row into a tree line through their common row type. The
        // third argument of the call below asks for a check only: it reports that a successor is
        // there and writes nothing.
        static_cast<TBaseEAGliederungRow&>(z) = static_cast<const TBaseEAGliederungRow&>(r);
        EXPECT_TRUE(mgr.UpdateTreeToBetterBase(z, false, true));
        EXPECT_EQ(mgr.Schreibvorgaenge(), 0) << "a check changes nothing";
    }
    StdGliederungen::UpdateStdGliederungen();
    auto b = gelesen();
    EXPECT_EQ(b->Rec().LRoot_Base_GUID(), neu);
    EXPECT_EQ(b->Rec().fBase_Version, 1);
    EXPECT_NE(zeileNamens(b.get(), QStringLiteral("Neu benannt")), nullptr) << "the successor's lines came in";
    EXPECT_EQ(zeileNamens(b.get(), alterName), nullptr);
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    EXPECT_EQ(basis.Rec().LRoot_Base_GUID(), QStringLiteral("{1DB67285-858B-47B0-8A92-D015DA3C1C77}"));
    TEAGliederungSyncMgr mgr;
    EXPECT_EQ(mgr.UpdateAllTreeToBetterBase(false), 0) << "nothing left to move";
}

TEST_F(EAGliederungVorlage, ATreeThatNeedsNoTemplateReadsItOnlyForANewerVersionAndPassesTheMarksOn)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    {
        // The contrast to the case below: without the two flags the template is read and kept
        // beside the structure, even though both have the same version.
        TEAGliederungEx bilanz;
        ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
        EXPECT_NE(bilanz.BaseTree(), nullptr) << "an edited structure keeps its template for the change marks";
    }
    TEAGliederungEx bilanz;
    // The flags have to be set before Laden(), which decides while loading whether the template is
    // read. They are handed on to the basis and to the structures pulled in.
    bilanz.DontNeedBaseTree = true;
    bilanz.inGUIEdit = true;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    EXPECT_EQ(bilanz.BaseTree(), nullptr) << "the template's version is the structure's";
    EXPECT_EQ(bilanz.VorbildInfo, QStringLiteral("Vorbild: Standard-Bilanz nach UGB"));
    // Its basis is read as it is, and so is a structure its lines pull in.
    TEAGliederungEx* basis = bilanz.BasisGliederung();
    ASSERT_NE(basis, nullptr);
    EXPECT_TRUE(basis->DontNeedBaseTree);
    EXPECT_TRUE(basis->inGUIEdit);
    EXPECT_EQ(basis->BaseTree(), nullptr);
    {
        TEAGliederungEx zweite;
        zweite.InitAsNewSumme(gtGuV);
        zweite.Rec().SBezeichnung(QStringLiteral("GuV 2"));
        // Number 2, because the P&L number 1 is the companion of the balance sheet. A companion is
        // read another way and does not take over the flags, as the last check of this part shows.
        zweite.Rec().fPosIndex = 2;
        zweite.Speichern();
    }
    TEAGliederungEx* zusatz = bilanz.SearchOrCreateZusatzgliederung(TEAGliederungEx::RootID(gtGuV, 2));
    ASSERT_NE(zusatz, nullptr);
    EXPECT_TRUE(zusatz->DontNeedBaseTree);
    EXPECT_FALSE(bilanz.BasisGuVGliederung()->DontNeedBaseTree) << "a companion is read as it is stored";

    // A newer version is merged in all the same.
    vorlageAendern([](QStringList& z) { umbenennen(z, QStringLiteral("II. Sachanlagen"), QStringLiteral("II. Sachanlagen (neu)")); }, 2);
    TEAGliederungEx neuer;
    neuer.DontNeedBaseTree = true;
    ASSERT_TRUE(neuer.Laden(gtBilanz, 1));
    // The version alone in Info.ini tells that the template has moved on, so it is read despite
    // the flag and stays available as BaseTree().
    EXPECT_NE(neuer.BaseTree(), nullptr);
    EXPECT_EQ(neuer.Rec().fBase_Version, 2);
    EXPECT_NE(zeileNamens(&neuer, QStringLiteral("II. Sachanlagen (neu)")), nullptr);
}

TEST_F(EAGliederungVorlage, ATemplateUpdateMergedIntoAnEditedStructureKeepsTheUsersEdits)
{
    // The merge has to tell a user's change from an old state of the template. It goes by marks
    // that the save writes into the changed lines, and it matches lines by GUID. The test brings
    // together a name changed on both sides, one changed in the template alone, a new line, a
    // dropped line and a move.
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    {
        TEAGliederungEx bilanz;
        ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
        EXPECT_EQ(bilanz.VorbildInfo, QStringLiteral("Vorbild: Standard-Bilanz nach UGB"));
        TEAGliederungEx* sach = zeileNamens(&bilanz, QStringLiteral("II. Sachanlagen"));
        ASSERT_NE(sach, nullptr);
        sach->Rec().SBezeichnung(QStringLiteral("Sachanlagen des Betriebs"));
        // The user drags the current assets in front of the fixed ones.
        TEAGliederungEx* umlauf = zeileNamens(&bilanz, QStringLiteral("B. Umlaufvermögen"));
        TEAGliederungEx* anlage = zeileNamens(&bilanz, QStringLiteral("A. Anlagevermögen"));
        // With a sibling and true as further arguments the line is placed in front of that
        // sibling. The move is remembered as a change of position, which later protects the order
        // against that of the template.
        umlauf->TransferTo(umlauf->Vorgaenger(), anlage, true);
        EXPECT_TRUE(umlauf->OrigHasPosChanged);
        bilanz.Speichern();
        // The change is recorded in the stored line. This is what keeps the name of the fixed
        // assets below, while "I. Vorräte", which nobody edited, takes the new name from the
        // template.
        EXPECT_TRUE(sach->Rec().LBase_Changes().startsWith(QStringLiteral("NY"))) << sach->Rec().LBase_Changes().toStdString();
    }
    // The template's next version renames the same line and another, adds one and drops one.
    vorlageAendern(
        [](QStringList& z) {
            umbenennen(z, QStringLiteral("II. Sachanlagen"), QStringLiteral("II. Sachanlagen (neu)"));
            umbenennen(z, QStringLiteral("I. Vorräte"), QStringLiteral("I. Vorräte (neu)"));
            qsizetype weg = -1;
            for (qsizetype i = 0; i < z.size(); ++i)
                if (z[i].split(u'\t').value(4) == QLatin1String("III. Wertpapiere und Anteile"))
                    weg = i;
            ASSERT_GE(weg, 0);
            // The new line reuses the fields of the dropped one and takes its place; only GUID and
            // description differ. Seen by GUID, one line is gone and another has appeared,
            // although the text looks like a renaming.
            QStringList f = z[weg].split(u'\t');
            z.removeAt(weg);
            f[1] = QStringLiteral("{00000000-0000-4000-8000-000000000001}");
            f[4] = QStringLiteral("III. Anteile an verbundenen Unternehmen");
            z.insert(weg, f.join(u'\t'));
        },
        2);

    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    EXPECT_EQ(bilanz.Rec().fBase_Version, 2);
    EXPECT_NE(zeileNamens(&bilanz, QStringLiteral("Sachanlagen des Betriebs")), nullptr) << "the user's name stays";
    EXPECT_EQ(zeileNamens(&bilanz, QStringLiteral("II. Sachanlagen (neu)")), nullptr);
    EXPECT_NE(zeileNamens(&bilanz, QStringLiteral("I. Vorräte (neu)")), nullptr) << "a line the user left takes the new name";
    TEAGliederungEx* neu = zeileNamens(&bilanz, QStringLiteral("III. Anteile an verbundenen Unternehmen"));
    ASSERT_NE(neu, nullptr) << "the template's new line comes in";
    EXPECT_EQ(neu->Vorgaenger()->Rec().LBezeichnung(), QStringLiteral("B. Umlaufvermögen"));
    // Third place, counted from 0, where the template has it. The dropped line has left that place
    // and retired into the group of deleted lines, so it can still be found by name.
    EXPECT_EQ(neu->Position(), 2);
    TEAGliederungEx* alt = zeileNamens(&bilanz, QStringLiteral("III. Wertpapiere und Anteile"));
    ASSERT_NE(alt, nullptr);
    EXPECT_TRUE(alt->IstInGeloeschte()) << "the dropped line retires";
    EXPECT_EQ(zeileNamens(&bilanz, QStringLiteral("B. Umlaufvermögen"))->Position(), 0) << "the user's move stays";
    EXPECT_EQ(zeileNamens(&bilanz, QStringLiteral("A. Anlagevermögen"))->Position(), 1);
    bilanz.Speichern();

    TEAGliederungEx wieder;
    ASSERT_TRUE(wieder.Laden(gtBilanz, 1));
    EXPECT_EQ(wieder.SaveToStrings(), bilanz.SaveToStrings());
    wieder.Speichern();
    EXPECT_EQ(wieder.LetzteSchreibvorgaenge(), 0) << "a structure at its template's version writes nothing";
}

// The update saves again the structures whose template has a newer version; a structure that is
// itself the user's template is stored as template again. A kind whose template cannot be read
// is shown and the next kind goes on; structures at their template's version stay as they are.
TEST_F(EAGliederungVorlage, TheUpdateSavesAgainTheStructuresWhoseTemplateHasANewerVersion)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    int bilanzVersion = 0;
    QString bilanzGUID;
    {
        TEAGliederungEx bilanz;
        ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
        bilanzVersion = bilanz.Rec().fBase_Version;
        bilanzGUID = bilanz.MyGUID();
        // Stores the balance sheet as a template in the user folder under its own GUID, with
        // version 1. The structure is from now on both a follower of the standard template and a
        // template itself, and the update has to serve both roles.
        TEAGliederungSyncMgr().SaveTree(bilanz, QStringLiteral("Bilanz des Büros"));
    }
    EXPECT_EQ(StdGliederungen::AktualisiereBWAGliederungen(), 0) << "every structure is at its template's version";

    vorlageAendern([](QStringList& z) { umbenennen(z, QStringLiteral("II. Sachanlagen"), QStringLiteral("II. Sachanlagen (neu)")); },
                   bilanzVersion + 1);
    // The P&L's next version has a line whose level is no number.
    vorlageAendern(
        [](QStringList& z) {
            QStringList f = z[1].split(u'\t');
            // Field 8 is the level and must be a number. The update comes upon it when it reads
            // the P&L's template, shows the message and has to go on with the balance sheet, so
            // the count returned is 1 and not 0.
            f[8] = QStringLiteral("x");
            z[1] = f.join(u'\t');
        },
        9, guvVorlage());
    ui.services.ExpectMessage(QStringLiteral("'x' ist kein gültiger Integerwert"), mrOk);
    EXPECT_EQ(StdGliederungen::AktualisiereBWAGliederungen(), 1);
    EXPECT_EQ(ui.services.Pending(), 0) << "the P&L's failure was shown";

    TEAGliederungEx bilanz;
    // A normal load would merge the newer template in by itself, and the checks would pass without
    // the update having stored anything. Reading without the sync shows the rows as they are.
    bilanz.NoSyncAfterLoad = true;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    EXPECT_EQ(bilanz.Rec().fBase_Version, bilanzVersion + 1) << "stored with the template's version";
    EXPECT_NE(zeileNamens(&bilanz, QStringLiteral("II. Sachanlagen (neu)")), nullptr);
    const TEAGliederungSyncMgr mgr;
    const TEAGldSyncItem* eigene = mgr.FindItemByGUID(bilanzGUID, QString(), false);
    ASSERT_NE(eigene, nullptr);
    EXPECT_FALSE(eigene->Standard);
    EXPECT_EQ(eigene->Version, 2) << "the user's template stored again";
    EXPECT_TRUE(EAFormatDateiLesen(eigene->Ordner + QStringLiteral("/gld.txt")).join(u'\n').contains(QStringLiteral("II. Sachanlagen (neu)")));
    TEAGliederungEx guv;
    guv.NoSyncAfterLoad = true;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    EXPECT_LT(guv.Rec().fBase_Version, 9) << "the P&L stays as it was";
}

// Standard templates the store gains later come in with the next update: the main key figures as
// key-figure structure 1 where the client has none, the other two beside it; a second run
// imports nothing.
TEST_F(EAGliederungVorlage, TheUpdateImportsTheFurtherStandardTemplatesTheStoreHolds)
{
    // A variable of this name does not hide the namespace: in front of :: the lookup passes over
    // variables, so std::vector and std::count_if below still mean the standard library.
    const QString std = tmp.file(QStringLiteral("std/FBStdGld/"));
    const QString beiseite = tmp.file(QStringLiteral("beiseite/"));
    ASSERT_TRUE(QDir().mkpath(beiseite));
    const struct {
        const char* guid;
        int code;
    } vorlagen[] = {{"{B82692B4-D189-48BA-B305-2E0A0A3AC54E}", 1}, {"{CB954F13-D84B-4422-A65E-8223979BD80D}", 2}, {"{0BE1C6F9-22DF-4EA8-8202-C19B556EF040}", 3}};
    const auto verschieben = [&](const QString& von, const QString& nach) {
        for (const auto& v : vorlagen)
            for (const char* land : {"_A", "_D"}) {
                // Takes the 36 characters between the braces and adds the country suffix, as each
                // template lies in the store in two variants.
                const QString ordner = QString::fromLatin1(v.guid).mid(1, 36) + QLatin1String(land);
                ASSERT_TRUE(QDir().rename(von + ordner, nach + ordner)) << ordner.toStdString();
            }
    };
    // The lambda asserts inside, which would end the lambda alone. The macro turns such a failure
    // into one that ends the test, before an import runs on a store emptied halfway.
    ASSERT_NO_FATAL_FAILURE(verschieben(std, beiseite));
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    const auto kennzahlen = [] {
        const std::vector<TEAGliederungEx::TRootInfo> roots = TEAGliederungEx::AlleRoots();
        return std::count_if(roots.begin(), roots.end(), [](const TEAGliederungEx::TRootInfo& r) { return r.art == gtKennzahlen; });
    };
    EXPECT_EQ(kennzahlen(), 0) << "the store had none";

    ASSERT_NO_FATAL_FAILURE(verschieben(beiseite, std));
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(), 0);
    for (const auto& v : vorlagen) {
        SCOPED_TRACE(v.guid);
        TEAGliederungEx kz;
        ASSERT_TRUE(kz.Laden(gtKennzahlen, v.code));
        EXPECT_EQ(kz.Rec().LRoot_Base_GUID(), QString::fromLatin1(v.guid));
        EXPECT_TRUE(kz.Rec().LBezeichnung().endsWith(QStringLiteral("nach UGB"))) << "the template made for the client's basis";
    }
    const size_t anzahl = TEAGliederungEx::AlleRoots().size();
    // The same number as after an import from the complete store, so templates that arrive late
    // leave no structure out and double none.
    EXPECT_EQ(anzahl, 16u);
    EXPECT_EQ(StdGliederungen::UpdateStdGliederungen(), 0);
    EXPECT_EQ(TEAGliederungEx::AlleRoots().size(), anzahl) << "only once";
}

// A basis the user built without template: the standard update brings in the key figures, whose
// template looks up key-figure structure 1 while that structure loads and syncs with it (this
// loaded it again and again until memory ran out).
TEST_F(EAGliederungVorlage, ABasisWithoutTemplateTakesTheStandardKeyFiguresWithoutLoadingThemOverAndOver)
{
    // Built and saved without a template behind it, so the update has no template GUID of a basis
    // to go by when it picks the key figures.
    TEAGliederungEx basis;
    basis.InitAsNewSumme(gtBasis);
    basis.Rec().SBezeichnung(QStringLiteral("Basis"));
    basis.SucheFehlendeKonten();
    basis.Speichern();
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(), 0);
    const std::vector<TEAGliederungEx::TRootInfo> roots = TEAGliederungEx::AlleRoots();
    std::vector<int32_t> kennzahlen;
    for (const auto& r : roots)
        if (r.art == gtKennzahlen)
            kennzahlen.push_back(r.nummer);
    ASSERT_FALSE(kennzahlen.empty());
    for (const int32_t code : kennzahlen) {
        SCOPED_TRACE(code);
        TEAGliederungEx kz;
        EXPECT_TRUE(kz.Laden(gtKennzahlen, code));
        EXPECT_FALSE(kz.Lebende().empty());
    }
}

// The settlement account, standing in no structure, goes into the basis; once there, or while the
// basis took over a newer template version than the store holds, nothing is written.
TEST_F(EAGliederungVorlage, AnAccountInNoStructureIsTakenIntoTheBasisUnlessItsTemplateIsOlder)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    const auto gespeicherteZeilen = [](int32_t kontoID) {
        // Counts stored rows and does not load the tree, because a load completes the basis and
        // would show a line for the account even when none was stored. The walk follows the key of
        // root and account and stops when either changes.
        TBaseEAGliederung z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRootIDKontoID(TEAGliederungEx::RootID(gtBasis, 1), kontoID);
        int n = 0;
        for (z.GetPB()->Curr(); z.GetPB()->status() == 0 && z.fKonto_ID == kontoID && z.fRoot_ID == TEAGliederungEx::RootID(gtBasis, 1);
             z.GetPB()->Next())
            ++n;
        return n;
    };
    // Created after the import, so no structure knows the account yet. The ASSERT confirms this
    // before the account is taken in.
    const int32_t opz = konto("9995");
    ASSERT_EQ(gespeicherteZeilen(opz), 0);
    StdGliederungen::KontoEingliedern(opz);
    EXPECT_EQ(gespeicherteZeilen(opz), 1);
    const int zeilen = anzahlZeilen();
    StdGliederungen::KontoEingliedern(opz);
    EXPECT_EQ(anzahlZeilen(), zeilen) << "an account in a structure changes nothing";

    // 99 lies above the version in the store. Taking the account in would mean syncing with an
    // older template, so nothing is written and the new account stays outside.
    basisVersionSetzen(99);
    const int32_t neu = konto("9994");
    StdGliederungen::KontoEingliedern(neu);
    EXPECT_EQ(gespeicherteZeilen(neu), 0) << "the basis is ahead of its template";
}

TEST_F(EAGliederungVorlage, AStructureSavedAsTemplateTravelsInAnArchiveAndBecomesANewStructure)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    // The new name is not saved to the client. SaveTree() writes the tree in memory, so the name
    // has to turn up in the template, in the archive and in the structure imported from it.
    zeileNamens(&bilanz, QStringLiteral("Aktiva"))->Rec().SBezeichnung(QStringLiteral("Vermögen"));
    TEAGliederungSyncMgr mgr;
    const QString ordner = mgr.SaveTree(bilanz, QStringLiteral("Bilanz des Büros"));
    const TEAGldSyncItem* item = mgr.FindItemByGUID(bilanz.MyGUID(), QString(), false);
    // The manager that stored the template finds it at once, without being created anew. Version 1
    // is the first one of this GUID in the user folder.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Version, 1);
    EXPECT_FALSE(item->Standard);
    EXPECT_EQ(item->GldArt, gtBilanz);

    const QString zbw = tmp.file(QStringLiteral("bilanz.zbw"));
    TEAGliederungSyncMgr::SaveFolderToZIP(ordner, zbw);
    TEAGldSyncItem gelesen;
    std::unique_ptr<TEAGliederungEx> ausArchiv = mgr.LoadTreeCreateFromZIP(zbw, &gelesen);
    ASSERT_NE(ausArchiv, nullptr);
    EXPECT_EQ(gelesen.GUID, bilanz.MyGUID());
    EXPECT_EQ(ausArchiv->SaveToStrings(), bilanz.SaveToStrings());

    // A client that has the structure does not take it again; once the structure's GUID was
    // renewed (as after a copy of the client) the template comes in as structure number 2.
    const QString vorlageGUID = bilanz.MyGUID();
    // The client still holds a structure with this GUID, so importing the template would give it
    // the same structure twice. After the GUID has been renewed, the template counts as unknown
    // and gets the next free number.
    EXPECT_FALSE(TEAGliederungSyncMgr().ImportTreeIfMissing(gtBilanz, vorlageGUID, false));
    bilanz.SetMyGUID(NeueEAGldGUID());
    bilanz.Speichern();
    ASSERT_TRUE(mgr.ImportTreeIfMissing(gtBilanz, vorlageGUID, false));
    TEAGliederungEx zweite;
    ASSERT_TRUE(zweite.Laden(gtBilanz, 2));
    EXPECT_EQ(zweite.Rec().LRoot_Base_GUID(), vorlageGUID);
    EXPECT_NE(zeileNamens(&zweite, QStringLiteral("Vermögen")), nullptr);
    EXPECT_FALSE(mgr.ImportTreeIfMissing(gtBilanz, vorlageGUID, false)) << "only once";
}

// A key-figure structure loaded from a structure file takes for each line the side of the lines
// below it that another structure provides.
TEST_F(EAGliederungVorlage, AKeyFigureStructureLoadedFromAFileTakesTheSidesOfTheLinesItsLinesTake)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    TEAGliederungEx* aktiva = basis.Lebende()[0];
    ASSERT_EQ(aktiva->Rec().LSubAllowed_Nr(), gaAktiv);
    ASSERT_FALSE(aktiva->Lebende().empty());
    TEAGliederungEx* vermoegen = aktiva->Lebende()[0];

    auto kz = neueRoot(gtKennzahlen, "Kennzahlen");
    TEAGliederungEx* gruppe = zeile(kz.get(), "Vermögen");
    gruppe->Formel = QStringLiteral("=1");
    // This link is the only source of a side: neither the group nor the line was given one. The
    // line refers to a sum of the assets, so both have to end with gaAktiv after loading.
    zeile(gruppe, "Teil")->SetExterneGliederung(vermoegen);
    kz->Speichern();
    const int32_t nummer = kz->Rec().fPosIndex;
    TEAGliederungSyncMgr mgr;
    const QString zbw = tmp.file(QStringLiteral("kennzahlen.zbw"));
    TEAGliederungSyncMgr::SaveFolderToZIP(mgr.SaveTree(*kz, QStringLiteral("Kennzahlen")), zbw);

    TEAGliederungEx ziel;
    ASSERT_TRUE(ziel.Laden(gtKennzahlen, nummer));
    // "Z", the structure's number filled up to three digits and the extension: number 4 would give
    // "Z004.zbw".
    EXPECT_EQ(ziel.ZbwDateiVorschlag(), QStringLiteral("Z%1.zbw").arg(nummer, 3, 10, QLatin1Char('0')));
    ASSERT_TRUE(ziel.SyncItFromZIP(true, zbw));
    EXPECT_EQ(ziel.Rec().fPosIndex, nummer);
    TEAGliederungEx* g = zeileNamens(&ziel, QStringLiteral("Vermögen"));
    ASSERT_NE(g, nullptr);
    TEAGliederungEx* teil = zeileNamens(&ziel, QStringLiteral("Teil"));
    ASSERT_NE(teil, nullptr);
    ASSERT_NE(teil->ExterneGliederung(), nullptr);
    EXPECT_EQ(teil->Rec().LSubAllowed_Nr(), gaAktiv);
    EXPECT_EQ(g->Rec().LSubAllowed_Nr(), gaAktiv);
    // The walk that derives the sides also clears formulas when a sum has no line with an external
    // link. Here there is one, so the group keeps its formula.
    EXPECT_EQ(g->Formel, QStringLiteral("=1")) << "the walk after loading keeps the formulas";
    // A file that cannot be read fails.
    EXPECT_THROW(ziel.SyncItFromZIP(true, tmp.file(QStringLiteral("fehlt.zbw"))), Exception);
}

// A structure file made from another predecessor than the structure's own is merged only when the
// user confirms; declined, the structure stays as it was. A file of another kind is refused.
TEST_F(EAGliederungVorlage, AFileOfAnotherPredecessorIsTakenOnlyWhenConfirmedAndOneOfAnotherKindNever)
{
    auto guv = neueRoot(gtGuV, "Eigene GuV");
    zeile(guv.get(), "Aus der Datei");
    guv->Speichern();
    const int32_t nummer = guv->Rec().fPosIndex;
    const QString zbw = tmp.file(QStringLiteral("guv.zbw"));
    TEAGliederungSyncMgr::SaveFolderToZIP(TEAGliederungSyncMgr().SaveTree(*guv, QStringLiteral("Eigene GuV")), zbw);
    // Loads the structure anew, sets the predecessor asked for and renames its line in memory. The
    // name shows later who won: "Geändert" means the structure was left alone, "Aus der Datei"
    // that the file was merged in.
    const auto ziel = [nummer](const char* vorgaenger) {
        auto g = std::make_unique<TEAGliederungEx>();
        EXPECT_TRUE(g->Laden(gtGuV, nummer));
        g->Rec().SRoot_Base_GUID(QString::fromLatin1(vorgaenger));
        zeileNamens(g.get(), QStringLiteral("Aus der Datei"))->Rec().SBezeichnung(QStringLiteral("Geändert"));
        return g;
    };
    const QString frage = QStringLiteral("Vorgänger der aktuellen Gliederung und der Gliederung in der Datei:");
    {
        auto g = ziel("{7E57A000-0000-0000-0000-000000000001}");
        ui.services.ExpectMessage(frage, mrNo);
        // Declining ends the call by the silent exception, and the tree must not have been touched
        // before the question was answered. The same tree is then used again for the confirmed
        // case.
        EXPECT_THROW(g->SyncItFromZIP(true, zbw), ESilentRIViolation);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_NE(zeileNamens(g.get(), QStringLiteral("Geändert")), nullptr) << "declined, nothing changed";
        ui.services.ExpectMessage(frage, mrYes);
        EXPECT_TRUE(g->SyncItFromZIP(true, zbw));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_NE(zeileNamens(g.get(), QStringLiteral("Aus der Datei")), nullptr);
    }
    {
        // The same predecessor asks nothing.
        auto g = ziel("");
        EXPECT_TRUE(g->SyncItFromZIP(true, zbw));
        EXPECT_NE(zeileNamens(g.get(), QStringLiteral("Aus der Datei")), nullptr);
    }
    auto bilanz = neueRoot(gtBilanz, "Bilanz");
    bilanz->Speichern();
    try {
        bilanz->SyncItFromZIP(true, zbw);
        ADD_FAILURE() << "a P&L file went into a balance sheet";
    } catch (const Exception& e) {
        // The kinds are compared before the question about the predecessor comes up, so no message
        // has to be prepared here.
        EXPECT_EQ(e.Message(), QStringLiteral("Quelle (G.u.V.) und Ziele (Bilanz) unterschiedlich!"));
    }
}

TEST_F(EAGliederungVorlage, AnArchiveWithAPathOutOfItsFolderIsRefusedWhole)
{
    const QString zbw = tmp.file(QStringLiteral("boese.zbw"));
    for (const char* name : {"../ausserhalb.txt", "/tmp/absolut.txt"}) {
        SCOPED_TRACE(name);
        int err = 0;
        // ZIP_TRUNCATE empties the archive left by the first case, so each run tests one bad name
        // beside a harmless "Info.ini".
        zip_t* za = zip_open(QFile::encodeName(zbw).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        static const char inhalt[] = "x";
        for (const char* eintrag : {"Info.ini", name}) {
            // The buffer is not copied, and libzip reads it as late as zip_close(). The static
            // array lives long enough, and the last argument 0 tells libzip not to free it.
            zip_source_t* src = zip_source_buffer(za, inhalt, 1, 0);
            ASSERT_GE(zip_file_add(za, eintrag, src, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(za), 0);
        TEAGliederungSyncMgr mgr;
        // The harmless entry comes first in the archive. The names have to be checked in a way
        // that refuses the whole archive, and the two checks after the loop make sure that nothing
        // was written outside the folder.
        EXPECT_THROW(mgr.LoadTreeCreateFromZIP(zbw), Exception);
    }
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("ausserhalb.txt"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/absolut.txt")));
}

} // namespace

namespace {

// A formula refers to a line by a name, and braces, hyphens and tildes cannot stand in one. Each
// becomes one underscore, which is why the prefixed form has two in a row where the tilde meets
// the brace. A text without such characters comes back unchanged.
TEST(EAGliederungFormeln, GUIDIdentifiersReplaceBracesAndHyphens)
{
    EXPECT_EQ(EAGldGUIDIdentifier(QStringLiteral("{0516C928-D5F2-4229-AD7A-407FB61F6FC9}")),
              QStringLiteral("_0516C928_D5F2_4229_AD7A_407FB61F6FC9_"));
    EXPECT_EQ(EAGldGUIDIdentifier(QStringLiteral("~0001~{0516C928-D5F2-4229-AD7A-407FB61F6FC9}")),
              QStringLiteral("_0001__0516C928_D5F2_4229_AD7A_407FB61F6FC9_"));
    EXPECT_EQ(EAGldGUIDIdentifier(QStringLiteral("kurz")), QStringLiteral("kurz"));
}

TEST_F(EAGliederungMandant, LineFormulasReadBalancesAndOtherLinesAndShowTheirErrors)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto basis = gespeicherteBasis();

    auto kennzahlen = neueRoot(gtKennzahlen, "Kennzahlen");
    TEAGliederungEx* bankZeile = zeile(kennzahlen.get(), "Bank");
    // Saldo() takes an account id behind "@" or, as in the next formula, the GUID of a line. With
    // the GUID the line's sign is applied, so the income reads 200.5 and not -200.5.
    bankZeile->Formel = QStringLiteral("=Saldo(\"@%1\")").arg(bank);
    TEAGliederungEx* ertrag = zeile(kennzahlen.get(), "Ertrag");
    ertrag->Formel = QStringLiteral("=Saldo(\"%1\")").arg(basis->Lebende()[3]->MyGUID());
    TEAGliederungEx* doppelt = zeile(kennzahlen.get(), "Doppelt");
    doppelt->Formel = QStringLiteral("=%1 * 2").arg(EAGldGUIDIdentifier(bankZeile->MyGUID()));
    TEAGliederungEx* kaputt = zeile(kennzahlen.get(), "Kaputt");
    // Two lines that must fail in different ways, one by its syntax and one by an unknown name.
    // Both errors stay with their line: the others are computed all the same, and Fehler() lists
    // two.
    kaputt->Formel = QStringLiteral("=Saldo(\"@1\") +* 3");
    TEAGliederungEx* unbekannt = zeile(kennzahlen.get(), "Unbekannt");
    unbekannt->Formel = QStringLiteral("=GibtEsNicht + 1");
    TEAGliederungEx* gruppe = zeile(kennzahlen.get(), "Gruppe");
    // "Summe" adds the lines below the group: 1.5 + 0.25 = 1.75, times 10 gives 17.5. The lines
    // with 100, 1000 and 10000 are marked as filters and left out, while "Filter" in mixed case is
    // an ordinary description and counts.
    zeile(gruppe, "eins")->Formel = QStringLiteral("=1.5");
    zeile(gruppe, "FILTER")->Formel = QStringLiteral("=100");
    zeile(gruppe, "FILTERZEILE")->Formel = QStringLiteral("=1000");
    // Without a description the negative one decides; the mark is written in capitals.
    TEAGliederungEx* negativ = zeile(gruppe, "");
    negativ->Rec().SNegativBezeichnung(QStringLiteral("FILTER"));
    negativ->Formel = QStringLiteral("=10000");
    zeile(gruppe, "Filter")->Formel = QStringLiteral("=0.25");
    gruppe->Formel = QStringLiteral("=Summe * 10");

    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    TSaldoCacheCfgWithEAGld f(*kennzahlen, q);
    f.Berechne();
    EXPECT_DOUBLE_EQ(f.Wert(*bankZeile).wert, 1090.25);
    EXPECT_FALSE(f.Wert(*bankZeile).fehler);
    EXPECT_DOUBLE_EQ(f.Wert(*ertrag).wert, 200.5) << "a basis line's accounts with the line's sign";
    EXPECT_DOUBLE_EQ(f.Wert(*doppelt).wert, 2180.5) << "a line refers to an earlier one by its GUID identifier";
    EXPECT_DOUBLE_EQ(f.Wert(*gruppe).wert, 17.5) << "FILTER and FILTERZEILE lines do not count into the sum";
    for (const TEAGliederungEx* z : {kaputt, unbekannt}) {
        SCOPED_TRACE(z->BezeichnungEff().toStdString());
        EXPECT_TRUE(f.Wert(*z).fehler);
        EXPECT_TRUE(f.Wert(*z).meldung.startsWith(QStringLiteral("Formelfehler in \"%1\"").arg(z->BezeichnungEff())));
    }
    EXPECT_EQ(f.Fehler().size(), 2);
    // Berechne() can be run again on the same object and has to replace the old value: the line
    // that read 1090.25 must give 0 now.
    bankZeile->UpdateInaktiv(true);
    f.Berechne();
    EXPECT_DOUBLE_EQ(f.Wert(*bankZeile).wert, 0.0) << "an inactive line counts 0 whatever its formula";

    // A P&L reads the assets through the basis's other half as the key figures read them whole.
    const QString aktiva = QStringLiteral("=Saldo(\"%1\")").arg(basis->Lebende()[0]->MyGUID());
    TEAGliederungEx* kzAktiva = zeile(kennzahlen.get(), "Aktiva");
    kzAktiva->Formel = aktiva;
    auto guv = neueRoot(gtGuV, "GuV");
    TEAGliederungEx* guvAktiva = zeile(guv.get(), "Aktiva");
    guvAktiva->Formel = aktiva;
    TSaldoCacheCfgWithEAGld g(*guv, q);
    g.Berechne();
    f.Berechne();
    EXPECT_NE(f.Wert(*kzAktiva).wert, 0.0);
    EXPECT_DOUBLE_EQ(g.Wert(*guvAktiva).wert, f.Wert(*kzAktiva).wert);
    EXPECT_EQ(guv->BasisGliederung()->SearchByGUID(basis->Lebende()[0]->MyGUID()), nullptr) << "not in the P&L's own half";
}

TEST_F(EAGliederungMandant, ABasisComputedAtOnceReadsEachLinesAccountsAndNamesItsLinesForLaterFormulas)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto basis = gespeicherteBasis();
    // The bank account below a sum of the assets: one account counted on three levels.
    TEAGliederungEx* aktiv = basis->Lebende()[0];
    auto* geld = new TEAGliederungEx(aktiv);
    geld->InitAsNewSumme(gtBasis);
    geld->Rec().SBezeichnung(QStringLiteral("Geld"));
    // The bank now counts in its own line, in "Geld" and in the asset group. A run over the whole
    // tree collects the account lists of all lines at once, so a mistake in sharing them out would
    // show on one of these levels.
    basis->SearchByKontoID(bank)->TransferTo(geld);

    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    TSaldoCacheCfgWithEAGld f(*basis, q);
    f.Berechne();
    EXPECT_TRUE(f.Fehler().isEmpty());
    EXPECT_DOUBLE_EQ(f.Wert(*geld).wert, 1090.25);
    // Every line as a query of its own reads it outside the run.
    std::function<void(TEAGliederungEx*)> pruefe = [&](TEAGliederungEx* z) {
        for (TEAGliederungEx* k : z->Lebende()) {
            SCOPED_TRACE(k->BezeichnungEff().toStdString());
            // The query returns the amount as an integer with four decimals, the run returns a
            // floating-point number; dividing by 10000 brings them to the same unit.
            EXPECT_DOUBLE_EQ(f.Wert(*k).wert, double(q.Saldo(*k)) / 10000.0);
            pruefe(k);
        }
    };
    pruefe(basis.get());
    EXPECT_DOUBLE_EQ(f.Wert(*aktiv).wert, double(q.Saldo(*aktiv)) / 10000.0);

    // A formula asked after the run finds every line by its GUID identifier, also without any
    // formula in the structure.
    TFormula& formel = f.Formula();
    // "_N" behind the identifier names the turned value of a line, so the formula computes "Geld"
    // less the asset group. That the names are known here shows that the run makes them even when
    // no line has a formula.
    formel.SetFormula(EAGldGUIDIdentifier(geld->MyGUID()) + QStringLiteral(" + ") + EAGldGUIDIdentifier(aktiv->MyGUID()) + QStringLiteral("_N"));
    formel.Eval();
    auto* v = dynamic_cast<TValueFloat*>(formel.Result());
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(double(v->GetValue()), f.Wert(*geld).wert - f.Wert(*aktiv).wert);
}

TEST_F(EAGliederungMandant, ABalanceLineNamesItsOpeningValueAndItsChangeForFormulas)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto basis = gespeicherteBasis();
    TEAGliederungEx* bankZeile = basis->SearchByKontoID(bank);
    TEAGliederungEx* mietZeile = basis->SearchByKontoID(miete);
    ASSERT_NE(bankZeile, nullptr);
    ASSERT_NE(mietZeile, nullptr);
    // A line after the bank's computes the bank's change of the period.
    auto* aenderung = new TEAGliederungEx(basis->Lebende()[4]);
    aenderung->InitAsNewSumme(gtBasis);
    aenderung->Rec().SBezeichnung(QStringLiteral("Bank Veränderung"));
    const QString n = EAGldGUIDIdentifier(bankZeile->MyGUID());
    aenderung->Formel = QStringLiteral("=") + n + QStringLiteral("_V");

    // From April on the March booking is the bank's opening value.
    TEAGldSaldoAbfrage q;
    // Starting in April splits the balance: 120,50 is the opening value from March, 969,75 the
    // change within the period, and both together are the 1090,25 at the end.
    q.SetPeriode(QDate(2024, 4, 1), QDate(2024, 12, 31));
    TSaldoCacheCfgWithEAGld f(*basis, q);
    f.Berechne();
    EXPECT_TRUE(f.Fehler().isEmpty()) << f.Fehler().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(f.Wert(*bankZeile).wert, 1090.25);
    EXPECT_DOUBLE_EQ(f.Wert(*aenderung).wert, 969.75);
    EXPECT_FALSE(f.Wert(*aenderung).fehler);

    TFormula& formel = f.Formula();
    // Behind the identifier "_A" stands for the opening value and "_V" for the change; "_N" in
    // front of them turns the sign. The bare identifier is the balance itself.
    const struct {
        QString name;
        double wert;
    } faelle[] = {{n + QStringLiteral("_A"), 120.50}, {n + QStringLiteral("_V"), 969.75}, {n + QStringLiteral("_N_A"), -120.50},
                  {n + QStringLiteral("_N_V"), -969.75}, {n, 1090.25}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name.toStdString());
        formel.SetFormula(fall.name);
        formel.Eval();
        auto* v = dynamic_cast<TValueFloat*>(formel.Result());
        ASSERT_NE(v, nullptr);
        EXPECT_DOUBLE_EQ(double(v->GetValue()), fall.wert);
    }
    // An expense line has no opening value: the name is unknown, the formula fails.
    formel.SetFormula(EAGldGUIDIdentifier(mietZeile->MyGUID()) + QStringLiteral("_A"));
    EXPECT_THROW(formel.Eval(), Exception);
}

// A key figure that takes another structure's line reads it through its parent's batch function,
// or turned round when it is marked so.
TEST_F(EAGliederungMandant, AKeyFigureTakingALineReadsItThroughItsParentsBatchFunctionOrTurnedRound)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto basis = gespeicherteBasis();
    auto* geld = new TEAGliederungEx(basis->Lebende()[0]);
    geld->InitAsNewSumme(gtBasis);
    geld->Rec().SBezeichnung(QStringLiteral("Geld"));
    basis->SearchByKontoID(bank)->TransferTo(geld);
    // Saved because the group "Geld" was added to the basis after it was stored, and the key
    // figures below refer to that group.
    basis->Speichern();

    auto kennzahlen = neueRoot(gtKennzahlen, "Kennzahlen");
    TEAGliederungEx* gerade = zeile(kennzahlen.get(), "Geld");
    gerade->SetExterneGliederung(geld);
    TEAGliederungEx* verkehrt = zeile(kennzahlen.get(), "Geld verkehrt");
    verkehrt->SetExterneGliederung(geld);
    // "@*-1" is no formula of its own but a mark that the linked value is to be turned round.
    verkehrt->Formel = QStringLiteral("@*-1");
    // The batch functions of an assets group: 2 the opening value, 3 the change.
    TEAGliederungEx* anfang = zeile(kennzahlen.get(), "Anfang", gaAktiv);
    // The group's entry applies to the linked lines below it: "@2@" makes them read the opening
    // value instead of the balance, and the group shows their sum.
    anfang->Formel = QStringLiteral("@2@");
    TEAGliederungEx* geldAnfang = zeile(anfang, "Geld am Anfang");
    geldAnfang->SetExterneGliederung(geld);
    TEAGliederungEx* aenderung = zeile(kennzahlen.get(), "Änderung", gaAktiv);
    // Both the group and its line ask for the factor -1, yet the line is expected at -969.75. The
    // change of 969,75 is therefore turned once and not twice.
    aenderung->Formel = QStringLiteral("@3@ * -1");
    TEAGliederungEx* geldAenderung = zeile(aenderung, "Geld verändert");
    geldAenderung->SetExterneGliederung(geld);
    geldAenderung->Formel = QStringLiteral("@*-1");

    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 4, 1), QDate(2024, 12, 31));
    TSaldoCacheCfgWithEAGld f(*kennzahlen, q);
    f.Berechne();
    EXPECT_TRUE(f.Fehler().isEmpty()) << f.Fehler().join(u'\n').toStdString();
    const struct {
        const TEAGliederungEx* zeile;
        double wert;
    } faelle[] = {{gerade, 1090.25}, {verkehrt, -1090.25}, {geldAnfang, 120.50}, {anfang, 120.50}, {geldAenderung, -969.75}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeile->BezeichnungEff().toStdString());
        EXPECT_DOUBLE_EQ(f.Wert(*fall.zeile).wert, fall.wert);
        EXPECT_FALSE(f.Wert(*fall.zeile).fehler);
    }
    // The plain link names the opening of the assets it reads; the line turned round names none.
    TFormula& formel = f.Formula();
    formel.SetFormula(EAGldGUIDIdentifier(gerade->MyGUID()) + QStringLiteral("_V"));
    formel.Eval();
    auto* v = dynamic_cast<TValueFloat*>(formel.Result());
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(double(v->GetValue()), 969.75);
    // The plain link offers "_V" because it reads an asset line with an opening value. For the
    // line turned round no such name is made, so the formula has to throw.
    formel.SetFormula(EAGldGUIDIdentifier(verkehrt->MyGUID()) + QStringLiteral("_V"));
    EXPECT_THROW(formel.Eval(), Exception);
}

// A key figure linking a P&L line shows that line's value as the P&L computes it: the P&L's own
// sign on the expense side, and a P&L line computed by its formula.
TEST_F(EAGliederungMandant, AKeyFigureLinkingAPAndLLineShowsTheValueThePAndLGivesIt)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto basis = gespeicherteBasis();
    TEAGliederungEx* mietZeile = basis->SearchByKontoID(miete);
    ASSERT_NE(mietZeile, nullptr);

    auto guv = neueRoot(gtGuV, "GuV");
    TEAGliederungEx* aufwand = zeile(guv.get(), "Aufwand", gaAufwand);
    TEAGliederungEx* guvMiete = zeile(aufwand, "Miete");
    // The chain has three links: the key figure refers to the P&L line, and that to the account
    // line of the basis. The value must not be taken from the end of the chain directly, where the
    // rent is a positive debit, but as the P&L shows it.
    guvMiete->SetExterneGliederung(mietZeile);
    TEAGliederungEx* doppelt = zeile(guv.get(), "Miete doppelt");
    // This P&L line has no accounts, its value exists only through the formula. A key figure that
    // collected account ids would find none and show 0.
    doppelt->Formel = QStringLiteral("=") + EAGldGUIDIdentifier(guvMiete->MyGUID()) + QStringLiteral(" * 2");

    auto kennzahlen = neueRoot(gtKennzahlen, "Kennzahlen");
    TEAGliederungEx* kosten = zeile(kennzahlen.get(), "Kosten", gaAufwand);
    TEAGliederungEx* kzMiete = zeile(kosten, "Miete");
    kzMiete->SetExterneGliederung(guvMiete);
    TEAGliederungEx* kzVerkehrt = zeile(kosten, "Miete verkehrt");
    kzVerkehrt->SetExterneGliederung(guvMiete);
    kzVerkehrt->Formel = QStringLiteral("@*-1");
    TEAGliederungEx* kzDoppelt = zeile(kennzahlen.get(), "Miete doppelt");
    kzDoppelt->SetExterneGliederung(doppelt);
    TEAGliederungEx* kzSumme = zeile(kennzahlen.get(), "Aufwand gesamt");
    kzSumme->SetExterneGliederung(aufwand);
    // Under a batch function the P&L line is read by its own accounts and sign.
    TEAGliederungEx* werte = zeile(kennzahlen.get(), "Werte", gaAufwand);
    // "@1@" is the batch function for the plain balance. The values are the same as through the
    // link, -30.25 for each of the two lines, which makes -60.50 for the group.
    werte->Formel = QStringLiteral("@1@");
    TEAGliederungEx* wertMiete = zeile(werte, "Miete als Wert");
    wertMiete->SetExterneGliederung(guvMiete);
    TEAGliederungEx* wertSumme = zeile(werte, "Aufwand als Wert");
    wertSumme->SetExterneGliederung(aufwand);
    TEAGliederungEx* umgekehrt = zeile(kennzahlen.get(), "Werte umgekehrt", gaAufwand);
    umgekehrt->Formel = QStringLiteral("@1@ * -1");
    TEAGliederungEx* umgekehrtMiete = zeile(umgekehrt, "Miete umgekehrt");
    umgekehrtMiete->SetExterneGliederung(guvMiete);

    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    TSaldoCacheCfgWithEAGld g(*guv, q);
    g.Berechne();
    // The P&L's own values are checked first. They are the reference for the key figures, so a
    // failure here points to the P&L and not to the link.
    ASSERT_DOUBLE_EQ(g.Wert(*guvMiete).wert, -30.25) << "the P&L shows expenses negative";
    ASSERT_DOUBLE_EQ(g.Wert(*doppelt).wert, -60.50);

    TSaldoCacheCfgWithEAGld f(*kennzahlen, q);
    f.Berechne();
    EXPECT_TRUE(f.Fehler().isEmpty()) << f.Fehler().join(u'\n').toStdString();
    const struct {
        const TEAGliederungEx* zeile;
        double wert;
    } faelle[] = {{kzMiete, -30.25},   {kzVerkehrt, 30.25}, {kosten, 0.0},      {kzDoppelt, -60.50},      {kzSumme, -30.25},
                  {wertMiete, -30.25}, {wertSumme, -30.25}, {werte, -60.50},     {umgekehrtMiete, 30.25}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeile->BezeichnungEff().toStdString());
        EXPECT_DOUBLE_EQ(f.Wert(*fall.zeile).wert, fall.wert);
        EXPECT_FALSE(f.Wert(*fall.zeile).fehler);
    }
    // The key figure's variables carry those values for its formulas.
    TFormula& formel = f.Formula();
    // -60.50 - (-30.25) = -30.25: the names stand for the values as shown, sign included.
    formel.SetFormula(EAGldGUIDIdentifier(kzDoppelt->MyGUID()) + QStringLiteral(" - ") + EAGldGUIDIdentifier(kzMiete->MyGUID()));
    formel.Eval();
    auto* v = dynamic_cast<TValueFloat*>(formel.Result());
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(double(v->GetValue()), -30.25);
}

// The functions beyond a line's balance: its terms, its fixed-asset values, the cost values of a
// cost centre or object, the cost quantities with their unit, and the client data.
TEST_F(EAGliederungMandant, TheLineFunctionsReadTermsFixedAssetsCostValuesQuantitiesAndTheClient)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto basis = gespeicherteBasis();
    TEAGliederungEx* kurz = zeile(basis->Lebende()[0], "kurz");
    kurz->Rec().SFristigkeit_Nr(frKurzfristig);
    TEAGliederungEx* bankZeile = basis->SearchByKontoID(bank);
    bankZeile->TransferTo(kurz);
    TEAGliederungEx* mietZeile = basis->SearchByKontoID(miete);
    basis->Speichern();

    const int32_t material = KostenartInStueck();
    const int32_t lohn = KoreStammAnlegen<TBaseKostenart>("KA2", "Lohn");
    const int32_t buero = KoreStammAnlegen<TBaseKostenstelle>("K1", "Büro");
    const int32_t auftrag = KoreStammAnlegen<TBaseKostentraeger>("T1", "Auftrag");
    const int32_t zentrale = KoreStammAnlegen<TBaseProfitcenter>("P1", "Zentrale");
    const auto c = [](const char* t) { return Currency::FromString(QString::fromLatin1(t)); };
    // Order of the values: cost centre, cost object, cost type, profit centre, year, month, then
    // the amounts, with the quantity last. Exactly one of the first two is set per row. The cost
    // centre gets 4 pieces of material, the cost object 2.
    TKoreMonatTestdaten {buero, 0, material, zentrale, 2024, 3, c("50"), Currency(), c("70"), c("4")}.Einfuegen();
    TKoreMonatTestdaten {buero, 0, lohn, zentrale, 2024, 3, c("300"), Currency(), Currency(), Currency()}.Einfuegen();
    TKoreMonatTestdaten {0, auftrag, material, zentrale, 2024, 4, c("8"), Currency(), Currency(), c("2")}.Einfuegen();

    // The fixed-asset values as the register answers them for the bank account: kind k is k + 1.
    static const int felder[SaldoCacheAfABetragArten] = {0, 1, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 18, 19, 20};
    QStringList anlage(21);
    anlage[9] = QStringLiteral("2800");
    anlage[16] = QStringLiteral("0");
    for (int a = 0; a < SaldoCacheAfABetragArten; ++a)
        anlage[felder[a]] = QStringLiteral("%1,00").arg(a + 1);
    // Puts an answer of the test's own in place of the global hook and keeps the former one. The
    // lambda refers to the local list, so the guard has to restore the hook before that list is
    // destroyed, which its later declaration ensures.
    auto register_ = std::exchange(SaldoCacheHooks().Anlagebewegungen, [&](const QString&) { return anlage.join(u';'); });
    const auto zurueck = qScopeGuard([&] { SaldoCacheHooks().Anlagebewegungen = register_; });

    // The source has to cover ledger and cost accounting, because the formulas below ask for
    // accounts and for cost types alike.
    TEAGldSaldoAbfrage q(SaldoCacheQuelle(scksKoreUndSachkonto));
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    TSaldoCacheCfgWithEAGld f(*basis, q);
    f.Berechne();
    TFormula& formel = f.Formula();
    // The result lives until the next formula is set.
    const auto rechne = [&](const QString& text) {
        formel.SetFormula(text);
        formel.Eval();
        return formel.Result();
    };
    const QString bankG = QStringLiteral("\"%1\"").arg(bankZeile->MyGUID());
    const QString ertragG = QStringLiteral("\"%1\"").arg(basis->Lebende()[3]->MyGUID());
    const QString ka1 = QStringLiteral("\"@K%1\"").arg(material);
    const QString beide = QStringLiteral("\"@K%1,@K%2\"").arg(material).arg(lohn);
    // The register's values and the cost quantities are kept in the euro half of the balance cache
    // alone; a client in euros reads every value alike in either half, the default one included.
    TSaldoCacheCfg& cfg = *q.Quelle().Abfrage(q.Von(), q.Bis());
    ASSERT_TRUE(cfg.Datenauswahl_Waehrung_Primaer) << "a line formula reads the primary half by default";
    // Expected amounts by formula: the two cost types of the cost centre add up to 50 + 300 = 350.
    // The cost object shows its 8 with a minus, and its 2 pieces count against the 4 of the cost
    // centre, which leaves 2. A unit nobody booked in gives 0 and no error.
    const struct {
        QString formel;
        double wert;
    } zahlen[] = {
        {QStringLiteral("Kurzfristig(%1)").arg(bankG), 1090.25},
        {QStringLiteral("Mittelfristig(%1)").arg(bankG), 0},
        {QStringLiteral("Langfristig(%1)").arg(bankG), 0},
        {QStringLiteral("Kurzfristig(\"@%1\")").arg(bank), 1090.25},
        {QStringLiteral("Kurzfristig(\"\")"), 0},
        // The revenue line's sign turns its terms as it turns its balance.
        {QStringLiteral("Kurzfristig(%1)").arg(ertragG), 200.5},
        {QStringLiteral("Kurzfristig(%1) - Saldo(%1)").arg(ertragG), 0},
        {QStringLiteral("KstSaldo(%1, %2)").arg(buero).arg(ka1), 50},
        {QStringLiteral("KstSaldo(%1, %2)").arg(buero).arg(beide), 350},
        {QStringLiteral("KtrSaldo(%1, %2)").arg(auftrag).arg(ka1), -8},
        {QStringLiteral("KtrSaldo(%1, %2)").arg(auftrag + 99).arg(ka1), 0},
        // The cost centre's 4 pieces and the cost object's 2 with their signs.
        {QStringLiteral("MengeGld(%1, \"Stk\")").arg(ka1), 2},
        {QStringLiteral("MengeGld(%1, \"Stk\") + MengeGld(%1, \"kg\")").arg(ka1), 2},
        {QStringLiteral("MengeGld(%1, \"Stk\")").arg(beide), 2},
        {QStringLiteral("MengeBudgetiertGld(%1, \"Stk\")").arg(ka1), 0},
        {QStringLiteral("Menge(\"Stk\")"), 2},
        {QStringLiteral("Menge(\"kg\")"), 0},
    };
    for (const bool primaer : {true, false}) {
        SCOPED_TRACE(primaer ? "primary half" : "euro half");
        cfg.Datenauswahl_Waehrung_Primaer = primaer;
        for (const auto& fall : zahlen) {
            SCOPED_TRACE(fall.formel.toStdString());
            auto* r = dynamic_cast<TValueFloat*>(rechne(fall.formel));
            ASSERT_NE(r, nullptr);
            EXPECT_DOUBLE_EQ(double(r->GetValue()), fall.wert);
        }
        for (int a = 0; a < SaldoCacheAfABetragArten; ++a) {
            const QString name = SaldoCacheAfAFunktionsname(TSaldoCacheAfABetragArt(a));
            SCOPED_TRACE(name.toStdString());
            auto* r = dynamic_cast<TValueFloat*>(rechne(name + QStringLiteral("(%1)").arg(bankG)));
            ASSERT_NE(r, nullptr);
            EXPECT_DOUBLE_EQ(double(r->GetValue()), a + 1.0);
            // The hook gives the same text for whatever account it is asked. Field 9 names 2800,
            // so the rent must come out as 0 although an answer was there.
            r = dynamic_cast<TValueFloat*>(rechne(name + QStringLiteral("(\"%1\")").arg(mietZeile->MyGUID())));
            ASSERT_NE(r, nullptr);
            EXPECT_DOUBLE_EQ(double(r->GetValue()), 0.0) << "an account without assets";
        }
    }
    // The configuration belongs to the query and was switched inside the loop; the remaining
    // formulas are to run with the default again.
    cfg.Datenauswahl_Waehrung_Primaer = true;
    const struct {
        QString formel;
        QString text;
    } texte[] = {
        {QStringLiteral("MengeneinheitGld(%1)").arg(ka1), QStringLiteral("Stk")},
        {QStringLiteral("MengeneinheitBudgetiertGld(%1)").arg(ka1), QString()},
        {QStringLiteral("MengeneinheitGld(\"@K%1\")").arg(lohn), QString()},
        {QStringLiteral("System.FirmenStamm.Name_1"), firmenStamm->LName_1()},
        {QStringLiteral("System.MandantInland.Waehrung_Primaer.Bezeichnung"), QStringLiteral("EUR")},
    };
    for (const auto& fall : texte) {
        SCOPED_TRACE(fall.formel.toStdString());
        auto* r = dynamic_cast<TValueString*>(rechne(fall.formel));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetAsString(), fall.text);
    }

    // A line formula over a source without the balance cache fails with its reason, never as 0.
    class OhneCache : public IEAGldSaldoQuelle {
    public:
        int64_t Wert(const QStringList&, const QDate&, const QDate&) override { return 0; }
        int64_t Anfangswert(const QStringList&, const QDate&, const QDate&) override { return 0; }
    };
    TEAGldSaldoAbfrage ohne(std::make_unique<OhneCache>());
    auto* frist = new TEAGliederungEx(basis->Lebende()[4]);
    frist->InitAsNewSumme(gtBasis);
    frist->Formel = QStringLiteral("=Langfristig(%1)").arg(bankG);
    TSaldoCacheCfgWithEAGld g(*basis, ohne);
    g.Berechne();
    EXPECT_TRUE(g.Wert(*frist).fehler);
    EXPECT_TRUE(g.Wert(*frist).meldung.contains(QStringLiteral("\"Langfristig\" ist ohne Saldenabfrage nicht verfügbar."))) << g.Wert(*frist).meldung.toStdString();
}

} // namespace

namespace {

// A formula collection shows the structures its formulas name as copies of their sums: they
// compute as their sources do and are never saved.
TEST_F(EAGliederungMandant, AFormulaCollectionCarriesCopiesOfItsCompanionsThatAreNeverSaved)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto basis = gespeicherteBasis();
    TEAGliederungEx* ertragBasis = basis->Lebende()[3];
    // Structure number 1 of a kind is the companion that other structures find by themselves, so
    // P&L and key figures get this number before they are saved.
    auto guv = neueRoot(gtGuV, "Erfolgsrechnung");
    guv->Rec().fPosIndex = 1;
    TEAGliederungEx* erloese = zeile(guv.get(), "Erlöse");
    zeile(erloese, "Verweis")->SetExterneGliederung(ertragBasis);
    guv->Speichern();
    auto kennzahlen = neueRoot(gtKennzahlen, "Kennzahlen");
    kennzahlen->Rec().fPosIndex = 1;
    zeile(kennzahlen.get(), "Bankstand")->Formel = QStringLiteral("=Saldo(\"@%1\")").arg(bank);
    kennzahlen->Speichern();
    {
        // The block ends before the collection is loaded below, so the loaded tree is built from
        // the stored rows alone. Position 20 makes the group the one of the user's functions.
        auto sammlung = neueRoot(gtFormeln, "Formelsammlung");
        TEAGliederungEx* benutzer = zeile(sammlung.get(), "Benutzerfunktionen");
        benutzer->Rec().fPosIndex = 20;
        TEAGliederungEx* doppelt = zeile(benutzer, "Doppelt");
        doppelt->Rec().SMatchcode(QStringLiteral("DOPPELT"));
        doppelt->Formel = QStringLiteral("= %1 * 2").arg(EAGldGUIDIdentifier(ertragBasis->MyGUID()));
        sammlung->Speichern();
    }

    TEAGliederungEx f;
    ASSERT_TRUE(f.Laden(gtFormeln, 1));
    struct Oben {
        int32_t pos;
        QString bez;
        bool kopie;
    };
    // The companions take the positions 1 to 5 and the function groups 11, 15 and 20. No balance
    // sheet was stored, yet its place is filled by an empty one. The last column tells which lines
    // exist in memory only.
    const std::vector<Oben> erwartet = {{1, QStringLiteral("Basis"), true},
                                        {3, QStringLiteral("Erfolgsrechnung"), true},
                                        {4, QStringLiteral("Bilanz"), true},
                                        {5, QStringLiteral("Kennzahlen"), true},
                                        {11, QStringLiteral("Basisfunktionen"), false},
                                        {15, QStringLiteral("Standardfunktionen"), false},
                                        {20, QStringLiteral("Benutzerfunktionen"), false}};
    const auto obenPruefen = [&](TEAGliederungEx& root, const std::vector<Oben>& soll) {
        const std::vector<TEAGliederungEx*> oben = root.Lebende();
        ASSERT_EQ(oben.size(), soll.size());
        for (size_t i = 0; i < soll.size(); ++i) {
            SCOPED_TRACE(soll[i].bez.toStdString());
            EXPECT_EQ(oben[i]->Rec().fPosIndex, soll[i].pos);
            EXPECT_EQ(oben[i]->Rec().LBezeichnung(), soll[i].bez);
            EXPECT_EQ(oben[i]->NurImSpeicher(), soll[i].kopie);
        }
    };
    obenPruefen(f, erwartet);
    ASSERT_EQ(f.Formelbegleiter().size(), size_t(4));

    // The basis copy holds the sums of the basis without their accounts and without the
    // deleted-lines group, each named as its source.
    TEAGliederungEx* basisKopie = f.Lebende()[0];
    ASSERT_NE(basis->GeloeschteGruppe(), nullptr);
    EXPECT_EQ(f.SearchByGUID(basis->GeloeschteGruppe()->MyGUID()), nullptr);
    // Compares a copy with its source level by level. A copy keeps the GUID of its source and has
    // the source's identifier as formula, so it shows a value computed elsewhere. The sizes are
    // asserted before the children are indexed; a failure there ends the current level.
    std::function<void(TEAGliederungEx*, TEAGliederungEx*)> vergleiche = [&](TEAGliederungEx* k, TEAGliederungEx* q) {
        EXPECT_EQ(k->MyGUID(), q->MyGUID());
        EXPECT_EQ(k->Formel, EAGldGUIDIdentifier(q->MyGUID()));
        EXPECT_EQ(k->Rec().LBezeichnung(), q->Rec().LBezeichnung());
        EXPECT_EQ(k->Rec().LArt_Nr(), gtBasis);
        EXPECT_FALSE(k->Rec().fIstDaten);
        std::vector<TEAGliederungEx*> summen;
        for (TEAGliederungEx* c : q->Lebende())
            if (!c->Rec().fIstDaten && c != basis->GeloeschteGruppe())
                summen.push_back(c);
        ASSERT_EQ(k->Lebende().size(), summen.size());
        for (size_t i = 0; i < summen.size(); ++i)
            vergleiche(k->Lebende()[i], summen[i]);
    };
    vergleiche(basisKopie, basis.get());
    // With accounts of its own a copy would be computed from balances a second time instead of
    // taking the value of its source.
    EXPECT_EQ(basisKopie->KontoIDListe(), QStringList()) << "no account of its own";

    // A copy computes as its source; a formula names a basis line through its copy.
    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    TSaldoCacheCfgWithEAGld eigeneGuV(*guv, q);
    eigeneGuV.Berechne();
    TSaldoCacheCfgWithEAGld c(f, q);
    c.Berechne();
    EXPECT_EQ(c.Fehler(), QStringList());
    EXPECT_DOUBLE_EQ(c.Wert(*f.SearchByGUID(ertragBasis->MyGUID())).wert, 200.5);
    EXPECT_DOUBLE_EQ(c.Wert(*f.SearchByGUID(erloese->MyGUID())).wert, eigeneGuV.Wert(*erloese).wert);
    EXPECT_DOUBLE_EQ(c.Wert(*zeileNamens(f.Lebende()[3], QStringLiteral("Bankstand"))).wert, 1090.25);
    // The user's formula names the GUID of a basis line, which the collection can resolve through
    // its copy: 200.5 * 2 = 401.
    EXPECT_DOUBLE_EQ(c.Wert(*zeileNamens(&f, QStringLiteral("Doppelt"))).wert, 401.0);

    // A save writes the new function groups but no copy; read again the copies are there once.
    f.Speichern();
    EXPECT_EQ(TEAGliederungEx::ZeilenIDs(f.Rec().fID).size(), 5) << "root, three groups, one formula";
    EXPECT_EQ(f.SaveToStrings().size(), 5);
    TEAGliederungEx wieder;
    ASSERT_TRUE(wieder.Laden(gtFormeln, 1));
    obenPruefen(wieder, erwartet);

    // Without formulas: no key-figure copy, and neither the stored groups nor the user's
    // formulas are read; such a collection is not saved, the stored lines stay.
    TEAGliederungEx ohne;
    // Has to be set before Laden(), as it decides what is read. The tree then lacks stored lines,
    // and saving it would treat them as deleted, which is why Speichern() has to refuse.
    ohne.FormelsammlungOhneFormeln = true;
    ASSERT_TRUE(ohne.Laden(gtFormeln, 1));
    EXPECT_EQ(ohne.Formelbegleiter(gtKennzahlen), nullptr);
    obenPruefen(ohne, {erwartet[0], erwartet[1], erwartet[2]});
    EXPECT_EQ(zeileNamens(&ohne, QStringLiteral("Doppelt")), nullptr);
    EXPECT_THROW(ohne.Speichern(), Exception);
    EXPECT_EQ(TEAGliederungEx::ZeilenIDs(f.Rec().fID).size(), 5);
    TEAGliederungEx danach;
    ASSERT_TRUE(danach.Laden(gtFormeln, 1));
    obenPruefen(danach, erwartet);
}

// A basis asked for the P&L beside it reads it, and the P&L's lines name the basis's lines: the
// basis and that P&L go together without either touching the other's freed lines.
TEST_F(EAGliederungMandant, ABasisGoesTogetherWithTheCompanionsThatNameItsLines)
{
    {
        auto basis = gespeicherteBasis();
        auto guv = neueRoot(gtGuV, "Erfolg");
        guv->Rec().fPosIndex = 1;
        TEAGliederungEx* erloese = zeile(guv.get(), "Erlöse");
        zeile(erloese, "Verweis")->SetExterneGliederung(basis->SearchByKontoID(erloes)->Vorgaenger());
        guv->Speichern();
    }
    auto basis = std::make_unique<TEAGliederungEx>();
    // Keeps the load to the stored rows; this test is about which trees are read and how they
    // refer to each other.
    basis->NoSyncAfterLoad = true;
    ASSERT_TRUE(basis->Laden(gtBasis, 1));
    TEAGliederungEx* ertrag = basis->SearchByKontoID(erloes)->Vorgaenger();
    TEAGliederungEx* guv = basis->BasisGuVGliederung();
    ASSERT_NE(guv, nullptr);
    ASSERT_NE(zeileNamens(guv, QStringLiteral("Verweis")), nullptr);
    // Compares pointers: the companion must not read a second basis for its links but use the
    // lines of the basis that owns it. This is what makes the two depend on each other when they
    // are destroyed.
    EXPECT_EQ(zeileNamens(guv, QStringLiteral("Verweis"))->ExterneGliederung(), ertrag) << "the companion names the basis's own line";
    // The destruction is the actual subject. It is written out so that a wrong order would show at
    // this line, while the test is still running.
    basis.reset();
}

TEST_F(EAGliederungMandant, MatchcodesAreMadeFromDescriptionsAndKeptUnique)
{
    auto guv = neueRoot(gtGuV, "Erfolg");
    guv->Rec().fPosIndex = 1;
    TEAGliederungEx* a = zeile(guv.get(), "Umsatzerlöse");
    TEAGliederungEx* b = zeile(guv.get(), "Umsatzerlöse");
    TEAGliederungEx* c = zeile(guv.get(), "1. Ab/Zu (neu)");
    EXPECT_FALSE(a->NoMatchcode());
    // The prefix is made from the kind of structure and is followed by the description in
    // capitals, with umlauts written out. A balance sheet uses another prefix, as the names
    // further down show.
    EXPECT_EQ(a->GeneratePreMatchcode(), QStringLiteral("AG_")) << "no basis on this client";
    a->Rec().SMatchcode(a->GenerateMatchcode(QString(), true, true));
    EXPECT_EQ(a->Rec().LMatchcode(), QStringLiteral("AG_UMSATZERLOESE"));
    EXPECT_EQ(b->GenerateMatchcode(QString(), true, true), QStringLiteral("AG_UMSATZERLOESE_1"));
    // A description that starts with a digit gets an underscore in front. Blank, slash and
    // brackets turn into underscores, the blank and the bracket in a row into a single one, and
    // the full stop stays.
    EXPECT_EQ(c->GenerateMatchcode(QString(), true, true), QStringLiteral("AG__1._AB_ZU_NEU_"));
    // The counter runs in base 36: after "_9" comes "_A".
    std::vector<TEAGliederungEx*> belegt;
    // Occupies the endings 1 to 9 by hand. Together with the plain name, which a carries, this
    // leaves "_A" as the first free one.
    for (int i = 1; i <= 9; ++i) {
        belegt.push_back(zeile(guv.get(), "belegt"));
        belegt.back()->Rec().SMatchcode(QStringLiteral("AG_UMSATZERLOESE_%1").arg(i));
    }
    EXPECT_EQ(b->GenerateMatchcode(QString(), true, true), QStringLiteral("AG_UMSATZERLOESE_A"));
    for (TEAGliederungEx* n : belegt)
        n->Delete();
    TEAGliederungEx* d = zeile(guv.get(), "Summe");
    d->Rec().SMatchcode(QStringLiteral("AG_DOPPELT"));
    c->Rec().SMatchcode(QStringLiteral("AG_DOPPELT"));
    EXPECT_EQ(d->MatchcodeEff(), QStringLiteral("AG_DOPPELT"));
    d->Rec().SMatchcode(QString());
    d->Rec().SNegativMatchcode(QStringLiteral("AG_MINUS"));
    // Without a name of its own the line goes by its negative one, and the ending tells that the
    // positive value is meant. MatchcodePrimaer() gives the stored name without that ending.
    EXPECT_EQ(d->MatchcodeEff(), QStringLiteral("AG_MINUS_Positiv"));
    EXPECT_EQ(d->MatchcodePrimaer(), QStringLiteral("AG_MINUS"));
    d->Rec().SMatchcode(QStringLiteral("AG_DOPPELT"));

    // The save repairs the duplicate once; a second structure of the kind carries none.
    zeile(guv.get(), "Ergebnis")->Rec().SMatchcode(QStringLiteral("AB_ERGEBNIS"));
    guv->Speichern();
    // Two lines were given the same name on purpose. The save has to part them, and the name of c
    // must still start with the old one, so that it remains recognisable.
    EXPECT_NE(c->Rec().LMatchcode(), d->Rec().LMatchcode());
    EXPECT_TRUE(c->Rec().LMatchcode().startsWith(QStringLiteral("AG_DOPPELT"))) << c->Rec().LMatchcode().toStdString();
    auto zweite = neueRoot(gtGuV, "Zweite");
    TEAGliederungEx* z = zeile(zweite.get(), "Zeile");
    z->Rec().SMatchcode(QStringLiteral("AG_ZEILE"));
    zweite->Speichern();
    // The number is given by the save, and a P&L that becomes number 2 is no companion any more.
    // Formulas cannot reach it by name, so the save clears the name that was entered.
    EXPECT_EQ(zweite->Rec().fPosIndex, 2);
    EXPECT_TRUE(z->NoMatchcode());
    EXPECT_EQ(z->Rec().LMatchcode(), QString()) << "structure number 2 of a P&L carries no matchcodes";

    // Names the companions a formula reaches have stored are taken too: a balance sheet asks the
    // P&L and the key figures.
    auto kz = neueRoot(gtKennzahlen, "Kennzahlen");
    kz->Rec().fPosIndex = 1;
    zeile(kz.get(), "Quote")->Rec().SMatchcode(QStringLiteral("AB_QUOTE"));
    kz->Speichern();
    auto bilanz = neueRoot(gtBilanz, "Bilanz");
    bilanz->Rec().fPosIndex = 1;
    // Each new line is given a description whose name another structure has stored. The balance
    // sheet itself is not saved and has no such names, so the ending "_1" can only come from
    // asking the companions.
    EXPECT_EQ(zeile(bilanz.get(), "Quote")->GenerateMatchcode(QString(), true, true), QStringLiteral("AB_QUOTE_1")) << "taken in the key figures";
    EXPECT_EQ(zeile(bilanz.get(), "Ergebnis")->GenerateMatchcode(QString(), true, true), QStringLiteral("AB_ERGEBNIS_1")) << "taken in the P&L";
    EXPECT_EQ(zeile(bilanz.get(), "Vermögen")->GenerateMatchcode(QString(), true, true), QStringLiteral("AB_VERMOEGEN"));
    // A companion saved while the balance sheet stays open counts with what it now stores.
    zeile(kz.get(), "Deckung")->Rec().SMatchcode(QStringLiteral("AB_DECKUNG"));
    kz->Speichern();
    EXPECT_EQ(zeile(bilanz.get(), "Deckung")->GenerateMatchcode(QString(), true, true), QStringLiteral("AB_DECKUNG_1")) << "saved in the key figures since";
}

} // namespace

namespace {

// A form layout that pulls in the whole P&L, an account range and a basis line, as stored.
struct TLayoutZeilen {
    // What remains of a stored layout once its tree is gone: the record id to load it by, and the
    // GUIDs of its four lines. The expansion removes pulling lines, so the test needs their GUIDs
    // from before.
    int32_t id = 0;
    QString text, guv, konten, basis;
};

TLayoutZeilen layoutSpeichern(const TEAGliederungEx& guv, const TEAGliederungEx& basisZeile)
{
    auto layout = neueRoot(gtAuswertung, "Layout");
    TEAGliederungEx* text = zeile(layout.get(), "Überschrift");
    text->Rec().SExtDatenArt_Nr(eaaText);
    TEAGliederungEx* g = zeile(layout.get(), "GuV");
    g->Rec().SExtDatenArt_Nr(eaaGuV);
    g->Rec().fExtEAGliederung_ID = guv.Rec().fID;
    // Asks for the P&L down to level 1 without account lines; the lines below are still copied but
    // hidden. The second setting adds nothing.
    g->Rec().SExtDatenLevelArt_Nr(elaNachLevelOhneDaten);
    g->Rec().fExtDatenLevel = 1;
    g->Rec().SExtDatenLevel2Art_Nr(elaKeine);
    TEAGliederungEx* konten = zeile(layout.get(), "Konten");
    konten->Rec().SExtDatenArt_Nr(eaaKonto);
    konten->Rec().SKtonr_Von(QStringLiteral("2700"));
    konten->Rec().SKtonr_Bis(QStringLiteral("2800"));
    TEAGliederungEx* b = zeile(layout.get(), "Erträge");
    b->Rec().SExtDatenArt_Nr(eaaBasis);
    b->Rec().fExtEAGliederung_ID = basisZeile.Rec().fID;
    // Saved here because the tests load the layout by its id and expand the loaded tree, as an
    // evaluation would.
    layout->Speichern();
    return {layout->Rec().fID, text->MyGUID(), g->MyGUID(), konten->MyGUID(), b->MyGUID()};
}

TEAGliederungEx* obenMitSeite(TEAGliederungEx& root, TEAGliederungSubAllowed side)
{
    // Finds a top group by its side and not by its index, which suits imported structures whose
    // order is not known here. The group of deleted lines is passed over, and null is returned
    // when no group has the side.
    for (TEAGliederungEx* k : root.Lebende())
        if (k->Rec().LSubAllowed_Nr() == side && k->Rec().fPosIndex != kGeloeschtePosIndex)
            return k;
    return nullptr;
}

// A layout is expanded for its evaluation: each pulling line gives way to copies of what it pulls
// in, which compute the values of their sources.
TEST_F(EAGliederungMandant, ALayoutGivesWayToCopiesOfWhatItsLinesPullInAndTheyComputeAsTheirSources)
{
    buchen();
    if (HasFatalFailure())
        return;
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    TEAGliederungEx guv, basis;
    guv.NoSyncAfterLoad = basis.NoSyncAfterLoad = true;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    TEAGliederungEx* ertrag = obenMitSeite(basis, gaErtrag);
    ASSERT_NE(ertrag, nullptr);
    const TLayoutZeilen gespeichert = layoutSpeichern(guv, *ertrag);

    TEAGliederungEx l;
    l.NoSyncAfterLoad = true;
    ASSERT_TRUE(l.LadenID(gespeichert.id));
    l.ExpandExtData(false, true, false);
    EXPECT_TRUE(l.MustValidateBasisGuV) << "the P&L pulled in is the P&L companion";
    EXPECT_FALSE(l.MustValidateBasisBilanz);
    ASSERT_NE(l.BasisGuVGliederung(), nullptr);
    EXPECT_TRUE(l.BasisGuVGliederung()->IstOtherBasisGld());
    EXPECT_EQ(l.BasisGuVGliederung()->Rec().fID, guv.Rec().fID);
    for (const QString& g : {gespeichert.guv, gespeichert.konten, gespeichert.basis})
        EXPECT_EQ(l.SearchByGUID(g), nullptr) << "the pulling line is gone";

    std::vector<TEAGliederungEx*> guvOben;
    // The group of deleted lines is not copied into a layout, so it has to be left out of the
    // lines to compare with.
    for (TEAGliederungEx* k : guv.Lebende())
        if (k->Rec().fPosIndex != kGeloeschtePosIndex)
            guvOben.push_back(k);
    const std::vector<TEAGliederungEx*> oben = l.Lebende();
    ASSERT_GE(oben.size(), guvOben.size() + 3);
    EXPECT_EQ(oben[0]->MyGUID(), gespeichert.text);
    EXPECT_EQ(oben[0]->AuswResultVisible, eavVisible);
    EXPECT_EQ(oben[0]->MyResultGUID, gespeichert.text);

    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    TSaldoCacheCfgWithEAGld werte(l, q);
    werte.Berechne();
    TSaldoCacheCfgWithEAGld guvWerte(guv, q);
    guvWerte.Berechne();
    EXPECT_TRUE(werte.Fehler().isEmpty()) << werte.Fehler().join(u'\n').toStdString();

    // The P&L's top lines in its order, shown to level 1, their lines below hidden.
    for (size_t i = 0; i < guvOben.size(); ++i) {
        // The text line stays in front at index 0, so the copies of the P&L start at 1.
        const TEAGliederungEx* c = oben[1 + i];
        const TEAGliederungEx* s = guvOben[i];
        SCOPED_TRACE(s->BezeichnungEff().toStdString());
        EXPECT_EQ(c->BezeichnungEff(), s->BezeichnungEff());
        EXPECT_EQ(c->Art(), gtFormeln);
        EXPECT_TRUE(c->NurImSpeicher());
        // A copy needs a GUID of its own, as the same source may be pulled in more than once.
        // Where it came from is kept in MyResultGUID: the layout's GUID, a backslash and the
        // source's GUID.
        EXPECT_EQ(c->MyResultGUID, l.MyGUID() + u'\\' + s->MyGUID());
        EXPECT_NE(c->MyGUID(), s->MyGUID()) << "a copy has a GUID of its own";
        EXPECT_EQ(c->AuswResultVisible, eavVisible);
        for (const TEAGliederungEx* k : c->Lebende())
            EXPECT_EQ(k->AuswResultVisible, eavInvisible) << k->BezeichnungEff().toStdString();
        EXPECT_DOUBLE_EQ(werte.Wert(*c).wert, guvWerte.Wert(*s).wert);
    }

    // The account range: one visible line per ledger account in number order.
    std::vector<const TEAGliederungEx*> konten;
    // Lines made from an account range are recognised by the GUID of the pulling line, followed by
    // "\K" and the account number.
    for (const TEAGliederungEx* k : oben)
        if (k->MyResultGUID.startsWith(gespeichert.konten + QStringLiteral("\\K")))
            konten.push_back(k);
    ASSERT_GE(konten.size(), 2u);
    EXPECT_EQ(konten.front()->MyResultGUID, gespeichert.konten + QStringLiteral("\\K2700"));
    EXPECT_TRUE(konten.front()->BezeichnungEff().startsWith(QStringLiteral("2700 ")));
    // The description and the result name use the account number 2700, the formula uses the
    // account id.
    EXPECT_EQ(konten.front()->Formel, QStringLiteral("=Saldo(\"%1\")").arg(kasse));
    EXPECT_EQ(konten.front()->AuswResultVisible, eavVisible);
    EXPECT_DOUBLE_EQ(werte.Wert(*konten.front()).wert, 80.0);
    EXPECT_EQ(konten.back()->MyResultGUID, gespeichert.konten + QStringLiteral("\\K2800"));
    EXPECT_DOUBLE_EQ(werte.Wert(*konten.back()).wert, 1090.25);

    // The basis line with its accounts as data lines, the income shown positive.
    const auto bIt = std::find_if(oben.begin(), oben.end(), [&](const TEAGliederungEx* k) { return k->MyResultGUID == l.MyGUID() + u'\\' + ertrag->MyGUID(); });
    ASSERT_NE(bIt, oben.end());
    const TEAGliederungEx* b = *bIt;
    EXPECT_EQ(bIt - oben.begin(), std::ptrdiff_t(oben.size()) - 2) << "in the place of its pulling line, before the deleted lines";
    EXPECT_EQ(b->BezeichnungEff(), ertrag->BezeichnungEff());
    EXPECT_DOUBLE_EQ(werte.Wert(*b).wert, double(q.Saldo(*ertrag)) / 10000.0);
    std::vector<TEAGliederungEx*> unten;
    alleZeilen(const_cast<TEAGliederungEx*>(b), unten);
    const auto it = std::find_if(unten.begin(), unten.end(), [&](const TEAGliederungEx* z) { return z->Rec().fKonto_ID == erloes; });
    ASSERT_NE(it, unten.end());
    const TEAGliederungEx* d = *it;
    EXPECT_TRUE(d->Rec().fIstDaten);
    EXPECT_TRUE(d->IsExtCopy);
    // Account lines are computed by a formula on the id, so the sign of the income side has to be
    // written into it: the revenue of -200,50 becomes 200.5.
    EXPECT_EQ(d->Formel, QStringLiteral("=Saldo(\"%1\") * -1").arg(erloes));
    EXPECT_TRUE(d->BezeichnungEff().startsWith(QStringLiteral("4000 "))) << d->BezeichnungEff().toStdString();
    EXPECT_TRUE(d->MyResultGUID.endsWith(QStringLiteral("\\K4000"))) << d->MyResultGUID.toStdString();
    EXPECT_EQ(d->AuswResultVisible, eavVisible);
    EXPECT_DOUBLE_EQ(werte.Wert(*d).wert, 200.5);

    // A line pulling a balance sheet without naming one stops the expansion.
    auto ohne = neueRoot(gtAuswertung, "Ohne");
    // The line asks for a balance sheet but names none. Taking it as empty would give a layout
    // with a gap nobody notices, so the expansion stops with a message.
    zeile(ohne.get(), "Bilanz")->Rec().SExtDatenArt_Nr(eaaBilanz);
    try {
        ohne->ExpandExtData(false, true, false);
        ADD_FAILURE() << "expanded without a structure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Kennzahlenzusammenstellung: es wurde keine Gliederung ausgewählt!"));
    }
}

// Additional structures are read once each, their GUIDs prefixed by their place; a structure
// the client lacks comes from the template store.
TEST_F(EAGliederungMandant, AdditionalStructuresAreReadOnceWithPrefixedGUIDsAndMissingOnesAreImported)
{
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    TEAGliederungEx basis, bilanz;
    basis.NoSyncAfterLoad = bilanz.NoSyncAfterLoad = true;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    auto layout = neueRoot(gtAuswertung, "Layout");
    layout->NoSyncAfterLoad = true;

    // Asked by its id, the balance sheet number 1 is recognised as the companion. It keeps its
    // plain GUIDs and is not listed among the additional structures, though it is marked as
    // needing validation.
    EXPECT_EQ(layout->SearchOrCreateZusatzgliederung(bilanz.Rec().fID), layout->BasisBilanzGliederung());
    EXPECT_TRUE(layout->MustValidateBasisBilanz);
    EXPECT_TRUE(layout->ZusatzGliederungen().empty()) << "a companion is no additional structure";

    TEAGliederungEx* z = layout->SearchOrCreateZusatzgliederung(basis.Rec().fID);
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->IstOtherBasisGld());
    // The prefix is the place in the list of additional structures. It keeps the lines apart when
    // the same structure also stands elsewhere in the computation, and it goes into the record as
    // well as the map, so a search by the plain GUID finds nothing.
    EXPECT_EQ(z->MyGUID(), QStringLiteral("~0000~") + basis.MyGUID());
    EXPECT_EQ(z->Rec().LGUID(), z->MyGUID());
    const TEAGliederungEx* aktiv = obenMitSeite(basis, gaAktiv);
    ASSERT_NE(aktiv, nullptr);
    ASSERT_NE(z->SearchByGUID(QStringLiteral("~0000~") + aktiv->MyGUID()), nullptr);
    EXPECT_EQ(z->SearchByGUID(aktiv->MyGUID()), nullptr);
    // The 38 characters of the GUID plus six of the prefix. The tildes are replaced like braces
    // and hyphens, so the result can stand in a formula.
    EXPECT_EQ(EAGldGUIDIdentifier(z->MyGUID()).size(), 44);
    EXPECT_FALSE(EAGldGUIDIdentifier(z->MyGUID()).contains(u'~'));
    EXPECT_EQ(layout->SearchOrCreateZusatzgliederung(basis.Rec().fID), z) << "read once";
    EXPECT_EQ(layout->SearchOrCreateZusatzgliederungByGUID(basis.MyGUID()), z);
    // An id or a GUID known neither to the client nor to the template store gives null and adds
    // nothing to the list, as the prefix "~0001~" of the next structure shows.
    EXPECT_EQ(layout->SearchOrCreateZusatzgliederung(987654), nullptr);
    EXPECT_EQ(layout->SearchOrCreateZusatzgliederungByGUID(QStringLiteral("{00000000-0000-0000-0000-000000000001}")), nullptr);

    // The German basis template is not in the client yet: it is imported and read.
    const size_t vorher = TEAGliederungEx::AlleRoots().size();
    TEAGliederungEx* hgb = layout->SearchOrCreateZusatzgliederungByGUID(StdGliederungen::kBasisHGB);
    ASSERT_NE(hgb, nullptr);
    EXPECT_EQ(TEAGliederungEx::AlleRoots().size(), vorher + 1);
    EXPECT_EQ(hgb->Art(), gtBasis);
    EXPECT_EQ(hgb->Rec().LRoot_Base_GUID(), StdGliederungen::kBasisHGB);
    EXPECT_TRUE(hgb->MyGUID().startsWith(QStringLiteral("~0001~")));
    // The imported structure has a GUID of its own on this client. A second request by the
    // template's GUID has to compare the template it was made from, or it would be imported again.
    EXPECT_EQ(layout->SearchOrCreateZusatzgliederungByGUID(StdGliederungen::kBasisHGB), hgb) << "found again by its template";
    EXPECT_EQ(TEAGliederungEx::AlleRoots().size(), vorher + 1);

    // Companions of their own kind there are none; a missing one is an empty structure.
    EXPECT_EQ(bilanz.BasisBilanzGliederung(), nullptr);
    TEAGliederungEx* formeln = layout->BasisFormelsammlung();
    ASSERT_NE(formeln, nullptr);
    EXPECT_EQ(formeln->Art(), gtFormeln);
    EXPECT_TRUE(formeln->IstOtherBasisGld());
}

} // namespace

// A sum with a replacement sum on the other side stands for the ids of both, each signed by its
// own side; an id filter leaves out the accounts and cost types outside its ranges, but never
// cost centres.
TEST_F(EAGliederungMandant, AReplacementSumSignsItsIdsAndAnIdFilterLeavesOutWhatIsOutsideItsRanges)
{
    auto basis = gespeicherteBasis();
    TEAGliederungEx* bank = zeile(obenMitSeite(*basis, gaAktiv), "Bank");
    TEAGliederungEx* kk = zeile(obenMitSeite(*basis, gaPassiv), "Kontokorrent");
    basis->SearchByKontoID(kasse)->TransferTo(bank);
    basis->SearchByKontoID(kapital)->TransferTo(kk);
    basis->Speichern();
    const QString k = QString::number(kasse), c = QString::number(kapital);
    EXPECT_EQ(bank->KontoIDListeOhneSub(), QStringList {k}) << "no replacement link: unsigned";

    // The link is set on the bank's sum alone and works in both directions. Each side lists its
    // own ids first and then those of the other, all with the sign of the side that was asked:
    // plus for the assets, minus for the liabilities.
    bank->Rec().fAlternativGld_ID = kk->Rec().fID;
    EXPECT_EQ(bank->KontoIDListeOhneSub(), (QStringList {u'+' + k, u'+' + c}));
    EXPECT_EQ(kk->KontoIDListeOhneSub(), (QStringList {u'-' + c, u'-' + k})) << "named as replacement, the other way round";
    EXPECT_EQ(bank->KontoIDListe(), bank->KontoIDListeOhneSub());

    // The filter keeps the accounts from 2700 to 2799 only.
    EXPECT_FALSE(basis->HatKontoIdFilter());
    basis->FillKontoIdFilterKonto(QString(), QString());
    EXPECT_FALSE(basis->HatKontoIdFilter()) << "no bounds, no filter";
    basis->FillKontoIdFilterKonto(QStringLiteral("2700"), QStringLiteral("2799"));
    EXPECT_TRUE(basis->HatKontoIdFilter());
    EXPECT_EQ(bank->KontoIDListeOhneSub(), QStringList {u'+' + k}) << "a signed entry is tested by its id";
    EXPECT_EQ(kk->KontoIDListeOhneSub(), QStringList {u'-' + k});
    // Entries may carry a sign and a letter for their kind; both are set aside before the test.
    // The cost type "@K1" is dropped although only account bounds were given, while the entries
    // with S, P and T pass whatever the ranges say.
    for (const auto& [eintrag, bleibt] : std::vector<std::pair<QString, bool>> {
             {k, true}, {c, false}, {QStringLiteral("@S7"), true}, {QStringLiteral("-@P3"), true}, {QStringLiteral("@T1"), true}, {QStringLiteral("@K1"), false}})
        EXPECT_EQ(kk->KontoIdFilterBehaelt(eintrag), bleibt) << eintrag.toStdString();
    // An open upper bound takes every account from its lower bound on; the ranges add up.
    basis->ClearKontoIdFilter();
    // The lower bound stands alone, so the range is open upwards: 9000 is in, 2700 is not. The
    // next range, 2700 to 2700, is added to it and does not replace it.
    basis->FillKontoIdFilterKonto(QStringLiteral("9000"), QString());
    EXPECT_EQ(bank->KontoIDListeOhneSub(), QStringList {u'+' + c});
    basis->FillKontoIdFilterKonto(QStringLiteral("2700"), QStringLiteral("2700"));
    EXPECT_EQ(bank->KontoIDListeOhneSub(), (QStringList {u'+' + k, u'+' + c}));
    basis->ClearKontoIdFilter();
    EXPECT_EQ(kk->KontoIDListeOhneSub().size(), 2);
}

// The groups that decide signed entries: only a lowest sum that asks for its replacement's sum and
// has a replacement line names them, every account of it for the whole group; cost types decide
// nothing, and a sum with sums below it stands for none.
TEST_F(EAGliederungMandant, TheReplacementGroupsNameEveryAccountOfALowestSumThatAsksForThem)
{
    auto basis = gespeicherteBasis();
    TEAGliederungEx* bank = zeile(obenMitSeite(*basis, gaAktiv), "Bank");
    TEAGliederungEx* kk = zeile(obenMitSeite(*basis, gaPassiv), "Kontokorrent");
    basis->SearchByKontoID(kasse)->TransferTo(bank);
    basis->SearchByKontoID(kapital)->TransferTo(bank);
    basis->Speichern();
    const QString k = QString::number(kasse), c = QString::number(kapital);
    using Liste = QHash<QString, QString>;
    EXPECT_EQ(basis->ErsatzGldSummenListe(), Liste()) << "no line asks for it";
    bank->Rec().fAltGldNachSumme = true;
    EXPECT_EQ(basis->ErsatzGldSummenListe(), Liste()) << "without a replacement line";
    bank->Rec().fAlternativGld_ID = kk->Rec().fID;
    // The ids of the group in the order of the lines, each followed by a comma, the last one too.
    // Both accounts map to the same text, so whichever is met first leads to the whole group.
    const QString gruppe = k + u',' + c + u',';
    EXPECT_EQ(basis->ErsatzGldSummenListe(), (Liste {{k, gruppe}, {c, gruppe}}));
    // A cost type in the group decides nothing.
    TEAGliederungEx* kosten = new TEAGliederungEx(bank);
    kosten->InitAsNewSumme(gtBasis);
    kosten->Rec().fIstDaten = true;
    // The id stands for no record; the entry would show in the list if cost types were taken in.
    // The line is deleted again before the last case.
    kosten->Rec().fKostenart_ID = 4711;
    EXPECT_EQ(basis->ErsatzGldSummenListe(), (Liste {{k, gruppe}, {c, gruppe}}));
    kosten->Delete();
    // A sum below it: it is no lowest sum any more.
    zeile(bank, "Unterkonten");
    // The two accounts still stand directly in "Bank", but the new sum below it is enough to take
    // it out of the lowest level.
    EXPECT_EQ(basis->ErsatzGldSummenListe(), Liste());
}

// While the lines of a structure are computed, each id list is built once and the replacement
// links read once; the lists are the same as those built one by one.
TEST_F(EAGliederungMandant, IdListsKeptForOneComputationAreThoseBuiltOneByOne)
{
    auto basis = gespeicherteBasis();
    TEAGliederungEx* bank = zeile(obenMitSeite(*basis, gaAktiv), "Bank");
    TEAGliederungEx* unter = zeile(bank, "Unter der Bank");
    TEAGliederungEx* kk = zeile(obenMitSeite(*basis, gaPassiv), "Kontokorrent");
    TEAGliederungEx* selbst = zeile(obenMitSeite(*basis, gaPassiv), "Nennt sich selbst");
    basis->SearchByKontoID(kasse)->TransferTo(unter);
    basis->SearchByKontoID(kapital)->TransferTo(kk);
    basis->Speichern();
    bank->Rec().fAlternativGld_ID = kk->Rec().fID;
    // A line that names itself as its replacement must not send the search for ids round in
    // circles, neither with the kept lists nor without them.
    selbst->Rec().fAlternativGld_ID = selbst->Rec().fID;
    std::vector<TEAGliederungEx*> alle;
    const std::function<void(TEAGliederungEx*)> sammle = [&](TEAGliederungEx* n) {
        alle.push_back(n);
        for (TEAGliederungEx* k : n->Lebende())
            sammle(k);
    };
    sammle(basis.get());
    const auto listen = [&] {
        std::vector<std::pair<QStringList, QStringList>> r;
        for (TEAGliederungEx* z : alle)
            r.emplace_back(z->KontoIDListe(), z->KontoIDListeOhneSub());
        return r;
    };
    // The lists as they are without any buffer, taken as the reference. The ASSERT checks one of
    // them against written-out ids, so that two equally wrong results cannot pass as equal.
    const auto einzeln = listen();
    ASSERT_EQ(kk->KontoIDListe(), (QStringList {u'-' + QString::number(kapital), u'-' + QString::number(kasse)}));
    {
        // While this object lives, lists and replacement links are kept and shared. It is limited
        // to a block because the tree must not change in the meantime: a changed link would not be
        // seen.
        const TEAGliederungEx::TIDListenPuffer puffer;
        EXPECT_EQ(listen(), einzeln);
        const TEAGliederungEx::TIDListenPuffer innen;
        EXPECT_EQ(listen(), einzeln) << "an inner computation shares the lists";
    }
    // Gone with the computation: a change afterwards is seen.
    bank->Rec().fAlternativGld_ID = 0;
    // With the link gone the liability sum has no counterpart, so its one id comes back without a
    // sign.
    EXPECT_EQ(kk->KontoIDListe(), QStringList {QString::number(kapital)});
}

// In an expanded layout the layout's id filter decides which accounts become lines; the data lines
// of a pulled-in basis line are registered in the copy and come before its sums, by number.
TEST_F(EAGliederungMandant, AnExpandedLayoutTakesOnlyTheIdsItsFilterKeepsAndRegistersAndSortsItsDataLines)
{
    auto basis = gespeicherteBasis();
    TEAGliederungEx* aktiv = obenMitSeite(*basis, gaAktiv);
    zeile(aktiv, "Unterkonto");
    // The capital is moved in before the cash, so that the order by account number checked below
    // cannot come from the order of insertion.
    basis->SearchByKontoID(kapital)->TransferTo(aktiv);
    basis->SearchByKontoID(kasse)->TransferTo(aktiv);
    basis->Speichern();

    auto layout = neueRoot(gtAuswertung, "Layout");
    TEAGliederungEx* b = zeile(layout.get(), "Aktiva");
    b->Rec().SExtDatenArt_Nr(eaaBasis);
    b->Rec().fExtEAGliederung_ID = aktiv->Rec().fID;
    TEAGliederungEx* r = zeile(layout.get(), "Konten");
    r->Rec().SExtDatenArt_Nr(eaaKonto);
    r->Rec().SKtonr_Von(QStringLiteral("2700"));
    r->Rec().SKtonr_Bis(QStringLiteral("9000"));
    // The permissions are worked out by the save and kept with the layout; until then both read as
    // allowed. An account range names ledger accounts, which is why cost accounting is ruled out
    // afterwards.
    EXPECT_TRUE(layout->Auswertung_KoreErlaubt()) << "not computed before the save";
    layout->Speichern();
    const QString guidR = r->MyGUID();
    // Saved and loaded, the layout knows its account range forbids cost-accounting data.
    EXPECT_FALSE(layout->Auswertung_KoreErlaubt());
    EXPECT_TRUE(layout->Auswertung_SachkontoErlaubt());
    EXPECT_TRUE(basis->Auswertung_KoreErlaubt() && basis->Auswertung_SachkontoErlaubt()) << "other kinds allow both";
    {
        TEAGliederungEx geladen;
        geladen.NoSyncAfterLoad = true;
        ASSERT_TRUE(geladen.LadenID(layout->Rec().fID));
        EXPECT_FALSE(geladen.Auswertung_KoreErlaubt());
        EXPECT_TRUE(geladen.Auswertung_SachkontoErlaubt());
        auto koarten = neueRoot(gtAuswertung, "Kostenarten");
        // The reverse of the case above: a layout of cost types allows cost accounting and rules
        // out ledger accounts.
        zeile(koarten.get(), "Kostenarten")->Rec().SExtDatenArt_Nr(eaaKoart);
        koarten->Speichern();
        EXPECT_TRUE(koarten->Auswertung_KoreErlaubt());
        EXPECT_FALSE(koarten->Auswertung_SachkontoErlaubt());
    }

    // Loads and expands a fresh copy for each case. The filter has to be set before the expansion,
    // because that is when the accounts are turned into lines; afterwards there would be nothing
    // left to decide.
    const auto erweitert = [&](bool gefiltert) {
        auto l = std::make_unique<TEAGliederungEx>();
        l->NoSyncAfterLoad = true;
        EXPECT_TRUE(l->LadenID(layout->Rec().fID));
        if (gefiltert)
            l->FillKontoIdFilterKonto(QStringLiteral("2700"), QStringLiteral("2799"));
        l->ExpandExtData(false, true, false);
        return l;
    };
    const auto bereichKonten = [&](TEAGliederungEx& l) {
        QStringList r;
        for (const TEAGliederungEx* z : l.Lebende())
            if (z->MyResultGUID.startsWith(guidR + QStringLiteral("\\K")))
                r << z->MyResultGUID.mid(guidR.size() + 2);
        return r;
    };
    const auto kopieVon = [&](TEAGliederungEx& l) -> TEAGliederungEx* {
        for (TEAGliederungEx* z : l.Lebende())
            if (z->MyResultGUID == l.MyGUID() + u'\\' + aktiv->MyGUID())
                return z;
        return nullptr;
    };

    auto alle = erweitert(false);
    EXPECT_TRUE(bereichKonten(*alle).contains(QStringLiteral("2700")));
    EXPECT_TRUE(bereichKonten(*alle).contains(QStringLiteral("9000")));
    TEAGliederungEx* c = kopieVon(*alle);
    ASSERT_NE(c, nullptr);
    const std::vector<TEAGliederungEx*> kinder = c->Lebende();
    std::vector<int32_t> konten;
    size_t daten = 0;
    // Counts the data lines at the front. If one stood behind a sum, the loop would stop early and
    // the check on the remaining lines would find it.
    while (daten < kinder.size() && kinder[daten]->Rec().fIstDaten)
        konten.push_back(kinder[daten++]->Rec().fKonto_ID);
    for (size_t i = daten; i < kinder.size(); ++i)
        EXPECT_FALSE(kinder[i]->Rec().fIstDaten) << "data lines come first";
    EXPECT_NE(daten, kinder.size()) << "the sum stays below its data lines";
    EXPECT_NE(std::find(konten.begin(), konten.end(), kasse), konten.end());
    EXPECT_NE(std::find(konten.begin(), konten.end(), kapital), konten.end());
    EXPECT_LT(std::find(konten.begin(), konten.end(), kasse), std::find(konten.begin(), konten.end(), kapital)) << "2700 before 9000";
    // A copied line has to be entered among the assigned records as if it had been made by hand;
    // with the filter, the account left out must be missing there too.
    for (const int32_t id : konten)
        EXPECT_TRUE(c->ZugeordneteStammdaten().contains(QString::number(id))) << id;

    auto gefiltert = erweitert(true);
    EXPECT_EQ(bereichKonten(*gefiltert), QStringList {QStringLiteral("2700")});
    TEAGliederungEx* f = kopieVon(*gefiltert);
    ASSERT_NE(f, nullptr);
    std::vector<int32_t> gezeigt;
    for (const TEAGliederungEx* z : f->Lebende())
        if (z->Rec().fIstDaten)
            gezeigt.push_back(z->Rec().fKonto_ID);
    EXPECT_EQ(gezeigt, std::vector<int32_t> {kasse});
    EXPECT_FALSE(f->ZugeordneteStammdaten().contains(QString::number(kapital)));
}

// Expanded for cost accounting, a pulled-in basis line stands for the cost types whose codes are
// its account numbers; a cost type the client lacks is created from the account.
TEST_F(EAGliederungMandant, ABasisLinePulledInAsCostTypesTakesTheCostTypeOfEachAccountNumberAndCreatesMissingOnes)
{
    // A second expense account without a cost type of the same number, so that both ways are
    // taken: 7400 finds an existing cost type and 7600 has to create one.
    konto("7600", saAufwand);
    auto basis = gespeicherteBasis();
    TEAGliederungEx* aufwand = obenMitSeite(*basis, gaAufwand);
    ASSERT_NE(aufwand, nullptr);
    QStringList nummern;
    for (const TEAGliederungEx* z : aufwand->Lebende())
        if (z->Rec().fIstDaten && z->Rec().fKonto_ID) {
            // The lines hold ids, but cost types are matched by account number, so the number is
            // read from each account's record.
            TBaseKonto k;
            k.SetKeyKonto_ID(z->Rec().fKonto_ID);
            k.GetPB()->Get(5);
            nummern << k.LKtonr().trimmed();
        }
    ASSERT_TRUE(nummern.contains(QStringLiteral("7400")));
    ASSERT_GE(nummern.size(), 2);
    TKostenart vorhanden;
    vorhanden.SCode(QStringLiteral("7400"));
    vorhanden.SBezeichnung(QStringLiteral("Miete Kore"));
    // Variable on purpose: cost types created by the expansion are fixed ones, so the kind tells
    // whether this record was taken or written anew.
    vorhanden.SArt_Nr(kaVariabel);
    vorhanden.GetPB()->Insert();
    ASSERT_EQ(vorhanden.GetPB()->status(), 0);

    auto layout = neueRoot(gtAuswertung, "Layout");
    TEAGliederungEx* b = zeile(layout.get(), "Aufwand");
    b->Rec().SExtDatenArt_Nr(eaaBasis);
    b->Rec().fExtEAGliederung_ID = aufwand->Rec().fID;
    layout->Speichern();
    TEAGliederungEx l;
    l.NoSyncAfterLoad = true;
    ASSERT_TRUE(l.LadenID(layout->Rec().fID));
    // The last argument switches the expansion to cost accounting; in the layouts above it was
    // false, and account lines came out.
    l.ExpandExtData(false, true, true);

    const auto kostenart = [](const QString& code) {
        auto k = std::make_unique<TBaseKostenart>();
        k->SetKeyCode(code);
        k->GetPB()->Get(5);
        return k->GetPB()->status() == 0 ? std::move(k) : nullptr;
    };
    QSet<int32_t> erwartet;
    for (const QString& n : nummern) {
        SCOPED_TRACE(n.toStdString());
        const auto k = kostenart(n);
        ASSERT_NE(k, nullptr) << "a cost type for every account number";
        erwartet.insert(k->fID);
        if (n == QLatin1String("7400")) {
            EXPECT_EQ(k->fID, vorhanden.fID) << "the existing one is taken";
            EXPECT_EQ(k->LBezeichnung().trimmed(), QStringLiteral("Miete Kore"));
        } else {
            EXPECT_EQ(k->LArt_Nr(), kaFix);
            EXPECT_FALSE(k->LBezeichnung().trimmed().isEmpty()) << "named as the account";
        }
    }
    std::vector<TEAGliederungEx*> zeilen;
    alleZeilen(&l, zeilen);
    QSet<int32_t> gefunden;
    for (const TEAGliederungEx* z : zeilen) {
        if (!z->Rec().fIstDaten)
            continue;
        // Each data line now names a cost type instead of an account, and its formula uses the
        // "@K" form with the cost type's id.
        EXPECT_EQ(z->Rec().fKonto_ID, 0) << "no account line is left";
        gefunden.insert(z->Rec().fKostenart_ID);
        EXPECT_TRUE(z->Formel.startsWith(QStringLiteral("=Saldo(\"@K%1\")").arg(z->Rec().fKostenart_ID))) << z->Formel.toStdString();
    }
    EXPECT_EQ(gefunden, erwartet);

    // A second expansion finds the cost types made by the first and creates none.
    int vorher = 0;
    TBaseKostenart alle;
    alle.GetPB()->SetStatusFilter({4, 9});
    for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next())
        ++vorher;
    TEAGliederungEx wieder;
    wieder.NoSyncAfterLoad = true;
    ASSERT_TRUE(wieder.LadenID(layout->Rec().fID));
    wieder.ExpandExtData(false, true, true);
    int nachher = 0;
    // Counts over all cost types and not only those expected, so one created under any other code
    // would show as well.
    for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next())
        ++nachher;
    EXPECT_EQ(nachher, vorher);
}

namespace {

// A structure stored as template takes along the form layouts that pull in its lines, unless they
// are templates already; storing a structure no layout pulls from takes none.
TEST_F(EAGliederungVorlage, AStructureStoredAsTemplateTakesTheLayoutsPullingInItsLinesAlong)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    TEAGliederungEx guv, basis, bilanz;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    // The layout pulls in the P&L as a whole and the asset group of the basis, but nothing of the
    // balance sheet, which serves as the counterexample.
    const TLayoutZeilen l = layoutSpeichern(guv, *basis.Lebende()[0]);
    QString layoutGUID;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        if (r.id == l.id)
            layoutGUID = r.guid;
    ASSERT_FALSE(layoutGUID.isEmpty());
    TEAGldSyncItem item;
    // Returns 0 while the layout is no template. It also fills item, which the checks after a call
    // go on to use.
    const auto version = [&] { return EAGldSyncItemLesen(BenutzerVorlagenOrdner(layoutGUID), false, item) ? item.Version : 0; };

    TEAGliederungSyncMgr().SaveTree(bilanz, QStringLiteral("Bilanz"));
    EXPECT_EQ(version(), 0) << "the layout takes nothing of the balance sheet";
    TEAGliederungSyncMgr mgr;
    mgr.SaveTree(guv, QStringLiteral("GuV"));
    // Storing the P&L has stored the layout as well, and the same manager already knows it as a
    // template.
    EXPECT_TRUE(mgr.IstVorbild(layoutGUID));
    ASSERT_EQ(version(), 1);
    EXPECT_EQ(item.GldArt, gtAuswertung);
    const std::unique_ptr<TEAGliederungEx> gelesen = mgr.LoadTree(item);
    ASSERT_NE(gelesen, nullptr);
    EXPECT_NE(zeileNamens(gelesen.get(), QStringLiteral("GuV")), nullptr);
    // The layout pulls in a line of the basis too, but it became a template with the P&L. Its
    // version must stay at 1, even though a new manager does the storing.
    TEAGliederungSyncMgr().SaveTree(basis, QStringLiteral("Basis"));
    EXPECT_EQ(version(), 1) << "a template already, it is not stored again";
}

} // namespace
