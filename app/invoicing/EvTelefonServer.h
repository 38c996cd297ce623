#pragma once
// The telephony automation server of the hotline desk, an outside program on the session bus:
// it reports each number with the account number it found and dials, accepts and ends calls.
// Service "org.rltapi.XPhone", object "/XPhone", interface "org.rltapi.XPhone": properties
// RefNumber (s), DestinationAddress (s, read and write), ExactHit, Incomming, Connected (i, 1 =
// yes); methods Dial, DoAccept, DoHangUp; signal NewNumber.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

// Use the automation server at the hotline desk; the user's "UseRLTapi" under "\Software\Veltara\EV".
extern bool EVUseTapi;

class TRLTapiXPhone : public QObject {
    Q_OBJECT
public:
    static const QString Dienst;
    static const QString Pfad;
    static const QString Schnittstelle;

    // The server as a new connection of its own; empty when there is no session bus or the server
    // is not running.
    static std::unique_ptr<TRLTapiXPhone> Verbinden();
    ~TRLTapiXPhone() override;

    // Reads the server's properties anew (false when it did not answer; the old values then stay
    // empty or zero).
    bool Lesen();
    QString RefNumber() const { return fRefNumber; }
    QString DestinationAddress() const { return fDestinationAddress; }
    int ExactHit() const { return fExactHit; }
    int Incomming() const { return fIncomming; }
    int Connected() const { return fConnected; }

    bool SetDestinationAddress(const QString& nummer);
    bool Dial();
    bool DoAccept();
    bool DoHangUp();

    // The server's new-number event.
    std::function<void()> OnNewNumber;

private Q_SLOTS:
    void neueNummer();

private:
    TRLTapiXPhone(const QString& verbindung);
    bool rufen(const QString& methode);
    QString fVerbindung;
    QString fRefNumber;
    QString fDestinationAddress;
    int fExactHit = 0;
    int fIncomming = 0;
    int fConnected = 0;
};

namespace EvTelefonServer {
// "UseRLTapi" read into EVUseTapi when the value exists; written from it (errors ignored).
void EinstellungLesen();
void EinstellungSchreiben();
} // namespace EvTelefonServer
