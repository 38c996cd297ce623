#pragma once
// The window of the database-check set-up: the program and switches of the check, the backup
// with its login, saved into the settings; the nightly schedule and a check run at once.

#include "app/dbcheck/DBCheckConfig.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfmMainChesso : public QDialog {
    Q_OBJECT
public:
    // benutzer/passwort: the login handed over by the main program (for the backup login).
    explicit TfmMainChesso(const QString& konfigOrdner = QString(), const QString& benutzer = QString(),
                           const QString& passwort = QString(), QWidget* parent = nullptr);

    TDBCheckConfig& Config() { return FConfig; }

    QLineEdit* edFIBU = nullptr;
    QLineEdit* edCmdLine = nullptr;
    QLineEdit* edLog = nullptr;
    QLineEdit* edUhrzeit = nullptr;
    QCheckBox* cbAlleAbmelden = nullptr;
    QCheckBox* cbDBSichern = nullptr;
    QLineEdit* edDBSichernDir = nullptr;
    QLineEdit* edBenutzer = nullptr;
    QLineEdit* edPasswort = nullptr;
    QCheckBox* cbTag = nullptr;
    QCheckBox* cbWoche = nullptr;
    QCheckBox* cbMonat = nullptr;
    QPushButton* btSpeichern = nullptr;
    QPushButton* btSpeichernStarten = nullptr;
    QPushButton* btTask = nullptr;
    QPushButton* btSchliessen = nullptr;

    // The last check run's output, as the window showed it.
    QString LetzteAusgabe;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void fuellen();
    void uebernehmen();
    bool geaendert() const;
    void speichern();
    void speichernUndStarten();
    void taskAnlegen();
    // Runs fn, showing an error it raises.
    void sicher(const std::function<void()>& fn);
    bool schliessenErlaubt();

    TDBCheckConfig FConfig;
    QString FBenutzer, FPasswort;
    bool FFuellen = false;
};
