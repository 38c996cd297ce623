#pragma once
// The question of the clearing dialog's last-item check: book the rest as discount, leave it,
// leave it and make the item due at once, or cancel.

#include "base/forms/FBase.h"

class QPlainTextEdit;
class QPushButton;

// The modal results of the four answers.
constexpr int kOpFastBezahltJa = 6;
constexpr int kOpFastBezahltNein = 7;
constexpr int kOpFastBezahltSofortFaellig = 13;
constexpr int kOpFastBezahltAbbrechen = 2;

class TfmOpFastBezahltD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmOpFastBezahltD(QWidget* owner = nullptr);
    ~TfmOpFastBezahltD() override;

    void SetText(const QString& text);

    QPlainTextEdit* edText = nullptr;
    QPushButton* nbJa = nullptr;
    QPushButton* nbNein = nullptr;
    QPushButton* nbSofortFaellig = nullptr;
    QPushButton* nbAbbrechen = nullptr;

protected:
    bool FormShortCut(QKeyEvent* key) override;
};
