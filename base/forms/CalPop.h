#pragma once
// The month calendar dropped down under date and week edits: drawn by hand, with the ISO week
// of each row, days coloured by the kinds their edit reports, keyboard and mouse selection.

#include "base/forms/FBase.h"
#include "base/utils/Rtl.h"

#include <QtCore/QPointer>

#include <cstdint>
#include <functional>

class TfrmCalPop : public TFormBase {
    Q_OBJECT
public:
    using TKindsEvent = std::function<void(QObject*, TDateTime, uint32_t&, QString&)>;
    explicit TfrmCalPop(QWidget* owner = nullptr);
    // The standard pop-up or, for large fonts, the touch variant; phase two already run.
    static TfrmCalPop* CreatePopup(QWidget* owner, bool large);

    TDateTime fCurrentDateSelected = 0.0;
    TKindsEvent OnDateKinds;

    bool IsvalidDate(TDateTime date) const;
    uint32_t GetDateKinds(TDateTime date) const;
    void SetDate(int delta);
    void PrevDay() { SetDate(-1); }
    void NextDay() { SetDate(1); }
    void PrevWeek() { SetDate(-7); }
    void NextWeek() { SetDate(7); }
    void PrevMonth();
    void NextMonth();
    void PrevYear();
    void NextYear();
    void FormCancel();
    // Prepares the layout as the show does (empty date -> today).
    void Prepare();

    // Layout inspection.
    QString DayText(int index) const { return fDateArray[(index - 1) / 7][(index - 1) % 7]; }
    int CurrentDateIndex() const { return fCurrentDateIndex; }
    int MonthBegin() const { return fMonthBegin; }
    int WeekOfRow(int row) const; // 1..6; 0 when the row holds no day
    int CellAt(QPoint p) const;   // 0: none
    QRect CellRect(int index) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void SetupFont(bool large);
    void Place(bool clampToZero);
    void BuildMonth();
    void SelectCell(int index);

    int fFontWidth = 8, fFontHeight = 16;
    QString fDateArray[6][7];
    int fCurrentDateIndex = 0, fPreviousDateIndex = 0;
    uint32_t fPreviousDateKinds = 1;
    bool fMouseDown = false;
    int fCurrentDay = 0, fCurrentYear = 0, fCurrentMonth = 0;
    int fMonthBegin = 1;
    QPointer<QWidget> fOwnerCtrl;
};

class TfrmCalPopIPAD : public TfrmCalPop {
    Q_OBJECT
public:
    explicit TfrmCalPopIPAD(QWidget* owner = nullptr);
};
