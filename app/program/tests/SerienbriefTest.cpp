// Serial letters as the in-house administration starts them: "Eigenverwaltung > Serienbriefe..."
// lists the letters of "Serienbrief.ini", a double click on one runs its export definition into the merge
// data (the previous data kept as ".bak") and opens the document or the program with its
// parameters; the launcher is replaced by one that records the call.

#include "app/program/tests/ErsterMonat.h"

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/exchange/serienbriefe/FSerienbrief.h"
#include "base/schema/MkExport.h"
#include "datamodel/records/DMandantKlExport.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QTreeWidget>

namespace {

using namespace erstermonat;

// One start as the program asked for it, kept so that the test can check program, arguments and
// working folder separately.
struct TAufruf {
    QString programm;
    QStringList argumente;
    QString ordner;
};

// Stands in for the desktop launcher, so no process is started. The call is recorded before the
// result is returned, which means a start reported as failed is counted too.
class TAufzeichnenderStarter : public TDesktopLauncher {
public:
    std::vector<TAufruf> aufrufe;
    // Set to false by the test to play a start that fails.
    bool gelingt = true;
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir) override
    {
        aufrufe.push_back({program, arguments, workingDir});
        return gelingt;
    }
};

// A text definition over the trial balance's lines with a head line; stored for the client or
// as a standard definition.
void definition(bool standard, int32_t code, const QString& datei)
{
    TExportMgr mgr;
    // Writes the field names as the first line; the test recognises a fresh export by its
    // "Konto;Saldo".
    mgr.colNames = true;
    auto* p = new TObjectListExport(&mgr);
    // The field paths below begin with this name, as in "Salden.Konto.Ktonr", so both have to be
    // changed together.
    p->instanceName = QStringLiteral("Salden");
    p->SetListName(QStringLiteral("Saldenliste"));
    for (const auto& [name, pfad] : {std::pair {"Konto", "Salden.Konto.Ktonr"}, std::pair {"Saldo", "Salden.Saldo"}}) {
        TExportField* f = mgr.fields.Add();
        f->name = QString::fromLatin1(name);
        f->expr = QString::fromLatin1(pfad);
    }
    gebucht([&] {
        TExport e;
        e.fStandard = standard;
        e.fCode = code;
        e.SBezeichnung(QStringLiteral("Brief %1").arg(code));
        // A bare file name such as "brief7.txt"; the test finds the result in the program's export
        // folder.
        e.SDateiname(datei);
        e.SArt_Nr(eaText);
        e.GetPB()->Insert();
        FExportD::SpeichereExportMgr(mgr, e);
    });
}

// A file that cannot be opened gives a marker text instead of an empty string, so a failed
// comparison tells a missing file from an empty one.
QString inhalt(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<keine Datei>");
}

// Creates missing folders first and overwrites an existing file. The ASSERT leaves only this
// function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void schreiben(const QString& datei, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class Serienbrief : public ErsterTag { };

// The letters are opened in one window, one after the other, and the recorder is never emptied.
// The expected number of calls therefore grows from step to step: 1, 2, still 2 after the missing
// definition, then 3.
TEST_F(Serienbrief, ADoubleClickRunsTheLettersExportAndOpensItsDocumentWithTheDataFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(true), 0);
    // These flags are global and would otherwise stay set for the tests that run afterwards.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    TAufzeichnenderStarter starter;
    TDesktopLauncher* vorher = SetDesktopLauncher(&starter);
    // Declared after the recorder and so destroyed before it: the previous launcher is back in
    // place while the recorder still exists, even if an ASSERT ends the test early.
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });
    // Lies outside the export folder, so the working folder of the second letter shows which data
    // file was used.
    const QString daten = tmp.file(QStringLiteral("briefe/daten9.txt"));

    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // the client's letter 7 hides the standard one of the same code; 9 is standard only
                  definition(false, 7, QStringLiteral("brief7.txt"));
                  definition(true, 7, QStringLiteral("standard7.txt"));
                  definition(true, 9, QStringLiteral("standard9.txt"));
                  // The section number and the export code are separate: section 1 uses definition
                  // 7, and section 7 is dropped for its code 0. Section 5 names a definition that
                  // is deliberately not created above.
                  ASSERT_NO_FATAL_FAILURE(schreiben(ProgBasisOrdnerINST + QStringLiteral("FBUser/Serienbrief.ini"),
                                                    "[1]\r\nExportCode=7\r\nWordFile=/daten/briefe/kunden.odt\r\nBeschreibung=Kundenbrief\r\n"
                                                    "[7]\r\nExportCode=0\r\nWordFile=/daten/briefe/nie.odt\r\n"
                                                    "[3]\r\nExportCode=9\r\nWordFile=/usr/bin/textprogramm\r\n"
                                                    "Parameter=--merge \"Brief mit Leerzeichen.odt\"\r\nExportFile=" + daten.toUtf8() + "\r\n"
                                                    "[5]\r\nExportCode=5\r\nWordFile=/daten/briefe/fehlt.odt\r\n"
                                                    "[256]\r\nExportCode=7\r\nWordFile=/daten/briefe/zuweit.odt\r\n"));
                  const QString brief7 = QDir::cleanPath(ProgExportOrdner + QStringLiteral("brief7.txt"));
                  // Without a file from an earlier run there would be nothing to keep as ".bak".
                  ASSERT_NO_FATAL_FAILURE(schreiben(brief7, "alte Daten\r\n"));

                  eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miSerienbriefe"));
                  TfmSerienbrief* f = TfmSerienbrief::Offen();
                  ASSERT_NE(f, nullptr);
                  EXPECT_EQ(f->windowTitle(), QStringLiteral("Serienbrief"));
                  QTreeWidget* lv = f->tvData;
                  // An ASSERT, because the rows are accessed by index from here on.
                  ASSERT_EQ(lv->topLevelItemCount(), 3) << "sections 1, 3 and 5; 7 without code and 256 are not read";
                  // The columns are export code, document or program, and description; a missing
                  // description stays empty. The letter with code 5 is listed although its
                  // definition does not exist, since that only shows when it is run.
                  const QStringList erwartet[] = {{"7", "/daten/briefe/kunden.odt", "Kundenbrief"},
                                                  {"9", "/usr/bin/textprogramm", ""},
                                                  {"5", "/daten/briefe/fehlt.odt", ""}};
                  for (int i = 0; i < 3; ++i)
                      for (int c = 0; c < 3; ++c)
                          EXPECT_EQ(lv->topLevelItem(i)->text(c), erwartet[i][c]) << i << ' ' << c;

                  // Item rectangles are in viewport coordinates, so the clicks go to the viewport
                  // and not to the tree itself. The single click comes first, as it does when a
                  // user selects the row.
                  const auto doppelklick = [&](int zeile) {
                      aktiv(f);
                      const QRect r = lv->visualItemRect(lv->topLevelItem(zeile));
                      QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                      QTest::mouseDClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                      QApplication::processEvents();
                  };
                  // the client's definition writes the data, the old data stays as ".bak"
                  doppelklick(0);
                  // Guards the access to the first recorded call below.
                  ASSERT_EQ(starter.aufrufe.size(), 1u);
                  EXPECT_EQ(starter.aufrufe[0].programm, QStringLiteral("xdg-open")) << "a document opens by itself";
                  EXPECT_EQ(starter.aufrufe[0].argumente, QStringList {QStringLiteral("/daten/briefe/kunden.odt")});
                  // Cleaned before comparing, so a trailing slash in the working folder makes no
                  // difference. The folder is that of the merge data, not that of the document.
                  EXPECT_EQ(QDir::cleanPath(starter.aufrufe[0].ordner), QFileInfo(brief7).absolutePath());
                  // Only the head line is compared; the balances below it are not part of this
                  // test.
                  EXPECT_TRUE(inhalt(brief7).startsWith(QStringLiteral("Konto;Saldo")));
                  // The backup's extension takes the place of the old one: brief7.txt becomes
                  // brief7.bak, not brief7.txt.bak. Its content must be exactly the earlier text.
                  EXPECT_EQ(inhalt(QFileInfo(brief7).absolutePath() + QStringLiteral("/brief7.bak")), QStringLiteral("alte Daten\r\n"));
                  // The standard definition of code 7 would have written this file, so its absence
                  // shows that the client's definition was used.
                  EXPECT_FALSE(QFileInfo::exists(ProgExportOrdner + QStringLiteral("standard7.txt")));

                  // the standard definition into the letter's own data file, the program with its parameters
                  doppelklick(1);
                  ASSERT_EQ(starter.aufrufe.size(), 2u);
                  EXPECT_EQ(starter.aufrufe[1].programm, QStringLiteral("/usr/bin/textprogramm"));
                  // The parameter line is split at blanks, except within quotation marks, and the
                  // marks themselves are removed: two arguments, the second with its blanks kept.
                  EXPECT_EQ(starter.aufrufe[1].argumente, (QStringList {QStringLiteral("--merge"), QStringLiteral("Brief mit Leerzeichen.odt")}));
                  // The letter's ExportFile takes precedence over the "standard9.txt" of the
                  // definition, and the working folder follows it.
                  EXPECT_EQ(starter.aufrufe[1].ordner, QFileInfo(daten).absolutePath());
                  EXPECT_TRUE(inhalt(daten).startsWith(QStringLiteral("Konto;Saldo")));

                  // no definition of the code: said, nothing started
                  ui.services.ExpectMessage(QStringLiteral("Die Exportdefinition 5 existiert nicht!"), IDOK);
                  doppelklick(2);
                  EXPECT_EQ(ui.services.Pending(), 0);
                  // The count is unchanged: without a definition the launcher is not even called.
                  EXPECT_EQ(starter.aufrufe.size(), 2u);

                  // a start that fails is reported
                  starter.gelingt = false;
                  // The message names the letter's document and not xdg-open, the program that was
                  // actually called.
                  ui.services.ExpectMessage(QStringLiteral("/daten/briefe/kunden.odt konnte nicht gestartet werden!"), IDOK);
                  doppelklick(0);
                  EXPECT_EQ(ui.services.Pending(), 0);
                  // The failed attempt was recorded as well, so the launcher was really asked and
                  // the message is not from an earlier check.
                  EXPECT_EQ(starter.aufrufe.size(), 3u);

                  // one window: the menu brings the open one to the front
                  eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miSerienbriefe"));
                  // The same pointer as before means that no second window was created.
                  EXPECT_EQ(TfmSerienbrief::Offen(), f);
                  setzeFokus(lv);
                  taste(Qt::Key_Escape);
                  // The window is freed by a deferred delete, which processing ordinary events
                  // does not carry out here; it has to be delivered explicitly before the next
                  // line can find the window gone.
                  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                  EXPECT_EQ(TfmSerienbrief::Offen(), nullptr) << "Esc closes and frees the window";
              }),
              0);
}

} // namespace
