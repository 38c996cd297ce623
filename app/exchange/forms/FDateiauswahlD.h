#pragma once
// "Dateiauswahl": one file name, typed or chosen through the open or save dialog, for the import
// and export menu entries and the runs of definitions. Open mode wants an existing file; save
// mode names a file to write. Names are taken against the installation's base folder.

#include "base/forms/FBase.h"

#include <QtCore/QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmDateiauswahlD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmDateiauswahlD(QWidget* owner = nullptr);

    bool saveMode = false;
    // The typed name without enclosing quotes, absolute against the base folder.
    QString GetFileName() const;
    void SetFileName(const QString& name);
    QString title() const { return fTitle; }
    void SetTitle(const QString& t) { fTitle = t; }
    QString filter() const { return fFilter; }
    void SetFilter(const QString& f) { fFilter = f; }
    QString defaultExt() const { return fDefaultExt; }
    void SetDefaultExt(const QString& e) { fDefaultExt = e; }

    // The ellipsis: the open or save dialog in the folder of what is typed.
    void edDateinameSelect();
    void nbOkClick();
    void miAbbrechenClick();

    QLabel* lbDateiname = nullptr;
    QLineEdit* edDateiname = nullptr;
    QAction* acAuswahl = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction* miSave = nullptr;
    QAction* miAbbrechen = nullptr;

private:
    QString fTitle;
    QString fFilter;
    QString fDefaultExt;
};

namespace FDateiauswahlD {
// The dialog shown modally; the chosen file, or empty when the user cancelled.
QString Waehlen(bool saveMode, const QString& caption, const QString& filter, const QString& defaultExt, const QString& vorschlag);
} // namespace FDateiauswahlD
