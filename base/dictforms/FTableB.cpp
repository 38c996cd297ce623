#include "base/dictforms/FTableB.h"

TfmTableB::TfmTableB(QWidget* owner)
    : TFormBaseSimpleB(owner)
{
    setObjectName(QStringLiteral("fmTableB"));
    setWindowTitle(QStringLiteral("Tabellen"));
    SetColumns({{QStringLiteral("Bezeichnung"), 200}, {QStringLiteral("Dateiname"), 150}});
    resize(380, 300);
}

void TfmTableB::FormShow()
{
    TFormBaseSimpleB::FormShow();
    ShowRows(fChoice.Rows(), fTable);
}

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
