// The monthly cost statement for Portside as the operator's bookkeeper writes it: cost movements
// on the aircraft's cost centres, "Extras > Export > Portside", month and base folder in the
// dialog, OK. The CSV is checked field by field against the movements (amounts, VAT and monthly
// parts computed here), in UTF-8 with "." before the cents whatever the user's locale; a second
// run replaces the statement, and the zip and "ready.txt" lie in "transfer".

#include "app/program/tests/ErsterMonat.h"

#include "app/factoring/FLurekExport.h"
#include "app/factoring/PortsideExport.h"
#include "base/controls/CCtrls.h"
#include "base/utils/Ziputils.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace erstermonat;

namespace portsideexport {

// Gives the raw bytes, so line ends and encoding can be compared exactly. A file that can't be
// opened yields an empty array, just as an empty file does; comparing two results therefore proves
// something only when one of them is known to hold data.
QByteArray roh(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A CSV line split as RFC 4180 readers split it.
QStringList felder(const QString& z)
{
    // Walks the line with one flag for being inside quotes. There a comma is plain text, a doubled
    // quote stands for one quote, and a single quote ends the quoted part: "say ""hi""" gives say
    // "hi".
    QStringList r;
    QString f;
    bool inQuote = false;
    for (qsizetype i = 0; i < z.size(); ++i) {
        const QChar c = z[i];
        if (inQuote) {
            if (c == u'"' && i + 1 < z.size() && z[i + 1] == u'"') {
                f += u'"';
                // Steps over the second quote of the pair; otherwise the next round would take it
                // as the closing quote.
                ++i;
            } else if (c == u'"') {
                inQuote = false;
            } else {
                f += c;
            }
        } else if (c == u'"') {
            inQuote = true;
        } else if (c == u',') {
            r << f;
            f.clear();
        } else {
            f += c;
        }
    }
    // The last field has no comma after it, so it is added here. A line with n separating commas
    // gives n + 1 fields, and an empty line gives one empty field.
    r << f;
    return r;
}

// Cuts the file at CR LF before the quotes are looked at, so a field may hold a lone LF but not a
// CR LF pair. The empty piece after the final line end is skipped and doesn't count as a row.
QList<QStringList> csv(const QString& datei)
{
    QList<QStringList> r;
    const QByteArray b = roh(datei);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. A
    // missing file also fails here, as its bytes come back empty; callers still have to check the
    // row count before indexing.
    EXPECT_TRUE(b.endsWith("\r\n")) << datei.toStdString();
    for (const QString& z : QString::fromUtf8(b).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        r << felder(z);
    return r;
}

// "#0.00" from the cents, computed apart from the export.
QString zahl(int64_t cent) { return QStringLiteral("%1%2.%3").arg(cent < 0 ? "-" : "").arg(std::abs(cent) / 100).arg(std::abs(cent) % 100, 2, 10, QChar(u'0')); }

// Fixed English names instead of QLocale, so the expected dates don't follow the locale of the
// machine. The index is month() - 1; tag and monat need a valid date, since an invalid one has
// month 0.
const char* const monate[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// 10 January 2026 becomes "10-Jan-2026"; the day is padded to two digits.
QString tag(const QDate& d) { return QStringLiteral("%1-%2-%3").arg(d.day(), 2, 10, QChar(u'0')).arg(QLatin1String(monate[d.month() - 1])).arg(d.year()); }
QString monat(const QDate& d) { return QStringLiteral("%1 %2").arg(QLatin1String(monate[d.month() - 1])).arg(d.year()); }

// One movement as the test describes it. Amounts are whole cents and menge whole units;
// default-constructed von and bis mean no service period, and zusatz2 is a record ID, with 0 for
// none.
struct TBewegung {
    const char *kst, *koart;
    QDate datum, von, bis;
    int64_t cent;
    const char *beleg, *text1, *text3;
    int64_t menge;
    int32_t zusatz2;
};

class PortsideExport : public ErsterTag {
protected:
    // Record IDs, 0 until stammdaten has run. bewegung stores them in the movements, so stammdaten
    // has to come first.
    int32_t kstA1 = 0, kstA2 = 0, artFuel = 0, artHangar = 0, zwanzig = 0;

    void stammdaten()
    {
        RunInTransaction([&] {
            kstA1 = einfuegen<TBaseKostenstelle>([](TBaseKostenstelle& k) {
                k.SCode(QStringLiteral("A1"));
                k.SBezeichnung(QStringLiteral("Citation"));
                k.SText_1(QStringLiteral("OE-LAB"));
            });
            // Gets no Text 1, unlike A1, where that field holds the tail number. This is what
            // keeps A2 out of the statement and makes the dialog refuse it later.
            kstA2 = einfuegen<TBaseKostenstelle>([](TBaseKostenstelle& k) {
                k.SCode(QStringLiteral("A2"));
                k.SBezeichnung(QStringLiteral("Verwaltung"));
            });
            artFuel = einfuegen<TBaseKostenart>([](TBaseKostenart& k) {
                k.SCode(QStringLiteral("FUEL"));
                k.SBezeichnung(QStringLiteral("Treibstoff"));
                k.SText_1(QStringLiteral("6010"));
            });
            artHangar = einfuegen<TBaseKostenart>([](TBaseKostenart& k) {
                k.SCode(QStringLiteral("HANG"));
                k.SBezeichnung(QStringLiteral("Hangar"));
                k.SText_1(QStringLiteral("6200"));
                k.SText_2(QStringLiteral("Facilities"));
            });
            // Only the fuel movement refers to this record, and its row shows 20.00 VAT on 100.00.
            // The hangar movement passes 0 and its rows show 0.00.
            zwanzig = einfuegen<TBaseKoreZusatzfeld2>([](TBaseKoreZusatzfeld2& z) {
                z.SCode(QStringLiteral("V20"));
                z.SBezeichnung(QStringLiteral("20% USt"));
            });
        });
    }

    // A cost movement as the cost journal stores it, without an account movement.
    void bewegung(const TBewegung& b)
    {
        RunInTransaction([&] {
            einfuegen<TKoreBewegung>([&](TKoreBewegung& k) {
                // Every code other than "A1" gets the ID of A2, and every cost type other than
                // "FUEL" that of the hangar, while the code text is stored as given. A further
                // code in a test needs its own case here, or ID and code would disagree.
                const bool a1 = QByteArray(b.kst) == "A1";
                const bool fuel = QByteArray(b.koart) == "FUEL";
                k.fKostenstelle_ID = a1 ? kstA1 : kstA2;
                k.SKst_Code(QString::fromLatin1(b.kst));
                k.fKostenart_ID = fuel ? artFuel : artHangar;
                k.SKoart_Code(QString::fromLatin1(b.koart));
                k.SDatum(TDateTime::FromDate(b.datum));
                k.SBelegdatum(TDateTime::FromDate(b.datum));
                k.SBelegnummer(QString::fromLatin1(b.beleg));
                // Currency counts raw units of a ten-thousandth, so a cent is 100 of them: 100001
                // cents become 10000100 raw, which is 1000.01.
                k.fBetrag = Currency::FromRaw(b.cent * 100);
                k.fBetrag_Euro = Currency::FromRaw(b.cent * 100);
                k.fMenge = Currency(b.menge);
                // An invalid date leaves the field untouched, so the movement has no service
                // period and stays one row, as the fuel does.
                if (b.von.isValid())
                    k.SDatum_1(TDateTime::FromDate(b.von));
                if (b.bis.isValid())
                    k.SDatum_2(TDateTime::FromDate(b.bis));
                k.SText_1(QString::fromUtf8(b.text1));
                k.SText_3(QString::fromUtf8(b.text3));
                // ID and code have to name the same record; as the code is fixed to V20, zwanzig
                // is the only ID that fits.
                if (b.zusatz2) {
                    k.fZusatzfeld2_ID = b.zusatz2;
                    k.SZusatzfeld2_Code(QStringLiteral("V20"));
                }
            });
        });
    }

    // "Extras > Export > Portside": fahrer works the dialog and ends it.
    void dialog(TfmMainFibu& main, const std::function<void(TfmLurekExport*)>& fahrer)
    {
        // The driver is registered before the menu is worked, because the dialog is modal and must
        // find its script when it opens.
        ui.services.ExpectModal(QStringLiteral("fmLurekExport"), [&](TFormBase* f) { fahrer(static_cast<TfmLurekExport*>(f)); });
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("Portside")});
        QApplication::processEvents();
        // Nothing may be left waiting: neither the dialog itself nor a message that fahrer
        // announced while working it.
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
};

TEST_F(PortsideExport, TheMonthsCostsOfTheAircraftGoIntoTheStatementFieldByFieldSplitIntoMonthlyPartsAndZipped)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // The steps inside build on each other: all four dialog runs share one base folder, and later
    // checks look at files of earlier runs. An ASSERT in the lambda leaves only the lambda, so the
    // exit code is still compared afterwards.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate jahr = AktBuchungsJahr->LVon_Datum().ToDate();
                  const QDate jan(jahr.year(), 1, 1);
                  stammdaten();
                  // fuel with the 20 % of its additional field, a vendor text with a comma and a
                  // description with quotes and a line break
                  bewegung({"A1", "FUEL", jan.addDays(9), {}, {}, 10000, "T-1", "Shell, Aviation", "Jet \"A1\"\nVienna", 500, zwanzig});
                  // the hangar from 15 January to 10 December at 1000.01: twelve monthly parts
                  bewegung({"A1", "HANG", jan.addDays(19), QDate(jan.year(), 1, 15), QDate(jan.year(), 12, 10), 100001, "H-7", "", "Hangar", 0, 0});
                  // no tail number on A2, and February is another month: neither is exported
                  bewegung({"A2", "FUEL", jan.addDays(9), {}, {}, 5000, "X-1", "Office", "", 0, 0});
                  bewegung({"A1", "FUEL", jan.addMonths(1).addDays(2), {}, {}, 7000, "T-2", "OMV", "", 0, 0});

                  // The blank and the umlaut take the export and the zip through a path that is
                  // not plain ASCII. The slash at the end matters, as file names are appended
                  // directly and the dialog must later return exactly this text.
                  const QString basis = tmp.file(QStringLiteral("Portside Ü")) + u'/';
                  dialog(main, [&](TfmLurekExport* d) {
                      aktiv(d);
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("Lurek Portside Export"));
                      EXPECT_EQ(QDir::cleanPath(d->edBaseDir->text()), QDir::cleanPath(QDir(ProgExportOrdner).filePath(QStringLiteral("Portside"))));
                      const QDate heute = QDate::currentDate();
                      // Going back from the first of the month also works across the new year: in
                      // January 2026 the dialog offers 1 December 2025.
                      EXPECT_EQ(d->edMonat->GetAsDateTime().ToDate(), QDate(heute.year(), heute.month(), 1).addMonths(-1)) << "the previous month";
                      EXPECT_FALSE(d->cbDummyPDF->isChecked());
                      d->edMonat->SetAsDateTime(TDateTime::FromDate(jan));
                      d->edBaseDir->setText(basis);
                      d->nbOk->click();
                  });
                  const QString datei = basis + jan.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".csv");
                  const QList<QStringList> z = csv(datei);
                  // ASSERT, because the rows are indexed up to z[13] below.
                  ASSERT_EQ(z.size(), 1 + 1 + 12) << "the header, the fuel line and twelve hangar parts";
                  EXPECT_EQ(z[0].size(), 27);
                  EXPECT_EQ(z[0].first(), QStringLiteral("Tail Number"));
                  EXPECT_EQ(z[0].last(), QStringLiteral("Invoice PDF File"));
                  // the fuel: 100.00 and 20 % of it
                  EXPECT_EQ(z[1], (QStringList {"OE-LAB", tag(jan.addDays(9)), monat(jan), "T-1", "", "Shell, Aviation", "FUEL", "", "6010", "", "",
                                                "100.00", "0.00", "20.00", "EUR", "100.00", "0.00", "20.00", "EUR", "1.00", "Fixed", "500.00", "",
                                                "Jet \"A1\" Vienna", "", "", ""}));
                  // the hangar: the twelfth of 1000.01 rounded to the cent, the remainder last
                  const int64_t teil = (100001 * 2 + 12) / 24;
                  // The line above rounds a twelfth to the nearest cent in whole numbers: (200002
                  // + 12) / 24 = 8333. Eleven of these make 91663, which leaves 8338 for the last
                  // part.
                  const int64_t rest = 100001 - 11 * teil;
                  EXPECT_EQ(teil, 8333);
                  EXPECT_EQ(rest, 8338);
                  Currency summe;
                  for (int k = 0; k < 12; ++k) {
                      SCOPED_TRACE(k);
                      const QStringList& f = z[2 + k];
                      // Each part is dated the first of its own month, but the month column stays
                      // at the exported January. The period counts both end months in full, hence
                      // twelve parts from 15 January to 10 December.
                      const QString betrag = zahl(k < 11 ? teil : rest);
                      const QString text = QStringLiteral("Hangar 1/12 1000.01 EUR Service from ") + monat(QDate(jan.year(), 1, 15)) + QStringLiteral(" to ")
                                           + monat(QDate(jan.year(), 12, 10));
                      EXPECT_EQ(f, (QStringList {"OE-LAB", tag(QDate(jan.year(), k + 1, 1)), monat(jan), "H-7", "", "N/A", "HANG", "", "6200", "", "",
                                                 betrag, "0.00", "0.00", "EUR", betrag, "0.00", "0.00", "EUR", "1.00", "Fixed", "", "", text, "", "", ""}));
                      // Adds up the text read from the file, not the computed cents: 11 * 83.33 +
                      // 83.38 = 1000.01.
                      summe += Currency::FromString(f[11]);
                  }
                  EXPECT_EQ(summe, Currency::FromString(QStringLiteral("1000.01"))) << "the parts add up to the movement";

                  const QString transfer = basis + QStringLiteral("transfer/");
                  EXPECT_TRUE(QFileInfo::exists(transfer + QStringLiteral("ready.txt")));
                  const QString zip = transfer + jan.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".zip");
                  ASSERT_TRUE(QFileInfo::exists(zip));
                  const QString aus = tmp.file(QStringLiteral("entpackt"));
                  UnzipFile(zip, aus, true);
                  EXPECT_EQ(roh(aus + u'/' + QFileInfo(datei).fileName()), roh(datei)) << "the statement in the zip, by its name below the base folder";

                  // again: the statement is replaced, not extended; the base folder is offered again
                  const QByteArray vorher = roh(datei);
                  dialog(main, [&](TfmLurekExport* d) {
                      EXPECT_EQ(d->edBaseDir->text(), basis) << "the folder the user typed comes back";
                      d->edMonat->SetAsDateTime(TDateTime::FromDate(jan));
                      d->nbOk->click();
                  });
                  // Compared byte by byte, so rows appended by the second run would show as well
                  // as changed ones.
                  EXPECT_EQ(roh(datei), vorher);

                  // one aircraft: its tail number names the file; a cost centre without one is refused
                  dialog(main, [&](TfmLurekExport* d) {
                      d->edMonat->SetAsDateTime(TDateTime::FromDate(jan));
                      d->edKst->setText(QStringLiteral("A2"));
                      // Announced before the click, since the message appears while the click is
                      // being handled. The dialog stays open after the refusal, so the same window
                      // takes the corrected cost centre.
                      ui.services.ExpectMessage(QStringLiteral("Die Kostenstelle \"A2\" existiert nicht oder hat keine Kennung (Text 1)."), mrOk);
                      d->nbOk->click();
                      d->edKst->setText(QStringLiteral("A1"));
                      d->nbOk->click();
                  });
                  // Again 14 rows, because all exported movements belong to A1. The base folder is
                  // not typed in this run; the file lands there because the dialog offers the last
                  // one again.
                  EXPECT_EQ(csv(basis + jan.toString(QStringLiteral("yyyyMM")) + QStringLiteral("_OE-LAB.csv")).size(), 14);

                  // a service period over 49 months is refused before anything is written
                  const QDate maerz = jan.addMonths(2);
                  // Dated 5 March, so only the March run meets it. With both end months counted,
                  // the period from January to February four years later would need 50 parts,
                  // beyond the 48 named in the message.
                  bewegung({"A1", "HANG", maerz.addDays(4), jan, jan.addMonths(49), 4900, "L-1", "", "Leasing", 0, 0});
                  dialog(main, [&](TfmLurekExport* d) {
                      d->edMonat->SetAsDateTime(TDateTime::FromDate(maerz));
                      ui.services.ExpectMessage(QStringLiteral("Aufteilung auf mehr als 48 Monate nicht möglich! OE-LAB ") + tag(maerz.addDays(4))
                                                    + QStringLiteral(" L-1 Leasing"),
                                                mrOk);
                      d->nbOk->click();
                      // The refused export leaves the dialog open, so the driver has to close it
                      // itself.
                      d->nbCancel->click();
                  });
                  EXPECT_FALSE(QFileInfo::exists(basis + maerz.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".csv")));
                  EXPECT_FALSE(QFileInfo::exists(basis + QStringLiteral("transfer/") + maerz.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".zip")));
                  EXPECT_TRUE(QFileInfo::exists(basis + QStringLiteral("transfer/ready.txt"))) << "the earlier, complete transfer keeps its signal";
              }),
              0);
}

// The quoting and the cut texts: whatever the field holds, a reader gets the field back.
TEST(PortsideCsv, FieldsAreQuotedAsReadersExpectAndTextsCutToTheirUtf8Length)
{
    // One case for each rule: comma, quote, leading blank and line break bring quotes, while plain
    // and empty fields stay bare.
    const QStringList f {"plain", "a,b", "say \"hi\"", " lead", "", "x\ny"};
    EXPECT_EQ(TPortsideExport::CsvZeile(f), QStringLiteral("plain,\"a,b\",\"say \"\"hi\"\"\",\" lead\",,\"x\ny\""));
    EXPECT_EQ(felder(TPortsideExport::CsvZeile(f)), f);
    // CR and LF are replaced one by one, so the pair leaves two blanks.
    EXPECT_EQ(TPortsideExport::TextKuerzen(QStringLiteral("a\r\nb")), QStringLiteral("a  b"));
    const QString lang = QString(40, QChar(u'ä'));
    // The 40 letters take 80 bytes. 32 of them fill 64, and a 33rd would need 66, so the cut falls
    // before it and no character is split.
    EXPECT_EQ(TPortsideExport::TextKuerzen(lang), QString(32, QChar(u'ä'))) << "65 bytes hold 32 two-byte characters";
    // Halves round away from zero, also below it. Rounding halves to the even digit would give
    // 0.00 here and 1234.56 in the next case.
    EXPECT_EQ(TPortsideExport::Zahl(Currency::FromString(QStringLiteral("-0.005"))), QStringLiteral("-0.01"));
    EXPECT_EQ(TPortsideExport::Zahl(Currency::FromString(QStringLiteral("1234.565"))), QStringLiteral("1234.57"));
}

} // namespace portsideexport
