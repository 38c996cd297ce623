#pragma once
// One line of a nation's VAT return: output or input tax, the kind of tax account, its number
// and text. The lines of Austria, Germany and Switzerland come with the program and are changed
// only in the internal-administrator mode.

#include "app/masterdata/FNation.h"

class QComboBox;
class QRadioButton;
class TMkCheckBox;
class TMkEdit;
class TMkNumericEdit;
class TUVADetail;

class TfmUVADetailD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmUVADetailD(QWidget* owner = nullptr);

    TUVADetail* Detail() const;
    void Validate() override;

    TStammVerweis* edNation = nullptr;
    QRadioButton* rbUmsatzsteuer = nullptr;
    QRadioButton* rbVorsteuer = nullptr;
    QComboBox* cbSteuerArt = nullptr;
    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkCheckBox* cbKammerumlage = nullptr;

private:
    void artGewaehlt(TMwstart art);
    void steuerArtenFuellen();
    void codeVorschlagen();
    int steuerArt() const;
};

// Whether the lines of the nation are supplied with the program (Austria, Germany, Switzerland):
// outside the internal-administrator mode they are neither created nor changed.
bool UVADetailGeschuetzt(int32_t nationID);

// The detail of the VAT-return lines' list; once per process.
void UVADetailFensterInstallieren();
