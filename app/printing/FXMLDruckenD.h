#pragma once
// The dialog "Auswahl" of a form with an XML data kind: the XML output ("Ausgabeart:", chosen in
// the list "Ausgabearten"), the form, and the output's variables as input controls. "&Weiter"
// remembers the variables' values for the program run.

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <vector>

class IXMLDruckAusgabe;
class IXMLDruckVariable;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class TFormular;
class TObject;
class TPipelineMgr;

// The list "Ausgabearten" of the offered outputs' display texts; the list must be used, a text is
// never typed.
class TfmAusgabeartB : public QDialog {
    Q_OBJECT
public:
    TfmAusgabeartB(const QStringList& texte, int nr, QWidget* parent = nullptr);
    // The chosen index, -1 for none; its text (empty for -1).
    int nr() const { return fNr; }
    QString text() const;
    void setText(const QString& t);

    QTreeWidget* lvAusgabearten;

private:
    void waehlen();
    QStringList fTexte;
    int fNr = -1;
};

// Runs the list modally; true when an entry was chosen. Tests drive it.
using TAusgabeartWahlAusfuehren = std::function<bool(TfmAusgabeartB& dlg)>;
void SetAusgabeartWahlHook(TAusgabeartWahlAusfuehren hook);

// Input controls of an output's variables in the dialog's scroll box, rebuilt with each output.
class TXMLDruckGuiVarMgr {
public:
    explicit TXMLDruckGuiVarMgr(QWidget* parent) : fParent(parent) {}
    ~TXMLDruckGuiVarMgr();
    QString Datenart;
    void Init(IXMLDruckAusgabe* ausgabe);
    // The control of a variable; none for a hidden one or one of a type without control.
    QWidget* Control(const QString& name) const;

private:
    struct Item {
        std::shared_ptr<IXMLDruckVariable> variable;
        std::vector<QWidget*> controls;
        QWidget* eingabe = nullptr;
        int top = 0;
    };
    void Leeren();
    QWidget* fParent;
    std::vector<Item> fItems;
};

class TfmXMLDruckenD : public QDialog {
    Q_OBJECT
public:
    explicit TfmXMLDruckenD(QWidget* parent = nullptr);
    ~TfmXMLDruckenD() override;

    // The dialog's copy of the form; fills the three form fields.
    void SetFormular(TFormular* form);
    TFormular* Formular() const { return fFormular.get(); }
    QString Datenart;
    TObject* customPrintOptions = nullptr;
    int AusgabeartVorschlag = -1;
    // Lists the outputs of the data kind and shows the proposed one with its variables.
    void Laden();
    // The chosen output's name; empty for none.
    QString Ausgabeart() const;
    IXMLDruckAusgabe* GewaehlteAusgabe() const;
    // The manager of the form, made on first request; none for a form without id. The caller
    // owns what it takes.
    std::unique_ptr<TPipelineMgr> TakePMgr();
    // The list "Ausgabearten" for the output field (the button and F4).
    void AusgabeartWaehlen();
    TXMLDruckGuiVarMgr& VarGui() { return *fVarGUI; }

    QLineEdit* edAusgabeart;
    QToolButton* btAusgabeart;
    QLineEdit* edDruckformular;
    QLineEdit* edDruckformular_Bezeichnung;
    QLineEdit* edDruckformularHerkunft;
    QScrollArea* sxVariablen;
    QPushButton* btWeiter;
    QPushButton* btAbbrechen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ausgabeartSetzen(const QString& text);
    void weiter();
    std::unique_ptr<TFormular> fFormular;
    std::unique_ptr<TPipelineMgr> fPmgr;
    std::unique_ptr<TXMLDruckGuiVarMgr> fVarGUI;
    QStringList fAusgabearten;
    QString fAktuell;
};

// Runs the dialog modally; true for "&Weiter". The program shows it as a window; tests drive it.
using TXMLDruckDialogAusfuehren = std::function<bool(TfmXMLDruckenD& dlg)>;
void SetXMLDruckDialogHook(TXMLDruckDialogAusfuehren hook);
bool XMLDruckDialogAusfuehren(TfmXMLDruckenD& dlg);
