#pragma once
// The options of the customers' and vendors' turnover lists: cash discounts and overpayments
// counted as turnover, and the G/L accounts whose postings stay out. Kept per list for every
// user of the client; the evaluations window shows it beside its trial-balance page.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfmUmsatzlisteFilter : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmUmsatzlisteFilter(QWidget* owner = nullptr);

    // The list whose settings the dialog holds; set before Load.
    int16_t ListenID = 0;
    // The defaults, then the list's stored settings.
    void Load() override;
    void Save() override;
    // OK keeps the changes, cancel takes back the stored ones; both hide the dialog.
    void DoOk() override;
    void DoCancel() override;

    bool Skonto() const;
    bool Ueberzahlung() const;
    // The account masks, one per non-empty line.
    QStringList Konten() const;

    QCheckBox* cbSkonto;
    QCheckBox* cbUeberzahlung;
    QLabel* lbKonten;
    QPlainTextEdit* meKonten;
    QPushButton* nbOk;
    QPushButton* nbCancel;
    QAction* miOk;
    QAction* miCancel;

protected:
    // Hiding stores the settings.
    void hideEvent(QHideEvent* e) override;

private:
    QString profilName() const;
};
