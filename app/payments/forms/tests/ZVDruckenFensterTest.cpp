// Printing runs as the user meets it: the output menu of the run list names the form of the
// run's payment kind, its print dialog prints the transfer form with the print dialog of the
// chain, and only a print that went out freezes the lines' bank data and marks the run printed.

#include "app/payments/forms/FZVDrucken.h"
#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/printing/FDruckenD.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QMenu>

namespace {

class ZVDruckenFenster : public ZahlungsvorschlagFenster {
protected:
    void TearDown() override
    {
        ListenDruck::SetDruckDialogHook({});
        ZahlungsvorschlagFenster::TearDown();
    }
    // "&Ausgeben..." pressed: the output menu that pops up.
    QMenu* ausgeben(TfmZahlungsverkehrB* b)
    {
        taste(b->nbDrucken, Qt::Key_Space);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(m, nullptr);
        return m;
    }
    // The entry chosen in the open menu with the arrow keys and Enter.
    static void waehle(QMenu* m, QAction* a)
    {
        for (int i = 0; i < 10 && m->activeAction() != a; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        ASSERT_EQ(m->activeAction(), a);
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QStringList sichtbareTexte(QMenu* m)
    {
        QStringList r;
        for (QAction* a : m->actions())
            if (a->isVisible())
                r << a->text();
        return r;
    }
    // The run list with the run of the kind current.
    TfmZahlungsverkehrB* listeMit(int32_t lauf, const char* befehl = "miAuswertungenLieferantenZahlungsvorschlaege")
    {
        TfmZahlungsverkehrB* b = menue(befehl);
        if (!b)
            return nullptr;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->data(0, Qt::UserRole).toInt() == lauf)
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
        return b;
    }
    std::vector<int32_t> zeilenVon(int32_t lauf)
    {
        std::vector<int32_t> ids;
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fZahlungsverkehr_ID == lauf)
                ids.push_back(z.fID);
        return ids;
    }
    static TZahlungstatus statusVon(int32_t lauf)
    {
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, lauf));
        return zv.LStatus_Nr();
    }
};

TEST_F(ZVDruckenFenster, TheTransferFormPrintsFromTheOutputMenuAndFreezesTheLinesOnlyWhenItWentOut)
{
    const int32_t lauf = neuerLauf(fensterTag(3, 10));
    hinzufuegen(lauf, rechnung("R1", "100", fensterTag(2, 1)));
    const std::vector<int32_t> zeilen = zeilenVon(lauf);
    ASSERT_EQ(zeilen.size(), 1u);
    TZahlungsverkehrZeile vorher;
    ASSERT_TRUE(OPLiesID(vorher, zeilen[0]));
    ASSERT_EQ(vorher.fAdresse_Bank_ID, verbindung);
    ASSERT_LT(vorher.fZeilennummer, 1000);

    TfmZahlungsverkehrB* b = listeMit(lauf);
    ASSERT_NE(b, nullptr);
    QMenu* m = ausgeben(b);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(sichtbareTexte(m), (QStringList {QStringLiteral("Zahlungsvorschlags&liste..."), QStringLiteral("SEPA-Überweisung drucken..."),
                                               QStringLiteral("&Überweisungsmitteilung...")}));

    qktest::TempFolder ordner;
    const QString pdf = ordner.path() + QStringLiteral("/Ueberweisung.pdf");
    bool abbrechen = true;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        d.rbDatei->click();
        d.rbPDF->click();
        d.edAdressierung->setText(pdf);
        return !abbrechen;
    });
    ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZVDrucken*>(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Zahlungsvorschläge - Drucken"));
        EXPECT_EQ(d->nbSeiten->currentWidget(), d->tsZahlung);
        TfmZVDrucken::TFormularZeile* z = d->Zeile(37);
        ASSERT_NE(z, nullptr);
        // Only the row of the run's kind; without a form of the client the program's own.
        for (const auto& r : d->fZahlung)
            EXPECT_EQ(r.drucken->isVisible(), r.listenId == 37) << r.listenId;
        EXPECT_EQ(z->label->text(), QStringLiteral("I&nlandsüberweisung:"));
        EXPECT_EQ(z->edit->text(), QStringLiteral("1"));
        EXPECT_EQ(z->name->text(), QStringLiteral("Überweisungen"));

        // The print dialog cancelled: nothing printed, nothing changed.
        taste(z->drucken, Qt::Key_Space);
        EXPECT_FALSE(QFile::exists(pdf));
        TZahlungsverkehrZeile zeile;
        ASSERT_TRUE(OPLiesID(zeile, zeilen[0]));
        EXPECT_EQ(zeile.fAdresse_Bank_ID, verbindung);
        EXPECT_EQ(statusVon(lauf), zsVorschlag);

        abbrechen = false;
        taste(z->drucken, Qt::Key_Space);
        EXPECT_TRUE(QFile::exists(pdf));
        taste(z->drucken, Qt::Key_Escape);
    });
    waehle(m, b->miAuswertung);
    EXPECT_EQ(ui.services.Pending(), 0);

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, lief));
    // One transfer: the vendor, its IBAN and BIC, the amount (either separator), the invoice as purpose.
    EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(konto.LKtonr().trimmed()) + QStringLiteral(" +")
                                                 + QRegularExpression::escape(konto.LKurztext().trimmed())
                                                 + QStringLiteral(" +AT483200000012345864 +GIBAATWWXXX +100[.,]00"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("R1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AT611904300234573201"))) << "the house bank: " << text.toStdString();

    // The line keeps the bank data it was printed with; the run counts as printed.
    TZahlungsverkehrZeile zeile;
    ASSERT_TRUE(OPLiesID(zeile, zeilen[0]));
    EXPECT_EQ(zeile.fAdresse_Bank_ID, 0);
    EXPECT_GE(zeile.fZeilennummer, 1000);
    EXPECT_EQ(zeile.LAB_Bankkonto().trimmed(), QStringLiteral("AT483200000012345864"));
    EXPECT_EQ(zeile.LAB_BANK_Swiftcode().trimmed(), QStringLiteral("GIBAATWWXXX"));
    EXPECT_EQ(zeile.fAB_Code, 1);
    EXPECT_EQ(statusVon(lauf), zsGedruckt);
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Gedruckt")});
    EXPECT_TRUE(b->nbZuruecksetzen->isEnabled());
}

TEST_F(ZVDruckenFenster, EachPaymentKindShowsTheRowOfItsFormListOrNone)
{
    // The first kind has no text of its own and keeps the entry's caption.
    const struct {
        TZV_Zahlart art;
        const char* eintrag;
        int liste;
    } faelle[] = {
        {zzOhne, "Drucken...", 0},
        {zzBankeinzug, "Bankeinzug drucken...", 0},
        {zzPosteinzug, "Posteinzug drucken...", 0},
        {zzInlandUeberw, "Inlandsüberweisung drucken...", 37},
        {zzInlandScheck, "Inlandsscheck drucken...", 38},
        {zzAuslandueb, "Auslandsüberweisung drucken...", 39},
        {zzAuslandscheck, "Auslandsscheck drucken...", 79},
        {zzSEPAUeberw, "SEPA-Überweisung drucken...", 37},
        {zzSEPAEinzug, "SEPA-Bankeinzug drucken...", 0},
        {zzSEPAUeberw2, "SEPA-Überweisung drucken...", 37},
        {zzSEPAEinzug2, "SEPA-Bankeinzug drucken...", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.art));
        const int32_t lauf = neuerLauf(fensterTag(3, 10), zvZahlung, f.art);
        TfmZahlungsverkehrB* b = listeMit(lauf);
        ASSERT_NE(b, nullptr);
        QMenu* m = ausgeben(b);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(b->miAuswertung->text(), QString::fromUtf8(f.eintrag));
        ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* fm) {
            auto* d = static_cast<TfmZVDrucken*>(fm);
            for (const auto& r : d->fZahlung) {
                EXPECT_EQ(r.edit->isVisible(), int(r.listenId) == f.liste) << r.listenId;
                EXPECT_EQ(r.label->isVisible(), int(r.listenId) == f.liste) << r.listenId;
            }
            taste(d->nbSchliessen, Qt::Key_Space);
        });
        waehle(m, b->miAuswertung);
        EXPECT_EQ(ui.services.Pending(), 0);
        // A run without lines prints nothing and stays a proposal.
        EXPECT_EQ(statusVon(lauf), zsVorschlag);
    }
}

TEST_F(ZVDruckenFenster, ACollectionRunOffersItsListAndAdvicesWhichSayTheyAreNotThereYet)
{
    const int32_t lauf = neuerLauf(fensterTag(3, 10), zvEinziehung, zzSEPAEinzug);
    TfmZahlungsverkehrB* b = listeMit(lauf, "miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    QMenu* m = ausgeben(b);
    ASSERT_NE(m, nullptr);
    // Collection runs print no form from the list.
    EXPECT_EQ(sichtbareTexte(m), (QStringList {QStringLiteral("Einziehungsvorschlags&liste..."), QStringLiteral("&Einziehungsmitteilung...")}));
    ui.services.ExpectMessage(QStringLiteral("Die Mitteilungen eines Zahlungslaufs"), 1);
    waehle(m, b->miMitteilung);
    m = ausgeben(b);
    ASSERT_NE(m, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Die Vorschlagsliste eines Zahlungslaufs"), 1);
    waehle(m, b->miListe);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
