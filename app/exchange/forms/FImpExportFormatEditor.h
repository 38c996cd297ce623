#pragma once
// The text format editor: the fields of the record kind as a tree, the format's columns as a
// list with their start positions, and the format's delimiter and flags. It edits a copy: the
// caller's format changes only when the editor closes with OK. The format browse lists the
// formats of one import/exporter and creates, edits and deletes them.

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseImpExpFormat;
class TImpExporterFormatList;

class TfmImpExportFormatEditor : public TFormBase {
    Q_OBJECT
public:
    explicit TfmImpExportFormatEditor(QWidget* owner = nullptr);
    ~TfmImpExportFormatEditor() override;

    // The format to edit (not owned); it receives the edited copy on OK.
    void SetFormat(TBaseImpExpFormat* format);
    // The copy being edited.
    TBaseImpExpFormat* Bearbeitet() const { return fKopie.get(); }

    QTreeWidget* tvAuswahl = nullptr;
    QTreeWidget* lvSelected = nullptr;
    QLineEdit* edImpExporter = nullptr;
    QLineEdit* edFormatName = nullptr;
    QLineEdit* edDelimiter = nullptr;
    QLineEdit* edFormatString = nullptr;
    QLabel* lbFeldLaenge = nullptr;
    QLineEdit* edFeldLaenge = nullptr;
    QLineEdit* edConverter = nullptr;
    QLabel* lbValueType = nullptr;
    QCheckBox* cbDosWindows = nullptr;
    QCheckBox* cbFixeFeldlaenge = nullptr;
    QCheckBox* cbFixeZeilenlaenge = nullptr;
    QCheckBox* cbColumnNames = nullptr;
    QPushButton* nbAdd = nullptr;
    QPushButton* nbPlatzhalter = nullptr;
    QPushButton* nbUp = nullptr;
    QPushButton* nbDown = nullptr;
    QPushButton* nbDelete = nullptr;
    QPushButton* nbClipboard = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbCancel = nullptr;

protected:
    void FormShow() override;

private:
    void FuelleBaum();
    void FuelleSpalten(int auswahl);
    void FeldHinzufuegen(QTreeWidgetItem* knoten);
    void Platzhalter();
    void Schieben(int richtung);
    void Loeschen();
    void SpalteGewaehlt();
    void FormatUndLaengeSpeichern();
    void FeldlaengeUmschalten();
    void InZwischenablage();
    int Gewaehlt() const;

    TBaseImpExpFormat* fFormat = nullptr;
    std::unique_ptr<TBaseImpExpFormat> fKopie;
};

class TfmImpExpFmB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmImpExpFmB(QWidget* owner = nullptr);

    // The import/exporter whose formats are listed and the caller's local format list (none: no
    // format can be made or deleted here).
    QString ImpExporterName;
    TImpExporterFormatList* FormatList = nullptr;
    // The chosen format's name; the current one when the browse opens.
    QString FormatName;

    QListWidget* lvData = nullptr;
    QPushButton* nbNeu = nullptr;
    QPushButton* nbAendern = nullptr;
    QPushButton* nbLoeschen = nullptr;
    QPushButton* nbAuswaehlen = nullptr;
    QPushButton* nbAbbrechen = nullptr;

protected:
    void FormShow() override;

private:
    void Liste(const QString& waehlen);
    void Neu();
    void Aendern();
    void Loeschen();
    void Auswaehlen();
};

namespace FImpExportFormatEditor {
// Copies every setting and column of one format onto another of the same import/exporter.
void FormatKopieren(const TBaseImpExpFormat& von, TBaseImpExpFormat& nach);
// Edits the merchandise-system format ("Buchungsjournal_Zeile" of "VOZI_Imp") of the program
// folder's format list in the editor; OK saves the whole list, anything else says "Konfiguration
// Abgebrochen!". The configuration and the list are released however it ends.
void BearbeiteVoziFormat();
} // namespace FImpExportFormatEditor
