// Converting cost-centre codes that carry their profit centre in front: the prefixes become
// profit centres, the rests cost centres, and movements, keys, formulas, assignments, structures
// and budgets follow; every code is checked and the user asked first, and a failure leaves the
// client as it was.

#include "app/costtools/FConvertKstToProfitcenter.h"
#include "app/costtools/tests/UmlageFixture.h"
#include "app/mainwindow/FMainFibu.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlErwGliederung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKoreFormel.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/Validators.h"

#include <QtWidgets/QPushButton>

#include <dlfcn.h>

// Works on the cost centres K1, K2, K3 and L1 with records pointing at them, converts with a
// prefix of one character and compares what the references name afterwards. The helpers turn
// stored ids back into codes, so expectations read as short texts and do not depend on newly
// assigned ids. The first test goes through the menu command and the dialog; the other two call
// TConvertKstToProfitcenterMgr directly, where SetAnzahlStellen comes before Start. The ids in kst
// and formelID carry over from SetUp to the tests.
class ConvertKst_ : public UmlageLauf_ {
protected:
    void SetUp() override
    {
        UmlageLauf_::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it must be asked for
        // here; otherwise the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // L1 has the same rest as K1 under another prefix.
        kst["L1"] = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
                        r.SCode(QStringLiteral("L1"));
                        r.SBezeichnung(QStringLiteral("Lager"));
                    })->fID;
        // With a prefix of one character these become 100 on 1 in K, 40 on 1 in L and 60 on 2 in
        // K; cost centre 1 then holds 100 + 40 = 140.
        handBewegung(kbHaendisch, kst["K1"], 0, "100");
        handBewegung(kbHaendisch, kst["L1"], 0, "40");
        handBewegung(kbHaendisch, kst["K2"], 0, "60");
        schluessel(true, beProzent, {{"K2", "100"}});
        // The formula names both cost centres with the rest 1, so after the conversion its two
        // references must meet in one id. No profit centre is set here; it must get K from K1.
        formelID = qktest::MandantTestDb::Insert<TBaseKoreFormel>([&](TBaseKoreFormel& r) {
                       r.fJahr = 2024;
                       r.fMonat = 3;
                       r.fKostenstelle_ID = kst["K1"];
                       r.fUmbKostenstelle_ID = kst["L1"];
                       r.fZielKostenart_ID = koart;
                   })->fID;
        struktur(gtSuKst, 1, "Dienste", {kst["K1"], kst["L1"]});
        // Budgets of K1 in March, with and without profit centre: both land on 1 in K.
        for (int32_t p : {pc, 0})
            gebucht([&] {
                TBaseKoreSaldoMonat r;
                r.GetPB()->SetStatusFilter({4, 9});
                r.SetKeyKst_Koart(kst["K1"], koart, 2024, 3, p);
                r.GetPB()->Get(5);
                // A record found under another profit centre does not count as a hit; without this
                // check the second pass could overwrite the budget of the first. A true hit is
                // updated, which keeps its other amounts.
                const bool da = r.GetPB()->status() == 0 && r.fProfitcenter_ID == p;
                if (!da) {
                    r.Init();
                    r.fKst_ID = kst["K1"];
                    r.fKoart_ID = koart;
                    r.fProfitcenter_ID = p;
                    r.fJahr = 2024;
                    r.fMonat = 3;
                }
                r.fBudget_1 = C(p != 0 ? "500" : "250");
                if (da)
                    r.GetPB()->Update();
                else
                    r.GetPB()->Insert();
            });
    }

    template <class R>
    static int32_t id(const char* code)
    {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(QString::fromLatin1(code));
        r.GetPB()->Curr();
        // Answers 0 when no record is read or the one read has another code, so 0 can stand for a
        // code that does not exist.
        return r.GetPB()->status() == 0 && r.LCode().trimmed() == QLatin1String(code) ? int32_t(r.fID) : 0;
    }
    static QStringList stellen()
    {
        QStringList r;
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            r << k.LCode().trimmed();
        // Sorted, so the comparison with a fixed list does not depend on the order of reading.
        r.sort();
        return r;
    }
    // Cost centre and profit centre codes with the amount of every hand-typed movement.
    static std::multiset<QString> bewegungen()
    {
        // A multiset keeps equal movements apart, so a lost or doubled one changes the result.
        std::multiset<QString> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.LBuchungsart_Nr() == kbHaendisch)
                r.insert(k.LProfitC_Code().trimmed() + u'\\' + k.LKst_Code().trimmed() + u' ' + Currency(k.fBetrag).ToString());
        return r;
    }
    static QString frage() { return QStringLiteral("Sollen die Kostenstellen des Mandanten"); }

    // Records of the other subsystems that name a cost centre (with the profit centre where they
    // carry one): "table cost-centre-code/profit-centre-code" for every such reference.
    void fremdeSaetze()
    {
        // No profit centre is set on these records, so one found after the conversion must come
        // from the prefix.
        qktest::MandantTestDb::Insert<TBaseArtikel>([&](TBaseArtikel& a) {
            a.SNummer(QStringLiteral("A1"));
            a.fKostenstelle_ID = kst["K3"];
        });
        qktest::MandantTestDb::Insert<TBaseEAOPHeader>([&](TBaseEAOPHeader& r) { r.fKostenstelle_ID = kst["L1"]; });
        qktest::MandantTestDb::Insert<TBaseEAOPBewegung>([&](TBaseEAOPBewegung& r) { r.fKostenstelle_ID = kst["K2"]; });
        qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& r) { r.fSkKostenstelle_ID = kst["L1"]; });
        qktest::MandantTestDb::Insert<TBaseZahlungseingangOP>([&](TBaseZahlungseingangOP& r) {
            r.fKostenstelle_ID = kst["K1"];
            r.fUmlageNachKst_ID = kst["L1"];
        });
        qktest::MandantTestDb::Insert<TBaseErwGliederung>([&](TBaseErwGliederung& r) {
            r.SBezeichnung(QStringLiteral("E1"));
            r.fKostenstelle_ID = kst["K2"];
        });
    }
    // Reads a whole table through member pointers, so one body serves records with differently
    // named fields. pcFeld may be null for a reference without a profit centre of its own; the
    // text then ends with the slash, as in "UmlageNach 1/".
    template <class R>
    static void verweise(std::multiset<QString>& r, const char* tabelle, int32_t R::*kstFeld, int32_t R::*pcFeld)
    {
        R s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            if (s.*kstFeld == 0)
                continue;
            TBaseKostenstelle k;
            TBaseProfitcenter p;
            // An id that leads to no record is written as "?" instead of being skipped, so a
            // reference left on a removed cost centre shows up in the comparison.
            const QString kc = Kore::LiesID(k, s.*kstFeld) ? k.LCode().trimmed() : QStringLiteral("?");
            const QString pcc = pcFeld && s.*pcFeld != 0 ? (Kore::LiesID(p, s.*pcFeld) ? p.LCode().trimmed() : QStringLiteral("?")) : QString();
            r.insert(QString::fromLatin1(tabelle) + u' ' + kc + u'/' + pcc);
        }
    }
    static std::multiset<QString> fremdeVerweise()
    {
        std::multiset<QString> r;
        verweise<TBaseArtikel>(r, "Artikel", &TBaseArtikel::fKostenstelle_ID, &TBaseArtikel::fProfitcenter_ID);
        verweise<TBaseEAOPHeader>(r, "EAOPHeader", &TBaseEAOPHeader::fKostenstelle_ID, &TBaseEAOPHeader::fProfitcenter_ID);
        verweise<TBaseEAOPBewegung>(r, "EAOPBewegung", &TBaseEAOPBewegung::fKostenstelle_ID, &TBaseEAOPBewegung::fProfitcenter_ID);
        verweise<TBaseOPBewegung>(r, "OP_Bewegung", &TBaseOPBewegung::fSkKostenstelle_ID, &TBaseOPBewegung::fSkProfitcenter_ID);
        verweise<TBaseZahlungseingangOP>(r, "ZahlungseingangOP", &TBaseZahlungseingangOP::fKostenstelle_ID,
                                         &TBaseZahlungseingangOP::fProfitcenter_ID);
        // Second pass over the same table for its other cost centre: one record with K1 and L1
        // yields "ZahlungseingangOP K1/" and "UmlageNach L1/" before the conversion.
        verweise<TBaseZahlungseingangOP>(r, "UmlageNach", &TBaseZahlungseingangOP::fUmlageNachKst_ID, nullptr);
        verweise<TBaseErwGliederung>(r, "ErwGliederung", &TBaseErwGliederung::fKostenstelle_ID, &TBaseErwGliederung::fProfitcenter_ID);
        return r;
    }

    int32_t formelID = 0;
};

TEST_F(ConvertKst_, PrefixesBecomeProfitCentresAndEveryRecordFollowsItsCostCentre)
{
    const int32_t anlage = qktest::MandantTestDb::Insert<TBaseAnlagegut>([&](TBaseAnlagegut& a) { a.fKostenstelle_ID = kst["L1"]; })->fID;
    // The voucher type points at K2, which is itself removed by the conversion: the reference must
    // move to the new cost centre and survive that removal.
    const int32_t belegart = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                                 b.SBezeichnung(QStringLiteral("BK"));
                                 b.fBIL_Kostenstelle_ID = kst["K2"];
                             })->fID;
    fremdeSaetze();
    auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKstProfitcenter"));
    ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
    const auto vorher = bewegungen();
    ui.services.ExpectModal(QStringLiteral("fmConvertKstToProfitcenter"), [&](TFormBase* form) {
        auto* d = static_cast<TfmConvertKstToProfitcenter*>(form);
        EXPECT_EQ(d->Caption(), QStringLiteral("KstCode -> Profitcenter"));
        // The proposed 2 would use up a code like K1 completely and leave no rest for the cost
        // centre, hence the refusal below; with 1 it splits into K and 1.
        EXPECT_EQ(d->edAnzahlStellen->text(), QStringLiteral("2"));
        // Two characters: K1 is too short, refused before anything changes.
        ui.services.ExpectMessage(QStringLiteral("Kst-Code zu kurz bei: K1"), mrOk);
        d->nbOk->click();
        // mrNone keeps the dialog open, so the next attempt can go on in the same form.
        EXPECT_EQ(d->ModalResult(), mrNone);
        EXPECT_EQ(stellen(), (QStringList {"K1", "K2", "K3", "L1"}));
        d->edAnzahlStellen->setText(QStringLiteral("1"));
        // No keeps the client as it is.
        ui.services.ExpectMessage(frage(), mrNo);
        d->nbOk->click();
        EXPECT_EQ(d->ModalResult(), mrNone);
        EXPECT_EQ(stellen(), (QStringList {"K1", "K2", "K3", "L1"}));
        ui.services.ExpectMessage(frage(), mrYes);
        d->nbOk->click();
        EXPECT_EQ(d->ModalResult(), mrOk) << ui.services.Log().join(u'\n').toStdString();
    });
    befehl(nullptr);
    bool nenntMandanten = false;
    for (const QString& l : ui.services.Log())
        nenntMandanten = nenntMandanten || (l.contains(frage()) && l.contains(u'"' + firmenStamm->LName_1().trimmed() + u'"'));
    EXPECT_TRUE(nenntMandanten) << ui.services.Log().join(u'\n').toStdString();

    // K1 and L1 both leave the rest 1, so four codes shrink to three; the letters live on as
    // profit centres K and L.
    EXPECT_EQ(stellen(), (QStringList {"1", "2", "3"})) << "K1 and L1 became one cost centre";
    const int32_t k = id<TBaseProfitcenter>("K"), l = id<TBaseProfitcenter>("L"), eins = id<TBaseKostenstelle>("1");
    ASSERT_NE(k, 0);
    ASSERT_NE(l, 0);
    EXPECT_EQ(bewegungen(), (std::multiset<QString> {QStringLiteral("K\\1 ") + C("100").ToString(), QStringLiteral("L\\1 ") + C("40").ToString(),
                                                     QStringLiteral("K\\2 ") + C("60").ToString()}))
        << "the amounts stay";
    // Just the number is compared here, because the codes inside the texts have changed.
    EXPECT_EQ(vorher.size(), bewegungen().size());
    // The balance helpers are asked by code, so the new id is entered under "1" first.
    kst["1"] = eins;
    EXPECT_EQ(saldo("1"), C("140")) << "the month balances were recomputed";
    EXPECT_EQ(gespeichert("1"), C("140"));

    TBaseWaelzenUmlegenVon w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.GetPB()->First();
    ASSERT_EQ(w.GetPB()->status(), 0);
    EXPECT_EQ(w.fKostenstelle_ID, eins);
    EXPECT_EQ(w.fProfitcenter_ID, k) << "a key runs in its own profit centre, not in all";
    TBaseWaelzenUmlegenNach n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.GetPB()->First();
    EXPECT_EQ(n.fKostenstelle_ID, id<TBaseKostenstelle>("2"));
    EXPECT_EQ(n.fProfitcenter_ID, k);
    TBaseKoreFormel f;
    ASSERT_TRUE(Kore::LiesID(f, formelID));
    EXPECT_EQ(f.fKostenstelle_ID, eins);
    EXPECT_EQ(f.fProfitcenter_ID, k);
    // This reference was L1 and now names the same id as the one taken from K1.
    EXPECT_EQ(f.fUmbKostenstelle_ID, eins);
    TBaseSachkontoKst sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    sk.GetPB()->First();
    EXPECT_EQ(sk.fKostenstelle_ID, eins);
    EXPECT_EQ(sk.fProfitcenter_ID, k);
    TBaseAnlagegut a;
    ASSERT_TRUE(Kore::LiesID(a, anlage));
    EXPECT_EQ(a.fKostenstelle_ID, eins);
    TBaseBelegart b;
    ASSERT_TRUE(Kore::LiesID(b, belegart));
    EXPECT_EQ(b.fBIL_Kostenstelle_ID, id<TBaseKostenstelle>("2")) << "not emptied by the removal of K2";
    EXPECT_EQ(b.fBIL_Profitcenter_ID, k);
    // For the cash-basis header, L1 splits into L and 1 and gives "1/L". The UmlageNach entry is
    // read without a profit centre field, so its L does not appear.
    EXPECT_EQ(fremdeVerweise(), (std::multiset<QString> {"Artikel 3/K", "EAOPHeader 1/L", "EAOPBewegung 2/K", "OP_Bewegung 1/L",
                                                         "ZahlungseingangOP 1/K", "UmlageNach 1/", "ErwGliederung 2/K"}))
        << "articles, cash-basis open items, discounts, payment receipts and extended structures follow their cost centres";
    // Counted besides the check in the loop, which would pass unnoticed if no line carried data.
    int linien = 0;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        if (g.fIstDaten) {
            EXPECT_EQ(g.fKostenstelle_ID, eins);
            ++linien;
        }
    EXPECT_EQ(linien, 2) << "the lines of both old cost centres name the new one";
    // Both budget rows of K1 in March added up in one row of 1 in K.
    Currency budget;
    // The sum alone would also be 750 with two rows left, so the rows are counted as well: 500 +
    // 250 in one row shows the merge. The row that had a profit centre before ends in K too, as
    // the prefix takes precedence.
    int zeilen = 0;
    TBaseKoreSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (Currency(m.fBudget_1) != Currency()) {
            EXPECT_EQ(m.fKst_ID, eins);
            EXPECT_EQ(m.fProfitcenter_ID, k);
            budget += Currency(m.fBudget_1);
            ++zeilen;
        }
    EXPECT_EQ(zeilen, 1);
    EXPECT_EQ(budget, C("750"));
}

TEST_F(ConvertKst_, AFailureOnTheWayLeavesTheClientAsItWas)
{
    TConvertKstToProfitcenterMgr mgr;
    mgr.SetAnzahlStellen(0);
    // Caught by hand to check the message as well; if Start returned, ADD_FAILURE would report it.
    try {
        mgr.Start();
        ADD_FAILURE() << "refused";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Anzahl Stellen muss größer Null sein!"));
    }
    // The removal of the first old record fails, after every record was converted.
    fremdeSaetze();
    const auto vorher = bewegungen();
    const auto verweiseVorher = fremdeVerweise();
    using Inject = void (*)(int16_t, int16_t, int32_t);
    // Looked up at run time in the loaded library; a null result must stop the test before the
    // call.
    auto inject = reinterpret_cast<Inject>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
    ASSERT_NE(inject, nullptr);
    mgr.SetAnzahlStellen(1);
    inject(4, 80, 1);
    // Not an ASSERT, so that the next line still resets the injection when nothing is thrown.
    EXPECT_ANY_THROW(mgr.Start());
    inject(4, 0, 0);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(stellen(), (QStringList {"K1", "K2", "K3", "L1"}));
    EXPECT_EQ(fremdeVerweise(), verweiseVorher);
    // Proves that the compared list was not empty and that the article had no profit centre
    // before.
    EXPECT_EQ(verweiseVorher.count(QStringLiteral("Artikel K3/")), 1u);
    EXPECT_EQ(id<TBaseProfitcenter>("K"), 0) << "no profit centre stays behind";
    EXPECT_EQ(bewegungen(), vorher);
    EXPECT_EQ(saldo("K1"), C("100"));
    TBaseKoreFormel f;
    ASSERT_TRUE(Kore::LiesID(f, formelID));
    EXPECT_EQ(f.fKostenstelle_ID, kst["K1"]);
}

// Cost-centre structure entries follow to the new cost centre; two old cost centres with the
// same rest in the same structure line leave it one entry of the new cost centre there.
TEST_F(ConvertKst_, StructureEntriesMoveToTheNewCostCentreOncePerLine)
{
    const int32_t linie = qktest::MandantTestDb::Insert<TBaseGliederschluessel>([](TBaseGliederschluessel& g) {
                              g.SBezeichnung(QStringLiteral("Verwaltung"));
                              g.fSubRoot = g.fRoot = 1;
                          })->fID;
    const int32_t andere = qktest::MandantTestDb::Insert<TBaseGliederschluessel>([](TBaseGliederschluessel& g) {
                               g.SBezeichnung(QStringLiteral("Lager"));
                               g.fSubRoot = g.fRoot = 2;
                           })->fID;
    int sortierung = 0;
    auto eintrag = [&](const char* code, int32_t g) {
        qktest::MandantTestDb::Insert<TBaseKstGliederung>([&](TBaseKstGliederung& e) {
            e.fGliederschl_ID = g;
            e.fKostenstelle_ID = kst[code];
            e.fSortierung = ++sortierung;
            // The copied roots must match those given to the two structure lines above, 1 and 2.
            e.fGliederschl_SubRoot = e.fGliederschl_Root = g == linie ? 1 : 2;
        });
    };
    // K1 and L1 share this line and must shrink to one entry. The L1 entry in the other line
    // stays, since duplicates count per line: four entries become three.
    eintrag("K1", linie);
    eintrag("L1", linie);
    eintrag("L1", andere);
    eintrag("K2", linie);
    TConvertKstToProfitcenterMgr mgr;
    mgr.SetAnzahlStellen(1);
    mgr.Start();
    std::multiset<QString> eintraege;
    TBaseKstGliederung e;
    e.GetPB()->SetStatusFilter({4, 9});
    for (e.GetPB()->First(); e.GetPB()->status() == 0; e.GetPB()->Next()) {
        TBaseKostenstelle k;
        ASSERT_TRUE(Kore::LiesID(k, e.fKostenstelle_ID));
        eintraege.insert(k.LCode().trimmed() + u'@' + (e.fGliederschl_ID == linie ? QStringLiteral("Verwaltung") : QStringLiteral("Lager")));
        EXPECT_EQ(e.LKostenstelle_Code().trimmed(), k.LCode().trimmed()) << "the copied code follows";
    }
    EXPECT_EQ(eintraege, (std::multiset<QString> {"1@Verwaltung", "1@Lager", "2@Verwaltung"}));
}
