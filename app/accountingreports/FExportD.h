#pragma once
// One user-defined export definition: code, name, target file, kind and run count, the text
// layout of a text definition (separator, head line, quotes, fixed lengths) and the named
// parameters its run asks for. Saving stores the record, the general filters of its data sources
// and its definition stream in one transaction; a copy starts from the model's stream.

#include "app/masterdata/FBaseStamm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TExportMgr;
class TDefinitionParameterSeite;
class TExCompMgr;
class TExImDescr;
class TExTableMgr;
class TObjectExport;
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
    TExCompMgr* CompMgr() const { return fCompMgr.get(); }

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edDateiname = nullptr;
    QToolButton* nbDateiname = nullptr;
    QLineEdit* edZuletzt = nullptr;
    TMkNumericEdit* edAnzahl = nullptr;
    QComboBox* cbArt = nullptr;
    TMkCheckBox* cbStandard = nullptr;
    QTabWidget* pcSeiten = nullptr;
    QWidget* tsDatenquelle = nullptr;
    QWidget* tsFelder = nullptr;
    QWidget* tsParameter = nullptr;
    // The data sources: "Datenquellen" with every source below it, a detail under its master.
    QTreeWidget* tvDatenquellen = nullptr;
    // A compact definition's tables, one line per descriptor, with the arrows that move it.
    QWidget* pnTabellen = nullptr;
    QTreeWidget* lvTabellen = nullptr;
    QToolButton* nbTabHoch = nullptr;
    QToolButton* nbTabRunter = nullptr;
    QPushButton* nbDQHinzufuegen = nullptr;
    QPushButton* nbDQEx = nullptr;
    QPushButton* nbDQEntfernen = nullptr;
    QPushButton* nbDQFilter = nullptr;
    QPushButton* nbAlleFelder = nullptr;
    QLineEdit* edDQBezeichnung = nullptr;
    QTabWidget* pcDQArt = nullptr;
    QWidget* tsDQTabelle = nullptr;
    QWidget* tsDQDetail = nullptr;
    QWidget* tsDQObjectList = nullptr;
    QComboBox* cbDatenbank = nullptr;
    QComboBox* cbHaupttabelle = nullptr;
    QLineEdit* edSortierung = nullptr;
    QLabel* lbSortierungName = nullptr;
    QComboBox* cbDetaildaten = nullptr;
    QComboBox* cbUeberspringen = nullptr;
    QComboBox* cbObjectList = nullptr;
    // The fields: add, remove, move and the edits of the selected one.
    QPushButton* nbFeldHinzufuegen = nullptr;
    QPushButton* nbFeldEntfernen = nullptr;
    QToolButton* nbFeldHoch = nullptr;
    QToolButton* nbFeldRunter = nullptr;
    QLineEdit* edFeldName = nullptr;
    QLineEdit* edFeldAusdruck = nullptr;
    QToolButton* nbFeldAusdruck = nullptr;
    QLineEdit* edFeldFormat = nullptr;
    QToolButton* nbFeldFormat = nullptr;
    QLineEdit* edFeldLaenge = nullptr;
    QComboBox* cbTrennzeichen = nullptr;
    QCheckBox* cbFeldueberschriften = nullptr;
    QCheckBox* cbAnfuehrungszeichen = nullptr;
    QCheckBox* cbFixeLaenge = nullptr;
    QComboBox* cbCodierung = nullptr;
    QTreeWidget* lvFelder = nullptr;
    TDefinitionParameterSeite* fParameter = nullptr;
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
    void schutzAnwenden();
    // The data-source page.
    QWidget* seiteDatenquelle();
    void baumAufbauen(TObjectExport* waehlen = nullptr);
    TObjectExport* aktuelleQuelle() const;
    void quelleZeigen();
    void quelleHinzufuegen(bool objektListe);
    void quelleEntfernen();
    void quelleUmbenennen(TObjectExport* p, const QString& name, bool eindeutig);
    void datenbankWaehlen();
    void tabelleWaehlen();
    void sortierungUebernehmen();
    void detailWaehlen();
    void filterBearbeiten();
    void alleFelder();
    void quellenPruefen();
    // A compact definition's descriptors: the list (those without a table dropped when asked),
    // the selected one's database and table, add, remove and move.
    void tabellenAufbauen(int waehlen, bool ohneTabelleEntfernen);
    TExImDescr* aktuellerDescr() const;
    void descrZeigen();
    void descrHinzufuegen();
    void descrEntfernen();
    void descrVerschieben(int richtung);
    bool kompakt() const;
    // The managers of the kind chosen in "Art:"; a stored stream of another kind gives an empty one.
    void artGewechselt();
    // The fields page.
    void felderZeigen(int waehlen);
    void feldZeigen();
    void feldUebernehmen();
    void feldHinzufuegen();
    void feldEntfernen();
    void feldVerschieben(int richtung);
    // The formula editor over the expression edit, on the definition's formula.
    void ausdruckBearbeiten();
    // The format dialog for the value the field's expression delivers.
    void formatWaehlen();
    std::unique_ptr<TExportMgr> fMgr;
    std::unique_ptr<TExCompMgr> fCompMgr;
    std::unique_ptr<TExTableMgr> fTableMgr;
    int fUnbenannt = 0;
    bool fQuelleZeigen = false; // the edits are being filled, not typed
};
