// The balance overview of one month: a row per cost type and cost kind with a balance, a column
// per cost centre and cost object, summed over the booking kinds whose boxes are checked.

#include "app/costtools/FKoreSaldoUebersicht.h"
#include "app/costtools/tests/FensterTippen.h"
#include "app/costtools/tests/UmlageFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuMenu.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/mainwindow/tests/MitHauptfenster.h"
#include "app/masterdata/FSachkontoKstD.h"

#include "datamodel/records/DMandantKlBetrag.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

class SaldenUebersicht : public UmlageLauf_ {
protected:
    // The list as "row: cell cell ..." and its column captions.
    static QStringList zeilen(TfmKoreSaldoUebersicht* d)
    {
        QStringList r;
        for (int i = 0; i < d->lvSalden->topLevelItemCount(); ++i) {
            QStringList z;
            for (int c = 1; c < d->lvSalden->columnCount(); ++c)
                z << d->lvSalden->topLevelItem(i)->text(c);
            r << d->lvSalden->topLevelItem(i)->text(0) + QStringLiteral(": ") + z.join(u' ');
        }
        return r;
    }
    static QStringList koepfe(TfmKoreSaldoUebersicht* d)
    {
        QStringList r;
        for (int c = 0; c < d->lvSalden->columnCount(); ++c)
            r << d->lvSalden->headerItem()->text(c);
        return r;
    }
    static void ankreuzen(TfmKoreSaldoUebersicht* d, std::initializer_list<QCheckBox*> an)
    {
        for (QCheckBox* c : {d->cbHaendisch, d->cbBuchh, d->cbWaelzen, d->cbUmlegen})
            if (c->isChecked() != (std::find(an.begin(), an.end(), c) != an.end())) {
                c->setFocus();
                buchenDTaste(d, Qt::Key_Space);
            }
    }
    static void start(TfmKoreSaldoUebersicht* d)
    {
        d->nbStart->setFocus();
        buchenDTaste(d, Qt::Key_Space);
    }
    static QString b(const char* betrag) { return BetragString(C(betrag)); }
};

TEST_F(SaldenUebersicht, TheCheckedBookingKindsAreSummedPerCostTypeKindAndColumn)
{
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    handBewegung(kbHaendisch, kst["K2"], 0, "100");
    handBewegung(kbHaendisch, 0, ktr, "25,50");
    gemeinkosten("1", "900,00");
    schluessel(true, beProzent, {{"K2", "50"}, {"K3", "50"}});
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    int arten = 0;
    {
        TBaseKostenart a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            ++arten;
    }

    bool imMenue = false;
    for (const TMainMenuEntry& e : MainMenuEntries())
        imMenue = imMenue
            || (QString::fromUtf16(e.Name) == QLatin1String("Saldenbersicht1") && QString::fromUtf16(e.Pfad) == QLatin1String("Intern|Kore")
                && QString::fromUtf16(e.Caption) == QStringLiteral("S&aldenübersicht..."));
    EXPECT_TRUE(imMenue) << "the main menu's entry";
    auto befehl = FMainFibuModulBefehle().value(QStringLiteral("Saldenbersicht1"));
    ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
    ui.services.ExpectModal(QStringLiteral("fmKoreSaldoUebersicht"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKoreSaldoUebersicht*>(form);
        aktivieren(d);
        EXPECT_EQ(d->Caption(), QStringLiteral("fmKoreSaldoUebersicht"));
        // No month typed: refused at the field, nothing listed.
        ui.services.ExpectMessage(QStringLiteral("Monat muss zwischen 1 und 12 liegen!"), mrOk);
        start(d);
        EXPECT_EQ(d->lvSalden->columnCount(), 0);
        feldTippen(d, d->edMonat, QStringLiteral("3"));
        feldTippen(d, d->edJahr, QStringLiteral("2024"));

        // No box: every sum is 0, so the columns stand without rows; every row built is counted.
        start(d);
        const QStringList spalten {QStringLiteral("Koart - Ktr/Kst"), QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"), QStringLiteral("T1")};
        EXPECT_EQ(koepfe(d), spalten);
        EXPECT_EQ(d->lvSalden->topLevelItemCount(), 0);
        EXPECT_EQ(d->lbCount->text(), QString::number(2 * arten));

        // Calculatory bookings only: the fixed hand-typed movements, no variable row.
        ankreuzen(d, {d->cbHaendisch});
        start(d);
        EXPECT_EQ(zeilen(d), (QStringList {QStringLiteral("KA1 F: - ") + b("100") + QStringLiteral(" - ") + b("25,50")}));
        EXPECT_EQ(d->lbCount->text(), QString::number(2 * arten)) << "rows dropped for being 0 count too";

        // Every kind: the booked overheads of K1 went on to K2 and K3 by the key.
        ankreuzen(d, {d->cbHaendisch, d->cbBuchh, d->cbWaelzen, d->cbUmlegen});
        start(d);
        Currency k1, k2, k3;
        for (int i = 0; i < d->lvSalden->topLevelItemCount(); ++i) {
            auto wert = [&](int c) { return BetragToFloat(d->lvSalden->topLevelItem(i)->text(c)); };
            k1 += wert(1);
            k2 += wert(2);
            k3 += wert(3);
        }
        EXPECT_EQ(k1, Currency()) << zeilen(d).join(u'\n').toStdString();
        EXPECT_EQ(k2, C("550"));
        EXPECT_EQ(k3, C("450"));
        // Allocations alone: K1 gives what K2 and K3 take.
        ankreuzen(d, {d->cbUmlegen});
        start(d);
        bool k1Gibt = false;
        for (const QString& z : zeilen(d))
            k1Gibt = k1Gibt || z.contains(b("-900"));
        EXPECT_TRUE(k1Gibt) << zeilen(d).join(u'\n').toStdString();
        buchenDTaste(d, Qt::Key_Escape);
        if (d->ModalResult() == mrNone)
            d->SetModalResult(mrCancel);
    });
    befehl(nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The list of every ledger account's cost-accounting rows, from the main window's service menu.
class SachkontoKstListe : public MitHauptfenster<SaldenUebersicht> {
protected:
    template <class R>
    static int32_t benannt(const char* code, const char* name)
    {
        return qktest::MandantTestDb::Insert<R>([&](R& r) {
                   r.SCode(QString::fromLatin1(code));
                   r.SBezeichnung(QString::fromLatin1(name));
               })->fID;
    }
    static QStringList zeilen(TfmSachkontoKstB* b)
    {
        QStringList r;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
            QStringList z;
            for (int c = 0; c < 4; ++c)
                z << b->lvData->topLevelItem(i)->text(c);
            r << z.join(u'|');
        }
        return r;
    }
};

TEST_F(SachkontoKstListe, TheServiceMenuListsEveryAccountRowByItsNamesAndOpensItInTheAccountsDetail)
{
    const int32_t stelle = benannt<TBaseKostenstelle>("K9", "Werkstatt");
    const int32_t art = benannt<TBaseKostenart>("KA9", "Material");
    const int32_t traeger = benannt<TBaseKostentraeger>("T9", "Auftrag");
    const int32_t sk = sachkonto("6100", saAufwand);
    sachkontoAendern(kontoVon(sk), [](TBaseSachkonto& s) {
        s.SBezeichnung(QStringLiteral("Reparaturen"));
        s.SKostenrechnung_Nr(kkKstUndKtr);
    });
    qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
        a.fSachkonto_ID = sk;
        a.fKostenstelle_ID = stelle;
        a.fKostenart_ID = art;
        a.fKostentraeger_ID = traeger;
        a.SAufteilungsart_Nr(atProzent);
        a.fWert = C("100");
    });

    // Hidden until the service mode opens the internal menu.
    TfmMainFibu::EnableMenu(main->HauptMenue(QStringLiteral("Intern")));
    hauptMenueWaehlen(main, {"Intern", "Kore", "Sachkonto <-> Kostenstellen..."});
    TfmSachkontoKstB* b = TfmSachkontoKstB::Offen();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Sachkonto <-> Kostenstellen"));
    QStringList koepfe;
    for (int c = 0; c < 4; ++c)
        koepfe << b->lvData->headerItem()->text(c);
    EXPECT_EQ(koepfe, (QStringList {QStringLiteral("Sachkonto"), QStringLiteral("Stelle"), QStringLiteral("Art"), QStringLiteral("Träger")}));
    // The fixture's row of account 6000 (no names) and the named row of 6100.
    EXPECT_TRUE(zeilen(b).contains(QStringLiteral("Reparaturen|Werkstatt|Material|Auftrag"))) << zeilen(b).join(u'\n').toStdString();
    EXPECT_EQ(b->lvData->topLevelItemCount(), 2);
    // A second call brings the one list to the front.
    hauptMenueWaehlen(main, {"Intern", "Kore", "Sachkonto <-> Kostenstellen..."});
    EXPECT_EQ(TfmSachkontoKstB::Offen(), b);
    EXPECT_FALSE(b->nbNeu->isVisible()) << "a row is made in its account's detail";
    // A name changed meanwhile shows once the list is refreshed.
    gebucht([&] {
        TBaseKostenstelle k;
        ASSERT_TRUE(Kore::LiesID(k, stelle));
        k.SBezeichnung(QStringLiteral("Halle"));
        k.GetPB()->Update();
    });
    aktivieren(b->window());
    b->lvData->setFocus();
    buchenDTaste(b->window(), Qt::Key_F5);
    EXPECT_TRUE(zeilen(b).contains(QStringLiteral("Reparaturen|Halle|Material|Auftrag"))) << zeilen(b).join(u'\n').toStdString();

    // Enter opens the row in the account row's detail beside the list, the account shown.
    aktivieren(b->window());
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        if (b->lvData->topLevelItem(i)->text(0) == QStringLiteral("Reparaturen"))
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    b->lvData->setFocus();
    buchenDTaste(b->window(), Qt::Key_Return);
    auto* d = qobject_cast<TfmSachkontoKstD*>(b->detailForm());
    ASSERT_NE(d, nullptr) << "no detail open";
    EXPECT_EQ(d->edSachkonto->text(), QStringLiteral("6100"));
    EXPECT_EQ(d->edSachkontoBez->text(), QStringLiteral("Reparaturen"));
    EXPECT_EQ(d->edKostenstelle->edit->text(), QStringLiteral("K9"));
    EXPECT_EQ(d->edKostentraeger->edit->text(), QStringLiteral("T9"));
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Closing the list lets the main window's reference go.
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmSachkontoKstB::Offen(), nullptr);
}
