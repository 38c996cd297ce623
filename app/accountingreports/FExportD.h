#pragma once
// One user-defined export definition: code, name, target file, kind and run count, the text
// layout of a text definition (separator, head line, quotes, fixed lengths) and the named
// parameters its run asks for. Saving stores the record, the general filters of its data sources
// and its definition stream in one transaction; a copy starts from the model's stream.

#include "app/masterdata/FBaseStamm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TExportMgr;
class TMkEdit;
class TMkNumericEdit;
class TMkCheckBox;

class TfmExportD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmExportD(QWidget* owner = nullptr);
    ~TfmExportD() override;
    void Validate() override;
    void ModelInit() override;

    // The separator as the box shows it and back: a name of the table, else the character.
    static QString TrennzeichenName(QChar c);
    static QChar TrennzeichenAusText(const QString& text);
    // The file name proposed for a definition's ZEX file: its name without what a file name
    // may not hold, and ".zex".
    static QString ZEXDateiVorschlag(const QString& bezeichnung);

    TExportMgr* Mgr() const { return fMgr.get(); }

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edDateiname = nullptr;
    QToolButton* nbDateiname = nullptr;
    QLineEdit* edZuletzt = nullptr;
    TMkNumericEdit* edAnzahl = nullptr;
    QComboBox* cbArt = nullptr;
    TMkCheckBox* cbStandard = nullptr;
    QTabWidget* pcSeiten = nullptr;
    QWidget* tsFelder = nullptr;
    QWidget* tsParameter = nullptr;
    QComboBox* cbTrennzeichen = nullptr;
    QCheckBox* cbFeldueberschriften = nullptr;
    QCheckBox* cbAnfuehrungszeichen = nullptr;
    QCheckBox* cbFixeLaenge = nullptr;
    QComboBox* cbCodierung = nullptr;
    QTreeWidget* lvFelder = nullptr;
    QTreeWidget* lvParameter = nullptr;
    QLineEdit* edParamName = nullptr;
    QLineEdit* edParamWert = nullptr;
    QPushButton* nbParamHinzufuegen = nullptr;
    QPushButton* nbParamEntfernen = nullptr;
    QPushButton* nbAusDateiLaden = nullptr;
    QPushButton* nbInDateiSpeichern = nullptr;
    QPushButton* nbFilterZuruecksetzen = nullptr;

    // A ZEX file the user chooses into the definition: a new one takes the file's code, name
    // and file name where nothing was typed, and its kind, and is saved before the body is
    // read; a stored one keeps its head and must be of the file's kind.
    void AusDateiLaden();
    // The target file chosen in a save dialog: kept relative to the folder runs resolve it
    // against when it lies below that folder, else with its full path.
    void DateinameWaehlen();
    // The definition, saved first, as a ZEX file the user chooses.
    void InDateiSpeichern();
    // Every user's own filters of the definition go; the general ones stay.
    void FilterZuruecksetzen();

private:
    // Saves a new or changed definition; false when the save did not go through.
    bool gespeichert();
    void managerLaden();
    void zeigen();
    void parameterWaehlen();
    void schutzAnwenden();
    std::unique_ptr<TExportMgr> fMgr;
    int fUnbenannt = 0;
};
