#pragma once
// The survey's output window ("LSE Leistungs- und Strukturerhebung"), a ledger print dialog: the
// fiscal year of its frame, the options, the portal user and password; OK writes the survey
// document into the export folder, uploads it to the kind of transmission chosen and shows the
// portal's answer. It prints no form: its form field stays disabled.

#include "app/printing/forms/FBaseDruckenD.h"

#include <QtCore/QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfmLSEAusgabe : public TfmBaseDruckenFibuD {
    Q_OBJECT
public:
    explicit TfmLSEAusgabe(QWidget* owner = nullptr);

    void Create() override;

    uint16_t DialogListenID() const override { return 0; }
    QString DialogCaption() const override;
    // The frame's print sequence is the survey's: the document written and sent, then the end
    // of the transmission said.
    void DoPrint() override;
    // The survey covers the whole fiscal year: no period of its own.
    TEinAusDruckfilters SichtbareDruckfilter() const override { return {eadBuchungsjahr}; }

    // The one window of the menu command, shown or brought to the front.
    static TfmLSEAusgabe* Oeffnen();
    static TfmLSEAusgabe* Offen();

    // The document's file: export folder, "LSE", client number, "Saldenliste yyyymmdd.xml".
    static QString Dateiname(const QDate& jahresEnde);

    void cbTestUeubermittlungClick();

    QCheckBox* cbEinzelkonten = nullptr;
    QCheckBox* cbIgnoreAnlagegueter = nullptr;
    QCheckBox* cbTestUeubermittlung = nullptr;
    QCheckBox* cbKorrekturUebermittlung = nullptr;
    QLineEdit* edLSEUsername = nullptr;
    QLineEdit* edLSEPassword = nullptr;

private:
    void senden();
    // The stored portal password of the home tax office, as stored (scrambled).
    QString FHFPW;
};
