// The structure check before a save: the five sums of a basis structure, accounts in the lowest
// sums, and in a P&L every basis sum of its side assigned exactly once, each finding a log line
// that names the structure, the line and the account.

#include "app/evaluation/EAGliederungValidator.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

namespace {

TEAGliederungEx* summe(TEAGliederungEx* parent, const char* bez)
{
    auto* n = new TEAGliederungEx(parent);
    n->InitAsNewSumme(parent->Art());
    n->Rec().SBezeichnung(QString::fromUtf8(bez));
    return n;
}

std::unique_ptr<TEAGliederungEx> root(TEAGliederungArt art, const char* bez)
{
    auto r = std::make_unique<TEAGliederungEx>();
    r->InitAsNewSumme(art);
    r->Rec().SBezeichnung(QString::fromUtf8(bez));
    return r;
}

QStringList log(const TEAGliederungValidator& v)
{
    QStringList r;
    for (int i = 0; i < v.LogCount(); ++i)
        r << v.LogText(i);
    return r;
}

class EAGliederungPruefung : public BuchenD { };

TEST_F(EAGliederungPruefung, ABasisNeedsItsFiveSumsAndAccountsInTheLowestSums)
{
    TEAGliederungValidator v;
    auto fuenf = root(gtBasis, "Basis");
    for (const char* s : {"A", "B", "C", "D", "E"})
        summe(fuenf.get(), s);
    v.EAGliederung = fuenf.get();
    v.Validate();
    EXPECT_EQ(log(v), QStringList {QStringLiteral("Basis: Basis / Basis - Die Basisgliederung muss genau 5 Summen unterhalb des \"Root\" Eintrages haben!")});
    ASSERT_EQ(v.ErrorList().size(), 1u);
    EXPECT_EQ(v.ErrorList()[0], fuenf.get());

    auto basis = root(gtBasis, "Basis");
    basis->SucheFehlendeKonten();
    TEAGliederungEx* ertrag = basis->Lebende()[3];
    TEAGliederungEx* erloese = summe(ertrag, "Umsatzerlöse");
    basis->SearchByKontoID(erloes)->TransferTo(erloese);
    v.ClearLog();
    EXPECT_EQ(v.LogCount(), 0);
    EXPECT_TRUE(v.ErrorList().empty());
    v.EAGliederung = basis.get();
    v.Validate();
    const QStringList einmal = log(v);
    EXPECT_FALSE(einmal.isEmpty()) << "the accounts the completion put directly under the top sums";
    for (const QString& l : einmal)
        EXPECT_TRUE(l.endsWith(QStringLiteral(" - Das Konto ist keiner Basisgliederungssumme zugeordnet!"))) << l.toStdString();
    EXPECT_FALSE(einmal.join(u'\n').contains(QStringLiteral("4000"))) << "an account one level deeper in a sum without sums is right";

    // A sum beside the account makes its place too high. The finding names the account's own
    // description, also for a line that has none of its own, as lines taken from a template.
    TEAGliederungEx* erloesZeile = basis->SearchByKontoID(erloes);
    const QString kontoBez = erloesZeile->Rec().LBezeichnung();
    ASSERT_FALSE(kontoBez.isEmpty());
    erloesZeile->Rec().SBezeichnung(QString());
    summe(erloese, "Sonstige");
    v.ClearLog();
    v.Validate();
    const QStringList zweimal = log(v);
    EXPECT_EQ(zweimal.size(), einmal.size() + 1);
    const QString zeile = QStringLiteral("Basis: Basis / Umsatzerlöse, Sachkonto: 4000 %1 - Das Konto muss in der niedrigsten Summe zugeordnet sein!")
                              .arg(kontoBez.left(50));
    EXPECT_TRUE(zweimal.contains(zeile)) << zweimal.join(u'\n').toStdString();
}

TEST_F(EAGliederungPruefung, AReplacementSumIsChosenOnceAndHasNoSumsBelowIt)
{
    auto basis = root(gtBasis, "Basis");
    basis->SucheFehlendeKonten();
    int32_t id = 900;
    const auto neu = [&](TEAGliederungEx* parent, const char* bez) {
        TEAGliederungEx* n = summe(parent, bez);
        n->Rec().fID = ++id;
        return n;
    };
    TEAGliederungEx* s1 = neu(basis->Lebende()[0], "S1");
    TEAGliederungEx* s2 = neu(basis->Lebende()[0], "S2");
    TEAGliederungEx* s3 = neu(basis->Lebende()[0], "S3");
    s1->Rec().fAlternativGld_ID = s3->Rec().fID;
    s2->Rec().fAlternativGld_ID = s3->Rec().fID;
    TEAGliederungEx* s4 = neu(basis->Lebende()[1], "S4");
    TEAGliederungEx* s5 = neu(basis->Lebende()[1], "S5");
    neu(s5, "Unter");
    s4->Rec().fAlternativGld_ID = s5->Rec().fID;
    // The fifth top sum is not checked.
    TEAGliederungEx* s6 = neu(basis->Lebende()[4], "S6");
    neu(s6, "Unter6");
    s6->Rec().fAlternativGld_ID = s5->Rec().fID;

    TEAGliederungValidator v;
    v.EAGliederung = basis.get();
    v.Validate();
    QStringList ersatz;
    for (const QString& l : log(v))
        if (!l.contains(QStringLiteral("Sachkonto")))
            ersatz << l;
    EXPECT_EQ(ersatz, (QStringList {QStringLiteral("Basis: Basis / S3 - Summe ist mehrfach als Ersatzgliederung ausgewählt!"),
                                    QStringLiteral("Basis: Basis / S2 - Betroffene Summe"),
                                    QStringLiteral("Basis: Basis / S5 - In ersatzgegliederten Summen dürfen keine Untersummen existieren!")}));
    EXPECT_TRUE(std::find(v.ErrorList().begin(), v.ErrorList().end(), s1) == v.ErrorList().end()) << "the first to choose it is right";
}

TEST_F(EAGliederungPruefung, EveryBasisSumOfTheProfitAndLossSideIsAssignedExactlyOnce)
{
    {
        auto basis = root(gtBasis, "Basis");
        basis->SucheFehlendeKonten();
        TEAGliederungEx* aufwand = basis->Lebende()[2];
        TEAGliederungEx* p = summe(aufwand, "Personal");
        summe(p, "Löhne");
        summe(p, "Gehälter");
        summe(aufwand, "Raum");
        basis->Speichern();
    }
    auto guv = root(gtGuV, "GuV");
    TEAGliederungEx* b = guv->BasisGliederung();
    ASSERT_NE(b, nullptr);
    // The P&L reads the expense and income half of its basis only.
    const auto oben = b->Lebende();
    ASSERT_EQ(oben.size(), 4u);
    TEAGliederungEx* aufwand = oben[0];
    TEAGliederungEx* ertrag = oben[1];
    ASSERT_EQ(aufwand->Rec().LSubAllowed_Nr(), gaAufwand);
    ASSERT_EQ(ertrag->Rec().LSubAllowed_Nr(), gaErtrag);
    TEAGliederungEx* personal = nullptr;
    for (TEAGliederungEx* k : aufwand->Lebende())
        if (k->Rec().LBezeichnung() == QLatin1String("Personal"))
            personal = k;
    ASSERT_NE(personal, nullptr);
    // Income assigned once; the expenses themselves and again their staff sum; the room sum not.
    summe(guv.get(), "Erträge")->SetExterneGliederung(ertrag);
    summe(guv.get(), "Aufwand")->SetExterneGliederung(aufwand);
    summe(guv.get(), "Personal 1")->SetExterneGliederung(personal);
    TEAGliederungEx* doppelt = summe(guv.get(), "Personal 2");
    doppelt->SetExterneGliederung(personal);
    summe(doppelt, "darunter");

    TEAGliederungValidator v;
    v.EAGliederung = guv.get();
    v.Validate();
    const QStringList l = log(v);
    EXPECT_TRUE(l.contains(QStringLiteral("Basis: Basis / Personal - Summe ist mehrfach und indirekt zugeordnet!"))) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("G.u.V.: GuV / Personal 2 - Basisgliederungssumme muss in der niedrigsten Summe zugeordnet sein!")));
    EXPECT_FALSE(l.join(u'\n').contains(QStringLiteral("/ Raum -"))) << "its parent is assigned";
    EXPECT_FALSE(l.join(u'\n').contains(QStringLiteral("/ Ertrag -")));
    EXPECT_FALSE(l.join(u'\n').contains(QStringLiteral("/ Aktiv -"))) << "the balance-sheet side belongs to the balance sheet";
    EXPECT_EQ(int(v.ErrorList().size()), l.size());

    // Without the expenses' own assignment the room sum is missing.
    guv->Lebende()[1]->SetExterneGliederung(nullptr);
    v.ClearLog();
    v.Validate();
    const QStringList ohne = log(v);
    EXPECT_TRUE(ohne.contains(QStringLiteral("Basis: Basis / Raum - Summe ist nicht zugeordnet!"))) << ohne.join(u'\n').toStdString();
    EXPECT_TRUE(ohne.contains(QStringLiteral("Basis: Basis / Personal - Summe ist mehrfach zugeordnet!")));

    // Only the wages of the staff sum assigned: the staff sum is incomplete, the salaries missing.
    guv->Lebende()[2]->SetExterneGliederung(nullptr);
    doppelt->SetExterneGliederung(personal->Lebende()[0]);
    v.ClearLog();
    v.Validate();
    const QStringList teil = log(v);
    EXPECT_TRUE(teil.contains(QStringLiteral("Basis: Basis / Personal - Summe ist nicht vollständig zugeordnet!"))) << teil.join(u'\n').toStdString();
    EXPECT_TRUE(teil.contains(QStringLiteral("Basis: Basis / Gehälter - Summe ist nicht zugeordnet!")));
    EXPECT_FALSE(teil.join(u'\n').contains(QStringLiteral("/ Löhne -")));

    // Other kinds are not checked.
    auto formeln = root(gtFormeln, "Formeln");
    v.ClearLog();
    v.EAGliederung = formeln.get();
    v.Validate();
    EXPECT_EQ(v.LogCount(), 0);
    v.ShowLog();
}

// The accounts a structure leaves out of every line are named by number and name, each once: those
// of the basis outside any sum, and in a P&L those of a basis sum that no line takes. Accounts of
// sums that are taken, directly or through their parent, are not named.
TEST_F(EAGliederungPruefung, TheAccountsLeftOutOfEveryLineAreNamedByNumberAndName)
{
    QString raumKonto, obenKonto;
    const auto text = [](int32_t kontoID) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        EXPECT_EQ(k.GetPB()->status(), 0);
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4});
        sk.SetKeyID(k.fSachkonto_ID);
        sk.GetPB()->Curr();
        EXPECT_EQ(sk.GetPB()->status(), 0);
        return k.LKtonr().trimmed() + u' ' + sk.LBezeichnung().trimmed();
    };
    // two expense accounts of the user's own beside those of the client
    for (const char* nr : {"7991", "7992"}) {
        BeginTransaction();
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QString::fromLatin1(nr));
        sk.SBezeichnung(QStringLiteral("Aufwand %1").arg(QLatin1String(nr)));
        sk.SArt_Nr(saAufwand);
        sk.SMwst_Art_Nr(maKeine);
        sk.GetPB()->Insert();
        ASSERT_EQ(sk.GetPB()->status(), 0);
        EndTransaction();
    }
    {
        auto basis = root(gtBasis, "Basis");
        basis->SucheFehlendeKonten();
        TEAGliederungEx* aufwand = basis->Lebende()[2];
        std::vector<TEAGliederungEx*> konten;
        for (TEAGliederungEx* k : aufwand->Lebende())
            if (k->Rec().fIstDaten && k->Rec().fKonto_ID)
                konten.push_back(k);
        ASSERT_GE(konten.size(), 2u) << "the completion put the expense accounts under the group";
        raumKonto = text(konten[0]->Rec().fKonto_ID);
        obenKonto = text(konten[1]->Rec().fKonto_ID);
        TEAGliederungEx* raum = summe(aufwand, "Raum");
        konten[0]->TransferTo(raum);
        // every other expense account in a sum the P&L takes through its parent
        TEAGliederungEx* sonst = summe(aufwand, "Sonstige");
        TEAGliederungEx* unter = summe(sonst, "Übrige");
        for (size_t i = 2; i < konten.size(); ++i)
            konten[i]->TransferTo(unter);
        TEAGliederungValidator v;
        v.EAGliederung = basis.get();
        v.Validate();
        const QStringList ohne = v.KontenOhneZeile();
        EXPECT_TRUE(ohne.contains(obenKonto)) << ohne.join(u'|').toStdString();
        EXPECT_FALSE(ohne.contains(raumKonto)) << "in a sum of the basis";
        EXPECT_EQ(ohne.size(), QSet<QString>(ohne.begin(), ohne.end()).size());
        QStringList sortiert = ohne;
        std::sort(sortiert.begin(), sortiert.end());
        EXPECT_EQ(ohne, sortiert) << "in number order";
        v.ClearLog();
        EXPECT_TRUE(v.KontenOhneZeile().isEmpty());
        basis->Speichern();
    }
    auto guv = root(gtGuV, "GuV");
    TEAGliederungEx* b = guv->BasisGliederung();
    ASSERT_NE(b, nullptr);
    TEAGliederungEx* aufwand = b->Lebende()[0];
    TEAGliederungEx* sonst = nullptr;
    for (TEAGliederungEx* k : aufwand->Lebende())
        if (k->Rec().LBezeichnung() == QLatin1String("Sonstige"))
            sonst = k;
    ASSERT_NE(sonst, nullptr);
    summe(guv.get(), "Erträge")->SetExterneGliederung(b->Lebende()[1]);
    summe(guv.get(), "Sonstige")->SetExterneGliederung(sonst);
    TEAGliederungValidator v;
    v.EAGliederung = guv.get();
    v.Validate();
    EXPECT_TRUE(log(v).contains(QStringLiteral("Basis: Basis / Raum - Summe ist nicht zugeordnet!"))) << log(v).join(u'\n').toStdString();
    EXPECT_EQ(v.KontenOhneZeile(), QStringList {raumKonto}) << "the P&L check names the accounts of the sum it misses";
}

// A P&L read beside another structure (here the key figures' P&L companion) counts no assignments
// on the basis: checked, it is judged by its own assignments alone, as the same P&L read on its
// own, not by those of the structure it was read for; afterwards it counts none again.
TEST_F(EAGliederungPruefung, APAndLReadForAnotherStructureIsCheckedByItsOwnAssignmentsAlone)
{
    {
        auto basis = root(gtBasis, "Basis");
        basis->SucheFehlendeKonten();
        TEAGliederungEx* aufwand = basis->Lebende()[2];
        summe(summe(aufwand, "Personal"), "Löhne");
        summe(aufwand, "Raum");
        basis->Speichern();
    }
    {
        auto guv = root(gtGuV, "GuV");
        guv->Rec().fPosIndex = 1;
        TEAGliederungEx* b = guv->BasisGliederung();
        ASSERT_NE(b, nullptr);
        summe(guv.get(), "Aufwand")->SetExterneGliederung(b->Lebende()[0]);
        summe(guv.get(), "Erträge")->SetExterneGliederung(b->Lebende()[1]);
        guv->Speichern();
    }
    TEAGliederungValidator v;
    TEAGliederungEx alleine;
    ASSERT_TRUE(alleine.Laden(gtGuV, 1));
    v.EAGliederung = &alleine;
    v.Validate();
    const QStringList eigene = log(v);

    // The key figures assign the staff sum below the expenses the P&L assigns.
    auto kz = root(gtKennzahlen, "Kennzahlen");
    TEAGliederungEx* basis = kz->BasisGliederung();
    ASSERT_NE(basis, nullptr);
    TEAGliederungEx* aufwand = nullptr;
    for (TEAGliederungEx* t : basis->Lebende())
        if (t->Rec().LSubAllowed_Nr() == gaAufwand)
            aufwand = t;
    ASSERT_NE(aufwand, nullptr);
    TEAGliederungEx* personal = nullptr;
    for (TEAGliederungEx* k : aufwand->Lebende())
        if (k->Rec().LBezeichnung() == QLatin1String("Personal"))
            personal = k;
    ASSERT_NE(personal, nullptr);
    summe(kz.get(), "Personalquote")->SetExterneGliederung(personal);
    TEAGliederungEx* guv = kz->BasisGuVGliederung();
    ASSERT_NE(guv, nullptr);
    TEAGliederungEx* aufwandZeile = nullptr;
    for (TEAGliederungEx* k : guv->Lebende())
        if (k->Rec().LBezeichnung() == QLatin1String("Aufwand"))
            aufwandZeile = k;
    ASSERT_NE(aufwandZeile, nullptr);
    ASSERT_EQ(aufwandZeile->ExterneGliederung(), aufwand) << "the companion reads the key figures' basis";
    EXPECT_TRUE(guv->IstOtherBasisGld());
    EXPECT_EQ(aufwand->IstZugeordnetCount(), 0) << "a companion counts no assignments";
    EXPECT_EQ(personal->IstZugeordnetCount(), 1) << "the key figures' own";

    v.ClearLog();
    v.EAGliederung = guv;
    v.Validate();
    EXPECT_EQ(log(v), eigene) << log(v).join(u'\n').toStdString();
    EXPECT_TRUE(guv->IstOtherBasisGld());
    EXPECT_EQ(aufwand->IstZugeordnetCount(), 0) << "counting none again";
}

} // namespace
