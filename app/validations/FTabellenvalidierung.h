#pragma once
// The table validations of the client: the list "Validierungen" with its import of exchange
// files, and the detail of one rule (watched database and table, trigger condition, active flag,
// export into an exchange file).

#include "app/masterdata/FBaseStamm.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class TMkCheckBox;
class TMkEdit;
class TListenSpalten;
class TMkMemo;
class TTabellenvalidierung;

class TfmTabellenvalidierungD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmTabellenvalidierungD(QWidget* owner = nullptr);
    void Validate() override;
    void FormShow() override;
    bool RememberPosSize() override { return true; }

    TMkEdit *edCode = nullptr, *edKurzbezeichnung = nullptr, *edDatenbank = nullptr, *edTabelle = nullptr;
    TMkMemo* meBezeichnung = nullptr;
    TMkCheckBox* cbAktiv = nullptr;
    QLineEdit* edAusdruck = nullptr;
    // The ellipsis of the condition: the formula editor.
    QAction* acAusdruckEditor = nullptr;
    QPushButton* nbInDateiSpeichern = nullptr;
    // Enabled while the form enters a new rule.
    QPushButton* nbAusDateiLaden = nullptr;
    // The rule's actions; the button opens their list, a double click one of them.
    QTreeWidget* lvAktionen = nullptr;
    QPushButton* nbAktionen = nullptr;
    // The action list's pop-up: "Export in Tabelle" (Ctrl+T) and "Spalteneditor..." (F4).
    QMenu* pmAktionen = nullptr;
    QAction* miExportInTabelle = nullptr;
    QAction* miColumnEdit = nullptr;
    TListenSpalten* Spalten() const { return fSpalten; }

protected:
    void AddCustomizedListView() override;

private:
    TTabellenvalidierung* Regel() const;
    void datenbankGeaendert();
    void tabelleGeaendert();
    void nachLesen();
    void inDateiSpeichern();
    void ausDateiLaden();
    QString dateiVorschlag() const;
    void aktionenFuellen();
    void aktionenOeffnen();
    void aktionOeffnen();
    // A rule made after a model takes the model's actions with their index parameters and values.
    void aktionenKopieren(int32_t von, int32_t nach);

    TDictionary* FDictionary = nullptr;
    TTable* FTable = nullptr;
    // The rule read last: in model mode the model, whose actions the list shows until saved.
    int32_t FVorbildID = 0;
    TListenSpalten* fSpalten = nullptr; // owned by the form's list of customised lists
};

class TfmTabellenvalidierungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmTabellenvalidierungB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmTabellenvalidierungD>(); }
    void ValidateDelete(TRecord* record) override;
    void FormAdjustButtons(QObject* sender) override;
    // A rule removed: the validation service drops the rules and loads those left.
    void DoDelete() override;

    QPushButton* nbImportieren = nullptr;

private:
    void importieren();
};

namespace Tabellenvalidierungen {
void Installieren();
void Entfernen();
} // namespace Tabellenvalidierungen
