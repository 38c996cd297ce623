// The ini text export of master data on the program the first start made: a user description
// "export01.ini" in the program folder, the dialog of "Extras > Export > Stammdaten > alle für
// Fibu..." with every table selected, the nations and currencies of the new client written
// field by field as the description says, and a table whose field list names a field the table
// lacks reported per record in the dialog and in "error.log".

#include "app/program/tests/ProgrammStart.h"

#include "app/addresses/AdresseRollen.h"
#include "app/initext/FExport.h"
#include "app/initext/FImportExportIniConfig.h"
#include "app/initext/IniVorlagen.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtCore/QDir>
#include <algorithm>
#include <map>
#include <vector>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Reads a whole exported file and returns its lines without their line ends. The text "a\r\nb\r\n"
// splits into "a", "b" and an empty piece after the last break, and that piece is dropped, so two
// lines come back. A file that cannot be opened gives an empty list with no failure recorded here;
// the caller notices it when it compares the list with lines it knows to exist.
QStringList iniZeilenLesen(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Every line, the last one too, must end in a line break. EXPECT is needed because the
    // function returns a value, and a fatal ASSERT compiles only in functions returning void.
    EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
    QStringList l = AnsiToStr(bytes).split(QStringLiteral("\r\n"));
    // Just one empty piece is taken off. A stray blank line before the end stays in the list and
    // shows up as a difference in the comparison.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// One line as the description places the values: the columns 1 to 100 joined by ";".
QString iniZeile(const QMap<int, QString>& spalten)
{
    // A column missing from the map yields an empty string, so the result has 100 cells and 99
    // separators whatever is passed in. With {1: "AT", 4: "X"} the line begins "AT;;;X" and goes
    // on with 96 more semicolons. A key outside 1 to 100 would be left out without notice.
    QStringList t;
    for (int i = 1; i <= 100; ++i)
        t << spalten.value(i);
    return t.join(u';');
}

} // namespace

// Adds nothing to ErsterTag; it just gives the tests below a suite name of their own.
class IniTextAustausch : public ErsterTag { };

// The expected lines are built from the records before the dialog runs, and the files are compared
// after the program has ended. The test therefore checks the export against the database and not
// against fixed texts. Three tables are exported: two must succeed and one must fail for each
// record.
TEST_F(IniTextAustausch, MasterDataExportedThroughAUserDescriptionReadBackFieldByField)
{
    // A fatal ASSERT inside a helper leaves just that helper. The wrapper turns such a failure
    // into the end of this test, so nothing runs on without the client.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ziel = tmp.file(QStringLiteral("iniexport"));
    QStringList nationen, waehrungen;
    int sprachen = 0;
    QStringList fehlerImDialog;
    QString listeNachher;
    // The lambda works on the main window while the program runs. A failing ASSERT in it leaves
    // the lambda and not the test, and the windows are out of reach once it has returned. What is
    // to be checked later is therefore copied into the variables captured by reference above.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // What the client holds, read through the record classes.
                  TBaseNation n;
                  n.GetPB()->SetStatusFilter({4, 9});
                  // The files are compared with these lists line by line, so the records have to
                  // be read in the same order as the export reads them. The key is chosen before
                  // First starts the loop.
                  n.GetPB()->SetKeyNo(0);
                  // The record object is one buffer that First and Next refill, so the values must
                  // be taken in each pass. A status other than 0 ends the loop. Column 3 has no
                  // field in the description below, which gives lines of the form
                  // code;flag;;name;ISO code and then empty columns.
                  for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                      nationen << iniZeile({{1, n.LCode().trimmed()}, {2, n.fEU_Land ? QStringLiteral("1") : QStringLiteral("0")},
                                         {4, n.LBezeichnung().trimmed()}, {5, n.LISO_Code().trimmed()}});
                  TBaseWaehrung w;
                  w.GetPB()->SetStatusFilter({4, 9});
                  w.GetPB()->SetKeyNo(0);
                  // Stands for the description's AutoInc field: the first currency gets 1 and each
                  // further one 1 more, in reading order, whatever IDs the records have.
                  int lauf = 0;
                  for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
                      waehrungen << iniZeile({{1, QString::number(++lauf)}, {2, QString::number(w.fCode)}, {3, w.LBezeichnung().trimmed()}});
                  TBaseSprache s;
                  // No key is chosen here because the languages are just counted. Their number is
                  // the number of errors the export has to report.
                  s.GetPB()->SetStatusFilter({4, 9});
                  for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
                      ++sprachen;
                  // With empty lists the comparisons after the run would hold without proving
                  // anything, so the client must have records in all three tables.
                  ASSERT_GT(nationen.size(), 1);
                  ASSERT_GT(waehrungen.size(), 0);
                  ASSERT_GT(sprachen, 0);
                  // The user's description beside the program's files.
                  ASSERT_TRUE(QDir().mkpath(::IniText::Programmordner()));
                  const QString beschreibung = ::IniText::Programmordner() + QStringLiteral("export01.ini");
                  QFile d(beschreibung);
                  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
                  // Each section tries one case. Column 0 for Faktor keeps that field out of the
                  // file, Gibtsnicht is a field the language table lacks, and Nation's field list
                  // runs over two lines, leaves column 3 free and ends without a line break.
                  d.write("[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=j\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                          "[Waehrung]\r\nDateiName=Waehrung\r\nFelder=AutoInc:1,Code:2,Bezeichnung:3,Faktor:0\r\n\r\n"
                          "[Sprache]\r\nDateiName=Sprache\r\nFelder=Sprache:1,Gibtsnicht:2\r\n\r\n"
                          "[Nation]\r\nDateiName=Nation\r\nFelder=Code:1,EU_Land:2,\r\n       Bezeichnung:4,ISO_Code:5");
                  d.close();
                  // The handler is registered before the menu entry is triggered and runs while
                  // the dialog is open. The trigger call returns after the dialog has closed, so
                  // everything in the handler happens inside it.
                  ui.services.ExpectModal(QStringLiteral("fmExport"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmExport*>(f);
                      EXPECT_TRUE(e->cbUserIni->isChecked());
                      EXPECT_EQ(e->edIniDateiName->text(), QStringLiteral("export01.ini"));
                      EXPECT_TRUE(e->cbMitKopfzeile->isChecked());
                      EXPECT_FALSE(e->cbReImport->isChecked());
                      // One entry for each of the sections Waehrung, Sprache and Nation; the
                      // settings in [common] are not a table.
                      ASSERT_EQ(e->lxExportDateiListe->count(), 3);
                      e->edPfadName->setText(QDir::toNativeSeparators(ziel));
                      // A target folder alone does not enable the button. It takes a selection in
                      // the list, which Ctrl+A makes two lines further on.
                      EXPECT_FALSE(e->bbExport->isEnabled());
                      e->lxExportDateiListe->setFocus();
                      QTest::keyClick(e->lxExportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      ASSERT_TRUE(e->bbExport->isEnabled());
                      QTest::mouseClick(e->bbExport, Qt::LeftButton);
                      // The error list and the entries' texts are read after the click has
                      // returned, when the export is done, and before the modal result closes the
                      // dialog.
                      fehlerImDialog = e->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
                      QStringList l;
                      for (int i = 0; i < e->lxExportDateiListe->count(); ++i)
                          l << e->lxExportDateiListe->item(i)->text();
                      listeNachher = l.join(u'|');
                      e->SetModalResult(mrCancel);
                  });
                  // Waehrung and Nation are the 2 files. Each language record counts as one error,
                  // so the sentence depends on the client: one language gives "Es ist 1 Fehler",
                  // three give "Es sind 3 Fehler". The message comes up during the click on the
                  // export button, so it has to be registered before the trigger.
                  ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 2 Bravell-Export-Datei(en) generiert.\r\nEs %1 %2 Fehler aufgetreten!")
                                                .arg(sprachen == 1 ? QStringLiteral("ist") : QStringLiteral("sind"))
                                                .arg(sprachen),
                                            mrOk);
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"))->trigger();
                  QApplication::processEvents();
                  // Nothing pending means that the dialog and the message both really appeared.
                  // Without it, a menu entry that opened nothing would leave the handler's checks
                  // unrun. The log is printed to show what came up instead.
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  QFile::remove(beschreibung);
              }),
              0);
    // The header names every written field; the lines keep all 99 separators.
    const QStringList n = iniZeilenLesen(QDir(ziel).filePath(QStringLiteral("Nation.txt")));
    ASSERT_FALSE(n.isEmpty());
    // The header closes up over the free column 3, while the data lines keep it. The fourth name,
    // ISO_Code, therefore belongs to the fifth column of the lines below.
    EXPECT_EQ(n.first(), QStringLiteral("Code;EU_Land;Bezeichnung;ISO_Code"));
    EXPECT_EQ(n.mid(1), nationen);
    EXPECT_EQ(n.value(1).count(u';'), 99);
    const QStringList w = iniZeilenLesen(QDir(ziel).filePath(QStringLiteral("Waehrung.txt")));
    ASSERT_FALSE(w.isEmpty());
    // Faktor, given column 0, is missing from the header as well as from the lines.
    EXPECT_EQ(w.first(), QStringLiteral("AutoInc;Code;Bezeichnung"));
    EXPECT_EQ(w.mid(1), waehrungen);
    // The table with the unknown field: every record failed, one message each, also in the file.
    EXPECT_EQ(fehlerImDialog.size(), sprachen);
    // Just the start is compared, as the rest of the message is not fixed here. value(0) gives an
    // empty string when the list is empty, so the check fails and does not read outside the list.
    EXPECT_TRUE(fehlerImDialog.value(0).startsWith(QStringLiteral("Fehler -> T: Sprache F: Gibtsnicht W: "))) << fehlerImDialog.value(0).toStdString();
    QFile log(QDir(ziel).filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The split keeps empty parts, so the log must hold the dialog's messages in the same order
    // with no line break after the last one; a break there would add an empty entry and fail the
    // comparison.
    EXPECT_EQ(AnsiToStr(log.readAll()).split(QStringLiteral("\r\n")), fehlerImDialog);
    // Written tables carry their file; the one whose records all failed wrote nothing, lost its
    // empty file and is not counted.
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("Nation\t-->  "))) << listeNachher.toStdString();
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("Waehrung\t-->  "))) << listeNachher.toStdString();
    // The entries were joined by "|". A bare "Sprache" between bars, or at the end, shows that no
    // arrow and path were added to that entry.
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("|Sprache|")) || listeNachher.endsWith(QStringLiteral("|Sprache"))) << listeNachher.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(ziel).filePath(QStringLiteral("Sprache.txt"))));
}

// An export for re-import with a description holding two sections of the dunning types, the G/L
// accounts and the company: dunning types for customers and accounts without tax go to the first
// file, the others to the second, every company record to the second (its empty first file
// deleted, the table still counted as written); a column above 100 is named once per record in a
// dialog and the record's other fields are written.
TEST_F(IniTextAustausch, AReImportExportSplitsDunningTypesAccountsAndCompanyIntoTheirTwoFiles)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ziel = tmp.file(QStringLiteral("iniexport2"));
    // One list of expected lines for each file that must remain, and in zuGross the messages for
    // the column above 100, one per nation.
    QStringList mahnKunde, mahnLieferant, konten, steuerKonten, firmen, nationen, zuGross;
    QString listeNachher;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // What the client holds, read through the record classes in the export's order.
                  TBaseMahnart m;
                  m.GetPB()->SetStatusFilter({4, 9});
                  m.GetPB()->SetKeyNo(0);
                  // The customer flag picks both the list and the column layout, and the two
                  // choices must agree with the two Mahnart sections below. A dunning type with
                  // code 1 and name X becomes "1;X" plus empty columns in the first file and "X;1"
                  // plus empty columns in the second.
                  for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                      (m.fFuer_Kunde ? mahnKunde : mahnLieferant)
                          << (m.fFuer_Kunde ? iniZeile({{1, QString::number(m.fCode)}, {2, m.LBezeichnung().trimmed()}})
                                            : iniZeile({{1, m.LBezeichnung().trimmed()}, {2, QString::number(m.fCode)}}));
                  TBaseSachkonto k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.GetPB()->SetKeyNo(0);
                  // Accounts with the tax kind maKeine belong to Sachkont with the name in column
                  // 2. All others belong to Sachkon# with the name in column 3, so their column 2
                  // stays empty. The different layouts show that each record was written by its
                  // own section and not merely into another file.
                  for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                      if (k.LMwst_Art_Nr() == maKeine)
                          konten << iniZeile({{1, k.LKtonr().trimmed()}, {2, k.LBezeichnung().trimmed()}});
                      else
                          steuerKonten << iniZeile({{1, k.LKtonr().trimmed()}, {3, k.LBezeichnung().trimmed()}});
                  TBaseFirma f;
                  f.GetPB()->SetStatusFilter({4, 9});
                  f.GetPB()->SetKeyNo(0);
                  for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
                      firmen << iniZeile({{2, f.LName_1().trimmed()}, {3, QStringLiteral("1")}});
                  TBaseNation n;
                  n.GetPB()->SetStatusFilter({4, 9});
                  n.GetPB()->SetKeyNo(0);
                  for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next()) {
                      // Bezeichnung is missing from the expected line because its column 101
                      // cannot be written. Code and ISO_Code keep their places, with column 2
                      // empty between them.
                      nationen << iniZeile({{1, n.LCode().trimmed()}, {3, n.LISO_Code().trimmed()}});
                      zuGross << QStringLiteral("Spalten-Nummer zu groß -> T: Nation F: Bezeichnung W: %1 Spalte: 101").arg(n.LBezeichnung().trimmed());
                  }
                  // Both sides of each split must have records, or an empty file could pass for a
                  // correct one.
                  ASSERT_FALSE(mahnKunde.isEmpty());
                  ASSERT_FALSE(mahnLieferant.isEmpty());
                  ASSERT_FALSE(konten.isEmpty());
                  ASSERT_FALSE(steuerKonten.isEmpty());
                  ASSERT_EQ(firmen.size(), 1);
                  ASSERT_FALSE(nationen.isEmpty());
                  ASSERT_TRUE(QDir().mkpath(::IniText::Programmordner()));
                  const QString beschreibung = ::IniText::Programmordner() + QStringLiteral("export02.ini");
                  QFile d(beschreibung);
                  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
                  // A table named twice has two layouts, and the second section's DateiName ends
                  // in "#". The file names come from DateiName and not from the section: Sachkonto
                  // writes Sachkont.txt and Sachkon#.txt. With MitKopfZeile=n the files hold data
                  // lines alone, so they are compared below without skipping a header.
                  d.write("[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=n\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                          "[Mahnart]\r\nDateiName=Mahnart\r\nFelder=Code:1,Bezeichnung:2\r\n\r\n"
                          "[Mahnart]\r\nDateiName=Mahnart#\r\nFelder=Code:2,Bezeichnung:1\r\n\r\n"
                          "[Sachkonto]\r\nDateiName=Sachkont\r\nFelder=Ktonr:1,Bezeichnung:2\r\n\r\n"
                          "[Sachkonto]\r\nDateiName=Sachkon#\r\nFelder=Ktonr:1,Bezeichnung:3\r\n\r\n"
                          "[Firma]\r\nDateiName=Firma\r\nFelder=Name_1:1\r\n\r\n"
                          "[Firma]\r\nDateiName=Firma#\r\nFelder=Name_1:2,Firma2:3\r\n\r\n"
                          "[Nation]\r\nDateiName=Nation\r\nFelder=Code:1,Bezeichnung:101,ISO_Code:3");
                  d.close();
                  ui.services.ExpectModal(QStringLiteral("fmExport"), [&](TFormBase* form) {
                      auto* e = static_cast<TfmExport*>(form);
                      EXPECT_EQ(e->edIniDateiName->text(), QStringLiteral("export02.ini"));
                      e->cbReImport->setChecked(true);
                      e->edPfadName->setText(QDir::toNativeSeparators(ziel));
                      e->lxExportDateiListe->setFocus();
                      QTest::keyClick(e->lxExportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      // The dialogs appear while the click below is still running, so they are
                      // registered before it, in the order the export meets them: one for each
                      // nation in reading order, then the summary.
                      for (const QString& t : zuGross)
                          ui.services.ExpectMessage(t, mrOk);
                      // Tables are counted here, not files: Mahnart, Sachkonto, Firma and Nation
                      // make 4, although six files remain in the folder. The sentence about errors
                      // is missing, so a column above 100 does not count as an error.
                      ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 4 Bravell-Export-Datei(en) generiert."), mrOk);
                      QTest::mouseClick(e->bbExport, Qt::LeftButton);
                      QStringList l;
                      for (int i = 0; i < e->lxExportDateiListe->count(); ++i)
                          l << e->lxExportDateiListe->item(i)->text();
                      listeNachher = l.join(u'|');
                      e->SetModalResult(mrCancel);
                  });
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  QFile::remove(beschreibung);
              }),
              0);
    const auto datei = [&](const char* name) { return iniZeilenLesen(QDir(ziel).filePath(QString::fromLatin1(name))); };
    EXPECT_EQ(datei("Mahnart.txt"), mahnKunde);
    EXPECT_EQ(datei("Mahnart#.txt"), mahnLieferant);
    EXPECT_EQ(datei("Sachkont.txt"), konten);
    EXPECT_EQ(datei("Sachkon#.txt"), steuerKonten);
    EXPECT_EQ(datei("Firma#.txt"), firmen);
    EXPECT_FALSE(QFileInfo::exists(QDir(ziel).filePath(QStringLiteral("Firma.txt")))) << "its first file stayed empty";
    EXPECT_EQ(datei("Nation.txt"), nationen);
    // The entry names the second file with its full path, since the first one was deleted as
    // empty.
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("Firma\t-->  ") + QDir::toNativeSeparators(QDir(ziel).filePath(QStringLiteral("Firma#.txt")))))
        << listeNachher.toStdString();
}

// The three descriptions the program ships are those "Erzeuge &Import/Export.Ini-Datei" makes
// from the entry forms of this build: a change of a form or table shows here until the shipped
// files are generated anew (QK_INITEXT_NEU=1 writes them into data/Prog).
TEST_F(IniTextAustausch, TheShippedDescriptionsAreThoseTheFormsGenerate)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // The entry stands in the service mode's "Intern" menu.
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    // Both flags are global and would stay set for later tests in the same process. The guard
    // resets them on every way out from here, including the early return of a failing ASSERT.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    // The descriptions in the source tree, reached from a directory fixed at compile time. They
    // are compared below with those the program generates in its own folder.
    const QString quelle = QStringLiteral(QK_SCHEMA_DIR "/../../data/Prog/");
    wiederAnmeldenErwarten();
    QString ordner;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ordner = ::IniText::Programmordner();
                  // A user's DOS columns that the new run keeps.
                  ASSERT_TRUE(QDir().mkpath(ordner));
                  QFile alt(ordner + QStringLiteral("dos_imp.ini"));
                  ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
                  // The columns 1 and 3 and the setting OEM2Ansi=j differ from what a fresh run
                  // would give, so finding them again afterwards proves that the run read the
                  // existing file before writing the new one.
                  alt.write("[common]\r\nOEM2Ansi=j\r\nMitKopfZeile=n\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                            "[Sprache]\r\nDateiName=Sprache.txt\r\nFelder=Bezeichnung:1,Sprache:3");
                  alt.close();
                  // The run makes the exchange's folders: import, its "dosimp", export.
                  for (const QString& o : {::IniText::ImportOrdner() + QStringLiteral("dosimp"), ::IniText::ImportOrdner(), ::IniText::ExportOrdner()}) {
                      // The folder is about to be deleted with everything in it. Requiring it to
                      // lie below the temporary directory stops the test before it could remove a
                      // real user's exchange folder.
                      ASSERT_TRUE(o.startsWith(QDir::tempPath())) << o.toStdString();
                      // The folders must be gone beforehand, as otherwise the check after the run
                      // could find old ones. A folder that does not exist counts as removed, so
                      // the subfolder "dosimp" and its parent can be listed in any state.
                      ASSERT_TRUE(QDir(o).removeRecursively() && !QFileInfo::exists(o)) << o.toStdString();
                  }
                  // A single arg call fills all three places, because it replaces every occurrence
                  // of %1 with the folder.
                  ui.services.ExpectMessage(QStringLiteral("Die Ini-Dateien \"%1dos_imp.ini\", \"%1import.ini\" und \"%1export.ini\" wurden erzeugt.")
                                                .arg(QDir::toNativeSeparators(ordner)),
                                            mrOk);
                  // The counter may already have risen during the start, so the test compares the
                  // difference and not the absolute number.
                  const int32_t warten = WaitStartCount;
                  main.Aktion(QStringLiteral("miGenerateImportExportIniDateien"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(WaitStartCount, warten + 1) << "one wait window";
                  for (const QString& o : {::IniText::ImportOrdner(), ::IniText::ImportOrdner() + QStringLiteral("dosimp"), ::IniText::ExportOrdner()})
                      EXPECT_TRUE(QFileInfo(o).isDir()) << o.toStdString();
                  // For the second menu entry the test asks just that its dialog opens, and closes
                  // it at once. The Pending check below covers this dialog and the message above.
                  ui.services.ExpectModal(QStringLiteral("fmMkDBError"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
                  main.Aktion(QStringLiteral("miInternExMk2"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
    // Gives the raw bytes, so the comparisons below also cover line ends and encoding. A file that
    // cannot be opened gives an empty array.
    const auto inhalt = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The old DOS description is kept as a backup.
    EXPECT_TRUE(inhalt(ordner + QStringLiteral("dos_imp.ini.bak")).startsWith("[common]\r\nOEM2Ansi=j"));
    const QStringList dos = ::IniText::DateiLesen(ordner + QStringLiteral("dos_imp.ini"));
    // The settings take seven lines including the blank one after them, and at least one section
    // has to follow.
    ASSERT_GT(dos.size(), 7);
    EXPECT_EQ(dos.mid(0, 7), (QStringList{QStringLiteral("[common]"), QStringLiteral("OEM2Ansi=j"), QStringLiteral("MitKopfZeile=n"),
                                          QStringLiteral("FeldTrennZeichen=;"), QStringLiteral("DezimalZeichen=,"),
                                          QStringLiteral("TausenderTrennZeichen=."), QString()}));
    for (const ::IniText::TSektion& s : ::IniText::Sektionen(dos))
        if (s.name == QLatin1String("Sprache")) {
            const QStringList f = ::IniText::FelderZerlegen(s.felder);
            // The user's two columns survive: Bezeichnung keeps 1 and Sprache keeps 3. A field
            // that the forms have and the old description did not name gets column 0, which keeps
            // it out of the exchange until the user gives it a number.
            for (const QString& e : f)
                EXPECT_EQ(::IniText::EintragWert(e),
                          ::IniText::EintragName(e) == QLatin1String("Bezeichnung") ? QStringLiteral("1")
                          : ::IniText::EintragName(e) == QLatin1String("Sprache")   ? QStringLiteral("3")
                                                                                    : QStringLiteral("0"))
                    << e.toStdString();
        }
    const QStringList imp = ::IniText::DateiLesen(ordner + QStringLiteral("import.ini"));
    const QStringList exp = ::IniText::DateiLesen(ordner + QStringLiteral("export.ini"));
    EXPECT_EQ(imp, exp);
    // Writes into the source tree, and so runs just on request. It stands before the comparisons,
    // so the run that renews the files also compares against the new ones.
    if (qEnvironmentVariableIntValue("QK_INITEXT_NEU") == 1) {
        for (const char* name : {"import.ini", "export.ini"})
            ::IniText::DateiSchreiben(quelle + QLatin1String(name), ::IniText::DateiLesen(ordner + QLatin1String(name)));
        // The shipped DOS description has the default settings and every column of the forms.
        ::IniText::DateiSchreiben(quelle + QStringLiteral("dos_imp.ini"), ::IniText::DateiLesen(ordner + QStringLiteral("import.ini")));
    }
    EXPECT_EQ(inhalt(ordner + QStringLiteral("export.ini")), inhalt(quelle + QStringLiteral("export.ini")))
        << "the forms changed: generate the descriptions anew (QK_INITEXT_NEU=1)";
    EXPECT_EQ(inhalt(ordner + QStringLiteral("import.ini")), inhalt(quelle + QStringLiteral("import.ini")));
    // Every section of the registry's order that the client's dictionary and forms give.
    const QList<::IniText::TSektion> sektionen = ::IniText::Sektionen(exp);
    QStringList namen;
    // A second section of the same table gets a "#" after its name, so that the checks below can
    // tell Firma from Firma#. The settings block is among the sections too, which is why the list
    // starts with "common".
    for (const ::IniText::TSektion& s : sektionen)
        namen << s.name + (s.zweite() ? QStringLiteral("#") : QString());
    EXPECT_TRUE(namen.join(u',').startsWith(QStringLiteral("common,Buchungsjahr,Waehrung,Sprache,Nation,"))) << namen.join(u',').toStdString();
    EXPECT_TRUE(namen.contains(QStringLiteral("Sachkonto#")));
    EXPECT_TRUE(namen.contains(QStringLiteral("Mahnart#")));
    EXPECT_TRUE(namen.contains(QStringLiteral("Firma#")));
    // These two must not have a section of their own; the address fields appear within sections
    // such as Kunde.
    EXPECT_FALSE(namen.contains(QStringLiteral("Adresse")));
    EXPECT_FALSE(namen.contains(QStringLiteral("Sachkonto_Kennzahlen")));
    for (const ::IniText::TSektion& s : sektionen) {
        if (s.name == QLatin1String("Kunde")) {
            const QStringList f = ::IniText::FelderZerlegen(s.felder);
            // The address fields, then the customer's with "Kunde@", numbered from 1 without gaps;
            // the nation's code and the payment terms' code last, so that the columns before them
            // kept their numbers.
            ASSERT_GE(f.size(), 2);
            // With 40 fields, for example, Nation.Code is at index 38 with column 39 and the
            // payment terms' code at index 39 with column 40. The loop below checks the numbering
            // for each index.
            EXPECT_EQ(::IniText::EintragName(f.at(f.size() - 2)), QStringLiteral("Nation.Code"));
            EXPECT_EQ(::IniText::EintragName(f.last()), QStringLiteral("Kunde@Zahlungsbedingung.Code"));
            bool rolle = false;
            for (int i = 0; i < f.size(); ++i) {
                EXPECT_EQ(::IniText::EintragWert(f.at(i)), QString::number(i + 1)) << f.at(i).toStdString();
                const QString n = ::IniText::EintragName(f.at(i));
                // The role flags and the deletion mark must not be offered as columns.
                EXPECT_FALSE(n == QLatin1String("Ist_Kunde") || n == QLatin1String("Ist_Lieferant") || n == QLatin1String("Ist_Interessent")
                             || n == QLatin1String("Geloescht"))
                    << n.toStdString();
                // Once a field with the prefix has been seen, no plain address field may follow.
                // The one exception is Nation.Code in the second last place, which the condition i
                // + 2 < f.size() leaves out; the last field has the prefix and takes the first
                // branch.
                if (n.startsWith(QLatin1String("Kunde@")))
                    rolle = true;
                else if (i + 2 < f.size())
                    EXPECT_FALSE(rolle) << "an address field after the customer's: " << n.toStdString();
            }
            EXPECT_TRUE(rolle);
        }
        if (s.name == QLatin1String("Adresse_Bank")) {
            const QStringList f = ::IniText::FelderZerlegen(s.felder);
            ASSERT_GE(f.size(), 3);
            // The address's account; the bank by its four fields only where the form shows its code.
            bool blz = false;
            for (const QString& e : f)
                blz = blz || ::IniText::EintragName(e) == QLatin1String("Bank.Blz");
            // Where Bank.Blz is present, Bank_ID stands last and Adresse_ID just before it;
            // otherwise Adresse_ID is last. With 12 fields Adresse_ID must therefore have column
            // 11 in the first case and 12 in the second. The middle check ties Bank_ID to Bank.Blz
            // in both directions.
            EXPECT_EQ(::IniText::EintragName(blz ? f.at(f.size() - 2) : f.last()), QStringLiteral("Adresse_ID"));
            EXPECT_EQ(::IniText::EintragName(f.last()) == QLatin1String("Bank_ID"), blz);
            EXPECT_EQ(::IniText::EintragWert(blz ? f.at(f.size() - 2) : f.last()), QString::number(f.size() - (blz ? 1 : 0)));
        }
    }
}

// The structure keys of the new client's standard structures: each root before its tree, every
// other key after all of its descendants, numbered 1 to n with the root's head number and a sum
// code of 10 less the key's depth; the numbers stand in the keys afterwards, where the
// assignments' sections look them up.
TEST_F(IniTextAustausch, StructureKeysAreWrittenRootFirstThenChildrenBeforeParentsAndKeepTheirNumbers)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ziel = tmp.file(QStringLiteral("gliederung"));
    // What is read back for each key after the export: its parent, where 0 marks a root, and the
    // running number and head number that the export stored in the record.
    struct TKey {
        int32_t vorgaenger, dosCode, dosKopf;
    };
    std::map<int32_t, TKey> keys;
    std::vector<int32_t> r1a1;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // Two structures: R1 with A (child A1) and B, R2 with C.
                  const auto schluessel = [](int32_t vorgaenger, int32_t sortierung, int32_t tiefe, const char* name, TGliederkopfart art) {
                      TBaseGliederschluessel k;
                      k.Init();
                      k.fVorgaenger = vorgaenger;
                      k.SArt_Nr(art);
                      k.fSortierung = sortierung;
                      k.fGliederungstiefe = tiefe;
                      k.SBezeichnung(QString::fromLatin1(name));
                      k.GetPB()->Insert();
                      return k.fID;
                  };
                  gebucht([&] {
                      const int32_t r1 = schluessel(0, 1, 0, "R1", gkSuKst);
                      const int32_t a = schluessel(r1, 1, 1, "A", gkSuKst);
                      const int32_t b = schluessel(r1, 2, 1, "B", gkSuKst);
                      const int32_t a1 = schluessel(a, 1, 2, "A1", gkSuKst);
                      const int32_t r2 = schluessel(0, 2, 0, "R2", gkSuKtr);
                      const int32_t c = schluessel(r2, 1, 1, "C", gkSuKtr);
                      // Below, the list is searched just to tell whether a line belongs to these
                      // six keys, so its order has no effect. The expected order is checked by the
                      // names.
                      r1a1 = {r1, a1, a, b, r2, c};
                  });
                  ASSERT_TRUE(QDir().mkpath(::IniText::Programmordner()));
                  const QString beschreibung = ::IniText::Programmordner() + QStringLiteral("export01.ini");
                  QFile d(beschreibung);
                  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
                  // Column 4 carries the ID, which leads from a line back to its record. The tab
                  // keeps the columns apart, so they can be read by position.
                  d.write("[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=n\r\nFeldTrennZeichen=TAB\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                          "[Gliederschluessel]\r\nDateiName=Glied\r\nFelder=Code:1,Kopf:2,Summencode:3,ID:4,Bezeichnung:5");
                  d.close();
                  ui.services.ExpectModal(QStringLiteral("fmExport"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmExport*>(f);
                      ASSERT_EQ(e->lxExportDateiListe->count(), 1);
                      e->edPfadName->setText(QDir::toNativeSeparators(ziel));
                      // The click goes to the viewport, as that is the widget in a scrolling list
                      // that receives mouse events, and visualItemRect gives its rectangle in the
                      // viewport's coordinates.
                      QTest::mouseClick(e->lxExportDateiListe->viewport(), Qt::LeftButton, {},
                                        e->lxExportDateiListe->visualItemRect(e->lxExportDateiListe->item(0)).center());
                      ASSERT_TRUE(e->bbExport->isEnabled());
                      QTest::mouseClick(e->bbExport, Qt::LeftButton);
                      EXPECT_EQ(e->meFehlerListe->toPlainText(), QString());
                      e->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 1 Bravell-Export-Datei(en) generiert."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  QFile::remove(beschreibung);
                  TBaseGliederschluessel g;
                  g.GetPB()->SetStatusFilter({4, 9});
                  // Runs after the export on purpose: the numbers must now be stored in the
                  // records and not just stand in the file. All keys are collected, those of the
                  // new client's standard structures as well.
                  for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
                      keys[g.fID] = {g.fVorgaenger, g.fDosCode, g.fDosKopf};
              }),
              0);
    QFile f(QDir(ziel).filePath(QStringLiteral("Glied.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = AnsiToStr(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Our two structures as written: R1, A1, A, B with sum codes 10, 8, 9, 9 and head 1, then R2, C.
    QStringList unsere;
    // section counts from 0, so 3 is the ID in column 4, 2 the sum code and 4 the name. The line
    // for A1 with sum code 8 becomes "8/A1". Lines of other structures are passed over.
    for (const QString& l : lines)
        if (std::find(r1a1.begin(), r1a1.end(), l.section(u'\t', 3, 3).toInt()) != r1a1.end())
            unsere << l.section(u'\t', 2, 2) + u'/' + l.section(u'\t', 4, 4);
    EXPECT_EQ(unsere, (QStringList{QStringLiteral("10/R1"), QStringLiteral("8/A1"), QStringLiteral("9/A"), QStringLiteral("9/B"),
                                   QStringLiteral("10/R2"), QStringLiteral("9/C")}));
    // Equal counts alone would not rule out a key written twice with another one missing. The loop
    // does: a record stores one running number, which cannot match two different lines.
    ASSERT_EQ(size_t(lines.size()), keys.size()) << "every key once";
    std::map<int32_t, int> position;
    int kopf = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList c = lines.at(i).split(u'\t');
        ASSERT_GE(c.size(), 4) << lines.at(i).toStdString();
        const int32_t id = c.at(3).toInt();
        // The check must come before keys[id], because the map's index operator would add an empty
        // entry for an unknown ID.
        ASSERT_TRUE(keys.count(id)) << id;
        EXPECT_EQ(c.at(0).toInt(), i + 1);
        position[id] = i;
        const TKey& k = keys[id];
        // Each root raises the head number, and the lines after it must carry that number until
        // the next root comes. The check holds only if a root stands before all keys of its tree.
        if (k.vorgaenger == 0)
            ++kopf;
        EXPECT_EQ(c.at(1).toInt(), kopf) << lines.at(i).toStdString();
        int tiefe = 0;
        // Counts the steps up to the root. For A1 the walk goes to A, then to R1, then ends at 0:
        // depth 2 and sum code 8. A root makes no step and has 10.
        for (int32_t p = k.vorgaenger; p != 0; p = keys[p].vorgaenger)
            ++tiefe;
        EXPECT_EQ(c.at(2).toInt(), 10 - tiefe) << lines.at(i).toStdString();
        EXPECT_EQ(k.dosCode, i + 1);
        EXPECT_EQ(k.dosKopf, kopf);
    }
    // A key's parent comes after it unless the parent is the root, which comes first.
    for (const auto& [id, k] : keys) {
        if (k.vorgaenger == 0)
            continue;
        // Whether the parent is itself a root decides the direction. A has the root R1 as parent
        // and must come after it; A1 has A as parent, which is no root, and must come before it.
        if (keys[k.vorgaenger].vorgaenger == 0)
            EXPECT_LT(position[k.vorgaenger], position[id]);
        else
            EXPECT_GT(position[k.vorgaenger], position[id]);
    }
}

// A user description made in "Import/Export.Ini-Konfiguration" (service mode's "Intern >
// Hilfsprogramme"): the nations of the shipped import description as fixed-width columns, the
// preview of the import folder's nation file cut by the ranges, and "import00.ini" written
// beside the program's files; separated columns of the same table afterwards, moved by key.
TEST_F(IniTextAustausch, AUserDescriptionIsMadeFixedWidthWithPreviewAndSeparated)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    QString user;
    QStringList vorschau, kopf;
    QStringList getrennt;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // The nation file the import would read, in the user's import folder.
                  ASSERT_TRUE(QDir().mkpath(ProgImportOrdnerUSR));
                  QFile daten(ProgImportOrdnerUSR + QStringLiteral("Nation.txt"));
                  ASSERT_TRUE(daten.open(QIODevice::WriteOnly));
                  // Each data line has 24 characters: 20 for the name, 3 for the code with its
                  // blank and 1 for the flag. The two blank lines in front show that the preview
                  // takes neither of them as its first line.
                  daten.write(StrToAnsi(QStringLiteral("\r\n\r\nÖsterreich          AT 1\r\nDeutschland         DE 1\r\n")));
                  daten.close();
                  ui.services.ExpectModal(QStringLiteral("fmImportExportIniConfig"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmImportExportIniConfig*>(f);
                      EXPECT_TRUE(e->rbImport->isChecked());
                      const QList<QListWidgetItem*> nation = e->lxDateiListe->findItems(QStringLiteral("Nation"), Qt::MatchExactly);
                      ASSERT_EQ(nation.size(), 1);
                      e->lxDateiListe->setCurrentItem(nation.first());
                      // Without a separator the fields are described by character ranges and no
                      // longer by column numbers.
                      e->cxTrennzeichen->setCurrentText(QStringLiteral("Kein"));
                      // Bezeichnung, ISO_Code and Aktiv picked and added as 001-010, 011-020, 021-030.
                      const auto waehlen = [&](const QStringList& felder) {
                          e->lvOriginalFelder->clearSelection();
                          for (int i = 0; i < e->lvOriginalFelder->topLevelItemCount(); ++i)
                              if (felder.contains(e->lvOriginalFelder->topLevelItem(i)->text(1)))
                                  e->lvOriginalFelder->topLevelItem(i)->setSelected(true);
                      };
                      waehlen({QStringLiteral("Bezeichnung"), QStringLiteral("ISO_Code"), QStringLiteral("Aktiv")});
                      ASSERT_TRUE(e->sbKopieren->isEnabled());
                      QTest::mouseClick(e->sbKopieren, Qt::LeftButton);
                      ASSERT_EQ(e->lvUserFelder->topLevelItemCount(), 3);
                      // Each new field starts with a width of 10, right behind the one before it.
                      EXPECT_EQ(e->lvUserFelder->topLevelItem(0)->text(0), QStringLiteral("001-010"));
                      EXPECT_EQ(e->lvUserFelder->topLevelItem(2)->text(0), QStringLiteral("021-030"));
                      // The widths the file has: 20, 3, 1.
                      // In the standard list's order: Bezeichnung, Aktiv, ISO_Code.
                      EXPECT_EQ(e->lvUserFelder->topLevelItem(1)->text(1), QStringLiteral("Aktiv"));
                      // The first field's end typed into "Spalte2:" pushes the others right,
                      // within the first line's 24 characters; the second's end shortened by the
                      // left arrow takes the third with it; the third's start typed brings it to
                      // the line's last character.
                      const auto bereiche = [e] {
                          QStringList b;
                          for (int i = 0; i < e->lvUserFelder->topLevelItemCount(); ++i)
                              b << e->lvUserFelder->topLevelItem(i)->text(0);
                          return b.join(u' ').toStdString();
                      };
                      EXPECT_FALSE(e->edFeldStart->isEnabled()) << "no field chosen";
                      setzeFokus(e->lvUserFelder);
                      e->lvUserFelder->setCurrentItem(e->lvUserFelder->topLevelItem(0));
                      EXPECT_TRUE(e->edFeldEnde->isEnabled());
                      EXPECT_EQ(e->edFeldStart->text(), QStringLiteral("1"));
                      EXPECT_EQ(e->edFeldEnde->text(), QStringLiteral("10"));
                      setzeFokus(e->edFeldEnde);
                      tippe(QStringLiteral("20"));
                      // The first field grows by 10, so the others move by 10. The second would be
                      // 21 to 30 and is cut at 24, where the first line ends. The third would
                      // start at 31, beyond the line, and shrinks to that single position.
                      EXPECT_EQ(bereiche(), "001-020 021-024 031-031");
                      setzeFokus(e->lvUserFelder);
                      e->lvUserFelder->setCurrentItem(e->lvUserFelder->topLevelItem(1));
                      QTest::keyClick(e->lvUserFelder, Qt::Key_Left);
                      // The second field loses one character at its end, and the third moves one
                      // to the left with it, from 31 to 30.
                      EXPECT_EQ(bereiche(), "001-020 021-023 030-030");
                      setzeFokus(e->lvUserFelder);
                      e->lvUserFelder->setCurrentItem(e->lvUserFelder->topLevelItem(2));
                      setzeFokus(e->edFeldStart);
                      tippe(QStringLiteral("24"));
                      // The start may move left to 24 because the second field ends at 23. The
                      // range now covers the last character of the line, so the three fields fit
                      // the file without a gap.
                      EXPECT_EQ(bereiche(), "001-020 021-023 024-024");
                      // A start inside another field changes nothing.
                      setzeFokus(e->lvUserFelder);
                      setzeFokus(e->edFeldStart);
                      tippe(QStringLiteral("5"));
                      // Position 5 lies in the first field's range 1 to 20, so all three ranges
                      // stay as they were.
                      EXPECT_EQ(bereiche(), "001-020 021-023 024-024");
                      for (int i = 0; i < e->lvDaten->topLevelItemCount(); ++i) {
                          QStringList z;
                          for (int k = 0; k < e->lvDaten->columnCount(); ++k)
                              z << e->lvDaten->topLevelItem(i)->text(k);
                          vorschau << z.join(u'|');
                      }
                      for (int k = 0; k < e->lvDaten->columnCount(); ++k)
                          kopf << e->lvDaten->headerItem()->text(k);
                      ASSERT_TRUE(e->bnIniSpeichern->isEnabled());
                      QTest::mouseClick(e->bnIniSpeichern, Qt::LeftButton);
                      // Taken before the dialog goes on to other settings, because the name is
                      // changed further down by choosing another file.
                      user = e->fUserIniDateiName;
                      // Separated: the ranges just saved do not fit and are said so; the same
                      // table's fields numbered instead, the second moved up by Ctrl+U.
                      ui.services.ExpectMessage(QStringLiteral("Die Spalten-Nummer ist nicht numerisch!\r\nDie benutzerdefinierte Ini-Datei ist inkonsistent."), mrOk);
                      e->cxTrennzeichen->setCurrentText(QStringLiteral(";"));
                      QTest::mouseClick(e->sbLoeschenAlle, Qt::LeftButton);
                      waehlen({QStringLiteral("Code"), QStringLiteral("Bezeichnung")});
                      QTest::mouseClick(e->sbKopieren, Qt::LeftButton);
                      ASSERT_EQ(e->lvUserFelder->topLevelItemCount(), 2);
                      setzeFokus(e->lvUserFelder);
                      e->lvUserFelder->clearSelection();
                      // The second field is Code, since Bezeichnung comes earlier in the standard
                      // list. Moving it up swaps the two, and the numbers stay with the positions:
                      // Code gets 01 and Bezeichnung 02.
                      e->lvUserFelder->topLevelItem(1)->setSelected(true);
                      QTest::keyClick(e, Qt::Key_U, Qt::ControlModifier);
                      for (int i = 0; i < e->lvUserFelder->topLevelItemCount(); ++i)
                          getrennt << e->lvUserFelder->topLevelItem(i)->text(0) + u' ' + e->lvUserFelder->topLevelItem(i)->text(1);
                      // "Ini-Datei selektieren" takes another user description, named in the caption.
                      const QString andere = QFileInfo(user).absolutePath() + QStringLiteral("/import07.ini");
                      // The file dialog is answered with this path; the test creates no file
                      // there. Just the stored name and the caption are checked.
                      ui.services.ExpectFileDialog(andere, true);
                      QTest::mouseClick(e->bnIniDateiAuswahl, Qt::LeftButton);
                      EXPECT_EQ(e->fUserIniDateiName, andere);
                      EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral("[import07.ini]"))) << e->windowTitle().toStdString();
                      // The dialog is left without saving again, so import00.ini still holds the
                      // fixed-width state that is checked after the run.
                      e->SetModalResult(mrCancel);
                  });
                  main.Aktion(QStringLiteral("miCustomImportExport"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
    // The blank lines are left out; each line cut into the three ranges.
    EXPECT_EQ(vorschau, (QStringList{QStringLiteral("Österreich          |AT |1"), QStringLiteral("Deutschland         |DE |1")}));
    // Each heading is the field's number filled up with dashes to the width of its range: 20, 3
    // and 1 characters.
    EXPECT_EQ(kopf, (QStringList{QStringLiteral("1-------------------"), QStringLiteral("2--"), QStringLiteral("3")}));
    EXPECT_EQ(QFileInfo(user).fileName(), QStringLiteral("import00.ini"));
    const QStringList lines = ::IniText::DateiLesen(user);
    ASSERT_FALSE(lines.isEmpty());
    // The separator is the fourth line, after the section name, OEM2Ansi and MitKopfZeile.
    EXPECT_EQ(lines.value(3), QStringLiteral("FeldTrennZeichen=Kein"));
    const QList<::IniText::TSektion> s = ::IniText::Sektionen(lines);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s.at(1).name, QStringLiteral("Nation"));
    // The fields in the standard section's order with the user's ranges.
    QStringList felder = ::IniText::FelderZerlegen(s.at(1).felder);
    // Sorted by name so that the comparison does not depend on the order in the section. Aktiv has
    // 21-23 and ISO_Code 24-24, as the fields were added in the standard list's order.
    std::sort(felder.begin(), felder.end());
    EXPECT_EQ(felder, (QStringList{QStringLiteral("Aktiv=21-23"), QStringLiteral("Bezeichnung=1-20"), QStringLiteral("ISO_Code=24-24")}));
    // Code, added after Bezeichnung in the standard list's order, moved up to the first column.
    EXPECT_EQ(getrennt, (QStringList{QStringLiteral("01 Code"), QStringLiteral("02 Bezeichnung")}));
}

// The editor's preview: the general font for separated columns, a fixed-pitch one for ranges so
// that the pieces stand under their "1---" headers. While the column edits work on the user list's
// selected field they come first in the settings' tab order (Tab from the list reaches them),
// otherwise last; entering a field list with nothing selected selects its first item, and leaving
// a list takes away the buttons that act on its selection.
TEST_F(IniTextAustausch, ThePreviewFontAndTheColumnEditsPlaceInTheTabOrderFollowTheMode)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ui.services.ExpectModal(QStringLiteral("fmImportExportIniConfig"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmImportExportIniConfig*>(f);
                      const QList<QListWidgetItem*> nation = e->lxDateiListe->findItems(QStringLiteral("Nation"), Qt::MatchExactly);
                      ASSERT_EQ(nation.size(), 1);
                      e->lxDateiListe->setCurrentItem(nation.first());
                      e->cxTrennzeichen->setCurrentText(QStringLiteral(";"));
                      // Whether narrow and wide letters take the same room, measured in the font the preview has.
                      const auto gleichBreit = [e] {
                          const QFontMetrics m(e->lvDaten->font());
                          return m.horizontalAdvance(QStringLiteral("iiiiiiiiii")) == m.horizontalAdvance(QStringLiteral("WWWWWWWWWW"));
                      };
                      EXPECT_FALSE(gleichBreit()) << e->lvDaten->font().toString().toStdString();
                      EXPECT_EQ(e->lvDaten->font(), QApplication::font());
                      e->cxTrennzeichen->setCurrentText(QStringLiteral("Kein"));
                      EXPECT_TRUE(gleichBreit()) << e->lvDaten->font().toString().toStdString();
                      EXPECT_EQ(e->lvDaten->font().styleHint(), QFont::TypeWriter);

                      // The six settings in the order Tab visits them after the user list.
                      const QList<QWidget*> einstellungen{e->edFeldStart, e->edFeldEnde, e->cbMitKopfZeile,
                                                          e->cbOem2Ansi, e->cxTrennzeichen, e->cxDezimalZeichen};
                      // Follows the focus chain from the user list and notes each of the six
                      // settings when it first meets it. The chain is a ring that also holds
                      // disabled widgets, so the order can be read whatever is enabled. The limit
                      // of 200 steps ends the walk if a setting is not in the chain.
                      const auto folge = [&] {
                          QStringList r;
                          QWidget* w = e->lvUserFelder;
                          for (int i = 0; i < 200 && r.size() < einstellungen.size(); ++i) {
                              w = w->nextInFocusChain();
                              if (einstellungen.contains(w) && !r.contains(w->objectName()))
                                  r << w->objectName();
                          }
                          return r.join(u' ').toStdString();
                      };
                      // The two orders differ just in where the pair of column edits stands; the
                      // other four settings keep their sequence.
                      const std::string zuletzt = "cbMitKopfZeile cbOem2Ansi cxTrennzeichen cxDezimalZeichen edFeldStart edFeldEnde";
                      const std::string zuerst = "edFeldStart edFeldEnde cbMitKopfZeile cbOem2Ansi cxTrennzeichen cxDezimalZeichen";
                      EXPECT_EQ(folge(), zuletzt);

                      // Entering the standard list selects its first field; leaving it takes
                      // add-selected away.
                      e->lvOriginalFelder->clearSelection();
                      setzeFokus(e->lvOriginalFelder);
                      ASSERT_EQ(e->lvOriginalFelder->selectedItems().size(), 1);
                      EXPECT_EQ(e->lvOriginalFelder->selectedItems().first(), e->lvOriginalFelder->topLevelItem(0));
                      EXPECT_TRUE(e->sbKopieren->isEnabled());
                      QTest::mouseClick(e->sbKopierenAlle, Qt::LeftButton);
                      ASSERT_GE(e->lvUserFelder->topLevelItemCount(), 2);
                      EXPECT_EQ(fokus(), e->lvOriginalFelder) << "a speed button takes no focus";
                      setzeFokus(e->lxDateiListe);
                      EXPECT_FALSE(e->sbKopieren->isEnabled());

                      // Entering the user list with nothing selected selects its first field: the
                      // edits show it and come first.
                      e->lvUserFelder->clearSelection();
                      setzeFokus(e->lvUserFelder);
                      ASSERT_EQ(e->lvUserFelder->selectedItems().size(), 1);
                      EXPECT_EQ(e->lvUserFelder->selectedItems().first(), e->lvUserFelder->topLevelItem(0));
                      EXPECT_TRUE(e->sbLoeschen->isEnabled());
                      EXPECT_TRUE(e->edFeldStart->isEnabled());
                      EXPECT_EQ(e->edFeldStart->text(), QStringLiteral("1"));
                      EXPECT_EQ(e->edFeldEnde->text(), QStringLiteral("10"));
                      EXPECT_EQ(folge(), zuerst);
                      // Shows with a real key press what the chain promises. The edits have to
                      // stay enabled when the list loses the focus to one of them, or the user
                      // could not reach the field that Tab leads to.
                      QTest::keyClick(e->lvUserFelder, Qt::Key_Tab);
                      EXPECT_EQ(fokus(), e->edFeldStart);
                      EXPECT_TRUE(e->edFeldEnde->isEnabled()) << "the focus went into an edit";
                      EXPECT_FALSE(e->sbLoeschen->isEnabled()) << "the user list was left";
                      QTest::keyClick(e->edFeldStart, Qt::Key_Tab);
                      EXPECT_EQ(fokus(), e->edFeldEnde);
                      QTest::keyClick(e->edFeldEnde, Qt::Key_Tab);
                      EXPECT_EQ(fokus(), e->cbMitKopfZeile);
                      // Stepping on from the second edit to the check box leaves the pair for
                      // good: both are switched off and emptied, and they go back to the end of
                      // the order.
                      EXPECT_FALSE(e->edFeldStart->isEnabled());
                      EXPECT_TRUE(e->edFeldStart->text().isEmpty());
                      EXPECT_EQ(folge(), zuletzt);

                      // Back in the list and out to another control: the edits go last again.
                      setzeFokus(e->lvUserFelder);
                      EXPECT_EQ(folge(), zuerst);
                      setzeFokus(e->lxDateiListe);
                      EXPECT_FALSE(e->edFeldEnde->isEnabled());
                      EXPECT_EQ(folge(), zuletzt);

                      // Separated columns have no ranges to edit: Tab from the list goes to the settings.
                      e->cxTrennzeichen->setCurrentText(QStringLiteral(";"));
                      QTest::mouseClick(e->sbKopierenAlle, Qt::LeftButton);
                      setzeFokus(e->lvUserFelder);
                      EXPECT_FALSE(e->edFeldStart->isEnabled());
                      EXPECT_EQ(folge(), zuletzt);
                      QTest::keyClick(e->lvUserFelder, Qt::Key_Tab);
                      EXPECT_EQ(fokus(), e->cbMitKopfZeile);
                      e->SetModalResult(mrCancel);
                  });
                  main.Aktion(QStringLiteral("miCustomImportExport"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
}

// A description for the DOS code page: the nations' file read back through iconv from CP850
// holds the names with their umlauts; with the tab as separator empty trailing columns vanish.
TEST_F(IniTextAustausch, AnOemDescriptionWritesCp850)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ziel = tmp.file(QStringLiteral("oem"));
    QStringList nationen;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  TBaseNation n;
                  n.GetPB()->SetStatusFilter({4, 9});
                  n.GetPB()->SetKeyNo(0);
                  for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                      nationen << n.LBezeichnung().trimmed() + QStringLiteral("\t\t") + n.LCode().trimmed();
                  ASSERT_TRUE(QDir().mkpath(::IniText::Programmordner()));
                  const QString beschreibung = ::IniText::Programmordner() + QStringLiteral("export01.ini");
                  QFile d(beschreibung);
                  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
                  // Also covers other spellings: a capital J, "Tabulator" for the separator, a
                  // file name with an ending of its own, which is kept, and settings that are left
                  // out. ISO_Code with column 0 is not written.
                  d.write("[common]\r\nOEM2Ansi=J\r\nMitKopfZeile=n\r\nFeldTrennZeichen=Tabulator\r\n\r\n"
                          "[Nation]\r\nDateiName=NatDos.asc\r\nFelder=Bezeichnung:1,Code:3,ISO_Code:0");
                  d.close();
                  ui.services.ExpectModal(QStringLiteral("fmExport"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmExport*>(f);
                      // A description without a header line is meant to be read back.
                      EXPECT_TRUE(e->cbReImport->isChecked());
                      e->edPfadName->setText(QDir::toNativeSeparators(ziel));
                      e->lxExportDateiListe->item(0)->setSelected(true);
                      QTest::mouseClick(e->bbExport, Qt::LeftButton);
                      e->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 1 Bravell-Export-Datei(en) generiert."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  QFile::remove(beschreibung);
              }),
              0);
    // At least one name must hold a letter outside ASCII. Plain ASCII has the same bytes in both
    // code pages, so a file written in the wrong one would pass unnoticed.
    ASSERT_TRUE(std::any_of(nationen.begin(), nationen.end(), [](const QString& l) { return l.contains(QStringLiteral("Ö")); }))
        << "an Austrian client names Austria";
    QProcess iconv;
    // A separate program decodes the file, so a mistake in the program's own conversion cannot
    // cancel itself out. If iconv cannot be started, waitForFinished returns false and the test
    // fails.
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP850"), QStringLiteral("-t"), QStringLiteral("UTF-8"),
                                         QDir(ziel).filePath(QStringLiteral("NatDos.asc"))});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    ASSERT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), nationen);
}

// An address that is customer and vendor: its VAT id is written twice, first with the customer's
// account number, then with the vendor's, each line otherwise the same.
TEST_F(IniTextAustausch, ARecordOfAnAddressThatIsCustomerAndVendorIsWrittenForBoth)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ziel = tmp.file(QStringLiteral("uid"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  TAdresse a;
                  TNation at;
                  ASSERT_TRUE(neueInlandsAdresse(a, at, QStringLiteral("HUBER"), QStringLiteral("Huber KG")));
                  TBaseWaehrung w;
                  TBaseZahlungsbedingung z;
                  const int32_t waehrung = ersteSatzID(w), zahlungsbed = ersteSatzID(z);
                  // Returns the ID of the first record meant for customers or for vendors, or 0 if
                  // there is none. It is generic because the Bereich and Mahnart records both have
                  // the flag. The cast on the last return gives both returns the same type, which
                  // a lambda with a deduced return type needs.
                  const auto ersteFuer = [](auto& rec, bool kunde) {
                      rec.GetPB()->SetStatusFilter({4, 9});
                      for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
                          if (bool(rec.fFuer_Kunde) == kunde)
                              return rec.fID;
                      return int32_t(0);
                  };
                  TBaseBereich bk, bl;
                  TBaseMahnart mk, ml;
                  TKunde k;
                  TLieferant l;
                  k.Init();
                  l.Init();
                  // The two account numbers differ, so the exported lines show which role each was
                  // written for.
                  k.SKtonr(QStringLiteral("20010"));
                  l.SKtonr(QStringLiteral("30010"));
                  k.fWaehrung_1_ID = l.fWaehrung_1_ID = waehrung;
                  k.fZahlungsbed_ID = l.fZahlungsbed_ID = zahlungsbed;
                  k.fBereich_ID = ersteFuer(bk, true);
                  l.fBereich_ID = ersteFuer(bl, false);
                  k.fMahnart_ID = ersteFuer(mk, true);
                  l.fMahnart_ID = ersteFuer(ml, false);
                  k.fMwst_Nation_ID = l.fMwst_Nation_ID = at.fID;
                  k.fPreisliste_ID = preislisteID();
                  l.fPreisliste = 1;
                  // Holds pointers to the address, the customer and the vendor, which must live
                  // until the write is done. Both roles hang on the same address, and that is what
                  // makes the export write its records twice.
                  TAdresseRollen r;
                  r.adresse = &a;
                  r.kunde = {&k, true, true};
                  r.lieferant = {&l, true, true};
                  gebucht([&] { AdresseRollenSchreiben(r); });
                  // A second booking after the address and its roles are written, because the VAT
                  // id refers to the address by its ID.
                  gebucht([&] {
                      TAdresseUIDNR u;
                      u.Init();
                      u.fAdresse_ID = a.fID;
                      u.SUID_Nummer(QStringLiteral("ATU12345675"));
                      u.fNation_ID = a.fNation_ID;
                      u.GetPB()->Insert();
                  });
                  ASSERT_TRUE(QDir().mkpath(::IniText::Programmordner()));
                  const QString beschreibung = ::IniText::Programmordner() + QStringLiteral("export01.ini");
                  QFile d(beschreibung);
                  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
                  // Adresse_ID is asked for in column 3, and column 2 is left free. [common] names
                  // just the separator, so the other settings take their defaults.
                  d.write("[common]\r\nFeldTrennZeichen=TAB\r\n\r\n[Kunde]\r\nDateiName=Kunde\r\nFelder=Matchcode:1,Kunde@Ktonr:2,Nummer:3\r\n\r\n"
                          "[Adresse_UIDNR]\r\nDateiName=Uid\r\nFelder=UID_Nummer:1,Adresse_ID:3");
                  d.close();
                  ui.services.ExpectModal(QStringLiteral("fmExport"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmExport*>(f);
                      e->edPfadName->setText(QDir::toNativeSeparators(ziel));
                      ASSERT_EQ(e->lxExportDateiListe->count(), 2);
                      e->lxExportDateiListe->selectAll();
                      QTest::mouseClick(e->bbExport, Qt::LeftButton);
                      EXPECT_EQ(e->meFehlerListe->toPlainText(), QString());
                      e->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 2 Bravell-Export-Datei(en) generiert."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  QFile::remove(beschreibung);
              }),
              0);
    // A customer's fields come from its address, "Kunde@" ones from the customer; the address
    // number stays empty for customers.
    EXPECT_EQ(iniZeilenLesen(QDir(ziel).filePath(QStringLiteral("Kunde.txt"))), QStringList{QStringLiteral("HUBER\t20010")});
    // In place of the record's Adresse_ID the file shows the account number, 20010 for the
    // customer and then 30010 for the vendor. The free column 2 gives the two tabs.
    EXPECT_EQ(iniZeilenLesen(QDir(ziel).filePath(QStringLiteral("Uid.txt"))),
              (QStringList{QStringLiteral("ATU12345675\t\t20010"), QStringLiteral("ATU12345675\t\t30010")}));
}
