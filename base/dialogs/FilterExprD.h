/*
 * Declares a detail form that edits copies of a filter's parameter lists until Save. Row n of
 * lvParameter, FParamNames[n] and FParamValues[n] belong together, and fParIndex names the entry
 * that the two edits show.
 */
#pragma once
// The condition of a value filter as a formula, with named parameters that the condition reads
// through "Filterparameter", so that one condition serves with changing values.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QStringList>

#include <memory>

class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;
class TCListView;
class TOverEdit;
class TSpeedEdit;
class TValueFilter;
class TfmExprEd;

class TfmExprFilterD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmExprFilterD(QWidget* owner = nullptr);
    ~TfmExprFilterD() override;

    TValueFilter* valueFilter() const { return FValueFilter; }
    // Not owned. It must be set before Load, Save or edExprSelect, which all dereference it.
    void SetValueFilter(TValueFilter* value) { FValueFilter = value; }
    const QStringList& paramNames() const { return FParamNames; }
    const QStringList& paramValues() const { return FParamValues; }

    void Load() override;
    void Save() override;

    void edExprSelect();
    void nbParHinzuClick();
    void nbParLoeschenClick();
    // -1 moves the parameter up, 1 moves it down.
    void MoveParam(int delta);

    TSpeedEdit* edExpr;
    TCListView* lvParameter;
    TOverEdit* edParBez;
    TOverEdit* edParWert;
    QToolButton* sbParUp;
    QToolButton* sbParDown;
    QPushButton* nbParHinzu;
    QPushButton* nbParLoeschen;
    QPushButton* btOk;
    QPushButton* btAbbrechen;
    QMenu* pmMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lvParameterChange();
    void SaveParam();
    void LoadParam();
    void SetParamControls();
    void SelectRow(int index);

    TValueFilter* FValueFilter = nullptr;
    QStringList FParamNames;
    QStringList FParamValues;
    int32_t fUnbennant = 0;
    // Compared with the selected row to detect a change of row; null when no row is shown.
    QTreeWidgetItem* fLastItemPar = nullptr;
    std::unique_ptr<TfmExprEd> fFmExprEd;
    // -1 while no parameter is shown.
    int32_t fParIndex = -1;
};
