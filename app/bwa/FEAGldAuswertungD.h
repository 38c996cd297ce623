#pragma once
// An evaluation definition ("Auswertung") or a column definition ("Spaltendefinition"): code,
// texts, print form, filter options, and either its own columns or the columns of a column
// definition. Opened from the lists of evaluations and column definitions.

#include "app/evaluation/EAGldAuswDefinition.h"

#include "base/forms/FBase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

enum TEAGldAuswDetailModus { eadNeu, eadVorbild, eadAendern, eadAnsehen };

class TfmEAGldAuswertungD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmEAGldAuswertungD(QWidget* owner = nullptr);

    bool IstSpaltendefinition = false;
    // The structure a new evaluation is made for (0: none).
    int32_t FuerGliederung = 0;
    // Loads the evaluation (none for a new one) in the mode; false when the template choice of a
    // new column definition was cancelled (the dialog is not to be shown).
    bool LoadData(TEAGldAuswDetailModus modus, int32_t id);
    TEAGldAuswDefinition& Auswertung() { return *fDef; }
    TEAGldAuswDetailModus Modus() const { return fModus; }

    void nbOkClick();
    void Validate();
    void Save();
    void nbSpalteNewClick();
    void nbSpalteEditClick();
    void nbSpalteDeleteClick();
    void nbSpalteUpClick();
    void nbSpalteDownClick();
    void nbCopyClick();
    void edExtSpaltenExit();
    void nbExtSpaltenClick();
    void nbCopySpaltendefClick();
    void nbDatenauswahlClick();
    // The print forms of list 108 without language to choose from.
    void nbDruckformularClick();
    // Lists, pages, read-only state and the info panel.
    void Refresh();
    // "als Vorbild": saved, the column definition is stored as template and the button reads
    // "ist Vorbild"; the file commands write the saved columns to a zbw file and read one back.
    void nbExportClick();
    void miInDateiSpeichernClick();
    void miAusDateiLadenClick();
    // "&Merkm...": the client's attributes of the evaluation, edited on a copy of its record and
    // handed to the evaluation on OK; saving the evaluation stores them with its record.
    void nbMerkmaleClick();
    // The live indexes of the selected columns, in selection order.
    std::vector<int> Auswahl() const;
    // The rows of the evaluation: one per form layout it evaluates. The panel stays hidden, as
    // an evaluation is made for its structure; the row dialog edits the current row.
    void nbZeileNewClick();
    void nbZeileEditClick();
    void nbZeileDeleteClick();
    void nbKennzUpClick();
    void nbKennzDownClick();


    QLineEdit *edCode = nullptr, *edBezeichnung = nullptr, *edDruckBezeichnung = nullptr, *edDruckformular = nullptr, *edExtSpalten = nullptr;
    QLabel *lbDruckformular = nullptr, *lbExtSpalten = nullptr, *lbAbgeleitet = nullptr, *lbVorlage = nullptr;
    QCheckBox *cbAktiv = nullptr, *cbFilterAktiv = nullptr, *cbGesamtsummeBeiKore = nullptr, *cbUeberschrift4 = nullptr;
    QTabWidget* pcSpalten = nullptr;
    QWidget *tsSpaltenDefinieren = nullptr, *tsSpaltendefinition = nullptr, *pnInfo = nullptr;
    QTreeWidget* vtSpalten = nullptr;
    QLabel* lbInfo[5] = {};
    QPushButton *nbSpalteNew = nullptr, *nbSpalteEdit = nullptr, *nbSpalteDelete = nullptr, *nbSpalteUp = nullptr, *nbSpalteDown = nullptr,
                *nbCopy = nullptr, *nbDatenauswahl = nullptr, *nbDatenauswahl2 = nullptr, *nbExtSpalten = nullptr, *nbCopySpaltendef = nullptr,
                *nbExport = nullptr, *nbMerkmale = nullptr, *nbOk = nullptr, *nbAbbrechen = nullptr, *nbDruckformular = nullptr;
    QPushButton* nbTexte[6] = {};
    QWidget* pnKennzahlen = nullptr;
    QTreeWidget* vtKennzahlen = nullptr;
    QPushButton *nbZeileNew = nullptr, *nbZeileEdit = nullptr, *nbZeileDelete = nullptr, *nbKennzUp = nullptr, *nbKennzDown = nullptr;

private:
    // The expression editor on one of the six texts (page headings 1 to 3, grand total, cost
    // accounting info, profit-centre sum).
    void textBearbeiten(int nr);
    void listeZeigen(const std::vector<int>& auswahl, int fokus);
    // The row list with the row at index current (none: -1).
    void zeilenZeigen(int aktuell);
    int aktuelleZeile() const;
    // The row dialog on a copy of the row; true when OK took it back.
    bool zeileBearbeiten(TEAGldAuswDefinition::TZeile& z, bool neu);
    void infoZeigen();
    void feldSchreiben();
    void felderZeigen();
    bool spalteBearbeiten(TEAGldAuswDefinition::TSpalte& s, int prePos, bool neu, bool ansehen);
    std::unique_ptr<TEAGldAuswDefinition> fDef;
    TEAGldAuswDetailModus fModus = eadNeu;
    QString fBezBeiEintritt, fExtSpaltenBeiEintritt;
    int fLaden = 0;
};
