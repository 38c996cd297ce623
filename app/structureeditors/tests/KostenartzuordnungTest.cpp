// The cost-type assignment editor of the basis as the cost accountant meets it: opened from the
// main menu on a client with cost types and cost values, cost types dragged onto sums, listed,
// searched, unassigned, placed beside their ledger accounts and saved; never beside the
// ledger-account basis editor.

#include "app/structureeditors/FEAKontozuordnungEdit2D.h"
#include "app/structureeditors/FEAKostenartzuordnungEdit2D.h"
#include "app/structures/tests/StandardBasis.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/Application.h"
#include "base/forms/FormStates.h"
#include "base/values/SysFormat.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>

namespace {

QString koartBetrag(double v) { return FormatFloat(QStringLiteral("#,##0.00"), Extended(v)); }
Currency koartWert(const char* s) { return Currency::FromString(QString::fromLatin1(s)); }

class Kostenartzuordnung : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        const int32_t mieteSk = sachkonto("7400", saAufwand);
        miete = kontoVon(mieteSk);
        konto("2700");
        personal = koart("KA1", "Personalkosten");
        raum = koart("KA2", "Raumkosten");
        reise = koart("KA3", "Reisekosten");
        // The rent account books its costs on the room costs.
        qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& e) {
            e.fSachkonto_ID = mieteSk;
            e.fKostenart_ID = raum;
        });
        const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
        const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
        TKoreMonatTestdaten {kst, 0, personal, pc, 2024, 3, koartWert("1234.5"), Currency(), Currency()}.Einfuegen();
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        StandardBasisAnlegen();
    }
    void TearDown() override
    {
        if (editor)
            delete editor.data();
        if (TfmEAKontozuordnungEdit2D* k = TfmEAKontozuordnungEdit2D::AktKontozuordnung())
            delete k;
        ProgImportOrdnerSTD.clear();
        BuchenD::TearDown();
    }
    static int32_t koart(const char* code, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) {
                   r.SCode(QString::fromLatin1(code));
                   r.SBezeichnung(QString::fromUtf8(name));
               })->fID;
    }
    // A main-menu command as the main window runs it: a refusal is shown, not thrown.
    static void befehl(const char* name)
    {
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        Application().Guard(nullptr, [&] { b(nullptr); });
        QApplication::processEvents();
    }
    void oeffneEditor()
    {
        befehl("miBWASammKostenrechnungBasisgliederungKostenarten");
        if (HasFatalFailure())
            return;
        editor = TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis();
        ASSERT_NE(editor.data(), nullptr);
        ASSERT_TRUE(editor->isVisible());
        QApplication::setActiveWindow(editor);
        QApplication::processEvents();
        QApplication::processEvents();
        new QAbstractItemModelTester(editor->fKoart, QAbstractItemModelTester::FailureReportingMode::Warning, editor->fKoart);
    }
    // The list's rows as "text|value|info".
    QStringList liste() const
    {
        QStringList r;
        QAbstractItemModel* m = editor->vtvKoart->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data().toString() + u'|' + m->index(i, 1).data().toString() + u'|' + m->index(i, 2).data().toString();
        return r;
    }
    TEAGliederungEx* zeile(int32_t id) const { return editor->EAGliederung()->SearchByKoartID(id); }
    // Selects the rows of those cost types in the list, the focus on it.
    void markiere(std::initializer_list<int32_t> ids)
    {
        QItemSelectionModel* s = editor->vtvKoart->selectionModel();
        s->clearSelection();
        for (int32_t id : ids) {
            const QModelIndex i = editor->fKoart->IndexVon(zeile(id));
            ASSERT_TRUE(i.isValid()) << id;
            s->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            s->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        }
        editor->vtvKoart->setFocus();
    }
    bool ziehe(std::vector<TEAGliederungEx*> zeilen, TEAGliederungEx* ziel)
    {
        std::unique_ptr<QMimeData> mime(editor->fKoart->MimeFuer(zeilen));
        const QModelIndex z = editor->fLinks->IndexVon(ziel);
        if (!editor->fLinks->canDropMimeData(mime.get(), Qt::MoveAction, -1, 0, z))
            return false;
        editor->fLinks->dropMimeData(mime.get(), Qt::MoveAction, -1, 0, z);
        return true;
    }
    TEAGliederungEx* aufwand() const
    {
        for (TEAGliederungEx* g : editor->EAGliederung()->Lebende())
            if (g->Rec().LSubAllowed_Nr() == gaAufwand)
                return g;
        return nullptr;
    }

    int32_t miete = 0, personal = 0, raum = 0, reise = 0;
    QPointer<TfmEAKostenartBasiszuordnungEdit2D> editor;
};

TEST_F(Kostenartzuordnung, TheMenuOpensTheBasisWithItsUnassignedCostTypesAndTheirNegatedCostValues)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Basisgliederung von Kostenarten"))) << editor->windowTitle().toStdString();
    EXPECT_EQ(editor->cbAlleKontenAnzeigen->text(), QStringLiteral("Alle Kostenarten anzeigen"));
    EXPECT_TRUE(editor->nbWieSachkonten->isVisible());
    // Every cost type in code order, its value over all cost centres negated; none placed yet.
    EXPECT_EQ(liste(), QStringList({QStringLiteral("KA1 Personalkosten|%1|").arg(koartBetrag(-1234.5)),
                                    QStringLiteral("KA2 Raumkosten|%1|").arg(koartBetrag(0)),
                                    QStringLiteral("KA3 Reisekosten|%1|").arg(koartBetrag(0))}));
    // Minus, thousands separated, two decimals.
    EXPECT_EQ(koartBetrag(-1234.5), QStringLiteral("-1") + FormatSettings().ThousandSeparator + QStringLiteral("234") + FormatSettings().DecimalSeparator
                                        + QStringLiteral("50"));
    // The left tree shows no account below the sums of the cost-type basis.
    TEAGliederungEx* mieteZeile = editor->EAGliederung()->SearchByKontoID(miete);
    ASSERT_NE(mieteZeile, nullptr);
    EXPECT_FALSE(editor->fLinks->IndexVon(mieteZeile).isValid());
    // A second call brings the open window to the front instead of opening another.
    befehl("miBWASammKostenrechnungBasisgliederungKostenarten");
    EXPECT_EQ(TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis().data(), editor.data());
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(Kostenartzuordnung, CostTypesAreAssignedListedSearchedUnassignedAndPlacedLikeTheirAccounts)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* mieteZeile = editor->EAGliederung()->SearchByKontoID(miete);
    ASSERT_NE(mieteZeile, nullptr);
    TEAGliederungEx* mietSumme = mieteZeile->Vorgaenger();
    ASSERT_NE(mietSumme, aufwand()) << "the standard basis places the rent account in a sum";
    const QString mietSummeGUID = mietSumme->MyGUID();
    // A sum of the expense side to drag onto: the first one below the expense group.
    TEAGliederungEx* summe = nullptr;
    for (TEAGliederungEx* k : aufwand()->Lebende())
        if (!k->Rec().fIstDaten && !summe)
            summe = k;
    ASSERT_NE(summe, nullptr);

    // Dragged onto a sum, the cost type leaves the list of unassigned ones.
    ASSERT_TRUE(ziehe({zeile(personal)}, summe));
    EXPECT_EQ(zeile(personal)->Vorgaenger(), summe);
    EXPECT_EQ(liste(), QStringList({QStringLiteral("KA2 Raumkosten|%1|").arg(koartBetrag(0)),
                                    QStringLiteral("KA3 Reisekosten|%1|").arg(koartBetrag(0))}));
    // With every cost type shown, the placed one is marked.
    editor->cbAlleKontenAnzeigen->setFocus();
    QTest::keyClick(editor->cbAlleKontenAnzeigen, Qt::Key_Space);
    ASSERT_TRUE(editor->cbAlleKontenAnzeigen->isChecked());
    EXPECT_EQ(liste(), QStringList({QStringLiteral("KA1 Personalkosten|%1|i").arg(koartBetrag(-1234.5)),
                                    QStringLiteral("KA2 Raumkosten|%1|").arg(koartBetrag(0)),
                                    QStringLiteral("KA3 Reisekosten|%1|").arg(koartBetrag(0))}));

    // "suchen" wants exactly one row and changes nothing otherwise.
    editor->vtvGliederung->selectionModel()->clearSelection();
    markiere({personal, raum});
    ui.services.ExpectMessage(QStringLiteral("Es muss genau EIN Datensatz markiert sein!"), mrOk);
    QTest::keyClick(editor->vtvKoart, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(editor->Markierte(editor->vtvGliederung).empty());
    // With one row it selects the cost type's line in the structure.
    markiere({personal});
    QTest::keyClick(editor->vtvKoart, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {zeile(personal)});
    EXPECT_EQ(QApplication::focusWidget(), editor->vtvGliederung);

    // "löschen" (Del) in the list takes it back to the unassigned ones.
    markiere({personal});
    QTest::keyClick(editor->vtvKoart, Qt::Key_Delete);
    EXPECT_EQ(zeile(personal)->Vorgaenger(), aufwand());
    EXPECT_EQ(liste().front(), QStringLiteral("KA1 Personalkosten|%1|").arg(koartBetrag(-1234.5)));

    // "wie Sachkonten": the room costs go where the rent account stands; the others stay.
    QTest::mouseClick(editor->nbWieSachkonten, Qt::LeftButton);
    EXPECT_EQ(zeile(raum)->Vorgaenger(), mietSumme);
    EXPECT_EQ(zeile(reise)->Vorgaenger(), aufwand());
    EXPECT_EQ(liste().at(1), QStringLiteral("KA2 Raumkosten|%1|i").arg(koartBetrag(0)));
    EXPECT_TRUE(editor->fLinks->IndexVon(zeile(raum)).isValid());

    // F12 stores the basis; read back, the room costs stand in the rent's sum.
    ui.services.ExpectMessage(QStringLiteral("Die Gliederung enthält Fehler:"), mrYes);
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    ASSERT_NE(basis.SearchByKoartID(raum), nullptr);
    EXPECT_EQ(basis.SearchByKoartID(raum)->Vorgaenger()->MyGUID(), mietSummeGUID);
    EXPECT_EQ(basis.SearchByKoartID(personal)->Vorgaenger()->Rec().LSubAllowed_Nr(), gaAufwand);
    EXPECT_EQ(basis.SearchByKoartID(personal)->Vorgaenger()->Level(), 2);
}

TEST_F(Kostenartzuordnung, TheTwoBasisEditorsNeverOpenSideBySide)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    ui.services.ExpectMessage(QStringLiteral("Kostenarten-Basisgliederung bitte vorher schließen!"), mrOk);
    befehl("miBWAStFinanzbuchhaltungBasisgliederungSachkonten");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(TfmEAKontozuordnungEdit2D::AktKontozuordnung().data(), nullptr);
    EXPECT_TRUE(editor->isVisible());

    // Closed, the ledger-account editor opens; then the cost-type editor is refused.
    QApplication::setActiveWindow(editor);
    editor->vtvGliederung->setFocus();
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Kontozuordnung"), mrNo);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Escape);
    EXPECT_EQ(ui.services.Pending(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(editor.isNull() || !editor->isVisible());
    if (editor)
        delete editor.data();
    befehl("miBWAStFinanzbuchhaltungBasisgliederungSachkonten");
    QPointer<TfmEAKontozuordnungEdit2D> konten = TfmEAKontozuordnungEdit2D::AktKontozuordnung();
    ASSERT_NE(konten.data(), nullptr);
    ui.services.ExpectMessage(QStringLiteral("Sachkonto-Basisgliederung bitte vorher schließen!"), mrOk);
    befehl("miBWASammKostenrechnungBasisgliederungKostenarten");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis().data(), nullptr);
    EXPECT_TRUE(konten->isVisible());
}

TEST_F(Kostenartzuordnung, TheListsColumnWidthsStayInTheUsersProfile)
{
    // The user's form profile, as the shell keeps it after the log-in.
    std::unique_ptr<TFormStates> eigene;
    if (!PersistentFormStates) {
        eigene = std::make_unique<TFormStates>();
        PersistentFormStates = eigene.get();
    }
    const auto zurueck = qScopeGuard([&] {
        if (editor)
            delete editor.data();
        if (eigene)
            PersistentFormStates = nullptr;
    });
    oeffneEditor();
    if (HasFatalFailure())
        return;
    const int breiten[] = {210, 95, 33};
    for (int i = 0; i < 3; ++i)
        editor->vtvKoart->header()->resizeSection(i, breiten[i]);
    delete editor.data();
    oeffneEditor();
    if (HasFatalFailure())
        return;
    // The last column fills the rest of the list, whatever its stored width.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(editor->vtvKoart->header()->sectionSize(i), breiten[i]) << "G" << i;
}

} // namespace

// In the cost-type basis a sum's value is never marked red, a cost type's own negative value is.
TEST_F(Kostenartzuordnung, ANegativeSumIsNotRedButANegativeCostTypeIs)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    // On the income side the personnel costs count negative, and so does their sum.
    TEAGliederungEx* summe = nullptr;
    for (TEAGliederungEx* g : editor->EAGliederung()->Lebende())
        if (g->Rec().LSubAllowed_Nr() == gaErtrag)
            for (TEAGliederungEx* k : g->Lebende())
                if (!k->Rec().fIstDaten && !summe)
                    summe = k;
    ASSERT_NE(summe, nullptr);
    ASSERT_TRUE(ziehe({zeile(personal)}, summe));
    const QModelIndex summeWert = editor->fLinks->IndexVon(summe).siblingAtColumn(1);
    const QModelIndex koartWert = editor->fLinks->IndexVon(zeile(personal)).siblingAtColumn(1);
    ASSERT_EQ(summeWert.data().toString(), koartBetrag(-1234.5));
    EXPECT_FALSE(summeWert.data(Qt::ForegroundRole).isValid()) << "the sum keeps the default colour";
    ASSERT_EQ(koartWert.data().toString(), koartBetrag(-1234.5));
    EXPECT_EQ(koartWert.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}
