#pragma once
// "Veltara Lunder": one large button per installer of the medium and "Schließen".

#include "app/lunder/LunderInfo.h"

#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;

class TfmMainLunder : public QWidget {
public:
    // rootDir: the medium folder (the program's own folder when empty).
    explicit TfmMainLunder(const QString& rootDir = QString(), QWidget* parent = nullptr);
    TLunderMgr mgr;
    std::vector<QPushButton*> Knoepfe;
    QWidget* pnlOben;
    QWidget* pnlUnten;
    QPushButton* btnSchliessen;
};
