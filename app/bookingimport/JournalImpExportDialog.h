#pragma once
// "Buchungsjournal Imp-/Export": the journal written to a text file or a booking file read in
// through the configured exchange engine, with one import/exporter and one text format each for
// journal lines, cost lines, open-item lines and VAT data; also the takeover of an old DOS
// installation's bookings into an empty journal and of merchandise-system files.

#include "base/forms/FBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBaseImpExpFormat;
class TIEMsg;
class TImpExporterFormatList;
class TRecordClassInfo;

class TfmJournalImpExport : public TFormBase {
public:
    explicit TfmJournalImpExport(QWidget* owner = nullptr);
    ~TfmJournalImpExport() override;

    // The rows in their order: journal, cost accounting, open items, VAT.
    enum TZeile { zJournal = 0, zKore = 1, zOP = 2, zUVA = 3 };
    struct TReihe {
        QLabel* label = nullptr;
        QComboBox* impExporter = nullptr;
        QComboBox* format = nullptr;
        QPushButton* neu = nullptr;
        QPushButton* aendern = nullptr;
    };
    std::array<TReihe, 4> Reihen;
    // The Delphi names of the rows' controls.
    QComboBox* lbImpExporter = nullptr;
    QComboBox* lbFormat = nullptr;
    QComboBox* lbImpExporterKore = nullptr;
    QComboBox* lbFormatKore = nullptr;
    QComboBox* lbImpExporterOP = nullptr;
    QComboBox* lbFormatOP = nullptr;
    QComboBox* lbImpExporterUVA = nullptr;
    QComboBox* lbFormatUVA = nullptr;

    QRadioButton* cbStdExport = nullptr;
    QRadioButton* cbImport = nullptr;
    QLineEdit* edFileName = nullptr;
    QCheckBox* cbDos = nullptr;
    QCheckBox* cbVoziImp = nullptr;
    QPushButton* nbStart = nullptr;
    QPushButton* nbCancel = nullptr;

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    // The row change handlers.
    void ImpExporterChange(int zeile);
    void nbFormatNeuClick(int zeile);
    void nbFormatChangeClick(int zeile);
    void nbStartClick();
    // The reader's level handler: a cost or open-item line is a sub-line of the journal line
    // before it only when its first value is "F".
    static void CalcDeep(const QString& text, int32_t& level, TBaseImpExpFormat*& format);

    // The record class whose import/exporters a row offers, and the row's level and import
    // identifier.
    static const TRecordClassInfo* ZeilenKlasse(int zeile);
    static int32_t ZeilenEbene(int zeile);
    static QString ZeilenKennung(int zeile);

private:
    TBaseImpExpFormat* GewaehltesFormat(int zeile) const;
    // The warnings and errors of the last import, each with the file's name.
    QStringList ImportLog;
    void Exportieren(const QString& datei);
    void Importieren(const QString& datei);
    void Freigeben();

    std::unique_ptr<TImpExporterFormatList> localFormatList;
    bool fKonfigurationGeladen = false;
    // A format was made or changed with OK: only then is the format file written on close.
    bool fFormateGeaendert = false;
};

namespace JournalImpExportDialog {
// The main window's "Imp-/Export Buchungsjournal1": the dialog, modal, centred on its owner.
void Zeigen(QWidget* owner);
// The record class the configurations of a table of the client's dictionary register their
// import/exporters with; null for a table the dictionary does not have.
const TRecordClassInfo* KlasseDerTabelle(const QString& tabelle);
// Counts the user aborts among the engine's messages while it lives; the sink before it still
// gets every message.
class TAbbruchZaehler {
public:
    TAbbruchZaehler();
    ~TAbbruchZaehler();
    TAbbruchZaehler(const TAbbruchZaehler&) = delete;
    TAbbruchZaehler& operator=(const TAbbruchZaehler&) = delete;
    int abbrueche = 0;

private:
    std::function<void(const TIEMsg&)> fVorher;
};
// The file a new dialog proposes: "testexpt.txt" in the user's home folder.
QString VorschlagDatei();
} // namespace JournalImpExportDialog
