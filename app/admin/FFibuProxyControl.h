#pragma once
// "Fernox Überwachung": the program instances the remote automation proxies keep running for
// outside programs, read from the proxy folder's coordination files every two seconds at most;
// an administrator locks the proxies (no new instances), releases the lock or asks all proxies to
// close their instances.

#include "app/services/FibuProxyMgr.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QElapsedTimer>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

class TfmFibuProxyControl : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmFibuProxyControl(QWidget* owner = nullptr);

    void FormShow() override;
    // Reads the proxy files again and shows their entries and the lock state.
    void Aktualisieren();
    // The timer's tick: a refresh unless one runs or the last lies less than two seconds back.
    void Takt();
    int AnzahlAktualisierungen() const { return fAktualisierungen; }

    // Opens the window modally.
    static void Anzeigen();

    QTreeWidget* lvFibus = nullptr;
    QLabel* lbInfo = nullptr;
    QLabel* lbRead = nullptr;
    QPushButton* nbSperren = nullptr;
    QPushButton* nbFreigeben = nullptr;
    QPushButton* nbAlleSchliessen = nullptr;
    QPushButton* nbSchliessen = nullptr;
    QTimer* tiAktualisieren = nullptr;

private:
    TFibuProxyMgr FMgr;
    QElapsedTimer fLetzte;
    int fAntiDouble = 0;
    int fAktualisierungen = 0;
};
