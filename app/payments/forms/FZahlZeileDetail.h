#pragma once
// "Zahlungszeilendetails": the items of one line of a payment, collection or dunning run, opened
// by the proposal editor on its selected line. The user changes an item's amount, takes an item
// out of the line, sets its proposals inactive or back, moves it to another line of the partner,
// cuts a payment by 15 %, and edits the line's customer reference, purpose and SEPA mandate.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBase.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;
class QWidget;
class TfmZahlungsverkehrD;
class TListenSpalten;
class TZahlungsverkehrZeile;

class TfmZahlZeileDetail : public TFormBase {
    Q_OBJECT
public:
    explicit TfmZahlZeileDetail(QWidget* owner = nullptr);
    ~TfmZahlZeileDetail() override;

    // The editor the line belongs to: its mode, its run and its refresh.
    void SEditor(TfmZahlungsverkehrD* editor) { fEditor = editor; }
    // The line to show (the dialog keeps its own copy); none frees the copy.
    void SZahlungszeile(const TZahlungsverkehrZeile* zeile);

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;

    // The commands of the context menu.
    void Aendern();
    void Loeschen();
    void AufSetzen(bool inaktiv);
    void Verschieben(int32_t nummer);
    void Abziehen15();
    void BelegAnzeigen();
    // A press on the archive mark of the selected row: its document, or why the user may not see it.
    void BelegSymbolGedrueckt();
    // The entries' state for the selected item (also built when the menu opens).
    void MenueAktualisieren();
    void DetailsAktualisieren();
    void SEPAFelderAktualisieren();

    QTreeWidget* lvDetail;
    QMenu* pmDetail;
    QAction *miAendern, *miLoeschen, *miAufInaktiv, *miAufVorschlag, *miGKKErstellen, *miGKKRueckgaengig, *mi15abziehen,
        *miBelegarchiv, *miBelegarchiv2, *miSchliessen;
    // "Export in &Tabelle" (Ctrl+T): the items of the line as the list shows them.
    QAction* miExportInTabelle;
    // "Spalteneditor...": the list's columns, kept per user (F4 while the archive entry is hidden).
    QAction* miColumnEdit;
    TListenSpalten* Spalten() const { return fSpalten; }
    QPlainTextEdit* edZusatztext;
    QLabel *lbZusatztext, *lbKundendaten, *lbDDCore;
    QLineEdit* edKundendaten;
    QWidget* pnSEPA;
    QLineEdit *edSEPA_GlaugiberIdent, *edSEPA_MandatDatum, *edSEPA_Mandatsreferenz;
    QRadioButton *rbSEPA_DD_OOFF, *rbSEPA_DD_FRST, *rbSEPA_DD_RCUR, *rbSEPA_DD_FNAL;
    // The "Verschieben nach" entries of the last build.
    std::vector<QAction*> oldMenuItemList;

protected:
    void AddCustomizedListView() override;

private:
    TListenSpalten* fSpalten = nullptr;  // owned by the form's list of customised lists
    TZVModus modus() const;
    int32_t gewaehlt() const;
    void listeFuellen();
    bool sepaBearbeitbar();
    // Run and line of the own copy as they are stored now.
    bool laufLesen(TBaseZahlungsverkehr& lauf);
    // Runs a command that changes the line; the views follow in every case.
    void mitAktualisierung(const std::function<void()>& befehl);
    // The editor's run and lists follow a change.
    void editorAktualisieren();

    TfmZahlungsverkehrD* fEditor = nullptr;
    std::unique_ptr<TZahlungsverkehrZeile> fZahlungszeile;
    bool miLoeschenEnabled = true;
    // The line is a SEPA direct debit: sequence and mandate are its own.
    bool fMitSEPA = false;
};
