#pragma once
// One row of the analysis copy with its session, transaction, record and field, read-only; the
// changed record itself opens in the database inspector.

#include "base/controls/FCustDetail.h"

#include <QtCore/QMap>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

class TfmKelvastAnalyseD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmKelvastAnalyseD(QWidget* owner = nullptr);
    // The data source's current row.
    TRecord* LAnalyse() { return dsDataSource->GetDataRec(); }
    void FormShow() override;
    void sbDBAnzeigenClick();
    // The edit of a caption ("Startzeit:"), by its object name ("ed" and the bound path).
    QLineEdit* Feld(const QString& name) const { return fFelder.value(name); }

    QToolButton* sbDBAnzeigen = nullptr;
    QCheckBox* cbImplizit = nullptr;

private:
    void vorAnzeige(QObject*);
    void nachAnzeige(QObject*);
    QLineEdit* feld(QWidget* gruppe, const QString& name, const QString& caption);
    QMap<QString, QLineEdit*> fFelder;
    QList<QWidget*> fFeldteil;
};
