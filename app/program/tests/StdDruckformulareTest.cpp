// The standard print forms out to the export folder and back, from the service menu of the
// shipped program: "Intern > intern > Export alle Std. Druckformulare..." writes each standard form
// as a form file ("zfm") and as the text of its report ("rtm"); "Import alle Std. Druckformulare
// (nur RTM)" reads the reports of the text files back into their forms.

#include "app/printing/ListenDruckLauf.h"
#include "app/program/tests/ProgrammStart.h"

#include "base/utils/PelkitIOUtils.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/ReportText.h"
#include "report/forms/StandardForms.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <map>

namespace {

using namespace programmstart;

// Groups the helpers the test uses to look at forms and files without going through the menu
// commands it checks: one pair reads and writes raw files, one takes a snapshot of the stored
// forms, and one runs a menu command.
class StdDruckformulare : public ErsterTag {
protected:
    struct TForm {
        QString variante;
        int listenId = 0;
        QByteArray body;
        // Compares all three members, the body byte for byte. Comparing two whole maps of forms
        // therefore also covers their ids.
        bool operator==(const TForm&) const = default;
    };
    // Every form of the client by id, read apart from the tool: origin, variant, stored body.
    static std::map<int32_t, TForm> formulare(TFormularHerkunft herkunft)
    {
        std::map<int32_t, TForm> liste;
        TFormular f;
        f.GetPB()->SetStatusFilter({9});
        f.GetPB()->SetKeyNo(0);
        // One record object walks the whole table, so each hit is copied into the map under its
        // id. The variant is trimmed because it is later compared with plain literals and turned
        // into file names.
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            if (f.LHerkunft_Nr() == herkunft)
                liste[f.fID] = {f.LVariante().trimmed(), int(f.fListen_ID), ListenDruck::FormularBody(f)};
        return liste;
    }
    // A file that is missing or can't be opened gives the same empty array as an empty file, so
    // callers have to check for emptiness.
    static QByteArray lesen(const QString& datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Truncating matters when a short text replaces a longer one, as the damaged text does later.
    // QFile creates no folders, so the target folder must exist already; a short write counts as
    // failure.
    static bool schreiben(const QString& datei, const QByteArray& inhalt)
    {
        QFile f(datei);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
    }
    // Messages the command will show must be announced to ui.services before this call, since the
    // last line requires that none is left over. A failing ASSERT leaves only this method, which
    // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void menue(TfmMainFibu& main, const char* eintrag)
    {
        QAction* a = main.Aktion(QString::fromLatin1(eintrag));
        ASSERT_NE(a, nullptr) << eintrag;
        ASSERT_TRUE(a->isEnabled()) << eintrag;
        a->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << eintrag << " showed what was expected";
    }
};

TEST_F(StdDruckformulare, TheStandardFormsGoOutAsFormFilesAndReportTextsAndTheTextsComeBackIntoTheirForms)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    // Both switches are globals that outlive the test. The guard resets them on every way out from
    // here, including the early return of a failed ASSERT.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    // The standard forms come as an update brings them: form files in the standard import
    // folder, taken in when a client opens.
    wiederAnmeldenErwarten();
    size_t geliefert = 0;
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_FALSE(ProgImportOrdnerSTD.isEmpty());
                  const QString ordner = QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdZFM"));
                  ASSERT_TRUE(QDir().mkpath(ordner));
                  // (the forms of lists this build does not offer would only be named as skipped)
                  for (const TStandardForm& f : StandardForms())
                      if (ListInfoPtr(f.listenId) && schreiben(QDir(ordner).filePath(f.fileName), f.file))
                          ++geliefert;
              }),
              0);
    // A failed ASSERT in the lambda above ends only the lambda, with the counter still at 0, so
    // this check also stops the test in that case.
    ASSERT_GT(geliefert, 10u);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // A form of the client's own takes no part.
                  gebucht([] {
                      TFormular eigen;
                      eigen.Init();
                      eigen.fCode = 3;
                      eigen.fListen_ID = 14;
                      eigen.SVariante(QStringLiteral("Eigene Offene Posten"));
                      // The origin is what separates this form from the standard ones in
                      // formulare. It gets no body, so an empty body after the import shows that
                      // nothing was read into it.
                      eigen.SHerkunft_Nr(fhSpezifisch);
                      eigen.GetPB()->Insert();
                      ASSERT_EQ(eigen.GetPB()->status(), 0);
                  });
                  const std::map<int32_t, TForm> standard = formulare(fhStandard);
                  ASSERT_GT(standard.size(), 10u) << "a new client has the program's standard forms";
                  const QDir ordner(ProgExportOrdner);
                  const QString zfm = ordner.filePath(QStringLiteral("zfm"));
                  const QString rtm = ordner.filePath(QStringLiteral("rtm"));

                  ui.services.ExpectMessage(QStringLiteral("Standard-Formulare nach"), mrOk);
                  ASSERT_NO_FATAL_FAILURE(menue(main, "miExportalleStdDruckformulare"));
                  // Counts distinct file names, not forms: two forms with the same variant share
                  // one file, so three forms with variants A, A and B would give two files.
                  QSet<QString> varianten;
                  for (const auto& [id, f] : standard) {
                      varianten.insert(CleanFilename(f.variante));
                      const QString datei = QDir(zfm).filePath(CleanFilename(f.variante + QStringLiteral(".zfm")));
                      const TFormFile gelesen = ReadFormFile(lesen(datei));
                      EXPECT_TRUE(IsFormBody(gelesen.body)) << "a form file with its report: " << datei.toStdString();
                      const QByteArray text = lesen(QDir(rtm).filePath(CleanFilename(f.variante + QStringLiteral(".rtm"))));
                      ASSERT_FALSE(text.isEmpty()) << f.variante.toStdString();
                      std::unique_ptr<TRComponent> mgr = ParseObjectText(QString::fromUtf8(text));
                      // The cast gives null for a null pointer as well as for a root object of
                      // another class, so either one fails here.
                      EXPECT_NE(dynamic_cast<TPipelineMgr*>(mgr.get()), nullptr) << "the text is the form's manager";
                  }
                  EXPECT_EQ(QDir(rtm).entryList({QStringLiteral("*.rtm")}, QDir::Files).size(), varianten.size());
                  EXPECT_EQ(QDir(zfm).entryList({QStringLiteral("*.zfm")}, QDir::Files).size(), varianten.size());
                  EXPECT_FALSE(QFile::exists(QDir(rtm).filePath(QStringLiteral("Eigene Offene Posten.rtm"))));

                  // One form's text changed by hand; every other text removed.
                  const std::map<int32_t, TForm> nachExport = formulare(fhStandard);
                  // The map is ordered by id, so this picks the qualifying form with the lowest
                  // id.
                  const auto mitBeschriftung = std::find_if(nachExport.begin(), nachExport.end(), [](const auto& e) {
                      return !e.second.body.isEmpty()
                          && QString::fromUtf8(lesen(QDir(ProgExportOrdner).filePath(QStringLiteral("rtm/")
                                                                                    + CleanFilename(e.second.variante + QStringLiteral(".rtm")))))
                                 .contains(QStringLiteral("Caption = '"));
                  });
                  ASSERT_NE(mitBeschriftung, nachExport.end()) << "a standard form with a caption in its report";
                  const TForm& gewaehlt = mitBeschriftung->second;
                  const QString gewaehltDatei = QDir(rtm).filePath(CleanFilename(gewaehlt.variante + QStringLiteral(".rtm")));
                  QString text = QString::fromUtf8(lesen(gewaehltDatei));
                  const QRegularExpression beschriftung(QStringLiteral("Caption = '[^'\\r\\n]*'"));
                  ASSERT_TRUE(text.contains(beschriftung));
                  // Replaces just the first caption, quotes included: for "Caption = 'Summe'" that
                  // is 17 characters. Position and length are both worked out before the text
                  // changes.
                  text.replace(text.indexOf(beschriftung), beschriftung.match(text).capturedLength(), QStringLiteral("Caption = 'Umbenannt 4711'"));
                  // The chosen file goes too; its changed text is already in memory and is written
                  // back next.
                  for (const QString& d : QDir(rtm).entryList({QStringLiteral("*.rtm")}, QDir::Files))
                      ASSERT_TRUE(QFile::remove(QDir(rtm).filePath(d)));
                  ASSERT_TRUE(schreiben(gewaehltDatei, text.toUtf8()));
                  // A text under the own form's name is not read into it.
                  ASSERT_TRUE(schreiben(QDir(rtm).filePath(QStringLiteral("Eigene Offene Posten.rtm")), text.toUtf8()));

                  ui.services.ExpectMessage(QStringLiteral("Standard-Formulare aus"), mrOk);
                  ASSERT_NO_FATAL_FAILURE(menue(main, "ImportalleStdDruckformularenurRTM1"));
                  const std::map<int32_t, TForm> nachImport = formulare(fhStandard);
                  int geaendert = 0;
                  for (const auto& [id, f] : nachImport) {
                      // Selected by variant and not by id, because forms sharing a variant also
                      // share the text file. That is why the count below asks for at least one
                      // changed form, not exactly one.
                      if (f.variante != gewaehlt.variante) {
                          EXPECT_EQ(f.body, nachExport.at(id).body) << "a form without its text stays as it was: " << f.variante.toStdString();
                          continue;
                      }
                      ++geaendert;
                      // The stored body is loaded and turned back into text, which shows both that
                      // it can be read and that it carries the new caption.
                      const std::unique_ptr<TPipelineMgr> m = ReadFormBody(f.body);
                      EXPECT_TRUE(WriteObjectText(*m).contains(QStringLiteral("Caption = 'Umbenannt 4711'")))
                          << "the changed text is the form's report now";
                  }
                  EXPECT_GE(geaendert, 1);
                  for (const auto& [id, f] : formulare(fhSpezifisch))
                      if (f.variante == QStringLiteral("Eigene Offene Posten"))
                          EXPECT_TRUE(f.body.isEmpty()) << "the own form took nothing";

                  // A text that is no report stops the run with the file's name.
                  ASSERT_TRUE(schreiben(gewaehltDatei, "object Unsinn: TKeineKlasse\r\nend\r\n"));
                  ui.services.ExpectMessage(CleanFilename(gewaehlt.variante + QStringLiteral(".rtm")), mrOk);
                  ASSERT_NO_FATAL_FAILURE(menue(main, "ImportalleStdDruckformularenurRTM1"));
                  // The chosen form must still hold the caption from the first import, since this
                  // snapshot was taken after it.
                  EXPECT_EQ(formulare(fhStandard), nachImport) << "nothing changed by the damaged text";

                  // Exporting again replaces the texts.
                  ui.services.ExpectMessage(QStringLiteral("Standard-Formulare nach"), mrOk);
                  ASSERT_NO_FATAL_FAILURE(menue(main, "miExportalleStdDruckformulare"));
                  // The file held the damaged text until this export, so finding a manager in it
                  // proves it was rewritten.
                  EXPECT_NE(dynamic_cast<TPipelineMgr*>(ParseObjectText(QString::fromUtf8(lesen(gewaehltDatei))).get()), nullptr);
              }),
              0);
}

} // namespace
