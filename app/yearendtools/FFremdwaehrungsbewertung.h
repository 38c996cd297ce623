#pragma once
// The warning before the foreign-currency valuation and the dialog that runs it.

#include "base/forms/FBase.h"

#include <cstdint>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TDateEdit;
class TKontoselector;
class TMkEdit;
class TMkSpeedEdit;

class TfmFremwBewertungWarnung : public TFormBase {
    Q_OBJECT
public:
    explicit TfmFremwBewertungWarnung(QWidget* owner = nullptr);
    static QString Text();

    QPlainTextEdit* meText = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;
};

class TfmFremdwaehrungsbewertung : public TFormBase {
    Q_OBJECT
public:
    explicit TfmFremdwaehrungsbewertung(QWidget* owner = nullptr);
    ~TfmFremdwaehrungsbewertung() override;

    // The menu command: the accounting right, the warning, then the dialog.
    static void MenueBefehl(QWidget* owner);

    QPlainTextEdit* meBuchungstext = nullptr;
    TDateEdit* edStichtag = nullptr;
    TMkSpeedEdit* edBelegart = nullptr;
    TMkEdit* edBelegnummer = nullptr;
    TMkSpeedEdit* edKonto = nullptr;
    QCheckBox* cbKunden = nullptr;
    QCheckBox* cbLieferanten = nullptr;
    QCheckBox* cbBestandskonten = nullptr;
    QCheckBox* cbEURBestandskonten = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;

    // The run's posting count after OK (for the user's message).
    int Buchungen() const { return fBuchungen; }

private:
    void ok();
    int32_t belegartID();
    void einerBleibt(QCheckBox* geklickt);
    void profilSpeichern();
    void profilLaden();

    TKontoselector* fKonto = nullptr;
    int fBuchungen = 0;
};
