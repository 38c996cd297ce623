#pragma once
// The phone call window "Anruf": number, the caller or callee found in the address data, call
// state and running duration of one call, with hang-up and the address. The window only reads the
// call's state and asks to drop it; the telephony behind it is a small interface. Without a
// telephony line a number is dialled by handing a tel: link to the desktop, and the window cannot
// follow such a call: its state stays unknown and hanging up only closes the window.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TAdresse;
class TAnsprechpartner;
class TBaseAdresse;
class TBaseAnsprechpartner;
class TTAPINummer;

// The state a call has before the telephony reported one.
constexpr int RLTapiCallStatusUnbekannt = 15;

// One call of the telephony interface.
class TRLTapiCall {
public:
    virtual ~TRLTapiCall() = default;
    // The call's state (0 idle ... 14, see TfmWaehlen::StatusText).
    virtual int CallState() const = 0;
    virtual bool Active() const = 0;
    virtual void Drop() = 0;
    // Run by the telephony whenever the call's state changed.
    std::function<void()> OnStateChange;
};

// The process-wide telephony object.
class TTapi {
public:
    virtual ~TTapi() = default;
    // The object and its line are active: only then do calls report their state.
    virtual bool LineActive() const = 0;
    // Asked by the telephony which window a call belongs to.
    std::function<bool(TRLTapiCall* call)> OnOwnsCall;
    // The workstation's own location, taken from the open client's company telephone.
    void SetEigenerStandort(const QString& landesvorwahl, const QString& ortsvorwahl)
    {
        fLandesvorwahl = landesvorwahl;
        fOrtsvorwahl = ortsvorwahl;
    }
    QString Landesvorwahl() const { return fLandesvorwahl; }
    QString Ortsvorwahl() const { return fOrtsvorwahl; }

private:
    QString fLandesvorwahl;
    QString fOrtsvorwahl;
};

class TfmWaehlen : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmWaehlen(QWidget* owner = nullptr);
    ~TfmWaehlen() override;

    static QString StatusText(int state);

    void Init() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    void SetTapi(TTapi* value);
    void SetCall(TRLTapiCall* value);
    // A call the window itself holds (a number dialled from here); it goes with the window.
    void SetEigenenCall(std::unique_ptr<TRLTapiCall> value);
    void SetNumber(const QString& value);
    void SetPartyName(const QString& value);
    void SetAdresse(const TBaseAdresse* value);
    void SetAnsprechpartner(const TBaseAnsprechpartner* value);
    TAdresse* Adresse() const { return fAdresse.get(); }
    TAnsprechpartner* Ansprechpartner() const { return fAnsprechpartner.get(); }
    bool Eingehend() const { return FEingehend; }
    int CallStatus() const { return FCallStatus; }

    // The call changed its state (also run once when an incoming call's window is shown).
    void CallStateChanged();
    void nbTrennenClick();
    void nbAnzeigenClick();
    void tiAktDauerTimer();

    QPushButton* nbTrennen = nullptr;
    QLineEdit* edTelefonnummer = nullptr;
    QPlainTextEdit* meName = nullptr;
    QLineEdit* edStatus = nullptr;
    QLineEdit* edDuration = nullptr;
    QPushButton* nbAnzeigen = nullptr;
    QPushButton* nbNotiz = nullptr;
    QTimer* tiAktDauer = nullptr;

private:
    void Abkoppeln();
    void Beendet();
    void Schliessen();

    TTapi* fTapi = nullptr;
    TRLTapiCall* fCall = nullptr;
    std::unique_ptr<TRLTapiCall> fEigenerCall;
    QDateTime fConnectTime;
    QDateTime fDisconnectTime;
    int FCallStatus = RLTapiCallStatusUnbekannt;
    std::unique_ptr<TAdresse> fAdresse;
    std::unique_ptr<TAnsprechpartner> fAnsprechpartner;
    bool FEingehend = false;
    QString FNotiz;
    bool FAnzeigen = false;
    bool FSchliessen = false;
    bool fBeendet = false;
};

namespace FWaehlen {
// The one call window while it exists.
TfmWaehlen* Fenster();

// Opens the address (and the contact person's entry in it) beside the call; returns the window
// opened. The address windows fill it; until they do, "Anzeigen..." says it is not available.
using TAdresseZeigen = std::function<void(TAdresse& adresse, TAnsprechpartner* ansprechpartner)>;
TAdresseZeigen& AdresseZeigen();

// The process-wide telephony and the dialling of a number; the defaults hand the number to the
// desktop as a tel: link and give a call that cannot be followed.
TTapi& Tapi();
using TWaehlen = std::function<std::unique_ptr<TRLTapiCall>(const QString& nummer)>;
TWaehlen& Waehlen();
// The digits of a number as dialled: "+" only in front, spaces, dashes, slashes, dots and brackets
// dropped; empty when anything else is in it.
QString WaehlNummer(const QString& nummer);

// A window that takes the reported calls instead of the call window (the in-house administration
// while it is open): true when it took the call.
using TAnrufUmleiten = std::function<bool(TTAPINummer& nummer, TRLTapiCall* call, bool ausgehend)>;
TAnrufUmleiten& AnrufUmleiten();
// Shows the call window for a call (unless AnrufUmleiten takes it): an outgoing one in change mode, an incoming one without taking
// the focus; nothing while a call window is open. The call stays the caller's.
TfmWaehlen* AnrufAnzeigen(QWidget* mainWindow, TTAPINummer& nummer, TRLTapiCall* call, bool ausgehend);
// Dials a number for an address or a contact person and shows the call window; a number that
// cannot be dialled is refused with a message.
TfmWaehlen* NummerWaehlen(QWidget* mainWindow, const QString& nummer, const QString& name,
                          const TBaseAdresse* adresse, const TBaseAnsprechpartner* ansprechpartner);
} // namespace FWaehlen
