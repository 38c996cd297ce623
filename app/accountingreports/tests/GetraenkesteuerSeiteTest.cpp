// The beverage-tax page of the evaluations window as a user meets it: opened from the service
// menu, businesses and dates typed with their copies into the empty to-edits, and the
// declaration printed to PDF per beverage kind and rate or per category, with the tax of each
// rate and the sum against the booked revenue.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/FGSBetrieb.h"
#include "app/masterdata/Kontoselector.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <map>
#include <memory>
#include <string>

namespace {

// Prints beverage-tax declarations from a small set of booked revenue and compares the figures row
// by row. SetUp stores categories, businesses and postings first and opens the main window last,
// so each test starts from finished data and drives the forms by menu and keyboard. drucken prints
// a page into the temporary folder and hands back text, which the patterns built by zeile search.
// The free functions below the class read accounts and businesses back from the database, so a
// test can compare what a form shows with what was stored. Expected sums depend directly on the
// tables in SetUp; changing an amount there changes the tests.
class GetraenkesteuerSeite : public TAuswertungFenster<BuchenD> {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // queried here before its accounts and window are used.
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        // Revenue accounts are the category's prefix followed by the business number.
        sparte(1, "4400", "Limo Saal", gaLimo, "10");
        // Shares kind and rate with category 1. The summary must merge the two into one lemonade
        // row, while the detailed print must keep them apart and show their common tax once.
        sparte(2, "4410", "Limo Terrasse", gaLimo, "10");
        sparte(3, "4420", "Wein", gaAlkohGetraenke, "20");
        // Code 8 has to stay unused, because the test of an unknown business types it.
        const struct {
            int code;
            const char* name;
        } betriebe[] = {{7, "Gasthof"}, {123, "Bar"}, {200, "Saal"}};
        for (const auto& b : betriebe)
            qktest::MandantTestDb::Insert<TBaseGSBetrieb>([&](TBaseGSBetrieb& r) {
                r.fCode = b.code;
                r.SBezeichnung(QString::fromUtf8(b.name));
            });
        // A one-digit business appears with two digits in the account number: category prefix 4400
        // and business 7 give 440007, while business 123 gives 4400123. The April row repeats the
        // first account with an amount that must not reach a March declaration.
        const struct {
            const char* konto;
            const char* betrag;
            int monat;
        } erloese[] = {
            {"440007", "100", 3}, {"4400123", "50", 3}, {"441007", "30", 3}, {"442007", "200", 3}, {"4400200", "1000", 3},
            {"440007", "999", 4},
        };
        std::map<std::string, int32_t> konten;
        int n = 0;
        for (const auto& e : erloese) {
            // Account 440007 occurs twice in the table, so created accounts are remembered and the
            // April posting goes to the same account as the March one.
            auto it = konten.find(e.konto);
            if (it == konten.end())
                it = konten.emplace(e.konto, konto(e.konto, saAufwand)).first;
            // n is raised here, before the date is built, so the first posting falls on 6 March,
            // the fifth on 10 March and the April one on 11 April. It also keeps the voucher
            // numbers distinct, G1 to G6.
            const QByteArray nr = "G" + QByteArray::number(++n);
            belegBuchen(rechnungArt, nr.constData(), datum(2024, e.monat, 5 + n), 0, {{bank, it->second, e.betrag}});
        }
        hauptfenster();
        // The service mode makes the hidden entries of the internal menu reachable.
        TfmMainFibu::EnableMenu(main->HauptMenue(QStringLiteral("Intern")));
    }
    static void sparte(int code, const char* prefix, const char* name, TGetraenkeart art, const char* satz)
    {
        // The rate is given as a percentage in text, so "10" turns a revenue of 130 into a tax of
        // 13.
        qktest::MandantTestDb::Insert<TBaseGSSparte>([&](TBaseGSSparte& s) {
            s.fCode = code;
            s.SErloes_Ktonr(QString::fromLatin1(prefix));
            s.SBezeichnung(QString::fromLatin1(name));
            s.SGetraenkeart_Nr(art);
            s.fGetraenkesteuer = C(satz);
        });
    }
    QString drucken(TfmBuchhaltungAuswertung* f, const QString& name) { return druckeNachPdf(f, tmp.file(name)); }
    static QRegularExpression zeile(const char* text, const char* satz, const char* basis, const char* steuer = nullptr)
    {
        // The text and the base go into the pattern unescaped, which lets a caller pass
        // "1[.,]?150" for an optional thousands separator. Rate, base and tax must each end in two
        // zero decimals, with either point or comma.
        QString m = QString::fromUtf8(text) + QStringLiteral(" +") + QString::fromLatin1(satz) + QStringLiteral("[.,]00 +")
                    + QString::fromLatin1(basis) + QStringLiteral("[.,]00");
        if (steuer)
            m += QStringLiteral(" +") + QString::fromLatin1(steuer) + QStringLiteral("[.,]00");
        // The line break right after the last number makes a missing tax a checked condition:
        // without steuer the row matches only if nothing follows the base.
        return QRegularExpression(m + u'\n');
    }
    qktest::TempFolder tmp;
};

// The ledger account of the number.
int32_t sachkontoID(const char* nr)
{
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QString::fromLatin1(nr));
    s.GetPB()->Get(5);
    // A non-fatal check, since GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. A failed lookup is reported with the number, and the caller still receives
    // the record's id.
    EXPECT_EQ(s.GetPB()->status(), 0) << nr;
    return s.fID;
}

// The business of the code as stored.
std::unique_ptr<TBaseGSBetrieb> betrieb(int code)
{
    // A new record is read on every call, so a comparison after saving sees the database and not
    // values held by an open form.
    auto b = std::make_unique<TBaseGSBetrieb>();
    b->GetPB()->SetStatusFilter({4, 9});
    b->SetKeyCode(code);
    b->GetPB()->Get(5);
    EXPECT_EQ(b->GetPB()->status(), 0) << code;
    return b;
}

QStringList zeilen(QTreeWidget* lv)
{
    QStringList z;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QStringList spalten;
        for (int c = 0; c < 3; ++c)
            spalten << lv->topLevelItem(i)->text(c).trimmed();
        // Empty columns keep their separator, so a business without a collective account reads
        // "123|Bar|".
        z << spalten.join(u'|');
    }
    return z;
}

// The service menu's "&Betriebe..." lists the businesses with their collective account's number;
// a business's detail shows its four accounts and keeps the one typed; F4 in a business edit of
// the page chooses from the same list, opened at the typed code.
TEST_F(GetraenkesteuerSeite, TheBusinessesAreListedAndChosenFromTheirBrowse)
{
    {
        const auto b = betrieb(7);
        b->fSammelkonto_ID = sachkontoID("440007");
        gebucht([&] { b->GetPB()->Update(); });
    }
    // The list is a child window of the program's main window.
    auto host = std::make_unique<stammtest::StammMdiHost>();
    Application().SetMainForm(host.get());
    host->show();
    // Declared after host and therefore run before it is destroyed, also when an ASSERT leaves the
    // test early. The application thus never keeps a pointer to a deleted main window.
    const auto ohneHost = qScopeGuard([] { Application().SetMainForm(nullptr); });
    waehlen({"Intern", "Ge&tränkesteuer", "stammdaten", "&Betriebe..."});
    QApplication::processEvents();
    TfmGSBetriebB* b = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* x = qobject_cast<TfmGSBetriebB*>(w); x && x->isVisible())
            b = x;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Getränkesteuer Betriebe"));
    QStringList kopf;
    for (int c = 0; c < 3; ++c)
        kopf << b->lvData->headerItem()->text(c);
    EXPECT_EQ(kopf, QStringList({QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Sammelkonto")}));
    EXPECT_EQ(zeilen(b->lvData), QStringList({QStringLiteral("7|Gasthof|440007"), QStringLiteral("123|Bar|"), QStringLiteral("200|Saal|")}));

    // The detail of business 7: its accounts by number with their names; one typed is kept.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // Keyboard focus needs an active window; without this the list might not hold the focus when
    // Return is sent.
    QApplication::setActiveWindow(b->window());
    b->lvData->setFocus();
    QTest::keyClick(b->lvData, Qt::Key_Return);
    QApplication::processEvents();
    auto* d = qobject_cast<TfmGSBetriebD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Getränkesteuer Betrieb"))) << d->windowTitle().toStdString();
    QStringList captions;
    for (const auto& k : d->edKonten)
        captions << k->label->text();
    EXPECT_EQ(captions, QStringList({QStringLiteral("&Erlös Sammelkonto:"), QStringLiteral("&Erlös Getränkesteuer"),
                                     QStringLiteral("&Erlös Eissteuer:"), QStringLiteral("&Erlös Bedienung:")}));
    EXPECT_EQ(d->edKonten[0]->edit->text().trimmed(), QStringLiteral("440007"));
    EXPECT_FALSE(d->edKonten[0]->beschreibung->text().trimmed().isEmpty());
    EXPECT_EQ(d->edKonten[1]->edit->text().trimmed(), QString());
    QApplication::setActiveWindow(d->window());
    d->edKonten[1]->edit->setFocus();
    QTest::keyClicks(d->edKonten[1]->edit, QStringLiteral("442007"));
    QTest::keyClick(d->edKonten[1]->edit, Qt::Key_Tab);
    // Tab has moved the focus on, so F12 goes to whichever widget holds it now, as a real key
    // press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(int32_t(betrieb(7)->fGetraenkesteuer_ID), sachkontoID("442007"));
    // The account that was not touched must survive the saving of its neighbour.
    EXPECT_EQ(int32_t(betrieb(7)->fSammelkonto_ID), sachkontoID("440007"));
    b->close();
    // Carries out pending deleteLater() requests now, so that closed forms waiting for deletion
    // are gone before the next window is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    waehlen({"Intern", "Ge&tränkesteuer", "&Getränkesteuer-Erklärung"});
    TfmBuchhaltungAuswertung* f = fenster(69);
    ASSERT_NE(f, nullptr);
    ausListeWaehlen(ui, f, "fmGSBetriebB", "123", f->edBetriebVon);
    EXPECT_EQ(f->edBetriebVon->text(), QStringLiteral("123"));
    EXPECT_EQ(f->lbBetriebVonName->text(), QStringLiteral("Bar"));
    EXPECT_EQ(f->edBetriebBis->text(), QStringLiteral("123")) << "the chosen from-business is copied into the empty to-edit";
    tippen(f, f->edBetriebBis, QStringLiteral("123"));
    ausListeWaehlen(ui, f, "fmGSBetriebB", "200", f->edBetriebBis, [](QTreeWidget* lv) {
        ASSERT_NE(lv->currentItem(), nullptr);
        EXPECT_EQ(lv->currentItem()->text(0).trimmed(), QStringLiteral("123")) << "opened at the typed code";
    });
    EXPECT_EQ(f->edBetriebBis->text(), QStringLiteral("200"));
    EXPECT_EQ(f->lbBetriebBisName->text(), QStringLiteral("Saal"));
}

// Prints the same page twice, first for one business in summary, then for a range of businesses by
// category.
TEST_F(GetraenkesteuerSeite, TheDeclarationSumsTheRevenueOfTheTypedBusinessesPerRate)
{
    waehlen({"Intern", "Ge&tränkesteuer", "&Getränkesteuer-Erklärung"});
    TfmBuchhaltungAuswertung* f = fenster(69);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsGetraenkesteuer);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Getraenkesteuer"));
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the program's standard declaration is proposed";

    // A from-business typed while the to-business is empty is copied there; so is the date.
    tippen(f, f->edBetriebVon, QStringLiteral("7"));
    QTest::keyClick(f->edBetriebVon, Qt::Key_Tab);
    EXPECT_EQ(f->lbBetriebVonName->text(), QStringLiteral("Gasthof"));
    EXPECT_EQ(f->edBetriebBis->text(), QStringLiteral("7"));
    EXPECT_EQ(f->lbBetriebBisName->text(), QStringLiteral("Gasthof"));
    tippen(f, f->edGSDatumVon, QStringLiteral("01032024"));
    QTest::keyClick(f->edGSDatumVon, Qt::Key_Tab);
    // Both dates are now 1 March, yet the postings lie between 6 and 10 March. The sums expected
    // below therefore hold only if the declaration covers the whole month of the dates.
    EXPECT_EQ(f->edGsDatumBis->GetAsDateTime().ToDate(), QDate(2024, 3, 1));

    // Business 7 in March: lemonades 100 + 30 at 10 %, wine 200 at 20 %.
    QString s = drucken(f, QStringLiteral("betrieb7.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Getränkesteuer-Erklärung"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("Limonaden", "10", "130", "13"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("Alkoholische Getränke", "20", "200", "40"))) << s.toStdString();
    // 13 on the lemonades plus 40 on the wine.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe Getränkesteuer +53[.,]00")))) << s.toStdString();

    // Businesses 7 to 200 per category: the rate's tax stands once, on its last category.
    tippen(f, f->edBetriebBis, QStringLiteral("200"));
    QTest::keyClick(f->edBetriebBis, Qt::Key_Tab);
    EXPECT_EQ(f->lbBetriebBisName->text(), QStringLiteral("Saal"));
    f->cbGSDetails->setFocus();
    QTest::keyClick(f->cbGSDetails, Qt::Key_Space);
    ASSERT_TRUE(f->cbGSDetails->isChecked());
    s = drucken(f, QStringLiteral("details.pdf"));
    // 100 + 50 + 1000 from businesses 7, 123 and 200. No tax is passed, so the row must end after
    // the base; with April counted in, the base would be 2149.
    EXPECT_TRUE(s.contains(zeile("Limo Saal", "10", "1[.,]?150"))) << s.toStdString();
    // The tax belongs to the rate, not to this row's 30: 10 % of 1150 + 30 = 1180 is 118. With the
    // wine's 40 it makes the total of 158.
    EXPECT_TRUE(s.contains(zeile("Limo Terrasse", "10", "30", "118"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("Wein", "20", "200", "40"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe Getränkesteuer +158[.,]00")))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("999"))) << "April is outside the month\n" << s.toStdString();
}

// Covers both refusals of input: a code without a business clears its own edit, and a missing date
// stops the print.
TEST_F(GetraenkesteuerSeite, AnUnknownBusinessIsEmptiedAndAnEmptyDateIsRefused)
{
    waehlen({"Intern", "Ge&tränkesteuer", "&Getränkesteuer-Erklärung"});
    TfmBuchhaltungAuswertung* f = fenster(69);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edBetriebVon, QStringLiteral("8"));
    QTest::keyClick(f->edBetriebVon, Qt::Key_Tab);
    EXPECT_TRUE(f->edBetriebVon->text().isEmpty());
    EXPECT_TRUE(f->lbBetriebVonName->text().isEmpty());
    EXPECT_TRUE(f->edBetriebBis->text().isEmpty()) << "nothing chosen, nothing copied";
    const QString pdf = tmp.file(QStringLiteral("leer.pdf"));
    nachPdf(pdf);
    // The expected message has to be registered before F12 is pressed, because it appears during
    // that key press. Its text ties the refusal to the date, although the business edits are empty
    // too.
    ui.services.ExpectMessage(QStringLiteral("Belegdatum darf nicht leer sein!"), mrOk);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_FALSE(QFile::exists(pdf)) << "the print stops before the dialog";
}

} // namespace
