/*
 * Lists the tables that fChoice admits, keeps the chosen one in fTable, and wraps the whole dialog
 * in TabelleWaehlen for use with an edit line.
 */
#include "base/dictforms/FTableB.h"

#include <QtWidgets/QLineEdit>

#include <memory>

TfmTableB::TfmTableB(QWidget* owner)
    : TFormChooserB(owner)
{
    setObjectName(QStringLiteral("fmTableB"));
    setWindowTitle(QStringLiteral("Tabellen"));
    SetColumns({{QStringLiteral("Bezeichnung"), 200}, {QStringLiteral("Dateiname"), 150}});
    resize(380, 300);
}

void TfmTableB::FormShow()
{
    TFormChooserB::FormShow();
    ShowRows(fChoice.Rows(), fTable);
}

// The current row wins; without one, the table set or found earlier is the answer.
TTable* TfmTableB::table()
{
    if (lvData->currentItem())
        fTable = static_cast<TTable*>(CurrentData());
    return fTable;
}

QString TfmTableB::GetSelectedText()
{
    TTable* t = table();
    return t ? t->fName : QString();
}

void TfmTableB::SetSelectedText(const QString& text) { fTable = fChoice.FindByPrefix(text); }

bool TabelleWaehlen(QLineEdit* edit, TDictionary* dictionary, bool allTables, QWidget* owner)
{
    // The unique_ptr destroys the form on both ways out; on cancel the edit keeps its text.
    std::unique_ptr<TfmTableB> chooser(TFormBase::CreateForm<TfmTableB>(owner));
    chooser->SetDictionary(dictionary);
    chooser->SetAllTables(allTables);
    chooser->SetSelectedText(edit->text().trimmed());
    if (chooser->ShowModal() != mrOk)
        return false;
    edit->setText(chooser->GetSelectedText());
    return true;
}
