#pragma once
// The survey's output window ("LSE Leistungs- und Strukturerhebung"): the fiscal year and
// options, the portal user and password; OK writes the survey document into the export folder,
// uploads it to the kind of transmission chosen and shows the portal's answer.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfmLSEAusgabe : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmLSEAusgabe(QWidget* owner = nullptr);

    void Create() override;
    void Save() override;

    // The one window of the menu command, shown or brought to the front.
    static TfmLSEAusgabe* Oeffnen();
    static TfmLSEAusgabe* Offen();

    // The document's file: export folder, "LSE", client number, "Saldenliste yyyymmdd.xml".
    static QString Dateiname(const QDate& jahresEnde);

    void cbTestUeubermittlungClick();
    void nbOkClick();

    QComboBox* cbBuchungsjahr = nullptr;
    QCheckBox* cbEinzelkonten = nullptr;
    QCheckBox* cbIgnoreAnlagegueter = nullptr;
    QCheckBox* cbTestUeubermittlung = nullptr;
    QCheckBox* cbKorrekturUebermittlung = nullptr;
    QLineEdit* edLSEUsername = nullptr;
    QLineEdit* edLSEPassword = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    // The stored portal password of the home tax office, as stored (scrambled).
    QString FHFPW;
};
