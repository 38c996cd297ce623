// The ini text export of master data on the program the first start made: a user description
// "export01.ini" in the program folder, the dialog of "Extras > Export > Stammdaten > alle für
// Fibu..." with every table selected, the nations and currencies of the new client written
// field by field as the description says, and a table whose field list names a field the table
// lacks reported per record in the dialog and in "error.log".

#include "app/program/tests/ProgrammStart.h"

#include "app/initext/FExport.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

QStringList iniZeilenLesen(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
    QStringList l = AnsiToStr(bytes).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// One line as the description places the values: the columns 1 to 100 joined by ";".
QString iniZeile(const QMap<int, QString>& spalten)
{
    QStringList t;
    for (int i = 1; i <= 100; ++i)
        t << spalten.value(i);
    return t.join(u';');
}

} // namespace

class IniTextAustausch : public ErsterTag { };

TEST_F(IniTextAustausch, MasterDataExportedThroughAUserDescriptionReadBackFieldByField)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ziel = tmp.file(QStringLiteral("iniexport"));
    QStringList nationen, waehrungen;
    int sprachen = 0;
    QStringList fehlerImDialog;
    QString listeNachher;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // What the client holds, read through the record classes.
                  TBaseNation n;
                  n.GetPB()->SetStatusFilter({4, 9});
                  n.GetPB()->SetKeyNo(0);
                  for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                      nationen << iniZeile({{1, n.LCode().trimmed()}, {2, n.fEU_Land ? QStringLiteral("1") : QStringLiteral("0")},
                                         {4, n.LBezeichnung().trimmed()}, {5, n.LISO_Code().trimmed()}});
                  TBaseWaehrung w;
                  w.GetPB()->SetStatusFilter({4, 9});
                  w.GetPB()->SetKeyNo(0);
                  int lauf = 0;
                  for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
                      waehrungen << iniZeile({{1, QString::number(++lauf)}, {2, QString::number(w.fCode)}, {3, w.LBezeichnung().trimmed()}});
                  TBaseSprache s;
                  s.GetPB()->SetStatusFilter({4, 9});
                  for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
                      ++sprachen;
                  ASSERT_GT(nationen.size(), 1);
                  ASSERT_GT(waehrungen.size(), 0);
                  ASSERT_GT(sprachen, 0);
                  // The user's description beside the program's files.
                  ASSERT_TRUE(QDir().mkpath(::IniText::Programmordner()));
                  const QString beschreibung = ::IniText::Programmordner() + QStringLiteral("export01.ini");
                  QFile d(beschreibung);
                  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
                  d.write("[common]\r\nOEM2Ansi=n\r\nMitKopfZeile=j\r\nFeldTrennZeichen=;\r\nDezimalZeichen=,\r\nTausenderTrennZeichen=.\r\n\r\n"
                          "[Waehrung]\r\nDateiName=Waehrung\r\nFelder=AutoInc:1,Code:2,Bezeichnung:3,Faktor:0\r\n\r\n"
                          "[Sprache]\r\nDateiName=Sprache\r\nFelder=Sprache:1,Gibtsnicht:2\r\n\r\n"
                          "[Nation]\r\nDateiName=Nation\r\nFelder=Code:1,EU_Land:2,\r\n       Bezeichnung:4,ISO_Code:5");
                  d.close();
                  ui.services.ExpectModal(QStringLiteral("fmExport"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmExport*>(f);
                      EXPECT_TRUE(e->cbUserIni->isChecked());
                      EXPECT_EQ(e->edIniDateiName->text(), QStringLiteral("export01.ini"));
                      EXPECT_TRUE(e->cbMitKopfzeile->isChecked());
                      EXPECT_FALSE(e->cbReImport->isChecked());
                      ASSERT_EQ(e->lxExportDateiListe->count(), 3);
                      e->edPfadName->setText(QDir::toNativeSeparators(ziel));
                      EXPECT_FALSE(e->bbExport->isEnabled());
                      e->lxExportDateiListe->setFocus();
                      QTest::keyClick(e->lxExportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      ASSERT_TRUE(e->bbExport->isEnabled());
                      QTest::mouseClick(e->bbExport, Qt::LeftButton);
                      fehlerImDialog = e->meFehlerListe->toPlainText().split(u'\n', Qt::SkipEmptyParts);
                      QStringList l;
                      for (int i = 0; i < e->lxExportDateiListe->count(); ++i)
                          l << e->lxExportDateiListe->item(i)->text();
                      listeNachher = l.join(u'|');
                      e->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurde(n) 2 Bravell-Export-Datei(en) generiert.\r\nEs %1 %2 Fehler aufgetreten!")
                                                .arg(sprachen == 1 ? QStringLiteral("ist") : QStringLiteral("sind"))
                                                .arg(sprachen),
                                            mrOk);
                  main.Aktion(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  QFile::remove(beschreibung);
              }),
              0);
    // The header names every written field; the lines keep all 99 separators.
    const QStringList n = iniZeilenLesen(QDir(ziel).filePath(QStringLiteral("Nation.txt")));
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(n.first(), QStringLiteral("Code;EU_Land;Bezeichnung;ISO_Code"));
    EXPECT_EQ(n.mid(1), nationen);
    EXPECT_EQ(n.value(1).count(u';'), 99);
    const QStringList w = iniZeilenLesen(QDir(ziel).filePath(QStringLiteral("Waehrung.txt")));
    ASSERT_FALSE(w.isEmpty());
    EXPECT_EQ(w.first(), QStringLiteral("AutoInc;Code;Bezeichnung"));
    EXPECT_EQ(w.mid(1), waehrungen);
    // The table with the unknown field: every record failed, one message each, also in the file.
    EXPECT_EQ(fehlerImDialog.size(), sprachen);
    EXPECT_TRUE(fehlerImDialog.value(0).startsWith(QStringLiteral("Fehler -> T: Sprache F: Gibtsnicht W: "))) << fehlerImDialog.value(0).toStdString();
    QFile log(QDir(ziel).filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(AnsiToStr(log.readAll()).split(QStringLiteral("\r\n")), fehlerImDialog);
    // Written tables carry their file; the one whose records all failed wrote nothing, lost its
    // empty file and is not counted.
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("Nation\t-->  "))) << listeNachher.toStdString();
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("Waehrung\t-->  "))) << listeNachher.toStdString();
    EXPECT_TRUE(listeNachher.contains(QStringLiteral("|Sprache|")) || listeNachher.endsWith(QStringLiteral("|Sprache"))) << listeNachher.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(ziel).filePath(QStringLiteral("Sprache.txt"))));
}
