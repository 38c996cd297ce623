#pragma once
// The window of Fernox: the pooled instances ("Fibus"), the request log ("Log") and the automatic
// close window ("Konfiguration"); a tray icon where the desktop has one. Its refresh timer
// (every second) writes the info file and closes the program when it must, its trim timer
// (every 10 seconds) closes idle instances beyond the kept number.

#include "app/fernox/FernoxEinstellungen.h"
#include "app/fernox/FibuPool.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTabWidget;
class QTreeWidget;

class TfmFernox : public QWidget {
public:
    // automation: started by bus activation (without NeverClose the program ends with its last
    // caller).
    TfmFernox(TFibuPool& pool, const TFernoxEinstellungen& einstellungen, const QString& iniDatei, bool automation);
    ~TfmFernox() override;

    // One run of each timer (also what the timers do).
    void Aktualisieren();
    void Trimmen();
    // The session's end: every instance released.
    void SitzungEnde();

    QTreeWidget* lvFibus = nullptr;
    QPlainTextEdit* mmLog = nullptr;
    QLabel* lbStatus = nullptr;
    QLineEdit* edVon = nullptr;
    QLineEdit* edBis = nullptr;
    QTabWidget* pcSeiten = nullptr;
    QTimer tiRefresh, tiTrim;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Anzeigen();
    void Speichern();
    void Melden(const QString& text);

    TFibuPool& fPool;
    QString fIniDatei;
    bool fAutomation = false;
    bool fNeverClose = true;
    bool fWarInBenutzung = false;
    QStringList fMeldungen;
    QSystemTrayIcon* ci = nullptr;
};
