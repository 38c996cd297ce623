#pragma once
// The picker "Formular drucken": the print forms of a list that match a text, sorted by code; the
// user picks the one to print.

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;
class TFormular;

class TfmFormularDruckB : public QDialog {
    Q_OBJECT
public:
    // Takes the forms; shows code and variant, the lowest code first and selected.
    TfmFormularDruckB(std::vector<std::unique_ptr<TFormular>> formulare, QWidget* parent = nullptr);
    ~TfmFormularDruckB() override;

    // The chosen form (the caller owns it); none before OK.
    std::unique_ptr<TFormular> Gewaehlt();

    QTreeWidget* lvFormulare;
    QPushButton *btOK, *btAbbrechen;

private:
    std::vector<std::unique_ptr<TFormular>> fFormulare;
};

// Runs the picker modally; true for OK. Tests drive it through this hook.
using TFormularWahlAusfuehren = std::function<bool(TfmFormularDruckB& dlg)>;
void SetFormularWahlHook(TFormularWahlAusfuehren hook);
bool FormularWahlAusfuehren(TfmFormularDruckB& dlg);
