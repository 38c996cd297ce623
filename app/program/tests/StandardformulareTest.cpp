// The standard print forms the program ships, each printed as a user prints it on a client the
// program's first start made: the month's partners and vouchers typed, the list's window opened
// from its menu entry, its options typed where the list needs them, printed with F12 into a PDF
// and read back as an outside reader sees it. Every printed row is a pattern of what the test
// typed or of a sum worked out from it; no field shows an error and every page its real total.

#include "ErsterMonat.h"

#include "app/mainwindow/FMainFibu.h"

#include "app/accountingreports/AuswertungDatum.h"
#include "base/controls/CCtrls.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace erstermonat {
namespace {

// A date typed into a date edit as the bookkeeper types it (ddmmyyyy), the field left with Tab.
void datumTippen(TDateEdit* e, const char* datum)
{
    setzeFokus(e);
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(e, QString::fromLatin1(datum));
    taste(Qt::Key_Tab);
}

// Each page of a printed list says "Seite i von n" with the file's own page count, and no field
// failed (pdftotext ends every page with a form feed).
void seitenOhneFehler(const QString& text, const QString& liste)
{
    const int seiten = int(text.count(QLatin1Char('\f')));
    EXPECT_GE(seiten, 1) << liste.toStdString() << ": no page was printed";
    EXPECT_FALSE(text.contains(QStringLiteral("#Fehler"))) << liste.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("von ?"))) << liste.toStdString() << "\n" << text.toStdString();
    for (int i = 1; i <= seiten; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(i).arg(seiten)))
            << liste.toStdString() << " page " << i << "\n" << text.toStdString();
}

} // namespace

class Standardformulare : public ErsterMonat {
protected:
    // A menu without an access key (the internal one) is opened with the mouse: each level's
    // entry of that caption chosen in turn.
    static void angeklickt(TfmMainFibu& main, const QStringList& pfad)
    {
        QMenu* m = nullptr;
        for (QAction* a : main.mmMain->actions())
            if (a->menu() && a->isVisible() && a->text() == pfad.first())
                m = a->menu();
        ASSERT_NE(m, nullptr) << "no menu " << pfad.first().toStdString();
        for (qsizetype i = 1; i < pfad.size(); ++i) {
            QAction* e = nullptr;
            for (QAction* a : m->actions())
                if (a->isVisible() && a->text() == pfad[i])
                    e = a;
            ASSERT_NE(e, nullptr) << "no entry " << pfad[i].toStdString();
            ASSERT_TRUE(e->isEnabled()) << pfad[i].toStdString();
            if (i + 1 < pfad.size()) {
                ASSERT_NE(e->menu(), nullptr) << pfad[i].toStdString();
                m = e->menu();
            } else {
                e->trigger();
            }
        }
        QApplication::processEvents();
    }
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
            ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
            ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
            weiter(main);
        });
    }
    // The evaluations window a menu entry opened, active.
    TfmBuchhaltungAuswertung* auswertungOeffnen(TfmMainFibu& main, const QStringList& pfad)
    {
        if (pfad.first().contains(u'&'))
            menue(main, pfad);
        else
            angeklickt(main, pfad);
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
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, Standardformulare, ::testing::Values(oesterreich()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
