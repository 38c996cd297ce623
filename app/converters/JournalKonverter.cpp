/*
 * Turns input into an intermediate journal file and hands it to the journal importer, for a single
 * input file or for a run over files tracked in a list. In the list case ListeLesen has to come
 * before JournalImporter, because it clears the importer that ImportFiles later asks for its
 * success.
 */
#include "app/converters/JournalKonverter.h"

#include "app/converters/framework/TextDateien.h"

#include <QtCore/QFileInfo>

QString ZwischendateiSchreiben(TBaseVtlImportConverter& k, const QString& name, const std::function<void(TVtlTextWriter&)>& inhalt)
{
    const QString aus = k.GetTmpOutputDir() + name;
    TVtlTextWriter w(aus, true);
    // If the callback throws, no path is returned, so the caller never reaches its importer.
    inhalt(w);
    w.Close();
    return aus;
}

bool TJournalDateiKonverter::AskJournalImportOrig()
{
    return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString());
}

void TJournalDateiKonverter::ConvertFiles()
{
    const QString ein = GetInputFileName(0);
    if (ein.isEmpty())
        return;
    const QString journal = ZwischendateiSchreiben(*this, QStringLiteral("Journal.txt"), [&](TVtlTextWriter& w) { journalSchreiben(ein, w); });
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
    // Without an importer, after a failed import or with no new names, the list file stays
    // unchanged.
    if (!fImporter || !fImporter->Erfolgreich() || fNeu.isEmpty())
        return;
    TextZeilenSchreiben(fListe, fBereits + fNeu);
}
