/*
 * Finds the label printer to use and asks the user only when there is something to decide.
 * SelectPrinter() fills and preselects the box before the dialog is shown, so the same box gives
 * the answer with or without asking.
 */
#include "app/belvu/dymo/FDymoPrinterSelect.h"

#include "base/forms/Application.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

TfrmDymoPrinterSelect::TfrmDymoPrinterSelect(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("frmDymoPrinterSelect"));
    SetCaption(QStringLiteral("Bitte gewünschten Drucker auswählen"));
    // a dialog frame without the title bar's buttons: "Drucken" is the only way out
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetBorderStyle(bsDialog);
    auto* v = new QVBoxLayout(this);
    cbbDymoPrinter = new QComboBox(this);
    cbbDymoPrinter->setObjectName(QStringLiteral("cbbDymoPrinter"));
    cbbDymoPrinter->setEditable(true);
    cbbDymoPrinter->setMinimumWidth(280);
    v->addWidget(cbbDymoPrinter);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    btnPrint = new QPushButton(QStringLiteral("Drucken"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setDefault(true);
    h->addWidget(btnPrint);
    v->addLayout(h);
    ConnectGuarded(btnPrint, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
}

QString TfrmDymoPrinterSelect::SelectPrinter(const QString& printers, const QString& defaultPrinter)
{
    TfrmDymoPrinterSelect dlg(Application().MainForm());
    dlg.cbbDymoPrinter->addItems(printers.split(QLatin1Char('|')));
    dlg.cbbDymoPrinter->setCurrentIndex(0);
    // An empty or unknown default gives -1: the first entry stays selected, and the dialog opens
    // even for a single printer.
    const int vorgabe = dlg.cbbDymoPrinter->findText(defaultPrinter, Qt::MatchExactly);
    if (vorgabe >= 0)
        dlg.cbbDymoPrinter->setCurrentIndex(vorgabe);
    if (dlg.cbbDymoPrinter->count() > 1 || vorgabe < 0) {
        dlg.adjustSize();
        dlg.SetTopLeftCenteredToMainForm();
        dlg.ShowModal();
    }
    // Can be text typed into the editable box that is in no list, so the caller has to check the
    // name.
    return dlg.cbbDymoPrinter->currentText();
}
