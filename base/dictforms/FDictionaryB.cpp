#include "base/dictforms/FDictionaryB.h"

TfmDictionaryB::TfmDictionaryB(QWidget* owner)
    : TFormBaseSimpleB(owner)
{
    setObjectName(QStringLiteral("fmDictionaryB"));
    setWindowTitle(QStringLiteral("Datenbanken"));
    SetColumns({{QStringLiteral("Bezeichnung"), 150}, {QStringLiteral("Ordner"), 200}});
    resize(380, 250);
}

void TfmDictionaryB::FormShow()
{
    TFormBaseSimpleB::FormShow();
    ShowRows(fChoice.Rows(), fDictionary);
}

TDictionary* TfmDictionaryB::dictionary()
{
    if (lvData->currentItem())
        fDictionary = static_cast<TDictionary*>(CurrentData());
    return fDictionary;
}

QString TfmDictionaryB::GetSelectedText()
{
    TDictionary* d = dictionary();
    return d ? d->fName : QString();
}

void TfmDictionaryB::SetSelectedText(const QString& text) { fDictionary = TDictionaryChoice::FindByPrefix(text); }
