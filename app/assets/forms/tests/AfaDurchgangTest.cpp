// A fixed asset's way through the program as a user goes it: the asset list opened from the main
// window's menu, a new asset entered by keys, previewed and saved, the depreciation of its first
// year booked through the main menu's posting window, a part of it disposed of in the next year,
// and the asset list and the partial values of that year printed to PDF from the evaluations
// window, with the figures the register computes.

#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaTeilwert.h"
#include "app/assets/forms/FAfaBuchen.h"
#include "app/assets/forms/FAfaEinstellungenD.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/assets/forms/FTeilwertabgangD2.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"
#include "app/assets/tests/AfaFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/UiServices.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

// An amount as the prints show it, whatever the user's separators: "10.000,00", "10000.00", …
QString zahl(Currency c)
{
    QString ganz = QString::number(qAbs(c.Raw()) / 10000);
    const QString cent = QStringLiteral("%1").arg((qAbs(c.Raw()) % 10000) / 100, 2, 10, QLatin1Char('0'));
    QString muster;
    for (int i = 0; i < ganz.size(); ++i) {
        if (i > 0 && (ganz.size() - i) % 3 == 0)
            muster += QStringLiteral("[.,' ]?");
        muster += ganz[i];
    }
    return (c.Raw() < 0 ? QStringLiteral("-") : QString()) + muster + QStringLiteral("[.,]") + cent;
}



class AfaDurchgang : public TAuswertungFenster<AfaFixture> {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        afaSachkonto = sachkonto("7000", saAufwand);
        hauptfenster();
        // The asset list opens inside the main window, as in the program.
        Application().SetMainForm(main);
        main->show();
    }
    void TearDown() override
    {
        for (TFormBaseBrowse* f : main->findChildren<TFormBaseBrowse*>())
            delete f;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        // The shared main window outlives the test hidden, as the evaluations' tests keep it.
        main->hide();
        TAuswertungFenster<AfaFixture>::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
    }

    // The asset list as the main menu's entry opens it.
    TfmAnlagegutB2* liste()
    {
        waehlen({"A&nlagenbuchhaltung", "&Anlagegüter verwalten..."});
        auto* b = qobject_cast<TfmAnlagegutB2*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmAnlagegutB2>()));
        EXPECT_NE(b, nullptr);
        if (b)
            afaAktiv(b);
        return b;
    }

    // The depreciation posted on the depreciation account, debit positive.
    Currency gebucht() const { return gebuchtAuf(afaSachkonto); }

    int32_t afaSachkonto = 0;
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
};

TEST_F(AfaDurchgang, ANewAssetIsSavedPostedDisposedOfInPartAndPrintedWithTheRegistersFigures)
{
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);

    // Insert in the empty register: the settings ask for the start date first, and get the
    // depreciation account beside it; then the asset is entered.
    ui.services.ExpectMessage(QStringLiteral("Sie müssen das AfA-Berechnungsstartdatum eingeben!"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [](TFormBase* f) {
        auto* e = qobject_cast<TfmAfaEinstellungenD*>(f);
        ASSERT_NE(e, nullptr);
        afaDatumTippen(e->edStartDatum, QStringLiteral("01012023"));
        afaTippen(e->edAbschreibungsKonto, QStringLiteral("7000"));
        afaTaste(e->nbOK, Qt::Key_Space);
    });
    ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [](TFormBase* f) {
        auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edCode->text(), QStringLiteral("AUTO"));
        afaTippen(d->edSachkontoNr, QStringLiteral("0400"));
        afaTippen(d->edBezeichnung1, QStringLiteral("Drehbank"));
        afaDatumTippen(d->edAnschaffungsdatum, QStringLiteral("15032023"));
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("10000"));
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("5"));
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("20"));
        EXPECT_TRUE(d->rbLinear->isChecked());
        // Applied, the years are previewed before anything is saved: a fifth a year.
        afaTaste(d->nbUebernehmen, Qt::Key_Space);
        ASSERT_GE(d->lvVorschau->topLevelItemCount(), 5);
        EXPECT_EQ(afaZeile(d->lvVorschau, 0), (QStringList {"- 31.12.2023", "-", QStringLiteral("+") + afaBetrag("10000"), afaBetrag("2000"), afaBetrag("8000"), afaBetrag("10000"), "-"}));
        EXPECT_EQ(afaZeile(d->lvVorschau, 4), (QStringList {"- 31.12.2027", afaBetrag("2000"), "-", afaBetrag("2000"), "-", "-", "-"})) << "written off in the fifth year";
        EXPECT_EQ(zeilen<TAnlagegut>(), 0) << "nothing is saved before the user saves";
        // F12 saves; the window then waits for the next new asset, Esc closes it.
        afaTaste(d->lvVorschau, Qt::Key_F12);
        EXPECT_EQ(zeilen<TAnlagegut>(), 1);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
    afaTaste(b->lvData, Qt::Key_Insert);
    ASSERT_EQ(zeilen<TAnlagegut>(), 1);
    EXPECT_EQ(MandantDivEinstellung->LAFA_StartDatum(), datum(2023, 1, 1));
    EXPECT_EQ(MandantDivEinstellung->LDefaultAfaAbschreibungsKonto_ID(), afaSachkonto);

    // The depreciation of 2023 booked from the main menu while the client works in 2023: the
    // settings still lack the low-value account and the document type, so they are asked for
    // first; the posting window then proposes December and F12 posts it.
    qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 90;
        r.SBezeichnung(QStringLiteral("AF"));
    });
    sachkonto("7010", saAufwand);
    TBuchungsjahr bj2023;
    bj2023.SetKeyID(j2023);
    bj2023.GetPB()->Curr();
    AktBuchungsJahr = &bj2023;
    ui.services.ExpectMessage(QStringLiteral("Abschreibungskonto für GWG fehlt in den AfA-Einstellungen!\r\n"
                                             "Belegart für AfA-Buchungen fehlt in den AfA-Einstellungen!"),
                              mrOk);
    ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [](TFormBase* f) {
        auto* e = qobject_cast<TfmAfaEinstellungenD*>(f);
        ASSERT_NE(e, nullptr);
        afaTippen(e->edAbschreibungsKontoGWG, QStringLiteral("7010"));
        afaTippen(e->edBelegart, QStringLiteral("90"));
        afaTaste(e->nbOK, Qt::Key_Space);
    });
    // Without the system databases the window's start-up asked the program to end, which the
    // logging wait window of the cost-split check would take for an abort.
    Application().ResetTerminated();
    afaMenueTasten(main, {Qt::Key_N, Qt::Key_B});
    TfmAfaBuchen* buchen = TfmAfaBuchen::Offen();
    ASSERT_NE(buchen, nullptr);
    ASSERT_TRUE(buchen->cbBuchen[11]->isChecked());
    afaTaste(buchen->nbOk, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmAfaBuchen::Offen(), nullptr);
    AktBuchungsJahr = &jahr2024;
    {
        TManyAfaManager soll;
        soll.SBuchungsjahr(&bj2023);
        const std::vector<TAfaListenZeile> z = AfaAnlagenliste(soll);
        ASSERT_EQ(z.size(), 1u);
        EXPECT_EQ(gebucht(), z[0].AfaJahr) << "the journal holds the register's depreciation of the year";
    }
    EXPECT_EQ(gebucht(), C("2000"));

    // 4,000 of the 10,000 leave on 20.03.2024 for 3,500: the list shows the year 2024.
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [this](TFormBase* f) {
        auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen"));
        ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [](TFormBase* f) {
            auto* t = qobject_cast<TfmTeilwertabgangD2*>(f);
            ASSERT_NE(t, nullptr);
            afaDatumTippen(t->edDatum, QStringLiteral("20032024"));
            afaTaste(t->rbTeilwertabgang, Qt::Key_Space);
            ASSERT_TRUE(t->rbTeilwertabgang->isChecked());
            afaTippen(t->beBetrag, QStringLiteral("4000"));
            afaTippen(t->beErloes, QStringLiteral("3500"));
            afaTaste(t->nbOk, Qt::Key_Space);
        });
        afaTaste(d->bnAbgang, Qt::Key_Space);
        // The first half depreciates 1,000 of the whole; 40 % of the 7,000 left then goes out,
        // and the 6,000 kept lose 600 in the second half.
        ASSERT_GE(d->lvVorschau->topLevelItemCount(), 2);
        EXPECT_EQ(afaZeile(d->lvVorschau, 1), (QStringList {"- 31.12.2024", afaBetrag("8000"), afaBetrag("-2800"), afaBetrag("1600"), afaBetrag("3600"), "-", afaBetrag("-4000")}));
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("Abbrechen"));
        afaTaste(d->lvVorschau, Qt::Key_F12);
    });
    afaTaste(b->lvData, Qt::Key_Return);
    ASSERT_EQ(zeilen<TTeilwertAbgang>(), 1);

    // The asset list of 2024 from the evaluations window: its row as the register computes it.
    waehlen({"A&nlagenbuchhaltung", "A&uswertungen", "AfA nach Anlagegütern..."});
    TfmBuchhaltungAuswertung* f = fenster(81);
    ASSERT_NE(f, nullptr);
    TManyAfaManager soll;
    soll.SBuchungsjahr(&jahr2024);
    const std::vector<TAfaListenZeile> z = AfaAnlagenliste(soll);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].AnlagewertEnde, C("6000"));
    EXPECT_EQ(z[0].AfaJahr, C("1600"));
    EXPECT_EQ(z[0].AfaKumuliert, C("2400")) << "2,000 and 1,600, less the 1,200 that left with the part";
    EXPECT_EQ(z[0].BuchwertAnfang, C("8000"));
    EXPECT_EQ(z[0].BuchwertEnde, C("3600"));
    QString s = druckeNachPdf(f, tmp.file(QStringLiteral("anlagen.pdf")));
    const QString anlagenZeile = QStringLiteral("0400 .*Drehbank +15.03.2023") + QStringLiteral(" +%1").arg(zahl(z[0].AnlagewertAnfang))
                               + QStringLiteral(" +%1").arg(zahl(z[0].Zugang)) + QStringLiteral(" +%1").arg(zahl(z[0].Abgang))
                               + QStringLiteral(" +%1").arg(zahl(z[0].AnlagewertEnde)) + QStringLiteral(" +%1").arg(zahl(z[0].AfaJahr))
                               + QStringLiteral(" +%1").arg(zahl(z[0].AfaKumuliert)) + QStringLiteral(" +%1").arg(zahl(z[0].BuchwertAnfang))
                               + QStringLiteral(" +%1").arg(zahl(z[0].BuchwertEnde));
    EXPECT_TRUE(s.contains(QRegularExpression(anlagenZeile))) << anlagenZeile.toStdString() << "\n" << s.toStdString();

    // The partial values of 2024 (the service menu's entry): the book value, above 15 % of the
    // 6,000 left, is the account's partial value.
    TfmMainFibu::EnableMenu(main->HauptMenue(QStringLiteral("Intern")));
    waehlen({"Intern", "drucken (alt)", "Teilwertberechnung..."});
    f = fenster(102);
    ASSERT_NE(f, nullptr);
    TAfaTeilwertMgr teilwert;
    teilwert.Start();
    ASSERT_EQ(teilwert.TeilwertListe().Count(), 1);
    const TAfaTeilwertSachkontosumme& summe = *teilwert.TeilwertListe().GetItem(0);
    EXPECT_EQ(summe.BuchwertNormal, C("3600"));
    EXPECT_EQ(summe.TeilwertNormal, C("3600"));
    s = druckeNachPdf(f, tmp.file(QStringLiteral("teilwert.pdf")));
    const QString teilwertZeile = QStringLiteral("0400.* %1 +%2").arg(zahl(summe.BuchwertNormal), zahl(summe.TeilwertNormal));
    EXPECT_TRUE(s.contains(QRegularExpression(teilwertZeile))) << teilwertZeile.toStdString() << "\n" << s.toStdString();
}

} // namespace
