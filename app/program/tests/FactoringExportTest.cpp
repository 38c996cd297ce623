// The factoring banks' files as the bookkeeper writes them after the month's vouchers: "Extras >
// Export > Factoring-Bank Export..." (service mode), the settings typed into the dialog, OK. The
// item lines are checked field by field against the vouchers typed (amounts and sums computed
// here from the voucher texts), the master-data line against the customer as typed, in
// Windows-1252 and with "," before the cents whatever the user's locale. A run that fails leaves
// the bank's files as they were and marks no item as exported.

#include "app/program/tests/ErsterMonat.h"

#include "app/factoring/FIntermarketBankExport.h"
#include "app/factoring/FactoringExport.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

using namespace erstermonat;

namespace factoringexport {

// A file that is missing or cannot be opened gives the same empty array as an empty one, so a
// check that needs the difference must ask QFile::exists as well.
QByteArray roh(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a bank file, each split at the separator; every line must end with CR LF.
QList<QStringList> zeilen(const QString& datei, QChar trenner)
{
    // Empty lines are skipped, which drops the piece after the last CR LF but would also hide a
    // blank line in the middle. Empty fields are kept: a separator at the end of a line shows up
    // as a last field "".
    QList<QStringList> r;
    const QByteArray b = roh(datei);
    EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n")) << datei.toStdString();
    for (const QString& z : AnsiToStr(b).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        r << z.split(trenner);
    return r;
}

// "05032024" becomes "05.03.2024". Text that is no valid date gives an empty string.
QString datum(const char* ddmmyyyy)
{
    const QDate d = QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("ddMMyyyy"));
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// "110,06" as the voucher was typed, written back with "," and two decimals.
QString komma(Currency c)
{
    QString s = c.ToString(2);
    return s.replace(u'.', u',');
}

// The voucher type's long name, read by its key code. Any status other than 0 after the read gives
// an empty string, so the document number expected in the item line would then lack its prefix.
QString belegartBez(int code)
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyCode(code);
    b.GetPB()->Get(5);
    return b.GetPB()->status() == 0 ? b.LBezeichnung().trimmed() : QString();
}

// Counts over all item headers of the client, not just the customer's, from the first record until
// the status is no longer 0. The comparison yields 0 or 1, which is added up.
int exportierte()
{
    int n = 0;
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        n += h.LInformation_8().trimmed() == QStringLiteral("EXPORTIERT");
    return n;
}

// Each test passes its steps to einrichten as a lambda, because the dialog needs the running main
// window. A run is then oeffnen, the fields, ok; the files are read back only after ok has
// returned.
class FactoringExport : public ErsterMonat {
protected:
    // The customer's invoices the payment left open, in the order of their dates.
    std::vector<TBeleg> offeneRechnungen() const
    {
        // The first voucher with "K" in soll is left out because the payment settles it: three
        // such vouchers give the two open items the tests expect. The result keeps the order of
        // belege, so a change in that list's order changes which invoice counts as paid.
        std::vector<TBeleg> r;
        bool erste = true;
        for (const TBeleg& b : m().belege)
            if (QByteArray(b.soll) == "K") {
                if (!erste)
                    r.push_back(b);
                erste = false;
            }
        return r;
    }

    // Returns null after a failed check instead of stopping, since a fatal gtest assertion is not
    // possible in a function that returns a value. Callers therefore assert the pointer before
    // they use it.
    TfmIntermarketBankExport* oeffnen(TfmMainFibu& main)
    {
        menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Export"), QStringLiteral("Factoring-Bank Export...")});
        QApplication::processEvents();
        TfmIntermarketBankExport* d = TfmIntermarketBankExport::Offen();
        EXPECT_NE(d, nullptr) << "the dialog did not open";
        if (d)
            aktiv(d);
        return d;
    }

    // OK with F12; the run's result (or its error) is the message expected.
    void ok(TfmIntermarketBankExport* d, const QString& meldung)
    {
        // The message has to be announced before the key is pressed, as it appears while F12 is
        // being handled. After a successful run the dialog is closed and d must not be used again;
        // after an error the same dialog stays open.
        ui.services.ExpectMessage(meldung, mrOk);
        setzeFokus(d->edKtonrBeiBank);
        taste(Qt::Key_F12);
        zurueckInDerHauptschleife();
        // Nothing pending means the message really came; without this check a run that ended
        // silently would pass.
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }

    // Presses Space only if the box is in the other state, so a call for the state it already has
    // changes nothing. Going through the keyboard lets the dialog react as it does for a user, and
    // the final check catches a box that ignored the key.
    void umschalten(QCheckBox* c, bool an)
    {
        if (c->isChecked() != an) {
            setzeFokus(c);
            taste(Qt::Key_Space);
        }
        EXPECT_EQ(c->isChecked(), an);
    }

    // Target folder of the export, set by einrichten once the program is running. It ends in "/"
    // so that file names can be appended directly, and its blank and umlaut put such a path to the
    // test.
    QString ziel;

    // Builds the client, switches on service mode, then starts the program and enters bank
    // directory, partners and vouchers before weiter runs. The partners come before the vouchers
    // that are booked on them.
    void einrichten(const std::function<void(TfmMainFibu&)>& weiter)
    {
        mandantAngelegt(QString::fromLatin1(m().nation));
        // A fatal failure inside a called function only leaves that function, so it has to be
        // asked for here before going on.
        ASSERT_FALSE(HasFatalFailure());
        wiederAnmeldenErwarten();
        ASSERT_EQ(serviceModusEinschalten(false), 0);
        wiederAnmeldenErwarten();
        // The assertions in the lambda leave only the lambda. They still keep weiter from running
        // on half-entered data, and the failure stays recorded for the test.
        ASSERT_EQ(starten([&](TfmMainFibu& main) {
                      ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                      ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                      ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
                      ziel = QDir(ProgExportOrdner).filePath(QStringLiteral("Bank Ü/"));
                      weiter(main);
                  }),
                  0);
    }
};

// Four runs in a row on the same data: refused, without items, with both items, and blocked. They
// build on each other, since each later check counts on the numbers and files left by the run
// before.
TEST_P(FactoringExport, RaiffeisenFilesCarryTheOpenInvoicesFieldByFieldWithNumberedHeadersAndKeepThePreviousRunAsLast)
{
    einrichten([&](TfmMainFibu& main) {
        TfmIntermarketBankExport* d = oeffnen(main);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Factoring-Bank Export"));
        EXPECT_TRUE(d->rbFormatRaiffeisen->isChecked());
        EXPECT_EQ(QDir::cleanPath(d->edZiel->text()), QDir::cleanPath(QDir(ProgExportOrdner).filePath(QStringLiteral("Factoring"))));
        EXPECT_TRUE(d->cbZessionsbank->isChecked()) << "a first run takes only customers with a cession bank";
        EXPECT_TRUE(d->edHausbank->isEnabled());
        EXPECT_FALSE(d->cbFremdwaehrung->isEnabled());
        EXPECT_FALSE(d->rbFolgeexport->isEnabled());
        EXPECT_FALSE(d->edStartID->isVisibleTo(d));

        // an empty target folder is refused, nothing is written
        feld(d->edZiel, QString());
        // The refusal uses up no number: the next run's first header still carries 00000001.
        ok(d, QStringLiteral("Zielverzeichnis muss angegeben werden!"));
        ASSERT_EQ(TfmIntermarketBankExport::Offen(), d) << "the dialog stays open after the error";
        feld(d->edZiel, ziel);
        feld(d->edKtonrBeiBank, QStringLiteral("4711"));

        // the customer's area names no house bank: with the cession-bank filter no item passes
        const QString op = ziel + QStringLiteral("OffenePosten.txt");
        const QString st = ziel + QStringLiteral("Stammdaten.txt");
        ok(d, QStringLiteral("Folgende Dateien wurden erzeugt:\r\n") + op + QStringLiteral("\r\n") + st
                  + QStringLiteral("\r\n\r\nEs wurden 0 Offene-Posten, davon 0 neue Offene-Posten\r\nsowie 0 Kunden exportiert."));
        EXPECT_EQ(TfmIntermarketBankExport::Offen(), nullptr) << "OK closes the dialog";
        // Even without items a header is written, with count 0 and sum 0,00. The item file takes
        // its number first and the master-data file the next one, so a run uses two.
        EXPECT_EQ(zeilen(op, u'\t'), (QList<QStringList> {{"OP", "4711", "0", "0,00", "EUR", "00000001", ""}}));
        EXPECT_EQ(zeilen(st, u'\t'), (QList<QStringList> {{"DE", "4711", "0", "00000002"}}));

        // opened again, the settings of the run come back
        d = oeffnen(main);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edZiel->text(), ziel);
        EXPECT_EQ(d->edKtonrBeiBank->text(), QStringLiteral("4711"));
        umschalten(d->cbZessionsbank, false);
        EXPECT_FALSE(d->edHausbank->isEnabled()) << "the house bank only counts with the cession-bank filter";
        const std::vector<TBeleg> offen = offeneRechnungen();
        ASSERT_EQ(offen.size(), 2u);
        // None counts as new although neither item was exported before; in the Intermarket format
        // the same two items count as new on their first successful run.
        ok(d, QStringLiteral("Es wurden 2 Offene-Posten, davon 0 neue Offene-Posten\r\nsowie 1 Kunden exportiert."));

        // the old files went aside, the new ones carry the next numbers
        EXPECT_EQ(zeilen(op + QStringLiteral(".last"), u'\t').value(0).value(5), QStringLiteral("00000001"));
        EXPECT_EQ(zeilen(st + QStringLiteral(".last"), u'\t').value(0).value(3), QStringLiteral("00000002"));
        // Header plus two items makes three lines, so invoice i stands in line i + 1.
        const QList<QStringList> posten = zeilen(op, u'\t');
        ASSERT_EQ(posten.size(), 3);
        Currency summe;
        for (const TBeleg& b : offen)
            summe += geld(QString::fromLatin1(b.brutto));
        EXPECT_EQ(posten[0], (QStringList {"OP", "4711", "2", komma(summe), "EUR", "00000003", ""}));
        for (size_t i = 0; i < offen.size(); ++i) {
            SCOPED_TRACE(offen[i].nummer);
            const TBeleg& b = offen[i];
            // The due date is counted in days, not months: an invoice of 15.01.2024 is due on
            // 14.02.2024.
            const QDate belegdatum = QDate::fromString(QString::fromLatin1(b.datum), QStringLiteral("ddMMyyyy"));
            // 30 days net by the customer's terms "2"
            EXPECT_EQ(posten[int(i) + 1], (QStringList {"4711", kunde, "RE", "EUR", belegartBez(QByteArray(b.art).toInt()) + QString::fromLatin1(b.nummer),
                                                        komma(geld(QString::fromLatin1(b.brutto))), komma(geld(QString::fromLatin1(b.brutto))),
                                                        datum(b.datum), belegdatum.addDays(30).toString(QStringLiteral("dd.MM.yyyy")), ""}));
        }
        const QList<QStringList> stamm = zeilen(st, u'\t');
        ASSERT_EQ(stamm.size(), 2);
        EXPECT_EQ(stamm[0], (QStringList {"DE", "4711", "1", "00000004"}));
        ASSERT_EQ(stamm[1].size(), 81);
        // All 81 fields are compared at once, so a value in a column that should stay empty fails
        // too.
        QStringList erwartet;
        for (int i = 0; i < 81; ++i)
            erwartet << QString();
        erwartet[0] = QStringLiteral("4711");
        erwartet[1] = kunde;
        erwartet[2] = QStringLiteral("Huber KG");
        erwartet[4] = QStringLiteral("Hauptstraße 1");
        erwartet[7] = QString::fromLatin1(m().plz);
        erwartet[8] = QString::fromUtf8(m().ort);
        erwartet[9] = QStringLiteral("AT");
        EXPECT_EQ(stamm[1], erwartet);
        // The literal is in two parts because a hex escape takes in every hex digit that follows,
        // and the "e" of "Straße" is one. The raw bytes are checked, as zeilen has already decoded
        // its text.
        EXPECT_TRUE(roh(st).contains("Hauptstra\xDF" "e 1")) << "the street in Windows-1252";
        EXPECT_FALSE(QFile::exists(ziel + QStringLiteral("OffenePosten.tmp")));
        EXPECT_FALSE(QFile::exists(ziel + QStringLiteral("Stammdaten.tmp")));
        // The counter holds the last number handed out, not the next: two completed runs of two
        // files each give 4.
        TIniFile cfg(QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("Intermarket/Cfg/12.cfg")));
        EXPECT_EQ(cfg.ReadInteger(QStringLiteral("Default"), QStringLiteral("Unique"), 0), 4);
        EXPECT_EQ(exportierte(), 0) << "the Raiffeisen format marks nothing";

        // a file in the way of the previous run's copy: the run stops with the message, the
        // files of the last run stay, the numbers handed out stay handed out
        ASSERT_TRUE(QFile::remove(st + QStringLiteral(".last")));
        ASSERT_TRUE(QDir().mkpath(st + QStringLiteral(".last/gesperrt")));
        // The obstacle sits at the master-data file, yet the item file is the one compared:
        // neither may be replaced if the other cannot be.
        const QByteArray vorher = roh(op);
        d = oeffnen(main);
        ASSERT_NE(d, nullptr);
        ok(d, QStringLiteral("Fehler beim Löschen von \"") + st + QStringLiteral(".last\"! Datei gesperrt?"));
        EXPECT_EQ(roh(op), vorher);
        EXPECT_FALSE(QFile::exists(ziel + QStringLiteral("OffenePosten.tmp")));
        // The dialog is still open after the error and has to be closed by hand.
        d->close();
        zurueckInDerHauptschleife();
    });
}

// The blocked run comes first, while no item is marked yet, so the count of 0 after it shows that
// the failure set no mark. The later runs then depend on the marks set by the first successful
// one.
TEST_P(FactoringExport, IntermarketFilesMarkTheItemsOnlyAfterAWholeRunAndShowNewItemsOnce)
{
    einrichten([&](TfmMainFibu& main) {
        TfmIntermarketBankExport* d = oeffnen(main);
        ASSERT_NE(d, nullptr);
        setzeFokus(d->rbIntermarket);
        taste(Qt::Key_Space);
        EXPECT_TRUE(d->rbIntermarket->isChecked());
        EXPECT_TRUE(d->cbFremdwaehrung->isChecked()) << "the Intermarket format separates foreign currencies";
        EXPECT_TRUE(d->cbFremdwaehrung->isEnabled());
        EXPECT_FALSE(d->edKtonrBeiBank->isEnabled());
        feld(d->edZiel, ziel);
        // The customer has no cession bank, so with the filter on no item would pass.
        umschalten(d->cbZessionsbank, false);
        const QString op = ziel + QStringLiteral("OffenePosten.csv");
        const QString st = ziel + QStringLiteral("Stammdaten.csv");

        // a run that cannot put its files in place marks nothing and leaves no file
        ASSERT_TRUE(QDir().mkpath(op + QStringLiteral(".last/gesperrt")));
        ASSERT_TRUE(roh(op).isEmpty());
        qktest::writeAll(op, QByteArray("alt\r\n"));
        ok(d, QStringLiteral("Fehler beim Löschen von \"") + op + QStringLiteral(".last\"! Datei gesperrt?"));
        EXPECT_EQ(exportierte(), 0);
        EXPECT_EQ(roh(op), QByteArray("alt\r\n"));
        EXPECT_FALSE(QFile::exists(st));
        EXPECT_FALSE(QFile::exists(ziel + QStringLiteral("OffenePosten.tmp")));
        // Folder and old file are both removed so that the next run starts as a first one.
        ASSERT_TRUE(QDir(op + QStringLiteral(".last")).removeRecursively());
        ASSERT_TRUE(QFile::remove(op));

        ok(d, QStringLiteral("Es wurden 2 Offene-Posten, davon 2 neue Offene-Posten\r\nsowie 1 Kunden exportiert."));
        EXPECT_EQ(exportierte(), 2);
        const std::vector<TBeleg> offen = offeneRechnungen();
        const QList<QStringList> posten = zeilen(op, u';');
        // This format has no header line, so invoice i stands in line i.
        ASSERT_EQ(posten.size(), 2);
        for (size_t i = 0; i < offen.size(); ++i) {
            SCOPED_TRACE(offen[i].nummer);
            const TBeleg& b = offen[i];
            const QStringList& z = posten[int(i)];
            // Checked fatally before the fields are read by index, which must not go past the end
            // of a shorter line.
            ASSERT_EQ(z.size(), 17);
            const QDate belegdatum = QDate::fromString(QString::fromLatin1(b.datum), QStringLiteral("ddMMyyyy"));
            EXPECT_EQ(z[0], QStringLiteral("E"));
            EXPECT_EQ(z[1], ExtractNumericStr(kunde));
            EXPECT_EQ(z[2], ExtractNumericStr(QString::fromLatin1(b.nummer)));
            EXPECT_EQ(z[3], belegdatum.toString(QStringLiteral("yyyyMMdd")));
            EXPECT_EQ(z[4], QString());
            EXPECT_EQ(z[5], komma(geld(QString::fromLatin1(b.brutto))));
            EXPECT_EQ(z[6], komma(geld(QString::fromLatin1(b.brutto))));
            EXPECT_EQ(z[9], belegdatum.addDays(30).toString(QStringLiteral("yyyyMMdd")));
            // An invoice of 15.01.2024 gives 20240129 here and 20240214 as the due date above.
            EXPECT_EQ(z[10], belegdatum.addDays(14).toString(QStringLiteral("yyyyMMdd"))) << "14 days 2 % discount";
            EXPECT_EQ(z[12], QString()) << "the value date is the invoice date";
            EXPECT_EQ(z[13], QString::number(b.satz));
            EXPECT_EQ(z[14], QStringLiteral("EUR"));
            EXPECT_EQ(z[16], QStringLiteral("XX"));
        }
        const QList<QStringList> stamm = zeilen(st, u';');
        ASSERT_EQ(stamm.size(), 1);
        EXPECT_EQ(stamm[0], (QStringList {ExtractNumericStr(kunde), "Huber KG", "Hauptstraße 1", QString::fromLatin1(m().nation),
                                          QString::fromLatin1(m().plz), QString::fromUtf8(m().ort), "", "", "", "", "", "", "", "", "", "", "", ""}));
        // the foreign-currency pass had no item: its files are there and empty
        EXPECT_TRUE(QFile::exists(ziel + QStringLiteral("OffenePosten FW.csv")));
        // roh alone would not do for this file, since a missing one reads as empty too; hence the
        // question for its existence first.
        EXPECT_TRUE(roh(ziel + QStringLiteral("OffenePosten FW.csv")).isEmpty());
        EXPECT_TRUE(roh(ziel + QStringLiteral("Stammdaten FW.csv")).isEmpty());

        // a second run finds the items exported
        d = oeffnen(main);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->rbIntermarket->isChecked()) << "the format the user chose last";
        ok(d, QStringLiteral("Es wurden 2 Offene-Posten, davon 0 neue Offene-Posten\r\nsowie 1 Kunden exportiert."));
        for (const QStringList& z : zeilen(op, u';'))
            EXPECT_EQ(z.value(16), QString());
        EXPECT_EQ(zeilen(op + QStringLiteral(".last"), u';').size(), 2) << "the first run's file";

        // with "neu ab" the entry date of the invoices decides, not the mark of the last export
        d = oeffnen(main);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->edNeuAb->GetAsDateTime().Value() == 0) << "the date is not kept from run to run";
        // A date before the entry of both invoices, so both count as new again and get "XX"
        // although they are already marked as exported.
        datumTippen(d->edNeuAb, "01012000");
        ok(d, QStringLiteral("Es wurden 2 Offene-Posten, davon 2 neue Offene-Posten\r\nsowie 1 Kunden exportiert."));
        for (const QStringList& z : zeilen(op, u';'))
            EXPECT_EQ(z.value(16), QStringLiteral("XX"));
    });
}

// One client so far. Another could be added to the values, but the tests have "EUR", "AT" and the
// customer's name and street written in, so those would have to fit it as well.
INSTANTIATE_TEST_SUITE_P(Oesterreich, FactoringExport, ::testing::Values(oesterreich()));

} // namespace factoringexport
