// The older DOS programs' transfer files without a client: the split of an accounting file into
// table files, the choice between two sections of one name, the conversion of a merchandise
// master record and the translations of its codes.

#include "app/initext/DosImport.h"

#include "app/services/QxrLibText.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace IniText;

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// with the expected content.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void and leaves only this one; the calling test goes on.
// The file is closed, and so written out, when f goes out of scope.
void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

// Two sections each for accounts and companies, as the DOS description has them.
const QStringList kBeschreibung = QString::fromUtf8("[common]\nOEM2Ansi=j\n\n"
                                                    "[Firma]\nDateiName=Firma.txt\nFelder=Name_1:1,Firma2:2\n\n"
                                                    "[Sachkonto]\nDateiName=Sachkont.txt\nFelder=Ktonr:1,Bezeichnung:2,Mwst_Art_Nr:3\n\n"
                                                    "[Kunde]\nDateiName=Kunde\nFelder=Matchcode:1,Firmenname_1:2,Kunde@Ktonr:3,Kunde@Zahlart:4,"
                                                    "Kunde@Bereich_Code:5,Anzeige_Firmenname:6\n\n"
                                                    "[Lieferant]\nDateiName=Liefernt.txt\nFelder=Matchcode:1,Lieferant@Ktonr:2,Lieferant@Zahlart:3\n\n"
                                                    "[Bank]\nDateiName=Bank.txt\nFelder=Blz:1,Bezeichnung_1:2,Swiftcode:3\n\n"
                                                    "[Adresse_UIDNR]\nDateiName=Adruidnr.txt\nFelder=UID_Nummer:1,Kunde_Lieferart:2,"
                                                    "Lieferant_Lieferart:3,Adresse_ID:4\n\n"
                                                    "[Sachkonto]\nDateiName=Sachkon#.txt\nFelder=Ktonr:1,Bezeichnung:2,Mwst_Art_Nr:3\n\n"
                                                    "[Firma]\nDateiName=Firma#.txt\nFelder=Name_1:1,Firma2:2\n")
                                      .split(u'\n');

// Each test gets its own folder, scripted dialogs and log. Within one test they are shared by all
// calls of splitten(), so names in neu and entries in the log pile up unless the test clears them.
struct DosSplit : ::testing::Test {
    QTemporaryDir tmp;
    TScriptedUiScope ui;
    TImportProtokoll protokoll;
    QStringList neu;
    std::vector<int> bewegungsZeilen;
    QString ordner() const { return tmp.path() + QStringLiteral("/001/"); }
    // Writes the content as the DOS file of client 1, splits it with kBeschreibung and returns the
    // split's result code. The folder is created first because the table files go there, while the
    // movement file lies beside the DOS file.
    int splitten(const QByteArray& inhalt, bool firmaPflicht = true)
    {
        QDir().mkpath(ordner());
        schreiben(tmp.filePath(QStringLiteral("dosfibu.1")), inhalt);
        TDosSplit s;
        s.dosDatei = tmp.filePath(QStringLiteral("dosfibu.1"));
        s.beschreibung = kBeschreibung;
        s.ordner = ordner();
        s.firmaPflicht = firmaPflicht;
        s.bewegungsDatei = tmp.filePath(QStringLiteral("bewegungen.dat"));
        s.bewegungsZeilen = &bewegungsZeilen;
        s.protokoll = &protokoll;
        s.mandant = 1;
        // Keeps the bare file name, so expected lists do not depend on the temporary folder.
        s.dateiNeu = [this](const QString& d) { neu << QFileInfo(d).fileName(); };
        return AufsplittenDosDatei(s);
    }
};

} // namespace

// Table lines go to the files of their sections in the program's code page, the second section
// of a name where the tested column says so; movement lines go to the standard booking format.
TEST_F(DosSplit, TablesGoToTheirFilesAndMovementsToTheBookingFile)
{
    // "Müller" in code page 850: ü is 0x81.
    const QByteArray dos = "Firma\tM\x81ller GmbH\t0\r\n"
                           "Firma\tZweitfirma\t1\r\n"
                           "\r\n   \r\n"
                           "Sachkonto\t2000\tKasse\tK\r\n"
                           "Sachkonto\t3500\tVorsteuer\tV\r\n"
                           "Sachkonto\t4000\tErl\x94se\r\n"
                           "Journal\t15.03.2024\tAR\t1\r\n"
                           "Kore-Journal\tF\t15.03.2024\r\n"
                           "kunde\tMAIER\tMaier\t200001\r\n";
    // An assertion, not an expectation: after a failed split the file checks below would only
    // repeat the failure. The log is printed to show the reason.
    ASSERT_EQ(splitten(dos), 0) << protokoll.eintraege.join(u'\n').toStdString();
    // The files are reported in the order in which the lines first need them. "Kunde.txt" shows
    // two more rules: the table name "kunde" matches its section in any case, and a DateiName
    // without extension gets ".txt". The movement file is not reported.
    EXPECT_EQ(neu, (QStringList {"Firma.txt", "Firma#.txt", "Sachkont.txt", "Sachkon#.txt", "Kunde.txt"}));
    // The leading table name is dropped and byte 0x81 becomes 0xFC; the tabs between the values
    // stay.
    EXPECT_EQ(lesen(ordner() + "Firma.txt"), QByteArray("M\xfcller GmbH\t0\r\n")) << "Windows-1252 ü";
    // Firma2 is column 2 and holds 1 on this line, which selects the second section; the line with
    // 0 stayed in the first.
    EXPECT_EQ(lesen(ordner() + "Firma#.txt"), QByteArray("Zweitfirma\t1\r\n"));
    // A line with exactly three values keeps the first section.
    EXPECT_EQ(lesen(ordner() + "Sachkont.txt"), QByteArray("2000\tKasse\tK\r\n4000\tErl\xf6se\r\n"));
    // The third value decides here: V goes to the second section, K stays in the first, and the
    // line for 4000, which has no third value, stays there too.
    EXPECT_EQ(lesen(ordner() + "Sachkon#.txt"), QByteArray("3500\tVorsteuer\tV\r\n"));
    EXPECT_EQ(lesen(ordner() + "Kunde.txt"), QByteArray("MAIER\tMaier\t200001\r\n"));
    EXPECT_EQ(lesen(tmp.filePath("bewegungen.dat")), QByteArray("Journal;15.03.2024;AR;1\r\nKore-Journal;F;15.03.2024\r\n"));
    // The DOS file's own line numbers of the movement lines, empty lines counted.
    EXPECT_EQ(bewegungsZeilen, (std::vector<int> {8, 9}));
    EXPECT_EQ(ui.services.Log().size(), 0) << ui.services.Log().join(u'\n').toStdString();
}

// A booking message about a line of the converted movement file names the DOS file's line;
// any other message, and a line number the file does not have, stay as they are.
TEST(DosZeilen, MessagesNameTheLineOfTheDosFile)
{
    const std::vector<int> zeilen {9, 12};
    // Full paths go in, but the messages name only the file, so the comparison has to use the file
    // name without its folder.
    const QString bew = QStringLiteral("/x/007/Bewegungen.std"), dos = QStringLiteral("/x/dosfibu.7");
    struct Fall {
        const char* meldung;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"Bewegungen.std Zeile 2: Konto 987654 fehlt", "dosfibu.7 Zeile 12: Konto 987654 fehlt"},
        {"Bewegungen.std Zeile 1: a: b", "dosfibu.7 Zeile 9: a: b"},
        {"Bewegungen.std Zeile 3: jenseits", "Bewegungen.std Zeile 3: jenseits"},
        {"Bewegungen.std Zeile x: keine Zahl", "Bewegungen.std Zeile x: keine Zahl"},
        {"andere.std Zeile 1: fremd", "andere.std Zeile 1: fremd"},
        {"Beendet: Import", "Beendet: Import"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DosZeileNennen(QString::fromUtf8(f.meldung), bew, dos, zeilen), QString::fromUtf8(f.erwartet)) << f.meldung;
}

TEST_F(DosSplit, FailuresStopTheSplitWithTheirMessages)
{
    // A null protokoll means the log is not checked, a null meldung that no dialog is expected.
    struct Fall {
        const char* inhalt;
        int ergebnis;
        const char* protokoll;
        const char* meldung;
        bool firmaPflicht;
    };
    // The third and the last case have the same content; firmaPflicht alone decides between -4 and
    // 0.
    const Fall faelle[] = {
        {"Firma\tA\t0\r\nohneTab\r\n", -1, "Ungültiges Datenformat der DosFiBu-Import-Datei", "Beim Aufsplitten der Zar-IDIZ-Import-Datei für Mandant \"1\"", true},
        {"Firma\tA\t0\r\nGibtsNicht\t1\r\n", -1, "Tabelle \"GibtsNicht\" nicht gefunden", "Der Import wurde abgebrochen.", true},
        {"Sachkonto\t2000\tKasse\tK\r\n", -4, "Die Firmen-Daten fehlen!", "Für Mandant \"1\" fehlen die Firmen-Daten!", true},
        // Only second-section company lines: no "Firma.txt".
        {"Firma\tZweit\t1\r\n", -1, nullptr, "wurden nicht in die Dateien \"Firma.txt\" und \"Firma#.txt\" aufgesplittet!", true},
        // A value with the booking format's separator cannot go into the booking file.
        {"Firma\tA\t0\r\nJournal\ta;b\r\n", -1, "enthält \";\"", "Der Import wurde abgebrochen.", true},
        // The merchandise run needs no company.
        {"Sachkonto\t2000\tKasse\tK\r\n", 0, nullptr, nullptr, false},
    };
    // The cases share one fixture and one folder. The first two contain a company line, yet the
    // third must still report missing company data, so nothing from an earlier case may count.
    for (const Fall& f : faelle) {
        protokoll.eintraege.clear();
        // The answer has to be scripted before the split, since the dialog opens during the call.
        if (f.meldung)
            ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        EXPECT_EQ(splitten(f.inhalt, f.firmaPflicht), f.ergebnis) << f.inhalt;
        if (f.protokoll)
            EXPECT_TRUE(protokoll.eintraege.join(u'\n').contains(QString::fromUtf8(f.protokoll))) << protokoll.eintraege.join(u'\n').toStdString();
        // Checks both directions: the expected message did come, and no other dialog was opened.
        EXPECT_EQ(ui.services.Pending(), 0) << f.inhalt;
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }
}

TEST(DosSektion, MissingFieldOrBadColumnKeepsTheSection)
{
    TImportProtokoll p;
    // Split into lines, the first section header is at index 0 and the second at index 4. These
    // indexes are what SektionPruefen() takes and returns.
    const QStringList b = QString::fromUtf8("[Mahnart]\nDateiName=Mahnart.txt\nFelder=Code:1,Fuer_Kunde:x\n\n[Mahnart]\nDateiName=Mahnart#.txt\n"
                                            "Felder=Code:1\n")
                              .split(u'\n');
    // The column "x" is no number, so the test value cannot be looked up; the error is logged and
    // the section passed in is returned.
    EXPECT_EQ(SektionPruefen(b, 0, QStringLiteral("Fuer_Kunde"), QStringLiteral("1"), {"Mahnart", "1", "0"}, p), 0);
    EXPECT_EQ(p.eintraege.value(0), QStringLiteral("Fehler -> falsche Spalten-Nummer: x"));
    // The section at index 4 has no Fuer_Kunde field at all, and again the index passed in comes
    // back. The log is not cleared in between, so this message is its second entry.
    EXPECT_EQ(SektionPruefen(b, 4, QStringLiteral("Fuer_Kunde"), QStringLiteral("1"), {"Mahnart", "1", "0"}, p), 4);
    EXPECT_EQ(p.eintraege.value(1), QStringLiteral("Fehler -> Feld \"Fuer_Kunde\" fehlt"));
    // No further section below the second: none.
    const QStringList c = QString::fromUtf8("[Mahnart]\nDateiName=M.txt\nFelder=Fuer_Kunde:2\n").split(u'\n');
    // The table name is element 0 of the values, so column 2 is the "0". It differs from the
    // wanted "1", and with no other section of the name the result is -1.
    EXPECT_EQ(SektionPruefen(c, 0, QStringLiteral("Fuer_Kunde"), QStringLiteral("1"), {"Mahnart", "A", "0"}, p), -1);
    // Blanks around the value do not matter: " 1 " equals "1".
    EXPECT_EQ(SektionPruefen(c, 0, QStringLiteral("Fuer_Kunde"), QStringLiteral("1"), {"Mahnart", "A", " 1 "}, p), 0);
}

TEST(DosVoziCodes, PaymentAndDeliveryKindsAndTranslations)
{
    struct Z {
        const char* code;
        bool lieferant;
        const char* ergebnis;
    };
    // Codes are compared as text: "005" gives B for a customer, "  5" gives nothing. The same code
    // depends on the side, as "001" is empty for a customer and U for a vendor. Letters pass
    // through trimmed for a customer but give nothing for a vendor.
    for (const Z& z : {Z {"005", false, "B"}, Z {"  5", false, ""}, Z {"p", false, "p"}, Z {"001", false, ""}, Z {"001", true, "U"},
                       Z {"007", true, "S"}, Z {"009", true, ""}, Z {"x", true, ""}, Z {"N  ", false, "N"}, Z {"", false, ""}})
        EXPECT_EQ(ZahlartUmsetzen(QString::fromLatin1(z.code), z.lieferant), QString::fromLatin1(z.ergebnis)) << z.code << z.lieferant;
    EXPECT_EQ(LieferartUmsetzen(QStringLiteral("L"), false, false), QStringLiteral("O"));
    EXPECT_EQ(LieferartUmsetzen(QStringLiteral("W"), false, false), QStringLiteral("W"));
    // With both flags set W and D become E; with only the first set, W gives an empty result.
    EXPECT_EQ(LieferartUmsetzen(QStringLiteral("W"), true, true), QStringLiteral("E"));
    EXPECT_EQ(LieferartUmsetzen(QStringLiteral("D"), true, true), QStringLiteral("E"));
    EXPECT_EQ(LieferartUmsetzen(QStringLiteral("W"), true, false), QString());

    // Covers the kinds of entry: a calculation for numeric codes, a fixed pair and a default.
    const TVoziUebersetzung mit(QString::fromUtf8("[Waehrung]\nn=n+1\n[Bereich]\n3=BR\n[Sprache]\nD=DE\n[Abteilung]\nDefault=200\n").split(u'\n'));
    // The rule n=n+1 turns 3 into 4. It applies to numbers only, so "EUR" in the next check comes
    // back unchanged.
    EXPECT_EQ(mit.Code(QStringLiteral("Waehrung"), QStringLiteral("3")), QStringLiteral("4"));
    EXPECT_EQ(mit.Code(QStringLiteral("Waehrung"), QStringLiteral("EUR")), QStringLiteral("EUR"));
    EXPECT_EQ(mit.Code(QStringLiteral("Bereich"), QStringLiteral("3")), QStringLiteral("BR"));
    // The section exists but has no entry for 4, so the code is kept.
    EXPECT_EQ(mit.Code(QStringLiteral("Bereich"), QStringLiteral("4")), QStringLiteral("4"));
    EXPECT_EQ(mit.Nachschlagen(QStringLiteral("Sprache"), QStringLiteral("D")), QStringLiteral("DE"));
    EXPECT_EQ(mit.Abteilung(), QStringLiteral("200"));
    // Without any translation codes stay as they are, and the department falls back to "100" in
    // place of the 200 set above.
    const TVoziUebersetzung ohne;
    EXPECT_EQ(ohne.Code(QStringLiteral("Waehrung"), QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(ohne.Abteilung(), QStringLiteral("100"));
}

namespace {

// An FP record laid out by its positions (1-based).
QByteArray fpSatz(std::initializer_list<std::pair<int, const char*>> felder)
{
    // Positions that are not given stay blank, as in a fixed-width record with unused fields.
    QByteArray z(500, ' ');
    for (const auto& [pos, text] : felder) {
        const QByteArray t(text);
        // Replaces as many bytes as it inserts, so the record keeps its 500 bytes and later
        // positions stay right. Position 1 is index 0.
        z.replace(pos - 1, t.size(), t);
    }
    return z + "\r\n";
}

} // namespace

// The first byte tells the kinds apart: 1 is the customer, 3 a vendor. The values come out in the
// order of the Felder lists in kBeschreibung, behind the section's name.
TEST(DosVoziKonvertierung, MasterRecordsBecomeLinesOfTheirSections)
{
    QTemporaryDir tmp;
    const QString fp = tmp.filePath(QStringLiteral("FP0001.DAT"));
    // A customer with payment kind 005, a deletion mark and an area code; a vendor without
    // account number but with bank code 0012345 (leading zeros go); a vendor with its UID
    // number and delivery kind W.
    schreiben(fp, fpSatz({{1, "1"}, {2, "200001"}, {11, "MAIER"}, {20, "Maier \x81"}, {335, "3"}, {344, "005"}, {448, "7"}})
                      + fpSatz({{1, "3"}, {323, "BKAUATWW"}, {364, "0012345"}, {393, "Bank Austria"}})
                      + fpSatz({{1, "3"}, {2, "300001"}, {11, "LIEF"}, {344, "001"}, {462, "ATU 1234-5678"}, {482, "W"}}) + "\r\n");
    TImportProtokoll p;
    TVoziKonvertierung k;
    k.fpDatei = fp;
    k.dosDatei = tmp.filePath(QStringLiteral("dosfibu.001"));
    k.beschreibung = kBeschreibung;
    // Only the area has a rule here: the customer's 3 becomes 4.
    k.vozi = TVoziUebersetzung(QString::fromUtf8("[Bereich]\nn=n+1\n").split(u'\n'));
    k.protokoll = &p;
    EXPECT_EQ(ConvertDosVoZi2DosFiBuDatei(k), 0);
    // The customer's 0x81 stays in the DOS code page, because the result is again a DOS file. The
    // vendor without account number yields only a Bank line. The other vendor yields two: its own,
    // and a UID line in which "ATU 1234-5678" loses blank and hyphen, the customer column is
    // empty, W has become E and the account number 300001 stands as the address. The empty last
    // line adds nothing.
    EXPECT_EQ(lesen(k.dosDatei), QByteArray("Kunde\tMAIER\tMaier \x81\t200001\tB\t4\t1\r\n"
                                            "Bank\t12345\tBank Austria\tBKAUATWW\r\n"
                                            "Lieferant\tLIEF\t300001\tU\r\n"
                                            "Adresse_UIDNR\tATU12345678\t\tE\t300001\r\n"));
}
