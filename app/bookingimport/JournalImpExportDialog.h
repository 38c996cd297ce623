#pragma once
// "Buchungsjournal Imp-/Export": the whole journal of the open client written to a booking
// transfer file through the configured exchange engine (its journal headers with their lines,
// account, cost and open-item movements, VAT data and the master data they refer to), or such a
// file read into the open client, all or nothing.

#include "base/forms/FBase.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TfmJournalImpExport : public TFormBase {
public:
    explicit TfmJournalImpExport(QWidget* owner = nullptr);

    QRadioButton* cbStdExport = nullptr;
    QRadioButton* cbImport = nullptr;
    QLineEdit* edFileName = nullptr;
    QPushButton* nbStart = nullptr;
    QPushButton* nbCancel = nullptr;

    void nbStartClick();

private:
    void startFreigeben();
};

namespace JournalImpExportDialog {
// The main window's "Imp-/Export Buchungsjournal1": the dialog, modal, centred on its owner.
void Zeigen(QWidget* owner);
// How a transfer file is read into the open client and checked afterwards; the composition root
// installs the main menu's own import road here. Unset: the import is not available.
std::function<void(const QString& datei)>& Importieren();
// Writes every booking document of the open client with the master data it refers to into
// datei (emptied first); answers how many documents.
int32_t Exportieren(const QString& datei);
} // namespace JournalImpExportDialog
