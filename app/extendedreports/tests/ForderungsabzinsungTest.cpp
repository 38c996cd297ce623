// The receivables ageing on a client: customer items open at the cut-off date go into buckets
// of area and month of settlement, and the options window writes the workbook and opens it.

#include "app/extendedreports/FForderungsabzinsung.h"
#include "app/extendedreports/Forderungsabzinsung.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "platform/DesktopLauncher.h"
#include "tests/RecordingDesktop.h"
#include "tests/TestSupport.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include "app/extendedreports/tests/ZipEintrag.h"

namespace {

// Builds a small set of customer and vendor items around the cut-off date 31 December 2023 and
// checks how they are aged. SetUp stores the items through posten, which books the amount and its
// payments and then brings the paid state up to date. The first test runs the manager directly and
// compares its list, flattened by eimer, under different options. The second drives the options
// window through its menu command and looks into the workbook it writes. Both rest on the same
// items, so a change in SetUp shifts the expected buckets.
class Forderungsabzinsung : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before its accounts are used.
        if (HasFatalFailure())
            return;
        bereichAendern(kundeKto, [](TBaseBereich& b) { b.SBezeichnung(QStringLiteral("Nord")); });
        ohneBereich = kundeMitAdresse("20002");
        lief = lieferant("33001");
        // Paid in January after the cut-off date: month 1.
        posten(kundeKto, "A", "100", datum(2023, 11, 10), {{"-100", datum(2024, 1, 15)}});
        // Paid in March of the year after: beyond the twelve months.
        posten(kundeKto, "B", "200", datum(2023, 12, 1), {{"-200", datum(2025, 3, 5)}});
        // Still open, a customer without area.
        posten(ohneBereich, "C", "50", datum(2023, 12, 3), {});
        // A vendor's item and an item paid before the cut-off date are not aged.
        posten(lief, "D", "-70", datum(2023, 12, 4), {});
        posten(kundeKto, "E", "40", datum(2023, 12, 4), {{"-40", datum(2023, 12, 20)}});
        // Paid in part in February.
        posten(kundeKto, "F", "300", datum(2023, 12, 5), {{"-100", datum(2024, 2, 10)}});
    }
    // Stores one item with its opening amount and its payments; payments carry the opposite sign,
    // so 100 is settled by -100. The first payment gets the number Z1, any further one Z2.
    void posten(int32_t kto, const char* nr, const char* betrag, TDateTime d, std::initializer_list<std::pair<const char*, TDateTime>> zahlungen)
    {
        const int32_t id = op(kto, nr, d);
        bew(id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr, d));
        int n = 0;
        for (const auto& [z, zd] : zahlungen)
            bew(id, Bew(C(z), bvZahlung, opAusgleich, zsGebucht, ++n == 1 ? "Z1" : "Z2", zd));
        TOPHeader h;
        ASSERT_TRUE(lies(h, id));
        // The header is loaded again after the postings, so that its paid state is worked out from
        // them; it is saved only if UpdateBezahlt reports a change.
        if (h.UpdateBezahlt(true, false))
            gebucht([&] { h.GetPB()->Update(); });
    }
    // Reduces each entry to area, month and amount so that whole lists can be compared at once,
    // order included.
    static std::vector<std::tuple<QString, int, Currency>> eimer(const TForderungsabzinsungMgr& m)
    {
        std::vector<std::tuple<QString, int, Currency>> out;
        for (const auto& i : m.Liste())
            out.emplace_back(i.FBereich, i.FRelMonat, i.FBetrag);
        return out;
    }
    int32_t ohneBereich = 0, lief = 0;
};

TEST_F(Forderungsabzinsung, OpenCustomerItemsAreAgedByAreaAndMonthOfSettlement)
{
    TForderungsabzinsungMgr m;
    m.SetStichtag(QDate(2023, 12, 31));
    m.SetAuchTeilzahlungen(true);
    m.Start();
    using E = std::tuple<QString, int, Currency>;
    // Months count from the cut-off: January 2024 is 1, February 2, and March 2025 would be 15, so
    // it falls into 13, the bucket after the twelve months. Item F is split into 100 paid in month
    // 2 and 200 open. Customers without an area are gathered under "Leer".
    EXPECT_EQ(eimer(m), (std::vector<E> {{QStringLiteral("Leer"), kNochOffen, C("50")},
                                         {QStringLiteral("Nord"), 1, C("100")},
                                         {QStringLiteral("Nord"), 2, C("100")},
                                         {QStringLiteral("Nord"), 13, C("200")},
                                         {QStringLiteral("Nord"), kNochOffen, C("200")}}));
    EXPECT_EQ(m.MonatText(13), QStringLiteral("Später"));
    EXPECT_EQ(m.MonatText(kNochOffen), QStringLiteral("Noch Offen"));
    EXPECT_TRUE(m.MonatText(1).startsWith(QStringLiteral("01 "))) << "month 1 of a December cut-off is January";

    // Without partial payments the item paid in part stays open whole.
    TForderungsabzinsungMgr ohne;
    ohne.SetStichtag(QDate(2023, 12, 31));
    ohne.SetAuchTeilzahlungen(false);
    ohne.Start();
    // The February bucket disappears and its 100 goes back to the open amount, 200 + 100 = 300, so
    // the total stays the same.
    EXPECT_EQ(eimer(ohne), (std::vector<E> {{QStringLiteral("Leer"), kNochOffen, C("50")},
                                            {QStringLiteral("Nord"), 1, C("100")},
                                            {QStringLiteral("Nord"), 13, C("200")},
                                            {QStringLiteral("Nord"), kNochOffen, C("300")}}));
    // No months: every paid item is later.
    TForderungsabzinsungMgr null;
    null.SetStichtag(QDate(2023, 12, 31));
    // The bucket for later payments is the one after the last month, so with a maximum of 0 it
    // becomes 1, and MonatText(1) changes its meaning with it.
    null.SetMaxRelMonth(0);
    null.Start();
    for (const auto& [bereich, monat, betrag] : eimer(null))
        EXPECT_TRUE(monat == 1 || monat == kNochOffen) << monat;
    EXPECT_EQ(null.MonatText(1), QStringLiteral("Später"));
    EXPECT_EQ(OPListeDatum.Value(), 0.0) << "the key date is reset";
}

TEST_F(Forderungsabzinsung, TheWindowWritesTheWorkbookAndOpensIt)
{
    qktest::RecordingDesktop desktop;
    // The recording launcher keeps the test from starting a real program. It is declared before
    // the guard, so the old launcher is back in place before the recorder is destroyed.
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });
    qktest::TempFolder tmp;
    const QString exportVorher = ProgExportOrdner;
    // The export folder is a program-wide setting; pointing it at the temporary folder keeps the
    // workbook out of the user's files until the guard restores it.
    ProgExportOrdner = tmp.path() + u'/';
    const auto exportZurueck = qScopeGuard([exportVorher] { ProgExportOrdner = exportVorher; });

    // The handler has to be registered before the command runs, because the window opens modally
    // inside that call and is operated from here.
    ui.services.ExpectModal(QStringLiteral("fmForderungsabzinsung"), [](TFormBase* f) {
        auto* d = static_cast<TfmForderungsabzinsung*>(f);
        EXPECT_EQ(d->edStichtag->date(), QDate(2023, 12, 31)) << "the day before the current fiscal year";
        EXPECT_EQ(d->edAnzahlMonate->value(), 12);
        EXPECT_TRUE(d->cbTeilzahlungen->isChecked());
        d->cbDetailiert->setFocus();
        // Real key presses go through the widgets' own handling: the space bar toggles the check
        // box and then presses the button.
        QTest::keyClick(d->cbDetailiert, Qt::Key_Space);
        d->nbOk->setFocus();
        QTest::keyClick(d->nbOk, Qt::Key_Space);
    });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miAuswertungenKundenForderungsabzinsung"));
    // A lookup under an unknown name yields an empty function, and calling that would throw.
    ASSERT_TRUE(befehl) << "installed by the program's start";
    befehl(nullptr);
    // The name carries year and month of the cut-off date, 202312 for 31 December 2023.
    const QString datei = tmp.file(QStringLiteral("Forderungsabzinsung202312.xlsx"));
    ASSERT_TRUE(QFile::exists(datei));
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0], (QStringList {QStringLiteral("xdg-open"), datei}));

    // An xlsx file is a zip archive: the workbook part lists the sheets, and the shared strings
    // hold cell texts.
    const auto lesen = [&datei](const char* name) { return zipEintrag(datei, name); };
    const QByteArray mappe = lesen("xl/workbook.xml");
    for (const char* blatt : {"Sheet1", "Sheet2", "Sheet3", "Pivot"})
        EXPECT_TRUE(mappe.contains(QByteArray("name=\"") + blatt + '"')) << blatt;
    const QString texte = QString::fromUtf8(lesen("xl/sharedStrings.xml"));
    for (const char* t : {"Forderungsabzinsung", "Noch Offen", "Später", "Leer", "Nord", "20002"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t;
}

} // namespace
