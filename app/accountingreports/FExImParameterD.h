#pragma once
// The values of the named parameters a configured import or export declares, asked for before
// the run: one labelled edit per parameter. OK writes the typed values back in the same order,
// Cancel leaves them as they were.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QStringList>

#include <vector>

class QAction;
class QPushButton;
class QScrollArea;
class TOverEdit;

class TfmExImParameterD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmExImParameterD(QWidget* owner = nullptr);

    void Load() override;
    void Save() override;

    // Set by the caller before the dialog is shown; the values are written back on OK.
    QStringList* paramNames = nullptr;
    QStringList* paramValues = nullptr;

    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QScrollArea* sxFelder = nullptr;
    QAction* miSave = nullptr;
    QAction* miAbbrechen = nullptr;
    std::vector<TOverEdit*> fCtrlList;
};

namespace FExImParameterD {
// Shows the dialog for the names and values; false when the user cancelled.
bool Abfragen(const QStringList& names, QStringList& values);
} // namespace FExImParameterD
