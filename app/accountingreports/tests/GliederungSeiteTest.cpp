// The structure page of the evaluations window for the cost-type, sum and key-figure structures
// as a user meets it: opened from the menus with the controls of its list, the cost-type
// structure walked once per cost centre, the parts of the cost balances chosen by the boxes, key
// figures with their reversed lines, and the structures printed without values; to PDF, to the cent.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/structures/KlassischeGliederung.h"
#include "app/printing/ListenDaten.h"
#include "report/ReportPipeline.h"

#include "datamodel/records/DMandantKlKennzahlen.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QScopeGuard>

#include <QtCore/QRegularExpression>
#include <functional>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>

namespace {

class GliederungSeite : public TAuswertungFenster<KoreBuchung> {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        ka2 = KoreStammAnlegen<TBaseKostenart>("KA2", "Personal");
        t1 = KoreStammAnlegen<TBaseKostentraeger>("T1", "Auftrag 1");
        // May 2024: fixed bookkeeping part and variable manual part; K3 in June, outside a May print.
        const struct {
            int32_t kst, ktr, koart;
            int monat;
            const char *fix, *variabel, *budget;
        } monate[] = {
            {kst["K1"], 0, koart, 5, "100", "10,25", "40"},
            {kst["K2"], 0, koart, 5, "25", "0", "0"},
            {kst["K1"], 0, ka2, 5, "7,5", "0", "0"},
            {kst["K3"], 0, koart, 6, "3", "0", "0"},
            {0, t1, koart, 5, "60", "0", "10"},
        };
        for (const auto& m : monate)
            TKoreMonatTestdaten {m.kst, m.ktr, m.koart, pc, 2024, m.monat, C(m.fix), C(m.variabel), C(m.budget)}.Einfuegen();
        hauptfenster();
    }
    void TearDown() override
    {
        TAuswertungFenster<KoreBuchung>::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
    }

    // A structure head of the kind with one key "Position 1" below it; the key's id.
    int32_t struktur(TGliederkopfart art, int32_t code, const char* name)
    {
        kopf = strukturKopf(art, code, name);
        return strukturSchluessel(art, kopf, kopf, 1, "Position 1");
    }
    // The cost types KA1 and KA2 under the key of a cost-type structure; regel sets up each line.
    void kostenarten(int32_t schluessel, const std::function<void(TBaseKoartGliederung&)>& regel = {})
    {
        int sort = 0;
        for (int32_t ka : {koart, ka2})
            qktest::MandantTestDb::Insert<TBaseKoartGliederung>([&](TBaseKoartGliederung& g) {
                g.fGliederschl_ID = schluessel;
                g.fGliederschl_Root = g.fGliederschl_SubRoot = kopf;
                g.fKostenart_ID = ka;
                g.SKostenart_Code(ka == koart ? QStringLiteral("KA1") : QStringLiteral("KA2"));
                g.fSortierung = ++sort;
                if (regel)
                    regel(g);
            });
    }
    // The cost-type list from the menu for May 2024.
    TfmBuchhaltungAuswertung* kostenartenImMai()
    {
        waehlen({"Kostenrechnung", "A&uswertungen", "Kosten&arten..."});
        TfmBuchhaltungAuswertung* f = fenster(32);
        if (f) {
            tippen(f, f->edKoartGlVon, QStringLiteral("01052024"));
            tippen(f, f->edKoartGlBis, QStringLiteral("31052024"));
        }
        return f;
    }
    // The cost type's unit of quantity.
    void einheitSetzen(int32_t kostenart, int32_t einheit)
    {
        gebucht([&] {
            TBaseKostenart k;
            k.SetKeyID(kostenart);
            k.GetPB()->Curr();
            k.fMengeneinheit_ID = einheit;
            k.GetPB()->Update();
        });
    }
    // A key field of the structure head.
    void kopfSetzen(int32_t TBaseGliederschluessel::*feld, int32_t wert)
    {
        gebucht([&] {
            TBaseGliederschluessel k;
            k.SetKeyID(kopf);
            k.GetPB()->Curr();
            k.*feld = wert;
            k.GetPB()->Update();
        });
    }
    // Sum cost centres (head code 6): Verwaltung (K1) with Lager (K3) below it, and Vertrieb (K2);
    // the head's id.
    int32_t summenKostenstellen()
    {
        const int32_t summen = strukturKopf(gkSuKst, 6, "Summen");
        const auto schluessel = [&](int32_t vorgaenger, int sort, const char* name, const char* kurz, const char* stelle) {
            const int32_t id = strukturSchluessel(gkSuKst, summen, vorgaenger, sort, name);
            gebucht([&] {
                TBaseGliederschluessel k;
                k.SetKeyID(id);
                k.GetPB()->Curr();
                k.SKurzbezeichnung(QString::fromLatin1(kurz));
                k.GetPB()->Update();
            });
            qktest::MandantTestDb::Insert<TBaseKstGliederung>([&](TBaseKstGliederung& g) {
                g.fGliederschl_ID = id;
                g.fGliederschl_Root = summen;
                g.fGliederschl_SubRoot = id;
                g.fKostenstelle_ID = kst[stelle];
                g.SKostenstelle_Code(QString::fromLatin1(stelle));
                g.fSortierung = 1;
            });
            return id;
        };
        const int32_t verwaltung = schluessel(summen, 1, "Verwaltung", "VW", "K1");
        schluessel(verwaltung, 1, "Lager", "LG", "K3");
        schluessel(summen, 2, "Vertrieb", "VT", "K2");
        return summen;
    }

    // The sum cost-centre list of May and June over both cost kinds, its sum structure (head 6)
    // chosen from the head list and its sub-structures proposed.
    TfmBuchhaltungAuswertung* summenKostenstellenSeite()
    {
        kostenarten(struktur(gkKoart, 5, "Kostenarten"));
        summenKostenstellen();
        waehlen({"Kostenrechnung", "A&uswertungen", "S&ummenkostenstellen..."});
        TfmBuchhaltungAuswertung* f = fenster(52);
        if (!f)
            return nullptr;
        ankreuzen(f->cbFix, true);
        ankreuzen(f->cbVariable, true);
        tippen(f, f->edKoartGlVon, QStringLiteral("01052024"));
        tippen(f, f->edKoartGlBis, QStringLiteral("30062024"));
        ausListeWaehlen(ui, f, "fmSuKstKopfB", "6", f->edKoartGLDatenVon);
        f->edKoartDatenvon->setFocus();
        return f;
    }
    // Printed by F12 into a PDF: its text.
    QString drucken(TfmBuchhaltungAuswertung* f, const char* name)
    {
        const QString pdf = tmp.file(QString::fromLatin1(name));
        nachPdf(pdf);
        buchenDTaste(f, Qt::Key_F12);
        return pdfText(pdf);
    }
    // The last row that holds the word (a key's sum comes after its heading), or nothing.
    static QString zeileMit(const QString& s, const QString& wort)
    {
        const QRegularExpression w(QStringLiteral("(^| )") + QRegularExpression::escape(wort) + QStringLiteral("( |$)"));
        QString r;
        for (const QString& z : s.split(u'\n'))
            if (z.simplified().contains(w))
                r = z.simplified();
        return r;
    }
    // The row shows the previous year's and the current year's balance side by side.
    static bool spalten(const QString& zeile, const char* vorjahr, const char* laufend)
    {
        const auto betrag = [](const char* b) {
            QStringList teile = QString::fromLatin1(b).split(u',');
            for (QString& t : teile)
                t = QRegularExpression::escape(t);
            return teile.join(QStringLiteral("[.,]"));
        };
        return zeile.contains(QRegularExpression(QStringLiteral("(^| )") + betrag(vorjahr) + u' ' + betrag(laufend) + QStringLiteral("( |$)")));
    }
    static bool hat(const QString& s, const char* muster) { return s.contains(QRegularExpression(QString::fromUtf8(muster))); }

    int32_t kopf = 0, ka2 = 0, t1 = 0;
    TScriptedUiScope ui;
    qktest::TempFolder tmp;
};

TEST_F(GliederungSeite, EachMenuEntryOpensTheStructurePageWithTheControlsOfItsList)
{
    const struct {
        std::initializer_list<const char*> pfad;
        int16_t liste;
        const char *titel, *bereich;
        bool jahr, datum, koart, kore, mitEB;
    } faelle[] = {
        {{"Kostenrechnung", "A&uswertungen", "Gliederung &ohne Werte", "S&ummenkostenstellen..."}, 25,
         "Summen-Kostenstellen - Stammdaten", nullptr, false, false, false, false, false},
        {{"Kostenrechnung", "A&uswertungen", "Gliederung &ohne Werte", "Su&mmenkostenträger..."}, 26,
         "Summen-Kostenträger - Stammdaten", nullptr, false, false, false, false, false},
        {{"Kostenrechnung", "A&uswertungen", "Gliederung &ohne Werte", "Kosten&arten..."}, 27, "Koart-Gliederung - Stammdaten", nullptr,
         false, false, false, true, false},
        {{"Kostenrechnung", "A&uswertungen", "Kosten&träger..."}, 30, "Koart-Gliederung - Kostenträger", "&Ktr von:", false, true, true,
         true, false},
        {{"Kostenrechnung", "A&uswertungen", "&Kostenstellen..."}, 31, "Koart-Gliederung - Kostenstellen", "&Kst von:", false, true, true,
         true, false},
        {{"Kostenrechnung", "A&uswertungen", "Kosten&arten..."}, 32, "Koart-Gliederung - Kostenarten", nullptr, false, true, true, true,
         false},
        {{"Kostenrechnung", "A&uswertungen", "Su&mmenkostenträger..."}, 33, "Koart-Gliederung - Summen-Kostenträger", "Su&Ktr:", false,
         true, true, true, false},
        {{"Kostenrechnung", "A&uswertungen", "S&ummenkostenstellen..."}, 52, "Koart-Gliederung - Summen-Kostenstellen", "Su&Kst:", false,
         true, true, true, false},
        {{"&Auswertungen", "&G.u.V./Bilanz", "&Kennzahlen..."}, 64, "Sachkonto Kennzahlen", nullptr, true, true, false, false, true},
        {{"&Auswertungen", "&G.u.V./Bilanz", "Gliederung &ohne Werte", "&Kennzahlen..."}, 65, "Sachkonto Kennzahlen Stammdaten", nullptr,
         false, false, false, false, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.titel);
        waehlen(fall.pfad);
        TfmBuchhaltungAuswertung* f = fenster(fall.liste);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nbAll->currentWidget(), f->tsGUV);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(fall.titel));
        EXPECT_EQ(f->edGUVBj->isVisibleTo(f), fall.jahr);
        EXPECT_EQ(f->edKoartGlBis->isVisibleTo(f), fall.datum);
        EXPECT_EQ(f->trHierarchiestufe->isVisibleTo(f), fall.datum) << "master data have no levels";
        EXPECT_EQ(f->edKoartGLDatenVon->isVisibleTo(f), fall.bereich != nullptr);
        if (fall.bereich) {
            QString caption;
            for (QLabel* l : f->tsGUV->findChildren<QLabel*>())
                if (l->buddy() == f->edKoartGLDatenVon)
                    caption = l->text();
            EXPECT_EQ(caption, QString::fromLatin1(fall.bereich));
        }
        EXPECT_EQ(f->edKoartDatenvon->isVisibleTo(f), fall.koart);
        EXPECT_EQ(f->cbVariable->isVisibleTo(f), fall.kore);
        EXPECT_EQ(f->cbMitEB->isVisibleTo(f), fall.mitEB);
        EXPECT_FALSE(f->cbHaendisch->isVisibleTo(f));
        EXPECT_EQ(f->edSubRootVon->isVisibleTo(f), fall.liste == 33 || fall.liste == 52);
        EXPECT_EQ(f->edKoartGLDatenBis->isVisibleTo(f), fall.liste == 30 || fall.liste == 31);
        if (fall.kore) {
            // Cost units are not allocated onwards; cost centres roll on only when asked; the
            // cost types' own list takes neither by default.
            EXPECT_EQ(f->cbUmlegen->isVisibleTo(f), fall.liste != 30 && fall.liste != 33);
            EXPECT_EQ(f->cbWaelzen->isChecked(), fall.liste == 27 || fall.liste == 30 || fall.liste == 33);
            EXPECT_EQ(f->cbUmlegen->isChecked(), fall.liste != 32);
        }
        f->close();
    }
    // Rolling on needs the allocation, and one of fixed or variable costs stays counted.
    waehlen({"Kostenrechnung", "A&uswertungen", "&Kostenstellen..."});
    TfmBuchhaltungAuswertung* f = fenster(31);
    ASSERT_NE(f, nullptr);
    ankreuzen(f->cbWaelzen, true);
    EXPECT_TRUE(f->cbUmlegen->isChecked());
    ankreuzen(f->cbUmlegen, false);
    EXPECT_FALSE(f->cbWaelzen->isChecked());
    ankreuzen(f->cbFix, false);
    ankreuzen(f->cbVariable, false);
    EXPECT_TRUE(f->cbFix->isChecked()) << "unchecking the variable costs brings the fixed ones back";
}

TEST_F(GliederungSeite, TheCostCentreListWalksTheCostTypeStructureOncePerCostCentre)
{
    kostenarten(struktur(gkKoart, 5, "Kostenarten"));
    waehlen({"Kostenrechnung", "A&uswertungen", "&Kostenstellen..."});
    TfmBuchhaltungAuswertung* f = fenster(31);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("5")) << "the first cost-type structure is proposed";
    // F4 offers the cost-type structures' heads.
    tippen(f, f->edGliederung, QString());
    ausListeWaehlen(ui, f, "fmKoartKopfB", "5", f->edGliederung);
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("5"));
    EXPECT_EQ(f->lbGliederungName->text(), QStringLiteral("Kostenarten"));
    ankreuzen(f->cbFix, true);
    ankreuzen(f->cbVariable, true);
    tippen(f, f->edKoartGlVon, QStringLiteral("01052024"));
    tippen(f, f->edKoartGlBis, QStringLiteral("31052024"));
    tippen(f, f->edKoartGLDatenVon, QStringLiteral("k1"));
    tippen(f, f->edKoartGLDatenBis, QStringLiteral("K2"));
    QString s = drucken(f, "kst.pdf");
    // One block per cost centre of the range: K1 with both cost types, K2 with KA1 only; a
    // cost centre's costs stand with the sign its month balances give them.
    const qsizetype i1 = s.indexOf(QStringLiteral("Kostenarten - K1")), i2 = s.indexOf(QStringLiteral("Kostenarten - K2"));
    ASSERT_NE(i1, -1) << s.toStdString();
    ASSERT_GT(i2, i1) << s.toStdString();
    const QString k1 = s.mid(i1, i2 - i1);
    EXPECT_EQ(s.indexOf(QStringLiteral("K3")), -1) << "K3 lies outside the range";
    EXPECT_TRUE(spalten(zeileMit(k1, QStringLiteral("KA1")), "0,00", "-110,25")) << k1.toStdString();
    EXPECT_TRUE(spalten(zeileMit(k1, QStringLiteral("KA2")), "0,00", "-7,50")) << k1.toStdString();
    const QString k2 = s.mid(i2);
    EXPECT_TRUE(spalten(zeileMit(k2, QStringLiteral("KA1")), "0,00", "-25,00")) << k2.toStdString();
    EXPECT_TRUE(zeileMit(k2, QStringLiteral("KA2")).isEmpty()) << "K2 has no personnel costs";

    // Only the fixed costs, and only the first cost type.
    ASSERT_EQ(fenster(31), f);
    ankreuzen(f->cbVariable, false);
    tippen(f, f->edKoartDatenvon, QStringLiteral("KA1"));
    tippen(f, f->edKoartDatenbis, QStringLiteral("KA1"));
    s = drucken(f, "fix.pdf");
    const QString fix = s.left(s.indexOf(QStringLiteral("Kostenarten - K2")));
    EXPECT_TRUE(spalten(zeileMit(fix, QStringLiteral("KA1")), "0,00", "-100,00")) << s.toStdString();
    EXPECT_TRUE(zeileMit(s, QStringLiteral("KA2")).isEmpty()) << s.toStdString();
}

// A form made in the designer starts from the main factory's structure pipelines; printed, its
// list takes the computed rows as the standard forms' list does.
TEST_F(GliederungSeite, AFormMadeInTheDesignerPrintsTheRowsThroughTheMainFactorysPipelines)
{
    for (uint16_t liste : {21, 22, 23, 24, 25, 26, 27, 30, 31, 32, 33, 52, 64, 65}) {
        SCOPED_TRACE(liste);
        std::unique_ptr<TPipelineMgr> neu(TPipelineFactory::CreatePipelineMgr(nullptr, liste, nullptr));
        ASSERT_NE(neu, nullptr);
        EXPECT_EQ(neu->Name(), QStringLiteral("ObjectMGR"));
        auto* zeilen = dynamic_cast<TObjectListPipeline*>(neu->PipelineByName(QStringLiteral("ObjectList")));
        ASSERT_NE(zeilen, nullptr);
        EXPECT_EQ(zeilen->UserName(), QStringLiteral("Gliederung"));
        TDataPipeline* statisch = neu->PipelineByName(QStringLiteral("StatischeDaten"));
        ASSERT_NE(statisch, nullptr);
        EXPECT_EQ(dynamic_cast<TObjectListPipeline*>(statisch), nullptr) << "a single object";
    }
    // The evaluation lists have factories of their own.
    std::unique_ptr<TPipelineMgr> ea(TPipelineFactory::CreatePipelineMgr(nullptr, 93, nullptr));
    EXPECT_TRUE(!ea || ea->Name() != QStringLiteral("ObjectMGR"));

    formular(31, 5, "Kostenstellen eigen", fhSpezifisch, 0, 0,
             geaendertesFormular(31, {{QStringLiteral("object Gliederung:"), QStringLiteral("object ObjectList:")},
                                      {QStringLiteral("DataPipeline = Gliederung"), QStringLiteral("DataPipeline = ObjectList")}}));
    kostenarten(struktur(gkKoart, 5, "Kostenarten"));
    waehlen({"Kostenrechnung", "A&uswertungen", "&Kostenstellen..."});
    TfmBuchhaltungAuswertung* f = fenster(31);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edFormular, QStringLiteral("5"));
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    ASSERT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Kostenstellen eigen"));
    ankreuzen(f->cbFix, true);
    ankreuzen(f->cbVariable, true);
    tippen(f, f->edKoartGlVon, QStringLiteral("01052024"));
    tippen(f, f->edKoartGlBis, QStringLiteral("31052024"));
    tippen(f, f->edKoartGLDatenVon, QStringLiteral("K1"));
    tippen(f, f->edKoartGLDatenBis, QStringLiteral("K1"));
    const QString s = drucken(f, "eigen.pdf");
    ASSERT_NE(s.indexOf(QStringLiteral("Kostenarten - K1")), -1) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("KA1")), "0,00", "-110,25")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("KA2")), "0,00", "-7,50")) << s.toStdString();
}

TEST_F(GliederungSeite, TheCostUnitListWalksItsCostUnitsWithAnOpenRange)
{
    kostenarten(struktur(gkKoart, 5, "Kostenarten"));
    KoreStammAnlegen<TBaseKostentraeger>("T2", "Auftrag 2");
    waehlen({"Kostenrechnung", "A&uswertungen", "Kosten&träger..."});
    TfmBuchhaltungAuswertung* f = fenster(30);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edKoartGlVon, QStringLiteral("01052024"));
    tippen(f, f->edKoartGlBis, QStringLiteral("31052024"));
    // Empty ends: every cost unit; T2 has no costs and prints no block of values.
    tippen(f, f->edKoartGLDatenVon, QString());
    tippen(f, f->edKoartGLDatenBis, QString());
    const QString s = drucken(f, "ktr.pdf");
    ASSERT_NE(s.indexOf(QStringLiteral("Kostenarten - T1 Auftrag 1")), -1) << s.toStdString();
    EXPECT_EQ(s.indexOf(QStringLiteral("T2")), -1) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("KA1")), "0,00", "60,00")) << s.toStdString();
    EXPECT_TRUE(zeileMit(s, QStringLiteral("KA2")).isEmpty()) << s.toStdString();
}

TEST_F(GliederungSeite, TheSumCostCentreListPrintsABlockPerSubStructureWithItsChildren)
{
    kostenarten(struktur(gkKoart, 5, "Kostenarten"));
    const int32_t koartKopf = kopf;
    summenKostenstellen();
    ASSERT_NE(koartKopf, 0);

    waehlen({"Kostenrechnung", "A&uswertungen", "S&ummenkostenstellen..."});
    TfmBuchhaltungAuswertung* f = fenster(52);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("5"));
    EXPECT_FALSE(f->edSubRootVon->isEnabled()) << "no sum structure chosen yet";
    EXPECT_EQ(f->cbSummenKstDetailiert->text(), QStringLiteral("Kst einzeln drucken"));
    ankreuzen(f->cbFix, true);
    ankreuzen(f->cbVariable, true);
    tippen(f, f->edKoartGlVon, QStringLiteral("01052024"));
    tippen(f, f->edKoartGlBis, QStringLiteral("30062024"));
    // The sum structure chosen from its head list by F4.
    ausListeWaehlen(ui, f, "fmSuKstKopfB", "6", f->edKoartGLDatenVon);
    EXPECT_EQ(f->edKoartGLDatenVon->text(), QStringLiteral("6"));
    f->edKoartDatenvon->setFocus();
    EXPECT_EQ(f->edSubRootVon->text(), QStringLiteral("VW")) << "the first sub-structure is proposed";
    EXPECT_EQ(f->edSubRootBis->text(), QStringLiteral("VT")) << "and the last";
    EXPECT_TRUE(f->edSubRootVon->isEnabled());

    // Blocks: Verwaltung with everything below it, its child Lager, then Vertrieb.
    QString s = drucken(f, "sukst.pdf");
    const qsizetype vw = s.indexOf(QStringLiteral("Kostenarten - Verwaltung")), lg = s.indexOf(QStringLiteral("Kostenarten - Lager")),
                    vt = s.indexOf(QStringLiteral("Kostenarten - Vertrieb"));
    ASSERT_NE(vw, -1) << s.toStdString();
    ASSERT_GT(lg, vw) << s.toStdString();
    ASSERT_GT(vt, lg) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s.mid(vw, lg - vw), QStringLiteral("KA1")), "0,00", "-113,25")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s.mid(vw, lg - vw), QStringLiteral("KA2")), "0,00", "-7,50")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s.mid(lg, vt - lg), QStringLiteral("KA1")), "0,00", "-3,00")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s.mid(vt), QStringLiteral("KA1")), "0,00", "-25,00")) << s.toStdString();

    // From Vertrieb on only; then one block per cost centre, those of the keys below first.
    ASSERT_EQ(fenster(52), f);
    tippen(f, f->edSubRootVon, QStringLiteral("vt"));
    s = drucken(f, "vt.pdf");
    EXPECT_EQ(s.indexOf(QStringLiteral("Verwaltung")), -1) << s.toStdString();
    EXPECT_NE(s.indexOf(QStringLiteral("Kostenarten - Vertrieb")), -1) << s.toStdString();
    ASSERT_EQ(fenster(52), f);
    tippen(f, f->edSubRootVon, QStringLiteral("VW"));
    ankreuzen(f->cbSummenKstDetailiert, true);
    s = drucken(f, "einzeln.pdf");
    const qsizetype k3 = s.indexOf(QStringLiteral("Kostenarten - Lager - K3")), k1 = s.indexOf(QStringLiteral("Kostenarten - Verwaltung - K1")),
                    k2 = s.indexOf(QStringLiteral("Kostenarten - Vertrieb - K2"));
    ASSERT_NE(k3, -1) << s.toStdString();
    ASSERT_GT(k1, k3) << s.toStdString();
    ASSERT_GT(k2, k1) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s.mid(k1, k2 - k1), QStringLiteral("KA1")), "0,00", "-110,25")) << s.toStdString();
}

// F4 in a sub-structure edit lists only the sum head's direct successors in their order; the
// one chosen is entered by its short name and bounds the print.
TEST_F(GliederungSeite, F4InASubStructureEditOffersTheSumHeadsSuccessorsAndTheChoiceBoundsThePrint)
{
    TfmBuchhaltungAuswertung* f = summenKostenstellenSeite();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->edSubRootBis->text(), QStringLiteral("VT"));

    QStringList gezeigt;
    ausListeWaehlen(ui, f, "fmGliederkopfB", "VW", f->edSubRootBis, [&gezeigt](QTreeWidget* lv) {
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            gezeigt << lv->topLevelItem(i)->text(0).trimmed();
    });
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("VW"), QStringLiteral("VT")})) << "Lager lies below Verwaltung";
    EXPECT_EQ(f->edSubRootBis->text(), QStringLiteral("VW"));

    const QString s = drucken(f, "bisvw.pdf");
    EXPECT_NE(s.indexOf(QStringLiteral("Kostenarten - Verwaltung")), -1) << s.toStdString();
    EXPECT_EQ(s.indexOf(QStringLiteral("Vertrieb")), -1) << s.toStdString();

    // Cancelled, the edit keeps its sub-structure.
    ASSERT_EQ(fenster(52), f);
    ausListeWaehlen(ui, f, "fmGliederkopfB", nullptr, f->edSubRootVon);
    EXPECT_EQ(f->edSubRootVon->text(), QStringLiteral("VW"));
}

// The totals the computation leaves for the print forms: each block's total and base-1 sum, the
// grand total over every walk and the total of each profit-centre pass, to the cent.
TEST_F(GliederungSeite, TheComputationLeavesItsBlockGrandAndProfitCentreTotalsForThePrint)
{
    const int32_t position = struktur(gkKoart, 5, "Kostenarten");
    kostenarten(position);
    const int32_t koartKopf = kopf;
    // The cost-type head's base 1 is its only position.
    gebucht([&] {
        TBaseGliederschluessel k;
        k.SetKeyID(koartKopf);
        k.GetPB()->Curr();
        k.fBasis_GS_1_ID = position;
        k.GetPB()->Update();
    });
    const int32_t summen = summenKostenstellen();
    TKlassGliederungBerechnung b;
    b.Optionen().gliederungsArt = gkSuKst;
    b.Optionen().summenKopf = summen;
    b.Berechne(koartKopf, QDate(2024, 5, 1), QDate(2024, 6, 30));
    const auto laufend = [](const TKlassSumme& s) { return s[kjLaufend].Saldo; };
    // Blocks: Verwaltung with Lager (K1, K3), Lager alone, Vertrieb (K2).
    EXPECT_EQ(laufend(b.BlockSumme(0)), C("-120,75"));
    EXPECT_EQ(laufend(b.BlockSumme(1)), C("-3"));
    EXPECT_EQ(laufend(b.BlockSumme(2)), C("-25"));
    EXPECT_EQ(laufend(b.BlockSumme(3)), Currency()) << "no such block";
    EXPECT_EQ(laufend(b.BlockBasis(0)), C("-120,75")) << "the base key is the whole structure here";
    EXPECT_EQ(laufend(b.GesamtSumme()), C("-148,75"));
    EXPECT_EQ(laufend(b.GesamtBasis1()), C("-148,75"));
    EXPECT_EQ(laufend(b.ProfitcenterSumme(0)), C("-148,75")) << "one pass";
}

TEST_F(GliederungSeite, TheCostTypeListReadsEveryUnitOfItsCostTypes)
{
    kostenarten(struktur(gkKoart, 5, "Kostenarten"));
    waehlen({"Kostenrechnung", "A&uswertungen", "Kosten&arten..."});
    TfmBuchhaltungAuswertung* f = fenster(32);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edKoartGlVon, QStringLiteral("01052024"));
    tippen(f, f->edKoartGlBis, QStringLiteral("31052024"));
    const QString s = drucken(f, "koart.pdf");
    // KA1 in May: K1 -110.25, K2 -25, the cost unit T1 60; June's K3 stays out.
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("KA1")), "0,00", "-75,25")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("KA2")), "0,00", "-7,50")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("Position 1")), "0,00", "-82,75")) << s.toStdString();
}

TEST_F(GliederungSeite, ProfitCentresNarrowTheCostsOrPrintOnePassEach)
{
    kostenarten(struktur(gkKoart, 5, "Kostenarten"));
    const int32_t p2 = KoreStammAnlegen<TBaseProfitcenter>("P2", "Filiale");
    TKoreMonatTestdaten {kst["K2"], 0, koart, p2, 2024, 5, C("5"), Currency(), Currency()}.Einfuegen();
    waehlen({"Kostenrechnung", "A&uswertungen", "Kosten&arten..."});
    TfmBuchhaltungAuswertung* f = fenster(32);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->edProfitcenterVon->isVisibleTo(f));
    ankreuzen(f->cbFix, true);
    ankreuzen(f->cbVariable, true);
    tippen(f, f->edKoartGlVon, QStringLiteral("01052024"));
    tippen(f, f->edKoartGlBis, QStringLiteral("31052024"));
    const struct {
        const char *von, *bis;
        bool einzeln;
        const char* ka1; // the KA1 line of the whole print, else of the first pass
        const char* zweiterDurchgang;
    } faelle[] = {
        {"", "", false, "-80,25", nullptr},
        {"P1", "P1", false, "-75,25", nullptr},
        {"P2", "", false, "-5,00", nullptr},
        {"", "", true, "-75,25", "Kostenarten - P2 Filiale"},
    };
    int n = 0;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(n);
        ASSERT_EQ(fenster(32), f);
        tippen(f, f->edProfitcenterVon, QString::fromLatin1(fall.von));
        tippen(f, f->edProfitcenterBis, QString::fromLatin1(fall.bis));
        ankreuzen(f->cbProfitcenterEinzeln, fall.einzeln);
        const QString s = drucken(f, QStringLiteral("prf%1.pdf").arg(++n).toLatin1().constData());
        const qsizetype zweiter = fall.zweiterDurchgang ? s.indexOf(QString::fromLatin1(fall.zweiterDurchgang)) : s.size();
        ASSERT_NE(zweiter, -1) << s.toStdString();
        EXPECT_TRUE(spalten(zeileMit(s.left(zweiter), QStringLiteral("KA1")), "0,00", fall.ka1)) << s.toStdString();
        if (fall.zweiterDurchgang) {
            EXPECT_NE(s.indexOf(QStringLiteral("Kostenarten - P1")), -1) << s.toStdString();
            EXPECT_TRUE(spalten(zeileMit(s.mid(zweiter), QStringLiteral("KA1")), "0,00", "-5,00")) << s.toStdString();
        }
    }
}

TEST_F(GliederungSeite, KeyFiguresTurnTheSignOfTheLinesMarkedReversed)
{
    const int32_t kasse = konto("2700");
    oeffnen();
    alleTippen({{"15032024", "1", "R100", "2800", "4000", "120,50", "Verkauf"}, {"16032024", "1", "R101", "2700", "4000", "80", "Bar"}});
    dialog->close();
    const int32_t schluessel = struktur(gkKennzahlen, 3, "Kennzahlen");
    // The revenue as it is (a P&L account turns), the cash reversed.
    const struct {
        int32_t konto;
        const char* ktonr;
        bool verkehrt;
    } zeilen[] = {{erloes, "4000", false}, {kasse, "2700", true}};
    int sort = 0;
    for (const auto& z : zeilen) {
        TBaseKonto k;
        k.SetKeyKonto_ID(z.konto);
        k.GetPB()->Curr();
        qktest::MandantTestDb::Insert<TBaseSachkontoKennzahlen>([&](TBaseSachkontoKennzahlen& g) {
            g.fGliederschl_ID = schluessel;
            g.fGliederschl_Root = g.fGliederschl_SubRoot = kopf;
            g.fSachkonto_ID = k.fSachkonto_ID;
            g.SSachkonto_Ktonr(QString::fromLatin1(z.ktonr));
            g.fSortierung = ++sort;
            g.SGliederschl_Art_Nr(gsNormal);
            g.fVorzeichenverkehrt = z.verkehrt;
        });
    }
    waehlen({"&Auswertungen", "&G.u.V./Bilanz", "&Kennzahlen..."});
    TfmBuchhaltungAuswertung* f = fenster(64);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("3"));
    tippen(f, f->edKoartGlVon, QStringLiteral("01032024"));
    tippen(f, f->edKoartGlBis, QStringLiteral("31032024"));
    const QString s = drucken(f, "kennzahlen.pdf");
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("4000")), "0,00", "200,50")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("2700")), "0,00", "-80,00")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("Position 1")), "0,00", "120,50")) << s.toStdString();
}

TEST_F(GliederungSeite, MasterDataListsPrintTheStructuresWithoutAmounts)
{
    const int32_t koartSchluessel = struktur(gkKoart, 5, "Kostenarten");
    kostenarten(koartSchluessel);
    const int32_t kstSchluessel = struktur(gkSuKst, 6, "Summen");
    for (const char* c : {"K2", "K1"})
        qktest::MandantTestDb::Insert<TBaseKstGliederung>([&](TBaseKstGliederung& g) {
            g.fGliederschl_ID = kstSchluessel;
            g.fGliederschl_Root = g.fGliederschl_SubRoot = kopf;
            g.fKostenstelle_ID = kst[c];
            g.SKostenstelle_Code(QString::fromLatin1(c));
            g.fSortierung = c[1] == '2' ? 1 : 2;
        });
    const struct {
        std::initializer_list<const char*> pfad;
        int16_t liste;
        std::vector<const char*> reihen; // in print order
    } faelle[] = {
        {{"Kostenrechnung", "A&uswertungen", "Gliederung &ohne Werte", "Kosten&arten..."}, 27, {"Position 1", "KA1", "KA2 Personal"}},
        {{"Kostenrechnung", "A&uswertungen", "Gliederung &ohne Werte", "S&ummenkostenstellen..."}, 25, {"Position 1", "K2", "K1"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.liste);
        waehlen(fall.pfad);
        TfmBuchhaltungAuswertung* f = fenster(fall.liste);
        ASSERT_NE(f, nullptr);
        const QString s = drucken(f, fall.liste == 27 ? "koart.pdf" : "kst.pdf");
        qsizetype pos = 0;
        for (const char* r : fall.reihen) {
            const qsizetype p = s.indexOf(QString::fromLatin1(r), pos);
            EXPECT_GE(p, pos) << r << "\n" << s.toStdString();
            pos = std::max(pos, p);
        }
        EXPECT_FALSE(hat(s, "[0-9][.,][0-9][0-9]\\b(?!\\.)")) << "no amounts\n" << s.toStdString();
        f->close();
    }
}

// Quantities of cost types of one unit add up per key with that unit; once a key meets a second
// unit its quantity is left out (the lines keep theirs); the grand total closes the print.
TEST_F(GliederungSeite, QuantitiesSumPerUnitAndAKeyWithMixedUnitsShowsNone)
{
    const int32_t position = struktur(gkKoart, 5, "Kostenarten");
    kostenarten(position);
    const auto einheit = [](int32_t code, const char* kurz) {
        return qktest::MandantTestDb::Insert<TBaseMengeneinheit>([&](TBaseMengeneinheit& e) {
                   e.fCode = code;
                   e.SKurzbezeichnung(QString::fromLatin1(kurz));
                   e.SBezeichnung(QString::fromLatin1(kurz));
               })->fID;
    };
    const int32_t stunden = einheit(1, "Std"), kg = einheit(2, "kg");
    einheitSetzen(koart, stunden);
    einheitSetzen(ka2, stunden);
    // Quantities booked on a cost unit of their own: the amounts stay as they are.
    const int32_t t2 = KoreStammAnlegen<TBaseKostentraeger>("T2", "Auftrag 2");
    TKoreMonatTestdaten {0, t2, koart, pc, 2024, 5, Currency(), Currency(), Currency(), C("12,5")}.Einfuegen();
    TKoreMonatTestdaten {0, t2, ka2, pc, 2024, 5, Currency(), Currency(), Currency(), C("3,25")}.Einfuegen();
    TfmBuchhaltungAuswertung* f = kostenartenImMai();
    ASSERT_NE(f, nullptr);
    QString s = drucken(f, "mengen.pdf");
    EXPECT_TRUE(hat(zeileMit(s, QStringLiteral("KA1")), "-75[.,]25 .*12[.,]5000 Std$")) << s.toStdString();
    EXPECT_TRUE(hat(zeileMit(s, QStringLiteral("KA2")), "-7[.,]50 .*3[.,]2500 Std$")) << s.toStdString();
    EXPECT_TRUE(hat(zeileMit(s, QStringLiteral("Position 1")), "-82[.,]75 .*15[.,]7500 Std$")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("Gesamtsumme")), "0,00", "-82,75")) << s.toStdString();

    // Personnel in kilograms: the position's quantity would add hours and kilograms.
    einheitSetzen(ka2, kg);
    ASSERT_EQ(fenster(32), f);
    s = drucken(f, "gemischt.pdf");
    EXPECT_TRUE(hat(zeileMit(s, QStringLiteral("KA2")), "3[.,]2500 kg$")) << s.toStdString();
    const QString summe = zeileMit(s, QStringLiteral("Position 1"));
    EXPECT_TRUE(hat(summe, "-82[.,]75")) << s.toStdString();
    EXPECT_FALSE(hat(summe, "15[.,]75|Std|kg")) << s.toStdString();

    // The same in the computation: the flag on the key and the head, the lines keep their units.
    TKlassGliederungBerechnung b;
    b.Berechne(kopf, QDate(2024, 5, 1), QDate(2024, 5, 31));
    const TKlassSchluessel& p = *b.Kopf().kinder.at(0);
    EXPECT_TRUE(p.unterschiedlicheMengeneinheiten);
    EXPECT_TRUE(b.Kopf().unterschiedlicheMengeneinheiten) << "the head takes the flag from its key";
    EXPECT_EQ(p.betraege[kjLaufend].Menge, Currency());
    EXPECT_EQ(p.zeilen.at(0).jahre[kjLaufend].Menge, C("12,5"));
    EXPECT_EQ(p.zeilen.at(1).mengeneinheit, kg);
}

// A line's percentage follows its base rule: the sum of its key (bbSumme), the base part of its
// key made of the lines marked as base (bbBasen), else the head's base 1; bases 2 and 3 are the
// sums of the head's base keys.
TEST_F(GliederungSeite, EachLinesPercentageFollowsItsBaseRule)
{
    const int32_t position = struktur(gkKoart, 5, "Kostenarten");
    kostenarten(position, [&](TBaseKoartGliederung& g) {
        const bool ka1 = g.fKostenart_ID == koart;
        g.fBasis = ka1;
        g.SBasisBildung_Nr(ka1 ? bbSumme : bbBasen);
        g.fBasisBildungEbene = 0;
    });
    TfmBuchhaltungAuswertung* f = kostenartenImMai();
    ASSERT_NE(f, nullptr);
    QString s = drucken(f, "basen.pdf");
    // KA1 -75.25 of the position's -82.75; KA2 -7.50 of KA1's -75.25; the position has no base.
    EXPECT_TRUE(hat(zeileMit(s, QStringLiteral("KA1")), " 90[.,]94( |$)")) << s.toStdString();
    EXPECT_TRUE(hat(zeileMit(s, QStringLiteral("KA2")), " 9[.,]97( |$)")) << s.toStdString();
    EXPECT_FALSE(hat(zeileMit(s, QStringLiteral("Position 1")), " 100[.,]00( |$)")) << s.toStdString();

    // With the position as the head's base 1 its own sum is 100 percent; the lines keep their rules.
    kopfSetzen(&TBaseGliederschluessel::fBasis_GS_1_ID, position);
    kopfSetzen(&TBaseGliederschluessel::fBasis_GS_2_ID, position);
    ASSERT_EQ(fenster(32), f);
    s = drucken(f, "basis1.pdf");
    EXPECT_TRUE(hat(zeileMit(s, QStringLiteral("Position 1")), " 100[.,]00( |$)")) << s.toStdString();
    EXPECT_TRUE(hat(zeileMit(s, QStringLiteral("KA2")), " 9[.,]97( |$)")) << s.toStdString();

    TKlassGliederungBerechnung b;
    b.Berechne(kopf, QDate(2024, 5, 1), QDate(2024, 5, 31));
    const TKlassSchluessel& p = *b.Kopf().kinder.at(0);
    EXPECT_EQ(p.basis[kjLaufend].Saldo, C("-75,25")) << "the base part holds the marked line only";
    EXPECT_EQ(b.Basis(2)[kjLaufend].Saldo, C("-82,75"));
    EXPECT_EQ(b.Basis(3)[kjLaufend].Saldo, Currency()) << "no third base key";
    // One level up from the position: the head's sum, and the head's base part.
    const std::vector<const TKlassSchluessel*> pfad {&b.Kopf(), &p};
    EXPECT_EQ(KlassBasis(pfad, 1, {bbSumme, 1})[kjLaufend].Saldo, C("-82,75"));
    EXPECT_EQ(KlassBasis(pfad, 1, {bbBasen, 1})[kjLaufend].Saldo, C("-75,25"));
    EXPECT_EQ(KlassBasis(pfad, 1, {bbSumme, 5})[kjLaufend].Saldo, C("-82,75")) << "no level above the head";
    EXPECT_EQ(KlassBasis(pfad, 1, {bbStandard, 0})[kjLaufend].Saldo, C("-82,75")) << "base 1";
}

// With one walk per cost centre a block holds several walks: the block's footer adds them up, the
// grand total closes the print.
TEST_F(GliederungSeite, TheSumCostCentreFormPrintsEachBlocksTotalAndTheGrandTotal)
{
    TfmBuchhaltungAuswertung* f = summenKostenstellenSeite();
    ASSERT_NE(f, nullptr);
    ankreuzen(f->cbSummenKstDetailiert, true);
    const QString s = drucken(f, "bloecke.pdf");
    // Block Verwaltung: Lager's K3 (-3) and Verwaltung's K1 (-117.75); block Vertrieb: K2.
    const qsizetype vt = s.indexOf(QStringLiteral("Kostenarten - Vertrieb - K2"));
    ASSERT_NE(vt, -1) << s.toStdString();
    const QStringList erster = s.left(vt).split(u'\n').filter(QStringLiteral("Blocksumme"));
    ASSERT_EQ(erster.size(), 1) << s.toStdString();
    EXPECT_TRUE(spalten(erster.front().simplified(), "0,00", "-120,75")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s.mid(vt), QStringLiteral("Blocksumme")), "0,00", "-25,00")) << s.toStdString();
    EXPECT_TRUE(spalten(zeileMit(s, QStringLiteral("Gesamtsumme")), "0,00", "-145,75")) << s.toStdString();
}

} // namespace

// "Exp" of the internal administrator writes every month balance of the P&L accounts with the
// levels of the chosen structure the account stands under: its plain assignment, else the side
// its year-end balance picks, else "Dummy".
TEST_F(GliederungSeite, TheMonthBalanceExportListsEachPAndLAccountsMonthsWithItsStructureLevels)
{
    const QString ordnerVorher = ProgExportOrdner;
    ProgExportOrdner = tmp.path() + u'/';
    InternerAdmin = true;
    const auto zurueck = qScopeGuard([&] {
        InternerAdmin = false;
        ProgExportOrdner = ordnerVorher;
    });
    const int32_t material = sachkonto("5000", saAufwand), sonstig = sachkonto("7000", saAufwand), ertrag = sachkonto("8000", saAufwand);
    belegBuchen(rechnungArt, "E1", tag(2024, 3, 5), 0, {{kontoVon(material), bank, "120"}, {bank, kontoVon(ertrag), "200"}});
    belegBuchen(rechnungArt, "E2", tag(2024, 5, 7), 0, {{kontoVon(material), bank, "30.5"}});
    belegBuchen(rechnungArt, "E3", tag(2024, 4, 9), 0, {{kontoVon(sonstig), bank, "10"}});

    const int32_t guv = strukturKopf(gkGuV, 1, "GuV");
    const auto schluessel = [&](int32_t vorgaenger, int sort, const char* summe) {
        const int32_t id = strukturSchluessel(gkGuV, guv, vorgaenger, sort, summe);
        gebucht([&] {
            TBaseGliederschluessel k;
            k.SetKeyID(id);
            k.GetPB()->Curr();
            k.SSummenBezeichnung(QString::fromUtf8(summe));
            k.GetPB()->Update();
        });
        return id;
    };
    const int32_t aufwand = schluessel(guv, 1, "Summe Aufwand");
    const int32_t mat = schluessel(aufwand, 3, "Summe Material");
    const int32_t erloese = schluessel(guv, 2, "Summe Erlöse"), falsch = schluessel(guv, 4, "Falsche Seite");
    const auto zuordnen = [&](int32_t sach, int32_t key, TGliederschlArt art) {
        qktest::MandantTestDb::Insert<TBaseSachkontoGliederung>([&](TBaseSachkontoGliederung& g) {
            g.fGliederschl_ID = key;
            g.fGliederschl_Root = guv;
            g.fGliederschl_SubRoot = key;
            g.fSachkonto_ID = sach;
            g.SGliederschl_Art_Nr(art);
        });
    };
    zuordnen(material, mat, gsNormal);
    // The revenue's year ends in credit: the negative side's key counts.
    zuordnen(ertrag, erloese, gsNegativ);
    zuordnen(ertrag, falsch, gsPositiv);

    waehlen({"&Auswertungen", "&G.u.V./Bilanz", "&G.u.V./Budget..."});
    TfmBuchhaltungAuswertung* f = fenster(21);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->nbGUVExport->isVisibleTo(f));
    tippen(f, f->edGliederung, QStringLiteral("1"));
    QTest::keyClick(f->nbGUVExport, Qt::Key_Space);

    // Written in the ANSI code page, as the text writer does by default.
    const QString text = QString::fromLatin1(qktest::readAll(tmp.file(QStringLiteral("salden.txt"))));
    const QString z = dez("0,00"), d = QStringLiteral("\tDummy\t1");
    const QStringList erwartet {
        QStringLiteral("Ktonr\tJahr\tMonat\tEB\tSoll\tHaben\tBudget\tKontoKlasse\tS1Txt\tS1\tS2Txt\tS2\tS3Txt\tS3\tS4Txt\tS4"),
        QStringLiteral("5000\t2024\t3\t") + z + u'\t' + dez("120,00") + u'\t' + z + u'\t' + z + QStringLiteral("\t5\tSumme Aufwand\t1\tSumme Material\t3") + d + d,
        QStringLiteral("5000\t2024\t5\t") + z + u'\t' + dez("30,50") + u'\t' + z + u'\t' + z + QStringLiteral("\t5\tSumme Aufwand\t1\tSumme Material\t3") + d + d,
        QStringLiteral("7000\t2024\t4\t") + z + u'\t' + dez("10,00") + u'\t' + z + u'\t' + z + QStringLiteral("\t7") + d + d + d + d,
        QStringLiteral("8000\t2024\t3\t") + z + u'\t' + z + u'\t' + dez("200,00") + u'\t' + z + QStringLiteral("\t8\tSumme Erlöse\t2") + d + d + d,
    };
    EXPECT_EQ(text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts).join(u'|').toStdString(), erwartet.join(u'|').toStdString());
}

// Outside the internal administrator's mode the page offers no export.
TEST_F(GliederungSeite, TheMonthBalanceExportIsHiddenFromOrdinaryUsers)
{
    waehlen({"&Auswertungen", "&G.u.V./Bilanz", "&G.u.V./Budget..."});
    TfmBuchhaltungAuswertung* f = fenster(21);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->nbGUVExport->isVisibleTo(f));
}
