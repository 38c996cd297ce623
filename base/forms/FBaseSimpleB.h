#pragma once
// Base of list windows that show a plain list instead of records (the index chooser and
// similar choosers): the list, "Auswählen" for descendants to bind, and "Schließen".

#include "base/forms/FBaseBrowse.h"

class QTreeWidget;

class TFormBaseSimpleB : public TFormBaseBrowse {
    Q_OBJECT
public:
    explicit TFormBaseSimpleB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return {}; }
    void SetupDetailForm() override { }
    bool ValidSelection() override;
    void miSchliessenClick();

    QTreeWidget* lvData;
    QMenu* pmCommand;
    QAction* miAuswaehlen;
    QAction* miSchliessen;
};
