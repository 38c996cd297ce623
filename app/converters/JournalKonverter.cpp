#include "app/converters/JournalKonverter.h"

#include "app/converters/framework/TextDateien.h"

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
