// The standard print forms the program ships, each printed as a user prints it on a client the
// program's first start made: the month's partners and vouchers typed, the list's window opened
// from its menu entry, its options typed where the list needs them, printed with F12 into a PDF
// and read back as an outside reader sees it. Every printed row is a pattern of what the test
// typed or of a sum worked out from it; no field shows an error and every page its real total.

#include "ErsterMonat.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/structureeditors/FGliederkopf.h"

#include "app/accountingreports/AuswertungDatum.h"
#include "base/controls/CCtrls.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace erstermonat {

class Standardformulare : public ErsterMonat {
protected:
    static void angeklickt(TfmMainFibu& main, const QStringList& pfad) { menueGeklickt(main, pfad); }
    // The month typed on a client whose installation runs in the service mode, as a support
    // session switches it on, for the lists of the internal menu.
    int monatImServiceModus(const std::function<void(TfmMainFibu&)>& weiter)
    {
        mandantAngelegt(QString::fromLatin1(m().nation));
        if (testing::Test::HasFatalFailure())
            return -1;
        wiederAnmeldenErwarten();
        if (const int rc = serviceModusEinschalten(false); rc != 0)
            return rc;
        wiederAnmeldenErwarten();
        return starten([&](TfmMainFibu& main) {
            ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
            ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
            ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
            weiter(main);
        });
    }
    // A main-menu entry chosen with keys, or with the mouse where its menu has no access key.
    static void waehlen(TfmMainFibu& main, const QStringList& pfad)
    {
        if (pfad.first().contains(u'&'))
            menue(main, pfad);
        else
            angeklickt(main, pfad);
    }
    // The list a menu entry opened inside the main window, active.
    template <class B>
    static B* liste(TfmMainFibu& main, const QStringList& pfad)
    {
        waehlen(main, pfad);
        QApplication::processEvents();
        QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
        B* b = sub ? qobject_cast<B*>(sub->widget()) : nullptr;
        EXPECT_NE(b, nullptr) << "the list did not open: " << pfad.join(u'>').toStdString();
        if (b)
            aktiv(b);
        return b;
    }
    // The evaluations window a menu entry opened, active.
    TfmBuchhaltungAuswertung* auswertungOeffnen(TfmMainFibu& main, const QStringList& pfad)
    {
        waehlen(main, pfad);
        QApplication::processEvents();
        auto* f = qobject_cast<TfmBuchhaltungAuswertung*>(QApplication::activeWindow());
        EXPECT_NE(f, nullptr) << "no evaluation window opened: " << pfad.join(u'>').toStdString();
        if (f)
            aktiv(f);
        return f;
    }
};

// The lists whose window asks for an account or a period before it prints: each with what the
// user types there, and the rows its print must show.
TEST_P(Standardformulare, ListsThatAskForTheirOptionsPrintWhatTheUserChose)
{
    struct TFall {
        QStringList pfad;
        int16_t liste;
        const char* formular;
        std::function<void(TfmBuchhaltungAuswertung*)> optionen;
        QStringList zeilen;
    };
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        // The tax office the returns name, typed as the user types it before the first return.
        ASSERT_NO_FATAL_FAILURE(finanzamtEinrichten(main));
        const TSummen s = summen();
        const QString kassa = QString::fromLatin1(m().kassa);
        const auto konto = [](const QString& nr) {
            return [nr](TfmBuchhaltungAuswertung* f) { feld(f->edKBKontoVon, nr); };
        };
        // The cash expense, credited on the cash account; the first invoice's net revenue.
        const TBeleg& ausgabe = m().belege.back();
        const TBeleg& rechnung = m().belege.front();
        const Currency netto = geld(QString::fromLatin1(rechnung.brutto)) - steuerAusBrutto(geld(QString::fromLatin1(rechnung.brutto)), rechnung.satz);
        const QString betragAusgabe = gedruckt(geld(QString::fromLatin1(ausgabe.brutto))).pattern();
        const QString betragNetto = gedruckt(netto).pattern();
        const TFall faelle[] = {
            {{QStringLiteral("&Auswertungen"), QStringLiteral("&Sachkonten"), QStringLiteral("K&assabericht...")},
             87,
             "Kontoblatt",
             konto(kassa),
             {QStringLiteral("22\\.01\\.2026\\s+%1\\s+%2\\s.*%3").arg(QString::fromLatin1(ausgabe.nummer), QString::fromUtf8(ausgabe.text), betragAusgabe)}},
            {{QStringLiteral("&Auswertungen"), QStringLiteral("&Journale"), QStringLiteral("&Kontoblatt...")},
             17,
             nullptr,
             konto(QString::fromLatin1(m().erloese.at(rechnung.satz))),
             {QStringLiteral("15\\.01\\.2026\\s+%1\\s+%2\\s.*%3").arg(QString::fromLatin1(rechnung.nummer), QString::fromUtf8(rechnung.text), betragNetto)}},
            // The period is the fiscal year's until the user narrows it; the month has no
            // cross-border services, so the lists print their heads.
            {{QStringLiteral("Steuern und &Meldungen"), QStringLiteral("&Grenzüberschreitender Dienstleistungsverkehr"),
              QStringLiteral("&Dienstleistungsverkehr...")},
             98,
             "Dienstleistungsverkehr",
             [](TfmBuchhaltungAuswertung* f) {
                 EXPECT_EQ(Auswertung::datum(f->edLBVonDatum), QDate(2026, 1, 1));
                 EXPECT_EQ(Auswertung::datum(f->edLBBisDatum), QDate(2026, 12, 31));
             },
             {}},
            {{QStringLiteral("Steuern und &Meldungen"), QStringLiteral("&Grenzüberschreitender Dienstleistungsverkehr"),
              QStringLiteral("Dienstleistungsverkehr-&Protokoll...")},
             99,
             "Dienstleistungsverkehr",
             [](TfmBuchhaltungAuswertung* f) {
                 datumTippen(f->edLBVonDatum, "01012026");
                 datumTippen(f->edLBBisDatum, "31032026");
             },
             {}},
            {{QStringLiteral("Intern"), QStringLiteral("Ge&tränkesteuer"), QStringLiteral("&Getränkesteuer-Erklärung")},
             69,
             "Getränkesteuer-Erklärung",
             [](TfmBuchhaltungAuswertung* f) {
                 datumTippen(f->edGSDatumVon, "01012026");
                 datumTippen(f->edGsDatumBis, "31012026");
             },
             {}},
            {{QStringLiteral("Intern"), QStringLiteral("drucken (alt)"), QStringLiteral("Teilwertberechnung...")}, 102, "Teilwertberechnung", {}, {}},
            {{QStringLiteral("Kostenrechnung"), QStringLiteral("A&uswertungen"), QStringLiteral("Sachkontosalden...")}, 105, "Kore/Fibu Salden", {}, {}},
            // The trial print of the OSS return, which writes no file; the month sold nothing
            // under the scheme.
            {{QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("&Moss...")},
             119,
             "MOSS",
             [](TfmBuchhaltungAuswertung* f) {
                 setzeFokus(f->cbMossProbedruck);
                 if (!f->cbMossProbedruck->isChecked())
                     taste(Qt::Key_Space);
                 EXPECT_TRUE(f->cbMossProbedruck->isChecked());
             },
             {}},
            // The month has no cost accounting: the cross tables print their heads and period.
            {{QStringLiteral("Kostenrechnung"), QStringLiteral("A&uswertungen"), QStringLiteral("Kostenstellen Salden/Budget...")},
             82,
             "Kostenstellen Salden/Budget",
             {},
             {QStringLiteral("Zeitraum:\\s+01\\.01\\.2026\\s+bis\\s+31\\.12\\.2026")}},
            {{QStringLiteral("Kostenrechnung"), QStringLiteral("A&uswertungen"), QStringLiteral("Kostenträger Salden/Budget...")},
             83,
             "Kostenträger Salden/Budget",
             {},
             {QStringLiteral("Zeitraum:\\s+01\\.01\\.2026\\s+bis\\s+31\\.12\\.2026")}},
        };
        (void)s;
        for (const TFall& fall : faelle) {
            SCOPED_TRACE(fall.pfad.join(u'>').toStdString());
            TfmBuchhaltungAuswertung* f = auswertungOeffnen(main, fall.pfad);
            ASSERT_NE(f, nullptr);
            if (fall.formular)
                EXPECT_EQ(f->edFormularBez->text(), QString::fromUtf8(fall.formular)) << "the standard form is proposed";
            if (fall.optionen)
                fall.optionen(f);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            const QString text = mitF12(f, QStringLiteral("liste%1.pdf").arg(fall.liste));
            EXPECT_EQ(ui.services.Pending(), 0);
            seitenOhneFehler(text, fall.pfad.last());
            for (const QString& z : fall.zeilen)
                EXPECT_TRUE(text.contains(QRegularExpression(z, QRegularExpression::MultilineOption))) << z.toStdString() << "\n" << text.toStdString();
            schliessen(f);
        }
        // The EU sales list on its standard form: the month sold nothing to other member states,
        // which it says instead of printing an empty return.
        TfmBuchhaltungAuswertung* zm = auswertungOeffnen(
            main, {QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("&ZM (U13)...")});
        ASSERT_NE(zm, nullptr);
        EXPECT_EQ(zm->edFormularBez->text(), QStringLiteral("ZM")) << "the standard form is proposed";
        bool dialog = false;
        ListenDruck::SetDruckDialogHook([&dialog](TfmDruckenD&) {
            dialog = true;
            return false;
        });
        ui.services.ExpectMessage(QStringLiteral("Für den Zeitraum 01.2026 bis 01.2026 existieren keine Buchungen, welche auf der ZM angeführt werden müssen."), mrOk);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        ListenDruck::SetDruckDialogHook({});
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(dialog) << "nothing to print";
        schliessen(zm);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The classic structure lists of a client without a structure of their kind name the structure
// to make and where; once the user made a balance sheet, a P&L and key figures in their lists,
// those lists print every account of the month with its balance.
TEST_P(Standardformulare, TheClassicStructureListsAskForTheirStructureAndPrintTheOneTheUserMade)
{
    struct TListe {
        QStringList pfad;
        int16_t liste;
        const char* fehlt; // the structure the message names
    };
    const QString auswertungen = QStringLiteral("&Auswertungen"), guvBilanz = QStringLiteral("&G.u.V./Bilanz"),
                  ohneWerte = QStringLiteral("Gliederung &ohne Werte"), kore = QStringLiteral("Kostenrechnung"),
                  koreAusw = QStringLiteral("A&uswertungen");
    const TListe listen[] = {
        {{auswertungen, guvBilanz, QStringLiteral("&G.u.V./Budget...")}, 21, "GuV-Gliederung"},
        {{auswertungen, guvBilanz, QStringLiteral("&Bilanz...")}, 22, "Bilanzgliederung"},
        {{auswertungen, guvBilanz, ohneWerte, QStringLiteral("&G.u.V....")}, 23, "GuV-Gliederung"},
        {{auswertungen, guvBilanz, ohneWerte, QStringLiteral("&Bilanz...")}, 24, "Bilanzgliederung"},
        {{auswertungen, guvBilanz, QStringLiteral("&Kennzahlen...")}, 64, "Kennzahlen-Gliederung"},
        {{auswertungen, guvBilanz, ohneWerte, QStringLiteral("&Kennzahlen...")}, 65, "Kennzahlen-Gliederung"},
        {{kore, koreAusw, ohneWerte, QStringLiteral("S&ummenkostenstellen...")}, 25, "Summenkostenstellen-Gliederung"},
        {{kore, koreAusw, ohneWerte, QStringLiteral("Su&mmenkostenträger...")}, 26, "Summenkostenträger-Gliederung"},
        {{kore, koreAusw, ohneWerte, QStringLiteral("Kosten&arten...")}, 27, "Kostenartengliederung"},
        {{kore, koreAusw, QStringLiteral("Kosten&träger...")}, 30, "Kostenartengliederung"},
        {{kore, koreAusw, QStringLiteral("&Kostenstellen...")}, 31, "Kostenartengliederung"},
        {{kore, koreAusw, QStringLiteral("Kosten&arten...")}, 32, "Kostenartengliederung"},
        {{kore, koreAusw, QStringLiteral("Su&mmenkostenträger...")}, 33, "Kostenartengliederung"},
        {{kore, koreAusw, QStringLiteral("S&ummenkostenstellen...")}, 52, "Kostenartengliederung"},
    };
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        for (const TListe& l : listen) {
            SCOPED_TRACE(l.pfad.join(u'>').toStdString());
            TfmBuchhaltungAuswertung* f = auswertungOeffnen(main, l.pfad);
            ASSERT_NE(f, nullptr);
            bool dialog = false;
            ListenDruck::SetDruckDialogHook([&dialog](TfmDruckenD&) {
                dialog = true;
                return false;
            });
            ui.services.ExpectMessage(QStringLiteral("Es ist noch keine %1 angelegt!").arg(QString::fromUtf8(l.fehlt)), mrOk);
            taste(Qt::Key_F12);
            QApplication::processEvents();
            ListenDruck::SetDruckDialogHook({});
            EXPECT_EQ(ui.services.Pending(), 0) << "the message names the missing structure";
            EXPECT_FALSE(dialog) << "nothing to print, no print dialog";
            schliessen(f);
        }
        // The structures as the user makes them: a new head in the list of its kind, then its
        // tree opened once, which takes every account of its kind onto a balance sheet's or a
        // P&L's head.
        const struct {
            QStringList liste;
            const char* text;
        } koepfe[] = {
            {{QStringLiteral("Stamm&daten"), QStringLiteral("&Sachkonten"), QStringLiteral("B&ilanzen...")}, "Bilanz der Ersten"},
            {{QStringLiteral("Stamm&daten"), QStringLiteral("&Sachkonten"), QStringLiteral("&G.u.V....")}, "GuV der Ersten"},
            {{QStringLiteral("Stamm&daten"), QStringLiteral("&Sachkonten"), QStringLiteral("&Kennzahlen...")}, "Kennzahlen der Ersten"},
            {{kore, QStringLiteral("&Stammdaten"), QStringLiteral("Kostenarten&gliederungen...")}, "Kostenarten der Ersten"},
            {{kore, QStringLiteral("&Stammdaten"), QStringLiteral("&Summenkostenstellen...")}, "Summenstellen der Ersten"},
            {{kore, QStringLiteral("&Stammdaten"), QStringLiteral("S&ummenkostenträger...")}, "Summenträger der Ersten"},
        };
        for (const auto& k : koepfe) {
            SCOPED_TRACE(k.liste.join(u'>').toStdString());
            auto* b = liste<TFormBaseGliederungB>(main, k.liste);
            ASSERT_NE(b, nullptr);
            setzeFokus(b->lvData);
            taste(Qt::Key_Insert);
            QApplication::processEvents();
            auto* d = qobject_cast<TfmGliederkopfD*>(b->detailForm());
            ASSERT_NE(d, nullptr) << "Insert opened no structure head";
            aktiv(d);
            feld(d->edText, QString::fromUtf8(k.text));
            taste(Qt::Key_F12);
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0);
            ASSERT_EQ(b->lvData->topLevelItemCount(), 1) << "the new head in its list";
            b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
            setzeFokus(b->lvData);
            taste(Qt::Key_Return);
            QApplication::processEvents();
            QWidget* baum = b->detailForm();
            ASSERT_NE(baum, nullptr) << "Return opened no tree";
            schliessen(baum);
            listeSchliessen(b);
        }

        // What the month's vouchers leave on each account, worked out from them: the P&L shows
        // revenue as positive, the balance sheet the debit side.
        const TSummen s = summen();
        std::map<QString, Currency> guv;
        Currency steuer;
        for (const TBeleg& b : m().belege) {
            const Currency brutto = geld(QString::fromLatin1(b.brutto));
            const Currency netto = brutto - (b.satz ? steuerAusBrutto(brutto, b.satz) : Currency());
            if (QByteArray(b.soll) == "K") {
                guv[QString::fromLatin1(b.haben)] += netto;
                steuer += brutto - netto;
            } else {
                guv[QString::fromLatin1(b.soll)] -= netto;
            }
        }
        guv[QString::fromLatin1(m().skonto)] -= s.skontoBrutto - s.skontoSteuer;
        steuer -= s.skontoSteuer;
        const std::map<QString, Currency> bilanz = {
            {QString::fromLatin1(m().forderungen), s.offenKunde}, {QString::fromLatin1(m().vorsteuer), s.vorsteuer},
            {QString::fromLatin1(m().kassa), s.kassa},            {QString::fromLatin1(m().bank), s.bank},
            {QString::fromLatin1(m().verbindlichkeiten), s.lieferant}, {QString::fromLatin1(m().umsatzsteuer), -steuer}};
        Currency ergebnis;
        for (const auto& [nr, betrag] : guv)
            ergebnis += betrag;
        const auto zeilen = [](const std::map<QString, Currency>& konten) {
            QStringList z;
            for (const auto& [nr, betrag] : konten)
                z << QStringLiteral("^\\s*%1\\s.*").arg(nr) + gedruckt(betrag).pattern();
            return z;
        };
        const auto nurKonten = [](const std::map<QString, Currency>& konten) {
            QStringList z;
            for (const auto& [nr, betrag] : konten)
                z << QStringLiteral("^\\s*%1\\s").arg(nr);
            return z;
        };
        const std::map<int16_t, QStringList> erwartet = {
            {21, zeilen(guv) << QStringLiteral("^\\s*GuV der Ersten\\s.*") + gedruckt(ergebnis).pattern()},
            {22, zeilen(bilanz) << QStringLiteral("^\\s*Bilanz der Ersten\\s.*") + gedruckt(ergebnis).pattern()},
            {23, nurKonten(guv)},
            {24, nurKonten(bilanz)},
            {25, {QStringLiteral("Summenstellen der Ersten")}},
            {26, {QStringLiteral("Summenträger der Ersten")}},
            {27, {QStringLiteral("Kostenarten der Ersten")}},
            {65, {QStringLiteral("Kennzahlen der Ersten")}},
        };
        for (const TListe& l : listen) {
            SCOPED_TRACE(l.pfad.join(u'>').toStdString());
            TfmBuchhaltungAuswertung* f = auswertungOeffnen(main, l.pfad);
            ASSERT_NE(f, nullptr);
            // The sum structure typed by its code: without sub-structures it has nothing to
            // print and says so.
            if (l.liste == 33 || l.liste == 52) {
                feld(f->edKoartGLDatenVon, QStringLiteral("1"));
                ui.services.ExpectMessage(QStringLiteral("hat keine Untergliederung"), mrOk);
                taste(Qt::Key_F12);
                QApplication::processEvents();
                EXPECT_EQ(ui.services.Pending(), 0);
                schliessen(f);
                continue;
            }
            const QString text = mitF12(f, QStringLiteral("gliederung%1.pdf").arg(l.liste));
            seitenOhneFehler(text, l.pfad.last());
            if (const auto e = erwartet.find(l.liste); e != erwartet.end())
                for (const QString& z : e->second)
                    EXPECT_TRUE(text.contains(QRegularExpression(z, QRegularExpression::MultilineOption))) << z.toStdString() << "\n" << text.toStdString();
            schliessen(f);
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, Standardformulare, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
