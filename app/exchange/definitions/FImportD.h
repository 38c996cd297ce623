#pragma once
// "Import Konfiguration": one import definition with its text layout and fields, its pipelines
// (table, search index and mode, allowed operations, conditions), their field assignments and
// its parameters. Saving stores the record, the pipelines' filters and the body in the save's
// transaction; a ZIM file loads into the definition and the definition saves into one.

#include "app/masterdata/FBaseStamm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDefinitionParameterSeite;
class TImportMgr;
class TMkImport;
class TImportAssignment;
class TMkEdit;
class TMkNumericEdit;
class TMkCheckBox;

class TfmImportD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmImportD(QWidget* owner = nullptr);
    ~TfmImportD() override;
    void Validate() override;
    void ModelInit() override;

    TImportMgr* Mgr() const { return fMgr.get(); }

    // The field name a column title proposes: letters, digits and underscores, blanks as
    // underscores; a title that starts otherwise gives "F" and the column's number from 1.
    static QString FeldnameAusSpalte(const QString& titel, int spalte);
    // A sample line split at the separator; false unless well formed with more than two fields.
    static bool ZeileZerlegen(const QString& zeile, QChar trenner, bool inQuotes, QStringList& felder);

    // "Erkennen": the fields proposed from the first line of the sample file.
    void nbErkennenClick();
    void AusDateiLaden();
    void InDateiSpeichern();
    // The ZIM file into the definition: a new one is saved first with the file's head where the
    // form has nothing, then the body and filters are read under its id.
    void LoadFromStream(QIODevice& s);
    void SaveToStream(QIODevice& s);

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edDateiname = nullptr;
    QToolButton* nbDateiname = nullptr;
    QLineEdit* edZuletzt = nullptr;
    TMkNumericEdit* edAnzahl = nullptr;
    TMkCheckBox* cbStandard = nullptr;
    QLineEdit* edArt = nullptr;
    QCheckBox* cbFeldanzIgnorieren = nullptr;
    QComboBox* cbCodierung = nullptr;
    QPushButton* nbAusDateiLaden = nullptr;
    QPushButton* nbInDateiSpeichern = nullptr;
    QTabWidget* pcSeiten = nullptr;
    QWidget* tsTabellen = nullptr;
    QWidget* tsFelder = nullptr;
    QWidget* tsZuordnungen = nullptr;
    QWidget* tsParameter = nullptr;
    // Pipelines.
    QTreeWidget* lvTabellen = nullptr;
    QPushButton* nbTabHinzufuegen = nullptr;
    QPushButton* nbTabEntfernen = nullptr;
    QToolButton* nbTabHoch = nullptr;
    QToolButton* nbTabRunter = nullptr;
    QWidget* pnPipeline = nullptr;
    QLineEdit* edPipeName = nullptr;
    QComboBox* cbDatenbank = nullptr;
    QComboBox* cbTabelle = nullptr;
    QLineEdit* edSuchindex = nullptr;
    QLabel* lbSuchindex = nullptr;
    QComboBox* cbSuchmodus = nullptr;
    QLineEdit* edSegment = nullptr;
    QLabel* lbSegment = nullptr;
    QCheckBox* cbEinfuegen = nullptr;
    QCheckBox* cbAendern = nullptr;
    QCheckBox* cbLoeschen = nullptr;
    QLineEdit* edLoeschenBedingung = nullptr;
    QCheckBox* cbGruppeLoeschen = nullptr;
    QLineEdit* edGruppierung = nullptr;
    QPushButton* nbFilter = nullptr;
    QCheckBox* cbAuslassen = nullptr;
    QLineEdit* edAuslassenBedingung = nullptr;
    QLineEdit* edAuslassenProtokoll = nullptr;
    QCheckBox* cbAbbrechen = nullptr;
    QLineEdit* edAbbruchBedingung = nullptr;
    QLineEdit* edAbbruchProtokoll = nullptr;
    // Fields.
    QComboBox* cbTrennzeichen = nullptr;
    QCheckBox* cbFixeLaenge = nullptr;
    QCheckBox* cbAnfuehrungszeichen = nullptr;
    QCheckBox* cbFeldueberschriften = nullptr;
    QTreeWidget* lvFelder = nullptr;
    QPushButton* nbFeldHinzufuegen = nullptr;
    QPushButton* nbFeldEntfernen = nullptr;
    QToolButton* nbFeldHoch = nullptr;
    QToolButton* nbFeldRunter = nullptr;
    QLineEdit* edFeldName = nullptr;
    QLineEdit* edFeldAusdruck = nullptr;
    QLineEdit* edFeldLaenge = nullptr;
    QPushButton* nbErkennen = nullptr;
    // Assignments of all pipelines.
    QTreeWidget* lvZuordnungen = nullptr;
    QLineEdit* edDatenfeld = nullptr;
    QLineEdit* edZuAusdruck = nullptr;
    QLineEdit* edZuTabelle = nullptr;
    QCheckBox* cbDirekt = nullptr;
    QPushButton* nbZuHinzufuegen = nullptr;
    QPushButton* nbZuEntfernen = nullptr;
    QToolButton* nbZuHoch = nullptr;
    QToolButton* nbZuRunter = nullptr;
    // Parameters.
    TDefinitionParameterSeite* fParameter = nullptr;

private:
    bool gespeichert();
    void managerLaden();
    void zeigen();
    void schutzAnwenden();
    QString unbenannt();
    QWidget* seiteTabellen();
    QWidget* seiteFelder();
    QWidget* seiteZuordnungen();
    QWidget* seiteParameter();
    // Pipelines.
    void tabellenAufbauen(TMkImport* waehlen);
    TMkImport* aktuellePipeline() const;
    void pipelineZeigen();
    void pipelineUebernehmen();
    void datenbankWaehlen();
    void tabelleWaehlen();
    void indexUebernehmen();
    void segmentUebernehmen();
    // Fields.
    void felderAufbauen(int waehlen);
    void feldZeigen();
    void feldUebernehmen();
    // Assignments.
    void zuordnungenAufbauen(TImportAssignment* waehlen);
    TImportAssignment* aktuelleZuordnung() const;
    void zuordnungZeigen();
    void zuordnungUebernehmen();

    std::unique_ptr<TImportMgr> fMgr;
    int fUnbenannt = 1;
    bool fZeigen = false; // the edits are being filled, not typed
};
