#pragma once
// The base of the converters of two files, an optional customer file (slot 0, "Kunde.txt") and an
// optional booking file (slot 1, "Journal.txt"), read line by line into their fields.

#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include <functional>
#include <optional>

class TKundenJournalKonverter : public TVtlImportConverter_VELTARA_BASE {
public:
    bool AskJournalImportOrig() override;
    // Each file that is named gives its intermediate file and its importer, its input the file
    // to delete after the import went through.
    void ConvertFiles() override;

protected:
    // The fields of each line of a file that carries data; a fault names the file and its line.
    virtual void zeilenLesen(const QString& datei, const std::function<void(const QStringList&)>& je) const = 0;
    virtual std::optional<TVtlStammKundeImpLine> kunde(const QStringList& f) const = 0;
    // A line of the booking file; writes what it books.
    virtual void buchung(const QStringList& f, TVtlTextWriter& w) = 0;
    // After the booking file's last line.
    virtual void journalEnde(TVtlTextWriter&) { }
};
