#pragma once
// The selection of an evaluation: the active evaluations that are no column
// definitions, by structure and code, with code, description and template.

#include <QtWidgets/QDialog>

class QTreeWidget;

class TfmEAGldAuswertungB : public QDialog {
    Q_OBJECT
public:
    explicit TfmEAGldAuswertungB(QWidget* parent = nullptr);
    // Positions on the evaluation, when it is listed.
    void SetSelectAuswertung(int32_t id);
    // The evaluation chosen; 0 without one.
    int32_t Auswahl() const;

    QTreeWidget* lvData = nullptr;
};
