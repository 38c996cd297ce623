#pragma once
// The small colour palette ("Farbe auswählen"): ten colours in a row and "Weitere Farben..."
// for any other; it gives the chosen colour to the target field. One window serves the process.

#include "base/dialogs/FListViewColorD.h"

#include <QtWidgets/QToolButton>

class TfmColorD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmColorD(QWidget* owner = nullptr);
    // The palette of the process, created on first use.
    static TfmColorD* Instance();
    // Frees the palette (program end, tests).
    static void Release();

    TColorShape* Shape = nullptr;
    QList<TColorShape*> shapes;
    QToolButton* sbMore;
    QPushButton* btnAbbrechen;
    // Asks for any other colour; true with the colour chosen. The standard colour dialog by default.
    std::function<bool(TColor& color)> onChooseMore;

    void Pick(TColorShape* shape);
    void MoreColors();
    void FormClose(TCloseAction& action) override;
};
