#pragma once
// The dialog in which the user drags actions and separators from the form's action list onto
// its action bar. While it is open the bar accepts drops; closing it ends that mode.

#include "base/forms/FBase.h"

#include <QtCore/QMap>

class QListWidget;
class QPushButton;
class QTreeWidget;
class QLabel;

// Mime type of a dragged bar entry: the action's name, or "$$Separator$$".
extern const char* const ActionBarMimeType;

class TfmCustomizeActionsDlg : public TFormBase {
    Q_OBJECT
public:
    explicit TfmCustomizeActionsDlg(QWidget* owner = nullptr);
    ~TfmCustomizeActionsDlg() override;

    // The form whose action bar and action list are customised.
    TFormBase* ActionManager() const { return fManager; }
    void SetActionManager(TFormBase* form) { fManager = form; }

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    // The drop of an entry on the bar at a point of the bar (what the platform's drop does).
    static bool DropOnBar(QToolBar* bar, QObject* actionList, const QString& entry, const QPoint& pos);

    QTreeWidget* lvActions;
    QLabel* lbHinweis;
    QPushButton* btSeparator;
    QAction* acSchliessen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartDrag(const QString& entry);
    void SetDesignMode(bool on);
    QPointer<TFormBase> fManager;
    QMap<QString, int> FActions;  // caption -> index in the action list
};

// Shows the hint of an empty action bar after a short pause and no hints while it has items.
class TStdAktionsleisteHint : public QObject {
    Q_OBJECT
public:
    static constexpr int HintPause = 333;
    TStdAktionsleisteHint(TFormBase* owner, QToolBar* bar);
    // Hints on exactly while the bar is empty.
    void Update();
    bool HintsOn() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QToolBar> fBar;
};
