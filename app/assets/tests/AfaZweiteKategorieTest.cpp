// "Intern > korrekturprogramme4 > AFA 2. Kategorie leer": an asset whose second depreciation
// category was never filled takes the first's useful life, values and years; an asset with both
// categories complete is neither listed nor changed.

#include "app/assets/tests/AfaFixture.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/SicherungsPflicht.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QScopeGuard>

namespace {

// One year of an asset's category, reduced to the amounts the test compares.
struct TJahr {
    int32_t jahr;
    Currency buchwert, abschreibung;
    // Year, book value and depreciation must all agree, so two results of jahre() can be compared
    // as whole vectors.
    bool operator==(const TJahr&) const = default;
};

// Walks all movement records and keeps those of the given category, in the order of the scan; a
// category without years gives an empty vector. Only the _1 amounts are read, the _2 amounts set
// further down are not compared.
std::vector<TJahr> jahre(int32_t kategorieRecord)
{
    std::vector<TJahr> v;
    TBaseAnlagegutBeweg b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fAnlagegut_Kateg_ID == kategorieRecord)
            v.push_back({int32_t(b.fBuchungsjahr_ID), Currency(b.fBuchwert_Anfang_1), Currency(b.fAbschr_Aktuell1_1)});
    return v;
}

// Looks up the record by the pair of asset and category. 0 means that none was read, which
// zweiteKategorie takes as the sign to insert one.
int32_t kategorieRecord(int32_t anlage, int32_t kategorie)
{
    TBaseAnlagegutKateg k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyAnlagegutKategorie(anlage, kategorie);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

} // namespace

TEST_F(AfaFixture, AnEmptySecondCategoryTakesTheFirstsValuesAndYears)
{
    const auto zweite = steuerKategorie();
    const int32_t erste = MandantDivEinstellung->LAFA_Kategorie_ID();
    ASSERT_LT(erste, int32_t(zweite->fID)) << "the main category is the first record";
    benannteAnlage({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, "Presse");
    benannteAnlage({"2400", datum(2023, 2, 10), datum(2023, 2, 10), aaLinearAnlage, "3"}, "Fräse");
    // The test takes the order of the scan for the order of creation: index 0 is the press, index
    // 1 the milling machine.
    std::vector<int32_t> anlagen;
    {
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            anlagen.push_back(a.fID);
    }
    ASSERT_EQ(anlagen.size(), 2u);
    const int32_t presse1 = kategorieRecord(anlagen[0], erste), fraese1 = kategorieRecord(anlagen[1], erste);
    const auto presseJahre = jahre(presse1);
    ASSERT_FALSE(presseJahre.empty());
    // The press: a second category without useful life or values, its years emptied; the
    // milling machine: a complete second category of 4 years. The asset's save may have made
    // the records of the second category already.
    auto zweiteKategorie = [&](int32_t anlage, const char* nd, const char* wert) {
        int32_t id = kategorieRecord(anlage, zweite->fID);
        // Shared by both ways below, so an inserted and an updated record end up with the same
        // fields.
        auto setzen = [&](TBaseAnlagegutKateg& k) {
            k.fAnlagegut_ID = anlage;
            k.fAFA_Kategorie_ID = zweite->fID;
            k.fGesamtNutzungsdauer = C(nd);
            k.fAnschaffungswert_1 = k.fAnschaffungswert_2 = C(wert);
        };
        if (id == 0)
            return int32_t(qktest::MandantTestDb::Insert<TBaseAnlagegutKateg>(setzen)->fID);
        RunInTransaction([&] {
            TBaseAnlagegutKateg k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyID(id);
            k.GetPB()->Curr();
            // Set only after the read, so the record's other fields keep what the asset's save
            // gave them.
            setzen(k);
            k.GetPB()->Update();
        });
        return id;
    };
    const int32_t presse2 = zweiteKategorie(anlagen[0], "0", "0"), fraese2 = zweiteKategorie(anlagen[1], "4", "2400");
    // The IDs are gathered first and the records changed afterwards, so no update happens in the
    // middle of the scan.
    std::vector<int32_t> leereJahre;
    {
        TBaseAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fAnlagegut_Kateg_ID == presse2)
                leereJahre.push_back(b.fID);
    }
    for (const int32_t id : leereJahre)
        RunInTransaction([&] {
            TBaseAnlagegutBeweg b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyID(id);
            b.GetPB()->Curr();
            b.fBuchwert_Anfang_1 = b.fBuchwert_Anfang_2 = Currency();
            b.fAbschr_Aktuell1_1 = b.fAbschr_Aktuell1_2 = Currency();
            b.fNutzungsdauer = Currency();
            b.GetPB()->Update();
        });
    // Gives the second category every year the first has. A year the save did not create is
    // inserted with its key fields only, so the tool finds a record to fill for each one.
    for (const TJahr& j : presseJahre) {
        bool da = false;
        for (const TJahr& x : jahre(presse2))
            da = da || x.jahr == j.jahr;
        if (!da)
            qktest::MandantTestDb::Insert<TBaseAnlagegutBeweg>([&](TBaseAnlagegutBeweg& b) {
                b.fAnlagegut_Kateg_ID = presse2;
                b.fBuchungsjahr_ID = j.jahr;
            });
    }
    // Without this difference the comparisons at the end would hold even if the tool did nothing.
    ASSERT_NE(jahre(presse2), presseJahre) << "the second category's years are empty";
    // Taken after the set-up and before the run, so a later difference can only come from the
    // command.
    const auto fraeseVorher = jahre(fraese2);

    QStringList gefragt;
    // Answers the backup question in place of the user and notes which tool asked.
    SicherungVorLaufErsatz() = [&](const QString& werkzeug) {
        gefragt << werkzeug;
        return TSicherungsErgebnis {TSicherungsEntscheid::OhneSicherung, QString(), QStringLiteral("Ohne Sicherung ausgeführt: ") + werkzeug};
    };
    // Declared after gefragt and so destroyed before it: the replacement, which holds a reference
    // to that list, is gone first, even when an assertion leaves the test early.
    const auto ohneHook = qScopeGuard([] { SicherungVorLaufErsatz() = nullptr; });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miInternAFA2Kategorieleer"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    // A file left by an earlier run must not pass for this run's result.
    QFile::remove(TJournalKorrektur::AfaKategorieDatei());
    befehl(nullptr);
    EXPECT_EQ(gefragt, QStringList {QStringLiteral("AFA 2. Kategorie leer")});

    QFile datei(TJournalKorrektur::AfaKategorieDatei());
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << TJournalKorrektur::AfaKategorieDatei().toStdString();
    TBaseAnlagegut presse;
    presse.GetPB()->SetStatusFilter({4, 9});
    presse.SetKeyID(anlagen[0]);
    presse.GetPB()->Curr();
    // The whole file is compared, so a second line for the milling machine would fail here too.
    EXPECT_EQ(QString::fromUtf8(datei.readAll()), QStringLiteral("A0 N0 ") + presse.IdText() + QStringLiteral("\r\n"));
    TBaseAnlagegutKateg k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyID(presse2);
    k.GetPB()->Curr();
    EXPECT_EQ(Currency(k.fGesamtNutzungsdauer), C("5"));
    EXPECT_EQ(Currency(k.fAnschaffungswert_1), C("10000"));
    EXPECT_EQ(jahre(presse2).size(), presseJahre.size());
    // The size check above does not stop the test, so the loop is bounded by both vectors.
    for (size_t i = 0; i < presseJahre.size() && i < jahre(presse2).size(); ++i) {
        EXPECT_EQ(jahre(presse2)[i].buchwert, presseJahre[i].buchwert) << i;
        EXPECT_EQ(jahre(presse2)[i].abschreibung, presseJahre[i].abschreibung) << i;
    }
    EXPECT_EQ(jahre(presse1), presseJahre) << "the first category stays";
    EXPECT_EQ(jahre(fraese2), fraeseVorher) << "a complete second category is left";
    EXPECT_NE(fraese1, 0);
}
