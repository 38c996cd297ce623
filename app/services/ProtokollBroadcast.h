#pragma once
// Log messages of long operations and the receiver that collects those of one operation into a
// protocol. A message has a level (5 the standard level of log messages, 6 higher); a receiver
// takes those from its minimum level upward, each as one line with the message's own time.
//
// Senders call ProtokollLogMeldung; it goes through the program's message broadcaster, so every
// log receiver alive hears it, also the data model's own log lines.

#include "app/services/HBBase.h"

#include "base/utils/LogUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

inline constexpr int ProtokollStufeStandard = 5;
inline constexpr int ProtokollStufeHoeher = 6;

// Sends a log message of the given level to every receiver.
void ProtokollLogMeldung(const QString& text, int stufe = ProtokollStufeStandard);
// The line a message becomes.
QString ProtokollFormatMsgString(const QString& text, int stufe);

// Base of the receivers of log messages: registered with the broadcaster while it lives.
class TProtokollEmpfaengerBasis : public TBaseBroadcastRecv {
public:
    explicit TProtokollEmpfaengerBasis(int minStufe) : TBaseBroadcastRecv(TLogMessage::Klasse, minStufe) { }

    int MinStufe() const { return MinLevel(); }
    void SetMinStufe(int stufe) { SetMinLevel(stufe); }
    // Called for every message of at least the minimum level.
    virtual void Empfangen(TDateTime zeit, const QString& text, int stufe) = 0;
    void Empfangen(const TBroadcastNachricht& n) final { Empfangen(TDateTime::FromDateTime(n.zeit), n.text, n.level); }
};

// Collects the accepted messages into its own log (stamped with its creation time) or into the
// program's standard log.
class TProtokollBroadcastRecv : public TProtokollEmpfaengerBasis {
public:
    explicit TProtokollBroadcastRecv(int minStufe = ProtokollStufeStandard);
    ~TProtokollBroadcastRecv() override;

    void Empfangen(TDateTime zeit, const QString& text, int stufe) override;
    // Shows the protocol dialog when the log in use has entries.
    void ShowProtokoll();
    void ClearLog();
    QString ProtokollBezeichnung() const;
    void SetProtokollBezeichnung(const QString& titel);
    bool UseGlobalLogHeader() const { return fUseGlobalLogHeader; }
    void SetUseGlobalLogHeader(bool value) { fUseGlobalLogHeader = value; }
    TLogHeader& Log();

private:
    std::unique_ptr<TLogHeader> fLogHeader;
    bool fUseGlobalLogHeader = false;
};

// A receiver that hands every accepted line to a function (the logging wait window's list).
class TZeilenBroadcastRecv : public TProtokollEmpfaengerBasis {
public:
    TZeilenBroadcastRecv(int minStufe, std::function<void(const QString& zeile)> ziel);
    void Empfangen(TDateTime zeit, const QString& text, int stufe) override;

private:
    std::function<void(const QString&)> fZiel;
};
