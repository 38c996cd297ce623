#pragma once
// A converter of one input file into "Journal.txt" of its temporary folder, booked by the journal
// import ("VTL_BEW"); the previous run's rejects of that file are offered first.

#include "app/converters/framework/VtlImportConverter.h"

class TVtlTextWriter;

class TJournalDateiKonverter : public TVtlImportConverter_VELTARA_BASE {
public:
    bool AskJournalImportOrig() override;
    // Nothing for an empty slot; an error of the conversion adds no importer.
    void ConvertFiles() override;

protected:
    virtual void journalSchreiben(const QString& ein, TVtlTextWriter& w) = 0;
    // Whether the user's choice to delete the input after its import applies.
    virtual bool EingabeLoeschbar() const { return true; }
};
