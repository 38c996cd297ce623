#pragma once
// Every range condition of one or more value filters at once, as rows of ready inputs ("von"
// beside "bis") under a heading per filter, with the parameters of each filter's condition,
// an optional filter name with its "Temporär" flag and an optional sort order.

#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/FBaseDetail.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TFormula;
class TRange;
class TTable;
class TField;
class TValueFilter;

// A selection edit that knows where its value is looked up.
class TSpeedEditInt : public TSpeedEdit {
    Q_OBJECT
public:
    using TSpeedEdit::TSpeedEdit;
    TTable* lookUpTable = nullptr;
    TField* rightField = nullptr;
    const TClassInfo* fromClass = nullptr;
};

struct TKompaktFilterItem {
    TValueFilter* fValueFilter = nullptr;
    const TClassInfo* fClassRef = nullptr;
    QString fName;
    QString fFriendlyName;
};

class TfmKompaktFilterDetail : public TFormBaseDetail {
    Q_OBJECT
public:
    static constexpr int MsgAfterShow = 36332;

    explicit TfmKompaktFilterDetail(QWidget* owner = nullptr);
    ~TfmKompaktFilterDetail() override;

    void AddFilter(TValueFilter* valueFilter, const TClassInfo* classRef) { AddNamedFilter(valueFilter, classRef, QString()); }
    void AddNamedFilter(TValueFilter* valueFilter, const TClassInfo* classRef, const QString& friendlyName);
    void ClearFilters();

    TFormula* formula() const { return fFormula; }
    void SetFormula(TFormula* value) { fFormula = value; }
    int8_t keyNo() const { return fKeyNo; }
    void SetKeyNo(int8_t value) { fKeyNo = value; }
    QString filterName() const;
    void SetFilterName(const QString& name);
    bool temporaer() const;
    void SetTemporaer(bool value);
    bool readOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    std::function<void()> OnRuecksetzen;
    QStringList* InvalidNames = nullptr;

    void Load() override;
    void Validate() override;
    void Save() override;
    void DoLoad() override;
    void DoSave() override;

    // The input controls in the order every pass relies on.
    const std::vector<QWidget*>& refCtrlList() const { return fRefCtrlList; }
    void DetailClick(int itemIndex);
    void ExprFilterClick(int itemIndex);
    void ZuruecksetzenClick();
    void sxFelderResize(int newWidth);
    // The section widths of the header, left to right.
    int SectionWidth(int i) const;

    QWidget* pnTop;
    QLabel* lbName;
    QLineEdit* edName;
    QCheckBox* cbTemporaer;
    QHeaderView* hcFelder;
    QScrollArea* sxFelder;
    QWidget* sxContent;
    QLabel* lbIndex;
    TSpeedEdit* edIndex;
    QLineEdit* edIndexName;
    QPushButton* btZuruecksetzen;
    QPushButton* btOk;
    QPushButton* btAbbrechen;
    QAction* miSpeichern;
    QAction* miAbbrechen;

protected:
    void customEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int s(int n) const;
    void Place(QWidget* w);
    void PlaceAll();
    void BuildRows();
    using TRangeVisit = std::function<void(TKompaktFilterItem& item, int ref, TRange* range, QWidget* von, QWidget* bis)>;
    using TParamVisit = std::function<void(TValueFilter* filter, int param, QLineEdit* edit)>;
    // Every range with its controls and every parameter with its edit, in the control list's order.
    void WalkControls(const TRangeVisit& onRange, const TParamVisit& onParam);
    void RefreshControls();
    void RestoreControls();
    void edIndexExit();
    void edIndexSelect();
    void VonExit(QWidget* von);
    TTable* IndexTable() const;

    std::vector<std::unique_ptr<TKompaktFilterItem>> fFilterList;
    std::vector<QWidget*> fRefCtrlList;
    int8_t fKeyNo = -1;
    TFormula* fFormula = nullptr;
    int fLastsxFelderWidth = -1;
    bool fRemToLeft = false;
    bool FReadOnly = false;
    int fSectionWidths[3] = {262, 155, 155};
    QString fVonAtEnter;
};
