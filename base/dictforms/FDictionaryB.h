#pragma once
// The dictionary chooser: the open databases with their folders.

#include "base/dictforms/DictChoices.h"
#include "base/dictforms/FChooserB.h"

class QLineEdit;

class TfmDictionaryB : public TFormChooserB {
    Q_OBJECT
public:
    explicit TfmDictionaryB(QWidget* owner = nullptr);

    void FormShow() override;
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override;
    static bool ValidateText(QString& text) { return TDictionaryChoice::ValidateText(text); }
    void ExcludeDictionary(const QString& name) { fChoice.ExcludeDictionary(name); }

    TDictionary* dictionary();
    void SetDictionary(TDictionary* d) { fDictionary = d; }

private:
    TDictionaryChoice fChoice;
    TDictionary* fDictionary = nullptr;
};

// The chooser over the edit's text; on OK the edit holds the chosen database's name.
bool DictionaryWaehlen(QLineEdit* edit, QWidget* owner = nullptr);
