#pragma once
// "Imp-/Export Buchungsjournal2": the engine's import/export dialog set up for booking files with
// every record kind of the standard format, import only; a booking file read into a journal
// without vouchers is the quick DOS takeover (the balances rebuilt from the movements afterwards).

#include "app/bookingimport/JournalImpExportDialog.h"
#include "app/exchange/forms/FImpExporter.h"

#include <memory>

class TfmImpExportJournal2 : public TfmImpExporter {
    Q_OBJECT
public:
    explicit TfmImpExportJournal2(QWidget* owner = nullptr);
    ~TfmImpExportJournal2() override;

    // The record kinds in the order the main window gives them, by their tables.
    static QStringList Tabellen();

    // The page's record kind has no import/exporter at all.
    bool SeiteOhneImpExporter(int index);

    // The journal had no voucher when the import began.
    bool quickDos = false;

protected:
    void SetupRecordClassPage(int index) override;
    void UpdateModeButtons() override;
    void StartImpExport() override;
    bool BeforeImport() override;
    void AfterImport() override;
    void DoGetImpExpFormatLevel(const QString& text, int32_t& level, TBaseImpExpFormat*& format) override;
    void DoAddSubConfigs() override;

private:
    std::unique_ptr<JournalImpExportDialog::TAbbruchZaehler> msCounter;
    // The import/exporter of the last record line read (a sub-line belongs to it).
    QString fEbene1ImpExporter;
};

namespace ImpExportJournal2Dialog {
// The main window's "Imp-/Export Buchungsjournal2": the dialog over the installation's ImpExp.cfg
// and ImpExpFm.cfg with its record kinds, modal, centred on its owner.
void Zeigen(QWidget* owner);
} // namespace ImpExportJournal2Dialog
