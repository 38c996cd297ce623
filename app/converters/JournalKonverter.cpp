#include "app/converters/JournalKonverter.h"

#include "app/converters/framework/TextDateien.h"

#include <QtCore/QFileInfo>

bool TJournalDateiKonverter::AskJournalImportOrig()
{
    return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString());
}

void TJournalDateiKonverter::ConvertFiles()
{
    const QString ein = GetInputFileName(0);
    if (ein.isEmpty())
        return;
    const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
    {
        TVtlTextWriter w(journal, true);
        journalSchreiben(ein, w);
        w.Close();
    }
    ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, GetDeleteFiles() && EingabeLoeschbar() ? ein : QString());
}

void TListenKonverter::ListeLesen(const QString& liste)
{
    fListe = liste;
    fBereits.clear();
    fNeu.clear();
    fImporter = nullptr;
    fBereits = TextZeilenLesen(liste);
}

void TListenKonverter::JournalImporter(const QString& journal) { fImporter = &ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal); }

void TListenKonverter::ImportFiles()
{
    TVtlImportConverter_VELTARA_BASE::ImportFiles();
    if (!fImporter || !fImporter->Erfolgreich() || fNeu.isEmpty())
        return;
    TextZeilenSchreiben(fListe, fBereits + fNeu);
}
