#pragma once
// The converters of our own interface files: customers, vendors and bookings in three slots, the
// customers and vendors imported as they are, the bookings as the converter prepares them.

#include "app/converters/framework/VtlImportConverter.h"

class TVtlImportConverter_VeltaraDateien : public TVtlImportConverter_VELTARA_BASE {
public:
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(2), QString()); }

    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Kunden txt-Datei:", "Txt-Datei|*.txt");
        SlotAnhaengen("Lieferanten txt-Datei:", "Txt-Datei|*.txt");
        SlotAnhaengen("Bewegungen txt-Datei:", "Txt-Datei|*.txt|CSV-Datei|*.csv");
    }

    void ConvertFiles() override
    {
        if (!GetInputFileName(0).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), GetInputFileName(0), GetInputFileName(0));
        if (!GetInputFileName(1).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), GetInputFileName(1), GetInputFileName(1));
        if (!GetInputFileName(2).isEmpty())
            BewegungenAnhaengen(GetInputFileName(2));
    }

protected:
    // Adds the import of the booking file bew (not empty).
    virtual void BewegungenAnhaengen(const QString& bew) = 0;
};
