/*
 * Lets the user pick one of the open dictionaries. SetSelectedText or SetDictionary sets the
 * preselection, FormShow fills the list with it, and dictionary() reads the choice back.
 */
#include "base/dictforms/FDictionaryB.h"

#include <QtWidgets/QLineEdit>

#include <memory>

TfmDictionaryB::TfmDictionaryB(QWidget* owner)
    : TFormChooserB(owner)
{
    setObjectName(QStringLiteral("fmDictionaryB"));
    setWindowTitle(QStringLiteral("Datenbanken"));
    SetColumns({{QStringLiteral("Bezeichnung"), 150}, {QStringLiteral("Ordner"), 200}});
    resize(380, 250);
}

void TfmDictionaryB::FormShow()
{
    TFormChooserB::FormShow();
    ShowRows(fChoice.Rows(), fDictionary);
}

// The selected row overrides the stored value; with no row selected, the dictionary set before is
// returned.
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

bool DictionaryWaehlen(QLineEdit* edit, QWidget* owner)
{
    std::unique_ptr<TfmDictionaryB> chooser(TFormBase::CreateForm<TfmDictionaryB>(owner));
    // Must precede ShowModal, as FormShow passes the dictionary found here to ShowRows. An unknown
    // name finds none, and the top row is selected.
    chooser->SetSelectedText(edit->text().trimmed());
    if (chooser->ShowModal() != mrOk)
        return false;
    edit->setText(chooser->GetSelectedText());
    return true;
}
