/*
 * Turns up to two input files into intermediate text files and queues one importer for each, while
 * the derived class reads the lines and translates their fields. Customers come first, so their
 * importer is queued ahead of the bookings' one.
 */
#include "app/converters/KundenJournalKonverter.h"

bool TKundenJournalKonverter::AskJournalImportOrig() { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }

void TKundenJournalKonverter::ConvertFiles()
{
    if (const QString ein = GetInputFileName(0); !ein.isEmpty()) {
        const QString aus = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
        {
            TVtlTextWriter w(aus, true);
            // The header line the master-data import reads its columns by (and skips).
            w.WriteLine(TVtlStammKundeImpLine().GetasString());
            zeilenLesen(ein, [&](const QStringList& f) {
                if (const auto k = kunde(f))
                    w.WriteLine(k->GetasString());
            });
            w.Close();
        }
        ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), aus, ein);
    }
    if (const QString ein = GetInputFileName(1); !ein.isEmpty()) {
        const QString aus = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        {
            TVtlTextWriter w(aus, true);
            zeilenLesen(ein, [&](const QStringList& f) { buchung(f, w); });
            // Runs before the writer is closed, so a derived class that holds back its last
            // booking can still write it here.
            journalEnde(w);
            w.Close();
        }
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), aus, ein);
    }
}
