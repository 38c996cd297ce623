#pragma once
// The two "Geschwindigkeitstest" windows of the service mode: the database speed test ("Intern >
// datenbank > Speed - Test": how many times per second the program-global client table opens and
// how many insert/remove pairs per second it commits) and the drive speed test ("Intern > Diverse
// > Drv - SpeedTest": writing and reading a test file of a chosen size in a chosen folder with
// several methods). Their figures are measurements of the machine, shown, never stored.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QByteArray>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmSpeedTest : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmSpeedTest(QWidget* owner = nullptr);
    ~TfmSpeedTest() override;
    static void Anzeigen();
    // The client code the insert test uses; a client of that code makes the test fail.
    static constexpr int32_t TestCode = 98765;
    static constexpr int Runden = 201;

    void Ausfuehren();

    QLabel* lbTest[3] = {};
    QPushButton* nbOk = nullptr;
    QPushButton* nbSchliessen = nullptr;
};

class TfmDrvSpeedTest : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmDrvSpeedTest(QWidget* owner = nullptr);
    ~TfmDrvSpeedTest() override;
    static void Anzeigen();

    // Lines of a file of mb megabytes in lines of laenge bytes (CR LF included).
    static int64_t Zeilenanzahl(int laenge, int mb);
    // One line without its CR LF: laenge - 2 letters, the i-th (from 1) of code 65 + i mod 26.
    static QByteArray Zeile(int laenge);

    void Starten();

    QLineEdit* edZeilenlaenge = nullptr;
    QLineEdit* edFilegroesse = nullptr;
    QLineEdit* edVerzeichnis = nullptr;
    QCheckBox* cbTextdatei = nullptr;
    // TextWriter, runtime write, TextReader, runtime read, stream read, stream write
    QLabel* lbZeit[6] = {};
    QLabel* lbRate[6] = {};
    QLabel* lbStatus = nullptr;
    QPushButton* nbStart = nullptr;
};
